/*
 * Implements the X11 window and its GLX context by keeping one connection, and the parts built on
 * it (keyboard, pointer, geometry, window state, event translator and window-manager handling), in
 * a private Impl. Most public calls check for a display or window and then pass the work to one of
 * those parts. create opens the display on first use, picks a framebuffer configuration, makes the
 * window, resets every part, sets protocols, hints and title, then makes the context and maps the
 * window. destroy undoes this but keeps the display open. The GL side (configuration, colormap,
 * main context and sample count) lives in Impl, and contexts reach callers only inside
 * X11GLContext wrappers.
 */
#include "platform/X11Window.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

#include "platform/VirtualKeys.h"
#include "platform/X11Connection.h"
#include "platform/X11EventTranslator.h"
#include "platform/X11Keyboard.h"
#include "platform/X11Pointer.h"
#include "platform/X11WindowGeometry.h"
#include "platform/X11WindowManager.h"
#include "platform/X11WindowState.h"

// Wraps a GLXContext so the header can hand callers an opaque pointer without including GLX.
struct X11GLContext
{
    GLXContext context;
};

// The window's parts, each keeping its own state; the GL side lives here.
struct X11Window::Impl
{
    // Members are built in declaration order, not in the order of this list. So connection exists
    // before the parts that take it by reference, events is built after the four parts it is
    // given, and manager after geometry and events. Reordering the fields would hand them
    // unconstructed objects.
    Impl()
        : keyboard(connection), pointer(connection), geometry(connection), state(connection),
          events(connection, keyboard, pointer, geometry, state), manager(connection, geometry, events)
    {
    }

    bool open();
    bool chooseConfig(int wantedSamples, GLXFBConfig& chosen, int& chosenSamples);

    X11Connection connection;
    X11Keyboard keyboard;
    X11Pointer pointer;
    X11WindowGeometry geometry;
    X11WindowState state;
    X11EventTranslator events;
    X11WindowManager manager;

    Colormap colormap = 0;
    GLXFBConfig config = nullptr;
    GLXContext context = nullptr;
    // The sample count of the chosen configuration, or 1 when that configuration has no sample
    // buffers.
    int samples = 1;
    std::string title;
    // create replaces this only with a non-empty argument, so an earlier non-empty class name
    // stays for later windows.
    std::string className = "GLWindow";
};

namespace
{

// True when word occurs in list as a whole space-separated entry, so a name that is only a prefix
// of a longer one does not match. Example: in "GLX_EXT_swap_control_tear GLX_EXT_swap_control",
// the hit at 0 is followed by '_' and fails endOk, so pos moves on to 20. The next hit, at 26,
// ends the string and matches.
bool x11HasWord(const std::string& list, const char* word)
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

} // namespace

// A second call with the display already open returns true at once. On a fresh connection the
// keyboard and the cursors are set up, since both need the display.
bool X11Window::Impl::open()
{
    if (connection.display)
        return true;
    if (!connection.open())
        return false;
    int glxEventBase = 0;
    // -1 in connection.glxErrorBase marks a server without the GLX extension; the event base is
    // not kept.
    if (!glXQueryExtension(connection.display, &connection.glxErrorBase, &glxEventBase))
        connection.glxErrorBase = -1;
    keyboard.open();
    pointer.createCursors();
    return true;
}

