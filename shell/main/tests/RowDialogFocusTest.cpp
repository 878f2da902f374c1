// The trip editor's grids under a window manager: a dialog opened from a cell of a row gives
// the focus back to that row when it closes, so that the keys and the wheel that follow change
// no other row. Offscreen the focus does not move between windows, so these run on an X server
// of their own with openbox, by the test at the end.

#include "SavedTripTestSupport.h"

#include "lists/SmartListView.h"
#include "shell/ModalRunner.h"
#include "shell/ScreenFit.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TestMoney.h"
#include "testsupport/TurnWheel.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripItemFrames.h"
#include "tripwindows/TripListFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest/QTest>

#include <string>
#include <vector>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// A row's dialog: the one the button of the cell under Column opens in row Row.
struct TRowDialog
{
    const char *Column;
    int Row; // counted from 0
    const char *Dialog;
};

struct TGrid
{
    const char *Frame; // the grid's frame in the trip editor
    std::vector<TRowDialog> Dialogs;
};

void PrintTo(const TGrid &AGrid, std::ostream *AOut)
{
    *AOut << AGrid.Frame;
}

// Every grid of the trip editor with every dialog its cells open; the rows are those the
// fixture's trip gives each grid. A stage of "krajowy" opens the domestic dialog of a stay or
// an allowance, one of "zagraniczny" the foreign one.
const TGrid KGrids[] = {
    {"InvoicedTravelsFrame",
     {{"Trasa", 1, "TTravelRouteEditWnd"},
      {"Wyjazd", 1, "TSmartListTimeCalendarWnd"},
      {"Przyjazd", 1, "TSmartListTimeCalendarWnd"},
      {"Waluta", 1, "TCurrencySelectWnd"}}},
    {"CalculatedTravelsFrame", {{"Kilometrówka", 1, "TTravelCostWnd"}}},
    {"InvoicedStaysFrame", {{"Rachunki", 1, "TInvoicedStayCostWnd"}, {"Waluta", 1, "TCurrencySelectWnd"}}},
    {"CalculatedStaysFrame", {{"Ryczałt", 1, "TDomesticStayCostWnd"}, {"Ryczałt", 2, "TForeignStayCostWnd"}}},
    {"AllowancesFrame",
     {{"Kwota", 1, "TDomesticAllowanceWnd"},
      {"Kwota", 2, "TForeignAllowanceWnd"},
      {"Waluta", 1, "TCurrencySelectWnd"}}},
    {"InvoicedLocalTravelsFrame", {{"Waluta", 1, "TCurrencySelectWnd"}}},
    {"CalculatedLocalTravelsFrame", {{"Ryczałt", 1, "TLocalTravelsCostWnd"}, {"Waluta", 1, "TCurrencySelectWnd"}}},
};

// Whether the key AKey pressed in AWindow has been let go there, and so taken.
class TKeyReleased : public QObject
{
public:
    TKeyReleased(QWindow *AWindow, Qt::Key AKey) : FWindow(AWindow), FKey(AKey) { qApp->installEventFilter(this); }
    ~TKeyReleased() override { qApp->removeEventFilter(this); }
    TKeyReleased(const TKeyReleased &) = delete;
    TKeyReleased &operator=(const TKeyReleased &) = delete;
    bool Done = false;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AWatched == FWindow && AEvent->type() == QEvent::KeyRelease
            && static_cast<QKeyEvent *>(AEvent)->key() == FKey)
            Done = true;
        return false;
    }

private:
    QWindow *FWindow;
    Qt::Key FKey;
};

