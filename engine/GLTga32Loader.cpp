/*
 * Decodes 32-bit true-colour TGA files, both uncompressed and run-length, into pixels stored top
 * row first, and uploads them through GLTextureManager::loadGLTexture32. Every entry point first
 * passes the whole file through tgaClassify. It reads the header, finds the pixel data past the ID
 * field and any colour map, caps the size and checks that enough bytes follow, then answers
 * Loaded, NotHandled or Damaged. decode and pixelsInPlace work on a buffer in memory, while
 * loadFile works on a MemoryFile and picks one of four loaders by image type and descriptor bit
 * 0x20. Rows stored bottom first are flipped, and run-length data goes through tgaDecodeRunLength.
 */
#include "engine/GLTga32Loader.h"

#include <GL/gl.h>

#include <cstring>
#include <new>

#include "engine/CallTrace.h"
#include "engine/GLTextureManager.h"
#include "engine/MemoryFile.h"

namespace
{

const size_t tgaHeaderSize = 18;
// Far above any texture of the game, and a 8192 by 8192 image is already
// 256 MB as pixels: a larger declared size is refused before anything is
// allocated, whatever the GL would take.
const uint32_t absoluteMaxDimension = 8192;

struct TgaHeader
{
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint32_t width;
    uint32_t height;
    uint8_t pixelDepth;
    uint8_t descriptor;
};

void tgaParseHeader(const uint8_t* bytes, TgaHeader& header)
{
    TRACE("tgaParseHeader");
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    // Little-endian 16-bit fields: bytes 0x00 and 0x02 give a width of 512, so no field can exceed
    // 65535.
    header.width = static_cast<uint32_t>(bytes[12]) | (static_cast<uint32_t>(bytes[13]) << 8);
    header.height = static_cast<uint32_t>(bytes[14]) | (static_cast<uint32_t>(bytes[15]) << 8);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
}

bool tgaHeaderAccepted(const TgaHeader& header, uint32_t maxSize)
{
    TRACE("tgaHeaderAccepted");
    // The smallest accepted image is 4 by 4.
    if (header.width <= 3 || header.height <= 3)
        return false;
    // A huge declared size is refused before anything is allocated.
    if (header.width > maxSize || header.height > maxSize)
        return false;
    // Types 2 and 10 are the TGA standard's uncompressed and run-length true-colour forms; only
    // these reach the game's reader.
    if (header.colourMapType == 1 || header.pixelDepth != 32 || (header.descriptor & 1) != 0)
        return false;
    return header.imageType == 2 || header.imageType == 10;
}

// Copies the rows of an uncompressed image, last stored row first. False when
// the data holds fewer pixels than the header declares.
bool tgaCopyFlipped(const uint8_t* data, size_t available, uint32_t width, uint32_t height,
                    std::vector<uint8_t>& out)
{
    TRACE("tgaCopyFlipped");
    size_t rowBytes = static_cast<size_t>(width) * 4;
    // For a 256 by 128 image, rowBytes is 1024 and total is 131072.
    size_t total = rowBytes * height;
    if (available < total)
        return false;
    out.resize(total);
    for (size_t row = 0; row < height; ++row)
        std::memcpy(&out[(height - 1 - row) * rowBytes], data + row * rowBytes, rowBytes);
    return true;
}

// Run-length decoding with two pending counters, so that a packet that runs
// past a row end behaves as the game always treated it: a run's remaining
// repetitions are dropped, a raw packet's remaining count carries over into
// the next row. Pixels a truncated file never supplies stay zero; nothing is
// read beyond `available` bytes.
void tgaDecodeRunLength(const uint8_t* data, size_t available, uint32_t width, uint32_t height,
                        bool flipped, std::vector<uint8_t>& out)
{
    TRACE("tgaDecodeRunLength");
    size_t rowBytes = static_cast<size_t>(width) * 4;
    // Zero-filled first, so any pixel the packets never reach stays transparent black.
    out.assign(rowBytes * height, 0);

    size_t pos = 0;
    uint8_t rawCount = 0;
    uint8_t runCount = 0;
    // Bit 7 marks a run whose count is the low 7 bits plus one (0x83 gives 4 copies); otherwise
    // the byte plus one counts raw pixels (0x05 gives 6). At the end of the data nothing is set,
    // so both counters stay zero and the decoding stops.
    auto readHeader = [&]() {
        if (pos >= available)
            return;
        uint8_t byte = data[pos++];
        if (byte & 0x80)
            runCount = static_cast<uint8_t>((byte & 0x7F) + 1);
        else
            rawCount = static_cast<uint8_t>(byte + 1);
    };

    readHeader();
    for (uint32_t row = 0; row < height; ++row)
    {
        // With flipped set, stored row 0 is written to the bottom row.
        uint8_t* rowStart = &out[(flipped ? height - 1 - row : row) * rowBytes];
        uint32_t column = 0;
        while (column < width)
        {
            uint32_t left = width - column;
            if (rawCount != 0)
            {
                uint32_t n = rawCount < left ? rawCount : left;
                rawCount = static_cast<uint8_t>(rawCount - n);
                size_t bytes = static_cast<size_t>(n) * 4;
                // All or nothing, as the file reader copies.
                if (available - pos >= bytes)
                {
                    std::memcpy(rowStart + static_cast<size_t>(column) * 4, data + pos, bytes);
                    pos += bytes;
                }
                else
                {
                    // Marking the data as used up makes the next readHeader find nothing, while
                    // the columns still advance over zeroed pixels.
                    pos = available;
                }
                column += n;
                readHeader();
            }
            else if (runCount != 0)
            {
                // A run of 4 starting with 2 columns left writes 2 pixels; the other 2 are
                // dropped, not carried to the next row.
                if (runCount > left)
                    runCount = static_cast<uint8_t>(left);
                uint8_t pixel[4] = {0, 0, 0, 0};
                if (available - pos >= 4)
                {
                    std::memcpy(pixel, data + pos, 4);
                    pos += 4;
                }
                else
                {
                    pos = available;
                }
                for (uint32_t i = 0; i < runCount; ++i)
                    std::memcpy(rowStart + static_cast<size_t>(column + i) * 4, pixel, 4);
                column += runCount;
                runCount = 0;
                readHeader();
            }
            else
            {
                // The data ended with nothing pending: the rest stays zero.
                return;
            }
        }
    }
}

// Fewest bytes of pixel data that can hold `pixels` pixels: every pixel
// stored, or for run-length data one packet (a header byte and one pixel) per
// 128 pixels at best.
uint64_t tgaLeastPixelBytes(uint64_t pixels, uint32_t bytesPerPixel, bool runLength)
{
    TRACE("tgaLeastPixelBytes");
    if (!runLength)
        return pixels * bytesPerPixel;
    // A 256 by 256 image at 4 bytes per pixel needs 262144 bytes stored, but at least 512 packets
    // of 5 bytes, 2560 bytes, as run-length data.
    return (pixels + 127) / 128 * (1 + static_cast<uint64_t>(bytesPerPixel));
}

GLTga32Loader::Outcome tgaClassify(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("tgaClassify");
    // A null buffer or one shorter than the 18-byte header is Damaged.
    if (!data || size < tgaHeaderSize)
        return GLTga32Loader::Damaged;
    TgaHeader header;
    tgaParseHeader(data, header);
    // Not a TGA header at all: perhaps another format under a .tga name.
    bool knownType = header.imageType == 1 || header.imageType == 2 || header.imageType == 3 ||
                     header.imageType == 9 || header.imageType == 10 || header.imageType == 11;
    if (!knownType)
        return GLTga32Loader::NotHandled;

    uint64_t offset = tgaHeaderSize + header.idLength;
    if (header.colourMapType == 1)
    {
        uint64_t mapLength = static_cast<uint64_t>(data[5]) | (static_cast<uint64_t>(data[6]) << 8);
        // Colour-map length is in bytes 5-6 and its entry size in bits is in byte 7, rounded up to
        // bytes: 256 entries of 24 bits skip 768 bytes.
        offset += mapLength * ((static_cast<uint64_t>(data[7]) + 7) / 8);
    }
    // A file cut inside its ID or colour map is Damaged; afterwards size - offset cannot wrap.
    if (offset > size)
        return GLTga32Loader::Damaged;
    if (maxSize > absoluteMaxDimension)
        maxSize = absoluteMaxDimension;
    // These damage checks come before tgaHeaderAccepted, so an oversized header is Damaged even
    // when it has a form this reader would not take.
    if (header.width == 0 || header.height == 0 || header.width > maxSize || header.height > maxSize ||
        header.pixelDepth == 0)
        return GLTga32Loader::Damaged;
    uint64_t pixels = static_cast<uint64_t>(header.width) * header.height;
    // Rounded up to whole bytes: a depth of 15 bits counts as 2 bytes.
    uint32_t bytesPerPixel = (static_cast<uint32_t>(header.pixelDepth) + 7) / 8;
    if (size - offset < tgaLeastPixelBytes(pixels, bytesPerPixel, header.imageType >= 9))
        return GLTga32Loader::Damaged;
    // Only a file that passed every damage check is judged by form, so a grey or 24-bit file with
    // enough bytes is NotHandled and may go to SDL_image.
    return tgaHeaderAccepted(header, maxSize) ? GLTga32Loader::Loaded : GLTga32Loader::NotHandled;
}

} // namespace

