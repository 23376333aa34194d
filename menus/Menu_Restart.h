#pragma once
// The restart question: yes restarts the level and its music and closes the
// menus, no returns to the menu shown before.

#include "gui/GuiScreen.h"

class Menu_Restart : public GuiScreen
{
public:
    Menu_Restart();
    ~Menu_Restart() override;

    static bool yesButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool yesButton_pressed(GuiWidget* widget, unsigned key);
    static bool noButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool noButton_pressed(GuiWidget* widget, unsigned key);

    // The pressed button shows its in-focus look again from its first frame.
    static void restoreButton(GuiWidget* widget);
    // Restarts the music and the level (at the end of the frame) and closes the
    // menus with the pointer centred.
    static void yesAction(GuiWidget* widget);
    static void noAction(GuiWidget* widget);
};
