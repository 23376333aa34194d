// Layout numbers from the menus' files become whole virtual-screen units by
// truncation toward zero; numbers beyond the int range must stop at its ends
// instead of wrapping round (the plain conversion is undefined there).

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "gui/GuiAnimatedButton.h"
#include "gui/GuiImage.h"
#include "menus/HighScores.h"
#include "menus/MenuBuilder.h"
#include "tests/menus/MenuTestHelpers.h"

namespace
{

using namespace menutest;

// The files take plain decimal numbers only: a one and that many zeros.
std::string big(int zeros)
{
    return "1" + std::string(size_t(zeros), '0');
}

TEST(MenuBuilderTest, ConfiguredNumbersTruncateTowardZeroAndStopAtTheIntRange)
{
    struct Case
    {
        float value;
        int expected;
    };
    const Case cases[] = {
        {12.9f, 12},          {-12.9f, -12},        {0.5f, 0},           {-0.5f, 0},
        {2147483520.0f, 2147483520}, {2147483648.0f, INT_MAX}, {3e9f, INT_MAX}, {1e30f, INT_MAX},
        {-2147483648.0f, INT_MIN},   {-3e9f, INT_MIN},         {-1e30f, INT_MIN}, {INFINITY, INT_MAX},
        {-INFINITY, INT_MIN},        {NAN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBuilder::truncateToInt(c.value), c.expected) << c.value;
}

TEST_F(MenuTest, HugeLayoutNumbersPlaceWidgetsAtTheEndsOfTheIntRange)
{
    write("cfg/menu_main.cfg", "startButton_x = " + big(30) + "\nstartButton_y = -" + big(30) + "\nstartButton_w = 5" +
                                   std::string(9, '0') + "\nstartButton_h = 40.9\n"
                                   "startButton_frames_outOfFocus = gfx\\button.tga\n");
    // Beyond the float range the number itself stops at the largest float.
    write("cfg/menu_general.cfg", "logo = gfx\\logo.tga\nlogo_x = " + big(40) + "\nlogo_y = -" + big(38) + "\n");
    GameMenus::initialise();

    GuiImage* logo = widgetAt<GuiImage>(menu(1), 0);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->x, INT_MAX);
    EXPECT_EQ(logo->y, INT_MIN);
    GuiAnimatedButton* start = widgetAt<GuiAnimatedButton>(menu(1), 1);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->x, INT_MAX);
    EXPECT_EQ(start->y, INT_MIN);
    EXPECT_EQ(start->width, INT_MAX);
    EXPECT_EQ(start->height, 40);
    // The pointer can still reach nothing out there, and nothing wraps round
    // onto the visible screen.
    menu(1)->mouseMoved(400, 300);
    EXPECT_FALSE(start->hasFocus);
}

TEST_F(MenuTest, TheNameEntryButtonTakesHugeLayoutNumbersTheSameWay)
{
    write("cfg/menu_levelFinished.cfg", "continueButton_x = -" + big(12) + "\ncontinueButton_y = " + big(20) +
                                            "\ncontinueButton_w = 120.7\ncontinueButton_h = -" + big(10) + "\n");
    HighScores dialog(nullptr);
    EXPECT_EQ(dialog.continueButton->x, INT_MIN);
    EXPECT_EQ(dialog.continueButton->y, INT_MAX);
    EXPECT_EQ(dialog.continueButton->width, 120);
    EXPECT_EQ(dialog.continueButton->height, 0); // negative sizes become 0
}

} // namespace
