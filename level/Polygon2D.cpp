/*
 * Builds a polygon's outline and keeps its ear-clipped triangles and their edge normals. Points
 * are added with exact repeats skipped, and each change re-runs triangulate. triangulate yields
 * triangles unless two outline edges intersect; it tries winding 1 first and falls back to winding
 * 0. SegmentGrid is a uniform grid over segments or points that narrows the crossing and
 * containment tests to nearby candidates. The triangle and normal arrays are raw arrays owned by
 * the polygon and deep-copied with it.
 */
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

// One directed edge from a to b of an outline or chain, or a single point when a equals b.
struct ChainEdge
{
    Vector2D a;
    Vector2D b;
};

Vector2D unitOf(const Vector2D& from, const Vector2D& to)
{
    TRACE("unitOf");
    Vector2D d = to - from;
    normalise2D(&d);
    return d;
}

bool sameDirection(const Vector2D& u, const Vector2D& v)
{
    TRACE("sameDirection");
    // Unit vectors within about 0.8 degrees of each other count as the same direction; opposite
    // directions do not.
    return dotProduct2D(&u, &v) >= 0.9999f;
}

// Key of an exact point value for the repeat test; -0 and +0 are the same point.
uint64_t pointKey(float x, float y)
{
    TRACE("pointKey");
    if (x == 0.0f)
        x = 0.0f;
    if (y == 0.0f)
        y = 0.0f;
    uint32_t bx, by;
    std::memcpy(&bx, &x, 4);
    std::memcpy(&by, &y, 4);
    // The two bit patterns side by side make the key exact: two non-NaN points share a key only
    // when their coordinates compare equal.
    return ((uint64_t)bx << 32) | by;
}

// A fixed set of segments (or points) in a uniform grid, so that a query
// need only test the segments that pass near it. Each segment is filed in
// every cell it passes through and in the cells around those; a query visits
// the cells it passes through. Two segments that meet share a point, and the
// cell of that point is visited by the query and holds the other segment, so
// the answers are those of the plain loop over all segments. Coordinates
// beyond 2^24 (or not finite) switch the grid off: there the rounding of the
// tests themselves is too coarse to rely on distances.
class SegmentGrid
{
public:
    void build(const std::vector<ChainEdge>& segs)
    {
        TRACE("SegmentGrid::build");
        edges = &segs;
        cells.clear();
        usable = false;
        // A grid is not built for 32 segments or fewer, and queries then fall back to the plain
        // loop over all of them.
        if (segs.size() <= 32)
            return;
        minX = maxX = segs[0].a.x;
        minY = maxY = segs[0].a.y;
        for (const ChainEdge& e : segs)
            for (const Vector2D* p : {&e.a, &e.b})
            {
                if (!inRange(*p))
                    return;
                minX = std::min(minX, (double)p->x);
                maxX = std::max(maxX, (double)p->x);
                minY = std::min(minY, (double)p->y);
                maxY = std::max(maxY, (double)p->y);
            }
        usable = true;
        double w = std::max(maxX - minX, 1.0), h = std::max(maxY - minY, 1.0);
        double n = (double)segs.size();
        // The grid has about one cell per segment, shaped to the bounds. For example, 100 segments
        // over 400 by 100 give nx = round(sqrt(100 * 4)) = 20 and ny = round(100 / 20) = 5, so
        // cells are 20 by 20. Each side is held between 1 and 4096 cells, and a zero extent is
        // widened to 1.
        nx = (int)std::max(1.0, std::min(4096.0, std::round(std::sqrt(n * w / h))));
        ny = (int)std::max(1.0, std::min(4096.0, std::round(n / nx)));
        cellW = w / nx;
        cellH = h / ny;
        cells.assign((std::size_t)nx * ny, std::vector<unsigned int>());
        stamp.assign((std::size_t)nx * ny, 0);
        round = 0;
        for (unsigned int i = 0; i < segs.size(); ++i)
        {
            // A new round per segment lets walkSegment file that segment once in each cell it
            // reaches.
            ++round;
            walkSegment(segs[i].a, segs[i].b, [&](std::size_t c) {
                cells[c].push_back(i);
                return false;
            });
        }
        seen.assign(segs.size(), 0);
        round = 0;
        seenRound = 0;
    }

