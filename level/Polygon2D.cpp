#include "level/Polygon2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "engine/CallTrace.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"

namespace
{

struct ChainEdge
{
    Vector2D a;
    Vector2D b;
};

Vector2D unitOf(const Vector2D& from, const Vector2D& to)
{
    Vector2D d = to - from;
    normalise2D(&d);
    return d;
}

bool sameDirection(const Vector2D& u, const Vector2D& v)
{
    return dotProduct2D(&u, &v) >= 0.9999f;
}

// Key of an exact point value for the repeat test; -0 and +0 are the same point.
uint64_t pointKey(float x, float y)
{
    if (x == 0.0f)
        x = 0.0f;
    if (y == 0.0f)
        y = 0.0f;
    uint32_t bx, by;
    std::memcpy(&bx, &x, 4);
    std::memcpy(&by, &y, 4);
    return ((uint64_t)bx << 32) | by;
}

// Bounding boxes of a fixed set of segments in a uniform grid, so that a
// segment need only be tested against the segments near it. Two segments
// whose boxes are apart cannot intersect, so the answers are those of the
// plain all-pairs loop.
class SegmentGrid
{
public:
    void build(const std::vector<ChainEdge>& segs)
    {
        edges = &segs;
        cells.clear();
        if (segs.empty())
            return;
        minX = maxX = segs[0].a.x;
        minY = maxY = segs[0].a.y;
        bool finite = true;
        for (const ChainEdge& e : segs)
            for (const Vector2D* p : {&e.a, &e.b})
            {
                // Beyond 2^24 (or for NaN and infinities) the rounding of the
                // intersection tests is no longer negligible: test everything.
                if (!(std::fabs(p->x) <= 16777216.0f) || !(std::fabs(p->y) <= 16777216.0f))
                    finite = false;
                minX = std::min(minX, p->x);
                maxX = std::max(maxX, p->x);
                minY = std::min(minY, p->y);
                maxY = std::max(maxY, p->y);
            }
        usable = finite && segs.size() > 32;
        if (!usable)
            return;
        size = (int)std::ceil(std::sqrt((double)segs.size()));
        size = std::max(1, std::min(size, 1024));
        cellW = ((double)maxX - minX) / size;
        cellH = ((double)maxY - minY) / size;
        if (cellW <= 0.0)
            cellW = 1.0;
        if (cellH <= 0.0)
            cellH = 1.0;
        cells.assign((std::size_t)size * size, std::vector<unsigned int>());
        for (unsigned int i = 0; i < segs.size(); ++i)
        {
            int x0, y0, x1, y1;
            range(segs[i].a, segs[i].b, x0, y0, x1, y1);
            for (int cy = y0; cy <= y1; ++cy)
                for (int cx = x0; cx <= x1; ++cx)
                    cells[(std::size_t)cy * size + cx].push_back(i);
        }
        stamp.assign(segs.size(), 0);
        round = 0;
    }

    // Calls f(index) for every segment whose box may touch the box of p-q,
    // each at most once; stops and returns true as soon as f does.
    template <typename F> bool any(const Vector2D& p, const Vector2D& q, F f)
    {
        if (!usable)
        {
            for (unsigned int i = 0; i < edges->size(); ++i)
                if (f(i))
                    return true;
            return false;
        }
        if (!(std::fabs(p.x) <= 16777216.0f) || !(std::fabs(p.y) <= 16777216.0f) ||
            !(std::fabs(q.x) <= 16777216.0f) || !(std::fabs(q.y) <= 16777216.0f))
        {
            for (unsigned int i = 0; i < edges->size(); ++i)
                if (f(i))
                    return true;
            return false;
        }
        ++round;
        int x0, y0, x1, y1;
        range(p, q, x0, y0, x1, y1);
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                for (unsigned int i : cells[(std::size_t)cy * size + cx])
                {
                    if (stamp[i] == round)
                        continue;
                    stamp[i] = round;
                    if (f(i))
                        return true;
                }
        return false;
    }

private:
    void range(const Vector2D& p, const Vector2D& q, int& x0, int& y0, int& x1, int& y1) const
    {
        // A margin of a cell's hundredth keeps rounding at a cell border harmless.
        double mx = cellW * 0.01, my = cellH * 0.01;
        x0 = cell(std::min(p.x, q.x) - mx, minX, cellW);
        x1 = cell(std::max(p.x, q.x) + mx, minX, cellW);
        y0 = cell(std::min(p.y, q.y) - my, minY, cellH);
        y1 = cell(std::max(p.y, q.y) + my, minY, cellH);
    }
    int cell(double v, float lo, double w) const
    {
        double c = std::floor((v - lo) / w);
        if (c < 0.0)
            return 0;
        if (c >= size)
            return size - 1;
        return (int)c;
    }

