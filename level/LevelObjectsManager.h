/*
 * Declares the static-only manager of level objects and a small wrapper that orders object
 * pointers by their current texture inside the per-layer priority queues. All state is static, so
 * the program has a single set of lists, queues and flags.
 */
#pragma once
// Owns the loaded level's objects, runs their animations and draws them per
// layer, sorted by texture.

#include <list>
#include <queue>
#include <string>
#include <vector>

#include "level/LevelObject.h"

class LevelObjectsManager
{
public:
    class LevelObjectDrawable
    {
    public:
        explicit LevelObjectDrawable(LevelObject* object = nullptr);
        bool operator<(const LevelObjectDrawable& other) const;
        bool operator>(const LevelObjectDrawable& other) const;
        bool operator<=(const LevelObjectDrawable& other) const;
        bool operator>=(const LevelObjectDrawable& other) const;
        bool operator==(const LevelObjectDrawable& other) const;
        bool operator!=(const LevelObjectDrawable& other) const;
        LevelObject* object;
    };
    // A max-heap by operator<, which LevelObjectDrawable reverses, so top yields the smallest
    // texture in GLTexture's ordering.
    typedef std::priority_queue<LevelObjectDrawable> LayerQueue;

    static void initialise();
    static void shutdown();
    static void addObject(const LevelObject& object);
    static void resetObjects();
    static void runAnimations(float dt);
    static void prepareDraw();
    static void drawLayer(LayerQueue& queue);
    static void debugDraw();

    static bool conCmdObjectsDraw(bool value, bool set);
    static bool conCmdObjectsCull(bool value, bool set);
    static bool conCmdObjectsDrawIds(bool value, bool set);
    static int conCmdObjectsCount();
    static void conCmdObjectCreate(std::string args);

    static std::list<LevelObject> staticObjects;
    static std::list<LevelObject> animatedObjects;
    // One queue per layer 0 to 4; prepareDraw skips objects with a higher layer.
    static LayerQueue layerQueues[5];
    static float animationSpeed;
    static bool objectsDraw;
    static bool objectsCull;
    static bool objectsDrawIds;
};
