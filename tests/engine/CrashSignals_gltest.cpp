// Stops the real game from outside, as a terminal's Ctrl+C, a `kill`, a
// logout or a fault would, at varied moments in the main menu and during
// play: every time the process must end at once with exit code 1 and the
// crash report on stderr, and the high-score file must stay as it was.
// Also the signals that must not end the game (a file-size limit), a close
// while the first level loads, and the report box's own start.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/GlTestWindow.h"
#include "support/ProgramWatch.h"

namespace
{

using gltest::gameTitle;
const char* const reportCaption = "A fatal program error has occured.";

std::string builtData()
{
    return std::string(QUENMERE_BINARY_DIR) + "/data";
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class CrashSignalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!exists(builtData() + "/maps/testLevel.brel") || !exists(std::string(QUENMERE_BINARY_DIR) + "/quenmere"))
            GTEST_SKIP() << "the game or its data folder is not built";
        display = static_cast<Display*>(gltest::connectToServer());
        ASSERT_NE(display, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));

        // The built data without the intro's video (the intro then ends at
        // once) and with a score file of its own.
        char pattern[] = "/tmp/quenmere-crash-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        for (const char* sub : {"cfg", "gfx", "maps", "snd", "txt"})
            ASSERT_EQ(symlink((builtData() + "/" + sub).c_str(), (folder + "/" + sub).c_str()), 0);
        ASSERT_EQ(mkdir((folder + "/sav").c_str(), 0755), 0);
        scores = std::string("\x0F\x23\x31\x12", 4);
        for (int row = 0; row < 10; ++row)
        {
            char entry[28] = {};
            std::snprintf(entry, 21, "PLAYER %d", row);
            entry[24] = char(100 - row);
            scores.append(entry, sizeof(entry));
        }
        std::ofstream(folder + "/sav/scores.sav", std::ios::binary) << scores;
    }

    void TearDown() override
    {
        stop();
        if (display)
            XCloseDisplay(display);
        if (!folder.empty())
        {
            EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        }
    }

    // Starts the game in a process group of its own (so that a box it
    // leaves behind can be ended with it), stderr into a file, with the
    // given arguments and file-size limit in bytes.
    void start(bool dialogs, const std::vector<std::string>& arguments = {}, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        errorsPath = folder + "/stderr.txt";
        pid = fork();
        if (pid == 0)
        {
            setpgid(0, 0);
            if (chdir(folder.c_str()) != 0)
                _exit(97);
            const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (errors < 0)
                _exit(96);
            dup2(errors, STDERR_FILENO);
            setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
            if (dialogs)
                unsetenv("PLATFORM_NO_DIALOGS");
            else
                setenv("PLATFORM_NO_DIALOGS", "1", 1);
            if (fileSizeLimit != RLIM_INFINITY)
            {
                // The limit would hold for the game's stderr file too: the
                // game writes into a pipe, and a helper without the limit
                // copies it into the file.
                int pipeEnds[2];
                if (pipe(pipeEnds) != 0)
                    _exit(94);
                if (fork() == 0)
                {
                    close(pipeEnds[1]);
                    char buffer[4096];
                    ssize_t got;
                    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
                        if (write(errors, buffer, size_t(got)) != got)
                            _exit(1);
                    _exit(0);
                }
                close(pipeEnds[0]);
                dup2(pipeEnds[1], STDERR_FILENO);
                close(pipeEnds[1]);
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    _exit(95);
            }
            std::string path = std::string(QUENMERE_BINARY_DIR) + "/quenmere";
            std::vector<char*> argv{path.data()};
            std::vector<std::string> copies = arguments;
            for (std::string& argument : copies)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(98);
        }
        setpgid(pid, pid);
        ended = false;
    }

    bool waitForWindow(const char* title)
    {
        return gltest::waitUntil([&] { return gltest::windowNamed(display, title) != 0; }, gltest::patienceMs, 50);
    }

    void typeKey(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
    }

    // What the window manager's close button sends to the game's window;
    // false when there is no such window.
    bool pressCloseButton()
    {
        const Window window = gltest::windowNamed(display, gameTitle);
        if (!window)
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        return true;
    }

    // Waits up to timeoutMs for the game to end; its exit code, or 128 plus
    // the signal that killed it.
    bool endsWithin(int timeoutMs)
    {
        ended = ended || gltest::childEnded(pid, exitCode, timeoutMs);
        return ended;
    }

    // Ends whatever of the game's process group is left (a box, a game
    // that did not end).
    void stop()
    {
        if (pid <= 0)
            return;
        kill(-pid, SIGKILL);
        if (!ended)
            waitpid(pid, nullptr, 0);
        pid = -1;
    }

    Display* display = nullptr;
    std::string folder;
    std::string scores;
    std::string errorsPath;
    pid_t pid = -1;
    bool ended = false;
    int exitCode = -1;
};

