// The CSV exchange engine: export formats, selections, capabilities, the import request,
// the file side, and export followed by import in every character set.

#include "CsvTestModel.h"

#include "dbengine/Databaseclient.h"

#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"
#include "testsupport/FailingDevice.h"
#include "testsupport/FileMode.h"
#include "testsupport/TempDir.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace CsvTestModel;
using namespace Dataexchange;

namespace {

// Lists compare as one text, so that a failure shows them readably.
std::string Shown(const QStringList &AList)
{
    return AList.join(QStringLiteral("\n")).toStdString();
}

// Decodes as UTF-8, so it suits lines exported in that set; lines in another character set would
// come out garbled.
QStringList Texts(const QList<QByteArray> &ALines)
{
    QStringList texts;
    for (const QByteArray &line : ALines)
        texts << QString::fromUtf8(line);
    return texts;
}

// Cuts off everything up to the first bar, which is the record's id. Records can then be compared
// by content after an import has inserted them anew.
QStringList WithoutIds(const QStringList &ARows)
{
    QStringList rows;
    for (const QString &row : ARows)
        rows << row.section(u'|', 1);
    return rows;
}

std::vector<unsigned int> Ids(const TColsList &AList)
{
    return AList.Items();
}

// Remembers what an import request carried, then answers it as the server does. It serves
// while it lives, and then gives the requests back to AServer, also when a check stops the test.
class TRecordingServer : public ProtocolTestModel::TServer
{
public:
    // Registration replaces the server that clients reach, so AServer is kept to be registered
    // again. It has to outlive this object.
    explicit TRecordingServer(ProtocolTestModel::TServer &AServer) : FBack(AServer)
    {
        Network::RegisterTvDBServer(this);
    }
    ~TRecordingServer() override { Network::RegisterTvDBServer(&FBack); }
    TRecordingServer(const TRecordingServer &) = delete;
    TRecordingServer &operator=(const TRecordingServer &) = delete;

    void HandleImportCsv() override
    {
        // The keys are looked up in this fixed order, so Seen does not depend on how the request
        // was put together. A key that is absent leaves no entry, which lets a test tell "not
        // sent" from "sent empty".
        for (const char *key :
             {Network::KwObjectType, Network::KwColumns, Network::KwCsvFieldSeparator, Network::KwCsvDecimalSeparator,
              Network::KwCsvDateFormat, Network::KwCsvImportMode, Network::KwCsvIncludesHeaders, Network::KwCsvData})
            if (Request().Exists(key))
                Seen << QString::fromLatin1(key) + u'=' + Request().GetString(key);
        // The qualified call runs the real import after the recording, so tests see the true count
        // of records and the true errors.
        TServer::HandleImportCsv();
    }
    // Holds entries of the form key=value and grows with each request. A test that sends several
    // clears it in between.
    QStringList Seen;

private:
    ProtocolTestModel::TServer &FBack;
};

class CsvExchange : public ::testing::Test
{
protected:
    CsvExchange()
    {
        S.Fill(U);
        Stamps = U.AddItem(0);
        Stamps->FQuery = StampsQuery;
        Stamps->FPossibleColumns.Add(1).Add(2).Add(3).Add(4).Add(5);
        Stamps->SelectAllColumns();
        // The regional settings use a decimal comma and a space for thousands. Where a test
        // expects a full stop in the output, it must therefore have come from the exchange's own
        // settings.
        TRegionalSettings regional;
        regional.DecimalSeparator = u',';
        regional.ThousandSeparator = u' ';
        regional.TimeSeparator = u':';
        FixRegionalSettings(regional);
    }
    // The regional settings are fixed for the whole process, so they have to be released or the
    // tests that run later would inherit them.
    ~CsvExchange() override { ReleaseRegionalSettings(); }

    QStringList Export(TCsvExchangeItem *AItem)
    {
        QList<QByteArray> lines;
        AItem->ExportRows(lines);
        return Texts(lines);
    }

