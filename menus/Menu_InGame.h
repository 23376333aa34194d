#pragma once
// The menu opened during play (Escape or the right mouse button): back to
// the level, the restart question, the map menu, the options, the
// instructions, the high scores, the credits or the quit question.

#include "gui/GuiScreen.h"

class Menu_InGame : public GuiScreen
{
public:
    Menu_InGame();
    ~Menu_InGame() override;

    static bool continueButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool continueButton_pressed(GuiWidget* widget, unsigned key);
    static bool restartButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool restartButton_pressed(GuiWidget* widget, unsigned key);
    static bool loadButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool loadButton_pressed(GuiWidget* widget, unsigned key);
    static bool optionsButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool optionsButton_pressed(GuiWidget* widget, unsigned key);
    static bool instructionsButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool instructionsButton_pressed(GuiWidget* widget, unsigned key);
    static bool highScoresButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool highScoresButton_pressed(GuiWidget* widget, unsigned key);
    static bool creditsButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool creditsButton_pressed(GuiWidget* widget, unsigned key);
    static bool quitButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool quitButton_pressed(GuiWidget* widget, unsigned key);
};
