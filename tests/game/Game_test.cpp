#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fluid/Mover.h"
#include "fluid/MoverManager.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/TriggerManager.h"
#include "tests/fluid/FluidTestWorld.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

// Runs the loop without a window and without a level: the camera stays on
// its tour (no simulation step, no rules update), so only the frame timing
// and the requests are at work.
class GameLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        Camera::state = 0;
        Camera::waypointInterpolateDistance = -1.0f; // the tour never ends
        Camera::waypointInterpolateSpeed = 0.5f;
        Game::frameSampleCount = 0;
        Game::frameTimeSum = 0.0f;
        Game::frameTime = 0.0f;
        Game::accumulatedTime = 0.0f;
        Game::paused = 0;
        Game::freeCamera = 0;
        Game::consoleOpen = 0;
        Game::running = 1;
        Game::stopRequested = 0;
        Game::mapRequested = 0;
        Game::restartRequested = 0;
        Game::frameTimer.reset();
    }
    void TearDown() override { Game::running = 0; }

    // Runs frames of the given lengths; returns the dt of every update that ran
    // (0 for frames without one).
    std::vector<float> runFrames(const std::vector<uint32_t>& frameMilliseconds)
    {
        std::vector<float> updates;
        for (uint32_t ms : frameMilliseconds)
        {
            clock.advance(ms);
            float before = Game::accumulatedTime;
            Game::gameLoop();
            bool updated = Game::accumulatedTime == 0.0f;
            updates.push_back(updated ? before + Game::frameTime : 0.0f);
        }
        return updates;
    }
    gametest::ManualClock clock;
};

TEST_F(GameLoopTest, FrameTimeIsTheMeanOfBlocksOfSixteen)
{
    std::vector<uint32_t> frames(15, 10);
    runFrames(frames);
    EXPECT_FLOAT_EQ(Game::frameTime, 0.0f); // no block has ended yet
    runFrames({90});
    EXPECT_FLOAT_EQ(Game::frameTime, (15 * 0.01f + 0.09f) * 0.0625f);
    runFrames(std::vector<uint32_t>(15, 50));
    EXPECT_FLOAT_EQ(Game::frameTime, (15 * 0.01f + 0.09f) * 0.0625f); // held in between
}

TEST_F(GameLoopTest, FirstFrameAfterALoadRunsOneUpdate)
{
    Game::accumulatedTime = 1.0f / 75.0f; // as a level load leaves it
    std::vector<float> updates = runFrames(std::vector<uint32_t>(16, 16));
    EXPECT_FLOAT_EQ(updates[0], 1.0f / 75.0f);
    for (int i = 1; i < 15; ++i)
        EXPECT_EQ(updates[i], 0.0f) << "frame " << i;
}

TEST_F(GameLoopTest, UpdateRateFollowsTheAveragedFrameTime)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> pattern; // repeated to fill the frames
        int framesPerUpdate;
        float dt;
    };
    const Case cases[] = {
        {"60 fps", {17, 17, 16}, 1, 1.0f / 60.0f},
        {"100 fps", {10}, 2, 0.02f},
        {"20 fps", {50}, 1, 0.05f},
    };
    for (const Case& c : cases)
    {
        SetUp();
        std::vector<uint32_t> frames;
        for (int i = 0; frames.size() < 48 * 3; ++i)
            frames.push_back(c.pattern[i % c.pattern.size()]);
        runFrames(frames); // settles the averaged frame time
        std::vector<float> updates = runFrames(std::vector<uint32_t>(frames.begin(), frames.begin() + 30));
        int count = 0;
        for (float dt : updates)
        {
            if (dt == 0.0f)
                continue;
            ++count;
            EXPECT_NEAR(dt, c.dt, 0.0005f) << c.name;
        }
        EXPECT_EQ(count, 30 / c.framesPerUpdate) << c.name;
    }
}