    Scope S;
    TCsvExchangeUtility U;
    TCsvExchangeItem *Stamps;
};

TEST_F(CsvExchange, DefaultsOfTheUtilityAndItem)
{
    // A fresh utility is used because the one in the fixture has already been filled and may
    // differ from the defaults.
    TCsvExchangeUtility utility;
    EXPECT_EQ(',', utility.FFieldSeparator);
    EXPECT_EQ('.', utility.FDecimalSeparator);
    EXPECT_EQ(QByteArray("YYYYMMDD"), utility.FDateFormat);
    EXPECT_EQ(12, utility.FCodePage);
    EXPECT_TRUE(utility.FIncludeHeaders);
    EXPECT_TRUE(utility.FFlattenText);
    EXPECT_EQ(Network::imReplace, utility.FImportMode);
    TCsvExchangeItem *item = utility.AddItem(18);
    EXPECT_EQ(&utility, item->FOwner);
    EXPECT_TRUE(item->FCanImport);
    EXPECT_TRUE(item->FCanExport);
    EXPECT_EQ(0u, item->FQuery);
    EXPECT_EQ(item, utility.GetItem(0));
}

TEST_F(CsvExchange, ExportWritesEachKindInTheChosenFormat)
{
    // The second and third rows hold the values that come out as empty cells: empty text, text
    // that is no date, the time 00:00:00 and the day 1899-12-30, which is day zero of a TDateTime.
    // 1970-01-01 is an ordinary date and must stay.
    S.Store.Stamps = {
        {"2023-05-11 14:25:30", "14:25:30", "1970-01-01", "12.5", "a\r\nb; \"c\" <&>"},
        {"", "00:00:00", "", "3", ""},
        {"garbage", "", "1899-12-30", "-1.25", "x"},
    };
    struct Row
    {
        const char *Name;
        char Separator;
        char Decimal;
        const char *DateFormat;
        bool Flatten;
        QStringList Lines;
    } rows[] = {
        {"semicolons, comma, flattened",
         ';',
         ',',
         "DD-MM-YYYY",
         true,
         {"Chwila;Godzina;Dzień;Liczba;Tekst w dwóch wierszach",
          "11-05-2023 14:25:30.000;14:25:30.000;01-01-1970;12,5;\"a b; \"\"c\"\" <&>\"", ";;;3;", ";;;-1,25;x"}},
        {"commas, full stop, line breaks kept",
         ',',
         '.',
         "YYYYMMDD",
         false,
         {"Chwila,Godzina,Dzień,Liczba,\"Tekst\r\nw dwóch wierszach\"",
          "20230511 14:25:30.000,14:25:30.000,19700101,12.5,\"a\r\nb; \"\"c\"\" <&>\"", ",,,3,", ",,,-1.25,x"}},
        {"empty date format",
         ',',
         '.',
         "",
         true,
         {"Chwila,Godzina,Dzień,Liczba,Tekst w dwóch wierszach",
          "2023-05-11 14:25:30.000,14:25:30.000,1970-01-01,12.5,\"a b; \"\"c\"\" <&>\"", ",,,3,", ",,,-1.25,x"}},
    };
    // The heading follows the same rules as the cells. Flattening turns its CR LF into one space,
    // and without flattening the break stays and the caption is quoted. An empty date format gives
    // the year-month-day form with hyphens, and inner quotes are doubled in all three formats.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        U.FFieldSeparator = row.Separator;
        U.FDecimalSeparator = row.Decimal;
        U.FDateFormat = row.DateFormat;
        U.FFlattenText = row.Flatten;
        EXPECT_EQ(Shown(row.Lines), Shown(Export(Stamps)));
    }
}

TEST_F(CsvExchange, TextsThatLookLikeReferencesAreExportedAsTyped)
{
    // The query answer is decoded where it is read; the export must not decode it again.
    S.Store.Stamps = {{"", "", "", "1", "&amp; &lt;b&gt; &#10; & ;"}};
    U.FFlattenText = false;
    const QStringList lines = Export(Stamps);
    ASSERT_EQ(2, lines.size());
    EXPECT_EQ(QStringLiteral(",,,1,&amp; &lt;b&gt; &#10; & ;"), lines[1]);
}

TEST_F(CsvExchange, ExportOfNothing)
{
    // The person is there so that the empty results below come from the forbidden export and the
    // empty selection, not from a lack of records.
    S.AddPerson(QStringLiteral("Anna"), QStringLiteral("A"));
    TCsvExchangeItem *persons = U.GetItem(0);

    persons->FCanExport = false;
    EXPECT_EQ(QStringList(), Export(persons));
    persons->FCanExport = true;
    persons->ClearSelectedColumns();
    EXPECT_EQ(QStringList(), Export(persons));

    // No rows: the header alone; without headers nothing at all.
    EXPECT_EQ(QStringList({QStringLiteral("Chwila,Godzina,Dzień,Liczba,Tekst w dwóch wierszach")}), Export(Stamps));
    U.FIncludeHeaders = false;
    EXPECT_EQ(QStringList(), Export(Stamps));
}

TEST_F(CsvExchange, ExportFollowsTheSelectionOrderAndSkipsUnknownColumns)
{
    S.AddPerson(QStringLiteral("Anna"), QStringLiteral("A"), QStringLiteral("2024-03-04"), 1.5);
    TCsvExchangeItem *persons = U.GetItem(0);
    persons->ClearSelectedColumns();
    persons->SelectColumn(PersonRate);
    // An id that the object does not have leaves no gap: neither the heading nor the row has a
    // cell for it. The other columns keep the order in which they were selected, not that of their
    // ids.
    persons->SelectColumn(999);
    persons->SelectColumn(PersonName);
    persons->SelectColumn(PersonBorn);
    EXPECT_EQ(QStringList({QStringLiteral("Stawka,Imię i nazwisko,Data"), QStringLiteral("1.500000,Anna,20240304")}),
              Export(persons));
}

TEST_F(CsvExchange, Selections)
{
    TCsvExchangeItem *item = U.AddItem(16);
    // The second 25 is ignored, and the list keeps the order of first adding. SelectAllColumns, by
    // contrast, gives the ids in ascending order, so 24 comes before 25 there.
    item->FPossibleColumns.Add(23).Add(25).Add(24).Add(26).Add(27).Add(25);
    EXPECT_EQ(std::vector<unsigned int>({23, 25, 24, 26, 27}), Ids(item->FPossibleColumns));
    EXPECT_TRUE(item->HasNoSelectedColumns());
    item->SelectAllColumns();
    EXPECT_EQ(std::vector<unsigned int>({23, 24, 25, 26, 27}), Ids(item->FSelectedColumns));

    item->UnselectColumn(24);
    item->SelectColumn(23);
    // Selecting does not look at the possible columns, so 99 is appended although it is not among
    // them. Column 23 is already selected and keeps its place.
    item->SelectColumn(99);
    EXPECT_EQ(std::vector<unsigned int>({23, 25, 26, 27, 99}), Ids(item->FSelectedColumns));
    EXPECT_TRUE(item->IsColumnSelected(99));
    EXPECT_FALSE(item->IsColumnSelected(24));

    TColsRange set;
    // Zero is no column and is dropped, and 23 is selected already. The remaining 24 and 30 are
    // appended in ascending order, whatever the order in which they were put into the set.
    set << 30u << 24u << 23u << 0u;
    item->SelectColumns(set);
    EXPECT_EQ(std::vector<unsigned int>({23, 25, 26, 27, 99, 24, 30}), Ids(item->FSelectedColumns));
    item->ClearSelectedColumns();
    EXPECT_TRUE(item->HasNoSelectedColumns());
}

