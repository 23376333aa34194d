#pragma once
// One line of text drawn from the widget's top-left corner, with an optional
// drop shadow. The widget colour is the text colour (opaque black at first).

#include <string>

#include "engine/GLFont.h"
#include "gui/GuiWidget.h"

class GuiLabel : public GuiWidget
{
public:
    GuiLabel();
    ~GuiLabel() override;

    void windowRedrawing() override;

    void setText(const std::string& text);
    void setFont(GLFont font);
    // Ignored below 4.
    void setFontSize(float size);
    void setDropShadowOffset(float x, float y);
    void setDropShadowColor(float r, float g, float b, float a);

    GLFont font;
    float fontSize;
    std::string text;
    bool dropShadow;
    float dropShadowOffsetX;
    float dropShadowOffsetY;
    float dropShadowColor[4];
};
