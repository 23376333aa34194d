#include "platform/X11EventTranslator.h"

#include <unistd.h>

#include <chrono>

X11EventTranslator::X11EventTranslator(X11Connection& connection, X11Keyboard& keyboard, X11Pointer& pointer,
                                       X11WindowGeometry& geometry, X11WindowState& state)
    : x(connection), keyboard(keyboard), pointer(pointer), geometry(geometry), state(state)
{
}

bool X11EventTranslator::next(X11Event& event)
{
    if (pending.empty() && x.display && x.window)
    {
        XEvent e;
        // Keyboard mapping changes are sent to every client without a
        // window; left in the queue they would pile up.
        bool remapped = false;
        while (XCheckTypedEvent(x.display, MappingNotify, &e))
        {
            XRefreshKeyboardMapping(&e.xmapping);
            remapped = true;
        }
        if (remapped)
            keyboard.remap();
        while (pending.empty() && take(e))
            translate(e);
    }
    // Known gone from an error of a request on it, before (or without) its
    // DestroyNotify being read.
    if (pending.empty() && x.window && x.windowGone() && !goneTold)
    {
        goneTold = true;
        X11Event gone;
        gone.type = X11Event::Destroyed;
        pending.push_back(gone);
    }
    if (pending.empty())
        return false;
    event = pending.front();
    pending.pop_front();
    return true;
}

