// The name-entry dialog as it appears: the screen behind it darkened, the
// two title lines and the typed name in the text colour over their shadows,
// and the continue button, drawn in one frame and swapped.

#define GL_CALL_LOG_DEFINE
#include "support/GlCallLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GLWindow.h"
#include "gui/GuiScreen.h"
#include "menus/HighScores.h"
#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

std::vector<uint8_t> frame;

void keepFrame()
{
    frame = gltest::readBackBuffer(0, 0, 800, 600);
}

// A picture of one colour, every texel opaque.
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

class NameEntryDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mkdir("gfx", 0755);
        // A font whose every glyph is a full square, so text shows as blocks.
        ASSERT_TRUE(tgatest::writeBytes(folder.folder + "/gfx/font.tga", plainTga(64, 64, 0xFFFFFFFFu)));
        ASSERT_TRUE(tgatest::writeBytes(folder.folder + "/gfx/button.tga", plainTga(40, 20, 0xFF00FF00u)));
        folder.write("cfg/menu_general.cfg", "menuFont = gfx\\font.tga\nmenuFontColor_r = 1\nmenuFontColor_a = 1\n"
                                             "textDropShadowColor_b = 1\ntextDropShadowColor_a = 1\n"
                                             "textDropShadowOffset_x = 0\ntextDropShadowOffset_y = 40\n");
        folder.write("cfg/menu_levelFinished.cfg",
                     "continueButton_x = 380\ncontinueButton_y = 500\ncontinueButton_w = 40\ncontinueButton_h = 20\n"
                     "continueButton_frames_outOfFocus = gfx\\button.tga\n");
        gltest::openWindow(800, 600);
        background.clearColor[0] = background.clearColor[1] = background.clearColor[2] = 1.0f;
        background.swapBuffers = false;
    }
    void TearDown() override { gltest::closeWindow(); }

    // One redraw of the dialog, kept before its swap.
    void draw(HighScores& dialog)
    {
        glcalllog::beforeSwap(keepFrame);
        dialog.windowRedrawing();
        glcalllog::beforeSwap(nullptr);
        ASSERT_EQ(frame.size(), 800u * 600u * 4u);
    }
    const uint8_t* at(int x, int y) const { return &frame[(size_t(y) * 800 + size_t(x)) * 4]; }
    // How many pixels of the rows are mostly red, and mostly blue.
    int countInRows(int top, int bottom, int channel) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 800; ++x)
            {
                const uint8_t* p = at(x, y);
                int others = channel == 0 ? std::max(p[1], p[2]) : std::max(p[0], p[1]);
                count += (p[channel] > 200 && others < 60) ? 1 : 0;
            }
        return count;
    }

    gametest::TemporaryWorkingFolder folder;
    GuiScreen background;
};

TEST_F(NameEntryDrawTest, TheDialogDarkensTheScreenBehindAndWritesItsLines)
{
    HighScores dialog(&background);
    draw(dialog);
    // The white screen behind is darkened to a tenth.
    const uint8_t* corner = at(5, 590);
    EXPECT_NEAR(corner[0], 26, 3);
    EXPECT_NEAR(corner[1], 26, 3);
    EXPECT_NEAR(corner[2], 26, 3);
    // "New high score!": 15 glyphs of 32, centred on 800: 480 wide from x 160.
    EXPECT_EQ(countInRows(40, 56, 0), 480 * 16);
    EXPECT_GT(at(200, 48)[0], 200);
    EXPECT_LT(at(150, 48)[0], 60);
    // Its shadow, 40 lower, shows below the second line's text.
    EXPECT_GT(countInRows(112 + 8, 112 + 24, 2), 0);
    // No name typed yet: the row shows only the caret, 3 wide, at the centre
    // where the first letter will appear, inside the darker field.
    EXPECT_EQ(countInRows(222, 238, 0), 3 * 16);
    EXPECT_GT(at(403, 230)[0], 200);
    EXPECT_LT(at(430, 230)[0], 60);
    // The continue button in its own colours.
    const uint8_t* button = at(400, 510);
    EXPECT_GT(button[1], 200);
    EXPECT_LT(button[0], 60);

    for (char c : std::string("Jo"))
        dialog.typeCharacter(c);
    draw(dialog);
    // Two glyphs of 24 centred on 800 and on the row at 224 of height 16,
    // and the caret moved on by half a glyph per letter: after them.
    EXPECT_EQ(countInRows(222, 238, 0), 48 * 16 + 3 * 16);
    EXPECT_GT(at(400, 230)[0], 200);
    EXPECT_GT(at(427, 230)[0], 200);
    EXPECT_LT(at(432, 230)[0], 60);
    // The field's frame reaches well past the longest name on both sides.
    EXPECT_GT(at(100, 230)[0], 100);
    EXPECT_GT(at(699, 230)[0], 100);
    EXPECT_LT(at(92, 230)[0], 60);
    EXPECT_LT(at(708, 230)[0], 60);

    // With the name full there is no caret.
    for (char c : std::string("abcdefghijklmnopqr"))
        dialog.typeCharacter(c);
    draw(dialog);
    EXPECT_EQ(countInRows(222, 238, 0), 20 * 24 * 16);
}

} // namespace
