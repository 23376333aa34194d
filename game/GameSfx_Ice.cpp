/*
 * Drives the ice sounds from the particle groups, counting every group member as ice. Each update
 * compares the member count and mean speed with those of the last update. Newly frozen drops feed
 * a freeze level that rises and fades, a friction level eases toward a target built from groups
 * that collided, and GameSfx is asked for a disturbance sound when the mean speed drops. The
 * running state is static and zeroed by initialise, and the loops are stopped while the finish is
 * over, a menu is open or play is paused. One table maps each key to its field, so creation and
 * deletion walk the same list.
 */
#include "game/GameSfx_Ice.h"

#include <cmath>
#include <string>

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/GameSfx.h"
#include "menus/GameMenus.h"

float GameSfx_Ice::ice_frictionChangeRate = 0.0f;
float GameSfx_Ice::ice_frictionSpeed = 0.0f;
float GameSfx_Ice::ice_freezeEffectSpeed = 0.0f;
float GameSfx_Ice::ice_freezeVolume = 0.0f;
float GameSfx_Ice::ice_freezeVolumeFadeRate = 0.0f;
float GameSfx_Ice::ice_disturbance_level1_speed = 0.0f;
float GameSfx_Ice::ice_disturbance_level2_speed = 0.0f;
float GameSfx_Ice::ice_disturbance_level3_speed = 0.0f;
float GameSfx_Ice::ice_disturbance_randomness_pitch = 0.0f;
float GameSfx_Ice::ice_disturbance_randomness_volume = 0.0f;

Sound* GameSfx_Ice::iceSound_freeze = nullptr;
Sound* GameSfx_Ice::iceSound_friction = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_1_1 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_1_2 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_1_3 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_1_4 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_2_1 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_2_2 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_2_3 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_2_4 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_3_1 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_3_2 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_3_3 = nullptr;
Sound* GameSfx_Ice::iceSound_disturbance_Level_3_4 = nullptr;

uint32_t GameSfx_Ice::lastIceCount = 0;
float GameSfx_Ice::freezeAmount = 0.0f;
float GameSfx_Ice::freezeLevel = 0.0f;
float GameSfx_Ice::frictionLevel = 0.0f;
float GameSfx_Ice::lastAverageSpeed = 0.0f;

namespace
{

// The particle count of a full load of water, used to turn counts into fractions.
const float fullWaterCount = 128.0f;

struct NamedSound
{
    const char* key;
    Sound** sound;
};

// Loops first, then the disturbance sounds from 1_1 to 3_4: the order of
// creation and of deletion.
const NamedSound iceSounds[] = {
    {"iceSound_freeze", &GameSfx_Ice::iceSound_freeze},
    {"iceSound_friction", &GameSfx_Ice::iceSound_friction},
    {"iceSound_disturbance_Level_1_1", &GameSfx_Ice::iceSound_disturbance_Level_1_1},
    {"iceSound_disturbance_Level_1_2", &GameSfx_Ice::iceSound_disturbance_Level_1_2},
    {"iceSound_disturbance_Level_1_3", &GameSfx_Ice::iceSound_disturbance_Level_1_3},
    {"iceSound_disturbance_Level_1_4", &GameSfx_Ice::iceSound_disturbance_Level_1_4},
    {"iceSound_disturbance_Level_2_1", &GameSfx_Ice::iceSound_disturbance_Level_2_1},
    {"iceSound_disturbance_Level_2_2", &GameSfx_Ice::iceSound_disturbance_Level_2_2},
    {"iceSound_disturbance_Level_2_3", &GameSfx_Ice::iceSound_disturbance_Level_2_3},
    {"iceSound_disturbance_Level_2_4", &GameSfx_Ice::iceSound_disturbance_Level_2_4},
    {"iceSound_disturbance_Level_3_1", &GameSfx_Ice::iceSound_disturbance_Level_3_1},
    {"iceSound_disturbance_Level_3_2", &GameSfx_Ice::iceSound_disturbance_Level_3_2},
    {"iceSound_disturbance_Level_3_3", &GameSfx_Ice::iceSound_disturbance_Level_3_3},
    {"iceSound_disturbance_Level_3_4", &GameSfx_Ice::iceSound_disturbance_Level_3_4},
};
// Index of Level_1_1 in iceSounds, after the two loops.
const int firstDisturbanceSound = 2;

// The disturbance sound of level 1..3 and choice 0..3.
Sound* iceDisturbanceSound(int level, int choice)
{
    TRACE("iceDisturbanceSound");
    // Level 2, choice 3 gives 2 + 4 + 3 = 9, the entry for iceSound_disturbance_Level_2_4.
    return *iceSounds[firstDisturbanceSound + (level - 1) * 4 + choice].sound;
}

bool iceLoopsHeld()
{
    TRACE("iceLoopsHeld");
    // True when the finish countdown is over, any menu other than 0 is current, or the game is
    // paused.
    return GameRules::gameIsFinished() || GameMenus::getCurrentMenu() != 0 || Game::paused;
}


} // namespace

