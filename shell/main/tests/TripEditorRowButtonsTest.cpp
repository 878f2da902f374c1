// The buttons of a trip editor grid's row from the keyboard alone, in the editor opened from
// the saved trips list: Tab reaches a leg's departure and arrival "..." and the row's own
// buttons, and the keys that press them set the times and delete the row.

#include "SavedTripTestSupport.h"

#include "core/Dbappcommonsdateutils.h"
#include "lists/SmartListView.h"
#include "lists/SmartListViewDialogs.h"
#include "shell/core/AppSettings.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/WidgetLookup.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/TripForm.h"
#include "windows/ObjectsFrm.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <string>
#include <vector>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

struct TStoredLeg
{
    QString From;
    TDateTime Begin = 0;
    TDateTime End = 0;
};

class TripEditorRowButtons : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    // The stored trip's legs of the settlement AKind, in their order.
    std::vector<TStoredLeg> StoredLegs(std::uint32_t AKind) const
    {
        TTrip trip;
        trip.SetId(static_cast<std::uint32_t>(TripId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&trip);
        std::vector<TStoredLeg> legs;
        for (std::int32_t i = 0; i < trip.Travels->GetItemCount(); ++i) {
            const auto *leg = static_cast<TTravel *>(trip.Travels->GetItem(i));
            if (leg->Kind == AKind)
                legs.push_back({leg->From, leg->Begin, leg->End});
        }
        return legs;
    }
};

// The control with the keys: its name, and the column of the row ARow it is in (-1 outside it).
struct TKeysAt
{
    std::string Name;
    int Column = -1;
};

TKeysAt KeysAt(const TSmartListItem *ARow)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return {"(nothing)", -1};
    const TSmartListCell *cell = ARow->Bar()->isAncestorOf(focus) ? ARow->FocusedCell() : nullptr;
    return {focus->objectName().toStdString(), cell ? cell->Index() : -1};
}

// A grid of the editor: its frame and the tab that shows it on the legs' page.
struct TLegGrid
{
    const char *Name;
    const char *Frame;
    int Tab;
    std::uint32_t Kind;
};

const TLegGrid KInvoiced{"Rozliczenie wg rachunków", "InvoicedTravelsFrame", 0, ikInvoices};
const TLegGrid KMileage{"Kilometrówka", "CalculatedTravelsFrame", 1, ikMileage};

TObjectsFrame *ShowLegGrid(TTripWnd *AEditor, const TLegGrid &AGrid)
{
    AEditor->PGC->setCurrentIndex(1);
    AEditor->TravelsTabControl->setCurrentIndex(AGrid.Tab);
    QApplication::processEvents();
    return AEditor->findChild<TObjectsFrame *>(QLatin1String(AGrid.Frame));
}

// A new leg, added with Enter on "Dodaj" as a keyboard user adds it.
TSmartListItem *AddLegByKeys(TObjectsFrame *AFrame)
{
    AFrame->BAdd->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(AFrame->BAdd, Qt::Key_Return);
    QApplication::processEvents();
    TSmartListItems *rows = AFrame->List()->Items();
    return rows->Count() > 0 ? rows->Items(rows->Count() - 1) : nullptr;
}

// Tab from the row's first stop until the control named AName of column AColumn has the keys.
bool TabTo(TSmartListItem *ARow, const char *AName, int AColumn)
{
    ARow->SetFocus();
    QApplication::processEvents();
    for (int i = 0; i < 12; ++i) {
        const TKeysAt at = KeysAt(ARow);
        if (at.Name == AName && at.Column == AColumn)
            return true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    return false;
}

} // namespace

TEST_F(TripEditorRowButtons, TabReachesALegsTimeButtonsAndItsRowButtonsInColumnOrder)
{
    const struct
    {
        TLegGrid Grid;
        std::vector<TKeysAt> Stops; // from the route's button on, as Tab walks the new leg
    } cases[] = {
        {KInvoiced,
         {{"BEdit0", 0},
          {"SBDate", 1},
          {"SBDate", 2},
          {"Cell3", 3},
          {"BEdit4", 4},
          {"BAction0", 5},
          {"BDelete", 5}}},
        {KMileage, {{"BEdit0", 0}, {"SBDate", 1}, {"SBDate", 2}, {"BEdit3", 3}, {"BAction0", 4}, {"BDelete", 4}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Grid.Name);
        TScriptedModalRunner runner;
        std::vector<TKeysAt> walked;
        std::string afterLast;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            TObjectsFrame *frame = ShowLegGrid(AEditor, c.Grid);
            ASSERT_NE(frame, nullptr);
            TSmartListItem *leg = AddLegByKeys(frame);
            ASSERT_NE(leg, nullptr);
            for (std::size_t i = 0; i < c.Stops.size(); ++i) {
                walked.push_back(KeysAt(leg));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QApplication::processEvents();
            }
            // Past the row's last button Tab goes on as past the last cell before.
            afterLast = KeysAt(leg).Name;
            LetChangedTripGo(AEditor);
        });
        ASSERT_EQ(walked.size(), c.Stops.size());
        for (std::size_t i = 0; i < c.Stops.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "stop " << i + 1);
            EXPECT_EQ(walked[i].Name, c.Stops[i].Name);
            EXPECT_EQ(walked[i].Column, c.Stops[i].Column);
        }
        EXPECT_EQ(afterLast, "BAdd");
    }
}

