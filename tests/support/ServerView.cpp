/*
 * Reports the game window as the X server sees it, through a separate Display that OtherClient
 * opens, and compares that picture with what GLWindow and Game report. view gathers geometry,
 * frame extents, pointer position and the full-screen and minimised state from server queries.
 * answers pairs each value derived from a ServerView with the game's own getter. expectGameSees
 * turns each pair into a gtest expectation, and gameSees gives a single verdict that can be polled
 * with waitUntil. OtherClient also sends the requests another program would send: configure
 * notifications, activation and state queries.
 */
#include "ServerView.h"

#include <gtest/gtest.h>

#include "engine/GLWindow.h"
#include "game/Game.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace gltest
{

namespace
{

// The connection is held as void*, and every use casts it back here.
Display* asDisplay(void* connection)
{
    return static_cast<Display*>(connection);
}

// The 32-bit items of a window property, empty when it is not set.
std::vector<long> longProperty(Display* display, Window window, const char* name, Atom type)
{
    std::vector<long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 64 items of the given type. The items are copied only when they came in
    // format 32, which Xlib hands over as longs.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data && format == 32)
        items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    // Xlib allocates data even when the items go unused, so it is freed in every case.
    if (data)
        XFree(data);
    return items;
}

} // namespace

OtherClient::OtherClient() : connection(XOpenDisplay(nullptr))
{
    if (connection)
        XSelectInput(asDisplay(connection), DefaultRootWindow(asDisplay(connection)), SubstructureNotifyMask);
}

OtherClient::~OtherClient()
{
    if (connection)
        XCloseDisplay(asDisplay(connection));
}

bool OtherClient::connected() const
{
    return connection != nullptr;
}

void* OtherClient::display() const
{
    return connection;
}

ServerView OtherClient::view(unsigned long window)
{
    ServerView view;
    Display* d = asDisplay(connection);
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(d, window, &root, &x, &y, &width, &height, &border, &depth);
    // XGetGeometry gives a position relative to the parent, which is the frame when a manager
    // reparents the window. Translating the origin to the root gives the client area's place on
    // the screen.
    XTranslateCoordinates(d, window, root, 0, 0, &view.x, &view.y, &child);
    view.width = int(width);
    view.height = int(height);
    // The items come in the order left, right, top, bottom. Any other count leaves the frame at 0.
    std::vector<long> extents = longProperty(d, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() == 4)
    {
        view.frameLeft = int(extents[0]);
        view.frameRight = int(extents[1]);
        view.frameTop = int(extents[2]);
        view.frameBottom = int(extents[3]);
    }
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    // root is reused as an out parameter. The pointer comes back in root coordinates, which are
    // screen coordinates.
    XQueryPointer(d, root, &root, &child, &view.pointerX, &view.pointerY, &wx, &wy, &mask);
    const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    for (long state : longProperty(d, window, "_NET_WM_STATE", XA_ATOM))
        view.fullscreen = view.fullscreen || Atom(state) == fullscreen;
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    std::vector<long> state = longProperty(d, window, "WM_STATE", wmState);
    XWindowAttributes attributes;
    // A failed query leaves map_state at 0, which is IsUnmapped, so the window then counts as
    // minimised.
    std::memset(&attributes, 0, sizeof attributes);
    XGetWindowAttributes(d, window, &attributes);
    // Minimised when the window is unmapped, or when the first WM_STATE item is IconicState.
    view.minimised = attributes.map_state == IsUnmapped || (!state.empty() && state[0] == IconicState);
    // The pointer lies over whatever is beneath a window that is not shown.
    view.pointerInside = attributes.map_state == IsViewable && view.pointerX >= view.x && view.pointerX < view.x + view.width &&
                         view.pointerY >= view.y && view.pointerY < view.y + view.height;
    return view;
}

void OtherClient::sizeHints(unsigned long window, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight)
{
    // Zeroed first, so a window without WM_NORMAL_HINTS reports 0 for all four.
    minWidth = minHeight = maxWidth = maxHeight = 0;
    XSizeHints hints;
    std::memset(&hints, 0, sizeof hints);
    long supplied = 0;
    if (!XGetWMNormalHints(asDisplay(connection), window, &hints, &supplied))
        return;
    if (hints.flags & PMinSize)
    {
        minWidth = hints.min_width;
        minHeight = hints.min_height;
    }
    if (hints.flags & PMaxSize)
    {
        maxWidth = hints.max_width;
        maxHeight = hints.max_height;
    }
}

void OtherClient::sendConfigure(unsigned long window, int rootX, int rootY, int width, int height, int borderWidth)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = rootX;
    event.xconfigure.y = rootY;
    event.xconfigure.width = width;
    event.xconfigure.height = height;
    event.xconfigure.border_width = borderWidth;
    event.xconfigure.above = None;
    event.xconfigure.override_redirect = False;
    // The event goes to the clients that selected StructureNotify on the window, and the server
    // marks it as sent. XSync returns only after the server has taken it.
    XSendEvent(asDisplay(connection), window, False, StructureNotifyMask, &event);
    XSync(asDisplay(connection), False);
}