bool X11EventTranslator::pumpUntil(const std::function<bool(const XEvent&)>& answers, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    XEvent event;
    while (!x.windowGone())
    {
        while (take(event))
        {
            const bool answered = answers(event);
            translate(event);
            if (answered)
                return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            break;
        usleep(500);
    }
    return false;
}

void X11EventTranslator::forgetGeometry()
{
    geometry.forget();
    pointer.forget();
}

bool X11EventTranslator::take(XEvent& event)
{
    Window target = x.window;
    auto ours = [](Display*, XEvent* e, XPointer arg) -> Bool {
        return e->xany.window == *reinterpret_cast<Window*>(arg) ? True : False;
    };
    return XCheckIfEvent(x.display, &event, ours, reinterpret_cast<XPointer>(&target));
}

void X11EventTranslator::translate(XEvent& event)
{
    X11Event out;
    bool translated = false;
    switch (event.type)
    {
    case MotionNotify: translated = onMotion(event.xmotion, out); break;
    case LeaveNotify: translated = onLeave(event.xcrossing, out); break;
    case EnterNotify: translated = onEnter(event.xcrossing, out); break;
    case ButtonPress:
    case ButtonRelease: translated = onButton(event.xbutton, out); break;
    case KeyPress: translated = onKeyPress(event.xkey, out); break;
    case KeyRelease: translated = onKeyRelease(event.xkey, out); break;
    case ConfigureNotify: translated = onConfigure(event.xconfigure, out); break;
    case ReparentNotify: translated = onReparent(event.xreparent, out); break;
    case PropertyNotify: translated = onProperty(event.xproperty, out); break;
    case ClientMessage: translated = onClientMessage(event.xclient, out); break;
    case Expose: translated = onExpose(event.xexpose, out); break;
    case FocusIn: translated = onFocusIn(event.xfocus, out); break;
    case FocusOut: translated = onFocusOut(event.xfocus, out); break;
    case UnmapNotify: translated = onUnmap(event.xunmap, out); break;
    case MapNotify: translated = onMap(event.xmap, out); break;
    case DestroyNotify: translated = onDestroy(event.xdestroywindow, out); break;
    default: break;
    }
    if (translated)
        pending.push_back(out);
}

void X11EventTranslator::clear()
{
    pending.clear();
    goneTold = false;
}

bool X11EventTranslator::onMotion(const XMotionEvent& event, X11Event& out)
{
    pointer.noteMotion(event);
    out.type = X11Event::MouseMove;
    out.x = event.x & 0xFFFF;
    out.y = event.y & 0xFFFF;
    return true;
}

bool X11EventTranslator::onLeave(const XCrossingEvent& event, X11Event&)
{
    pointer.noteLeave(event);
    return false;
}

// A window that appears under a still pointer gets no motion, only this
// crossing; Windows sends a mouse move there, and the menus need the position
// before the pointer first moves. Crossings made by grabs are not movements
// of the pointer. The window may have moved since the crossing (it is placed
// after it is mapped), so the position is asked for now; a pointer no longer
// inside gives nothing.
bool X11EventTranslator::onEnter(const XCrossingEvent& event, X11Event& out)
{
    pointer.noteEnter(event);
    if (event.mode != NotifyNormal)
        return false;
    int width = 0;
    int height = 0;
    geometry.clientSize(width, height);
    if (!pointer.ask())
        return false;
    int px = pointer.clientX();
    int py = pointer.clientY();
    if (px < 0 || py < 0 || px >= width || py >= height)
        return false;
    out.type = X11Event::MouseMove;
    out.x = px & 0xFFFF;
    out.y = py & 0xFFFF;
    return true;
}

// Wheel and side buttons are dropped.
bool X11EventTranslator::onButton(const XButtonEvent& event, X11Event& out)
{
    unsigned b = event.button;
    out.button = b == Button1 ? 1 : b == Button3 ? 2 : b == Button2 ? 4 : 0;
    if (out.button == 0)
        return false;
    out.type = event.type == ButtonPress ? X11Event::ButtonDown : X11Event::ButtonUp;
    out.x = event.x & 0xFFFF;
    out.y = event.y & 0xFFFF;
    out.time = event.time;
    out.altHeld = (event.state & Mod1Mask) != 0;
    return true;
}

bool X11EventTranslator::onKeyPress(const XKeyEvent& event, X11Event& out)
{
    unsigned vk = keyboard.notePress(event);
    if (vk == 0)
        return false;
    out.type = X11Event::KeyDown;
    out.key = vk;
    out.time = event.time;
    out.altHeld = (event.state & Mod1Mask) != 0;
    return true;
}

bool X11EventTranslator::onKeyRelease(const XKeyEvent& event, X11Event& out)
{
    unsigned vk = keyboard.virtualKeyOf(event);
    if (vk == 0 || isAutoRepeatRelease(event))
        return false;
    keyboard.noteRelease(event, vk);
    out.type = X11Event::KeyUp;
    out.key = vk;
    out.time = event.time;
    out.altHeld = (event.state & Mod1Mask) != 0;
    return true;
}

// Without detectable auto-repeat the server sends release and press with the
// same time for every repeat: the release is dropped.
bool X11EventTranslator::isAutoRepeatRelease(const XKeyEvent& event)
{
    if (!keyboard.repeatsSendReleases() || !XEventsQueued(x.display, QueuedAfterReading))
        return false;
    XEvent next;
    XPeekEvent(x.display, &next);
    return next.type == KeyPress && next.xkey.window == event.window && next.xkey.keycode == event.keycode &&
           next.xkey.time == event.time;
}

bool X11EventTranslator::onConfigure(const XConfigureEvent& event, X11Event& out)
{
    // A moved or resized window moves the client coordinates under a still
    // pointer, and no motion says so.
    pointer.forget();
    if (!geometry.noteConfigure(event, out.width, out.height))
        return false;
    out.type = X11Event::Resized;
    return true;
}

bool X11EventTranslator::onReparent(const XReparentEvent& event, X11Event&)
{
    geometry.noteReparent(event);
    return false;
}

// Minimised and restored are no events of their own: the pump's readers ask
// the state (isIconified) when they need it.
bool X11EventTranslator::onProperty(const XPropertyEvent& event, X11Event&)
{
    if (event.atom == x.netFrameExtents)
        geometry.noteFrameExtentsChanged();
    if (event.atom == x.wmState)
        state.noteWmState();
    return false;
}

bool X11EventTranslator::onClientMessage(const XClientMessageEvent& event, X11Event& out)
{
    if (event.message_type != x.wmProtocols || static_cast<Atom>(event.data.l[0]) != x.wmDeleteWindow)
        return false;
    out.type = X11Event::CloseRequest;
    return true;
}

bool X11EventTranslator::onExpose(const XExposeEvent&, X11Event& out)
{
    out.type = X11Event::Paint;
    return true;
}

// Keys pressed or released meanwhile went to other windows; whether the
// change is told depends on its kind.
bool X11EventTranslator::noteFocusChange(const XFocusChangeEvent& event)
{
    keyboard.noteFocusChange();
    state.noteFocusChange();
    forgetGeometry();
    return X11WindowState::isWindowFocusChange(event);
}

bool X11EventTranslator::onFocusIn(const XFocusChangeEvent& event, X11Event& out)
{
    if (!noteFocusChange(event))
        return false;
    state.noteFocusArrived();
    out.type = X11Event::FocusGained;
    return true;
}

bool X11EventTranslator::onFocusOut(const XFocusChangeEvent& event, X11Event& out)
{
    if (!noteFocusChange(event))
        return false;
    keyboard.noteFocusLost();
    if (!state.tellsFocusLoss(event))
        return false;
    out.type = X11Event::FocusLost;
    return true;
}

bool X11EventTranslator::onUnmap(const XUnmapEvent& event, X11Event&)
{
    state.noteUnmap(event);
    return false;
}

bool X11EventTranslator::onMap(const XMapEvent& event, X11Event&)
{
    state.noteMap(event);
    return false;
}

// Another client destroyed the window (as `xdotool windowclose` does). A
// forwarded DestroyNotify is anyone's word, not the server's.
bool X11EventTranslator::onDestroy(const XDestroyWindowEvent& event, X11Event& out)
{
    if (event.window != x.window || event.send_event || goneTold)
        return false;
    x.noteWindowGone();
    goneTold = true;
    out.type = X11Event::Destroyed;
    return true;
}
