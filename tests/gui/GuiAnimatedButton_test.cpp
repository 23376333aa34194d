// Animated buttons: frame sets found on disk, the three states and their
// animations, clicks that freeze every button of the screen, the sounds, and
// the drawn quads.

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "engine/GLTexture.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiLabel.h"
#include "gui/GuiScreen.h"
#include "tests/gui/GuiTestHelpers.h"

namespace
{

using Names = std::list<std::string>;

class GuiAnimatedButtonTest : public guitest::GuiTest
{
protected:
    // A button whose three states have 3, 4 and 2 frames.
    GuiAnimatedButton* makeButton(const std::string& prefix)
    {
        for (int i = 1; i <= 4; ++i)
        {
            std::string n = std::to_string(i);
            if (i <= 3)
                writeImage("gfx/" + prefix + "out_frame0" + n + ".tga", 8, 8);
            writeImage("gfx/" + prefix + "in_frame0" + n + ".tga", 8, 8);
            if (i <= 2)
                writeImage("gfx/" + prefix + "click_frame0" + n + ".tga", 8, 8);
        }
        GuiAnimatedButton* button = new GuiAnimatedButton();
        button->setFramesOutOfFocus("gfx\\" + prefix + "out_frame01.tga");
        button->setFramesInFocus("gfx\\" + prefix + "in_frame01.tga");
        button->setFramesClicked("gfx\\" + prefix + "click_frame01.tga");
        return button;
    }
    // One animation step per call (any positive time of at least a frame).
    static void step(GuiAnimatedButton& button, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            button.runAnimation(0.1f, 10.0f);
    }
};

} // namespace

TEST_F(GuiAnimatedButtonTest, FindFramesListsAFrameSetOrTheSingleImage)
{
    writeImage("gfx/B_FRAME01.TGA", 4, 4);
    writeImage("gfx/B_FRAME02.TGA", 4, 4);
    writeImage("gfx/B_FRAMEWORK.PNG", 4, 4); // other extension: no match
    writeImage("gfx/a_frame_b_frame7.tga", 4, 4);

    struct Case
    {
        const char* name;
        Names expected;
    };
    const Case cases[] = {
        {"gfx\\b_FRAME.tga", {"GFX\\B_FRAME01.TGA", "GFX\\B_FRAME02.TGA"}},
        {"gfx\\b_frame99.tga", {"GFX\\B_FRAME01.TGA", "GFX\\B_FRAME02.TGA"}}, // lower case counts too
        {"gfx\\logo.png", {"GFX\\LOGO.PNG"}},                                 // a single image, even missing
        {"gfx\\a_FRAME_x_frame1.tga", {}},                                   // cut at the last _FRAME
        {"gfx\\a_frame_b_frame1.tga", {"GFX\\a_frame_b_frame7.tga"}},
        {"gfx\\nothing_frame1.tga", {}},
    };
    for (const Case& c : cases)
    {
        Names found{"kept"};
        GuiAnimatedButton::findFrames(c.name, found);
        Names expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(found, expected) << c.name;
    }

    // Without a folder part the names come without one; without a dot the
    // pattern has no extension.
    writeImage("top_frame1", 4, 4);
    Names found;
    GuiAnimatedButton::findFrames("TOP_FRAME", found);
    EXPECT_EQ(found, (Names{"top_frame1"}));
}

TEST_F(GuiAnimatedButtonTest, FrameSettersReplaceTheListOfTheirStateOnly)
{
    writeImage("gfx/b_frame01.tga", 16, 8);
    writeImage("gfx/b_frame02.tga", 16, 8);
    GuiAnimatedButton button;
    button.setFramesOutOfFocus("gfx\\b_frame01.tga");
    ASSERT_EQ(button.framesOutOfFocus.size(), 2u);
    EXPECT_EQ(button.framesOutOfFocus[0]->width, 16);
    EXPECT_EQ(button.framesOutOfFocus[1]->fileName, "GFX\\B_FRAME02.TGA");

    button.setFramesOutOfFocus("gfx\\missing.tga"); // one (checkerboard) frame
    ASSERT_EQ(button.framesOutOfFocus.size(), 1u);
    EXPECT_EQ(button.framesOutOfFocus[0]->fileName, "GFX\\MISSING.TGA");
    button.setFramesInFocus("gfx\\missing_frame.tga"); // a set without files: none
    EXPECT_TRUE(button.framesInFocus.empty());
    EXPECT_TRUE(button.framesClicked.empty());

    button.state = 2;
    button.currentFrame = 1;
    button.frameTime = 0.05f;
    button.setFramesClicked("gfx\\b_frame01.tga");
    EXPECT_EQ(button.state, 2u);
    EXPECT_EQ(button.currentFrame, 1u);
    EXPECT_EQ(button.frameTime, 0.05f);
    EXPECT_EQ(button.getCurrentFrame(), button.framesClicked[1]);
    button.currentFrame = 2;
    EXPECT_EQ(button.getCurrentFrame(), nullptr);
    button.state = 3;
    button.currentFrame = 0;
    EXPECT_EQ(button.getCurrentFrame(), nullptr);
}

