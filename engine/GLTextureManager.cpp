#include "engine/GLTextureManager.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLImageWalk.h"
#include "engine/GLTga32Loader.h"
#include "engine/GLWindow.h"
#include "engine/MemoryFile.h"
#include "engine/StringHelpers.h"

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#ifndef GL_COMPRESSED_RGBA_ARB
#define GL_COMPRESSED_RGBA_ARB 0x84EE
#endif
#ifndef GL_TEXTURE_COMPRESSION_HINT_ARB
#define GL_TEXTURE_COMPRESSION_HINT_ARB 0x84EF
#endif

namespace
{

// Built on first use and never destroyed: texture handles held by static
// objects are released after main() returns, possibly after this file's
// statics would have been destroyed.
std::map<std::string, GLTextureManager::GLTextureInternal*>& textureRegistry()
{
    static auto* registry = new std::map<std::string, GLTextureManager::GLTextureInternal*>();
    return *registry;
}

std::atomic<bool> managerActive{false};
std::atomic<bool> headlessMode{false};
uint32_t nextHeadlessId = 1;

GLTextureManager::Info textureSnapshot(const GLTextureManager::GLTextureInternal& record)
{
    TRACE("textureSnapshot");
    GLTextureManager::Info info;
    info.width = record.width;
    info.height = record.height;
    info.bytesPerPixel = record.bytesPerPixel;
    info.texId = record.texId;
    info.hasAlpha = record.hasAlpha;
    info.loadedOk = record.loadedOk;
    info.refCount = record.refCount;
    info.name = record.name;
    info.creatorThreadId = record.creatorThreadId;
    return info;
}

uint32_t textureGenerateId()
{
    TRACE("textureGenerateId");
    if (headlessMode)
        return nextHeadlessId++;
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}

void textureDeleteRecord(GLTextureManager::GLTextureInternal* record)
{
    TRACE("textureDeleteRecord");
    if (record->texId != 0 && !headlessMode)
    {
        GLuint id = record->texId;
        glDeleteTextures(1, &id);
    }
    delete record;
}

bool textureNameIsTga(const std::string& name)
{
    TRACE("textureNameIsTga");
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".TGA") == 0;
}

// Converts an SDL surface into BGRA bytes, top row first. False for depths
// that are not converted (the caller shows the checkerboard).
bool surfaceToBgra(SDL_Surface* surface, std::vector<uint8_t>& out, int32_t& bytesPerPixel, bool& hasAlpha)
{
    TRACE("surfaceToBgra");
    const SDL_PixelFormat* format = surface->format;
    int depth = format->BitsPerPixel;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return false;
    size_t width = static_cast<size_t>(surface->w);
    size_t height = static_cast<size_t>(surface->h);
    size_t sourceBpp = static_cast<size_t>(depth / 8);
    size_t pitch = surface->pitch > 0 ? static_cast<size_t>(surface->pitch) : 0;
    if (pitch < width * sourceBpp || !surface->pixels)
        return false;
    out.assign(width * height * 4, 0);

    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    const uint8_t* pixels = static_cast<const uint8_t*>(surface->pixels);
    bool colourKeyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    bool alphaMasked = format->Amask != 0;
    const SDL_Palette* palette = format->palette;

    bytesPerPixel = static_cast<int32_t>(sourceBpp);
    if (depth == 8)
        hasAlpha = colourKeyed;
    else if (depth == 32)
        hasAlpha = alphaMasked;
    else
        hasAlpha = false;

    // Widens a channel of any width to 8 bits: ((p & mask) >> shift) << loss
    // for the masks of up to 8 bits that SDL describes by shift and loss. A
    // file may declare wider or scattered masks (a BMP's bit fields), for
    // which SDL's loss wraps around: the width is taken from the mask then,
    // and a channel wider than 8 bits keeps its top 8.
    auto surfaceChannel = [](uint32_t pixel, uint32_t mask, uint8_t shift, uint8_t loss) -> uint32_t {
        (void)loss;
        const uint32_t value = (pixel & mask) >> (shift & 31u);
        uint32_t width = 0;
        for (uint32_t rest = mask >> (shift & 31u); rest != 0; rest >>= 1)
            ++width;
        return width > 8 ? value >> (width - 8) : value << (8 - width);
    };
    for (size_t y = 0; y < height; ++y)
    {
        const uint8_t* src = pixels + y * pitch;
        uint8_t* dst = &out[y * width * 4];
        for (size_t x = 0; x < width; ++x, src += sourceBpp, dst += 4)
        {
            if (depth == 8)
            {
                uint8_t index = src[0];
                if (palette && index < palette->ncolors)
                {
                    dst[0] = palette->colors[index].b;
                    dst[1] = palette->colors[index].g;
                    dst[2] = palette->colors[index].r;
                }
                // An index outside the palette shows black.
                dst[3] = (colourKeyed && index == format->colorkey) ? 0 : 255;
                continue;
            }
            uint32_t p;
            if (depth == 16)
                p = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8);
            else if (depth == 24)
                p = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8) |
                    (static_cast<uint32_t>(src[2]) << 16);
            else
                p = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8) |
                    (static_cast<uint32_t>(src[2]) << 16) | (static_cast<uint32_t>(src[3]) << 24);
            dst[0] = static_cast<uint8_t>(surfaceChannel(p, format->Bmask, format->Bshift, format->Bloss));
            dst[1] = static_cast<uint8_t>(surfaceChannel(p, format->Gmask, format->Gshift, format->Gloss));
            dst[2] = static_cast<uint8_t>(surfaceChannel(p, format->Rmask, format->Rshift, format->Rloss));
            // Only 32-bit images carry transparency; 16- and 24-bit ones are
            // opaque even where the format has an alpha bit (a 16-bit TGA's
            // attribute bit is usually 0 everywhere). A 32-bit surface without
            // an alpha mask is opaque too.
            dst[3] = depth == 32 && alphaMasked
                         ? static_cast<uint8_t>(surfaceChannel(p, format->Amask, format->Ashift, format->Aloss))
                         : 255;
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return true;
}

} // namespace

