/*
 * Drives the dialogs that edit allowances, stays, local travel, mileage and routes, and checks
 * what they show and what they store. A test adds a model item to FTrip, ties it to a dialog with
 * MakeRow, queues a handler in the scripted runner and calls Open; the handler types, clicks and
 * reads while the dialog is up, and has to end by closing it. Afterwards the test looks at the
 * row's Changes and Value and at the item's own fields: OK writes to them, Cancel leaves them as
 * they were. Amounts on screen follow the run's locale and are compared through FForms, stored
 * ones through MoneyText.
 */
#include "TripWindowsTestSupport.h"

#include "tripwindows/AllowanceWnds.h"
#include "tripwindows/LocalTravelsCostWnd.h"
#include "tripwindows/StayCostWnds.h"
#include "tripwindows/TravelCostWnd.h"
#include "tripmodel/Tvdata.h"
#include "shell/ScreenFit.h"
#include "testsupport/LocaleForms.h"

#include <QApplication>

using namespace TripWindowsTest;

namespace {

class CostDialogs : public TripWindows
{
protected:
    void SetUp() override
    {
        TripWindows::SetUp();
        // The run's locale decides the forms (ctest runs these under C.UTF-8 and pl_PL.UTF-8).
        ReleaseRegionalSettings();
        FTrip = std::make_unique<TTrip>();
        FTrip->Type = 2;
    }

    // Adds an allowance to the trip's own list and sets its inputs only. Amount is not calculated
    // here, so a test that needs it beforehand has to call Recalculate.
    TAllowance *NewAllowance(const char *ARate, double ADays, const char *AFraction)
    {
        TAllowance *a = FTrip->Allowances->AddNewItem();
        a->Stage = 2;
        a->DailyRate = Money(ARate);
        a->Days = ADays;
        a->Fraction = QString::fromUtf8(AFraction);
        return a;
    }

    // Turns an amount written with the C locale's digit groups into the form that the run's locale
    // gives, so one expected text serves both locales.
    TLocaleForms FForms;
    std::unique_ptr<TTrip> FTrip;
};

// A control that is not found counts as disabled, which also keeps a null pointer from being used.
bool Enabled(QWidget *AWindow, const char *AName)
{
    auto *w = Child<QWidget>(AWindow, AName);
    return w && w->isEnabled();
}

// As with Enabled, a missing check box gives false instead of a null access.
bool Checked(QWidget *AWindow, const char *AName)
{
    auto *b = Child<QCheckBox>(AWindow, AName);
    return b && b->isChecked();
}

} // namespace

