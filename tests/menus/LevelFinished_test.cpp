/*
 * Tests the level-finished screen, menu 9, which GameMenus::initialise builds from the config
 * files the fixture writes. It checks the screen's ten widgets in their order and style, and how
 * the score counters chain through their predecessor links. It checks how long the water ramps
 * last for the water left, and the floor on a negative ramp time. It also checks that the continue
 * button restarts the level and opens the high scores once per showing.
 */
#include <gtest/gtest.h>

#include <string>

#include "fluid/ParticleManager.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "gui/GuiImage.h"
#include "gui/GuiLabel.h"
#include "gui/GuiLevelTimeDisplay.h"
#include "gui/GuiScoreLabel.h"
#include "gui/GuiWaterLevel.h"
#include "menus/GameMenus.h"
#include "menus/HighScores.h"
#include "tests/menus/HighScoresTestAccess.h"
#include "menus/Menu_LevelFinished.h"
#include "tests/menus/MenuTestHelpers.h"

namespace
{

using namespace menutest;

// Each test starts from the same menu files, no particles, default high scores and a reset level
// timer, because these are statics that every test shares.
class LevelFinishedTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // menuAnimationSpeeds becomes the buttons' frame rate (9). The button shadow and
        // timeDisplay_fontSize keys here feed the level-time display as well as the buttons.
        write("cfg/menu_general.cfg", "menuAnimationSpeeds = 9\nmenuFontColor_r = 0.5\nmenuFontColor_a = 1\n"
                                      "buttonDropShadowOffset_x = 6\nbuttonDropShadowColor_a = 0.3\n"
                                      "textDropShadowOffset_x = 1\ntimeDisplay_fontSize = 40\n");
        write("cfg/menu_levelFinished.cfg",
              "waterRampUpTime = 2\nwaterLevel_x = 90\nwaterLevel_y = 150\nwaterLevel_w = 50\nwaterLevel_h = 300\n"
              "backgroundImage = gfx\\logo.tga\nbackgroundImage_x = 10\nbackgroundImage_y = 5\n"
              "backgroundImage_w = 80.5\nbackgroundImage_h = 30\nlabelFontSizes = 24\n"
              "waterScoreLabel_x = 200\nwaterScoreLabel_y = 180\nwaterScoreCount_x = 500\nwaterScoreCount_y = 180\n"
              "timeDisplay_x = 440\ntimeDisplay_y = 236\ntimeDisplay_w = 240\ntimeDisplay_h = 40\n"
              "timeRampUpTime = 1.5\ntotalRampUpTime = 3\n" +
                  buttonKeys("continueButton", 284, 480));
        // The particle list stands for the water left, which sets the water ramp length when the
        // screen is shown.
        ParticleManager::particles.clear();
        HighScores::setDefaultScores();
        GameRules::levelTimer.reset();
    }
    // Scores and particles are reset again so that tests in other files do not inherit this
    // suite's changes.
    void TearDown() override
    {
        ParticleManager::particles.clear();
        HighScores::setDefaultScores();
        MenuTest::TearDown();
    }
    // Only the particle count matters here, so default-constructed particles are enough.
    void setWaterLeft(unsigned count)
    {
        ParticleManager::particles.clear();
        ParticleManager::particles.resize(count);
    }
    // The cast yields null if menu 9 is not a level-finished screen, which the tests catch with
    // their null checks.
    Menu_LevelFinished* screen() { return dynamic_cast<Menu_LevelFinished*>(menu(9)); }
};

