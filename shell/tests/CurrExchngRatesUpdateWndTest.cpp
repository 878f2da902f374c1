/*
 * Runs the exchange rate update against a loopback HTTP server that plays the bank, both through
 * CER_Update and through the update window. An update reads a directory file, picks from it the
 * table that suits the kind and the date, downloads that table and adds it to a process-wide list,
 * which the tests read back with the CER_ functions. The bank's address, the time limit, the clock
 * and the message title are process-wide too, so the fixture sets up what it needs before each
 * test and undoes it afterwards. Message boxes are scripted: a test queues the answers first, then
 * checks what was shown.
 */
#include "base/Clock.h"
#include "bindings/Currexchngrates.h"
#include "bindings/Guitransl.h"
#include "bindings/ModuleLoader.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/NbpFixtures.h"
#include "shell/CurrExchngRatesUpdateWnd.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TestDates.h"
#include "testsupport/UnreachableAddress.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using Messageboxes::TScriptedMessageBoxes;
using testsupport::LoopbackHttpServer;

namespace {

// Joined to a server's base to form the bank's address and put before file names when serving. The
// two uses must agree, and the closing slash is needed because file names are appended directly.
const char *const KPath = "/dane/kursy/xml/";

// Runs the event loop until ADone holds or a generous bound passes.
template <typename F>
bool WaitFor(F ADone)
{
    // Each turn handles events for up to 20 ms and then sleeps 5 ms, for two minutes at most. The
    // condition is asked once more at the end, so the result tells whether it holds, not whether
    // time ran out.
    QElapsedTimer timer;
    timer.start();
    while (!ADone() && timer.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return ADone();
}

using testsupport::Day;
using testsupport::RefusingPort;

class CurrExchngRatesUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared part of the built-in language holds the window's texts.
        ASSERT_TRUE(GTL_LoadShellRes(10002));
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath("currexrates.dll").toUtf8());
        // The list outlives a test, and counts such as 2 or 0 below hold only when it starts
        // empty.
        CER_DeleteAllTables();
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
        Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
        // An entry holds the kind, the number within the year, a z and the date as yymmdd:
        // a001z230102 is table A number 001 of 2 January 2023. With the clock fixed in 2023,
        // dir.txt is the running year's directory and 2022 has a file of its own.
        FServer.Serve(std::string(KPath) + "dir2022.txt", "a254z221230\r\nb052z221228\r\n");
        // The three bytes are a UTF-8 byte order mark, which the reader must skip or the first
        // entry would not be recognised. The literal is split after it because the a001 that
        // follows consists of hex digits and would be taken into the \xBF escape.
        FServer.Serve(std::string(KPath) + "dir.txt", "\xEF\xBB\xBF"
                                                      "a001z230102\r\nb001z230104\r\n");
        FServer.Serve(std::string(KPath) + "a001z230102.xml", testsupport::NbpTableA());
        FServer.Serve(std::string(KPath) + "b001z230104.xml", testsupport::NbpTableB());
        Currexchngrates::SetBankAddress(QByteArray::fromStdString(FServer.Base()) + KPath);
    }
    void TearDown() override
    {
        Currexchngrates::SetBankAddress(QByteArray());
        // Otherwise the 300 ms limit set by one of the tests would stay in force for the following
        // ones.
        Currexchngrates::SetDownloadTimeLimitMs(0);
        Messageboxes::SetTitleSource({});
        Clock::Release();
        CER_DeleteAllTables();
    }

    LoopbackHttpServer FServer;
};

} // namespace

