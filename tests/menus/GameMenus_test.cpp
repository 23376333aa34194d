#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "audio/Sound.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "menus/GameMenus.h"
#include "menus/Menu_Credits.h"
#include "menus/Menu_HighScores.h"
#include "menus/Menu_InGame.h"
#include "menus/Menu_Instructions.h"
#include "menus/Menu_LevelFinished.h"
#include "menus/Menu_LoadMap.h"
#include "menus/Menu_Main.h"
#include "menus/Menu_Options.h"
#include "menus/Menu_QuitGame.h"
#include "menus/Menu_Restart.h"
#include "tests/menus/MenuTestHelpers.h"

namespace
{

using namespace menutest;

TEST_F(MenuTest, InitialiseBuildsTheTenScreensOnceAndForgetsTheCurrentAndLastMenu)
{
    GameMenus::initialise();
    const std::type_info* classes[] = {&typeid(Menu_Main),        &typeid(Menu_InGame),   &typeid(Menu_Options),
                                       &typeid(Menu_HighScores),  &typeid(Menu_Instructions), &typeid(Menu_QuitGame),
                                       &typeid(Menu_LoadMap),     &typeid(Menu_Credits),  &typeid(Menu_LevelFinished),
                                       &typeid(Menu_Restart)};
    for (int id = 1; id <= 10; ++id)
    {
        ASSERT_NE(menu(id), nullptr) << "menu " << id;
        EXPECT_EQ(typeid(*menu(id)), *classes[id - 1]) << "menu " << id;
    }
    EXPECT_EQ(GameMenus::getCurrentMenu(), 0);
    EXPECT_EQ(GameMenus::getLastMenu(), 0);
    // Every menu draws over the game's frame except the level-finished
    // screen, which clears it; none swaps the buffers.
    for (int id = 1; id <= 10; ++id)
    {
        EXPECT_EQ(menu(id)->clearScreen, id == 9) << "menu " << id;
        EXPECT_FALSE(menu(id)->swapBuffers) << "menu " << id;
    }

    // A later level load keeps the screens (their files are read once) and
    // forgets only which one was shown.
    GuiScreen* options = menu(3);
    GameMenus::setCurrentMenu(3);
    GameMenus::setCurrentMenu(4);
    GameMenus::initialise();
    EXPECT_EQ(menu(3), options);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 0);
    EXPECT_EQ(GameMenus::getLastMenu(), 0);

    GameMenus::shutdown();
    for (GuiScreen* screen : GameMenus::menus)
        EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(GameMenus::menuBgSound, nullptr);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 0);
}

TEST_F(MenuTest, TheLastMenuLeadsBackAndForth)
{
    GameMenus::initialise();
    GameMenus::setCurrentMenu(1);
    GameMenus::setCurrentMenu(3);
    EXPECT_EQ(GameMenus::getLastMenu(), 1);
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    EXPECT_EQ(GameMenus::getCurrentMenu(), 1);
    EXPECT_EQ(GameMenus::getLastMenu(), 3);
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    EXPECT_EQ(GameMenus::getCurrentMenu(), 3);

    // Closing the menus remembers the menu closed; closing again forgets it.
    GameMenus::setCurrentMenu(0);
    EXPECT_EQ(GameMenus::getLastMenu(), 3);
    GameMenus::setCurrentMenu(0);
    EXPECT_EQ(GameMenus::getLastMenu(), 0);
}

TEST_F(MenuTest, ShowingAMenuResetsItAndOutOfRangeIdsKeepTheCurrentOne)
{
    GameMenus::initialise();
    for (int badId : {11, -1})
    {
        GameMenus::setCurrentMenu(8);
        GuiScreen* credits = menu(8);
        credits->keyboardPressed(keyDown); // focuses the back button
        ASSERT_NE(credits->focusedWidget, nullptr);
        credits->keyboardPressed(keyEnter); // queued for 0.8 s
        ASSERT_FALSE(credits->keyboardPressedEvents.empty());

        GameMenus::setCurrentMenu(badId);
        EXPECT_EQ(GameMenus::getCurrentMenu(), 8) << badId;
        EXPECT_EQ(GameMenus::getLastMenu(), 8) << badId;
        EXPECT_EQ(credits->focusedWidget, nullptr) << badId;
        EXPECT_TRUE(credits->keyboardPressedEvents.empty()) << badId;
    }
}