TEST_F(GuiAnimatedButtonTest, AtMostOneFrameStepPerCallAndNoneWithoutARate)
{
    GuiAnimatedButton* button = makeButton("r");
    // 10 frames per second, 0.25 s between redraws: one step each, the rest dropped.
    for (uint32_t expected : {1u, 2u, 0u, 1u})
    {
        button->runAnimation(0.25f, 10.0f);
        EXPECT_EQ(button->currentFrame, expected);
        EXPECT_EQ(button->frameTime, 0.0f);
    }
    // Short steps gather until a whole frame has passed.
    button->runAnimation(0.06f, 10.0f);
    EXPECT_EQ(button->currentFrame, 1u);
    button->runAnimation(0.05f, 10.0f);
    EXPECT_EQ(button->currentFrame, 2u);

    for (float rate : {0.0f, -5.0f})
    {
        button->runAnimation(10.0f, rate);
        EXPECT_EQ(button->currentFrame, 2u);
    }
    delete button;
}

TEST_F(GuiAnimatedButtonTest, FocusPlaysTheInFocusFramesForwardsAndBackAgain)
{
    GuiAnimatedButton* button = makeButton("f");
    step(*button, 2);
    ASSERT_EQ(button->currentFrame, 2u);

    button->hasFocus = true;
    button->gainedFocus();
    EXPECT_EQ(button->state, 1u);
    EXPECT_EQ(button->currentFrame, 0u);
    step(*button, 6); // 4 frames: held on the last
    EXPECT_EQ(button->currentFrame, 3u);
    EXPECT_EQ(button->getCurrentFrame(), button->framesInFocus[3]);

    button->hasFocus = false;
    button->lostFocus();
    EXPECT_EQ(button->state, 1u);
    step(*button, 2);
    EXPECT_EQ(button->currentFrame, 1u);
    // Focused again on the way back: forwards from where it is.
    button->hasFocus = true;
    button->gainedFocus(); // state 1: nothing restarts
    step(*button);
    EXPECT_EQ(button->currentFrame, 2u);
    button->hasFocus = false;
    step(*button, 2);
    EXPECT_EQ(button->currentFrame, 0u);
    EXPECT_EQ(button->state, 1u);
    step(*button); // at frame 0: back to the out-of-focus loop
    EXPECT_EQ(button->state, 0u);
    EXPECT_EQ(button->currentFrame, 0u);
    step(*button);
    EXPECT_EQ(button->currentFrame, 1u);
    delete button;
}

TEST_F(GuiAnimatedButtonTest, AClickFreezesEveryAnimatedButtonOfTheScreenUntilReset)
{
    writeSound("snd/click.wav");
    writeSound("snd/over.wav");
    GuiScreen screen;
    GuiAnimatedButton* first = makeButton("a");
    GuiAnimatedButton* second = makeButton("b");
    GuiLabel* label = new GuiLabel();
    screen.addWidget(first);
    screen.addWidget(label);
    screen.addWidget(second);
    first->setClickedSound("snd\\click.wav");
    second->setClickedSound("snd\\click.wav");
    ASSERT_NE(first->clickedSound->buffer, nullptr);
    EXPECT_FALSE(first->clickedSound->isPlaying());
    step(*second, 2);

    first->keyboardPressed(65); // not Space or Enter
    EXPECT_EQ(first->state, 0u);
    first->mousePressed(-100, 5000, 2); // any button, anywhere
    EXPECT_EQ(first->state, 2u);
    EXPECT_EQ(second->state, 2u);
    EXPECT_EQ(second->currentFrame, 0u);
    EXPECT_TRUE(first->clickedSound->isPlaying());
    EXPECT_FALSE(second->clickedSound->isPlaying());

    second->keyboardPressed(13);
    second->keyboardPressed(32);
    EXPECT_FALSE(second->clickedSound->isPlaying());
    step(*first, 5); // the clicked frames play once and hold
    EXPECT_EQ(first->currentFrame, 1u);
    // Clicked buttons ignore the focus.
    first->setOverSound("snd\\over.wav");
    first->gainedFocus();
    EXPECT_EQ(first->state, 2u);
    EXPECT_FALSE(first->overSound->isPlaying());

    screen.reset();
    EXPECT_EQ(first->state, 0u);
    EXPECT_EQ(first->currentFrame, 0u);
    EXPECT_EQ(second->state, 0u);
    second->keyboardPressed(32);
    EXPECT_EQ(second->state, 2u);
    EXPECT_TRUE(second->clickedSound->isPlaying());
    EXPECT_EQ(label->color[0], 0.0f); // other widgets are left alone

    // A button of no screen clicks alone.
    screen.reset();
    GuiAnimatedButton loose;
    loose.mousePressed(0, 0, 1);
    EXPECT_EQ(loose.state, 2u);
    EXPECT_EQ(first->state, 0u);
}

