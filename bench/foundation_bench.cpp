// Costs of the services that run on every call or every frame: the call-trace
// record, the frame timer, the random generator and a cached path lookup.
#include "engine/CallTrace.h"
#include "engine/MathHelpers.h"
#include "engine/StringHelpers.h"
#include "engine/Timer.h"
#include "platform/PlatformFile.h"

#include <benchmark/benchmark.h>

#include <list>
#include <string>

namespace
{
int tracedFunction(int value)
{
    TRACE("tracedFunction");
    return value + 1;
}

void BM_CallTraceRecord(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state)
    {
        value = tracedFunction(value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_CallTraceRecord);

void BM_TimerUpdate(benchmark::State& state)
{
    Timer timer;
    for (auto _ : state)
    {
        timer.update();
        benchmark::DoNotOptimize(timer.elapsedSeconds);
    }
}
BENCHMARK(BM_TimerUpdate);

void BM_RandomFloat(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(randomFloat());
}
BENCHMARK(BM_RandomFloat);

void BM_Normalise2D(benchmark::State& state)
{
    Vector2D v(3.0f, 4.0f);
    for (auto _ : state)
    {
        v.x += 1.0f;
        normalise2D(&v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_Normalise2D);

void BM_SeparateArgs(benchmark::State& state)
{
    const std::string line = "ParticleCreate 100 200 10 128";
    for (auto _ : state)
    {
        std::list<std::string> words;
        slSeparateArgs(line, words);
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(BM_SeparateArgs);

// Texture and sound names arrive upper-cased: every load resolves one.
void BM_ResolveMixedCasePath(benchmark::State& state)
{
    const std::string path = std::string(QUENMERE_SOURCE_DIR) + "\\ENGINE\\CALLTRACE.H";
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::resolvePath(path));
}
BENCHMARK(BM_ResolveMixedCasePath);
}
