/*
 * Drives the text, yes/no, date-range and search-as-you-type filter windows, partly through
 * simulated clicks and keys and partly through direct calls. Two things are checked: how often an
 * action makes the filter fire, and which values the window then reports and which rows pass.
 * Firing is checked from tables of actions, each run on a fresh window by CheckFiring. The value
 * checks keep one window for a long sequence, so a step there depends on the state left by the
 * steps before it. The last test puts a date-range window into a grid and checks that a calendar
 * pick refilters it without a separate refresh.
 */
#include "FilterWndTestSupport.h"

#include "lists/ListFilterWnd.h"
#include "windows/SelectResultFrm.h"
#include "windows/TDateFrame.h"

#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"
#include "lists/SmartListViewDialogs.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace {

using TAction = std::function<void(TListFilterBaseFrame *)>;

// One line of a firing table. Fires is the total over everything Act does, so an action that
// clicks twice states 2.
struct TFiringRow
{
    // Names the row in the failure output, since all rows share one expectation in CheckFiring.
    const char *Operation;
    TAction Act;
    int Fires;
};

class SimpleFilterWndTest : public FilterWndTest
{
protected:
    // Runs every row on a fresh window and checks how often it fired.
    template <class W>
    void CheckFiring(const std::function<void(W *)> &APrepare, const std::vector<TFiringRow> &ARows)
    {
        // The window is built inside the loop, so a choice or an on state left by one row can't
        // change the count of the next.
        for (const TFiringRow &row : ARows) {
            SCOPED_TRACE(row.Operation);
            W window;
            window.show();
            APrepare(&window);
            // Counting starts after APrepare, so whatever filling the choices fires is left out.
            // Anything Act does to set itself up, such as switching the filter on, is counted. The
            // rows also need the count to start again from zero here.
            Count(&window);
            row.Act(&window);
            EXPECT_EQ(row.Fires, Fires);
        }
    }

    // Looks the button up by its object name, so one helper serves the different windows through
    // their base type. The window must have a child of that name, because the result goes to the
    // click unchecked.
    static void ClickCheck(TListFilterBaseFrame *AWindow)
    {
        QTest::mouseClick(AWindow->findChild<QToolButton *>(QStringLiteral("SBCheck")), Qt::LeftButton);
    }
};

// ---- the text window

TEST_F(SimpleFilterWndTest, TextWindowFiresOnUserActionsOnly)
{
    const QStringList items{QStringLiteral("Gdańsk"), QStringLiteral("Łódź"), QStringLiteral("Warszawa")};
    // Three choices with the first one current, so there is an item below for the Down key to move
    // to.
    auto prepare = [&](TListFilterWnd *w) { w->SetItems(items); };
    auto on = [](TListFilterBaseFrame *w) { w->SetActive(true); };
    auto pickNext = [](TListFilterBaseFrame *w) {
        // One press moves from the first item to the second, a single change. The cast holds
        // because these actions are only run on TListFilterWnd windows.
        QTest::keyClick(static_cast<TListFilterWnd *>(w)->CBDictionary, Qt::Key_Down);
    };
    // Toggling fires whether the filter goes on or off, while picks and typing fire only when it
    // is on. SetActive, ClearValue and SetItems stay silent, but SelectValue fires although it is
    // called from code.
    CheckFiring<TListFilterWnd>(prepare,
                                {
                                    {"toggle down", [](TListFilterBaseFrame *w) { ClickCheck(w); }, 1},
                                    {"toggle down and up",
                                     [](TListFilterBaseFrame *w) {
                                         ClickCheck(w);
                                         ClickCheck(w);
                                     },
                                     2},
                                    {"SetActive", on, 0},
                                    {"pick while off", pickNext, 0},
                                    {"pick while on",
                                     [&](TListFilterBaseFrame *w) {
                                         // Switching on adds nothing to the count, as the
                                         // SetActive row shows, so the one firing expected belongs
                                         // to the pick.
                                         on(w);
                                         pickNext(w);
                                     },
                                     1},
                                    {"SelectValue", [](TListFilterBaseFrame *w) { w->SelectValue("Łódź"); }, 1},
                                    {"ClearValue",
                                     [&](TListFilterBaseFrame *w) {
                                         on(w);
                                         w->ClearValue();
                                     },
                                     0},
                                    {"SetItems while on",
                                     [&](TListFilterBaseFrame *w) {
                                         on(w);
                                         static_cast<TListFilterWnd *>(w)->SetItems(items);
                                     },
                                     0},
                                    {"typing while off (editable)",
                                     [](TListFilterBaseFrame *w) {
                                         static_cast<TListFilterWnd *>(w)->SetEditable(true);
                                         QTest::keyClicks(static_cast<TListFilterWnd *>(w)->CBDictionary, "War");
                                     },
                                     0},
                                    {"typing while on (editable)",
                                     [&](TListFilterBaseFrame *w) {
                                         static_cast<TListFilterWnd *>(w)->SetEditable(true);
                                         on(w);
                                         // This change comes from code and still counts: with the
                                         // filter on and the box editable, a change of the text is
                                         // what fires. W, a and r then add three more, 4 in all.
                                         static_cast<TListFilterWnd *>(w)->CBDictionary->setEditText(QString());
                                         QTest::keyClicks(static_cast<TListFilterWnd *>(w)->CBDictionary, "War");
                                     },
                                     3 + 1}, // the emptying and each keystroke
                                    {"typing in the list mode",
                                     [&](TListFilterBaseFrame *w) {
                                         on(w);
                                         // Only Warszawa among the three items begins with W, so
                                         // the one key leads to one change.
                                         QTest::keyClicks(static_cast<TListFilterWnd *>(w)->CBDictionary, "W");
                                     },
                                     1}, // the list jumps to the item, which the user picked
                                });
}

