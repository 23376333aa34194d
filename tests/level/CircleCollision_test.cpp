#include <gtest/gtest.h>

#include <cmath>

#include "fluid/MoverManager.h"
#include "level/CircleCollision.h"
#include "level/LevelBspTree.h"

namespace
{

// Builds a loose edge whose normal is its direction turned left, (-dy, dx): from (0, 0) to (100,
// 0) the normal is (0, 1). The two ends must differ, since a zero length would make the direction
// a division by zero.
BspNode* makeEdge(float x1, float y1, float x2, float y2, float friction = 0.5f)
{
    BspNode* n = new BspNode();
    n->x1 = x1;
    n->y1 = y1;
    n->x2 = x2;
    n->y2 = y2;
    float dx = x2 - x1, dy = y2 - y1;
    n->length = std::sqrt(dx * dx + dy * dy);
    n->directionX = dx / n->length;
    n->directionY = dy / n->length;
    n->normalX = -n->directionY;
    n->normalY = n->directionX;
    n->friction = friction;
    return n;
}

// Each test starts from a tree made of just the floor edge as root, with no moving edges; TearDown
// empties both stores again, so no edge outlives its test.
class CircleCollisionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LevelBspTree::clear();
        MoverManager::clearCollideableNodes();
        // The floor from (0, 0) to (100, 0): normal (0, 1), solid below.
        LevelBspTree::root = makeEdge(0, 0, 100, 0, 0.25f);
    }
    void TearDown() override
    {
        LevelBspTree::clear();
        MoverManager::clearCollideableNodes();
    }
};

TEST_F(CircleCollisionTest, NothingInReach)
{
    // The centre is 10 below the floor, beyond the radius of 2, so the walk goes only to the
    // floor's empty back side and nothing is collected: the centre is untouched, friction falls
    // back to 1 and the normal to zero.
    float c[2] = {50, -10};
    EXPECT_FALSE(CircleCollision::collisionTest(c, 2.0f));
    EXPECT_EQ(CircleCollision::contactCount, 0u);
    EXPECT_EQ(CircleCollision::contactFriction, 1.0f);
    EXPECT_EQ(CircleCollision::contactNormal, Vector2D(0, 0));
    EXPECT_EQ(c[0], 50.0f);
    EXPECT_EQ(c[1], -10.0f);
    EXPECT_TRUE(CircleCollision::points.empty());
    EXPECT_TRUE(CircleCollision::lines.empty());
}

TEST_F(CircleCollisionTest, RestingOnAnEdgeCountsEveryPass)
{
    float c[2] = {50, -1};
    EXPECT_TRUE(CircleCollision::collisionTest(c, 2.0f));
    // Four contacts: in the first pass the foot point (50, 0), at distance 1, pushes the centre
    // from -1 to -2. The line then sits at d = -2 = -r and counts in each of the three passes with
    // a push of zero. The normals sum to 4 in y and average to 1.
    EXPECT_EQ(CircleCollision::contactCount, 4u);
    EXPECT_FLOAT_EQ(CircleCollision::contactNormal.x, 0.0f);
    EXPECT_FLOAT_EQ(CircleCollision::contactNormal.y, 1.0f);
    EXPECT_FLOAT_EQ(CircleCollision::contactFriction, 0.25f);
    EXPECT_FLOAT_EQ(c[0], 50.0f);
    EXPECT_FLOAT_EQ(c[1], -2.0f);
}

TEST_F(CircleCollisionTest, CentrePastTheLineIsPushedBack)
{
    float c[2] = {50, 1};
    EXPECT_TRUE(CircleCollision::collisionTest(c, 2.0f));
    // The foot point lies above the centre, so it first pushes the centre up to 2 with normal (0,
    // -1). The line then pushes it down by r + d = 4 to -2 and counts twice more. The y normals
    // sum -1 + 1 + 1 + 1 = 2, and 2 over 4 is 0.5.
    EXPECT_EQ(CircleCollision::contactCount, 4u);
    EXPECT_FLOAT_EQ(CircleCollision::contactNormal.x, 0.0f);
    EXPECT_FLOAT_EQ(CircleCollision::contactNormal.y, 0.5f);
    EXPECT_FLOAT_EQ(c[1], -2.0f);

    // Exactly on the line: no point contact, the line moves it to -r.
    float on[2] = {50, 0};
    EXPECT_TRUE(CircleCollision::collisionTest(on, 2.0f));
    EXPECT_FLOAT_EQ(on[1], -2.0f);
    // At distance zero the point gives no direction and is skipped, leaving only the line's three
    // contacts.
    EXPECT_EQ(CircleCollision::contactCount, 3u);
}

