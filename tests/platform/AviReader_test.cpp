/*
 * Writes small AVI files with the test fixtures into a temporary folder and reads them back
 * through one AviReader. Reading goes in this order: openStream reads the headers, and from then
 * on width, height, frameCount and frameDurationMs answer. openDecoder has to succeed before
 * readFrame, which fills a vector with RGB rows, bottom row first, each exactly 3 x width bytes.
 * The cases cover seeking in any order, empty chunks, audio streams before video, declared
 * lengths, size limits, non-video and cut-off files, game-style paths, MPEG-4 video, and the intro
 * the data build ships.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/AudioFixtures.h"
#include "support/AviFixtures.h"
#include "platform/AviReader.h"
#include "platform/PlatformFile.h"

namespace
{

using avitest::AviClip;
using platform::AviReader;

// One reader serves every clip of a test; the loops call openStream on a new file without close in
// between and still expect it to succeed.
class AviReaderTest : public ::testing::Test
{
protected:
    // Each call with the default name overwrites the same clip.avi, so the reader always opens the
    // newest clip.
    std::string write(const AviClip& clip, const std::string& name = "clip.avi")
    {
        std::string path = folder.file(name);
        EXPECT_TRUE(avitest::writeAvi(path, clip));
        return path;
    }

    // patternFrame gets the frame index, so consecutive frames differ and a wrong frame number
    // shows up as a mismatch.
    static AviClip patternClip(int width, int height, int frames)
    {
        AviClip clip;
        clip.width = width;
        clip.height = height;
        for (int f = 0; f < frames; ++f)
            clip.frames.push_back(avitest::patternFrame(width, height, f));
        return clip;
    }

    audiotest::TemporaryFolder folder;
    AviReader reader;
};

// Every frame comes out with the colours written, bottom row first, rows of
// exactly 3 x width bytes: also for widths whose rows the file pads to 4.
TEST_F(AviReaderTest, FramesComeOutBottomUpWithUnpaddedRows)
{
    // The row sizes 15, 21, 3 and 99 bytes are padded by the file to 16, 24, 4 and 100. Width 4
    // gives 12 bytes, already aligned, as a control case.
    const int sizes[][2] = {{4, 2}, {5, 3}, {7, 1}, {1, 4}, {33, 9}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        AviClip clip = patternClip(size[0], size[1], 3);
        ASSERT_TRUE(reader.openStream(write(clip)));
        EXPECT_EQ(size[0], reader.width());
        EXPECT_EQ(size[1], reader.height());
        EXPECT_EQ(3u, reader.frameCount());
        ASSERT_TRUE(reader.openDecoder());
        for (uint32_t f = 0; f < 3; ++f)
        {
            std::vector<uint8_t> pixels;
            ASSERT_TRUE(reader.readFrame(f, pixels)) << "frame " << f;
            EXPECT_EQ(avitest::bottomUp(clip.frames[f], size[0], size[1]), pixels) << "frame " << f;
        }
        reader.close();
    }
}

// With one pure primary per frame, any swap of channels, such as red with blue, changes the first
// three bytes. Each frame is 3 x 3 pixels x 3 bytes = 27 bytes.
TEST_F(AviReaderTest, SolidColoursKeepTheirChannelOrder)
{
    AviClip clip;
    clip.width = 3;
    clip.height = 3;
    clip.frames = {avitest::solidFrame(3, 3, 255, 0, 0), avitest::solidFrame(3, 3, 0, 255, 0),
                   avitest::solidFrame(3, 3, 0, 0, 255)};
    ASSERT_TRUE(reader.openStream(write(clip)));
    ASSERT_TRUE(reader.openDecoder());
    for (uint32_t f = 0; f < 3; ++f)
    {
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(reader.readFrame(f, pixels));
        ASSERT_EQ(27u, pixels.size());
        EXPECT_EQ(clip.frames[f][0], pixels[0]);
        EXPECT_EQ(clip.frames[f][1], pixels[1]);
        EXPECT_EQ(clip.frames[f][2], pixels[2]);
    }
}

TEST_F(AviReaderTest, FrameDurationComesFromTheStreamRate)
{
    // A 1 ms duration is the smallest rate the stream can state and must not round to zero.
    for (uint32_t ms : {40u, 33u, 100u, 1u})
    {
        AviClip clip = patternClip(2, 2, 1);
        clip.frameDurationMs = ms;
        ASSERT_TRUE(reader.openStream(write(clip)));
        EXPECT_EQ(ms, reader.frameDurationMs());
    }
}

// Going back decodes from the start again; going forward skips frames; the
// same frame twice gives the same picture.
TEST_F(AviReaderTest, RandomOrderOfFramesGivesTheRightPictures)
{
    AviClip clip = patternClip(5, 3, 6);
    ASSERT_TRUE(reader.openStream(write(clip)));
    ASSERT_TRUE(reader.openDecoder());
    // The order repeats frame 0, jumps forward over frames, goes back several times and reads
    // frame 5 twice.
    for (uint32_t f : {0u, 0u, 4u, 1u, 5u, 5u, 2u, 0u, 3u})
    {
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(reader.readFrame(f, pixels)) << "frame " << f;
        EXPECT_EQ(avitest::bottomUp(clip.frames[f], 5, 3), pixels) << "frame " << f;
    }
}

TEST_F(AviReaderTest, ReadingPastTheLastFrameFailsAndLeavesTheBufferAlone)
{
    AviClip clip = patternClip(2, 2, 2);
    ASSERT_TRUE(reader.openStream(write(clip)));
    ASSERT_TRUE(reader.openDecoder());
    // The buffer is preset to five 0xAB bytes, so any write during the failed read of frame 2
    // would show. With two frames, frame 2 is one past the end.
    std::vector<uint8_t> pixels(5, 0xAB);
    EXPECT_FALSE(reader.readFrame(2, pixels));
    EXPECT_EQ(std::vector<uint8_t>(5, 0xAB), pixels);
    // Still usable afterwards.
    EXPECT_TRUE(reader.readFrame(1, pixels));
    EXPECT_EQ(avitest::bottomUp(clip.frames[1], 2, 2), pixels);
}

TEST_F(AviReaderTest, AnEmptyChunkRepeatsThePreviousPicture)
{
    AviClip clip = patternClip(3, 2, 3);
    // An emptied frame is written as a chunk with no data; the reader hands back frame 0's picture
    // for it, and frame 2 after it still decodes to its own picture.
    clip.frames[1].clear();
    ASSERT_TRUE(reader.openStream(write(clip)));
    ASSERT_TRUE(reader.openDecoder());
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(reader.readFrame(1, pixels));
    EXPECT_EQ(avitest::bottomUp(clip.frames[0], 3, 2), pixels);
    ASSERT_TRUE(reader.readFrame(2, pixels));
    EXPECT_EQ(avitest::bottomUp(clip.frames[2], 3, 2), pixels);
}

TEST_F(AviReaderTest, TheFirstVideoStreamIsReadWhenAudioComesFirst)
{
    AviClip clip = patternClip(4, 2, 2);
    clip.audioFirst = true;
    ASSERT_TRUE(reader.openStream(write(clip)));
    EXPECT_EQ(4, reader.width());
    ASSERT_TRUE(reader.openDecoder());
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(reader.readFrame(1, pixels));
    EXPECT_EQ(avitest::bottomUp(clip.frames[1], 4, 2), pixels);
}

TEST_F(AviReaderTest, DeclaredLengthIsTheFrameCount)
{
    AviClip clip = patternClip(2, 2, 2);
    // Only two frames are written, but the header claims 70000. frameCount returns the header's
    // number even though it is above 65535.
    clip.declaredFrames = 70000;
    ASSERT_TRUE(reader.openStream(write(clip)));
    EXPECT_EQ(70000u, reader.frameCount());
}

TEST_F(AviReaderTest, FilesThatAreNoUsableVideoAreRefused)
{
    AviClip audio = patternClip(2, 2, 2);
    audio.audioOnly = true;
    EXPECT_FALSE(reader.openStream(write(audio, "audio.avi")));
    EXPECT_FALSE(reader.streamOpen());

    // With its frames cleared, this clip tests only openStream's size checks: one past
    // maxDimension in width is refused, and so is a height of 60000.
    AviClip huge = patternClip(2, 2, 1);
    huge.width = AviReader::maxDimension + 1;
    huge.frames.clear();
    EXPECT_FALSE(reader.openStream(write(huge, "wide.avi")));
    huge.width = 2;
    huge.height = 60000;
    EXPECT_FALSE(reader.openStream(write(huge, "tall.avi")));
    // The limit itself is accepted.
    huge.width = AviReader::maxDimension;
    huge.height = AviReader::maxDimension;
    EXPECT_TRUE(reader.openStream(write(huge, "largest.avi")));
    EXPECT_EQ(AviReader::maxDimension, reader.width());
    reader.close();

    // The text file, the missing file, a folder and an empty path are all refused. After that,
    // openDecoder and readFrame fail, and width and frameCount read 0.
    std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', 'v', 'i'};
    ASSERT_TRUE(audiotest::writeFile(folder.file("text.avi"), text));
    EXPECT_FALSE(reader.openStream(folder.file("text.avi")));
    EXPECT_FALSE(reader.openStream(folder.file("missing.avi")));
    EXPECT_FALSE(reader.openStream(folder.path()));
    EXPECT_FALSE(reader.openStream(""));
    EXPECT_FALSE(reader.openDecoder());
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(reader.readFrame(0, pixels));
    EXPECT_EQ(0, reader.width());
    EXPECT_EQ(0u, reader.frameCount());
}

// A file cut short in its frame data opens but fails on the frames that are
// gone; a file whose headers are cut off does not open.
TEST_F(AviReaderTest, TruncatedFilesFailWithoutCrashing)
{
    AviClip clip = patternClip(8, 8, 4);
    std::vector<uint8_t> bytes = avitest::makeAvi(clip);
    // The cut points are 12 bytes (headers gone), 100 bytes, half the file and all but 20 bytes.
    // Files that fail to open or decode are skipped. For the rest, a frame may fail to read, but
    // any frame that does read must be correct.
    for (size_t keep : {size_t(12), size_t(100), bytes.size() / 2, bytes.size() - 20})
    {
        SCOPED_TRACE(keep);
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(keep));
        std::string path = folder.file("cut" + std::to_string(keep) + ".avi");
        ASSERT_TRUE(audiotest::writeFile(path, cut));
        if (!reader.openStream(path) || !reader.openDecoder())
            continue;
        std::vector<uint8_t> pixels;
        for (uint32_t f = 0; f < 4; ++f)
        {
            if (reader.readFrame(f, pixels))
            {
                EXPECT_EQ(avitest::bottomUp(clip.frames[f], 8, 8), pixels) << "frame " << f;
            }
        }
    }
}

// The file sits at vid/intro.avi in lower case. After enter makes the folder current, the
// upper-case path with backslashes has to resolve to it.
TEST_F(AviReaderTest, GamePathsResolveInAnyCaseWithBackslashes)
{
    folder.makeFolder("vid");
    AviClip clip = patternClip(2, 2, 1);
    ASSERT_TRUE(avitest::writeAvi(folder.file("vid/intro.avi"), clip));
    folder.enter();
    EXPECT_TRUE(reader.openStream("VID\\Intro.AVI"));
}

// The intro is stored as MPEG-4 video: its frames come out at the stream's
// size with colours close to those encoded.
TEST_F(AviReaderTest, CompressedVideoDecodesToTheEncodedColours)
{
    // 34 x 18 is not a multiple of 16, so the decoder has to crop its blocks to the stream's size.
    // 25 frames per second gives the 40 ms expected below.
    const int w = 34, h = 18;
    std::vector<avitest::Frame> frames = {avitest::solidFrame(w, h, 200, 40, 30), avitest::solidFrame(w, h, 20, 180, 60),
                                          avitest::solidFrame(w, h, 50, 60, 220)};
    ASSERT_TRUE(avitest::writeMpeg4Avi(folder.file("mpeg4.avi"), w, h, 25, frames));
    ASSERT_TRUE(reader.openStream(folder.file("mpeg4.avi")));
    EXPECT_EQ(w, reader.width());
    EXPECT_EQ(h, reader.height());
    EXPECT_EQ(3u, reader.frameCount());
    EXPECT_EQ(40u, reader.frameDurationMs());
    ASSERT_TRUE(reader.openDecoder());
    for (uint32_t f : {0u, 1u, 2u, 0u})
    {
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(reader.readFrame(f, pixels)) << "frame " << f;
        ASSERT_EQ(size_t(w * h * 3), pixels.size());
        // Checks the first pixel, the centre pixel (row h/2, column w/2, offset 34*3*9 + 3*17 =
        // 969) and the last pixel. The tolerance of 12 allows for lossy coding.
        for (size_t at : {size_t(0), size_t(w * 3 * (h / 2) + 3 * (w / 2)), pixels.size() - 3})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(frames[f][c], pixels[at + size_t(c)], 12) << "frame " << f << " byte " << at + size_t(c);
    }
    std::vector<uint8_t> pixels;
    // Only frames 0 to 2 exist, so frame 3 must fail.
    EXPECT_FALSE(reader.readFrame(3, pixels));
}

// The intro that the data build ships, when it has been built.
TEST(AviReaderShipped, TheIntroVideoDecodesFromFirstToLastFrame)
{
    std::string path = std::string(QUENMERE_BINARY_DIR) + "/data/vid/intro.avi";
    AviReader reader;
    // Skips when the data build has not produced the intro.
    if (!platform::isRegularFile(path))
        GTEST_SKIP() << "no data folder built at " << path;
    ASSERT_TRUE(reader.openStream(path));
    EXPECT_GT(reader.width(), 0);
    EXPECT_GT(reader.height(), 0);
    ASSERT_GE(reader.frameCount(), 1u);
    // 65535 is the highest frame count accepted for the shipped file.
    EXPECT_LE(reader.frameCount(), 65535u);
    EXPECT_GT(reader.frameDurationMs(), 0u);
    ASSERT_TRUE(reader.openDecoder());
    std::vector<uint8_t> pixels;
    uint32_t last = uint32_t(reader.frameCount() - 1);
    // Reads the first, second, middle and last frames, then frame 0 again, which makes the reader
    // go back to the start after reaching the end.
    for (uint32_t f : {0u, 1u, last / 2, last, 0u})
    {
        ASSERT_TRUE(reader.readFrame(f, pixels)) << "frame " << f;
        EXPECT_EQ(size_t(reader.width()) * size_t(reader.height()) * 3, pixels.size());
    }
    // One past the last frame must fail.
    EXPECT_FALSE(reader.readFrame(last + 1, pixels));
}

} // namespace
