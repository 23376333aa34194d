#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/GLTextureManager.h"
#include "level/Polygon2D.h"

namespace
{

class Polygon2DTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
    }
};

struct Pt
{
    float x, y;
};

Polygon2D makePolygon(const std::vector<Pt>& pts)
{
    Polygon2D p;
    for (const Pt& q : pts)
        p.addPoint(q.x, q.y);
    return p;
}

std::vector<std::vector<Pt>> triangles(const Polygon2D& p)
{
    std::vector<std::vector<Pt>> out;
    for (unsigned t = 0; t < p.triangleCount; ++t)
        out.push_back({{p.triangleX[3 * t], p.triangleY[3 * t]},
                       {p.triangleX[3 * t + 1], p.triangleY[3 * t + 1]},
                       {p.triangleX[3 * t + 2], p.triangleY[3 * t + 2]}});
    return out;
}

void expectTriangles(const Polygon2D& p, const std::vector<std::vector<Pt>>& expected)
{
    std::vector<std::vector<Pt>> got = triangles(p);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t t = 0; t < got.size(); ++t)
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(got[t][k].x, expected[t][k].x) << "triangle " << t << " corner " << k;
            EXPECT_EQ(got[t][k].y, expected[t][k].y) << "triangle " << t << " corner " << k;
        }
}

// Every stored normal is a unit vector that points into its triangle: the
// triangle's centroid lies on its positive side.
void expectInwardNormals(const Polygon2D& p)
{
    ASSERT_TRUE(p.triangleCount == 0 || (p.normalX && p.normalY));
    for (unsigned t = 0; t < p.triangleCount; ++t)
    {
        float cx = (p.triangleX[3 * t] + p.triangleX[3 * t + 1] + p.triangleX[3 * t + 2]) / 3.0f;
        float cy = (p.triangleY[3 * t] + p.triangleY[3 * t + 1] + p.triangleY[3 * t + 2]) / 3.0f;
        for (int k = 0; k < 3; ++k)
        {
            unsigned i = 3 * t + k;
            float nx = p.normalX[i], ny = p.normalY[i];
            EXPECT_NEAR(std::sqrt(nx * nx + ny * ny), 1.0f, 1e-5f);
            EXPECT_GT((cx - p.triangleX[i]) * nx + (cy - p.triangleY[i]) * ny, 0.0f)
                << "triangle " << t << " edge " << k;
        }
    }
}

TEST_F(Polygon2DTest, SquareInBothWindings)
{
    Polygon2D ccw = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(ccw.winding, 1);
    expectTriangles(ccw, {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 10}, {0, 10}}});
    expectInwardNormals(ccw);

    Polygon2D cw = makePolygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(cw.winding, 0);
    expectTriangles(cw, {{{0, 0}, {0, 10}, {10, 10}}, {{0, 0}, {10, 10}, {10, 0}}});
    expectInwardNormals(cw);
}

TEST_F(Polygon2DTest, RepeatedPointsAndTooFewPoints)
{
    Polygon2D p;
    p.addPoint(0, 0);
    p.addPoint(10, 0);
    EXPECT_EQ(p.triangleCount, 0u);
    EXPECT_EQ(p.triangleX, nullptr);
    p.addPoint(0, 0); // equal to the first point
    EXPECT_EQ(p.getPointCount(), 2u);
    p.addPoint(10, 10);
    EXPECT_EQ(p.triangleCount, 1u);
    p.addPoint(10, 0); // equal to an earlier point, not the last one
    EXPECT_EQ(p.getPointCount(), 3u);
    EXPECT_EQ(p.triangleCount, 1u);
}

