// Fuzz target for texture loading: any bytes as an image file, read by the
// texture manager without GL, once under a ".tga" name (the game's TGA reader,
// and SDL_image for the TGA forms it leaves) and once under a name without a
// known extension (SDL_image by the file's own signature). The TGA decoder is
// also run on the bytes in memory.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "engine/GLTga32Loader.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    GLTga32Loader::decode(data, size, 16384, pixels, width, height);

    fuzzfiles::writeInput("fuzz.tga", data, size);
    fuzzfiles::writeInput("fuzz.image", data, size);
    platform::clearPathCache();
    {
        GLTexture tga(std::string("fuzz.tga"));
        GLTexture other(std::string("fuzz.image"));
        // A reload reads the files again into the same records.
        GLTextureManager::reloadAllTextures();
    }
    return 0;
}
