/*
 * Drives the result grid the way a user would and checks what the rows, the selection and the
 * attached widgets do. Each of the grid tests fills a query result, sets the grid's flags, loads
 * it with LoadFromQuery, then acts by clicks, keys or direct calls. Selected rows are compared by
 * record id or by name, since a reload or a sort moves records to other row numbers. OnRowsLoaded
 * is used as a counter to tell a fresh load from work done in place. The last two tests place the
 * grid beside the side strip and the search panel, where the bars depend on finished window
 * geometry.
 */
#include "GridTestSupport.h"

#include "lists/ListSearchFrame.h"
#include "windows/ObjListSidePanelFrame.h"

#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "TypeText.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Adds nothing to GridTest; it gives these tests a suite name of their own while they share its
// setup.
class GridGuiTest : public GridTest
{
};

TEST_F(GridGuiTest, LoadGivesTheRowCountAndReselectKeepsTheSelectedId)
{
    const std::vector<std::uint32_t> ids = AddTrips(6);
    TSelectResultFrame *grid = TripsGrid();
    grid->LoadFromQuery();
    EXPECT_EQ(grid->GetRowCount(), 6);
    EXPECT_EQ(grid->Model()->rowCount(), 6);
    // The id column is left out of the list but still gives the ids.
    for (std::int32_t symbol : grid->FColumnSymbols)
        EXPECT_NE(symbol, TRIP_ID);
    // The id of the fourth trip, not a row number, is what gets selected. The cast bridges the
    // unsigned ids of AddTrips and the signed ids of the grid.
    grid->SelectById(static_cast<std::int32_t>(ids[3]));
    EXPECT_EQ(grid->GetSelectedId(0), static_cast<std::int32_t>(ids[3]));

    // The new trips join the six that are there, so the reload must show 6 + 2 = 8 rows.
    AddTrips(2);
    int loads = 0;
    // Hooked up after the first load, so the counter sees just the Reselect.
    grid->OnRowsLoaded = [&](QObject *) { ++loads; };
    grid->Reselect(false);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(grid->GetRowCount(), 8);
    // The count is checked along with the id: the two new rows must not join the selection.
    EXPECT_EQ(grid->GetSelCount(), 1);
    EXPECT_EQ(grid->GetSelectedId(0), static_cast<std::int32_t>(ids[3]));
}

TEST_F(GridGuiTest, AQueryThatRaisesLeavesTheGridEmpty)
{
    AddTrips(3);
    TSelectResultFrame *grid = TripsGrid();
    grid->LoadFromQuery();
    ASSERT_EQ(grid->GetRowCount(), 3);
    // Has to exist before the failing Reselect, so that a box opened there would be recorded in
    // Shown().
    Messageboxes::TScriptedMessageBoxes boxes;
    // An object type for which the query raises. The grid lets the exception through, yet it must
    // drop the three old rows first, in its own count and in the model alike.
    Query.SetObjectType(9999);
    EXPECT_ANY_THROW(grid->Reselect(false));
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_EQ(grid->Model()->rowCount(), 0);
    // The grid shows no error of its own: its caller does, once.
    EXPECT_TRUE(boxes.Shown().isEmpty());
}

TEST_F(GridGuiTest, HeaderClickWithoutLocalSortRequeriesAndKeepsTheSelection)
{
    const std::vector<std::uint32_t> ids = AddTrips(5);
    TSelectResultFrame *grid = TripsGrid();
    grid->LoadFromQuery();
    grid->SelectById(static_cast<std::int32_t>(ids[2]));
    int loads = 0;
    grid->OnRowsLoaded = [&](QObject *) { ++loads; };
    // FLocalSort is not set here, so the click hands the order to the query and loads again: one
    // load, with the column stored both in the query and in the grid.
    grid->ColumnClicked(TRIP_PERSON);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Query.GetOrderMode(), 1);
    EXPECT_EQ(Query.GetOrderValue(), TRIP_PERSON);
    EXPECT_EQ(grid->FSortColumn, TRIP_PERSON);
    EXPECT_EQ(grid->GetSelectedId(0), static_cast<std::int32_t>(ids[2]));
    // A second click on the same column changes no order.
    const std::vector<std::int32_t> before = Ids();
    // The counter staying at 1 shows that no second query ran. With a local sort the same second
    // click turns the direction round, as the next test shows.
    grid->ColumnClicked(TRIP_PERSON);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Ids(), before);
}

