#pragma once
// A textured rectangle: a portion of the image (in texels) stretched over the
// widget's rectangle, tinted by the widget colour.

#include <string>

#include "engine/GLTexture.h"
#include "gui/GuiWidget.h"

class GuiImage : public GuiWidget
{
public:
    GuiImage();
    ~GuiImage() override;

    void windowRedrawing() override;

    // Loads or shares the texture; the portion becomes the whole image.
    void setImage(const std::string& fileName);
    void setImagePortion(float x, float y, float width, float height);

    GLTexture image;
    float portionX;
    float portionY;
    float portionWidth;
    float portionHeight;
};
