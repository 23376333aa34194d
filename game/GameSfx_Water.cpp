/*
 * Drives the water sounds from the free particles whose temperature lies strictly between 0 and
 * 100. An ambient loop's volume follows the square root of the liquid share of a full load, and
 * disturbance sounds play when the mean liquid speed drops between updates. Settings are read from
 * the sound settings file and made non-negative. The sounds sit in one table mapping each key to
 * its field, so creation and deletion walk a single list. The loop is stopped while the finish is
 * over, a menu is open or play is paused.
 */
#include "game/GameSfx_Water.h"

#include <cmath>
#include <string>

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleManager.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/GameSfx.h"
#include "menus/GameMenus.h"

float GameSfx_Water::water_disturbance_level1_speed = 0.0f;
float GameSfx_Water::water_disturbance_level2_speed = 0.0f;
float GameSfx_Water::water_disturbance_level3_speed = 0.0f;
float GameSfx_Water::water_disturbance_randomness_pitch = 0.0f;
float GameSfx_Water::water_disturbance_randomness_volume = 0.0f;
float GameSfx_Water::waterSound_ambient_volume = 0.0f;

Sound* GameSfx_Water::waterSound_ambient = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_1_1 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_1_2 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_1_3 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_1_4 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_2_1 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_2_2 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_2_3 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_2_4 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_3_1 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_3_2 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_3_3 = nullptr;
Sound* GameSfx_Water::waterSound_disturbance_level_3_4 = nullptr;

float GameSfx_Water::lastAverageSpeed = 0.0f;

namespace
{

// A full load of water in particles; fractions of it set the loop volume and the disturbance
// volume.
const float fullWaterCount = 128.0f;

struct NamedSound
{
    const char* key;
    Sound** sound;
};

// The loop first, then the disturbance sounds from 1_1 to 3_4: the order of
// creation and of deletion.
const NamedSound waterSounds[] = {
    {"waterSound_ambient", &GameSfx_Water::waterSound_ambient},
    {"waterSound_disturbance_level_1_1", &GameSfx_Water::waterSound_disturbance_level_1_1},
    {"waterSound_disturbance_level_1_2", &GameSfx_Water::waterSound_disturbance_level_1_2},
    {"waterSound_disturbance_level_1_3", &GameSfx_Water::waterSound_disturbance_level_1_3},
    {"waterSound_disturbance_level_1_4", &GameSfx_Water::waterSound_disturbance_level_1_4},
    {"waterSound_disturbance_level_2_1", &GameSfx_Water::waterSound_disturbance_level_2_1},
    {"waterSound_disturbance_level_2_2", &GameSfx_Water::waterSound_disturbance_level_2_2},
    {"waterSound_disturbance_level_2_3", &GameSfx_Water::waterSound_disturbance_level_2_3},
    {"waterSound_disturbance_level_2_4", &GameSfx_Water::waterSound_disturbance_level_2_4},
    {"waterSound_disturbance_level_3_1", &GameSfx_Water::waterSound_disturbance_level_3_1},
    {"waterSound_disturbance_level_3_2", &GameSfx_Water::waterSound_disturbance_level_3_2},
    {"waterSound_disturbance_level_3_3", &GameSfx_Water::waterSound_disturbance_level_3_3},
    {"waterSound_disturbance_level_3_4", &GameSfx_Water::waterSound_disturbance_level_3_4},
};
// Index of level_1_1 in waterSounds, after the single loop.
const int firstDisturbanceSound = 1;

// The disturbance sound of level 1..3 and choice 0..3.
Sound* waterDisturbanceSound(int level, int choice)
{
    TRACE("waterDisturbanceSound");
    // Level 2, choice 3 gives 1 + 4 + 3 = 8, the entry for waterSound_disturbance_level_2_4.
    return *waterSounds[firstDisturbanceSound + (level - 1) * 4 + choice].sound;
}

bool isLiquid(const Particle& particle)
{
    TRACE("isLiquid");
    // Both bounds are strict, so particles at exactly 0 or 100 are not liquid.
    return particle.temperature > 0.0f && particle.temperature < 100.0f;
}

} // namespace

