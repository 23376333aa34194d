// The window destroyed by another program (`xdotool windowclose` does it):
// gone as after the close button, whatever the game was doing, without a
// flood of X errors about it. In the game loop, at the main menu and while
// the first level loads, the game ends with exit code 0 and saves its
// scores. The window is known gone from the server's DestroyNotify about it
// (not about another window), or from the errors of the game's own requests
// on it where no DestroyNotify comes. Also what the X error log shows of
// other errors.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/EnteredFolder.h"
#include "support/GlTestWindow.h"
#include "support/ProgramWatch.h"
#include "support/ServerView.h"
#include "engine/GLWindow.h"
#include "engine/SplashScreen.h"
#include "level/Level.h"
#include "menus/GameMenus.h"
#include "platform/X11Window.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

std::string builtData()
{
    return std::string(QUENMERE_BINARY_DIR) + "/data";
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

int lineCount(const std::string& text, const std::string& start)
{
    int count = 0;
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
        count += at == 0 || text[at - 1] == '\n' ? 1 : 0;
    return count;
}

struct Recorder : GLWindowEventListener
{
    std::vector<std::string> events;
    void windowClosing() override { events.push_back("closing"); }
    void windowClosed() override { events.push_back("closed"); }
};

class GLWindowDestroyedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(client.connected());
        other = static_cast<Display*>(client.display());
        gltest::openWindow(800, 600);
        window = GLWindow::windowHandle;
        GLWindow::setEventListener(&listener);
    }
    void TearDown() override { gltest::closeWindow(); }

    void destroyFromOutside()
    {
        XDestroyWindow(other, window);
        XSync(other, False);
    }

    // Changes what the game's own connection selects on its window.
    void selectOnWindow(long add, long remove)
    {
        Display* own = static_cast<Display*>(GLWindow::instanceHandle);
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(own, window, &attributes));
        XSelectInput(own, window, (attributes.your_event_mask | add) & ~remove);
        XSync(own, False);
    }

    void expectOpenAndDrawing()
    {
        EXPECT_TRUE(GLWindow::exists());
        EXPECT_TRUE(listener.events.empty());
        GLWindow::clearScreen(0.0f, 1.0f, 0.0f);
        EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), gltest::readBackBuffer(400, 300, 1, 1));
    }

    gltest::OtherClient client;
    Display* other = nullptr;
    Window window = 0;
    Recorder listener;
};

// Destroyed at rest, or while the game goes on drawing and asking about it
// (each request then fails on the server): the next pass of the pump tells
// the listener the window is closed, and the window is gone. Another window
// can be made after it.
TEST_F(GLWindowDestroyedTest, ADestroyedWindowIsClosedAtTheNextPumpPass)
{
    for (bool drawnMeanwhile : {false, true})
    {
        SCOPED_TRACE(drawnMeanwhile ? "drawn and asked about meanwhile" : "at rest");
        testing::internal::CaptureStderr();
        destroyFromOutside();
        if (drawnMeanwhile)
        {
            for (int frame = 0; frame < 60; ++frame)
            {
                GLWindow::clearScreen(0.2f, 0.4f, 0.6f);
                GLWindow::swapBuffers();
                GLWindow::setTitle("Still here?");
            }
            GLWindow::deviceContext->sync();
        }
        EXPECT_TRUE(gltest::pumpUntil([] { return !GLWindow::exists(); }));
        GLWindow::run();
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ((std::vector<std::string>{"closed"}), listener.events);
        EXPECT_EQ(nullptr, GLWindow::getEventListener());
        EXPECT_EQ(0, lineCount(logged, "X error")) << logged;

        listener.events.clear();
        gltest::openWindow(800, 600);
        ASSERT_TRUE(GLWindow::exists());
        EXPECT_NE(window, GLWindow::windowHandle);
        window = GLWindow::windowHandle;
        GLWindow::setEventListener(&listener);
        gltest::pumpFor(50);
        EXPECT_EQ(800, GLWindow::getClientWidth());
        EXPECT_TRUE(listener.events.empty());
    }
}

// Anyone may send a DestroyNotify; only the server's counts.
TEST_F(GLWindowDestroyedTest, AForgedDestroyNotifyIsNotBelieved)
{
    XEvent forged;
    std::memset(&forged, 0, sizeof forged);
    forged.xdestroywindow.type = DestroyNotify;
    forged.xdestroywindow.event = window;
    forged.xdestroywindow.window = window;
    XSendEvent(other, window, False, StructureNotifyMask, &forged);
    XSync(other, False);
    gltest::pumpFor(100);
    expectOpenAndDrawing();
}

