/*
 * Checks the exchange-rate library at three levels: parsing a table from bytes, keeping tables in
 * the store, and fetching over HTTP. Parser tests feed fixture bytes, whole or deliberately
 * damaged, and compare either the resulting fields or the Polish message of the ERatesError. Store
 * tests go through the numbered-table functions, filling tables from a loopback server or straight
 * from memory and then looking currencies up. The store is shared by the whole process, so its
 * fixture empties it around each test. Message lengths are checked against 256 bytes, the buffer
 * used here to read the last error.
 */
#include "CurrExRatesCore.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/NbpFixtures.h"

#include <gtest/gtest.h>

using namespace CurrExRates;

namespace {

// Tables outlive the test that made them, so the store is emptied both before and after. A test
// can then rely on its first table having number 0 and on GetTableCount counting its own tables.
class CurrExRatesStore : public ::testing::Test
{
protected:
    void SetUp() override { DeleteAllTables(); }
    void TearDown() override { DeleteAllTables(); }

    // Copies the store's message into a string at once, because a later failure replaces it.
    static std::string LastError()
    {
        char buf[256];
        GetLastError(buf, sizeof buf);
        return buf;
    }
};

} // namespace

TEST(CurrExRatesParse, TableOfTheBankInItsOwnEncoding)
{
    const TRateTable t = ParseTable(testsupport::NbpTableA());
    EXPECT_EQ(t.Kind, "A");
    EXPECT_EQ(t.No, "001/A/NBP/2023");
    // The date counts days from 1899-12-30: 2023-01-01 is day 44927, so the next day is 44928.
    EXPECT_EQ(t.Date, 44928.0); // 2023-01-02
    // An ASSERT rather than an EXPECT, since the loop below indexes four currencies and must not
    // run on a shorter list.
    ASSERT_EQ(t.Currencies.size(), 4u);
    struct TRow
    {
        const char *Code;
        const char *Name;
        const char *Country;
        uint32_t Denominator;
        double Rate;
    };
    const TRow rows[] = {
        {"THB", "bat (Tajlandia)", "Tajlandia", 1, 0.1267},
        {"USD", "dolar amerykański", "", 1, 4.3957},
        {"EUR", "euro", "", 1, 4.6899},
        {"HUF", "forint (Węgry)", "Węgry", 100, 1.1718},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].Code);
        EXPECT_EQ(t.Currencies[i].Code, rows[i].Code);
        EXPECT_EQ(t.Currencies[i].Name, rows[i].Name);
        EXPECT_EQ(t.Currencies[i].Country, rows[i].Country);
        EXPECT_EQ(t.Currencies[i].Denominator, rows[i].Denominator);
        EXPECT_DOUBLE_EQ(t.Currencies[i].Rate, rows[i].Rate);
    }
}

