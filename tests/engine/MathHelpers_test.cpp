/*
 * These tests cover the engine's math helpers: 2D vectors, segment and line intersection,
 * point-in-polygon, pushing circles and spheres out of segments, 3D vectors and 3×3 matrices,
 * rounding, clamping, powers of two and the seeded random generator. The random tests compare each
 * draw with reference formulas written here (drawInDouble, drawInLongDouble, unitInLongDouble),
 * and they check the global randomState after draws. Each random test sets the state with
 * setRandomState before its first draw, so the tests do not depend on their order.
 */
#include "engine/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// This is only a float approximation of pi, so the rotation and angle checks compare within a
// tolerance rather than exactly.
const float pi = 3.14159265f;

TEST(MathHelpers, NormaliseMakesUnitVectorsAndZeroBecomesXAxis)
{
    struct Case
    {
        Vector2D in;
        Vector2D out;
    };
    // The last case shows that tiny vectors are truly normalised rather than treated as zero.
    // Squaring 1e-30 in float would underflow to 0, yet (-1e-30, 1e-30) must come out as the
    // diagonal unit vector.
    const Case cases[] = {
        {{0.0f, 0.0f}, {1.0f, 0.0f}},  {{-0.0f, 0.0f}, {1.0f, 0.0f}}, {{0.0f, -0.0f}, {1.0f, 0.0f}},
        {{0.0f, 3.0f}, {0.0f, 1.0f}},  {{1e-30f, 0.0f}, {1.0f, 0.0f}}, {{3.0f, -4.0f}, {0.6f, -0.8f}},
        {{-1e-30f, 1e-30f}, {-0.70710678f, 0.70710678f}},
    };
    for (const Case& c : cases)
    {
        Vector2D v = c.in;
        normalise2D(&v);
        EXPECT_FLOAT_EQ(v.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y;
    }
}

TEST(MathHelpers, LengthsDistancesAndRotation)
{
    const Vector2D a(3.0f, 4.0f);
    const Vector2D b(-1.0f, 1.0f);
    EXPECT_FLOAT_EQ(length2D(&a), 5.0f);
    EXPECT_FLOAT_EQ(lengthSquared2D(&a), 25.0f);
    EXPECT_FLOAT_EQ(dotProduct2D(&a, &b), 1.0f);
    // The differences between (3,4) and (-1,1) are 4 and 3, so the distance is 5.
    EXPECT_FLOAT_EQ(distance2D(&a, &b), 5.0f);
    // Large coordinates must not overflow a float square on the way.
    const Vector2D far1(3e20f, 0.0f);
    const Vector2D far2(0.0f, 4e20f);
    EXPECT_FLOAT_EQ(distance2D(&far1, &far2), 5e20f);

    Vector2D r(1.0f, 0.0f);
    // Rotating (1,0) by a quarter turn counter-clockwise gives (0,1), and rotateBack2D undoes it.
    rotate2D(&r, pi / 2.0f);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    rotateBack2D(&r, pi / 2.0f);
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, 0.0f, 1e-6f);

    Vector2D s(2.0f, -3.0f);
    Vector2D t(5.0f, 7.0f);
    swap2D(&s, &t);
    EXPECT_EQ(s, Vector2D(5.0f, 7.0f));
    EXPECT_EQ(t, Vector2D(2.0f, -3.0f));
    // scale2D scales in place and returns its argument, so (2,-3) becomes (4,-6). Adding s = (5,7)
    // then gives (9,1).
    EXPECT_EQ(*scale2D(&t, 2.0f), Vector2D(4.0f, -6.0f));
    add2D(&t, &s);
    EXPECT_EQ(t, Vector2D(9.0f, 1.0f));
}

