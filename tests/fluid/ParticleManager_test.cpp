/*
 * Exercises the free water drops in ParticleManager::particles. createParticles scatters new drops
 * around a point. runSimulation removes drops outside the view or with non-finite positions,
 * erases faded drops, applies gravity, steam rise and heat exchange, moves each drop and shifts
 * its trail. initialise reads cfg/water.cfg and registers console commands, which shutdown
 * removes. Random draws come from a shared state that tests reseed with setRandomState to predict
 * positions and count draws, and the static settings are changed through the conCmd setters.
 */
#include "FluidTestWorld.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace fluidtest;

namespace
{
// One step at 75 steps per second.
const float dt = 1.0f / 75.0f;

// Clears the console first, so the returned text holds only this command's output.
std::string runConsole(const char* line)
{
    GLConsole::clear();
    std::strcpy(GLConsole::inputLine, line);
    GLConsole::runCommand();
    return GLConsole::getOutputText();
}

class ParticleManagerTest : public FluidWorld
{
};
} // namespace

// Each new drop draws its radius first, then the x and y of a direction that is normalised, and
// lands at centre plus radius times direction; the float-bit comparison demands exactly this
// order. New drops go to the front, so the list reads newest first and the older drop ends up
// last.
TEST_F(ParticleManagerTest, CreateParticlesDrawsRadiusThenDirectionAndInsertsAtTheFront)
{
    addParticle(500.0f, 500.0f);
    ParticleManager::createParticles(10.0f, 20.0f, 5.0f, 3);
    ASSERT_EQ(ParticleManager::particles.size(), 4u);

    setRandomState(0);
    std::vector<Vector2D> expected;
    for (int i = 0; i < 3; ++i)
    {
        const float r = randomFloat() * 5.0f;
        Vector2D d;
        d.x = randomFloat() - 0.5f;
        d.y = randomFloat() - 0.5f;
        normalise2D(&d);
        expected.push_back(Vector2D(10.0f + r * d.x, 20.0f + r * d.y));
    }

    auto it = ParticleManager::particles.begin();
    // Walks from the last drawn drop back to the first.
    for (int i = 2; i >= 0; --i, ++it)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(floatBits(it->position.x), floatBits(expected[i].x));
        EXPECT_EQ(floatBits(it->position.y), floatBits(expected[i].y));
        // A new drop's trail starts at its own position.
        EXPECT_EQ(it->oldPositions[2], it->position);
        EXPECT_EQ(it->velocity, Vector2D(0.0f, 0.0f));
        EXPECT_EQ(it->temperature, 20.0f);
        EXPECT_EQ(it->inGrid, 0);
        EXPECT_EQ(it->killed, 0);
    }
    EXPECT_EQ(it->position, Vector2D(500.0f, 500.0f));
}

TEST_F(ParticleManagerTest, CreateParticlesEdgeCounts)
{
    // Radius 0 puts every drop on the centre.
    ParticleManager::createParticles(3.0f, 4.0f, 0.0f, 5);
    ASSERT_EQ(ParticleManager::particles.size(), 5u);
    for (const Particle& p : ParticleManager::particles)
        EXPECT_EQ(p.position, Vector2D(3.0f, 4.0f));

    // A count of 0 adds nothing and leaves the random state untouched, so no value is drawn.
    const uint32_t state = randomState;
    ParticleManager::createParticles(3.0f, 4.0f, 10.0f, 0);
    EXPECT_EQ(ParticleManager::particles.size(), 5u);
    EXPECT_EQ(randomState, state);
}

