#include "engine/GLImageWalk.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "engine/ByteCursor.h"
#include "engine/CallTrace.h"
#include "engine/TgaHeader.h"

namespace
{

using Result = GLImageWalk::Result;

Result imageRefused(GLImageWalk::Format format, const std::string& reason)
{
    TRACE("imageRefused");
    Result result;
    result.format = format;
    result.reason = reason;
    return result;
}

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

std::string imageNumber(uint64_t value)
{
    TRACE("imageNumber");
    return std::to_string(value);
}

std::string imageHexByte(uint8_t value)
{
    TRACE("imageHexByte");
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The refusal for a picture of no pixels or more than maxSize a side, or ""
// for a size the decoders may allocate.
std::string imageSizeProblem(uint64_t width, uint64_t height, uint32_t maxSize)
{
    TRACE("imageSizeProblem");
    if (width == 0 || height == 0)
        return "a picture of no pixels (" + imageNumber(width) + " x " + imageNumber(height) + ")";
    if (width > maxSize || height > maxSize)
        return "a picture of " + imageNumber(width) + " x " + imageNumber(height) + ", larger than " +
               imageNumber(maxSize) + " a side";
    return "";
}

// ------------------------------------------------------------------ PNG

const uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

const char pngHeader[] = "IHDR";
const char pngPalette[] = "PLTE";
const char pngImageData[] = "IDAT";
const char pngEnd[] = "IEND";
const char pngCompressedText[] = "zTXt";
const char pngInternationalText[] = "iTXt";
const char pngColourProfile[] = "iCCP";

const uint32_t pngHeaderLength = 13;
const uint32_t pngLongestChunk = 0x7FFFFFFF;

// Colour types.
const uint8_t pngGrey = 0;
const uint8_t pngColour = 2;
const uint8_t pngIndexed = 3;
const uint8_t pngGreyAlpha = 4;
const uint8_t pngColourAlpha = 6;

const uint8_t pngAdam7 = 1;

bool pngChunkIs(const uint8_t* type, const char (&name)[5])
{
    return std::memcmp(type, name, 4) == 0;
}

std::string pngTypeName(const uint8_t* type)
{
    TRACE("pngTypeName");
    return std::string(reinterpret_cast<const char*>(type), 4);
}

// Counts what a zlib stream inflates to without keeping it. The stream is
// fed in pieces (one per chunk); `produced` grows by what each piece gives,
// and the count stops, false, as soon as it passes `limit`.
class InflateCounter
{
public:
    InflateCounter()
    {
        std::memset(&stream, 0, sizeof stream);
        ready = inflateInit(&stream) == Z_OK;
    }
    ~InflateCounter()
    {
        if (ready)
            inflateEnd(&stream);
    }
    InflateCounter(const InflateCounter&) = delete;
    InflateCounter& operator=(const InflateCounter&) = delete;

    // False when the data is not a zlib stream or gives more than `limit`.
    bool feed(const uint8_t* data, size_t size, uint64_t limit)
    {
        if (!ready || broken)
            return false;
        if (ended)
        {
            trailing += size;
            return true;
        }
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        uint8_t scratch[16384];
        for (;;)
        {
            stream.next_out = scratch;
            stream.avail_out = sizeof scratch;
            const int status = inflate(&stream, Z_NO_FLUSH);
            produced += sizeof scratch - stream.avail_out;
            if (produced > limit)
                return false;
            if (status == Z_STREAM_END)
            {
                ended = true;
                trailing += stream.avail_in;
                return true;
            }
            // Z_BUF_ERROR: nothing more to do until more data comes.
            if (status == Z_BUF_ERROR && stream.avail_in == 0)
                return true;
            if (status != Z_OK)
            {
                broken = true;
                return false;
            }
            if (stream.avail_in == 0 && stream.avail_out != 0)
                return true;
        }
    }

    uint64_t produced = 0;
    uint64_t trailing = 0;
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
    auto rows = [&](uint64_t w, uint64_t h) { return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8); };
    if (!interlaced)
        return rows(width, height);
    // Adam7: the first column and row of each pass and their steps.
    const uint32_t pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : pass)
    {
        const uint64_t w = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t h = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(w, h);
    }
    return total;
}

