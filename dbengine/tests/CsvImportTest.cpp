// The CSV import into dictionary tables: matching by key columns in every mode, dates,
// bad rows, and the all-or-nothing store phase.

#include "CsvTestModel.h"

#include "base/Clock.h"

#include <gtest/gtest.h>

using namespace CsvTestModel;
using ProtocolTestModel::Reply;

namespace {

// Name, post, birth date and rate, in the order in which the cells of the persons' CSV texts
// follow one another.
const QString PersonColumns = QStringLiteral("3310;3311;3312;3313");

// Lists compare as one text, so that a failure shows them readably.
std::string Shown(const QStringList &AList)
{
    return AList.join(QStringLiteral("\n")).toStdString();
}

// Builds only the start of a refusal, since a message may follow the code. The line end after the
// number matters for prefix checks: without it, an expected 5 would also accept a reply with code
// 53.
QByteArray Failure(std::uint32_t ACode)
{
    return "FAIL\r\n" + QByteArray::number(ACode) + "\r\n";
}

// gtest builds a new fixture for each test, so S starts fresh there. The loops over modes and rows
// inside one test share it, which is why each pass calls ClearAll before it sets up its records.
class CsvImport : public ::testing::Test
{
protected:
    QByteArray ImportPersons(const QString &ACsv, const Network::TRequestLines &AOptions = {})
    {
        return Import(S.Store, S.Server, PersonType, PersonColumns, ACsv, AOptions);
    }
    QByteArray ImportRoutes(const QString &ACsv, const Network::TRequestLines &AOptions = {})
    {
        return Import(S.Store, S.Server, RouteType, QStringLiteral("3330;3331;3332"), ACsv, AOptions);
    }
    // The dictionary's persons as name|post|born|rate|notes, sorted.
    QStringList Listed()
    {
        QStringList rows;
        // Joins each directory entry, written as "id>ref", to the person whose leading id equals
        // the ref. Persons without an entry drop out, so a trip's copy does not show here.
        // Comparing the whole first field keeps ref 1 from matching person 11.
        for (const QString &entry : S.Directory()) {
            const QString id = entry.section(u'>', 1);
            for (const QString &person : S.Persons())
                if (person.section(u'|', 0, 0) == id)
                    rows << QStringList({person.section(u'|', 1, 4), person.section(u'|', 6, 6)}).join(u'|');
        }
        // The sort goes by character code, not by Polish or case-blind order: "Ewa" comes before
        // "anna", and "kraków" before "Łódź". Expected lists have to be written in that same
        // order.
        rows.sort();
        return rows;
    }
    QStringList RouteRows()
    {
        QStringList rows;
        for (const QString &route : S.Routes())
            rows << route.section(u'|', 1);
        rows.sort();
        return rows;
    }

