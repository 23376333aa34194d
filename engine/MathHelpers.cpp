/*
 * Implements the header's geometry, random, rounding and power-of-two helpers, carrying
 * intermediate values in double (or long double) and rounding to float on store. The random
 * generator keeps one global state, and every draw goes through drawRandom or drawRandomSlow.
 * Those either step along a table of the states reachable from 0 or fall back to the formula, and
 * both routes give the same sequence. The table is built on the first draw that cannot use it. The
 * matrix helpers share multiplySquare and transformRow, which fill a local buffer before copying
 * it back.
 */
#include "engine/MathHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// These helpers sit in the innermost loops of the simulation and do not
// record themselves on the call-trace stack.

namespace
{
const double pi = 3.14159265358979323846;

// The z component of the 3D cross product: positive when b lies counter-clockwise of a with the y
// axis up.
double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}
}

// ---- 2D ----------------------------------------------------------------

double squaredLengthLimit(float length)
{
    // The non-negative doubles order as their bit patterns do: bisect over
    // the patterns from 0 to infinity, whose length is below nothing.
    const auto below = [length](uint64_t pattern) {
        double squares;
        std::memcpy(&squares, &pattern, sizeof squares);
        // Rounded to float exactly as length2D rounds its result, so a test against the limit
        // matches that function.
        return static_cast<float>(std::sqrt(squares)) < length;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // high starts at the pattern of +infinity, which is never tested, so the result is at most
    // infinity; about 63 halvings of the range settle it.
    uint64_t low = 0, high;
    std::memcpy(&high, &infinity, sizeof high);
    while (low < high)
    {
        const uint64_t middle = low + (high - low) / 2;
        if (below(middle))
            low = middle + 1;
        else
            high = middle;
    }
    // For length 1 the limit lies just below 1.0, since square roots that close to 1 already round
    // to 1.0f.
    double limit;
    std::memcpy(&limit, &low, sizeof limit);
    return limit;
}

void rotate2D(Vector2D* v, float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double x = v->x;
    const double y = v->y;
    v->x = static_cast<float>(c * x - s * y);
    v->y = static_cast<float>(s * x + c * y);
}

void rotateBack2D(Vector2D* v, float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double x = v->x;
    const double y = v->y;
    v->x = static_cast<float>(c * x + s * y);
    v->y = static_cast<float>(c * y - s * x);
}

float angle2D(const Vector2D* v)
{
    double x = v->x;
    double y = v->y;
    if (x == 0.0 && y == 0.0)
    {
        x = 1.0;
        y = 0.0;
    }
    const double length = std::sqrt(x * x + y * y);
    double ratio = y / length;
    // Rounding can push y/length just past 1, where asin would return NaN.
    if (ratio > 1.0)
        ratio = 1.0;
    if (ratio < -1.0)
        ratio = -1.0;
    double a = std::asin(ratio);
    // asin only covers [-pi/2, pi/2], so for x < 0 the mirror pi - a gives the left half-plane.
    // Example: (-1, 0) gives asin 0, then pi.
    if (x < 0.0)
        a = pi - a;
    // Example: (0, -1) gives -pi/2, which is raised to 3*pi/2.
    if (a < 0.0)
        a += 2.0 * pi;
    return static_cast<float>(a);
}

void swap2D(Vector2D* a, Vector2D* b)
{
    const Vector2D t = *a;
    *a = *b;
    *b = t;
}

void makeTriangleCounterClockwise(Vector2D* points)
{
    const Vector2D& p0 = points[0];
    const Vector2D& p1 = points[1];
    const Vector2D& p2 = points[2];
    // The midpoint of p0-p2 lies on the triangle's third edge. When both edges p0->p1 and p1->p2
    // have it on their right (negative cross), the winding is clockwise.
    const double mx = (static_cast<double>(p0.x) + p2.x) * 0.5;
    const double my = (static_cast<double>(p0.y) + p2.y) * 0.5;
    const double c0 = cross(static_cast<double>(p1.x) - p0.x, static_cast<double>(p1.y) - p0.y, mx - p0.x, my - p0.y);
    const double c1 = cross(static_cast<double>(p2.x) - p1.x, static_cast<double>(p2.y) - p1.y, mx - p1.x, my - p1.y);
    // Collinear points give zero crosses and are left in their order.
    if (c0 < 0.0 && c1 < 0.0)
        swap2D(&points[1], &points[2]);
}

namespace
{
// The crossing point of the two infinite lines; false when they are parallel.
bool crossingPoint(const Vector2D* a0, const Vector2D* a1, const Vector2D* b0, const Vector2D* b1, double& px,
                   double& py)
{
    const double adx = static_cast<double>(a0->x) - a1->x;
    const double ady = static_cast<double>(a0->y) - a1->y;
    const double bdx = static_cast<double>(b0->x) - b1->x;
    const double bdy = static_cast<double>(b0->y) - b1->y;
    // d is the determinant of the two direction vectors, and it is zero exactly when they are
    // parallel.
    const double d = adx * bdy - ady * bdx;
    if (d == 0.0)
        return false;
    // ca and cb are each line's cross term a0 x a1, and the crossing point follows from Cramer's
    // rule.
    const double ca = static_cast<double>(a0->x) * a1->y - static_cast<double>(a0->y) * a1->x;
    const double cb = static_cast<double>(b0->x) * b1->y - static_cast<double>(b0->y) * b1->x;
    px = (ca * bdx - cb * adx) / d;
    py = (ca * bdy - cb * ady) / d;
    return true;
}

// Where the point lies along the segment, measured on its dominant axis.
double segmentParameter(const Vector2D* s0, const Vector2D* s1, double px, double py)
{
    const double dx = static_cast<double>(s1->x) - s0->x;
    const double dy = static_cast<double>(s1->y) - s0->y;
    // Dividing by the larger component keeps the divisor away from zero for axis-aligned segments.
    // For a point on the line, either axis gives the same parameter.
    if (std::fabs(dx) >= std::fabs(dy))
        return (px - s0->x) / dx;
    return (py - s0->y) / dy;
}
}

bool segmentsIntersect2D(const Vector2D* a0, const Vector2D* a1, const Vector2D* b0, const Vector2D* b1)
{
    // Exact float equality: end points that are merely close together are not treated as shared.
    if (*a0 == *b0 || *a0 == *b1 || *a1 == *b0 || *a1 == *b1)
        return false;
    if (*a0 == *a1 || *b0 == *b1)
        return false;
    double px = 0.0;
    double py = 0.0;
    if (!crossingPoint(a0, a1, b0, b1, px, py))
        return false;
    const double ta = segmentParameter(a0, a1, px, py);
    // 0 and 1 are inclusive, so a crossing at a non-shared end point counts. Example: a
    // (0,0)-(2,0) and b (1,-1)-(1,1) cross at (1,0) with ta = tb = 0.5.
    if (ta < 0.0 || ta > 1.0)
        return false;
    const double tb = segmentParameter(b0, b1, px, py);
    return tb >= 0.0 && tb <= 1.0;
}

void lineIntersection2D(const Vector2D* a0, const Vector2D* a1, const Vector2D* b0, const Vector2D* b1,
                        Vector2D* out)
{
    double px = 0.0;
    double py = 0.0;
    if (!crossingPoint(a0, a1, b0, b1, px, py))
        return;
    out->x = static_cast<float>(px);
    out->y = static_cast<float>(py);
}

bool pointInConvexPolygon2D(float x, float y, const Vector2D* points, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
    {
        // The modulo closes the polygon with the edge from the last point back to the first.
        const unsigned int j = (i + 1) % count;
        const double ex = static_cast<double>(points[j].x) - points[i].x;
        const double ey = static_cast<double>(points[j].y) - points[i].y;
        const double px = static_cast<double>(x) - points[i].x;
        const double py = static_cast<double>(y) - points[i].y;
        // A negative cross product puts the point right of this edge, which is outside a
        // counter-clockwise polygon. A point on the edge's line (zero) passes.
        if (cross(ex, ey, px, py) < 0.0)
            return false;
    }
    return true;
}

bool pushCircleOutOfSegment2D(Vector2D* centre, float radius, const Vector2D* p0, const Vector2D* p1)
{
    const double sx = static_cast<double>(p1->x) - p0->x;
    const double sy = static_cast<double>(p1->y) - p0->y;
    const double lengthSq = sx * sx + sy * sy;
    // A zero-length segment has no direction to project on and is never pushed.
    if (lengthSq == 0.0)
        return false;
    // t is the centre's projection as a fraction of the segment. Clamping it makes q the closest
    // point of the segment, end points included.
    double t = ((static_cast<double>(centre->x) - p0->x) * sx + (static_cast<double>(centre->y) - p0->y) * sy) /
               lengthSq;
    if (t < 0.0)
        t = 0.0;
    if (t > 1.0)
        t = 1.0;
    const double qx = p0->x + t * sx;
    const double qy = p0->y + t * sy;
    const double dx = centre->x - qx;
    const double dy = centre->y - qy;
    const double distSq = dx * dx + dy * dy;
    const double r = radius;
    // The negated comparison also returns false for a NaN radius. A centre at exactly radius is
    // not pushed, and a centre exactly on the segment has no direction to push along.
    if (!(r * r > distSq) || distSq == 0.0)
        return false;
    const double dist = std::sqrt(distSq);
    // Example: with radius 2, a centre 1 above the segment's middle moves to 2 above it.
    centre->x = static_cast<float>(qx + dx / dist * r);
    centre->y = static_cast<float>(qy + dy / dist * r);
    return true;
}

// ---- random ------------------------------------------------------------

uint32_t randomState = 0;

void setRandomState(uint32_t state)
{
    // Leaves randomPath.index as it is, and nextPlaceInPath notices the changed state by comparing
    // it with the stored one.
    randomState = state;
}

namespace
{
// The generator's products are formed with a 64-bit significand (long double
// on x86-64) so that the sequence stays the same for every draw, not only the
// first few dozen that plain double precision would reproduce.
uint32_t nextRandomState(uint32_t state)
{
    const long double multiplier = 32452843.11;
    const long double increment = 275604541.11;
    const long double k = 0.31830987f;
    const long double first = static_cast<long double>(state) * multiplier + increment;
    // For this positive value, truncating through int64 and then uint32 keeps the low 32 bits of
    // its integer part.
    const uint32_t s1 = static_cast<uint32_t>(static_cast<int64_t>(first));
    const long double s1l = static_cast<long double>(s1);
    // The second step starts from the truncated s1 and also adds s1 * k. The sum is rounded to
    // float, and the float's bits become the next state.
    const long double x = s1l * multiplier + increment + s1l * k;
    const float f = static_cast<float>(x);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

float unitFloatOf(uint32_t bits)
{
    // Only the low 24 bits count: 0 maps to 0.0 and 0xFFFFFF to exactly 1.0.
    return static_cast<float>(static_cast<double>(bits & 0xFFFFFFu) / 16777215.0);
}

// The program never seeds the generator, and from state 0 the draws run
// through 7,063 states into a loop of 5,784: the whole future of the game's
// sequence is those 12,847 states. They are worked out once, in order, with
// the float each gives, so that a draw on that path is two loads from a
// table read front to back instead of a chain of x87 operations. A state set
// or written from outside is found in the path again when it lies on it;
// any other state is drawn by the formula, so every caller gets the same
// values as before.
class RandomPath
{
public:
    // Where the current state sits in the path, or `none`.
    uint32_t index = none;
    // none is never below states.size(), so the first draw always takes the slow path, which
    // builds the table.
    static constexpr uint32_t none = 0xFFFFFFFFu;

    // Set before the search, so a build given up for length is not retried.
    bool built = false;

    // Walks the states from 0 to find the loop, then stores them in path order with their unit
    // floats and a sorted index for lookup. If the search is given up, states stays empty, so find
    // and nextPlaceInPath always answer none and every draw uses the formula.
    void build()
    {
        built = true;
        // Brent's method finds the loop without keeping the states seen.
        uint32_t power = 1;
        // loopLength counts the hare's steps since the tortoise last jumped to it; when they meet,
        // it is the loop's length.
        uint32_t loopLength = 1;
        uint32_t tortoise = 0;
        uint32_t hare = nextRandomState(0);
        while (tortoise != hare)
        {
            if (power == loopLength)
            {
                // The tortoise jumps to the hare at each power of two. Once the window exceeds the
                // loop's length, the hare comes back round to it within one window.
                tortoise = hare;
                power *= 2;
                loopLength = 0;
                // A path far longer than this one would cost more memory than
                // it saves: keep drawing by the formula then.
                if (power > (1u << 20))
                    return;
            }
            hare = nextRandomState(hare);
            ++loopLength;
        }
        // With the loop length known, a pointer started loopLength steps ahead of a second one
        // from state 0 meets it exactly at the loop's first state. The steps taken are the tail's
        // length.
        uint32_t ahead = 0;
        for (uint32_t i = 0; i < loopLength; ++i)
            ahead = nextRandomState(ahead);
        uint32_t behind = 0;
        uint32_t tail = 0;
        while (behind != ahead)
        {
            behind = nextRandomState(behind);
            ahead = nextRandomState(ahead);
            ++tail;
        }
        // Every distinct state appears once: the tail, then one full loop.
        const uint32_t length = tail + loopLength;
        states.resize(length);
        units.resize(length);
        uint32_t state = 0;
        for (uint32_t i = 0; i < length; ++i)
        {
            states[i] = state;
            // The same float unitFloatOf gives, so the fast and slow paths of randomFloat agree.
            units[i] = unitFloatOf(state);
            state = nextRandomState(state);
        }
        loopStart = tail;
        sorted.resize(length);
        for (uint32_t i = 0; i < length; ++i)
            sorted[i] = (static_cast<uint64_t>(states[i]) << 32) | i;
        std::sort(sorted.begin(), sorted.end());
    }

    // The place of the state in the path, or `none`.
    uint32_t find(uint32_t state) const
    {
        // A key with a zero low half sorts at or before every entry for this state, so lower_bound
        // lands on it when it is present.
        const uint64_t key = static_cast<uint64_t>(state) << 32;
        auto it = std::lower_bound(sorted.begin(), sorted.end(), key);
        if (it != sorted.end() && static_cast<uint32_t>(*it >> 32) == state)
            return static_cast<uint32_t>(*it);
        return none;
    }

    // The place after i: the path's end leads back into its loop.
    uint32_t after(uint32_t i) const
    {
        ++i;
        // The path ends one step before the loop repeats, so the last state's successor is
        // states[loopStart]. Example: with a tail of 3 and a loop of 4, after(6) is 3.
        return i == states.size() ? loopStart : i;
    }

    std::vector<uint32_t> states;
    std::vector<float> units;
    std::vector<uint64_t> sorted;
    uint32_t loopStart = 0;
};

RandomPath randomPath;

// The draw off the fast path: the formula, then the new state's place in the
// path, if it has one, for the next draws.
uint32_t drawRandomSlow()
{
    // The table is built lazily here, so nothing is computed before the first draw.
    if (!randomPath.built)
        randomPath.build();
    // For a state on the path, the successor is read from the table, which matches the formula by
    // construction.
    const uint32_t here = randomPath.find(randomState);
    if (here != RandomPath::none)
    {
        randomPath.index = randomPath.after(here);
        randomState = randomPath.states[randomPath.index];
        return randomState;
    }
    // Off the path the formula is used. The new state may land on the path, and recording its
    // place lets the following draws take the fast path.
    randomState = nextRandomState(randomState);
    randomPath.index = randomPath.find(randomState);
    return randomState;
}

// The next place in the path when the state is still the one the last draw
// left (nobody set or wrote it since), else `none`.
inline uint32_t nextPlaceInPath()
{
    const uint32_t i = randomPath.index;
    // The bounds check also rejects none and an empty path. The equality check detects a state
    // changed by setRandomState or by a direct write.
    if (i < randomPath.states.size() && randomPath.states[i] == randomState)
        return randomPath.after(i);
    return RandomPath::none;
}

inline uint32_t drawRandom()
{
    const uint32_t i = nextPlaceInPath();
    if (i == RandomPath::none)
        return drawRandomSlow();
    randomPath.index = i;
    randomState = randomPath.states[i];
    return randomState;
}
} // namespace

int randomInt()
{
    // The state is the bit pattern of a positive float, so its sign bit is clear and the int is
    // non-negative.
    return static_cast<int>(drawRandom());
}

float randomFloat()
{
    // Same steps as drawRandom, but the fast path returns the stored unit float instead of
    // recomputing it.
    const uint32_t i = nextPlaceInPath();
    if (i == RandomPath::none)
        return unitFloatOf(drawRandomSlow());
    randomPath.index = i;
    randomState = randomPath.states[i];
    return randomPath.units[i];
}

float randomFloatBetween(float low, float high)
{
    // Unlike randomFloat's, this fraction stays in double rather than being rounded to float.
    // Example: low 2, high 4 and a fraction of 0.5 give 3.
    const double r = static_cast<double>(drawRandom() & 0xFFFFFFu) / 16777215.0;
    return static_cast<float>(low + r * (static_cast<double>(high) - low));
}

// ---- rounding, powers of two, clamping ----------------------------------

float roundFloat(float value)
{
    // Outside the 32-bit integer range (and for NaN) there is nothing to round.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return value;
    // The range check above keeps this truncating cast defined; t is rounded toward zero.
    const int t = static_cast<int>(value);
    const double rest = static_cast<double>(value) - t;
    if (value < 0.0f)
        return static_cast<float>(rest <= -0.5 ? t - 1 : t);
    return static_cast<float>(rest >= 0.5 ? t + 1 : t);
}

float roundFloatToPlaces(float value, int places)
{
    // Negative places round to tens, hundreds and so on. Example: 1.25 with 1 place becomes 12.5,
    // rounds to 13, then becomes 1.3.
    const double factor = std::pow(10.0, places);
    return static_cast<float>(std::round(static_cast<double>(value) * factor) / factor);
}

uint32_t nextPowerOfTwo(uint32_t value)
{
    if (value == 0)
        return 0;
    if ((value & (value - 1)) == 0)
        return value;
    // Without this guard, power would shift past the top bit to 0 and the loop below would never
    // end.
    if (value > 0x80000000u)
        return 0;
    uint32_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

uint32_t previousPowerOfTwo(uint32_t value)
{
    if (value == 0)
        return 0;
    // Starting at the top bit and halving until it fits finds the highest set bit. Example: 100
    // gives 64.
    uint32_t power = 0x80000000u;
    while (power > value)
        power >>= 1;
    return power;
}

void clamp(float* value, float low, float high)
{
    if (low > *value)
        *value = low;
    if (*value > high)
        *value = high;
}

void clamp(float& value, float low, float high)
{
    clamp(&value, low, high);
}

// ---- 3D ----------------------------------------------------------------

namespace
{
double dot3(const Vector3D* a, const Vector3D* b)
{
    return static_cast<double>(a->x) * b->x + static_cast<double>(a->y) * b->y + static_cast<double>(a->z) * b->z;
}

double distSq3(const Vector3D* a, const Vector3D* b)
{
    const double dx = static_cast<double>(a->x) - b->x;
    const double dy = static_cast<double>(a->y) - b->y;
    const double dz = static_cast<double>(a->z) - b->z;
    return dx * dx + dy * dy + dz * dz;
}

// Normalised copy in double; an exact zero vector becomes (1, 0, 0).
void unit3(double x, double y, double z, double out[3])
{
    if (x == 0.0 && y == 0.0 && z == 0.0)
    {
        out[0] = 1.0;
        out[1] = 0.0;
        out[2] = 0.0;
        return;
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    out[0] = x / length;
    out[1] = y / length;
    out[2] = z / length;
}
}

float dotProduct3D(const Vector3D* a, const Vector3D* b)
{
    return static_cast<float>(dot3(a, b));
}

Vector3D* scale3D(Vector3D* v, float factor)
{
    v->x *= factor;
    v->y *= factor;
    v->z *= factor;
    return v;
}

void add3D(Vector3D* a, const Vector3D* b)
{
    a->x += b->x;
    a->y += b->y;
    a->z += b->z;
}

float lengthSquared3D(const Vector3D* v)
{
    return static_cast<float>(dot3(v, v));
}

float length3D(const Vector3D* v)
{
    return static_cast<float>(std::sqrt(dot3(v, v)));
}

float distance3D(const Vector3D* a, const Vector3D* b)
{
    return static_cast<float>(std::sqrt(distSq3(a, b)));
}

float distanceSquared3D(const Vector3D* a, const Vector3D* b)
{
    return static_cast<float>(distSq3(a, b));
}

void crossProduct3D(const Vector3D* a, const Vector3D* b, Vector3D* out)
{
    const double x = static_cast<double>(a->y) * b->z - static_cast<double>(a->z) * b->y;
    const double y = static_cast<double>(a->z) * b->x - static_cast<double>(a->x) * b->z;
    const double z = static_cast<double>(a->x) * b->y - static_cast<double>(a->y) * b->x;
    out->x = static_cast<float>(x);
    out->y = static_cast<float>(y);
    out->z = static_cast<float>(z);
}

void normalise3D(Vector3D* v)
{
    double u[3];
    unit3(v->x, v->y, v->z, u);
    v->x = static_cast<float>(u[0]);
    v->y = static_cast<float>(u[1]);
    v->z = static_cast<float>(u[2]);
}

void rotateAroundX3D(Vector3D* v, float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double y = v->y;
    const double z = v->z;
    v->y = static_cast<float>(c * y - s * z);
    v->z = static_cast<float>(s * y + c * z);
}

void rotateAroundY3D(Vector3D* v, float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double x = v->x;
    const double z = v->z;
    v->x = static_cast<float>(c * x - s * z);
    v->z = static_cast<float>(s * x + c * z);
}

void rotateAroundZ3D(Vector3D* v, float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double x = v->x;
    const double y = v->y;
    v->x = static_cast<float>(c * x + s * y);
    // Unlike rotateAroundX3D and rotateAroundY3D, this uses rotateBack2D's formula in the x-y
    // plane, turning by minus the angle.
    v->y = static_cast<float>(c * y - s * x);
}

void reflect3D(Vector3D* v, const Vector3D* normal)
{
    double n[3];
    unit3(normal->x, normal->y, normal->z, n);
    // d is v's component along the unit normal, and 2*d*n - v mirrors v through the normal's line.
    // Example: v (1, 1, 0) and n (0, 5, 0) give (-1, 1, 0).
    const double d = v->x * n[0] + v->y * n[1] + v->z * n[2];
    v->x = static_cast<float>(2.0 * d * n[0] - v->x);
    v->y = static_cast<float>(2.0 * d * n[1] - v->y);
    v->z = static_cast<float>(2.0 * d * n[2] - v->z);
}

namespace
{
void multiplySquare(const float* a, float* b, int n)
{
    // Results go to a local buffer that is copied at the end, so a and b may be the same array. n
    // must be at most 4.
    float result[16];
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += static_cast<double>(a[i * n + k]) * b[k * n + j];
            result[i * n + j] = static_cast<float>(sum);
        }
    }
    std::memcpy(b, result, sizeof(float) * n * n);
}

void transformRow(float* v, const float* m, int n)
{
    // Every output reads all of v, so results are gathered before v is overwritten.
    float result[4];
    for (int j = 0; j < n; ++j)
    {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += static_cast<double>(v[i]) * m[i * n + j];
        result[j] = static_cast<float>(sum);
    }
    std::memcpy(v, result, sizeof(float) * n);
}

void transposeSquare(float* m, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // j starts after i, so each off-diagonal pair is swapped once and the diagonal stays put.
        for (int j = i + 1; j < n; ++j)
        {
            const float t = m[i * n + j];
            m[i * n + j] = m[j * n + i];
            m[j * n + i] = t;
        }
    }
}

Vector3D column(const float* m, int j)
{
    // Row-by-row storage puts column j at offsets j, 3+j and 6+j.
    return Vector3D{m[j], m[3 + j], m[6 + j]};
}

void setColumn(float* m, int j, const Vector3D& c)
{
    m[j] = c.x;
    m[3 + j] = c.y;
    m[6 + j] = c.z;
}
}

void multiplyMatrix3x3(const float* a, float* b)
{
    multiplySquare(a, b, 3);
}

void multiplyMatrix4x4(const float* a, float* b)
{
    multiplySquare(a, b, 4);
}

void transformVector3x3(Vector3D* v, const float* m)
{
    float row[3] = {v->x, v->y, v->z};
    transformRow(row, m, 3);
    v->x = row[0];
    v->y = row[1];
    v->z = row[2];
}

void transformVector4x4(float* v, const float* m)
{
    transformRow(v, m, 4);
}

void transposeMatrix3x3(float* m)
{
    transposeSquare(m, 3);
}

void transposeMatrix4x4(float* m)
{
    transposeSquare(m, 4);
}

void orthogonaliseMatrix3x3(float* m)
{
    const Vector3D c0 = column(m, 0);
    const Vector3D c2 = column(m, 2);
    Vector3D c1;
    // Column 0 is kept. Column 1 becomes c2 x c0, and then column 2 becomes c0 x c1, which leaves
    // all three perpendicular but not of unit length; normaliseMatrixColumns3x3 scales them.
    crossProduct3D(&c2, &c0, &c1);
    setColumn(m, 1, c1);
    Vector3D newC2;
    crossProduct3D(&c0, &c1, &newC2);
    setColumn(m, 2, newC2);
}

void normaliseMatrixColumns3x3(float* m)
{
    for (int j = 0; j < 3; ++j)
    {
        Vector3D c = column(m, j);
        // A column of all zeros becomes (1, 0, 0) through unit3.
        normalise3D(&c);
        setColumn(m, j, c);
    }
}

float distanceSquaredPointLine3D(const Vector3D* p, const Vector3D* q, const Vector3D* d)
{
    const double dd = dot3(d, d);
    if (dd == 0.0)
        return static_cast<float>(distSq3(p, q));
    // t places the foot of the perpendicular at q + t*d, and d need not be of unit length.
    const double t = (dot3(p, d) - dot3(q, d)) / dd;
    const double fx = q->x + t * d->x - p->x;
    const double fy = q->y + t * d->y - p->y;
    const double fz = q->z + t * d->z - p->z;
    return static_cast<float>(fx * fx + fy * fy + fz * fz);
}

float distancePointLine3D(const Vector3D* p, const Vector3D* q, const Vector3D* d)
{
    const double dd = dot3(d, d);
    if (dd == 0.0)
        return static_cast<float>(std::sqrt(distSq3(p, q)));
    const double t = (dot3(p, d) - dot3(q, d)) / dd;
    const double fx = q->x + t * d->x - p->x;
    const double fy = q->y + t * d->y - p->y;
    const double fz = q->z + t * d->z - p->z;
    return static_cast<float>(std::sqrt(fx * fx + fy * fy + fz * fz));
}

bool pushSphereOutOfSegment3D(const Vector3D* a, const Vector3D* b, Vector3D* centre, float radius)
{
    const double sx = static_cast<double>(b->x) - a->x;
    const double sy = static_cast<double>(b->y) - a->y;
    const double sz = static_cast<double>(b->z) - a->z;
    const double lengthSq = sx * sx + sy * sy + sz * sz;
    // A zero-length segment keeps t at 0, so it acts as the single point a.
    double t = 0.0;
    if (lengthSq != 0.0)
    {
        t = ((static_cast<double>(centre->x) - a->x) * sx + (static_cast<double>(centre->y) - a->y) * sy +
             (static_cast<double>(centre->z) - a->z) * sz) /
            lengthSq;
        if (t < 0.0)
            t = 0.0;
        if (t > 1.0)
            t = 1.0;
    }
    const double qx = a->x + t * sx;
    const double qy = a->y + t * sy;
    const double qz = a->z + t * sz;
    const double dx = centre->x - qx;
    const double dy = centre->y - qy;
    const double dz = centre->z - qz;
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The negated test also refuses a NaN radius: only a centre strictly closer than radius is
    // moved.
    if (!(radius > dist))
        return false;
    double u[3];
    // A centre exactly on the segment has a zero offset, which unit3 turns into (1, 0, 0), so the
    // sphere is pushed along x.
    unit3(dx, dy, dz, u);
    centre->x = static_cast<float>(qx + u[0] * radius);
    centre->y = static_cast<float>(qy + u[1] * radius);
    centre->z = static_cast<float>(qz + u[2] * radius);
    return true;
}

void linePlaneIntersection3D(const Vector3D* p, const Vector3D* d, const Vector3D* n, const Vector3D* q,
                             Vector3D* out)
{
    double denominator = dot3(n, d);
    // A parallel line divides by 0.0000001 instead of zero. This gives a point far along d, or p
    // itself when p lies in the plane.
    if (denominator == 0.0)
        denominator = 0.0000001;
    // t solves n . (p + t*d) = n . q.
    const double t = (dot3(n, q) - dot3(n, p)) / denominator;
    out->x = static_cast<float>(p->x + d->x * t);
    out->y = static_cast<float>(p->y + d->y * t);
    out->z = static_cast<float>(p->z + d->z * t);
}

float distancePointPlane3D(const Vector3D* p, const Vector3D* n, const Vector3D* q)
{
    const Vector3D diff{p->x - q->x, p->y - q->y, p->z - q->z};
    // Signed: positive on the side n points to, and scaled by n's length unless n is a unit
    // vector.
    return static_cast<float>(dot3(&diff, n));
}

float distanceSquaredPointPlane3D(const Vector3D* p, const Vector3D* n, const Vector3D* q)
{
    const Vector3D diff{p->x - q->x, p->y - q->y, p->z - q->z};
    const double d = dot3(&diff, n);
    return static_cast<float>(d * d);
}

bool pointInFrontOfPlane3D(const Vector3D* p, const Vector3D* n, const Vector3D* q)
{
    const Vector3D diff{p->x - q->x, p->y - q->y, p->z - q->z};
    // Points exactly on the plane count as in front.
    return dot3(&diff, n) >= 0.0;
}

bool pointInSphere3D(const Vector3D* p, const Vector3D* c, float radius)
{
    // Strict: a point exactly on the sphere's surface is outside.
    return static_cast<double>(radius) * radius > distSq3(p, c);
}

bool sphereInFrontOfPlane3D(const Vector3D* p, float radius, const Vector3D* n, const Vector3D* q)
{
    const Vector3D diff{p->x - q->x, p->y - q->y, p->z - q->z};
    // With a unit normal, this is true unless the whole sphere lies behind the plane. A sphere
    // touching the plane from behind at exactly radius counts as behind.
    return dot3(&diff, n) > -static_cast<double>(radius);
}
