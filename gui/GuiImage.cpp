/*
 * Draws the widget as one blended, textured quad. setImage picks the texture and resets the
 * portion to all of it, and setImagePortion narrows that portion in texels. Each redraw divides
 * the portion by the texture's size to get texture coordinates, so the portion is stretched over
 * the widget's whole rectangle.
 */
#include "gui/GuiImage.h"

#include <GL/gl.h>

#include "engine/CallTrace.h"

GuiImage::GuiImage() : image(), portionX(0.0f), portionY(0.0f), portionWidth(0.0f), portionHeight(0.0f)
{
    TRACE("GuiImage::GuiImage");
    // Until setImage, the whole default texture.
    portionWidth = static_cast<float>(image.width);
    portionHeight = static_cast<float>(image.height);
}

GuiImage::~GuiImage()
{
    TRACE("GuiImage::~GuiImage");
}

void GuiImage::setImage(const std::string& fileName)
{
    TRACE("GuiImage::setImage");
    std::string name = fileName;
    image = name;
    portionX = 0.0f;
    portionY = 0.0f;
    // The portion is reset after the new texture is in place, so its size is the new image's and
    // not the old one's.
    portionWidth = static_cast<float>(image.width);
    portionHeight = static_cast<float>(image.height);
}

// Given in texels from the image's top-left corner; nothing is clamped or checked here.
void GuiImage::setImagePortion(float portionLeft, float portionTop, float portionW, float portionH)
{
    TRACE("GuiImage::setImagePortion");
    portionX = portionLeft;
    portionY = portionTop;
    portionWidth = portionW;
    portionHeight = portionH;
}

void GuiImage::windowRedrawing()
{
    TRACE("GuiImage::windowRedrawing");
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, image.texId);

    float s0 = 0.0f;
    float s1 = 0.0f;
    float t0 = 0.0f;
    float t1 = 0.0f;
    // A zero-sized texture would divide by zero, so the coordinates then stay all 0.
    if (image.width != 0 && image.height != 0)
    {
        float w = static_cast<float>(image.width);
        float h = static_cast<float>(image.height);
        // Example: a 256x128 image with portion (64, 32, 128, 64) gives s from 0.25 to 0.75 and t
        // from 0.25 to 0.75.
        s0 = portionX / w;
        s1 = s0 + portionWidth / w;
        t0 = portionY / h;
        t1 = t0 + portionHeight / h;
    }

    float left = static_cast<float>(x);
    float top = static_cast<float>(y);
    float right = left + static_cast<float>(width);
    float bottom = top + static_cast<float>(height);
    glBegin(GL_QUADS);
    // Set inside the quad before the vertices, so all four corners take the widget colour and
    // alpha.
    glColor4f(color[0], color[1], color[2], color[3]);
    glTexCoord2f(s0, t0);
    glVertex2f(left, top);
    glTexCoord2f(s1, t0);
    glVertex2f(right, top);
    glTexCoord2f(s1, t1);
    glVertex2f(right, bottom);
    glTexCoord2f(s0, t1);
    glVertex2f(left, bottom);
    glEnd();
}
