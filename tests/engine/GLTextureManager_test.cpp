#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <initializer_list>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "support/AudioFixtures.h"
#include "support/TgaFixtures.h"

namespace
{

// The manager without GL: real files, no uploads.
class TextureManagerHeadless : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        folder.enter();
        folder.makeFolder("gfx");
        ASSERT_TRUE(tgatest::writeBytes("gfx/rock.tga", tgatest::uncompressedTga(32, 16, false)));
        ASSERT_TRUE(tgatest::writeBytes("gfx/default.tga", tgatest::uncompressedTga(8, 8, true)));
    }
    void TearDown() override
    {
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
    }

    static GLTextureManager::Info info(const std::string& name)
    {
        GLTextureManager::Info i;
        i.refCount = -99;
        GLTextureManager::getTextureInfo(name, i);
        return i;
    }
    static bool registered(const std::string& name)
    {
        GLTextureManager::Info i;
        return GLTextureManager::getTextureInfo(name, i);
    }
    static std::list<std::string> list()
    {
        std::list<std::string> lines;
        GLTextureManager::getTextureList(lines);
        return lines;
    }

    audiotest::TemporaryFolder folder;
};

TEST_F(TextureManagerHeadless, LetterCaseVariantsShareOneCountedRecord)
{
    {
        GLTexture a(std::string("gfx\\rock.tga"));
        GLTexture b(std::string("GFX\\ROCK.TGA"));
        EXPECT_EQ(a.texId, b.texId);
        EXPECT_NE(0u, a.texId);
        EXPECT_EQ("GFX\\ROCK.TGA", a.fileName);
        EXPECT_EQ(32, a.width);
        EXPECT_EQ(16, a.height);
        EXPECT_TRUE(a.hasAlpha);
        GLTextureManager::Info record = info("gfx\\ROCK.tga");
        EXPECT_EQ(2, record.refCount);
        EXPECT_EQ(4, record.bytesPerPixel);
        EXPECT_TRUE(record.loadedOk);
        EXPECT_EQ(GLTextureManager::currentThreadId(), record.creatorThreadId);

        // A different separator is a different name.
        GLTexture c(std::string("gfx/rock.tga"));
        EXPECT_NE(a.texId, c.texId);

        GLTexture copy(a);
        EXPECT_EQ(3, info("GFX\\ROCK.TGA").refCount);
    }
    EXPECT_FALSE(registered("GFX\\ROCK.TGA"));
    EXPECT_TRUE(list().empty());
}

TEST_F(TextureManagerHeadless, DefaultHandleSharesWithTheNamedDefault)
{
    std::string name = "gfx\\default.tga";
    GLTexture byDefault;
    GLTexture byName(name);
    EXPECT_EQ("gfx\\default.tga", name);
    EXPECT_EQ("GFX\\DEFAULT.TGA", byDefault.fileName);
    EXPECT_EQ(byDefault.texId, byName.texId);
    EXPECT_EQ(2, info(name).refCount);
    EXPECT_EQ(8, byDefault.width);
}

TEST_F(TextureManagerHeadless, MissingFileBecomesTheCheckerboard)
{
    GLTexture missing(std::string("gfx\\missing.png"));
    EXPECT_EQ(16, missing.width);
    EXPECT_EQ(16, missing.height);
    EXPECT_FALSE(missing.hasAlpha);
    GLTextureManager::Info record = info("GFX\\MISSING.PNG");
    EXPECT_FALSE(record.loadedOk);
    EXPECT_EQ(4, record.bytesPerPixel);
    GLTexture rock(std::string("gfx\\rock.tga"));
    EXPECT_EQ((std::list<std::string>{"GFX\\MISSING.PNG (loading failed)  : 32 BIT", "GFX\\ROCK.TGA : 32 BIT"}),
              list());
}