TEST_F(GameLoopTest, SimulationStepIsCappedAtOneThirtieth)
{
    // A queued trigger event counts down by exactly the simulation step.
    TriggerManager::initialise();
    Trigger* none = nullptr;
    TriggerManager::delayedEvents.push_back({[](Trigger*, void*, int, float) {}, none, 0.0f, 100.0f});
    Game::runSimulation(0.05f);
    EXPECT_FLOAT_EQ(TriggerManager::delayedEvents.front().remainingDelay, 100.0f - 1.0f / 30.0f);
    Game::runSimulation(0.02f);
    EXPECT_FLOAT_EQ(TriggerManager::delayedEvents.front().remainingDelay, 100.0f - 1.0f / 30.0f - 0.02f);
    Game::paused = 1;
    Game::runSimulation(0.02f);
    EXPECT_FLOAT_EQ(TriggerManager::delayedEvents.front().remainingDelay, 100.0f - 1.0f / 30.0f - 0.02f);
    TriggerManager::shutdown();
}

// The water in a box: a block of drops close enough to push each other,
// moving, so that the step's length shows in every position and velocity.
class SimulationStepTest : public fluidtest::FluidWorld
{
protected:
    void SetUp() override
    {
        FluidWorld::SetUp();
        buildBoxLevel(-100.0f, -100.0f, 100.0f, 40.0f);
        Game::paused = 0;
    }

    void placeWater()
    {
        ParticleManager::particles.clear();
        ParticleMover::clearParticleGrid();
        setRandomState(0);
        for (int i = 0; i < 24; ++i)
            addParticle(-30.0f + 3.1f * float(i % 8), 10.0f + 3.3f * float(i / 8), 40.0f - 5.0f * float(i), -20.0f);
    }

    std::vector<uint32_t> waterBits() const
    {
        std::vector<uint32_t> bits;
        for (const Particle& p : ParticleManager::particles)
            for (float f : {p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.impulse.x, p.impulse.y})
                bits.push_back(fluidtest::floatBits(f));
        return bits;
    }
};

// An update longer than 1/60 s moves the water as the fewest equal steps of
// at most 1/60 s; one of 1/60 s or less is a single step of its own length,
// and so is a 60 Hz screen as the millisecond clock reads it. The 1/30 s cap
// comes before the split.
TEST_F(SimulationStepTest, LongUpdatesRunAsEqualStepsOfAtMostOneSixtieth)
{
    struct Case
    {
        float dt;
        int steps;
        float step;
    };
    const Case cases[] = {
        {0.01f, 1, 0.01f},
        {1.0f / 75.0f, 1, 1.0f / 75.0f},
        {1.0f / 60.0f, 1, 1.0f / 60.0f},
        {0.016625f, 1, 0.016625f},            // 60 Hz read by the millisecond clock: 266 ms in 16 frames,
        {0.0166875f, 1, 0.0166875f},          // 267 ms
        {0.01675f, 1, 0.01675f},              // and 268 ms
        {0.0172f, 2, 0.0086f},                // just past the 60 Hz clock's reading: split
        {0.0178571f, 2, 0.0178571f / 2.0f},   // 56 Hz
        {0.0181818f, 2, 0.0181818f / 2.0f},   // three frames at 165 Hz
        {0.02f, 2, 0.01f},                    // two frames at 100 Hz
        {0.0266667f, 2, 0.0266667f / 2.0f},   // two frames at 75 Hz
        {1.0f / 30.0f, 2, 1.0f / 60.0f},
        {0.05f, 2, 1.0f / 60.0f},             // 20 Hz: capped, then split
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dt);
        placeWater();
        for (int i = 0; i < c.steps; ++i)
            ParticleManager::runSimulation(c.step);
        const std::vector<uint32_t> expected = waterBits();

        placeWater();
        Game::runSimulation(c.dt);
        EXPECT_EQ(waterBits(), expected);
    }
}

// Every step a trigger hands to its function, in order.
std::vector<float> triggerSteps;
void recordTriggerStep(Trigger*, void*, int, float dt)
{
    triggerSteps.push_back(dt);
}

