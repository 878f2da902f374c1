/*
 * Checks the date filters: a month list, its variant that can switch to quarters, and a tree of
 * years and relative periods. Each turns rows' dates into entries with a first and last day, and
 * reports the chosen pair as GetValue(0) and GetValue(1). Results that depend on the current date
 * come from a fixed clock, which has to be set before the entries or the tree are built. Other
 * tests count how often an operation fires and check which choice survives a reload.
 */
#include "FilterWndTestSupport.h"

#include "lists/ListMonthFilterWnd.h"
#include "lists/PanelPeriodFilterWnd.h"

#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"
#include "testsupport/WidgetLookup.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <functional>

namespace {

// Comparing dates as database text keeps the expected values readable and makes a failure print
// two dates instead of two numbers.
QString Day(TDateTime ADate)
{
    return QString::fromUtf8(DateToDBString(ADate));
}

class PeriodFilterTest : public FilterWndTest
{
protected:
    void Today(int AYear, int AMonth, int ADay)
    {
        // One minute before midnight: code that rounded the time instead of dropping it would land
        // on the next day.
        Clock::SetFixed(QDateTime(QDate(AYear, AMonth, ADay), QTime(23, 59)));
    }
};

// ---- month filter

TEST_F(PeriodFilterTest, MonthEntriesWithAFixedToday)
{
    // Deliberately unsorted, with a time part, an empty text, an unreadable one and two days of
    // the same February. Three months must come out, in date order. The rows with the current
    // month also need the clock to stand in March 2024 when the test starts.
    const QStringList dates{
        QStringLiteral("2023-12-05"), QStringLiteral("2024-02-10 10:00:00"), QString(),
        QStringLiteral("abc"),        QStringLiteral("2024-02-28"),          QStringLiteral("2023-01-01")};
    struct Row
    {
        const char *Case;
        bool AddCurrent, AddAll;
        QStringList Dates;
        QStringList Entries;
    } rows[] = {
        {"no rows, current month", true, false, {}, {QStringLiteral("Marzec 2024")}},
        {"no rows, no flags", false, false, {}, {}},
        {"no rows, all entry", false, true, {}, {QStringLiteral("Wszystkie")}},
        {"dates",
         false,
         false,
         dates,
         {QStringLiteral("Styczeń 2023"), QStringLiteral("Grudzień 2023"), QStringLiteral("Luty 2024")}},
        {"dates, both flags",
         true,
         true,
         dates,
         {QStringLiteral("Wszystkie"), QStringLiteral("Styczeń 2023"), QStringLiteral("Grudzień 2023"),
          QStringLiteral("Luty 2024"), QStringLiteral("Marzec 2024")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Case);
        TListMonthFilterWnd w;
        // Set as plain fields so that the single LoadMonths below builds the list; the setters
        // would act on the window at once, as the firing test shows.
        w.FAddCurrentMonth = row.AddCurrent;
        w.FAddAllEntry = row.AddAll;
        w.LoadMonths(row.Dates);
        EXPECT_EQ(row.Entries, Rows(w.CBMonths));
        // An empty combo box has index -1; otherwise the first entry is chosen, even when that is
        // "Wszystkie".
        EXPECT_EQ(row.Entries.isEmpty() ? -1 : 0, w.CBMonths->currentIndex());
        // Two values, begin and end, are promised even with no entry to take them from. They are
        // then empty texts, as checked below.
        EXPECT_EQ(2u, w.GetValueCount());
    }
    TListMonthFilterWnd w;
    w.LoadMonths({});
    EXPECT_EQ(QByteArray(), w.GetValue(0));
    EXPECT_EQ(QByteArray(), w.GetValue(1));
    w.FAddAllEntry = true;
    w.LoadMonths(dates);
    // The all entry is an ordinary date range with far limits, not a switched-off filter.
    EXPECT_EQ(QByteArray("1899-12-31"), w.GetValue(0));
    EXPECT_EQ(QByteArray("2100-01-01"), w.GetValue(1));
    // "Wszystkie" takes index 0, so 3 is Luty 2024. Its end is the 29th because 2024 is a leap
    // year.
    w.CBMonths->setCurrentIndex(3);
    EXPECT_EQ(QByteArray("2024-02-01"), w.GetValue(0));
    EXPECT_EQ(QByteArray("2024-02-29"), w.GetValue(1));
    EXPECT_EQ(QByteArray(), w.GetValue(2));
    EXPECT_EQ(0u, w.GetExcludedCount());
}

// February covers the century rule: 2000 is divisible by 400 and has 29 days, 2100 is not and has
// 28. December and the fourth quarter check that the end stays within the same year.
TEST_F(PeriodFilterTest, MonthAndQuarterBounds)
{
    struct Row
    {
        // In the second table Month holds the quarter number, 1 to 4.
        int Month, Year;
        const char *Begin, *End;
    } months[] = {{2, 2024, "2024-02-01", "2024-02-29"},
                  {2, 2100, "2100-02-01", "2100-02-28"},
                  {2, 2000, "2000-02-01", "2000-02-29"},
                  {12, 2023, "2023-12-01", "2023-12-31"},
                  {4, 2023, "2023-04-01", "2023-04-30"}};
    for (const Row &row : months) {
        SCOPED_TRACE(row.Begin);
        const auto e = TListMonthFilterWnd::MonthEntry(row.Month, row.Year);
        EXPECT_EQ(QString::fromLatin1(row.Begin), Day(e.Begin));
        EXPECT_EQ(QString::fromLatin1(row.End), Day(e.End));
    }
    Row quarters[] = {{1, 2024, "2024-01-01", "2024-03-31"},
                      {2, 2023, "2023-04-01", "2023-06-30"},
                      {3, 2023, "2023-07-01", "2023-09-30"},
                      {4, 2023, "2023-10-01", "2023-12-31"}};
    for (const Row &row : quarters) {
        SCOPED_TRACE(row.Begin);
        // The quarter number gives the first month as 3 * q - 2, so quarter 4 starts in month 10
        // and ends on the last day of month 12.
        const auto e = TListPeriodFilterWnd::QuarterEntry(row.Month, row.Year);
        EXPECT_EQ(QString::fromLatin1(row.Begin), Day(e.Begin));
        EXPECT_EQ(QString::fromLatin1(row.End), Day(e.End));
    }
}

// Picking an entry by hand fires while the filter is on, but SelectValue fires even when it is
// off, provided that an entry holds the date. SetActive, ClearValue and a reload are silent, so
// their caller refreshes the rows.
TEST_F(PeriodFilterTest, MonthFilterFiring)
{
    // The gap in February is used by the "not found" row. January is chosen after loading, so the
    // key press and SelectCurrentMonth both have March to move to.
    const QStringList dates{QStringLiteral("2024-01-10"), QStringLiteral("2024-03-02")};
    auto on = [](TListMonthFilterWnd *w) { w->SetActive(true); };
    struct Row
    {
        const char *Operation;
        std::function<void(TListMonthFilterWnd *)> Act;
        int Fires;
    } rows[] = {
        {"toggle", [](TListMonthFilterWnd *w) { QTest::mouseClick(w->SBCheck, Qt::LeftButton); }, 1},
        {"SetActive", on, 0},
        {"pick while off", [](TListMonthFilterWnd *w) { QTest::keyClick(w->CBMonths, Qt::Key_Down); }, 0},
        {"pick while on",
         [&](TListMonthFilterWnd *w) {
             // SetActive has its own row with 0 firings, so the one counted here belongs to the
             // key press.
             on(w);
             QTest::keyClick(w->CBMonths, Qt::Key_Down);
         },
         1},
        {"SelectValue found, off", [](TListMonthFilterWnd *w) { w->SelectValue("2024-03-31"); }, 1},
        {"SelectValue not found", [](TListMonthFilterWnd *w) { w->SelectValue("2024-02-01"); }, 0},
        {"ClearValue",
         [&](TListMonthFilterWnd *w) {
             on(w);
             w->ClearValue();
         },
         0},
        {"SelectCurrentMonth off", [](TListMonthFilterWnd *w) { w->SelectCurrentMonth(); }, 0},
        {"SelectCurrentMonth on",
         [&](TListMonthFilterWnd *w) {
             // Switching on is silent, so the expected firing comes from the move from January to
             // March.
             on(w);
             w->SelectCurrentMonth();
         },
         1},
        {"SetAddCurrentMonth", [](TListMonthFilterWnd *w) { w->SetAddCurrentMonth(true); }, 1},
        {"SetAddAllEntry", [](TListMonthFilterWnd *w) { w->SetAddAllEntry(true); }, 1},
        {"reload while on",
         [&](TListMonthFilterWnd *w) {
             // Even losing the chosen entry and every other one is not reported while the filter
             // is on.
             on(w);
             w->LoadMonths({});
         },
         0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Operation);
        TListMonthFilterWnd w;
        w.show();
        w.LoadMonths(dates);
        // Placed after LoadMonths so that the number describes the operation under test and not
        // the preparation.
        Count(&w);
        row.Act(&w);
        EXPECT_EQ(row.Fires, Fires);
    }
}

TEST_F(PeriodFilterTest, MonthChoiceSurvivesReloadsThatStillHoldIt)
{
    TListMonthFilterWnd w;
    w.LoadMonths({QStringLiteral("2024-01-10"), QStringLiteral("2024-02-02"), QStringLiteral("2023-11-30")});
    // Any day inside a month finds its entry; the 15th need not be among the loaded dates.
    w.SelectValue("2024-02-15");
    EXPECT_EQ(QStringLiteral("Luty 2024"), w.CBMonths->currentText());
    w.LoadMonths({QStringLiteral("2024-02-20"), QStringLiteral("2022-05-01")});
    EXPECT_EQ(QStringLiteral("Luty 2024"), w.CBMonths->currentText());
    // February is no longer there, so the choice falls back to the first entry in date order, not
    // to the nearest month.
    w.LoadMonths({QStringLiteral("2024-01-20"), QStringLiteral("2022-05-01")});
    EXPECT_EQ(QStringLiteral("Maj 2022"), w.CBMonths->currentText()); // the earliest
    // The current month stays while it is added.
    w.FAddCurrentMonth = true;
    // The flag was set as a field, and that alone adds no entry. The call finds no March and
    // leaves the choice where it was.
    w.SelectCurrentMonth();
    EXPECT_EQ(QStringLiteral("Maj 2022"), w.CBMonths->currentText()); // not among the entries yet
    w.LoadMonths({});
    w.SelectCurrentMonth();
    // The one date is from July 2023, yet March 2024 is still chosen because the flag puts it in
    // the list again on each load.
    w.LoadMonths({QStringLiteral("2023-07-07")});
    EXPECT_EQ(QStringLiteral("Marzec 2024"), w.CBMonths->currentText());
    // Drops the months that came from rows; the current month remains because its flag is still
    // set.
    w.ResetMonths();
    EXPECT_EQ(QStringList{QStringLiteral("Marzec 2024")}, Rows(w.CBMonths));

    // The all entry passes every dated row but not a row without a date.
    TSelectQuery query;
    FillResult(*query.Result, {{1, 8, "Data"}}, {{"1899-12-31"}, {"2099-12-31"}, {""}, {"2100-01-01"}});
    w.FAddAllEntry = true;
    // Rebuilds the list so that the flag set on the line before takes effect; "Wszystkie" is then
    // index 0.
    w.ResetMonths();
    w.CBMonths->setCurrentIndex(0);
    w.SetActive(true);
    // Both ends are inclusive: records 0 and 3 lie exactly on the first and last day of the all
    // entry. Record 2 has no date and is left out.
    EXPECT_EQ((std::vector<int>{0, 1, 3}), Passing(&w, 23, *query.Result));
    w.SetLocked(true);
    EXPECT_FALSE(w.CBMonths->isEnabled());
    EXPECT_FALSE(w.SBCheck->isEnabled());
    EXPECT_FALSE(w.LDescription->isEnabled());

    TListMonthFilterFrame frame;
    ASSERT_NE(nullptr, frame.GetFilterWnd());
    EXPECT_EQ(&frame, frame.GetFilterWnd()->parentWidget());
}

// A switch between months and quarters is a two-step affair: the window changes its type and
// reports it, and its owner must then call LoadMonths to get entries of the new type.
TEST_F(PeriodFilterTest, PeriodFilterSwitchesBetweenMonthsAndQuarters)
{
    const QStringList dates{QStringLiteral("2023-11-30"), QStringLiteral("2023-10-01"), QStringLiteral("2024-03-02"),
                            QStringLiteral("2024-01-10")};
    TListPeriodFilterWnd w;
    w.show();
    w.FAddAllEntry = true;
    w.LoadMonths(dates);
    EXPECT_EQ(
        (QStringList{QStringLiteral("Wszystkie"), QStringLiteral("Październik 2023"), QStringLiteral("Listopad 2023"),
                     QStringLiteral("Styczeń 2024"), QStringLiteral("Marzec 2024")}),
        Rows(w.CBMonths));
    // Unlike the plain month window, which starts on "Wszystkie", this one skips it and begins
    // with October 2023.
    EXPECT_EQ(1, w.CBMonths->currentIndex()); // the first dated entry
    Count(&w);
    int typeChanges = 0;
    w.FOnPeriodTypeChange = [&](QObject *) { ++typeChanges; };

    // Setting the type that is already in force is not a change and raises no event.
    w.SetPeriodType(0);
    EXPECT_EQ(0, typeChanges);
    w.SetPeriodType(1);
    EXPECT_EQ(1, typeChanges);
    // The type change has its own event, FOnPeriodTypeChange, and does not count as a change of
    // the filter.
    EXPECT_EQ(0, Fires);
    EXPECT_TRUE(w.SBPeriodType->isChecked());
    EXPECT_EQ(1, w.CBMonths->currentIndex()); // provisional; the entries change at the next load
    EXPECT_EQ(QByteArray(), w.GetValue(0));   // no quarter entries yet
    w.LoadMonths(dates);
    // Four dates give two quarters: October and November 2023 fall in the fourth, January and
    // March 2024 in the first.
    EXPECT_EQ(
        (QStringList{QStringLiteral("Wszystkie"), QStringLiteral("IV kwartał 2023"), QStringLiteral("I kwartał 2024")}),
        Rows(w.CBMonths));
    EXPECT_EQ(1, w.CBMonths->currentIndex());
    EXPECT_EQ(QByteArray("2023-10-01"), w.GetValue(0));
    EXPECT_EQ(QByteArray("2023-12-31"), w.GetValue(1));
    // A leap day inside January to March picks that quarter, and this fires although the filter is
    // off.
    w.SelectValue("2024-02-29");
    EXPECT_EQ(1, Fires);
    EXPECT_EQ(QByteArray("2024-01-01"), w.GetValue(0));
    EXPECT_EQ(QByteArray("2024-03-31"), w.GetValue(1));
    // May belongs to neither quarter in the list, so the choice stays and the count does not move.
    w.SelectValue("2024-05-01");
    EXPECT_EQ(1, Fires);
    // The chosen quarter survives a reload of the same type.
    w.LoadMonths(dates);
    EXPECT_EQ(QStringLiteral("I kwartał 2024"), w.CBMonths->currentText());
    w.CBMonths->setCurrentIndex(0);
    // Despite its name it works for quarters too: today's March is looked up in the quarter
    // entries, which gives the first quarter of 2024.
    w.SelectCurrentMonth();
    EXPECT_EQ(QStringLiteral("I kwartał 2024"), w.CBMonths->currentText());
    EXPECT_EQ(1, Fires); // off

    // Back to months with the button: nothing remembered across the switch.
    QTest::mouseClick(w.SBPeriodType, Qt::LeftButton);
    EXPECT_EQ(0, w.FPeriodType);
    EXPECT_EQ(2, typeChanges);
    w.LoadMonths(dates);
    // A choice of the first quarter of 2024 could have led to January, but the list starts at its
    // first dated month, as on a first load.
    EXPECT_EQ(QStringLiteral("Październik 2023"), w.CBMonths->currentText());
    EXPECT_EQ(QByteArray("2023-10-01"), w.GetValue(0));
    EXPECT_EQ(QByteArray("2023-10-31"), w.GetValue(1));
    EXPECT_EQ(1, Fires);
    // The first firing since SelectValue: the type button and the reloads in between added none.
    QTest::mouseClick(w.SBCheck, Qt::LeftButton);
    EXPECT_EQ(2, Fires);
    w.SetLocked(true);
    EXPECT_FALSE(w.SBPeriodType->isEnabled());
}

// ---- panel period filter

TEST_F(PeriodFilterTest, PanelPeriodBoundsFromToday)
{
    using W = TPanelPeriodFilterWnd;
    // SpecialPeriod takes the day as an argument, so these rows need no fixed clock. For
    // 2024-01-01, a Monday, the past week is the seven days before it, 25 to 31 December. In
    // January the past quarter is the fourth of the year before. pkAll begins on 1899-12-30, one
    // day earlier than the all entry of the month filter.
    struct Row
    {
        const char *Today;
        std::int32_t Kind;
        const char *Begin, *End;
    } rows[] = {
        // Sunday 17 March 2024: the week runs from Monday.
        {"2024-03-17", W::pkCurrentWeek, "2024-03-11", "2024-03-17"},
        {"2024-03-17", W::pkPastWeek, "2024-03-04", "2024-03-10"},
        {"2024-03-18", W::pkCurrentWeek, "2024-03-18", "2024-03-24"},
        {"2024-01-01", W::pkPastWeek, "2023-12-25", "2023-12-31"},
        // January: the previous quarter and month are in the previous year.
        {"2024-01-10", W::pkPastQuarter, "2023-10-01", "2023-12-31"},
        {"2024-01-10", W::pkPastMonth, "2023-12-01", "2023-12-31"},
        {"2024-01-10", W::pkCurrentQuarter, "2024-01-01", "2024-03-31"},
        {"2024-03-31", W::pkPastQuarter, "2023-10-01", "2023-12-31"},
        {"2024-05-15", W::pkPastQuarter, "2024-01-01", "2024-03-31"},
        {"2024-05-15", W::pkCurrentQuarter, "2024-04-01", "2024-06-30"},
        {"2024-08-01", W::pkPastQuarter, "2024-04-01", "2024-06-30"},
        {"2024-08-01", W::pkCurrentQuarter, "2024-07-01", "2024-09-30"},
        {"2024-11-30", W::pkPastQuarter, "2024-07-01", "2024-09-30"},
        {"2024-11-30", W::pkCurrentQuarter, "2024-10-01", "2024-12-31"},
        // Leap years.
        {"2024-03-01", W::pkYesterday, "2024-02-29", "2024-02-29"},
        {"2024-03-01", W::pkPastMonth, "2024-02-01", "2024-02-29"},
        {"2023-03-01", W::pkPastMonth, "2023-02-01", "2023-02-28"},
        {"2024-02-10", W::pkCurrentMonth, "2024-02-01", "2024-02-29"},
        {"2100-02-10", W::pkCurrentMonth, "2100-02-01", "2100-02-28"},
        {"2024-12-31", W::pkCurrentYear, "2024-01-01", "2024-12-31"},
        {"2024-12-31", W::pkPastYear, "2023-01-01", "2023-12-31"},
        {"2024-12-31", W::pkToday, "2024-12-31", "2024-12-31"},
        {"2024-12-31", W::pkAll, "1899-12-30", "2100-01-01"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.Today) + " kind " + std::to_string(row.Kind));
        // Adds three quarters of a day, which is 18:00. The time must not leak into the bounds or
        // push them to the next day.
        const W::TPeriod p = W::SpecialPeriod(row.Kind, DBStringToDate(QString::fromLatin1(row.Today)) + 0.75);
        EXPECT_EQ(row.Kind, p.Kind);
        EXPECT_EQ(QString::fromLatin1(row.Begin), Day(p.Begin));
        EXPECT_EQ(QString::fromLatin1(row.End), Day(p.End));
    }
    struct YearRow
    {
        int Month, Year;
        const char *End;
    } months[] = {{2, 2000, "2000-02-29"}, {2, 2024, "2024-02-29"},  {2, 2100, "2100-02-28"},
                  {2, 2023, "2023-02-28"}, {12, 2023, "2023-12-31"}, {11, 2023, "2023-11-30"}};
    for (const YearRow &row : months) {
        SCOPED_TRACE(row.End);
        EXPECT_EQ(QString::fromLatin1(row.End), Day(W::MonthPeriod(row.Month, row.Year).End));
        EXPECT_EQ(W::pkMonth, W::MonthPeriod(row.Month, row.Year).Kind);
    }
    // The periods built from a number are checked at their outer days: a fourth quarter must end
    // on 31 December, not spill into the next year.
    EXPECT_EQ(QStringLiteral("2023-12-31"), Day(W::QuarterPeriod(4, 2023).End));
    EXPECT_EQ(QStringLiteral("2023-07-01"), Day(W::QuarterPeriod(3, 2023).Begin));
    EXPECT_EQ(QStringLiteral("2023-01-01"), Day(W::YearPeriod(2023).Begin));
    EXPECT_EQ(QStringLiteral("2023-12-31"), Day(W::YearPeriod(2023).End));
}

class PanelPeriodTest : public PeriodFilterTest
{
protected:
    QStringList Texts(QTreeWidgetItem *AParent)
    {
        QStringList texts;
        for (int i = 0; i < AParent->childCount(); ++i)
            texts << AParent->child(i)->text(0);
        return texts;
    }

