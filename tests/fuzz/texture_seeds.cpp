// Writes the texture fuzz target's seeds into the folder named on the command
// line: a small valid file of each image format and form the texture loader
// takes, made by the test encoders, so that every run starts from the same
// bytes. The game's own 32-bit TGA files come from its data folder.
//
//   texture_seeds FOLDER

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/ImageFixtures.h"

namespace
{

using imagetest::Bytes;

Bytes picture(uint32_t width, uint32_t height, uint32_t channels, uint32_t modulo)
{
    Bytes out;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < channels; ++c)
                out.push_back(uint8_t((x * 37 + y * 11 + c * 70 + x * y) % modulo));
    return out;
}

Bytes palette(int colours)
{
    Bytes out;
    for (int i = 0; i < colours; ++i)
        out.insert(out.end(), {uint8_t(i * 13), uint8_t(255 - i * 5), uint8_t(i * 29)});
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: texture_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    int failures = 0;
    auto write = [&](const char* name, const Bytes& bytes) {
        std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            ++failures;
        if (file)
            std::fclose(file);
    };

    // PNG: RGBA, RGB, palette, grey, grey with alpha, and one with a
    // compressed comment and a text chunk before its image.
    write("rgba.png", imagetest::pngFile(7, 5, 6, picture(7, 5, 4, 256)));
    write("rgb.png", imagetest::pngFile(5, 3, 2, picture(5, 3, 3, 256)));
    write("palette.png", imagetest::pngFile(9, 4, 3, picture(9, 4, 1, 16), palette(16), Bytes{0, 128, 255}));
    write("grey.png", imagetest::pngFile(6, 3, 0, picture(6, 3, 1, 256)));
    {
        Bytes comment{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
        imagetest::append(comment, imagetest::zlibStored(Bytes(40, 'c')));
        write("grey_alpha_text.png",
              imagetest::pngFile(4, 4, 4, picture(4, 4, 2, 256), {}, {},
                                 {imagetest::pngChunk("tEXt", Bytes{'T', 'i', 't', 'l', 'e', 0, 'x'}),
                                  imagetest::pngChunk("zTXt", comment)}));
    }

    // JPEG: baseline grey, baseline and progressive YCbCr.
    {
        const Bytes blocks = picture(3, 2, 1, 256);
        const Bytes chroma{100, 160, 128, 90, 200, 128};
        write("baseline_grey.jpg", imagetest::jpegFile(20, 14, 1, {blocks}, false));
        write("baseline_colour.jpg", imagetest::jpegFile(20, 14, 3, {blocks, chroma, blocks}, false));
        write("progressive_colour.jpg", imagetest::jpegFile(20, 14, 3, {blocks, chroma, blocks}, true));
    }

    // GIF: 87a; 89a interlaced with a local table, a comment, a looping
    // block and a transparent index; 89a whose codes fill the table.
    {
        imagetest::GifOptions old;
        old.version89a = false;
        write("old.gif", imagetest::gifFile(8, 6, picture(8, 6, 1, 16), palette(16), old));
        imagetest::GifOptions rich;
        rich.interlaced = true;
        rich.localColourTable = true;
        rich.comment = true;
        rich.application = true;
        rich.transparentIndex = 1;
        write("rich.gif", imagetest::gifFile(9, 11, picture(9, 11, 1, 4), palette(4), rich));
        Bytes noise;
        uint32_t seed = 99;
        for (int i = 0; i < 64 * 48; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            noise.push_back(uint8_t((seed >> 16) % 5));
        }
        write("codes.gif", imagetest::gifFile(64, 48, noise, palette(8)));
    }

    // BMP: 24 bits bottom-up and top-down, 32 bits, the OS/2 header with a
    // palette, 8-bit run-length.
    {
        write("bottom_up.bmp", imagetest::bmpFile(5, 3, 24, picture(5, 3, 3, 256)));
        imagetest::BmpOptions topDown;
        topDown.topDown = true;
        write("top_down.bmp", imagetest::bmpFile(5, 3, 24, picture(5, 3, 3, 256), {}, topDown));
        write("alpha.bmp", imagetest::bmpFile(3, 2, 32, picture(3, 2, 4, 256)));
        imagetest::BmpOptions os2;
        os2.os2Header = true;
        write("os2.bmp", imagetest::bmpFile(6, 4, 8, picture(6, 4, 1, 7), palette(7), os2));
        imagetest::BmpOptions rle;
        rle.runLength = true;
        Bytes runs;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                runs.push_back(uint8_t(x < 3 + y ? 1 : 2));
        write("runs.bmp", imagetest::bmpFile(9, 4, 8, runs, palette(3), rle));
    }

    // TGA forms for SDL_image's reader (the game's reader takes the 32-bit
    // files of the data folder): 24 bits bottom-up, colour-mapped, grey,
    // 24-bit run-length, 16 bits, colour-mapped run-length.
    {
        write("rgb24.tga", imagetest::tgaFile(4, 3, 2, 24, 0, 0, 0, picture(4, 3, 3, 256)));
        Bytes mapped = palette(5);
        imagetest::append(mapped, picture(5, 4, 1, 5));
        write("mapped.tga", imagetest::tgaFile(5, 4, 1, 8, 0x20, 5, 24, mapped));
        write("grey.tga", imagetest::tgaFile(4, 4, 3, 8, 0x20, 0, 0, picture(4, 4, 1, 256)));
        write("runs24.tga",
              imagetest::tgaFile(4, 2, 10, 24, 0x20, 0, 0, Bytes{0x84, 10, 20, 30, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        write("rgb16.tga", imagetest::tgaFile(2, 2, 2, 16, 0x20, 0, 0, Bytes{0x1F, 0, 0xE0, 3, 0, 0x7C, 0xFF, 0x7F}));
        Bytes mappedRuns = palette(3);
        mappedRuns.insert(mappedRuns.end(), {0x85, 2, 0x01, 0, 1});
        write("mapped_runs.tga", imagetest::tgaFile(4, 2, 9, 8, 0x20, 3, 24, mappedRuns));
        // A 32-bit file of 4 by 4, run-length, stored bottom row first.
        Bytes runs32{0x87, 1, 2, 3, 255, 0x07};
        for (int i = 0; i < 8; ++i)
            runs32.insert(runs32.end(), {uint8_t(i * 30), uint8_t(i), 9, uint8_t(i * 31)});
        write("runs32.tga", imagetest::tgaFile(4, 4, 10, 32, 0x08, 0, 0, runs32));
    }
    return failures == 0 ? 0 : 1;
}
