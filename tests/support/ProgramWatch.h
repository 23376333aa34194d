#pragma once
// The real game run as a process of its own, watched as a player sees it:
// its window and what the window shows, read through the X server on a
// connection of the test's own, and how the process ended. The waits poll
// for the state they name until a deadline that stands for a hang.

#include <sys/types.h>

#include <vector>

#include "support/Waiting.h"

namespace gltest
{

// The title of the game's window.
extern const char* const gameTitle;

// A connection (a Display*) to the test's X server, which when busy can
// refuse one for a moment; null when there is none in time. From then on X
// errors (about a window that went meanwhile) are ignored: Xlib has one
// handler for the whole process.
void* connectToServer(int timeoutMs = patienceMs);

// Every `spacing`th pixel of every `spacing`th row of a window, RGB as
// 0xRRGGBB, rows from the top; empty when the window cannot be read.
struct Picture
{
    int columns = 0;
    int rows = 0;
    std::vector<unsigned long> pixels;
};
Picture windowPicture(void* display, unsigned long window, int spacing = 4);
// The game's window (found by its title at each call, since the
// high-quality program makes it anew for anti-aliasing).
Picture gamePicture(void* display, int spacing = 4);

// The share of the pixels that differ between two pictures of one window;
// -1 when they cannot be compared (a picture missing, the window resized).
double shareChanged(const Picture& before, const Picture& after);
// The share of the bottom quarter's pixels that are clearly blue: the band
// of water at the bottom of the intro's and the loading screen's pictures.
double blueShareOfBottomQuarter(const Picture& picture);

// Waits until the game shows its main menu over the loaded level: the
// window stands still (under 1% of it changes in 250 ms), while the window
// starts black (less than half of it may be), the intro and the loading
// screen before it move and show their water at the bottom. True when it
// does.
bool mainMenuShown(void* display, int timeoutMs = patienceMs);

// Waits until the level plays: the picture changes by more than 5% in each
// of two looks 300 ms apart (a menu going changes it once). True when it
// does.
bool levelPlaying(void* display, int timeoutMs = patienceMs);

// Waits until the child process `pid` ends; true when it did in time, with
// its exit code, or 128 plus the signal that ended it.
bool childEnded(pid_t pid, int& exitCode, int timeoutMs = patienceMs);

} // namespace gltest
