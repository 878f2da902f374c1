/*
 * Drives the result grid through its public fields and calls and checks what it then shows,
 * exports, sums, filters and selects. A typical test fills the shared query result with
 * FillResult, makes a grid over it, sets the grid's fields, calls LoadFromQuery and compares the
 * ids in display order or the texts with expected values. A load is what turns most settings into
 * rows, columns, sum cells and header filters, so a test that changes a setting on a loaded grid
 * loads again before it checks. Column numbers such as 4 are ids from the result's column table,
 * while GetField and the model count from 0. Filter windows belong to the tests and are linked to
 * the grid by pointer, so several tests detach them or destroy the grid first.
 */
#include "GridTestSupport.h"

#include "base/Exception.h"
#include "bindings/Strconv.h"
#include "core/Currency.h"
#include "core/Dbappcommonsdateutils.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>

#include <cmath>
#include <optional>

namespace {

// Ids 1..4 with a text, a date, a money, an integer, a date-time and a Boolean column.
const std::vector<TTestColumn> Columns = {{1, 3, "Id"},     {2, 6, "Nazwa"},     {3, 8, "Data"},     {4, 5, "Kwota"},
                                          {5, 2, "Liczba"}, {6, 7, "Utworzono"}, {7, 1, "Zamknięta"}};
// The values are picked so that a wrong comparison shows. As texts the amounts would order as -2,
// 10.5, 100, 9.99 (ids 2, 1, 3, 4), as numbers they order as -2, 9.99, 10.5, 100 (ids 2, 4, 1, 3).
// Row 2 has an empty date and row 3 an integer text with letters before its digit. Many expected
// orders, sums and CSV lines below depend on these rows, so a change here has to be carried
// through them.
const std::vector<QStringList> Rows = {
    {"1", "zebra", "2024-03-02", "10.5", "10", "2023-05-11 14:30:00", "1"},
    {"2", "Zebra", "", "-2", "-5", "2023-05-11 08:00:00", "0"},
    {"3", "ąbc", "2024-03-01", "100", "abc7", "2023-05-12 00:00:00", "1"},
    {"4", "abc", "2024-03-10", "9.99", "3", "2023-05-10 23:59:59", "0"},
};

// Adds a ready-loaded grid to the common fixture, which holds the query, the current grid and the
// header filter windows made for it.
class SelectResultFrameTest : public GridTest
{
protected:
    // Returns a grid that has been loaded once with the four rows, unsorted, so that row index 0
    // is id 1 and index 3 is id 4. The id column is shown, which makes the column with id n stand
    // at view position n - 1; in tests that leave it out the positions shift down by one.
    TSelectResultFrame *Loaded(bool ALocalSort = true)
    {
        FillResult(*Query.Result, Columns, Rows);
        Query.SetOrderMode(0);
        TSelectResultFrame *grid = MakeGrid();
        grid->FIdColumn = 1;
        grid->FShowIdColumn = true;
        grid->FLocalSort = ALocalSort;
        grid->LoadFromQuery();
        return grid;
    }
};

// Sorts by one column of each type, up and down, on a single grid, so each case also starts from
// the order the previous one left.
TEST_F(SelectResultFrameTest, SortOrderPerColumnType)
{
    struct TCase
    {
        const char *Name;
        std::int32_t Column;
        std::vector<std::int32_t> Ascending;
    };
    // The tolerant integer case reads "abc7" as 7: the values are 10, -5, 7 and 3 for ids 1 to 4,
    // which gives the order 2, 4, 3, 1. In the text case "Z" is U+005A, "a" U+0061, "z" U+007A and
    // "ą" U+0105, hence Zebra, abc, zebra, ąbc.
    const TCase cases[] = {
        {"text by character code: capital Z before small a, Polish letters after z", 2, {2, 4, 1, 3}},
        {"date: the empty date first", 3, {2, 3, 1, 4}},
        {"money as numbers", 4, {2, 4, 1, 3}},
        {"integer read tolerantly", 5, {2, 4, 3, 1}},
        {"date-time", 6, {4, 2, 1, 3}},
    };
    TSelectResultFrame *grid = Loaded();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        grid->SetSort(c.Column, true);
        EXPECT_EQ(Ids(), c.Ascending);
        // The comparison of the rows agrees with the order.
        for (std::int32_t i = 0; i + 1 < grid->GetRowCount(); ++i) {
            // Starting at 0 makes the check below fail if the comparison leaves the result
            // untouched. The strict less-than holds because no two rows are equal in the sorted
            // columns.
            int result = 0;
            grid->CompareRows(grid, grid->GetRowRecord(i), result, grid->GetRowRecord(i + 1));
            EXPECT_LT(result, 0);
        }
        // Without ties the descending order is the exact reverse of the ascending one. Rows with
        // equal values added to the table could break this, as their order among themselves need
        // not turn round.
        grid->SetSort(c.Column, false);
        std::vector<std::int32_t> descending(c.Ascending.rbegin(), c.Ascending.rend());
        EXPECT_EQ(Ids(), descending);
    }
}

// The two texts differ in length and characters but name the same day, so a comparison of the raw
// texts would not give 0.
TEST_F(SelectResultFrameTest, DatesOfDifferentLengthCompareEqual)
{
    TSelectResultFrame *grid = Loaded();
    // CompareRows compares by the current sort column, so the date column has to be made that
    // column first. The field index 2 below is the same column counted from 0.
    grid->SetSort(3, true);
    TSelectRecord *a = grid->GetRowRecord(0);
    TSelectRecord *b = grid->GetRowRecord(1);
    a->GetField(2)->Text = QStringLiteral("2024-3-1");
    b->GetField(2)->Text = QStringLiteral("2024-03-01");
    // Any value but 0 would do: it proves that the comparison wrote the 0 itself.
    int result = 7;
    grid->CompareRows(grid, a, result, b);
    EXPECT_EQ(result, 0);
}

// A click on a new column sorts it ascending, and a second click on the same column turns the
// direction round. Moving to another column starts ascending again even though the last sort was
// descending.
TEST_F(SelectResultFrameTest, HeaderClicksToggleTheDirection)
{
    TSelectResultFrame *grid = Loaded();
    grid->ColumnClicked(4);
    EXPECT_TRUE(grid->FAscending);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2, 4, 1, 3}));
    grid->ColumnClicked(4);
    EXPECT_FALSE(grid->FAscending);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{3, 1, 4, 2}));
    grid->ColumnClicked(2);
    EXPECT_TRUE(grid->FAscending);
    // The text column and the amount column happen to give the same order 2, 4, 1, 3, so the ids
    // alone could not tell which of them is sorted.
    EXPECT_EQ(grid->FSortColumn, 2);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2, 4, 1, 3}));
}

// A comparison handler replaces the grid's own comparison, but the grid still applies the
// direction to its result.
TEST_F(SelectResultFrameTest, SortEventsAndCustomComparison)
{
    TSelectResultFrame *grid = Loaded();
    QStringList events;
    grid->OnBeforeSort = [&](QObject *) { events << QStringLiteral("before"); };
    // The handler returns b's id minus a's, so a higher id comes first in an ascending sort: 4, 3,
    // 2, 1. The descending sort turns that result round and gives 1, 2, 3, 4.
    grid->OnAfterSort = [&](QObject *) { events << QStringLiteral("after"); };
    // By the id, whatever the column.
    grid->OnCompareRows = [&](TSelectRecord *a, TSelectRecord *b, int &r) { r = grid->RowId(b) - grid->RowId(a); };
    grid->SetSort(2, true);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{4, 3, 2, 1}));
    grid->SetSort(2, false);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // One pair of events for each of the two SetSort calls, with the sort between them.
    EXPECT_EQ(events.join(u' '), QStringLiteral("before after before after"));
}