// The limit must sit exactly where length2D turns from below the length to
// not below it: the sum just under it is below, the limit itself is not.
TEST(MathHelpers, SquaredLengthLimitIsWhereTheLengthStopsBeingBelow)
{
    // This is the reference: the float rounding of the double square root of a sum of squares.
    const auto lengthOf = [](double squares) { return static_cast<float>(std::sqrt(squares)); };
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (float length : {2.0f, 4.0f, 0.5f, 3.0f, 7.3f, 1e-3f, 1e20f, std::numeric_limits<float>::min(), tiny,
                         std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()})
    {
        // The limit must be the smallest double sum whose rounded root is not below the length, so
        // the next smaller double must give a root below it. The lengths checked include the
        // smallest subnormal, the largest float and infinity.
        const double limit = squaredLengthLimit(length);
        ASSERT_GT(limit, 0.0) << length;
        EXPECT_FALSE(lengthOf(limit) < length) << length;
        EXPECT_TRUE(lengthOf(std::nextafter(limit, 0.0)) < length) << length;
    }
    // A sum of squares is never negative, so for lengths of zero, below zero or NaN nothing is
    // below them, and the limit is 0.
    for (float length : {0.0f, -0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(squaredLengthLimit(length), 0.0) << length;

    // Vectors of floats around the circle of radius 2, as the wall contacts
    // meet them, decide the same both ways.
    const double limit = squaredLengthLimit(2.0f);
    int below = 0, notBelow = 0;
    for (int k = 0; k < 720; ++k)
    {
        // 0.00872665 × 720 is about 6.2832, so the angles go once around the circle in half-degree
        // steps.
        const float angle = 0.00872665f * static_cast<float>(k);
        const float x0 = 2.0f * std::cos(angle), y0 = 2.0f * std::sin(angle);
        // Each coordinate is moved by up to 3 representable floats either way, giving 49 points
        // per angle and 35280 in all.
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j)
            {
                float x = x0, y = y0;
                for (int n = 0; n < std::abs(i); ++n)
                    x = std::nextafter(x, i < 0 ? -10.0f : 10.0f);
                for (int n = 0; n < std::abs(j); ++n)
                    y = std::nextafter(y, j < 0 ? -10.0f : 10.0f);
                const Vector2D v(x, y);
                const double squares = static_cast<double>(x) * x + static_cast<double>(y) * y;
                const bool isBelow = length2D(&v) < 2.0f;
                // Comparing the double sum of squares with the limit must agree with length2D(...)
                // < 2, so a caller can skip the square root.
                EXPECT_EQ(squares < limit, isBelow) << x << ", " << y;
                (isBelow ? below : notBelow) += 1;
            }
    }
    // Both outcomes must occur often, so the agreement is not met trivially by points on one side
    // only.
    EXPECT_GT(below, 1000);
    EXPECT_GT(notBelow, 1000);
}

// The simulation's loops take the square root of a sum of squares through
// squareRootOfSquares; it must be std::sqrt's value bit for bit, over sums
// of every size, the squares of floats around the drops' reach included.
TEST(MathHelpers, SquareRootOfSquaresIsStdSqrtBitForBit)
{
    uint64_t seed = 0x9e3779b97f4a7c15ull;
    // This is a xorshift64 generator with shifts 13, 7 and 17, so the inputs repeat from run to
    // run.
    const auto next = [&seed]() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Bits are compared rather than values, so 0 and -0 count as different.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int i = 0; i < 200000; ++i)
    {
        // Random non-negative bit patterns cover every exponent, subnormals
        // and infinity; random floats squared and summed cover the walks.
        const uint64_t pattern = next() >> 1;
        double squares;
        std::memcpy(&squares, &pattern, sizeof squares);
        if (std::isnan(squares))
            continue;
        ASSERT_TRUE(same(squareRootOfSquares(squares), std::sqrt(squares))) << squares;
        // An int32 scaled by 2e-9 gives coordinates of up to about ±4.3.
        const float x = static_cast<float>(static_cast<int32_t>(next())) * 2e-9f;
        const float y = static_cast<float>(static_cast<int32_t>(next())) * 2e-9f;
        const double sum = static_cast<double>(x) * x + static_cast<double>(y) * y;
        ASSERT_TRUE(same(squareRootOfSquares(sum), std::sqrt(sum))) << x << ", " << y;
    }
    EXPECT_TRUE(same(squareRootOfSquares(0.0), 0.0));
    EXPECT_TRUE(same(squareRootOfSquares(16.0), 4.0));
}

