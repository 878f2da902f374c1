// Every typed rate, price, limit, fraction and distance of the cost dialogs is read as a
// number or refused with its field's message; text that does not read is never stored as 0.

#include "TripWindowsTestSupport.h"

#include "bindings/Currexchngrates.h"
#include "bindings/ModuleLoader.h"
#include "core/Dbappcommonsdateutils.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/AllowanceWnds.h"
#include "tripwindows/ExchangeRateWnd.h"
#include "tripwindows/LocalTravelsCostWnd.h"
#include "tripwindows/StayCostWnds.h"
#include "tripwindows/TravelCostWnd.h"

#include <QApplication>
#include <QDir>

#include <functional>

using namespace TripWindowsTest;

namespace {

// The object a dialog edits and the number its field stores there.
struct TSubject
{
    // Kept untyped so that one table can serve allowances, stays, local travels and travels.
    void *Object = nullptr;
    // Reads the record anew at each call, so the test can call it before and after the dialog and
    // compare the two numbers. The closure holds a bare pointer, so it is usable only while that
    // record lives.
    std::function<double()> Stored;
};

// One row of the table the test runs through. Make and NewSubject are functions rather than ready
// objects because each typed text gets a new dialog and a new record.
struct TField
{
    const char *Case;
    std::function<TCostEditDialog *()> Make;
    std::function<TSubject(TTrip &)> NewSubject;
    const char *Control;
    const char *Message; // the refusal of a text that is no number
    // When false, the test skips the empty text for this field, so such a row makes no check of
    // what a blank does.
    bool BlankRefused;
};

TSubject AllowanceSubject(TTrip &ATrip, std::uint32_t AStage, bool AFraction)
{
    TAllowance *a = ATrip.Allowances->AddNewItem();
    a->Stage = AStage;
    a->DailyRate = Money("45");
    a->Days = 2;
    a->Fraction = QStringLiteral("100%");
    if (AFraction)
        return {a, [a] { return StrToRatio(a->Fraction.AsString()); }};
    return {a, [a] { return Currency(a->DailyRate).ToDouble(); }};
}

// AField picks the number that is watched: 0 the daily rate, 1 its fraction, anything else the
// invoiced price. The foreign limit row also passes 0, because its ELimit control edits the daily
// rate.
TSubject StaySubject(TTrip &ATrip, int AField)
{
    TStay *s = ATrip.Stays->AddNewItem();
    s->DailyRate = Money("45");
    s->InvoicedPrice = Money("120");
    s->Nights = 2;
    s->DailyRateFraction = QStringLiteral("150%");
    switch (AField) {
    case 0:
        return {s, [s] { return Currency(s->DailyRate).ToDouble(); }};
    case 1:
        return {s, [s] { return StrToRatio(s->DailyRateFraction.AsString()); }};
    default:
        return {s, [s] { return Currency(s->InvoicedPrice).ToDouble(); }};
    }
}

TSubject LocalTravelSubject(TTrip &ATrip, bool AFraction)
{
    TLocalTravel *l = ATrip.LocalTravels->AddNewItem();
    l->DailyRate = Money("45");
    l->Days = 2;
    l->Fraction = QStringLiteral("20%");
    if (AFraction)
        return {l, [l] { return StrToRatio(l->Fraction.AsString()); }};
    return {l, [l] { return Currency(l->DailyRate).ToDouble(); }};
}

// The distance is compared as a double: an accepted "12,5" must come back as 12.5, so the stored
// type has to keep the half kilometre.
TSubject TravelSubject(TTrip &ATrip, bool ADistance)
{
    auto *t = new TTravel();
    ATrip.Travels->AddItem(t);
    t->CarType = 4;
    t->CostRate = Money("1.15");
    t->Distance = 100;
    if (ADistance)
        return {t, [t] { return double(t->Distance); }};
    return {t, [t] { return Currency(t->CostRate).ToDouble(); }};
}

// Built at the first call and shared by later ones. The functions in it capture nothing and get
// the trip as an argument, so the table can outlive the trip of any one test.
const std::vector<TField> &Fields()
{
    static const std::vector<TField> fields{
        {"domestic allowance rate", [] { return new TDomesticAllowanceWnd; },
         [](TTrip &t) { return AllowanceSubject(t, 1, false); }, "ERate", "Stawka dzienna musi być liczbą.", true},
        {"domestic allowance fraction", [] { return new TDomesticAllowanceWnd; },
         [](TTrip &t) { return AllowanceSubject(t, 1, true); }, "CBFraction",
         "Ułamek stawki musi być liczbą, ułamkiem (np. 1/3) lub procentem (np. 50%).", false},
        {"foreign allowance rate", [] { return new TForeignAllowanceWnd; },
         [](TTrip &t) { return AllowanceSubject(t, 2, false); }, "ERate", "Stawka dzienna musi być liczbą.", true},
        {"domestic stay rate", [] { return new TDomesticStayCostWnd; }, [](TTrip &t) { return StaySubject(t, 0); },
         "ERate", "Stawka diety musi być liczbą.", true},
        {"domestic stay fraction", [] { return new TDomesticStayCostWnd; }, [](TTrip &t) { return StaySubject(t, 1); },
         "CBFraction", "Część diety musi być liczbą, ułamkiem (np. 3/2) lub procentem (np. 150%).", false},
        {"foreign stay limit", [] { return new TForeignStayCostWnd; }, [](TTrip &t) { return StaySubject(t, 0); },
         "ELimit", "Limit musi być liczbą.", true},
        {"invoiced stay price", [] { return new TInvoicedStayCostWnd; }, [](TTrip &t) { return StaySubject(t, 2); },
         "EPrice", "Cena jednostkowa musi być liczbą.", true},
        {"local travel rate",
         [] {
             // The trip type is set on the window before it is opened; the other dialogs of the
             // table are made without such a step.
             auto *w = new TLocalTravelsCostWnd;
             w->FTripType = 1;
             return w;
         },
         [](TTrip &t) { return LocalTravelSubject(t, false); }, "ERate", "Dieta dobowa musi być liczbą.", true},
        {"local travel fraction",
         [] {
             auto *w = new TLocalTravelsCostWnd;
             w->FTripType = 1;
             return w;
         },
         [](TTrip &t) { return LocalTravelSubject(t, true); }, "CBFraction",
         "Część diety musi być liczbą, ułamkiem (np. 1/2) lub procentem (np. 20%).", false},
        {"mileage rate", [] { return new TTravelCostWnd; }, [](TTrip &t) { return TravelSubject(t, false); }, "ERate",
         "Stawka za km musi być liczbą.", true},
        {"mileage distance", [] { return new TTravelCostWnd; }, [](TTrip &t) { return TravelSubject(t, true); },
         "EDistance", "Liczba przejechanych kilometrów musi być liczbą.", false},
    };
    return fields;
}

// The focus may sit on an inner widget of the control, such as the line edit of an editable combo
// box, so descendants count as well. The equality test is still needed because a widget is not its
// own ancestor, and with no focus anywhere the answer is false.
bool HasFocus(QWidget *AControl)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == AControl || AControl->isAncestorOf(focus));
}

