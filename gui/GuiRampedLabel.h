#pragma once
// What the level-finished screen's counting figures share: a text in the
// menu font with an optional drop shadow, and a ramp that runs from 0 to 1
// over the ramp-up time each time the screen is shown.

#include "engine/GLFont.h"
#include "engine/Timer.h"
#include "gui/GuiWidget.h"

class GuiRampedLabel : public GuiWidget
{
public:
    ~GuiRampedLabel() override;

    void reset() override;

    // At least 0.01 s; the ramp restarts at the next redraw.
    void setRampUpTime(float seconds);
    void setFont(GLFont font);
    // Ignored below 4.
    void setFontSize(float size);
    void setDropShadowOffset(float x, float y);
    void setDropShadowColor(float r, float g, float b, float a);

    Timer timer;
    float rampUpTime;
    float rampUpTimeRemaining;
    GLFont font;
    float fontSize;
    bool dropShadow;
    float dropShadowOffsetX;
    float dropShadowOffsetY;
    float dropShadowColor[4];

protected:
    explicit GuiRampedLabel(float defaultRampUpTime);

    // Counts the time since the last redraw off the ramp: how far it has
    // come, from 0 to 1.
    float advanceRamp();
    // The text at the widget's corner, or centred in the widget, over its
    // shadow.
    void drawText(const char* text, bool centred);

private:
    void drawTextOnce(const char* text, bool centred, float offsetX, float offsetY, const float (&rgba)[4]);
};
