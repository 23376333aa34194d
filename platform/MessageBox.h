#pragma once
// Modal message and question boxes. The text is always written to stderr;
// when an X display can be opened a small dialog is shown as well and the call
// returns when it is dismissed (Return or a click on a button; Escape or the
// close button count as OK / No). Without a display the message box returns at
// once and the question box answers No.
//
// Safe to call from a forked child of a crashed process: it opens its own
// display connection and touches no other state of this layer.

#include <cstddef>
#include <string>
#include <vector>

namespace platform
{

// The box wraps its text at this many columns (fewer when the screen is
// narrower), at blanks; it is as wide as its longest line and as high as
// its lines, up to the screen.
const size_t messageBoxColumns = 120;

// The text as the box shows it: split at line breaks, blanks at line ends
// dropped, each line longer than `columns` broken at its last blank within
// the width (a word longer than a whole line at the width itself), tabs as
// blanks, leading empty lines dropped.
std::vector<std::string> wrapMessageLines(const std::string& text, size_t columns);

void showMessageBox(const std::string& text, const std::string& caption);

// True for Yes.
bool showQuestionBox(const std::string& text, const std::string& caption);

// Dialogs off: only stderr, never a window (tests and unattended runs). The
// environment variable PLATFORM_NO_DIALOGS set to anything but "0" also
// turns them off.
void setDialogsEnabled(bool on);
bool dialogsEnabled();

} // namespace platform
