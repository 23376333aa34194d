// Cost of one fluid step (ParticleManager::runSimulation) in a closed box,
// for a falling body of water and for a settled pool. The game runs one step
// per 1/75 s update; the update's whole budget is 13.3 ms.

#include "engine/GLConsole.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "fluid/ParticleMover.h"
#include "game/Camera.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/Polygon2D.h"
#include "platform/PlatformFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
const float dt = 1.0f / 75.0f;
// A falling body is recreated after this many steps, before it lands.
const int fallingSteps = 30;
const int settleSteps = 400;

Polygon2D box(float x0, float y0, float x1, float y1)
{
    Polygon2D p;
    p.addPoint(x0, y0);
    p.addPoint(x1, y0);
    p.addPoint(x1, y1);
    p.addPoint(x0, y1);
    p.setFrictionLevel(0.9f);
    return p;
}

// The working folder with the water settings and the walled box
// (-300, -250)-(300, 250), which the 800 by 600 view holds whole.
class Scene
{
public:
    Scene()
    {
        char pattern[] = "/tmp/quenmere-fluid-bench-XXXXXX";
        folder = mkdtemp(pattern);
        if (chdir(folder.c_str()) != 0 || std::system("mkdir -p cfg") != 0)
            std::abort();
        std::ofstream("cfg/water.cfg") << "gravity = 400 roomTemperature = 20 heatTransferRate = 0.1 "
                                          "steamRiseRate = 1.5 steamScatterRate = 2 particleKillTime = 1 "
                                          "particleGroupInterpolation = 0.05 groupExpandSpeed = 0.1 "
                                          "iceGravityStrenght = 1";
        platform::clearPathCache();
        Camera::position = Vector2D(0.0f, 0.0f);
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        Camera::angle = 0.0f;
        Camera::zoom = 1.0f;
        Level::polygons.clear();
        Level::polygons.push_back(box(-320.0f, 250.0f, 320.0f, 270.0f));
        Level::polygons.push_back(box(-320.0f, -270.0f, 320.0f, -250.0f));
        Level::polygons.push_back(box(-320.0f, -250.0f, -300.0f, 250.0f));
        Level::polygons.push_back(box(300.0f, -250.0f, 320.0f, 250.0f));
        LevelBspTree::create();
        ParticleManager::initialise();
        GLConsole::clear();
    }
    ~Scene()
    {
        ParticleManager::shutdown();
        LevelBspTree::clear();
        Level::polygons.clear();
        GLConsole::clear();
        std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0)
            std::abort();
    }

    // N drops in a disc whose area grows with N, high in the box.
    static void pour(int count)
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        ParticleMover::clearParticleGrid();
        setRandomState(0);
        const float radius = 10.0f * std::sqrt(static_cast<float>(count) / 128.0f);
        ParticleManager::createParticles(0.0f, -240.0f + radius, radius, count);
    }

    // A pool poured and left to settle, as the settled benchmarks start.
    static void pourAndSettle(int count)
    {
        pour(count);
        for (int i = 0; i < settleSteps; ++i)
            ParticleManager::runSimulation(dt);
    }

    std::string folder;
};

void report(benchmark::State& state, int count)
{
    state.counters["particles"] = static_cast<double>(ParticleManager::particles.size());
    state.counters["per_particle"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
} // namespace

static void BM_FluidStepFalling(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    Scene::pour(count);
    int steps = 0;
    for (auto _ : state)
    {
        if (steps == fallingSteps)
        {
            state.PauseTiming();
            Scene::pour(count);
            steps = 0;
            state.ResumeTiming();
        }
        ParticleManager::runSimulation(dt);
        ++steps;
    }
    report(state, count);
}
BENCHMARK(BM_FluidStepFalling)->Arg(128)->Arg(512)->Arg(2048)->Arg(8192)->Unit(benchmark::kMicrosecond);

static void BM_FluidStepSettledPool(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    Scene::pourAndSettle(count);
    for (auto _ : state)
        ParticleManager::runSimulation(dt);
    report(state, count);
}
BENCHMARK(BM_FluidStepSettledPool)->Arg(128)->Arg(512)->Arg(2048)->Arg(8192)->Unit(benchmark::kMicrosecond);

// The neighbour push alone: every drop of a settled pool pushes against its
// neighbours once, with the pool held still, so that the work per pair can be
// measured on the same pairs whatever the code does with them.
static void BM_FluidNeighbourPushSettledPool(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    Scene::pourAndSettle(count);
    for (Particle& p : ParticleManager::particles)
    {
        ParticleMover::removeGridParticle(&p);
        ParticleMover::addGridParticle(&p);
    }
    for (auto _ : state)
    {
        for (Particle& p : ParticleManager::particles)
        {
            Vector2D direction;
            float depth = 0.0f;
            ParticleMover::doParticleRepulsions(&p, direction, depth);
            benchmark::DoNotOptimize(depth);
        }
    }
    report(state, count);
}
BENCHMARK(BM_FluidNeighbourPushSettledPool)->Arg(128)->Arg(2048)->Unit(benchmark::kMicrosecond);
