// The software mixer through its manual backend: what a buffer with a known
// pattern of samples sounds like after volume, pan, frequency, looping and
// mixing with others.

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using platform::AudioBackend;
using platform::AudioBuffer;
using platform::AudioDevice;
using platform::AudioFormat;

namespace
{

// Builds an integer PCM format (tag 1) with blockAlign = channels x bits / 8. For example, stereo
// 16-bit gives 4 bytes per frame, and at 44100 Hz averageBytesPerSecond is 176400. The device
// refuses a blockAlign that does not match, so both fields have to follow from channels and bits.
AudioFormat pcmFormat(uint16_t channels, uint16_t bits, uint32_t rate = 44100)
{
    AudioFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.samplesPerSecond = rate;
    f.averageBytesPerSecond = rate * f.blockAlign;
    return f;
}

// Each test opens the manual backend's device once; AudioDevice::render then pulls mixed output
// from it in the test's own thread.
class AudioMixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AudioDevice::selectBackend(AudioBackend::Manual));
        device = AudioDevice::open();
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        // The buffers are destroyed before the device's reference is released. The count of 0 then
        // shows that the test held exactly the one reference SetUp took.
        buffers.clear();
        if (device)
            device->release();
        EXPECT_EQ(AudioDevice::getOpenCount(), 0);
    }

    // A 16-bit buffer holding the given interleaved samples.
    AudioBuffer* buffer16(const std::vector<int16_t>& samples, uint16_t channels = 1, uint32_t rate = 44100)
    {
        // Byte size is sample count x 2 because samples are 16-bit. Stereo samples are
        // interleaved, so such a buffer holds half as many frames as samples.
        AudioBuffer* b = device->createBuffer(pcmFormat(channels, 16, rate), static_cast<uint32_t>(samples.size() * 2));
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        EXPECT_TRUE(b->write(0, samples.data(), static_cast<uint32_t>(samples.size() * 2)));
        // The fixture owns each buffer. Tests clear the vector between cases so earlier sounds
        // stop adding to the next mix.
        buffers.emplace_back(b);
        return b;
    }

    AudioBuffer* buffer8(const std::vector<uint8_t>& samples, uint16_t channels = 1)
    {
        AudioBuffer* b = device->createBuffer(pcmFormat(channels, 8), static_cast<uint32_t>(samples.size()));
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        EXPECT_TRUE(b->write(0, samples.data(), static_cast<uint32_t>(samples.size())));
        buffers.emplace_back(b);
        return b;
    }

    std::vector<int16_t> render(uint32_t frames)
    {
        // Every slot is preset to 12345, so a frame the mixer failed to write would show as 12345
        // rather than silence. Output is interleaved stereo: left at even indices, right at odd.
        std::vector<int16_t> out(frames * 2, 12345);
        EXPECT_TRUE(AudioDevice::render(out.data(), frames));
        return out;
    }

    // Sample i holds i x step, so the value read back tells which source frame was played. 1000
    // frames at step 10 peak at 9990, well inside int16.
    static std::vector<int16_t> ramp(uint32_t frames, int16_t step = 10)
    {
        std::vector<int16_t> r(frames);
        for (uint32_t i = 0; i < frames; ++i)
            r[i] = static_cast<int16_t>(i * step);
        return r;
    }

    AudioDevice* device = nullptr;
    std::vector<std::unique_ptr<AudioBuffer>> buffers;
};

// One mixing case: volume and pan go to the buffer, and the expected left and right output values
// are given for a constant input sample.
struct LevelCase
{
    const char* what;
    long volume;
    long pan;
    int16_t sample;
    int expectLeft;
    int expectRight;
};

