// Texture loading costs: decoding a large TGA (both row orders, run-length),
// the walk that every file SDL_image decodes passes first (a large file of
// each format), and the registry lookup that every handle copy makes.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "engine/GLImageWalk.h"
#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "engine/GLTga32Loader.h"
#include "tests/engine/ImageFixtures.h"

namespace
{

std::vector<uint8_t> makeTga(uint16_t width, uint16_t height, bool runLength, bool topFirst)
{
    std::vector<uint8_t> file(18, 0);
    file[2] = runLength ? 10 : 2;
    file[12] = static_cast<uint8_t>(width & 0xFF);
    file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height & 0xFF);
    file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = 32;
    file[17] = topFirst ? 0x28 : 0x08;
    for (uint32_t y = 0; y < height; ++y)
    {
        uint32_t x = 0;
        while (x < width)
        {
            uint32_t n = width - x < 128 ? width - x : 128;
            if (runLength)
            {
                // Alternate runs and raw packets, as a real picture would.
                bool run = ((x / 128) + y) % 2 == 0;
                file.push_back(static_cast<uint8_t>((run ? 0x80 : 0x00) | (n - 1)));
                for (uint32_t i = 0; i < (run ? 1 : n); ++i)
                {
                    file.push_back(static_cast<uint8_t>(x + i));
                    file.push_back(static_cast<uint8_t>(y));
                    file.push_back(0x40);
                    file.push_back(0xFF);
                }
            }
            else
            {
                for (uint32_t i = 0; i < n; ++i)
                {
                    file.push_back(static_cast<uint8_t>(x + i));
                    file.push_back(static_cast<uint8_t>(y));
                    file.push_back(0x40);
                    file.push_back(0xFF);
                }
            }
            x += n;
        }
    }
    return file;
}

