#pragma once
// Helpers for tests that need the real window and GL context (gl tests, run
// under Xvfb): open the game window, pump it until something happens, inject
// input through the X server (XTest), and read back pixels and textures.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gltest
{

// Creates the game window (title "Test window") at the given client size and
// starts the texture manager; message boxes print to stderr only.
void openWindow(int width = 800, int height = 600);
// Shuts the texture manager down and closes the window if it still exists.
void closeWindow();

// Pumps the window (GLWindow::run) until the condition holds or the time runs
// out; true when it held.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 2000);
// Pumps for a while, for events that should not come.
void pumpFor(int milliseconds);
// The loop of Game::run (a pump pass, then a frame) until the condition holds
// or the time runs out; true when it held.
bool playUntil(const std::function<bool()>& condition, int timeoutMs);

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

// RGBA bytes of a rectangle of the back buffer, rows from the top of the
// window (origin top-left like the game's 2D space).
std::vector<uint8_t> readBackBuffer(int x, int y, int width, int height);
// BGRA bytes of mip level `level` of a texture, rows as stored.
std::vector<uint8_t> readTexture(uint32_t texId, int level, int& width, int& height);

} // namespace gltest
