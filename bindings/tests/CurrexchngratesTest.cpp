/*
 * Runs the search for and loading of the bank's rate tables against a loopback HTTP server, with
 * the clock fixed in March 2023. Before each fixture test the library is loaded, its tables are
 * emptied, the directories and two tables are published and the bank address is pointed at the
 * server. Tests then look at the address found, the tables left in the library, the failure text
 * or the server's request log. Address, time limit and clock are shared settings, so they are
 * reset after each test.
 */
#include "base/Clock.h"
#include "bindings/Currexchngrates.h"
#include "base/Exception.h"
#include "bindings/ModuleLoader.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/NbpFixtures.h"
#include "testsupport/TestDates.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

using namespace Currexchngrates;
using testsupport::At;
using testsupport::Day;
using testsupport::LoopbackHttpServer;

namespace {

// Needs both slashes: it follows the server's base address directly, file names are appended to
// it, and the request log shows paths in this form.
const char *const KPath = "/dane/kursy/xml/";

class CurrexchngratesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, since the CER_ operations depend on a loaded library; CER_CreateTable, for
        // one, is null after a failed load.
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath("currexrates.dll").toUtf8());
        CER_DeleteAllTables();
        // Makes 2023 the current year, whose directory is dir.txt, while earlier years have theirs
        // under dirYYYY.txt. It also settles what date 0 means in the searches.
        Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
        // The byte-order mark is a literal of its own because a hex escape takes as many hex
        // digits as follow, and "a253" would be read as part of it. The lines are deliberately not
        // in date order: the table of 28 December stands between those of 29 and 30 December.
        FServer.Serve(std::string(KPath) + "dir2022.txt", "\xEF\xBB\xBF"
                                                          "a253z221229\r\nb052z221228\r\na254z221230\r\n");
        FServer.Serve(std::string(KPath) + "dir.txt", "\xEF\xBB\xBF"
                                                      "a001z230102\r\nb001z230104\r\na002z230103\r\n");
        FServer.Serve(std::string(KPath) + "dir2021.txt", "a252z211231\r\n");
        FServer.Serve(std::string(KPath) + "a002z230103.xml", testsupport::NbpTableA("002/A/NBP/2023", "2023-01-03"));
        FServer.Serve(std::string(KPath) + "b001z230104.xml", testsupport::NbpTableB());
        SetBankAddress(QByteArray::fromStdString(FServer.Base()) + KPath);
    }
    // Tests may have pointed the address at a server that is gone by now, or shortened the time
    // limit, so neither may reach the next test.
    void TearDown() override
    {
        SetBankAddress(QByteArray());
        SetDownloadTimeLimitMs(0);
        Clock::Release();
        CER_DeleteAllTables();
    }
    QByteArray Address(const char *ABase) const
    {
        return QByteArray::fromStdString(FServer.Base()) + KPath + ABase + ".xml";
    }
    // Gives the message of the Exception that the call raises, or an empty string when it raises
    // none, so a text check on the result also fails if the call succeeds. Other exception types
    // pass through.
    static QString FailureOf(const std::function<void()> &ACall)
    {
        try {
            ACall();
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }

    // A new server for each test, as the fixture is, so its request log starts empty.
    LoopbackHttpServer FServer;
};

} // namespace

TEST_F(CurrexchngratesTest, DirectorySearchAcrossTheYearBoundary)
{
    struct TRow
    {
        char Letter;
        double Date;
        const char *Table;
    };
    // On 3 January the newest table B is b052z221228, because b001 is dated the 4th; a table
    // counts from its own day on, whatever the hour.
    const TRow rows[] = {
        {'a', Day(2023, 1, 1), "a254z221230"}, // before this year's first table
        {'a', Day(2023, 1, 2), "a001z230102"}, // the line with the byte-order mark
        {'A', Day(2023, 1, 5), "a002z230103"},
        {'b', Day(2023, 1, 3), "b052z221228"},
        {'b', At(2023, 1, 4, 10, 30), "b001z230104"}, // on the day of publication
        {'a', 0, "a002z230103"},                      // 0 is now
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.Letter << " " << row.Date);
        EXPECT_EQ(FindTableAddress(row.Letter, row.Date), Address(row.Table));
    }
    const std::vector<std::string> expected = {std::string(KPath) + "dir2022.txt", std::string(KPath) + "dir.txt"};
    const std::vector<std::string> requests = FServer.Requests();
    // Guards the iterator range below, which needs two requests. Requests after the first two are
    // not checked.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 2), expected);
}

TEST_F(CurrexchngratesTest, AnEarlierYearReadsItsOwnDirectory)
{
    // The directory of 2022 starts on 29 December here, so the search for 1 January falls back to
    // the last table of 2021.
    EXPECT_EQ(FindTableAddress('a', Day(2022, 1, 1)), Address("a252z211231"));
    EXPECT_EQ(FServer.Requests(),
              (std::vector<std::string>{std::string(KPath) + "dir2021.txt", std::string(KPath) + "dir2022.txt"}));
}

TEST_F(CurrexchngratesTest, NothingBeforeTheSecondOfJanuary2002)
{
    // Adding 0.99 gives late evening of 1 January, still too early for a table; an empty address
    // comes back and no request is made.
    EXPECT_EQ(FindTableAddress('a', Day(2002, 1, 1) + 0.99), QByteArray());
    EXPECT_TRUE(FServer.Requests().empty());
    // The first year has no year before it to read.
    FServer.Serve(std::string(KPath) + "dir2002.txt", "a001z020102\r\n");
    EXPECT_EQ(FindTableAddress('a', Day(2002, 1, 2)), Address("a001z020102"));
    EXPECT_EQ(FServer.Requests(), std::vector<std::string>{std::string(KPath) + "dir2002.txt"});
}