TEST_F(GridGuiTest, SelectionFollowsItsRecordsAcrossASort)
{
    AddTrips(8);
    TSelectResultFrame *grid = TripsGrid();
    grid->FLocalSort = true;
    grid->show();
    grid->LoadFromQuery();
    // Three rows that are not neighbours, so a sort is likely to scatter them and a selection kept
    // by row number would show up as wrong ids.
    grid->SelectRowByIndex(1);
    grid->AddToSelectionByIndex(4);
    grid->AddToSelectionByIndex(6);
    std::vector<std::int32_t> selected;
    for (std::int32_t i = 0; i < grid->GetSelCount(); ++i)
        selected.push_back(grid->GetSelectedId(i));
    // GetSelectedId may give the ids in another order after a sort, so both lists are sorted and
    // compared as sets.
    std::sort(selected.begin(), selected.end());
    // The focused row is tracked apart from the selection, and by id, because the row number of
    // the current index changes with the order.
    const std::int32_t focusedId = grid->RowId(grid->GetRowRecord(grid->List->currentIndex().row()));

    // TRIP_PERSON stands twice on purpose: the first click sorts by it ascending, the second flips
    // it to descending. The check after the loop relies on that pair coming last.
    for (std::int32_t column : {TRIP_TOTALCOST, TRIP_BEGIN, TRIP_PERSON, TRIP_PERSON}) {
        SCOPED_TRACE(column);
        grid->ColumnClicked(column);
        std::vector<std::int32_t> after;
        for (std::int32_t i = 0; i < grid->GetSelCount(); ++i)
            after.push_back(grid->GetSelectedId(i));
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, selected);
        EXPECT_EQ(grid->RowId(grid->GetRowRecord(grid->List->currentIndex().row())), focusedId);
    }
    // The last click sorted by the person, descending.
    EXPECT_FALSE(grid->FAscending);
    // GetField takes the column's position in the query result, which need not be its position in
    // the list, so the symbol is translated first.
    const std::int32_t person = Query.Result->IndexOfColumn(TRIP_PERSON);
    // Compares neighbours, 7 pairs for 8 rows. Equal names pass, since the order among them is not
    // fixed here.
    for (std::int32_t i = 0; i + 1 < grid->GetRowCount(); ++i)
        EXPECT_GE(grid->GetRowRecord(i)->GetField(person)->Text, grid->GetRowRecord(i + 1)->GetField(person)->Text);
}

TEST_F(GridGuiTest, AClickTogglesACheckMarkOnlyInsideTheSquare)
{
    AddTrips(4);
    TSelectResultFrame *grid = TripsGrid();
    grid->FCheckMarks = true;
    grid->show();
    grid->LoadFromQuery();
    QWidget *viewport = grid->List->viewport();
    // Needs the list shown and loaded, because the click points below are worked out from the real
    // rectangle of row 1.
    const QRect row = grid->List->visualRect(grid->Model()->index(1, 0));
    // The square is as wide as the row is high. With a left edge of 0 and a height of 20, x = 10
    // toggles, while 0, 20 and 30 do not: both edges count as outside.
    const int h = row.height();
    struct TCase
    {
        const char *Name;
        QPoint At;
        bool Marked;
    };
    // The cases share one row and run in order. Marked is the state after the click: the first
    // turns the mark on, the second turns it off, and the other three must leave it off.
    const TCase cases[] = {
        {"inside the square", QPoint(row.left() + h / 2, row.top() + h / 2), true},
        {"again: off", QPoint(row.left() + h / 2, row.top() + h / 2), false},
        {"on the square's left edge", QPoint(row.left(), row.top() + h / 2), false},
        {"on its right edge", QPoint(row.left() + h, row.top() + h / 2), false},
        {"right of the square", QPoint(row.left() + h + 10, row.top() + h / 2), false},
    };
    int clicks = 0;
    // The handler is given the inner list as sender, not the frame around it.
    grid->OnListClick = [&](QObject *ASender) {
        EXPECT_EQ(ASender, grid->List);
        ++clicks;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, c.At);
        EXPECT_EQ(grid->IsRowChecked(1), c.Marked);
        EXPECT_TRUE(grid->IsRowSelected(1));
    }
    // OnListClick fires for every case, in the square or not. The mark is off again after the
    // second case, hence the count of 0 that follows.
    EXPECT_EQ(clicks, 5);
    EXPECT_EQ(grid->GetCheckedCount(), 0);
    // Without check marks a click only selects.
    grid->FCheckMarks = false;
    // The very point that set the mark in the first case, so the flag alone makes the difference.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cases[0].At);
    EXPECT_FALSE(grid->IsRowChecked(1));
}

