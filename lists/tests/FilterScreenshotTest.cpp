/*
 * Builds a trips window with three panel filters and a grid with header filters, checks what they
 * show together, and saves two pictures of it. The panel filters are set from code and the grid is
 * then refreshed by hand. After that, a click on a header button opens the check list, and a
 * script prepared beforehand unticks a value, takes the first picture and presses OK. The second
 * picture shows the window after the list has closed.
 */
#include "GridTestSupport.h"

#include "lists/ListDictionaryFilterWnd.h"
#include "lists/ListMonthFilterWnd.h"
#include "lists/ListMultifilterWnd.h"

#include "Screenshot.h"
#include "ScriptedModalRunner.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

namespace {

class FilterScreenshotTest : public GridTest
{
};

TEST_F(FilterScreenshotTest, GridWithHeaderFiltersAnOpenPickerAndAFilterPanel)
{
    // The cast of the header window to TListHeaderMultifilterWnd further down holds only with the
    // program's own factory, not with a test's fake one.
    TSelectResultFrame::SetHeaderFilterFactory(nullptr); // the program's header buttons
    AddTrips(24);
    Query.SetObjectType(25);
    Query.Execute();

    // The window lives on the stack and, as Qt parent, deletes the panel, the filters and the
    // grid. The grid only points to Query, which belongs to the fixture and outlives it.
    QWidget window;
    window.setObjectName(QStringLiteral("TripsListWnd"));
    window.setWindowTitle(QStringLiteral("Zapisane delegacje"));
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *panel = new QFrame(&window);
    panel->setObjectName(QStringLiteral("FilterPanel"));
    panel->setFixedWidth(200);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *kind = new TListDictionaryFilterFrame(panel);
    auto *month = new TListMonthFilterFrame(panel);
    auto *persons = new TListMultifilterFrame(panel);
    panelLayout->addWidget(kind);
    panelLayout->addWidget(month);
    panelLayout->addWidget(persons);
    panelLayout->addStretch(1);
    layout->addWidget(panel);

    auto *grid = new TSelectResultFrame(&window);
    grid->setObjectName(QStringLiteral("SelectResultFrame"));
    grid->FQuery = &Query;
    grid->FIdColumn = TRIP_ID;
    grid->FHeaderFiltersEnabled = true;
    grid->FillColumnDecimals(2, 17);
    layout->addWidget(grid, 1);
    TListDictionaryFilterWnd *kindWnd = kind->GetFilterWnd();
    kindWnd->FObjectType = lqTripTypes;
    kindWnd->FIdColumn = TRIPTYPE_ID;
    kindWnd->FNameColumn = TRIPTYPE_VALUE;
    kindWnd->ReloadDictionary();
    grid->AddFilter(TRIP_TYPE, 1, kindWnd, 0);
    // Kind 23 compares a range of days, which takes two bounds, so the month window has to supply
    // a first and a last day. The kind filter compares integers and the persons filter texts.
    grid->AddFilter(TRIP_BEGIN, 23, month->GetFilterWnd(), 0);
    grid->AddFilter(TRIP_PERSON, 0, persons->GetFilterWnd(), 0);
    TColsRange visible;
    visible << TRIP_SEQNO << TRIP_PERSON << DESTINATION_PLACE << TRIP_BEGIN << TRIP_TOTALCOST;
    grid->SetVisibleColumns(visible);
    window.resize(790, 440); // the offscreen screen is 800 wide
    window.show();
    grid->LoadFromQuery();
    grid->ApplyColumnRatios();
    QApplication::processEvents();

    // Domestic trips, the month filter on March 2024, the persons filter on two people.
    kindWnd->SelectValue("1");
    kindWnd->SetActive(true);
    TListMonthFilterWnd *monthWnd = month->GetFilterWnd();
    monthWnd->SelectValue("2024-03-01");
    monthWnd->SetActive(true);
    TListMultifilterWnd *personsWnd = persons->GetFilterWnd();
    personsWnd->SelectValue("Anna Żółkiewska");
    // This window collects values: the second call adds a person instead of replacing the first,
    // and the edit then shows the first name followed by "...".
    personsWnd->SelectValue("Zofia Kamińska");
    personsWnd->SetActive(true);
    // Values and switches set from code raise no event in the dictionary filter, so the grid is
    // told to filter again once all three are set.
    grid->RefreshRows();
    EXPECT_EQ(6, grid->GetRowCount());
    EXPECT_EQ(QStringLiteral("Anna Żółkiewska ..."), personsWnd->EValues->text());
    EXPECT_EQ(QStringLiteral("Marzec 2024"), monthWnd->CBMonths->currentText());
    EXPECT_EQ(QByteArray("1"), kindWnd->GetValue(0));

    TListFilter *places = grid->GetHeaderFilter(DESTINATION_PLACE);
    ASSERT_NE(nullptr, places);
    auto *header = static_cast<TListHeaderMultifilterWnd *>(places->FFilterWnd);
    ASSERT_TRUE(header->isVisible());

    // The script must be in place before the click, because the modal list opens inside
    // mouseClick, which returns only when the list is closed.
    TScriptedModalRunner runner;
    runner.Expect("TListMultifilterPickerWnd", TScriptedModalRunner::Do([&](TBaseForm *form) {
                      auto *picker = static_cast<TListMultifilterPickerWnd *>(form);
                      picker->List->item(1)->setCheckState(Qt::Unchecked);
                      QApplication::processEvents();
                      // The window with the open check list laid over it where it opened.
                      QPixmap shot = window.grab();
                      QPainter painter(&shot);
                      // Grabbing the window leaves out other top-level windows, so the list is
                      // painted on top. Its screen position is turned into one inside the window:
                      // a list at (300, 200) over a window at (100, 50) is drawn at (200, 150).
                      painter.drawPixmap(form->geometry().topLeft() - window.mapToGlobal(QPoint(0, 0)), form->grab());
                      // Painting must be finished before the pixmap is saved.
                      painter.end();
                      QDir().mkpath(ScreenshotFolder());
                      EXPECT_TRUE(shot.save(ScreenshotFolder() + QStringLiteral("/filters_grid_picker_panel.png")));
                      picker->BOK->click();
                  }));
    QTest::mouseClick(header->SpeedButton, Qt::LeftButton);
    // With one value unticked and confirmed, the header button must have changed its glyph.
    EXPECT_EQ(1, header->GlyphIndex());
    EXPECT_FALSE(SaveScreenshot(&window, QStringLiteral("filters_grid_panel")).isEmpty());
}

} // namespace
