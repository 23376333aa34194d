#include "game/CheckPointTimesManager.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"

std::map<Trigger*, uint32_t> CheckPointTimesManager::recordedTimes;

// STAND-IN until the checkpoint time display lands: times are recorded per
// checkpoint trigger, but nothing is drawn and no settings are read yet.

void CheckPointTimesManager::initialise()
{
    TRACE("CheckPointTimesManager::initialise");
    shutdown();
    GLConsole::print("\nInitialising check point times manager..");
}

void CheckPointTimesManager::shutdown()
{
    TRACE("CheckPointTimesManager::shutdown");
    GLConsole::print("\nShutting down check point times manager..");
    recordedTimes.clear();
}

void CheckPointTimesManager::recordTime(Trigger* trigger, uint32_t milliseconds)
{
    TRACE("CheckPointTimesManager::recordTime");
    recordedTimes[trigger] = milliseconds;
}

void CheckPointTimesManager::draw()
{
    TRACE("CheckPointTimesManager::draw");
}

std::string CheckPointTimesManager::formatTime(uint32_t milliseconds)
{
    TRACE("CheckPointTimesManager::formatTime");
    uint32_t parts[3] = {(milliseconds % 3600000u) / 60000u, (milliseconds % 60000u) / 1000u,
                         (milliseconds % 1000u) / 10u};
    std::string text;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            text += ":";
        if (parts[i] < 10)
            text += "0";
        text += std::to_string(parts[i]);
    }
    return text;
}