// Checks the plain arithmetic from ratios to pixel widths. WidthsFromRatios is static and needs
// neither a grid nor a loaded result.
TEST_F(SelectResultFrameTest, ColumnRatios)
{
    struct TCase
    {
        const char *Name;
        std::vector<double> Ratios;
        int Count;
        int Width;
        std::vector<int> Expected;
    };
    // In the second case 33.3 rounds to 33 twice and the last column gets 100 - 66 = 34. In the
    // third the ratios add up to 0.251, so the columns share 25 pixels: 12.55 rounds to 13 and the
    // last gets 12, not the 87 left of the full width. Equal widths are cut down, so 400 over 3
    // columns gives 133 each and leaves one pixel unused.
    const TCase cases[] = {
        {"by the ratios", {0.25, 0.25, 0.5}, 3, 400, {100, 100, 200}},
        {"the last column takes the rounding", {0.333, 0.333, 0.334}, 3, 100, {33, 33, 34}},
        {"halves round up, the last fills the sum", {0.1255, 0.1255}, 2, 100, {13, 12}},
        {"counts differ: equal widths", {0.5, 0.5}, 3, 400, {133, 133, 133}},
        {"a zero ratio: equal widths", {0.5, 0.0, 0.5}, 3, 300, {100, 100, 100}},
        {"no columns", {}, 0, 300, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TSelectResultFrame::WidthsFromRatios(c.Ratios, c.Count, c.Width), c.Expected);
    }
}

// Follows ratios the whole way: set on the grid, applied to the header sections and read back from
// them.
TEST_F(SelectResultFrameTest, StoredRatiosGiveTheColumnsTheirShare)
{
    TSelectResultFrame *grid = Loaded();
    // Wide enough that every share shows its column's caption and values whole.
    grid->resize(1600, 360);
    grid->show();
    const std::vector<double> ratios = {0.1, 0.2, 0.1, 0.2, 0.1, 0.2, 0.1};
    grid->SetColumnRatios(&ratios);
    grid->ApplyColumnRatios();
    const int width = grid->UsableListWidth();
    QHeaderView *header = grid->List->horizontalHeader();
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        total += header->sectionSize(i);
    EXPECT_EQ(total, width);
    // The second column has 0.2 of the usable width, rounded with halves up. It is not the last
    // column, so it takes no rounding remainder and can be compared exactly.
    EXPECT_EQ(header->sectionSize(1), static_cast<int>(std::floor(width * 0.2 + 0.5)));
    std::vector<double> read;
    grid->GetColumnRatios(read);
    // The size is asserted before read[1] is touched. The ratio read back comes from whole pixels,
    // so it is compared within 0.01 and not for equality.
    ASSERT_EQ(read.size(), ratios.size());
    EXPECT_NEAR(read[1], 0.2, 0.01);
}

