/*
 * Tests GLAviPlayer against AVI clips written to a temporary folder and played in a real GL
 * window. SetUp installs a fake clock, so each test moves time forward by hand and play() steps
 * frames in a fixed way. The tests check frames by reading the player's texture back and comparing
 * it with the written frame. They check drawing by sampling the shown framebuffer. For files that
 * cannot be played, they check the console message and that the player is left finished and
 * unloaded. TearDown takes the fake clock out again and closes the window each test opened.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "support/AudioFixtures.h"
#include "support/AviFixtures.h"
#include "support/GlTestWindow.h"
#include "support/ShownPixels.h"
#include "engine/GLAviPlayer.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "platform/PlatformClock.h"

namespace
{

// The time fakeClock reports. SetUp sets it to 1000, and tests only ever add to it before calling
// play().
uint32_t fakeNow = 0;
uint32_t fakeClock()
{
    return fakeNow;
}

// glFinish makes every drawing command complete before the pixel is read back.
std::vector<int> shownPixel(int x, int y)
{
    glFinish();
    return showntest::shownPixel(x, y);
}

class GLAviPlayerTest : public ::testing::Test
{
protected:
    // Clearing the console here means each test's message checks see only what its own player
    // printed.
    void SetUp() override
    {
        fakeNow = 1000;
        platform::setClockSource(fakeClock);
        GLConsole::clear();
    }
    // Undoes the clock source SetUp installed, then closes the window the test opened.
    void TearDown() override
    {
        platform::setClockSource(nullptr);
        gltest::closeWindow();
    }

    // EXPECT rather than ASSERT, so the path is returned even if writing fails; the player built
    // from it then fails to load.
    std::string writeClip(const avitest::AviClip& clip, const std::string& name = "clip.avi")
    {
        std::string path = folder.file(name);
        EXPECT_TRUE(avitest::writeAvi(path, clip));
        return path;
    }

    // Each frame is built from its own index, so frames differ and a wrong frame fails the texel
    // comparison.
    static avitest::AviClip patternClip(int width, int height, int frames, uint32_t durationMs = 40)
    {
        avitest::AviClip clip;
        clip.width = width;
        clip.height = height;
        clip.frameDurationMs = durationMs;
        for (int f = 0; f < frames; ++f)
            clip.frames.push_back(avitest::patternFrame(width, height, f));
        return clip;
    }

    // Checks the texture's w by h corner against the frame, bottom row
    // first, and the rest of the texture for black.
    void expectTextureHolds(const GLAviPlayer& player, const avitest::Frame& frame, int w, int h)
    {
        // The texture read back has four bytes per texel, and its size must match the player's
        // power-of-two size. Inside the w by h corner, texel bytes 0..2 must equal the frame's
        // three bytes per pixel in the same order. Every texel outside the corner must have those
        // bytes at zero.
        int tw = 0, th = 0;
        std::vector<uint8_t> texels = gltest::readTexture(player.textureId, 0, tw, th);
        ASSERT_EQ(int(player.textureWidth), tw);
        ASSERT_EQ(int(player.textureHeight), th);
        std::vector<uint8_t> expected = avitest::bottomUp(frame, w, h);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
            {
                const uint8_t* t = &texels[(size_t(y) * tw + x) * 4];
                uint8_t b = 0, g = 0, r = 0;
                if (x < w && y < h)
                {
                    const uint8_t* e = &expected[(size_t(y) * w + x) * 3];
                    b = e[0];
                    g = e[1];
                    r = e[2];
                }
                ASSERT_EQ(b, t[0]) << "x " << x << " y " << y;
                ASSERT_EQ(g, t[1]) << "x " << x << " y " << y;
                ASSERT_EQ(r, t[2]) << "x " << x << " y " << y;
            }
    }

    audiotest::TemporaryFolder folder;
};

// The frames reach the texture as written, bottom row first, also for an odd
// width whose rows the file pads; rewinding brings frame 0 back.
TEST_F(GLAviPlayerTest, TextureHoldsEachFrameBottomUpForAnOddWidth)
{
    // A 5 by 3 clip gets an 8 by 4 texture, the next powers of two. Each of the two calls adds 41
    // ms, more than the 40 ms frame, so the frame goes 0, 1, 2.
    gltest::openWindow(800, 600);
    avitest::AviClip clip = patternClip(5, 3, 3);
    GLAviPlayer player(writeClip(clip));
    ASSERT_TRUE(player.loaded());
    EXPECT_EQ(8u, player.textureWidth);
    EXPECT_EQ(4u, player.textureHeight);
    EXPECT_EQ(3u, player.frameCount);
    EXPECT_EQ(40u, player.frameDuration);
    expectTextureHolds(player, clip.frames[0], 5, 3);
    for (int call = 0; call < 2; ++call)
    {
        fakeNow += 41;
        player.play();
    }
    EXPECT_EQ(2u, player.frame);
    expectTextureHolds(player, clip.frames[2], 5, 3);
    player.rewind();
    EXPECT_EQ(0u, player.frame);
    expectTextureHolds(player, clip.frames[0], 5, 3);
}

// With 40 ms frames and a call every 10 ms the frame changes on every fifth
// call: the comparison is strict and the time above the duration is dropped.
TEST_F(GLAviPlayerTest, PacingAdvancesOnlyAfterTheFrameDurationHasPassed)
{
    // Trace with 10 ms steps. After four calls 40 ms have gathered, which is not more than 40, so
    // the frame stays 0. The fifth call reaches 50 and moves to frame 1, and the 10 ms over the
    // duration are dropped. The same pattern moves to frame 2 on the tenth call.
    gltest::openWindow(800, 600);
    GLAviPlayer player(writeClip(patternClip(2, 2, 4)));
    ASSERT_TRUE(player.loaded());
    player.rewind();
    std::vector<uint32_t> frames;
    for (int call = 0; call < 10; ++call)
    {
        fakeNow += 10;
        player.play();
        frames.push_back(player.frame);
    }
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}), frames);

    // A long stall shows one frame only.
    fakeNow += 1000;
    // 1000 ms at once still moves only from frame 2 to 3 and leaves nothing gathered. The next 41
    // ms reach frame 4, equal to the four frames, which counts as finished while still loaded.
    // Later calls stay at 4.
    player.play();
    EXPECT_EQ(3u, player.frame);
    EXPECT_EQ(0u, player.accumulatedTime);
    EXPECT_FALSE(player.isFinished());

    fakeNow += 41;
    player.play();
    EXPECT_EQ(4u, player.frame);
    EXPECT_TRUE(player.isFinished());
    EXPECT_TRUE(player.loaded());
    fakeNow += 1000;
    player.play();
    EXPECT_EQ(4u, player.frame);

    // Rewinding a finished player clears the finished state, and play() advances again from frame
    // 0.
    player.rewind();
    EXPECT_FALSE(player.isFinished());
    EXPECT_EQ(0u, player.frame);
    fakeNow += 41;
    player.play();
    EXPECT_EQ(1u, player.frame);
}

TEST_F(GLAviPlayerTest, DrawFillsTheClientHeightCentredAndUpright)
{
    // A 320 by 240 picture scaled to the 720 high client area is 960 wide and centred. It spans x
    // 160 to 1120, so x 165 and 1115 fall inside it and x 155 and 1125 fall on black. The
    // picture's first 120 rows (blue) must show at y 100 and its last rows (green) at y 620.
    gltest::openWindow(1280, 720);
    ASSERT_EQ(1280, GLWindow::getClientWidth());
    ASSERT_EQ(720, GLWindow::getClientHeight());
    avitest::Frame picture;
    avitest::Frame top = avitest::solidFrame(320, 120, 255, 0, 0);      // blue
    avitest::Frame bottom = avitest::solidFrame(320, 120, 0, 255, 0);   // green
    picture.insert(picture.end(), top.begin(), top.end());
    picture.insert(picture.end(), bottom.begin(), bottom.end());
    avitest::AviClip clip;
    clip.width = 320;
    clip.height = 240;
    clip.frames = {picture};
    GLAviPlayer player(writeClip(clip));
    ASSERT_TRUE(player.loaded());
    EXPECT_EQ(512u, player.textureWidth);
    EXPECT_EQ(256u, player.textureHeight);

    player.draw();
    EXPECT_EQ((std::vector<int>{0, 0, 255}), shownPixel(640, 100));
    EXPECT_EQ((std::vector<int>{0, 255, 0}), shownPixel(640, 620));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), shownPixel(165, 100));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), shownPixel(1115, 100));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), shownPixel(155, 100));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), shownPixel(1125, 620));
}

// Five files that must all fail the same way: missing, no frames, 65536 declared frames, audio
// only, and a width of 100000. Each prints one message and leaves texture 0, unloaded and
// finished. Rewind, play and draw must then do nothing, and the frame stays 0.
TEST_F(GLAviPlayerTest, FilesThatCannotBePlayedPrintTheMessageAndLeaveAFinishedPlayer)
{
    gltest::openWindow(800, 600);
    avitest::AviClip noFrames = patternClip(2, 2, 0);
    avitest::AviClip tooLong = patternClip(2, 2, 1);
    tooLong.declaredFrames = 65536;
    avitest::AviClip audio = patternClip(2, 2, 1);
    audio.audioOnly = true;
    avitest::AviClip wide = patternClip(2, 2, 0);
    wide.width = 100000;
    std::vector<std::string> paths = {folder.file("missing.avi"), writeClip(noFrames, "empty.avi"),
                                      writeClip(tooLong, "long.avi"), writeClip(audio, "audio.avi"),
                                      writeClip(wide, "wide.avi")};
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        GLConsole::clear();
        GLAviPlayer player(path);
        EXPECT_EQ("\nUnable to open AVI file '" + path + "'", GLConsole::getOutputText());
        EXPECT_FALSE(player.loaded());
        EXPECT_TRUE(player.isFinished());
        EXPECT_EQ(0u, player.textureId);
        player.rewind();
        player.play();
        player.draw();
        EXPECT_EQ(0u, player.frame);
    }

    // The longest stream accepted.
    tooLong.declaredFrames = 65535;
    GLConsole::clear();
    GLAviPlayer longest(writeClip(tooLong, "longest.avi"));
    EXPECT_TRUE(longest.loaded());
    EXPECT_EQ(65535u, longest.frameCount);
    EXPECT_EQ("", GLConsole::getOutputText());
}

// A frame that is gone from the file closes the player silently when it is
// due: the intro then ends.
TEST_F(GLAviPlayerTest, AFrameThatCannotBeDecodedClosesThePlayer)
{
    // Only two frames are written but five are declared. The third due frame cannot be read, so
    // the player unloads and frees its texture without printing anything. The loop stops as soon
    // as it is unloaded.
    gltest::openWindow(800, 600);
    avitest::AviClip clip = patternClip(2, 2, 2);
    clip.declaredFrames = 5;
    GLAviPlayer player(writeClip(clip));
    ASSERT_TRUE(player.loaded());
    GLConsole::clear();
    for (int call = 0; call < 3 && player.loaded(); ++call)
    {
        fakeNow += 41;
        player.play();
    }
    EXPECT_FALSE(player.loaded());
    EXPECT_TRUE(player.isFinished());
    EXPECT_EQ(0u, player.textureId);
    EXPECT_EQ("", GLConsole::getOutputText());
}

} // namespace