TEST_F(CostDialogs, ForeignAllowanceWithBoardBreakfastAndLunch)
{
    TForeignAllowanceWnd wnd;
    GTL_UpdateMe(&wnd);
    TAllowance *allowance = NewAllowance("0", 1, "100%");
    // The cell is of type dtCurr, so the dialog's result comes back through the row as money.
    auto row = MakeRow(allowance, &wnd, dtCurr);
    TScriptedModalRunner runner;
    // Fifty days at 88 CHF: amounts above a thousand, shown with the locale's digit groups.
    runner.Expect("TForeignAllowanceWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      EXPECT_EQ(f->windowTitle(), QStringLiteral("Dieta"));
                      EXPECT_EQ(Text(f, "LRate"), QStringLiteral("Stawka dzienna:"));
                      EXPECT_TRUE(
                          Text(f, "LInfo")
                              .startsWith(QStringLiteral("Za każdą dobę podróży przysługuje dieta w pełnej "
                                                         "wysokości. Za niepełną dobę podróży:\n* do 8 godzin")));
                      EXPECT_EQ(Text(f, "ERate"), QStringLiteral("0,00"));
                      EXPECT_EQ(Text(f, "EDays"), QStringLiteral("1"));
                      // A new allowance: the three meals checked but disabled until the board is checked.
                      EXPECT_TRUE(Checked(f, "CBBreakfast") && Checked(f, "CBDinner") && Checked(f, "CBSupper"));
                      EXPECT_FALSE(Enabled(f, "CBBreakfast"));
                      Retype(f, "ERate", QStringLiteral("88"));
                      Retype(f, "EDays", QStringLiteral("50"));
                      // 50 days × 88 = 4400, before any meal is taken off.
                      EXPECT_EQ(Text(f, "EAmount"), FForms.Number("4 400,00"));
                      Click(f, "CBBoard");
                      EXPECT_EQ(Text(f, "EAmount"), FForms.Number("1 100,00")); // all three meals at once
                      Click(f, "CBSupper");
                      // With three meals provided a quarter of 4400 is left, 1100; taking supper
                      // out of the board gives back 30 %, 1320, which makes 2420.
                      EXPECT_EQ(Text(f, "EAmount"), FForms.Number("2 420,00"));
                      // Board and hospital exclude each other, so checking the board has locked
                      // this box.
                      EXPECT_FALSE(Enabled(f, "CBHospitalized"));
                      SaveScreenshot(f, QStringLiteral("ForeignAllowanceWnd"));
                      Click(f, "BOK");
                  }));
    row->Open();
    EXPECT_EQ(runner.Shown(), QStringList{QStringLiteral("TForeignAllowanceWnd")});
    // The whole editing session reaches the row as a single change, made on OK, however many
    // fields were typed in.
    ASSERT_EQ(row->Changes.size(), 1u);
    EXPECT_EQ(MoneyText(row->Value().AsCurr()), "2420.00");
    EXPECT_EQ(MoneyText(allowance->DailyRate), "88.00");
    EXPECT_EQ(double(allowance->Days), 50.0);
    EXPECT_TRUE(allowance->Board);
    // The stored flags are the reverse of the meal boxes: a box left checked gives false, and the
    // unchecked supper gives true.
    EXPECT_FALSE(allowance->NoBreakfast);
    EXPECT_FALSE(allowance->NoLunch);
    EXPECT_TRUE(allowance->NoSupper);
    EXPECT_TRUE(allowance->BaseShare);
    EXPECT_FALSE(allowance->Hospital);
}

