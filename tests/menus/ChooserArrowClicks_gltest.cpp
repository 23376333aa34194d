// The shipped menus in the running game at several window sizes, clicked as
// a player clicks: the pointer moved onto a drawn arrow of an option chooser
// through the X server and a button pressed there steps the option. The
// arrows sit against the ends of the text, so the longest text puts them
// furthest out; each arrow is clicked on its outermost pixel column and on
// its middle, with the longest option from which it can step.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "engine/GLWindow.h"
#include "game/Game.h"
#include "gui/GuiOptionChooser.h"
#include "menus/GameMenus.h"
#include "menus/Menu_LoadMap.h"
#include "menus/Menu_Options.h"
#include "platform/PlatformFile.h"
#include "support/EnteredFolder.h"
#include "support/GlTestWindow.h"

namespace
{

const std::string builtData = std::string(QUENMERE_BINARY_DIR) + "/data";

struct WindowSize
{
    int width;
    int height;
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << "x" << size.height;
}

class ChooserArrowClicksTest : public ::testing::TestWithParam<WindowSize>
{
protected:
    void SetUp() override
    {
        if (access((builtData + "/maps/testLevel.brel").c_str(), F_OK) != 0)
            GTEST_SKIP() << "the data folder is not built (target game_data)";
        ASSERT_TRUE(folder.enter(builtData));
        gltest::openWindow(GetParam().width, GetParam().height);
        if (GLWindow::getScreenWidth() < GetParam().width || GLWindow::getScreenHeight() < GetParam().height)
            GTEST_SKIP() << "the screen is smaller than the window: the pointer cannot reach all of it";
        ASSERT_EQ(GLWindow::getClientWidth(), GetParam().width);
        ASSERT_EQ(GLWindow::getClientHeight(), GetParam().height);
        Game::paused = 0;
        Game::consoleOpen = 0;
        Game::initialise("maps\\testLevel.brel");
        gameStarted = true;
        listener = GLWindow::getEventListener();
        GLWindow::setEventListener(&game);
    }
    void TearDown() override
    {
        if (!folder.entered())
            return;
        if (gameStarted)
        {
            GLWindow::setEventListener(listener);
            Game::shutdown();
        }
        gltest::closeWindow();
    }

    // From the main menu: the first Down only focuses the start button, each
    // further one moves down the column, Return opens the menu.
    static void openFromMainMenu(int downs, int menuId)
    {
        ASSERT_EQ(GameMenus::getCurrentMenu(), 1);
        for (int i = 0; i < downs; ++i)
            gltest::typeKeysym(XK_Down);
        gltest::typeKeysym(XK_Return);
        ASSERT_TRUE(gltest::playUntil([menuId] { return GameMenus::getCurrentMenu() == menuId; }));
    }
    static int clientScreenX() { return GLWindow::getClientCenterX() + 1 - GLWindow::getClientWidth() / 2; }
    static int clientScreenY() { return GLWindow::getClientCenterY() + 1 - GLWindow::getClientHeight() / 2; }
    static void movePointer(int x, int y)
    {
        gltest::movePointerTo(clientScreenX() + x, clientScreenY() + y);
        EXPECT_TRUE(gltest::playUntil([x, y] { return GLWindow::mouseX == x && GLWindow::mouseY == y; }));
    }

    // Shows `shown`, clicks the arrow of one side on its outermost pixel
    // column or on its middle, and checks the option that follows.
    static void clickArrow(GuiOptionChooser* chooser, uint32_t shown, bool right, bool outerEdge, uint32_t expected)
    {
        chooser->setCurrentOption(shown);
        gltest::playFor(40); // the next frame moves the arrows to the text's ends
        const GuiAnimatedButton& arrow = right ? chooser->rightButton : chooser->leftButton;
        // The window draws the 800 by 600 screen stretched over its client
        // area; a quad covers the pixels whose centres lie inside it.
        const float scaleX = float(GLWindow::getClientWidth()) / 800.0f;
        const float scaleY = float(GLWindow::getClientHeight()) / 600.0f;
        const int firstColumn = int(std::ceil(float(arrow.x) * scaleX - 0.5f));
        const int endColumn = int(std::ceil(float(arrow.x + arrow.width) * scaleX - 0.5f));
        int column = (firstColumn + endColumn) / 2;
        if (outerEdge)
            column = right ? endColumn - 1 : firstColumn;
        const int row = int((float(arrow.y) + float(arrow.height) * 0.5f) * scaleY);
        SCOPED_TRACE(::testing::Message() << "arrow at " << arrow.x << ".." << arrow.x + arrow.width
                                          << ", chooser at " << chooser->x << ".." << chooser->x + chooser->width
                                          << ", clicked at pixel " << column << ", " << row);
        // From a spot on no widget, so that the move onto the arrow is the
        // one that decides what has the focus.
        movePointer(2, 2);
        movePointer(column, row);
        gltest::sendButton(1, true);
        gltest::sendButton(1, false);
        gltest::playUntil([chooser, shown] { return chooser->currentOption != shown; });
        EXPECT_EQ(chooser->currentOption, expected);
    }

