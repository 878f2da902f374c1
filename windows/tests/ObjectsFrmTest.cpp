/*
 * Runs a concrete TObjectsFrame over vehicles in a test database and checks that the shown rows,
 * the objects in TBasicObjectList and the events sent to the host stay in step. A test usually
 * fills Objects with LoadStored and then calls MakeFrame, which shows the frame in a host widget,
 * hands it the list and logs its events in Events. Clicks, typed text and direct calls drive the
 * frame, while scripted runners answer its modal windows and message boxes. A deleted stored
 * object stays in the list with a flag but a new one leaves it at once, so rows and objects are
 * counted separately.
 */
#include "WindowsTestSupport.h"

#include "windows/ObjectsFrm.h"

#include "shell/Messageboxes.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using Messageboxes::TScriptedMessageBoxes;

namespace {

// These values are column indices, so their order must match the order of defs in SetupColumns and
// of the shares given to SetColumnRatios.
enum TVehicleColumn {
    vcCheck,
    vcCategory,
    vcRegNo,
    vcActions
};

// A concrete frame over vehicles: a check column, two texts and the row buttons. Its
// objects write the registration number in capitals, so that a stored row shows a value
// of its object's own.
class TVehiclesTestFrame : public TObjectsFrame
{
public:
    explicit TVehiclesTestFrame(TNavigationMode AMode, QWidget *AOwner = nullptr) : TObjectsFrame(AOwner)
    {
        FList->SetNavigationMode(AMode);
    }

    // The list is cleared before the columns are added, so a second call rebuilds the four columns
    // and does not append four more.
    void SetupColumns() override
    {
        TSmartListColumns *columns = FList->Columns();
        columns->Clear();
        // With these off a row's bar has no BUp button, as the row delete test checks, but
        // MoveCheckedUp, MoveItemDown and the like still work when called.
        FList->AllowUp = false;
        FList->AllowDown = false;
        const struct
        {
            TDataType Type;
            const char *Caption;
        } defs[] = {{dtCheck, ""}, {dtStr, "Rodzaj pojazdu"}, {dtStr, "Nr rejestracyjny"}, {dtActions, ""}};
        for (const auto &d : defs) {
            TSmartListColumn *column = columns->Add();
            column->SetDataType(d.Type);
            column->SetCaption(QString::fromUtf8(d.Caption));
        }
        // The shares add up to 1.0 here, though just their proportions count: the ratio test
        // passes shares that add up to 0.6.
        SetColumnRatios({0.08, 0.45, 0.32, 0.15});
    }
    // Fills the two text cells and leaves the check mark alone, since the mark belongs to the row
    // and has no counterpart in the vehicle. A row without an object is left as it is.
    void ObjectToItem(TSmartListItem *AItem) override
    {
        auto *vehicle = static_cast<TVehicle *>(ItemObject(AItem));
        if (!vehicle)
            return;
        AItem->SetValues(vcCategory, TSmartListValue::Text(vehicle->Category.AsString()));
        AItem->SetValues(vcRegNo, TSmartListValue::Text(vehicle->RegNo.AsString()));
    }
    // Copies the row into its object first and validates afterwards, so a false result still
    // leaves the object changed. The counters also go up for a row that then fails. A row without
    // an object counts as stored.
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override
    {
        auto *vehicle = static_cast<TVehicle *>(ItemObject(AItem));
        if (!vehicle)
            return true;
        ++Stores;
        // StoringChange tells a store caused by an edit in a cell from a bulk store by
        // StoreAllItems. The second counter lets a test see which of the two took place.
        if (StoringChange())
            ++StoresOfChanges;
        vehicle->Category = AItem->GetValues(vcCategory).AsText();
        // The capitals make the object differ from what was typed: "wa 5" in the cell becomes "WA
        // 5" in the object, so a cell showing "WA 5" must have been written back from the object.
        vehicle->RegNo = AItem->GetValues(vcRegNo).AsText().toUpper();
        if (AValidate && vehicle->RegNo.IsBlank()) {
            ErrorMsg(QStringLiteral("Podaj numer rejestracyjny pojazdu."));
            // The caret goes to the faulty cell once the message has been answered, and the false
            // result is what makes StoreAllItems(true) report failure.
            AItem->SetFocus(vcRegNo);
            return false;
        }
        return true;
    }

    int Stores = 0;
    int StoresOfChanges = 0;
};

// The list window to pick from, answering with fixed selected ids.
class TFakePickWnd : public TBaseForm, public TObjectsFramePickWnd
{
public:
    // The window is made without an owner; the picking test sees the host as its popup parent
    // while it is open and none afterwards.
    TFakePickWnd() : TBaseForm(nullptr, 0) { SetDynamicPopup(true); }

    TBaseForm *PickForm() override { return this; }
    void RunQuery() override { ++Queries; }
    void FillGrid() override { ++Fills; }
    void SetPickMultiSelect(bool AValue) override { MultiSelect = AValue; }
    std::uint16_t GetPickObjectType() override { return otVehicle; }
    std::int32_t GetPickedCount() override { return std::int32_t(Ids.size()); }
    // Indices run from 0 to GetPickedCount() - 1; at() throws for one outside that range, so a
    // wrong loop in the caller shows up as a failure.
    std::int32_t GetPickedId(std::int32_t AN) override { return std::int32_t(Ids.at(std::size_t(AN))); }
    // No row record is offered, so a pick has to work from the ids alone.
    TSelectRecord *GetPickedRow(std::int32_t) override { return nullptr; }
    std::int32_t GetPickIdColumn() override { return 0; }
    std::int32_t GetPickTypeColumn() override { return 0; }