void decodeBench(benchmark::State& state, bool runLength, bool topFirst)
{
    std::vector<uint8_t> file = makeTga(1024, 1024, runLength, topFirst);
    std::vector<uint8_t> pixels;
    for (auto _ : state)
    {
        uint32_t w = 0, h = 0;
        bool ok = GLTga32Loader::decode(file.data(), file.size(), 16384, pixels, w, h);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}

void BM_TgaDecodeUncompressedBottomUp(benchmark::State& state)
{
    decodeBench(state, false, false);
}
BENCHMARK(BM_TgaDecodeUncompressedBottomUp);

void BM_TgaDecodeRunLength(benchmark::State& state)
{
    decodeBench(state, true, true);
}
BENCHMARK(BM_TgaDecodeRunLength);

// ------------------------------------------------------------ the image walk

using imagetest::Bytes;

// Bytes of no pattern, the same on every run.
Bytes noise(size_t size)
{
    Bytes out(size);
    uint32_t seed = 12345;
    for (uint8_t& b : out)
    {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return out;
}

// 1024 by 1024 RGBA, deflated as an encoder would, in IDAT chunks of 8 KB.
Bytes largePng()
{
    Bytes raw;
    for (uint32_t y = 0; y < 1024; ++y)
    {
        raw.push_back(0);
        for (uint32_t x = 0; x < 1024; ++x)
            raw.insert(raw.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t((x * y) >> 4)});
    }
    uLongf length = compressBound(raw.size());
    Bytes compressed(length);
    compress2(compressed.data(), &length, raw.data(), raw.size(), 6);
    compressed.resize(length);
    Bytes file = imagetest::pngSignature();
    imagetest::append(file, imagetest::pngHeaderChunk(1024, 1024, 8, 6));
    for (size_t pos = 0; pos < compressed.size(); pos += 8192)
    {
        const size_t end = pos + 8192 < compressed.size() ? pos + 8192 : compressed.size();
        imagetest::append(file, imagetest::pngChunk("IDAT", Bytes(compressed.begin() + long(pos),
                                                                  compressed.begin() + long(end))));
    }
    imagetest::append(file, imagetest::pngChunk("IEND", {}));
    return file;
}

// A baseline 1024 by 1024 YCbCr frame with 2 MB of entropy-coded data (its
// 0xFF bytes stuffed, a restart marker every 4 KB): what the walk passes
// over to find the markers.
Bytes largeJpeg()
{
    Bytes file{0xFF, 0xD8};
    imagetest::append(file, imagetest::jpegSegment(0xC0, Bytes{8, 4, 0, 4, 0, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
    imagetest::append(file, imagetest::jpegSegment(0xDA, Bytes{3, 1, 0, 2, 0x11, 3, 0x11, 0, 63, 0}));
    const Bytes data = noise(2 << 20);
    for (size_t i = 0; i < data.size(); ++i)
    {
        file.push_back(data[i]);
        if (data[i] == 0xFF)
            file.push_back(0);
        if (i % 4096 == 4095)
            file.insert(file.end(), {0xFF, uint8_t(0xD0 + (i / 4096) % 8)});
    }
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

// 1024 by 1024, 8-bit run-length: runs of 16 pixels and absolute runs of 16.
Bytes largeRunLengthBmp()
{
    Bytes codes;
    for (int y = 0; y < 1024; ++y)
    {
        for (int x = 0; x < 1024; x += 32)
        {
            codes.insert(codes.end(), {16, uint8_t(y)});
            codes.insert(codes.end(), {0, 16});
            for (int i = 0; i < 16; ++i)
                codes.push_back(uint8_t(x + i));
        }
        codes.insert(codes.end(), {0, 0});
    }
    codes.insert(codes.end(), {0, 1});
    return imagetest::bmpRunLengthFile(1024, 1024, 8, codes, noise(256 * 3));
}

// A GIF of 1024 by 1024 whose image data are 4096 full sub-blocks.
Bytes largeGif()
{
    Bytes file{'G', 'I', 'F', '8', '9', 'a', 0, 4, 0, 4, 0xF7, 0, 0};
    imagetest::append(file, noise(256 * 3));
    file.insert(file.end(), {',', 0, 0, 0, 0, 0, 4, 0, 4, 0, 8});
    imagetest::append(file, imagetest::gifSubBlocks(noise(4096 * 255)));
    file.push_back(';');
    return file;
}

// A 24-bit run-length TGA of 1024 by 1024, for SDL_image's reader: runs and
// raw packets of 128 pixels in turn.
Bytes largeRunLengthTga()
{
    Bytes body;
    for (uint32_t packet = 0; packet < 1024 * 1024 / 128; ++packet)
    {
        const bool run = packet % 2 == 0;
        body.push_back(uint8_t((run ? 0x80 : 0x00) | 127));
        const Bytes pixels = noise(run ? 3 : 128 * 3);
        imagetest::append(body, pixels);
    }
    return imagetest::tgaFile(1024, 1024, 10, 24, 0x20, 0, 0, body);
}

// The walk over the file `make` gives, under a name ending in ".TGA" or not.
void BM_ImageWalk(benchmark::State& state, Bytes (*make)(), bool tgaName)
{
    const Bytes file = make();
    if (!GLImageWalk::walk(file.data(), file.size(), tgaName, 8192).accepted)
    {
        state.SkipWithError("the walk refuses the file");
        return;
    }
    for (auto _ : state)
    {
        GLImageWalk::Result result = GLImageWalk::walk(file.data(), file.size(), tgaName, 8192);
        benchmark::DoNotOptimize(result.accepted);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK_CAPTURE(BM_ImageWalk, Png, largePng, false);
BENCHMARK_CAPTURE(BM_ImageWalk, Jpeg, largeJpeg, false);
BENCHMARK_CAPTURE(BM_ImageWalk, Gif, largeGif, false);
BENCHMARK_CAPTURE(BM_ImageWalk, RunLengthBmp, largeRunLengthBmp, false);
BENCHMARK_CAPTURE(BM_ImageWalk, RunLengthTga, largeRunLengthTga, true);

void BM_TextureHandleCopy(benchmark::State& state)
{
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    {
        // A registry of a realistic size; the names need not exist.
        std::vector<GLTexture> held;
        for (int i = 0; i < 200; ++i)
            held.emplace_back(std::string("gfx\\level\\texture_") + std::to_string(i) + ".tga");
        GLTexture source(std::string("gfx\\level\\texture_100.tga"));
        for (auto _ : state)
        {
            GLTexture copy(source);
            benchmark::DoNotOptimize(copy.texId);
        }
    }
    GLTextureManager::shutdown();
    GLTextureManager::setHeadless(false);
}
BENCHMARK(BM_TextureHandleCopy);

} // namespace
