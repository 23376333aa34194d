/*
 * Turns frozen drops into ice bodies and moves them each step. doParticleGrouping pulls every drop
 * at or below zero degrees out of the free list and flood-fills it, with nearby cold and free
 * drops, into new groups. runSimulation then applies gravity, heat exchange, radius growth and
 * collision to each body, eases its members towards their slots, and hands every member back to
 * the free list once the body warms above zero. doGroupMerging runs at the end of each step and
 * joins bodies that come close.
 */
#include "fluid/ParticleGroupMover.h"

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleManager.h"
#include "fluid/ParticleMover.h"
#include "game/Camera.h"
#include "level/CircleCollision.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

// All tuning values stay zero until initialise reads them from the config file.
std::list<ParticleGroup> ParticleGroupMover::particleGroups;
float ParticleGroupMover::particleGroupInterpolation = 0.0f;
float ParticleGroupMover::groupExpandSpeed = 0.0f;
float ParticleGroupMover::iceGravityStrenght = 0.0f;
uint8_t ParticleGroupMover::particleGroupDraw = 0;

namespace
{
const float foundingRadius = 2.0f;
// A drop joins a body when it is within 12 units of a drop already taken in.
const float floodDistanceSquared = 144.0f;
const float cullMargin = 128.0f;
const float mergeGap = 2.0f;
const float pi = 3.14159265f;
const float degreesToRadians = 0.017453292f;

// Gives a drop a random place in its body: a normalised random direction and a distance fraction,
// both taken from randomFloat.
void giveSlot(Particle& p)
{
    TRACE("giveSlot");
    p.slotDirection.x = randomFloat() - 0.5f;
    p.slotDirection.y = randomFloat() - 0.5f;
    normalise2D(&p.slotDirection);
    p.slotDistance = randomFloat();
}

bool within(const Vector2D& a, const Vector2D& b)
{
    TRACE("within");
    const Vector2D d = a - b;
    return d.x * d.x + d.y * d.y <= floodDistanceSquared;
}
} // namespace

void ParticleGroupMover::initialise()
{
    TRACE("ParticleGroupMover::initialise");
    // Shutting down first clears old bodies and removes the console commands, so calling
    // initialise again does not register them twice.
    shutdown();
    GLConsole::print("\nInitialising grouped particle mover..");
    GLConsole::addCommand("ParticleGroupCount", &conCmdParticleGroupCount);
    GLConsole::addCommand("ParticleGroupDraw", &conCmdParticleGroupDraw);
    ConfigFile config("cfg\\water.cfg");
    particleGroupInterpolation = config.getVarAsFloat("particleGroupInterpolation");
    groupExpandSpeed = config.getVarAsFloat("groupExpandSpeed");
    iceGravityStrenght = config.getVarAsFloat("iceGravityStrenght");
    // Clamping to 0..1 keeps the per-step factors made with pow in runSimulation within 0..1.
    clamp(&particleGroupInterpolation, 0.0f, 1.0f);
    clamp(&groupExpandSpeed, 0.0f, 1.0f);
}

void ParticleGroupMover::shutdown()
{
    TRACE("ParticleGroupMover::shutdown");
    GLConsole::print("\nShutting down grouped particle mover..");
    particleGroups.clear();
    particleGroupDraw = 0;
    GLConsole::removeCommand("ParticleGroupCount");
    GLConsole::removeCommand("ParticleGroupDraw");
}

