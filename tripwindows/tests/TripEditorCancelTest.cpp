// The trip editor's ways of giving up: the advances window and the remarks window leave the
// trip as they found it whichever way they are cancelled, and the editor asks before it
// throws a changed trip away. Enter in a header field presses no button, and the numbering
// hint leaves the number being typed alone.

#include "TripFramesTestSupport.h"

#include "SmallTripWnds.h"
#include "TripForm.h"
#include "TripListFrames.h"

#include "shell/DataSaving.h"
#include "shell/HTMLTipWnd.h"
#include "shell/core/AppSettings.h"
#include "testsupport/TempDir.h"
#include "testsupport/TypeText.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/DictionaryMemoFrame.h"
#include "windows/RemarksWnd.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <optional>

using Messageboxes::TScriptedMessageBoxes;
using namespace TripFramesTest;

namespace {

// The three ways a user gives up a dialog.
enum TGiveUp { guEscape, guCloseBox, guCancelButton };

// The three ways take separate routes into the dialog: a key event sent to the window itself, a
// close event, and a click on its cancel button. Code that undoes changes in one of those routes
// can miss the others, so the suites below run through all three.
void GiveUp(QWidget *AWindow, TGiveUp AWay)
{
    switch (AWay) {
    case guEscape:
        QTest::keyClick(AWindow, Qt::Key_Escape);
        break;
    case guCloseBox:
        AWindow->close();
        break;
    case guCancelButton:
        Click(AWindow, "BCancel");
        break;
    }
}

// Deletes a row with its own delete button, as a user does.
void DeleteRow(TObjectsFrame *AFrame, int ARow)
{
    // ASSERT_NE needs a function returning void and ends just this helper, so a missing row is
    // reported and the calling test goes on.
    TSmartListItem *row = Row(AFrame, ARow);
    ASSERT_NE(row, nullptr);
    // The column of the delete button is not assumed: the cells are searched from the left and the
    // first one that has a button is used.
    for (int c = 0; c < row->CellCount(); ++c)
        if (QToolButton *button = row->Cells(c)->DeleteButton()) {
            TScriptedMessageBoxes boxes; // no question expected
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    // Reached when no cell had a button, since the loop returns right after the click.
    ADD_FAILURE() << "no delete button in row " << ARow;
}

// The text goes into SCOPED_TRACE, so a failure names the way that was being tried. The last
// branch is a catch-all: a value added to the enum would also read "Anuluj" until it gets a case
// here and in GiveUp.
const char *WayName(TGiveUp AWay)
{
    return AWay == guEscape ? "Escape" : AWay == guCloseBox ? "close box" : "Anuluj";
}

// Trips get into the editor by two routes. OpenStoredTripWithAdvances has it read a trip from the
// database, and Open hands it a trip object that is not stored. The difference matters for
// advances: a deleted stored one stays in the list with a mark, while a deleted new one is freed.
class TripEditor : public TripEditorFrames
{
protected:
    // done() ends the dialog directly, past the cancel code that would ask about changes and wait
    // for an answer. A window the test has already closed is left alone, and the base class tears
    // down last.
    void TearDown() override
    {
        // Whatever a test left changed is thrown away without a question.
        if (Window && Window->isVisible())
            static_cast<QDialog *>(Window.get())->done(QDialog::Rejected);
        TripEditorFrames::TearDown();
    }

    // A one-day trip with a number, an aim and a remark that tests compare against. It has no
    // person on purpose: the Zapisz test relies on the save being refused for that.
    TTrip *NewDomesticTrip()
    {
        TTrip *trip = NewTrip(1);
        trip->SeqNo = QStringLiteral("DK/3/2024");
        trip->IssueDate = At(2024, 3, 14);
        trip->Begin = At(2024, 3, 15);
        trip->End = At(2024, 3, 15);
        trip->Aim = QStringLiteral("Szkolenie");
        trip->TripRemarks = QStringLiteral("Nocleg we własnym zakresie.");
        trip->DownpaymentsSettlementDays = 14u;
        return trip;
    }

    // AddNew returns an advance that is already in the trip's list, so what remains is to fill it
    // in. AAmount is written with a decimal point, unlike the cells, which show a comma.
    TDownpayment *AddAdvance(TTrip *ATrip, const char *AAmount)
    {
        auto *advance = static_cast<TDownpayment *>(ATrip->Downpayments->AddNew());
        advance->Amount = Money(AAmount);
        advance->CurrencyId = CurrencyId("PLN");
        advance->BeforeTravel = true;
        return advance;
    }

    // A trip with two advances of 100 and 200 PLN kept in the database, opened from there.
    TTrip *OpenStoredTripWithAdvances()
    {
        TTrip *trip = NewDomesticTrip();
        AddAdvance(trip, "100.00");
        AddAdvance(trip, "200.00");
        // The trip must be in the database before the window opens it: the insert gives it the id
        // that LoadObject(1) reads by. An id of 0 is what Open uses for a trip that is not stored.
        Store->InsertObjectTree(trip);
        EXPECT_NE(0u, trip->GetId());
        Window->FObjectId = static_cast<std::int32_t>(trip->GetId());
        Window->LoadObject(1);
        Show();
        // The trip the editor read is returned, not the local one that was inserted. Changes made
        // in the window show up in this object.
        return Window->FTrip;
    }

    // The editor works on ATrip itself, so a test can keep its pointer and look at the changes
    // there. The source object and the zero id have to be set before LoadObject(2) uses them.
    void Open(TTrip *ATrip)
    {
        Window->FSourceObject = ATrip;
        Window->FObjectId = 0;
        Window->LoadObject(2);
        Show();
    }

    // The amounts of the trip's advances not marked deleted, in order.
    static std::string Amounts(TTrip *ATrip)
    {
        QStringList amounts;
        for (std::int32_t i = 0; i < ATrip->Downpayments->GetItemCount(); ++i) {
            auto *advance = static_cast<TDownpayment *>(ATrip->Downpayments->GetItem(i));
            // An advance marked deleted keeps its place and gets a suffix: deleting the first of
            // 100 and 200 gives "100.00 deleted|200.00". QString::number writes a decimal point
            // whatever the locale.
            amounts << QString::number(static_cast<Currency>(advance->Amount).ToDouble(), 'f', 2)
                           + (advance->FDeleted ? QStringLiteral(" deleted") : QString());
        }
        return amounts.join(u'|').toStdString();
    }

    // Reads what the rows display, with a decimal comma, where Amounts reads the objects.
    // Comparing both shows that the frame was redrawn to match the trip.
    static std::string RowAmounts(TObjectsFrame *AFrame)
    {
        QStringList amounts;
        for (int i = 0; i < AFrame->GetItemCount(); ++i)
            amounts << CellText(AFrame, i, 0);
        return amounts.join(u'|').toStdString();
    }
};

// ---------------------------------------------------------------------------------------
// The advances window

class TripEditorAdvances : public TripEditor, public ::testing::WithParamInterface<TGiveUp>
{
};

// Adds, edits and deletes in one visit to the window, so that the cancel has three kinds of change
// to undo, and then compares the trip and the editor's own list with the state before.
TEST_P(TripEditorAdvances, GivingUpLeavesTheAdvancesAsTheyWere)
{
    SCOPED_TRACE(WayName(GetParam()));
    TTrip *trip = OpenStoredTripWithAdvances();
    ASSERT_EQ("100.00|200.00", Amounts(trip));
    {
        TScriptedModalRunner runner;
        // The script runs inside the mouse click below, while the modal window is open, so it must
        // be registered first. The lambda needs no capture because GetParam() is static.
        runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          TDownpaymentsFrame *frame = static_cast<TDownpaymentsWnd *>(AForm)->DownpaymentsFrame;
                          ASSERT_EQ(2, frame->GetItemCount());
                          // One added, one edited and written into its advance, one deleted.
                          Click(frame, "BAdd");
                          ASSERT_EQ(3, frame->GetItemCount());
                          // Row 2 is the one just added below the two stored advances.
                          Row(frame, 2)->SetValues(0, TSmartListValue::Curr(Money("300.00")));
                          Row(frame, 0)->SetValues(0, TSmartListValue::Curr(Money("999.00")));
                          // Pushes the typed amounts from the rows into the advance objects, so
                          // the cancel has to restore objects and not merely drop unsaved cells.
                          ASSERT_TRUE(frame->StoreAllItems(false));
                          // Row 1 is the advance of 200.00. Its row goes away at once, which
                          // brings the count from three back to two.
                          DeleteRow(frame, 1);
                          ASSERT_EQ(2, frame->GetItemCount());
                          GiveUp(AForm, GetParam());
                          EXPECT_FALSE(AForm->isVisible());
                      }));
        QTest::mouseClick(Control<QPushButton>("BDownpayments"), Qt::LeftButton);
        // Without this the checks below would also pass if the window had never opened.
        EXPECT_EQ(0, runner.Pending());
    }
    // Had the cancel undone nothing, this would read "999.00|200.00 deleted|300.00".
    EXPECT_EQ("100.00|200.00", Amounts(trip));
    EXPECT_EQ(0, trip->Downpayments->CountInserted());
    EXPECT_EQ("100,00|200,00", RowAmounts(Window->DownpaymentsFrame));
}

