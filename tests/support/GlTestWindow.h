#pragma once
// Helpers for tests that need the real window and GL context (gl tests, run
// under Xvfb): open the game window, pump it until something happens, inject
// input through the X server (XTest), and read back pixels and textures.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/Waiting.h"

namespace gltest
{

// Creates the game window (title "Test window") at the given client size and
// starts the texture manager; message boxes print to stderr only.
void openWindow(int width = 800, int height = 600);
// Shuts the texture manager down and closes the window if it still exists.
void closeWindow();

// Pumps the window (GLWindow::run) until the condition holds or the time runs
// out; true when it held.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = patienceMs);
// Pumps for a while, for events that should not come: every event the server
// has sent the window by the call is handled (a round trip, then at least
// one pass), and whatever else comes within the time.
void pumpFor(int milliseconds);
// The loop of Game::run (a pump pass, then a frame) until the condition holds
// or the time runs out; true when it held, false at once when the window is
// gone.
bool playUntil(const std::function<bool()>& condition, int timeoutMs = patienceMs);
// The loop of Game::run for a while, at least one frame while the window
// exists: for what should not happen meanwhile, or for frames drawn after a
// change.
void playFor(int milliseconds);

// Input through the X server, as a user would give it.
void sendKeysym(unsigned long keysym, bool press);
// A key pressed and released at once, as a typed key.
void typeKeysym(unsigned long keysym);
// A key by its XKB position name ("TLDE", "AC01", ...).
void sendKeyByPosition(const char* xkbName, bool press);
void sendButton(unsigned xButton, bool press);
void movePointerTo(int screenX, int screenY);
// Asks the window manager side to close the window, as the close button does.
void sendCloseRequest();
// Makes a second top-level window and gives it the keyboard focus; the
// returned id is for destroySecondWindow.
unsigned long focusSecondWindow();
void destroySecondWindow(unsigned long id);
void flushX();

// The window whose name is `name` anywhere under the root window of the
// display connection (a Display*), 0 when there is none.
unsigned long windowNamed(void* display, const char* name);
// Waits until the window named `name` has the keyboard focus, as a message
// box has once it is mapped; the window, or 0 when it did not come to have
// it in time.
unsigned long focusedWindowNamed(void* display, const char* name, int timeoutMs = patienceMs);
// Waits until `window` is viewable (mapped, with its parents); true when it
// is.
bool viewable(void* display, unsigned long window, int timeoutMs = patienceMs);

// RGBA bytes of a rectangle of the back buffer, rows from the top of the
// window (origin top-left like the game's 2D space).
std::vector<uint8_t> readBackBuffer(int x, int y, int width, int height);
// BGRA bytes of mip level `level` of a texture, rows as stored.
std::vector<uint8_t> readTexture(uint32_t texId, int level, int& width, int& height);

} // namespace gltest
