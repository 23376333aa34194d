#pragma once
// The free drops of the fluid (water and steam), the water settings of
// "cfg\water.cfg" and the step that advances the whole fluid.

#include "engine/Vector2D.h"
#include "fluid/Particle.h"

#include <list>
#include <string>

class ParticleManager
{
public:
    static void initialise();
    static void shutdown();
    // One step of the whole fluid: culling, fading, gravity and steam forces,
    // heat exchange, the moves, attraction, freezing and the ice bodies.
    static void runSimulation(float dt);
    // Adds count water drops in the disc of the given centre and radius, each
    // at the front of the list.
    static void createParticles(float x, float y, float radius, int count);
    // Most particles one ParticleCreate line may ask for: far beyond any
    // level's water, far below what would exhaust memory.
    static constexpr int maxCreateCount = 10000;
    // Starts the fade-out; a running fade is not restarted.
    static void killParticle(Particle* particle);
    // Erases the entry (which must not be linked into the grid) and returns
    // the position after it.
    static std::list<Particle>::iterator removeParticle(std::list<Particle>::iterator position);

    static float conCmdGravity(float value, bool set);
    static float conCmdRoomTemperature(float value, bool set);
    static float conCmdHeatTransferRate(float value, bool set);
    static float conCmdSteamRiseRate(float value, bool set);
    static float conCmdSteamScatterRate(float value, bool set);
    static void conCmdParticleCreate(std::string rest);
    static int conCmdParticleCount();

    // The view area of Game::getViewAreaX and Game::getViewAreaY, or the
    // 800 by 600 virtual screen while there is no window to measure.
    static void getViewArea(float& areaX, float& areaY);
    // The simulation window: the zoomed view area turned by the camera angle
    // and centred on the view, as four sides given by a corner and an inward
    // normal. The inside distance of p to side i is (p - corner[i]) . normal[i].
    static void getSimulationWindow(Vector2D corners[4], Vector2D normals[4]);

    static std::list<Particle> particles;

    static float gravity;
    static float roomTemperature;
    static float heatTransferRate;
    static float steamRiseRate;
    static float steamScatterRate;
    static float particleKillTime;
};
