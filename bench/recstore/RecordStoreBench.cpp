// The record store with 100,000 parent records of ten child records each: saving the
// archive, restoring it (plain and ZIP), and the indexed query for a parent's children.
// After the runs it prints how restoring compares with only reading (and inflating) the
// same file, and the peak memory of a restore against what the restored records take.

#include "Dbappcommonszip.h"
#include "dbengine/Dbstoragecore.h"
#include "dbengine/DbstoragecoreDetail.h"

#include "bench/main/BenchMain.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// ---------------------------------------------------------------------------------------
// Heap accounting: every allocation of the process passes through here, Qt's included.

extern "C" {
void *__libc_malloc(std::size_t);
void __libc_free(void *);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);
}

namespace {

// Counted only while a measurement runs, so that the timed benchmarks pay nothing for it.
std::atomic<bool> Tracking{false};
std::atomic<long long> LiveBytes{0};
std::atomic<long long> PeakBytes{0};

void StartTracking()
{
    LiveBytes.store(0);
    PeakBytes.store(0);
    Tracking.store(true);
}

void StopTracking()
{
    Tracking.store(false);
}

void Count(void *APointer)
{
    if (APointer == nullptr || !Tracking.load(std::memory_order_relaxed))
        return;
    const auto size = static_cast<long long>(malloc_usable_size(APointer));
    const long long now = LiveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = PeakBytes.load(std::memory_order_relaxed);
    while (now > peak && !PeakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void Uncount(void *APointer)
{
    if (APointer != nullptr && Tracking.load(std::memory_order_relaxed))
        LiveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(APointer)), std::memory_order_relaxed);
}

} // namespace

extern "C" {

void *malloc(std::size_t ASize)
{
    void *p = __libc_malloc(ASize);
    Count(p);
    return p;
}

void free(void *APointer)
{
    Uncount(APointer);
    __libc_free(APointer);
}

void *calloc(std::size_t ACount, std::size_t ASize)
{
    void *p = __libc_calloc(ACount, ASize);
    Count(p);
    return p;
}

void *realloc(void *APointer, std::size_t ASize)
{
    Uncount(APointer);
    void *p = __libc_realloc(APointer, ASize);
    Count(p != nullptr ? p : (ASize != 0 ? APointer : nullptr));
    return p;
}

void *memalign(std::size_t AAlignment, std::size_t ASize)
{
    void *p = __libc_memalign(AAlignment, ASize);
    Count(p);
    return p;
}

void *aligned_alloc(std::size_t AAlignment, std::size_t ASize)
{
    return memalign(AAlignment, ASize);
}

int posix_memalign(void **AResult, std::size_t AAlignment, std::size_t ASize)
{
    void *p = memalign(AAlignment, ASize);
    if (p == nullptr)
        return ENOMEM;
    *AResult = p;
    return 0;
}

} // extern "C"

// ---------------------------------------------------------------------------------------
// The model: a parent with a list of children that hold its id.

