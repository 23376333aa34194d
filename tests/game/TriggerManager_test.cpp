/*
 * Checks the trigger manager by driving its static state directly. It tests the point-in-quad test
 * on edges and corners and the bounding box kept for a quad given in either winding. It tests the
 * type table and its fallback for unknown types, and which types drop their delay. It tests fire
 * counting for once and every-object triggers, the activity window around the camera, delayed
 * events and their reset, console creation, and the order triggers run in. Each test starts from
 * empty particle and group lists, a freshly initialised manager and a camera at the origin, and
 * shuts the manager down afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GLConsole.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/GameRules.h"
#include "game/TriggerManager.h"

namespace
{

class TriggerManagerTest : public ::testing::Test
{
protected:
    // The camera fields are reset because the activity window is measured from the camera. The
    // delayed-event test expects state 1 to become 2. The once-trigger test expects the
    // end-of-level particle count to grow from 0.
    void SetUp() override
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        TriggerManager::initialise();
        Camera::position = Vector2D(0.0f, 0.0f);
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        Camera::zoom = 1.0f;
        Camera::state = 1;
        Camera::zoomWait = 1.0f;
        GameRules::endOfLevelTriggerParticleCount = 0;
    }
    void TearDown() override
    {
        TriggerManager::shutdown();
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
    }
    // Corners go (x,y), (x+w,y), (x+w,y+h), (x,y+h). The tests treat the front of the trigger list
    // as the trigger just added.
    static Trigger& addBox(int type, float x, float y, float w, float h, float delay = 0.0f, int targetId = 0)
    {
        Vector2D p0(x, y), p1(x + w, y), p2(x + w, y + h), p3(x, y + h);
        TriggerManager::addTrigger(type, targetId, delay, &p0, &p1, &p2, &p3);
        return TriggerManager::triggers.front();
    }
    // Every particle sits on the same point, so any trigger containing that point sees all of
    // them.
    static void addParticles(int count, Vector2D at)
    {
        for (int i = 0; i < count; ++i)
        {
            Particle particle;
            particle.position = at;
            particle.temperature = 20.0f;
            ParticleManager::particles.push_back(particle);
        }
    }
};

// Edges and corners count as inside, while a point only 0.01 beyond an edge is outside.
TEST_F(TriggerManagerTest, PointsOnEdgesAndCornersAreInside)
{
    const Trigger& box = addBox(-1, 0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        Vector2D point;
        bool inside;
    };
    const Case cases[] = {
        {{5.0f, 5.0f}, true},   {{0.0f, 0.0f}, true},    {{10.0f, 10.0f}, true}, {{0.0f, 7.0f}, true},
        {{10.0f, 3.0f}, true},  {{4.0f, 0.0f}, true},    {{6.0f, 10.0f}, true},  {{3.0f, 3.0f}, true},
        {{-0.01f, 5.0f}, false}, {{5.0f, 10.01f}, false}, {{10.5f, 5.0f}, false}, {{5.0f, -1.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriggerManager::pointInTrigger(&c.point, &box), c.inside) << c.point.x << ", " << c.point.y;
}

// The slanted edge from (0,6) to (12,12) is y = 6 + x/2. At x = 6 that gives 9, so (6,9) lies on
// it. At x = 2 the edge is at 7, so (2,10) is above it and outside. The bounding box still spans
// 0..12.
TEST_F(TriggerManagerTest, CornersInEitherWindingGiveTheSameArea)
{
    // Corners given clockwise and a non-rectangular quad.
    Vector2D p0(0.0f, 0.0f), p1(0.0f, 6.0f), p2(12.0f, 12.0f), p3(12.0f, 0.0f);
    TriggerManager::addTrigger(-1, 0, 0.0f, &p0, &p1, &p2, &p3);
    const Trigger& quad = TriggerManager::triggers.front();
    Vector2D inside(6.0f, 6.0f), onSlantedEdge(6.0f, 9.0f), outside(2.0f, 10.0f);
    EXPECT_TRUE(TriggerManager::pointInTrigger(&inside, &quad));
    EXPECT_TRUE(TriggerManager::pointInTrigger(&onSlantedEdge, &quad));
    EXPECT_FALSE(TriggerManager::pointInTrigger(&outside, &quad));
    EXPECT_FLOAT_EQ(quad.minX, 0.0f);
    EXPECT_FLOAT_EQ(quad.maxX, 12.0f);
    EXPECT_FLOAT_EQ(quad.maxY, 12.0f);
}

// An unknown type keeps its number on the trigger but points at the "Null_a" entry without growing
// the table. In these tests maxFires 1 fires once per reset and 0 does not stop firing.
TEST_F(TriggerManagerTest, TypeTableAndUnknownTypes)
{
    EXPECT_EQ(TriggerManager::triggerTypes.size(), 36u);
    Trigger& unknown = addBox(999, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(unknown.type, 999);
    EXPECT_STREQ(unknown.triggerType->name, "Null_a");
    EXPECT_EQ(TriggerManager::triggerTypes.size(), 36u);
    EXPECT_STREQ(TriggerManager::triggerTypes.at(702).name, "Particle_kill_random_a");
    EXPECT_EQ(TriggerManager::triggerTypes.at(901).maxFires, 1u);
    EXPECT_EQ(TriggerManager::triggerTypes.at(801).maxFires, 0u);
}

// The same 2.5 s delay is cleared to 0 for the first group of types and kept for the second.
TEST_F(TriggerManagerTest, ObjectTypesAlwaysActAtOnce)
{
    for (int type : {0, 1, 2, 200, 201, 202, 203, 701, 702})
        EXPECT_FLOAT_EQ(addBox(type, 0.0f, 0.0f, 1.0f, 1.0f, 2.5f).eventDelay, 0.0f) << type;
    for (int type : {3, 100, 404, 601, 801, 901})
        EXPECT_FLOAT_EQ(addBox(type, 0.0f, 0.0f, 1.0f, 1.0f, 2.5f).eventDelay, 2.5f) << type;
}

// Each run fires the level end once per particle plus once per group: 10 + 1 = 11. The
// end-of-level count adds the particles and the group's members: 10 + 4 = 14.
TEST_F(TriggerManagerTest, OnceTriggersFireOnceAllTriggersFireForEveryObject)
{
    Trigger& levelEnd = addBox(801, 0.0f, 0.0f, 10.0f, 10.0f);   // "_a"
    Trigger& checkpoint = addBox(901, 0.0f, 0.0f, 10.0f, 10.0f); // "_1"
    addParticles(10, Vector2D(5.0f, 5.0f));
    ParticleGroup ice;
    ice.centre = Vector2D(2.0f, 2.0f);
    ice.members.resize(4);
    ParticleGroupMover::particleGroups.push_back(ice);

    TriggerManager::runTriggers(0.02f);
    EXPECT_EQ(levelEnd.fireCount, 11u);
    EXPECT_EQ(GameRules::endOfLevelTriggerParticleCount, 14u);
    EXPECT_EQ(checkpoint.fireCount, 1u);

    TriggerManager::runTriggers(0.02f);
    EXPECT_EQ(levelEnd.fireCount, 22u);
    EXPECT_EQ(checkpoint.fireCount, 1u); // used up until the reset

    // A reset zeroes the fire counts and lets the once trigger fire again on the next run.
    TriggerManager::resetTriggers();
    EXPECT_EQ(levelEnd.fireCount, 0u);
    TriggerManager::runTriggers(0.02f);
    EXPECT_EQ(checkpoint.fireCount, 1u);
}

// A trigger outside the window neither fires nor counts down its re-arm time. Once the camera sits
// on it, 1.0 - 0.25 leaves 0.75, still waiting.
TEST_F(TriggerManagerTest, TriggersOutsideTheActivityWindowStandStill)
{
    // Far beyond 0.55 x the view area from the camera.
    Trigger& far = addBox(801, 100000.0f, 0.0f, 10.0f, 10.0f);
    far.reArmTime = 1.0f;
    addParticles(3, Vector2D(100005.0f, 5.0f));
    TriggerManager::runTriggers(0.02f);
    EXPECT_EQ(far.fireCount, 0u);
    EXPECT_FLOAT_EQ(far.reArmTime, 1.0f);

    // A waiting trigger inside the window counts down instead of firing.
    Camera::position = Vector2D(100000.0f, 0.0f);
    TriggerManager::runTriggers(0.25f);
    EXPECT_EQ(far.fireCount, 0u);
    EXPECT_FLOAT_EQ(far.reArmTime, 0.75f);
}

// The type-601 trigger queues one event on the first step and none on later steps, although the
// particles stay inside. The event runs on the fourth step, when 0.12 s has passed the 0.1 s
// delay, which sets camera state 2 and empties the queue.
TEST_F(TriggerManagerTest, DelayedEventRunsLaterWithoutObjectAndResetDropsIt)
{
    addBox(601, 0.0f, 0.0f, 10.0f, 10.0f, 0.1f); // Camera_zoom_1 after 0.1 s
    addParticles(2, Vector2D(5.0f, 5.0f));
    TriggerManager::runTriggers(0.04f);
    EXPECT_EQ(TriggerManager::delayedEvents.size(), 1u);
    EXPECT_EQ(Camera::state, 1);
    TriggerManager::runTriggers(0.04f);
    TriggerManager::runTriggers(0.04f);
    EXPECT_EQ(Camera::state, 1); // 0.08 s counted so far
    TriggerManager::runTriggers(0.04f);
    EXPECT_EQ(Camera::state, 2);
    EXPECT_TRUE(TriggerManager::delayedEvents.empty());

    // The first reset lets the trigger queue again. The second reset drops the queued event, and
    // with no particles nothing re-queues, so 0.4 s later the state is still 1.
    Camera::state = 1;
    TriggerManager::resetTriggers();
    TriggerManager::runTriggers(0.04f);
    EXPECT_EQ(TriggerManager::delayedEvents.size(), 1u);
    TriggerManager::resetTriggers();
    for (int i = 0; i < 10; ++i)
    {
        ParticleManager::particles.clear();
        TriggerManager::runTriggers(0.04f);
    }
    EXPECT_EQ(Camera::state, 1);
}

// The 1.0 s delay is kept, so nothing runs within 0.06 s. Five particles over three steps queue 5
// × 3 = 15 events.
TEST_F(TriggerManagerTest, AllTriggerWithDelayQueuesAnEventPerObjectAndStep)
{
    addBox(404, 0.0f, 0.0f, 10.0f, 10.0f, 1.0f);
    addParticles(5, Vector2D(5.0f, 5.0f));
    for (int step = 0; step < 3; ++step)
        TriggerManager::runTriggers(0.02f);
    EXPECT_EQ(TriggerManager::delayedEvents.size(), 15u);
}

// The fields are type, target and a box from (0,0) to (10,10). The rejected strings have a missing
// value, a non-number, a fractional type or a surplus value; each adds nothing and prints the
// usage line.
TEST_F(TriggerManagerTest, ConsoleCreateAddsAnAxisAlignedTrigger)
{
    size_t before = TriggerManager::triggers.size();
    TriggerManager::conCmdTriggerCreate("3 7 0 0 10 10");
    ASSERT_EQ(TriggerManager::triggers.size(), before + 1);
    const Trigger& made = TriggerManager::triggers.front();
    EXPECT_EQ(made.type, 3);
    EXPECT_EQ(made.targetId, 7);
    EXPECT_FLOAT_EQ(made.minX, 0.0f);
    EXPECT_FLOAT_EQ(made.maxX, 10.0f);
    EXPECT_FLOAT_EQ(made.maxY, 10.0f);
    EXPECT_EQ(TriggerManager::conCmdTriggerCount(), int(before + 1));

    for (const char* bad : {"3 7 0 0 10", "3 7 0 0 10 x", "3.5 7 0 0 10 10", "3 7 0 0 10 10 1"})
    {
        GLConsole::clear();
        TriggerManager::conCmdTriggerCreate(bad);
        EXPECT_EQ(TriggerManager::triggers.size(), before + 1) << bad;
        EXPECT_NE(GLConsole::getOutputText().find("USAGE: TriggerCreate"), std::string::npos) << bad;
    }
}

// The result 1,2,1,2 rather than 1,1,2,2 shows that each object is run through every active
// trigger, in the order the triggers were added, before the next object.
TEST_F(TriggerManagerTest, ActiveTriggersRunInTheOrderTheyWereAdded)
{
    // The level end counts before the checkpoint records the particle count
    // in file order; a kill trigger added first is seen first too.
    std::vector<int> order;
    // The callbacks are lambdas without captures, so they reach the log through this static
    // pointer.
    static std::vector<int>* seen;
    seen = &order;
    TriggerManager::triggerTypes[5000] = {"First", [](Trigger*, void*, int, float) { seen->push_back(1); }, 0.0f, 0};
    TriggerManager::triggerTypes[5001] = {"Second", [](Trigger*, void*, int, float) { seen->push_back(2); }, 0.0f, 0};
    addBox(5000, 0.0f, 0.0f, 10.0f, 10.0f);
    addBox(5001, 0.0f, 0.0f, 10.0f, 10.0f);
    addParticles(2, Vector2D(1.0f, 1.0f));
    TriggerManager::runTriggers(0.02f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

} // namespace