    // Calls f(index) for every segment that may pass near the segment p-q,
    // each at most once; stops and returns true as soon as f does.
    template <typename F> bool anyNearSegment(const Vector2D& p, const Vector2D& q, F f)
    {
        TRACE("SegmentGrid::anyNearSegment");
        // Outside the grid's working range the query runs over all segments, so callers get the
        // same answers either way.
        if (!usable || !inRange(p) || !inRange(q))
            return all(f);
        ++round;
        // seenRound marks the segments already offered in this query, since one segment is filed
        // in several cells.
        ++seenRound;
        return walkSegment(p, q, [&](std::size_t c) { return visitCell(c, f); });
    }

    // The same for the segments near the triangle a-b-c (inside or on it).
    template <typename F> bool anyNearTriangle(const Vector2D& a, const Vector2D& b, const Vector2D& c, F f)
    {
        TRACE("SegmentGrid::anyNearTriangle");
        if (!usable || !inRange(a) || !inRange(b) || !inRange(c))
            return all(f);
        ++round;
        ++seenRound;
        const Vector2D* v[3] = {&a, &b, &c};
        double lo = std::min(a.y, std::min(b.y, c.y)), hi = std::max(a.y, std::max(b.y, c.y));
        // Rows one beyond the triangle's y range are scanned as well, matching the one-cell margin
        // that filing adds.
        int r0 = row(lo) - 1, r1 = row(hi) + 1;
        for (int r = std::max(r0, 0); r <= std::min(r1, ny - 1); ++r)
        {
            // The triangle's x extent within this row's band (and the rows
            // beside it, for rounding at the borders).
            double y0 = minY + (r - 1) * cellH, y1 = minY + (r + 2) * cellH;
            double xl = 1e300, xr = -1e300;
            for (int k = 0; k < 3; ++k)
            {
                const Vector2D& p = *v[k];
                const Vector2D& q = *v[(k + 1) % 3];
                if (p.y >= y0 && p.y <= y1)
                {
                    xl = std::min(xl, (double)p.x);
                    xr = std::max(xr, (double)p.x);
                }
                for (double y : {y0, y1})
                    if ((p.y - y) * (q.y - y) < 0.0)
                    {
                        double x = p.x + (q.x - p.x) * ((y - p.y) / ((double)q.y - p.y));
                        xl = std::min(xl, x);
                        xr = std::max(xr, x);
                    }
            }
            // No vertex lies in the band and no edge crosses its borders, so the triangle misses
            // these rows.
            if (xl > xr)
                continue;
            for (int col = std::max(column(xl) - 1, 0); col <= std::min(column(xr) + 1, nx - 1); ++col)
                if (visitCell((std::size_t)r * nx + col, f))
                    return true;
        }
        return false;
    }

private:
    static bool inRange(const Vector2D& p)
    {
        TRACE("SegmentGrid::inRange");
        return std::fabs(p.x) <= 16777216.0f && std::fabs(p.y) <= 16777216.0f;
    }

    template <typename F> bool all(F f)
    {
        TRACE("SegmentGrid::all");
        for (unsigned int i = 0; i < edges->size(); ++i)
            if (f(i))
                return true;
        return false;
    }

    template <typename F> bool visitCell(std::size_t c, F f)
    {
        TRACE("SegmentGrid::visitCell");
        for (unsigned int i : cells[c])
        {
            // Skips segments already offered in this query through another cell.
            if (seen[i] == seenRound)
                continue;
            seen[i] = seenRound;
            if (f(i))
                return true;
        }
        return false;
    }

