// An archive written by an earlier build of the program (fixtures/archive-before.dat) must
// restore to exactly the same records: every persisted table, every record, every field
// (fixtures/archive-before.txt), and must be written back byte for byte.

#include "ArchiveBytesTestSupport.h"
#include "TvDatabaseTestSupport.h"

#include "testsupport/TempDir.h"

#include <QFile>

using namespace ArchiveBytes;
using namespace TvTest;

namespace {

QString Fixture(const char *AName)
{
    return QStringLiteral(TRIPMODEL_FIXTURES "/") + QString::fromLatin1(AName);
}

QByteArray ReadFixture(const char *AName)
{
    QFile file(Fixture(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
    return file.readAll();
}

// A property's text on one line.
QString Escaped(QString AText)
{
    return AText.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// Every persisted table in archive order: its type, count and last id, then each record
// as its id and every property's id and text.
QStringList DescribeTables(Dbstorage::TTvDBStorage &AStore)
{
    QStringList lines;
    for (std::int32_t i = 0; i < AStore.GetContainerCount(); ++i) {
        Dbstorage::TGlobalContainer *table = AStore.GetContainer(i);
        if (table->FileName.isEmpty())
            continue;
        lines << QStringLiteral("table %1 count %2 last %3").arg(table->TypeId).arg(table->Count()).arg(table->LastId);
        for (TBasicDataObject *record : table->Records) {
            QString line = QStringLiteral("  #%1:").arg(record->GetId());
            for (std::int32_t k = 0; k < record->GetPropertyCount(); ++k)
                line += QStringLiteral(" %1=%2")
                            .arg(record->GetProperty(k)->GetId())
                            .arg(Escaped(record->GetProperty(k)->AsString()));
            lines << line;
        }
    }
    return lines;
}

} // namespace

class ArchiveFixture : public TvDatabaseTest
{
protected:
    // The database the fixture was saved from: both kinds of full trip, one more trip
    // deleted again so that ids have a gap, and dictionary entries of their own.
    void BuildDatabase()
    {
        auto domestic = MakeFullTrip(1, QStringLiteral("1/2024"));
        auto gone = MakeFullTrip(1, QStringLiteral("2/2024"));
        auto foreign = MakeFullTrip(2, QStringLiteral("Z/1/2024"));
        Store->InsertObjectTree(domestic.get());
        Store->InsertObjectTree(gone.get());
        Store->InsertObjectTree(foreign.get());
        Store->DeleteObjectTree(gone.get());
        TRoute route;
        route.From = QStringLiteral("Kraków");
        route.Via = QStringLiteral("Katowice");
        route.To = QStringLiteral("Wrocław");
        route.Length = 270.4;
        route.Remarks = QStringLiteral("Autostrada\r\nA4");
        AddListed(&route);
        TPerson person;
        person.Name = QStringLiteral("Anna Nowak-Żółć");
        person.Address = QStringLiteral("ul. Polna 5\r\n00-001 Warszawa");
        AddListed(&person);
        TMemoDictItem memo;
        memo.DictionaryId = 2u;
        memo.Text = QStringLiteral("Uwaga & <zapis>");
        Store->InsertObject(&memo);
    }
};

TEST_F(ArchiveFixture, TheDatabaseOfTheFixtureIsStillWrittenToTheSameBytes)
{
    BuildDatabase();
    EXPECT_EQ(Undated(Archive(*Store)), Undated(ReadFixture("archive-before.dat")));
}

TEST_F(ArchiveFixture, AnArchiveOfAnEarlierBuildRestoresFieldByFieldAndIsWrittenBackUnchanged)
{
    const QByteArray archive = ReadFixture("archive-before.dat");
    const QStringList expected =
        QString::fromUtf8(ReadFixture("archive-before.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(expected.size(), 40);

    // From memory and from a file, each into a database that held something else before.
    testsupport::TempDir dir;
    const QString file = dir.write(QStringLiteral("trevio.dat"), archive);
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile);
        AddTrip(1, QStringLiteral("before/restore"));
        if (fromFile)
            Store->RestoreArchiveFromFile(file);
        else {
            QBuffer buffer;
            buffer.setData(archive);
            buffer.open(QIODevice::ReadOnly);
            Store->RestoreArchive(buffer);
        }
        EXPECT_EQ(DescribeTables(*Store), expected);
        EXPECT_EQ(Undated(Archive(*Store)), Undated(archive));
    }
}

// The fixture's persons hold their addresses with CR LF, as an earlier build stored what it
// imported. The file opens as before, and the person typed again in a trip's window (whose
// text holds LF) is the listed person: saving it to the dictionary, as a saved trip does,
// adds no second person.
TEST_F(ArchiveFixture, APersonOfAnArchiveWithCrLfAddressesTypedAgainIsNoSecondPerson)
{
    testsupport::TempDir dir;
    Store->RestoreArchiveFromFile(dir.write(QStringLiteral("trevio.dat"), ReadFixture("archive-before.dat")));
    TBasicDataObject *listed = Table(otPerson)->FindById(4);
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->FindProperty(PERSON_ADDRESS)->AsString(), QStringLiteral("ul. Polna 5\r\n00-001 Warszawa"));
    const std::int32_t persons = Table(otPerson)->Count();
    const std::int32_t entries = Query(lqPersonsDir).RowCount();

    TPerson typed;
    typed.Name = QStringLiteral("Anna Nowak-Żółć");
    typed.Address = QStringLiteral("ul. Polna 5\n00-001 Warszawa");
    TSmartColsRange changed;
    changed << PERSON_NAME << PERSON_ADDRESS << PERSON_POST;
    typed.SetChangedColumns(changed);
    const TDuplicateOptions update{3, 1};
    const TDictionaryOptions dictionary;
    typed.InsertTreeIntoDatabase(&update, &dictionary);
    EXPECT_EQ(Table(otPerson)->Count(), persons);
    EXPECT_EQ(Query(lqPersonsDir).RowCount(), entries);
    // The listed person takes the text as typed.
    EXPECT_EQ(Table(otPerson)->FindById(4)->FindProperty(PERSON_ADDRESS)->AsString(),
              QStringLiteral("ul. Polna 5\n00-001 Warszawa"));
}
