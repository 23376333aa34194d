#pragma once
// One top-level X11 window with a GLX OpenGL context, for code written against
// a Win32-style window: events come out already translated (client-area
// pixels, buttons 1 left / 2 right / 4 middle, Windows virtual-key codes), the
// outer frame is asked of the window manager (_NET_FRAME_EXTENTS; none under a
// bare X server), and full screen is a borderless window covering the screen
// (plus the EWMH full-screen state when a window manager is running). The
// video mode is never changed.
//
// X errors are logged to stderr (a few lines of each kind) and never end the
// process. A window another client destroyed is gone: the pump reports it
// (Destroyed), and the errors of requests made on it meanwhile are not
// printed. XInitThreads is called before the first display connection, so a
// second thread may make its own context current on the window
// (createSharedContext).
//
// No X or GLX header leaks out of this file: handles are opaque.

#include <cstdint>
#include <string>
#include <vector>

// One translated event of the window.
struct X11Event
{
    enum Type
    {
        NoEvent,
        MouseMove,      // x, y
        ButtonDown,     // x, y, button (1 left, 2 right, 4 middle)
        ButtonUp,       // x, y, button
        KeyDown,        // key (virtual-key code); also every auto-repeat
        KeyUp,          // key
        Resized,        // width, height: the client size changed
        CloseRequest,   // the close button (WM_DELETE_WINDOW)
        Paint,          // part of the client area needs repainting
        FocusGained,    // keyboard focus arrived
        FocusLost,      // keyboard focus left after it had arrived
        Destroyed       // another client destroyed the window: it is gone
    };
    Type type = NoEvent;
    int x = 0;
    int y = 0;
    int button = 0;
    unsigned key = 0;
    int width = 0;
    int height = 0;
    unsigned long time = 0;   // server time in milliseconds (input events)
    bool altHeld = false;     // an Alt key was down (key and button events)
};

// Opaque GLX context.
struct X11GLContext;

class X11Window
{
public:
    // Failure reasons of create().
    enum CreateResult
    {
        Created,
        NoDisplay,        // no X display could be opened
        NoPixelFormat,    // no framebuffer configuration fits
        NoWindow,         // the window could not be created
        NoContext         // the GL context could not be created
    };

    X11Window();
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // Opens the display (when not yet open), picks a double-buffered RGBA
    // configuration of the default visual depth with 24 depth and 8 stencil
    // bits (samples above 1: that many samples, the exact count preferred),
    // creates and maps the window with the given client size, creates the GL
    // context and makes it current on the calling thread.
    // className becomes the window's WM_CLASS (empty: "GLWindow").
    CreateResult create(const std::string& title, int clientWidth, int clientHeight, int samples,
                        const std::string& className = std::string());
    // Whether create() would find a configuration with that many samples.
    bool multisampleAvailable(int samples);
    // Destroys the context and the window (idempotent); the display stays
    // open for a later create().
    void destroy();
    bool isOpen() const;

    // Opaque handles (0 / null when closed).
    unsigned long windowId() const;
    void* displayHandle() const;
    X11GLContext* mainContext() const;
    int samples() const;

    // GL contexts. createSharedContext makes a further context that shares
    // textures and display lists with the main one; any thread may make it
    // current on this window. makeCurrent(nullptr) releases the calling
    // thread's context.
    X11GLContext* createSharedContext();
    bool makeCurrent(X11GLContext* context);
    void deleteContext(X11GLContext* context);
    void swapBuffers();
    // 0 off, 1 on; false when no swap-control extension is there.
    bool setSwapInterval(int interval);
    // The interval, or -1 when it cannot be asked.
    int getSwapInterval();
    // GLX and GL extension strings (of the context current on this thread).
    std::string glxExtensions();

    // Events: takes every pending event of this window without blocking and
    // translates the ones that matter. False when the queue holds none.
    bool pollEvent(X11Event& event);

    // Title
    void setTitle(const std::string& title);
    std::string getTitle() const;

