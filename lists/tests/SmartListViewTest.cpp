/*
 * Drives a real list in a small window with keys, clicks and scripted dialogs, then checks values,
 * focus, events and shown texts. The fixture puts one edit before the list and one after it, so a
 * test can see which way the focus left. Value changes are gathered in FValueEvents until a test
 * installs a handler of its own. Focus needs a shown and active window, so ShowActive comes before
 * the keys, and answers to message boxes and modal windows are set up before the action that opens
 * them. The clock stands still unless a test moves it.
 */
#include "lists/SmartListView.h"
#include "lists/SmartListViewDialogs.h"
#include "lists/SmartListViewEditors.h"

#include "base/Clock.h"
#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "core/Datacore2Properties.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "testsupport/LocaleForms.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TestDates.h"
#include "testsupport/TypeText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Messageboxes::TScriptedMessageBoxes;

namespace {

// One call of OnValueChanged: the row and the column index. The pointer is not owned, so a test
// must not read through it once the row is deleted.
struct TValueEvent
{
    TSmartListItem *Item;
    int Index;
};

class SmartListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The run's locale decides the forms (ctest runs these under C.UTF-8 and pl_PL.UTF-8).
        ReleaseRegionalSettings();
        // Code that asks this clock for the time gets the same moment throughout a test. The wheel
        // test moves it by hand to place its notches a known number of milliseconds apart.
        Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(9, 30)));
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
        FHost = std::make_unique<QWidget>();
        FHost->setWindowTitle(QStringLiteral("Lista"));
        auto *layout = new QVBoxLayout(FHost.get());
        // Created in the order before, list, after. Qt's default tab order is the order of
        // creation, so the tests that watch the focus leave the list depend on these lines keeping
        // their order.
        FBefore = new QLineEdit(FHost.get());
        FBefore->setObjectName(QStringLiteral("Before"));
        FList = new TSmartListView(FHost.get());
        FAfter = new QLineEdit(FHost.get());
        FAfter->setObjectName(QStringLiteral("After"));
        layout->addWidget(FBefore);
        layout->addWidget(FList, 1);
        layout->addWidget(FAfter);
        // Set for every test. A test that assigns its own OnValueChanged replaces this one, and
        // FValueEvents then stays as it was.
        FList->OnValueChanged = [this](TSmartListView *, TSmartListItem *item, int index) {
            FValueEvents.push_back({item, index});
        };
    }
    void TearDown() override
    {
        // The window goes first, so whatever the list does while it is being destroyed still sees
        // the test's clock, title and regional settings.
        FHost.reset();
        Messageboxes::SetTitleSource({});
        Clock::Release();
        ReleaseRegionalSettings();
    }

    TSmartListColumn *AddColumn(TDataType AType, int AWidth, const QString &ACaption)
    {
        TSmartListColumn *column = FList->Columns()->Add();
        column->SetDataType(AType);
        column->SetWidth(AWidth);
        column->SetCaption(ACaption);
        return column;
    }

    // Called once the columns are there, though rows may follow later. Without an active window no
    // widget reports hasFocus(), so the activation is set directly and does not wait for the
    // window system. Running the events lets the layout and the focus settle before the test goes
    // on.
    void ShowActive()
    {
        FHost->resize(760, 260);
        FHost->show();
        FHost->activateWindow();
        QApplication::setActiveWindow(FHost.get());
        QApplication::processEvents();
    }

    // Gives null both when the cell has no control and when its control is of another class, so a
    // test that relies on a certain editor finds out here. Look it up again after a step that may
    // rebuild the row.
    template <typename T>
    T *Editor(int AItem, int AColumn)
    {
        return qobject_cast<T *>(FList->Items()->Items(AItem)->Cells(AColumn)->Control());
    }

    TLocaleForms FForms;
    std::unique_ptr<QWidget> FHost;
    // The three widgets are children of FHost and are deleted with it, hence plain pointers.
    QLineEdit *FBefore = nullptr;
    TSmartListView *FList = nullptr;
    QLineEdit *FAfter = nullptr;
    std::vector<TValueEvent> FValueEvents;
};

using testsupport::At;
using testsupport::Day;

} // namespace