// Shows the dialog a cell opens in its own modal loop, as the program does, and closes it by
// AKey pressed on the X server's keyboard once the window manager has handed the keyboard to
// it. Not before: the toolkit may take the dialog for the active window ahead of the window
// manager, and a dialog closed then never had the keyboard, which the window manager then has
// no cause to hand back to the trip editor.
class TDialogClosedByKey
{
public:
    explicit TDialogClosedByKey(Qt::Key AKey) : FKey(AKey)
    {
        FPrevious = ModalRunner::SetRunner([this](TBaseForm *AForm) { return Run(AForm); });
    }
    ~TDialogClosedByKey() { ModalRunner::SetRunner(std::move(FPrevious)); }
    TDialogClosedByKey(const TDialogClosedByKey &) = delete;
    TDialogClosedByKey &operator=(const TDialogClosedByKey &) = delete;

    QStringList Shown;

private:
    int Run(TBaseForm *ADialog)
    {
        Shown << QString::fromLatin1(ADialog->metaObject()->className());
        QTimer::singleShot(0, ADialog, [this, ADialog] {
            const bool active = testsupport::AwaitKeyboard(*ADialog);
            EXPECT_TRUE(active) << "the dialog never had the keyboard";
            if (active) {
                TKeyReleased released(ADialog->windowHandle(), FKey);
                QByteArray output;
                EXPECT_TRUE(RunTool(QStringLiteral("xdotool"),
                                    {QStringLiteral("key"),
                                     FKey == Qt::Key_Escape ? QStringLiteral("Escape") : QStringLiteral("Return")},
                                    &output))
                    << output.constData();
                EXPECT_TRUE(testsupport::Await([&] { return !ADialog->isVisible() || released.Done; }))
                    << "the key never reached the dialog";
            }
            // A dialog that stayed open (its OK refused) is not left in the way.
            if (ADialog->isVisible())
                ADialog->reject();
        });
        return ADialog->exec();
    }

    Qt::Key FKey;
    ModalRunner::TRunner FPrevious;
};

// The row of the list that holds AWidget, or -1.
int RowOf(TSmartListView *AList, const QWidget *AWidget)
{
    for (int i = 0; AWidget && i < AList->Count(); ++i) {
        const TSmartListBar *bar = AList->Items()->Items(i)->Bar();
        if (bar == AWidget || bar->isAncestorOf(AWidget))
            return i;
    }
    return -1;
}

// Where AWidget stands in the list: "row 2" for the row itself, "row 2, Wyjazd" for a cell's
// control, or its class and name outside the list.
std::string PlaceIn(TSmartListView *AList, const QWidget *AWidget)
{
    if (!AWidget)
        return "nowhere";
    const int row = RowOf(AList, AWidget);
    if (row < 0)
        return std::string(AWidget->metaObject()->className()) + " " + AWidget->objectName().toStdString();
    std::string place = "row " + std::to_string(row + 1);
    const TSmartListItem *item = AList->Items()->Items(row);
    for (int c = 0; c < item->CellCount(); ++c)
        if (const QWidget *control = item->Cells(c)->Control();
            control && (control == AWidget || control->isAncestorOf(AWidget)))
            place += ", " + item->Cells(c)->Column()->Caption().simplified().toStdString();
    return place;
}

