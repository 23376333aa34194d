#pragma once
// The keyboard's keys as Windows virtual-key codes, the codes the game was
// written for: tables from every key code of the X keyboard to its code and
// back, built from the server's keyboard map.

#include <X11/Xlib.h>

#include <vector>

class X11KeyMap
{
public:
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
