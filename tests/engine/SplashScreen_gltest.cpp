#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/AudioFixtures.h"
#include "support/GlTestWindow.h"
#include "support/ShownPixels.h"
#include "support/TgaFixtures.h"
#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "engine/SplashScreen.h"

namespace
{

struct CountingListener : GLWindowEventListener
{
    int keys = 0;
    int closings = 0;
    void keyboardPressed(unsigned) override { ++keys; }
    void windowClosing() override { ++closings; }
};

const uint32_t stripeColours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};   // ARGB
const uint32_t spriteColours[2] = {0xFFFF00FFu, 0xFF00FFFFu};

// A 32-bit TGA, top row first, whose pixel (x, y) is colour(x, y) in ARGB.
void writeTga(const std::string& path, int width, int height, const std::function<uint32_t(int, int)>& colour)
{
    tgatest::TgaHeaderFields fields;
    fields.width = uint16_t(width);
    fields.height = uint16_t(height);
    std::vector<uint8_t> bytes = tgatest::tgaHeader(fields);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // appendPixel takes a packed BGRA value with blue lowest, which
            // is the ARGB value as written.
            tgatest::appendPixel(bytes, colour(x, y));
        }
    ASSERT_TRUE(tgatest::writeBytes(path, bytes));
}

std::vector<int> rgb(uint32_t argb)
{
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

class SplashScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.makeFolder("cfg");
        folder.makeFolder("gfx");
        folder.makeFolder("gfx/loading");
        // Four vertical stripes of 16 texels each.
        writeTga(folder.file("gfx/loading/back.tga"), 64, 32, [](int x, int) { return stripeColours[x / 16]; });
        for (int f = 0; f < 2; ++f)
            writeTga(folder.file("gfx/loading/drop_frame0" + std::to_string(f) + ".tga"), 16, 16,
                     [f](int, int) { return spriteColours[f]; });
        writeConfig(64, 10.0f);
        folder.enter();
        gltest::openWindow(800, 600);
        GLWindow::setEventListener(&listener);
    }
    void TearDown() override
    {
        SplashScreen::stop();
        gltest::closeWindow();
        GLWindow::setEventListener(nullptr);
    }

    void writeConfig(int shownWidth, float speed)
    {
        std::string text = "splashBackground = GFX\\Loading\\Back.tga\n"
                           "splashBackgroundW = " + std::to_string(shownWidth) + "\n"
                           "splashBackgroundH = 32\n"
                           "splashAnimation = gfx\\loading\\drop_frame00.tga\n"
                           "splashAnimationX = 400\nsplashAnimationY = 300\n"
                           "splashAnimationSpeed = " + std::to_string(speed) + "\n";
        ASSERT_TRUE(audiotest::writeFile(folder.file("cfg/splashScreen.cfg"), std::vector<uint8_t>(text.begin(), text.end())));
    }

    static bool near(const std::vector<int>& a, const std::vector<int>& b)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 3)
                return false;
        return true;
    }

    // Pumps the main thread until the window shows the colour at (x, y).
    static bool waitForShown(int x, int y, uint32_t colour)
    {
        return gltest::pumpUntil([&] { return near(showntest::shownPixel(x, y), rgb(colour)); });
    }

    audiotest::TemporaryFolder folder;
    CountingListener listener;
};

TEST_F(SplashScreenTest, BackgroundAndSpriteWithItsShadowReachTheWindow)
{
    SplashScreen::run();
    // The whole texture width is shown: the outer stripes at the edges.
    EXPECT_TRUE(waitForShown(10, 300, stripeColours[0]));
    EXPECT_TRUE(waitForShown(790, 300, stripeColours[3]));
    EXPECT_TRUE(waitForShown(300, 10, stripeColours[1]));
    // The sprite at its centre, with a black shadow one unit down and right.
    EXPECT_TRUE(gltest::pumpUntil([] {
        std::vector<int> centre = showntest::shownPixel(400, 300);
        return near(centre, rgb(spriteColours[0])) || near(centre, rgb(spriteColours[1]));
    }));
    EXPECT_TRUE(waitForShown(408, 308, 0xFF000000u));
    // Both frames come round at 10 frames a second.
    EXPECT_TRUE(waitForShown(400, 300, spriteColours[1]));
    EXPECT_TRUE(waitForShown(400, 300, spriteColours[0]));
    SplashScreen::stop();
    EXPECT_EQ(&listener, GLWindow::getEventListener());
}