// The number of events depends on the focus as well as on the value. Writing an equal text raises
// nothing while the cell's editor has the focus and one event while it has not; a new text in a
// focused cell raises two. With single check, ticking row 1 unticks row 0, and that second change
// is not reported.
TEST_F(SmartListViewTest, SetValuesRaisesItsEventsByTheRules)
{
    AddColumn(dtStr, 120, QStringLiteral("Opis"));
    AddColumn(dtCheck, 30, QString());
    for (int i = 0; i < 3; ++i)
        FList->Items()->Add();
    ShowActive();
    TSmartListItems *items = FList->Items();
    struct Row
    {
        const char *Name;
        bool MultiCheck;
        bool Focus;
        int Item;
        int Column;
        TSmartListValue Value;
        size_t Events;
        bool OtherChecked; // item 0 stays checked after the write (check rows only)
    } rows[] = {
        {"equal text while its editor has the focus", true, true, 1, 0, TSmartListValue::Text(QStringLiteral("a")), 0,
         true},
        {"equal text while not focused", true, false, 1, 0, TSmartListValue::Text(QStringLiteral("a")), 1, true},
        {"new text while focused", true, true, 1, 0, TSmartListValue::Text(QStringLiteral("b")), 2, true},
        // The check box written from the value reports back once through its click handling.
        {"multi check keeps other rows", true, false, 1, 1, TSmartListValue::Bool(true), 2, true},
        {"single check clears other rows silently", false, false, 1, 1, TSmartListValue::Bool(true), 2, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        // Each case starts from the same state whatever the one before left: text a in row 1, row
        // 0 ticked and row 1 not.
        FList->SetAllowMultiCheck(row.MultiCheck);
        items->Items(1)->SetValues(0, TSmartListValue::Text(QStringLiteral("a")));
        items->Items(0)->SetValues(1, TSmartListValue::Bool(true));
        items->Items(1)->SetValues(1, TSmartListValue::Bool(false));
        FAfter->setFocus();
        if (row.Focus)
            items->Items(1)->SetFocus(0);
        QApplication::processEvents();
        ASSERT_EQ(row.Focus, items->Items(1)->Cells(0)->Focused());
        // The preparation above raises events of its own, which must not be counted.
        FValueEvents.clear();
        items->Items(row.Item)->SetValues(row.Column, row.Value);
        EXPECT_EQ(row.Events, FValueEvents.size());
        // Each event must name the written row. This is what shows that row 0 lost its tick
        // silently in the single check case.
        for (const TValueEvent &e : FValueEvents)
            EXPECT_EQ(items->Items(row.Item), e.Item);
        EXPECT_TRUE(items->Items(row.Item)->GetValues(row.Column) == row.Value);
        EXPECT_EQ(row.OtherChecked, items->Items(0)->Checked());
        // The value and the box on the screen are checked apart, since unticking another row has
        // to update both.
        EXPECT_EQ(row.OtherChecked, Editor<QCheckBox>(0, 1)->isChecked());
    }
}

// The link runs both ways. Rows ticked one by one tick the header when the last of them is ticked
// and untick it as soon as one is clear; a click on the header ticks the rows.
TEST_F(SmartListViewTest, HeaderCheckBoxFollowsTheRowsAndSetsThemAll)
{
    AddColumn(dtCheck, 30, QString());
    AddColumn(dtStr, 100, QStringLiteral("Opis"));
    ShowActive();
    QCheckBox *header = FList->Columns()->CheckColumn()->CheckBox();
    ASSERT_NE(nullptr, header);
    EXPECT_FALSE(header->isChecked()); // empty list
    TSmartListItem *a = FList->Items()->Add();
    TSmartListItem *b = FList->Items()->Add();
    struct Row
    {
        bool A, B, Header;
    } rows[] = {{true, false, false}, {true, true, true}, {false, true, false}};
    // The rows go from one tick to two and back to one, so the header is seen going on and off
    // again.
    for (const Row &row : rows) {
        a->SetChecked(row.A);
        b->SetChecked(row.B);
        EXPECT_EQ(row.Header, header->isChecked());
    }
    int multiChecks = 0;
    FList->OnMultiCheck = [&](TSmartListColumn *) { ++multiChecks; };
    FValueEvents.clear();
    header->click();
    EXPECT_TRUE(header->isChecked());
    EXPECT_TRUE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(Editor<QCheckBox>(0, 0)->isChecked());
    // A click on the header is told as one OnMultiCheck, with no OnValueChanged for the single
    // rows. An owner that saves changes has to listen to both.
    EXPECT_EQ(1, multiChecks);
    EXPECT_TRUE(FValueEvents.empty());
    // A caption of a check column stays as it is.
    FList->Columns()->CheckColumn()->SetCaption(QStringLiteral("X"));
    EXPECT_EQ(QString(), FList->Columns()->CheckColumn()->Caption());
}

// Each key stores a value at once, rounded to two digits, but the text being typed is left alone.
// Rewriting it to 10,13 under the user's hands would move the cursor and change what the next key
// does.
TEST_F(SmartListViewTest, TypedMoneyIsStoredRoundedWhileTheTextStays)
{
    TSmartListColumn *money = AddColumn(dtCurr, 100, QStringLiteral("Kwota"));
    money->Alignment();
    TSmartListItem *item = FList->Items()->Add();
    ShowActive();
    QLineEdit *edit = Editor<QLineEdit>(0, 0);
    ASSERT_NE(nullptr, edit);
    edit->setFocus();
    // Emptying the edit may itself raise an event, so the list of events is cleared after it and
    // not before.
    edit->clear();
    FValueEvents.clear();
    QTest::keyClicks(edit, "10,125");
    EXPECT_EQ(QStringLiteral("10,125"), edit->text());
    // 10,125 rounds away from zero to 10,13, and Raw counts ten-thousandths: 101300. The comma has
    // to read under either locale of the run.
    EXPECT_EQ(101300, item->GetValues(0).AsCurr().Raw);
    EXPECT_EQ(6u, FValueEvents.size()); // one per keystroke, no other row touched
}

// Covers the two ways into editing in grid mode, a typed character and F2, and the way back out
// with Escape. In both the cell's value changes while the user types, so Escape has to restore the
// earlier value and not merely close the editor.
TEST_F(SmartListViewTest, GridEditingTypesReplacesAndEscapeRestores)
{
    FList->SetNavigationMode(nmGrid);
    AddColumn(dtInt, 80, QStringLiteral("Ilość"));
    AddColumn(dtCurr, 100, QStringLiteral("Kwota"));
    TSmartListItem *item = FList->Items()->Add();
    item->SetValues(0, TSmartListValue::Int(3));
    item->SetValues(1, TSmartListValue::Curr(Currency::FromUnits(10)));
    ShowActive();
    FList->SetFocus();
    ASSERT_EQ(item->Cells(0), FList->Items()->SelectedCell());
    ASSERT_TRUE(FList->hasFocus());

    // The digit goes to the list, which opens the editor and passes the digit on. It replaces the
    // old content: the value is 7, not 37.
    QTest::keyClick(FList, '7');
    EXPECT_TRUE(item->Cells(0)->Editing());
    EXPECT_EQ(7, item->GetValues(0).AsInt());
    QTest::keyClick(Editor<QLineEdit>(0, 0), Qt::Key_Escape);
    EXPECT_FALSE(item->Cells(0)->Editing());
    EXPECT_EQ(3, item->GetValues(0).AsInt());

    QTest::keyClick(FList, Qt::Key_Right);
    ASSERT_EQ(item->Cells(1), FList->Items()->SelectedCell());
    // F2 opens the editor without typing into it, so the test selects the old text itself before
    // it types.
    QTest::keyClick(FList, Qt::Key_F2);
    ASSERT_TRUE(item->Cells(1)->Editing());
    QLineEdit *edit = Editor<QLineEdit>(0, 1);
    edit->selectAll();
    QTest::keyClicks(edit, "25,5");
    // Already stored although neither Enter nor a change of focus has ended the editing. Escape
    // below brings back 10, which is 100000 in ten-thousandths.
    EXPECT_EQ(255000, item->GetValues(1).AsCurr().Raw);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(100000, item->GetValues(1).AsCurr().Raw);
    // The keys return to the list itself, so the arrows work again at once.
    EXPECT_TRUE(FList->hasFocus());
}

// The full chain of one row is the text editor, the date's button, the money editor, then the up,
// down and delete buttons. Shift+Tab, which arrives as Backtab, walks the same chain forwards.
// Ctrl+Tab does not walk but asks to exit.
TEST_F(SmartListViewTest, TabWalksTheEditorsAndAsksForANewItemAtTheEnd)
{
    AddColumn(dtStr, 100, QStringLiteral("Opis"));
    AddColumn(dtDate, 110, QStringLiteral("Data"));
    AddColumn(dtCurr, 90, QStringLiteral("Kwota"));
    AddColumn(dtActions, 70, QString());
    FList->Items()->Add();
    FList->Items()->Add();
    ShowActive();
    std::vector<QObject *> newItem, exits;
    FList->OnWantNewItem = [&](QObject *sender) { newItem.push_back(sender); };
    FList->OnWantToExit = [&](QObject *sender) { exits.push_back(sender); };
    // A cell's editor, or its key button AButton.
    const auto stop = [&](int AItem, int AColumn, int AButton) -> QWidget * {
        // KeyButtons().value() gives null for an index the cell does not have, and the asserts on
        // from and to catch that.
        TSmartListCell *cell = FList->Items()->Items(AItem)->Cells(AColumn);
        return AButton < 0 ? cell->Control() : cell->KeyButtons().value(AButton);
    };
    struct Row
    {
        const char *Name;
        int FromItem, FromColumn, FromButton; // button -1: the cell's editor
        int Key;
        Qt::KeyboardModifiers Mods;
        int ToItem, ToColumn, ToButton;
        size_t NewItems, Exits;
    } rows[] = {
        {"tab to the date's button", 0, 0, -1, Qt::Key_Tab, Qt::NoModifier, 0, 1, 0, 0, 0},
        {"backtab moves forward too", 0, 0, -1, Qt::Key_Backtab, Qt::ShiftModifier, 0, 1, 0, 0, 0},
        {"from the date's button on", 0, 1, 0, Qt::Key_Tab, Qt::NoModifier, 0, 2, -1, 0, 0},
        {"to the first row button", 0, 2, -1, Qt::Key_Tab, Qt::NoModifier, 0, 3, 0, 0, 0},
        {"up to down", 0, 3, 0, Qt::Key_Tab, Qt::NoModifier, 0, 3, 1, 0, 0},
        {"down to delete", 0, 3, 1, Qt::Key_Backtab, Qt::ShiftModifier, 0, 3, 2, 0, 0},
        {"to the next row", 0, 3, 2, Qt::Key_Tab, Qt::NoModifier, 1, 0, -1, 0, 0},
        {"past the end asks for a new item", 1, 3, 2, Qt::Key_Tab, Qt::NoModifier, 1, 3, 2, 1, 0},
        {"ctrl+tab wants to exit", 0, 0, -1, Qt::Key_Tab, Qt::ControlModifier, 0, 0, -1, 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        newItem.clear();
        exits.clear();
        QWidget *from = stop(row.FromItem, row.FromColumn, row.FromButton);
        ASSERT_NE(from, nullptr);
        // Each case sets its own starting point, so the rows of the table do not depend on one
        // another.
        from->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(from->hasFocus());
        QTest::keyClick(from, Qt::Key(row.Key), row.Mods);
        QWidget *to = stop(row.ToItem, row.ToColumn, row.ToButton);
        ASSERT_NE(to, nullptr);
        // In the two cases that only ask the owner, past the end and Ctrl+Tab, the target is the
        // starting point: with a listener set the focus stays until the owner moves it.
        EXPECT_TRUE(to->hasFocus()) << (QApplication::focusWidget()
                                            ? QApplication::focusWidget()->objectName().toStdString()
                                            : "");
        EXPECT_EQ(row.NewItems, newItem.size());
        EXPECT_EQ(row.Exits, exits.size());
        // The sender is the bar of the row where the key was pressed, here the last row for a new
        // item and the first for an exit. An owner can tell the row from it.
        for (QObject *sender : newItem)
            EXPECT_EQ(FList->Items()->Items(1)->Bar(), sender);
        for (QObject *sender : exits)
            EXPECT_EQ(FList->Items()->Items(0)->Bar(), sender);
    }
    // Without listeners Tab past the end leaves the list for the next control.
    FList->OnWantNewItem = nullptr;
    FList->OnWantToExit = nullptr;
    // Focusing the actions cell puts the keys on its first button, so two Tabs walk to the delete
    // button and the third leaves.
    FList->Items()->Items(1)->SetFocus(3);
    QTest::keyClick(stop(1, 3, 0), Qt::Key_Tab);
    QTest::keyClick(stop(1, 3, 1), Qt::Key_Tab);
    QTest::keyClick(stop(1, 3, 2), Qt::Key_Tab);
    EXPECT_TRUE(FAfter->hasFocus());
}

// Tab from the control after the list has to come round to the first control of the window,
// although the rows' editors were created later than it and would follow it in Qt's default tab
// order. Ctrl+Tab and Ctrl+Shift+Tab leave from the middle of the rows in one press.
TEST_F(SmartListViewTest, TabGoesRoundAFilledListAndCtrlTabLeavesItBothWays)
{
    AddColumn(dtStr, 100, QStringLiteral("Opis"));
    AddColumn(dtDate, 110, QStringLiteral("Data"));
    // The rows come after the controls around the list, as a loaded trip's rows do.
    FList->Items()->Add();
    FList->Items()->Add();
    ShowActive();
    const struct
    {
        const char *Name;
        // A function and not a pointer, so the editor is looked up when its case runs.
        std::function<QWidget *()> From;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        QWidget *To;
    } rows[] = {
        {"tab from the last control goes round to the first", [&] { return FAfter; }, Qt::Key_Tab, Qt::NoModifier,
         FBefore},
        {"ctrl+tab leaves a row forwards", [&] { return Editor<QLineEdit>(0, 0); }, Qt::Key_Tab, Qt::ControlModifier,
         FAfter},
        {"ctrl+shift+tab leaves a row backwards", [&] { return Editor<QLineEdit>(1, 0); }, Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier, FBefore},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        QWidget *from = row.From();
        ASSERT_NE(from, nullptr);
        // Given with a reason other than Tab, so that reaching the starting point is not itself
        // taken for a step through the list.
        from->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(from->hasFocus());
        QTest::keyClick(from, row.Key, row.Mods);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), row.To)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    }
}