    // Visits every cell within one cell of a point of the segment, once each.
    template <typename G> bool walkSegment(const Vector2D& p, const Vector2D& q, G g)
    {
        TRACE("SegmentGrid::walkSegment");
        double dx = (double)q.x - p.x, dy = (double)q.y - p.y;
        // Samples are taken at most half a cell apart, and each one visits its 3 by 3 block, so no
        // crossed cell is missed. A segment three cells long in x gives steps 6 and count 7, which
        // means eight samples at t = 0, 1/7, ..., 1. A zero-length segment gives two samples of
        // the same point.
        double steps = std::ceil(std::max(std::fabs(dx) / cellW, std::fabs(dy) / cellH) * 2.0);
        long count = (long)steps + 1;
        for (long s = 0; s <= count; ++s)
        {
            double t = s >= count ? 1.0 : (double)s / count;
            int cx = column(p.x + dx * t), cy = row(p.y + dy * t);
            for (int yy = std::max(cy - 1, 0); yy <= std::min(cy + 1, ny - 1); ++yy)
                for (int xx = std::max(cx - 1, 0); xx <= std::min(cx + 1, nx - 1); ++xx)
                {
                    std::size_t c = (std::size_t)yy * nx + xx;
                    // stamp keeps one cell from being handed to g twice within a round.
                    if (stamp[c] == round)
                        continue;
                    stamp[c] = round;
                    if (g(c))
                        return true;
                }
        }
        return false;
    }

    int column(double x) const
    {
        TRACE("SegmentGrid::column");
        return clampCell(std::floor((x - minX) / cellW), nx);
    }
    int row(double y) const
    {
        TRACE("SegmentGrid::row");
        return clampCell(std::floor((y - minY) / cellH), ny);
    }
    static int clampCell(double c, int n)
    {
        TRACE("SegmentGrid::clampCell");
        // A NaN or negative position maps to cell 0, and one at or past the end maps to the last
        // cell.
        if (!(c >= 0.0))
            return 0;
        if (c >= n)
            return n - 1;
        return (int)c;
    }

    const std::vector<ChainEdge>* edges = nullptr;
    std::vector<std::vector<unsigned int>> cells;
    std::vector<unsigned int> stamp;
    std::vector<unsigned int> seen;
    unsigned int round = 0;
    unsigned int seenRound = 0;
    bool usable = false;
    int nx = 1, ny = 1;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    double cellW = 1.0, cellH = 1.0;
};

void removeColinearEdges(std::vector<ChainEdge>& chain)
{
    TRACE("removeColinearEdges");
    // Runs of consecutive edges pointing the same way are merged into one edge from the first
    // start to the last end, which drops the points between them.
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
    // The closing edge runs from the last end back to the first start. When the last edge, the
    // closing edge and the first edge all point the same way, the first point lies on a straight
    // line and is dropped. For example, outline (5,0),(10,0),(10,10),(0,10),(0,0),(2,0) loses
    // (5,0), and its first edge then starts at (2,0).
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

// A new polygon collides, is enabled, is drawn static, has friction 1, and starts with winding 1
// and no triangles.
Polygon2D::Polygon2D()
    : collideable(true), enabled(true), drawStatic(true), moveable(false), destructable(false), winding(1),
      triangleCount(0), id(0), friction(1.0f), offset(0.0f, 0.0f), previousOffset(0.0f, 0.0f), texture(),
      triangleX(nullptr), triangleY(nullptr), normalX(nullptr), normalY(nullptr), layer(0)
{
    TRACE("Polygon2D::Polygon2D");
}

// The arrays are set to null before copyFrom because copyFrom releases them first.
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
    // Triangles are copied only when the other polygon has them, and normals only along with
    // triangles; otherwise this polygon keeps triangleCount 0 and the null arrays left by the
    // clears above.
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
    // An exact repeat of an existing point is ignored and causes no re-triangulation; a NaN
    // coordinate never compares equal, so such a point is always added.
    for (std::size_t i = 0; i < outlineX.size(); ++i)
        if (outlineX[i] == x && outlineY[i] == y)
            return;
    outlineX.push_back(x);
    outlineY.push_back(y);
    // Every added point re-triangulates the whole outline, starting with winding 1.
    triangulate(true);
}