    // Replaces the shared result and loads it under the same column id, 7, so repeated calls
    // behave like reloads of one list.
    void Load(TPanelPeriodFilterWnd &AWindow, const QStringList &ADates)
    {
        std::vector<QStringList> rows;
        for (const QString &d : ADates)
            rows.push_back({d});
        FillResult(*Query.Result, {{7, 8, "Data wystawienia"}}, rows);
        AWindow.LoadValues(Query.Result, 7);
    }

    // A member and not a local of Load, so the result still exists after Load returns.
    TSelectQuery Query;
};

TEST_F(PanelPeriodTest, TreeFollowsTheYearsOfTheRows)
{
    // The clock is set before the window is loaded, because the tree takes today's year and the
    // special periods from it when it is built.
    Today(2023, 6, 14);
    TPanelPeriodFilterWnd w;
    // Two of the three dates share 2021, so the rows give 2019 and 2021; 2023 comes from today's
    // date without any row.
    Load(w, {QStringLiteral("2021-04-01"), QStringLiteral("2019-12-31 08:00:00"), QStringLiteral("2021-05-05")});
    QTreeWidget *tree = w.TreeView;
    ASSERT_EQ(3, tree->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Wszystkie"), tree->topLevelItem(0)->text(0));
    EXPECT_EQ(QStringLiteral("Rok"), tree->topLevelItem(1)->text(0));
    EXPECT_EQ(QStringLiteral("Specjalne"), tree->topLevelItem(2)->text(0));
    // The top node stands for no filtering: being on it is what makes IsActive false.
    EXPECT_EQ(tree->topLevelItem(0), w.SelectedNode());
    EXPECT_FALSE(w.IsActive());
    EXPECT_EQ((QStringList{QStringLiteral("2019"), QStringLiteral("2021"), QStringLiteral("2023")}),
              Texts(w.FYearNode));
    EXPECT_TRUE(w.FYearNode->isExpanded());
    // Child 2 is 2023, today's year, and is opened; the 2019 branch stays closed.
    EXPECT_TRUE(w.FYearNode->child(2)->isExpanded());
    EXPECT_FALSE(w.FYearNode->child(0)->isExpanded());
    const QStringList yearChildren = Texts(w.FYearNode->child(0));
    // Twelve months followed by four quarters, so the first quarter is at index 12.
    ASSERT_EQ(16, yearChildren.size());
    EXPECT_EQ(QStringLiteral("Styczeń"), yearChildren.first());
    EXPECT_EQ(QStringLiteral("Grudzień"), yearChildren.at(11));
    EXPECT_EQ(QStringLiteral("I kwartał"), yearChildren.at(12));
    EXPECT_EQ(QStringLiteral("IV kwartał"), yearChildren.last());
    EXPECT_EQ((QStringList{QStringLiteral("Poprzedni rok"), QStringLiteral("Poprzedni kwartał"),
                           QStringLiteral("Poprzedni miesiąc"), QStringLiteral("Poprzedni tydzień"),
                           QStringLiteral("Bieżący rok"), QStringLiteral("Bieżący kwartał"),
                           QStringLiteral("Bieżący miesiąc"), QStringLiteral("Bieżący tydzień"),
                           QStringLiteral("Wczoraj"), QStringLiteral("Dzisiaj")}),
              Texts(tree->topLevelItem(2)));
    EXPECT_TRUE(tree->topLevelItem(2)->isExpanded());

    // A reload without 2019 drops its node, never today's year; an empty date gives 1899.
    Load(w, {QStringLiteral("2021-04-01"), QString()});
    EXPECT_EQ((QStringList{QStringLiteral("1899"), QStringLiteral("2021"), QStringLiteral("2023")}),
              Texts(w.FYearNode));
    Load(w, {});
    EXPECT_EQ(QStringList{QStringLiteral("2023")}, Texts(w.FYearNode));
    // A result without the column leaves the tree alone.
    Load(w, {QStringLiteral("2020-01-01")});
    // The result has column 8 while LoadValues asks for 7, so the 2010 date must not reach the
    // tree.
    FillResult(*Query.Result, {{8, 8, "Inna"}}, {{QStringLiteral("2010-01-01")}});
    w.LoadValues(Query.Result, 7);
    EXPECT_EQ((QStringList{QStringLiteral("2020"), QStringLiteral("2023")}), Texts(w.FYearNode));

    // The special nodes keep the day the tree was built on until it is built anew.
    Today(2023, 7, 1);
    // The clock has moved on, but a reload renews only the year nodes; "Dzisiaj" still means 14
    // June.
    Load(w, {});
    w.SelectKind(TPanelPeriodFilterWnd::pkToday);
    EXPECT_EQ(QByteArray("2023-06-14"), w.GetValue(0));
    // Empties the tree completely. The filter is off until something builds the nodes again.
    w.ResetTree();
    EXPECT_EQ(0, tree->topLevelItemCount());
    EXPECT_FALSE(w.IsActive());
    // Builds the tree without any rows, and this time the special nodes take the new date.
    w.LoadCurrentYear();
    w.SelectKind(TPanelPeriodFilterWnd::pkToday);
    EXPECT_EQ(QByteArray("2023-07-01"), w.GetValue(0));
}

// Whether this filter is on depends on the selected node, so SetActive is really a move in the
// tree: on goes to today's node and off goes back. Clicks and SelectKind(3) fire, while SetActive
// and reloads do not.
TEST_F(PanelPeriodTest, FiringAndValues)
{
    Today(2024, 3, 15);
    struct Row
    {
        const char *Operation;
        std::function<void(TPanelPeriodFilterWnd *)> Act;
        int Fires;
        bool Active;
    } rows[] = {
        {"SetActive(true)", [](TPanelPeriodFilterWnd *w) { w->SetActive(true); }, 0, true},
        {"SetActive(false)",
         [](TPanelPeriodFilterWnd *w) {
             w->SetActive(true);
             w->SetActive(false);
         },
         0, false},
        {"SelectKind(3)", [](TPanelPeriodFilterWnd *w) { w->SelectKind(3); }, 1, true},
        {"SelectKind(0)", [](TPanelPeriodFilterWnd *w) { w->SelectKind(0); }, 0, false},
        {"user click on a node",
         [](TPanelPeriodFilterWnd *w) {
             QTreeWidgetItem *node = w->FYearNode->child(0)->child(1); // Luty 2024
             // The branch may be closed, and a node in a closed branch has no rectangle to click.
             // Scrolling to it opens its parents first.
             w->TreeView->scrollToItem(node);
             QTest::mouseClick(w->TreeView->viewport(), Qt::LeftButton, {}, w->TreeView->visualItemRect(node).center());
         },
         1, true},
        {"right click on a node",
         [](TPanelPeriodFilterWnd *w) {
             // The right button selects the node and fires just as the left one does.
             QTreeWidgetItem *node = w->FYearNode->child(0);
             QTest::mouseClick(w->TreeView->viewport(), Qt::RightButton, {},
                               w->TreeView->visualItemRect(node).center());
         },
         1, true},
        {"reload", [this](TPanelPeriodFilterWnd *w) { Load(*w, {QStringLiteral("2022-01-01")}); }, 0, false},
        {"SelectValue, ClearValue, SetLocked",
         [](TPanelPeriodFilterWnd *w) {
             // Three calls that must leave this filter untouched: it stays off and nothing fires.
             w->SelectValue("2024-01-01");
             w->ClearValue();
             w->SetLocked(true);
         },
         0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Operation);
        // The frame gives the tree a real size on screen, which the rows with mouse clicks depend
        // on.
        TPanelPeriodFilterFrame frame;
        frame.resize(256, 420);
        frame.show();
        TPanelPeriodFilterWnd *w = frame.GetFilterWnd();
        Load(*w, {QStringLiteral("2023-05-05")});
        Count(w);
        row.Act(w);
        EXPECT_EQ(row.Fires, Fires);
        EXPECT_EQ(row.Active, w->IsActive());
    }

    TPanelPeriodFilterWnd w;
    Load(w, {});
    EXPECT_EQ(2u, w.GetValueCount());
    EXPECT_EQ(0u, w.GetExcludedCount());
    EXPECT_EQ(QByteArray(), w.GetDescription());
    // With no earlier choice, switching on selects "Dzisiaj", so both bounds are the same day.
    w.SetActive(true);
    EXPECT_EQ(w.FTodayNode, w.SelectedNode());
    EXPECT_EQ(QByteArray("2024-03-15"), w.GetValue(0));
    EXPECT_EQ(QByteArray("2024-03-15"), w.GetValue(1));
    EXPECT_EQ(QByteArray(), w.GetValue(2));
    w.SelectKind(TPanelPeriodFilterWnd::pkCurrentMonth);
    EXPECT_EQ(TPanelPeriodFilterWnd::pkCurrentMonth, w.GetSelectedKind());
    EXPECT_EQ(QStringLiteral("Bieżący miesiąc"), w.SelectedNode()->text(0));
    EXPECT_EQ(QByteArray("2024-03-01"), w.GetValue(0));
    EXPECT_EQ(QByteArray("2024-03-31"), w.GetValue(1));
    // "Rok" is on but passes every row up to 2100, those without a date included.
    w.TreeView->setCurrentItem(w.FYearNode);
    EXPECT_TRUE(w.IsActive());
    // SelectKind(0) leaves the filter off, yet this node also reports 0 while the filter is on.
    // The on/off state therefore has to be read from IsActive, not from the kind.
    EXPECT_EQ(0, w.GetSelectedKind());
    TSelectQuery query;
    FillResult(*query.Result, {{1, 8, "Data"}}, {{""}, {"2024-03-01"}, {"2100-01-02"}});
    // The record without a date passes here, unlike with the month filter's all entry; 2100-01-02
    // is one day past the end.
    EXPECT_EQ((std::vector<int>{0, 1}), Passing(&w, 23, *query.Result));
    // The kind of a year's month: the last such node in the tree stays selected.
    Load(w, {QStringLiteral("2022-01-01")});
    // Twenty-four nodes of 2022 and 2024 share this kind. The search does not stop at the first
    // match, so December 2024 is what remains selected.
    w.SelectKind(TPanelPeriodFilterWnd::pkMonth);
    EXPECT_EQ(QByteArray("2024-12-01"), w.GetValue(0));
}

} // namespace
