#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <set>
#include <tuple>
#include <vector>

#include "engine/GLTextureManager.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/Polygon2D.h"

namespace
{

class LevelBspTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
    }
    void TearDown() override
    {
        LevelBspTree::clear();
        Level::polygons.clear();
        for (BspNode* n : nodes)
            delete n;
        nodes.clear();
    }

    BspNode* edge(float x1, float y1, float x2, float y2, Polygon2D* owner = nullptr, bool caulk = false)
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
        n->owner = owner ? owner : &plain;
        n->caulk = caulk;
        nodes.push_back(n);
        return n;
    }

    // The end points of the list's edges, rounded to whole units, as a set.
    static std::multiset<std::tuple<int, int, int, int>> ends(const std::list<BspNode*>& list)
    {
        std::multiset<std::tuple<int, int, int, int>> s;
        for (const BspNode* n : list)
            s.insert(std::make_tuple((int)std::lround(n->x1), (int)std::lround(n->y1), (int)std::lround(n->x2),
                                     (int)std::lround(n->y2)));
        return s;
    }

    // Runs the optimisation pass on a list of our own edges; deleted edges
    // are taken out of `nodes` so that TearDown deletes only survivors.
    std::list<BspNode*> optimise(std::list<BspNode*> list)
    {
        std::set<BspNode*> before(list.begin(), list.end());
        for (BspNode* n : list)
            nodes.erase(std::find(nodes.begin(), nodes.end(), n));
        LevelBspTree::optimiseInitialNodeList(list);
        for (BspNode* n : list)
            nodes.push_back(n);
        return list;
    }

    static Polygon2D polygon(std::vector<float> pts, int mode = 0)
    {
        Polygon2D p;
        for (std::size_t i = 0; i + 1 < pts.size(); i += 2)
            p.addPoint(pts[i], pts[i + 1]);
        p.collideable = mode != 1 && mode != 3;
        p.drawStatic = mode != 2 && mode != 3;
        return p;
    }

    Polygon2D plain;
    std::vector<BspNode*> nodes;
};

using E = std::tuple<int, int, int, int>;

TEST_F(LevelBspTreeTest, SharedWallsAreRemovedAndStraightRunsJoined)
{
    std::list<BspNode*> list = {edge(0, 0, 10, 0),    edge(10, 0, 10, 10), edge(10, 10, 0, 10),
                                edge(0, 10, 0, 0),    edge(10, 0, 20, 0),  edge(20, 0, 20, 10),
                                edge(20, 10, 10, 10), edge(10, 10, 10, 0)};
    std::list<BspNode*> out = optimise(list);
    EXPECT_EQ(ends(out), (std::multiset<E>{E(10, 10, 0, 10), E(0, 10, 0, 0), E(0, 0, 20, 0), E(20, 0, 20, 10),
                                           E(20, 10, 10, 10)}));
    for (const BspNode* n : out)
    {
        if (n->x1 == 0 && n->y1 == 0)
        {
            EXPECT_FLOAT_EQ(n->length, 20.0f);
        }
    }
}

TEST_F(LevelBspTreeTest, OverlappingOppositeWallsAreCut)
{
    // A square's bottom standing on a longer wall's top.
    std::list<BspNode*> out = optimise({edge(10, 0, 20, 0), edge(30, 0, 0, 0)});
    EXPECT_EQ(ends(out), (std::multiset<E>{E(10, 0, 0, 0), E(30, 0, 20, 0)}));
    for (const BspNode* n : out)
    {
        EXPECT_FLOAT_EQ(n->length, 10.0f);
        EXPECT_FLOAT_EQ(n->directionX, -1.0f);
    }
}

TEST_F(LevelBspTreeTest, DestructableWallsStay)
{
    Polygon2D breakable;
    breakable.destructable = true;
    std::list<BspNode*> out =
        optimise({edge(0, 0, 10, 0), edge(10, 0, 0, 0, &breakable), edge(10, 0, 20, 0, &breakable)});
    EXPECT_EQ(out.size(), 3u);
}