// The movers and the triggers take the water's sub-steps, one run each, not
// the update's whole step once: a ferry's way and a trigger's timing follow
// simulated time at every frame rate. The mover is caught by its way's end
// three tenths of a step away, so a first sub-step turns it back there and
// the second carries it away again, where one whole step would leave it at
// the end; the trigger covers all the drops and fires for each of them at
// every sub-step.
TEST_F(SimulationStepTest, WaterMoversAndTriggersRunOncePerSubStep)
{
    struct Case
    {
        float dt;
        int steps;
    };
    const Case cases[] = {
        {0.0133125f, 1},   // 75 Hz read by the millisecond clock: 213 ms in 16 frames,
        {0.013375f, 1},    // 214 ms
        {0.016625f, 1},    // 60 Hz: 266 ms,
        {0.0166875f, 1},   // 267 ms
        {0.01675f, 1},     // and 268 ms
        {0.0172f, 2},      // just past the 60 Hz clock's reading
        {0.0178571f, 2},   // 56 Hz
        {0.02f, 2},        // 50 Hz, or two frames at 100 Hz
        {0.025f, 2},       // 40 Hz
        {1.0f / 30.0f, 2}, // 30 Hz
        {0.05f, 2},        // 20 Hz: capped at 1/30 s, then split
    };
    const float speed = 100.0f;
    const int drops = 24;
    TriggerManager::initialise();
    TriggerManager::triggerTypes[9000] = TriggerType{"Count", recordTriggerStep, 0.0f, 0};
    const Vector2D corners[4] = {{-150.0f, -150.0f}, {150.0f, -150.0f}, {150.0f, 90.0f}, {-150.0f, 90.0f}};
    TriggerManager::addTrigger(9000, 0, 0.0f, &corners[0], &corners[1], &corners[2], &corners[3]);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dt);
        const float step = std::min(c.dt, 1.0f / 30.0f);
        const float subStep = step / float(c.steps);

        // The mover as it would stand after each sub-step in turn.
        Mover mover;
        mover.id = 77; // carries nothing: the water moves as it would alone
        mover.setStartPoint(0.0f, 0.0f);
        mover.setEndPoint(10.0f, 0.0f);
        mover.speed = speed;
        mover.state = Mover::toEndLooping;
        mover.progress = 10.0f - 0.3f * step * speed;
        MoverManager::initialise(); // no mover of the last case left
        MoverManager::addMover(mover);
        for (int i = 0; i < c.steps; ++i)
            mover.run(subStep);

        placeWater();
        for (int i = 0; i < c.steps; ++i)
            ParticleManager::runSimulation(subStep);
        const std::vector<uint32_t> water = waterBits();

        placeWater();
        triggerSteps.clear();
        Game::runSimulation(c.dt);

        EXPECT_EQ(waterBits(), water);
        const Mover& moved = MoverManager::movers.front();
        EXPECT_EQ(fluidtest::floatBits(moved.progress), fluidtest::floatBits(mover.progress));
        EXPECT_EQ(moved.state, mover.state);
        EXPECT_EQ(triggerSteps, std::vector<float>(size_t(c.steps * drops), subStep));
    }
    TriggerManager::shutdown();
}

TEST_F(GameLoopTest, OneRequestPerFrameStopFirst)
{
    Game::stop();
    Game::map("maps\\other.brel");
    Game::restartRequested = 1;
    runFrames({10});
    EXPECT_FALSE(Game::running);
    EXPECT_TRUE(Game::stopRequested);
    EXPECT_TRUE(Game::mapRequested); // left for a later initialise
    EXPECT_EQ(Game::requestedMap, "maps\\other.brel");
    EXPECT_TRUE(Game::restartRequested);
}

TEST_F(GameLoopTest, PauseCommandTogglesOnlyOnChange)
{
    EXPECT_FALSE(Game::conCmdPause(false, false));
    EXPECT_TRUE(Game::conCmdPause(true, true));
    EXPECT_TRUE(Game::conCmdPause(true, true));
    EXPECT_FALSE(Game::conCmdPause(false, true));
    Game::conCmdRestart();
    EXPECT_TRUE(Game::restartRequested);
}

} // namespace