    std::vector<std::uint32_t> Ids;
    int Queries = 0;
    int Fills = 0;
    bool MultiSelect = false;
};

// What the host saw.
struct TEvents
{
    // One entry for an event, in the order they came: "added", "deleted", or "changed" with the
    // column index, so an edit of vcRegNo gives "changed 2".
    QStringList Log;
    std::vector<TBasicDataObject *> Added;
};

class ObjectsFrame : public TvTest::TvDatabaseTest
{
protected:
    // The base class comes first because the vehicles are stored through its database. The
    // language is loaded before a frame exists, since the delete questions compared below come
    // from it.
    void SetUp() override
    {
        TvDatabaseTest::SetUp();
        WindowsTest::LoadBuiltInLanguage();
        Objects = std::make_unique<TBasicObjectList>(otVehicle);
    }
    // The order matters: resetting Host also deletes the frame, its child, which was given a plain
    // pointer to Objects. The list may go after that, and the database last.
    void TearDown() override
    {
        Host.reset();
        Objects.reset();
        TvDatabaseTest::TearDown();
    }

    // A stored vehicle, its id.
    std::uint32_t StoreVehicle(const char *ACategory, const char *ARegNo)
    {
        TVehicle vehicle;
        vehicle.Category = QString::fromUtf8(ACategory);
        vehicle.RegNo = QString::fromUtf8(ARegNo);
        Store->InsertObjectTree(&vehicle);
        // The id is read after the insert, which is what gives the vehicle one. The local object
        // ends here; the record and its id remain.
        return vehicle.GetId();
    }

    // Stored vehicles read into the shown list, as an edit window loads its object.
    void LoadStored(const std::vector<std::pair<const char *, const char *>> &AVehicles)
    {
        for (const auto &[category, regNo] : AVehicles) {
            auto *vehicle = static_cast<TVehicle *>(Objects->AddNew());
            // The id must be set before Retrieve, which reads the record by it. A vehicle loaded
            // this way counts as stored: the first test finds its FInserted false.
            vehicle->SetId(StoreVehicle(category, regNo));
            vehicle->Retrieve(0);
        }
    }

    // Calling it again replaces Host and with it the earlier frame, which the store-on-change test
    // relies on in its second pass. The host is shown and activated before the rows are drawn,
    // because the tests check real focus and column widths.
    void MakeFrame(TNavigationMode AMode = nmControls)
    {
        Host = std::make_unique<QWidget>();
        Host->setWindowTitle(QStringLiteral("Pojazdy"));
        auto *layout = new QVBoxLayout(Host.get());
        Frame = new TVehiclesTestFrame(AMode, Host.get());
        layout->addWidget(Frame);
        Host->resize(520, 240);
        Host->show();
        Host->activateWindow();
        QApplication::setActiveWindow(Host.get());
        QApplication::processEvents();
        Frame->SetObjectList(Objects.get());
        Frame->RedrawList();
        // The handlers are attached after RedrawList, so nothing that the first drawing may raise
        // gets into the log.
        Frame->OnObjectAdded = [this](QObject *, TBasicDataObject *AObject) {
            Events.Log << QStringLiteral("added");
            Events.Added.push_back(AObject);
        };
        Frame->OnObjectsDeleted = [this](QObject *) { Events.Log << QStringLiteral("deleted"); };
        Frame->OnCellChanged = [this](QObject *, TBasicDataObject *, int AColumn) {
            Events.Log << QStringLiteral("changed %1").arg(AColumn);
        };
    }

    // Row counts the shown rows and Vehicle the objects in the list. The two indices part once a
    // stored object above is deleted, since it loses its row but keeps its place in Objects.
    TSmartListItem *Row(int AIndex) { return Frame->List()->Items()->Items(AIndex); }
    QString Cell(int ARow, int AColumn) { return Row(ARow)->GetValues(AColumn).AsText(); }
    TVehicle *Vehicle(int AIndex) { return static_cast<TVehicle *>(Objects->GetItem(AIndex)); }

    std::unique_ptr<TBasicObjectList> Objects;
    std::unique_ptr<QWidget> Host;
    // Owned by Host as a child widget, so it must not be used between Host.reset() and the next
    // MakeFrame.
    TVehiclesTestFrame *Frame = nullptr;
    TEvents Events;
};

} // namespace