class NumberFields : public TripWindows
{
protected:
    void SetUp() override
    {
        TripWindows::SetUp();
        FTrip = std::make_unique<TTrip>();
        // Domestic and foreign fields alike are tested on this one kind of trip; what differs is
        // the stage or record that the subject functions add.
        FTrip->Type = 2;
    }

    std::unique_ptr<TTrip> FTrip;
};

} // namespace

// Eleven fields meet seven texts, less the empty text for the four fields that take a blank, which
// makes 73 openings. Each opening is scripted first, then run by Open, and judged afterwards from
// what the script noted.
TEST_F(NumberFields, TextThatIsNoNumberIsRefusedWithTheFieldsMessageAndTheFocusOnIt)
{
    struct TInput
    {
        const char *Typed;
        bool Refused;
    };
    // The three accepted texts write the same number with a comma, with a point and with spaces
    // around it, which is why a single expected value of 12.5 serves them all.
    const TInput inputs[] = {{"12,5,5", true}, {"abc", true},   {"12,5 zł", true}, {"", true},
                             {"12,5", false},  {"12.5", false}, {" 12,5 ", false}};
    for (const TField &field : Fields()) {
        for (const TInput &input : inputs) {
            // A blank fraction or distance is no refusal: it stands for nothing.
            if (!*input.Typed && !field.BlankRefused)
                continue;
            const bool refused = input.Refused;
            SCOPED_TRACE(std::string(field.Case) + " <" + input.Typed + ">");
            std::unique_ptr<TCostEditDialog> wnd(field.Make());
            GTL_UpdateMe(wnd.get());
            // Adds another record to the shared trip, so a number stored by an earlier text cannot
            // pass for the result of this one.
            const TSubject subject = field.NewSubject(*FTrip);
            const double before = subject.Stored();
            auto row = MakeRow(subject.Object, wnd.get(), dtCurr);
            TScriptedModalRunner runner;
            Messageboxes::TScriptedMessageBoxes boxes;
            // An answer is queued only where a message is due; ExpectNoUnused below then proves
            // that the message really came and used it up.
            if (refused)
                boxes.Answer(IDOK);
            bool focused = false;
            bool stillOpen = false;
            runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
                Retype(f, field.Control, QString::fromUtf8(input.Typed));
                Click(f, "BOK");
                // Lets the events posted by the click run before visibility and focus are read.
                QApplication::processEvents();
                stillOpen = f->isVisible();
                focused = HasFocus(Child<QWidget>(f, field.Control));
                // A refused dialog is still running modally and has to be cancelled here, or Open
                // would not return. After an accepted text it has already closed itself.
                if (stillOpen)
                    Click(f, "BCancel");
            }));
            // Runs the script above, so stillOpen and focused have their values only after this
            // call.
            row->Open();
            if (!refused) {
                EXPECT_TRUE(boxes.Shown().isEmpty());
                EXPECT_EQ(row->Changes.size(), 1u);
                EXPECT_DOUBLE_EQ(subject.Stored(), 12.5);
                continue;
            }
            EXPECT_EQ(boxes.Shown().size(), 1);
            // Guards the index without leaving the test, so the remaining fields and texts are
            // still tried after a missing message.
            if (!boxes.Shown().isEmpty()) {
                EXPECT_EQ(boxes.Shown()[0].Request.Text, QString::fromUtf8(field.Message));
                EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
            }
            EXPECT_TRUE(stillOpen);
            EXPECT_TRUE(focused);
            EXPECT_TRUE(row->Changes.empty());
            // Compared exactly, since a refused text must leave the old number untouched, not
            // merely close to it.
            EXPECT_EQ(subject.Stored(), before);
            boxes.ExpectNoUnused();
        }
    }
}