TEST_F(GridGuiTest, AChangeOfAHeaderFilterRefiltersTheRows)
{
    AddTrips(8);
    TSelectResultFrame *grid = TripsGrid();
    grid->FHeaderFiltersEnabled = true;
    grid->FLocalSort = true;
    grid->show();
    grid->LoadFromQuery();
    // A local order set before the filter changes, so that the loop below can tell whether it
    // survives.
    grid->SetSort(TRIP_TOTALCOST, true);
    TListFilter *filter = grid->GetHeaderFilter(TRIP_PERSON);
    ASSERT_NE(filter, nullptr);
    // The cast is unchecked and relies on the test setup having made the filter windows as
    // TFakeFilterWnd.
    auto *window = static_cast<TFakeFilterWnd *>(filter->FFilterWnd);
    // Eight trips give eight items, so each trip has a person of its own and every unticked name
    // takes away one row.
    EXPECT_EQ(window->Items.size(), 8);
    // The button sits in the header at the left edge of its column, with room in the caption.
    const int column = static_cast<int>(std::find(grid->FColumnSymbols.begin(), grid->FColumnSymbols.end(), TRIP_PERSON)
                                        - grid->FColumnSymbols.begin());
    QHeaderView *header = grid->List->horizontalHeader();
    EXPECT_EQ(window->parentWidget(), header->viewport());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->x(), header->sectionViewportPosition(column) + 1);
    EXPECT_TRUE(grid->Model()->headerData(column, Qt::Horizontal).toString().startsWith(u' '));

    int loads = 0;
    grid->OnRowsLoaded = [&](QObject *) { ++loads; };
    // Acts like a user clearing two names: the change runs one load and leaves 8 - 2 = 6 rows.
    window->Untick({QStringLiteral("Jan Kowalski"), QStringLiteral("Piotr Nowak")});
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(grid->GetRowCount(), 6);
    const std::int32_t person = Query.Result->IndexOfColumn(TRIP_PERSON);
    const std::int32_t cost = Query.Result->IndexOfColumn(TRIP_TOTALCOST);
    for (std::int32_t i = 0; i < grid->GetRowCount(); ++i) {
        const QString name = grid->GetRowRecord(i)->GetField(person)->Text;
        EXPECT_NE(name, QStringLiteral("Jan Kowalski"));
        EXPECT_NE(name, QStringLiteral("Piotr Nowak"));
        // The local sort holds after the refilter.
        if (i > 0) {
            // Neighbours may be equal but never fall, which is the ascending order by cost set
            // before the refilter.
            EXPECT_LE(grid->GetRowRecord(i - 1)->GetField(cost)->AsFloat(),
                      grid->GetRowRecord(i)->GetField(cost)->AsFloat());
        }
    }
    // Scrolling moves the button with its column.
    grid->resize(300, 200);
    // Lets the new size reach the layout, so the scroll bar has its range before a value is set.
    QApplication::processEvents();
    // sectionViewportPosition already takes the scroll offset into account, so the same "+ 1" rule
    // must hold as before the scroll.
    grid->List->horizontalScrollBar()->setValue(40);
    EXPECT_EQ(window->x(), header->sectionViewportPosition(column) + 1);
}

