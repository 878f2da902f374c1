/*
 * Runs the exchange rate window and the currency picker as a grid row opens them, and checks what
 * they write back. Each test ties a window to a row from MakeRow, scripts the user's steps, and
 * only then calls Open, which returns when the window has closed. The results are read from the
 * row's Changes and value and, for rates, from the summary record of the trip. The rate tests
 * download from a local server under a fixed clock, so they need neither the network nor today's
 * date. The picker test uses no server and builds on the base fixture alone.
 */
#include "TripWindowsTestSupport.h"

#include "base/Clock.h"
#include "bindings/Currexchngrates.h"
#include "bindings/ModuleLoader.h"
#include "core/Dbappcommonsdateutils.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/NbpFixtures.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/CurrencySelectWnd.h"
#include "tripwindows/ExchangeRateWnd.h"
#include "windows/TDateFrame.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace TripWindowsTest;
using testsupport::LoopbackHttpServer;

namespace {

// Shared by the served files and the bank address, so the two cannot drift apart. It ends with a
// slash because file names are appended directly.
const char *const KPath = "/dane/kursy/xml/";

// Provides a small set of rate files for the turn of 2022 to 2023 and a foreign trip to apply a
// rate to. Tables and clock are reset on both sides of a test, so no downloaded rate passes from
// one to the next.
class ExchangeRates : public TripWindows
{
protected:
    void SetUp() override
    {
        TripWindows::SetUp();
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath("currexrates.dll").toUtf8());
        // With tables left from earlier the window could find a rate without asking the server,
        // and the check for recorded requests would fail.
        CER_DeleteAllTables();
        // With the date in March 2023, dir.txt is the list of the current year and dir2022.txt
        // that of the year before.
        Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
        FServer.Serve(std::string(KPath) + "dir2022.txt", "a254z221230\r\nb052z221228\r\n");
        // The list starts with a UTF-8 byte order mark, which the reader has to skip. The literal
        // is split because the following "a001" begins with hexadecimal digits, which would
        // otherwise be read as part of the last escape.
        FServer.Serve(std::string(KPath) + "dir.txt", "\xEF\xBB\xBF"
                                                      "a001z230102\r\nb001z230104\r\n");
        FServer.Serve(std::string(KPath) + "a001z230102.xml", testsupport::NbpTableA());
        FServer.Serve(std::string(KPath) + "b001z230104.xml", testsupport::NbpTableB());
        Currexchngrates::SetBankAddress(QByteArray::fromStdString(FServer.Base()) + KPath);

        // A foreign trip with an allowance in forints: its summary has a PLN and a HUF record.
        FTrip = std::make_unique<TTrip>();
        FTrip->Type = 2;
        FRecord = ForintRecord(FTrip.get(), FColumn);
        ASSERT_NE(FRecord, nullptr);
    }
    void TearDown() override
    {
        // The address leads to a server that ends with the fixture, so it is withdrawn before the
        // next test.
        Currexchngrates::SetBankAddress(QByteArray());
        Currexchngrates::SetDownloadTimeLimitMs(0);
        Clock::Release();
        CER_DeleteAllTables();
        TripWindows::TearDown();
    }

    LoopbackHttpServer FServer;
    std::unique_ptr<TTrip> FTrip;
    // Refers to a record in the summary of FTrip and is not owned; it is valid only while the trip
    // lives.
    TTripSummaryRecord *FRecord = nullptr;
    std::int32_t FColumn = 0;
};

} // namespace

