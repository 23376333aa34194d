// The shipped levels played through by the game loop on the built data
// folder, without a window: a scripted player tilts the camera as a person
// would, and each level must end in a win within the time a player has.

#include "ShippedDataKeys.h"

#include "audio/MusicSystem.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "platform/AudioDevice.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/MoverManager.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/SoundSourceManager.h"
#include "game/TriggerManager.h"
#include "level/Level.h"
#include "menus/GameMenus.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"
#include "tools/LevelText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const std::string kDataDir = std::string(QUENMERE_BINARY_DIR) + "/data";

std::string g_scratch;

void removeScratch()
{
    if (!g_scratch.empty())
        fs::remove_all(g_scratch);
}

// The folder the levels are played in: the build's data folder, or, in a
// build that does not make one (the sanitizer build), a folder made here
// once per run from the sources: the configuration files and texts, the levels
// compiled in-process, and the textures, fonts and sounds written by this
// build's generators. Music and video are left out there; empty when even
// that cannot be made.
const std::string& dataFolder()
{
    static const std::string folder = []() -> std::string {
        if (fs::is_directory(kDataDir + "/maps"))
            return kDataDir;
        for (const char* tool : {"gentextures", "gensounds", "genfont"})
            if (!fs::is_regular_file(std::string(QUENMERE_BINARY_DIR) + "/tools/" + tool))
                return std::string();
        char pattern[] = "/tmp/quenmere-data-test-XXXXXX";
        if (!mkdtemp(pattern))
            return std::string();
        g_scratch = pattern;
        std::atexit(removeScratch);
        fs::copy(std::string(QUENMERE_SOURCE_DIR) + "/data/cfg", g_scratch + "/cfg", fs::copy_options::recursive);
        if (fs::is_directory(std::string(QUENMERE_SOURCE_DIR) + "/data/txt"))
            fs::copy(std::string(QUENMERE_SOURCE_DIR) + "/data/txt", g_scratch + "/txt", fs::copy_options::recursive);
        for (const char* tool : {"gentextures", "gensounds", "genfont"})
        {
            std::string command = std::string(QUENMERE_BINARY_DIR) + "/tools/" + tool + " " + g_scratch;
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        fs::create_directories(g_scratch + "/maps");
        for (const auto& e : fs::directory_iterator(std::string(QUENMERE_SOURCE_DIR) + "/data/maps"))
        {
            if (e.path().extension() != ".txt")
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::ofstream out(g_scratch + "/maps/" + e.path().stem().string() + ".brel", std::ios::binary);
            out << leveltext::compile(text.str());
        }
        return g_scratch;
    }();
    return folder;
}

bool builtFolder() { return dataFolder() == kDataDir; }

// The levels the map menu lists, in its order; each has a scripted run below.
const std::vector<const char*> kShippedLevels = {
    "maps\\testLevel.brel",         "maps\\trial2_sieve.brel", "maps\\trial3_steamworks.brel",
    "maps\\trial4_still.brel",      "maps\\trial5_fans.brel",  "maps\\trial6_foundry.brel",
};

struct ManualClock
{
    static uint32_t& now()
    {
        static uint32_t value = 1000;
        return value;
    }
    static uint32_t read() { return now(); }
    ManualClock() { platform::setClockSource(&ManualClock::read); }
    ~ManualClock() { platform::setClockSource(nullptr); }
};

// The middle of all the water, ice included.
Vector2D waterCentre()
{
    float x = 0.0f, y = 0.0f, n = 0.0f;
    for (const Particle& p : ParticleManager::particles)
    {
        x += p.position.x;
        y += p.position.y;
        n += 1.0f;
    }
    for (const ParticleGroup& g : ParticleGroupMover::particleGroups)
    {
        float m = float(g.members.size());
        x += g.centre.x * m;
        y += g.centre.y * m;
        n += m;
    }
    return n > 0.0f ? Vector2D(x / n, y / n) : Vector2D(0.0f, 0.0f);
}

// How far the mover of that id has gone along its path (0 when missing).
float moverProgress(uint32_t id)
{
    for (const Mover& m : MoverManager::movers)
        if (m.id == id)
            return m.progress;
    return 0.0f;
}

// One step of a player's plan: hold the camera at an angle (degrees;
// positive tilts the world so the water runs left) until a condition holds.
struct Step
{
    const char* what;
    float angle;
    std::function<bool()> done;
    float maxSeconds;
};

class ShippedLevelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (dataFolder().empty())
            GTEST_SKIP() << "no data folder and no generators to make one";
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        previous = buf;
        ASSERT_EQ(chdir(dataFolder().c_str()), 0);
        platform::clearPathCache();
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        Game::paused = 0;
        Game::frameSampleCount = 0;
        Game::frameTimeSum = 0.0f;
        Game::frameTime = 0.0f;
        trace = std::getenv("QUENMERE_LEVEL_TRACE") != nullptr;
    }
    void TearDown() override
    {
        if (previous.empty())
            return;
        Game::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
        EXPECT_EQ(chdir(previous.c_str()), 0);
        platform::clearPathCache();
    }

    // Plays frames of 16 ms; returns the seconds of game time used, or a
    // negative number when a step ran out of time.
    float play(const std::vector<Step>& plan)
    {
        float total = 0.0f;
        // A level load shows the main menu; the player closes it and plays.
        GameMenus::setCurrentMenu(0);
        // The camera's glide to the water first.
        for (int f = 0; f < 2000 && Camera::state == 0; ++f)
            frame();
        for (const Step& step : plan)
        {
            float t = 0.0f;
            while (!step.done())
            {
                Camera::angle = step.angle;
                Camera::angularVelocity = 0.0f;
                frame();
                t += 0.016f;
                if (trace && int(t / 0.016f) % 60 == 0)
                {
                    Vector2D c = waterCentre();
                    std::printf("%-28s t=%6.2f centre=(%7.1f,%7.1f) free=%3zu ice=%zu count=%u\n", step.what, total + t, c.x, c.y,
                                ParticleManager::particles.size(), ParticleGroupMover::particleGroups.size(),
                                GameRules::getParticleCount());
                    if (std::getenv("QUENMERE_LEVEL_TRACE_MOVER"))
                        std::printf("    mover 15 progress %.1f\n", moverProgress(15));
                }
                if (t > step.maxSeconds)
                {
                    ADD_FAILURE() << "step '" << step.what << "' did not finish within " << step.maxSeconds << " s";
                    return -1.0f;
                }
            }
            total += t;
        }
        return total;
    }

    void frame()
    {
        ManualClock::now() += 16;
        Game::gameLoop();
    }

    ManualClock clock;
    std::string previous;
    bool trace = false;
};

