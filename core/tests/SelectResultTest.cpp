/*
 * Checks the in-memory table that holds a query's answer, the records and cells inside it, and the
 * object that carries a query's settings. Cells hold text whatever the column, and the column's
 * kind decides how they compare when the table is sorted. Most of the table's tests build the same
 * four rows, chosen so that numeric, date and text order all differ from the order of insertion.
 * The last test fills a result from an engine's answer and follows the text buffers by address to
 * see whether they were shared or copied.
 */
#include "Datacore2.h"

#include "dbengine/QueryLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Columns: 1 an Integer, 2 a Date, 3 a Text with a mixed-case alias.
struct Table
{
    TSelectResult Result;
    Table()
    {
        // The arguments are position, symbol, kind and alias. Symbols start at 1 while positions
        // start at 0, so mixing them up in a test picks the neighbouring column.
        Result.InsertColumn(0, 1, pkInteger, QStringLiteral("Number"));
        Result.InsertColumn(1, 2, pkDate, QStringLiteral("Data wyjazdu"));
        Result.InsertColumn(2, 3, pkText, QStringLiteral("Żółw Name"));
        Row("10", "2023-05-11", "b");
        Row("9", "2022-12-31", "B");
        // The empty date stands for a null cell and takes part in sorting.
        Row("100", "", "a");
        Row("-3", "2023-01-02", "c");
    }
    // Cells are appended from left to right, so the arguments must follow the order of the
    // columns.
    void Row(const char *ANumber, const char *ADate, const char *AText)
    {
        TSelectRecord *r = Result.AddRecord();
        r->AddField(QString::fromUtf8(ANumber));
        r->AddField(QString::fromUtf8(ADate));
        r->AddField(QString::fromUtf8(AText));
    }
    // Takes a position, not a symbol. An empty cell leaves nothing between its commas, so a
    // leading or trailing comma in an expectation stands for the null date.
    std::string Column(int AIndex)
    {
        std::string s;
        for (std::int32_t i = 0; i < Result.GetRecordCount(); ++i)
            s += (i ? "," : "") + Result.GetRecord(i)->GetField(AIndex)->Text.toStdString();
        return s;
    }
};

} // namespace

// SetSortColumn takes a column's symbol and reorders the records at once, without a separate sort
// call.
TEST(TSelectResult, SortByKind)
{
    struct Row
    {
        std::int32_t Symbol;
        bool Ascending;
        int Column;
        const char *Order;
    };
    // By number 9 comes before 10, which text order would reverse. An empty date sorts below the
    // earliest day, so it is first ascending and last descending. Text goes by character code, so
    // capital B comes before a.
    const Row rows[] = {
        {1, true, 0, "-3,9,10,100"},
        {1, false, 0, "100,10,9,-3"},
        {2, true, 1, ",2022-12-31,2023-01-02,2023-05-11"},
        {2, false, 1, "2023-05-11,2023-01-02,2022-12-31,"},
        {3, true, 2, "B,a,b,c"},
        {3, false, 2, "c,b,a,B"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.Symbol << (row.Ascending ? " asc" : " desc"));
        // A table per row, so that one sort does not start from the order left by the last.
        Table t;
        t.Result.SetSortColumn(row.Symbol, row.Ascending);
        EXPECT_EQ(std::string(row.Order), t.Column(row.Column));
    }
}

// Neither 0 nor 42 is the symbol of a column here. The records stay where they are and SortIndex
// is -1, which marks that no column is sorted.
TEST(TSelectResult, UnknownSortColumnKeepsTheOrder)
{
    for (std::int32_t symbol : {0, 42}) {
        Table t;
        t.Result.SetSortColumn(symbol, true);
        EXPECT_EQ("10,9,100,-3", t.Column(0));
        EXPECT_EQ(-1, t.Result.SortIndex);
    }
}

