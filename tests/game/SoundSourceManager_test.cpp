/*
 * Checks how the level sound source manager turns looping sources on and off from the camera's
 * distance, and how triggers, pauses, resets and the console act on them. SetUp picks the manual
 * backend, writes a 44100-frame hum file, and initialises the sound system, the sound manager and
 * the source manager in that order. TearDown shuts them down in reverse. Each test adds sources
 * through addLooping, drives the manager with playExcludedSounds, updateAllSounds and the id
 * calls, and reads playing state and volume from the manager's own copies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/GLConsole.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/SoundSourceManager.h"
#include "platform/AudioDevice.h"
#include "support/AudioFixtures.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

// Level sound sources on the manual audio backend, which plays nothing
// aloud but keeps every buffer's playing state.
class SoundSourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Manual));
        mkdir("snd", 0755);
        std::vector<uint8_t> wav = audiotest::simpleWav(audiotest::constantSamples(1000, 44100), 1, 44100);
        ASSERT_TRUE(audiotest::writeFile(folder.folder + "/snd/hum.wav", wav));
        platform::clearPathCache();
        SoundSystem::initialise();
        SoundManager::initialise();
        SoundSourceManager::initialise();
        Camera::position = Vector2D(0.0f, 0.0f);
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        Game::paused = 0;
        // Camera, pause and finish globals are reset so every test starts unpaused with the view
        // centre at the origin.
        GameRules::finished = 0;
    }
    void TearDown() override
    {
        SoundSourceManager::shutdown();
        SoundManager::shutdown();
        SoundSystem::shutdown();
        Game::paused = 0;
    }
    static SoundSource& addLooping(int id, float x, float strength)
    {
        SoundSource source(Sound(std::string("snd\\hum.wav")), x, 0.0f, true, id, strength);
        SoundSourceManager::addSoundSource(source);
        // This is the copy kept by the manager, not the local source. front() is the source just
        // added, because each id's list keeps its newest source first.
        return SoundSourceManager::loopingSources[id].front();
    }

    gametest::TemporaryWorkingFolder folder;
};

TEST_F(SoundSourceManagerTest, LoopingSourcesFollowTheDistanceFromTheView)
{
    // Volume is 1 minus distance over strength. At 999 away with strength 1000 it is 0.001; at
    // exactly 1000 away it is 0 and the source stays stopped.
    SoundSource& near = addLooping(1, 999.0f, 1000.0f);
    SoundSource& far = addLooping(2, 1000.0f, 1000.0f);
    ASSERT_TRUE(near.disabled); // sources come disabled: nothing plays yet
    SoundSourceManager::updateAllSounds();
    EXPECT_FALSE(near.sound.isPlaying());

    // An empty exclusion list enables every source, and the next pass plays those in range.
    SoundSourceManager::playExcludedSounds({});
    SoundSourceManager::updateAllSounds();
    EXPECT_TRUE(near.sound.isPlaying());
    EXPECT_NEAR(near.sound.volume, 0.001f, 1e-5f);
    EXPECT_FALSE(far.sound.isPlaying());

    Camera::position = Vector2D(999.0f, 0.0f); // on top of the near source
    SoundSourceManager::updateAllSounds();
    EXPECT_FLOAT_EQ(near.sound.volume, 1.0f);
    // The far source is now 1 away, so 1 - 1/1000 leaves it audible.
    EXPECT_TRUE(far.sound.isPlaying());
}

TEST_F(SoundSourceManagerTest, StrengthZeroIsSilentEverywhere)
{
    SoundSource& silent = addLooping(1, 0.0f, 0.0f);
    SoundSourceManager::playExcludedSounds({});
    SoundSourceManager::updateAllSounds(); // view centre exactly on the source
    EXPECT_FALSE(silent.sound.isPlaying());
    Camera::position = Vector2D(5.0f, 0.0f);
    SoundSourceManager::updateAllSounds();
    EXPECT_FALSE(silent.sound.isPlaying());
    // Strength 0 makes distance over strength 0/0 on the source and 5/0 here; neither may play the
    // source or leave a NaN volume.
    EXPECT_FALSE(std::isnan(silent.sound.volume));
}

TEST_F(SoundSourceManagerTest, PauseStopsLoopsAndTriggersPlayTheirIds)
{
    SoundSource& waiting = addLooping(7, 10.0f, 1000.0f);
    SoundSource& free = addLooping(3, 10.0f, 1000.0f);
    SoundSourceManager::playExcludedSounds({7}); // a Sound_play trigger waits for id 7
    SoundSourceManager::updateAllSounds();
    EXPECT_TRUE(free.sound.isPlaying());
    EXPECT_FALSE(waiting.sound.isPlaying());

    // Starts id 7 at once, without waiting for updateAllSounds, and clears its disabled flag.
    SoundSourceManager::playSounds(7);
    EXPECT_TRUE(waiting.sound.isPlaying());
    EXPECT_FALSE(waiting.disabled);

    // A pause stops every loop but keeps it enabled, so clearing the pause lets the next pass
    // restart the free source.
    Game::paused = 1;
    SoundSourceManager::updateAllSounds();
    EXPECT_FALSE(free.sound.isPlaying());
    EXPECT_FALSE(waiting.sound.isPlaying());
    Game::paused = 0;
    SoundSourceManager::updateAllSounds();
    EXPECT_TRUE(free.sound.isPlaying());

    // Stopping by id disables the source as well as silencing it, unlike a pause.
    SoundSourceManager::stopSounds(3);
    EXPECT_TRUE(free.disabled);
    EXPECT_FALSE(free.sound.isPlaying());
    // Disables every source again, including one a trigger had enabled.
    SoundSourceManager::resetSounds();
    EXPECT_TRUE(waiting.disabled);
    EXPECT_FALSE(waiting.sound.isPlaying());
}

TEST_F(SoundSourceManagerTest, CountIsDistinctIdsPerCollection)
{
    for (int i = 0; i < 3; ++i)
        addLooping(5, 0.0f, 100.0f);
    SoundSourceManager::addSoundSource(SoundSource(Sound(std::string("snd\\hum.wav")), 0.0f, 0.0f, false, 5, 100.0f));
    // Three loops and one one-shot share id 5, yet the count is 2: one distinct id among the loops
    // plus one among the one-shots.
    EXPECT_EQ(SoundSourceManager::conCmdSoundSourceCount(), 2);

    GLConsole::clear();
    // "maybe" is neither true nor false, so the line is refused with the usage text.
    SoundSourceManager::conCmdSoundSourceCreate("1 2 300 maybe 4 snd\\hum.wav");
    EXPECT_NE(GLConsole::getOutputText().find("USAGE: SoundSourceCreate"), std::string::npos);
    SoundSourceManager::conCmdSoundSourceCreate("1 2 300 true 9 snd\\hum.wav");
    EXPECT_EQ(SoundSourceManager::conCmdSoundSourceCount(), 3);
    EXPECT_TRUE(SoundSourceManager::loopingSources[9].front().disabled);
}

} // namespace