// Tries twice: first asking for 24 depth and 8 stencil bits, then for any depth and stencil. Only
// configurations whose visual has the screen's default depth are kept. With wantedSamples above 1,
// a configuration needs sample buffers and at least that many samples. The exact count scores
// 1000, a larger count scores 500 minus the count, and without multisampling a configuration with
// no sample buffers scores 1000. An 8-bit alpha adds 10. Example: wanting 4, configurations with
// 4, 8 and 16 samples score 1000, 492 and 484.
bool X11Window::Impl::chooseConfig(int wantedSamples, GLXFBConfig& chosen, int& chosenSamples)
{
    int defaultDepth = DefaultDepth(connection.display, connection.screen);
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
        GLXFBConfig* configs = glXChooseFBConfig(connection.display, connection.screen, attributes, &count);
        // A null list means nothing matched these attributes, and the looser second attempt still
        // runs.
        if (!configs)
            continue;
        int bestScore = -1;
        for (int i = 0; i < count; ++i)
        {
            XVisualInfo* visual = glXGetVisualFromFBConfig(connection.display, configs[i]);
            if (!visual)
                continue;
            int depth = visual->depth;
            XFree(visual);
            // For example, a 32-bit visual is skipped on a 24-bit default screen.
            if (depth != defaultDepth)
                continue;
            int sampleBuffers = 0;
            int samplesHere = 0;
            int alpha = 0;
            glXGetFBConfigAttrib(connection.display, configs[i], GLX_SAMPLE_BUFFERS, &sampleBuffers);
            glXGetFBConfigAttrib(connection.display, configs[i], GLX_SAMPLES, &samplesHere);
            glXGetFBConfigAttrib(connection.display, configs[i], GLX_ALPHA_SIZE, &alpha);
            if (wantedSamples > 1 && (sampleBuffers < 1 || samplesHere < wantedSamples))
                continue;
            int score = 0;
            if (wantedSamples > 1)
                score += samplesHere == wantedSamples ? 1000 : 500 - samplesHere;
            else
                score += sampleBuffers == 0 ? 1000 : 0;
            if (alpha == 8)
                score += 10;
            // The strict comparison keeps the first of equally scored configurations, in the order
            // glXChooseFBConfig returned them.
            if (score > bestScore)
            {
                bestScore = score;
                chosen = configs[i];
                chosenSamples = sampleBuffers > 0 ? samplesHere : 1;
            }
        }
        // Only the array is freed; the chosen handle was copied out of it before this.
        XFree(configs);
        // bestScore stays -1 when every configuration was skipped, which sends the loop to its
        // second attempt or to returning false.
        if (bestScore >= 0)
            return true;
    }
    return false;
}

X11Window::X11Window() : impl(new Impl())
{
}

// Cursors are freed after the window is destroyed and before the connection they were made on is
// closed.
X11Window::~X11Window()
{
    destroy();
    if (impl->connection.display)
    {
        impl->pointer.freeCursors();
        impl->connection.close();
    }
    delete impl;
}

// With a window already open, create returns Created and changes nothing, except that a non-empty
// className is still stored. Each failure after the colormap or window exists undoes what was made
// and leaves the display open.
X11Window::CreateResult X11Window::create(const std::string& title, int clientWidth, int clientHeight,
                                          int samples, const std::string& className)
{
    X11Connection& x = impl->connection;
    if (!className.empty())
        impl->className = className;
    if (x.window)
        return Created;
    if (!impl->open())
        return NoDisplay;
    GLXFBConfig config = nullptr;
    int chosenSamples = 1;
    if (!impl->chooseConfig(samples, config, chosenSamples))
        return NoPixelFormat;
    XVisualInfo* visual = glXGetVisualFromFBConfig(x.display, config);
    if (!visual)
        return NoPixelFormat;

    // Sizes below 1 become 1, because X rejects a window with zero width or height.
    if (clientWidth < 1)
        clientWidth = 1;
    if (clientHeight < 1)
        clientHeight = 1;
    // The window uses the chosen configuration's visual, which may differ from the root's, so it
    // gets a colormap of that visual. destroy frees it, and so does any later failure in create.
    impl->colormap = XCreateColormap(x.display, x.root, visual->visual, AllocNone);
    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.colormap = impl->colormap;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    // Selects input, crossing, expose, structure, focus and property-change events, which the
    // translator and the state parts read.
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | ExposureMask |
                            StructureNotifyMask |
                            FocusChangeMask | PropertyChangeMask;
    x.adoptWindow(XCreateWindow(x.display, x.root, 0, 0, static_cast<unsigned>(clientWidth),
                                static_cast<unsigned>(clientHeight), 0, visual->depth, InputOutput, visual->visual,
                                CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes));
    XFree(visual);
    if (!x.window)
    {
        XFreeColormap(x.display, impl->colormap);
        impl->colormap = 0;
        return NoWindow;
    }
    impl->config = config;
    impl->samples = chosenSamples;
    // Every part is reset for the new window before the hints, the title and the mapping, so
    // nothing left from an earlier window carries over.
    impl->manager.reset();
    impl->state.reset();
    impl->geometry.reset(clientWidth, clientHeight);
    impl->events.clear();
    impl->keyboard.reset();
    impl->pointer.reset();

    // Registering WM_DELETE_WINDOW makes the close button send a client message, reported as
    // CloseRequest, instead of the manager killing the connection.
    XSetWMProtocols(x.display, x.window, &x.wmDeleteWindow, 1);
    XClassHint* classHint = XAllocClassHint();
    if (classHint)
    {
        // XClassHint takes non-const char pointers, so the name is copied into a writable,
        // null-terminated buffer that lives until XSetClassHint is done. The same string serves as
        // both name and class.
        std::vector<char> name(impl->className.begin(), impl->className.end());
        name.push_back('\0');
        classHint->res_name = name.data();
        classHint->res_class = name.data();
        XSetClassHint(x.display, x.window, classHint);
        XFree(classHint);
    }
    XWMHints* wmHints = XAllocWMHints();
    if (wmHints)
    {
        // The input hint asks the window manager to give this window keyboard focus, and
        // NormalState asks for it to start visible rather than iconic.
        wmHints->flags = InputHint | StateHint;
        wmHints->input = True;
        wmHints->initial_state = NormalState;
        XSetWMHints(x.display, x.window, wmHints);
        XFree(wmHints);
    }
    impl->manager.applySizeHints();
    // Now that the window exists, setTitle also writes the title to it.
    setTitle(title);
    impl->pointer.showArrowOnNewWindow();

    // The context is made before mapping, so a failure here leaves no window shown. It is a direct
    // context and shares no objects.
    impl->context = glXCreateNewContext(x.display, config, GLX_RGBA_TYPE, nullptr, True);
    if (!impl->context)
    {
        XDestroyWindow(x.display, x.window);
        XFreeColormap(x.display, impl->colormap);
        x.adoptWindow(0);
        impl->colormap = 0;
        // The sync makes the destroy reach the server before NoContext is returned.
        XSync(x.display, False);
        return NoContext;
    }
    XMapWindow(x.display, x.window);
    impl->state.awaitMapped();
    glXMakeCurrent(x.display, x.window, impl->context);
    return Created;
}

