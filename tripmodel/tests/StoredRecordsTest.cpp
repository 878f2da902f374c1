// Records restored from an archive stay in their stored form: lists, numbering and reading a
// trip for the editor look at them without making objects of them; only a record that is
// changed becomes an object, and every save writes what the objects would have written.

#include "ArchiveBytesTestSupport.h"
#include "TvDatabaseTestSupport.h"

#include "tripmodel/TvdataIds.h"
#include "tripmodel/Tvdataexchange.h"

#include <QBuffer>

#include <functional>

using namespace ArchiveBytes;
using namespace TvTest;

namespace {

// ObjectsMade looks only at these tables, so an object made in a table not named here goes
// unnoticed by the tests that use it.
const std::int32_t TripTables[] = {otTrip,   otOrganization, otPerson,         otDestination, otVehicle,
                                   otTravel, otStay,         otGenericExpense, otDownpayment, otTripSummaryRecord};

} // namespace

// Starts each test with two full trips whose records have come out of an archive. Inserting alone
// would leave objects in the tables, so the trips are saved, the store is emptied and the archive
// is read back. ClearAll, FillBuiltInTables and Restore run in this order here, and tests that
// need fresh tables repeat the three.
class StoredRecords : public TvDatabaseTest
{
protected:
    void SetUp() override
    {
        TvDatabaseTest::SetUp();
        FDomestic = MakeFullTrip(1, QStringLiteral("1/2024"));
        FForeign = MakeFullTrip(2, QStringLiteral("Z/1/2024"));
        Store->InsertObjectTree(FDomestic.get());
        Store->InsertObjectTree(FForeign.get());
        FArchive = Archive(*Store);
        Store->ClearAll();
        FillBuiltInTables(*Store);
        Restore(*Store, FArchive);
    }

    // How many records of the trip tables have objects of their own.
    int ObjectsMade()
    {
        int made = 0;
        for (std::int32_t type : TripTables) {
            Dbstorage::TGlobalContainer *table = Table(type);
            // The slot is looked at directly, so that counting does not ask the table for an item.
            for (std::uint32_t i = 0; i < table->Records.Count(); ++i)
                made += table->Records.SlotAt(i)->Object != nullptr ? 1 : 0;
        }
        return made;
    }

    // How many records of one table have objects of their own.
    int ObjectsIn(std::int32_t AType)
    {
        int made = 0;
        Dbstorage::TGlobalContainer *table = Table(AType);
        for (std::uint32_t i = 0; i < table->Records.Count(); ++i)
            made += table->Records.SlotAt(i)->Object != nullptr ? 1 : 0;
        return made;
    }

    // Reads the trip with its children into a new object of its own and turns it into lines of
    // text, so that two whole trees can be compared at once.
    QStringList Describe(std::uint32_t AId)
    {
        TTrip read;
        read.SetId(AId);
        Store->ReadObjectTree(&read);
        QStringList lines;
        DescribeTree(&read, lines);
        return lines;
    }

    // Both trips outlive the clearing of the store, because the tests take the ids to look for
    // from them.
    std::unique_ptr<TTrip> FDomestic;
    std::unique_ptr<TTrip> FForeign;
    QByteArray FArchive;
};

TEST_F(StoredRecords, ListsNumbersAndReadingATripMakeNoObjects)
{
    // Without records in the table, a count of zero objects would prove nothing.
    ASSERT_GT(Table(otTravel)->Count(), 0);
    EXPECT_EQ(ObjectsMade(), 0);

    TQueryLists trips;
    trips.QueryId = lqTrips;
    Store->ExecuteQuery(trips);
    EXPECT_EQ(trips.RowCount(), 2);
    EXPECT_TRUE(trips.Values.contains(QStringLiteral("Z/1/2024")));
    EXPECT_TRUE(trips.Values.contains(QStringLiteral("Firma Sp. z o.o.")));

    TQueryLists next;
    next.QueryId = lqNextTripNumber;
    next.Params = QStringList{QStringLiteral("2"), QStringLiteral("Z/#NN#/2024")};
    Store->ExecuteQuery(next);
    // The pattern has its running number between the slashes. Z/1/2024 is taken, so the next one
    // is Z/2/2024, and finding it must work on the stored records.
    EXPECT_EQ(next.Values, QStringList{QStringLiteral("Z/2/2024")});

    TQueryLists persons;
    persons.QueryId = lqPersonsDir;
    Store->ExecuteQuery(persons);

    const QStringList domestic = Describe(FDomestic->GetId());
    EXPECT_TRUE(domestic.join(QLatin1Char('\n')).contains(QStringLiteral("Szkolenie & narada")));
    EXPECT_EQ(ObjectsMade(), 0);
    // Apart from the first 22 bytes, which are not compared, a save after mere reading has to
    // repeat the restored archive byte for byte.
    EXPECT_EQ(Archive(*Store).mid(22), FArchive.mid(22));
}