TEST_F(CsvExchange, CapabilitiesTravelAsXml)
{
    TCsvExchangeUtility utility;
    TCsvExchangeItem *trips = utility.AddItem(26);
    trips->FQuery = 26;
    trips->FCanImport = false;
    trips->FPossibleColumns.Add(183).Add(84);
    trips->SelectColumn(84);
    // The second item has no selection, which must still be written as an empty element. It also
    // leaves both capabilities at their default of allowed.
    TCsvExchangeItem *empty = utility.AddItem(18);
    empty->FQuery = 22;
    empty->FPossibleColumns.Add(83);

    QStringList lines;
    utility.WriteCapabilities(lines);
    EXPECT_EQ(
        QStringList({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<csvcapabilities>", "\t<object>",
                     "\t\t<type>26</type>", "\t\t<import>0</import>", "\t\t<export>1</export>", "\t\t<query>26</query>",
                     "\t\t<possiblecolumns>183;84</possiblecolumns>", "\t\t<selectedcolumns>84</selectedcolumns>",
                     "\t</object>", "\t<object>", "\t\t<type>18</type>", "\t\t<import>1</import>",
                     "\t\t<export>1</export>", "\t\t<query>22</query>", "\t\t<possiblecolumns>83</possiblecolumns>",
                     "\t\t<selectedcolumns></selectedcolumns>", "\t</object>", "</csvcapabilities>"}),
        lines);

    TCsvExchangeUtility copy;
    ASSERT_TRUE(copy.ReadCapabilities(lines));
    EXPECT_TRUE(copy.FCapabilitiesLoaded);
    QStringList again;
    copy.WriteCapabilities(again);
    // Writing the copy again and comparing the texts checks all written fields at once, including
    // the order of items and columns.
    EXPECT_EQ(lines, again);
    EXPECT_EQ(&copy, copy.GetItem(0)->FOwner);

    // Not capabilities: the items stay.
    EXPECT_FALSE(copy.ReadCapabilities({"<?xml version=\"1.0\"?>", "<other><object/></other>"}));
    EXPECT_FALSE(copy.ReadCapabilities({"<csvcapabilities><object>"}));
    EXPECT_EQ(2, copy.GetItemCount());

    // Objects without a type, a query or possible columns are skipped.
    ASSERT_TRUE(copy.ReadCapabilities(
        {"<csvcapabilities>", "<object><type>5</type><query>0</query><possiblecolumns>1</possiblecolumns></object>",
         "<object><type>5</type><query>7</query><possiblecolumns></possiblecolumns></object>",
         "<object><type>6</type><query>8</query><possiblecolumns>3;2;3</possiblecolumns>"
         "<selectedcolumns>2;9</selectedcolumns><import>0</import><import>2</import><x>1</x></object>",
         "<thing/></csvcapabilities>"}));
    ASSERT_EQ(1, copy.GetItemCount());
    TCsvExchangeItem *item = copy.GetItem(0);
    EXPECT_EQ(6u, item->FObjectType);
    EXPECT_EQ(8u, item->FQuery);
    EXPECT_TRUE(item->FCanImport);
    EXPECT_FALSE(item->FCanExport);
    // The repeated 3 is dropped from the possible columns. The selected 9 is kept although it is
    // not possible, just as SelectColumn would do.
    EXPECT_EQ(std::vector<unsigned int>({3, 2}), Ids(item->FPossibleColumns));
    EXPECT_EQ(std::vector<unsigned int>({2, 9}), Ids(item->FSelectedColumns));
}

TEST_F(CsvExchange, LoadingCapabilitiesMeetsTheServersRefusal)
{
    TCsvExchangeUtility utility;
    EXPECT_THROW(utility.LoadCapabilities(), Network::EDatabaseError);
    // The client keeps the error code after the exception, so a caller can still ask for it.
    EXPECT_EQ(13, Network::DatabaseClient()->LastErrorCode);
}

