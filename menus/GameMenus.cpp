/*
 * Owns the menu screens and the looping menu sound, and routes input to whichever screen is
 * current. initialise builds what is missing and shutdown deletes everything, both clearing
 * current and last menu. setCurrentMenu records the previous screen and then either resets the new
 * one and plays the loop, or, when no menu is left, stops the sound, unpauses the level timer and
 * centres the pointer. Input events reach only the current screen and are dropped while no menu is
 * shown.
 */
#include "menus/GameMenus.h"

#include <string>

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLWindow.h"
#include "game/GameRules.h"
#include "gui/GuiScreen.h"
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

GuiScreen* GameMenus::menus[GameMenus::menuCount] = {};
GuiScreen* GameMenus::currentMenu = nullptr;
GuiScreen* GameMenus::lastMenu = nullptr;
Sound* GameMenus::menuBgSound = nullptr;

namespace
{

// The order in which the menus are built and deleted.
const int buildOrder[GameMenus::menuCount] = {
    GameMenus::MENU_MAIN,    GameMenus::MENU_INGAME,        GameMenus::MENU_OPTIONS, GameMenus::MENU_INSTRUCTIONS,
    GameMenus::MENU_HIGHSCORES, GameMenus::MENU_LOADMAP,    GameMenus::MENU_QUITGAME, GameMenus::MENU_CREDITS,
    GameMenus::MENU_LEVELFINISHED, GameMenus::MENU_RESTART};

// Maps a menu id to a new screen the caller owns; an id outside 1 to 10 gives null, which leaves
// that slot empty.
GuiScreen* createMenu(int id)
{
    TRACE("createMenu");
    switch (id)
    {
    case GameMenus::MENU_MAIN:
        return new Menu_Main();
    case GameMenus::MENU_INGAME:
        return new Menu_InGame();
    case GameMenus::MENU_OPTIONS:
        return new Menu_Options();
    case GameMenus::MENU_HIGHSCORES:
        return new Menu_HighScores();
    case GameMenus::MENU_INSTRUCTIONS:
        return new Menu_Instructions();
    case GameMenus::MENU_QUITGAME:
        return new Menu_QuitGame();
    case GameMenus::MENU_LOADMAP:
        return new Menu_LoadMap();
    case GameMenus::MENU_CREDITS:
        return new Menu_Credits();
    case GameMenus::MENU_LEVELFINISHED:
        return new Menu_LevelFinished();
    case GameMenus::MENU_RESTART:
        return new Menu_Restart();
    default:
        return nullptr;
    }
}

} // namespace

void GameMenus::initialise()
{
    TRACE("GameMenus::initialise");
    currentMenu = nullptr;
    lastMenu = nullptr;
    for (int id : buildOrder)
    {
        if (!menus[id - 1])
            menus[id - 1] = createMenu(id);
    }
    // The sound's file name comes from the menuBgSound entry of cfg\menu_general.cfg, read only
    // when no sound exists yet.
    if (!menuBgSound)
    {
        ConfigFile config("cfg\\menu_general.cfg");
        menuBgSound = new Sound(config.getVarAsString("menuBgSound"));
    }
}

void GameMenus::shutdown()
{
    TRACE("GameMenus::shutdown");
    currentMenu = nullptr;
    lastMenu = nullptr;
    // Deleting a null slot does nothing, so shutdown also works after a partial or repeated
    // initialise; the slots are nulled so a later initialise builds them again.
    for (int id : buildOrder)
    {
        delete menus[id - 1];
        menus[id - 1] = nullptr;
    }
    delete menuBgSound;
    menuBgSound = nullptr;
}

void GameMenus::setCurrentMenu(int id)
{
    TRACE("GameMenus::setCurrentMenu");
    // lastMenu takes the old screen even when id is out of range and the current one stays, so
    // getLastMenu then reports the same menu as getCurrentMenu.
    lastMenu = currentMenu;
    if (id == MENU_NONE)
        currentMenu = nullptr;
    else if (id > MENU_NONE && id <= menuCount)
        currentMenu = menus[id - 1];

    if (currentMenu)
    {
        // Every switch to a menu, even to the one already shown, calls reset on that screen.
        currentMenu->reset();
        if (menuBgSound)
        {
            // Not rewound: going from one menu to another continues the loop.
            menuBgSound->setVolume(1.0f);
            menuBgSound->loop();
        }
    }
    else
    {
        // Reached when id is 0, when the target slot is still null, or when an out-of-range id
        // keeps no menu.
        if (menuBgSound)
            menuBgSound->stop();
        // Time spent in the menus does not count on the level clock.
        GameRules::unpauseLevelTimer();
        // The camera turns by the pointer's distance from the window's
        // centre; where the pointer was left on a menu is no turn the
        // player asked for.
        if (lastMenu)
            GLWindow::centerMouse();
    }
}

// Finds the id by searching the slots, so null or a screen not in the table gives 0; slot i holds
// menu i + 1, so the main menu's screen in slot 0 gives 1.
int GameMenus::idOf(const GuiScreen* screen)
{
    TRACE("GameMenus::idOf");
    if (!screen)
        return MENU_NONE;
    for (int i = 0; i < menuCount; ++i)
    {
        if (menus[i] == screen)
            return i + 1;
    }
    return MENU_NONE;
}

int GameMenus::getCurrentMenu()
{
    TRACE("GameMenus::getCurrentMenu");
    return idOf(currentMenu);
}

int GameMenus::getLastMenu()
{
    TRACE("GameMenus::getLastMenu");
    return idOf(lastMenu);
}

void GameMenus::sendMenuEvent_windowRedrawing()
{
    TRACE("GameMenus::sendMenuEvent_windowRedrawing");
    if (currentMenu)
        currentMenu->windowRedrawing();
}

void GameMenus::sendMenuEvent_mouseMoved(int x, int y)
{
    TRACE("GameMenus::sendMenuEvent_mouseMoved");
    if (currentMenu)
        currentMenu->mouseMoved(x, y);
}

void GameMenus::sendMenuEvent_mousePressed(int x, int y, int button)
{
    TRACE("GameMenus::sendMenuEvent_mousePressed");
    if (currentMenu)
        currentMenu->mousePressed(x, y, button);
}

void GameMenus::sendMenuEvent_mouseReleased(int x, int y, int button)
{
    TRACE("GameMenus::sendMenuEvent_mouseReleased");
    if (currentMenu)
        currentMenu->mouseReleased(x, y, button);
}

void GameMenus::sendMenuEvent_keyboardPressed(unsigned key)
{
    TRACE("GameMenus::sendMenuEvent_keyboardPressed");
    if (currentMenu)
        currentMenu->keyboardPressed(key);
}

void GameMenus::sendMenuEvent_keyboardReleased(unsigned key)
{
    TRACE("GameMenus::sendMenuEvent_keyboardReleased");
    if (currentMenu)
        currentMenu->keyboardReleased(key);
}
