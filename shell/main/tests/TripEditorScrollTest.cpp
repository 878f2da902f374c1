// The trip editor on a screen too low for it, 1366 x 768 at scale 1.5, where its content
// scrolls: it opens at the top of its content whatever the trip before it left, and the
// control that takes the focus (by a key, or sent there by a message) is scrolled into view.

#include "SavedTripTestSupport.h"
#include "TabWalk.h"

#include "shell/ScreenFit.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/WidgetLookup.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripItemFrames.h"
#include "windows/ObjectsFrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// AControl lies wholly in the part of AEditor's content that its scroll area shows, with
// AMargin around it where the content reaches that far.
void ExpectScrolledIntoView(TTripWnd *AEditor, QWidget *AControl, int AMargin = 0)
{
    ASSERT_NE(AControl, nullptr);
    SCOPED_TRACE(AControl->objectName().toStdString() + " " + AControl->metaObject()->className());
    QScrollArea *scroll = ScreenFit::ScrollArea(AEditor);
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(scroll->widget()->isAncestorOf(AControl));
    const QRect content(scroll->widget()->mapTo(scroll->viewport(), QPoint(0, 0)), scroll->widget()->size());
    const QRect at = QRect(AControl->mapTo(scroll->viewport(), QPoint(0, 0)), AControl->size())
                         .adjusted(-AMargin, -AMargin, AMargin, AMargin)
                     & content;
    EXPECT_TRUE(scroll->viewport()->rect().contains(at))
        << Text(at) << " in " << Text(scroll->viewport()->rect()) << " scrolled to "
        << scroll->verticalScrollBar()->value();
}

class ScrolledTripEditor : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    // Runs AWork in the editor of the saved trip, opened from the saved trips list, and AThen
    // on the list afterwards; the editor is left with "Porzuć".
    void InEditor(TScriptedModalRunner &ARunner, const std::function<void(TTripWnd *)> &AWork,
                  const std::function<void(TTripsListWnd *)> &AThen = nullptr)
    {
        InTripEditor(
            ARunner,
            [&](TTripWnd *AEditor) {
                ASSERT_NE(ScreenFit::ScrollArea(AEditor), nullptr) << "the editor does not scroll here";
                AWork(AEditor);
            },
            AThen);
    }

    static void ScrollToBottom(TTripWnd *AEditor)
    {
        QScrollBar *bar = ScreenFit::ScrollArea(AEditor)->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        ASSERT_GT(bar->value(), 0);
    }
};

} // namespace

// Run on the screen the editor scrolls on, by the test at the end.
TEST_F(ScrolledTripEditor, DISABLED_ANewTripOpensAtTheTopWithTheTypedNumberInItsField)
{
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    int opened = -1;
    QWidget *focused = nullptr;
    QString number;
    InEditor(runner, &ScrollToBottom, [&](TTripsListWnd *AList) {
        runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          AForm->activateWindow();
                          QApplication::setActiveWindow(AForm);
                          QApplication::processEvents();
                          auto *editor = qobject_cast<TTripWnd *>(AForm);
                          ASSERT_NE(editor, nullptr);
                          opened = ScreenFit::ScrollArea(editor)->verticalScrollBar()->value();
                          focused = QApplication::focusWidget();
                          ASSERT_EQ(focused, editor->ESeqNo);
                          ExpectScrolledIntoView(editor, editor->ESeqNo);
                          QTest::keyClicks(focused, QStringLiteral("K/7/03/2024"));
                          number = editor->ESeqNo->text();
                          ExpectScrolledIntoView(editor, editor->ESeqNo);
                      }));
        AList->AAddDomestic->trigger();
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(number.toStdString(), "K/7/03/2024");
}

TEST_F(ScrolledTripEditor, DISABLED_ALegRefusedAtSavingIsScrolledIntoView)
{
    // A leg without its places, and the editor scrolled to either end of its first page.
    for (const bool bottom : {false, true}) {
        SCOPED_TRACE(bottom ? "scrolled to the bottom" : "at the top");
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK).Answer(IDNO); // the refusal; the changed trip is not saved
        InEditor(runner, [&](TTripWnd *AEditor) {
            AEditor->PGC->setCurrentWidget(AEditor->TSTravels);
            AEditor->TravelsTabControl->setCurrentIndex(0);
            QApplication::processEvents();
            Click(AEditor->InvoicedTravelsFrame, "BAdd");
            AEditor->PGC->setCurrentWidget(AEditor->TSTrip);
            QApplication::processEvents();
            if (bottom)
                ScrollToBottom(AEditor);
            else
                ScreenFit::ScrollArea(AEditor)->verticalScrollBar()->setValue(0);
            Click(AEditor, "BSave");
            QApplication::processEvents();
            ASSERT_EQ(boxes.Shown().size(), 1);
            EXPECT_EQ(boxes.Shown().first().Request.Text,
                      QStringLiteral("Należy podać przynajmniej miejsce początkowe i końcowe każdej trasy przejazdu."));
            EXPECT_EQ(AEditor->PGC->currentWidget(), AEditor->TSTravels);
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_TRUE(AEditor->InvoicedTravelsFrame->isAncestorOf(focused));
            ExpectScrolledIntoView(AEditor, focused);
        });
        EXPECT_EQ(runner.Pending(), 0);
    }
}

