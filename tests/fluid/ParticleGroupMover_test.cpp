/*
 * Exercises the ice bodies. doParticleGrouping turns a drop at or below 0 degrees, with every drop
 * chained to it within 12 units, into a ParticleGroup. doGroupMerging empties a body into an
 * overlapping one, and runSimulation melts warm bodies, drops emptied, broken or far-off ones,
 * grows radii and places members on their slots. moveGroup sweeps a body past walls in sub-steps.
 * Bodies and free drops live in static lists, and frozen drops move out of
 * ParticleManager::particles into a body's members, then back when it melts.
 */
#include "FluidTestWorld.h"

#include <cmath>
#include <limits>

using namespace fluidtest;

namespace
{
// One step at 75 steps per second.
const float dt = 1.0f / 75.0f;

// No gravity, no heat exchange, members snap onto their slots, bodies take
// their full size at once: the bodies' own behaviour stands out.
class ParticleGroupMoverTest : public FluidWorld
{
protected:
    std::string waterCfg() const override
    {
        return "gravity = 0 roomTemperature = -10 heatTransferRate = 0 particleKillTime = 1 "
               "particleGroupInterpolation = 0 groupExpandSpeed = 0 iceGravityStrenght = 1";
    }

    // Builds a body directly, without freezing. Its members sit at the centre with slot direction
    // (1, 0), and its radius starts at the target 2 * sqrt(members) that freezing and merging also
    // give; 4 members give 4 and 9 give 6.
    ParticleGroup& addGroup(float x, float y, int members, float temperature = -10.0f)
    {
        ParticleGroupMover::particleGroups.push_back(ParticleGroup());
        ParticleGroup& g = ParticleGroupMover::particleGroups.back();
        for (int i = 0; i < members; ++i)
        {
            Particle p;
            p.position = Vector2D(x, y);
            p.slotDirection = Vector2D(1.0f, 0.0f);
            g.members.push_back(p);
        }
        g.centre = Vector2D(x, y);
        g.targetRadius = 2.0f * std::sqrt(static_cast<float>(members));
        g.radius = g.targetRadius;
        g.temperature = temperature;
        return g;
    }
};
} // namespace

// The founding drop at 0 degrees counts as frozen, and the second drop, at 50 degrees, still joins
// when within 12. The body takes the founder's position, velocity and temperature with radius 2,
// and joined drops leave the particle list.
TEST_F(ParticleGroupMoverTest, FreezingAtZeroFoundsABodyThatTakesItsChain)
{
    struct Case
    {
        float neighbourX;
        size_t members;
    };
    // Flood distance 12, compared squared and inclusive.
    const Case cases[] = {{12.0f, 2}, {12.01f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.neighbourX);
        ParticleGroupMover::particleGroups.clear();
        ParticleManager::particles.clear();
        addParticle(0.0f, 0.0f, 3.0f, 4.0f, 0.0f);
        addParticle(c.neighbourX, 0.0f, 0.0f, 0.0f, 50.0f);
        ParticleGroupMover::doParticleGrouping(ParticleManager::particles);
        ASSERT_EQ(ParticleGroupMover::particleGroups.size(), 1u);
        const ParticleGroup& g = ParticleGroupMover::particleGroups.front();
        EXPECT_EQ(g.members.size(), c.members);
        EXPECT_EQ(ParticleManager::particles.size(), 2u - c.members);
        EXPECT_EQ(g.centre, Vector2D(0.0f, 0.0f));
        EXPECT_EQ(g.radius, 2.0f);
        EXPECT_EQ(g.velocity, Vector2D(3.0f, 4.0f));
        EXPECT_EQ(g.temperature, 0.0f);
        EXPECT_EQ(g.killed, 0);
        EXPECT_FLOAT_EQ(g.targetRadius, 2.0f * std::sqrt(static_cast<float>(c.members)));
    }
}

