#pragma once
// The options menu: full screen, music, sound effects and the graphics
// quality level. Each showing reads the running state into the choosers; the
// back button applies them.
//
// Quality levels (index of the quality chooser): texture detail level,
// anti-aliasing samples, anisotropic filtering level
//   0 "very low"  2 1 1     3 "high"       0 2 2
//   1 "low"       1 1 1     4 "very high"  0 4 4
//   2 "normal"    0 1 1     5 "best"       0 8 8

#include "gui/GuiScreen.h"

class GuiOptionChooser;

class Menu_Options : public GuiScreen
{
public:
    Menu_Options();
    ~Menu_Options() override;

    // Detects the settings in force, then the screen's own reset.
    void reset() override;

    // Sets the four choosers from the running state, then commits.
    static void detectSettings();
    // Applies the four choosers to the window, the audio and the textures.
    static void commitSettings();

    static bool backButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool backButton_pressed(GuiWidget* widget, unsigned key);

    static const unsigned qualityLevelCount = 6;
    static const char* const qualityNames[qualityLevelCount];
    static const unsigned qualityDetailLevels[qualityLevelCount];
    static const int qualitySamples[qualityLevelCount];
    static const unsigned qualityAnisotropy[qualityLevelCount];

    // Owned by the screen; set by the constructor, null once it is gone.
    static GuiOptionChooser* fullscreenChooser;
    static GuiOptionChooser* musicChooser;
    static GuiOptionChooser* soundChooser;
    static GuiOptionChooser* graphicQualityChooser;

private:
    static void leave();
};
