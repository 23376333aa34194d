#include "engine/CallTrace.h"
#include "engine/ErrorHandler.h"
#include "engine/Thread.h"
#include "platform/PlatformClock.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Leaves the calling thread's stack as it was found.
class ErrorHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stack = callTraceStack();
        savedDepth = stack->depth;
    }
    void TearDown() override { stack->depth = savedDepth; }

    void push(const char* name) { stack->names[stack->depth++] = name; }

    CallTraceStack* stack = nullptr;
    uint16_t savedDepth = 0;
};

const std::string heading = "\nBacktrace of locations visited by program: \n";

TEST_F(ErrorHandlerTest, EmptyStackGivesTheHeadingAlone)
{
    stack->depth = 0;
    std::string report = "start";
    ErrorHandler::appendBacktrace(report);
    EXPECT_EQ(report, "start" + heading);
}

TEST_F(ErrorHandlerTest, ListsNewestFirstAndNullEntriesAsUnknown)
{
    stack->depth = 0;
    push("WinMain");
    push(nullptr);
    push("Game::run");
    push("GLWindow::run");
    std::string report;
    ErrorHandler::appendBacktrace(report);
    EXPECT_EQ(report, heading + "\n1 - GLWindow::run\n2 - Game::run\n3 - Unknown location.\n4 - WinMain");
}

TEST_F(ErrorHandlerTest, OnlyTheNewestSixteenEntries)
{
    static const char* names[20] = {"f0",  "f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",  "f8",  "f9",
                                    "f10", "f11", "f12", "f13", "f14", "f15", "f16", "f17", "f18", "f19"};
    stack->depth = 0;
    for (const char* name : names)
        push(name);
    std::string report;
    ErrorHandler::appendBacktrace(report);
    std::string expected = heading;
    for (int i = 1; i <= 16; ++i)
        expected += "\n" + std::to_string(i) + " - f" + std::to_string(20 - i);
    EXPECT_EQ(report, expected);
}

TEST_F(ErrorHandlerTest, ReportHasTheApologyAndTheErrorType)
{
    stack->depth = 0;
    const std::string report = ErrorHandler::buildReport(SIGFPE);
    // Eleven lines of 103 characters each, then the error type.
    size_t position = 0;
    for (int line = 0; line < 11; ++line)
    {
        const size_t end = report.find('\n', position);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(end - position, 103u) << "line " << line + 1;
        position = end + 1;
    }
    EXPECT_EQ(report.compare(0, 22, "We are very sorry but "), 0);
    EXPECT_EQ(report.substr(9 * 104, 103), std::string(103, '*'));
    EXPECT_EQ(report.substr(position),
              "\nError type: Arithmetic error. Divide by zero or invalid arithmetic operation.\n" + heading);
}

// The death tests run the handler for real in a child process: the report
// must reach stderr and the exit code must be 1.
void crashWithEntries(int signalNumber, int entries)
{
    unsetenv("DISPLAY");  // never open a message box from a test
    ErrorHandler::initialise();
    static const char* names[] = {"WinMain", "Game::run", "Game::gameLoop", "Level::load"};
    CallTraceStack* stack = callTraceStack();
    for (int i = 0; i < entries; ++i)
        stack->names[stack->depth++] = names[i % 4];
    std::raise(signalNumber);
}

TEST(ErrorHandlerDeathTest, SegmentationFaultReportsTheNewestSixteenAndExitsWithOne)
{
    // 18 entries: the list ends at 16, the two oldest are left out.
    EXPECT_EXIT(crashWithEntries(SIGSEGV, 18), ::testing::ExitedWithCode(1),
                "A fatal program error has occured\\.(.|\n)*"
                "Error type: Read or write to memory not owned by program\\.(.|\n)*"
                "Backtrace of locations visited by program: \n\n"
                "1 - Game::run\n2 - WinMain\n3 - Level::load\n4 - Game::gameLoop\n(.|\n)*"
                "15 - Level::load\n16 - Game::gameLoop\n$");
}

TEST(ErrorHandlerDeathTest, EverySignalHasItsErrorType)
{
    struct Case
    {
        int signalNumber;
        const char* type;
    };
    const Case cases[] = {
        {SIGABRT, "Abnormal program termination by program\\."},
        {SIGFPE, "Arithmetic error\\. Divide by zero or invalid arithmetic operation\\."},
        {SIGILL, "Attempted execution of unknown processor instruction\\."},
        {SIGINT, "Abnormal interuption of program by user\\."},
        {SIGTERM, "Program requested to terminate abnormally\\."},
        {SIGBUS, "Read or write to memory not owned by program\\."},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(crashWithEntries(c.signalNumber, 1), ::testing::ExitedWithCode(1),
                    std::string("Error type: ") + c.type + "\n(.|\n)*1 - WinMain\n$")
            << c.signalNumber;
}

// The report goes out by write() alone: a handler that used stdio would wait
// for ever on the lock the interrupted code holds.
TEST(ErrorHandlerDeathTest, ReportsWhileTheInterruptedCodeHoldsTheStderrLock)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            ErrorHandler::initialise();
            callTraceStack()->names[callTraceStack()->depth++] = "WinMain";
            flockfile(stderr);
            std::raise(SIGINT);
        },
        ::testing::ExitedWithCode(1), "interuption of program by user\\.\n(.|\n)*1 - WinMain\n$");
}

