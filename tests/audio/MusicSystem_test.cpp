// The music system over the manual backend: looping, one-shot ends, pause and
// resume, the kept volume, failures and its console commands.

#include "AudioTestHelpers.h"

#include "platform/MusicStream.h"

using namespace audiotest;

namespace
{

class MusicSystemTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        folder.makeFolder("music");
        // Each frame of the ramp holds its index times 5, so an output sample shows which source
        // frame was mixed. The tests compare only the left channel of the mono file.
        ramp = rampSamples(4000, 0, 5);
        ASSERT_TRUE(writeFile(folder.file("music/ramp.wav"), simpleWav(ramp, 1, 44100)));
        ASSERT_TRUE(writeFile(folder.file("music/other.wav"), simpleWav(constantSamples(-3000, 500), 1, 44100)));
    }

    std::vector<int16_t> ramp;
};

// The console keeps its commands under upper-cased names. This is why the removal checks look up
// "MUSICPLAY" and the others in upper case.
TEST_F(MusicSystemTest, InitialiseReportsAndRegistersItsCommands)
{
    MusicSystem::initialise();
    EXPECT_TRUE(MusicSystem::initialised);
    EXPECT_NE(GLConsole::getOutputText().find("\nMusic subsystem initialised successfully."), std::string::npos);
    EXPECT_EQ(MusicSystem::getVolume(), 255);
    EXPECT_EQ(runConsole("MusicSystemInitialised"), "\nMusicSystemInitialised is true");
    MusicSystem::shutdown();
    EXPECT_FALSE(MusicSystem::initialised);
    EXPECT_EQ(GLConsole::commands.count("MUSICPLAY"), 0u);
    EXPECT_EQ(GLConsole::commands.count("MUSICVOLUME"), 0u);
    EXPECT_EQ(GLConsole::commands.count("MUSICSYSTEMINITIALISED"), 0u);
}

// 10000 frames cross the 4000-frame end twice, at frames 4000 and 8000. Every one of them must
// equal ramp[i % 4000], with no silent or repeated frame at the seam.
TEST_F(MusicSystemTest, ALoopPassesTheEndWithoutAGap)
{
    MusicSystem::initialise();
    // Game-style name: backslash and upper case.
    ASSERT_TRUE(MusicSystem::play("MUSIC\\RAMP.WAV", true));
    const std::vector<int16_t> out = renderFrames(10000);
    for (uint32_t i = 0; i < 10000; ++i)
        ASSERT_EQ(out[i * 2], ramp[i % 4000]) << "frame " << i;
    EXPECT_TRUE(MusicSystem::stream->isPlaying());
}

// Frame 3999 is the last of the file. From frame 4000 onward the mix must give 0.
TEST_F(MusicSystemTest, AOneShotEndsSilent)
{
    MusicSystem::initialise();
    ASSERT_TRUE(MusicSystem::play("music\\ramp.wav", false));
    const std::vector<int16_t> out = renderFrames(6000);
    EXPECT_EQ(out[3999 * 2], ramp[3999]);
    for (uint32_t i = 4000; i < 6000; ++i)
        ASSERT_EQ(out[i * 2], 0) << "frame " << i;
    // The stream stays open, stopped at its end, until stopped or replaced.
    EXPECT_NE(MusicSystem::stream, nullptr);
    EXPECT_TRUE(MusicSystem::stop());
    EXPECT_EQ(MusicSystem::stream, nullptr);
}