TEST_F(ParticleGroupMoverTest, ChainsFreezeTogetherAndDrawThreeSlotValuesEach)
{
    // A chain of steps of 10: only the first drop is cold, the far end is steam.
    addParticle(0.0f, 0.0f, 0.0f, 0.0f, -1.0f);
    addParticle(10.0f, 0.0f);
    addParticle(20.0f, 0.0f);
    // The steam drop still joins because it lies 10 from the previous link.
    addParticle(30.0f, 0.0f, 0.0f, 0.0f, 120.0f);
    // 15 from the steam drop, beyond 12, so it stays free.
    addParticle(45.0f, 0.0f);
    setRandomState(0);
    ParticleGroupMover::doParticleGrouping(ParticleManager::particles);
    ASSERT_EQ(ParticleGroupMover::particleGroups.size(), 1u);
    const ParticleGroup& g = ParticleGroupMover::particleGroups.front();
    EXPECT_EQ(g.members.size(), 4u);
    ASSERT_EQ(ParticleManager::particles.size(), 1u);
    EXPECT_EQ(ParticleManager::particles.front().position.x, 45.0f);

    // Grouping draws three random values per member, so four members use the same 12 draws as
    // counting from seed 0.
    uint32_t drawn = randomState;
    setRandomState(0);
    for (int i = 0; i < 12; ++i)
        randomInt();
    EXPECT_EQ(drawn, randomState);
    // Each member gets a unit slot direction and a slot distance between 0 and 1.
    for (const Particle& m : g.members)
    {
        EXPECT_NEAR(std::hypot(m.slotDirection.x, m.slotDirection.y), 1.0f, 1e-6f);
        EXPECT_GE(m.slotDistance, 0.0f);
        EXPECT_LE(m.slotDistance, 1.0f);
    }
}

// Cold drops 100 apart cannot chain, so each founds its own body.
TEST_F(ParticleGroupMoverTest, SeparateColdParticlesFoundSeparateBodies)
{
    addParticle(0.0f, 0.0f, 0.0f, 0.0f, -1.0f);
    addParticle(100.0f, 0.0f, 0.0f, 0.0f, -1.0f);
    ParticleGroupMover::doParticleGrouping(ParticleManager::particles);
    EXPECT_EQ(ParticleGroupMover::particleGroups.size(), 2u);
    EXPECT_TRUE(ParticleManager::particles.empty());
}

// Centres closer than the two target radii plus 2 merge, the smaller (or, on
// a tie, the one nearer the front) into the other.
TEST_F(ParticleGroupMoverTest, MergeDistanceTable)
{
    struct Case
    {
        int firstMembers, secondMembers;
        float distance;
        bool merges;
        bool firstReceives;
    };
    // Bodies of 4 and 9 members have target radii 4 and 6, so the limit is 4 + 6 + 2 = 12: 11.9
    // merges and 12 does not. Two bodies of 4 have the limit 10.
    const Case cases[] = {
        {4, 9, 11.9f, true, false}, {4, 9, 12.0f, false, false}, {9, 4, 11.9f, true, true},
        {4, 4, 9.9f, true, false},  {4, 4, 10.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstMembers << " " << c.secondMembers << " " << c.distance);
        ParticleGroupMover::particleGroups.clear();
        ParticleGroup& first = addGroup(0.0f, 0.0f, c.firstMembers);
        ParticleGroup& second = addGroup(c.distance, 0.0f, c.secondMembers);
        // Merging only empties the giver; both bodies stay in the list and in the count until the
        // next step.
        ParticleGroupMover::doGroupMerging();
        EXPECT_EQ(ParticleGroupMover::particleGroups.size(), 2u);
        EXPECT_EQ(ParticleGroupMover::conCmdParticleGroupCount(), 2);
        const size_t total = static_cast<size_t>(c.firstMembers + c.secondMembers);
        if (!c.merges)
        {
            EXPECT_EQ(first.members.size(), static_cast<size_t>(c.firstMembers));
            continue;
        }
        ParticleGroup& receiver = c.firstReceives ? first : second;
        ParticleGroup& giver = c.firstReceives ? second : first;
        EXPECT_EQ(receiver.members.size(), total);
        EXPECT_TRUE(giver.members.empty());
        // The receiver's target radius follows the combined count; 13 members give 2 * sqrt(13).
        EXPECT_FLOAT_EQ(receiver.targetRadius, 2.0f * std::sqrt(static_cast<float>(total)));

        // The emptied body is gone after the next step.
        ParticleGroupMover::runSimulation(dt, ParticleManager::particles);
        ASSERT_EQ(ParticleGroupMover::particleGroups.size(), 1u);
        EXPECT_EQ(ParticleGroupMover::particleGroups.front().members.size(), total);
    }
}

