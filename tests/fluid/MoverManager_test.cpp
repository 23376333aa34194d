/*
 * Exercises movers and the manager that carries level polygons and objects with them. A mover
 * advances its progress along a straight path according to its state, and runMovers adds each
 * mover's move to every polygon and object sharing its id. pushPolygonParticles sweeps fluid drops
 * in front of a moving polygon, and updateCollideableNodes rebuilds the edges that drops collide
 * with. All of this lives in static lists: Level::polygons, the MoverManager lists, the
 * LevelObjectsManager lists and the particle list. Each test builds its scene on the FluidWorld
 * fixture, and polygons go into Level::polygons before addMover, which the tests expect to build
 * the dynamic polygon.
 */
#include "FluidTestWorld.h"

#include "level/LevelObject.h"
#include "level/LevelObjectsManager.h"

#include <cmath>
#include <limits>

using namespace fluidtest;

namespace
{
// One step at 75 steps per second, so speeds written as multiples of 75 move a whole number of
// units per step; for example 75 * 3 moves 3.
const float dt = 1.0f / 75.0f;

// setEndPoint after setStartPoint is what fixes the path's length and direction, as PathAndReset
// shows.
Mover makeMover(uint32_t id, Vector2D start, Vector2D end, float speed)
{
    Mover m;
    m.id = id;
    m.speed = speed;
    m.setStartPoint(start.x, start.y);
    m.setEndPoint(end.x, end.y);
    return m;
}

class MoverManagerTest : public FluidWorld
{
protected:
    void TearDown() override
    {
        // These static lists outlive a test; emptying them keeps one test's objects from being
        // carried or counted in the next.
        LevelObjectsManager::staticObjects.clear();
        LevelObjectsManager::animatedObjects.clear();
        FluidWorld::TearDown();
    }

    // The box (0, 0)-(10, 10) carried by mover 5, which has one dynamic polygon.
    Polygon2D& addCarriedBox()
    {
        // Pushed before addMover so that the mover's dynamic polygon is built from this box.
        Level::polygons.push_back(makeBox(0.0f, 0.0f, 10.0f, 10.0f, 5, 0.7f));
        MoverManager::addMover(makeMover(5, Vector2D(0.0f, 0.0f), Vector2D(100.0f, 0.0f), 75.0f));
        return Level::polygons.back();
    }
};
} // namespace

