#include "gui/GuiLevelTimeDisplay.h"

#include "engine/CallTrace.h"
#include "game/GameRules.h"
#include "gui/GuiScoreLabel.h"

namespace
{

void appendTwoDigits(std::string& text, uint32_t value)
{
    TRACE("appendTwoDigits");
    if (value < 10)
        text += '0';
    text += std::to_string(value);
}

} // namespace

GuiLevelTimeDisplay::GuiLevelTimeDisplay()
    : timer(), rampUpTime(5.0f), rampUpTimeRemaining(0.0f), fontSize(16.0f), dropShadow(false),
      dropShadowOffsetX(0.0f), dropShadowOffsetY(0.0f), dropShadowColor{0.0f, 0.0f, 0.0f, 1.0f},
      predecessor(nullptr)
{
    TRACE("GuiLevelTimeDisplay::GuiLevelTimeDisplay");
    setColor(0.0f, 0.0f, 0.0f, 1.0f);
    timer.reset();
}

GuiLevelTimeDisplay::~GuiLevelTimeDisplay()
{
    TRACE("GuiLevelTimeDisplay::~GuiLevelTimeDisplay");
}

void GuiLevelTimeDisplay::setRampUpTime(float seconds)
{
    TRACE("GuiLevelTimeDisplay::setRampUpTime");
    rampUpTime = seconds > 0.01f ? seconds : 0.01f;
    rampUpTimeRemaining = rampUpTime;
}

void GuiLevelTimeDisplay::setFont(GLFont newFont)
{
    TRACE("GuiLevelTimeDisplay::setFont");
    font = newFont;
}

void GuiLevelTimeDisplay::setFontSize(float size)
{
    TRACE("GuiLevelTimeDisplay::setFontSize");
    if (size >= 4.0f)
        fontSize = size;
}

void GuiLevelTimeDisplay::setDropShadowOffset(float offsetX, float offsetY)
{
    TRACE("GuiLevelTimeDisplay::setDropShadowOffset");
    dropShadowOffsetX = offsetX;
    dropShadowOffsetY = offsetY;
}

void GuiLevelTimeDisplay::setDropShadowColor(float r, float g, float b, float a)
{
    TRACE("GuiLevelTimeDisplay::setDropShadowColor");
    dropShadowColor[0] = r;
    dropShadowColor[1] = g;
    dropShadowColor[2] = b;
    dropShadowColor[3] = a;
}

void GuiLevelTimeDisplay::reset()
{
    TRACE("GuiLevelTimeDisplay::reset");
    timer.reset();
    rampUpTimeRemaining = rampUpTime;
}

std::string GuiLevelTimeDisplay::formatTime(uint32_t milliseconds)
{
    TRACE("GuiLevelTimeDisplay::formatTime");
    std::string text;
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
    timer.update();
    uint32_t milliseconds = 0;

    // Without a predecessor there is nothing to wait for: the time counts up
    // at once.
    if (!predecessor || predecessor->rampUpTimeRemaining <= 0.0f)
    {
        rampUpTimeRemaining -= timer.elapsedSeconds;
        float fraction = 1.0f - rampUpTimeRemaining / rampUpTime;
        if (!(fraction >= 0.0f))
            fraction = 0.0f;
        if (fraction > 1.0f)
            fraction = 1.0f;
        milliseconds = static_cast<uint32_t>(static_cast<long double>(GameRules::levelTimer.elapsedMilliseconds) *
                                             static_cast<long double>(fraction));
    }

    std::string text = formatTime(milliseconds);
    float left = static_cast<float>(x);
    float top = static_cast<float>(y);
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    if (dropShadow)
        font.drawStringCentered(text.c_str(), left + dropShadowOffsetX, top + dropShadowOffsetY, w, h, fontSize,
                                dropShadowColor[0], dropShadowColor[1], dropShadowColor[2], dropShadowColor[3]);
    font.drawStringCentered(text.c_str(), left, top, w, h, fontSize, color[0], color[1], color[2], color[3]);
}