// One stored vehicle is loaded first, so the new one is at index 1 and the flags of both kinds can
// be compared.
TEST_F(ObjectsFrame, AddGivesTheInsertedFlagAndStartsEditingTheFirstEditableCell)
{
    LoadStored({{"samochód osobowy", "KR 1234A"}});
    MakeFrame();
    // The host fills the category before the row is written, which is why the new cell already
    // shows it. The handler leaves the flag untouched, and the object is accepted by default.
    Frame->OnNewObject = [](QObject *, TBasicDataObject *AObject, bool &) {
        static_cast<TVehicle *>(AObject)->Category = QStringLiteral("samochód osobowy");
    };
    Click(Frame, "BAdd");
    ASSERT_EQ(2, Objects->GetItemCount());
    ASSERT_EQ(2, Frame->GetItemCount());
    EXPECT_TRUE(Vehicle(1)->FInserted);
    EXPECT_FALSE(Vehicle(0)->FInserted);
    EXPECT_EQ(Vehicle(1), TObjectsFrame::ItemObject(Row(1)));
    EXPECT_EQ(QStringLiteral("samochód osobowy"), Cell(1, vcCategory));
    EXPECT_EQ(QStringList({"added"}), Events.Log);
    // The check column is passed over: the caret is in the first text cell of the new row.
    EXPECT_TRUE(Row(1)->Cells(vcCategory)->Focused());

    // Refused before anything is made, or when the new object is refused.
    const struct
    {
        const char *Name;
        bool BeforeAdd, NewObject;
    } rows[] = {{"before add", false, true}, {"new object", true, false}};
    // Each pass refuses at one step and allows the other. Either refusal must return null, leave
    // both counts at 2 and keep the log at the single entry from the click above.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Frame->OnBeforeAdd = [&](QObject *, bool &AAllow) { AAllow = row.BeforeAdd; };
        Frame->OnNewObject = [&](QObject *, TBasicDataObject *, bool &AAllow) { AAllow = row.NewObject; };
        EXPECT_EQ(nullptr, Frame->AddNewObject());
        EXPECT_EQ(2, Objects->GetItemCount());
        EXPECT_EQ(2, Frame->GetItemCount());
        EXPECT_EQ(1, Events.Log.size());
    }
}

TEST_F(ObjectsFrame, PickingThreeWithTheSecondRefusedAddsTwoAndEditsTheThird)
{
    // The vehicles are stored once, outside the loop; both passes pick the same three ids into a
    // fresh list and frame.
    const std::uint32_t ids[] = {StoreVehicle("samochód osobowy", "KR 1001"), StoreVehicle("motocykl", "KR 1002"),
                                 StoreVehicle("samochód ciężarowy", "KR 1003")};
    const struct
    {
        const char *Name;
        bool BySource; // refused through OnCheckPickSource, else through OnNewPickedObject
    } rows[] = {{"source rejected", true}, {"copy refused", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The frame goes before its list is replaced, because it still points to the old one.
        Host.reset();
        Objects = std::make_unique<TBasicObjectList>(otVehicle);
        Events = TEvents();
        MakeFrame();
        TFakePickWnd pick;
        pick.Ids.assign(std::begin(ids), std::end(ids));
        Frame->SetPickWnd(&pick);
        Frame->FMultiPick = true;
        QStringList sources;
        Frame->OnPickSource = [&](QObject *, TBasicDataObject *ASource) {
            // Only the id is known yet.
            sources << QStringLiteral("%1:%2")
                           .arg(ASource->GetId())
                           .arg(static_cast<TVehicle *>(ASource)->RegNo.AsString());
        };
        // By now the source has been read in full, so its registration number can be compared.
        // Note the opposite senses: true in AReject drops the source, while true in AAccept keeps
        // the copy.
        Frame->OnCheckPickSource = [&](QObject *, TBasicDataObject *ASource, bool &AReject) {
            AReject = row.BySource && static_cast<TVehicle *>(ASource)->RegNo == QStringLiteral("KR 1002");
        };
        Frame->OnNewPickedObject = [&](QObject *, TBasicDataObject *AObject, bool &AAccept) {
            // The picked vehicle is copied as a new object: it takes the contents but not the id,
            // and is flagged as inserted.
            EXPECT_EQ(0u, AObject->GetId());
            AAccept = row.BySource || static_cast<TVehicle *>(AObject)->RegNo != QStringLiteral("KR 1002");
        };
        // The runner must exist before Pick is called, as it stands in for the user. Its callback
        // runs while the window is open, the one moment at which the popup parent can be checked.
        TScriptedModalRunner runner;
        runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
            EXPECT_EQ(&pick, AForm);
            EXPECT_EQ(Host.get(), pick.PopupParent());
            AForm->accept();
        }));
        TBasicDataObject *last = Frame->Pick();

        EXPECT_EQ(1, pick.Queries);
        EXPECT_EQ(1, pick.Fills);
        EXPECT_TRUE(pick.MultiSelect);
        EXPECT_EQ(nullptr, pick.PopupParent()); // released again
        // All three sources are announced, the refused one too. Nothing follows the colon because
        // the registration number is still empty when OnPickSource is raised.
        EXPECT_EQ(QStringList({QStringLiteral("%1:").arg(ids[0]), QStringLiteral("%1:").arg(ids[1]),
                               QStringLiteral("%1:").arg(ids[2])}),
                  sources);
        EXPECT_EQ(QStringList({"added", "added"}), Events.Log);
        ASSERT_EQ(2, Objects->GetItemCount());
        ASSERT_EQ(2, Frame->GetItemCount());
        // Pick returns the last object added. With KR 1002 refused, the third id ends up at index
        // 1, as do its row and its object.
        EXPECT_EQ(Vehicle(1), last);
        const std::pair<const char *, const char *> expected[] = {{"samochód osobowy", "KR 1001"},
                                                                  {"samochód ciężarowy", "KR 1003"}};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(0u, Vehicle(i)->GetId());
            EXPECT_TRUE(Vehicle(i)->FInserted);
            EXPECT_EQ(QString::fromUtf8(expected[i].first), Cell(i, vcCategory));
            EXPECT_EQ(QString::fromUtf8(expected[i].second), Cell(i, vcRegNo));
        }
        // The caret waits in the third row's first text cell for the window to be active again.
        EXPECT_EQ(Row(1)->Cells(vcCategory)->Control(), Host->focusWidget());
        QApplication::setActiveWindow(Host.get());
        QApplication::processEvents();
        EXPECT_TRUE(Row(1)->Cells(vcCategory)->Focused());
        // Adding several rows in one go must not leave an update open or the automatic arranging
        // switched off.
        EXPECT_FALSE(Frame->List()->UnderUpdate());
        EXPECT_TRUE(Frame->List()->AutoArrange);
        // The fake window ends with this pass while the frame lives on, so it is detached first.
        Frame->SetPickWnd(nullptr);
    }
}

