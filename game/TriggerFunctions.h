/*
 * Declares the trigger functions, all with the TriggerFunction signature so that a trigger type
 * can hold any of them as a pointer, and the temperature settings the heating and cooling ones
 * use. Functions acting on the object inside a trigger take kind 0 for a particle and 1 for an ice
 * body. Functions acting on a trigger's targets ignore object and kind and do nothing with a null
 * trigger.
 */
#pragma once
// The functions that trigger areas run, and the temperature settings that
// the heating and cooling functions use.

#include "game/Trigger.h"

// Reads the three trigger temperature keys of "cfg\water.cfg".
void Triggers_HeatSources_LoadSettings();

// Current temperature settings (set only by Triggers_HeatSources_LoadSettings;
// exposed so that tests can set them directly).
extern float triggerTemperatureChangeSpeed;
extern float triggerTemperatureChangeAmountIce;
extern float triggerTemperatureChangeAmountSteam;

// Has no effect, whatever arguments it is given.
void trigFuncNull(Trigger* trigger, void* object, int kind, float dt);
void trigFuncToIce(Trigger* trigger, void* object, int kind, float dt);
// Moves a particle's temperature towards 50, but only ever warms an ice body.
void trigFuncToWater(Trigger* trigger, void* object, int kind, float dt);
void trigFuncToSteam(Trigger* trigger, void* object, int kind, float dt);
void trigFuncAnimPlayLoop(Trigger* trigger, void* object, int kind, float dt);
void trigFuncAnimPlayOnce(Trigger* trigger, void* object, int kind, float dt);
void trigFuncAnimStop(Trigger* trigger, void* object, int kind, float dt);
void trigFuncSoundPlay(Trigger* trigger, void* object, int kind, float dt);
void trigFuncSoundStop(Trigger* trigger, void* object, int kind, float dt);
void trigFuncForceDirectional(Trigger* trigger, void* object, int kind, float dt);
// Sets the object's velocity outright from each active force instead of adding to it.
void trigFuncForceInstantenous(Trigger* trigger, void* object, int kind, float dt);
void trigFuncForceMultiDirPull(Trigger* trigger, void* object, int kind, float dt);
void trigFuncForceMultiDirPush(Trigger* trigger, void* object, int kind, float dt);
void trigFuncEntityRemove(Trigger* trigger, void* object, int kind, float dt);
void trigFuncEntityAdd(Trigger* trigger, void* object, int kind, float dt);
void trigFuncMoverGotoStart(Trigger* trigger, void* object, int kind, float dt);
void trigFuncMoverGotoEnd(Trigger* trigger, void* object, int kind, float dt);
void trigFuncMoverStop(Trigger* trigger, void* object, int kind, float dt);
void trigFuncMoverGotoStartLoop(Trigger* trigger, void* object, int kind, float dt);
void trigFuncMoverGotoEndLoop(Trigger* trigger, void* object, int kind, float dt);
void trigFuncEmitterCreateBurst(Trigger* trigger, void* object, int kind, float dt);
void trigFuncEmitterStart(Trigger* trigger, void* object, int kind, float dt);
void trigFuncEmitterStop(Trigger* trigger, void* object, int kind, float dt);
void trigFuncCameraZoom(Trigger* trigger, void* object, int kind, float dt);
void trigFuncCameraShake(Trigger* trigger, void* object, int kind, float dt);
void trigFuncParticleKill(Trigger* trigger, void* object, int kind, float dt);
void trigFuncParticleKillRandom(Trigger* trigger, void* object, int kind, float dt);
// Adds to the count of particles that reached the level's end, counting an ice body by its
// members.
void trigFuncLevelEnd(Trigger* trigger, void* object, int kind, float dt);
// Moves the checkpoint to the trigger's vertex mean and records the level time for the trigger.
void trigFuncCheckPoint(Trigger* trigger, void* object, int kind, float dt);