// The server's DestroyNotify about another window is not the game's window
// going: here a child that another program makes in the game's window and
// destroys, told to the game through SubstructureNotify on its window, so
// that the event is reported on the game's window and names the child.
TEST_F(GLWindowDestroyedTest, AnotherWindowDestroyedLeavesTheWindowOpen)
{
    selectOnWindow(SubstructureNotifyMask, 0);
    struct Destroyed
    {
        Window window;
        bool queued;
    } child{XCreateSimpleWindow(other, window, 0, 0, 10, 10, 0, 0, 0), false};
    XDestroyWindow(other, child.window);
    XSync(other, False);

    // The event waits in the game's queue (looked at, not taken).
    Display* own = static_cast<Display*>(GLWindow::instanceHandle);
    XSync(own, False);
    XEvent event;
    XCheckIfEvent(
        own, &event,
        [](Display*, XEvent* e, XPointer argument) -> Bool {
            auto* destroyed = reinterpret_cast<Destroyed*>(argument);
            destroyed->queued |= e->type == DestroyNotify && !e->xdestroywindow.send_event &&
                                 e->xdestroywindow.window == destroyed->window;
            return False;
        },
        reinterpret_cast<XPointer>(&child));
    ASSERT_TRUE(child.queued);

    gltest::pumpFor(100);
    expectOpenAndDrawing();
}

// Known gone from an error alone: where no DestroyNotify reaches the game
// (its structure events deselected here), the BadWindow of its next request
// on the destroyed window closes it at the next pump pass, unprinted.
TEST_F(GLWindowDestroyedTest, ABadWindowAloneClosesTheWindow)
{
    selectOnWindow(0, StructureNotifyMask);
    testing::internal::CaptureStderr();
    destroyFromOutside();
    GLWindow::setTitle("Still here?");
    EXPECT_TRUE(gltest::pumpUntil([] { return !GLWindow::exists(); }, 1000));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ((std::vector<std::string>{"closed"}), listener.events);
    EXPECT_EQ(0, lineCount(logged, "X error")) << logged;
}

// The window goes while a level loads: the loader's pump finds it gone,
// the loading screen's thread stops, and the load finishes without a
// window, as after the close button.
TEST_F(GLWindowDestroyedTest, DestroyedWhileALevelLoadsTheLoadFinishes)
{
    if (!fileExists(builtData() + "/maps/testLevel.brel"))
        GTEST_SKIP() << "the data folder is not built (target game_data)";
    foldertest::EnteredFolder folder;
    ASSERT_TRUE(folder.enter(builtData()));
    for (const char* level : {"maps\\testLevel.brel", "maps\\trial6_foundry.brel"})
    {
        SCOPED_TRACE(level);
        if (!GLWindow::exists())
            gltest::openWindow(1024, 768);
        window = GLWindow::windowHandle;
        SplashScreen::run();
        GameMenus::initialise();
        testing::internal::CaptureStderr();
        destroyFromOutside();
        EXPECT_TRUE(Level::load(level));
        EXPECT_FALSE(GLWindow::exists());
        EXPECT_FALSE(SplashScreen::running);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0, lineCount(logged, "X error")) << logged;
        SplashScreen::stop();
        Level::clear();
        GameMenus::shutdown();
    }
}

// An error that repeats (a request failing every frame) is told a few
// times, then once that more follow; another kind is told again.
TEST_F(GLWindowDestroyedTest, AnErrorThatRepeatsIsToldAFewTimes)
{
    Display* display = static_cast<Display*>(GLWindow::instanceHandle);
    const Window none = 0x1FFFFF0;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 200; ++frame)
        XUnmapSubwindows(display, none);
    XSync(display, False);
    XMapSubwindows(display, none);
    XSync(display, False);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(3, lineCount(logged, "X error: BadWindow (invalid Window parameter) (request 11.0"));
    EXPECT_EQ(1, lineCount(logged, "X error: more of the kind above (request 11.0)"));
    EXPECT_EQ(1, lineCount(logged, "X error: BadWindow (invalid Window parameter) (request 9.0"));
    EXPECT_EQ(5, lineCount(logged, "X error")) << logged;
    EXPECT_TRUE(GLWindow::exists());
}

} // namespace

