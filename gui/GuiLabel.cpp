/*
 * Keeps a label's text, font and shadow settings and hands them to the font at each redraw. If the
 * shadow is on, it is drawn first at its offset, so the text drawn after it lands on top.
 */
#include "gui/GuiLabel.h"

#include "engine/CallTrace.h"

GuiLabel::GuiLabel()
    : fontSize(16.0f), dropShadow(false), dropShadowOffsetX(0.0f), dropShadowOffsetY(0.0f),
      dropShadowColor{0.0f, 0.0f, 0.0f, 1.0f}
{
    TRACE("GuiLabel::GuiLabel");
    setColor(0.0f, 0.0f, 0.0f, 1.0f);
}

GuiLabel::~GuiLabel()
{
    TRACE("GuiLabel::~GuiLabel");
}

void GuiLabel::setText(const std::string& newText)
{
    TRACE("GuiLabel::setText");
    text = newText;
}

void GuiLabel::setFont(GLFont newFont)
{
    TRACE("GuiLabel::setFont");
    font = newFont;
}

void GuiLabel::setFontSize(float size)
{
    TRACE("GuiLabel::setFontSize");
    // Any smaller size leaves the old one, and so does NaN, which fails the comparison; 3.5, 0 and
    // -10 are all ignored.
    if (size >= 4.0f)
        fontSize = size;
}

void GuiLabel::setDropShadowOffset(float offsetX, float offsetY)
{
    TRACE("GuiLabel::setDropShadowOffset");
    dropShadowOffsetX = offsetX;
    dropShadowOffsetY = offsetY;
}

void GuiLabel::setDropShadowColor(float r, float g, float b, float a)
{
    TRACE("GuiLabel::setDropShadowColor");
    dropShadowColor[0] = r;
    dropShadowColor[1] = g;
    dropShadowColor[2] = b;
    dropShadowColor[3] = a;
}

void GuiLabel::windowRedrawing()
{
    TRACE("GuiLabel::windowRedrawing");
    float left = static_cast<float>(x);
    float top = static_cast<float>(y);
    // dropShadow has no setter here; callers set the field directly to turn the shadow on.
    if (dropShadow)
        font.drawString(text.c_str(), left + dropShadowOffsetX, top + dropShadowOffsetY, fontSize,
                        dropShadowColor[0], dropShadowColor[1], dropShadowColor[2], dropShadowColor[3]);
    // x and y are the text's top-left; the widget's width and height are not used.
    font.drawString(text.c_str(), left, top, fontSize, color[0], color[1], color[2], color[3]);
}