    const std::vector<ChainEdge>* edges = nullptr;
    std::vector<std::vector<unsigned int>> cells;
    std::vector<unsigned int> stamp;
    unsigned int round = 0;
    bool usable = false;
    int size = 1;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    double cellW = 1.0, cellH = 1.0;
};

void removeColinearEdges(std::vector<ChainEdge>& chain)
{
    TRACE("removeColinearEdges");
    std::vector<ChainEdge> merged;
    merged.reserve(chain.size());
    std::size_t i = 0;
    while (i < chain.size())
    {
        ChainEdge e = chain[i++];
        while (i < chain.size() && sameDirection(unitOf(e.a, e.b), unitOf(chain[i].a, chain[i].b)))
            e.b = chain[i++].b;
        merged.push_back(e);
    }
    chain.swap(merged);
    if (chain.size() >= 2)
    {
        Vector2D u = unitOf(chain.back().b, chain.front().a);
        if (sameDirection(unitOf(chain.front().a, chain.front().b), u) &&
            sameDirection(unitOf(chain.back().a, chain.back().b), u))
        {
            chain.front().a = chain.back().b;
            chain.pop_back();
        }
    }
}

} // namespace

Polygon2D::Polygon2D()
    : collideable(true), enabled(true), drawStatic(true), moveable(false), destructable(false), winding(1),
      triangleCount(0), id(0), friction(1.0f), offset(0.0f, 0.0f), previousOffset(0.0f, 0.0f), texture(),
      triangleX(nullptr), triangleY(nullptr), normalX(nullptr), normalY(nullptr), layer(0)
{
    TRACE("Polygon2D::Polygon2D");
}

Polygon2D::Polygon2D(const Polygon2D& other)
    : texture(other.texture), triangleX(nullptr), triangleY(nullptr), normalX(nullptr), normalY(nullptr)
{
    TRACE("Polygon2D::Polygon2D");
    copyFrom(other);
}

Polygon2D& Polygon2D::operator=(const Polygon2D& other)
{
    TRACE("Polygon2D::operator=");
    if (this != &other)
    {
        texture = other.texture;
        copyFrom(other);
    }
    return *this;
}

Polygon2D::~Polygon2D()
{
    TRACE("Polygon2D::~Polygon2D");
    clearTriangles();
    clearNormals();
}

void Polygon2D::copyFrom(const Polygon2D& other)
{
    TRACE("Polygon2D::copyFrom");
    clearTriangles();
    clearNormals();
    collideable = other.collideable;
    enabled = other.enabled;
    drawStatic = other.drawStatic;
    moveable = other.moveable;
    destructable = other.destructable;
    winding = other.winding;
    id = other.id;
    friction = other.friction;
    offset = other.offset;
    previousOffset = other.previousOffset;
    outlineX = other.outlineX;
    outlineY = other.outlineY;
    layer = other.layer;
    if (other.triangleCount > 0 && other.triangleX && other.triangleY)
    {
        std::size_t n = 3 * (std::size_t)other.triangleCount;
        triangleCount = other.triangleCount;
        triangleX = new float[n];
        triangleY = new float[n];
        std::copy(other.triangleX, other.triangleX + n, triangleX);
        std::copy(other.triangleY, other.triangleY + n, triangleY);
        if (other.normalX && other.normalY)
        {
            normalX = new float[n];
            normalY = new float[n];
            std::copy(other.normalX, other.normalX + n, normalX);
            std::copy(other.normalY, other.normalY + n, normalY);
        }
    }
}

