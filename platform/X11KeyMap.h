#pragma once
// The keyboard's keys as the game's key codes (platform/VirtualKeys.h):
// tables from every key code of the X keyboard to its code and back, built
// from the server's keyboard map.

#include <X11/Xlib.h>

#include <vector>

class X11KeyMap
{
public:
    // Builds the tables from the server's keyboard map, again after the
    // map changed.
    void build(Display* display);
    // The code of a key event's key, 0 when the game has no use for it.
    unsigned virtualKeyOf(Display* display, const XKeyEvent& key) const;
    // The key codes that give a virtual-key code, main keys before keypad
    // keys (Home before the keypad's 7); empty for an unknown code.
    const std::vector<unsigned char>& keycodesOf(unsigned key) const;

private:
    static unsigned keysymToVirtualKey(KeySym sym, unsigned& sideCode);

    // Virtual-key code of every key code, and the key codes of every
    // virtual-key code (main and side-specific codes both listed).
    unsigned keycodeToVk[256] = {0};
    std::vector<unsigned char> vkToKeycodes[256];
};
