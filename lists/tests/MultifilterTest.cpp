/*
 * Checks the multi-value filters from the bottom up: the dictionary of ticked values, the picker
 * that edits it, the panel and header windows that own one, and finally a grid filtered from its
 * header. Values flow from a query result into the dictionary, a scripted picker changes ticks and
 * writes them back on OK, and the window then decides which records pass. The firing tables pin
 * down which operations notify the owner and which stay silent. Tests that open a picker must
 * script it before the click, because the click opens it modally.
 */
#include "FilterWndTestSupport.h"

#include "lists/ListMultifilterWnd.h"
#include "windows/SelectResultFrm.h"

#include "core/Datacore2Select.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QHeaderView>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// Padding to two digits makes text order equal number order up to 99. Values(11) is therefore
// Values(10) with "Miasto 10" added at the end, which is what the reload test needs for its one
// new value.
QStringList Values(int ACount)
{
    QStringList values;
    for (int i = 0; i < ACount; ++i)
        values << QStringLiteral("Miasto %1").arg(i, 2, 10, QLatin1Char('0'));
    return values;
}

// "1" for each ticked item, "0" for each unticked, in order.
QString Ticks(TMultifilterDict &ADict)
{
    QString ticks;
    for (TMultifilterDictItem *item : ADict)
        ticks += item->FChecked ? u'1' : u'0';
    return ticks;
}

// ATicks needs at least one character for each item, since the loop reads one per item with no
// length check. Any character other than "1" unticks.
void SetTicks(TMultifilterDict &ADict, const QString &ATicks)
{
    int i = 0;
    for (TMultifilterDictItem *item : ADict)
        item->FChecked = ATicks.at(i++) == u'1';
    // The flags were written straight into the items, and the counts and the numbered look-ups
    // answer from an index, so they would still describe the old ticks without this call.
    ADict.RebuildIndex();
}

// One operation on a fresh multi-value window of type W, and how often it fires.
template <class W>
struct TFiringRow
{
    const char *Operation;
    // Gets the runner as well as the window, so that an operation which opens the picker can
    // script its answer before clicking.
    std::function<void(W *, TScriptedModalRunner &)> Act;
    int Fires;
};

class MultifilterTest : public FilterWndTest
{
protected:
    // Runs every row on a fresh shown window loaded with AItems and checks how often it fired.
    template <class W, std::size_t N>
    void CheckFiring(const QStringList &AItems, const TFiringRow<W> (&ARows)[N])
    {
        // A new window per row keeps the ticks and the on/off state of one operation from changing
        // what the next one fires.
        for (const TFiringRow<W> &row : ARows) {
            SCOPED_TRACE(row.Operation);
            W w;
            w.show();
            w.SetItems(AItems);
            // Counting starts after SetItems, so a row's number covers what Act does and not the
            // loading before it.
            Count(&w);
            TScriptedModalRunner runner;
            row.Act(&w, runner);
            EXPECT_EQ(row.Fires, Fires);
        }
    }
};

// A reload remembers the smaller group of ticks and gives new values the state of the other group.
// With 2 of 10 ticked, the two ticked values are remembered and the newcomer is unticked; with 8
// of 10, the two unticked are remembered and it is ticked. A 5 to 5 tie remembers the unticked, so
// the newcomer is ticked.
TEST_F(MultifilterTest, TicksSurviveAReloadWithANewValue)
{
    struct Row
    {
        const char *Case;
        const char *Before; // ticks of 10 values
        const char *After;  // ticks of the 11 values after the reload (the new one last)
    } rows[] = {
        {"2 of 10 ticked: the 2 kept, the new one unticked", "1000000001", "10000000010"},
        {"8 of 10 ticked: the 2 unticked kept, the new one ticked", "0111111110", "01111111101"},
        {"5 of 10: the unticked remembered, the new one ticked", "1111100000", "11111000001"},
        {"all ticked (Wszystkie)", "1111111111", "11111111111"},
        {"none ticked (Żaden)", "0000000000", "00000000000"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Case);
        TMultifilterDict dict;
        dict.LoadItems(Values(10), false);
        SetTicks(dict, QString::fromLatin1(row.Before));
        // The false passed here has no effect on the new value: three of the rows expect it
        // ticked. The tick argument counts when the dictionary is empty, as the loop further down
        // shows.
        dict.LoadItems(Values(11), false);
        dict.RebuildIndex();
        EXPECT_EQ(QString::fromLatin1(row.After), Ticks(dict));
        EXPECT_EQ(static_cast<std::uint32_t>(QString::fromLatin1(row.After).count(u'1')), dict.GetCheckedCount());
        // Ticked and unticked must add up to the whole list, so an item that is missing from the
        // index or entered twice shows up here.
        EXPECT_EQ(11u, dict.GetCheckedCount() + dict.GetUncheckedCount());
    }
    // An empty dictionary takes the caller's tick.
    for (bool tick : {false, true}) {
        TMultifilterDict dict;
        dict.LoadItems(Values(3), tick);
        EXPECT_EQ(tick ? QStringLiteral("111") : QStringLiteral("000"), Ticks(dict));
    }
    // A value kept in another letter case keeps its tick; a value that is gone is forgotten.
    TMultifilterDict dict;
    // The order given is kept and nothing is sorted here: "100" ticks Łódź although Gdańsk comes
    // first in the alphabet.
    dict.LoadItems({QStringLiteral("Łódź"), QStringLiteral("Gdańsk"), QStringLiteral("Poznań")}, false);
    SetTicks(dict, QStringLiteral("100"));
    // One ticked against two unticked means the ticked one is remembered. ŁÓDŹ matches it despite
    // the capitals, Poznań stays unticked and the newcomer Opole starts unticked.
    dict.LoadItems({QStringLiteral("ŁÓDŹ"), QStringLiteral("Poznań"), QStringLiteral("Opole")}, false);
    EXPECT_EQ(QStringLiteral("100"), Ticks(dict));
}