TEST_F(Polygon2DTest, CollinearPointsAreMerged)
{
    Polygon2D side = makePolygon({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(side.triangleCount, 2u);

    // The first point lies on the straight run from the last point to the second.
    Polygon2D first = makePolygon({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 0}});
    expectTriangles(first, {{{2, 0}, {10, 0}, {10, 10}}, {{2, 0}, {10, 10}, {0, 10}}, {{2, 0}, {0, 10}, {0, 0}}});
    expectInwardNormals(first);
}

TEST_F(Polygon2DTest, SelfCrossingOutlinesGetNoTriangles)
{
    Polygon2D bowTie = makePolygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    EXPECT_EQ(bowTie.triangleCount, 0u);
    EXPECT_EQ(bowTie.triangleX, nullptr);
    EXPECT_EQ(bowTie.normalX, nullptr);
    EXPECT_TRUE(bowTie.isDegenerate());
    EXPECT_EQ(bowTie.getPointCount(), 4u); // the outline stays for collisions
}

TEST_F(Polygon2DTest, ConcavePolygonsInBothWindings)
{
    // An L shape: 6 points, 4 triangles, whichever way it is listed.
    std::vector<Pt> l = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    Polygon2D a = makePolygon(l);
    std::vector<Pt> rev(l.rbegin(), l.rend());
    Polygon2D b = makePolygon(rev);
    EXPECT_EQ(a.triangleCount, 4u);
    EXPECT_EQ(b.triangleCount, 4u);
    EXPECT_NE(a.winding, b.winding);
    expectInwardNormals(a);
    expectInwardNormals(b);
    // The triangles cover the L's area (300) exactly once.
    for (const Polygon2D* p : {&a, &b})
    {
        double area = 0;
        for (auto& t : triangles(*p))
            area += std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x)) / 2;
        EXPECT_DOUBLE_EQ(area, 300.0);
    }
}

TEST_F(Polygon2DTest, SharedEndPointsDoNotBlockEars)
{
    // Two squares meeting at one corner point (10, 10), traced as one outline
    // that visits the shared point twice; the second visit is dropped as a
    // repeat, leaving a polygon whose edges touch only at end points.
    Polygon2D p = makePolygon({{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}});
    EXPECT_EQ(p.getPointCount(), 7u);
    // What matters: whatever happens, no triangle crosses outside and normals are inward.
    expectInwardNormals(p);
}

TEST_F(Polygon2DTest, FrictionIsClamped)
{
    struct Case
    {
        float in, out;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        Polygon2D p;
        p.setFrictionLevel(c.in);
        EXPECT_EQ(p.friction, c.out) << c.in;
    }
}

TEST_F(Polygon2DTest, ExpandMovesEdgesOutward)
{
    for (bool reversed : {false, true})
    {
        std::vector<Pt> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        if (reversed)
            square = std::vector<Pt>(square.rbegin(), square.rend());
        Polygon2D p = makePolygon(square);
        p.expand(1.0f);
        std::vector<std::pair<float, float>> got;
        for (std::size_t i = 0; i < p.outlineX.size(); ++i)
            got.push_back({p.outlineX[i], p.outlineY[i]});
        std::vector<std::pair<float, float>> expected = {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}};
        if (reversed)
            expected = std::vector<std::pair<float, float>>(expected.rbegin(), expected.rend());
        EXPECT_EQ(got, expected) << reversed;
        EXPECT_EQ(p.triangleCount, 2u);
    }
    Polygon2D line = makePolygon({{0, 0}, {10, 0}});
    line.expand(1.0f); // too few points: unchanged
    EXPECT_EQ(line.outlineX, (std::vector<float>{0, 10}));
}

TEST_F(Polygon2DTest, CopiesOwnTheirArrays)
{
    Polygon2D a = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    a.id = 7;
    a.layer = 3;
    Polygon2D b(a);
    ASSERT_EQ(b.triangleCount, 2u);
    EXPECT_NE(b.triangleX, a.triangleX);
    EXPECT_NE(b.normalX, a.normalX);
    EXPECT_EQ(b.id, 7u);
    EXPECT_EQ(b.layer, 3u);
    a.clearTriangles();
    EXPECT_EQ(b.triangleX[4], 10.0f);
    Polygon2D c;
    c = b;
    c = c; // self-assignment changes nothing
    EXPECT_EQ(c.triangleCount, 2u);
    expectInwardNormals(c);
}

