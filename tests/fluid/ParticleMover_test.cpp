/*
 * Exercises the fluid particle mover on a fixture world: linking drops into a grid of 2-unit cells
 * that follows the view centre, the per-step move with its length cap and wall contact, the
 * sharing and push between close drops, and the clustering pull. Most grid tests add particles,
 * act, then remove them again, so the static grid is empty for the next case. The random-state
 * helper lets attraction tests count how many draws a call makes. One randomised test replays the
 * neighbour walk as plain pair calls and compares the results bit for bit.
 */
#include "FluidTestWorld.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace fluidtest;

namespace
{
// One step of 1/75 s; tests that want a step to cover exactly d units set the velocity to d / dt.
const float dt = 1.0f / 75.0f;

// Adds nothing to FluidWorld; it exists so the tests share that fixture's setup and teardown.
class ParticleMoverTest : public FluidWorld
{
};

// Returns the random state reached by `draws` calls of randomInt from state 0, so a test can check
// how many draws a call made. The caller's state is saved and put back, so asking does not move
// the test's own sequence.
uint32_t stateAfterDraws(int draws)
{
    // Saved first, because setRandomState below overwrites the shared state that the caller may
    // still be using.
    const uint32_t saved = randomState;
    setRandomState(0);
    for (int i = 0; i < draws; ++i)
        randomInt();
    const uint32_t result = randomState;
    setRandomState(saved);
    return result;
}
} // namespace

