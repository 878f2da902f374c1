/*
 * Drives three small input frames through their Qt child widgets: a charset chooser, a date
 * pattern chooser and a date field with calendar and clear buttons. The two choosers are plain
 * objects on the stack, checked by moving their combo box selection. The date tests share a
 * fixture that pins the clock and the regional settings, puts the frame in a shown host widget and
 * counts its change events, so a test can tell which actions raise one. Answers for modal windows
 * and message boxes are queued before the action that opens them.
 */
#include "windows/CharsetFrame.h"
#include "windows/DateFormatFrame.h"
#include "windows/TDateFrame.h"

#include "base/Clock.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "lists/SmartListViewDialogs.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

TEST(CharsetFrame, EveryCodeRoundTripsAndOthersLeaveTheSelection)
{
    TCharsetFrame frame;
    EXPECT_EQ(12, frame.GetCharset());
    EXPECT_EQ(QStringLiteral("UTF-8 (wielojęzykowe)"), frame.CBCharset()->currentText());
    for (int code = 1; code <= 27; ++code) {
        SCOPED_TRACE(code);
        frame.SetCharset(code);
        EXPECT_EQ(code, frame.GetCharset());
    }
    struct Row
    {
        // Before is selected first so that an ignored code can be told from a reset: after {11,
        // 255} the frame must still answer 11, while a fall back to the default would give 12.
        // Codes 0 and 28 lie just outside the range 1 to 27.
        int Before, Code;
    } rows[] = {{2, 0}, {2, 28}, {11, -1}, {11, 255}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Code);
        frame.SetCharset(row.Before);
        frame.SetCharset(row.Code);
        EXPECT_EQ(row.Before, frame.GetCharset());
    }
    frame.SetCharset(2);
    EXPECT_EQ(QStringLiteral("ISO-8859-2 (Europa Śr.)"), frame.CBCharset()->currentText());
    // Index -1 leaves a combo box with no current entry; the getter must then answer the default
    // 12, not the 2 chosen before.
    frame.CBCharset()->setCurrentIndex(-1);
    EXPECT_EQ(12, frame.GetCharset());
}

TEST(DateFormatFrame, ShownPatternsGiveTheRuntimePatterns)
{
    TDateFormatFrame frame;
    ASSERT_EQ(24, frame.CBDateFormat()->count());
    EXPECT_EQ(QByteArray("DD-MM-YYYY"), frame.GetDateFormat());
    struct Row
    {
        // The list shows years with R, but callers get Y: "DD.MM.RRRR" must come back as
        // "DD.MM.YYYY", with order and separators kept.
        const char *Shown, *Pattern;
    } rows[] = {
        {"RRMMDD", "YYMMDD"}, {"DD.MM.RRRR", "DD.MM.YYYY"}, {"MM/DD/RR", "MM/DD/YY"}, {"RRRR-MM-DD", "YYYY-MM-DD"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Shown);
        const int index = frame.CBDateFormat()->findText(QString::fromLatin1(row.Shown));
        // findText gives -1 for a missing text. Stopping here avoids clearing the selection and
        // comparing against an unrelated pattern.
        ASSERT_GE(index, 0);
        frame.CBDateFormat()->setCurrentIndex(index);
        EXPECT_EQ(QByteArray(row.Pattern), frame.GetDateFormat());
    }
}

namespace {

// The clock and the regional settings are set outside the frame, so TearDown has to release both
// or later tests would run with them.
class TDateFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This must come before the frame is built, since its starting date is taken from the
        // clock and shown as 10-03-2023.
        Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(9, 30)));
        // The program's own date format, whatever the machine's locale.
        FixRegionalSettings(TRegionalSettings{u',', u' ', u':'});
        // The host is the Qt parent and deletes the frame, so the fixture keeps a plain pointer
        // and never frees it.
        FFrame = new TTDateFrame(&FHost);
        auto *layout = new QVBoxLayout(&FHost);
        layout->addWidget(FFrame);
        FFrame->OnChange = [this](TTDateFrame *sender) {
            EXPECT_EQ(FFrame, sender);
            ++FChanges;
        };
        FHost.resize(200, 40);
        FHost.show();
        // Lets the show and layout events run, so that the children have their geometry before
        // simulated clicks reach them.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        ReleaseRegionalSettings();
        Clock::Release();
    }

    QWidget FHost;
    TTDateFrame *FFrame = nullptr;
    int FChanges = 0;
};

} // namespace

