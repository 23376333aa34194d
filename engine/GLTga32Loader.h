#pragma once
// Reader of 32-bit true-colour TGA files (uncompressed or run-length encoded)
// straight into a GL texture id. Other TGA forms are refused so that the caller
// can offer the file to SDL_image.
//
// The decoder never reads past the file's data: width and height are capped
// (GLTga32Loader::maxDimension), an uncompressed file holding fewer pixels than
// its header declares is refused, and a run-length file that ends early is
// decoded with the missing pixels left at zero.
//
// A refusal is one of two kinds. A file in a TGA form this reader does not
// handle (another depth, colour-mapped, grey, too small) may still be a good
// image for SDL_image. A damaged file (missing, cut inside its header or ID,
// a declared size beyond the cap, or fewer bytes than the declared pixels
// need at the least: all of them stored, or one run packet per 128 pixels)
// must not be: SDL_image would size a pixel buffer from the header, or accept
// the cut file as an image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MemoryFile;

class GLTga32Loader
{
public:
    enum Outcome
    {
        Loaded,       // decoded and uploaded
        NotHandled,   // a form for another reader; nothing uploaded
        Damaged       // no reader may take it; nothing uploaded
    };

    // load() with the kind of refusal.
    static Outcome loadFile(const std::string& fileName, uint32_t texId, int32_t* width, int32_t* height);
    // True when load() accepted the file (loadFile() answered Loaded).
    static bool load(const std::string& fileName, uint32_t texId, int32_t* width, int32_t* height);
    static bool loadUncompressed(MemoryFile& file, uint32_t texId, uint32_t width, uint32_t height);
    static bool loadUncompressedFlipped(MemoryFile& file, uint32_t texId, uint32_t width, uint32_t height);
    static bool loadCompressed(MemoryFile& file, uint32_t texId, uint32_t width, uint32_t height);
    static bool loadCompressedFlipped(MemoryFile& file, uint32_t texId, uint32_t width, uint32_t height);

    // Largest width or height accepted for any texture: GL_MAX_TEXTURE_SIZE
    // of the current context when one can be asked, never above 8192.
    static uint32_t maxDimension();

    // The decoder alone, without GL or files: checks the header of a whole
    // file held in memory and decodes it to BGRA pixels, top row first.
    // Returns false when the file is refused. width and height are set from
    // the header whenever it could be read (also when refused), else 0.
    static bool decode(const uint8_t* data, size_t size, uint32_t maxSize,
                       std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height);
    // The kind of a whole file held in memory, by its header and size alone:
    // Loaded stands for a file decode() accepts.
    static Outcome classify(const uint8_t* data, size_t size, uint32_t maxSize);
    // The pixels of a whole file held in memory that already stores them as
    // decode() gives them (uncompressed, top row first, and accepted): a
    // pointer into `data`, with width and height from the header, so that
    // they can be used without a copy. Null, with both 0, for any other file.
    static const uint8_t* pixelsInPlace(const uint8_t* data, size_t size, uint32_t maxSize, uint32_t& width,
                                        uint32_t& height);
};