uint32_t GLTga32Loader::maxDimension()
{
    TRACE("GLTga32Loader::maxDimension");
    // Headless mode makes no GL call, so the cap is the fixed limit.
    if (GLTextureManager::isHeadless())
        return absoluteMaxDimension;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // Without a current context the query leaves the value alone.
    if (size <= 0 || static_cast<uint32_t>(size) > absoluteMaxDimension)
        return absoluteMaxDimension;
    return static_cast<uint32_t>(size);
}

bool GLTga32Loader::decode(const uint8_t* data, size_t size, uint32_t maxSize,
                           std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height)
{
    TRACE("GLTga32Loader::decode");
    width = 0;
    height = 0;
    pixels.clear();
    if (!data || size < tgaHeaderSize)
        return false;
    TgaHeader header;
    tgaParseHeader(data, header);
    // Set before classification, so a refused file still reports its declared size.
    width = header.width;
    height = header.height;
    size_t offset = tgaHeaderSize + header.idLength;
    if (offset > size)
        return false;
    if (maxSize > absoluteMaxDimension)
        maxSize = absoluteMaxDimension;
    if (tgaClassify(data, size, maxSize) != Loaded)
        return false;

    const uint8_t* body = data + offset;
    size_t available = size - offset;
    // Descriptor bit 0x20 set means the rows are stored top row first, already the output order.
    bool topFirst = (header.descriptor & 0x20) != 0;
    if (header.imageType == 2)
    {
        if (!topFirst)
            return tgaCopyFlipped(body, available, width, height, pixels);
        size_t total = static_cast<size_t>(width) * height * 4;
        if (available < total)
            return false;
        pixels.assign(body, body + total);
        return true;
    }
    // Run-length decoding never fails here; a short file yields zeroed pixels.
    tgaDecodeRunLength(body, available, width, height, !topFirst, pixels);
    return true;
}

