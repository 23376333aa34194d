// Starts the real programs in the built data folder, as a player would, and
// watches them through the X server: the window appears full screen, the
// level is drawn, and the close button ends the process with exit code 0.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace
{

const char* const windowTitle = "Quenmere: Version 1.00";

// The high-quality program re-creates its window for anti-aliasing, so a
// window found a moment ago may be gone: such errors are expected here.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

std::string dataFolder()
{
    return std::string(QUENMERE_BINARY_DIR) + "/data";
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

Window findWindow(Display* display, Window root)
{
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name)
        {
            if (std::strcmp(name, windowTitle) == 0)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = findWindow(display, children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

// Runs one program until its window is up, inspects it and closes it.
class RunningProgram
{
public:
    explicit RunningProgram(const std::string& program, const std::string& folder = dataFolder())
    {
        // A busy X server can refuse a connection for a moment.
        for (int attempt = 0; attempt < 20 && !display; ++attempt)
        {
            display = XOpenDisplay(nullptr);
            if (!display)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        XSetErrorHandler(ignoreXErrors);
        pid = fork();
        if (pid == 0)
        {
            if (chdir(folder.c_str()) != 0)
                _exit(97);
            // No sound device: the game must run on silently.
            setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
            std::string path = std::string(QUENMERE_BINARY_DIR) + "/" + program;
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(98);
        }
    }
    ~RunningProgram()
    {
        if (pid > 0 && !exited)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (display)
            XCloseDisplay(display);
    }

    bool waitForWindow(int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 50)
        {
            window = findWindow(display, DefaultRootWindow(display));
            if (window)
                return true;
            if (processEnded(0))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Share of the window's pixels that differ from the given colour by more
    // than a small tolerance, and whether the colour itself was seen.
    double shareNotOfColour(int r, int g, int b, bool& colourSeen)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        colourSeen = false;
        if (!image)
            return 0.0;
        long differing = 0, total = 0;
        for (int y = 0; y < attributes.height; y += 4)
        {
            for (int x = 0; x < attributes.width; x += 4)
            {
                unsigned long pixel = XGetPixel(image, x, y);
                int pr = int((pixel >> 16) & 0xFF), pg = int((pixel >> 8) & 0xFF), pb = int(pixel & 0xFF);
                bool same = std::abs(pr - r) <= 3 && std::abs(pg - g) <= 3 && std::abs(pb - b) <= 3;
                colourSeen = colourSeen || same;
                differing += same ? 0 : 1;
                ++total;
            }
        }
        width = attributes.width;
        height = attributes.height;
        XDestroyImage(image);
        return total ? double(differing) / double(total) : 0.0;
    }

    // Share of the pixels in the bottom quarter of the window that are
    // clearly blue: the intro's picture ends in a band of water there.
    double blueShareOfBottomQuarter()
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        int top = attributes.height * 3 / 4;
        XImage* image = XGetImage(display, window, 0, top, attributes.width, attributes.height - top, AllPlanes, ZPixmap);
        if (!image)
            return 1.0;
        long blue = 0, total = 0;
        for (int y = 0; y < attributes.height - top; y += 4)
        {
            for (int x = 0; x < attributes.width; x += 4)
            {
                unsigned long pixel = XGetPixel(image, x, y);
                int pr = int((pixel >> 16) & 0xFF), pg = int((pixel >> 8) & 0xFF), pb = int(pixel & 0xFF);
                blue += (pb > pr + 30 && pb > pg + 15) ? 1 : 0;
                ++total;
            }
        }
        XDestroyImage(image);
        return total ? double(blue) / double(total) : 1.0;
    }

    // Every fourth pixel of every fourth row of the window.
    std::vector<unsigned long> capture()
    {
        std::vector<unsigned long> pixels;
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < attributes.height; y += 4)
            for (int x = 0; x < attributes.width; x += 4)
                pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // Share of the window that changed between two captures taken `ms`
    // apart.
    double shareChangedOver(int ms)
    {
        std::vector<unsigned long> before = capture();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::vector<unsigned long> after = capture();
        if (before.empty() || before.size() != after.size())
            return -1.0;
        long changed = 0;
        for (size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i] ? 1 : 0;
        return double(changed) / double(before.size());
    }

    // A key typed on the keyboard, as the X server delivers it.
    void typeKey(KeySym key)
    {
        KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
    }

    // What the window manager's close button sends.
    void pressCloseButton()
    {
        Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XEvent event;
        std::memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

    bool processEnded(int timeoutMs)
    {
        for (int waited = 0;; waited += 20)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                exited = true;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            }
            if (waited >= timeoutMs)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    Display* display = nullptr;
    pid_t pid = -1;
    Window window = 0;
    bool exited = false;
    int exitCode = -1;
    int width = 0;
    int height = 0;
};

class ProgramsTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (!fileExists(dataFolder() + "/maps/testLevel.brel"))
            GTEST_SKIP() << "the data folder is not built (target game_data)";
        if (!fileExists(std::string(QUENMERE_BINARY_DIR) + "/" + GetParam()))
            GTEST_SKIP() << GetParam() << " is not built";
    }
};

TEST_P(ProgramsTest, DrawsTheLevelAndClosesWithExitCodeZero)
{
    RunningProgram program(GetParam());
    ASSERT_NE(program.display, nullptr);
    ASSERT_TRUE(program.waitForWindow(30000)) << "exit code " << program.exitCode;

    // The intro plays first; a key ends it. Then give the loading and the
    // camera's tour time to pass; the window may have been re-created
    // meanwhile (anti-aliasing of the high-quality program).
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(program.waitForWindow(5000));
    int xtestEvent, xtestError, xtestMajor, xtestMinor;
    ASSERT_TRUE(XTestQueryExtension(program.display, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor));
    XWarpPointer(program.display, None, program.window, 0, 0, 0, 0, 10, 10);
    program.typeKey(XK_space);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_FALSE(program.processEnded(0)) << "exit code " << program.exitCode;
    ASSERT_TRUE(program.waitForWindow(5000));

    // The intro's picture is gone.
    EXPECT_LT(program.blueShareOfBottomQuarter(), 0.25);

    // The main menu shows over the level, which stands still behind it (no
    // simulation step and no camera move while a menu is open). The first
    // Return focuses the start button, the second presses it, and 0.8 s
    // later the menu closes and the camera glides to the falling water.
    EXPECT_LT(program.shareChangedOver(500), 0.01) << "the level stands still behind the main menu";
    program.typeKey(XK_Return);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.typeKey(XK_Return);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ASSERT_FALSE(program.processEnded(0)) << "exit code " << program.exitCode;
    EXPECT_GT(program.shareChangedOver(300), 0.05) << "the level plays once the menu has closed";

    // The level's backdrop, walls and water cover most of the background
    // colour of "cfg\game.cfg" (0.07, 0.055, 0.08) that the frame is
    // cleared to.
    bool backgroundSeen = false;
    double drawn = program.shareNotOfColour(18, 14, 20, backgroundSeen);
    EXPECT_GT(drawn, 0.5);
    EXPECT_EQ(program.width, DisplayWidth(program.display, DefaultScreen(program.display)));
    EXPECT_EQ(program.height, DisplayHeight(program.display, DefaultScreen(program.display)));

    program.pressCloseButton();
    ASSERT_TRUE(program.processEnded(20000));
    EXPECT_EQ(program.exitCode, 0);
}

TEST(ProgramsWithoutLevelTest, AStartLevelThatDoesNotLoadLeavesTheGameRunningUntilClosed)
{
    if (!fileExists(dataFolder() + "/cfg/game.cfg") || !fileExists(std::string(QUENMERE_BINARY_DIR) + "/quenmere"))
        GTEST_SKIP() << "the data folder or the program is not built";
    // The built data folder without its levels.
    char pattern[] = "/tmp/quenmere-nolevel-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    std::string folder = made;
    for (const char* sub : {"cfg", "gfx", "snd", "vid"})
        ASSERT_EQ(symlink((dataFolder() + "/" + sub).c_str(), (folder + "/" + sub).c_str()), 0);
    mkdir((folder + "/maps").c_str(), 0755);
    mkdir((folder + "/sav").c_str(), 0755);
    {
        RunningProgram program("quenmere", folder);
        ASSERT_TRUE(program.waitForWindow(30000)) << "exit code " << program.exitCode;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_FALSE(program.processEnded(0)) << "exit code " << program.exitCode;
        ASSERT_TRUE(program.waitForWindow(5000));
        program.pressCloseButton();
        ASSERT_TRUE(program.processEnded(20000));
        EXPECT_EQ(program.exitCode, 0);
    }
    // The high-score table is still written at the end.
    EXPECT_TRUE(fileExists(folder + "/sav/scores.sav"));
    EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(AllThree, ProgramsTest,
                         ::testing::Values("quenmere", "quenmere-lowdetail", "quenmere-highquality"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