TEST_F(ExchangeRates, ADownloadFillsRateAndLabelAndOkStoresThem)
{
    TExchangeRateWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.SetSummary(FTrip->Summary);
    auto row = MakeRow(nullptr, &wnd, dtFloat, FColumn, FColumn + 1);
    TScriptedModalRunner runner;
    runner.Expect("TExchangeRateWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      EXPECT_EQ(f->windowTitle(), QStringLiteral("Kurs wymiany"));
                      // Before the download the window shows what the record holds: 1.25 PLN for 1
                      // HUF.
                      EXPECT_EQ(Text(f, "ERate"), QStringLiteral("1,2500"));
                      EXPECT_EQ(Text(f, "LRate"), QStringLiteral("PLN : 1 HUF"));
                      EXPECT_EQ(wnd.BDownload->text(), QStringLiteral("Pobierz"));
                      Click(f, "BDownload");
                      EXPECT_EQ(Text(f, "ERate"), QStringLiteral("1,1718"));
                      EXPECT_EQ(Text(f, "LRate"), QStringLiteral("PLN : 100 HUF"));
                      EXPECT_EQ(std::uint32_t(FRecord->Denominator), 1u); // nothing stored before OK
                      SaveScreenshot(f, QStringLiteral("ExchangeRateWnd"));
                      Click(f, "BOK");
                  }));
    row->Open();
    EXPECT_FALSE(FServer.Requests().empty());
    ASSERT_EQ(row->Changes.size(), 1u);
    EXPECT_DOUBLE_EQ(row->Value().AsFloat(), 1.1718);
    EXPECT_DOUBLE_EQ(double(FRecord->ExchangeRate), 1.1718);
    // Rate and denominator belong together. With 1.1718 and the old denominator 1, the 10 000 HUF
    // would come to 11 718 PLN instead of 117.18.
    EXPECT_EQ(std::uint32_t(FRecord->Denominator), 100u);
    EXPECT_EQ(double(FRecord->ExchangeRateDate), EncodeDate(2023, 1, 5));
    // The rebuild converts with the new rate: 10 000 HUF at 1.1718 PLN per 100.
    EXPECT_EQ(MoneyText(FRecord->AllowancesPLN()), "117.18");
}

TEST_F(ExchangeRates, ATimeOutAndAnEarlyDateLeaveTheRate)
{
    // A server that leaves requests unanswered, so the download can end only through the time
    // limit set below.
    LoopbackHttpServer silent(true);
    Currexchngrates::SetBankAddress(QByteArray::fromStdString(silent.Base()) + KPath);
    Currexchngrates::SetDownloadTimeLimitMs(300);
    TExchangeRateWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.SetSummary(FTrip->Summary);
    auto row = MakeRow(nullptr, &wnd, dtFloat, FColumn, FColumn + 1);
    TScriptedModalRunner runner;
    Messageboxes::TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    int secondClicks = 0;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        // A typed rate that differs from the stored 1.25, which makes it visible that the failed
        // download leaves the field alone.
        Retype(f, "ERate", QStringLiteral("1,3"));
        // A second click while the first download waits does nothing: at the first turn of the
        // events inside the wait, however slow the machine.
        QTimer::singleShot(0, f, [&] {
            ++secondClicks;
            wnd.BDownloadClick();
        });
        Click(f, "BDownload");
        EXPECT_EQ(secondClicks, 1);
        EXPECT_EQ(Text(f, "ERate"), QStringLiteral("1,3"));
        EXPECT_EQ(Text(f, "LRate"), QStringLiteral("PLN : 1 HUF"));
        EXPECT_TRUE(wnd.BDownload->isEnabled());
        // One day before the earliest date allowed, 1 January 2009, so the second message is about
        // the date and not about the server.
        wnd.DateFrame->SetDate(EncodeDate(2008, 12, 31));
        Click(f, "BDownload");
        Click(f, "BCancel");
    }));
    row->Open();
    ASSERT_EQ(boxes.Shown().size(), 2);
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
        QStringLiteral("Wystąpił krytyczny błąd podczas komunikacji z serwerem NBP.")))
        << boxes.Shown()[0].Request.Text.toStdString();
    EXPECT_EQ(boxes.Shown()[1].Request.Text,
              QStringLiteral("Data publikacji kursu wymiany nie może być wcześniejsza niż 1 stycznia 2009."));
    EXPECT_TRUE(row->Changes.empty());
    EXPECT_DOUBLE_EQ(double(FRecord->ExchangeRate), 1.25);
    EXPECT_EQ(std::uint32_t(FRecord->Denominator), 1u);
}

// ---------------------------------------------------------------------------------------

namespace {

// Reads the texts of a column from top to bottom as displayed, at most ACount of them. The limit
// of 200 used below is above the longest list, 156, so nothing is cut off.
QStringList Column(QTreeWidget *AList, int AColumn, int ACount)
{
    QStringList texts;
    for (int i = 0; i < AList->topLevelItemCount() && i < ACount; ++i)
        texts << AList->topLevelItem(i)->text(AColumn);
    return texts;
}

} // namespace