    Scope S;
};

// Anna and Jan are listed; the text brings "anna" and the new Ewa, so the key match ignores case.
// Mode 1 leaves just the imported rows, and anna's note is gone. Mode 2 adds Ewa and keeps Anna as
// she was. Mode 3 rewrites Anna, spelling included, keeps her note and skips Ewa. Mode 4 does
// both. The reply counts the records added or rewritten: 2, 1, 1 and 2.
TEST_F(CsvImport, EveryModeMatchesEntriesByTheirKey)
{
    struct Row
    {
        const char *Mode;
        QByteArray Count;
        QStringList Persons;
    } rows[] = {
        {"1", "2", {"Ewa|E|2024-02-01|3.000000|", "anna|nowa|2023-12-31|1.500000|"}},
        {"2",
         "1",
         {"Anna|A|2000-01-01|1.000000|notatka A", "Ewa|E|2024-02-01|3.000000|", "Jan|J|2001-01-01|2.000000|notatka J"}},
        {"3", "1", {"Jan|J|2001-01-01|2.000000|notatka J", "anna|nowa|2023-12-31|1.500000|notatka A"}},
        {"4",
         "2",
         {"Ewa|E|2024-02-01|3.000000|", "Jan|J|2001-01-01|2.000000|notatka J",
          "anna|nowa|2023-12-31|1.500000|notatka A"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Mode);
        S.Store.ClearAll();
        S.AddPerson(QStringLiteral("Anna"), QStringLiteral("A"), QStringLiteral("2000-01-01"), 1.0,
                    QStringLiteral("notatka A"));
        S.AddPerson(QStringLiteral("Jan"), QStringLiteral("J"), QStringLiteral("2001-01-01"), 2.0,
                    QStringLiteral("notatka J"));
        // A trip's copy of Anna: not in the dictionary, never matched, never removed.
        const std::uint32_t copy =
            S.AddPerson(QStringLiteral("Anna"), QStringLiteral("kopia"), QString(), 0.0, QString(), 0, false);

        EXPECT_EQ(Reply(row.Count),
                  ImportPersons(QStringLiteral("anna;nowa;31.12.2023;1,5\r\nEwa;E;01.02.2024;3\r\n"),
                                {"csvfieldseparator=;", "csvdecimalseparator=,", "csvdateformat=dd.mm.yyyy",
                                 QByteArray("csvimportmode=") + row.Mode}));
        EXPECT_EQ(Shown(row.Persons), Shown(Listed()));
        // Checked through Persons because Listed cannot see an unlisted record. The row must keep
        // its id and its values, where the empty date shows as 1899-12-30 and both the rate and
        // the amount derived from it as zero.
        EXPECT_TRUE(S.Persons().contains(QStringLiteral("%1|Anna|kopia|1899-12-30|0.000000|0.000000||0").arg(copy)));
    }
}

// Routes have no separate directory, so RouteRows reads the table itself. Their key is the pair of
// places: "kraków, warszawa" meets Kraków–Warszawa regardless of case, while Łódź–Kraków, which
// shares only one place name, stays unmatched and survives modes 2, 3 and 4.
TEST_F(CsvImport, RoutesAreTheirOwnDictionary)
{
    struct Row
    {
        const char *Mode;
        QByteArray Count;
        QStringList Routes;
    } rows[] = {
        {"1", "2", {"Gdańsk|Sopot|12.000000", "kraków|warszawa|300.000000"}},
        {"2", "1", {"Gdańsk|Sopot|12.000000", "Kraków|Warszawa|295.000000", "Łódź|Kraków|270.000000"}},
        {"3", "1", {"kraków|warszawa|300.000000", "Łódź|Kraków|270.000000"}},
        {"4", "2", {"Gdańsk|Sopot|12.000000", "kraków|warszawa|300.000000", "Łódź|Kraków|270.000000"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Mode);
        S.Store.ClearAll();
        S.AddRoute(QStringLiteral("Kraków"), QStringLiteral("Warszawa"), 295);
        S.AddRoute(QStringLiteral("Łódź"), QStringLiteral("Kraków"), 270);
        // The heading is skipped and not counted, and the last record counts although no line end
        // follows it. In mode 1 the three text lines therefore give 2.
        EXPECT_EQ(Reply(row.Count), ImportRoutes(QStringLiteral("Od,Do,Km\r\nkraków,warszawa,300\r\nGdańsk,Sopot,12"),
                                                 {"csvincludesheaders=", "csvdecimalseparator=.",
                                                  QByteArray("csvimportmode=") + row.Mode}));
        EXPECT_EQ(Shown(row.Routes), Shown(RouteRows()));
    }
}

// The first record with a key wins: ANNA,B meets the earlier Anna,A despite its case, so post A
// stays and the reply counts 2 of the 3 records. This holds within one text, as the tables start
// empty.
TEST_F(CsvImport, ARecordRepeatingAnEarlierKeyIsDropped)
{
    EXPECT_EQ(Reply("2"), ImportPersons(QStringLiteral("Anna,A,,\r\nJan,J,,\r\nANNA,B,,\r\n")));
    EXPECT_EQ(Shown(QStringList(
                  {QStringLiteral("Anna|A|1899-12-30|0.000000|"), QStringLiteral("Jan|J|1899-12-30|0.000000|")})),
              Shown(Listed()));
}

TEST_F(CsvImport, DatesFollowThePattern)
{
    // Two-digit years are resolved against the current date, so the clock is pinned to keep the
    // expectations from shifting with the real year. Seen from 2026, 23 gives 2023 and 75 gives
    // 2075, but 80 gives 1980: the change of century falls somewhere after 75 and no later than
    // 80.
    Clock::SetFixed(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    struct Row
    {
        const char *Pattern;
        const char *Cell;
        const char *Stored;
    } rows[] = {
        {"dd.mm.yyyy", "31.12.2023", "2023-12-31"}, {"YYYYMMDD", "20240229", "2024-02-29"},
        {"YY-MM-DD", "23-12-31", "2023-12-31"},     {"dd.mm.yy", "01.02.80", "1980-02-01"},
        {"dd.mm.yy", "01.02.75", "2075-02-01"},     {"mm/dd/yyyy", "02/03/2024", "2024-02-03"},
        {"dd.mm.yyyy", "", "1899-12-30"},           {"dd.mm.yyyy", " 31.12.2023 ", "2023-12-31"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Pattern + std::string(" ") + row.Cell);
        S.Store.ClearAll();
        EXPECT_EQ(Reply("1"), ImportPersons(QStringLiteral("Anna;A;%1;0").arg(QLatin1String(row.Cell)),
                                            {"csvfieldseparator=;", QByteArray("csvdateformat=") + row.Pattern}));
        EXPECT_EQ(Shown(QStringList(QStringLiteral("Anna|A|%1|0.000000|").arg(QLatin1String(row.Stored)))),
                  Shown(Listed()));
    }
    // The fixed time outlives this test's fixture, so it has to be released here. A failed EXPECT
    // does not leave the function, so this line is reached after a mismatch too.
    Clock::Release();
}

// Code 25 stands for a wrong number of cells and 35 for a cell that cannot be read. Two of the
// rows put a good Ola record before the bad one, so an import that stored records while still
// reading would change Ola in mode 3 and be caught.
TEST_F(CsvImport, ABadRowLeavesTheTablesUntouched)
{
    struct Row
    {
        const char *Name;
        const char *Csv;
        const char *Pattern;
        std::uint32_t Code;
    } rows[] = {
        {"too few cells", "Ola;O;01.01.2020;1\r\nEla;E;01.01.2020\r\n", "dd.mm.yyyy", 25},
        {"too many cells", "Ola;O;01.01.2020;1;x\r\n", "dd.mm.yyyy", 25},
        {"no such day", "Ola;O;01.01.2020;1\r\nEla;E;31.02.2020;1\r\n", "dd.mm.yyyy", 35},
        {"another pattern", "Ola;O;2020-01-01;1\r\n", "dd.mm.yyyy", 35},
        {"letters", "Ola;O;0x.01.2020;1\r\n", "dd.mm.yyyy", 35},
        {"short", "Ola;O;1.1.2020;1\r\n", "dd.mm.yyyy", 35},
        {"four digits for two", "Ola;O;01.01.2020;1\r\n", "dd.mm.yy", 35},
    };
    // The refusal does not depend on whether the mode would use the bad record. In mode 2 the
    // listed Ola would be left alone and in mode 3 the unknown Ela would be skipped, yet their bad
    // cells still stop the import.
    for (const char *mode : {"1", "2", "3", "4"})
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.Name) + " in mode " + mode);
            S.Store.ClearAll();
            S.AddPerson(QStringLiteral("Ola"), QStringLiteral("A"), QStringLiteral("2000-01-01"), 1.0);
            S.AddPerson(QStringLiteral("Jan"), QStringLiteral("J"));
            S.AddPerson(QStringLiteral("Ola"), QStringLiteral("kopia"), QString(), 0.0, QString(), 0, false);
            // Everything also holds the last id given out in each table, so the comparison fails
            // even if records were added and removed again with the id counter left advanced.
            const QStringList before = S.Everything();
            const QByteArray reply = ImportPersons(QString::fromUtf8(row.Csv),
                                                   {"csvfieldseparator=;", QByteArray("csvdateformat=") + row.Pattern,
                                                    QByteArray("csvimportmode=") + mode});
            EXPECT_TRUE(reply.startsWith(Failure(row.Code))) << reply.toStdString();
            EXPECT_EQ(Shown(before), Shown(S.Everything()));
        }
}

// Outside text is never read leniently: a cell that does not read whole as its column's kind
// refuses the import in every mode, named by its line (the heading counted), its column and
// its text; an empty cell stays the column's empty value.
TEST_F(CsvImport, ACellItsColumnCannotTakeIsRefusedByItsPlace)
{
    const auto refused = [](const char *ALine, const char *AColumn, const char *AText, const QString &AWhat) {
        // The four-argument form of arg fills all places in one pass, so a percent sign inside the
        // quoted cell text would not be taken for another place. The column is named by its
        // number, such as 3313, and not by the heading in the text.
        return QStringLiteral("Wiersz %1 pliku CSV, kolumna „%2”: tekst „%3” nie jest %4. Nic nie zostało "
                              "zaimportowane.")
            .arg(QString::fromUtf8(ALine), QString::fromUtf8(AColumn), QString::fromUtf8(AText), AWhat);
    };
    // The limit is exclusive and applies to the absolute value. A rate of -1000000000 is refused
    // at a limit of 1 000 000 000, while 999999999,99 is accepted further down.
    const auto beyond = [](const char *ALine, const char *AColumn, const char *AText, const char *ALimit) {
        return QStringLiteral("Wiersz %1 pliku CSV, kolumna „%2”: liczba „%3” jest poza zakresem tej kolumny (jej "
                              "wartość bezwzględna musi być mniejsza niż %4). Nic nie zostało zaimportowane.")
            .arg(QString::fromUtf8(ALine), QString::fromUtf8(AColumn), QString::fromUtf8(AText),
                 QString::fromUtf8(ALimit));
    };
    const auto number = [](const char *ASeparator) {
        return QStringLiteral("liczbą zapisaną z wybranym separatorem dziesiętnym („%1”)").arg(QLatin1String(ASeparator));
    };
    // Digits beyond what a double holds, quoted as the refusals cut a long cell.
    const std::string huge = "Imię;Stawka\r\nOla;1" + std::string(400, '0');
    const std::string hugeAmount = "Imię;Kwota\r\nOla;-1" + std::string(400, '0') + ",5";
    const std::string hugeShown = "1" + std::string(58, '0') + "…";
    const std::string hugeAmountShown = "-1" + std::string(57, '0') + "…";
    struct Row
    {
        const char *Columns;
        const char *Csv;
        const char *Decimal;
        QString Message; // empty: imported
    } rows[] = {
        {"3310;3313", "Imię;Stawka\r\nOla;1,5\r\nEla;abc", ",", refused("3", "3313", "abc", number(","))},
        {"3310;3313", "Imię;Stawka\r\nOla;170,5", ".", refused("2", "3313", "170,5", number("."))},
        {"3310;3313", "Imię;Stawka\r\nOla;12.5.5", ".", refused("2", "3313", "12.5.5", number("."))},
        {"3310;3313", "Imię;Stawka\r\n\r\nOla;1e5", ".", refused("3", "3313", "1e5", number("."))},
        {"3310;3314", "Imię;Kwota\r\nOla;12,50 zł", ",", refused("2", "3314", "12,50 zł", number(","))},
        {"3310;3314", "Imię;Kwota\r\nOla;1000000000000000", ",",
         beyond("2", "3314", "1000000000000000", "920 000 000 000 000")},
        {"3310;3313", "Imię;Stawka\r\nOla;99999999999", ",", beyond("2", "3313", "99999999999", "1 000 000 000")},
        {"3310;3313", "Imię;Stawka\r\nOla;-1000000000", ",", beyond("2", "3313", "-1000000000", "1 000 000 000")},
        {"3310;3313", huge.c_str(), ",", beyond("2", "3313", hugeShown.c_str(), "1 000 000 000")},
        {"3310;3314", hugeAmount.c_str(), ",", beyond("2", "3314", hugeAmountShown.c_str(), "920 000 000 000 000")},
        {"3310;3316", "Imię;Liczba\r\nOla;2,5", ",",
         refused("2", "3316", "2,5", QStringLiteral("liczbą całkowitą z zakresu -2147483648 – 2147483647"))},
        {"3310;3316", "Imię;Liczba\r\nOla;3000000000", ",",
         refused("2", "3316", "3000000000", QStringLiteral("liczbą całkowitą z zakresu -2147483648 – 2147483647"))},
        {"3310;3312", "Imię;Urodzony\r\nOla;1.1.2020", ",",
         refused("2", "3312", "1.1.2020", QStringLiteral("datą w wybranym formacie DD.MM.RRRR"))},
        // The record over lines 2 and 3 counts both.
        {"3310;3311;3313", "Imię;Stanowisko;Stawka\r\nOla;\"kierowca\r\nzmianowy\";1\r\nEla;E", ",",
         QStringLiteral("Wiersz 4 pliku CSV: liczba kolumn (2) jest inna niż liczba wybranych kolumn (3). Nic nie "
                        "zostało zaimportowane.")},
        {"3310;3313;3314;3316", "Imię;Stawka;Kwota;Liczba\r\nOla;-1,25;+7;-3\r\nEla; ;;", ",", QString()},
    };
    for (const char *mode : {"1", "2", "3", "4"})
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.Csv) + " in mode " + mode);
            S.Store.ClearAll();
            S.AddPerson(QStringLiteral("Ola"), QStringLiteral("A"), QStringLiteral("2000-01-01"), 1.0);
            S.AddPerson(QStringLiteral("Jan"), QStringLiteral("J"));
            const QStringList before = S.Everything();
            const QByteArray reply =
                Import(S.Store, S.Server, PersonType, QString::fromLatin1(row.Columns), QString::fromUtf8(row.Csv),
                       {"csvfieldseparator=;", "csvincludesheaders=", "csvdateformat=dd.mm.yyyy",
                        QByteArray("csvdecimalseparator=") + row.Decimal, QByteArray("csvimportmode=") + mode});
            if (row.Message.isEmpty()) {
                // The count in a successful reply differs by mode, since Ola is already listed and
                // Ela is not, so only the absence of a failure is checked here.
                EXPECT_FALSE(reply.startsWith("FAIL")) << reply.toStdString();
                continue;
            }
            // Only the message about the number of cells contains "liczba kolumn"; the messages
            // about cells speak of "liczba" or "liczbą" without that second word. This phrase is
            // thus enough to choose between 25 and 35, and rewording the expected messages must
            // keep it so.
            const QByteArray code = row.Message.contains(QStringLiteral("liczba kolumn")) ? "25" : "35";
            EXPECT_EQ(Reply("FAIL\r\n" + code + "\r\n" + row.Message.toUtf8()), reply);
            EXPECT_EQ(Shown(before), Shown(S.Everything()));
        }
    // What the well-formed cells hold once imported.
    S.Store.ClearAll();
    // With only the field separator given, -1,25 still reads as a fraction, so the comma is the
    // default decimal separator. The blank and empty cells of Ela become zeros, and Iza's -0 and
    // -0,0 must be stored without a sign, or her row would show -0.000000.
    EXPECT_EQ(Reply("4"), Import(S.Store, S.Server, PersonType, QStringLiteral("3310;3313;3314;3316"),
                                 QStringLiteral("Ola;-1,25;+7;-3\r\nEla; ;;\r\nIza;-0;-0,0;-0\r\n"
                                                "Ula;999999999,99;;"),
                                 {"csvfieldseparator=;"}));
    QStringList stored;
    // Picks name, rate, amount and count from "id|name|post|born|rate|amount|notes|count", leaving
    // out the id, which depends on the order of insertion.
    for (const QString &person : S.Persons())
        stored << person.section(u'|', 1, 1) + u'|' + person.section(u'|', 4, 5) + u'|' + person.section(u'|', 7, 7);
    stored.sort();
    EXPECT_EQ(Shown(QStringList({QStringLiteral("Ela|0.000000|0.000000|0"), QStringLiteral("Iza|0.000000|0.000000|0"),
                                 QStringLiteral("Ola|-1.250000|7.000000|-3"),
                                 QStringLiteral("Ula|999999999.990000|0.000000|0")})),
              Shown(stored));
}

