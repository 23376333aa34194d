/*
 * Builds the quit question through MenuQuestion with yesAction as its yes handler, which stops the
 * game.
 */
#include "menus/Menu_QuitGame.h"

#include "engine/CallTrace.h"
#include "game/Game.h"
#include "menus/MenuQuestion.h"

Menu_QuitGame::Menu_QuitGame()
{
    TRACE("Menu_QuitGame::Menu_QuitGame");
    MenuQuestion::build<yesAction>(this, "cfg\\menu_quitGame.cfg", "quitLabel", "Quit game: are you sure?");
}

Menu_QuitGame::~Menu_QuitGame()
{
    TRACE("Menu_QuitGame::~Menu_QuitGame");
}

void Menu_QuitGame::yesAction()
{
    TRACE("Menu_QuitGame::yesAction");
    Game::stop();
}
