// The trip editor from the keyboard, opened from the saved trips list as the program opens
// it: Enter on a focused button presses that button, and an Alt letter reaches one control.

#include "SavedTripTestSupport.h"

#include "AltLetters.h"
#include "bindings/Guitransl.h"
#include "lists/SmartListView.h"
#include "tripwindows/TripItemFrames.h"
#include "windows/ObjectsFrm.h"
#include "shell/core/AppSettings.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TypeText.h"
#include "testsupport/WidgetLookup.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripListFrames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>
#include <string>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class TripEditorKeys : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    static void PressEnterOn(QPushButton *AButton)
    {
        ASSERT_NE(AButton, nullptr);
        ASSERT_TRUE(AButton->isVisible()) << AButton->objectName().toStdString();
        AButton->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), AButton) << AButton->objectName().toStdString();
        QTest::keyClick(AButton, Qt::Key_Return);
    }
};

} // namespace

TEST_F(TripEditorKeys, EnterOnAFocusedButtonPressesThatButton)
{
    const struct
    {
        const char *Button;
        int Page;
        const char *Opens; // the window the button shows
    } cases[] = {{"BOrganization", 0, "TOrganizationTripWnd"},
                 {"BDownpayments", 0, "TDownpaymentsWnd"},
                 {"BTripRemarks", 0, "TRemarksWnd"},
                 {"BSummaryRemarks", 3, "TRemarksWnd"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Button);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            AEditor->PGC->setCurrentIndex(c.Page);
            runner.Expect(QString::fromLatin1(c.Opens), TScriptedModalRunner::Reject());
            PressEnterOn(AEditor->findChild<QPushButton *>(QLatin1String(c.Button)));
            EXPECT_EQ(runner.Pending(), 0) << "Enter did not press " << c.Button;
        });
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
}

TEST_F(TripEditorKeys, EnterOnAFramesAddButtonAddsARow)
{
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO); // the trip changed: not saved
    std::int32_t before = 0;
    std::int32_t after = 0;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        AEditor->PGC->setCurrentIndex(3);
        before = AEditor->GenericExpensesFrame->GetItemCount();
        PressEnterOn(AEditor->GenericExpensesFrame->findChild<QPushButton *>(QStringLiteral("BAdd")));
        after = AEditor->GenericExpensesFrame->GetItemCount();
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(after, before + 1);
}

TEST_F(TripEditorKeys, EveryPageOfTheTripEditorOffersEachAltLetterOnce)
{
    // A foreign trip to one place also shows the destination's country.
    const std::int32_t foreignId = AddForeignTrip();
    const struct
    {
        const char *Name;
        std::int32_t Id;
        bool Foreign;
    } trips[] = {{"domestic", TripId, false}, {"foreign", foreignId, true}};
    for (const auto &t : trips) {
        SCOPED_TRACE(t.Name);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        bool countryShown = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            countryShown = AEditor->LDestinationCountry->isVisible();
            const QStringList repeated = RepeatedAltLettersOnEveryPage(AEditor);
            EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QStringLiteral("; ")).toStdString();
        }, nullptr, t.Id, t.Foreign);
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(countryShown, t.Foreign);
    }
}

