/*
 * Checks GameRules against the particle lists it reads: free drops in ParticleManager::particles
 * and ice bodies in ParticleGroupMover::particleGroups, whose members count as water too. The
 * tests set the static rule state directly, call update with a time step and read back the scores,
 * the win flag, the finish countdown, the checkpoint and the level timer. Each update uses up the
 * count of drops reported by the end-of-level trigger.
 */
#include <gtest/gtest.h>

#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/GameRules.h"
#include "level/Level.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

class GameRulesTest : public ::testing::Test
{
protected:
    // The rule state is static and shared with other fixtures, so all of it is set before each
    // test; Camera::state 1 lets the level clock run, while 0 is the camera tour.
    void SetUp() override
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        Camera::state = 1;
        GameRules::finished = 0;
        GameRules::finishAnimationTime = 2.0f;
        GameRules::finishTimeRemaining = 2.0f;
        GameRules::finishWaterVolume = 0.7f;
        GameRules::endOfLevelTriggerParticleCount = 0;
        GameRules::checkPoint = Vector2D(0.0f, 0.0f);
        GameRules::checkPointParticleCount = 128;
    }
    void TearDown() override
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
    }
    static void addParticles(int count, Vector2D at = Vector2D(0.0f, 0.0f))
    {
        for (int i = 0; i < count; ++i)
        {
            Particle particle;
            particle.position = at;
            particle.temperature = 20.0f;
            ParticleManager::particles.push_back(particle);
        }
    }
    // Only the member count matters to the rules here, so the members are left
    // default-constructed.
    static void addIceBody(int members)
    {
        ParticleGroup group;
        group.members.resize(members);
        ParticleGroupMover::particleGroups.push_back(group);
    }
};

TEST_F(GameRulesTest, TimeScoreTable)
{
    struct Case
    {
        uint32_t ms;
        uint32_t score;
    };
    // The same 436000 at 0 and 160 s, then falling 108750 every 80 s, which reaches 1000 at 480 s;
    // 1000 also holds at 900 s.
    const Case cases[] = {
        {0, 436000},      {160000, 436000}, {320000, 218500},
        {400000, 109750}, {480000, 1000},   {900000, 1000},
    };
    for (const Case& c : cases)
    {
        GameRules::levelTimer.elapsedMilliseconds = c.ms;
        EXPECT_EQ(GameRules::getTimeScore(), c.score) << c.ms << " ms";
    }
}

TEST_F(GameRulesTest, WaterScoreCountsFreeParticlesAndIce)
{
    // Each drop is worth 500: 101 free drops and 27 ice members make 128, giving 64000, and with
    // the full time score of 436000 the total is 500000.
    EXPECT_EQ(GameRules::getWaterScore(), 0u);
    addParticles(1);
    EXPECT_EQ(GameRules::getWaterScore(), 500u);
    addParticles(100);
    addIceBody(27);
    EXPECT_EQ(GameRules::getParticleCount(), 128u);
    EXPECT_EQ(GameRules::getWaterScore(), 64000u);

    GameRules::levelTimer.elapsedMilliseconds = 0;
    EXPECT_EQ(GameRules::getTotalScore(), 500000u); // the highest total
}

TEST_F(GameRulesTest, WinningNeedIsComputedInFloat)
{
    // 100 x 0.7 is 69.9999988 in double; the float product is 70, so 70 are
    // needed and 69 in two successive updates do not win.
    addParticles(100);
    GameRules::levelTimer.reset();
    for (int update = 0; update < 2; ++update)
    {
        // update resets the trigger count to 0 whether or not the level is won, so the two counts
        // of 69 never add up to 138.
        GameRules::incrementEndOfLevelTriggerParticleCount(69);
        GameRules::update(0.02f);
        EXPECT_FALSE(GameRules::finished);
        EXPECT_EQ(GameRules::endOfLevelTriggerParticleCount, 0u);
    }
    GameRules::incrementEndOfLevelTriggerParticleCount(70);
    GameRules::update(0.02f);
    EXPECT_TRUE(GameRules::finished);
    EXPECT_EQ(GameRules::endOfLevelTriggerParticleCount, 0u);
    // The winning update starts the finish animation with all of finishAnimationTime left;
    // gameIsFinished waits until it has run out.
    EXPECT_FLOAT_EQ(GameRules::finishTimeRemaining, 2.0f);
    EXPECT_FALSE(GameRules::gameIsFinished());
}

TEST_F(GameRulesTest, MissingFinishWaterVolumeStillNeedsOneParticle)
{
    addParticles(10);
    GameRules::finishWaterVolume = 0.0f;
    // A volume of 0 still needs one drop, so an update with nothing counted does not win.
    GameRules::update(0.02f);
    EXPECT_FALSE(GameRules::finished);
    GameRules::incrementEndOfLevelTriggerParticleCount(1);
    GameRules::update(0.02f);
    EXPECT_TRUE(GameRules::finished);
}