TEST_F(AudioMixerTest, VolumeAndPanScaleEachSide)
{
    // -600 hundredths of a decibel is a factor of 10^(-0.3) = 0.501.
    const int half = static_cast<int>(10000 * std::pow(10.0, -0.3));
    // Volume and pan are in hundredths of a decibel. Pan to one side lowers only the other side by
    // that amount: pan 600 lowers the left by 6 dB to about 5011 and leaves the right at 10000.
    // -10000 is silence.
    const LevelCase cases[] = {
        {"full volume centre", 0, 0, 10000, 10000, 10000},
        {"pan hard right", 0, 10000, 10000, 0, 10000},
        {"pan hard left", 0, -10000, 10000, 10000, 0},
        {"-600 both sides", -600, 0, 10000, half, half},
        {"pan 600 right halves the left", 0, 600, 10000, half, 10000},
        {"silence", -10000, 0, 10000, 0, 0},
        {"negative samples keep their sign", 0, 0, -20000, -20000, -20000},
    };
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 1000 constant frames against 100 rendered, so the buffer never ends while being checked.
        AudioBuffer* b = buffer16(std::vector<int16_t>(1000, c.sample));
        ASSERT_TRUE(b->setVolume(c.volume));
        ASSERT_TRUE(b->setPan(c.pan));
        ASSERT_TRUE(b->play(false));
        const std::vector<int16_t> out = render(100);
        for (uint32_t i = 0; i < 100; ++i)
        {
            // A tolerance of 1 absorbs rounding in the decibel scaling.
            ASSERT_NEAR(out[i * 2], c.expectLeft, 1) << "frame " << i;
            ASSERT_NEAR(out[i * 2 + 1], c.expectRight, 1) << "frame " << i;
        }
        // Removes this case's buffer so it adds nothing to the next case's mix.
        buffers.clear();
    }
}

TEST_F(AudioMixerTest, EightBitSamplesAreUnsignedAroundTheMiddle)
{
    // 128 is silence; 255 and 0 are the loudest positive and negative.
    AudioBuffer* silent = buffer8(std::vector<uint8_t>(500, 128));
    // 128 maps to exactly 0; every one of the 400 output values must be 0.
    silent->play(false);
    std::vector<int16_t> out = render(200);
    for (int16_t s : out)
        ASSERT_EQ(s, 0);
    buffers.clear();

    // Stereo 8-bit: left and right are separate samples.
    std::vector<uint8_t> stereo;
    for (int i = 0; i < 100; ++i)
    {
        stereo.push_back(192);
        stereo.push_back(64);
    }
    // Samples are (s - 128) x 256 per channel, so 192 becomes 16384 on the left and 64 becomes
    // -16384 on the right.
    buffer8(stereo, 2)->play(false);
    out = render(50);
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_EQ(out[i * 2], (192 - 128) * 256);
        ASSERT_EQ(out[i * 2 + 1], (64 - 128) * 256);
    }
}

// 88200 is twice the format's 44100 Hz, so output frame i plays source frame 2i, whose value is
// 20i. The 1000 frames are used up after 500 output frames, followed by silence and a stopped
// status.
TEST_F(AudioMixerTest, DoubleFrequencyStepsTwoFramesAndEndsInHalfTheTime)
{
    AudioBuffer* b = buffer16(ramp(1000));
    ASSERT_TRUE(b->setFrequency(88200));
    b->play(false);
    const std::vector<int16_t> out = render(600);
    for (uint32_t i = 0; i < 500; ++i)
        ASSERT_EQ(out[i * 2], static_cast<int16_t>(i * 20)) << "frame " << i;
    for (uint32_t i = 500; i < 600; ++i)
        ASSERT_EQ(out[i * 2], 0) << "frame " << i;
    EXPECT_EQ(b->getStatus(), 0u);
}

TEST_F(AudioMixerTest, HalfFrequencyInterpolatesBetweenFrames)
{
    // A 22050 Hz format mixed at 44100 steps half a frame at a time. With step 100, output frame i
    // is 50i: odd frames are midpoints, so frame 3 lies between 100 and 200 and gives 150.
    AudioBuffer* b = buffer16(ramp(100, 100), 1, 22050);
    b->play(false);
    const std::vector<int16_t> out = render(20);
    for (uint32_t i = 0; i < 20; ++i)
        ASSERT_EQ(out[i * 2], static_cast<int16_t>(i * 50)) << "frame " << i;
}