void Polygon2D::addPoints(const float* xs, const float* ys, unsigned int count)
{
    TRACE("Polygon2D::addPoints");
    // Gives the same outline as calling addPoint for each point in turn, repeats within the batch
    // included, but triangulates only once at the end.
    std::unordered_set<uint64_t> present;
    present.reserve(outlineX.size() + count);
    for (std::size_t i = 0; i < outlineX.size(); ++i)
        if (!std::isnan(outlineX[i]) && !std::isnan(outlineY[i]))
            present.insert(pointKey(outlineX[i], outlineY[i]));
    const std::size_t before = outlineX.size();
    for (unsigned int i = 0; i < count; ++i)
    {
        float x = xs[i], y = ys[i];
        // A NaN coordinate never equals anything, so such a point is always new.
        if (!std::isnan(x) && !std::isnan(y) && !present.insert(pointKey(x, y)).second)
            continue;
        outlineX.push_back(x);
        outlineY.push_back(y);
    }
    if (outlineX.size() == before)
        return;
    triangulate(true);
    // A degenerate outline leaves winding untouched, so the winding that adding points one by one
    // would have left is rebuilt from the outline's prefixes.
    if (triangleCount == 0 && isDegenerate())
        takeWindingOfLastUsablePrefix(before);
}

// Added one by one, each point would have triangulated the outline so far,
// and a degenerate outline keeps the winding of the last triangulation that
// ran. So when the whole outline is degenerate, the winding is that of the
// longest prefix (of at least before + 1 points) that is not.
void Polygon2D::takeWindingOfLastUsablePrefix(std::size_t before)
{
    TRACE("Polygon2D::takeWindingOfLastUsablePrefix");
    const std::size_t n = outlineX.size();
    // With three points or fewer, no prefix of at least three points is shorter than the whole
    // outline, which is degenerate.
    if (n < 4)
        return;
    std::vector<ChainEdge> chain;
    chain.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        chain.push_back({Vector2D(outlineX[i], outlineY[i]), Vector2D(outlineX[i + 1], outlineY[i + 1])});
    SegmentGrid grid;
    grid.build(chain);
    // Two crossing edges of the open chain make every longer prefix
    // degenerate: find the first prefix that holds such a pair.
    std::size_t firstCrossed = n + 1;
    for (std::size_t j = 0; j < chain.size(); ++j)
    {
        const ChainEdge& e = chain[j];
        if (grid.anyNearSegment(e.a, e.b, [&](unsigned int i) {
                return i < j && segmentsIntersect2D(&e.a, &e.b, &chain[i].a, &chain[i].b);
            }))
        {
            // Edge j joins points j and j + 1, so a crossing found there first shows up in the
            // prefix of j + 2 points.
            firstCrossed = j + 2;
            break;
        }
    }
    // Below that, a prefix of k points is degenerate only when its closing
    // edge crosses one of its chain edges.
    const Vector2D first(outlineX[0], outlineY[0]);
    // The whole outline is degenerate, so the search starts at n - 1 points, or just below the
    // first crossed prefix. Example: with before 3 and 6 points whose chain never crosses, k
    // starts at 5; if the 5-point closing edge crosses and the 4-point one does not, the 4-point
    // prefix is used.
    std::size_t k = std::min(n - 1, firstCrossed - 1);
    for (; k >= 3 && k > before; --k)
    {
        const Vector2D last(outlineX[k - 1], outlineY[k - 1]);
        bool crossed = grid.anyNearSegment(last, first, [&](unsigned int i) {
            // A prefix of k points contains chain edges 0 to k - 2, hence i + 2 <= k.
            return i + 2 <= k && segmentsIntersect2D(&last, &first, &chain[i].a, &chain[i].b);
        });
        if (!crossed)
            break;
    }
    // No usable prefix has more points than before the batch, so the current winding stays.
    if (k < 3 || k <= before)
        return;
    Polygon2D prefix;
    prefix.outlineX.assign(outlineX.begin(), outlineX.begin() + (std::ptrdiff_t)k);
    prefix.outlineY.assign(outlineY.begin(), outlineY.begin() + (std::ptrdiff_t)k);
    // triangulate(true) sets winding 1 when it finds ears; otherwise it retries with false, which
    // sets winding 0.
    prefix.triangulate(true);
    winding = prefix.winding;
}