class RowDialogFocus : public SavedTripTest, public ::testing::WithParamInterface<TGrid>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
        // Every grid of a foreign trip has a stage drop-down in each row, and those settled by
        // invoices an amount typed in the cell. Two rows a grid at least; a third in those
        // whose rows open a domestic or a foreign dialog by their stage.
        ForeignId = AddForeignTrip([](TTrip *ATrip) {
            const std::uint32_t euro = CurrencyIdByCode("EUR");
            for (std::int32_t i = 0; i < ATrip->Travels->GetItemCount(); ++i)
                static_cast<TTravel *>(ATrip->Travels->GetItem(i))->Stage = 2u;
            for (const char *cost : {"89", "40"}) {
                auto *leg = static_cast<TTravel *>(ATrip->Travels->AddNew());
                leg->From = QStringLiteral("Kraków");
                leg->To = QStringLiteral("Berlin");
                leg->Begin = testsupport::At(2024, 3, 4, 8);
                leg->End = testsupport::At(2024, 3, 4, 16);
                leg->Kind = ikInvoices;
                leg->InvoicedCost = testsupport::Money(cost);
                leg->CurrencyId = euro;
                leg->Stage = 2u;
            }
            auto *hotel = static_cast<TStay *>(ATrip->Stays->GetItem(0));
            hotel->Kind = ikInvoices;
            hotel->CurrencyId = euro;
            hotel->Stage = 2u;
            const struct
            {
                const char *Place;
                std::uint32_t Kind;
                std::uint32_t Stage;
            } stays[] = {{"Pension", ikInvoices, 2u},
                         {"Berlin", ikLumpSum, 2u},
                         {"Kraków", ikLumpSum, 1u},
                         {"Berlin", ikLumpSum, 2u}};
            for (const auto &s : stays) {
                auto *stay = static_cast<TStay *>(ATrip->Stays->AddNew());
                stay->Place = QString::fromUtf8(s.Place);
                stay->Nights = 1u;
                stay->InvoicedCost = s.Kind == ikInvoices ? testsupport::Money("100") : Currency();
                stay->Kind = s.Kind;
                stay->CurrencyId = euro;
                stay->Stage = s.Stage;
            }
            static_cast<TAllowance *>(ATrip->Allowances->GetItem(0))->Stage = 2u;
            for (std::uint32_t stage : {1u, 2u}) {
                auto *allowance = static_cast<TAllowance *>(ATrip->Allowances->AddNew());
                allowance->Days = 1;
                allowance->Amount = testsupport::Money("45");
                allowance->Stage = stage;
            }
            auto *local = static_cast<TLocalTravel *>(ATrip->LocalTravels->GetItem(0));
            local->Kind = ikLumpSum;
            local->Stage = 2u;
            for (std::uint32_t kind : {ikInvoices, ikInvoices, ikLumpSum}) {
                local = static_cast<TLocalTravel *>(ATrip->LocalTravels->AddNew());
                local->Kind = kind;
                local->Days = 1;
                local->InvoicedCost = kind == ikInvoices ? testsupport::Money("12.3") : Currency();
                local->Stage = 2u;
            }
        });
    }

    static void ScrollIntoView(TTripWnd *AEditor, QWidget *AWidget)
    {
        if (QScrollArea *scroll = ScreenFit::ScrollArea(AEditor))
            scroll->ensureWidgetVisible(AWidget);
        QApplication::processEvents();
    }

    // The values of every row of the editor's grids, one line a row.
    static QStringList Rows(TTripWnd *AEditor)
    {
        QStringList lines;
        for (const TGrid &grid : KGrids) {
            const QLatin1String name(grid.Frame);
            TSmartListView *list = AEditor->findChild<TObjectsFrame *>(name)->List();
            for (int i = 0; i < list->Count(); ++i) {
                QStringList values;
                TSmartListItem *item = list->Items()->Items(i);
                for (int c = 0; c < item->CellCount(); ++c)
                    values << item->GetValues(c).AsText();
                lines << QStringLiteral("%1 row %2: %3").arg(name).arg(i + 1).arg(values.join(u'|'));
            }
        }
        return lines;
    }

    // The rows that differ, as "before -> after", but AKept (the row of the dialog).
    static std::string Changes(const QStringList &ABefore, const QStringList &AAfter, const QString &AKept = QString())
    {
        if (ABefore.size() != AAfter.size())
            return "the rows themselves changed";
        QStringList changes;
        for (qsizetype i = 0; i < ABefore.size(); ++i)
            if (ABefore[i] != AAfter[i] && !ABefore[i].startsWith(AKept + u':'))
                changes << ABefore[i] + QStringLiteral(" -> ") + AAfter[i];
        return changes.join(u'\n').toStdString();
    }

    static int ColumnOf(TSmartListView *AList, const char *ACaption)
    {
        for (int i = 0; i < AList->Columns()->Count(); ++i)
            if (AList->Columns()->Columns(i)->Caption().simplified() == QString::fromUtf8(ACaption))
                return i;
        return -1;
    }

    // The button of the cell that opens its dialog: the edit button, or a date's calendar button.
    static QAbstractButton *DialogButton(TSmartListCell *ACell)
    {
        if (ACell->EditButton())
            return ACell->EditButton();
        return ACell->Control() ? ACell->Control()->findChild<QToolButton *>(QStringLiteral("SBDate")) : nullptr;
    }

    // Opens the dialog of ACase from its button with the list entered by Tab beforehand, closes
    // it by AKey, and checks where the focus comes back to and that the keys and the wheel after
    // it change no row.
    void OpenAndClose(TTripWnd *AEditor, TObjectsFrame *AFrame, const TRowDialog &ACase, Qt::Key AKey)
    {
        TScriptedMessageBoxes boxes; // none expected
        TSmartListView *list = AFrame->List();
        ShowGrid(AEditor, AFrame);
        ASSERT_GT(list->Count(), ACase.Row);
        // Entering the list by Tab gives its first row the focus.
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::Await([&] { return RowOf(list, QApplication::focusWidget()) == 0; }))
            << "the list entered by Tab left the focus outside its first row";
        const int column = ColumnOf(list, ACase.Column);
        ASSERT_GE(column, 0);
        QAbstractButton *button = DialogButton(list->Items()->Items(ACase.Row)->Cells(column));
        ASSERT_NE(button, nullptr);
        ScrollIntoView(AEditor, button);
        const QString dialogRow = QStringLiteral("%1 row %2").arg(AFrame->objectName()).arg(ACase.Row + 1);
        // The cell of the dialog: its control, or the row for a cell filled only by its dialog.
        const std::string cell =
            "row " + std::to_string(ACase.Row + 1)
            + (list->Items()->Items(ACase.Row)->Cells(column)->Control() ? std::string(", ") + ACase.Column
                                                                         : std::string());
        const QStringList before = Rows(AEditor);
        {
            TDialogClosedByKey dialog(AKey);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(dialog.Shown.join(u' ').toStdString(), ACase.Dialog);
        }
        ASSERT_TRUE(testsupport::Await([&] {
            return QApplication::activeWindow() == AEditor && QApplication::focusWidget() != nullptr;
        })) << "the trip editor did not become the active window again";
        // Back at the cell of the dialog, and no text there selected to be typed over.
        QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(PlaceIn(list, focused), cell) << "where the focus came back to";
        if (auto *edit = qobject_cast<QLineEdit *>(focused)) {
            EXPECT_FALSE(edit->hasSelectedText()) << edit->selectedText().toStdString();
        }
        EXPECT_EQ(Changes(before, Rows(AEditor), dialogRow), "") << "the dialog changed another row";
        const QStringList closed = Rows(AEditor);

        // Typed text goes where the focus is; Escape takes it back and leaves the editor open.
        QTest::keyClicks(focused, QStringLiteral("77"));
        EXPECT_EQ(Changes(closed, Rows(AEditor)), "") << "the typed text changed a row";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(AEditor->isVisible()) << "Escape after the typing closed the editor";
        EXPECT_EQ(Changes(closed, Rows(AEditor)), "") << "Escape changed a row";

        // The wheel over each row's controls, the page scrolled so that each is under the pointer.
        for (int i = 0; i < list->Count(); ++i) {
            TSmartListItem *item = list->Items()->Items(i);
            for (int c = 0; c < item->CellCount(); ++c) {
                QWidget *control = item->Cells(c)->Control();
                if (!control || !control->isVisible())
                    continue;
                ScrollIntoView(AEditor, control);
                auto *combo = qobject_cast<QComboBox *>(control);
                TurnWheel(control, control->rect().center(), combo && combo->currentIndex() > 0 ? 1 : -1);
                QApplication::processEvents();
            }
        }
        EXPECT_EQ(Changes(closed, Rows(AEditor)), "") << "the wheel changed a row";
        EXPECT_EQ(PlaceIn(list, QApplication::focusWidget()), cell)
            << "where the focus is after the keys and the wheel";
        QStringList texts;
        for (const auto &shown : boxes.Shown())
            texts << shown.Request.Text;
        EXPECT_EQ(texts.join(u'\n').toStdString(), "");
    }

    std::int32_t ForeignId = 0;
};

} // namespace

