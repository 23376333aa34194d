#include "fluid/ParticleMover.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "level/CircleCollision.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

Particle* ParticleMover::particleGrid[ParticleMover::gridSize][ParticleMover::gridSize];

namespace
{
const float particleRadius = 2.0f;
const float maxSubStep = particleRadius * 0.85f;
const float maxMove = 15.0f;
const float repulsionDistance = particleRadius * 2.0f;
const float minSeparation = 0.00001f;
const float pushTime = 0.02f;
const float maxPush = particleRadius * 0.85f;
const float clusterRadius = 40.0f;
const float attractionDeadZone = 4.0f;
const float attractionTime = 0.75f;
const float maxPull = particleRadius * 0.75f;
const float jitterWidth = 0.1f;
const float minPullDistance = 0.0001f;

void clearCells()
{
    TRACE("clearCells");
    std::memset(ParticleMover::particleGrid, 0, sizeof(ParticleMover::particleGrid));
}

void collide(Particle* p)
{
    TRACE("collide");
    CircleCollision::collisionTest(&p->position.x, particleRadius);
}
} // namespace

void ParticleMover::initialise()
{
    TRACE("ParticleMover::initialise");
    GLConsole::print("\nInitialising particle mover..");
    clearCells();
}

void ParticleMover::shutdown()
{
    TRACE("ParticleMover::shutdown");
    GLConsole::print("\nShutting down particle mover..");
    clearCells();
}

void ParticleMover::clearParticleGrid()
{
    TRACE("ParticleMover::clearParticleGrid");
    clearCells();
    // Stale links would point at erased records once the cells are gone.
    for (Particle& p : ParticleManager::particles)
    {
        p.inGrid = 0;
        p.gridNext = nullptr;
        p.gridPrevious = nullptr;
    }
}

namespace
{
// The linking and unlinking themselves, shared by the single calls and by the
// rebuild of the whole grid, which works out the origin once.
inline void linkInto(Particle* particle, float originX, float originY)
{
    if (particle->inGrid == 1)
        return;
    const float tx = particle->position.x - originX;
    const float ty = particle->position.y - originY;
    // Truncation toward zero keeps (-1, 0) in cell 0; the comparisons also
    // turn away values that are not numbers.
    if (!(tx > -1.0f && tx < 2048.0f && ty > -1.0f && ty < 2048.0f))
        return;
    const int ix = static_cast<int>(tx);
    const int iy = static_cast<int>(ty);
    const uint32_t cx = static_cast<uint32_t>(ix / 2);
    const uint32_t cy = static_cast<uint32_t>(iy / 2);
    particle->gridCellX = cx;
    particle->gridCellY = cy;
    particle->inGrid = 1;
    Particle*& head = ParticleMover::particleGrid[cx][cy];
    particle->gridNext = head;
    if (head)
        head->gridPrevious = particle;
    head = particle;
}

inline void unlinkFrom(Particle* particle)
{
    if (particle->inGrid == 0)
        return;
    Particle* next = particle->gridNext;
    Particle* previous = particle->gridPrevious;
    if (previous)
    {
        previous->gridNext = next;
        if (next)
            next->gridPrevious = previous;
    }
    else
    {
        ParticleMover::particleGrid[particle->gridCellX][particle->gridCellY] = next;
        if (next)
            next->gridPrevious = nullptr;
    }
    particle->gridNext = nullptr;
    particle->gridPrevious = nullptr;
    particle->inGrid = 0;
}
} // namespace

void ParticleMover::addGridParticle(Particle* particle)
{
    TRACE("ParticleMover::addGridParticle");
    const Vector2D centre = Camera::position + Camera::shakeOffset;
    linkInto(particle, centre.x - 512.0f, centre.y - 512.0f);
}

void ParticleMover::removeGridParticle(Particle* particle)
{
    TRACE("ParticleMover::removeGridParticle");
    unlinkFrom(particle);
}

