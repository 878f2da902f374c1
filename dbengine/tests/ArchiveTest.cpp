/*
 * Two stores with different contents are the ground for these tests: one is archived, the other
 * takes the restore. The helpers keep archives in memory, so that a test can cut, patch or rebuild
 * the bytes before giving them back. The expected layout is put together from the blocks that the
 * tables themselves write, and a refused restore is shown to have changed nothing by comparing
 * snapshots taken before and after it. The clock must be fixed before an archive is written,
 * because the header carries the time.
 */
#include "StoreTestModel.h"

#include "Dbappcommonsdateutils.h"
#include "base/Clock.h"
#include "testsupport/FileMode.h"
#include "testsupport/TempDir.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace Dbstorage;
using namespace StoreTestModel;
using TestModel::TChild;
using TestModel::TItem;

namespace {

// The clock stands at this moment for the whole of a test, so two archives of an unchanged store
// are equal byte for byte and the header's date can be computed beforehand.
const QDateTime WrittenAt(QDate(2024, 5, 6), QTime(7, 8, 9));

// A store with records in every table, a deleted child (so the last id is above the
// count) and texts outside ASCII.
void Fill(TTestStore &AStore, const QString &ATag)
{
    // The children take ids 1, 2 and 3. Id 2 is then deleted and the parent's own child takes 4,
    // which leaves three records with a last id of 4. The layout test reads both numbers from the
    // archive.
    for (const QString &name : {ATag + QStringLiteral(" zażółć"), ATag + " b", ATag + " c"}) {
        TChild child;
        child.Name = name;
        AStore.InsertObject(&child);
    }
    AStore.DeleteObject(TestModel::ChildType, 2);
    TestModel::TParent parent;
    parent.Name = ATag + " parent";
    parent.Amount = Currency::FromRaw(123456);
    parent.Child->Name = ATag + " own child";
    for (int i = 0; i < 3; ++i)
        static_cast<TItem *>(parent.Items->AddNew())->Name = ATag + QStringLiteral(" item %1").arg(i);
    AStore.InsertObjectTree(&parent);
    TKind kind;
    kind.Name = ATag + " kind";
    AStore.InsertObject(&kind);
    // This call is what puts records in the entries table. The test with the excluded table needs
    // them there, as it has to see them disappear.
    const TDictionaryOptions dictionary;
    AStore.AddToDictionary(&kind, &dictionary);
    TSeed seed;
    seed.Code = ATag + " seed";
    AStore.InsertObject(&seed);
}

// The clock is not set here, so a caller outside the fixture would get the current time in the
// header. The bytes are taken before the buffer goes out of scope.
QByteArray Archive(TTestStore &AStore, bool ACompress)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    AStore.WriteArchive(stream, ACompress);
    return stream.data();
}

// Exceptions of the restore pass straight through, and the tests for damaged archives count on
// that.
void Restore(TTestStore &AStore, const QByteArray &AArchive)
{
    QBuffer stream;
    stream.setData(AArchive);
    stream.open(QIODevice::ReadOnly);
    AStore.RestoreArchive(stream);
}

// Gives the block of one table exactly as it stands in an archive. Its size also serves to find
// where the next block begins, so the tests need no offsets written out by hand.
QByteArray TableBlock(TGlobalContainer *ATable)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ATable->WriteToStream(stream);
    return stream.data();
}

class Archives : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The extra child gives the target's children a last id of 5 against 4 in the source.
        // Without it, the id handed out after a restore could not show whose counter is in use.
        Clock::SetFixed(WrittenAt);
        Fill(FSource, "source");
        Fill(FTarget, "target");
        InsertExtraChild(FTarget);
    }
    void TearDown() override { Clock::Release(); }

    static void InsertExtraChild(TTestStore &AStore)
    {
        TChild child;
        child.Name = "only in the target";
        AStore.InsertObject(&child);
    }

    // Members are built in the order of declaration and destroyed in reverse, so the model is in
    // place before both stores and outlives them.
    Scope FModel;
    TTestStore FSource;
    TTestStore FTarget;
    testsupport::TempDir FDir;
};