// Separates what reads the items directly from what reads the index. FindItem, CheckValue and
// FirstChecked work on the current items, while GetCheckedCount lags behind until RebuildIndex.
TEST_F(MultifilterTest, DictionaryLookUpsAndCaptions)
{
    TMultifilterDict dict;
    dict.LoadItems({QString(), QStringLiteral("Łódź")}, false);
    dict.RebuildIndex();
    // An empty value is displayed as "(pusty)" but keeps its empty FValue, so filtering must
    // compare FValue and not the caption.
    EXPECT_EQ(QByteArray("(pusty)"), dict.At(0)->FCaption);
    EXPECT_EQ(QByteArray(), dict.At(0)->FValue);
    EXPECT_EQ(QByteArray("Łódź"), dict.At(1)->FCaption);
    EXPECT_EQ(dict.At(1), dict.FindItem("ŁÓDŹ"));
    EXPECT_EQ(nullptr, dict.FindItem("Gdańsk"));
    EXPECT_EQ(nullptr, dict.FirstChecked());
    // CheckValue ticks the item it finds, ignoring letter case, and returns it; no second item is
    // added for "łódź".
    EXPECT_EQ(dict.At(1), dict.CheckValue("łódź"));
    // An unknown value is appended and ticked, which takes the dictionary from two items to three.
    // Callers can therefore grow the list just by selecting.
    TMultifilterDictItem *added = dict.CheckValue("Gdańsk");
    EXPECT_EQ(3u, dict.Count());
    EXPECT_TRUE(added->FChecked);
    // FirstChecked already sees the new tick although the index has not been rebuilt since.
    EXPECT_EQ(dict.At(1), dict.FirstChecked());
    // The index answers as of the last rebuild.
    EXPECT_EQ(0u, dict.GetCheckedCount());
    dict.RebuildIndex();
    EXPECT_EQ(2u, dict.GetCheckedCount());
    // The argument is a position among the ticked items, not in the dictionary. Items 1 and 2 are
    // ticked, so position 1 gives item 2, and position 2 is past the end and gives null.
    EXPECT_EQ(dict.At(2), dict.GetCheckedItem(1));
    EXPECT_EQ(nullptr, dict.GetCheckedItem(2));
    EXPECT_EQ(dict.At(0), dict.GetUncheckedItem(0));
    dict.CheckAll();
    EXPECT_EQ(QStringLiteral("111"), Ticks(dict));
    dict.UncheckAll();
    EXPECT_EQ(QStringLiteral("000"), Ticks(dict));
}