TEST_F(CsvExchange, TheImportRequestCarriesTheFormat)
{
    TRecordingServer server(S.Server);
    TCsvExchangeItem *persons = U.GetItem(0);
    persons->ClearSelectedColumns();
    // Post is chosen before name, so the request must list 3311 before 3310. The cells of the
    // lines below stand in that same order, as the server matches them by position.
    persons->SelectColumn(PersonPost);
    persons->SelectColumn(PersonName);
    U.FFieldSeparator = ';';
    U.FDecimalSeparator = ',';
    U.FDateFormat = "DD.MM.YYYY";
    U.FCodePage = Strconv::csISO_8859_2;
    U.FImportMode = Network::imAddNew;
    U.FIncludeHeaders = false;
    const QList<QByteArray> lines = {Strconv::ConvertFromUnicode(QStringLiteral("Księgowa;Zażółć"), 2),
                                     QByteArray("Szef;Jan")};
    EXPECT_EQ(2, persons->ImportRows(lines));
    // The Polish letters arrive as Unicode, so the bytes were decoded from the chosen set before
    // sending. Each line ends with CR LF, the last one too. With headers switched off, their key
    // is not sent at all.
    EXPECT_EQ(QStringList({"objecttype=3300", "columns=3311;3310", "csvfieldseparator=;", "csvdecimalseparator=,",
                           "csvdateformat=DD.MM.YYYY", "csvimportmode=2",
                           QStringLiteral("csvdata=Księgowa;Zażółć\r\nSzef;Jan\r\n")}),
              server.Seen);

    server.Seen.clear();
    U.FIncludeHeaders = true;
    // The heading is not counted, so two lines give one record. The key for headers now appears,
    // with an empty value: its presence alone carries the setting.
    EXPECT_EQ(1, persons->ImportRows({QByteArray("Stanowisko;Nazwisko"), QByteArray("Kierowca;Ola")}));
    EXPECT_TRUE(server.Seen.contains(QStringLiteral("csvincludesheaders=")));

    // A heading alone never reaches the server.
    server.Seen.clear();
    try {
        persons->ImportRows({QByteArray("Stanowisko;Nazwisko")});
        ADD_FAILURE() << "imported";
    } catch (const Exception &e) {
        EXPECT_EQ(GTL_LngStrW("DBSERVER", "ErrorCsvNoRecords"), e.Message());
    }
    EXPECT_TRUE(server.Seen.isEmpty());
}

// Bytes that cannot come in whole are refused before the request is made: a line of any
// length costs no more than the reading of its first cells.
TEST_F(CsvExchange, BytesThatCannotComeInWholeNeverReachTheServer)
{
    TRecordingServer server(S.Server);
    TCsvExchangeItem *routes = U.GetItem(1);
    U.FFieldSeparator = ',';
    U.FIncludeHeaders = true;
    // Charset marks the rows that must end in the character set error, and Utf8 the one that must
    // end in the UTF-8 error. The rest give a general message naming the column. Column is null
    // for the UTF-8 row, since that error concerns the file and not a cell.
    const struct
    {
        const char *Name;
        QByteArray Line;
        std::uint8_t CodePage;
        bool Charset;
        const char *Column;
        // The file is UTF-8 text through and through, read in a single-byte set.
        bool Utf8 = false;
    } rows[] = {
        // The test store gives its columns no captions: they are named by their ids.
        {"a name of 16 MiB", QByteArray(16 << 20, 'x') + ",B,1", Strconv::csUTF8, false, "3330"},
        {"a quoted name over two lines", "\"" + QByteArray(300, 'x'), Strconv::csUTF8, false, "3330"},
        {"a zero byte", QByteArray("A,B") + '\0' + ",1", Strconv::csUTF8, false, "3331"},
        {"Windows-1250 read as UTF-8",
         Strconv::ConvertFromUnicode_2(QStringLiteral("Kraków,Łódź,1"), Strconv::csWindows1250), Strconv::csUTF8, true,
         "3330"},
        {"UTF-8 read as Windows-1250", QStringLiteral("Kraków,Łódź,1").toUtf8(), Strconv::csWindows1250, false, nullptr,
         true},
        {"Windows-1250 read as ISO-8859-2, its S-acute a C1 control", "\x8Croda,\x8Cwidnica,1", Strconv::csISO_8859_2,
         true, "3330"},
        {"a C1 control written in UTF-8", "A,\xC2\x85,1", Strconv::csUTF8, true, "3331"},
        {"an escape", "A,B\x1B,1", Strconv::csUTF8, false, "3331"},
        {"a carriage return inside a line", "A,B\r,1", Strconv::csUTF8, false, "3331"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        server.Seen.clear();
        U.FCodePage = row.CodePage;
        const QList<QByteArray> lines = {"Od,Do,Km", row.Line, QByteArray(300, 'y') + "\",B,1"};
        try {
            routes->ImportRows(lines);
            ADD_FAILURE() << "imported";
        } catch (const ECsvUtf8Error &e) {
            EXPECT_TRUE(row.Utf8);
            EXPECT_EQ(2, e.Line);
            // The first letter beyond ASCII in "Kraków" is the ó, whose UTF-8 form is the two
            // bytes C3 B3. The error shows both the bytes and the letter they were meant to be.
            EXPECT_EQ(QStringLiteral("C3 B3"), e.Bytes);
            EXPECT_EQ(QStringLiteral("ó"), e.Character);
        } catch (const ECsvCharsetError &e) {
            EXPECT_TRUE(row.Charset);
            EXPECT_EQ(2, e.Line);
            // The handlers for the two special errors stand before the general one, which would
            // otherwise take them and leave their fields unchecked.
            EXPECT_EQ(QString::fromUtf8(row.Column), e.Column);
        } catch (const Exception &e) {
            EXPECT_FALSE(row.Charset) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith(
                QStringLiteral("Wiersz 2 pliku CSV, kolumna „%1”: ").arg(QString::fromUtf8(row.Column))))
                << e.Message().toStdString();
        }
        EXPECT_TRUE(server.Seen.isEmpty());
    }
}