void Polygon2D::addPoint(float x, float y)
{
    TRACE("Polygon2D::addPoint");
    for (std::size_t i = 0; i < outlineX.size(); ++i)
        if (outlineX[i] == x && outlineY[i] == y)
            return;
    outlineX.push_back(x);
    outlineY.push_back(y);
    triangulate(true);
}

void Polygon2D::addPoints(const float* xs, const float* ys, unsigned int count)
{
    TRACE("Polygon2D::addPoints");
    std::unordered_set<uint64_t> present;
    present.reserve(outlineX.size() + count);
    for (std::size_t i = 0; i < outlineX.size(); ++i)
        if (!std::isnan(outlineX[i]) && !std::isnan(outlineY[i]))
            present.insert(pointKey(outlineX[i], outlineY[i]));
    bool added = false;
    for (unsigned int i = 0; i < count; ++i)
    {
        float x = xs[i], y = ys[i];
        // A NaN coordinate never equals anything, so such a point is always new.
        if (!std::isnan(x) && !std::isnan(y) && !present.insert(pointKey(x, y)).second)
            continue;
        outlineX.push_back(x);
        outlineY.push_back(y);
        added = true;
    }
    if (added)
        triangulate(true);
}

void Polygon2D::triangulate(bool windingArg)
{
    TRACE("Polygon2D::triangulate");
    clearTriangles();
    if (isDegenerate())
        return;
    winding = windingArg ? 1 : 0;

    const std::size_t n = outlineX.size();
    std::vector<ChainEdge> chain;
    chain.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        chain.push_back({Vector2D(outlineX[i], outlineY[i]), Vector2D(outlineX[i + 1], outlineY[i + 1])});
    removeColinearEdges(chain);
    if (chain.size() <= 1)
        return;

    triangleCount = (unsigned int)(chain.size() - 1);
    triangleX = new float[3 * (std::size_t)triangleCount];
    triangleY = new float[3 * (std::size_t)triangleCount];

    // The tests run against this snapshot, never against the shrinking chain.
    std::vector<ChainEdge> snapshot = chain;
    snapshot.push_back({chain.back().b, chain.front().a}); // the closing edge
    std::vector<Vector2D> snapshotPoints;
    snapshotPoints.reserve(chain.size() + 1);
    for (const ChainEdge& e : chain)
        snapshotPoints.push_back(e.a);
    snapshotPoints.push_back(chain.back().b);
    std::vector<ChainEdge> pointBoxes;
    pointBoxes.reserve(snapshotPoints.size());
    for (const Vector2D& p : snapshotPoints)
        pointBoxes.push_back({p, p});
    SegmentGrid edgeGrid, pointGrid;
    edgeGrid.build(snapshot);
    pointGrid.build(pointBoxes);

    unsigned int stored = 0;
    while (chain.size() >= 2)
    {
        bool found = false;
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        {
            const Vector2D A = chain[i].a;
            const Vector2D B = chain[i].b;
            const Vector2D D = chain[i + 1].b;
            if (sameDirection(unitOf(A, B), unitOf(B, D)))
                continue;
            if (edgeGrid.any(A, D, [&](unsigned int k) {
                    return segmentsIntersect2D(&A, &D, &snapshot[k].a, &snapshot[k].b);
                }))
                continue;
            Vector2D prev = B - A, cur = D - B;
            Vector2D np = winding ? Vector2D(-prev.y, prev.x) : Vector2D(prev.y, -prev.x);
            Vector2D nc = winding ? Vector2D(-cur.y, cur.x) : Vector2D(cur.y, -cur.x);
            Vector2D v((A.x + D.x) * 0.5f - B.x, (A.y + D.y) * 0.5f - B.y);
            if (!(dotProduct2D(&v, &np) >= 0.0f && dotProduct2D(&v, &nc) >= 0.0f))
                continue;
            Vector2D tri[3] = {A, winding ? B : D, winding ? D : B};
            Vector2D lo(std::min(A.x, std::min(B.x, D.x)), std::min(A.y, std::min(B.y, D.y)));
            Vector2D hi(std::max(A.x, std::max(B.x, D.x)), std::max(A.y, std::max(B.y, D.y)));
            auto covers = [&](unsigned int k) {
                const Vector2D& p = snapshotPoints[k];
                if (p == A || p == B || p == D)
                    return false;
                return pointInConvexPolygon2D(p.x, p.y, tri, 3);
            };
            // A flat triangle "covers" every point on its line, also far
            // outside its box, so it is tested against all points.
            double area = ((double)B.x - A.x) * ((double)D.y - A.y) - ((double)B.y - A.y) * ((double)D.x - A.x);
            bool covered = false;
            if (area == 0.0)
            {
                for (unsigned int k = 0; k < snapshotPoints.size() && !covered; ++k)
                    covered = covers(k);
            }
            else
                covered = pointGrid.any(lo, hi, covers);
            if (covered)
                continue;

            triangleX[3 * stored] = A.x;
            triangleY[3 * stored] = A.y;
            triangleX[3 * stored + 1] = B.x;
            triangleY[3 * stored + 1] = B.y;
            triangleX[3 * stored + 2] = D.x;
            triangleY[3 * stored + 2] = D.y;
            ++stored;
            chain[i].b = D;
            chain.erase(chain.begin() + (std::ptrdiff_t)i + 1);
            found = true;
            break;
        }
        if (!found)
        {
            clearTriangles();
            if (windingArg)
                triangulate(false);
            return;
        }
    }
    calculateNormals();
}

