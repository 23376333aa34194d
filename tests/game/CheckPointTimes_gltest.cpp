// The checkpoint time line drawn into the real window: what text it shows,
// in which colour and with which fade, read back from the font's GL calls
// (each glyph is one quad whose texture corner names the character).

// The one definition of the logged GL entry points for the whole gltest_game
// program: other gl tests of this folder include the header plainly.
#define GL_CALL_LOG_DEFINE
#include "support/GlCallLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/GLWindow.h"
#include "game/CheckPointTimesManager.h"
#include "game/GameRules.h"
#include "game/Trigger.h"
#include "support/GlTestWindow.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

// One drawn line: its text, the colour of its first glyph and the position
// of that glyph's top-left corner. Empty text when nothing was drawn.
struct Line
{
    std::string text;
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float left = 0.0f;
    float top = 0.0f;
};

Line readLine()
{
    Line line;
    bool inQuad = false;
    bool haveCorner = false;
    for (const glcalllog::Call& call : glcalllog::calls())
    {
        if (call.name == "glBegin")
        {
            inQuad = true;
            haveCorner = false;
        }
        else if (call.name == "glEnd")
        {
            inQuad = false;
        }
        else if (inQuad && call.name == "glColor4f" && line.text.empty())
        {
            for (int i = 0; i < 4; ++i)
                line.colour[i] = call.floats[i];
        }
        else if (inQuad && call.name == "glTexCoord2f" && !haveCorner)
        {
            int column = int(std::lround(call.floats[0] / 0.0625f));
            int row = int(std::lround(call.floats[1] / 0.0625f));
            line.text += char(row * 16 + column);
            haveCorner = true;
        }
        else if (inQuad && call.name == "glVertex3f" && line.text.size() == 1 && haveCorner && line.left == 0.0f)
        {
            line.left = call.floats[0];
            line.top = call.floats[1];
        }
    }
    return line;
}

class CheckPointTimesDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        folder.write("cfg/checkPoints.cfg", "font = gfx\\font.tga\nfontSize = 20\n"
                                            "fontColor_r = 1\nfontColor_g = 0.9\nfontColor_b = 0.8\nfontColor_a = 0.5\n"
                                            "slowerFontColor_r = 1\nslowerFontColor_g = 0.4\n"
                                            "slowerFontColor_b = 0.3\nslowerFontColor_a = 1\n"
                                            "fasterFontColor_r = 0.4\nfasterFontColor_g = 1\n"
                                            "fasterFontColor_b = 0.5\nfasterFontColor_a = 1\n"
                                            "y_position = 60\nfadeTime = 1\n");
        CheckPointTimesManager::initialise();
        GameRules::levelTimer.elapsedMilliseconds = 83456;
    }
    void TearDown() override
    {
        glcalllog::stop();
        CheckPointTimesManager::shutdown();
        gltest::closeWindow();
    }
    // Lets `ms` of wall-clock time pass, then draws once.
    Line drawAfter(uint32_t ms)
    {
        clock.advance(ms);
        glcalllog::start();
        CheckPointTimesManager::draw();
        glcalllog::stop();
        return readLine();
    }

    gametest::TemporaryWorkingFolder folder;
    gametest::ManualClock clock;
    Trigger checkpoint;
    Trigger other;
};