GLTga32Loader::Outcome GLTga32Loader::classify(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("GLTga32Loader::classify");
    return tgaClassify(data, size, maxSize);
}

const uint8_t* GLTga32Loader::pixelsInPlace(const uint8_t* data, size_t size, uint32_t maxSize, uint32_t& width,
                                            uint32_t& height)
{
    TRACE("GLTga32Loader::pixelsInPlace");
    width = 0;
    height = 0;
    if (tgaClassify(data, size, maxSize) != Loaded)
        return nullptr;
    TgaHeader header;
    tgaParseHeader(data, header);
    // Only uncompressed top-first files hold exactly the bytes decode would produce, so only they
    // can be used in place.
    if (header.imageType != 2 || (header.descriptor & 0x20) == 0)
        return nullptr;
    width = header.width;
    height = header.height;
    // The pointer is valid only while `data` is.
    return data + tgaHeaderSize + header.idLength;
}

bool GLTga32Loader::load(const std::string& fileName, uint32_t texId, int32_t* width, int32_t* height)
{
    TRACE("GLTga32Loader::load");
    return loadFile(fileName, texId, width, height) == Loaded;
}

GLTga32Loader::Outcome GLTga32Loader::loadFile(const std::string& fileName, uint32_t texId, int32_t* width,
                                               int32_t* height)
{
    TRACE("GLTga32Loader::loadFile");
    *width = 0;
    *height = 0;

    MemoryFile file;
    file.open(fileName);
    if (!file.good())
    {
        file.close();
        return Damaged;
    }
    // Judged whole before anything is sized from the header.
    Outcome kind = tgaClassify(file.getDataAhead(), file.size(), maxDimension());
    // The header is read whatever the classification said, so width and height are also reported
    // for NotHandled files.
    uint8_t bytes[tgaHeaderSize];
    file.read(bytes, tgaHeaderSize);
    if (file.error())
    {
        file.close();
        return Damaged;
    }
    TgaHeader header;
    tgaParseHeader(bytes, header);
    *width = static_cast<int32_t>(header.width);
    *height = static_cast<int32_t>(header.height);
    if (header.idLength != 0)
    {
        // The reader clamps a seek past the end and flags it.
        file.seek(header.idLength, 0);
        if (file.error())
        {
            file.close();
            return Damaged;
        }
    }
    if (kind != Loaded)
    {
        file.close();
        return kind;
    }

    bool topFirst = (header.descriptor & 0x20) != 0;
    bool result;
    if (header.imageType == 2)
        result = topFirst ? loadUncompressed(file, texId, header.width, header.height)
                          : loadUncompressedFlipped(file, texId, header.width, header.height);
    else
        result = topFirst ? loadCompressed(file, texId, header.width, header.height)
                          : loadCompressedFlipped(file, texId, header.width, header.height);
    file.close();
    return result ? Loaded : Damaged;
}