TEST_F(ObjectsFrame, ACancelledPickRaisesNothing)
{
    MakeFrame();
    TFakePickWnd pick;
    pick.Ids = {StoreVehicle("motocykl", "KR 77")};
    Frame->SetPickWnd(&pick);
    int sources = 0;
    Frame->OnPickSource = [&](QObject *, TBasicDataObject *) { ++sources; };
    {
        // The inner block ends this runner before another one is set up further down.
        TScriptedModalRunner runner;
        runner.Expect(TScriptedModalRunner::Reject());
        Click(Frame, "SBPick");
    }
    EXPECT_EQ(0, sources);
    EXPECT_TRUE(Events.Log.isEmpty());
    EXPECT_EQ(0, Objects->GetItemCount());
    EXPECT_FALSE(Frame->List()->UnderUpdate());
    EXPECT_EQ(nullptr, pick.PopupParent());

    // Refused before the window opens, and without a window: nothing is shown at all.
    Frame->OnBeforePick = [](QObject *, bool &AAllow) { AAllow = false; };
    EXPECT_EQ(nullptr, Frame->Pick());
    Frame->OnBeforePick = nullptr;
    Frame->SetPickWnd(nullptr);
    // A runner with no expectations: no window is meant to open during the call below.
    TScriptedModalRunner none;
    EXPECT_EQ(nullptr, Frame->Pick());
    // The single query belongs to the cancelled pick; a refusal in OnBeforePick comes before the
    // query is run.
    EXPECT_EQ(1, pick.Queries);
}

TEST_F(ObjectsFrame, APickWindowThatIsGoneIsNotUsed)
{
    MakeFrame();
    auto pick = std::make_unique<TFakePickWnd>();
    Frame->SetPickWnd(pick.get());
    EXPECT_NE(nullptr, Frame->PickWnd());
    // The frame is not told of this by the test. PickWnd() must turn null by itself, after which
    // Pick gives null and the object type is 0.
    pick.reset();
    EXPECT_EQ(nullptr, Frame->PickWnd());
    TScriptedModalRunner none;
    EXPECT_EQ(nullptr, Frame->Pick());
    EXPECT_EQ(0u, Frame->GetPickObjectType());
}

