#include "engine/ErrorHandler.h"

#include "engine/CallTrace.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Nothing in here records itself on the call-trace stack: the report must
// show the functions that were running when the signal came, not its own.

const char* const ErrorHandler::reportBoxArgument = "--show-crash-report";
void (*ErrorHandler::messageBoxHook)(const char* caption, const char* text) = nullptr;

namespace
{
const char* const reportCaption = "A fatal program error has occured.";

const char* const apologyLines[11] = {
    "We are very sorry but 'Quenmere' has encountered a techincal problem and must close as a result.",
    "",
    "Please help us to improve our software by reporting the error to 'support@quenmere.example' .",
    "Any information you can provide relating to the problem would be extremely helpful in resolving the",
    "issue. Such information includes when the problem occurred, the specification of the PC being used to",
    "run the game, and what version of Windows is installed on your computer.",
    "The information below relates to the problem that occcured and should also be included in your report.",
    "Thank you very much for your help.",
    "",
    "*",
    "*",
};
const size_t apologyWidth = 103;

const char* const backtraceHeading = "\nBacktrace of locations visited by program: \n";
const unsigned backtraceEntries = 16;

// A bounded text buffer that only uses async-signal-safe operations, so the
// same formatting serves the signal handler and ordinary callers.
struct ReportBuffer
{
    char* text;
    size_t capacity;
    size_t length;

    void append(const char* s)
    {
        for (; *s != '\0' && length + 1 < capacity; ++s)
            text[length++] = *s;
        text[length] = '\0';
    }
    void appendRepeated(char c, size_t count)
    {
        for (size_t i = 0; i < count && length + 1 < capacity; ++i)
            text[length++] = c;
        text[length] = '\0';
    }
    void appendUnsigned(unsigned value)
    {
        char digits[16];
        size_t n = 0;
        do
        {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && n < sizeof(digits));
        while (n > 0 && length + 1 < capacity)
            text[length++] = digits[--n];
        text[length] = '\0';
    }
};

void formatApology(ReportBuffer& out)
{
    for (unsigned line = 0; line < 11; ++line)
    {
        const char* text = apologyLines[line];
        if (line >= 9)
        {
            out.appendRepeated('*', apologyWidth);
        }
        else
        {
            out.append(text);
            const size_t length = std::strlen(text);
            if (length < apologyWidth)
                out.appendRepeated(' ', apologyWidth - length);
        }
        out.append("\n");
    }
}

// Reads the calling thread's stack; an entry is only a pointer to a constant
// text, so nothing here can fail or allocate. A thread that never recorded
// anything reports the heading alone.
void formatBacktrace(ReportBuffer& out)
{
    out.append(backtraceHeading);
    const CallTraceStack* stack = callTraceStackIfAny();
    unsigned index = stack != nullptr ? stack->depth : 0;
    for (unsigned number = 1; number <= backtraceEntries && index > 0; ++number)
    {
        --index;
        out.append("\n");
        out.appendUnsigned(number);
        out.append(" - ");
        const char* name = stack->names[index];
        out.append(name != nullptr ? name : "Unknown location.");
    }
}

const char* errorTypeText(int signalNumber)
{
    switch (signalNumber)
    {
    case SIGTERM:
        return "\nError type: Program requested to terminate abnormally.\n";
    case SIGSEGV:
    case SIGBUS:
        // A bus error is a memory fault here too (a mapped file cut short,
        // a misaligned access): the player is told the same.
        return "\nError type: Read or write to memory not owned by program.\n";
    case SIGINT:
        return "\nError type: Abnormal interuption of program by user.\n";
    case SIGILL:
        return "\nError type: Attempted execution of unknown processor instruction.\n";
    case SIGFPE:
        return "\nError type: Arithmetic error. Divide by zero or invalid arithmetic operation.\n";
    case SIGABRT:
        return "\nError type: Abnormal program termination by program.\n";
    default:
        return "\nError type: Unknown.\n";
    }
}

void formatReport(ReportBuffer& out, int signalNumber)
{
    formatApology(out);
    out.append(errorTypeText(signalNumber));
    formatBacktrace(out);
}

// Static storage for the handler: no allocation after the fault.
char handlerReport[16384];
std::atomic<bool> reportInProgress(false);
// Read once at installation: getenv is not safe inside a handler.
bool displayAvailable = false;

void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = write(fd, text, length);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// Set on the thread that is writing the report.
thread_local bool reportingOnThisThread = false;

void unblockSignals(std::initializer_list<int> signalNumbers)
{
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : signalNumbers)
        sigaddset(&set, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// Seconds the report may take before the process ends regardless: writing to
// a stderr pipe nobody reads would otherwise block for good.
const unsigned reportDeadlineSeconds = 1;

void exitOnDeadline(int)
{
    _exit(1);
}

void armDeadline()
{
    struct sigaction action{};
    action.sa_handler = &exitOnDeadline;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    unblockSignals({SIGALRM});
    alarm(reportDeadlineSeconds);
}

// The descriptors a child inherits would keep the game's display connection
// (and with it the frozen window) alive as long as the box is open.
void closeInheritedDescriptors()
{
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0)
        return;
#endif
    for (int fd = 3; fd < 65536; ++fd)
        close(fd);
}

// Starts the box in a child process and does not wait for it: the player may
// take as long as they like to read it, the crashed process must end now.
// _Fork runs no fork handlers, so it takes none of the allocator's locks that
// the interrupted code may hold.
void showBoxInChild()
{
    if (!displayAvailable || ErrorHandler::messageBoxHook == nullptr)
        return;
    const pid_t child = _Fork();
    if (child != 0)
        return;
    // A fault in the child must not be reported as the game's.
    struct sigaction defaultAction{};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signalNumber : {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGSEGV, SIGTERM, SIGALRM})
        sigaction(signalNumber, &defaultAction, nullptr);
    alarm(0);
    // The mask survives exec: a box started with these blocked could not
    // be interrupted.
    unblockSignals({SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGSEGV, SIGTERM, SIGALRM});
    closeInheritedDescriptors();
    // The report is on stderr already; a box that also writes its text
    // there would print it twice.
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0 && devNull != STDERR_FILENO)
    {
        dup2(devNull, STDERR_FILENO);
        close(devNull);
    }
    ErrorHandler::messageBoxHook(reportCaption, handlerReport);
    _exit(0);
}