// Since the deleted object no longer exists, the cancel has to put an equal one back: amount,
// description and the mark of a new item are checked separately.
TEST_P(TripEditorAdvances, GivingUpBringsBackAnAdvanceNewToTheTrip)
{
    SCOPED_TRACE(WayName(GetParam()));
    // An advance added in the editor and not saved yet is freed when it is deleted.
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    auto *advance = static_cast<TDownpayment *>(Window->DownpaymentsFrame->AddNewObject());
    ASSERT_NE(advance, nullptr);
    advance->Amount = Money("50.00");
    advance->Description = QStringLiteral("Bilety");
    // The fields were written straight into the object, past the frame, so the row shows them
    // after a redraw.
    Window->DownpaymentsFrame->RedrawList();
    {
        TScriptedModalRunner runner;
        runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          TDownpaymentsFrame *frame = static_cast<TDownpaymentsWnd *>(AForm)->DownpaymentsFrame;
                          ASSERT_EQ(1, frame->GetItemCount());
                          DeleteRow(frame, 0);
                          ASSERT_EQ(0, frame->GetItemCount());
                          GiveUp(AForm, GetParam());
                      }));
        QTest::mouseClick(Control<QPushButton>("BDownpayments"), Qt::LeftButton);
    }
    ASSERT_EQ(1, trip->Downpayments->CountNotDeleted());
    // Fetched from the list again, because the pointer taken above belongs to the object that the
    // deletion freed.
    auto *back = static_cast<TDownpayment *>(trip->Downpayments->GetNotDeletedItem(0));
    EXPECT_EQ(Money("50.00"), static_cast<Currency>(back->Amount));
    EXPECT_EQ(QStringLiteral("Bilety"), back->Description.AsString());
    EXPECT_TRUE(back->FInserted);
    EXPECT_EQ("50,00", RowAmounts(Window->DownpaymentsFrame));
}