// On a page of a tab widget Ctrl+Tab and Ctrl+Shift+Tab turn the page from a row, and from
// an empty list, as from any other control there, in one press.
TEST_F(SmartListViewTest, OnAPageCtrlTabTurnsThePage)
{
    AddColumn(dtStr, 100, QStringLiteral("Opis"));
    AddColumn(dtDate, 110, QStringLiteral("Data"));
    FList->Items()->Add();
    FList->Items()->Add();
    // The list's window becomes the first of three pages.
    auto pages = std::make_unique<QTabWidget>();
    // addTab takes the window over as its child, hence release(). The tab widget then becomes
    // FHost, so ShowActive shows the whole and TearDown deletes everything through it; the
    // pointers to the list and the two edits stay good.
    pages->addTab(FHost.release(), QStringLiteral("Pierwsza"));
    pages->addTab(new QWidget, QStringLiteral("Druga"));
    pages->addTab(new QWidget, QStringLiteral("Trzecia"));
    FHost = std::move(pages);
    auto *tabs = static_cast<QTabWidget *>(FHost.get());
    ShowActive();
    const struct
    {
        const char *Name;
        bool Empty;
        std::function<QWidget *()> From;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        // The page expected after one press from page 0. Going backwards wraps round to the last
        // one, 2.
        int Page;
    } rows[] = {
        {"ctrl+tab from a row", false, [&] { return Editor<QLineEdit>(0, 0); }, Qt::Key_Tab, Qt::ControlModifier, 1},
        {"ctrl+shift+tab from a row", false, [&] { return Editor<QLineEdit>(1, 0); }, Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier, 2},
        {"ctrl+tab from an empty list", true, [&] { return static_cast<QWidget *>(FList); }, Qt::Key_Tab,
         Qt::ControlModifier, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Clearing is not undone, so the case with the empty list has to stay last: the others
        // look for editors in rows 0 and 1.
        if (row.Empty)
            FList->Clear();
        // The case before has turned the page, and a widget on a hidden page cannot take the
        // focus.
        tabs->setCurrentIndex(0);
        QApplication::processEvents();
        QWidget *from = row.From();
        ASSERT_NE(from, nullptr);
        from->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(from->hasFocus());
        QTest::keyClick(from, row.Key, row.Mods);
        QApplication::processEvents();
        EXPECT_EQ(tabs->currentIndex(), row.Page);
    }
}

TEST_F(SmartListViewTest, ShiftTabPastTheRowsLeavesTheListBackwards)
{
    // Tab and Shift+Tab both walk the cells forwards; past the last one they leave the list,
    // Tab for the control after it and Shift+Tab for the one before it.
    AddColumn(dtStr, 100, QStringLiteral("Opis"));
    AddColumn(dtCurr, 90, QStringLiteral("Kwota"));
    // One row without an actions column, so the money cell is the last stop and the very next key
    // has to leave the list.
    FList->Items()->Add();
    ShowActive();
    const struct
    {
        const char *Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        QWidget *To;
    } rows[] = {{"tab", Qt::Key_Tab, Qt::NoModifier, FAfter},
                {"shift+tab", Qt::Key_Backtab, Qt::ShiftModifier, FBefore}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Each case goes back to the last cell, as the one before has moved the focus out of the
        // list.
        FList->Items()->Items(0)->SetFocus(1);
        QApplication::processEvents();
        ASSERT_TRUE(Editor<QLineEdit>(0, 1)->hasFocus());
        QTest::keyClick(Editor<QLineEdit>(0, 1), row.Key, row.Mods);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), row.To)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    }
}

// A cell that is not editable but shows an edit button has no editor to hold the keys, so the
// button itself is the stop. It has to fit into the Tab chain like an editor and to open its
// window from the keyboard.
TEST_F(SmartListViewTest, ACellFilledInAWindowTakesTheKeysOnItsButton)
{
    // Cells without an editor whose value comes from their button's window, around a date.
    for (int column : {0, 2}) {
        // The first pass adds columns 0 and 1, the button and the date, and the second adds column
        // 2. The loop's numbers are therefore the real column indexes used below.
        TSmartListColumn *button = AddColumn(column == 0 ? dtStr : dtCurr, 110, QStringLiteral("Okno"));
        button->Editable = false;
        button->ShowEditButton = true;
        if (column == 0)
            AddColumn(dtDateTime, 140, QStringLiteral("Wyjazd"));
    }
    AddColumn(dtActions, 70, QString());
    TSmartListItem *row = FList->Items()->Add();
    ShowActive();
    const auto editButton = [&](int AColumn) { return row->Cells(AColumn)->EditButton(); };
    int opened[3] = {0, 0, 0};
    for (int column : {0, 2}) {
        ASSERT_NE(editButton(column), nullptr);
        // No dialog is attached here; the test counts the clicks, so a key that opens the window
        // shows up as one more click on its column.
        QObject::connect(editButton(column), &QToolButton::clicked, [&opened, column] { ++opened[column]; });
    }
    // The row's first stop is the first cell's button; Tab goes on to the date's "..." and
    // then to the next cell's button.
    row->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editButton(0));
    // The row also has to know which cell holds the keys, although the focus is on a button and
    // not on an editor.
    EXPECT_EQ(row->FocusedCell(), row->Cells(0));
    QTest::keyClick(editButton(0), Qt::Key_Tab);
    QApplication::processEvents();
    auto *date = qobject_cast<TSmartListDateTimeFrame *>(row->Cells(1)->Control());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), date->DateButton());
    EXPECT_EQ(row->FocusedCell(), row->Cells(1));
    QTest::keyClick(date->DateButton(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editButton(2));
    // Return, Enter, Space and F2 all work the button. Each is tried once, spread over the two
    // columns.
    const struct
    {
        int Column;
        Qt::Key Key;
    } keys[] = {{0, Qt::Key_Return}, {0, Qt::Key_Space}, {2, Qt::Key_F2}, {2, Qt::Key_Enter}};
    for (const auto &k : keys) {
        SCOPED_TRACE(testing::Message() << "column " << k.Column << ", " << QKeySequence(k.Key).toString().toStdString());
        const int before = opened[k.Column];
        editButton(k.Column)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(editButton(k.Column), k.Key);
        // Exactly one more: a key handled both by the list and by the button would count twice.
        EXPECT_EQ(opened[k.Column], before + 1);
    }
    // Then the row's buttons, and past the last one Tab leaves the list.
    editButton(2)->setFocus(Qt::TabFocusReason);
    // The buttons are told apart by their object names, in the order Tab meets them.
    for (const char *name : {"BUp", "BDown", "BDelete"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), FAfter);
}

// Guards against a Tab that ends where it began, which would trap a keyboard user in a row with no
// text editor. The first case walks two whole rows, seven stops, and then out of the list.
TEST_F(SmartListViewTest, TabStopsAtADateCellsButtonAndTheRowButtonsAndNeverStaysInOne)
{
    // Rows whose only editable cells are dates: Tab stops at each date's "..." and at each
    // row button, in their order, and every press moves the keys on until they leave.
    AddColumn(dtDate, 110, QStringLiteral("Data"));
    AddColumn(dtActions, 70, QString());
    FList->Items()->Add();
    FList->Items()->Add();
    ShowActive();
    const auto dateButton = [&](int AItem) {
        return qobject_cast<TSmartListDateFrame *>(FList->Items()->Items(AItem)->Cells(0)->Control())->DateButton();
    };
    const auto rowButton = [&](int AItem, const char *AName) {
        return FList->Items()->Items(AItem)->Bar()->findChild<QToolButton *>(QLatin1String(AName));
    };
    const struct
    {
        const char *Name;
        std::function<QWidget *()> From;
        // Focusing the list passes the keys on to the first row's date button. A date cell focused
        // by the mouse keeps them on its frame instead, and this is the second case's starting
        // point.
        std::function<QWidget *()> First; // where the keys are before the first Tab
        std::vector<std::function<QWidget *()>> Then;
    } rows[] = {
        {"from the list itself",
         [&] { return static_cast<QWidget *>(FList); },
         [&] { return static_cast<QWidget *>(dateButton(0)); },
         {[&] { return rowButton(0, "BUp"); }, [&] { return rowButton(0, "BDown"); },
          [&] { return rowButton(0, "BDelete"); }, [&] { return dateButton(1); }, [&] { return rowButton(1, "BUp"); },
          [&] { return rowButton(1, "BDown"); }, [&] { return rowButton(1, "BDelete"); },
          [&] { return static_cast<QWidget *>(FAfter); }}},
        {"from a clicked date cell with rows after it",
         [&] { return FList->Items()->Items(0)->Cells(0)->Control(); },
         [&] { return FList->Items()->Items(0)->Cells(0)->Control(); },
         {[&] { return rowButton(0, "BUp"); }}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        QWidget *from = row.From();
        ASSERT_NE(from, nullptr);
        // The mouse reason matters for the second case, which is about a cell the user clicked and
        // did not reach by Tab.
        from->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), row.First());
        for (std::size_t i = 0; i < row.Then.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "Tab " << i + 1);
            QWidget *at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClick(at, Qt::Key_Tab);
            QApplication::processEvents();
            // Looked up after the key, when the button is needed, and not when the table is built.
            QWidget *expected = row.Then[i]();
            ASSERT_NE(expected, nullptr);
            // Checked apart from the target, so a press that leaves the keys where they were is
            // reported as such. From the clicked frame one Tab goes straight to the up button and
            // does not stop at the frame's own button.
            EXPECT_NE(QApplication::focusWidget(), at);
            EXPECT_EQ(QApplication::focusWidget(), expected)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        }
    }
}

