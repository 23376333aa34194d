// The circle collision keeps a copy of the static tree and a map of where
// its walk starts; both must follow the tree through every change. Each test
// here compares the collision, bit for bit, with a plain recursive
// statement of the contact model that reads the live tree, over a dense
// lattice of centres (including the corners of the map's cells and the
// floats next to them), for several radii in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <utility>
#include <vector>

#include "engine/GLConsole.h"
#include "fluid/MoverManager.h"
#include "level/CircleCollision.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/Polygon2D.h"

namespace
{

struct Outcome
{
    bool touched;
    float x, y;
    unsigned int count;
    float friction;
    float normalX, normalY;
};

uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

bool same(const Outcome& a, const Outcome& b)
{
    return a.touched == b.touched && bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && a.count == b.count &&
           bits(a.friction) == bits(b.friction) && bits(a.normalX) == bits(b.normalX) &&
           bits(a.normalY) == bits(b.normalY);
}

// The contact model as plainly as it can be said.
class Reference
{
public:
    Outcome run(float x, float y, float radius, bool withMovers)
    {
        r = radius;
        c[0] = x;
        c[1] = y;
        points.clear();
        lines.clear();
        if (withMovers)
            for (const BspNode& e : MoverManager::collideableNodes)
            {
                float d = e.normalX * (c[0] - e.x1) + e.normalY * (c[1] - e.y1);
                if (d < -r || d > r)
                    continue;
                add(&e);
            }
        walk(LevelBspTree::root);

        float sumX = 0.0f, sumY = 0.0f, frictions = 0.0f;
        unsigned int count = 0;
        bool touched = false;
        for (int pass = 0; pass < 3; ++pass)
        {
            bool hit = false;
            for (const Point& p : points)
            {
                float vx = p.x - c[0], vy = p.y - c[1];
                float len = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
                if (r > len && len > 0.0f)
                {
                    float ux = vx / len, uy = vy / len;
                    float push = r - len;
                    c[0] -= push * ux;
                    c[1] -= push * uy;
                    sumX += ux;
                    sumY += uy;
                    frictions += p.friction;
                    ++count;
                    hit = true;
                }
            }
            for (const BspNode* l : lines)
            {
                float d = l->normalX * (c[0] - l->x1) + l->normalY * (c[1] - l->y1);
                if (d >= -r)
                {
                    float push = r + d;
                    c[0] -= push * l->normalX;
                    c[1] -= push * l->normalY;
                    sumX += l->normalX;
                    sumY += l->normalY;
                    frictions += l->friction;
                    ++count;
                    hit = true;
                }
            }
            if (!hit)
                break;
            touched = true;
        }
        Outcome o{touched, c[0], c[1], count, 1.0f, 0.0f, 0.0f};
        if (count > 0)
        {
            float inv = 1.0f / static_cast<float>(count);
            o.friction = frictions * inv;
            o.normalX = sumX * inv;
            o.normalY = sumY * inv;
        }
        return o;
    }

private:
    struct Point
    {
        float x, y, friction;
    };

    void walk(const BspNode* e)
    {
        if (!e)
            return;
        float d = e->normalX * (c[0] - e->x1) + e->normalY * (c[1] - e->y1);
        if (d >= r)
            walk(e->front);
        else if (d < -r)
            walk(e->back);
        else
        {
            if (e->collideable)
                add(e);
            walk(e->back);
            walk(e->front);
        }
    }

    void add(const BspNode* e)
    {
        float t = e->directionX * (c[0] - e->x1) + e->directionY * (c[1] - e->y1);
        if (t >= 0.0f && t <= e->length)
        {
            lines.push_back(e);
            points.push_back({e->x1 + t * e->directionX, e->y1 + t * e->directionY, e->friction});
        }
        else if (t >= -r && t < 0.0f)
            points.push_back({e->x1, e->y1, e->friction});
        else if (t > e->length && t <= e->length + r)
            points.push_back({e->x1 + e->length * e->directionX, e->y1 + e->length * e->directionY, e->friction});
    }

