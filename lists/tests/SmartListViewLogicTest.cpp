/*
 * Checks the list's rules that need no widget: comparing values, building a cell's text, reading
 * and writing dates, choosing an editor and deciding where a key leads. Most of the work is in
 * tables whose rows name an input and the exact result. The navigation tests ask their questions
 * of TFakeGrid, which answers from a column list and a list of read-only cells. Its focus rule
 * goes through ChooseEditorKind, so a change to the editor rules can also move the expected Tab
 * stops. The separators are set before each test and released after it.
 */
#include "lists/SmartListViewLogic.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "tripmodel/SmartListDictionary.h"

#include <gtest/gtest.h>

using namespace SmartListLogic;

namespace {

class SmartListLogicTest : public ::testing::Test
{
protected:
    void SetUp() override { FixRegionalSettings({u',', u' ', u':'}); }
    void TearDown() override { ReleaseRegionalSettings(); }
};

// A list described by its columns and the cells that are read-only.
class TFakeGrid : public TNavigationGrid
{
public:
    struct Column
    {
        TDataType Type;
        TEditMode Mode = emEdit;
    };
    TFakeGrid(QList<Column> AColumns, int AItems, bool AGrid) : FColumns(AColumns), FItems(AItems), FGrid(AGrid) {}
    // Positions are {item, column}. A test fills this after construction, and a cell not listed
    // here is editable.
    QList<TCellPos> ReadOnly;

    int ItemCount() const override { return FItems; }
    int ColumnCount() const override { return int(FColumns.size()); }
    TDataType ColumnDataType(int c) const override { return FColumns[c].Type; }
    TEditMode ColumnEditMode(int c) const override { return FColumns[c].Mode; }
    bool CellEditable(TCellPos p) const override { return !ReadOnly.contains(p); }
    // Selection exists in grid mode alone. Read-only cells, the date and time types and the
    // actions cell are never selectable, which is why arrow keys can pass them.
    bool CellCanSelect(TCellPos p) const override
    {
        const TDataType t = FColumns[p.Column].Type;
        return FGrid && CellEditable(p) && t != dtDateTime && t != dtDate && t != dtTime && t != dtActions;
    }
    bool CellCanFocus(TCellPos p) const override
    {
        const TDataType t = FColumns[p.Column].Type;
        if (CellCanSelect(p) || t == dtDateTime || t == dtDate || t == dtTime || t == dtActions)
            return false;
        // A selectable cell has already returned above, so CanSelect is passed as false. The fake
        // keeps one mode per column and hands it over as both the cell's and the column's mode; a
        // type for which no editor is chosen, such as a bit set, takes no focus.
        return ChooseEditorKind(t, CellEditable(p), FColumns[p.Column].Mode, FColumns[p.Column].Mode, false) != ekNone;
    }
    // The row's action buttons; a date's "..." where its frame is shown, in controls mode.
    bool CellHasButtonStops(TCellPos p) const override
    {
        const TDataType t = FColumns[p.Column].Type;
        // Asked before editability, so an actions cell keeps its button stops even when it is
        // listed in ReadOnly.
        if (t == dtActions)
            return true;
        return !FGrid && CellEditable(p) && (t == dtDateTime || t == dtDate || t == dtTime);
    }

private:
    QList<Column> FColumns;
    int FItems;
    bool FGrid;
};

} // namespace

// Equality goes by the value and not by the stored type: Int 5 equals Float 5.0 and the text 7
// equals Int 7. An empty value is still different from 0, text is case-sensitive, and money that
// differs only in the rounded cent (10,13 against 10,125) is different.
TEST_F(SmartListLogicTest, ValuesCompareByValue)
{
    struct Row
    {
        TSmartListValue A, B;
        bool Equal;
    } rows[] = {
        {TSmartListValue(), TSmartListValue(), true},
        {TSmartListValue(), TSmartListValue::Int(0), false},
        {TSmartListValue::Int(5), TSmartListValue::Int(5), true},
        {TSmartListValue::Int(5), TSmartListValue::Float(5.0), true},
        {TSmartListValue::Curr(Currency::FromRaw(101300)), TSmartListValue::Curr(Currency::FromRaw(101300)), true},
        {TSmartListValue::Curr(Currency::FromRaw(101300)), TSmartListValue::Curr(Currency::FromRaw(101250)), false},
        {TSmartListValue::Bool(true), TSmartListValue::Bool(true), true},
        {TSmartListValue::Bool(true), TSmartListValue::Bool(false), false},
        {TSmartListValue::Text(QStringLiteral("a")), TSmartListValue::Text(QStringLiteral("a")), true},
        {TSmartListValue::Text(QStringLiteral("a")), TSmartListValue::Text(QStringLiteral("A")), false},
        {TSmartListValue::Text(QStringLiteral("7")), TSmartListValue::Int(7), true},
    };
    int i = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(row.Equal, row.A == row.B);
        // Asked both ways round, because the two sides may hold different types.
        EXPECT_EQ(row.Equal, row.B == row.A);
    }
}

