#pragma once
// The loaded level: its polygons (element addresses stay fixed while loaded),
// the start points, and the steps that make a freshly read file playable.

#include <list>
#include <map>
#include <string>

#include "engine/Vector2D.h"
#include "level/BspNode.h"
#include "level/Polygon2D.h"

class Level
{
public:
    static bool load(const std::string& fileName);
    static void clear();
    static void reset();
    static void setPolygonCollideable(Polygon2D* polygon, bool collideable);
    static void debugDraw();
    static bool conCmdDrawTriangles(bool value, bool set);
    static void findDestructablePolygons();
    static void findMoveablePolygons();
    static void buildPolyNodeMap();
    static void playUntargetedSounds();

    static std::list<Polygon2D> polygons;
    static std::map<Polygon2D*, std::list<BspNode*>> polyNodeMap;
    // Load-time collideable flag of each polygon, in list order; reset restores it.
    static std::list<bool> initialCollideable;
    static Vector2D waterStart;
    static Vector2D cameraStart;
    static bool drawTriangles;
};
