#pragma once
// A number that counts up from 0 to the value of its score function over the
// ramp-up time each time the screen is shown, with a sound while it counts.
// It can wait for another score label (its predecessor) to finish first.

#include <cstdint>
#include <string>

#include "audio/Sound.h"
#include "gui/GuiRampedLabel.h"

class GuiScoreLabel : public GuiRampedLabel
{
public:
    GuiScoreLabel();
    ~GuiScoreLabel() override;

    void windowRedrawing() override;
    void reset() override;

    void setRampUpSound(const std::string& fileName);

    uint32_t (*scoreFunction)();
    GuiScoreLabel* predecessor;
    Sound rampUpSound;
};
