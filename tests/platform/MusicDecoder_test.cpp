// Music decoding of damaged files: a file whose pages in the middle are
// overwritten must survive reading, seeking to its middle, its end and its
// start, and a pause and resume of the stream that plays it.

#include "support/AudioFixtures.h"

#include "platform/AudioDevice.h"
#include "platform/MusicDecoder.h"
#include "platform/MusicStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using platform::AudioBackend;
using platform::AudioDevice;
using platform::MusicDecoder;
using platform::MusicStream;

namespace
{

const uint32_t rate = 22050;
const uint32_t seconds = 6;

// A chord that changes every quarter second, so every page holds
// different audio.
std::vector<int16_t> music()
{
    std::vector<int16_t> samples(static_cast<size_t>(rate) * seconds * 2);
    for (uint32_t i = 0; i < rate * seconds; ++i)
    {
        const double t = double(i) / rate;
        const double pitch = 220.0 * (1 + (i / (rate / 4)) % 5);
        const double v = 6000.0 * std::sin(2 * M_PI * pitch * t) + 3000.0 * std::sin(2 * M_PI * 1.5 * pitch * t);
        samples[i * 2] = static_cast<int16_t>(std::lround(v));
        samples[i * 2 + 1] = static_cast<int16_t>(std::lround(-v));
    }
    return samples;
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every Ogg page between a third and two thirds of the file gets its
// checksum, its sequence number and part of its body overwritten, and one
// page its granule position: the pages that a seek to the middle lands on.
std::vector<uint8_t> damagePages(std::vector<uint8_t> bytes)
{
    uint32_t junk = 0x9E3779B9u;
    auto next = [&junk]() {
        junk ^= junk << 13;
        junk ^= junk >> 17;
        junk ^= junk << 5;
        return static_cast<uint8_t>(junk);
    };
    bool granuleDone = false;
    for (size_t i = bytes.size() / 3; i + 27 < bytes.size() * 2 / 3; ++i)
    {
        if (std::memcmp(&bytes[i], "OggS", 4) != 0)
            continue;
        for (size_t k = 18; k < 26; ++k)   // sequence number, checksum
            bytes[k + i] = next();
        if (!granuleDone)
        {
            for (size_t k = 6; k < 14; ++k)   // granule position
                bytes[k + i] = next();
            granuleDone = true;
        }
        for (size_t k = 40; k < 120 && i + k < bytes.size(); k += 3)
            bytes[i + k] = next();
        i += 27;
    }
    return bytes;
}

class DamagedMusic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        ASSERT_TRUE(audiotest::writeOgg(folder.file("whole.ogg"), music(), 2, rate));
        std::vector<uint8_t> whole = readAll(folder.file("whole.ogg"));
        ASSERT_GT(whole.size(), 4096u);
        damaged = damagePages(whole);
        ASSERT_NE(damaged, whole);
        ASSERT_TRUE(audiotest::writeFile(folder.file("damaged.ogg"), damaged));
    }

    // Every frame the decoder gives from where it stands.
    static std::vector<int16_t> readToEnd(MusicDecoder& decoder)
    {
        std::vector<int16_t> all;
        std::vector<int16_t> piece(1024 * decoder.getChannels());
        long got;
        while ((got = decoder.read(piece.data(), 1024)) > 0)
            all.insert(all.end(), piece.begin(), piece.begin() + got * decoder.getChannels());
        return all;
    }

    audiotest::TemporaryFolder folder;
    std::vector<uint8_t> damaged;
};

TEST_F(DamagedMusic, SeekingGivesWhatReadingOnFromTheStartGives)
{
    std::unique_ptr<MusicDecoder> straight = MusicDecoder::open(folder.file("damaged.ogg"));
    ASSERT_NE(straight, nullptr);
    const std::vector<int16_t> all = readToEnd(*straight);
    const uint64_t frames = all.size() / 2;
    ASSERT_GT(frames, 0u);

    std::unique_ptr<MusicDecoder> decoder = MusicDecoder::open(folder.file("damaged.ogg"));
    ASSERT_NE(decoder, nullptr);
    std::vector<int16_t> piece(2 * 500);
    ASSERT_EQ(500, decoder->read(piece.data(), 500));
    const uint64_t length = decoder->getLength();
    // Forward to the middle, back to near the start, to the declared end and
    // to the start: each lands on the frame that plain reading reaches.
    for (uint64_t target : {length / 2, uint64_t(700), length, uint64_t(0), length / 3})
    {
        const bool moved = decoder->seek(target);
        if (target > frames)
        {
            // A damaged granule may declare more frames than the file holds.
            EXPECT_FALSE(moved) << target;
            continue;
        }
        ASSERT_TRUE(moved) << target;
        const long got = decoder->read(piece.data(), 500);
        const uint64_t expected = std::min<uint64_t>(500, frames - target);
        ASSERT_EQ(static_cast<long>(expected), std::max(got, 0L)) << target;
        for (uint64_t i = 0; i < expected * 2; ++i)
            ASSERT_EQ(all[target * 2 + i], piece[i]) << "seek to " << target << ", sample " << i;
    }
}

TEST_F(DamagedMusic, AStreamPlaysLoopsPausesAndResumesThroughTheDamage)
{
    ASSERT_TRUE(AudioDevice::selectBackend(AudioBackend::Manual));
    AudioDevice* device = AudioDevice::open();
    ASSERT_NE(device, nullptr);
    MusicStream* stream = MusicStream::open(folder.file("damaged.ogg"));
    ASSERT_NE(stream, nullptr);
    stream->setLooping(true);
    stream->play();
    std::vector<int16_t> out(2 * 44100);
    ASSERT_TRUE(AudioDevice::render(out.data(), 44100));

    // Pause and resume as the music system does, with the mixer running on
    // for a moment in between, in the middle of the file, then seeks to the
    // middle, the end and the start.
    for (uint32_t middle : {uint32_t(stream->getLength() / 2), uint32_t(stream->getLength() / 3)})
    {
        ASSERT_TRUE(stream->setPosition(middle));
        ASSERT_TRUE(AudioDevice::render(out.data(), 3000));
        const uint32_t position = stream->getPosition();
        ASSERT_TRUE(AudioDevice::render(out.data(), 64));
        stream->stop();
        stream->play();
        ASSERT_TRUE(AudioDevice::render(out.data(), 64));
        ASSERT_TRUE(stream->setPosition(position));
        ASSERT_TRUE(AudioDevice::render(out.data(), 10000));
        EXPECT_TRUE(stream->isPlaying());
    }
    EXPECT_TRUE(stream->setPosition(static_cast<uint32_t>(stream->getLength())));
    ASSERT_TRUE(AudioDevice::render(out.data(), 44100 * 2 / 2));
    EXPECT_TRUE(stream->setPosition(0));
    // Around the whole file and over the loop's seam twice.
    for (int i = 0; i < 2 * static_cast<int>(seconds) + 2; ++i)
        ASSERT_TRUE(AudioDevice::render(out.data(), 44100));
    EXPECT_TRUE(stream->isPlaying());
    EXPECT_TRUE(stream->close());
    device->release();
}

} // namespace
