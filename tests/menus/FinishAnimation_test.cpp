/*
 * Tests that the game rules build the finish animation once from the configured frames and fade it
 * in over the whole screen while a won level's finish time runs out. The fixture writes three
 * numbered frame images and a config naming the first one, a two-second finish time and a frame
 * rate of 12. TearDown shuts the rules down and clears the finished flag so later tests start
 * clean.
 */
#include <gtest/gtest.h>

#include "game/Game.h"
#include "game/GameRules.h"
#include "gui/GuiAnimatedButton.h"
#include "tests/menus/MenuTestHelpers.h"

namespace
{

using namespace menutest;

class FinishAnimationTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // Three consecutive frames exist on disk, so the config that names only frame 00 is
        // expected to give a set of three.
        for (const char* frame : {"gfx/finish/end_frame00.tga", "gfx/finish/end_frame01.tga", "gfx/finish/end_frame02.tga"})
            writeImage(frame, 32, 32);
        write("cfg/game.cfg", "finishAnimationTime = 2\nfinishAnimationFrames = gfx\\finish\\end_frame00.tga\n"
                              "finishAnimationFrameRate = 12\n");
    }
    void TearDown() override
    {
        GameRules::shutdown();
        GameRules::finished = 0;
        MenuTest::TearDown();
    }
};

TEST_F(FinishAnimationTest, TheFrameSetLoopsInEveryStateAndLastsUntilShutdown)
{
    GameRules::initialise();
    GuiAnimatedButton* animation = GameRules::finishAnimation;
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->framesOutOfFocus.size(), 3u);
    EXPECT_EQ(animation->framesInFocus.size(), 3u);
    EXPECT_EQ(animation->framesClicked.size(), 3u);
    EXPECT_FLOAT_EQ(animation->frameRate, 12.0f);
    GameRules::initialise(); // the next level load keeps it
    EXPECT_EQ(GameRules::finishAnimation, animation);
    GameRules::shutdown();
    EXPECT_EQ(GameRules::finishAnimation, nullptr);
}

TEST_F(FinishAnimationTest, ItFadesInOverTheViewWhileTheFinishRuns)
{
    GameRules::initialise();
    GuiAnimatedButton* animation = GameRules::finishAnimation;
    // A clicked state and a hidden button, so any change the draw makes is visible.
    animation->state = 2;
    animation->visible = false;

    GameRules::finished = 0;
    GameRules::draw();
    EXPECT_FALSE(animation->visible) << "not drawn before the win";

    GameRules::finished = 1;
    GameRules::finishTimeRemaining = 1.5f;
    GameRules::draw();
    EXPECT_TRUE(animation->visible);
    EXPECT_EQ(animation->state, 0u);
    EXPECT_EQ(animation->x, 0);
    EXPECT_EQ(animation->y, 0);
    // Its box is the 800 by 600 screen it is drawn in, whatever the window's shape.
    EXPECT_EQ(animation->width, 800);
    EXPECT_EQ(animation->height, 600);
    // With a finish time of 2 s and 1.5 s left, alpha is (2 - 1.5) / 2 = 0.25; with 0.5 s left it
    // is 0.75.
    EXPECT_FLOAT_EQ(animation->color[3], 0.25f);

    GameRules::finishTimeRemaining = 0.5f;
    GameRules::draw();
    EXPECT_FLOAT_EQ(animation->color[3], 0.75f);

    // Once the level is over it is no longer drawn.
    GameRules::finishTimeRemaining = 0.0f;
    // A marker alpha that would change if a draw with no time left still touched the animation.
    animation->color[3] = 0.1f;
    GameRules::draw();
    EXPECT_FLOAT_EQ(animation->color[3], 0.1f);
}

} // namespace
