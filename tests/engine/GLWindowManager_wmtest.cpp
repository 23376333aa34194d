// The window on a desktop: taken into a window manager's frame (openbox),
// moved and sized by the manager, told its place by synthetic configure
// events, minimised and restored by it. After each change every answer the
// game reads equals what the X server says; leaving full screen gives the
// asked client size, centred, as often as the player switches.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/GlTestWindow.h"
#include "support/ServerView.h"
#include "support/ShownPixels.h"
#include "support/WindowManagerProcess.h"
#include "engine/GLWindow.h"
#include "platform/X11Window.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace
{

struct FocusLossCounter : GLWindowEventListener
{
    int focusLosses = 0;
    void windowFocusLost() override { ++focusLosses; }
};

class GLWindowManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(client.connected());
        other = static_cast<Display*>(client.display());
        gltest::openWindow(800, 600);
        window = GLWindow::windowHandle;
        ASSERT_TRUE(gltest::pumpUntil([&] { return GLWindow::hasFocus() && server().frameTop > 0; }))
            << "the manager did not frame and focus the window; is a window manager running?";
        GLWindow::setEventListener(&listener);
    }
    void TearDown() override { gltest::closeWindow(); }

    gltest::ServerView server() { return client.view(window); }

    // A request made through the manager is carried out when the manager
    // gets to it: waits until the server shows it, then pumps a little more
    // for the events the manager sends after it, and until the game has
    // read them.
    void throughTheManager(const std::function<void()>& request,
                           const std::function<bool(const gltest::ServerView&)>& done)
    {
        request();
        XSync(other, False);
        EXPECT_TRUE(gltest::waitUntil([&] { return done(server()); }, gltest::patienceMs, 2))
            << "the manager did not carry the request out";
        gltest::pumpFor(150);
        EXPECT_TRUE(gameCaughtUp());
    }

    // Pumps until every answer the game reads is the server's, once the
    // server shows `shown` too; true when that came.
    bool gameCaughtUp(const std::function<bool(const gltest::ServerView&)>& shown = nullptr)
    {
        return gltest::pumpUntil([&] {
            const gltest::ServerView view = server();
            return (!shown || shown(view)) && gltest::gameSees(view) && view.fullscreen == GLWindow::isFullscreen();
        });
    }

    void expectGameSeesTheServer()
    {
        gltest::ServerView view = server();
        gltest::expectGameSees(view);
        EXPECT_EQ(view.fullscreen, GLWindow::isFullscreen());
    }

    void setDecorations(bool on)
    {
        long hints[5] = {1L << 1, 0, on ? 1 : 0, 0, 0};
        Atom motif = XInternAtom(other, "_MOTIF_WM_HINTS", False);
        XChangeProperty(other, window, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
    }

    // The game's frame: drawn unless the window is minimised.
    static void drawFrame(float red)
    {
        if (GLWindow::isMinimised())
            return;
        GLWindow::clearScreen(red, 0.5f, 0.0f);
        GLWindow::swapBuffers();
    }

    // Switches full screen on and off three times, each time leaving it as the
    // console's Fullscreen command does (pinned: then not resizeable) or as
    // the options menu does.
    void switchFullScreenThreeTimes(bool pinned);

    // The waits for the manager's answer that a change of the game's began,
    // and those of them the manager left unanswered.
    struct Waits
    {
        int begun = 0;
        int unanswered = 0;
    };
    static Waits waitsDuring(const std::function<void()>& change)
    {
        X11Window* platform = GLWindow::deviceContext;
        const Waits before{platform->managerWaitsBegun(), platform->managerWaitsUnanswered()};
        change();
        return Waits{platform->managerWaitsBegun() - before.begun,
                     platform->managerWaitsUnanswered() - before.unanswered};
    }

    // Full screen as the server shows it: the state, at (0, 0), the screen's size.
    static bool fullScreen(const gltest::ServerView& view)
    {
        return view.fullscreen && view.x == 0 && view.y == 0 && view.width == GLWindow::getScreenWidth() &&
               view.height == GLWindow::getScreenHeight();
    }
    void expectFullScreen(const gltest::ServerView& view)
    {
        EXPECT_TRUE(view.fullscreen);
        EXPECT_EQ(0, view.x);
        EXPECT_EQ(0, view.y);
        EXPECT_EQ(GLWindow::getScreenWidth(), view.width);
        EXPECT_EQ(GLWindow::getScreenHeight(), view.height);
    }

    // 800x600 in a frame, centred as GLWindow::center places it: by the
    // outer size.
    static void centredCorner(const gltest::ServerView& view, int& x, int& y)
    {
        const int outerW = view.width + view.frameLeft + view.frameRight;
        const int outerH = view.height + view.frameTop + view.frameBottom;
        x = GLWindow::getScreenWidth() / 2 - outerW / 2;
        y = GLWindow::getScreenHeight() / 2 - outerH / 2;
    }
    static bool framedCentred800x600(const gltest::ServerView& view)
    {
        int x = 0;
        int y = 0;
        centredCorner(view, x, y);
        return !view.fullscreen && view.frameTop > 0 && view.width == 800 && view.height == 600 &&
               view.x - view.frameLeft == x && view.y - view.frameTop == y;
    }
    void expectCentred800x600(const gltest::ServerView& view)
    {
        EXPECT_EQ(800, view.width);
        EXPECT_EQ(600, view.height);
        int x = 0;
        int y = 0;
        centredCorner(view, x, y);
        EXPECT_EQ(x, view.x - view.frameLeft);
        EXPECT_EQ(y, view.y - view.frameTop);
    }

    gltest::OtherClient client;
    FocusLossCounter listener;
    Display* other = nullptr;
    Window window = 0;
};

