#pragma once
// The mechanical work on single free drops: the neighbour grid, the move with
// collisions and wall friction, the push apart of close neighbours and the
// pull of clusters towards their centre.

#include "engine/Vector2D.h"
#include "fluid/Particle.h"

#include <cstdint>
#include <list>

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
    static void groupParticles(std::list<Particle*>& cluster, std::list<Particle*>& candidates, float radius);
    static void getGroupCenter(const std::list<Particle*>& cluster, Vector2D& out);

    // The cells' heads, indexed by column first, row second. They are stored
    // in tiles of 8 by 8 cells (a tile's column is one cache line, a page
    // holds 64 rows of 8 columns), so that the cells a drop searches lie on
    // one page, or two, rather than on three 8 KB apart.
    class Grid
    {
    public:
        class Column
        {
        public:
            Particle*& operator[](uint32_t y) const { return cells[(y >> 3) * 64 + (y & 7)]; }
            Particle** cells;
        };
        Column operator[](uint32_t x) { return Column{&cells[(x >> 3) * (8 * gridSize) + (x & 7) * 8]}; }
        // Every cell empty.
        void clear();

    private:
        alignas(4096) Particle* cells[gridSize * gridSize];
    };

    // Cells are 2 units square; the grid starts 512 units before the view
    // centre on both axes.
    static Grid particleGrid;
};