// The question about a changed trip, as the toolkit shows it: each of its buttons answers
// its own Alt letter.
TEST_F(TripEditorKeys, TheChangedTripQuestionAnswersItsAltLetters)
{
    const struct
    {
        Qt::Key Letter;
        bool StaysOpen;
        bool Saved;
    } cases[] = {{Qt::Key_A, true, false}, {Qt::Key_P, false, false}, {Qt::Key_Z, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.Letter).toString().toStdString());
        TScriptedModalRunner runner;
        QStringList buttons;
        QStringList repeated;
        bool keyTaken = false;
        bool staysOpen = false;
        OnSelectedTrip(runner, [&](TTripsListWnd *AList) {
            runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              auto *editor = qobject_cast<TTripWnd *>(AForm);
                              ASSERT_NE(editor, nullptr);
                              editor->activateWindow();
                              QApplication::setActiveWindow(editor);
                              QApplication::processEvents();
                              // Typed at the text's end, where End puts the cursor.
                              QTest::keyClick(editor->EAim, Qt::Key_End);
                              TypeText(editor->EAim, QStringLiteral(" i targi"));
                              QTimer::singleShot(0, [&] {
                                  auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                                  if (!box)
                                      return;
                                  for (QAbstractButton *button : box->buttons())
                                      buttons << button->text();
                                  repeated = RepeatedAltLetters(box);
                                  QApplication::setActiveWindow(box);
                                  QTest::keyClick(box, c.Letter, Qt::AltModifier);
                                  // A button pressed by its letter is clicked a moment later.
                                  keyTaken = QTest::qWaitFor([box] { return !box->isVisible(); }, 120000);
                                  // A letter the box did not take: Escape, so that the test goes on.
                                  if (!keyTaken)
                                      QTest::keyClick(box, Qt::Key_Escape);
                              });
                              QTest::keyClick(editor, Qt::Key_Escape);
                              staysOpen = editor->isVisible();
                              if (staysOpen) {
                                  TScriptedMessageBoxes boxes;
                                  boxes.Answer(IDNO);
                                  Click(editor, "BCancel");
                              }
                          }));
            AList->AOpen->trigger();
        });
        EXPECT_EQ(runner.Pending(), 0);
        buttons.sort();
        EXPECT_EQ("&Anuluj | &Porzuć | &Zapisz", buttons.join(QStringLiteral(" | ")).toStdString());
        EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(keyTaken);
        EXPECT_EQ(c.StaysOpen, staysOpen);
        TTrip stored;
        stored.SetId(TripId);
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&stored);
        EXPECT_EQ(c.Saved, stored.Aim.AsString().endsWith(QStringLiteral(" i targi"))) << stored.Aim.AsString().toStdString();
    }
}

TEST_F(TripEditorKeys, TextTypedIntoALegsRouteCellIsRefusedWithAMessage)
{
    // The route is filled in its own window; a key typed at the clicked route cell neither
    // vanishes nor lands in the cell that had the focus before.
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDNO); // the refusal; the changed trip is not saved
    QString cost;
    QString route;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        AEditor->PGC->setCurrentIndex(1);
        TObjectsFrame *frame = AEditor->InvoicedTravelsFrame;
        Click(frame, "BAdd");
        QApplication::processEvents();
        TSmartListItem *leg = frame->List()->Items()->Items(frame->GetItemCount() - 1);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        route = frame->List()->Columns()->Columns(0)->Caption();
        QTest::mouseClick(leg->Bar(), Qt::LeftButton, {}, QPoint(8, leg->Bar()->height() / 2));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("K"));
        // Told once the typing stops, before the editor is left.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.Shown().isEmpty(); }, 120000));
        cost = leg->GetValues(3).AsText();
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(route.toStdString(), "Trasa");
    ASSERT_FALSE(boxes.Shown().isEmpty());
    EXPECT_EQ(boxes.Shown().first().Request.Text.toStdString(),
              GTL_LngStrW("SMARTLISTVIEW", "ErrorNotTypedButton", GTL_StrArgsW(route, QStringLiteral("K")), 2)
                  .toStdString());
    EXPECT_TRUE(boxes.Shown().first().Request.Text.startsWith(QStringLiteral("Komórki „Trasa” nie wypełnia się")));
    EXPECT_NE(cost, QStringLiteral("K"));
}

