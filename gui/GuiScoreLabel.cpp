#include "gui/GuiScoreLabel.h"

#include <cstdio>

#include "engine/CallTrace.h"

GuiScoreLabel::GuiScoreLabel()
    : timer(), rampUpTime(4.0f), rampUpTimeRemaining(0.0f), scoreFunction(nullptr), fontSize(16.0f),
      dropShadow(false), dropShadowOffsetX(0.0f), dropShadowOffsetY(0.0f), dropShadowColor{0.0f, 0.0f, 0.0f, 1.0f},
      predecessor(nullptr), rampUpSound("")
{
    TRACE("GuiScoreLabel::GuiScoreLabel");
    setColor(0.0f, 0.0f, 0.0f, 1.0f);
    timer.reset();
}

GuiScoreLabel::~GuiScoreLabel()
{
    TRACE("GuiScoreLabel::~GuiScoreLabel");
}

void GuiScoreLabel::setRampUpTime(float seconds)
{
    TRACE("GuiScoreLabel::setRampUpTime");
    rampUpTime = seconds > 0.01f ? seconds : 0.01f;
    rampUpTimeRemaining = rampUpTime;
}

void GuiScoreLabel::setRampUpSound(const std::string& fileName)
{
    TRACE("GuiScoreLabel::setRampUpSound");
    rampUpSound = Sound(fileName);
}

void GuiScoreLabel::setFont(GLFont newFont)
{
    TRACE("GuiScoreLabel::setFont");
    font = newFont;
}

void GuiScoreLabel::setFontSize(float size)
{
    TRACE("GuiScoreLabel::setFontSize");
    if (size >= 4.0f)
        fontSize = size;
}

void GuiScoreLabel::setDropShadowOffset(float offsetX, float offsetY)
{
    TRACE("GuiScoreLabel::setDropShadowOffset");
    dropShadowOffsetX = offsetX;
    dropShadowOffsetY = offsetY;
}

void GuiScoreLabel::setDropShadowColor(float r, float g, float b, float a)
{
    TRACE("GuiScoreLabel::setDropShadowColor");
    dropShadowColor[0] = r;
    dropShadowColor[1] = g;
    dropShadowColor[2] = b;
    dropShadowColor[3] = a;
}

void GuiScoreLabel::reset()
{
    TRACE("GuiScoreLabel::reset");
    timer.reset();
    rampUpTimeRemaining = rampUpTime;
    rampUpSound.stop();
}

void GuiScoreLabel::windowRedrawing()
{
    TRACE("GuiScoreLabel::windowRedrawing");
    timer.update();
    uint32_t shown = 0;

    if (!predecessor || !(predecessor->rampUpTimeRemaining > 0.0f))
    {
        if (rampUpTimeRemaining == rampUpTime)
        {
            rampUpSound.setVolume(1.0f);
            rampUpSound.rewind();
            rampUpSound.play();
        }
        if (rampUpTimeRemaining <= 0.0f)
            rampUpSound.stop();

        uint32_t value = scoreFunction ? scoreFunction() : 0;
        rampUpTimeRemaining -= timer.elapsedSeconds;
        float fraction = 1.0f - rampUpTimeRemaining / rampUpTime;
        if (!(fraction >= 0.0f))
            fraction = 0.0f;
        if (fraction > 1.0f)
            fraction = 1.0f;
        shown = static_cast<uint32_t>(static_cast<long double>(value) * static_cast<long double>(fraction));
    }

    char textBuffer[16];
    std::snprintf(textBuffer, sizeof textBuffer, "%u", static_cast<unsigned>(shown));

    float left = static_cast<float>(x);
    float top = static_cast<float>(y);
    if (dropShadow)
        font.drawString(textBuffer, left + dropShadowOffsetX, top + dropShadowOffsetY, fontSize, dropShadowColor[0],
                        dropShadowColor[1], dropShadowColor[2], dropShadowColor[3]);
    font.drawString(textBuffer, left, top, fontSize, color[0], color[1], color[2], color[3]);
}
