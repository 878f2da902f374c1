// The lists of saved objects opened from the main window, used from the keyboard alone: each
// opens with the keys in its grid on a marked row, Down and Up move the row and mark it, Space
// marks it, Enter opens the row the keys stand on in its editor, and that row is framed.

#include "SavedTripTestSupport.h"
#include "TabWalk.h"

#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/Objectlistbaseform.h"

#include <QImage>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

using namespace ShellMainTest;

namespace {

struct TListCase
{
    const char *Name;
    QAction *TTV195MRV23::*Open;
    const char *Window;
    const char *Editor;
    // Stores entries enough for the list to show two rows or more.
    std::function<void(std::vector<std::unique_ptr<TBasicDataObject>> &)> Fill;
};

void PrintTo(const TListCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

void Persons(std::vector<std::unique_ptr<TBasicDataObject>> &AKept)
{
    for (const char *name : {"Anna Nowak", "Piotr Zieliński"})
        StoreInDictionary<TPerson>(AKept, [name](TPerson *APerson) { APerson->Name = QString::fromUtf8(name); });
}

void Destinations(std::vector<std::unique_ptr<TBasicDataObject>> &AKept)
{
    for (const char *place : {"Gdańsk", "Łódź"})
        StoreInDictionary<TDestination>(AKept, [place](TDestination *ADestination) {
            ADestination->Place = QString::fromUtf8(place);
            ADestination->Country = 1;
        });
}

void Routes(std::vector<std::unique_ptr<TBasicDataObject>> &AKept)
{
    for (const char *to : {"Gdańsk", "Łódź"})
        StoreInDictionary<TRoute>(AKept, [to](TRoute *ARoute) {
            ARoute->From = QStringLiteral("Kraków");
            ARoute->To = QString::fromUtf8(to);
            ARoute->Length = 300;
        });
}

void Vehicles(std::vector<std::unique_ptr<TBasicDataObject>> &AKept)
{
    for (const char *number : {"KR 12345", "WA 54321"})
        StoreInDictionary<TVehicle>(AKept, [number](TVehicle *AVehicle) {
            AVehicle->Category = QStringLiteral("samochód osobowy");
            AVehicle->RegNo = QString::fromLatin1(number);
        });
}

void SecondTrip(std::vector<std::unique_ptr<TBasicDataObject>> &AKept)
{
    auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/2/03/2024"));
    Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
    AKept.emplace_back(std::move(trip));
}

const TListCase ListCases[] = {
    {"Trips", &TTV195MRV23::ASavedDomestic, "TTripsListWnd", "TTripWnd", SecondTrip},
    {"Persons", &TTV195MRV23::ASavedPersons, "TPersonsListWnd", "TPersonWnd", Persons},
    {"Destinations", &TTV195MRV23::ASavedDestinations, "TDestinationsListWnd", "TDestinationWnd", Destinations},
    {"Routes", &TTV195MRV23::ASavedRoutes, "TRoutesListWnd", "TRouteWnd", Routes},
    {"Vehicles", &TTV195MRV23::ASavedMeans, "TVehiclesListWnd", "TVehicleWnd", Vehicles},
};

// A key as the window system delivers it: to the window, which hands it to the control that
// has the keyboard.
void Key(QWidget *AWindow, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
    QTest::keyClick(AWindow->windowHandle(), AKey, AModifiers);
    QApplication::processEvents();
}

std::vector<int> SelectedRows(TSelectResultFrame *AGrid)
{
    std::vector<int> rows;
    for (int r = 0; r < AGrid->GetRowCount(); ++r)
        if (AGrid->IsRowSelected(r))
            rows.push_back(r);
    return rows;
}

QImage RowImage(QTableView *AList, int ARow)
{
    const QRect row(0, AList->rowViewportPosition(ARow), AList->viewport()->width(), AList->rowHeight(ARow));
    return AList->viewport()->grab(row).toImage();
}

class ListKeys : public SavedTripTest, public ::testing::WithParamInterface<TListCase>
{
protected:
    // Opens the list as the main window does and runs AWork in it, active, once it has settled.
    void InList(const std::function<void(TObjectListBaseWnd *, QTableView *)> &AWork)
    {
        if (Kept.empty())
            GetParam().Fill(Kept);
        Runner.Expect(QLatin1String(GetParam().Window), TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          AForm->activateWindow();
                          QApplication::setActiveWindow(AForm);
                          QApplication::processEvents();
                          QApplication::processEvents();
                          auto *list = qobject_cast<TObjectListBaseWnd *>(AForm);
                          ASSERT_NE(list, nullptr);
                          ASSERT_GE(list->SelectResultFrame->GetRowCount(), 2);
                          AWork(list, list->SelectResultFrame->ListView());
                      }));
        (Wnd->*GetParam().Open)->trigger();
        EXPECT_EQ(Runner.Pending(), 0);
    }