    float r = 0.0f;
    float c[2] = {0.0f, 0.0f};
    std::vector<Point> points;
    std::vector<const BspNode*> lines;
};

Polygon2D shape(std::initializer_list<float> xy, float friction)
{
    Polygon2D p;
    for (auto i = xy.begin(); i != xy.end(); i += 2)
        p.addPoint(*i, *(i + 1));
    p.setFrictionLevel(friction);
    return p;
}

// Boxes, a shared wall, a straight run of two boxes, slopes and a thin
// sliver, shifted by (dx, dy).
void buildLevel(float dx, float dy)
{
    Level::polygons.clear();
    Level::polygons.push_back(shape({-100 + dx, 60 + dy, 100 + dx, 60 + dy, 100 + dx, 80 + dy, -100 + dx, 80 + dy}, 0.9f));
    Level::polygons.push_back(shape({-100 + dx, -80 + dy, -80 + dx, -80 + dy, -80 + dx, 60 + dy, -100 + dx, 60 + dy}, 0.8f));
    Level::polygons.push_back(shape({-80 + dx, 20 + dy, -40 + dx, 20 + dy, -40 + dx, 60 + dy, -80 + dx, 60 + dy}, 0.7f));
    Level::polygons.push_back(shape({-40 + dx, 40 + dy, 0 + dx, 40 + dy, 0 + dx, 60 + dy, -40 + dx, 60 + dy}, 0.6f));
    Level::polygons.push_back(shape({10 + dx, 60 + dy, 90 + dx, 10 + dy, 90 + dx, 60 + dy}, 0.5f));
    Level::polygons.push_back(shape({20.5f + dx, -30.25f + dy, 60.75f + dx, -10.5f + dy, 30.125f + dx, 5.5f + dy},
                                    0.4f));
    Level::polygons.push_back(shape({-30 + dx, -20 + dy, 10 + dx, -21 + dy, 10 + dx, -19.5f + dy}, 0.3f));
}

class CircleCollisionSameResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LevelBspTree::clear();
        MoverManager::clearCollideableNodes();
    }
    void TearDown() override
    {
        LevelBspTree::clear();
        Level::polygons.clear();
        MoverManager::clearCollideableNodes();
        GLConsole::clear();
    }

    // Every centre of the lattice with each radius in turn, the full test
    // and the static one alike; returns how many tests touched something.
    int expectSameEverywhere(const std::vector<float>& radii, const char* what)
    {
        int touched = 0, mismatches = 0;
        std::vector<float> lattice;
        for (float v = -120.0f; v <= 120.0f; v += 1.37f)
            lattice.push_back(v);
        // Corners of the map's cells, the floats beside them and a little
        // further off.
        for (float v = -120.0f; v <= 120.0f; v += 4.0f)
            for (float f : {v, std::nextafter(v, -1000.0f), std::nextafter(v, 1000.0f), v - 0.0008f, v + 0.0008f})
                lattice.push_back(f);
        std::vector<std::pair<float, float>> centres;
        for (float x : lattice)
            for (float y : lattice)
                centres.push_back({x, y});
        for (float radius : radii)
        {
            // Centres on and beside the lines at the radius from every edge,
            // where the walk's side tests turn.
            std::vector<std::pair<float, float>> all = centres;
            std::list<BspNode*> nodes;
            LevelBspTree::getNodeList(nodes);
            for (const BspNode* n : nodes)
                for (float t = -3.0f; t <= n->length + 3.0f; t += 0.73f)
                    for (float side : {radius, -radius})
                    {
                        const float x = n->x1 + t * n->directionX + side * n->normalX;
                        const float y = n->y1 + t * n->directionY + side * n->normalY;
                        for (float dx : {-1.0f, 0.0f, 1.0f})
                            for (float dy : {-1.0f, 0.0f, 1.0f})
                                all.push_back({dx == 0.0f ? x : std::nextafter(x, dx * 1000.0f),
                                               dy == 0.0f ? y : std::nextafter(y, dy * 1000.0f)});
                    }
            // Centres at the radius from an edge's end, where a corner's
            // contact turns from a push to none, and the floats beside them.
            for (const BspNode* n : nodes)
                for (int k = 0; k < 24; ++k)
                {
                    const float angle = 0.2618f * static_cast<float>(k) + 0.05f;
                    const float x = n->x1 + radius * std::cos(angle), y = n->y1 + radius * std::sin(angle);
                    for (float dx : {-1.0f, 0.0f, 1.0f})
                        for (float dy : {-1.0f, 0.0f, 1.0f})
                            all.push_back({dx == 0.0f ? x : std::nextafter(x, dx * 1000.0f),
                                           dy == 0.0f ? y : std::nextafter(y, dy * 1000.0f)});
                }
            for (const std::pair<float, float>& centre : all)
                for (bool withMovers : {true, false})
                {
                    const float x = centre.first, y = centre.second;
                    float c[2] = {x, y};
                    Outcome got;
                    got.touched = withMovers ? CircleCollision::collisionTest(c, radius)
                                             : CircleCollision::collisionTestStatic(c, radius);
                    got.x = c[0];
                    got.y = c[1];
                    got.count = CircleCollision::contactCount;
                    got.friction = CircleCollision::contactFriction;
                    got.normalX = CircleCollision::contactNormal.x;
                    got.normalY = CircleCollision::contactNormal.y;
                    const Outcome want = reference.run(x, y, radius, withMovers);
                    touched += want.touched;
                    if (!same(got, want) && ++mismatches <= 5)
                        ADD_FAILURE() << what << ": centre (" << x << ", " << y << "), radius " << radius
                                      << ": got (" << got.x << ", " << got.y << ") count " << got.count << ", want ("
                                      << want.x << ", " << want.y << ") count " << want.count;
                }
        }
        EXPECT_EQ(mismatches, 0) << what;
        return touched;
    }

    Reference reference;
};

TEST_F(CircleCollisionSameResultsTest, RadiiLargerAndSmallerThanTheFirst)
{
    buildLevel(0.0f, 0.0f);
    LevelBspTree::create();
    ASSERT_NE(LevelBspTree::root, nullptr);
    EXPECT_GT(expectSameEverywhere({2.0f, 6.5f, 0.5f, 2.0f, 0.0f}, "small radius first"), 1000);

    // The same level made again, first tested with a large radius.
    LevelBspTree::create();
    EXPECT_GT(expectSameEverywhere({9.0f, 2.0f, 9.0f}, "large radius first"), 1000);
}

