#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/GLTextureManager.h"
#include "engine/MathHelpers.h"
#include "level/Polygon2D.h"

// The polygon's triangulation searches near edges and points through a grid
// and resumes its ear search after the last ear. These tests hold it against
// a plain ear clipper that tests every edge and every point and searches from
// the front of the chain after every ear, on outlines long enough for the
// grid to be used.

namespace
{

struct Edge
{
    Vector2D a, b;
};

Vector2D unit(const Vector2D& from, const Vector2D& to)
{
    Vector2D d = to - from;
    normalise2D(&d);
    return d;
}

bool straight(const Vector2D& u, const Vector2D& v)
{
    return dotProduct2D(&u, &v) >= 0.9999f;
}

struct Result
{
    bool triangulated = false; // false: the outline was degenerate, the winding untouched
    int winding = 1;
    std::vector<float> xs, ys;
};

bool degenerate(const std::vector<Vector2D>& pts)
{
    const std::size_t n = pts.size();
    if (n < 3)
        return true;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k)
            if (k != i && segmentsIntersect2D(&pts[i], &pts[(i + 1) % n], &pts[k], &pts[(k + 1) % n]))
                return true;
    return false;
}

void plainTriangulate(const std::vector<Vector2D>& pts, bool windingArg, Result& r)
{
    r.xs.clear();
    r.ys.clear();
    if (degenerate(pts))
        return;
    r.triangulated = true;
    r.winding = windingArg ? 1 : 0;
    std::vector<Edge> chain;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        chain.push_back({pts[i], pts[i + 1]});
    std::vector<Edge> merged;
    for (std::size_t i = 0; i < chain.size();)
    {
        Edge e = chain[i++];
        while (i < chain.size() && straight(unit(e.a, e.b), unit(chain[i].a, chain[i].b)))
            e.b = chain[i++].b;
        merged.push_back(e);
    }
    chain = merged;
    if (chain.size() >= 2)
    {
        Vector2D u = unit(chain.back().b, chain.front().a);
        if (straight(unit(chain.front().a, chain.front().b), u) && straight(unit(chain.back().a, chain.back().b), u))
        {
            chain.front().a = chain.back().b;
            chain.pop_back();
        }
    }
    if (chain.size() <= 1)
        return;
    std::vector<Edge> snapshot = chain;
    snapshot.push_back({chain.back().b, chain.front().a});
    std::vector<Vector2D> points;
    for (const Edge& e : chain)
        points.push_back(e.a);
    points.push_back(chain.back().b);
    while (chain.size() >= 2)
    {
        bool found = false;
        for (std::size_t i = 0; i + 1 < chain.size() && !found; ++i)
        {
            Vector2D A = chain[i].a, B = chain[i].b, D = chain[i + 1].b;
            if (straight(unit(A, B), unit(B, D)))
                continue;
            bool crossed = false;
            for (const Edge& s : snapshot)
                crossed = crossed || segmentsIntersect2D(&A, &D, &s.a, &s.b);
            if (crossed)
                continue;
            Vector2D prev = B - A, cur = D - B;
            Vector2D np = r.winding ? Vector2D(-prev.y, prev.x) : Vector2D(prev.y, -prev.x);
            Vector2D nc = r.winding ? Vector2D(-cur.y, cur.x) : Vector2D(cur.y, -cur.x);
            Vector2D v((A.x + D.x) * 0.5f - B.x, (A.y + D.y) * 0.5f - B.y);
            if (!(dotProduct2D(&v, &np) >= 0.0f && dotProduct2D(&v, &nc) >= 0.0f))
                continue;
            Vector2D tri[3] = {A, r.winding ? B : D, r.winding ? D : B};
            bool covered = false;
            for (const Vector2D& p : points)
                if (!(p == A || p == B || p == D) && pointInConvexPolygon2D(p.x, p.y, tri, 3))
                    covered = true;
            if (covered)
                continue;
            for (const Vector2D& c : {A, B, D})
            {
                r.xs.push_back(c.x);
                r.ys.push_back(c.y);
            }
            chain[i].b = D;
            chain.erase(chain.begin() + (std::ptrdiff_t)i + 1);
            found = true;
        }
        if (!found)
        {
            r.xs.clear();
            r.ys.clear();
            if (windingArg)
                plainTriangulate(pts, false, r);
            return;
        }
    }
}

// What adding the points one by one leaves: the triangulation of the whole
// outline, and when that is degenerate the winding of the longest prefix
// that was not.
Result plainPolygon(const std::vector<Vector2D>& outline)
{
    Result r;
    plainTriangulate(outline, true, r);
    if (r.triangulated)
        return r;
    for (std::size_t k = outline.size() - 1; k >= 3; --k)
    {
        Result prefix;
        plainTriangulate(std::vector<Vector2D>(outline.begin(), outline.begin() + (std::ptrdiff_t)k), true, prefix);
        if (prefix.triangulated)
        {
            r.winding = prefix.winding;
            break;
        }
    }
    return r;
}

