#pragma once
// Set-up shared by the tests of the game's sounds: a working folder with
// sound files, and the sound output on the manual mixer backend (which keeps
// every buffer's playing state and plays nothing until render() is called),
// or with no device at all.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "platform/AudioDevice.h"
#include "support/AudioFixtures.h"
#include "tests/game/GameTestHelpers.h"

namespace soundtest
{

// A mono 16-bit file of `frames` frames at 44.1 kHz under snd/.
inline void writeSound(const gametest::TemporaryWorkingFolder& folder, const std::string& name, uint32_t frames)
{
    mkdir((folder.folder + "/snd").c_str(), 0755);
    std::vector<uint8_t> wav = audiotest::simpleWav(audiotest::constantSamples(1000, frames), 1, 44100);
    ASSERT_TRUE(audiotest::writeFile(folder.folder + "/snd/" + name, wav));
    platform::clearPathCache();
}

// Starts the sound system on the manual backend; with `withDevice` false the
// backend refuses to open, which is a machine without sound.
inline void startSound(bool withDevice)
{
    ASSERT_TRUE(platform::AudioDevice::selectBackend(
        platform::AudioBackend::Manual,
        withDevice ? platform::AudioDevice::FailNone : platform::AudioDevice::FailOpen));
    SoundSystem::initialise();
    SoundManager::initialise();
    ASSERT_EQ(SoundSystem::device != nullptr, withDevice);
}

inline void stopSound()
{
    SoundManager::shutdown();
    SoundSystem::shutdown();
    platform::AudioDevice::selectBackend(platform::AudioBackend::Manual);
}

// Lets the mixer play `frames` output frames (44.1 kHz).
inline void advanceMix(uint32_t frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    EXPECT_TRUE(platform::AudioDevice::render(out.data(), frames));
}

} // namespace soundtest
