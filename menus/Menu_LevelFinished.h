#pragma once
// The screen after a won level: over black, the water gauge fills to the
// share of water left while the water score counts up, then the level time
// and the time score, then the total. Continue enters the total into the
// high-score table (asking for a name when it qualifies), restarts the level
// and shows the high scores with the main menu behind them.

#include "gui/GuiScreen.h"

class GuiScoreLabel;
class GuiWaterLevel;

class Menu_LevelFinished : public GuiScreen
{
public:
    Menu_LevelFinished();
    ~Menu_LevelFinished() override;

    // Fits the water ramps to the water left, then the screen's own reset,
    // which restarts every count.
    void reset() override;

    static bool continueButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool continueButton_pressed(GuiWidget* widget, unsigned key);
    static void continueAction(GuiWidget* widget);

    // Seconds in which the water figure and the gauge would rise for all 128
    // particles (at least 0.0001).
    float waterRampUpTime;
    GuiScoreLabel* waterScoreCount;
    GuiWaterLevel* waterLevel;

    // The continue action has run since the screen was last shown.
    static bool continueHandled;
};