// Found while testing: two walls on the same line, facing the same way and
// overlapping (a polygon laid over another), were cut down to their common
// part, and the rest of the wall vanished.
TEST_F(LevelBspTreeTest, SameWayOverlapKeepsTheWholeWall)
{
    std::list<BspNode*> out = optimise({edge(0, 0, 10, 0), edge(5, 0, 15, 0)});
    EXPECT_EQ(ends(out), (std::multiset<E>{E(0, 0, 10, 0), E(5, 0, 15, 0)}));
}

// Found while testing: a wall continued in a straight line by a caulk edge
// was joined into it and then removed with the caulk.
TEST_F(LevelBspTreeTest, WallIsNotJoinedToCaulk)
{
    Polygon2D invisible;
    std::list<BspNode*> list = {edge(0, 0, 10, 0), edge(10, 0, 20, 0, &invisible, true)};
    std::list<BspNode*> out = optimise(list);
    ASSERT_EQ(out.size(), 2u);
    for (BspNode* n : nodes)
        if (std::find(out.begin(), out.end(), n) == out.end())
            ADD_FAILURE();
    LevelBspTree::removeCaulkNodes(out);
    nodes.clear();
    nodes.assign(out.begin(), out.end());
    EXPECT_EQ(ends(out), (std::multiset<E>{E(0, 0, 10, 0)}));
}

TEST_F(LevelBspTreeTest, TreeFromLevelPolygons)
{
    // Two squares side by side (one wound each way) and a caulk square over
    // the right half of the right square's top: the shared wall goes, the
    // caulk contributes nothing and cuts the top it covers.
    Level::polygons.push_back(polygon({0, 0, 10, 0, 10, 10, 0, 10}));
    Level::polygons.push_back(polygon({10, 0, 10, 10, 20, 10, 20, 0}));
    Level::polygons.push_back(polygon({15, 10, 20, 10, 20, 20, 15, 20}, 3));
    Level::polygons.push_back(polygon({100, 0, 110, 0, 110, 10, 100, 10}, 1)); // drawn only
    LevelBspTree::create();
    std::list<BspNode*> all;
    LevelBspTree::getNodeList(all);
    EXPECT_EQ(LevelBspTree::treeSizeRecursive(LevelBspTree::root), (int)all.size());
    EXPECT_EQ(LevelBspTree::walkNode, LevelBspTree::root);
    // Left, bottom (joined), right, and the top in two parts (0..10, 10..15).
    std::multiset<E> got = ends(all);
    EXPECT_EQ(got.count(E(10, 0, 10, 10)) + got.count(E(10, 10, 10, 0)), 0u);
    EXPECT_EQ(all.size(), 5u);
    for (const BspNode* n : all)
    {
        EXPECT_FALSE(n->caulk);
        EXPECT_NE(n->owner, &Level::polygons.back());
        EXPECT_LE(std::max(n->x1, n->x2), 20.0f);
        // Normals point into the solid: the midpoint of the edge nudged along
        // the normal is inside one of the two squares.
        float mx = (n->x1 + n->x2) / 2 + n->normalX, my = (n->y1 + n->y2) / 2 + n->normalY;
        EXPECT_TRUE(mx > 0 && mx < 20 && my > 0 && my < 10) << mx << "," << my;
    }
    // The top run over the caulk is gone.
    for (const BspNode* n : all)
    {
        if (n->y1 == 10 && n->y2 == 10)
        {
            EXPECT_LE(std::max(n->x1, n->x2), 15.0f);
        }
    }
}

