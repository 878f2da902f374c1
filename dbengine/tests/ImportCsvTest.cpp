// The CSV import into a dictionary table (action 15).

#include "ProtocolTestModel.h"

#include <gtest/gtest.h>

using namespace Network;
using namespace ProtocolTestModel;

namespace {

// Each test gets a fixture of its own, so it starts with a new S. Import sends a whole request
// through Process and Stored then reads the container directly, so the count in the reply and the
// stored records are checked apart.
class ImportCsv : public ::testing::Test
{
protected:
    // An import of the CSV text into the keyed table with columns A, B, C, D.
    QByteArray Import(const QByteArray &ACsv, const TRequestLines &AOptions = {})
    {
        TRequest request;
        request.Add(KwAction, actImportCsv);
        request.Add(KwObjectType, KeyedType);
        request.Add(KwColumns, QStringLiteral("3210;3211;3212;3213"));
        request.Add(KwCsvData, QString::fromUtf8(ACsv));
        TRequestLines lines;
        request.WriteLines(lines, -1);
        lines += AOptions;
        return Process(S.Server, lines);
    }

    QStringList Stored()
    {
        QStringList rows;
        Dbstorage::TGlobalContainer *table = S.Store.GetContainerByType(KeyedType);
        for (TBasicDataObject *record : table->Records) {
            // The cast is unchecked and relies on the KeyedType container holding nothing but
            // TKeyed records.
            auto *keyed = static_cast<TKeyed *>(record);
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(keyed->A.AsString(), keyed->B.AsString(), keyed->C.AsString(), keyed->D.AsString());
        }
        return rows;
    }

    ProtocolTestModel::Scope S;
};

QByteArray Lines(int ACount, bool ATrailingBreak)
{
    // The names n0, n1 and so on differ, so no record is dropped as a repeat. Lines(2, false)
    // gives "n0,1,0,2024-01-01\r\nn1,1,0,2024-01-01"; with true one more CRLF ends the text.
    QByteArray text;
    for (int i = 0; i < ACount; ++i)
        text += "n" + QByteArray::number(i) + ",1,0,2024-01-01" + (i + 1 < ACount || ATrailingBreak ? "\r\n" : "");
    return text;
}

} // namespace

TEST_F(ImportCsv, RefusesBeforeStoringAnything)
{
    // The last two rows tell which column is needed: 3210;3212 is refused for the missing 3211,
    // while 3210;3211 gets as far as the cell count. There "a,1" fits the two columns and only
    // "b,2,3" has a cell too many, yet "a,1" is not stored either.
    struct Row
    {
        const char *Name;
        TRequestLines Lines;
        std::uint32_t Code;
    } rows[] = {
        {"no table", {"action=15", "objecttype=4000", "columns=1", "csvdata=a"}, ecDbQueryFailed},
        {"not a dictionary", {"action=15", "objecttype=3000", "columns=3030", "csvdata=a"}, ecOperationForbidden},
        {"key column missing",
         {"action=15", "objecttype=3200", "columns=3210;3212", "csvdata=a,1"},
         ecCsvLacksRequiredColumns},
        {"cell count",
         {"action=15", "objecttype=3200", "columns=3210;3211", "csvdata=a,1%0D%0Ab,2,3"},
         ecCsvInvalidColumnCount},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        const QByteArray reply = Process(S.Server, row.Lines);
        EXPECT_TRUE(reply.startsWith("FAIL\r\n" + QByteArray::number(row.Code) + "\r\n")) << reply.toStdString();
        EXPECT_EQ(0, S.Store.GetObjectCount(KeyedType));
    }
}

TEST_F(ImportCsv, AcceptsAtMost5001Lines)
{
    EXPECT_EQ(Reply("5000"), Import("A,B,C,D\r\n" + Lines(5000, false), {"csvincludesheaders="}));
    const QByteArray refused = Import("A,B,C,D\r\n" + Lines(5000, true), {"csvincludesheaders="});
    EXPECT_EQ(Reply("FAIL\r\n27\r\nPrzekroczona maksymalna liczba wierszy w źródłowym CSV (5000). Aby zaimportować "
                    "więcej danych należy podzielić je na części."),
              refused);
}

TEST_F(ImportCsv, ConvertsDatesAndDecimalsAndDropsRepeatedRecords)
{
    // The third line repeats the name "a" and is dropped though its other cells differ, so the
    // first one wins and the count is 2. With ; between the cells the comma is free to be the
    // decimal sign: 12,50 becomes 12.500000.
    const QByteArray reply = Import("a;1;12,50;31.12.2023\r\nb;2;0,5;01.02.2024\r\na;3;1;01.01.2000\r\n",
                                    {"csvfieldseparator=;", "csvdecimalseparator=,", "csvdateformat=dd.mm.yyyy"});
    EXPECT_EQ(Reply("2"), reply);
    EXPECT_EQ(QStringList({QStringLiteral("a|1|12.500000|2023-12-31"), QStringLiteral("b|2|0.500000|2024-02-01")}),
              Stored());
}