TEST_F(CrashSignalsTest, EverySignalInTheMenuOrDuringPlayEndsTheGameWithItsReport)
{
    struct Delivery
    {
        int signalNumber;
        bool play;     // started the level first, else in the main menu
        int waitMs;    // then waited this long
    };
    const Delivery deliveries[] = {
        {SIGTERM, false, 0},    {SIGINT, false, 150},  {SIGSEGV, false, 300},  {SIGTERM, false, 450},
        {SIGINT, false, 600},   {SIGSEGV, false, 750}, {SIGTERM, false, 900},  {SIGINT, false, 1050},
        {SIGSEGV, false, 1200}, {SIGTERM, true, 0},    {SIGINT, true, 200},    {SIGSEGV, true, 400},
        {SIGTERM, true, 600},   {SIGINT, true, 800},   {SIGSEGV, true, 1000},  {SIGTERM, true, 1200},
        {SIGINT, true, 1400},   {SIGSEGV, true, 1600}, {SIGTERM, true, 1800},  {SIGINT, true, 2000},
        {SIGSEGV, true, 2200},  {SIGBUS, false, 300},  {SIGBUS, true, 700},
    };
    for (const Delivery& delivery : deliveries)
    {
        SCOPED_TRACE("signal " + std::to_string(delivery.signalNumber) +
                     (delivery.play ? " in play after " : " in the menu after ") + std::to_string(delivery.waitMs) +
                     " ms");
        start(false);
        ASSERT_TRUE(waitForWindow(gameTitle));
        ASSERT_TRUE(gltest::mainMenuShown(display));
        if (delivery.play)
        {
            // The first Return focuses the start button, the second presses
            // it, and the menu closes 0.8 s later.
            typeKey(XK_Return);
            sleepMs(300);
            typeKey(XK_Return);
            ASSERT_TRUE(gltest::levelPlaying(display));
        }
        sleepMs(delivery.waitMs);
        ASSERT_FALSE(endsWithin(0)) << "exit code " << exitCode;

        ASSERT_EQ(kill(pid, delivery.signalNumber), 0);
        const bool endedInTime = endsWithin(gltest::patienceMs);
        stop();
        ASSERT_TRUE(endedInTime) << "still running " << gltest::patienceMs / 1000 << " s after the signal";
        EXPECT_EQ(exitCode, 1);

        const std::string errors = readFile(errorsPath);
        // A bus error is a memory fault like SIGSEGV.
        const char* type = "Error type: Read or write to memory not owned by program.";
        if (delivery.signalNumber == SIGTERM)
            type = "Error type: Program requested to terminate abnormally.";
        else if (delivery.signalNumber == SIGINT)
            type = "Error type: Abnormal interuption of program by user.";
        EXPECT_NE(errors.find(reportCaption), std::string::npos) << errors;
        EXPECT_NE(errors.find(type), std::string::npos) << errors;
        // It came while the game ran.
        EXPECT_NE(errors.find(" - Game::run\n"), std::string::npos) << errors;
        EXPECT_EQ(readFile(folder + "/sav/scores.sav"), scores);
    }
}

