// Start-up to the shown main window with a data file of 20,000 trips (--trips=N for another
// size): the program's whole start routine on a temporary program folder, message boxes
// answered silently. The first start runs in a fresh process; its wall and process CPU time
// are printed beside the limit of one second (run it pinned, e.g. taskset -c 0,1).

#include "shell/main/MainWnd.h"
#include "shell/main/Startup.h"

#include "bindings/ModuleLoader.h"
#include "core/Datacore2.h"
#include "tripmodel/Tvdata.h"
#include "bench/main/BenchMessageBoxes.h"
#include "shell/Messageboxes.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "testsupport/tripdb/TripDatabaseBuilder.h"
#include "bench/main/BenchTripCount.h"
#include "tripmodel/Tvdbstorage.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

QTemporaryDir *Folder = nullptr;
int TripCount = 20000;
// Wall and process CPU seconds of each start, the first in a fresh process.
std::vector<std::pair<double, double>> Starts;

void PrepareDataFile()
{
    const QString data = Folder->filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    Dbstorage::TTvDBStorage store;
    store.VersionSign = MyApp()->VersionSign().toUtf8();
    store.ArchiveVersionSign = MyApp()->ArchiveVersionSign().toUtf8();
    TripDatabase::Build(store, TripCount, std::max(1, TripCount / 50), 2024);
    store.SaveArchiveToFile(data + QStringLiteral("/trevio.dat"), true);
}

void BM_StartToMainWindow(benchmark::State &AState)
{
    for (auto _ : AState) {
        const double cpuStart = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        StartApplication(true);
        CreateApplicationWindows();
        delete SplashWnd;
        SplashWnd = nullptr;
        TV195MRV23->show();
        QCoreApplication::processEvents();
        Starts.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                            ProcessCpuSeconds() - cpuStart);
        AState.PauseTiming();
        delete TV195MRV23;
        Startup::ReleaseInstanceLock();
        AState.ResumeTiming();
    }
    AState.counters["trips"] = double(Dbstorage::TvTripDBStorage()->GetObjectCount(26));
}
BENCHMARK(BM_StartToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    TripCount = TakeTripCount(argc, argv, TripCount);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    Startup::SetUserDataFolder(folder.filePath(QStringLiteral("data")));
    Startup::SetInstanceLockFolder(folder.path());
    TSilentBoxes boxes(IDYES);
    Messageboxes::SetBackend(&boxes);
    RegisterDataObjectFactory(InitTvObjectFactory());
    PrepareDataFile();
    FirstActivation = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (std::size_t i = 0; i < Starts.size(); ++i)
        std::printf("start %zu%s: %.1f ms wall, %.1f ms CPU beside the limit 1000 ms (goal: <= 1x: %s)\n", i + 1,
                    i == 0 ? " (fresh process)" : "", Starts[i].first * 1000, Starts[i].second * 1000,
                    Starts[i].first <= 1.0 ? "met" : "NOT met");
    benchmark::Shutdown();
    return 0;
}