TEST_F(TDateFrameTest, StartsOnNowAndSetDateRaisesNothing)
{
    EXPECT_EQ(QStringLiteral("10-03-2023"), FFrame->EDate()->text());
    EXPECT_TRUE(FFrame->EDate()->isReadOnly());
    FFrame->SetDate(EncodeDate(2024, 2, 29));
    EXPECT_EQ(QStringLiteral("29-02-2024"), FFrame->EDate()->text());
    EXPECT_EQ(0, FChanges);
}

TEST_F(TDateFrameTest, ClearingShowsAnEmptyFieldWithoutAnEvent)
{
    FFrame->SetClearButton(true);
    // The clear button has just been switched on; the layout must settle before a click aimed at
    // its centre.
    QApplication::processEvents();
    QTest::mouseClick(FFrame->BClear(), Qt::LeftButton);
    EXPECT_EQ(QString(), FFrame->EDate()->text());
    // An empty field is stored as date 0.0, and emptying it by the button does not count as a
    // change.
    EXPECT_EQ(0.0, FFrame->Date);
    EXPECT_EQ(0, FChanges);
}

TEST_F(TDateFrameTest, CalendarPickRaisesExactlyOneChange)
{
    FFrame->SetEditable(true);
    TScriptedModalRunner runner;
    // Queued before the click, because the click does not return until the modal window closes.
    // The lambda runs while that window is open.
    runner.Expect("TCalendarWnd", TScriptedModalRunner::Do([](TBaseForm *form) {
                      auto *window = static_cast<TCalendarWnd *>(form);
                      EXPECT_EQ(QDate(2023, 3, 10), window->Calendar()->selectedDate());
                      window->Calendar()->setSelectedDate(QDate(2023, 5, 17));
                      form->findChild<QPushButton *>(QStringLiteral("BOK"))->click();
                  }));
    QTest::mouseClick(FFrame->BChange(), Qt::LeftButton);
    EXPECT_EQ(1, FChanges);
    EXPECT_EQ(EncodeDate(2023, 5, 17), FFrame->Date);
    EXPECT_EQ(QStringLiteral("17-05-2023"), FFrame->EDate()->text());

    // The counter is not reset, so a cancelled calendar must leave it at 1 as well as keep the
    // picked day.
    runner.Expect("TCalendarWnd", TScriptedModalRunner::Reject());
    QTest::mouseClick(FFrame->BChange(), Qt::LeftButton);
    EXPECT_EQ(1, FChanges);
    EXPECT_EQ(EncodeDate(2023, 5, 17), FFrame->Date);
}