TEST_F(CrashSignalsTest, TheBoxOutlivesTheGameWhoseWindowIsGone)
{
    start(true);
    ASSERT_TRUE(waitForWindow(gameTitle));
    ASSERT_TRUE(gltest::mainMenuShown(display));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(endsWithin(gltest::patienceMs));
    EXPECT_EQ(exitCode, 1);
    // The box comes from a fresh copy of the game, the game's window goes
    // with its process (when the server has seen the process's connection
    // close).
    EXPECT_TRUE(waitForWindow(reportCaption));
    EXPECT_TRUE(gltest::waitUntil([&] { return gltest::windowNamed(display, gameTitle) == 0; }));
    EXPECT_NE(readFile(errorsPath).find("Error type: Program requested to terminate abnormally."), std::string::npos);
}

// Under a file-size limit of nothing the save at the exit fails with an
// error the game reports; the limit's signal does not end the game, and no
// temporary file is left behind.
TEST_F(CrashSignalsTest, AFileSizeLimitFailsTheSaveWithoutEndingTheGame)
{
    start(false, {}, 0);
    ASSERT_TRUE(waitForWindow(gameTitle));
    ASSERT_TRUE(gltest::mainMenuShown(display));
    ASSERT_TRUE(pressCloseButton());
    ASSERT_TRUE(endsWithin(gltest::patienceMs));
    EXPECT_EQ(exitCode, 0);
    // The helper that copies the game's stderr ends with the pipe.
    std::string errors;
    gltest::waitUntil(
        [&] {
            errors = readFile(errorsPath);
            return errors.find("File too large") != std::string::npos;
        },
        gltest::patienceMs, 50);
    EXPECT_NE(errors.find("The high scores could not be saved"), std::string::npos) << errors;
    EXPECT_NE(errors.find("File too large"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(reportCaption), std::string::npos) << errors;
    EXPECT_EQ(readFile(folder + "/sav/scores.sav"), scores);
    EXPECT_EQ(std::system(("ls '" + folder + "/sav' | grep -q tmp").c_str()) == 0, false) << "a temporary file is left";
}

// The player closes the window as soon as it shows. Without an intro to
// play, the first pass of the message pump is the level loader's, between
// two polygons of the first level: the window goes while that level still
// has textures to load. The load finishes without a window and the game
// ends as it does from the main menu.
TEST_F(CrashSignalsTest, TheCloseButtonWhileTheFirstLevelLoadsEndsTheGameAsUsual)
{
    start(false);
    ASSERT_TRUE(waitForWindow(gameTitle));
    ASSERT_TRUE(pressCloseButton());
    ASSERT_TRUE(endsWithin(gltest::patienceMs));
    const std::string errors = readFile(errorsPath);
    EXPECT_EQ(exitCode, 0) << errors;
    EXPECT_EQ(errors.find(reportCaption), std::string::npos) << errors;
    EXPECT_EQ(readFile(folder + "/sav/scores.sav"), scores);
}

// The report box's copy of the game without a text to report ends with 1 at
// once: no box waits for a click (dialogs are on here), and the game never
// starts. With its text it shows the box.
TEST_F(CrashSignalsTest, TheReportBoxRunWithoutATextEndsAtOnceWithoutABox)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--show-crash-report"},
        {"--show-crash-report", "Only a caption"},
        {"--show-crash-report", "A caption", ""},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        SCOPED_TRACE(std::to_string(arguments.size()) + " arguments");
        start(true, arguments);
        ASSERT_TRUE(endsWithin(gltest::patienceMs)) << "still running: a box waits, or the game started";
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(gltest::windowNamed(display, gameTitle), 0u);
        const char* caption = arguments.size() > 1 ? arguments[1].c_str() : reportCaption;
        EXPECT_EQ(gltest::windowNamed(display, caption), 0u);
        EXPECT_NE(readFile(errorsPath).find("nothing to show"), std::string::npos) << readFile(errorsPath);
        stop();
    }
    start(false, {"--show-crash-report", "Caption", "The whole text"});
    ASSERT_TRUE(endsWithin(gltest::patienceMs));
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(readFile(errorsPath).find("The whole text"), std::string::npos);
}

} // namespace