TEST_F(CurrExchngRatesUpdate, LoadsBothTablesWithoutAWord)
{
    TScriptedMessageBoxes boxes;
    // Kind 0 asks for both tables, 'a' or 'b' for one. No table is listed for 5 January, so the
    // update has to use earlier ones: A of 2 January and B of 4 January.
    EXPECT_TRUE(CER_Update(nullptr, 0, Day(2023, 1, 5)));
    EXPECT_TRUE(boxes.Shown().isEmpty());
    ASSERT_EQ(CER_GetTableCount(), 2u);
    const std::int32_t eur = CER_FindCurrencyByCode(0, "EUR");
    // A missing currency gives a negative index, which the cast to unsigned below would turn into
    // a huge one, so the test stops here.
    ASSERT_GE(eur, 0);
    EXPECT_DOUBLE_EQ(CER_GetCurrencyRate(0, std::uint32_t(eur)), 4.6899);
    const std::int32_t huf = CER_FindCurrencyByCode(0, "HUF");
    ASSERT_GE(huf, 0);
    // The forint is quoted for 100 units; a rate used without this denominator would be a hundred
    // times too high.
    EXPECT_EQ(CER_GetCurrencyDenominator(0, std::uint32_t(huf)), 100u);
}

TEST_F(CurrExchngRatesUpdate, MessagesWithoutAWindow)
{
    struct TRow
    {
        const char *Case;
        char Kind;
        double Date;
        bool Silent;
        QString Text;
    };
    const TRow rows[] = {
        {"before 2 January 2002", 0, Day(2002, 1, 1), false,
         QStringLiteral("Nie można odnaleźć tabeli kursów wymiany walut NBP.")},
        {"server does not answer", 'a', Day(2023, 1, 5), true,
         QStringLiteral("Wystąpił krytyczny błąd podczas komunikacji z serwerem NBP. Aktualizacja kursów wymiany walut "
                        "jest niemożliwa. Komunikat błędu: Serwer nie odpowiedział w ciągu 30 sekund. Sprawdź "
                        "połączenie z Internetem, zaporę sieciową i ustawienia proxy.")},
        {"no server at the address", 'a', Day(2023, 1, 5), false,
         QStringLiteral("Nie można połączyć się z serwerem NBP, więc kursy wymiany walut nie zostały pobrane. "
                        "Sprawdź połączenie z Internetem, zaporę sieciową i ustawienia proxy.")},
    };
    // The address and the limit are not put back between rows. The first row uses the fixture's
    // server and the later two set their own address, so a row added at the end must do the same:
    // the servers made inside the loop are gone by then.
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        LoopbackHttpServer silent(true);
        if (row.Silent) {
            Currexchngrates::SetBankAddress(QByteArray::fromStdString(silent.Base()) + KPath);
            // The short limit keeps the test quick. The expected message still says 30 seconds, so
            // its figure does not follow this setting.
            Currexchngrates::SetDownloadTimeLimitMs(300);
        }
        // A loopback port that is bound but never listens refuses at once, whatever the
        // machine's network and name service.
        const RefusingPort refusing;
        // The row is recognised by its name, so renaming it in the table means renaming it here.
        if (QByteArray(row.Case) == "no server at the address")
            Currexchngrates::SetBankAddress(refusing.Base() + KPath);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        EXPECT_FALSE(CER_Update(nullptr, row.Kind, row.Date));
        ASSERT_EQ(boxes.Shown().size(), 1);
        // Compared as std::string so that a mismatch is printed as readable text.
        EXPECT_EQ(boxes.Shown()[0].Request.Text.toStdString(), row.Text.toStdString());
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
        EXPECT_EQ(boxes.Shown()[0].Request.Caption, QStringLiteral("Delegacje"));
    }
}

