/*
 * Fills a store with generated persons, routes and trips, each assembled as a local object and
 * then handed over with InsertObjectTree. Build works in a set order, persons, routes, then trips,
 * and all its variety comes from one random engine, so adding, removing or moving a draw changes
 * every trip generated after it. Trips name persons and towns by repeating the text formats of the
 * earlier loops, not by id. AddLongTrip draws nothing at random: its values follow from the leg
 * index and the year.
 */
#include "TripDatabaseBuilder.h"

#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"

#include "core/Dbappcommonsdateutils.h"
#include "testsupport/TestDates.h"

#include <QDateTime>

#include <random>

namespace TripDatabase {

namespace {

using testsupport::At;

// AFormat is read as UTF-8, which keeps the Polish letters of narrow literals intact; Text("Miasto
// %1", 7) gives "Miasto 7".
QString Text(const char *AFormat, int AValue)
{
    return QString::fromUtf8(AFormat).arg(AValue);
}

} // namespace

// APersonCount must be at least 1 when there are trips to make, because each trip draws a person
// from 1 to APersonCount and the distribution needs its low end not above its high end.
void Build(Dbstorage::TTvDBStorage &AStore, int ATripCount, int APersonCount, int AYear)
{
    // The C++ standard fixes what this engine yields for a seed but not how the distribution maps
    // it to a range, so the database repeats with one standard library and may differ with
    // another.
    std::mt19937 random(20240315);
    // Both ends are included. The engine is captured by reference, so every draw advances the same
    // sequence; a captured copy would not.
    auto pick = [&random](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(random); };
    const TDictionaryOptions listed{0};

    for (int i = 0; i < APersonCount; ++i) {
        TPerson person;
        person.Name = Text("Pracownik %1", i + 1);
        person.Address = Text("ul. Kwiatowa %1\r\n30-001 Kraków", i + 1);
        person.Post = QStringLiteral("Specjalista");
        AStore.InsertObjectTree(&person);
        AStore.AddToDictionary(&person, &listed);
    }
    for (int i = 0; i < 100; ++i) {
        TRoute route;
        route.From = QStringLiteral("Kraków");
        route.To = Text("Miasto %1", i + 1);
        // Lengths rise evenly from 50 for the first route to 50 + 99 * 7.5 = 792.5 for the last.
        route.Length = 50 + i * 7.5;
        AStore.InsertObjectTree(&route);
    }

    // Slots 1 to 12 are indexed by the month itself and slot 0 stays unused. Domestic trips are
    // numbered afresh in each month, foreign ones through the whole year: the third domestic trip
    // of March 2024 is K/3/03/2024, the third foreign one Z/3/2024.
    int domesticNumbers[13] = {};
    int foreignNumber = 0;
    for (int t = 0; t < ATripCount; ++t) {
        const bool foreign = pick(1, 5) == 1;
        const int month = pick(1, 12);
        // Stopping at 20 keeps every date derived below inside the month, February too: the trip
        // ends on day + 4, at most the 24th.
        const int day = pick(1, 20);
        const int person = pick(1, APersonCount);
        TTrip trip;
        trip.Type = foreign ? 2u : 1u;
        trip.SeqNo = foreign ? QStringLiteral("Z/%1/%2").arg(++foreignNumber).arg(AYear)
                             : QStringLiteral("K/%1/%2/%3")
                                   .arg(++domesticNumbers[month])
                                   .arg(month, 2, 10, QLatin1Char('0'))
                                   .arg(AYear);
        trip.IssueDate = At(AYear, month, day, 0);
        trip.Begin = At(AYear, month, day + 1, 0);
        trip.End = At(AYear, month, day + 4, 0);
        trip.Aim = QStringLiteral("Spotkanie z klientem");
        trip.StartPlace = QStringLiteral("Kraków");
        trip.Organization->Name = QStringLiteral("Przedsiębiorstwo Handlowe Sp. z o.o.");
        trip.Organization->Address = QStringLiteral("ul. Długa 1\r\n31-000 Kraków");
        trip.Organization->VatId = QStringLiteral("676-000-00-00");
        // The formats must match those of the person loop, or the trip would name somebody who is
        // not among the stored persons.
        trip.Person->Name = Text("Pracownik %1", person);
        trip.Person->Address = Text("ul. Kwiatowa %1\r\n30-001 Kraków", person);
        trip.Person->Post = QStringLiteral("Specjalista");
        // The second draw happens only for a foreign trip, so domestic trips use up fewer numbers
        // here. About half of the foreign trips get two destinations.
        if (foreign && pick(0, 1) == 1) {
            trip.DestinationsMode = 2u;
            for (const char *place : {"Berlin", "Wien"}) {
                auto *destination = static_cast<TDestination *>(trip.Destinations->AddNew());
                destination->Place = QString::fromUtf8(place);
                // The first letter picks the country: Berlin gets 63, Wien gets 10. Another town
                // in the list would need a choice of its own.
                destination->Country = place[0] == 'B' ? 63u : 10u;
            }
        } else {
            trip.DestinationsMode = 1u;
            // The range 1 to 100 matches the routes stored above, so a domestic destination always
            // has a route from Kraków.
            trip.Destination->Place = foreign ? QStringLiteral("Praha") : Text("Miasto %1", pick(1, 100));
            trip.Destination->Country = foreign ? 55u : CountryPoland;
        }
        auto *vehicle = static_cast<TVehicle *>(trip.Vehicles->AddNew());
        vehicle->Category = QStringLiteral("samochód osobowy");
        vehicle->RegNo = Text("KR %1", person);
        const int legs = pick(2, 6);
        for (int i = 0; i < legs; ++i) {
            auto *leg = static_cast<TTravel *>(trip.Travels->AddNew());
            leg->From = QStringLiteral("Kraków");
            leg->To = Text("Miasto %1", i);
            // The remainder spreads the legs over day + 1 to day + 3, which stays within the
            // trip's Begin and End; with four legs or more, legs 0 and 3 fall on the same day.
            leg->Begin = At(AYear, month, day + 1 + i % 3, 8);
            leg->End = At(AYear, month, day + 1 + i % 3, 12);
            leg->Distance = 120.5;
            leg->Kind = 2u;
            leg->CalculatedCost = Currency::FromDouble(138.58);
            leg->Stage = foreign ? 2u : 1u;
        }
        // The count is drawn once, in the loop's initializer, and then counted down. A draw in the
        // condition would be repeated on each pass.
        for (int i = pick(1, 3); i > 0; --i) {
            auto *stay = static_cast<TStay *>(trip.Stays->AddNew());
            stay->Place = QStringLiteral("Hotel");
            stay->Nights = 1u;
            stay->InvoicedCost = Currency::FromDouble(250);
        }
        for (int i = pick(1, 2); i > 0; --i) {
            auto *allowance = static_cast<TAllowance *>(trip.Allowances->AddNew());
            allowance->Days = 2;
            allowance->Amount = Currency::FromDouble(90);
        }
        for (int i = pick(1, 2); i > 0; --i) {
            auto *local = static_cast<TLocalTravel *>(trip.LocalTravels->AddNew());
            local->Days = 2;
            local->CalculatedCost = Currency::FromDouble(18);
        }
        for (int i = pick(1, 3); i > 0; --i) {
            auto *expense = static_cast<TGenericExpense *>(trip.GenericExpenses->AddNew());
            expense->Document = QStringLiteral("FV 1/2024");
            expense->Amount = Currency::FromDouble(35.5);
        }
        if (pick(0, 1) == 1) {
            auto *advance = static_cast<TDownpayment *>(trip.Downpayments->AddNew());
            advance->Amount = Currency::FromDouble(300);
        }
        auto *record = static_cast<TTripSummaryRecord *>(trip.Summary->AddNew());
        record->CurrencyId = 1u;
        record->ExchangeRate = 1.0;
        // These totals are constants, not sums of the random items above, so they cannot serve to
        // check arithmetic.
        trip.TotalCost = Currency::FromDouble(1234.56);
        trip.TotalDownpayments = Currency::FromDouble(300);
        // Inserted last, when all child items are in place, so that one call takes the whole tree.
        AStore.InsertObjectTree(&trip);
    }
}

// With ALegCount of 0 the trip is stored without legs, stays or expenses.
std::uint32_t AddLongTrip(Dbstorage::TTvDBStorage &AStore, int ALegCount, int AYear)
{
    TTrip trip;
    trip.Type = 1u;
    // The number depends on the year alone, so a second call for the same year repeats it.
    trip.SeqNo = QStringLiteral("K/długa/%1").arg(AYear);
    trip.IssueDate = At(AYear, 2, 1, 0);
    trip.Begin = At(AYear, 2, 2, 0);
    trip.End = At(AYear, 2, 28, 0);
    trip.Aim = QStringLiteral("Objazd oddziałów");
    trip.StartPlace = QStringLiteral("Kraków");
    trip.Person->Name = QStringLiteral("Pracownik 1");
    // As every trip has one: a trip without it is refused on saving.
    trip.Organization->Name = QStringLiteral("Przedsiębiorstwo Handlowe Sp. z o.o.");
    trip.Organization->VatId = QStringLiteral("676-000-00-00");
    trip.DestinationsMode = 1u;
    trip.Destination->Place = QStringLiteral("Miasto 1");
    trip.Destination->Country = CountryPoland;
    for (int i = 0; i < ALegCount; ++i) {
        auto *leg = static_cast<TTravel *>(trip.Travels->AddNew());
        // Each leg starts where the one before it ended: leg 3 runs from Miasto 3 to Miasto 4.
        leg->From = Text("Miasto %1", i);
        leg->To = Text("Miasto %1", i + 1);
        // Days run from 2 to 27 February and then start again, so they exist in every year and
        // stay before the trip's End; leg 26 is back on the 2nd.
        leg->Begin = At(AYear, 2, 2 + i % 26, 8);
        leg->End = At(AYear, 2, 2 + i % 26, 12);
        leg->Distance = 12.5 + i;
        leg->Kind = 2u;
        // Amounts grow with the index, which makes each leg recognizable: leg 3 costs 10.25 * 4 =
        // 41.
        leg->CalculatedCost = Currency::FromDouble(10.25 * (i + 1));
        leg->Stage = 1u;
        auto *stay = static_cast<TStay *>(trip.Stays->AddNew());
        stay->Place = Text("Hotel %1", i);
        stay->Nights = 1u;
        stay->InvoicedCost = Currency::FromDouble(100 + i);
        auto *expense = static_cast<TGenericExpense *>(trip.GenericExpenses->AddNew());
        expense->Document = Text("FV %1/2024", i + 1);
        expense->Amount = Currency::FromDouble(3.5 * (i + 1));
    }
    auto *record = static_cast<TTripSummaryRecord *>(trip.Summary->AddNew());
    record->CurrencyId = 1u;
    record->ExchangeRate = 1.0;
    AStore.InsertObjectTree(&trip);
    // Read after the insertion, since the id wanted is that of the stored trip.
    return trip.GetId();
}

} // namespace TripDatabase