// A share too narrow for its caption, dates or amounts widens to them; the columns with room
// to spare give it up, so that the list keeps its width while they can.
TEST_F(SelectResultFrameTest, ColumnsAreAtLeastAsWideAsTheirCaptionsAndValues)
{
    // At 760 pixels the wide text column has enough to give away, so the sum of the widths stays
    // at the list's width. At 300 even the least widths do not fit together, and the sum has to
    // exceed it.
    const struct
    {
        const char *Case;
        int Width;
        bool KeepsTheWidth;
    } rows[] = {
        {"the spare columns give up enough", 760, true},
        {"too narrow for all: the list scrolls sideways", 300, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        TSelectResultFrame *grid = Loaded();
        grid->resize(row.Width, 360);
        grid->show();
        // The date-time and the amount column get the smallest shares.
        const std::vector<double> ratios = {0.05, 0.45, 0.1, 0.05, 0.1, 0.05, 0.2};
        grid->SetColumnRatios(&ratios);
        grid->ApplyColumnRatios();
        QHeaderView *header = grid->List->horizontalHeader();
        const QFontMetrics captions(header->font());
        const QFontMetrics cells(grid->List->font());
        // The header style keeps this margin on both sides of a caption, so twice the margin is
        // taken off the section before the caption is tried in it.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        int total = 0;
        for (int c = 0; c < header->count(); ++c) {
            const int width = header->sectionSize(c);
            total += width;
            const QString caption = grid->List->model()->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(caption.toStdString());
            // elidedText returns its argument unchanged when it fits and puts an ellipsis in it
            // otherwise, so equality means the caption is not cut.
            EXPECT_EQ(captions.elidedText(caption, Qt::ElideRight, width - 2 * margin), caption) << width;
            if (c == 1)
                continue; // free text may be cut
            for (int r = 0; r < grid->GetRowCount(); ++r) {
                // The value is measured with a space on either side and 2 pixels less than the
                // section. A column just as wide as the bare text would fail here.
                const QString padded = u' ' + grid->List->model()->index(r, c).data().toString() + u' ';
                EXPECT_EQ(cells.elidedText(padded, Qt::ElideRight, width - 2), padded) << width;
            }
        }
        if (row.KeepsTheWidth)
            EXPECT_EQ(total, grid->UsableListWidth());
        else
            EXPECT_GT(total, grid->UsableListWidth());
    }
}

// A text shown whole gets the room of its widest value as the font sets it, pairs kerned and
// letters joined: no value is cut, and the column is no wider than its widest value needs.
TEST_F(SelectResultFrameTest, ATextShownWholeGetsTheRoomItsWidestValueTakesAsTheFontSetsIt)
{
    // The samples have pairs that fonts tend to kern (AV, To, Yv), letter groups they tend to join
    // (ffi, ff), digits, Polish letters and Cyrillic. For such texts the sum of the single
    // character widths can differ from the width of the text as it is drawn.
    const char *texts[] = {"AVAVAVAV", "office affine", "11/11/2011", "Łódź Żółć", "Tomé Yvonne", "Москва",
                           "WM/1/2027"};
    // The list's own font, and a larger serif one that kerns and joins letters more.
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(22);
    // The empty optional stands for the list's own font, so every text is tried in both fonts.
    for (const std::optional<QFont> &font : {std::optional<QFont>(), std::optional<QFont>(serif)}) {
        for (const char *text : texts) {
            SCOPED_TRACE(text);
            // Beside a narrower value of more characters.
            FillResult(*Query.Result, {{1, 3, "Id"}, {2, 6, "Nr"}, {3, 6, "Uwagi"}},
                       {{"1", "iiiiiiiiiiii", "krótko"}, {"2", QString::fromUtf8(text), "krótko"}});
            // A new grid for every font and text starts with no widths left from the text before.
            // The font is set before the load, so the values are measured with the font they are
            // shown in.
            TSelectResultFrame *grid = MakeGrid(900, 200);
            if (font)
                grid->List->setFont(*font);
            grid->FIdColumn = 1;
            // Marks column 2 as shown whole. Without the mark a text column may be cut to its
            // share. The id column is left out here, so this column is section 0 and two ratios
            // cover the list.
            grid->FWholeTextColumns << 2u;
            grid->show();
            grid->LoadFromQuery();
            // The number's share is too small: it gets just the room of its values.
            const std::vector<double> ratios = {0.01, 0.99};
            grid->SetColumnRatios(&ratios);
            grid->ApplyColumnRatios();
            const int section = grid->List->horizontalHeader()->sectionSize(0);
            const QString padded = u' ' + QString::fromUtf8(text) + u' ';
            EXPECT_EQ(grid->List->fontMetrics().elidedText(padded, Qt::ElideRight, section - 2).toStdString(),
                      padded.toStdString())
                << section;
            // The upper limit: the exact width of the padded text plus the 2 pixels the check
            // above takes off, rounded up, with 2 more pixels of slack. It catches a column sized
            // by the number of characters or by the sum of single widths where that is clearly
            // larger.
            const double needed = QFontMetricsF(grid->List->font()).horizontalAdvance(padded) + 2;
            EXPECT_LE(section, std::ceil(needed) + 2);
        }
    }
}

// Rows a filter brings back get the room of their texts, as on a load: also after a row before
// them was removed, which moves them up in the result, and after the list's font has grown
// since their texts were last shown.
TEST_F(SelectResultFrameTest, RowsAFilterBringsBackGetTheRoomOfTheirTexts)
{
    const QString longName = QStringLiteral("Przedsiębiorstwo Budowlane Nowakowski i Synowie");
    // All cases end with the long name coming back into view. They differ in what happens while it
    // is hidden, since widths measured earlier or stored by row position would then be out of
    // date.
    const struct
    {
        const char *Name;
        bool ShownFirst; // every row shown at the load, the long name's hidden after it
        bool Removed;    // the first row removed while the long name is hidden
        bool Grown;      // the font grown while the long name is hidden
        int Rows;
    } cases[] = {
        {"hidden at the load", false, false, false, 4},
        {"a row before it removed", false, true, false, 3},
        {"shown at the load, the font grown since", true, false, true, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FillResult(*Query.Result, {{1, 3, "Id"}, {2, 6, "Nazwa"}, {3, 6, "Uwagi"}},
                   {{"1", "a", "x"}, {"2", longName, "x"}, {"3", "b", "x"}, {"4", "c", "x"}});
        TSelectResultFrame *grid = MakeGrid(1600, 200);
        grid->FIdColumn = 1;
        TPanelFilterWnd ids;
        // Ids 1 and 3 pass, so the active filter hides the long name of id 2 and also id 4.
        ids.Accepted = {"1", "3"};
        ids.Active = !c.ShownFirst;
        grid->AddFilter(1, 1, &ids, 0);
        grid->show();
        const std::vector<double> ratios = {0.02, 0.98};
        grid->SetColumnRatios(&ratios);
        grid->LoadFromQuery();
        grid->ApplyColumnRatios();
        // When every row was shown at the load, the long name has been measured once already, with
        // the font of that time. The filter is switched on afterwards, and Fire makes the grid
        // filter its rows again.
        if (c.ShownFirst) {
            ids.Active = true;
            ids.Fire();
        }
        // Row 0 is id 1, which stands before the long name in the result, so the record of id 2
        // moves from position 1 to 0 while it is hidden.
        if (c.Removed)
            grid->DeleteRecord(grid->GetRowRecord(0));
        if (c.Grown) {
            QFont font = grid->List->font();
            // QFontInfo gives the pixel size really in use. QFont::pixelSize returns -1 when the
            // font was set in points, and doubling that would not make a usable size.
            font.setPixelSize(2 * QFontInfo(font).pixelSize());
            grid->List->setFont(font);
        }
        QHeaderView *header = grid->List->horizontalHeader();
        const QString padded = u' ' + longName + u' ';
        // Guards the test itself: if the column were already wide enough, the check after the
        // filter is lifted would pass without the grid doing anything.
        ASSERT_LT(header->sectionSize(0), grid->List->fontMetrics().horizontalAdvance(padded))
            << "the long name's room is given before it is shown";
        ids.Active = false;
        ids.Fire();
        ASSERT_EQ(grid->GetRowCount(), c.Rows);
        const int section = header->sectionSize(0);
        EXPECT_EQ(grid->List->fontMetrics().elidedText(padded, Qt::ElideRight, section - 2).toStdString(),
                  padded.toStdString())
            << section;
        // The filter window is a local of the loop body, while the grid belongs to the fixture and
        // would outlive it. The filter is detached and the grid destroyed while the window still
        // exists.
        grid->RemoveFilter(1);
        Grid.reset();
    }
}

// Display texts are made at load time for each field from its value text and column type, and are
// kept beside it. For empty times the load also clears the value text.
TEST_F(SelectResultFrameTest, DisplayTexts)
{
    FillResult(*Query.Result,
               {{1, 3, "Id"},
                {2, 10, "Uwagi"},
                {3, 4, "Ilość"},
                {4, 5, "Kwota"},
                {5, 8, "Data"},
                {6, 9, "Godzina"},
                {7, 1, "Tak/nie"},
                {8, 7, "Chwila"}},
               {{"1", "dwie\r\nlinie", "1234.5", "12.345", "2024-03-15", "00:00:00", "1", "2024-03-15 14:30:00"},
                {"2", "", "0.126", "7", "", "08:15:00", "0", ""},
                {"3", "trzy\nlinie\ntutaj", "1", "1", "", "", "0", ""}});
    TSelectResultFrame *grid = MakeGrid();
    grid->FIdColumn = 1;
    // Two decimals for seven columns: the eight of the result less the id column, which is left
    // out. The index used in the next line counts the same way, so 2 is the fourth column of the
    // result, the amount.
    grid->FillColumnDecimals(2, 7);
    grid->FColumnDecimals[2] = -1; // the money column: as many decimals as the value has
    grid->LoadFromQuery();
    TSelectRecord *first = Query.Result->GetRecord(0);
    TSelectRecord *second = Query.Result->GetRecord(1);
    EXPECT_EQ(first->GetField(1)->DisplayText, QStringLiteral("dwie linie"));
    // A text typed or imported here breaks its lines with LF alone: it is flattened the same.
    EXPECT_EQ(Query.Result->GetRecord(2)->GetField(1)->DisplayText, QStringLiteral("trzy linie tutaj"));
    EXPECT_EQ(first->GetField(2)->DisplayText, QStringLiteral("1 234,50"));
    EXPECT_EQ(first->GetField(3)->DisplayText, QStringLiteral("12,345"));
    // 0.126 is rounded to the column's two decimals, while the amount 12.345 above keeps its
    // three, because its entry is -1.
    EXPECT_EQ(second->GetField(2)->DisplayText, QStringLiteral("0,13"));
    EXPECT_EQ(first->GetField(4)->DisplayText, QStringLiteral("15-03-2024"));
    EXPECT_EQ(second->GetField(4)->DisplayText, QString());
    // 00:00:00 counts as an empty time: its value text is cleared.
    EXPECT_EQ(first->GetField(5)->Text, QString());
    EXPECT_EQ(first->GetField(5)->DisplayText, QString());
    EXPECT_FALSE(second->GetField(5)->DisplayText.isEmpty());
    EXPECT_EQ(first->GetField(6)->DisplayText, BoolToYesNoText(true));
    EXPECT_EQ(second->GetField(6)->DisplayText, BoolToYesNoText(false));
    EXPECT_NE(BoolToYesNoText(true), BoolToYesNoText(false));
    EXPECT_TRUE(first->GetField(7)->DisplayText.startsWith(QStringLiteral("15-03-2024 ")));
    EXPECT_EQ(second->GetField(7)->Text, QString());
    // The list shows what was made at load time.
    EXPECT_EQ(grid->Model()->data(grid->Model()->index(0, 1)).toString(), QStringLiteral("1 234,50"));

    // With decimals for a different number of columns the numbers keep their value texts.
    FillResult(*Query.Result, {{1, 3, "Id"}, {3, 4, "Ilość"}}, {{"1", "1234.5"}});
    grid->LoadFromQuery();
    EXPECT_EQ(Query.Result->GetRecord(0)->GetField(1)->DisplayText, QString());
    // The decimals were set up for seven columns and the new result has one besides the id, so no
    // display text is made. The model then falls back to the value text, with its point and
    // without grouping.
    EXPECT_EQ(grid->Model()->data(grid->Model()->index(0, 0)).toString(), QStringLiteral("1234.5"));
}

TEST_F(SelectResultFrameTest, DisplayTextsFollowTheRegionalSettingsFromOneFillingToTheNext)
{
    FillResult(*Query.Result, {{1, 3, "Id"}, {4, 5, "Kwota"}, {5, 8, "Data"}},
               {{"1", "1234.5", "2024-03-15"}, {"2", "1234.5", "2024-03-15"}});
    TSelectResultFrame *grid = MakeGrid();
    grid->FIdColumn = 1;
    // Two columns are left besides the id, so the count matches and the amount does get a display
    // text.
    grid->FillColumnDecimals(2, 2);
    struct TCase
    {
        TRegionalSettings Settings;
        const char *Money;
        const char *Date;
    };
    // The third case repeats the first, so formats kept from the second filling would show, and
    // the test ends with the settings it began with. Two equal rows are used so that a change
    // picked up late, after the first row, would show as well.
    const TCase cases[] = {
        {TRegionalSettings{u',', u' ', u':'}, "1 234,50", "15-03-2024"},
        {TRegionalSettings{u'.', u',', u':', QStringLiteral("dd.mm.yyyy")}, "1,234.50", "15.03.2024"},
        {TRegionalSettings{u',', u' ', u':'}, "1 234,50", "15-03-2024"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Date);
        FixRegionalSettings(c.Settings);
        // Each filling starts from the value texts, as a new query run gives them.
        for (std::int32_t r = 0; r < 2; ++r)
            for (std::int32_t f = 1; f < 3; ++f)
                Query.Result->GetRecord(r)->GetField(f)->DisplayText.clear();
        grid->LoadFromQuery();
        for (std::int32_t r = 0; r < 2; ++r) {
            EXPECT_EQ(QString::fromUtf8(c.Money), Query.Result->GetRecord(r)->GetField(1)->DisplayText);
            EXPECT_EQ(QString::fromUtf8(c.Date), Query.Result->GetRecord(r)->GetField(2)->DisplayText);
        }
    }
}

// Amounts go to the right and free text to the left, and the other column types in the table are
// centred. The flag is set after the first load, so a second load is needed before the alignments
// are read.
TEST_F(SelectResultFrameTest, AutoAlignmentByColumnType)
{
    TSelectResultFrame *grid = Loaded();
    grid->FAutoAlign = true;
    grid->LoadFromQuery();
    std::vector<Qt::Alignment> alignments;
    grid->GetColumnAlignments(alignments);
    const std::vector<Qt::Alignment> expected = {Qt::AlignHCenter, Qt::AlignLeft,    Qt::AlignHCenter, Qt::AlignRight,
                                                 Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter};
    EXPECT_EQ(alignments, expected);
}

// With row numbers on, the first column shows the position in the list instead of the id, and a
// sort leaves the numbers 1 to 4 in place while the records move under them.
TEST_F(SelectResultFrameTest, RowNumbersFollowTheDisplayOrder)
{
    TSelectResultFrame *grid = Loaded();
    grid->FRowNumbers = true;
    grid->LoadFromQuery();
    ASSERT_TRUE(grid->HasRowNumbers());
    grid->SetSort(4, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid->Model()->data(grid->Model()->index(i, 0)).toString(), QString::number(i + 1));
    // The ids stay readable under the numbers.
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2, 4, 1, 3}));
    // CSV carries the numbers, as the list shows them.
    TSelectResultFrameCsvSettings settings;
    settings.Heading = false;
    // Column 1 is the id column, so this export would give 2, 4, 1, 3 if it wrote the field
    // values.
    settings.Columns << 1u;
    QList<QByteArray> lines;
    grid->WriteCsv(lines, settings);
    EXPECT_EQ(lines, (QList<QByteArray>{"1", "2", "3", "4"}));
    // Without the id column in front there are no numbers.
    grid->FShowIdColumn = false;
    grid->LoadFromQuery();
    EXPECT_FALSE(grid->HasRowNumbers());
}

