/*
 * Keeps the list of free drops, loads the water settings from the config file, registers the
 * console commands, and advances the fluid one step at a time. Each step first relinks the
 * neighbour grid. It then walks the list once, culling drops outside the simulation window, ending
 * finished fades, applying gravity or steam forces, blending temperature toward the room and
 * moving each drop. After the walk it runs attraction, freezing and the ice bodies on the updated
 * list. A drop must be unlinked from the grid before its record is erased.
 */
#include "fluid/ParticleManager.h"

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/MathHelpers.h"
#include "engine/StringHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleMover.h"
#include "game/Camera.h"
#include "game/Game.h"

#include <cmath>
#include <new>

// A std::list keeps each record's address while others are inserted or erased, which the grid's
// pointer links depend on.
std::list<Particle> ParticleManager::particles;

float ParticleManager::gravity = 0.0f;
float ParticleManager::roomTemperature = 0.0f;
float ParticleManager::heatTransferRate = 0.0f;
float ParticleManager::steamRiseRate = 0.0f;
float ParticleManager::steamScatterRate = 0.0f;
float ParticleManager::particleKillTime = 1.0f;

namespace
{
// Drops further than this outside the simulation window vanish at once.
const float cullDistance = 130.0f;
const float degreesToRadians = 0.017453292f;

// False when either coordinate is NaN or infinite.
bool positionIsFinite(const Vector2D& p)
{
    TRACE("positionIsFinite");
    return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

void ParticleManager::getViewArea(float& areaX, float& areaY)
{
    TRACE("ParticleManager::getViewArea");
    areaX = Game::getViewAreaX();
    areaY = Game::getViewAreaY();
    // Without a window (or with an empty client area) the view area is not a
    // number, and a window of NaN sides would never cull anything: take the
    // virtual screen instead.
    if (!(areaX > 0.0f && areaY > 0.0f && std::isfinite(areaX) && std::isfinite(areaY)))
    {
        areaX = 800.0f;
        areaY = 600.0f;
    }
}

void ParticleManager::getSimulationWindow(Vector2D corners[4], Vector2D normals[4])
{
    TRACE("ParticleManager::getSimulationWindow");
    float areaX;
    float areaY;
    getViewArea(areaX, areaY);
    // Half sides of the zoomed view; at 800 by 600 and zoom 1 they are 400 and 300.
    const float hx = areaX * Camera::zoom * 0.5f;
    const float hy = areaY * Camera::zoom * 0.5f;
    // Corners go round the rectangle and each normal points inward across its side. Side 0 is y =
    // -hy with normal (0, 1), so with the camera unturned at the origin a drop at the origin lies
    // 300 inside it.
    corners[0] = Vector2D(-hx, -hy);
    normals[0] = Vector2D(0.0f, 1.0f);
    corners[1] = Vector2D(hx, -hy);
    normals[1] = Vector2D(-1.0f, 0.0f);
    corners[2] = Vector2D(hx, hy);
    normals[2] = Vector2D(0.0f, -1.0f);
    corners[3] = Vector2D(-hx, hy);
    normals[3] = Vector2D(1.0f, 0.0f);
    const float angle = Camera::angle * degreesToRadians;
    const Vector2D centre = Camera::position + Camera::shakeOffset;
    for (int i = 0; i < 4; ++i)
    {
        // Corners and normals turn by the same angle, so the normals stay inward; only the corners
        // are then moved to the centre, since normals are directions.
        rotate2D(&corners[i], angle);
        rotate2D(&normals[i], angle);
        corners[i] += centre;
    }
}

void ParticleManager::runSimulation(float dt)
{
    TRACE("ParticleManager::runSimulation");
    // Down on the screen, turned with the camera, then scaled to one step's change of velocity.
    Vector2D g(0.0f, 1.0f);
    rotate2D(&g, Camera::angle * degreesToRadians);
    g = g * gravity * dt;

    // Run before any move, so the neighbour searches of moveParticle see cells that match current
    // positions.
    ParticleMover::relinkParticles(particles);

    Vector2D corners[4];
    Vector2D normals[4];
    getSimulationWindow(corners, normals);

    // Turns a rate per unit of time into a blend for this step. With rate 0.5 and dt 0.5, k = 1 -
    // 0.5^0.5 ≈ 0.293, and two such steps leave (1 - k)^2 = 0.5, the same as one whole step. The
    // clamp on the rate keeps k within 0 to 1.
    const float k = 1.0f - std::pow(1.0f - heatTransferRate, dt);

    for (std::list<Particle>::iterator it = particles.begin(); it != particles.end();)
    {
        // Taken before any erase, since erase invalidates it.
        std::list<Particle>::iterator next = std::next(it);
        Particle& p = *it;

        // A drop whose position is no longer a number can never come back.
        bool outside = !positionIsFinite(p.position);
        for (int i = 0; i < 4 && !outside; ++i)
        {
            Vector2D d = p.position - corners[i];
            // Below -130 means more than 130 units outside that side. In the example above, a drop
            // at y = -431 gives -131 against side 0 and is culled.
            if (dotProduct2D(&d, &normals[i]) < -cullDistance)
                outside = true;
        }
        if (outside)
        {
            // Unlinking first keeps grid neighbours from pointing at the freed record.
            ParticleMover::removeGridParticle(&p);
            particles.erase(it);
            it = next;
            continue;
        }

        if (p.killed == 1)
        {
            // A fading drop still moves until its timer runs out. With a kill time of 1 and dt
            // 0.25 it is erased on the fourth step.
            p.killTimer -= dt;
            if (p.killTimer <= 0.0f)
            {
                ParticleMover::removeGridParticle(&p);
                particles.erase(it);
                it = next;
                continue;
            }
        }

        p.previousVelocity = p.velocity;
        // Below 100 the drop falls. At 100 or more it rises against gravity by steamRiseRate and
        // gets a push of steamScatterRate times the gravity step in a random direction.
        if (p.temperature < 100.0f)
        {
            p.velocity += g;
        }
        else
        {
            p.velocity -= g * steamRiseRate;
            Vector2D s = g * steamScatterRate;
            rotate2D(&s, randomFloat() * 6.2831855f);
            p.velocity += s;
        }

        // Moves the temperature the fraction k of the way to the room temperature.
        p.temperature = p.temperature * (1.0f - k) + roomTemperature * k;

        // Shift the history back one place, dropping the oldest position.
        p.oldPositions[2] = p.oldPositions[1];
        p.oldPositions[1] = p.oldPositions[0];
        p.oldPositions[0] = p.position;

        ParticleMover::moveParticle(&p, dt);

        // Speed includes this step's impulse, which is then cleared so each impulse acts for one
        // step only.
        Vector2D total = p.velocity + p.impulse;
        p.speed = length2D(&total);
        p.impulse = Vector2D(0.0f, 0.0f);

        it = next;
    }

    // Attraction runs after every drop has moved; freezing and the ice bodies then work on the
    // resulting list.
    ParticleMover::runParticleAttractions(dt);
    ParticleGroupMover::doParticleGrouping(particles);
    ParticleGroupMover::runSimulation(dt, particles);
}

void ParticleManager::createParticles(float x, float y, float radius, int count)
{
    TRACE("ParticleManager::createParticles");
    for (int i = 0; i < count; ++i)
    {
        // The radius is uniform, not the area, so new drops crowd toward the centre.
        const float r = randomFloat() * radius;
        Vector2D d;
        d.x = randomFloat() - 0.5f;
        d.y = randomFloat() - 0.5f;
        normalise2D(&d);

        Particle p;
        p.position = Vector2D(x + r * d.x, y + r * d.y);
        p.oldPositions[0] = p.position;
        p.oldPositions[1] = p.position;
        p.oldPositions[2] = p.position;
        p.velocity = Vector2D(0.0f, 0.0f);
        p.previousVelocity = Vector2D(0.0f, 0.0f);
        p.impulse = Vector2D(0.0f, 0.0f);
        p.temperature = roomTemperature;
        p.speed = 0.0f;
        p.gridNext = nullptr;
        p.gridPrevious = nullptr;
        p.gridCellX = 0;
        p.gridCellY = 0;
        p.inGrid = 0;
        p.killed = 0;
        try
        {
            // On failure the loop stops; drops already added stay.
            particles.push_front(p);
        }
        catch (const std::bad_alloc&)
        {
            GLConsole::print("\nOut of memory: no more particles can be made");
            return;
        }
    }
}

void ParticleManager::killParticle(Particle* particle)
{
    TRACE("ParticleManager::killParticle");
    // Only the first kill sets the timer.
    if (particle->killed == 0)
    {
        particle->killed = 1;
        particle->killTimer = particleKillTime;
    }
}

std::list<Particle>::iterator ParticleManager::removeParticle(std::list<Particle>::iterator position)
{
    TRACE("ParticleManager::removeParticle");
    // Does not unlink from the grid.
    return particles.erase(position);
}

void ParticleManager::initialise()
{
    TRACE("ParticleManager::initialise");
    // Clears any earlier state and commands, so calling initialise again does not leave
    // duplicates.
    shutdown();
    GLConsole::print("\nInitialising particle manager..");
    ParticleMover::initialise();
    ParticleGroupMover::initialise();

    GLConsole::addCommand("Gravity", &conCmdGravity);
    GLConsole::addCommand("RoomTemperature", &conCmdRoomTemperature);
    GLConsole::addCommand("HeatTransferRate", &conCmdHeatTransferRate);
    GLConsole::addCommand("SteamRiseRate", &conCmdSteamRiseRate);
    GLConsole::addCommand("SteamScatterRate", &conCmdSteamScatterRate);
    GLConsole::addCommand("ParticleCreate", &conCmdParticleCreate);
    GLConsole::addCommand("ParticleCount", &conCmdParticleCount);

    ConfigFile config("cfg\\water.cfg");
    // Only the magnitude is used; runSimulation takes the direction from the camera angle.
    gravity = std::fabs(config.getVarAsFloat("gravity"));
    roomTemperature = config.getVarAsFloat("roomTemperature");
    heatTransferRate = config.getVarAsFloat("heatTransferRate");
    steamRiseRate = config.getVarAsFloat("steamRiseRate");
    steamScatterRate = config.getVarAsFloat("steamScatterRate");
    particleKillTime = config.getVarAsFloat("particleKillTime");
    // Keeps k of runSimulation within 0 to 1.
    clamp(&heatTransferRate, 0.0f, 1.0f);
    // A positive floor keeps the timer positive when a kill starts; at this floor any step with dt
    // of at least 0.0001 ends the fade.
    if (particleKillTime < 0.0001f)
        particleKillTime = 0.0001f;
}

void ParticleManager::shutdown()
{
    TRACE("ParticleManager::shutdown");
    GLConsole::print("\nShutting down particle manager..");
    particles.clear();
    ParticleMover::shutdown();
    ParticleGroupMover::shutdown();
    GLConsole::removeCommand("Gravity");
    GLConsole::removeCommand("RoomTemperature");
    GLConsole::removeCommand("HeatTransferRate");
    GLConsole::removeCommand("SteamRiseRate");
    GLConsole::removeCommand("SteamScatterRate");
    GLConsole::removeCommand("ParticleCreate");
    GLConsole::removeCommand("ParticleCount");
}

float ParticleManager::conCmdGravity(float value, bool set)
{
    TRACE("ParticleManager::conCmdGravity");
    if (set)
        gravity = value;
    return gravity;
}

float ParticleManager::conCmdRoomTemperature(float value, bool set)
{
    TRACE("ParticleManager::conCmdRoomTemperature");
    if (set)
        roomTemperature = value;
    return roomTemperature;
}

float ParticleManager::conCmdHeatTransferRate(float value, bool set)
{
    TRACE("ParticleManager::conCmdHeatTransferRate");
    if (set)
    {
        heatTransferRate = value;
        clamp(&heatTransferRate, 0.0f, 1.0f);
    }
    return heatTransferRate;
}

float ParticleManager::conCmdSteamRiseRate(float value, bool set)
{
    TRACE("ParticleManager::conCmdSteamRiseRate");
    if (set)
        steamRiseRate = value;
    return steamRiseRate;
}

float ParticleManager::conCmdSteamScatterRate(float value, bool set)
{
    TRACE("ParticleManager::conCmdSteamScatterRate");
    if (set)
        steamScatterRate = value;
    return steamScatterRate;
}

void ParticleManager::conCmdParticleCreate(std::string rest)
{
    TRACE("ParticleManager::conCmdParticleCreate");
    std::list<std::string> words;
    slSeparateArgs(rest, words);
    // Exactly four words: three numbers, then an integer.
    bool valid = words.size() == 4;
    if (valid)
    {
        std::list<std::string>::const_iterator w = words.begin();
        for (int i = 0; i < 3; ++i, ++w)
            valid = valid && slStringIsNumeric(*w);
        valid = valid && slStringIsInteger(*w);
    }
    if (!valid)
    {
        GLConsole::print("\nUsage: ParticleCreate < x : number > < y : number > < radius : number > "
                         "< amount : integer number > ");
        return;
    }
    std::list<std::string>::const_iterator w = words.begin();
    const std::string& xText = *w++;
    const std::string& yText = *w++;
    const std::string& radiusText = *w++;
    const int amount = slStringToInt(*w);
    // Requests above the limit get the usage text.
    if (amount > maxCreateCount)
    {
        GLConsole::print("\nUsage: ParticleCreate < x : number > < y : number > < radius : number > "
                         "< amount : integer number > ");
        return;
    }
    if (amount < 1)
    {
        GLConsole::print("\nInvalid number of particles to make");
        return;
    }
    const float x = slStringToFloat(xText);
    const float y = slStringToFloat(yText);
    const float radius = slStringToFloat(radiusText);
    createParticles(x, y, radius, amount);
    // Centring the camera puts the new drops inside the simulation window, which the next step
    // culls against.
    Camera::position = Vector2D(x, y);
}

int ParticleManager::conCmdParticleCount()
{
    TRACE("ParticleManager::conCmdParticleCount");
    return static_cast<int>(particles.size());
}