TEST_F(SimpleFilterWndTest, TextWindowValuesAndReloads)
{
    TListFilterWnd w;
    EXPECT_FALSE(w.IsEditable());
    EXPECT_FALSE(w.FPartialMatch);
    EXPECT_TRUE(w.FUseExclusion);
    // A window without choices still reports one value, an empty one, so the count can't be used
    // to tell whether anything is chosen.
    EXPECT_EQ(1u, w.GetValueCount());
    EXPECT_EQ(QByteArray(), w.GetValue(0));

    // Off: a reload falls back to the first value.
    w.SetItems({QStringLiteral("Gdańsk"), QStringLiteral("Łódź")});
    EXPECT_EQ(QByteArray("Gdańsk"), w.GetValue(0));
    // Moves to Łódź first. The reload below offers the same two items, so falling back to Gdańsk
    // comes from the filter being off and not from a missing item.
    w.CBDictionary->setCurrentIndex(1);
    w.SetItems({QStringLiteral("Gdańsk"), QStringLiteral("Łódź")});
    EXPECT_EQ(QByteArray("Gdańsk"), w.GetValue(0));

    // On: the choice survives a reload that lacks it, appended to the choices, silently.
    w.CBDictionary->setCurrentIndex(1);
    w.SetActive(true);
    Count(&w);
    w.SetItems({QStringLiteral("Kraków"), QStringLiteral("Poznań")});
    EXPECT_EQ(0, Fires);
    EXPECT_EQ(QByteArray("Łódź"), w.GetValue(0));
    // The two new items and the kept Łódź.
    EXPECT_EQ(3, w.CBDictionary->count());
    // The index runs over the values chosen and not over the choices: the box holds three items,
    // yet there is no second value, and asking for one gives an empty text.
    EXPECT_EQ(QByteArray(), w.GetValue(1));

    // ClearValue leaves the filter on with no choice: only empty texts pass.
    w.ClearValue();
    EXPECT_TRUE(w.IsActive());
    EXPECT_EQ(QByteArray(), w.GetValue(0));
    TSelectQuery query;
    // The row numbers expected from here on refer to these rows: 0 is Łódź, 1 is empty, 2 is
    // Kraków.
    FillResult(*query.Result, {{1, 6, "Miejsce"}}, {{QStringLiteral("Łódź")}, {QString()}, {QStringLiteral("Kraków")}});
    EXPECT_EQ(std::vector<int>{1}, Passing(&w, 0, *query.Result));

    // SelectValue compares exactly and appends what it does not find.
    w.SelectValue("kraków");
    // Kraków is already in the list but differs in case from kraków, so a fourth item is added to
    // the three.
    EXPECT_EQ(4, w.CBDictionary->count());
    EXPECT_EQ(QByteArray("kraków"), w.GetValue(0));
    EXPECT_EQ(std::vector<int>{2}, Passing(&w, 0, *query.Result)); // the matcher ignores case

    // Editable: containment, typed text is the value; an emptied text shows no rows.
    w.SetEditable(true);
    // Switching to the editable mode turns both flags round from what a new window has.
    EXPECT_TRUE(w.FPartialMatch);
    EXPECT_FALSE(w.FUseExclusion);
    w.CBDictionary->setEditText(QStringLiteral("ód"));
    EXPECT_EQ(QByteArray("ód"), w.GetValue(0));
    // Looks among the box's own choices, not the query's rows: Łódź, kept by the earlier reload,
    // contains the typed letters.
    EXPECT_TRUE(w.HasItemContaining());
    EXPECT_EQ(std::vector<int>{0}, Passing(&w, 0, *query.Result));
    w.CBDictionary->setEditText(QStringLiteral("xyz"));
    EXPECT_FALSE(w.HasItemContaining());
    w.CBDictionary->setEditText(QString());
    // An empty text would count as contained in any item, so it has to be treated apart to give
    // false here.
    EXPECT_FALSE(w.HasItemContaining());
    // Unlike the cleared list mode above, where the empty row 1 passed, an emptied editable box
    // lets through not even that row.
    EXPECT_TRUE(Passing(&w, 0, *query.Result).empty());

    // Locking disables the description along with the box and the button, though its text can
    // still be changed, as the next lines show.
    w.SetLocked(true);
    EXPECT_FALSE(w.CBDictionary->isEnabled());
    EXPECT_FALSE(w.SBCheck->isEnabled());
    EXPECT_FALSE(w.LDescription->isEnabled());
    EXPECT_TRUE(w.FLocked);
    w.SetDescription("Miejscowość:");
    EXPECT_EQ(QByteArray("Miejscowość:"), w.GetDescription());
}