// With 2 digits a number is padded and grouped, 1 234,50; with -1 it is written as it is, 1234,5.
// The Grid flag gives the plain form whatever the digits say, and puts text on one line. A zero
// date or time is shown as nothing, not as the first day of the calendar. A value that its
// dictionary lacks gives an empty text, whereas without a dictionary the number itself is shown.
// Bit set 5 is 1 and 4, hence A;C.
TEST_F(SmartListLogicTest, BuildValueStr)
{
    TSmartListDictionary currencies;
    currencies.Add(1, QStringLiteral("PLN"));
    currencies.Add(2, QStringLiteral("EUR"));
    TSmartListDictionary bits;
    bits.Add(1, QStringLiteral("A"));
    bits.Add(2, QStringLiteral("B"));
    bits.Add(4, QStringLiteral("C"));
    const TDateTime when = EncodeDate(2023, 3, 5) + EncodeTime(14, 7, 0, 0);
    struct Row
    {
        const char *Name;
        TSmartListValue Value;
        TDataType Type;
        int Digits;
        const TSmartListDictionary *Dictionary;
        bool Grid;
        QString Expected;
    } rows[] = {
        {"float 2 digits", TSmartListValue::Float(1234.5), dtFloat, 2, nullptr, false, QStringLiteral("1 234,50")},
        {"float free", TSmartListValue::Float(1234.5), dtFloat, -1, nullptr, false, QStringLiteral("1234,5")},
        {"money 2 digits", TSmartListValue::Curr(Currency::FromRaw(12345000)), dtCurr, 2, nullptr, false,
         QStringLiteral("1 234,50")},
        {"bool empty", TSmartListValue(), dtBool, 2, nullptr, false, QStringLiteral("NIE")},
        {"bool false", TSmartListValue::Bool(false), dtBool, 2, nullptr, false, QStringLiteral("NIE")},
        {"bool true", TSmartListValue::Bool(true), dtBool, 2, nullptr, false, QStringLiteral("TAK")},
        {"date zero", TSmartListValue::DateTime(0), dtDate, 2, nullptr, false, QString()},
        {"time zero", TSmartListValue::DateTime(0), dtTime, 2, nullptr, false, QString()},
        {"date-time zero", TSmartListValue::DateTime(0), dtDateTime, 2, nullptr, false, QString()},
        {"date", TSmartListValue::DateTime(when), dtDate, 2, nullptr, false, QStringLiteral("05-03-2023")},
        {"time", TSmartListValue::DateTime(when), dtTime, 2, nullptr, false, QStringLiteral("14:07")},
        {"date-time", TSmartListValue::DateTime(when), dtDateTime, 2, nullptr, false,
         QStringLiteral("05-03-2023 14:07")},
        {"dictionary hit", TSmartListValue::Int(2), dtInt, 2, &currencies, false, QStringLiteral("EUR")},
        {"dictionary miss", TSmartListValue::Int(9), dtInt, 2, &currencies, false, QString()},
        {"no dictionary", TSmartListValue::Int(9), dtInt, 2, nullptr, false, QStringLiteral("9")},
        {"bit set", TSmartListValue::Int(5), dtBitSet, 2, &bits, false, QStringLiteral("A;C")},
        {"bit set, no entry", TSmartListValue::Int(8), dtBitSet, 2, &bits, false, QString()},
        {"text keeps breaks", TSmartListValue::Text(QStringLiteral("a\r\nb")), dtText, 2, nullptr, false,
         QStringLiteral("a\r\nb")},
        {"string one line", TSmartListValue::Text(QStringLiteral("a\r\nb")), dtStr, 2, nullptr, false,
         QStringLiteral("a b")},
        {"grid text one line", TSmartListValue::Text(QStringLiteral("a\r\nb")), dtText, 2, nullptr, true,
         QStringLiteral("a b")},
        {"grid bool plain", TSmartListValue::Bool(true), dtBool, 2, nullptr, true, QStringLiteral("TAK")},
        {"grid money plain", TSmartListValue::Curr(Currency::FromRaw(12345000)), dtCurr, 2, nullptr, true,
         QStringLiteral("1234,5")},
        {"grid date plain", TSmartListValue::DateTime(EncodeDate(2023, 3, 5)), dtDate, 2, nullptr, true,
         QStringLiteral("05-03-2023")},
        {"actions", TSmartListValue::Int(1), dtActions, 2, nullptr, false, QString()},
        {"check", TSmartListValue::Bool(true), dtCheck, 2, nullptr, false, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Expected, BuildValueStr(row.Value, row.Type, row.Digits, row.Dictionary, row.Grid));
    }
}

