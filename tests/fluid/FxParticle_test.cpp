/*
 * Tests the effect-particle emitter and its manager: emitter defaults, how settings files are read
 * and clamped, random draws during spawning, culling by the view square, sprite motion and expiry,
 * console commands, texture release at shutdown, and the bound on live particles. The
 * FxParticleTest fixture extends FluidWorld with a headless texture manager and a freshly
 * initialised FxParticleManager. FluidWorld has already made the temporary folder current, reset
 * the camera and set the random state to 0. Many tests set the state back to 0 and replay the same
 * draws to rebuild the values an emitter should have computed. The last test loads every shipped
 * level from the build's data folder and checks its peak particle count.
 */
#include "FluidTestWorld.h"

#include "engine/GLTextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <vector>

using namespace fluidtest;

namespace
{
class FxParticleTest : public FluidWorld
{
protected:
    // FluidWorld::SetUp runs first, so the temporary folder is current before any texture or
    // settings file is touched. Headless mode is switched on before the texture manager
    // initialises, and the effect manager starts last.
    void SetUp() override
    {
        FluidWorld::SetUp();
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        FxParticleManager::initalise();
    }
    // Teardown runs in reverse order: the effect manager shuts down before the texture manager.
    // FluidWorld::TearDown then calls FxParticleManager::shutdown a second time.
    void TearDown() override
    {
        FxParticleManager::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
        FluidWorld::TearDown();
    }

    // The file is written with '/' separators, as TempFolder::write expects. It is loaded by the
    // backslash path that the game's own settings use.
    FxParticleEmitter loaded(const std::string& settings)
    {
        folder.write("fx/test.cfg", settings);
        FxParticleEmitter e;
        e.loadEmitterSettings("fx\\test.cfg");
        return e;
    }

    // Returns the generator state reached by `draws` calls to randomInt from state 0, then
    // restores the current state. Tests compare randomState with this to count the numbers a call
    // consumed; for that, each randomFloat is treated as one draw.
    uint32_t stateAfterDraws(int draws)
    {
        const uint32_t saved = randomState;
        setRandomState(0);
        for (int i = 0; i < draws; ++i)
            randomInt();
        const uint32_t result = randomState;
        setRandomState(saved);
        return result;
    }
};

// Exact comparison: true only when all four RGBA channels equal 1.
bool isWhite(const float* c)
{
    return c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f && c[3] == 1.0f;
}
} // namespace

TEST_F(FxParticleTest, DefaultsOfANewEmitter)
{
    FxParticleEmitter e;
    EXPECT_EQ(e.id, 0u);
    EXPECT_EQ(e.direction, Vector2D(1.0f, 0.0f));
    EXPECT_EQ(e.frequency, 1.0f);
    EXPECT_EQ(e.burstSize, 16u);
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(e.useAlphaBlending, 1);
    EXPECT_EQ(e.liveTime_1, 1.0f);
    EXPECT_EQ(e.liveTime_2, 1.0f);
    EXPECT_TRUE(isWhite(e.color_1));
    EXPECT_TRUE(isWhite(e.color_2));
    EXPECT_TRUE(e.textures.empty());
    // The texture list starts empty but has room for at least eight entries.
    EXPECT_GE(e.textures.capacity(), 8u);
}

