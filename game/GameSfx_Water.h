#pragma once
// The water sound effects: an ambient loop that follows the amount of liquid
// water, and short disturbance sounds when the water suddenly slows down.
// Static only.

#include <cstdint>

class Sound;

class GameSfx_Water
{
public:
    // Re-reads the numbers of "cfg\game_sfx.cfg" and zeroes the running
    // state; the sounds are created only the first time.
    static void initialise();
    // The time step is taken for the shape of the call; the water needs none.
    static void update(float dt);
    // Deletes the sounds, the loop first.
    static void shutdown();

    static void playDisturbanceSounds(float speedDrop, float fraction);
    static uint32_t getWaterParticleCount();
    static void getAverageWaterVelocity(float& average);

    // Settings, named after their keys (all taken as absolute values).
    static float water_disturbance_level1_speed;
    static float water_disturbance_level2_speed;
    static float water_disturbance_level3_speed;
    static float water_disturbance_randomness_pitch;
    static float water_disturbance_randomness_volume;
    static float waterSound_ambient_volume;

    // Sounds, named after their keys; null until created.
    static Sound* waterSound_ambient;
    static Sound* waterSound_disturbance_level_1_1;
    static Sound* waterSound_disturbance_level_1_2;
    static Sound* waterSound_disturbance_level_1_3;
    static Sound* waterSound_disturbance_level_1_4;
    static Sound* waterSound_disturbance_level_2_1;
    static Sound* waterSound_disturbance_level_2_2;
    static Sound* waterSound_disturbance_level_2_3;
    static Sound* waterSound_disturbance_level_2_4;
    static Sound* waterSound_disturbance_level_3_1;
    static Sound* waterSound_disturbance_level_3_2;
    static Sound* waterSound_disturbance_level_3_3;
    static Sound* waterSound_disturbance_level_3_4;

    // Running state.
    static float lastAverageSpeed;
};