void OtherClient::activate(unsigned long window)
{
    Display* d = asDisplay(connection);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;   // from a pager or task bar
    event.xclient.data.l[1] = CurrentTime;
    // The manager receives this through its redirection on the root. Source 2 with CurrentTime (0)
    // as the timestamp is how a pager asks.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(d, False);
}

int OtherClient::minimiseRequestsSeen(unsigned long window, int atLeast, int timeoutMs)
{
    int requests = 0;
    // Each poll drains the queue, so the counts are summed. For example, one request in the first
    // poll and one in a later poll reach atLeast 2. On timeout the total seen so far is returned.
    waitUntil(
        [&] {
            requests += minimiseRequestsSeen(window);
            return requests >= atLeast;
        },
        timeoutMs);
    return requests;
}

int OtherClient::minimiseRequestsSeen(unsigned long window)
{
    Display* d = asDisplay(connection);
    // The round trip puts everything the server has sent so far into the queue before XPending
    // counts it.
    XSync(d, False);
    const Atom changeState = XInternAtom(d, "WM_CHANGE_STATE", False);
    int requests = 0;
    // Drains the whole queue and discards events of every other kind, so each call counts only
    // what came after the previous call.
    while (XPending(d))
    {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == ClientMessage && event.xclient.window == window &&
            event.xclient.message_type == changeState && event.xclient.data.l[0] == IconicState)
            ++requests;
    }
    return requests;
}

void OtherClient::sync()
{
    XSync(asDisplay(connection), False);
}

namespace
{

// One answer the game gives about its window, beside the server's.
struct Answer
{
    const char* what;
    double server;
    double game;
};

std::vector<Answer> answers(const ServerView& view)
{
    // x and y subtract the left and top extents to give the frame's corner, and width and height
    // add both extents. The centre is origin plus half the size, minus 1: x 100 with width 641
    // gives 100 + 320 - 1 = 419.
    std::vector<Answer> list = {
        {"client width", double(view.width), double(GLWindow::getClientWidth())},
        {"client height", double(view.height), double(GLWindow::getClientHeight())},
        {"x", double(view.x - view.frameLeft), double(GLWindow::getX())},
        {"y", double(view.y - view.frameTop), double(GLWindow::getY())},
        {"width", double(view.width + view.frameLeft + view.frameRight), double(GLWindow::getWidth())},
        {"height", double(view.height + view.frameTop + view.frameBottom), double(GLWindow::getHeight())},
        {"client centre x", double(view.x + view.width / 2 - 1), double(GLWindow::getClientCenterX())},
        {"client centre y", double(view.y + view.height / 2 - 1), double(GLWindow::getClientCenterY())},
        {"minimised", double(view.minimised), double(GLWindow::isMinimised())},
        {"pointer in the client area", double(view.pointerInside), double(GLWindow::mouseInClientArea())},
    };
    int dx = 0;
    int dy = 0;
    // mouseOffsetFromCenter must report a known offset exactly when the pointer is inside. The
    // offsets themselves are checked only in that case.
    list.push_back({"pointer offset known", double(view.pointerInside), double(GLWindow::mouseOffsetFromCenter(dx, dy))});
    if (view.pointerInside)
    {
        list.push_back({"pointer offset x", double(view.pointerX - GLWindow::getClientCenterX()), double(dx)});
        list.push_back({"pointer offset y", double(view.pointerY - GLWindow::getClientCenterY()), double(dy)});
    }
    // Computed in float, like the values they are compared against, because the comparison is
    // exact.
    const float w = float(view.width);
    const float h = float(view.height);
    // A wide window fixes y at 600 and scales x: 1280x720 gives x = 600 / 720 * 1280 ≈ 1066.67. A
    // window that is tall or square fixes x at 800: 600x800 gives y ≈ 1066.67, and a square gives
    // 800 by 800.
    list.push_back({"view area x", double(h < w ? (600.0f / h) * w : 800.0f), double(Game::getViewAreaX())});
    list.push_back({"view area y", double(h < w ? 600.0f : (800.0f / w) * h), double(Game::getViewAreaY())});
    return list;
}

} // namespace

void expectGameSees(const ServerView& view)
{
    // The comparison is exact. Each failure names the answer that differs.
    for (const Answer& answer : answers(view))
        EXPECT_EQ(answer.server, answer.game) << answer.what;
}

bool gameSees(const ServerView& view)
{
    // Stops at the first difference. The result is meant for polling with waitUntil until the game
    // has caught up.
    for (const Answer& answer : answers(view))
        if (answer.server != answer.game)
            return false;
    return true;
}

} // namespace gltest
