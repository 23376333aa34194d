/*
 * Checks an image held in memory by walking its structure, without decoding or keeping any pixels,
 * and either accepts it with its width and height or refuses it with a reason in words. walk picks
 * the format from the leading signature bytes, or TGA by the caller's flag. Each public walkX
 * checks that signature again and hands the buffer to a walker in the anonymous namespace. Every
 * walker runs its declared size through imageSizeProblem, so an accepted picture has at least one
 * pixel and no side above maxSize. Walkers then compare the stored data with what that size needs:
 * PNG data is inflated only to count its bytes, and JPEG, BMP, GIF and TGA data are measured by
 * their own block, row or packet rules.
 */
#include "engine/GLImageWalk.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "engine/CallTrace.h"

namespace
{

using Result = GLImageWalk::Result;

// Only format and reason are set; every other field keeps Result's defaults, so callers must test
// accepted before reading width or height.
Result imageRefused(GLImageWalk::Format format, const std::string& reason)
{
    TRACE("imageRefused");
    Result result;
    result.format = format;
    result.reason = reason;
    return result;
}

// Every walker ends here after all of its checks pass; it is the only place a Result gets accepted
// set to true.
Result imageAccepted(GLImageWalk::Format format, uint32_t width, uint32_t height)
{
    TRACE("imageAccepted");
    Result result;
    result.accepted = true;
    result.format = format;
    result.width = width;
    result.height = height;
    return result;
}

// Decimal text for refusal messages; all sizes and counts in a reason go through it.
std::string imageNumber(uint64_t value)
{
    TRACE("imageNumber");
    return std::to_string(value);
}

// Two upper-case hex digits after 0x, for example 200 gives "0xC8"; the eight-char buffer holds
// those four chars plus the terminator.
std::string imageHexByte(uint8_t value)
{
    TRACE("imageHexByte");
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// PNG and JPEG store fields most significant byte first; for example the bytes 01 00 give 256.
uint32_t imageBigEndian16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

uint32_t imageBigEndian32(const uint8_t* p)
{
    // Each byte is widened to uint32_t before shifting, so a top byte of 0x80 or more does not
    // pass through a signed int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// GIF, BMP and TGA store fields least significant byte first; for example 0x34 0x12 gives 0x1234.
uint32_t imageLittleEndian16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

uint32_t imageLittleEndian32(const uint8_t* p)
{
    // Built from two 16-bit halves, the higher half shifted up by 16.
    return imageLittleEndian16(p) | (imageLittleEndian16(p + 2) << 16);
}

// The refusal for a picture of no pixels or more than maxSize a side, or ""
// for a size the decoders may allocate.
std::string imageSizeProblem(uint64_t width, uint64_t height, uint32_t maxSize)
{
    TRACE("imageSizeProblem");
    // A zero side is tested first, so 0 x 70000 is reported as having no pixels rather than as too
    // large. The sides are uint64_t, so BMP can pass its negated 32-bit height unchanged.
    if (width == 0 || height == 0)
        return "a picture of no pixels (" + imageNumber(width) + " x " + imageNumber(height) + ")";
    if (width > maxSize || height > maxSize)
        return "a picture of " + imageNumber(width) + " x " + imageNumber(height) + ", larger than " +
               imageNumber(maxSize) + " a side";
    return "";
}

// ------------------------------------------------------------------ PNG

// Counts what a zlib stream inflates to without keeping it. The stream is
// fed in pieces (one per chunk); `produced` grows by what each piece gives,
// and the count stops, false, as soon as it passes `limit`.
class InflateCounter
{
public:
    InflateCounter()
    {
        // Zeroing leaves zalloc, zfree and opaque null, which makes zlib use its default
        // allocators; it also leaves no input pending before inflateInit.
        std::memset(&stream, 0, sizeof stream);
        // When initialisation fails, ready stays false and every feed returns false, which pngWalk
        // reports as damaged data.
        ready = inflateInit(&stream) == Z_OK;
    }
    ~InflateCounter()
    {
        // inflateEnd is only called on a stream that inflateInit set up.
        if (ready)
            inflateEnd(&stream);
    }
    // The z_stream holds zlib's internal state, so a copy would end that same state twice.
    InflateCounter(const InflateCounter&) = delete;
    InflateCounter& operator=(const InflateCounter&) = delete;

    // False when the data is not a zlib stream or gives more than `limit`.
    bool feed(const uint8_t* data, size_t size, uint64_t limit)
    {
        // Once broken, the counter refuses every later piece.
        if (!ready || broken)
            return false;
        // After the end of the stream nothing more is inflated; later pieces only add to trailing,
        // which lets pngWalk refuse bytes after the compressed data.
        if (ended)
        {
            trailing += size;
            return true;
        }
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        // Output lands in a 16 KiB scratch buffer and is thrown away each round; only its length
        // is kept.
        uint8_t scratch[16384];
        for (;;)
        {
            stream.next_out = scratch;
            stream.avail_out = sizeof scratch;
            const int status = inflate(&stream, Z_NO_FLUSH);
            // Output is counted before the status is examined, so the bytes of the last round,
            // even one ending the stream, are included.
            produced += sizeof scratch - stream.avail_out;
            // Stopping as soon as the count passes limit means a small stream that would inflate
            // hugely costs at most limit plus one scratch buffer of work.
            if (produced > limit)
                return false;
            if (status == Z_STREAM_END)
            {
                ended = true;
                // Input left in this same piece after the stream's end counts as trailing, just as
                // later pieces do.
                trailing += stream.avail_in;
                return true;
            }
            // Z_BUF_ERROR: nothing more to do until more data comes.
            if (status == Z_BUF_ERROR && stream.avail_in == 0)
                return true;
            // Any other status, for example Z_DATA_ERROR or Z_NEED_DICT, marks the counter broken.
            if (status != Z_OK)
            {
                broken = true;
                return false;
            }
            // When all input is used and the scratch buffer was not filled, zlib holds nothing
            // more to give. When the buffer was filled, the loop goes round again to drain it.
            if (stream.avail_in == 0 && stream.avail_out != 0)
                return true;
        }
    }

    // Public so pngWalk can read them after feeding: produced is the inflated total over all
    // pieces, and trailing is the input seen after the stream ended.
    uint64_t produced = 0;
    uint64_t trailing = 0;
    // ended is set on Z_STREAM_END; broken is set on a zlib error, after which feed always returns
    // false.
    bool ended = false;
    bool broken = false;

private:
    z_stream stream;
    bool ready = false;
};

// The bytes of a PNG's filtered rows: a filter byte and the packed samples
// per row, per interlacing pass.
uint64_t pngRawBytes(uint64_t width, uint64_t height, uint32_t bitsPerPixel, bool interlaced)
{
    TRACE("pngRawBytes");
    // Each row is one filter byte plus its bits rounded up to whole bytes. For example, 10 pixels
    // of 24 bits is 240 bits, 30 bytes, 31 with the filter byte; five rows give 155. A pass with
    // no columns or rows adds nothing, not even filter bytes.
    auto rows = [&](uint64_t w, uint64_t h) { return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8); };
    if (!interlaced)
        return rows(width, height);
    // Adam7: the first column and row of each pass and their steps.
    const uint32_t pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : pass)
    {
        // Columns in a pass are counted from its first column by its step. For example, width 5 in
        // the pass starting at column 4 with step 8 gives (5 - 4 + 7) / 8 = 1; width 4 gives none.
        const uint64_t w = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t h = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(w, h);
    }
    return total;
}

// Where the zlib stream of a zTXt, iTXt or iCCP chunk starts in its
// payload, or -1 when the chunk holds none (an iTXt stored plainly) or is
// malformed.
long pngCompressedStart(const char* type, const uint8_t* payload, size_t length)
{
    TRACE("pngCompressedStart");
    // The keyword ends at the payload's first zero byte. Without one the result is -2, which
    // pngWalk reports as malformed; -1 is returned only for an iTXt whose compression flag is
    // zero.
    const uint8_t* keywordEnd = static_cast<const uint8_t*>(std::memchr(payload, 0, length));
    if (!keywordEnd)
        return -2;
    size_t pos = size_t(keywordEnd - payload) + 1;
    // zTXt and iCCP have one compression-method byte after the keyword's zero, and the stream
    // starts after it. For example, with keyword "Title" the zero is at offset 5, the method byte
    // at 6 and the stream at 7.
    if (std::memcmp(type, "iTXt", 4) != 0)
        return pos + 1 <= length ? long(pos + 1) : -2;   // the method byte
    // An iTXt needs its compression flag and method byte after the keyword.
    if (length - pos < 2)
        return -2;
    const bool compressed = payload[pos] != 0;
    pos += 2;
    // Language tag and translated keyword.
    for (int field = 0; field < 2; ++field)
    {
        const uint8_t* end = static_cast<const uint8_t*>(std::memchr(payload + pos, 0, length - pos));
        if (!end)
            return -2;
        pos = size_t(end - payload) + 1;
    }
    // The stream follows the keyword, the flag, the method byte and the two zero-terminated text
    // fields.
    return compressed ? long(pos) : -1;
}

// The refusal for a chunk whose CRC, after its type and payload, is not
// theirs, or "". libpng refuses a critical chunk so damaged and drops an
// ancillary one; either way the file is not what was written.
std::string pngCrcProblem(const uint8_t* type, uint32_t length)
{
    TRACE("pngCrcProblem");
    // The CRC covers the four type bytes and the payload, and is stored big-endian right after
    // them. The caller must already know that all 8 + length bytes from type lie inside the
    // buffer.
    if (crc32(0, type, 4 + length) == imageBigEndian32(type + 4 + length))
        return "";
    return "a damaged " + std::string(reinterpret_cast<const char*>(type), 4) + " chunk (its CRC does not match)";
}

Result pngWalk(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("pngWalk");
    const GLImageWalk::Format png = GLImageWalk::Png;
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk: 4 bytes of length, 4 of type, 13
    // of data and 4 of CRC. The first chunk's length field must say 13.
    if (size < 8 + 25 || std::memcmp(data + 12, "IHDR", 4) != 0 || imageBigEndian32(data + 8) != 13)
        return imageRefused(png, "no header chunk first");
    // The IHDR CRC is checked before any of its fields is trusted.
    std::string problem = pngCrcProblem(data + 12, 13);
    if (!problem.empty())
        return imageRefused(png, problem);
    // IHDR data starts at offset 16: width, height, bit depth at 24, colour type at 25, then
    // compression, filter and interlace at 26, 27 and 28.
    const uint32_t width = imageBigEndian32(data + 16);
    const uint32_t height = imageBigEndian32(data + 20);
    const uint8_t depth = data[24];
    const uint8_t colourType = data[25];
    problem = imageSizeProblem(width, height, maxSize);
    if (!problem.empty())
        return imageRefused(png, problem);
    uint32_t channels = 0;
    bool depthOk = false;
    // Sets the samples per pixel and the allowed depths for each colour type. An unknown colour
    // type leaves depthOk false and is refused below. Indexed colour (type 3) has one sample, its
    // palette index.
    switch (colourType)
    {
    case 0:
        channels = 1;
        depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 2:
        channels = 3;
        depthOk = depth == 8 || depth == 16;
        break;
    case 3:
        channels = 1;
        depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 4:
        channels = 2;
        depthOk = depth == 8 || depth == 16;
        break;
    case 6:
        channels = 4;
        depthOk = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    if (!depthOk)
        return imageRefused(png, "colour type " + imageNumber(colourType) + " of " + imageNumber(depth) + " bits");
    if (data[26] != 0 || data[27] != 0 || data[28] > 1)
        return imageRefused(png, "an unknown compression, filter or interlace method");
    // Bits per pixel is depth times channels; for example, colour type 6 at 16 bits gives 64. This
    // total is the exact byte count the IDAT stream must inflate to.
    const uint64_t rawBytes = pngRawBytes(width, height, depth * channels, data[28] == 1);

    // One counter runs across every IDAT chunk, because their payloads together form a single zlib
    // stream split at arbitrary places.
    InflateCounter image;
    uint64_t metadataBytes = 0;
    bool paletteSeen = false;
    bool imageSeen = false;
    bool imageOver = false;
    size_t pos = 8 + 25;
    for (;;)
    {
        // Twelve bytes are the length, type and CRC of an empty chunk. pos only ever advances by
        // lengths already checked against size, so size - pos cannot wrap.
        if (size - pos < 12)
            return imageRefused(png, "ends before its IEND chunk");
        const uint32_t length = imageBigEndian32(data + pos);
        const char* type = reinterpret_cast<const char*>(data + pos + 4);
        // A PNG chunk length may not exceed 2^31 - 1. The fit test subtracts rather than adds, so
        // a huge length cannot overflow.
        if (length > 0x7FFFFFFFu || size - pos - 12 < length)
            return imageRefused(png, "a chunk runs past the end of the file");
        for (int i = 0; i < 4; ++i)
        {
            const char c = type[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return imageRefused(png, "a chunk type that is not four letters");
        }
        // Every chunk's CRC is checked before its type is acted on, whether critical or ancillary.
        problem = pngCrcProblem(data + pos + 4, length);
        if (!problem.empty())
            return imageRefused(png, problem);
        const uint8_t* payload = data + pos + 8;
        // pos moves past the chunk before its type is handled, so each continue goes straight to
        // the next chunk.
        pos += 12 + size_t(length);
        const bool isImageData = std::memcmp(type, "IDAT", 4) == 0;
        // The first non-IDAT chunk after image data closes the run of IDAT chunks, so any later
        // IDAT is refused as apart.
        if (imageSeen && !isImageData)
            imageOver = true;
        if (std::memcmp(type, "IEND", 4) == 0)
        {
            if (!imageSeen)
                return imageRefused(png, "no image data");
            if (!image.ended)
                return imageRefused(png, "image data that ends before its last row");
            // The count must match exactly; fewer bytes mean missing rows. For example, an 8 x 8
            // grey 8-bit image needs 8 * (1 + 8) = 72 bytes.
            if (image.produced != rawBytes)
                return imageRefused(png, "image data of " + imageNumber(image.produced) + " bytes for rows of " +
                                             imageNumber(rawBytes));
            if (image.trailing != 0)
                return imageRefused(png, "bytes after the end of its compressed image data");
            return imageAccepted(png, width, height);
        }
        if (isImageData)
        {
            if (imageOver)
                return imageRefused(png, "image data chunks apart");
            if (colourType == 3 && !paletteSeen)
                return imageRefused(png, "no palette before its image data");
            imageSeen = true;
            // The limit is rawBytes. A false return is then split by the count: past rawBytes
            // means too much data, and otherwise the stream is damaged.
            if (!image.feed(payload, length, rawBytes))
                return imageRefused(png, image.produced > rawBytes ? "more image data than its rows hold"
                                                                   : "damaged compressed image data");
            continue;
        }
        if (std::memcmp(type, "IHDR", 4) == 0)
            return imageRefused(png, "a second header chunk");
        if (std::memcmp(type, "PLTE", 4) == 0)
        {
            if (paletteSeen || imageSeen)
                return imageRefused(png, "a palette after its image data or twice");
            if (colourType == 0 || colourType == 4)
                return imageRefused(png, "a palette in a grey image");
            // Entries are 3 bytes each. An indexed image allows at most 2^depth entries, for
            // example 16 (48 bytes) at depth 4. True-colour images may carry a palette of up to
            // 256.
            const uint32_t entries = length / 3;
            const uint32_t most = colourType == 3 ? (1u << depth) : 256u;
            if (length % 3 != 0 || entries == 0 || entries > most)
                return imageRefused(png, "a palette of " + imageNumber(length) + " bytes");
            paletteSeen = true;
            continue;
        }
        // Other critical chunks are unknown to the decoder, which stops at
        // them; ancillary ones are skipped, but for the compressed text and
        // the colour profile, which it inflates.
        if (type[0] >= 'A' && type[0] <= 'Z')
            return imageRefused(png, "an unknown critical chunk " + std::string(type, 4));
        if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
            std::memcmp(type, "iCCP", 4) == 0)
        {
            // A plainly stored iTXt gives -1 and is skipped without inflating.
            const long start = pngCompressedStart(type, payload, length);
            if (start == -2)
                return imageRefused(png, "a malformed " + std::string(type, 4) + " chunk");
            if (start < 0)
                continue;
            InflateCounter text;
            // The budget is shared by all such chunks in the file. metadataBytes is refused as
            // soon as a chunk's output passes what remains, so it never exceeds
            // maxPngMetadataBytes, and this subtraction never wraps.
            const uint64_t budget = GLImageWalk::maxPngMetadataBytes - metadataBytes;
            const bool withinBudget = text.feed(payload + start, length - size_t(start), budget);
            metadataBytes += text.produced;
            // Only passing the budget refuses the file. A text stream that fails to inflate within
            // the budget lets the walk go on, as the decoder would skip that chunk.
            if (!withinBudget && text.produced > budget)
                return imageRefused(png, "compressed text or colour profile chunks of more than " +
                                             imageNumber(GLImageWalk::maxPngMetadataBytes) + " bytes");
        }
    }
}

// ------------------------------------------------------------------ JPEG

struct JpegComponent
{
    // Component id from the frame header, matched against the component selectors in each scan
    // header.
    uint8_t id = 0;
    // Sampling factors from the frame, 1 to 4 each.
    uint32_t horizontal = 1;
    uint32_t vertical = 1;
    // The number of 8 x 8 blocks of samples this component covers, derived from the frame size and
    // sampling.
    uint64_t blocks = 0;
    // Set once a scan that carries DC coefficients and is not a refinement (Ss 0, Ah 0) includes
    // this component.
    bool dcCoded = false;
};

Result jpegWalk(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("jpegWalk");
    const GLImageWalk::Format jpeg = GLImageWalk::Jpeg;
    // Four slots are enough, since frames of only 1, 3 or 4 components are accepted.
    JpegComponent components[4];
    int componentCount = 0;
    bool frameSeen = false;
    bool progressive = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int scans = 0;
    // Scanning starts past the FF D8 start-of-image marker, which walkJpeg has already checked.
    size_t pos = 2;
    for (;;)
    {
        if (pos >= size)
            return imageRefused(jpeg, "ends before its end-of-image marker");
        if (data[pos] != 0xFF)
            return imageRefused(jpeg, "stray bytes where a marker should stand");
        // A marker may be preceded by any number of FF fill bytes.
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            return imageRefused(jpeg, "ends before its end-of-image marker");
        const uint8_t marker = data[pos++];
        // At the end-of-image marker there must have been a frame and at least one scan, and every
        // component must have had its DC coded.
        if (marker == 0xD9)
        {
            if (!frameSeen || scans == 0)
                return imageRefused(jpeg, "no image");
            for (int c = 0; c < componentCount; ++c)
                if (!components[c].dcCoded)
                    return imageRefused(jpeg, "a component that no scan codes");
            return imageAccepted(jpeg, width, height);
        }
        // C0, C1 and C2 are the Huffman-coded baseline, extended and progressive frames. The table
        // set covers DHT, DQT, DRI, COM and APP0 to APP15, which are skipped unread.
        const bool frame = marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
        const bool table = marker == 0xC4 || marker == 0xDB || marker == 0xDD || marker == 0xFE ||
                           (marker >= 0xE0 && marker <= 0xEF);
        if (!frame && !table && marker != 0xDA)
        {
            // The remaining start-of-frame codes get their own message; C4 is DHT, and C8 and CC
            // are not frames, so they fall to the general refusal with the marker's hex.
            if ((marker >= 0xC3 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                return imageRefused(jpeg, "a frame of a kind not read (arithmetic, lossless or hierarchical)");
            return imageRefused(jpeg, "a marker not read here: " + imageHexByte(marker));
        }
        if (size - pos < 2)
            return imageRefused(jpeg, "ends inside a segment");
        // The segment length counts its own two bytes, so it is at least 2, and a length of 2
        // means an empty segment.
        const size_t length = imageBigEndian16(data + pos);
        if (length < 2 || size - pos < length)
            return imageRefused(jpeg, "a segment runs past the end of the file");
        const uint8_t* segment = data + pos + 2;
        const size_t segmentLength = length - 2;
        // pos now lies past the segment, so for a scan it points at the first byte of
        // entropy-coded data.
        pos += length;
        if (table)
            continue;
        if (frame)
        {
            if (frameSeen)
                return imageRefused(jpeg, "a second frame");
            frameSeen = true;
            progressive = marker == 0xC2;
            // A frame header holds precision, height, width, component count, then 3 bytes per
            // component; the first 6 are needed before the count can be read.
            if (segmentLength < 6)
                return imageRefused(jpeg, "a frame header cut short");
            if (segment[0] != 8)
                return imageRefused(jpeg, "samples of " + imageNumber(segment[0]) + " bits");
            // JPEG stores the height before the width.
            height = imageBigEndian16(segment + 1);
            width = imageBigEndian16(segment + 3);
            const std::string problem = imageSizeProblem(width, height, maxSize);
            if (!problem.empty())
                return imageRefused(jpeg, problem);
            componentCount = segment[5];
            if (componentCount != 1 && componentCount != 3 && componentCount != 4)
                return imageRefused(jpeg, imageNumber(uint32_t(componentCount)) + " colour components");
            if (segmentLength != 6 + 3 * size_t(componentCount))
                return imageRefused(jpeg, "a frame header of the wrong length");
            uint32_t mostHorizontal = 1, mostVertical = 1;
            for (int c = 0; c < componentCount; ++c)
            {
                const uint8_t* field = segment + 6 + 3 * c;
                JpegComponent& component = components[c];
                component.id = field[0];
                // The sampling byte holds the horizontal factor in its high nibble and the
                // vertical in its low nibble. The third byte selects a quantisation table, 0 to 3.
                component.horizontal = field[1] >> 4;
                component.vertical = field[1] & 0x0F;
                if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 ||
                    component.vertical > 4 || field[2] > 3)
                    return imageRefused(jpeg, "a component's sampling or table out of range");
                for (int other = 0; other < c; ++other)
                    if (components[other].id == component.id)
                        return imageRefused(jpeg, "two components of one id");
                mostHorizontal = component.horizontal > mostHorizontal ? component.horizontal : mostHorizontal;
                mostVertical = component.vertical > mostVertical ? component.vertical : mostVertical;
            }
            for (int c = 0; c < componentCount; ++c)
            {
                JpegComponent& component = components[c];
                // Each component's samples are the picture scaled by its factor over the largest
                // factor, rounded up, then counted in 8 x 8 blocks. For example, 100 x 50 with Y
                // at 2x2 and chroma at 1x1 gives Y 13 * 7 = 91 blocks and each chroma 50 x 25, 7 *
                // 4 = 28 blocks.
                const uint64_t samplesWide = (uint64_t(width) * component.horizontal + mostHorizontal - 1) / mostHorizontal;
                const uint64_t samplesHigh = (uint64_t(height) * component.vertical + mostVertical - 1) / mostVertical;
                component.blocks = ((samplesWide + 7) / 8) * ((samplesHigh + 7) / 8);
            }
            continue;
        }

        // A scan: its header, then its entropy-coded data up to the next
        // marker that is not a restart.
        if (!frameSeen)
            return imageRefused(jpeg, "a scan before any frame");
        // The count is raised before it is compared, so maxJpegScans is the largest number of
        // scans accepted.
        if (++scans > GLImageWalk::maxJpegScans)
            return imageRefused(jpeg, "more than " + imageNumber(GLImageWalk::maxJpegScans) + " scans");
        if (segmentLength < 1)
            return imageRefused(jpeg, "a scan header cut short");
        // A scan header holds its component count, two bytes per component, then Ss, Se and a byte
        // of Ah and Al, so it is 4 + 2n long.
        const int scanComponents = segment[0];
        if (scanComponents < 1 || scanComponents > componentCount || segmentLength != 4 + 2 * size_t(scanComponents))
            return imageRefused(jpeg, "a scan header of the wrong length");
        const uint8_t spectralStart = segment[1 + 2 * scanComponents];
        const uint8_t spectralEnd = segment[2 + 2 * scanComponents];
        const uint8_t approximationHigh = segment[3 + 2 * scanComponents] >> 4;
        const uint8_t approximationLow = segment[3 + 2 * scanComponents] & 0x0F;
        // A sequential scan must cover the whole band from 0 to 63 in one pass, with no successive
        // approximation.
        if (!progressive && (spectralStart != 0 || spectralEnd != 63 || approximationHigh != 0 || approximationLow != 0))
            return imageRefused(jpeg, "a sequential scan of a partial band");
        // In a progressive scan, a DC scan is band 0 to 0, an AC scan holds one component, and
        // both approximation values stay at or below 13.
        if (progressive && (spectralEnd > 63 || spectralEnd < spectralStart || (spectralStart == 0 && spectralEnd != 0) ||
                            (spectralStart > 0 && scanComponents != 1) || approximationLow > 13 ||
                            approximationHigh > 13))
            return imageRefused(jpeg, "a progressive scan out of order");
        // Resolves each selector to its frame component. A selector repeated in one scan is
        // cleared, so it is refused below as unknown.
        JpegComponent* scanned[4];
        uint64_t blocks = 0;
        for (int s = 0; s < scanComponents; ++s)
        {
            const uint8_t id = segment[1 + 2 * s];
            scanned[s] = nullptr;
            for (int c = 0; c < componentCount; ++c)
                if (components[c].id == id)
                    scanned[s] = &components[c];
            for (int other = 0; other < s; ++other)
                if (scanned[other] == scanned[s])
                    scanned[s] = nullptr;
            if (!scanned[s])
                return imageRefused(jpeg, "a scan of an unknown component");
            // blocks sums the blocks of every component in the scan, for the size test after the
            // data.
            blocks += scanned[s]->blocks;
        }
        // Walks the entropy-coded data. A stuffed FF 00 counts as one data byte, restart markers
        // D0 to D7 are passed over, and any other marker ends the scan.
        uint64_t codedBytes = 0;
        for (;;)
        {
            if (pos >= size)
                return imageRefused(jpeg, "a scan runs to the end of the file");
            if (data[pos] != 0xFF)
            {
                ++codedBytes;
                ++pos;
                continue;
            }
            size_t next = pos + 1;
            while (next < size && data[next] == 0xFF)
                ++next;
            if (next >= size)
                return imageRefused(jpeg, "a scan runs to the end of the file");
            if (data[next] == 0x00)
            {
                ++codedBytes;
                pos = next + 1;
                continue;
            }
            if (data[next] >= 0xD0 && data[next] <= 0xD7)
            {
                pos = next + 1;
                continue;
            }
            // The break leaves pos on the marker's first FF, where the outer loop expects it.
            break;
        }
        // A scan that codes the DC of its blocks spends at least a bit on
        // each; a file with less has been cut, and the decoder would make up
        // the rest of a picture of any declared size.
        if (spectralStart == 0)
        {
            // For example, the 100 x 50 picture above with all three components in its first DC
            // scan has 91 + 28 + 28 = 147 blocks. That needs at least 147 bits, so 18 bytes (144
            // bits) are refused and 19 pass.
            if (codedBytes * 8 < blocks)
                return imageRefused(jpeg, "a scan of " + imageNumber(codedBytes) + " bytes for " +
                                              imageNumber(blocks) + " blocks");
            // Only the first DC pass (Ah 0) marks its components coded; refinement passes add bits
            // to a DC value already sent.
            if (approximationHigh == 0)
                for (int s = 0; s < scanComponents; ++s)
                    scanned[s]->dcCoded = true;
        }
    }
}

// ------------------------------------------------------------------ GIF

// A chain of sub-blocks ending with an empty one; false when it runs past
// the end. `dataBytes` adds up the bytes the blocks carry.
bool gifSubBlocks(const uint8_t* data, size_t size, size_t& pos, uint64_t& dataBytes)
{
    TRACE("gifSubBlocks");
    for (;;)
    {
        if (pos >= size)
            return false;
        // Each sub-block is a length byte followed by that many bytes; a zero length ends the
        // chain.
        const size_t length = data[pos++];
        if (length == 0)
            return true;
        // The fit test subtracts, so a length near the end cannot carry pos past size.
        if (size - pos < length)
            return false;
        pos += length;
        dataBytes += length;
    }
}

Result gifWalk(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("gifWalk");
    const GLImageWalk::Format gif = GLImageWalk::Gif;
    // Thirteen bytes are the 6-byte signature plus the 7-byte logical screen descriptor, whose
    // packed field is byte 10.
    if (size < 13)
        return imageRefused(gif, "cut inside its header");
    size_t pos = 13;
    if (data[10] & 0x80)
    {
        // A table of 3 * 2^(n + 1) bytes when bit 7 is set; for example, low bits 7 give 3 << 8 =
        // 768 bytes.
        const size_t table = size_t(3) << ((data[10] & 0x07) + 1);
        if (size - pos < table)
            return imageRefused(gif, "cut inside its colour table");
        pos += table;
    }
    for (;;)
    {
        if (pos >= size)
            return imageRefused(gif, "ends before its first image");
        const uint8_t introducer = data[pos++];
        // An extension is its label byte then sub-blocks. When the label is missing or last, pos
        // reaches or passes size and gifSubBlocks returns false.
        if (introducer == '!')
        {
            uint64_t ignored = 0;
            ++pos;   // the label
            if (!gifSubBlocks(data, size, pos, ignored))
                return imageRefused(gif, "an extension runs past the end of the file");
            continue;
        }
        if (introducer == ';')
            return imageRefused(gif, "ends before its first image");
        if (introducer != ',')
            return imageRefused(gif, "a stray byte " + imageHexByte(introducer) + " where a block should start");
        // The image descriptor holds left, top, width, height and a packed field, 9 bytes. The
        // size checked is that of the first image, not the logical screen.
        if (size - pos < 9)
            return imageRefused(gif, "cut inside its image descriptor");
        const uint32_t width = imageLittleEndian16(data + pos + 4);
        const uint32_t height = imageLittleEndian16(data + pos + 6);
        const uint8_t flags = data[pos + 8];
        pos += 9;
        const std::string problem = imageSizeProblem(width, height, maxSize);
        if (!problem.empty())
            return imageRefused(gif, problem);
        if (flags & 0x80)
        {
            const size_t table = size_t(3) << ((flags & 0x07) + 1);
            if (size - pos < table)
                return imageRefused(gif, "cut inside its colour table");
            pos += table;
        }
        if (pos >= size)
            return imageRefused(gif, "cut before its image data");
        const uint8_t codeSize = data[pos++];
        // The LZW minimum code size must lie between 2 and 8.
        if (codeSize < 2 || codeSize > 8)
            return imageRefused(gif, "an LZW code size of " + imageNumber(codeSize));
        uint64_t imageBytes = 0;
        if (!gifSubBlocks(data, size, pos, imageBytes))
            return imageRefused(gif, "its image data runs past the end of the file");
        // An image whose sub-blocks carry no bytes is refused.
        if (imageBytes == 0)
            return imageRefused(gif, "no image data");
        // The walk accepts at the first image; later blocks are not examined.
        return imageAccepted(gif, width, height);
    }
}

// ------------------------------------------------------------------ BMP

// Run-length data of 8 or 4 bits, code by code to its end-of-bitmap code,
// every pixel inside the picture. The decoder keeps each row, of either
// depth, in a line of one byte a pixel, as wide as the picture rounded up to
// four: a run may pass the row's end up to there (writers pad rows so), and
// the decoder drops those pixels; one further would land in the row below.
std::string bmpRunLengthProblem(const uint8_t* data, size_t size, size_t pos, uint32_t width, uint32_t height,
                                bool fourBits)
{
    TRACE("bmpRunLengthProblem");
    // The line width is the picture's width rounded up to a multiple of four; for example, 10
    // pixels give 12.
    const uint64_t lineEnd = (uint64_t(width) + 3) / 4 * 4;
    uint64_t x = 0;
    uint64_t y = 0;
    for (;;)
    {
        if (size - pos < 2)
            return "run-length data without its end-of-bitmap code";
        const uint8_t count = data[pos];
        const uint8_t value = data[pos + 1];
        pos += 2;
        // A nonzero count is an encoded run of count pixels. A zero count with a value of 3 or
        // more is an absolute run of value pixels; values 0, 1 and 2 are escape codes.
        if (count > 0 || value >= 3)
        {
            const uint64_t pixels = count > 0 ? count : value;
            // y at height means the rows are used up. A run may end exactly at lineEnd but not
            // beyond it.
            if (y >= height || x + pixels > lineEnd)
                return "a run outside the picture";
            x += pixels;
            if (count == 0)
            {
                // Absolute pixels, padded to a 16-bit boundary.
                size_t bytes = fourBits ? (size_t(value) + 1) / 2 : value;
                bytes += bytes & 1;
                if (size - pos < bytes)
                    return "run-length data without its end-of-bitmap code";
                pos += bytes;
            }
            continue;
        }
        // Code 0,1 ends the bitmap, and the data is accepted.
        if (value == 1)
            return "";
        // Code 0,0 ends a line. y may reach height after the last row, but one more is refused,
        // and any run there is caught by the row test above.
        if (value == 0)
        {
            x = 0;
            if (++y > height)
                return "more rows than the picture has";
            continue;
        }
        // Code 0,2 is a jump, with its two offset bytes to the right and down.
        if (size - pos < 2)
            return "run-length data without its end-of-bitmap code";
        x += data[pos];
        y += data[pos + 1];
        pos += 2;
        // A jump may land at the row's end (x equal to width) but not past it, and it must stay
        // within the rows.
        if (x > width || y >= height)
            return "a jump outside the picture";
    }
}

Result bmpWalk(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("bmpWalk");
    const GLImageWalk::Format bmp = GLImageWalk::Bmp;
    // Eighteen bytes are the 14-byte file header plus the info header's size field; the pixel
    // offset sits at 10.
    if (size < 18)
        return imageRefused(bmp, "cut inside its header");
    const uint32_t pixelOffset = imageLittleEndian32(data + 10);
    const uint32_t headerSize = imageLittleEndian32(data + 14);
    const bool os2 = headerSize == 12;
    // The info header size selects the layout: 12 is the OS/2 core header, and 40, 52, 56, 108 and
    // 124 are Windows layouts sharing the fields read below.
    if (!os2 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return imageRefused(bmp, "a header of " + imageNumber(headerSize) + " bytes");
    if (size - 14 < headerSize)
        return imageRefused(bmp, "cut inside its header");
    int64_t width, height;
    uint32_t depth, compression = 0, colours = 0;
    if (os2)
    {
        // OS/2 sides are unsigned 16-bit, so its rows are always stored bottom-up.
        width = imageLittleEndian16(data + 18);
        height = imageLittleEndian16(data + 20);
        depth = imageLittleEndian16(data + 24);
    }
    else
    {
        // Windows sides are signed 32-bit, and a negative height means the top row comes first.
        width = int32_t(imageLittleEndian32(data + 18));
        height = int32_t(imageLittleEndian32(data + 22));
        depth = imageLittleEndian16(data + 28);
        compression = imageLittleEndian32(data + 30);
        colours = imageLittleEndian32(data + 46);
    }
    const bool topDown = height < 0;
    if (width < 0)
        return imageRefused(bmp, "a negative width");
    // The height is negated in int64_t, so even the most negative 32-bit value becomes positive.
    const std::string problem = imageSizeProblem(uint64_t(width), uint64_t(topDown ? -height : height), maxSize);
    if (!problem.empty())
        return imageRefused(bmp, problem);
    const uint32_t w = uint32_t(width);
    const uint32_t h = uint32_t(topDown ? -height : height);
    const bool depthOk = depth == 1 || depth == 4 || depth == 8 || depth == 24 || (!os2 && (depth == 16 || depth == 32));
    if (!depthOk)
        return imageRefused(bmp, imageNumber(depth) + " bits per pixel");
    // Compression 1 is 8-bit run-length, 2 is 4-bit run-length, and 3 uses channel masks, for 16-
    // or 32-bit pixels only.
    const bool runLength = compression == 1 || compression == 2;
    if (compression > 3 || (compression == 1 && depth != 8) || (compression == 2 && depth != 4) ||
        (compression == 3 && depth != 16 && depth != 32))
        return imageRefused(bmp, "compression " + imageNumber(compression) + " of " + imageNumber(depth) + " bits");
    if (runLength && topDown)
        return imageRefused(bmp, "run-length data stored top row first");
    size_t tablesEnd = 14 + size_t(headerSize);
    // A 40-byte header has no room for channel masks, so with compression 3 they follow it: 16
    // bytes for 32-bit pixels, 12 otherwise.
    if (compression == 3 && headerSize == 40)
        tablesEnd += depth == 32 ? 16 : 12;   // the channel masks
    if (depth <= 8)
    {
        const uint64_t most = uint64_t(1) << depth;
        // A colour count of zero means the full 2^depth. For example, depth 4 with zero colours
        // gives 16 entries, 64 bytes in a Windows file or 48 in OS/2.
        const uint64_t entries = colours == 0 ? most : colours;
        if (entries > most)
            return imageRefused(bmp, "a palette of " + imageNumber(entries) + " colours for " + imageNumber(depth) +
                                         " bits");
        tablesEnd += size_t(entries) * (os2 ? 3 : 4);
    }
    if (tablesEnd > size)
        return imageRefused(bmp, "cut inside its palette");
    // Pixel data must start after the headers and inside the file.
    if (pixelOffset < 14 + headerSize || pixelOffset >= size)
        return imageRefused(bmp, "pixel data that starts outside the file");
    if (runLength)
    {
        const std::string runProblem = bmpRunLengthProblem(data, size, pixelOffset, w, h, compression == 2);
        if (!runProblem.empty())
            return imageRefused(bmp, runProblem);
        return imageAccepted(bmp, w, h);
    }
    // Rows are padded to whole 32-bit words; for example, 10 pixels of 24 bits are 240 bits,
    // stored in 32 bytes.
    const uint64_t rowBytes = (uint64_t(w) * depth + 31) / 32 * 4;
    if (rowBytes * h > size - pixelOffset)
        return imageRefused(bmp, "pixel data of " + imageNumber(size - pixelOffset) + " bytes for " +
                                     imageNumber(rowBytes * h));
    return imageAccepted(bmp, w, h);
}

// ------------------------------------------------------------------ TGA

Result tgaWalk(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("tgaWalk");
    const GLImageWalk::Format tga = GLImageWalk::Tga;
    if (size < 18)
        return imageRefused(tga, "cut inside its header");
    // The header is 18 bytes: ID length, map type, image type, colour map spec at 3 to 7, then
    // origin, width at 12, height at 14, depth at 16 and descriptor at 17.
    const uint8_t idLength = data[0];
    const uint8_t mapType = data[1];
    const uint8_t imageType = data[2];
    const uint32_t mapLength = imageLittleEndian16(data + 5);
    const uint8_t mapBits = data[7];
    const uint32_t width = imageLittleEndian16(data + 12);
    const uint32_t height = imageLittleEndian16(data + 14);
    const uint8_t depth = data[16];
    const uint8_t descriptor = data[17];
    const std::string problem = imageSizeProblem(width, height, maxSize);
    if (!problem.empty())
        return imageRefused(tga, problem);
    if (mapType > 1)
        return imageRefused(tga, "colour map type " + imageNumber(mapType));
    const bool mapBitsOk = mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    // Types 1, 2 and 3 are colour-mapped, true colour and grey; adding 8 makes the run-length form
    // of each.
    switch (imageType)
    {
    case 1:
    case 9:
        // Colour-mapped images need a colour map, 8-bit indices and 1 to 256 entries of a known
        // size.
        if (mapType != 1 || depth != 8 || mapLength == 0 || mapLength > 256 || !mapBitsOk)
            return imageRefused(tga, "a colour map of " + imageNumber(mapLength) + " entries of " +
                                         imageNumber(mapBits) + " bits for " + imageNumber(depth) + "-bit indices");
        break;
    case 2:
    case 10:
        if (depth != 15 && depth != 16 && depth != 24 && depth != 32)
            return imageRefused(tga, imageNumber(depth) + "-bit true colour");
        break;
    case 3:
    case 11:
        if (depth != 8)
            return imageRefused(tga, imageNumber(depth) + "-bit grey");
        break;
    default:
        return imageRefused(tga, "image type " + imageNumber(imageType));
    }
    // Bit 4 of the descriptor stores columns right to left and is refused. Bit 5 (top row first)
    // is not examined.
    if (descriptor & 0x10)
        return imageRefused(tga, "pixels stored right to left");
    // Map entries are rounded up to whole bytes, so 15-bit entries take 2. A map that is present
    // is skipped even for true-colour or grey types.
    const uint64_t mapBytes = mapType == 1 ? uint64_t(mapLength) * ((mapBits + 7u) / 8u) : 0;
    // Pixel data follows the header, the ID field and the colour map.
    const uint64_t offset = 18 + uint64_t(idLength) + mapBytes;
    if (offset > size)
        return imageRefused(tga, "cut inside its colour map");
    const uint64_t bytesPerPixel = (depth + 7u) / 8u;
    const uint64_t pixels = uint64_t(width) * height;
    // The uncompressed types 1, 2 and 3 must hold a full width * height of pixels.
    if (imageType < 9)
    {
        if (pixels * bytesPerPixel > size - offset)
            return imageRefused(tga, "pixel data of " + imageNumber(size - offset) + " bytes for " +
                                         imageNumber(pixels * bytesPerPixel));
        return imageAccepted(tga, width, height);
    }
    // Run-length packets, which may cross rows, until every pixel has one.
    uint64_t covered = 0;
    size_t pos = size_t(offset);
    // A packet's low seven bits give 1 to 128 pixels. With the top bit set it stores one pixel
    // value to repeat, and otherwise that many pixel values. For example, 0x85 is 6 pixels from
    // one value and 0x05 is 6 stored values. A last packet may cover more than remain.
    while (covered < pixels)
    {
        if (pos >= size)
            return imageRefused(tga, "run-length data that ends before its last pixel");
        const uint8_t packet = data[pos++];
        const uint64_t count = (packet & 0x7Fu) + 1u;
        const uint64_t bytes = packet & 0x80 ? bytesPerPixel : count * bytesPerPixel;
        if (size - pos < bytes)
            return imageRefused(tga, "run-length data that ends before its last pixel");
        pos += size_t(bytes);
        covered += count;
    }
    return imageAccepted(tga, width, height);
}

} // namespace

GLImageWalk::Result GLImageWalk::walk(const uint8_t* data, size_t size, bool tgaName, uint32_t maxSize)
{
    TRACE("GLImageWalk::walk");
    // Null data is treated as empty, so each walker refuses it by its size checks.
    if (!data)
        size = 0;
    // TGA has no signature, so only the caller's flag selects it, and it does so before any
    // signature is tested.
    if (tgaName)
        return walkTga(data, size, maxSize);
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return walkPng(data, size, maxSize);
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return walkGif(data, size, maxSize);
    // A JPEG must begin with FF D8 followed by the FF of its next marker.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return walkJpeg(data, size, maxSize);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return walkBmp(data, size, maxSize);
    // Unknown reaches formatName's fallback, so the refusal is labelled "image".
    return imageRefused(Unknown, "not a PNG, JPEG, GIF or BMP file (nor a TGA file by its name)");
}

// Each public walker checks its own signature, so a caller may choose the format directly without
// going through walk.
GLImageWalk::Result GLImageWalk::walkPng(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("GLImageWalk::walkPng");
    if (!data || size < 8 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0)
        return imageRefused(Png, "no PNG signature");
    return pngWalk(data, size, maxSize);
}

GLImageWalk::Result GLImageWalk::walkJpeg(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("GLImageWalk::walkJpeg");
    if (!data || size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return imageRefused(Jpeg, "no start-of-image marker");
    return jpegWalk(data, size, maxSize);
}

GLImageWalk::Result GLImageWalk::walkGif(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("GLImageWalk::walkGif");
    if (!data || size < 6 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return imageRefused(Gif, "no GIF87a or GIF89a signature");
    return gifWalk(data, size, maxSize);
}

GLImageWalk::Result GLImageWalk::walkBmp(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("GLImageWalk::walkBmp");
    if (!data || size < 2 || data[0] != 'B' || data[1] != 'M')
        return imageRefused(Bmp, "no BM signature");
    return bmpWalk(data, size, maxSize);
}

// With no signature to test, null data becomes size 0, and tgaWalk refuses it as cut inside its
// header.
GLImageWalk::Result GLImageWalk::walkTga(const uint8_t* data, size_t size, uint32_t maxSize)
{
    TRACE("GLImageWalk::walkTga");
    if (!data)
        size = 0;
    return tgaWalk(data, size, maxSize);
}

// A display name for messages; Unknown, and any value not listed, gives "image".
const char* GLImageWalk::formatName(Format format)
{
    TRACE("GLImageWalk::formatName");
    switch (format)
    {
    case Png:
        return "PNG";
    case Jpeg:
        return "JPEG";
    case Gif:
        return "GIF";
    case Bmp:
        return "BMP";
    case Tga:
        return "TGA";
    case Unknown:
        break;
    }
    return "image";
}