// A saved state lists either the ticked or the unticked values, and ListTicked says which; values
// outside the list get the opposite tick. That is why an empty list means everything ticked in one
// mode and nothing ticked in the other.
TEST_F(MultifilterTest, ApplySelectionTicksFromASavedState)
{
    const QStringList items{QStringLiteral("A&B"), QStringLiteral("<x>"), QStringLiteral("Łódź"),
                            QStringLiteral("Opole")};
    struct Row
    {
        const char *Case;
        QStringList Listed;
        // The number of distinct values when the state was saved. It may differ from the current
        // four, as the row with 5 shows, but when it is below the length of Listed, as with 1
        // against 2, the state is refused.
        std::int32_t Total;
        bool ListTicked;
        const char *Ticks;
    } rows[] = {
        {"one unticked of four", {QStringLiteral("łódź")}, 4, false, "1101"},
        {"one ticked of four", {QStringLiteral("<x>")}, 4, true, "0100"},
        {"two ticked of five: the others unticked", {QStringLiteral("A&B"), QStringLiteral("Opole")}, 5, true, "1001"},
        {"a value no longer there is left out", {QStringLiteral("Kraków")}, 4, false, "1111"},
        {"none unticked", {}, 4, false, "1111"},
        {"none ticked", {}, 4, true, "0000"},
        {"total smaller than the list: nothing changes",
         {QStringLiteral("A&B"), QStringLiteral("Opole")},
         1,
         true,
         "0110"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Case);
        TMultifilterDict dict;
        dict.LoadItems(items, false);
        // The starting ticks differ from the expected result in every row but the last, so a call
        // that did nothing would fail those rows, and the last proves that a refused state leaves
        // the ticks alone.
        SetTicks(dict, QStringLiteral("0110"));
        dict.ApplySelection(row.Listed, row.Total, row.ListTicked, true);
        EXPECT_EQ(QString::fromLatin1(row.Ticks), Ticks(dict));
    }
}

// Follows a column from raw query values to a working filter: reduction to distinct values,
// sorting, choosing in the picker, and matching records.
TEST_F(MultifilterTest, DistinctValuesFollowPolishCollationOnceEachIgnoringCase)
{
    TSelectQuery query;
    std::vector<QStringList> rows;
    // Eleven inputs give eight values: the three spellings of Łódź fold into one, and "  Lublin "
    // joins Lublin once its outer spaces are ignored.
    for (const char *v :
         {"Łódź", "Lublin", "Zabrze", "ŁÓDŹ", "", "Ćmielów", "Czersk", "  Lublin ", "łódź", "Żary", "Źródła"})
        rows.push_back({QString::fromUtf8(v)});
    // Thousands of distinct values besides.
    for (int i = 0; i < 3000; ++i)
        rows.push_back({QStringLiteral("Wieś %1").arg(i, 4, 10, QLatin1Char('0'))});
    FillResult(*query.Result, {{1, 6, "Miejsce"}}, rows);
    TListHeaderMultifilterWnd window;
    window.LoadValues(query.Result, 1);
    ASSERT_EQ(8u + 3000u, window.FDict.Count());
    QStringList first;
    // The first seven are enough to show that the empty value leads, that Ć follows C, and that Ł
    // follows L. Sorting by character code would put Ćmielów and Łódź after the plain letters.
    for (std::uint32_t i = 0; i < 7; ++i)
        first << QString::fromUtf8(window.FDict.At(i)->FValue);
    EXPECT_EQ((QStringList{QString(), QStringLiteral("Czersk"), QStringLiteral("Ćmielów"), QStringLiteral("Lublin"),
                           QStringLiteral("Łódź"), QStringLiteral("Wieś 0000"), QStringLiteral("Wieś 0001")}),
              first);
    // Ż sorts after Ź, so Żary closes the list with Źródła just before it, and the thousands of
    // "Wieś" values stay ahead of both.
    EXPECT_EQ(QByteArray("Żary"), window.FDict.At(window.FDict.Count() - 1)->FValue);
    EXPECT_EQ(QByteArray("Źródła"), window.FDict.At(window.FDict.Count() - 2)->FValue);
    // Every value ticked: the header filter is off. "Wszystkie" then "Żaden" in the check list.
    EXPECT_FALSE(window.IsActive());
    TScriptedModalRunner runner;
    // Scripted before the click further down, because the picker is modal and the click does not
    // return until it closes. The runner recognises the form by its class name, which is also what
    // makes the static_cast inside valid.
    runner.Expect("TListMultifilterPickerWnd", TScriptedModalRunner::Do([](TBaseForm *form) {
                      auto *picker = static_cast<TListMultifilterPickerWnd *>(form);
                      EXPECT_EQ(3008, picker->List->count());
                      EXPECT_EQ(QStringLiteral("(pusty)"), picker->List->item(0)->text());
                      // Unticking everything first leaves the empty value as the single choice,
                      // whatever the ticks were on opening.
                      picker->BNone->click();
                      picker->List->item(0)->setCheckState(Qt::Checked);
                      picker->BOK->click();
                  }));
    QTest::mouseClick(window.SpeedButton, Qt::LeftButton);
    EXPECT_TRUE(window.IsActive());
    EXPECT_EQ(1u, window.GetValueCount());
    EXPECT_EQ(QByteArray(), window.GetValue(0));
    TListFilter filter;
    filter.FFilterWnd = &window;
    // The position of the column in the record, counted from 0, whereas LoadValues was given the
    // column's id, 1.
    filter.FColumnIndex = 0;
    std::vector<int> passing;
    for (std::int32_t i = 0; i < query.Result->GetRecordCount(); ++i)
        if (filter.Matches(query.Result->GetRecord(i)))
            passing.push_back(i);
    EXPECT_EQ(std::vector<int>{4}, passing); // the empty value
}