namespace {

// A leg's cell that the keyboard does not fill: the route, filled in its own window, and the
// times, picked in a calendar.
struct TUntypableLegCell
{
    int Column;
    const char *Caption;
    const char *Key; // how the cell is filled
    bool Focused;    // its control given the focus rather than the cell clicked
};

const TUntypableLegCell KUntypableLegCells[] = {{0, "Trasa", "ErrorNotTypedButton", false},
                                                {0, "Trasa", "ErrorNotTypedButton", true},
                                                {1, "Wyjazd", "ErrorNotTypedCalendar", false},
                                                {1, "Wyjazd", "ErrorNotTypedCalendar", true},
                                                {2, "Przyjazd", "ErrorNotTypedCalendar", false}};

// A leg added with "Dodaj" whose cell ACell takes the keys, clicked or given the focus.
TSmartListItem *NewLegAtCell(TTripWnd *AEditor, const TUntypableLegCell &ACell)
{
    AEditor->PGC->setCurrentIndex(1);
    TObjectsFrame *frame = AEditor->InvoicedTravelsFrame;
    Click(frame, "BAdd");
    QApplication::processEvents();
    TSmartListItem *leg = frame->List()->Items()->Items(frame->GetItemCount() - 1);
    TSmartListBar *bar = leg->Bar();
    if (ACell.Focused) {
        // The cell's editor, or its button when it is filled in a window.
        QWidget *control = bar->findChild<QWidget *>(QStringLiteral("Cell%1").arg(ACell.Column));
        if (!control)
            control = bar->findChild<QWidget *>(QStringLiteral("BEdit%1").arg(ACell.Column));
        EXPECT_NE(control, nullptr);
        if (!control)
            return nullptr;
        control->setFocus(Qt::TabFocusReason);
    } else
        ClickCell(leg, ACell.Column);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    return QApplication::focusWidget() ? leg : nullptr;
}

// The leg's route, times and cost.
QStringList LegValues(const TSmartListItem *ALeg)
{
    QStringList values;
    for (int i = 0; i < 4; ++i)
        values << ALeg->GetValues(i).AsText();
    return values;
}

} // namespace

TEST_F(TripEditorKeys, TextTypedIntoALegsRouteOrTimeCellIsRefusedOnceWithTheWholeText)
{
    // A user who types a whole name at a leg's cell that the keyboard does not fill is told
    // once, with all that was typed, and the cell keeps its value.
    const QString typed = QStringLiteral("Warszawa - Gdańsk");
    for (const auto &c : KUntypableLegCells) {
        SCOPED_TRACE(std::string(c.Caption) + (c.Focused ? " focused" : " clicked"));
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK).Answer(IDNO); // the refusal; the changed trip is not saved
        QString caption;
        QStringList before;
        QStringList after;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            TSmartListItem *leg = NewLegAtCell(AEditor, c);
            ASSERT_NE(leg, nullptr);
            caption = AEditor->InvoicedTravelsFrame->List()->Columns()->Columns(c.Column)->Caption();
            before = LegValues(leg);
            // A slip of the finger taken back is not part of what was typed.
            TypeText(QApplication::focusWidget(), typed + u'x');
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            after = LegValues(leg);
        });
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(caption.toStdString(), c.Caption);
        ASSERT_FALSE(boxes.Shown().isEmpty());
        EXPECT_EQ(boxes.Shown().first().Request.Text.toStdString(),
                  GTL_LngStrW("SMARTLISTVIEW", c.Key, GTL_StrArgsW(caption, typed), 2).toStdString());
        EXPECT_EQ(boxes.Shown().size(), 2); // the refusal once, then the question about the changes
        EXPECT_EQ(after, before);
    }
}

TEST_F(TripEditorKeys, EscapeTakesBackTextTypedAtALegsRouteOrTimeCellAndOnlyTheNextReachesTheWindow)
{
    // What was typed at a cell that the keyboard does not fill never became a value: the first
    // Escape drops it without a word and leaves the editor open, and only the next one reaches
    // the window, which asks about the trip changed by the new leg.
    for (const auto &c : KUntypableLegCells) {
        SCOPED_TRACE(std::string(c.Caption) + (c.Focused ? " focused" : " clicked"));
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL).Answer(IDNO); // the question at the second Escape; then "Porzuć"
        QStringList before, after;
        qsizetype boxesAfterFirst = -1;
        bool openAfterFirst = false, focusKept = false, openAfterSecond = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            TSmartListItem *leg = NewLegAtCell(AEditor, c);
            ASSERT_NE(leg, nullptr);
            QWidget *focused = QApplication::focusWidget();
            before = LegValues(leg);
            TypeText(focused, QStringLiteral("12-03"));
            QTest::keyClick(focused, Qt::Key_Escape);
            QApplication::processEvents();
            openAfterFirst = AEditor->isVisible();
            boxesAfterFirst = boxes.Shown().size();
            focusKept = QApplication::focusWidget() == focused;
            after = LegValues(leg);
            if (!openAfterFirst || !QApplication::focusWidget())
                return;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            openAfterSecond = AEditor->isVisible();
        });
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_TRUE(openAfterFirst);
        EXPECT_EQ(boxesAfterFirst, 0);
        EXPECT_TRUE(focusKept);
        EXPECT_EQ(after, before);
        // The typing is not told at the next key either: the second Escape brings the question.
        ASSERT_EQ(boxes.Shown().size(), 2);
        EXPECT_EQ(boxes.Shown().first().Request.Text.toStdString(), "Delegacja została zmieniona. Czy zapisać zmiany?");
        EXPECT_TRUE(openAfterSecond); // answered "Anuluj"
    }
}

