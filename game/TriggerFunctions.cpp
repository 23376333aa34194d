/*
 * Implements the functions a trigger runs on each object inside it or when its delayed event
 * fires, and the temperature settings they use. Object functions reach a Particle or ParticleGroup
 * through objectState, which maps both layouts to the same pointers and turns an unknown kind or a
 * null object into no effect. Target functions walk the trigger's target list through
 * forEachTarget, picking targets by kind number and casting them to the matching class. The
 * temperature functions use zero speed and limits until Triggers_HeatSources_LoadSettings has read
 * the configuration.
 */
#include "game/TriggerFunctions.h"

#include <cmath>

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/MathHelpers.h"
#include "fluid/Force.h"
#include "fluid/FxParticleEmitter.h"
#include "fluid/Mover.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/CheckPointTimesManager.h"
#include "game/GameRules.h"
#include "game/SoundSourceManager.h"
#include "level/Level.h"
#include "level/LevelObject.h"
#include "level/Polygon2D.h"

// Temperature change per second that heating and cooling triggers apply.
float triggerTemperatureChangeSpeed = 0.0f;
// Magnitude of the lowest temperature trigFuncToIce lets an object reach; the clamp uses its
// negated value.
float triggerTemperatureChangeAmountIce = 0.0f;
// Highest temperature trigFuncToSteam lets a single particle reach; ice bodies have no such cap.
float triggerTemperatureChangeAmountSteam = 0.0f;

namespace
{

// The temperature, velocity and position of the object inside a trigger, or
// null pointers when the kind is unknown or there is no object.
struct ObjectState
{
    float* temperature;
    Vector2D* velocity;
    const Vector2D* position;
};

// Kind 0 gives a particle's own position and kind 1 the group's centre, so distance-based forces
// treat a whole ice body as a point at its centre.
ObjectState objectState(void* object, int kind)
{
    TRACE("objectState");
    if (object && kind == 0)
    {
        Particle* particle = static_cast<Particle*>(object);
        return {&particle->temperature, &particle->velocity, &particle->position};
    }
    if (object && kind == 1)
    {
        ParticleGroup* group = static_cast<ParticleGroup*>(object);
        return {&group->temperature, &group->velocity, &group->centre};
    }
    return {nullptr, nullptr, nullptr};
}

// A null trigger does nothing. Targets of other kinds are passed over, so one trigger can hold
// targets of mixed kinds.
template <typename Action>
void forEachTarget(Trigger* trigger, int kind, Action action)
{
    TRACE("forEachTarget");
    if (!trigger)
        return;
    for (TriggerTarget& target : trigger->targets)
        if (target.kind == kind)
            action(target.object);
}

// The trigFuncMover functions below pass 0 for stop, 1 for go to end, 2 for go to start, 3 for
// start loop and 4 for end loop.
void setMoverStates(Trigger* trigger, int moverState)
{
    TRACE("setMoverStates");
    forEachTarget(trigger, 4, [moverState](void* target) { static_cast<Mover*>(target)->state = moverState; });
}

// Switches all three entity kinds together: polygons change collision through Level, level objects
// their visibility, and forces their active flag.
void setEntities(Trigger* trigger, bool on)
{
    TRACE("setEntities");
    forEachTarget(trigger, 0, [on](void* target) { Level::setPolygonCollideable(static_cast<Polygon2D*>(target), on); });
    forEachTarget(trigger, 1, [on](void* target) { static_cast<LevelObject*>(target)->visible = on ? 1 : 0; });
    forEachTarget(trigger, 3, [on](void* target) { static_cast<Force*>(target)->active = on ? 1 : 0; });
}

// A sign of +1 pushes the object away from each active force's position, and -1 pulls it towards
// it.
void multiDirectionalForce(Trigger* trigger, void* object, int kind, float dt, float sign)
{
    TRACE("multiDirectionalForce");
    ObjectState state = objectState(object, kind);
    if (!state.velocity)
        return;
    forEachTarget(trigger, 3, [&](void* target) {
        Force* force = static_cast<Force*>(target);
        if (!force->active)
            return;
        Vector2D d = {state.position->x - force->position.x, state.position->y - force->position.y};
        float length = length2D(&d);
        // An object exactly on the force position keeps a zero direction and so gets no push.
        if (length > 0.0001f)
        {
            d.x /= length;
            d.y /= length;
        }
        // The push falls with the square root of distance. For example, strength 10, dt 0.1 and
        // distance 3 give k = sqrt(1/4)*0.1*10 = 0.5, and each active force target adds its own
        // push.
        float k = std::sqrt(1.0f / (length + 1.0f)) * dt * force->strength;
        state.velocity->x += sign * k * d.x;
        state.velocity->y += sign * k * d.y;
    });
}

// Only particles and ice groups are killed; any other kind, or a null object, is ignored.
void killObject(void* object, int kind)
{
    TRACE("killObject");
    if (!object)
        return;
    if (kind == 0)
        ParticleManager::killParticle(static_cast<Particle*>(object));
    else if (kind == 1)
        ParticleGroupMover::killGroup(static_cast<ParticleGroup*>(object));
}

} // namespace