TEST_F(GridGuiTest, TheViewAsksOnlyForTheRowsOnScreen)
{
    std::vector<QStringList> rows;
    rows.reserve(20000);
    // Row 0 becomes id 1, "Pracownik 0" and 0.50; row 501 becomes id 502, "Pracownik 1" and
    // 501.50. Names repeat after 500 rows, while ids and amounts stay unique.
    for (int i = 0; i < 20000; ++i)
        rows.push_back({QString::number(i + 1), QStringLiteral("Pracownik %1").arg(i % 500),
                        QStringLiteral("2024-03-15"), QStringLiteral("%1.50").arg(i)});
    // The first number of each column is its symbol, which FIdColumn = 1 and SetSort(4, false)
    // refer to below.
    FillResult(*Query.Result, {{1, 3, "Id"}, {2, 6, "Delegowany"}, {3, 8, "Data"}, {4, 5, "Kwota"}}, rows);
    TSelectResultFrame *grid = MakeGrid(400, 220);
    grid->FIdColumn = 1;
    grid->FLocalSort = true;
    grid->show();
    grid->LoadFromQuery();
    QApplication::processEvents();
    // Reset after the pending events, so that painting caused by show() and the load is not
    // counted.
    grid->Model()->DisplayCalls = 0;
    grid->grab(); // one full paint
    // Whole rows that fit, plus two for rows cut off at the top and bottom. A viewport of 190 with
    // rows of 20 gives 9 + 2 = 11.
    const int onScreen = grid->List->viewport()->height() / grid->List->verticalHeader()->defaultSectionSize() + 2;
    const std::int64_t afterPaint = grid->Model()->DisplayCalls;
    EXPECT_GT(afterPaint, 0);
    // Allows one display call per visible cell: 11 rows of 3 columns would permit 33 calls, far
    // below what a walk over 20000 rows would need.
    EXPECT_LE(afterPaint, static_cast<std::int64_t>(onScreen) * grid->Model()->columnCount());
    // Sorting and scrolling do not walk the rows through the model either.
    grid->Model()->DisplayCalls = 0;
    // The sort, the jump and the repaint share one budget of a single screen, so a sort that read
    // its keys through the model would break it at once.
    grid->SetSort(4, false);
    grid->List->verticalScrollBar()->setValue(10000);
    grid->grab();
    EXPECT_LE(grid->Model()->DisplayCalls, static_cast<std::int64_t>(onScreen) * grid->Model()->columnCount());
    EXPECT_EQ(grid->GetRowCount(), 20000);
}

TEST_F(GridGuiTest, SearchFindAndNext)
{
    AddTrips(8);
    TSelectResultFrame *grid = TripsGrid();
    TListSearchFrame panel;
    grid->SetSearchPanel(&panel, true);
    grid->FLocalSort = true;
    grid->LoadFromQuery();
    // Fixes the order in which matches are met, so the names expected below follow the trip
    // numbers.
    grid->SetSort(TRIP_SEQNO, true);
    // Only text columns are offered, none hidden.
    for (const TListSearchFrame::TColumn &c : panel.FColumns) {
        const std::int32_t type = Query.Result->GetColumnType(Query.Result->IndexOfColumn(c.Id));
        EXPECT_TRUE(type == 6 || type == 10) << c.Id;
    }
    EXPECT_TRUE(panel.HasColumn(TRIP_PERSON));
    EXPECT_FALSE(panel.HasColumn(TRIP_BEGIN));
    // The combo box is set by position, and its entries run parallel to FColumns, so the place of
    // the symbol there is the index to choose.
    panel.CBColumn->setCurrentIndex(static_cast<int>(
        std::find_if(panel.FColumns.begin(), panel.FColumns.end(), [](const auto &c) { return c.Id == TRIP_PERSON; })
        - panel.FColumns.begin()));

    Messageboxes::TScriptedMessageBoxes boxes;
    // One answer for each of the two "not found" messages this test causes, queued before the
    // searches start.
    boxes.Answer(IDOK).Answer(IDOK);
    const std::int32_t person = Query.Result->IndexOfColumn(TRIP_PERSON);
    // Reads the selection anew at each call, so it follows the row the last search moved to.
    auto selectedName = [&] { return grid->GetSelectedRow(0)->GetField(person)->Text; };

    // "SKI" ignoring case: Kowalski (K/1), Wiśniewski (K/5), Dąbrowski (K/7).
    TypeText(panel.EPhrase, QStringLiteral("SKI"));
    // Return in the phrase box starts the search just as the find button does.
    QTest::keyClick(panel.EPhrase, Qt::Key_Return);
    EXPECT_TRUE(panel.Found());
    EXPECT_TRUE(panel.BNext->isEnabled());
    EXPECT_EQ(selectedName(), QStringLiteral("Jan Kowalski"));
    QTest::mouseClick(panel.BNext, Qt::LeftButton);
    EXPECT_EQ(selectedName(), QStringLiteral("Łukasz Wiśniewski"));
    QTest::mouseClick(panel.BNext, Qt::LeftButton);
    EXPECT_EQ(selectedName(), QStringLiteral("Marek Dąbrowski"));
    // No wrap to the top.
    QTest::mouseClick(panel.BNext, Qt::LeftButton);
    EXPECT_FALSE(panel.Found());
    EXPECT_FALSE(panel.BNext->isEnabled());
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Nie znaleziono więcej pasujących rekordów."));
    // Find starts at the top again.
    QTest::mouseClick(panel.BFind, Qt::LeftButton);
    // The failed Next does not stick: a fresh find goes back to the first match.
    EXPECT_EQ(selectedName(), QStringLiteral("Jan Kowalski"));
    // An empty phrase finds nothing.
    panel.EPhrase->clear();
    QTest::mouseClick(panel.BFind, Qt::LeftButton);
    EXPECT_FALSE(panel.Found());
    ASSERT_EQ(boxes.Shown().size(), 2);
    // The list of boxes keeps growing, so this is entry 1. A find without a match has a text of
    // its own, unlike a Next that runs out.
    EXPECT_EQ(boxes.Shown()[1].Request.Text, QStringLiteral("Nie znaleziono pasującego rekordu."));
    // A reload resets the panel and keeps the chosen column.
    TypeText(panel.EPhrase, QStringLiteral("nowak"));
    QTest::mouseClick(panel.BFind, Qt::LeftButton);
    EXPECT_TRUE(panel.Found());
    // The reload may replace the rows the last match pointed into, so Next is switched off until a
    // new find.
    grid->Reselect(true);
    EXPECT_FALSE(panel.BNext->isEnabled());
    EXPECT_EQ(panel.GetColumnId(), TRIP_PERSON);
}

