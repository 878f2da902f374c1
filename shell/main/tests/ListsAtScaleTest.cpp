// The saved trips list and the dictionary lists on a small screen at scales 1.5 and 2: every
// filter box shows its longest item whole, and the columns show their values whole where the
// window has the room for them.

#include "SavedTripTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TestDates.h"
#include "testsupport/TestMoney.h"
#include "testsupport/XServerChild.h"
#include "testsupport/tripdb/TvDatabaseTestSupport.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripsListForm.h"
#include "lists/ListMonthFilterWnd.h"
#include "tripmodel/TvdataIds.h"
#include "windows/TDateFrame.h"
#include "windows/SelectResultFrm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QToolButton>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QWindow>
#include <QtTest/QTest>

using namespace ShellMainTest;

namespace {

QString ScaleName(const QWidget *AWindow)
{
    return QStringLiteral("x%1").arg(AWindow->devicePixelRatioF());
}

// Each shown drop-down of AWindow has the room for its longest item beside its arrow.
int ExpectFilterBoxesWhole(QWidget *AWindow)
{
    int checked = 0;
    for (QComboBox *box : AWindow->findChildren<QComboBox *>()) {
        if (!box->isVisible() || box->count() == 0)
            continue;
        SCOPED_TRACE(box->parentWidget()->objectName().toStdString() + "/" + box->objectName().toStdString());
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const int room =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
        const QFontMetricsF metrics(box->font());
        for (int i = 0; i < box->count(); ++i) {
            const QString item = box->itemText(i);
            EXPECT_LE(metrics.horizontalAdvance(item), room) << '"' << item.toStdString() << "\" in a box " << box->width() << " wide";
        }
        ++checked;
    }
    return checked;
}

// Where the window has the room for every column's longest value, each value of the list shows
// whole.
bool ExpectValuesWhole(TSelectResultFrame *AGrid)
{
    QTableView *view = AGrid->List;
    QHeaderView *header = view->horizontalHeader();
    QAbstractItemModel *model = view->model();
    const QFontMetrics cells(view->font());
    const QFontMetrics captions(header->font());
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int needed = 0;
    std::vector<int> widest(std::size_t(model->columnCount()), 0);
    for (int c = 0; c < model->columnCount(); ++c) {
        // A caption keeps its margins, and the header's room for a sort mark.
        widest[std::size_t(c)] = std::max(header->sectionSizeHint(c),
                                          captions.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString())
                                              + 2 * headerMargin + 2);
        for (int r = 0; r < model->rowCount(); ++r)
            widest[std::size_t(c)] = std::max(widest[std::size_t(c)],
                                              cells.horizontalAdvance(u' ' + model->index(r, c).data().toString() + u' ') + 2);
        needed += widest[std::size_t(c)];
    }
    // The first column holds a check mark and an image as well.
    needed += view->verticalHeader()->defaultSectionSize() + 18;
    // Short of that room, a text keeps the room of a few words; in a list that scrolls sideways
    // all the same, the room of its value unless that is very long.
    const bool room = needed <= AGrid->UsableListWidth();
    const bool scrolls = header->length() > view->viewport()->width();
    const int words = 20 * cells.averageCharWidth();
    const int longText = 60 * cells.averageCharWidth();
    for (int c = 0; c < model->columnCount(); ++c)
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString padded = u' ' + model->index(r, c).data().toString() + u' ';
            const int section = header->sectionSize(c);
            const int advance = cells.horizontalAdvance(padded) + 2;
            if (room || advance <= words || (scrolls && advance <= longText))
                EXPECT_EQ(cells.elidedText(padded, Qt::ElideRight, section - 2), padded)
                    << "column " << c << ", " << section << " wide, " << needed << " needed of "
                    << AGrid->UsableListWidth();
            else
                EXPECT_GE(section, words) << "column " << c;
        }
    return room;
}

class ListsAtScale : public StartedListTest
{
protected:
    // Stores domestic trips whose issue dates all lie in months before the month of the clock,
    // which the list shows first.
    static void StoreTripsOfOtherMonths()
    {
        const struct
        {
            const char *Number, *Person, *Place;
            int MonthsBack;
        } trips[] = {
            {"D/12/2027", "Tomasz Nowakowski", "Poznań", 1},
            {"D/1/2027", "Zofia Wiśniewska", "Bielsko-Biała", 1},
            {"WM/1/2027", "Anna Nowakowska-Lis", "Budowa Katowice", 2},
            {"K/3/2026", "Piotr Wiśniewski", "Oddział Gdańsk", 13},
        };
        const QDate today = QDate::currentDate();
        for (const auto &t : trips) {
            const QDate month = QDate(today.year(), today.month(), 1).addMonths(-t.MonthsBack);
            auto trip = TvTest::MakeFullTrip(1, QString::fromUtf8(t.Number));
            trip->Person->Name = QString::fromUtf8(t.Person);
            trip->Destination->Place = QString::fromUtf8(t.Place);
            trip->IssueDate = testsupport::Day(month.year(), month.month(), 16);
            trip->Begin = testsupport::Day(month.year(), month.month(), 7);
            trip->End = testsupport::Day(month.year(), month.month(), 10);
            Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
        }
    }