// A one-shot plays its 100 frames, then is silent. Its status clears and its position returns to
// 0.
TEST_F(AudioMixerTest, OneShotStopsAtItsEndAndReturnsToTheStart)
{
    AudioBuffer* b = buffer16(std::vector<int16_t>(100, 7000));
    b->play(false);
    EXPECT_EQ(b->getStatus(), AudioBuffer::statusPlaying);
    const std::vector<int16_t> out = render(150);
    for (uint32_t i = 0; i < 100; ++i)
        ASSERT_EQ(out[i * 2], 7000);
    for (uint32_t i = 100; i < 150; ++i)
        ASSERT_EQ(out[i * 2], 0);
    EXPECT_EQ(b->getStatus(), 0u);
    EXPECT_EQ(b->getCurrentPosition(), 0u);
}

// 350 frames are 3.5 passes over the 100-frame loop with no repeated or dropped frame. The
// position is in bytes: frame 50 x 2 = 100.
TEST_F(AudioMixerTest, LoopPassesItsEndWithoutAGap)
{
    const std::vector<int16_t> r = ramp(100);
    AudioBuffer* b = buffer16(r);
    b->play(true);
    EXPECT_EQ(b->getStatus(), AudioBuffer::statusPlaying | AudioBuffer::statusLooping);
    const std::vector<int16_t> out = render(350);
    for (uint32_t i = 0; i < 350; ++i)
        ASSERT_EQ(out[i * 2], r[i % 100]) << "frame " << i;
    EXPECT_EQ(b->getCurrentPosition(), 50u * 2);
}

// After 30 frames the position is 60 bytes. A stopped buffer adds nothing to the mix, and play
// resumes at frame 30, not at the start.
TEST_F(AudioMixerTest, StopKeepsThePositionAndPlayGoesOn)
{
    const std::vector<int16_t> r = ramp(200);
    AudioBuffer* b = buffer16(r);
    b->play(false);
    render(30);
    ASSERT_TRUE(b->stop());
    EXPECT_EQ(b->getCurrentPosition(), 60u);
    std::vector<int16_t> out = render(10);
    for (int16_t s : out)
        ASSERT_EQ(s, 0);
    b->play(false);
    out = render(5);
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_EQ(out[i * 2], r[30 + i]);
}

TEST_F(AudioMixerTest, PositionCanBeMovedWhilePlaying)
{
    const std::vector<int16_t> r = ramp(200);
    AudioBuffer* b = buffer16(r);
    b->play(true);
    render(10);
    // Position is in bytes. Byte 301 lies inside frame 150, so playback goes on from frame 150.
    // out[4] is the left channel of the third rendered frame, frame 152.
    ASSERT_TRUE(b->setCurrentPosition(150 * 2 + 1));   // rounded down to frame 150
    std::vector<int16_t> out = render(3);
    EXPECT_EQ(out[0], r[150]);
    EXPECT_EQ(out[4], r[152]);
    // Byte 400 is the end of the 200-frame buffer and is refused. The position stays where the
    // three rendered frames left it, frame 153.
    EXPECT_FALSE(b->setCurrentPosition(200 * 2));
    EXPECT_EQ(b->getCurrentPosition(), 153u * 2);
}

// Voices are summed, then limited to the int16 range. In frame 0 the two mono +30000 voices and
// the two stereo -30000 voices cancel to 0. The stereo buffers hold 4 samples, which is 2 frames,
// so from frame 2 on 60000 clamps to 32767 on both sides.
TEST_F(AudioMixerTest, FullScaleSoundsClipInsteadOfWrapping)
{
    buffer16(std::vector<int16_t>(100, 30000))->play(false);
    buffer16(std::vector<int16_t>(100, 30000))->play(false);
    buffer16(std::vector<int16_t>{-30000, -30000, -30000, -30000}, 2)->play(false);
    buffer16(std::vector<int16_t>{-30000, -30000, -30000, -30000}, 2)->play(false);
    // The two negative stereo buffers are 2 frames long; after them only the positives remain.
    std::vector<int16_t> out = render(4);
    EXPECT_EQ(out[0], 0);   // 60000 - 60000
    EXPECT_EQ(out[4], 32767);
    EXPECT_EQ(out[5], 32767);
    // Clears the first mix before checking that negative sums clamp to -32768.
    buffers.clear();
    buffer16(std::vector<int16_t>(100, -30000))->play(false);
    buffer16(std::vector<int16_t>(100, -30000))->play(false);
    out = render(2);
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[3], -32768);
}