TEST_F(CurrExchngRatesUpdate, AWrongKindFailsSilently)
{
    TScriptedMessageBoxes boxes;
    EXPECT_FALSE(CER_Update(nullptr, 'C', Day(2023, 1, 5)));
    EXPECT_TRUE(boxes.Shown().isEmpty());
    // An unknown kind is turned down before the server is asked, and the caller has only the false
    // result to go by.
    EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(CurrExchngRatesUpdate, TheWindowRunsTheUpdateAndCloses)
{
    TCurrExchngRatesUpdateWnd wnd;
    EXPECT_EQ(wnd.Table(), 0);
    EXPECT_EQ(wnd.findChild<QLabel *>("LMessage")->text(), QStringLiteral("Pobieranie danych z serwera NBP..."));
    // Showing the window starts the update, so the table and the date have to be set before show.
    // The default table 0 would load both.
    wnd.SetTable('b');
    wnd.SetDate(Day(2023, 1, 5));
    TScriptedMessageBoxes boxes;
    wnd.show();
    // Disappearing is the sign that the update has ended. The window lives on the stack, so
    // closing it must not delete it.
    EXPECT_TRUE(WaitFor([&] { return !wnd.isVisible(); }));
    EXPECT_TRUE(boxes.Shown().isEmpty());
    ASSERT_EQ(CER_GetTableCount(), 1u);
    EXPECT_GE(CER_FindCurrencyByCode(0, "AMD"), 0);
}

TEST_F(CurrExchngRatesUpdate, TheWindowShowsItsOwnMessageAndCloses)
{
    TCurrExchngRatesUpdateWnd wnd;
    wnd.SetDate(Day(2002, 1, 1));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    wnd.show();
    EXPECT_TRUE(WaitFor([&] { return !wnd.isVisible(); }));
    ASSERT_EQ(boxes.Shown().size(), 1);
    // For the same date the window's text is shorter than the one CER_Update shows without a
    // parent.
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Nie można odnaleźć tabeli kursów wymiany."));
}

TEST_F(CurrExchngRatesUpdate, WithoutANetworkTheWindowSaysSoPlainly)
{
    const RefusingPort refusing;
    Currexchngrates::SetBankAddress(refusing.Base() + KPath);
    QWidget parent;
    parent.show();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(CER_Update(&parent, 'a', Day(2023, 1, 5)));
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(QStringLiteral("Nie można połączyć się z serwerem NBP, więc kursy wymiany walut nie zostały pobrane. "
                             "Sprawdź połączenie z Internetem, zaporę sieciową i ustawienia proxy.")
                  .toStdString(),
              boxes.Shown()[0].Request.Text.toStdString());
    // The parent was visible before the call and is hidden after it, even though the update
    // failed; a caller that wants it back has to show it.
    EXPECT_FALSE(parent.isVisible());
}

// The bank's address is built into the program: when it cannot be reached, the advice names
// what the user can set right (the connection, a firewall, a proxy), never the address; through
// the update window and without one, whether the name is not found or nothing answers.
TEST_F(CurrExchngRatesUpdate, AnUnreachableBankIsToldWithTheAdviceForABuiltInAddress)
{
    const QString told =
        QStringLiteral("Nie można połączyć się z serwerem NBP, więc kursy wymiany walut nie zostały "
                       "pobrane. Sprawdź połączenie z Internetem, zaporę sieciową i ustawienia proxy.");
    // Held for the whole test, because the rows copy only its address. If the port were released,
    // another program could take it and answer.
    const RefusingPort refusing;
    const QByteArray unresolvable = "http://" + testsupport::UnresolvableHost().toLatin1();
    struct TRow
    {
        const char *Case;
        QByteArray Base;
        bool Window;
    };
    const TRow rows[] = {
        {"nothing answers, the update window", refusing.Base(), true},
        {"name not found, the update window", unresolvable, true},
        {"nothing answers, no window", refusing.Base(), false},
        {"name not found, no window", unresolvable, false},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        Currexchngrates::SetBankAddress(row.Base + KPath);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        if (row.Window) {
            TCurrExchngRatesUpdateWnd wnd;
            wnd.SetTable('a');
            wnd.SetDate(Day(2023, 1, 5));
            wnd.show();
            // The window hands back no result here, so its closing and the single box are the
            // evidence of the failure.
            EXPECT_TRUE(WaitFor([&] { return !wnd.isVisible(); }));
        } else {
            EXPECT_FALSE(CER_Update(nullptr, 'a', Day(2023, 1, 5)));
        }
        ASSERT_EQ(boxes.Shown().size(), 1);
        const QString shown = boxes.Shown()[0].Request.Text;
        EXPECT_EQ(told.toStdString(), shown.toStdString());
        EXPECT_FALSE(shown.contains(QStringLiteral("Sprawdź adres")));
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
        EXPECT_EQ(CER_GetTableCount(), 0u);
    }
}

// A table that cannot be had after its directory was found is told in Polish to the end, the
// address only after what went wrong; with the window and without.
TEST_F(CurrExchngRatesUpdate, ATableThatCannotBeHadIsToldInPolish)
{
    const std::string table = std::string(KPath) + "a001z230102.xml";
    const QString address = QString::fromStdString(FServer.Base() + table);
    const QString host = QStringLiteral("127.0.0.1");
    const QString withWnd = QStringLiteral("Wystąpił krytyczny błąd. Operacja została przerwana. Komunikat błędu: ");
    const QString noWnd = QStringLiteral("Wystąpił krytyczny błąd podczas komunikacji z serwerem NBP. Aktualizacja "
                                         "kursów wymiany walut jest niemożliwa. Komunikat błędu: ");
    // The bank's address is built in: the advice is about what the user can set right.
    const QString gone = QStringLiteral("Nie można połączyć się z serwerem %1: serwer odmówił połączenia lub jest "
                                        "nieosiągalny. Sprawdź połączenie z Internetem, zaporę sieciową i ustawienia "
                                        "proxy. (%2)")
                             .arg(host, address);
    // A server that closes the connection without an answer is named in the program's words.
    const QString dropped = QStringLiteral("Serwer %1 zamknął połączenie, nie przesyłając żadnej odpowiedzi. Sprawdź "
                                           "połączenie z Internetem, zaporę sieciową i ustawienia proxy. (%2)")
                                .arg(host, address);
    const QString damaged =
        QStringLiteral("Tabela kursów wymiany walut ma nieprawidłową strukturę: nieprawidłowy kurs „4,68x9”.");
    const QString missing = QStringLiteral("Serwer zgłosił błąd HTTP 404 (%1).").arg(address);
    struct TRow
    {
        // The beginning of the name also decides what the server does below: "connection", "table
        // dropped" and "damaged" each set up their own failure. A name with none of these leaves
        // the table unserved, which gives the 404.
        const char *Case;
        bool Window;
        QString Text;
    };
    const TRow rows[] = {
        {"connection gone, window", true, withWnd + gone},
        {"connection gone, no window", false, noWnd + gone},
        {"table dropped, window", true, withWnd + dropped},
        {"table dropped, no window", false, noWnd + dropped},
        {"damaged table, window", true, withWnd + damaged},
        {"damaged table, no window", false, noWnd + damaged},
        {"table not on the server, no window", false, noWnd + missing},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        const QByteArray kind(row.Case);
        // A new server for each row, since the failures set up below would otherwise carry over to
        // the next one.
        LoopbackHttpServer server;
        server.Serve(std::string(KPath) + "dir2022.txt", "a254z221230\r\n");
        server.Serve(std::string(KPath) + "dir.txt", "a001z230102\r\n");
        // The third argument puts a rate with a stray letter into an otherwise ordinary table, and
        // the message must quote that rate as it was written.
        if (kind.startsWith("damaged"))
            server.Serve(table, testsupport::NbpTableA("001/A/NBP/2023", "2023-01-02", "4,68x9"));
        else if (kind.startsWith("connection"))
            server.Serve(table, testsupport::NbpTableA());
        // The directory is still delivered and the server goes away after it, so the failure falls
        // on the request for the table and not on the first contact.
        if (kind.startsWith("connection"))
            server.GoAfter(std::string(KPath) + "dir.txt");
        if (kind.startsWith("table dropped"))
            server.DropAt(table);
        Currexchngrates::SetBankAddress(QByteArray::fromStdString(server.Base()) + KPath);
        // The expected texts were built with the fixture server's address before this row's server
        // existed, so its base is swapped in. Texts without an address, such as the damaged
        // table's, pass through unchanged.
        const QString expected = QString(row.Text).replace(QString::fromStdString(FServer.Base()),
                                                           QString::fromStdString(server.Base()));
        QWidget parent;
        if (row.Window)
            parent.show();
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        EXPECT_FALSE(CER_Update(row.Window ? &parent : nullptr, 'a', Day(2023, 1, 5)));
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(expected.toStdString(), boxes.Shown()[0].Request.Text.toStdString());
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
        // Says something only for the window rows, since the parent is not shown in the others.
        EXPECT_FALSE(parent.isVisible());
        EXPECT_EQ(CER_GetTableCount(), 0u);
    }
}