void ParticleGroupMover::doParticleGrouping(std::list<Particle>& freeParticles)
{
    TRACE("ParticleGroupMover::doParticleGrouping");
    std::list<Particle> cold;
    // Each drop is taken off the grid before its record is copied and erased, because the grid
    // chain links point at that record.
    for (std::list<Particle>::iterator it = freeParticles.begin(); it != freeParticles.end();)
    {
        if (it->temperature <= 0.0f)
        {
            ParticleMover::removeGridParticle(&*it);
            cold.push_back(*it);
            it = freeParticles.erase(it);
        }
        else
        {
            ++it;
        }
    }

    // Every cold drop left after earlier fills founds a new body, whose velocity and temperature
    // come from that drop.
    while (!cold.empty())
    {
        particleGroups.push_front(ParticleGroup());
        ParticleGroup& group = particleGroups.front();
        group.members.splice(group.members.begin(), cold, cold.begin());
        Particle& seed = group.members.front();

        group.radius = foundingRadius;
        group.targetRadius = foundingRadius;
        group.centre = seed.position;
        group.killed = 0;
        group.velocity = seed.velocity;
        group.previousVelocity = seed.previousVelocity;
        group.impulse = seed.impulse;
        group.temperature = seed.temperature;
        seed.speed = 0.0f;
        giveSlot(seed);

        particleGroupRecursive(seed.position, group.members, cold, freeParticles);

        const float n = static_cast<float>(group.members.size());
        // This works out to 2 * sqrt(n), the same rule doGroupMerging uses; 9 members give a
        // target radius of 6.
        group.targetRadius = std::sqrt(foundingRadius * foundingRadius * pi * n / pi);
    }
}

// Both lists may lose drops to members, and a free drop is pulled in whatever its temperature.
void ParticleGroupMover::particleGroupRecursive(Vector2D seed, std::list<Particle>& members,
                                                std::list<Particle>& coldParticles,
                                                std::list<Particle>& freeParticles)
{
    TRACE("ParticleGroupMover::particleGroupRecursive");
    // Depth first, exactly as nested calls would visit: each visit takes in
    // the drops near its position, then visits them in the order taken. The
    // visits are kept on an explicit stack, so a large body cannot exhaust
    // the machine stack.
    struct Visit
    {
        std::vector<Vector2D> toVisit;
        size_t next = 0;
    };
    std::vector<Visit> stack;

    // Takes every cold or free drop within reach of position into members, and pushes one visit
    // that holds their positions.
    auto takeNear = [&](const Vector2D& position) {
        Visit visit;
        for (std::list<Particle>::iterator it = coldParticles.begin(); it != coldParticles.end();)
        {
            if (within(it->position, position))
            {
                // The next iterator is saved before splicing, because afterwards it belongs to
                // members and ++it would walk the wrong list.
                std::list<Particle>::iterator next = std::next(it);
                members.splice(members.begin(), coldParticles, it);
                giveSlot(members.front());
                visit.toVisit.push_back(members.front().position);
                it = next;
            }
            else
            {
                ++it;
            }
        }
        for (std::list<Particle>::iterator it = freeParticles.begin(); it != freeParticles.end();)
        {
            if (within(it->position, position))
            {
                std::list<Particle>::iterator next = std::next(it);
                ParticleMover::removeGridParticle(&*it);
                members.splice(members.begin(), freeParticles, it);
                giveSlot(members.front());
                visit.toVisit.push_back(members.front().position);
                it = next;
            }
            else
            {
                ++it;
            }
        }
        stack.push_back(std::move(visit));
    };

    takeNear(seed);
    while (!stack.empty())
    {
        // The position is copied and top is not used after takeNear, because pushing a new visit
        // can reallocate the stack and invalidate top.
        Visit& top = stack.back();
        if (top.next == top.toVisit.size())
        {
            stack.pop_back();
            continue;
        }
        const Vector2D position = top.toVisit[top.next++];
        takeNear(position);
    }
}

