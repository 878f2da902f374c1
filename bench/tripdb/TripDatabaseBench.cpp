// The trip database with a realistic load: 20,000 trips of one year across 500 persons,
// each with 2 to 6 travel legs, stays, allowances, local travels, expenses, advances and a
// summary. Measured: restoring the database file (plain and ZIP), writing the archive, the
// trips list query (all 20,000 rows) and the next trip number for a template. Afterwards it prints how the trips list
// compares with the restore of the same run (goal: below 1/20).

#include "tripmodel/BuiltInTables.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbserver.h"
#include "tripmodel/Tvdbstorage.h"

#include "base/Clock.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonsdateutils.h"
#include "dbengine/Dbservercore.h"
#include "testsupport/tripdb/TripDatabaseBuilder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock_ = std::chrono::steady_clock;

constexpr int TripCount = 20000;
constexpr int PersonCount = 500;
constexpr int Year = 2024;
const QByteArray NumberTemplate = "K/#NN#/#MM#/#YYYY#";

std::map<std::string, double> Seconds;
QByteArray PlainArchive;
QByteArray ZipArchive;
QString PlainFile;
QString ZipFile;

double Elapsed(Clock_::time_point AStart)
{
    return std::chrono::duration<double>(Clock_::now() - AStart).count();
}

Dbstorage::TTvDBStorage *Store()
{
    return Dbstorage::TvTripDBStorage();
}

QByteArray Archive(bool ACompress)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Store()->WriteArchive(buffer, ACompress);
    return buffer.data();
}

// From the database file, as the start-up restores it (a ZIP file is unzipped first).
void Restore(const QString &AFileName)
{
    Store()->RestoreArchiveFromFile(AFileName);
}

template <class F> void Timed(benchmark::State &AState, const char *AName, F &&AWork)
{
    double total = 0;
    int runs = 0;
    for (auto _ : AState)
    {
        const Clock_::time_point start = Clock_::now();
        AWork(AState);
        const double seconds = Elapsed(start);
        AState.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs > 0)
        Seconds[AName] = total / runs;
}

void BM_Restore(benchmark::State &AState)
{
    const bool zipped = AState.range(0) != 0;
    Timed(AState, zipped ? "restore zip" : "restore", [&](benchmark::State &AS) {
        Restore(zipped ? ZipFile : PlainFile);
        if (Store()->GetObjectCount(otTrip) != TripCount)
            AS.SkipWithError("restore lost trips");
    });
}
BENCHMARK(BM_Restore)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Save(benchmark::State &AState)
{
    const bool zipped = AState.range(0) != 0;
    Timed(AState, zipped ? "save zip" : "save", [&](benchmark::State &) {
        benchmark::DoNotOptimize(Archive(zipped));
    });
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TripsList(benchmark::State &AState)
{
    const int queryId = static_cast<int>(AState.range(0));
    const std::string name = "trips list " + std::to_string(queryId);
    Timed(AState, name.c_str(), [&](benchmark::State &AS) {
        TQueryLists query;
        query.QueryId = queryId;
        Network::TvDBServer()->ExecuteQuery(query);
        if (query.RowCount() != TripCount)
            AS.SkipWithError("the list misses trips");
    });
}
BENCHMARK(BM_TripsList)->Arg(25)->Arg(26)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_NextNumber(benchmark::State &AState)
{
    const Network::TRequestLines lines = {"action=51", "exaction=1", "triptype=1", "seqnotemplate=" + NumberTemplate};
    Timed(AState, "next number", [&](benchmark::State &AS) {
        QBuffer reply;
        reply.open(QIODevice::ReadWrite);
        Network::TvDBServer()->ProcessRequest(lines, &reply);
        if (!reply.data().startsWith("K/"))
            AS.SkipWithError("no next number");
    });
}
BENCHMARK(BM_NextNumber)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0.0 : AValues[AValues.size() / 2];
}

double TimeTripsList()
{
    TQueryLists query;
    query.QueryId = 25;
    const Clock_::time_point start = Clock_::now();
    Network::TvDBServer()->ExecuteQuery(query);
    return Elapsed(start);
}

// Restores and trips lists in turns, so that both meet the same load of the machine; the
// ratio of each round is that of neighbouring measurements.
void MeasureRatio()
{
    std::vector<double> restores, lists, ratios;
    for (int round = 0; round < 7; ++round)
    {
        const Clock_::time_point start = Clock_::now();
        Restore(PlainFile);
        const double restore = Elapsed(start);
        std::vector<double> rounds;
        for (int k = 0; k < 7; ++k)
            rounds.push_back(TimeTripsList());
        const double list = Median(rounds);
        restores.push_back(restore);
        lists.push_back(list);
        ratios.push_back(restore / list);
    }
    std::printf("\nTrips list (%d rows) against restore, in turns (median of 7 rounds):\n", TripCount);
    std::printf("  restore %.0f ms, trips list %.1f ms: the list takes 1/%.1f of the restore (goal: below 1/20)\n",
                Median(restores) * 1000.0, Median(lists) * 1000.0, Median(ratios));
}

void PrintFigure(const char *AName)
{
    const auto found = Seconds.find(AName);
    if (found != Seconds.end())
        std::printf("  %-16s %10.3f ms\n", AName, found->second * 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    RegisterDataObjectFactory(InitTvObjectFactory());
    InitTvDatabase();
    Store()->VersionSign = "TV195MRV23";
    Store()->ArchiveVersionSign = "TV100MRV09_BCK";
    // Captions as the program shows them; without the library they are empty, which is no
    // cheaper.
    InitGUITransl("transl.so");
    const std::int32_t parts[] = {10102, 10002, 10202, 10402};
    GTL_LoadMultiPartShellRes(parts, 4);
    Clock::SetFixed(QDateTime(QDate(Year, 3, 15), QTime(9, 0)));

    const Clock_::time_point start = Clock_::now();
    Store()->ClearAll();
    FillBuiltInTables(*Store());
    TripDatabase::Build(*Store(), TripCount, PersonCount, Year);
    PlainArchive = Archive(false);
    ZipArchive = Archive(true);
    QTemporaryDir folder;
    PlainFile = folder.filePath(QStringLiteral("trevio.dat"));
    ZipFile = folder.filePath(QStringLiteral("trevio.zip.dat"));
    Store()->SaveArchiveToFile(PlainFile, false);
    Store()->SaveArchiveToFile(ZipFile, true);
    // The program works on a database restored from its file; so do the measurements.
    Store()->ClearAll();
    FillBuiltInTables(*Store());
    Restore(PlainFile);
    std::printf("Built %d trips across %d persons in %.2f s: %d records; archive %lld bytes plain, %lld bytes ZIP\n",
                TripCount, PersonCount, Elapsed(start),
                [] {
                    int records = 0;
                    for (std::int32_t i = 0; i < Store()->GetContainerCount(); ++i)
                        if (!Store()->GetContainer(i)->FileName.isEmpty())
                            records += Store()->GetContainer(i)->Count();
                    return records;
                }(),
                static_cast<long long>(PlainArchive.size()), static_cast<long long>(ZipArchive.size()));

    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nMean times of this run:\n");
    for (const char *name : {"restore", "restore zip", "save", "save zip", "trips list 25", "trips list 26", "next number"})
        PrintFigure(name);
    MeasureRatio();
    benchmark::Shutdown();
    return 0;
}