void Triggers_HeatSources_LoadSettings()
{
    TRACE("Triggers_HeatSources_LoadSettings");
    // fabs makes the keys sign-free, so a negative value in the file acts as its magnitude.
    ConfigFile config("cfg\\water.cfg");
    triggerTemperatureChangeSpeed = std::fabs(config.getVarAsFloat("triggerTemperatureChangeSpeed"));
    triggerTemperatureChangeAmountIce = std::fabs(config.getVarAsFloat("triggerTemperatureChangeAmountIce"));
    triggerTemperatureChangeAmountSteam = std::fabs(config.getVarAsFloat("triggerTemperatureChangeAmountSteam"));
}

void trigFuncNull(Trigger*, void*, int, float)
{
    TRACE("trigFuncNull");
}

// Cools by speed*dt and stops at the limit. With speed 20, dt 0.5 and amount 10, a temperature of
// 0 goes to -10, and the next call would reach -20 but is clamped back to -10.
void trigFuncToIce(Trigger*, void* object, int kind, float dt)
{
    TRACE("trigFuncToIce");
    ObjectState state = objectState(object, kind);
    if (!state.temperature)
        return;
    float& t = *state.temperature;
    t -= triggerTemperatureChangeSpeed * dt;
    if (t < -triggerTemperatureChangeAmountIce)
        t = -triggerTemperatureChangeAmountIce;
}

void trigFuncToWater(Trigger*, void* object, int kind, float dt)
{
    TRACE("trigFuncToWater");
    ObjectState state = objectState(object, kind);
    if (!state.temperature)
        return;
    float& t = *state.temperature;
    float change = triggerTemperatureChangeSpeed * dt;
    // A particle is drawn to 50 from either side below, without overshooting.
    if (kind == 1)
    {
        // An ice body only melts by warming; its limit is its own melting.
        t += change;
        return;
    }
    // For example, with a change of 10, a temperature of 45 stops at 50 instead of 55, and 55 also
    // ends at 50.
    if (t < 50.0f)
    {
        t += change;
        if (t > 50.0f)
            t = 50.0f;
    }
    else
    {
        t -= change;
        if (t < 50.0f)
            t = 50.0f;
    }
}

void trigFuncToSteam(Trigger*, void* object, int kind, float dt)
{
    TRACE("trigFuncToSteam");
    ObjectState state = objectState(object, kind);
    if (!state.temperature)
        return;
    float& t = *state.temperature;
    t += triggerTemperatureChangeSpeed * dt;
    // Ice bodies (kind 1) keep warming without a cap.
    if (kind == 0 && t > triggerTemperatureChangeAmountSteam)
        t = triggerTemperatureChangeAmountSteam;
}

// Unlike trigFuncAnimPlayOnce, this does not reset the animation before clearing stopped.
void trigFuncAnimPlayLoop(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncAnimPlayLoop");
    forEachTarget(trigger, 1, [](void* target) {
        LevelObject* object = static_cast<LevelObject*>(target);
        object->playCount = 0;
        object->stopped = 0;
    });
}

void trigFuncAnimPlayOnce(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncAnimPlayOnce");
    forEachTarget(trigger, 1, [](void* target) {
        LevelObject* object = static_cast<LevelObject*>(target);
        object->resetAnimation();
        object->playCount = 1;
        object->stopped = 0;
    });
}

void trigFuncAnimStop(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncAnimStop");
    forEachTarget(trigger, 1, [](void* target) { static_cast<LevelObject*>(target)->stopped = 1; });
}

// The trigger's targetId serves as the sound id, so every source with that id starts, looping or
// one-shot.
void trigFuncSoundPlay(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncSoundPlay");
    if (trigger)
        SoundSourceManager::playSounds(trigger->targetId);
}

void trigFuncSoundStop(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncSoundStop");
    if (trigger)
        SoundSourceManager::stopSounds(trigger->targetId);
}

// Adds strength*direction*dt per call, so the push grows with the time spent inside. The
// instantaneous variant overwrites the velocity instead.
void trigFuncForceDirectional(Trigger* trigger, void* object, int kind, float dt)
{
    TRACE("trigFuncForceDirectional");
    ObjectState state = objectState(object, kind);
    if (!state.velocity)
        return;
    forEachTarget(trigger, 3, [&](void* target) {
        Force* force = static_cast<Force*>(target);
        if (!force->active)
            return;
        state.velocity->x += force->strength * force->direction.x * dt;
        state.velocity->y += force->strength * force->direction.y * dt;
    });
}