// A move swaps contents between two objects instead of swapping the objects. Moving row 1 up puts
// "motocykl" and the check mark in row 0, yet row 0 still holds the object first. Code that keeps
// a pointer to an object therefore finds other contents behind it after a move.
TEST_F(ObjectsFrame, MovingExchangesTheContentsAndTheCheckMarksFollow)
{
    LoadStored({{"samochód osobowy", "KR 1"}, {"motocykl", "KR 2"}, {"autobus", "KR 3"}});
    MakeFrame();
    TBasicDataObject *first = Vehicle(0);
    TBasicDataObject *second = Vehicle(1);
    Row(1)->SetChecked(true);
    // Setting the check mark may itself be logged as a change, so the log is emptied before the
    // move is watched.
    Events.Log.clear();
    std::vector<std::pair<TBasicDataObject *, TBasicDataObject *>> moved;
    Frame->OnItemsMoved = [&](QObject *, TBasicDataObject *A, TBasicDataObject *B) { moved.push_back({A, B}); };

    EXPECT_TRUE(Frame->MoveCheckedUp());
    EXPECT_EQ(QStringLiteral("motocykl"), Vehicle(0)->Category.AsString());
    EXPECT_EQ(QStringLiteral("samochód osobowy"), Vehicle(1)->Category.AsString());
    EXPECT_EQ(QStringLiteral("motocykl"), Cell(0, vcCategory));
    EXPECT_EQ(first, TObjectsFrame::ItemObject(Row(0))); // the rows keep their objects
    EXPECT_EQ(second, TObjectsFrame::ItemObject(Row(1)));
    EXPECT_TRUE(Row(0)->Checked());
    EXPECT_FALSE(Row(1)->Checked());
    EXPECT_TRUE(Frame->IsFirstItemChecked());
    EXPECT_TRUE(Frame->IsObjectChecked(first));
    ASSERT_EQ(1u, moved.size());
    // The event names the object of the row that was moved first and that of its neighbour second,
    // as they stood before the exchange.
    EXPECT_EQ(second, moved[0].first);
    EXPECT_EQ(first, moved[0].second);
    EXPECT_TRUE(Events.Log.isEmpty()); // the rows written by the move raise no cell change

    // The ends do not move.
    EXPECT_FALSE(Frame->MoveItemUp(Row(0)));
    EXPECT_FALSE(Frame->MoveItemDown(Row(2)));
    EXPECT_EQ(QStringLiteral("autobus"), Cell(2, vcCategory));
    EXPECT_EQ(1u, moved.size());

    // Down, and a refusal that leaves both rows as they were.
    EXPECT_TRUE(Frame->MoveCheckedDown());
    EXPECT_EQ(QStringLiteral("samochód osobowy"), Cell(0, vcCategory));
    EXPECT_TRUE(Row(1)->Checked());
    Frame->OnBeforeMove = [](QObject *, TBasicDataObject *, bool &AAllow, TBasicDataObject *) { AAllow = false; };
    EXPECT_FALSE(Frame->MoveItemDown(Row(1)));
    EXPECT_EQ(QStringLiteral("motocykl"), Cell(1, vcCategory));
    EXPECT_EQ(QStringLiteral("autobus"), Cell(2, vcCategory));
    EXPECT_FALSE(Frame->MoveSelectedUp()); // nothing selected in the controls mode
}

TEST_F(ObjectsFrame, DeletingTheLastSelectedRowSelectsTheNewLastRowAtTheSameColumn)
{
    LoadStored({{"samochód osobowy", "KR 1"}, {"motocykl", "KR 2"}, {"autobus", "KR 3"}});
    // The selection calls need the grid mode; in the controls mode nothing is selected, and
    // MoveSelectedUp returns false there.
    MakeFrame(nmGrid);
    Row(2)->Select(vcRegNo);
    ASSERT_EQ(Row(2), Frame->List()->Items()->Selected());
    // Taken before the delete, because the row is gone afterwards. The pointer stays good since a
    // stored object is flagged and kept.
    TBasicDataObject *gone = Vehicle(2);
    EXPECT_TRUE(Frame->DeleteSelected());
    ASSERT_EQ(2, Frame->GetItemCount());
    EXPECT_EQ(Row(1), Frame->List()->Items()->Selected());
    EXPECT_EQ(vcRegNo, Frame->List()->Items()->SelectedCell()->Index());
    // A stored object stays in the list, flagged, and gets no row when the list is drawn anew.
    EXPECT_EQ(3, Objects->GetItemCount());
    EXPECT_TRUE(gone->FDeleted);
    EXPECT_EQ(QStringList({"deleted"}), Events.Log);
    Frame->RedrawList();
    EXPECT_EQ(2, Frame->GetItemCount());

    // Moving the selection in the grid keeps it on the moved contents.
    Row(1)->Select(vcCategory);
    EXPECT_TRUE(Frame->MoveSelectedUp());
    EXPECT_EQ(Row(0), Frame->List()->Items()->Selected());
    EXPECT_EQ(QStringLiteral("motocykl"), Cell(0, vcCategory));

    // The frame's question: No keeps the row.
    Frame->FConfirmDeleteSelected = true;
    {
        TScriptedMessageBoxes boxes;
        // No makes DeleteSelected return false, which differs from having nothing selected: that
        // gives true.
        boxes.Answer(IDNO);
        EXPECT_FALSE(Frame->DeleteSelected());
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(QStringLiteral("Na pewno usunąć zaznaczony element?"), boxes.Shown()[0].Request.Text);
        // MB_DEFBUTTON2 makes No the default button, so pressing Enter by habit keeps the row.
        EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Shown()[0].Request.Flags);
    }
    EXPECT_EQ(2, Frame->GetItemCount());
    Frame->FConfirmDeleteSelected = false;
    EXPECT_TRUE(Frame->DeleteSelected());
    EXPECT_TRUE(Frame->DeleteSelected());
    EXPECT_EQ(0, Frame->GetItemCount());
    EXPECT_EQ(nullptr, Frame->List()->Items()->Selected());
    EXPECT_TRUE(Frame->DeleteSelected()); // nothing selected: nothing to do
    // One delete at the start and two at the end make 3. Neither the refused delete nor the call
    // with nothing selected adds an event.
    EXPECT_EQ(3, Events.Log.count(QStringLiteral("deleted")));
}

