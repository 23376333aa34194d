// The finish animation as it reaches the window: its frame sits in the middle
// of the screen whatever the window's shape, 4:3 or wide.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "engine/GLWindow.h"
#include "game/GameRules.h"
#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

// A frame of one opaque colour.
std::vector<uint8_t> plainTga(uint16_t width, uint16_t height, uint32_t bgra)
{
    tgatest::TgaHeaderFields fields;
    fields.width = width;
    fields.height = height;
    std::vector<uint8_t> bytes = tgatest::tgaHeader(fields);
    for (uint32_t i = 0; i < uint32_t(width) * height; ++i)
        tgatest::appendPixel(bytes, bgra);
    return bytes;
}

class FinishAnimationDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mkdir("gfx", 0755);
        // 200 by 100 virtual units of white.
        ASSERT_TRUE(tgatest::writeBytes(folder.folder + "/gfx/end_frame00.tga", plainTga(256, 128, 0xFFFFFFFFu)));
        folder.write("cfg/game.cfg", "finishAnimationTime = 2\nfinishAnimationFrames = gfx\\end_frame00.tga\n"
                                     "finishAnimationFrameRate = 10\n");
    }
    void TearDown() override
    {
        GameRules::shutdown();
        GameRules::finished = 0;
        gltest::closeWindow();
    }

    // One frame of the overlay over black, at the end of the fade-in, read
    // back along the window's middle row.
    std::vector<uint8_t> drawMiddleRow(int width, int height)
    {
        gltest::openWindow(width, height);
        EXPECT_EQ(GLWindow::getClientWidth(), width);
        GameRules::initialise();
        GameRules::finished = 1;
        GameRules::finishTimeRemaining = 0.0001f;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GameRules::draw();
        return gltest::readBackBuffer(0, height / 2, width, 1);
    }
    static bool white(const std::vector<uint8_t>& row, int x) { return row[size_t(x) * 4] > 200; }
    static bool black(const std::vector<uint8_t>& row, int x) { return row[size_t(x) * 4] < 50; }

    gametest::TemporaryWorkingFolder folder;
};

TEST_F(FinishAnimationDrawTest, TheFrameIsCentredOnAWideWindow)
{
    // 1280 by 720 is 16:9: the 256 texel frame is 256 virtual units, 409.6
    // pixels wide, so it spans 435 to 845 around the middle at 640.
    std::vector<uint8_t> row = drawMiddleRow(1280, 720);
    ASSERT_EQ(row.size(), 1280u * 4u);
    EXPECT_TRUE(white(row, 445)) << "left edge inside";
    EXPECT_TRUE(white(row, 835)) << "right edge inside";
    EXPECT_TRUE(black(row, 425)) << "left of the frame";
    EXPECT_TRUE(black(row, 855)) << "right of the frame";
    int left = 0;
    while (left < 1280 && !white(row, left))
        ++left;
    int right = 1279;
    while (right > 0 && !white(row, right))
        --right;
    EXPECT_NEAR(0.5 * (left + right), 639.5, 1.5);
}

TEST_F(FinishAnimationDrawTest, TheFrameIsCentredOnAFourByThreeWindow)
{
    // 800 by 600: the frame spans 272 to 528.
    std::vector<uint8_t> row = drawMiddleRow(800, 600);
    ASSERT_EQ(row.size(), 800u * 4u);
    EXPECT_TRUE(white(row, 276));
    EXPECT_TRUE(white(row, 524));
    EXPECT_TRUE(black(row, 268));
    EXPECT_TRUE(black(row, 532));
}

} // namespace