// A body above 0 melts in one step, while 0 itself stays frozen. Each member comes back as a free
// drop with the body's velocity and temperature, speed 30, its trail set to its position, no
// impulse and not marked in the grid.
TEST_F(ParticleGroupMoverTest, MeltingTable)
{
    struct Case
    {
        float temperature;
        bool melts;
    };
    const Case cases[] = {{-5.0f, false}, {0.0f, false}, {0.001f, true}, {50.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.temperature);
        ParticleGroupMover::particleGroups.clear();
        ParticleManager::particles.clear();
        ParticleGroup& g = addGroup(5.0f, 5.0f, 3, c.temperature);
        g.velocity = Vector2D(0.0f, 30.0f);
        ParticleGroupMover::runSimulation(dt, ParticleManager::particles);
        EXPECT_EQ(ParticleGroupMover::particleGroups.size(), c.melts ? 0u : 1u);
        ASSERT_EQ(ParticleManager::particles.size(), c.melts ? 3u : 0u);
        for (const Particle& p : ParticleManager::particles)
        {
            EXPECT_EQ(p.velocity, Vector2D(0.0f, 30.0f));
            EXPECT_EQ(p.temperature, c.temperature);
            EXPECT_EQ(p.speed, 30.0f);
            EXPECT_EQ(p.inGrid, 0);
            EXPECT_EQ(p.oldPositions[2], p.position);
            EXPECT_EQ(p.impulse, Vector2D(0.0f, 0.0f));
        }
    }
}

// killGroup starts the fade with particleKillTime, 1 here, only once; a second call leaves a
// running timer alone. The body at 10 degrees melts in the next step, and its drops keep fading
// with the timer less one step.
TEST_F(ParticleGroupMoverTest, FadingBodyThatMeltsReleasesFadingParticles)
{
    ParticleGroup& g = addGroup(0.0f, 0.0f, 2, 10.0f);
    ParticleGroupMover::killGroup(&g);
    EXPECT_EQ(g.killTimer, 1.0f);
    g.killTimer = 0.5f;
    ParticleGroupMover::killGroup(&g);
    EXPECT_EQ(g.killTimer, 0.5f);
    ParticleGroupMover::runSimulation(dt, ParticleManager::particles);
    ASSERT_EQ(ParticleManager::particles.size(), 2u);
    for (const Particle& p : ParticleManager::particles)
    {
        EXPECT_EQ(p.killed, 1);
        EXPECT_FLOAT_EQ(p.killTimer, 0.5f - dt);
    }
}

// Freezing a fading drop founds a body that does not fade, and its member is no longer marked
// killed.
TEST_F(ParticleGroupMoverTest, FadingParticleThatFreezesStopsFading)
{
    Particle& p = addParticle(0.0f, 0.0f, 0.0f, 0.0f, -3.0f);
    ParticleManager::killParticle(&p);
    ParticleGroupMover::doParticleGrouping(ParticleManager::particles);
    ASSERT_EQ(ParticleGroupMover::particleGroups.size(), 1u);
    EXPECT_EQ(ParticleGroupMover::particleGroups.front().killed, 0);
    ParticleGroupMover::runSimulation(dt, ParticleManager::particles);
    EXPECT_EQ(ParticleGroupMover::particleGroups.front().members.front().killed, 0);
}

