#pragma once
// The display connection the game's window lives on, with the atoms its
// files name interned once, and the window itself. Shared by the window's
// parts (platform/X11*.cpp); nothing outside them includes X headers.

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

class X11Connection
{
public:
    // Opens the display unless it is open. The first call of the process
    // also makes Xlib thread-safe (a second thread may draw on the window)
    // and logs X errors to stderr instead of ending the process: a few
    // lines of each kind, none about a window known to be gone.
    bool open();
    void close();

    // A window of ours was made: `window` names it from now on.
    void adoptWindow(Window made);

    // The window is gone behind our back: another client destroyed it
    // (DestroyNotify), or the server called its id bad (BadWindow,
    // BadDrawable, GLXBadDrawable). Every request on it fails from now on,
    // and those errors are not printed. The X error handler may say so on
    // any thread.
    bool windowGone() const;
    void noteWindowGone();

    // Runs requests about `resource` whose failure is an answer (a window
    // that may no longer exist): its errors are not printed. True when none
    // of them failed.
    bool quietly(Window resource, const std::function<void()>& requests);

    // Whether the error is one of the answers above; the error handler
    // prints the others.
    bool errorIsExpected(const XErrorEvent& error);
    // Whether another line about an error of this kind (error and request)
    // may still be printed; they are counted.
    bool mayPrintError(const XErrorEvent& error);

    Display* display = nullptr;
    int screen = 0;
    // The GLX extension's first error code (its errors about a drawable
    // count as the window's); -1 before it is known.
    int glxErrorBase = -1;
    Window root = 0;
    // The game's window; 0 while there is none.
    Window window = 0;

    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom wmState = 0;
    Atom netWmState = 0;
    Atom netWmStateFullscreen = 0;
    Atom netWmStateAbove = 0;
    Atom netWmStateMaxH = 0;
    Atom netWmStateMaxV = 0;
    Atom netFrameExtents = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netActiveWindow = 0;
    Atom netSupportingWmCheck = 0;
    Atom motifWmHints = 0;

private:
    // Read by the error handler, which may run on the loading screen's
    // thread: the window the errors are about, the last one known gone, the
    // resource whose errors are answers now, and whether one came.
    std::atomic<unsigned long> ownWindow{0};
    std::atomic<unsigned long> goneWindow{0};
    std::atomic<unsigned long> quietResource{0};
    std::atomic<bool> quietFailed{false};
    std::mutex errorsMutex;
    std::map<unsigned, int> errorsPrinted;
};