TEST_F(ImportCsv, ModesReplaceAddUpdateAndMerge)
{
    ASSERT_EQ(Reply("2"), Import("a,1,0,2024-01-01\r\nb,2,0,2024-01-01"));
    // The table holds a|1 and b|2, the text brings a|9 and c|9. Mode 2 adds c only, 3 updates a
    // only, 4 does both, and 1 puts the text in place of the table, so b is gone. Count is the
    // number of records written, not of those left.
    struct Row
    {
        const char *Mode;
        QByteArray Count;
        QStringList Names;
    } rows[] = {
        {"2", "1", {"a|1", "b|2", "c|9"}},
        {"3", "1", {"a|9", "b|2"}},
        {"4", "2", {"a|9", "b|2", "c|9"}},
        {"1", "2", {"a|9", "c|9"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Mode);
        // Each mode must start from the same two records, not from what the mode before it left.
        S.Store.ClearAll();
        ASSERT_EQ(Reply("2"), Import("a,1,0,2024-01-01\r\nb,2,0,2024-01-01"));
        EXPECT_EQ(Reply(row.Count),
                  Import("a,9,0,2024-01-01\r\nc,9,0,2024-01-01", {QByteArray("csvimportmode=") + row.Mode}));
        QStringList names;
        for (const QString &stored : Stored())
            names << stored.section(QLatin1Char('|'), 0, 1);
        names.sort();
        EXPECT_EQ(row.Names, names);
    }
}

TEST_F(ImportCsv, ATextWithoutRecordsIsRefusedInEveryModeAndKeepsTheDictionary)
{
    // This record must survive all 16 runs, those in mode 1 included, which with a valid text
    // would replace it.
    ASSERT_EQ(Reply("1"), Import("a,1,0,2024-01-01"));
    const struct
    {
        const char *Name;
        QByteArray Csv;
        TRequestLines Options;
    } rows[] = {
        {"empty", "", {}},
        {"empty lines", "\r\n\r\n", {}},
        {"a heading", "A,B,C,D", {"csvincludesheaders="}},
        {"a heading and a line break", "A,B,C,D\r\n", {"csvincludesheaders="}},
    };
    for (const auto &row : rows)
        for (const char *mode : {"1", "2", "3", "4"}) {
            SCOPED_TRACE(std::string(row.Name) + " in mode " + mode);
            TRequestLines options = row.Options;
            options << QByteArray("csvimportmode=") + mode;
            EXPECT_EQ(Reply("FAIL\r\n35\r\nPlik CSV nie zawiera żadnego rekordu do zaimportowania. Nic nie zostało "
                            "zmienione: pusty plik ani plik z samym wierszem nazw kolumn nie opróżnia tabeli."),
                      Import(row.Csv, options));
            EXPECT_EQ(QStringList{QStringLiteral("a|1|0.000000|2024-01-01")}, Stored());
        }
}

TEST_F(ImportCsv, ARecordOverMoreLinesThanTheDecoderIsFirstGivenIsReadWhole)
{
    // The quoted text with 14, 15, 16 or 40 breaks makes a record of 15, 16, 17 or 41 lines, so
    // lengths on both sides of 16 are tried.
    for (const int breaks : {14, 15, 16, 40}) {
        SCOPED_TRACE(breaks);
        S.Store.ClearAll();
        QByteArray text = "\"a";
        QString name = QStringLiteral("a");
        for (int i = 0; i < breaks; ++i) {
            text += "\r\nx";
            // The short text column keeps a line break as a space.
            name += QStringLiteral(" x");
        }
        text += "\",1,0,2024-01-01\r\nb,2,0,2024-01-01";
        EXPECT_EQ(Reply("2"), Import(text));
        EXPECT_EQ(
            QStringList({name + QStringLiteral("|1|0.000000|2024-01-01"), QStringLiteral("b|2|0.000000|2024-01-01")}),
            Stored());
    }
}

// The server measures a text as its column keeps it: in UTF-8 bytes, a line break of a
// one-line column as the space it becomes.
TEST_F(ImportCsv, ATextIsMeasuredAsItsColumnKeepsIt)
{
    const struct
    {
        const char *Name;
        QByteArray Cell;
        bool Taken;
    } rows[] = {
        {"255 letters", QByteArray(255, 'a'), true},
        {"256 letters", QByteArray(256, 'a'), false},
        {"127 Polish letters and one more", QString(127, QChar(0x0105)).toUtf8() + "a", true},
        {"128 Polish letters", QString(128, QChar(0x0105)).toUtf8(), false},
        {"63 faces of 4 bytes and 3 letters", QStringLiteral("😀").repeated(63).toUtf8() + "abc", true},
        {"63 faces of 4 bytes and 4 letters", QStringLiteral("😀").repeated(63).toUtf8() + "abcd", false},
        {"two lines of 127, the break a space", "\"" + QByteArray(127, 'x') + "\r\n" + QByteArray(127, 'x') + "\"",
         true},
        {"two lines of 127 and 128", "\"" + QByteArray(127, 'x') + "\r\n" + QByteArray(128, 'x') + "\"", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const QByteArray reply = Import(row.Cell + ",1,0,2024-01-01");
        if (row.Taken)
            EXPECT_EQ(Reply("1"), reply);
        else
            EXPECT_TRUE(reply.contains(QStringLiteral("(najwyżej 255 bajtów w zapisie UTF-8").toUtf8()))
                << reply.toStdString();
    }
}
