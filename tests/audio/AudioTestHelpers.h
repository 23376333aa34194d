#pragma once
// Shared set-up of the audio tests: a temporary working folder with an "snd"
// folder, the manual mixer backend, and console helpers.

#include "support/AudioFixtures.h"

#include "audio/MusicSystem.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/GLConsole.h"
#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace audiotest
{

// Runs one console line and answers what it printed.
inline std::string runConsole(const std::string& line)
{
    GLConsole::clear();
    std::strncpy(GLConsole::inputLine, line.c_str(), GLConsole::inputLineSize - 1);
    GLConsole::runCommand();
    return GLConsole::getOutputText();
}

inline std::vector<int16_t> renderFrames(uint32_t frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(platform::AudioDevice::render(out.data(), frames));
    return out;
}

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        folder.makeFolder("snd");
        folder.enter();
        GLConsole::clear();
        ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Manual, failures()));
    }

    void TearDown() override
    {
        SoundManager::shutdown();
        SoundSystem::shutdown();
        MusicSystem::shutdown();
        EXPECT_EQ(platform::AudioDevice::getOpenCount(), 0);
        platform::AudioDevice::selectBackend(platform::AudioBackend::Manual);
    }

    // What the manual backend is told to fail for this fixture.
    virtual unsigned failures() const { return platform::AudioDevice::FailNone; }

    void startSound()
    {
        SoundSystem::initialise();
        SoundManager::initialise();
    }

    void writeSound(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(writeFile(folder.file(name), bytes));
    }

    TemporaryFolder folder;
};

} // namespace audiotest
