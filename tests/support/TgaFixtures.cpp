/*
 * Builds TGA test files in memory. tgaHeader lays out the 18 header bytes from TgaHeaderFields and
 * appends ID bytes. testPixel gives each (x, y) a 32-bit value, and appendPixel writes it low byte
 * first. The uncompressed and run-length builders store the rows in either order. expectedPixels
 * gives the picture in the top-first order a decoder should produce, and writeBytes saves a buffer
 * to disk.
 */
#include "TgaFixtures.h"

#include <cstdio>

namespace tgatest
{

std::vector<uint8_t> tgaHeader(const TgaHeaderFields& f)
{
    // Colour map and origin fields stay zero. Width and height are stored low byte first.
    std::vector<uint8_t> bytes(18, 0);
    bytes[0] = f.idLength;
    bytes[1] = f.colourMapType;
    bytes[2] = f.imageType;
    bytes[12] = static_cast<uint8_t>(f.width & 0xFF);
    bytes[13] = static_cast<uint8_t>(f.width >> 8);
    bytes[14] = static_cast<uint8_t>(f.height & 0xFF);
    bytes[15] = static_cast<uint8_t>(f.height >> 8);
    bytes[16] = f.pixelDepth;
    bytes[17] = f.descriptor;
    for (unsigned i = 0; i < f.idLength; ++i)
        bytes.push_back(static_cast<uint8_t>(0xA0 + (i & 0x0F)));
    return bytes;
}

uint32_t testPixel(uint32_t x, uint32_t y)
{
    // Blue from x, green from y, red mixes both, alpha varies too.
    return (static_cast<uint32_t>((x * 7 + y * 13 + 1) & 0xFF) << 24) |
           (static_cast<uint32_t>((x * 3 + y * 5) & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) |
           static_cast<uint32_t>(x & 0xFF);
}

void appendPixel(std::vector<uint8_t>& bytes, uint32_t pixel)
{
    // Low byte first, so the bytes run blue, green, red, alpha.
    bytes.push_back(static_cast<uint8_t>(pixel & 0xFF));
    bytes.push_back(static_cast<uint8_t>((pixel >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>((pixel >> 16) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(pixel >> 24));
}

std::vector<uint8_t> uncompressedTga(uint16_t width, uint16_t height, bool topFirst)
{
    TgaHeaderFields f;
    f.width = width;
    f.height = height;
    // Bit 0x20 marks the top row as first. The low four bits give 8 alpha bits.
    f.descriptor = topFirst ? 0x28 : 0x08;
    std::vector<uint8_t> bytes = tgaHeader(f);
    for (uint32_t row = 0; row < height; ++row)
    {
        // A bottom-first file stores the picture's last row first.
        uint32_t y = topFirst ? row : height - 1 - row;
        for (uint32_t x = 0; x < width; ++x)
            appendPixel(bytes, testPixel(x, y));
    }
    return bytes;
}

std::vector<uint8_t> runLengthTga(uint16_t width, uint16_t height, bool topFirst)
{
    TgaHeaderFields f;
    f.imageType = 10;
    f.width = width;
    f.height = height;
    f.descriptor = topFirst ? 0x28 : 0x08;
    std::vector<uint8_t> bytes = tgaHeader(f);
    for (uint32_t row = 0; row < height; ++row)
    {
        uint32_t y = topFirst ? row : height - 1 - row;
        uint32_t x = 0;
        while (x < width)
        {
            // Raw packets hold at most 128 pixels, with n - 1 in a header byte whose high bit is
            // clear. A width of 300 gives packets of 128, 128 and 44.
            uint32_t n = width - x < 128 ? width - x : 128;
            bytes.push_back(static_cast<uint8_t>(n - 1));
            for (uint32_t i = 0; i < n; ++i)
                appendPixel(bytes, testPixel(x + i, y));
            x += n;
        }
    }
    return bytes;
}

std::vector<uint8_t> expectedPixels(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            appendPixel(bytes, testPixel(x, y));
    return bytes;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Returns false when opening, writing or closing fails. An empty buffer still creates the file
    // and returns true.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace tgatest
