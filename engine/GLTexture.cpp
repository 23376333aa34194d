/*
 * Keeps a handle's copy of width, height, texture id and alpha flag in step with the texture
 * manager's shared record for its upper-cased name. Each constructor takes a reference through
 * loadTexture and copies the returned snapshot; the destructor and both assignments give a
 * reference back through freeTexture.
 */
#include "engine/GLTexture.h"

#include "engine/CallTrace.h"
#include "engine/GLTextureManager.h"
#include "engine/StringHelpers.h"

namespace
{

// The name is not copied; the handle keeps its own.
void textureCopyInfo(GLTexture& texture, const GLTextureManager::Info& info)
{
    TRACE("textureCopyInfo");
    texture.width = info.width;
    texture.height = info.height;
    texture.texId = info.texId;
    texture.hasAlpha = info.hasAlpha;
}

} // namespace

GLTexture::GLTexture() : width(0), height(0), texId(0), hasAlpha(false), fileName("gfx\\default.tga")
{
    TRACE("GLTexture::GLTexture");
    slStringUpper(fileName);
    textureCopyInfo(*this, GLTextureManager::loadTexture(fileName));
}

GLTexture::GLTexture(const std::string& name) : width(0), height(0), texId(0), hasAlpha(false), fileName(name)
{
    TRACE("GLTexture::GLTexture");
    slStringUpper(fileName);
    textureCopyInfo(*this, GLTextureManager::loadTexture(fileName));
}

// A null pointer becomes an empty name, which is still passed to loadTexture.
GLTexture::GLTexture(const char* name)
    : width(0), height(0), texId(0), hasAlpha(false), fileName(name ? name : "")
{
    TRACE("GLTexture::GLTexture");
    slStringUpper(fileName);
    textureCopyInfo(*this, GLTextureManager::loadTexture(fileName));
}

GLTexture::GLTexture(const GLTexture& other)
    : width(0), height(0), texId(0), hasAlpha(false), fileName(other.fileName)
{
    TRACE("GLTexture::GLTexture");
    // No upper-casing here: the name is taken as the other handle holds it.
    textureCopyInfo(*this, GLTextureManager::loadTexture(fileName));
}

GLTexture::~GLTexture()
{
    TRACE("GLTexture::~GLTexture");
    GLTextureManager::freeTexture(fileName);
}

GLTexture& GLTexture::operator=(const GLTexture& other)
{
    TRACE("GLTexture::operator=");
    if (this == &other)
        return *this;
    // The new reference is taken before the old one is released, so that
    // assigning a handle of the same name never unloads and reloads the file.
    std::string oldName = fileName;
    fileName = other.fileName;
    textureCopyInfo(*this, GLTextureManager::loadTexture(fileName));
    GLTextureManager::freeTexture(oldName);
    return *this;
}

GLTexture& GLTexture::operator=(std::string& name)
{
    TRACE("GLTexture::operator=");
    // Upper-casing first lets "a.tga" match a held "A.TGA", so nothing is reloaded.
    slStringUpper(name);
    if (name == fileName)
        return *this;
    // Unlike copy-assignment, the old reference goes first, so a record held only by this handle
    // is deleted before the new name loads.
    GLTextureManager::freeTexture(fileName);
    fileName = name;
    textureCopyInfo(*this, GLTextureManager::loadTexture(fileName));
    return *this;
}