// A flat button gives little sign of having the keys, so the frame is what tells a keyboard user
// where they are. The test renders each button and reads one pixel of its edge, with the focus and
// without it.
TEST_F(SmartListViewTest, AFocusedCellButtonIsFramedInTheHighlightColour)
{
    AddColumn(dtStr, 100, QStringLiteral("Opis"))->ShowEditButton = true;
    FList->Columns()->Columns(0)->Editable = false;
    AddColumn(dtDateTime, 140, QStringLiteral("Wyjazd"));
    AddColumn(dtActions, 80, QString());
    TSmartListItem *row = FList->Items()->Add();
    ShowActive();
    // Gathered over the row's cells in column order, so the buttons of three kinds of cell go
    // through the same check.
    const QList<QToolButton *> buttons = [&] {
        QList<QToolButton *> all;
        for (int c = 0; c < row->CellCount(); ++c)
            all << row->Cells(c)->KeyButtons();
        return all;
    }();
    ASSERT_EQ(buttons.size(), 5); // the edit button, the "...", up, down, delete
    // The left edge halfway down, where the frame runs and a flat button shows the row.
    const auto edge = [](QToolButton *AButton) {
        const QImage image = AButton->grab().toImage();
        // One pixel in from the left and halfway down, away from the corners and from the icon in
        // the middle.
        return image.pixelColor(1, image.height() / 2);
    };
    for (QToolButton *button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QColor highlight = button->palette().color(QPalette::Highlight);
        button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(button->hasFocus());
        // Colours are compared by name, which leaves the alpha out.
        EXPECT_EQ(edge(button).name().toStdString(), highlight.name().toStdString());
        FAfter->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The frame has to go again with the focus, or two buttons would look focused at once.
        EXPECT_NE(edge(button).name().toStdString(), highlight.name().toStdString());
    }
}

// Each row's buttons act on the row they sit in, not on the focused or selected one. Deleting asks
// OnItemDelete first and reports OnItemDeleted afterwards; with DeleteConfirmation the user is
// asked as well.
TEST_F(SmartListViewTest, RowButtonsDeleteAndMoveTheirOwnRow)
{
    AddColumn(dtStr, 100, QStringLiteral("Opis"));
    AddColumn(dtActions, 80, QString());
    for (const char *text : {"pierwszy", "drugi", "trzeci"})
        FList->Items()->Add()->SetValues(0, TSmartListValue::Text(QString::fromLatin1(text)));
    ShowActive();
    std::vector<TSmartListItem *> asked;
    int deleted = 0;
    // The handler leaves its bool untouched, which lets the deletion go on. Another test sets it
    // to false to refuse.
    FList->OnItemDelete = [&](TSmartListItems *, TSmartListItem *item, bool &) { asked.push_back(item); };
    FList->Items()->OnItemDeleted = [&](TSmartListItems *) { ++deleted; };
    TSmartListItem *second = FList->Items()->Items(1);
    QToolButton *button = second->Bar()->findChild<QToolButton *>(QStringLiteral("BDelete"));
    ASSERT_NE(nullptr, button);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(1u, asked.size());
    // The row has left the list by now, so its address is compared and nothing is read through it.
    EXPECT_EQ(second, asked[0]);
    EXPECT_EQ(1, deleted);
    ASSERT_EQ(2, FList->Count());
    // The third row has moved up to index 1, which shows that the middle one was deleted and not a
    // neighbour.
    EXPECT_EQ(QStringLiteral("trzeci"), FList->Items()->Items(1)->GetValues(0).AsText());

    // Confirmation: No keeps the row.
    FList->DeleteConfirmation = true;
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        QTest::mouseClick(FList->Items()->Items(0)->Bar()->findChild<QToolButton *>(QStringLiteral("BDelete")),
                          Qt::LeftButton);
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(QStringLiteral("Na pewno usunąć rekord?"), boxes.Shown()[0].Request.Text);
        // MB_DEFBUTTON2 makes No the default button, so pressing Enter without reading does not
        // delete the record.
        EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Shown()[0].Request.Flags);
    }
    EXPECT_EQ(2, FList->Count());

    // Moving: the first row does not go up, the last does not go down.
    int moves = 0;
    FList->OnItemMove = [&](TSmartListItems *, TSmartListItem *, int, bool &) { ++moves; };
    // At either end of the list the move is dropped before the owner is asked, so OnItemMove stays
    // silent.
    FList->Items()->Items(0)->Up();
    FList->Items()->Items(1)->Down();
    EXPECT_EQ(0, moves);
    TSmartListItem *last = FList->Items()->Items(1);
    QTest::mouseClick(last->Bar()->findChild<QToolButton *>(QStringLiteral("BUp")), Qt::LeftButton);
    EXPECT_EQ(1, moves);
    EXPECT_EQ(0, last->Index());
    // Index and screen position are checked apart, because the row's widget has to follow the
    // item.
    EXPECT_LT(last->Top(), FList->Items()->Items(1)->Top());
}

// Shows the two ways a dictionary turns numbers into text, one entry for an integer and a joined
// list for a bit set, and then edits the bit set through its dialog.
TEST_F(SmartListViewTest, DictionaryMissShowsAnEmptyCellAndBitSetDialogWritesItsSums)
{
    TSmartListColumn *currency = AddColumn(dtInt, 70, QStringLiteral("Waluta"));
    currency->Editable = false;
    currency->Dictionary().Add(1, QStringLiteral("PLN"));
    TSmartListColumn *bits = AddColumn(dtBitSet, 120, QStringLiteral("Cechy"));
    bits->ShowEditButton = true;
    bits->Dictionary().Add(1, QStringLiteral("nocleg"));
    bits->Dictionary().Add(2, QStringLiteral("śniadanie"));
    bits->Dictionary().Add(4, QStringLiteral("obiad"));
    // Not set by this test: giving the column the type dtBitSet made it not editable and gave it
    // the list's own dialog for choosing several entries.
    EXPECT_FALSE(bits->Editable);
    EXPECT_EQ(FList->MultiSelWnd(), bits->EditDialog);
    TSmartListItem *item = FList->Items()->Add();
    item->SetValues(0, TSmartListValue::Int(99));
    item->SetValues(1, TSmartListValue::Int(2));
    // 99 has no entry, so the cell is empty and does not show the bare number.
    EXPECT_EQ(QString(), item->Cells(0)->BuildValueStr());
    EXPECT_EQ(QStringLiteral("śniadanie"), item->Cells(1)->BuildValueStr());
    EXPECT_EQ(nullptr, item->Cells(1)->Control());
    ShowActive();
    std::vector<std::int64_t> writes;
    // Replaces the fixture's handler, because the test needs the value as it was at each event and
    // not just the number of events.
    FList->OnValueChanged = [&](TSmartListView *, TSmartListItem *i, int index) {
        writes.push_back(i->GetValues(index).AsInt());
    };
    TScriptedModalRunner runner;
    runner.Expect("TSmartListMultiSelWnd", TScriptedModalRunner::Do([](TBaseForm *form) {
                      auto *list = form->findChild<QListWidget *>(QStringLiteral("ListBox"));
                      EXPECT_EQ(QStringLiteral("Cechy"), form->windowTitle());
                      ASSERT_EQ(3, list->count());
                      // The stored 2 marks the second entry when the dialog opens.
                      EXPECT_TRUE(list->item(1)->isSelected());
                      // The choice changes from entry 2 to entries 1 and 4, so no old bit may
                      // survive the OK.
                      list->item(1)->setSelected(false);
                      list->item(0)->setSelected(true);
                      list->item(2)->setSelected(true);
                      form->findChild<QPushButton *>(QStringLiteral("BOK"))->click();
                  }));
    QTest::mouseClick(item->Cells(1)->EditButton(), Qt::LeftButton);
    // The dialog's result is written in steps, each raising an event: cleared to 0, then 0+1, then
    // 1+4. A handler that saves on every change will see the steps in between.
    EXPECT_EQ((std::vector<std::int64_t>{0, 1, 5}), writes);
    EXPECT_EQ(QStringLiteral("nocleg;obiad"), item->Cells(1)->BuildValueStr());
}

