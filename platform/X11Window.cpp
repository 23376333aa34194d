#include "platform/X11Window.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>

struct X11GLContext
{
    GLXContext context;
};

namespace
{

std::once_flag threadsOnce;

int x11ErrorHandler(Display* display, XErrorEvent* error)
{
    char text[256] = {0};
    XGetErrorText(display, error->error_code, text, sizeof text - 1);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                 error->minor_code, error->resourceid);
    return 0;
}

// Windows virtual-key codes of the keys the game knows.
enum VirtualKey : unsigned
{
    VkBack = 0x08, VkTab = 0x09, VkReturn = 0x0D, VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12,
    VkPause = 0x13, VkCapital = 0x14, VkEscape = 0x1B, VkSpace = 0x20, VkPrior = 0x21, VkNext = 0x22,
    VkEnd = 0x23, VkHome = 0x24, VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28,
    VkSnapshot = 0x2C, VkInsert = 0x2D, VkDelete = 0x2E, VkLWin = 0x5B, VkRWin = 0x5C, VkApps = 0x5D,
    VkNumpad0 = 0x60, VkMultiply = 0x6A, VkAdd = 0x6B, VkSubtract = 0x6D, VkDecimal = 0x6E,
    VkDivide = 0x6F, VkF1 = 0x70, VkNumLock = 0x90, VkScroll = 0x91, VkLShift = 0xA0, VkRShift = 0xA1,
    VkLControl = 0xA2, VkRControl = 0xA3, VkLMenu = 0xA4, VkRMenu = 0xA5, VkOem1 = 0xBA,
    VkOemPlus = 0xBB, VkOemComma = 0xBC, VkOemMinus = 0xBD, VkOemPeriod = 0xBE, VkOem2 = 0xBF,
    VkOem3 = 0xC0, VkOem4 = 0xDB, VkOem5 = 0xDC, VkOem6 = 0xDD, VkOem7 = 0xDE, VkOem8 = 0xDF,
    VkOem102 = 0xE2
};

// The main code of a keysym (0 when the game has no use for the key) and,
// for the modifiers, the left/right specific code as well.
unsigned keysymToVirtualKey(KeySym sym, unsigned& sideCode)
{
    sideCode = 0;
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<unsigned>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z)
        return static_cast<unsigned>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<unsigned>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F24)
        return VkF1 + static_cast<unsigned>(sym - XK_F1);
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return VkNumpad0 + static_cast<unsigned>(sym - XK_KP_0);
    switch (sym)
    {
    case XK_BackSpace: return VkBack;
    case XK_Tab: case XK_ISO_Left_Tab: return VkTab;
    case XK_Return: case XK_KP_Enter: return VkReturn;
    case XK_Shift_L: sideCode = VkLShift; return VkShift;
    case XK_Shift_R: sideCode = VkRShift; return VkShift;
    case XK_Control_L: sideCode = VkLControl; return VkControl;
    case XK_Control_R: sideCode = VkRControl; return VkControl;
    case XK_Alt_L: case XK_Meta_L: sideCode = VkLMenu; return VkMenu;
    case XK_Alt_R: case XK_Meta_R: case XK_ISO_Level3_Shift: sideCode = VkRMenu; return VkMenu;
    case XK_Pause: case XK_Break: return VkPause;
    case XK_Caps_Lock: return VkCapital;
    case XK_Escape: return VkEscape;
    case XK_space: case XK_KP_Space: return VkSpace;
    case XK_Prior: case XK_KP_Prior: return VkPrior;
    case XK_Next: case XK_KP_Next: return VkNext;
    case XK_End: case XK_KP_End: return VkEnd;
    case XK_Home: case XK_KP_Home: return VkHome;
    case XK_Left: case XK_KP_Left: return VkLeft;
    case XK_Up: case XK_KP_Up: return VkUp;
    case XK_Right: case XK_KP_Right: return VkRight;
    case XK_Down: case XK_KP_Down: return VkDown;
    case XK_Print: return VkSnapshot;
    case XK_Insert: case XK_KP_Insert: return VkInsert;
    case XK_Delete: case XK_KP_Delete: return VkDelete;
    case XK_Super_L: return VkLWin;
    case XK_Super_R: return VkRWin;
    case XK_Menu: return VkApps;
    case XK_KP_Multiply: return VkMultiply;
    case XK_KP_Add: return VkAdd;
    case XK_KP_Subtract: return VkSubtract;
    case XK_KP_Decimal: return VkDecimal;
    case XK_KP_Divide: return VkDivide;
    case XK_Num_Lock: return VkNumLock;
    case XK_Scroll_Lock: return VkScroll;
    case XK_semicolon: return VkOem1;
    case XK_equal: return VkOemPlus;
    case XK_comma: return VkOemComma;
    case XK_minus: return VkOemMinus;
    case XK_period: return VkOemPeriod;
    case XK_slash: return VkOem2;
    case XK_bracketleft: return VkOem4;
    case XK_backslash: return VkOem5;
    case XK_bracketright: return VkOem6;
    case XK_apostrophe: return VkOem7;
    case XK_less: return VkOem102;
    default: return 0;
    }
}

const long motifHintsDecorations = 1L << 1;

} // namespace

struct X11Window::Impl
{
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Window window = 0;
    Colormap colormap = 0;
    GLXFBConfig config = nullptr;
    GLXContext context = nullptr;
    int samples = 1;
    std::string title;
    std::string className = "GLWindow";

    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom netWmState = 0;
    Atom netWmStateFullscreen = 0;
    Atom netWmStateAbove = 0;
    Atom netWmStateMaxH = 0;
    Atom netWmStateMaxV = 0;
    Atom netWmStateHidden = 0;
    Atom netFrameExtents = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netActiveWindow = 0;
    Atom netSupportingWmCheck = 0;
    Atom motifWmHints = 0;
    Atom wmState = 0;

    bool resizeable = true;
    bool fullscreen = false;
    bool hadFocus = false;
    bool focused = false;
    // Minimised as the server tells it: unmapped, or iconic by the window
    // manager's WM_STATE. A request to minimise changes nothing here, since a
    // server without a window manager never carries it out.
    bool iconified = false;
    bool mapped = false;
    bool wmStateIconic = false;
    int lastWidth = 0;
    int lastHeight = 0;
    // The client size the size hints pin while the window may not be
    // resized: the last size asked for, or the size a real configure gave
    // the window since. A size read from the server while the window manager
    // is still carrying out an earlier request would pin the wrong one.
    int hintWidth = 0;
    int hintHeight = 0;
    unsigned long resizeSerial = 0;

