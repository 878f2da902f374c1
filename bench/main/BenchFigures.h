#pragma once

// The figures a benchmark program prints after its runs: each named measurement keeps the
// mean time of its runs, so the summary can compare steps with each other and with a goal.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace BenchFigures {

using Clock_ = std::chrono::steady_clock;

// Mean seconds per measurement name.
inline std::map<std::string, double> Seconds;

inline double Elapsed(Clock_::time_point AStart)
{
    return std::chrono::duration<double>(Clock_::now() - AStart).count();
}

// Runs AWork once per iteration; AWork measures the part that counts and returns its seconds.
template <class F>
void TimedPart(benchmark::State &AState, const std::string &AName, F &&AWork)
{
    double total = 0;
    int runs = 0;
    for (auto _ : AState) {
        const double seconds = AWork(AState);
        AState.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs > 0)
        Seconds[AName] = total / runs;
}

// Runs AWork once per iteration and times all of it.
template <class F>
void TimedWhole(benchmark::State &AState, const std::string &AName, F &&AWork)
{
    TimedPart(AState, AName, [&](benchmark::State &AS) {
        const Clock_::time_point start = Clock_::now();
        AWork(AS);
        return Elapsed(start);
    });
}

inline void PrintFigure(const char *AName, int ANameWidth = 16)
{
    const auto found = Seconds.find(AName);
    if (found != Seconds.end())
        std::printf("  %-*s %10.3f ms\n", ANameWidth, AName, found->second * 1000.0);
}

} // namespace BenchFigures
