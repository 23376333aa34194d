#pragma once
// The ice sound effects: a freeze loop that swells as drops freeze and then
// fades, a friction loop that follows the ice bodies sliding along the level,
// and short disturbance sounds when the ice suddenly slows down. Static only.

#include <cstdint>

class Sound;

class GameSfx_Ice
{
public:
    // Re-reads the numbers of "cfg\game_sfx.cfg" and zeroes the running
    // state; the sounds are created only the first time.
    static void initialise();
    static void update(float dt);
    // Deletes the sounds, loops first.
    static void shutdown();

    static void playDisturbanceSounds(float speedDrop, float fraction);
    static void calculateFrictionLevel(float dt);
    static uint32_t getIceParticleCount();
    static void getAverageIceVelocity(float& average);

    // Settings, named after their keys.
    static float ice_frictionChangeRate;
    static float ice_frictionSpeed;
    static float ice_freezeEffectSpeed;
    static float ice_freezeVolume;
    static float ice_freezeVolumeFadeRate;
    static float ice_disturbance_level1_speed;
    static float ice_disturbance_level2_speed;
    static float ice_disturbance_level3_speed;
    static float ice_disturbance_randomness_pitch;
    static float ice_disturbance_randomness_volume;

    // Sounds, named after their keys; null until created.
    static Sound* iceSound_freeze;
    static Sound* iceSound_friction;
    static Sound* iceSound_disturbance_Level_1_1;
    static Sound* iceSound_disturbance_Level_1_2;
    static Sound* iceSound_disturbance_Level_1_3;
    static Sound* iceSound_disturbance_Level_1_4;
    static Sound* iceSound_disturbance_Level_2_1;
    static Sound* iceSound_disturbance_Level_2_2;
    static Sound* iceSound_disturbance_Level_2_3;
    static Sound* iceSound_disturbance_Level_2_4;
    static Sound* iceSound_disturbance_Level_3_1;
    static Sound* iceSound_disturbance_Level_3_2;
    static Sound* iceSound_disturbance_Level_3_3;
    static Sound* iceSound_disturbance_Level_3_4;

    // Running state.
    static uint32_t lastIceCount;
    static float freezeAmount;
    static float freezeLevel;
    static float frictionLevel;
    static float lastAverageSpeed;
};