// Takes the window through two refusals before it accepts. A refused OK shows a message and leaves
// the window open with the entered texts, so the user can correct one field at a time.
TEST_F(SmartListViewTest, DateTimeCellTakesThePickOfItsWindow)
{
    // The window's messages come from the main part of the built-in language.
    ASSERT_TRUE(GTL_LoadShellRes(10102));
    AddColumn(dtDateTime, 150, QStringLiteral("Wyjazd"));
    TSmartListItem *item = FList->Items()->Add();
    item->SetValues(0, TSmartListValue::DateTime(At(2023, 3, 5, 8, 15)));
    ShowActive();
    auto *frame = Editor<TSmartListDateTimeFrame>(0, 0);
    ASSERT_NE(nullptr, frame);
    SCOPED_TRACE(FForms.Name());
    EXPECT_EQ(QStringLiteral(" ") + FForms.Date(2023, 3, 5) + QStringLiteral(" 08:15"), frame->DatePanel()->text());
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    // One answer for each expected refusal, given in advance because the boxes appear while the
    // window is still open.
    boxes.Answer(IDOK).Answer(IDOK);
    runner.Expect("TSmartListTimeCalendarWnd", TScriptedModalRunner::Do([](TBaseForm *form) {
                      auto *window = static_cast<TSmartListTimeCalendarWnd *>(form);
                      EXPECT_EQ(QStringLiteral("8"), window->MHours()->text());
                      EXPECT_EQ(QStringLiteral("15"), window->MMinutes()->text());
                      window->Calendar()->setSelectedDate(QDate(2023, 3, 7));
                      auto *ok = form->findChild<QPushButton *>(QStringLiteral("BOK"));
                      // Both fields are out of range but one message comes, for the hours, which
                      // are checked first.
                      window->MHours()->setText(QStringLiteral("24"));
                      window->MMinutes()->setText(QStringLiteral("60"));
                      ok->click();
                      // Still not accepted, so the window stays and the script can go on in it.
                      EXPECT_EQ(QDialog::Rejected, form->result());
                      // Reads as 7, so the hours pass now and the 60 in the minutes is what gets
                      // refused.
                      window->MHours()->setText(QStringLiteral("7x"));
                      ok->click();
                      EXPECT_EQ(QDialog::Rejected, form->result());
                      window->MMinutes()->setText(QStringLiteral("5"));
                      ok->click();
                      // The accepted field is rewritten with two digits.
                      EXPECT_EQ(QStringLiteral("05"), window->MMinutes()->text());
                  }));
    FValueEvents.clear();
    QTest::mouseClick(frame->findChild<QToolButton *>(QStringLiteral("SBDate")), Qt::LeftButton);
    ASSERT_EQ(2, boxes.Shown().size());
    EXPECT_EQ(QStringLiteral("Wartość godziny musi mieścić się w zakresie od 0 do 23."), boxes.Shown()[0].Request.Text);
    EXPECT_EQ(QStringLiteral("Wartość minut musi mieścić się w zakresie od 0 do 59."), boxes.Shown()[1].Request.Text);
    EXPECT_EQ(At(2023, 3, 7, 7, 5), item->GetValues(0).AsDateTime());
    // Date, hours and minutes come back as one change, although three fields were edited.
    EXPECT_EQ(1u, FValueEvents.size());
    EXPECT_EQ(QStringLiteral(" ") + FForms.Date(2023, 3, 7) + QStringLiteral(" 07:05"), frame->DatePanel()->text());
}

// Covers a date cell from empty to picked, then its switch to showing a whole month. Only the
// picked date counts as a change; the month is another way of showing the same value.
TEST_F(SmartListViewTest, DateCellShowsThePickersTextAndContinuousMonths)
{
    AddColumn(dtDate, 140, QStringLiteral("Data"));
    TSmartListItem *item = FList->Items()->Add();
    // Zero means no date, and the panel is empty, without the leading blank that a shown date has.
    item->SetValues(0, TSmartListValue::DateTime(0));
    ShowActive();
    auto *frame = Editor<TSmartListDateFrame>(0, 0);
    EXPECT_EQ(QString(), frame->DatePanel()->text());
    TScriptedModalRunner runner;
    runner.Expect("TSmartListCalendarWnd", TScriptedModalRunner::Do([](TBaseForm *form) {
                      static_cast<TSmartListCalendarWnd *>(form)->Calendar()->setSelectedDate(QDate(2023, 3, 5));
                      form->findChild<QPushButton *>(QStringLiteral("BOK"))->click();
                  }));
    FValueEvents.clear();
    QTest::mouseClick(frame->findChild<QToolButton *>(QStringLiteral("SBDateOfSale")), Qt::LeftButton);
    // The picker writes its own pattern, whatever the locale.
    EXPECT_EQ(QStringLiteral(" 05-03-2023"), frame->DatePanel()->text()) << FForms.Name();
    EXPECT_EQ(Day(2023, 3, 5), item->GetValues(0).AsDateTime());
    EXPECT_EQ(1u, FValueEvents.size());
    int changes = 0;
    // Set after the pick, so it counts what the switch to the month view does. The text changes to
    // marzec 2023 and the count has to stay 0.
    frame->OnDateChange = [&](TSmartListDateFrame *, TDateTime) { ++changes; };
    frame->SetShowContinuous(true);
    frame->findChild<QToolButton *>(QStringLiteral("SBContinuous"))->click();
    EXPECT_EQ(QStringLiteral("marzec 2023"), frame->DatePanel()->text());
    EXPECT_EQ(0, changes);
}

TEST_F(SmartListViewTest, AClickOnACellsButtonLeavesTheKeysOnThatButton)
{
    // The first row's text, selected as Tab leaves it, is not where the keys go after a
    // dialog opened from the second row: the clicked button keeps them, so that the keys that
    // open it open it again.
    AddColumn(dtStr, 120, QStringLiteral("Opis"));
    AddColumn(dtDate, 140, QStringLiteral("Data"));
    AddColumn(dtDateTime, 150, QStringLiteral("Termin"));
    TSmartListColumn *bits = AddColumn(dtBitSet, 120, QStringLiteral("Cechy"));
    bits->ShowEditButton = true;
    for (const char *text : {"jeden", "dwa"})
        FList->Items()->Add()->SetValues(0, TSmartListValue::Text(QString::fromLatin1(text)));
    ShowActive();
    TSmartListItem *second = FList->Items()->Items(1);
    const struct
    {
        int Column;
        const char *Button;
        const char *Dialog;
    } cases[] = {{1, "SBDateOfSale", "TSmartListCalendarWnd"},
                 {2, "SBDate", "TSmartListTimeCalendarWnd"},
                 {3, nullptr, "TSmartListMultiSelWnd"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dialog);
        // The dialog of the case before has taken the activation, and the focus checks need the
        // list's window active.
        QApplication::setActiveWindow(FHost.get());
        // Focusing the list puts the keys into the first row's text editor. This is the wrong
        // place the focus could fall back to after the dialog closes.
        FList->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), Editor<QLineEdit>(0, 0));
        TSmartListCell *cell = second->Cells(c.Column);
        // The date cells keep their button inside their frame and it is found by name. The bit set
        // cell has no frame, so its edit button is asked of the cell.
        QAbstractButton *button = c.Button ? cell->Control()->findChild<QToolButton *>(QLatin1String(c.Button))
                                           : static_cast<QAbstractButton *>(cell->EditButton());
        ASSERT_NE(button, nullptr);
        TScriptedModalRunner runner;
        runner.Expect(QLatin1String(c.Dialog), TScriptedModalRunner::Reject());
        QTest::mouseClick(button, Qt::LeftButton);
        // Nothing pending means that the click did open the expected dialog.
        EXPECT_EQ(runner.Pending(), 0);
        // The window active again gives the focus back to the button.
        QApplication::setActiveWindow(FHost.get());
        // Describes a widget by its name and its row. The two rows have buttons with the same
        // object names, so the name alone could not show that the focus went to the wrong row.
        const auto where = [&](const QWidget *AWidget) {
            for (int i = 0; AWidget && i < FList->Count(); ++i) {
                const TSmartListBar *bar = FList->Items()->Items(i)->Bar();
                if (bar == AWidget || bar->isAncestorOf(AWidget))
                    return AWidget->objectName().toStdString() + " of row " + std::to_string(i + 1);
            }
            return std::string(AWidget ? "outside the rows" : "nowhere");
        };
        EXPECT_EQ(where(QApplication::focusWidget()), where(button));
        // The first row's text was selected, so a stray key there would have replaced it.
        EXPECT_EQ(FList->Items()->Items(0)->GetValues(0).AsText().toStdString(), "jeden");
        runner.Expect(QLatin1String(c.Dialog), TScriptedModalRunner::Reject());
        // Sent to whatever has the focus, as a user's key would be. It opens the dialog again only
        // if the clicked button really kept the keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(runner.Pending(), 0) << "Enter on the button opened nothing";
    }
}