TEST_F(GuiAnimatedButtonTest, TheOverSoundStartsOnlyWhenItIsNotPlayingAlready)
{
    writeSound("snd/over.wav");
    GuiAnimatedButton* button = makeButton("s");
    button->setOverSound("snd\\over.wav");
    ASSERT_NE(button->overSound->buffer, nullptr);
    EXPECT_FALSE(button->overSound->isPlaying());
    button->overSound->setVolume(0.2f);
    button->gainedFocus();
    EXPECT_TRUE(button->overSound->isPlaying());
    EXPECT_EQ(button->overSound->volume, 1.0f);

    // Still playing: a new focus does not restart it.
    button->reset();
    button->overSound->setVolume(0.3f);
    button->gainedFocus();
    EXPECT_EQ(button->state, 1u);
    EXPECT_EQ(button->overSound->volume, 0.3f);

    // A missing sound file gives a sound that does nothing.
    button->setOverSound("snd\\missing.wav");
    button->reset();
    button->gainedFocus();
    EXPECT_FALSE(button->overSound->isPlaying());
    delete button;
}

TEST_F(GuiAnimatedButtonTest, DrawsItsFrameCentredAtTexelSizeWithTheShadowFirst)
{
    writeImage("gfx/pic.tga", 40, 10);
    GuiAnimatedButton button;
    button.setFramesOutOfFocus("gfx\\pic.tga");
    button.setPosition(100, 200);
    button.setSize(60, 30); // centre (130, 215)
    button.setColor(1.0f, 0.5f, 0.25f, 0.75f);
    button.dropShadow = true;
    button.setDropShadowOffset(3.0f, -2.0f);
    button.setDropShadowColor(0.1f, 0.2f, 0.3f, 0.4f);

    guitest::logDrawing([&] { button.windowRedrawing(); });
    using guitest::Point;
    EXPECT_EQ(guitest::loggedVertices(), (std::vector<Point>{{113, 208}, {153, 208}, {153, 218}, {113, 218},
                                                             {110, 210}, {150, 210}, {150, 220}, {110, 220}}));
    EXPECT_EQ(guitest::loggedColours(),
              (std::vector<std::vector<float>>{{0.1f, 0.2f, 0.3f, 0.4f}, {1.0f, 0.5f, 0.25f, 0.75f}}));
    auto binds = glcalllog::only({"glBindTexture"});
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].ints[1], button.framesOutOfFocus[0]->texId);

    // No frame in the current state: nothing at all, not even the shadow.
    button.state = 1;
    guitest::logDrawing([&] { button.windowRedrawing(); });
    EXPECT_TRUE(glcalllog::calls().empty());
}

TEST_F(GuiAnimatedButtonTest, RedrawsAdvanceByTheTimeBetweenThem)
{
    GuiAnimatedButton* button = makeButton("t");
    button->frameRate = 10.0f;
    button->timer.reset();
    guitest::ManualClock::advance(250);
    button->windowRedrawing();
    EXPECT_EQ(button->currentFrame, 1u);
    guitest::ManualClock::advance(50);
    button->windowRedrawing();
    EXPECT_EQ(button->currentFrame, 1u);
    guitest::ManualClock::advance(5000); // a long pause is still one step
    button->windowRedrawing();
    EXPECT_EQ(button->currentFrame, 2u);
    delete button;
}
