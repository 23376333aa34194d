#include <gtest/gtest.h>

#include "support/GlTestWindow.h"
#include "engine/GLWindow.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// A window that appears under a pointer which then stays still must still
// know where the pointer is: the menus draw their cursor there and hover
// their buttons by it. X sends no motion for a pointer that did not move, only
// the crossing into the new window.

namespace
{

// The test helpers' input goes through the window's own connection, which is
// gone while no window is open; this one lives on its own.
void movePointerWithoutWindow(int screenX, int screenY)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, d);
    XTestFakeMotionEvent(d, DefaultScreen(d), screenX, screenY, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

struct MoveListener : GLWindowEventListener
{
    int moves = 0;
    int x = -1;
    int y = -1;
    void mouseMoved(int mx, int my) override
    {
        ++moves;
        x = mx;
        y = my;
    }
};

class GLWindowPointer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Where the client area lands: the window is opened once to see.
        gltest::openWindow(800, 600);
        ASSERT_TRUE(GLWindow::exists());
        clientX = GLWindow::getClientCenterX() + 1 - GLWindow::getClientWidth() / 2;
        clientY = GLWindow::getClientCenterY() + 1 - GLWindow::getClientHeight() / 2;
        gltest::closeWindow();
        gltest::pumpFor(20);
    }
    void TearDown() override { gltest::closeWindow(); }

    // Opens the window again with the pointer already at the given screen
    // position; the pointer does not move afterwards.
    void reopenWithPointerAt(int screenX, int screenY)
    {
        movePointerWithoutWindow(screenX, screenY);
        gltest::openWindow(800, 600);
        ASSERT_TRUE(GLWindow::exists());
        GLWindow::setEventListener(&listener);
    }

    int clientX = 0;
    int clientY = 0;
    MoveListener listener;
};

TEST_F(GLWindowPointer, AWindowOpenedUnderAStillPointerLearnsItsPosition)
{
    reopenWithPointerAt(clientX + 137, clientY + 221);
    ASSERT_TRUE(gltest::pumpUntil([] { return GLWindow::mouseX != 0 || GLWindow::mouseY != 0; }))
        << "the window still believes the pointer is at its corner";
    EXPECT_EQ(137, GLWindow::mouseX);
    EXPECT_EQ(221, GLWindow::mouseY);
}

TEST_F(GLWindowPointer, APointerOutsideTheNewWindowLeavesThePositionAlone)
{
    ASSERT_GT(clientX, 10);
    ASSERT_GT(clientY, 10);
    reopenWithPointerAt(clientX - 10, clientY - 10);
    gltest::pumpFor(100);
    EXPECT_EQ(0, listener.moves);
    EXPECT_EQ(0, GLWindow::mouseX);
    EXPECT_EQ(0, GLWindow::mouseY);
}

} // namespace
