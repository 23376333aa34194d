#pragma once
// STAND-IN for the menu switcher until the menu screens land: no menu is
// ever created, so no menu is ever shown and the game plays at once. The
// interface is the one the game calls; the menu work replaces this file.

class GameMenus
{
public:
    static void initialise();
    static void shutdown();
    // Shows menu id (0 none). With no menus created it only unpauses the
    // level timer, as the real switcher does before its menus exist.
    static void setCurrentMenu(int id);
    static int getCurrentMenu();
    static int getLastMenu();

    static void sendMenuEvent_windowRedrawing();
    static void sendMenuEvent_mouseMoved(int x, int y);
    static void sendMenuEvent_mousePressed(int x, int y, int button);
    static void sendMenuEvent_mouseReleased(int x, int y, int button);
    static void sendMenuEvent_keyboardPressed(unsigned key);
    static void sendMenuEvent_keyboardReleased(unsigned key);
};