TEST_F(CostDialogs, AllowanceCheckBoxesFollowTheClicks)
{
    // One case: the boxes to click in order, then the expected state. Board, Meals and Hospital
    // tell whether the boxes are enabled, the two Checked fields whether they are ticked.
    struct TRow
    {
        const char *Case;
        bool Foreign;
        std::vector<const char *> Clicks;
        bool Board, Meals, Hospital; // enabled
        bool BoardChecked, HospitalChecked;
        // Full amounts are 50 × 45 = 2250 and 50 × 88 = 4400. With the board and three meals the
        // domestic amount falls to 0. Of the foreign one, hospital leaves 25 %, 1100; board
        // without CBDinner leaves 55 %, 2420; the courier's rate gives 125 %, 5500.
        const char *Amount; // digit groups as under the C locale
    };
    // Fifty days at 45 PLN or 88 CHF.
    const TRow rows[] = {
        {"domestic: meals follow the board", false, {"CBBoard"}, true, true, true, true, false, "0,00"},
        {"domestic: board off again", false, {"CBBoard", "CBBoard"}, true, false, true, false, false, "2 250,00"},
        {"foreign: hospital disables the board", true, {"CBHospitalized"}, false, false, true, false, true,
         "1 100,00"},
        {"foreign: hospital off frees the board",
         true,
         {"CBHospitalized", "CBHospitalized"},
         true,
         false,
         true,
         false,
         false,
         "4 400,00"},
        {"foreign: board disables the hospital",
         true,
         {"CBBoard", "CBDinner"},
         true,
         true,
         false,
         true,
         false,
         "2 420,00"},
        {"foreign: courier on the full rate", true, {"CBDiplomatic"}, true, false, true, false, false, "5 500,00"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Case);
        std::unique_ptr<TAllowanceWnd> wnd;
        if (r.Foreign)
            wnd = std::make_unique<TForeignAllowanceWnd>();
        else
            wnd = std::make_unique<TDomesticAllowanceWnd>();
        GTL_UpdateMe(wnd.get());
        // A fresh allowance for each case, so that boxes clicked in one case cannot show up in the
        // next.
        TAllowance *allowance = NewAllowance(r.Foreign ? "88" : "45", 50, "100%");
        auto row = MakeRow(allowance, wnd.get(), dtCurr);
        TScriptedModalRunner runner;
        runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
            // A click toggles, so a name listed twice brings the box back to its first state and
            // tests that the other boxes are freed again.
            for (const char *click : r.Clicks)
                Click(f, click);
            EXPECT_EQ(Enabled(f, "CBBoard"), r.Board);
            EXPECT_EQ(Enabled(f, "CBBreakfast"), r.Meals);
            EXPECT_EQ(Enabled(f, "CBDinner"), r.Meals);
            EXPECT_EQ(Enabled(f, "CBSupper"), r.Meals);
            // The hospital box is looked at for the foreign dialog only; the Hospital values in
            // the domestic cases are not compared.
            if (r.Foreign) {
                EXPECT_EQ(Enabled(f, "CBHospitalized"), r.Hospital);
                EXPECT_EQ(Checked(f, "CBHospitalized"), r.HospitalChecked);
            }
            EXPECT_EQ(Checked(f, "CBBoard"), r.BoardChecked);
            EXPECT_EQ(Text(f, "EAmount"), FForms.Number(r.Amount));
            // Picks the single domestic case with one click, so the picture is taken once and
            // shows the board checked.
            if (!r.Foreign && r.Clicks.size() == 1)
                SaveScreenshot(f, QStringLiteral("DomesticAllowanceWnd"));
            Click(f, "BCancel");
        }));
        row->Open();
        // Cancel writes nothing.
        EXPECT_TRUE(row->Changes.empty());
        EXPECT_FALSE(allowance->Board);
        EXPECT_FALSE(allowance->Hospital);
        EXPECT_FALSE(allowance->Courier);
    }
}

TEST_F(CostDialogs, AllowanceDaysBelowOneAreRefusedWithTheFocusOnTheDays)
{
    // Stored, Amount and Shown matter for accepted input only. Days are cut to whole ones and
    // capped at 1000: "1,5" becomes 1 and gives 45.00, "1500" becomes 1000 and gives 45000.00.
    struct TRow
    {
        const char *Typed;
        bool Refused;
        double Stored;
        const char *Amount;
        const char *Shown; // digit groups as under the C locale
    };
    const TRow rows[] = {{"0", true, 0, nullptr, nullptr},
                         {"abc", true, 0, nullptr, nullptr},
                         {"1,5", false, 1, "45.00", "45,00"},
                         {"1500", false, 1000, "45000.00", "45 000,00"}};
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Typed);
        TDomesticAllowanceWnd wnd;
        GTL_UpdateMe(&wnd);
        TAllowance *allowance = NewAllowance("45", 2, "100%");
        allowance->Stage = 1;
        auto row = MakeRow(allowance, &wnd, dtCurr);
        TScriptedModalRunner runner;
        Messageboxes::TScriptedMessageBoxes boxes;
        // An answer is queued only where a message is expected; the accepted cases check below
        // that none was shown.
        if (r.Refused)
            boxes.Answer(IDOK);
        runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
            Retype(f, "EDays", QString::fromUtf8(r.Typed));
            // Shown is null in the refused cases, where the amount on screen is not compared.
            if (r.Shown) {
                EXPECT_EQ(Text(f, "EAmount"), FForms.Number(r.Shown));
            }
            Click(f, "BOK");
            // In the accepted cases OK has already ended the dialog, so the steps for a dialog
            // still open must not run.
            if (!r.Refused)
                return;
            // Pending events are handled first, so that the focus is read after it has settled.
            QApplication::processEvents();
            EXPECT_EQ(f->result(), int(QDialog::Rejected)); // still open
            EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(f, "EDays"));
            Click(f, "BCancel");
        }));
        row->Open();
        if (r.Refused) {
            ASSERT_EQ(boxes.Shown().size(), 1);
            EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Liczba dób nie może być mniejsza od 1."));
            EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
            EXPECT_TRUE(row->Changes.empty());
            // The 2 days set before opening are still there: neither the refused text nor the
            // Cancel after it reached the allowance.
            EXPECT_EQ(double(allowance->Days), 2.0);
        } else {
            EXPECT_TRUE(boxes.Shown().isEmpty());
            EXPECT_EQ(double(allowance->Days), r.Stored);
            EXPECT_EQ(MoneyText(row->Value().AsCurr()), r.Amount);
        }
    }
}

