// The trip database's tables and its archive: registration, the byte layout of an empty
// archive, the order of the sections, and a full database saved, cleared and restored.

#include "ArchiveBytesTestSupport.h"
#include "TvDatabaseTestSupport.h"

#include "core/Dbappcommonszip.h"
#include "testsupport/TempDir.h"

#include <QBuffer>
#include <QtEndian>

using namespace ArchiveBytes;
using namespace TvTest;

namespace {

// What one registered table must look like. Zero in Directory or Index and an empty Keys mean that
// the table has none; an empty FileName marks a table that is not written to the archive. The
// archive tests use the same rows to work out which sections to expect and where, so a change here
// moves their offsets as well.
struct TExpectedTable
{
    std::int32_t Type;
    const char *FileName;
    bool Dictionary;
    // Type number of the table that holds the directory entries for this one: destinations, 17,
    // point to 21.
    std::int32_t Directory;
    std::vector<std::uint32_t> Keys;
    // Property number by which the table's one multi-index is looked up.
    std::int32_t Index;
};

// The order is part of the expectation, since it decides the order of the archive sections. Of the
// 23 rows, four have no file name (20, 28, 36 and 38), which leaves 19 sections.
const TExpectedTable ExpectedTables[] = {
    {16, "Data\\routes.dat", true, 0, {23, 25}, 0},
    {17, "Data\\destinations.dat", true, 21, {43, 45}, 47},
    {21, "Data\\destinationsdir.dat", false, 0, {}, 0},
    {18, "Data\\persons.dat", true, 22, {83}, 0},
    {22, "Data\\personsdir.dat", false, 0, {}, 0},
    {19, "Data\\vehicles.dat", true, 23, {124}, 123},
    {23, "Data\\vehiclesdir.dat", false, 0, {}, 0},
    {24, "Data\\organizations.dat", true, 25, {152}, 0},
    {25, "Data\\organizationsdir.dat", false, 0, {}, 0},
    {27, "Data\\expenses.dat", false, 0, {}, 246},
    {29, "Data\\downpayments.dat", false, 0, {}, 266},
    {30, "Data\\travels.dat", false, 0, {}, 296},
    {31, "Data\\stays.dat", false, 0, {}, 315},
    {32, "Data\\allowances.dat", false, 0, {}, 356},
    {33, "Data\\local.dat", false, 0, {}, 371},
    {26, "Data\\trips.dat", false, 0, {}, 0},
    {11, "Data\\remarks.dat", false, 0, {}, 0},
    {20, "", false, 0, {}, 0},
    {28, "", false, 0, {}, 0},
    {35, "Data\\tripsummaries.dat", false, 0, {}, 426},
    {36, "", false, 0, {}, 0},
    {37, "Data\\attachments.dat", false, 0, {}, 445},
    {38, "", false, 0, {}, 0},
};

// Numbers in the archive are little-endian, whatever the machine. The function does not check the
// range, so callers assert the archive's size first; the last read in an empty archive starts at
// 368 and ends exactly at 372.
std::uint32_t UInt32At(const QByteArray &ABytes, qsizetype AOffset)
{
    return qFromLittleEndian<std::uint32_t>(ABytes.constData() + AOffset);
}

// Bytes of one record as the archive holds it.
qsizetype RecordSize(TBasicDataObject *ARecord)
{
    // Writes the record to memory and measures it, because a record has no fixed size to look up.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ARecord->WriteToStream(buffer);
    return buffer.size();
}

} // namespace

class TripDatabaseArchive : public TvDatabaseTest
{
};

TEST_F(TripDatabaseArchive, RegistersTheTablesInOrderWithTheirKeysAndIndexes)
{
    // Both the table list and the expected rows are indexed up to 22 below, so another count ends
    // the test here.
    ASSERT_EQ(Store->GetContainerCount(), 23);
    for (std::int32_t i = 0; i < 23; ++i) {
        const TExpectedTable &expected = ExpectedTables[i];
        SCOPED_TRACE(expected.Type);
        Dbstorage::TGlobalContainer *table = Store->GetContainer(i);
        EXPECT_EQ(table->TypeId, expected.Type);
        EXPECT_EQ(table->FileName, QByteArray(expected.FileName));
        EXPECT_EQ(table->Name, QByteArray());
        EXPECT_EQ(table->IsDictionary, expected.Dictionary);
        EXPECT_EQ(table->DirectoryTypeId, expected.Directory);
        EXPECT_EQ(table->KeyColumns.Members(), expected.Keys);
        // An expected Index of 0 means no index at all; otherwise there must be exactly one, and
        // it must be found under that property number, such as 123 for vehicles.
        EXPECT_EQ(table->GetMultiIndexCount(), expected.Index != 0 ? 1 : 0);
        if (expected.Index != 0) {
            EXPECT_NE(table->GetMultiIndexByProperty(expected.Index), nullptr);
        }
    }
}