// Tried on two buttons, one that opens a window and one that runs an action of the owner, since
// each of them reports refused text with a message of its own.
TEST_F(SmartListViewTest, AClickOnARowButtonAfterTextTypedThereDoesItsWorkAndTheTextIsToldRightAfter)
{
    // The keys on a button, text typed there and the button clicked at once: the click does
    // what it does, and the refused text is told once, right after it, not held for the pause
    // that ends a run of typing.
    // The refusals come from the common part of the built-in language.
    ASSERT_TRUE(GTL_LoadShellRes(10002));
    AddColumn(dtStr, 120, QStringLiteral("Opis"));
    TSmartListColumn *bits = AddColumn(dtBitSet, 120, QStringLiteral("Cechy"));
    bits->ShowEditButton = true;
    AddColumn(dtActions, 60, QStringLiteral("Akcje"));
    // The owner's own action adds a button to the actions cell; the first one is found below under
    // the name BAction0.
    TSmartListUserAction *reverse = FList->UserActions()->Add();
    reverse->Caption = QStringLiteral("Odwróć");
    int reversed = 0;
    reverse->OnTrigger = [&](TSmartListView *, TSmartListItem *, TSmartListUserAction *) { ++reversed; };
    FList->Items()->Add()->SetValues(0, TSmartListValue::Text(QStringLiteral("jeden")));
    ShowActive();
    TSmartListItem *item = FList->Items()->Items(0);
    const struct
    {
        const char *Name;
        QToolButton *Button;
        const char *Window; // none: the row's action
        const char *Field;
        const char *Refusal;
    } cases[] = {{"Cechy", item->Cells(1)->EditButton(), "TSmartListMultiSelWnd", "Cechy", "ErrorNotTypedButton"},
                 {"Odwróć", item->Bar()->findChild<QToolButton *>(QStringLiteral("BAction0")), nullptr, "Akcje",
                  "ErrorNotTyped"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(c.Button, nullptr);
        QApplication::setActiveWindow(FHost.get());
        c.Button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(c.Button->hasFocus());
        // Set up afresh for each case. The action opens no window, so nothing is expected of the
        // runner there.
        TScriptedModalRunner runner;
        if (c.Window)
            runner.Expect(QLatin1String(c.Window), TScriptedModalRunner::Reject());
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // The counter runs on through the cases, so the check compares with its value from before
        // the click.
        const int reversedBefore = reversed;
        // A button takes no text. The list collects the two keys and tells them as one refusal
        // that quotes 77, not as one message for each key.
        QTest::keyClicks(c.Button, QStringLiteral("77"));
        // Through the window, as the window system brings a click.
        QTest::mouseClick(FHost->windowHandle(), Qt::LeftButton, {},
                          c.Button->mapTo(FHost.get(), c.Button->rect().center()));
        QApplication::processEvents();
        if (c.Window)
            EXPECT_EQ(runner.Pending(), 0) << "the click opened nothing";
        else
            EXPECT_EQ(reversed, reversedBefore + 1) << "the click did not do the row's action";
        // Exactly one box: none would mean that the refusal is still waiting, two that it was told
        // both at the click and at the end of the typing.
        ASSERT_EQ(boxes.Shown().size(), 1) << "the text typed was not told right after the click";
        EXPECT_EQ(boxes.Shown().first().Request.Text.toStdString(),
                  GTL_LngStrW("SMARTLISTVIEW", c.Refusal,
                              GTL_StrArgsW(QString::fromUtf8(c.Field), QStringLiteral("77")), 2)
                      .toStdString());
        // Nothing may be left over, or the same text would be told a second time later on.
        EXPECT_FALSE(FList->HasPendingRefusal());
    }
}

// Renders the controls mode with one column of each common kind, and checks a few editors on the
// way so that the picture is known to show real content. The saved file itself is only checked to
// exist under a name.
TEST_F(SmartListViewTest, ScreenshotOfTheControlsMode)
{
    QStyle *style = QApplication::style();
    const TSmartListImageList images = {
        style->standardIcon(QStyle::SP_ArrowUp), style->standardIcon(QStyle::SP_ArrowDown),
        style->standardIcon(QStyle::SP_TrashIcon), style->standardIcon(QStyle::SP_FileDialogDetailedView)};
    // The images are handed over before the columns and rows are made. Their order here is up,
    // down, delete and edit.
    FList->ButtonImages = &images;
    AddColumn(dtStr, 170, QStringLiteral("Opis"));
    TSmartListColumn *amount = AddColumn(dtCurr, 90, QStringLiteral("Kwota"));
    amount->SetAlignment(Qt::AlignRight);
    TSmartListColumn *currency = AddColumn(dtInt, 80, QStringLiteral("Waluta"));
    // An integer column with a dictionary and this mode shows a combo box of codes, while the
    // value stays the number.
    currency->EditMode = emComboList;
    for (auto [id, code] : {std::pair{1, "PLN"}, {2, "EUR"}, {3, "USD"}})
        currency->Dictionary().Add(id, QString::fromLatin1(code));
    TSmartListColumn *paid = AddColumn(dtBool, 70, QStringLiteral("Opłacone"));
    paid->SetAlignment(Qt::AlignCenter);
    AddColumn(dtDateTime, 150, QStringLiteral("Data i godzina"));
    TSmartListColumn *actions = AddColumn(dtActions, 80, QString());
    actions->SetAlignment(Qt::AlignCenter);
    struct Row
    {
        const char *Text;
        // In ten-thousandths: 14100000 is 1410,00.
        std::int64_t Raw;
        int Currency;
        bool Paid;
        TDateTime When;
    } rows[] = {
        {"Bilet PKP Kraków – Gdańsk", 2345000, 1, true, At(2023, 3, 6, 7, 40)},
        {"Nocleg, hotel Mercure", 14100000, 1, false, At(2023, 3, 6, 21, 5)},
        {"Taksówka z lotniska", 350000, 2, true, At(2023, 3, 8, 14, 30)},
        {"Opłata parkingowa", 45000, 1, false, 0},
    };
    for (const Row &row : rows) {
        TSmartListItem *item = FList->Items()->Add();
        item->SetValues(0, TSmartListValue::Text(QString::fromUtf8(row.Text)));
        item->SetValues(1, TSmartListValue::Curr(Currency::FromRaw(row.Raw)));
        item->SetValues(2, TSmartListValue::Int(row.Currency));
        item->SetValues(3, TSmartListValue::Bool(row.Paid));
        item->SetValues(4, TSmartListValue::DateTime(row.When));
    }
    FHost->resize(800, 240);
    ShowActive();
    // ShowActive sets a size of its own, 760 by 260, so the wanted size is set once more after it.
    FHost->resize(800, 240);
    QApplication::processEvents();
    // The expected text goes through FForms, because the separators follow the locale of the run.
    EXPECT_EQ(FForms.Number("1 410,00"), Editor<QLineEdit>(1, 1)->text()) << FForms.Name();
    EXPECT_EQ(QStringLiteral("EUR"), Editor<QComboBox>(2, 2)->currentText());
    EXPECT_TRUE(Editor<QCheckBox>(0, 3)->isChecked());
    EXPECT_FALSE(SaveScreenshot(FHost.get(), QStringLiteral("smartlist_controls")).isEmpty());
}

// Renders the grid mode with one cell open for editing, so the picture holds plain cells and an
// editor side by side.
TEST_F(SmartListViewTest, ScreenshotOfTheGridModeWithACellInEdit)
{
    FList->SetNavigationMode(nmGrid);
    AddColumn(dtStr, 180, QStringLiteral("Miejscowość"));
    TSmartListColumn *km = AddColumn(dtFloat, 90, QStringLiteral("Kilometry"));
    km->SetAlignment(Qt::AlignRight);
    // One digit, so a distance such as 157,5 is written with a single decimal.
    km->Digits = 1;
    TSmartListColumn *amount = AddColumn(dtCurr, 100, QStringLiteral("Kwota"));
    amount->SetAlignment(Qt::AlignRight);
    AddColumn(dtBool, 80, QStringLiteral("Ryczałt"));
    const char *places[] = {"Warszawa", "Łódź", "Poznań", "Wrocław", "Kraków"};
    for (int i = 0; i < 5; ++i) {
        TSmartListItem *item = FList->Items()->Add();
        item->SetValues(0, TSmartListValue::Text(QString::fromUtf8(places[i])));
        item->SetValues(1, TSmartListValue::Float(120.5 + 37 * i));
        item->SetValues(2, TSmartListValue::Curr(Currency::FromRaw(1254000 + 100000 * i)));
        item->SetValues(3, TSmartListValue::Bool(i % 2 == 0));
    }
    FHost->resize(560, 240);
    ShowActive();
    FList->SetFocus();
    // Focusing the list selects the cell in the first row and column. One step down and two to the
    // right lead to row 1, column 2, the money cell.
    QTest::keyClick(FList, Qt::Key_Down);
    QTest::keyClick(FList, Qt::Key_Right);
    QTest::keyClick(FList, Qt::Key_Right);
    TSmartListCell *cell = FList->Items()->Items(1)->Cells(2);
    // Asserted before F2, so a wrong step is reported as such and not as an editor that failed to
    // open.
    ASSERT_EQ(cell, FList->Items()->SelectedCell());
    QTest::keyClick(FList, Qt::Key_F2);
    ASSERT_TRUE(cell->Editing());
    // The next row down stays selected-looking only when it is the selection: move the
    // selection look away by editing; the row above keeps plain text.
    EXPECT_FALSE(SaveScreenshot(FHost.get(), QStringLiteral("smartlist_grid")).isEmpty());
}

// Renders the window for date and time on its own, with no list behind it. The minutes are set to
// 5, which a reader can compare with the padded form in the picture.
TEST_F(SmartListViewTest, ScreenshotOfTheDateTimeWindow)
{
    TSmartListTimeCalendarWnd *window = SmartListTimeCalendarWnd();
    window->SetDate(Day(2023, 3, 7));
    window->SetHours(7);
    window->SetMinutes(5);
    window->adjustSize();
    EXPECT_FALSE(SaveScreenshot(window, QStringLiteral("smartlist_datetime_window")).isEmpty());
    // The window comes from a function and is not deleted here, so it is only hidden for later
    // users.
    window->hide();
}

// A list without a parent is a window itself. Its rows are removed twice while one of their
// editors has the focus, once by Clear and once by deleting the list; losing the focus must not
// lead back into a row that is going away.
TEST_F(SmartListViewTest, AWindowOfItsOwnGoesWithAFocusedEditorAndAfterAClear)
{
    auto list = std::make_unique<TSmartListView>();
    for (TDataType type : {dtStr, dtCurr, dtBool})
        list->Columns()->Add()->SetDataType(type);
    for (int i = 0; i < 3; ++i)
        list->Items()->Add();
    list->resize(400, 200);
    list->show();
    list->activateWindow();
    QApplication::setActiveWindow(list.get());
    list->Items()->Items(1)->SetFocus(1);
    ASSERT_TRUE(list->Items()->Items(1)->Cells(1)->Focused());
    // The focused editor goes together with its row here.
    list->Clear();
    EXPECT_EQ(0, list->Count());
    // Runs the events the clearing left behind, so that a late one aimed at a deleted row would
    // show up here.
    QApplication::processEvents();
    list->Items()->Add()->SetFocus(0);
    // The same again, this time with the list itself going while its new row has the focus.
    list.reset();
    QApplication::processEvents();
}

// Walks one list through refused deletion, a column added late, sorting and clearing. The counters
// run through the whole test, so the last checks also show what the steps in between did not
// raise.
TEST_F(SmartListViewTest, DeletionsColumnsSortingAndTheWheelKeepTheirRules)
{
    AddColumn(dtInt, 60, QStringLiteral("Nr"));
    AddColumn(dtCheck, 30, QString());
    // There is no row yet to measure a page by. The page keys take -1 as a reason to do nothing.
    EXPECT_EQ(-1, FList->ItemsPerPage());
    for (int n : {3, 1, 2})
        FList->Items()->Add()->SetValues(0, TSmartListValue::Int(n));
    ShowActive();
    int asked = 0, deleted = 0;
    bool allow = false;
    // Refuses through the reference: the row stays and no OnItemDeleted follows.
    FList->OnItemDelete = [&](TSmartListItems *, TSmartListItem *, bool &AAllow) {
        ++asked;
        AAllow = allow;
    };
    FList->Items()->OnItemDeleted = [&](TSmartListItems *) { ++deleted; };
    FList->Items()->Items(0)->Delete();
    EXPECT_EQ(3, FList->Count());
    EXPECT_EQ(1, asked);
    EXPECT_EQ(0, deleted);
    FList->Items()->DeleteChecked(); // nothing checked: still one notice
    EXPECT_EQ(3, FList->Count());
    EXPECT_EQ(1, deleted);

    // A new column gives every row an empty value and a new last cell.
    AddColumn(dtStr, 80, QStringLiteral("Opis"));
    for (int i = 0; i < FList->Count(); ++i) {
        // Index 2 is the new column. The rows existed before it, so their values have to grow with
        // the columns.
        EXPECT_TRUE(FList->Items()->Items(i)->GetValues(2).IsEmpty());
        EXPECT_EQ(3, FList->Items()->Items(i)->CellCount());
    }

    // Sorting by the owner's comparison moves the rows with their items.
    FList->Sort(); // no comparison: unchanged
    // Still in the order the rows were added: 3, 1, 2.
    EXPECT_EQ(3, FList->Items()->Items(0)->GetValues(0).AsInt());
    // The sign of the result gives the order: negative puts the first item ahead of the second.
    FList->OnCompare = [](TSmartListView *, TSmartListItem *a, TSmartListItem *b, int &result) {
        result = int(a->GetValues(0).AsInt() - b->GetValues(0).AsInt());
    };
    FList->Sort();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i + 1, FList->Items()->Items(i)->GetValues(0).AsInt());
        if (i > 0) {
            // The rows on the screen have to be laid out in the new order as well, not just the
            // items.
            EXPECT_LT(FList->Items()->Items(i - 1)->Top(), FList->Items()->Items(i)->Top());
        }
    }

    FList->Items()->Items(2)->SetChecked(true);
    FList->Clear();
    // Clear neither asks the owner nor reports: both counters stand where they were before it,
    // even with a row ticked.
    EXPECT_EQ(1, asked);
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(0, FList->Count());
}