TEST_F(Archives, LayoutOfTheTripStoreArchive)
{
    const QByteArray archive = Archive(FSource, false);

    QByteArray expected("TV100MRV09_BCK");
    // The date is a double of 8 bytes. Its bits go through an integer, so that the expected bytes
    // are little-endian on any host.
    const double date = QDateTimeToDateTime(WrittenAt);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &date, sizeof bits);
    char dateBytes[8];
    qToLittleEndian<std::uint64_t>(bits, dateBytes);
    expected.append(dateBytes, 8);
    expected.append(8, '\0');
    // 14 bytes of token, 8 of date and 8 of zeros make 30. The later offsets count from here,
    // hence an assertion that stops the test.
    ASSERT_EQ(30, expected.size());
    // Persisted tables in registration order; the in-memory seeds are not written.
    for (std::int32_t type : std::vector<std::int32_t>{TestModel::ChildType, TestModel::ParentType, KindType, EntryType,
                                                       TestModel::ItemType})
        expected += TableBlock(FSource.GetContainerByType(type));
    EXPECT_EQ(expected.toHex(), archive.toHex());

    // The first block: token, record count 3 (two children and the parent's own), last id 4.
    EXPECT_EQ(QByteArray("TV195MRV23"), archive.mid(30, 10));
    // The block starts at 30 and its token takes 10 bytes, so the count lies at 40 and the last id
    // at 44.
    EXPECT_EQ(3u, qFromLittleEndian<std::uint32_t>(archive.constData() + 40));
    EXPECT_EQ(4u, qFromLittleEndian<std::uint32_t>(archive.constData() + 44));
}

TEST_F(Archives, EmptyDatabaseIsHeaderAndEmptyBlocks)
{
    TTestStore empty;
    // A table without records still writes its token, count and last id: 10 + 4 + 4 = 18 bytes.
    // The whole archive is then 30 + 90 = 120 bytes.
    const QByteArray archive = Archive(empty, false);
    // 30 bytes of header, then 18 bytes for each of the five persisted tables.
    EXPECT_EQ(30 + 5 * 18, archive.size());
    EXPECT_EQ(Block("TV195MRV23", 0, 0).repeated(5), archive.mid(30));
}

TEST_F(Archives, RestoreReplacesPersistedTablesAndKeepsInMemoryOnes)
{
    const QByteArray seedsBefore = TableBlock(FTarget.GetContainerByType(SeedType));
    Restore(FTarget, Archive(FSource, false));
    // The seeds of the two stores carry different tags and the restore leaves them alone, so the
    // comparison is made with the flag set on both sides; the seeds are checked by themselves on
    // the next line.
    EXPECT_EQ(Snapshot(FSource, true).toHex(), Snapshot(FTarget, true).toHex());
    EXPECT_EQ(seedsBefore, TableBlock(FTarget.GetContainerByType(SeedType)));
    EXPECT_EQ(5, FTarget.RestoredTables);
    EXPECT_EQ(1, FTarget.RestoredArchives);

    // Ids go on from the archive's last ids.
    TChild child;
    // The target had already reached 5 and would have given 6 by its own counter. Getting 5 shows
    // that the archive's last id of 4 has taken over.
    FTarget.InsertObject(&child);
    EXPECT_EQ(5u, child.GetId());
    // The restored tables are the ones the store finds by type.
    for (std::int32_t i = 0; i < FTarget.GetContainerCount(); ++i) {
        TGlobalContainer *table = FTarget.GetContainer(i);
        EXPECT_EQ(table, FTarget.GetContainerByType(table->TypeId));
        EXPECT_EQ(&FTarget, table->Storage);
    }
    // Secondary indexes come back with the records.
    TestModel::TParent parent;
    // Only the id is set before the read. The three items have to be found through their link to
    // the parent, which fails if the records came back without their index.
    parent.SetId(1);
    FTarget.ReadObjectTree(&parent);
    EXPECT_EQ(3, parent.Items->GetItemCount());
}

TEST_F(Archives, ZipAndPlainFilesRestoreTheSameTables)
{
    const QString plain = FDir.file("trevio.dat");
    const QString zipped = FDir.file("backup.bck");
    FSource.SaveArchiveToFile(plain, false);
    FSource.SaveArchiveToFile(zipped, true);
    EXPECT_EQ(Archive(FSource, false), FDir.read("trevio.dat"));
    EXPECT_EQ(QByteArray("PK\x03\x04"), FDir.read("backup.bck").left(4));

    Scope model;
    TTestStore fromPlain, fromZip;
    fromPlain.RestoreArchiveFromFile(plain);
    fromZip.RestoreArchiveFromFile(zipped);
    EXPECT_EQ(Snapshot(FSource, true).toHex(), Snapshot(fromPlain, true).toHex());
    // The plain copy has just been matched with the source, so matching the ZIP copy with the
    // plain one ties all three together.
    EXPECT_EQ(Snapshot(fromPlain).toHex(), Snapshot(fromZip).toHex());

    TArchiveInformation information;
    FSource.ReadArchiveFileInformation(zipped, information);
    EXPECT_EQ(QByteArray("TV100MRV09_BCK"), information.Token);
    // An exact comparison of doubles is right here: the date is stored bit for bit and never
    // passes through text.
    EXPECT_EQ(QDateTimeToDateTime(WrittenAt), information.Date);
}

