#pragma once
// The restart question: yes restarts the level and its music and closes the
// menus, no returns to the menu shown before.

#include "gui/GuiScreen.h"

class Menu_Restart : public GuiScreen
{
public:
    Menu_Restart();
    ~Menu_Restart() override;

    // Restarts the music and the level (at the end of the frame) and closes the
    // menus with the pointer centred.
    static void yesAction();
};