    // Geometry, all in screen pixels. The outer rectangle is the client
    // rectangle grown by the frame extents of the window manager.
    // Answered as the events read by pollEvent left it: a size or move made
    // by the window manager or another client shows after the next
    // pollEvent. The server is asked only while a part may be stale: after
    // creation, after this window changed its own size, position or full
    // screen, and once after a focus change. The client size may be read
    // from any thread. A synthetic configure (sent by the window manager, or
    // by anyone) moves the window but never sizes it.
    // Under a window manager, moveOuter, resizeClient and setFullscreen
    // return once the manager has answered (briefly bounded), so the
    // geometry read next is the one it gave.
    int clientX();
    int clientY();
    int clientWidth();
    int clientHeight();
    void frameExtents(int& left, int& right, int& top, int& bottom);
    int screenWidth() const;
    int screenHeight() const;
    void moveOuter(int x, int y);
    void resizeClient(int width, int height);
    // Sizing border and maximise box, i.e. whether the user may resize.
    // A window that may not be resized is pinned to the size last asked by
    // resizeClient (or given it by a real configure since).
    void setResizeable(bool on);
    bool isResizeable() const;
    // An EWMH manager runs: the window the root's _NET_SUPPORTING_WM_CHECK
    // names exists and names itself (a crashed manager leaves the root's
    // property behind). Asks the server.
    bool windowManagerRunning();

    // State. Minimised is what the server says: the window unmapped, or
    // iconic by the window manager's WM_STATE; it shows after the next
    // pollEvent. iconify() only asks, and a server without a window manager
    // never carries it out: the window stays visible.
    void iconify();
    void deiconify();
    bool isIconified() const;
    void maximize(bool on);
    bool isMaximized();
    void raiseAndFocus();
    // raiseAndFocus after a dialog of ours has held the keyboard focus: the
    // focus loss the dialog caused, still queued, is not reported as
    // FocusLost (the player did not switch away).
    void reclaimFocus();
    bool hasFocus();
    void setFullscreen(bool on);
    bool isFullscreen() const;
    // The steps of one change of the window (full screen on or off, with its
    // resizes and move) share one wait for the window manager: at most
    // `milliseconds` in all, and none after one answer has not come, so a
    // manager that answers nothing (stopped) costs the change one wait.
    void beginChange(int milliseconds);
    void endChange();
    // Since the start: the waits for the window manager's answer begun, and
    // those of them that ran out before it came.
    int managerWaitsBegun() const;
    int managerWaitsUnanswered() const;

    // Pointer. Cursor shapes: 0 none (hidden), 1 arrow, 2 crosshair.
    void setCursorShape(int shape);
    bool pointerPosition(int& screenX, int& screenY, unsigned& buttonMask);
    void warpPointer(int screenX, int screenY);
    bool confinePointer(int x, int y, int width, int height);
    void releasePointer();

    // Keyboard, by virtual-key code.
    bool keyHeld(unsigned key);
    bool keyToggled(unsigned key);
    // The character the key gives with the current Shift and Caps Lock
    // state; 0 for keys without one.
    char keyToAscii(unsigned key);

    // Input state as the events read by pollEvent leave it, for callers that
    // ask every frame: the server is asked only when a part may be stale (on
    // first use, after the focus changed, when the pointer entered).
    // Keys as keyHeld gives them (keyboard keys only).
    bool keyHeldByEvents(unsigned key);
    // As hasFocus gives it.
    bool hasFocusByEvents();
    // The pointer in client coordinates and the client size; true when the
    // pointer is inside the client area.
    bool pointerInClientByEvents(int& x, int& y, int& width, int& height);
    // Moves the pointer to client coordinates without waiting for the
    // server; motion reported from before the move does not count as the
    // pointer's position.
    void warpPointerInClient(int x, int y);

    // Waits until the server has handled every request so far.
    void sync();

private:
    struct Impl;
    Impl* impl;
};