void Polygon2D::triangulate(bool windingArg)
{
    TRACE("Polygon2D::triangulate");
    clearTriangles();
    // Normals are only kept beside the triangles they belong to.
    clearNormals();
    // A degenerate outline gets no triangles and keeps its previous winding; winding is set only
    // after this check.
    if (isDegenerate())
        return;
    winding = windingArg ? 1 : 0;

    const std::size_t n = outlineX.size();
    std::vector<ChainEdge> chain;
    chain.reserve(n - 1);
    // n points give n - 1 open chain edges; the closing edge from the last point to the first
    // stays implicit.
    for (std::size_t i = 0; i + 1 < n; ++i)
        chain.push_back({Vector2D(outlineX[i], outlineY[i]), Vector2D(outlineX[i + 1], outlineY[i + 1])});
    removeColinearEdges(chain);
    if (chain.size() <= 1)
        return;

    // A chain of m edges over m + 1 points clips to m - 1 triangles, one per pass of the loop
    // below. The loop ends with one edge left, exactly when the arrays are full.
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
    // edgeGrid serves the diagonal crossing test. pointGrid, built over zero-length segments,
    // serves the test for points inside a candidate ear.
    SegmentGrid edgeGrid, pointGrid;
    edgeGrid.build(snapshot);
    pointGrid.build(pointBoxes);

    // The chain as a linked list over its edges. An ear test depends only on
    // the pair's own points and the snapshot, so after an ear at a pair only
    // the pair before it and the new pair can have changed: the search goes
    // on from the pair before, which finds the same ear as a search from the
    // front would.
    const std::size_t m = chain.size();
    std::vector<std::size_t> next(m), prevOf(m);
    const std::size_t none = (std::size_t)-1;
    for (std::size_t i = 0; i < m; ++i)
    {
        next[i] = i + 1 < m ? i + 1 : none;
        prevOf[i] = i > 0 ? i - 1 : none;
    }
    std::size_t head = 0;
    std::size_t remaining = m;
    std::size_t from = head;
    unsigned int stored = 0;
    while (remaining >= 2)
    {
        bool found = false;
        for (std::size_t i = from; i != none && next[i] != none; i = next[i])
        {
            const std::size_t j = next[i];
            const Vector2D A = chain[i].a;
            const Vector2D B = chain[i].b;
            const Vector2D D = chain[j].b;
            // Two edges that continue straight on form no ear.
            if (sameDirection(unitOf(A, B), unitOf(B, D)))
                continue;
            // The diagonal A-D must not meet any edge of the original outline, the closing edge
            // included, as segmentsIntersect2D decides.
            if (edgeGrid.anyNearSegment(A, D, [&](unsigned int k) {
                    return segmentsIntersect2D(&A, &D, &snapshot[k].a, &snapshot[k].b);
                }))
                continue;
            // Convexity test: v points from B to the middle of A-D and must lie on the inner side
            // of both edges. For the square (0,0),(10,0),(10,10),(0,10) with B = (10,0) and
            // winding 1: v = (-5,5), np = (0,10), nc = (-10,0), and both dot products are 50, so B
            // is an ear.
            Vector2D prev = B - A, cur = D - B;
            Vector2D np = winding ? Vector2D(-prev.y, prev.x) : Vector2D(prev.y, -prev.x);
            Vector2D nc = winding ? Vector2D(-cur.y, cur.x) : Vector2D(cur.y, -cur.x);
            Vector2D v((A.x + D.x) * 0.5f - B.x, (A.y + D.y) * 0.5f - B.y);
            if (!(dotProduct2D(&v, &np) >= 0.0f && dotProduct2D(&v, &nc) >= 0.0f))
                continue;
            // tri lists the corners in a winding-dependent order for pointInConvexPolygon2D; the
            // stored triangle below is always A, B, D.
            Vector2D tri[3] = {A, winding ? B : D, winding ? D : B};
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
                covered = pointGrid.anyNearTriangle(A, B, D, covers);
            if (covered)
                continue;

            triangleX[3 * stored] = A.x;
            triangleY[3 * stored] = A.y;
            triangleX[3 * stored + 1] = B.x;
            triangleY[3 * stored + 1] = B.y;
            triangleX[3 * stored + 2] = D.x;
            triangleY[3 * stored + 2] = D.y;
            ++stored;
            // Edge i now runs from A to D and edge j is unlinked, which removes B from the chain.
            chain[i].b = D;
            next[i] = next[j];
            if (next[j] != none)
                prevOf[next[j]] = i;
            --remaining;
            // The search resumes one pair back, or at the head when i is the first pair.
            from = prevOf[i] != none ? prevOf[i] : head;
            found = true;
            break;
        }
        // When there is no ear anywhere, the triangles are dropped, and on the first try the whole
        // clipping runs again with winding 0. If that also fails, the polygon is left with no
        // triangles and winding 0.
        if (!found)
        {
            clearTriangles();
            clearNormals();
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
    // The value is clamped to 0 to 1; a NaN fails both tests and is stored as it is.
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
    // Fewer than three points enclose no area and count as degenerate.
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
    // Each edge of the closed outline is tested against every other edge near it; any intersection
    // that segmentsIntersect2D reports makes the outline degenerate.
    for (std::size_t i = 0; i < n; ++i)
    {
        const ChainEdge& e = edges[i];
        if (grid.anyNearSegment(e.a, e.b, [&](unsigned int k) {
                return k != i && segmentsIntersect2D(&e.a, &e.b, &edges[k].a, &edges[k].b);
            }))
            return true;
    }
    return false;
}

bool Polygon2D::edgeCrossesPolygonEdges(const Vector2D& a, const Vector2D& b) const
{
    TRACE("Polygon2D::edgeCrossesPolygonEdges");
    // Tests a-b against every edge of the closed outline with a plain loop and no grid; an empty
    // outline gives false.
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
            // The normal of the edge from vertex a to the next one is stored at a's index, turned
            // a quarter from the unit edge: (-dy, dx) for winding 1 and (dy, -dx) for winding 0. A
            // zero-length edge gives a zero normal.
            std::size_t a = 3 * t + k, b = 3 * t + (k + 1) % 3;
            Vector2D d(triangleX[b] - triangleX[a], triangleY[b] - triangleY[a]);
            float len = length2D(&d);
            if (len > 0.0f)
            {
                d.x /= len;
                d.y /= len;
            }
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
    // GL state is saved, each triangle's edges are drawn as red one-pixel lines shifted by offset,
    // and the state is restored.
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
    // The outline is drawn as a closed white loop at its stored coordinates, without offset.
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
    // Returns unless the outline has more than two points and triangles, so the winding in use is
    // one a successful triangulation set.
    if (n <= 2 || triangleCount == 0 || !triangleX)
        return;
    // The old coordinates are kept so each vertex is moved relative to its original neighbours,
    // not to ones already moved.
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
        // Each vertex moves to where its two edges meet once both are pushed out by distance. For
        // the square (0,0),(10,0),(10,10),(0,10) with winding 1 and distance 1, vertex (0,0) lies
        // between the lines x = -1 and y = -1 and moves to (-1,-1).
        lineIntersection2D(&a1, &b1, &b2, &c2, &result);
        outlineX[i] = result.x;
        outlineY[i] = result.y;
    }
    // The moved outline is triangulated afresh, again trying winding 1 first.
    triangulate(true);
}

// Polygons compare by texture only, so sorting groups them by texture.
bool Polygon2D::operator<(const Polygon2D& other) const { TRACE("Polygon2D::operator<"); return texture < other.texture; }
bool Polygon2D::operator>(const Polygon2D& other) const { TRACE("Polygon2D::operator>"); return texture > other.texture; }
bool Polygon2D::operator<=(const Polygon2D& other) const { TRACE("Polygon2D::operator<="); return texture <= other.texture; }
bool Polygon2D::operator>=(const Polygon2D& other) const { TRACE("Polygon2D::operator>="); return texture >= other.texture; }
bool Polygon2D::operator==(const Polygon2D& other) const { TRACE("Polygon2D::operator=="); return texture == other.texture; }
bool Polygon2D::operator!=(const Polygon2D& other) const { TRACE("Polygon2D::operator!="); return texture != other.texture; }
