// The shipped menu layout against the shipped data: the map menu's card
// holds the longest level name of the maps folder with the chooser's arrows
// and a margin, every chooser's rectangle takes the clicks on its drawn
// arrows, every button takes a press that comes with the pointer's arrival,
// and the level-finished screen names the level time's row.

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "support/EnteredFolder.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/ConfigFile.h"
#include "engine/GLTextureManager.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiOptionChooser.h"
#include "gui/GuiScreen.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"
#include "platform/AudioDevice.h"
#include "platform/PlatformFile.h"

namespace
{

const std::string sourceData = std::string(QUENMERE_SOURCE_DIR) + "/data";
const std::string builtData = std::string(QUENMERE_BINARY_DIR) + "/data";

// Width of a 32-bit TGA of the built data, 0 when it is not there.
int tgaWidth(const std::string& gamePath)
{
    std::string path = builtData + "/" + gamePath;
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    std::ifstream file(path, std::ios::binary);
    unsigned char header[18] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return 0;
    return header[12] | (header[13] << 8);
}

TEST(ShippedMenuLayout, TheMapCardHoldsTheLongestLevelNameWithItsArrows)
{
    size_t longest = 0;
    std::string longestName;
    if (DIR* maps = opendir((builtData + "/maps").c_str()))
    {
        while (const dirent* entry = readdir(maps))
            if (std::strstr(entry->d_name, ".brel") && std::strlen(entry->d_name) > longest)
            {
                longest = std::strlen(entry->d_name);
                longestName = entry->d_name;
            }
        closedir(maps);
    }
    ConfigFile layout((sourceData + "/cfg/menu_loadMap.cfg").c_str());
    const int leftArrow = tgaWidth(layout.getVarAsString("optionChooserLeftButtons_frames_outOfFocus"));
    const int rightArrow = tgaWidth(layout.getVarAsString("optionChooserRightButtons_frames_outOfFocus"));
    if (longest == 0 || leftArrow == 0 || rightArrow == 0)
        GTEST_SKIP() << "the data folder is not built (target game_data)";

    // The chooser centres the name on its box and puts the arrows against
    // the name's ends.
    const float glyph = layout.getVarAsFloat("optionChooserFontSizes");
    const float centre = layout.getVarAsFloat("mapChooser_x") + layout.getVarAsFloat("mapChooser_w") * 0.5f;
    const float left = centre - float(longest) * glyph * 0.5f - float(leftArrow);
    const float right = centre + float(longest) * glyph * 0.5f + float(rightArrow);
    const float panelLeft = layout.getVarAsFloat("panel_x");
    const float panelRight = panelLeft + layout.getVarAsFloat("panel_w");
    const float margin = 16.0f;
    SCOPED_TRACE(longestName);
    EXPECT_GE(left, panelLeft + margin);
    EXPECT_LE(right, panelRight - margin);
    // The title stays on the card too.
    const float titleLeft = layout.getVarAsFloat("mapLabel_x");
    const float titleGlyph = layout.getVarAsFloat("labelFontSizes");
    const float titleRight = titleLeft + float(std::strlen("Choose Map to load")) * titleGlyph;
    EXPECT_GE(titleLeft, panelLeft + margin);
    EXPECT_LE(titleRight, panelRight - margin);
}

// The ten menus built from the built data folder, as the game builds them
// (textures without OpenGL, sound on the manual mixer).
class ShippedMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (access((builtData + "/maps").c_str(), F_OK) != 0 || access((builtData + "/cfg").c_str(), F_OK) != 0)
            GTEST_SKIP() << "the data folder is not built (target game_data)";
        ASSERT_TRUE(folder.enter(builtData));
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Manual));
        SoundSystem::initialise();
        SoundManager::initialise();
        GameMenus::initialise();
    }
    void TearDown() override
    {
        if (!folder.entered())
            return;
        GameMenus::shutdown();
        SoundManager::shutdown();
        SoundSystem::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
    }

    foldertest::EnteredFolder folder;
};

struct Box
{
    int left, top, right, bottom; // right and bottom are outside
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << box.left << ".." << box.right << " x " << box.top << ".." << box.bottom;
}

// What the player sees of an arrow: its picture and the shadow under it.
Box drawnArrow(const GuiAnimatedButton& arrow)
{
    const int shadowX = int(arrow.dropShadow ? arrow.dropShadowOffsetX : 0.0f);
    const int shadowY = int(arrow.dropShadow ? arrow.dropShadowOffsetY : 0.0f);
    return {arrow.x + std::min(shadowX, 0), arrow.y + std::min(shadowY, 0),
            arrow.x + arrow.width + std::max(shadowX, 0), arrow.y + arrow.height + std::max(shadowY, 0)};
}

