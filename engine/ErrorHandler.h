#pragma once
// The crash report: on a fatal signal, the newest 16 entries of the faulting
// thread's call-trace stack are written to stderr, a message box shows the
// report (in a child process, when a display exists), and the process ends
// at once with exit code 1, without waiting for the box. The window goes
// with the process.
//
// The handler uses async-signal-safe calls only (no Xlib, GL, SDL, stdio,
// allocation or locks), so it ends the process whatever the interrupted
// thread was doing; should it still be held up, the process ends with
// exit code 1 after a second all the same.

#include <string>

class ErrorHandler
{
public:
    // Clears the call-trace stack and installs the handlers for SIGABRT,
    // SIGFPE, SIGILL, SIGINT, SIGSEGV, SIGTERM and SIGBUS (reported as a
    // memory fault, like SIGSEGV), on an alternate signal stack so that a
    // stack overflow is reported too. SIGXFSZ is ignored: a write beyond a
    // file-size limit fails with EFBIG instead of ending the game.
    static void initialise();

    // Appends the backtrace heading and the newest 16 entries of the calling
    // thread's call-trace stack.
    static void appendBacktrace(std::string& report);

    // The whole report text for a signal: apology, error type, backtrace.
    static std::string buildReport(int signalNumber);

    // Gives the calling thread its own alternate signal stack (worker threads
    // call it on start; initialise() does it for the main thread).
    static void installAlternateStack();

    // Set by the game at start-up (null: no box). It shows a modal box with
    // a caption and a text. It runs in a child forked from inside the signal
    // handler, whose allocator and other locks may be held for good, so it
    // should only replace the child with a fresh program (see
    // reportBoxArgument) by async-signal-safe calls.
    static void (*messageBoxHook)(const char* caption, const char* text);

    // The first argument with which the game is started again to show a
    // crash report: then the caption and the text follow.
    static const char* const reportBoxArgument;
    // Whether a program's arguments ask for the report box: the first one
    // is reportBoxArgument, whatever follows. Such a run shows the box and
    // never the game.
    static bool isReportBoxRun(int argc, char** argv);
    // The box's caption and text from those arguments; a missing caption is
    // the report's own, a missing text is empty.
    static const char* reportBoxCaption(int argc, char** argv);
    static const char* reportBoxText(int argc, char** argv);

    [[noreturn]] static void handleSIGABRT(int signalNumber);
    [[noreturn]] static void handleSIGFPE(int signalNumber);
    [[noreturn]] static void handleSIGILL(int signalNumber);
    [[noreturn]] static void handleSIGINT(int signalNumber);
    [[noreturn]] static void handleSIGSEGV(int signalNumber);
    [[noreturn]] static void handleSIGTERM(int signalNumber);
    [[noreturn]] static void handleSIGBUS(int signalNumber);
};