void ParticleGroupMover::runSimulation(float dt, std::list<Particle>& freeParticles)
{
    TRACE("ParticleGroupMover::runSimulation");
    // Gravity points down the screen, turned by the camera angle, then scaled by the global
    // gravity and dt.
    Vector2D g(0.0f, 1.0f);
    rotate2D(&g, Camera::angle * degreesToRadians);
    g = g * ParticleManager::gravity * dt;
    // k is the share of the gap to room temperature that closes in dt. With a rate of 0.5 and dt =
    // 2, k = 0.75.
    const float k = 1.0f - std::pow(1.0f - ParticleManager::heatTransferRate, dt);
    const float i = std::pow(particleGroupInterpolation, dt);
    // The radius keeps a share e of its old value. With groupExpandSpeed 0.5 and dt = 2, e = 0.25,
    // so a radius of 2 with target 6 becomes 6 * 0.75 + 2 * 0.25 = 5.
    const float e = std::pow(groupExpandSpeed, dt);
    Vector2D corners[4];
    Vector2D normals[4];
    ParticleManager::getSimulationWindow(corners, normals);

    for (std::list<ParticleGroup>::iterator it = particleGroups.begin(); it != particleGroups.end();)
    {
        std::list<ParticleGroup>::iterator next = std::next(it);
        ParticleGroup& group = *it;
        group.previousVelocity = group.velocity;
        group.collided = 0;

        // A body whose centre is not finite, or that lies more than radius + cullMargin behind any
        // of the window's four edge normals, is erased together with its drops.
        bool outside = !(std::isfinite(group.centre.x) && std::isfinite(group.centre.y));
        for (int s = 0; s < 4 && !outside; ++s)
        {
            Vector2D d = group.centre - corners[s];
            if (dotProduct2D(&d, &normals[s]) < -(group.radius + cullMargin))
                outside = true;
        }
        if (outside)
        {
            particleGroups.erase(it);
            it = next;
            continue;
        }

        // A killed body counts down its fade timer and is erased with its members when the timer
        // runs out.
        if (group.killed == 1)
        {
            group.killTimer -= dt;
            if (group.killTimer <= 0.0f)
            {
                particleGroups.erase(it);
                it = next;
                continue;
            }
        }

        group.velocity += g * iceGravityStrenght;
        group.temperature = group.temperature * (1.0f - k) + ParticleManager::roomTemperature * k;
        group.radius = group.targetRadius * (1.0f - e) + group.radius * e;

        const Vector2D before = group.centre;
        moveGroup(&group, dt);
        const Vector2D delta = group.centre - before;

        // Members first shift with the body's move, then close a share 1 - i of the gap to their
        // slot. They also take the body's kill state and impulse, which is then cleared so that it
        // lasts only one step.
        for (Particle& m : group.members)
        {
            m.position += delta;
            const Vector2D target = group.centre + m.slotDirection * m.slotDistance * group.radius;
            m.position = m.position * i + target * (1.0f - i);
            m.temperature = m.temperature * i + group.temperature * (1.0f - i);
            m.killed = group.killed;
            m.killTimer = group.killTimer;
            m.impulse = group.impulse;
        }
        group.impulse = Vector2D(0.0f, 0.0f);

        // Only a frozen body that still has members stays. An empty body, such as a giver emptied
        // by merging, falls through and is erased.
        if (group.temperature <= 0.0f && !group.members.empty())
        {
            it = next;
            continue;
        }

        // Each member returns to the free list with the body's motion and temperature. It is
        // marked as not in the grid, with no grid links and a position history that is all the
        // current position.
        while (!group.members.empty())
        {
            Particle& m = group.members.front();
            m.velocity = group.velocity;
            m.previousVelocity = group.previousVelocity;
            m.impulse = Vector2D(0.0f, 0.0f);
            m.temperature = group.temperature;
            m.speed = length2D(&group.velocity);
            m.inGrid = 0;
            m.oldPositions[0] = m.position;
            m.oldPositions[1] = m.position;
            m.oldPositions[2] = m.position;
            m.gridNext = nullptr;
            m.gridPrevious = nullptr;
            m.gridCellX = 0;
            m.gridCellY = 0;
            freeParticles.splice(freeParticles.begin(), group.members, group.members.begin());
        }
        particleGroups.erase(it);
        it = next;
    }

    doGroupMerging();
}

