// The option chooser: stepping by keys and by clicks on either half without
// wrapping, its sounds, the arrows' focus animation, and where the text and
// the arrows are drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Sound.h"
#include "gui/GuiOptionChooser.h"
#include "tests/gui/GuiTestHelpers.h"

namespace
{

// The left arrow gets a single 16×16 image and the right arrow a two-frame 24×8 set. The sounds
// exist so clicks and focus can be checked as playing.
class GuiOptionChooserTest : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        guitest::GuiTest::SetUp();
        writeSound("snd/click.wav");
        writeSound("snd/over.wav");
        writeImage("gfx/left.tga", 16, 16);
        writeImage("gfx/right_frame1.tga", 24, 8);
        writeImage("gfx/right_frame2.tga", 24, 8);
    }
    // Only the right arrow gets clicked frames, and they reuse the left image.
    void arrows(GuiOptionChooser& chooser)
    {
        chooser.setLeftButtonFramesOutOfFocus("gfx\\left.tga");
        chooser.setLeftButtonFramesInFocus("gfx\\left.tga");
        chooser.setRightButtonFramesOutOfFocus("gfx\\right_frame1.tga");
        chooser.setRightButtonFramesInFocus("gfx\\right_frame1.tga");
        chooser.setRightButtonFramesClicked("gfx\\left.tga");
    }
};

} // namespace

// With no options the index stays 0. Once options exist, 5 is clamped to the last index, 2.
// Duplicate options are kept, and a font size below 4 leaves the default of 16.
TEST_F(GuiOptionChooserTest, CurrentOptionIsClampedToTheList)
{
    GuiOptionChooser chooser;
    EXPECT_EQ(chooser.color[0], 0.0f);
    EXPECT_EQ(chooser.color[3], 1.0f);
    chooser.setCurrentOption(4);
    EXPECT_EQ(chooser.currentOption, 0u);
    chooser.addOption("a");
    chooser.addOption("b");
    chooser.addOption("a");
    EXPECT_EQ(chooser.currentOption, 0u);
    chooser.setCurrentOption(5);
    EXPECT_EQ(chooser.currentOption, 2u);
    chooser.setCurrentOption(1);
    EXPECT_EQ(chooser.currentOption, 1u);
    EXPECT_EQ(chooser.options, (std::vector<std::string>{"a", "b", "a"}));

    chooser.setFontSize(3.0f);
    EXPECT_EQ(chooser.fontSize, 16.0f);
    chooser.setFontSize(4.0f);
    EXPECT_EQ(chooser.fontSize, 4.0f);
}

// The centre is 100 + 200 / 2 = 200. A click at x 200 or less steps back and one beyond it steps
// forward, whatever the button. Only a click that changes the option plays the click sound.
TEST_F(GuiOptionChooserTest, StepsByKeysAndClicksWithoutWrappingAndSoundsOnlyForAClickThatChanges)
{
    GuiOptionChooser chooser;
    chooser.setPosition(100, 0);
    chooser.setSize(200, 40); // centre x 200
    chooser.addOption("off");
    chooser.addOption("on");
    chooser.setClickedSound("snd\\click.wav");
    ASSERT_NE(chooser.clickedSound->buffer, nullptr);

    // Key 39 steps forward and stops at the last option.
    chooser.keyboardPressed(39);
    EXPECT_EQ(chooser.currentOption, 1u);
    chooser.keyboardPressed(39);
    EXPECT_EQ(chooser.currentOption, 1u);
    EXPECT_FALSE(chooser.clickedSound->isPlaying()); // keys never sound

    chooser.mousePressed(250, 10, 1); // right half, at the end already
    EXPECT_EQ(chooser.currentOption, 1u);
    EXPECT_FALSE(chooser.clickedSound->isPlaying());
    chooser.mousePressed(200, 10, 2); // exactly the centre: left, any button
    EXPECT_EQ(chooser.currentOption, 0u);
    EXPECT_TRUE(chooser.clickedSound->isPlaying());

    chooser.clickedSound->stop();
    chooser.mousePressed(150, 900, 4); // the vertical position plays no part
    EXPECT_EQ(chooser.currentOption, 0u);
    EXPECT_FALSE(chooser.clickedSound->isPlaying());
    chooser.mousePressed(201, -50, 4);
    EXPECT_EQ(chooser.currentOption, 1u);
    EXPECT_TRUE(chooser.clickedSound->isPlaying());

    // Key 37 steps back and stops at the first option, and key 13 changes nothing.
    chooser.keyboardPressed(37);
    EXPECT_EQ(chooser.currentOption, 0u);
    chooser.keyboardPressed(37);
    chooser.keyboardPressed(13);
    EXPECT_EQ(chooser.currentOption, 0u);
}

