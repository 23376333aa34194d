#pragma once
// Modal message and question boxes. The text is always written to stderr;
// when an X display can be opened a small dialog is shown as well and the call
// returns when it is dismissed (Return or a click on a button; Escape or the
// close button count as OK / No). Without a display the message box returns at
// once and the question box answers No.
//
// Safe to call from a forked child of a crashed process: it opens its own
// display connection and touches no other state of this layer.

#include <string>

namespace platform
{

void showMessageBox(const std::string& text, const std::string& caption);

// True for Yes.
bool showQuestionBox(const std::string& text, const std::string& caption);

// Dialogs off: only stderr, never a window (tests and unattended runs). The
// environment variable PLATFORM_NO_DIALOGS set to anything but "0" also
// turns them off.
void setDialogsEnabled(bool on);
bool dialogsEnabled();

} // namespace platform
