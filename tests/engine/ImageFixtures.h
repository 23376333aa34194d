#pragma once
// Small, exact encoders of the image formats the texture loader hands to
// SDL_image, for the texture tests and the texture fuzz target's seeds. Each
// writes a complete, valid file whose decoded pixels are known:
//
// - PNG: stored (uncompressed) deflate blocks, any colour type of 8 bits.
// - GIF 87a or 89a: a real LZW encoder (codes grow to 12 bits and the table
//   is cleared when full), optional extensions before the image, optional
//   interlacing.
// - BMP: 24 or 32 bits, 8 bits with a palette (Windows or OS/2 header),
//   bottom-up or top-down, 8-bit run-length encoding; or the 8- or 4-bit
//   run-length codes given.
// - TGA: the header, for any body.
// - JPEG: baseline or progressive, grey or YCbCr; every 8 by 8 block is of
//   one value, so only DC coefficients are coded and the decoded samples are
//   the block values exactly.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace imagetest
{

using Bytes = std::vector<uint8_t>;

inline void put16le(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void put32le(Bytes& out, uint32_t v)
{
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

inline void put16be(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

inline void put32be(Bytes& out, uint32_t v)
{
    put16be(out, v >> 16);
    put16be(out, v & 0xFFFF);
}

inline void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// ---------------------------------------------------------------- PNG

inline uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A chunk with its length and checksum.
inline Bytes pngChunk(const char* type, const Bytes& payload)
{
    Bytes out;
    put32be(out, uint32_t(payload.size()));
    Bytes body(type, type + 4);
    append(body, payload);
    append(out, body);
    put32be(out, crc32(body.data(), body.size()));
    return out;
}

inline Bytes pngSignature()
{
    return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

inline Bytes pngHeaderChunk(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                            uint8_t interlace = 0)
{
    Bytes ihdr;
    put32be(ihdr, width);
    put32be(ihdr, height);
    ihdr.insert(ihdr.end(), {bitDepth, colourType, 0, 0, interlace});
    return pngChunk("IHDR", ihdr);
}

// A zlib stream of stored blocks.
inline Bytes zlibStored(const Bytes& raw)
{
    Bytes out{0x78, 0x01};
    size_t pos = 0;
    do
    {
        const size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        out.push_back(pos + n == raw.size() ? 1 : 0);
        put16le(out, uint32_t(n));
        put16le(out, uint32_t(~n & 0xFFFF));
        out.insert(out.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32be(out, (b << 16) | a);
    return out;
}

// A non-interlaced PNG of 8 bits per sample. `samples` holds the rows, each
// width × channels bytes (channels by the colour type: 0 grey 1, 2 RGB 3,
// 3 palette 1, 4 grey+alpha 2, 6 RGBA 4). `palette` (RGB triples) and `trns`
// are written when not empty; `extra` chunks go before the image data.
inline Bytes pngFile(uint32_t width, uint32_t height, uint8_t colourType, const Bytes& samples,
                     const Bytes& palette = {}, const Bytes& trns = {}, const std::vector<Bytes>& extra = {})
{
    const uint32_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y)
    {
        raw.push_back(0);
        const size_t row = size_t(y) * width * channels;
        raw.insert(raw.end(), samples.begin() + long(row), samples.begin() + long(row + size_t(width) * channels));
    }
    Bytes out = pngSignature();
    append(out, pngHeaderChunk(width, height, 8, colourType));
    for (const Bytes& chunk : extra)
        append(out, chunk);
    if (!palette.empty())
        append(out, pngChunk("PLTE", palette));
    if (!trns.empty())
        append(out, pngChunk("tRNS", trns));
    append(out, pngChunk("IDAT", zlibStored(raw)));
    append(out, pngChunk("IEND", {}));
    return out;
}

// ---------------------------------------------------------------- GIF

// LZW codes of the pixel indices, packed least significant bit first.
inline Bytes gifLzw(const Bytes& indices, int minCodeSize)
{
    Bytes out;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    int codeSize = minCodeSize + 1;
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    int next = end + 1;
    std::map<std::pair<int, int>, int> table;
    auto emit = [&](int code) {
        bitBuffer |= uint32_t(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8)
        {
            out.push_back(uint8_t(bitBuffer));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    emit(clear);
    int prefix = -1;
    for (uint8_t k : indices)
    {
        if (prefix < 0)
        {
            prefix = k;
            continue;
        }
        auto found = table.find({prefix, k});
        if (found != table.end())
        {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        if (next < 4096)
        {
            table[{prefix, k}] = next++;
            if (next > (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        else
        {
            emit(clear);
            table.clear();
            next = end + 1;
            codeSize = minCodeSize + 1;
        }
        prefix = k;
    }
    if (prefix >= 0)
        emit(prefix);
    emit(end);
    if (bitCount > 0)
        out.push_back(uint8_t(bitBuffer));
    return out;
}

// Data split into sub-blocks of at most 255 bytes, with the empty block
// that ends them.
inline Bytes gifSubBlocks(const Bytes& data, size_t blockSize = 255)
{
    Bytes out;
    for (size_t pos = 0; pos < data.size(); pos += blockSize)
    {
        const size_t n = data.size() - pos < blockSize ? data.size() - pos : blockSize;
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(pos), data.begin() + long(pos + n));
    }
    out.push_back(0);
    return out;
}

struct GifOptions
{
    bool version89a = true;
    bool interlaced = false;
    bool localColourTable = false;    // the palette after the image descriptor
    int transparentIndex = -1;        // a graphic control extension when >= 0
    bool comment = false;             // a comment extension
    bool application = false;         // a looping application extension
    int minCodeSize = 0;              // 0: by the palette size, at least 2
};

// A one-image GIF of the indices (rows, top first) with a palette of RGB
// triples (padded to a power of two, 2 to 256 entries).
inline Bytes gifFile(uint16_t width, uint16_t height, const Bytes& indices, Bytes palette,
                     const GifOptions& options = {})
{
    int bits = 1;
    while ((size_t(1) << bits) * 3 < palette.size())
        ++bits;
    palette.resize((size_t(1) << bits) * 3, 0);
    const uint8_t tableFlags = uint8_t(0x80 | (bits - 1));
    Bytes out;
    const char* version = options.version89a ? "GIF89a" : "GIF87a";
    out.insert(out.end(), version, version + 6);
    put16le(out, width);
    put16le(out, height);
    out.push_back(options.localColourTable ? uint8_t(0x70) : uint8_t(tableFlags | 0x70));
    out.push_back(0);
    out.push_back(0);
    if (!options.localColourTable)
        append(out, palette);
    if (options.application)
    {
        const char* name = "NETSCAPE2.0";
        out.insert(out.end(), {'!', 0xFF, 11});
        out.insert(out.end(), name, name + 11);
        out.insert(out.end(), {3, 1, 0, 0, 0});
    }
    if (options.comment)
    {
        out.insert(out.end(), {'!', 0xFE});
        const std::string text(300, 'q');
        append(out, gifSubBlocks(Bytes(text.begin(), text.end()), 100));
    }
    if (options.transparentIndex >= 0)
        out.insert(out.end(), {'!', 0xF9, 4, 1, 0, 0, uint8_t(options.transparentIndex), 0});
    out.push_back(',');
    put16le(out, 0);
    put16le(out, 0);
    put16le(out, width);
    put16le(out, height);
    out.push_back(uint8_t((options.interlaced ? 0x40 : 0) | (options.localColourTable ? tableFlags : 0)));
    if (options.localColourTable)
        append(out, palette);
    // Interlaced images store rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
    Bytes stored;
    if (options.interlaced)
    {
        const int starts[] = {0, 4, 2, 1};
        const int steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < height; y += steps[pass])
                stored.insert(stored.end(), indices.begin() + long(y) * width, indices.begin() + long(y + 1) * width);
    }
    else
    {
        stored = indices;
    }
    const int minCodeSize = options.minCodeSize > 0 ? options.minCodeSize : (bits < 2 ? 2 : bits);
    out.push_back(uint8_t(minCodeSize));
    append(out, gifSubBlocks(gifLzw(stored, minCodeSize)));
    out.push_back(';');
    return out;
}

// ---------------------------------------------------------------- BMP

struct BmpOptions
{
    bool topDown = false;
    bool os2Header = false;      // the 12-byte header (16-bit sizes, 3-byte palette entries)
    bool runLength = false;      // 8-bit run-length encoding (bottom-up only)
};

// The headers and the palette (BGR triples) before pixel data stored with
// the given compression (0 none, 1 8-bit run-length, 2 4-bit run-length).
inline Bytes bmpAround(int32_t width, int32_t height, int bitsPerPixel, uint32_t compression, const Bytes& data,
                       Bytes palette, const BmpOptions& options)
{
    // An OS/2 palette always has an entry for every index.
    if (options.os2Header && bitsPerPixel <= 8)
        palette.resize((size_t(3) << bitsPerPixel), 0);
    const size_t colours = palette.size() / 3;
    const size_t headerSize = options.os2Header ? 12 : 40;
    const size_t paletteBytes = colours * (options.os2Header ? 3 : 4);
    const size_t offset = 14 + headerSize + paletteBytes;
    Bytes out{'B', 'M'};
    put32le(out, uint32_t(offset + data.size()));
    put32le(out, 0);
    put32le(out, uint32_t(offset));
    put32le(out, uint32_t(headerSize));
    if (options.os2Header)
    {
        put16le(out, uint32_t(width));
        put16le(out, uint32_t(height));
        put16le(out, 1);
        put16le(out, uint32_t(bitsPerPixel));
    }
    else
    {
        put32le(out, uint32_t(width));
        put32le(out, uint32_t(options.topDown ? -height : height));
        put16le(out, 1);
        put16le(out, uint32_t(bitsPerPixel));
        put32le(out, compression);
        put32le(out, uint32_t(data.size()));
        put32le(out, 2835);
        put32le(out, 2835);
        put32le(out, uint32_t(colours));
        put32le(out, 0);
    }
    for (size_t i = 0; i < colours; ++i)
    {
        out.insert(out.end(), palette.begin() + long(i * 3), palette.begin() + long(i * 3 + 3));
        if (!options.os2Header)
            out.push_back(0);
    }
    append(out, data);
    return out;
}

// `pixels` holds the rows top first: BGR triples for 24 bits, BGRA for 32,
// indices for 8 (with `palette` of BGR triples).
inline Bytes bmpFile(int32_t width, int32_t height, int bitsPerPixel, const Bytes& pixels, Bytes palette = {},
                     const BmpOptions& options = {})
{
    const size_t bytesPerPixel = size_t(bitsPerPixel / 8);
    const size_t rowBytes = size_t(width) * bytesPerPixel;
    const size_t paddedRow = (rowBytes + 3) & ~size_t(3);
    Bytes data;
    for (int32_t i = 0; i < height; ++i)
    {
        const int32_t y = options.topDown ? i : height - 1 - i;
        const uint8_t* row = pixels.data() + size_t(y) * rowBytes;
        if (options.runLength)
        {
            // Runs of equal indices, at most 255 long, then the end of the row.
            for (int32_t x = 0; x < width;)
            {
                int32_t n = 1;
                while (x + n < width && n < 255 && row[x + n] == row[x])
                    ++n;
                data.push_back(uint8_t(n));
                data.push_back(row[x]);
                x += n;
            }
            data.insert(data.end(), {0, 0});
            continue;
        }
        data.insert(data.end(), row, row + rowBytes);
        data.resize(data.size() + paddedRow - rowBytes, 0);
    }
    if (options.runLength)
        data.insert(data.end(), {0, 1});
    return bmpAround(width, height, bitsPerPixel, options.runLength ? 1 : 0, data, palette, options);
}

// A Windows BMP of the run-length codes given (rows bottom first, with the
// end-of-bitmap code): 8-bit or 4-bit indices into `palette` (BGR triples).
inline Bytes bmpRunLengthFile(int32_t width, int32_t height, int bitsPerPixel, const Bytes& codes,
                              const Bytes& palette)
{
    return bmpAround(width, height, bitsPerPixel, bitsPerPixel == 4 ? 2 : 1, codes, palette, {});
}

// ---------------------------------------------------------------- TGA

// A TGA file: the 18-byte header (no image ID; a colour map when mapLength
// is not 0), then `body` (the colour map's entries and the pixel data).
inline Bytes tgaFile(uint16_t width, uint16_t height, uint8_t imageType, uint8_t depth, uint8_t descriptor,
                     uint16_t mapLength, uint8_t mapBits, const Bytes& body)
{
    Bytes out{0, uint8_t(mapLength > 0 ? 1 : 0), imageType, 0, 0};
    put16le(out, mapLength);
    out.push_back(mapBits);
    put16le(out, 0);
    put16le(out, 0);
    put16le(out, width);
    put16le(out, height);
    out.push_back(depth);
    out.push_back(descriptor);
    append(out, body);
    return out;
}

// ---------------------------------------------------------------- JPEG

inline Bytes jpegSegment(uint8_t marker, const Bytes& payload)
{
    Bytes out{0xFF, marker};
    put16be(out, uint32_t(payload.size() + 2));
    append(out, payload);
    return out;
}

// Entropy-coded bits with 0xFF bytes stuffed.
class JpegBitWriter
{
public:
    void put(uint32_t bits, int count)
    {
        for (int i = count - 1; i >= 0; --i)
        {
            current = uint8_t((current << 1) | ((bits >> i) & 1));
            if (++filled == 8)
                flushByte();
        }
    }
    Bytes finish()
    {
        while (filled != 0)
            put(1, 1);
        return out;
    }

private:
    void flushByte()
    {
        out.push_back(current);
        if (current == 0xFF)
            out.push_back(0);
        current = 0;
        filled = 0;
    }
    Bytes out;
    uint8_t current = 0;
    int filled = 0;
};

// A DC difference: its category as a 4-bit code (the DC table below gives
// categories 0 to 11 codes of 4 bits in order), then its extra bits.
inline void jpegPutDc(JpegBitWriter& bits, int difference)
{
    int magnitude = difference < 0 ? -difference : difference;
    int category = 0;
    while (magnitude >> category)
        ++category;
    bits.put(uint32_t(category), 4);
    if (category > 0)
        bits.put(uint32_t(difference < 0 ? difference - 1 : difference) & ((1u << category) - 1), category);
}

// A JPEG of `components` (1 grey, 3 YCbCr) at full resolution, each block
// of one value: blockValues[c] holds, per component, the value of each
// block in rows of ceil(width / 8). Progressive files code the DC in one
// interleaved scan and every component's AC band in a scan of its own.
inline Bytes jpegFile(uint16_t width, uint16_t height, int components, const std::vector<Bytes>& blockValues,
                      bool progressive)
{
    const int blocksWide = (width + 7) / 8;
    const int blocksHigh = (height + 7) / 8;
    Bytes out{0xFF, 0xD8};
    append(out, jpegSegment(0xE0, Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
    Bytes quant(65, 1);
    quant[0] = 0;
    append(out, jpegSegment(0xDB, quant));
    Bytes frame{8};
    put16be(frame, height);
    put16be(frame, width);
    frame.push_back(uint8_t(components));
    for (int c = 0; c < components; ++c)
        frame.insert(frame.end(), {uint8_t(c + 1), 0x11, 0});
    append(out, jpegSegment(progressive ? 0xC2 : 0xC0, frame));
    // DC table 0: categories 0 to 11, 4-bit codes. AC table 0: end of band
    // only (1-bit code 0).
    Bytes dc{0x00, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint8_t s = 0; s < 12; ++s)
        dc.push_back(s);
    Bytes ac{0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
    append(out, jpegSegment(0xC4, dc));
    append(out, jpegSegment(0xC4, ac));

    auto dcOf = [&](int c, int block) { return (int(blockValues[size_t(c)][size_t(block)]) - 128) * 8; };
    const int blocks = blocksWide * blocksHigh;
    // The DC scan (all of a baseline file): interleaved when several.
    {
        Bytes sos{uint8_t(components)};
        for (int c = 0; c < components; ++c)
            sos.insert(sos.end(), {uint8_t(c + 1), 0x00});
        sos.insert(sos.end(), {0, uint8_t(progressive ? 0 : 63), 0});
        append(out, jpegSegment(0xDA, sos));
        JpegBitWriter bits;
        std::vector<int> previous(size_t(components), 0);
        for (int b = 0; b < blocks; ++b)
            for (int c = 0; c < components; ++c)
            {
                jpegPutDc(bits, dcOf(c, b) - previous[size_t(c)]);
                previous[size_t(c)] = dcOf(c, b);
                if (!progressive)
                    bits.put(0, 1);
            }
        append(out, bits.finish());
    }
    if (progressive)
    {
        for (int c = 0; c < components; ++c)
        {
            append(out, jpegSegment(0xDA, Bytes{1, uint8_t(c + 1), 0x00, 1, 63, 0}));
            JpegBitWriter bits;
            for (int b = 0; b < blocks; ++b)
                bits.put(0, 1);
            append(out, bits.finish());
        }
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

} // namespace imagetest