// A stderr that takes nothing more (a full pipe nobody reads) must not keep
// the process alive: it still ends with exit code 1.
TEST(ErrorHandlerDeathTest, EndsWithOneEvenWhenTheReportCannotBeWritten)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            ErrorHandler::initialise();
            int ends[2];
            if (pipe(ends) != 0)
                _exit(3);
            fcntl(ends[1], F_SETFL, O_NONBLOCK);
            static const char block[4096] = {};
            while (write(ends[1], block, sizeof(block)) > 0)
            {
            }
            fcntl(ends[1], F_SETFL, 0);
            dup2(ends[1], STDERR_FILENO);
            std::raise(SIGTERM);
        },
        ::testing::ExitedWithCode(1), "");
}

std::string boxRecord;
pid_t crashingProcess = 0;

// Runs in the forked child. It waits (boundedly) for the crashed process to
// end, which shows as a new parent: the process must not wait for the box.
void recordingMessageBox(const char* caption, const char* text)
{
    int inherited = 0;
    for (int fd = 3; fd < 1024; ++fd)
        inherited += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    bool crashedEnded = getppid() != crashingProcess;
    for (int i = 0; i < 200 && !crashedEnded; ++i)
    {
        platform::sleepMilliseconds(50);
        crashedEnded = getppid() != crashingProcess;
    }
    const std::string partial = boxRecord + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr)
        return;
    std::fprintf(file, "%s %d|%s|%s", crashedEnded ? "ended" : "waited", inherited, caption, text);
    std::fclose(file);
    std::rename(partial.c_str(), boxRecord.c_str());
    std::fprintf(stderr, "box text on stderr\n");
}

TEST(ErrorHandlerDeathTest, ShowsTheReportInABoxFromAChildProcessWithoutWaitingForIt)
{
    char pattern[] = "/tmp/quenmere_box_XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    boxRecord = std::string(made) + "/box";
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":99", 1);
            ErrorHandler::initialise();
            ErrorHandler::messageBoxHook = &recordingMessageBox;
            crashingProcess = getpid();
            callTraceStack()->names[callTraceStack()->depth++] = "WinMain";
            // An open descriptor, like the game's display connection.
            if (open("/dev/null", O_RDONLY) < 0)
                _exit(3);
            std::raise(SIGABRT);
        },
        ::testing::ExitedWithCode(1), "1 - WinMain\n$");
    // The box's child outlives the crashed process.
    std::string recorded;
    for (int i = 0; i < 400 && recorded.empty(); ++i)
    {
        std::FILE* file = std::fopen(boxRecord.c_str(), "r");
        if (file == nullptr)
        {
            platform::sleepMilliseconds(50);
            continue;
        }
        char buffer[8192] = {};
        const size_t length = std::fread(buffer, 1, sizeof(buffer) - 1, file);
        std::fclose(file);
        recorded.assign(buffer, length);
    }
    std::remove(boxRecord.c_str());
    rmdir(made);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.rfind("ended 0|A fatal program error has occured.|We are very sorry", 0), 0u) << recorded;
    EXPECT_NE(recorded.find("Error type: Abnormal program termination by program.\n"), std::string::npos);
    EXPECT_EQ(recorded.substr(recorded.size() - 12), "\n1 - WinMain");
}

TEST_F(ErrorHandlerTest, OnlyTheReportBoxArgumentsAskForTheBox)
{
    char program[] = "quenmere";
    char flag[] = "--show-crash-report";
    char caption[] = "caption";
    char text[] = "text";
    char* box[] = {program, flag, caption, text, nullptr};
    EXPECT_TRUE(ErrorHandler::isReportBoxRun(4, box));
    EXPECT_STREQ(ErrorHandler::reportBoxCaption(4, box), "caption");
    EXPECT_STREQ(ErrorHandler::reportBoxText(4, box), "text");
    // Missing arguments still ask for the box, never for the game, which
    // then shows what there is.
    EXPECT_TRUE(ErrorHandler::isReportBoxRun(3, box));
    EXPECT_STREQ(ErrorHandler::reportBoxText(3, box), "");
    EXPECT_TRUE(ErrorHandler::isReportBoxRun(2, box));
    EXPECT_STREQ(ErrorHandler::reportBoxCaption(2, box), "A fatal program error has occured.");
    EXPECT_FALSE(ErrorHandler::isReportBoxRun(1, box));
    char other[] = "--show-crash";
    char* wrong[] = {program, other, caption, text, nullptr};
    EXPECT_FALSE(ErrorHandler::isReportBoxRun(4, wrong));
}

