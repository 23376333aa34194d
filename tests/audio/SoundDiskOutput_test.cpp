// The real output path: SDL's disk audio driver writes what the mixer gives
// it into a file, so a played sound must show up there.

#include "AudioTestHelpers.h"

#include "audio/Sound.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace audiotest;

namespace
{

class SoundDiskOutputTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        outputFile = folder.file("output.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", outputFile.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Sdl));
    }

    void TearDown() override
    {
        AudioTest::TearDown();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    // Counts the stereo frames of the output file whose two samples both equal `value`.
    size_t framesOf(int16_t value)
    {
        std::FILE* file = std::fopen(outputFile.c_str(), "rb");
        if (!file)
            return 0;
        size_t count = 0;
        int16_t frame[2];
        while (std::fread(frame, sizeof frame, 1, file) == 1)
            if (frame[0] == value && frame[1] == value)
                ++count;
        std::fclose(file);
        return count;
    }

    std::string outputFile;
};

TEST_F(SoundDiskOutputTest, APlayedSoundReachesTheOutput)
{
    const int16_t value = 0x2345;
    writeSound("snd/tone.wav", simpleWav(constantSamples(value, 4410), 1, 44100));
    startSound();
    ASSERT_NE(SoundSystem::device, nullptr) << "SDL's disk audio driver did not open";
    Sound tone(std::string("snd\\tone.wav"));
    ASSERT_NE(tone.buffer, nullptr);
    tone.play();

    // The driver writes a block about every millisecond; the whole sound is
    // 4410 frames, so give it a few seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tone.isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(tone.isPlaying());
    SoundManager::shutdown();
    SoundSystem::shutdown();

    // Every frame of the one-shot went out exactly once, at full volume.
    EXPECT_EQ(framesOf(value), 4410u);
}

TEST_F(SoundDiskOutputTest, MusicKeepsStreamingWhileTheGameThreadIsBusy)
{
    // A loop whose frames are all loud and non-zero; the game thread then
    // sleeps as if it were loading a level. More music than the stream holds
    // decoded ahead must reach the output meanwhile.
    const int16_t value = 0x1357;
    folder.makeFolder("music");
    ASSERT_TRUE(writeFile(folder.file("music/loop.wav"), simpleWav(constantSamples(value, 10000, 2), 2, 44100)));
    MusicSystem::initialise();
    ASSERT_TRUE(MusicSystem::initialised) << "SDL's disk audio driver did not open";
    ASSERT_TRUE(MusicSystem::play("MUSIC\\LOOP.WAV", true));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    MusicSystem::stop();
    MusicSystem::shutdown();
    const size_t heard = framesOf(value);
    EXPECT_GT(heard, 2u * 44100u);
    RecordProperty("musicFrames", static_cast<int>(heard));
}

// SDL asked for a driver that does not exist: the same as a machine without
// a sound card.
class SdlWithoutDeviceTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
        ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Sdl));
    }

    void TearDown() override
    {
        AudioTest::TearDown();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(SdlWithoutDeviceTest, SoundAndMusicStaySilentAndSaySo)
{
    writeSound("snd/a.wav", simpleWav(constantSamples(100, 100), 1, 44100));
    MusicSystem::initialise();
    startSound();
    const std::string printed = GLConsole::getOutputText();
    EXPECT_NE(printed.find("\nError initialising music subsystem."), std::string::npos);
    EXPECT_NE(printed.find("\nError initialising sound subsystem."), std::string::npos);
    EXPECT_FALSE(MusicSystem::initialised);
    EXPECT_EQ(SoundSystem::device, nullptr);
    EXPECT_EQ(platform::AudioDevice::getOpenCount(), 0);
    Sound a(std::string("snd\\a.wav"));
    a.loop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_NE(runConsole("SoundList").find("\nSND\\A.WAV (loading failed)"), std::string::npos);
}

} // namespace
