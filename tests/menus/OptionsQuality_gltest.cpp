// The options menu's commit in a real window: a new texture detail level or
// sample count reloads every texture behind the loading screen, the
// anisotropic level follows the quality level, and the next showing detects
// what is really in force.

#include <gtest/gtest.h>

#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "gui/GuiOptionChooser.h"
#include "menus/GameMenus.h"
#include "menus/Menu_Options.h"
#include "support/GlTestWindow.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

class OptionsQualityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        GameMenus::initialise();
    }
    void TearDown() override
    {
        GameMenus::shutdown();
        gltest::closeWindow();
    }
    static void choose(unsigned level)
    {
        Menu_Options::graphicQualityChooser->setCurrentOption(level);
        Menu_Options::commitSettings();
    }
    static unsigned shown()
    {
        GameMenus::setCurrentMenu(3); // showing detects the state in force
        return Menu_Options::graphicQualityChooser->currentOption;
    }
    static uint32_t expectedAnisotropy(uint32_t level)
    {
        if (!GLTextureManager::anisotropySupported)
            return GLTextureManager::anisotropyLevel;
        return level < GLTextureManager::maxAnisotropy ? level : GLTextureManager::maxAnisotropy;
    }

    gametest::TemporaryWorkingFolder folder;
};

TEST_F(OptionsQualityTest, QualityLevelsSetDetailSamplesAndFiltering)
{
    EXPECT_EQ(shown(), 2u); // a fresh window at full detail without multisampling: "normal"
    GLTexture texture("gfx\\missing.tga");

    choose(0);
    EXPECT_EQ(GLTextureManager::textureDetailLevel, 2u);
    EXPECT_EQ(GLWindow::getAntiAliasingMode(), 1);
    EXPECT_EQ(GLTextureManager::anisotropyLevel, expectedAnisotropy(1));
    EXPECT_TRUE(GLWindow::exists());
    EXPECT_EQ(GLWindow::getEventListener(), nullptr) << "the loading screen gave the listener back";
    EXPECT_EQ(shown(), 0u);

    choose(1);
    EXPECT_EQ(GLTextureManager::textureDetailLevel, 1u);
    EXPECT_EQ(shown(), 1u);

    choose(2);
    EXPECT_EQ(GLTextureManager::textureDetailLevel, 0u);
    EXPECT_EQ(shown(), 2u);

    // More samples re-create the window when the device has them; either
    // way the next showing tells what was granted.
    for (unsigned level : {3u, 5u, 2u})
    {
        choose(level);
        ASSERT_TRUE(GLWindow::exists());
        EXPECT_EQ(GLTextureManager::textureDetailLevel, 0u);
        int samples = GLWindow::getAntiAliasingMode();
        unsigned expected = samples > 7 ? 5u : samples > 3 ? 4u : samples > 1 ? 3u : 2u;
        EXPECT_EQ(shown(), expected) << "asked for level " << level;
        if (samples == Menu_Options::qualitySamples[level])
        {
            EXPECT_EQ(GLTextureManager::anisotropyLevel, expectedAnisotropy(Menu_Options::qualityAnisotropy[level]));
        }
    }
    EXPECT_EQ(GLWindow::getAntiAliasingMode(), 1);
    // The handle follows its texture through the reloads.
    GLTextureManager::Info info;
    ASSERT_TRUE(GLTextureManager::getTextureInfo("gfx\\missing.tga", info));
    EXPECT_EQ(info.texId, texture.texId);
}

TEST_F(OptionsQualityTest, FullScreenFollowsItsChooser)
{
    GameMenus::setCurrentMenu(3);
    EXPECT_EQ(Menu_Options::fullscreenChooser->currentOption, GLWindow::isFullscreen() ? 1u : 0u);
    Menu_Options::fullscreenChooser->setCurrentOption(1);
    Menu_Options::commitSettings();
    bool full = GLWindow::isFullscreen();
    if (full)
    {
        EXPECT_EQ(GLWindow::getClientWidth(), GLWindow::getScreenWidth());
    }
    GameMenus::setCurrentMenu(3);
    EXPECT_EQ(Menu_Options::fullscreenChooser->currentOption, full ? 1u : 0u);

    Menu_Options::fullscreenChooser->setCurrentOption(0);
    Menu_Options::commitSettings();
    EXPECT_FALSE(GLWindow::isFullscreen());
    EXPECT_TRUE(gltest::pumpUntil([] { return GLWindow::getClientWidth() == 800 && GLWindow::getClientHeight() == 600; }));
    EXPECT_EQ(GLWindow::getClientWidth(), 800);
    EXPECT_EQ(GLWindow::getClientHeight(), 600);
}

} // namespace
