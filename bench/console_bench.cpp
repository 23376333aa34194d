// Console throughput: printing (every subsystem prints during loading) and
// finding where the visible text starts (every drawn frame with the console
// shown).

#include "engine/GLConsole.h"

#include <benchmark/benchmark.h>

#include <string>

static void BM_ConsolePrintLine(benchmark::State& state)
{
    GLConsole::clear();
    const std::string line = "\nLevel geometry prepared for rendering in 0.012345 seconds.";
    for (auto _ : state)
        GLConsole::print(line);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ConsolePrintLine);

static void BM_ConsolePrintFloat(benchmark::State& state)
{
    GLConsole::clear();
    float value = 9.81f;
    for (auto _ : state)
        GLConsole::print(value);
}
BENCHMARK(BM_ConsolePrintFloat);

static void BM_ConsoleDrawStart(benchmark::State& state)
{
    GLConsole::clear();
    for (int i = 0; i < 2000; ++i)
        GLConsole::print("\nSome text of a typical console line\twith a tab in it");
    GLConsole::columns = 100;
    GLConsole::rows = 71;
    for (auto _ : state)
        benchmark::DoNotOptimize(GLConsole::getOutputBufferDrawStart());
}
BENCHMARK(BM_ConsoleDrawStart);
