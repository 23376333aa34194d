#include "game/GameSfx_Steam.h"

#include <cmath>
#include <string>

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "fluid/ParticleManager.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/GameSfx.h"
#include "menus/GameMenus.h"

Sound* GameSfx_Steam::steamEvaporate = nullptr;
Sound* GameSfx_Steam::steamAmbient = nullptr;

uint32_t GameSfx_Steam::lastSteamCount = 0;
float GameSfx_Steam::steamAmount = 0.0f;
float GameSfx_Steam::evaporateLevel = 0.0f;
float GameSfx_Steam::ambientLevel = 0.0f;

namespace
{

// How the steam sounds move, per second: new steam turns into evaporation
// volume (0.001 of it left after a second, 0.05 of volume per drop), the
// evaporation fades to a quarter each second, and the ambient level closes
// in on 0.02 per drop of steam (0.05 of the gap left after a second).
const float steamAmountDecay = 0.001f;
const float evaporateVolumePerDrop = 0.05f;
const float evaporateFade = 0.25f;
const float ambientApproach = 0.05f;
const float ambientVolumePerDrop = 0.02f;


} // namespace

void GameSfx_Steam::initialise()
{
    TRACE("GameSfx_Steam::initialise");
    ConfigFile config("cfg\\game_sfx.cfg");
    // Sounds made by an earlier load stay, whatever the file says now.
    if (!steamEvaporate)
        steamEvaporate = new Sound(config.getVarAsString("steamEvaporate"));
    if (!steamAmbient)
        steamAmbient = new Sound(config.getVarAsString("steamAmbient"));

    lastSteamCount = 0;
    steamAmount = 0.0f;
    evaporateLevel = 0.0f;
    ambientLevel = 0.0f;
}

void GameSfx_Steam::update(float dt)
{
    TRACE("GameSfx_Steam::update");
    uint32_t count = getSteamParticleCount();
    // Only newly boiled drops swell the evaporation; condensing adds nothing.
    if (count > lastSteamCount)
        steamAmount += float(count - lastSteamCount);
    lastSteamCount = count;

    float r1 = std::pow(steamAmountDecay, dt);
    evaporateLevel += evaporateVolumePerDrop * (1.0f - r1) * steamAmount;
    steamAmount = steamAmount * r1;
    evaporateLevel = evaporateLevel * std::pow(evaporateFade, dt);

    float r3 = std::pow(ambientApproach, dt);
    ambientLevel = ambientLevel * r3 + (ambientVolumePerDrop * float(count)) * (1.0f - r3);

    if (GameRules::gameIsFinished() || GameMenus::getCurrentMenu() != 0 || Game::paused)
    {
        if (steamEvaporate && steamEvaporate->isPlaying())
            steamEvaporate->stop();
        if (steamAmbient && steamAmbient->isPlaying())
            steamAmbient->stop();
        return;
    }
    GameSfx::runLoop(steamEvaporate, evaporateLevel);
    GameSfx::runLoop(steamAmbient, ambientLevel);
}

uint32_t GameSfx_Steam::getSteamParticleCount()
{
    TRACE("GameSfx_Steam::getSteamParticleCount");
    uint32_t count = 0;
    for (const Particle& particle : ParticleManager::particles)
        if (particle.temperature >= 100.0f)
            ++count;
    return count;
}

void GameSfx_Steam::shutdown()
{
    TRACE("GameSfx_Steam::shutdown");
    delete steamEvaporate;
    steamEvaporate = nullptr;
    delete steamAmbient;
    steamAmbient = nullptr;
}
