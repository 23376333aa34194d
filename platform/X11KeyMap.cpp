/*
 * Translates X key codes into the game's virtual-key codes and back. build fills two tables:
 * keycodeToVk holds one code per key, and vkToKeycodes lists every key that gives a code, with
 * side-specific modifiers listed under both codes. Keys are placed first by their XKB position
 * names, then by their unshifted keysym. virtualKeyOf reads the first table and swaps in the
 * keypad's digit codes while Num Lock is on; keycodesOf reads the second. build must run before
 * either lookup, and again after the keyboard mapping changes.
 */
#include "platform/X11KeyMap.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>
#include <utility>

#include "platform/VirtualKeys.h"

// The main code of a keysym (0 when the game has no use for the key) and,
// for the modifiers, the left/right specific code as well.
unsigned X11KeyMap::keysymToVirtualKey(KeySym sym, unsigned& sideCode)
{
    // Cleared first so that every non-modifier key reports 0; only the Shift, Control and Alt
    // cases set it.
    sideCode = 0;
    // Letters map to uppercase ASCII whatever their case: XK_q is 16 past XK_a, so it gives 'A' +
    // 16 = 'Q'.
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<unsigned>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z)
        return static_cast<unsigned>('A' + (sym - XK_A));
    // Digits give their ASCII character, '0' to '9'.
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<unsigned>('0' + (sym - XK_0));
    // The keysyms F1 to F24 are consecutive, so XK_F5 gives F1 + 4.
    if (sym >= XK_F1 && sym <= XK_F24)
        return virtualKey::F1 + static_cast<unsigned>(sym - XK_F1);
    // The keypad digit keysyms are consecutive too, so XK_KP_7 gives Numpad0 + 7.
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return virtualKey::Numpad0 + static_cast<unsigned>(sym - XK_KP_0);
    switch (sym)
    {
    case XK_BackSpace: return virtualKey::Backspace;
    // Shift+Tab's keysym counts as Tab.
    case XK_Tab: case XK_ISO_Left_Tab: return virtualKey::Tab;
    case XK_Return: case XK_KP_Enter: return virtualKey::Enter;
    // Each modifier answers its generic code and sets the side-specific one, so build can list the
    // key under both.
    case XK_Shift_L: sideCode = virtualKey::LeftShift; return virtualKey::Shift;
    case XK_Shift_R: sideCode = virtualKey::RightShift; return virtualKey::Shift;
    case XK_Control_L: sideCode = virtualKey::LeftControl; return virtualKey::Control;
    case XK_Control_R: sideCode = virtualKey::RightControl; return virtualKey::Control;
    case XK_Alt_L: case XK_Meta_L: sideCode = virtualKey::LeftAlt; return virtualKey::Alt;
    // ISO_Level3_Shift (AltGr on many layouts) counts as the right Alt.
    case XK_Alt_R: case XK_Meta_R: case XK_ISO_Level3_Shift: sideCode = virtualKey::RightAlt; return virtualKey::Alt;
    case XK_Pause: case XK_Break: return virtualKey::Pause;
    case XK_Caps_Lock: return virtualKey::CapsLock;
    case XK_Escape: return virtualKey::Escape;
    case XK_space: case XK_KP_Space: return virtualKey::Space;
    case XK_Prior: case XK_KP_Prior: return virtualKey::PageUp;
    case XK_Next: case XK_KP_Next: return virtualKey::PageDown;
    case XK_End: case XK_KP_End: return virtualKey::End;
    case XK_Home: case XK_KP_Home: return virtualKey::Home;
    case XK_Left: case XK_KP_Left: return virtualKey::Left;
    case XK_Up: case XK_KP_Up: return virtualKey::Up;
    case XK_Right: case XK_KP_Right: return virtualKey::Right;
    case XK_Down: case XK_KP_Down: return virtualKey::Down;
    case XK_Print: return virtualKey::PrintScreen;
    case XK_Insert: case XK_KP_Insert: return virtualKey::Insert;
    case XK_Delete: case XK_KP_Delete: return virtualKey::Delete;
    case XK_Super_L: return virtualKey::LeftWindows;
    case XK_Super_R: return virtualKey::RightWindows;
    case XK_Menu: return virtualKey::ContextMenu;
    case XK_KP_Multiply: return virtualKey::NumpadMultiply;
    case XK_KP_Add: return virtualKey::NumpadAdd;
    case XK_KP_Subtract: return virtualKey::NumpadSubtract;
    case XK_KP_Decimal: return virtualKey::NumpadDecimal;
    case XK_KP_Divide: return virtualKey::NumpadDivide;
    case XK_Num_Lock: return virtualKey::NumLock;
    case XK_Scroll_Lock: return virtualKey::ScrollLock;
    case XK_semicolon: return virtualKey::Semicolon;
    case XK_equal: return virtualKey::Equals;
    case XK_comma: return virtualKey::Comma;
    case XK_minus: return virtualKey::Minus;
    case XK_period: return virtualKey::Period;
    case XK_slash: return virtualKey::Slash;
    case XK_bracketleft: return virtualKey::LeftBracket;
    case XK_backslash: return virtualKey::Backslash;
    case XK_bracketright: return virtualKey::RightBracket;
    case XK_apostrophe: return virtualKey::Apostrophe;
    // The key whose unshifted symbol is '<'.
    case XK_less: return virtualKey::LessGreater;
    // Any other keysym gives 0, and build then leaves the key out of both tables.
    default: return 0;
    }
}