std::map<std::string, GLTextureManager::GLTextureInternal*>& GLTextureManager::textures = textureRegistry();
uint32_t GLTextureManager::textureDetailLevel = 0;
bool GLTextureManager::compressionSupported = false;
bool GLTextureManager::anisotropySupported = false;
uint32_t GLTextureManager::anisotropyLevel = 1;
uint32_t GLTextureManager::maxAnisotropy = 1;

bool GLTextureManager::convertSurface(void* surface, std::vector<uint8_t>& pixels, int32_t& bytesPerPixel,
                                      bool& hasAlpha)
{
    TRACE("GLTextureManager::convertSurface");
    if (!surface)
        return false;
    return surfaceToBgra(static_cast<SDL_Surface*>(surface), pixels, bytesPerPixel, hasAlpha);
}

std::recursive_mutex& GLTextureManager::registryMutex()
{
    static auto* mutex = new std::recursive_mutex();
    return *mutex;
}

uint32_t GLTextureManager::currentThreadId()
{
    TRACE("GLTextureManager::currentThreadId");
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

void GLTextureManager::setHeadless(bool on)
{
    TRACE("GLTextureManager::setHeadless");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    headlessMode = on;
}

bool GLTextureManager::isHeadless()
{
    TRACE("GLTextureManager::isHeadless");
    return headlessMode;
}

GLTextureManager::GLTextureInternal::GLTextureInternal()
    : width(0), height(0), bytesPerPixel(0), texId(0), hasAlpha(false), loadedOk(false), refCount(0),
      creatorThreadId(0)
{
    TRACE("GLTextureManager::GLTextureInternal::GLTextureInternal");
}

void GLTextureManager::GLTextureInternal::load()
{
    TRACE("GLTextureManager::GLTextureInternal::load");
    width = 0;
    height = 0;
    bytesPerPixel = 0;
    hasAlpha = false;
    loadedOk = true;

    // The file is read once: the checks judge the very bytes that the
    // decoder then reads. A missing file is the checkerboard without a
    // word, as it always was.
    MemoryFile file;
    file.open(name);
    if (!file.good())
    {
        defaultImage();
        return;
    }
    const uint32_t maxSize = GLTga32Loader::maxDimension();
    DecodedImage image;
    // The game's own textures are 32-bit TGA files stored top row first,
    // already as the upload takes them: they go up from the file's bytes.
    // A decoded copy would cost every load their size again in fresh memory
    // (a megabyte for the checkpoint times' font at each level load).
    const uint8_t* pixels = nullptr;
    if (textureNameIsTga(name))
        pixels = GLTga32Loader::pixelsInPlace(file.getDataAhead(), file.size(), maxSize, image.width, image.height);
    if (pixels)
    {
        image.bytesPerPixel = 4;
        image.hasAlpha = true;
    }
    else
    {
        std::string reason;
        if (!decodeImageFile(name, file.getDataAhead(), file.size(), maxSize, image, reason))
        {
            refuse(reason);
            return;
        }
        pixels = image.pixels.data();
    }
    width = static_cast<int32_t>(image.width);
    height = static_cast<int32_t>(image.height);
    bytesPerPixel = image.bytesPerPixel;
    hasAlpha = image.hasAlpha;
    GLTextureManager::loadGLTexture32(texId, pixels, image.width, image.height);
}

bool GLTextureManager::decodeImageFile(const std::string& name, const uint8_t* data, size_t size, uint32_t maxSize,
                                       DecodedImage& image, std::string& reason)
{
    TRACE("GLTextureManager::decodeImageFile");
    image = DecodedImage();
    reason.clear();
    const bool tgaName = textureNameIsTga(name);
    if (tgaName)
    {
        const GLTga32Loader::Outcome outcome = GLTga32Loader::classify(data, size, maxSize);
        if (outcome == GLTga32Loader::Loaded)
        {
            bool decoded = false;
            try
            {
                decoded = GLTga32Loader::decode(data, size, maxSize, image.pixels, image.width, image.height);
            }
            catch (const std::bad_alloc&)
            {
                decoded = false;
            }
            if (!decoded)
            {
                reason = "TGA: no memory for its pixels";
                return false;
            }
            image.bytesPerPixel = 4;
            image.hasAlpha = true;
            return true;
        }
        // SDL_image accepts cut files, and sizes its pixels from the header
        // before it finds that the data is not there.
        if (outcome == GLTga32Loader::Damaged)
        {
            reason = "TGA: cut short, or larger than " + std::to_string(maxSize) + " a side";
            return false;
        }
    }

    const GLImageWalk::Result walk = GLImageWalk::walk(data, size, tgaName, maxSize);
    const std::string format = GLImageWalk::formatName(walk.format);
    if (!walk.accepted)
    {
        reason = format + ": " + walk.reason;
        return false;
    }
    // The reader of the format the walk followed, never another one that
    // SDL_image might choose by the content.
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* surface = nullptr;
    if (source)
    {
        switch (walk.format)
        {
        case GLImageWalk::Png:
            surface = IMG_LoadPNG_RW(source);
            break;
        case GLImageWalk::Jpeg:
            surface = IMG_LoadJPG_RW(source);
            break;
        case GLImageWalk::Gif:
            surface = IMG_LoadGIF_RW(source);
            break;
        case GLImageWalk::Bmp:
            surface = IMG_LoadBMP_RW(source);
            break;
        case GLImageWalk::Tga:
            surface = IMG_LoadTGA_RW(source);
            break;
        case GLImageWalk::Unknown:
            break;
        }
        SDL_RWclose(source);
    }
    if (!surface)
    {
        reason = format + ": the decoder refused it (" + IMG_GetError() + ")";
        return false;
    }
    bool converted = false;
    const bool sizeOk = surface->w == static_cast<int>(walk.width) && surface->h == static_cast<int>(walk.height);
    if (sizeOk)
    {
        try
        {
            converted = convertSurface(surface, image.pixels, image.bytesPerPixel, image.hasAlpha);
        }
        catch (const std::bad_alloc&)
        {
            converted = false;
        }
    }
    if (converted)
    {
        image.width = walk.width;
        image.height = walk.height;
    }
    else
    {
        reason = format + ": " + (sizeOk ? "pixels of " + std::to_string(surface->format->BitsPerPixel) +
                                               " bits, or no memory for them"
                                         : std::string("the decoder's picture is not the size the file declares"));
        image = DecodedImage();
    }
    SDL_FreeSurface(surface);
    return converted;
}

void GLTextureManager::GLTextureInternal::refuse(const std::string& reason)
{
    TRACE("GLTextureManager::GLTextureInternal::refuse");
    GLConsole::print(("\nTexture " + name + " shows a checkerboard: " + reason).c_str());
    defaultImage();
}

void GLTextureManager::GLTextureInternal::defaultImage()
{
    TRACE("GLTextureManager::GLTextureInternal::defaultImage");
    loadedOk = false;
    uint8_t pixels[16 * 16 * 4];
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* p = &pixels[(y * 16 + x) * 4];
            uint8_t value = ((x + y) % 2 == 0) ? 255 : 0;
            p[0] = value;
            p[1] = value;
            p[2] = value;
            p[3] = 255;
        }
    }
    GLTextureManager::loadGLTexture32(texId, pixels, 16, 16);
    width = 16;
    height = 16;
    bytesPerPixel = 4;
}