// Focus is passed to both arrows. The over sound is replayed on every gain, even while it is still
// playing, which the volume going back to 1.0 shows.
TEST_F(GuiOptionChooserTest, FocusDrivesTheArrowsAndRestartsTheOverSoundEveryTime)
{
    GuiOptionChooser chooser;
    arrows(chooser);
    chooser.setOverSound("snd\\over.wav");
    chooser.gainedFocus();
    EXPECT_TRUE(chooser.leftButton.hasFocus);
    EXPECT_EQ(chooser.leftButton.state, 1u);
    EXPECT_EQ(chooser.rightButton.state, 1u);
    EXPECT_TRUE(chooser.overSound->isPlaying());
    chooser.overSound->setVolume(0.3f);
    chooser.gainedFocus();
    EXPECT_EQ(chooser.overSound->volume, 1.0f); // played again although still playing

    chooser.lostFocus();
    EXPECT_FALSE(chooser.leftButton.hasFocus);
    EXPECT_FALSE(chooser.rightButton.hasFocus);

    chooser.addOption("x");
    chooser.addOption("y");
    chooser.setCurrentOption(1);
    // setButtonStates sets both arrows, and reset returns them to state 0 while keeping the chosen
    // option.
    chooser.setButtonStates(2);
    EXPECT_EQ(chooser.leftButton.state, 2u);
    chooser.reset();
    EXPECT_EQ(chooser.leftButton.state, 0u);
    EXPECT_EQ(chooser.rightButton.state, 0u);
    EXPECT_EQ(chooser.currentOption, 1u);

    // The shadow colour and offset are copied onto both arrows, but their own shadow stays off.
    chooser.setDropShadowColor(0.1f, 0.2f, 0.3f, 0.4f);
    chooser.setDropShadowOffset(2.0f, 3.0f);
    for (GuiAnimatedButton* arrow : {&chooser.leftButton, &chooser.rightButton})
    {
        EXPECT_EQ(arrow->dropShadowColor[3], 0.4f);
        EXPECT_EQ(arrow->dropShadowOffsetY, 3.0f);
        EXPECT_FALSE(arrow->dropShadow);
    }
}

// Ten glyphs of 16 make a 160-wide text, so it starts at 400 - 80 = 320, at y 220 - 8 = 212. The
// 16-wide left arrow ends at the text's start, at 304. The right arrow starts at 320 + 160 = 480,
// at y 220 - 8/2 = 216, sized from its first frame.
TEST_F(GuiOptionChooserTest, TextIsCentredAndTheArrowsTouchItsEnds)
{
    GuiOptionChooser chooser;
    arrows(chooser);
    chooser.setPosition(300, 200);
    chooser.setSize(200, 40); // centre (400, 220)
    chooser.addOption("0123456789");
    chooser.addOption("ab");

    guitest::logDrawing([&] { chooser.windowRedrawing(); });
    std::vector<guitest::Point> corners = guitest::loggedQuadCorners();
    ASSERT_EQ(corners.size(), 12u); // ten glyphs and two arrows
    EXPECT_EQ(corners[0], (guitest::Point{320, 212}));
    EXPECT_EQ(corners[9], (guitest::Point{464, 212}));
    EXPECT_EQ(chooser.leftButton.x, 304);
    EXPECT_EQ(chooser.leftButton.y, 212);
    EXPECT_EQ(chooser.leftButton.width, 16);
    EXPECT_EQ(chooser.rightButton.x, 480);
    EXPECT_EQ(chooser.rightButton.y, 216);
    EXPECT_EQ(chooser.rightButton.width, 24);
    EXPECT_EQ(chooser.rightButton.height, 8);
    // At the first option only the left arrow is dimmed.
    EXPECT_EQ(chooser.leftButton.color[3], 0.25f);
    EXPECT_EQ(chooser.rightButton.color[3], 1.0f);
    EXPECT_EQ(corners[10], (guitest::Point{304, 212}));
    EXPECT_EQ(corners[11], (guitest::Point{480, 216}));

    // "ab" is 32 wide, so it starts at 384 and the left arrow at 368. The shadow text is moved by
    // (5,6) to (389,218). At the last option only the right arrow is dimmed.
    chooser.setCurrentOption(1);
    chooser.dropShadow = true;
    chooser.setDropShadowOffset(5.0f, 6.0f);
    guitest::logDrawing([&] { chooser.windowRedrawing(); });
    corners = guitest::loggedQuadCorners();
    ASSERT_EQ(corners.size(), 6u); // shadow text, text, two arrows (no arrow shadow)
    EXPECT_EQ(corners[0], (guitest::Point{389, 218}));
    EXPECT_EQ(corners[2], (guitest::Point{384, 212}));
    EXPECT_EQ(chooser.leftButton.x, 368);
    EXPECT_EQ(chooser.leftButton.color[3], 1.0f);
    EXPECT_EQ(chooser.rightButton.color[3], 0.25f);
}

// With no text the arrows meet at the centre, 100 / 2 = 50.
TEST_F(GuiOptionChooserTest, WithoutOptionsBothArrowsAreDimmedAndMeetAtTheCentre)
{
    GuiOptionChooser chooser;
    arrows(chooser);
    chooser.setPosition(0, 0);
    chooser.setSize(100, 20);
    guitest::logDrawing([&] { chooser.windowRedrawing(); });
    EXPECT_EQ(guitest::loggedQuadCorners().size(), 2u);
    EXPECT_EQ(chooser.leftButton.x + chooser.leftButton.width, 50);
    EXPECT_EQ(chooser.rightButton.x, 50);
    EXPECT_EQ(chooser.leftButton.color[3], 0.25f);
    EXPECT_EQ(chooser.rightButton.color[3], 0.25f);

    // One option: both dimmed as well.
    chooser.addOption("only");
    chooser.windowRedrawing();
    EXPECT_EQ(chooser.leftButton.color[3], 0.25f);
    EXPECT_EQ(chooser.rightButton.color[3], 0.25f);
}

// Without frames neither arrow is drawn or moved, so only the three glyph quads appear.
TEST_F(GuiOptionChooserTest, AnArrowWithoutAFrameKeepsItsRectangleAndDrawsNothing)
{
    GuiOptionChooser chooser;
    chooser.addOption("abc");
    chooser.leftButton.setPosition(7, 9);
    guitest::logDrawing([&] { chooser.windowRedrawing(); });
    EXPECT_EQ(guitest::loggedQuadCorners().size(), 3u);
    EXPECT_EQ(chooser.leftButton.x, 7);
    EXPECT_EQ(chooser.leftButton.y, 9);
}