void ParticleMover::relinkParticles(std::list<Particle>& particles)
{
    TRACE("ParticleMover::relinkParticles");
    // The camera does not move during the rebuild, so the origin is the same
    // for every drop; each unlinking and linking still records as the single
    // calls do, at the depth read once here.
    const Vector2D centre = Camera::position + Camera::shakeOffset;
    const float originX = centre.x - 512.0f;
    const float originY = centre.y - 512.0f;
    CallTraceStack* trace = callTraceStack();
    const uint16_t traceDepth = trace->depth;
    for (Particle& p : particles)
    {
        {
            TRACE_AT(trace, traceDepth, "ParticleMover::removeGridParticle");
            unlinkFrom(&p);
        }
        TRACE_AT(trace, traceDepth, "ParticleMover::addGridParticle");
        linkInto(&p, originX, originY);
    }
}

namespace
{
// friction to the power dt. Drops resting on one material ask for the same
// power step after step, so the last answer is kept: the same inputs give
// the same value the call would.
inline float frictionFactor(float friction, float dt)
{
    static float lastFriction = 1.0f;
    static float lastDt = 0.0f;
    static float lastFactor = 1.0f;
    if (friction != lastFriction || dt != lastDt || std::isnan(friction) || std::isnan(dt))
    {
        lastFactor = std::pow(friction, dt);
        lastFriction = friction;
        lastDt = dt;
    }
    return lastFactor;
}
} // namespace

void ParticleMover::moveParticle(Particle* particle, float dt)
{
    TRACE("ParticleMover::moveParticle");
    Particle* p = particle;
    const Vector2D m = p->velocity + p->impulse;
    if (m.x == 0.0f && m.y == 0.0f)
        return;
    const Vector2D step = m * dt;
    const float len = length2D(&step);
    if (!std::isfinite(len))
    {
        // A velocity beyond the float range would carry the drop to nowhere
        // and spread through the averaging of neighbours: drop it instead.
        p->velocity = Vector2D(0.0f, 0.0f);
        p->impulse = Vector2D(0.0f, 0.0f);
        return;
    }

    if (len <= maxSubStep)
    {
        p->position += step;
        collide(p);
    }
    else
    {
        const Vector2D u(step.x / len, step.y / len);
        float remaining = std::min(len, maxMove);
        while (remaining > 0.0f)
        {
            if (remaining > maxSubStep)
            {
                p->position += u * maxSubStep;
                collide(p);
                remaining -= maxSubStep;
            }
            else
            {
                p->position += u * remaining;
                collide(p);
                break;
            }
        }
    }

    const Vector2D n = CircleCollision::contactNormal;
    const float into = dotProduct2D(&p->velocity, &n);
    p->velocity -= n * into;
    // A drop that touched nothing has a friction of exactly 1, and 1 to any
    // power is exactly 1: most drops in flight skip the call.
    const float friction = CircleCollision::contactFriction;
    p->velocity *= friction == 1.0f ? 1.0f : frictionFactor(friction, dt);

    Vector2D direction;
    float depth = 0.0f;
    doParticleRepulsions(p, direction, depth);

    float push = std::min(dt / pushTime, 1.0f) * depth;
    if (push > 0.0f)
    {
        push = std::min(push, maxPush);
        p->position += direction * push;
        collide(p);
    }
}

namespace
{
// (d.x / length, d.y / length): both quotients from one packed division, so
// that the divider, which the square root also needs, is taken once a pair.
inline Vector2D unitOf(const Vector2D& d, float length)
{
#if defined(__SSE2__)
    const __m128 q = _mm_div_ps(_mm_setr_ps(d.x, d.y, 0.0f, 0.0f), _mm_set1_ps(length));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, q);
    return Vector2D(lanes[0], lanes[1]);
#else
    return Vector2D(d.x / length, d.y / length);
#endif
}

// The first drop's averaged state as the pair work changes it: its own fields
// for a single pair, locals kept in registers across a whole neighbour walk.
struct PairState
{
    Vector2D& impulse;
    Vector2D& velocity;
    float& temperature;
};

#if defined(__SSE2__)
// impulse.x, impulse.y, velocity.x, velocity.y of a drop as the four lanes
// of one register, loaded and stored as one.
static_assert(offsetof(Particle, velocity) == offsetof(Particle, impulse) + 2 * sizeof(float),
              "impulse and velocity are loaded and stored as one");
inline __m128 motionOf(const Particle* p)
{
    return _mm_loadu_ps(&p->impulse.x);
}