void GLTextureManager::GLTextureInternal::reload()
{
    TRACE("GLTextureManager::GLTextureInternal::reload");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (creatorThreadId == GLTextureManager::currentThreadId())
        load();
}

void GLTextureManager::initialise()
{
    TRACE("GLTextureManager::initialise");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    for (auto& entry : textureRegistry())
        textureDeleteRecord(entry.second);
    textureRegistry().clear();
    anisotropyLevel = 1;
    textureDetailLevel = 0;
    if (headlessMode)
    {
        anisotropySupported = false;
        compressionSupported = false;
        maxAnisotropy = 1;
        nextHeadlessId = 1;
    }
    else
    {
        std::string anisotropyName = "GL_EXT_texture_filter_anisotropic";
        anisotropySupported = GLWindow::extensionSupported(anisotropyName);
        std::string compressionName = "GL_ARB_texture_compression";
        compressionSupported = GLWindow::extensionSupported(compressionName);
        if (compressionSupported)
            glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, GL_NICEST);
        maxAnisotropy = 1;
        if (anisotropySupported)
        {
            GLint value = 1;
            glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
            maxAnisotropy = value > 0 ? static_cast<uint32_t>(value) : 1;
        }
    }
    managerActive = true;
}

void GLTextureManager::shutdown()
{
    TRACE("GLTextureManager::shutdown");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    for (auto& entry : textureRegistry())
        textureDeleteRecord(entry.second);
    textureRegistry().clear();
    anisotropyLevel = 1;
    managerActive = false;
}

