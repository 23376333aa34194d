// Texture loading costs: decoding a large TGA (both row orders, run-length),
// and the registry lookup that every handle copy makes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "engine/GLTga32Loader.h"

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