// One turn of a wheel can arrive as several events, so a notch that follows too closely is
// swallowed. The clock is moved by hand: 0 ms moves to row 1, 30 ms moves nothing, 90 ms moves to
// row 2, and a notch the other way at 1000 ms goes back to row 1.
TEST_F(SmartListViewTest, TwoWheelNotchesWithinFiftyMillisecondsMoveOneCell)
{
    FList->SetNavigationMode(nmGrid);
    AddColumn(dtInt, 80, QStringLiteral("Nr"));
    for (int i = 0; i < 4; ++i)
        FList->Items()->Add();
    ShowActive();
    FList->SetFocus();
    ASSERT_EQ(FList->Items()->Items(0)->Cells(0), FList->Items()->SelectedCell());
    Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(9, 31, 0, 0)));
    EXPECT_TRUE(FList->HandleWheel(-120));
    Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(9, 31, 0, 30)));
    // Swallowed but still reported as handled, so a caller cannot tell it from one that moved the
    // selection.
    EXPECT_TRUE(FList->HandleWheel(-120));
    EXPECT_EQ(FList->Items()->Items(1)->Cells(0), FList->Items()->SelectedCell());
    Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(9, 31, 0, 90)));
    FList->HandleWheel(-120);
    EXPECT_EQ(FList->Items()->Items(2)->Cells(0), FList->Items()->SelectedCell());
    Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(9, 31, 1, 0)));
    FList->HandleWheel(120);
    EXPECT_EQ(FList->Items()->Items(1)->Cells(0), FList->Items()->SelectedCell());
}

// In grid mode the first click on a cell selects it and a click on the selected cell opens its
// editor. Moving the focus out of the list then ends the editing by itself.
TEST_F(SmartListViewTest, GridClicksSelectThenEditAndLeavingTheListEndsTheEditing)
{
    FList->SetNavigationMode(nmGrid);
    AddColumn(dtStr, 120, QStringLiteral("Opis"));
    AddColumn(dtInt, 60, QStringLiteral("Nr"));
    FList->Items()->Add()->SetValues(0, TSmartListValue::Text(QStringLiteral("jeden")));
    FList->Items()->Add()->SetValues(0, TSmartListValue::Text(QStringLiteral("dwa")));
    ShowActive();
    int clicks = 0, exits = 0, ends = 0;
    FList->OnItemClick = [&](TSmartListView *, TSmartListItem *) { ++clicks; };
    FList->OnExit = [&](QObject *sender) {
        EXPECT_EQ(FList, sender);
        ++exits;
    };
    FList->OnEndEditing = [&](TSmartListCell *) { ++ends; };
    TSmartListItem *second = FList->Items()->Items(1);
    // The first column is 120 wide and the second 60, so 150 falls inside the second.
    const QPoint inSecondColumn(150, second->Height() / 2);
    QTest::mouseClick(second->Bar(), Qt::LeftButton, Qt::NoModifier, inSecondColumn);
    EXPECT_EQ(second->Cells(1), FList->Items()->SelectedCell());
    EXPECT_FALSE(second->Cells(1)->Editing());
    EXPECT_TRUE(FList->hasFocus());
    QTest::mouseClick(second->Bar(), Qt::LeftButton, Qt::NoModifier, inSecondColumn);
    EXPECT_TRUE(second->Cells(1)->Editing());
    EXPECT_TRUE(FList->Editing());
    EXPECT_EQ(2, clicks);
    // The focus went from the list to its own editor, which does not count as leaving the list.
    EXPECT_EQ(0, exits);
    FAfter->setFocus();
    EXPECT_FALSE(second->Cells(1)->Editing());
    // Each end is told once, although both the editor and the list lose the keys in the same step.
    EXPECT_EQ(1, ends);
    EXPECT_EQ(1, exits);
    EXPECT_TRUE(FAfter->hasFocus());
}

// A combo box has its own use for many keys, so the test first makes sure that Tab gets through it
// to the next cell. It then checks that a user's pick is stored and reported while a choice made
// by code is not.
TEST_F(SmartListViewTest, ComboAndCheckBoxEditorsPassTabOnAndStoreTheirChoice)
{
    TSmartListColumn *kind = AddColumn(dtStr, 120, QStringLiteral("Rodzaj"));
    kind->EditMode = emCombo;
    kind->StringValues() = {QStringLiteral("bilet"), QStringLiteral("nocleg")};
    TSmartListColumn *currency = AddColumn(dtInt, 80, QStringLiteral("Waluta"));
    currency->EditMode = emComboList;
    currency->Dictionary().Add(1, QStringLiteral("PLN"));
    currency->Dictionary().Add(7, QStringLiteral("EUR"));
    AddColumn(dtBool, 60, QStringLiteral("Zapłacone"));
    TSmartListItem *item = FList->Items()->Add();
    // 7 is the dictionary's key and not a position in the list; the box has to show EUR, which
    // stands second.
    item->SetValues(1, TSmartListValue::Int(7));
    ShowActive();
    auto *kinds = Editor<QComboBox>(0, 0);
    auto *currencies = Editor<QComboBox>(0, 1);
    EXPECT_EQ(QStringLiteral("EUR"), currencies->currentText());
    item->SetFocus(0);
    ASSERT_TRUE(item->Cells(0)->Focused());
    QTest::keyClick(kinds, Qt::Key_Tab);
    EXPECT_TRUE(item->Cells(1)->Focused());
    QTest::keyClick(currencies, Qt::Key_Tab);
    EXPECT_TRUE(item->Cells(2)->Focused());

    // A pick in the list: the choice is made, then reported.
    FValueEvents.clear();
    // setCurrentIndex moves the box without the activated signal, which Qt sends for a user's
    // choice. The signal is sent by hand below to act as the user's pick.
    currencies->setCurrentIndex(0);
    kinds->setCurrentIndex(1);
    EXPECT_TRUE(FValueEvents.empty()); // a choice made by the program raises nothing
    emit currencies->activated(0);
    // Position 0 is stored as its key, 1.
    EXPECT_EQ(1, item->GetValues(1).AsInt());
    emit kinds->activated(1);
    EXPECT_EQ(QStringLiteral("nocleg"), item->GetValues(0).AsText());
    Editor<QCheckBox>(0, 2)->click();
    EXPECT_TRUE(item->GetValues(2).AsBool());
    // Two picks and one click on the check box, each told once.
    EXPECT_EQ(3u, FValueEvents.size());
}

