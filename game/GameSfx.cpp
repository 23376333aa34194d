/*
 * Helpers that the ice and water effects call each update. One starts, sets or stops a looping
 * sound by a level; the other picks and plays one of four disturbance sounds for the level that a
 * speed drop reaches.
 */
#include "game/GameSfx.h"

#include <cmath>

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/MathHelpers.h"

const float GameSfx::silentLevel = 0.001f;

void GameSfx::runLoop(Sound* sound, float level)
{
    TRACE("GameSfx::runLoop");
    if (!sound)
        return;
    if (level >= silentLevel)
    {
        sound->setVolume(level);
        // The volume is set first, so a loop that starts here plays at this level at once; a loop
        // already playing is not restarted.
        if (!sound->isPlaying())
            sound->loop();
    }
    else if (sound->isPlaying())
    {
        sound->stop();
    }
}

void GameSfx::playDisturbanceSounds(const Disturbance& settings, float speedDrop, float fraction)
{
    TRACE("GameSfx::playDisturbanceSounds");
    int choice = randomInt() & 3;
    float volume = fraction - randomFloat() * settings.randomnessVolume;
    if (volume > 0.0f)
        volume = std::sqrt(volume);
    // The pitch offset is the draw less one half, scaled, so a draw of 0.5 gives no shift.
    float pitch = (randomFloat() - 0.5f) * settings.randomnessPitch;

    int level;
    // Thresholds are checked in rising order: with 1, 2 and 3, a drop of 2.5 picks level 2 and a
    // drop below 1 plays nothing.
    if (speedDrop < settings.level1Speed)
        return;
    else if (speedDrop < settings.level2Speed)
        level = 1;
    else if (speedDrop < settings.level3Speed)
        level = 2;
    else
        level = 3;

    Sound* chosen = settings.soundOf(level, choice);
    if (!chosen)
        return;
    // A level never doubles up or cuts off its own sound.
    for (int k = 0; k < 4; ++k)
    {
        Sound* sibling = settings.soundOf(level, k);
        if (sibling && sibling->isPlaying())
            return;
    }
    chosen->setVolume(volume);
    chosen->setFrequency(pitch);
    chosen->rewind();
    chosen->play();
}