TEST_F(CostDialogs, OkOnAnUnchangedOneThirdAllowanceKeepsItsAmount)
{
    TForeignAllowanceWnd wnd;
    GTL_UpdateMe(&wnd);
    // 7000 JPY × 1/3 is 2333.33, but the model holds 7000 × 0.3333 = 2333.10.
    TAllowance *allowance = NewAllowance("7000", 1, "1/3");
    allowance->Recalculate(FTrip.get());
    // Makes sure of the starting point: if the model rounded otherwise, the check after OK would
    // prove nothing.
    ASSERT_EQ(MoneyText(allowance->Amount), "2333.10");
    auto row = MakeRow(allowance, &wnd, dtCurr);
    // The cell is given the model's amount by hand, and the record of changes is then emptied so
    // that this filling does not stay in it.
    row->Item->SetValues(0, TSmartListValue::Curr(allowance->Amount));
    row->Changes.clear();
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        // The dialog opens with the stored amount, not with a fresh 7000 / 3.
        EXPECT_EQ(Text(f, "EAmount"), FForms.Number("2 333,10"));
        Click(f, "BOK");
    }));
    row->Open();
    EXPECT_EQ(MoneyText(row->Value().AsCurr()), "2333.10");
}

TEST_F(CostDialogs, StayDialogsComputeAndStore)
{
    // One case for each kind of stay dialog. BaseEdit names the field that takes the rate or
    // price; a null Fraction marks the invoiced stay, which has no fraction box and is checked on
    // other model fields.
    struct TRow
    {
        const char *Case;
        // A factory and not a finished dialog, so that the window is created within its own pass
        // of the loop, where a unique_ptr takes it over.
        std::function<TCostEditDialog *()> Make;
        const char *Class;
        const char *BaseEdit;
        const char *Base, *Nights, *Fraction;
        const char *Shown; // digit groups as under the C locale
        // Base × nights × fraction: 160 × 30 × 25 % = 1200, 45 × 20 × 150 % = 1350, and without a
        // fraction 120.50 × 10 = 1205.
        const char *Stored;
    };
    const TRow rows[] = {
        {"foreign lump sum at 25 %", [] { return new TForeignStayCostWnd; }, "TForeignStayCostWnd", "ELimit", "160",
         "30", "25%", "1 200,00", "1200.00"},
        {"domestic lump sum at 150 %", [] { return new TDomesticStayCostWnd; }, "TDomesticStayCostWnd", "ERate", "45",
         "20", "150%", "1 350,00", "1350.00"},
        {"invoiced", [] { return new TInvoicedStayCostWnd; }, "TInvoicedStayCostWnd", "EPrice", "120,50", "10", nullptr,
         "1 205,00", "1205.00"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Case);
        std::unique_ptr<TCostEditDialog> wnd(r.Make());
        GTL_UpdateMe(wnd.get());
        TStay *stay = FTrip->Stays->AddNewItem();
        auto row = MakeRow(stay, wnd.get(), dtCurr);
        TScriptedModalRunner runner;
        runner.Expect(r.Class, TScriptedModalRunner::Do([&](TBaseForm *f) {
                          // The dialog opens with the focus on the rate or price, ready for
                          // typing.
                          EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(f, r.BaseEdit));
                          Retype(f, r.BaseEdit, QString::fromUtf8(r.Base));
                          Retype(f, "ENights", QString::fromUtf8(r.Nights));
                          if (r.Fraction) {
                              auto *combo = Child<QComboBox>(f, "CBFraction");
                              // The list offers just the one fraction that belongs to this kind of
                              // stay.
                              EXPECT_EQ(combo->count(), 1);
                              EXPECT_EQ(combo->itemText(0), QString::fromUtf8(r.Fraction));
                              // The fraction is picked from the list and then typed as well;
                              // setCurrentIndex alone does not send activated, the signal of a
                              // user's choice.
                              combo->setCurrentIndex(0);
                              Retype(f, "CBFraction", QString::fromUtf8(r.Fraction));
                          }
                          EXPECT_EQ(Text(f, "EAmount"), FForms.Number(r.Shown));
                          // The title bar has room for the whole title.
                          EXPECT_GE(f->width(), ScreenFit::TitleWidth(f)) << f->windowTitle().toStdString();
                          // mid(1) drops the leading T of the class name, so the picture is
                          // called, for example, "ForeignStayCostWnd".
                          SaveScreenshot(f, QString::fromLatin1(r.Class).mid(1));
                          Click(f, "BOK");
                      }));
        row->Open();
        ASSERT_EQ(row->Changes.size(), 1u);
        EXPECT_EQ(MoneyText(row->Value().AsCurr()), r.Stored);
        EXPECT_EQ(std::uint32_t(stay->Nights), QByteArray(r.Nights).toUInt());
        if (r.Fraction) {
            EXPECT_EQ(stay->DailyRateFraction.AsString(), QString::fromUtf8(r.Fraction));
            // Adding ".00" works because the bases in the cases with a fraction are whole numbers;
            // the invoiced price has decimals and is written out below.
            EXPECT_EQ(MoneyText(stay->DailyRate), QByteArray(r.Base).toStdString() + ".00");
        } else {
            EXPECT_EQ(MoneyText(stay->InvoicedPrice), "120.50");
            // The invoiced total is kept in the stay as well as in the row, and both must agree.
            EXPECT_EQ(MoneyText(stay->InvoicedCost), r.Stored);
        }
    }
}

