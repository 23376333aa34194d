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

void ParticleMover::addGridParticle(Particle* particle)
{
    TRACE("ParticleMover::addGridParticle");
    if (particle->inGrid == 1)
        return;
    const Vector2D centre = Camera::position + Camera::shakeOffset;
    const float tx = particle->position.x - (centre.x - 512.0f);
    const float ty = particle->position.y - (centre.y - 512.0f);
    // Truncation toward zero keeps (-1, 0) in cell 0; the comparisons also
    // turn away values that are not numbers.
    if (!(tx > -1.0f && tx < 2048.0f && ty > -1.0f && ty < 2048.0f))
        return;
    const uint32_t cx = static_cast<uint32_t>(static_cast<int>(tx) / 2);
    const uint32_t cy = static_cast<uint32_t>(static_cast<int>(ty) / 2);
    particle->gridCellX = cx;
    particle->gridCellY = cy;
    particle->inGrid = 1;
    Particle*& head = particleGrid[cx][cy];
    particle->gridNext = head;
    if (head)
        head->gridPrevious = particle;
    head = particle;
}

void ParticleMover::removeGridParticle(Particle* particle)
{
    TRACE("ParticleMover::removeGridParticle");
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
        particleGrid[particle->gridCellX][particle->gridCellY] = next;
        if (next)
            next->gridPrevious = nullptr;
    }
    particle->gridNext = nullptr;
    particle->gridPrevious = nullptr;
    particle->inGrid = 0;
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
// What the two drops of a close pair share: both take the means of their
// impulses, velocities and temperatures.
struct SharedState
{
    Vector2D impulse;
    Vector2D velocity;
    float temperature;
};

// A drop's pushes from its close neighbours, summed.
struct PushSums
{
    Vector2D direction;
    float depth = 0.0f;
    uint32_t count = 0;
};

// One pair: the first drop at its position with its shared state as the
// caller holds it, the second a neighbour (never the first's own record).
// Both drops change at once, pair by pair in the order the pairs are met, so
// the order of the walk decides the results.
inline void pushApart(const Vector2D& position, SharedState& a, Particle* b, PushSums& sums)
{
    const Vector2D d = position - b->position;
    // Most pairs of the searched cells are too far apart: the squared length
    // in double decides that exactly as the rounded length below would.
    const double squared = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
    if (!(squared < static_cast<double>(repulsionDistance) * repulsionDistance))
        return;
    // length2D's length.
    const float dist = static_cast<float>(squareRootOfSquares(squared));
    if (dist < repulsionDistance)
    {
        if (dist > minSeparation)
        {
            sums.direction += Vector2D(d.x / dist, d.y / dist);
            sums.count += 1;
            sums.depth += repulsionDistance - dist;
        }
        a.impulse = (a.impulse + b->impulse) * 0.5f;
        a.velocity = (a.velocity + b->velocity) * 0.5f;
        a.temperature = (a.temperature + b->temperature) * 0.5f;
        b->impulse = a.impulse;
        b->velocity = a.velocity;
        b->temperature = a.temperature;
    }
}

SharedState sharedStateOf(const Particle* p)
{
    return {p->impulse, p->velocity, p->temperature};
}

void storeSharedState(Particle* p, const SharedState& state)
{
    p->impulse = state.impulse;
    p->velocity = state.velocity;
    p->temperature = state.temperature;
}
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

    // The drop's own shared state and sums stay in registers for the whole
    // walk and are stored once at its end: the pairs' stores into the
    // neighbours would otherwise send them back to memory after every pair.
    // The call-trace stack is taken once, before the walk, so that nothing in
    // the walk may call a function (no vector register survives a call).
    const Vector2D position = particle->position;
    SharedState own = sharedStateOf(particle);
    PushSums sums;
    CallTraceStack* trace = callTraceStack();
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
            pushApart(position, own, q, sums);
        }
        Particle* next = q->gridNext;
        const bool chainEnds = next == nullptr;
        q = chainEnds ? nextHead : next;
        chain += chainEnds;
        nextHead = heads[chain];
    }
    storeSharedState(particle, own);

    if (sums.count > 0)
    {
        const float n = static_cast<float>(sums.count);
        sums.direction.x /= n;
        sums.direction.y /= n;
        sums.depth /= n;
        normalise2D(&sums.direction);
    }
    direction = sums.direction;
    depth = sums.depth;
}

void ParticleMover::particleRepulse(Particle* a, Particle* b, Vector2D& direction, float& depth, uint32_t& count)
{
    TRACE("ParticleMover::particleRepulse");
    if (a == b)
        return;
    SharedState shared = sharedStateOf(a);
    PushSums sums;
    sums.direction = direction;
    sums.depth = depth;
    sums.count = count;
    pushApart(a->position, shared, b, sums);
    storeSharedState(a, shared);
    direction = sums.direction;
    depth = sums.depth;
    count = sums.count;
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
    for (Particle& p : ParticleManager::particles)
    {
        if (randomInt() & 1)
            toBack.push_back(&p);
        else
            toFront.push_back(&p);
    }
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