// A lookup that finds nothing answers with a null pointer or 0 and does not raise, so callers have
// to test the result before using it.
TEST(TSelectResult, FieldLookups)
{
    Table t;
    TSelectRecord *first = t.Result.GetRecord(0);
    // Aliases match regardless of case, Polish letters included, but the whole alias has to match:
    // "Name" alone finds nothing.
    ASSERT_NE(nullptr, first->FieldByAlias(QStringLiteral("ŻÓŁW NAME")));
    EXPECT_EQ(QStringLiteral("b"), first->FieldByAlias(QStringLiteral("żółw name"))->Text);
    EXPECT_EQ(nullptr, first->FieldByAlias(QStringLiteral("Name")));
    EXPECT_EQ(QStringLiteral("2023-05-11"), first->FieldBySymbol(2)->Text);
    EXPECT_EQ(nullptr, first->FieldBySymbol(4));
    EXPECT_EQ(nullptr, first->GetField(3));
    EXPECT_EQ(nullptr, t.Result.GetRecord(4));
    EXPECT_EQ(nullptr, t.Result.GetRecord(-1));
    EXPECT_EQ(0, t.Result.GetColumnSymbol(3));
    EXPECT_EQ(0, t.Result.GetColumnType(-1));

    // Unlike aliases, cell texts are compared with their case. "B" finds the second record
    // although the first holds "b", and "C" finds none although a "c" exists.
    EXPECT_EQ(t.Result.GetRecord(1), t.Result.FindRecord(3, QStringLiteral("B")));
    EXPECT_EQ(nullptr, t.Result.FindRecord(3, QStringLiteral("C")));
    EXPECT_EQ(nullptr, t.Result.FindRecord(7, QStringLiteral("b")));

    // A cell reports the symbol, kind and alias of the column at its position.
    TSelectField *cell = first->GetField(1);
    EXPECT_EQ(2, cell->GetSymbol());
    EXPECT_EQ(pkDate, cell->GetType());
    EXPECT_EQ(QStringLiteral("Data wyjazdu"), cell->GetAlias());
    EXPECT_EQ(10u, first->GetField(0)->AsUnsigned());
    EXPECT_TRUE(first->GetField(0)->AsBoolean());
    EXPECT_TRUE(t.Result.GetRecord(2)->GetField(1)->IsNull());
    EXPECT_EQ(1, t.Result.GetRecord(1)->GetIndex());
}

// Changing the columns keeps existing records in step, so a cell's position still names its
// column.
TEST(TSelectResult, ColumnsAndClear)
{
    Table t;
    // A position past the end appends, here at index 3, and the records already present gain an
    // empty cell.
    EXPECT_TRUE(t.Result.InsertColumn(99, 5, pkVarchar, QStringLiteral("Last")));
    EXPECT_EQ(4, t.Result.GetColumnCount());
    EXPECT_EQ(3, t.Result.IndexOfColumn(5));
    EXPECT_EQ(4u, t.Result.GetRecord(0)->Count());
    EXPECT_TRUE(t.Result.GetRecord(0)->GetField(3)->Text.isEmpty());
    // The first argument is the symbol of the column to insert before. The cells move along: "10"
    // was at position 0 and is now at 1.
    EXPECT_TRUE(t.Result.InsertColumnBefore(1, 6, pkInteger, QStringLiteral("First")));
    EXPECT_EQ(6, t.Result.GetColumnSymbol(0));
    EXPECT_EQ(QStringLiteral("10"), t.Result.GetRecord(0)->GetField(1)->Text);
    EXPECT_TRUE(t.Result.InsertColumnAfter(6, 7, pkInteger, QStringLiteral("Second")));
    EXPECT_EQ(7, t.Result.GetColumnSymbol(1));
    // With no column 42 to stand behind, nothing is inserted and the call returns false.
    EXPECT_FALSE(t.Result.InsertColumnAfter(42, 8, pkInteger, QString()));

    t.Result.SetSortColumn(1, false);
    // Drops records and columns but leaves the sort symbol and direction, so a result used again
    // still carries the earlier choice.
    t.Result.Clear();
    EXPECT_EQ(0, t.Result.GetRecordCount());
    EXPECT_EQ(0, t.Result.GetColumnCount());
    EXPECT_EQ(1, t.Result.SortSymbol);
    EXPECT_FALSE(t.Result.SortAscending);
}