TEST_F(TextureManagerHeadless, RefusedTgaFilesAreOfferedToSdlImage)
{
    // A 24-bit TGA: the game's reader refuses it, SDL_image reads it.
    tgatest::TgaHeaderFields f;
    f.width = 6;
    f.height = 4;
    f.pixelDepth = 24;
    f.descriptor = 0x20;
    std::vector<uint8_t> file = tgatest::tgaHeader(f);
    file.resize(file.size() + 6 * 4 * 3, 0x7F);
    ASSERT_TRUE(tgatest::writeBytes("gfx/rgb24.tga", file));
    {
        GLTexture tga(std::string("gfx\\RGB24.TGA"));
        EXPECT_EQ(6, tga.width);
        EXPECT_EQ(4, tga.height);
        EXPECT_FALSE(tga.hasAlpha);
        EXPECT_EQ(3, info("gfx\\rgb24.tga").bytesPerPixel);
        EXPECT_TRUE(info("gfx\\rgb24.tga").loadedOk);
    }

    // Any other format goes to SDL_image straight away.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(nullptr, surface);
    ASSERT_EQ(0, SDL_SaveBMP(surface, "gfx/rgb.bmp"));
    SDL_FreeSurface(surface);
    GLTexture bmp(std::string("GFX\\RGB.BMP"));
    EXPECT_EQ(5, bmp.width);
    EXPECT_EQ(3, bmp.height);
    EXPECT_FALSE(bmp.hasAlpha);
    EXPECT_EQ(3, info("gfx\\rgb.bmp").bytesPerPixel);
    EXPECT_TRUE(info("gfx\\rgb.bmp").loadedOk);
    EXPECT_EQ("GFX\\RGB.BMP : 24 BIT", list().front());

    // A broken file of a known extension is the checkerboard too.
    ASSERT_TRUE(tgatest::writeBytes("gfx/broken.png", std::vector<uint8_t>(40, 0x42)));
    GLTexture broken(std::string("gfx\\broken.png"));
    EXPECT_EQ(16, broken.width);
    EXPECT_FALSE(info("gfx\\broken.png").loadedOk);
}

// Peak resident memory of this process in kilobytes; every test runs in a
// process of its own.
long peakResidentKilobytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(TextureManagerHeadless, DamagedTgaFilesAreFailedLoadsNotOfferedToSdlImage)
{
    // The water texture cut to 30 bytes: SDL_image would read it as an image.
    std::vector<uint8_t> water = tgatest::uncompressedTga(64, 64, false);
    water.resize(30);
    ASSERT_TRUE(tgatest::writeBytes("gfx/water.tga", water));
    // A 140-byte run-length 24-bit file declaring 8000 by 10000 pixels:
    // SDL_image would size a 240 MB surface for it.
    tgatest::TgaHeaderFields f;
    f.width = 8000;
    f.height = 10000;
    f.pixelDepth = 24;
    f.imageType = 10;
    std::vector<uint8_t> huge = tgatest::tgaHeader(f);
    for (size_t i = huge.size(); i + 4 <= 140; i += 4)
    {
        huge.push_back(0xFF);   // a run of 128 pixels
        huge.insert(huge.end(), {0x10, 0x20, 0x30});
    }
    ASSERT_TRUE(tgatest::writeBytes("gfx/huge.tga", huge));

    long before = peakResidentKilobytes();
    GLTexture cutWater(std::string("gfx\\water.tga"));
    GLTexture tiny(std::string("gfx\\huge.tga"));
    for (const char* name : {"gfx\\water.tga", "gfx\\huge.tga"})
    {
        GLTextureManager::Info record = info(name);
        EXPECT_FALSE(record.loadedOk) << name;
        EXPECT_EQ(16, record.width) << name << " is the checkerboard";
        EXPECT_EQ(16, record.height) << name;
    }
    EXPECT_LT(peakResidentKilobytes() - before, 32 * 1024) << "nothing was sized from the declared size";
    bool listedAsFailed = false;
    for (const std::string& line : list())
        listedAsFailed = listedAsFailed || (line.find("WATER.TGA") != std::string::npos &&
                                             line.find("(loading failed)") != std::string::npos);
    EXPECT_TRUE(listedAsFailed);
}

TEST_F(TextureManagerHeadless, AssigningNamesUpperCasesAndSwapsRecords)
{
    GLTexture t(std::string("gfx\\rock.tga"));
    uint32_t rockId = t.texId;
    std::string same = "Gfx\\Rock.Tga";
    t = same;
    EXPECT_EQ("GFX\\ROCK.TGA", same) << "the caller's string is upper-cased in place";
    EXPECT_EQ(rockId, t.texId);
    EXPECT_EQ(1, info("gfx\\rock.tga").refCount);

    std::string other = "gfx\\default.tga";
    t = other;
    EXPECT_FALSE(registered("gfx\\rock.tga")) << "its only holder let it go";
    EXPECT_EQ(8, t.width);
    EXPECT_EQ(1, info(other).refCount);

    GLTexture u(std::string("gfx\\rock.tga"));
    u = t;
    EXPECT_EQ(t.texId, u.texId);
    EXPECT_EQ(2, info("gfx\\default.tga").refCount);
    u = u;
    EXPECT_EQ(2, info("gfx\\default.tga").refCount);
    EXPECT_TRUE(t == u);
    EXPECT_FALSE(t != u);
}

