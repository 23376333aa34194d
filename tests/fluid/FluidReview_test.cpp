// A second, independent model of the fluid step, written straight from the
// written rules of the water, the ice and the movers, and run side by side
// with the game's code on the same scenes. Both must agree bit for bit in
// every field and in the generator state after every step: any change in the
// order of operations, in a constant or in the number or order of random
// draws shows up here at the first step where it matters, with the field
// that differs. Each scene is chosen to drive one part of the rules (steam,
// freezing chains, merging, melting, culling, fading, pushing movers).

#include "FluidTestWorld.h"

#include "level/CircleCollision.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace fluidtest;

namespace
{
// Step length for every call, 1/75 s; the factors below scale with it, so step / 0.02 comes to
// about 0.667 and step / 0.75 to about 0.0178.
const float dt = 1.0f / 75.0f;

// ---------------------------------------------------------------------------
// The model. It owns its own particle list, grid and ice bodies; it shares
// only the level (static tree, polygons), the camera, the math helpers, the
// generator and the circle collision with the game.
namespace model
{
// Divides each component by f; multiplying by 1/f can round differently, and the comparison is bit
// for bit.
inline Vector2D over(const Vector2D& v, float f)
{
    return Vector2D(v.x / f, v.y / f);
}

// The tunables the model reads, copied from the game's statics before each run and changed step by
// step by a scene's perStep.
struct Settings
{
    float gravity, roomTemperature, heatTransferRate, steamRiseRate, steamScatterRate, particleKillTime;
    float particleGroupInterpolation, groupExpandSpeed, iceGravityStrenght;
};

// How often the scene drove each rule, so that a test can show that its
// scene reaches what it claims to check.
struct Counts
{
    int steamScatters = 0, particlesCulled = 0, particlesFaded = 0, pushes = 0, pulls = 0;
    int bodiesFounded = 0, freeTakenByFlood = 0, merges = 0, melts = 0, bodiesCulled = 0, bodiesFaded = 0;
    int touchedByPolygon = 0, bodiesCarried = 0, crushed = 0, joinedNearby = 0;
};

// The model's whole state: its own free particle list, its ice bodies and a 1024 by 1024 grid of
// chain heads, each cell 2 units wide, covering 2048 units around the camera.
struct World
{
    Settings s{};
    Counts counts;
    std::list<Particle> particles;
    std::list<ParticleGroup> groups;
    // Each cell holds the head of a doubly linked chain through gridNext and gridPrevious, or
    // nullptr when empty.
    std::vector<Particle*> grid = std::vector<Particle*>(1024 * 1024, nullptr);

    // x selects a block of 1024 entries and y the entry within it.
    Particle*& cell(uint32_t x, uint32_t y) { return grid[x * 1024 + y]; }

    // ---- grid ----
    void link(Particle* p)
    {
        // A particle already linked is left alone, so linking twice cannot put it into a chain
        // twice.
        if (p->inGrid == 1)
            return;
        // The grid origin lies 512 units left of and above the camera including shake, so the grid
        // moves with the camera and a drop can change cells without moving.
        const Vector2D c = Camera::position + Camera::shakeOffset;
        const float tx = p->position.x - (c.x - 512.0f);
        const float ty = p->position.y - (c.y - 512.0f);
        // Drops outside the range stay unlinked with inGrid 0. Example with the camera at (0, 0):
        // a drop at (10.5, -3.2) gives tx 522.5 and ty 508.8, hence cell (261, 254).
        if (!(tx > -1.0f && tx < 2048.0f && ty > -1.0f && ty < 2048.0f))
            return;
        // The conversion truncates toward zero, so tx in (-1, 0) still lands in cell 0, and 2047.9
        // in cell 1023.
        const int ix = static_cast<int>(tx);
        const int iy = static_cast<int>(ty);
        p->gridCellX = static_cast<uint32_t>(ix / 2);
        p->gridCellY = static_cast<uint32_t>(iy / 2);
        p->inGrid = 1;
        Particle*& head = cell(p->gridCellX, p->gridCellY);
        // New drops go to the head, so a chain lists its drops newest first; the order of
        // repulsion, and with it the averaging, follows from this.
        p->gridNext = head;
        if (head)
            head->gridPrevious = p;
        head = p;
    }
    void unlink(Particle* p)
    {
        if (p->inGrid == 0)
            return;
        // A drop with a predecessor is spliced out; a drop at the head hands the cell to its
        // successor. Clearing the links and inGrid lets link take it again later.
        if (p->gridPrevious)
        {
            p->gridPrevious->gridNext = p->gridNext;
            if (p->gridNext)
                p->gridNext->gridPrevious = p->gridPrevious;
        }
        else
        {
            cell(p->gridCellX, p->gridCellY) = p->gridNext;
            if (p->gridNext)
                p->gridNext->gridPrevious = nullptr;
        }
        p->gridNext = nullptr;
        p->gridPrevious = nullptr;
        p->inGrid = 0;
    }

    // ---- the simulation window ----
    void window(Vector2D corner[4], Vector2D normal[4])
    {
        // Builds the four corners of the view rectangle, scaled by zoom, turned by the camera
        // angle and moved to camera plus shake; corner i pairs with a unit normal pointing into
        // the rectangle from the side that starts there.
        float ax, ay;
        ParticleManager::getViewArea(ax, ay);
        const float hx = ax * Camera::zoom * 0.5f;
        const float hy = ay * Camera::zoom * 0.5f;
        corner[0] = Vector2D(-hx, -hy);
        normal[0] = Vector2D(0.0f, 1.0f);
        corner[1] = Vector2D(hx, -hy);
        normal[1] = Vector2D(-1.0f, 0.0f);
        corner[2] = Vector2D(hx, hy);
        normal[2] = Vector2D(0.0f, -1.0f);
        corner[3] = Vector2D(-hx, hy);
        normal[3] = Vector2D(1.0f, 0.0f);
        for (int i = 0; i < 4; ++i)
        {
            // The camera angle is in degrees; 0.017453292 converts it to radians.
            rotate2D(&corner[i], Camera::angle * 0.017453292f);
            rotate2D(&normal[i], Camera::angle * 0.017453292f);
            corner[i] = corner[i] + (Camera::position + Camera::shakeOffset);
        }
    }
    static float inside(const Vector2D& p, const Vector2D& corner, const Vector2D& normal)
    {
        // Signed distance of p from the side through corner, along its inward normal: positive
        // inside, negative outside, so -131 means 131 units beyond that side.
        Vector2D d = p - corner;
        return dotProduct2D(&d, &normal);
    }

    Vector2D gravityStep(float step)
    {
        // Screen-down (0, 1) turned with the camera, then scaled by gravity and step, so tilting
        // the camera tilts gravity.
        Vector2D g(0.0f, 1.0f);
        rotate2D(&g, Camera::angle * 0.017453292f);
        g = g * s.gravity;
        g = g * step;
        return g;
    }

    // ---- moving one drop ----
    static void collide(Particle* p) { CircleCollision::collisionTest(&p->position.x, 2.0f); }

