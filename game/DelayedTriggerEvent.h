#pragma once
// A trigger function waiting for its trigger's event delay to pass.

#include "game/Trigger.h"

struct DelayedTriggerEvent
{
    TriggerFunction function;
    Trigger* trigger;
    float dt;             // step length when the trigger fired
    float remainingDelay; // seconds
};