TEST_F(AudioMixerTest, DuplicatesShareSamplesButNotTheirState)
{
    // The master stays outside the fixture's vector and is deleted by hand below, while its
    // duplicate goes on playing.
    AudioBuffer* master = device->createBuffer(pcmFormat(1, 16), 400);
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(master->setVolume(-1200));
    ASSERT_TRUE(master->setPan(300));
    ASSERT_TRUE(master->setFrequency(22050));
    // A duplicate takes over volume, pan and frequency, but starts stopped at position 0.
    std::unique_ptr<AudioBuffer> copy(device->duplicateBuffer(master));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getVolume(), -1200);
    EXPECT_EQ(copy->getPan(), 300);
    EXPECT_EQ(copy->getFrequency(), 22050u);
    EXPECT_EQ(copy->getCurrentPosition(), 0u);
    EXPECT_EQ(copy->getStatus(), 0u);

    // Samples written into the master after duplication are heard in the copy,
    // and they stay alive after the master is gone.
    const std::vector<int16_t> samples(200, 5000);
    ASSERT_TRUE(master->write(0, samples.data(), 400));
    delete master;
    copy->setVolume(0);
    copy->setPan(0);
    // 0 restores the format's own rate, 44100.
    copy->setFrequency(0);   // back to the format's own rate
    EXPECT_EQ(copy->getFrequency(), 44100u);
    copy->play(false);
    std::vector<int16_t> out = render(10);
    EXPECT_EQ(out[0], 5000);
    // out[19] is the right channel of frame 9, the last one rendered.
    EXPECT_EQ(out[19], 5000);

    // Two copies play independently.
    std::unique_ptr<AudioBuffer> second(device->duplicateBuffer(copy.get()));
    second->play(true);
    copy->stop();
    render(5);
    EXPECT_EQ(copy->getStatus(), 0u);
    EXPECT_NE(second->getStatus(), 0u);
    EXPECT_EQ(copy->getCurrentPosition(), 10u * 2);
    EXPECT_EQ(second->getCurrentPosition(), 5u * 2);
}

TEST_F(AudioMixerTest, RefusesFormatsAndValuesTheDeviceCannotTake)
{
    struct FormatCase
    {
        const char* what;
        AudioFormat format;
        uint32_t bytes;
        bool accepted;
    };
    AudioFormat floatTag = pcmFormat(1, 16);
    floatTag.formatTag = 3;
    AudioFormat noChannels = pcmFormat(1, 16);
    noChannels.channels = 0;
    AudioFormat wrongAlign = pcmFormat(2, 16);
    wrongAlign.blockAlign = 2;
    // Accepted are tag 1, one or two channels, 8 or 16 bits, a matching blockAlign, rates from 100
    // to 200000 and sizes from 100 bytes down to above 2 and up to sizeMax. The 96 bytes for the
    // three-channel and 24-bit cases are whole numbers of their frames, so only the channel count
    // or bit depth causes the refusal.
    const FormatCase cases[] = {
        {"16-bit mono", pcmFormat(1, 16), 100, true},
        {"8-bit stereo", pcmFormat(2, 8), 100, true},
        {"lowest rate", pcmFormat(1, 16, 100), 100, true},
        {"floating point tag", floatTag, 100, false},
        {"no channels", noChannels, 100, false},
        {"three channels", pcmFormat(3, 16), 96, false},
        {"24-bit", pcmFormat(1, 24), 96, false},
        {"block alignment not matching", wrongAlign, 100, false},
        {"rate too low", pcmFormat(1, 16, 99), 100, false},
        {"rate too high", pcmFormat(1, 16, 200001), 100, false},
        {"too small", pcmFormat(1, 16), 2, false},
        {"too large", pcmFormat(1, 16), AudioBuffer::sizeMax + 2, false},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AudioBuffer> b(device->createBuffer(c.format, c.bytes));
        EXPECT_EQ(b != nullptr, c.accepted);
    }

    // Each refused setter leaves the buffer as it was. The buffer holds 20 bytes, so a 4-byte
    // write at offset 18 runs past its end.
    AudioBuffer* b = buffer16(std::vector<int16_t>(10, 0));
    EXPECT_FALSE(b->setVolume(1));
    EXPECT_FALSE(b->setVolume(-10001));
    EXPECT_FALSE(b->setPan(10001));
    EXPECT_FALSE(b->setFrequency(99));
    EXPECT_FALSE(b->setFrequency(200001));
    EXPECT_FALSE(b->write(18, "abcd", 4));
    EXPECT_EQ(b->getVolume(), 0);
    EXPECT_EQ(b->getFrequency(), 44100u);
}

