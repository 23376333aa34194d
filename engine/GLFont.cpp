/*
 * Draws text with a bitmap font held in one texture laid out as a 16 by 16 grid, one cell per byte
 * value. The constructors and assignments only set that texture: from another font, from a
 * texture, or from a file name passed to the texture's own string assignment. drawString binds the
 * texture and emits one textured square quad per byte. drawStringCentered works out a top-left
 * corner and hands off to drawString, so both need a current OpenGL context.
 */
#include "engine/GLFont.h"

#include <GL/gl.h>

#include <cstring>

#include "engine/CallTrace.h"
#include "engine/MathHelpers.h"

GLFont::GLFont() : texture()
{
    TRACE("GLFont::GLFont");
}

GLFont::GLFont(const GLTexture& tex) : texture()
{
    TRACE("GLFont::GLFont");
    texture = tex;
}

GLFont::GLFont(const GLFont& other) : texture()
{
    TRACE("GLFont::GLFont");
    texture = other.texture;
}

GLFont& GLFont::operator=(const GLFont& other)
{
    TRACE("GLFont::operator=");
    // Returns early when the textures already compare equal by the texture's own != operator;
    // self-assignment also returns here.
    if (this == &other || !(texture != other.texture))
        return *this;
    texture = other.texture;
    return *this;
}

GLFont& GLFont::operator=(const GLTexture& tex)
{
    TRACE("GLFont::operator=");
    if (!(texture != tex))
        return *this;
    texture = tex;
    return *this;
}

GLFont& GLFont::operator=(const std::string& fileName)
{
    TRACE("GLFont::operator=");
    std::string copy = fileName;
    texture = copy;
    return *this;
}

GLFont& GLFont::operator=(const char* fileName)
{
    TRACE("GLFont::operator=");
    // A null name becomes an empty string before the string assignment.
    return *this = std::string(fileName ? fileName : "");
}

void GLFont::drawString(const char* text, float x, float y, float size, float red, float green, float blue,
                        float alpha)
{
    TRACE("GLFont::drawString");
    // Null text draws nothing, and so does a size that is zero, negative or NaN, since the negated
    // comparison also rejects NaN.
    if (!text || !(size > 0.0f))
        return;
    // The enable flags changed below are restored by glPopAttrib at the end.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture.texId);

    float penX = x;
    float penY = y;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
    {
        // A newline returns the pen to x and adds one size to y.
        if (*c == '\n')
        {
            penX = x;
            penY += size;
            continue;
        }
        // The low nibble picks the column and the high nibble the row, each cell 1/16 of the
        // texture. For example, 'A' (65) gives column 1 and row 4, so s runs 0.0625 to 0.125 and t
        // runs 0.25 to 0.3125.
        float column = static_cast<float>(*c & 15);
        float row = static_cast<float>(*c >> 4);
        float s0 = column * 0.0625f;
        float s1 = (column + 1.0f) * 0.0625f;
        float t0 = row * 0.0625f;
        float t1 = (row + 1.0f) * 0.0625f;
        glBegin(GL_QUADS);
        glColor4f(red, green, blue, alpha);
        glTexCoord2f(s0, t0);
        glVertex3f(penX, penY, 0.0f);
        glTexCoord2f(s1, t0);
        glVertex3f(penX + size, penY, 0.0f);
        glTexCoord2f(s1, t1);
        glVertex3f(penX + size, penY + size, 0.0f);
        glTexCoord2f(s0, t1);
        glVertex3f(penX, penY + size, 0.0f);
        glEnd();
        // Every glyph advances by size, so the text is monospaced with square cells.
        penX += size;
    }
    glPopAttrib();
}

void GLFont::drawStringCentered(const char* text, float x, float y, float width, float height, float size,
                                float red, float green, float blue, float alpha)
{
    TRACE("GLFont::drawStringCentered");
    if (!text || !(size > 0.0f))
        return;
    float n = static_cast<float>(std::strlen(text));
    // With x 0, width 100 and four characters of size 10, left is 50 - 20 = 30; with y 0 and
    // height 20, top is 10 - 5 = 5.
    float left = roundFloat(x + width * 0.5f - n * size * 0.5f);
    float top = roundFloat(y + height * 0.5f - size * 0.5f);
    drawString(text, left, top, size, red, green, blue, alpha);
}