TEST_F(SplashScreenTest, HalfTheTextureWidthShowsTheMiddleStripes)
{
    writeConfig(32, 10.0f);
    SplashScreen::run();
    // u from 0.25 to 0.75: texels 16 to 48 over the 800 units.
    EXPECT_TRUE(waitForShown(100, 300, stripeColours[1]));
    EXPECT_TRUE(waitForShown(700, 300, stripeColours[2]));
    SplashScreen::stop();
}

// Fifty loading screens in a row while the main thread pumps: input during
// loading reaches nobody, the listener is back after each stop.
TEST_F(SplashScreenTest, FiftyStartAndStopCyclesWhileTheMainThreadPumps)
{
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        SplashScreen::run();
        ASSERT_TRUE(SplashScreen::ready);
        ASSERT_NE(&listener, GLWindow::getEventListener());
        if (cycle % 10 == 0)
        {
            gltest::sendKeysym(XK_a, true);
            gltest::sendKeysym(XK_a, false);
        }
        gltest::pumpFor(cycle % 3 == 0 ? 40 : 5);
        SplashScreen::stop();
        ASSERT_EQ(&listener, GLWindow::getEventListener());
        ASSERT_FALSE(SplashScreen::running);
        ASSERT_EQ(nullptr, SplashScreen::thread);
    }
    gltest::pumpFor(100);
    EXPECT_EQ(0, listener.keys);
    EXPECT_TRUE(GLWindow::exists());

    gltest::sendKeysym(XK_a, true);
    gltest::sendKeysym(XK_a, false);
    EXPECT_TRUE(gltest::pumpUntil([&] { return listener.keys > 0; }));
}

// A close request while loading is carried out only after the loading thread
// has stopped; stop() afterwards finds nothing left to do.
TEST_F(SplashScreenTest, ACloseRequestWhileLoadingStopsTheThreadBeforeTheWindowGoes)
{
    SplashScreen::run();
    EXPECT_TRUE(waitForShown(10, 300, stripeColours[0]));
    gltest::sendCloseRequest();
    EXPECT_TRUE(gltest::pumpUntil([] { return !GLWindow::exists(); }));
    EXPECT_FALSE(SplashScreen::running);
    EXPECT_EQ(nullptr, SplashScreen::thread);
    EXPECT_EQ(0, listener.closings);
    SplashScreen::stop();
    EXPECT_FALSE(GLWindow::exists());
}

TEST_F(SplashScreenTest, AMissingSettingsFileStillGivesAScreenThatStops)
{
    std::remove(folder.file("cfg/splashScreen.cfg").c_str());
    SplashScreen::run();
    EXPECT_TRUE(SplashScreen::ready);
    gltest::pumpFor(100);
    SplashScreen::stop();
    EXPECT_EQ(&listener, GLWindow::getEventListener());
}

// A loading screen whose picture is the default texture: a default texture
// that the main thread takes meanwhile must outlive the loading screen.
TEST_F(SplashScreenTest, TheMainThreadsDefaultTextureSurvivesTheLoadingScreen)
{
    writeTga(folder.file("gfx/default.tga"), 8, 8, [](int, int) { return 0xFF808080u; });
    std::string text = "splashBackground = gfx\\default.tga\nsplashBackgroundW = 8\nsplashBackgroundH = 8\n";
    ASSERT_TRUE(audiotest::writeFile(folder.file("cfg/splashScreen.cfg"), std::vector<uint8_t>(text.begin(), text.end())));
    GLTextureManager::Info before;
    ASSERT_FALSE(GLTextureManager::getTextureInfo("gfx\\default.tga", before));
    SplashScreen::run();
    GLTexture* fallback = new GLTexture();
    GLTextureManager::Info during;
    ASSERT_TRUE(GLTextureManager::getTextureInfo("gfx\\default.tga", during));
    EXPECT_EQ(GLTextureManager::currentThreadId(), during.creatorThreadId);
    SplashScreen::stop();
    GLTextureManager::Info after;
    ASSERT_TRUE(GLTextureManager::getTextureInfo("gfx\\default.tga", after));
    EXPECT_EQ(fallback->texId, after.texId);
    EXPECT_EQ(GL_TRUE, glIsTexture(fallback->texId));
    delete fallback;
    EXPECT_FALSE(GLTextureManager::getTextureInfo("gfx\\default.tga", after));
}

} // namespace