// The primary buffer cannot play. Its volume scales the summed mix, and destroying it brings back
// full level.
TEST_F(AudioMixerTest, PrimaryBufferVolumeScalesTheWholeMix)
{
    std::unique_ptr<AudioBuffer> primary(device->createPrimaryBuffer());
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(primary->isPrimary());
    EXPECT_FALSE(primary->play(false));
    buffer16(std::vector<int16_t>(100, 10000))->play(true);
    EXPECT_EQ(render(1)[0], 10000);
    ASSERT_TRUE(primary->setVolume(-10000));
    EXPECT_EQ(render(1)[0], 0);
    primary.reset();
    EXPECT_EQ(render(1)[0], 10000);
}

// Every open returns the same device and raises the count. The backend cannot be changed while the
// device is open.
TEST(AudioDeviceTest, SharedByReferenceAndFailsWhenTold)
{
    ASSERT_TRUE(AudioDevice::selectBackend(AudioBackend::Manual));
    AudioDevice* first = AudioDevice::open();
    AudioDevice* second = AudioDevice::open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(AudioDevice::getOpenCount(), 2);
    EXPECT_FALSE(AudioDevice::selectBackend(AudioBackend::Sdl));

    // A buffer playing when the last reference goes stays a valid, silent object.
    std::unique_ptr<AudioBuffer> b(first->createBuffer(pcmFormat(1, 16), 100));
    ASSERT_NE(b, nullptr);
    const std::vector<int16_t> samples(50, 9000);
    b->write(0, samples.data(), 100);
    b->play(true);
    first->release();
    // Even after the first release, one reference still holds the device open, so the looping
    // buffer is still heard.
    std::vector<int16_t> out(8);
    EXPECT_TRUE(AudioDevice::render(out.data(), 4));
    EXPECT_EQ(out[0], 9000);
    second->release();
    EXPECT_EQ(AudioDevice::getOpenCount(), 0);
    // Once the last reference is gone, render fails and writes silence.
    EXPECT_FALSE(AudioDevice::render(out.data(), 4));
    EXPECT_EQ(out[0], 0);
    // A buffer that outlives its device still accepts setters and can be destroyed afterwards.
    EXPECT_TRUE(b->setVolume(-100));
    b.reset();

    // FailOpen makes open return null without taking a reference.
    ASSERT_TRUE(AudioDevice::selectBackend(AudioBackend::Manual, AudioDevice::FailOpen));
    EXPECT_EQ(AudioDevice::open(), nullptr);
    EXPECT_EQ(AudioDevice::getOpenCount(), 0);

    // These flags make only setCooperativeLevel and createPrimaryBuffer fail; open itself still
    // succeeds.
    ASSERT_TRUE(AudioDevice::selectBackend(AudioBackend::Manual,
                                           AudioDevice::FailCooperativeLevel | AudioDevice::FailPrimaryBuffer));
    AudioDevice* failing = AudioDevice::open();
    ASSERT_NE(failing, nullptr);
    EXPECT_FALSE(failing->setCooperativeLevel(0, 2));
    EXPECT_EQ(failing->createPrimaryBuffer(), nullptr);
    failing->release();
    // Selects the manual backend without failure flags again, so no later test inherits them.
    ASSERT_TRUE(AudioDevice::selectBackend(AudioBackend::Manual));
}

} // namespace
