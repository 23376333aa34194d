// Music streams through the manual backend: WAV and Ogg Vorbis files decoded
// by the stream's own thread, looping, one-shot ends, pause and resume.

#include "support/AudioFixtures.h"

#include "platform/AudioDevice.h"
#include "platform/MusicStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using platform::AudioBackend;
using platform::AudioDevice;
using platform::MusicStream;

namespace
{

// Samples from a fixed linear congruential sequence: every output frame of a
// resampled play differs from its neighbours.
std::vector<int16_t> noiseSamples(size_t frames, uint32_t state)
{
    std::vector<int16_t> noise(frames);
    for (int16_t& sample : noise)
    {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<int16_t>(state >> 16);
    }
    return noise;
}

class MusicStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        ASSERT_TRUE(AudioDevice::selectBackend(AudioBackend::Manual));
        device = AudioDevice::open();
        ASSERT_NE(device, nullptr);
        rampData = audiotest::rampSamples(3000, 0, 1);
        ASSERT_TRUE(audiotest::writeFile(folder.file("ramp.wav"), audiotest::simpleWav(rampData, 1, 44100)));
    }

    void TearDown() override
    {
        if (stream)
        {
            AudioDevice::setManualFailures(AudioDevice::FailNone);
            EXPECT_TRUE(stream->close());
        }
        device->release();
    }

    std::vector<int16_t> render(uint32_t frames)
    {
        std::vector<int16_t> out(frames * 2);
        EXPECT_TRUE(AudioDevice::render(out.data(), frames));
        return out;
    }

    audiotest::TemporaryFolder folder;
    AudioDevice* device = nullptr;
    MusicStream* stream = nullptr;
    std::vector<int16_t> rampData;
};