TEST_F(SimpleFilterWndTest, TextFrameHostsItsWindow)
{
    TListFilterFrame frame;
    // Asserted, because the next line dereferences the window.
    ASSERT_NE(frame.GetFilterWnd(), nullptr);
    EXPECT_EQ(&frame, frame.GetFilterWnd()->parentWidget());
}

// ---- yes/no

TEST_F(SimpleFilterWndTest, BoolWindowFiringAndValues)
{
    // Nothing needs preparing, since this window brings its own choices. Unlike the text window,
    // it fires on a pick even while the filter is off.
    CheckFiring<TListBoolFilterWnd>([](TListBoolFilterWnd *) {},
                                    {
                                        {"toggle", [](TListFilterBaseFrame *w) { ClickCheck(w); }, 1},
                                        {"pick while off",
                                         [](TListFilterBaseFrame *w) {
                                             // Up and not Down: the window starts on TAK, and the
                                             // one firing expected needs another choice above it
                                             // to move to.
                                             QTest::keyClick(static_cast<TListBoolFilterWnd *>(w)->CBOptions,
                                                             Qt::Key_Up);
                                         },
                                         1},
                                        {"SelectValue", [](TListFilterBaseFrame *w) { w->SelectValue("0"); }, 1},
                                        {"SetActive", [](TListFilterBaseFrame *w) { w->SetActive(true); }, 0},
                                        {"ClearValue", [](TListFilterBaseFrame *w) { w->ClearValue(); }, 0},
                                    });

    TListBoolFilterWnd w;
    EXPECT_EQ(QStringLiteral("TAK"), w.CBOptions->currentText());
    // Each text is reduced to 1 or 0, and the excluded value is the other one. A number other than
    // zero counts as yes, so -5 gives 1, while x and the empty text give 0.
    struct Row
    {
        const char *Select;
        const char *Value, *Excluded;
    } rows[] = {{"1", "1", "0"}, {"0", "0", "1"}, {"-5", "1", "0"}, {"x", "0", "1"}, {"", "0", "1"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Select);
        w.SelectValue(row.Select);
        EXPECT_EQ(QByteArray(row.Value), w.GetValue(0));
        EXPECT_EQ(1u, w.GetExcludedCount());
        EXPECT_EQ(QByteArray(row.Excluded), w.GetExcludedValue(0));
        EXPECT_EQ(QByteArray(), w.GetValue(1));
    }
    w.SetActive(true);
    TSelectQuery query;
    // The empty cell goes with 0 and the 7 goes with 1, so the two choices split the four rows
    // between them: 0 and 3 for yes, 1 and 2 for no.
    FillResult(*query.Result, {{1, 1, "Aktywna"}}, {{"1"}, {"0"}, {""}, {"7"}});
    w.SelectValue("1");
    EXPECT_EQ((std::vector<int>{0, 3}), Passing(&w, 3, *query.Result));
    w.SelectValue("0");
    EXPECT_EQ((std::vector<int>{1, 2}), Passing(&w, 3, *query.Result));
}

// ---- date range