// The grid starts 512 units before the view centre and reaches 2048 units.
TEST_F(ParticleMoverTest, GridReachTable)
{
    // One grid lookup: a position, whether it should link, and the cell it should land in.
    // Unlinked positions expect cell 0, 0.
    struct Case
    {
        float x, y;
        bool linked;
        uint32_t cellX, cellY;
    };
    // Cell = (coordinate + 512) / 2 with the view at the origin, e.g. x 1500 gives 2012 / 2 = 1006
    // and y -489 gives 23 / 2 = 11.5, so row 11. 1535.9 lands in cell 1023, the last, while 1536
    // falls outside. At the low edge -512.5 still links into cell 0, but -513 and -600 do not.
    const Case cases[] = {
        {0.0f, 0.0f, true, 256, 256},         {-600.0f, 0.0f, false, 0, 0},    {1500.0f, 0.0f, true, 1006, 256},
        {1535.9f, 1535.9f, true, 1023, 1023}, {1536.0f, 0.0f, false, 0, 0},    {-512.5f, -512.5f, true, 0, 0},
        {-513.0f, 0.0f, false, 0, 0},         {3.0f, -489.0f, true, 257, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Particle p;
        p.position = Vector2D(c.x, c.y);
        ParticleMover::addGridParticle(&p);
        EXPECT_EQ(p.inGrid, c.linked ? 1 : 0);
        EXPECT_EQ(p.gridCellX, c.cellX);
        EXPECT_EQ(p.gridCellY, c.cellY);
        if (c.linked)
        {
            EXPECT_EQ(ParticleMover::particleGrid[c.cellX][c.cellY], &p);
        }
        // Removal runs for every case; for an unlinked particle it must leave cell 0, 0 empty,
        // which the next line checks.
        ParticleMover::removeGridParticle(&p);
        EXPECT_EQ(ParticleMover::particleGrid[c.cellX][c.cellY], nullptr);
    }

    // The grid follows the view centre, shake included.
    Camera::position = Vector2D(1000.0f, 0.0f);
    // Shake moves the grid with the view: the view centre here is (1000, 100), so a drop standing
    // on it lands in the middle cell 256, 256.
    Camera::shakeOffset = Vector2D(0.0f, 100.0f);
    Particle p;
    p.position = Vector2D(1000.0f, 100.0f);
    ParticleMover::addGridParticle(&p);
    EXPECT_EQ(p.gridCellX, 256u);
    EXPECT_EQ(p.gridCellY, 256u);
    ParticleMover::removeGridParticle(&p);
}

TEST_F(ParticleMoverTest, CellChainsStayConsistent)
{
    // All three share one cell, so the cell's chain order and the back links can be read off
    // directly.
    Particle a, b, c;
    for (Particle* p : {&a, &b, &c})
    {
        p->position = Vector2D(0.5f, 0.5f);
        ParticleMover::addGridParticle(p);
    }
    ParticleMover::addGridParticle(&b); // linked already: nothing changes
    // A reference to the cell head, so later checks see it change as drops are removed.
    Particle*& head = ParticleMover::particleGrid[256][256];
    // Each add pushes at the head, so the last added, c, leads and the chain runs c, b, a.
    EXPECT_EQ(head, &c);
    EXPECT_EQ(c.gridNext, &b);
    EXPECT_EQ(b.gridNext, &a);
    EXPECT_EQ(a.gridPrevious, &b);

    // Removing from the middle joins its neighbours in both directions and clears the removed
    // drop's own link and flag.
    ParticleMover::removeGridParticle(&b);
    EXPECT_EQ(c.gridNext, &a);
    EXPECT_EQ(a.gridPrevious, &c);
    EXPECT_EQ(b.gridNext, nullptr);
    EXPECT_EQ(b.inGrid, 0);

    // Removing the head moves the head to its successor, which must lose its back link.
    ParticleMover::removeGridParticle(&c);
    EXPECT_EQ(head, &a);
    EXPECT_EQ(a.gridPrevious, nullptr);
    ParticleMover::removeGridParticle(&c); // not linked: nothing happens
    EXPECT_EQ(head, &a);
    ParticleMover::removeGridParticle(&a);
    EXPECT_EQ(head, nullptr);
}

TEST_F(ParticleMoverTest, ClearingTheGridUnlinksEveryFreeParticle)
{
    // addParticle puts the drops in the fixture's pool, which is what clearParticleGrid walks to
    // unlink them.
    Particle& a = addParticle(0.0f, 0.0f);
    Particle& b = addParticle(0.5f, 0.5f);
    ParticleMover::addGridParticle(&a);
    ParticleMover::addGridParticle(&b);
    // The grid cells and each drop's links and flag are reset; the checks below cover both.
    ParticleMover::clearParticleGrid();
    EXPECT_EQ(ParticleMover::particleGrid[256][256], nullptr);
    for (const Particle* p : {&a, &b})
    {
        EXPECT_EQ(p->inGrid, 0);
        EXPECT_EQ(p->gridNext, nullptr);
        EXPECT_EQ(p->gridPrevious, nullptr);
    }
    // A drop linked again afterwards does not inherit a stale neighbour.
    ParticleMover::addGridParticle(&a);
    // With b's old link cleared, a alone in the cell has no successor.
    EXPECT_EQ(a.gridNext, nullptr);
}

TEST_F(ParticleMoverTest, RestingParticleIsNotMovedNorRepelled)
{
    Particle& a = addParticle(0.0f, 0.0f);
    // A neighbour one unit away with 50 as its last argument; the resting drop must neither move
    // nor take any of it.
    Particle& b = addParticle(1.0f, 0.0f, 0.0f, 0.0f, 50.0f);
    ParticleMover::addGridParticle(&a);
    ParticleMover::addGridParticle(&b);
    // a has no velocity, so the step skips both the push and the pair sharing.
    ParticleMover::moveParticle(&a, dt);
    EXPECT_EQ(a.position, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(a.temperature, 20.0f);
}

TEST_F(ParticleMoverTest, LongMovesAreCutAtFifteenUnits)
{
    struct Case
    {
        float distance;
        float expected;
    };
    // Moves of 15 or less are taken whole; longer ones, even a million units, stop at 15 along the
    // same direction.
    const Case cases[] = {{1.7f, 1.7f}, {10.0f, 10.0f}, {20.0f, 15.0f}, {1.0e6f, 15.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Particle p;
        // Only y moves, so x must stay exactly 0 after the cut.
        p.velocity = Vector2D(0.0f, c.distance / dt);
        ParticleMover::moveParticle(&p, dt);
        EXPECT_NEAR(p.position.y, c.expected, 1e-3f);
        EXPECT_EQ(p.position.x, 0.0f);
    }
}

TEST_F(ParticleMoverTest, MoveWithoutFiniteLengthIsSkipped)
{
    Particle p;
    p.position = Vector2D(5.0f, 5.0f);
    // An infinite velocity gives no finite move length: the step is dropped and the velocity is
    // zeroed.
    p.velocity = Vector2D(std::numeric_limits<float>::infinity(), 0.0f);
    ParticleMover::moveParticle(&p, dt);
    EXPECT_EQ(p.position, Vector2D(5.0f, 5.0f));
    EXPECT_EQ(p.velocity, Vector2D(0.0f, 0.0f));

    p.velocity = Vector2D(0.0f, 0.0f);
    // A NaN impulse is likewise dropped, and the impulse is left finite.
    p.impulse = Vector2D(std::numeric_limits<float>::quiet_NaN(), 1.0f);
    ParticleMover::moveParticle(&p, dt);
    EXPECT_EQ(p.position, Vector2D(5.0f, 5.0f));
    EXPECT_TRUE(std::isfinite(p.impulse.x));
}

TEST_F(ParticleMoverTest, WallTakesTheNormalComponentAndAppliesFriction)
{
    // A box whose lower face is at y 10; the final argument is the friction applied below.
    addWall(makeBox(-100.0f, 10.0f, 100.0f, 30.0f, 0, 0.5f));
    buildTree();
    Particle p;
    // Starting 2.5 below the face with a step of 60 * dt = 0.8 upward, the drop stops at y 8, 2
    // short of the face.
    p.position = Vector2D(0.0f, 7.5f);
    p.velocity = Vector2D(30.0f, 60.0f);
    ParticleMover::moveParticle(&p, dt);
    EXPECT_NEAR(p.position.y, 8.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 0.0f, 1e-4f);
    // The sliding part keeps its direction and shrinks by the friction raised to the step, 0.5^dt.
    EXPECT_NEAR(p.velocity.x, 30.0f * std::pow(0.5f, dt), 1e-4f);
}

// Cells are 2 units wide; rows 10 and 11 lie at y -492..-488 around the origin.
TEST_F(ParticleMoverTest, RepulsionSearchesSevenCells)
{
    // b's position and whether a, moving, shares with it during one walk.
    struct Case
    {
        float bx, by;
        bool shares;
    };
    // a sits in column 256, row 10. b at x -0.5 is in column 255, b at x 3.5 in column 257; rows
    // 11 and 9 lie below and above. Only the same column's other rows are left out.
    const Case cases[] = {
        {1.0f, -488.5f, false},  // same column, row below: never compared
        {1.0f, -492.5f, false},  // same column, row above
        {-0.5f, -488.5f, true},  // neighbouring column, row below
        {3.5f, -492.5f, true},   // neighbouring column, row above
        {1.5f, -490.5f, true},   // own cell
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bx << ", " << c.by);
        Particle a, b;
        // a moves at 10 in x and b rests, so a share shows as both velocities averaged to 5.
        a.position = Vector2D(1.0f, -491.0f);
        a.velocity = Vector2D(10.0f, 0.0f);
        b.position = Vector2D(c.bx, c.by);
        ParticleMover::addGridParticle(&a);
        ParticleMover::addGridParticle(&b);
        Vector2D direction;
        float depth = -1.0f;
        ParticleMover::doParticleRepulsions(&a, direction, depth);
        EXPECT_EQ(a.velocity.x, c.shares ? 5.0f : 10.0f);
        EXPECT_EQ(b.velocity.x, c.shares ? 5.0f : 0.0f);
        // Depth is set positive only when some neighbour pushed.
        EXPECT_EQ(depth > 0.0f, c.shares);
        ParticleMover::removeGridParticle(&a);
        ParticleMover::removeGridParticle(&b);
    }
}

TEST_F(ParticleMoverTest, PairsShareVelocityImpulseAndTemperature)
{
    // a and b start on the same spot, with only a moving and different temperatures, so each
    // average is easy to read.
    Particle a, b;
    a.velocity = Vector2D(4.0f, 0.0f);
    a.impulse = Vector2D(0.0f, 2.0f);
    a.temperature = 10.0f;
    b.temperature = 30.0f;
    Vector2D direction;
    float depth = 0.0f;
    uint32_t count = 0;

    // Same position: shared, but no push direction.
    ParticleMover::particleRepulse(&a, &b, direction, depth, count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(depth, 0.0f);
    EXPECT_EQ(a.velocity, Vector2D(2.0f, 0.0f));
    EXPECT_EQ(b.impulse, Vector2D(0.0f, 1.0f));
    EXPECT_EQ(b.temperature, 20.0f);

    // Itself: nothing.
    ParticleMover::particleRepulse(&a, &a, direction, depth, count);
    EXPECT_EQ(count, 0u);

    // Three apart: depth 4 - 3 = 1, and the direction points from b to a, away from the neighbour.
    b.position = Vector2D(0.0f, 3.0f);
    ParticleMover::particleRepulse(&a, &b, direction, depth, count);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(depth, 1.0f);
    EXPECT_EQ(direction, Vector2D(0.0f, -1.0f));

    // At exactly 4 apart nothing happens: the count stays 1 and a keeps velocity 2 despite b's
    // 100.
    b.position = Vector2D(0.0f, 4.0f);
    b.velocity = Vector2D(100.0f, 0.0f);
    ParticleMover::particleRepulse(&a, &b, direction, depth, count);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(a.velocity.x, 2.0f);
}

// The neighbour walk does its pair work in packed registers where the
// processor has them; particleRepulse is the plain statement of one pair.
// Over random crowded pools, every walk must give the very bits of
// particleRepulse called for the same neighbours in the walk's order: the
// shared impulses, velocities and temperatures of every drop, the push
// direction and the depth.
TEST_F(ParticleMoverTest, NeighbourWalkGivesThePlainPairPushBitForBit)
{
    // A fixed linear congruential sequence, so every run builds the same pools; next returns the
    // top 24 bits as a float in [0, 1).
    uint32_t seed = 2024u;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Reads a float's bit pattern, so signed zeros and NaN payloads compare exactly rather than by
    // value.
    const auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    struct Shared
    {
        Vector2D impulse, velocity;
        float temperature;
    };
    int compared = 0;
    for (int pool = 0; pool < 40; ++pool)
    {
        // Up to 60 drops in a patch a few cells wide, some on the same spot,
        // some exactly 4 apart, with values of every size and sign.
        std::vector<Particle> drops(5 + static_cast<std::size_t>(next() * 56.0f));
        // A patch 2 to 14 units wide, crowded enough that most drops have neighbours within 4.
        const float spread = 2.0f + next() * 12.0f;
        for (std::size_t i = 0; i < drops.size(); ++i)
        {
            Particle& d = drops[i];
            d.position = Vector2D((next() - 0.5f) * spread, (next() - 0.5f) * spread);
            // Some drops copy the previous position, giving zero-distance pairs, and some stand
            // exactly 4 to its right, the edge where no pair forms.
            if (i > 0 && next() < 0.1f)
                d.position = drops[i - 1].position;
            else if (i > 0 && next() < 0.1f)
                d.position = drops[i - 1].position + Vector2D(4.0f, 0.0f);
            // Magnitudes from 1e-4 to 1e4, with -0.0 in some impulses, so rounding and signed
            // zeros are exercised.
            const float scale = std::pow(10.0f, next() * 8.0f - 4.0f);
            d.impulse = Vector2D((next() - 0.5f) * scale, next() < 0.2f ? -0.0f : (next() - 0.5f) * scale);
            d.velocity = Vector2D((next() - 0.5f) * scale, (next() - 0.5f) * 3.0f);
            d.temperature = (next() - 0.3f) * 150.0f;
        }
        for (Particle& d : drops)
            ParticleMover::addGridParticle(&d);
        std::vector<Shared> start;
        for (const Particle& d : drops)
            start.push_back({d.impulse, d.velocity, d.temperature});
        // Every walk changes the neighbours' shared values too, so all drops are reset before each
        // run.
        const auto restore = [&]() {
            for (std::size_t i = 0; i < drops.size(); ++i)
            {
                drops[i].impulse = start[i].impulse;
                drops[i].velocity = start[i].velocity;
                drops[i].temperature = start[i].temperature;
            }
        };

        for (Particle& p : drops)
        {
            restore();
            Vector2D walkDirection;
            float walkDepth = 0.0f;
            ParticleMover::doParticleRepulsions(&p, walkDirection, walkDepth);
            std::vector<Shared> walked;
            for (const Particle& d : drops)
                walked.push_back({d.impulse, d.velocity, d.temperature});

            // The same walk, pair by pair, in the searched cells' order.
            restore();
            Vector2D direction;
            float depth = 0.0f;
            uint32_t count = 0;
            const uint32_t cx = p.gridCellX, cy = p.gridCellY;
            // The walk's cell order: own cell first, then the left column middle, below, above,
            // then the right column the same way.
            const int cells[7][2] = {{0, 0}, {-1, 0}, {-1, 1}, {-1, -1}, {1, 0}, {1, 1}, {1, -1}};
            for (const auto& c : cells)
                for (Particle* q = ParticleMover::particleGrid[cx + c[0]][cy + c[1]]; q; q = q->gridNext)
                    ParticleMover::particleRepulse(&p, q, direction, depth, count);
            // The sums are divided by the count, and the direction is then normalised, matching
            // the walk's finishing step.
            if (count > 0)
            {
                const float n = static_cast<float>(count);
                direction.x /= n;
                direction.y /= n;
                depth /= n;
                normalise2D(&direction);
            }

            ASSERT_EQ(bits(walkDirection.x), bits(direction.x)) << "pool " << pool;
            ASSERT_EQ(bits(walkDirection.y), bits(direction.y)) << "pool " << pool;
            ASSERT_EQ(bits(walkDepth), bits(depth)) << "pool " << pool;
            for (std::size_t i = 0; i < drops.size(); ++i)
            {
                const Particle& d = drops[i];
                const Shared& w = walked[i];
                ASSERT_EQ(bits(w.impulse.x), bits(d.impulse.x)) << "pool " << pool << ", drop " << i;
                ASSERT_EQ(bits(w.impulse.y), bits(d.impulse.y)) << "pool " << pool << ", drop " << i;
                ASSERT_EQ(bits(w.velocity.x), bits(d.velocity.x)) << "pool " << pool << ", drop " << i;
                ASSERT_EQ(bits(w.velocity.y), bits(d.velocity.y)) << "pool " << pool << ", drop " << i;
                ASSERT_EQ(bits(w.temperature), bits(d.temperature)) << "pool " << pool << ", drop " << i;
            }
            // Counts walks that met at least one pushing neighbour.
            compared += count > 0;
        }
        for (Particle& d : drops)
            ParticleMover::removeGridParticle(&d);
    }
    // Most walks met close neighbours.
    EXPECT_GT(compared, 600);
}

TEST_F(ParticleMoverTest, SymmetricNeighboursPushAlongX)
{
    // Neighbours 2.5 to the left and 2.5 to the right, each pushing with depth 1.5 in opposite
    // directions.
    Particle a, left, right;
    a.position = Vector2D(0.5f, 0.5f);
    left.position = Vector2D(-2.0f, 0.5f);
    right.position = Vector2D(3.0f, 0.5f);
    for (Particle* p : {&a, &left, &right})
        ParticleMover::addGridParticle(p);
    Vector2D direction;
    float depth = 0.0f;
    ParticleMover::doParticleRepulsions(&a, direction, depth);
    // The averaged depth is 1.5, and the walk reports the unit x direction for the two pushes.
    EXPECT_EQ(direction, Vector2D(1.0f, 0.0f));
    EXPECT_EQ(depth, 1.5f);
}

TEST_F(ParticleMoverTest, PushScalesWithTheTimeStepAndIsCapped)
{
    struct Case
    {
        float step;
        float neighbourX;
        float expectedX;
    };
    // Depth 1 at step 0.01 moves a by 0.5. At step 0.03 the same depth moves it only 1, the depth
    // itself, and depth 3.5 moves it 1.7. A neighbour 4 away gives no push.
    const Case cases[] = {{0.01f, 3.0f, -0.5f}, {0.03f, 3.0f, -1.0f}, {0.03f, 0.5f, -1.7f}, {0.01f, 4.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.neighbourX);
        Particle a, b;
        // A tiny y velocity keeps a from counting as resting, and it moves a by only 0.03 * 0.001
        // at most, under the tolerance.
        a.velocity = Vector2D(0.0f, 0.001f);
        b.position = Vector2D(c.neighbourX, 0.0f);
        ParticleMover::addGridParticle(&a);
        ParticleMover::addGridParticle(&b);
        ParticleMover::moveParticle(&a, c.step);
        EXPECT_FLOAT_EQ(a.position.x, c.expectedX);
        // Only the drop being moved is pushed; the neighbour stays put.
        EXPECT_EQ(b.position.x, c.neighbourX);
        ParticleMover::removeGridParticle(&a);
        ParticleMover::removeGridParticle(&b);
    }
}

TEST_F(ParticleMoverTest, AttractionPullsTowardsTheClusterCentre)
{
    // All three lie within 40 of each other, so they form one cluster
    // whatever order the candidates are drawn in.
    Particle& a = addParticle(0.0f, 0.0f);
    Particle& b = addParticle(20.0f, 0.0f);
    Particle& c = addParticle(40.0f, 0.0f);
    // From state 0 the draws made by the call can be counted against stateAfterDraws.
    setRandomState(0);
    ParticleMover::runParticleAttractions(0.1f);
    // Three order draws; two jitter draws each for a and c; b sits on the centre.
    EXPECT_EQ(randomState, stateAfterDraws(7));
    // The centre is (20, 0): with step 0.1, a and c each move 1.5 toward it, by up to 0.05 of
    // jitter.
    EXPECT_NEAR(a.position.x, 1.5f, 0.05f);
    EXPECT_NEAR(a.position.y, 0.0f, 0.05f);
    EXPECT_NEAR(c.position.x, 38.5f, 0.05f);
    EXPECT_EQ(b.position, Vector2D(20.0f, 0.0f));

    // With a short step the pull is (distance - 4) * dt / 0.75.
    const Vector2D before = a.position;
    ParticleMover::runParticleAttractions(dt);
    // a is now 18.5 from the centre, so the pull is 14.5 * dt / 0.75.
    EXPECT_NEAR(a.position.x - before.x, (20.0f - 1.5f - 4.0f) * dt / 0.75f, 0.06f);
}

TEST_F(ParticleMoverTest, CloseMembersAreNotPulledButStillDraw)
{
    Particle& a = addParticle(0.0f, 0.0f);
    Particle& b = addParticle(3.0f, 0.0f);
    setRandomState(0);
    ParticleMover::runParticleAttractions(0.1f);
    // Two order draws plus two jitter draws for each member make six, though neither drop moves.
    EXPECT_EQ(randomState, stateAfterDraws(6));
    EXPECT_EQ(a.position, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(b.position, Vector2D(3.0f, 0.0f));
}

TEST_F(ParticleMoverTest, ClusterGrowsInOnePass)
{
    Particle m, far, joiner;
    m.position = Vector2D(0.0f, 0.0f);
    far.position = Vector2D(70.0f, 0.0f);
    joiner.position = Vector2D(35.0f, 0.0f);
    std::vector<Particle*> cluster = {&m};
    std::vector<Particle*> candidates = {&far, &joiner};
    // Candidates are tried once, in list order: far is tried before joiner joins, so it stays out
    // even though it is 35 from joiner.
    ParticleMover::groupParticles(cluster, candidates, 40.0f);
    EXPECT_EQ(cluster, (std::vector<Particle*>{&m, &joiner}));
    EXPECT_EQ(candidates, (std::vector<Particle*>{&far}));

    // Exactly the radius joins.
    candidates = {&far};
    cluster = {&joiner};
    // far is exactly 35 from joiner, which reaches the radius and joins.
    ParticleMover::groupParticles(cluster, candidates, 35.0f);
    EXPECT_TRUE(candidates.empty());

    Vector2D centre(7.0f, 7.0f);
    // An empty group leaves the centre as it was.
    ParticleMover::getGroupCenter(std::vector<Particle*>(), centre);
    EXPECT_EQ(centre, Vector2D(7.0f, 7.0f));
    ParticleMover::getGroupCenter(cluster, centre);
    // The mean of joiner at 35 and far at 70.
    EXPECT_EQ(centre, Vector2D(52.5f, 0.0f));
}

// Pieces of at most 1.7 keep a fast drop from jumping through a thin wall.
TEST_F(ParticleMoverTest, SubStepsCatchThinWalls)
{
    // A wall one unit thick with its near face at x 10.
    addWall(makeBox(10.0f, -50.0f, 11.0f, 50.0f));
    buildTree();
    struct Case
    {
        float distance;
        float expectedX;
    };
    // Each step covers the stated distance. The drop stops at x 8, radius 2 from the face, whether
    // the step would have ended inside the wall (14) or beyond it (30).
    const Case cases[] = {{1.7f, 1.7f}, {8.0f, 8.0f}, {14.0f, 8.0f}, {30.0f, 8.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Particle p;
        p.velocity = Vector2D(c.distance / dt, 0.0f);
        ParticleMover::moveParticle(&p, dt);
        EXPECT_NEAR(p.position.x, c.expectedX, 1e-4f);
    }
}