TEST_F(TextureManagerHeadless, ComparisonsOrderByTextureId)
{
    GLTexture a(std::string("gfx\\rock.tga"));
    GLTexture b(std::string("gfx\\default.tga"));
    ASSERT_LT(a.texId, b.texId);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a <= a);
    EXPECT_FALSE(a >= b);
    EXPECT_TRUE(a != b);
}

TEST_F(TextureManagerHeadless, BytesUsedCountsFourBytesPerPixel)
{
    ASSERT_TRUE(tgatest::writeBytes("gfx/big.tga", tgatest::runLengthTga(256, 128, true)));
    GLTexture big(std::string("gfx\\big.tga"));
    EXPECT_EQ(131072, GLTextureManager::getTextureBytesUsed());
    GLTexture missing(std::string("nothing.png"));
    EXPECT_EQ(131072 + 16 * 16 * 4, GLTextureManager::getTextureBytesUsed());
}

TEST_F(TextureManagerHeadless, ReloadRereadsFilesUnderTheSameIds)
{
    GLTexture t(std::string("gfx\\rock.tga"));
    uint32_t id = t.texId;
    ASSERT_TRUE(tgatest::writeBytes("gfx/rock.tga", tgatest::uncompressedTga(20, 10, true)));
    GLTextureManager::reloadAllTextures();
    GLTextureManager::Info record = info("gfx\\rock.tga");
    EXPECT_EQ(id, record.texId);
    EXPECT_EQ(20, record.width);

    // Detail level: 3 and the current level do nothing; 2 is kept.
    GLTextureManager::setTextureDetailLevel(3);
    EXPECT_EQ(0u, GLTextureManager::textureDetailLevel);
    GLTextureManager::setTextureDetailLevel(2);
    EXPECT_EQ(2u, GLTextureManager::textureDetailLevel);
    EXPECT_EQ(id, info("gfx\\rock.tga").texId);
    // Without the extension the anisotropy level stays 1.
    GLTextureManager::setAnisotropicFilteringLevel(16);
    EXPECT_EQ(1u, GLTextureManager::anisotropyLevel);
}

TEST_F(TextureManagerHeadless, OnlyTheCreatorThreadCountsAndReloads)
{
    GLTexture mainHandle(std::string("gfx\\rock.tga"));
    std::thread([] {
        GLTexture loaderHandle(std::string("gfx\\rock.tga"));
        EXPECT_EQ(1, info("gfx\\rock.tga").refCount) << "another thread does not count";
        EXPECT_NE(0u, loaderHandle.texId);
    }).join();
    EXPECT_EQ(1, info("gfx\\rock.tga").refCount);

    // A record made by the other thread: the main thread's handle does not
    // count, and the other thread's last release deletes it.
    GLTexture* held = nullptr;
    std::thread([&] {
        GLTexture loaderHandle(std::string("gfx\\default.tga"));
        uint32_t creator = info("gfx\\default.tga").creatorThreadId;
        EXPECT_EQ(GLTextureManager::currentThreadId(), creator);
        std::thread([&] { held = new GLTexture(std::string("GFX\\DEFAULT.TGA")); }).join();
        EXPECT_EQ(1, info("gfx\\default.tga").refCount);
    }).join();
    EXPECT_FALSE(registered("gfx\\default.tga"));
    delete held;  // finds nothing, harmless

    // reloadAllTextures skips the records of other threads.
    std::thread([] { GLTextureManager::loadTexture("gfx\\default.tga"); }).join();
    ASSERT_TRUE(tgatest::writeBytes("gfx/default.tga", tgatest::uncompressedTga(4, 4, true)));
    GLTextureManager::reloadAllTextures();
    EXPECT_EQ(8, info("gfx\\default.tga").width);
}

TEST_F(TextureManagerHeadless, HandlesOutsideTheManagersLifetimeAreHarmless)
{
    GLTexture* survivor = new GLTexture(std::string("gfx\\rock.tga"));
    GLTextureManager::shutdown();
    EXPECT_TRUE(list().empty());
    {
        GLTexture late(std::string("gfx\\rock.tga"));
        EXPECT_EQ(0u, late.texId);
        EXPECT_EQ("GFX\\ROCK.TGA", late.fileName);
        EXPECT_FALSE(registered("gfx\\rock.tga"));
        GLTexture copy(late);
        copy = *survivor;
    }
    delete survivor;
    GLTextureManager::initialise();
    GLTexture fresh(std::string("gfx\\rock.tga"));
    EXPECT_EQ(1, info("gfx\\rock.tga").refCount);
}