TEST_F(TripEditorKeys, EscapeInACellEditorCancelsTheEditAndTheNextGoesToTheWindow)
{
    // A new row's editor, reached as the "Dodaj" button leaves it or by a click into it; what
    // was typed or chosen there is taken back by Escape, and the window hears only the next
    // one. The allowances of a domestic trip have no editor to type in: a foreign trip's
    // allowance has its stage.
    const std::int32_t foreignId = AddForeignTrip();
    enum TReach
    {
        rAsAddLeavesIt,
        rClickedInto,
        rChosenFromItsList
    };
    const struct
    {
        const char *Grid;
        bool Foreign;
        int Page;
        const char *Frame;
        TReach Reach;
        const char *Typed; // into a text editor; a text that is no number leaves the value
    } cases[] = {{"other expenses", false, 3, "GenericExpensesFrame", rAsAddLeavesIt, "56"},
                 {"other expenses", false, 3, "GenericExpensesFrame", rClickedInto, "56"},
                 {"travels", false, 1, "InvoicedTravelsFrame", rAsAddLeavesIt, "56"},
                 {"travels", false, 1, "InvoicedTravelsFrame", rClickedInto, "56"},
                 {"travels", false, 1, "InvoicedTravelsFrame", rAsAddLeavesIt, "5x"},
                 {"allowances", true, 2, "AllowancesFrame", rAsAddLeavesIt, nullptr},
                 {"allowances", true, 2, "AllowancesFrame", rClickedInto, nullptr},
                 {"allowances", true, 2, "AllowancesFrame", rChosenFromItsList, nullptr}};
    for (const auto &c : cases) {
        static const char *const reached[] = {"as Dodaj leaves it", "clicked into", "chosen from its list"};
        SCOPED_TRACE(std::string(c.Grid) + ", " + reached[c.Reach]
                     + (c.Typed ? std::string(", typed ") + c.Typed : ""));
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL).Answer(IDNO); // the question at the second Escape; then "Porzuć"
        QString caption, valueBefore, valueAfter, shownBefore, shownChanged, shownAfter;
        qsizetype boxesAfterFirst = -1;
        bool openAfterSecond = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            AEditor->PGC->setCurrentIndex(c.Page);
            if (c.Page == 1)
                AEditor->TravelsTabControl->setCurrentIndex(0);
            QApplication::processEvents();
            auto *frame = AEditor->findChild<TObjectsFrame *>(QString::fromLatin1(c.Frame));
            ASSERT_NE(frame, nullptr);
            Click(frame, "BAdd");
            QApplication::processEvents();
            QWidget *editor = QApplication::focusWidget();
            ASSERT_NE(editor, nullptr);
            // A row takes the keys on its first cell, which may be filled in its own window (a
            // leg's route, an allowance's amount and currency) or picked in a calendar (a leg's
            // times): Tab goes on past their buttons to the editor.
            for (int i = 0; i < 6 && qobject_cast<QAbstractButton *>(editor); ++i) {
                QTest::keyClick(editor, Qt::Key_Tab);
                QApplication::processEvents();
                editor = QApplication::focusWidget();
                ASSERT_NE(editor, nullptr);
            }
            ASSERT_TRUE(frame->isAncestorOf(editor));
            ASSERT_TRUE(editor->objectName().startsWith(QLatin1String("Cell"))) << editor->objectName().toStdString();
            auto *edit = qobject_cast<QLineEdit *>(editor);
            auto *combo = qobject_cast<QComboBox *>(editor);
            ASSERT_TRUE(edit || combo) << editor->metaObject()->className();
            const auto shown = [&] { return edit ? edit->text() : combo->currentText(); };
            const int column = editor->objectName().mid(4).toInt();
            TSmartListItem *row = frame->List()->Items()->Items(frame->GetItemCount() - 1);
            caption = frame->List()->Columns()->Columns(column)->Caption();
            if (c.Reach == rClickedInto) {
                AEditor->BSave->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                if (edit)
                    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
                else
                    editor->setFocus(Qt::MouseFocusReason); // a click would open its list
                QApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), editor);
            }
            valueBefore = row->GetValues(column).AsText();
            shownBefore = shown();
            if (edit) {
                edit->selectAll();
                ASSERT_NE(c.Typed, nullptr);
                TypeText(edit, QString::fromLatin1(c.Typed));
            } else {
                const Qt::Key key = combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up;
                if (c.Reach == rChosenFromItsList) {
                    combo->showPopup();
                    QApplication::processEvents();
                    ASSERT_TRUE(combo->view()->isVisible());
                    QTest::keyClick(combo->view(), key);
                    QTest::keyClick(combo->view(), Qt::Key_Return);
                    QApplication::processEvents();
                    ASSERT_FALSE(combo->view()->isVisible());
                    ASSERT_EQ(QApplication::focusWidget(), editor);
                } else
                    QTest::keyClick(combo, key);
            }
            shownChanged = shown();
            QTest::keyClick(editor, Qt::Key_Escape);
            valueAfter = row->GetValues(column).AsText();
            shownAfter = shown();
            boxesAfterFirst = boxes.Shown().size();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            openAfterSecond = AEditor->isVisible();
        }, nullptr, c.Foreign ? foreignId : TripId, c.Foreign);
        EXPECT_EQ(runner.Pending(), 0);
        SCOPED_TRACE(caption.toStdString());
        EXPECT_NE(shownChanged.toStdString(), shownBefore.toStdString());
        EXPECT_EQ(valueAfter.toStdString(), valueBefore.toStdString());
        EXPECT_EQ(shownAfter.toStdString(), shownBefore.toStdString());
        EXPECT_EQ(boxesAfterFirst, 0);
        ASSERT_EQ(boxes.Shown().size(), 2);
        EXPECT_EQ(boxes.Shown().first().Request.Text.toStdString(), "Delegacja została zmieniona. Czy zapisać zmiany?");
        EXPECT_TRUE(openAfterSecond); // answered "Anuluj"
    }
}