INSTANTIATE_TEST_SUITE_P(Ways, TripEditorAdvances, ::testing::Values(guEscape, guCloseBox, guCancelButton));

// The counterpart to giving up: the same window closed with OK must leave its additions and
// deletions in the trip.
TEST_F(TripEditor, OkKeepsWhatTheAdvancesWindowChanged)
{
    TTrip *trip = OpenStoredTripWithAdvances();
    {
        TScriptedModalRunner runner;
        runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          TDownpaymentsFrame *frame = static_cast<TDownpaymentsWnd *>(AForm)->DownpaymentsFrame;
                          Click(frame, "BAdd");
                          // The new row is filled before the first one is deleted. Afterwards it
                          // would have moved from index 2 to index 1.
                          Row(frame, 2)->SetValues(0, TSmartListValue::Curr(Money("300.00")));
                          DeleteRow(frame, 0);
                          Click(AForm, "BOK");
                      }));
        QTest::mouseClick(Control<QPushButton>("BDownpayments"), Qt::LeftButton);
    }
    // The stored advance of 100.00 stays in the trip with its deletion mark, while the list in the
    // editor shows the other two.
    EXPECT_EQ("100.00 deleted|200.00|300.00", Amounts(trip));
    EXPECT_EQ("200,00|300,00", RowAmounts(Window->DownpaymentsFrame));
}

// ---------------------------------------------------------------------------------------
// The remarks window

class TripEditorRemarks : public TripEditor, public ::testing::WithParamInterface<TGiveUp>
{
};