// The zlib stream in the payload of a zTXt, iTXt or iCCP chunk: false when
// the chunk is malformed; `stream` stays null for an iTXt stored plainly.
bool pngCompressedStream(const uint8_t* type, const uint8_t* payload, uint32_t length, const uint8_t*& stream,
                         size_t& streamLength)
{
    TRACE("pngCompressedStream");
    ByteCursor in(payload, length);
    stream = nullptr;
    if (!in.skipPast(0))   // the keyword
        return false;
    if (pngChunkIs(type, pngInternationalText))
    {
        // The compression flag and method, the language tag and the
        // translated keyword.
        uint8_t compressed = 0;
        if (!(in.u8(compressed) && in.skip(1) && in.skipPast(0) && in.skipPast(0)))
            return false;
        if (!compressed)
            return true;
    }
    else if (!in.skip(1))   // the compression method
    {
        return false;
    }
    stream = in.ahead();
    streamLength = in.remaining();
    return true;
}

// The refusal for a chunk whose CRC, after its type and payload, is not
// theirs, or "". libpng refuses a critical chunk so damaged and drops an
// ancillary one; either way the file is not what was written.
std::string pngCrcProblem(const uint8_t* type, uint32_t length, uint32_t crc)
{
    TRACE("pngCrcProblem");
    // The payload follows the type in the file.
    if (crc32(0, type, 4 + length) == crc)
        return "";
    return "a damaged " + pngTypeName(type) + " chunk (its CRC does not match)";
}