// PopupPosition takes the wanted top left corner, the button size, the window size and the
// desktop. A window that would cross the right edge is lined up with the button's right side: 1800
// + 13 - 280 = 1533. One that would cross the bottom moves above the button: 900 - 320 - 13 = 567.
// What still falls outside on the left or top is pulled back to the edge.
TEST_F(MultifilterTest, PickerPlacementStaysOnTheDesktop)
{
    const QRect desktop(0, 0, 1920, 1040);
    const QSize button(13, 13);
    const QSize window(280, 320);
    struct Row
    {
        const char *Case;
        QPoint Asked;
        // Empty when either asked coordinate is 0, which means that no position was requested.
        // Negative coordinates do count as a request and are moved onto the desktop.
        std::optional<QPoint> Placed;
    } rows[] = {
        {"room below and right", {500, 300}, QPoint(500, 300)},
        {"no position asked", {0, 300}, std::nullopt},
        {"no position asked (y)", {500, 0}, std::nullopt},
        {"right edge: left of the button", {1800, 300}, QPoint(1800 + 13 - 280, 300)},
        {"bottom edge: above the button", {500, 900}, QPoint(500, 900 - 320 - 13)},
        {"bottom right corner", {1900, 1000}, QPoint(1900 + 13 - 280, 1000 - 320 - 13)},
        {"left of the desktop", {-40, 300}, QPoint(0, 300)},
        {"above the desktop", {500, -30}, QPoint(500, 0)},
        {"exactly at the right edge", {1640, 300}, QPoint(1640, 300)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Case);
        EXPECT_EQ(row.Placed, TListMultifilterPickerWnd::PopupPosition(row.Asked, button, window, desktop));
    }
    // A desktop that does not start at the origin, and one smaller than the window.
    EXPECT_EQ(QPoint(1920, 700 - 320 - 13),
              TListMultifilterPickerWnd::PopupPosition({1920, 700}, button, window, QRect(1920, 0, 1280, 720)));
    // Shifting gives 100 + 13 - 280 = -167 and 100 - 320 - 13 = -233. Both are raised to 0, so an
    // oversized window keeps its top left corner in view.
    EXPECT_EQ(QPoint(0, 0),
              TListMultifilterPickerWnd::PopupPosition({100, 100}, button, window, QRect(0, 0, 200, 200)));
}

// The picker edits its own copy of the ticks and writes to the dictionary on OK. The same picker
// object is used for both rounds, so ShowDictionary must also work after a cancelled one.
TEST_F(MultifilterTest, PickerButtonsAndCancel)
{
    TMultifilterDict dict;
    dict.LoadItems({QStringLiteral("Gdańsk"), QStringLiteral("Łódź"), QStringLiteral("Opole")}, false);
    SetTicks(dict, QStringLiteral("010"));
    TListMultifilterPickerWnd picker;
    // Fills the list and returns without waiting for an answer, which lets the test press the
    // buttons directly and needs no modal runner.
    picker.ShowDictionary(dict);
    EXPECT_EQ(QStringLiteral("Filtr"), picker.windowTitle());
    EXPECT_GE(picker.minimumWidth(), 264);
    EXPECT_GE(picker.minimumHeight(), 200);
    ASSERT_EQ(3, picker.List->count());
    EXPECT_EQ(Qt::Checked, picker.List->item(1)->checkState());
    picker.BAll->click();
    EXPECT_EQ(QStringLiteral("010"), Ticks(dict)); // nothing written before OK
    picker.BCancel->click();
    EXPECT_EQ(QDialog::Rejected, picker.result());
    EXPECT_EQ(QStringLiteral("010"), Ticks(dict));
    // Loads the ticks from the dictionary again after the cancelled round, in which BAll had been
    // pressed.
    picker.ShowDictionary(dict);
    picker.BNone->click();
    picker.List->item(2)->setCheckState(Qt::Checked);
    // Rows never stay selected.
    picker.List->item(0)->setSelected(true);
    EXPECT_TRUE(picker.List->selectedItems().isEmpty());
    picker.BOK->click();
    EXPECT_EQ(QDialog::Accepted, picker.result());
    EXPECT_EQ(QStringLiteral("001"), Ticks(dict));
}

