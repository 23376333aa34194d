#pragma once
// The ten-entry high-score table as rank, name and score columns under a
// title row. It reads the table (HighScores::row) afresh at every redraw.

#include "engine/GLFont.h"
#include "gui/GuiWidget.h"

class GuiHighScores : public GuiWidget
{
public:
    GuiHighScores();
    ~GuiHighScores() override;

    void windowRedrawing() override;

    void setFont(GLFont font);
    // Both ignored below 4.
    void setTitleFontSize(float size);
    void setEntryFontSize(float size);
    void setDropShadowOffset(float x, float y);
    void setDropShadowColor(float r, float g, float b, float a);
    // The whole table once, in the given colour.
    void drawScores(float r, float g, float b, float a);

    float entryFontSize;
    float titleFontSize;
    GLFont font;
    bool dropShadow;
    float dropShadowOffsetX;
    float dropShadowOffsetY;
    float dropShadowColor[4];
};