    // Switches the list's month filter with its toggle, as the user does.
    static void ClickMonthFilter(TTripsListWnd *AList)
    {
        TListMonthFilterWnd *months = AList->PeriodFilter->GetFilterWnd();
        QTest::mouseClick(months->SBCheck, Qt::LeftButton);
        QApplication::processEvents();
    }

    static int ColumnOf(TSelectResultFrame *AGrid, std::int32_t ASymbol)
    {
        const auto &symbols = AGrid->FColumnSymbols;
        return int(std::find(symbols.begin(), symbols.end(), ASymbol) - symbols.begin());
    }
};

// Each trip's number in its cell, beside the trip's icon, shows whole as the grid draws it.
void ExpectNumbersWhole(TSelectResultFrame *AGrid, int AColumn)
{
    QTableView *view = AGrid->List;
    const int section = view->horizontalHeader()->sectionSize(AColumn);
    // The cell less its grid line, the icon with its gap and the delegate's pixel.
    const int cell = view->verticalHeader()->defaultSectionSize() - 1;
    const int room = section - 1 - (std::min(16, cell - 2) + 2) - 1;
    ASSERT_GT(view->model()->rowCount(), 0);
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QString padded = u' ' + view->model()->index(r, AColumn).data().toString();
        EXPECT_EQ(view->fontMetrics().elidedText(padded, Qt::ElideRight, room).toStdString(), padded.toStdString())
            << "in a column " << section << " wide";
    }
}

} // namespace

TEST_F(ListsAtScale, DISABLED_TheTripsListShowsItsFilterItemsAndValuesWhole)
{
    const struct
    {
        const char *Number, *Person, *Place;
        int Month;
    } trips[] = {
        {"K/1/03/2024", "Anna Nowakowska-Lis", "Budowa Katowice", 3},
        {"K/1/10/2024", "Anna Nowakowska", "Budowa Katowice", 10},
        {"K/2/12/2024", "Piotr Wiśniewski", "Oddział Gdańsk", 12},
        {"K/3/09/2024", "Ewa Ślusarczyk", "Warszawa", 9},
    };
    for (const auto &t : trips) {
        auto trip = TvTest::MakeFullTrip(1, QString::fromUtf8(t.Number));
        trip->Person->Name = QString::fromUtf8(t.Person);
        trip->Destination->Place = QString::fromUtf8(t.Place);
        trip->IssueDate = testsupport::Day(2024, t.Month, 16);
        trip->Begin = testsupport::Day(2024, t.Month, 7);
        trip->End = testsupport::Day(2024, t.Month, 10);
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
    }
    TScriptedModalRunner runner;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      QApplication::processEvents();
                      SaveScreenshot(list, QStringLiteral("lists-trips-%1-").arg(list->screen()->geometry().width()) + ScaleName(list));
                      EXPECT_GE(ExpectFilterBoxesWhole(list), 2);
                      const bool room = ExpectValuesWhole(list->SelectResultFrame);
                      // A screen 1000 points wide has the room for every value of these trips.
                      EXPECT_EQ(room, list->screen()->geometry().width() >= 1000);
                  }));
    Wnd->ASavedDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}

TEST(ListsOnSmallScreens, TheTripsListShowsItsFilterItemsAndValuesWhole)
{
    const struct
    {
        QSize Screen;
        const char *Scale;
    } runs[] = {{QSize(1366, 768), "2"}, {QSize(1366, 768), "1.5"}, {QSize(1600, 1000), "1.5"}};
    for (const auto &r : runs) {
        SCOPED_TRACE(r.Scale);
        SCOPED_TRACE(r.Screen.width());
        const testsupport::TScreenRun run = testsupport::RunOnScreen(
            QStringLiteral("ListsAtScale.DISABLED_TheTripsListShowsItsFilterItemsAndValuesWhole"), r.Screen,
            QLatin1String(r.Scale));
        EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    }
}