inline void storeMotion(Particle* p, __m128 motion)
{
    _mm_storeu_ps(&p->impulse.x, motion);
}
#endif

// The work on one pair, inline in the neighbour walk, with the running sums
// in the caller's locals. The second drop is never the first's own record.
inline __attribute__((always_inline)) void repulse(CallTraceStack* trace, uint16_t traceDepth,
                                                    const Vector2D& position, PairState a, Particle* b,
                                                    Vector2D& direction, float& depth, uint32_t& count)
{
    TRACE_AT(trace, traceDepth, "ParticleMover::particleRepulse");
    const Vector2D d = position - b->position;
    // Most pairs of the searched cells are too far apart: the squared length
    // in double decides that exactly as the rounded length below would.
    const double squared = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
    if (!(squared < static_cast<double>(repulsionDistance) * repulsionDistance))
        return;
    // The length as length2D rounds it; the square root of a sum of squares
    // is never negative, so the libm call's error path is not needed.
    const float dist = static_cast<float>(squareRootOfSquares(squared));
    if (dist < repulsionDistance)
    {
        if (dist > minSeparation)
        {
            direction += unitOf(d, dist);
            count += 1;
            depth += repulsionDistance - dist;
        }
        const Vector2D impulse = (a.impulse + b->impulse) * 0.5f;
        const Vector2D velocity = (a.velocity + b->velocity) * 0.5f;
        const float temperature = (a.temperature + b->temperature) * 0.5f;
        a.impulse = impulse;
        b->impulse = impulse;
        a.velocity = velocity;
        b->velocity = velocity;
        a.temperature = temperature;
        b->temperature = temperature;
    }
}

// The walk over the chains of the occupied cells: q's successor in its chain,
// or else the head of the next chain (heads ends with two nulls). Which it is
// changes from drop to drop as the cells fill, and a branch guesses it wrong
// at most ends of short chains; there the choice is a conditional move, and
// the next chain's head is kept ready so that the walk waits only for the
// link. The move lengthens the wait for each link a little, which long chains
// (a deep, pressed pool) feel more than the few wrong guesses at their ends:
// they keep the branch. Both visit the same drops in the same order.
struct ChainWalk
{
    Particle* const* heads;
    unsigned int cell = 1;
    Particle* following;
    bool longChains;

    ChainWalk(Particle* const* cellHeads, bool chainsAreLong)
        : heads(cellHeads), following(cellHeads[1]), longChains(chainsAreLong)
    {
    }

    inline Particle* after(const Particle* q)
    {
        Particle* next = q->gridNext;
        if (longChains)
        {
            if (__builtin_expect(next != nullptr, 1))
                return next;
            Particle* head = following;
            following = heads[++cell];
            return head;
        }
        const bool atEnd = next == nullptr;
        Particle* chosen;
#if defined(__x86_64__)
        chosen = next;
        asm("test %1, %1\n\tcmovz %2, %0" : "+r"(chosen) : "r"(next), "r"(following) : "cc");
#else
        chosen = atEnd ? following : next;
#endif
        cell += static_cast<unsigned int>(atEnd);
        following = heads[cell];
        return chosen;
    }
};

// Whether the last walk found long chains (8 drops a chain or more): drops
// that follow each other in the list mostly lie in water of the same depth.
bool lastChainsWereLong = false;
const unsigned int longChain = 8;
} // namespace