TEST(MathHelpers, AngleCoversTheFullCircle)
{
    // The expected angles run from 0 up to just below 2π. For example (0,-2) gives 1.5π, not
    // -0.5π, and the zero vector gives 0.
    struct Case
    {
        Vector2D v;
        float angle;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 0.0f},       {{1.0f, 0.0f}, 0.0f},        {{0.0f, 1.0f}, pi / 2.0f},
        {{-1.0f, 0.0f}, pi},        {{0.0f, -2.0f}, 1.5f * pi},  {{1.0f, -1.0f}, 1.75f * pi},
        {{-1.0f, -1.0f}, 1.25f * pi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(angle2D(&c.v), c.angle, 1e-5f) << c.v.x << "," << c.v.y;
}

// This returns twice the triangle's signed area, from the cross product of two edges in double. It
// is positive when the vertices run counter-clockwise.
double signedArea(const Vector2D* p)
{
    return (static_cast<double>(p[1].x) - p[0].x) * (static_cast<double>(p[2].y) - p[0].y) -
           (static_cast<double>(p[1].y) - p[0].y) * (static_cast<double>(p[2].x) - p[0].x);
}

TEST(MathHelpers, TrianglesAreMadeCounterClockwise)
{
    // This triangle runs clockwise. The checks below expect vertex 0 to stay and vertices 1 and 2
    // to be swapped.
    Vector2D clockwise[3] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
    ASSERT_LT(signedArea(clockwise), 0.0);
    makeTriangleCounterClockwise(clockwise);
    EXPECT_GT(signedArea(clockwise), 0.0);
    EXPECT_EQ(clockwise[0], Vector2D(0.0f, 0.0f));
    EXPECT_EQ(clockwise[1], Vector2D(1.0f, 0.0f));

    Vector2D counter[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    makeTriangleCounterClockwise(counter);
    EXPECT_EQ(counter[1], Vector2D(1.0f, 0.0f));
    EXPECT_EQ(counter[2], Vector2D(0.0f, 1.0f));

    // A collinear triangle has zero area and its order is left as it was.
    Vector2D flat[3] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 0.0f}};
    makeTriangleCounterClockwise(flat);
    EXPECT_EQ(flat[1], Vector2D(2.0f, 0.0f));
}

TEST(MathHelpers, SegmentIntersectionRules)
{
    struct Case
    {
        Vector2D a0, a1, b0, b1;
        bool intersect;
        const char* what;
    };
    // Proper crossings and T-shaped touches count. Shared end points, collinear overlap, parallel
    // segments and zero-length segments do not. Each case is also run with the segments swapped,
    // so the answer must not depend on order.
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "crossing"},
        {{0, 0}, {2, 0}, {2, 0}, {3, 5}, false, "shared end point"},
        {{0, 0}, {2, 0}, {1, 0}, {1, 1}, true, "T-shaped touch"},
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, "collinear overlap"},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, "parallel"},
        {{0, 0}, {1, 1}, {2, 0}, {3, -5}, false, "lines cross outside the segments"},
        {{0, 0}, {0, 0}, {-1, 0}, {1, 0}, false, "zero-length segment"},
        {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, true, "vertical against horizontal"},
        {{0, 0}, {1, 10}, {-1, 5}, {1, 5}, true, "steep segment measured on y"},
        {{0, 0}, {1, 10}, {-1, 11}, {1, 11}, false, "steep segment, beyond its end"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(segmentsIntersect2D(&c.a0, &c.a1, &c.b0, &c.b1), c.intersect) << c.what;
        EXPECT_EQ(segmentsIntersect2D(&c.b0, &c.b1, &c.a0, &c.a1), c.intersect) << c.what << " (swapped)";
    }
}

TEST(MathHelpers, LineIntersectionOfInfiniteLines)
{
    // The first line is y = x and the second is y = 4 - x, so they meet at (2,2).
    const Vector2D a0(0, 0), a1(1, 1), b0(4, 0), b1(3, 1);
    Vector2D out(-9, -9);
    lineIntersection2D(&a0, &a1, &b0, &b1, &out);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);

    // The line y = x + 1 is parallel to y = x, so the output point must be left as it was.
    const Vector2D p0(0, 1), p1(1, 2);
    Vector2D untouched(-9, -9);
    lineIntersection2D(&a0, &a1, &p0, &p1, &untouched);
    EXPECT_EQ(untouched, Vector2D(-9, -9));
}

