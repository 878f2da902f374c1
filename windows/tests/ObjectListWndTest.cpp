// The list-window manager in both view modes, the base list window's styling, actions and
// object operations over a trip database, with a fake trip editor.

#include "ObjectListTestSupport.h"
#include "WindowsTestSupport.h"

#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedModalRunner.h"

#include "core/Dbappclientext.h"
#include "shell/GuardedApplication.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

using Messageboxes::TScriptedMessageBoxes;

// The header only declares the static members; the program needs exactly one definition of each.
int TTestListWnd::Instances = 0;
TObjectBaseWnd *TTestListWnd::EditWnd = nullptr;

namespace {

// ---------------------------------------------------------------------------------------
// The manager

TEST_F(ObjectListTest, ANullVariableOpensNothing)
{
    int events = 0;
    XDI()->FOnFormCreated = [&](TObjectListBaseWnd *, int) { ++events; };
    // The window type has to be spelled out, since a bare nullptr gives the template nothing to
    // deduce it from.
    XDI()->ShowForm<TTestListWnd>(nullptr, 0);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(XDI()->Forms().empty());
}

TEST_F(ObjectListTest, ModeZeroShowsModallyHidesAndReuses)
{
    AddTrips(12);
    XDI()->SetMode(0);
    QMenu menu;
    XDI()->SetWindowMenu(&menu);
    int created = 0, queried = 0, filled = 0;
    // The second argument of ShowForm is handed on to the handlers, so the 1 passed below must
    // arrive here.
    XDI()->FOnFormCreated = [&](TObjectListBaseWnd *, int AArg) {
        ++created;
        EXPECT_EQ(AArg, 1);
    };
    XDI()->FOnFormQueried = [&](TObjectListBaseWnd *, int) { ++queried; };
    XDI()->FOnFormFilled = [&](TObjectListBaseWnd *, int) { ++filled; };
    // The manager clears the variable when TearDown closes its windows, after this body.
    static TTestListWnd *variable;
    // A static is initialised just once per process, so it is nulled by hand for the case that the
    // test is repeated.
    variable = nullptr;
    TScriptedModalRunner runner;
    // The script has to be queued before ShowForm, because in mode 0 that call does not return
    // until the window is closed. The checks inside therefore run while the window is open.
    runner.Expect("TTestListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *wnd = static_cast<TTestListWnd *>(AForm);
                      EXPECT_FALSE(wnd->IsMdiChild());
                      // Mode 0 filters through the panel and mode 1 through the column headers, so
                      // this set of checks is the reverse of the one in the MDI test.
                      EXPECT_FALSE(wnd->SelectResultFrame->FHeaderFiltersEnabled);
                      EXPECT_TRUE(wnd->FFilterPanel->isVisible());
                      EXPECT_TRUE(wnd->FSidePanel->isVisible());
                      EXPECT_EQ(wnd->SelectResultFrame->GetRowCount(), 12);
                      wnd->AShowSearch->setChecked(true);
                      wnd->ShowSearchPanel();
                      // Lets the newly opened search panel be laid out and painted before the
                      // picture is taken.
                      QApplication::processEvents();
                      SaveScreenshot(wnd, QStringLiteral("ObjectListWnd-mode0"));
                      Click(wnd, "BClose");
                  }));
    XDI()->ShowForm(&variable, 1);
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(variable->FCreatedByXDI);
    // Closing a modal list only hides it. The manager keeps it, which is what makes the reuse
    // below possible.
    EXPECT_FALSE(variable->isVisible());
    EXPECT_EQ(XDI()->Forms().size(), 1u);
    // Modal windows get no entry in the window menu.
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_EQ(variable->Runs, 1);

    // The second opening queries the same window again; it is not made anew.
    TTestListWnd *first = variable;
    // Added while the window is hidden: the reopened list must show 12 + 2 = 14 rows, which proves
    // that it was queried again.
    AddTrips(2);
    runner.Expect("TTestListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      EXPECT_EQ(static_cast<TTestListWnd *>(AForm)->SelectResultFrame->GetRowCount(), 14);
                      AForm->reject();
                  }));
    XDI()->ShowForm(&variable, 1);
    EXPECT_EQ(variable, first);
    EXPECT_EQ(variable->Runs, 2);
    // Two openings give one creation but two queries and two fills.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(queried, 2);
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(TTestListWnd::Instances, 1);
    // Nothing is queried behind a modal window.
    XDI()->RequeryAll();
    EXPECT_EQ(variable->Runs, 2);
}