TEST_F(CostDialogs, StayCancelAndTooFewNights)
{
    TForeignStayCostWnd wnd;
    GTL_UpdateMe(&wnd);
    TStay *stay = FTrip->Stays->AddNewItem();
    stay->DailyRate = Money("160");
    stay->Nights = 30;
    stay->DailyRateFraction = QStringLiteral("25%");
    auto row = MakeRow(stay, &wnd, dtCurr);
    TScriptedModalRunner runner;
    Messageboxes::TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        // The amount is there on opening, worked out from the stay's own values: 160 × 30 × 25 % =
        // 1200.
        EXPECT_EQ(Text(f, "EAmount"), FForms.Number("1 200,00"));
        Retype(f, "ENights", QStringLiteral("0"));
        Click(f, "BOK");
        EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(f, "ENights"));
        // A valid change follows the refused one, so that Cancel has something to drop in both
        // fields.
        Retype(f, "ELimit", QStringLiteral("200"));
        Click(f, "BCancel");
    }));
    row->Open();
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Liczba noclegów nie może być mniejsza od 1."));
    EXPECT_TRUE(row->Changes.empty());
    EXPECT_EQ(MoneyText(stay->DailyRate), "160.00");
    EXPECT_EQ(std::uint32_t(stay->Nights), 30u);
}