TEST(MathHelpers, PointInConvexPolygon)
{
    // Points on an edge or a corner count as inside. An empty polygon, or one with a single
    // vertex, contains every point.
    const Vector2D square[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_TRUE(pointInConvexPolygon2D(1, 1, square, 4));
    EXPECT_TRUE(pointInConvexPolygon2D(2, 1, square, 4));  // on an edge
    EXPECT_TRUE(pointInConvexPolygon2D(0, 0, square, 4));  // a corner
    EXPECT_FALSE(pointInConvexPolygon2D(3, 1, square, 4));
    EXPECT_FALSE(pointInConvexPolygon2D(1, -0.001f, square, 4));
    EXPECT_TRUE(pointInConvexPolygon2D(123, 456, nullptr, 0));
    const Vector2D one[1] = {{5, 5}};
    EXPECT_TRUE(pointInConvexPolygon2D(-100, 7, one, 1));
}

TEST(MathHelpers, PushCircleOutOfSegment)
{
    const Vector2D p0(0, 0), p1(10, 0);
    // The centre is 1 above the segment with radius 2, so it is pushed along the normal to a
    // distance of 2, giving (5,2).
    Vector2D centre(5, 1);
    EXPECT_TRUE(pushCircleOutOfSegment2D(&centre, 2.0f, &p0, &p1));
    EXPECT_FLOAT_EQ(centre.x, 5.0f);
    EXPECT_FLOAT_EQ(centre.y, 2.0f);

    Vector2D beyond(12, 1);  // closest point is the end (10, 0)
    EXPECT_TRUE(pushCircleOutOfSegment2D(&beyond, 5.0f, &p0, &p1));
    const Vector2D offset = beyond - p1;
    EXPECT_NEAR(length2D(&offset), 5.0f, 1e-5f);

    // At a distance of 3 the circle does not reach the segment, so nothing is pushed.
    Vector2D clear(5, 3);
    EXPECT_FALSE(pushCircleOutOfSegment2D(&clear, 2.0f, &p0, &p1));
    // A centre lying on the segment gives no direction to push, and the call returns false.
    Vector2D onLine(5, 0);
    EXPECT_FALSE(pushCircleOutOfSegment2D(&onLine, 2.0f, &p0, &p1));
    // A zero-length segment returns false and leaves the centre unchanged.
    Vector2D degenerate(0, 1);
    EXPECT_FALSE(pushCircleOutOfSegment2D(&degenerate, 2.0f, &p0, &p0));
    EXPECT_EQ(degenerate, Vector2D(0, 1));
}

// The same formula in plain double precision; the generator forms its
// products with a 64-bit significand and so departs from this at the 38th
// draw from state 0.
uint32_t drawInDouble(uint32_t s)
{
    // From state 0: first = 275604541.11, truncated to s1 = 275604541. The next value's float bit
    // pattern becomes the new state.
    const double first = static_cast<double>(s) * 32452843.11 + 275604541.11;
    const uint32_t s1 = static_cast<uint32_t>(static_cast<int64_t>(first));
    const double x = s1 * 32452843.11 + 275604541.11 + s1 * static_cast<double>(0.31830987f);
    const float f = static_cast<float>(x);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

TEST(MathHelpers, RandomGeneratorReproducesTheKnownSequence)
{
    setRandomState(0);
    EXPECT_NEAR(randomFloat(), 0.99300f, 0.000005f);
    EXPECT_NEAR(randomFloat(), 0.21898f, 0.000005f);

    setRandomState(0);
    // This writes the first step's s1 = 275604541 directly and forms the second step in long
    // double. The state after the draw must equal the float's bits.
    const float expected = static_cast<float>(275604541.0L * 32452843.11 + 275604541.11 +
                                              275604541.0L * static_cast<long double>(0.31830987f));
    uint32_t expectedBits = 0;
    std::memcpy(&expectedBits, &expected, 4);
    EXPECT_EQ(static_cast<uint32_t>(randomInt()), expectedBits);
    EXPECT_EQ(randomState, expectedBits);

    setRandomState(0);
    uint32_t doubleState = 0;
    for (int draw = 1; draw <= 37; ++draw)
    {
        doubleState = drawInDouble(doubleState);
        ASSERT_EQ(static_cast<uint32_t>(randomInt()), doubleState) << "draw " << draw;
    }
    // The first 37 draws must match plain double arithmetic and the 38th must not, which pins down
    // the extra precision the generator uses.
    EXPECT_NE(static_cast<uint32_t>(randomInt()), drawInDouble(doubleState));
}

// The generator's formula as first written, with plain conversions, kept to
// check that the draws of the game's own version never depart from it.
uint32_t drawInLongDouble(uint32_t s)
{
    const long double multiplier = 32452843.11;
    const long double increment = 275604541.11;
    // This is the float 0.31830987 widened, so its value is the float's and not the decimal's.
    const long double k = 0.31830987f;
    const long double first = static_cast<long double>(s) * multiplier + increment;
    // This converts through int64 first: at most s × multiplier is about 1.4e17, which fits in
    // int64. The cast to uint32 then keeps the low 32 bits.
    const uint32_t s1 = static_cast<uint32_t>(static_cast<int64_t>(first));
    const long double s1l = static_cast<long double>(s1);
    const long double x = s1l * multiplier + increment + s1l * k;
    const float f = static_cast<float>(x);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

TEST(MathHelpers, RandomGeneratorMatchesTheLongDoubleFormula)
{
    // Four million consecutive draws from the program's start...
    setRandomState(0);
    uint32_t expected = 0;
    for (int draw = 1; draw <= 4000000; ++draw)
    {
        expected = drawInLongDouble(expected);
        const uint32_t got = static_cast<uint32_t>(randomInt());
        if (got != expected)
            FAIL() << "draw " << draw << ": " << got << " instead of " << expected;
    }
    // ...and one draw from states spread over the whole 32-bit range, with
    // the ends, including those that no draw produces but a caller may set.
    for (uint64_t state = 0; state <= 0xFFFFFFFFu; state += 1021)
    {
        setRandomState(static_cast<uint32_t>(state));
        const uint32_t want = drawInLongDouble(static_cast<uint32_t>(state));
        const uint32_t got = static_cast<uint32_t>(randomInt());
        if (got != want)
            FAIL() << "from state " << state << ": " << got << " instead of " << want;
    }
    // These are the ends and middle of the unsigned range, plus the bit patterns of the largest
    // float and of positive infinity.
    for (uint32_t state : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x7F7FFFFFu, 0x7F800000u})
    {
        setRandomState(state);
        EXPECT_EQ(static_cast<uint32_t>(randomInt()), drawInLongDouble(state)) << "from state " << state;
    }
}

float unitInLongDouble(uint32_t bits)
{
    // The low 24 bits are divided by 2^24 - 1, so 0 maps to 0.0 and 0xFFFFFF maps to exactly 1.0.
    return static_cast<float>(static_cast<double>(bits & 0xFFFFFFu) / 16777215.0);
}

// The draws along the game's own sequence come from a table of it: whatever
// way the state is changed between draws (set, written, moved onto or off
// that sequence, across the point where it loops), every kind of draw must
// still give what the formula gives.
TEST(MathHelpers, RandomDrawsFollowTheFormulaHoweverTheStateIsChanged)
{
    setRandomState(0);
    uint32_t expected = 0;
    std::vector<uint32_t> sequence;
    // The first 30000 states are recorded so that the jumps below can land back on the sequence.
    for (int draw = 1; draw <= 30000; ++draw)
    {
        expected = drawInLongDouble(expected);
        sequence.push_back(expected);
        const float got = randomFloat();
        if (got != unitInLongDouble(expected) || randomState != expected)
            FAIL() << "draw " << draw << ": " << got << " instead of " << unitInLongDouble(expected);
    }

    // Jumps onto the sequence (far back, just behind, the same place again),
    // off it, and back, by both setRandomState and a plain write.
    const uint32_t jumps[] = {sequence[100],   sequence[29998], sequence[29999], 12345u,      sequence[7062],
                              sequence[7063],  0u,              0xFFFFFFFFu,     sequence[5], 0x3F800000u};
    // The test alternates between setRandomState and writing randomState directly. The draw
    // functions must therefore follow a plain write to the global as well.
    bool byWrite = false;
    for (uint32_t start : jumps)
    {
        if (byWrite)
            randomState = start;
        else
            setRandomState(start);
        byWrite = !byWrite;
        uint32_t state = start;
        for (int draw = 0; draw < 50; ++draw)
        {
            state = drawInLongDouble(state);
            // The draw kinds take turns (int, float, float-between), so each kind must pick up
            // where the others left off.
            switch (draw % 3)
            {
            case 0:
                ASSERT_EQ(static_cast<uint32_t>(randomInt()), state) << "from " << start << ", draw " << draw;
                break;
            case 1:
                ASSERT_EQ(randomFloat(), unitInLongDouble(state)) << "from " << start << ", draw " << draw;
                break;
            default:
            {
                // This is the same unit value as randomFloat, scaled in double onto [-3, 5] and
                // rounded to float once.
                const double r = static_cast<double>(state & 0xFFFFFFu) / 16777215.0;
                ASSERT_EQ(randomFloatBetween(-3.0f, 5.0f), static_cast<float>(-3.0 + r * 8.0))
                    << "from " << start << ", draw " << draw;
            }
            }
            ASSERT_EQ(randomState, state);
        }
    }
    // The state is reset so that later tests start from the known state.
    setRandomState(0);
}

TEST(MathHelpers, RandomDrawsStayInRangeAndAreRepeatable)
{
    // The same seed must give the same 100 floats, each within [0, 1].
    setRandomState(12345);
    float first[100];
    for (float& f : first)
    {
        f = randomFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    setRandomState(12345);
    for (float f : first)
        ASSERT_EQ(randomFloat(), f);
    // Each state is the bit pattern of a positive float, so its sign bit is clear and the value
    // read as int is above 0.
    for (int i = 0; i < 1000; ++i)
        ASSERT_GT(randomInt(), 0);  // the bit pattern of a positive float
    for (int i = 0; i < 1000; ++i)
    {
        const float f = randomFloatBetween(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
    setRandomState(0);
}

TEST(MathHelpers, RoundFloatRoundsHalvesAwayFromZero)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The case -0.4 gives zero, but
    // EXPECT_EQ treats -0 and 0 as equal, so its sign is not checked.
    const float cases[][2] = {{2.5f, 3.0f}, {-2.5f, -3.0f}, {2.49f, 2.0f}, {-0.4f, 0.0f}, {0.5f, 1.0f},
                              {-0.5f, -1.0f}, {0.0f, 0.0f}, {7.0f, 7.0f}, {-7.0f, -7.0f}, {1e10f, 1e10f}};
    for (const auto& c : cases)
        EXPECT_EQ(roundFloat(c[0]), c[1]) << c[0];
    EXPECT_TRUE(std::isnan(roundFloat(std::numeric_limits<float>::quiet_NaN())));
    // Two places gives 1.23. With one place, -1.235 gives -1.2.
    EXPECT_FLOAT_EQ(roundFloatToPlaces(1.23456f, 2), 1.23f);
    EXPECT_FLOAT_EQ(roundFloatToPlaces(-1.235f, 1), -1.2f);
}

TEST(MathHelpers, PowersOfTwo)
{
    // Exact powers are returned unchanged, and 0 maps to 0. Above 2^31 no 32-bit power is larger,
    // so the answer is 0.
    const uint32_t next[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {640, 1024},
                                {0x80000000u, 0x80000000u}, {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : next)
        EXPECT_EQ(nextPowerOfTwo(c[0]), c[1]) << c[0];
    // This gives the largest power not above the input; for example 640 gives 512, and 0 still
    // maps to 0.
    const uint32_t previous[][2] = {{0, 0}, {1, 1}, {3, 2}, {640, 512}, {1024, 1024}, {0xFFFFFFFFu, 0x80000000u}};
    for (const auto& c : previous)
        EXPECT_EQ(previousPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(MathHelpers, ClampTakesLowThenHigh)
{
    // When low exceeds high, every value, whether 5, -5 or 0.5, ends at high, which shows the high
    // bound is applied last. The pointer and reference overloads must agree.
    const float cases[][4] = {{1.5f, 0.0f, 1.0f, 1.0f}, {-2.0f, 0.0f, 1.0f, 0.0f}, {0.3f, 0.0f, 1.0f, 0.3f},
                              {5.0f, 1.0f, 0.0f, 0.0f}, {-5.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        float byPointer = c[0];
        clamp(&byPointer, c[1], c[2]);
        EXPECT_EQ(byPointer, c[3]) << c[0] << " in [" << c[1] << ", " << c[2] << "]";
        float byReference = c[0];
        clamp(byReference, c[1], c[2]);
        EXPECT_EQ(byReference, c[3]);
    }
    // A NaN fails both comparisons and is left as it is.
    float nan = std::numeric_limits<float>::quiet_NaN();
    clamp(&nan, 0.0f, 1.0f);
    EXPECT_TRUE(std::isnan(nan));
}

TEST(MathHelpers, VectorsAndMatricesIn3D)
{
    const Vector3D x{1, 0, 0}, y{0, 1, 0};
    Vector3D z{};
    // The cross product of the x and y axes is the z axis.
    crossProduct3D(&x, &y, &z);
    EXPECT_FLOAT_EQ(z.z, 1.0f);
    EXPECT_FLOAT_EQ(dotProduct3D(&x, &y), 0.0f);
    Vector3D v{0, 0, 0};
    // The zero vector normalises to the x axis, as in 2D.
    normalise3D(&v);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    Vector3D w{2, 3, 6};
    // 4 + 9 + 36 = 49, whose root is 7. The distance to (1,0,0) is √(1 + 9 + 36) = √46.
    EXPECT_FLOAT_EQ(length3D(&w), 7.0f);
    EXPECT_FLOAT_EQ(distance3D(&w, &x), std::sqrt(46.0f));

    Vector3D r{0, 1, 0};
    // Rotating (0,1,0) a quarter turn about the x axis gives (0,0,1).
    rotateAroundX3D(&r, pi / 2.0f);
    EXPECT_NEAR(r.y, 0.0f, 1e-6f);
    EXPECT_NEAR(r.z, 1.0f, 1e-6f);

    Vector3D incoming{1, -1, 0};
    const Vector3D up{0, 5, 0};
    reflect3D(&incoming, &up);
    EXPECT_FLOAT_EQ(incoming.x, -1.0f);
    EXPECT_FLOAT_EQ(incoming.y, -1.0f);

    const float a[9] = {1, 2, 0, 0, 1, 0, 0, 0, 1};
    float b[9] = {1, 0, 0, 3, 1, 0, 0, 0, 2};
    // The matrices are row-major. Row 0 of a × b is 1 × (1,0,0) + 2 × (3,1,0) = (7,2,0); rows 1
    // and 2 are those of b, because a's rows 1 and 2 are the identity's.
    multiplyMatrix3x3(a, b);  // b = a * b
    const float product[9] = {7, 2, 0, 3, 1, 0, 0, 0, 2};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(b[i], product[i]) << i;
    // Transposing swaps b[1] = 2 with b[3] = 3.
    transposeMatrix3x3(b);
    EXPECT_FLOAT_EQ(b[1], 3.0f);
    EXPECT_FLOAT_EQ(b[3], 2.0f);

    Vector3D row{1, 1, 1};
    // A row vector of ones times a gives the column sums of a: 1, 2 + 1 = 3, and 1.
    transformVector3x3(&row, a);  // row vector times matrix
    EXPECT_FLOAT_EQ(row.x, 1.0f);
    EXPECT_FLOAT_EQ(row.y, 3.0f);
    EXPECT_FLOAT_EQ(row.z, 1.0f);

    const Vector3D p{0, 5, 0}, q{0, 0, 0}, d{1, 0, 0}, zero{0, 0, 0};
    // The point (0,5,0) is 5 from the x axis. With a zero direction, the squared distance falls
    // back to the point-to-point distance, 25.
    EXPECT_FLOAT_EQ(distancePointLine3D(&p, &q, &d), 5.0f);
    EXPECT_FLOAT_EQ(distanceSquaredPointLine3D(&p, &q, &zero), 25.0f);
    EXPECT_FLOAT_EQ(distancePointPlane3D(&p, &y, &q), 5.0f);
    // A point lying on the plane counts as in front of it.
    EXPECT_TRUE(pointInFrontOfPlane3D(&q, &y, &q));
    EXPECT_TRUE(sphereInFrontOfPlane3D(&p, 1.0f, &y, &q));
    // At a distance of exactly 5, a sphere of radius 5 does not contain the point, so the test is
    // strict.
    EXPECT_FALSE(pointInSphere3D(&p, &q, 5.0f));
    EXPECT_TRUE(pointInSphere3D(&p, &q, 5.01f));

    Vector3D hit{};
    const Vector3D down{0, -1, 0};
    // A line going straight down from (0,5,0) meets the plane y = 0 at y = 0.
    linePlaneIntersection3D(&p, &down, &y, &q, &hit);
    EXPECT_FLOAT_EQ(hit.y, 0.0f);

    Vector3D centre{5, 0.5f, 0};
    const Vector3D s0{0, 0, 0}, s1{10, 0, 0};
    // The centre is 0.5 from the segment with radius 2, so it is pushed up to y = 2.
    EXPECT_TRUE(pushSphereOutOfSegment3D(&s0, &s1, &centre, 2.0f));
    EXPECT_FLOAT_EQ(centre.y, 2.0f);
}
}