// The typed text replaces the whole remark in the window, so any of it that survived the cancel
// would show in the comparison below.
TEST_P(TripEditorRemarks, GivingUpKeepsTheRemarkAsItWas)
{
    SCOPED_TRACE(WayName(GetParam()));
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    {
        TScriptedModalRunner runner;
        runner.Expect("TRemarksWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          auto *memo = Child<QPlainTextEdit>(AForm, "MText");
                          memo->setFocus();
                          memo->selectAll();
                          TypeText(memo, QStringLiteral("Powrót samolotem"));
                          GiveUp(AForm, GetParam());
                      }));
        QTest::mouseClick(Control<QPushButton>("BTripRemarks"), Qt::LeftButton);
    }
    EXPECT_EQ(QStringLiteral("Nocleg we własnym zakresie."), Window->FTripRemarksWnd->GetText());
    // StoreTrip copies the editor into the trip. Checking after it shows that the discarded text
    // is not carried over later from the remarks window.
    ASSERT_TRUE(Window->StoreTrip(true));
    EXPECT_EQ(QStringLiteral("Nocleg we własnym zakresie."), trip->TripRemarks.AsString());
}

INSTANTIATE_TEST_SUITE_P(Ways, TripEditorRemarks, ::testing::Values(guEscape, guCloseBox, guCancelButton));

// Goes through the summary's remarks button, so the second remark field is covered as well as the
// trip's own.
TEST_F(TripEditor, OkKeepsTheTypedRemark)
{
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    {
        TScriptedModalRunner runner;
        runner.Expect("TRemarksWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          auto *memo = Child<QPlainTextEdit>(AForm, "MText");
                          memo->setPlainText(QStringLiteral("Powrót samolotem"));
                          Click(AForm, "BOK");
                      }));
        QTest::mouseClick(Control<QPushButton>("BSummaryRemarks"), Qt::LeftButton);
    }
    ASSERT_TRUE(Window->StoreTrip(true));
    EXPECT_EQ(QStringLiteral("Powrót samolotem"), trip->SummaryRemarks.AsString());
}

// ---------------------------------------------------------------------------------------
// Discarding the trip

TEST_F(TripEditor, AnUnchangedTripClosesWithoutAQuestion)
{
    // Each pass stores another trip and opens it in the same window, so a way of closing is not
    // affected by the one before.
    for (const TGiveUp way : {guEscape, guCloseBox, guCancelButton}) {
        SCOPED_TRACE(WayName(way));
        OpenStoredTripWithAdvances();
        TScriptedMessageBoxes boxes;
        GiveUp(Window.get(), way);
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_FALSE(Window->isVisible());
        EXPECT_EQ(QDialog::Rejected, Window->result());
    }
}

struct TChangeCase
{
    // Becomes part of the test's name, so it has to be made of letters, digits or underscores.
    const char *Name;
    // Makes one change in the open editor, through a control, a frame or the remarks window.
    std::function<void(TTripWnd *)> Change;
};

class TripEditorDiscard : public TripEditor, public ::testing::WithParamInterface<TChangeCase>
{
};

// Gives up twice in the same editor. The first answer must leave the change in place, or the
// second attempt would find nothing to ask about.
TEST_P(TripEditorDiscard, AChangedTripAsksSaveDiscardOrCancel)
{
    OpenStoredTripWithAdvances();
    GetParam().Change(Window.get());

    // Anuluj: the editor stays open with the change.
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        Click(Window.get(), "BCancel");
        ASSERT_EQ(1, boxes.Shown().size());
        const Messageboxes::TMsgBoxRequest &asked = boxes.Shown().at(0).Request;
        // The flags also carry icon and default-button bits, so the mask leaves just the set of
        // buttons.
        EXPECT_EQ(unsigned(MB_YESNOCANCEL), asked.Flags & MB_TYPEMASK);
        // The captions stand for Yes, No and Cancel in that order, so IDNO below means "Porzuć".
        EXPECT_EQ((QStringList{QStringLiteral("&Zapisz"), QStringLiteral("&Porzuć"), QStringLiteral("&Anuluj")}),
                  asked.ButtonTexts);
        EXPECT_TRUE(Window->isVisible());
    }
    // Escape asks the same; Porzuć closes without saving.
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        QTest::keyClick(Window.get(), Qt::Key_Escape);
        EXPECT_EQ(1, boxes.Shown().size());
        EXPECT_FALSE(Window->isVisible());
        EXPECT_EQ(QDialog::Rejected, Window->result());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TripEditorDiscard,
    ::testing::Values(
        TChangeCase{"Aim", [](TTripWnd *W) { TypeText(W->EAim, QStringLiteral(" i targi")); }},
        TChangeCase{"Remark",
                    [](TTripWnd *W) { W->FSummaryRemarksWnd->SetText(QStringLiteral("Rozliczono gotówką")); }},
        TChangeCase{"AdvanceAmount",
                    [](TTripWnd *W) {
                        // Row 1 is the stored advance of 200.00, so this changes 200.00 to 250.00.
                        Row(W->DownpaymentsFrame, 1)->SetValues(0, TSmartListValue::Curr(Money("250.00")));
                    }},
        TChangeCase{"AdvanceAdded", [](TTripWnd *W) { W->DownpaymentsFrame->AddNewObject(); }}),
    [](const ::testing::TestParamInfo<TChangeCase> &AInfo) { return std::string(AInfo.param.Name); });

