/*
 * Calls the trigger functions directly, each with a trigger, an object, an object kind and a time
 * step, and checks what they change: temperatures, velocities, kills, level-end and checkpoint
 * state, and trigger targets. In these calls kind 0 goes with a Particle and 1 with a
 * ParticleGroup, and a null object stands for a delayed event. SetUp fixes the heat settings so
 * that a step of 0.02 moves a temperature by 20, empties the particle stores and the end-of-level
 * count, and initialises the trigger manager. addQuad adds a trigger and answers the front of the
 * manager's list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/MathHelpers.h"
#include "fluid/Force.h"
#include "fluid/FxParticleEmitter.h"
#include "fluid/Mover.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/CheckPointTimesManager.h"
#include "game/GameRules.h"
#include "game/TriggerFunctions.h"
#include "game/TriggerManager.h"
#include "level/LevelObject.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

class TriggerFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        triggerTemperatureChangeSpeed = 1000.0f;
        triggerTemperatureChangeAmountIce = 100.0f;
        triggerTemperatureChangeAmountSteam = 200.0f;
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        GameRules::endOfLevelTriggerParticleCount = 0;
        TriggerManager::initialise();
    }
    void TearDown() override
    {
        TriggerManager::shutdown();
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
    }
    static Trigger& addQuad(Vector2D p0, Vector2D p1, Vector2D p2, Vector2D p3, int type = 901)
    {
        TriggerManager::addTrigger(type, 0, 0.0f, &p0, &p1, &p2, &p3);
        // front() is taken as the trigger just added.
        return TriggerManager::triggers.front();
    }
};

TEST_F(TriggerFunctionsTest, ToWaterMovesParticlesTowardsFiftyAndWarmsIce)
{
    Particle water;
    water.temperature = 20.0f;
    const float expectedWater[] = {40.0f, 50.0f, 50.0f};
    // Water moves towards 50 by 20 a call: 20 to 40, then 40 to 50 where it is capped, then it
    // holds at 50.
    for (float expected : expectedWater)
    {
        trigFuncToWater(nullptr, &water, 0, 0.02f);
        EXPECT_FLOAT_EQ(water.temperature, expected);
    }
    Particle steam;
    steam.temperature = 150.0f;
    trigFuncToWater(nullptr, &steam, 0, 0.02f);
    // Above 50 it moves down: 150 less 20 is 130.
    EXPECT_FLOAT_EQ(steam.temperature, 130.0f);

    ParticleGroup ice;
    ice.temperature = -10.0f;
    for (int i = 0; i < 5; ++i)
        trigFuncToWater(nullptr, &ice, 1, 0.02f);
    EXPECT_FLOAT_EQ(ice.temperature, 90.0f); // no limit for ice bodies
}

TEST_F(TriggerFunctionsTest, ToSteamAndToIceApplyTheirLimits)
{
    Particle hot;
    hot.temperature = 300.0f;
    trigFuncToSteam(nullptr, &hot, 0, 0.02f);
    // 300 plus 20 would be 320, but the particle ends at 200, the steam setting; the last case,
    // with that setting at 0, confirms this.
    EXPECT_FLOAT_EQ(hot.temperature, 200.0f);

    ParticleGroup ice;
    ice.temperature = 500.0f;
    trigFuncToSteam(nullptr, &ice, 1, 0.02f);
    // An ice body has no such limit, so 500 plus 20 gives 520.
    EXPECT_FLOAT_EQ(ice.temperature, 520.0f);

    ice.temperature = -95.0f;
    trigFuncToIce(nullptr, &ice, 1, 0.02f);
    // -95 less 20 would be -115; it stops at -100, and a second call stays there.
    EXPECT_FLOAT_EQ(ice.temperature, -100.0f);
    trigFuncToIce(nullptr, &ice, 1, 0.02f);
    EXPECT_FLOAT_EQ(ice.temperature, -100.0f);

    // With change speed 0 the limits still apply.
    triggerTemperatureChangeSpeed = 0.0f;
    triggerTemperatureChangeAmountSteam = 0.0f;
    hot.temperature = 30.0f;
    trigFuncToSteam(nullptr, &hot, 0, 0.02f);
    // With nothing to add, the particle still lands on the steam limit, which is now 0, from 30.
    EXPECT_FLOAT_EQ(hot.temperature, 0.0f);
}

TEST_F(TriggerFunctionsTest, ObjectFunctionsIgnoreMissingObjectsAndOtherKinds)
{
    Particle particle;
    particle.temperature = 20.0f;
    particle.velocity = Vector2D(1.0f, 2.0f);
    Trigger& trigger = addQuad({0, 0}, {1, 0}, {1, 1}, {0, 1}, 200);
    Force force;
    force.active = true;
    force.direction = Vector2D(1.0f, 0.0f);
    force.strength = 10.0f;
    trigger.targets.push_back({&force, 3});

    TriggerFunction objectFunctions[] = {trigFuncToIce, trigFuncToWater, trigFuncToSteam, trigFuncForceDirectional,
                                         trigFuncForceInstantenous, trigFuncForceMultiDirPull,
                                         trigFuncForceMultiDirPush, trigFuncParticleKill, trigFuncParticleKillRandom};
    // The trigger holds an active force, so any function that got past its checks would change the
    // particle.
    for (TriggerFunction function : objectFunctions)
    {
        function(&trigger, nullptr, 0, 0.02f); // a delayed event: no object
        function(&trigger, nullptr, 1, 0.02f);
        function(&trigger, &particle, 2, 0.02f); // unknown kind
    }
    EXPECT_FLOAT_EQ(particle.temperature, 20.0f);
    EXPECT_EQ(particle.velocity, Vector2D(1.0f, 2.0f));
    EXPECT_FALSE(particle.killed);
}

TEST_F(TriggerFunctionsTest, ForcesActOnTheVelocity)
{
    Trigger& trigger = addQuad({0, 0}, {1, 0}, {1, 1}, {0, 1}, 200);
    Force first, second, inactive;
    first.active = true;
    first.direction = Vector2D(1.0f, 0.0f);
    first.strength = 10.0f;
    second.active = true;
    second.direction = Vector2D(0.0f, -1.0f);
    second.strength = 4.0f;
    inactive.active = false;
    inactive.direction = Vector2D(1.0f, 0.0f);
    inactive.strength = 1000.0f;
    trigger.targets.push_back({&first, 3});
    trigger.targets.push_back({&second, 3});
    trigger.targets.push_back({&inactive, 3});

    Particle particle;
    particle.velocity = Vector2D(1.0f, 1.0f);
    // Each active force adds direction times strength times step: (1, 1) + (5, 0) + (0, -2) = (6,
    // -1). The inactive force, with strength 1000, adds nothing.
    trigFuncForceDirectional(&trigger, &particle, 0, 0.5f);
    EXPECT_FLOAT_EQ(particle.velocity.x, 6.0f);
    EXPECT_FLOAT_EQ(particle.velocity.y, -1.0f);

    trigFuncForceInstantenous(&trigger, &particle, 0, 0.5f); // the last active force wins
    // The velocity is set rather than added to, with no step: the second force gives (0, -1) × 4.
    EXPECT_EQ(particle.velocity, Vector2D(0.0f, -4.0f));

    // Multi-direction forces push away from (or pull towards) the force's
    // position, weaker with distance; at the position itself nearly nothing.
    Trigger& radial = addQuad({0, 0}, {1, 0}, {1, 1}, {0, 1}, 203);
    Force centre;
    centre.active = true;
    centre.position = Vector2D(0.0f, 0.0f);
    centre.strength = 6.0f;
    radial.targets.push_back({&centre, 3});
    ParticleGroup ice;
    ice.centre = Vector2D(3.0f, 0.0f);
    trigFuncForceMultiDirPush(&radial, &ice, 1, 0.5f);
    // The group is 3 from the force, and the expected push is 0.5 × 0.5 × 6 = 1.5 along x, with
    // nothing along y.
    EXPECT_NEAR(ice.velocity.x, std::sqrt(1.0f / 4.0f) * 0.5f * 6.0f, 1e-6f);
    EXPECT_FLOAT_EQ(ice.velocity.y, 0.0f);
    trigFuncForceMultiDirPull(&radial, &ice, 1, 0.5f);
    // Pulling with the same force cancels the push exactly.
    EXPECT_NEAR(ice.velocity.x, 0.0f, 1e-6f);

    Particle onTop;
    onTop.position = Vector2D(0.00005f, 0.0f);
    trigFuncForceMultiDirPush(&radial, &onTop, 0, 0.5f);
    EXPECT_LT(std::fabs(onTop.velocity.x), 0.001f);
}

TEST_F(TriggerFunctionsTest, RandomKillUsesOneDrawAgainstHalfTheStep)
{
    // Find a generator state whose next draw is small, and one whose next
    // draw is large, then check the kill follows the draw.
    uint32_t smallState = 0, largeState = 0;
    bool haveSmall = false, haveLarge = false;
    // Seeds 1 to 99999 are tried until both kinds of draw are found.
    for (uint32_t seed = 1; seed < 100000 && !(haveSmall && haveLarge); ++seed)
    {
        setRandomState(seed);
        float r = randomFloat();
        // Half of the step 0.02 is 0.01, so a draw at or below it kills; the large case keeps a
        // margin above that.
        if (r <= 0.01f && !haveSmall)
            smallState = seed, haveSmall = true;
        if (r > 0.011f && !haveLarge)
            largeState = seed, haveLarge = true;
    }
    ASSERT_TRUE(haveSmall && haveLarge);

    ParticleManager::particles.emplace_back();
    Particle& particle = ParticleManager::particles.back();
    setRandomState(largeState);
    // The large draw is tried first, so a kill by the small draw cannot hide its result.
    trigFuncParticleKillRandom(nullptr, &particle, 0, 0.02f);
    EXPECT_FALSE(particle.killed);
    setRandomState(smallState);
    trigFuncParticleKillRandom(nullptr, &particle, 0, 0.02f);
    EXPECT_TRUE(particle.killed);
}

TEST_F(TriggerFunctionsTest, LevelEndCountsIceMembersAndDelayedEvents)
{
    ParticleGroup ice;
    ice.members.resize(12);
    trigFuncLevelEnd(nullptr, &ice, 1, 0.02f);
    // An ice body adds its member count, 12.
    EXPECT_EQ(GameRules::endOfLevelTriggerParticleCount, 12u);
    trigFuncLevelEnd(nullptr, nullptr, 0, 0.02f);
    // A delayed event with no object adds one, so 12 + 1 = 13.
    EXPECT_EQ(GameRules::endOfLevelTriggerParticleCount, 13u);
}

TEST_F(TriggerFunctionsTest, CheckpointIsTheMeanOfTheSixTriangleCorners)
{
    for (int i = 0; i < 7; ++i)
        ParticleManager::particles.emplace_back();
    GameRules::levelTimer.elapsedMilliseconds = 4321;

    Trigger& square = addQuad({0, 0}, {10, 0}, {10, 10}, {0, 10});
    // Corners p0 and p2 each count twice among the six, so x is (0+10+10+0+10+0)/6 = 5.
    trigFuncCheckPoint(&square, nullptr, 0, 0.02f);
    EXPECT_FLOAT_EQ(GameRules::checkPoint.x, 5.0f);
    EXPECT_FLOAT_EQ(GameRules::checkPoint.y, 5.0f);
    // All seven particles in the store are counted at the checkpoint, and the level time is stored
    // against the trigger.
    EXPECT_EQ(GameRules::checkPointParticleCount, 7u);
    EXPECT_EQ(CheckPointTimesManager::recordedTimes[&square], 4321u);

    Trigger& skewed = addQuad({0, 0}, {12, 0}, {12, 12}, {0, 6});
    trigFuncCheckPoint(&skewed, nullptr, 0, 0.02f);
    // For the skewed quad, x is (0+12+12+0+12+0)/6 = 6 and y is (0+0+12+0+12+6)/6 = 5; the mean of
    // the four corners alone would give y 4.5.
    EXPECT_FLOAT_EQ(GameRules::checkPoint.x, 6.0f);
    EXPECT_FLOAT_EQ(GameRules::checkPoint.y, 5.0f);

    // A null trigger leaves the checkpoint where it was.
    trigFuncCheckPoint(nullptr, nullptr, 0, 0.02f); // nothing happens
    EXPECT_FLOAT_EQ(GameRules::checkPoint.x, 6.0f);
}

TEST_F(TriggerFunctionsTest, TargetFunctionsSwitchTheirKindOfTarget)
{
    Trigger& trigger = addQuad({0, 0}, {1, 0}, {1, 1}, {0, 1}, 300);
    LevelObject object;
    object.visible = true;
    object.stopped = true;
    object.playCount = 3;
    object.frame = 2;
    Force force;
    force.active = true;
    Mover mover;
    FxParticleEmitter emitter;
    emitter.active = 0;
    // Each pair is a target and its kind number: 1 for the level object, 3 for the force, 4 for
    // the mover and 5 for the emitter.
    trigger.targets.push_back({&object, 1});
    trigger.targets.push_back({&force, 3});
    trigger.targets.push_back({&mover, 4});
    trigger.targets.push_back({&emitter, 5});

    // Removing hides the object and turns the force off; adding undoes both.
    trigFuncEntityRemove(&trigger, nullptr, 0, 0.02f);
    EXPECT_FALSE(object.visible);
    EXPECT_FALSE(force.active);
    trigFuncEntityAdd(&trigger, nullptr, 0, 0.02f);
    EXPECT_TRUE(object.visible);
    EXPECT_TRUE(force.active);

    // Loop play sets the play count to 0 and clears stopped; play once sets the count to 1 and
    // rewinds to frame 0.
    trigFuncAnimPlayLoop(&trigger, nullptr, 0, 0.02f);
    EXPECT_EQ(object.playCount, 0);
    EXPECT_FALSE(object.stopped);
    trigFuncAnimStop(&trigger, nullptr, 0, 0.02f);
    EXPECT_TRUE(object.stopped);
    trigFuncAnimPlayOnce(&trigger, nullptr, 0, 0.02f);
    EXPECT_EQ(object.playCount, 1);
    EXPECT_EQ(object.frame, 0u);
    EXPECT_FALSE(object.stopped);

    struct MoverCase
    {
        TriggerFunction function;
        int state;
    };
    // Each mover function leaves its own state number; in this order every call changes the state.
    const MoverCase moverCases[] = {{trigFuncMoverGotoEnd, 1},      {trigFuncMoverGotoStart, 2},
                                    {trigFuncMoverGotoStartLoop, 3}, {trigFuncMoverGotoEndLoop, 4},
                                    {trigFuncMoverStop, 0}};
    for (const MoverCase& c : moverCases)
    {
        c.function(&trigger, nullptr, 0, 0.02f);
        EXPECT_EQ(mover.state, c.state);
    }

    trigFuncEmitterStart(&trigger, nullptr, 0, 0.02f);
    EXPECT_TRUE(emitter.active);
    trigFuncEmitterStop(&trigger, nullptr, 0, 0.02f);
    EXPECT_FALSE(emitter.active);
}

TEST_F(TriggerFunctionsTest, HeatSettingsAreReadAsAbsoluteValues)
{
    gametest::TemporaryWorkingFolder folder;
    folder.write("cfg/water.cfg", "triggerTemperatureChangeSpeed = -250\ntriggerTemperatureChangeAmountIce = 30\n");
    // Settings are stored as absolute values, so -250 becomes 250. The steam amount, absent from
    // the file, reads 0 instead of SetUp's 200.
    Triggers_HeatSources_LoadSettings();
    EXPECT_FLOAT_EQ(triggerTemperatureChangeSpeed, 250.0f);
    EXPECT_FLOAT_EQ(triggerTemperatureChangeAmountIce, 30.0f);
    EXPECT_FLOAT_EQ(triggerTemperatureChangeAmountSteam, 0.0f);
}

} // namespace