TEST_F(TripDatabaseArchive, AnEmptyDatabaseIs372BytesOfHeaderAndNineteenEmptySections)
{
    Store->ClearAll();
    const QByteArray archive = Archive(*Store);
    // 30 bytes before the first section and 19 sections of 18 bytes: 30 + 342 = 372.
    ASSERT_EQ(archive.size(), 372);
    EXPECT_EQ(archive.left(14), QByteArray("TV100MRV09_BCK"));
    // The reserved field, written as zeros. The eight bytes before it, from 14 to 21, are not
    // compared here.
    EXPECT_EQ(archive.mid(22, 8), QByteArray(8, '\0'));
    for (int section = 0; section < 19; ++section) {
        SCOPED_TRACE(section);
        // A section header is a 10-byte mark followed by two 4-byte numbers, so section 0 starts
        // at 30, section 1 at 48 and section 18 at 354.
        const qsizetype at = 30 + section * 18;
        EXPECT_EQ(archive.mid(at, 10), QByteArray("TV195MRV23"));
        EXPECT_EQ(UInt32At(archive, at + 10), 0u);
        EXPECT_EQ(UInt32At(archive, at + 14), 0u);
    }
}

TEST_F(TripDatabaseArchive, SectionsFollowTheRegistrationOfThePersistedTables)
{
    // Each persisted table gets a last id of its own, which its section header carries.
    std::vector<std::int32_t> persisted;
    for (const TExpectedTable &t : ExpectedTables)
        if (t.FileName[0] != '\0')
            persisted.push_back(t.Type);
    ASSERT_EQ(persisted.size(), 19u);
    // A different number per table makes a swap of two sections visible: routes get 1016,
    // destinations 1017.
    for (std::size_t i = 0; i < persisted.size(); ++i)
        Table(persisted[i])->LastId = 1000 + persisted[i];
    const QByteArray archive = Archive(*Store);
    // The size is that of an empty database although nothing was cleared here, so the built-in
    // entries add no bytes to the archive.
    ASSERT_EQ(archive.size(), 372);
    for (std::size_t i = 0; i < persisted.size(); ++i) {
        SCOPED_TRACE(persisted[i]);
        // The last id is the second number of the section header, 14 bytes in: at 44 for routes
        // and at 62 for destinations.
        EXPECT_EQ(UInt32At(archive, 30 + qsizetype(i) * 18 + 14), 1000u + persisted[i]);
    }
}

