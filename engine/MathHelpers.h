#pragma once
// The game's small math module: 2D vector helpers and geometry tests, the one
// random generator of the program, rounding, powers of two and clamping.
// Vectors are passed by pointer. Intermediate results are kept in double
// precision (or wider) and rounded to float when stored or returned.

#include "engine/Vector2D.h"

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- 2D ----------------------------------------------------------------
// The small vector helpers are inline: they sit in the innermost loops of the
// simulation, and a call apiece cost more than their arithmetic.
inline float dotProduct2D(const Vector2D* a, const Vector2D* b)
{
    return static_cast<float>(static_cast<double>(a->x) * b->x + static_cast<double>(a->y) * b->y);
}

inline float distance2D(const Vector2D* a, const Vector2D* b)
{
    const float dx = a->x - b->x;
    const float dy = a->y - b->y;
    return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

inline float length2D(const Vector2D* v)
{
    return static_cast<float>(std::sqrt(static_cast<double>(v->x) * v->x + static_cast<double>(v->y) * v->y));
}

inline float lengthSquared2D(const Vector2D* v)
{
    return static_cast<float>(static_cast<double>(v->x) * v->x + static_cast<double>(v->y) * v->y);
}

// std::sqrt of a sum of squares, which is never below 0: the same
// instruction without std::sqrt's path for negative numbers, a call (to set
// errno) that would keep a loop's values in memory although it is never taken.
inline double squareRootOfSquares(double squares)
{
#if defined(__SSE2__)
    const __m128d s = _mm_set_sd(squares);
    return _mm_cvtsd_f64(_mm_sqrt_sd(s, s));
#else
    return std::sqrt(squares);
#endif
}

// The least sum of squares, summed in double as length2D sums them, whose
// length (the float of its square root) is not below the given length: for
// every sum s, "length2D < length" holds exactly when s is below it (both
// roundings keep order). Where most sums fall well short or well beyond, a
// test on the sum spares the square root. Not a number or a length of 0 or
// less gives 0: no length is below it.
double squaredLengthLimit(float length);

// A zero vector (either sign of zero) becomes (1, 0).
inline void normalise2D(Vector2D* v)
{
    if (v->x == 0.0f && v->y == 0.0f)
    {
        v->x = 1.0f;
        v->y = 0.0f;
        return;
    }
    const double length = std::sqrt(static_cast<double>(v->x) * v->x + static_cast<double>(v->y) * v->y);
    v->x = static_cast<float>(v->x / length);
    v->y = static_cast<float>(v->y / length);
}

// Angle in radians; x' = c*x - s*y, y' = s*x + c*y.
void rotate2D(Vector2D* v, float angle);
// Rotation by minus the angle.
void rotateBack2D(Vector2D* v, float angle);
// The direction of a vector in [0, 2*pi); a zero vector counts as (1, 0).
float angle2D(const Vector2D* v);
void swap2D(Vector2D* a, Vector2D* b);
inline Vector2D* scale2D(Vector2D* v, float factor)
{
    v->x *= factor;
    v->y *= factor;
    return v;
}

inline void add2D(Vector2D* a, const Vector2D* b)
{
    a->x += b->x;
    a->y += b->y;
}
// Takes an array of three points and swaps the last two when the triangle is
// clockwise (with the y axis up).
void makeTriangleCounterClockwise(Vector2D* points);
// Segments sharing an end point, of zero length, or parallel never intersect.
bool segmentsIntersect2D(const Vector2D* a0, const Vector2D* a1, const Vector2D* b0, const Vector2D* b1);
// Intersection of the two infinite lines; `out` is untouched when parallel.
void lineIntersection2D(const Vector2D* a0, const Vector2D* a1, const Vector2D* b0, const Vector2D* b1,
                        Vector2D* out);
// Points must be counter-clockwise with the y axis up; edges count as inside;
// zero points give true.
bool pointInConvexPolygon2D(float x, float y, const Vector2D* points, unsigned int count);
// Moves the centre out of the segment to exactly `radius` from it; true when
// it was moved.
bool pushCircleOutOfSegment2D(Vector2D* centre, float radius, const Vector2D* p0, const Vector2D* p1);

// ---- random ------------------------------------------------------------
// The single generator state of the program: 0 at start, never seeded, so
// every run draws the same sequence. Used on the main thread only.
extern uint32_t randomState;
void setRandomState(uint32_t state);
// One draw; the new state (always the bit pattern of a positive float).
int randomInt();
// One draw; the low 24 bits of the new state over 16777215, in [0, 1].
float randomFloat();
// One draw mapped onto [low, high].
float randomFloatBetween(float low, float high);

// ---- rounding, powers of two, clamping ----------------------------------
// Halves round away from zero.
float roundFloat(float value);
// Rounded to the given number of decimal places (halves away from zero).
float roundFloatToPlaces(float value, int places);
// 0 for 0; wraps to 0 above 2^31.
uint32_t nextPowerOfTwo(uint32_t value);
// 0 for 0; the largest power of two not above the value.
uint32_t previousPowerOfTwo(uint32_t value);
// value = max(value, low), then min(value, high): with low > high gives high.
void clamp(float* value, float low, float high);
void clamp(float& value, float low, float high);

// ---- 3D (offered for completeness) -------------------------------------
struct Vector3D
{
    float x;
    float y;
    float z;
};

float dotProduct3D(const Vector3D* a, const Vector3D* b);
Vector3D* scale3D(Vector3D* v, float factor);
void add3D(Vector3D* a, const Vector3D* b);
float lengthSquared3D(const Vector3D* v);
float length3D(const Vector3D* v);
float distance3D(const Vector3D* a, const Vector3D* b);
float distanceSquared3D(const Vector3D* a, const Vector3D* b);
void crossProduct3D(const Vector3D* a, const Vector3D* b, Vector3D* out);
void normalise3D(Vector3D* v);
void rotateAroundX3D(Vector3D* v, float angle);
void rotateAroundY3D(Vector3D* v, float angle);
void rotateAroundZ3D(Vector3D* v, float angle);
void reflect3D(Vector3D* v, const Vector3D* normal);
// Matrices are stored row by row (9 or 16 floats). B becomes A*B.
void multiplyMatrix3x3(const float* a, float* b);
void multiplyMatrix4x4(const float* a, float* b);
// v becomes v*M (row vector times matrix). The 4x4 form takes 4 floats.
void transformVector3x3(Vector3D* v, const float* m);
void transformVector4x4(float* v, const float* m);
void transposeMatrix3x3(float* m);
void transposeMatrix4x4(float* m);
void orthogonaliseMatrix3x3(float* m);
void normaliseMatrixColumns3x3(float* m);
float distancePointLine3D(const Vector3D* p, const Vector3D* q, const Vector3D* d);
float distanceSquaredPointLine3D(const Vector3D* p, const Vector3D* q, const Vector3D* d);
bool pushSphereOutOfSegment3D(const Vector3D* a, const Vector3D* b, Vector3D* centre, float radius);
void linePlaneIntersection3D(const Vector3D* p, const Vector3D* d, const Vector3D* n, const Vector3D* q,
                             Vector3D* out);
float distancePointPlane3D(const Vector3D* p, const Vector3D* n, const Vector3D* q);
float distanceSquaredPointPlane3D(const Vector3D* p, const Vector3D* n, const Vector3D* q);
bool pointInFrontOfPlane3D(const Vector3D* p, const Vector3D* n, const Vector3D* q);
bool pointInSphere3D(const Vector3D* p, const Vector3D* c, float radius);
bool sphereInFrontOfPlane3D(const Vector3D* p, float radius, const Vector3D* n, const Vector3D* q);