// In this window the on/off switch is independent of the ticks: it can be on with nothing ticked,
// which hides every row. User actions and SelectValue fire, while the other setters in the table
// are silent, so their caller has to refresh.
TEST_F(MultifilterTest, PanelWindowFiringValuesAndText)
{
    const QStringList items{QStringLiteral("Gdańsk"), QStringLiteral("Łódź"), QStringLiteral("Opole")};
    const TFiringRow<TListMultifilterWnd> rows[] = {
        {"toggle",
         [](TListMultifilterWnd *w, TScriptedModalRunner &) { QTest::mouseClick(w->SBCheck, Qt::LeftButton); }, 1},
        {"check list OK",
         [](TListMultifilterWnd *w, TScriptedModalRunner &r) {
             r.Expect("TListMultifilterPickerWnd", TScriptedModalRunner::Do([](TBaseForm *f) {
                          // OK is pressed with no tick changed and the row still expects one
                          // firing: confirming counts, not the difference.
                          f->findChild<QPushButton *>(QStringLiteral("BOK"))->click();
                      }));
             QTest::mouseClick(w->SBSelect, Qt::LeftButton);
         },
         1},
        {"check list Cancel",
         [](TListMultifilterWnd *w, TScriptedModalRunner &r) {
             r.Expect("TListMultifilterPickerWnd", TScriptedModalRunner::Do([](TBaseForm *f) {
                          // Ticks are changed before cancelling, so the expected 0 proves that a
                          // discarded edit is not reported.
                          f->findChild<QPushButton *>(QStringLiteral("BAll"))->click();
                          f->findChild<QPushButton *>(QStringLiteral("BCancel"))->click();
                      }));
             QTest::mouseClick(w->SBSelect, Qt::LeftButton);
         },
         0},
        {"SetActive", [](TListMultifilterWnd *w, TScriptedModalRunner &) { w->SetActive(true); }, 0},
        {"SelectValue", [](TListMultifilterWnd *w, TScriptedModalRunner &) { w->SelectValue("Opole"); }, 1},
        {"ClearValue", [](TListMultifilterWnd *w, TScriptedModalRunner &) { w->ClearValue(); }, 0},
        {"SetItems", [&](TListMultifilterWnd *w, TScriptedModalRunner &) { w->SetItems(items); }, 0},
    };
    CheckFiring(items, rows);

    TListMultifilterWnd w;
    w.SetItems(items);
    // Off, nothing ticked; switched on with nothing ticked every row is hidden.
    EXPECT_FALSE(w.IsActive());
    EXPECT_TRUE(w.FMultiValue);
    EXPECT_EQ(0u, w.GetValueCount());
    EXPECT_EQ(3u, w.GetExcludedCount());
    EXPECT_EQ(QString(), w.EValues->text());
    TSelectQuery query;
    // "opole" is in lower case on purpose: it has to pass once "Opole" is ticked.
    FillResult(*query.Result, {{1, 6, "Miejsce"}},
               {{QStringLiteral("Łódź")}, {QStringLiteral("opole")}, {QStringLiteral("Gdańsk")}});
    w.SetActive(true);
    EXPECT_TRUE(Passing(&w, 0, *query.Result).empty());

    TScriptedModalRunner runner;
    runner.Expect("TListMultifilterPickerWnd", TScriptedModalRunner::Do([](TBaseForm *f) {
                      auto *picker = static_cast<TListMultifilterPickerWnd *>(f);
                      picker->List->item(1)->setCheckState(Qt::Checked);
                      picker->List->item(2)->setCheckState(Qt::Checked);
                      picker->BOK->click();
                  }));
    QTest::mouseClick(w.SBSelect, Qt::LeftButton);
    // The field names the first ticked value only.
    EXPECT_EQ(QStringLiteral("Łódź ..."), w.EValues->text());
    EXPECT_EQ(2u, w.GetValueCount());
    // Ticked values are numbered in list order, so Łódź is 0 and Opole is 1; GetExcludedValue
    // numbers the unticked ones separately.
    EXPECT_EQ(QByteArray("Opole"), w.GetValue(1));
    EXPECT_EQ(QByteArray("Gdańsk"), w.GetExcludedValue(0));
    EXPECT_EQ((std::vector<int>{0, 1}), Passing(&w, 0, *query.Result));
    // Removes the ticks but leaves the switch on, so from here the window lets nothing through.
    w.ClearValue();
    EXPECT_EQ(QString(), w.EValues->text());
    EXPECT_TRUE(w.IsActive());
    w.SetLocked(true);
    EXPECT_FALSE(w.SBSelect->isEnabled());
    EXPECT_FALSE(w.SBCheck->isEnabled());
    EXPECT_FALSE(w.EValues->isEnabled());

    TListMultifilterFrame frame;
    ASSERT_NE(nullptr, frame.GetFilterWnd());
    EXPECT_EQ(&frame, frame.GetFilterWnd()->parentWidget());
}