TEST_F(TripEditorKeys, EnterInTheFractionOfAnAllowanceAcceptsAtTheFirstPress)
{
    // The days typed, Tab to "Ułamek stawki*:", perhaps a fraction typed there, then Enter
    // once: the dialog closes with OK and the allowance takes what the fields show.
    const struct
    {
        const char *Typed; // into the fraction
        const char *Fraction;
    } cases[] = {{nullptr, "100%"}, {"50", "50%"}, {"1/4", "1/4"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed ? c.Typed : "nothing typed");
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO); // the trip with a new allowance is not saved
        bool fractionFocused = false;
        int result = -1;
        QString fraction;
        double days = 0;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            AEditor->PGC->setCurrentIndex(2);
            QApplication::processEvents();
            TObjectsFrame *frame = AEditor->AllowancesFrame;
            Click(frame, "BAdd");
            QApplication::processEvents();
            TSmartListItem *row = frame->List()->Items()->Items(frame->GetItemCount() - 1);
            auto *allowance = static_cast<TAllowance *>(row->Data);
            ASSERT_NE(allowance, nullptr);
            runner.Expect("TDomesticAllowanceWnd", TScriptedModalRunner::Do([&](TBaseForm *ADialog) {
                              ADialog->activateWindow();
                              QApplication::setActiveWindow(ADialog);
                              auto *daysEdit = ADialog->findChild<QLineEdit *>(QStringLiteral("EDays"));
                              ASSERT_NE(daysEdit, nullptr);
                              daysEdit->setFocus(Qt::TabFocusReason);
                              QApplication::processEvents();
                              daysEdit->selectAll();
                              TypeText(daysEdit, QStringLiteral("3"));
                              QTest::keyClick(daysEdit, Qt::Key_Tab);
                              QWidget *focused = QApplication::focusWidget();
                              fractionFocused = focused && focused->objectName() == QLatin1String("CBFraction");
                              ASSERT_NE(focused, nullptr);
                              if (c.Typed)
                                  TypeText(focused, QString::fromLatin1(c.Typed));
                              QTest::keyClick(focused, Qt::Key_Return);
                              result = ADialog->isVisible() ? -1 : ADialog->result();
                          }));
            QTest::mouseClick(row->Bar()->findChild<QToolButton *>(QStringLiteral("BEdit0")), Qt::LeftButton);
            fraction = allowance->Fraction.AsString();
            days = allowance->Days;
        });
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_TRUE(fractionFocused);
        EXPECT_EQ(result, int(QDialog::Accepted));
        EXPECT_EQ(fraction.toStdString(), c.Fraction);
        EXPECT_EQ(days, 3.0);
    }
}

