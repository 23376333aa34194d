#pragma once
// One ice body: a rigid disc that carries its frozen drops along. Each member
// eases towards its slot, centre + slotDirection * slotDistance * radius.

#include "engine/Vector2D.h"
#include "fluid/Particle.h"

#include <cstdint>
#include <list>

struct ParticleGroup
{
    std::list<Particle> members;
    // The collision radius; grows towards targetRadius.
    float radius = 0.0f;
    // 2 * sqrt(member count): a disc as large as the members' discs together.
    float targetRadius = 0.0f;
    Vector2D centre;
    Vector2D velocity;
    Vector2D previousVelocity;
    Vector2D impulse;
    // Set when a collision test of the last move found a contact.
    uint8_t collided = 0;
    float temperature = 0.0f;
    uint8_t killed = 0;
    float killTimer = 0.0f;
};
