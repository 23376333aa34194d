/*
 * Draws the high-score table as text: a Rank, Name and Score header in the title size, then one
 * row for each stored entry in the entry size. With the drop shadow on, the whole table is first
 * drawn in the shadow colour under a translation by the offset, then drawn again in the widget
 * colour.
 */
#include "gui/GuiHighScores.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/CallTrace.h"
#include "menus/HighScores.h"

GuiHighScores::GuiHighScores()
    : entryFontSize(16.0f), titleFontSize(32.0f), dropShadow(false), dropShadowOffsetX(0.0f), dropShadowOffsetY(0.0f),
      dropShadowColor{0.0f, 0.0f, 0.0f, 1.0f}
{
    TRACE("GuiHighScores::GuiHighScores");
    setColor(0.0f, 0.0f, 0.0f, 1.0f);
}

GuiHighScores::~GuiHighScores()
{
    TRACE("GuiHighScores::~GuiHighScores");
}

void GuiHighScores::setFont(GLFont newFont)
{
    TRACE("GuiHighScores::setFont");
    font = newFont;
}

void GuiHighScores::setTitleFontSize(float size)
{
    TRACE("GuiHighScores::setTitleFontSize");
    // Sizes below 4 are ignored and the old size is kept.
    if (size >= 4.0f)
        titleFontSize = size;
}

void GuiHighScores::setEntryFontSize(float size)
{
    TRACE("GuiHighScores::setEntryFontSize");
    if (size >= 4.0f)
        entryFontSize = size;
}

void GuiHighScores::setDropShadowOffset(float offsetX, float offsetY)
{
    TRACE("GuiHighScores::setDropShadowOffset");
    dropShadowOffsetX = offsetX;
    dropShadowOffsetY = offsetY;
}

void GuiHighScores::setDropShadowColor(float r, float g, float b, float a)
{
    TRACE("GuiHighScores::setDropShadowColor");
    dropShadowColor[0] = r;
    dropShadowColor[1] = g;
    dropShadowColor[2] = b;
    dropShadowColor[3] = a;
}

void GuiHighScores::drawScores(float r, float g, float b, float a)
{
    TRACE("GuiHighScores::drawScores");
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    const float title = titleFontSize;
    const float entry = entryFontSize;
    // Column positions and row spacing scale with the title size, not the entry size. Example: a
    // title size of 32 puts Name at left + 192 and Score at left + 576, the first row at top + 64
    // and each following row 32 lower.
    const float nameColumn = left + 6.0f * title;
    const float scoreColumn = left + 18.0f * title;

    font.drawString("Rank", left, top, title, r, g, b, a);
    font.drawString("Name", nameColumn, top, title, r, g, b, a);
    font.drawString("Score", scoreColumn, top, title, r, g, b, a);

    char number[16];
    for (unsigned i = 0; i < HighScores::count; ++i)
    {
        float rowTop = top + 2.0f * title + static_cast<float>(i) * title;
        // Ranks are shown starting from 1.
        std::snprintf(number, sizeof number, "%u", i + 1);
        font.drawString(number, left, rowTop, entry, r, g, b, a);
        // A name from a damaged file may fill all its bytes without an end.
        const HighScoreEntry& row = HighScores::row(i);
        std::string name(row.name, strnlen(row.name, sizeof row.name));
        font.drawString(name.c_str(), nameColumn, rowTop, entry, r, g, b, a);
        std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(row.score));
        font.drawString(number, scoreColumn, rowTop, entry, r, g, b, a);
    }
}

void GuiHighScores::windowRedrawing()
{
    TRACE("GuiHighScores::windowRedrawing");
    if (dropShadow)
    {
        // The translation is pushed and popped around the shadow pass, so the main pass draws at
        // the widget's own position.
        glPushMatrix();
        glTranslatef(dropShadowOffsetX, dropShadowOffsetY, 0.0f);
        drawScores(dropShadowColor[0], dropShadowColor[1], dropShadowColor[2], dropShadowColor[3]);
        glPopMatrix();
    }
    drawScores(color[0], color[1], color[2], color[3]);
}