    // Geometry as the events left it, asked of the server only while a part
    // is not known: after creation, after the window changed its own size,
    // position or mode, after a focus change, and for the position while the
    // window sits in a frame that moves without telling it. The loading
    // screen's thread reads the client size too, so the size is one atomic
    // word (width above, height below; 0 while not known).
    std::atomic<uint64_t> clientSize{0};
    bool positionKnown = false;
    int clientLeft = 0;
    int clientTop = 0;
    bool extentsKnown = false;
    int extents[4] = {0, 0, 0, 0};   // left, right, top, bottom
    bool parentIsRoot = true;
    // An event carries the serial of the last request of ours the server had
    // begun; one below the serial of an answer is older than that answer.
    std::atomic<unsigned long> sizeAskedSerial{0};
    unsigned long positionAskedSerial = 0;

    Cursor cursors[3] = {0, 0, 0};
    int cursorShape = -1;   // the shape defined on the window
    Window confineWindow = 0;

    // Virtual-key code of every key code, and the key codes of every
    // virtual-key code (main and side-specific codes both listed).
    unsigned keycodeToVk[256] = {0};
    std::vector<unsigned char> vkToKeycodes[256];
    bool detectableRepeat = false;
    bool keyIsDown[256] = {false};
    bool toggled[256] = {false};
    // The state the *ByEvents queries answer from; each "known" flag goes
    // false when events can no longer be trusted to have kept that part.
    bool keycodeDown[256] = {false};
    bool keycodesKnown = false;
    bool focusKnown = false;
    bool focusAnswer = false;
    // Focus losses with a lower serial happened before reclaimFocus.
    unsigned long focusLossReportedFrom = 0;
    bool pointerKnown = false;
    // Another client holds the pointer: no motion reaches this window.
    bool pointerGrabbedAway = false;
    int pointerX = 0;
    int pointerY = 0;
    unsigned long warpSerial = 0;
    // Modifiers of the key press being handled, until that key comes up:
    // by the time a queued press is read, its Shift may already be released
    // (Windows answers from the input state of the messages read so far).
    unsigned pressKeycode = 0;
    unsigned pressVk = 0;
    unsigned pressState = 0;
    bool pressHeld = false;

    std::deque<X11Event> pending;

    bool openDisplay();
    void buildKeyTables();
    bool chooseConfig(int wantedSamples, GLXFBConfig& chosen, int& chosenSamples);
    void waitForMap();
    void sendNetWmState(bool add, Atom first, Atom second);
    bool hasNetWmState(Atom state);
    void setDecorations(bool on);
    void applySizeHints();
    bool requestsRedirected();
    bool awaitEvent(const std::function<bool(const XEvent&)>& answers, int timeoutMs);
    void awaitFullscreenState(bool on, unsigned long request);
    bool noteWmState();
    void forgetGeometry();
    void knownClientSize(int& width, int& height);
    void knownClientPosition(int& x, int& y);
    void askFrameExtents();
    void noteConfigure(const XConfigureEvent& event);
    void notePointerGrab(const XCrossingEvent& event);
    bool askPointer();
    bool translate(XEvent& event);
    unsigned keyEventVirtualKey(const XKeyEvent& key);
    unsigned stateForLookup();
};

bool X11Window::Impl::openDisplay()
{
    if (display)
        return true;
    std::call_once(threadsOnce, []() {
        XInitThreads();
        XSetErrorHandler(x11ErrorHandler);
    });
    display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    screen = DefaultScreen(display);
    root = RootWindow(display, screen);
    wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    netWmStateFullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    netWmStateAbove = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    netWmStateMaxH = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    netWmStateMaxV = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    netWmStateHidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    netFrameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    utf8String = XInternAtom(display, "UTF8_STRING", False);
    netActiveWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    netSupportingWmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    motifWmHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    wmState = XInternAtom(display, "WM_STATE", False);

    Bool supported = False;
    detectableRepeat = XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
    buildKeyTables();

    cursors[1] = XCreateFontCursor(display, XC_left_ptr);
    cursors[2] = XCreateFontCursor(display, XC_crosshair);
    static char blank[8] = {0};
    Pixmap empty = XCreateBitmapFromData(display, root, blank, 8, 8);
    XColor black;
    std::memset(&black, 0, sizeof black);
    cursors[0] = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    return true;
}

void X11Window::Impl::buildKeyTables()
{
    for (auto& list : vkToKeycodes)
        list.clear();
    std::memset(keycodeToVk, 0, sizeof keycodeToVk);
    int minCode = 8;
    int maxCode = 255;
    XDisplayKeycodes(display, &minCode, &maxCode);

    // Keys placed by position rather than by the symbol they carry: the key
    // left of "1" is the console key on every layout, and the digit row gives
    // digits even where its unshifted symbols are not digits.
    unsigned byPosition[256] = {0};
    XkbDescPtr xkb = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (xkb && XkbGetNames(display, XkbKeyNamesMask, xkb) == Success && xkb->names && xkb->names->keys)
    {
        static const char* digitRow[10] = {"AE01", "AE02", "AE03", "AE04", "AE05",
                                           "AE06", "AE07", "AE08", "AE09", "AE10"};
        for (int code = xkb->min_key_code; code <= xkb->max_key_code && code < 256; ++code)
        {
            const char* name = xkb->names->keys[code].name;
            if (std::strncmp(name, "TLDE", XkbKeyNameLength) == 0)
                byPosition[code] = VkOem8;
            for (int d = 0; d < 10; ++d)
                if (std::strncmp(name, digitRow[d], XkbKeyNameLength) == 0)
                    byPosition[code] = static_cast<unsigned>(d == 9 ? '0' : '1' + d);
        }
    }
    if (xkb)
        XkbFreeKeyboard(xkb, 0, True);

    // Keypad keys come last in every list, so that a code's first key is
    // its main one (Home before the keypad's 7); the keypad's digit codes
    // list the keys that give them with Num Lock on.
    std::vector<std::pair<unsigned, unsigned char>> keypad;
    for (int code = minCode; code <= maxCode && code < 256; ++code)
    {
        unsigned side = 0;
        unsigned vk = byPosition[code];
        bool isKeypad = false;
        if (vk == 0)
        {
            KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
            if (sym == NoSymbol)
                continue;
            vk = keysymToVirtualKey(sym, side);
            if (vk == 0)
                continue;
            isKeypad = IsKeypadKey(sym);
            KeySym shifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 1);
            if (shifted >= XK_KP_0 && shifted <= XK_KP_9)
                keypad.emplace_back(VkNumpad0 + static_cast<unsigned>(shifted - XK_KP_0),
                                    static_cast<unsigned char>(code));
            else if (shifted == XK_KP_Decimal)
                keypad.emplace_back(VkDecimal, static_cast<unsigned char>(code));
        }
        keycodeToVk[code] = vk;
        if (isKeypad)
        {
            keypad.emplace_back(vk, static_cast<unsigned char>(code));
            continue;
        }
        vkToKeycodes[vk].push_back(static_cast<unsigned char>(code));
        if (side)
            vkToKeycodes[side].push_back(static_cast<unsigned char>(code));
    }
    for (const auto& entry : keypad)
        vkToKeycodes[entry.first].push_back(entry.second);
}