void ParticleMover::doParticleRepulsions(Particle* particle, Vector2D& directionOut, float& depthOut)
{
    TRACE("ParticleMover::doParticleRepulsions");
    Vector2D direction(0.0f, 0.0f);
    float depth = 0.0f;
    uint32_t count = 0;
    const uint32_t cx = particle->gridCellX;
    const uint32_t cy = particle->gridCellY;
    const uint32_t last = gridSize - 1;

    // The own cell and the three cells of each neighbouring column; the cells
    // straight above and below are not searched. The walk reads no link it
    // changes, so the heads can be gathered first and walked in one loop.
    // Only the heads of occupied cells are kept, in their order, and a null
    // after them ends the walk (see ChainWalk).
    Particle* heads[9];
    unsigned int cells = 0;
    const auto keep = [&heads, &cells](Particle* head) {
        heads[cells] = head;
        cells += head != nullptr;
    };
    keep(particleGrid[cx][cy]);
    if (cx > 0)
    {
        keep(particleGrid[cx - 1][cy]);
        if (cy < last)
            keep(particleGrid[cx - 1][cy + 1]);
        if (cy > 0)
            keep(particleGrid[cx - 1][cy - 1]);
    }
    if (cx < last)
    {
        keep(particleGrid[cx + 1][cy]);
        if (cy < last)
            keep(particleGrid[cx + 1][cy + 1]);
        if (cy > 0)
            keep(particleGrid[cx + 1][cy - 1]);
    }
    heads[cells] = nullptr;
    heads[cells + 1] = nullptr;
    CallTraceStack* trace = callTraceStack();
    const uint16_t traceDepth = trace->depth;
#if defined(__SSE2__)
    // The pair work of repulse, with the first drop's impulse.x, impulse.y,
    // velocity.x and velocity.y in the four lanes of one register and the
    // direction sum in the low two of another: each lane the same single
    // precision operation as on its own, in the same order, a quarter of the
    // instructions, and every running value in a register.
    const auto positionOf = [](const Particle* p) {
        return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&p->position)));
    };
    const __m128 own = positionOf(particle);
    __m128 motion = motionOf(particle);
    float temperature = particle->temperature;
    __m128 directionSum = _mm_setzero_ps();
    const __m128 half = _mm_set1_ps(0.5f);
    const double reach = static_cast<double>(repulsionDistance) * repulsionDistance;
    ChainWalk walk(heads, lastChainsWereLong);
    unsigned int visited = 0;
    for (Particle* q = heads[0]; q; q = walk.after(q))
    {
        ++visited;
        if (q == particle)
            continue;
        TRACE_AT(trace, traceDepth, "ParticleMover::particleRepulse");
        // d = (dx, dy, 0, 0); its squares in double, summed x first.
        const __m128 d = _mm_sub_ps(own, positionOf(q));
        const __m128d wide = _mm_cvtps_pd(d);
        const __m128d squares = _mm_mul_pd(wide, wide);
        const __m128d sum = _mm_add_sd(squares, _mm_unpackhi_pd(squares, squares));
        if (!(_mm_cvtsd_f64(sum) < reach))
            continue;
        const float dist = _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_sqrt_sd(sum, sum)));
        if (!(dist < repulsionDistance))
            continue;
        if (dist > minSeparation)
        {
            directionSum = _mm_add_ps(directionSum, _mm_div_ps(d, _mm_set1_ps(dist)));
            count += 1;
            depth += repulsionDistance - dist;
        }
        motion = _mm_mul_ps(_mm_add_ps(motion, motionOf(q)), half);
        storeMotion(q, motion);
        temperature = (temperature + q->temperature) * 0.5f;
        q->temperature = temperature;
    }
    lastChainsWereLong = visited >= longChain * cells;
    storeMotion(particle, motion);
    particle->temperature = temperature;
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, directionSum);
    direction = Vector2D(lanes[0], lanes[1]);
#else
    const Vector2D position = particle->position;
    Vector2D impulse = particle->impulse;
    Vector2D velocity = particle->velocity;
    float temperature = particle->temperature;
    const PairState own{impulse, velocity, temperature};
    ChainWalk walk(heads, false);
    for (Particle* q = heads[0]; q; q = walk.after(q))
        if (q != particle)
            repulse(trace, traceDepth, position, own, q, direction, depth, count);
    particle->impulse = impulse;
    particle->velocity = velocity;
    particle->temperature = temperature;
#endif

    if (count > 0)
    {
        const float n = static_cast<float>(count);
        direction.x /= n;
        direction.y /= n;
        depth /= n;
        normalise2D(&direction);
    }
    directionOut = direction;
    depthOut = depth;
}

void ParticleMover::particleRepulse(Particle* a, Particle* b, Vector2D& direction, float& depth, uint32_t& count)
{
    if (a == b)
    {
        TRACE("ParticleMover::particleRepulse");
        return;
    }
    CallTraceStack* trace = callTraceStack();
    repulse(trace, trace->depth, a->position, PairState{a->impulse, a->velocity, a->temperature}, b, direction, depth,
            count);
}

