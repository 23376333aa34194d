/*
 * Checks the 32-bit TGA reader without a GPU. decode() turns file bytes into a top-row-first BGRA
 * buffer, pixelsInPlace() points into the file where its stored bytes already are that buffer, and
 * classify() tells a readable file apart from one another reader may take and from damage. Files
 * are built in memory from tgatest headers and hand-written packets, so each header field and
 * packet byte is set by the test. The last fixture switches the texture manager to headless mode,
 * and its tests have load() and loadFile() read real files, checking the sizes reported and the
 * outcome of each refusal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/GLTextureManager.h"
#include "engine/GLTga32Loader.h"
#include "support/AudioFixtures.h"
#include "support/TgaFixtures.h"

using tgatest::TgaHeaderFields;

namespace
{

// Runs decode on a whole vector; the default cap of 16384 lets the loader's own side limit decide.
bool decode(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels, uint32_t& w, uint32_t& h,
            uint32_t maxSize = 16384)
{
    return GLTga32Loader::decode(file.data(), file.size(), maxSize, pixels, w, h);
}

std::vector<uint8_t> pixelBytes(uint32_t pixel, size_t count)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i)
        tgatest::appendPixel(bytes, pixel);
    return bytes;
}

// Pixel (x, y) of a decoded BGRA buffer as a 32-bit value.
uint32_t pixelAt(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t x, uint32_t y)
{
    // Pixel (2, 1) in a 4-wide buffer starts at byte (1 * 4 + 2) * 4 = 24. Byte i is the lowest of
    // the four, so the bytes 44 33 22 11 read as 0x11223344.
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return static_cast<uint32_t>(pixels[i]) | (static_cast<uint32_t>(pixels[i + 1]) << 8) |
           (static_cast<uint32_t>(pixels[i + 2]) << 16) | (static_cast<uint32_t>(pixels[i + 3]) << 24);
}

TEST(GLTga32LoaderDecode, AcceptsOnlySmallestSizeAndThirtyTwoBitTrueColour)
{
    struct Case
    {
        const char* what;
        uint16_t width, height;
        uint8_t depth, colourMapType, imageType, descriptor;
        bool accepted;
    };
    // Only 32-bit true colour is accepted, uncompressed (type 2) or run-length (type 10), with
    // sides of at least 4 and descriptor bit 0 clear. Colour map type 2 counts as no map, while
    // type 1 is refused.
    const Case cases[] = {
        {"4 by 4", 4, 4, 32, 0, 2, 0x28, true},
        {"bottom-up descriptor 0x08", 5, 4, 32, 0, 2, 0x08, true},
        {"run-length", 4, 4, 32, 0, 10, 0x28, true},
        {"colour map type 2 is not a colour map", 4, 4, 32, 2, 2, 0x28, true},
        {"3 wide", 3, 64, 32, 0, 2, 0x28, false},
        {"3 high", 64, 3, 32, 0, 2, 0x28, false},
        {"descriptor bit 0", 4, 4, 32, 0, 2, 0x29, false},
        {"24 bits", 4, 4, 24, 0, 2, 0x20, false},
        {"16 bits", 4, 4, 16, 0, 2, 0x20, false},
        {"colour-mapped", 4, 4, 32, 1, 2, 0x28, false},
        {"image type 1", 4, 4, 32, 0, 1, 0x28, false},
        {"image type 3", 4, 4, 32, 0, 3, 0x28, false},
        {"image type 9", 4, 4, 32, 0, 9, 0x28, false},
        {"image type 11", 4, 4, 32, 0, 11, 0x28, false},
    };
    for (const Case& c : cases)
    {
        TgaHeaderFields f;
        f.width = c.width;
        f.height = c.height;
        f.pixelDepth = c.depth;
        f.colourMapType = c.colourMapType;
        f.imageType = c.imageType;
        f.descriptor = c.descriptor;
        std::vector<uint8_t> file = tgatest::tgaHeader(f);
        std::vector<uint8_t> body = pixelBytes(0x11223344, static_cast<size_t>(c.width) * c.height);
        // A run-length body is one run packet per row: the header 0x80 | (width - 1), for example
        // 0x83 for a run of 4, then the pixel once.
        if (c.imageType == 10)
        {
            body.clear();
            for (uint32_t row = 0; row < c.height; ++row)
            {
                body.push_back(static_cast<uint8_t>(0x80 | (c.width - 1)));
                tgatest::appendPixel(body, 0x11223344);
            }
        }
        file.insert(file.end(), body.begin(), body.end());
        std::vector<uint8_t> pixels;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(c.accepted, decode(file, pixels, w, h)) << c.what;
        // w and h are set from the header whether the file is accepted or not.
        EXPECT_EQ(c.width, w) << c.what;
        EXPECT_EQ(c.height, h) << c.what;
        if (c.accepted)
        {
            ASSERT_EQ(static_cast<size_t>(c.width) * c.height * 4, pixels.size()) << c.what;
            // Checking the last pixel shows the whole buffer was filled, not just its start.
            EXPECT_EQ(0x11223344u, pixelAt(pixels, w, w - 1, h - 1)) << c.what;
        }
        else
        {
            EXPECT_TRUE(pixels.empty()) << c.what;
        }
    }
}

TEST(GLTga32LoaderDecode, RefusesHugeAndShortFilesWithoutReadingPastThem)
{
    std::vector<uint8_t> pixels;
    uint32_t w = 0, h = 0;

    // A header declaring 65535 by 65535 in an 18-byte file: refused at once.
    TgaHeaderFields huge;
    huge.width = 65535;
    huge.height = 65535;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(decode(tgatest::tgaHeader(huge), pixels, w, h));
    // 65535 * 65535 * 4 bytes is about 17 GB; returning in under 100 ms shows the size is refused
    // before anything that large is allocated or filled.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // The header's width is still reported when the file is refused.
    EXPECT_EQ(65535u, w);
    EXPECT_TRUE(pixels.empty());
    // Run-length data of the same size is refused the same way.
    huge.imageType = 10;
    EXPECT_FALSE(decode(tgatest::tgaHeader(huge), pixels, w, h));

    // The cap follows the device's limit, and is never above 8192 a side,
    // whatever the device takes.
    std::vector<uint8_t> wide = tgatest::uncompressedTga(65, 4, true);
    // At 65 wide, the file is refused at a cap of 64 and accepted at a cap of 65.
    EXPECT_FALSE(decode(wide, pixels, w, h, 64));
    EXPECT_TRUE(decode(wide, pixels, w, h, 65));
    EXPECT_TRUE(decode(tgatest::uncompressedTga(8192, 4, true), pixels, w, h, 16384));
    EXPECT_FALSE(decode(tgatest::uncompressedTga(8193, 4, true), pixels, w, h, 16384));
    // The 8192 decode above filled pixels, and the refusal at 8193 left it empty, so a refused
    // decode clears the output buffer.
    EXPECT_TRUE(pixels.empty());

    // Shorter than a header.
    std::vector<uint8_t> good = tgatest::uncompressedTga(4, 4, true);
    // 17 bytes is one short of the 18-byte header; w is reset to 0 because there is no header to
    // read.
    std::vector<uint8_t> stub(good.begin(), good.begin() + 17);
    EXPECT_FALSE(decode(stub, pixels, w, h));
    EXPECT_EQ(0u, w);
    // A null pointer with size 0 is refused the same way.
    EXPECT_FALSE(GLTga32Loader::decode(nullptr, 0, 16384, pixels, w, h));

    // An uncompressed file one byte short of its pixels, either row order.
    for (bool topFirst : {true, false})
    {
        // A 6 by 5 image needs 120 pixel bytes. Dropping the last one must fail for either row
        // order, not just the order that is read straight through.
        std::vector<uint8_t> file = tgatest::uncompressedTga(6, 5, topFirst);
        file.pop_back();
        EXPECT_FALSE(decode(file, pixels, w, h)) << topFirst;
    }

    // An image ID that runs past the end of the file.
    TgaHeaderFields f;
    // An 18-byte header plus a 40-byte ID needs 58 bytes, but the file is cut to 30.
    f.idLength = 40;
    std::vector<uint8_t> id = tgatest::tgaHeader(f);
    id.resize(30);
    EXPECT_FALSE(decode(id, pixels, w, h));
}

TEST(GLTga32LoaderDecode, BothRowOrdersGiveTheTopRowFirst)
{
    std::vector<uint8_t> expected = tgatest::expectedPixels(7, 5);
    // All four combinations of row order and encoding must give expectedPixels(7, 5).
    for (bool topFirst : {true, false})
    {
        for (bool runLength : {false, true})
        {
            std::vector<uint8_t> file =
                runLength ? tgatest::runLengthTga(7, 5, topFirst) : tgatest::uncompressedTga(7, 5, topFirst);
            std::vector<uint8_t> pixels;
            uint32_t w = 0, h = 0;
            ASSERT_TRUE(decode(file, pixels, w, h)) << topFirst << runLength;
            EXPECT_EQ(expected, pixels) << "topFirst " << topFirst << " runLength " << runLength;
        }
    }
}

TEST(GLTga32LoaderDecode, SkipsTheImageId)
{
    TgaHeaderFields f;
    f.idLength = 20;
    std::vector<uint8_t> file = tgatest::tgaHeader(f);
    // 18 header bytes plus the 20-byte ID, with no ID bytes written, so the pixels follow at
    // offset 38.
    ASSERT_EQ(38u, file.size());
    std::vector<uint8_t> body = tgatest::expectedPixels(4, 4);
    file.insert(file.end(), body.begin(), body.end());
    std::vector<uint8_t> pixels;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(decode(file, pixels, w, h));
    EXPECT_EQ(body, pixels);
}

// A texture's load uploads these pixels from the file itself instead of
// decoding them: they must be exactly what decode() would give, and nothing
// else may be offered in place (another row order, run-length data, or a
// file decode() refuses).
TEST(GLTga32LoaderDecode, PixelsInPlaceOnlyWhereDecodeGivesTheStoredBytes)
{
    TgaHeaderFields withId;
    withId.idLength = 7;
    withId.width = 5;
    withId.height = 6;
    std::vector<uint8_t> idFile = tgatest::tgaHeader(withId);
    std::vector<uint8_t> idPixels = tgatest::expectedPixels(5, 6);
    idFile.insert(idFile.end(), idPixels.begin(), idPixels.end());
    std::vector<uint8_t> oneShort = tgatest::uncompressedTga(6, 5, true);
    oneShort.pop_back();
    TgaHeaderFields rgb;
    rgb.pixelDepth = 24;
    std::vector<uint8_t> rgbFile = tgatest::tgaHeader(rgb);
    rgbFile.resize(rgbFile.size() + 4 * 4 * 3, 0x40);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t maxSize;
        size_t pixelsAt;   // 0: not in place
    };
    // Offset 18 is right after the header; 25 is 18 plus the 7-byte ID.
    const Case cases[] = {
        {"uncompressed, top row first", tgatest::uncompressedTga(7, 5, true), 16384, 18},
        {"with an image ID", idFile, 16384, 25},
        {"as wide as the cap", tgatest::uncompressedTga(64, 4, true), 64, 18},
        {"bottom row first", tgatest::uncompressedTga(7, 5, false), 16384, 0},
        {"run-length, top row first", tgatest::runLengthTga(7, 5, true), 16384, 0},
        {"one byte short", oneShort, 16384, 0},
        {"wider than the cap", tgatest::uncompressedTga(65, 4, true), 64, 0},
        {"24 bits", rgbFile, 16384, 0},
        {"shorter than a header", std::vector<uint8_t>(idFile.begin(), idFile.begin() + 17), 16384, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // w and h start at 99 so the null cases prove that both are reset to 0.
        uint32_t w = 99, h = 99;
        const uint8_t* inPlace = GLTga32Loader::pixelsInPlace(c.file.data(), c.file.size(), c.maxSize, w, h);
        std::vector<uint8_t> decoded;
        uint32_t decodedW = 0, decodedH = 0;
        // decode() runs on every case so its verdict and pixels can be compared with what
        // pixelsInPlace() offered.
        const bool accepted = decode(c.file, decoded, decodedW, decodedH, c.maxSize);
        if (c.pixelsAt == 0)
        {
            EXPECT_EQ(nullptr, inPlace);
            EXPECT_EQ(0u, w);
            EXPECT_EQ(0u, h);
            continue;
        }
        ASSERT_TRUE(accepted);
        // The pointer must be the file's own bytes at that offset, and the bytes there must equal
        // what decode() produced.
        ASSERT_EQ(c.file.data() + c.pixelsAt, inPlace);
        EXPECT_EQ(decodedW, w);
        EXPECT_EQ(decodedH, h);
        EXPECT_EQ(decoded, std::vector<uint8_t>(inPlace, inPlace + size_t(w) * h * 4));
    }
}

// Builds a type 10 header with descriptor 0x28 (top row first) unless another is given, followed
// by the packet bytes exactly as passed in.
std::vector<uint8_t> runLengthFile(uint16_t width, uint16_t height, const std::vector<uint8_t>& packets,
                                   uint8_t descriptor = 0x28)
{
    TgaHeaderFields f;
    f.imageType = 10;
    f.width = width;
    f.height = height;
    f.descriptor = descriptor;
    std::vector<uint8_t> file = tgatest::tgaHeader(f);
    file.insert(file.end(), packets.begin(), packets.end());
    return file;
}

TEST(GLTga32LoaderDecode, RunLengthPacketsOfEverySize)
{
    const uint32_t a = 0xFF0000AA, b = 0x80BB0000, c = 0x00CC00CC;
    std::vector<uint8_t> packets;
    // Row 0 (130 wide): run 0xFF of a (128), run 0x80 of b (1), raw 0x00 of c (1).
    packets.push_back(0xFF);
    tgatest::appendPixel(packets, a);
    packets.push_back(0x80);
    tgatest::appendPixel(packets, b);
    packets.push_back(0x00);
    tgatest::appendPixel(packets, c);
    // Row 1: raw 0x7F of 128 distinct pixels, then run of 2.
    packets.push_back(0x7F);
    for (uint32_t i = 0; i < 128; ++i)
        tgatest::appendPixel(packets, i);
    packets.push_back(0x81);
    tgatest::appendPixel(packets, b);
    // Rows 2 and 3: one run each.
    for (int row = 0; row < 2; ++row)
    {
        packets.push_back(0xFF);
        tgatest::appendPixel(packets, c);
        packets.push_back(0x81);
        tgatest::appendPixel(packets, a);
    }

    std::vector<uint8_t> pixels;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(decode(runLengthFile(130, 4, packets), pixels, w, h));
    for (uint32_t x = 0; x < 128; ++x)
        ASSERT_EQ(a, pixelAt(pixels, w, x, 0)) << x;
    EXPECT_EQ(b, pixelAt(pixels, w, 128, 0));
    EXPECT_EQ(c, pixelAt(pixels, w, 129, 0));
    for (uint32_t x = 0; x < 128; ++x)
        ASSERT_EQ(x, pixelAt(pixels, w, x, 1)) << x;
    EXPECT_EQ(b, pixelAt(pixels, w, 128, 1));
    EXPECT_EQ(b, pixelAt(pixels, w, 129, 1));
    EXPECT_EQ(c, pixelAt(pixels, w, 0, 3));
    EXPECT_EQ(a, pixelAt(pixels, w, 129, 3));

    // The same packets stored bottom row first come out reversed.
    std::vector<uint8_t> flipped;
    ASSERT_TRUE(decode(runLengthFile(130, 4, packets, 0x08), flipped, w, h));
    // Packet row 0 becomes row 3 and packet row 1 becomes row 2, so raw pixel 5 of row 1 lands at
    // (5, 2).
    EXPECT_EQ(a, pixelAt(flipped, w, 0, 3));
    EXPECT_EQ(c, pixelAt(flipped, w, 129, 3));
    EXPECT_EQ(5u, pixelAt(flipped, w, 5, 2));
}

TEST(GLTga32LoaderDecode, RunCrossingARowEndDropsTheRest)
{
    // 8 wide: raw 4 pixels, then a run of 10 that starts 4 before the row end.
    const uint32_t p = 0xAB123456, q = 0x01020304;
    std::vector<uint8_t> packets;
    packets.push_back(0x03);
    for (uint32_t i = 0; i < 4; ++i)
        tgatest::appendPixel(packets, 100 + i);
    // 0x80 | 9 is a run of 10 starting at x 4. Only 4 pixels fit before the row end and the other
    // 6 are dropped, so the next packet, raw 8 (0x07), starts row 1 at x 0.
    packets.push_back(0x80 | 9);
    tgatest::appendPixel(packets, p);
    packets.push_back(0x07);
    for (uint32_t i = 0; i < 8; ++i)
        tgatest::appendPixel(packets, q + i);
    for (int row = 2; row < 4; ++row)
    {
        // 0x87 is a run of 8 zeros, one for each remaining row.
        packets.push_back(0x87);
        tgatest::appendPixel(packets, 0);
    }
    std::vector<uint8_t> pixels;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(decode(runLengthFile(8, 4, packets), pixels, w, h));
    for (uint32_t x = 4; x < 8; ++x)
        EXPECT_EQ(p, pixelAt(pixels, w, x, 0)) << x;
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(q + x, pixelAt(pixels, w, x, 1)) << "nothing of the run reaches row 1";
}

TEST(GLTga32LoaderDecode, RawPacketCrossingARowEndCarriesOver)
{
    const uint32_t a = 0x0A0A0A0A, b1 = 0xB1B1B1B1, b2 = 0xB2B2B2B2, c = 0xCCCCCCCC;
    // 4 wide. Row 0: raw packet of 6; its 4 pixels fill the row, and the
    // next byte is taken as a header while 2 raw pixels are still pending.
    {
        std::vector<uint8_t> packets = {0x05};
        for (int i = 0; i < 4; ++i)
            tgatest::appendPixel(packets, a);
        packets.push_back(0x85);  // a run header, waiting behind the raw rest
        tgatest::appendPixel(packets, b1);
        tgatest::appendPixel(packets, b2);
        packets.push_back(0x81);  // read after the raw rest: replaces that run
        tgatest::appendPixel(packets, c);
        packets.push_back(0x83);
        tgatest::appendPixel(packets, 0);
        packets.push_back(0x83);
        tgatest::appendPixel(packets, 0);
        std::vector<uint8_t> pixels;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(decode(runLengthFile(4, 4, packets), pixels, w, h));
        // Row 1 gets the two pending raw pixels b1 and b2, then the run of 2 from 0x81 fills x 2
        // and 3.
        EXPECT_EQ(b1, pixelAt(pixels, w, 0, 1));
        EXPECT_EQ(b2, pixelAt(pixels, w, 1, 1));
        EXPECT_EQ(c, pixelAt(pixels, w, 2, 1));
        EXPECT_EQ(c, pixelAt(pixels, w, 3, 1));
    }
    // A raw header read there replaces the pending raw count.
    {
        std::vector<uint8_t> packets = {0x05};
        for (int i = 0; i < 4; ++i)
            tgatest::appendPixel(packets, a);
        packets.push_back(0x00);  // raw 1 replaces the 2 pending
        tgatest::appendPixel(packets, b1);
        packets.push_back(0x82);
        tgatest::appendPixel(packets, c);
        std::vector<uint8_t> pixels;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(decode(runLengthFile(4, 4, packets), pixels, w, h));
        // b1 takes x 0 and the run of 3 from 0x82 fills x 1 to 3; the packets end there, leaving
        // rows 2 and 3 unwritten.
        EXPECT_EQ(b1, pixelAt(pixels, w, 0, 1));
        EXPECT_EQ(c, pixelAt(pixels, w, 1, 1));
        EXPECT_EQ(c, pixelAt(pixels, w, 3, 1));
        EXPECT_EQ(0u, pixelAt(pixels, w, 0, 2)) << "the file ended: the rest is zero";
    }
}

TEST(GLTga32LoaderDecode, TruncatedRunLengthFilesAreZeroFilled)
{
    std::vector<uint8_t> full = tgatest::runLengthTga(9, 6, true);
    std::vector<uint8_t> expected = tgatest::expectedPixels(9, 6);
    // 54 pixels fit in one run packet: 5 bytes are the least such a file holds.
    for (size_t cut = 23; cut < full.size(); cut += 7)
    {
        // The cuts are 23, 30, 37 and so on: every prefix still holds the whole 18-byte header,
        // and decode() must accept each one.
        std::vector<uint8_t> file(full.begin(), full.begin() + cut);
        std::vector<uint8_t> pixels;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(decode(file, pixels, w, h)) << cut;
        ASSERT_EQ(expected.size(), pixels.size());
        // Every pixel is either the right one or zero; the last is zero.
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            bool right = std::memcmp(&pixels[i], &expected[i], 4) == 0;
            bool zero = pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0 && pixels[i + 3] == 0;
            ASSERT_TRUE(right || zero) << "cut " << cut << " pixel " << i / 4;
        }
        EXPECT_EQ(0u, pixelAt(pixels, 9, 8, 5)) << cut;
    }
}

// Loaded means decode() takes the file. NotHandled marks a whole file in a format this reader
// refuses, which another reader may take. Damaged marks a file that is cut short, empty, of zero
// width or beyond the cap.
TEST(GLTga32LoaderClassify, FormatRefusalsAreToldApartFromDamage)
{
    using Outcome = GLTga32Loader::Outcome;
    auto header = [](uint16_t w, uint16_t h, uint8_t depth, uint8_t type, uint8_t mapType = 0) {
        TgaHeaderFields f;
        f.width = w;
        f.height = h;
        f.pixelDepth = depth;
        f.imageType = type;
        f.colourMapType = mapType;
        return tgatest::tgaHeader(f);
    };
    auto withBytes = [](std::vector<uint8_t> file, size_t extra) {
        file.resize(file.size() + extra, 0x80);
        return file;
    };
    std::vector<uint8_t> good = tgatest::uncompressedTga(8, 8, true);
    std::vector<uint8_t> cut = good;
    cut.resize(30);
    std::vector<uint8_t> colourMapped = header(4, 4, 8, 1, 1);
    colourMapped[5] = 0;   // 256 entries of 24 bits: 768 bytes of map
    colourMapped[6] = 1;
    colourMapped[7] = 24;
    // Only the PNG signature is set; the rest of the 60 bytes are zero.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.resize(60, 0);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        Outcome expected;
    };
    // 8000 by 10000 is 80 million pixels. At most 128 pixels per packet and at least 4 bytes per
    // 24-bit packet means over 2.5 million bytes, so 122 bytes cannot hold them. For 16 by 16, 2
    // packets of 4 bytes fit in exactly 8. The 2 by 2 file is below the 4-pixel side but whole, so
    // it is NotHandled.
    const Case cases[] = {
        {"whole 32-bit file", good, GLTga32Loader::Loaded},
        {"32-bit file cut to 30 bytes", cut, GLTga32Loader::Damaged},
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 17), GLTga32Loader::Damaged},
        {"empty", std::vector<uint8_t>(), GLTga32Loader::Damaged},
        {"beyond the size cap", withBytes(header(40000, 4, 32, 2), 64), GLTga32Loader::Damaged},
        {"zero width", withBytes(header(0, 4, 24, 2), 64), GLTga32Loader::Damaged},
        {"whole 24-bit file", withBytes(header(6, 4, 24, 2), 6 * 4 * 3), GLTga32Loader::NotHandled},
        {"24-bit file one byte short", withBytes(header(6, 4, 24, 2), 6 * 4 * 3 - 1), GLTga32Loader::Damaged},
        {"140-byte run-length 24-bit file of 8000 by 10000",
         withBytes(header(8000, 10000, 24, 10), 122), GLTga32Loader::Damaged},
        {"140-byte run-length 32-bit file of 8000 by 10000",
         withBytes(header(8000, 10000, 32, 10), 122), GLTga32Loader::Damaged},
        {"run-length 24-bit file that may hold its pixels", withBytes(header(16, 16, 24, 10), 8),
         GLTga32Loader::NotHandled},
        {"2 by 2 32-bit file", withBytes(header(2, 2, 32, 2), 16), GLTga32Loader::NotHandled},
        {"colour-mapped with its map", withBytes(colourMapped, 768 + 16), GLTga32Loader::NotHandled},
        {"colour-mapped, map cut", withBytes(colourMapped, 700), GLTga32Loader::Damaged},
        {"another format under a .tga name", png, GLTga32Loader::NotHandled},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GLTga32Loader::classify(c.file.data(), c.file.size(), 16384)) << c.what;

    // decode() takes exactly what is classified Loaded.
    std::vector<uint8_t> pixels;
    uint32_t w = 0, h = 0;
    EXPECT_FALSE(decode(header(8000, 10000, 32, 10), pixels, w, h));
    EXPECT_TRUE(pixels.empty()) << "nothing is sized for a file that cannot hold its pixels";
}

TEST(GLTga32LoaderDecode, ArbitraryBytesNeverCrash)
{
    // Deterministic junk after valid headers: the decoder must stay inside
    // the data (the sanitizer build checks) and always finish.
    uint32_t state = 12345;
    // A fixed linear congruential sequence, so every run sees the same bytes; each value is bits
    // 16 to 23 of the state.
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    };
    for (int round = 0; round < 300; ++round)
    {
        TgaHeaderFields f;
        f.imageType = (round % 2) ? 10 : 2;
        // Sides run from 4 to 43, the ID from 0 to 3 bytes, and the junk up to 255 * 8 = 2040
        // bytes. Odd rounds are run-length, and every round divisible by 3 is bottom row first.
        f.width = static_cast<uint16_t>(4 + next() % 40);
        f.height = static_cast<uint16_t>(4 + next() % 40);
        f.descriptor = (round % 3) ? 0x28 : 0x08;
        f.idLength = static_cast<uint8_t>(next() % 4);
        std::vector<uint8_t> file = tgatest::tgaHeader(f);
        size_t extra = next() * 8u;
        for (size_t i = 0; i < extra; ++i)
            file.push_back(next());
        std::vector<uint8_t> pixels;
        uint32_t w = 0, h = 0;
        bool ok = decode(file, pixels, w, h);
        if (ok)
        {
            // Any success must give exactly width * height * 4 bytes.
            EXPECT_EQ(static_cast<size_t>(w) * h * 4, pixels.size());
        }
    }
}

class GLTga32LoaderFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Headless mode is set before any load and cleared in TearDown, so tests outside this
        // fixture run in the normal mode.
        GLTextureManager::setHeadless(true);
        folder.enter();
    }
    void TearDown() override { GLTextureManager::setHeadless(false); }
    audiotest::TemporaryFolder folder;
};

TEST_F(GLTga32LoaderFile, LoadReportsTheHeaderSizeAndRefusesWhatItCannotRead)
{
    int32_t w = -1, h = -1;
    // A missing file reports 0 by 0.
    EXPECT_FALSE(GLTga32Loader::load("missing.tga", 1, &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);

    ASSERT_TRUE(tgatest::writeBytes("good.tga", tgatest::uncompressedTga(12, 7, false)));
    // The upper-case name finds the file written as good.tga.
    EXPECT_TRUE(GLTga32Loader::load("GOOD.TGA", 1, &w, &h));
    EXPECT_EQ(12, w);
    EXPECT_EQ(7, h);

    ASSERT_TRUE(tgatest::writeBytes("rle.tga", tgatest::runLengthTga(5, 9, true)));
    EXPECT_TRUE(GLTga32Loader::load("rle.tga", 1, &w, &h));
    EXPECT_EQ(9, h);

    TgaHeaderFields f;
    f.width = 65535;
    f.height = 65535;
    ASSERT_TRUE(tgatest::writeBytes("huge.tga", tgatest::tgaHeader(f)));
    // The header was read, so the refused huge file still reports its width.
    EXPECT_FALSE(GLTga32Loader::load("huge.tga", 1, &w, &h));
    EXPECT_EQ(65535, w);

    f = TgaHeaderFields();
    f.pixelDepth = 24;
    ASSERT_TRUE(tgatest::writeBytes("rgb.tga", tgatest::tgaHeader(f)));
    EXPECT_FALSE(GLTga32Loader::load("rgb.tga", 1, &w, &h));
    // The 24-bit file is refused, with the header's width of 4 reported.
    EXPECT_EQ(4, w);

    std::vector<uint8_t> shortFile = tgatest::uncompressedTga(8, 8, true);
    shortFile.resize(shortFile.size() - 4);
    ASSERT_TRUE(tgatest::writeBytes("short.tga", shortFile));
    // 8 by 8 with 4 bytes missing is refused; the 10-byte stub is shorter than the header and
    // reports width 0.
    EXPECT_FALSE(GLTga32Loader::load("short.tga", 1, &w, &h));
    shortFile.resize(10);
    ASSERT_TRUE(tgatest::writeBytes("stub.tga", shortFile));
    EXPECT_FALSE(GLTga32Loader::load("stub.tga", 1, &w, &h));
    EXPECT_EQ(0, w);
}

TEST_F(GLTga32LoaderFile, LoadFileTellsWhichRefusalsAnotherReaderMayTake)
{
    int32_t w = -1, h = -1;
    // A file that cannot be opened counts as Damaged, not NotHandled.
    EXPECT_EQ(GLTga32Loader::Damaged, GLTga32Loader::loadFile("missing.tga", 1, &w, &h));

    std::vector<uint8_t> cut = tgatest::uncompressedTga(64, 64, false);
    cut.resize(30);
    ASSERT_TRUE(tgatest::writeBytes("cut.tga", cut));
    // At 30 bytes the 18-byte header is whole, so width 64 is reported, but the pixels are not
    // there.
    EXPECT_EQ(GLTga32Loader::Damaged, GLTga32Loader::loadFile("cut.tga", 1, &w, &h));
    EXPECT_EQ(64, w) << "the header was read";

    TgaHeaderFields f;
    f.pixelDepth = 24;
    std::vector<uint8_t> rgb = tgatest::tgaHeader(f);
    rgb.resize(rgb.size() + 4 * 4 * 3, 0x40);
    ASSERT_TRUE(tgatest::writeBytes("rgb.tga", rgb));
    // A whole 24-bit file is NotHandled, leaving it to another reader.
    EXPECT_EQ(GLTga32Loader::NotHandled, GLTga32Loader::loadFile("rgb.tga", 1, &w, &h));

    ASSERT_TRUE(tgatest::writeBytes("good.tga", tgatest::runLengthTga(7, 5, false)));
    // A run-length file stored bottom row first loads, reporting width 7.
    EXPECT_EQ(GLTga32Loader::Loaded, GLTga32Loader::loadFile("good.tga", 1, &w, &h));
    EXPECT_EQ(7, w);
}

} // namespace