TEST_F(MenuTest, TheBackgroundLoopPlaysWhileAnyMenuIsShown)
{
    GameMenus::initialise();
    ASSERT_NE(GameMenus::menuBgSound, nullptr);
    EXPECT_FALSE(GameMenus::menuBgSound->isPlaying()); // not started by the build
    GameMenus::setCurrentMenu(1);
    EXPECT_TRUE(GameMenus::menuBgSound->isPlaying());
    EXPECT_TRUE(GameMenus::menuBgSound->isLooping());
    GameMenus::setCurrentMenu(5);
    EXPECT_TRUE(GameMenus::menuBgSound->isPlaying());
    GameMenus::setCurrentMenu(0);
    EXPECT_FALSE(GameMenus::menuBgSound->isPlaying());
    GameMenus::setCurrentMenu(2);
    EXPECT_TRUE(GameMenus::menuBgSound->isPlaying());
}

TEST_F(MenuTest, WithoutABackgroundSoundTheMenusStillOpenAndClose)
{
    write("cfg/menu_general.cfg", "logo = gfx\\logo.tga\n");
    GameMenus::initialise();
    ASSERT_NE(GameMenus::menuBgSound, nullptr);
    GameMenus::setCurrentMenu(1);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 1);
    EXPECT_FALSE(GameMenus::menuBgSound->isPlaying());
    GameMenus::setCurrentMenu(0);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 0);
}

TEST_F(MenuTest, TimeInTheMenusDoesNotCountOnTheLevelClock)
{
    GameMenus::initialise();
    GameRules::levelTimer.reset();
    GameMenus::setCurrentMenu(2);
    ManualClock::advance(5000);
    GameMenus::setCurrentMenu(0);
    ManualClock::advance(40);
    GameRules::levelTimer.update();
    EXPECT_EQ(GameRules::levelTimer.elapsedMilliseconds, 40u);
}

TEST_F(MenuTest, EventsReachOnlyTheShownMenu)
{
    GameMenus::initialise();
    GameMenus::sendMenuEvent_keyboardPressed(keyDown);
    for (GuiScreen* screen : GameMenus::menus)
        EXPECT_EQ(screen->focusedWidget, nullptr);

    GameMenus::setCurrentMenu(1);
    GameMenus::sendMenuEvent_keyboardPressed(keyDown); // the first key focuses the start button
    EXPECT_EQ(menu(1)->focusedWidget, menu(1)->defaultFocusWidget);
    GameMenus::sendMenuEvent_keyboardPressed(keyDown);
    EXPECT_EQ(menu(1)->focusedWidget, widgetAt(menu(1), 2)); // the load button
    EXPECT_EQ(menu(2)->focusedWidget, nullptr);
}

// Escape is the game's: it never reaches a menu screen.
TEST_F(MenuTest, EscapeLeadsThroughTheMenusAsTheGameDecides)
{
    GameMenus::initialise();
    Game game;
    Game::consoleOpen = 0;
    struct Step
    {
        int shown;
        int lastBefore;
        int expected;
    };
    const Step steps[] = {
        {1, 0, 6},  // the main menu asks whether to quit
        {6, 1, 1},  // the quit question goes back to the main menu
        {9, 0, 9},  // the level-finished screen ignores it
        {0, 0, 2},  // during play it opens the in-game menu
        {2, 0, 0},  // the in-game menu opened from play returns to play
        {8, 2, 2},  // the credits return to the in-game menu
        {3, 1, 1},  // the options return to the main menu
    };
    for (const Step& step : steps)
    {
        GameMenus::setCurrentMenu(step.lastBefore);
        GameMenus::setCurrentMenu(step.shown);
        game.keyboardPressed(keyEscape);
        EXPECT_EQ(GameMenus::getCurrentMenu(), step.expected) << "shown " << step.shown;
        if (step.shown != 0)
        {
            EXPECT_EQ(menu(step.shown)->focusedWidget, nullptr) << "Escape reached menu " << step.shown;
        }
    }
}

} // namespace