bool GLTga32Loader::loadUncompressed(MemoryFile& file, uint32_t texId, uint32_t width, uint32_t height)
{
    TRACE("GLTga32Loader::loadUncompressed");
    size_t total = static_cast<size_t>(width) * height * 4;
    // Bytes left after the header and ID, which is the region the classification measured.
    size_t available = file.size() - file.tell();
    if (!file.is_open() || available < total)
        return false;
    // Uploaded straight from the file's memory, which must happen before loadFile closes the file.
    GLTextureManager::loadGLTexture32(texId, file.getDataAhead(), width, height);
    return true;
}

bool GLTga32Loader::loadUncompressedFlipped(MemoryFile& file, uint32_t texId, uint32_t width, uint32_t height)
{
    TRACE("GLTga32Loader::loadUncompressedFlipped");
    if (!file.is_open())
        return false;
    std::vector<uint8_t> pixels;
    try
    {
        if (!tgaCopyFlipped(file.getDataAhead(), file.size() - file.tell(), width, height, pixels))
            return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    GLTextureManager::loadGLTexture32(texId, pixels.data(), width, height);
    return true;
}

bool GLTga32Loader::loadCompressed(MemoryFile& file, uint32_t texId, uint32_t width, uint32_t height)
{
    TRACE("GLTga32Loader::loadCompressed");
    std::vector<uint8_t> pixels;
    try
    {
        // A file that is not open decodes as zero bytes, giving an all-zero image that is still
        // uploaded and reported as success.
        const uint8_t* data = file.is_open() ? file.getDataAhead() : nullptr;
        tgaDecodeRunLength(data, data ? file.size() - file.tell() : 0, width, height, false, pixels);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    GLTextureManager::loadGLTexture32(texId, pixels.data(), width, height);
    return true;
}

bool GLTga32Loader::loadCompressedFlipped(MemoryFile& file, uint32_t texId, uint32_t width, uint32_t height)
{
    TRACE("GLTga32Loader::loadCompressedFlipped");
    std::vector<uint8_t> pixels;
    try
    {
        const uint8_t* data = file.is_open() ? file.getDataAhead() : nullptr;
        tgaDecodeRunLength(data, data ? file.size() - file.tell() : 0, width, height, true, pixels);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    GLTextureManager::loadGLTexture32(texId, pixels.data(), width, height);
    return true;
}