// A leaf small enough to be inlined whole, whose fault is a real memory
// access rather than a raised signal: its entry must be counted when it
// faults, not folded away with its pop. It writes into a page mapped with
// no access, which the sanitizers also let through to the fault.
volatile int* inaccessiblePage()
{
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return page == MAP_FAILED ? nullptr : static_cast<volatile int*>(page);
}

inline void faultingLeaf(volatile int* target, int value)
{
    TRACE("faultingLeaf");
    *target = value;
}

TEST(ErrorHandlerDeathTest, AnInlinedFunctionIsCountedWhenItFaults)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            ErrorHandler::initialise();
            volatile int* target = inaccessiblePage();
            if (target == nullptr)
                std::abort();
            TRACE("WinMain");
            for (int i = 0; i < 3; ++i)
                faultingLeaf(target, i);
        },
        ::testing::ExitedWithCode(1), "Error type: Read or write to memory not owned by program\\.(.|\n)*"
                                      "\n1 - faultingLeaf\n2 - WinMain\n$");
}

// A mapped file cut short under the reader: the access past its new end is
// a bus error, reported like any memory fault.
TEST(ErrorHandlerDeathTest, ABusErrorFromAFileCutShortIsReportedAsAMemoryFault)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            ErrorHandler::initialise();
            char path[] = "/tmp/quenmere-bus-XXXXXX";
            const int fd = mkstemp(path);
            if (fd < 0 || ftruncate(fd, 8192) != 0)
                std::abort();
            volatile char* mapped =
                static_cast<volatile char*>(mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0));
            if (mapped == MAP_FAILED || ftruncate(fd, 0) != 0)
                std::abort();
            unlink(path);
            TRACE("WinMain");
            TRACE("MemoryFile::open");
            (void)mapped[4096];
        },
        ::testing::ExitedWithCode(1), "Error type: Read or write to memory not owned by program\\.(.|\n)*"
                                      "\n1 - MemoryFile::open\n2 - WinMain\n$");
}

// A write beyond the file-size limit fails with EFBIG for the writer to
// report, instead of ending the process.
TEST(ErrorHandlerDeathTest, AWriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheGame)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            ErrorHandler::initialise();
            rlimit limit;
            limit.rlim_cur = 0;
            limit.rlim_max = 0;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::abort();
            char path[] = "/tmp/quenmere-fsize-XXXXXX";
            const int fd = mkstemp(path);
            unlink(path);
            // stderr is a file here too, so the exit code alone tells.
            const bool failed = fd >= 0 && write(fd, "x", 1) < 0 && errno == EFBIG;
            std::_Exit(failed ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

unsigned int crashingWorker(void*)
{
    TRACE("SplashScreen::threadProc");
    TRACE("SplashScreen::draw");
    std::raise(SIGSEGV);
    return 0;
}

TEST(ErrorHandlerDeathTest, AWorkerThreadReportsItsOwnEntries)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            ErrorHandler::initialise();
            TRACE("WinMain");
            TRACE("Level::load");
            Thread worker(&crashingWorker);
            worker.resume();
        },
        ::testing::ExitedWithCode(1), "\n1 - SplashScreen::draw\n2 - SplashScreen::threadProc\n$");
}

#if !defined(__SANITIZE_ADDRESS__)
int recurseForever(int depth)
{
    TRACE("recurseForever");
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == -1)  // never true, but the compiler cannot know
        return 0;
    return recurseForever(depth + 1) + frame[0];
}

unsigned int overflowingWorker(void*)
{
    recurseForever(0);
    return 0;
}

TEST(ErrorHandlerDeathTest, StackOverflowInAWorkerThreadIsReportedToo)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            ErrorHandler::initialise();
            Thread worker(&overflowingWorker);
            worker.resume();
        },
        ::testing::ExitedWithCode(1), "memory not owned by program(.|\n)*16 - recurseForever\n$");
}

TEST(ErrorHandlerDeathTest, StackOverflowIsReportedFromTheAlternateStack)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            ErrorHandler::initialise();
            recurseForever(0);
        },
        ::testing::ExitedWithCode(1), "memory not owned by program(.|\n)*16 - recurseForever\n$");
}
#endif
}