namespace {

using namespace Dbstorage;

constexpr std::uint16_t ParentType = 4000;
constexpr std::uint16_t ChildType = 4001;
constexpr std::uint16_t ParentName = 4010, ParentAmount = 4011, ParentDate = 4012, ParentNote = 4013;
constexpr std::uint16_t ChildName = 4020, ChildParentId = 4021, ChildParentType = 4022, ChildAmount = 4023,
                        ChildCount = 4024;
constexpr int Parents = 100000;
constexpr int ChildrenPerParent = 10;

class TChild : public TBasicDataObject
{
public:
    TChild()
        : TBasicDataObject(ChildType), Name(this, QString(), ChildName), ParentId(this, 0, ChildParentId),
          ParentTypeId(this, 0, ChildParentType), Amount(this, Currency(), ChildAmount), Count(this, 0, ChildCount)
    {
    }
    TVarcharProperty Name;
    TUnsignedIntegerProperty ParentId;
    TUnsignedIntegerProperty ParentTypeId;
    TCurrencyProperty Amount;
    TIntegerProperty Count;
};

class TChildren : public TBasicObjectList
{
public:
    explicit TChildren(TBasicDataObject *AParent) : TBasicObjectList(ChildType, AParent, ChildParentId, ChildParentType)
    {
    }
};

class TParent : public TBasicDataObject
{
public:
    explicit TParent(bool AShallow)
        : TBasicDataObject(ParentType), Name(this, QString(), ParentName), Amount(this, Currency(), ParentAmount),
          Date(this, EmptyDate, ParentDate), Note(this, QString(), ParentNote)
    {
        if (!AShallow)
            Children = new TChildren(this);
    }
    TVarcharProperty Name;
    TCurrencyProperty Amount;
    TDateProperty Date;
    TTextProperty Note;
    TChildren *Children = nullptr;
};

TBasicDataObject *Create(std::uint32_t AType, bool AShallow)
{
    if (AType == ParentType)
        return new TParent(AShallow);
    if (AType == ChildType)
        return new TChild();
    return nullptr;
}

class TBenchStore : public TDBStorageCore
{
public:
    TBenchStore()
    {
        VersionSign = "TV195MRV23";
        ArchiveVersionSign = "TV100MRV09_BCK";
        RegisterContainer(ParentType, "", "Data\\parents.dat", false, 0);
        RegisterContainer(ChildType, "", "Data\\children.dat", false, 0)->AddMultiIndex(ChildParentId);
    }
    void WriteArchive(QIODevice &AStream, bool ACompress) override
    {
        WriteArchiveThrough(AStream, ACompress, [this](QIODevice &AArchive) {
            WriteArchiveHeader(AArchive);
            const char reserved[8] = {};
            Detail::WriteExact(AArchive, reserved, 8);
            WriteContainers(AArchive);
        });
    }
    void ReadArchiveInformation(QIODevice &AStream, TArchiveInformation &AInformation) override
    {
        TDBStorageCore::ReadArchiveInformation(AStream, AInformation);
        Detail::ReadExact(AStream, 8);
    }
    bool IsValidArchiveSignature(const QByteArray &AToken) override { return AToken == "TV100MRV09_BCK"; }
    bool CanReadContainer(const QByteArray &, const QByteArray &AToken) override { return AToken != "TMP"; }
    void ExecuteQuery(TQueryLists &AQuery) override { QueryByIndex(AQuery, ChildType, 4020, ChildParentId); }
};

struct TFixture
{
    TTvObjectFactory Factory;
    std::unique_ptr<TBenchStore> Store;
    QTemporaryDir Dir;
    QString PlainFile;
    QString ZipFile;
    long long RecordBytes = 0; // heap taken by the built store
};

TFixture *Fixture = nullptr;

void BuildStore()
{
    Fixture->Factory.SetObjectCreator(&Create);
    RegisterDataObjectFactory(&Fixture->Factory);
    StartTracking();
    Fixture->Store = std::make_unique<TBenchStore>();
    TParent parent(false);
    for (int k = 0; k < ChildrenPerParent; ++k)
        parent.Children->AddNew();
    for (int p = 0; p < Parents; ++p) {
        parent.Name = QStringLiteral("Delegacja %1").arg(p);
        parent.Amount = Currency::FromRaw(1000 * p);
        parent.Date = 45000.0 + p % 700;
        parent.Note = QStringLiteral("Uwagi do delegacji numer %1").arg(p);
        for (int k = 0; k < ChildrenPerParent; ++k) {
            auto *child = static_cast<TChild *>(parent.Children->GetItem(k));
            child->Name = QStringLiteral("Pozycja %1/%2").arg(p).arg(k);
            child->Amount = Currency::FromRaw(123 * k + p);
            child->Count = k;
        }
        Fixture->Store->InsertObjectTree(&parent);
    }
    Fixture->RecordBytes = LiveBytes.load();
    StopTracking();
    Fixture->PlainFile = Fixture->Dir.filePath("trevio.dat");
    Fixture->ZipFile = Fixture->Dir.filePath("backup.bck");
    Fixture->Store->SaveArchiveToFile(Fixture->PlainFile, false);
    Fixture->Store->SaveArchiveToFile(Fixture->ZipFile, true);
}

// Mean seconds per iteration of each measured operation, for the ratios.
std::map<std::string, double> Seconds;

using Clock = std::chrono::steady_clock;

double Elapsed(Clock::time_point AStart)
{
    return std::chrono::duration<double>(Clock::now() - AStart).count();
}

template <class F>
void Measure(benchmark::State &AState, const char *AName, F &&AWork)
{
    AWork(AState); // warm-up, as for the restores
    double total = 0.0;
    std::int64_t runs = 0;
    for (auto _ : AState) {
        const Clock::time_point start = Clock::now();
        AWork(AState);
        const double seconds = Elapsed(start);
        AState.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs > 0)
        Seconds[AName] = total / static_cast<double>(runs);
}

QByteArray ReadFile(const QString &AName)
{
    QFile file(AName);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

void BM_SaveArchive(benchmark::State &AState)
{
    const bool compress = AState.range(0) != 0;
    const QString name = Fixture->Dir.filePath(compress ? "save.bck" : "save.dat");
    Measure(AState, compress ? "save zip" : "save plain",
            [&](benchmark::State &) { Fixture->Store->SaveArchiveToFile(name, compress); });
}

void BM_ReadFile(benchmark::State &AState)
{
    const bool zipped = AState.range(0) != 0;
    Measure(AState, zipped ? "read+inflate zip" : "read plain", [&](benchmark::State &) {
        QBuffer stream;
        stream.setData(ReadFile(zipped ? Fixture->ZipFile : Fixture->PlainFile));
        stream.open(QIODevice::ReadWrite);
        if (IsZipStream(stream))
            UnzipStreamInPlace(stream);
        benchmark::DoNotOptimize(stream.data().size());
    });
}

void BM_RestoreArchive(benchmark::State &AState)
{
    const bool zipped = AState.range(0) != 0;
    // One restore before the timed ones, so that every measured run finds the heap as the
    // others do, not the first one alone paying for fresh pages from the system.
    TBenchStore().RestoreArchiveFromFile(zipped ? Fixture->ZipFile : Fixture->PlainFile);
    double total = 0.0;
    std::int64_t runs = 0;
    for (auto _ : AState) {
        // A fresh, empty store, as at start-up; building and dropping it is not timed.
        auto store = std::make_unique<TBenchStore>();
        const Clock::time_point start = Clock::now();
        store->RestoreArchiveFromFile(zipped ? Fixture->ZipFile : Fixture->PlainFile);
        const double seconds = Elapsed(start);
        AState.SetIterationTime(seconds);
        total += seconds;
        ++runs;
        if (store->GetObjectCount(ChildType) != Parents * ChildrenPerParent)
            AState.SkipWithError("restore lost records");
    }
    if (runs > 0)
        Seconds[zipped ? "restore zip" : "restore plain"] = total / static_cast<double>(runs);
}

void BM_IndexedChildQuery(benchmark::State &AState)
{
    std::uint32_t parent = 1;
    for (auto _ : AState) {
        TQueryLists query;
        query.Params << QString::number(parent);
        Fixture->Store->ExecuteQuery(query);
        benchmark::DoNotOptimize(query.Values.size());
        parent = (parent + 7919) % Parents + 1;
    }
}

void BM_ReadObjectTree(benchmark::State &AState)
{
    std::uint32_t parent = 1;
    for (auto _ : AState) {
        TParent tree(false);
        tree.SetId(parent);
        Fixture->Store->ReadObjectTree(&tree);
        benchmark::DoNotOptimize(tree.Children->GetItemCount());
        parent = parent % Parents + 1;
    }
}

BENCHMARK(BM_SaveArchive)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFile)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestoreArchive)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IndexedChildQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadObjectTree)->Unit(benchmark::kMicrosecond);

