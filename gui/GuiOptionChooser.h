#pragma once
// Picks one text out of a list: the current option centred in the widget with
// an animated arrow on each side. Left/Right keys or a click on the left or
// right half step through the options without wrapping; the arrow at an end
// is dimmed. The menus read currentOption directly.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GLFont.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiWidget.h"

class Sound;

class GuiOptionChooser : public GuiWidget
{
public:
    GuiOptionChooser();
    ~GuiOptionChooser() override;

    void mousePressed(int x, int y, int button) override;
    void keyboardPressed(unsigned key) override;
    void windowRedrawing() override;
    void gainedFocus() override;
    void lostFocus() override;
    void reset() override;

    void addOption(const std::string& text);
    // Clamped to the last option; 0 without options.
    void setCurrentOption(uint32_t index);
    void setFont(GLFont font);
    // Ignored below 4.
    void setFontSize(float size);
    // Also passed on to both arrows.
    void setDropShadowColor(float r, float g, float b, float a);
    void setDropShadowOffset(float x, float y);
    void setLeftButtonFramesOutOfFocus(std::string name);
    void setLeftButtonFramesInFocus(std::string name);
    void setLeftButtonFramesClicked(std::string name);
    void setRightButtonFramesOutOfFocus(std::string name);
    void setRightButtonFramesInFocus(std::string name);
    void setRightButtonFramesClicked(std::string name);
    void setOverSound(const std::string& fileName);
    void setClickedSound(const std::string& fileName);
    void setButtonStates(uint32_t state);

    uint32_t currentOption;
    std::vector<std::string> options;
    GuiAnimatedButton leftButton;
    GuiAnimatedButton rightButton;
    GLFont font;
    float fontSize;
    bool dropShadow;
    float dropShadowOffsetX;
    float dropShadowOffsetY;
    float dropShadowColor[4];
    Sound* overSound;
    Sound* clickedSound;
};