GLTextureManager::Info GLTextureManager::loadTexture(const std::string& name)
{
    TRACE("GLTextureManager::loadTexture");
    std::string upper = name;
    slStringUpper(upper);
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (!managerActive)
    {
        Info info;
        info.name = upper;
        return info;
    }
    uint32_t thread = currentThreadId();
    auto& registry = textureRegistry();
    auto found = registry.find(upper);
    if (found != registry.end())
    {
        if (found->second->creatorThreadId == thread)
            ++found->second->refCount;
        return textureSnapshot(*found->second);
    }
    GLTextureInternal* record = new GLTextureInternal();
    record->name = upper;
    record->creatorThreadId = thread;
    record->texId = textureGenerateId();
    record->load();
    registry[upper] = record;
    record->refCount = 1;
    return textureSnapshot(*record);
}

void GLTextureManager::freeTexture(const std::string& name)
{
    TRACE("GLTextureManager::freeTexture");
    std::string upper = name;
    slStringUpper(upper);
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    auto& registry = textureRegistry();
    auto found = registry.find(upper);
    if (found == registry.end())
        return;
    GLTextureInternal* record = found->second;
    if (record->creatorThreadId == currentThreadId())
        --record->refCount;
    if (record->refCount <= 0)
    {
        registry.erase(found);
        textureDeleteRecord(record);
    }
}

void GLTextureManager::reloadAllTextures()
{
    TRACE("GLTextureManager::reloadAllTextures");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    uint32_t thread = currentThreadId();
    for (auto& entry : textureRegistry())
    {
        if (entry.second->creatorThreadId == thread)
            entry.second->load();
    }
}

void GLTextureManager::setTextureDetailLevel(uint32_t level)
{
    TRACE("GLTextureManager::setTextureDetailLevel");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (level == textureDetailLevel || level > 2)
        return;
    textureDetailLevel = level;
    if (compressionSupported && !headlessMode)
        glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, level == 2 ? GL_FASTEST : GL_NICEST);
    reloadAllTextures();
}

void GLTextureManager::setAnisotropicFilteringLevel(uint32_t level)
{
    TRACE("GLTextureManager::setAnisotropicFilteringLevel");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (!anisotropySupported || headlessMode)
        return;
    anisotropyLevel = level < maxAnisotropy ? level : maxAnisotropy;
    if (anisotropyLevel == 0)
        anisotropyLevel = 1;
    for (auto& entry : textureRegistry())
    {
        glBindTexture(GL_TEXTURE_2D, entry.second->texId);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<GLfloat>(anisotropyLevel));
    }
}