// The header window has no switch of its own. It is active as soon as one value is unticked, and
// the glyph follows that state, so it can be turned off by ticking the last excluded value.
TEST_F(MultifilterTest, HeaderWindowFiringValuesAndPicture)
{
    const QStringList items{QStringLiteral("Gdańsk"), QStringLiteral("Łódź"), QStringLiteral("Opole")};
    const TFiringRow<TListHeaderMultifilterWnd> rows[] = {
        {"check list OK",
         [](TListHeaderMultifilterWnd *w, TScriptedModalRunner &r) {
             r.Expect("TListMultifilterPickerWnd", TScriptedModalRunner::Do([](TBaseForm *f) {
                          f->findChild<QPushButton *>(QStringLiteral("BOK"))->click();
                      }));
             QTest::mouseClick(w->SpeedButton, Qt::LeftButton);
         },
         1},
        {"check list Cancel",
         [](TListHeaderMultifilterWnd *w, TScriptedModalRunner &r) {
             r.Expect("TListMultifilterPickerWnd", TScriptedModalRunner::Reject());
             QTest::mouseClick(w->SpeedButton, Qt::LeftButton);
         },
         0},
        {"SelectValue", [](TListHeaderMultifilterWnd *w, TScriptedModalRunner &) { w->SelectValue("Kraków"); }, 1},
        {"ClearValue", [](TListHeaderMultifilterWnd *w, TScriptedModalRunner &) { w->ClearValue(); }, 0},
        {"SetActive", [](TListHeaderMultifilterWnd *w, TScriptedModalRunner &) { w->SetActive(false); }, 0},
        {"ApplySelection",
         [](TListHeaderMultifilterWnd *w, TScriptedModalRunner &) {
             // Restoring a saved choice is silent although it changes what passes; code that calls
             // it must refresh the rows itself.
             w->ApplySelection({QStringLiteral("Opole")}, 3, false);
         },
         0},
        {"SetItems", [&](TListHeaderMultifilterWnd *w, TScriptedModalRunner &) { w->SetItems(items); }, 0},
    };
    CheckFiring(items, rows);

    TListHeaderMultifilterWnd w;
    EXPECT_EQ(QSize(13, 13), w.size());
    EXPECT_EQ(0, w.GlyphIndex());
    w.SetItems(items);
    EXPECT_FALSE(w.IsActive());
    EXPECT_EQ(0, w.GlyphIndex());
    // One unticked of three turns the filter on, with Łódź as its excluded value.
    w.ApplySelection({QStringLiteral("Łódź")}, 3, false);
    EXPECT_TRUE(w.IsActive());
    EXPECT_EQ(1, w.GlyphIndex());
    EXPECT_EQ(QByteArray("Łódź"), w.GetExcludedValue(0));
    // SelectValue ticks (and adds) a value; every value ticked again turns it off.
    w.SelectValue("łódź");
    EXPECT_FALSE(w.IsActive());
    EXPECT_EQ(0, w.GlyphIndex());
    // Kraków is not in the list, so it is added ticked and the value count goes from 3 to 4.
    w.SelectValue("Kraków");
    EXPECT_EQ(4u, w.GetValueCount());
    // Unticking everything makes this window active with no accepted value, the opposite end from
    // the switched-off state where every value is ticked.
    w.ClearValue();
    EXPECT_TRUE(w.IsActive());
    EXPECT_EQ(0u, w.GetValueCount());
    w.SetDescription("Miejsce:");
    EXPECT_EQ(QByteArray("Miejsce:"), w.GetDescription());
}

// ---- in the grid

class HeaderFilterGridTest : public MultifilterTest
{
protected:
    void SetUp() override
    {
        MultifilterTest::SetUp();
        // Has to come after the base set-up, so that no factory installed there is still in force
        // when a test builds its grid.
        TSelectResultFrame::SetHeaderFilterFactory(nullptr); // the program's own header button
    }