TEST_F(GridGuiTest, SideStripFollowsItsWindow)
{
    // Square tops of the result bar.
    EXPECT_EQ(TObjListSidePanelFrame::SquareTops(20), std::vector<int>{});
    // Tops start at 24 and go on in steps of 32 while they lie inside the height: 24, 56, 88 for
    // 100, as 120 would be past the end. A height of 20 ends before the first one.
    EXPECT_EQ(TObjListSidePanelFrame::SquareTops(28), std::vector<int>{24});
    EXPECT_EQ(TObjListSidePanelFrame::SquareTops(100), (std::vector<int>{24, 56, 88}));

    QWidget window;
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    auto *strip = new TObjListSidePanelFrame(&window);
    row->addWidget(strip);
    auto *column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QFrame(&window);
    filters->setFixedHeight(60);
    auto *grid = new TSelectResultFrame(&window);
    auto *search = new TListSearchFrame(&window);
    column->addWidget(filters);
    column->addWidget(grid, 1);
    column->addWidget(search);
    row->addLayout(column, 1);
    window.resize(500, 400);
    // The bars are placed from the positions of the neighbouring widgets, so the layout must have
    // run before UpdateBars is called.
    window.show();
    // The strip knows its neighbours just through these pointers. FFiltersPanel is left unset at
    // first, so the filter bar stays hidden although the frame itself is on screen.
    strip->FResultGrid = grid;
    strip->FSearchPanel = search;
    strip->UpdateBars();
    EXPECT_FALSE(strip->FilterBar->isVisible()) << "no filter panel";
    EXPECT_FALSE(strip->FilterImage->isVisible());
    // The bar leaves one pixel free at each end of the grid: it starts 1 lower and is 2 shorter.
    EXPECT_EQ(strip->ResultBar->y(), grid->y() + 1);
    EXPECT_EQ(strip->ResultBar->height(), grid->height() - 2);
    EXPECT_EQ(strip->ResultBar->width(), strip->width() - 1);
    EXPECT_EQ(strip->SearchBar->y(), grid->y() + grid->height() + 1);
    EXPECT_TRUE(strip->SearchImage->isVisible());
    strip->FFiltersPanel = filters;
    strip->UpdateBars();
    EXPECT_TRUE(strip->FilterBar->isVisible());
    EXPECT_EQ(strip->FilterBar->y(), filters->y() + 1);
    EXPECT_EQ(strip->FilterBar->height(), 58);
    // The bar is 60 - 2 = 58 high, so an icon of 16 is centred (58 - 16) / 2 = 21 below its top.
    EXPECT_EQ(strip->FilterImage->y(), strip->FilterBar->y() + (58 - 16) / 2);
    search->hide();
    // The strip is told to look again after the panel is hidden; the bar and its icon must then go
    // together.
    strip->UpdateBars();
    EXPECT_FALSE(strip->SearchBar->isVisible());
    EXPECT_FALSE(strip->SearchImage->isVisible());
}

