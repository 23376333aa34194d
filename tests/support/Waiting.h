#pragma once
// How the GL and window-manager tests wait for what they check: they poll
// for the state itself (a window mapped, a picture changed, a process
// ended) until a deadline. The deadline stands for a hang, not for the time
// the state usually takes, so that a machine busy many times over (a slow
// software renderer, an X server and a window manager that each get a
// sliver of a core) still passes; on a quiet machine nothing waits longer
// than the state takes.

#include <functional>

namespace gltest
{

// How long a test waits for something that must come before it calls it
// lost.
constexpr int patienceMs = 30000;

// Asks `condition` every `stepMs` until it holds (true) or `timeoutMs` have
// passed (false). It is asked at least once, and once more at the deadline.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = patienceMs, int stepMs = 10);

} // namespace gltest
