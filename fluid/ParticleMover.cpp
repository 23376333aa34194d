#include "fluid/ParticleMover.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "level/CircleCollision.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    const uint32_t cx = static_cast<uint32_t>(static_cast<int>(tx) / 2);
    const uint32_t cy = static_cast<uint32_t>(static_cast<int>(ty) / 2);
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

// The grid's origin: 512 units before the view centre on both axes.
inline Vector2D gridOrigin()
{
    const Vector2D centre = Camera::position + Camera::shakeOffset;
    return Vector2D(centre.x - 512.0f, centre.y - 512.0f);
}
} // namespace

void ParticleMover::addGridParticle(Particle* particle)
{
    TRACE("ParticleMover::addGridParticle");
    const Vector2D origin = gridOrigin();
    linkInto(particle, origin.x, origin.y);
}

void ParticleMover::removeGridParticle(Particle* particle)
{
    TRACE("ParticleMover::removeGridParticle");
    unlinkFrom(particle);
}

void ParticleMover::relinkParticles(std::list<Particle>& particles)
{
    TRACE("ParticleMover::relinkParticles");
    // removeGridParticle and then addGridParticle for each drop, each still
    // recorded under its own name; the camera does not move meanwhile, so
    // the origin is worked out once.
    const Vector2D origin = gridOrigin();
    CallTraceStack* trace = callTraceStack();
    for (Particle& p : particles)
    {
        {
            TRACE_ON(trace, "ParticleMover::removeGridParticle");
            unlinkFrom(&p);
        }
        TRACE_ON(trace, "ParticleMover::addGridParticle");
        linkInto(&p, origin.x, origin.y);
    }
}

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
    p->velocity *= friction == 1.0f ? 1.0f : std::pow(friction, dt);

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
// The pushes of one drop, a, against its neighbours, pair by pair. Both drops
// of a close pair take the means of their impulses, velocities and
// temperatures, in the order the pairs are met, so the order of the walk
// decides the results. a's own state and sums are held here for the whole
// walk and stored once at its end: the pairs' stores into the neighbours
// would otherwise send them back to memory after every pair.
class Pairs
{
public:
    // The sums start from those given.
    explicit Pairs(const Particle* a, Vector2D directionSum = Vector2D(), float depthSum = 0.0f, uint32_t pushes = 0)
        : position(a->position), impulse(a->impulse), velocity(a->velocity), temperature(a->temperature),
          direction(directionSum), depth(depthSum), count(pushes)
    {
    }

    // b is a neighbour, never a itself.
    void push(Particle* b)
    {
        const Vector2D d = position - b->position;
        // Most pairs of the searched cells are too far apart: the squared
        // length in double decides that exactly as the rounded length would.
        const double squared = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
        if (!(squared < static_cast<double>(repulsionDistance) * repulsionDistance))
            return;
        // length2D's length.
        const float dist = static_cast<float>(squareRootOfSquares(squared));
        if (!(dist < repulsionDistance))
            return;
        if (dist > minSeparation)
        {
            direction += Vector2D(d.x / dist, d.y / dist);
            count += 1;
            depth += repulsionDistance - dist;
        }
        impulse = (impulse + b->impulse) * 0.5f;
        velocity = (velocity + b->velocity) * 0.5f;
        temperature = (temperature + b->temperature) * 0.5f;
        b->impulse = impulse;
        b->velocity = velocity;
        b->temperature = temperature;
    }

    // Stores a's state and hands out the sums.
    void finish(Particle* a, Vector2D& directionSum, float& depthSum, uint32_t& pushes) const
    {
        a->impulse = impulse;
        a->velocity = velocity;
        a->temperature = temperature;
        directionSum = direction;
        depthSum = depth;
        pushes = count;
    }

private:
    const Vector2D position;
    Vector2D impulse;
    Vector2D velocity;
    float temperature;
    Vector2D direction;
    float depth;
    uint32_t count;
};

#if defined(__SSE2__)
// Pairs with a's impulse and velocity in the four lanes of one register and
// the direction sum in the low two lanes of another. Each lane does the same
// single-precision operation as Pairs does, in the same order, so the results
// are the same bit for bit (tests/fluid/ParticleMover_test.cpp compares the
// two on random pools); a walk takes a quarter of the instructions for the
// means and keeps every running value in a register, which pays in the
// shipped levels and in deep water.
class PackedPairs
{
public:
    explicit PackedPairs(const Particle* a)
        : position(positionOf(a)), motion(motionOf(a)), temperature(a->temperature), direction(_mm_setzero_ps())
    {
    }

    void push(Particle* b)
    {
        // d = (dx, dy, 0, 0); its squares in double, summed x first.
        const __m128 d = _mm_sub_ps(position, positionOf(b));
        const __m128d wide = _mm_cvtps_pd(d);
        const __m128d squares = _mm_mul_pd(wide, wide);
        const __m128d squared = _mm_add_sd(squares, _mm_unpackhi_pd(squares, squares));
        if (!(_mm_cvtsd_f64(squared) < static_cast<double>(repulsionDistance) * repulsionDistance))
            return;
        const float dist = static_cast<float>(squareRootOfSquares(_mm_cvtsd_f64(squared)));
        if (!(dist < repulsionDistance))
            return;
        if (dist > minSeparation)
        {
            direction = _mm_add_ps(direction, _mm_div_ps(d, _mm_set1_ps(dist)));
            count += 1;
            depth += repulsionDistance - dist;
        }
        motion = _mm_mul_ps(_mm_add_ps(motion, motionOf(b)), _mm_set1_ps(0.5f));
        _mm_storeu_ps(&b->impulse.x, motion);
        temperature = (temperature + b->temperature) * 0.5f;
        b->temperature = temperature;
    }

