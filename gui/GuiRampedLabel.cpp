/*
 * Holds the text settings and the ramp shared by the counting labels. reset restarts the timer and
 * refills the remaining time. Each subclass redraw updates the timer and calls advanceRamp, which
 * subtracts the elapsed seconds and returns how far the ramp has come. drawText then draws the
 * result, with its shadow under it.
 */
#include "gui/GuiRampedLabel.h"

#include "engine/CallTrace.h"

GuiRampedLabel::GuiRampedLabel(float defaultRampUpTime)
    : timer(), rampUpTime(defaultRampUpTime), rampUpTimeRemaining(0.0f), fontSize(16.0f), dropShadow(false),
      dropShadowOffsetX(0.0f), dropShadowOffsetY(0.0f), dropShadowColor{0.0f, 0.0f, 0.0f, 1.0f}
{
    TRACE("GuiRampedLabel::GuiRampedLabel");
    // The remaining time starts at 0, so until reset or setRampUpTime the ramp counts as finished
    // and advanceRamp returns 1.
    setColor(0.0f, 0.0f, 0.0f, 1.0f);
    timer.reset();
}

GuiRampedLabel::~GuiRampedLabel()
{
    TRACE("GuiRampedLabel::~GuiRampedLabel");
}

void GuiRampedLabel::reset()
{
    TRACE("GuiRampedLabel::reset");
    timer.reset();
    rampUpTimeRemaining = rampUpTime;
}

void GuiRampedLabel::setRampUpTime(float seconds)
{
    TRACE("GuiRampedLabel::setRampUpTime");
    // The 0.01 floor keeps advanceRamp from dividing by zero; NaN fails the comparison and also
    // becomes 0.01.
    rampUpTime = seconds > 0.01f ? seconds : 0.01f;
    rampUpTimeRemaining = rampUpTime;
}

void GuiRampedLabel::setFont(GLFont newFont)
{
    TRACE("GuiRampedLabel::setFont");
    font = newFont;
}

void GuiRampedLabel::setFontSize(float size)
{
    TRACE("GuiRampedLabel::setFontSize");
    if (size >= 4.0f)
        fontSize = size;
}

void GuiRampedLabel::setDropShadowOffset(float offsetX, float offsetY)
{
    TRACE("GuiRampedLabel::setDropShadowOffset");
    dropShadowOffsetX = offsetX;
    dropShadowOffsetY = offsetY;
}

void GuiRampedLabel::setDropShadowColor(float r, float g, float b, float a)
{
    TRACE("GuiRampedLabel::setDropShadowColor");
    dropShadowColor[0] = r;
    dropShadowColor[1] = g;
    dropShadowColor[2] = b;
    dropShadowColor[3] = a;
}

float GuiRampedLabel::advanceRamp()
{
    TRACE("GuiRampedLabel::advanceRamp");
    // Keeps falling below zero after the ramp ends; the clamp below holds the result at 1.
    rampUpTimeRemaining -= timer.elapsedSeconds;
    // Example: with a ramp of 4 s, 3 s remaining gives 0.25, and -0.5 s gives 1.125, clamped to 1.
    float fraction = 1.0f - rampUpTimeRemaining / rampUpTime;
    // Written as not-greater-or-equal so that NaN also gives 0.
    if (!(fraction >= 0.0f))
        fraction = 0.0f;
    if (fraction > 1.0f)
        fraction = 1.0f;
    return fraction;
}

void GuiRampedLabel::drawText(const char* text, bool centred)
{
    TRACE("GuiRampedLabel::drawText");
    if (dropShadow)
        drawTextOnce(text, centred, dropShadowOffsetX, dropShadowOffsetY, dropShadowColor);
    drawTextOnce(text, centred, 0.0f, 0.0f, color);
}

void GuiRampedLabel::drawTextOnce(const char* text, bool centred, float offsetX, float offsetY, const float (&rgba)[4])
{
    TRACE("GuiRampedLabel::drawTextOnce");
    const float left = static_cast<float>(x) + offsetX;
    const float top = static_cast<float>(y) + offsetY;
    if (centred)
        font.drawStringCentered(text, left, top, static_cast<float>(width), static_cast<float>(height), fontSize,
                                rgba[0], rgba[1], rgba[2], rgba[3]);
    else
        font.drawString(text, left, top, fontSize, rgba[0], rgba[1], rgba[2], rgba[3]);
}