Result pngWalk(ByteCursor in, uint32_t maxSize)
{
    TRACE("pngWalk");
    const GLImageWalk::Format png = GLImageWalk::Png;
    uint32_t length = 0;
    const uint8_t* type = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 0;
    uint8_t colourType = 0;
    uint8_t compression = 0;
    uint8_t filter = 0;
    uint8_t interlace = 0;
    uint32_t crc = 0;
    if (!(in.be32(length) && in.take(4, type) && pngChunkIs(type, pngHeader) &&
          length == pngHeaderLength && in.be32(width) && in.be32(height) && in.u8(depth) && in.u8(colourType) &&
          in.u8(compression) && in.u8(filter) && in.u8(interlace) && in.be32(crc)))
        return imageRefused(png, "no header chunk first");
    std::string problem = pngCrcProblem(type, length, crc);
    if (!problem.empty())
        return imageRefused(png, problem);
    problem = imageSizeProblem(width, height, maxSize);
    if (!problem.empty())
        return imageRefused(png, problem);
    uint32_t channels = 0;
    bool depthOk = false;
    switch (colourType)
    {
    case pngGrey:
        channels = 1;
        depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case pngColour:
        channels = 3;
        depthOk = depth == 8 || depth == 16;
        break;
    case pngIndexed:
        channels = 1;
        depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case pngGreyAlpha:
        channels = 2;
        depthOk = depth == 8 || depth == 16;
        break;
    case pngColourAlpha:
        channels = 4;
        depthOk = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    if (!depthOk)
        return imageRefused(png, "colour type " + imageNumber(colourType) + " of " + imageNumber(depth) + " bits");
    if (compression != 0 || filter != 0 || interlace > pngAdam7)
        return imageRefused(png, "an unknown compression, filter or interlace method");
    const uint64_t rawBytes = pngRawBytes(width, height, depth * channels, interlace == pngAdam7);

    InflateCounter image;
    uint64_t metadataBytes = 0;
    bool paletteSeen = false;
    bool imageSeen = false;
    bool imageOver = false;
    for (;;)
    {
        // A chunk is its length, type and CRC at the least.
        const uint8_t* payload = nullptr;
        if (!(in.be32(length) && in.take(4, type) && in.has(4)))
            return imageRefused(png, "ends before its IEND chunk");
        if (length > pngLongestChunk || !(in.take(length, payload) && in.be32(crc)))
            return imageRefused(png, "a chunk runs past the end of the file");
        for (int i = 0; i < 4; ++i)
        {
            const uint8_t c = type[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return imageRefused(png, "a chunk type that is not four letters");
        }
        problem = pngCrcProblem(type, length, crc);
        if (!problem.empty())
            return imageRefused(png, problem);
        const bool isImageData = pngChunkIs(type, pngImageData);
        if (imageSeen && !isImageData)
            imageOver = true;
        if (pngChunkIs(type, pngEnd))
        {
            if (!imageSeen)
                return imageRefused(png, "no image data");
            if (!image.ended)
                return imageRefused(png, "image data that ends before its last row");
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
            if (colourType == pngIndexed && !paletteSeen)
                return imageRefused(png, "no palette before its image data");
            imageSeen = true;
            if (!image.feed(payload, length, rawBytes))
                return imageRefused(png, image.produced > rawBytes ? "more image data than its rows hold"
                                                                   : "damaged compressed image data");
            continue;
        }
        if (pngChunkIs(type, pngHeader))
            return imageRefused(png, "a second header chunk");
        if (pngChunkIs(type, pngPalette))
        {
            if (paletteSeen || imageSeen)
                return imageRefused(png, "a palette after its image data or twice");
            if (colourType == pngGrey || colourType == pngGreyAlpha)
                return imageRefused(png, "a palette in a grey image");
            const uint32_t entries = length / 3;
            const uint32_t most = colourType == pngIndexed ? (1u << depth) : 256u;
            if (length % 3 != 0 || entries == 0 || entries > most)
                return imageRefused(png, "a palette of " + imageNumber(length) + " bytes");
            paletteSeen = true;
            continue;
        }
        // Other critical chunks are unknown to the decoder, which stops at
        // them; ancillary ones are skipped, but for the compressed text and
        // the colour profile, which it inflates.
        if (type[0] >= 'A' && type[0] <= 'Z')
            return imageRefused(png, "an unknown critical chunk " + pngTypeName(type));
        if (pngChunkIs(type, pngCompressedText) || pngChunkIs(type, pngInternationalText) ||
            pngChunkIs(type, pngColourProfile))
        {
            const uint8_t* stream = nullptr;
            size_t streamLength = 0;
            if (!pngCompressedStream(type, payload, length, stream, streamLength))
                return imageRefused(png, "a malformed " + pngTypeName(type) + " chunk");
            if (!stream)
                continue;
            InflateCounter text;
            const uint64_t budget = GLImageWalk::maxPngMetadataBytes - metadataBytes;
            const bool withinBudget = text.feed(stream, streamLength, budget);
            metadataBytes += text.produced;
            if (!withinBudget && text.produced > budget)
                return imageRefused(png, "compressed text or colour profile chunks of more than " +
                                             imageNumber(GLImageWalk::maxPngMetadataBytes) + " bytes");
        }
    }
}

// ------------------------------------------------------------------ JPEG

// Every marker is 0xFF and a code; more 0xFF bytes may stand before the code.
const uint8_t jpegMarkerByte = 0xFF;
const uint8_t jpegStartOfImage = 0xD8;
const uint8_t jpegEndOfImage = 0xD9;
const uint8_t jpegStartOfScan = 0xDA;
// Frames that the walk and the decoder read: baseline, extended and
// progressive Huffman coding.
const uint8_t jpegBaselineFrame = 0xC0;
const uint8_t jpegExtendedFrame = 0xC1;
const uint8_t jpegProgressiveFrame = 0xC2;
// The codes from 0xC0 to 0xCF start frames, but for these three.
const uint8_t jpegFirstFrame = 0xC0;
const uint8_t jpegLastFrame = 0xCF;
const uint8_t jpegHuffmanTables = 0xC4;
const uint8_t jpegReservedCode = 0xC8;
const uint8_t jpegArithmeticConditioning = 0xCC;
// Segments that hold no pixels.
const uint8_t jpegQuantisationTables = 0xDB;
const uint8_t jpegRestartInterval = 0xDD;
const uint8_t jpegComment = 0xFE;
const uint8_t jpegFirstApplication = 0xE0;
const uint8_t jpegLastApplication = 0xEF;
// Inside a scan's entropy-coded data: 0xFF 0x00 is a data byte 0xFF, and a
// restart marker goes on with the scan.
const uint8_t jpegStuffedZero = 0x00;
const uint8_t jpegFirstRestart = 0xD0;
const uint8_t jpegLastRestart = 0xD7;

// The start-of-image marker and the first byte of the marker after it.
const uint8_t jpegSignature[] = {jpegMarkerByte, jpegStartOfImage, jpegMarkerByte};

const uint8_t jpegSamplePrecision = 8;
const int jpegMostComponents = 4;

struct JpegComponent
{
    uint8_t id = 0;
    uint32_t horizontal = 1;
    uint32_t vertical = 1;
    uint64_t blocks = 0;
    bool dcCoded = false;
};

struct JpegFrame
{
    bool seen = false;
    bool progressive = false;
    uint16_t width = 0;
    uint16_t height = 0;
    int componentCount = 0;
    JpegComponent components[jpegMostComponents];
};

// Reads a frame header's segment into `frame`: the refusal, or "".
std::string jpegFrameProblem(ByteCursor& in, JpegFrame& frame, uint32_t maxSize)
{
    TRACE("jpegFrameProblem");
    uint8_t precision = 0;
    uint8_t count = 0;
    if (!(in.u8(precision) && in.be16(frame.height) && in.be16(frame.width) && in.u8(count)))
        return "a frame header cut short";
    if (precision != jpegSamplePrecision)
        return "samples of " + imageNumber(precision) + " bits";
    const std::string problem = imageSizeProblem(frame.width, frame.height, maxSize);
    if (!problem.empty())
        return problem;
    if (count != 1 && count != 3 && count != 4)
        return imageNumber(count) + " colour components";
    frame.componentCount = count;
    uint8_t sampling[jpegMostComponents] = {};
    uint8_t table[jpegMostComponents] = {};
    bool whole = true;
    for (int c = 0; c < count; ++c)
        whole = whole && in.u8(frame.components[c].id) && in.u8(sampling[c]) && in.u8(table[c]);
    if (!whole || !in.atEnd())
        return "a frame header of the wrong length";
    uint32_t mostHorizontal = 1, mostVertical = 1;
    for (int c = 0; c < count; ++c)
    {
        JpegComponent& component = frame.components[c];
        component.horizontal = sampling[c] >> 4;
        component.vertical = sampling[c] & 0x0F;
        if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 ||
            component.vertical > 4 || table[c] > 3)
            return "a component's sampling or table out of range";
        for (int other = 0; other < c; ++other)
            if (frame.components[other].id == component.id)
                return "two components of one id";
        mostHorizontal = component.horizontal > mostHorizontal ? component.horizontal : mostHorizontal;
        mostVertical = component.vertical > mostVertical ? component.vertical : mostVertical;
    }
    for (int c = 0; c < count; ++c)
    {
        JpegComponent& component = frame.components[c];
        const uint64_t samplesWide = (uint64_t(frame.width) * component.horizontal + mostHorizontal - 1) / mostHorizontal;
        const uint64_t samplesHigh = (uint64_t(frame.height) * component.vertical + mostVertical - 1) / mostVertical;
        component.blocks = ((samplesWide + 7) / 8) * ((samplesHigh + 7) / 8);
    }
    return "";
}

// Reads a scan header's segment and passes the scan's entropy-coded data, up
// to the 0xFF of the next marker that is not a restart: the refusal, or "".
std::string jpegScanProblem(ByteCursor& segment, ByteCursor& in, JpegFrame& frame)
{
    TRACE("jpegScanProblem");
    uint8_t count = 0;
    if (!segment.u8(count))
        return "a scan header cut short";
    if (count < 1 || count > frame.componentCount)
        return "a scan header of the wrong length";
    uint8_t ids[jpegMostComponents] = {};
    bool whole = true;
    for (int s = 0; s < count; ++s)
        whole = whole && segment.u8(ids[s]) && segment.skip(1);   // and its tables
    uint8_t spectralStart = 0;
    uint8_t spectralEnd = 0;
    uint8_t approximation = 0;
    if (!(whole && segment.u8(spectralStart) && segment.u8(spectralEnd) && segment.u8(approximation) &&
          segment.atEnd()))
        return "a scan header of the wrong length";
    const uint8_t approximationHigh = approximation >> 4;
    const uint8_t approximationLow = approximation & 0x0F;
    if (!frame.progressive &&
        (spectralStart != 0 || spectralEnd != 63 || approximationHigh != 0 || approximationLow != 0))
        return "a sequential scan of a partial band";
    if (frame.progressive &&
        (spectralEnd > 63 || spectralEnd < spectralStart || (spectralStart == 0 && spectralEnd != 0) ||
         (spectralStart > 0 && count != 1) || approximationLow > 13 || approximationHigh > 13))
        return "a progressive scan out of order";
    JpegComponent* scanned[jpegMostComponents];
    uint64_t blocks = 0;
    for (int s = 0; s < count; ++s)
    {
        scanned[s] = nullptr;
        for (int c = 0; c < frame.componentCount; ++c)
            if (frame.components[c].id == ids[s])
                scanned[s] = &frame.components[c];
        for (int other = 0; other < s; ++other)
            if (scanned[other] == scanned[s])
                scanned[s] = nullptr;
        if (!scanned[s])
            return "a scan of an unknown component";
        blocks += scanned[s]->blocks;
    }
    uint64_t codedBytes = 0;
    for (;;)
    {
        codedBytes += in.skipTo(jpegMarkerByte);
        if (!in.skip(1))
            return "a scan runs to the end of the file";
        const ByteCursor afterMarkerByte = in;
        uint8_t code = 0;
        do
        {
            if (!in.u8(code))
                return "a scan runs to the end of the file";
        } while (code == jpegMarkerByte);
        if (code == jpegStuffedZero)
        {
            ++codedBytes;
            continue;
        }
        if (code >= jpegFirstRestart && code <= jpegLastRestart)
            continue;
        // The marker loop reads the code.
        in = afterMarkerByte;
        break;
    }
    // A scan that codes the DC of its blocks spends at least a bit on each;
    // a file with less has been cut, and the decoder would make up the rest
    // of a picture of any declared size.
    if (spectralStart == 0)
    {
        if (codedBytes * 8 < blocks)
            return "a scan of " + imageNumber(codedBytes) + " bytes for " + imageNumber(blocks) + " blocks";
        if (approximationHigh == 0)
            for (int s = 0; s < count; ++s)
                scanned[s]->dcCoded = true;
    }
    return "";
}

Result jpegWalk(ByteCursor in, uint32_t maxSize)
{
    TRACE("jpegWalk");
    const GLImageWalk::Format jpeg = GLImageWalk::Jpeg;
    JpegFrame frame;
    int scans = 0;
    for (;;)
    {
        // The marker's code, after any more 0xFF bytes. The signature passed
        // the first marker's 0xFF; the end of the segment or the scan before
        // each later marker reads its 0xFF.
        uint8_t marker = 0;
        do
        {
            if (!in.u8(marker))
                return imageRefused(jpeg, "ends before its end-of-image marker");
        } while (marker == jpegMarkerByte);
        if (marker == jpegEndOfImage)
        {
            if (!frame.seen || scans == 0)
                return imageRefused(jpeg, "no image");
            for (int c = 0; c < frame.componentCount; ++c)
                if (!frame.components[c].dcCoded)
                    return imageRefused(jpeg, "a component that no scan codes");
            return imageAccepted(jpeg, frame.width, frame.height);
        }
        const bool frameHeader =
            marker == jpegBaselineFrame || marker == jpegExtendedFrame || marker == jpegProgressiveFrame;
        const bool table = marker == jpegHuffmanTables || marker == jpegQuantisationTables ||
                           marker == jpegRestartInterval || marker == jpegComment ||
                           (marker >= jpegFirstApplication && marker <= jpegLastApplication);
        if (!frameHeader && !table && marker != jpegStartOfScan)
        {
            if (marker >= jpegFirstFrame && marker <= jpegLastFrame && marker != jpegHuffmanTables &&
                marker != jpegReservedCode && marker != jpegArithmeticConditioning)
                return imageRefused(jpeg, "a frame of a kind not read (arithmetic, lossless or hierarchical)");
            return imageRefused(jpeg, "a marker not read here: " + imageHexByte(marker));
        }
        uint16_t length = 0;
        const uint8_t* bytes = nullptr;
        if (!in.be16(length))
            return imageRefused(jpeg, "ends inside a segment");
        // The length counts its own two bytes.
        if (length < 2 || !in.take(length - 2, bytes))
            return imageRefused(jpeg, "a segment runs past the end of the file");
        ByteCursor segment(bytes, length - 2);
        if (frameHeader)
        {
            if (frame.seen)
                return imageRefused(jpeg, "a second frame");
            frame.seen = true;
            frame.progressive = marker == jpegProgressiveFrame;
            const std::string problem = jpegFrameProblem(segment, frame, maxSize);
            if (!problem.empty())
                return imageRefused(jpeg, problem);
        }
        else if (marker == jpegStartOfScan)
        {
            if (!frame.seen)
                return imageRefused(jpeg, "a scan before any frame");
            if (++scans > GLImageWalk::maxJpegScans)
                return imageRefused(jpeg, "more than " + imageNumber(GLImageWalk::maxJpegScans) + " scans");
            const std::string problem = jpegScanProblem(segment, in, frame);
            if (!problem.empty())
                return imageRefused(jpeg, problem);
            continue;
        }
        uint8_t markerByte = 0;
        if (!in.u8(markerByte))
            return imageRefused(jpeg, "ends before its end-of-image marker");
        if (markerByte != jpegMarkerByte)
            return imageRefused(jpeg, "stray bytes where a marker should stand");
    }
}

// ------------------------------------------------------------------ GIF

const uint8_t gifSignatures[][6] = {{'G', 'I', 'F', '8', '7', 'a'}, {'G', 'I', 'F', '8', '9', 'a'}};

const uint8_t gifExtension = '!';
const uint8_t gifImage = ',';
const uint8_t gifTrailer = ';';
// In the screen's and an image's flags.
const uint8_t gifColourTableFollows = 0x80;
const uint8_t gifColourTableSize = 0x07;

// Passes a colour table of 2^(n + 1) colours of three bytes, when the flags
// say one follows.
bool gifSkipColourTable(ByteCursor& in, uint8_t flags)
{
    TRACE("gifSkipColourTable");
    if (!(flags & gifColourTableFollows))
        return true;
    return in.skip(uint64_t(3) << ((flags & gifColourTableSize) + 1));
}

// A chain of sub-blocks ending with an empty one; false when it runs past
// the end. `dataBytes` adds up the bytes the blocks carry.
bool gifSubBlocks(ByteCursor& in, uint64_t& dataBytes)
{
    TRACE("gifSubBlocks");
    for (;;)
    {
        uint8_t length = 0;
        if (!in.u8(length))
            return false;
        if (length == 0)
            return true;
        if (!in.skip(length))
            return false;
        dataBytes += length;
    }
}

Result gifWalk(ByteCursor in, uint32_t maxSize)
{
    TRACE("gifWalk");
    const GLImageWalk::Format gif = GLImageWalk::Gif;
    // The logical screen: its size, which the decoder does not use, its
    // flags, its background colour and its pixels' aspect.
    uint8_t flags = 0;
    if (!(in.skip(4) && in.u8(flags) && in.skip(2)))
        return imageRefused(gif, "cut inside its header");
    if (!gifSkipColourTable(in, flags))
        return imageRefused(gif, "cut inside its colour table");
    for (;;)
    {
        uint8_t introducer = 0;
        if (!in.u8(introducer))
            return imageRefused(gif, "ends before its first image");
        if (introducer == gifExtension)
        {
            uint64_t ignored = 0;
            if (!(in.skip(1) && gifSubBlocks(in, ignored)))   // its label, then its blocks
                return imageRefused(gif, "an extension runs past the end of the file");
            continue;
        }
        if (introducer == gifTrailer)
            return imageRefused(gif, "ends before its first image");
        if (introducer != gifImage)
            return imageRefused(gif, "a stray byte " + imageHexByte(introducer) + " where a block should start");
        // The image's place on the screen, its size and flags.
        uint16_t width = 0;
        uint16_t height = 0;
        if (!(in.skip(4) && in.le16(width) && in.le16(height) && in.u8(flags)))
            return imageRefused(gif, "cut inside its image descriptor");
        const std::string problem = imageSizeProblem(width, height, maxSize);
        if (!problem.empty())
            return imageRefused(gif, problem);
        if (!gifSkipColourTable(in, flags))
            return imageRefused(gif, "cut inside its colour table");
        uint8_t codeSize = 0;
        if (!in.u8(codeSize))
            return imageRefused(gif, "cut before its image data");
        if (codeSize < 2 || codeSize > 8)
            return imageRefused(gif, "an LZW code size of " + imageNumber(codeSize));
        uint64_t imageBytes = 0;
        if (!gifSubBlocks(in, imageBytes))
            return imageRefused(gif, "its image data runs past the end of the file");
        if (imageBytes == 0)
            return imageRefused(gif, "no image data");
        return imageAccepted(gif, width, height);
    }
}

// ------------------------------------------------------------------ BMP

const uint8_t bmpSignature[] = {'B', 'M'};

// Sizes of the header after the 14-byte file header: OS/2's, and Windows' of each
// version (BITMAPINFOHEADER, then V2 to V5).
const uint32_t bmpOs2HeaderSize = 12;
const uint32_t bmpInfoHeaderSize = 40;
const uint32_t bmpV2HeaderSize = 52;
const uint32_t bmpV3HeaderSize = 56;
const uint32_t bmpV4HeaderSize = 108;
const uint32_t bmpV5HeaderSize = 124;

// Widths of the fields the decoder does not use: the file's size and two
// reserved words in the file header; a Windows or OS/2 header's colour
// planes; a Windows header's image byte count and resolution across and down.
const uint64_t bmpFileSizeAndReservedBytes = 8;
const uint64_t bmpPlanesBytes = 2;
const uint64_t bmpImageBytesAndResolutionBytes = 12;

// Compression methods.
const uint32_t bmpRunLength8 = 1;
const uint32_t bmpRunLength4 = 2;
const uint32_t bmpBitFields = 3;

// Run-length data of 8 or 4 bits, code by code to its end-of-bitmap code,
// every pixel inside the picture. The decoder keeps each row, of either
// depth, in a line of one byte a pixel, as wide as the picture rounded up to
// four: a run may pass the row's end up to there (writers pad rows so), and
// the decoder drops those pixels; one further would land in the row below.
std::string bmpRunLengthProblem(ByteCursor in, uint32_t width, uint32_t height, bool fourBits)
{
    TRACE("bmpRunLengthProblem");
    const uint64_t lineEnd = (uint64_t(width) + 3) / 4 * 4;
    uint64_t x = 0;
    uint64_t y = 0;
    for (;;)
    {
        uint8_t count = 0;
        uint8_t value = 0;
        if (!(in.u8(count) && in.u8(value)))
            return "run-length data without its end-of-bitmap code";
        if (count > 0 || value >= 3)
        {
            const uint64_t pixels = count > 0 ? count : value;
            if (y >= height || x + pixels > lineEnd)
                return "a run outside the picture";
            x += pixels;
            if (count == 0)
            {
                // Absolute pixels, padded to a 16-bit boundary.
                size_t bytes = fourBits ? (size_t(value) + 1) / 2 : value;
                bytes += bytes & 1;
                if (!in.skip(bytes))
                    return "run-length data without its end-of-bitmap code";
            }
            continue;
        }
        // An escape: 0 ends the row, 1 the bitmap, 2 jumps.
        if (value == 1)
            return "";
        if (value == 0)
        {
            x = 0;
            if (++y > height)
                return "more rows than the picture has";
            continue;
        }
        uint8_t right = 0;
        uint8_t down = 0;
        if (!(in.u8(right) && in.u8(down)))
            return "run-length data without its end-of-bitmap code";
        x += right;
        y += down;
        if (x > width || y >= height)
            return "a jump outside the picture";
    }
}

Result bmpWalk(ByteCursor in, uint32_t maxSize)
{
    TRACE("bmpWalk");
    const GLImageWalk::Format bmp = GLImageWalk::Bmp;
    // The file header, which ends with where the pixels start; then the
    // next header's size.
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    if (!(in.skip(bmpFileSizeAndReservedBytes) && in.le32(pixelOffset) && in.le32(headerSize)))
        return imageRefused(bmp, "cut inside its header");
    const bool os2 = headerSize == bmpOs2HeaderSize;
    if (!os2 && headerSize != bmpInfoHeaderSize && headerSize != bmpV2HeaderSize && headerSize != bmpV3HeaderSize &&
        headerSize != bmpV4HeaderSize && headerSize != bmpV5HeaderSize)
        return imageRefused(bmp, "a header of " + imageNumber(headerSize) + " bytes");
    // The fields read are at its start; the cursor passes the whole header,
    // whose size counts its own four bytes.
    ByteCursor fields = in;
    bool whole = in.skip(headerSize - sizeof headerSize);
    int64_t width, height;
    uint16_t depth = 0;
    uint32_t compression = 0, colours = 0;
    if (os2)
    {
        uint16_t w = 0, h = 0;
        whole = whole && fields.le16(w) && fields.le16(h) && fields.skip(bmpPlanesBytes) && fields.le16(depth);
        width = w;
        height = h;
    }
    else
    {
        uint32_t w = 0, h = 0;
        whole = whole && fields.le32(w) && fields.le32(h) && fields.skip(bmpPlanesBytes) && fields.le16(depth) &&
                fields.le32(compression) && fields.skip(bmpImageBytesAndResolutionBytes) && fields.le32(colours);
        width = int32_t(w);
        height = int32_t(h);
    }
    if (!whole)
        return imageRefused(bmp, "cut inside its header");
    const size_t headerEnd = in.position();
    const bool topDown = height < 0;
    if (width < 0)
        return imageRefused(bmp, "a negative width");
    const std::string problem = imageSizeProblem(uint64_t(width), uint64_t(topDown ? -height : height), maxSize);
    if (!problem.empty())
        return imageRefused(bmp, problem);
    const uint32_t w = uint32_t(width);
    const uint32_t h = uint32_t(topDown ? -height : height);
    const bool depthOk = depth == 1 || depth == 4 || depth == 8 || depth == 24 || (!os2 && (depth == 16 || depth == 32));
    if (!depthOk)
        return imageRefused(bmp, imageNumber(depth) + " bits per pixel");
    const bool runLength = compression == bmpRunLength8 || compression == bmpRunLength4;
    if (compression > bmpBitFields || (compression == bmpRunLength8 && depth != 8) ||
        (compression == bmpRunLength4 && depth != 4) || (compression == bmpBitFields && depth != 16 && depth != 32))
        return imageRefused(bmp, "compression " + imageNumber(compression) + " of " + imageNumber(depth) + " bits");
    if (runLength && topDown)
        return imageRefused(bmp, "run-length data stored top row first");
    // The channel masks, after the one header that does not hold them.
    uint64_t masks = 0;
    if (compression == bmpBitFields && headerSize == bmpInfoHeaderSize)
        masks = depth == 32 ? 16 : 12;
    uint64_t paletteBytes = 0;
    if (depth <= 8)
    {
        const uint64_t most = uint64_t(1) << depth;
        const uint64_t entries = colours == 0 ? most : colours;
        if (entries > most)
            return imageRefused(bmp, "a palette of " + imageNumber(entries) + " colours for " + imageNumber(depth) +
                                         " bits");
        paletteBytes = entries * (os2 ? 3 : 4);
    }
    if (!(in.skip(masks) && in.skip(paletteBytes)))
        return imageRefused(bmp, "cut inside its palette");
    // The pixels may start anywhere after the headers, in the palette too.
    if (pixelOffset < headerEnd || !in.seek(pixelOffset) || in.atEnd())
        return imageRefused(bmp, "pixel data that starts outside the file");
    if (runLength)
    {
        const std::string runProblem = bmpRunLengthProblem(in, w, h, compression == bmpRunLength4);
        if (!runProblem.empty())
            return imageRefused(bmp, runProblem);
        return imageAccepted(bmp, w, h);
    }
    const uint64_t rowBytes = (uint64_t(w) * depth + 31) / 32 * 4;
    if (!in.has(rowBytes * h))
        return imageRefused(bmp, "pixel data of " + imageNumber(in.remaining()) + " bytes for " +
                                     imageNumber(rowBytes * h));
    return imageAccepted(bmp, w, h);
}

// ------------------------------------------------------------------ TGA

Result tgaWalk(ByteCursor in, uint32_t maxSize)
{
    TRACE("tgaWalk");
    const GLImageWalk::Format tga = GLImageWalk::Tga;
    TgaHeader header;
    if (!header.read(in))
        return imageRefused(tga, "cut inside its header");
    const std::string problem = imageSizeProblem(header.width, header.height, maxSize);
    if (!problem.empty())
        return imageRefused(tga, problem);
    if (header.colourMapType > 1)
        return imageRefused(tga, "colour map type " + imageNumber(header.colourMapType));
    const uint8_t depth = header.pixelDepth;
    const uint8_t mapBits = header.mapEntryBits;
    const bool mapBitsOk = mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    switch (header.imageType)
    {
    case TgaHeader::ColourMapped:
    case TgaHeader::RunLengthColourMapped:
        if (header.colourMapType != 1 || depth != 8 || header.mapLength == 0 || header.mapLength > 256 || !mapBitsOk)
            return imageRefused(tga, "a colour map of " + imageNumber(header.mapLength) + " entries of " +
                                         imageNumber(mapBits) + " bits for " + imageNumber(depth) + "-bit indices");
        break;
    case TgaHeader::TrueColour:
    case TgaHeader::RunLengthTrueColour:
        if (depth != 15 && depth != 16 && depth != 24 && depth != 32)
            return imageRefused(tga, imageNumber(depth) + "-bit true colour");
        break;
    case TgaHeader::Grey:
    case TgaHeader::RunLengthGrey:
        if (depth != 8)
            return imageRefused(tga, imageNumber(depth) + "-bit grey");
        break;
    default:
        return imageRefused(tga, "image type " + imageNumber(header.imageType));
    }
    if (header.rightToLeft())
        return imageRefused(tga, "pixels stored right to left");
    if (!header.skipIdAndColourMap(in))
        return imageRefused(tga, "cut inside its colour map");
    const uint64_t bytesPerPixel = (depth + 7u) / 8u;
    const uint64_t pixels = uint64_t(header.width) * header.height;
    if (!header.runLength())
    {
        if (!in.has(pixels * bytesPerPixel))
            return imageRefused(tga, "pixel data of " + imageNumber(in.remaining()) + " bytes for " +
                                         imageNumber(pixels * bytesPerPixel));
        return imageAccepted(tga, header.width, header.height);
    }
    // Run-length packets, which may cross rows, until every pixel has one.
    uint64_t covered = 0;
    while (covered < pixels)
    {
        uint8_t packet = 0;
        if (!in.u8(packet))
            return imageRefused(tga, "run-length data that ends before its last pixel");
        const uint64_t count = (packet & 0x7Fu) + 1u;
        if (!in.skip(packet & 0x80 ? bytesPerPixel : count * bytesPerPixel))
            return imageRefused(tga, "run-length data that ends before its last pixel");
        covered += count;
    }
    return imageAccepted(tga, header.width, header.height);
}

} // namespace

GLImageWalk::Result GLImageWalk::walk(const uint8_t* data, size_t size, bool tgaName, uint32_t maxSize)
{
    TRACE("GLImageWalk::walk");
    ByteCursor in(data, size);
    if (tgaName)
        return tgaWalk(in, maxSize);
    if (in.pass(pngSignature))
        return pngWalk(in, maxSize);
    if (in.pass(gifSignatures[0]) || in.pass(gifSignatures[1]))
        return gifWalk(in, maxSize);
    if (in.pass(jpegSignature))
        return jpegWalk(in, maxSize);
    if (in.pass(bmpSignature))
        return bmpWalk(in, maxSize);
    return imageRefused(Unknown, "not a PNG, JPEG, GIF or BMP file (nor a TGA file by its name)");
}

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
