// The mileage dialog under the locale of the run (C.UTF-8, then pl_PL.UTF-8): typed numbers
// read with a decimal comma or full stop, amounts shown with the decimal comma of both and the
// locale's digit groups.

#include "TripWindowsTestSupport.h"

#include "testsupport/LocaleForms.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/TravelCostWnd.h"

#include <QApplication>

using namespace TripWindowsTest;

namespace {

class LocaleCostDialogs : public TripWindows
{
protected:
    void SetUp() override
    {
        TripWindows::SetUp();
        // The program decides from the environment, as on the user's machine.
        ReleaseRegionalSettings();
        FTrip = std::make_unique<TTrip>();
        FTrip->Type = 2;
    }

    TLocaleForms FForms;
    std::unique_ptr<TTrip> FTrip;
};

} // namespace

TEST_F(LocaleCostDialogs, MileageReadsADecimalCommaOrAFullStop)
{
    SCOPED_TRACE(FForms.Name());
    TTravelCostWnd wnd;
    GTL_UpdateMe(&wnd);
    auto *leg = new TTravel();
    FTrip->Travels->AddItem(leg);
    auto row = MakeRow(leg, &wnd, dtCurr);
    TScriptedModalRunner runner;
    Messageboxes::TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    QWidget *focusAfterRefusal = nullptr;
    runner.Expect("TTravelCostWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      EXPECT_EQ(Text(f, "ERate"), QStringLiteral("1,15"));
                      // Text that is no number is refused, not read as another number.
                      Retype(f, "EDistance", QStringLiteral("12,5,5"));
                      Click(f, "BOK");
                      focusAfterRefusal = QApplication::focusWidget();
                      Retype(f, "EDistance", QStringLiteral("2295,5"));
                      EXPECT_EQ(Text(f, "ECost"), FForms.Number("2 639,83"));
                      Retype(f, "EDistance", QStringLiteral("2295.5"));
                      EXPECT_EQ(Text(f, "ECost"), FForms.Number("2 639,83"));
                      Click(f, "BOK");
                  }));
    row->Open();
    EXPECT_EQ(focusAfterRefusal, Child<QWidget>(&wnd, "EDistance"));
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Liczba przejechanych kilometrów musi być liczbą."));
    EXPECT_DOUBLE_EQ(double(leg->Distance), 2295.5);
    EXPECT_EQ(MoneyText(row->Value().AsCurr()), "2639.83");
    // Opened again, the distance is shown with the program's decimal comma.
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        EXPECT_EQ(Text(f, "EDistance"), FForms.Number("2 295,50"));
        Click(f, "BCancel");
    }));
    row->Open();
}