TEST_F(TripDatabaseArchive, ADatabaseWithATripOfEachKindRestoresToEqualObjectsAndBytes)
{
    auto domestic = MakeFullTrip(1, QStringLiteral("1/2024"));
    auto foreign = MakeFullTrip(2, QStringLiteral("Z/1/2024"));
    Store->InsertObjectTree(domestic.get());
    Store->InsertObjectTree(foreign.get());
    // The route, the person and the memo are stored outside the trips, so that the archive also
    // has to carry entries that no trip leads to.
    TRoute route;
    route.From = QStringLiteral("Kraków");
    route.To = QStringLiteral("Wrocław");
    route.Length = 270.4;
    AddListed(&route);
    TPerson person;
    person.Name = QStringLiteral("Anna Nowak");
    AddListed(&person);
    TMemoDictItem memo;
    memo.DictionaryId = 2u;
    memo.Text = QStringLiteral("Uwaga & <zapis>");
    Store->InsertObject(&memo);

    QStringList before;
    for (TTrip *trip : {domestic.get(), foreign.get()}) {
        // Reads each trip into a new object by its id, so that the texts collected describe what
        // the database holds and not the objects built above.
        TTrip read;
        read.SetId(trip->GetId());
        Store->ReadObjectTree(&read);
        DescribeTree(&read, before);
    }
    const std::int32_t countries = Table(otCountry)->Count();
    // Without this, the later comparison of the country counts could pass with zero on both sides.
    ASSERT_GT(countries, 0);

    // The size is the header and, per persisted table, its section header and records.
    qsizetype expectedSize = 30;
    for (const TExpectedTable &t : ExpectedTables)
        if (t.FileName[0] != '\0') {
            expectedSize += 18;
            for (TBasicDataObject *record : Table(t.Type)->Records)
                expectedSize += RecordSize(record);
        }
    // Both archives are taken before the loop, whose first step clears the database.
    const QByteArray plain = Archive(*Store);
    EXPECT_EQ(plain.size(), expectedSize);
    const QByteArray zipped = Archive(*Store, true);

    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        Store->ClearAll();
        // ClearAll takes the built-in entries away too, and they do not come back with the
        // archive, so they are filled in again. The next test does this after the restore instead.
        FillBuiltInTables(*Store);
        QByteArray bytes = compressed ? zipped : plain;
        if (compressed) {
            QBuffer buffer;
            // setData has no effect on an open QBuffer, so it has to come before open.
            buffer.setData(zipped);
            buffer.open(QIODevice::ReadWrite);
            ASSERT_TRUE(IsZipStream(buffer));
            UnzipStreamInPlace(buffer);
            // Unzipping replaces the buffer's content, so the bytes are fetched afterwards.
            // Restore then gets a plain archive in both rounds.
            bytes = buffer.data();
        }
        Restore(*Store, bytes);
        QStringList after;
        for (TTrip *trip : {domestic.get(), foreign.get()}) {
            TTrip read;
            read.SetId(trip->GetId());
            Store->ReadObjectTree(&read);
            DescribeTree(&read, after);
        }
        EXPECT_EQ(after, before);
        // Saving the restored database must give the first archive again, apart from what Undated
        // takes out. This also covers stored data that the trip descriptions do not show.
        EXPECT_EQ(Undated(Archive(*Store)), Undated(plain));
        EXPECT_EQ(Table(otCountry)->Count(), countries);
    }
}

TEST_F(TripDatabaseArchive, TripKindsAndStagesComeFromTheBuiltInTablesWhateverADatabaseWasSavedWith)
{
    // A database saved by a program whose built-in names began with a blank.
    for (std::int32_t type : {std::int32_t(otTripType), std::int32_t(otTripStage)})
        for (TBasicDataObject *record : Table(type)->Records) {
            TObjectProperty *name = record->GetProperty(0);
            name->SetAsString(QLatin1Char(' ') + name->AsString());
        }
    // Makes sure the altered names really are in the tables; otherwise the checks after the
    // restore would prove nothing.
    ASSERT_EQ(Query(41).Cell(0, 1), QStringLiteral(" krajowa"));
    const std::uint32_t tripId = AddTrip(1, QStringLiteral("3/2024"));
    const QByteArray archive = Archive(*Store);
    // The names are no part of the file: trips and legs keep only the ids.
    EXPECT_FALSE(archive.contains("krajow"));
    EXPECT_FALSE(archive.contains("zagraniczn"));

    // Start-up: cleared, restored, then filled from the built-in tables.
    Store->ClearAll();
    Restore(*Store, archive);
    FillBuiltInTables(*Store);
    const TQueryLists kinds = Query(41);
    // Two rows, not four: filling the tables after a restore must not double the kinds.
    ASSERT_EQ(kinds.RowCount(), 2);
    EXPECT_EQ(kinds.Cell(0, 1), QStringLiteral("krajowa"));
    EXPECT_EQ(kinds.Cell(1, 1), QStringLiteral("zagraniczna"));
    const TQueryLists stages = Query(45);
    ASSERT_EQ(stages.RowCount(), 2);
    EXPECT_EQ(stages.Cell(0, 1), QStringLiteral("krajowy"));
    EXPECT_EQ(stages.Cell(1, 1), QStringLiteral("zagraniczny"));
    TTrip read;
    read.SetId(tripId);
    Store->ReadObjectTree(&read);
    // The trip still holds the id 1, which now leads to the built-in name without the blank.
    EXPECT_EQ(read.Type, 1u);
}