TEST_F(ObjectListTest, ModeOneMakesMdiChildrenListedInTheMenu)
{
    AddTrips(25);
    QMdiArea area;
    area.resize(1000, 640);
    area.show();
    QMenu menu;
    // An entry the manager does not own. It must stay at index 0 while the manager adds and
    // removes its own entry behind it.
    menu.addAction(QStringLiteral("Widok prosty"));
    XDI()->SetMdiArea(&area);
    XDI()->SetWindowMenu(&menu);
    XDI()->SetMode(1);
    int created = 0, queried = 0;
    XDI()->FOnFormCreated = [&](TObjectListBaseWnd *, int) { ++created; };
    XDI()->FOnFormQueried = [&](TObjectListBaseWnd *, int) { ++queried; };
    // The manager clears the variable when TearDown closes its windows, after this body.
    static TTestListWnd *variable;
    variable = nullptr;
    XDI()->ShowForm(&variable, 0);
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(variable->IsMdiChild());
    EXPECT_TRUE(variable->SelectResultFrame->FHeaderFiltersEnabled);
    EXPECT_FALSE(variable->FFilterPanel->isVisible());
    EXPECT_FALSE(variable->FSidePanel->isVisible());
    // The earlier entry plus the one for the new window, which is labelled with the window's
    // title.
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("Delegacje krajowe"));
    // Header filters sit on the column headers.
    EXPECT_GT(variable->SelectResultFrame->GetHeaderFilterCount(), 0);
    QApplication::processEvents();
    SaveScreenshot(&area, QStringLiteral("ObjectListWnd-mdi"));

    // Opened again: only brought to the front.
    XDI()->ShowForm(&variable, 0);
    // Unlike in mode 0, opening a window that is already there does not query again, so the
    // counters stay at 1.
    EXPECT_EQ(variable->Runs, 1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(queried, 1);
    // Data changed behind it: a requery of every managed window.
    AddTrips(1);
    XDI()->RequeryAll();
    EXPECT_EQ(variable->Runs, 2);
    // The 25 trips from the start and the one added behind the open window.
    EXPECT_EQ(variable->SelectResultFrame->GetRowCount(), 26);

    // The caption renames the menu item, also when it does not change.
    menu.actions().at(1)->setText(QStringLiteral("x"));
    // Passing the same caption is deliberate: the menu text must be written again even if the
    // title is equal, or the "x" would stay.
    variable->SetCaption(variable->GetCaption());
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("Delegacje krajowe"));

    // Closed by its own close box: freed, variable cleared, menu item gone.
    QPointer<TTestListWnd> watched = variable;
    // Inside an MDI area the form's parent widget is the sub-window frame, and that is what the
    // close box acts on.
    qobject_cast<QMdiSubWindow *>(variable->parentWidget())->close();
    EXPECT_EQ(variable, nullptr);
    EXPECT_EQ(menu.actions().size(), 1);
    EXPECT_TRUE(XDI()->Forms().empty());
    // Deferred deletions wait for an event loop, and none is running here, so they are delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(ObjectListTest, ALargeMdiWindowIsShrunkToTheClientArea)
{
    struct TCase
    {
        // The first row is the client area and the wanted size, the second the expected position
        // and size.
        int ClientW, ClientH, W, H;
        int Left, Top, OutW, OutH;
    };
    const TCase cases[] = {
        {1000, 600, 500, 300, 250, 150, 500, 300}, // fits: centred
        {600, 400, 900, 700, 8, 8, 584, 384},      // too big: shrunk by the scroll bars, then centred
        {600, 400, 500, 395, 50, 8, 500, 384},     // only too high
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ClientW << "x" << c.ClientH << " " << c.W << "x" << c.H);
        // The position starts at -1 so that a value left unset would fail. Width and height go in
        // as the wanted size and come back as the final one.
        int left = -1, top = -1, w = c.W, h = c.H;
        // 16 is the scroll bar allowance taken off each side's length. For a client of 600x400 the
        // limit is 584x384, and centring gives (600 - 584) / 2 = 8. In the third case a height of
        // 395 is below 400 but above 384, so it is cut to 384, while the width of 500 stays and
        // lands at (600 - 500) / 2 = 50.
        TXDI::PlaceInClient(c.ClientW, c.ClientH, 16, left, top, w, h);
        EXPECT_EQ(left, c.Left);
        EXPECT_EQ(top, c.Top);
        EXPECT_EQ(w, c.OutW);
        EXPECT_EQ(h, c.OutH);
    }
}

