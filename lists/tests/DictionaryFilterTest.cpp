/*
 * Tests the dictionary filter window, first by itself and then attached to a trips grid. The
 * window needs its dictionary, its id and name columns and a reload before it can offer choices,
 * so SetUpKinds comes before any pick. A click on the check button, or a pick while the filter is
 * on, must raise one change event, while the calls made from code stay silent. The grid test
 * relies on that event: a click or a pick alone has to change the rows shown.
 */
#include "GridTestSupport.h"

#include "lists/ListDictionaryFilterWnd.h"
#include "windows/DictionaryComboFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>

namespace {

class DictionaryFilterTest : public GridTest
{
protected:
    // A filter over the trip kinds, as the trips list sets it up.
    static void SetUpKinds(TListDictionaryFilterWnd *AWindow)
    {
        AWindow->FObjectType = lqTripTypes;
        AWindow->FIdColumn = TRIPTYPE_ID;
        AWindow->FNameColumn = TRIPTYPE_VALUE;
        AWindow->ReloadDictionary();
    }

    // Picks the row of kind AId in the combo's list as the user would: the row becomes current
    // and the combo reports the choice.
    static void Pick(TListDictionaryFilterWnd *AWindow, std::uint32_t AId)
    {
        QComboBox *combo = AWindow->DictionaryComboFrame->CBDictionary;
        // GetSelectedId answers for the current row, so each row is made current until the id
        // fits. If no entry has AId, row stays -1 and the assertion below leaves this helper.
        int row = -1;
        for (int i = 0; i < combo->count() && row < 0; ++i) {
            combo->setCurrentIndex(i);
            if (AWindow->DictionaryComboFrame->GetSelectedId() == AId)
                row = i;
        }
        ASSERT_GE(row, 0);
        combo->showPopup();
        combo->setCurrentIndex(row);
        combo->hidePopup();
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand to stand for the pick.
        emit combo->activated(row);
        ASSERT_EQ(AId, AWindow->DictionaryComboFrame->GetSelectedId());
    }

    int Fires = 0;
};

TEST_F(DictionaryFilterTest, FiringTable)
{
    struct Row
    {
        const char *Operation;
        std::function<void(TListDictionaryFilterWnd *)> Act;
        int Fires;
    } rows[] = {
        {"toggle", [](TListDictionaryFilterWnd *w) { QTest::mouseClick(w->SBCheck, Qt::LeftButton); }, 1},
        {"pick while off", [](TListDictionaryFilterWnd *w) { Pick(w, 2); }, 0},
        {"pick while on",
         [](TListDictionaryFilterWnd *w) {
             // Switching on from code raises no event, as the SetActive row checks, so the one
             // event expected here comes from the pick.
             w->SetActive(true);
             Pick(w, 2);
         },
         1},
        {"SelectValue",
         [](TListDictionaryFilterWnd *w) {
             w->SetActive(true);
             w->SelectValue("2");
         },
         0},
        {"SetActive", [](TListDictionaryFilterWnd *w) { w->SetActive(true); }, 0},
        {"ClearValue", [](TListDictionaryFilterWnd *w) { w->ClearValue(); }, 0},
        {"ReloadDictionary",
         [](TListDictionaryFilterWnd *w) {
             w->SetActive(true);
             w->ReloadDictionary();
         },
         0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Operation);
        TListDictionaryFilterFrame frame;
        frame.show();
        TListDictionaryFilterWnd *w = frame.GetFilterWnd();
        SetUpKinds(w);
        Fires = 0;
        // Bound after SetUpKinds, so that nothing raised during setup is counted. Each table row
        // also gets a frame of its own, and no state carries over.
        w->FOnChange = [this](QObject *) { ++Fires; };
        row.Act(w);
        EXPECT_EQ(row.Fires, Fires);
    }
}

TEST_F(DictionaryFilterTest, ValuesDescriptionAndLocking)
{
    TListDictionaryFilterWnd w;
    EXPECT_EQ(QByteArray("0"), w.GetValue(0)); // nothing chosen
    SetUpKinds(&w);
    ASSERT_GE(w.DictionaryComboFrame->GetCount(), 2);
    w.SelectValue("2");
    EXPECT_EQ(QByteArray("2"), w.GetValue(0));
    // There is a single choice, so index 1 is past the end and gives an empty array, not "0".
    EXPECT_EQ(QByteArray(), w.GetValue(1));
    EXPECT_EQ(1u, w.GetValueCount());
    EXPECT_EQ(0u, w.GetExcludedCount());
    // The choice survives a reload of the dictionary.
    w.ReloadDictionary();
    EXPECT_EQ(QByteArray("2"), w.GetValue(0));
    w.SelectValue("abc");
    EXPECT_EQ(QByteArray("0"), w.GetValue(0));

    w.SetDescription("Rodzaj:");
    EXPECT_EQ(QByteArray("Rodzaj:"), w.GetDescription());
    // The window is never shown, so isVisible would be false in both cases; isHidden tells whether
    // the label itself was hidden.
    EXPECT_FALSE(w.LDescription->isHidden());
    w.SetDescription("");
    EXPECT_TRUE(w.LDescription->isHidden());

    w.SetSorted(true);
    EXPECT_TRUE(w.GetSorted());
    w.SetDropDownCount(12);
    EXPECT_EQ(12, w.GetDropDownCount());
    w.SetLocked(true);
    EXPECT_FALSE(w.DictionaryComboFrame->isEnabled());
    EXPECT_FALSE(w.SBCheck->isEnabled());
    EXPECT_FALSE(w.LDescription->isEnabled());
}

TEST_F(DictionaryFilterTest, PickingThroughTheComboRefiltersTheGrid)
{
    AddTrips(5);
    for (int i = 0; i < 3; ++i) {
        auto trip = TvTest::MakeFullTrip(2, QStringLiteral("Z/%1/2024").arg(i + 1));
        Store->InsertObjectTree(trip.get());
    }
    TSelectResultFrame *grid = TripsGrid();
    TListDictionaryFilterFrame frame;
    frame.show();
    TListDictionaryFilterWnd *filter = frame.GetFilterWnd();
    SetUpKinds(filter);
    grid->AddFilter(TRIP_TYPE, 1, filter, 0);
    grid->LoadFromQuery();
    // The filter is attached but still off, so all 5 + 3 trips are listed.
    EXPECT_EQ(8, grid->GetRowCount());
    const std::int32_t type = Query.Result->IndexOfColumn(TRIP_TYPE);
    EXPECT_EQ((Query.Result->GetColumnAlias(type) + u':').toUtf8(), filter->GetDescription());
    QTest::mouseClick(filter->SBCheck, Qt::LeftButton);
    EXPECT_EQ(0, grid->GetRowCount()); // no kind chosen: id 0

    // No refresh is called here: the pick itself must make the grid filter again, down to the
    // three trips added with kind 2.
    Pick(filter, 2);
    EXPECT_EQ(3, grid->GetRowCount());
    Pick(filter, 1);
    EXPECT_EQ(5, grid->GetRowCount());
    for (std::int32_t i = 0; i < grid->GetRowCount(); ++i)
        EXPECT_EQ(QStringLiteral("1"), grid->GetRowRecord(i)->GetField(type)->Text);
}

} // namespace