namespace
{

// The real game, its window destroyed from a connection of the test's own.
class DestroyedGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fileExists(builtData() + "/maps/testLevel.brel") ||
            !fileExists(std::string(QUENMERE_BINARY_DIR) + "/quenmere"))
            GTEST_SKIP() << "the game or its data folder is not built";
        ASSERT_TRUE(client.connected());
        display = static_cast<Display*>(client.display());
        // The built data without the intro's video (the intro then ends at
        // once), with a score file of its own.
        char pattern[] = "/tmp/quenmere-destroyed-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        for (const char* sub : {"cfg", "gfx", "maps", "snd", "txt"})
            ASSERT_EQ(symlink((builtData() + "/" + sub).c_str(), (folder + "/" + sub).c_str()), 0);
        ASSERT_EQ(mkdir((folder + "/sav").c_str(), 0755), 0);
    }

    void TearDown() override
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!folder.empty())
        {
            EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        }
    }

    // The game, with the library named preloaded when there is one.
    void start(const std::string& preload = "")
    {
        pid = fork();
        if (pid == 0)
        {
            const int errors = open((folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (chdir(folder.c_str()) != 0 || errors < 0)
                _exit(97);
            dup2(errors, STDERR_FILENO);
            setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
            setenv("PLATFORM_NO_DIALOGS", "1", 1);
            if (!preload.empty())
                setenv("LD_PRELOAD", preload.c_str(), 1);
            const std::string path = std::string(QUENMERE_BINARY_DIR) + "/quenmere";
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(98);
        }
    }

    Window gameWindow()
    {
        Window found = 0;
        gltest::waitUntil([&] {
            found = gltest::windowNamed(display, gltest::gameTitle);
            return found != 0;
        });
        return found;
    }

    // Destroys the game's window from this connection once the main menu
    // shows; false when the window or the menu did not show in time.
    bool destroyAtTheMainMenu()
    {
        const Window window = gameWindow();
        if (window == 0 || !gltest::mainMenuShown(display))
            return false;
        XDestroyWindow(display, window);
        XSync(display, False);
        return true;
    }

    // The game's exit code, -1 when it did not end in time.
    int exitCode()
    {
        int code = -1;
        if (gltest::childEnded(pid, code))
            pid = -1;
        return code;
    }

    std::string errors()
    {
        std::ifstream in(folder + "/stderr.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    gltest::OtherClient client;
    Display* display = nullptr;
    std::string folder;
    pid_t pid = -1;
};

// `xdotool windowclose` at the main menu: the game loop ends, the scores
// are saved, exit code 0, with no X errors about the window. The frame then
// drawn on the destroyed window must not hang in Mesa's swap (about one run
// in ten did, before its size query answered zeros for a gone window).
TEST_F(DestroyedGameTest, AtTheMainMenuTheGameEndsAndSaves)
{
    start();
    ASSERT_TRUE(destroyAtTheMainMenu());
    EXPECT_EQ(0, exitCode()) << errors();
    EXPECT_TRUE(fileExists(folder + "/sav/scores.sav")) << "the scores were not saved";
    EXPECT_EQ(0, lineCount(errors(), "X error")) << errors();
}

// The same where no DestroyNotify reaches the game (a preloaded library
// keeps it from the pump): the errors of the game's own requests on the
// destroyed window are all that tell it the window is gone.
TEST_F(DestroyedGameTest, KnownGoneFromItsErrorsAloneTheGameEndsAndSaves)
{
    const std::string withoutDestroyNotify = std::string(QUENMERE_BINARY_DIR) + "/tests/libno_destroy_notify.so";
    ASSERT_TRUE(fileExists(withoutDestroyNotify));
    start(withoutDestroyNotify);
    ASSERT_TRUE(destroyAtTheMainMenu());
    EXPECT_EQ(0, exitCode()) << errors();
    EXPECT_TRUE(fileExists(folder + "/sav/scores.sav")) << "the scores were not saved";
    EXPECT_EQ(0, lineCount(errors(), "X error")) << errors();
}

// The same as soon as the window shows: without an intro, the first pump
// is the level loader's, while the first level still loads.
TEST_F(DestroyedGameTest, WhileTheFirstLevelLoadsTheGameEndsAndSaves)
{
    start();
    const Window window = gameWindow();
    ASSERT_NE(window, 0u);
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_EQ(0, exitCode()) << errors();
    EXPECT_TRUE(fileExists(folder + "/sav/scores.sav")) << "the scores were not saved";
    EXPECT_EQ(0, lineCount(errors(), "X error")) << errors();
}

} // namespace