TEST_F(ObjectListTest, SwitchingModesDestroysTheManagersWindowsOnly)
{
    AddTrips(3);
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    QMenu menu;
    XDI()->SetMdiArea(&area);
    XDI()->SetWindowMenu(&menu);
    // Must exist before the first switch, as it counts from there. It is no list window, which
    // shows that other forms are told about the mode as well.
    TNotifiedWnd other;
    XDI()->SetMode(1);
    // A switch sends one notification before and one after.
    EXPECT_EQ(other.Before, 1);
    EXPECT_EQ(other.After, 1);
    // The same mode again changes nothing.
    XDI()->SetMode(1);
    EXPECT_EQ(other.After, 1);

    // Static for the same reason as above: TearDown may clear them.
    static TTestListWnd *a, *b;
    a = nullptr;
    b = nullptr;
    // The manager tells windows apart by the variable, not by the class, so two variables of one
    // type give two windows.
    XDI()->ShowForm(&a, 0);
    XDI()->ShowForm(&b, 0);
    TTestListWnd own; // not the manager's: it survives
    // Two managed windows and the one on the stack. Only the managed two are in the menu.
    EXPECT_EQ(TTestListWnd::Instances, 3);
    EXPECT_EQ(menu.actions().size(), 2);
    XDI()->SetMode(0);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_TRUE(XDI()->Forms().empty());
    EXPECT_TRUE(menu.actions().isEmpty());
    // Only the stack window is left. No deferred deletes are sent first, so a mode switch destroys
    // its windows at once, unlike closing one by its close box.
    EXPECT_EQ(TTestListWnd::Instances, 1);
    // One notification for each of the two real switches; the repeated SetMode(1) added none.
    EXPECT_EQ(other.After, 2);

    // The next opening makes the window in the new style.
    TScriptedModalRunner runner;
    // The variable was nulled by the switch, so this opening constructs a new window, and it must
    // no longer be an MDI child.
    runner.Expect("TTestListWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      EXPECT_FALSE(static_cast<TTestListWnd *>(AForm)->IsMdiChild());
                      AForm->reject();
                  }));
    XDI()->ShowForm(&a, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsMdiChild());
}

TEST_F(ObjectListTest, CloseAllStopsAtAWindowThatRefuses)
{
    AddTrips(3);
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    XDI()->SetMdiArea(&area);
    XDI()->SetMode(1);
    EXPECT_TRUE(XDI()->CloseAll()); // no windows
    // Static for the same reason as above: TearDown may clear them.
    static TTestListWnd *a, *b;
    a = nullptr;
    b = nullptr;
    XDI()->ShowForm(&a, 0);
    XDI()->ShowForm(&b, 0);
    // One refusal makes the whole call return false, and the other window must stay open as well.
    a->AllowClose = false;
    EXPECT_FALSE(XDI()->CloseAll());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(XDI()->Forms().size(), 2u);

    a->AllowClose = true;
    EXPECT_TRUE(XDI()->CloseAll());
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_TRUE(XDI()->Forms().empty());
    // Closed windows are only scheduled for deletion, so the instance count reaches 0 after these
    // events are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TTestListWnd::Instances, 0);
}

