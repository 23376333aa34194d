/*
 * Checks the texture manager's image loading without OpenGL. Valid PNG, JPEG, GIF, BMP and TGA
 * files are built byte by byte and must decode, both through decodeImageFile and as a GLTexture
 * loaded from disk, to their stated size, bytes per pixel, alpha flag and BGRA pixels, with
 * nothing printed on the console. Damaged files, each paired with the reason the console must
 * give, must instead leave a 16 by 16 texture, a failed load and one console line naming the file
 * in upper case. A third test calls GLImageWalk::walk directly to check where each format's size
 * is read and that 8192 a side passes while 8193 does not.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/GLConsole.h"
#include "engine/GLImageWalk.h"
#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "support/AudioFixtures.h"
#include "support/TgaFixtures.h"
#include "tests/engine/ImageFixtures.h"

namespace
{

using imagetest::Bytes;

// The manager without GL, in a folder of its own. A load that never ends
// (SDL_image's GIF reader on some damaged files) ends the test by the alarm
// instead of holding it until the test runner's timeout.
class ImageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // alarm(120) raises SIGALRM after two minutes, which ends the process when nothing handles
        // it; TearDown cancels it with alarm(0). Headless mode is set before initialise and
        // cleared after shutdown, the reverse order.
        alarm(120);
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        folder.enter();
    }
    void TearDown() override
    {
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
        alarm(0);
    }

    // The result of getTextureInfo is not checked; the Info is returned as that call left it.
    static GLTextureManager::Info info(const std::string& name)
    {
        GLTextureManager::Info i;
        GLTextureManager::getTextureInfo(name, i);
        return i;
    }

    // A member, so it is made before SetUp and destroyed after TearDown, once for each test.
    audiotest::TemporaryFolder folder;
};

// ---------------------------------------------------------------- pictures

// BGRA bytes of one pixel.
void bgraPixel(Bytes& out, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Appends blue, green, red and alpha in that order, the layout of the decoded pixels compared
    // below.
    out.insert(out.end(), {b, g, r, a});
}

Bytes bytesOf(std::initializer_list<int> values)
{
    // Each int is cut to its low byte, so expressions like width >> 8 fit; a value over 255 would
    // wrap.
    Bytes out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    // Concatenates the parts in the order given.
    Bytes out;
    for (const Bytes& part : parts)
        imagetest::append(out, part);
    return out;
}

struct ValidCase
{
    const char* name;
    Bytes file;
    uint32_t width;
    uint32_t height;
    // bytesPerPixel is what the decoder reports for the stored format (1 for palette and grey, 2
    // for 16-bit TGA, 3 for JPEG), while expected always holds 4 bytes a pixel.
    int32_t bytesPerPixel;
    bool hasAlpha;
    Bytes expected;   // BGRA, top row first
};

// A palette of `count` colours, entry i = (r, g, b) = (i * 5, 255 - i * 3, i * 7): RGB triples.
Bytes rgbPalette(int count)
{
    // The arithmetic wraps in uint8_t: entry 100 is (244, 211, 188), from 500, -45 and 700 taken
    // modulo 256.
    Bytes palette;
    for (int i = 0; i < count; ++i)
        palette.insert(palette.end(), {uint8_t(i * 5), uint8_t(255 - i * 3), uint8_t(i * 7)});
    return palette;
}

// The same palette as BGR triples (BMP's order).
Bytes bgrPalette(int count)
{
    // Same colours with red and blue swapped in storage, so entry i here decodes to the colour of
    // entry i in rgbPalette.
    Bytes palette;
    for (int i = 0; i < count; ++i)
        palette.insert(palette.end(), {uint8_t(i * 7), uint8_t(255 - i * 3), uint8_t(i * 5)});
    return palette;
}

Bytes indexedExpectation(const Bytes& indices, int transparent = -1)
{
    // Each index goes through the palettes' formula; the default transparent of -1 matches no
    // uint8_t, so every pixel stays opaque unless an index is given.
    Bytes out;
    for (uint8_t i : indices)
        bgraPixel(out, uint8_t(i * 5), uint8_t(255 - i * 3), uint8_t(i * 7), i == transparent ? 0 : 255);
    return out;
}

Bytes indexPicture(uint32_t width, uint32_t height, int colours)
{
    // A fixed, uneven pattern of indices below colours: at x 2, y 1 with 16 colours it gives (14 +
    // 13 + 2) % 16, that is 13.
    Bytes indices;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            indices.push_back(uint8_t((x * 7 + y * 13 + (x * y) % 5) % uint32_t(colours)));
    return indices;
}

// JPEG pictures of one value per 8 by 8 block, as grey.
Bytes blockExpectation(uint32_t width, uint32_t height, const Bytes& blockValues)
{
    Bytes out;
    // Blocks per row round up: 20 pixels make 3 blocks, so 20 by 14 takes 3 by 2 values.
    const uint32_t blocksWide = (width + 7) / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            // Pixel (17, 9) lies in block row 1, block column 2, so it takes blockValues[5].
            const uint8_t v = blockValues[(y / 8) * blocksWide + x / 8];
            bgraPixel(out, v, v, v, 255);
        }
    return out;
}

using imagetest::tgaFile;

std::vector<ValidCase> validFiles()
{
    std::vector<ValidCase> cases;

    // PNG: RGBA, RGB, palette, grey.
    {
        Bytes samples, expected;
        for (uint32_t y = 0; y < 5; ++y)
            for (uint32_t x = 0; x < 7; ++x)
            {
                // Alpha falls as x * y grows, from 255 at the edges to 135 at (6, 4).
                const uint8_t r = uint8_t(x * 30), g = uint8_t(y * 40), b = uint8_t(x + y), a = uint8_t(255 - x * y * 5);
                samples.insert(samples.end(), {r, g, b, a});
                bgraPixel(expected, r, g, b, a);
            }
        // pngFile's third argument is the PNG colour type: 6 here for RGBA, then 2 for RGB, 3 for
        // palette and 0 for grey.
        cases.push_back({"rgba.png", imagetest::pngFile(7, 5, 6, samples), 7, 5, 4, true, expected});
    }
    {
        Bytes samples, expected;
        for (uint32_t i = 0; i < 6; ++i)
        {
            samples.insert(samples.end(), {uint8_t(i * 40), uint8_t(200 - i), uint8_t(i * i)});
            bgraPixel(expected, uint8_t(i * 40), uint8_t(200 - i), uint8_t(i * i), 255);
        }
        // Reported as 3 bytes a pixel without alpha, while the expectation pads each pixel with
        // alpha 255.
        cases.push_back({"rgb.png", imagetest::pngFile(3, 2, 2, samples), 3, 2, 3, false, expected});
    }
    {
        const Bytes indices = indexPicture(9, 4, 16);
        // The 16-colour palette covers every index indexPicture gives for 16 colours.
        cases.push_back({"palette.png", imagetest::pngFile(9, 4, 3, indices, rgbPalette(16)), 9, 4, 1, false,
                         indexedExpectation(indices)});
    }
    {
        Bytes grey, expected;
        for (int i = 0; i < 12; ++i)
        {
            grey.push_back(uint8_t(i * 21));
            bgraPixel(expected, uint8_t(i * 21), uint8_t(i * 21), uint8_t(i * 21), 255);
        }
        // Grey from 0 to 231 in steps of 21 comes out as equal blue, green and red.
        cases.push_back({"grey.png", imagetest::pngFile(4, 3, 0, grey), 4, 3, 1, false, expected});
    }

    // JPEG: baseline grey, progressive YCbCr (grey values, so RGB is exact).
    {
        // Six block values for 20 by 14, three blocks across and two down.
        const Bytes blocks{10, 200, 50, 255, 0, 128};
        cases.push_back({"baseline.jpg", imagetest::jpegFile(20, 14, 1, {blocks}, false), 20, 14, 3, false,
                         blockExpectation(20, 14, blocks)});
        // Chroma of 128 is neutral, so the progressive YCbCr file decodes to the same greys as the
        // baseline one.
        const Bytes chroma(6, 128);
        cases.push_back({"progressive.jpg", imagetest::jpegFile(20, 14, 3, {blocks, chroma, chroma}, true), 20, 14,
                         3, false, blockExpectation(20, 14, blocks)});
    }

    // GIF: 87a with 256 colours (codes grow past 9 bits); 89a interlaced
    // with a local colour table, a comment, a looping block and a
    // transparent index; 89a of random indices that fills the code table.
    {
        const Bytes indices = indexPicture(53, 37, 256);
        imagetest::GifOptions old;
        // With version89a off the file carries the older 87a header.
        old.version89a = false;
        cases.push_back({"old.gif", imagetest::gifFile(53, 37, indices, rgbPalette(256), old), 53, 37, 1, false,
                         indexedExpectation(indices)});
        const Bytes few = indexPicture(11, 9, 4);
        imagetest::GifOptions rich;
        rich.interlaced = true;
        rich.localColourTable = true;
        rich.comment = true;
        rich.application = true;
        // Index 2 is transparent, so the case expects alpha and indexedExpectation gives that
        // index alpha 0.
        rich.transparentIndex = 2;
        cases.push_back({"rich.gif", imagetest::gifFile(11, 9, few, rgbPalette(4), rich), 11, 9, 1, true,
                         indexedExpectation(few, 2)});
        Bytes noise;
        // A linear congruential sequence from a fixed seed gives the same noise on every run;
        // (seed >> 16) % 7 keeps indices 0 to 6, inside the 8-colour palette.
        uint32_t seed = 12345;
        for (int i = 0; i < 120 * 90; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            noise.push_back(uint8_t((seed >> 16) % 7));
        }
        cases.push_back({"noise.gif", imagetest::gifFile(120, 90, noise, rgbPalette(8)), 120, 90, 1, false,
                         indexedExpectation(noise)});
    }

    // BMP: 24 bits bottom-up and top-down, 32 bits, OS/2 header with a
    // palette, 8-bit run-length.
    {
        Bytes bgr, expected;
        for (int i = 0; i < 15; ++i)
        {
            // Stored blue first, so the byte i * 3 is blue and i is red, which is why the
            // expectation lists i as red.
            bgr.insert(bgr.end(), {uint8_t(i * 3), uint8_t(i * 2), uint8_t(i)});
            bgraPixel(expected, uint8_t(i), uint8_t(i * 2), uint8_t(i * 3), 255);
        }
        cases.push_back({"bottomup.bmp", imagetest::bmpFile(5, 3, 24, bgr), 5, 3, 3, false, expected});
        imagetest::BmpOptions topDown;
        topDown.topDown = true;
        // Top-down storage must give the same top-first pixels as the bottom-up file.
        cases.push_back({"topdown.bmp", imagetest::bmpFile(5, 3, 24, bgr, {}, topDown), 5, 3, 3, false, expected});
        Bytes bgra, expected32;
        for (int i = 0; i < 6; ++i)
        {
            // Four bytes in BGRA order with alpha up to 250, so the 32-bit file counts as having
            // alpha.
            bgra.insert(bgra.end(), {uint8_t(i), uint8_t(i * 9), uint8_t(i * 20), uint8_t(i * 50)});
            bgraPixel(expected32, uint8_t(i * 20), uint8_t(i * 9), uint8_t(i), uint8_t(i * 50));
        }
        cases.push_back({"alpha.bmp", imagetest::bmpFile(3, 2, 32, bgra), 3, 2, 4, true, expected32});
        const Bytes indices = indexPicture(7, 5, 6);
        imagetest::BmpOptions os2;
        os2.os2Header = true;
        // The OS/2 header with the BGR palette must give the same colours as the palette PNG.
        cases.push_back({"os2.bmp", imagetest::bmpFile(7, 5, 8, indices, bgrPalette(6), os2), 7, 5, 1, false,
                         indexedExpectation(indices)});
        Bytes runs;
        // Row y holds 3 + y pixels of index 1, then index 4 up to the width of 9, so each row's
        // runs differ.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                runs.push_back(uint8_t(x < 3 + y ? 1 : 4));
        imagetest::BmpOptions rle;
        rle.runLength = true;
        cases.push_back({"runs.bmp", imagetest::bmpFile(9, 4, 8, runs, bgrPalette(5), rle), 9, 4, 1, false,
                         indexedExpectation(runs)});

        // Rows whose last run passes the row's end into its padding to four
        // pixels (ImageMagick pads every row of an odd width so), which the
        // decoder drops: a run of padding alone, an absolute run and an
        // encoded one across the end; of 8 bits at a width of 13, and of 4
        // bits at a width of 5. Rows bottom first.
        Bytes absolute;
        for (uint8_t i = 0; i < 15; ++i)
            absolute.push_back(uint8_t(i % 6));
        const Bytes codes8 = joined({bytesOf({10, 1, 5, 3, 0, 0, 0, 15}), absolute,
                                     bytesOf({0, 0, 0, 13, 2, 3, 0, 0, 0, 0, 1})});
        // The expected rows top first: 13 of index 2, the first 13 absolute values, then 10 of
        // index 1 and 3 of index 3; 39 pixels for 13 by 3.
        Bytes padded8(13, 2);
        padded8.insert(padded8.end(), absolute.begin(), absolute.begin() + 13);
        imagetest::append(padded8, joined({Bytes(10, 1), Bytes(3, 3)}));
        cases.push_back({"padded_runs8.bmp", imagetest::bmpRunLengthFile(13, 3, 8, codes8, bgrPalette(6)), 13, 3, 1,
                         false, indexedExpectation(padded8)});
        const Bytes codes4 = bytesOf({8, 0x21, 0, 0, 0, 7, 0x34, 0x50, 0x12, 0x30, 0, 0, 5, 0x44, 0, 0, 0, 1});
        // 15 indices for 5 by 3, top row first.
        const Bytes padded4 = bytesOf({4, 4, 4, 4, 4, 3, 4, 5, 0, 1, 2, 1, 2, 1, 2});
        cases.push_back({"padded_runs4.bmp", imagetest::bmpRunLengthFile(5, 3, 4, codes4, bgrPalette(6)), 5, 3, 1,
                         false, indexedExpectation(padded4)});
    }

    // TGA: 32 bits (the game's reader); 24 bits bottom-up, colour-mapped,
    // grey, 24-bit run-length and 16 bits (SDL_image's reader).
    {
        // Made by the TGA fixtures with alpha, for the game's own 32-bit reader.
        cases.push_back({"reader.tga", tgatest::uncompressedTga(6, 5, true), 6, 5, 4, true,
                         tgatest::expectedPixels(6, 5)});
        Bytes body, expected(4 * 3 * 4);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Stored bottom row first.
                const int row = 2 - y;
                const uint8_t b = uint8_t(x * 50), g = uint8_t(row * 70), r = uint8_t(x + row);
                body.insert(body.end(), {b, g, r});
                // Each pixel is placed by its row counted from the top: the first stored row (y 0)
                // becomes row 2, the bottom row of the expectation.
                std::memcpy(&expected[size_t(row * 4 + x) * 4], Bytes{b, g, r, 255}.data(), 4);
            }
        cases.push_back({"rgb24.tga", tgaFile(4, 3, 2, 24, 0, 0, 0, body), 4, 3, 3, false, expected});

        const Bytes indices = indexPicture(5, 4, 3);
        Bytes mapped;
        // A colour map of three BGR triples matching rgbPalette, followed by the indices.
        for (int i = 0; i < 3; ++i)
            mapped.insert(mapped.end(), {uint8_t(i * 7), uint8_t(255 - i * 3), uint8_t(i * 5)});
        imagetest::append(mapped, indices);
        cases.push_back({"mapped.tga", tgaFile(5, 4, 1, 8, 0x20, 3, 24, mapped), 5, 4, 1, false,
                         indexedExpectation(indices)});

        Bytes grey{0, 60, 120, 255}, greyExpected;
        for (uint8_t v : grey)
            bgraPixel(greyExpected, v, v, v, 255);
        // Four grey samples become four opaque grey pixels.
        cases.push_back({"grey.tga", tgaFile(2, 2, 3, 8, 0x20, 0, 0, grey), 2, 2, 1, false, greyExpected});

        // A run of 5 across the row end, then 3 raw pixels.
        Bytes packets{0x84, 10, 20, 30, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}, runExpected;
        // The run's one stored pixel is blue 10, green 20, red 30, repeated five times; the 4-wide
        // picture takes four in its top row and one in the next.
        for (int i = 0; i < 5; ++i)
            bgraPixel(runExpected, 30, 20, 10, 255);
        for (int i = 0; i < 3; ++i)
            bgraPixel(runExpected, uint8_t(3 + 3 * i), uint8_t(2 + 3 * i), uint8_t(1 + 3 * i), 255);
        cases.push_back({"runs.tga", tgaFile(4, 2, 10, 24, 0x20, 0, 0, packets), 4, 2, 3, false, runExpected});

        // 5-5-5 pixels widen by their shift: 31 becomes 248.
        Bytes sixteen{0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F}, sixteenExpected;
        // 0x001F, low byte first, sets only the five blue bits, so the first pixel is blue 248,
        // that is 31 << 3; 0x7FFF sets all three.
        bgraPixel(sixteenExpected, 0, 0, 248, 255);
        bgraPixel(sixteenExpected, 0, 248, 0, 255);
        bgraPixel(sixteenExpected, 248, 0, 0, 255);
        bgraPixel(sixteenExpected, 248, 248, 248, 255);
        cases.push_back({"rgb16.tga", tgaFile(2, 2, 2, 16, 0x20, 0, 0, sixteen), 2, 2, 2, false, sixteenExpected});
    }
    return cases;
}

// Every format offered still loads, with its size and its pixels, and
// without a word on the console.
TEST_F(ImageFiles, ValidFilesOfEachFormatLoadWithTheirSizeAndPixels)
{
    // Each case is checked twice: decoded in memory, then loaded from disk as a texture.
    for (const ValidCase& c : validFiles())
    {
        SCOPED_TRACE(c.name);
        // decodeImageFile gets the name in upper case, while the file on disk keeps the lower-case
        // name.
        std::string upper = c.name;
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        GLTextureManager::DecodedImage image;
        std::string reason;
        // 8192 is the largest side allowed.
        ASSERT_TRUE(GLTextureManager::decodeImageFile(upper, c.file.data(), c.file.size(), 8192, image, reason))
            << reason;
        EXPECT_EQ(c.width, image.width);
        EXPECT_EQ(c.height, image.height);
        EXPECT_EQ(c.bytesPerPixel, image.bytesPerPixel);
        EXPECT_EQ(c.hasAlpha, image.hasAlpha);
        EXPECT_EQ(c.expected, image.pixels);

        ASSERT_TRUE(tgatest::writeBytes(c.name, c.file));
        // Cleared before loading so any message the load prints would show.
        GLConsole::clear();
        GLTexture texture((std::string(c.name)));
        EXPECT_EQ(int32_t(c.width), texture.width);
        EXPECT_EQ(int32_t(c.height), texture.height);
        EXPECT_TRUE(info(c.name).loadedOk);
        // A good file prints nothing at all.
        EXPECT_EQ("", GLConsole::getOutputText());
    }
}

// ---------------------------------------------------------------- damaged

Bytes gifScreen(int width, int height)
{
    // A GIF89a signature, the screen width and height as little-endian 16-bit values, then three
    // zero bytes for no global colour table, background 0 and aspect 0; 13 bytes in all.
    return bytesOf({'G', 'I', 'F', '8', '9', 'a', width & 0xFF, width >> 8, height & 0xFF, height >> 8, 0, 0, 0});
}

Bytes gifDescriptor(int width, int height)
{
    // An image descriptor: ',' then left and top at 0, width and height little-endian, and a zero
    // flags byte, so no local colour table and no interlacing.
    return bytesOf({',', 0, 0, 0, 0, width & 0xFF, width >> 8, height & 0xFF, height >> 8, 0});
}

// A valid little GIF to damage.
Bytes smallGif()
{
    // 4 by 4 pixels in four colours, small enough that cutting a few bytes off its end lands
    // inside its last blocks.
    return imagetest::gifFile(4, 4, indexPicture(4, 4, 4), rgbPalette(4));
}

Bytes zlibDeflated(const Bytes& raw)
{
    // The buffer starts at compressBound's worst case and is cut to the length compress2 writes
    // back, at level 9.
    uLongf length = compressBound(uLong(raw.size()));
    Bytes out(length);
    compress2(out.data(), &length, raw.data(), uLong(raw.size()), 9);
    out.resize(length);
    return out;
}

// A PNG of 2 by 2 grey pixels around the given image data.
Bytes greyPng(const Bytes& imageData, const std::vector<Bytes>& extra = {})
{
    // Signature, a 2 by 2 8-bit grey header, any extra chunks, the image data and an empty IEND,
    // in that order.
    Bytes out = joined({imagetest::pngSignature(), imagetest::pngHeaderChunk(2, 2, 8, 0)});
    for (const Bytes& chunk : extra)
        imagetest::append(out, chunk);
    imagetest::append(out, imagetest::pngChunk("IDAT", imageData));
    imagetest::append(out, imagetest::pngChunk("IEND", {}));
    return out;
}

// Two rows of three bytes, each a filter byte of 0 and two samples: the 6 bytes a 2 by 2 8-bit
// grey picture needs.
const Bytes greyRows{0, 1, 2, 0, 3, 4};

// Three of these at 3 << 20 bytes each inflate to 9437184 bytes, past the 8388608 the text_bomb
// reason names.
Bytes zTxt(size_t inflatedBytes)
{
    // The payload is the keyword "Comment", its terminating zero, compression method 0, then a
    // zlib stream of inflatedBytes letters.
    Bytes payload{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    imagetest::append(payload, zlibDeflated(Bytes(inflatedBytes, 'z')));
    return imagetest::pngChunk("zTXt", payload);
}

// A progressive grey JPEG whose AC band is sent `repeats` times.
Bytes manyScanJpeg(int repeats)
{
    Bytes file = imagetest::jpegFile(16, 16, 1, {Bytes(4, 90)}, true);
    // Drops the end-of-image marker so more scans can follow, and puts it back after them.
    file.resize(file.size() - 2);
    // Each repeat adds a scan segment and one byte of data; the test passes 63, which together
    // with the file's own scans must exceed the 64 its reason names.
    for (int i = 0; i < repeats; ++i)
    {
        imagetest::append(file, imagetest::jpegSegment(0xDA, Bytes{1, 1, 0x00, 1, 63, 0}));
        file.push_back(0x0F);
    }
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

Bytes bmpField(Bytes file, size_t offset, uint32_t value, int bytes = 4)
{
    // Writes value little-endian over the given number of bytes of a copy: 300 at offset 46
    // becomes 0x2C, 0x01, 0, 0.
    for (int i = 0; i < bytes; ++i)
        file[offset + size_t(i)] = uint8_t(value >> (8 * i));
    return file;
}

// The PNG with a bit of the CRC of its first chunk of the type flipped.
Bytes crcFlipped(Bytes png, const char* type)
{
    // Chunks start after the 8-byte signature; each is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, hence the step of 12 + length.
    size_t pos = 8;
    for (;;)
    {
        const size_t length = (size_t(png[pos]) << 24) | (size_t(png[pos + 1]) << 16) |
                              (size_t(png[pos + 2]) << 8) | size_t(png[pos + 3]);
        if (std::memcmp(&png[pos + 4], type, 4) == 0)
        {
            // pos + 8 + length is the CRC's first byte; bit 4 of its last byte is flipped.
            png[pos + 8 + length + 3] ^= 0x10;
            return png;
        }
        pos += 12 + length;
    }
}

// reason is a piece of text the one console line must contain.
struct DamagedCase
{
    const char* name;
    Bytes file;
    const char* reason;
};

// A file named .tga is read as TGA whatever its bytes, as png_inside.tga shows; the other formats
// are recognised by their contents.
std::vector<DamagedCase> damagedFiles()
{
    // Well-formed files the cases below cut or patch.
    const Bytes gif = smallGif();
    const Bytes baseline = imagetest::jpegFile(16, 16, 1, {Bytes(4, 90)}, false);
    const Bytes rgbBmp = imagetest::bmpFile(5, 3, 24, Bytes(45, 7));
    const Bytes paletteBmp = imagetest::bmpFile(4, 4, 8, Bytes(16, 1), bgrPalette(4));
    imagetest::BmpOptions rle;
    rle.runLength = true;
    const Bytes runBmp = imagetest::bmpFile(4, 2, 8, Bytes(8, 1), bgrPalette(2), rle);
    // A 4096 by 4096 baseline JPEG whose scan was cut after 300 bytes.
    Bytes cutJpeg = imagetest::jpegFile(4096, 4096, 1, {Bytes(512 * 512, 100)}, false);
    size_t scanStart = 0;
    while (!(cutJpeg[scanStart] == 0xFF && cutJpeg[scanStart + 1] == 0xDA))
        ++scanStart;
    // Keeps the marker, the 8-byte scan header of one component and 300 bytes of scan data, then
    // ends the file.
    cutJpeg.resize(scanStart + 2 + 8 + 300);
    cutJpeg.insert(cutJpeg.end(), {0xFF, 0xD9});
    Bytes arithmetic = baseline;
    // Every start-of-frame marker 0xC0 becomes 0xC9, an arithmetic-coded frame.
    for (size_t i = 0; i + 1 < arithmetic.size(); ++i)
        if (arithmetic[i] == 0xFF && arithmetic[i + 1] == 0xC0)
            arithmetic[i + 1] = 0xC9;
    Bytes twelveBits = baseline;
    for (size_t i = 0; i + 4 < twelveBits.size(); ++i)
        if (twelveBits[i] == 0xFF && twelveBits[i + 1] == 0xC0)
            twelveBits[i + 4] = 12;
    Bytes strayJpeg = baseline;
    // Two ordinary bytes land where the next marker's 0xFF should stand.
    strayJpeg.insert(strayJpeg.begin() + 2 + 18, {'x', 'y'});   // after the APP0 segment

    return {
        // GIF: SDL_image's reader loops for ever on the first two.
        {"extension_cut.gif", joined({gifScreen(2, 2), bytesOf({'!', 0xFE, 5, 'a', 'b', 'c'})}),
         "an extension runs past the end of the file"},
        {"lzw15.gif",
         joined({gifScreen(6439, 72), gifDescriptor(6439, 72),
                 bytesOf({15, 7, 0xCE, 0x9E, 0x58, 0x96, 0x21, 0x6B, 0x4A, 0, ';'})}),
         "an LZW code size of 15"},
        {"lzw9.gif", joined({gifScreen(2, 2), gifDescriptor(2, 2), bytesOf({9, 2, 0xFF, 0x01, 0, ';'})}),
         "an LZW code size of 9"},
        {"lzw1.gif", joined({gifScreen(2, 2), gifDescriptor(2, 2), bytesOf({1, 2, 0xFF, 0x01, 0, ';'})}),
         "an LZW code size of 1"},
        {"stray.gif", joined({gifScreen(2, 2), bytesOf({'x'}), gifDescriptor(2, 2), bytesOf({2, 1, 0x44, 0, ';'})}),
         "a stray byte 0x78 where a block should start"},
        {"image_cut.gif", Bytes(gif.begin(), gif.end() - 4), "its image data runs past the end of the file"},
        {"unended.gif", Bytes(gif.begin(), gif.end() - 2), "its image data runs past the end of the file"},
        {"no_image.gif", joined({gifScreen(2, 2), bytesOf({';'})}), "ends before its first image"},
        {"no_data.gif", joined({gifScreen(2, 2), gifDescriptor(2, 2), bytesOf({2, 0, ';'})}), "no image data"},
        {"table_cut.gif", Bytes(gif.begin(), gif.begin() + 16), "cut inside its colour table"},
        {"flat.gif", joined({gifScreen(255, 256), gifDescriptor(255, 0), bytesOf({2, 2, 0x4C, 0x01, 0, ';'})}),
         "a picture of no pixels (255 x 0)"},
        {"wide.gif", joined({gifScreen(1, 1), gifDescriptor(30000, 30000), bytesOf({2, 2, 0x4C, 0x01, 0, ';'})}),
         "larger than 8192 a side"},

        // PNG: libpng would inflate all 64 MB behind the two rows.
        {"bomb.png", greyPng(zlibDeflated(joined({greyRows, Bytes(64 << 20, 0)}))),
         "more image data than its rows hold"},
        {"short_rows.png", greyPng(zlibDeflated(Bytes(greyRows.begin(), greyRows.end() - 1))),
         "image data of 5 bytes for rows of 6"},
        {"stream_cut.png", greyPng([] {
             // Cutting 5 bytes removes the 4-byte Adler-32 trailer and one byte of the deflate
             // data.
             Bytes d = zlibDeflated(greyRows);
             d.resize(d.size() - 5);
             return d;
         }()),
         "image data that ends before its last row"},
        {"damaged_stream.png", greyPng(Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}), "damaged compressed image data"},
        {"text_bomb.png", greyPng(zlibDeflated(greyRows), {zTxt(3 << 20), zTxt(3 << 20), zTxt(3 << 20)}),
         "compressed text or colour profile chunks of more than 8388608 bytes"},
        {"no_end.png", [] {
             // 12 bytes is the whole empty IEND chunk: length, type and CRC.
             Bytes p = greyPng(zlibDeflated(greyRows));
             p.resize(p.size() - 12);
             return p;
         }(),
         "ends before its IEND chunk"},
        {"chunk_past_end.png", [] {
             // 16 bytes take IEND and the image data chunk's CRC, so that chunk claims more bytes
             // than remain.
             Bytes p = greyPng(zlibDeflated(greyRows));
             p.resize(p.size() - 16);
             return p;
         }(),
         "a chunk runs past the end of the file"},
        {"text_first.png", joined({imagetest::pngSignature(), imagetest::pngChunk("tEXt", Bytes(70, 'x')),
                                   imagetest::pngHeaderChunk(9, 9, 8, 0)}),
         "no header chunk first"},
        {"no_palette.png", imagetest::pngFile(2, 2, 3, Bytes(4, 0)), "no palette before its image data"},
        {"unknown_critical.png", greyPng(zlibDeflated(greyRows), {imagetest::pngChunk("ABCD", {})}),
         "an unknown critical chunk ABCD"},
        {"wide.png", joined({imagetest::pngSignature(), imagetest::pngHeaderChunk(8193, 1, 8, 0)}),
         "a picture of 8193 x 1, larger than 8192 a side"},
        {"depth.png", joined({imagetest::pngSignature(), imagetest::pngHeaderChunk(1, 1, 7, 2)}),
         "colour type 2 of 7 bits"},
        // A damaged critical chunk libpng would refuse, an ancillary one it
        // would drop.
        {"header_crc.png", crcFlipped(greyPng(zlibDeflated(greyRows)), "IHDR"),
         "a damaged IHDR chunk (its CRC does not match)"},
        {"image_data_crc.png", crcFlipped(greyPng(zlibDeflated(greyRows)), "IDAT"),
         "a damaged IDAT chunk (its CRC does not match)"},
        {"text_crc.png",
         crcFlipped(greyPng(zlibDeflated(greyRows), {imagetest::pngChunk("tEXt", {'a', 0, 'b'})}), "tEXt"),
         "a damaged tEXt chunk (its CRC does not match)"},

        // JPEG: a cut scan would be decoded as 16 million grey pixels.
        {"cut_scan.jpg", cutJpeg, "a scan of 300 bytes for 262144 blocks"},
        {"no_end.jpg", Bytes(baseline.begin(), baseline.end() - 2), "a scan runs to the end of the file"},
        {"arithmetic.jpg", arithmetic, "a frame of a kind not read (arithmetic, lossless or hierarchical)"},
        {"twelve_bits.jpg", twelveBits, "samples of 12 bits"},
        {"many_scans.jpg", manyScanJpeg(63), "more than 64 scans"},
        {"stray.jpg", strayJpeg, "stray bytes where a marker should stand"},
        {"scan_first.jpg", joined({bytesOf({0xFF, 0xD8}), imagetest::jpegSegment(0xDA, Bytes{1, 1, 0, 0, 63, 0}),
                                   bytesOf({0xFF, 0xD9})}),
         "a scan before any frame"},
        {"no_frame.jpg", bytesOf({0xFF, 0xD8, 0xFF, 0xD9}), "no image"},

        // BMP.
        {"big_palette.bmp", bmpField(paletteBmp, 46, 300), "a palette of 300 colours for 8 bits"},
        {"rows_cut.bmp", Bytes(rgbBmp.begin(), rgbBmp.end() - 1), "pixel data of 47 bytes for 48"},
        {"runs_unended.bmp", Bytes(runBmp.begin(), runBmp.end() - 2),
         "run-length data without its end-of-bitmap code"},
        {"run_past_row.bmp", [&] {
             // A 14-byte file header, a 40-byte info header and two 4-byte palette entries put the
             // first run's count at offset 62.
             Bytes b = runBmp;
             b[14 + 40 + 2 * 4] = 5;   // the first run: 5 pixels in a row of 4
             return b;
         }(),
         "a run outside the picture"},
        // Past the row's padding the decoder would write the rest into the
        // row below.
        {"run_into_row_below.bmp",
         imagetest::bmpRunLengthFile(5, 3, 8, bytesOf({5, 1, 0, 0, 10, 2, 0, 0, 5, 3, 0, 0, 0, 1}), bgrPalette(4)),
         "a run outside the picture"},
        {"absolute_into_row_below.bmp",
         imagetest::bmpRunLengthFile(5, 3, 4,
                                     bytesOf({5, 0x11, 0, 0, 0, 10, 0x12, 0x34, 0x50, 0x12, 0x30, 0, 0, 0, 5, 0x33,
                                              0, 0, 0, 1}),
                                     bgrPalette(6)),
         "a run outside the picture"},
        {"run_past_last_row.bmp",
         imagetest::bmpRunLengthFile(5, 1, 8, bytesOf({5, 1, 0, 0, 5, 2, 0, 0, 0, 1}), bgrPalette(4)),
         "a run outside the picture"},
        {"jump_past_last_row.bmp",
         imagetest::bmpRunLengthFile(5, 3, 8, bytesOf({5, 1, 0, 0, 0, 2, 0, 3, 5, 2, 0, 0, 0, 1}), bgrPalette(4)),
         "a jump outside the picture"},
        {"header16.bmp", bmpField(rgbBmp, 14, 16), "a header of 16 bytes"},
        {"depth0.bmp", bmpField(rgbBmp, 28, 0, 2), "0 bits per pixel"},
        {"jpeg_inside.bmp", bmpField(rgbBmp, 30, 4), "compression 4 of 24 bits"},
        {"negative_width.bmp", bmpField(rgbBmp, 18, uint32_t(-5)), "a negative width"},
        {"runs_top_down.bmp", bmpField(runBmp, 22, uint32_t(-2)), "run-length data stored top row first"},

        // TGA forms for SDL_image's reader.
        {"map300.tga", tgaFile(2, 2, 1, 8, 0x20, 300, 24, Bytes(900 + 4, 1)),
         "a colour map of 300 entries of 24 bits for 8-bit indices"},
        {"right_to_left.tga", tgaFile(2, 2, 2, 24, 0x30, 0, 0, Bytes(12, 1)), "pixels stored right to left"},
        {"runs_cut.tga", tgaFile(300, 300, 10, 24, 0x20, 0, 0, [] {
             // 705 packets of 4 bytes make 2820 bytes; as runs of 128 they would cover 90240
             // pixels, past the 90000 of 300 by 300, but as raw single pixels they cover only 705.
             Bytes packets;
             // Enough bytes for runs of 128, but raw packets of one pixel.
             for (int i = 0; i < 705; ++i)
                 packets.insert(packets.end(), {0x00, 1, 2, 3});
             return packets;
         }()),
         "run-length data that ends before its last pixel"},
        {"rows_cut.tga", tgaFile(300, 300, 2, 24, 0x20, 0, 0, Bytes(1000, 1)), "TGA: cut short"},
        {"grey16.tga", tgaFile(2, 2, 3, 16, 0x20, 0, 0, Bytes(8, 1)), "16-bit grey"},
        {"png_inside.tga", greyPng(zlibDeflated(greyRows)), "TGA: a picture of 18505 x 21060"},

        // Formats not offered.
        {"picture.pcx", bytesOf({0x0A, 5, 1, 8, 0, 0, 0, 0, 1, 0, 1, 0}),
         "not a PNG, JPEG, GIF or BMP file (nor a TGA file by its name)"},
        {"picture.ppm", bytesOf({'P', '6', '\n', '2', ' ', '2', '\n', '2', '5', '5', '\n'}),
         "not a PNG, JPEG, GIF or BMP file (nor a TGA file by its name)"},
    };
}

// Each damaged file is refused by the walk, before any decoder sees it: it
// shows the checkerboard and the console names it and says why.
TEST_F(ImageFiles, DamagedFilesAreRefusedWithTheirReasonBeforeDecoding)
{
    for (const DamagedCase& c : damagedFiles())
    {
        SCOPED_TRACE(c.name);
        // Written under the lower-case name; the console message must quote it in upper case.
        ASSERT_TRUE(tgatest::writeBytes(c.name, c.file));
        std::string upper = c.name;
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        GLConsole::clear();
        GLTexture texture((std::string(c.name)));
        // A refused file leaves the 16 by 16 checkerboard in place.
        EXPECT_EQ(16, texture.width);
        EXPECT_EQ(16, texture.height);
        EXPECT_FALSE(info(c.name).loadedOk);
        const std::string console = GLConsole::getOutputText();
        // The message opens the output, right after its leading newline.
        EXPECT_EQ(0u, console.find("\nTexture " + upper + " shows a checkerboard: ")) << console;
        EXPECT_NE(std::string::npos, console.find(c.reason)) << console;
        // The reason must come from the walk, so no decoder is named.
        EXPECT_EQ(std::string::npos, console.find("decoder")) << console;
        // A single newline means the refusal takes exactly one line.
        EXPECT_EQ(1, std::count(console.begin(), console.end(), '\n')) << console;
    }
}

// The walk's answer on whole files: the size the decoder will allocate, as
// the format puts it (a JPEG's frame, not the thumbnail inside its Exif
// block; a GIF's image, not its logical screen), accepted up to the largest
// side and refused one past it.
TEST(ImageWalk, SizesWhereTheFormatPutsThemUpToTheLargest)
{
    // what labels the case; width and height are checked only when accepted is true.
    struct Case
    {
        const char* what;
        Bytes file;
        bool accepted;
        uint32_t width;
        uint32_t height;
    };
    const Bytes jpeg = imagetest::jpegFile(20, 14, 1, {Bytes(6, 77)}, false);
    Bytes exifJpeg = jpeg;
    {
        // An Exif APP1 payload holding a thumbnail of its own, with start marker, frame segment
        // and end marker, is inserted after the outer start marker; the walk must still report the
        // outer frame's 20 by 14.
        Bytes thumbnail{'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xD8};
        imagetest::append(thumbnail, imagetest::jpegSegment(0xC0, Bytes{8, 0, 120, 0, 160, 1, 1, 0x11, 0}));
        thumbnail.insert(thumbnail.end(), {0xFF, 0xD9});
        const Bytes app1 = imagetest::jpegSegment(0xE1, thumbnail);
        exifJpeg.insert(exifJpeg.begin() + 2, app1.begin(), app1.end());
    }
    // 0xFF fill bytes may repeat before a marker; three of them after APP0 must not stop the walk.
    Bytes filledJpeg = jpeg;
    filledJpeg.insert(filledJpeg.begin() + 2 + 18, {0xFF, 0xFF, 0xFF});   // fill bytes before the next marker
    // A row of 8192 grey samples for the largest PNG.
    const Bytes row(8192, 9);
    const Case cases[] = {
        {"JPEG: the frame, not the Exif thumbnail", exifJpeg, true, 20, 14},
        {"JPEG with fill bytes before a marker", filledJpeg, true, 20, 14},
        {"GIF: the image, not the logical screen",
         [] {
             Bytes g = imagetest::gifFile(7, 3, Bytes(21, 1), rgbPalette(2));
             // Bytes 6 and 8 are the low bytes of the logical screen's width and height, whose
             // high bytes are 0 for a 7 by 3 picture.
             g[6] = 1;   // a logical screen of 1 by 1
             g[8] = 1;
             return g;
         }(),
         true, 7, 3},
        {"PNG of the largest width", imagetest::pngFile(8192, 1, 0, row), true, 8192, 1},
        {"PNG one wider", imagetest::pngFile(8193, 1, 0, Bytes(8193, 9)), false, 0, 0},
        {"GIF of the largest width", imagetest::gifFile(8192, 1, Bytes(8192, 1), rgbPalette(2)), true, 8192, 1},
        {"BMP of the largest height", imagetest::bmpFile(1, 8192, 24, Bytes(3 * 8192, 5)), true, 1, 8192},
        {"BMP one higher", imagetest::bmpFile(1, 8193, 24, Bytes(3 * 8193, 5)), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The walk is called directly, without the texture manager, with 8192 as the largest side.
        const GLImageWalk::Result result = GLImageWalk::walk(c.file.data(), c.file.size(), false, 8192);
        EXPECT_EQ(c.accepted, result.accepted) << result.reason;
        // Sizes are compared only for accepted files.
        if (c.accepted)
        {
            EXPECT_EQ(c.width, result.width);
            EXPECT_EQ(c.height, result.height);
        }
    }
}

} // namespace