// Surfaces built in memory, converted as loaded images are.
struct Converted
{
    bool ok = false;
    std::vector<uint8_t> pixels;
    int32_t bytesPerPixel = 0;
    bool hasAlpha = false;
};

Converted convert(SDL_Surface* surface)
{
    Converted c;
    c.ok = GLTextureManager::convertSurface(surface, c.pixels, c.bytesPerPixel, c.hasAlpha);
    SDL_FreeSurface(surface);
    return c;
}

std::vector<uint8_t> bgra(std::initializer_list<uint8_t> bytes)
{
    return std::vector<uint8_t>(bytes);
}

TEST(TextureSurfaceConversion, PalettedSurfacesUseTheColourKeyForAlpha)
{
    for (bool keyed : {false, true})
    {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 1, 8, 0, 0, 0, 0);
        ASSERT_NE(nullptr, s);
        SDL_Color colours[3] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
        SDL_SetColors(s, colours, 0, 3);
        uint8_t* p = static_cast<uint8_t*>(s->pixels);
        p[0] = 0;
        p[1] = 1;
        p[2] = 2;
        if (keyed)
            SDL_SetColorKey(s, SDL_SRCCOLORKEY, 1);
        Converted c = convert(s);
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(1, c.bytesPerPixel);
        EXPECT_EQ(keyed, c.hasAlpha);
        EXPECT_EQ(bgra({30, 20, 10, 255, 60, 50, 40, static_cast<uint8_t>(keyed ? 0 : 255), 90, 80, 70, 255}),
                  c.pixels);
    }
}

TEST(TextureSurfaceConversion, PaletteIndicesOutsideThePaletteShowBlack)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 8, 0, 0, 0, 0);
    ASSERT_NE(nullptr, s);
    SDL_Color colours[2] = {{200, 100, 50, 0}, {1, 2, 3, 0}};
    SDL_SetColors(s, colours, 0, 2);
    s->format->palette->ncolors = 2;
    static_cast<uint8_t*>(s->pixels)[0] = 0;
    static_cast<uint8_t*>(s->pixels)[1] = 200;
    Converted c = convert(s);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(bgra({50, 100, 200, 255, 0, 0, 0, 255}), c.pixels);
}

TEST(TextureSurfaceConversion, DeepSurfacesByTheirMasks)
{
    // 16 bits, 5-6-5: pure red widens to 248.
    SDL_Surface* s16 = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(nullptr, s16);
    static_cast<uint16_t*>(s16->pixels)[0] = 0xF800;
    static_cast<uint16_t*>(s16->pixels)[1] = 0x07E0;
    Converted c16 = convert(s16);
    ASSERT_TRUE(c16.ok);
    EXPECT_EQ(2, c16.bytesPerPixel);
    EXPECT_FALSE(c16.hasAlpha);
    EXPECT_EQ(bgra({0, 0, 248, 255, 0, 252, 0, 255}), std::vector<uint8_t>(c16.pixels.begin(), c16.pixels.begin() + 8));

    // 32 bits with an alpha mask keeps alpha, also a transparent pixel's colour.
    SDL_Surface* s32 = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    ASSERT_NE(nullptr, s32);
    static_cast<uint32_t*>(s32->pixels)[0] = 0x00112233;
    static_cast<uint32_t*>(s32->pixels)[1] = 0x80445566;
    Converted c32 = convert(s32);
    ASSERT_TRUE(c32.ok);
    EXPECT_EQ(4, c32.bytesPerPixel);
    EXPECT_TRUE(c32.hasAlpha);
    EXPECT_EQ(bgra({0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x80}), c32.pixels);

    // 32 bits without an alpha mask is opaque.
    SDL_Surface* x32 = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ASSERT_NE(nullptr, x32);
    static_cast<uint32_t*>(x32->pixels)[0] = 0x00ABCDEF;
    Converted cx = convert(x32);
    ASSERT_TRUE(cx.ok);
    EXPECT_FALSE(cx.hasAlpha);
    EXPECT_EQ(bgra({0xEF, 0xCD, 0xAB, 255}), cx.pixels);
}