TEST(CurrExRatesParse, DamagedTablesAreRefused)
{
    const std::string good = testsupport::NbpTableA();
    // Swaps the first occurrence only, which is how one row renames the opening root tag and
    // leaves its closing tag alone. If the fixture no longer holds AFrom, find gives npos and
    // replace throws, so a row can't quietly test an undamaged table.
    auto replaced = [&](const std::string &AFrom, const std::string &ATo) {
        std::string s = good;
        s.replace(s.find(AFrom), AFrom.size(), ATo);
        return s;
    };
    const std::string lead = "Tabela kursów wymiany walut ma nieprawidłową strukturę: ";
    // Far longer than the message buffer, so the message has to quote just the first 40 digits and
    // an ellipsis.
    const std::string longRate(300, '9');
    struct TRow
    {
        const char *Case;
        std::string Xml;
        std::string Text; // the whole message, or its beginning when it ends in "..."
    };
    const TRow rows[] = {
        {"not XML", "garbage", lead + "błąd składni XML w bajcie ..."},
        {"cut short", good.substr(0, good.size() / 2), lead + "błąd składni XML w bajcie ..."},
        {"tags that do not match", replaced("tabela_kursow typ", "tabela typ"), lead + "błąd składni XML w bajcie ..."},
        {"other root", "<?xml version=\"1.0\"?><tabela typ=\"A\"/>", lead + "brak elementu „tabela_kursow”."},
        {"rate not a number", replaced("4,6899", "4,68x9"), lead + "nieprawidłowy kurs „4,68x9”."},
        {"negative rate", replaced("4,6899", "-4,6899"), lead + "nieprawidłowy kurs „-4,6899”."},
        {"rate too long to quote", replaced("4,6899", longRate),
         lead + "nieprawidłowy kurs „" + longRate.substr(0, 40) + "…”."},
        {"zero denominator", replaced("<przelicznik>100<", "<przelicznik>0<"),
         lead + "nieprawidłowy przelicznik „0” waluty HUF."},
        {"no code", replaced("<kod_waluty>EUR</kod_waluty>", ""), lead + "brak kodu waluty."},
        {"bad date", replaced("2023-01-02", "2023-02-30"), lead + "nieprawidłowa data publikacji „2023-02-30”."},
        {"unknown encoding", replaced("ISO-8859-2", "NO-SUCH-CHARSET"),
         "Tabela kursów wymiany walut jest zapisana w nieobsługiwanym kodowaniu znaków „NO-SUCH-CHARSET”."},
        {"no currencies",
         "<?xml version=\"1.0\"?><tabela_kursow typ=\"A\"><numer_tabeli>1</numer_tabeli>"
         "<data_publikacji>2023-01-02</data_publikacji></tabela_kursow>",
         lead + "brak kursów walut."},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        try {
            ParseTable(row.Xml);
            ADD_FAILURE() << "read";
        } catch (const ERatesError &e) {
            const std::string text = e.what();
            // Three ASCII dots at the end mark a row compared by its beginning, because the byte
            // position after them is not fixed here. The shortened rate uses the single character
            // "…" and a closing quote after it, so that row is still compared whole.
            if (row.Text.size() > 3 && row.Text.compare(row.Text.size() - 3, 3, "...") == 0)
                EXPECT_EQ(row.Text.substr(0, row.Text.size() - 3), text.substr(0, row.Text.size() - 3)) << text;
            else
                EXPECT_EQ(row.Text, text);
            // Whole in the buffer a caller of GetLastError gives.
            EXPECT_LT(text.size(), 256u);
        }
    }
}

TEST_F(CurrExRatesStore, TablesFromTheServerAnswerLookUps)
{
    testsupport::LoopbackHttpServer server;
    server.Serve("/dane/kursy/xml/a001z230102.xml", testsupport::NbpTableA());
    const uint32_t t = CreateTable();
    ASSERT_TRUE(UpdateTableFromURL(t, (server.Base() + "/dane/kursy/xml/a001z230102.xml").c_str())) << LastError();
    EXPECT_EQ(GetTableCount(), 1u);
    // Lower case on purpose: codes are matched without regard to case.
    const int32_t eur = FindCurrencyByCode(t, "eur");
    // Stops here on -1, which the cast below would turn into index 4294967295.
    ASSERT_GE(eur, 0);
    EXPECT_DOUBLE_EQ(GetCurrencyRate(t, uint32_t(eur)), 4.6899);
    const int32_t huf = FindCurrencyByCode(t, "HUF");
    ASSERT_GE(huf, 0);
    EXPECT_EQ(GetCurrencyDenominator(t, uint32_t(huf)), 100u);
    EXPECT_EQ(FindCurrencyByCode(t, "XYZ"), -1);
    EXPECT_EQ(FindCurrencyByCountry(t, "Węgry"), huf);
    EXPECT_EQ(FindCurrencyByName(t, "euro"), eur);
    // Eight bytes hold seven characters and the closing zero, so "001/A/NBP/2023" comes back as
    // "001/A/N".
    char no[8];
    GetTableNo(t, no, sizeof no);
    EXPECT_STREQ(no, "001/A/N"); // cut to the buffer
    EXPECT_EQ(GetTableDate(t), 44928.0);
}

