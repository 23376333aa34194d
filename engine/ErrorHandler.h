#pragma once
// The crash report: on a fatal signal, the newest 16 entries of the faulting
// thread's call-trace stack are written to stderr, the window is closed, a
// message box shows the report (in a separate process, when a display
// exists), and the process ends with exit code 1.

#include <string>

class ErrorHandler
{
public:
    // Clears the call-trace stack and installs the handlers for SIGABRT,
    // SIGFPE, SIGILL, SIGINT, SIGSEGV and SIGTERM, on an alternate signal
    // stack so that a stack overflow is reported too.
    static void initialise();

    // Appends the backtrace heading and the newest 16 entries of the calling
    // thread's call-trace stack.
    static void appendBacktrace(std::string& report);

    // The whole report text for a signal: apology, error type, backtrace.
    static std::string buildReport(int signalNumber);

    // Gives the calling thread its own alternate signal stack (worker threads
    // call it on start; initialise() does it for the main thread).
    static void installAlternateStack();

    // Hooks the game sets at start-up. closeWindowHook closes the game window
    // (restoring the display mode); messageBoxHook shows a modal box with a
    // caption and a text and returns when it is dismissed; it runs in a
    // forked child process. Either may stay null.
    static void (*closeWindowHook)();
    static void (*messageBoxHook)(const char* caption, const char* text);

    [[noreturn]] static void handleSIGABRT(int signalNumber);
    [[noreturn]] static void handleSIGFPE(int signalNumber);
    [[noreturn]] static void handleSIGILL(int signalNumber);
    [[noreturn]] static void handleSIGINT(int signalNumber);
    [[noreturn]] static void handleSIGSEGV(int signalNumber);
    [[noreturn]] static void handleSIGTERM(int signalNumber);
};
