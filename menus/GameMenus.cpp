// STAND-IN for the menu switcher (see GameMenus.h): no menus exist yet.
#include "menus/GameMenus.h"

#include "engine/CallTrace.h"
#include "game/GameRules.h"

void GameMenus::initialise()
{
    TRACE("GameMenus::initialise");
}

void GameMenus::shutdown()
{
    TRACE("GameMenus::shutdown");
}

void GameMenus::setCurrentMenu(int id)
{
    TRACE("GameMenus::setCurrentMenu");
    (void)id;
    GameRules::unpauseLevelTimer();
}

int GameMenus::getCurrentMenu()
{
    TRACE("GameMenus::getCurrentMenu");
    return 0;
}

int GameMenus::getLastMenu()
{
    TRACE("GameMenus::getLastMenu");
    return 0;
}

void GameMenus::sendMenuEvent_windowRedrawing()
{
    TRACE("GameMenus::sendMenuEvent_windowRedrawing");
}

void GameMenus::sendMenuEvent_mouseMoved(int, int)
{
    TRACE("GameMenus::sendMenuEvent_mouseMoved");
}

void GameMenus::sendMenuEvent_mousePressed(int, int, int)
{
    TRACE("GameMenus::sendMenuEvent_mousePressed");
}

void GameMenus::sendMenuEvent_mouseReleased(int, int, int)
{
    TRACE("GameMenus::sendMenuEvent_mouseReleased");
}

void GameMenus::sendMenuEvent_keyboardPressed(unsigned)
{
    TRACE("GameMenus::sendMenuEvent_keyboardPressed");
}

void GameMenus::sendMenuEvent_keyboardReleased(unsigned)
{
    TRACE("GameMenus::sendMenuEvent_keyboardReleased");
}