TEST_P(RowDialogFocus, DISABLED_TheFocusComesBackToTheRowOfTheDialogAndNoOtherRowChanges)
{
    const TGrid &grid = GetParam();
    TScriptedModalRunner runner;
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            auto *frame = AEditor->findChild<TObjectsFrame *>(QLatin1String(grid.Frame));
            ASSERT_NE(frame, nullptr);
            ASSERT_TRUE(testsupport::Await([&] { return QApplication::activeWindow() == AEditor; }));
            for (const TRowDialog &c : grid.Dialogs)
                for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
                    SCOPED_TRACE(std::string(c.Column) + " of row " + std::to_string(c.Row + 1) + ", closed by "
                                 + (key == Qt::Key_Return ? "Enter" : "Escape"));
                    OpenAndClose(AEditor, frame, c, key);
                    if (!AEditor->isVisible())
                        return;
                }
            // The trip changed by a dialog's OK is let go.
            LetChangedTripGo(AEditor);
        },
        nullptr, ForeignId, true);
    EXPECT_EQ(runner.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, RowDialogFocus, ::testing::ValuesIn(KGrids),
                         [](const ::testing::TestParamInfo<TGrid> &AInfo) { return std::string(AInfo.param.Frame); });

namespace {

// The reason of each focus the toolkit gives while it lives.
class TFocusReasons : public QObject
{
public:
    TFocusReasons() { qApp->installEventFilter(this); }
    ~TFocusReasons() override { qApp->removeEventFilter(this); }
    QList<Qt::FocusReason> Reasons;

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::FocusIn && AObject->isWidgetType())
            Reasons << static_cast<QFocusEvent *>(AEvent)->reason();
        return false;
    }
};

} // namespace