TEST_F(GLWindowManagerTest, EveryAnswerIsTheServersInAFrame)
{
    const int screenW = GLWindow::getScreenWidth();
    const int screenH = GLWindow::getScreenHeight();
    gltest::movePointerTo(screenW / 2 + 20, screenH / 2 + 10);
    {
        SCOPED_TRACE("as the manager placed it");
        EXPECT_TRUE(gameCaughtUp());
        expectGameSeesTheServer();
    }

    struct Step
    {
        const char* what;
        std::function<void()> request;
        std::function<bool(const gltest::ServerView&)> done;
    };
    const std::vector<Step> byOthers = {
        {"the manager moves the frame", [&] { XMoveWindow(other, window, 100, 80); },
         [](const gltest::ServerView& v) { return v.x == 100 + v.frameLeft && v.y == 80 + v.frameTop; }},
        // The manager sizes the window inside its frame: a real configure in
        // the frame's coordinates, which say nothing about the screen.
        {"the manager resizes it", [&] { XResizeWindow(other, window, 1000, 500); },
         [](const gltest::ServerView& v) { return v.width == 1000 && v.height == 500; }},
        {"the manager moves and resizes it under the pointer", [&] { XMoveResizeWindow(other, window, 37, 81, 900, 640); },
         [](const gltest::ServerView& v) { return v.width == 900 && v.x == 37 + v.frameLeft; }},
        // The manager keeps the window borderless and tells the asked border
        // in its synthetic configure: the client area lies inside it.
        {"another client asks for a border", [&] { XSetWindowBorderWidth(other, window, 3); },
         [](const gltest::ServerView&) { return true; }},
        {"the manager takes the frame's decorations away", [&] { setDecorations(false); },
         [](const gltest::ServerView& v) { return v.frameTop == 0; }},
        {"the manager gives them back", [&] { setDecorations(true); },
         [](const gltest::ServerView& v) { return v.frameTop > 0; }},
        {"another client sends a configure with a false size",
         [&] {
             gltest::ServerView now = server();
             client.sendConfigure(window, now.x, now.y, 400, 300);
         },
         [](const gltest::ServerView&) { return true; }},
    };
    for (const Step& step : byOthers)
    {
        SCOPED_TRACE(step.what);
        throughTheManager(step.request, step.done);
        expectGameSeesTheServer();
    }
    EXPECT_EQ(900, GLWindow::getClientWidth()) << "the false size was believed";

    const std::vector<std::pair<const char*, std::function<void()>>> byTheGame = {
        {"the game sets the client size", [] { GLWindow::setClientSize(640, 480); }},
        {"the game moves the window", [] { GLWindow::setPosition(100, 60); }},
        {"the game centres the window", [] { GLWindow::center(); }},
        {"the game goes full screen", [&] { GLWindow::setFullscreen(true, screenW, screenH); }},
        {"the game leaves full screen", [] { GLWindow::setFullscreen(false, 800, 600); }},
    };
    for (const auto& step : byTheGame)
    {
        SCOPED_TRACE(step.first);
        step.second();
        expectGameSeesTheServer();
        gltest::pumpFor(150);
        EXPECT_TRUE(gameCaughtUp());
        expectGameSeesTheServer();
    }
}