// Keys here are separated by spaces, not newlines. Values are clamped: frequency 0 becomes 0.001,
// and a burstSize of 10000 becomes 4096. Spread is given in degrees and stored in radians, so 90
// becomes pi/2. Booleans are matched regardless of case.
TEST_F(FxParticleTest, SettingsFileTable)
{
    // Singles and the limits on them.
    FxParticleEmitter e = loaded("active = false frequency = 0 burstSize = 10000 spread = 90 "
                                 "useAlphaBlending = FALSE");
    EXPECT_EQ(e.active, 0);
    EXPECT_EQ(e.frequency, 0.001f);
    EXPECT_EQ(e.burstSize, 4096u);
    EXPECT_FLOAT_EQ(e.spread, 1.5707963f);
    EXPECT_EQ(e.useAlphaBlending, 0);

    // A negative burstSize also ends up at the 4096 limit, while 40 is kept as it is.
    EXPECT_EQ(loaded("burstSize = -1").burstSize, 4096u);
    EXPECT_EQ(loaded("burstSize = 40").burstSize, 40u);

    // Pairs and groups apply only when complete.
    e = loaded("velocity_1 = 5 size_2 = 3 gravity_1 = 1");
    // A lone velocity_1, size_2 or gravity_1 leaves both values of its pair at 0.
    EXPECT_EQ(e.velocity_1, 0.0f);
    EXPECT_EQ(e.velocity_2, 0.0f);
    EXPECT_EQ(e.size_2, 0.0f);
    EXPECT_EQ(e.gravity_1, 0.0f);
    e = loaded("velocity_1 = 5 velocity_2 = 7 size_1 = 2 size_2 = 3 gravity_1 = 1 gravity_2 = -1 "
               "liveTime_1 = 0 liveTime_2 = 2");
    EXPECT_EQ(e.velocity_1, 5.0f);
    EXPECT_EQ(e.velocity_2, 7.0f);
    EXPECT_EQ(e.size_1, 2.0f);
    EXPECT_EQ(e.size_2, 3.0f);
    EXPECT_EQ(e.gravity_2, -1.0f);
    // A liveTime_1 of 0 is raised to a floor of 0.0001.
    EXPECT_EQ(e.liveTime_1, 0.0001f);
    EXPECT_EQ(e.liveTime_2, 2.0f);

    e = loaded("color_1_r = 0.5 color_1_g = 0.5 color_1_b = 0.5 color_1_a = 0.5 "
               "color_2_r = 0 color_2_g = 0 color_2_b = 0");
    // color_2 lacks its alpha channel, so neither colour changes, even though color_1 is complete.
    // The colours form one group of eight values.
    EXPECT_TRUE(isWhite(e.color_1));
    EXPECT_TRUE(isWhite(e.color_2));
    e = loaded("color_1_r = 0.5 color_1_g = 0.5 color_1_b = 0.5 color_1_a = 0.5 "
               "color_2_r = 0 color_2_g = 0 color_2_b = 0 color_2_a = 0.25");
    // With all eight values present, both colours take effect.
    EXPECT_EQ(e.color_1[3], 0.5f);
    EXPECT_EQ(e.color_2[0], 0.0f);
    EXPECT_EQ(e.color_2[3], 0.25f);
}

TEST_F(FxParticleTest, TexturesAreReplacedInKeyOrder)
{
    // Textures are ordered by key number, not by their order in the file. Their names are stored
    // in upper case, so texture1 fills slot 0 and texture3 slot 1.
    FxParticleEmitter e = loaded("texture3 = gfx\\c.tga texture1 = gfx\\a.tga");
    ASSERT_EQ(e.textures.size(), 2u);
    EXPECT_EQ(e.textures[0].fileName, "GFX\\A.TGA");
    EXPECT_EQ(e.textures[1].fileName, "GFX\\C.TGA");

    folder.write("fx/none.cfg", "frequency = 2");
    // A file without texture keys still empties the list; its other keys apply as usual.
    e.loadEmitterSettings("fx\\none.cfg");
    EXPECT_TRUE(e.textures.empty());
    EXPECT_EQ(e.frequency, 2.0f);

    // A missing file keeps every value but still empties the textures.
    e = loaded("texture1 = gfx\\a.tga");
    // The console is cleared so the search below finds only the message from this load.
    GLConsole::clear();
    e.loadEmitterSettings("fx\\missing.cfg");
    EXPECT_TRUE(e.textures.empty());
    EXPECT_EQ(e.frequency, 1.0f);
    EXPECT_NE(GLConsole::getOutputText().find("Could not open config file"), std::string::npos);
}

TEST_F(FxParticleTest, DirectionTable)
{
    FxParticleEmitter e;
    // A non-zero vector is normalised and uses no random numbers, so the state is still 0.
    e.setDirection(0.0f, 5.0f);
    EXPECT_EQ(e.direction, Vector2D(0.0f, 1.0f));
    EXPECT_EQ(randomState, 0u);
    e.setDirection(-3.0f, 0.0f);
    EXPECT_EQ(e.direction, Vector2D(-1.0f, 0.0f));

    // A zero vector draws two floats and uses their normalised offsets from 0.5 as the direction,
    // as rebuilt below.
    e.setDirection(0.0f, 0.0f);
    EXPECT_EQ(randomState, stateAfterDraws(2));
    setRandomState(0);
    Vector2D expected;
    expected.x = randomFloat() - 0.5f;
    expected.y = randomFloat() - 0.5f;
    normalise2D(&expected);
    EXPECT_EQ(e.direction, expected);
}

