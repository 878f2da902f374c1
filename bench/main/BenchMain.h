#pragma once

// The main of a benchmark program: the application object TApp made first (fonts, pictures,
// widgets), on the offscreen platform unless another is set; ASetUp then loads what the
// benchmarks need, and AReporter (none: the console's) reports the runs.

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <functional>

template <class TApp>
int RunBenchmarks(int argc, char **argv, const std::function<void()> &ASetUp = {},
                  benchmark::BenchmarkReporter *AReporter = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApp app(argc, argv);
    if (ASetUp)
        ASetUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (AReporter)
        benchmark::RunSpecifiedBenchmarks(AReporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