    void Fill(TSelectQuery &AQuery, const std::vector<QStringList> &ARows)
    {
        FillResult(*AQuery.Result, {{1, 3, "Id"}, {2, 6, "Delegowany"}, {3, 6, "Miejsce"}}, ARows);
    }

    // Chosen for the awkward cases: Jan Kowalski appears under ids 1 and 5, "A&B" and "a&b" are
    // one value in two spellings, and "<Łódź>" needs escaping in XML.
    std::vector<QStringList> Rows() const
    {
        return {{"1", QStringLiteral("Jan Kowalski"), QStringLiteral("A&B")},
                {"2", QStringLiteral("Anna Żółkiewska"), QStringLiteral("<Łódź>")},
                {"3", QStringLiteral("Piotr Nowak"), QStringLiteral("Gdańsk")},
                {"4", QStringLiteral("Ewa Ślusarczyk"), QStringLiteral("a&b")},
                {"5", QStringLiteral("Jan Kowalski"), QStringLiteral("Opole")}};
    }

    // The grid keeps a plain pointer to AQuery, so the query must outlive it; the tests declare
    // the query first for that reason. The query, id column and header filter flag are set before
    // LoadFromQuery, which works from them.
    std::unique_ptr<TSelectResultFrame> Grid(TSelectQuery &AQuery)
    {
        auto grid = std::make_unique<TSelectResultFrame>();
        grid->FQuery = &AQuery;
        grid->FIdColumn = 1;
        grid->FHeaderFiltersEnabled = true;
        grid->resize(640, 300);
        grid->show();
        grid->LoadFromQuery();
        return grid;
    }

    static TListHeaderMultifilterWnd *HeaderWindow(TSelectResultFrame &AGrid, std::int32_t AColumn)
    {
        TListFilter *filter = AGrid.GetHeaderFilter(AColumn);
        // Gives null both when the column has no filter and when its window is of another type, so
        // callers can assert on one result.
        return filter != nullptr ? dynamic_cast<TListHeaderMultifilterWnd *>(filter->FFilterWnd) : nullptr;
    }
};

TEST_F(HeaderFilterGridTest, TickingInTheHeaderPickerRefiltersTheGrid)
{
    TSelectQuery query;
    Fill(query, Rows());
    auto grid = Grid(query);
    TListHeaderMultifilterWnd *window = HeaderWindow(*grid, 2);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(grid->List->horizontalHeader()->viewport(), window->parentWidget());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QByteArray("Delegowany:"), window->GetDescription());
    EXPECT_EQ(5, grid->GetRowCount());

    TScriptedModalRunner runner;
    runner.Expect("TListMultifilterPickerWnd", TScriptedModalRunner::Do([](TBaseForm *f) {
                      auto *picker = static_cast<TListMultifilterPickerWnd *>(f);
                      // Five rows hold four different people. A failed ASSERT here leaves the
                      // lambda, not the whole test.
                      ASSERT_EQ(4, picker->List->count());
                      EXPECT_EQ(QStringLiteral("Jan Kowalski"), picker->List->item(2)->text());
                      // Under the button, on the screen.
                      EXPECT_TRUE(f->screen()->availableGeometry().contains(f->frameGeometry().topLeft()));
                      QListWidgetItem *jan = picker->List->item(2);
                      const QRect rect = picker->List->visualItemRect(jan);
                      QStyleOptionViewItem option;
                      option.initFrom(picker->List);
                      option.rect = rect;
                      // Without this flag the style reserves no room for a check box and the
                      // rectangle asked for below would be empty.
                      option.features |= QStyleOptionViewItem::HasCheckIndicator;
                      const QRect box = picker->List->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                                              &option, picker->List);
                      // Item rectangles are in viewport coordinates and the viewport receives the
                      // mouse events, so the click goes there and not to the list itself.
                      QTest::mouseClick(picker->List->viewport(), Qt::LeftButton, {}, box.center());
                      EXPECT_EQ(Qt::Unchecked, jan->checkState());
                      picker->BOK->click();
                  }));
    QTest::mouseClick(window->SpeedButton, Qt::LeftButton);
    EXPECT_EQ(1, window->GlyphIndex());
    ASSERT_EQ(3, grid->GetRowCount());
    // 1 and 5 both leave remainder 1 when divided by 4, while 2, 3 and 4 leave 2, 3 and 0, so one
    // comparison excludes both of Jan's rows.
    for (std::int32_t i = 0; i < grid->GetRowCount(); ++i)
        EXPECT_NE(1, grid->RowId(grid->GetRowRecord(i)) % 4); // ids 1 and 5 are Jan's
}