TEST_F(TripWindows, CurrencyPickerRangesSortingAndChoice)
{
    TCurrencySelectWnd wnd;
    GTL_UpdateMe(&wnd);
    auto row = MakeRow(nullptr, &wnd, dtInt, 1, 2);
    row->Item->SetValues(1, TSmartListValue::Int(CurrencyIdByCode("PLN")));
    // Setting the value here may count as a change too. Emptying the list leaves only what the
    // window writes.
    row->Changes.clear();
    TScriptedModalRunner runner;
    runner.Expect("TCurrencySelectWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      auto *list = Child<QTreeWidget>(f, "List");
                      auto *range = Child<QComboBox>(f, "CBRange");
                      EXPECT_EQ(f->windowTitle(), QStringLiteral("Waluta"));
                      EXPECT_EQ(range->currentText(), QStringLiteral("Tabela A NBP"));
                      EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Kod ISO"));
                      EXPECT_EQ(list->topLevelItemCount(), 39); // 38 of table A and PLN
                      ASSERT_EQ(list->selectedItems().size(), 1);
                      EXPECT_EQ(list->selectedItems()[0]->text(1), QStringLiteral("PLN"));
                      EXPECT_TRUE(wnd.BSelect->isEnabled());
                      // The counts fit together if PLN is in both shorter lists: 39 + 118 - 1 =
                      // 156. Table A comes last, because the sorting checks below expect its 39
                      // rows.
                      const struct
                      {
                          int Range;
                          int Count;
                      } ranges[] = {{0, 156}, {2, 118}, {1, 39}};
                      for (const auto &r : ranges) {
                          range->setCurrentIndex(r.Range);
                          // Qt sends activated only for a choice made by the user, not for
                          // setCurrentIndex, so the signal is sent by hand.
                          emit range->activated(r.Range);
                          EXPECT_EQ(list->topLevelItemCount(), r.Count) << r.Range;
                      }
                      // Sorted by name; a click on "Nazwa" keeps the order, on "Kod ISO" sorts by code.
                      const QStringList byName = Column(list, 0, 200);
                      EXPECT_EQ(byName.size(), 39);
                      QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                                        QPoint(list->header()->sectionViewportPosition(0) + 5, 5));
                      EXPECT_EQ(Column(list, 0, 200), byName);
                      QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                                        QPoint(list->header()->sectionViewportPosition(1) + 5, 5));
                      const QStringList codes = Column(list, 1, 200);
                      QStringList expected = codes;
                      std::sort(expected.begin(), expected.end());
                      EXPECT_EQ(codes, expected);
                      // Shows that the click really rearranged the rows; codes that happened to be
                      // in order already would pass the check above.
                      EXPECT_NE(Column(list, 0, 200), byName);
                      ASSERT_EQ(list->selectedItems().size(), 1);
                      EXPECT_EQ(list->selectedItems()[0]->text(1), QStringLiteral("PLN")); // kept through the sort
                      SaveScreenshot(f, QStringLiteral("CurrencySelectWnd"));
                      // EUR is looked up by its code, because its row depends on the current
                      // sorting.
                      for (int i = 0; i < list->topLevelItemCount(); ++i)
                          if (list->topLevelItem(i)->text(1) == QStringLiteral("EUR"))
                              list->setCurrentItem(list->topLevelItem(i));
                      Click(f, "BSelect");
                  }));
    row->Open();
    ASSERT_EQ(row->Changes.size(), 1u);
    EXPECT_EQ(row->Value().AsInt(), std::int64_t(CurrencyIdByCode("EUR")));
    // The range follows the cell's currency on the next opening; Cancel writes nothing.
    row->Item->SetValues(1, TSmartListValue::Int(CurrencyIdByCode("AMD")));
    row->Changes.clear();
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        EXPECT_EQ(Text(f, "CBRange"), QStringLiteral("Tabela B NBP"));
        // The same window is opened again, and the sorting by code chosen the first time is still
        // in force.
        EXPECT_EQ(wnd.FSortColumn, 1);
        Click(f, "BCancel");
    }));
    row->Open();
    EXPECT_TRUE(row->Changes.empty());
}