TEST_F(LevelBspTreeTest, PartitionToleranceAndSplitting)
{
    BspNode* splitter = edge(0, 0, 10, 0); // normal (0, 1): front is y >= 0
    BspNode* lean = edge(5, 1, 6, -0.05f); // end 0.05 behind: front, unsplit
    BspNode* cross = edge(3, 5, 3, -5);    // crosses: split at (3, 0)
    for (BspNode* n : {splitter, lean, cross})
        nodes.erase(std::find(nodes.begin(), nodes.end(), n));
    std::list<BspNode*> list = {lean, cross};
    LevelBspTree::bspPartition(splitter, list);
    LevelBspTree::root = splitter;
    ASSERT_NE(splitter->front, nullptr);
    ASSERT_NE(splitter->back, nullptr);
    // Behind the splitter: only the lower piece of the crossing edge.
    BspNode* back = splitter->back;
    EXPECT_EQ(back->parent, splitter);
    EXPECT_EQ(back->back, nullptr);
    EXPECT_EQ(back->front, nullptr);
    EXPECT_EQ(back->x1, 3.0f);
    EXPECT_FLOAT_EQ(back->y1, 0.0f);
    EXPECT_EQ(back->y2, -5.0f);
    EXPECT_FLOAT_EQ(back->length, 5.0f);
    std::list<BspNode*> all;
    LevelBspTree::getNodeList(all);
    EXPECT_EQ(all.front(), back); // in order: back subtree first
    bool leanFound = false;
    for (BspNode* n : all)
        leanFound = leanFound || n == lean;
    EXPECT_TRUE(leanFound);
}

TEST_F(LevelBspTreeTest, TiesKeepTheEarliestSplitter)
{
    std::list<BspNode*> list = {edge(0, 0, 10, 0), edge(0, 5, 10, 5)};
    // Each has the other on one side: equal scores, the first wins.
    EXPECT_EQ(LevelBspTree::choosePartitionNode(list), list.begin());
    std::list<BspNode*> empty;
    EXPECT_EQ(LevelBspTree::choosePartitionNode(empty), empty.end());
}

TEST_F(LevelBspTreeTest, RayCasts)
{
    // Two walls x = 10 and x = 20 as thin boxes.
    Level::polygons.push_back(polygon({10, -50, 11, -50, 11, 50, 10, 50}));
    Level::polygons.push_back(polygon({20, -50, 21, -50, 21, 50, 20, 50}));
    LevelBspTree::create();
    Vector2D s(0, 5), e(30, 5);
    BspNode* hit = LevelBspTree::raycast(&s, &e);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->x1, 10.0f);
    EXPECT_EQ(hit->x2, 10.0f);
    EXPECT_FLOAT_EQ(e.x, 10.0f);
    EXPECT_FLOAT_EQ(e.y, 5.0f);

    // From the other side: the wall at x = 21 is hit first.
    Vector2D s2(40, 5), e2(0, 5);
    hit = LevelBspTree::raycast(&s2, &e2);
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(e2.x, 21.0f);

    // Nothing in the way: null, the end stays.
    Vector2D s3(0, 60), e3(30, 60);
    EXPECT_EQ(LevelBspTree::raycast(&s3, &e3), nullptr);
    EXPECT_EQ(e3.x, 30.0f);

    // Start equal to end: null.
    Vector2D s4(0, 0), e4(0, 0);
    EXPECT_EQ(LevelBspTree::raycast(&s4, &e4), nullptr);

    // A start on an edge returns that edge even when it does not collide;
    // the end is the start's projection, kept 0.025 inside the edge.
    for (BspNode* n : std::list<BspNode*>([] {
             std::list<BspNode*> l;
             LevelBspTree::getNodeList(l);
             return l;
         }()))
        n->collideable = false;
    Vector2D s5(10.01f, 0.0f), e5(0, 0);
    hit = LevelBspTree::raycast(&s5, &e5);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->x1, 10.0f);
    EXPECT_FLOAT_EQ(e5.x, 10.0f);
    EXPECT_NEAR(e5.y, 0.0f, 1e-5f);

    // Uncollideable walls are passed through otherwise.
    Vector2D s6(0, 5), e6(30, 5);
    EXPECT_EQ(LevelBspTree::raycast(&s6, &e6), nullptr);
    LevelBspTree::resetTree();
    Vector2D s7(0, 5), e7(30, 5);
    EXPECT_NE(LevelBspTree::raycast(&s7, &e7), nullptr);

    // Near an edge's end the ray end stays 0.025 inside the edge.
    LevelBspTree::clear();
    BspNode* lone = edge(0, 0, 10, 0);
    nodes.pop_back(); // the tree owns it now
    LevelBspTree::root = lone;
    Vector2D s8(9.99f, 0.01f), e8(9.99f, -20.0f);
    EXPECT_EQ(LevelBspTree::raycast(&s8, &e8), lone);
    EXPECT_FLOAT_EQ(e8.x, 9.975f);
    EXPECT_FLOAT_EQ(e8.y, 0.0f);
}

