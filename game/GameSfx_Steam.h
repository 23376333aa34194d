#pragma once
// The steam sound effects: an evaporation loop that swells as drops boil and
// then fades, and an ambient loop that follows the amount of steam. Static only.

#include <cstdint>

class Sound;

class GameSfx_Steam
{
public:
    // Zeroes the running state; the sounds are created only the first time
    // (their names come from "cfg\game_sfx.cfg").
    static void initialise();
    static void update(float dt);
    static void shutdown();

    static uint32_t getSteamParticleCount();

    // Sounds, named after their keys; null until created.
    static Sound* steamEvaporate;
    static Sound* steamAmbient;

    // Running state.
    static uint32_t lastSteamCount;
    static float steamAmount;
    static float evaporateLevel;
    static float ambientLevel;
};
