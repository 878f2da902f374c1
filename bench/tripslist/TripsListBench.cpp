// The whole list of saved trips over the 20,000-trip database (--trips=N for another size):
// the record store's answer alone, the query with the filling of the window's grid (filters,
// icons, columns), a local sort of all trips by the issue date, the month filter switched to
// another month and ticked off and on, one trip opened in the trip editor, and one trip of 300
// legs, stays and expenses opened there (growing linearly with the rows) and saved from there,
// with and without the writing of the data file.
// Goals: the query with the filling within 100 ms per 20,000 trips (wall and process CPU
// time, growing linearly); under 100 ms for every step after the query.
// Under callgrind the fillings alone count: --toggle-collect='TObjectListBaseWnd::FillGrid()'
// with --benchmark_filter=BM_QueryAndFill, and QT_HASH_SEED=0 so that two builds hash alike.

#include "tripwindows/TripCommands.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripsListForm.h"

#include "lists/ListMonthFilterWnd.h"
#include "windows/SelectResultFrm.h"
#include "windows/Xdi.h"

#include "testsupport/ShellLanguage.h"
#include "core/Datacore2Select.h"
#include "dbengine/QueryLists.h"
#include "lists/SmartListView.h"
#include "shell/Messageboxes.h"
#include "shell/QtTranslHost.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/TvdataIds.h"
#include "tripmodel/Tvdbstorage.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/main/BenchFigures.h"
#include "bench/main/BenchMain.h"
#include "bench/main/BenchMessageBoxes.h"
#include "bench/main/BenchTripCount.h"
#include "bench/main/BenchTripDatabase.h"
#include "bench/main/BenchTripEditor.h"

