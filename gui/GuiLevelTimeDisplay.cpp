/*
 * Shows the level's elapsed time counting up. Each redraw updates the timer. Once the predecessor
 * has no ramp time left, it advances the ramp and scales the level timer's milliseconds by the
 * fraction. It then draws that time centred through formatTime.
 */
#include "gui/GuiLevelTimeDisplay.h"

#include "engine/CallTrace.h"
#include "game/GameRules.h"
#include "gui/GuiScoreLabel.h"

namespace
{

void appendTwoDigits(std::string& text, uint32_t value)
{
    TRACE("appendTwoDigits");
    // Pads single digits, so 7 becomes "07"; formatTime never passes more than 99.
    if (value < 10)
        text += '0';
    text += std::to_string(value);
}

} // namespace

GuiLevelTimeDisplay::GuiLevelTimeDisplay() : GuiRampedLabel(5.0f), predecessor(nullptr)
{
    TRACE("GuiLevelTimeDisplay::GuiLevelTimeDisplay");
}

GuiLevelTimeDisplay::~GuiLevelTimeDisplay()
{
    TRACE("GuiLevelTimeDisplay::~GuiLevelTimeDisplay");
}

std::string GuiLevelTimeDisplay::formatTime(uint32_t milliseconds)
{
    TRACE("GuiLevelTimeDisplay::formatTime");
    std::string text;
    // Example: 3725430 ms gives 2 minutes, 5 seconds and 43 hundredths, so "02:05:43".
    appendTwoDigits(text, (milliseconds % 3600000u) / 60000u);
    text += ':';
    appendTwoDigits(text, (milliseconds % 60000u) / 1000u);
    text += ':';
    appendTwoDigits(text, (milliseconds % 1000u) / 10u);
    return text;
}

void GuiLevelTimeDisplay::windowRedrawing()
{
    TRACE("GuiLevelTimeDisplay::windowRedrawing");
    // Updated even while waiting, so the waiting time is not later taken off the ramp in a single
    // jump.
    timer.update();
    uint32_t milliseconds = 0;

    // Without a predecessor there is nothing to wait for: the time counts up
    // at once.
    if (!predecessor || predecessor->rampUpTimeRemaining <= 0.0f)
    {
        float fraction = advanceRamp();
        // The product is truncated; a fraction of 0.5 on 1001 ms shows 500.
        milliseconds = static_cast<uint32_t>(static_cast<long double>(GameRules::levelTimer.elapsedMilliseconds) *
                                             static_cast<long double>(fraction));
    }
    drawText(formatTime(milliseconds).c_str(), true);
}