// A leg added with "Dodaj" takes the keys on its route, filled in its own window, and Tab
// walks on to the next cell the user fills; Enter, Space or F2 on a cell's button opens it.
TEST_F(TripEditorKeys, ANewLegTakesTheKeysOnItsRouteAndTabReachesTheCellsFilledInAWindow)
{
    const struct
    {
        const char *Frame;
        int Tab;
        Qt::Key Key;
        int Tabs;            // Tab pressed from the route before the key
        const char *Focused; // the control that takes the key
        const char *Opens;
    } cases[] = {{"InvoicedTravelsFrame", 0, Qt::Key_Return, 0, "BEdit0", "TTravelRouteEditWnd"},
                 {"CalculatedTravelsFrame", 1, Qt::Key_Return, 0, "BEdit0", "TTravelRouteEditWnd"},
                 {"CalculatedTravelsFrame", 1, Qt::Key_Space, 0, "BEdit0", "TTravelRouteEditWnd"},
                 // past the departure's and the arrival's "..."
                 {"CalculatedTravelsFrame", 1, Qt::Key_F2, 3, "BEdit3", "TTravelCostWnd"},
                 {"CalculatedTravelsFrame", 1, Qt::Key_Return, 3, "BEdit3", "TTravelCostWnd"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Frame) + " " + QKeySequence(c.Key).toString().toStdString()
                     + (c.Tabs ? " after Tab x" + std::to_string(c.Tabs) : ""));
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO); // the changed trip is not saved
        QString focused;
        bool inNewRow = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            AEditor->PGC->setCurrentIndex(1);
            AEditor->TravelsTabControl->setCurrentIndex(c.Tab);
            auto *frame = AEditor->findChild<TObjectsFrame *>(QLatin1String(c.Frame));
            ASSERT_NE(frame, nullptr);
            PressEnterOn(frame->BAdd);
            QApplication::processEvents();
            TSmartListItem *leg = frame->List()->Items()->Items(frame->GetItemCount() - 1);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            for (int i = 0; i < c.Tabs; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QApplication::processEvents();
            }
            QWidget *at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            focused = at->objectName();
            inNewRow = leg->Bar()->isAncestorOf(at);
            runner.Expect(QString::fromLatin1(c.Opens), TScriptedModalRunner::Reject());
            QTest::keyClick(at, c.Key);
        });
        EXPECT_EQ(runner.Pending(), 0) << "the key did not open " << c.Opens;
        EXPECT_EQ(focused.toStdString(), c.Focused);
        EXPECT_TRUE(inNewRow);
    }
}