TEST_F(HeaderFilterGridTest, HeaderStateXmlRoundTripsThroughRealHeaderWindows)
{
    std::vector<QStringList> rows = Rows();
    // Makes six rows with five distinct places and four distinct people, so the totals in the XML
    // cannot be confused with the row count.
    rows.push_back({"6", QStringLiteral("Anna Żółkiewska"), QStringLiteral("Kraków")});
    TSelectQuery query;
    Fill(query, rows);
    auto grid = Grid(query);
    // "A&B" and "a&b" are one value.
    TListHeaderMultifilterWnd *places = HeaderWindow(*grid, 3);
    ASSERT_NE(nullptr, places);
    ASSERT_EQ(5u, places->FDict.Count());
    places->ApplySelection({QStringLiteral("A&B"), QStringLiteral("<Łódź>")}, 5, false);
    HeaderWindow(*grid, 2)->ApplySelection({QStringLiteral("Piotr Nowak"), QStringLiteral("Anna Żółkiewska")}, 4, true);
    // ApplySelection does not fire, so the grid shows the new choice only after this call.
    grid->RefreshRows();
    ASSERT_EQ(2, grid->GetRowCount()); // Piotr Nowak in Gdańsk, Anna Żółkiewska in Kraków
    const QByteArray xml = grid->WriteHeaderFiltersXml();
    EXPECT_TRUE(xml.contains("<value>A&amp;B</value>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<value>&lt;Łódź&gt;</value>")) << xml.constData();
    // "rows" holds the number of distinct values, 5 here against 6 records, and positive="0" says
    // that the listed values are the unticked ones. ApplySelection takes the same pair.
    EXPECT_TRUE(xml.contains("<filter column=\"3\" rows=\"5\" positive=\"0\" >")) << xml.constData();
    EXPECT_TRUE(xml.contains("<filter column=\"2\" rows=\"4\" positive=\"1\" >")) << xml.constData();

    // Read back into a fresh grid over the same rows.
    TSelectQuery again;
    Fill(again, rows);
    auto restored = Grid(again);
    EXPECT_EQ(6, restored->GetRowCount());
    // Reading the state also refilters: the row count is checked right after, with no RefreshRows
    // in between.
    restored->ReadHeaderFiltersXml(xml);
    ASSERT_EQ(2, restored->GetRowCount());
    EXPECT_EQ(3, restored->RowId(restored->GetRowRecord(0)));
    EXPECT_EQ(6, restored->RowId(restored->GetRowRecord(1)));
    TListHeaderMultifilterWnd *read = HeaderWindow(*restored, 3);
    ASSERT_EQ(2u, read->GetExcludedCount());
    // Compared as sets, because the order of the excluded values is not what this check is about.
    EXPECT_EQ((QSet<QByteArray>{"A&B", "<Łódź>"}),
              (QSet<QByteArray>{read->GetExcludedValue(0), read->GetExcludedValue(1)}));
    EXPECT_EQ(xml, restored->WriteHeaderFiltersXml());

    // A column that no longer has those values keeps only what still exists.
    TSelectQuery changed;
    Fill(changed, {{"1", QStringLiteral("Jan Kowalski"), QStringLiteral("a&b")},
                   {"2", QStringLiteral("Piotr Nowak"), QStringLiteral("Kraków")},
                   {"3", QStringLiteral("Piotr Nowak"), QStringLiteral("Opole")},
                   {"4", QStringLiteral("Piotr Nowak"), QStringLiteral("A&B")}});
    auto other = Grid(changed);
    other->ReadHeaderFiltersXml(xml);
    TListHeaderMultifilterWnd *kept = HeaderWindow(*other, 3);
    ASSERT_EQ(1u, kept->GetExcludedCount());
    // "<Łódź>" is gone and is dropped. "A&B" still matches, but the value now carries the spelling
    // of the first row, "a&b".
    EXPECT_EQ(QByteArray("a&b"), kept->GetExcludedValue(0));
    TListHeaderMultifilterWnd *persons = HeaderWindow(*other, 2);
    ASSERT_EQ(1u, persons->GetExcludedCount());
    // The people were saved as a ticked list, so Jan, who is not on it, becomes unticked. Together
    // with the excluded "a&b" this leaves ids 2 and 3; id 4 fails on its place.
    EXPECT_EQ(QByteArray("Jan Kowalski"), persons->GetExcludedValue(0));
    ASSERT_EQ(2, other->GetRowCount());
    EXPECT_EQ(2, other->RowId(other->GetRowRecord(0)));
    EXPECT_EQ(3, other->RowId(other->GetRowRecord(1)));
}

} // namespace