int32_t GLTextureManager::getTextureBytesUsed()
{
    TRACE("GLTextureManager::getTextureBytesUsed");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    int64_t total = 0;
    for (auto& entry : textureRegistry())
        total += static_cast<int64_t>(entry.second->width) * entry.second->height * 4;
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

void GLTextureManager::getTextureList(std::list<std::string>& list)
{
    TRACE("GLTextureManager::getTextureList");
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    for (auto& entry : textureRegistry())
    {
        std::string line = entry.second->name;
        if (!entry.second->loadedOk)
            line += " (loading failed) ";
        line += " : " + std::to_string(entry.second->bytesPerPixel * 8) + " BIT";
        list.push_back(line);
    }
}

bool GLTextureManager::getTextureInfo(const std::string& name, Info& info)
{
    TRACE("GLTextureManager::getTextureInfo");
    std::string upper = name;
    slStringUpper(upper);
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    auto found = textureRegistry().find(upper);
    if (found == textureRegistry().end())
        return false;
    info = textureSnapshot(*found->second);
    return true;
}

void GLTextureManager::loadGLTexture32(uint32_t texId, const void* pixels, uint32_t width, uint32_t height)
{
    TRACE("GLTextureManager::loadGLTexture32");
    if (width == 0 || height == 0 || !pixels || headlessMode)
        return;
    // A thread without a current context has nothing to upload into: the
    // main thread once the player has closed the window while a level loads
    // (the loader's pump carries the close out, the load goes on), or a
    // loading screen whose own context could not be made. GLU would not
    // survive it either: it reads the context's version string before
    // anything else, and without a context that string is null.
    if (glGetString(GL_VERSION) == nullptr)
        return;
    glBindTexture(GL_TEXTURE_2D, texId);
    if (anisotropySupported)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<GLfloat>(anisotropyLevel));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Rows of 4-byte pixels are tightly packed; the caller's unpacking
    // state is left as it was.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    GLint reduced = compressionSupported ? GL_COMPRESSED_RGBA_ARB : GL_RGBA4;
    GLint internalFormat = textureDetailLevel == 0 ? GL_RGBA : reduced;
    std::vector<uint8_t> half;
    if (textureDetailLevel >= 2)
    {
        uint32_t halfWidth = width / 2 > 0 ? width / 2 : 1;
        uint32_t halfHeight = height / 2 > 0 ? height / 2 : 1;
        try
        {
            // With a spare row, for the mipmaps built from it (below).
            half.resize((static_cast<size_t>(halfWidth) * halfHeight + halfWidth) * 4);
        }
        catch (const std::bad_alloc&)
        {
            glPopClientAttrib();
            return;
        }
        gluScaleImage(GL_BGRA_EXT, static_cast<GLint>(width), static_cast<GLint>(height), GL_UNSIGNED_BYTE,
                      pixels, static_cast<GLint>(halfWidth), static_cast<GLint>(halfHeight), GL_UNSIGNED_BYTE,
                      half.data());
        width = halfWidth;
        height = halfHeight;
        pixels = half.data();
    }
    // GLU rescales an image whose sides are not powers of two before it
    // builds the mipmaps, and reads up to a pixel past the image's end doing
    // so (64 x 96, 128 x 48 and 512 x 384 among the shipped sizes). An image
    // that ends at the edge of its memory (a file read whole) would fault
    // there: GLU gets it from a copy with a spare row after it.
    auto powerOfTwo = [](uint32_t n) { return (n & (n - 1)) == 0; };
    std::vector<uint8_t> padded;
    if (half.empty() && (!powerOfTwo(width) || !powerOfTwo(height)))
    {
        const size_t bytes = static_cast<size_t>(width) * height * 4;
        try
        {
            padded.resize(bytes + static_cast<size_t>(width) * 4);
        }
        catch (const std::bad_alloc&)
        {
            glPopClientAttrib();
            return;
        }
        std::memcpy(padded.data(), pixels, bytes);
        pixels = padded.data();
    }
    gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, static_cast<GLint>(width), static_cast<GLint>(height),
                      GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels);
    glPopClientAttrib();
}
