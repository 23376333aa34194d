#pragma once
// The keyboard by Windows virtual-key code: what the server says now, and
// what the key events read so far say, for callers that ask every frame.

#include <X11/Xlib.h>

#include "platform/X11Connection.h"
#include "platform/X11KeyMap.h"

class X11Keyboard
{
public:
    explicit X11Keyboard(X11Connection& connection);

    // After the display opened: auto-repeat that sends no releases, and the
    // key tables.
    void open();
    // The server's keyboard map changed.
    void remap();
    // A new window: no key counts as held from before.
    void reset();
    // Without detectable auto-repeat every repeat comes as a release and a
    // press; the release is then not a key coming up.
    bool repeatsSendReleases() const;

    // Key events. Each answers the key's virtual-key code, 0 (and nothing
    // noted) when the game has no use for the key.
    unsigned notePress(const XKeyEvent& key);
    unsigned virtualKeyOf(const XKeyEvent& key) const;
    void noteRelease(const XKeyEvent& key, unsigned virtualKey);
    // Keys pressed or released while another window has the focus reach no
    // event of this window.
    void noteFocusChange();
    // The focus went: both key-up events of a held key are lost with it.
    void noteFocusLost();

    // Held now, asked of the server.
    bool held(unsigned key);
    // Held as the events left it; the server is asked once after each focus
    // change.
    bool heldByEvents(unsigned key);
    // Caps, Num and Scroll Lock as the server has them; every other key
    // flips with each press seen by this window and starts off.
    bool toggled(unsigned key);
    // The character the key gives, 0 for none.
    char toAscii(unsigned key);

private:
    unsigned stateForLookup();

    X11Connection& x;
    X11KeyMap map;
    bool detectableRepeat = false;
    bool keyIsDown[256] = {false};
    bool keyToggled[256] = {false};
    // The key codes held, as the events left them; stale after a focus
    // change, when they are asked of the server again.
    bool keycodeDown[256] = {false};
    bool keycodesKnown = false;
    // Modifiers of the key press being handled, until that key comes up:
    // by the time a queued press is read, its Shift may already be released
    // (Windows answers from the input state of the messages read so far).
    unsigned pressKeycode = 0;
    unsigned pressVk = 0;
    unsigned pressState = 0;
    bool pressHeld = false;
};