TEST_F(SimpleFilterWndTest, DateRangeWindowFiring)
{
    auto pick = [](TListFilterBaseFrame *w) {
        // The script has to be in place before the click, because the calendar opens modally and
        // the click returns only once it is closed. The picked day differs from the starting date,
        // so the pick is a real change.
        TScriptedModalRunner runner;
        runner.Expect("TCalendarWnd", TScriptedModalRunner::Do([](TBaseForm *form) {
                          static_cast<TCalendarWnd *>(form)->Calendar()->setSelectedDate(QDate(2024, 3, 20));
                          form->findChild<QPushButton *>(QStringLiteral("BOK"))->click();
                      }));
        QTest::mouseClick(static_cast<TListDateRangeFilterWnd *>(w)->EndDate->BChange(), Qt::LeftButton);
    };
    // A calendar pick fires only while the filter is on. SelectValue fires once for a pair of
    // dates, not once per date, and a text without the semicolon fires nothing.
    CheckFiring<TListDateRangeFilterWnd>(
        [](TListDateRangeFilterWnd *) {},
        {
            {"toggle", [](TListFilterBaseFrame *w) { ClickCheck(w); }, 1},
            {"calendar pick while off", pick, 0},
            {"calendar pick while on",
             [&](TListFilterBaseFrame *w) {
                 w->SetActive(true);
                 pick(w);
             },
             1},
            {"SelectValue with two dates", [](TListFilterBaseFrame *w) { w->SelectValue("2024-01-01;2024-02-01"); }, 1},
            {"SelectValue without ;", [](TListFilterBaseFrame *w) { w->SelectValue("2024-01-01"); }, 0},
            {"SetActive", [](TListFilterBaseFrame *w) { w->SetActive(true); }, 0},
            {"ClearValue", [](TListFilterBaseFrame *w) { w->ClearValue(); }, 0},
        });
}

TEST_F(SimpleFilterWndTest, DateRangeValuesAreOrderedWithoutSwappingTheFields)
{
    // The dates expected of a new window hold only while today is taken to be 2024-03-15; the grid
    // test at the end relies on the same day.
    TListDateRangeFilterWnd w;
    EXPECT_FALSE(w.FUseExclusion);
    // Both dates start at today.
    EXPECT_EQ(QByteArray("2024-03-15"), w.GetValue(0));
    EXPECT_EQ(QByteArray("2024-03-15"), w.GetValue(1));
    EXPECT_EQ(2u, w.GetValueCount());
    EXPECT_EQ(0u, w.GetExcludedCount());

    TSelectQuery query;
    // Rows 1 and 3 lie exactly on the ends of the February range and rows 0 and 4 one day outside,
    // so both ends are shown to be included. Row 2 carries a time of day, and row 5 has no date
    // and passes in none of the cases.
    FillResult(*query.Result, {{1, 8, "Data"}},
               {{"2024-01-31"}, {"2024-02-01"}, {"2024-02-10 12:30:00"}, {"2024-02-29"}, {"2024-03-01"}, {""}});
    struct Row
    {
        const char *Text;
        const char *Low, *High;
        std::vector<int> Rows;
    } rows[] = {
        {"2024-02-01;2024-02-29", "2024-02-01", "2024-02-29", {1, 2, 3}},
        {"2024-02-29;2024-02-01", "2024-02-01", "2024-02-29", {1, 2, 3}}, // end before start
        {"2024-03-01;2024-03-01", "2024-03-01", "2024-03-01", {4}},
    };
    w.SetActive(true);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        w.SelectValue(row.Text);
        // The values are put in order when read: 2024-02-29;2024-02-01 gives 2024-02-01 as value 0
        // and 2024-02-29 as value 1, and so passes the same rows as the pair entered the right way
        // round.
        EXPECT_EQ(QByteArray(row.Low), w.GetValue(0));
        EXPECT_EQ(QByteArray(row.High), w.GetValue(1));
        EXPECT_EQ(QByteArray(), w.GetValue(2));
        EXPECT_EQ(row.Rows, Passing(&w, 23, *query.Result));
    }
    // The fields keep what was entered, in that order.
    w.SelectValue("2024-05-02;2024-04-01");
    // Start stays later than end here, so code that needs the lower bound must take it from
    // GetValue and not from StartDate.
    EXPECT_EQ(EncodeDate(2024, 5, 2), w.StartDate->Date);
    EXPECT_EQ(EncodeDate(2024, 4, 1), w.EndDate->Date);

    w.SetLocked(true);
    EXPECT_FALSE(w.StartDate->isEnabled());
    EXPECT_FALSE(w.EndDate->isEnabled());
    EXPECT_FALSE(w.SBCheck->isEnabled());
}

// ---- search as you type