TEST_F(CostDialogs, DomesticLocalTravelAtTwentyPerCent)
{
    TLocalTravelsCostWnd wnd;
    GTL_UpdateMe(&wnd);
    // The trip type is set before Open, because the fractions on offer depend on it.
    wnd.FTripType = 1;
    TLocalTravel *travel = FTrip->LocalTravels->AddNewItem();
    auto row = MakeRow(travel, &wnd, dtCurr);
    TScriptedModalRunner runner;
    runner.Expect("TLocalTravelsCostWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      EXPECT_EQ(f->windowTitle(), QStringLiteral("Ryczałt za przejazdy miejscowe"));
                      auto *combo = Child<QComboBox>(f, "CBFraction");
                      // ASSERT_EQ returns from this handler only, not from the test; the checks
                      // after Open still run.
                      ASSERT_EQ(combo->count(), 1);
                      EXPECT_EQ(combo->itemText(0), QStringLiteral("20%"));
                      EXPECT_EQ(combo->currentText(), QStringLiteral("100%")); // the stored text, though not offered
                      Retype(f, "ERate", QStringLiteral("45"));
                      Retype(f, "EDays", QStringLiteral("120"));
                      Retype(f, "CBFraction", QStringLiteral("20%"));
                      // 45 × 120 days × 20 % = 1080.
                      EXPECT_EQ(Text(f, "EAmount"), FForms.Number("1 080,00"));
                      SaveScreenshot(f, QStringLiteral("LocalTravelsCostWnd"));
                      Click(f, "BOK");
                  }));
    row->Open();
    ASSERT_EQ(row->Changes.size(), 1u);
    EXPECT_EQ(MoneyText(row->Value().AsCurr()), "1080.00");
    EXPECT_EQ(MoneyText(travel->DailyRate), "45.00");
    EXPECT_EQ(double(travel->Days), 120.0);
    EXPECT_EQ(travel->Fraction.AsString(), QStringLiteral("20%"));
    // Any other trip type offers 100 % and 10 %.
    wnd.FTripType = 2;
    // The same dialog and row are opened again: the list now has two entries in place of one, so
    // it follows the trip type at each of the two openings.
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        auto *combo = Child<QComboBox>(f, "CBFraction");
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(1), QStringLiteral("10%"));
        Click(f, "BCancel");
    }));
    row->Open();
    // Still the one change from the first opening, since Cancel added none.
    EXPECT_EQ(row->Changes.size(), 1u);
}

TEST_F(CostDialogs, MileageOfCategoryFour)
{
    TTravelCostWnd wnd;
    GTL_UpdateMe(&wnd);
    auto *leg = new TTravel();
    FTrip->Travels->AddItem(leg);
    auto row = MakeRow(leg, &wnd, dtCurr);
    TScriptedModalRunner runner;
    Messageboxes::TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    runner.Expect("TTravelCostWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      EXPECT_EQ(f->windowTitle(), QStringLiteral("Kilometrówka"));
                      // A leg with nothing set opens on this category and its rate, and OK below
                      // stores them as CarType 4 and 1.15.
                      EXPECT_EQ(Text(f, "CBCarType"), QStringLiteral("samochód powyżej 900 cm3"));
                      EXPECT_EQ(Text(f, "ERate"), QStringLiteral("1,15"));
                      // Just below the limit, to show that a small negative distance is refused
                      // and not rounded to zero.
                      Retype(f, "EDistance", QStringLiteral("-0,01"));
                      Click(f, "BOK");
                      EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(f, "EDistance"));
                      Retype(f, "EDistance", QStringLiteral("2500"));
                      // 2500 km × 1.15 = 2875.
                      EXPECT_EQ(Text(f, "ECost"), FForms.Number("2 875,00"));
                      SaveScreenshot(f, QStringLiteral("TravelCostWnd"));
                      Click(f, "BOK");
                  }));
    row->Open();
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text,
              QStringLiteral("Liczba przejechanych kilometrów nie może być mniejsza od 0."));
    ASSERT_EQ(row->Changes.size(), 1u);
    EXPECT_EQ(MoneyText(row->Value().AsCurr()), "2875.00");
    EXPECT_EQ(std::uint32_t(leg->CarType), 4u);
    EXPECT_EQ(MoneyText(leg->CostRate), "1.15");
    EXPECT_EQ(double(leg->Distance), 2500.0);
    // Choosing a category puts its statutory rate in place of a typed one.
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        // The distance typed as "2500" was stored as a number and is now shown with digit groups
        // and two decimals.
        EXPECT_EQ(Text(f, "EDistance"), FForms.Number("2 500,00"));
        Retype(f, "ERate", QStringLiteral("0,8358"));
        auto *combo = Child<QComboBox>(f, "CBCarType");
        combo->setCurrentIndex(0);
        // Qt sends activated only when the user chooses an entry, not on setCurrentIndex, so the
        // test sends it itself to reach the dialog's handling of a choice.
        emit combo->activated(0);
        EXPECT_EQ(Text(f, "ERate"), QStringLiteral("0,42"));
        // 2500 km × 0.42 = 1050, so the amount follows the replaced rate at once.
        EXPECT_EQ(Text(f, "ECost"), FForms.Number("1 050,00"));
        Click(f, "BCancel");
    }));
    row->Open();
    // The category chosen before Cancel did not reach the leg.
    EXPECT_EQ(std::uint32_t(leg->CarType), 4u);
}

