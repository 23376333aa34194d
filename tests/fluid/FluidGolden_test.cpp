// Golden trajectories: the fluid is deterministic down to the bit (one
// unseeded generator, fixed order of operations, 32-bit floats), so a fixed
// scene must give exactly these positions in every build type. A change of
// these values means the simulation changed: regenerate them only on purpose.

#include "FluidTestWorld.h"

#include <cinttypes>
#include <cstdio>

using namespace fluidtest;

namespace
{
const float dt = 1.0f / 75.0f;

class Fnv
{
public:
    void add(float f)
    {
        const uint32_t u = floatBits(f);
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (u >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    uint64_t hash = 1469598103934665603ull;
};

uint64_t freeHash()
{
    Fnv fnv;
    for (const Particle& p : ParticleManager::particles)
    {
        fnv.add(p.position.x);
        fnv.add(p.position.y);
    }
    return fnv.hash;
}

uint64_t iceHash()
{
    Fnv fnv;
    for (const ParticleGroup& g : ParticleGroupMover::particleGroups)
    {
        fnv.add(g.centre.x);
        fnv.add(g.centre.y);
        fnv.add(g.radius);
        for (const Particle& p : g.members)
        {
            fnv.add(p.position.x);
            fnv.add(p.position.y);
        }
    }
    return fnv.hash;
}

std::string hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%016" PRIx64, value);
    return text;
}

// The free box is (-100, -100)-(100, 100); its walls are 20 thick.
class FluidGoldenTest : public FluidWorld
{
protected:
    void SetUp() override
    {
        FluidWorld::SetUp();
        buildBoxLevel(-100.0f, -100.0f, 100.0f, 100.0f);
        setRandomState(0);
    }

    // No centre may stand inside a wall: the free box holds them all.
    void expectInsideTheBox(int step)
    {
        for (const Particle& p : ParticleManager::particles)
        {
            ASSERT_TRUE(p.position.x > -100.0f && p.position.x < 100.0f && p.position.y > -100.0f &&
                        p.position.y < 100.0f)
                << "step " << step << ": " << p.position.x << ", " << p.position.y;
        }
        for (const ParticleGroup& g : ParticleGroupMover::particleGroups)
            for (const Particle& p : g.members)
                ASSERT_TRUE(p.position.x > -100.0f && p.position.x < 100.0f && p.position.y > -100.0f &&
                            p.position.y < 100.0f)
                    << "step " << step << ": ice at " << p.position.x << ", " << p.position.y;
    }

    size_t totalParticles() const
    {
        size_t n = ParticleManager::particles.size();
        for (const ParticleGroup& g : ParticleGroupMover::particleGroups)
            n += g.members.size();
        return n;
    }
};
} // namespace

TEST_F(FluidGoldenTest, FallingWaterSettlesIntoAPool)
{
    ParticleManager::createParticles(0.0f, 0.0f, 10.0f, 128);
    // The hash covers every coordinate's bits in list order; the front drop's
    // bits are spelled out to make a difference easier to trace.
    struct Check
    {
        int step;
        uint64_t hash;
        uint32_t frontX, frontY;
    };
    const Check checks[] = {
        {1, 0x0a8d767f4af02793ull, 0xbf0ce22au, 0x406eaa53u},
        {10, 0x670ec44aab868482ull, 0xbfd97d43u, 0x4175b497u},
        {300, 0x1b4aacded13c3be9ull, 0x40345febu, 0x42c40000u},
    };
    size_t next = 0;
    for (int step = 1; step <= 300; ++step)
    {
        ParticleManager::runSimulation(dt);
        ASSERT_EQ(ParticleManager::particles.size(), 128u) << "step " << step;
        expectInsideTheBox(step);
        if (next < sizeof(checks) / sizeof(checks[0]) && checks[next].step == step)
        {
            EXPECT_EQ(hex(freeHash()), hex(checks[next].hash)) << "step " << step;
            const Particle& front = ParticleManager::particles.front();
            EXPECT_EQ(hex(floatBits(front.position.x)), hex(checks[next].frontX)) << "step " << step;
            EXPECT_EQ(hex(floatBits(front.position.y)), hex(checks[next].frontY)) << "step " << step;
            ++next;
        }
    }
    // Settled: the pool lies on the floor and hardly moves any more.
    float lowest = -1e9f;
    for (const Particle& p : ParticleManager::particles)
        lowest = std::max(lowest, p.position.y);
    EXPECT_GT(lowest, 90.0f);
    EXPECT_TRUE(ParticleGroupMover::particleGroups.empty());
}

TEST_F(FluidGoldenTest, WaterFreezesIntoIce)
{
    ParticleManager::conCmdRoomTemperature(-20.0f, true);
    ParticleManager::conCmdHeatTransferRate(0.99f, true);
    ParticleManager::createParticles(0.0f, 60.0f, 10.0f, 64);
    for (int step = 1; step <= 90; ++step)
    {
        ParticleManager::runSimulation(dt);
        ASSERT_EQ(totalParticles(), 64u) << "step " << step;
        expectInsideTheBox(step);
    }
    EXPECT_TRUE(ParticleManager::particles.empty());
    EXPECT_FALSE(ParticleGroupMover::particleGroups.empty());
    EXPECT_EQ(hex(iceHash()), hex(0xda7bb2e2239347b5ull));
}

TEST_F(FluidGoldenTest, MoverPushesWater)
{
    // A paddle standing on the floor sweeps from the left wall to the right.
    addWall(makeBox(-99.0f, 60.0f, -89.0f, 99.0f, 1));
    buildTree();
    Mover paddle;
    paddle.id = 1;
    paddle.speed = 60.0f;
    paddle.setStartPoint(0.0f, 0.0f);
    paddle.setEndPoint(150.0f, 0.0f);
    MoverManager::addMover(paddle);
    MoverManager::movers.front().state = Mover::toEnd;

    ParticleManager::createParticles(-60.0f, 80.0f, 10.0f, 64);
    for (int step = 1; step <= 150; ++step)
    {
        MoverManager::updateCollideableNodes();
        MoverManager::runMovers(dt);
        ParticleManager::runSimulation(dt);
        ASSERT_EQ(ParticleManager::particles.size(), 64u) << "step " << step;
        expectInsideTheBox(step);
    }
    float leftmost = 1e9f;
    for (const Particle& p : ParticleManager::particles)
        leftmost = std::min(leftmost, p.position.x);
    const float paddleRight = -89.0f + Level::polygons.back().offset.x;
    EXPECT_GT(leftmost, paddleRight);
    EXPECT_EQ(hex(freeHash()), hex(0x226649d15205bad1ull));
}