// Number and date cells are read with the separator and the date format of the exchange before
// the request is made, as the server reads them, and what it would refuse never reaches it.
TEST_F(CsvExchange, CellsTheServerWouldRefuseNeverReachIt)
{
    TRecordingServer server(S.Server);
    TCsvExchangeItem *persons = U.GetItem(0);
    persons->ClearSelectedColumns();
    // The order of selection decides which cell belongs to which column: the second is the date
    // 3312, the third the rate 3313, the fourth the amount 3314 and the fifth the count 3316.
    for (std::uint32_t column : {PersonName, PersonBorn, PersonRate, PersonAmount, PersonCount})
        persons->SelectColumn(column);
    U.FFieldSeparator = ';';
    U.FDecimalSeparator = ',';
    U.FDateFormat = "DD.MM.YYYY";
    U.FCodePage = Strconv::csUTF8;
    U.FIncludeHeaders = false;
    // The line number is always 2, because a good row precedes the faulty one and headers are off.
    // The reason gets its cell first and then goes into the frame as a finished text.
    const auto refusal = [](const char *AColumn, const char *ACell, const char *AReason) {
        return QStringLiteral("Wiersz 2 pliku CSV, kolumna „%1”: %2 Nic nie zostało zaimportowane.")
            .arg(QString::fromUtf8(AColumn), QString::fromUtf8(AReason).arg(QString::fromUtf8(ACell)));
    };
    const char *notADate = "tekst „%1” nie jest datą w wybranym formacie DD.MM.RRRR.";
    const char *notANumber = "tekst „%1” nie jest liczbą zapisaną z wybranym separatorem dziesiętnym („,”).";
    const char *notAnInteger = "tekst „%1” nie jest liczbą całkowitą z zakresu -2147483648 – 2147483647.";
    const char *beyond = "liczba „%1” jest poza zakresem tej kolumny (jej wartość bezwzględna musi być mniejsza niż "
                         "1 000 000 000).";
    // Digits beyond what a double holds.
    const std::string huge = "Ola;31.12.2023;1" + std::string(400, '0') + ";1,25;7";
    // The quoted part is 59 characters and the ellipsis makes it 60.
    const std::string hugeShown = "1" + std::string(58, '0') + "…";
    // A long cell is quoted cut between whole characters: an emoji is two units of text, an
    // accent one more after its letter.
    std::string emoji, accented;
    for (int i = 0; i < 100; ++i) {
        emoji += "😀";
        accented += "e\u0301";
    }
    const std::string emojiLine = "Ola;" + emoji + ";0,5;1,25;7";
    const std::string accentedLine = "Ola;" + accented + ";0,5;1,25;7";
    // A cut at 59 units of text would fall in the middle of the thirtieth pair, so it moves back
    // to 58, which is 29 whole emoji. The substring counts bytes of UTF-8: 4 for an emoji, and 3
    // for the letter with its accent.
    const std::string emojiShown = emoji.substr(0, 29 * 4) + "…";
    const std::string accentedShown = accented.substr(0, 29 * 3) + "…";
    const struct
    {
        const char *Line;
        QString Shown;
    } rows[] = {
        {"Ola;31.02.2023;0,5;1,25;7", refusal("3312", "31.02.2023", notADate)},
        {"Ola;2023-12-31;0,5;1,25;7", refusal("3312", "2023-12-31", notADate)},
        {"Ola;\"31.12.\r\n2023\";0,5;1,25;7", refusal("3312", "31.12. 2023", notADate)},
        {"Ola;31.12.2023;0.5;1,25;7", refusal("3313", "0.5", notANumber)},
        {"Ola;31.12.2023;pół;1,25;7", refusal("3313", "pół", notANumber)},
        {"Ola;31.12.2023;1e309;1,25;7", refusal("3313", "1e309", notANumber)},
        {"Ola;31.12.2023;1000000000;1,25;7", refusal("3313", "1000000000", beyond)},
        {huge.c_str(), refusal("3313", hugeShown.c_str(), beyond)},
        {emojiLine.c_str(), refusal("3312", emojiShown.c_str(), notADate)},
        {accentedLine.c_str(), refusal("3312", accentedShown.c_str(), notADate)},
        {"Ola;31.12.2023;0,5;\"1 000,00\";7", refusal("3314", "1 000,00", notANumber)},
        {"Ola;31.12.2023;0,5;1,25;7,5", refusal("3316", "7,5", notAnInteger)},
        {"Ola;31.12.2023;0,5;1,25;99999999999", refusal("3316", "99999999999", notAnInteger)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        server.Seen.clear();
        // The first row is correct in each of its cells, which shows that the check goes on past
        // it. The splitter also breaks the quoted date in two, so the check has to join the parts;
        // the message shows the break as a space.
        const QList<QByteArray> lines = SplitCsvBytes(QByteArray("Jan;01.02.1990;12,5;100,00;3\r\n") + row.Line);
        try {
            // The check is called by itself, without an import, so an empty Seen also shows that
            // checking sends nothing.
            persons->CheckImportRows(lines);
            ADD_FAILURE() << "passed";
        } catch (const Exception &e) {
            EXPECT_EQ(row.Shown.toStdString(), e.Message().toStdString());
        }
        EXPECT_TRUE(server.Seen.isEmpty());
    }
    // The same cells in the chosen form come in.
    EXPECT_EQ(2, persons->ImportRows(SplitCsvBytes("Jan;01.02.1990;12,5;100,00;3\r\nOla;31.12.2023;-0,5;;-7")));
}

// A quote that nothing closes would make the rest of the file one text: it is refused, naming
// the line and the column where it opened, before the request is made. A quote closed on a
// later line is a text over lines, as the export writes it.
TEST_F(CsvExchange, AQuoteThatNothingClosesNeverReachesTheServer)
{
    TRecordingServer server(S.Server);
    TCsvExchangeItem *routes = U.GetItem(1);
    U.FFieldSeparator = ',';
    U.FCodePage = Strconv::csUTF8;
    U.FIncludeHeaders = true;
    // ALine is the line where the quote opened, and AText is what follows the quote up to the end
    // of that line, not the whole swallowed rest of the file.
    const auto unclosed = [](int ALine, const char *AColumn, const char *AText) {
        return QStringLiteral(
                   "Wiersz %1 pliku CSV, kolumna „%2”: cudzysłów otwierający tekst „%3” nie został zamknięty aż "
                   "do końca pliku, więc cała dalsza treść pliku byłaby tym jednym tekstem. Nic nie zostało "
                   "zaimportowane.")
            .arg(ALine)
            .arg(QString::fromUtf8(AColumn), QString::fromUtf8(AText));
    };
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        QString Shown; // empty: the import comes in
    } rows[] = {
        {"in the last column", "Od,Do,Km\r\nA,B,1\r\nC,D,\"2\r\nE,F,3\r\n", unclosed(3, "3332", "2")},
        {"in the first column", "Od,Do,Km\r\nA,B,1\r\n\"C,D,2\r\nE,F,3", unclosed(3, "3330", "C,D,2")},
        {"in the heading", "Od,\"Do,Km\r\nA,B,1", unclosed(1, "3331", "Do,Km")},
        {"at the very end", "Od,Do,Km\r\nA,B,1\r\nC,D,\"", unclosed(3, "3332", "")},
        {"closed on the next line", "Od,Do,Km\r\nA,\"B\r\nb\",1\r\nC,D,2\r\n", QString()},
        {"a doubled quote inside", "Od,Do,Km\r\nA,\"B\"\"b\",1\r\n", QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        server.Seen.clear();
        // The rows that come in leave routes behind, so the store is emptied for each row;
        // otherwise the count of zero after a refusal could not hold.
        S.Store.ClearAll();
        try {
            routes->ImportRows(SplitCsvBytes(row.Bytes));
            // Reaching this line is right just for the rows without an expected message. For the
            // others it reports the import that should have been refused.
            EXPECT_TRUE(row.Shown.isEmpty());
            EXPECT_FALSE(server.Seen.isEmpty());
        } catch (const Exception &e) {
            // If a row that should come in fails, its expected text is empty and the comparison
            // prints the actual message.
            EXPECT_EQ(row.Shown.toStdString(), e.Message().toStdString());
            EXPECT_TRUE(server.Seen.isEmpty());
            EXPECT_EQ(0, S.Store.GetObjectCount(RouteType));
        }
    }
}

TEST_F(CsvExchange, OneImportTakesAtMost5000Lines)
{
    TCsvExchangeItem *routes = U.GetItem(1);
    U.FFieldSeparator = ',';
    U.FIncludeHeaders = true;
    U.FImportMode = Network::imReplace;
    // A file's lines with its heading, and the line breaks it ends with: the text after the
    // last one is no line, as the program's own export of 4,999 records ends, nor is an empty
    // line another program leaves after the records.
    const struct
    {
        int Lines;
        // Each final break adds an empty element to the loaded list. 5000 lines with 3 breaks load
        // as 5003 elements and still have to pass, so the limit cannot be the size of the list.
        int FinalBreaks;
    } rows[] = {{5000, 0}, {5000, 1}, {5000, 2}, {5000, 3}, {5001, 0}, {5001, 1}, {5001, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.Lines) + " lines and " + std::to_string(row.FinalBreaks) + " breaks after");
        S.Store.ClearAll();
        QByteArray bytes = "Od,Do,Km";
        // The heading is the first line, so counting from 1 gives Lines - 1 records. The number in
        // the first cell makes each route different, and the store's count can be compared
        // directly.
        for (int i = 1; i < row.Lines; ++i)
            bytes += "\r\nA" + QByteArray::number(i) + ",B,1";
        bytes += QByteArray("\r\n").repeated(row.FinalBreaks);
        const QList<QByteArray> lines = LoadCsvFile(S.Dir.write(QStringLiteral("routes.csv"), bytes));
        if (row.Lines <= 5000) {
            EXPECT_EQ(row.Lines - 1, routes->ImportRows(lines));
            EXPECT_EQ(row.Lines - 1, S.Store.GetObjectCount(RouteType));
            continue;
        }
        // One line more is refused before the request, with the server's own words.
        try {
            routes->ImportRows(lines);
            ADD_FAILURE() << "imported";
        } catch (const Exception &e) {
            EXPECT_EQ(Network::TvDBServer()->GetErrorMessage(ecCsvTooManyImportLines), e.Message());
        }
        // The refusal concerns the import as a whole: the first 5000 lines are not taken either.
        EXPECT_EQ(0, S.Store.GetObjectCount(RouteType));
    }
}

