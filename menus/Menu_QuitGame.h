#pragma once
// The quit question: yes ends the game, no returns to the menu shown before.

#include "gui/GuiScreen.h"

class Menu_QuitGame : public GuiScreen
{
public:
    Menu_QuitGame();
    ~Menu_QuitGame() override;

    static bool yesButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool yesButton_pressed(GuiWidget* widget, unsigned key);
    static bool noButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool noButton_pressed(GuiWidget* widget, unsigned key);

    // The pressed button shows its in-focus look again from its first frame.
    static void restoreButton(GuiWidget* widget);
    // Ends the game after this frame.
    static void yesAction(GuiWidget* widget);
    static void noAction(GuiWidget* widget);
};
