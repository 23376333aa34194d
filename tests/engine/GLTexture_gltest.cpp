/*
 * Runs the texture and font code against a real GL window. Each test writes small TGA fixtures
 * into a temporary folder, builds GLTexture or GLFont objects from backslash paths, then reads
 * back uploaded texels or back-buffer pixels to check the result. TextureGl opens an 800 by 600
 * window for each test and closes it afterwards, and its info() helper fetches the manager's
 * record for a name. FontGl adds a 256 by 256 glyph atlas and starts 2D drawing on a black screen
 * before each test, so its red() and black() probes see only what that test drew.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GLFont.h"
#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "support/AudioFixtures.h"
#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"

namespace
{

class TextureGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixtures are written to relative paths such as gfx/rock.tga, so the folder is
        // entered before the gfx subfolder is made inside it.
        folder.enter();
        folder.makeFolder("gfx");
        gltest::openWindow(800, 600);
        // A fatal failure in SetUp skips the test body, so no test touches GL without a window.
        ASSERT_TRUE(GLWindow::exists());
    }
    void TearDown() override { gltest::closeWindow(); }

    // Returns a fresh Info filled by getTextureInfo, so each call sees the record as it stands at
    // that moment, for example after a detail-level change.
    static GLTextureManager::Info info(const std::string& name)
    {
        GLTextureManager::Info i;
        GLTextureManager::getTextureInfo(name, i);
        return i;
    }

    audiotest::TemporaryFolder folder;
};

TEST_F(TextureGl, CaseVariantsShareOneUploadedTexture)
{
    ASSERT_TRUE(tgatest::writeBytes("gfx/rock.tga", tgatest::uncompressedTga(8, 4, true)));
    uint32_t id = 0;
    {
        // The two names differ only in case, yet they must resolve to one record: one texture id
        // and a reference count of 2.
        GLTexture a(std::string("gfx\\rock.tga"));
        GLTexture b(std::string("GFX\\ROCK.TGA"));
        id = a.texId;
        EXPECT_EQ(a.texId, b.texId);
        EXPECT_EQ(2, info("gfx\\rock.tga").refCount);
        EXPECT_TRUE(glIsTexture(id));
        int w = 0, h = 0;
        // Level 0 is the full-size image, and w and h receive its size, so 8 by 4 here shows that
        // no rescaling happened.
        std::vector<uint8_t> texels = gltest::readTexture(id, 0, w, h);
        EXPECT_EQ(8, w);
        EXPECT_EQ(4, h);
        EXPECT_EQ(tgatest::expectedPixels(8, 4), texels) << "top row first, BGRA as stored";
    }
    // id is saved before the scope ends because a and b are destroyed there; once the second
    // reference goes, the GL name is no longer a texture.
    EXPECT_FALSE(glIsTexture(id)) << "the last release deletes the texture";
}

TEST_F(TextureGl, BothRowOrdersUploadTheSameTexture)
{
    // The same 8 by 4 image is stored three ways: top row first, bottom row first, and run-length
    // bottom row first. All three must upload identical texels.
    ASSERT_TRUE(tgatest::writeBytes("gfx/top.tga", tgatest::uncompressedTga(8, 4, true)));
    ASSERT_TRUE(tgatest::writeBytes("gfx/bottom.tga", tgatest::uncompressedTga(8, 4, false)));
    ASSERT_TRUE(tgatest::writeBytes("gfx/rle.tga", tgatest::runLengthTga(8, 4, false)));
    GLTexture top(std::string("gfx\\top.tga"));
    GLTexture bottom(std::string("gfx\\bottom.tga"));
    GLTexture rle(std::string("gfx\\rle.tga"));
    int w = 0, h = 0;
    std::vector<uint8_t> a = gltest::readTexture(top.texId, 0, w, h);
    EXPECT_EQ(a, gltest::readTexture(bottom.texId, 0, w, h));
    EXPECT_EQ(a, gltest::readTexture(rle.texId, 0, w, h));
    EXPECT_EQ(tgatest::expectedPixels(8, 4), a);
}

TEST_F(TextureGl, MissingFileIsTheCheckerboardWithWhiteTopLeft)
{
    // No file exists under this name, so the texture falls back to a 16 by 16 checkerboard and the
    // record is marked as not loaded.
    GLTexture missing(std::string("gfx\\nothing.png"));
    EXPECT_EQ(16, missing.width);
    EXPECT_FALSE(info("gfx\\nothing.png").loadedOk);
    int w = 0, h = 0;
    std::vector<uint8_t> texels = gltest::readTexture(missing.texId, 0, w, h);
    ASSERT_EQ(16, w);
    ASSERT_EQ(16, h);
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            const uint8_t* p = &texels[(y * 16 + x) * 4];
            // A pixel is white when x + y is even: (0,0) and (1,1) give 255, while (1,0) gives 0.
            // Bytes 0 and 2 and the alpha byte are checked; byte 1 is not.
            uint8_t expected = (x + y) % 2 == 0 ? 255 : 0;
            ASSERT_EQ(expected, p[0]) << x << "," << y;
            ASSERT_EQ(expected, p[2]) << x << "," << y;
            ASSERT_EQ(255, p[3]) << x << "," << y;
        }
    }
}

TEST_F(TextureGl, DetailLevelTwoHalvesTheUpload)
{
    ASSERT_TRUE(tgatest::writeBytes("gfx/big.tga", tgatest::uncompressedTga(64, 32, true)));
    // 255 is odd, so halving it shows how the leftover half pixel is handled.
    ASSERT_TRUE(tgatest::writeBytes("gfx/line.tga", tgatest::uncompressedTga(255, 4, true)));
    GLTexture big(std::string("gfx\\big.tga"));
    GLTexture line(std::string("gfx\\line.tga"));
    int w = 0, h = 0;
    gltest::readTexture(big.texId, 0, w, h);
    EXPECT_EQ(64, w);
    EXPECT_EQ(32, h);

    // Changing the level re-uploads the existing textures: the same texIds are read back with new
    // sizes, without rebuilding the GLTexture objects.
    GLTextureManager::setTextureDetailLevel(2);
    gltest::readTexture(big.texId, 0, w, h);
    EXPECT_EQ(32, w);
    EXPECT_EQ(16, h);
    gltest::readTexture(line.texId, 0, w, h);
    // 255 halves to 127, which the mipmap builder then scales to a power of two.
    EXPECT_EQ(128, w);
    EXPECT_EQ(2, h);
    // The record keeps the source size.
    EXPECT_EQ(64, info("gfx\\big.tga").width);
    // 131072 / 16 is 8192, which is 64 * 32 * 4, and 255 * 4 * 4 is 4080. The byte count therefore
    // uses the source sizes, not the halved uploads.
    EXPECT_EQ(131072 / 16 + 255 * 4 * 4, GLTextureManager::getTextureBytesUsed());

    // Level 0 brings back the full 64 by 32 upload under the same id.
    GLTextureManager::setTextureDetailLevel(0);
    gltest::readTexture(big.texId, 0, w, h);
    EXPECT_EQ(64, w);
}

// Once the window is gone (closed by the player while a level loads) the
// main thread has no context, yet the load goes on: its textures are still
// made and reloaded at every detail level, whatever path their pixels take
// (read in place, reordered, rescaled by GLU, the checkerboard), with
// nothing to upload into.
TEST_F(TextureGl, WithTheWindowGoneTexturesAreStillMadeAtEveryDetailLevel)
{
    ASSERT_TRUE(tgatest::writeBytes("gfx/square.tga", tgatest::uncompressedTga(64, 64, true)));
    ASSERT_TRUE(tgatest::writeBytes("gfx/tall.tga", tgatest::uncompressedTga(48, 80, false)));
    GLWindow::close();
    ASSERT_FALSE(GLWindow::exists());
    GLTexture square(std::string("gfx\\square.tga"));
    GLTexture tall(std::string("gfx\\tall.tga"));
    GLTexture missing(std::string("gfx\\missing.tga"));
    // Each change of level reloads all three.
    for (uint32_t level : {1u, 2u, 0u})
    {
        SCOPED_TRACE(level);
        GLTextureManager::setTextureDetailLevel(level);
        EXPECT_EQ(level, GLTextureManager::textureDetailLevel);
        // Each record keeps the file's size at every level even though nothing was uploaded: 64
        // wide for the square, 80 high for the bottom-row-first tall image, and 16 wide for the
        // missing file's checkerboard.
        EXPECT_EQ(64, info("gfx\\square.tga").width);
        EXPECT_TRUE(info("gfx\\tall.tga").loadedOk);
        EXPECT_EQ(80, info("gfx\\tall.tga").height);
        EXPECT_FALSE(info("gfx\\missing.tga").loadedOk);
        EXPECT_EQ(16, info("gfx\\missing.tga").width);
    }
}

TEST_F(TextureGl, ReloadKeepsTheTextureIdAndShowsTheNewFile)
{
    ASSERT_TRUE(tgatest::writeBytes("gfx/change.tga", tgatest::uncompressedTga(4, 4, true)));
    GLTexture t(std::string("gfx\\change.tga"));
    uint32_t id = t.texId;
    // The file is replaced by an 8 by 8 image stored bottom row first, so the reload must pick up
    // both a new size and the other row order under the old id.
    ASSERT_TRUE(tgatest::writeBytes("gfx/change.tga", tgatest::uncompressedTga(8, 8, false)));
    GLTextureManager::reloadAllTextures();
    EXPECT_EQ(id, info("gfx\\change.tga").texId);
    int w = 0, h = 0;
    EXPECT_EQ(tgatest::expectedPixels(8, 8), gltest::readTexture(id, 0, w, h));
}

TEST_F(TextureGl, AntiAliasingChangeThenReloadRestoresTheImages)
{
    ASSERT_TRUE(tgatest::writeBytes("gfx/keep.tga", tgatest::uncompressedTga(4, 4, true)));
    GLTexture t(std::string("gfx\\keep.tga"));
    // The texels are read only after reloadAllTextures, so this checks the image after the mode
    // change and the reload together.
    ASSERT_TRUE(GLWindow::setAntiAliasingMode(4));
    GLTextureManager::reloadAllTextures();
    int w = 0, h = 0;
    EXPECT_EQ(tgatest::expectedPixels(4, 4), gltest::readTexture(t.texId, 0, w, h));
}

TEST_F(TextureGl, AnisotropyIsCappedAtTheDeviceMaximum)
{
    if (!GLTextureManager::anisotropySupported)
        GTEST_SKIP() << "no anisotropic filtering here";
    // 0 is raised to 1, while 100000 and the largest uint32_t value (from -1 cast) are both
    // lowered to maxAnisotropy.
    GLTextureManager::setAnisotropicFilteringLevel(0);
    EXPECT_EQ(1u, GLTextureManager::anisotropyLevel);
    GLTextureManager::setAnisotropicFilteringLevel(100000);
    EXPECT_EQ(GLTextureManager::maxAnisotropy, GLTextureManager::anisotropyLevel);
    GLTextureManager::setAnisotropicFilteringLevel(static_cast<uint32_t>(-1));
    EXPECT_EQ(GLTextureManager::maxAnisotropy, GLTextureManager::anisotropyLevel);
}

// A glyph atlas: the cells of 'A' and of code 255 are opaque white, every
// other cell is transparent.
void writeAtlas(const char* path)
{
    tgatest::TgaHeaderFields f;
    f.width = 256;
    f.height = 256;
    std::vector<uint8_t> file = tgatest::tgaHeader(f);
    for (int y = 0; y < 256; ++y)
    {
        for (int x = 0; x < 256; ++x)
        {
            // Cells are 16 by 16 pixels, 16 to a row, numbered row by row. 'A' is 65, which is row
            // 4 column 1, so x 16..31 and y 64..79. Code 255 is the bottom-right cell, x and y
            // 240..255.
            int code = (y / 16) * 16 + x / 16;
            bool on = code == 'A' || code == 255;
            // 0xFFFFFFFF is opaque white and 0x00FFFFFF is white with zero alpha, so only the two
            // cells carry any alpha.
            tgatest::appendPixel(file, on ? 0xFFFFFFFFu : 0x00FFFFFFu);
        }
    }
    ASSERT_TRUE(tgatest::writeBytes(path, file));
}

class FontGl : public TextureGl
{
protected:
    void SetUp() override
    {
        TextureGl::SetUp();
        writeAtlas("gfx/font.tga");
        // 2D drawing is begun once here and each test draws into it; clearing to black lets
        // black() tell undrawn pixels apart from drawn ones.
        GLWindow::glBeginDraw2d();
        GLWindow::clearScreen(0.0f, 0.0f, 0.0f);
    }
    // Reads one back-buffer pixel. Red means its first channel is above 200 and its second below
    // 50, matching the (1, 0, 0) colour the tests draw with.
    static bool red(int x, int y)
    {
        std::vector<uint8_t> p = gltest::readBackBuffer(x, y, 1, 1);
        return p[0] > 200 && p[1] < 50;
    }
    static bool black(int x, int y)
    {
        std::vector<uint8_t> p = gltest::readBackBuffer(x, y, 1, 1);
        return p[0] < 30 && p[1] < 30 && p[2] < 30;
    }
};

TEST_F(FontGl, DrawsGlyphCellsEdgeToEdge)
{
    GLFont font(GLTexture(std::string("gfx\\font.tga")));
    // At size 16 from (10, 20), 'A' covers x 10..25 and y 20..35, and 'B' starts at x 26. The
    // probes sit just inside A's corners, inside B's cell, below A and to the left of A.
    font.drawString("AB", 10.0f, 20.0f, 16.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(red(11, 21));
    EXPECT_TRUE(red(24, 34));
    EXPECT_TRUE(black(28, 22)) << "B's cell is transparent";
    EXPECT_TRUE(black(12, 38));
    EXPECT_TRUE(black(8, 22));

    // A line feed returns to the start one line lower; code 255 uses the
    // bottom-right cell.
    font.drawString("A\nA", 200.0f, 0.0f, 8.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    // The second 'A' at size 8 covers x 200..207 and y 8..15; pixel 211 would be red if the line
    // feed kept the x position at 208.
    EXPECT_TRUE(red(203, 11));
    EXPECT_TRUE(black(211, 11));
    font.drawString("\xff", 300.0f, 300.0f, 16.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(red(308, 308));
}

TEST_F(FontGl, CentredTextLandsOnWholePixels)
{
    GLFont font(GLTexture(std::string("gfx\\font.tga")));
    // 4 glyphs of 10 in (0, 0, 100, 50): drawn from (30, 20).
    font.drawStringCentered("AAAA", 0.0f, 0.0f, 100.0f, 50.0f, 10.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    // The 40-pixel string starts at (100 - 40) / 2 = 30 and (50 - 10) / 2 = 20, so it covers x
    // 30..69 and y 20..29. The black probes sit one pixel outside each edge.
    EXPECT_TRUE(red(30, 20));
    EXPECT_TRUE(red(69, 29));
    EXPECT_TRUE(black(29, 25));
    EXPECT_TRUE(black(70, 25));
    EXPECT_TRUE(black(35, 19));
    EXPECT_TRUE(black(35, 30));
    // Width 101: x = roundFloat(30.5) = 31.
    GLWindow::clearScreen(0.0f, 0.0f, 0.0f);
    font.drawStringCentered("AAAA", 0.0f, 0.0f, 101.0f, 50.0f, 10.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(black(30, 25));
    EXPECT_TRUE(red(31, 25));
}

TEST_F(FontGl, NothingIsTouchedForEmptySizesOrNoText)
{
    GLFont font(GLTexture(std::string("gfx\\font.tga")));
    // Known texture, blend and colour state is set first, so any change made by the empty draws
    // would show.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    // Size 0, a negative size, null text and a centred call of size 0 must each return before
    // touching GL state.
    font.drawString("A", 10.0f, 10.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    font.drawString("A", 10.0f, 10.0f, -5.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    font.drawString(nullptr, 10.0f, 10.0f, 16.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    font.drawStringCentered("A", 0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(1.0f, colour[2]);
    EXPECT_TRUE(black(12, 12));

    // Drawing restores the enable flags.
    font.drawString("A", 10.0f, 10.0f, 16.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(FontGl, AssignmentsKeepOrSwapTheAtlas)
{
    GLFont font(GLTexture(std::string("gfx\\font.tga")));
    GLFont same(font);
    EXPECT_EQ(font.texture.texId, same.texture.texId);
    EXPECT_EQ(2, info("gfx\\font.tga").refCount);
    std::string name = "gfx\\Font.TGA";
    // A name differing only in case from the current atlas keeps the same texture the copy holds.
    font = name;
    EXPECT_EQ("gfx\\Font.TGA", name) << "the font's string is not changed";
    EXPECT_EQ(same.texture.texId, font.texture.texId);
    // An unknown name swaps in a different texture, the checkerboard. Assigning the copy brings
    // the atlas back, and a const char* name takes the same path as a string.
    font = std::string("gfx\\nothing.tga");
    EXPECT_NE(same.texture.texId, font.texture.texId);
    font = same;
    EXPECT_EQ(same.texture.texId, font.texture.texId);
    font = "gfx\\nothing.tga";
    EXPECT_EQ(16, font.texture.width);
}

} // namespace
