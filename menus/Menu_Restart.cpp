/*
 * Builds the restart question through MenuQuestion; its yes handler restarts the level's music,
 * flags a level restart for Game and closes the menus.
 */
#include "menus/Menu_Restart.h"

#include <string>

#include "audio/MusicSystem.h"
#include "engine/CallTrace.h"
#include "engine/GLWindow.h"
#include "game/Game.h"
#include "menus/GameMenus.h"
#include "menus/MenuQuestion.h"

Menu_Restart::Menu_Restart()
{
    TRACE("Menu_Restart::Menu_Restart");
    MenuQuestion::build<yesAction>(this, "cfg\\menu_restart.cfg", "restartLabel", "Restart game: are you sure?");
}

Menu_Restart::~Menu_Restart()
{
    TRACE("Menu_Restart::~Menu_Restart");
}

void Menu_Restart::yesAction()
{
    TRACE("Menu_Restart::yesAction");
    MusicSystem::play(std::string(Game::music), true);
    // Only a flag is set here; Game carries out the restart itself.
    Game::restartRequested = 1;
    GameMenus::setCurrentMenu(GameMenus::MENU_NONE);
    GLWindow::centerMouse();
}
