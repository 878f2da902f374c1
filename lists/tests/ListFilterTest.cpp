/*
 * Checks how TListFilter decides whether a row passes and how a filter window collects a column's
 * distinct values. The matching tests put values into a TPanelFilterWnd, point a TListFilter at it
 * and ask about rows built by FillResult. Matching can be asked directly or between BeginMatching
 * and EndMatching, and both ways must agree. The later tests cover texts shared between rows,
 * where work done for one row may serve another but must not give a wrong answer after a text or
 * an accepted value changes.
 */
#include "FakeFilterWnd.h"
#include "ResultBuilder.h"

#include "lists/Listfilter.h"

#include <gtest/gtest.h>

namespace {

// One row with a text, an integer, a float, a yes/no, a date, a date-time column; the text
// column shows a display text of its own.
class ListFilterTest : public ::testing::Test
{
protected:
    // Columns are numbered from 1 but fields are indexed from 0, so column 5, the date, is field
    // 4. The integer field is left empty on purpose, for the case where an empty value counts as
    // 0.
    void SetUp() override
    {
        FillResult(
            Result,
            {{1, 6, "Nazwa"}, {2, 2, "Liczba"}, {3, 4, "Kwota"}, {4, 1, "Tak/nie"}, {5, 8, "Data"}, {6, 7, "Czas"}},
            {{QStringLiteral("Kraków"), QStringLiteral(""), QStringLiteral("12.5"), QStringLiteral("1"),
              QStringLiteral("2024-03-15"), QStringLiteral("2024-03-20 14:30:00")}});
        // Result owns the record; Row is only a pointer into it, and a change made through Row is
        // seen by the next match.
        Row = Result.GetRecord(0);
    }

    // Builds a fresh window and filter for each question. AColumnIndex is the field's index in the
    // row, not the column number, and -1 stands for a column the result does not have.
    bool Matches(std::int32_t AColumnIndex, std::int32_t AKind, const QStringList &AAccepted, bool APartial = false,
                 const QStringList &AExcluded = {}, bool AMultiValue = false)
    {
        TPanelFilterWnd window;
        window.Accepted = AAccepted;
        window.Excluded = AExcluded;
        window.FPartialMatch = APartial;
        window.FMultiValue = AMultiValue;
        TListFilter filter;
        filter.FFilterWnd = &window;
        filter.FKind = AKind;
        filter.FColumnIndex = AColumnIndex;
        // Asked before BeginMatching, so this answer comes straight from the window; the second
        // one comes from the prepared state and must be the same.
        const bool direct = filter.Matches(Row);
        filter.BeginMatching();
        const bool prepared = filter.Matches(Row);
        filter.EndMatching();
        EXPECT_EQ(direct, prepared) << "the prepared matcher answers as the window";
        return direct;
    }

