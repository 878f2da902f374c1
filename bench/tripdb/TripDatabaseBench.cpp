// The trip database with a realistic load: 20,000 trips of one year across 500 persons,
// each with 2 to 6 travel legs, stays, allowances, local travels, expenses, advances and a
// summary. Measured: restoring the database file (plain and ZIP), writing the archive, the
// trips list query (all 20,000 rows) and the next trip number for a template. Afterwards it prints how the trips list
// compares with the restore of the same run (goal: below 1/20).
//
// Then, for 2,000, 20,000 and 100,000 trips (--sizes=a,b,c to choose), each job beside the
// limit measured next to it in the same run, as ratios against their goals: the start-up
// restore in a fresh process beside `unzip -p` of the same file, the restore repeated in this
// process beside reading, inflating and checking the file, the heap of the restored database
// beside the uncompressed archive, the trips list against 20,000 trips and against the
// restore, the ZIP save beside a plain deflate at level 6 of the same bytes, and the close of
// the company (settings, data file, compressed backup). Times are CPU seconds (of the child
// processes for the start-up and `unzip -p`). The machine may be busy: only the ratios of
// neighbouring measurements mean much.
//
// --write-company=<trips>:<file> writes the data file of a company of that many trips, and
// --company-jobs=<file> opens it, lists and sorts its trips and saves it, printing the CPU
// time of each step (run it under /usr/bin/time -v for the peak resident size).
//
// --backup-restore=<trips>:<folder> writes such a company into the folder (unless its data
// file is there already), then, each in a fresh process, opens it and makes a ZIP backup as
// the backup window does, and restores that backup as the window's restore does; it prints
// the plain and archive sizes, the time of each and the peak resident size of each process.

#include "tripmodel/BuiltInTables.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbserver.h"
#include "tripmodel/Tvdbstorage.h"

#include "backup/Remotefilestoragecore.h"
#include "base/Clock.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonszip.h"
#include "core/ProcessMemory.h"
#include "dbengine/Dbservercore.h"
#include "testsupport/CappedChild.h"
#include "testsupport/tripdb/TripDatabaseBuilder.h"
#include "testsupport/ShellLanguage.h"
#include "shell/core/AppSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/main/BenchFigures.h"
#include "bench/main/BenchTripDatabase.h"
#include "bench/main/BenchMain.h"

