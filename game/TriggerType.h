#pragma once
// One entry of the trigger type table.

#include <cstdint>

#include "game/Trigger.h"

struct TriggerType
{
    const char* name;
    TriggerFunction function;
    float reArmTime;
    uint32_t maxFires; // 0: without limit
};