TEST_F(ObjectsFrame, DeleteCheckedAsksOnceWithTheFramesOwnPrompt)
{
    LoadStored({{"samochód osobowy", "KR 1"}, {"motocykl", "KR 2"}});
    MakeFrame();
    TBasicDataObject *added = Frame->AddNewObject();
    ASSERT_NE(nullptr, added);
    // One stored vehicle (row 1) and the new one (row 2) are checked, so a single call meets both
    // ways of deleting.
    Row(1)->SetChecked(true);
    Row(2)->SetChecked(true);
    Events.Log.clear();
    std::vector<TBasicDataObject *> deleting;
    Frame->OnObjectDeleting = [&](QObject *, TBasicDataObject *AObject) { deleting.push_back(AObject); };
    Frame->FConfirmDeleteChecked = true;
    Frame->FDeleteCheckedPrompt = QStringLiteral("Usunąć zaznaczone pojazdy?");
    {
        TScriptedMessageBoxes boxes;
        // The answers are used up in order: No for the first DeleteChecked, Yes for the second.
        boxes.Answer(IDNO).Answer(IDYES);
        EXPECT_FALSE(Frame->DeleteChecked());
        EXPECT_EQ(3, Frame->GetItemCount());
        EXPECT_TRUE(deleting.empty());
        TBasicDataObject *stored = Vehicle(1);
        EXPECT_TRUE(Frame->DeleteChecked());
        ASSERT_EQ(2, boxes.Shown().size());
        EXPECT_EQ(QStringLiteral("Usunąć zaznaczone pojazdy?"), boxes.Shown()[1].Request.Text);
        // Objects are announced from the top row down, and not before the Yes. The new object has
        // left the list by now, so its pointer serves for comparison alone.
        EXPECT_EQ(std::vector<TBasicDataObject *>({stored, added}), deleting);
        EXPECT_TRUE(stored->FDeleted);
    }
    EXPECT_EQ(1, Frame->GetItemCount());
    EXPECT_EQ(QStringLiteral("samochód osobowy"), Cell(0, vcCategory));
    EXPECT_EQ(2, Objects->GetItemCount()); // the new object left the list at once
    EXPECT_EQ(QStringList({"deleted"}), Events.Log);

    // The language's question when the frame has none; nothing checked still tells the host once.
    Frame->FDeleteCheckedPrompt.clear();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    // No row is checked any more, yet the question is asked, the result is true and the host gets
    // one more "deleted".
    EXPECT_TRUE(Frame->DeleteChecked());
    ASSERT_EQ(1, boxes.Shown().size());
    EXPECT_EQ(QStringLiteral("Na pewno usunąć zaznaczone elementy?"), boxes.Shown()[0].Request.Text);
    EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Shown()[0].Request.Flags);
    EXPECT_EQ(1, Frame->GetItemCount());
    EXPECT_EQ(QStringList({"deleted", "deleted"}), Events.Log);
}