namespace {

using namespace BenchFigures;

int TripCount = 20000;
constexpr int PersonCount = 500;
constexpr int Year = 2024;
const QByteArray NumberTemplate = "K/#NN#/#MM#/#YYYY#";

QByteArray PlainArchive;
QByteArray ZipArchive;
QString PlainFile;
QString ZipFile;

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

void BM_Restore(benchmark::State &AState)
{
    const bool zipped = AState.range(0) != 0;
    TimedWhole(AState, zipped ? "restore zip" : "restore", [&](benchmark::State &AS) {
        Restore(zipped ? ZipFile : PlainFile);
        if (Store()->GetObjectCount(otTrip) != TripCount)
            AS.SkipWithError("restore lost trips");
    });
}
BENCHMARK(BM_Restore)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Save(benchmark::State &AState)
{
    const bool zipped = AState.range(0) != 0;
    TimedWhole(AState, zipped ? "save zip" : "save",
               [&](benchmark::State &) { benchmark::DoNotOptimize(Archive(zipped)); });
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TripsList(benchmark::State &AState)
{
    const int queryId = static_cast<int>(AState.range(0));
    const std::string name = "trips list " + std::to_string(queryId);
    TimedWhole(AState, name.c_str(), [&](benchmark::State &AS) {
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
    TimedWhole(AState, "next number", [&](benchmark::State &AS) {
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
    for (int round = 0; round < 7; ++round) {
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

// ---------------------------------------------------------------------------------------
// The ratios of the database's jobs, each beside the limit measured next to it.

// CPU seconds of this process: the machine is shared, and the wall clock counts the waits
// for the other programs on it.
double ProcessCpu()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU seconds of the finished children of this process.
double ChildrenCpu()
{
    struct rusage usage
    {
    };
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Seconds_(const std::function<void()> &AWork)
{
    const double start = ProcessCpu();
    AWork();
    return ProcessCpu() - start;
}

double MedianOf(int ARuns, const std::function<void()> &AWork)
{
    std::vector<double> times;
    for (int i = 0; i < ARuns; ++i)
        times.push_back(Seconds_(AWork));
    return Median(times);
}

// Bytes the heap hands out at the moment, small blocks and mapped ones.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void SetUpModel()
{
    RegisterDataObjectFactory(InitTvObjectFactory());
    InitTvDatabase();
    Store()->VersionSign = "TV195MRV23";
    Store()->ArchiveVersionSign = "TV100MRV09_BCK";
}

// The child of the start-up measurement: what the program does with its database file at
// start (the factory, the empty tables, the restore, the built-in tables), then its figures
// on one line: seconds of the restore, heap held by the restored tables, peak resident size.
int StartupChild(const QString &AFileName)
{
    SetUpModel();
    Store()->ClearAll();
    malloc_trim(0);
    const double heapBefore = HeapInUse();
    const Clock_::time_point start = Clock_::now();
    Store()->RestoreArchiveFromFile(AFileName);
    const double restore = Elapsed(start);
    const double heapAfter = HeapInUse();
    FillBuiltInTables(*Store());
    // The peak from getrusage, and the peak of this program image alone: a child made by
    // fork keeps its parent's peak in getrusage across exec.
    struct rusage usage
    {
    };
    getrusage(RUSAGE_SELF, &usage);
    const long imagePeak = static_cast<long>(ProcessHeldMemory().PeakResident / 1024);
    std::printf("%.6f %.0f %ld %ld %d\n", restore, heapAfter - heapBefore, usage.ru_maxrss, imagePeak,
                Store()->GetObjectCount(otTrip));
    std::fflush(stdout);
    // The program would go on; the measurement ends here without tearing the tables down.
    std::_Exit(0);
}

// CPU time of a whole process and its standard output.
double RunProcess(const QString &AProgram, const QStringList &AArguments, QByteArray *AOutput = nullptr)
{
    QProcess process;
    if (AOutput == nullptr)
        process.setStandardOutputFile(QProcess::nullDevice());
    const double start = ChildrenCpu();
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(AProgram));
        return -1;
    }
    const double seconds = ChildrenCpu() - start;
    if (AOutput != nullptr)
        *AOutput = process.readAllStandardOutput();
    return seconds;
}

// Reading the ZIP file and inflating its entry with the check of its CRC: the least any
// restore of that file does.
void ReadAndInflate(const QString &AFileName)
{
    QFile file(AFileName);
    file.open(QIODevice::ReadOnly);
    QBuffer buffer;
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadWrite);
    UnzipStreamInPlace(buffer);
    benchmark::DoNotOptimize(buffer.data().constData());
}

// A plain deflate stream at level 6 of the bytes, as `zip -6` makes its entry.
std::size_t Deflate6(const QByteArray &ABytes)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(ABytes.size())));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(ABytes.constData()));
    stream.avail_in = static_cast<uInt>(ABytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(ABytes.constData()), static_cast<uInt>(ABytes.size()));
    benchmark::DoNotOptimize(crc);
    return size;
}

struct TSizeFigures
{
    int Trips = 0;
    long long Records = 0;
    double PlainBytes = 0, ZipBytes = 0, Deflate6Bytes = 0;
    double StartupRestore = 0, Unzip = 0;
    double Restore = 0, ReadInflate = 0;
    double Heap = 0, PeakRss = 0, ImagePeak = 0;
    double TripsList = 0;
    double SaveZip = 0, Deflate = 0, SavePlain = 0, ZipOnly = 0;
    double Close = 0, SaveData = 0;
};

long long RecordCount()
{
    long long records = 0;
    for (std::int32_t i = 0; i < Store()->GetContainerCount(); ++i)
        if (!Store()->GetContainer(i)->FileName.isEmpty())
            records += Store()->GetContainer(i)->Count();
    return records;
}

TSizeFigures MeasureSize(int ATrips, const QString &AProgram, const QString &AFolder)
{
    TSizeFigures f;
    f.Trips = TripCount = ATrips;
    BuildBenchTrips(*Store(), TripCount, PersonCount, Year);
    const QString plainFile = AFolder + QStringLiteral("/size%1.dat").arg(ATrips);
    const QString zipFile = AFolder + QStringLiteral("/size%1.zip.dat").arg(ATrips);
    Store()->SaveArchiveToFile(plainFile, false);
    Store()->SaveArchiveToFile(zipFile, true);
    Store()->ClearAll();
    FillBuiltInTables(*Store());
    Store()->RestoreArchiveFromFile(plainFile);
    f.Records = RecordCount();
    const QByteArray plain = Archive(false);
    f.PlainBytes = plain.size();
    f.ZipBytes = QFileInfo(zipFile).size();
    const int runs = ATrips >= 100000 ? 3 : 5;

    // Start-up in a fresh process beside unzip -p, in turns.
    // The children start from a parent without the tables, so that what they inherit in
    // their peak (see StartupChild) is small.
    Store()->ClearAll();
    malloc_trim(0);
    std::vector<double> startups, unzips, heaps, peaks, imagePeaks;
    for (int i = 0; i < runs; ++i) {
        QByteArray output;
        startups.push_back(RunProcess(AProgram, {QStringLiteral("--startup-restore=") + zipFile}, &output));
        double restore = 0, heap = 0;
        long peak = 0, imagePeak = 0;
        int trips = 0;
        std::sscanf(output.constData(), "%lf %lf %ld %ld %d", &restore, &heap, &peak, &imagePeak, &trips);
        if (trips != ATrips)
            std::fprintf(stderr, "the start-up restore read %d trips of %d\n", trips, ATrips);
        heaps.push_back(heap);
        peaks.push_back(static_cast<double>(peak) * 1024.0);
        imagePeaks.push_back(static_cast<double>(imagePeak) * 1024.0);
        unzips.push_back(RunProcess(QStringLiteral("unzip"), {QStringLiteral("-p"), zipFile}));
    }
    f.StartupRestore = Median(startups);
    f.Unzip = Median(unzips);
    f.Heap = Median(heaps);
    f.PeakRss = Median(peaks);
    f.ImagePeak = Median(imagePeaks);
    FillBuiltInTables(*Store());
    Store()->RestoreArchiveFromFile(plainFile);

    // The restore repeated in this process beside reading, inflating and checking the file.
    std::vector<double> restores, inflates;
    for (int i = 0; i < runs; ++i) {
        restores.push_back(Seconds_([&] { Store()->RestoreArchiveFromFile(zipFile); }));
        inflates.push_back(Seconds_([&] { ReadAndInflate(zipFile); }));
    }
    f.Restore = Median(restores);
    f.ReadInflate = Median(inflates);
    if (Store()->GetObjectCount(otTrip) != ATrips)
        std::fprintf(stderr, "the restore lost trips\n");

    f.TripsList = MedianOf(runs + 2, [] { TimeTripsList(); });

    // The ZIP save beside a plain deflate of the same bytes, in turns.
    std::vector<double> saves, deflates;
    for (int i = 0; i < runs; ++i) {
        saves.push_back(Seconds_([] { benchmark::DoNotOptimize(Archive(true)); }));
        deflates.push_back(Seconds_([&] { f.Deflate6Bytes = static_cast<double>(Deflate6(plain)); }));
    }
    f.SaveZip = Median(saves);
    // Its two parts: the records written out, then the archive made of those bytes.
    std::vector<double> plainSaves, zips;
    for (int i = 0; i < runs; ++i) {
        plainSaves.push_back(Seconds_([] { benchmark::DoNotOptimize(Archive(false)); }));
        QBuffer archive;
        archive.open(QIODevice::ReadWrite);
        zips.push_back(Seconds_([&] {
            TZipEntryWriter writer(archive);
            writer.Write(plain.constData(), plain.size());
            writer.Finish();
        }));
    }
    f.SavePlain = Median(plainSaves);
    f.ZipOnly = Median(zips);
    f.Deflate = Median(deflates);

    // The close of the company: settings, remote accounts, data file and compressed backup.
    const QString settings = AFolder + QStringLiteral("/trevio.ini");
    const QString remote = AFolder + QStringLiteral("/remote.ini");
    const QString backup = AFolder + QStringLiteral("/autobackup.bck");
    std::vector<double> closes, datas;
    for (int i = 0; i < runs; ++i) {
        closes.push_back(Seconds_([&] {
            Settings()->SaveToFile(settings);
            Remotefilestorage::RemoteFileStorage()->SaveToFile(remote);
            datas.push_back(Seconds_([&] { Store()->SaveArchiveToFile(plainFile, false); }));
            Store()->SaveArchiveToFile(backup, true);
        }));
    }
    f.Close = Median(closes);
    f.SaveData = Median(datas);
    QFile::remove(plainFile);
    QFile::remove(zipFile);
    return f;
}

void PrintRatio(const char *AJob, double AValue, const char *AUnit, double ALimit, const char *ALimitName, double AGoal,
                const char *AGoalText)
{
    const double ratio = ALimit > 0 ? AValue / ALimit : 0;
    std::printf("  %-34s %9.1f %-3s beside %-26s %9.1f %-3s = %6.2fx  goal %s: %s\n", AJob, AValue, AUnit, ALimitName,
                ALimit, AUnit, ratio, AGoalText, ratio <= AGoal ? "met" : "NOT met");
}

void MeasureSizes(const std::vector<int> &ASizes, const QString &AProgram)
{
    QTemporaryDir folder;
    std::vector<TSizeFigures> all;
    for (int trips : ASizes) {
        all.push_back(MeasureSize(trips, AProgram, folder.path()));
        const TSizeFigures &f = all.back();
        std::printf("\n%d trips, %lld records; archive %.1f MiB plain, %.2f MiB ZIP (deflate -6 of it: %.2f MiB):\n",
                    f.Trips, f.Records, f.PlainBytes / 1048576.0, f.ZipBytes / 1048576.0, f.Deflate6Bytes / 1048576.0);
        PrintRatio("restore at start (fresh process)", f.StartupRestore * 1000, "ms", f.Unzip * 1000, "unzip -p", 6,
                   "<= 6x");
        PrintRatio("restore repeated in process", f.Restore * 1000, "ms", f.ReadInflate * 1000, "read + inflate + CRC",
                   6, "<= 6x");
        PrintRatio("heap of the restored database", f.Heap / 1048576.0, "MiB", f.PlainBytes / 1048576.0,
                   "uncompressed archive", 3, "<= 3x");
        std::printf("  %-34s %9.1f MiB (getrusage; %.1f MiB of the program image alone), heap %.0f bytes a record, "
                    "%.0f on disk\n",
                    "peak resident size at start-up", f.PeakRss / 1048576.0, f.ImagePeak / 1048576.0,
                    f.Heap / static_cast<double>(f.Records), f.PlainBytes / static_cast<double>(f.Records));
        PrintRatio("save as ZIP", f.SaveZip * 1000, "ms", f.Deflate * 1000, "deflate -6 of the bytes", 1.3, "<= 1.3x");
        std::printf("  %-34s %9.1f ms writing the records, %.1f ms making the ZIP of them\n", "  of which",
                    f.SavePlain * 1000, f.ZipOnly * 1000);
        PrintRatio("trips list (query 25)", f.TripsList * 1000, "ms", f.Restore * 1000, "restore in process", 1.0 / 20,
                   "<= 1/20");
        std::printf("  %-34s %9.1f ms (data file %.1f ms, the rest settings, remote accounts and ZIP backup)"
                    "  goal: about one second at 20,000 trips\n",
                    "close: settings, data, backup", f.Close * 1000, f.SaveData * 1000);
    }
    for (const TSizeFigures &f : all)
        for (const TSizeFigures &base : all)
            if (base.Trips == 20000 && f.Trips != 20000 && base.TripsList > 0) {
                const double growth = (f.TripsList / base.TripsList) / (static_cast<double>(f.Trips) / base.Trips);
                std::printf("\nTrips list at %d trips against 20,000: %.1f ms against %.1f ms, %.2fx of linear growth "
                            "(goal: linear, 1.00; restore in process grew %.2fx of linear)\n",
                            f.Trips, f.TripsList * 1000, base.TripsList * 1000, growth,
                            (f.Restore / base.Restore) / (static_cast<double>(f.Trips) / base.Trips));
                std::printf("Growth from 20,000 to %d trips against linear (1.00): restore repeated %.2fx, heap %.2fx, "
                            "ZIP save %.2fx\n",
                            f.Trips, (f.Restore / base.Restore) / (static_cast<double>(f.Trips) / base.Trips),
                            (f.Heap / base.Heap) / (static_cast<double>(f.Trips) / base.Trips),
                            (f.SaveZip / base.SaveZip) / (static_cast<double>(f.Trips) / base.Trips));
            }
}

// Writes a company of ATrips trips (the generator of this program) as its data file, which
// the program keeps uncompressed.
int WriteCompany(int ATrips, const QString &AFileName)
{
    SetUpModel();
    Clock::SetFixed(QDateTime(QDate(Year, 3, 15), QTime(9, 0)));
    const double start = ProcessCpu();
    BuildBenchTrips(*Store(), ATrips, PersonCount, Year);
    const double built = ProcessCpu();
    Store()->SaveArchiveToFile(AFileName, false);
    std::printf("built %d trips in %.1f s CPU, saved in %.1f s CPU: %lld bytes\n", ATrips, built - start,
                ProcessCpu() - built, static_cast<long long>(QFileInfo(AFileName).size()));
    std::fflush(stdout);
    std::_Exit(0);
}

// What a user does with a large company: open it, list the trips, sort the list by a
// column, save the data file and a ZIP backup; the CPU seconds of each step on one line each.
int CompanyJobs(const QString &AFileName)
{
    SetUpModel();
    ReloadShellLanguage();
    Store()->ClearAll();
    FillBuiltInTables(*Store());
    double start = ProcessCpu();
    Store()->RestoreArchiveFromFile(AFileName);
    std::printf("open: %.2f s CPU, %d trips, heap %.0f MiB\n", ProcessCpu() - start, Store()->GetObjectCount(otTrip),
                HeapInUse() / 1048576.0);
    std::fflush(stdout);
    start = ProcessCpu();
    TQueryLists query;
    query.QueryId = 25;
    Network::TvDBServer()->ExecuteQuery(query);
    std::printf("list: %.2f s CPU, %d rows of %d columns\n", ProcessCpu() - start, query.RowCount(),
                query.ColumnCount());
    std::fflush(stdout);
    // The list sorted by its second column, as a click on the column's header does.
    start = ProcessCpu();
    const std::int32_t columns = query.ColumnCount();
    std::vector<std::int32_t> order(static_cast<std::size_t>(query.RowCount()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::int32_t>(i);
    const std::int32_t key = std::min(1, columns - 1);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return QString::localeAwareCompare(query.Values.at(a * columns + key), query.Values.at(b * columns + key)) < 0;
    });
    benchmark::DoNotOptimize(order.data());
    std::printf("sort: %.2f s CPU\n", ProcessCpu() - start);
    std::fflush(stdout);
    query = TQueryLists();
    for (const bool compress : {false, true}) {
        const QString saved = AFileName + (compress ? QStringLiteral(".backup") : QStringLiteral(".saved"));
        start = ProcessCpu();
        Store()->SaveArchiveToFile(saved, compress);
        std::printf("save%s: %.2f s CPU, %lld bytes\n", compress ? " as ZIP" : "", ProcessCpu() - start,
                    static_cast<long long>(QFileInfo(saved).size()));
        std::fflush(stdout);
        QFile::remove(saved);
    }
    std::_Exit(0);
}

// The peak resident size of this program image in bytes (a child made by fork keeps its
// parent's peak in getrusage across exec, not in VmHWM).
double PeakResident()
{
    return static_cast<double>(ProcessHeldMemory().PeakResident);
}

// The child that opens the company and writes its ZIP backup (or, with ACompress off, saves
// it plain); prints: seconds of the open, peak after it, wall and CPU seconds of the backup,
// bytes of the backup, peak after it. Run under `ulimit -v` it shows what each step needs.
int BackupStep(const QString &AData, const QString &ABackup, bool ACompress = true)
{
    SetUpModel();
    Store()->ClearAll();
    FillBuiltInTables(*Store());
    Clock_::time_point start = Clock_::now();
    Store()->RestoreArchiveFromFile(AData);
    const double open = Elapsed(start);
    const double openPeak = PeakResident();
    start = Clock_::now();
    const double cpu = ProcessCpu();
    try {
        Store()->SaveArchiveToFile(ABackup, ACompress);
    } catch (const Exception &e) {
        std::printf("opened (peak %.0f MiB), not written: %s\n", openPeak / 1048576.0, qPrintable(e.Message()));
        std::fflush(stdout);
        std::_Exit(1);
    }
    const double backup = Elapsed(start);
    std::printf("%.3f %.0f %.3f %.3f %lld %.0f\n", open, openPeak, backup, ProcessCpu() - cpu,
                static_cast<long long>(QFileInfo(ABackup).size()), PeakResident());
    std::fflush(stdout);
    std::_Exit(0);
}

// The child that restores the backup into an empty database; prints: wall and CPU seconds,
// the trips read, the peak resident size.
int RestoreStep(const QString &ABackup)
{
    SetUpModel();
    Store()->ClearAll();
    FillBuiltInTables(*Store());
    const Clock_::time_point start = Clock_::now();
    const double cpu = ProcessCpu();
    Store()->RestoreArchiveFromFile(ABackup);
    std::printf("%.3f %.3f %d %.0f\n", Elapsed(start), ProcessCpu() - cpu, Store()->GetObjectCount(otTrip),
                PeakResident());
    std::fflush(stdout);
    std::_Exit(0);
}

// Whether the restore of ABackup completes in a child whose address space is capped at what
// it holds plus AExtra; the reader's own check is set aside, for the restore to show its need.
bool RestoresWithin(const QString &ABackup, qint64 AExtra)
{
    return testsupport::UnderMemoryCap(RLIMIT_AS, AExtra,
                                       [&] {
                                           SetMaxUnzippedSize(qint64(1) << 50);
                                           Store()->RestoreArchiveFromFile(ABackup);
                                           return QByteArray("restored");
                                       })
        .Given;
}

// The address space a restore of ABackup takes beyond what the process holds, to 4 MiB, over
// the company of AOpen when one is given: the least cap above what is held under which it
// completes, found by halving in child processes.
int RestoreNeed(const QString &ABackup, const QString &AOpen)
{
    SetUpModel();
    Store()->ClearAll();
    FillBuiltInTables(*Store());
    if (!AOpen.isEmpty())
        Store()->RestoreArchiveFromFile(AOpen);
    QFile file(ABackup);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const qint64 plain = IsZipStream(file) ? StatedUnzippedSize(file) : file.size();
    file.close();
    qint64 low = 0;
    qint64 high = 4 * plain + (qint64(256) << 20);
    if (!RestoresWithin(ABackup, high))
        return 1;
    while (high - low > (qint64(4) << 20)) {
        const qint64 middle = low + (high - low) / 2;
        (RestoresWithin(ABackup, middle) ? high : low) = middle;
    }
    std::printf("restore of %lld bytes plain%s: held %.0f MiB of address space, the restore took %.0f MiB more,"
                " %.3f times the plain size; the reader counts %.3f\n",
                static_cast<long long>(plain), AOpen.isEmpty() ? "" : " over an open company",
                static_cast<double>(ProcessHeldMemory().AddressSpace) / 1048576.0,
                static_cast<double>(high) / 1048576.0, static_cast<double>(high) / static_cast<double>(plain),
                static_cast<double>(RestoreMemoryNeed(plain)) / static_cast<double>(plain));
    std::fflush(stdout);
    std::_Exit(0);
}

int BackupAndRestore(int ATrips, const QString &AFolder, const QString &AProgram)
{
    const QString data = AFolder + QStringLiteral("/company.dat");
    const QString backup = AFolder + QStringLiteral("/company backup.bck");
    if (!QFileInfo::exists(data)) {
        QByteArray output;
        if (RunProcess(AProgram, {QStringLiteral("--write-company=%1:%2").arg(ATrips).arg(data)}, &output) < 0)
            return 1;
        std::printf("%s", output.constData());
    }
    QByteArray output;
    if (RunProcess(AProgram, {QStringLiteral("--backup-step=") + data + QLatin1Char('|') + backup}, &output) < 0)
        return 1;
    double open = 0, openPeak = 0, save = 0, saveCpu = 0, savePeak = 0;
    long long archive = 0;
    std::sscanf(output.constData(), "%lf %lf %lf %lf %lld %lf", &open, &openPeak, &save, &saveCpu, &archive, &savePeak);
    if (RunProcess(AProgram, {QStringLiteral("--restore-step=") + backup}, &output) < 0)
        return 1;
    double restore = 0, restoreCpu = 0, restorePeak = 0;
    int trips = 0;
    std::sscanf(output.constData(), "%lf %lf %d %lf", &restore, &restoreCpu, &trips, &restorePeak);
    const double plain = static_cast<double>(QFileInfo(data).size());
    std::printf("company of %d trips: %.0f bytes plain (%.2f GiB), ZIP backup %lld bytes (%.1f MiB, %.1f%%)\n", ATrips,
                plain, plain / 1073741824.0, archive, static_cast<double>(archive) / 1048576.0,
                100.0 * static_cast<double>(archive) / plain);
    std::printf("  open the data file      %8.2f s wall, peak resident %.0f MiB\n", open, openPeak / 1048576.0);
    std::printf("  ZIP backup (same process) %6.2f s wall, %.2f s CPU, peak resident %.0f MiB\n", save, saveCpu,
                savePeak / 1048576.0);
    std::printf("  restore of the backup   %8.2f s wall, %.2f s CPU, peak resident %.0f MiB, %d trips read (%s)\n",
                restore, restoreCpu, restorePeak / 1048576.0, trips, trips == ATrips ? "all" : "NOT all");
    QFile::remove(backup);
    return trips == ATrips ? 0 : 1;
}

void PrintHelp()
{
    std::printf(
        "bench_tripdb: the trip database with 20,000 trips, then each job beside its limit.\n"
        "Modes of its own:\n"
        "  --sizes=<trips>,<trips>,...       company sizes of the jobs beside their limits"
        " (default 2000,20000,100000)\n"
        "  --write-company=<trips>:<file>    writes the data file of a company of that many trips\n"
        "  --company-jobs=<file>             opens that data file, lists, sorts and saves its trips,"
        " printing the CPU time of each\n"
        "  --backup-restore=<trips>:<folder> writes such a company there (unless present), backs it up"
        " and restores it in fresh processes\n"
        "  --restore-need=<backup>[|<file>]  the address space a restore of the backup takes beyond what\n"
        "                                    the process holds (over the company of <file> when given)\n"
        "  --backup-step=<file>|<backup>     opens that data file and writes a ZIP backup of it\n"
        "  --save-step=<file>|<copy>         opens that data file and saves it plain\n"
        "\nOptions of the benchmark library (for the 20,000-trip run):\n");
    benchmark::PrintDefaultHelp();
}

} // namespace

int main(int argc, char **argv)
{
    // Arguments of this program, taken out before the benchmark library sees the rest.
    std::vector<int> sizes = {2000, 20000, 100000};
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--startup-restore=", 0) == 0) {
            // The application object tells the companion modules' folder, whatever the
            // current folder is.
            QCoreApplication application(argc, argv);
            return StartupChild(QString::fromStdString(argument.substr(18)));
        }
        // --write-company=<trips>:<file> and --company-jobs=<file>, for companies too large
        // for the runs above.
        if (argument.rfind("--write-company=", 0) == 0) {
            const QString value = QString::fromStdString(argument.substr(16));
            const qsizetype colon = value.indexOf(QLatin1Char(':'));
            QCoreApplication application(argc, argv);
            return WriteCompany(value.left(colon).toInt(), value.mid(colon + 1));
        }
        if (argument.rfind("--backup-restore=", 0) == 0) {
            const QString value = QString::fromStdString(argument.substr(17));
            const qsizetype colon = value.indexOf(QLatin1Char(':'));
            QCoreApplication application(argc, argv);
            return BackupAndRestore(value.left(colon).toInt(), value.mid(colon + 1),
                                    QCoreApplication::applicationFilePath());
        }
        if (argument.rfind("--backup-step=", 0) == 0) {
            const QString value = QString::fromStdString(argument.substr(14));
            const qsizetype bar = value.indexOf(QLatin1Char('|'));
            QCoreApplication application(argc, argv);
            return BackupStep(value.left(bar), value.mid(bar + 1));
        }
        if (argument.rfind("--save-step=", 0) == 0) {
            const QString value = QString::fromStdString(argument.substr(12));
            const qsizetype bar = value.indexOf(QLatin1Char('|'));
            QCoreApplication application(argc, argv);
            return BackupStep(value.left(bar), value.mid(bar + 1), false);
        }
        if (argument.rfind("--restore-step=", 0) == 0) {
            QCoreApplication application(argc, argv);
            return RestoreStep(QString::fromStdString(argument.substr(15)));
        }
        if (argument.rfind("--restore-need=", 0) == 0) {
            const QString value = QString::fromStdString(argument.substr(15));
            const qsizetype bar = value.indexOf(QLatin1Char('|'));
            QCoreApplication application(argc, argv);
            return RestoreNeed(value.left(bar), bar < 0 ? QString() : value.mid(bar + 1));
        }
        if (argument.rfind("--company-jobs=", 0) == 0) {
            QCoreApplication application(argc, argv);
            return CompanyJobs(QString::fromStdString(argument.substr(15)));
        }
        if (argument.rfind("--sizes=", 0) == 0) {
            sizes.clear();
            for (const QString &size :
                 QString::fromStdString(argument.substr(8)).split(QLatin1Char(','), Qt::SkipEmptyParts))
                sizes.push_back(size.toInt());
        } else
            rest.push_back(argv[i]);
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();

    QCoreApplication application(argc, argv);
    if (!TakeBenchmarkArguments(argc, argv, PrintHelp))
        return 1;

    SetUpModel();
    // Captions as the program shows them; without the library they are empty, which is no
    // cheaper.
    ReloadShellLanguage();
    Clock::SetFixed(QDateTime(QDate(Year, 3, 15), QTime(9, 0)));

    const Clock_::time_point start = Clock_::now();
    BuildBenchTrips(*Store(), TripCount, PersonCount, Year);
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
    std::printf(
        "Built %d trips across %d persons in %.2f s: %d records; archive %lld bytes plain, %lld bytes ZIP\n", TripCount,
        PersonCount, Elapsed(start),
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
    for (const char *name :
         {"restore", "restore zip", "save", "save zip", "trips list 25", "trips list 26", "next number"})
        PrintFigure(name);
    MeasureRatio();
    std::printf("\nEach job beside its limit, in the same run (the machine may be busy: the ratios count, "
                "not the times):\n");
    MeasureSizes(sizes, QCoreApplication::applicationFilePath());
    benchmark::Shutdown();
    return 0;
}