void Polygon2D::setFrictionLevel(float f)
{
    TRACE("Polygon2D::setFrictionLevel");
    if (f < 0.0f)
        f = 0.0f;
    if (f > 1.0f)
        f = 1.0f;
    friction = f;
}

bool Polygon2D::isDegenerate() const
{
    TRACE("Polygon2D::isDegenerate");
    const std::size_t n = outlineX.size();
    if (n < 3)
        return true;
    std::vector<ChainEdge> edges;
    edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        std::size_t j = (i + 1) % n;
        edges.push_back({Vector2D(outlineX[i], outlineY[i]), Vector2D(outlineX[j], outlineY[j])});
    }
    SegmentGrid grid;
    grid.build(edges);
    for (std::size_t i = 0; i < n; ++i)
    {
        const ChainEdge& e = edges[i];
        if (grid.any(e.a, e.b, [&](unsigned int k) {
                return k != i && segmentsIntersect2D(&e.a, &e.b, &edges[k].a, &edges[k].b);
            }))
            return true;
    }
    return false;
}

bool Polygon2D::edgeCrossesPolygonEdges(const Vector2D& a, const Vector2D& b) const
{
    TRACE("Polygon2D::edgeCrossesPolygonEdges");
    const std::size_t n = outlineX.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        std::size_t j = (i + 1) % n;
        Vector2D p(outlineX[i], outlineY[i]), q(outlineX[j], outlineY[j]);
        if (segmentsIntersect2D(&a, &b, &p, &q))
            return true;
    }
    return false;
}