TEST_F(CurrExRatesStore, AFailedUpdateKeepsTheTableAsItWas)
{
    testsupport::LoopbackHttpServer server;
    server.Serve("/a.xml", testsupport::NbpTableA());
    server.Serve("/bad.xml", "<tabela_kursow>");
    const uint32_t t = CreateTable();
    ASSERT_TRUE(UpdateTableFromURL(t, (server.Base() + "/a.xml").c_str()));
    EXPECT_FALSE(UpdateTableFromURL(t, (server.Base() + "/bad.xml").c_str()));
    EXPECT_EQ(LastError().rfind("Tabela kursów wymiany walut ma nieprawidłową strukturę: błąd składni XML", 0), 0u)
        << LastError();
    // Nothing is served at this path, so the server's 404 must reach the message together with the
    // full address.
    EXPECT_FALSE(UpdateTableFromURL(t, (server.Base() + "/missing.xml").c_str()));
    EXPECT_EQ("Serwer zgłosił błąd HTTP 404 (" + server.Base() + "/missing.xml).", LastError());
    EXPECT_EQ(GetCurrencyCount(t), 4u);
    EXPECT_GE(FindCurrencyByCode(t, "EUR"), 0);
    // Only one table exists, so number 7 is refused although the address itself is good.
    EXPECT_FALSE(UpdateTableFromURL(7, (server.Base() + "/a.xml").c_str()));
}

// A table the bank's server never sends (a firewall that drops the packets ends so) is told with
// the advice for a built-in address, and the address as a detail, whole in the caller's buffer.
TEST(CurrExRatesFetch, ATimeOutAdvisesOnTheNetwork)
{
    // This server accepts the request but gives no answer; the 300 ms limit below replaces the
    // default of 30 seconds to keep the test short.
    testsupport::LoopbackHttpServer silent(true);
    const std::string url = silent.Base() + "/dane/kursy/xml/a001z230102.xml";
    std::string text;
    try {
        FetchUrl(url, 300);
        ADD_FAILURE() << "no failure";
    } catch (const ERatesError &e) {
        text = e.what();
    }
    EXPECT_EQ("Brak odpowiedzi w wyznaczonym czasie podczas komunikacji z serwerem 127.0.0.1. Sprawdź połączenie z "
              "Internetem, zaporę sieciową i ustawienia proxy. ("
                  + url + ")",
              text);
    EXPECT_LT(text.size(), 256u);
}

TEST_F(CurrExRatesStore, DeletingATableRenumbersTheOthers)
{
    const uint32_t a = CreateTable(), b = CreateTable();
    ASSERT_TRUE(UpdateTableFromXml(a, testsupport::NbpTableA()));
    ASSERT_TRUE(UpdateTableFromXml(b, testsupport::NbpTableB()));
    EXPECT_TRUE(DeleteTable(a));
    EXPECT_EQ(GetTableCount(), 1u);
    // AMD comes from the second table, so finding it under number 0 shows that the table moved
    // down. Numbers kept from before a deletion, such as b here, must not be used afterwards.
    EXPECT_GE(FindCurrencyByCode(0, "AMD"), 0);
    EXPECT_FALSE(DeleteTable(5));
    ClearTable(0);
    EXPECT_EQ(GetCurrencyCount(0), 0u);
    // Out-of-range numbers answer nothing rather than fail.
    EXPECT_EQ(GetCurrencyRate(9, 0), 0.0);
    // 0 can't be a real denominator, as ParseTable refuses it, so it marks a missing currency. A
    // caller must test for it before dividing.
    EXPECT_EQ(GetCurrencyDenominator(0, 9), 0u);
}