TEST_F(Archives, ZipIsReadableByOtherTools)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QString zipped = FDir.file("backup.bck");
    FSource.SaveArchiveToFile(zipped, true);
    QProcess process;
    // The script takes the file's path as an argument, so the path needs no quoting inside the
    // code. testzip() returns None when each member's checksum fits, and a failed assert ends
    // Python with a non-zero exit code.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "assert z.testzip() is None\n"
                                          "names = z.namelist()\n"
                                          "print(len(names))\n"
                                          "print(z.read(names[0]).hex())\n"),
                           zipped});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(0, process.exitCode()) << process.readAllStandardError().constData();
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(2, lines.size());
    EXPECT_EQ(QByteArray("1"), lines[0].trimmed());
    EXPECT_EQ(Archive(FSource, false).toHex(), lines[1].trimmed());
}

TEST_F(Archives, TruncatedArchivesChangeNothing)
{
    const QByteArray archive = Archive(FSource, false);
    const QByteArray before = Snapshot(FTarget);
    // Inside the header, inside the reserved bytes, at the first block, inside a block
    // header, inside a record, at every boundary between blocks, one byte short.
    std::vector<qsizetype> cuts{1, 13, 21, 22, 25, 29, 30, 35, 47, 52};
    qsizetype boundary = 30;
    for (std::int32_t type :
         std::vector<std::int32_t>{TestModel::ChildType, TestModel::ParentType, KindType, EntryType}) {
        boundary += TableBlock(FSource.GetContainerByType(type)).size();
        cuts.push_back(boundary);
        // A block header is 18 bytes long, so 20 bytes past the boundary lies two bytes into the
        // next table's records.
        cuts.push_back(boundary + 20);
    }
    cuts.push_back(archive.size() - 1);
    for (qsizetype cut : cuts) {
        SCOPED_TRACE(cut);
        ASSERT_LT(cut, archive.size());
        EXPECT_THROW(Restore(FTarget, archive.left(cut)), ECorruptedStorage);
        EXPECT_EQ(before, Snapshot(FTarget));
    }
    EXPECT_EQ(0, FTarget.RestoredArchives);
}

TEST_F(Archives, BadHeaders)
{
    const QByteArray before = Snapshot(FTarget);
    QByteArray wrongToken = Archive(FSource, false);
    wrongToken.replace(0, 14, "TV100MRV09_XXX");
    // 21 bytes are one short of token and date together. The wrong token has the right length, so
    // it is refused for its text alone.
    for (const QByteArray &bytes : {QByteArray(21, 'T'), wrongToken}) {
        EXPECT_THROW(Restore(FTarget, bytes), ECorruptedStorage);
        EXPECT_EQ(before, Snapshot(FTarget));
    }
    // Empty input is accepted without an exception, yet it neither clears the tables nor counts as
    // a restored archive.
    Restore(FTarget, QByteArray());
    EXPECT_EQ(before, Snapshot(FTarget));
    EXPECT_EQ(0, FTarget.RestoredArchives);

    QBuffer shortHeader;
    shortHeader.setData(QByteArray("TV100MRV09_BCK"));
    shortHeader.open(QIODevice::ReadOnly);
    TArchiveInformation information;
    EXPECT_THROW(FTarget.ReadArchiveInformation(shortHeader, information), ECorruptedStorage);
    // The token was there in full, but the date was not. The structure stays untouched instead of
    // being half filled.
    EXPECT_TRUE(information.Token.isEmpty());
    EXPECT_EQ(0.0, information.Date);
}

TEST_F(Archives, DamagedFifthBlockKeepsEveryTable)
{
    QByteArray archive = Archive(FSource, false);
    qsizetype fifth = 30;
    for (std::int32_t type :
         std::vector<std::int32_t>{TestModel::ChildType, TestModel::ParentType, KindType, EntryType})
        fifth += TableBlock(FSource.GetContainerByType(type)).size();
    ASSERT_EQ(QByteArray("TV195MRV23"), archive.mid(fifth, 10));
    // Four good blocks come before the damaged one. The target can stay as it was only if no table
    // is replaced until the last block has been read.
    archive.replace(fifth, 10, "XX195MRV23");
    const QByteArray before = Snapshot(FTarget);
    EXPECT_THROW(Restore(FTarget, archive), ECorruptedStorage);
    EXPECT_EQ(before, Snapshot(FTarget));
}