// The text carries the given decimal separator, no thousands grouping and no trailing zeros, and
// 1234567.125 is not shortened to an exponent. The values are sums of powers of two, so double
// holds them exactly and the expected texts have no rounding in them.
TEST_F(SelectResultFrameTest, FloatToCsvText)
{
    TSelectResultFrame *grid = Loaded();
    struct TCase
    {
        double Value;
        char Decimal;
        const char *Expected;
    };
    const TCase cases[] = {{1234.5, ',', "1234,5"},
                           {-0.25, ',', "-0,25"},
                           {100, ',', "100"},
                           {1234.5, '.', "1234.5"},
                           {1234567.125, ',', "1234567,125"}};
    for (const TCase &c : cases)
        EXPECT_EQ(grid->FloatToCsvText(c.Value, c.Decimal), QByteArray(c.Expected)) << c.Value;
}

// Runs several exports on one grid with nothing selected. The hidden column 5 is still written
// when no columns are chosen.
TEST_F(SelectResultFrameTest, CsvOutput)
{
    struct TCase
    {
        const char *Name;
        bool SelectedOnly;
        std::vector<unsigned> Columns;
        char Decimal;
        const char *DateFormat;
        bool Heading;
        QList<QByteArray> Expected;
    };
    // An empty column set means every column of the result. The empty date of row 2 is written as
    // 1899-12-30, day zero of the TDateTime count, and follows the date pattern like other dates.
    // A column number that is not in the result adds no field, so the heading and the four rows
    // each become an empty line.
    const TCase cases[] = {
        {"every column of the result, hidden and id too",
         false,
         {},
         ',',
         "YYYY-MM-DD",
         true,
         {"Id;Nazwa;Data;Kwota;Liczba;Utworzono;Zamknięta", "1;zebra;2024-03-02;10,5;10;2023-05-11 14:30:00.000;1",
          "2;Zebra;1899-12-30;-2;-5;2023-05-11 08:00:00.000;0", "3;ąbc;2024-03-01;100;abc7;2023-05-12 00:00:00.000;1",
          "4;abc;2024-03-10;9,99;3;2023-05-10 23:59:59.000;0"}},
        {"chosen columns, decimal point and a date pattern",
         false,
         {2, 3, 4},
         '.',
         "DD.MM.YYYY",
         false,
         {"zebra;02.03.2024;10.5", "Zebra;30.12.1899;-2", "ąbc;01.03.2024;100", "abc;10.03.2024;9.99"}},
        {"selected only with nothing selected: the heading", true, {2}, ',', "YYYY", true, {"Nazwa"}},
        {"selected only without heading: nothing", true, {2}, ',', "YYYY", false, {}},
        {"no chosen column gives empty lines", false, {99}, ',', "YYYY", true, {"", "", "", "", ""}},
    };
    TSelectResultFrame *grid = Loaded();
    grid->FHiddenColumns << 5u;
    grid->LoadFromQuery();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSelectResultFrameCsvSettings settings;
        settings.SelectedOnly = c.SelectedOnly;
        for (unsigned column : c.Columns)
            settings.Columns << column;
        settings.Separator = ';';
        settings.DecimalSeparator = c.Decimal;
        settings.DateFormat = c.DateFormat;
        settings.Charset = Strconv::csUTF8;
        settings.Heading = c.Heading;
        // The line put in beforehand shows that WriteCsv appends to the list and does not clear
        // it.
        QList<QByteArray> lines{"before"};
        // The return value is 4 in every case, also where few or no lines are written, so it must
        // not be taken for the number of lines.
        EXPECT_EQ(grid->WriteCsv(lines, settings), 4);
        EXPECT_EQ(lines.takeFirst(), QByteArray("before"));
        EXPECT_EQ(lines, c.Expected);
    }
}

