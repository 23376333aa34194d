#pragma once
// A four-cornered trigger area of the level, stored as two triangles with
// inward normals and a bounding box. Triggers live by value in
// TriggerManager::triggers, whose nodes never move, so a Trigger pointer
// stays valid until the level's trigger list is emptied.

#include <cstdint>
#include <list>

#include "engine/Vector2D.h"

struct Trigger;
struct TriggerType;

// What a trigger does to an object inside it. kind 0: object is a Particle,
// kind 1: a ParticleGroup (ice body). A delayed event passes a null object
// with kind 0.
typedef void (*TriggerFunction)(Trigger* trigger, void* object, int kind, float dt);

// One object that a trigger acts on, found by the trigger's target id.
// kind 0 Polygon2D, 1 LevelObject, 3 Force, 4 Mover, 5 FxParticleEmitter.
struct TriggerTarget
{
    void* object;
    int32_t kind;
};

struct TriggerTriangle
{
    Vector2D vertices[3];
    Vector2D normals[3];    // inward
    Vector2D directions[3]; // unit edge directions (zero for a zero-length edge)
    float lengths[3];
};

struct Trigger
{
    TriggerTriangle triangleA; // p0, p1, p2
    TriggerTriangle triangleB; // p2, p3, p0
    float minX, maxX, minY, maxY;
    int32_t type;
    int32_t targetId;
    TriggerType* triggerType; // never null
    std::list<TriggerTarget> targets;
    float reArmTime;   // countdown before the trigger tests objects again
    float eventDelay;  // seconds between firing and running the function
    uint32_t fireCount;
};