// The window at zoom 1 is 800 by 600 around the camera; drops more than 130
// units outside a side vanish before anything acts on them.
TEST_F(ParticleManagerTest, CullingDistanceTable)
{
    struct Case
    {
        float angle;
        float x, y;
        bool stays;
    };
    // Half of 800 plus 130 gives 530 and half of 600 plus 130 gives 430; drops on a limit stay and
    // drops just past it go. At 90 degrees the limits swap, to about 430 along x and 530 along y.
    const Case cases[] = {
        {0.0f, 530.0f, 0.0f, true},   {0.0f, 530.01f, 0.0f, false}, {0.0f, -530.0f, 0.0f, true},
        {0.0f, -531.0f, 0.0f, false}, {0.0f, 0.0f, 430.0f, true},   {0.0f, 0.0f, 430.5f, false},
        {0.0f, 0.0f, -430.0f, true},  {0.0f, 0.0f, -431.0f, false},
        // Turned by 90 degrees the long side of the window stands upright.
        {90.0f, 429.0f, 0.0f, true},  {90.0f, 432.0f, 0.0f, false}, {90.0f, 0.0f, 529.0f, true},
        {90.0f, 0.0f, 532.0f, false},
    };
    // With gravity off each drop stays where it was placed when the culling runs.
    ParticleManager::conCmdGravity(0.0f, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " at " << c.x << ", " << c.y);
        ParticleManager::particles.clear();
        ParticleMover::clearParticleGrid();
        Camera::angle = c.angle;
        addParticle(c.x, c.y);
        ParticleManager::runSimulation(dt);
        EXPECT_EQ(ParticleManager::particles.size(), c.stays ? 1u : 0u);
    }
}