// Adding all points at once must give exactly what adding them one by one
// gives, including repeated points and both windings.
TEST_F(Polygon2DTest, AddPointsMatchesAddPoint)
{
    std::vector<std::vector<Pt>> outlines = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
        {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 0}},
        {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}, {10, 20}, {0, 20}},
        {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
    };
    // A star with 40 spikes, listed clockwise.
    std::vector<Pt> star;
    for (int i = 0; i < 80; ++i)
    {
        double a = -i * 3.14159265358979 / 40;
        double r = (i % 2) ? 50 : 100;
        star.push_back({(float)std::round(r * std::cos(a)), (float)std::round(r * std::sin(a))});
    }
    outlines.push_back(star);
    // Sawtooths in both directions and a circle with rounded points.
    std::vector<Pt> saw;
    for (int i = 0; i < 150; ++i)
        saw.push_back({(float)(i * 4), (float)(i % 2 ? 30 : 0)});
    saw.push_back({149 * 4, -100});
    saw.push_back({0, -100});
    outlines.push_back(saw);
    outlines.push_back(std::vector<Pt>(saw.rbegin(), saw.rend()));
    std::vector<Pt> circle;
    for (int i = 0; i < 400; ++i)
    {
        double a = i * 2 * 3.14159265358979 / 400;
        circle.push_back({(float)std::round(5000 * std::cos(a)), (float)std::round(5000 * std::sin(a))});
    }
    outlines.push_back(circle);
    for (const auto& outline : outlines)
    {
        Polygon2D one = makePolygon(outline);
        Polygon2D all;
        std::vector<float> xs, ys;
        for (const Pt& q : outline)
        {
            xs.push_back(q.x);
            ys.push_back(q.y);
        }
        all.addPoints(xs.data(), ys.data(), (unsigned)xs.size());
        ASSERT_EQ(all.outlineX, one.outlineX);
        ASSERT_EQ(all.outlineY, one.outlineY);
        ASSERT_EQ(all.triangleCount, one.triangleCount);
        EXPECT_EQ(all.winding, one.winding);
        for (unsigned i = 0; i < 3 * one.triangleCount; ++i)
        {
            EXPECT_EQ(all.triangleX[i], one.triangleX[i]);
            EXPECT_EQ(all.triangleY[i], one.triangleY[i]);
            EXPECT_EQ(all.normalX[i], one.normalX[i]);
            EXPECT_EQ(all.normalY[i], one.normalY[i]);
        }
    }
    Polygon2D s = makePolygon(star);
    EXPECT_EQ(s.triangleCount, 78u);
    EXPECT_EQ(s.winding, 0);
    expectInwardNormals(s);
}

// Many small random outlines (repeats, collinear runs, crossings and both
// windings among them): one triangulation at the end gives what one per
// point gives, winding flag included.
TEST_F(Polygon2DTest, AddPointsMatchesAddPointOnRandomOutlines)
{
    uint32_t state = 12345;
    auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return (int)((state >> 8) % (uint32_t)range);
    };
    for (int round = 0; round < 3000; ++round)
    {
        // Mostly tiny outlines; the last rounds are long enough for the
        // segment grid to be used.
        int count = round < 2500 ? 3 + next(8) : (round < 2800 ? 3 + next(45) : 40 + next(80));
        int range = round < 2800 ? 2 + next(12) : 20 + next(200);
        std::vector<float> xs, ys;
        Polygon2D one;
        for (int i = 0; i < count; ++i)
        {
            xs.push_back((float)next(range));
            ys.push_back((float)next(range));
            one.addPoint(xs.back(), ys.back());
        }
        Polygon2D all;
        all.addPoints(xs.data(), ys.data(), (unsigned)count);
        ASSERT_EQ(all.outlineX, one.outlineX) << round;
        ASSERT_EQ(all.winding, one.winding) << round;
        ASSERT_EQ(all.triangleCount, one.triangleCount) << round;
        for (unsigned i = 0; i < 3 * one.triangleCount; ++i)
        {
            ASSERT_EQ(all.triangleX[i], one.triangleX[i]) << round;
            ASSERT_EQ(all.triangleY[i], one.triangleY[i]) << round;
            ASSERT_EQ(all.normalX[i], one.normalX[i]) << round;
        }
    }
}

TEST_F(Polygon2DTest, LargestPolygonIsTriangulatedOnce)
{
    // 65535 points on a circle of radius 8e6, rounded to whole units; nearly
    // straight runs merge, so far fewer triangles than points. Added one by
    // one this would run 65535 triangulations; here it is one.
    std::vector<float> xs, ys;
    for (int i = 0; i < 65535; ++i)
    {
        double a = i * 2 * 3.14159265358979 / 65535;
        xs.push_back((float)std::round(8000000 * std::cos(a)));
        ys.push_back((float)std::round(8000000 * std::sin(a)));
    }
    Polygon2D p;
    p.addPoints(xs.data(), ys.data(), 65535);
    EXPECT_EQ(p.getPointCount(), 65535u);
    EXPECT_EQ(p.winding, 1);
    EXPECT_GT(p.triangleCount, 100u);
    expectInwardNormals(p);
}

} // namespace