// Ctrl+Shift+Tab from a leg turns to the page before, which shows the control its keys go
// back to, though the page was left scrolled away from it.
TEST_F(ScrolledTripEditor, DISABLED_CtrlShiftTabFromALegShowsWhereTheFocusWent)
{
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO); // the trip with a new leg is not saved
    InEditor(runner, [&](TTripWnd *AEditor) {
        ASSERT_EQ(AEditor->PGC->currentWidget(), AEditor->TSTrip);
        ASSERT_EQ(QApplication::focusWidget(), AEditor->ESeqNo);
        // The number at the top out of view.
        ScrollToBottom(AEditor);
        QScrollArea *first = ScreenFit::ScrollArea(AEditor);
        ASSERT_LT(AEditor->ESeqNo->mapTo(first->viewport(), QPoint(0, AEditor->ESeqNo->height())).y(), 0);
        AEditor->PGC->setCurrentWidget(AEditor->TSTravels);
        AEditor->TravelsTabControl->setCurrentIndex(0);
        QApplication::processEvents();
        TObjectsFrame *frame = AEditor->InvoicedTravelsFrame;
        Click(frame, "BAdd");
        QApplication::processEvents();
        QWidget *leg = QApplication::focusWidget();
        ASSERT_NE(leg, nullptr);
        ASSERT_TRUE(frame->isAncestorOf(leg));
        ExpectScrolledIntoView(AEditor, leg);
        QTest::keyClick(leg, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_EQ(AEditor->PGC->currentWidget(), AEditor->TSTrip);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, AEditor->ESeqNo);
        ExpectScrolledIntoView(AEditor, focused);
    });
    EXPECT_EQ(runner.Pending(), 0);
}

// Each control Tab or Shift+Tab brings the keys to, on every page of the domestic and the
// foreign editor, stands wholly in view with a little room around it, and so does the list it
// is in where the list fits.
TEST_F(ScrolledTripEditor, DISABLED_EachControlTheKeysComeToStandsWhollyInView)
{
    // A little room around the control, so that its frame is not at the edge of the view.
    const int KMargin = 3;
    const std::int32_t foreign = AddForeignTrip();
    struct TRow
    {
        const char *Case;
        bool Foreign, Backwards;
    };
    const TRow rows[] = {
        {"domestic, Tab", false, false},
        {"domestic, Shift+Tab", false, true},
        {"foreign, Tab", true, false},
        {"foreign, Shift+Tab", true, true},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        int stops = 0;
        InTripEditor(
            runner,
            [&](TTripWnd *AEditor) {
                for (int page = 0; page < AEditor->PGC->count(); ++page) {
                    SCOPED_TRACE(AEditor->PGC->tabText(page).toStdString());
                    AEditor->PGC->setCurrentIndex(page);
                    QApplication::processEvents();
                    QWidget *shown = AEditor->PGC->widget(page);
                    // The page's first stop of the tab order, or its last.
                    QWidget *start = nullptr;
                    for (QWidget *w = shown->nextInFocusChain(); w != shown; w = w->nextInFocusChain())
                        if (shown->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
                            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && (!start || row.Backwards))
                            start = w;
                    ASSERT_NE(start, nullptr);
                    start->setFocus(Qt::TabFocusReason);
                    QApplication::processEvents();
                    QSet<QWidget *> seen;
                    for (QWidget *focused = QApplication::focusWidget();
                         focused && shown->isAncestorOf(focused) && !seen.contains(focused);
                         focused = QApplication::focusWidget()) {
                        seen.insert(focused);
                        ++stops;
                        ExpectScrolledIntoView(AEditor, focused, KMargin);
                        QScrollArea *scroll = ScreenFit::ScrollArea(AEditor);
                        if (QWidget *list = ListOf(focused); list && list->height() <= scroll->viewport()->height())
                            ExpectScrolledIntoView(AEditor, list, KMargin);
                        QTest::keyClick(focused, Qt::Key_Tab, row.Backwards ? Qt::ShiftModifier : Qt::NoModifier);
                        QApplication::processEvents();
                    }
                }
            },
            nullptr, row.Foreign ? foreign : 0, row.Foreign);
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_GT(stops, 40);
    }
}

TEST(ScrolledTripEditorOnScreen, TheEditorKeepsTheFocusedControlInViewOn1366x768AtScale15)
{
    const testsupport::TScreenRun run = testsupport::RunOnScreen(QStringLiteral("ScrolledTripEditor.DISABLED_*"),
                                                                 QSize(1366, 768), QStringLiteral("1.5"));
    EXPECT_TRUE(run.Passed) << run.Output.toStdString();
}

TEST(ScrolledTripEditorOnScreen, TheEditorKeepsTheFocusedFieldInViewOn1366x768AtScale2)
{
    const testsupport::TScreenRun run = testsupport::RunOnScreen(
        QStringLiteral("ScrolledTripEditor.DISABLED_EachControl*"), QSize(1366, 768), QStringLiteral("2"));
    EXPECT_TRUE(run.Passed) << run.Output.toStdString();
}