void GameSfx_Water::initialise()
{
    TRACE("GameSfx_Water::initialise");
    ConfigFile config("cfg\\game_sfx.cfg");
    // Absolute values make a negative setting act as its positive size, so thresholds and volumes
    // are never negative.
    water_disturbance_level1_speed = std::fabs(config.getVarAsFloat("water_disturbance_level1_speed"));
    water_disturbance_level2_speed = std::fabs(config.getVarAsFloat("water_disturbance_level2_speed"));
    water_disturbance_level3_speed = std::fabs(config.getVarAsFloat("water_disturbance_level3_speed"));
    water_disturbance_randomness_pitch = std::fabs(config.getVarAsFloat("water_disturbance_randomness_pitch"));
    water_disturbance_randomness_volume = std::fabs(config.getVarAsFloat("water_disturbance_randomness_volume"));
    waterSound_ambient_volume = std::fabs(config.getVarAsFloat("waterSound_ambient_volume"));

    // Sounds made by an earlier load stay, whatever the file says now.
    for (const NamedSound& named : waterSounds)
        if (!*named.sound)
            *named.sound = new Sound(config.getVarAsString(named.key));

    // With the last speed at zero, the first update sees a drop of zero or less.
    lastAverageSpeed = 0.0f;
}

void GameSfx_Water::update(float dt)
{
    TRACE("GameSfx_Water::update");
    (void)dt;
    float speed = 0.0f;
    getAverageWaterVelocity(speed);
    // Positive when the liquid has slowed since the last update.
    float speedDrop = lastAverageSpeed - speed;
    lastAverageSpeed = speed;
    float fraction = float(getWaterParticleCount()) / fullWaterCount;

    if (waterSound_ambient)
    {
        if (GameRules::gameIsFinished() || GameMenus::getCurrentMenu() != 0 || Game::paused)
        {
            if (waterSound_ambient->isPlaying())
                waterSound_ambient->stop();
        }
        else
        {
            // For example, 32 liquid particles give a fraction of 0.25 and half of
            // waterSound_ambient_volume.
            float volume = std::sqrt(fraction) * waterSound_ambient_volume;
            // Below silentLevel the loop is stopped rather than left playing near zero.
            if (volume >= GameSfx::silentLevel)
            {
                if (!waterSound_ambient->isPlaying())
                    waterSound_ambient->loop();
                waterSound_ambient->setVolume(volume);
            }
            else if (waterSound_ambient->isPlaying())
            {
                waterSound_ambient->stop();
            }
        }
    }

    // Runs whether or not the ambient loop is held, and even when there is no ambient sound.
    playDisturbanceSounds(speedDrop, fraction);
}

void GameSfx_Water::playDisturbanceSounds(float speedDrop, float fraction)
{
    TRACE("GameSfx_Water::playDisturbanceSounds");
    GameSfx::Disturbance settings = {water_disturbance_level1_speed, water_disturbance_level2_speed,
                                     water_disturbance_level3_speed, water_disturbance_randomness_volume,
                                     water_disturbance_randomness_pitch, waterDisturbanceSound};
    GameSfx::playDisturbanceSounds(settings, speedDrop, fraction);
}

uint32_t GameSfx_Water::getWaterParticleCount()
{
    TRACE("GameSfx_Water::getWaterParticleCount");
    uint32_t count = 0;
    // Only free particles are scanned, so group members never count as water here.
    for (const Particle& particle : ParticleManager::particles)
        if (isLiquid(particle))
            ++count;
    return count;
}

void GameSfx_Water::getAverageWaterVelocity(float& average)
{
    TRACE("GameSfx_Water::getAverageWaterVelocity");
    float sum = 0.0f;
    uint32_t count = 0;
    for (const Particle& particle : ParticleManager::particles)
    {
        if (!isLiquid(particle))
            continue;
        // A plain mean over liquid particles, not weighted; with none the result is 0.
        sum += length2D(&particle.velocity);
        ++count;
    }
    average = count > 0 ? sum / float(count) : 0.0f;
}

void GameSfx_Water::shutdown()
{
    TRACE("GameSfx_Water::shutdown");
    for (const NamedSound& named : waterSounds)
    {
        // Pointers are nulled so the next initialise makes every sound again.
        delete *named.sound;
        *named.sound = nullptr;
    }
}