TEST_F(SelectResultFrameTest, CsvOfSelectedRowsInDisplayOrderAndCharset)
{
    TSelectResultFrame *grid = Loaded();
    // By descending amount the ids stand as 3, 1, 4, 2, so the row indexes 0 and 2 selected below
    // are ids 3 and 4.
    grid->SetSort(4, false);
    grid->SelectRowByIndex(0);
    grid->AddToSelectionByIndex(2);
    TSelectResultFrameCsvSettings settings;
    settings.SelectedOnly = true;
    settings.Columns << 1u << 2u;
    settings.Separator = '\t';
    settings.Charset = Strconv::csISO_8859_2;
    settings.Heading = false;
    QList<QByteArray> lines;
    grid->WriteCsv(lines, settings);
    // Rows 3 (ąbc) and 4 in display order; "ą" is one byte in ISO 8859-2.
    EXPECT_EQ(lines, (QList<QByteArray>{QByteArray("3\t\xB1") + "bc", "4\tabc"}));
}

// ISO 8859-1 has no "ą", so row 3 cannot be converted and the export throws.
TEST_F(SelectResultFrameTest, CsvInACharsetThatCannotHoldATextFails)
{
    TSelectResultFrame *grid = Loaded();
    TSelectResultFrameCsvSettings settings;
    settings.Charset = Strconv::csISO_8859_1;
    settings.Heading = false;
    settings.Columns << 2u;
    QList<QByteArray> lines;
    EXPECT_THROW(grid->WriteCsv(lines, settings), Exception);
    // The busy flag has to be cleared on the way out through the exception too, or the grid would
    // stay marked as busy after a failed export.
    EXPECT_FALSE(grid->FBusy);
}

// Sum cells follow the selection and are checked as texts on the panel. The handlers then take out
// single columns, single values and finally the whole calculation.
TEST_F(SelectResultFrameTest, SumTexts)
{
    TSelectResultFrame *grid = Loaded();
    grid->FSumRowEnabled = true;
    // These are column types, not column ids: 2 is the integer, 8 the date and 1 the Boolean type
    // of the column table.
    grid->FSumTypes << 2u << 8u << 1u;
    grid->LoadFromQuery();
    // Finds a cell by its object name, which ends in the column id. A missing label gives
    // "(none)", so a column without a cell can be told from one whose cell is empty.
    auto cellText = [&](std::int32_t AColumn) {
        auto *cell = grid->SumPanel->findChild<QLabel *>(QStringLiteral("SumCell%1").arg(AColumn));
        return cell != nullptr ? cell->text().trimmed() : QStringLiteral("(none)");
    };
    // Nothing selected: zero.
    EXPECT_EQ(cellText(4), QStringLiteral("0,00"));
    grid->SelectRowByIndex(0);      // 10.5 and 10
    grid->AddToSelectionByIndex(2); // 100 and abc7
    EXPECT_EQ(cellText(4), QStringLiteral("110,50"));
    EXPECT_EQ(cellText(5), QStringLiteral("17"));
    EXPECT_EQ(cellText(3), QString()); // a date column gets an empty text
    EXPECT_EQ(cellText(7), QString());
    EXPECT_EQ(cellText(2), QStringLiteral("(none)")); // text is never summed
    grid->SelectAll();
    EXPECT_EQ(cellText(4), QStringLiteral("118,49"));
    // Doubles can be compared exactly here because the expected value adds the same numbers in row
    // order. Reordering the terms could change the last bit.
    EXPECT_EQ(grid->SumColumn(4, false), 10.5 - 2 + 100 + 9.99);
    EXPECT_EQ(grid->SumColumn(99, false), 0.0);

    // The cell filter works on a whole column and the value filter on single fields. Column 5 is
    // refused and shows "-", while the amounts lose the field "100": 118.49 - 100 = 18.49.
    grid->OnSumCellFilter = [](QObject *, std::int32_t AColumn, bool &AInclude) { AInclude = AColumn != 5; };
    grid->OnSumFilter = [](QObject *, TSelectField *AField, bool &AInclude) { AInclude = AField->Text != "100"; };
    // Changing a handler does not recalculate anything by itself, so the sums are asked for again.
    grid->UpdateSums();
    EXPECT_EQ(cellText(5), QStringLiteral("-"));
    EXPECT_EQ(cellText(4), QStringLiteral("18,49"));

    // When updating is refused the cells show "-", the date cell included, which was empty until
    // then.
    grid->OnCanUpdateSums = [](QObject *, bool &AEnabled) { AEnabled = false; };
    grid->UpdateSums();
    EXPECT_EQ(cellText(4), QStringLiteral("-"));
    EXPECT_EQ(cellText(3), QStringLiteral("-"));
}

TEST_F(SelectResultFrameTest, SumRowHiddenWithoutRowsAndOff)
{
    TSelectResultFrame *grid = Loaded();
    grid->FSumRowEnabled = true;
    grid->LoadFromQuery();
    // isVisible is true just for a widget whose parents are shown as well, so the grid is shown
    // before the panel is checked.
    grid->show();
    EXPECT_TRUE(grid->SumPanel->isVisible());
    FillResult(*Query.Result, Columns, {});
    grid->LoadFromQuery();
    EXPECT_FALSE(grid->SumPanel->isVisible());
    grid->FSumRowEnabled = false;
    FillResult(*Query.Result, Columns, Rows);
    grid->LoadFromQuery();
    EXPECT_FALSE(grid->SumPanel->isVisible());
}

