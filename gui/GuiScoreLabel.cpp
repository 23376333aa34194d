/*
 * Counts a score up from zero. Each redraw updates the timer and shows 0 until the predecessor's
 * ramp is done. After that it reads scoreFunction, scales the value by advanceRamp's fraction and
 * prints the result as an unsigned number. The ramp sound starts on the first counting redraw and
 * stops once the ramp has run out.
 */
#include "gui/GuiScoreLabel.h"

#include <cstdio>

#include "engine/CallTrace.h"

GuiScoreLabel::GuiScoreLabel() : GuiRampedLabel(4.0f), scoreFunction(nullptr), predecessor(nullptr), rampUpSound("")
{
    TRACE("GuiScoreLabel::GuiScoreLabel");
}

GuiScoreLabel::~GuiScoreLabel()
{
    TRACE("GuiScoreLabel::~GuiScoreLabel");
}

void GuiScoreLabel::setRampUpSound(const std::string& fileName)
{
    TRACE("GuiScoreLabel::setRampUpSound");
    rampUpSound = Sound(fileName);
}

void GuiScoreLabel::reset()
{
    TRACE("GuiScoreLabel::reset");
    GuiRampedLabel::reset();
    rampUpSound.stop();
}

void GuiScoreLabel::windowRedrawing()
{
    TRACE("GuiScoreLabel::windowRedrawing");
    timer.update();
    uint32_t shown = 0;

    if (!predecessor || !(predecessor->rampUpTimeRemaining > 0.0f))
    {
        // Equal only until a redraw takes time off the ramp after reset or setRampUpTime, so the
        // sound starts once per count.
        if (rampUpTimeRemaining == rampUpTime)
        {
            rampUpSound.setVolume(1.0f);
            rampUpSound.rewind();
            rampUpSound.play();
        }
        // Checked before advanceRamp, so the sound stops on the redraw after the ramp ran out.
        if (rampUpTimeRemaining <= 0.0f)
            rampUpSound.stop();

        uint32_t value = scoreFunction ? scoreFunction() : 0;
        float fraction = advanceRamp();
        shown = static_cast<uint32_t>(static_cast<long double>(value) * static_cast<long double>(fraction));
    }

    // 16 bytes hold any 32-bit unsigned value: at most 10 digits plus the terminator.
    char textBuffer[16];
    std::snprintf(textBuffer, sizeof textBuffer, "%u", static_cast<unsigned>(shown));
    drawText(textBuffer, false);
}