TEST_F(SimpleFilterWndTest, AutoSearchWindowFiringAndValues)
{
    // Typing fires once per key without SetActive being called first. ClearValue meets a field
    // that is already empty.
    CheckFiring<TListAutoSearchFilterWnd>(
        [](TListAutoSearchFilterWnd *) {},
        {
            {"typing",
             [](TListFilterBaseFrame *w) {
                 QTest::keyClicks(static_cast<TListAutoSearchFilterWnd *>(w)->EValue, "Now");
             },
             3},
            {"SelectValue", [](TListFilterBaseFrame *w) { w->SelectValue("Nowak"); }, 1},
            {"SetActive", [](TListFilterBaseFrame *w) { w->SetActive(false); }, 0},
            {"ClearValue", [](TListFilterBaseFrame *w) { w->ClearValue(); }, 0},
        });

    TListAutoSearchFilterWnd w;
    EXPECT_TRUE(w.FPartialMatch);
    EXPECT_FALSE(w.FMultiValue);
    EXPECT_FALSE(w.FUseExclusion);
    // Off while empty, whatever SetActive said.
    w.SetActive(true);
    // Being active takes both the switch and some text, so the same switch starts to count once
    // SelectValue fills the field.
    EXPECT_FALSE(w.IsActive());
    w.SelectValue("NoWaK");
    EXPECT_EQ(QStringLiteral("NoWaK"), w.EValue->text());
    // The value is in lower case, while the field keeps the letters as entered.
    EXPECT_EQ(QByteArray("nowak"), w.GetValue(0));
    EXPECT_TRUE(w.IsActive());
    w.SetActive(false);
    // Text alone isn't enough either: the switch still turns a filled filter off.
    EXPECT_FALSE(w.IsActive());
    w.SetActive(true);
    TSelectQuery query;
    FillResult(*query.Result, {{1, 6, "Osoba"}}, {{QStringLiteral("Piotr Nowak")}, {QStringLiteral("Jan Kowalski")}});
    // nowak is found inside Piotr Nowak, which takes both containment and a comparison that
    // ignores case.
    EXPECT_EQ(std::vector<int>{0}, Passing(&w, 0, *query.Result));
    w.SetDescription("Szukaj:");
    EXPECT_EQ(QByteArray("Szukaj:"), w.GetDescription());
    w.SetLocked(true);
    EXPECT_FALSE(w.EValue->isEnabled());
}

// ---- through the grid

TEST_F(SimpleFilterWndTest, DateRangeFilterRefiltersTheGridOnACalendarPick)
{
    TSelectQuery query;
    FillResult(*query.Result, {{1, 3, "Id"}, {2, 6, "Delegowany"}, {3, 8, "Data"}},
               {{"1", QStringLiteral("Jan Kowalski"), "2024-03-01"},
                {"2", QStringLiteral("Anna Żółkiewska"), "2024-03-10"},
                {"3", QStringLiteral("Piotr Nowak"), "2024-03-15"},
                {"4", QStringLiteral("Ewa Ślusarczyk"), "2024-03-22"}});
    TSelectResultFrame grid;
    grid.FQuery = &query;
    grid.FIdColumn = 1;
    TListDateRangeFilterWnd filter;
    // The 3 is the symbol of the Data column, and 23 is the same number the date-range test hands
    // to Passing.
    grid.AddFilter(3, 23, &filter, 0);
    grid.LoadFromQuery();
    EXPECT_EQ(4, grid.GetRowCount());
    filter.SetActive(true);
    // SetActive fires nothing, so the grid must be told to refresh. The load before it ran with
    // the filter off and showed all four rows.
    grid.RefreshRows();
    EXPECT_EQ(1, grid.GetRowCount()); // today alone

    TScriptedModalRunner runner;
    runner.Expect("TCalendarWnd", TScriptedModalRunner::Do([](TBaseForm *form) {
                      static_cast<TCalendarWnd *>(form)->Calendar()->setSelectedDate(QDate(2024, 3, 5));
                      form->findChild<QPushButton *>(QStringLiteral("BOK"))->click();
                  }));
    QTest::mouseClick(filter.StartDate->BChange(), Qt::LeftButton);
    // No RefreshRows this time: the pick alone must do it. The start moves to 5 March and the end
    // stays at 15 March, which leaves 10 and 15 March, ids 2 and 3. Asserted, since the lines
    // below read both rows.
    ASSERT_EQ(2, grid.GetRowCount());
    EXPECT_EQ(2, grid.RowId(grid.GetRowRecord(0)));
    EXPECT_EQ(3, grid.RowId(grid.GetRowRecord(1)));
}

} // namespace