TEST_F(CsvExchange, DateTimeFormatting)
{
    const TDateTime stamp = ComposeDateTime(EncodeDate(2023, 5, 11), EncodeTime(14, 5, 3, 7));
    // The letters mm mean minutes after an hour and the month elsewhere: "hh:mm:ss" gives 05 for
    // the minute, while "mm-dd hh" gives 05 for May. A single letter drops the leading zeros, so 7
    // milliseconds are 7 with z and 007 with zzz. Text in either kind of quotes is copied as it
    // is.
    struct Row
    {
        const char *Format;
        const char *Text;
    } rows[] = {
        {"yyyy-mm-dd", "2023-05-11"}, {"DD-MM-YYYY", "11-05-2023"},           {"YYYYMMDD", "20230511"},
        {"yy.m.d", "23.5.11"},        {"hh:nn:ss.zzz", "14:05:03.007"},       {"hh:mm:ss", "14:05:03"},
        {"h:n:s.z", "14:5:3.7"},      {"\"dnia\" dd 'o' hh", "dnia 11 o 14"}, {"mm-dd hh", "05-11 14"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Format);
        EXPECT_EQ(QString::fromUtf8(row.Text), FormatDateTime(QString::fromUtf8(row.Format), stamp));
    }
}

TEST_F(CsvExchange, NumbersWithAnotherSeparator)
{
    TCsvExchangeItem *item = U.GetItem(0);
    EXPECT_EQ(QByteArray("-1234.5"), item->FormatNumber(-1234.5, '.'));
    EXPECT_EQ(QByteArray("0;125"), item->FormatNumber(0.125, ';'));
    EXPECT_EQ(QByteArray("7"), item->FormatNumber(7, '.'));

    QString text = QStringLiteral("12.5");
    U.FDecimalSeparator = ',';
    item->ApplyDecimalSeparator(text);
    EXPECT_EQ(QStringLiteral("12,5"), text);
    U.FDecimalSeparator = '.';
    // The replacement works from a full stop to the chosen separator and not back, so a text that
    // already has a comma stays as it is.
    item->ApplyDecimalSeparator(text);
    EXPECT_EQ(QStringLiteral("12,5"), text);
}