TEST_F(TDateFrameTest, ATypedDayIsTakenWhenTheTypingEndsAndAnUnreadableOneKeepsTheValue)
{
    FFrame->SetDate(EncodeDate(2023, 1, 2));
    QTest::keyClicks(FFrame->EDate(), "x");
    EXPECT_EQ(0, FChanges); // not editable
    EXPECT_FALSE(FFrame->Typing());
    FFrame->SetEditable(true);
    EXPECT_FALSE(FFrame->EDate()->isReadOnly());
    struct Row
    {
        // Expected is the date after the row and carries over to the next one: 31 February does
        // not exist and "abc" is no date, so both keep the 31-12-2023 of the first row. Refusals
        // is the number of message boxes shown by the confirmation.
        const char *Text;
        TDateTime Expected;
        int Refusals;
    } rows[] = {{"31-12-2023", EncodeDate(2023, 12, 31), 0},
                {"31-02-2023", EncodeDate(2023, 12, 31), 1},
                {"abc", EncodeDate(2023, 12, 31), 1},
                {" 1-4-2024 ", EncodeDate(2024, 4, 1), 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        FChanges = 0;
        const TDateTime before = FFrame->Date;
        FFrame->EDate()->selectAll();
        // Every text on the way, "1", "1-4-2", "1-4-20", is no change of the day.
        QTest::keyClicks(FFrame->EDate(), QString::fromLatin1(row.Text));
        EXPECT_EQ(0, FChanges);
        EXPECT_EQ(before, FFrame->Date);
        EXPECT_TRUE(FFrame->Typing());
        Messageboxes::TScriptedMessageBoxes boxes;
        for (int i = 0; i < row.Refusals; ++i)
            boxes.Answer(IDOK);
        EXPECT_EQ(row.Refusals == 0, FFrame->ConfirmDate());
        EXPECT_EQ(row.Refusals, int(boxes.Shown().size()));
        // An event is due just when the day differs: the refused rows give 0, and " 1-4-2024 ",
        // read despite its blanks and missing zeros, gives 1.
        EXPECT_EQ(row.Expected != before ? 1 : 0, FChanges);
        EXPECT_EQ(row.Expected, FFrame->Date);
        EXPECT_EQ(row.Refusals != 0, FFrame->Typing());
        // After a refusal the rejected text still counts as typing; setting the kept date again
        // ends that state before the next row.
        if (row.Refusals)
            FFrame->SetDate(FFrame->Date);
    }
}

// A pattern that writes the year short or the day and month without their zeros: the field
// still shows the year in full, so that the day shown is the day kept.
TEST_F(TDateFrameTest, AShortYearPatternShowsTheYearInFull)
{
    TRegionalSettings regional{u',', u' ', u':'};
    regional.ShortDateFormat = QStringLiteral("d.m.yy");
    // The frame already exists here, so it has to follow the pattern in force when it shows a
    // date, not the one at its construction.
    FixRegionalSettings(regional);
    FFrame->SetEditable(true);
    FFrame->SetDate(EncodeDate(202, 3, 5));
    EXPECT_EQ(FFrame->EDate()->text().toStdString(), "5.3.0202");
    EXPECT_FALSE(FFrame->Typing());
    FFrame->EDate()->selectAll();
    // A two-digit year is accepted as input: 24 is read as 2024 and the field is rewritten with
    // four digits once confirmed.
    QTest::keyClicks(FFrame->EDate(), "5.3.24");
    EXPECT_TRUE(FFrame->ConfirmDate());
    EXPECT_EQ(FFrame->Date, EncodeDate(2024, 3, 5));
    EXPECT_EQ(FFrame->EDate()->text().toStdString(), "5.3.2024");
}

TEST_F(TDateFrameTest, WithoutTheClearButtonTheFieldReachesTheCalendarButton)
{
    FFrame->SetClearButton(false);
    QApplication::processEvents();
    EXPECT_TRUE(FFrame->BClear()->isHidden());
    // QRect::right() is the last pixel inside, hence the + 1 to get the edge. The next check
    // leaves a gap of one pixel between field and button.
    EXPECT_EQ(FFrame->width(), FFrame->BChange()->geometry().right() + 1);
    EXPECT_EQ(FFrame->BChange()->x() - 1, FFrame->EDate()->geometry().right() + 1);
    FFrame->SetClearButton(true);
    QApplication::processEvents();
    EXPECT_EQ(FFrame->width(), FFrame->BClear()->geometry().right() + 1);
    EXPECT_LT(FFrame->BChange()->x(), FFrame->BClear()->x());
    EXPECT_FALSE(SaveScreenshot(&FHost, QStringLiteral("tdateframe")).isEmpty());
    FFrame->setEnabled(false);
    EXPECT_FALSE(FFrame->EDate()->isEnabled());
    EXPECT_FALSE(FFrame->BChange()->isEnabled());
}
