#pragma once
// Draws the level polygons that movers carry or triggers remove and restore.
// They cannot live in display lists, so every frame the visible, enabled ones
// are queued per layer by texture and drawn in immediate mode at their
// mover's offset.

#include <list>
#include <queue>
#include <vector>

#include "level/PolygonBounds.h"

class Polygon2D;

class DynamicPolygonRenderer
{
public:
    // Puts the polygon with the lowest texture id on top of a priority queue.
    struct TextureOrder
    {
        bool operator()(const Polygon2D* a, const Polygon2D* b) const;
    };
    typedef std::priority_queue<Polygon2D*, std::vector<Polygon2D*>, TextureOrder> LayerQueue;

    static void initialise();
    static void shutdown();
    static void findPolygonBounds(PolygonBounds& bounds);
    static void prepareDraw();
    static void drawLayer(LayerQueue& queue);

    static std::list<PolygonBounds> polygons;
    static LayerQueue layerQueues[5];
};
