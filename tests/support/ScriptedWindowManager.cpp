/*
 * Runs a minimal window manager on its own thread and its own X connection. The constructor starts
 * run() and waits until run sets started to 1 (redirection held, check window published) or to -1
 * (no display, or another client already holds the root's redirection). The destructor raises stop
 * and joins. run polls every millisecond: it grants map and configure requests as they are asked,
 * and it answers a _NET_WM_STATE full-screen message by writing the state at once and queueing the
 * move-resize until moveDelayMs has passed.
 */
#include "ScriptedWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <vector>

namespace gltest
{

namespace
{

bool redirectRefused = false;

// Xlib's error handler serves the whole process, so it may also see errors from other connections.
// Only BadAccess counts, which is the server's answer to a second client that asks for
// substructure redirection. Returning 0 keeps Xlib from exiting.
int noteRefusal(Display*, XErrorEvent* error)
{
    // Once set, the flag stays set, so a later error of another kind does not hide a refusal.
    redirectRefused = redirectRefused || error->error_code == BadAccess;
    return 0;
}

struct Rectangle
{
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
};

} // namespace

ScriptedWindowManager::ScriptedWindowManager(int moveDelayMs) : moveDelayMs(moveDelayMs)
{
    thread = std::thread([this] { run(); });
    // Every path through run sets started to 1 or -1, so this loop ends.
    while (started == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedWindowManager::~ScriptedWindowManager()
{
    // The loop reads stop once per pass, so the join waits for at most one pass plus the cleanup
    // at the end of run.
    stop = true;
    thread.join();
}

bool ScriptedWindowManager::running() const
{
    return started == 1;
}

void ScriptedWindowManager::run()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
    {
        started = -1;
        return;
    }
    const Window root = DefaultRootWindow(d);
    // Flushes earlier requests so that any error they cause arrives before noteRefusal is
    // installed.
    XSync(d, False);
    XErrorHandler old = XSetErrorHandler(noteRefusal);
    // The flag is file-wide, so a refusal seen by an earlier instance must not count here.
    redirectRefused = false;
    // Only one client may select SubstructureRedirectMask on the root. The XSync that follows
    // makes a BadAccess arrive while noteRefusal is still installed.
    XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    XSetErrorHandler(old);
    if (redirectRefused)
    {
        XCloseDisplay(d);
        started = -1;
        return;
    }
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom netWmState = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    const Window checkWindow = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
    // The root names the check window and the window names itself, which is the pair that
    // managerChecksOut tests.
    XChangeProperty(d, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&checkWindow), 1);
    XChangeProperty(d, checkWindow, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&checkWindow), 1);
    // The properties must reach the server before started lets the constructor return.
    XSync(d, False);
    started = 1;

    using Clock = std::chrono::steady_clock;
    std::map<Window, Rectangle> beforeFullScreen;
    struct Move
    {
        Window window;
        Rectangle to;
        Clock::time_point due;
    };
    std::vector<Move> moves;
    while (!stop)
    {
        while (XPending(d))
        {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == MapRequest)
            {
                XMapWindow(d, event.xmaprequest.window);
            }
            else if (event.type == ConfigureRequest)
            {
                const XConfigureRequestEvent& request = event.xconfigurerequest;
                XWindowChanges changes;
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;
                // value_mask chooses which fields of changes apply, so a request that gives only a
                // size leaves position and stacking alone.
                XConfigureWindow(d, request.window, static_cast<unsigned>(request.value_mask), &changes);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == netWmState &&
                     (Atom(event.xclient.data.l[1]) == fullscreen || Atom(event.xclient.data.l[2]) == fullscreen))
            {
                const Window window = event.xclient.window;
                // Action 1 adds the state. Any other action, toggle (2) included, is handled as a
                // removal.
                const bool on = event.xclient.data.l[0] == 1;
                Rectangle to;
                if (on)
                {
                    Window rootReturn;
                    unsigned border = 0;
                    unsigned depth = 0;
                    // The geometry is read before the move, relative to the root because nothing
                    // is reparented. A second "on" message overwrites it.
                    Rectangle& was = beforeFullScreen[window];
                    XGetGeometry(d, window, &rootReturn, &was.x, &was.y, &was.width, &was.height, &border, &depth);
                    to.width = unsigned(DisplayWidth(d, DefaultScreen(d)));
                    to.height = unsigned(DisplayHeight(d, DefaultScreen(d)));
                    // Replaces the whole _NET_WM_STATE list with the full-screen atom alone,
                    // before the window has moved.
                    XChangeProperty(d, window, netWmState, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&fullscreen), 1);
                }
                else
                {
                    to = beforeFullScreen[window];
                    XChangeProperty(d, window, netWmState, XA_ATOM, 32, PropModeReplace, nullptr, 0);
                }
                // For example, with moveDelayMs 200 the state changes now and the geometry changes
                // about 200 ms later, within one polling pass.
                moves.push_back(Move{window, to, Clock::now() + std::chrono::milliseconds(moveDelayMs)});
            }
        }
        for (auto move = moves.begin(); move != moves.end();)
        {
            if (Clock::now() < move->due)
            {
                ++move;
                continue;
            }
            XMoveResizeWindow(d, move->window, move->to.x, move->to.y, move->to.width, move->to.height);
            // erase returns the next element, so only the branch for moves that are not yet due
            // steps the iterator.
            move = moves.erase(move);
        }
        // XPending flushes only when it is called, so moves issued after it would otherwise wait
        // for the next pass.
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // With the root's property gone, clients see no manager. The redirection ends when the
    // connection closes.
    XDeleteProperty(d, root, check);
    XDestroyWindow(d, checkWindow);
    XCloseDisplay(d);
}

} // namespace gltest