bool X11Window::Impl::chooseConfig(int wantedSamples, GLXFBConfig& chosen, int& chosenSamples)
{
    int defaultDepth = DefaultDepth(display, screen);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Second attempt: whatever depth and stencil buffers there are.
        int attributes[] = {GLX_X_RENDERABLE, True,
                            GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                            GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_DOUBLEBUFFER, True,
                            GLX_RED_SIZE, 8,
                            GLX_GREEN_SIZE, 8,
                            GLX_BLUE_SIZE, 8,
                            GLX_DEPTH_SIZE, attempt == 0 ? 24 : 0,
                            GLX_STENCIL_SIZE, attempt == 0 ? 8 : 0,
                            GLX_SAMPLE_BUFFERS, wantedSamples > 1 ? 1 : 0,
                            GLX_SAMPLES, wantedSamples > 1 ? wantedSamples : 0,
                            None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
        if (!configs)
            continue;
        int bestScore = -1;
        for (int i = 0; i < count; ++i)
        {
            XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
            if (!visual)
                continue;
            int depth = visual->depth;
            XFree(visual);
            if (depth != defaultDepth)
                continue;
            int sampleBuffers = 0;
            int samplesHere = 0;
            int alpha = 0;
            glXGetFBConfigAttrib(display, configs[i], GLX_SAMPLE_BUFFERS, &sampleBuffers);
            glXGetFBConfigAttrib(display, configs[i], GLX_SAMPLES, &samplesHere);
            glXGetFBConfigAttrib(display, configs[i], GLX_ALPHA_SIZE, &alpha);
            if (wantedSamples > 1 && (sampleBuffers < 1 || samplesHere < wantedSamples))
                continue;
            int score = 0;
            if (wantedSamples > 1)
                score += samplesHere == wantedSamples ? 1000 : 500 - samplesHere;
            else
                score += sampleBuffers == 0 ? 1000 : 0;
            if (alpha == 8)
                score += 10;
            if (score > bestScore)
            {
                bestScore = score;
                chosen = configs[i];
                chosenSamples = sampleBuffers > 0 ? samplesHere : 1;
            }
        }
        XFree(configs);
        if (bestScore >= 0)
            return true;
    }
    return false;
}

void X11Window::Impl::waitForMap()
{
    // A window manager may take a moment to map the window; never wait long.
    for (int i = 0; i < 2000; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            break;
        usleep(1000);
    }
    mapped = true;
}

void X11Window::Impl::sendNetWmState(bool add, Atom first, Atom second)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = netWmState;
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(first);
    event.xclient.data.l[2] = static_cast<long>(second);
    event.xclient.data.l[3] = 1;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Window::Impl::setDecorations(bool on)
{
    long hints[5] = {motifHintsDecorations, 0, on ? 1 : 0, 0, 0};
    XChangeProperty(display, window, motifWmHints, motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

bool X11Window::Impl::hasNetWmState(Atom state)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, netWmState, 0, 64, False, XA_ATOM, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 32)
    {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < items; ++i)
            found = found || static_cast<Atom>(atoms[i]) == state;
    }
    if (data)
        XFree(data);
    return found;
}

void X11Window::Impl::applySizeHints()
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = PWinGravity;
    hints->win_gravity = NorthWestGravity;
    if (!resizeable || fullscreen)
    {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = hintWidth;
        hints->min_height = hints->max_height = hintHeight;
    }
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

// Whether a window manager holds the root's redirection: then a size or
// position this window asks for is only a request, carried out (or changed)
// later by the manager.
bool X11Window::Impl::requestsRedirected()
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, root, &attributes) &&
           (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

// Reads this window's events until one answers a request of ours, for at
// most timeoutMs; everything read meanwhile is translated as pollEvent
// would, so the pump still gets it. True when the answer came.
bool X11Window::Impl::awaitEvent(const std::function<bool(const XEvent&)>& answers, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window target = window;
    auto ours = [](Display*, XEvent* e, XPointer arg) -> Bool {
        return e->xany.window == *reinterpret_cast<Window*>(arg) ? True : False;
    };
    XEvent event;
    while (true)
    {
        while (XCheckIfEvent(display, &event, ours, reinterpret_cast<XPointer>(&target)))
        {
            bool answered = answers(event);
            translate(event);
            if (answered)
                return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        usleep(500);
    }
}

// A full-screen change is done when the manager has set the state and moved
// the window into or out of its frame's place: sizing before that would be
// undone by the manager restoring the size the window had before full screen.
void X11Window::Impl::awaitFullscreenState(bool on, unsigned long request)
{
    bool stateSet = false;
    bool configured = false;
    auto note = [&](const XEvent& event) {
        if (event.xany.serial < request)
            return false;
        if (event.type == PropertyNotify && event.xproperty.atom == netWmState)
            stateSet = hasNetWmState(netWmStateFullscreen) == on;
        else if (event.type == ConfigureNotify && !event.xconfigure.send_event)
            configured = true;
        return stateSet && configured;
    };
    if (awaitEvent(note, 1000) || !stateSet)
        return;
    // A manager that had nothing to move sends no configure.
    awaitEvent(note, 200);
}

// The pointer's client coordinates move with the window.
void X11Window::Impl::forgetGeometry()
{
    clientSize = 0;
    positionKnown = false;
    extentsKnown = false;
    pointerKnown = false;
}

void X11Window::Impl::knownClientSize(int& width, int& height)
{
    uint64_t size = clientSize.load(std::memory_order_relaxed);
    if (size == 0)
    {
        Window rootReturn;
        int x = 0;
        int y = 0;
        unsigned w = 0;
        unsigned h = 0;
        unsigned border = 0;
        unsigned depth = 0;
        sizeAskedSerial = NextRequest(display);
        if (XGetGeometry(display, window, &rootReturn, &x, &y, &w, &h, &border, &depth))
        {
            size = (uint64_t(w) << 32) | h;
            clientSize = size;
        }
    }
    width = int(size >> 32);
    height = int(size & 0xFFFFFFFFu);
}

void X11Window::Impl::knownClientPosition(int& x, int& y)
{
    if (!positionKnown)
    {
        positionAskedSerial = NextRequest(display);
        Window child;
        positionKnown = XTranslateCoordinates(display, window, root, 0, 0, &clientLeft, &clientTop, &child);
    }
    x = positionKnown ? clientLeft : 0;
    y = positionKnown ? clientTop : 0;
}

// The frame the window manager draws around the window; none under a bare
// X server.
void X11Window::Impl::askFrameExtents()
{
    for (int& side : extents)
        side = 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netFrameExtents, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32 && items == 4)
    {
        const long* values = reinterpret_cast<const long*>(data);
        for (int i = 0; i < 4; ++i)
            extents[i] = static_cast<int>(values[i]);
    }
    if (data)
        XFree(data);
}

// A synthetic configure is the window manager's word on where the window
// lies, in root coordinates (ICCCM); anyone may send one, so its size is not
// believed: the size comes from real configures and the server.
void X11Window::Impl::noteConfigure(const XConfigureEvent& event)
{
    if (!event.send_event)
    {
        if (event.serial >= sizeAskedSerial.load(std::memory_order_relaxed))
            clientSize = (uint64_t(unsigned(event.width)) << 32) | unsigned(event.height);
        if (event.serial >= resizeSerial)
        {
            hintWidth = event.width;
            hintHeight = event.height;
        }
    }
    if (event.serial < positionAskedSerial)
        return;
    // A frame's window manager tells a move of the frame by a synthetic
    // event in root coordinates; a real one is relative to the parent.
    positionKnown = event.send_event || parentIsRoot;
    clientLeft = event.x + event.border_width;
    clientTop = event.y + event.border_width;
}

// The window manager's WM_STATE: iconic (minimised, mapped or not) or
// normal. True when that changed whether the window counts as minimised.
bool X11Window::Impl::noteWmState()
{
    const long iconicState = 3;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    wmStateIconic = false;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 32 && items >= 1)
        wmStateIconic = reinterpret_cast<const long*>(data)[0] == iconicState;
    if (data)
        XFree(data);
    bool was = iconified;
    iconified = wmStateIconic || !mapped;
    return iconified != was;
}

