// Start-up to the shown main window with a data file of 20,000 trips: the program's whole
// start routine on a temporary program folder, message boxes answered silently.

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
#include "tripmodel/Tvdbstorage.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *Folder = nullptr;

void PrepareDataFile()
{
    const QString data = Folder->filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    Dbstorage::TTvDBStorage store;
    store.VersionSign = MyApp()->VersionSign().toUtf8();
    store.ArchiveVersionSign = MyApp()->ArchiveVersionSign().toUtf8();
    TripDatabase::Build(store, 20000, 400, 2024);
    store.SaveArchiveToFile(data + QStringLiteral("/trevio.dat"), true);
}

void BM_StartToMainWindow(benchmark::State &AState)
{
    for (auto _ : AState) {
        StartApplication(true);
        CreateApplicationWindows();
        delete SplashWnd;
        SplashWnd = nullptr;
        TV195MRV23->show();
        QCoreApplication::processEvents();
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
    benchmark::Shutdown();
    return 0;
}