// Per spawn, r[0] sets the angle inside the spread, r[2] to r[5] blend velocity, gravity, size and
// life, and an int picks the texture. Each blend weights the _1 value by r and the _2 value by 1 -
// r. Example: a spread of pi/2 puts the angle within -pi/4 to pi/4 of the direction, hence the
// 45-degree check at the end.
TEST_F(FxParticleTest, SpawnDrawsSixFloatsThenTheTexture)
{
    FxParticleEmitter e = loaded("spread = 90 velocity_1 = 10 velocity_2 = 20 size_1 = 1 size_2 = 3 "
                                 "liveTime_1 = 1 liveTime_2 = 2 gravity_1 = 0 gravity_2 = 1 "
                                 "texture1 = gfx\\a.tga texture2 = gfx\\b.tga");
    e.position = Vector2D(5.0f, 6.0f);
    e.direction = Vector2D(0.0f, -1.0f);
    FxParticleManager::addEmitter(e);
    FxParticleEmitter& emitter = FxParticleManager::emitters.back();
    setRandomState(0);
    emitter.spawnParticle();
    ASSERT_EQ(FxParticleManager::particles.size(), 1u);
    // Exactly seven draws: six floats and one int.
    EXPECT_EQ(randomState, stateAfterDraws(7));

    setRandomState(0);
    float r[6];
    for (float& value : r)
        value = randomFloat();
    const uint32_t pick = static_cast<uint32_t>(randomInt());
    const FxParticle& p = FxParticleManager::particles.front();
    Vector2D v(0.0f, -1.0f);
    rotate2D(&v, r[0] * emitter.spread - emitter.spread * 0.5f);
    const float speed = 10.0f * r[2] + 20.0f * (1.0f - r[2]);
    EXPECT_EQ(p.velocity, v * speed);
    EXPECT_EQ(p.gravityFactor, 0.0f * r[3] + 1.0f * (1.0f - r[3]));
    EXPECT_EQ(p.size, 1.0f * r[4] + 3.0f * (1.0f - r[4]));
    EXPECT_EQ(p.lifeTotal, 1.0f * r[5] + 2.0f * (1.0f - r[5]));
    EXPECT_EQ(p.lifeLeft, p.lifeTotal);
    // With two textures, the pick modulo 2 selects the slot.
    EXPECT_EQ(p.texture, &emitter.textures[pick % 2]);
    EXPECT_EQ(p.position, Vector2D(5.0f, 6.0f));
    EXPECT_EQ(p.alphaBlend, 1);
    // Within 45 degrees of the emitter's direction.
    EXPECT_LE(std::fabs(std::atan2(p.velocity.x, -p.velocity.y)), 0.7854f);
}

