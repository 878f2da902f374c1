#pragma once

// The main of a benchmark program: the application object TApp made first (fonts, pictures,
// widgets), on the offscreen platform unless another is set; ASetUp then loads what the
// benchmarks need, and AReporter (none: the console's) reports the runs.

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <functional>

// Benchmarks draw on the offscreen platform unless another is set; called before the
// application object is made.
inline void UseOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Takes the benchmark library's arguments; false (after naming them) when others are left.
// AHelp prints --help: a program with modes of its own names them before the library's options.
inline bool TakeBenchmarkArguments(int &argc, char **argv, void (*AHelp)() = benchmark::PrintDefaultHelp)
{
    benchmark::Initialize(&argc, argv, AHelp);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

template <class TApp>
int RunBenchmarks(int argc, char **argv, const std::function<void()> &ASetUp = {},
                  benchmark::BenchmarkReporter *AReporter = nullptr)
{
    UseOffscreenPlatform();
    TApp app(argc, argv);
    if (ASetUp)
        ASetUp();
    if (!TakeBenchmarkArguments(argc, argv))
        return 1;
    if (AReporter)
        benchmark::RunSpecifiedBenchmarks(AReporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