    void finish(Particle* a, Vector2D& directionSum, float& depthSum, uint32_t& pushes) const
    {
        _mm_storeu_ps(&a->impulse.x, motion);
        a->temperature = temperature;
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, direction);
        directionSum = Vector2D(lanes[0], lanes[1]);
        depthSum = depth;
        pushes = count;
    }

private:
    static_assert(offsetof(Particle, velocity) == offsetof(Particle, impulse) + 2 * sizeof(float),
                  "impulse and velocity are loaded and stored as one");

    // (x, y, 0, 0)
    static __m128 positionOf(const Particle* p)
    {
        return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&p->position)));
    }

    // (impulse.x, impulse.y, velocity.x, velocity.y)
    static __m128 motionOf(const Particle* p)
    {
        return _mm_loadu_ps(&p->impulse.x);
    }

    const __m128 position;
    __m128 motion;
    float temperature;
    __m128 direction;
    float depth = 0.0f;
    uint32_t count = 0;
};

using WalkPairs = PackedPairs;
#else
using WalkPairs = Pairs;
#endif
} // namespace

void ParticleMover::doParticleRepulsions(Particle* particle, Vector2D& direction, float& depth)
{
    TRACE("ParticleMover::doParticleRepulsions");
    const uint32_t cx = particle->gridCellX;
    const uint32_t cy = particle->gridCellY;
    const uint32_t last = gridSize - 1;

    // The heads of the occupied cells among those searched, in the order
    // they are searched: the own cell, then the three cells of each
    // neighbouring column (the cells straight above and below are not
    // searched). Two nulls follow them.
    Particle* heads[9];
    unsigned int chains = 0;
    const auto keep = [&heads, &chains](Particle* head) {
        heads[chains] = head;
        chains += head != nullptr;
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
    heads[chains] = nullptr;
    heads[chains + 1] = nullptr;

    // The call-trace stack is taken once, before the walk, so that nothing in
    // the walk may call a function (no vector register survives a call).
    CallTraceStack* trace = callTraceStack();
    WalkPairs pairs(particle);
    // Down each chain, then on to the next chain's head, read ahead. How many
    // drops a chain holds changes from drop to drop, so the step to the next
    // drop is a choice between two values (a conditional move) rather than a
    // branch guessed wrong at most ends of chains; the loop ends on the count
    // of chains, not on the drop, which keeps the compiler to the choice.
    Particle* q = heads[0];
    Particle* nextHead = heads[1];
    for (unsigned int chain = 1; chain <= chains;)
    {
        if (q != particle)
        {
            TRACE_ON(trace, "ParticleMover::particleRepulse");
            pairs.push(q);
        }
        Particle* next = q->gridNext;
        const bool chainEnds = next == nullptr;
        q = chainEnds ? nextHead : next;
        chain += chainEnds;
        nextHead = heads[chain];
    }

    Vector2D sum;
    float depthSum;
    uint32_t count;
    pairs.finish(particle, sum, depthSum, count);
    if (count > 0)
    {
        const float n = static_cast<float>(count);
        sum.x /= n;
        sum.y /= n;
        depthSum /= n;
        normalise2D(&sum);
    }
    direction = sum;
    depth = depthSum;
}

void ParticleMover::particleRepulse(Particle* a, Particle* b, Vector2D& direction, float& depth, uint32_t& count)
{
    TRACE("ParticleMover::particleRepulse");
    if (a == b)
        return;
    Pairs pairs(a, direction, depth, count);
    pairs.push(b);
    pairs.finish(a, direction, depth, count);
}

void ParticleMover::runParticleAttractions(float dt)
{
    TRACE("ParticleMover::runParticleAttractions");
    // Each drop goes to the front or the back of the candidates by a coin
    // toss; those sent to the front stand in the reverse order of their
    // tosses.
    const std::size_t count = ParticleManager::particles.size();
    std::vector<Particle*> toFront;
    std::vector<Particle*> toBack;
    toFront.reserve(count);
    toBack.reserve(count);
    // The toss picks the list, a choice of values, rather than a branch of
    // code that would be guessed wrong half the time.
    for (Particle& p : ParticleManager::particles)
        (randomInt() & 1 ? toBack : toFront).push_back(&p);
    std::vector<Particle*> candidates(toFront.rbegin(), toFront.rend());
    candidates.insert(candidates.end(), toBack.begin(), toBack.end());

    const float pullRate = dt / attractionTime;
    std::vector<Particle*> cluster;
    cluster.reserve(count);
    while (!candidates.empty())
    {
        cluster.assign(1, candidates.front());
        candidates.erase(candidates.begin());
        groupParticles(cluster, candidates, clusterRadius);

        Vector2D centre;
        getGroupCenter(cluster, centre);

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
                const Vector2D u(d.x / len, d.y / len);
                m->position += u * pull + Vector2D(jx, jy);
                collide(m);
            }
        }
    }
}

void ParticleMover::groupParticles(std::vector<Particle*>& cluster, std::vector<Particle*>& candidates, float radius)
{
    TRACE("ParticleMover::groupParticles");
    const float radiusSquared = radius * radius;
    // One pass: a candidate joins when it lies within the radius of a member,
    // those that joined earlier in the pass included; the others keep their
    // order.
    std::size_t kept = 0;
    for (Particle* candidate : candidates)
    {
        bool joins = false;
        for (const Particle* member : cluster)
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
    candidates.resize(kept);
}

void ParticleMover::getGroupCenter(const std::vector<Particle*>& cluster, Vector2D& out)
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
