#pragma once
// A number that counts up from 0 to the value of its score function over the
// ramp-up time each time the screen is shown, with a sound while it counts.
// It can wait for another score label (its predecessor) to finish first.

#include <cstdint>
#include <string>

#include "audio/Sound.h"
#include "engine/GLFont.h"
#include "engine/Timer.h"
#include "gui/GuiWidget.h"

class GuiScoreLabel : public GuiWidget
{
public:
    GuiScoreLabel();
    ~GuiScoreLabel() override;

    void windowRedrawing() override;
    void reset() override;

    // At least 0.01 s; the ramp restarts at the next redraw.
    void setRampUpTime(float seconds);
    void setRampUpSound(const std::string& fileName);
    void setFont(GLFont font);
    // Ignored below 4.
    void setFontSize(float size);
    void setDropShadowOffset(float x, float y);
    void setDropShadowColor(float r, float g, float b, float a);

    Timer timer;
    float rampUpTime;
    float rampUpTimeRemaining;
    uint32_t (*scoreFunction)();
    GLFont font;
    float fontSize;
    bool dropShadow;
    float dropShadowOffsetX;
    float dropShadowOffsetY;
    float dropShadowColor[4];
    GuiScoreLabel* predecessor;
    Sound rampUpSound;
};