    // Both arrows of a chooser, each with the longest option it can step
    // from, clicked on the edge and in the middle.
    static void clickBothArrows(GuiOptionChooser* chooser, const char* name)
    {
        ASSERT_NE(chooser, nullptr);
        ASSERT_GE(chooser->options.size(), 2u);
        for (bool right : {false, true})
        {
            uint32_t shown = right ? 0 : 1;
            for (uint32_t i = shown; i < chooser->options.size() - (right ? 1 : 0); ++i)
                if (chooser->options[i].size() > chooser->options[shown].size())
                    shown = i;
            const uint32_t expected = right ? shown + 1 : shown - 1;
            for (bool outerEdge : {true, false})
            {
                SCOPED_TRACE(::testing::Message() << name << " showing \"" << chooser->options[shown] << "\", "
                                                  << (right ? "right" : "left") << " arrow, "
                                                  << (outerEdge ? "outer edge" : "middle"));
                clickArrow(chooser, shown, right, outerEdge, expected);
            }
        }
    }

    Game game;
    bool gameStarted = false;
    GLWindowEventListener* listener = nullptr;
    foldertest::EnteredFolder folder;
};

TEST_P(ChooserArrowClicksTest, TheMapChoosersArrowsStepTheMapWithTheLongestNameShowing)
{
    openFromMainMenu(2, 7);
    GuiOptionChooser* maps = Menu_LoadMap::mapChooser;
    ASSERT_NE(maps, nullptr);
    // The name that puts the arrows furthest out steps both ways.
    size_t longest = 0;
    for (size_t i = 1; i < maps->options.size(); ++i)
        if (maps->options[i].size() > maps->options[longest].size())
            longest = i;
    ASSERT_GT(longest, 0u) << "the longest name comes first: its left arrow cannot step";
    ASSERT_LT(longest + 1, maps->options.size()) << "the longest name comes last: its right arrow cannot step";
    clickBothArrows(maps, "the map chooser");
}

TEST_P(ChooserArrowClicksTest, TheOptionsChoosersArrowsStepTheirOptions)
{
    openFromMainMenu(3, 3);
    const struct
    {
        GuiOptionChooser* chooser;
        const char* name;
    } choosers[] = {
        {Menu_Options::fullscreenChooser, "the full-screen chooser"},
        {Menu_Options::musicChooser, "the music chooser"},
        {Menu_Options::soundChooser, "the sound chooser"},
        {Menu_Options::graphicQualityChooser, "the graphic quality chooser"},
    };
    for (const auto& c : choosers)
        clickBothArrows(c.chooser, c.name);
    // Nothing is applied before the back button: the window is as it was.
    EXPECT_FALSE(GLWindow::isFullscreen());
    EXPECT_EQ(GLWindow::getClientWidth(), GetParam().width);
}

// The game's own window, a 16:9 desktop, a 4:3 and a 5:4 one, each
// stretching the 800 by 600 menu its own way; and a width at which, as on
// 1600 and 1920 wide screens, the last pixel column of a quad is taken for
// the unit just past its edge (these screens do not fit the test's display).
INSTANTIATE_TEST_SUITE_P(WindowSizes, ChooserArrowClicksTest,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1280, 720}, WindowSize{1024, 768},
                                           WindowSize{1280, 1024}, WindowSize{1270, 714}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
