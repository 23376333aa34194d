#pragma once
// The table of the ten best scores and a back button.

#include "gui/GuiScreen.h"

class Menu_HighScores : public GuiScreen
{
public:
    Menu_HighScores();
    ~Menu_HighScores() override;

    static bool backButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool backButton_pressed(GuiWidget* widget, unsigned key);
};