// ---------------------------------------------------------------------------------------
// The window

TEST_F(ObjectListTest, ActionsFollowTheSelection)
{
    TTestListWnd *wnd = MakeList(4);
    EXPECT_EQ(wnd->AOpen->text(), QStringLiteral("Edytuj..."));
    // Applies the language texts. AShowSearch was created without a caption and has one only after
    // this call, while ADelete must still read the same.
    GTL_UpdateMe(static_cast<TBaseForm *>(wnd));
    EXPECT_EQ(wnd->ADelete->text(), QStringLiteral("Usuń"));
    EXPECT_EQ(wnd->AShowSearch->text(), QStringLiteral("Pokaż panel wyszukiwania"));
    EXPECT_EQ(wnd->ADelete->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(wnd->ASelectAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    struct TCase
    {
        // Selected is the number of rows picked, Multi the grid's selection mode; the three flags
        // are the expected enabled states. Opening needs exactly one row here, while deleting and
        // picking need at least one.
        int Selected;
        bool Multi;
        bool Open, Delete, Pick;
    };
    const TCase cases[] = {
        {0, true, false, false, false},  {1, true, true, true, true},  {2, true, false, true, true},
        {0, false, false, false, false}, {1, false, true, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Selected << " selected, multi " << c.Multi);
        // The mode is set before the rows are picked, and each case starts from an empty selection
        // so that nothing carries over from the one before.
        wnd->SelectResultFrame->SetMultiSelect(c.Multi);
        wnd->SelectResultFrame->ClearSelection();
        for (int i = 0; i < c.Selected; ++i)
            wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[i]));
        // Stops the test if the selection is not what the case asks for, since the states checked
        // below would mean nothing.
        ASSERT_EQ(wnd->SelectResultFrame->GetSelCount(), c.Selected);
        wnd->UpdateActionStates();
        EXPECT_EQ(wnd->AOpen->isEnabled(), c.Open);
        EXPECT_EQ(wnd->ADelete->isEnabled(), c.Delete);
        EXPECT_EQ(wnd->APick->isEnabled(), c.Pick);
    }
    // The minimum size by the screen's resolution, as no design set one.
    EXPECT_EQ(wnd->minimumWidth(), wnd->logicalDpiX() * 700 / 120);
}

TEST_F(ObjectListTest, OpenEditsTheFirstSelectedRowAndReselectsIt)
{
    TTestListWnd *wnd = MakeList(6);
    // Picked in reverse on purpose: Ids[4] comes first, yet the editor must open Ids[1], which
    // stands higher in the list.
    wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[4]));
    wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[1]));
    // MakeList has already run the query, so later checks compare with this starting value.
    const int runs = wnd->Runs;
    TScriptedModalRunner runner;
    runner.Expect("TFakeTripWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      // The first selected row in the list's order.
                      EXPECT_EQ(Editor->FObjectId, static_cast<std::int32_t>(Ids[1]));
                      EXPECT_EQ(Editor->ENumber->text(), QStringLiteral("K/2/2024"));
                      // The list is the editor's popup parent only while the editor is shown;
                      // after OpenSelected it must be null again.
                      EXPECT_EQ(Editor->PopupParent(), wnd);
                      Editor->ENumber->setText(QStringLiteral("K/2a/2024"));
                      Click(Editor.get(), "BSave");
                  }));
    int edited = 0;
    wnd->FOnRecordEdited = [&](TObjectListBaseWnd *, std::int32_t AId, TSelectRecord *ARow) {
        ++edited;
        EXPECT_EQ(AId, static_cast<std::int32_t>(Ids[1]));
        EXPECT_NE(ARow, nullptr);
    };
    // Returns once the scripted editor has closed, so the edited row and the repeated query can be
    // checked right away.
    wnd->OpenSelected();
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(wnd->Runs, runs + 1);
    EXPECT_EQ(Editor->PopupParent(), nullptr);
    // Reads the trips from the database rather than from the grid, to prove that the change was
    // stored. Cell 2 of a row holds the trip's number.
    const TQueryLists trips = TvDatabaseTest::Query(lqTrips);
    bool found = false;
    for (std::int32_t r = 0; r < trips.RowCount(); ++r) {
        found = found || trips.Cell(r, 2) == QStringLiteral("K/2a/2024");
    }
    EXPECT_TRUE(found);

    // Cancel: no query and nothing stored.
    runner.Expect("TFakeTripWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      Editor->ENumber->setText(QStringLiteral("zmiana"));
                      Click(Editor.get(), "BCancel");
                  }));
    wnd->OpenSelected();
    // Still the one extra run from the saved edit, so cancelling added none.
    EXPECT_EQ(wnd->Runs, runs + 1);
    EXPECT_EQ(edited, 1);
}

