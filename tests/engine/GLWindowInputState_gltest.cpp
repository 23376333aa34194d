// The keyboard, focus and pointer as the message pump's events leave them
// (the per-frame readers' queries) agree with what the X server says, and
// follow presses, releases, motion, warps and focus changes.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "support/GlTestWindow.h"
#include "engine/GLWindow.h"

namespace
{

class GLWindowInputStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        ASSERT_TRUE(gltest::pumpUntil([] { return GLWindow::hasFocus(); }));
    }
    void TearDown() override { gltest::closeWindow(); }
};

TEST_F(GLWindowInputStateTest, KeysFollowPressAndReleaseEvents)
{
    const unsigned left = 0x25;
    EXPECT_FALSE(GLWindow::keyHeldByEvents(left));
    gltest::sendKeysym(XK_Left, true);
    ASSERT_TRUE(gltest::pumpUntil([&] { return GLWindow::keyHeldByEvents(left); }));
    EXPECT_TRUE(GLWindow::keyboardKeyPressed(left));
    EXPECT_FALSE(GLWindow::keyHeldByEvents(0x27));
    gltest::sendKeysym(XK_Left, false);
    ASSERT_TRUE(gltest::pumpUntil([&] { return !GLWindow::keyHeldByEvents(left); }));
    EXPECT_FALSE(GLWindow::keyboardKeyPressed(left));
}

TEST_F(GLWindowInputStateTest, FocusFollowsFocusChanges)
{
    EXPECT_TRUE(GLWindow::hasFocusByEvents());
    unsigned long other = gltest::focusSecondWindow();
    EXPECT_TRUE(gltest::pumpUntil([] { return !GLWindow::hasFocusByEvents(); }));
    EXPECT_FALSE(GLWindow::hasFocus());
    gltest::destroySecondWindow(other);
}

// A key held while another window has the focus is not seen by events; the
// state is read again once the focus comes back.
TEST_F(GLWindowInputStateTest, KeysHeldWhileUnfocusedAreSeenWhenTheFocusReturns)
{
    const unsigned right = 0x27;
    EXPECT_FALSE(GLWindow::keyHeldByEvents(right));
    unsigned long other = gltest::focusSecondWindow();
    ASSERT_TRUE(gltest::pumpUntil([] { return !GLWindow::hasFocusByEvents(); }));
    gltest::sendKeysym(XK_Right, true);
    gltest::destroySecondWindow(other);
    GLWindow::giveFocous();
    EXPECT_TRUE(gltest::pumpUntil([&] { return GLWindow::hasFocusByEvents() && GLWindow::keyHeldByEvents(right); }));
    gltest::sendKeysym(XK_Right, false);
    EXPECT_TRUE(gltest::pumpUntil([&] { return !GLWindow::keyHeldByEvents(right); }));
}

TEST_F(GLWindowInputStateTest, PointerOffsetFromTheCentreFollowsMotionAndWarps)
{
    const int cx = GLWindow::getClientCenterX();
    const int cy = GLWindow::getClientCenterY();
    gltest::movePointerTo(cx + 40, cy - 25);
    int dx = 0;
    int dy = 0;
    ASSERT_TRUE(gltest::pumpUntil([&] { return GLWindow::mouseOffsetFromCenter(dx, dy) && dx == 40; }));
    EXPECT_EQ(-25, dy);

    // Centring is known at once, and the motion reported before it (still
    // to be read by the pump) does not bring the old position back.
    gltest::movePointerTo(cx + 60, cy);
    GLWindow::centerMouseByEvents();
    EXPECT_TRUE(GLWindow::mouseOffsetFromCenter(dx, dy));
    EXPECT_EQ(0, dx);
    EXPECT_EQ(0, dy);
    GLWindow::run();
    EXPECT_TRUE(GLWindow::mouseOffsetFromCenter(dx, dy));
    EXPECT_EQ(0, dx) << "the motion from before the warp was taken as the position";
    gltest::pumpFor(50);
    EXPECT_TRUE(GLWindow::mouseOffsetFromCenter(dx, dy));
    EXPECT_EQ(0, dx);
    EXPECT_EQ(0, dy);
    EXPECT_EQ(cx, GLWindow::getMouseScreenX());
    EXPECT_EQ(cy, GLWindow::getMouseScreenY());

    // Leaving the client area is seen without asking the server.
    gltest::movePointerTo(cx - 500, cy);
    EXPECT_TRUE(gltest::pumpUntil([&] { return !GLWindow::mouseOffsetFromCenter(dx, dy); }));
    EXPECT_FALSE(GLWindow::mouseInClientArea());
    gltest::movePointerTo(cx + 7, cy + 3);
    EXPECT_TRUE(gltest::pumpUntil([&] { return GLWindow::mouseOffsetFromCenter(dx, dy) && dx == 7; }));
    EXPECT_EQ(3, dy);
}

} // namespace
