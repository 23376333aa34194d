#pragma once
// What the ice, water and steam effects share: driving a looping sound by a
// level, and the random disturbance sounds of ice and water.

class Sound;

class GameSfx
{
public:
    // Below this level a loop is stopped rather than played silently.
    static const float silentLevel;

    // Plays the loop at the level, or stops it when the level is silent.
    static void runLoop(Sound* sound, float level);

    struct Disturbance
    {
        float level1Speed;
        float level2Speed;
        float level3Speed;
        float randomnessVolume;
        float randomnessPitch;
        // The sound of level 1..3 and choice 0..3, or null.
        Sound* (*soundOf)(int level, int choice);
    };

    // Plays one of the four sounds of the level the speed drop reaches. The
    // three random draws (choice, volume, pitch) are taken at every call,
    // heard or not, so that the random sequence the simulation sees does not
    // depend on having a sound device.
    static void playDisturbanceSounds(const Disturbance& settings, float speedDrop, float fraction);
};
