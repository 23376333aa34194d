#pragma once
// Ice bodies: drops at 0 degrees or below freeze together with every drop
// chained to them within 12 units, move as one disc, exchange heat with the
// room, merge when they touch and release their drops as water on melting.

#include "engine/Vector2D.h"
#include "fluid/Particle.h"
#include "fluid/ParticleGroup.h"

#include <cstdint>
#include <list>

class ParticleGroupMover
{
public:
    static void initialise();
    static void shutdown();
    static void doParticleGrouping(std::list<Particle>& freeParticles);
    static void runSimulation(float dt, std::list<Particle>& freeParticles);
    static void particleGroupRecursive(Vector2D seed, std::list<Particle>& members, std::list<Particle>& coldParticles,
                                       std::list<Particle>& freeParticles);
    static void moveGroup(ParticleGroup* group, float dt);
    static void doGroupMerging();
    static void killGroup(ParticleGroup* group);
    static void debugDraw();

    static int conCmdParticleGroupCount();
    static bool conCmdParticleGroupDraw(bool value, bool set);

    // The most collision-tested pieces one body's move is cut into in a step;
    // anything beyond is dropped, so an absurd velocity cannot stall the game.
    static constexpr int maxMoveSubSteps = 256;

    static std::list<ParticleGroup> particleGroups;
    static float particleGroupInterpolation;
    static float groupExpandSpeed;
    static float iceGravityStrenght;
    static uint8_t particleGroupDraw;
};