class TriangulationReference : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
    }

    uint32_t state = 2024;
    int next(int range)
    {
        state = state * 1664525u + 1013904223u;
        return (int)((state >> 8) % (uint32_t)range);
    }

    // The outline without exact repeats, as the polygon keeps it.
    static std::vector<Vector2D> withoutRepeats(const std::vector<Vector2D>& pts)
    {
        std::vector<Vector2D> out;
        for (const Vector2D& p : pts)
        {
            bool seen = false;
            for (const Vector2D& q : out)
                seen = seen || q == p;
            if (!seen)
                out.push_back(p);
        }
        return out;
    }

    // Returns the number of triangles, so that callers can see the outlines
    // were not all rejected.
    static unsigned expectSame(const std::vector<Vector2D>& raw, const std::string& what)
    {
        std::vector<float> xs, ys;
        for (const Vector2D& p : raw)
        {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        Polygon2D poly;
        poly.addPoints(xs.data(), ys.data(), (unsigned)xs.size());
        Result plain = plainPolygon(withoutRepeats(raw));
        EXPECT_EQ(poly.triangleCount * 3, plain.xs.size()) << what;
        EXPECT_EQ(poly.winding, plain.winding) << what;
        for (std::size_t i = 0; i < plain.xs.size() && i < 3 * poly.triangleCount; ++i)
        {
            EXPECT_EQ(poly.triangleX[i], plain.xs[i]) << what << " corner " << i;
            EXPECT_EQ(poly.triangleY[i], plain.ys[i]) << what << " corner " << i;
        }
        return poly.triangleCount;
    }
};

// Star-shaped outlines around a centre: simple, concave, many points, in
// both windings, some with points on straight runs.
TEST_F(TriangulationReference, StarShapes)
{
    for (int round = 0; round < 200; ++round)
    {
        int n = 34 + next(60);
        double scale = round < 120 ? 100 + next(900) : 20000 + next(200000);
        std::vector<Vector2D> pts;
        for (int i = 0; i < n; ++i)
        {
            double a = i * 2 * 3.14159265358979 / n;
            double r = scale * (0.3 + 0.7 * next(1000) / 1000.0);
            if (i % 7 == 3)
                r = scale; // several points at the same radius: near-straight runs
            pts.push_back(Vector2D((float)std::round(r * std::cos(a)), (float)std::round(r * std::sin(a))));
        }
        if (round % 2)
            pts = std::vector<Vector2D>(pts.rbegin(), pts.rend());
        EXPECT_GE(expectSame(pts, "star " + std::to_string(round)), 30u);
    }
}

// Rectilinear combs with teeth of random depth: long straight runs, many
// collinear points and reflex corners.
TEST_F(TriangulationReference, Combs)
{
    for (int round = 0; round < 100; ++round)
    {
        int teeth = 9 + next(20);
        std::vector<Vector2D> pts;
        for (int t = 0; t < teeth; ++t)
        {
            float x = (float)(t * 10);
            float depth = (float)(20 + next(50));
            pts.push_back(Vector2D(x, 0));
            if (next(3) == 0)
                pts.push_back(Vector2D(x + 2, 0)); // a point on the straight base
            pts.push_back(Vector2D(x + 5, 0));
            pts.push_back(Vector2D(x + 5, depth));
            pts.push_back(Vector2D(x + 10, depth));
        }
        pts.push_back(Vector2D((float)(teeth * 10), 0));
        pts.push_back(Vector2D((float)(teeth * 10), -30));
        pts.push_back(Vector2D(0, -30));
        if (round % 2)
            pts = std::vector<Vector2D>(pts.rbegin(), pts.rend());
        EXPECT_GE(expectSame(pts, "comb " + std::to_string(round)), 30u);
    }
}

// Random points in a small square: repeats, collinear points, crossings
// (degenerate outlines whose winding comes from a prefix). Sorted by their
// angle around the square's centre the same points make simple outlines
// full of collinear runs and near-flat ears.
TEST_F(TriangulationReference, RandomClouds)
{
    unsigned triangulated = 0;
    for (int round = 0; round < 300; ++round)
    {
        int n = 34 + next(30);
        int range = 6 + next(60);
        std::vector<Vector2D> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back(Vector2D((float)next(range), (float)next(range)));
        expectSame(pts, "cloud " + std::to_string(round));
        float c = (float)range / 2 + 0.25f;
        std::stable_sort(pts.begin(), pts.end(), [c](const Vector2D& a, const Vector2D& b) {
            return std::atan2(a.y - c, a.x - c) < std::atan2(b.y - c, b.x - c);
        });
        if (round % 2)
            pts = std::vector<Vector2D>(pts.rbegin(), pts.rend());
        triangulated += expectSame(pts, "sorted cloud " + std::to_string(round)) > 0;
    }
    EXPECT_GT(triangulated, 150u);
}

// Each normal is the edge vector divided by its length, turned inward. (A
// multiplication by the reciprocal length is one step off for this edge.)
TEST_F(TriangulationReference, NormalsAreEdgesDividedByTheirLength)
{
    for (bool reversed : {false, true})
    {
        std::vector<Vector2D> pts = {Vector2D(0, 0), Vector2D(1, 6), Vector2D(-5, 6)};
        if (reversed)
            pts = {Vector2D(0, 0), Vector2D(-5, 6), Vector2D(1, 6)};
        Polygon2D p;
        for (const Vector2D& q : pts)
            p.addPoint(q.x, q.y);
        ASSERT_EQ(p.triangleCount, 1u);
        ASSERT_EQ(p.winding, reversed ? 0 : 1);
        for (int k = 0; k < 3; ++k)
        {
            Vector2D d(p.triangleX[(k + 1) % 3] - p.triangleX[k], p.triangleY[(k + 1) % 3] - p.triangleY[k]);
            float len = length2D(&d);
            Vector2D u(d.x / len, d.y / len);
            Vector2D inward = reversed ? Vector2D(u.y, -u.x) : Vector2D(-u.y, u.x);
            EXPECT_EQ(p.normalX[k], inward.x) << reversed << " edge " << k;
            EXPECT_EQ(p.normalY[k], inward.y) << reversed << " edge " << k;
        }
    }
}

} // namespace