TEST_F(CheckPointTimesDrawTest, FirstVisitShowsTheRunningLevelTimeFadingInThenOut)
{
    EXPECT_TRUE(drawAfter(0).text.empty()); // nothing to show; the display timer starts
    CheckPointTimesManager::recordTime(&checkpoint, 5000);

    Line line = drawAfter(250);
    EXPECT_EQ(line.text, "01:23:45"); // the level clock now, not the recorded time
    EXPECT_FLOAT_EQ(line.colour[0], 1.0f);
    EXPECT_FLOAT_EQ(line.colour[1], 0.9f);
    EXPECT_FLOAT_EQ(line.colour[2], 0.8f);
    EXPECT_FLOAT_EQ(line.colour[3], 0.0f); // the fade-in starts from nothing
    // Centred across the virtual screen, its top at the y position.
    EXPECT_FLOAT_EQ(line.left, 400.0f - 8.0f * 20.0f / 2.0f);
    EXPECT_FLOAT_EQ(line.top, 60.0f);

    GameRules::levelTimer.elapsedMilliseconds = 84000;
    line = drawAfter(250);
    EXPECT_EQ(line.text, "01:24:00");
    EXPECT_NEAR(line.colour[3], 0.5f * std::sqrt(0.25f), 1e-6f); // a quarter of the fade, square-rooted

    line = drawAfter(250);
    EXPECT_NEAR(line.colour[3], 0.5f * std::sqrt(0.5f), 1e-6f);
    line = drawAfter(250);
    EXPECT_NEAR(line.colour[3], 0.5f * std::sqrt(0.75f), 1e-6f);
    // That draw used up the fade-in: the fade-out starts at full alpha.
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayTimeFadingOut);
    line = drawAfter(250);
    EXPECT_FLOAT_EQ(line.colour[3], 0.5f);
    line = drawAfter(500);
    EXPECT_NEAR(line.colour[3], 0.5f * std::sqrt(0.75f), 1e-6f);
    line = drawAfter(250);
    EXPECT_NEAR(line.colour[3], 0.5f * std::sqrt(0.25f), 1e-6f);
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayNothing);
    EXPECT_TRUE(drawAfter(250).text.empty());
}

TEST_F(CheckPointTimesDrawTest, RepeatedVisitsShowTheDifferenceInItsColour)
{
    struct Case
    {
        uint32_t before;
        uint32_t now;
        const char* text;
        float red; // 1: the slower colour, 0.4: the faster colour
        float green;
    };
    const Case cases[] = {
        {40000, 43250, "+ 00:03:25", 1.0f, 0.4f},  // 3.25 s later
        {40000, 38500, "- 00:01:50", 0.4f, 1.0f},  // 1.5 s sooner
        {40000, 40000, "+ 00:00:00", 1.0f, 0.4f},  // the same time counts as slower
        {0, 4294967295u, "- 00:00:00", 0.4f, 1.0f}, // a difference of -1 ms
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CheckPointTimesManager::initialise();
        drawAfter(0);
        CheckPointTimesManager::recordTime(&checkpoint, c.before);
        CheckPointTimesManager::recordTime(&checkpoint, c.now);
        drawAfter(100);
        Line line = drawAfter(500);
        EXPECT_EQ(line.text, c.text);
        EXPECT_FLOAT_EQ(line.colour[0], c.red);
        EXPECT_FLOAT_EQ(line.colour[1], c.green);
        EXPECT_NEAR(line.colour[3], std::sqrt(0.1f), 1e-6f);
        drawAfter(400); // ends the fade-in
        line = drawAfter(600);
        EXPECT_EQ(line.text, c.text);
        EXPECT_FLOAT_EQ(line.colour[3], 1.0f);
        line = drawAfter(600);
        EXPECT_NEAR(line.colour[3], std::sqrt(0.4f), 1e-6f);
        drawAfter(600);
        EXPECT_TRUE(drawAfter(10).text.empty());
    }
}

TEST_F(CheckPointTimesDrawTest, ANewCheckpointReplacesAFadingDisplayAtOnce)
{
    drawAfter(0);
    CheckPointTimesManager::recordTime(&checkpoint, 1000);
    CheckPointTimesManager::recordTime(&checkpoint, 3000);
    drawAfter(100);
    drawAfter(800);
    ASSERT_EQ(drawAfter(100).text, "+ 00:02:00");

    CheckPointTimesManager::recordTime(&other, 9000);
    Line line = drawAfter(300);
    EXPECT_EQ(line.text, "01:23:45");
    EXPECT_EQ(line.colour[3], 0.0f); // its own fade-in, from the start

    // A long gap between two draws ends a fade at once.
    drawAfter(5000);
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayTimeFadingOut);
    line = drawAfter(5000);
    EXPECT_FLOAT_EQ(line.colour[3], 0.5f);
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayNothing);
}

} // namespace