TEST_F(CircleCollisionTest, EndPoints)
{
    float far[2] = {103, -1};
    // The centre's projection along the edge, 103, lies more than the radius past the length of
    // 100, so not even the end point is offered.
    EXPECT_FALSE(CircleCollision::collisionTest(far, 2.0f));
    EXPECT_EQ(far[0], 103.0f);

    float near[2] = {101, -1};
    // The projection 101 is within the radius past the end, so the end point (100, 0), at distance
    // sqrt 2, pushes the centre out radially.
    EXPECT_TRUE(CircleCollision::collisionTest(near, 2.0f));
    float dx = near[0] - 100, dy = near[1];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 2.0f, 1e-5f);
    EXPECT_NEAR(near[0] - 100, -near[1], 1e-5f); // moved radially, along (1, -1)
}

TEST_F(CircleCollisionTest, UncollideableEdgesAreSkippedButWalked)
{
    // A second floor below the first, in the first's back subtree.
    BspNode* lower = makeEdge(0, -10, 100, -10, 0.75f);
    LevelBspTree::root->back = lower;
    lower->parent = LevelBspTree::root;
    LevelBspTree::root->collideable = false;
    float c[2] = {50, -11};
    // The centre is 11 below the root, beyond the radius, so the walk goes only to the back child.
    // There the lower floor is 1 away, which puts the centre at -12 and gives its friction of
    // 0.75.
    EXPECT_TRUE(CircleCollision::collisionTest(c, 2.0f));
    EXPECT_FLOAT_EQ(c[1], -12.0f);
    EXPECT_FLOAT_EQ(CircleCollision::contactFriction, 0.75f);
}

TEST_F(CircleCollisionTest, MovingEdgesOnlyInTheFullTest)
{
    BspNode* wall = makeEdge(200, 0, 300, 0, 0.0f);
    MoverManager::addCollideableNode(*wall);
    delete wall;
    float a[2] = {250, -1};
    EXPECT_TRUE(CircleCollision::collisionTest(a, 2.0f));
    EXPECT_FLOAT_EQ(a[1], -2.0f);
    EXPECT_FLOAT_EQ(CircleCollision::contactFriction, 0.0f);
    float b[2] = {250, -1};
    // The static test reads only the tree, whose floor spans x from 0 to 100, so the centre at x =
    // 250 meets nothing and stays put.
    EXPECT_FALSE(CircleCollision::collisionTestStatic(b, 2.0f));
    EXPECT_EQ(b[1], -1.0f);
}

TEST_F(CircleCollisionTest, SharedCornerPointCountsOnce)
{
    // A wall from the floor's end down into the solid: a convex corner at
    // (100, 0) that both edges offer as an end point.
    BspNode* wall = makeEdge(100, 0, 100, 100, 0.75f);
    LevelBspTree::root->back = wall; // reached through the floor's straddling node
    wall->parent = LevelBspTree::root;
    float c[2] = {101, -1};
    EXPECT_TRUE(CircleCollision::collisionTest(c, 2.0f));
    // The first copy of the corner pushes the circle out to distance 2; the
    // second then touches no more, and the next pass finds nothing.
    EXPECT_EQ(CircleCollision::contactCount, 1u);
    // The centre ends at the radius of 2 from the corner along the diagonal: (100 + sqrt 2, -sqrt
    // 2).
    EXPECT_NEAR(c[0] - 100, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(c[1], -std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(CircleCollision::contactNormal.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(CircleCollision::contactNormal.y, std::sqrt(0.5f), 1e-6f);
}

TEST_F(CircleCollisionTest, NoTreeNoContacts)
{
    LevelBspTree::clear();
    float c[2] = {50, -1};
    // With no root the walk finds nothing, and friction keeps its default of 1.
    EXPECT_FALSE(CircleCollision::collisionTestStatic(c, 2.0f));
    EXPECT_EQ(CircleCollision::contactFriction, 1.0f);
}

} // namespace