TEST_F(MusicStreamTest, OneShotPlaysEveryFrameOnceThenFallsSilent)
{
    stream = MusicStream::open(folder.file("ramp.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getLength(), 3000u);
    EXPECT_EQ(stream->getSampleRate(), 44100u);
    EXPECT_FALSE(stream->isPlaying());
    stream->play();
    const std::vector<int16_t> out = render(4000);
    for (uint32_t i = 0; i < 3000; ++i)
    {
        ASSERT_EQ(out[i * 2], rampData[i]) << "frame " << i;
        ASSERT_EQ(out[i * 2 + 1], rampData[i]) << "frame " << i;   // mono on both sides
    }
    for (uint32_t i = 3000; i < 4000; ++i)
        ASSERT_EQ(out[i * 2], 0) << "frame " << i;
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_EQ(stream->getPosition(), 3000u);

    // Played again after its end, it starts from the beginning.
    stream->play();
    const std::vector<int16_t> again = render(10);
    EXPECT_EQ(again[0], rampData[0]);
    EXPECT_EQ(again[18], rampData[9]);
}

TEST_F(MusicStreamTest, LoopGoesFromTheLastFrameStraightToTheFirst)
{
    stream = MusicStream::open(folder.file("ramp.wav"));
    ASSERT_NE(stream, nullptr);
    stream->setLooping(true);
    stream->play();
    const std::vector<int16_t> out = render(7500);
    for (uint32_t i = 0; i < 7500; ++i)
        ASSERT_EQ(out[i * 2], rampData[i % 3000]) << "frame " << i;
    EXPECT_TRUE(stream->isPlaying());
    EXPECT_EQ(stream->getPosition(), 1500u);
}

TEST_F(MusicStreamTest, StopAndPlayAtTheRememberedPositionContinueAtTheSameFrame)
{
    stream = MusicStream::open(folder.file("ramp.wav"));
    ASSERT_NE(stream, nullptr);
    stream->play();
    render(1234);
    const uint32_t position = stream->getPosition();
    EXPECT_EQ(position, 1234u);
    stream->stop();
    for (int16_t s : render(500))
        ASSERT_EQ(s, 0);
    EXPECT_EQ(stream->getPosition(), position);
    stream->play();
    ASSERT_TRUE(stream->setPosition(position));
    std::vector<int16_t> out = render(100);
    for (uint32_t i = 0; i < 100; ++i)
        ASSERT_EQ(out[i * 2], rampData[1234 + i]) << "frame " << i;

    // Moving elsewhere drops what was decoded ahead.
    ASSERT_TRUE(stream->setPosition(10));
    out = render(5);
    EXPECT_EQ(out[0], rampData[10]);
    EXPECT_EQ(out[8], rampData[14]);
    EXPECT_FALSE(stream->setPosition(3001));
}

// A pause and a resume as the music system makes them (the position read,
// the stream stopped; later played and set back to that position) are not
// heard: what follows the resume is, sample for sample, what an uninterrupted
// play gives from that point. The file is at 32 kHz, so its output frames
// fall between the file's frames: a resume that skipped or repeated audio,
// or that went back to the decoder for what the ring still holds (a seek
// starts the interpolation afresh at a whole frame), sounds different.
TEST_F(MusicStreamTest, PauseAndResumeContinueAsAnUninterruptedPlay)
{
    ASSERT_TRUE(
        audiotest::writeFile(folder.file("noise.wav"), audiotest::simpleWav(noiseSamples(12000, 12345), 1, 32000)));

    struct Case
    {
        const char* name;
        bool looping;
        std::vector<uint32_t> pauses;   // output frames played before each pause
    };
    // 12000 frames at 32 kHz are 16537 output frames.
    const Case cases[] = {
        {"once, early", false, {1}},
        {"once, mid-file", false, {7777}},
        {"several pauses", false, {300, 301, 4096, 2500}},
        {"just before the end of a one-shot", false, {16530}},
        {"across the loop seam", true, {16530, 10, 3}},
        {"in the second pass of a loop", true, {20001}},
    };
    const uint32_t total = 30000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MusicStream* reference = MusicStream::open(folder.file("noise.wav"));
        ASSERT_NE(reference, nullptr);
        reference->setLooping(c.looping);
        reference->play();
        const std::vector<int16_t> uninterrupted = render(total);
        ASSERT_TRUE(reference->close());

        stream = MusicStream::open(folder.file("noise.wav"));
        ASSERT_NE(stream, nullptr);
        stream->setLooping(c.looping);
        stream->play();
        std::vector<int16_t> heard;
        for (uint32_t played : c.pauses)
        {
            const std::vector<int16_t> part = render(played);
            heard.insert(heard.end(), part.begin(), part.end());
            const uint32_t position = stream->getPosition();
            stream->stop();
            for (int16_t sample : render(700))
                ASSERT_EQ(sample, 0) << "sound while paused";
            stream->play();
            ASSERT_TRUE(stream->setPosition(position));
        }
        const std::vector<int16_t> rest = render(total - static_cast<uint32_t>(heard.size() / 2));
        heard.insert(heard.end(), rest.begin(), rest.end());
        ASSERT_EQ(heard.size(), uninterrupted.size());
        size_t firstDifference = 0;
        while (firstDifference < heard.size() && heard[firstDifference] == uninterrupted[firstDifference])
            ++firstDifference;
        EXPECT_EQ(firstDifference, heard.size()) << "output frame " << firstDifference / 2 << " differs";
        ASSERT_TRUE(stream->close());
        stream = nullptr;
    }
}

// A resume whose position is not where the mix stands: the mixer ran on
// for a moment after the position was read and again after the stream was
// played (so the position lies behind the mix, and the ring takes it back),
// a position that lies ahead of the mix in what the ring holds (skipped to in
// the ring), and the frame just before the ring's first one (not in the ring:
// decoded afresh from there). The file is at 32 kHz, where 441 output frames
// are exactly 320 of the file's, so each move lands on a whole output frame;
// one that went to the decoder instead of the ring, or landed a frame off,
// gives other samples. The stream first goes to frame 33000 of 40000: further
// than the ring holds, so it is decoded from there, and what is left of the
// file fits in the ring, so nothing mixed is written over while a case runs.
TEST_F(MusicStreamTest, AResumeBehindOrAheadOfTheMixUsesTheRingOnlyForWhatItHolds)
{
    ASSERT_TRUE(
        audiotest::writeFile(folder.file("long.wav"), audiotest::simpleWav(noiseSamples(40000, 777), 1, 32000)));
    const uint32_t start = 33000;

    // What a stream played from `frame` on gives, without a pause.
    auto playedFrom = [&](uint32_t frame, uint32_t frames) {
        MusicStream* reference = MusicStream::open(folder.file("long.wav"));
        EXPECT_NE(reference, nullptr);
        if (!reference)
            return std::vector<int16_t>();
        reference->play();
        EXPECT_TRUE(reference->setPosition(frame));
        std::vector<int16_t> out = render(frames);
        EXPECT_TRUE(reference->close());
        return out;
    };
    auto firstDifference = [](const std::vector<int16_t>& heard, const std::vector<int16_t>& expected,
                              size_t from) {
        size_t i = 0;
        while (i < heard.size() && from + i < expected.size() && heard[i] == expected[from + i])
            ++i;
        return i;
    };
    const uint32_t tail = 3000;
    // Made before the stream under test is open: render() mixes every stream.
    const std::vector<int16_t> uninterrupted = playedFrom(start, 9000);
    const std::vector<int16_t> fromJustBefore = playedFrom(start - 1, tail);

    auto startStream = [&] {
        stream = MusicStream::open(folder.file("long.wav"));
        ASSERT_NE(stream, nullptr);
        stream->play();
        ASSERT_TRUE(stream->setPosition(start));
    };
    auto endStream = [&] {
        ASSERT_TRUE(stream->close());
        stream = nullptr;
    };

    {
        SCOPED_TRACE("behind the mix: the ring takes it back");
        startStream();
        render(1000);
        const uint32_t paused = stream->getPosition();
        render(441);   // the mixer ran on before the stop
        stream->stop();
        for (int16_t sample : render(700))
            ASSERT_EQ(sample, 0) << "sound while paused";
        stream->play();
        render(441);   // and again before the position was set back
        ASSERT_TRUE(stream->setPosition(paused));
        const std::vector<int16_t> heard = render(tail);
        EXPECT_EQ(firstDifference(heard, uninterrupted, 1000 * 2), heard.size());
        endStream();
    }
    {
        SCOPED_TRACE("ahead of the mix, in the ring: skipped to");
        startStream();
        render(1000);
        const uint32_t earlier = stream->getPosition();
        render(2205);
        const uint32_t later = stream->getPosition();
        ASSERT_TRUE(stream->setPosition(earlier));
        ASSERT_TRUE(stream->setPosition(later));
        const std::vector<int16_t> heard = render(tail);
        EXPECT_EQ(firstDifference(heard, uninterrupted, (1000 + 2205) * 2), heard.size());
        endStream();
    }
    {
        SCOPED_TRACE("the frame just before the ring's first: decoded afresh");
        startStream();
        render(882);
        ASSERT_TRUE(stream->setPosition(start - 1));
        const std::vector<int16_t> heard = render(tail);
        EXPECT_EQ(firstDifference(heard, fromJustBefore, 0), heard.size());
        endStream();
    }
}

TEST_F(MusicStreamTest, StreamVolumeScalesEveryStreamAndStaysAcrossPlays)
{
    ASSERT_TRUE(audiotest::writeFile(folder.file("loud.wav"),
                                     audiotest::simpleWav(audiotest::constantSamples(20000, 2000, 2), 2, 44100)));
    stream = MusicStream::open(folder.file("loud.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(device->getStreamVolume(), 255);
    stream->play();
    EXPECT_EQ(render(1)[0], 20000);
    device->setStreamVolume(0);
    for (int16_t s : render(100))
        ASSERT_EQ(s, 0);
    stream->stop();
    stream->play();
    for (int16_t s : render(100))
        ASSERT_EQ(s, 0);
    device->setStreamVolume(128);
    EXPECT_NEAR(render(1)[0], 20000 * 128 / 255, 1);
    device->setStreamVolume(300);
    EXPECT_EQ(device->getStreamVolume(), 255);
}

TEST_F(MusicStreamTest, OtherRatesAreBroughtToTheOutputRate)
{
    // A ramp at half the output rate lasts twice as long, every second frame
    // halfway between its neighbours.
    ASSERT_TRUE(audiotest::writeFile(folder.file("half.wav"),
                                     audiotest::simpleWav(audiotest::rampSamples(1000, 0, 30), 1, 22050)));
    stream = MusicStream::open(folder.file("half.wav"));
    ASSERT_NE(stream, nullptr);
    stream->play();
    const std::vector<int16_t> out = render(2100);
    for (uint32_t i = 0; i < 1998; ++i)
        ASSERT_EQ(out[i * 2], static_cast<int16_t>(i * 15)) << "frame " << i;
    uint32_t sounding = 0;
    for (uint32_t i = 0; i < 2100; ++i)
        if (out[i * 2] != 0)
            sounding = i + 1;
    EXPECT_EQ(sounding, 2000u);
    EXPECT_EQ(stream->getPosition(), 1000u);
}

TEST_F(MusicStreamTest, OggVorbisDecodesToTheEncodedSignal)
{
    // One second of a 441 Hz sine: 100 frames per period at the output rate.
    std::vector<int16_t> sine(44100 * 2);
    for (uint32_t i = 0; i < 44100; ++i)
        sine[i * 2] = sine[i * 2 + 1] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * i / 100.0)));
    ASSERT_TRUE(audiotest::writeOgg(folder.file("Music.OGG"), sine, 2, 44100));
    // Game-style name: upper case and backslashes.
    folder.enter();
    stream = MusicStream::open("MUSIC.ogg");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getLength(), 44100u);
    stream->setLooping(true);
    stream->play();
    const std::vector<int16_t> out = render(44100 + 22050);
    double error = 0.0, energy = 0.0;
    for (uint32_t i = 0; i < 44100 + 22050; ++i)
    {
        const double expected = sine[(i % 44100) * 2];
        error += (out[i * 2] - expected) * (out[i * 2] - expected);
        energy += expected * expected;
    }
    // A lossy codec: the decoded signal is close, not equal.
    EXPECT_LT(error / energy, 0.01);
    EXPECT_EQ(stream->getPosition(), 22050u);
}