bool centreRightOf(float x) { return waterCentre().x > x; }

// The score's time scale: the time score is full up to 160 s and runs out at
// 480 s, so a good run of a level must end inside this window to be rewarded
// for its speed; and it must keep most of the water for the water score.
constexpr float kFastestRun = 160.0f;
constexpr float kSlowestGoodRun = 300.0f;
constexpr unsigned kWaterKept = 100;

// Plays the plan and checks the win against the score's scale; prints the
// level's time and the water it kept.
void expectGoodRun(ShippedLevelTest& test, const char* level, const std::vector<Step>& plan)
{
    SCOPED_TRACE(level);
    Game::initialise(level);
    ASSERT_TRUE(Game::running);
    ASSERT_EQ(ParticleManager::particles.size(), 128u);
    float played = test.play(plan);
    ASSERT_GT(played, 0.0f);
    ASSERT_TRUE(GameRules::finished) << "not won";
    const float seconds = GameRules::levelTimer.elapsedMilliseconds / 1000.0f;
    const unsigned water = GameRules::getParticleCount();
    std::printf("%s: won in %.1f s of game time keeping %u of 128 drops (score %u)\n", level, seconds, water,
                GameRules::getTotalScore());
    ::testing::Test::RecordProperty("seconds", std::to_string(seconds));
    ::testing::Test::RecordProperty("drops", std::to_string(water));
    EXPECT_GE(seconds, kFastestRun) << "under 160 s every run earns the full time score, so a faster one gains nothing";
    EXPECT_LE(seconds, kSlowestGoodRun);
    EXPECT_GE(water, kWaterKept) << "water lost on the way";
}

