// Records restored from an archive stay in their stored form: lists, numbering and reading a
// trip for the editor look at them without making objects of them; only a record that is
// changed becomes an object, and every save writes what the objects would have written.

#include "ArchiveBytesTestSupport.h"
#include "TvDatabaseTestSupport.h"

#include "tripmodel/TvdataIds.h"

#include <QBuffer>

using namespace ArchiveBytes;
using namespace TvTest;

namespace {

const std::int32_t TripTables[] = {otTrip,   otOrganization, otPerson,         otDestination, otVehicle,
                                   otTravel, otStay,         otGenericExpense, otDownpayment, otTripSummaryRecord};

} // namespace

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
            for (std::uint32_t i = 0; i < table->Records.Count(); ++i)
                made += table->Records.SlotAt(i)->Object != nullptr ? 1 : 0;
        }
        return made;
    }

    QStringList Describe(std::uint32_t AId)
    {
        TTrip read;
        read.SetId(AId);
        Store->ReadObjectTree(&read);
        QStringList lines;
        DescribeTree(&read, lines);
        return lines;
    }

    std::unique_ptr<TTrip> FDomestic;
    std::unique_ptr<TTrip> FForeign;
    QByteArray FArchive;
};

TEST_F(StoredRecords, ListsNumbersAndReadingATripMakeNoObjects)
{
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
    EXPECT_EQ(next.Values, QStringList{QStringLiteral("Z/2/2024")});

    TQueryLists persons;
    persons.QueryId = lqPersonsDir;
    Store->ExecuteQuery(persons);

    const QStringList domestic = Describe(FDomestic->GetId());
    EXPECT_TRUE(domestic.join(QLatin1Char('\n')).contains(QStringLiteral("Szkolenie & narada")));
    EXPECT_EQ(ObjectsMade(), 0);
    EXPECT_EQ(Archive(*Store).mid(22), FArchive.mid(22));
}

TEST_F(StoredRecords, AChangedRecordBecomesAnObjectAndIsSavedAsChanged)
{
    TTrip trip;
    trip.SetId(FDomestic->GetId());
    Store->ReadObjectTree(&trip);
    trip.Aim = QStringLiteral("Audyt");
    trip.SetChangedColumns(TSmartColsRange() << TRIP_AIM);
    Store->UpdateObject(&trip);
    EXPECT_EQ(ObjectsMade(), 1);

    const QByteArray saved = Archive(*Store);
    EXPECT_NE(saved.mid(22), FArchive.mid(22));
    Store->ClearAll();
    FillBuiltInTables(*Store);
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
    const QStringList before = Describe(FForeign->GetId());

    // Another company's archive takes the place of the tables the trip was read from.
    Store->ClearAll();
    FillBuiltInTables(*Store);
    const QByteArray empty = Archive(*Store);
    Restore(*Store, FArchive);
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
    auto *stored = dynamic_cast<TDownpayment *>(Table(otDownpayment)->GetItem(0));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(Table(otDownpayment)->Count(), 1);
    stored->BeforeTravel = false;
    const QByteArray unset = Undated(Archive(*Store));
    stored->BeforeTravel = true;
    const QByteArray set = Undated(Archive(*Store));
    ASSERT_EQ(unset.size(), set.size());
    qsizetype flag = -1;
    for (qsizetype i = 0; i < set.size(); ++i)
        if (set[i] != unset[i]) {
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
    EXPECT_EQ(Undated(Archive(*Store)), set);
}

TEST_F(StoredRecords, AnIndexKeepsFindingStoredRecordsAfterOthersAreDeleted)
{
    const std::int32_t travels = Table(otTravel)->Count();
    Store->DeleteObject(otTrip, FDomestic->GetId());
    EXPECT_LT(Table(otTravel)->Count(), travels);
    EXPECT_EQ(Table(otTrip)->Count(), 1);

    const QStringList foreign = Describe(FForeign->GetId());
    Store->ClearAll();
    FillBuiltInTables(*Store);
    Restore(*Store, FArchive);
    EXPECT_EQ(Describe(FForeign->GetId()), foreign);
}
