#pragma once
// The started program with one saved domestic trip, and a way to act on that trip where the
// user finds it: selected in the saved trips list opened from the main window.

#include "ShellMainTestSupport.h"

#include "lists/SmartListView.h"
#include "shell/FileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"
#include "testsupport/XServerChild.h"
#include "testsupport/WidgetLookup.h"
#include "testsupport/tripdb/TvDatabaseTestSupport.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripItemFrames.h"
#include "tripwindows/TripsListForm.h"
#include "windows/ObjectsFrm.h"
#include "windows/SelectResultFrm.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <vector>

namespace ShellMainTest {

class SavedTripTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
        // A run of the program starts without a folder used last.
        FileDialogs::SetLastFolder(QString());
        auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/1/03/2024"));
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
        TripId = static_cast<std::int32_t>(trip->GetId());
    }
    void TearDown() override
    {
        FileDialogs::SetLastFolder(QString());
        StartedProgramTest::TearDown();
    }

    // The saved trip as the data file now holds it.
    std::unique_ptr<TTrip> StoredTrip() const
    {
        auto trip = std::make_unique<TTrip>();
        trip->SetId(static_cast<std::uint32_t>(TripId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(trip.get());
        return trip;
    }

    // Opens the saved trips as the main window does, the foreign ones when AForeign, selects the
    // trip ATripId (0: the saved domestic trip) and runs AAction on the list while it is open.
    void OnSelectedTrip(TScriptedModalRunner &ARunner, const std::function<void(TTripsListWnd *)> &AAction,
                        std::int32_t ATripId = 0, bool AForeign = false)
    {
        const std::int32_t id = ATripId ? ATripId : TripId;
        ARunner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                           auto *list = qobject_cast<TTripsListWnd *>(AForm);
                           ASSERT_NE(list, nullptr);
                           list->SelectResultFrame->ClearSelection();
                           list->SelectResultFrame->AddToSelectionById(id);
                           AAction(list);
                       }));
        (AForeign ? Wnd->ASavedForeign : Wnd->ASavedDomestic)->trigger();
        EXPECT_EQ(ARunner.Pending(), 0);
    }

    // Opens the selected trip in the editor from the list, runs AWork there and AThen on the
    // list afterwards; an editor still open after AWork is left with "Porzuć". ATripId and
    // AForeign choose the trip as OnSelectedTrip does.
    void InTripEditor(TScriptedModalRunner &ARunner, const std::function<void(TTripWnd *)> &AWork,
                      const std::function<void(TTripsListWnd *)> &AThen = nullptr, std::int32_t ATripId = 0,
                      bool AForeign = false)
    {
        OnSelectedTrip(ARunner, [&](TTripsListWnd *AList) {
            ARunner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                               AForm->activateWindow();
                               QApplication::setActiveWindow(AForm);
                               QApplication::processEvents();
                               auto *editor = qobject_cast<TTripWnd *>(AForm);
                               ASSERT_NE(editor, nullptr);
                               AWork(editor);
                               if (editor->isVisible())
                                   Click(editor, "BCancel");
                           }));
            AList->AOpen->trigger();
            if (AThen)
                AThen(AList);
        }, ATripId, AForeign);
    }

    // Stores a full foreign trip to one place, Berlin, whose grids show the stage column, after
    // AChange has adjusted it; its id.
    static std::int32_t AddForeignTrip(const std::function<void(TTrip *)> &AChange = nullptr)
    {
        auto foreign = TvTest::MakeFullTrip(2, QStringLiteral("Z/1/03/2024"));
        foreign->DestinationsMode = dmOneDestination;
        foreign->Destination->Place = QStringLiteral("Berlin");
        foreign->Destination->Country = TvTest::CountryGermany;
        if (AChange)
            AChange(foreign.get());
        Dbstorage::TvTripDBStorage()->InsertObjectTree(foreign.get());
        return static_cast<std::int32_t>(foreign->GetId());
    }

    std::int32_t TripId = 0;
};

// Stores an entry made by ASet and puts it in its dictionary; AKept keeps it.
template <class T>
void StoreInDictionary(std::vector<std::unique_ptr<TBasicDataObject>> &AKept, const std::function<void(T *)> &ASet)
{
    auto *entry = new T;
    AKept.emplace_back(entry);
    ASet(entry);
    Dbstorage::TvTripDBStorage()->InsertObjectTree(entry);
    const TDictionaryOptions option{0};
    Dbstorage::TvTripDBStorage()->AddToDictionary(entry, &option);
}

// Brings the page and the tab of the trip editor's grid AFrame into view.
inline void ShowGrid(TTripWnd *AEditor, TObjectsFrame *AFrame)
{
    for (int i = 0; i < AEditor->PGC->count(); ++i)
        if (AEditor->PGC->widget(i)->isAncestorOf(AFrame))
            AEditor->PGC->setCurrentIndex(i);
    if (AFrame == AEditor->InvoicedTravelsFrame || AFrame == AEditor->CalculatedTravelsFrame)
        AEditor->TravelsTabControl->setCurrentIndex(AFrame == AEditor->InvoicedTravelsFrame ? 0 : 1);
    if (AFrame == AEditor->InvoicedStaysFrame || AFrame == AEditor->CalculatedStaysFrame)
        AEditor->StaysTabControl->setCurrentIndex(AFrame == AEditor->InvoicedStaysFrame ? 0 : 1);
    QApplication::processEvents();
}

// Closes the trip editor with Porzuć, letting its changes go at the question.
inline void LetChangedTripGo(TTripWnd *AEditor)
{
    Messageboxes::TScriptedMessageBoxes closing;
    closing.Answer(IDNO);
    Click(AEditor, "BCancel");
    closing.ExpectNoUnused();
}

// Clicks the cell of AColumn in AItem's row a little inside its left edge, as a user does: on
// the control there, or on the row itself.
inline void ClickCell(TSmartListItem *AItem, int AColumn)
{
    TSmartListBar *bar = AItem->Bar();
    const TSmartListColumns *columns = AItem->List()->Columns();
    int x = 8;
    for (int i = 0; i < AColumn; ++i)
        x += columns->Columns(i)->Width();
    const QPoint at(x, bar->height() / 2);
    QWidget *target = bar->childAt(at);
    if (!target)
        target = bar;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(bar, at));
}

// The saved trip's editor with its hints off, and a cell of its grids typed in as a user types.
class TypedCellsTest : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    static int ColumnOf(TSmartListView *AList, const char *ACaption)
    {
        for (int i = 0; i < AList->Columns()->Count(); ++i)
            if (AList->Columns()->Columns(i)->Caption().simplified() == QString::fromUtf8(ACaption))
                return i;
        return -1;
    }

    // Types AText into AEdit, a cell's editor of AList, as a user does, and leaves it by Tab; the
    // texts of the boxes shown once the list has told what it refused.
    static QStringList TypeAndTab(TSmartListView *AList, QLineEdit *AEdit, const QString &AText)
    {
        Messageboxes::TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        AEdit->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(testsupport::Await([&] { return QApplication::focusWidget() == AEdit; }));
        AEdit->selectAll();
        TypeText(AEdit, AText);
        QTest::keyClick(AEdit, Qt::Key_Tab);
        EXPECT_TRUE(testsupport::Await([&] { return AList->PendingRefusalAt() == SmartListLogic::TCellPos(); }));
        QApplication::processEvents();
        boxes.ExpectNoUnused();
        QStringList shown;
        for (const auto &box : boxes.Shown())
            shown << box.Request.Text;
        return shown;
    }
};

} // namespace ShellMainTest