TEST_F(CostDialogs, RouteEditorWritesTheJoinedRoute)
{
    TTravelRouteEditWnd wnd;
    GTL_UpdateMe(&wnd);
    auto *leg = new TTravel();
    FTrip->Travels->AddItem(leg);
    // The cell is of type dtStr here: the row receives the joined route as text, while the leg
    // keeps the places in separate fields.
    auto row = MakeRow(leg, &wnd, dtStr);
    TScriptedModalRunner runner;
    runner.Expect("TTravelRouteEditWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(f, "EFrom"));
                      // The blanks around the name are typed on purpose; both the route and the
                      // stored From are expected without them.
                      Retype(f, "EFrom", QStringLiteral(" Warszawa "));
                      Retype(f, "EVia", QStringLiteral("Łódź"));
                      Retype(f, "ETo", QStringLiteral("Poznań"));
                      SaveScreenshot(f, QStringLiteral("TravelRouteEditWnd"));
                      Click(f, "BOK");
                  }));
    row->Open();
    EXPECT_EQ(row->Value().AsText(), QStringLiteral("Warszawa - Łódź - Poznań"));
    EXPECT_EQ(leg->From.AsString(), QStringLiteral("Warszawa"));
    EXPECT_EQ(leg->Via.AsString(), QStringLiteral("Łódź"));
}

// The row dialogs are made once and outlive the rows they open for: closed, a dialog keeps no
// row, so that one shown again without a row reaches none that is gone.
TEST_F(CostDialogs, ARowDialogClosedKeepsNoRow)
{
    // Made once, outside the loop, so that it outlives the three rows; this is the situation the
    // test is about.
    TTravelRouteEditWnd wnd;
    GTL_UpdateMe(&wnd);
    auto *leg = new TTravel();
    FTrip->Travels->AddItem(leg);
    const struct
    {
        const char *Name;
        // How the dialog is ended. Two ways go through a button and the third does not, so
        // clearing the row cannot depend on a button's handler.
        TScriptedModalRunner::THandler Close;
    } closings[] = {
        {"OK", TScriptedModalRunner::Do([](TBaseForm *f) { Click(f, "BOK"); })},
        {"Anuluj", TScriptedModalRunner::Do([](TBaseForm *f) { Click(f, "BCancel"); })},
        {"the window closed from outside", TScriptedModalRunner::Reject()},
    };
    for (const auto &closing : closings) {
        SCOPED_TRACE(closing.Name);
        // The row lives for one pass only, while the dialog goes on to the next.
        auto row = MakeRow(leg, &wnd, dtStr);
        TScriptedModalRunner runner;
        runner.Expect("TTravelRouteEditWnd", closing.Close);
        row->Open();
        // Checked while the row still exists, so the null comes from the closing itself and not
        // from the row's destruction.
        EXPECT_EQ(wnd.Item, nullptr);
        EXPECT_EQ(wnd.Column, nullptr);
    }
}
