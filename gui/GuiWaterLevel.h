#pragma once
// A bar that fills from the bottom of the widget to the share of the 128
// particles that are left, rising over a time per particle after each reset.

#include "engine/Timer.h"
#include "gui/GuiWidget.h"

class GuiWaterLevel : public GuiWidget
{
public:
    GuiWaterLevel();
    ~GuiWaterLevel() override;

    void windowRedrawing() override;
    void reset() override;

    // At least 0.0001 s; the bar stands full until the next reset.
    void setRampUpTimePerParticle(float seconds);

    Timer timer;
    float rampUpTimePerParticle;
    float rampUpTimeRemaining;
};
