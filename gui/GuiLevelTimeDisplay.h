#pragma once
// The level time as MM:SS:hh, centred in the widget, counting up from zero
// once its predecessor score label has finished its own count.

#include <string>

#include "engine/GLFont.h"
#include "engine/Timer.h"
#include "gui/GuiWidget.h"

class GuiScoreLabel;

class GuiLevelTimeDisplay : public GuiWidget
{
public:
    GuiLevelTimeDisplay();
    ~GuiLevelTimeDisplay() override;

    void windowRedrawing() override;
    void reset() override;

    // At least 0.01 s; the ramp restarts at the next redraw.
    void setRampUpTime(float seconds);
    void setFont(GLFont font);
    // Ignored below 4.
    void setFontSize(float size);
    void setDropShadowOffset(float x, float y);
    void setDropShadowColor(float r, float g, float b, float a);

    // "MM:SS:hh" of a time in milliseconds; hours are dropped.
    static std::string formatTime(uint32_t milliseconds);

    Timer timer;
    float rampUpTime;
    float rampUpTimeRemaining;
    GLFont font;
    float fontSize;
    bool dropShadow;
    float dropShadowOffsetX;
    float dropShadowOffsetY;
    float dropShadowColor[4];
    GuiScoreLabel* predecessor;
};
