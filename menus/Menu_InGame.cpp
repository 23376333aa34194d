/*
 * Builds the in-game menu: a panel, the logo, and eight animated buttons stacked in one column and
 * linked for keyboard moves. Each button has a click handler and a key handler that do the same
 * thing: they set the current menu to one entry of GameMenus. The key handler acts only on Enter
 * or Space.
 */
#include "menus/Menu_InGame.h"

#include "engine/CallTrace.h"
#include "gui/GuiAnimatedButton.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

Menu_InGame::Menu_InGame()
{
    TRACE("Menu_InGame::Menu_InGame");
    clearScreen = false;
    swapBuffers = false;
    MenuBuilder build(this, "cfg\\menu_inGame.cfg");
    build.addPanel();
    build.addLogo();
    // The buttons are listed top to bottom, the order linkColumn needs to link each one to its
    // neighbours.
    GuiWidget* column[8];
    // Each addButton reads the button's position, size and frames under its name from
    // cfg\menu_inGame.cfg and adds it to the screen.
    column[0] = build.addButton("continueButton", continueButton_clicked, continueButton_pressed);
    setDefaultFocusWidget(column[0]);
    column[1] = build.addButton("restartButton", restartButton_clicked, restartButton_pressed);
    column[2] = build.addButton("loadButton", loadButton_clicked, loadButton_pressed);
    column[3] = build.addButton("optionsButton", optionsButton_clicked, optionsButton_pressed);
    column[4] = build.addButton("instructionsButton", instructionsButton_clicked, instructionsButton_pressed);
    column[5] = build.addButton("highScoresButton", highScoresButton_clicked, highScoresButton_pressed);
    column[6] = build.addButton("creditsButton", creditsButton_clicked, creditsButton_pressed);
    column[7] = build.addButton("quitButton", quitButton_clicked, quitButton_pressed);
    // Down and Tab move one button lower and Up one higher; Tab on quit (column[7]) wraps to
    // continue (column[0]). The count must match the eight filled entries.
    MenuBuilder::linkColumn(column, 8);
}

Menu_InGame::~Menu_InGame()
{
    TRACE("Menu_InGame::~Menu_InGame");
}

// MENU_NONE leaves the menus and goes back to the level.
bool Menu_InGame::continueButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_InGame::continueButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_NONE);
    return true;
}

// Every *_pressed handler here returns false for keys other than Enter and Space, so those keys
// stay unhandled by the button.
bool Menu_InGame::continueButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_InGame::continueButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_NONE);
    return true;
}

// Opens the restart question rather than restarting at once.
bool Menu_InGame::restartButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_InGame::restartButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_RESTART);
    return true;
}

bool Menu_InGame::restartButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_InGame::restartButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_RESTART);
    return true;
}

// Opens the map menu.
bool Menu_InGame::loadButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_InGame::loadButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_LOADMAP);
    return true;
}

bool Menu_InGame::loadButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_InGame::loadButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_LOADMAP);
    return true;
}

bool Menu_InGame::optionsButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_InGame::optionsButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_OPTIONS);
    return true;
}

bool Menu_InGame::optionsButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_InGame::optionsButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_OPTIONS);
    return true;
}

// Instructions, high scores and credits, opened below, return here through their back buttons.
bool Menu_InGame::instructionsButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_InGame::instructionsButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_INSTRUCTIONS);
    return true;
}

bool Menu_InGame::instructionsButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_InGame::instructionsButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_INSTRUCTIONS);
    return true;
}

bool Menu_InGame::highScoresButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_InGame::highScoresButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_HIGHSCORES);
    return true;
}

bool Menu_InGame::highScoresButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_InGame::highScoresButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_HIGHSCORES);
    return true;
}

// The credits show centred text from their own file.
bool Menu_InGame::creditsButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_InGame::creditsButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_CREDITS);
    return true;
}

bool Menu_InGame::creditsButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_InGame::creditsButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_CREDITS);
    return true;
}

// Opens the quit question; quitting is left to its yes answer.
bool Menu_InGame::quitButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_InGame::quitButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_QUITGAME);
    return true;
}

bool Menu_InGame::quitButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_InGame::quitButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_QUITGAME);
    return true;
}
