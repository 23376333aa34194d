/*
 * Runs one fixture level twice, 600 frames of 16 ms each time, once with no sound device and once
 * with one, and requires the two runs to end exactly alike: the same generator state, the same
 * counts of frames with ice and with steam, and the same coordinates of every free particle and
 * ice body. The fixture writes the configs, two generated sounds and the level into a temporary
 * working folder, and loads textures headless, so no window is needed. play() seeds the generator
 * and resets the frame-time statistics before each run, so that only the device differs between
 * the runs. A second test checks that the level's looping sound plays from the first frame while
 * its one-shot bell waits for its trigger, and that a restart puts both back as they started.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "audio/Sound.h"
#include "engine/GLTextureManager.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "menus/GameMenus.h"
#include "game/GameRules.h"
#include "game/GameSfx_Ice.h"
#include "game/GameSfx_Steam.h"
#include "game/GameSfx_Water.h"
#include "game/SoundSourceManager.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/SoundTestHelpers.h"
#include "tools/LevelText.h"

namespace
{

// What a run of the fixture level leaves behind.
struct Outcome
{
    // Compared index by index with the other run, so both runs must fill it in the same order.
    std::vector<float> positions; // free drops, then each ice body's centre and members
    // Any draw made in one run only would change this value.
    uint32_t randomState = 0;
    int framesWithSound = 0;      // frames after which some effect or source played
    // Frames after which at least one ice group existed.
    int framesWithIce = 0;
    // Frames after which any free particle was at 100 degrees or more.
    int framesWithSteam = 0;
};

// The water falls into a cup whose middle boils it and whose right end
// freezes it, past a looping level sound and a trigger that rings a bell. The
// sound effects draw random numbers at every update; the simulation draws
// from the same generator, so the water's path shows any draw that depends
// on having a sound device.
class SoundDeterminismTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lets the level load its textures without a GL window. TearDown shuts the manager down
        // and only then clears the flag.
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        folder.write("cfg/water.cfg", "gravity = 400\nroomTemperature = 20\nheatTransferRate = 0.1\n"
                                      "steamRiseRate = 300\nsteamScatterRate = 40\n"
                                      "particleKillTime = 0.2\nparticleGroupInterpolation = 0.05\n"
                                      "groupExpandSpeed = 0.1\niceGravityStrenght = 1\n"
                                      "triggerTemperatureChangeSpeed = 400\n"
                                      "triggerTemperatureChangeAmountIce = 30\n"
                                      "triggerTemperatureChangeAmountSteam = 160\n");
        folder.write("cfg/camera.cfg", "rotationSmooth = 0.5\nmovementInterpolateSpeed = 0.2\nmaxAngle = 30\n"
                                       "waypointInterpolateSpeed = 0.5\nwaypointInterpolateDistance = 30\n");
        folder.write("cfg/game.cfg", "finishAnimationTime = 0.5\nfinishWaterVolume = 0.5\n");
        folder.write("cfg/surfaces.cfg", "metal = 0.5\nwood = 0.5\nstone = 0.5\ncloth = 0.5\nsand = 0.5\n");
        // Every effect in the sound table points at one of the two generated files: the long loop
        // for the continuous effects and the short knock for the disturbance ones.
        std::string sfx = "ice_frictionChangeRate = 0.05\nice_frictionSpeed = 0.004\nice_freezeEffectSpeed = 0.1\n"
                          "ice_freezeVolume = 0.02\nice_freezeVolumeFadeRate = 0.5\n"
                          "ice_disturbance_level1_speed = 1\nice_disturbance_level2_speed = 10\n"
                          "ice_disturbance_level3_speed = 40\nice_disturbance_randomness_pitch = 0.1\n"
                          "ice_disturbance_randomness_volume = 0.3\n"
                          "water_disturbance_level1_speed = 1\nwater_disturbance_level2_speed = 10\n"
                          "water_disturbance_level3_speed = 40\nwater_disturbance_randomness_pitch = 0.1\n"
                          "water_disturbance_randomness_volume = 0.3\nwaterSound_ambient_volume = 0.5\n"
                          "iceSound_freeze = snd\\loop.wav\niceSound_friction = snd\\loop.wav\n"
                          "waterSound_ambient = snd\\loop.wav\nsteamEvaporate = snd\\loop.wav\n"
                          "steamAmbient = snd\\loop.wav\n";
        // Three disturbance levels with four variants each give 12 entries for ice and 12 for
        // water.
        for (int level = 1; level <= 3; ++level)
            for (int k = 1; k <= 4; ++k)
            {
                std::string suffix = std::to_string(level) + "_" + std::to_string(k);
                sfx += "iceSound_disturbance_Level_" + suffix + " = snd\\knock.wav\n";
                sfx += "waterSound_disturbance_level_" + suffix + " = snd\\knock.wav\n";
            }
        folder.write("cfg/game_sfx.cfg", sfx);
        soundtest::writeSound(folder, "loop.wav", 44100);
        soundtest::writeSound(folder, "knock.wav", 2000);
        mkdir("maps", 0755);
        // The boiling trigger covers x -60..60 and the freezing one x 120..200, both reaching down
        // to the floor. The type=100 trigger spans the whole floor from y 60 and names sound 5,
        // the bell at (0, 80). Sound 4 loops at (0, 0), where the camera starts.
        folder.write("maps/sfx.brel",
                     leveltext::compile("water 0 0\ncamera 0 0\n"
                                        "polygon id=1 surface=3\n points -200 100 200 100 200 140 -200 140\n"
                                        "polygon id=2 surface=3\n points -240 -300 -200 -300 -200 140 -240 140\n"
                                        "polygon id=3 surface=3\n points 200 -300 240 -300 240 140 200 140\n"
                                        "polygon id=4 surface=1\n points -240 -340 240 -340 240 -300 -240 -300\n"
                                        "trigger type=2 corners=-60,40,60,40,60,100,-60,100\n"
                                        "trigger type=0 corners=120,40,200,40,200,100,120,100\n"
                                        "trigger type=100 target=5 corners=-200,60,200,60,200,100,-200,100\n"
                                        "sound id=4 x=0 y=0 strength=800 loop=1 file=\"snd\\loop.wav\"\n"
                                        "sound id=5 x=0 y=80 strength=800 loop=0 file=\"snd\\knock.wav\"\n"));
    }
    void TearDown() override
    {
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
    }

    // Checks a fixed set of effects plus every looping level source. Null effects are skipped.
    static bool anySoundPlaying()
    {
        Sound* effects[] = {GameSfx_Ice::iceSound_freeze, GameSfx_Water::waterSound_ambient,
                            GameSfx_Steam::steamEvaporate, GameSfx_Steam::steamAmbient,
                            GameSfx_Water::waterSound_disturbance_level_1_1,
                            GameSfx_Water::waterSound_disturbance_level_2_1,
                            GameSfx_Water::waterSound_disturbance_level_3_1};
        for (Sound* sound : effects)
            if (sound && sound->isPlaying())
                return true;
        // The map's key is the sound id, and each id can have several sources.
        for (auto& entry : SoundSourceManager::loopingSources)
            for (SoundSource& source : entry.second)
                if (source.sound.isPlaying())
                    return true;
        return false;
    }

    // Seeding the generator with 0 and clearing the frame-time sums make both calls start alike.
    // Game::shutdown and stopSound at the end leave nothing behind for the next call.
    Outcome play(bool withDevice)
    {
        Outcome outcome;
        // With false no sound plays at all, which the test checks through framesWithSound staying
        // 0.
        soundtest::startSound(withDevice);
        setRandomState(0);
        Game::paused = 0;
        Game::frameSampleCount = 0;
        Game::frameTimeSum = 0.0f;
        Game::frameTime = 0.0f;
        Game::initialise("maps\\sfx.brel");
        GameMenus::setCurrentMenu(0); // the player starts the level from the main menu
        EXPECT_TRUE(Game::running);
        // 600 frames of 16 ms on the manual clock are 9.6 s of game time, however long the test
        // really takes.
        for (int frame = 0; frame < 600; ++frame)
        {
            clock.advance(16);
            Game::gameLoop();
            if (withDevice)
                soundtest::advanceMix(706); // the 16 ms just played
            if (anySoundPlaying())
                ++outcome.framesWithSound;
            if (!ParticleGroupMover::particleGroups.empty())
                ++outcome.framesWithIce;
            // The break makes each frame count once, however many particles are hot.
            for (const Particle& p : ParticleManager::particles)
                if (p.temperature >= 100.0f)
                {
                    ++outcome.framesWithSteam;
                    break;
                }
        }
        // Free particles come first, then each group's centre followed by its members.
        for (const Particle& p : ParticleManager::particles)
        {
            outcome.positions.push_back(p.position.x);
            outcome.positions.push_back(p.position.y);
        }
        for (const ParticleGroup& group : ParticleGroupMover::particleGroups)
        {
            outcome.positions.push_back(group.centre.x);
            outcome.positions.push_back(group.centre.y);
            for (const Particle& p : group.members)
            {
                outcome.positions.push_back(p.position.x);
                outcome.positions.push_back(p.position.y);
            }
        }
        outcome.randomState = randomState;
        Game::shutdown();
        soundtest::stopSound();
        return outcome;
    }

    gametest::TemporaryWorkingFolder folder;
    gametest::ManualClock clock;
};

TEST_F(SoundDeterminismTest, SixHundredFramesPlayTheSameWithAndWithoutASoundDevice)
{
    // Each call is a complete run from a fresh seed.
    Outcome silent = play(false);
    Outcome heard = play(true);

    // The run is worth comparing: the water froze and boiled, and sounds played.
    EXPECT_GT(silent.framesWithIce, 0);
    EXPECT_GT(silent.framesWithSteam, 0);
    // Shows the silent run really had no device: nothing played in any of its frames.
    EXPECT_EQ(silent.framesWithSound, 0);
    // More than half of the 600 frames had sound in the device run.
    EXPECT_GT(heard.framesWithSound, 300);

    // The most sensitive check: a single extra draw in one run changes the state, even if the
    // water ends up looking the same.
    EXPECT_EQ(heard.randomState, silent.randomState);
    EXPECT_EQ(heard.framesWithIce, silent.framesWithIce);
    EXPECT_EQ(heard.framesWithSteam, silent.framesWithSteam);
    ASSERT_EQ(heard.positions.size(), silent.positions.size());
    // Compared exactly, not within a tolerance. ASSERT stops at the first coordinate that differs
    // and reports its index.
    for (size_t i = 0; i < heard.positions.size(); ++i)
        ASSERT_EQ(heard.positions[i], silent.positions[i]) << "coordinate " << i;
}

// Follows the two level sound records with a device present: id 4 loops and is enabled from the
// start, while id 5 plays once and stays disabled until the floor trigger fires.
TEST_F(SoundDeterminismTest, TheLevelsSoundRecordsPlayByDistanceAndByTrigger)
{
    soundtest::startSound(true);
    Game::paused = 0;
    Game::initialise("maps\\sfx.brel");
    GameMenus::setCurrentMenu(0); // the player starts the level from the main menu
    ASSERT_TRUE(Game::running);
    // The loop no trigger waits for plays from the start, the bell waits.
    ASSERT_EQ(SoundSourceManager::loopingSources.count(4), 1u);
    ASSERT_EQ(SoundSourceManager::oneShotSources.count(5), 1u);
    SoundSource& hum = SoundSourceManager::loopingSources.find(4)->second.front();
    SoundSource& bell = SoundSourceManager::oneShotSources.find(5)->second.front();
    // The name is stored in upper case, though the level gives the path in lower case.
    EXPECT_EQ(hum.sound.name, "SND\\LOOP.WAV");
    EXPECT_FALSE(hum.disabled);
    EXPECT_TRUE(bell.disabled);
    // The main menu kept the loop stopped while the level loaded; the first
    // frame without it starts the loop.
    clock.advance(16);
    Game::gameLoop();
    EXPECT_TRUE(hum.sound.isPlaying());
    // Full volume because the loop sits at (0, 0), where the camera starts.
    EXPECT_NEAR(hum.sound.volume, 1.0f, 0.01f); // the camera starts on it

    // Stays -1 if the bell never plays in 600 frames. Otherwise the loop stops at the first frame
    // the bell is playing.
    int bellFrame = -1;
    for (int frame = 0; frame < 600 && bellFrame < 0; ++frame)
    {
        clock.advance(16);
        Game::gameLoop();
        if (bell.sound.isPlaying())
            bellFrame = frame;
        soundtest::advanceMix(706);
    }
    EXPECT_GE(bellFrame, 0) << "the water reaching the trigger rings the bell";
    EXPECT_FALSE(bell.disabled);

    // A restart silences and rewinds everything, then starts the free loop again.
    Game::restartRequested = 1;
    clock.advance(16);
    Game::gameLoop();
    EXPECT_TRUE(bell.disabled);
    EXPECT_FALSE(hum.disabled);
    EXPECT_TRUE(hum.sound.isPlaying());

    Game::shutdown();
    soundtest::stopSound();
}

} // namespace