TEST_F(ObjectListTest, AStoreThatFailsKeepsTheEditorOpenAndTheListAsItWas)
{
    TTestListWnd *wnd = MakeList(3);
    wnd->SelectResultFrame->SelectById(static_cast<std::int32_t>(Ids[0]));
    const int runs = wnd->Runs;
    // Makes StoreAndValidate return false before it touches the trip.
    Editor->FailStore = true;
    TScriptedModalRunner runner;
    runner.Expect("TFakeTripWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      Editor->ENumber->setText(QStringLiteral("ZŁY"));
                      Click(Editor.get(), "BSave");
                      EXPECT_TRUE(Editor->isVisible());
                  }));
    wnd->OpenSelected();
    // Exactly one attempt was made, so the unchanged list and trip below come from the failure and
    // not from a click that never arrived.
    EXPECT_EQ(Editor->Stores, 1);
    EXPECT_EQ(wnd->Runs, runs);
    EXPECT_EQ(TvDatabaseTest::Query(lqTrips).Cell(0, 2), QStringLiteral("K/1/2024"));
}

TEST_F(ObjectListTest, AddSelectsTheNewRow)
{
    TTestListWnd *wnd = MakeList(5);
    TScriptedModalRunner runner;
    runner.Expect("TFakeTripWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      // Id 0 together with load mode 1 is what makes the fake editor insert a trip
                      // rather than update one.
                      EXPECT_EQ(Editor->FObjectId, 0);
                      EXPECT_EQ(Editor->FLoadMode, 1);
                      Editor->ENumber->setText(QStringLiteral("A/1/2024"));
                      Click(Editor.get(), "BSave");
                  }));
    wnd->AddObject();
    // The insert wrote the new key into the editor. If it were still 0, the comparison with the
    // selected id would prove nothing.
    ASSERT_NE(Editor->FObjectId, 0);
    EXPECT_EQ(wnd->SelectResultFrame->GetRowCount(), 6);
    ASSERT_EQ(wnd->SelectResultFrame->GetSelCount(), 1);
    EXPECT_EQ(wnd->SelectResultFrame->GetSelectedId(0), Editor->FObjectId);
    // No prepared object: nothing is shown.
    wnd->AddPreparedObject();
    // The one window shown is the editor from AddObject, so the second call opened none.
    EXPECT_EQ(runner.Shown().size(), 1);
}

