#pragma once
// The menu switcher: owns the ten menu screens and the menu background loop,
// and decides which screen, if any, is shown over the game. All static.
//
// Menu ids: 0 none (playing), 1 main, 2 in-game, 3 options, 4 high scores,
// 5 instructions, 6 quit question, 7 map menu, 8 credits, 9 level finished,
// 10 restart question.

class GuiScreen;
class Sound;

class GameMenus
{
public:
    enum MenuId
    {
        MENU_NONE = 0,
        MENU_MAIN = 1,
        MENU_INGAME = 2,
        MENU_OPTIONS = 3,
        MENU_HIGHSCORES = 4,
        MENU_INSTRUCTIONS = 5,
        MENU_QUITGAME = 6,
        MENU_LOADMAP = 7,
        MENU_CREDITS = 8,
        MENU_LEVELFINISHED = 9,
        MENU_RESTART = 10
    };
    static const int menuCount = 10;

    // Forgets current and last menu, then builds the menus and the
    // background loop that do not exist yet (all of them the first time).
    static void initialise();
    // Deletes every menu and the background loop.
    static void shutdown();
    // Shows menu id (0 none). Ids outside 0..10 keep the current menu, which
    // is still treated as just shown.
    static void setCurrentMenu(int id);
    static int getCurrentMenu();
    static int getLastMenu();

    static void sendMenuEvent_windowRedrawing();
    static void sendMenuEvent_mouseMoved(int x, int y);
    static void sendMenuEvent_mousePressed(int x, int y, int button);
    static void sendMenuEvent_mouseReleased(int x, int y, int button);
    static void sendMenuEvent_keyboardPressed(unsigned key);
    static void sendMenuEvent_keyboardReleased(unsigned key);

    // menus[id - 1] is the screen of menu id; null until created.
    static GuiScreen* menus[menuCount];
    static GuiScreen* currentMenu;
    static GuiScreen* lastMenu;
    static Sound* menuBgSound;

private:
    static int idOf(const GuiScreen* screen);
};