// With several active forces, the last one in the target list sets the velocity, since each
// overwrites the one before.
void trigFuncForceInstantenous(Trigger* trigger, void* object, int kind, float)
{
    TRACE("trigFuncForceInstantenous");
    ObjectState state = objectState(object, kind);
    if (!state.velocity)
        return;
    forEachTarget(trigger, 3, [&](void* target) {
        Force* force = static_cast<Force*>(target);
        if (!force->active)
            return;
        state.velocity->x = force->strength * force->direction.x;
        state.velocity->y = force->strength * force->direction.y;
    });
}

void trigFuncForceMultiDirPull(Trigger* trigger, void* object, int kind, float dt)
{
    TRACE("trigFuncForceMultiDirPull");
    multiDirectionalForce(trigger, object, kind, dt, -1.0f);
}

void trigFuncForceMultiDirPush(Trigger* trigger, void* object, int kind, float dt)
{
    TRACE("trigFuncForceMultiDirPush");
    multiDirectionalForce(trigger, object, kind, dt, 1.0f);
}

void trigFuncEntityRemove(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncEntityRemove");
    setEntities(trigger, false);
}

void trigFuncEntityAdd(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncEntityAdd");
    setEntities(trigger, true);
}

void trigFuncMoverGotoStart(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncMoverGotoStart");
    setMoverStates(trigger, 2);
}

void trigFuncMoverGotoEnd(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncMoverGotoEnd");
    setMoverStates(trigger, 1);
}

void trigFuncMoverStop(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncMoverStop");
    setMoverStates(trigger, 0);
}

void trigFuncMoverGotoStartLoop(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncMoverGotoStartLoop");
    setMoverStates(trigger, 3);
}

void trigFuncMoverGotoEndLoop(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncMoverGotoEndLoop");
    setMoverStates(trigger, 4);
}

void trigFuncEmitterCreateBurst(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncEmitterCreateBurst");
    forEachTarget(trigger, 5, [](void* target) { static_cast<FxParticleEmitter*>(target)->createBurst(); });
}

void trigFuncEmitterStart(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncEmitterStart");
    forEachTarget(trigger, 5, [](void* target) { static_cast<FxParticleEmitter*>(target)->active = 1; });
}

void trigFuncEmitterStop(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncEmitterStop");
    forEachTarget(trigger, 5, [](void* target) { static_cast<FxParticleEmitter*>(target)->active = 0; });
}

void trigFuncCameraZoom(Trigger*, void*, int, float)
{
    TRACE("trigFuncCameraZoom");
    Camera::zoomOut();
}

void trigFuncCameraShake(Trigger*, void*, int, float)
{
    TRACE("trigFuncCameraShake");
    Camera::shake();
}

void trigFuncParticleKill(Trigger*, void* object, int kind, float)
{
    TRACE("trigFuncParticleKill");
    killObject(object, kind);
}

// The kill threshold is dt*0.5, for example 0.01 at dt 0.02, so it scales with the time step.
void trigFuncParticleKillRandom(Trigger*, void* object, int kind, float dt)
{
    TRACE("trigFuncParticleKillRandom");
    if (!object || (kind != 0 && kind != 1))
        return;
    float r = randomFloat();
    if (r <= dt * 0.5f)
        killObject(object, kind);
}

// A particle counts as one and an ice body as its member count, so ice reaching the end counts as
// the water it holds.
void trigFuncLevelEnd(Trigger*, void* object, int kind, float)
{
    TRACE("trigFuncLevelEnd");
    if (kind == 0)
        GameRules::incrementEndOfLevelTriggerParticleCount(1);
    else if (kind == 1 && object)
        GameRules::incrementEndOfLevelTriggerParticleCount(
            uint32_t(static_cast<ParticleGroup*>(object)->members.size()));
}

void trigFuncCheckPoint(Trigger* trigger, void*, int, float)
{
    TRACE("trigFuncCheckPoint");
    if (!trigger)
        return;
    // The checkpoint is the mean of the six triangle vertices, in which p0 and p2 appear twice.
    // For corners (0,0), (4,0), (4,2) and (0,2), it gives (12/6, 6/6) = (2,1).
    float x = 0.0f, y = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        x += trigger->triangleA.vertices[i].x + trigger->triangleB.vertices[i].x;
        y += trigger->triangleA.vertices[i].y + trigger->triangleB.vertices[i].y;
    }
    GameRules::setCheckPoint(x / 6.0f, y / 6.0f);
    // The time is recorded against this trigger pointer, which stays valid while the level's
    // trigger list is kept.
    CheckPointTimesManager::recordTime(trigger, GameRules::levelTimer.elapsedMilliseconds);
}