TEST_F(CircleCollisionSameResultsTest, FollowsTheTreeThroughEveryChange)
{
    buildLevel(0.0f, 0.0f);
    LevelBspTree::create();
    expectSameEverywhere({2.0f}, "first level");

    // Another level in the same place: every wall moved by a little.
    buildLevel(3.0f, -2.5f);
    LevelBspTree::create();
    EXPECT_GT(expectSameEverywhere({2.0f}, "moved walls"), 1000);

    // Walls switched off and on while the level runs, as triggers do.
    std::list<BspNode*> nodes;
    LevelBspTree::getNodeList(nodes);
    int i = 0;
    for (BspNode* n : nodes)
        n->collideable = (i++ % 3) != 0;
    expectSameEverywhere({2.0f}, "some walls off");
    LevelBspTree::resetTree();
    expectSameEverywhere({2.0f}, "walls reset");

    // A node edited by hand, then announced.
    BspNode* root = LevelBspTree::root;
    root->x1 += 5.0f;
    root->y1 -= 7.0f;
    LevelBspTree::treeChanged();
    expectSameEverywhere({2.0f}, "edited root");

    // No tree at all, then trees of one edge set in place by hand, whose
    // lines pass just inside the radius of a row of cell corners and just
    // outside it.
    LevelBspTree::clear();
    EXPECT_EQ(expectSameEverywhere({2.0f}, "no tree"), 0);
    for (float y : {10.0005f, 5.9995f})
    {
        LevelBspTree::clear();
        BspNode* floor = new BspNode();
        floor->x1 = -50.0f;
        floor->y1 = y;
        floor->x2 = 50.0f;
        floor->y2 = y;
        floor->directionX = 1.0f;
        floor->normalY = 1.0f;
        floor->length = 100.0f;
        floor->friction = 0.25f;
        LevelBspTree::root = floor;
        EXPECT_GT(expectSameEverywhere({2.0f}, "one edge"), 100);
    }
}

TEST_F(CircleCollisionSameResultsTest, MovingEdgesBeforeTheTree)
{
    buildLevel(0.0f, 0.0f);
    LevelBspTree::create();
    const auto edge = [](float x1, float y1, float x2, float y2) {
        BspNode e;
        e.x1 = x1;
        e.y1 = y1;
        e.x2 = x2;
        e.y2 = y2;
        float dx = e.x2 - e.x1, dy = e.y2 - e.y1;
        e.length = std::sqrt(dx * dx + dy * dy);
        e.directionX = dx / e.length;
        e.directionY = dy / e.length;
        e.normalX = -e.directionY;
        e.normalY = e.directionX;
        e.friction = 0.2f;
        return e;
    };
    // One long loose edge, its far end reached only through its length.
    MoverManager::addCollideableNode(edge(-115.0f, -52.0f, 110.0f, -47.0f));
    EXPECT_GT(expectSameEverywhere({2.0f}, "a loose edge"), 1000);

    // A moving platform's edges overlapping the static walls.
    MoverManager::clearCollideableNodes();
    const float xs[4] = {-60, 40, 40, -60}, ys[4] = {15, 15, 25, 25};
    for (int k = 0; k < 4; ++k)
        MoverManager::addCollideableNode(edge(xs[k], ys[k], xs[(k + 1) % 4], ys[(k + 1) % 4]));
    EXPECT_GT(expectSameEverywhere({2.0f, 4.0f}, "with a platform"), 1000);

    // A small block that moves on, as every update moves it: the drops near
    // its new place must meet it, those near its old place must not.
    MoverManager::clearCollideableNodes();
    const float bx[4] = {-100, -94, -94, -100}, by[4] = {-100, -100, -94, -94};
    for (int k = 0; k < 4; ++k)
        MoverManager::addCollideableNode(edge(bx[k], by[k], bx[(k + 1) % 4], by[(k + 1) % 4]));
    EXPECT_GT(expectSameEverywhere({2.0f}, "small block"), 1000);
    MoverManager::clearCollideableNodes();
    for (int k = 0; k < 4; ++k)
        MoverManager::addCollideableNode(
            edge(bx[k] + 150.0f, by[k] + 140.0f, bx[(k + 1) % 4] + 150.0f, by[(k + 1) % 4] + 140.0f));
    EXPECT_GT(expectSameEverywhere({2.0f}, "small block moved"), 1000);

    // An edge whose normal is not a unit vector: every edge is then tested.
    BspNode odd = MoverManager::collideableNodes.front();
    odd.x1 = -110.0f;
    odd.y1 = -100.0f;
    odd.normalX *= 3.0f;
    odd.normalY *= 3.0f;
    odd.length = 7.5f;
    MoverManager::addCollideableNode(odd);
    EXPECT_GT(expectSameEverywhere({2.0f}, "an odd edge"), 1000);
}

} // namespace