// The list a start opens, filtered to the month of the clock, is empty; the filter switched off
// brings the trips in, each text with the room of its values as on an opening with the filter
// off, and the trip's number whole.
TEST_F(ListsAtScale, DISABLED_TripsAFilterBringsInShowTheirNumbersWhole)
{
    StoreTripsOfOtherMonths();
    TScriptedModalRunner runner;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      TSelectResultFrame *grid = list->SelectResultFrame;
                      // The window shown and laid out at the size the window manager gave it.
                      ASSERT_TRUE(testsupport::Await([&] {
                          return list->windowHandle() != nullptr && list->windowHandle()->isExposed()
                                 && !grid->FResizePending;
                      }));
                      ASSERT_EQ(grid->GetRowCount(), 0) << "the month of the clock holds no trip";
                      ClickMonthFilter(list);
                      ASSERT_EQ(grid->GetRowCount(), 4);
                      SaveScreenshot(list, QStringLiteral("lists-trips-filter-off-") + ScaleName(list));
                      ExpectNumbersWhole(grid, ColumnOf(grid, TRIP_SEQNO));
                      ExpectValuesWhole(grid);
                  }));
    Wnd->ASavedDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}

// Foreign trips of people and countries with long names: where the list scrolls sideways all
// the same, as opened or narrowed by the user, each person and each country shows whole; where
// it does not, each keeps a few words.
TEST_F(ListsAtScale, DISABLED_LongNamesShowWholeInAListThatScrolls)
{
    const struct
    {
        const char *Number, *Person, *Place;
        std::uint32_t Country;
    } trips[] = {
        {"Z/1/03/2024", "Katarzyna Żółkiewska-Wiśniewska", "São Tomé", 151},
        {"Z/2/03/2024", "Grzegorz Brzęczyszczykiewicz", "Kinszasa", 197},
        {"Z/3/03/2024", "Małgorzata Szczepańska-Kołodziej", "Kingstown", 148},
        {"Z/4/03/2024", "Jan Nowak", "Sarajewo", 22},
    };
    for (const auto &t : trips) {
        auto trip = TvTest::MakeFullTrip(2, QString::fromUtf8(t.Number));
        trip->DestinationsMode = dmOneDestination;
        trip->Person->Name = QString::fromUtf8(t.Person);
        trip->Destination->Place = QString::fromUtf8(t.Place);
        trip->Destination->Country = t.Country;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
    }
    TScriptedModalRunner runner;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      TSelectResultFrame *grid = list->SelectResultFrame;
                      ASSERT_TRUE(testsupport::Await([&] {
                          return list->windowHandle() != nullptr && list->windowHandle()->isExposed()
                                 && !grid->FResizePending;
                      }));
                      ASSERT_EQ(grid->GetRowCount(), 4);
                      QTableView *view = grid->List;
                      const auto scrolls = [view] {
                          return view->horizontalHeader()->length() > view->viewport()->width();
                      };
                      const QFontMetrics cells(view->font());
                      const auto expectNamesWhole = [&] {
                          for (const std::int32_t symbol : {TRIP_PERSON, DESTINATION_COUNTRY}) {
                              const int column = ColumnOf(grid, symbol);
                              const int section = view->horizontalHeader()->sectionSize(column);
                              for (int r = 0; r < grid->GetRowCount(); ++r) {
                                  const QString padded =
                                      u' ' + view->model()->index(r, column).data().toString() + u' ';
                                  EXPECT_EQ(cells.elidedText(padded, Qt::ElideRight, section - 2).toStdString(),
                                            padded.toStdString())
                                      << "in a column " << section << " wide";
                              }
                          }
                      };
                      const QString screen = QString::number(list->screen()->geometry().width()) + u'-';
                      SaveScreenshot(list, QStringLiteral("lists-trips-long-names-") + screen + ScaleName(list));
                      // A screen narrower than 1000 points has no room for the columns' few words.
                      EXPECT_EQ(scrolls(), list->screen()->geometry().width() < 1000);
                      if (scrolls())
                          expectNamesWhole();
                      ExpectValuesWhole(grid);
                      // Narrowed by the user until the list scrolls sideways.
                      const int before = grid->width();
                      list->resize(600, list->height());
                      ASSERT_TRUE(testsupport::Await([&] { return grid->width() < before && !grid->FResizePending; }));
                      QApplication::processEvents();
                      ASSERT_TRUE(testsupport::Await([&] { return !grid->FResizePending; }));
                      SaveScreenshot(list, QStringLiteral("lists-trips-long-names-narrowed-") + screen + ScaleName(list));
                      ASSERT_TRUE(scrolls()) << view->horizontalHeader()->length() << " in "
                                             << view->viewport()->width();
                      expectNamesWhole();
                      ExpectValuesWhole(grid);
                  }));
    Wnd->ASavedForeign->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}