TEST_F(LevelFinishedTest, TheScreenCountsItsScoresOneAfterTheOther)
{
    GameMenus::initialise();
    Menu_LevelFinished* finished = screen();
    ASSERT_NE(finished, nullptr);
    ASSERT_EQ(finished->widgets.size(), 10u);
    EXPECT_TRUE(finished->clearScreen);
    EXPECT_FLOAT_EQ(finished->waterRampUpTime, 2.0f);

    GuiWaterLevel* gauge = widgetAt<GuiWaterLevel>(finished, 0);
    ASSERT_EQ(gauge, finished->waterLevel);
    EXPECT_FALSE(gauge->enabled);
    EXPECT_EQ(gauge->height, 300);

    GuiImage* background = widgetAt<GuiImage>(finished, 1);
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->enabled);
    // The image is stretched to the full 800×600 virtual screen, while the file's width of 80.5 is
    // kept as portionWidth.
    EXPECT_EQ(background->width, 800);
    EXPECT_EQ(background->height, 600);
    EXPECT_FLOAT_EQ(background->portionWidth, 80.5f);

    const char* labels[] = {"Water score:", "Time  score:", "Total score:"};
    const size_t labelAt[] = {2, 5, 7};
    for (int i = 0; i < 3; ++i)
    {
        GuiLabel* label = widgetAt<GuiLabel>(finished, labelAt[i]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, labels[i]);
        EXPECT_FLOAT_EQ(label->fontSize, 24.0f);
        EXPECT_FLOAT_EQ(label->dropShadowOffsetX, 1.0f);
    }

    GuiScoreLabel* water = widgetAt<GuiScoreLabel>(finished, 3);
    GuiLevelTimeDisplay* time = widgetAt<GuiLevelTimeDisplay>(finished, 4);
    GuiScoreLabel* timeScore = widgetAt<GuiScoreLabel>(finished, 6);
    GuiScoreLabel* total = widgetAt<GuiScoreLabel>(finished, 8);
    ASSERT_TRUE(water && time && timeScore && total);
    EXPECT_EQ(water, finished->waterScoreCount);
    // Counting runs in chain order: water first, then the time display and the time score, which
    // both wait on water, then the total, which waits on the time score.
    EXPECT_EQ(water->predecessor, nullptr);
    EXPECT_EQ(time->predecessor, water);
    EXPECT_EQ(timeScore->predecessor, water);
    EXPECT_EQ(total->predecessor, timeScore);
    EXPECT_EQ(water->scoreFunction, &GameRules::getWaterScore);
    EXPECT_EQ(timeScore->scoreFunction, &GameRules::getTimeScore);
    EXPECT_EQ(total->scoreFunction, &GameRules::getTotalScore);
    EXPECT_FLOAT_EQ(timeScore->rampUpTime, 1.5f);
    EXPECT_FLOAT_EQ(total->rampUpTime, 3.0f);
    // The time display takes its size from the general file and the
    // buttons' shadow.
    EXPECT_FLOAT_EQ(time->fontSize, 40.0f);
    // The time display ramps for timeRampUpTime, the same 1.5 s as the time score.
    EXPECT_FLOAT_EQ(time->rampUpTime, 1.5f);
    EXPECT_FLOAT_EQ(time->dropShadowOffsetX, 6.0f);
    EXPECT_FLOAT_EQ(time->dropShadowColor[3], 0.3f);
    EXPECT_FLOAT_EQ(time->color[0], 0.5f);

    GuiAnimatedButton* continueButton = widgetAt<GuiAnimatedButton>(finished, 9);
    ASSERT_NE(continueButton, nullptr);
    EXPECT_EQ(finished->defaultFocusWidget, continueButton);
    EXPECT_FLOAT_EQ(continueButton->frameRate, 9.0f);
    // A screen with a single button has no focus traversal targets.
    EXPECT_TRUE(continueButton->focusTraversal.empty());
}

// The level time's row has its label where the menu file places one, in the
// labels' style, after the widgets of the screen's own list.
TEST_F(LevelFinishedTest, TheLevelTimeHasItsLabelWhereTheFilePlacesOne)
{
    // Appending keeps every other key, so the only difference is the extra label, which goes at
    // index 10 after the list's ten widgets.
    std::ofstream(folder.file("cfg/menu_levelFinished.cfg"), std::ios::app) << "timeLabel_x = 200\ntimeLabel_y = 236\n";
    platform::clearPathCache();
    GameMenus::initialise();
    Menu_LevelFinished* finished = screen();
    ASSERT_NE(finished, nullptr);
    ASSERT_EQ(finished->widgets.size(), 11u);
    GuiLabel* label = widgetAt<GuiLabel>(finished, 10);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Level time:");
    EXPECT_EQ(label->x, 200);
    EXPECT_EQ(label->y, 236);
    EXPECT_FLOAT_EQ(label->fontSize, 24.0f);
    EXPECT_TRUE(label->dropShadow);
    // Without the key the screen is the ten widgets of its list.
    GameMenus::shutdown();
    write("cfg/menu_levelFinished.cfg", "labelFontSizes = 24\n");
    GameMenus::initialise();
    EXPECT_EQ(screen()->widgets.size(), 10u);
}