// What the list's owner does with a changed value may be refused: a click on a row's check box
// or a text typed into a cell ends with the refusal in the error box, the list stays usable,
// and nothing unwinds through the editor's signal.
TEST_F(SmartListViewTest, AValueTheOwnerRefusesIsToldAndTheListGoesOn)
{
    AddColumn(dtStr, 120, QStringLiteral("Opis"));
    AddColumn(dtCheck, 30, QString());
    TSmartListItem *item = FList->Items()->Add();
    ShowActive();
    const QString refusal = QStringLiteral("Nie można zapisać zmiany: plik danych jest tylko do odczytu.");
    int refused = 0;
    // Throws on every change, as an owner does that cannot save. Qt does not support exceptions
    // passing through its signals, so the list has to catch this one before it gets back to the
    // editor.
    FList->OnValueChanged = [&](TSmartListView *, TSmartListItem *, int) {
        ++refused;
        throw Exception(refusal);
    };
    const struct
    {
        const char *Case;
        std::function<void()> Edit;
    } rows[] = {
        {"a click on the check box", [&] { Editor<QCheckBox>(0, 1)->click(); }},
        {"a letter typed into the text cell",
         [&] {
             item->SetFocus(0);
             QTest::keyClicks(Editor<QLineEdit>(0, 0), QStringLiteral("a"));
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        refused = 0;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // The refusal must end in the message box. If it came out here it would have passed
        // through the editor's signal.
        EXPECT_NO_THROW(row.Edit());
        // One edit, one call: showing the box or restoring the cell must not report the value
        // again.
        EXPECT_EQ(1, refused);
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(refusal.toStdString(), boxes.Shown()[0].Request.Text.toStdString());
        EXPECT_EQ(unsigned(MB_ICONERROR), boxes.Shown()[0].Request.Flags & MB_ICONMASK);
    }
    // The check box still answers clicks.
    FList->OnValueChanged = nullptr;
    // Clicked twice, on and off, so an editor left blocked by the refusal or out of step with its
    // value would show.
    Editor<QCheckBox>(0, 1)->click();
    Editor<QCheckBox>(0, 1)->click();
    EXPECT_EQ(Editor<QCheckBox>(0, 1)->isChecked(), item->GetValues(1).AsBool());
}

// The limit is counted in UTF-8 bytes of the stored text, not in characters. The letter used takes
// two bytes and a line break is stored as two, so counting what the editor shows would let a text
// through that is later cut.
TEST_F(SmartListViewTest, AMultiLineCellTakesNoTextItsColumnWouldCutCountingItsLineBreaksAsStored)
{
    ASSERT_TRUE(GTL_LoadShellRes(10002));
    AddColumn(dtText, 200, QStringLiteral("Uwagi"));
    TSmartListItem *item = FList->Items()->Add();
    item->SetValues(0, TSmartListValue::Text(QStringLiteral("Pierwsza\r\ndruga")));
    // Ties the cell to the column its text is stored in, whose limit of 65535 bytes is the one the
    // refusal names.
    item->Cells(0)->TieToColumn(pkText);
    ShowActive();
    const QString Z = QString::fromUtf8("ż");
    // A line break is stored as CR LF: two bytes.
    const struct
    {
        QString Typed;
        qsizetype Bytes;
        bool Taken;
    } cases[] = {
        {Z.repeated(32766) + QStringLiteral("\nab"), 65536, false},
        {Z.repeated(32766) + QStringLiteral("\na"), 65535, true},
        {QStringLiteral("a\n") + Z.repeated(32767), 65537, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes);
        // For the last case this is the long text taken by the second, so a refusal has to bring
        // back a text that just fits.
        const QString before = item->GetValues(0).AsText();
        auto *memo = Editor<QPlainTextEdit>(0, 0);
        ASSERT_NE(memo, nullptr);
        memo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        memo->setPlainText(c.Typed);
        // The editor works with single line feeds, so the expected value is converted to the
        // stored form before its bytes are counted.
        const QString stored = QString(c.Typed).replace(u'\n', QLatin1String("\r\n"));
        ASSERT_EQ(stored.toUtf8().size(), c.Bytes);
        // The value is checked before the cell is left: a text too long is not stored even while
        // it stands in the editor.
        EXPECT_EQ(item->GetValues(0).AsText().toStdString(), (c.Taken ? stored : before).toStdString());
        TScriptedMessageBoxes boxes;
        if (!c.Taken)
            boxes.Answer(IDOK);
        FAfter->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QStringList told;
        for (const auto &shown : boxes.Shown())
            told << shown.Request.Text;
        // The count has five digits, so the blank goes in after the second: 65 536, the same form
        // as the limit.
        const QString refusal = GTL_LngStrW(
            "COLUMNTEXT", "ErrorCellTextTooLong",
            GTL_StrArgsW(QStringLiteral("Uwagi"), QStringLiteral("65 535"), QString::number(c.Bytes).insert(2, u' ')),
            3);
        EXPECT_EQ(told.join(u'\n').toStdString(), c.Taken ? std::string() : refusal.toStdString());
        EXPECT_EQ(item->GetValues(0).AsText().toStdString(), (c.Taken ? stored : before).toStdString());
        // After the refusal the editor shows the held value again and not the refused text.
        EXPECT_EQ(memo->toPlainText().replace(u'\n', QLatin1String("\r\n")).toStdString(),
                  item->GetValues(0).AsText().toStdString());
        // A refusal brings the keys back to the cell.
        EXPECT_EQ(QApplication::focusWidget() == memo, !c.Taken);
    }
}

namespace {

// Counts the Escape presses that reach a window: those its controls left to it.
class TEscapeCounter : public QObject
{
public:
    // Put on the window itself. Qt passes a key that a control ignores on to its parent, so what
    // arrives here is what the controls have let go. The window must be there when the counter is
    // made.
    explicit TEscapeCounter(QWidget *AWindow) : FWindow(AWindow) { AWindow->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AWatched == FWindow && AEvent->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape)
            ++Count;
        // Lets the event go on: the counter watches and changes nothing.
        return false;
    }

private:
    QWidget *FWindow;
};

} // namespace

// A window often closes on Escape, so a half-typed entry must not cost the user the whole window.
// The first Escape takes the entry back and is used up by the editor; the next finds nothing to
// take back and goes on to the window.
TEST_F(SmartListViewTest, EscapeInAnEditorTakesBackItsEntryAndOnlyTheNextReachesTheWindow)
{
    AddColumn(dtStr, 120, QStringLiteral("Opis"));
    AddColumn(dtCurr, 90, QStringLiteral("Kwota"));
    AddColumn(dtCheck, 30, QString());
    TSmartListItem *row = FList->Items()->Add();
    row->SetValues(0, TSmartListValue::Text(QStringLiteral("jeden")));
    row->SetValues(1, TSmartListValue::Curr(Currency::FromUnits(12)));
    ShowActive();
    TEscapeCounter window(FHost.get());
    const struct
    {
        int Column;
        const char *Typed; // none: the space bar
        // The text 7x stands for an entry that is no amount: its text has to be taken back even if
        // the value never moved.
        bool TakenBack;    // a tick marks the row and is left as it is
    } cases[] = {{0, "dwa", true}, {1, "7", true}, {1, "7x", true}, {2, nullptr, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.Column << ", " << (c.Typed ? c.Typed : "space"));
        QWidget *editor = row->Cells(c.Column)->Control();
        ASSERT_NE(editor, nullptr);
        editor->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor);
        // Reads what the user sees, the text of an edit or the state of a check box, so the screen
        // is compared as well as the value.
        const auto shown = [&] {
            if (auto *edit = qobject_cast<QLineEdit *>(editor))
                return edit->text();
            return QString::number(qobject_cast<QCheckBox *>(editor)->isChecked());
        };
        const QString valueBefore = row->GetValues(c.Column).AsText();
        const QString shownBefore = shown();
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // Selecting first makes the typed text replace the old one.
            edit->selectAll();
            TypeText(edit, QString::fromLatin1(c.Typed));
        } else
            QTest::keyClick(editor, Qt::Key_Space);
        const QString valueChanged = row->GetValues(c.Column).AsText();
        // Makes sure that there is something to take back, so the Escape is tested on a real
        // entry.
        ASSERT_NE(shown(), shownBefore);
        // Cleared after the typing, so what is found later was raised by the Escape.
        FValueEvents.clear();
        window.Count = 0;
        QTest::keyClick(editor, Qt::Key_Escape);
        if (c.TakenBack) {
            EXPECT_EQ(window.Count, 0);
            EXPECT_EQ(row->GetValues(c.Column).AsText().toStdString(), valueBefore.toStdString());
            EXPECT_EQ(shown().toStdString(), shownBefore.toStdString());
            // The owner hears of the value taken back, when the typing had changed it.
            if (valueChanged != valueBefore) {
                ASSERT_FALSE(FValueEvents.empty());
                EXPECT_EQ(FValueEvents.back().Index, c.Column);
            } else
                EXPECT_TRUE(FValueEvents.empty());
            // The entry is gone, so this one passes through the editor and reaches the window.
            QTest::keyClick(editor, Qt::Key_Escape);
            EXPECT_EQ(window.Count, 1);
        } else {
            // A tick is complete with the key that made it. The first Escape already belongs to
            // the window, and the tick stays.
            EXPECT_EQ(window.Count, 1);
            EXPECT_EQ(row->GetValues(c.Column).AsText().toStdString(), valueChanged.toStdString());
        }
        // Escape leaves the keys in the editor in either case, so the user can go on typing.
        EXPECT_EQ(QApplication::focusWidget(), editor);
    }
}
