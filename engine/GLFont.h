#pragma once
// A bitmap font: one texture of 256 fixed-width glyphs in a 16 by 16 grid,
// row 0 at the top of the image. Text is drawn in the current 2D space
// (y downwards), one size-by-size textured square per byte.

#include <string>

#include "engine/GLTexture.h"

class GLFont
{
public:
    GLTexture texture;

    GLFont();
    GLFont(const GLTexture& tex);
    GLFont(const GLFont& other);

    GLFont& operator=(const GLFont& other);
    GLFont& operator=(const GLTexture& tex);
    // The caller's string is not changed.
    GLFont& operator=(const std::string& fileName);
    GLFont& operator=(const char* fileName);

    void drawString(const char* text, float x, float y, float size,
                    float red, float green, float blue, float alpha);
    void drawStringCentered(const char* text, float x, float y, float width, float height,
                            float size, float red, float green, float blue, float alpha);
};