// The ramp scales with the water left. With 2 s configured, 128 particles give 2 s and 64 give 1
// s. With 0 particles the label ramps for its floor of 0.01 s and the gauge for its floor of
// 0.0001 s.
TEST_F(LevelFinishedTest, TheWaterRampsLastAsLongAsTheWaterLeft)
{
    GameMenus::initialise();
    Menu_LevelFinished* finished = screen();
    struct Case
    {
        unsigned water;
        float seconds;
    };
    for (const Case& c : {Case{128, 2.0f}, Case{64, 1.0f}, Case{0, 0.0f}})
    {
        setWaterLeft(c.water);
        // Each showing of the screen recomputes the ramp from the current particle count.
        GameMenus::setCurrentMenu(9);
        // The score label keeps its own minimum; the gauge its own.
        EXPECT_FLOAT_EQ(finished->waterScoreCount->rampUpTime, std::max(c.seconds, 0.01f)) << c.water;
        EXPECT_FLOAT_EQ(finished->waterScoreCount->rampUpTimeRemaining, std::max(c.seconds, 0.01f)) << c.water;
        EXPECT_FLOAT_EQ(finished->waterLevel->rampUpTimePerParticle, std::max(c.seconds, 0.0001f)) << c.water;
        EXPECT_FLOAT_EQ(finished->waterLevel->rampUpTimeRemaining, std::max(c.seconds, 0.0001f)) << c.water;
    }
}

TEST_F(LevelFinishedTest, AMissingWaterRampTimeBecomesATenThousandthOfASecond)
{
    // A negative configured time is raised to the same 0.0001 s floor the gauge uses.
    write("cfg/menu_levelFinished.cfg", "waterRampUpTime = -3\n");
    GameMenus::initialise();
    EXPECT_FLOAT_EQ(screen()->waterRampUpTime, 0.0001f);
}

TEST_F(LevelFinishedTest, ContinueRestartsTheLevelAndShowsTheHighScoresOverTheMainMenu)
{
    // A table no score can enter: no name entry.
    for (HighScoreEntry& entry : HighScoresTestAccess::scores())
        entry.score = 0xFFFFFFFFu;
    GameMenus::initialise();
    Menu_LevelFinished* finished = screen();
    setWaterLeft(100);
    GameMenus::setCurrentMenu(9);
    GuiWidget* continueButton = finished->defaultFocusWidget;

    // A click and an Enter within the delay: the first runs, the second is
    // dropped.
    finished->keyboardPressed(keyEnter); // focuses the continue button
    // The click and the later Enter each queue one event. Only the first runs the action, and the
    // Enter is dropped from its queue.
    finished->mousePressed(0, 0, 1);
    finished->keyboardPressed(keyEnter);
    ASSERT_EQ(finished->mousePressedEvents.size(), 1u);
    ASSERT_EQ(finished->keyboardPressedEvents.size(), 1u);
    // 0.81 s is just past the 0.8 s action delay.
    passTime(finished, 0.81f);
    EXPECT_TRUE(Game::restartRequested);
    EXPECT_TRUE(Menu_LevelFinished::continueHandled);
    // The high-score menu (4) opens with the main menu (1) recorded behind it. Score slot 9 stays
    // unchanged because no entry was made.
    EXPECT_EQ(GameMenus::getCurrentMenu(), 4);
    EXPECT_EQ(GameMenus::getLastMenu(), 1);
    EXPECT_TRUE(finished->keyboardPressedEvents.empty());
    EXPECT_EQ(HighScoresTestAccess::scores()[9].score, 0xFFFFFFFFu);

    // The action runs once per showing.
    Game::restartRequested = 0;
    // Once handled, a press is still consumed but does nothing, and a keyDown is not consumed.
    EXPECT_TRUE(continueButton->mousePressedCallback(continueButton, 0, 0, 2));
    EXPECT_FALSE(Game::restartRequested);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 4);
    EXPECT_FALSE(continueButton->keyboardPressedCallback(continueButton, keyDown));

    // Showing the screen again clears continueHandled, so Space runs the action once more.
    GameMenus::setCurrentMenu(9);
    EXPECT_FALSE(Menu_LevelFinished::continueHandled);
    EXPECT_TRUE(continueButton->keyboardPressedCallback(continueButton, keySpace));
    EXPECT_TRUE(Game::restartRequested);
}

} // namespace