    void move(Particle* p, float step)
    {
        // Moves by (velocity + impulse) * step. Up to 1.7 units go in one move; longer moves go in
        // 1.7-unit substeps, each followed by a collision test, with travel capped at 15: a 5-unit
        // move goes 1.7, 1.7 and 1.6, and a 20-unit move only about 15, eight substeps then about
        // 1.4.
        const Vector2D m = p->velocity + p->impulse;
        // With no motion the drop gets neither the contact adjustment nor repulsion.
        if (m.x == 0.0f && m.y == 0.0f)
            return;
        const Vector2D st = m * step;
        const float len = length2D(&st);
        if (len <= 1.7f)
        {
            p->position = p->position + st;
            collide(p);
        }
        else
        {
            const Vector2D u = over(st, len);
            float remaining = std::min(len, 15.0f);
            while (remaining > 0.0f)
            {
                if (remaining > 1.7f)
                {
                    p->position = p->position + u * 1.7f;
                    collide(p);
                    remaining = remaining - 1.7f;
                }
                else
                {
                    p->position = p->position + u * remaining;
                    collide(p);
                    break;
                }
            }
        }
        // The normal of the last collision test is projected out of the velocity; friction then
        // scales it by contactFriction to the power step, so the damping per second does not
        // depend on the step length.
        const Vector2D n = CircleCollision::contactNormal;
        const float vn = dotProduct2D(&p->velocity, &n);
        p->velocity = p->velocity - n * vn;
        p->velocity = p->velocity * std::pow(CircleCollision::contactFriction, step);

        // Repulsion from nearby drops is averaged: the mean of the unit away-directions,
        // normalised, and the mean overlap.
        Vector2D direction(0.0f, 0.0f);
        float depth = 0.0f;
        uint32_t count = 0;
        const uint32_t cx = p->gridCellX;
        const uint32_t cy = p->gridCellY;
        auto visit = [&](uint32_t x, uint32_t y) {
            for (Particle* q = cell(x, y); q; q = q->gridNext)
                repulse(p, q, direction, depth, count);
        };
        // Cells are visited in this order: own cell, then the left column (same row, below,
        // above), then the right column in the same way; cells 0 and 1023 skip neighbours past the
        // edge. Each repulse call averages values into both drops, so another order would change
        // the bits.
        visit(cx, cy);
        if (cx > 0)
        {
            visit(cx - 1, cy);
            if (cy < 1023)
                visit(cx - 1, cy + 1);
            if (cy > 0)
                visit(cx - 1, cy - 1);
        }
        if (cx < 1023)
        {
            visit(cx + 1, cy);
            if (cy < 1023)
                visit(cx + 1, cy + 1);
            if (cy > 0)
                visit(cx + 1, cy - 1);
        }
        if (count > 0)
        {
            direction = over(direction, static_cast<float>(count));
            depth = depth / static_cast<float>(count);
            normalise2D(&direction);
        }

        // The push is the mean overlap times a factor growing with step up to 0.02: at 1/75 the
        // factor is about 0.667, so neighbours at distances 3 and 2 give mean depth 1.5 and a push
        // of about 1.0, never more than 1.7.
        float push = std::min(step / 0.02f, 1.0f) * depth;
        if (push > 0.0f)
        {
            push = std::min(push, 1.7f);
            ++counts.pushes;
            p->position = p->position + direction * push;
            collide(p);
        }
    }

    static void repulse(Particle* a, Particle* b, Vector2D& direction, float& depth, uint32_t& count)
    {
        // Within 4 units, b adds its unit away-direction and overlap 4 - dist, unless the two
        // coincide within 0.00001, where no direction exists. In either case both drops then take
        // the mean of their impulse, velocity and temperature, so the pair ends equal in all
        // three.
        if (a == b)
            return;
        const Vector2D d = a->position - b->position;
        const float dist = length2D(&d);
        if (dist < 4.0f)
        {
            if (dist > 0.00001f)
            {
                direction = direction + over(d, dist);
                count += 1;
                depth = depth + (4.0f - dist);
            }
            const Vector2D impulse = (a->impulse + b->impulse) * 0.5f;
            const Vector2D velocity = (a->velocity + b->velocity) * 0.5f;
            const float temperature = (a->temperature + b->temperature) * 0.5f;
            a->impulse = b->impulse = impulse;
            a->velocity = b->velocity = velocity;
            a->temperature = b->temperature = temperature;
        }
    }