// The pattern in force puts the day first, and a hyphen, a full stop or a slash may separate the
// parts. Blanks around the date are accepted but blanks between the parts are not. Day and month
// take at most two digits and the year at most four, and the day must exist: 29.02.2028 reads,
// 29.02.2027 does not.
TEST_F(SmartListLogicTest, ShortDatesReadBackAndRefuseNonsense)
{
    struct Row
    {
        const char *Text; // UTF-8
        bool Reads;
        int Y, M, D;
    } rows[] = {
        {"05-03-2023", true, 2023, 3, 5},
        {" 5-3-2023 ", true, 2023, 3, 5},
        {"15.3.2024", true, 2024, 3, 15},
        {"15/3/2024", true, 2024, 3, 15},
        // A year of one or two digits: 00-49 the 2000s, 50-99 the 1900s.
        {"15.3.24", true, 2024, 3, 15},
        {"1.2.5", true, 2005, 2, 1},
        {"31.12.99", true, 1999, 12, 31},
        {"1.1.50", true, 1950, 1, 1},
        // A year of three or four digits is that year.
        {"15.3.202", true, 202, 3, 15},
        {"01.01.0001", true, 1, 1, 1},
        {"1.1.0099", true, 99, 1, 1},
        {"31.12.9999", true, 9999, 12, 31},
        {"1.1.0000", false, 0, 0, 0},
        {"1.1.10000", false, 0, 0, 0},
        {"29.02.2027", false, 0, 0, 0},
        {"29.02.2028", true, 2028, 2, 29},
        {"31-02-2023", false, 0, 0, 0},
        // Any character other than a plain digit or a separator between them.
        {"-1.1.2020", false, 0, 0, 0},
        {"1.1.-2020", false, 0, 0, 0},
        {"15.3.２０２６", false, 0, 0, 0}, // the digits full-width
        {"15.3.2026x", false, 0, 0, 0},
        {"15 3 2026", false, 0, 0, 0},
        {"15,3,2026", false, 0, 0, 0},
        {"15..3.2026", false, 0, 0, 0},
        {"15.3.2026.", false, 0, 0, 0},
        {"015.3.2026", false, 0, 0, 0},
        {"15.003.2026", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},
        {"05-03", false, 0, 0, 0},
        {"1.2.3.4", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        // A value that no readable row produces. When the text is refused the check below expects
        // 42 again, so the function must not touch its output on failure.
        TDateTime d = 42;
        EXPECT_EQ(row.Reads, TryShortDateToDateTime(QString::fromUtf8(row.Text), d));
        EXPECT_EQ(row.Reads ? EncodeDate(row.Y, row.M, row.D) : 42.0, d);
    }
    EXPECT_EQ(QStringLiteral("marzec 2023"), MonthYearText(EncodeDate(2023, 3, 5)));
}

// The order of the parts follows the pattern, so a day-first text is refused here instead of being
// read with its parts swapped. The year 0099 is written with four digits and stays 99, not 1999.
TEST_F(SmartListLogicTest, ShortDatesAreReadInTheOrderOfThePattern)
{
    // Replaces the settings made in SetUp; TearDown releases these just the same.
    TRegionalSettings regional{u',', u' ', u':'};
    regional.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    FixRegionalSettings(regional);
    TDateTime d = 0;
    ASSERT_TRUE(TryShortDateToDateTime(QStringLiteral("0099/1/2"), d));
    EXPECT_EQ(EncodeDate(99, 1, 2), d);
    EXPECT_FALSE(TryShortDateToDateTime(QStringLiteral("2.1.2024"), d));
}

// A four-letter year pads to four digits, so 202 becomes 0202, and a two-letter year keeps the
// last two, 2005 giving 05. For a negative year the sign comes before the padding: -12 is written
// -0012, and after the pattern's own hyphen that reads 01-03--0012.
TEST_F(SmartListLogicTest, DatePatternsPadWhereTheyAskAndPutTheSignBeforeTheZeros)
{
    const struct
    {
        const char *Pattern;
        QDate Day;
        const char *Text;
    } rows[] = {
        {"dd-mm-yyyy", QDate(2023, 3, 5), "05-03-2023"},
        {"d.m.yy", QDate(2023, 3, 5), "5.3.23"},
        {"d.m.yyyy", QDate(202, 3, 15), "15.3.0202"},
        {"yyyy.mm.dd", QDate(99, 1, 1), "0099.01.01"},
        {"dd.mm.yy", QDate(2005, 11, 30), "30.11.05"},
        // A year before the first, as an earlier build's file may hold it.
        {"dd-mm-yyyy", QDate(-12, 3, 1), "01-03--0012"},
        {"d.m.yy", QDate(-12, 3, 1), "1.3.-12"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.Pattern) + " " + row.Text);
        EXPECT_EQ(FormatDatePattern(QString::fromLatin1(row.Pattern), QDateToDateTime(row.Day)).toStdString(),
                  row.Text);
    }
}