TEST_F(ObjectListTest, DeleteSendsOneRequestForAllSelectedIds)
{
    TTestListWnd *wnd = MakeList(8);
    // Picked out of order on purpose: the request must list the ids in the grid's order, 0, 1, 3,
    // 4, 6, and not in the order of picking.
    for (int i : {6, 1, 3, 4, 0})
        wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[i]));
    ASSERT_EQ(wnd->SelectResultFrame->GetSelCount(), 5);
    const int runs = wnd->Runs;

    // No: nothing deleted, nothing queried, the selection stays.
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        Recorder.Requests.clear();
        wnd->ADelete->trigger();
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Na pewno chcesz usunąć zaznaczone obiekty?"));
        // The second button is No, so pressing Enter without reading does not delete.
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(boxes.Shown()[0].Request.Flags & MB_ICONMASK, unsigned(MB_ICONQUESTION));
        EXPECT_TRUE(Recorder.DeleteIds().isEmpty());
        EXPECT_EQ(wnd->Runs, runs);
        EXPECT_EQ(wnd->SelectResultFrame->GetSelCount(), 5);
    }
    // A refused request: the error passes on and nothing is queried.
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Recorder.RefuseDeletes = true;
        // Called directly rather than through the action, because Qt does not support exceptions
        // that pass through signal delivery.
        EXPECT_THROW(wnd->DeleteSelected(), Network::EDatabaseError);
        // Reset so that the delete further down can go through.
        Recorder.RefuseDeletes = false;
        EXPECT_EQ(wnd->Runs, runs);
        EXPECT_EQ(TvDatabaseTest::Query(lqTrips).RowCount(), 8);
    }
    // Yes: one request, five ids in the selection's order, one requery.
    QByteArray Expected;
    // Built before the delete, while the five rows are still selected. The check after it pins the
    // same string to the known ids, so both the order and the ';' separator are covered.
    for (std::int32_t i = 0; i < 5; ++i)
        Expected += (i ? ";" : "") + QByteArray::number(wnd->SelectResultFrame->GetSelectedId(i));
    EXPECT_EQ(Expected, QByteArray::number(Ids[0]) + ';' + QByteArray::number(Ids[1]) + ';' + QByteArray::number(Ids[3])
                            + ';' + QByteArray::number(Ids[4]) + ';' + QByteArray::number(Ids[6]));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    // Drops the refused request from above, which was recorded too and would make the count 2.
    Recorder.Requests.clear();
    int deleted = 0;
    wnd->FOnObjectsDeleted = [&](TObjectListBaseWnd *) { ++deleted; };
    wnd->DeleteSelected();
    const QList<QByteArray> requests = Recorder.DeleteIds();
    // One id line carrying all five ids, as opposed to five requests with one id each.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], Expected);
    EXPECT_EQ(wnd->Runs, runs + 1);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(wnd->SelectResultFrame->GetRowCount(), 3);
    EXPECT_EQ(TvDatabaseTest::Query(lqTrips).RowCount(), 3);
    // Ids 2, 5 and 7 are the ones that were not picked, still in their old order.
    const std::vector<std::int32_t> left = ShownIds(wnd);
    EXPECT_EQ(left, (std::vector<std::int32_t>{std::int32_t(Ids[2]), std::int32_t(Ids[5]), std::int32_t(Ids[7])}));
}

TEST_F(ObjectListTest, DefaultActionOpensInAListAndPicksInAPickWindow)
{
    TTestListWnd *wnd = MakeList(3);
    wnd->SelectResultFrame->SelectById(static_cast<std::int32_t>(Ids[2]));
    TScriptedModalRunner runner;
    // The editor is only opened and rejected; the id it was given shows which row the default
    // action chose.
    runner.Expect("TFakeTripWnd", TScriptedModalRunner::Reject());
    wnd->DefaultAction();
    EXPECT_EQ(Editor->FObjectId, static_cast<std::int32_t>(Ids[2]));

    // A tool window picks: closes with OK while a row is selected.
    wnd->setWindowFlags(Qt::Tool);
    EXPECT_TRUE(wnd->IsPickWindow());
    wnd->show();
    wnd->SelectResultFrame->ClearSelection();
    wnd->UpdateActionStates();
    // With nothing selected Pick returns 0 and leaves the window open.
    EXPECT_EQ(wnd->Pick(), 0);
    EXPECT_TRUE(wnd->isVisible());
    wnd->SelectResultFrame->SelectById(static_cast<std::int32_t>(Ids[0]));
    wnd->UpdateActionStates();
    // The same call that opened the editor above now closes the window with an accepted result.
    wnd->DefaultAction();
    EXPECT_FALSE(wnd->isVisible());
    EXPECT_EQ(wnd->result(), int(QDialog::Accepted));
    // The object list frame reads the picked rows through the pick interface.
    TObjectsFramePickWnd *pick = wnd;
    EXPECT_EQ(pick->GetPickedCount(), 1);
    EXPECT_EQ(pick->GetPickedId(0), static_cast<std::int32_t>(Ids[0]));
    EXPECT_EQ(pick->GetPickIdColumn(), TRIP_ID);
    EXPECT_EQ(pick->GetPickObjectType(), otTrip);
}