// Radius 4 gives pieces of 3, and a 50-unit move with no walls lands at 50 without a collision.
TEST_F(ParticleGroupMoverTest, BodyMovesInSubStepsOfThreeQuartersOfItsRadius)
{
    ParticleGroup& g = addGroup(0.0f, 0.0f, 4);
    g.radius = 4.0f;
    g.velocity = Vector2D(50.0f / dt, 0.0f);
    ParticleGroupMover::moveGroup(&g, dt);
    EXPECT_NEAR(g.centre.x, 50.0f, 1e-3f);
    EXPECT_EQ(g.collided, 0);

    // Resting: no collision test at all.
    g.velocity = Vector2D(0.0f, 0.0f);
    // The wall from 40 to 60 surrounds the resting body, yet without motion it is neither tested
    // nor pushed out.
    addWall(makeBox(40.0f, -10.0f, 60.0f, 10.0f));
    buildTree();
    ParticleGroupMover::moveGroup(&g, dt);
    EXPECT_EQ(g.collided, 0);
    EXPECT_EQ(g.centre.x, 50.0f);
}

TEST_F(ParticleGroupMoverTest, BodyStopsAtAWallWithoutFriction)
{
    // The floor's top is at y 10 and four members give radius 4, so the body stops at y 6.
    addWall(makeBox(-100.0f, 10.0f, 100.0f, 30.0f, 0, 0.2f));
    buildTree();
    ParticleGroup& g = addGroup(0.0f, 0.0f, 4);
    // That is 0.53 across and 12 down in this step, enough to reach the floor.
    g.velocity = Vector2D(40.0f, 900.0f);
    ParticleGroupMover::moveGroup(&g, dt);
    EXPECT_EQ(g.collided, 1);
    EXPECT_NEAR(g.centre.y, 6.0f, 1e-4f);
    // Only the component into the floor goes; ice keeps its speed along it.
    EXPECT_NEAR(g.velocity.x, 40.0f, 1e-3f);
    EXPECT_NEAR(g.velocity.y, 0.0f, 1e-3f);
}