void GLWindowManagerTest::switchFullScreenThreeTimes(bool pinned)
{
    const int screenW = GLWindow::getScreenWidth();
    const int screenH = GLWindow::getScreenHeight();
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        GLWindow::setFullscreen(true, screenW, screenH);
        gltest::ServerView full = server();
        EXPECT_TRUE(full.fullscreen);
        EXPECT_EQ(0, full.x);
        EXPECT_EQ(0, full.y);
        EXPECT_EQ(screenW, full.width);
        EXPECT_EQ(screenH, full.height);
        expectGameSeesTheServer();

        GLWindow::setFullscreen(false, 800, 600);
        gltest::ServerView framed = server();
        EXPECT_FALSE(framed.fullscreen);
        EXPECT_EQ(800, framed.width);
        EXPECT_EQ(600, framed.height);
        // Centred as GLWindow::center places it: by the outer size.
        const int outerW = framed.width + framed.frameLeft + framed.frameRight;
        const int outerH = framed.height + framed.frameTop + framed.frameBottom;
        EXPECT_EQ(screenW / 2 - outerW / 2, framed.x - framed.frameLeft);
        EXPECT_EQ(screenH / 2 - outerH / 2, framed.y - framed.frameTop);
        expectGameSeesTheServer();

        if (pinned)
            GLWindow::setResizeable(false);
        gltest::pumpFor(200);
        EXPECT_TRUE(gameCaughtUp());
        gltest::ServerView settled = server();
        EXPECT_EQ(800, settled.width);
        EXPECT_EQ(600, settled.height);
        EXPECT_EQ(framed.x, settled.x);
        EXPECT_EQ(framed.y, settled.y);
        EXPECT_GE(settled.x - settled.frameLeft, 0);
        EXPECT_GE(settled.y - settled.frameTop, 0);
        EXPECT_LE(settled.x + settled.width + settled.frameRight, screenW);
        EXPECT_LE(settled.y + settled.height + settled.frameBottom, screenH);
        int minW = 0;
        int minH = 0;
        int maxW = 0;
        int maxH = 0;
        client.sizeHints(window, minW, minH, maxW, maxH);
        const std::vector<int> hints = {minW, minH, maxW, maxH};
        const std::vector<int> expectedHints = pinned ? std::vector<int>{800, 600, 800, 600} : std::vector<int>(4, 0);
        EXPECT_EQ(expectedHints, hints);
        EXPECT_EQ(!pinned, GLWindow::isResizeable());
        expectGameSeesTheServer();
    }
}

// The console's "Fullscreen false": leave full screen at 800x600, then not
// resizeable.
TEST_F(GLWindowManagerTest, LeavingFullScreenFromTheConsoleGivesTheAskedSizeCentredAndPinned)
{
    switchFullScreenThreeTimes(true);
}

// The options menu's switch: the same without the pinning.
TEST_F(GLWindowManagerTest, LeavingFullScreenFromTheOptionsGivesTheAskedSizeCentred)
{
    switchFullScreenThreeTimes(false);
}

// A manager that crashed leaves its _NET_SUPPORTING_WM_CHECK on the root
// window; the window it names went with it. The game must not take that for a
// manager and wait for answers that never come.
TEST_F(GLWindowManagerTest, AManagerThatDiedIsNoManager)
{
    if (!wmtest::haveManagerProcess())
        GTEST_SKIP() << "not run under with-window-manager";
    const int screenW = GLWindow::getScreenWidth();
    const int screenH = GLWindow::getScreenHeight();
    GLWindow::setFullscreen(true, screenW, screenH);
    ASSERT_TRUE(server().fullscreen);
    ASSERT_TRUE(GLWindow::deviceContext->windowManagerRunning());

    ASSERT_TRUE(wmtest::killManager());
    // The server gives the window back to the root.
    EXPECT_TRUE(gltest::pumpUntil([] { return !GLWindow::deviceContext->windowManagerRunning(); }));
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        Waits left = waitsDuring([] { GLWindow::setFullscreen(false, 800, 600); });
        EXPECT_EQ(0, left.begun);
        gltest::ServerView view = server();
        EXPECT_EQ(800, view.width);
        EXPECT_EQ(600, view.height);
        EXPECT_EQ(screenW / 2 - 400, view.x);
        EXPECT_EQ(screenH / 2 - 300, view.y);
        gltest::expectGameSees(view);

        Waits entered = waitsDuring([&] { GLWindow::setFullscreen(true, screenW, screenH); });
        EXPECT_EQ(0, entered.begun);
        view = server();
        EXPECT_EQ(0, view.x);
        EXPECT_EQ(0, view.y);
        EXPECT_EQ(screenW, view.width);
        EXPECT_EQ(screenH, view.height);
        gltest::expectGameSees(view);
    }
    EXPECT_TRUE(wmtest::restartManager());
}