// An extension with set answers to the delete questions that notes what it was told.
class TDeleteExtension : public TDBAppClientExtension
{
public:
    bool CanOutputDocument(TObjectBaseWnd *, TBasicDataObject *, bool) override { return true; }
    bool BuildDocumentScript(TObjectBaseWnd *, TBasicDataObject *, QStringList &) override { return false; }
    // Reports two things: the return value says whether deleting is allowed at all, and AAnswered
    // whether the user's question is already settled. A refusal wins even when AAnswered is true.
    bool CanDeleteSelected(TObjectListBaseWnd *, bool &AAnswered) override
    {
        ++Asked;
        AAnswered = Answers;
        return Allows;
    }
    // Returning true tells the list that the rows were dealt with, so it sends no request. This
    // fake deletes nothing itself, which is why the trips remain in that case. The count is added
    // up even when it declines.
    bool DeleteObjects(TObjectListBaseWnd *, std::uint32_t, const std::uint32_t *, std::int32_t ACount) override
    {
        Offered += ACount;
        return DeletesItself;
    }
    void AfterDeleteObjects(TObjectListBaseWnd *, std::uint32_t AType, const std::uint32_t *,
                            std::int32_t ACount) override
    {
        // Keeps the type and number of each report, so a test sees both that it was told and how
        // often.
        Told.push_back({AType, ACount});
    }

    // With these defaults the extension stays out of the way: the user is asked and the list sends
    // its own request.
    bool Allows = true, Answers = false, DeletesItself = false;
    int Asked = 0, Offered = 0;
    std::vector<std::pair<std::uint32_t, std::int32_t>> Told;
};

