// Under a window manager that sets the full-screen state first and moves the
// window afterwards: a switch waits for that move before sizing the window,
// which the move would otherwise undo.

#include <gtest/gtest.h>

#include <string>

#include "support/GlTestWindow.h"
#include "support/ScriptedWindowManager.h"
#include "support/ServerView.h"
#include "engine/GLWindow.h"

namespace
{

TEST(GLWindowLateManagerTest, AFullScreenSwitchWaitsForTheMoveThatFollowsTheState)
{
    gltest::ScriptedWindowManager manager(60);
    ASSERT_TRUE(manager.running()) << "another window manager runs";
    gltest::OtherClient client;
    ASSERT_TRUE(client.connected());
    gltest::openWindow(800, 600);
    ASSERT_TRUE(GLWindow::exists());
    const unsigned long window = GLWindow::windowHandle;
    const int screenW = GLWindow::getScreenWidth();
    const int screenH = GLWindow::getScreenHeight();
    // Left at a size other than the one before full screen, which the
    // manager gives back first.
    const int sizes[][2] = {{640, 480}, {1024, 700}, {800, 600}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        GLWindow::setFullscreen(true, screenW, screenH);
        // Then the game reads what the manager did, once it has.
        EXPECT_TRUE(gltest::pumpUntil([&] {
            const gltest::ServerView view = client.view(window);
            return view.fullscreen && view.x == 0 && view.y == 0 && view.width == screenW && view.height == screenH &&
                   gltest::gameSees(view);
        }));
        gltest::ServerView full = client.view(window);
        EXPECT_TRUE(full.fullscreen);
        EXPECT_EQ(0, full.x);
        EXPECT_EQ(0, full.y);
        EXPECT_EQ(screenW, full.width);
        EXPECT_EQ(screenH, full.height);
        gltest::expectGameSees(full);

        GLWindow::setFullscreen(false, size[0], size[1]);
        EXPECT_TRUE(gltest::pumpUntil([&] {
            const gltest::ServerView view = client.view(window);
            return !view.fullscreen && view.width == size[0] && view.height == size[1] && gltest::gameSees(view);
        }));
        gltest::ServerView left = client.view(window);
        EXPECT_FALSE(left.fullscreen);
        EXPECT_EQ(size[0], left.width);
        EXPECT_EQ(size[1], left.height);
        EXPECT_EQ(screenW / 2 - size[0] / 2, left.x);
        EXPECT_EQ(screenH / 2 - size[1] / 2, left.y);
        gltest::expectGameSees(left);
    }
    gltest::closeWindow();
}

} // namespace
