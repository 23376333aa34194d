#pragma once
// The level time as MM:SS:hh, centred in the widget, counting up from zero
// once its predecessor score label has finished its own count.

#include <cstdint>
#include <string>

#include "gui/GuiRampedLabel.h"

class GuiScoreLabel;

class GuiLevelTimeDisplay : public GuiRampedLabel
{
public:
    GuiLevelTimeDisplay();
    ~GuiLevelTimeDisplay() override;

    void windowRedrawing() override;

    // "MM:SS:hh" of a time in milliseconds; hours are dropped.
    static std::string formatTime(uint32_t milliseconds);

    GuiScoreLabel* predecessor;
};