// testLevel: the first level: shelves of cloth, wood, sand and stone, two ferries over spikes and a lift.
TEST_F(ShippedLevelTest, TheFirstLevelIsWonAlongShelvesFerriesAndALift)
{
    expectGoodRun(*this, "maps\\testLevel.brel", {
        {"shelf 1 right", -30.0f, [] { return waterCentre().y > 60.0f; }, 40.0f},
        {"shelf 2 left", 30.0f, [] { return waterCentre().y > 200.0f; }, 40.0f},
        {"shelf 3 right", -30.0f, [] { return waterCentre().y > 340.0f; }, 40.0f},
        {"shelf 4 left", 30.0f, [] { return waterCentre().y > 480.0f; }, 40.0f},
        {"out along the floor", -30.0f, [] { return centreRightOf(1000.0f); }, 40.0f},
        {"into the ferry", -15.0f, [] { return moverProgress(21) >= 1.0f; }, 30.0f},
        {"hold level on the ferry", 6.0f, [] { return moverProgress(21) >= 500.0f; }, 60.0f},
        {"pour out of the ferry", -35.0f, [] { return centreRightOf(1782.0f); }, 40.0f},
        {"into the lift", -25.0f, [] { return moverProgress(22) >= 40.0f; }, 30.0f},
        {"ride the lift", 0.0f, [] { return moverProgress(22) >= 430.0f; }, 54.0f},
        {"pour onto the ledge", -40.0f, [] { return centreRightOf(2220.0f); }, 40.0f},
        {"shelf 1 right", -30.0f, [] { return waterCentre().y > 252.0f; }, 40.0f},
        {"shelf 2 left", 30.0f, [] { return waterCentre().y > 392.0f; }, 40.0f},
        {"shelf 3 right", -30.0f, [] { return waterCentre().y > 532.0f; }, 40.0f},
        {"shelf 4 left", 30.0f, [] { return waterCentre().y > 672.0f; }, 40.0f},
        {"out along the floor", -30.0f, [] { return centreRightOf(2980.0f); }, 40.0f},
        {"into the second ferry", -15.0f, [] { return moverProgress(23) >= 1.0f; }, 30.0f},
        {"hold level on the second ferry", 6.0f, [] { return moverProgress(23) >= 400.0f; }, 46.4f},
        {"pour out of the second ferry", -35.0f, [] { return centreRightOf(3682.0f); }, 40.0f},
        {"into the whirlpool", -30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    });
}

// trial2_sieve: three grates crossed as ice, with two lifts and a ferry between them.
TEST_F(ShippedLevelTest, TheSieveIsWonByFreezingOverThreeGrates)
{
    expectGoodRun(*this, "maps\\trial2_sieve.brel", {
        {"freeze before the first grate", -30.0f, [] { return !ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"ice across the first grate", -25.0f, [] { return centreRightOf(700.0f); }, 40.0f},
        {"thaw beyond the first grate", -15.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"into the lift", -25.0f, [] { return moverProgress(31) >= 40.0f; }, 30.0f},
        {"ride the lift", 0.0f, [] { return moverProgress(31) >= 290.0f; }, 52.9f},
        {"off the lift", -30.0f, [] { return centreRightOf(1200.0f); }, 40.0f},
        {"freeze before the second grate", -30.0f, [] { return !ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"ice across the second grate", -25.0f, [] { return centreRightOf(1800.0f); }, 40.0f},
        {"thaw beyond the second grate", -15.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"on to the ferry", -30.0f, [] { return centreRightOf(2000.0f); }, 40.0f},
        {"into the ferry", -15.0f, [] { return moverProgress(32) >= 1.0f; }, 30.0f},
        {"hold level on the ferry", 6.0f, [] { return moverProgress(32) >= 500.0f; }, 81.4f},
        {"pour out of the ferry", -35.0f, [] { return centreRightOf(2782.0f); }, 40.0f},
        {"into the second lift", -25.0f, [] { return moverProgress(33) >= 40.0f; }, 30.0f},
        {"ride the second lift", 0.0f, [] { return moverProgress(33) >= 350.0f; }, 61.4f},
        {"off the second lift", -30.0f, [] { return centreRightOf(3302.0f); }, 40.0f},
        {"freeze before the third grate", -30.0f, [] { return !ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"ice across the third grate", -25.0f, [] { return centreRightOf(3902.0f); }, 40.0f},
        {"thaw beyond the third grate", -15.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"into the whirlpool", -30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    });
}

// trial3_steamworks: three chimneys climbed as steam, with a ferry and a lift between them.
TEST_F(ShippedLevelTest, SteamworksIsWonByBoilingUpThreeChimneys)
{
    expectGoodRun(*this, "maps\\trial3_steamworks.brel", {
        {"boil up the first chimney", -20.0f, [] { return waterCentre().y < -226.0f; }, 60.0f},
        {"condense in the first chimney loft", -25.0f, [] { return centreRightOf(700.0f); }, 60.0f},
        {"on to the ferry", -30.0f, [] { return centreRightOf(1400.0f); }, 40.0f},
        {"into the ferry", -15.0f, [] { return moverProgress(42) >= 1.0f; }, 30.0f},
        {"hold level on the ferry", 6.0f, [] { return moverProgress(42) >= 480.0f; }, 90.0f},
        {"pour out of the ferry", -35.0f, [] { return centreRightOf(2162.0f); }, 40.0f},
        {"boil up the second chimney", -20.0f, [] { return waterCentre().y < -438.0f; }, 60.0f},
        {"condense in the second chimney loft", -25.0f, [] { return centreRightOf(2682.0f); }, 60.0f},
        {"on to the lift", -30.0f, [] { return centreRightOf(3362.0f); }, 40.0f},
        {"into the lift", -25.0f, [] { return moverProgress(44) >= 40.0f; }, 30.0f},
        {"ride the lift", 0.0f, [] { return moverProgress(44) >= 350.0f; }, 70.0f},
        {"off the lift", -30.0f, [] { return centreRightOf(3662.0f); }, 40.0f},
        {"boil up the third chimney", -20.0f, [] { return waterCentre().y < -1026.0f; }, 60.0f},
        {"condense in the third chimney loft", -25.0f, [] { return centreRightOf(4162.0f); }, 60.0f},
        {"into the whirlpool", -30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    });
}

// trial4_still: freezing over a grate, boiling up a shaft, a bridge, a ferry and a lift.
TEST_F(ShippedLevelTest, TheStillIsWonByFreezingBoilingAndCrossingTheBridge)
{
    expectGoodRun(*this, "maps\\trial4_still.brel", {
        {"shelf 1 right", -30.0f, [] { return waterCentre().y > 60.0f; }, 40.0f},
        {"shelf 2 left", 30.0f, [] { return waterCentre().y > 200.0f; }, 40.0f},
        {"freeze before the grate", -30.0f, [] { return !ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"ice across the grate", -25.0f, [] { return centreRightOf(1400.0f); }, 40.0f},
        {"thaw beyond the grate", -15.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"boil up the shaft", -20.0f, [] { return waterCentre().y < 54.0f; }, 60.0f},
        {"condense in the shaft loft", -25.0f, [] { return centreRightOf(2040.0f); }, 60.0f},
        {"wait for the bridge", 0.0f, [] { return moverProgress(53) >= 201.0f; }, 30.0f},
        {"over the bridge", -25.0f, [] { return centreRightOf(3280.0f); }, 30.0f},
        {"on to the ferry", -30.0f, [] { return centreRightOf(3620.0f); }, 40.0f},
        {"into the ferry", -15.0f, [] { return moverProgress(52) >= 1.0f; }, 30.0f},
        {"hold level on the ferry", 6.0f, [] { return moverProgress(52) >= 480.0f; }, 90.0f},
        {"pour out of the ferry", -35.0f, [] { return centreRightOf(4382.0f); }, 40.0f},
        {"into the lift", -25.0f, [] { return moverProgress(54) >= 40.0f; }, 30.0f},
        {"ride the lift", 0.0f, [] { return moverProgress(54) >= 350.0f; }, 70.0f},
        {"off the lift", -30.0f, [] { return centreRightOf(4902.0f); }, 40.0f},
        {"into the whirlpool", -30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    });
}

// trial5_fans: three fan shafts blow the water up, with a ferry and a lift between them.
TEST_F(ShippedLevelTest, FanShaftsAreWonByRidingTheUpdrafts)
{
    expectGoodRun(*this, "maps\\trial5_fans.brel", {
        {"up the first fan shaft", -10.0f, [] { return waterCentre().y < -310.0f; }, 40.0f},
        {"out of the first fan shaft", -40.0f, [] { return centreRightOf(720.0f); }, 40.0f},
        {"on to the ferry", -30.0f, [] { return centreRightOf(1280.0f); }, 40.0f},
        {"into the ferry", -15.0f, [] { return moverProgress(62) >= 1.0f; }, 30.0f},
        {"hold level on the ferry", 6.0f, [] { return moverProgress(62) >= 480.0f; }, 90.0f},
        {"pour out of the ferry", -35.0f, [] { return centreRightOf(2042.0f); }, 40.0f},
        {"up the second fan shaft", -10.0f, [] { return waterCentre().y < -566.0f; }, 40.0f},
        {"out of the second fan shaft", -40.0f, [] { return centreRightOf(2582.0f); }, 40.0f},
        {"on to the lift", -30.0f, [] { return centreRightOf(2942.0f); }, 40.0f},
        {"into the lift", -25.0f, [] { return moverProgress(64) >= 40.0f; }, 30.0f},
        {"ride the lift", 0.0f, [] { return moverProgress(64) >= 350.0f; }, 82.0f},
        {"off the lift", -30.0f, [] { return centreRightOf(3242.0f); }, 40.0f},
        {"up the third fan shaft", -10.0f, [] { return waterCentre().y < -1198.0f; }, 40.0f},
        {"out of the third fan shaft", -40.0f, [] { return centreRightOf(3762.0f); }, 40.0f},
        {"into the whirlpool", -30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    });
}

// trial6_foundry: a chimney, two grates, a bridge, a fan shaft, a ferry and a lift.
TEST_F(ShippedLevelTest, TheFoundryIsWonByEverythingInTurn)
{
    expectGoodRun(*this, "maps\\trial6_foundry.brel", {
        {"boil up the first chimney", -20.0f, [] { return waterCentre().y < -226.0f; }, 60.0f},
        {"condense in the first chimney loft", -25.0f, [] { return centreRightOf(700.0f); }, 60.0f},
        {"freeze before the grate", -30.0f, [] { return !ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"ice across the grate", -25.0f, [] { return centreRightOf(1780.0f); }, 40.0f},
        {"thaw beyond the grate", -15.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"wait for the bridge", 0.0f, [] { return moverProgress(73) >= 201.0f; }, 30.0f},
        {"over the bridge", -25.0f, [] { return centreRightOf(2680.0f); }, 30.0f},
        {"up the fan shaft", -10.0f, [] { return waterCentre().y < -566.0f; }, 40.0f},
        {"out of the fan shaft", -40.0f, [] { return centreRightOf(3240.0f); }, 40.0f},
        {"on to the ferry", -30.0f, [] { return centreRightOf(3800.0f); }, 40.0f},
        {"into the ferry", -15.0f, [] { return moverProgress(72) >= 1.0f; }, 30.0f},
        {"hold level on the ferry", 6.0f, [] { return moverProgress(72) >= 480.0f; }, 90.0f},
        {"pour out of the ferry", -35.0f, [] { return centreRightOf(4562.0f); }, 40.0f},
        {"into the lift", -25.0f, [] { return moverProgress(75) >= 40.0f; }, 30.0f},
        {"ride the lift", 0.0f, [] { return moverProgress(75) >= 350.0f; }, 70.0f},
        {"off the lift", -30.0f, [] { return centreRightOf(5082.0f); }, 40.0f},
        {"freeze before the last grate", -30.0f, [] { return !ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"ice across the last grate", -25.0f, [] { return centreRightOf(5682.0f); }, 40.0f},
        {"thaw beyond the last grate", -15.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 40.0f},
        {"into the whirlpool", -30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    });
}


// Water lost on a ferry comes back at the checkpoint before it, and the
// ferry, stranded half-way, is called back for it: the level can still be won.
TEST_F(ShippedLevelTest, WaterLostOnTheFerryComesBackAndTheFerryReturnsForIt)
{
    Game::initialise("maps\\testLevel.brel");
    ASSERT_TRUE(Game::running);
    float seconds = play({
        {"shelf 1 right", -30.0f, [] { return waterCentre().y > 60.0f; }, 40.0f},
        {"shelf 2 left", 30.0f, [] { return waterCentre().y > 200.0f; }, 40.0f},
        {"shelf 3 right", -30.0f, [] { return waterCentre().y > 340.0f; }, 40.0f},
        {"shelf 4 left", 30.0f, [] { return waterCentre().y > 480.0f; }, 40.0f},
        {"out along the floor", -30.0f, [] { return centreRightOf(1000.0f); }, 40.0f},
        {"into the ferry", -15.0f, [] { return moverProgress(21) >= 1.0f; }, 30.0f},
        {"part of the way over", 6.0f, [] { return moverProgress(21) >= 200.0f; }, 40.0f},
        {"all of it lost", 6.0f,
         [] {
             for (Particle& p : ParticleManager::particles)
                 ParticleManager::killParticle(&p);
             return true;
         },
         1.0f},
        {"back at the checkpoint", 0.0f,
         [] { return GameRules::getParticleCount() == 128u && !centreRightOf(1000.0f) && Camera::state != 0; }, 20.0f},
        {"the ferry comes back", 0.0f, [] { return moverProgress(21) <= 0.0f && moverProgress(121) <= 0.0f; }, 40.0f},
        {"out along the floor again", -30.0f, [] { return centreRightOf(1000.0f); }, 40.0f},
        {"into the ferry again", -15.0f, [] { return moverProgress(21) >= 1.0f; }, 30.0f},
        {"hold level on the ferry", 6.0f, [] { return moverProgress(21) >= 500.0f; }, 60.0f},
        {"pour out of the ferry", -35.0f, [] { return centreRightOf(1782.0f); }, 40.0f},
    });
    ASSERT_GT(seconds, 0.0f);
    EXPECT_GE(GameRules::getParticleCount(), 100u);
}
} // namespace

namespace
{

// The game started on each shipped level, with a sound device, loads every
// texture, sound and music file it is given and reports nothing missing.
TEST_F(ShippedLevelTest, EveryLevelStartsWithNothingMissing)
{
    ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Manual));
    SoundSystem::initialise();
    SoundManager::initialise();
    MusicSystem::initialise();
    for (const char* level : kShippedLevels)
    {
        SCOPED_TRACE(level);
        GLConsole::clear();
        GLConsole::loadConfiguration();
        Game::initialise(level);
        ASSERT_EQ(Game::mapName, level);
        if (builtFolder())
        {
            EXPECT_TRUE(MusicSystem::play(Game::music, true));
            EXPECT_TRUE(MusicSystem::play("vid\\intro.ogg", false));
        }
        MusicSystem::stop();
        // Let the level run a little, so that sounds and effects start.
        for (int f = 0; f < 300; ++f)
            frame();

        std::string console = GLConsole::getOutputText();
        for (const char* bad : {"Could not open", "Unable to", "Error", "rror reading", "failed"})
            EXPECT_EQ(console.find(bad), std::string::npos) << "the console says: " << bad;
        std::list<std::string> textures;
        GLTextureManager::getTextureList(textures);
        EXPECT_GT(textures.size(), 20u);
        for (const std::string& t : textures)
            EXPECT_EQ(t.find("loading failed"), std::string::npos) << t;
        std::list<std::string> sounds;
        SoundManager::getSoundList(sounds);
        EXPECT_GE(sounds.size(), 35u) << "the sounds of the level, the rules and the water, ice and steam effects";
        for (const std::string& line : sounds)
            EXPECT_EQ(line.find("loading failed"), std::string::npos) << line;
        Game::shutdown();
    }
    MusicSystem::shutdown();
    SoundManager::shutdown();
    SoundSystem::shutdown();
    platform::AudioDevice::selectBackend(platform::AudioBackend::Manual);
}

} // namespace

namespace
{

// The map menu lists the folder's levels by name; the first level a new
// player meets, the one the game starts with, comes first, and every level
// listed has its scripted run here.
TEST_F(ShippedLevelTest, TheMapMenuListsTheLevelsInTheirOrder)
{
    std::vector<std::string> listed;
    for (const platform::DirectoryEntry& e : platform::searchDirectory("maps\\*.brel"))
        listed.push_back("maps\\" + e.name);
    EXPECT_EQ(listed, std::vector<std::string>(kShippedLevels.begin(), kShippedLevels.end()));
}

// Authoring faults the game would swallow silently: an outline that crosses
// itself gets no triangles and is invisible and solid nowhere; a trigger
// whose target id names nothing does nothing; a mover that carries nothing
// moves nothing.
TEST_F(ShippedLevelTest, EveryLevelIsConsistent)
{
    const std::set<int> soundTypes = {100, 101};
    const std::set<int> targetTypes = {3, 4, 5, 200, 201, 202, 203, 300, 301, 401, 402, 403, 404, 405,
                                       406, 407, 408, 409, 410, 501, 502, 503};
    for (const char* level : kShippedLevels)
    {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Level::load(level));
        for (const Polygon2D& p : Level::polygons)
            if (!p.isDegenerate())
            {
                EXPECT_GT(p.triangleCount, 0u) << "polygon with id " << p.id << " has no triangles";
            }
        int triggersWithTargets = 0;
        for (const Trigger& t : TriggerManager::triggers)
        {
            if (soundTypes.count(t.type))
            {
                bool found = SoundSourceManager::loopingSources.count(t.targetId) ||
                             SoundSourceManager::oneShotSources.count(t.targetId);
                EXPECT_TRUE(found) << "type " << t.type << " trigger plays no sound: id " << t.targetId;
            }
            else if (targetTypes.count(t.type))
            {
                EXPECT_FALSE(t.targets.empty()) << "type " << t.type << " trigger has no target with id " << t.targetId;
                ++triggersWithTargets;
            }
        }
        EXPECT_GT(triggersWithTargets, 0);
        for (const Mover& m : MoverManager::movers)
        {
            bool carries = MoverManager::moverPolygons.count(const_cast<Mover*>(&m)) &&
                           !MoverManager::moverPolygons[const_cast<Mover*>(&m)].empty();
            EXPECT_TRUE(carries) << "mover " << m.id << " carries no polygon";
        }
        Level::clear();
    }
}

} // namespace
