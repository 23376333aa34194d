// Per-frame work of the moving-polygon renderer (culling and sorting by
// texture) for many carried polygons, and the "BspCast" test batch of
// 524288 random rays on a level of 5000 edges. No window is needed: the
// texture manager runs headless and nothing here calls GL.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "game/Camera.h"
#include "level/DynamicPolygonRenderer.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/Polygon2D.h"
#include "tests/level/LevelFixture.h"

namespace
{

void startTextures()
{
    static bool started = false;
    if (!started)
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        started = true;
    }
}

// state.range(0) carried polygons on a grid 40 units apart, over 8 textures
// and the five layers; the camera sees about a third of them.
void BM_DynamicPolygonsPrepareFrame(benchmark::State& state)
{
    startTextures();
    Level::polygons.clear();
    const int count = int(state.range(0));
    const char* textures[8] = {"gfx\\t0.tga", "gfx\\t1.tga", "gfx\\t2.tga", "gfx\\t3.tga",
                               "gfx\\t4.tga", "gfx\\t5.tga", "gfx\\t6.tga", "gfx\\t7.tga"};
    for (int i = 0; i < count; ++i)
    {
        const float x = float(i % 64) * 40.0f;
        const float y = float(i / 64) * 40.0f;
        const float xs[4] = {x, x + 30.0f, x + 30.0f, x};
        const float ys[4] = {y, y, y + 30.0f, y + 30.0f};
        Polygon2D polygon;
        polygon.addPoints(xs, ys, 4);
        polygon.moveable = true;
        polygon.layer = unsigned(i % 5);
        polygon.texture = GLTexture(textures[(i * 7) % 8]);
        Level::polygons.push_back(polygon);
    }
    GLConsole::clear();
    DynamicPolygonRenderer::initialise();
    Camera::position = Vector2D(1280.0f, float(count / 64) * 20.0f);
    Camera::shakeOffset = Vector2D(0.0f, 0.0f);
    Camera::zoom = 1.0f;
    std::size_t queued = 0;
    for (auto _ : state)
    {
        DynamicPolygonRenderer::prepareDraw();
        queued = 0;
        // What drawLayer does besides the GL calls: take every queue empty.
        for (DynamicPolygonRenderer::LayerQueue& queue : DynamicPolygonRenderer::layerQueues)
            for (; !queue.empty(); queue.pop())
            {
                benchmark::DoNotOptimize(queue.top());
                ++queued;
            }
    }
    state.counters["queued"] = double(queued);
    DynamicPolygonRenderer::shutdown();
    Level::polygons.clear();
}
BENCHMARK(BM_DynamicPolygonsPrepareFrame)->Arg(256)->Arg(2048)->Unit(benchmark::kMicrosecond);

// One whole "BspCast" from the middle of a 50 by 25 grid of boxes.
void BM_BspCastBatch(benchmark::State& state)
{
    startTextures();
    Level::polygons.clear();
    char pattern[] = "/tmp/quenmere-render-bench-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/grid.brel";
    const std::string bytes = leveltext::toBinary(levelfixture::boxGrid(50, 25));
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    if (!Level::load(path))
    {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state)
    {
        GLConsole::clear();
        LevelBspTree::conCmdBspCast("1001 501");
    }
    state.counters["rays"] = benchmark::Counter(524288.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    Level::clear();
    std::remove(path.c_str());
    std::remove(folder);
}
BENCHMARK(BM_BspCastBatch)->Unit(benchmark::kMillisecond);

} // namespace