// A row's trash button clicked in every grid of the trip editor, the second row of three and
// then the last one: the keys stay where the keyboard's press of that button leaves them, on
// the trash button of the row that takes the deleted one's place, or of the one before it for
// the last; never out of the list to the page tabs, and not by Tab's reason, by which the tabs
// would take the wheel.
TEST_F(RowDialogFocus, DISABLED_AfterARowsTrashButtonTheKeysStayOnTheTrashOfTheRowInItsPlace)
{
    TScriptedModalRunner runner;
    int tried = 0;
    // The rows of the grid of AFrame in its window AWindow, shown.
    const auto trashRows = [&](TObjectsFrame *AFrame, QWidget *AWindow) {
        TSmartListView *list = AFrame->List();
        const auto scrollTo = [AWindow](QWidget *AWidget) {
            if (QScrollArea *scroll = ScreenFit::ScrollArea(AWindow))
                scroll->ensureWidgetVisible(AWidget);
            QApplication::processEvents();
        };
        const auto trashOf = [list](int ARow) {
            QToolButton *trash = nullptr;
            TSmartListItem *item = list->Items()->Items(ARow);
            for (int c = 0; c < item->CellCount() && !trash; ++c)
                trash = item->Cells(c)->DeleteButton();
            return trash;
        };
        // Three rows at least, the user's new ones after the trip's.
        auto *add = AFrame->findChild<QPushButton *>(QStringLiteral("BAdd"));
        for (int i = list->Count(); i < 3 && add && add->isVisible() && add->isEnabled(); ++i) {
            add->click();
            QApplication::processEvents();
        }
        ASSERT_GE(list->Count(), 3);
        ++tried;
        const struct
        {
            const char *Name;
            int Deleted; // -1: the last
        } deletions[] = {{"the second row", 1}, {"the last row", -1}};
        for (const auto &d : deletions) {
            SCOPED_TRACE(d.Name);
            TScriptedMessageBoxes boxes; // none expected
            const int count = list->Count();
            const int deleted = d.Deleted < 0 ? count - 1 : d.Deleted;
            // The user was in the row: on one of its cells, as a click leaves it.
            list->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(testsupport::Await([&] { return RowOf(list, QApplication::focusWidget()) == 0; }));
            QToolButton *trash = trashOf(deleted);
            ASSERT_NE(trash, nullptr);
            scrollTo(trash);
            TFocusReasons reasons;
            QTest::mouseClick(trash, Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_EQ(list->Count(), count - 1);
            const int expected = d.Deleted < 0 ? count - 2 : deleted;
            EXPECT_EQ(PlaceIn(list, QApplication::focusWidget()), "row " + std::to_string(expected + 1))
                << "where the focus went";
            EXPECT_EQ(QApplication::focusWidget(), trashOf(expected))
                << "the keys are on " << QApplication::focusWidget()->objectName().toStdString();
            ASSERT_FALSE(reasons.Reasons.isEmpty());
            EXPECT_NE(reasons.Reasons.last(), Qt::TabFocusReason);
            EXPECT_NE(reasons.Reasons.last(), Qt::BacktabFocusReason);
            QStringList texts;
            for (const auto &shown : boxes.Shown())
                texts << shown.Request.Text;
            EXPECT_EQ(texts.join(u'\n').toStdString(), "");
        }
    };
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            ASSERT_TRUE(testsupport::Await([&] { return QApplication::activeWindow() == AEditor; }));
            for (const TGrid &grid : KGrids) {
                SCOPED_TRACE(grid.Frame);
                auto *frame = AEditor->findChild<TObjectsFrame *>(QLatin1String(grid.Frame));
                ASSERT_NE(frame, nullptr);
                ShowGrid(AEditor, frame);
                trashRows(frame, AEditor);
            }
            // The advances, in their own window.
            runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              SCOPED_TRACE("Zaliczki");
                              auto *advances = qobject_cast<TDownpaymentsWnd *>(AForm);
                              ASSERT_NE(advances, nullptr);
                              advances->activateWindow();
                              ASSERT_TRUE(testsupport::Await([&] { return QApplication::activeWindow() == advances; }));
                              trashRows(advances->DownpaymentsFrame, advances);
                              Click(advances, "BCancel");
                          }));
            AEditor->BDownpayments->click();
            EXPECT_EQ(tried, int(std::size(KGrids)) + 1);
            LetChangedTripGo(AEditor);
        },
        nullptr, ForeignId, true);
    EXPECT_EQ(runner.Pending(), 0);
}

TEST(RowDialogFocusUnderAWindowManager, AfterARowsTrashButtonTheKeysStayOnTheTrashOfTheRowInItsPlace)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer(
        "RowDialogFocus.DISABLED_AfterARowsTrashButtonTheKeysStayOnTheTrashOfTheRowInItsPlace", output, true,
        QStringLiteral("1.5"), QSize(1366, 768)))
        << output.constData();
}

TEST(RowDialogFocusUnderAWindowManager, TheFocusComesBackToTheRowOfTheDialogAndNoOtherRowChanges)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    // A screen the editor scrolls on, so that the wheel that no control takes scrolls the page.
    for (const TGrid &grid : KGrids) {
        SCOPED_TRACE(grid.Frame);
        const std::string test =
            std::string("Grids/RowDialogFocus.DISABLED_TheFocusComesBackToTheRowOfTheDialogAndNoOtherRowChanges/")
            + grid.Frame;
        QByteArray output;
        EXPECT_TRUE(testsupport::PassesOnAnXServer(test.c_str(), output, true, QStringLiteral("1.5"), QSize(1366, 768)))
            << output.constData();
    }
}