// Each case sets step length, step count, expected particle count, and whether createBurst is
// called first.
TEST_F(FxParticleTest, SpawningTable)
{
    struct Case
    {
        const char* settings;
        float step;
        int steps;
        size_t spawned;
        bool burst;
    };
    // frequency 0 is clamped to 0.001, so one step of 1/30 s gives 33 spawns. Five steps of 0.05
    // at 0.1 give 0.25 s, which is 2 spawns. A zero step, a missing texture, or an inactive
    // emitter gives none. A burst still adds 12 when the emitter is inactive, but none without a
    // texture.
    const Case cases[] = {
        {"frequency = 0 texture1 = gfx\\a.tga", 1.0f / 30.0f, 1, 33, false},
        {"frequency = 0.1 texture1 = gfx\\a.tga", 0.05f, 5, 2, false},
        {"frequency = 0.01 texture1 = gfx\\a.tga", 0.0f, 1, 0, false},
        {"frequency = 0.01", 0.5f, 1, 0, false},
        {"active = false frequency = 0.01 texture1 = gfx\\a.tga", 0.5f, 1, 0, false},
        {"active = false burstSize = 12 texture1 = gfx\\a.tga", 0.0f, 1, 12, true},
        {"burstSize = 12", 0.0f, 1, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        // Re-initialising clears the previous case's emitters and particles, so each count starts
        // from zero.
        FxParticleManager::initalise();
        FxParticleManager::addEmitter(loaded(c.settings));
        FxParticleEmitter& emitter = FxParticleManager::emitters.back();
        if (c.burst)
            emitter.createBurst();
        for (int i = 0; i < c.steps; ++i)
            emitter.run(c.step);
        EXPECT_EQ(FxParticleManager::particles.size(), c.spawned);
    }
    // The remainder carries over: 33 periods of 0.001 leave about 0.00033.
    FxParticleManager::initalise();
    FxParticleManager::addEmitter(loaded("frequency = 0 texture1 = gfx\\a.tga"));
    FxParticleManager::emitters.back().run(1.0f / 30.0f);
    // 33 spawns use 0.033 of the 1/30 s step. The accumulator keeps the rest, about 0.000333.
    EXPECT_NEAR(FxParticleManager::emitters.back().accumulator, 1.0f / 30.0f - 0.033f, 1e-5f);
}

TEST_F(FxParticleTest, OnlyEmittersInTheViewSquareRun)
{
    struct Case
    {
        float x, y;
        bool runs;
    };
    // Half the larger view side (800) at zoom 1.
    const Case cases[] = {{400.0f, 400.0f, true}, {-400.0f, 0.0f, true}, {400.5f, 0.0f, false},
                          {0.0f, -401.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        FxParticleManager::initalise();
        FxParticleEmitter e = loaded("frequency = 0.01 texture1 = gfx\\a.tga");
        e.position = Vector2D(c.x, c.y);
        FxParticleManager::addEmitter(e);
        FxParticleManager::run(0.015f);
        EXPECT_EQ(FxParticleManager::particles.size(), c.runs ? 1u : 0u);
        EXPECT_FLOAT_EQ(FxParticleManager::emitters.back().accumulator, c.runs ? 0.005f : 0.0f);
    }
}

TEST_F(FxParticleTest, ParticlesFlyFallAndExpire)
{
    // With gravity set to 500, each 0.02 s step adds 0.2 to velocity.y when gravityFactor is 1.
    ParticleManager::conCmdGravity(500.0f, true);
    FxParticle p;
    p.velocity = Vector2D(10.0f, 0.0f);
    p.gravityFactor = 1.0f;
    p.lifeTotal = p.lifeLeft = 0.05f;
    FxParticleManager::addParticle(p);
    const FxParticle& q = FxParticleManager::particles.front();

    FxParticleManager::run(0.02f);
    EXPECT_FLOAT_EQ(q.position.x, 0.2f);
    EXPECT_EQ(q.position.y, 0.0f); // moved with the velocity from before the step
    EXPECT_FLOAT_EQ(q.velocity.y, 0.2f);
    FxParticleManager::run(0.02f);
    EXPECT_FLOAT_EQ(q.velocity.y, 0.4f);
    // In the second step, position.y gains the previous velocity of 0.2 times 0.02, which is
    // 0.004. lifeLeft is now 0.05 - 0.04 = 0.01.
    EXPECT_FLOAT_EQ(q.position.y, 0.004f);
    EXPECT_FLOAT_EQ(q.lifeLeft, 0.01f);
    FxParticleManager::run(0.02f);
    // The third step takes lifeLeft below zero, and the particle is removed.
    EXPECT_TRUE(FxParticleManager::particles.empty());

    // Gravity turns with the camera.
    Camera::angle = -90.0f;
    p.velocity = Vector2D(0.0f, 0.0f);
    FxParticleManager::addParticle(p);
    // At a camera angle of -90, the same 0.2 gain goes to velocity.x instead.
    FxParticleManager::run(0.02f);
    EXPECT_NEAR(FxParticleManager::particles.front().velocity.x, 0.2f, 1e-5f);
}

TEST_F(FxParticleTest, ConsoleCommands)
{
    folder.write("fx/smoke.cfg", "frequency = 0.5 texture1 = gfx\\smoke.tga");
    GLConsole::clear();
    // The first line lacks a settings file, and the second has the non-integer id 7.5; both print
    // the usage line. The third creates an emitter whose direction (0, 5) is normalised to (0, 1).
    for (const char* line : {"FxEmitterCreate 1 2 0 0 7", "FxEmitterCreate 1 2 0 0 7.5 fx\\smoke.cfg",
                             "FxEmitterCreate 10 20 0 5 7 fx\\smoke.cfg", "FxEmitterCount", "FxParticleCount",
                             "FxEmitterDraw true"})
    {
        std::strcpy(GLConsole::inputLine, line);
        GLConsole::runCommand();
    }
    const std::string usage = "\nUSAGE: Emitter create < x : number > < y : number > "
                              "< dir_x : number > < dir_y : number > < id : integer > "
                              "< emitter settings : fileName > ";
    EXPECT_EQ(GLConsole::getOutputText(),
              usage + usage + "\nFxEmitterCount is 1\nFxParticleCount is 0\nFxEmitterDraw is now true");
    ASSERT_EQ(FxParticleManager::emitters.size(), 1u);
    const FxParticleEmitter& e = FxParticleManager::emitters.front();
    EXPECT_EQ(e.id, 7u);
    EXPECT_EQ(e.position, Vector2D(10.0f, 20.0f));
    EXPECT_EQ(e.direction, Vector2D(0.0f, 1.0f));
    EXPECT_EQ(e.frequency, 0.5f);
    EXPECT_EQ(e.textures.size(), 1u);

    // Initialising again clears the emitters and turns emitter drawing off.
    FxParticleManager::initalise();
    EXPECT_EQ(FxParticleManager::drawEmitters, 0);
    EXPECT_TRUE(FxParticleManager::emitters.empty());
}

// The game shuts the manager down before the texture manager: afterwards no
// emitter or sprite holds a texture any more.
TEST_F(FxParticleTest, ShutdownReleasesTheTextures)
{
    // The burst takes textures from the emitter copy held by the manager.
    FxParticleEmitter e = loaded("burstSize = 3 texture1 = gfx\\spark.tga");
    FxParticleManager::addEmitter(e);
    FxParticleManager::emitters.back().createBurst();
    // The local copy is dropped, so the count checked below shows only the manager's reference.
    e = FxParticleEmitter();
    GLTextureManager::Info info;
    ASSERT_TRUE(GLTextureManager::getTextureInfo("gfx\\spark.tga", info));
    EXPECT_EQ(info.refCount, 1);
    FxParticleManager::shutdown();
    // After shutdown, the texture is unloaded and the console command is unregistered. Command
    // names are stored in upper case.
    EXPECT_FALSE(GLTextureManager::getTextureInfo("gfx\\spark.tga", info));
    EXPECT_TRUE(FxParticleManager::particles.empty());
    EXPECT_EQ(GLConsole::commands.count("FXEMITTERCREATE"), 0u);
}

// An emitter settings file asking for a flood of lasting particles: the
// live effect particles stop at the bound, the emitters' clocks run on as
// without it, the console tells once per level, and spawning resumes as
// particles fade.
TEST_F(FxParticleTest, LiveParticlesStopAtTheBoundAndTheConsoleSaysSoOncePerLevel)
{
    GLConsole::clear();
    // frequency 0.0001 is clamped to 0.001, which is 1000 spawns a second per emitter. A life of
    // 1000 s means none fade during the 750 steps of 1/75 s, which make 10 s.
    const std::string flood = "frequency = 0.0001 liveTime_1 = 1000 liveTime_2 = 1000 texture1 = gfx\\a.tga";
    for (int i = 0; i < 3; ++i)
        FxParticleManager::addEmitter(loaded(flood));
    const float step = 1.0f / 75.0f;
    // 3 emitters at 1000 particles a second would reach 30000 in 10 s.
    for (int i = 0; i < 750; ++i)
    {
        FxParticleManager::run(step);
        ASSERT_LE(FxParticleManager::particles.size(), FxParticleManager::maxLiveParticles);
        for (const FxParticleEmitter& e : FxParticleManager::emitters)
            ASSERT_LT(e.accumulator, e.frequency) << "the spawn's time is spent even when it is skipped";
    }
    EXPECT_EQ(FxParticleManager::particles.size(), FxParticleManager::maxLiveParticles);
    const std::string line = "\nEffect particles reached their bound of 20000 live ones: the emitters skip "
                             "their spawns until some have faded.";
    // Many spawns were skipped, yet the output holds exactly one line.
    EXPECT_EQ(GLConsole::getOutputText(), line);
    // A burst at the bound adds nothing either.
    FxParticleManager::emitters.front().createBurst();
    EXPECT_EQ(FxParticleManager::particles.size(), FxParticleManager::maxLiveParticles);

    // Once the emitters stop and the particles fade, the bound is free again.
    for (FxParticleEmitter& e : FxParticleManager::emitters)
        e.active = 0;
    for (FxParticle& p : FxParticleManager::particles)
        p.lifeLeft = step / 2.0f;
    FxParticleManager::run(step);
    EXPECT_TRUE(FxParticleManager::particles.empty());
    FxParticleManager::emitters.front().createBurst();
    // The burst uses the default burstSize of 16.
    EXPECT_EQ(FxParticleManager::particles.size(), 16u);

    // The next level tells again.
    GLConsole::clear();
    // Re-initialising resets the once-per-level notice. The loop runs until the bound is reached,
    // and one more run forces a skipped spawn.
    FxParticleManager::initalise();
    FxParticleManager::addEmitter(loaded(flood));
    for (int i = 0; i < 2000 && FxParticleManager::particles.size() < FxParticleManager::maxLiveParticles; ++i)
        FxParticleManager::run(0.1f);
    FxParticleManager::run(0.1f);
    EXPECT_NE(GLConsole::getOutputText().find(line), std::string::npos);
}

// The peak of live effect particles in each shipped level, with every
// emitter of the level running at once (the camera's view square made to
// hold them all) and every emitter bursting every 1.5 s, as triggers can
// make them: far below the bound, which only a flood reaches.
TEST(FxParticleShippedLevels, PeaksStayFarBelowTheBound)
{
    // QUENMERE_BINARY_DIR must be defined at build time. Levels are any map names containing
    // ".brel". The test is skipped when there are none.
    const std::string data = std::string(QUENMERE_BINARY_DIR) + "/data";
    std::vector<std::string> levels;
    if (DIR* maps = opendir((data + "/maps").c_str()))
    {
        while (const dirent* entry = readdir(maps))
            if (std::strstr(entry->d_name, ".brel"))
                levels.push_back(entry->d_name);
        closedir(maps);
    }
    if (levels.empty())
        GTEST_SKIP() << "the data folder is not built (target game_data)";
    std::sort(levels.begin(), levels.end());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working folder becomes the data folder so level, settings and texture paths resolve; it
    // is restored at the end.
    ASSERT_EQ(chdir(data.c_str()), 0);
    platform::clearPathCache();
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    for (const std::string& level : levels)
    {
        ASSERT_TRUE(Level::load("maps\\" + level)) << level;
        Camera::position = Vector2D(0.0f, 0.0f);
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        // At zoom 1, the view square reaches 400 units from the camera. A zoom of 100 makes it
        // large enough to hold every emitter of a level.
        Camera::zoom = 100.0f;
        const float step = 1.0f / 75.0f;
        size_t peak = 0;
        // 2250 steps of 1/75 s make 30 s. 75 * 3 / 2 is 112 in integer arithmetic, so bursts come
        // every 112 steps, about 1.49 s.
        for (int i = 0; i < 75 * 30; ++i)
        {
            if (i % (75 * 3 / 2) == 0)
                for (FxParticleEmitter& e : FxParticleManager::emitters)
                    e.createBurst();
            FxParticleManager::run(step);
            peak = std::max(peak, FxParticleManager::particles.size());
        }
        std::printf("%s: %zu emitters, peak %zu live effect particles\n", level.c_str(),
                    FxParticleManager::emitters.size(), peak);
        EXPECT_GT(peak, 0u) << level;
        // The peak must stay under a tenth of the bound, that is under 2000 particles.
        EXPECT_LT(peak, FxParticleManager::maxLiveParticles / 10) << level;
        // The level is cleared before the next one loads.
        Level::clear();
    }
    Camera::zoom = 1.0f;
    GLTextureManager::shutdown();
    GLTextureManager::setHeadless(false);
    ASSERT_EQ(chdir(cwd), 0);
    platform::clearPathCache();
}
