// Cost of the game's simulation update (movers, effects, the fluid step,
// triggers and animations) in each shipped level: 600 updates of 1/75 s with
// the water running through the level as the world is tilted one way and the
// other. One benchmark per maps/*.brel of the data folder, which is taken
// from QUENMERE_DATA_DIR or else is the build's own data folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchDataFolder.h"
#include "engine/GLTextureManager.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "level/CircleCollision.h"
#include "level/SurfaceTypeManager.h"
#include "menus/GameMenus.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"

namespace
{

const int updates = 600;
const float dt = 1.0f / 75.0f;

std::vector<std::string> shippedLevels(const std::string& folder)
{
    std::vector<std::string> levels;
    DIR* dir = opendir((folder + "/maps").c_str());
    if (!dir)
        return levels;
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".brel") == 0)
            levels.push_back(name);
    }
    closedir(dir);
    std::sort(levels.begin(), levels.end());
    return levels;
}

uint32_t clockNow = 1000;
uint32_t readClock()
{
    return clockNow;
}

// The level as the player meets it: loaded, the menu closed and the camera's
// opening glide to the water finished.
void startLevel(const std::string& level)
{
    Game::paused = 0;
    Game::frameSampleCount = 0;
    Game::frameTimeSum = 0.0f;
    Game::frameTime = 0.0f;
    Game::initialise("maps\\" + level);
    GameMenus::setCurrentMenu(0);
    for (int frame = 0; frame < 2000 && Camera::state == 0; ++frame)
    {
        clockNow += 16;
        Game::gameLoop();
    }
    setRandomState(0);
}

// The data folder as working folder, the benchmark's clock and textures
// without a window, for as long as it lives; the game is shut down at the end.
class InDataFolder
{
public:
    InDataFolder(benchmark::State& state, const std::string& folder)
    {
        entered = getcwd(previous, sizeof(previous)) && chdir(folder.c_str()) == 0;
        if (!entered)
        {
            state.SkipWithError("no data folder");
            return;
        }
        platform::clearPathCache();
        platform::setClockSource(&readClock);
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        // As Game::run does before a level: without the surfaces every wall
        // would be as slippery as ice, and the water would run as it never
        // does in play.
        SurfaceTypeManager::initialise();
    }
    ~InDataFolder()
    {
        if (!entered)
            return;
        Game::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
        platform::setClockSource(nullptr);
        if (chdir(previous) != 0)
            std::abort();
        platform::clearPathCache();
    }
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;

    bool entered = false;

private:
    char previous[4096];
};

// Update i of the run: two seconds each way, as a player rocks the water along.
void rockedUpdate(int i)
{
    Camera::angle = (i / 150) % 2 == 0 ? -30.0f : 30.0f;
    Camera::angularVelocity = 0.0f;
    Game::runSimulation(dt);
    Camera::doMovement(dt);
}

void BM_ShippedLevelSimulation(benchmark::State& state, const std::string& folder, const std::string& level)
{
    InDataFolder inFolder(state, folder);
    if (!inFolder.entered)
        return;
    std::size_t drops = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        startLevel(level);
        if (!Game::running)
        {
            state.SkipWithError("the level did not start");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < updates; ++i)
            rockedUpdate(i);
        drops = ParticleManager::particles.size();
    }
    state.counters["free_drops_at_end"] = static_cast<double>(drops);
}

// Cost of one circle collision test against a shipped level's walls, the
// test every drop runs after each of its moves. The centres are the drops'
// positions sampled every fifth update of the same 600 updates as above;
// each is tested from a copy, so every pass sees the same inputs.
void BM_CircleCollisionInShippedLevel(benchmark::State& state, const std::string& folder, const std::string& level)
{
    InDataFolder inFolder(state, folder);
    if (!inFolder.entered)
        return;
    startLevel(level);
    std::vector<Vector2D> centres;
    for (int i = 0; i < updates && Game::running; ++i)
    {
        rockedUpdate(i);
        if (i % 5 == 0)
            for (const Particle& p : ParticleManager::particles)
                centres.push_back(p.position);
    }
    if (centres.empty())
        state.SkipWithError("no drops");
    unsigned int contacts = 0;
    for (auto _ : state)
    {
        for (const Vector2D& centre : centres)
        {
            float c[2] = {centre.x, centre.y};
            CircleCollision::collisionTest(c, 2.0f);
            contacts += CircleCollision::contactCount;
            benchmark::DoNotOptimize(c);
        }
    }
    state.counters["tests"] = static_cast<double>(centres.size());
    state.counters["per_test"] = benchmark::Counter(static_cast<double>(centres.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(contacts);
}

const int registered = [] {
    const std::string folder = benchDataFolder();
    for (const std::string& level : shippedLevels(folder))
        benchmark::RegisterBenchmark(("BM_ShippedLevelSimulation/" + level).c_str(), BM_ShippedLevelSimulation,
                                     folder, level)
            ->Unit(benchmark::kMillisecond);
    for (const std::string& level : shippedLevels(folder))
        benchmark::RegisterBenchmark(("BM_CircleCollisionInShippedLevel/" + level).c_str(),
                                     BM_CircleCollisionInShippedLevel, folder, level)
            ->Unit(benchmark::kMicrosecond);
    return 0;
}();

} // namespace
