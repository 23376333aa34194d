#pragma once
// Builders of TGA files for the texture tests: headers with any field value,
// uncompressed and run-length pixel data, written byte by byte.

#include <cstdint>
#include <string>
#include <vector>

namespace tgatest
{

struct TgaHeaderFields
{
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 2;
    uint16_t width = 4;
    uint16_t height = 4;
    uint8_t pixelDepth = 32;
    uint8_t descriptor = 0x28;   // top row first, 8 alpha bits
};

// The 18 header bytes followed by idLength bytes of image ID.
std::vector<uint8_t> tgaHeader(const TgaHeaderFields& fields);

// BGRA pixel of a test picture: a value unique to (x, y).
uint32_t testPixel(uint32_t x, uint32_t y);
void appendPixel(std::vector<uint8_t>& bytes, uint32_t pixel);

// A whole uncompressed 32-bit file of the test picture; topFirst chooses the
// stored row order (descriptor 0x28 or 0x08).
std::vector<uint8_t> uncompressedTga(uint16_t width, uint16_t height, bool topFirst);
// The same picture run-length encoded, every packet inside its row (raw
// packets only), for comparison with the uncompressed file.
std::vector<uint8_t> runLengthTga(uint16_t width, uint16_t height, bool topFirst);
// The test picture as the decoder must give it: BGRA, top row first.
std::vector<uint8_t> expectedPixels(uint32_t width, uint32_t height);

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace tgatest