// Restores the ZIP archive into an empty store and compares the peak heap on the way with
// the heap the restored store keeps.
void MeasureRestoreMemory()
{
    auto store = std::make_unique<TBenchStore>();
    // Blocks made before the window and freed in it would lower the count; a restore into
    // an empty store frees none of any size.
    StartTracking();
    store->RestoreArchiveFromFile(Fixture->ZipFile);
    StopTracking();
    const long long peak = PeakBytes.load();
    const long long kept = LiveBytes.load();
    std::printf("\nRestore memory (ZIP): peak %.1f MiB above the empty store, restored store %.1f MiB "
                "(the built store took %.1f MiB)\n",
                peak / 1048576.0, kept / 1048576.0, Fixture->RecordBytes / 1048576.0);
    std::printf("  peak / in-memory size of the records: %.2f (goal: at most 2)\n",
                kept > 0 ? static_cast<double>(peak) / static_cast<double>(kept) : 0.0);
}

void PrintRatio(const char *ATitle, const char *AWork, const char *ABase, const char *AGoal)
{
    const auto work = Seconds.find(AWork);
    const auto base = Seconds.find(ABase);
    if (work == Seconds.end() || base == Seconds.end() || base->second <= 0.0)
        return;
    std::printf("  %s: %.0f ms / %.0f ms = %.2f%s\n", ATitle, work->second * 1000.0, base->second * 1000.0,
                work->second / base->second, AGoal);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (!TakeBenchmarkArguments(argc, argv))
        return 1;
    TFixture fixture;
    Fixture = &fixture;
    const Clock::time_point start = Clock::now();
    BuildStore();
    std::printf("Built %d parents with %d children each in %.2f s; archive %lld bytes plain, %lld bytes ZIP\n", Parents,
                ChildrenPerParent, Elapsed(start), static_cast<long long>(QFile(fixture.PlainFile).size()),
                static_cast<long long>(QFile(fixture.ZipFile).size()));
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nRestore against reading the same file (same run):\n");
    PrintRatio("ZIP restore / (read + inflate)", "restore zip", "read+inflate zip", " (goal: at most 3)");
    PrintRatio("plain restore / read", "restore plain", "read plain", "");
    MeasureRestoreMemory();
    benchmark::Shutdown();
    Fixture = nullptr;
    return 0;
}
