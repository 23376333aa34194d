#pragma once
// One drop of the fluid. Free drops live in ParticleManager::particles (water
// below 100 degrees, steam at 100 or more); frozen drops are members of an
// ice body (ParticleGroup). Records move between those lists by value.

#include "engine/Vector2D.h"

#include <cstdint>

struct Particle
{
    // The fields a neighbour walk reads and writes come first, close together,
    // so that a neighbour costs as few cache lines as can be; impulse and
    // velocity are side by side in that order, loaded and stored as one.
    Vector2D position;
    // Extra velocity for one step only (movers, repulsion).
    Vector2D impulse;
    Vector2D velocity;
    float temperature = 0.0f;
    // Length of velocity + impulse after the last move; sizes the drawn drop.
    float speed = 0.0f;
    // Links of the chain of the grid cell the drop is filed in.
    Particle* gridNext = nullptr;
    Particle* gridPrevious = nullptr;
    // Positions before each of the last three moves, newest first.
    Vector2D oldPositions[3];
    // The velocity at the start of the current step, before gravity.
    Vector2D previousVelocity;
    uint32_t gridCellX = 0;
    uint32_t gridCellY = 0;
    uint8_t inGrid = 0;
    uint8_t killed = 0;
    // Seconds of fade-out left while killed is set.
    float killTimer = 0.0f;
    // Place inside an ice body: a unit direction from the body's centre and a
    // distance as a fraction of the body's radius.
    Vector2D slotDirection;
    float slotDistance = 0.0f;
};