// A BMP's bit fields may declare masks of more than 8 bits, or scattered
// ones (found by fuzzing: SDL's loss wraps to 237 and the shift by it was
// undefined). A wide channel keeps its top 8 bits; nothing shifts by 32 or
// more, which the sanitizer build would report.
TEST(TextureSurfaceConversion, MasksWiderThanEightBitsKeepTheirTopBits)
{
    // 10-10-10-2 as a 30-bit colour format stores it; the 2-bit alpha widens
    // by its shift, as a narrow channel does.
    SDL_Surface* wide = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000);
    ASSERT_NE(nullptr, wide);
    static_cast<uint32_t*>(wide->pixels)[0] = 0xFFFFFFFFu;
    static_cast<uint32_t*>(wide->pixels)[1] = (0x200u << 20) | (0x0FFu << 10) | 0x3u | (1u << 30);
    Converted c = convert(wide);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(bgra({255, 255, 255, 0xC0, 0x00, 0x3F, 0x80, 0x40}), c.pixels);

    // Scattered masks of the fuzzed file: defined values, nothing more.
    SDL_Surface* odd = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0x0B130000, 0x00000B13, 0x000B0000, 0x13000000);
    ASSERT_NE(nullptr, odd);
    static_cast<uint32_t*>(odd->pixels)[0] = 0xFFFFFFFFu;
    EXPECT_TRUE(convert(odd).ok);
}

