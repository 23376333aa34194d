#pragma once
// The main menu, shown after every level load: start the level, or open the
// map menu, the options, the instructions, the high scores, the credits or
// the quit question.

#include "gui/GuiScreen.h"

class Menu_Main : public GuiScreen
{
public:
    Menu_Main();
    ~Menu_Main() override;

    static bool startButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool startButton_pressed(GuiWidget* widget, unsigned key);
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

    // Closes the menus and starts the level's music with the pointer centred.
    static void startLevel();
};