TEST_F(CurrexchngratesTest, AServerThatDoesNotAnswerTimesOut)
{
    LoopbackHttpServer silent(true);
    SetBankAddress(QByteArray::fromStdString(silent.Base()) + KPath);
    // Keeps the test short. The expected text speaks of 30 seconds all the same, so the wording
    // does not follow the limit set here.
    SetDownloadTimeLimitMs(300);
    // The bank's address is built in: the advice is about the user's network.
    EXPECT_EQ(FailureOf([] { FindTableAddress('a', Day(2023, 1, 5)); }),
              QStringLiteral("Serwer nie odpowiedział w ciągu 30 sekund. Sprawdź połączenie z Internetem, zaporę "
                             "sieciową i ustawienia proxy."));
}

TEST_F(CurrexchngratesTest, EventsAreHandledWhileTheDownloadRuns)
{
    LoopbackHttpServer silent(true);
    SetBankAddress(QByteArray::fromStdString(silent.Base()) + KPath);
    SetDownloadTimeLimitMs(300);
    bool handled = false;
    // Queued, so it runs only if events are processed inside the download: nothing else in this
    // test runs an event loop before the check. The time-out's message is ignored.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
    FailureOf([] { FindTableAddress('a', Day(2023, 1, 5)); });
    EXPECT_TRUE(handled);
}

TEST_F(CurrexchngratesTest, AMissingDirectoryIsAnError)
{
    // The server has no directory for that year. This must be told as a failure with its HTTP
    // status, not as a table that was not found.
    EXPECT_TRUE(FailureOf([] { FindTableAddress('a', Day(2019, 5, 5)); }).contains("404"));
}

TEST_F(CurrexchngratesTest, BothKindsAreLoadedAFirst)
{
    // Kind 0 stands for both tables; A then has index 0 and B index 1.
    ASSERT_EQ(UpdateTables(0, Day(2023, 1, 5)), urLoaded);
    ASSERT_EQ(CER_GetTableCount(), 2u);
    const std::int32_t eur = CER_FindCurrencyByCode(0, "EUR");
    // Stops the test before a negative "not found" index is cast to a huge unsigned one.
    ASSERT_GE(eur, 0);
    EXPECT_DOUBLE_EQ(CER_GetCurrencyRate(0, std::uint32_t(eur)), 4.6899);
    const std::int32_t huf = CER_FindCurrencyByCode(0, "HUF");
    ASSERT_GE(huf, 0);
    EXPECT_EQ(CER_GetCurrencyDenominator(0, std::uint32_t(huf)), 100u);
    EXPECT_GE(CER_FindCurrencyByCode(1, "AMD"), 0);
}

TEST_F(CurrexchngratesTest, KindBOnlyFetchesAndLoadsOnlyTableB)
{
    ASSERT_EQ(UpdateTables('b', Day(2023, 1, 5)), urLoaded);
    ASSERT_EQ(CER_GetTableCount(), 1u);
    EXPECT_GE(CER_FindCurrencyByCode(0, "AMD"), 0);
    EXPECT_LT(CER_FindCurrencyByCode(0, "EUR"), 0);
    // "/a0" matches a table path such as /dane/kursy/xml/a002z230103.xml but not the directories,
    // which are still read.
    for (const std::string &r : FServer.Requests())
        EXPECT_EQ(r.find("/a0"), std::string::npos) << r;
}

TEST_F(CurrexchngratesTest, WrongKindDoesNothing)
{
    EXPECT_EQ(UpdateTables('C', Day(2023, 1, 5)), urWrongKind);
    EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(CurrexchngratesTest, BothKindsMustBeFound)
{
    ASSERT_EQ(UpdateTables('a', Day(2023, 1, 5)), urLoaded);
    // No table B is published on or before this date in the two directories read.
    FServer.Serve(std::string(KPath) + "dir2022.txt", "a254z221230\r\n");
    // Table A of 3 January is there, but b001 is a day too late. Finding one of the two is not
    // enough, and the table loaded before stays.
    EXPECT_EQ(UpdateTables(0, Day(2023, 1, 3)), urNotFound);
    EXPECT_EQ(CER_GetTableCount(), 1u);
}

TEST_F(CurrexchngratesTest, ATableThatCannotBeReadKeepsTheEarlierTables)
{
    ASSERT_EQ(UpdateTables(0, Day(2023, 1, 5)), urLoaded);
    FServer.Serve(std::string(KPath) + "b001z230104.xml", "<tabela_kursow typ=\"B\">");
    // Table A is valid but carries another rate, so 4.6899 below proves that it did not replace
    // the old one when table B failed.
    FServer.Serve(std::string(KPath) + "a002z230103.xml",
                  testsupport::NbpTableA("002/A/NBP/2023", "2023-01-03", "9,9999"));
    const QString error = FailureOf([] { UpdateTables(0, Day(2023, 1, 5)); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Tabela kursów wymiany walut ma nieprawidłową strukturę: ")))
        << error.toStdString();
    ASSERT_EQ(CER_GetTableCount(), 2u);
    EXPECT_DOUBLE_EQ(CER_GetCurrencyRate(0, std::uint32_t(CER_FindCurrencyByCode(0, "EUR"))), 4.6899);
    EXPECT_GE(CER_FindCurrencyByCode(1, "AMD"), 0);
}

// Stands outside the fixture, whose SetUp would load the working library. The failed load must
// leave the operations null even if earlier tests had loaded it.
TEST(CurrexchngratesBinding, MissingLibraryText)
{
    try {
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath("nowhere/currexrates.dll").toUtf8());
        FAIL() << "loaded";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot initialize currexrates.so"));
    }
    EXPECT_EQ(CER_CreateTable, nullptr);
}
