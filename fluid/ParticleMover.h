#pragma once
// The mechanical work on single free drops: the neighbour grid, the move with
// collisions and wall friction, the push apart of close neighbours and the
// pull of clusters towards their centre.

#include "engine/Vector2D.h"
#include "fluid/Particle.h"

#include <cstdint>
#include <list>
#include <vector>

class ParticleMover
{
public:
    static constexpr unsigned int gridSize = 1024;

    static void initialise();
    static void shutdown();
    // Empties every cell and unlinks every free drop.
    static void clearParticleGrid();
    static void addGridParticle(Particle* particle);
    static void removeGridParticle(Particle* particle);
    // removeGridParticle and then addGridParticle for each drop in list order.
    static void relinkParticles(std::list<Particle>& particles);
    static void moveParticle(Particle* particle, float dt);
    static void doParticleRepulsions(Particle* particle, Vector2D& direction, float& depth);
    static void particleRepulse(Particle* a, Particle* b, Vector2D& direction, float& depth, uint32_t& count);
    static void runParticleAttractions(float dt);
    // The candidates within the radius of a member join the cluster, in one
    // pass in order; the rest stay candidates, in their order.
    static void groupParticles(std::vector<Particle*>& cluster, std::vector<Particle*>& candidates, float radius);
    // The mean of the members' positions; out is left alone for no members.
    static void getGroupCenter(const std::vector<Particle*>& cluster, Vector2D& out);

    // Cells are 2 units square; the grid starts 512 units before the view
    // centre on both axes. Indexed by column first, row second.
    static Particle* particleGrid[gridSize][gridSize];
};
