#pragma once
// The level's trigger areas: they test the free particles and ice bodies at
// every simulation step and run their type's function on those inside.

#include <list>
#include <map>
#include <string>

#include "engine/Vector2D.h"
#include "game/DelayedTriggerEvent.h"
#include "game/Trigger.h"
#include "game/TriggerType.h"

class TriggerManager
{
public:
    static void initialise();
    static void shutdown();
    // Corners are read, not kept. Must be called after the level's polygons,
    // objects, forces, movers and emitters have been handed over.
    static void addTrigger(int type, int targetId, float delay, const Vector2D* p0, const Vector2D* p1,
                           const Vector2D* p2, const Vector2D* p3);
    static void resetTriggers();
    static void runTriggers(float dt);
    static void debugDraw();
    static bool pointInTrigger(const Vector2D* point, const Trigger* trigger);
    static void findTargets(Trigger* trigger);
    static void checkDelayedTriggerEvents(float dt);
    static void createTriggerTypeMap();

    static void conCmdTriggerTypeList();
    static void conCmdTriggerCreate(std::string arguments);
    static bool conCmdTriggerDraw(bool value, bool set);
    static int conCmdTriggerCount();

    static std::list<Trigger> triggers;
    static std::map<int, TriggerType> triggerTypes;
    static std::list<DelayedTriggerEvent> delayedEvents;
    static bool drawTriggers;
};