TEST_F(CsvExchange, FileLines)
{
    struct Row
    {
        // CR, LF and CR LF each count as one break, and n breaks give n + 1 lines, so an empty
        // file is one empty line. A byte order mark is removed when text follows it, but a file of
        // nothing else keeps it as its content.
        QByteArray Bytes;
        QList<QByteArray> Lines;
    } rows[] = {
        {"\xEF\xBB\xBF"
         "a,b\r\nc",
         {"a,b", "c"}},
        {"\xEF\xBB\xBF", {"\xEF\xBB\xBF"}},
        {"a\rb\nc\r\n", {"a", "b", "c", ""}},
        {"\r\n\r\n", {"", "", ""}},
        {"", {""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Bytes.toStdString());
        EXPECT_EQ(row.Lines, SplitCsvBytes(row.Bytes));
    }

    // The first element holds a break inside quotes and the last one is empty. Saving puts CR LF
    // after each element, including the empty one. The second holds bytes that are not UTF-8 and
    // must pass unchanged.
    const QList<QByteArray> lines = {"a;\"b\r\nc\"", "\xB1\xEA", ""};
    const QString path = S.Dir.file(QStringLiteral("out.csv"));
    SaveCsvFile(path, lines);
    EXPECT_EQ(QByteArray("a;\"b\r\nc\"\r\n\xB1\xEA\r\n\r\n"), S.Dir.read(QStringLiteral("out.csv")));
    // Three elements come back as five: the splitter knows nothing of quotes and cuts the first in
    // two, and the break after the last element leaves one more empty line. Joining quoted texts
    // is left to the import.
    EXPECT_EQ(QList<QByteArray>({"a;\"b", "c\"", "\xB1\xEA", "", ""}), LoadCsvFile(path));

    // Writing has to report a device that fails partway, and not leave a shortened file behind in
    // silence.
    testsupport::FailingDevice full(5);
    full.open(QIODevice::WriteOnly);
    EXPECT_THROW(WriteCsvLines(full, lines), Exception);
    EXPECT_THROW(SaveCsvFile(S.Dir.file(QStringLiteral("missing/out.csv")), lines), Exception);
    EXPECT_THROW(LoadCsvFile(S.Dir.file(QStringLiteral("missing.csv"))), Exception);
}

// A line break inside a quoted text comes in as LF whatever form the file gives it, so that an
// imported text is the same text as one typed in a window; a text column takes as many bytes
// as it keeps, each break one of them.
TEST_F(CsvExchange, ALineBreakOfAFileComesInAsLfWhateverItsForm)
{
    TCsvExchangeItem *persons = U.GetItem(0);
    persons->ClearSelectedColumns();
    persons->SelectColumn(PersonName);
    persons->SelectColumn(PersonNotes);
    U.FImportMode = Network::imReplace;
    // With one break in the middle this makes 65535 bytes, the most the column takes. In the CR LF
    // form the file itself has 65536 bytes there, so the length has to be measured after the break
    // has become LF.
    const QByteArray full(65534, 'n');
    const struct
    {
        const char *Form;
        QByteArray Break;
    } forms[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"lone CR", "\r"}};
    for (const auto &form : forms) {
        SCOPED_TRACE(form.Form);
        S.Store.ClearAll();
        const QByteArray br = form.Break;
        // Jan's text has two breaks in a row and one just before the closing quote. With a lone CR
        // or LF these must stay separate, and the final one must not be trimmed.
        const QByteArray bytes = "Nazwisko,Uwagi" + br + "Anna,\"ul. Długa 1" + br + "30-001 Kraków\"" + br + "Jan,\"a"
                                 + br + br + "b" + br + "\"" + br + "Ewa,\"" + full.left(32767) + br + full.mid(32767)
                                 + "\"" + br;
        EXPECT_EQ(3, persons->ImportRows(LoadCsvFile(S.Dir.write(QStringLiteral("breaks.csv"), bytes))));
        QStringList notes;
        for (TBasicDataObject *record : S.Store.GetContainerByType(PersonType)->Records)
            notes << static_cast<CsvTestModel::TPerson *>(record)->Notes.AsString();
        EXPECT_EQ(Shown(QStringList({QStringLiteral("ul. Długa 1\n30-001 Kraków"), QStringLiteral("a\n\nb\n"),
                                     QString::fromLatin1(full.left(32767) + '\n' + full.mid(32767))})),
                  Shown(notes));
    }
    // One byte more than the column keeps is refused before anything is sent.
    S.Store.ClearAll();
    // The added n brings the text to 32767 + 1 + 32768 = 65536 bytes once the break is LF, one
    // above the limit.
    const QString path = S.Dir.write(QStringLiteral("long.csv"), "Nazwisko,Uwagi\r\nEwa,\"" + full.left(32767) + "\r\n"
                                                                     + full.mid(32767) + "n\"\r\n");
    EXPECT_THROW(persons->ImportRows(LoadCsvFile(path)), Exception);
    EXPECT_TRUE(S.Persons().isEmpty());
}

