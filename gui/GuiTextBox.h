#pragma once
// A longer text wrapped into lines that fit the widget's width (credits,
// instructions), optionally centred line by line. The lines are built when
// the text or the font size is set, so set the size before the text.

#include <string>
#include <vector>

#include "engine/GLFont.h"
#include "gui/GuiWidget.h"

class GuiTextBox : public GuiWidget
{
public:
    GuiTextBox();
    ~GuiTextBox() override;

    void windowRedrawing() override;

    void setText(const std::string& text);
    // Raised to 4 when smaller; re-wraps.
    void setFontSize(float size);
    // Does not re-wrap.
    void setFont(GLFont font);
    void setDropShadowOffset(float x, float y);
    void setDropShadowColor(float r, float g, float b, float a);
    // Rebuilds lines from text, the width and the font size.
    void formatText();

    std::string text;
    std::vector<std::string> lines;
    GLFont font;
    float fontSize;
    bool centered;
    bool dropShadow;
    float dropShadowOffsetX;
    float dropShadowOffsetY;
    float dropShadowColor[4];
};
