#include "Waiting.h"

#include <chrono>
#include <thread>

namespace gltest
{

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int stepMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true)
    {
        // The clock is read before the condition, so that a condition that
        // took long itself still gets its last look after the deadline.
        const bool last = std::chrono::steady_clock::now() >= end;
        if (condition())
            return true;
        if (last)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
}

} // namespace gltest