TEST_F(SelectResultFrameTest, CombinationOfFilterOptions)
{
    // Rows 1..4; each filter on the id column accepts some ids.
    struct TCase
    {
        const char *Name;
        std::vector<std::pair<int, QStringList>> Filters; // option, accepted ids
        std::vector<std::int32_t> Shown;
    };
    // Option 0 requires a match, option 1 wants at least one filter of its group to match, and
    // option 2 wants exactly one. For the exclusive pair id 2 is accepted by both filters and id 4
    // by neither, so 1 and 3 remain. In the last case the required ids 1, 2, 3 and the optional 3,
    // 4 have just id 3 in common.
    const TCase cases[] = {
        {"no filter", {}, {1, 2, 3, 4}},
        {"must match", {{0, {"1", "2"}}}, {1, 2}},
        {"two must-match filters", {{0, {"1", "2"}}, {0, {"2", "3"}}}, {2}},
        {"any of three", {{1, {"1"}}, {1, {"2"}}, {1, {"2", "3"}}}, {1, 2, 3}},
        {"exactly one of two", {{2, {"1", "2"}}, {2, {"2", "3"}}}, {1, 3}},
        {"must match and any of", {{0, {"1", "2", "3"}}, {1, {"3", "4"}}}, {3}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        FillResult(*Query.Result, Columns, Rows);
        TSelectResultFrame *grid = MakeGrid();
        grid->FIdColumn = 1;
        // The grid keeps the windows' addresses. Holding them by unique_ptr leaves those addresses
        // valid when the vector grows.
        std::vector<std::unique_ptr<TPanelFilterWnd>> windows;
        for (const auto &[option, accepted] : c.Filters) {
            windows.push_back(std::make_unique<TPanelFilterWnd>());
            windows.back()->Accepted = accepted;
            grid->AddFilter(1, 1, windows.back().get(), option);
        }
        grid->LoadFromQuery();
        EXPECT_EQ(Ids(), c.Shown);
        // A switched-off filter takes no part.
        if (c.Filters.size() == 1) {
            windows.front()->Active = false;
            // Writing Active changes just the window's own state. Fire is the change notice that
            // makes the grid filter the rows again.
            windows.front()->Fire();
            EXPECT_EQ(grid->GetRowCount(), 4);
        }
        // Destroys the grid while the windows it points to still exist, as they go at the end of
        // this round.
        Grid.reset();
    }
}

// Takes two panel filters through their life: added before the load, given caption and values by
// it, then set, locked, cleared, switched off and removed through the grid.
TEST_F(SelectResultFrameTest, FilterDriving)
{
    FillResult(*Query.Result, Columns, Rows);
    TSelectResultFrame *grid = MakeGrid();
    grid->FIdColumn = 1;
    TPanelFilterWnd names;
    TPanelFilterWnd ids;
    names.Active = false;
    grid->AddFilter(2, 0, &names, 0);
    grid->AddFilter(1, 1, &ids, 0);
    ids.Accepted = {"1", "2", "3", "4"};
    grid->LoadFromQuery();
    EXPECT_EQ(names.Description, QByteArray("Nazwa:"));
    EXPECT_EQ(names.Loads, 1);
    EXPECT_EQ(names.FFilter, grid->GetFilterByColumn(2));
    // Column id 2 is resolved at the load to position 1 in the result, as the id column comes
    // first at 0.
    EXPECT_EQ(grid->GetFilterByColumn(2)->FColumnIndex, 1);

    // Setting a value switches the filter on and refreshes the rows.
    grid->SetFilterValue(2, QStringLiteral("ZEBRA"), true);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 2}));
    grid->LockColumnFilters(2, true);
    EXPECT_TRUE(names.FLocked);
    EXPECT_FALSE(ids.FLocked);
    grid->ClearAllFilters();
    EXPECT_EQ(names.Clears, 1);
    EXPECT_EQ(ids.Clears, 1);
    grid->DeactivateAllFilters();
    EXPECT_FALSE(names.Active);
    EXPECT_FALSE(ids.Active);
    // Removing a filter also cuts the window's link back to it and its change handler, so a window
    // that lives on cannot call into a filter that is gone.
    grid->RemoveFilter(2);
    EXPECT_EQ(grid->GetFilterByColumn(2), nullptr);
    EXPECT_EQ(names.FFilter, nullptr);
    EXPECT_FALSE(names.FOnChange);
    grid->RemoveFilter(77); // nothing to remove
    EXPECT_NE(grid->GetFilterByColumn(1), nullptr);
}