TEST_F(TripDatabaseArchive, AFileSavedCompressedRestoresIntoAClearedDatabase)
{
    testsupport::TempDir dir;
    auto trip = MakeFullTrip(1, QStringLiteral("7/2024"));
    Store->InsertObjectTree(trip.get());
    const QByteArray plain = Undated(Archive(*Store));
    const QString file = dir.file(QStringLiteral("trevio.dat"));
    Store->SaveArchiveToFile(file, true);
    Store->ClearAll();
    // The information is read from the compressed file on its own, before the restore and with the
    // database still cleared.
    Dbstorage::TArchiveInformation information;
    Store->ReadArchiveFileInformation(file, information);
    EXPECT_EQ(information.Token, QByteArray("TV100MRV09_BCK"));
    EXPECT_EQ(DateTimeToQDateTime(information.Date).date(), QDate(2024, 3, 15));
    Store->RestoreArchiveFromFile(file);
    // No built-in tables are filled here, and the archive still comes out the same, as their
    // entries are not part of it.
    EXPECT_EQ(Undated(Archive(*Store)), plain);
}

TEST_F(TripDatabaseArchive, TheReservedBytesAreSkippedWhateverTheyHold)
{
    AddTrip(1, QStringLiteral("3/2024"));
    QByteArray archive = Archive(*Store);
    // Eight bytes take the place of eight, so the first section still starts at 30. The new bytes
    // include the beginning of a section mark, which would mislead a reader that looked for the
    // mark instead of counting.
    archive.replace(22, 8, QByteArray("\xFF\x01TV195M", 8));
    Store->ClearAll();
    Restore(*Store, archive);
    ASSERT_EQ(Table(otTrip)->Count(), 1);
    EXPECT_EQ(static_cast<TTrip *>(Table(otTrip)->GetItem(0))->SeqNo.AsString(), QStringLiteral("3/2024"));
}

TEST_F(TripDatabaseArchive, DamagedArchivesAreCorruptedAndLeaveTheDatabaseAsItWas)
{
    AddTrip(1, QStringLiteral("1/2024"));
    const QByteArray good = Archive(*Store);
    QByteArray lowerCase = good;
    lowerCase.replace(0, 14, "tv100mrv09_bck");
    QByteArray otherCase = good;
    // Index 13 is the last character of the signature, so a comparison that ignored case or
    // stopped early would accept it.
    otherCase[13] = 'k';
    // The cuts fall at different depths: 21 is one byte short of the 22 before the reserved field,
    // 26 lies inside that field, and 30 ends right before the first section. The last of these is
    // refused as well, because even an empty database has its 19 sections.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"signature in small letters", lowerCase},         {"one letter of the signature in another case", otherCase},
        {"shorter than the header", good.left(21)},        {"header without the reserved field", good.left(26)},
        {"header and reserved field only", good.left(30)}, {"a section cut short", good.left(good.size() - 3)},
    };
    // Added after the good archive was made. A restore that went through would leave one trip, and
    // one that failed after clearing would leave none, so a count of 2 means that the tables were
    // not touched.
    AddTrip(2, QStringLiteral("Z/9"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(Restore(*Store, c.Bytes), Dbstorage::ECorruptedStorage);
        EXPECT_EQ(Table(otTrip)->Count(), 2);
    }
}

TEST_F(TripDatabaseArchive, OnlyTheSignatureTmpKeepsTablesFromReading)
{
    // The token must match exactly: small letters, a trailing blank or an empty token do not count
    // as "TMP".
    const struct
    {
        const char *Token;
        bool Readable;
    } rows[] = {{"TMP", false}, {"tmp", true}, {"TV100MRV09_BCK", true}, {"", true}, {"TMP ", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Token);
        EXPECT_EQ(Store->CanReadContainer(QByteArray("any"), QByteArray(row.Token)), row.Readable);
        // Repeated with an empty first argument, to show that the answer depends on the token.
        EXPECT_EQ(Store->CanReadContainer(QByteArray(), QByteArray(row.Token)), row.Readable);
    }
    EXPECT_TRUE(Store->IsValidArchiveSignature("TV100MRV09_BCK"));
    EXPECT_FALSE(Store->IsValidArchiveSignature("TV100MRV09_BCk"));
    // A correct beginning is not enough; the signature has to be complete.
    EXPECT_FALSE(Store->IsValidArchiveSignature("TV100MRV09"));
}