TEST(TextureSurfaceConversion, RowsWalkByThePitch)
{
    // 3 by 2 pixels of 24 bits in rows padded to 16 bytes.
    uint8_t memory[32];
    for (int i = 0; i < 32; ++i)
        memory[i] = static_cast<uint8_t>(0xE0 + i % 16);  // padding junk
    const uint8_t row0[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint8_t row1[9] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    std::memcpy(memory, row0, 9);
    std::memcpy(memory + 16, row1, 9);
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(memory, 3, 2, 24, 16, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(nullptr, s);
    Converted c = convert(s);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(3, c.bytesPerPixel);
    // Little-endian 24-bit values: bytes are blue, green, red.
    EXPECT_EQ(bgra({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 11, 12, 13, 255, 14, 15, 16, 255, 17, 18, 19, 255}),
              c.pixels);
}

} // namespace

namespace
{

TEST_F(TextureManagerHeadless, HugeDeclaredSizeEndsAsTheCheckerboardAtOnce)
{
    tgatest::TgaHeaderFields f;
    f.width = 65535;
    f.height = 65535;
    ASSERT_TRUE(tgatest::writeBytes("gfx/huge.tga", tgatest::tgaHeader(f)));
    GLTexture huge(std::string("gfx\\huge.tga"));
    EXPECT_EQ(16, huge.width);
    EXPECT_EQ(16, huge.height);
    EXPECT_FALSE(info("gfx\\huge.tga").loadedOk);
}

// Pieces of image files, put together by the tests below.
std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A JPEG marker segment: 0xFF, the marker, the big-endian length (which
// counts itself) and the payload.
std::vector<uint8_t> jpegSegment(int marker, const std::vector<uint8_t>& payload)
{
    const size_t length = payload.size() + 2;
    return joined({bytes({0xFF, marker, int(length >> 8), int(length & 0xFF)}), payload});
}

// A baseline frame header of one component.
std::vector<uint8_t> jpegFrame(int width, int height, int marker = 0xC0)
{
    return jpegSegment(marker, bytes({8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1, 0x11, 0}));
}

// A GIF89a of a logical screen, with no global colour table.
std::vector<uint8_t> gifScreen(int width, int height)
{
    return bytes({'G', 'I', 'F', '8', '9', 'a', width & 0xFF, width >> 8, height & 0xFF, height >> 8, 0, 0, 0});
}

std::vector<uint8_t> gifImageDescriptor(int width, int height)
{
    return bytes({',', 0, 0, 0, 0, width & 0xFF, width >> 8, height & 0xFF, height >> 8, 0});
}

// The kind of download: a 12000 by 30000 grey JPEG whose frame
// header follows 128 KB of comments, with the tables and the start of a scan
// a decoder needs to begin (its pixels alone would be 1 GB).
std::vector<uint8_t> lateFrameJpeg()
{
    std::vector<uint8_t> comment(65533, 'c');
    std::vector<uint8_t> quantisation(65, 1);
    quantisation[0] = 0;
    // One code of length 1 for category 0, in the DC table 0 and AC table 0.
    std::vector<uint8_t> huffman = bytes({0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return joined({bytes({0xFF, 0xD8}), jpegSegment(0xFE, comment), jpegSegment(0xFE, comment),
                   jpegSegment(0xDB, quantisation), jpegFrame(12000, 30000), jpegSegment(0xC4, huffman),
                   jpegSegment(0xDA, bytes({1, 1, 0x00, 0, 63, 0})), std::vector<uint8_t>(64, 0),
                   bytes({0xFF, 0xD9})});
}

long peakMemoryKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Image files whose headers declare more than 8192 a side end as the
// checkerboard before anything is sized from them: neither the reader of
// 32-bit TGA files nor SDL_image gets to allocate the pixels. The 16384 by
// 16384 TGA is run-length encoded in 10 MB, 1 GB as pixels.
TEST_F(TextureManagerHeadless, ImagesAboveTheLargestSizeAreRefusedBeforeAnyBufferIsSized)
{
    std::vector<uint8_t> tga = tgatest::tgaHeader([] {
        tgatest::TgaHeaderFields f;
        f.width = 16384;
        f.height = 16384;
        f.imageType = 10;
        f.descriptor = 0x28;
        return f;
    }());
    // One run packet of 128 pixels after another.
    for (size_t packet = 0; packet < size_t(16384) * 16384 / 128; ++packet)
    {
        tga.push_back(0xFF);
        tgatest::appendPixel(tga, 0xFF336699u);
    }
    ASSERT_TRUE(tgatest::writeBytes("gfx/huge_rle.tga", tga));

    // A BMP whose header declares 8193 by 8193 in 24 bits, and no pixels.
    std::vector<uint8_t> bmp(54, 0);
    const uint32_t bmpFields[][2] = {{2, 54 + 3}, {10, 54}, {14, 40}, {18, 8193}, {22, 8193}, {26, 1 | (24 << 16)}};
    bmp[0] = 'B';
    bmp[1] = 'M';
    for (const auto& field : bmpFields)
        for (int i = 0; i < 4; ++i)
            bmp[field[0] + i] = uint8_t(field[1] >> (8 * i));
    bmp.resize(bmp.size() + 3);
    ASSERT_TRUE(tgatest::writeBytes("gfx/huge.bmp", bmp));

    // The frame header after 128 KB of comments, and a GIF whose logical
    // screen is small while its image is 30000 by 30000.
    const std::vector<uint8_t> jpeg = lateFrameJpeg();
    ASSERT_GT(jpeg.size(), size_t(128 * 1024));
    ASSERT_TRUE(tgatest::writeBytes("gfx/late_frame.jpg", jpeg));
    ASSERT_TRUE(tgatest::writeBytes("gfx/huge.gif", joined({gifScreen(1, 1), gifImageDescriptor(30000, 30000),
                                                            bytes({2, 2, 0x4C, 0x01, 0, ';'})})));

    const long before = peakMemoryKilobytes();
    for (const char* name : {"gfx\\huge_rle.tga", "gfx\\huge.bmp", "gfx\\late_frame.jpg", "gfx\\huge.gif"})
    {
        SCOPED_TRACE(name);
        GLTexture huge((std::string(name)));
        EXPECT_EQ(16, huge.width);
        EXPECT_EQ(16, huge.height);
        EXPECT_FALSE(info(name).loadedOk);
    }
    // Reading the 10 MB file is all it may cost; the BMP's pixels alone
    // would be 200 MB, the JPEG's 1 GB, the GIF's 900 MB.
    EXPECT_LT(peakMemoryKilobytes() - before, 64 * 1024);
}

// A GIF whose first image is 0 pixels high (found by fuzzing) made
// SDL_image write through a null pixel pointer; it ends as the checkerboard.
TEST_F(TextureManagerHeadless, AnImageOfNoPixelsIsRefusedBeforeDecoding)
{
    ASSERT_TRUE(tgatest::writeBytes("gfx/empty.gif",
                                    joined({gifScreen(255, 256), gifImageDescriptor(255, 0),
                                            bytes({2, 2, 0x4C, 0x01, 0, ';'})})));
    GLTexture empty(std::string("gfx\\empty.gif"));
    EXPECT_EQ(16, empty.width);
    EXPECT_EQ(16, empty.height);
    EXPECT_FALSE(info("gfx\\empty.gif").loadedOk);
}

} // namespace
