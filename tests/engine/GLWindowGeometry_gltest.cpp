// The window's size, position, minimised state and pointer, kept from the
// events, against what the X server says: after a change made by the game
// at once, after one made by another client (as a window manager or the
// player would) within one pass of the pump. The view area follows.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "support/GlTestWindow.h"
#include "engine/GLWindow.h"
#include "game/Game.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <unistd.h>

namespace
{

// What the server says, asked on a connection of its own.
struct ServerView
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int pointerX = 0;   // on the screen
    int pointerY = 0;
    bool pointerInside = false;
};

class GLWindowGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        ASSERT_TRUE(gltest::pumpUntil([] { return GLWindow::hasFocus(); }));
        other = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, other);
        window = GLWindow::windowHandle;
    }
    void TearDown() override
    {
        if (other)
            XCloseDisplay(other);
        gltest::closeWindow();
    }

    ServerView server()
    {
        ServerView view;
        Window root = 0;
        Window child = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        int x = 0;
        int y = 0;
        XGetGeometry(other, window, &root, &x, &y, &width, &height, &border, &depth);
        XTranslateCoordinates(other, window, root, 0, 0, &view.x, &view.y, &child);
        view.width = int(width);
        view.height = int(height);
        int wx = 0;
        int wy = 0;
        unsigned mask = 0;
        XQueryPointer(other, root, &root, &child, &view.pointerX, &view.pointerY, &wx, &wy, &mask);
        view.pointerInside = view.pointerX >= view.x && view.pointerX < view.x + view.width &&
                             view.pointerY >= view.y && view.pointerY < view.y + view.height;
        return view;
    }

    // Another client's change is done when its own round trip returns; the
    // game's connection then has every event of it waiting, unread.
    void byAnotherClient(const std::function<void()>& change)
    {
        change();
        XSync(other, False);
        gltest::flushX();
    }

    void expectGameSees(const ServerView& view)
    {
        // No window manager: no frame, so the outer rectangle is the client's.
        EXPECT_EQ(view.width, GLWindow::getClientWidth());
        EXPECT_EQ(view.height, GLWindow::getClientHeight());
        EXPECT_EQ(view.x, GLWindow::getX());
        EXPECT_EQ(view.y, GLWindow::getY());
        EXPECT_EQ(view.width, GLWindow::getWidth());
        EXPECT_EQ(view.height, GLWindow::getHeight());
        EXPECT_EQ(view.x + view.width / 2 - 1, GLWindow::getClientCenterX());
        EXPECT_EQ(view.y + view.height / 2 - 1, GLWindow::getClientCenterY());
        EXPECT_EQ(view.pointerInside, GLWindow::mouseInClientArea());
        int dx = 0;
        int dy = 0;
        EXPECT_EQ(view.pointerInside, GLWindow::mouseOffsetFromCenter(dx, dy));
        if (view.pointerInside)
        {
            EXPECT_EQ(view.pointerX - GLWindow::getClientCenterX(), dx);
            EXPECT_EQ(view.pointerY - GLWindow::getClientCenterY(), dy);
        }
        const float w = float(view.width);
        const float h = float(view.height);
        EXPECT_EQ(h < w ? (600.0f / h) * w : 800.0f, Game::getViewAreaX());
        EXPECT_EQ(h < w ? 600.0f : (800.0f / w) * h, Game::getViewAreaY());
    }

    Display* other = nullptr;
    Window window = 0;
};

TEST_F(GLWindowGeometryTest, EveryAnswerIsTheServersAfterEachChange)
{
    gltest::movePointerTo(420, 330);
    gltest::pumpFor(30);
    const int screenW = GLWindow::getScreenWidth();
    const int screenH = GLWindow::getScreenHeight();
    struct Step
    {
        const char* what;
        bool byGame;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"the game sets the client size", true, [] { GLWindow::setClientSize(640, 480); }},
        {"the game moves the window", true, [] { GLWindow::setPosition(100, 60); }},
        {"the game centres the window", true, [] { GLWindow::center(); }},
        {"the game goes full screen", true, [&] { GLWindow::setFullscreen(true, screenW, screenH); }},
        {"the game leaves full screen", true, [] { GLWindow::setFullscreen(false, 800, 600); }},
        {"another client widens it", false, [&] { XResizeWindow(other, window, 1000, 500); }},
        {"another client makes it tall", false, [&] { XResizeWindow(other, window, 500, 700); }},
        {"another client makes it square", false, [&] { XResizeWindow(other, window, 640, 640); }},
        {"another client moves it away from the pointer", false, [&] { XMoveWindow(other, window, 500, 400); }},
        {"another client moves it under the pointer", false,
         [&] { XMoveResizeWindow(other, window, 37, 81, 1024, 768); }},
        {"another client nudges it under the still pointer", false, [&] { XMoveWindow(other, window, 45, 90); }},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.byGame)
        {
            step.change();
        }
        else
        {
            byAnotherClient(step.change);
            GLWindow::run();
        }
        expectGameSees(server());
        gltest::pumpFor(20);
        expectGameSees(server());
    }
}

// Within a frame the view holds still: a resize by someone else shows at the
// next pass of the pump, with the viewport following it.
TEST_F(GLWindowGeometryTest, AResizeBySomeoneElseShowsAtTheNextPumpPass)
{
    byAnotherClient([&] { XResizeWindow(other, window, 1000, 500); });
    EXPECT_EQ(800, GLWindow::getClientWidth());
    EXPECT_EQ(800.0f, Game::getViewAreaX());
    EXPECT_EQ(600.0f, Game::getViewAreaY());

    GLWindow::run();
    EXPECT_EQ(1000, GLWindow::getClientWidth());
    EXPECT_EQ(500, GLWindow::getClientHeight());
    EXPECT_EQ(1200.0f, Game::getViewAreaX());
    EXPECT_EQ(600.0f, Game::getViewAreaY());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(1000, viewport[2]);
    EXPECT_EQ(500, viewport[3]);
}

TEST_F(GLWindowGeometryTest, MinimisedAndRestoredBySomeoneElseShowsAtTheNextPumpPass)
{
    ASSERT_FALSE(GLWindow::isMinimised());
    byAnotherClient([&] { XUnmapWindow(other, window); });
    GLWindow::run();
    EXPECT_TRUE(GLWindow::isMinimised());

    // Restored as a window manager does it: mapped again and given the focus.
    XMapRaised(other, window);
    XSync(other, False);
    for (int i = 0; i < 1000; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(other, window, &attributes) && attributes.map_state == IsViewable)
            break;
        usleep(1000);
    }
    byAnotherClient([&] { XSetInputFocus(other, window, RevertToParent, CurrentTime); });
    GLWindow::run();
    EXPECT_FALSE(GLWindow::isMinimised());
    EXPECT_TRUE(GLWindow::hasFocusByEvents());
    expectGameSees(server());
}

} // namespace
