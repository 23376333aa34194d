// Starts the real programs in the built data folder, as a player would, and
// watches them through the X server: the window appears full screen, the
// level is drawn, and the close button ends the process with exit code 0.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/GlTestWindow.h"
#include "support/ProgramWatch.h"

namespace
{

std::string dataFolder()
{
    return std::string(QUENMERE_BINARY_DIR) + "/data";
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Runs one program until its window is up, inspects it and closes it.
class RunningProgram
{
public:
    // Its stderr goes into the file `errorsPath` when one is given.
    explicit RunningProgram(const std::string& program, const std::string& folder = dataFolder(),
                            const std::string& errorsPath = "")
        : errorsPath(errorsPath)
    {
        display = static_cast<Display*>(gltest::connectToServer());
        pid = fork();
        if (pid == 0)
        {
            if (chdir(folder.c_str()) != 0)
                _exit(97);
            if (!errorsPath.empty())
            {
                const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (errors < 0)
                    _exit(96);
                dup2(errors, STDERR_FILENO);
            }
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

    // The high-quality program makes its window anew for anti-aliasing, so
    // the window is looked for again before each use.
    bool waitForWindow()
    {
        return gltest::waitUntil([&] {
            window = gltest::windowNamed(display, gltest::gameTitle);
            return window != 0 || processEnded(0);
        }) && window != 0;
    }

    // Share of the window's pixels that differ from the given colour by more
    // than a small tolerance, and whether the colour itself was seen.
    double shareNotOfColour(int r, int g, int b, bool& colourSeen)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        width = attributes.width;
        height = attributes.height;
        const gltest::Picture picture = gltest::windowPicture(display, window);
        colourSeen = false;
        long differing = 0;
        for (unsigned long pixel : picture.pixels)
        {
            int pr = int((pixel >> 16) & 0xFF), pg = int((pixel >> 8) & 0xFF), pb = int(pixel & 0xFF);
            bool same = std::abs(pr - r) <= 3 && std::abs(pg - g) <= 3 && std::abs(pb - b) <= 3;
            colourSeen = colourSeen || same;
            differing += same ? 0 : 1;
        }
        return picture.pixels.empty() ? 0.0 : double(differing) / double(picture.pixels.size());
    }

    // Share of the window that changed between two pictures taken `ms`
    // apart.
    double shareChangedOver(int ms)
    {
        const gltest::Picture before = gltest::windowPicture(display, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return gltest::shareChanged(before, gltest::windowPicture(display, window));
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
        exited = exited || gltest::childEnded(pid, exitCode, timeoutMs);
        return exited;
    }

    // What the program wrote on stderr so far, when it went into a file.
    std::string errors() const
    {
        std::ifstream in(errorsPath);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    Display* display = nullptr;
    pid_t pid = -1;
    Window window = 0;
    bool exited = false;
    int exitCode = -1;
    int width = 0;
    int height = 0;
    std::string errorsPath;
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
    ASSERT_TRUE(program.waitForWindow()) << "exit code " << program.exitCode;

    // The intro plays first, its water at the bottom of the picture; a key
    // ends it. Then the level loads and the main menu shows over it.
    ASSERT_TRUE(gltest::waitUntil([&] {
        return gltest::blueShareOfBottomQuarter(gltest::gamePicture(program.display)) >= 0.25 ||
               program.processEnded(0);
    })) << "the intro did not show";
    ASSERT_FALSE(program.processEnded(0)) << "exit code " << program.exitCode;
    int xtestEvent, xtestError, xtestMajor, xtestMinor;
    ASSERT_TRUE(XTestQueryExtension(program.display, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor));
    ASSERT_TRUE(program.waitForWindow());
    XWarpPointer(program.display, None, program.window, 0, 0, 0, 0, 10, 10);
    program.typeKey(XK_space);
    ASSERT_TRUE(gltest::mainMenuShown(program.display)) << "exit code " << program.exitCode;
    ASSERT_FALSE(program.processEnded(0)) << "exit code " << program.exitCode;
    ASSERT_TRUE(program.waitForWindow());

    // The intro's picture is gone.
    EXPECT_LT(gltest::blueShareOfBottomQuarter(gltest::windowPicture(program.display, program.window)), 0.25);

    // The main menu shows over the level, which stands still behind it (no
    // simulation step and no camera move while a menu is open). The first
    // Return focuses the start button, the second presses it, and 0.8 s
    // later the menu closes and the camera glides to the falling water.
    EXPECT_LT(program.shareChangedOver(500), 0.01) << "the level stands still behind the main menu";
    program.typeKey(XK_Return);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.typeKey(XK_Return);
    EXPECT_TRUE(gltest::levelPlaying(program.display)) << "the level plays once the menu has closed";
    ASSERT_FALSE(program.processEnded(0)) << "exit code " << program.exitCode;
    ASSERT_TRUE(program.waitForWindow());

    // The level's backdrop, walls and water cover most of the background
    // colour of "cfg\game.cfg" (0.07, 0.055, 0.08) that the frame is
    // cleared to.
    bool backgroundSeen = false;
    double drawn = program.shareNotOfColour(18, 14, 20, backgroundSeen);
    EXPECT_GT(drawn, 0.5);
    EXPECT_EQ(program.width, DisplayWidth(program.display, DefaultScreen(program.display)));
    EXPECT_EQ(program.height, DisplayHeight(program.display, DefaultScreen(program.display)));

    program.pressCloseButton();
    ASSERT_TRUE(program.processEnded(gltest::patienceMs));
    EXPECT_EQ(program.exitCode, 0);
}

TEST(ProgramsWithoutLevelTest, AStartLevelThatDoesNotLoadLeavesTheGameRunningUntilClosed)
{
    if (!fileExists(dataFolder() + "/cfg/game.cfg") || !fileExists(std::string(QUENMERE_BINARY_DIR) + "/quenmere"))
        GTEST_SKIP() << "the data folder or the program is not built";
    // The built data folder without its levels, and without the intro's
    // video (the intro then ends at once).
    char pattern[] = "/tmp/quenmere-nolevel-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    std::string folder = made;
    for (const char* sub : {"cfg", "gfx", "snd"})
        ASSERT_EQ(symlink((dataFolder() + "/" + sub).c_str(), (folder + "/" + sub).c_str()), 0);
    mkdir((folder + "/maps").c_str(), 0755);
    mkdir((folder + "/sav").c_str(), 0755);
    {
        RunningProgram program("quenmere", folder, folder + "/stderr.txt");
        ASSERT_TRUE(program.waitForWindow()) << "exit code " << program.exitCode;
        // The level's failure is told (on stderr, as the box's text), and
        // the game goes on: it has not ended a good while later either. The
        // game has nothing left to wait for by then, so an end that was to
        // come would come within that time.
        EXPECT_TRUE(gltest::waitUntil([&] {
            return program.errors().find("could not be loaded") != std::string::npos || program.processEnded(0);
        })) << program.errors();
        ASSERT_FALSE(program.processEnded(2000)) << "exit code " << program.exitCode << "\n" << program.errors();
        ASSERT_TRUE(program.waitForWindow());
        program.pressCloseButton();
        ASSERT_TRUE(program.processEnded(gltest::patienceMs));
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