// Choosing to save from the question does not close the editor by itself: when the save fails, the
// window has to stay with the text typed so far.
TEST_F(TripEditor, ZapiszSavesAChangedTripOrKeepsTheEditorOpenWhenItCannot)
{
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    TypeText(Window->EAim, QStringLiteral(" i targi"));
    // The trip has no person yet: the save is refused with its error and nothing is lost.
    TScriptedMessageBoxes boxes;
    // Answers are used in order: the first goes to the question about saving, the second to the
    // error box that follows.
    boxes.Answer(IDYES).Answer(IDOK);
    Click(Window.get(), "BCancel");
    ASSERT_EQ(2, boxes.Shown().size());
    EXPECT_EQ(unsigned(MB_ICONERROR), boxes.Shown().at(1).Request.Flags & MB_ICONMASK);
    EXPECT_TRUE(Window->isVisible());
    // TypeText added to the aim the trip came with, "Szkolenie".
    EXPECT_EQ(QStringLiteral("Szkolenie i targi"), Window->EAim->text());
}

// ---------------------------------------------------------------------------------------
// Keys and focus

TEST_F(TripEditor, EnterInAHeaderFieldPressesNoButton)
{
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    // findChildren also returns buttons of windows owned by the editor, so those with another
    // top-level window are passed over. In a QDialog, Enter presses a default button, and
    // auto-default buttons can become one, so both properties must be off.
    for (QPushButton *button : Window->findChildren<QPushButton *>())
        if (button->window() == Window.get()) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    for (const char *name : {"ESeqNo", "EPersonName", "EPersonPost", "EDestinationPlace", "EAim"}) {
        SCOPED_TRACE(name);
        TScriptedModalRunner runner; // any window opened fails the test
        TScriptedMessageBoxes boxes;
        QLineEdit *field = Control<QLineEdit>(name);
        field->setFocus();
        // Qt has separate codes for the main Return key and the keypad's Enter.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        EXPECT_TRUE(runner.Shown().isEmpty()) << runner.Shown().join(u',').toStdString();
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_TRUE(Window->isVisible());
    }
}

TEST_F(TripEditor, TheNumberingHintLeavesTheNumberBeingTyped)
{
    Settings()->SetShowAutoNumber1Hint(true);
    Settings()->SetShowAutoNumber2Hint(true);
    // A static member, shared by all editor windows, so it is set again here rather than left to
    // what earlier tests did.
    TTripWnd::FSeqNoHintPending = true;
    auto *tip = new THTMLTipWnd;
    HTMLTipWnd = tip;
    TTrip *trip = NewDomesticTrip();
    trip->SeqNo = QString();
    Open(trip);
    QLineEdit *number = Control<QLineEdit>("ESeqNo");
    number->setFocus();
    QApplication::processEvents();
    {
        TScriptedModalRunner runner; // the hint is no modal window
        for (const QChar ch : QStringLiteral("1/12/2026")) {
            // The focus is looked up before each character. If the hint took the focus, the next
            // characters would go there and the number would come out incomplete.
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, ch.toLatin1());
            QApplication::processEvents();
        }
        EXPECT_TRUE(runner.Shown().isEmpty());
    }
    EXPECT_EQ(QStringLiteral("1/12/2026"), number->text());
    EXPECT_EQ(number, QApplication::focusWidget());
    ASSERT_EQ(tip, HTMLTipWnd);
    EXPECT_TRUE(tip->isVisible());
    // Closing the page stores the answer: the box left checked turns the hint off.
    EXPECT_TRUE(Settings()->ShowAutoNumber1Hint());
    Click(tip, "BClose");
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(Settings()->ShowAutoNumber1Hint());
    // The global pointer is cleared before the window behind it is deleted, so nothing can reach
    // the freed object through it.
    HTMLTipWnd = nullptr;
    delete tip;
}

} // namespace