// The answer follows from the grid's fields alone, so a bare grid without a query is enough. A
// column is refused if header filters are off, or if it is hidden, excluded or an id column that
// is left out.
TEST_F(SelectResultFrameTest, CanHaveHeaderFilter)
{
    struct TCase
    {
        const char *Name;
        bool Enabled;
        std::int32_t Column;
        bool ShowId;
        bool Expected;
    };
    const TCase cases[] = {
        {"an ordinary column", true, 2, false, true},      {"header filters off", false, 2, false, false},
        {"a hidden column", true, 3, false, false},        {"a column that never gets one", true, 4, false, false},
        {"the id column left out", true, 1, false, false}, {"the id column shown", true, 1, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSelectResultFrame grid;
        grid.FHeaderFiltersEnabled = c.Enabled;
        grid.FIdColumn = 1;
        grid.FShowIdColumn = c.ShowId;
        grid.FHiddenColumns << 3u;
        grid.FNoHeaderFilterColumns << 4u;
        EXPECT_EQ(grid.CanHaveHeaderFilter(c.Column), c.Expected);
    }
}

// Each load brings the header filters into line with the columns shown: it keeps those that still
// fit, drops the rest and adds missing ones. A panel filter on the same column neither blocks a
// header filter nor counts as one.
TEST_F(SelectResultFrameTest, SyncHeaderFiltersAddsAndDrops)
{
    FillResult(*Query.Result, Columns, Rows);
    TSelectResultFrame *grid = MakeGrid();
    grid->FIdColumn = 1;
    grid->FHeaderFiltersEnabled = true;
    grid->FHiddenColumns << 3u;
    grid->FNoHeaderFilterColumns << 4u;
    TPanelFilterWnd panel;
    // Added before the load, so column 2 carries this filter and a header filter later.
    // GetFilterByColumn(2) returns this one, which came first.
    grid->AddFilter(2, 0, &panel, 0);
    grid->LoadFromQuery();
    auto columns = [&] {
        std::vector<std::int32_t> result;
        for (std::int32_t i = 0; i < grid->GetHeaderFilterCount(); ++i)
            result.push_back(grid->GetHeaderFilterAt(i)->FColumn);
        return result;
    };
    // Not the left-out id, the hidden column or the excluded one; a panel filter is no header filter.
    EXPECT_EQ(columns(), (std::vector<std::int32_t>{2, 5, 6, 7}));
    EXPECT_EQ(grid->GetHeaderFilterAt(4), nullptr);
    EXPECT_FALSE(grid->IsHeaderFilter(grid->GetFilterByColumn(2)));
    EXPECT_TRUE(grid->HasHeaderFilter(2));
    // The header filter's window keeps its state across loads.
    TFakeFilterWnd *first = HeaderWindows.at(0);
    first->Unticked = {QStringLiteral("abc")};
    grid->LoadFromQuery();
    // Still four windows, so the second load reused them. Their values were loaded again, which
    // the load count of 2 shows, but the unticked text was kept.
    EXPECT_EQ(HeaderWindows.size(), 4u);
    EXPECT_EQ(first->Unticked, QStringList{QStringLiteral("abc")});
    EXPECT_EQ(first->Description, QByteArray("Nazwa:"));
    EXPECT_EQ(first->Loads, 2);

    struct TStep
    {
        const char *Name;
        std::function<void()> Change;
        std::vector<std::int32_t> Expected;
    };
    // The steps build on one another and must stay in this order. Filters that are kept hold their
    // places and new ones go to the end, which is why the id column, shown last, gives 2, 8, 1 and
    // not 1, 2, 8.
    const TStep steps[] = {
        {"a column that leaves the result is dropped",
         [&] {
             FillResult(*Query.Result, {{1, 3, "Id"}, {2, 6, "Nazwa"}, {6, 7, "Utworzono"}, {8, 6, "Nowa"}},
                        {{"1", "a", "", "b"}});
         },
         {2, 6, 8}},
        {"a column hidden now is dropped", [&] { grid->FHiddenColumns << 6u; }, {2, 8}},
        {"the id column shown gets one", [&] { grid->FShowIdColumn = true; }, {2, 8, 1}},
        {"header filters off drop all", [&] { grid->FHeaderFiltersEnabled = false; }, {}},
    };
    for (const TStep &s : steps) {
        SCOPED_TRACE(s.Name);
        s.Change();
        grid->LoadFromQuery();
        EXPECT_EQ(columns(), s.Expected);
    }
    EXPECT_EQ(grid->GetFilterByColumn(2)->FFilterWnd, &panel);
}

// Starts the XML tests with header filters on two text columns. The values contain markup
// characters, quotes and Polish letters, so both escaping and encoding are exercised.
class HeaderFiltersXmlTest : public SelectResultFrameTest
{
protected:
    void SetUp() override
    {
        SelectResultFrameTest::SetUp();
        FillResult(*Query.Result, {{1, 3, "Id"}, {2, 6, "Nazwa"}, {3, 6, "Miasto"}},
                   {{"1", "a<b", "Kraków"}, {"2", "R&D \"x\"", "Łódź"}, {"3", "c", "Gdańsk"}});
        TSelectResultFrame *grid = MakeGrid();
        grid->FIdColumn = 1;
        grid->FHeaderFiltersEnabled = true;
        grid->LoadFromQuery();
        // The id column is left out, so two windows are expected. The assertion stops before the
        // indexing below could run past the end, and a fatal failure in SetUp also keeps the test
        // body from running.
        ASSERT_EQ(HeaderWindows.size(), 2u);
        Names = HeaderWindows[0];
        Places = HeaderWindows[1];
    }

    // The windows for columns 2 and 3, in the order the load made them; null until SetUp has got
    // that far.
    TFakeFilterWnd *Names = nullptr;
    TFakeFilterWnd *Places = nullptr;
};

TEST_F(HeaderFiltersXmlTest, WrittenLines)
{
    struct TCase
    {
        const char *Name;
        QStringList Unticked;
        const char *Filter;
    };
    // The shorter list is written: the unticked values with positive 0, or the ticked ones with
    // positive 1. With one of three values unticked that is "c" itself, with two unticked it is
    // the single ticked "a<b", escaped.
    const TCase cases[] = {
        {"one of three unticked: that value",
         {"c"},
         "<filter column=\"2\" rows=\"3\" positive=\"0\" >\r\n<value>c</value>\r\n</filter>\r\n"},
        {"two of three unticked: the ticked value",
         {"c", "R&D \"x\""},
         "<filter column=\"2\" rows=\"3\" positive=\"1\" >\r\n<value>a&lt;b</value>\r\n</filter>\r\n"},
        {"none unticked: no value line", {}, "<filter column=\"2\" rows=\"3\" positive=\"0\" >\r\n</filter>\r\n"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Names->Unticked = c.Unticked;
        const QByteArray places = "<filter column=\"3\" rows=\"3\" positive=\"0\" >\r\n</filter>\r\n";
        EXPECT_EQ(Grid->WriteHeaderFiltersXml(), "<filters>\r\n" + QByteArray(c.Filter) + places + "</filters>\r\n");
    }
}

// Saves one filter in each form, clears the windows and reads the text back. One value of three is
// unticked among the names (positive 0), two among the places, so there the ticked one is saved
// (positive 1).
TEST_F(HeaderFiltersXmlTest, ValuesRoundTripAndRowsFollow)
{
    Names->Unticked = {QStringLiteral("R&D \"x\"")};
    Places->Unticked = {QStringLiteral("Łódź"), QStringLiteral("Gdańsk")};
    const QByteArray saved = Grid->WriteHeaderFiltersXml();
    EXPECT_TRUE(saved.contains("&amp;")) << saved.constData();
    Names->Unticked.clear();
    Places->Unticked.clear();
    int refreshes = 0;
    Grid->OnRowsLoaded = [&](QObject *) { ++refreshes; };
    Grid->ReadHeaderFiltersXml(saved);
    // One refresh for the whole text, although two filters were restored from it.
    EXPECT_EQ(refreshes, 1);
    // The fake window notes what it was given as value, row count and the positive flag, joined by
    // bars.
    EXPECT_EQ(Names->Applied, QStringList{QStringLiteral("R&D \"x\"|3|0")});
    EXPECT_EQ(Places->Applied, QStringList{QStringLiteral("Kraków|3|1")});
    EXPECT_EQ(Names->Unticked, QStringList{QStringLiteral("R&D \"x\"")});
    EXPECT_EQ(Places->Ticked(), QStringList{QStringLiteral("Kraków")});
    // The names drop id 2 and the places keep just the row with "Kraków", which leaves id 1.
    EXPECT_EQ(Ids(), std::vector<std::int32_t>{1});
    // Written again, the same text.
    EXPECT_EQ(Grid->WriteHeaderFiltersXml(), saved);
}

TEST_F(HeaderFiltersXmlTest, BadTextRestoresNothingItCannotRead)
{
    struct TCase
    {
        const char *Name;
        const char *Text;
        int Refreshes;
    };
    // Text that cannot be parsed, or is empty, ends the reading before a refresh. Well-formed XML
    // with unusable entries skips those and still refreshes once. In the third case three values
    // against a stated row count of 2 make the entry unusable.
    const TCase cases[] = {
        {"not XML", "<filters><filter", 0},
        {"empty", "", 0},
        {"more values than rows",
         "<filters><filter column=\"2\" rows=\"2\" "
         "positive=\"1\"><value>a</value><value>b</value><value>c</value></filter></filters>",
         1},
        {"unknown column",
         "<filters><filter column=\"99\" rows=\"1\" positive=\"1\"><value>a</value></filter></filters>", 1},
        {"an attribute missing", "<filters><filter column=\"2\" rows=\"3\"><value>c</value></filter></filters>", 1},
        {"numbers that are no numbers",
         "<filters><x column=\"abc\" rows=\"-\" positive=\"\"><value>c</value></x></filters>", 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        int refreshes = 0;
        // Set anew in every round, because the handler holds a reference to that round's counter.
        Grid->OnRowsLoaded = [&](QObject *) { ++refreshes; };
        Grid->ReadHeaderFiltersXml(QByteArray(c.Text));
        EXPECT_EQ(refreshes, c.Refreshes);
        EXPECT_TRUE(Names->Applied.isEmpty());
        EXPECT_TRUE(Places->Applied.isEmpty());
        EXPECT_EQ(Grid->GetRowCount(), 3);
    }
}

TEST_F(HeaderFiltersXmlTest, PanelFilterFirstInItsColumnIsNotRestored)
{
    TSelectResultFrame *grid = MakeGrid();
    grid->FIdColumn = 1;
    grid->FHeaderFiltersEnabled = true;
    TPanelFilterWnd panel;
    grid->AddFilter(2, 0, &panel, 0);
    // Drops the windows that SetUp collected for the earlier grid, so the loop below looks at
    // those of this grid.
    HeaderWindows.clear();
    grid->LoadFromQuery();
    ASSERT_TRUE(grid->HasHeaderFilter(2));
    grid->ReadHeaderFiltersXml(
        "<filters><filter column=\"2\" rows=\"3\" positive=\"1\"><value>c</value></filter></filters>");
    // Column 2 has a header filter as well, but the panel filter was added first and is the one
    // found for the column, so the saved value reaches no header window.
    for (TFakeFilterWnd *w : HeaderWindows)
        EXPECT_TRUE(w->Applied.isEmpty());
}

TEST_F(SelectResultFrameTest, IdColumnHoldingTextReadsAsTolerantNumber)
{
    // The digits are picked out of "abc12" to give 12. Texts without digits read as 0, so the last
    // two rows share the id 0.
    FillResult(*Query.Result, {{1, 3, "Id"}, {2, 6, "Nazwa"}}, {{"abc12", "a"}, {"-", "b"}, {"x", "c"}});
    TSelectResultFrame *grid = MakeGrid();
    grid->FIdColumn = 1;
    grid->LoadFromQuery();
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{12, 0, 0}));
    grid->SelectById(12);
    EXPECT_EQ(grid->GetSelectedId(0), 12);
    EXPECT_EQ(grid->GetSelectedRow(0), Query.Result->GetRecord(0));
    // Column 0 means that there is no id column. The row is still selected, but its id now reads
    // as 0.
    grid->FIdColumn = 0;
    EXPECT_EQ(grid->GetSelectedId(0), 0);
}

// One long walk through selecting, swapping, marking and deleting. Each part relies on the row
// order the part before it left.
TEST_F(SelectResultFrameTest, SelectionOperations)
{
    TSelectResultFrame *grid = Loaded();
    grid->SelectAll();
    EXPECT_EQ(grid->GetSelCount(), 4);
    grid->SelectRowByIndex(2);
    EXPECT_EQ(grid->GetSelCount(), 1);
    EXPECT_TRUE(grid->IsRowSelected(2));
    EXPECT_EQ(grid->List->selectionModel()->currentIndex().row(), 2);
    grid->AddToSelectionById(1);
    grid->AddToSelectionByRecord(grid->GetRowRecord(3));
    EXPECT_EQ(grid->GetSelCount(), 3);
    // The rows were added as 3, 1, 4, but the selected ones are counted in display order, so
    // position 0 is id 1 and position 2 is id 4. A position past the end gives null or the id 0.
    EXPECT_EQ(grid->GetSelectedId(0), 1);
    EXPECT_EQ(grid->GetSelectedId(2), 4);
    EXPECT_EQ(grid->GetSelectedRow(3), nullptr);
    EXPECT_EQ(grid->GetSelectedId(3), 0);
    grid->SwapRows(0, 1); // the selected row 1 moves with its record
    EXPECT_TRUE(grid->IsRecordSelected(Query.Result->GetRecord(0)));
    EXPECT_EQ(grid->IndexOfRecord(Query.Result->GetRecord(0)), 1);
    // An index outside the list makes the call do nothing, which the unchanged position of the
    // record shows.
    grid->SwapRows(-1, 1);
    EXPECT_EQ(grid->IndexOfRecord(Query.Result->GetRecord(0)), 1);
    grid->ClearSelection();
    EXPECT_EQ(grid->GetSelCount(), 0);
    EXPECT_FALSE(grid->List->selectionModel()->currentIndex().isValid());
    // Marks.
    grid->FCheckMarks = true;
    grid->CheckAll();
    EXPECT_EQ(grid->GetCheckedCount(), 4);
    // After the swap above the rows stand as 2, 1, 3, 4, so this unchecks id 1. The checked ones
    // are then 2, 3, 4, and position 1 among them is id 3.
    grid->GetRowRecord(1)->CheckMark = false;
    EXPECT_EQ(grid->GetCheckedId(1), 3);
    EXPECT_EQ(grid->GetCheckedRow(3), nullptr);
    grid->UncheckAll();
    EXPECT_EQ(grid->GetCheckedCount(), 0);
    grid->FCheckMarks = false;
    // With check marks switched off the request to check all rows has no effect on the count.
    grid->SetAllChecked(true);
    EXPECT_EQ(grid->GetCheckedCount(), 0);
    // Deleting a row frees its record.
    const std::int32_t before = Query.Result->GetRecordCount();
    grid->DeleteRecord(grid->GetRowRecord(0));
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(Query.Result->GetRecordCount(), before - 1);
}

TEST_F(SelectResultFrameTest, VisibleColumns)
{
    TSelectResultFrame grid;
    TColsRange visible;
    visible << 2u << 4u;
    // The hidden set is rebuilt as the complement of the visible one, up to 4095. Number 0 stays
    // out of it although it was not listed as visible.
    grid.SetVisibleColumns(visible);
    EXPECT_FALSE(grid.FHiddenColumns.Contains(2u));
    EXPECT_TRUE(grid.FHiddenColumns.Contains(3u));
    EXPECT_TRUE(grid.FHiddenColumns.Contains(4095u));
    EXPECT_FALSE(grid.FHiddenColumns.Contains(0u));
    // An empty set hides the columns that were visible before, so it does not mean "no
    // restriction" here.
    grid.SetVisibleColumns(TColsRange());
    EXPECT_TRUE(grid.FHiddenColumns.Contains(2u));
    EXPECT_TRUE(grid.FHiddenColumns.Contains(1u));
}

} // namespace

