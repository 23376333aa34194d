#pragma once
// Draws the level polygons that never move or disappear. They are sorted by
// layer and texture once per level load (and again after the rendering
// context is re-created) and compiled into one display list per layer, so a
// frame replays five lists.

#include <cstdint>
#include <queue>
#include <vector>

class Polygon2D;

class LevelGeometryRenderer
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
    static void drawLayer0();
    static void drawLayer1();
    static void drawLayer2();
    static void drawLayer3();
    static void drawLayer4();
    static void drawLayer(LayerQueue& queue);
    static bool conCmdDrawLevelGeometry(bool value, bool set);

    static uint32_t layerLists[5];
    static bool drawLevelGeometry;
};