void Polygon2D::calculateNormals()
{
    TRACE("Polygon2D::calculateNormals");
    clearNormals();
    if (triangleCount < 1 || !triangleX || !triangleY)
        return;
    std::size_t n = 3 * (std::size_t)triangleCount;
    normalX = new float[n];
    normalY = new float[n];
    for (std::size_t t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
        {
            std::size_t a = 3 * t + k, b = 3 * t + (k + 1) % 3;
            Vector2D d(triangleX[b] - triangleX[a], triangleY[b] - triangleY[a]);
            float len = length2D(&d);
            if (len > 0.0f)
                d *= 1.0f / len;
            if (winding)
            {
                normalX[a] = -d.y;
                normalY[a] = d.x;
            }
            else
            {
                normalX[a] = d.y;
                normalY[a] = -d.x;
            }
        }
}

void Polygon2D::clearTriangles()
{
    TRACE("Polygon2D::clearTriangles");
    delete[] triangleX;
    delete[] triangleY;
    triangleX = nullptr;
    triangleY = nullptr;
    triangleCount = 0;
}

void Polygon2D::clearNormals()
{
    TRACE("Polygon2D::clearNormals");
    delete[] normalX;
    delete[] normalY;
    normalX = nullptr;
    normalY = nullptr;
}

void Polygon2D::drawTrianglesOutline() const
{
    TRACE("Polygon2D::drawTrianglesOutline");
    if (!triangleX || !triangleY)
        return;
    GLWindow::glPushState();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    for (std::size_t t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
        {
            std::size_t a = 3 * t + k, b = 3 * t + (k + 1) % 3;
            glVertex2f(triangleX[a] + offset.x, triangleY[a] + offset.y);
            glVertex2f(triangleX[b] + offset.x, triangleY[b] + offset.y);
        }
    glEnd();
    GLWindow::glPopState();
}

void Polygon2D::drawOutline() const
{
    TRACE("Polygon2D::drawOutline");
    if (outlineX.empty())
        return;
    GLWindow::glPushState();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLineWidth(2.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(outlineX.back(), outlineY.back());
    for (std::size_t i = 0; i < outlineX.size(); ++i)
        glVertex2f(outlineX[i], outlineY[i]);
    glEnd();
    GLWindow::glPopState();
}

void Polygon2D::expand(float distance)
{
    TRACE("Polygon2D::expand");
    const std::size_t n = outlineX.size();
    if (n <= 2 || triangleCount == 0 || !triangleX)
        return;
    std::vector<float> oldX = outlineX, oldY = outlineY;
    for (std::size_t i = 0; i < n; ++i)
    {
        std::size_t p = (i + n - 1) % n, q = (i + 1) % n;
        Vector2D a(oldX[p], oldY[p]), b(oldX[i], oldY[i]), c(oldX[q], oldY[q]);
        Vector2D d1 = unitOf(a, b), d2 = unitOf(b, c);
        // Outward is to the right of the edges for winding 1, to the left for 0.
        Vector2D o1 = winding ? Vector2D(d1.y, -d1.x) : Vector2D(-d1.y, d1.x);
        Vector2D o2 = winding ? Vector2D(d2.y, -d2.x) : Vector2D(-d2.y, d2.x);
        Vector2D a1 = a + o1 * distance, b1 = b + o1 * distance;
        Vector2D b2 = b + o2 * distance, c2 = c + o2 * distance;
        // Parallel neighbours: the lines do not meet, so the point just moves out.
        Vector2D result = b + o1 * distance;
        lineIntersection2D(&a1, &b1, &b2, &c2, &result);
        outlineX[i] = result.x;
        outlineY[i] = result.y;
    }
    triangulate(true);
}

bool Polygon2D::operator<(const Polygon2D& other) const { TRACE("Polygon2D::operator<"); return texture < other.texture; }
bool Polygon2D::operator>(const Polygon2D& other) const { TRACE("Polygon2D::operator>"); return texture > other.texture; }
bool Polygon2D::operator<=(const Polygon2D& other) const { TRACE("Polygon2D::operator<="); return texture <= other.texture; }
bool Polygon2D::operator>=(const Polygon2D& other) const { TRACE("Polygon2D::operator>="); return texture >= other.texture; }
bool Polygon2D::operator==(const Polygon2D& other) const { TRACE("Polygon2D::operator=="); return texture == other.texture; }
bool Polygon2D::operator!=(const Polygon2D& other) const { TRACE("Polygon2D::operator!="); return texture != other.texture; }
