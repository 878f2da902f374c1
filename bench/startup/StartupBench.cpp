// Start-up to the shown main window with a data file of 20,000 trips (--trips=N for another
// size), stored as a ZIP archive, or plain as the program itself saves it (--plain-data):
// the program's whole start routine on a temporary program folder, message boxes
// answered silently. Each start runs in a fresh process of this program, as the user's
// start does (shared libraries, static data, the application object, fonts and the heap all
// new); its wall and CPU time, from the process's start to the shown window, are printed
// beside the limit of one second, with the time of each step (run it pinned, e.g. taskset
// -c 0,1). The benchmark case afterwards repeats the start inside this process.

#include "shell/main/MainWnd.h"
#include "shell/main/Startup.h"

#include "bindings/ModuleLoader.h"
#include "core/Datacore2.h"
#include "core/HugePageHeap.h"
#include "tripmodel/Tvdata.h"
#include "bench/main/BenchMessageBoxes.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "testsupport/tripdb/TripDatabaseBuilder.h"
#include "bench/main/BenchTripCount.h"
#include "tripmodel/Tvdbstorage.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

QTemporaryDir *Folder = nullptr;
int TripCount = 20000;
bool PlainData = false;
constexpr int FreshStarts = 5;
// Wall and process CPU seconds of each start in this process.
std::vector<std::pair<double, double>> Starts;

double MonotonicSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void PrepareDataFile()
{
    const QString data = Folder->filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    Dbstorage::TTvDBStorage store;
    store.VersionSign = MyApp()->VersionSign().toUtf8();
    store.ArchiveVersionSign = MyApp()->ArchiveVersionSign().toUtf8();
    TripDatabase::Build(store, TripCount, std::max(1, TripCount / 50), 2024);
    store.SaveArchiveToFile(data + QStringLiteral("/trevio.dat"), !PlainData);
}

// The steps of a start, as the child reports them: the process CPU seconds and the
// monotonic clock at the end of each.
const char *const Steps[] = {"main", "application", "start", "windows", "shown"};
constexpr int StepCount = int(sizeof Steps / sizeof Steps[0]);

void Report(const char *AStep)
{
    std::printf("%s %.6f %.6f\n", AStep, ProcessCpuSeconds(), MonotonicSeconds());
}

// The child: what RunProgram does up to the shown window, on the prepared folder.
int FreshStart(int argc, char **argv, const QString &AFolder)
{
    Report("main");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Startup::PrepareProcess();
    TGuardedApplication app(argc, argv);
    Startup::NameApplication();
    Startup::SetUserDataFolder(AFolder + QStringLiteral("/data"));
    Startup::SetInstanceLockFolder(AFolder);
    TSilentBoxes boxes(IDYES);
    Messageboxes::SetBackend(&boxes);
    Report("application");
    StartApplication(true);
    Report("start");
    // The rest of Startup::ShowMainWindow, whose steps are timed here one by one.
    CreateApplicationWindows();
    Report("windows");
    delete SplashWnd;
    SplashWnd = nullptr;
    TV195MRV23->show();
    EndHugePageStart();
    QCoreApplication::processEvents();
    Report("shown");
    std::fflush(stdout);
    if (Dbstorage::TvTripDBStorage()->GetObjectCount(26) != TripCount)
        std::fprintf(stderr, "the start read %d trips of %d\n", Dbstorage::TvTripDBStorage()->GetObjectCount(26),
                     TripCount);
    // The program would go on; the measurement ends here.
    std::_Exit(0);
}

struct TFreshFigures
{
    double Wall = 0, Cpu = 0;
    double StepWall[StepCount] = {}, StepCpu[StepCount] = {};
};

bool RunFreshStart(const QString &AProgram, TFreshFigures &AFigures)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double start = MonotonicSeconds();
    process.start(AProgram,
                  {QStringLiteral("--trips=%1").arg(TripCount), QStringLiteral("--fresh-start=") + Folder->path()});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return false;
    double lastCpu = 0, lastWall = start;
    int found = 0;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        char name[32] = {};
        double cpu = 0, wall = 0;
        if (std::sscanf(line.constData(), "%31s %lf %lf", name, &cpu, &wall) != 3)
            continue;
        for (int i = 0; i < StepCount; ++i)
            if (std::strcmp(name, Steps[i]) == 0) {
                AFigures.StepCpu[i] = cpu - lastCpu;
                AFigures.StepWall[i] = wall - lastWall;
                lastCpu = cpu;
                lastWall = wall;
                ++found;
            }
    }
    AFigures.Cpu = lastCpu;
    AFigures.Wall = lastWall - start;
    return found == StepCount;
}

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0.0 : AValues[AValues.size() / 2];
}

void MeasureFreshStarts()
{
    std::vector<TFreshFigures> runs;
    for (int i = 0; i < FreshStarts; ++i) {
        TFreshFigures f;
        if (!RunFreshStart(QCoreApplication::applicationFilePath(), f)) {
            std::fprintf(stderr, "a fresh start failed\n");
            return;
        }
        runs.push_back(f);
    }
    const auto median = [&](auto AField) {
        std::vector<double> values;
        for (const TFreshFigures &f : runs)
            values.push_back(AField(f));
        return Median(values);
    };
    std::printf("\nStart in a fresh process, %d trips in a %s data file (median of %d):\n", TripCount,
                PlainData ? "plain" : "ZIP", FreshStarts);
    const char *const stepNames[] = {"process start to main (loader, static data)", "application object",
                                     "StartApplication (languages, settings, data)", "CreateApplicationWindows",
                                     "show and first events"};
    for (int i = 0; i < StepCount; ++i)
        std::printf("  %-46s %8.1f ms wall %8.1f ms CPU\n", stepNames[i],
                    median([i](const TFreshFigures &f) { return f.StepWall[i]; }) * 1000,
                    median([i](const TFreshFigures &f) { return f.StepCpu[i]; }) * 1000);
    const double wall = median([](const TFreshFigures &f) { return f.Wall; });
    std::printf("  %-46s %8.1f ms wall %8.1f ms CPU beside the limit 1000 ms (goal: <= 1x: %s)\n",
                "to the shown main window", wall * 1000, median([](const TFreshFigures &f) { return f.Cpu; }) * 1000,
                wall <= 1.0 ? "met" : "NOT met");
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
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--fresh-start=", 14) == 0)
            return FreshStart(argc, argv, QString::fromLocal8Bit(argv[i] + 14));
        if (std::strcmp(argv[i], "--plain-data") == 0)
            PlainData = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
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
    MeasureFreshStarts();
    FirstActivation = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (std::size_t i = 0; i < Starts.size(); ++i)
        std::printf("start %zu in this process: %.1f ms wall, %.1f ms CPU\n", i + 1, Starts[i].first * 1000,
                    Starts[i].second * 1000);
    benchmark::Shutdown();
    return 0;
}
