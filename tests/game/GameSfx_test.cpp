/*
 * Drives the ice, water and steam sound modules from hand-built particle lists and checks the
 * levels they keep, the loops they start and stop and the random draws they take. Each test writes
 * its settings map to cfg/game_sfx.cfg, starts the sound system and initialises all three modules;
 * every update then reads ParticleManager::particles and ParticleGroupMover::particleGroups. A
 * disturbance picks one of a level's four sounds from the shared random state, so tests predict
 * its draws with peekDraws and compare randomState afterwards. Pausing, a finished level or an
 * open menu stops the loops while the levels run on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "platform/AudioBuffer.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/GameSfx_Ice.h"
#include "game/GameSfx_Steam.h"
#include "game/GameSfx_Water.h"
#include "menus/GameMenus.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/SoundTestHelpers.h"

namespace
{

// In the tests below a drop at 20 counts as water, one at exactly 0 as neither water nor steam,
// and 100 or more as steam.
Particle drop(float temperature, float vx = 0.0f, float vy = 0.0f)
{
    Particle p;
    p.temperature = temperature;
    p.velocity = Vector2D(vx, vy);
    return p;
}

void addDrops(int count, float temperature, float vx = 0.0f, float vy = 0.0f)
{
    for (int i = 0; i < count; ++i)
        ParticleManager::particles.push_back(drop(temperature, vx, vy));
}

// Appends a body of frozen members at -10 moving as one; collided marks a body touching the level,
// and only such bodies feed the friction loop.
ParticleGroup& addIceBody(int members, float vx, float vy, bool collided)
{
    ParticleGroupMover::particleGroups.emplace_back();
    ParticleGroup& group = ParticleGroupMover::particleGroups.back();
    for (int i = 0; i < members; ++i)
        group.members.push_back(drop(-10.0f));
    group.velocity = Vector2D(vx, vy);
    group.collided = collided ? 1 : 0;
    return group;
}

// The three draws a disturbance takes, read ahead from the current state
// without using them up.
struct Draws
{
    // Which of a level's four sounds is taken, from the low two bits of an integer draw.
    int choice;
    float volumeDraw;
    float pitchDraw;
    // The random state after all three draws, to compare with randomState once the real call has
    // run.
    uint32_t stateAfter;
};

// Takes the three draws a disturbance would take and then puts randomState back, so the code under
// test draws exactly the same numbers.
Draws peekDraws()
{
    uint32_t saved = randomState;
    Draws d;
    d.choice = randomInt() & 3;
    d.volumeDraw = randomFloat();
    d.pitchDraw = randomFloat();
    d.stateAfter = randomState;
    setRandomState(saved);
    return d;
}

Sound* waterDisturbance(int level, int choice)
{
    Sound* sounds[3][4] = {
        {GameSfx_Water::waterSound_disturbance_level_1_1, GameSfx_Water::waterSound_disturbance_level_1_2,
         GameSfx_Water::waterSound_disturbance_level_1_3, GameSfx_Water::waterSound_disturbance_level_1_4},
        {GameSfx_Water::waterSound_disturbance_level_2_1, GameSfx_Water::waterSound_disturbance_level_2_2,
         GameSfx_Water::waterSound_disturbance_level_2_3, GameSfx_Water::waterSound_disturbance_level_2_4},
        {GameSfx_Water::waterSound_disturbance_level_3_1, GameSfx_Water::waterSound_disturbance_level_3_2,
         GameSfx_Water::waterSound_disturbance_level_3_3, GameSfx_Water::waterSound_disturbance_level_3_4}};
    // Level runs 1 to 3 and choice 0 to 3, so the sound named with suffix _2_1 is level 2, choice
    // 0.
    return sounds[level - 1][choice];
}

Sound* iceDisturbance(int level, int choice)
{
    Sound* sounds[3][4] = {
        {GameSfx_Ice::iceSound_disturbance_Level_1_1, GameSfx_Ice::iceSound_disturbance_Level_1_2,
         GameSfx_Ice::iceSound_disturbance_Level_1_3, GameSfx_Ice::iceSound_disturbance_Level_1_4},
        {GameSfx_Ice::iceSound_disturbance_Level_2_1, GameSfx_Ice::iceSound_disturbance_Level_2_2,
         GameSfx_Ice::iceSound_disturbance_Level_2_3, GameSfx_Ice::iceSound_disturbance_Level_2_4},
        {GameSfx_Ice::iceSound_disturbance_Level_3_1, GameSfx_Ice::iceSound_disturbance_Level_3_2,
         GameSfx_Ice::iceSound_disturbance_Level_3_3, GameSfx_Ice::iceSound_disturbance_Level_3_4}};
    // Same layout as waterDisturbance for the ice sounds, whose names use a capital Level.
    return sounds[level - 1][choice];
}

// The levels (1..3) and choices (0..3) of the disturbance sounds now playing.
std::vector<std::pair<int, int>> playingDisturbances(Sound* (*lookup)(int, int))
{
    std::vector<std::pair<int, int>> playing;
    // Scans the twelve sounds in level then choice order, so the same set playing always gives an
    // equal vector.
    for (int level = 1; level <= 3; ++level)
        for (int k = 0; k < 4; ++k)
            if (lookup(level, k)->isPlaying())
                playing.push_back({level, k});
    return playing;
}

class GameSfxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The disturbance sounds use the shorter knock.wav, so a test can mix past its end.
        soundtest::writeSound(folder, "loop.wav", 44100);
        soundtest::writeSound(folder, "other.wav", 44100);
        soundtest::writeSound(folder, "knock.wav", 4410);
        // Both randomness settings are 0 by default so disturbance volume and pitch depend only on
        // the inputs; the three speed thresholds are 1, 2 and 3 for each kind.
        settings = {
            {"ice_frictionChangeRate", "0.5"},
            {"ice_frictionSpeed", "0.01"},
            {"ice_freezeEffectSpeed", "0.1"},
            {"ice_freezeVolume", "0.02"},
            {"ice_freezeVolumeFadeRate", "0.5"},
            {"ice_disturbance_level1_speed", "1"},
            {"ice_disturbance_level2_speed", "2"},
            {"ice_disturbance_level3_speed", "3"},
            {"ice_disturbance_randomness_pitch", "0"},
            {"ice_disturbance_randomness_volume", "0"},
            {"water_disturbance_level1_speed", "1"},
            {"water_disturbance_level2_speed", "2"},
            {"water_disturbance_level3_speed", "3"},
            {"water_disturbance_randomness_pitch", "0"},
            {"water_disturbance_randomness_volume", "0"},
            {"waterSound_ambient_volume", "0.8"},
            {"iceSound_freeze", "snd\\loop.wav"},
            {"iceSound_friction", "snd\\loop.wav"},
            {"waterSound_ambient", "snd\\loop.wav"},
            {"steamEvaporate", "snd\\loop.wav"},
            {"steamAmbient", "snd\\loop.wav"},
        };
        // Twelve disturbance sounds per kind, suffixes 1_1 to 3_4, all on knock.wav; the ice keys
        // use a capital Level.
        for (int level = 1; level <= 3; ++level)
            for (int k = 1; k <= 4; ++k)
            {
                std::string suffix = std::to_string(level) + "_" + std::to_string(k);
                settings["iceSound_disturbance_Level_" + suffix] = "snd\\knock.wav";
                settings["waterSound_disturbance_level_" + suffix] = "snd\\knock.wav";
            }
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        Game::paused = 0;
        GameRules::finished = 0;
        GameRules::finishTimeRemaining = 0.0f;
        // A fixed seed makes every draw in a test the same from run to run.
        setRandomState(12345);
    }
    void TearDown() override
    {
        GameSfx_Ice::shutdown();
        GameSfx_Water::shutdown();
        GameSfx_Steam::shutdown();
        soundtest::stopSound();
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        Game::paused = 0;
        GameRules::finished = 0;
    }

    // The settings file must be on disk before the modules initialise, since initialise reads it;
    // withDevice false starts sound without an output device.
    void start(bool withDevice = true)
    {
        writeSettings();
        soundtest::startSound(withDevice);
        GameSfx_Ice::initialise();
        GameSfx_Water::initialise();
        GameSfx_Steam::initialise();
    }
    void writeSettings()
    {
        // std::map writes the keys in sorted order, one key = value line each.
        std::ostringstream text;
        for (const auto& entry : settings)
            text << entry.first << " = " << entry.second << "\n";
        folder.write("cfg/game_sfx.cfg", text.str());
    }
    // A fixed order of the three updates keeps the sequence of shared random draws the same from
    // run to run.
    void updateAll(float dt)
    {
        GameSfx_Ice::update(dt);
        GameSfx_Water::update(dt);
        GameSfx_Steam::update(dt);
    }

    gametest::TemporaryWorkingFolder folder;
    std::map<std::string, std::string> settings;
};

TEST_F(GameSfxTest, SixtyFourDropsFreezingAtOnceSwellTheFreezeLoop)
{
    start();
    addIceBody(64, 0.0f, 0.0f, false);
    GameSfx_Ice::update(0.1f);
    EXPECT_EQ(GameSfx_Ice::lastIceCount, 64u);
    EXPECT_NEAR(GameSfx_Ice::freezeAmount, 64.0f * std::pow(0.1f, 0.1f), 1e-3f); // about 50.8
    // 0.2456 matches 0.02 x (64 - 50.8) x 0.5^0.1: the freeze volume times the amount let go this
    // step, faded at rate 0.5 over 0.1 s.
    EXPECT_NEAR(GameSfx_Ice::freezeLevel, 0.2456f, 5e-4f);
    ASSERT_TRUE(GameSfx_Ice::iceSound_freeze->isPlaying());
    EXPECT_FLOAT_EQ(GameSfx_Ice::iceSound_freeze->volume, GameSfx_Ice::freezeLevel);
    EXPECT_FALSE(GameSfx_Ice::iceSound_friction->isPlaying()); // nothing slides

    // The ice melts: the count drops without touching the amount still to come.
    ParticleGroupMover::particleGroups.clear();
    float amount = GameSfx_Ice::freezeAmount;
    // lastIceCount follows the count down to 0, while freezeAmount goes on decaying by 0.1^0.1 for
    // each 0.1 s step.
    GameSfx_Ice::update(0.1f);
    EXPECT_EQ(GameSfx_Ice::lastIceCount, 0u);
    EXPECT_NEAR(GameSfx_Ice::freezeAmount, amount * std::pow(0.1f, 0.1f), 1e-3f);

    // With no ice the level decays and the loop stops once it is below 0.001.
    int updates = 0;
    while (GameSfx_Ice::freezeLevel >= 0.001f && updates < 1000)
    {
        EXPECT_TRUE(GameSfx_Ice::iceSound_freeze->isPlaying());
        GameSfx_Ice::update(0.1f);
        ++updates;
    }
    ASSERT_LT(updates, 1000);
    EXPECT_FALSE(GameSfx_Ice::iceSound_freeze->isPlaying());

    // The same drops freezing again count as new ice again.
    float before = GameSfx_Ice::freezeAmount;
    addIceBody(64, 0.0f, 0.0f, false);
    // A freeze is counted as the rise over lastIceCount: from 0 to 64 adds 64 to the amount, and a
    // zero step decays nothing.
    GameSfx_Ice::update(0.0f); // no time: nothing decays
    EXPECT_FLOAT_EQ(GameSfx_Ice::freezeAmount, before + 64.0f);
}

TEST_F(GameSfxTest, FrictionFollowsTheBodiesTouchingTheLevel)
{
    start();
    addIceBody(32, 30.0f, 40.0f, true);   // speed 50, a quarter of the water
    addIceBody(96, 10.0f, 0.0f, false);   // in the air: no friction
    // Only the collided body counts towards friction, scaled by the square root of its share of
    // all 128 ice members.
    GameSfx_Ice::update(1.0f);
    // target 50 * 0.01 * sqrt(32 / 128) = 0.25; half way there after one second at rate 0.5
    EXPECT_NEAR(GameSfx_Ice::frictionLevel, 0.125f, 1e-5f);
    EXPECT_TRUE(GameSfx_Ice::iceSound_friction->isPlaying());
    EXPECT_NEAR(GameSfx_Ice::iceSound_friction->volume, 0.125f, 1e-5f);
    // The mean ice speed weighs each body by its members: (50*32 + 10*96) / 128.
    float average = -1.0f;
    GameSfx_Ice::getAverageIceVelocity(average);
    EXPECT_FLOAT_EQ(average, 20.0f);
    EXPECT_EQ(GameSfx_Ice::getIceParticleCount(), 128u);

    ParticleGroupMover::particleGroups.clear();
    // With no ice the average is set to 0 rather than left at its last value.
    GameSfx_Ice::getAverageIceVelocity(average);
    EXPECT_EQ(average, 0.0f);
    // Each second halves the way to a target of 0 at rate 0.5, so 20 updates take 0.125 below
    // 0.001 and the loop stops.
    for (int i = 0; i < 20; ++i)
        GameSfx_Ice::update(1.0f);
    EXPECT_LT(GameSfx_Ice::frictionLevel, 0.001f);
    EXPECT_FALSE(GameSfx_Ice::iceSound_friction->isPlaying());
}

TEST_F(GameSfxTest, TheSpeedDropChoosesTheDisturbanceLevel)
{
    struct Case
    {
        const char* thresholds[3];
        float drop;
        int level; // 0: none
    };
    // The cases fit nested tests: level 1 needs the drop to reach the first threshold, level 2
    // also the second, level 3 also the third, and reaching a threshold exactly counts. With 3,2,1
    // a drop of 2.5 misses the first and plays nothing; with 1,3,2 a drop of 2.5 stops at level 1
    // while 3.0 reaches level 3.
    const Case cases[] = {
        {{"1", "2", "3"}, 0.999f, 0}, {{"1", "2", "3"}, 1.0f, 1}, {{"1", "2", "3"}, 1.5f, 1},
        {{"1", "2", "3"}, 2.0f, 2},   {{"1", "2", "3"}, 2.9f, 2}, {{"1", "2", "3"}, 3.0f, 3},
        {{"1", "2", "3"}, 500.0f, 3},
        // Thresholds that do not rise: the same tests in the same order decide.
        {{"3", "2", "1"}, 2.5f, 0},   {{"3", "2", "1"}, 3.5f, 3}, {{"1", "3", "2"}, 2.5f, 1},
        {{"1", "3", "2"}, 3.0f, 3},
    };
    settings["water_disturbance_randomness_volume"] = "0";
    start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.thresholds[0]) + "," + c.thresholds[1] + "," + c.thresholds[2] + " drop " +
                     std::to_string(c.drop));
        GameSfx_Water::water_disturbance_level1_speed = std::stof(c.thresholds[0]);
        GameSfx_Water::water_disturbance_level2_speed = std::stof(c.thresholds[1]);
        GameSfx_Water::water_disturbance_level3_speed = std::stof(c.thresholds[2]);
        // A level whose sound still plays is not played again, so every sound is stopped before
        // each case.
        for (int level = 1; level <= 3; ++level)
            for (int k = 0; k < 4; ++k)
                waterDisturbance(level, k)->stop();
        Draws draws = peekDraws();
        GameSfx_Water::playDisturbanceSounds(c.drop, 0.25f);
        EXPECT_EQ(randomState, draws.stateAfter); // three draws, heard or not
        std::vector<std::pair<int, int>> playing = playingDisturbances(waterDisturbance);
        if (c.level == 0)
        {
            EXPECT_TRUE(playing.empty());
        }
        else
        {
            ASSERT_EQ(playing.size(), 1u);
            EXPECT_EQ(playing[0].first, c.level);
            EXPECT_EQ(playing[0].second, draws.choice);
        }
    }
}

TEST_F(GameSfxTest, DisturbanceDrawsChoiceThenVolumeThenPitch)
{
    settings["ice_disturbance_randomness_volume"] = "0.1";
    settings["ice_disturbance_randomness_pitch"] = "0.4";
    start();
    for (uint32_t seed : {1u, 777u, 0x12345678u})
    {
        SCOPED_TRACE(seed);
        setRandomState(seed);
        for (int level = 1; level <= 3; ++level)
            for (int k = 0; k < 4; ++k)
                iceDisturbance(level, k)->stop();
        Draws draws = peekDraws();
        // A drop of 10 reaches all three thresholds, so the sound comes from level 3.
        GameSfx_Ice::playDisturbanceSounds(10.0f, 0.25f);
        EXPECT_EQ(randomState, draws.stateAfter);
        Sound* chosen = iceDisturbance(3, draws.choice);
        ASSERT_TRUE(chosen->isPlaying());
        // The volume is the square root of the second argument less the volume draw times the
        // volume randomness, and the pitch offset is the pitch draw less 0.5 times the pitch
        // randomness, so with 0.4 a pitch draw of 0.75 gives 0.1.
        EXPECT_NEAR(chosen->volume, std::sqrt(0.25f - draws.volumeDraw * 0.1f), 1e-6f);
        EXPECT_NEAR(chosen->frequency, (draws.pitchDraw - 0.5f) * 0.4f, 1e-6f);
    }
}

TEST_F(GameSfxTest, APlayingLevelIsNeverRestartedOrDoubled)
{
    start();
    GameSfx_Water::playDisturbanceSounds(10.0f, 0.25f); // level 3
    std::vector<std::pair<int, int>> first = playingDisturbances(waterDisturbance);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(waterDisturbance(3, first[0].second)->volume, 0.5f); // sqrt(0.25), no randomness

    // Mixing ahead moves the play position past 0, so a restart would show as a rewind.
    soundtest::advanceMix(1000);
    uint32_t position = waterDisturbance(3, first[0].second)->buffer->getCurrentPosition();
    ASSERT_GT(position, 0u);
    for (int i = 0; i < 8; ++i) // whatever the choice, level 3 is busy
        GameSfx_Water::playDisturbanceSounds(10.0f, 0.25f);
    EXPECT_EQ(playingDisturbances(waterDisturbance), first);
    EXPECT_EQ(waterDisturbance(3, first[0].second)->buffer->getCurrentPosition(), position); // not rewound

    // The busy check is per level: a drop of 1.5 reaches only level 1, whose sounds are free, so a
    // second sound starts.
    GameSfx_Water::playDisturbanceSounds(1.5f, 0.25f); // another level may still play
    EXPECT_EQ(playingDisturbances(waterDisturbance).size(), 2u);

    // Once the sound has run out the level may play again.
    soundtest::advanceMix(44100);
    // The mix has now gone beyond the length knock.wav was written with, so no disturbance is left
    // playing.
    EXPECT_TRUE(playingDisturbances(waterDisturbance).empty());
    GameSfx_Water::playDisturbanceSounds(10.0f, 0.25f);
    EXPECT_EQ(playingDisturbances(waterDisturbance).size(), 1u);
}

TEST_F(GameSfxTest, AReductionLargerThanTheFractionPlaysSilentButBlocksItsLevel)
{
    settings["water_disturbance_randomness_volume"] = "1000";
    start();
    setRandomState(99);
    Draws draws = peekDraws();
    // The reduction 1000 x volumeDraw exceeds the 0.25 fraction, so the volume comes out as 0
    // instead of the square root of a negative number.
    ASSERT_GT(draws.volumeDraw * 1000.0f, 0.25f);
    GameSfx_Water::playDisturbanceSounds(10.0f, 0.25f);
    Sound* chosen = waterDisturbance(3, draws.choice);
    EXPECT_TRUE(chosen->isPlaying());
    EXPECT_EQ(chosen->volume, 0.0f);
    // Even silent, the sound holds level 3, so a second call adds nothing.
    GameSfx_Water::playDisturbanceSounds(10.0f, 0.25f);
    EXPECT_EQ(playingDisturbances(waterDisturbance).size(), 1u);
}

TEST_F(GameSfxTest, WaterSpeedingUpIsQuietWhileIceMayTakeNegativeThresholds)
{
    settings["water_disturbance_level1_speed"] = "-5"; // read as 5
    settings["ice_disturbance_level1_speed"] = "-5";   // read as it is
    settings["ice_disturbance_level2_speed"] = "10";
    settings["ice_disturbance_level3_speed"] = "20";
    start();
    // The water threshold comes back as 5 from -5, while the ice threshold keeps its sign.
    EXPECT_EQ(GameSfx_Water::water_disturbance_level1_speed, 5.0f);
    EXPECT_EQ(GameSfx_Ice::ice_disturbance_level1_speed, -5.0f);

    addDrops(128, 20.0f, 30.0f, 40.0f); // from rest to 50 units a second
    addIceBody(20, 2.0f, 0.0f, false);  // from rest to 2
    // Taking the drop as the old average less the new, water's is 0 - 50 = -50 and misses its
    // threshold of 5, while ice's is 0 - 2 = -2, which reaches -5 but not 10, so ice plays level
    // 1.
    GameSfx_Water::update(0.1f);
    GameSfx_Ice::update(0.1f);
    EXPECT_TRUE(playingDisturbances(waterDisturbance).empty());
    std::vector<std::pair<int, int>> ice = playingDisturbances(iceDisturbance);
    ASSERT_EQ(ice.size(), 1u);
    EXPECT_EQ(ice[0].first, 1);
    EXPECT_FLOAT_EQ(GameSfx_Water::lastAverageSpeed, 50.0f);
    EXPECT_FLOAT_EQ(GameSfx_Ice::lastAverageSpeed, 2.0f);
}

TEST_F(GameSfxTest, AmbientWaterFollowsTheLiquidDrops)
{
    start();
    addDrops(32, 20.0f);
    addDrops(5, 0.0f);   // exactly freezing: neither water nor steam
    addDrops(3, 100.0f); // exactly boiling: steam
    EXPECT_EQ(GameSfx_Water::getWaterParticleCount(), 32u);
    EXPECT_EQ(GameSfx_Steam::getSteamParticleCount(), 3u);
    GameSfx_Water::update(0.1f);
    ASSERT_TRUE(GameSfx_Water::waterSound_ambient->isPlaying());
    EXPECT_FLOAT_EQ(GameSfx_Water::waterSound_ambient->volume, 0.4f); // sqrt(32/128) * 0.8

    // More water than a level starts with: the volume is clamped.
    addDrops(224, 20.0f);
    // 256 drops give sqrt(2) x 0.8, about 1.13, which is clamped to 1.
    GameSfx_Water::update(0.1f);
    EXPECT_FLOAT_EQ(GameSfx_Water::waterSound_ambient->volume, 1.0f);

    ParticleManager::particles.clear();
    GameSfx_Water::update(0.1f);
    EXPECT_FALSE(GameSfx_Water::waterSound_ambient->isPlaying());
}

TEST_F(GameSfxTest, SteamSwellsAndSettlesTowardsItsAmbientLevel)
{
    start();
    addDrops(30, 120.0f);
    GameSfx_Steam::update(0.1f);
    float r1 = std::pow(0.001f, 0.1f);
    EXPECT_NEAR(GameSfx_Steam::steamAmount, 30.0f * r1, 1e-4f);
    EXPECT_NEAR(GameSfx_Steam::evaporateLevel, 0.05f * (1.0f - r1) * 30.0f * std::pow(0.25f, 0.1f), 1e-5f);
    EXPECT_NEAR(GameSfx_Steam::ambientLevel, 0.6f * (1.0f - std::pow(0.05f, 0.1f)), 1e-5f);
    EXPECT_TRUE(GameSfx_Steam::steamEvaporate->isPlaying());
    EXPECT_TRUE(GameSfx_Steam::steamAmbient->isPlaying());

    for (int i = 0; i < 200; ++i)
        GameSfx_Steam::update(0.1f);
    EXPECT_NEAR(GameSfx_Steam::ambientLevel, 0.6f, 1e-4f); // 0.02 per drop of steam
    EXPECT_FLOAT_EQ(GameSfx_Steam::steamAmbient->volume, GameSfx_Steam::ambientLevel);
    EXPECT_FALSE(GameSfx_Steam::steamEvaporate->isPlaying()); // the boil has faded

    // Steam turning back to water and boiling again counts as new steam.
    ParticleManager::particles.clear();
    // A zero step with no steam sets lastSteamCount to 0 without decaying steamAmount, so the 30
    // drops boiling again add exactly 30.
    GameSfx_Steam::update(0.0f);
    EXPECT_EQ(GameSfx_Steam::lastSteamCount, 0u);
    float amount = GameSfx_Steam::steamAmount;
    addDrops(30, 120.0f);
    GameSfx_Steam::update(0.0f);
    EXPECT_FLOAT_EQ(GameSfx_Steam::steamAmount, amount + 30.0f);
}

TEST_F(GameSfxTest, LoopsHoldStillWhilePausedOrOverAndComeBackAfter)
{
    start();
    addIceBody(64, 0.0f, 0.0f, false);
    addDrops(64, 20.0f);
    addDrops(30, 120.0f);
    updateAll(0.1f);
    Sound* loops[] = {GameSfx_Ice::iceSound_freeze, GameSfx_Water::waterSound_ambient,
                      GameSfx_Steam::steamEvaporate, GameSfx_Steam::steamAmbient};
    for (Sound* loop : loops)
        ASSERT_TRUE(loop->isPlaying());

    for (int hold = 0; hold < 2; ++hold)
    {
        SCOPED_TRACE(hold == 0 ? "paused" : "level over");
        // SetUp left finishTimeRemaining at 0, so setting finished alone gives a level whose
        // finish animation is over.
        if (hold == 0)
            Game::paused = 1;
        else
            GameRules::finished = 1; // and its animation has run out
        float ambient = GameSfx_Steam::ambientLevel;
        updateAll(0.1f);
        for (Sound* loop : loops)
            EXPECT_FALSE(loop->isPlaying());
        // Only the loops stop: ambientLevel still climbs towards 0.6 during the held update.
        EXPECT_GT(GameSfx_Steam::ambientLevel, ambient); // the levels go on
        Game::paused = 0;
        GameRules::finished = 0;
        updateAll(0.1f);
        for (Sound* loop : loops)
            EXPECT_TRUE(loop->isPlaying());
    }
}

TEST_F(GameSfxTest, LoopsHoldStillWhileAMenuIsOpen)
{
    start();
    addDrops(64, 20.0f);
    GameSfx_Water::update(0.1f);
    ASSERT_TRUE(GameSfx_Water::waterSound_ambient->isPlaying());
    // Menu 2 is an open menu; menu 0, set below, is the state with none open.
    GameMenus::initialise();
    GameMenus::setCurrentMenu(2);
    ASSERT_EQ(GameMenus::getCurrentMenu(), 2);
    GameSfx_Water::update(0.1f);
    EXPECT_FALSE(GameSfx_Water::waterSound_ambient->isPlaying());
    GameMenus::setCurrentMenu(0);
    GameSfx_Water::update(0.1f);
    EXPECT_TRUE(GameSfx_Water::waterSound_ambient->isPlaying());
    GameMenus::shutdown();
}

TEST_F(GameSfxTest, NumbersAreReadAgainButSoundsOnlyOnce)
{
    settings["ice_frictionChangeRate"] = "5";      // clamped to 1
    settings["ice_freezeEffectSpeed"] = "-2";      // clamped to 0
    settings["ice_freezeVolumeFadeRate"] = "0.25";
    settings["water_disturbance_randomness_pitch"] = "-0.2";
    start();
    EXPECT_EQ(GameSfx_Ice::ice_frictionChangeRate, 1.0f);
    EXPECT_EQ(GameSfx_Ice::ice_freezeEffectSpeed, 0.0f);
    EXPECT_EQ(GameSfx_Ice::ice_freezeVolumeFadeRate, 0.25f);
    // A negative pitch randomness comes back as its size, 0.2.
    EXPECT_FLOAT_EQ(GameSfx_Water::water_disturbance_randomness_pitch, 0.2f);
    Sound* ambient = GameSfx_Water::waterSound_ambient;
    // Sound names come back upper-cased.
    EXPECT_EQ(ambient->name, "SND\\LOOP.WAV");

    addDrops(64, 20.0f);
    updateAll(0.1f);
    ASSERT_TRUE(ambient->isPlaying());

    settings["waterSound_ambient"] = "snd\\other.wav";
    settings["waterSound_ambient_volume"] = "0.5";
    writeSettings();
    GameSfx_Ice::initialise();
    GameSfx_Water::initialise();
    GameSfx_Steam::initialise();
    // A second initialise re-reads the numbers and resets the running counts and levels, but keeps
    // the existing Sound object and the file it loaded, so the new file name has no effect until
    // shutdown.
    EXPECT_EQ(GameSfx_Water::waterSound_ambient, ambient);
    EXPECT_EQ(ambient->name, "SND\\LOOP.WAV");
    EXPECT_EQ(GameSfx_Water::waterSound_ambient_volume, 0.5f);
    EXPECT_EQ(GameSfx_Ice::lastIceCount, 0u);
    EXPECT_EQ(GameSfx_Steam::ambientLevel, 0.0f);

    // A shut-down game makes its sounds anew from the file.
    GameSfx_Water::shutdown();
    // shutdown leaves every sound pointer null, down to the last disturbance sound.
    EXPECT_EQ(GameSfx_Water::waterSound_ambient, nullptr);
    EXPECT_EQ(GameSfx_Water::waterSound_disturbance_level_3_4, nullptr);
    GameSfx_Water::initialise();
    EXPECT_EQ(GameSfx_Water::waterSound_ambient->name, "SND\\OTHER.WAV");
}

TEST_F(GameSfxTest, MissingSettingsGiveSilentSoundsAndZeroNumbers)
{
    settings.clear();
    start();
    ASSERT_NE(GameSfx_Ice::iceSound_freeze, nullptr);
    // A sound whose setting is missing still gets a Sound object, but with no buffer, so it never
    // plays.
    EXPECT_EQ(GameSfx_Ice::iceSound_freeze->buffer, nullptr);
    EXPECT_EQ(GameSfx_Water::waterSound_ambient_volume, 0.0f);
    addDrops(64, 20.0f);
    addIceBody(10, 5.0f, 0.0f, true);
    updateAll(0.1f);
    EXPECT_FALSE(GameSfx_Water::waterSound_ambient->isPlaying());
    // Sounds that cannot play still take their draws.
    Draws draws = peekDraws();
    // With every threshold 0 a drop of 0 reaches each level, so this water update is expected to
    // take exactly one disturbance's three draws although nothing can be heard.
    GameSfx_Water::update(0.1f);
    EXPECT_EQ(randomState, draws.stateAfter);
}

TEST_F(GameSfxTest, WithoutADeviceTheLevelsAndDrawsAreTheSame)
{
    // The same updates on a machine with sound and on one without: the
    // levels and the random sequence must not differ.
    struct Run
    {
        float freezeLevel, frictionLevel, evaporateLevel, ambientLevel;
        uint32_t state;
    };
    // Each run starts the modules afresh and shuts them and the sound system down at the end, so
    // the second run begins from the same state as the first.
    auto play = [this](bool withDevice) {
        start(withDevice);
        setRandomState(4242);
        for (int step = 0; step < 40; ++step)
        {
            ParticleManager::particles.clear();
            ParticleGroupMover::particleGroups.clear();
            // Over 40 steps of 1/75 s the mix shifts from water towards steam and ice, and the
            // speeds cycle, so levels and disturbances change from step to step.
            addDrops(64 - step, 20.0f, float(step % 7) * 10.0f, 0.0f);
            addDrops(step, 120.0f);
            addIceBody(step, float(step % 5) * 20.0f, 0.0f, step % 2 == 0);
            updateAll(1.0f / 75.0f);
        }
        Run run{GameSfx_Ice::freezeLevel, GameSfx_Ice::frictionLevel, GameSfx_Steam::evaporateLevel,
                GameSfx_Steam::ambientLevel, randomState};
        GameSfx_Ice::shutdown();
        GameSfx_Water::shutdown();
        GameSfx_Steam::shutdown();
        soundtest::stopSound();
        return run;
    };
    Run heard = play(true);
    Run silent = play(false);
    // Exact equality, not a tolerance: having a device must not change any of the arithmetic.
    EXPECT_EQ(heard.freezeLevel, silent.freezeLevel);
    EXPECT_EQ(heard.frictionLevel, silent.frictionLevel);
    EXPECT_EQ(heard.evaporateLevel, silent.evaporateLevel);
    EXPECT_EQ(heard.ambientLevel, silent.ambientLevel);
    EXPECT_EQ(heard.state, silent.state);
    // The state has to have moved from the seed, so draws were taken in both runs.
    EXPECT_NE(heard.state, 4242u);
}

} // namespace
