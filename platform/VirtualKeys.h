#pragma once
// The game's key codes: the Windows virtual-key numbers the game was written
// for. The X keyboard map (X11KeyMap) turns every key it knows into one of
// these, and everything that asks which key was pressed compares against
// these names, so no number of a key is typed twice.

namespace virtualKey
{

// The pointer's buttons, as a key that can be held.
constexpr unsigned LeftButton = 0x01;
constexpr unsigned RightButton = 0x02;
constexpr unsigned MiddleButton = 0x04;

constexpr unsigned Backspace = 0x08;
constexpr unsigned Tab = 0x09;
constexpr unsigned Enter = 0x0D;
constexpr unsigned Shift = 0x10;
constexpr unsigned Control = 0x11;
constexpr unsigned Alt = 0x12;
constexpr unsigned Pause = 0x13;
constexpr unsigned CapsLock = 0x14;
constexpr unsigned Escape = 0x1B;
constexpr unsigned Space = 0x20;
constexpr unsigned PageUp = 0x21;
constexpr unsigned PageDown = 0x22;
constexpr unsigned End = 0x23;
constexpr unsigned Home = 0x24;
constexpr unsigned Left = 0x25;
constexpr unsigned Up = 0x26;
constexpr unsigned Right = 0x27;
constexpr unsigned Down = 0x28;
constexpr unsigned PrintScreen = 0x2C;
constexpr unsigned Insert = 0x2D;
constexpr unsigned Delete = 0x2E;
// Letters and digits are their upper-case ASCII codes: 'A' to 'Z', '0' to '9'.
constexpr unsigned LeftWindows = 0x5B;
constexpr unsigned RightWindows = 0x5C;
constexpr unsigned ContextMenu = 0x5D;
// The keypad's digits follow on from Numpad0.
constexpr unsigned Numpad0 = 0x60;
constexpr unsigned NumpadMultiply = 0x6A;
constexpr unsigned NumpadAdd = 0x6B;
constexpr unsigned NumpadSubtract = 0x6D;
constexpr unsigned NumpadDecimal = 0x6E;
constexpr unsigned NumpadDivide = 0x6F;
// F2 to F24 follow on from F1.
constexpr unsigned F1 = 0x70;
constexpr unsigned F4 = 0x73;
constexpr unsigned F10 = 0x79;
constexpr unsigned NumLock = 0x90;
constexpr unsigned ScrollLock = 0x91;
constexpr unsigned LeftShift = 0xA0;
constexpr unsigned RightShift = 0xA1;
constexpr unsigned LeftControl = 0xA2;
constexpr unsigned RightControl = 0xA3;
constexpr unsigned LeftAlt = 0xA4;
constexpr unsigned RightAlt = 0xA5;
// Punctuation keys, named after their symbol on a US layout.
constexpr unsigned Semicolon = 0xBA;
constexpr unsigned Equals = 0xBB;
constexpr unsigned Comma = 0xBC;
constexpr unsigned Minus = 0xBD;
constexpr unsigned Period = 0xBE;
constexpr unsigned Slash = 0xBF;
constexpr unsigned LeftBracket = 0xDB;
constexpr unsigned Backslash = 0xDC;
constexpr unsigned RightBracket = 0xDD;
constexpr unsigned Apostrophe = 0xDE;
// The key left of "1", whatever it carries on the layout: it opens the
// console.
constexpr unsigned Console = 0xDF;
// The extra key beside the left Shift of European keyboards ("<" and ">").
constexpr unsigned LessGreater = 0xE2;

} // namespace virtualKey
