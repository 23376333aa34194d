#include <gtest/gtest.h>

#include <list>

#include "engine/MathHelpers.h"
#include "level/LevelBspTree.h"

// The tree's dot products and copy lengths come from the math module, which
// rounds once from double precision. These fixtures sit where a product
// rounded in single precision would come out one step different.

namespace
{

// An edge as the builder makes it: length2D, normalise2D, normal to the left.
BspNode* builtEdge(float x1, float y1, float x2, float y2)
{
    BspNode* n = new BspNode();
    n->x1 = x1;
    n->y1 = y1;
    n->x2 = x2;
    n->y2 = y2;
    Vector2D d(x2 - x1, y2 - y1);
    n->length = length2D(&d);
    normalise2D(&d);
    n->directionX = d.x;
    n->directionY = d.y;
    n->normalX = -d.y;
    n->normalY = d.x;
    return n;
}

void deleteAll(std::list<BspNode*>& nodes)
{
    for (BspNode* n : nodes)
        delete n;
    nodes.clear();
}

TEST(BspArithmetic, StraightRunJoinsAtTheThreshold)
{
    // The two directions' dot product is 0.99990004 when rounded once and
    // exactly 0.9999f when each product is rounded: the run is straight.
    std::list<BspNode*> nodes = {builtEdge(0, 0, 314, 1), builtEdge(314, 1, 679, -3)};
    float first = nodes.front()->length, second = nodes.back()->length;
    LevelBspTree::optimiseInitialNodeList(nodes);
    ASSERT_EQ(nodes.size(), 1u);
    const BspNode* joined = nodes.front();
    EXPECT_EQ(joined->x1, 0.0f);
    EXPECT_EQ(joined->y1, 0.0f);
    EXPECT_EQ(joined->x2, 679.0f);
    EXPECT_EQ(joined->y2, -3.0f);
    EXPECT_EQ(joined->length, first + second);
    deleteAll(nodes);
}

TEST(BspArithmetic, CutPiecesMeasureTheDistanceBetweenTheirEnds)
{
    // Two walls on one slanted line, running opposite ways and overlapping
    // from (4097, 59) to (8194, 118): each keeps the part the other does
    // not cover, and each piece is as long as the distance between its ends.
    std::list<BspNode*> nodes = {builtEdge(0, 0, 8194, 118), builtEdge(12291, 177, 4097, 59)};
    LevelBspTree::optimiseInitialNodeList(nodes);
    ASSERT_EQ(nodes.size(), 2u);
    const BspNode* upper = nodes.front(); // the second wall's uncovered part
    const BspNode* lower = nodes.back();  // the first wall's uncovered part
    EXPECT_EQ(upper->x1, 12291.0f);
    EXPECT_EQ(upper->x2, 8194.0f);
    EXPECT_EQ(lower->x1, 0.0f);
    EXPECT_EQ(lower->x2, 4097.0f);
    for (const BspNode* n : nodes)
    {
        Vector2D a(n->x1, n->y1), b(n->x2, n->y2);
        EXPECT_EQ(n->length, distance2D(&a, &b));
    }
    // 4097.4248 to the nearest float; summed in single precision it is 4097.4243.
    EXPECT_EQ(lower->length, 4097.4248046875f);
    deleteAll(nodes);
}

TEST(BspArithmetic, RayStartingOnAnEdgeEndsAtItsProjection)
{
    // A start on a slanted edge's line projects onto itself: the ray ends
    // exactly where it starts.
    BspNode* edge = builtEdge(0, 0, 30, 40);
    LevelBspTree::clear();
    LevelBspTree::root = edge;
    Vector2D start(1.25f, 5.0f / 3.0f), end(100, -100);
    ASSERT_EQ(edge->distance(start.x, start.y), 0.0f);
    EXPECT_EQ(LevelBspTree::raycast(&start, &end), edge);
    EXPECT_EQ(end.x, 1.25f);
    EXPECT_EQ(end.y, 5.0f / 3.0f);
    LevelBspTree::clear();
}

} // namespace
