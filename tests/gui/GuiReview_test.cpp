// The option chooser places its arrows from the text's width: a huge font
// size puts them beyond the int range, where they must stop at its ends
// rather than wrap round onto the other side.

#include <gtest/gtest.h>

#include <climits>

#include "gui/GuiOptionChooser.h"
#include "tests/gui/GuiTestHelpers.h"

namespace
{

class GuiReviewTest : public guitest::GuiTest
{
};

TEST_F(GuiReviewTest, ArrowsOfAHugeTextStopAtTheEndsOfTheIntRange)
{
    writeImage("gfx/arrow.tga", 16, 8);
    GuiOptionChooser chooser;
    chooser.setLeftButtonFramesOutOfFocus("gfx\\arrow.tga");
    chooser.setRightButtonFramesOutOfFocus("gfx\\arrow.tga");
    chooser.setPosition(300, 200);
    chooser.setSize(200, 40);
    chooser.addOption("on");
    chooser.setFontSize(1e30f);

    guitest::logDrawing([&] { chooser.windowRedrawing(); });
    EXPECT_EQ(chooser.leftButton.x, INT_MIN);
    EXPECT_EQ(chooser.rightButton.x, INT_MAX);
    // The arrows' tops depend on their own height only: 220 - 4.
    EXPECT_EQ(chooser.leftButton.y, 216);
    EXPECT_EQ(chooser.rightButton.y, 216);

    // An ordinary size still truncates toward zero: centre (400, 220), text
    // 2 x 5 wide from 395.
    chooser.setFontSize(5.0f);
    guitest::logDrawing([&] { chooser.windowRedrawing(); });
    EXPECT_EQ(chooser.leftButton.x, 379);
    EXPECT_EQ(chooser.rightButton.x, 405);
    EXPECT_EQ(chooser.leftButton.y, 216);
}

} // namespace
