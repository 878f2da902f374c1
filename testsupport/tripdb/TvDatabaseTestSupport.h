/*
 * Gives each test its own store and server, installs them program-wide in SetUp and takes them out
 * again in TearDown. Query and QueryCode go straight to the store, while Request passes through
 * the server and checks the framing of its reply. AddListed and AddTrip write to the store, but
 * MakeFullTrip only builds a trip, which the test may save itself. DescribeTree turns a tree of
 * objects into lines of text, so that two trees can be compared as string lists.
 */
#pragma once

// What tests over the trip database share: a fresh trip database and trip server made the
// program's store and server for one test, with the built-in tables filled, the built-in
// Polish language loaded and the clock fixed; and helpers that build trips and dictionary
// entries in it.

#include "TvTestSupport.h"

#include "BuiltInTables.h"
#include "Tvdata.h"
#include "Tvdbserver.h"
#include "Tvdbstorage.h"

#include "base/Clock.h"
#include "core/Dbappcommonsdateutils.h"
#include "bindings/Guitransl.h"
#include "dbengine/Databaseclient.h"
#include "dbengine/Dbservercore.h"
#include "testsupport/ShellLanguage.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

// GoogleTest finds these overloads through the namespace of the argument's type, so they have to
// stay in the global namespace beside the Qt classes and not move into TvTest.
inline void PrintTo(const QByteArray &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

// Brackets part the items, so {"a", "b"} prints as [a] [b]. An empty list and a list of one empty
// text both print as [].
inline void PrintTo(const QStringList &AList, std::ostream *AOut)
{
    *AOut << '[' << AList.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace TvTest {

class TvDatabaseTest : public TvModelTest
{
protected:
    // Runs once before the first test of a suite. A derived fixture that declares its own
    // SetUpTestSuite hides this one and has to call it.
    static void SetUpTestSuite() { ASSERT_TRUE(ReloadShellLanguage()); }

    void SetUp() override
    {
        // First, so that the trip model's factory is already current when the store is created and
        // filled.
        TvModelTest::SetUp();
        Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        Store = std::make_unique<Dbstorage::TTvDBStorage>();
        Store->VersionSign = "TV195MRV23";
        Store->ArchiveVersionSign = "TV100MRV09_BCK";
        // Only the address is registered; the fixture keeps ownership, which is why TearDown must
        // withdraw it.
        Dbstorage::RegisterTvDBStorage(Store.get());
        Network::RegisterTvDBServer(&Server);
        // The client outlives a single test, so a request or error code left by the previous one
        // is cleared here.
        Network::DatabaseClient()->GetDefaultRequest()->Clear();
        Network::DatabaseClient()->LastErrorCode = 0;
        FillBuiltInTables(*Store);
    }

    void TearDown() override
    {
        // Both registrations are withdrawn before the store is destroyed, so the program never
        // holds the address of a dead store. The base class comes last, which keeps the model's
        // factory current while the store goes away.
        Network::RegisterTvDBServer(nullptr);
        Dbstorage::RegisterTvDBStorage(nullptr);
        Store.reset();
        Clock::Release();
        TvModelTest::TearDown();
    }

    // A dictionary entry: stored and listed by its table's directory.
    template <class T>
    T *AddListed(T *AObject)
    {
        // Stored first and listed second, the same order as for the persons in
        // TripDatabase::Build. The caller gets its own pointer back, so the call can wrap a
        // creation.
        Store->InsertObjectTree(AObject);
        const TDictionaryOptions option{0};
        Store->AddToDictionary(AObject, &option);
        return AObject;
    }

    // A stored trip of the kind with that number and nothing else.
    std::uint32_t AddTrip(std::uint32_t AKind, const QString &ANumber)
    {
        // The local object ends with the call; a test reaches the stored trip through the returned
        // id.
        TTrip trip;
        trip.Type = AKind;
        trip.SeqNo = ANumber;
        Store->InsertObjectTree(&trip);
        return trip.GetId();
    }

    // The container belongs to the store, so the pointer must not be used after TearDown.
    Dbstorage::TGlobalContainer *Table(std::int32_t AType) { return Store->GetContainerByType(AType); }

    // Runs a query on the store.
    TQueryLists Query(std::int32_t AId, const QStringList &AParams = {})
    {
        // The same object carries the question in and the results out, hence it is returned whole.
        TQueryLists query;
        query.QueryId = AId;
        query.Params = AParams;
        Store->ExecuteQuery(query);
        return query;
    }

    // The code a query throws, 0 when it throws none.
    std::uint32_t QueryCode(std::int32_t AId, const QStringList &AParams = {})
    {
        // Only TStoreError is turned into a code: one thrown with 7 gives 7. Any other exception
        // passes through and fails the test.
        try {
            Query(AId, AParams);
        } catch (const Dbstorage::TStoreError &e) {
            return e.Code;
        }
        return 0;
    }

    // One request through the server; the reply's body without its checksum line.
    QByteArray Request(const Network::TRequestLines &ALines)
    {
        QBuffer reply;
        reply.open(QIODevice::ReadWrite);
        Server.ProcessRequest(ALines, &reply);
        QByteArray bytes = reply.data();
        // Searched from the end, because the body may contain line breaks of its own. For a reply
        // of OK, a line break and the checksum, last is 2, the body is OK and the checksum starts
        // at 4.
        const qsizetype last = bytes.lastIndexOf("\r\n");
        // EXPECT rather than ASSERT, since an ASSERT can only be used in a function that returns
        // void.
        EXPECT_GE(last, 0) << bytes.constData();
        const QByteArray body = bytes.left(last);
        // The checksum covers the body without its surrounding white space, though the body
        // returned keeps it. It must be lower-case hex with nothing after it, as toHex gives it.
        EXPECT_EQ(QCryptographicHash::hash(body.trimmed(), QCryptographicHash::Md5).toHex(), bytes.mid(last + 2));
        return body;
    }

    std::unique_ptr<Dbstorage::TTvDBStorage> Store;
    // Constructed with the fixture, thus before SetUp runs and before Store exists.
    Network::TTvDBServer Server;
};

} // namespace TvTest

namespace TvTest {

// Country ids of the built-in table (its line numbers).
constexpr std::uint32_t CountryAustria = 10;
constexpr std::uint32_t CountryGermany = 63;

// A trip with one item of every kind: a domestic trip to one destination, or a foreign trip
// to several, whose places are Berlin, " Berlin ", an empty place and Wien.
inline std::unique_ptr<TTrip> MakeFullTrip(std::uint32_t AKind, const QString &ANumber)
{
    // AKind of 1 makes the domestic trip; any other value takes the foreign branch. The caller
    // owns the result.
    auto trip = std::make_unique<TTrip>();
    trip->Type = AKind;
    trip->SeqNo = ANumber;
    trip->IssueDate = Day(2024, 3, 1);
    trip->Begin = Day(2024, 3, 4);
    trip->End = Day(2024, 3, 6);
    trip->Aim = QStringLiteral("Szkolenie & narada");
    trip->StartPlace = QStringLiteral("Kraków");
    trip->TripRemarks = QStringLiteral("Uwagi\r\ndo polecenia");
    trip->Organization->Name = QStringLiteral("Firma Sp. z o.o.");
    trip->Organization->Address = QStringLiteral("ul. Długa 1\r\n31-000 Kraków");
    trip->Organization->VatId = QStringLiteral("676-000-00-00");
    trip->Person->Name = QStringLiteral("Jan Kowalski");
    trip->Person->Address = QStringLiteral("ul. Krótka 2\r\n30-001 Kraków");
    trip->Person->Post = QStringLiteral("Specjalista");
    // The totals are written out, not computed, and no two are equal, so a test can tell when two
    // of these fields have been swapped.
    trip->TotalTravelsCalculatedCost = Money("120.5");
    trip->TotalTravelsInvoicedCost = Money("80");
    trip->TotalStaysCalculatedCost = Money("67.5");
    trip->TotalStaysInvoicedCost = Money("250");
    trip->TotalLocalTravelsCalculatedCost = Money("9");
    trip->TotalLocalTravelsInvoicedCost = Money("12.3");
    trip->TotalAllowances = Money("90");
    trip->TotalGenericExpenses = Money("15");
    trip->TotalCost = Money("646.3");
    trip->TotalDownpayments = Money("300");
    if (AKind == 1) {
        trip->DestinationsMode = dmOneDestination;
        trip->Destination->Place = QStringLiteral("Warszawa");
        trip->Destination->Address = QStringLiteral("ul. Prosta 3\r\nWarszawa");
        trip->Destination->Country = CountryPoland;
    } else {
        trip->DestinationsMode = dmSeveralDestinations;
        // Berlin comes twice, once with spaces round it, and one place is empty, so tests can see
        // how repeated and blank names are treated.
        const struct
        {
            const char *Place;
            std::uint32_t Country;
        } places[] = {{"Berlin", CountryGermany}, {" Berlin ", CountryGermany}, {"", 9999}, {"Wien", CountryAustria}};
        for (const auto &p : places) {
            auto *destination = static_cast<TDestination *>(trip->Destinations->AddNew());
            destination->Place = QString::fromUtf8(p.Place);
            destination->Country = p.Country;
        }
    }
    auto *vehicle = static_cast<TVehicle *>(trip->Vehicles->AddNew());
    vehicle->Category = QStringLiteral("samochód osobowy");
    vehicle->RegNo = QStringLiteral("KR 12345");
    for (int i = 0; i < 2; ++i) {
        auto *leg = static_cast<TTravel *>(trip->Travels->AddNew());
        leg->From = i == 0 ? QStringLiteral("Kraków") : QStringLiteral("Warszawa");
        leg->To = i == 0 ? QStringLiteral("Warszawa") : QStringLiteral("Kraków");
        // Leg 0 falls on 4 March and leg 1, the way back, on 4 + 2 = 6 March: the first and last
        // days of the trip.
        leg->Begin = testsupport::At(2024, 3, 4 + 2 * i, 8);
        leg->End = testsupport::At(2024, 3, 4 + 2 * i, 12);
        leg->Distance = 295.5;
        leg->Kind = ikMileage;
        // A domestic trip has stage 1, while for a foreign one the stage is a country id, here
        // Germany's.
        leg->Stage = AKind == 1 ? 1u : CountryGermany;
    }
    // The single stay, allowance, local travel, expense and advance repeat the matching totals
    // above (250, 90, 9, 15 and 300), so change an amount in both places.
    auto *stay = static_cast<TStay *>(trip->Stays->AddNew());
    stay->Place = QStringLiteral("Hotel");
    stay->Nights = 2u;
    stay->InvoicedCost = Money("250");
    auto *allowance = static_cast<TAllowance *>(trip->Allowances->AddNew());
    allowance->Days = 2.5;
    allowance->Amount = Money("90");
    allowance->NoLunch = true;
    auto *local = static_cast<TLocalTravel *>(trip->LocalTravels->AddNew());
    local->Days = 3;
    local->CalculatedCost = Money("9");
    auto *expense = static_cast<TGenericExpense *>(trip->GenericExpenses->AddNew());
    expense->Document = QStringLiteral("FV 1/2024");
    expense->Amount = Money("15");
    auto *advance = static_cast<TDownpayment *>(trip->Downpayments->AddNew());
    advance->Amount = Money("300");
    advance->Description = QStringLiteral("Zaliczka");
    auto *attachment = static_cast<TAttachment *>(trip->Attachments->AddNew());
    attachment->Signature = QStringLiteral("Z-1");
    auto *record = static_cast<TTripSummaryRecord *>(trip->Summary->AddNew());
    record->CurrencyId = 1u;
    record->ExchangeRate = 1.0;
    return trip;
}

// Every object of the tree, depth first, as type, id and the text of each property.
inline void DescribeTree(TBasicDataObject *AObject, QStringList &ALines)
{
    // An object of type 3 with id 5 whose property 1 reads Hotel gives "3#5: 1=Hotel".
    QString line = QStringLiteral("%1#%2:").arg(AObject->GetType()).arg(AObject->GetId());
    // The property's text is substituted last, so a percent sign followed by a digit inside it is
    // left as it is.
    for (std::int32_t i = 0; i < AObject->GetPropertyCount(); ++i)
        line += QStringLiteral(" %1=%2").arg(AObject->GetProperty(i)->GetId()).arg(AObject->GetProperty(i)->AsString());
    // Appends without clearing, so pass an empty list for a fresh description.
    ALines << line;
    for (std::int32_t i = 0; i < AObject->GetChildCount(); ++i) {
        TBasicDataObject *child = AObject->GetChild(i);
        // A list gets no line of its own, only its items do, so an empty list leaves no trace. The
        // cast of a null child gives null as well, and the last branch then skips it.
        if (auto *list = dynamic_cast<TBasicObjectList *>(child))
            for (std::int32_t k = 0; k < list->GetItemCount(); ++k)
                DescribeTree(list->GetItem(k), ALines);
        else if (child != nullptr)
            DescribeTree(child, ALines);
    }
}

} // namespace TvTest