namespace
{
// Buffers of the attraction pass, kept between steps so that a settled pool
// allocates nothing.
std::vector<Particle*> candidateBuffer;
std::vector<Particle*> clusterBuffer;

// The candidates in [begin, end) that lie within the radius of a member (the
// members grow as they join, in order) move to the cluster; the rest close up
// in their order. Returns the new end.
std::size_t groupInto(std::vector<Particle*>& cluster, std::vector<Particle*>& candidates, std::size_t begin,
                      std::size_t end, float radius)
{
    TRACE("ParticleMover::groupParticles");
    const float radiusSquared = radius * radius;
    std::size_t kept = begin;
    for (std::size_t c = begin; c != end; ++c)
    {
        Particle* candidate = candidates[c];
        bool joins = false;
        for (Particle* member : cluster)
        {
            const Vector2D d = candidate->position - member->position;
            if (d.x * d.x + d.y * d.y <= radiusSquared)
            {
                joins = true;
                break;
            }
        }
        if (joins)
            cluster.push_back(candidate);
        else
            candidates[kept++] = candidate;
    }
    return kept;
}

template <typename Cluster>
void centreOf(const Cluster& cluster, Vector2D& out)
{
    TRACE("ParticleMover::getGroupCenter");
    if (cluster.empty())
        return;
    Vector2D sum;
    for (const Particle* p : cluster)
        sum += p->position;
    const float n = static_cast<float>(cluster.size());
    out = Vector2D(sum.x / n, sum.y / n);
}
} // namespace

void ParticleMover::runParticleAttractions(float dt)
{
    TRACE("ParticleMover::runParticleAttractions");
    // A double-ended queue in one buffer: drops drawn to the front fill the
    // lower half backwards, the others the upper half.
    const std::size_t total = ParticleManager::particles.size();
    std::vector<Particle*>& candidates = candidateBuffer;
    if (candidates.size() < 2 * total)
        candidates.resize(2 * total);
    std::size_t begin = total;
    std::size_t end = total;
    for (Particle& p : ParticleManager::particles)
    {
        // Which end a drop goes to is a coin toss, which a branch would guess
        // wrong half the time: the place is chosen arithmetically instead.
        const std::size_t toBack = static_cast<std::size_t>(randomInt() & 1);
        const std::size_t place = toBack ? end : begin - 1;
        candidates[place] = &p;
        end += toBack;
        begin -= 1 - toBack;
    }

    const float pullRate = dt / attractionTime;
    std::vector<Particle*>& cluster = clusterBuffer;
    while (begin != end)
    {
        cluster.clear();
        cluster.push_back(candidates[begin]);
        ++begin;
        end = groupInto(cluster, candidates, begin, end, clusterRadius);

        Vector2D centre;
        centreOf(cluster, centre);

        for (Particle* m : cluster)
        {
            const Vector2D d = centre - m->position;
            const float len = length2D(&d);
            if (!(len > minPullDistance))
                continue;
            const float pull = std::min((len - attractionDeadZone) * pullRate, maxPull);
            const float jx = (randomFloat() - 0.5f) * jitterWidth;
            const float jy = (randomFloat() - 0.5f) * jitterWidth;
            if (pull > 0.0f)
            {
                const Vector2D u = unitOf(d, len);
                m->position += u * pull + Vector2D(jx, jy);
                collide(m);
            }
        }
    }
}

void ParticleMover::groupParticles(std::list<Particle*>& cluster, std::list<Particle*>& candidates, float radius)
{
    TRACE("ParticleMover::groupParticles");
    const float radiusSquared = radius * radius;
    for (std::list<Particle*>::iterator c = candidates.begin(); c != candidates.end();)
    {
        bool joins = false;
        for (Particle* member : cluster)
        {
            const Vector2D d = (*c)->position - member->position;
            if (d.x * d.x + d.y * d.y <= radiusSquared)
            {
                joins = true;
                break;
            }
        }
        if (joins)
        {
            cluster.push_back(*c);
            c = candidates.erase(c);
        }
        else
        {
            ++c;
        }
    }
}

void ParticleMover::getGroupCenter(const std::list<Particle*>& cluster, Vector2D& out)
{
    centreOf(cluster, out);
}