TEST_F(LevelBspTreeTest, SquaresSharingOnlyACornerKeepAllWalls)
{
    // Touching at (10, 10) only: nothing is shared, nothing is joined.
    Level::polygons.push_back(polygon({0, 0, 10, 0, 10, 10, 0, 10}));
    Level::polygons.push_back(polygon({10, 10, 20, 10, 20, 20, 10, 20}));
    LevelBspTree::create();
    std::list<BspNode*> all;
    LevelBspTree::getNodeList(all);
    EXPECT_EQ(all.size(), 8u);
    // A ray exactly through the shared corner stops there.
    Vector2D s(20, 0), e(0, 20);
    BspNode* hit = LevelBspTree::raycast(&s, &e);
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(e.x, 10.0f);
    EXPECT_FLOAT_EQ(e.y, 10.0f);
}

TEST_F(LevelBspTreeTest, EdgeIntersectFastRejectsEndsOutside)
{
    struct Case
    {
        Vector2D a0, a1, b0, b1;
        bool hit;
    } cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true},
        {{0, 0}, {10, 0}, {5, 1}, {5, 5}, false},     // b does not reach a's line
        {{0, 0}, {10, 0}, {11, -5}, {11, 5}, false},  // beyond a's end
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},    // parallel
        {{0, 0}, {10, 0}, {10, -5}, {10, 5}, true},   // exactly at a's end: t = 1
        {{0, 0}, {10, 0}, {0, -5}, {0, 5}, true},     // exactly at a's start: t = +0
    };
    for (const Case& c : cases)
    {
        Vector2D a1 = c.a1;
        EXPECT_EQ(LevelBspTree::edgeIntersectFast(c.a0, a1, c.b0, c.b1), c.hit);
        if (!c.hit)
        {
            EXPECT_EQ(a1, c.a1);
        }
    }
}

TEST_F(LevelBspTreeTest, DeepTreesNeedNoDeepRecursion)
{
    // A chain of 300000 nodes, each the front child of the one before: the
    // walks, the cast and the deletion use stacks of their own.
    const int depth = 300000;
    BspNode* top = nullptr;
    BspNode* prev = nullptr;
    for (int i = 0; i < depth; ++i)
    {
        BspNode* n = new BspNode();
        n->x1 = 0;
        n->y1 = (float)-i;
        n->x2 = 1;
        n->y2 = (float)-i;
        n->directionX = 1;
        n->normalY = 1;
        n->length = 1;
        n->parent = prev;
        if (prev)
            prev->front = n;
        else
            top = n;
        prev = n;
    }
    LevelBspTree::root = top;
    EXPECT_EQ(LevelBspTree::treeDepthRecursive(top), depth);
    EXPECT_EQ(LevelBspTree::treeSizeRecursive(top), depth);
    std::list<BspNode*> all;
    LevelBspTree::getNodeList(all);
    EXPECT_EQ(all.size(), (std::size_t)depth);
    EXPECT_EQ(all.back(), prev);
    Vector2D s(0.5f, 10), e(0.5f, (float)-depth - 10);
    EXPECT_NE(LevelBspTree::raycast(&s, &e), nullptr);
    LevelBspTree::resetTree();
    LevelBspTree::clear(); // deletes them all
    EXPECT_EQ(LevelBspTree::root, nullptr);
}

} // namespace
