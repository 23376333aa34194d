/*
 * These tests check how the static GLWindow interface behaves when no window exists. Every query
 * returns zero, false, an empty string or a fixed default. Every action returns without creating a
 * window, and the file boxes answer as if cancelled. Creating a window with DISPLAY unset and
 * dialogs disabled ends the process with exit code 1 and a reason.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/GLWindow.h"
#include "platform/MessageBox.h"

namespace
{

TEST(GLWindowWithoutWindow, QueriesAnswerZeroOrFalse)
{
    ASSERT_FALSE(GLWindow::exists());
    EXPECT_EQ(0, GLWindow::getClientWidth());
    EXPECT_EQ(0, GLWindow::getClientHeight());
    EXPECT_EQ(0, GLWindow::getScreenWidth());
    EXPECT_EQ(0, GLWindow::getX());
    EXPECT_EQ("", GLWindow::getTitle());
    EXPECT_FALSE(GLWindow::isMinimised());
    EXPECT_FALSE(GLWindow::hasFocus());
    EXPECT_FALSE(GLWindow::isResizeable());
    EXPECT_FALSE(GLWindow::mouseInClientArea());
    // Without a window, no anti-aliasing mode can be set, so the mode stays at 1.
    EXPECT_FALSE(GLWindow::setAntiAliasingMode(4));
    EXPECT_FALSE(GLWindow::setAntiAliasingMode(1));
    EXPECT_EQ(1, GLWindow::getAntiAliasingMode());
    EXPECT_EQ(1, GLWindow::getCursor());
    EXPECT_TRUE(GLWindow::vsyncEnabled());
    EXPECT_EQ(0, GLWindow::keyboardKeyToAscii(0x41));
    EXPECT_FALSE(GLWindow::keyboardKeyPressed(0x41));
    // Nothing of this may fail without a window.
    GLWindow::run();
    GLWindow::close();
    GLWindow::requestRepaint();
    GLWindow::setClientSize(640, 480);
    GLWindow::setFullscreen(true, 640, 480);
    EXPECT_FALSE(GLWindow::isFullscreen());
    GLWindow::centerMouse();
    GLWindow::swapBuffers();
    // None of the calls above may create a window as a side effect.
    EXPECT_FALSE(GLWindow::exists());
}

TEST(GLWindowWithoutWindow, FileBoxesAnswerAsCancelled)
{
    EXPECT_EQ("", GLWindow::showOpenFileBox());
    EXPECT_EQ("", GLWindow::showSaveFileBox({{"Levels", "*.brel"}}));
}

TEST(GLWindowDeathTest, CreationWithoutADisplayShowsTheReasonAndExits)
{
    // EXPECT_EXIT runs the block in a child process, so clearing DISPLAY and disabling dialogs do
    // not leak into other tests. The message is matched as a regular expression against the
    // child's standard error.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            platform::setDialogsEnabled(false);
            GLWindow::createWindow("No display", 800, 600);
        },
        ::testing::ExitedWithCode(1), "Unable to create window: couldn't get program handle.");
}

} // namespace