TEST_F(StoredRecords, AChangedRecordBecomesAnObjectAndIsSavedAsChanged)
{
    TTrip trip;
    trip.SetId(FDomestic->GetId());
    Store->ReadObjectTree(&trip);
    trip.Aim = QStringLiteral("Audyt");
    // Names the one column to be updated; the trip's other columns count as unchanged.
    trip.SetChangedColumns(TSmartColsRange() << TRIP_AIM);
    Store->UpdateObject(&trip);
    // Reading filled the test's own trip, so the single object comes from the update. The trip's
    // children and the second trip stay in stored form.
    EXPECT_EQ(ObjectsMade(), 1);

    const QByteArray saved = Archive(*Store);
    EXPECT_NE(saved.mid(22), FArchive.mid(22));
    Store->ClearAll();
    FillBuiltInTables(*Store);
    // Reading from the present tables would show only the object in memory. After clearing and
    // restoring, the new aim can come from nowhere but the saved bytes.
    Restore(*Store, saved);
    TTrip read;
    read.SetId(FDomestic->GetId());
    Store->ReadObjectTree(&read);
    EXPECT_EQ(read.Aim.AsString(), QStringLiteral("Audyt"));
    EXPECT_EQ(read.SeqNo.AsString(), QStringLiteral("1/2024"));
}

