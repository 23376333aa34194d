#pragma once
// The quit question: yes ends the game, no returns to the menu shown before.

#include "gui/GuiScreen.h"

class Menu_QuitGame : public GuiScreen
{
public:
    Menu_QuitGame();
    ~Menu_QuitGame() override;

    // Ends the game after this frame.
    static void yesAction();
};
