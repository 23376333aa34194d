#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/GLTextureManager.h"

namespace
{

// A 16-bit image whose format has an alpha bit (as SDL_image gives for a
// 16-bit TGA) is still uploaded opaque, whatever that bit holds, and does not
// count as carrying transparency.
TEST(EngineReviewSurfaces, SixteenBitSurfaceWithAnAlphaBitIsOpaque)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 1, 16, 0x7C00, 0x03E0, 0x001F, 0x8000);
    ASSERT_NE(nullptr, s);
    uint16_t* p = static_cast<uint16_t*>(s->pixels);
    p[0] = 0x7C00; // red, alpha bit clear
    p[1] = 0x83E0; // green, alpha bit set
    p[2] = 0x001F; // blue, alpha bit clear
    std::vector<uint8_t> pixels;
    int32_t bytesPerPixel = 0;
    bool hasAlpha = true;
    bool ok = GLTextureManager::convertSurface(s, pixels, bytesPerPixel, hasAlpha);
    SDL_FreeSurface(s);
    ASSERT_TRUE(ok);
    EXPECT_EQ(2, bytesPerPixel);
    EXPECT_FALSE(hasAlpha);
    const std::vector<uint8_t> expected = {0, 0, 248, 255, 0, 248, 0, 255, 248, 0, 0, 255};
    EXPECT_EQ(expected, pixels);
}

} // namespace
