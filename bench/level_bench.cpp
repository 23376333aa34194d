// Level loading (read, triangulate, build the BSP tree, and what the game
// loads with every level from its data folder) of a level with 5000 edges,
// circle collision against it, and the largest polygon a level file can hold.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchDataFolder.h"
#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "level/CircleCollision.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/Polygon2D.h"
#include "tests/level/LevelFixture.h"

namespace
{

// 1250 separate boxes: 5000 edges in the tree, in a folder of its own that
// goes when the program ends. The program runs in the data folder, so that
// a load reads the settings and the font that a load in the game reads,
// wherever the program was started from.
class GridLevelFile
{
public:
    GridLevelFile()
    {
        if (chdir(benchDataFolder().c_str()) != 0)
            return;
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        char pattern[] = "/tmp/quenmere-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder = pattern;
        path = folder + "/grid.brel";
        std::string bytes = leveltext::toBinary(levelfixture::boxGrid(50, 25));
        std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
    }
    ~GridLevelFile()
    {
        if (folder.empty())
            return;
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
    std::string folder;
    std::string path;
};

const std::string& levelPath()
{
    static GridLevelFile file;
    return file.path;
}

void BM_LoadLevel5000Edges(benchmark::State& state)
{
    const std::string& path = levelPath();
    if (path.empty())
    {
        state.SkipWithError("no data folder");
        return;
    }
    for (auto _ : state)
    {
        GLConsole::clear();
        if (!Level::load(path))
            state.SkipWithError("the level did not load");
    }
    std::list<BspNode*> nodes;
    LevelBspTree::getNodeList(nodes);
    state.counters["edges"] = (double)nodes.size();
    state.counters["depth"] = LevelBspTree::treeDepthRecursive(LevelBspTree::root);
}
BENCHMARK(BM_LoadLevel5000Edges)->Unit(benchmark::kMillisecond);

// One collision test per iteration, at positions spread over the level: in
// the open, touching walls and in corners.
void BM_CollisionTest5000Edges(benchmark::State& state)
{
    GLConsole::clear();
    if (!Level::load(levelPath()))
    {
        state.SkipWithError("the level did not load");
        return;
    }
    std::vector<Vector2D> probes;
    for (int y = -5; y < 1000; y += 7)
        for (int x = -5; x < 2000; x += 13)
            probes.push_back(Vector2D((float)x, (float)y));
    std::size_t i = 0;
    long contacts = 0;
    for (auto _ : state)
    {
        float centre[2] = {probes[i].x, probes[i].y};
        benchmark::DoNotOptimize(CircleCollision::collisionTest(centre, 2.0f));
        contacts += CircleCollision::contactCount;
        if (++i == probes.size())
            i = 0;
    }
    state.counters["contacts/test"] = benchmark::Counter((double)contacts / (double)state.iterations());
}
BENCHMARK(BM_CollisionTest5000Edges);

void BM_TriangulateLargestPolygon(benchmark::State& state)
{
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    std::vector<float> xs, ys;
    for (int i = 0; i < 65535; ++i)
    {
        double a = i * 2 * 3.14159265358979 / 65535;
        xs.push_back((float)std::round(8000000 * std::cos(a)));
        ys.push_back((float)std::round(8000000 * std::sin(a)));
    }
    for (auto _ : state)
    {
        Polygon2D p;
        p.addPoints(xs.data(), ys.data(), (unsigned)xs.size());
        benchmark::DoNotOptimize(p.triangleCount);
    }
}
BENCHMARK(BM_TriangulateLargestPolygon)->Unit(benchmark::kMillisecond);

} // namespace