void X11Window::Impl::notePointerGrab(const XCrossingEvent& event)
{
    if (event.mode == NotifyGrab)
        pointerGrabbedAway = true;
    else if (event.mode == NotifyUngrab)
        pointerGrabbedAway = false;
}

// The pointer in client coordinates, kept from then on by motion and
// crossing events unless another client holds it.
bool X11Window::Impl::askPointer()
{
    Window rootReturn;
    Window child;
    int rootX = 0;
    int rootY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, window, &rootReturn, &child, &rootX, &rootY, &pointerX, &pointerY, &mask))
        return false;
    pointerKnown = !pointerGrabbedAway;
    return true;
}

// The keypad gives digit codes while Num Lock is on and navigation codes
// otherwise, as on Windows; every other key has one code.
unsigned X11Window::Impl::keyEventVirtualKey(const XKeyEvent& key)
{
    if (key.keycode >= 256)
        return 0;
    unsigned vk = keycodeToVk[key.keycode];
    unsigned numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    if (numLock && (key.state & numLock))
    {
        KeySym shifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(key.keycode), 0, 1);
        if (shifted >= XK_KP_0 && shifted <= XK_KP_9)
        {
            unsigned side = 0;
            vk = keysymToVirtualKey(shifted, side);
        }
    }
    return vk;
}

unsigned X11Window::Impl::stateForLookup()
{
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return 0;
    return state.mods & (ShiftMask | LockMask | Mod2Mask | Mod5Mask);
}

