/*
 * Builds the main menu from its config: a panel, a logo and seven buttons in one column, with
 * focus starting on start. Each button has a click handler and a key handler that do the same
 * thing, and the key handler acts only on an activation key, returning false otherwise. Start
 * closes the menus through startLevel. Every other button only switches GameMenus to another menu
 * id, so leaving this menu does its work in that menu's screen.
 */
#include "menus/Menu_Main.h"

#include <string>

#include "audio/MusicSystem.h"
#include "engine/CallTrace.h"
#include "engine/GLWindow.h"
#include "game/Game.h"
#include "gui/GuiAnimatedButton.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

Menu_Main::Menu_Main()
{
    TRACE("Menu_Main::Menu_Main");
    clearScreen = false;
    swapBuffers = false;
    MenuBuilder build(this, "cfg\\menu_main.cfg");
    build.addPanel();
    build.addLogo();
    GuiAnimatedButton* start = build.addButton("startButton", startButton_clicked, startButton_pressed);
    setDefaultFocusWidget(start);
    GuiAnimatedButton* load = build.addButton("loadButton", loadButton_clicked, loadButton_pressed);
    GuiAnimatedButton* options = build.addButton("optionsButton", optionsButton_clicked, optionsButton_pressed);
    GuiAnimatedButton* instructions =
        build.addButton("instructionsButton", instructionsButton_clicked, instructionsButton_pressed);
    GuiAnimatedButton* highScores =
        build.addButton("highScoresButton", highScoresButton_clicked, highScoresButton_pressed);
    GuiAnimatedButton* credits = build.addButton("creditsButton", creditsButton_clicked, creditsButton_pressed);
    GuiAnimatedButton* quit = build.addButton("quitButton", quitButton_clicked, quitButton_pressed);

    // The array order is the column order top to bottom, and the sizeof count keeps the length in
    // step when a button is added or removed.
    GuiWidget* column[] = {start, load, options, instructions, highScores, credits, quit};
    MenuBuilder::linkColumn(column, sizeof(column) / sizeof(column[0]));
}

Menu_Main::~Menu_Main()
{
    TRACE("Menu_Main::~Menu_Main");
}

void Menu_Main::startLevel()
{
    TRACE("Menu_Main::startLevel");
    // Setting MENU_NONE hides every menu before the music starts and the pointer is centred.
    GameMenus::setCurrentMenu(GameMenus::MENU_NONE);
    // The music named by Game::music is passed as a std::string copy.
    MusicSystem::play(std::string(Game::music), true);
    GLWindow::centerMouse();
}

bool Menu_Main::startButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Main::startButton_clicked");
    startLevel();
    return true;
}

bool Menu_Main::startButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Main::startButton_pressed");
    // Any other key returns false and starts nothing.
    if (!MenuBuilder::isActivationKey(key))
        return false;
    startLevel();
    return true;
}

bool Menu_Main::loadButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Main::loadButton_clicked");
    // Opens the map menu, which lists the maps folder built into mapList.
    GameMenus::setCurrentMenu(GameMenus::MENU_LOADMAP);
    return true;
}

bool Menu_Main::loadButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Main::loadButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_LOADMAP);
    return true;
}

bool Menu_Main::optionsButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Main::optionsButton_clicked");
    // The options screen commits its choices when its back button is used.
    GameMenus::setCurrentMenu(GameMenus::MENU_OPTIONS);
    return true;
}

bool Menu_Main::optionsButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Main::optionsButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_OPTIONS);
    return true;
}

bool Menu_Main::instructionsButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Main::instructionsButton_clicked");
    // The instructions, high scores and credits buttons only select their menu ids.
    GameMenus::setCurrentMenu(GameMenus::MENU_INSTRUCTIONS);
    return true;
}

bool Menu_Main::instructionsButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Main::instructionsButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_INSTRUCTIONS);
    return true;
}

bool Menu_Main::highScoresButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Main::highScoresButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_HIGHSCORES);
    return true;
}

bool Menu_Main::highScoresButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Main::highScoresButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_HIGHSCORES);
    return true;
}

bool Menu_Main::creditsButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Main::creditsButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::MENU_CREDITS);
    return true;
}

bool Menu_Main::creditsButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Main::creditsButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_CREDITS);
    return true;
}

bool Menu_Main::quitButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Main::quitButton_clicked");
    // Quitting goes through the question screen; Game::stop is called only by that screen's yes
    // action.
    GameMenus::setCurrentMenu(GameMenus::MENU_QUITGAME);
    return true;
}

bool Menu_Main::quitButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Main::quitButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::MENU_QUITGAME);
    return true;
}
