// The saved trips list and the dictionary lists on a small screen at scales 1.5 and 2: every
// filter box shows its longest item whole, and the columns show their values whole where the
// window has the room for them.

#include "SavedTripTestSupport.h"

#include "testsupport/ScreenChild.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TestDates.h"
#include "testsupport/TestMoney.h"
#include "testsupport/tripdb/TvDatabaseTestSupport.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripsListForm.h"
#include "windows/TDateFrame.h"
#include "windows/SelectResultFrm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QToolButton>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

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
    // Short of that room, a text keeps the room of a few words.
    const bool room = needed <= AGrid->UsableListWidth();
    const int words = 20 * cells.averageCharWidth();
    for (int c = 0; c < model->columnCount(); ++c)
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString padded = u' ' + model->index(r, c).data().toString() + u' ';
            const int section = header->sectionSize(c);
            if (room || cells.horizontalAdvance(padded) + 2 <= words)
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
};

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