    // ---- attraction ----
    void attract(float step)
    {
        // Shuffles by one random int per drop, drawn in list order: odd goes to the back, even to
        // the front. The draws fix how clusters form below.
        std::list<Particle*> candidates;
        for (Particle& p : particles)
        {
            if (randomInt() % 2 == 1)
                candidates.push_back(&p);
            else
                candidates.push_front(&p);
        }
        while (!candidates.empty())
        {
            // One pass over the rest of the candidates: a candidate joins when within 40 units of
            // any member so far, including members joined earlier in the same pass; candidates
            // passed over are not revisited for this cluster.
            std::list<Particle*> cluster{candidates.front()};
            candidates.pop_front();
            for (auto c = candidates.begin(); c != candidates.end();)
            {
                bool joins = false;
                for (Particle* m : cluster)
                {
                    const float dx = (*c)->position.x - m->position.x;
                    const float dy = (*c)->position.y - m->position.y;
                    if (dx * dx + dy * dy <= 40.0f * 40.0f)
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
            Vector2D sum(0.0f, 0.0f);
            for (Particle* m : cluster)
                sum = sum + m->position;
            // Each member moves toward the cluster's centroid by (len - 4) * step / 0.75, at most
            // 1.5, plus a small jitter: a drop 10 units away at 1/75 moves about 6 * 0.0178 =
            // 0.107.
            const Vector2D centre = over(sum, static_cast<float>(cluster.size()));
            for (Particle* m : cluster)
            {
                const Vector2D d = centre - m->position;
                const float len = length2D(&d);
                if (len > 0.0001f)
                {
                    const Vector2D u = over(d, len);
                    const float pull = std::min((len - 4.0f) * (step / 0.75f), 1.5f);
                    // Both jitter draws happen for every member not at the centre, even when the
                    // pull is not positive, so the generator advances the same whether or not the
                    // member moves.
                    const float jx = (randomFloat() - 0.5f) * 0.1f;
                    const float jy = (randomFloat() - 0.5f) * 0.1f;
                    if (pull > 0.0f)
                    {
                        ++counts.pulls;
                        m->position = m->position + (u * pull + Vector2D(jx, jy));
                        collide(m);
                    }
                }
            }
        }
    }

    // ---- ice ----
    static void slot(Particle& p)
    {
        // Gives an ice member a random place in its body: a normalised direction from two draws
        // and a distance factor from a third; runGroups then aims it at centre + direction *
        // distance * radius.
        p.slotDirection.x = randomFloat() - 0.5f;
        p.slotDirection.y = randomFloat() - 0.5f;
        normalise2D(&p.slotDirection);
        p.slotDistance = randomFloat();
    }
    static bool near12(const Vector2D& a, const Vector2D& b)
    {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        // Within 12 units, compared squared to avoid a square root.
        return dx * dx + dy * dy <= 144.0f;
    }
    void flood(Vector2D seed, std::list<Particle>& members, std::list<Particle>& cold)
    {
        // Takes every cold drop, then every free drop, within 12 units of seed into the front of
        // members, slotting each as it joins, then recurses from each newly taken position. Chains
        // of drops each within 12 of the next thus freeze into one body; taken drops leave their
        // lists, so the recursion ends.
        std::vector<Vector2D> toVisit;
        for (auto it = cold.begin(); it != cold.end();)
        {
            if (near12(it->position, seed))
            {
                members.push_front(*it);
                it = cold.erase(it);
                slot(members.front());
                toVisit.push_back(members.front().position);
            }
            else
            {
                ++it;
            }
        }
        for (auto it = particles.begin(); it != particles.end();)
        {
            if (near12(it->position, seed))
            {
                members.push_front(*it);
                ++counts.freeTakenByFlood;
                // A free drop sits in the grid and must be unlinked before it is erased, or its
                // cell would keep pointing at a freed list node.
                unlink(&*it);
                it = particles.erase(it);
                slot(members.front());
                toVisit.push_back(members.front().position);
            }
            else
            {
                ++it;
            }
        }
        for (const Vector2D& v : toVisit)
            flood(v, members, cold);
    }
    void freeze()
    {
        // Drops at or below 0 move from the free list and the grid to cold, in list order. Each
        // cold drop still unclaimed founds a body at the front of groups, taking the seed's motion
        // and temperature, and flood then takes every reachable cold and free drop.
        std::list<Particle> cold;
        for (auto it = particles.begin(); it != particles.end();)
        {
            if (it->temperature <= 0.0f)
            {
                unlink(&*it);
                cold.push_back(*it);
                it = particles.erase(it);
            }
            else
            {
                ++it;
            }
        }
        while (!cold.empty())
        {
            groups.push_front(ParticleGroup());
            ++counts.bodiesFounded;
            ParticleGroup& g = groups.front();
            g.members.push_back(cold.front());
            cold.pop_front();
            Particle& seed = g.members.front();
            g.radius = 2.0f;
            g.targetRadius = 2.0f;
            g.centre = seed.position;
            g.killed = 0;
            g.velocity = seed.velocity;
            g.previousVelocity = seed.previousVelocity;
            g.impulse = seed.impulse;
            g.temperature = seed.temperature;
            seed.speed = 0.0f;
            slot(seed);
            flood(seed.position, g.members, cold);
            const float pi = 3.14159265f;
            // The area of n circles of radius 2, divided by pi, under a square root: 2 * sqrt(n)
            // on paper, so 25 members give 10. The expression keeps this form because the
            // comparison is bit for bit and the rounding depends on it.
            g.targetRadius = std::sqrt(2.0f * 2.0f * pi * static_cast<float>(g.members.size()) / pi);
        }
    }
    void moveGroup(ParticleGroup& g, float step)
    {
        // Like move, but substeps are 0.75 * radius with no cap on travel, collided is set when
        // any test reports contact, and only the normal component is removed, with no friction.
        const Vector2D m = g.velocity + g.impulse;
        if (m.x == 0.0f && m.y == 0.0f)
            return;
        const Vector2D st = m * step;
        const float len = length2D(&st);
        const float sub = 0.75f * g.radius;
        if (len <= sub)
        {
            g.centre = g.centre + st;
            if (CircleCollision::collisionTest(&g.centre.x, g.radius))
                g.collided = 1;
        }
        else
        {
            const Vector2D u = over(st, len);
            float remaining = len;
            while (remaining > 0.0f)
            {
                if (remaining > sub)
                {
                    g.centre = g.centre + u * sub;
                    if (CircleCollision::collisionTest(&g.centre.x, g.radius))
                        g.collided = 1;
                    remaining = remaining - sub;
                }
                else
                {
                    g.centre = g.centre + u * remaining;
                    if (CircleCollision::collisionTest(&g.centre.x, g.radius))
                        g.collided = 1;
                    break;
                }
            }
        }
        const Vector2D n = CircleCollision::contactNormal;
        const float vn = dotProduct2D(&g.velocity, &n);
        g.velocity = g.velocity - n * vn;
    }
    void runGroups(float step)
    {
        const Vector2D g = gravityStep(step);
        // Per-step weights from per-second rates: k = 1 - (1 - rate)^step, so rate 0.9 at 1/75
        // gives about 0.030; i and e are the shares that member positions and body radius keep
        // each step.
        const float k = 1.0f - std::pow(1.0f - s.heatTransferRate, step);
        const float i = std::pow(s.particleGroupInterpolation, step);
        const float e = std::pow(s.groupExpandSpeed, step);
        Vector2D corner[4], normal[4];
        window(corner, normal);
        for (auto it = groups.begin(); it != groups.end();)
        {
            // Taken before any erase, which would invalidate it.
            auto next = std::next(it);
            ParticleGroup& b = *it;
            b.previousVelocity = b.velocity;
            b.collided = 0;
            bool out = false;
            for (int side = 0; side < 4; ++side)
                if (inside(b.centre, corner[side], normal[side]) < -(b.radius + 128.0f))
                    out = true;
            if (out)
            {
                ++counts.bodiesCulled;
                groups.erase(it);
                it = next;
                continue;
            }
            // A killed body counts down and vanishes at zero, its members going with it instead of
            // being released.
            if (b.killed == 1)
            {
                b.killTimer = b.killTimer - step;
                if (b.killTimer <= 0.0f)
                {
                    ++counts.bodiesFaded;
                    groups.erase(it);
                    it = next;
                    continue;
                }
            }
            b.velocity = b.velocity + g * s.iceGravityStrenght;
            b.temperature = b.temperature * (1.0f - k) + s.roomTemperature * k;
            // The radius eases toward targetRadius, keeping the share e of its current value each
            // step.
            b.radius = b.targetRadius * (1.0f - e) + b.radius * e;
            const Vector2D before = b.centre;
            moveGroup(b, step);
            const Vector2D delta = b.centre - before;
            // Members follow the centre's displacement, then blend toward their slot positions and
            // take the body's kill state and impulse; the body's impulse is then cleared, so it is
            // handed over once.
            for (Particle& m : b.members)
            {
                m.position = m.position + delta;
                const Vector2D target = b.centre + m.slotDirection * m.slotDistance * b.radius;
                m.position = m.position * i + target * (1.0f - i);
                m.temperature = m.temperature * i + b.temperature * (1.0f - i);
                m.killed = b.killed;
                m.killTimer = b.killTimer;
                m.impulse = b.impulse;
            }
            b.impulse = Vector2D(0.0f, 0.0f);
            // A frozen body with members stays. Any other is released: its members go to the front
            // of the free list with the body's velocity and temperature, zero impulse, old
            // positions set to the current one and grid links cleared, and the body is erased. A
            // body emptied by a merge leaves this way on the next call without counting as a melt.
            if (b.temperature <= 0.0f && !b.members.empty())
            {
                it = next;
                continue;
            }
            if (!b.members.empty())
                ++counts.melts;
            while (!b.members.empty())
            {
                Particle m = b.members.front();
                b.members.pop_front();
                m.velocity = b.velocity;
                m.previousVelocity = b.previousVelocity;
                m.impulse = Vector2D(0.0f, 0.0f);
                m.temperature = b.temperature;
                m.speed = length2D(&b.velocity);
                m.inGrid = 0;
                m.oldPositions[0] = m.oldPositions[1] = m.oldPositions[2] = m.position;
                m.gridNext = m.gridPrevious = nullptr;
                m.gridCellX = m.gridCellY = 0;
                particles.push_front(m);
            }
            groups.erase(it);
            it = next;
        }
        for (auto a = groups.begin(); a != groups.end(); ++a)
            for (auto b = std::next(a); b != groups.end(); ++b)
            {
                // Pairs in list order merge when closer than the sum of their target radii plus 2:
                // the smaller, a on a tie, copies its members to the other, whose target radius
                // becomes 2 * sqrt of its new count. The donor is emptied but keeps its target
                // radius, so later pairs can still match it.
                if (distance2D(&a->centre, &b->centre) < a->targetRadius + b->targetRadius + 2.0f)
                {
                    ++counts.merges;
                    ParticleGroup& from = a->targetRadius <= b->targetRadius ? *a : *b;
                    ParticleGroup& to = a->targetRadius <= b->targetRadius ? *b : *a;
                    for (const Particle& m : from.members)
                        to.members.push_back(m);
                    to.targetRadius = 2.0f * std::sqrt(static_cast<float>(to.members.size()));
                    from.members.clear();
                }
            }
    }

    // ---- the step ----
    void step(float step)
    {
        // Order of one step: relink every free drop under the current camera, cull and fade, apply
        // gravity or steam, blend heat, record old positions and move; then attract, freeze and
        // run bodies. Each stage sees the results of the one before, so reordering changes the
        // bits.
        const Vector2D g = gravityStep(step);
        for (Particle& p : particles)
        {
            // Every drop is relinked, so its cell follows both its own motion and the camera since
            // the last step.
            unlink(&p);
            link(&p);
        }
        Vector2D corner[4], normal[4];
        window(corner, normal);
        const float k = 1.0f - std::pow(1.0f - s.heatTransferRate, step);
        for (auto it = particles.begin(); it != particles.end();)
        {
            auto next = std::next(it);
            Particle& p = *it;
            bool out = false;
            for (int side = 0; side < 4; ++side)
                if (inside(p.position, corner[side], normal[side]) < -130.0f)
                    out = true;
            if (out)
            {
                ++counts.particlesCulled;
                unlink(&p);
                particles.erase(it);
                it = next;
                continue;
            }
            if (p.killed == 1)
            {
                p.killTimer = p.killTimer - step;
                if (p.killTimer <= 0.0f)
                {
                    ++counts.particlesFaded;
                    unlink(&p);
                    particles.erase(it);
                    it = next;
                    continue;
                }
            }
            p.previousVelocity = p.velocity;
            // Below 100 degrees water falls; at 100 or more, steam rises against gravity by
            // steamRiseRate and is scattered by gravity * steamScatterRate turned through a random
            // angle, one draw per steam drop per step.
            if (p.temperature < 100.0f)
            {
                p.velocity = p.velocity + g;
            }
            else
            {
                p.velocity = p.velocity - g * s.steamRiseRate;
                Vector2D scatter = g * s.steamScatterRate;
                rotate2D(&scatter, randomFloat() * 6.2831855f);
                ++counts.steamScatters;
                p.velocity = p.velocity + scatter;
            }
            p.temperature = p.temperature * (1.0f - k) + s.roomTemperature * k;
            p.oldPositions[2] = p.oldPositions[1];
            p.oldPositions[1] = p.oldPositions[0];
            p.oldPositions[0] = p.position;
            move(&p, step);
            const Vector2D total = p.velocity + p.impulse;
            p.speed = length2D(&total);
            // Impulse lasts one step: it counts toward speed and is then cleared.
            p.impulse = Vector2D(0.0f, 0.0f);
            it = next;
        }
        attract(step);
        freeze();
        runGroups(step);
    }

    // ---- movers ----
    struct Carrier
    {
        // A mover and the level polygons sharing its id, which it moves.
        Mover mover;
        std::vector<Polygon2D*> polygons;
    };
    struct Pushed
    {
        // One entry per polygon that pushes fluid, holding its edges in the polygon's own frame
        // and its bounding box for the view test.
        Polygon2D* polygon;
        std::vector<BspNode> edges; // without offset
        float minX, maxX, minY, maxY;
    };
    std::vector<Carrier> carriers;
    std::vector<Pushed> pushed; // in the order the game keeps them: newest first

    void addMover(const Mover& m)
    {
        // Each mover collects every polygon with its id; a polygon becomes pushed only once, even
        // when several movers share the id, and only if collideable, not degenerate and
        // triangulated.
        carriers.push_back(Carrier{m, {}});
        for (Polygon2D& polygon : Level::polygons)
        {
            if (polygon.id != m.id)
                continue;
            carriers.back().polygons.push_back(&polygon);
            bool known = false;
            for (const Pushed& p : pushed)
                known = known || p.polygon == &polygon;
            if (!polygon.collideable || known || polygon.isDegenerate() || polygon.triangleCount == 0)
                continue;
            Pushed p{&polygon, {}, 0, 0, 0, 0};
            const size_t n = polygon.outlineX.size();
            for (size_t i = 0; i < n; ++i)
            {
                // Edges run from outline point i to i + 1, wrapping at the end, and are reversed
                // when winding is false, which also flips the normal (-dy, dx) built below.
                size_t from = i, to = (i + 1) % n;
                if (!polygon.winding)
                    std::swap(from, to);
                Vector2D a(polygon.outlineX[from], polygon.outlineY[from]);
                Vector2D b(polygon.outlineX[to], polygon.outlineY[to]);
                Vector2D d = b - a;
                const float length = length2D(&d);
                // Edges of length 0.01 or less are skipped; the negated test also skips a NaN
                // length.
                if (!(length > 0.01f))
                    continue;
                normalise2D(&d);
                BspNode e;
                e.x1 = a.x;
                e.y1 = a.y;
                e.x2 = b.x;
                e.y2 = b.y;
                e.directionX = d.x;
                e.directionY = d.y;
                e.normalX = -d.y;
                e.normalY = d.x;
                e.length = length;
                e.friction = polygon.friction;
                e.collideable = true;
                e.caulk = false;
                e.owner = &polygon;
                e.parent = e.back = e.front = nullptr;
                // Inserted at the front, so the edges end up in reverse outline order, the order
                // touches walks them.
                p.edges.insert(p.edges.begin(), e);
            }
            p.minX = p.maxX = polygon.outlineX[0];
            p.minY = p.maxY = polygon.outlineY[0];
            for (size_t i = 1; i < n; ++i)
            {
                p.minX = std::min(p.minX, polygon.outlineX[i]);
                p.maxX = std::max(p.maxX, polygon.outlineX[i]);
                p.minY = std::min(p.minY, polygon.outlineY[i]);
                p.maxY = std::max(p.maxY, polygon.outlineY[i]);
            }
            pushed.insert(pushed.begin(), p);
        }
    }
    static bool inSquare(const Pushed& p, const Vector2D& o, float h)
    {
        // Whether the box, moved by offset, overlaps the square of half-size h around camera plus
        // shake; touching counts.
        const Vector2D c = Camera::position + Camera::shakeOffset;
        return p.minX + o.x <= c.x + h && p.maxX + o.x >= c.x - h && p.minY + o.y <= c.y + h &&
               p.maxY + o.y >= c.y - h;
    }
    // The game's circle collision reads the moving edges from the mover
    // manager; the model fills that list itself.
    void buildEdges()
    {
        // Empties the game's moving-edge list, then adds the edges of every collideable pushed
        // polygon near the view, moved by its current offset; the square's half-size is 0.7 of the
        // larger view dimension times zoom.
        MoverManager::clearCollideableNodes();
        float ax, ay;
        ParticleManager::getViewArea(ax, ay);
        const float h = std::max(ax, ay) * 0.7f * Camera::zoom;
        for (const Pushed& p : pushed)
        {
            const Vector2D o = p.polygon->offset;
            if (!p.polygon->collideable || !inSquare(p, o, h))
                continue;
            // Taken by value, so the offset goes into the added copy and the stored edge stays in
            // the polygon's frame.
            for (BspNode e : p.edges)
            {
                e.x1 += o.x;
                e.y1 += o.y;
                e.x2 += o.x;
                e.y2 += o.y;
                MoverManager::addCollideableNode(e);
            }
        }
    }
    static bool touches(const Pushed& p, const Vector2D& t, const Vector2D& c, float r)
    {
        // A circle at c with radius r touches an edge, with the polygon moved by t, when its
        // distance along the normal is within r + 0.25 and its position along the edge lies from
        // -(r + 0.25) to length + r + 0.25, added left to right. With length 10 and r 2, positions
        // up to 12.25 count.
        for (const BspNode& e : p.edges)
        {
            const Vector2D rel = c - Vector2D(e.x1 + t.x, e.y1 + t.y);
            const Vector2D n(e.normalX, e.normalY);
            const Vector2D dir(e.directionX, e.directionY);
            const float d = dotProduct2D(&n, &rel);
            const float u = dotProduct2D(&dir, &rel);
            if (-(r + 0.25f) <= d && d <= r + 0.25f && -(r + 0.25f) <= u && u <= e.length + r + 0.25f)
                return true;
        }
        return false;
    }
    void runMovers(float step)
    {
        // Movers run first; then every carried polygon's offset is rebuilt from zero as the sum of
        // direction * progress over all movers carrying it, so a polygon shared by two movers
        // takes both.
        for (Carrier& c : carriers)
            c.mover.run(step);
        for (Carrier& c : carriers)
            for (Polygon2D* polygon : c.polygons)
                polygon->offset = Vector2D(0.0f, 0.0f);
        for (Carrier& c : carriers)
            for (Polygon2D* polygon : c.polygons)
                polygon->offset = polygon->offset + c.mover.direction * c.mover.progress;

        // Each free drop and body can be picked up by at most one pushed polygon per call, since
        // those found are erased from these lists.
        std::list<Particle*> candidates;
        for (Particle& p : particles)
            candidates.push_back(&p);
        std::list<ParticleGroup*> bodies;
        for (ParticleGroup& g : groups)
            bodies.push_back(&g);
        // Pushing uses a square of 0.65 * 800 * zoom, independent of the view area.
        const float h = 0.65f * 800.0f * Camera::zoom;
        for (Pushed& p : pushed)
        {
            Polygon2D* polygon = p.polygon;
            const Vector2D o = polygon->offset;
            const Vector2D q = polygon->previousOffset;
            if (polygon->collideable && inSquare(p, o, h))
            {
                // delta is the polygon's movement since the last call, and v that movement per
                // second, which touched drops gain as impulse.
                const Vector2D delta = o - q;
                const Vector2D v = over(delta, step);
                const float L = length2D(&delta);
                if (L > 0.0f)
                {
                    const Vector2D dir = over(delta, L);
                    std::list<Particle*> touched;
                    std::list<ParticleGroup*> touchedBodies;
                    // The polygon is walked from its previous offset to the current one; at the
                    // start and after each substep, find collects the drops and bodies it touches
                    // at t.
                    Vector2D t = q;
                    auto find = [&]() {
                        for (auto it = candidates.begin(); it != candidates.end();)
                        {
                            if (touches(p, t, (*it)->position, 2.0f))
                            {
                                touched.push_front(*it);
                                ++counts.touchedByPolygon;
                                it = candidates.erase(it);
                            }
                            else
                                ++it;
                        }
                        for (auto it = bodies.begin(); it != bodies.end();)
                        {
                            if (touches(p, t, (*it)->centre, (*it)->radius))
                            {
                                touchedBodies.push_back(*it);
                                ++counts.bodiesCarried;
                                it = bodies.erase(it);
                            }
                            else
                                ++it;
                        }
                    };
                    find();
                    float remaining = L;
                    while (remaining > 0.0f)
                    {
                        // Substeps of 1.7: a delta of 4 gives 1.7, 1.7 and 0.6, and touched drops
                        // gain v three times, once per substep.
                        const float s = remaining > 1.7f ? 1.7f : remaining;
                        const Vector2D m = dir * s;
                        t = t + m;
                        for (Particle* tp : touched)
                            tp->position = tp->position + m;
                        // Bodies and their members are moved with the polygon but get no collision
                        // test here.
                        for (ParticleGroup* b : touchedBodies)
                        {
                            b->centre = b->centre + m;
                            for (Particle& member : b->members)
                                member.position = member.position + m;
                        }
                        find();
                        remaining = (s == remaining) ? 0.0f : remaining - s;
                        // After each substep, touched drops are pushed out of the static geometry
                        // only.
                        for (Particle* tp : touched)
                            CircleCollision::collisionTestStatic(&tp->position.x, 2.0f);
                        // A drop, taken into the polygon's frame, is inside a triangle when it
                        // lies strictly on the positive side of the normals at all three corners;
                        // such a drop is marked killed with particleKillTime, and one already
                        // dying keeps its timer.
                        for (Particle* tp : touched)
                        {
                            const Vector2D local = tp->position - polygon->offset;
                            for (unsigned int tri = 0; tri < polygon->triangleCount; ++tri)
                            {
                                bool in = true;
                                for (unsigned int k = 0; k < 3; ++k)
                                {
                                    const unsigned int c = 3 * tri + k;
                                    const Vector2D rel(local.x - polygon->triangleX[c],
                                                       local.y - polygon->triangleY[c]);
                                    const Vector2D n(polygon->normalX[c], polygon->normalY[c]);
                                    if (!(dotProduct2D(&rel, &n) > 0.0f))
                                        in = false;
                                }
                                if (in)
                                {
                                    if (tp->killed == 0)
                                    {
                                        ++counts.crushed;
                                        tp->killed = 1;
                                        tp->killTimer = this->s.particleKillTime;
                                    }
                                    break;
                                }
                            }
                        }
                        // Free drops within 6 units (36 squared) of a drop touched before this
                        // loop join it; the copy keeps drops joining now from pulling in further
                        // drops within the same substep.
                        std::vector<Particle*> originals(touched.begin(), touched.end());
                        for (Particle* o2 : originals)
                        {
                            for (auto it = candidates.begin(); it != candidates.end();)
                            {
                                const float dx = (*it)->position.x - o2->position.x;
                                const float dy = (*it)->position.y - o2->position.y;
                                if (dx * dx + dy * dy <= 36.0f)
                                {
                                    touched.push_front(*it);
                                    ++counts.joinedNearby;
                                    it = candidates.erase(it);
                                }
                                else
                                    ++it;
                            }
                        }
                        for (Particle* tp : touched)
                            tp->impulse = tp->impulse + v;
                    }
                }
            }
            // Every pushed polygon records its offset, even when skipped, so the next delta
            // measures from this call.
            polygon->previousOffset = polygon->offset;
        }
    }
};
} // namespace model

// ---------------------------------------------------------------------------
// Comparing the two worlds.

void expectSameBits(float a, float b, const char* what, int step, int index)
{
    // Compares bit patterns rather than values: with == 0.0 and -0.0 would pass and NaN would
    // always fail, while floatBits shows any difference, naming the field, entry and step.
    EXPECT_EQ(floatBits(a), floatBits(b)) << what << " of entry " << index << " at step " << step << ": " << a
                                          << " against " << b;
}

void expectSameParticle(const Particle& a, const Particle& b, int step, int index)
{
    expectSameBits(a.position.x, b.position.x, "position.x", step, index);
    expectSameBits(a.position.y, b.position.y, "position.y", step, index);
    for (int k = 0; k < 3; ++k)
    {
        expectSameBits(a.oldPositions[k].x, b.oldPositions[k].x, "oldPositions.x", step, index);
        expectSameBits(a.oldPositions[k].y, b.oldPositions[k].y, "oldPositions.y", step, index);
    }
    expectSameBits(a.velocity.x, b.velocity.x, "velocity.x", step, index);
    expectSameBits(a.velocity.y, b.velocity.y, "velocity.y", step, index);
    expectSameBits(a.previousVelocity.x, b.previousVelocity.x, "previousVelocity.x", step, index);
    expectSameBits(a.previousVelocity.y, b.previousVelocity.y, "previousVelocity.y", step, index);
    expectSameBits(a.impulse.x, b.impulse.x, "impulse.x", step, index);
    expectSameBits(a.impulse.y, b.impulse.y, "impulse.y", step, index);
    expectSameBits(a.temperature, b.temperature, "temperature", step, index);
    expectSameBits(a.speed, b.speed, "speed", step, index);
    EXPECT_EQ(a.killed, b.killed) << "killed of entry " << index << " at step " << step;
    // The timer is compared only when both are killed; the flags themselves are compared just
    // above.
    if (a.killed && b.killed)
        expectSameBits(a.killTimer, b.killTimer, "killTimer", step, index);
    EXPECT_EQ(a.inGrid, b.inGrid) << "inGrid of entry " << index << " at step " << step;
    EXPECT_EQ(a.gridCellX, b.gridCellX) << "gridCellX of entry " << index << " at step " << step;
    EXPECT_EQ(a.gridCellY, b.gridCellY) << "gridCellY of entry " << index << " at step " << step;
}

void expectSameGroup(const ParticleGroup& a, const ParticleGroup& b, int step, int index)
{
    expectSameBits(a.centre.x, b.centre.x, "body centre.x", step, index);
    expectSameBits(a.centre.y, b.centre.y, "body centre.y", step, index);
    expectSameBits(a.radius, b.radius, "body radius", step, index);
    expectSameBits(a.targetRadius, b.targetRadius, "body targetRadius", step, index);
    expectSameBits(a.velocity.x, b.velocity.x, "body velocity.x", step, index);
    expectSameBits(a.velocity.y, b.velocity.y, "body velocity.y", step, index);
    expectSameBits(a.temperature, b.temperature, "body temperature", step, index);
    EXPECT_EQ(a.collided, b.collided) << "body collided " << index << " at step " << step;
    EXPECT_EQ(a.killed, b.killed) << "body killed " << index << " at step " << step;
    // The ASSERT returns from this helper only, skipping the members when their counts differ;
    // runScene goes on with its other checks.
    ASSERT_EQ(a.members.size(), b.members.size()) << "members of body " << index << " at step " << step;
    int m = 0;
    for (auto i = a.members.begin(), j = b.members.begin(); i != a.members.end(); ++i, ++j, ++m)
    {
        expectSameBits(i->position.x, j->position.x, "member position.x", step, m);
        expectSameBits(i->position.y, j->position.y, "member position.y", step, m);
        expectSameBits(i->slotDistance, j->slotDistance, "member slotDistance", step, m);
        expectSameBits(i->temperature, j->temperature, "member temperature", step, m);
    }
}

// One recorded moment of a world.
struct Snapshot
{
    // Copies of the game's lists, the generator state and the polygon offsets after one step.
    std::list<Particle> particles;
    std::list<ParticleGroup> groups;
    uint32_t random = 0;
    std::vector<Vector2D> offsets;
};

// A scene: how it starts (particles, level, movers) and what changes while
// it runs (settings, camera), step by step.
struct Scene
{
    const char* name;
    int steps;
    std::function<void(FluidWorld*)> level; // walls and carried polygons
    std::vector<Mover> movers;
    std::function<void()> start;                        // makes the particles through the game
    std::function<void(int, model::Settings&)> perStep; // changes before each step
};

class FluidReviewTest : public FluidWorld
{
protected:
    model::Settings readSettings()
    {
        // Reads the game's current statics; runScene uses them as the starting settings for both
        // runs.
        model::Settings s;
        s.gravity = ParticleManager::gravity;
        s.roomTemperature = ParticleManager::roomTemperature;
        s.heatTransferRate = ParticleManager::heatTransferRate;
        s.steamRiseRate = ParticleManager::steamRiseRate;
        s.steamScatterRate = ParticleManager::steamScatterRate;
        s.particleKillTime = ParticleManager::particleKillTime;
        s.particleGroupInterpolation = ParticleGroupMover::particleGroupInterpolation;
        s.groupExpandSpeed = ParticleGroupMover::groupExpandSpeed;
        s.iceGravityStrenght = ParticleGroupMover::iceGravityStrenght;
        return s;
    }
    static void applySettings(const model::Settings& s)
    {
        ParticleManager::gravity = s.gravity;
        ParticleManager::roomTemperature = s.roomTemperature;
        ParticleManager::heatTransferRate = s.heatTransferRate;
        ParticleManager::steamRiseRate = s.steamRiseRate;
        ParticleManager::steamScatterRate = s.steamScatterRate;
        ParticleManager::particleKillTime = s.particleKillTime;
        ParticleGroupMover::particleGroupInterpolation = s.particleGroupInterpolation;
        ParticleGroupMover::groupExpandSpeed = s.groupExpandSpeed;
        ParticleGroupMover::iceGravityStrenght = s.iceGravityStrenght;
    }
    static void resetLevel()
    {
        // Puts every polygon back in its built place with no previous movement, before each run.
        for (Polygon2D& p : Level::polygons)
        {
            p.offset = Vector2D(0.0f, 0.0f);
            p.previousOffset = Vector2D(0.0f, 0.0f);
        }
    }