// A trips list as a list window lays it out: the strip, a filter panel, the grid with a money
// column, the sum row, check marks and header filters, and the search panel.
TEST_F(GridGuiTest, Screenshot)
{
    AddTrips(14);
    Query.SetObjectType(25);
    Query.Execute();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Delegacje"));
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *strip = new TObjListSidePanelFrame(&window);
    row->addWidget(strip);
    auto *column = new QVBoxLayout();
    column->setContentsMargins(4, 4, 4, 4);
    auto *filters = new QFrame(&window);
    filters->setObjectName(QStringLiteral("FiltersPanel"));
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->addWidget(new QLabel(QStringLiteral("Delegowany:"), filters));
    // The two combo boxes are scenery for the picture and are not connected to the query.
    auto *person = new QComboBox(filters);
    person->addItem(QStringLiteral("(wszyscy)"));
    filterRow->addWidget(person, 1);
    filterRow->addWidget(new QLabel(QStringLiteral("Miesiąc:"), filters));
    auto *month = new QComboBox(filters);
    month->addItem(QStringLiteral("marzec 2024"));
    filterRow->addWidget(month, 1);
    auto *grid = new TSelectResultFrame(&window);
    grid->setObjectName(QStringLiteral("SelectResultFrame"));
    // This grid is built by hand inside the window, so the query and the id column have to be set
    // here before the load.
    grid->FQuery = &Query;
    grid->FIdColumn = TRIP_ID;
    grid->FLocalSort = true;
    grid->FAutoAlign = true;
    grid->FCheckMarks = true;
    grid->FSumRowEnabled = true;
    grid->FHeaderFiltersEnabled = true;
    TColsRange visible;
    visible << TRIP_SEQNO << TRIP_PERSON << TRIP_BEGIN << TRIP_END << DESTINATION_PLACE << TRIP_AIM << TRIP_TOTALCOST
            << TRIP_TOTALDOWNPAYMENTS;
    grid->SetVisibleColumns(visible);
    grid->FNoHeaderFilterColumns << TRIP_TOTALCOST << TRIP_TOTALDOWNPAYMENTS;
    grid->FillColumnDecimals(2, 8);
    auto *search = new TListSearchFrame(&window);
    grid->SetSearchPanel(search, true);
    column->addWidget(filters);
    column->addWidget(grid, 1);
    column->addWidget(search);
    row->addLayout(column, 1);
    window.resize(1000, 440);
    window.show();
    grid->LoadFromQuery();
    // One share for each of the eight visible columns, in the order they were added above;
    // together they make 1.0.
    const std::vector<double> ratios = {0.1, 0.2, 0.1, 0.1, 0.13, 0.17, 0.1, 0.1};
    grid->SetColumnRatios(&ratios);
    grid->ApplyColumnRatios();
    // Sorted before rows are picked, because the indexes below count rows in the order shown.
    grid->SetSort(TRIP_BEGIN, true);
    grid->SelectRowByIndex(1);
    grid->AddToSelectionByIndex(2);
    grid->AddToSelectionByIndex(4);
    grid->GetRowRecord(0)->CheckMark = true;
    grid->GetRowRecord(2)->CheckMark = true;
    static_cast<TFakeFilterWnd *>(grid->GetHeaderFilter(TRIP_PERSON)->FFilterWnd)
        ->Untick({QStringLiteral("Ewa Ślusarczyk")});
    // The refilter can shift the rows, so the same indexes are picked again to settle which lines
    // appear selected in the picture.
    grid->SelectRowByIndex(1);
    grid->AddToSelectionByIndex(2);
    grid->AddToSelectionByIndex(4);
    // Just typed, with no search started, so the selection made above stays.
    TypeText(search->EPhrase, QStringLiteral("Kowal"));
    strip->FResultGrid = grid;
    strip->FSearchPanel = search;
    strip->FFiltersPanel = filters;
    // Settles the layout first, since UpdateBars takes its positions from it; the second call
    // further down lets the bars and the focus take effect before the picture.
    QApplication::processEvents();
    strip->UpdateBars();
    grid->List->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(grid->SumPanel->isVisible());
    const QString path = SaveScreenshot(&window, QStringLiteral("select_result_frame"));
    // Checks that a file path came back; the look of the picture is not compared with anything
    // here.
    EXPECT_FALSE(path.isEmpty());
}

} // namespace