TEST(TSelectResult, MoveAndRemoveRecords)
{
    Table t;
    // The target is counted before the move: record 0 goes in front of the one at 2 and so ends up
    // at index 1, not 2.
    t.Result.MoveRecord(0, 2);
    EXPECT_EQ("9,10,100,-3", t.Column(0));
    EXPECT_TRUE(t.Result.Remove(t.Result.GetRecord(0)));
    EXPECT_EQ("10,100,-3", t.Column(0));
    EXPECT_TRUE(t.Result.Delete(2));
    // Two records are left after the first call, so index 2 no longer exists and false comes back.
    EXPECT_FALSE(t.Result.Delete(2));
    EXPECT_EQ("10,100", t.Column(0));
}

// Reset does not bring back the state of a new query. A new one has order mode 2 with value 1,
// while a reset one has 0 for both. Object type and parameters survive a reset; columns, limit and
// direction do not.
TEST(TSelectQuery, SettingsAndReset)
{
    TSelectQuery query;
    EXPECT_EQ(2, query.GetOrderMode());
    EXPECT_EQ(1, query.GetOrderValue());
    query.SetOrderByColumn(81);
    EXPECT_EQ(1, query.GetOrderMode());
    EXPECT_EQ(81, query.GetOrderValue());
    query.AddColumn(5, QStringLiteral("a"));
    query.AddColumn(6, QStringLiteral("b"));
    EXPECT_EQ(1, query.IndexOfColumn(6));
    EXPECT_EQ(-1, query.IndexOfColumn(7));
    query.SetObjectType(26);
    query.SetParams(QStringList{QStringLiteral("1"), QStringLiteral("2")});
    query.SetAscending(false);
    query.SetLimit(3, 4);
    query.Reset();
    EXPECT_EQ(0, query.GetOrderMode());
    EXPECT_EQ(0, query.GetOrderValue());
    EXPECT_TRUE(query.IsAscending());
    EXPECT_TRUE(query.Columns.empty());
    EXPECT_EQ(0, query.Limit[0]);
    EXPECT_EQ(26, query.GetObjectType());
    EXPECT_EQ(2, query.Params->size());
    // A null argument leaves an empty list behind, so Params can still be dereferenced.
    query.SetParams(nullptr);
    EXPECT_TRUE(query.Params->isEmpty());
}

