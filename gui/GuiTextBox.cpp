#include "gui/GuiTextBox.h"

#include "engine/CallTrace.h"

GuiTextBox::GuiTextBox()
    : fontSize(8.0f), centered(false), dropShadow(false), dropShadowOffsetX(0.0f), dropShadowOffsetY(0.0f),
      dropShadowColor{0.0f, 0.0f, 0.0f, 1.0f}
{
    TRACE("GuiTextBox::GuiTextBox");
}

GuiTextBox::~GuiTextBox()
{
    TRACE("GuiTextBox::~GuiTextBox");
}

void GuiTextBox::setText(const std::string& newText)
{
    TRACE("GuiTextBox::setText");
    text = newText;
    formatText();
}

void GuiTextBox::setFontSize(float size)
{
    TRACE("GuiTextBox::setFontSize");
    fontSize = size > 4.0f ? size : 4.0f;
    formatText();
}

void GuiTextBox::setFont(GLFont newFont)
{
    TRACE("GuiTextBox::setFont");
    font = newFont;
}

void GuiTextBox::setDropShadowOffset(float offsetX, float offsetY)
{
    TRACE("GuiTextBox::setDropShadowOffset");
    dropShadowOffsetX = offsetX;
    dropShadowOffsetY = offsetY;
}

void GuiTextBox::setDropShadowColor(float r, float g, float b, float a)
{
    TRACE("GuiTextBox::setDropShadowColor");
    dropShadowColor[0] = r;
    dropShadowColor[1] = g;
    dropShadowColor[2] = b;
    dropShadowColor[3] = a;
}

void GuiTextBox::formatText()
{
    TRACE("GuiTextBox::formatText");
    lines.clear();

    // The text ends at its first NUL, as a C string would.
    const std::string::size_type end = text.find('\0') == std::string::npos ? text.size() : text.find('\0');

    // How many glyphs fit; never fewer than one, never more than the text has
    // (which also keeps a huge width or a tiny size from overflowing).
    double fit = static_cast<double>(static_cast<float>(width) / fontSize);
    std::string::size_type charsPerLine = 1;
    if (fit >= static_cast<double>(end) + 1.0)
        charsPerLine = end + 1;
    else if (fit >= 1.0)
        charsPerLine = static_cast<std::string::size_type>(fit);

    std::string::size_type start = 0;
    while (start < end)
    {
        std::string::size_type pos = start;
        std::string::size_type count = 0;
        while (pos < end && text[pos] != '\r' && text[pos] != '\n' && count < charsPerLine)
        {
            ++pos;
            ++count;
        }

        std::string::size_type lineEnd;
        if (pos >= end)
            lineEnd = end;
        else if (text[pos] == '\r' || text[pos] == '\n' || text[pos] == ' ')
            lineEnd = pos + 1;
        else
        {
            // A word runs past the limit: break after the last space of the
            // chunk. A word longer than a whole line has no such space; it is
            // cut at the limit and goes on in the next line.
            lineEnd = pos;
            for (std::string::size_type i = pos - 1; i > start; --i)
                if (text[i] == ' ')
                {
                    lineEnd = i + 1;
                    break;
                }
        }
        lines.push_back(text.substr(start, lineEnd - start));
        start = lineEnd;
    }
}

void GuiTextBox::windowRedrawing()
{
    TRACE("GuiTextBox::windowRedrawing");
    float left = static_cast<float>(x);
    float top = static_cast<float>(y);
    float halfWidth = static_cast<float>(width) * 0.5f;

    if (dropShadow)
    {
        float lineTop = top + dropShadowOffsetY;
        for (const std::string& line : lines)
        {
            float lineLeft = left + dropShadowOffsetX;
            if (centered)
                lineLeft = (lineLeft + halfWidth) - static_cast<float>(line.size()) * fontSize * 0.5f;
            font.drawString(line.c_str(), lineLeft, lineTop, fontSize, dropShadowColor[0], dropShadowColor[1],
                            dropShadowColor[2], dropShadowColor[3]);
            lineTop += fontSize;
        }
    }

    float lineTop = top;
    for (const std::string& line : lines)
    {
        float lineLeft = left;
        if (centered)
            lineLeft = (lineLeft + halfWidth) - static_cast<float>(line.size()) * fontSize * 0.5f;
        font.drawString(line.c_str(), lineLeft, lineTop, fontSize, color[0], color[1], color[2], color[3]);
        lineTop += fontSize;
    }
}
