#pragma once
// A cheap handle onto the texture manager's shared, reference-counted record
// for an upper-cased file name. Copying, assigning and destroying a handle
// count references through GLTextureManager; drawing code compares handles by
// texture id only (that is what orders the draw lists).

#include <cstdint>
#include <string>

class GLTexture
{
public:
    int32_t width;
    int32_t height;
    uint32_t texId;
    bool hasAlpha;
    std::string fileName;

    // "gfx\default.tga"
    GLTexture();
    // The name is not changed; it is stored upper-cased.
    explicit GLTexture(const std::string& name);
    GLTexture(const char* name);
    GLTexture(const GLTexture& other);
    ~GLTexture();

    GLTexture& operator=(const GLTexture& other);
    // Upper-cases the caller's string in place; reloads only when the name
    // differs from the one held.
    GLTexture& operator=(std::string& name);

    bool operator<(const GLTexture& other) const { return texId < other.texId; }
    bool operator>(const GLTexture& other) const { return texId > other.texId; }
    bool operator<=(const GLTexture& other) const { return texId <= other.texId; }
    bool operator>=(const GLTexture& other) const { return texId >= other.texId; }
    bool operator==(const GLTexture& other) const { return texId == other.texId; }
    bool operator!=(const GLTexture& other) const { return texId != other.texId; }
};
