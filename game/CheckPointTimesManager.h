#pragma once
// STAND-IN (see the .cpp): records the times but draws nothing yet.
// Shows the level time when the water reaches a checkpoint, or the
// difference to the previous visit of the same checkpoint.

#include <cstdint>
#include <map>
#include <string>

struct Trigger;

class CheckPointTimesManager
{
public:
    static void initialise();
    static void shutdown();
    static void recordTime(Trigger* trigger, uint32_t milliseconds);
    static void draw();
    static std::string formatTime(uint32_t milliseconds);

    static std::map<Trigger*, uint32_t> recordedTimes;
};