// The rules apply in order. Actions win over everything, then a read-only cell gets no editor, and
// a selectable grid cell gets a plain edit even when its mode asks for a check box. Strings become
// a combo only when the column's mode says so, while booleans and integers follow the cell's mode.
// Bit sets and times have no editor of their own even when editable.
TEST_F(SmartListLogicTest, EditorKinds)
{
    struct Row
    {
        const char *Name;
        TDataType Type;
        bool Editable;
        TEditMode CellMode, ColumnMode;
        bool CanSelect;
        TEditorKind Expected;
    } rows[] = {
        {"actions", dtActions, true, emEdit, emEdit, false, ekActions},
        {"read-only", dtStr, false, emEdit, emEdit, false, ekNone},
        {"string", dtStr, true, emEdit, emEdit, false, ekEdit},
        {"string, cell combo only", dtStr, true, emCombo, emEdit, false, ekEdit},
        {"string combo", dtStr, true, emCombo, emCombo, false, ekStringCombo},
        {"grid cell", dtBool, true, emCheckBox, emCheckBox, true, ekEdit},
        {"text", dtText, true, emEdit, emEdit, false, ekMemo},
        {"bool combo", dtBool, true, emCombo, emEdit, false, ekBoolCombo},
        {"bool combo list", dtBool, true, emComboList, emEdit, false, ekBoolCombo},
        {"bool", dtBool, true, emEdit, emEdit, false, ekCheckBox},
        {"int combo", dtInt, true, emCombo, emEdit, false, ekDictCombo},
        {"int combo list", dtInt, true, emComboList, emEdit, false, ekDictComboList},
        {"int", dtInt, true, emEdit, emEdit, false, ekEdit},
        {"float", dtFloat, true, emEdit, emEdit, false, ekEdit},
        {"money", dtCurr, true, emEdit, emEdit, false, ekEdit},
        {"date-time", dtDateTime, true, emEdit, emEdit, false, ekDateTimeFrame},
        {"date", dtDate, true, emEdit, emEdit, false, ekDateFrame},
        {"check", dtCheck, true, emEdit, emEdit, false, ekCheckBox},
        {"bit set", dtBitSet, true, emEdit, emEdit, false, ekNone},
        {"time", dtTime, true, emEdit, emEdit, false, ekNone},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Expected, ChooseEditorKind(row.Type, row.Editable, row.CellMode, row.ColumnMode, row.CanSelect));
    }
}