// On a path of length 10, states 1 and 4 run towards the end, 2 and 3 towards the start, and any
// other state stays put. Overshooting the end turns 1 into 0 and 4 into 3, and overshooting the
// start turns 2 into 0 and 3 into 4, so 3 and 4 shuttle back and forth. Landing exactly on an end
// (9 + 1 = 10, 1 - 1 = 0) keeps the state. Negative speed runs backwards, a zero step still moves
// a little (speed 1e6 gives 0.1), NaN speed does nothing, +inf in state 1 jumps to the end and
// -inf in state 2 stays.
TEST(MoverTest, StateTable)
{
    struct Case
    {
        int state;
        float progress;
        float speed;
        float step;
        float expectedProgress;
        int expectedState;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The path is 10 long.
    const Case cases[] = {
        {1, 9.5f, 1.0f, 1.0f, 10.0f, 0},  {4, 9.5f, 1.0f, 1.0f, 10.0f, 3},  {1, 9.0f, 1.0f, 1.0f, 10.0f, 1},
        {2, 0.5f, 1.0f, 1.0f, 0.0f, 0},   {3, 0.5f, 1.0f, 1.0f, 0.0f, 4},   {2, 1.0f, 1.0f, 1.0f, 0.0f, 2},
        {3, 5.0f, 2.0f, 1.0f, 3.0f, 3},   {0, 5.0f, 1.0f, 1.0f, 5.0f, 0},   {7, 5.0f, 1.0f, 1.0f, 5.0f, 7},
        {1, 5.0f, -1.0f, 1.0f, 4.0f, 1},  {1, 0.0f, 1.0e6f, 0.0f, 0.1f, 1}, {1, 5.0f, nan, dt, 5.0f, 1},
        {1, 5.0f, inf, dt, 10.0f, 0},     {2, 5.0f, -inf, dt, 5.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.progress << " " << c.speed << " " << c.step);
        // (0, 0) to (6, 8) is a 6-8-10 triangle, which gives the path length 10 the table relies
        // on.
        Mover m = makeMover(1, Vector2D(0.0f, 0.0f), Vector2D(6.0f, 8.0f), c.speed);
        m.state = c.state;
        m.progress = c.progress;
        // Each case is a single run call from a hand-set state and progress, so no case depends on
        // another.
        m.run(c.step);
        EXPECT_FLOAT_EQ(m.progress, c.expectedProgress);
        EXPECT_EQ(m.state, c.expectedState);
    }
}

TEST(MoverTest, PathAndReset)
{
    Mover m;
    EXPECT_EQ(m.length, 0.0f);
    EXPECT_EQ(m.state, 0);
    m.setStartPoint(10.0f, 10.0f);
    // A path of zero length gives a zero direction instead of dividing by zero.
    m.setEndPoint(10.0f, 10.0f);
    EXPECT_EQ(m.direction, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(m.length, 0.0f);
    // From (10, 10) to (13, 14) is 3 across and 4 up, so the length is 5 and the direction is
    // (0.6, 0.8).
    m.setEndPoint(13.0f, 14.0f);
    EXPECT_EQ(m.length, 5.0f);
    EXPECT_FLOAT_EQ(m.direction.x, 0.6f);
    EXPECT_FLOAT_EQ(m.direction.y, 0.8f);
    m.progress = 3.0f;
    m.state = 4;
    m.reset();
    EXPECT_EQ(m.progress, 0.0f);
    EXPECT_EQ(m.state, 0);
}

// Two movers on id 3 move it 3 along x (225 / 75) and 4 along y (300 / 75) in one step. The
// polygon and the level object with id 3 both end at the sum (3, 4), while the polygon with id 4
// stays.
TEST_F(MoverManagerTest, MoversCarryPolygonsAndObjectsByTheSum)
{
    Level::polygons.push_back(makeBox(0.0f, 0.0f, 10.0f, 10.0f, 3));
    Level::polygons.push_back(makeBox(50.0f, 0.0f, 60.0f, 10.0f, 4));
    LevelObject object;
    object.id = 3;
    LevelObjectsManager::staticObjects.push_back(object);
    MoverManager::addMover(makeMover(3, Vector2D(0.0f, 0.0f), Vector2D(10.0f, 0.0f), 75.0f * 3.0f));
    MoverManager::addMover(makeMover(3, Vector2D(0.0f, 0.0f), Vector2D(0.0f, 10.0f), 75.0f * 4.0f));
    // A second mover on the same id adds no second dynamic polygon; only the id-3 box is dynamic.
    EXPECT_EQ(MoverManager::dynamicPolygons.size(), 1u);
    // Movers start in state 0, which does not move, so each is set running towards its end.
    for (Mover& m : MoverManager::movers)
        m.state = 1;
    MoverManager::runMovers(dt);
    EXPECT_FLOAT_EQ(Level::polygons.front().offset.x, 3.0f);
    EXPECT_FLOAT_EQ(Level::polygons.front().offset.y, 4.0f);
    EXPECT_EQ(Level::polygons.back().offset, Vector2D(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(LevelObjectsManager::staticObjects.front().offsetX, 3.0f);
    EXPECT_FLOAT_EQ(LevelObjectsManager::staticObjects.front().offsetY, 4.0f);
    // The previous offset follows at the end of the step.
    EXPECT_EQ(Level::polygons.front().previousOffset, Level::polygons.front().offset);

    // resetMovers puts every mover back at the start of its path.
    MoverManager::resetMovers();
    for (const Mover& m : MoverManager::movers)
        EXPECT_EQ(m.progress, 0.0f);
}

// Of three polygons sharing id 8, the non-collideable box and the two-point line get no dynamic
// polygon. Only the reversed box gets one, with a node per edge and a bounding box taken from its
// points.
TEST_F(MoverManagerTest, DynamicPolygonsOnlyForCollideableTriangulatedPolygons)
{
    Polygon2D ghost = makeBox(0.0f, 0.0f, 10.0f, 10.0f, 8);
    ghost.collideable = false;
    Level::polygons.push_back(ghost);
    Polygon2D line;
    line.id = 8;
    line.addPoint(0.0f, 0.0f);
    line.addPoint(5.0f, 0.0f);
    Level::polygons.push_back(line);
    // Listed the other way round: winding 0, edges reversed.
    Polygon2D reversed;
    reversed.id = 8;
    for (Vector2D p : {Vector2D(20, 0), Vector2D(20, 10), Vector2D(30, 10), Vector2D(30, 0)})
        reversed.addPoint(p.x, p.y);
    Level::polygons.push_back(reversed);
    MoverManager::addMover(makeMover(8, Vector2D(0.0f, 0.0f), Vector2D(1.0f, 0.0f), 1.0f));

    ASSERT_EQ(MoverManager::dynamicPolygons.size(), 1u);
    const DynamicPolygon& dp = MoverManager::dynamicPolygons.front();
    EXPECT_EQ(dp.polygon, &Level::polygons.back());
    EXPECT_EQ(dp.nodes.size(), 4u);
    EXPECT_EQ(dp.minX, 20.0f);
    EXPECT_EQ(dp.maxX, 30.0f);
    EXPECT_EQ(dp.minY, 0.0f);
    EXPECT_EQ(dp.maxY, 10.0f);
    // Every normal points into the polygon: from each edge's midpoint, one
    // unit along the normal lies inside.
    for (const BspNode& edge : dp.nodes)
    {
        const float mx = (edge.x1 + edge.x2) * 0.5f + edge.normalX;
        const float my = (edge.y1 + edge.y2) * 0.5f + edge.normalY;
        EXPECT_TRUE(mx > 20.0f && mx < 30.0f && my > 0.0f && my < 10.0f) << mx << ", " << my;
        EXPECT_EQ(edge.length, 10.0f);
        EXPECT_EQ(edge.owner, dp.polygon);
        EXPECT_TRUE(edge.collideable);
    }
    // moverPolygons still records all three id-8 polygons for the mover, including the two that
    // have no dynamic polygon.
    EXPECT_EQ(MoverManager::moverPolygons.begin()->second.size(), 3u);
}

// The carried box moves from offset 0 to 4 in one call. The drop at x 12 is 2 from the box's right
// side at 10 and ends 4 further on, the drop at 17.5 is recruited through it, and the one at 40
// stays out of reach.
TEST_F(MoverManagerTest, MovingPolygonCarriesAndPushesTouchedParticles)
{
    Polygon2D& box = addCarriedBox();
    Particle& touched = addParticle(12.0f, 5.0f);
    Particle& chained = addParticle(17.5f, 5.0f);
    Particle& apart = addParticle(40.0f, 5.0f);
    box.offset = Vector2D(4.0f, 0.0f);
    // The move handled is the change since previousOffset, which is zero here; the call then sets
    // previousOffset to offset.
    MoverManager::pushPolygonParticles(dt);

    // Sub-steps 1.7, 1.7 and 0.6: touched from the start, three impulses.
    EXPECT_NEAR(touched.position.x, 16.0f, 1e-4f);
    // Each sub-step adds the impulse of the whole move over the step, 4 / dt, not of its own
    // piece, so the three sum to 12 / dt.
    EXPECT_NEAR(touched.impulse.x, 3.0f * 4.0f / dt, 1e-2f);
    // Within 6 of a touched drop after the first sub-step: recruited at its
    // end, in time for that sub-step's impulse, and carried by the later two.
    EXPECT_NEAR(chained.position.x, 17.5f + 2.3f, 1e-4f);
    EXPECT_NEAR(chained.impulse.x, 3.0f * 4.0f / dt, 1e-2f);
    EXPECT_EQ(apart.position.x, 40.0f);
    EXPECT_EQ(apart.impulse.x, 0.0f);
    EXPECT_EQ(box.previousOffset, box.offset);

    // Standing still pushes nothing.
    MoverManager::pushPolygonParticles(dt);
    EXPECT_NEAR(touched.position.x, 16.0f, 1e-4f);
}

// The box spans 0 to 10 on both axes, and a drop touches within 2.25 of a side, inclusive. The
// centre (5, 5) is 5 from every side and does not touch, while (5, 8) is 2 from the side at y 10
// and does. Touched drops move out of candidates.
TEST_F(MoverManagerTest, TouchDistanceTable)
{
    addCarriedBox();
    DynamicPolygon& dp = MoverManager::dynamicPolygons.front();
    struct Case
    {
        float x, y;
        bool touches;
    };
    const Case cases[] = {{12.25f, 5.0f, true}, {12.26f, 5.0f, false}, {-2.25f, 5.0f, true}, {-2.3f, 5.0f, false},
                          {5.0f, 5.0f, false},  {5.0f, 8.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Particle p;
        p.position = Vector2D(c.x, c.y);
        std::list<Particle*> candidates = {&p};
        std::list<Particle*> touched;
        std::list<ParticleGroup*> groups, touchedGroups;
        MoverManager::findTouchingParticles(dp, Vector2D(0.0f, 0.0f), touched, touchedGroups, candidates, groups);
        EXPECT_EQ(touched.size(), c.touches ? 1u : 0u);
        EXPECT_EQ(candidates.size(), c.touches ? 0u : 1u);
    }

    // Ice bodies touch with their own radius and join at the back.
    ParticleGroup near, far;
    // near is 5 from the box's right side, within its radius 5, while far is 6 away and stays out.
    near.centre = Vector2D(15.0f, 5.0f);
    near.radius = 5.0f;
    far.centre = Vector2D(16.0f, 5.0f);
    far.radius = 5.0f;
    std::list<Particle*> none, touched;
    std::list<ParticleGroup*> groups = {&far, &near}, touchedGroups;
    MoverManager::findTouchingParticles(dp, Vector2D(0.0f, 0.0f), touched, touchedGroups, none, groups);
    EXPECT_EQ(touchedGroups, (std::list<ParticleGroup*>{&near}));
}

// b at exactly 6 joins, since the limit is inclusive, and c at 6.01 does not. d is 5 from b but is
// not recruited through it in the same call. Joiners go to the front of touched.
TEST_F(MoverManagerTest, NearbyParticlesJoinWithinSixUnits)
{
    Particle a, b, c, d;
    a.position = Vector2D(0.0f, 0.0f);
    b.position = Vector2D(6.0f, 0.0f);
    c.position = Vector2D(0.0f, 6.01f);
    d.position = Vector2D(11.0f, 0.0f); // within 6 of b only, which joins in this call
    std::list<Particle*> touched = {&a};
    std::list<Particle*> candidates = {&b, &c, &d};
    MoverManager::addNearbyParticles(candidates, touched, 6.0f);
    EXPECT_EQ(touched, (std::list<Particle*>{&b, &a}));
    EXPECT_EQ(candidates, (std::list<Particle*>{&c, &d}));
}

// The box moved by 4 covers x 4 to 14, so the drop at 13 is inside and gets killed. The one at 14
// lies on the edge and the one at 3 is outside the moved box, so neither is killed.
TEST_F(MoverManagerTest, ParticlesStrictlyInsideTheMovedPolygonAreKilled)
{
    Polygon2D& box = addCarriedBox();
    box.offset = Vector2D(4.0f, 0.0f);
    Particle inside, onEdge, outside;
    inside.position = Vector2D(13.0f, 5.0f);
    onEdge.position = Vector2D(14.0f, 5.0f);
    outside.position = Vector2D(3.0f, 5.0f);
    std::list<Particle*> list = {&inside, &onEdge, &outside};
    MoverManager::killParticlesInsidePolygon(MoverManager::dynamicPolygons.front(), list);
    EXPECT_EQ(inside.killed, 1);
    EXPECT_EQ(onEdge.killed, 0);
    EXPECT_EQ(outside.killed, 0);
}

// Moving edges come from a 0.7 view square, the pushing uses 520 units.
TEST_F(MoverManagerTest, ViewSquareTable)
{
    struct Case
    {
        float bottom;
        bool pushes;
        bool collides;
    };
    // A box ending at y -520 or higher still pushes; down to -560 it still yields collision edges;
    // below that it does neither.
    const Case cases[] = {{-519.0f, true, true}, {-520.0f, true, true}, {-530.0f, false, true},
                          {-560.0f, false, true}, {-561.0f, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bottom);
        // Each case rebuilds the manager, polygons and particles, so boxes from earlier cases can
        // neither push nor collide.
        MoverManager::initialise();
        Level::polygons.clear();
        ParticleManager::particles.clear();
        Level::polygons.push_back(makeBox(0.0f, c.bottom - 10.0f, 10.0f, c.bottom, 5));
        MoverManager::addMover(makeMover(5, Vector2D(0.0f, 0.0f), Vector2D(100.0f, 0.0f), 75.0f));
        Polygon2D& box = Level::polygons.back();
        // The drop sits 2 right of the box at mid-height, within touching reach, so the one-unit
        // move carries it to 13 only where pushing applies.
        Particle& p = addParticle(12.0f, c.bottom - 5.0f);
        box.offset = Vector2D(1.0f, 0.0f);
        MoverManager::updateCollideableNodes();
        EXPECT_EQ(MoverManager::collideableNodes.size(), c.collides ? 4u : 0u);
        MoverManager::pushPolygonParticles(dt);
        EXPECT_EQ(p.position.x, c.pushes ? 13.0f : 12.0f);
        // previousOffset catches up even when nothing is pushed.
        EXPECT_EQ(box.previousOffset, box.offset);
    }
}

TEST_F(MoverManagerTest, CollisionEdgesFollowTheOffsetAndTheCollideableFlag)
{
    Polygon2D& box = addCarriedBox();
    box.offset = Vector2D(7.0f, -3.0f);
    MoverManager::updateCollideableNodes();
    ASSERT_EQ(MoverManager::collideableNodes.size(), 4u);
    float minX = 1e9f, minY = 1e9f;
    for (const BspNode& edge : MoverManager::collideableNodes)
    {
        minX = std::min(minX, std::min(edge.x1, edge.x2));
        minY = std::min(minY, std::min(edge.y1, edge.y2));
    }
    // The edges' lowest corner follows the offset from (0, 0) to (7, -3).
    EXPECT_EQ(minX, 7.0f);
    EXPECT_EQ(minY, -3.0f);

    // A particle falling onto the moved box lands on its moved top.
    Particle p;
    p.position = Vector2D(12.0f, -4.0f);
    // 60 * dt = 0.8 would take the drop from -4 to -3.2, past the moved top at y -3; it stops at
    // -5 instead, 2 above that top.
    p.velocity = Vector2D(0.0f, 60.0f);
    ParticleMover::moveParticle(&p, dt);
    EXPECT_NEAR(p.position.y, -5.0f, 1e-4f);

    // With collideable cleared the box yields no edges and pushes nothing, yet previousOffset
    // still follows the offset.
    box.collideable = false;
    Particle& q = addParticle(12.0f, -4.0f);
    box.offset = Vector2D(8.0f, -3.0f);
    MoverManager::updateCollideableNodes();
    EXPECT_TRUE(MoverManager::collideableNodes.empty());
    MoverManager::pushPolygonParticles(dt);
    EXPECT_EQ(q.position.x, 12.0f);
    EXPECT_EQ(box.previousOffset, box.offset);
}

TEST_F(MoverManagerTest, ExtremeMovesStayFinite)
{
    Polygon2D& box = addCarriedBox();
    Particle& p = addParticle(12.0f, 5.0f);
    // A zero time step gives the smallest time step's impulse, not infinity.
    box.offset = Vector2D(1.0f, 0.0f);
    MoverManager::pushPolygonParticles(0.0f);
    EXPECT_TRUE(std::isfinite(p.impulse.x));
    EXPECT_NEAR(p.position.x, 13.0f, 1e-5f);

    // A huge jump is cut into a bounded number of pieces and still carries.
    p.impulse = Vector2D(0.0f, 0.0f);
    // The drop is expected near 12 + 100001, and the camera follows the box so that it stays
    // within the pushing range ViewSquareTable shows.
    box.offset = Vector2D(100001.0f, 0.0f);
    Camera::position = box.offset;
    MoverManager::pushPolygonParticles(dt);
    EXPECT_NEAR(p.position.x, 100013.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(p.impulse.x));
}

// Commands answer under their typed names but are stored upper-cased, as the count of "MOVERCOUNT"
// shows. resetMovers also turns both draw switches off, and shutdown empties the lists and
// unregisters the commands.
TEST_F(MoverManagerTest, ConsoleAndReset)
{
    addCarriedBox();
    GLConsole::clear();
    for (const char* line : {"MoverCount", "MoverDraw true", "DynamicNodeDraw true"})
    {
        std::strcpy(GLConsole::inputLine, line);
        GLConsole::runCommand();
    }
    EXPECT_EQ(GLConsole::getOutputText(),
              "\nMoverCount is 1\nMoverDraw is now true\nDynamicNodeDraw is now true");
    MoverManager::resetMovers();
    EXPECT_FALSE(MoverManager::moverDraw);
    EXPECT_FALSE(MoverManager::dynamicNodeDraw);
    MoverManager::shutdown();
    EXPECT_TRUE(MoverManager::movers.empty());
    EXPECT_TRUE(MoverManager::dynamicPolygons.empty());
    EXPECT_EQ(GLConsole::commands.count("MOVERCOUNT"), 0u);
}
