#pragma once
// A window manager of the test's own on a bare X server, for an order of
// answers openbox does not show: it holds the root's redirection and a
// _NET_SUPPORTING_WM_CHECK window, maps and configures what it is asked at
// once, and carries out _NET_WM_STATE full screen by setting the state first
// and moving the window `moveDelayMs` later (to (0, 0) at the screen's size,
// or back where the window was before full screen). No frames. It runs on a
// thread with a connection of its own until it is destroyed.

#include <atomic>
#include <thread>

namespace gltest
{

class ScriptedWindowManager
{
public:
    explicit ScriptedWindowManager(int moveDelayMs);
    ~ScriptedWindowManager();
    ScriptedWindowManager(const ScriptedWindowManager&) = delete;
    ScriptedWindowManager& operator=(const ScriptedWindowManager&) = delete;

    // False when it could not take the root's redirection (another manager
    // runs).
    bool running() const;

private:
    void run();

    int moveDelayMs;
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};   // 0 starting, 1 running, -1 failed
    std::thread thread;
};

} // namespace gltest