TEST_F(ParticleManagerTest, ParticleWithoutFinitePositionIsRemoved)
{
    // A NaN or infinite coordinate removes the drop, whichever axis it is on.
    addParticle(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    addParticle(0.0f, std::numeric_limits<float>::infinity());
    addParticle(10.0f, 10.0f);
    ParticleManager::runSimulation(dt);
    ASSERT_EQ(ParticleManager::particles.size(), 1u);
    EXPECT_TRUE(std::isfinite(ParticleManager::particles.front().position.y));
}

TEST_F(ParticleManagerTest, KilledParticleFadesForItsTimeAndIsNotRestarted)
{
    Particle& p = addParticle(0.0f, 0.0f);
    // killParticle marks the drop and starts its timer from particleKillTime, 1 here; a second
    // call leaves a running timer alone.
    ParticleManager::killParticle(&p);
    EXPECT_EQ(p.killed, 1);
    EXPECT_EQ(p.killTimer, 1.0f);
    p.killTimer = 0.5f;
    ParticleManager::killParticle(&p);
    EXPECT_EQ(p.killTimer, 0.5f);

    // Exactly one step of fade left: erased in that step.
    p.killTimer = dt;
    Particle& other = addParticle(50.0f, 0.0f);
    ParticleManager::killParticle(&other);
    // Two steps of fade survive one step and go in the next.
    other.killTimer = 2.0f * dt;
    ParticleManager::runSimulation(dt);
    ASSERT_EQ(ParticleManager::particles.size(), 1u);
    EXPECT_EQ(&ParticleManager::particles.front(), &other);
    ParticleManager::runSimulation(dt);
    EXPECT_TRUE(ParticleManager::particles.empty());
}

// Water below 100 falls by 400 * dt per step, while at 100 and above it rises 1.5 times as fast
// and draws one scatter value even with scatter rate 0. Velocity changes before the move, so one
// step puts the drop at velocity * dt, and previousVelocity and the first trail entry hold the
// state before the step.
TEST_F(ParticleManagerTest, WaterFallsAndSteamRisesWithOneScatterDraw)
{
    ParticleManager::conCmdHeatTransferRate(0.0f, true);
    struct Case
    {
        float temperature;
        float expectedVy;
        int draws; // the attraction's order draw, plus the scatter draw of steam
    };
    const float g = 400.0f * dt;
    const Case cases[] = {{99.99f, g, 1}, {100.0f, -g * 1.5f, 2}, {150.0f, -g * 1.5f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.temperature);
        ParticleManager::particles.clear();
        ParticleMover::clearParticleGrid();
        ParticleManager::conCmdSteamScatterRate(0.0f, true);
        addParticle(0.0f, 0.0f, 0.0f, 0.0f, c.temperature);
        setRandomState(0);
        ParticleManager::runSimulation(dt);
        uint32_t drawn = randomState;
        setRandomState(0);
        for (int i = 0; i < c.draws; ++i)
            randomInt();
        EXPECT_EQ(drawn, randomState);
        const Particle& p = ParticleManager::particles.front();
        EXPECT_FLOAT_EQ(p.velocity.y, c.expectedVy);
        EXPECT_FLOAT_EQ(p.position.y, c.expectedVy * dt);
        EXPECT_EQ(p.previousVelocity, Vector2D(0.0f, 0.0f));
        EXPECT_EQ(p.oldPositions[0], Vector2D(0.0f, 0.0f));
        EXPECT_FLOAT_EQ(p.speed, std::fabs(c.expectedVy));
    }
}

TEST_F(ParticleManagerTest, GravityTurnsWithTheCamera)
{
    // Turning the camera by 90 degrees turns gravity from +y to -x.
    Camera::angle = 90.0f;
    addParticle(0.0f, 0.0f);
    ParticleManager::runSimulation(dt);
    const Particle& p = ParticleManager::particles.front();
    EXPECT_NEAR(p.velocity.x, -400.0f * dt, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 0.0f, 1e-4f);
}

TEST_F(ParticleManagerTest, HeatTransferTable)
{
    struct Case
    {
        float rate;
        float step;
        float expected;
    };
    // Room temperature 20; the drop starts at 60 and closes the part
    // k = 1 - (1 - rate)^dt of the gap.
    const float half = 1.0f - std::pow(0.5f, 1.0f / 30.0f);
    // Rate 0 keeps 60 and rate 1 jumps straight to 20. EXPECT_EQ compares the result bit for bit
    // with the float expression for rate 0.5 over 1/30 of a second.
    const Case cases[] = {{0.0f, dt, 60.0f}, {1.0f, dt, 20.0f}, {0.5f, 1.0f / 30.0f, 60.0f * (1.0f - half) + 20.0f * half}};
    ParticleManager::conCmdGravity(0.0f, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        ParticleManager::particles.clear();
        ParticleMover::clearParticleGrid();
        ParticleManager::conCmdHeatTransferRate(c.rate, true);
        addParticle(0.0f, 0.0f, 0.0f, 0.0f, 60.0f);
        ParticleManager::runSimulation(c.step);
        EXPECT_EQ(ParticleManager::particles.front().temperature, c.expected);
    }
}

TEST_F(ParticleManagerTest, TrailKeepsTheLastThreePositions)
{
    // 75 * dt moves the drop 1 per step, and oldPositions[0] holds the newest earlier position.
    Particle& p = addParticle(0.0f, 0.0f, 75.0f, 0.0f);
    ParticleManager::conCmdGravity(0.0f, true);
    for (int i = 0; i < 4; ++i)
        ParticleManager::runSimulation(dt);
    EXPECT_NEAR(p.position.x, 4.0f, 1e-4f);
    EXPECT_NEAR(p.oldPositions[0].x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.oldPositions[1].x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.oldPositions[2].x, 1.0f, 1e-4f);
}

TEST_F(ParticleManagerTest, SettingsAreReadAndLimited)
{
    // The file's gravity -300 is read as 300, heat transfer rate 5 is limited to 1 and kill time 0
    // is raised to 0.0001; the other values are taken as written.
    folder.write("cfg/water.cfg", "gravity = -300 roomTemperature = -5 heatTransferRate = 5 "
                                  "steamRiseRate = 2 steamScatterRate = 3 particleKillTime = 0");
    ParticleManager::initialise();
    EXPECT_EQ(ParticleManager::gravity, 300.0f);
    EXPECT_EQ(ParticleManager::roomTemperature, -5.0f);
    EXPECT_EQ(ParticleManager::heatTransferRate, 1.0f);
    EXPECT_EQ(ParticleManager::steamRiseRate, 2.0f);
    EXPECT_EQ(ParticleManager::steamScatterRate, 3.0f);
    EXPECT_EQ(ParticleManager::particleKillTime, 0.0001f);

    std::remove("cfg/water.cfg");
    platform::clearPathCache();
    ParticleManager::initialise();
    // Without the file the settings fall back to gravity 0 and heat transfer 0, with the kill time
    // again at 0.0001.
    EXPECT_EQ(ParticleManager::gravity, 0.0f);
    EXPECT_EQ(ParticleManager::heatTransferRate, 0.0f);
    EXPECT_EQ(ParticleManager::particleKillTime, 0.0001f);
}

TEST_F(ParticleManagerTest, ConsoleCommandTable)
{
    struct Case
    {
        const char* line;
        const char* output;
    };
    // Console setters also limit the heat transfer rate to 1 but keep a negative gravity.
    // ParticleCreate prints its usage for a missing argument or a fractional or non-numeric count,
    // and a separate message for counts of 0 or below.
    const Case cases[] = {
        {"HeatTransferRate 2", "\nHeatTransferRate is now 1.000000"},
        {"Gravity -100", "\nGravity is now -100.000000"},
        {"RoomTemperature 15", "\nRoomTemperature is now 15.000000"},
        {"SteamRiseRate 4", "\nSteamRiseRate is now 4.000000"},
        {"SteamScatterRate 0.5", "\nSteamScatterRate is now 0.500000"},
        {"ParticleCreate 1 2 3", "\nUsage: ParticleCreate < x : number > < y : number > < radius : number > "
                                 "< amount : integer number > "},
        {"ParticleCreate 1 2 3 1.5", "\nUsage: ParticleCreate < x : number > < y : number > < radius : number > "
                                     "< amount : integer number > "},
        {"ParticleCreate 1 2 r 4", "\nUsage: ParticleCreate < x : number > < y : number > < radius : number > "
                                   "< amount : integer number > "},
        {"ParticleCreate 1 2 3 0", "\nInvalid number of particles to make"},
        {"ParticleCreate 1 2 3 -4", "\nInvalid number of particles to make"},
        {"ParticleCount", "\nParticleCount is 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(runConsole(c.line), c.output);
    }
    EXPECT_EQ(ParticleManager::gravity, -100.0f);
    EXPECT_TRUE(ParticleManager::particles.empty());

    // A successful ParticleCreate prints nothing and moves the camera to the given point.
    EXPECT_EQ(runConsole("ParticleCreate 100 -50 10 7"), "");
    EXPECT_EQ(ParticleManager::particles.size(), 7u);
    EXPECT_EQ(Camera::position, Vector2D(100.0f, -50.0f));
    EXPECT_EQ(runConsole("ParticleCount"), "\nParticleCount is 7");
}

TEST_F(ParticleManagerTest, ShutdownEmptiesTheListAndRemovesTheCommands)
{
    ParticleManager::createParticles(0.0f, 0.0f, 5.0f, 4);
    ParticleManager::shutdown();
    EXPECT_TRUE(ParticleManager::particles.empty());
    // Shutdown also removes the particle-group commands, and names are looked up upper-cased.
    for (const char* name : {"GRAVITY", "ROOMTEMPERATURE", "HEATTRANSFERRATE", "STEAMRISERATE", "STEAMSCATTERRATE",
                             "PARTICLECREATE", "PARTICLECOUNT", "PARTICLEGROUPCOUNT", "PARTICLEGROUPDRAW"})
        EXPECT_EQ(GLConsole::commands.count(name), 0u) << name;
    ParticleManager::initialise();
    EXPECT_EQ(GLConsole::commands.count("PARTICLECOUNT"), 1u);
}

TEST_F(ParticleManagerTest, ParticleCreateHasABoundThatNoLineCanPass)
{
    const std::string usage = "\nUsage: ParticleCreate < x : number > < y : number > < radius : number > "
                              "< amount : integer number > ";
    const std::string tooMany = std::to_string(ParticleManager::maxCreateCount + 1);
    // Counts past maxCreateCount, including 99999999999999, which exceeds the 32-bit range, get
    // the usage text and create nothing.
    const std::string lines[] = {"ParticleCreate 0 0 10 2000000000", "ParticleCreate 0 0 10 99999999999999",
                                 "ParticleCreate 0 0 10 " + tooMany};
    for (const std::string& line : lines)
    {
        SCOPED_TRACE(line);
        EXPECT_EQ(runConsole(line.c_str()), usage);
        EXPECT_TRUE(ParticleManager::particles.empty());
    }
    // The console goes on, and the bound itself is allowed.
    const std::string most = "ParticleCreate 5 5 10 " + std::to_string(ParticleManager::maxCreateCount);
    EXPECT_EQ(runConsole(most.c_str()), "");
    EXPECT_EQ(ParticleManager::particles.size(), static_cast<size_t>(ParticleManager::maxCreateCount));
}
