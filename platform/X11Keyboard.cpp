/*
 * Tracks keys by virtual-key code through the key map. Press and release events update held flags
 * per code and per key code and flip the toggle states. The server is asked for the live keymap
 * and lock states, and the last press's key code and modifiers are kept for character lookup. open
 * must run after the display opens and before any events are handled.
 */
#include "platform/X11Keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>

#include "platform/VirtualKeys.h"

X11Keyboard::X11Keyboard(X11Connection& connection) : x(connection)
{
}

void X11Keyboard::open()
{
    Bool supported = False;
    // True only when the request succeeded and the server supports detectable auto-repeat.
    detectableRepeat = XkbSetDetectableAutoRepeat(x.display, True, &supported) && supported;
    map.build(x.display);
}

void X11Keyboard::remap()
{
    map.build(x.display);
}

void X11Keyboard::reset()
{
    std::memset(keyIsDown, 0, sizeof keyIsDown);
    keycodesKnown = false;
}

bool X11Keyboard::repeatsSendReleases() const
{
    return !detectableRepeat;
}

unsigned X11Keyboard::notePress(const XKeyEvent& key)
{
    // Noted before the lookup, so the key code counts as held even when the key has no game code.
    keycodeDown[key.keycode & 0xFF] = true;
    unsigned vk = map.virtualKeyOf(x.display, key);
    if (vk == 0)
        return 0;
    // Only a press finding the key up flips the toggle, so a repeat press leaves it as it was.
    if (!keyIsDown[vk])
        keyToggled[vk] = !keyToggled[vk];
    keyIsDown[vk] = true;
    // Remembered for toAscii until this key is released.
    pressKeycode = key.keycode;
    pressVk = vk;
    pressState = key.state;
    pressHeld = true;
    return vk;
}

unsigned X11Keyboard::virtualKeyOf(const XKeyEvent& key) const
{
    return map.virtualKeyOf(x.display, key);
}

void X11Keyboard::noteRelease(const XKeyEvent& key, unsigned virtualKey)
{
    keyIsDown[virtualKey] = false;
    keycodeDown[key.keycode & 0xFF] = false;
    // Only the release of the remembered key ends it; releasing Shift meanwhile does not.
    if (key.keycode == pressKeycode)
        pressHeld = false;
}

void X11Keyboard::noteFocusChange()
{
    keycodesKnown = false;
}

void X11Keyboard::noteFocusLost()
{
    // keycodeDown is left as it is here; noteFocusChange has already marked it stale, so
    // heldByEvents asks the server again.
    std::memset(keyIsDown, 0, sizeof keyIsDown);
    pressHeld = false;
}

bool X11Keyboard::held(unsigned key)
{
    char keys[32];
    // One bit per key code in 32 bytes: key code 38 is byte 4, bit 6.
    XQueryKeymap(x.display, keys);
    for (unsigned char code : map.keycodesOf(key))
        if (keys[code / 8] & (1 << (code % 8)))
            return true;
    return false;
}

bool X11Keyboard::heldByEvents(unsigned key)
{
    // After a focus change or reset, all 256 flags are refilled from the server once; later events
    // keep them current.
    if (!keycodesKnown)
    {
        char keys[32];
        XQueryKeymap(x.display, keys);
        for (unsigned code = 0; code < 256; ++code)
            keycodeDown[code] = (keys[code / 8] & (1 << (code % 8))) != 0;
        keycodesKnown = true;
    }
    for (unsigned char code : map.keycodesOf(key))
        if (keycodeDown[code])
            return true;
    return false;
}

bool X11Keyboard::toggled(unsigned key)
{
    // A lock key's mask can be 0 when no modifier carries it, and the key then falls back to the
    // press-counted toggle.
    unsigned lockMask = 0;
    if (key == virtualKey::CapsLock)
        lockMask = LockMask;
    else if (key == virtualKey::NumLock)
        lockMask = XkbKeysymToModifiers(x.display, XK_Num_Lock);
    else if (key == virtualKey::ScrollLock)
        lockMask = XkbKeysymToModifiers(x.display, XK_Scroll_Lock);
    if (lockMask)
    {
        XkbStateRec state;
        // A failed state query answers false.
        if (XkbGetState(x.display, XkbUseCoreKbd, &state) != Success)
            return false;
        return (state.locked_mods & lockMask) != 0;
    }
    return keyToggled[key];
}

char X11Keyboard::toAscii(unsigned key)
{
    if (map.keycodesOf(key).empty())
        return 0;
    XKeyEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = KeyPress;
    event.display = x.display;
    // XLookupString needs a window in the event; the root stands in while no game window exists.
    event.window = x.window ? x.window : x.root;
    event.root = x.root;
    // While the last pressed key is still held, its own key code and modifiers from the moment of
    // the press are used. Only Shift, Lock, Mod2 and Mod5 are kept, so Control or Alt do not alter
    // the character.
    if (pressHeld && pressVk == key)
    {
        event.keycode = pressKeycode;
        event.state = pressState & (ShiftMask | LockMask | Mod2Mask | Mod5Mask);
    }
    else
    {
        // The first key code is the main key, never a keypad key when a main key exists.
        event.keycode = map.keycodesOf(key).front();
        event.state = stateForLookup();
    }
    event.same_screen = True;
    char text[8] = {0};
    KeySym sym = NoSymbol;
    int count = XLookupString(&event, text, sizeof text, &sym, nullptr);
    // Only a one-byte result counts; no text or several bytes both give 0.
    return count == 1 ? text[0] : 0;
}

unsigned X11Keyboard::stateForLookup()
{
    XkbStateRec state;
    if (XkbGetState(x.display, XkbUseCoreKbd, &state) != Success)
        return 0;
    // The same four modifiers as above, taken from the server's current state; 0 when the query
    // fails.
    return state.mods & (ShiftMask | LockMask | Mod2Mask | Mod5Mask);
}