bool X11Window::Impl::translate(XEvent& event)
{
    X11Event out;
    switch (event.type)
    {
    case MotionNotify:
        if (event.xany.serial >= warpSerial)
        {
            pointerX = event.xmotion.x;
            pointerY = event.xmotion.y;
        }
        out.type = X11Event::MouseMove;
        out.x = event.xmotion.x & 0xFFFF;
        out.y = event.xmotion.y & 0xFFFF;
        break;
    case LeaveNotify:
        notePointerGrab(event.xcrossing);
        // Into the desktop or the window's own frame, the pointer is known to
        // be out until it enters again. Over another window it may move over
        // this one's rectangle without a word.
        pointerKnown = event.xcrossing.mode == NotifyNormal && event.xcrossing.detail == NotifyAncestor &&
                       event.xany.serial >= warpSerial;
        pointerX = event.xcrossing.x;
        pointerY = event.xcrossing.y;
        return false;
    case EnterNotify:
        notePointerGrab(event.xcrossing);
        pointerKnown = false;
        // A window that appears under a still pointer gets no motion, only
        // this crossing; Windows sends a mouse move there, and the menus need
        // the position before the pointer first moves. Crossings made by
        // grabs are not movements of the pointer. The window may have moved
        // since the crossing (it is placed after it is mapped), so the
        // position is asked for now; a pointer no longer inside gives nothing.
        if (event.xcrossing.mode != NotifyNormal)
            return false;
        {
            int width = 0;
            int height = 0;
            knownClientSize(width, height);
            if (!askPointer() || pointerX < 0 || pointerY < 0 || pointerX >= width || pointerY >= height)
                return false;
            out.type = X11Event::MouseMove;
            out.x = pointerX & 0xFFFF;
            out.y = pointerY & 0xFFFF;
        }
        break;
    case ButtonPress:
    case ButtonRelease:
    {
        unsigned b = event.xbutton.button;
        // Wheel and side buttons are dropped.
        out.button = b == Button1 ? 1 : b == Button3 ? 2 : b == Button2 ? 4 : 0;
        if (out.button == 0)
            return false;
        out.type = event.type == ButtonPress ? X11Event::ButtonDown : X11Event::ButtonUp;
        out.x = event.xbutton.x & 0xFFFF;
        out.y = event.xbutton.y & 0xFFFF;
        out.time = event.xbutton.time;
        out.altHeld = (event.xbutton.state & Mod1Mask) != 0;
        break;
    }
    case KeyPress:
    {
        keycodeDown[event.xkey.keycode & 0xFF] = true;
        unsigned vk = keyEventVirtualKey(event.xkey);
        if (vk == 0)
            return false;
        if (!keyIsDown[vk])
            toggled[vk] = !toggled[vk];
        keyIsDown[vk] = true;
        pressKeycode = event.xkey.keycode;
        pressVk = vk;
        pressState = event.xkey.state;
        pressHeld = true;
        out.type = X11Event::KeyDown;
        out.key = vk;
        out.time = event.xkey.time;
        out.altHeld = (event.xkey.state & Mod1Mask) != 0;
        break;
    }
    case KeyRelease:
    {
        unsigned vk = keyEventVirtualKey(event.xkey);
        if (vk == 0)
            return false;
        if (!detectableRepeat && XEventsQueued(display, QueuedAfterReading))
        {
            // Without detectable auto-repeat the server sends release and
            // press with the same time for every repeat: drop the release.
            XEvent next;
            XPeekEvent(display, &next);
            if (next.type == KeyPress && next.xkey.window == event.xkey.window &&
                next.xkey.keycode == event.xkey.keycode && next.xkey.time == event.xkey.time)
                return false;
        }
        keyIsDown[vk] = false;
        keycodeDown[event.xkey.keycode & 0xFF] = false;
        if (event.xkey.keycode == pressKeycode)
            pressHeld = false;
        out.type = X11Event::KeyUp;
        out.key = vk;
        out.time = event.xkey.time;
        out.altHeld = (event.xkey.state & Mod1Mask) != 0;
        break;
    }
    case ConfigureNotify:
        // A moved or resized window moves the client coordinates under a
        // still pointer, and no motion says so.
        pointerKnown = false;
        noteConfigure(event.xconfigure);
        if (event.xconfigure.send_event ||
            (event.xconfigure.width == lastWidth && event.xconfigure.height == lastHeight))
            return false;
        lastWidth = event.xconfigure.width;
        lastHeight = event.xconfigure.height;
        out.type = X11Event::Resized;
        out.width = lastWidth;
        out.height = lastHeight;
        break;
    case ReparentNotify:
        // Taken into a window manager's frame, or out of it.
        parentIsRoot = event.xreparent.parent == root;
        positionKnown = false;
        extentsKnown = false;
        return false;
    case PropertyNotify:
        if (event.xproperty.atom == netFrameExtents)
            extentsKnown = false;
        if (event.xproperty.atom != wmState || !noteWmState())
            return false;
        out.type = iconified ? X11Event::Iconified : X11Event::Restored;
        break;
    case ClientMessage:
        if (event.xclient.message_type != wmProtocols ||
            static_cast<Atom>(event.xclient.data.l[0]) != wmDeleteWindow)
            return false;
        out.type = X11Event::CloseRequest;
        break;
    case Expose:
        out.type = X11Event::Paint;
        break;
    case FocusIn:
        // Keys pressed or released meanwhile went to other windows.
        keycodesKnown = false;
        focusKnown = false;
        forgetGeometry();
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior)
            return false;
        hadFocus = true;
        focused = true;
        out.type = X11Event::FocusGained;
        break;
    case FocusOut:
        keycodesKnown = false;
        focusKnown = false;
        forgetGeometry();
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior)
            return false;
        focused = false;
        // Both key-up events are lost with the focus; forget held keys.
        std::memset(keyIsDown, 0, sizeof keyIsDown);
        pressHeld = false;
        if (!hadFocus || event.xany.serial < focusLossReportedFrom)
            return false;
        out.type = X11Event::FocusLost;
        break;
    case UnmapNotify:
        // Another client's word that the window is unmapped is no proof.
        if (event.xunmap.window != window || event.xunmap.send_event)
            return false;
        mapped = false;
        if (iconified)
            return false;
        iconified = true;
        out.type = X11Event::Iconified;
        break;
    case MapNotify:
        if (event.xmap.window != window)
            return false;
        mapped = true;
        if (!iconified || wmStateIconic)
            return false;
        iconified = false;
        out.type = X11Event::Restored;
        break;
    default:
        return false;
    }
    pending.push_back(out);
    return true;
}

X11Window::X11Window() : impl(new Impl())
{
}

X11Window::~X11Window()
{
    destroy();
    if (impl->display)
    {
        for (Cursor& c : impl->cursors)
            if (c)
                XFreeCursor(impl->display, c);
        XCloseDisplay(impl->display);
    }
    delete impl;
}

X11Window::CreateResult X11Window::create(const std::string& title, int clientWidth, int clientHeight,
                                          int samples, const std::string& className)
{
    if (!className.empty())
        impl->className = className;
    if (impl->window)
        return Created;
    if (!impl->openDisplay())
        return NoDisplay;
    GLXFBConfig config = nullptr;
    int chosenSamples = 1;
    if (!impl->chooseConfig(samples, config, chosenSamples))
        return NoPixelFormat;
    XVisualInfo* visual = glXGetVisualFromFBConfig(impl->display, config);
    if (!visual)
        return NoPixelFormat;

    if (clientWidth < 1)
        clientWidth = 1;
    if (clientHeight < 1)
        clientHeight = 1;
    impl->colormap = XCreateColormap(impl->display, impl->root, visual->visual, AllocNone);
    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.colormap = impl->colormap;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | ExposureMask |
                            StructureNotifyMask |
                            FocusChangeMask | PropertyChangeMask;
    impl->window = XCreateWindow(impl->display, impl->root, 0, 0, static_cast<unsigned>(clientWidth),
                                 static_cast<unsigned>(clientHeight), 0, visual->depth, InputOutput,
                                 visual->visual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask,
                                 &attributes);
    XFree(visual);
    if (!impl->window)
    {
        XFreeColormap(impl->display, impl->colormap);
        impl->colormap = 0;
        return NoWindow;
    }
    impl->config = config;
    impl->samples = chosenSamples;
    impl->fullscreen = false;
    impl->resizeable = true;
    impl->hadFocus = false;
    impl->focused = false;
    impl->iconified = false;
    impl->wmStateIconic = false;
    impl->lastWidth = clientWidth;
    impl->lastHeight = clientHeight;
    impl->pending.clear();
    std::memset(impl->keyIsDown, 0, sizeof impl->keyIsDown);
    impl->keycodesKnown = false;
    impl->focusKnown = false;
    impl->pointerGrabbedAway = false;
    impl->focusLossReportedFrom = 0;
    impl->forgetGeometry();
    impl->parentIsRoot = true;
    impl->sizeAskedSerial = 0;
    impl->positionAskedSerial = 0;

    XSetWMProtocols(impl->display, impl->window, &impl->wmDeleteWindow, 1);
    XClassHint* classHint = XAllocClassHint();
    if (classHint)
    {
        std::vector<char> name(impl->className.begin(), impl->className.end());
        name.push_back('\0');
        classHint->res_name = name.data();
        classHint->res_class = name.data();
        XSetClassHint(impl->display, impl->window, classHint);
        XFree(classHint);
    }
    XWMHints* wmHints = XAllocWMHints();
    if (wmHints)
    {
        wmHints->flags = InputHint | StateHint;
        wmHints->input = True;
        wmHints->initial_state = NormalState;
        XSetWMHints(impl->display, impl->window, wmHints);
        XFree(wmHints);
    }
    impl->hintWidth = clientWidth;
    impl->hintHeight = clientHeight;
    impl->resizeSerial = 0;
    impl->applySizeHints();
    setTitle(title);
    XDefineCursor(impl->display, impl->window, impl->cursors[1]);
    impl->cursorShape = 1;

    impl->context = glXCreateNewContext(impl->display, config, GLX_RGBA_TYPE, nullptr, True);
    if (!impl->context)
    {
        XDestroyWindow(impl->display, impl->window);
        XFreeColormap(impl->display, impl->colormap);
        impl->window = 0;
        impl->colormap = 0;
        XSync(impl->display, False);
        return NoContext;
    }
    XMapWindow(impl->display, impl->window);
    impl->waitForMap();
    glXMakeCurrent(impl->display, impl->window, impl->context);
    return Created;
}