TEST_F(Archives, ExcludedTableComesOutEmpty)
{
    // An archive whose writer had no block for the directory table.
    QByteArray archive = Archive(FSource, false).left(30);
    for (std::int32_t type :
         std::vector<std::int32_t>{TestModel::ChildType, TestModel::ParentType, KindType, TestModel::ItemType})
        archive += TableBlock(FSource.GetContainerByType(type));
    FTarget.SkippedName = "entries";
    // The table must hold something beforehand, or finding it empty after the restore would prove
    // nothing.
    ASSERT_GT(FTarget.GetObjectCount(EntryType), 0);
    Restore(FTarget, archive);
    EXPECT_EQ(0, FTarget.GetObjectCount(EntryType));
    EXPECT_EQ(1u, FTarget.GetContainerByType(EntryType)->NextId());
    // The items come after the skipped table in the archive. Their equality shows that the reader
    // did not lose its place by expecting a block for the entries.
    EXPECT_EQ(TableBlock(FSource.GetContainerByType(TestModel::ItemType)),
              TableBlock(FTarget.GetContainerByType(TestModel::ItemType)));
}

TEST_F(Archives, FailedSaveLeavesTheOldFile)
{
    FSource.SaveArchiveToFile(FDir.file("trevio.dat"), false);
    const QByteArray old = FDir.read("trevio.dat");
    ASSERT_FALSE(old.isEmpty());

    FTarget.VersionSign = "TV195";
    EXPECT_THROW(FTarget.SaveArchiveToFile(FDir.file("trevio.dat"), false), Exception);
    EXPECT_EQ(old, FDir.read("trevio.dat"));
    // The table sign is put back before the archive sign is spoiled, so each of the two failures
    // has one cause. The second save asks for a ZIP, which covers both ways of writing.
    FTarget.VersionSign = "TV195MRV23";
    FTarget.ArchiveVersionSign = "TV100";
    EXPECT_THROW(FTarget.SaveArchiveToFile(FDir.file("trevio.dat"), true), Exception);
    EXPECT_EQ(old, FDir.read("trevio.dat"));

    // A folder that cannot take the file.
    FDir.write("blocked", "a file, not a folder");
    EXPECT_THROW(FSource.SaveArchiveToFile(FDir.file("blocked/trevio.dat"), false), Exception);
    EXPECT_EQ(QByteArray("a file, not a folder"), FDir.read("blocked"));
}

TEST_F(Archives, UnreadableFiles)
{
    const QByteArray before = Snapshot(FTarget);
    // The handler for a damaged storage stands first, so that the general one below cannot take
    // such an exception and hide the wrong type.
    try {
        FTarget.RestoreArchiveFromFile(FDir.file("missing.dat"));
        FAIL() << "no exception";
    } catch (const ECorruptedStorage &) {
        FAIL() << "a missing file is not a damaged one";
    } catch (const Exception &) {
    }
    EXPECT_EQ(before, Snapshot(FTarget));

    // A damaged ZIP archive is a damaged database.
    FSource.SaveArchiveToFile(FDir.file("backup.bck"), true);
    const QByteArray zipped = FDir.read("backup.bck");
    // One file is cut in half. The other keeps its first 40 bytes, so it still begins as a ZIP,
    // and goes on with filler.
    for (const QByteArray &damaged : {zipped.left(zipped.size() / 2), zipped.left(40) + QByteArray(200, 'x')}) {
        FDir.write("damaged.bck", damaged);
        EXPECT_THROW(FTarget.RestoreArchiveFromFile(FDir.file("damaged.bck")), ECorruptedStorage);
        TArchiveInformation information;
        EXPECT_THROW(FTarget.ReadArchiveFileInformation(FDir.file("damaged.bck"), information), ECorruptedStorage);
        EXPECT_EQ(before, Snapshot(FTarget));
    }
}

} // namespace

TEST_F(Archives, DatabaseAndBackupFilesAreForTheUserOnly)
{
    // Under this mask a file created with the usual 0666 would come out as 0644. A mode of 0600
    // therefore has to come from the saving code and not from the environment.
    const testsupport::ScopedUmask umask(022);
    // A file left by an earlier version, open to everyone.
    FDir.write("trevio.dat", "old");
    ASSERT_TRUE(QFile::setPermissions(FDir.file("trevio.dat"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(0644, testsupport::FileMode(FDir.file("trevio.dat")));
    FSource.SaveArchiveToFile(FDir.file("trevio.dat"), false);
    // Overwriting must not keep the wider mode of the file that stood there before.
    EXPECT_EQ(0600, testsupport::FileMode(FDir.file("trevio.dat")));
    FSource.SaveArchiveToFile(FDir.file("backup.bck"), true);
    EXPECT_EQ(0600, testsupport::FileMode(FDir.file("backup.bck")));

    TGlobalContainer *table = FSource.GetContainerByType(TestModel::ChildType);
    table->FileName = QFile::encodeName(FDir.file("children.tbl"));
    table->SaveToFile();
    EXPECT_EQ(0600, testsupport::FileMode(FDir.file("children.tbl")));
}