void X11KeyMap::build(Display* display)
{
    // Both tables are emptied first, so a rebuild after a mapping change leaves no stale entries.
    for (auto& list : vkToKeycodes)
        list.clear();
    std::memset(keycodeToVk, 0, sizeof keycodeToVk);
    // The full X key code range, replaced by the server's own range.
    int minCode = 8;
    int maxCode = 255;
    XDisplayKeycodes(display, &minCode, &maxCode);

    // Keys placed by position rather than by the symbol they carry: the key
    // left of "1" is the console key on every layout, and the digit row gives
    // digits even where its unshifted symbols are not digits.
    unsigned byPosition[256] = {0};
    // The XKB map is fetched only for its key names. If either call fails, no key is placed by
    // position and every key goes by its keysym.
    XkbDescPtr xkb = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (xkb && XkbGetNames(display, XkbKeyNamesMask, xkb) == Success && xkb->names && xkb->names->keys)
    {
        static const char* digitRow[10] = {"AE01", "AE02", "AE03", "AE04", "AE05",
                                           "AE06", "AE07", "AE08", "AE09", "AE10"};
        // The bound of 256 keeps the index inside byPosition and the tables.
        for (int code = xkb->min_key_code; code <= xkb->max_key_code && code < 256; ++code)
        {
            const char* name = xkb->names->keys[code].name;
            // XKB key names are four characters and need not end in a NUL, so they are compared by
            // length.
            if (std::strncmp(name, "TLDE", XkbKeyNameLength) == 0)
                byPosition[code] = virtualKey::Console;
            // AE01 gives '1' and so on up to AE09; AE10 (d == 9) gives '0'.
            for (int d = 0; d < 10; ++d)
                if (std::strncmp(name, digitRow[d], XkbKeyNameLength) == 0)
                    byPosition[code] = static_cast<unsigned>(d == 9 ? '0' : '1' + d);
        }
    }
    // True frees the names along with the map.
    if (xkb)
        XkbFreeKeyboard(xkb, 0, True);

    // Keypad keys come last in every list, so that a code's first key is
    // its main one (Home before the keypad's 7); the keypad's digit codes
    // list the keys that give them with Num Lock on.
    std::vector<std::pair<unsigned, unsigned char>> keypad;
    for (int code = minCode; code <= maxCode && code < 256; ++code)
    {
        unsigned side = 0;
        // A key placed by position skips the keysym lookup entirely. isKeypad stays false, so the
        // key is listed as a main key and gets no keypad alias.
        unsigned vk = byPosition[code];
        bool isKeypad = false;
        if (vk == 0)
        {
            // Group 0, level 0 is the key's unshifted symbol in the first group; keys without one
            // are skipped.
            KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
            if (sym == NoSymbol)
                continue;
            vk = keysymToVirtualKey(sym, side);
            if (vk == 0)
                continue;
            // Keypad keys are held back and appended after every main key.
            isKeypad = IsKeypadKey(sym);
            // Level 1 is the shifted symbol, which on the keypad is the Num Lock digit. Example: a
            // key with KP_Home and KP_7 maps to Home here, and it queues both (Numpad7, code) and,
            // further down, (Home, code).
            KeySym shifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 1);
            if (shifted >= XK_KP_0 && shifted <= XK_KP_9)
                keypad.emplace_back(virtualKey::Numpad0 + static_cast<unsigned>(shifted - XK_KP_0),
                                    static_cast<unsigned char>(code));
            else if (shifted == XK_KP_Decimal)
                keypad.emplace_back(virtualKey::NumpadDecimal, static_cast<unsigned char>(code));
        }
        // The table records the Num-Lock-off code; virtualKeyOf swaps in the digit when needed.
        keycodeToVk[code] = vk;
        if (isKeypad)
        {
            keypad.emplace_back(vk, static_cast<unsigned char>(code));
            continue;
        }
        // Main keys are appended in key code order, and a modifier also goes under its
        // side-specific code.
        vkToKeycodes[vk].push_back(static_cast<unsigned char>(code));
        if (side)
            vkToKeycodes[side].push_back(static_cast<unsigned char>(code));
    }
    // Appended only after the loop, so in Home's list every main Home key comes before the
    // keypad's 7.
    for (const auto& entry : keypad)
        vkToKeycodes[entry.first].push_back(entry.second);
}

// The keypad gives digit codes while Num Lock is on and navigation codes
// otherwise, as on Windows; every other key has one code.
unsigned X11KeyMap::virtualKeyOf(Display* display, const XKeyEvent& key) const
{
    // Key codes past the tables give 0.
    if (key.keycode >= 256)
        return 0;
    unsigned vk = keycodeToVk[key.keycode];
    // The modifier bit that carries Num Lock, or 0 when no modifier does; in that case the digit
    // swap is skipped.
    unsigned numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    if (numLock && (key.state & numLock))
    {
        // Only keys whose shifted symbol is a keypad digit change. Keypad keys without a digit,
        // and all other keys, keep their table code.
        KeySym shifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(key.keycode), 0, 1);
        if (shifted >= XK_KP_0 && shifted <= XK_KP_9)
        {
            unsigned side = 0;
            // The side code means nothing for digits and is dropped.
            vk = keysymToVirtualKey(shifted, side);
        }
    }
    return vk;
}

const std::vector<unsigned char>& X11KeyMap::keycodesOf(unsigned key) const
{
    // A static empty list lets callers iterate the returned reference even for codes past 255.
    static const std::vector<unsigned char> none;
    return key < 256 ? vkToKeycodes[key] : none;
}
