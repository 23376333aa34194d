#pragma once
// What the game window shows, read back through the X server (the front
// buffer as it reached the screen), for gl tests that check drawing done by
// a buffer swap or by another thread's context.

#include <vector>

namespace showntest
{

// RGB of one pixel of the game window, x and y from the top left of the
// client area; {-1, -1, -1} when the window cannot be read.
std::vector<int> shownPixel(int x, int y);
// The same read on another connection (a Display*), as another thread or
// program sees the window.
std::vector<int> shownPixel(void* display, unsigned long window, int x, int y);

} // namespace showntest