// A press goes to the chooser only where its rectangle is under the pointer,
// and the window's pixels are mapped to the nearest unit: in a window wider
// than 800 the last pixel column of an arrow can land on the unit just past
// its edge. So every drawn arrow needs its rectangle one unit beyond it.
TEST_F(ShippedMenusTest, EveryChooserTakesTheClicksOnItsDrawnArrowsWithEachOption)
{
    const int pixelSlack = 1;
    int choosers = 0;
    for (int id = 1; id <= GameMenus::menuCount; ++id)
    {
        GuiScreen* screen = GameMenus::menus[id - 1];
        ASSERT_NE(screen, nullptr);
        for (GuiWidget* widget : screen->widgets)
        {
            GuiOptionChooser* chooser = dynamic_cast<GuiOptionChooser*>(widget);
            if (!chooser)
                continue;
            ++choosers;
            const Box area = {chooser->x, chooser->y, chooser->x + chooser->width, chooser->y + chooser->height};
            EXPECT_FALSE(chooser->options.empty()) << "menu " << id;
            const uint32_t shown = chooser->currentOption;
            for (uint32_t option = 0; option < chooser->options.size(); ++option)
            {
                chooser->setCurrentOption(option);
                chooser->windowRedrawing();
                ASSERT_NE(chooser->leftButton.getCurrentFrame(), nullptr) << "menu " << id;
                ASSERT_NE(chooser->rightButton.getCurrentFrame(), nullptr) << "menu " << id;
                for (const GuiAnimatedButton* arrow : {&chooser->leftButton, &chooser->rightButton})
                {
                    const Box drawn = drawnArrow(*arrow);
                    SCOPED_TRACE(::testing::Message()
                                 << "menu " << id << ", \"" << chooser->options[option] << "\", "
                                 << (arrow == &chooser->leftButton ? "left" : "right") << " arrow " << drawn
                                 << ", chooser " << area);
                    EXPECT_GE(drawn.left - pixelSlack, area.left);
                    EXPECT_LE(drawn.right + pixelSlack, area.right);
                    EXPECT_GE(drawn.top - pixelSlack, area.top);
                    EXPECT_LE(drawn.bottom + pixelSlack, area.bottom);
                }
            }
            chooser->setCurrentOption(shown);
        }
    }
    // At least the four of the options menu and the map menu's.
    EXPECT_GE(choosers, 5);
}

// The pointer moved onto a button and pressed in the same breath, with no
// redraw between: the press must reach the button the pointer has just
// reached, on every menu, whatever else the menu lays under or over it.
TEST_F(ShippedMenusTest, APressRightAfterThePointerReachesAButtonActsOnIt)
{
    int buttons = 0;
    for (int id = 1; id <= GameMenus::menuCount; ++id)
    {
        GuiScreen* screen = GameMenus::menus[id - 1];
        ASSERT_NE(screen, nullptr);
        for (GuiWidget* widget : screen->widgets)
        {
            GuiAnimatedButton* button = dynamic_cast<GuiAnimatedButton*>(widget);
            if (!button || !button->mousePressedCallback)
                continue;
            ++buttons;
            screen->reset();
            const int x = button->x + button->width / 2;
            const int y = button->y + button->height / 2;
            SCOPED_TRACE(::testing::Message() << "menu " << id << ", button at " << x << "," << y);
            screen->mouseMoved(x, y);
            screen->mousePressed(x, y, 1);
            EXPECT_EQ(screen->focusedWidget, button);
            EXPECT_TRUE(screen->delayedEventPending(button)) << "the press did not reach the button";
            EXPECT_EQ(button->state, 2u) << "the button does not show the click";
        }
        screen->reset();
    }
    // Every page has at least its back or answer buttons.
    EXPECT_GE(buttons, 20);

    // The back buttons that only lead back do so once their delay is over.
    for (int id : {GameMenus::MENU_HIGHSCORES, GameMenus::MENU_INSTRUCTIONS, GameMenus::MENU_LOADMAP,
                   GameMenus::MENU_CREDITS})
    {
        SCOPED_TRACE(::testing::Message() << "menu " << id);
        GameMenus::setCurrentMenu(GameMenus::MENU_MAIN);
        GameMenus::setCurrentMenu(id);
        GuiScreen* screen = GameMenus::currentMenu;
        GuiWidget* back = screen->defaultFocusWidget;
        ASSERT_NE(back, nullptr);
        screen->mouseMoved(back->x + 1, back->y + 1);
        screen->mousePressed(back->x + 1, back->y + 1, 1);
        screen->runDelayedEvents(MenuBuilder::buttonDelay);
        EXPECT_EQ(GameMenus::getCurrentMenu(), GameMenus::MENU_MAIN);
    }
}

TEST(ShippedMenuLayout, TheLevelTimeRowHasItsLabelInTheLabelsColumn)
{
    ConfigFile layout((sourceData + "/cfg/menu_levelFinished.cfg").c_str());
    ASSERT_TRUE(layout.variableExists("timeLabel_x"));
    EXPECT_EQ(layout.getVarAsInt("timeLabel_x"), layout.getVarAsInt("waterScoreLabel_x"));
    EXPECT_EQ(layout.getVarAsInt("timeLabel_y"), layout.getVarAsInt("timeDisplay_y"));
    const float glyph = layout.getVarAsFloat("labelFontSizes");
    const float labelRight = layout.getVarAsFloat("timeLabel_x") + float(std::strlen("Level time:")) * glyph;
    EXPECT_LE(labelRight, layout.getVarAsFloat("timeDisplay_x"));
}

} // namespace
