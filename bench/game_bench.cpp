// The game's per-step costs: the trigger pass over the water, and one frame
// of the loop's bookkeeping.

#include <benchmark/benchmark.h>

#include "engine/MathHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/GameRules.h"
#include "game/TriggerManager.h"

namespace
{

// A level's worth of triggers, most of them far outside the view, and the
// 128 drops of a level start in the middle of the view.
void setUpTriggers(int triggerCount)
{
    TriggerManager::initialise();
    for (int i = 0; i < triggerCount; ++i)
    {
        float x = float((i % 20) * 400 - 4000);
        float y = float((i / 20) * 400 - 4000);
        Vector2D p0(x, y), p1(x + 300.0f, y), p2(x + 300.0f, y + 200.0f), p3(x, y + 200.0f);
        TriggerManager::addTrigger(i % 2 ? 801 : 1, 0, 0.0f, &p0, &p1, &p2, &p3);
    }
    ParticleManager::particles.clear();
    setRandomState(0);
    for (int i = 0; i < 128; ++i)
    {
        Particle particle;
        particle.position = Vector2D(randomFloat() * 600.0f - 300.0f, randomFloat() * 400.0f - 200.0f);
        particle.temperature = 20.0f;
        ParticleManager::particles.push_back(particle);
    }
    Camera::position = Vector2D(0.0f, 0.0f);
    Camera::shakeOffset = Vector2D(0.0f, 0.0f);
}

void BM_RunTriggers(benchmark::State& state)
{
    setUpTriggers(int(state.range(0)));
    for (auto _ : state)
    {
        TriggerManager::runTriggers(1.0f / 60.0f);
        GameRules::endOfLevelTriggerParticleCount = 0;
        benchmark::DoNotOptimize(ParticleManager::particles.front().temperature);
    }
    TriggerManager::shutdown();
    ParticleManager::particles.clear();
}
BENCHMARK(BM_RunTriggers)->Arg(16)->Arg(400);

void BM_CameraFollow(benchmark::State& state)
{
    setUpTriggers(0);
    Camera::state = 1;
    Camera::movementInterpolateSpeed = 0.08f;
    for (auto _ : state)
    {
        Camera::doMovement(1.0f / 60.0f);
        benchmark::DoNotOptimize(Camera::position.x);
    }
    TriggerManager::shutdown();
    ParticleManager::particles.clear();
}
BENCHMARK(BM_CameraFollow);

} // namespace