bool X11Window::multisampleAvailable(int samples)
{
    if (samples <= 1)
        return true;
    if (!impl->openDisplay())
        return false;
    GLXFBConfig config = nullptr;
    int chosen = 1;
    return impl->chooseConfig(samples, config, chosen);
}

void X11Window::destroy()
{
    if (!impl->display || !impl->window)
        return;
    releasePointer();
    if (impl->context)
    {
        if (glXGetCurrentContext() == impl->context)
            glXMakeCurrent(impl->display, None, nullptr);
        glXDestroyContext(impl->display, impl->context);
        impl->context = nullptr;
    }
    Window old = impl->window;
    impl->window = 0;
    XDestroyWindow(impl->display, old);
    if (impl->colormap)
        XFreeColormap(impl->display, impl->colormap);
    impl->colormap = 0;
    XSync(impl->display, False);
    // Nothing left of the old window may reach a later window's events.
    XEvent event;
    while (XCheckWindowEvent(impl->display, old, ~0L, &event))
    {
    }
    while (XCheckTypedWindowEvent(impl->display, old, ClientMessage, &event))
    {
    }
    impl->pending.clear();
    impl->forgetGeometry();
    impl->fullscreen = false;
    impl->mapped = false;
    impl->iconified = false;
    impl->wmStateIconic = false;
    impl->focused = false;
    impl->hadFocus = false;
}

bool X11Window::isOpen() const
{
    return impl->window != 0;
}

unsigned long X11Window::windowId() const
{
    return impl->window;
}

void* X11Window::displayHandle() const
{
    return impl->display;
}

X11GLContext* X11Window::mainContext() const
{
    // A stable wrapper for the main context, so that callers can hand it back
    // to makeCurrent().
    static thread_local X11GLContext wrapper;
    wrapper.context = impl->context;
    return impl->context ? &wrapper : nullptr;
}

int X11Window::samples() const
{
    return impl->samples;
}

X11GLContext* X11Window::createSharedContext()
{
    if (!impl->window || !impl->config)
        return nullptr;
    GLXContext context = glXCreateNewContext(impl->display, impl->config, GLX_RGBA_TYPE, impl->context, True);
    if (!context)
        return nullptr;
    return new X11GLContext{context};
}

bool X11Window::makeCurrent(X11GLContext* context)
{
    if (!impl->display)
        return false;
    if (!context || !context->context || !impl->window)
        return glXMakeCurrent(impl->display, None, nullptr) == True;
    return glXMakeCurrent(impl->display, impl->window, context->context) == True;
}

void X11Window::deleteContext(X11GLContext* context)
{
    if (!context)
        return;
    if (impl->display && context->context && context->context != impl->context)
    {
        if (glXGetCurrentContext() == context->context)
            glXMakeCurrent(impl->display, None, nullptr);
        glXDestroyContext(impl->display, context->context);
    }
    delete context;
}

void X11Window::swapBuffers()
{
    if (impl->window)
        glXSwapBuffers(impl->display, impl->window);
}

std::string X11Window::glxExtensions()
{
    if (!impl->display)
        return std::string();
    const char* text = glXQueryExtensionsString(impl->display, impl->screen);
    return text ? std::string(text) : std::string();
}

static bool x11HasWord(const std::string& list, const char* word)
{
    size_t n = std::strlen(word);
    size_t pos = 0;
    while ((pos = list.find(word, pos)) != std::string::npos)
    {
        bool startOk = pos == 0 || list[pos - 1] == ' ';
        bool endOk = pos + n == list.size() || list[pos + n] == ' ';
        if (startOk && endOk)
            return true;
        pos += n;
    }
    return false;
}

bool X11Window::setSwapInterval(int interval)
{
    if (!impl->window)
        return false;
    std::string extensions = glxExtensions();
    if (x11HasWord(extensions, "GLX_EXT_swap_control"))
    {
        auto function = reinterpret_cast<void (*)(Display*, GLXDrawable, int)>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (function)
        {
            function(impl->display, impl->window, interval);
            return true;
        }
    }
    if (x11HasWord(extensions, "GLX_MESA_swap_control"))
    {
        auto function = reinterpret_cast<int (*)(unsigned)>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (function)
            return function(static_cast<unsigned>(interval)) == 0;
    }
    return false;
}

int X11Window::getSwapInterval()
{
    if (!impl->window)
        return -1;
    std::string extensions = glxExtensions();
    if (x11HasWord(extensions, "GLX_EXT_swap_control"))
    {
        unsigned value = 0;
        glXQueryDrawable(impl->display, impl->window, GLX_SWAP_INTERVAL_EXT, &value);
        return static_cast<int>(value);
    }
    if (x11HasWord(extensions, "GLX_MESA_swap_control"))
    {
        auto function = reinterpret_cast<int (*)()>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXGetSwapIntervalMESA")));
        if (function)
            return function();
    }
    return -1;
}