TEST_F(StoredRecords, ATripReadForTheEditorKeepsItsTextsWhenTheTablesAreReplaced)
{
    TTrip read;
    read.SetId(FForeign->GetId());
    Store->ReadObjectTree(&read);
    // The reference text is taken while the tables still hold the records.
    const QStringList before = Describe(FForeign->GetId());

    // Another company's archive takes the place of the tables the trip was read from.
    Store->ClearAll();
    FillBuiltInTables(*Store);
    const QByteArray empty = Archive(*Store);
    Restore(*Store, FArchive);
    // Restoring puts the new contents in place of the old, so after the empty archive no trip is
    // left. A text of the read trip that still pointed into the restored bytes would now be lost
    // or changed.
    Restore(*Store, empty);
    ASSERT_EQ(Table(otTrip)->Count(), 0);

    QStringList after;
    DescribeTree(&read, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(read.Person->Name.AsString(), QStringLiteral("Jan Kowalski"));
}

TEST_F(StoredRecords, ARecordInAnotherFormThanASaveWritesIsSavedAsItsObjectWouldWriteIt)
{
    // Where the flag of an advance lies in the archive: the one byte that differs between
    // archives of a trip whose advance is and is not paid before the trip.
    Store->ClearAll();
    FillBuiltInTables(*Store);
    auto trip = MakeFullTrip(1, QStringLiteral("1/2024"));
    Store->InsertObjectTree(trip.get());
    // The advance is changed in place in the table, so both archives come from the same records
    // and only the flag differs.
    auto *stored = dynamic_cast<TDownpayment *>(Table(otDownpayment)->GetItem(0));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(Table(otDownpayment)->Count(), 1);
    stored->BeforeTravel = false;
    const QByteArray unset = Undated(Archive(*Store));
    stored->BeforeTravel = true;
    const QByteArray set = Undated(Archive(*Store));
    // The loop below compares both archives by one index, so they must be equally long.
    ASSERT_EQ(unset.size(), set.size());
    qsizetype flag = -1;
    for (qsizetype i = 0; i < set.size(); ++i)
        if (set[i] != unset[i]) {
            // -1 means that no difference has been found yet. A second differing byte stops the
            // test, because the place of the flag would then be uncertain.
            ASSERT_EQ(flag, -1) << "one advance, one flag";
            flag = i;
        }
    ASSERT_GE(flag, 0);
    ASSERT_EQ(set[flag], '\x01');

    // A flag stored as 2 reads as set, and a save writes it as 1, as an object would.
    QByteArray odd = set;
    odd[flag] = '\x02';
    Store->ClearAll();
    FillBuiltInTables(*Store);
    Restore(*Store, odd);
    auto *advance = dynamic_cast<TDownpayment *>(Table(otDownpayment)->GetItem(0));
    ASSERT_NE(advance, nullptr);
    EXPECT_TRUE(static_cast<bool>(advance->BeforeTravel));
    // The whole archive must equal the one saved with the flag set, so the 2 is gone and nothing
    // else has moved.
    EXPECT_EQ(Undated(Archive(*Store)), set);
}

TEST_F(StoredRecords, AnIndexKeepsFindingStoredRecordsAfterOthersAreDeleted)
{
    const std::int32_t travels = Table(otTravel)->Count();
    Store->DeleteObject(otTrip, FDomestic->GetId());
    // Deleting the trip takes its travels along, which leaves gaps among the records that the
    // second trip's children are found by.
    EXPECT_LT(Table(otTravel)->Count(), travels);
    EXPECT_EQ(Table(otTrip)->Count(), 1);

    const QStringList foreign = Describe(FForeign->GetId());
    Store->ClearAll();
    FillBuiltInTables(*Store);
    Restore(*Store, FArchive);
    // The reference comes from a new restore in which nothing was deleted. An index that still
    // pointed at old places would give the second trip other children, or none, and the texts
    // would differ.
    EXPECT_EQ(Describe(FForeign->GetId()), foreign);
}

TEST_F(StoredRecords, ListsOfRoutesAndRemarksAndAnAddOnlyImportMakeObjectsOnlyOfWhatTheyAdd)
{
    // Three routes, three remarks in two lists and fifty listed persons, as restored.
    Store->ClearAll();
    FillBuiltInTables(*Store);
    for (int i = 1; i <= 3; ++i) {
        TRoute route;
        route.From = QStringLiteral("Kraków %1").arg(i);
        route.To = QStringLiteral("Warszawa");
        route.Length = 290.5 * i;
        AddListed(&route);
        TMemoDictItem remark;
        // Remarks 1 and 2 go into the first list and remark 3 into the second, hence the counts of
        // two and one below.
        remark.DictionaryId = i < 3 ? 1 : 2;
        remark.Text = QStringLiteral("Uwaga %1").arg(i);
        Store->InsertObject(&remark);
    }
    for (int i = 1; i <= 50; ++i) {
        TPerson person;
        person.Name = QStringLiteral("Osoba %1").arg(i);
        AddListed(&person);
    }
    const QByteArray archive = Archive(*Store);

    // The order here is the order of the numbers in each case's Objects.
    const std::int32_t counted[] = {otRoute, otMemoDictItem, otPerson, otPersonsDirItem};
    const struct
    {
        const char *Name;
        std::function<void()> Run;
        // Objects afterwards in the tables counted, in their order.
        std::vector<int> Objects;
    } cases[] = {
        {"routes list",
         [&] {
             const TQueryLists routes = Query(lqRoutes);
             // An ASSERT inside a lambda leaves only the lambda; the objects are still counted
             // afterwards.
             ASSERT_EQ(routes.RowCount(), 3);
             // Rows count from 0, so row 2 is the third route.
             EXPECT_EQ(routes.Cell(2, 1), QStringLiteral("Kraków 3"));
         },
         {0, 0, 0, 0}},
        {"all remarks", [&] { EXPECT_EQ(Query(lqMemoDictItems).RowCount(), 3); }, {0, 0, 0, 0}},
        {"remarks of the first list",
         [&] {
             const TQueryLists remarks = Query(lqMemoDict1Items);
             ASSERT_EQ(remarks.RowCount(), 2);
             EXPECT_EQ(remarks.Cell(1, 2), QStringLiteral("Uwaga 2"));
         },
         {0, 0, 0, 0}},
        {"remarks of the second list", [&] { EXPECT_EQ(Query(lqMemoDict2Items).RowCount(), 1); }, {0, 0, 0, 0}},
        {"add-only import of one new person and one already listed",
         [&] {
             Dataexchange::TCsvExchangeUtility *utility = TvCsvExchangeUtility();
             Dataexchange::TCsvExchangeItem *persons = utility->GetItem(1);
             ASSERT_EQ(persons->FObjectType, static_cast<std::uint32_t>(otPerson));
             // The utility is reached through an accessor and keeps its settings, so mode and
             // headers are remembered and put back. The ASSERT above comes before the first
             // change, so leaving there alters nothing.
             const std::int32_t mode = utility->FImportMode;
             const bool headers = utility->FIncludeHeaders;
             utility->FImportMode = Network::imAddNew;
             utility->FIncludeHeaders = false;
             // "Osoba 7" is one of the fifty and is passed over, so one row is added and the table
             // grows to 51. Without headers, the first row counts as data.
             EXPECT_EQ(persons->ImportRows({QByteArray("Osoba 51,,,"), QByteArray("Osoba 7,,,")}), 1);
             utility->FImportMode = mode;
             utility->FIncludeHeaders = headers;
             EXPECT_EQ(Table(otPerson)->Count(), 51);
         },
         {0, 0, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a new restore, because objects made by one case would otherwise be
        // counted in the next.
        Store->ClearAll();
        FillBuiltInTables(*Store);
        Restore(*Store, archive);
        c.Run();
        std::vector<int> objects;
        for (std::int32_t type : counted)
            objects.push_back(ObjectsIn(type));
        EXPECT_EQ(objects, c.Objects);
    }
}