TEST_F(GameRulesTest, FinishAnimationRunsOutIntoTheEnd)
{
    addParticles(10);
    GameRules::finished = 1;
    GameRules::finishTimeRemaining = 0.05f;
    GameRules::levelTimer.elapsedMilliseconds = 5000;
    // 0.05 less 0.03 leaves 0.02 and the animation still runs; the second step takes it below zero
    // and the game counts as finished.
    GameRules::update(0.03f);
    EXPECT_FALSE(GameRules::gameIsFinished());
    GameRules::update(0.03f);
    EXPECT_TRUE(GameRules::gameIsFinished());
    // The clock stood still after the win.
    EXPECT_EQ(GameRules::levelTimer.elapsedMilliseconds, 5000u);
}

TEST_F(GameRulesTest, LossOfAllWaterRespawnsAtTheCheckpoint)
{
    addParticles(40);
    addIceBody(20);
    GameRules::setCheckPoint(300.0f, -50.0f);
    // The recorded count takes in ice members too: 40 free drops plus 20 in the body.
    EXPECT_EQ(GameRules::checkPointParticleCount, 60u);

    ParticleManager::particles.clear();
    ParticleGroupMover::particleGroups.clear();
    // With both lists empty the update respawns the recorded 60 drops, each within 10 units of the
    // checkpoint.
    GameRules::update(0.02f);
    EXPECT_EQ(ParticleManager::particles.size(), 60u);
    for (const Particle& particle : ParticleManager::particles)
    {
        EXPECT_NEAR(particle.position.x, 300.0f, 10.0f);
        EXPECT_NEAR(particle.position.y, -50.0f, 10.0f);
    }
    EXPECT_EQ(Camera::state, 0); // the camera tours to the new water
}

TEST_F(GameRulesTest, CheckpointReachedWithoutWaterKeepsThePreviousCount)
{
    // Recording zero would respawn nothing and lose the level for good.
    addParticles(30);
    GameRules::setCheckPoint(1.0f, 2.0f);
    ParticleManager::particles.clear();
    // With no water left this call moves the checkpoint but keeps the earlier count of 30, which
    // the next update respawns.
    GameRules::setCheckPoint(5.0f, 6.0f);
    EXPECT_EQ(GameRules::checkPoint, Vector2D(5.0f, 6.0f));
    EXPECT_EQ(GameRules::checkPointParticleCount, 30u);
    GameRules::update(0.02f);
    EXPECT_EQ(ParticleManager::particles.size(), 30u);
}

TEST_F(GameRulesTest, LevelClockStandsStillOnTheTour)
{
    gametest::ManualClock clock;
    addParticles(5);
    GameRules::levelTimer.reset();
    clock.advance(100);
    // The timer follows the manual clock: 100 ms counted here, the 500 ms in camera state 0
    // skipped, then 40 more, making 140.
    GameRules::update(0.1f);
    EXPECT_EQ(GameRules::levelTimer.elapsedMilliseconds, 100u);
    Camera::state = 0;
    clock.advance(500);
    GameRules::update(0.5f);
    Camera::state = 1;
    clock.advance(40);
    GameRules::update(0.04f);
    EXPECT_EQ(GameRules::levelTimer.elapsedMilliseconds, 140u);
}

TEST_F(GameRulesTest, InitialiseReadsTheRulesAndResets)
{
    gametest::TemporaryWorkingFolder folder;
    folder.write("cfg/game.cfg", "finishAnimationTime = 0.0001\nfinishWaterVolume = 0.5\n");
    Level::waterStart = Vector2D(12.0f, 34.0f);
    GameRules::finished = 1;
    GameRules::timePrint = 1;
    GameRules::checkPointParticleCount = 3;
    GameRules::levelTimer.elapsedMilliseconds = 999;
    // initialise reads cfg/game.cfg, clears the win and print flags and the timer, puts the
    // checkpoint at Level::waterStart with 128 drops, and turns the file's 0.0001 s animation time
    // into 0.001.
    GameRules::initialise();
    EXPECT_FALSE(GameRules::finished);
    EXPECT_FALSE(GameRules::timePrint);
    EXPECT_EQ(GameRules::checkPoint, Vector2D(12.0f, 34.0f));
    EXPECT_EQ(GameRules::checkPointParticleCount, 128u);
    EXPECT_FLOAT_EQ(GameRules::finishAnimationTime, 0.001f);
    EXPECT_FLOAT_EQ(GameRules::finishTimeRemaining, 0.001f);
    EXPECT_FLOAT_EQ(GameRules::finishWaterVolume, 0.5f);
    EXPECT_EQ(GameRules::levelTimer.elapsedMilliseconds, 0u);
    GameRules::shutdown();
    EXPECT_EQ(GameRules::finishSound, nullptr);
    EXPECT_EQ(GameRules::deadSound, nullptr);
}

} // namespace