// The position is the frame count played when pause was called, here 1500. The 700 frames rendered
// while paused are all silent and do not advance it.
TEST_F(MusicSystemTest, PauseAndResumeContinueAtTheSameFrame)
{
    MusicSystem::initialise();
    ASSERT_TRUE(MusicSystem::play("music\\ramp.wav", true));
    renderFrames(1500);
    ASSERT_TRUE(MusicSystem::pause());
    EXPECT_EQ(MusicSystem::position, 1500u);
    for (int16_t s : renderFrames(700))
        ASSERT_EQ(s, 0);
    // A second pause reads the stopped stream again: still the same frame.
    ASSERT_TRUE(MusicSystem::pause());
    EXPECT_EQ(MusicSystem::position, 1500u);
    ASSERT_TRUE(MusicSystem::resume());
    std::vector<int16_t> out = renderFrames(3000);
    for (uint32_t i = 0; i < 3000; ++i)
        ASSERT_EQ(out[i * 2], ramp[(1500 + i) % 4000]) << "frame " << i;

    // Resume without a pause goes back to the position play reset to 0.
    ASSERT_TRUE(MusicSystem::play("music\\ramp.wav", true));
    renderFrames(800);
    ASSERT_TRUE(MusicSystem::resume());
    out = renderFrames(2);
    EXPECT_EQ(out[0], ramp[0]);
    EXPECT_EQ(out[2], ramp[1]);
}

TEST_F(MusicSystemTest, VolumeZeroStaysSilentAfterResumeAndIsKeptForLaterPlays)
{
    MusicSystem::initialise();
    ASSERT_TRUE(MusicSystem::play("music\\other.wav", true));
    // other.wav holds a constant -3000, so one frame is enough to prove it is audible at the
    // starting volume of 255.
    EXPECT_EQ(renderFrames(1)[0], -3000);
    MusicSystem::setVolume(0);
    MusicSystem::pause();
    MusicSystem::resume();
    for (int16_t s : renderFrames(600))
        ASSERT_EQ(s, 0);
    ASSERT_TRUE(MusicSystem::play("music\\ramp.wav", true));
    for (int16_t s : renderFrames(600))
        ASSERT_EQ(s, 0);
    EXPECT_EQ(MusicSystem::getVolume(), 0);
    MusicSystem::setVolume(255);
    // The 600 muted frames still advanced the stream. Raising the volume back therefore gives
    // ramp[600], not ramp[0].
    EXPECT_EQ(renderFrames(1)[0], ramp[600]);
}

TEST_F(MusicSystemTest, AMissingFileLeavesNoStream)
{
    MusicSystem::initialise();
    ASSERT_TRUE(MusicSystem::play("music\\ramp.wav", true));
    // A failed play has already closed the previous stream. Afterwards nothing is mixed, pause and
    // resume fail, and stop succeeds on the empty slot.
    EXPECT_FALSE(MusicSystem::play("music\\missing.ogg", true));
    EXPECT_EQ(MusicSystem::stream, nullptr);
    for (int16_t s : renderFrames(100))
        ASSERT_EQ(s, 0);
    EXPECT_FALSE(MusicSystem::pause());
    EXPECT_FALSE(MusicSystem::resume());
    EXPECT_TRUE(MusicSystem::stop());
    EXPECT_NE(runConsole("MusicPlay music\\missing.ogg").find("\nFailed to open file."), std::string::npos);
    EXPECT_NE(runConsole("MusicPlay music\\ramp.wav").find("\nFile opened successfully."), std::string::npos);
    // The console command always plays in a loop.
    EXPECT_TRUE(MusicSystem::stream->isLooping());
    EXPECT_EQ(runConsole("MusicPlay"), "\nUSAGE: MusicPlay < file name >");
    EXPECT_NE(MusicSystem::stream, nullptr);
}

TEST_F(MusicSystemTest, AnEmptyNameLeavesThePlayingStreamAlone)
{
    MusicSystem::initialise();
    ASSERT_TRUE(MusicSystem::play("music\\ramp.wav", true));
    renderFrames(100);
    platform::MusicStream* playing = MusicSystem::stream;
    // The position is set to a non-zero value by hand to show that play resets it to 0 even when
    // it fails on an empty name.
    MusicSystem::position = 77;
    EXPECT_FALSE(MusicSystem::play("", true));
    EXPECT_EQ(MusicSystem::position, 0u);
    EXPECT_EQ(MusicSystem::stream, playing);
    EXPECT_EQ(renderFrames(1)[0], ramp[100]);
}