// Row images are set by a handler during the load and belong to the records, not to the positions,
// so they move along when the list is sorted.
TEST_F(SelectResultFrameTest, RowImagesComeFromTheFillHandlerAndFollowTheirRows)
{
    FillResult(*Query.Result, Columns, Rows);
    Query.SetOrderMode(0);
    TSelectResultFrame *grid = MakeGrid();
    grid->FIdColumn = 1;
    grid->FShowIdColumn = true;
    grid->FLocalSort = true;
    // Two empty icons are enough: the test looks at indexes and not at pictures, and a list of two
    // makes index 1 a valid one.
    const QList<QIcon> images{QIcon(), QIcon()};
    grid->SetSmallImages(&images);
    EXPECT_EQ(&images, grid->GetSmallImages());
    std::vector<std::int32_t> filled;
    // Image 1 for the odd ids, none for the even ones.
    grid->OnFillItem = [&](QObject *, std::int32_t ARow) {
        const std::int32_t id = grid->RowId(grid->GetRowRecord(ARow));
        filled.push_back(id);
        if (id % 2 == 1)
            grid->SetItemImageIndex(ARow, 1);
    };
    grid->LoadFromQuery();
    EXPECT_EQ(filled, (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Sorting by text puts the ids as 2, 4, 1, 3, so the images by position change from 1, -1, 1,
    // -1 to -1, -1, 1, 1.
    grid->SortByColumn(2);
    for (std::int32_t i = 0; i < grid->GetRowCount(); ++i) {
        const std::int32_t id = grid->RowId(grid->GetRowRecord(i));
        EXPECT_EQ(grid->GetItemImageIndex(i), id % 2 == 1 ? 1 : -1) << id;
    }
    // -1 stands for "no image" and is also the answer for a row index outside the list, on either
    // side.
    EXPECT_EQ(grid->GetItemImageIndex(-1), -1);
    EXPECT_EQ(grid->GetItemImageIndex(4), -1);

    // A new load asks the handler again; images set before are gone.
    grid->OnFillItem = nullptr;
    grid->LoadFromQuery();
    for (std::int32_t i = 0; i < grid->GetRowCount(); ++i)
        EXPECT_EQ(grid->GetItemImageIndex(i), -1);
    // The grid keeps the address of the image list, which is a local here and goes before the
    // fixture's grid does, so the link is cut first.
    grid->SetSmallImages(nullptr);
}