// Each row starts from three cells made by one AddFields call and a fourth made by AddField,
// because deleting, moving and clearing must treat both sorts alike. AddFields returns the index
// of its first new cell: 0 on an empty record, 4 behind four cells.
TEST(TSelectRecord, CellsMadeInOneBlockBehaveAsCellsMadeOneByOne)
{
    struct Row
    {
        const char *Name;
        std::function<void(TSelectRecord &)> Change;
        std::string Texts;
    };
    const Row rows[] = {
        {"as made", [](TSelectRecord &) {}, "a,b,c,d"},
        {"a block cell deleted", [](TSelectRecord &r) { EXPECT_TRUE(r.Delete(1)); }, "a,c,d"},
        {"a block cell removed", [](TSelectRecord &r) { EXPECT_TRUE(r.Remove(r.GetField(0))); }, "b,c,d"},
        {"a single cell removed", [](TSelectRecord &r) { EXPECT_TRUE(r.Remove(r.GetField(3))); }, "a,b,c"},
        {"nothing past the end", [](TSelectRecord &r) { EXPECT_FALSE(r.Delete(4)); }, "a,b,c,d"},
        {"a cell inserted", [](TSelectRecord &r) { r.InsertField(1, QStringLiteral("x")); }, "a,x,b,c,d"},
        {"a cell moved before another", [](TSelectRecord &r) { EXPECT_TRUE(r.MoveIndex(0, 3)); }, "b,c,a,d"},
        {"a second block", [](TSelectRecord &r) { EXPECT_EQ(4u, r.AddFields(2)); }, "a,b,c,d,,"},
        {"cleared and made again",
         [](TSelectRecord &r) {
             // Clearing sets the count back, so the next cells start at index 0 and come up empty
             // instead of showing the old texts.
             r.Clear();
             EXPECT_EQ(0u, r.AddFields(2));
             r.GetField(1)->Text = QStringLiteral("q");
         },
         ",q"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        TSelectRecord record;
        EXPECT_EQ(0u, record.AddFields(3));
        record.GetField(0)->Text = QStringLiteral("a");
        record.GetField(1)->Text = QStringLiteral("b");
        record.GetField(2)->Text = QStringLiteral("c");
        record.AddField(QStringLiteral("d"));
        row.Change(record);
        std::string texts;
        for (std::uint32_t i = 0; i < record.Count(); ++i) {
            texts += (i ? "," : "") + record.GetField(std::int32_t(i))->Text.toStdString();
            // Whatever the change did, the cells that remain must still point back to the record
            // that holds them.
            EXPECT_EQ(&record, record.GetField(std::int32_t(i))->Record);
        }
        EXPECT_EQ(row.Texts, texts);
    }
}

TEST(TSelectResult, AnAnswerGivenAwayHandsItsTextsOverAndSharedTextsStayShared)
{
    // Two rows with the same three values, each one text shared by both rows, as the query
    // engine hands out repeated values: one taken as it stands, two that need converting.
    const QString plain = QString::fromUtf8("Kraków – Łódź");
    // A lone line feed is stored as CR LF, and in the next value the entity becomes a plain
    // ampersand. Both therefore need a new text, unlike the first.
    const QString broken = QString::fromUtf8("dwie\nlinie");
    const QString escaped = QString::fromUtf8("Kowalski &amp; syn");
    // The three column lists run in parallel, with symbols and kinds given as decimal text. Values
    // is one flat list, row after row, so six values over three columns make two records.
    TQueryLists answer;
    for (int i = 1; i <= 3; ++i) {
        answer.ColumnSymbols << QString::number(i);
        answer.ColumnAliases << QStringLiteral("c");
        answer.ColumnKinds << QString::number(pkVarchar);
    }
    // Copying a QString shares its buffer, so the repeated values here have the same address in
    // both rows. The checks below depend on that.
    answer.Values << plain << broken << escaped << plain << broken << escaped;
    const QStringList expected{plain, QStringLiteral("dwie\r\nlinie"), QStringLiteral("Kowalski & syn")};

    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "given away" : "lent");
        // The copy has a list of its own but shares the texts with the answer, so the second pass
        // finds the answer as it was.
        TQueryLists copy = answer;
        TSelectResult result;
        if (given)
            result.ReadAnswer(std::move(copy));
        else
            result.ReadAnswer(copy);
        ASSERT_EQ(2, result.GetRecordCount());
        for (std::int32_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            const TSelectField *first = result.GetRecord(0)->GetField(c);
            const TSelectField *second = result.GetRecord(1)->GetField(c);
            EXPECT_EQ(expected.at(c), first->Text);
            EXPECT_EQ(expected.at(c), second->Text);
            // Equal addresses mean that a converted value was converted once and then shared, not
            // built anew for the second row.
            EXPECT_EQ(first->Text.constData(), second->Text.constData()) << "one text for both rows";
        }
        // The text that needs no conversion is not copied at all, whether the answer was lent or
        // given away: the cell uses the very buffer of plain.
        EXPECT_EQ(plain.constData(), result.GetRecord(0)->GetField(0)->Text.constData());
        // An answer given away has been moved from, so its lists are examined just in the lent
        // case.
        if (!given) {
            EXPECT_EQ(answer.Values, copy.Values) << "a lent answer keeps its texts";
            EXPECT_EQ(plain.constData(), copy.Values.at(3).constData());
        }
    }
}