bool X11Window::pollEvent(X11Event& event)
{
    if (impl->pending.empty() && impl->display && impl->window)
    {
        XEvent x;
        // Keyboard mapping changes are sent to every client without a
        // window; left in the queue they would pile up.
        bool remapped = false;
        while (XCheckTypedEvent(impl->display, MappingNotify, &x))
        {
            XRefreshKeyboardMapping(&x.xmapping);
            remapped = true;
        }
        if (remapped)
            impl->buildKeyTables();
        Window target = impl->window;
        auto ours = [](Display*, XEvent* e, XPointer arg) -> Bool {
            return e->xany.window == *reinterpret_cast<Window*>(arg) ? True : False;
        };
        while (impl->pending.empty() &&
               XCheckIfEvent(impl->display, &x, ours, reinterpret_cast<XPointer>(&target)))
            impl->translate(x);
    }
    if (impl->pending.empty())
        return false;
    event = impl->pending.front();
    impl->pending.pop_front();
    return true;
}

void X11Window::setTitle(const std::string& title)
{
    impl->title = title;
    if (!impl->window)
        return;
    XStoreName(impl->display, impl->window, title.c_str());
    XChangeProperty(impl->display, impl->window, impl->netWmName, impl->utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.c_str()), static_cast<int>(title.size()));
    XFlush(impl->display);
}

std::string X11Window::getTitle() const
{
    return impl->window ? impl->title : std::string();
}

int X11Window::clientX()
{
    int x = 0;
    int y = 0;
    if (impl->window)
        impl->knownClientPosition(x, y);
    return x;
}

int X11Window::clientY()
{
    int x = 0;
    int y = 0;
    if (impl->window)
        impl->knownClientPosition(x, y);
    return y;
}

int X11Window::clientWidth()
{
    int width = 0;
    int height = 0;
    if (impl->window)
        impl->knownClientSize(width, height);
    return width;
}

int X11Window::clientHeight()
{
    int width = 0;
    int height = 0;
    if (impl->window)
        impl->knownClientSize(width, height);
    return height;
}

void X11Window::frameExtents(int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    if (!impl->window || impl->fullscreen)
        return;
    if (!impl->extentsKnown)
    {
        impl->askFrameExtents();
        impl->extentsKnown = true;
    }
    left = impl->extents[0];
    right = impl->extents[1];
    top = impl->extents[2];
    bottom = impl->extents[3];
}

int X11Window::screenWidth() const
{
    return impl->display ? DisplayWidth(impl->display, impl->screen) : 0;
}

int X11Window::screenHeight() const
{
    return impl->display ? DisplayHeight(impl->display, impl->screen) : 0;
}

// Under a window manager the move and the resize below return once the
// manager has answered (ICCCM: a real configure, or a synthetic one when it
// moved only the frame or changed nothing), so that what is read next is the
// new geometry and not the one the manager has not replaced yet.
void X11Window::moveOuter(int x, int y)
{
    if (!impl->window)
        return;
    unsigned long request = NextRequest(impl->display);
    XMoveWindow(impl->display, impl->window, x, y);
    XSync(impl->display, False);
    if (impl->requestsRedirected())
        impl->awaitEvent([&](const XEvent& event) {
            return event.type == ConfigureNotify && event.xany.serial >= request;
        }, 500);
    impl->forgetGeometry();
}

