#pragma once
// Owner of every texture: one shared, reference-counted record per upper-cased
// file name, plus the global texture settings (detail level, anisotropy).
//
// Threads: the main thread and the loading screen's thread both use it, each
// with its own GL context. A record counts references and is reloaded only on
// the thread that created it. Every operation takes the registry's lock; other
// threads only ever receive copies of a record's fields (GLTextureManager::Info),
// never the record pointer to keep.
//
// Running without OpenGL (unit tests): call GLTextureManager::setHeadless(true)
// before initialise(). In headless mode no GL function is ever called:
// initialise() queries no extensions (no compression, no anisotropy),
// texture ids are handed out from a counter starting at 1, image files are
// still read and decoded (so width, height, bytesPerPixel, hasAlpha and
// loadedOk are real, and a missing file still becomes the 16 by 16
// checkerboard), but nothing is uploaded and nothing is deleted from GL.
// setHeadless(false) goes back to normal operation; switch only while no
// records exist (before initialise or after shutdown).

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class GLTextureManager
{
public:
    class GLTextureInternal
    {
    public:
        int32_t width;
        int32_t height;
        int32_t bytesPerPixel;
        uint32_t texId;
        bool hasAlpha;
        bool loadedOk;
        int32_t refCount;
        std::string name;
        uint32_t creatorThreadId;

        GLTextureInternal();
        // Reads the record's file and uploads it into texId (the checkerboard
        // when it cannot be read). Caller holds the registry lock.
        void load();
        void defaultImage();
        // The checkerboard, with one console line naming the file and why
        // it was not decoded.
        void refuse(const std::string& reason);
        void reload();
    };

    // A snapshot of a record's fields, safe to use on any thread.
    struct Info
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t bytesPerPixel = 0;
        uint32_t texId = 0;
        bool hasAlpha = false;
        bool loadedOk = false;
        int32_t refCount = 0;
        std::string name;
        uint32_t creatorThreadId = 0;
    };

    // The registry, keyed by upper-cased name. Built on first use and never
    // destroyed, so handles that outlive shutdown (static objects at exit) find
    // an empty registry. Take registryMutex() before reading it.
    static std::map<std::string, GLTextureInternal*>& textures;
    static uint32_t textureDetailLevel;
    static bool compressionSupported;
    static bool anisotropySupported;
    static uint32_t anisotropyLevel;
    static uint32_t maxAnisotropy;

    // Handles made before initialise() or after shutdown() register nothing:
    // they hold texture id 0 and their release does nothing.
    static void initialise();
    static void shutdown();
    // Counts a reference (on the creator thread) and returns a copy of the
    // record's fields; the record is created and loaded when new.
    static Info loadTexture(const std::string& name);
    static void freeTexture(const std::string& name);
    static void reloadAllTextures();
    static void setTextureDetailLevel(uint32_t level);
    static void setAnisotropicFilteringLevel(uint32_t level);
    static int32_t getTextureBytesUsed();
    static void getTextureList(std::list<std::string>& list);

    // The upload: applies detail level, mipmaps and filtering. Does nothing in
    // headless mode, for an empty image, or on a thread with no GL context
    // current (the window is gone). Pixels are BGRA bytes, top row first.
    static void loadGLTexture32(uint32_t texId, const void* pixels, uint32_t width, uint32_t height);

    // The conversion of an SDL_image surface (an SDL_Surface*, passed untyped
    // so that this header needs no SDL) into BGRA bytes, top row first. False
    // for pixel depths other than 8, 16, 24 and 32 bits.
    static bool convertSurface(void* surface, std::vector<uint8_t>& pixels, int32_t& bytesPerPixel,
                               bool& hasAlpha);

    // An image file decoded as a record's load() decodes it: BGRA pixels,
    // top row first, and the fields the record takes from it.
    struct DecodedImage
    {
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t bytesPerPixel = 0;
        bool hasAlpha = false;
    };
    // Decodes a whole image file held in memory; `name` is the record's
    // upper-cased name (a ".TGA" name makes a TGA file). 32-bit TGA files go
    // to the game's own reader; every other file is walked in full
    // (GLImageWalk) and only then handed to SDL_image's reader of the format
    // found. False, with the reason for the console, when it is refused.
    static bool decodeImageFile(const std::string& name, const uint8_t* data, size_t size, uint32_t maxSize,
                                DecodedImage& image, std::string& reason);

    // Headless switch (see above) and queries for tests and tools.
    static void setHeadless(bool on);
    static bool isHeadless();
    // Copy of the record's fields for a name (any letter case); false when not
    // registered.
    static bool getTextureInfo(const std::string& name, Info& info);
    // Thread id in the form the records store.
    static uint32_t currentThreadId();

    // The registry lock (recursive: a load may re-enter the manager).
    static std::recursive_mutex& registryMutex();
};
