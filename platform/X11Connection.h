#pragma once
// The display connection the game's window lives on, with the atoms its
// files name interned once, and the window itself. Shared by the window's
// parts (platform/X11*.cpp); nothing outside them includes X headers.

#include <X11/Xlib.h>

class X11Connection
{
public:
    // Opens the display unless it is open. The first call of the process
    // also makes Xlib thread-safe (a second thread may draw on the window)
    // and logs X errors to stderr instead of ending the process.
    bool open();
    void close();

    Display* display = nullptr;
    int screen = 0;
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
};