TEST_F(CsvImport, AStoreFailureUndoesTheWholeImport)
{
    // Mode 3 adds no entries, so it is not among the modes run against a failing insert.
    for (const char *mode : {"1", "2", "4"}) {
        SCOPED_TRACE(mode);
        S.Store.ClearAll();
        S.AddPerson(QStringLiteral("Anna"), QStringLiteral("A"), QStringLiteral("2000-01-01"), 1.0);
        S.AddPerson(QStringLiteral("Jan"), QStringLiteral("J"));
        S.AddRoute(QStringLiteral("A"), QStringLiteral("B"), 1);
        const QStringList before = S.Everything();
        // One insert succeeds and the next one throws, so there is a stored record to take back
        // when the failure comes.
        S.Store.InsertsBeforeFailure = 1;
        const QByteArray persons =
            ImportPersons(QStringLiteral("Ewa,E,,\r\nOla,O,,\r\nAnna,nowa,,"), {QByteArray("csvimportmode=") + mode});
        // The failed import has used the counter up to 0, which would refuse the very first
        // insert, so it is set again to let the routes also fail halfway.
        S.Store.InsertsBeforeFailure = 1;
        const QByteArray routes =
            ImportRoutes(QStringLiteral("C,D,1\r\nE,F,2\r\nA,B,3"), {QByteArray("csvimportmode=") + mode});
        // A negative value switches the failure off.
        S.Store.InsertsBeforeFailure = -1;
        EXPECT_TRUE(persons.startsWith(Failure(5))) << persons.toStdString();
        EXPECT_TRUE(routes.startsWith(Failure(5))) << routes.toStdString();
        EXPECT_EQ(Shown(before), Shown(S.Everything()));
    }
}

// The columns come as post, then name, so the key is found by its column and not by its place in
// the record. Birth date, rate, amount, notes and count are absent from the text and must survive,
// as must the id. The amount of 2 comes from AddPerson, which stores twice the rate.
TEST_F(CsvImport, UpdatingKeepsTheColumnsTheTextLacks)
{
    const std::uint32_t id = S.AddPerson(QStringLiteral("Anna"), QStringLiteral("A"), QStringLiteral("2000-01-01"), 1.0,
                                         QStringLiteral("notatka"), 7);
    EXPECT_EQ(Reply("1"), Import(S.Store, S.Server, PersonType, QStringLiteral("3311;3310"),
                                 QStringLiteral("nowa,Anna"), {"csvimportmode=3"}));
    EXPECT_EQ(Shown(QStringList(QStringLiteral("%1|Anna|nowa|2000-01-01|1.000000|2.000000|notatka|7").arg(id))),
              Shown(S.Persons()));
}

} // namespace