// Runs the same search create would, opening the display if needed but making no window. A count
// of 1 or less passes without asking.
bool X11Window::multisampleAvailable(int samples)
{
    if (samples <= 1)
        return true;
    if (!impl->open())
        return false;
    GLXFBConfig config = nullptr;
    int chosen = 1;
    return impl->chooseConfig(samples, config, chosen);
}

// The pointer is released and the context is unbound and destroyed while the window still exists.
// Only after the window is destroyed and the server has caught up are its leftover events drained.
void X11Window::destroy()
{
    X11Connection& x = impl->connection;
    if (!x.display || !x.window)
        return;
    releasePointer();
    if (impl->context)
    {
        // Unbinding first leaves this thread with no context still bound to the window being
        // destroyed.
        if (glXGetCurrentContext() == impl->context)
            glXMakeCurrent(x.display, None, nullptr);
        glXDestroyContext(x.display, impl->context);
        impl->context = nullptr;
    }
    // A window another client destroyed is gone already.
    const bool gone = x.windowGone();
    // The id is kept in old so leftover events can still be matched once the connection no longer
    // names the window.
    Window old = x.window;
    x.adoptWindow(0);
    if (!gone)
        XDestroyWindow(x.display, old);
    if (impl->colormap)
        XFreeColormap(x.display, impl->colormap);
    impl->colormap = 0;
    // XSync waits until the server has handled the destroy, so every event it caused is now in the
    // local queue for the loops below.
    XSync(x.display, False);
    // Nothing left of the old window may reach a later window's events.
    XEvent event;
    // XCheckWindowEvent selects by event mask and never returns ClientMessage events, so a second
    // loop removes those, such as WM_DELETE_WINDOW.
    while (XCheckWindowEvent(x.display, old, ~0L, &event))
    {
    }
    while (XCheckTypedWindowEvent(x.display, old, ClientMessage, &event))
    {
    }
    impl->events.clear();
    impl->events.forgetGeometry();
    impl->manager.reset();
    impl->state.noteDestroyed();
}

bool X11Window::isOpen() const
{
    return impl->connection.window != 0;
}

unsigned long X11Window::windowId() const
{
    return impl->connection.window;
}

