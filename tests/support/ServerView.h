#pragma once
// The game window as the X server sees it, asked on a connection of the
// test's own (as another program would), to hold every answer the game keeps
// from its events against it. Also that connection's requests: what a window
// manager, a pager or another program does to the game's window.

#include "support/Waiting.h"

namespace gltest
{

struct ServerView
{
    int x = 0;        // the client area's top-left corner on the screen
    int y = 0;
    int width = 0;    // the client area
    int height = 0;
    // The frame a window manager draws around it (_NET_FRAME_EXTENTS); 0
    // without one.
    int frameLeft = 0;
    int frameRight = 0;
    int frameTop = 0;
    int frameBottom = 0;
    int pointerX = 0;   // on the screen
    int pointerY = 0;
    bool pointerInside = false;
    bool fullscreen = false;   // the manager's _NET_WM_STATE says so
    // Unmapped, or iconic by the manager's WM_STATE.
    bool minimised = false;
};

class OtherClient
{
public:
    OtherClient();
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool connected() const;
    // The Display*, for the test's own requests.
    void* display() const;

    ServerView view(unsigned long window);
    // The minimum and maximum client size the window's size hints pin; 0
    // where a hint is not set.
    void sizeHints(unsigned long window, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight);
    // A configure event sent by this client to the window, as a window manager
    // sends one (position in root coordinates), with whatever size it says.
    void sendConfigure(unsigned long window, int rootX, int rootY, int width, int height, int borderWidth = 0);
    // Asks the window manager to activate the window, as a task bar does
    // when the player clicks the window's button.
    void activate(unsigned long window);
    // Requests to minimise `window` (ICCCM's WM_CHANGE_STATE to the root)
    // that this client saw since the previous call; it listens from its
    // construction on.
    int minimiseRequestsSeen(unsigned long window);
    // The same, waiting until at least `atLeast` of them have come: the
    // game's request may still be on its way through the server when the
    // game has told of the loss.
    int minimiseRequestsSeen(unsigned long window, int atLeast, int timeoutMs = patienceMs);
    // Waits until the server has done everything this client asked.
    void sync();

private:
    void* connection = nullptr;
};

// Each answer the game reads about its window, its frame, the pointer over it
// and the view area equals what the server says.
void expectGameSees(const ServerView& view);
// Whether it does, for waiting until the game has read what the server did.
bool gameSees(const ServerView& view);

} // namespace gltest