void ParticleGroupMover::moveGroup(ParticleGroup* group, float dt)
{
    TRACE("ParticleGroupMover::moveGroup");
    const Vector2D m = group->velocity + group->impulse;
    if (m.x == 0.0f && m.y == 0.0f)
        return;
    const Vector2D step = m * dt;
    const float len = length2D(&step);
    if (!std::isfinite(len))
    {
        // Such a velocity cannot be resolved against the level; the body stops.
        group->velocity = Vector2D(0.0f, 0.0f);
        group->impulse = Vector2D(0.0f, 0.0f);
        return;
    }
    // A body moves at most three quarters of its radius between collision tests. With radius 4 and
    // a move of 10, the pieces are 3, 3, 3 and 1.
    const float subStep = 0.75f * group->radius;
    float* centre = &group->centre.x;

    if (len <= subStep)
    {
        group->centre += step;
        if (CircleCollision::collisionTest(centre, group->radius))
            group->collided = 1;
    }
    else
    {
        const Vector2D u(step.x / len, step.y / len);
        float remaining = len;
        for (int piece = 0; remaining > 0.0f && piece < maxMoveSubSteps; ++piece)
        {
            if (remaining > subStep)
            {
                group->centre += u * subStep;
                if (CircleCollision::collisionTest(centre, group->radius))
                    group->collided = 1;
                remaining -= subStep;
            }
            else
            {
                group->centre += u * remaining;
                if (CircleCollision::collisionTest(centre, group->radius))
                    group->collided = 1;
                break;
            }
        }
    }

    // Takes out the velocity component along the contact normal left by the collision tests, so
    // the body slides along what it hit.
    const Vector2D n = CircleCollision::contactNormal;
    const float into = dotProduct2D(&group->velocity, &n);
    group->velocity -= n * into;
}

void ParticleGroupMover::doGroupMerging()
{
    TRACE("ParticleGroupMover::doGroupMerging");
    for (std::list<ParticleGroup>::iterator a = particleGroups.begin(); a != particleGroups.end(); ++a)
    {
        for (std::list<ParticleGroup>::iterator b = std::next(a); b != particleGroups.end(); ++b)
        {
            const float distance = distance2D(&a->centre, &b->centre);
            // Two bodies merge when their centres are closer than the sum of their target radii
            // plus mergeGap.
            if (!(distance < a->targetRadius + b->targetRadius + mergeGap))
                continue;
            // The body with the smaller target radius gives all its members, and on a tie the
            // earlier one gives. Four members joining five give a target radius of 2 * sqrt(9) =
            // 6.
            ParticleGroup& giver = (a->targetRadius <= b->targetRadius) ? *a : *b;
            ParticleGroup& receiver = (a->targetRadius <= b->targetRadius) ? *b : *a;
            receiver.members.splice(receiver.members.end(), giver.members);
            receiver.targetRadius = 2.0f * std::sqrt(static_cast<float>(receiver.members.size()));
        }
    }
}

void ParticleGroupMover::killGroup(ParticleGroup* group)
{
    TRACE("ParticleGroupMover::killGroup");
    // Only the first kill starts the fade timer, so later kills do not restart it.
    if (group->killed == 0)
    {
        group->killed = 1;
        group->killTimer = ParticleManager::particleKillTime;
    }
}

void ParticleGroupMover::debugDraw()
{
    TRACE("ParticleGroupMover::debugDraw");
    if (particleGroupDraw == 0)
        return;
    GLWindow::glPushState();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    // Each body is outlined in red at its current collision radius.
    for (const ParticleGroup& group : particleGroups)
        GLWindow::glCircle(group.centre.x, group.centre.y, group.radius, 64);
    GLWindow::glPopState();
}

int ParticleGroupMover::conCmdParticleGroupCount()
{
    TRACE("ParticleGroupMover::conCmdParticleGroupCount");
    return static_cast<int>(particleGroups.size());
}

bool ParticleGroupMover::conCmdParticleGroupDraw(bool value, bool set)
{
    TRACE("ParticleGroupMover::conCmdParticleGroupDraw");
    // The flag changes only when set is true, and the call always returns the current state.
    if (set)
        particleGroupDraw = value ? 1 : 0;
    return particleGroupDraw != 0;
}