    TSelectResult Result;
    TSelectRecord *Row = nullptr;
};

TEST_F(ListFilterTest, MatcherKinds)
{
    struct TCase
    {
        const char *Name;
        std::int32_t Column;
        std::int32_t Kind;
        QStringList Accepted;
        bool Partial;
        QStringList Excluded;
        bool MultiValue;
        bool Expected;
    };
    // Values are compared by kind, not as raw text: "12.50" equals 12.5, "7" equals a yes/no of 1
    // because both are set, and a date-time counts by its day. Exclusion applies only to a
    // multi-value window whose excluded list is the shorter: two accepted and one excluded rejects
    // just the excluded value, while one accepted and two excluded falls back to the accepted
    // list. Kind 9 has no rule and equals nothing, so by inclusion no row passes and by exclusion
    // every row does.
    const TCase cases[] = {
        {"text equal ignoring case", 0, 0, {"kraków"}, false, {}, false, true},
        {"text upper case", 0, 0, {"KRAKÓW"}, false, {}, false, true},
        {"text not equal", 0, 0, {"krak"}, false, {}, false, false},
        {"text contains", 0, 0, {"RAK"}, true, {}, false, true},
        {"text contains, empty value", 0, 0, {""}, true, {}, false, false},
        {"text equal, empty value against a text", 0, 0, {""}, false, {}, false, false},
        {"second value matches", 0, 0, {"Gdańsk", "Kraków"}, false, {}, false, true},
        {"no values", 0, 0, {}, false, {}, false, false},
        {"integer 0 lets the empty value pass", 1, 1, {"0"}, false, {}, false, true},
        {"integer other", 1, 1, {"5"}, false, {}, false, false},
        {"float equal", 2, 2, {"12.50"}, false, {}, false, true},
        {"float other", 2, 2, {"12.51"}, false, {}, false, false},
        {"yes/no both set", 3, 3, {"7"}, false, {}, false, true},
        {"yes/no other", 3, 3, {"0"}, false, {}, false, false},
        {"date equal", 4, 4, {"2024-03-15"}, false, {}, false, true},
        {"date-time by its day", 5, 4, {"2024-03-20"}, false, {}, false, true},
        {"date other", 4, 4, {"2024-03-16"}, false, {}, false, false},
        {"range inside", 4, 23, {"2024-03-01", "2024-03-31"}, false, {}, false, true},
        {"range swapped", 4, 23, {"2024-03-31", "2024-03-01"}, false, {}, false, true},
        {"range on the first bound", 4, 23, {"2024-03-15", "2024-03-31"}, false, {}, false, true},
        {"range on the last bound", 4, 23, {"2024-03-01", "2024-03-15"}, false, {}, false, true},
        {"range outside", 4, 23, {"2024-03-16", "2024-03-31"}, false, {}, false, false},
        {"range date-time by its day", 5, 23, {"2024-03-20", "2024-03-20"}, false, {}, false, true},
        {"range with one value has no rule", 4, 23, {"2024-03-15"}, false, {}, false, false},
        {"kind 21 with two values lets nothing pass", 4, 21, {"2024-03-01", "2024-03-31"}, false, {}, false, false},
        {"exclusion: excluded", 0, 0, {"a", "b"}, false, {"KRAKÓW"}, true, false},
        {"exclusion: not excluded", 0, 0, {"a", "b"}, false, {"Gdańsk"}, true, true},
        {"exclusion by equality, never containment", 0, 0, {"a", "b"}, true, {"rak"}, true, true},
        {"exclusion needs the shorter list", 0, 0, {"a"}, false, {"x", "y"}, true, false},
        {"exclusion off without multi-value", 0, 0, {"a", "b"}, false, {"x"}, false, false},
        {"exclusion with a kind without rule excludes nothing", 0, 9, {"a", "b"}, false, {"Kraków"}, true, true},
        {"unknown kind includes nothing", 0, 9, {"Kraków"}, false, {}, false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Matches(c.Column, c.Kind, c.Accepted, c.Partial, c.Excluded, c.MultiValue), c.Expected);
    }
}

TEST_F(ListFilterTest, RowTextIsTheDisplayTextForTextKindOnly)
{
    // Only the display text changes here; the stored text stays "Kraków", and must no longer match
    // once a display text is there.
    Row->GetField(0)->DisplayText = QStringLiteral("Pokazany");
    Row->GetField(4)->DisplayText = QStringLiteral("15.03.2024");
    EXPECT_TRUE(Matches(0, 0, {"pokazany"}));
    EXPECT_FALSE(Matches(0, 0, {"kraków"}));
    // A date column compares its value, never the display text.
    EXPECT_TRUE(Matches(4, 0, {"2024-03-15"}));
    // The same day written as the user sees it must not match, since the stored "2024-03-15" is
    // what counts.
    EXPECT_FALSE(Matches(4, 0, {"15.03.2024"}));
}

TEST_F(ListFilterTest, ColumnMissingFromTheResultLetsEveryRowPass)
{
    // "nic" fits no field of the row, so only the missing column can explain why the row passes.
    EXPECT_TRUE(Matches(-1, 0, {"nic"}));
}

TEST_F(ListFilterTest, EmptyOrUnreadableDateCountsAsZeroDate)
{
    // Text that is no date is read as day zero, 1899-12-30. A range of just that day accepts the
    // row, and a range over 2024 does not.
    Row->GetField(4)->Text = QStringLiteral("brak");
    EXPECT_TRUE(Matches(4, 23, {"1899-12-30", "1899-12-30"}));
    EXPECT_FALSE(Matches(4, 23, {"2024-01-01", "2024-12-31"}));
}

TEST(ListFilterValuesTest, LoadColumnValues)
{
    TSelectResult result;
    // Holds repeats, different case, padding and empty fields. "Kraków" and "kraków" must merge
    // into the first spelling, and " Warszawa " must lose its spaces.
    FillResult(result, {{1, 6, "Miejsce"}, {2, 8, "Data"}, {3, 2, "Numer"}},
               {{"Kraków", "2024-03-02", "2"},
                {" Warszawa ", "2024-03-01", "10"},
                {"kraków", "2024-03-02", "2"},
                {"", "", "1"},
                {"Opole", "2024-03-01", "10"},
                {"Zabrze", "", "3"},
                {"abc", "2024-03-02", "1"}});
    // The first column shows display texts of its own for one row.
    result.GetRecord(5)->GetField(0)->DisplayText = QStringLiteral("Zabrze (pokazane)");
    // This display text must not turn up among the dates, since a date column lists its stored
    // values.
    result.GetRecord(1)->GetField(1)->DisplayText = QStringLiteral("1.03.2024");

    struct TCase
    {
        const char *Name;
        std::int32_t Column;
        std::int32_t Kind;
        QStringList Expected;
    };
    // Expected values are in the order they are listed. Numbers sort as text, so "10" comes before
    // "2", and an empty field gives an empty entry at the front.
    const TCase cases[] = {
        {"text: case-insensitive, trimmed, display texts, locale order",
         1,
         0,
         {"", "abc", "Kraków", "Opole", "Warszawa", "Zabrze (pokazane)"}},
        {"date: raw values", 2, 0, {"", "2024-03-01", "2024-03-02"}},
        {"integer kind: raw values in text order", 3, 1, {"1", "10", "2", "3"}},
        {"missing column", 99, 0, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPanelFilterWnd window;
        TListFilter filter;
        filter.FKind = c.Kind;
        // The filter is attached because LoadColumnValues can learn the kind only through it.
        window.FFilter = &filter;
        // The old entry must be gone afterwards, even for the missing column, where nothing is
        // loaded in its place.
        QStringList values{QStringLiteral("stale")};
        window.LoadColumnValues(&result, c.Column, values);
        EXPECT_EQ(values.join(u'|').toStdString(), c.Expected.join(u'|').toStdString());
    }
}

TEST(ListFilterValuesTest, TextsSharedByRowsGiveTheSameValuesAsTextsOfTheirOwn)
{
    // Rows sharing one text each, as the query engine hands out repeated values; a text used
    // as one row's value and as another row's display text reads trimmed only as the value.
    const QString padded = QStringLiteral(" Kraków ");
    const QString place = QStringLiteral("Opole");
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared texts" : "texts of their own");
        TSelectResult result;
        FillResult(result, {{1, 6, "Miejsce"}}, {{""}, {""}, {""}, {""}, {""}});
        const auto cell = [&](std::int32_t ARow) { return result.GetRecord(ARow)->GetField(0); };
        const auto text = [&](const QString &AText) {
            // Copying a QString shares its buffer, while building one from characters and a length
            // makes a new buffer. The two runs thus differ only in whether equal texts share
            // memory.
            return shared ? AText : QString(AText.constData(), AText.size());
        };
        cell(0)->Text = text(padded);
        cell(1)->Text = text(padded);
        cell(2)->Text = QStringLiteral("x");
        // The same padded text that is the stored value of rows 0 and 1 is the display text of row
        // 2. If trimming were remembered by buffer alone, row 2 would wrongly get the trimmed
        // form.
        cell(2)->DisplayText = text(padded);
        cell(3)->Text = text(place);
        cell(4)->Text = text(place);
        TPanelFilterWnd window;
        QStringList values;
        window.LoadColumnValues(&result, 1, values);
        // Five rows give three values: "Kraków" trimmed from rows 0 and 1, the padded display text
        // of row 2, and "Opole" from rows 3 and 4.
        EXPECT_EQ(3, values.size()) << values.join(u'|').toStdString();
        EXPECT_EQ(1, values.count(QStringLiteral("Kraków")));
        EXPECT_EQ(1, values.count(padded));
        EXPECT_EQ(1, values.count(place));
    }
}

TEST(ListFilterValuesTest, RowsSharingATextMatchAlikeAndAChangedTextIsMatchedAfresh)
{
    const QString person = QStringLiteral("Jan Kowalski");
    const QString other = QStringLiteral("Anna Nowak");
    TSelectResult result;
    FillResult(result, {{1, 6, "Osoba"}}, {{""}, {""}, {""}});
    // Rows 0 and 2 share one text and row 1 has the other, so a repeated text returns after a
    // different one.
    for (std::int32_t i = 0; i < 3; ++i)
        result.GetRecord(i)->GetField(0)->Text = i == 1 ? other : person;
    TPanelFilterWnd window;
    window.Accepted = {QStringLiteral("jan kowalski")};
    TListFilter filter;
    filter.FFilterWnd = &window;
    filter.FColumnIndex = 0;
    // Gives one digit per row, 1 for a row that passes. Each call opens and closes its own
    // matching, so nothing found in an earlier pass may decide a later one.
    const auto pass = [&] {
        std::string answers;
        filter.BeginMatching();
        for (std::int32_t i = 0; i < 3; ++i)
            answers += filter.Matches(result.GetRecord(i)) ? '1' : '0';
        filter.EndMatching();
        return answers;
    };
    EXPECT_EQ("101", pass());
    // Between two passes a row takes another text, and the accepted value changes.
    result.GetRecord(0)->GetField(0)->Text = other;
    // Row 0 now shares row 1's text, so only row 2 still has the accepted name; an answer kept
    // from the first pass would give "101".
    EXPECT_EQ("001", pass());
    window.Accepted = {QStringLiteral("anna nowak")};
    // The rows are unchanged and only the accepted value differs, so the answers turn around: rows
    // 0 and 1 pass and row 2 does not.
    EXPECT_EQ("110", pass());
}

} // namespace