    // Runs the scene through the game's code, then through the model, and
    // compares them after every step.
    model::Counts runScene(const Scene& scene)
    {
        SCOPED_TRACE(scene.name);
        // The level is built once and shared by both runs; the tree is built before the settings
        // are read.
        scene.level(this);
        buildTree();
        const model::Settings initial = readSettings();

        // The game.
        resetCamera();
        resetLevel();
        for (const Mover& m : scene.movers)
            MoverManager::addMover(m);
        // Both runs reset the generator to 0 before start, so createParticles draws the same
        // numbers and the model begins from the same drops.
        setRandomState(0);
        scene.start();
        std::vector<Snapshot> game;
        model::Settings s = initial;
        for (int step = 0; step < scene.steps; ++step)
        {
            // perStep gets the step index and this run's settings; it also sets the camera, so
            // both runs see the same camera at each step.
            scene.perStep(step, s);
            applySettings(s);
            if (!scene.movers.empty())
            {
                // The game's order for a step: update the edge list, run the movers, then run the
                // fluid.
                MoverManager::updateCollideableNodes();
                MoverManager::runMovers(dt);
            }
            ParticleManager::runSimulation(dt);
            Snapshot shot;
            // The lists are copied by value; the grid pointers inside the copies still refer to
            // the game's nodes, and only the cell numbers are compared.
            shot.particles = ParticleManager::particles;
            shot.groups = ParticleGroupMover::particleGroups;
            shot.random = randomState;
            for (const Polygon2D& p : Level::polygons)
                shot.offsets.push_back(p.offset);
            game.push_back(std::move(shot));
        }

        // The model, from the same start.
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        ParticleMover::clearParticleGrid();
        MoverManager::clearCollideableNodes();
        resetCamera();
        resetLevel();
        applySettings(initial);
        auto world = std::make_unique<model::World>();
        for (const Mover& m : scene.movers)
            world->addMover(m);
        setRandomState(0);
        scene.start(); // the game's createParticles: the model takes its result
        // The model takes the drops, and the game's list is emptied so only the model holds them.
        world->particles = ParticleManager::particles;
        ParticleManager::particles.clear();
        world->s = initial;
        for (int step = 0; step < scene.steps; ++step)
        {
            scene.perStep(step, world->s);
            // Keeps the game's statics equal to the model's settings at every step, as in the game
            // run.
            applySettings(world->s);
            if (!scene.movers.empty())
            {
                world->buildEdges();
                world->runMovers(dt);
            }
            world->step(dt);

            const Snapshot& shot = game[step];
            EXPECT_EQ(world->particles.size(), shot.particles.size()) << "free particles at step " << step;
            EXPECT_EQ(world->groups.size(), shot.groups.size()) << "bodies at step " << step;
            // With differing counts the element walks below would run past the shorter list, so
            // the comparison stops here.
            if (world->particles.size() != shot.particles.size() || world->groups.size() != shot.groups.size())
                return world->counts;
            // Whether failures existed before this step, so that only the step that adds the first
            // failures ends the run.
            const int before = ::testing::Test::HasFailure() ? 1 : 0;
            int index = 0;
            for (auto a = world->particles.cbegin(), b = shot.particles.cbegin(); a != world->particles.cend();
                 ++a, ++b, ++index)
                expectSameParticle(*a, *b, step, index);
            index = 0;
            for (auto a = world->groups.cbegin(), b = shot.groups.cbegin(); a != world->groups.cend();
                 ++a, ++b, ++index)
                expectSameGroup(*a, *b, step, index);
            // Equal generator states show that both made the same number of draws.
            EXPECT_EQ(randomState, shot.random) << "generator state at step " << step;
            size_t polygon = 0;
            for (const Polygon2D& p : Level::polygons)
            {
                expectSameBits(p.offset.x, shot.offsets[polygon].x, "polygon offset.x", step, int(polygon));
                expectSameBits(p.offset.y, shot.offsets[polygon].y, "polygon offset.y", step, int(polygon));
                ++polygon;
            }
            if (::testing::Test::HasFailure() && !before)
                return world->counts; // the first step that differs says the most
        }
        return world->counts;
    }
};

void boxLevel(FluidWorld*, float x0, float y0, float x1, float y1)
{
    // Four walls 20 thick around the free box (x0, y0)-(x1, y1), all with id 0: floor below y1,
    // ceiling above y0, then the left and right walls.
    Level::polygons.push_back(makeBox(x0 - 20.0f, y1, x1 + 20.0f, y1 + 20.0f, 0, 0.9f));
    Level::polygons.push_back(makeBox(x0 - 20.0f, y0 - 20.0f, x1 + 20.0f, y0, 0, 0.9f));
    Level::polygons.push_back(makeBox(x0 - 20.0f, y0, x0, y1, 0, 0.9f));
    Level::polygons.push_back(makeBox(x1, y0, x1 + 20.0f, y1, 0, 0.9f));
}
} // namespace

// Water falls into a cup with a ledge, the camera tilts and shakes, so
// gravity turns and the grid origin moves under the drops.
TEST_F(FluidReviewTest, TiltedWaterAgreesWithTheModel)
{
    Scene scene;
    scene.name = "tilted water";
    scene.steps = 240;
    scene.level = [](FluidWorld* w) {
        boxLevel(w, -100.0f, -100.0f, 100.0f, 100.0f);
        Level::polygons.push_back(makeBox(-40.0f, 20.0f, 10.0f, 30.0f, 0, 0.5f));
    };
    scene.start = []() { ParticleManager::createParticles(-20.0f, -40.0f, 12.0f, 128); };
    scene.perStep = [](int step, model::Settings&) {
        // The angle swings up to 25 degrees either way, the shake jitters about 1.5 units and the
        // camera drifts right 0.3 units a step, so gravity turns and the grid origin shifts under
        // the drops.
        Camera::angle = 25.0f * std::sin(step * 0.05f);
        Camera::shakeOffset = Vector2D(1.5f * std::sin(step * 0.7f), 1.1f * std::cos(step * 0.9f));
        Camera::position = Vector2D(step * 0.3f, 0.0f);
    };
    const model::Counts counts = runScene(scene);
    // The counts show that the scene drove both repulsion pushes and cluster pulls.
    EXPECT_GT(counts.pushes, 1000);
    EXPECT_GT(counts.pulls, 100);
}

// Three pools freeze apart into three bodies, slide down the tilted floor and
// merge; then they melt, boil into scattering steam and freeze once more.
TEST_F(FluidReviewTest, FreezingMergingMeltingAndBoilingAgreeWithTheModel)
{
    Scene scene;
    scene.name = "phase changes";
    scene.steps = 480;
    scene.level = [](FluidWorld* w) { boxLevel(w, -120.0f, -100.0f, 120.0f, 100.0f); };
    scene.start = []() {
        ParticleManager::createParticles(-80.0f, 60.0f, 6.0f, 30);
        ParticleManager::createParticles(0.0f, 40.0f, 6.0f, 40);
        ParticleManager::createParticles(80.0f, 60.0f, 6.0f, 30);
    };
    scene.perStep = [](int step, model::Settings& s) {
        s.heatTransferRate = 0.9f;
        // Timeline: steps 0 to 199 at -40 freeze the pools, with a 20-degree tilt from 60 sliding
        // the bodies together; 200 to 329 at 160 melt them and boil past 100; from 330, -40 again.
        Camera::angle = (step >= 60 && step < 200) ? 20.0f : 0.0f;
        if (step < 200)
            s.roomTemperature = -40.0f;
        else if (step < 330)
            s.roomTemperature = 160.0f;
        else
            s.roomTemperature = -40.0f;
    };
    const model::Counts counts = runScene(scene);
    EXPECT_GT(counts.steamScatters, 1000);
    EXPECT_GT(counts.bodiesFounded, 2);
    EXPECT_GT(counts.freeTakenByFlood, 10);
    EXPECT_GT(counts.merges, 0);
    EXPECT_GT(counts.melts, 0);
}


// A paddle carried by a looping mover sweeps water and an ice block across
// the floor; a second mover lifts a crusher through a pool, killing drops
// inside it. The camera zooms out, so the view squares change.
TEST_F(FluidReviewTest, MoversAgreeWithTheModel)
{
    Scene scene;
    scene.name = "movers";
    scene.steps = 300;
    scene.level = [](FluidWorld* w) {
        boxLevel(w, -100.0f, -100.0f, 100.0f, 100.0f);
        Level::polygons.push_back(makeBox(-99.0f, 60.0f, -89.0f, 99.0f, 1));
        Level::polygons.push_back(makeBox(30.0f, 90.0f, 60.0f, 99.0f, 2));
    };
    Mover paddle;
    paddle.id = 1;
    paddle.speed = 70.0f;
    paddle.setStartPoint(0.0f, 0.0f);
    paddle.setEndPoint(150.0f, 0.0f);
    // The paddle loops along 150 units; the crusher rises 60 units at 300 units per second, so it
    // crosses its pool in 0.2 s, about 15 steps.
    paddle.state = Mover::toEndLooping;
    Mover crusher;
    crusher.id = 2;
    crusher.speed = 300.0f;
    crusher.setStartPoint(0.0f, 0.0f);
    crusher.setEndPoint(0.0f, -60.0f);
    crusher.state = Mover::toEnd;
    scene.movers = {paddle, crusher};
    scene.start = []() {
        ParticleManager::createParticles(-60.0f, 80.0f, 10.0f, 64);
        ParticleManager::createParticles(45.0f, 70.0f, 10.0f, 40);
    };
    scene.perStep = [](int step, model::Settings& s) {
        // Zoom reaches 1 + 0.004 * 299, about 2.2, by the last step, widening the squares in
        // buildEdges and runMovers.
        Camera::zoom = 1.0f + 0.004f * step;
        // Freeze the left water for a while, so ice is carried too.
        s.heatTransferRate = 0.5f;
        // Cold until step 120, so the left water freezes and is carried as ice, then 25 degrees.
        s.roomTemperature = step < 120 ? -30.0f : 25.0f;
    };
    const model::Counts counts = runScene(scene);
    EXPECT_GT(counts.touchedByPolygon, 10);
    EXPECT_GT(counts.joinedNearby, 0);
    EXPECT_GT(counts.bodiesCarried, 0);
    EXPECT_GT(counts.crushed, 0);
}

// A deep column of water in a narrow well, pressed so that its cells hold long
// chains of drops while the splashing top holds short ones; the camera drifts
// sideways and down, so the grid is laid anew under the drops at every step.
TEST_F(FluidReviewTest, DeepPressedWaterAgreesWithTheModel)
{
    Scene scene;
    scene.name = "deep water";
    scene.steps = 160;
    scene.level = [](FluidWorld* w) { boxLevel(w, -14.0f, -190.0f, 14.0f, 100.0f); };
    scene.start = []() {
        ParticleManager::createParticles(0.0f, 60.0f, 12.0f, 300);
        ParticleManager::createParticles(0.0f, -100.0f, 12.0f, 300);
    };
    // Before each step the grid still holds the game's drops of the step
    // before (the model keeps its own): the longest chain met is noted.
    unsigned int longest = 0;
    // Captured by reference so the test can read the result after runScene; only the game's grid
    // is walked, since the model keeps its own.
    scene.perStep = [&longest](int step, model::Settings&) {
        for (const Particle& p : ParticleManager::particles)
        {
            if (p.inGrid == 0)
                continue;
            unsigned int length = 0;
            for (const Particle* q = ParticleMover::particleGrid[p.gridCellX][p.gridCellY]; q; q = q->gridNext)
                ++length;
            longest = std::max(longest, length);
        }
        // Drifts of 0.37 and 0.53 units a step move the grid origin by fractions of a cell, so
        // cell boundaries shift across the drops.
        Camera::position = Vector2D(step * 0.37f, step * 0.53f);
    };
    const model::Counts counts = runScene(scene);
    EXPECT_GT(counts.pushes, 10000);
    // The column is deep enough for cells of eight drops and more.
    EXPECT_GE(longest, 8u);
}

// The camera runs away from the water: drops and a body far outside the
// simulation window vanish, and fading drops run out.
TEST_F(FluidReviewTest, CullingAndFadingAgreeWithTheModel)
{
    Scene scene;
    scene.name = "culling";
    scene.steps = 200;
    scene.level = [](FluidWorld* w) { boxLevel(w, -100.0f, -100.0f, 100.0f, 100.0f); };
    scene.start = []() {
        ParticleManager::createParticles(60.0f, -60.0f, 5.0f, 30);
        // The first 30 drops are chilled below freezing before the others exist, so they freeze
        // into a body.
        for (Particle& p : ParticleManager::particles)
            p.temperature = -10.0f;
        ParticleManager::createParticles(-50.0f, 50.0f, 20.0f, 100);
        int n = 0;
        // n advances only for warm drops, so the 1st, 4th, 7th and so on of the 100 warm drops are
        // killed and fade.
        for (Particle& p : ParticleManager::particles)
            if (p.temperature > 0.0f && n++ % 3 == 0)
                ParticleManager::killParticle(&p);
    };
    scene.perStep = [](int step, model::Settings&) {
        // The camera moves 4 units right and 1 down each step while turning 0.4 degrees, about 820
        // units away by step 199, leaving the drops and the body far outside the window.
        Camera::position = Vector2D(step * 4.0f, step * 1.0f);
        Camera::angle = step * 0.4f;
    };
    const model::Counts counts = runScene(scene);
    EXPECT_GT(counts.particlesFaded, 0);
    EXPECT_GT(counts.particlesCulled, 0);
    EXPECT_GT(counts.bodiesCulled, 0);
}

// An ice body reaches past the far end of a moving edge by its radius and then
// the 0.25 margin, added in that order. For this length and radius, adding
// the radius and margin first would round the limit one unit of the last
// place further out and let the body one step beyond it be carried.
TEST_F(FluidReviewTest, IceBodyReachBeyondAnEdgeEndAddsRadiusThenMargin)
{
    const float length = 0x1.7509ccp+3f;
    const float radius = 0x1.fcf46ep+3f;
    // Evaluated left to right as (length + radius) + 0.25; the assertion checks that adding radius
    // + 0.25 first gives another float, without which the test could not tell the two orders
    // apart.
    const float limit = length + radius + 0.25f;
    ASSERT_NE(floatBits(limit), floatBits(length + (radius + 0.25f))); // the case that tells them apart

    DynamicPolygon dp;
    BspNode edge;
    edge.x1 = 0.0f;
    edge.y1 = 0.0f;
    edge.x2 = length;
    edge.y2 = 0.0f;
    edge.directionX = 1.0f;
    edge.directionY = 0.0f;
    edge.normalX = 0.0f;
    edge.normalY = 1.0f;
    edge.length = length;
    dp.nodes.push_back(edge);

    struct Case
    {
        float x;
        bool touches;
    };
    // A centre exactly at the limit on the edge's line must be carried, and the next float beyond
    // it must not.
    const Case cases[] = {{limit, true}, {std::nextafter(limit, 1e9f), false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.x);
        ParticleGroup body;
        body.centre = Vector2D(c.x, 0.0f);
        body.radius = radius;
        std::list<Particle*> noParticles, touchedParticles;
        std::list<ParticleGroup*> candidates = {&body}, touched;
        // With zero translation and the edge starting at the origin, the body's position along the
        // edge equals its x.
        MoverManager::findTouchingParticles(dp, Vector2D(0.0f, 0.0f), touchedParticles, touched, noParticles,
                                            candidates);
        EXPECT_EQ(touched.size(), c.touches ? 1u : 0u);
    }
}