void* X11Window::displayHandle() const
{
    return impl->connection.display;
}

// The wrapper is per thread and rewritten on each call, so one thread always gets the same
// pointer, filled with the current main context, and gets nullptr when there is none.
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

// The new context uses the window's configuration and shares objects with the main context, so it
// can be made current on this window. It is null before create or when GLX refuses, and the caller
// frees it with deleteContext.
X11GLContext* X11Window::createSharedContext()
{
    if (!impl->connection.window || !impl->config)
        return nullptr;
    GLXContext context =
        glXCreateNewContext(impl->connection.display, impl->config, GLX_RGBA_TYPE, impl->context, True);
    if (!context)
        return nullptr;
    return new X11GLContext{context};
}

// A null or empty wrapper, or no window, releases this thread's context instead. The result is
// whether glXMakeCurrent succeeded.
bool X11Window::makeCurrent(X11GLContext* context)
{
    X11Connection& x = impl->connection;
    if (!x.display)
        return false;
    if (!context || !context->context || !x.window)
        return glXMakeCurrent(x.display, None, nullptr) == True;
    return glXMakeCurrent(x.display, x.window, context->context) == True;
}

// The main context is never destroyed here, since destroy does that. Another context that is
// current on this thread is unbound before it is destroyed.
void X11Window::deleteContext(X11GLContext* context)
{
    if (!context)
        return;
    Display* display = impl->connection.display;
    if (display && context->context && context->context != impl->context)
    {
        if (glXGetCurrentContext() == context->context)
            glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, context->context);
    }
    delete context;
}

void X11Window::swapBuffers()
{
    if (impl->connection.window)
        glXSwapBuffers(impl->connection.display, impl->connection.window);
}

// Empty before the display is open or when GLX gives no string. The list holds the screen's GLX
// extensions only.
std::string X11Window::glxExtensions()
{
    if (!impl->connection.display)
        return std::string();
    const char* text = glXQueryExtensionsString(impl->connection.display, impl->connection.screen);
    return text ? std::string(text) : std::string();
}