void X11Window::resizeClient(int width, int height)
{
    if (!impl->window || width < 1 || height < 1)
        return;
    impl->hintWidth = width;
    impl->hintHeight = height;
    impl->applySizeHints();
    unsigned long request = NextRequest(impl->display);
    impl->resizeSerial = request;
    XResizeWindow(impl->display, impl->window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(impl->display, False);
    // A synthetic configure of an earlier change may still come; only one
    // with the asked size says "nothing to change".
    if (impl->requestsRedirected())
        impl->awaitEvent([&](const XEvent& event) {
            return event.type == ConfigureNotify && event.xany.serial >= request &&
                   (!event.xconfigure.send_event ||
                    (event.xconfigure.width == width && event.xconfigure.height == height));
        }, 500);
    impl->forgetGeometry();
}

void X11Window::setResizeable(bool on)
{
    impl->resizeable = on;
    if (!impl->window)
        return;
    impl->applySizeHints();
    XFlush(impl->display);
}

bool X11Window::isResizeable() const
{
    return impl->window && impl->resizeable;
}

bool X11Window::windowManagerRunning()
{
    if (!impl->display)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(impl->display, impl->root, impl->netSupportingWmCheck, 0, 1, False,
                                    XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
                 data && items == 1;
    if (data)
        XFree(data);
    return found;
}

void X11Window::iconify()
{
    if (!impl->window)
        return;
    XIconifyWindow(impl->display, impl->window, impl->screen);
    XFlush(impl->display);
}

void X11Window::deiconify()
{
    if (!impl->window)
        return;
    XMapRaised(impl->display, impl->window);
    XFlush(impl->display);
}

bool X11Window::isIconified() const
{
    return impl->window && impl->iconified;
}

void X11Window::maximize(bool on)
{
    if (!impl->window)
        return;
    if (windowManagerRunning())
    {
        impl->sendNetWmState(on, impl->netWmStateMaxH, impl->netWmStateMaxV);
        XFlush(impl->display);
    }
}

bool X11Window::isMaximized()
{
    return impl->window && impl->hasNetWmState(impl->netWmStateMaxH) && impl->hasNetWmState(impl->netWmStateMaxV);
}

void X11Window::raiseAndFocus()
{
    if (!impl->window)
        return;
    XRaiseWindow(impl->display, impl->window);
    if (windowManagerRunning())
    {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = impl->window;
        event.xclient.message_type = impl->netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(impl->display, impl->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(impl->display, impl->window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(impl->display, impl->window, RevertToParent, CurrentTime);
    XSync(impl->display, False);
}

void X11Window::reclaimFocus()
{
    if (!impl->window)
        return;
    raiseAndFocus();
    // raiseAndFocus ends with a round trip. An event carries the serial of
    // the last request of ours the server had begun when it happened, so
    // everything the dialog did carries a lower serial than that round trip.
    impl->focusLossReportedFrom = NextRequest(impl->display) - 1;
}

bool X11Window::hasFocus()
{
    if (!impl->window)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(impl->display, &focus, &revert);
    return focus == impl->window;
}

void X11Window::setFullscreen(bool on)
{
    if (!impl->window)
        return;
    impl->fullscreen = on;
    impl->setDecorations(!on);
    if (windowManagerRunning() && impl->hasNetWmState(impl->netWmStateFullscreen) != on)
    {
        unsigned long request = NextRequest(impl->display);
        impl->sendNetWmState(on, impl->netWmStateFullscreen, 0);
        impl->sendNetWmState(on, impl->netWmStateAbove, 0);
        XSync(impl->display, False);
        impl->awaitFullscreenState(on, request);
    }
    if (on)
        XRaiseWindow(impl->display, impl->window);
    XSync(impl->display, False);
    impl->forgetGeometry();
}

bool X11Window::isFullscreen() const
{
    return impl->window && impl->fullscreen;
}

void X11Window::setCursorShape(int shape)
{
    // The game sets its shape every frame; the window keeps it.
    if (!impl->window || shape < 0 || shape > 2 || shape == impl->cursorShape)
        return;
    impl->cursorShape = shape;
    XDefineCursor(impl->display, impl->window, impl->cursors[shape]);
    XFlush(impl->display);
}

bool X11Window::pointerPosition(int& screenX, int& screenY, unsigned& buttonMask)
{
    screenX = screenY = 0;
    buttonMask = 0;
    if (!impl->display)
        return false;
    Window rootReturn;
    Window child;
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(impl->display, impl->root, &rootReturn, &child, &screenX, &screenY, &wx, &wy, &mask))
        return false;
    if (mask & Button1Mask)
        buttonMask |= 1;
    if (mask & Button3Mask)
        buttonMask |= 2;
    if (mask & Button2Mask)
        buttonMask |= 4;
    return true;
}

void X11Window::warpPointer(int screenX, int screenY)
{
    if (!impl->display)
        return;
    // Motion queued from before the warp is stale, and the kept position is
    // asked for again on its next use.
    impl->warpSerial = NextRequest(impl->display);
    XWarpPointer(impl->display, None, impl->root, 0, 0, 0, 0, screenX, screenY);
    XSync(impl->display, False);
    impl->pointerKnown = false;
}

bool X11Window::confinePointer(int x, int y, int width, int height)
{
    if (!impl->window || width < 1 || height < 1)
        return false;
    releasePointer();
    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.override_redirect = True;
    impl->confineWindow = XCreateWindow(impl->display, impl->root, x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, 0, InputOnly, CopyFromParent,
                                        CWOverrideRedirect, &attributes);
    XMapWindow(impl->display, impl->confineWindow);
    XSync(impl->display, False);
    int result = XGrabPointer(impl->display, impl->window, True,
                              ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                              GrabModeAsync, impl->confineWindow, None, CurrentTime);
    return result == GrabSuccess;
}

void X11Window::releasePointer()
{
    if (!impl->display || !impl->confineWindow)
        return;
    XUngrabPointer(impl->display, CurrentTime);
    XDestroyWindow(impl->display, impl->confineWindow);
    impl->confineWindow = 0;
    XFlush(impl->display);
}

bool X11Window::keyHeld(unsigned key)
{
    if (!impl->display || key > 255)
        return false;
    if (key == 1 || key == 2 || key == 4)
    {
        int x = 0;
        int y = 0;
        unsigned mask = 0;
        pointerPosition(x, y, mask);
        return (mask & key) != 0;
    }
    char keys[32];
    XQueryKeymap(impl->display, keys);
    for (unsigned char code : impl->vkToKeycodes[key])
        if (keys[code / 8] & (1 << (code % 8)))
            return true;
    return false;
}

bool X11Window::keyHeldByEvents(unsigned key)
{
    if (!impl->display || !impl->window || key > 255)
        return false;
    if (!impl->keycodesKnown)
    {
        char keys[32];
        XQueryKeymap(impl->display, keys);
        for (unsigned code = 0; code < 256; ++code)
            impl->keycodeDown[code] = (keys[code / 8] & (1 << (code % 8))) != 0;
        impl->keycodesKnown = true;
    }
    for (unsigned char code : impl->vkToKeycodes[key])
        if (impl->keycodeDown[code])
            return true;
    return false;
}

bool X11Window::hasFocusByEvents()
{
    if (!impl->window)
        return false;
    if (!impl->focusKnown)
    {
        impl->focusAnswer = hasFocus();
        impl->focusKnown = true;
    }
    return impl->focusAnswer;
}

bool X11Window::pointerInClientByEvents(int& x, int& y, int& width, int& height)
{
    x = y = width = height = 0;
    if (!impl->window)
        return false;
    if (!impl->pointerKnown && !impl->askPointer())
        return false;
    impl->knownClientSize(width, height);
    x = impl->pointerX;
    y = impl->pointerY;
    // An unmapped window keeps the coordinates the pointer had when it went,
    // but the pointer is over whatever lies beneath.
    return impl->mapped && x >= 0 && y >= 0 && x < width && y < height;
}

void X11Window::warpPointerInClient(int x, int y)
{
    if (!impl->window)
        return;
    impl->warpSerial = NextRequest(impl->display);
    XWarpPointer(impl->display, None, impl->window, 0, 0, 0, 0, x, y);
    XFlush(impl->display);
    impl->pointerX = x;
    impl->pointerY = y;
}

bool X11Window::keyToggled(unsigned key)
{
    if (!impl->display || key > 255)
        return false;
    unsigned lockMask = 0;
    if (key == VkCapital)
        lockMask = LockMask;
    else if (key == VkNumLock)
        lockMask = XkbKeysymToModifiers(impl->display, XK_Num_Lock);
    else if (key == VkScroll)
        lockMask = XkbKeysymToModifiers(impl->display, XK_Scroll_Lock);
    if (lockMask)
    {
        XkbStateRec state;
        if (XkbGetState(impl->display, XkbUseCoreKbd, &state) != Success)
            return false;
        return (state.locked_mods & lockMask) != 0;
    }
    // Every other key, the Insert toggle included, flips with each press seen
    // by this window and starts off.
    return impl->toggled[key];
}

char X11Window::keyToAscii(unsigned key)
{
    if (!impl->display || key > 255 || impl->vkToKeycodes[key].empty())
        return 0;
    XKeyEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = KeyPress;
    event.display = impl->display;
    event.window = impl->window ? impl->window : impl->root;
    event.root = impl->root;
    if (impl->pressHeld && impl->pressVk == key)
    {
        event.keycode = impl->pressKeycode;
        event.state = impl->pressState & (ShiftMask | LockMask | Mod2Mask | Mod5Mask);
    }
    else
    {
        event.keycode = impl->vkToKeycodes[key].front();
        event.state = impl->stateForLookup();
    }
    event.same_screen = True;
    char text[8] = {0};
    KeySym sym = NoSymbol;
    int count = XLookupString(&event, text, sizeof text, &sym, nullptr);
    return count == 1 ? text[0] : 0;
}

void X11Window::sync()
{
    if (impl->display)
        XSync(impl->display, False);
}