// Only async-signal-safe calls from here on: the interrupted code may hold
// any lock (the allocator's, stdio's, Xlib's), and waiting for one would
// hang the process with its window frozen.
[[noreturn]] void reportAndExit(int signalNumber)
{
    if (reportingOnThisThread)
    {
        // The report itself failed: what there is of it is on stderr
        // already, so end as promised.
        _exit(1);
    }
    if (reportInProgress.exchange(true))
    {
        // Another thread is already reporting and will end the process.
        for (;;)
            pause();
    }
    reportingOnThisThread = true;
    armDeadline();

    ReportBuffer out{handlerReport, sizeof(handlerReport), 0};
    handlerReport[0] = '\0';
    formatReport(out, signalNumber);
    writeAll(STDERR_FILENO, reportCaption, std::strlen(reportCaption));
    writeAll(STDERR_FILENO, "\n", 1);
    writeAll(STDERR_FILENO, out.text, out.length);
    writeAll(STDERR_FILENO, "\n", 1);

    // A fault from here on must come back here rather than kill the process
    // with another exit code.
    unblockSignals({SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGSEGV, SIGTERM});

    showBoxInChild();
    // The window goes with the process: the server destroys it when the
    // connection closes, and the video mode was never changed.
    _exit(1);
}

thread_local struct AlternateStack
{
    void* memory = nullptr;
    ~AlternateStack()
    {
        if (memory == nullptr)
            return;
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        sigaltstack(&disable, nullptr);
        std::free(memory);
    }
} alternateStack;

// Large enough for the report and for the message box's child process, which
// starts on the same stack.
const size_t alternateStackSize = 256 * 1024;
}

void ErrorHandler::installAlternateStack()
{
    if (alternateStack.memory != nullptr)
        return;
    void* memory = std::malloc(alternateStackSize);
    if (memory == nullptr)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = alternateStackSize;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0)
    {
        std::free(memory);
        return;
    }
    alternateStack.memory = memory;
}

void ErrorHandler::initialise()
{
    callTraceClear();
    const char* display = std::getenv("DISPLAY");
    displayAvailable = display != nullptr && display[0] != '\0';
    installAlternateStack();

    struct Entry
    {
        int signalNumber;
        void (*handler)(int);
    };
    const Entry entries[] = {
        {SIGABRT, &ErrorHandler::handleSIGABRT}, {SIGFPE, &ErrorHandler::handleSIGFPE},
        {SIGILL, &ErrorHandler::handleSIGILL},   {SIGINT, &ErrorHandler::handleSIGINT},
        {SIGSEGV, &ErrorHandler::handleSIGSEGV}, {SIGTERM, &ErrorHandler::handleSIGTERM},
        {SIGBUS, &ErrorHandler::handleSIGBUS},
    };
    for (const Entry& entry : entries)
    {
        struct sigaction action{};
        action.sa_handler = entry.handler;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (const Entry& other : entries)
            sigaddset(&action.sa_mask, other.signalNumber);
        sigaction(entry.signalNumber, &action, nullptr);
    }
    // Beyond a file-size limit a write fails with EFBIG, which every writer
    // reports (the score file's save among them); the signal's default
    // would end the game without a word, halfway through the save.
    signal(SIGXFSZ, SIG_IGN);
}

void ErrorHandler::appendBacktrace(std::string& report)
{
    char buffer[8192];
    ReportBuffer out{buffer, sizeof(buffer), 0};
    buffer[0] = '\0';
    formatBacktrace(out);
    report.append(buffer, out.length);
}

bool ErrorHandler::isReportBoxRun(int argc, char** argv)
{
    return argc >= 2 && argv != nullptr && argv[1] != nullptr && std::strcmp(argv[1], reportBoxArgument) == 0;
}

const char* ErrorHandler::reportBoxCaption(int argc, char** argv)
{
    return argc >= 3 && argv[2] != nullptr ? argv[2] : reportCaption;
}

const char* ErrorHandler::reportBoxText(int argc, char** argv)
{
    return argc >= 4 && argv[3] != nullptr ? argv[3] : "";
}

std::string ErrorHandler::buildReport(int signalNumber)
{
    char buffer[16384];
    ReportBuffer out{buffer, sizeof(buffer), 0};
    buffer[0] = '\0';
    formatApology(out);
    out.append(errorTypeText(signalNumber));
    std::string report(buffer, out.length);
    appendBacktrace(report);
    return report;
}

void ErrorHandler::handleSIGABRT(int)
{
    reportAndExit(SIGABRT);
}

void ErrorHandler::handleSIGFPE(int)
{
    reportAndExit(SIGFPE);
}

void ErrorHandler::handleSIGILL(int)
{
    reportAndExit(SIGILL);
}

void ErrorHandler::handleSIGINT(int)
{
    reportAndExit(SIGINT);
}

void ErrorHandler::handleSIGSEGV(int)
{
    reportAndExit(SIGSEGV);
}

void ErrorHandler::handleSIGTERM(int)
{
    reportAndExit(SIGTERM);
}

void ErrorHandler::handleSIGBUS(int)
{
    reportAndExit(SIGBUS);
}