TEST_F(TripEditorRowButtons, TheKeysOnALegsTimeButtonOpenTheDateAndTimeWindowAndTheTimeIsSaved)
{
    const struct
    {
        const char *Caption;
        int Column;
        Qt::Key Key;
    } cases[] = {{"Wyjazd", 1, Qt::Key_Return}, {"Przyjazd", 2, Qt::Key_Space}, {"Wyjazd", 1, Qt::Key_F2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Caption) + ", " + QKeySequence(c.Key).toString().toStdString());
        const std::vector<TStoredLeg> before = StoredLegs(ikMileage);
        ASSERT_EQ(before.size(), 2u);
        const TDateTime stored = c.Column == 1 ? before[0].Begin : before[0].End;
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        bool reached = false;
        bool saved = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            TObjectsFrame *frame = ShowLegGrid(AEditor, KMileage);
            ASSERT_NE(frame, nullptr);
            TSmartListItem *leg = frame->List()->Items()->Items(0);
            reached = TabTo(leg, "SBDate", c.Column);
            ASSERT_TRUE(reached);
            runner.Expect("TSmartListTimeCalendarWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                auto *window = qobject_cast<TSmartListTimeCalendarWnd *>(AForm);
                ASSERT_NE(window, nullptr);
                window->MHours()->setText(QStringLiteral("6"));
                window->MMinutes()->setText(QStringLiteral("45"));
                Click(AForm, "BOK");
            }));
            QTest::keyClick(QApplication::focusWidget(), c.Key);
            QApplication::processEvents();
            EXPECT_EQ(runner.Pending(), 0) << "the key opened no date-and-time window";
            Click(AEditor, "BSave");
            saved = !AEditor->isVisible();
            if (!saved)
                LetChangedTripGo(AEditor);
        });
        ASSERT_TRUE(reached);
        EXPECT_TRUE(saved) << boxes.Shown().size() << " box(es)";
        const std::vector<TStoredLeg> after = StoredLegs(ikMileage);
        ASSERT_EQ(after.size(), 2u);
        const TDateTime changed = c.Column == 1 ? after[0].Begin : after[0].End;
        EXPECT_EQ(DateTimeToQDateTime(changed), QDateTime(DateTimeToQDateTime(stored).date(), QTime(6, 45)));
    }
}

TEST_F(TripEditorRowButtons, TheKeysOnTheDeleteButtonRemoveTheLegAndTheTripIsSavedWithoutIt)
{
    const struct
    {
        const char *Name;
        TLegGrid Grid;
        bool Added;           // a new leg added with "Dodaj" and deleted again; else the first
        Qt::Key Key;
        const char *KeysAfter; // where the keys go once the row is gone
        int RowAfter;         // the row they go to; -1: outside the rows
        std::vector<std::string> StoredFrom; // the legs of the grid as saved
    } cases[] = {
        {"the only leg, just added", KInvoiced, true, Qt::Key_Space, "BAdd", -1, {}},
        {"a leg added after two", KMileage, true, Qt::Key_Return, "BDelete", 1, {"Kraków", "Warszawa"}},
        {"the first of two legs", KMileage, false, Qt::Key_Space, "BDelete", 0, {"Warszawa"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Grid.Name) + ", " + c.Name + ", "
                     + QKeySequence(c.Key).toString().toStdString());
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        int rowsBefore = -1, rowsAfter = -1;
        std::string keysAfter;
        int rowAfter = -2;
        bool saved = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            TObjectsFrame *frame = ShowLegGrid(AEditor, c.Grid);
            ASSERT_NE(frame, nullptr);
            TSmartListItems *rows = frame->List()->Items();
            TSmartListItem *leg = c.Added ? AddLegByKeys(frame) : rows->Items(0);
            ASSERT_NE(leg, nullptr);
            ASSERT_TRUE(TabTo(leg, "BDelete", frame->List()->Columns()->Count() - 1));
            rowsBefore = rows->Count();
            QTest::keyClick(QApplication::focusWidget(), c.Key);
            QApplication::processEvents();
            rowsAfter = rows->Count();
            QWidget *focus = QApplication::focusWidget();
            keysAfter = focus ? focus->objectName().toStdString() : "(nothing)";
            rowAfter = -1;
            for (int i = 0; i < rows->Count(); ++i)
                if (focus && rows->Items(i)->Bar()->isAncestorOf(focus))
                    rowAfter = i;
            Click(AEditor, "BSave");
            saved = !AEditor->isVisible();
            if (!saved)
                LetChangedTripGo(AEditor);
        });
        EXPECT_EQ(rowsAfter, rowsBefore - 1);
        EXPECT_EQ(keysAfter, c.KeysAfter);
        EXPECT_EQ(rowAfter, c.RowAfter);
        EXPECT_TRUE(saved) << boxes.Shown().size() << " box(es)";
        std::vector<std::string> storedFrom;
        for (const TStoredLeg &leg : StoredLegs(c.Grid.Kind))
            storedFrom.push_back(leg.From.toStdString());
        EXPECT_EQ(storedFrom, c.StoredFrom);
    }
}
