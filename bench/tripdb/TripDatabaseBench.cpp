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

TDateTime At(int AMonth, int ADay, int AHour)
{
    return QDateTimeToDateTime(QDateTime(QDate(Year, AMonth, ADay), QTime(AHour, 0)));
}

QString Text(const char *AFormat, int AValue)
{
    return QString::fromUtf8(AFormat).arg(AValue);
}

void BuildDatabase()
{
    std::mt19937 random(20240315);
    auto pick = [&random](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(random); };
    const TDictionaryOptions listed{0};

    for (int i = 0; i < PersonCount; ++i)
    {
        TPerson person;
        person.Name = Text("Pracownik %1", i + 1);
        person.Address = Text("ul. Kwiatowa %1\r\n30-001 Kraków", i + 1);
        person.Post = QStringLiteral("Specjalista");
        Store()->InsertObjectTree(&person);
        Store()->AddToDictionary(&person, &listed);
    }
    for (int i = 0; i < 100; ++i)
    {
        TRoute route;
        route.From = QStringLiteral("Kraków");
        route.To = Text("Miasto %1", i + 1);
        route.Length = 50 + i * 7.5;
        Store()->InsertObjectTree(&route);
    }

    int domesticNumbers[13] = {};
    int foreignNumber = 0;
    for (int t = 0; t < TripCount; ++t)
    {
        const bool foreign = pick(1, 5) == 1;
        const int month = pick(1, 12);
        const int day = pick(1, 20);
        const int person = pick(1, PersonCount);
        TTrip trip;
        trip.Type = foreign ? 2u : 1u;
        trip.SeqNo = foreign ? QStringLiteral("Z/%1/%2").arg(++foreignNumber).arg(Year)
                             : QStringLiteral("K/%1/%2/%3")
                                   .arg(++domesticNumbers[month])
                                   .arg(month, 2, 10, QLatin1Char('0'))
                                   .arg(Year);
        trip.IssueDate = At(month, day, 0);
        trip.Begin = At(month, day + 1, 0);
        trip.End = At(month, day + 4, 0);
        trip.Aim = QStringLiteral("Spotkanie z klientem");
        trip.StartPlace = QStringLiteral("Kraków");
        trip.Organization->Name = QStringLiteral("Przedsiębiorstwo Handlowe Sp. z o.o.");
        trip.Organization->Address = QStringLiteral("ul. Długa 1\r\n31-000 Kraków");
        trip.Organization->VatId = QStringLiteral("676-000-00-00");
        trip.Person->Name = Text("Pracownik %1", person);
        trip.Person->Address = Text("ul. Kwiatowa %1\r\n30-001 Kraków", person);
        trip.Person->Post = QStringLiteral("Specjalista");
        if (foreign && pick(0, 1) == 1)
        {
            trip.DestinationsMode = dmSeveralDestinations;
            for (const char *place : {"Berlin", "Wien"})
            {
                auto *destination = static_cast<TDestination *>(trip.Destinations->AddNew());
                destination->Place = QString::fromUtf8(place);
                destination->Country = place[0] == 'B' ? 63u : 10u;
            }
        }
        else
        {
            trip.DestinationsMode = dmOneDestination;
            trip.Destination->Place = foreign ? QStringLiteral("Praha") : Text("Miasto %1", pick(1, 100));
            trip.Destination->Country = foreign ? 55u : CountryPoland;
        }
        auto *vehicle = static_cast<TVehicle *>(trip.Vehicles->AddNew());
        vehicle->Category = QStringLiteral("samochód osobowy");
        vehicle->RegNo = Text("KR %1", person);
        const int legs = pick(2, 6);
        for (int i = 0; i < legs; ++i)
        {
            auto *leg = static_cast<TTravel *>(trip.Travels->AddNew());
            leg->From = QStringLiteral("Kraków");
            leg->To = Text("Miasto %1", i);
            leg->Begin = At(month, day + 1 + i % 3, 8);
            leg->End = At(month, day + 1 + i % 3, 12);
            leg->Distance = 120.5;
            leg->Kind = ikMileage;
            leg->CalculatedCost = Currency::FromDouble(138.58);
            leg->Stage = foreign ? 2u : 1u;
        }
        for (int i = pick(1, 3); i > 0; --i)
        {
            auto *stay = static_cast<TStay *>(trip.Stays->AddNew());
            stay->Place = QStringLiteral("Hotel");
            stay->Nights = 1u;
            stay->InvoicedCost = Currency::FromDouble(250);
        }
        for (int i = pick(1, 2); i > 0; --i)
        {
            auto *allowance = static_cast<TAllowance *>(trip.Allowances->AddNew());
            allowance->Days = 2;
            allowance->Amount = Currency::FromDouble(90);
        }
        for (int i = pick(1, 2); i > 0; --i)
        {
            auto *local = static_cast<TLocalTravel *>(trip.LocalTravels->AddNew());
            local->Days = 2;
            local->CalculatedCost = Currency::FromDouble(18);
        }
        for (int i = pick(1, 3); i > 0; --i)
        {
            auto *expense = static_cast<TGenericExpense *>(trip.GenericExpenses->AddNew());
            expense->Document = QStringLiteral("FV 1/2024");
            expense->Amount = Currency::FromDouble(35.5);
        }
        if (pick(0, 1) == 1)
        {
            auto *advance = static_cast<TDownpayment *>(trip.Downpayments->AddNew());
            advance->Amount = Currency::FromDouble(300);
        }
        auto *record = static_cast<TTripSummaryRecord *>(trip.Summary->AddNew());
        record->CurrencyId = 1u;
        record->ExchangeRate = 1.0;
        trip.TotalCost = Currency::FromDouble(1234.56);
        trip.TotalDownpayments = Currency::FromDouble(300);
        Store()->InsertObjectTree(&trip);
    }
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
    query.QueryId = lqTrips;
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
    BuildDatabase();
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
