// The shipped first level drawn by the game itself: loaded from the built
// data folder, played for a few seconds so the water has fallen, then one
// frame is kept as a PNG picture in the build folder (screenshots/) for
// people to look at, and checked for being a level rather than a blank
// screen, with its layers and water drawn in the frame's order.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/GLWindow.h"
#include "fluid/ParticleManager.h"
#include "fluid/ParticleRenderer.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "level/Level.h"
#include "level/LevelGeometryRenderer.h"
#include "menus/GameMenus.h"
#include "platform/PlatformFile.h"
#include "support/GlCallLog.h"
#include "support/GlTestWindow.h"

namespace
{

// ---- a small PNG writer: 8-bit RGB, stored (uncompressed) deflate blocks ----

uint32_t crc32Of(const uint8_t* data, std::size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    putBigEndian(png, uint32_t(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBigEndian(png, crc32Of(typed.data(), typed.size()));
}

// rgb: width * height * 3 bytes, rows from the top.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y)
    {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), rgb.begin() + std::size_t(y) * width * 3, rgb.begin() + std::size_t(y + 1) * width * 3);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (std::size_t pos = 0; pos < raw.size() || pos == 0;)
    {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (last)
            break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// The last frame the game finished, caught in the back buffer just before
// the swap; rows from the top, RGB.
std::vector<uint8_t> capturedFrame;

void captureFrame()
{
    const int width = GLWindow::getClientWidth();
    const int height = GLWindow::getClientHeight();
    std::vector<uint8_t> rgba = gltest::readBackBuffer(0, 0, width, height);
    capturedFrame.clear();
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        capturedFrame.insert(capturedFrame.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
}

TEST(TestLevelRender, ShippedTestLevelScreenshot)
{
    const std::string dataFolder = std::string(QUENMERE_BINARY_DIR) + "/data";
    struct stat info;
    if (stat((dataFolder + "/maps/testLevel.brel").c_str(), &info) != 0)
        GTEST_SKIP() << "no built data folder with maps/testLevel.brel in " << dataFolder;

    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(dataFolder.c_str()));
    platform::clearPathCache();

    gltest::openWindow(800, 600);
    ASSERT_TRUE(GLWindow::exists());
    Game::paused = 0;
    Game::consoleOpen = 0;
    Game::initialise("maps\\testLevel.brel");
    ASSERT_FALSE(Level::polygons.empty()) << "the shipped level did not load";
    // Straight to play, without menu or camera tour, so the frame shows the level.
    GameMenus::setCurrentMenu(0);
    Camera::setState(1);
    Camera::position = Level::waterStart;

    // The water falls for a while, for a picture worth keeping; what is
    // checked below holds from the first frame on.
    gltest::playFor(2500);
    ASSERT_TRUE(GLWindow::exists());
    ASSERT_FALSE(ParticleManager::particles.empty());
    glcalllog::beforeSwap(captureFrame);
    glcalllog::start();
    Game::draw();
    glcalllog::stop();
    glcalllog::beforeSwap(nullptr);

    // The frame's order: the static lists of layers 0 to 4 in turn, the
    // fluid (bound by the particle renderer's textures) between layers 1 and 2.
    std::vector<unsigned int> listsCalled;
    std::size_t fluidAfterLists = 0;
    int fluidBinds = 0;
    const unsigned int waterTexture = ParticleRenderer::waterTexture->texId;
    for (const glcalllog::Call& c : glcalllog::calls())
    {
        if (c.name == "glCallList")
            listsCalled.push_back(c.ints[0]);
        else if (c.name == "glBindTexture" && c.ints[1] == waterTexture)
        {
            fluidAfterLists = listsCalled.size();
            ++fluidBinds;
        }
    }
    EXPECT_EQ(std::vector<unsigned int>(LevelGeometryRenderer::layerLists, LevelGeometryRenderer::layerLists + 5),
              listsCalled);
    EXPECT_EQ(2, fluidBinds) << "water outlines and water bodies";
    EXPECT_EQ(2u, fluidAfterLists) << "the water is drawn after layer 1's list and before layer 2's";
    const int width = GLWindow::getClientWidth();
    const int height = GLWindow::getClientHeight();
    const std::vector<uint8_t> frame = capturedFrame;
    ASSERT_EQ(std::size_t(width) * height * 3, frame.size());

    Game::shutdown();
    gltest::closeWindow();
    ASSERT_EQ(0, chdir(previous));
    platform::clearPathCache();

    const std::string folder = std::string(QUENMERE_BINARY_DIR) + "/screenshots";
    mkdir(folder.c_str(), 0755);
    const std::string file = folder + "/testLevel.png";
    {
        std::vector<uint8_t> png = encodePng(frame, uint32_t(width), uint32_t(height));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        ASSERT_TRUE(out.good()) << file;
    }
    std::printf("Screenshot of the test level: %s\n", file.c_str());

    // A drawn level is many colours over most of the frame, not the clear colour alone.
    std::set<uint32_t> colours;
    std::size_t background = 0;
    const uint8_t clear[3] = {uint8_t(Game::backgroundColour[0] * 255.0f + 0.5f),
                              uint8_t(Game::backgroundColour[1] * 255.0f + 0.5f),
                              uint8_t(Game::backgroundColour[2] * 255.0f + 0.5f)};
    for (std::size_t i = 0; i < frame.size(); i += 3)
    {
        colours.insert(uint32_t(frame[i]) << 16 | uint32_t(frame[i + 1]) << 8 | frame[i + 2]);
        if (std::abs(frame[i] - clear[0]) <= 1 && std::abs(frame[i + 1] - clear[1]) <= 1 &&
            std::abs(frame[i + 2] - clear[2]) <= 1)
            ++background;
    }
    EXPECT_GT(colours.size(), 500u);
    EXPECT_LT(background, frame.size() / 3 / 2);
}

// The writer itself: a 2 by 2 picture has the bytes a PNG reader expects.
TEST(TestLevelRender, PngWriterFramesTheImage)
{
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<uint8_t> png = encodePng(rgb, 2, 2);
    ASSERT_GT(png.size(), 8u + 25u + 12u);
    EXPECT_EQ(0x89, png[0]);
    EXPECT_EQ('I', png[12]);
    EXPECT_EQ('H', png[13]);
    // CRC of "IEND" with no data is fixed by the format.
    const uint8_t iendCrc[4] = {0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(std::equal(iendCrc, iendCrc + 4, png.end() - 4));
}

} // namespace