void GameSfx_Ice::initialise()
{
    TRACE("GameSfx_Ice::initialise");
    ConfigFile config("cfg\\game_sfx.cfg");
    ice_frictionChangeRate = config.getVarAsFloat("ice_frictionChangeRate");
    clamp(ice_frictionChangeRate, 0.0f, 1.0f);
    ice_frictionSpeed = config.getVarAsFloat("ice_frictionSpeed");
    ice_freezeEffectSpeed = config.getVarAsFloat("ice_freezeEffectSpeed");
    clamp(ice_freezeEffectSpeed, 0.0f, 1.0f);
    ice_freezeVolume = config.getVarAsFloat("ice_freezeVolume");
    ice_freezeVolumeFadeRate = config.getVarAsFloat("ice_freezeVolumeFadeRate");
    clamp(ice_freezeVolumeFadeRate, 0.0f, 1.0f);
    ice_disturbance_level1_speed = config.getVarAsFloat("ice_disturbance_level1_speed");
    ice_disturbance_level2_speed = config.getVarAsFloat("ice_disturbance_level2_speed");
    ice_disturbance_level3_speed = config.getVarAsFloat("ice_disturbance_level3_speed");
    ice_disturbance_randomness_pitch = config.getVarAsFloat("ice_disturbance_randomness_pitch");
    ice_disturbance_randomness_volume = config.getVarAsFloat("ice_disturbance_randomness_volume");

    // Sounds made by an earlier load stay, whatever the file says now.
    for (const NamedSound& named : iceSounds)
        if (!*named.sound)
            *named.sound = new Sound(config.getVarAsString(named.key));

    // Zeroing the last count and speed makes the first update treat all ice present as new and see
    // a speed rise, not a drop.
    lastIceCount = 0;
    freezeAmount = 0.0f;
    freezeLevel = 0.0f;
    frictionLevel = 0.0f;
    lastAverageSpeed = 0.0f;
}

void GameSfx_Ice::update(float dt)
{
    TRACE("GameSfx_Ice::update");
    uint32_t count = getIceParticleCount();
    // Only newly frozen drops swell the freeze sound; melting adds nothing.
    if (count > lastIceCount)
        freezeAmount += float(count - lastIceCount);
    lastIceCount = count;
    float fraction = float(count) / fullWaterCount;

    float speed = 0.0f;
    getAverageIceVelocity(speed);
    // Positive when the ice has slowed since the last update.
    float speedDrop = lastAverageSpeed - speed;
    lastAverageSpeed = speed;

    // Powers of the time step keep the smoothing independent of the update rate.
    float r = std::pow(ice_freezeEffectSpeed, dt);
    // Each update moves the share 1 - r of freezeAmount into the level, scaled by
    // ice_freezeVolume, and then fades the level. For example, from zero with r = 0.1, 10 drops, a
    // volume of 0.05 and a fade factor of 0.5, the level gains 0.45 and ends at 0.225, leaving 1
    // drop to feed later updates.
    freezeLevel = (freezeLevel + (1.0f - r) * freezeAmount * ice_freezeVolume) * std::pow(ice_freezeVolumeFadeRate, dt);
    freezeAmount = freezeAmount * r;

    // Disturbances are handled before the hold test, so they can still play while the loops are
    // held.
    playDisturbanceSounds(speedDrop, fraction);
    calculateFrictionLevel(dt);

    // Held loops are stopped, not muted, and runLoop starts them again once the hold ends.
    if (iceLoopsHeld())
    {
        if (iceSound_freeze && iceSound_freeze->isPlaying())
            iceSound_freeze->stop();
        if (iceSound_friction && iceSound_friction->isPlaying())
            iceSound_friction->stop();
        return;
    }
    GameSfx::runLoop(iceSound_freeze, freezeLevel);
    GameSfx::runLoop(iceSound_friction, frictionLevel);
}

void GameSfx_Ice::playDisturbanceSounds(float speedDrop, float fraction)
{
    TRACE("GameSfx_Ice::playDisturbanceSounds");
    GameSfx::Disturbance settings = {ice_disturbance_level1_speed, ice_disturbance_level2_speed,
                                     ice_disturbance_level3_speed, ice_disturbance_randomness_volume,
                                     ice_disturbance_randomness_pitch, iceDisturbanceSound};
    GameSfx::playDisturbanceSounds(settings, speedDrop, fraction);
}

void GameSfx_Ice::calculateFrictionLevel(float dt)
{
    TRACE("GameSfx_Ice::calculateFrictionLevel");
    float target = 0.0f;
    for (const ParticleGroup& group : ParticleGroupMover::particleGroups)
    {
        if (!group.collided)
            continue;
        // Only groups that collided count, each by its speed and the square root of its share of a
        // full load. For example, 32 members at speed 2 with ice_frictionSpeed 0.1 add 2 * 0.1 *
        // 0.5 = 0.1.
        target += length2D(&group.velocity) * ice_frictionSpeed *
                  std::sqrt(float(group.members.size()) / fullWaterCount);
    }
    float r = std::pow(ice_frictionChangeRate, dt);
    // The level closes the share 1 - r of the gap to the target each update: a rate of 0 jumps
    // straight to the target and a rate of 1 never moves.
    frictionLevel = frictionLevel * r + target * (1.0f - r);
}

uint32_t GameSfx_Ice::getIceParticleCount()
{
    TRACE("GameSfx_Ice::getIceParticleCount");
    uint32_t count = 0;
    for (const ParticleGroup& group : ParticleGroupMover::particleGroups)
        count += uint32_t(group.members.size());
    return count;
}

void GameSfx_Ice::getAverageIceVelocity(float& average)
{
    TRACE("GameSfx_Ice::getAverageIceVelocity");
    float sum = 0.0f;
    uint32_t count = 0;
    for (const ParticleGroup& group : ParticleGroupMover::particleGroups)
    {
        sum += length2D(&group.velocity) * float(group.members.size());
        count += uint32_t(group.members.size());
    }
    // The mean is weighted by member count, so a large group outweighs a small fast one; with no
    // members it is 0.
    average = count > 0 ? sum / float(count) : 0.0f;
}

void GameSfx_Ice::shutdown()
{
    TRACE("GameSfx_Ice::shutdown");
    for (const NamedSound& named : iceSounds)
    {
        // Each pointer is nulled so that a later initialise makes its sound again.
        delete *named.sound;
        *named.sound = nullptr;
    }
}