// The exchange rate of a foreign currency in the trip's summary.
class ExchangeRateField : public NumberFields
{
protected:
    void SetUp() override
    {
        NumberFields::SetUp();
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath("currexrates.dll").toUtf8());
        // Needs the trip made by the base SetUp and the rates library loaded just above.
        FRecord = ForintRecord(FTrip.get(), FColumn);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use FRecord
        // without checking it.
        ASSERT_NE(FRecord, nullptr);
    }

    TTripSummaryRecord *FRecord = nullptr;
    std::int32_t FColumn = 0;
};

TEST_F(ExchangeRateField, ARateThatIsNoNumberIsRefusedAndAReadableOneStored)
{
    struct TCase
    {
        const char *Typed;
        bool Refused;
        double Stored;
    };
    // Stored is the rate expected afterwards: the starting 1.25 where the text is refused, 12.5
    // where it is read.
    const TCase cases[] = {
        {"12,5,5", true, 1.25}, {"abc", true, 1.25}, {"", true, 1.25}, {"12,5", false, 12.5}, {"12.5", false, 12.5},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Typed);
        // Set anew for each text. Without it the last case, "12.5", would find the 12.5 left by
        // "12,5" and pass even if nothing were stored.
        FRecord->ExchangeRate = 1.25;
        TExchangeRateWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.SetSummary(FTrip->Summary);
        // The row gets no object: the dialog reaches the rate through the summary handed to it
        // above.
        auto row = MakeRow(nullptr, &wnd, dtFloat, FColumn, FColumn + 1);
        TScriptedModalRunner runner;
        Messageboxes::TScriptedMessageBoxes boxes;
        if (c.Refused)
            boxes.Answer(IDOK);
        bool focused = false;
        runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
            Retype(f, "ERate", QString::fromUtf8(c.Typed));
            Click(f, "BOK");
            // An accepted dialog has closed by now, so there is nothing to cancel and no focus to
            // look at.
            if (!c.Refused)
                return;
            QApplication::processEvents();
            focused = HasFocus(Child<QWidget>(f, "ERate"));
            Click(f, "BCancel");
        }));
        row->Open();
        if (c.Refused) {
            ASSERT_EQ(boxes.Shown().size(), 1);
            EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Kurs wymiany musi być liczbą."));
            EXPECT_TRUE(focused);
            EXPECT_TRUE(row->Changes.empty());
        } else {
            EXPECT_TRUE(boxes.Shown().isEmpty());
            EXPECT_DOUBLE_EQ(row->Value().AsFloat(), c.Stored);
        }
        // Checked for both outcomes: a refusal must leave 1.25 in the summary record, and an
        // accepted rate must reach the record as well as the row.
        EXPECT_DOUBLE_EQ(double(FRecord->ExchangeRate), c.Stored);
    }
}