// GLX_EXT_swap_control is tried first. Its function sets the interval on this window's drawable
// and returns nothing, so finding the function counts as success. GLX_MESA_swap_control comes
// next; its function takes no drawable and reports success as 0.
bool X11Window::setSwapInterval(int interval)
{
    if (!impl->connection.window)
        return false;
    std::string extensions = glxExtensions();
    if (x11HasWord(extensions, "GLX_EXT_swap_control"))
    {
        auto function = reinterpret_cast<void (*)(Display*, GLXDrawable, int)>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (function)
        {
            function(impl->connection.display, impl->connection.window, interval);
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

// The EXT path reads GLX_SWAP_INTERVAL_EXT from the window's drawable, and the MESA path calls its
// getter. The result is -1 with no window, or when neither extension nor its getter is found.
int X11Window::getSwapInterval()
{
    if (!impl->connection.window)
        return -1;
    std::string extensions = glxExtensions();
    if (x11HasWord(extensions, "GLX_EXT_swap_control"))
    {
        unsigned value = 0;
        glXQueryDrawable(impl->connection.display, impl->connection.window, GLX_SWAP_INTERVAL_EXT, &value);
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
    return impl->events.next(event);
}

// The title is stored even without a window. It is written as both WM_NAME and the UTF-8
// _NET_WM_NAME, so a manager reading either shows it, and XFlush sends it without waiting.
void X11Window::setTitle(const std::string& title)
{
    X11Connection& x = impl->connection;
    impl->title = title;
    if (!x.window)
        return;
    XStoreName(x.display, x.window, title.c_str());
    XChangeProperty(x.display, x.window, x.netWmName, x.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.c_str()), static_cast<int>(title.size()));
    XFlush(x.display);
}

std::string X11Window::getTitle() const
{
    return impl->connection.window ? impl->title : std::string();
}

// Each of the four client getters asks geometry for both values and returns one of them; without a
// window it returns 0.
int X11Window::clientX()
{
    int x = 0;
    int y = 0;
    if (impl->connection.window)
        impl->geometry.clientPosition(x, y);
    return x;
}

int X11Window::clientY()
{
    int x = 0;
    int y = 0;
    if (impl->connection.window)
        impl->geometry.clientPosition(x, y);
    return y;
}

int X11Window::clientWidth()
{
    int width = 0;
    int height = 0;
    if (impl->connection.window)
        impl->geometry.clientSize(width, height);
    return width;
}

int X11Window::clientHeight()
{
    int width = 0;
    int height = 0;
    if (impl->connection.window)
        impl->geometry.clientSize(width, height);
    return height;
}

// A full-screen window has no frame, whatever the property still says.
void X11Window::frameExtents(int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    if (impl->connection.window && !impl->manager.fullscreen())
        impl->geometry.frameExtents(left, right, top, bottom);
}

// The size of the whole X screen, which may span several monitors, or 0 without a display.
int X11Window::screenWidth() const
{
    X11Connection& x = impl->connection;
    return x.display ? DisplayWidth(x.display, x.screen) : 0;
}

int X11Window::screenHeight() const
{
    X11Connection& x = impl->connection;
    return x.display ? DisplayHeight(x.display, x.screen) : 0;
}

void X11Window::moveOuter(int left, int top)
{
    X11Connection& x = impl->connection;
    if (!x.window)
        return;
    // NextRequest gives the serial XMoveWindow will carry, so awaitMove can tell the events that
    // came after the move. The sync sends the move before the bounded wait begins.
    unsigned long request = NextRequest(x.display);
    XMoveWindow(x.display, x.window, left, top);
    XSync(x.display, False);
    impl->manager.awaitMove(request);
    impl->events.forgetGeometry();
}

// Sizes below 1 are ignored. The size is pinned and the size hints rewritten before the resize, so
// a window that may not be resized is allowed exactly this size. The request's serial goes to
// geometry and to the manager's wait.
void X11Window::resizeClient(int width, int height)
{
    X11Connection& x = impl->connection;
    if (!x.window || width < 1 || height < 1)
        return;
    impl->geometry.pinSize(width, height);
    impl->manager.applySizeHints();
    unsigned long request = NextRequest(x.display);
    impl->geometry.noteSizeRequest(request);
    XResizeWindow(x.display, x.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(x.display, False);
    impl->manager.awaitResize(request, width, height);
    impl->events.forgetGeometry();
}

// The setting is stored even without a window, but the hints are rewritten only on an open window.
void X11Window::setResizeable(bool on)
{
    impl->manager.setResizeable(on);
    if (!impl->connection.window)
        return;
    impl->manager.applySizeHints();
    XFlush(impl->connection.display);
}

bool X11Window::isResizeable() const
{
    return impl->connection.window && impl->manager.resizeable();
}

bool X11Window::windowManagerRunning()
{
    return impl->connection.display && impl->manager.running();
}

void X11Window::iconify()
{
    X11Connection& x = impl->connection;
    if (!x.window)
        return;
    XIconifyWindow(x.display, x.window, x.screen);
    XFlush(x.display);
}

void X11Window::deiconify()
{
    X11Connection& x = impl->connection;
    if (!x.window)
        return;
    // XMapRaised maps and raises the window, which under ICCCM brings an iconic window back to its
    // normal state.
    XMapRaised(x.display, x.window);
    XFlush(x.display);
}

bool X11Window::isIconified() const
{
    return impl->connection.window && impl->state.minimised();
}

void X11Window::maximize(bool on)
{
    if (impl->connection.window)
        impl->manager.maximize(on);
}

bool X11Window::isMaximized()
{
    return impl->connection.window && impl->manager.maximized();
}

// This raises the window, asks an EWMH manager to activate it, and sets focus directly only when
// the window is viewable, since X refuses focus on an unviewable window. The final XSync is the
// round trip reclaimFocus relies on.
void X11Window::raiseAndFocus()
{
    X11Connection& x = impl->connection;
    if (!x.window)
        return;
    XRaiseWindow(x.display, x.window);
    impl->manager.activate();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x.display, x.window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(x.display, x.window, RevertToParent, CurrentTime);
    XSync(x.display, False);
}

void X11Window::reclaimFocus()
{
    if (!impl->connection.window)
        return;
    raiseAndFocus();
    // raiseAndFocus ends with a round trip. An event carries the serial of
    // the last request of ours the server had begun when it happened, so
    // everything the dialog did carries a lower serial than that round trip.
    impl->state.forgiveFocusLossesBefore(NextRequest(impl->connection.display) - 1);
}

bool X11Window::hasFocus()
{
    return impl->connection.window && impl->state.hasFocus();
}

void X11Window::setFullscreen(bool on)
{
    if (impl->connection.window)
        impl->manager.setFullscreen(on);
}

bool X11Window::isFullscreen() const
{
    return impl->connection.window && impl->manager.fullscreen();
}

void X11Window::beginChange(int milliseconds)
{
    impl->manager.beginChange(milliseconds);
}

void X11Window::endChange()
{
    impl->manager.endChange();
}

int X11Window::managerWaitsBegun() const
{
    return impl->manager.waitsBegun();
}

int X11Window::managerWaitsUnanswered() const
{
    return impl->manager.waitsUnanswered();
}

void X11Window::setCursorShape(int shape)
{
    if (impl->connection.window)
        impl->pointer.setShape(shape);
}

// The outputs are zeroed first, so they read 0 when no display is open. Only the display is
// needed, not a window.
bool X11Window::pointerPosition(int& screenX, int& screenY, unsigned& buttonMask)
{
    screenX = screenY = 0;
    buttonMask = 0;
    return impl->connection.display && impl->pointer.screenPosition(screenX, screenY, buttonMask);
}

void X11Window::warpPointer(int screenX, int screenY)
{
    // Motion queued from before the warp is stale, and the kept position is
    // asked for again on its next use.
    if (impl->connection.display)
        impl->pointer.warp(screenX, screenY);
}

// An empty rectangle or a missing window is refused before the pointer part is asked.
bool X11Window::confinePointer(int x, int y, int width, int height)
{
    if (!impl->connection.window || width < 1 || height < 1)
        return false;
    return impl->pointer.confine(x, y, width, height);
}

void X11Window::releasePointer()
{
    impl->pointer.release();
}

// Codes above 255 are refused. The three mouse-button keys are answered from the pointer's button
// mask, which takes a server round trip. The test relies on the mask bits (1 left, 2 right, 4
// middle) equalling those virtual-key codes. Other keys go to the keyboard part.
bool X11Window::keyHeld(unsigned key)
{
    if (!impl->connection.display || key > 255)
        return false;
    if (key == virtualKey::LeftButton || key == virtualKey::RightButton || key == virtualKey::MiddleButton)
    {
        int x = 0;
        int y = 0;
        unsigned mask = 0;
        pointerPosition(x, y, mask);
        return (mask & key) != 0;
    }
    return impl->keyboard.held(key);
}

// Unlike keyHeld, this needs an open window, because the kept state comes from the window's
// events.
bool X11Window::keyHeldByEvents(unsigned key)
{
    if (!impl->connection.display || !impl->connection.window || key > 255)
        return false;
    return impl->keyboard.heldByEvents(key);
}

bool X11Window::hasFocusByEvents()
{
    return impl->connection.window && impl->state.hasFocusByEvents();
}

// Returns zeroed outputs and false without a window or a kept position. Otherwise the position and
// size are filled in even when the result is false. Example: with an 800x600 client, a pointer at
// (800, 10) gives false, because x must be below the width.
bool X11Window::pointerInClientByEvents(int& x, int& y, int& width, int& height)
{
    x = y = width = height = 0;
    if (!impl->connection.window || !impl->pointer.clientPosition(x, y))
        return false;
    impl->geometry.clientSize(width, height);
    // An unmapped window keeps the coordinates the pointer had when it went,
    // but the pointer is over whatever lies beneath.
    return impl->state.mapped() && x >= 0 && y >= 0 && x < width && y < height;
}

void X11Window::warpPointerInClient(int x, int y)
{
    if (impl->connection.window)
        impl->pointer.warpInClient(x, y);
}

bool X11Window::keyToggled(unsigned key)
{
    if (!impl->connection.display || key > 255)
        return false;
    return impl->keyboard.toggled(key);
}

// A code above 255 or a closed display gives 0, the same as a key with no character.
char X11Window::keyToAscii(unsigned key)
{
    if (!impl->connection.display || key > 255)
        return 0;
    return impl->keyboard.toAscii(key);
}

void X11Window::sync()
{
    if (impl->connection.display)
        XSync(impl->connection.display, False);
}