    TScriptedModalRunner Runner;
    std::vector<std::unique_ptr<TBasicDataObject>> Kept;
};

} // namespace

TEST_P(ListKeys, TheListOpensWithTheKeysOnItsFirstRowMarked)
{
    InList([](TObjectListBaseWnd *AWindow, QTableView *AList) {
        EXPECT_EQ(ControlName(QApplication::focusWidget()).toStdString(), "List") << "the control with the keyboard";
        EXPECT_EQ(AList->currentIndex().row(), 0) << "the row the keys stand on";
        EXPECT_EQ(SelectedRows(AWindow->SelectResultFrame), std::vector<int>{0});
    });
}

// The keys left on a button when the list was closed: opened again, the list still has them in
// its grid.
TEST_P(ListKeys, TheListOpensAgainWithTheKeysInItsGrid)
{
    InList([](TObjectListBaseWnd *AWindow, QTableView *) {
        Child<QWidget>(AWindow, "BClose")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    });
    InList([](TObjectListBaseWnd *, QTableView *AList) {
        EXPECT_EQ(ControlName(QApplication::focusWidget()).toStdString(), "List") << "the control with the keyboard";
        EXPECT_EQ(AList->currentIndex().row(), 0) << "the row the keys stand on";
    });
}

TEST_P(ListKeys, DownUpAndSpaceMoveAndMarkTheRow)
{
    InList([](TObjectListBaseWnd *AWindow, QTableView *AList) {
        TSelectResultFrame *grid = AWindow->SelectResultFrame;
        const struct
        {
            const char *Keys;
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            int Current;
            std::vector<int> Selected;
        } steps[] = {
            {"Down", Qt::Key_Down, Qt::NoModifier, 1, {1}},
            {"Up", Qt::Key_Up, Qt::NoModifier, 0, {0}},
            {"Down", Qt::Key_Down, Qt::NoModifier, 1, {1}},
            {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, 1, {}},
            {"Space", Qt::Key_Space, Qt::NoModifier, 1, {1}},
        };
        for (const auto &s : steps) {
            SCOPED_TRACE(s.Keys);
            Key(AWindow, s.Key, s.Modifiers);
            EXPECT_EQ(AList->currentIndex().row(), s.Current);
            EXPECT_EQ(SelectedRows(grid), s.Selected);
        }
    });
}

TEST_P(ListKeys, EnterOpensTheRowTheKeysStandOn)
{
    std::int32_t opened = -1;
    std::int32_t expected = 0;
    InList([&](TObjectListBaseWnd *AWindow, QTableView *) {
        TSelectResultFrame *grid = AWindow->SelectResultFrame;
        expected = grid->RowId(grid->GetRowRecord(1));
        Runner.Expect(QLatin1String(GetParam().Editor), TScriptedModalRunner::Do([&](TBaseForm *) {
                          opened = grid->GetSelCount() == 1 ? grid->GetSelectedId(0) : -1;
                      }));
        Key(AWindow, Qt::Key_Down);
        // The row under the keys unmarked: Enter still opens it, as a double click would.
        Key(AWindow, Qt::Key_Space, Qt::ControlModifier);
        ASSERT_EQ(grid->GetSelCount(), 0);
        Key(AWindow, Qt::Key_Return);
    });
    EXPECT_NE(expected, 0);
    EXPECT_EQ(opened, expected) << "the row opened";
}

TEST_P(ListKeys, TheRowTheKeysStandOnIsFramed)
{
    InList([](TObjectListBaseWnd *AWindow, QTableView *AList) {
        Key(AWindow, Qt::Key_Down);
        ASSERT_TRUE(AList->hasFocus());
        const QImage current = RowImage(AList, 1);
        // The keys go up without marking: the row stays marked, no longer the one they stand on.
        Key(AWindow, Qt::Key_Up, Qt::ControlModifier);
        ASSERT_EQ(AList->currentIndex().row(), 0);
        ASSERT_TRUE(AWindow->SelectResultFrame->IsRowSelected(1));
        EXPECT_NE(RowImage(AList, 1), current) << "the row the keys stood on looks as any marked row";
    });
}

INSTANTIATE_TEST_SUITE_P(Lists, ListKeys, ::testing::ValuesIn(ListCases),
                         [](const ::testing::TestParamInfo<TListCase> &AInfo) { return AInfo.param.Name; });