TEST_F(ObjectsFrame, TheRowsDeleteButtonAsksTheHost)
{
    LoadStored({{"samochód osobowy", "KR 1"}});
    MakeFrame();
    TBasicDataObject *added = Frame->AddNewObject();
    bool allow = false;
    std::vector<TBasicDataObject *> asked;
    // A refusal is recorded as well, so the order of asked shows how often the host was consulted
    // about an object.
    Frame->OnBeforeDelete = [&](QObject *, TBasicDataObject *AObject, bool &AAllow) {
        asked.push_back(AObject);
        AAllow = allow;
    };
    // The button is looked up anew on each use, because the rows and their bars change as rows are
    // deleted.
    auto deleteButton = [&](int ARow) { return Row(ARow)->Bar()->findChild<QToolButton *>(QStringLiteral("BDelete")); };
    ASSERT_NE(nullptr, deleteButton(1));
    EXPECT_EQ(nullptr, Row(1)->Bar()->findChild<QToolButton *>(QStringLiteral("BUp")));
    QTest::mouseClick(deleteButton(1), Qt::LeftButton);
    EXPECT_EQ(2, Frame->GetItemCount());
    EXPECT_EQ(2, Objects->GetItemCount());
    allow = true;
    QTest::mouseClick(deleteButton(1), Qt::LeftButton);
    // Pending events are run before counting, so that any work put off until after the button's
    // click is done.
    QApplication::processEvents();
    EXPECT_EQ(1, Frame->GetItemCount());
    EXPECT_EQ(1, Objects->GetItemCount()); // new: gone at once
    QTest::mouseClick(deleteButton(0), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(0, Frame->GetItemCount());
    ASSERT_EQ(1, Objects->GetItemCount()); // stored: flagged until the host saves
    EXPECT_TRUE(Vehicle(0)->FDeleted);
    // The new vehicle appears twice, once refused and once allowed, followed by the stored one.
    EXPECT_EQ(std::vector<TBasicDataObject *>({added, added, Vehicle(0)}), asked);
    EXPECT_EQ(2, Events.Log.count(QStringLiteral("deleted")));
}

TEST_F(ObjectsFrame, StoreOnChangeWritesTheRowBackBeforeTheCellChangedEvent)
{
    LoadStored({{"samochód osobowy", "KR 1"}});
    const struct
    {
        const char *Name;
        bool StoreOnChange;
        // Object is the expected number in the vehicle and Shown the text in the cell. With
        // storing on, typing "wa 5" gives "WA 5" in both; without it the vehicle keeps "KR 1" and
        // the cell "wa 5".
        const char *Object, *Shown;
    } rows[] = {{"store on change", true, "WA 5", "WA 5"}, {"without", false, "KR 1", "wa 5"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The bulk store at the end of the first pass leaves "WA 5" in the shared vehicle, so the
        // starting value is put back.
        Vehicle(0)->RegNo = QStringLiteral("KR 1");
        Events = TEvents();
        MakeFrame();
        Frame->FStoreOnChange = row.StoreOnChange;
        QStringList seen;
        Frame->OnCellChanged = [&](QObject *, TBasicDataObject *AObject, int AColumn) {
            // The store must be finished when the host is told, so that a handler reads the new
            // value and is not taken for part of the store.
            EXPECT_FALSE(Frame->StoringChange());
            if (AColumn == vcRegNo)
                seen << static_cast<TVehicle *>(AObject)->RegNo.AsString();
        };
        auto *edit = qobject_cast<QLineEdit *>(Row(0)->Cells(vcRegNo)->Control());
        ASSERT_NE(nullptr, edit);
        edit->setFocus();
        edit->selectAll();
        edit->del();
        TypeText(edit, QStringLiteral("wa 5"));
        ASSERT_FALSE(seen.isEmpty());
        // Clearing and typing raise the event several times, so the last value seen is the one
        // that counts.
        EXPECT_EQ(QString::fromLatin1(row.Object), seen.last());
        EXPECT_EQ(QString::fromLatin1(row.Object), Vehicle(0)->RegNo.AsString());
        EXPECT_EQ(QString::fromLatin1(row.Shown), Cell(0, vcRegNo));
        // With storing on, every store so far must have come from an edit, so both counters agree;
        // without it there must be none.
        EXPECT_EQ(row.StoreOnChange ? Frame->Stores : 0, Frame->StoresOfChanges);
        EXPECT_FALSE(Frame->StoringChange());
        // A bulk store is not a change of the user's.
        const int changes = Frame->StoresOfChanges;
        EXPECT_TRUE(Frame->StoreAllItems(true));
        EXPECT_EQ(changes, Frame->StoresOfChanges);
        // Holds in both passes: without storing on change, this bulk store is what first brings
        // the typed text to the vehicle.
        EXPECT_EQ(QStringLiteral("WA 5"), Vehicle(0)->RegNo.AsString());
    }
}

TEST_F(ObjectsFrame, ARowThatDoesNotValidateStaysAndKeepsTheFocusOnItsCell)
{
    // The middle vehicle has no registration number, so the fault lies between two valid rows.
    LoadStored({{"samochód osobowy", "KR 1"}, {"motocykl", ""}, {"autobus", "KR 3"}});
    MakeFrame();
    Row(0)->SetValues(vcCategory, TSmartListValue::Text(QStringLiteral("bus")));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(Frame->StoreAllItems(true));
    ASSERT_EQ(1, boxes.Shown().size());
    EXPECT_EQ(QStringLiteral("Podaj numer rejestracyjny pojazdu."), boxes.Shown()[0].Request.Text);
    EXPECT_EQ(3, Frame->GetItemCount());
    EXPECT_TRUE(Row(1)->Cells(vcRegNo)->Focused());
    EXPECT_EQ(QStringLiteral("bus"), Vehicle(0)->Category.AsString()); // written before the fault
    EXPECT_EQ(QStringLiteral("autobus"), Vehicle(2)->Category.AsString());
    // Without validation every row is written.
    Row(2)->SetValues(vcCategory, TSmartListValue::Text(QStringLiteral("trolejbus")));
    // The middle row is still blank, but with validation off ItemToObject returns true before any
    // message, and the last row gets written.
    EXPECT_TRUE(Frame->StoreAllItems(false));
    EXPECT_EQ(QStringLiteral("trolejbus"), Vehicle(2)->Category.AsString());
}

TEST_F(ObjectsFrame, ColumnRatiosNeedOneRatioPerColumn)
{
    MakeFrame();
    const std::vector<double> first = Frame->ColumnRatios();
    ASSERT_EQ(4u, first.size());
    TSmartListColumns *columns = Frame->List()->Columns();
    const int width = columns->Columns(vcCategory)->Width();
    EXPECT_GT(width, 100);
    // Two shares for four columns: the whole call is ignored, and neither the stored ratios nor
    // the widths change.
    Frame->SetColumnRatios({0.5, 0.5});
    EXPECT_EQ(first, Frame->ColumnRatios());
    EXPECT_EQ(width, columns->Columns(vcCategory)->Width());
    // The second column's share falls from 0.45 of 1.0 to 0.2 of 0.6, about 0.33, so it gets
    // narrower in a host of the same size.
    Frame->SetColumnRatios({0.1, 0.2, 0.2, 0.1});
    const int narrow = columns->Columns(vcCategory)->Width();
    EXPECT_LT(narrow, width);
    Host->resize(800, 240);
    QApplication::processEvents();
    Frame->Reload();
    EXPECT_GT(columns->Columns(vcCategory)->Width(), narrow);
    // Room for a vertical scroll bar is taken off whether or not one is shown, so the widths do
    // not depend on the number of rows.
    const int usable =
        Frame->List()->contentsRect().width() - Frame->List()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The shares fill the list's width in their proportions.
    EXPECT_EQ(int(usable * 0.2 / (0.1 + 0.2 + 0.2 + 0.1)), columns->Columns(vcCategory)->Width());
}

TEST_F(ObjectsFrame, AColumnTakesTheWidthOfALongerValueLoadedOrWritten)
{
    LoadStored({{"motocykl", "kr 1"}, {"motocykl", "wx 1234567"}});
    MakeFrame();
    // In a host this narrow the column's share of 0.32 is at most about 76 pixels, so the width
    // has to come from the longer value.
    Host->resize(240, 240);
    QApplication::processEvents();
    Frame->Reload();
    TSmartListColumn *column = Frame->List()->Columns()->Columns(vcRegNo);
    // Measured on each call, since the text of row 0 changes below.
    const auto whole = [this](int ARow) { return Row(ARow)->Cells(vcRegNo)->WholeWidth(); };
    ASSERT_GT(whole(1), whole(0));
    EXPECT_GE(column->Width(), whole(1)) << "the loaded value";
    const int loaded = column->Width();
    // Values that fit leave the columns as they are; a longer one widens its column.
    Row(0)->SetValues(vcRegNo, TSmartListValue::Text(QStringLiteral("kr 2")));
    EXPECT_EQ(loaded, column->Width());
    // Writing the cell is enough to widen the column; no Reload is called in between.
    Row(0)->SetValues(vcRegNo, TSmartListValue::Text(QStringLiteral("wx 1234567 890")));
    EXPECT_GT(column->Width(), loaded);
    EXPECT_GE(column->Width(), whole(0)) << "the written value";
}

TEST_F(ObjectsFrame, ARowAddedWithALongerValueWidensItsColumn)
{
    LoadStored({{"motocykl", "kr 1"}, {"motocykl", "wx 1234567"}});
    MakeFrame();
    Host->resize(240, 240);
    QApplication::processEvents();
    Frame->Reload();
    TSmartListColumn *column = Frame->List()->Columns()->Columns(vcRegNo);
    const int loaded = column->Width();
    // The long number is set while the object is being made, so the row is born with it and no
    // later cell write could do the widening.
    Frame->OnNewObject = [](QObject *, TBasicDataObject *AObject, bool &) {
        static_cast<TVehicle *>(AObject)->RegNo = QStringLiteral("wx 1234567 890");
    };
    Click(Frame, "BAdd");
    ASSERT_EQ(3, Frame->GetItemCount());
    const int whole = Row(2)->Cells(vcRegNo)->WholeWidth();
    // Makes sure that the new value did not fit the old width; otherwise the last check would
    // prove nothing.
    ASSERT_GT(whole, loaded);
    EXPECT_GE(column->Width(), whole);
}

TEST_F(ObjectsFrame, ClearAllEmptiesTheListWithoutEvents)
{
    LoadStored({{"samochód osobowy", "KR 1"}, {"motocykl", "KR 2"}});
    MakeFrame();
    Frame->AddNewObject();
    // AddNewObject has just logged "added", which must not be mistaken for an event of ClearAll.
    Events.Log.clear();
    Frame->ClearAll();
    EXPECT_EQ(0, Frame->GetItemCount());
    // Three rows are cleared, but two objects remain: the new one is dropped and the two stored
    // ones are flagged as deleted.
    EXPECT_EQ(2, Objects->GetItemCount());
    EXPECT_EQ(2, Objects->CountDeleted());
    EXPECT_TRUE(Events.Log.isEmpty());
    EXPECT_FALSE(Frame->Updating());
}

TEST_F(ObjectsFrame, ScreenshotOfAFrameWithTypedRowsAndItsButtons)
{
    LoadStored({{"samochód osobowy", "KR 4521C"}, {"motocykl", "WA 1187"}, {"samochód ciężarowy", "KT 90210"}});
    MakeFrame();
    // A concrete frame's own button in the strip.
    auto *suggest = new QPushButton(QStringLiteral("Zaproponuj"), Frame);
    // A concrete frame can place its own buttons among the standard ones; the index is the
    // position in the strip's layout.
    Frame->ButtonStrip->insertWidget(2, suggest);
    Frame->OnNewObject = [](QObject *, TBasicDataObject *AObject, bool &) {
        static_cast<TVehicle *>(AObject)->Category = QStringLiteral("samochód osobowy");
    };
    TFakePickWnd pick;
    Frame->SetPickWnd(&pick);
    Click(Frame, "BAdd");
    auto *edit = qobject_cast<QLineEdit *>(Row(3)->Cells(vcRegNo)->Control());
    ASSERT_NE(nullptr, edit);
    edit->setFocus();
    TypeText(edit, QStringLiteral("KRA ŁÓ12"));
    Row(1)->SetChecked(true);
    QApplication::processEvents();
    // The cell keeps the Polish letters and the space exactly as typed.
    EXPECT_EQ(QStringLiteral("KRA ŁÓ12"), Cell(3, vcRegNo));
    EXPECT_LT(Frame->List()->geometry().bottom(), Frame->BAdd->geometry().top());
    EXPECT_FALSE(SaveScreenshot(Host.get(), QStringLiteral("objects_frame")).isEmpty());
    // The local window ends before TearDown deletes the frame, so it is detached here.
    Frame->SetPickWnd(nullptr);
}