TEST_F(ParticleGroupMoverTest, AbsurdVelocitiesEndNeitherInLoopsNorInNaN)
{
    // One member gives radius 2 and pieces of 1.5, so an absurd but finite speed is cut off after
    // maxMoveSubSteps pieces at 1.5 * maxMoveSubSteps.
    ParticleGroup& g = addGroup(0.0f, 0.0f, 1);
    g.velocity = Vector2D(1.0e30f, 0.0f);
    ParticleGroupMover::moveGroup(&g, dt);
    EXPECT_NEAR(g.centre.x, 0.75f * 2.0f * ParticleGroupMover::maxMoveSubSteps, 1e-2f);

    // An infinite velocity moves nothing and is zeroed.
    g.velocity = Vector2D(std::numeric_limits<float>::infinity(), 0.0f);
    const Vector2D before = g.centre;
    ParticleGroupMover::moveGroup(&g, dt);
    EXPECT_EQ(g.centre, before);
    EXPECT_EQ(g.velocity, Vector2D(0.0f, 0.0f));

    // A body with a NaN centre is removed by the next step.
    g.centre = Vector2D(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    ParticleGroupMover::runSimulation(dt, ParticleManager::particles);
    EXPECT_TRUE(ParticleGroupMover::particleGroups.empty());
}

// The member's slot is 0.5 of the radius along (0, 1), so with the radius at 4 it sits 2 above the
// centre. The centre moves 75 * dt = 1 along x, and the impulse of 7 adds 7 * dt along y. That
// impulse is handed on to the member and cleared on the body.
TEST_F(ParticleGroupMoverTest, MembersFollowTheBodyToTheirSlots)
{
    ParticleGroup& g = addGroup(0.0f, 0.0f, 1);
    g.radius = 2.0f;
    g.targetRadius = 4.0f;
    Particle& m = g.members.front();
    m.slotDirection = Vector2D(0.0f, 1.0f);
    m.slotDistance = 0.5f;
    m.position = Vector2D(-3.0f, 0.0f);
    g.velocity = Vector2D(75.0f, 0.0f);
    g.impulse = Vector2D(0.0f, 7.0f);
    ParticleGroupMover::runSimulation(dt, ParticleManager::particles);
    // Expansion speed 0 takes the target radius at once, interpolation 0 puts
    // the member onto its slot.
    EXPECT_EQ(g.radius, 4.0f);
    EXPECT_NEAR(g.centre.x, 1.0f, 1e-5f);
    EXPECT_NEAR(g.centre.y, 7.0f * dt, 1e-5f);
    EXPECT_NEAR(m.position.x, g.centre.x, 1e-5f);
    EXPECT_NEAR(m.position.y, g.centre.y + 2.0f, 1e-5f);
    EXPECT_EQ(m.impulse, Vector2D(0.0f, 7.0f));
    EXPECT_EQ(g.impulse, Vector2D(0.0f, 0.0f));
}

TEST_F(ParticleGroupMoverTest, BodiesFarOutsideTheWindowAreRemovedWithTheirMembers)
{
    // The window's right side is at x = 400; a body of radius 2 goes beyond 530.
    addGroup(529.0f, 0.0f, 1);
    addGroup(531.0f, 0.0f, 1);
    // The removed body's member is not released as a free drop.
    ParticleGroupMover::runSimulation(dt, ParticleManager::particles);
    ASSERT_EQ(ParticleGroupMover::particleGroups.size(), 1u);
    EXPECT_EQ(ParticleGroupMover::particleGroups.front().centre.x, 529.0f);
    EXPECT_TRUE(ParticleManager::particles.empty());
}

// The count reports the one body, and the draw switch sets its flag to 1 or 0 and echoes the new
// value.
TEST_F(ParticleGroupMoverTest, ConsoleCountsAndDrawSwitch)
{
    addGroup(0.0f, 0.0f, 1);
    GLConsole::clear();
    std::strcpy(GLConsole::inputLine, "ParticleGroupCount");
    GLConsole::runCommand();
    std::strcpy(GLConsole::inputLine, "ParticleGroupDraw true");
    GLConsole::runCommand();
    EXPECT_EQ(ParticleGroupMover::particleGroupDraw, 1);
    std::strcpy(GLConsole::inputLine, "ParticleGroupDraw false");
    GLConsole::runCommand();
    EXPECT_EQ(ParticleGroupMover::particleGroupDraw, 0);
    EXPECT_EQ(GLConsole::getOutputText(),
              "\nParticleGroupCount is 1\nParticleGroupDraw is now true\nParticleGroupDraw is now false");
}

// A body moves in pieces of 0.75 times its radius, with no cap on the
// distance but the one against absurd speeds.
TEST_F(ParticleGroupMoverTest, SubStepsCatchThinWalls)
{
    addWall(makeBox(40.0f, -50.0f, 41.0f, 50.0f));
    buildTree();
    struct Case
    {
        float radius;
        float distance;
        float expectedX;
    };
    // The wall's face is at 40, so a body of radius 4 stops at 36 and one of radius 2 at 38. A
    // 30-unit move with radius 4 ends at 34, short of the wall. Radius 10 gives pieces of 7.5,
    // still fine enough to catch the 1-unit wall, and stops at 30.
    const Case cases[] = {{4.0f, 30.0f, 30.0f}, {4.0f, 50.0f, 36.0f}, {2.0f, 50.0f, 38.0f}, {10.0f, 100.0f, 30.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.distance);
        ParticleGroup g;
        g.radius = c.radius;
        g.velocity = Vector2D(c.distance / dt, 0.0f);
        ParticleGroupMover::moveGroup(&g, dt);
        EXPECT_NEAR(g.centre.x, c.expectedX, 1e-3f);
        // collided is set exactly when the body stops short of its full move.
        EXPECT_EQ(g.collided, c.expectedX < c.distance ? 1 : 0);
    }
}
