// The window's size, position, minimised state and pointer, kept from the
// events, against what the X server says: after a change made by the game
// at once, after one made by another client (as a window manager or the
// player would) within one pass of the pump. The view area follows.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/GlTestWindow.h"
#include "support/ServerView.h"
#include "support/ShownPixels.h"
#include "engine/GLWindow.h"
#include "game/Game.h"
#include "platform/X11Window.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

struct FocusLossCounter : GLWindowEventListener
{
    int focusLosses = 0;
    int resizes = 0;
    void windowFocusLost() override { ++focusLosses; }
    void windowResized() override { ++resizes; }
};

class GLWindowGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        ASSERT_TRUE(gltest::pumpUntil([] { return GLWindow::hasFocus(); }));
        ASSERT_TRUE(client.connected());
        other = static_cast<Display*>(client.display());
        window = GLWindow::windowHandle;
    }
    void TearDown() override { gltest::closeWindow(); }

    gltest::ServerView server() { return client.view(window); }

    // Another client's change is done when its own round trip returns; the
    // game's connection then has every event of it waiting, unread.
    void byAnotherClient(const std::function<void()>& change)
    {
        change();
        XSync(other, False);
        gltest::flushX();
    }

    gltest::OtherClient client;
    FocusLossCounter listener;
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
        // Its size is a lie; the window manager's word on the position (in
        // root coordinates) is all such an event may carry.
        {"another client sends a configure with a false size", false,
         [&] {
             gltest::ServerView now = server();
             client.sendConfigure(window, now.x, now.y, 400, 300);
         }},
        // The client area starts inside the border.
        {"another client gives it a border", false, [&] { XSetWindowBorderWidth(other, window, 3); }},
        {"another client moves it with its border", false, [&] { XMoveWindow(other, window, 70, 50); }},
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
        gltest::expectGameSees(server());
        gltest::pumpFor(20);
        gltest::expectGameSees(server());
    }
}

// A configure another client sends may place the window, never size it:
// the client size read, the viewport drawn into and the view area keep the
// server's size, and the listener hears of no resize; a real resize after it
// is told as ever.
TEST_F(GLWindowGeometryTest, AForgedConfigureSizesNothing)
{
    GLWindow::setEventListener(&listener);
    auto expectSize = [&](int width, int height) {
        EXPECT_EQ(width, GLWindow::getClientWidth());
        EXPECT_EQ(height, GLWindow::getClientHeight());
        EXPECT_EQ(width, GLWindow::deviceContext->clientWidth());
        EXPECT_EQ(height, GLWindow::deviceContext->clientHeight());
        GLWindow::glBeginDraw2d();
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(width, viewport[2]);
        EXPECT_EQ(height, viewport[3]);
        EXPECT_EQ(height < width ? 600.0f * width / height : 800.0f, Game::getViewAreaX());
    };
    const struct
    {
        int width;
        int height;
    } lies[] = {{400, 300}, {1, 1}, {2000, 1500}, {800, 300}};
    for (const auto& lie : lies)
    {
        SCOPED_TRACE(std::to_string(lie.width) + "x" + std::to_string(lie.height));
        gltest::ServerView now = server();
        byAnotherClient([&] { client.sendConfigure(window, now.x, now.y, lie.width, lie.height); });
        GLWindow::run();
        expectSize(800, 600);
        gltest::pumpFor(30);
        expectSize(800, 600);
        gltest::expectGameSees(server());
    }
    EXPECT_EQ(0, listener.resizes);

    byAnotherClient([&] { XResizeWindow(other, window, 640, 480); });
    GLWindow::run();
    expectSize(640, 480);
    EXPECT_EQ(1, listener.resizes);
}

// Within a frame the view holds still: a resize by someone else shows at the
// next pass of the pump, with the next frame's viewport following it.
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
    GLWindow::glBeginDraw2d();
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
    ASSERT_TRUE(gltest::viewable(other, window));
    byAnotherClient([&] { XSetInputFocus(other, window, RevertToParent, CurrentTime); });
    GLWindow::run();
    EXPECT_FALSE(GLWindow::isMinimised());
    EXPECT_TRUE(GLWindow::hasFocusByEvents());
    gltest::expectGameSees(server());
}

// Without a window manager nothing carries out a request to minimise: a loss
// of the focus is told once and asks once, and the window goes on showing
// what the game draws. Unmapped and mapped again by another client, without
// the focus coming back, it is minimised and then drawing again.
TEST_F(GLWindowGeometryTest, WithoutAManagerOnlyAnUnmapMinimisesTheWindow)
{
    GLWindow::setEventListener(&listener);
    // The game's frame: drawn unless the window is minimised.
    auto drawFrame = [](float red) {
        if (GLWindow::isMinimised())
            return;
        GLWindow::clearScreen(red, 0.5f, 0.0f);
        GLWindow::swapBuffers();
    };
    auto shown = [] { return showntest::shownPixel(400, 300); };
    client.minimiseRequestsSeen(window);

    unsigned long second = gltest::focusSecondWindow();
    ASSERT_TRUE(gltest::pumpUntil([&] { return listener.focusLosses > 0; }));
    gltest::pumpFor(100);
    EXPECT_EQ(1, listener.focusLosses);
    EXPECT_EQ(1, client.minimiseRequestsSeen(window, 1));
    EXPECT_FALSE(GLWindow::isMinimised());
    gltest::expectGameSees(server());
    drawFrame(1.0f);
    EXPECT_EQ((std::vector<int>{255, 128, 0}), shown());

    // Anyone may send an unmap notification; only the server's counts.
    byAnotherClient([&] {
        XEvent forged;
        std::memset(&forged, 0, sizeof forged);
        forged.xunmap.type = UnmapNotify;
        forged.xunmap.event = window;
        forged.xunmap.window = window;
        XSendEvent(other, window, False, StructureNotifyMask, &forged);
    });
    GLWindow::run();
    EXPECT_FALSE(GLWindow::isMinimised());

    byAnotherClient([&] { XUnmapWindow(other, window); });
    GLWindow::run();
    EXPECT_TRUE(GLWindow::isMinimised());
    gltest::expectGameSees(server());

    byAnotherClient([&] { XMapWindow(other, window); });
    GLWindow::run();
    EXPECT_FALSE(GLWindow::isMinimised());
    gltest::expectGameSees(server());
    gltest::pumpFor(100);
    drawFrame(0.0f);
    EXPECT_EQ((std::vector<int>{0, 128, 0}), shown());
    EXPECT_FALSE(GLWindow::isMinimised());
    EXPECT_EQ(1, listener.focusLosses);
    EXPECT_EQ(0, client.minimiseRequestsSeen(window));
    gltest::destroySecondWindow(second);
}

// A window manager may minimise a window by its WM_STATE alone, leaving it
// mapped; the property says iconic, then normal again.
TEST_F(GLWindowGeometryTest, AnIconicWmStateMinimisesAMappedWindow)
{
    const Atom wmState = XInternAtom(other, "WM_STATE", False);
    auto setState = [&](long state) {
        long value[2] = {state, 0};
        XChangeProperty(other, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(value), 2);
    };
    byAnotherClient([&] { setState(IconicState); });
    GLWindow::run();
    EXPECT_TRUE(GLWindow::isMinimised());
    gltest::expectGameSees(server());

    byAnotherClient([&] { setState(NormalState); });
    GLWindow::run();
    EXPECT_FALSE(GLWindow::isMinimised());
    gltest::expectGameSees(server());
}

} // namespace