// Texts for the character sets: each set takes those it can hold.
const char *const Names[] = {
    "Kowalski; \"Jr\", Jan",
    "Zażółć Gęślą",
    "Müller Straße",
    "Иван Петров",
    "Παπαδόπουλος",
    "כהן דוד",
    "محمد علي",
    "สมชาย ใจดี",
    "Şahin Öztürk",
    "Čapek Řehoř",
    "Ąžuolas Šėma",
    "Đàm Ơn",
    "Ŵyn Ŷr",
    "Käärijä Øst",
    "Țară Ștefan",
    "Ĝis Ĥoro",
    "Ґонта Їжак",
};

TEST_F(CsvExchange, ExportThenImportRoundTripsInEveryCharacterSet)
{
    // The loop covers the set numbers 1 to 27. A new set needs the upper bound raised and at least
    // one name in the list above that it can hold.
    for (int code = 1; code <= 27; ++code) {
        SCOPED_TRACE(code);
        const auto set = static_cast<std::uint8_t>(code);
        QStringList names;
        bool foreign = false;
        for (const char *name : Names) {
            const QString text = QString::fromUtf8(name);
            QByteArray bytes;
            // A name that the set cannot express is left out instead of being exported with
            // replacement characters, which could never come back as the same text.
            if (!Strconv::ConvertFromUnicode(text, bytes, set))
                continue;
            names << text;
            for (const QChar c : text)
                foreign = foreign || c.unicode() > 0x7F;
        }
        // The first name is plain ASCII and fits anywhere. Without this check a set that could
        // hold nothing else would pass without its own letters being tried.
        ASSERT_TRUE(foreign) << "no text beyond ASCII for set " << code;

        S.Store.ClearAll();
        int n = 0;
        for (const QString &name : names) {
            // The numbers vary the records. For n = 1 the date is 1951-02-21, the amount with
            // decimals is 12.5 - 40.25 = -27.75 and the whole number is -2. Every third date and
            // every second note is empty. The day stays between 20 and 28, so it exists in any
            // month.
            ++n;
            // Notes over two lines, as a window gives them: with LF.
            S.AddPerson(name, names.at(names.size() - n),
                        n % 3 == 0 ? QString() : QStringLiteral("19%1-0%2-2%3").arg(50 + n).arg(1 + n % 9).arg(n % 9),
                        n * 12.5 - 40.25, n % 2 ? name + QStringLiteral("\n; \"") + name : QString(), n - 3);
        }
        const QStringList before = WithoutIds(S.Persons());

        U.FCodePage = code;
        // After the loop n is the number of names, so its parity picks the separator. Both
        // characters occur in the first name, which then has to be quoted whichever is chosen.
        U.FFieldSeparator = n % 2 ? ';' : ',';
        U.FDecimalSeparator = ',';
        U.FDateFormat = "DD.MM.YYYY";
        // Flattening would turn the breaks in the notes into spaces, and the records could not
        // come back equal.
        U.FFlattenText = false;
        U.FImportMode = Network::imReplace;
        TCsvExchangeItem *persons = U.GetItem(0);
        persons->ClearSelectedColumns();
        // The columns are deliberately out of the order of their ids, so the round trip also
        // depends on export and import using the same selection.
        for (std::uint32_t column :
             {PersonPost, PersonCount, PersonName, PersonNotes, PersonBorn, PersonAmount, PersonRate})
            persons->SelectColumn(column);
        QList<QByteArray> lines;
        persons->ExportRows(lines);
        // A record is one element of the list even when its note spans two lines, so the size is
        // the number of names plus the heading.
        ASSERT_EQ(names.size() + 1, lines.size());
        const QString path = S.Dir.file(QStringLiteral("persons%1.csv").arg(code));
        SaveCsvFile(path, lines);

        // The store is emptied so that whatever is compared afterwards can have come from the file
        // alone.
        S.Store.ClearAll();
        EXPECT_EQ(names.size(), persons->ImportRows(LoadCsvFile(path)));
        EXPECT_EQ(Shown(before), Shown(WithoutIds(S.Persons())));
    }
}

} // namespace

// An export is the user's document, made as his other programs make theirs.
TEST(CsvFile, ExportFollowsTheUmask)
{
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        // The mask is set before the folder is made, so the folder is removed first and the old
        // mask comes back last.
        const testsupport::ScopedUmask umask(mask);
        testsupport::TempDir dir;
        const QString path = dir.file(QStringLiteral("export.csv"));
        SaveCsvFile(path, {"Nazwisko;Adres", "Kowalski;Warszawa"});
        // 0666 without the bits of 022 is 0644, and without those of 077 it is 0600. The archive
        // files, in contrast, are expected to have 0600 even under 022.
        EXPECT_EQ(int(0666 & ~mask), testsupport::FileMode(path));
    }
}