TEST_F(ObjectListTest, ExtensionsDecideTheDeleteQuestionAndTheDeleting)
{
    const struct
    {
        const char *Name;
        bool Allows, Answers, DeletesItself;
        int Questions; // delete questions shown (answered Yes)
        int Requests;  // delete requests sent
        // The list is queried again even when the extension did the deleting, as the list cannot
        // know what changed.
        int Requeries; // the list's query runs
        int Removed;   // trips gone from the database
    } cases[] = {
        {"refused", false, false, false, 0, 0, 0, 0},
        {"refused although answered", false, true, false, 0, 0, 0, 0},
        {"answered by the extension", true, true, false, 0, 1, 1, 2},
        {"allowed, asked", true, false, false, 1, 1, 1, 2},
        {"deleted by the extension", true, false, true, 1, 0, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestListWnd *wnd = MakeList(4);
        // Trips pile up over the cases, since each MakeList adds four to those left. The grid
        // starts with 4, 8, 12, 14 and 16 rows, so the checks use this number and not a fixed 4.
        const std::int32_t rows = wnd->SelectResultFrame->GetRowCount();
        wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[1]));
        wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[3]));
        const int runs = wnd->Runs;
        TDeleteExtension extension;
        extension.Allows = c.Allows;
        extension.Answers = c.Answers;
        extension.DeletesItself = c.DeletesItself;
        // Declared after the extension and so destroyed before it, which means the registration
        // never points to a dead object.
        TScopedDBAppClientExtension registered(&extension);
        TScriptedMessageBoxes boxes;
        // Queues as many answers as questions are expected; the number shown is compared below.
        for (int i = 0; i < c.Questions; ++i)
            boxes.Answer(IDYES);
        int deleted = 0;
        wnd->FOnObjectsDeleted = [&](TObjectListBaseWnd *) { ++deleted; };
        Recorder.Requests.clear();
        wnd->ADelete->trigger();
        EXPECT_EQ(extension.Asked, 1);
        EXPECT_EQ(boxes.Shown().size(), qsizetype(c.Questions));
        EXPECT_EQ(Recorder.DeleteIds().size(), qsizetype(c.Requests));
        EXPECT_EQ(wnd->Runs, runs + c.Requeries);
        EXPECT_EQ(TvDatabaseTest::Query(lqTrips).RowCount(), rows - c.Removed);
        // No requery marks the refused cases; the others went on to delete.
        if (c.Requeries == 0) {
            // Refused: not offered, not told, the rows and the selection as they were.
            EXPECT_EQ(extension.Offered, 0);
            EXPECT_TRUE(extension.Told.empty());
            EXPECT_EQ(deleted, 0);
            EXPECT_EQ(wnd->SelectResultFrame->GetRowCount(), rows);
            EXPECT_EQ(wnd->SelectResultFrame->GetSelCount(), 2);
        } else {
            // The extension is offered both ids whether or not it takes them, and is told
            // afterwards in either case.
            EXPECT_EQ(extension.Offered, 2);
            EXPECT_EQ(extension.Told, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{otTrip, 2}}));
            EXPECT_EQ(deleted, 1);
            EXPECT_EQ(wnd->SelectResultFrame->GetRowCount(), rows - c.Removed);
        }
    }
    // Each round's registration ended with its scope, so none may be left for later tests.
    EXPECT_EQ(DBAppClientExtensions()->ExtensionsCount(), 0);
}

TEST_F(ObjectListTest, AFailedDeleteRequestShowsTheErrorAndRequeriesNothing)
{
    TTestListWnd *wnd = MakeList(5);
    for (int i : {0, 2, 4})
        wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[i]));
    const int runs = wnd->Runs;
    // Registered with its default answers, just to see that it is not told about a delete that
    // failed.
    TDeleteExtension extension;
    TScopedDBAppClientExtension registered(&extension);
    int deleted = 0;
    wnd->FOnObjectsDeleted = [&](TObjectListBaseWnd *) { ++deleted; };
    Recorder.RefuseDeletes = true;
    TScriptedMessageBoxes boxes;
    // Yes answers the delete question, and OK closes the error box that the guard shows.
    boxes.Answer(IDYES).Answer(IDOK);
    // The button's click reaches the delete through the program's exception guard.
    EXPECT_FALSE(TGuardedApplication::Guard([&] {
        wnd->DeleteSelected();
        // Reached only if nothing is thrown, so a false result from Guard means that the exception
        // was caught there.
        return true;
    }));
    Recorder.RefuseDeletes = false;
    ASSERT_EQ(boxes.Shown().size(), 2);
    // The very text thrown by the recorder, passed on to the user unchanged.
    EXPECT_EQ(boxes.Shown()[1].Request.Text, QStringLiteral("Nie można usunąć rekordów."));
    EXPECT_EQ(boxes.Shown()[1].Request.Flags & MB_ICONMASK, unsigned(MB_ICONERROR));
    // The request was sent and recorded before it was refused, so it counts here although no trip
    // was deleted.
    EXPECT_EQ(Recorder.DeleteIds().size(), 1);
    EXPECT_EQ(wnd->Runs, runs);
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(extension.Told.empty());
    EXPECT_EQ(wnd->SelectResultFrame->GetRowCount(), 5);
    // The three rows stay selected, so the user can try again without picking them anew.
    EXPECT_EQ(wnd->SelectResultFrame->GetSelCount(), 3);
    EXPECT_EQ(TvDatabaseTest::Query(lqTrips).RowCount(), 5);
}

} // namespace