TEST_F(MusicStreamTest, RefusesWhatItCannotPlay)
{
    EXPECT_EQ(MusicStream::open(folder.file("missing.ogg")), nullptr);
    ASSERT_TRUE(audiotest::writeFile(folder.file("text.ogg"), {'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(MusicStream::open(folder.file("text.ogg")), nullptr);
    ASSERT_TRUE(audiotest::writeFile(folder.file("fake.ogg"), {'O', 'g', 'g', 'S', 0, 0, 0, 0}));
    EXPECT_EQ(MusicStream::open(folder.file("fake.ogg")), nullptr);

    audiotest::WavLayout liar;
    liar.data = audiotest::pcm16(audiotest::constantSamples(1, 40));
    liar.declaredDataSize = 0x7FFFFFFF;
    ASSERT_TRUE(audiotest::writeFile(folder.file("liar.wav"), audiotest::buildWav(liar)));
    EXPECT_EQ(MusicStream::open(folder.file("liar.wav")), nullptr);

    audiotest::WavLayout floats;
    floats.formatTag = 3;
    floats.bitsPerSample = 32;
    floats.data = std::vector<uint8_t>(64, 0);
    ASSERT_TRUE(audiotest::writeFile(folder.file("float.wav"), audiotest::buildWav(floats)));
    EXPECT_EQ(MusicStream::open(folder.file("float.wav")), nullptr);

    // No stream without an open device.
    device->release();
    EXPECT_EQ(MusicStream::open(folder.file("ramp.wav")), nullptr);
    device = AudioDevice::open();
}

TEST_F(MusicStreamTest, CloseCanBeToldToFail)
{
    stream = MusicStream::open(folder.file("ramp.wav"));
    ASSERT_NE(stream, nullptr);
    stream->play();
    AudioDevice::setManualFailures(AudioDevice::FailStreamClose);
    EXPECT_FALSE(stream->close());
    // Still a working stream.
    EXPECT_EQ(render(3)[4], rampData[2]);
}

} // namespace