TEST_F(MusicSystemTest, MusicVolumeClampsAndAnswers)
{
    // The commands exist only after initialise. Before that the console answers UNKNOWN COMMAND.
    EXPECT_NE(runConsole("MusicVolume").find("UNKNOWN COMMAND"), std::string::npos);   // not before initialise
    MusicSystem::initialise();
    // Each row gives a console line, its exact echo, and the stored volume. 300 clamps to 255 and
    // -5 clamps to 0. A bare "MusicVolume" reports the current value without changing it.
    const struct
    {
        const char* line;
        const char* echo;
        int stored;
    } cases[] = {
        {"MusicVolume 300", "\nMusicVolume is now 255", 255},
        {"MusicVolume -5", "\nMusicVolume is now 0", 0},
        {"MusicVolume 128", "\nMusicVolume is now 128", 128},
        {"MusicVolume", "\nMusicVolume is 128", 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(runConsole(c.line), c.echo);
        EXPECT_EQ(MusicSystem::getVolume(), c.stored);
    }
}

// With closing made to fail, stop reports false and play also fails. play cannot release the
// current stream, so MusicSystem::stream still points at the old one. Once the failure is cleared,
// the same play succeeds.
TEST_F(MusicSystemTest, ACloseThatFailsKeepsTheOldStream)
{
    MusicSystem::initialise();
    ASSERT_TRUE(MusicSystem::play("music\\ramp.wav", true));
    platform::MusicStream* old = MusicSystem::stream;
    platform::AudioDevice::setManualFailures(platform::AudioDevice::FailStreamClose);
    EXPECT_FALSE(MusicSystem::stop());
    EXPECT_FALSE(MusicSystem::play("music\\other.wav", true));
    EXPECT_EQ(MusicSystem::stream, old);
    platform::AudioDevice::setManualFailures(platform::AudioDevice::FailNone);
    EXPECT_TRUE(MusicSystem::play("music\\other.wav", true));
}

TEST_F(MusicSystemTest, MusicGoesOnWhileTheSoundSystemComesAndGoes)
{
    MusicSystem::initialise();
    ASSERT_TRUE(MusicSystem::play("music\\ramp.wav", true));
    startSound();
    SoundManager::shutdown();
    SoundSystem::shutdown();
    // No frames were rendered before the sound system went away. The first frame is therefore
    // ramp[0], proving the music stream survived that shutdown.
    EXPECT_EQ(renderFrames(1)[0], ramp[0]);
}

class MusicWithoutDeviceTest : public AudioTest
{
protected:
    // FailOpen makes the manual backend refuse to open a device, so MusicSystem::initialise fails.
    unsigned failures() const override { return platform::AudioDevice::FailOpen; }
};

TEST_F(MusicWithoutDeviceTest, EveryOperationAnswersAsIfSilent)
{
    // A volume set before initialise does not make getVolume answer non-zero once initialise has
    // failed.
    MusicSystem::setVolume(10);
    MusicSystem::initialise();
    EXPECT_FALSE(MusicSystem::initialised);
    EXPECT_NE(GLConsole::getOutputText().find("\nError initialising music subsystem."), std::string::npos);
    EXPECT_FALSE(MusicSystem::play("music\\ramp.wav", true));
    EXPECT_TRUE(MusicSystem::stop());
    EXPECT_FALSE(MusicSystem::pause());
    EXPECT_FALSE(MusicSystem::resume());
    EXPECT_EQ(MusicSystem::getVolume(), 0);
    MusicSystem::setVolume(200);
    EXPECT_EQ(MusicSystem::volume, 255);
    // Without a device the console echoes 0 whatever value it is given.
    EXPECT_EQ(runConsole("MusicVolume 100"), "\nMusicVolume is now 0");
    EXPECT_EQ(runConsole("MusicSystemInitialised"), "\nMusicSystemInitialised is false");
    EXPECT_NE(runConsole("MusicPlay music\\ramp.wav").find("\nFailed to open file."), std::string::npos);
}

} // namespace