namespace {

using namespace BenchFigures;

int TripCount = 20000;

TTripsListWnd *List = nullptr;
TTripWnd *Editor = nullptr;
std::uint32_t LongTripId = 0;

void BM_Query(benchmark::State &AState)
{
    TimedPart(AState, "query", [](benchmark::State &) {
        const Clock_::time_point start = Clock_::now();
        List->RunQuery();
        const double seconds = Elapsed(start);
        List->FillGrid();
        return seconds;
    });
}
BENCHMARK(BM_Query)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The record store's answer alone: the part of the query that the list window does not do.
void BM_StoreAnswer(benchmark::State &AState)
{
    TimedPart(AState, "store answer", [](benchmark::State &AS) {
        TQueryLists answer;
        const Clock_::time_point start = Clock_::now();
        List->FQuery->FetchAnswer(answer);
        const double seconds = Elapsed(start);
        if (answer.RowCount() != TripCount)
            AS.SkipWithError("the answer does not hold every trip");
        return seconds;
    });
}
BENCHMARK(BM_StoreAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QueryAndFill(benchmark::State &AState)
{
    double cpu = 0;
    int runs = 0;
    TimedPart(AState, "query + fill", [&](benchmark::State &AS) {
        const double cpuStart = ProcessCpuSeconds();
        const Clock_::time_point start = Clock_::now();
        List->RunQuery();
        List->FillGrid();
        const double seconds = Elapsed(start);
        cpu += ProcessCpuSeconds() - cpuStart;
        ++runs;
        if (List->SelectResultFrame->GetRowCount() == 0)
            AS.SkipWithError("no rows shown");
        return seconds;
    });
    if (runs > 0)
        Seconds["query + fill cpu"] = cpu / runs;
}
BENCHMARK(BM_QueryAndFill)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The list shows one month at a time; with the month filter ticked off it shows every trip.
void ShowAllMonths(bool AAll)
{
    TListMonthFilterWnd *filter = List->PeriodFilter->GetFilterWnd();
    if (filter->IsActive() == AAll) {
        filter->SetActive(!AAll);
        filter->SBCheckClick();
    }
}

void BM_SortByIssueDate(benchmark::State &AState)
{
    ShowAllMonths(true);
    TimedPart(AState, "sort by date", [](benchmark::State &AS) {
        TSelectResultFrame *grid = List->SelectResultFrame;
        const Clock_::time_point start = Clock_::now();
        grid->SortByColumn(TRIP_ISSUEDATE);
        const double seconds = Elapsed(start);
        if (grid->GetRowCount() != TripCount + 1) // and the long trip
            AS.SkipWithError("not every trip is shown");
        return seconds;
    });
    ShowAllMonths(false);
}
BENCHMARK(BM_SortByIssueDate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MonthFilter(benchmark::State &AState)
{
    int month = 0;
    TimedPart(AState, "month filter", [&](benchmark::State &AS) {
        TListMonthFilterWnd *filter = List->PeriodFilter->GetFilterWnd();
        const QByteArray date = QStringLiteral("2024-%1-10").arg(month % 12 + 1, 2, 10, QLatin1Char('0')).toUtf8();
        ++month;
        const Clock_::time_point start = Clock_::now();
        filter->SelectValue(date);
        const double seconds = Elapsed(start);
        if (List->SelectResultFrame->GetRowCount() == 0)
            AS.SkipWithError("the month shows no rows");
        return seconds;
    });
}
BENCHMARK(BM_MonthFilter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MonthFilterOff(benchmark::State &AState)
{
    bool all = false;
    TimedPart(AState, "month filter off", [&](benchmark::State &AS) {
        all = !all;
        const Clock_::time_point start = Clock_::now();
        ShowAllMonths(all);
        const double seconds = Elapsed(start);
        if (all && List->SelectResultFrame->GetRowCount() != TripCount + 1) // and the long trip
            AS.SkipWithError("not every trip is shown");
        return seconds;
    });
    ShowAllMonths(false);
}
BENCHMARK(BM_MonthFilterOff)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The rows a refill of the editor's grids releases go at the next turn of the event loop: by
// the time the user opens the next trip they are gone, and the next open does not step over
// them.
void DeleteReleasedRows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenInEditor(benchmark::State &AState)
{
    TimedPart(AState, "open in editor", [](benchmark::State &AS) {
        TSelectResultFrame *grid = List->SelectResultFrame;
        const std::int32_t id = grid->RowId(grid->GetRowRecord(grid->GetRowCount() / 2));
        DeleteReleasedRows();
        const Clock_::time_point start = Clock_::now();
        Editor->FObjectId = id;
        Editor->LoadObject(1);
        const double seconds = Elapsed(start);
        if (Editor->FObject == nullptr || Editor->FObject->GetId() != static_cast<std::uint32_t>(id))
            AS.SkipWithError("the trip was not loaded");
        return seconds;
    });
}
BENCHMARK(BM_OpenInEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A trip of 300 legs, 300 stays and 300 expenses: the editor's grids are filled a cell at a
// time, and the columns' widths must not be worked out anew for every cell.
void BM_OpenLongTripInEditor(benchmark::State &AState)
{
    TimedPart(AState, "open a trip of 300 rows a grid in editor", [](benchmark::State &AS) {
        DeleteReleasedRows();
        const Clock_::time_point start = Clock_::now();
        Editor->FObjectId = std::int32_t(LongTripId);
        Editor->LoadObject(1);
        const double seconds = Elapsed(start);
        if (Editor->FObject == nullptr || Editor->FObject->GetId() != LongTripId)
            AS.SkipWithError("the trip was not loaded");
        return seconds;
    });
}
BENCHMARK(BM_OpenLongTripInEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The trip of 300 legs, stays and expenses saved from the editor as its OK saves it: checked,
// written into the tables, its routes and person added to the dictionaries. Arg 0 leaves the
// data file out, which is the part the editor does; arg 1 writes the whole database to a file
// as the program does after every save.
void BM_SaveLongTrip(benchmark::State &AState)
{
    const bool withFile = AState.range(0) != 0;
    const std::string name = withFile ? "save it with the data file" : "save a trip of 300 rows a grid";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trevio.dat"));
    // The program's signs, as its start gives them to the tables it reads the file into.
    Dbstorage::TvTripDBStorage()->VersionSign = MyApp()->VersionSign().toUtf8();
    Dbstorage::TvTripDBStorage()->ArchiveVersionSign = MyApp()->ArchiveVersionSign().toUtf8();
    Editor->FDataFileWriter = [withFile, path] {
        if (withFile)
            Dbstorage::TvTripDBStorage()->SaveArchiveToFile(path, false);
        return true;
    };
    Editor->FObjectId = std::int32_t(LongTripId);
    Editor->LoadObject(1);
    double cpu = 0;
    int runs = 0;
    TimedPart(AState, name, [&](benchmark::State &AS) {
        DeleteReleasedRows();
        const double cpuStart = ProcessCpuSeconds();
        const Clock_::time_point start = Clock_::now();
        const bool saved = Editor->StoreTrip(false);
        const double seconds = Elapsed(start);
        cpu += ProcessCpuSeconds() - cpuStart;
        ++runs;
        if (!saved || Editor->FObjectId != std::int32_t(LongTripId))
            AS.SkipWithError("the trip was not saved");
        return seconds;
    });
    if (runs > 0)
        Seconds[name + " cpu"] = cpu / runs;
    Editor->FDataFileWriter = nullptr;
}
BENCHMARK(BM_SaveLongTrip)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatform();
    TripCount = TakeTripCount(argc, argv, TripCount);
    QApplication application(argc, argv);
    if (!TakeBenchmarkArguments(argc, argv))
        return 1;

    RegisterDataObjectFactory(InitTvObjectFactory());
    InitTvDatabase();
    ActivateBuiltInShellLanguage();
    InstallTranslHost();
    Dbstorage::TTvDBStorage *store = BuildBenchTripDatabase(TripCount, std::max(1, TripCount / 40), 2024);
    LongTripId = TripDatabase::AddLongTrip(*store, 300, 2024);

    LoadBenchCurrencies(store);

    TSilentBoxes boxes(IDNO);
    Messageboxes::SetBackend(&boxes);
    TTripWnd editor;
    OpenBenchEditor(editor);
    Editor = &editor;
    TTripsListWnd list;
    list.OnShellLoaded();
    list.resize(1100, 600);
    list.show();
    list.RunQuery();
    list.FillGrid();
    // The first activation puts the month filter on the current month.
    list.FormActivate();
    List = &list;

    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nMean times of this run (%d trips):\n", TripCount);
    for (const char *name : {"store answer", "query", "query + fill", "query + fill cpu", "sort by date",
                             "month filter", "month filter off", "open in editor"})
        PrintFigure(name);
    for (const char *name :
         {"open a trip of 300 rows a grid in editor", "save a trip of 300 rows a grid",
          "save a trip of 300 rows a grid cpu", "save it with the data file", "save it with the data file cpu"})
        PrintFigure(name, 40);
    if (Seconds.count("query") != 0 && Seconds.count("store answer") != 0)
        std::printf("  of which the reading of the store's answer: %.3f ms\n",
                    (Seconds["query"] - Seconds["store answer"]) * 1000.0);
    if (Seconds.count("query") != 0 && Seconds.count("query + fill") != 0)
        std::printf("  of which the filling of the window: %.3f ms\n",
                    (Seconds["query + fill"] - Seconds["query"]) * 1000.0);
    // The limit grows with the list: 100 ms for each 20,000 trips.
    const double limit = 0.1 * TripCount / 20000.0;
    for (const char *name : {"query + fill", "query + fill cpu"})
        if (Seconds.count(name) != 0)
            std::printf("  %s %.1f ms beside its limit %.1f ms = %.2fx (goal: <= 1x: %s)\n", name,
                        Seconds[name] * 1000.0, limit * 1000.0, Seconds[name] / limit,
                        Seconds[name] <= limit ? "met" : "NOT met");
    bool met = true;
    for (const char *name : {"sort by date", "month filter", "month filter off", "open in editor"})
        met = met && Seconds.count(name) != 0 && Seconds[name] < 0.1;
    std::printf("  every step after the query under 100 ms: %s\n", met ? "yes" : "no");
    benchmark::Shutdown();
    TripWnd = nullptr;
    Messageboxes::SetBackend(nullptr);
    return 0;
}