TEST(ListsUnderAWindowManager, LongNamesShowWholeInAListThatScrolls)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager("ListsAtScale.DISABLED_LongNamesShowWholeInAListThatScrolls",
                                                 {{QSize(1366, 768), "2"},
                                                  {QSize(1366, 768), "1.25"},
                                                  {QSize(1600, 900), "1.25"}});
}

// A column narrowed by hand keeps its width when a filter brings rows in or out and when the
// list is opened again, though its texts then want more.
TEST_F(ListsAtScale, DISABLED_AWidthSetByHandStays)
{
    StoreTripsOfOtherMonths();
    TScriptedModalRunner runner;
    int set = 0;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      QApplication::processEvents();
                      TSelectResultFrame *grid = list->SelectResultFrame;
                      ClickMonthFilter(list);
                      ASSERT_EQ(grid->GetRowCount(), 4);
                      // The person's column dragged by its header's right edge to half its width.
                      QHeaderView *header = grid->List->horizontalHeader();
                      const int person = ColumnOf(grid, TRIP_PERSON);
                      const int before = header->sectionSize(person);
                      const int y = header->height() / 2;
                      const QPoint edge(header->sectionViewportPosition(person) + before - 1, y);
                      QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
                      QTest::mouseMove(header->viewport(), edge - QPoint(before / 2, 0));
                      QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge - QPoint(before / 2, 0));
                      set = header->sectionSize(person);
                      ASSERT_LT(set, before - before / 4) << "the drag did not narrow the column";
                      ClickMonthFilter(list);
                      EXPECT_EQ(header->sectionSize(person), set) << "the filter on";
                      ClickMonthFilter(list);
                      ASSERT_EQ(grid->GetRowCount(), 4);
                      EXPECT_EQ(header->sectionSize(person), set) << "the filter off";
                      list->reject();
                  }));
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      QApplication::processEvents();
                      TSelectResultFrame *grid = list->SelectResultFrame;
                      ASSERT_EQ(grid->GetRowCount(), 4);
                      EXPECT_EQ(grid->List->horizontalHeader()->sectionSize(ColumnOf(grid, TRIP_PERSON)), set)
                          << "opened again";
                  }));
    Wnd->ASavedDomestic->trigger();
    Wnd->ASavedDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}

TEST(ListsOnSmallScreens, AWidthSetByHandStays)
{
    for (const char *scale : {"1.5", "2"}) {
        SCOPED_TRACE(scale);
        const testsupport::TScreenRun run = testsupport::RunOnScreen(
            QStringLiteral("ListsAtScale.DISABLED_AWidthSetByHandStays"), QSize(1366, 768), QLatin1String(scale));
        EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    }
}

TEST(ListsUnderAWindowManager, TripsAFilterBringsInShowTheirNumbersWhole)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager("ListsAtScale.DISABLED_TripsAFilterBringsInShowTheirNumbersWhole",
                                                 {{QSize(1366, 768), "2"}, {QSize(1366, 768), "1.5"}});
}

namespace {

class CalendarAtScale : public SavedTripTest
{
};

} // namespace

// The calendar of the trip editor's first day, opened from its button, has the keys on the day
// shown.
TEST_F(CalendarAtScale, DISABLED_TheCalendarOpensWithTheKeysOnTheDay)
{
    TScriptedModalRunner runner;
    bool shown = false;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        runner.Expect("TCalendarWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          shown = true;
                          AForm->activateWindow();
                          QApplication::setActiveWindow(AForm);
                          QApplication::processEvents();
                          SaveScreenshot(AForm, QStringLiteral("calendar-") + ScaleName(AForm));
                          auto *calendar = AForm->findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
                          ASSERT_NE(calendar, nullptr);
                          QWidget *focus = QApplication::focusWidget();
                          ASSERT_NE(focus, nullptr);
                          EXPECT_TRUE(calendar->isAncestorOf(focus)) << focus->metaObject()->className() << " "
                                                                    << focus->objectName().toStdString();
                          AForm->reject();
                      }));
        auto *button = AEditor->BeginFrame->findChild<QToolButton *>(QStringLiteral("BChange"));
        ASSERT_NE(button, nullptr);
        button->click();
    });
    EXPECT_TRUE(shown);
}

TEST(CalendarOnSmallScreens, TheCalendarOpensWithTheKeysOnTheDay)
{
    for (const char *scale : {"2", "1.5"}) {
        SCOPED_TRACE(scale);
        const testsupport::TScreenRun run = testsupport::RunOnScreen(
            QStringLiteral("CalendarAtScale.DISABLED_TheCalendarOpensWithTheKeysOnTheDay"), QSize(1366, 768),
            QLatin1String(scale));
        EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    }
}