// A stopped manager (a debugger, a hung desktop) keeps its redirection and
// answers nothing: a switch waits for it once, not at each of its steps, and
// what it asked is carried out in turn when the manager runs again, the
// window left centred by the size asked.
TEST_F(GLWindowManagerTest, AStoppedManagerCostsASwitchOneWaitAndLeavesTheWindowCentred)
{
    if (!wmtest::haveManagerProcess())
        GTEST_SKIP() << "not run under with-window-manager";
    const int screenW = GLWindow::getScreenWidth();
    const int screenH = GLWindow::getScreenHeight();
    GLWindow::setFullscreen(true, screenW, screenH);
    EXPECT_TRUE(gameCaughtUp(fullScreen));
    expectFullScreen(server());

    wmtest::stopManager();
    Waits left = waitsDuring([] { GLWindow::setFullscreen(false, 800, 600); });
    wmtest::resumeManager();
    EXPECT_EQ(1, left.begun);
    EXPECT_EQ(1, left.unanswered);
    EXPECT_TRUE(gameCaughtUp(framedCentred800x600));
    {
        SCOPED_TRACE("left full screen");
        expectCentred800x600(server());
        expectGameSeesTheServer();
    }

    wmtest::stopManager();
    Waits entered = waitsDuring([&] { GLWindow::setFullscreen(true, screenW, screenH); });
    wmtest::resumeManager();
    EXPECT_EQ(1, entered.begun);
    EXPECT_EQ(1, entered.unanswered);
    EXPECT_TRUE(gameCaughtUp(fullScreen));
    {
        SCOPED_TRACE("entered full screen");
        expectFullScreen(server());
        expectGameSeesTheServer();
    }
}

// The start-up's switch when the window has the screen's size already: the
// manager only takes the frame away, the window's own size and place in it
// do not change, and no configure comes.
TEST_F(GLWindowManagerTest, EnteringFullScreenAtTheScreensSizeWaitsForNoConfigure)
{
    const int screenW = GLWindow::getScreenWidth();
    const int screenH = GLWindow::getScreenHeight();
    GLWindow::setClientSize(screenW, screenH);
    GLWindow::setPosition(0, 0);
    EXPECT_TRUE(gameCaughtUp([&](const gltest::ServerView& v) { return v.width == screenW && v.height == screenH; }));
    ASSERT_EQ(screenW, server().width);
    ASSERT_EQ(screenH, server().height);

    Waits entered = waitsDuring([&] { GLWindow::setFullscreen(true, screenW, screenH); });
    EXPECT_EQ(0, entered.unanswered);
    expectFullScreen(server());
    expectGameSeesTheServer();
    gltest::pumpFor(150);
    EXPECT_TRUE(gameCaughtUp());
    expectFullScreen(server());
    expectGameSeesTheServer();
}

// Switching to another window minimises the game, once per loss of the
// focus; the task bar's activation restores it, and it draws again.
TEST_F(GLWindowManagerTest, FocusLossMinimisesAndActivationRestoresTheDrawing)
{
    drawFrame(1.0f);
    EXPECT_EQ((std::vector<int>{255, 128, 0}), showntest::shownPixel(400, 300));
    client.minimiseRequestsSeen(window);
    for (int loss = 1; loss <= 2; ++loss)
    {
        SCOPED_TRACE("loss " + std::to_string(loss));
        unsigned long second = gltest::focusSecondWindow();
        ASSERT_TRUE(gltest::pumpUntil([] { return GLWindow::isMinimised(); }));
        gltest::pumpFor(100);
        EXPECT_EQ(loss, listener.focusLosses);
        EXPECT_EQ(1, client.minimiseRequestsSeen(window, 1));
        EXPECT_TRUE(gameCaughtUp([](const gltest::ServerView& v) { return v.minimised; }));
        EXPECT_TRUE(server().minimised);
        expectGameSeesTheServer();

        client.activate(window);
        ASSERT_TRUE(gltest::pumpUntil([] { return !GLWindow::isMinimised() && GLWindow::hasFocusByEvents(); }));
        gltest::pumpFor(100);
        EXPECT_TRUE(gameCaughtUp([](const gltest::ServerView& v) { return !v.minimised; }));
        EXPECT_FALSE(server().minimised);
        expectGameSeesTheServer();
        const float red = loss == 1 ? 0.0f : 1.0f;
        drawFrame(red);
        EXPECT_EQ((std::vector<int>{loss == 1 ? 0 : 255, 128, 0}), showntest::shownPixel(400, 300));
        EXPECT_EQ(loss, listener.focusLosses);
        EXPECT_EQ(0, client.minimiseRequestsSeen(window));
        gltest::destroySecondWindow(second);
        gltest::pumpFor(50);
    }
}

} // namespace