// Controls mode, where Tab stops at editors, at the button of an editable date and at the actions
// cell. Past the last cell the outcomes have a fixed priority: ask for a new item, else ask to
// exit, else give up the focus, else do nothing.
TEST_F(SmartListLogicTest, TabChain)
{
    // text, money, date, bool, actions
    TFakeGrid controls({{dtStr}, {dtCurr}, {dtDate}, {dtBool}, {dtActions}}, 2, false);
    // In the second row the text and the date are read-only. Tab from the end of the first row
    // therefore lands on {1, 1}, and from there it passes the date to {1, 3}.
    controls.ReadOnly = {{1, 0}, {1, 2}};
    // The flags stand for a listener for a new item, a listener for exit, and leave to give up the
    // focus. Switching them off from the left uncovers the next outcome in the table's last four
    // rows.
    TNavListeners all{true, true, true};
    TNavListeners exitOnly{false, true, true};
    TNavListeners none{false, false, true};
    TNavListeners noDefocus{false, false, false};
    struct Row
    {
        const char *Name;
        TCellPos From;
        TNavListeners Listeners;
        TNavDecision Expected;
    } rows[] = {
        {"to the date's button", {0, 1}, all, {naSelectOrFocus, {0, 2}}},
        {"from the date's button on", {0, 2}, all, {naSelectOrFocus, {0, 3}}},
        {"to the row's action buttons", {0, 3}, all, {naSelectOrFocus, {0, 4}}},
        {"past a read-only date", {1, 1}, all, {naSelectOrFocus, {1, 3}}},
        {"first to second", {0, 0}, all, {naSelectOrFocus, {0, 1}}},
        {"to the next row, past its read-only first cell", {0, 4}, all, {naSelectOrFocus, {1, 1}}},
        {"past the end: new item", {1, 4}, all, {naWantNewItem, {}}},
        {"past the end: exit", {1, 4}, exitOnly, {naWantToExit, {}}},
        {"past the end: defocus", {1, 4}, none, {naDefocus, {}}},
        {"past the end: nothing", {1, 4}, noDefocus, {naNone, {}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Expected, TabDecision(controls, row.From, row.Listeners));
    }
}

// Arrow keys look for the next selectable cell, so Down from {1, 1} passes the read-only {2, 1}
// and reaches {3, 1}. Right passes the date, while Left is expected to stop on it. Page keys are
// held to the first and last row: from row 3 a page of 5 goes to row 4. An expected {} means that
// the key moves nothing.
TEST_F(SmartListLogicTest, GridKeys)
{
    // int, text, date, float, actions; five rows
    TFakeGrid grid({{dtInt}, {dtStr}, {dtDate}, {dtFloat}, {dtActions}}, 5, true);
    // Also the target of a page down from {0, 1} by two rows; the search then goes left in that
    // row and ends at {2, 0}.
    grid.ReadOnly = {{2, 1}};
    const TNavListeners listeners{true, true, true};
    struct Row
    {
        const char *Name;
        TCellPos From;
        TGridKey Key;
        bool Ctrl;
        int PerPage;
        TNavDecision Expected;
    } rows[] = {
        {"enter", {1, 1}, gkEnter, false, 2, {naStartEditing, {1, 1}}},
        {"f2", {1, 1}, gkF2, false, 2, {naStartEditing, {1, 1}}},
        {"right skips the date", {1, 1}, gkRight, false, 2, {naGoTo, {1, 3}}},
        {"right at the end", {1, 3}, gkRight, false, 2, {}},
        {"left reaches the date", {1, 3}, gkLeft, false, 2, {naGoTo, {1, 2}}},
        {"down skips a read-only cell", {1, 1}, gkDown, false, 2, {naGoTo, {3, 1}}},
        {"up", {3, 1}, gkUp, false, 2, {naGoTo, {1, 1}}},
        {"up at the top", {0, 1}, gkUp, false, 2, {}},
        {"home", {1, 3}, gkHome, false, 2, {naGoTo, {1, 0}}},
        {"home in the first column", {1, 0}, gkHome, false, 2, {}},
        {"end: the actions cell is passed", {1, 0}, gkEnd, false, 2, {naGoTo, {1, 3}}},
        {"end in the last editable column", {1, 3}, gkEnd, false, 2, {}},
        {"ctrl+home", {3, 3}, gkHome, true, 2, {naGoTo, {0, 0}}},
        {"ctrl+end", {0, 0}, gkEnd, true, 2, {naGoTo, {4, 3}}},
        {"page down", {0, 0}, gkPageDown, false, 2, {naGoTo, {2, 0}}},
        {"page down on the second-last row", {3, 0}, gkPageDown, false, 5, {naGoTo, {4, 0}}},
        {"page down on the last row", {4, 0}, gkPageDown, false, 5, {}},
        {"ctrl+page down", {0, 0}, gkPageDown, true, 1, {naGoTo, {4, 0}}},
        {"page up from row 3", {3, 0}, gkPageUp, false, 5, {naGoTo, {0, 0}}},
        {"page up on the first row", {0, 0}, gkPageUp, false, 5, {}},
        {"page down to a read-only cell goes leftwards", {0, 1}, gkPageDown, false, 2, {naGoTo, {2, 0}}},
        {"page keys without a page", {0, 0}, gkPageDown, false, -1, {}},
        {"tab passes the date without a shown button", {1, 1}, gkTab, false, 2, {naSelectOrFocus, {1, 3}}},
        {"tab to the row's action buttons", {4, 3}, gkTab, false, 2, {naSelectOrFocus, {4, 4}}},
        {"tab past the last cell", {4, 4}, gkTab, false, 2, {naWantNewItem, {}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Expected, GridKeyDecision(grid, row.From, row.Key, row.Ctrl, row.PerPage, listeners));
    }
}

// The header is ticked when the two counts are equal and not zero, so an empty list leaves it
// unticked.
TEST_F(SmartListLogicTest, HeaderCheckAndBitSets)
{
    EXPECT_FALSE(HeaderChecked(0, 0));
    EXPECT_FALSE(HeaderChecked(3, 2));
    EXPECT_TRUE(HeaderChecked(3, 3));

    EXPECT_TRUE(BitSetEntrySelected(5, 1));
    EXPECT_FALSE(BitSetEntrySelected(5, 2));
    EXPECT_TRUE(BitSetEntrySelected(5, 4));
    EXPECT_TRUE(BitSetEntrySelected(5, 6)); // shares a bit
    EXPECT_FALSE(BitSetEntrySelected(5, 0));
    EXPECT_EQ(QList<std::int64_t>({0}), BitSetWrites({}));
    // Each write is the running sum, starting from a cleared value: 0, then 0+1, then 1+4. No
    // selection still gives the one write of 0.
    EXPECT_EQ(QList<std::int64_t>({0, 1, 5}), BitSetWrites({1, 4}));
}

// Trailing letters are dropped, so 7x reads as 7, and an empty field counts as 0. Minutes are
// padded to two digits and hours are not. Values out of range are still handed back with their
// text, and the hours are judged first: 24:60 reports the hours, not the minutes.
TEST_F(SmartListLogicTest, TimeFields)
{
    struct Row
    {
        const char *Hours, *Minutes;
        TTimeFieldsCheck::TError Error;
        const char *HoursText, *MinutesText;
        int H, M;
    } rows[] = {
        {"7", "5", TTimeFieldsCheck::teNone, "7", "05", 7, 5},
        {"7x", "30", TTimeFieldsCheck::teNone, "7", "30", 7, 30},
        {"", "", TTimeFieldsCheck::teNone, "0", "00", 0, 0},
        {"23", "59", TTimeFieldsCheck::teNone, "23", "59", 23, 59},
        {"24", "0", TTimeFieldsCheck::teHours, "24", "00", 24, 0},
        {"-1", "0", TTimeFieldsCheck::teHours, "-1", "00", -1, 0},
        {"12", "60", TTimeFieldsCheck::teMinutes, "12", "60", 12, 60},
        {"24", "60", TTimeFieldsCheck::teHours, "24", "60", 24, 60},
        {"12", "-1", TTimeFieldsCheck::teMinutes, "12", "-1", 12, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.Hours) + ":" + row.Minutes);
        const TTimeFieldsCheck r = CheckTimeFields(QString::fromLatin1(row.Hours), QString::fromLatin1(row.Minutes));
        EXPECT_EQ(row.Error, r.Error);
        EXPECT_EQ(QString::fromLatin1(row.HoursText), r.HoursText);
        EXPECT_EQ(QString::fromLatin1(row.MinutesText), r.MinutesText);
        EXPECT_EQ(row.H, r.Hours);
        EXPECT_EQ(row.M, r.Minutes);
    }
    EXPECT_EQ(QStringLiteral("07"), IntToStrEx(7));
    EXPECT_EQ(QStringLiteral("10"), IntToStrEx(10));
}
