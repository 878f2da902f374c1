/*
 * Places the travels, stays, allowances and local travels frames on a test window, feeds them
 * trips built in memory and checks columns, cell dialogs, stored values and refusals. Where a
 * frame has a settlement kind, it is set first, then the object list, then RedrawList builds
 * columns and rows. A later change to the trip or the kind shows only after another RedrawList.
 * Edits go the other way, from a row's cell or StoreAllItems back into the trip's own objects, and
 * counters in the frames' callbacks tell whether defaults were asked for.
 */
#include "TripFramesTestSupport.h"

#include "tripwindows/AllowanceWnds.h"
#include "tripwindows/LocalTravelsCostWnd.h"
#include "tripwindows/StayCostWnds.h"
#include "tripwindows/TripDialogs.h"
#include "tripwindows/TripItemFrames.h"
#include "tripwindows/rules/TripItemDefaults.h"

#include <QPushButton>
#include <QToolButton>

using namespace TripFramesTest;
using Messageboxes::TScriptedMessageBoxes;

namespace {

// The id has to agree with the country dictionary the fixture loads, which SetUp checks by name
// before a test relies on it.
constexpr std::uint32_t FranceId = 59;

class ItemFrames : public TripFrames
{
protected:
    void SetUp() override
    {
        TripFrames::SetUp();
        // The null check comes first because the next line dereferences the country. A fatal
        // failure in SetUp keeps the test body from running. NameEn is expected to hold the Polish
        // name, the same text that the stage column shows.
        ASSERT_NE(Country(FranceId), nullptr);
        ASSERT_EQ(QStringLiteral("Francja"), Country(FranceId)->NameEn.AsString());
    }

    // A foreign trip to Germany and France.
    TTrip *TwoCountryTrip()
    {
        // With several destinations the stages offered are the countries themselves, not the plain
        // domestic and foreign pair of a trip with one destination. Germany is added first and
        // France second, so France is destination 1 when a test reaches for it by index.
        TTrip *trip = NewTrip(2, dmSeveralDestinations);
        AddDestination(trip, GermanyId)->Place = QStringLiteral("Targi Messe Frankfurt");
        AddDestination(trip, FranceId)->Place = QStringLiteral("Paryż, oddział firmy");
        return trip;
    }

    // The kind is set before the redraw because it decides which legs become rows and which
    // captions the columns get. The frame works on the trip's own list, so what it stores or
    // appends is visible through ATrip->Travels.
    TTravelsFrame *TravelsFrame(TTrip *ATrip, std::uint32_t AKind)
    {
        // The width of the trip editor's page of travels.
        auto *frame = Place(new TTravelsFrame, 960, 260);
        frame->FSettlementKind = AKind;
        frame->SetObjectList(ATrip->Travels);
        frame->RedrawList();
        return frame;
    }

    // Start places in the order of the trip's list, legs of every kind included and deleted ones
    // left out.
    static std::vector<QString> Starts(TTrip *ATrip)
    {
        std::vector<QString> starts;
        // The loop has no count to go by: NotDeletedItem gives null past the last item, and that
        // ends it.
        for (std::int32_t n = 0; TTravel *leg = ATrip->Travels->NotDeletedItem(n); ++n)
            starts.push_back(leg->From);
        return starts;
    }
};

} // namespace

// One frame is redrawn under changing conditions: foreign with invoices, a deleted destination,
// domestic, then foreign with mileage. Columns come and go with the trip type and the kind, so
// their indexes must be read again after each redraw.
TEST_F(ItemFrames, AForeignTripWithTwoDestinationsShowsAStageColumn)
{
    TTrip *trip = TwoCountryTrip();
    TTravel *first =
        AddLeg(trip, "Kraków", "Frankfurt nad Menem", At(2024, 5, 6, 6, 10), At(2024, 5, 6, 13, 45), CountryPoland);
    first->InvoicedCost = Money("612.40");
    first->CurrencyId = CurrencyId("PLN");
    TTravel *second =
        AddLeg(trip, "Frankfurt nad Menem", "Paryż", At(2024, 5, 8, 9, 0), At(2024, 5, 8, 13, 20), GermanyId);
    second->InvoicedCost = Money("89.90");
    second->CurrencyId = CurrencyId("EUR");
    second->Via = QStringLiteral("Strasburg");
    TTravel *third = AddLeg(trip, "Paryż", "Kraków", At(2024, 5, 10, 17, 30), At(2024, 5, 10, 21, 5), FranceId);
    third->InvoicedCost = Money("1240.00");
    third->CurrencyId = CurrencyId("PLN");
    // This leg departs before all the others and would be row 0 if the frame mixed the kinds.
    AddLeg(trip, "Kraków", "Katowice", At(2024, 5, 6, 4, 0), At(2024, 5, 6, 5, 0), CountryPoland, ikMileage);

    TTravelsFrame *frame = TravelsFrame(trip, ikInvoices);
    EXPECT_EQ(QStringList({"Trasa", "Wyjazd", "Przyjazd", "Rachunki/bilety", "Waluta", "Etap", ""}), Captions(frame));
    // Indexes count from zero: the route is 0, the currency 4, the stage 5 and the actions column
    // without a caption 6.
    EXPECT_EQ(5, frame->FStageCol);
    ASSERT_EQ(3, frame->GetItemCount()); // the mileage leg lives in the other frame
    TSmartListColumn *stage = frame->List()->Columns()->Columns(frame->FStageCol);
    EXPECT_EQ(emComboList, stage->EditMode);
    // Poland's id stands for the domestic stage and is shown as "krajowy", not by the country's
    // name. The two destinations follow in the order in which they were added.
    EXPECT_EQ(QStringList({"krajowy", "Niemcy", "Francja"}), DictionaryCaptions(stage->Dictionary()));
    EXPECT_EQ(QStringLiteral("krajowy"), CellText(frame, 0, 5));
    EXPECT_EQ(QStringLiteral("Niemcy"), CellText(frame, 1, 5));
    EXPECT_EQ(QStringLiteral("Francja"), CellText(frame, 2, 5));
    // A place passed on the way goes between start and end. A leg without one, like the other two,
    // has just the two places.
    EXPECT_EQ(QStringLiteral("Frankfurt nad Menem - Strasburg - Paryż"), CellText(frame, 1, 0));
    EXPECT_EQ(QStringLiteral("EUR"), CellText(frame, 1, 4));
    // The widths are rescaled to fill the list.
    int total = 0;
    for (int i = 0; i < frame->List()->Columns()->Count(); ++i)
        total += frame->List()->Columns()->Columns(i)->Width();
    // The sum must lie above eight tenths of the visible width and not beyond it. With 950 pixels,
    // for example, 761 to 950 pass: a gap left by rounding is accepted, an overflow is not.
    const int client = frame->List()->contentsRect().width();
    EXPECT_GT(total, client * 8 / 10);
    EXPECT_LE(total, client);
    SaveScreenshot(Host.get(), QStringLiteral("TravelsFrameForeign"));

    // A stage kept by a leg whose destination went stays selectable.
    trip->Destinations->GetItem(1)->FDeleted = true;
    frame->RedrawList();
    EXPECT_EQ(QStringList({"krajowy", "Niemcy", "Francja"}),
              DictionaryCaptions(frame->List()->Columns()->Columns(5)->Dictionary()));

    // A domestic trip has no stage column; the mileage frame no currency column.
    trip->Type = 1;
    // Without the stage column the actions column moves from index 6 to 5, and FStageCol becomes
    // -1, so it can't be used as an index unchecked.
    frame->RedrawList();
    EXPECT_EQ(QStringList({"Trasa", "Wyjazd", "Przyjazd", "Rachunki/bilety", "Waluta", ""}), Captions(frame));
    EXPECT_EQ(-1, frame->FStageCol);
    // The trip is made foreign again before the kind changes, so that the stage column is back and
    // only the currency column is missing.
    trip->Type = 2;
    frame->FSettlementKind = ikMileage;
    frame->RedrawList();
    EXPECT_EQ(QStringList({"Trasa", "Wyjazd", "Przyjazd", "Kilometrówka", "Etap", ""}), Captions(frame));
    EXPECT_EQ(1, frame->GetItemCount());
}

// SetObjectList tells three cases apart: a list of the frame's own type is taken, a list of
// another type is ignored without touching the rows, and null empties the frame at once, with no
// RedrawList in between.
TEST_F(ItemFrames, AListOfAnotherTypeLeavesTheFrameAsItWas)
{
    TTrip *trip = NewTrip(2, dmOneDestination, GermanyId);
    // On a trip with one destination the stage is just domestic or foreign, which is why the
    // dictionary below has two general captions and no country.
    AddLeg(trip, "Kraków", "Berlin", At(2024, 5, 6, 6, 0), At(2024, 5, 6, 14, 0), TripStageDomestic);
    TTravelsFrame *frame = TravelsFrame(trip, ikInvoices);
    frame->SetObjectList(trip->Stays);
    EXPECT_EQ(trip->Travels, frame->Objects());
    EXPECT_EQ(1, frame->List()->Count());
    EXPECT_EQ(QStringList({"krajowy", "zagraniczny"}),
              DictionaryCaptions(frame->List()->Columns()->Columns(frame->FStageCol)->Dictionary()));
    // No list at all is the end of the trip's editing: the frame forgets the list and its rows.
    frame->SetObjectList(nullptr);
    EXPECT_EQ(nullptr, frame->Objects());
    EXPECT_EQ(0, frame->List()->Count());
}

// A change of stage on a lump-sum stay has three effects: the new stage is written to the stay,
// OnNewObject is called to refill currency and rate, and the cost cell gets the dialog that fits
// the stage. The second half pins down when the defaults must not be taken again, since they would
// overwrite what the user had entered.
TEST_F(ItemFrames, ALumpSumStayChangedToACountrySwitchesItsDialogAndTakesItsDefaultsOnce)
{
    TTrip *trip = TwoCountryTrip();
    TStay *stay = trip->Stays->AddNewItem();
    stay->Kind = ikLumpSum;
    stay->Place = QStringLiteral("Kraków - nocleg przed wyjazdem");
    stay->Stage = CountryPoland;
    stay->CurrencyId = CurrencyId("PLN");

    auto *frame = Place(new TStaysFrame);
    frame->SetSettlementKind(ikLumpSum);
    Triprules::TTripEditContext context = Context(trip);
    // The frame gets the address, not a copy, so the context has to stay alive while the frame is
    // being used. The callback below works on the same context.
    frame->FContext = &context;
    int defaults = 0;
    frame->OnNewObject = [&](QObject *, TBasicDataObject *AObject, bool &) {
        ++defaults;
        Triprules::InitNewStay(context, AObject);
    };
    int cellChanges = 0;
    frame->OnCellChanged = [&](QObject *, TBasicDataObject *, int) { ++cellChanges; };
    frame->SetObjectList(trip->Stays);
    frame->RedrawList();
    // The suggestion button belongs to lump sums; the test of invoiced stays expects it hidden.
    EXPECT_TRUE(frame->BSuggest->isVisibleTo(frame));
    EXPECT_FALSE(frame->SBPick->isVisibleTo(frame));
    ASSERT_EQ(1, frame->GetItemCount());
    EXPECT_EQ(QStringList({"Miejsce", "Ryczałt", "Waluta", "Etap", ""}), Captions(frame));
    // Dialogs are compared by address, which works because the function returns the same window at
    // each call. The cast gives both sides the base type that the cell holds.
    EXPECT_EQ(static_cast<TSmartListEditDialog *>(DomesticStayCostWnd()),
              Row(frame, 0)->Cells(frame->FCalculatedCostCol)->EditDialog());

    // The user picks Germany in the stage cell.
    Row(frame, 0)->DoValueChanged(TSmartListValue::Int(GermanyId), frame->FStageCol);
    EXPECT_EQ(1, defaults);
    EXPECT_EQ(1, cellChanges);
    EXPECT_EQ(GermanyId, static_cast<std::uint32_t>(stay->Stage));
    EXPECT_EQ(CurrencyId("EUR"), static_cast<std::uint32_t>(stay->CurrencyId));
    // The daily rate comes from the country's own record, so the test holds whatever amount the
    // dictionary has.
    EXPECT_EQ(static_cast<Currency>(Country(GermanyId)->Accomodation), static_cast<Currency>(stay->DailyRate));
    EXPECT_EQ(QStringLiteral("EUR"), CellText(frame, 0, frame->FCurrencyCol));
    EXPECT_EQ(static_cast<TSmartListEditDialog *>(ForeignStayCostWnd()),
              Row(frame, 0)->Cells(frame->FCalculatedCostCol)->EditDialog());

    // The same stage again, and a bulk store of a row whose stage differs from its stay's,
    // bring no defaults.
    Row(frame, 0)->DoValueChanged(TSmartListValue::Int(GermanyId), frame->FStageCol);
    // The stay is changed behind the row's back: the row still shows Germany while the stay says
    // France. Storing writes Germany over France. That is a change of the stay's stage but not one
    // made by the user, so the counter stays at 1.
    stay->Stage = FranceId;
    EXPECT_TRUE(frame->StoreAllItems(false));
    EXPECT_EQ(1, defaults);
    EXPECT_EQ(GermanyId, static_cast<std::uint32_t>(stay->Stage));

    // The row's edit button opens the foreign dialog.
    frame->RedrawList();
    TScriptedModalRunner runner;
    // The script has to be in place before the click, because the dialog is modal and the click
    // doesn't return until it closes.
    runner.Expect("TForeignStayCostWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) { Click(AForm, "BCancel"); }));
    QTest::mouseClick(Row(frame, 0)->Cells(frame->FCalculatedCostCol)->EditButton(), Qt::LeftButton);
}

// The counterpart of the lump-sum case: the stage is stored all the same, but an invoiced stay
// keeps its own amount and currency, so OnNewObject must stay silent.
TEST_F(ItemFrames, AnInvoicedStayChangesItsStageWithoutNewDefaults)
{
    TTrip *trip = NewTrip(2, dmOneDestination, GermanyId);
    TStay *stay = trip->Stays->AddNewItem();
    stay->Kind = ikInvoices;
    stay->Place = QStringLiteral("Hotel Adlon, Berlin");
    stay->Stage = TripStageForeign;
    auto *frame = Place(new TStaysFrame);
    frame->SetSettlementKind(ikInvoices);
    int defaults = 0;
    frame->OnNewObject = [&](QObject *, TBasicDataObject *, bool &) { ++defaults; };
    frame->SetObjectList(trip->Stays);
    frame->RedrawList();
    EXPECT_FALSE(frame->BSuggest->isVisibleTo(frame));
    EXPECT_EQ(QStringList({"Miejsce", "Rachunki", "Waluta", "Etap", ""}), Captions(frame));
    Row(frame, 0)->DoValueChanged(TSmartListValue::Int(TripStageDomestic), frame->FStageCol);
    EXPECT_EQ(0, defaults);
    EXPECT_EQ(TripStageDomestic, static_cast<std::uint32_t>(stay->Stage));
}

// Allowances have no settlement kind, so no kind is set here. Their amount is in column 0, and its
// dialog follows the stage just as it does for stays.
TEST_F(ItemFrames, AllowancesChooseTheirDialogByStageAndTakeDefaultsAfterAStageChange)
{
    TTrip *trip = TwoCountryTrip();
    TAllowance *allowance = trip->Allowances->AddNewItem();
    allowance->Stage = CountryPoland;
    allowance->CurrencyId = CurrencyId("PLN");
    auto *frame = Place(new TAllowancesFrame);
    Triprules::TTripEditContext context = Context(trip);
    frame->FContext = &context;
    int defaults = 0;
    frame->OnNewObject = [&](QObject *, TBasicDataObject *AObject, bool &) {
        ++defaults;
        Triprules::InitNewAllowance(context, AObject);
    };
    int suggestions = 0;
    frame->OnSuggest = [&](QObject *ASender) {
        // The sender is the frame itself, not the button that was clicked.
        EXPECT_EQ(frame, ASender);
        ++suggestions;
    };
    frame->SetObjectList(trip->Allowances);
    frame->RedrawList();
    EXPECT_EQ(QStringList({"Kwota", "Waluta", "Etap", ""}), Captions(frame));
    EXPECT_EQ(static_cast<TSmartListEditDialog *>(DomesticAllowanceWnd()), Row(frame, 0)->Cells(0)->EditDialog());
    Row(frame, 0)->DoValueChanged(TSmartListValue::Int(FranceId), frame->FStageCol);
    EXPECT_EQ(1, defaults);
    EXPECT_EQ(static_cast<TSmartListEditDialog *>(ForeignAllowanceWnd()), Row(frame, 0)->Cells(0)->EditDialog());
    EXPECT_EQ(QStringLiteral("EUR"), CellText(frame, 0, 1));
    EXPECT_EQ(static_cast<Currency>(Country(FranceId)->Allowance), static_cast<Currency>(allowance->DailyRate));
    Click(frame, "BSuggest");
    EXPECT_EQ(1, suggestions);

    // A domestic trip: amount, currency and actions at 0.25, 0.17 and 0.08 of the width.
    trip->Type = 1;
    // The trip turns domestic while its allowance still has France as its stage; the columns
    // follow the trip's type alone.
    frame->RedrawList();
    EXPECT_EQ(QStringList({"Kwota", "Waluta", ""}), Captions(frame));
    const int width = frame->List()->Columns()->Columns(0)->Width();
    // The widths are scaled to the list, so only their ratio is fixed: 0.17 / 0.25 is 0.68. If the
    // first column is 300 pixels wide, the second may have 198 to 210, which leaves room for
    // rounding to whole pixels.
    EXPECT_NEAR(0.17 / 0.25, double(frame->List()->Columns()->Columns(1)->Width()) / width, 0.02);
}

// The cost dialog is one shared window, and the frame hands it the trip type during RedrawList. A
// redraw left out after a change of type would leave the dialog with the former one.
TEST_F(ItemFrames, TheLumpSumLocalTravelsDialogGetsTheTripType)
{
    TTrip *trip = NewTrip(2, dmOneDestination, GermanyId);
    TLocalTravel *local = trip->LocalTravels->AddNewItem();
    local->Kind = ikLumpSum;
    local->Stage = TripStageForeign;
    auto *frame = Place(new TLocalTravelsFrame);
    frame->SetSettlementKind(ikLumpSum);
    frame->SetObjectList(trip->LocalTravels);
    frame->RedrawList();
    EXPECT_EQ(QStringList({"Ryczałt", "Waluta", "Etap", ""}), Captions(frame));
    EXPECT_EQ(2, LocalTravelsCostWnd()->FTripType);
    // A lump-sum amount can't be typed into the cell, whereas an invoiced one can, as the end of
    // the test shows.
    EXPECT_FALSE(frame->List()->Columns()->Columns(0)->Editable);
    trip->Type = 1;
    frame->RedrawList();
    EXPECT_EQ(1, LocalTravelsCostWnd()->FTripType);
    frame->SetSettlementKind(ikInvoices);
    frame->RedrawList();
    // The only item is a lump sum, so it drops out of the rows when the kind changes, yet it stays
    // in the trip.
    EXPECT_EQ(0, frame->GetItemCount());
    EXPECT_TRUE(frame->List()->Columns()->Columns(0)->Editable);
    EXPECT_FALSE(frame->BSuggest->isVisibleTo(frame));
}

// Sorting moves the contents between the existing objects instead of moving the objects in the
// list. After it a pointer such as third still names the same slot but holds another journey.
TEST_F(ItemFrames, SortingOrdersTheLegsOfTheKindAndTheReturnLegIsAppended)
{
    TTrip *trip = NewTrip(1);
    // The variables are named by order of departure, not by position. The list starts as third,
    // mileage, first, second, with the mileage leg in slot 1.
    TTravel *third = AddLeg(trip, "Gdańsk", "Sopot", At(2024, 4, 3, 8, 0), At(2024, 4, 3, 9, 0), TripStageDomestic);
    TTravel *mileage =
        AddLeg(trip, "Kraków", "Tarnów", At(2024, 4, 2, 7, 0), At(2024, 4, 2, 8, 30), TripStageDomestic, ikMileage);
    TTravel *first = AddLeg(trip, "Kraków", "Warszawa", At(2024, 4, 1, 6, 0), At(2024, 4, 1, 9, 0), TripStageDomestic);
    TTravel *second =
        AddLeg(trip, "Warszawa", "Gdańsk", At(2024, 4, 2, 10, 0), At(2024, 4, 2, 15, 0), TripStageDomestic);
    // A stop and a cost on one leg show that sorting carries the whole content along, not just
    // places and times.
    first->Via = QStringLiteral("Kielce");
    first->InvoicedCost = Money("154.00");
    TTravelsFrame *frame = TravelsFrame(trip, ikInvoices);
    EXPECT_EQ(QStringLiteral("Gdańsk - Sopot"), CellText(frame, 0, 0));

    Click(frame, "BSort");
    // The same objects, now departing on the 1st, 2nd and 3rd; the mileage leg stays put.
    EXPECT_EQ(QStringLiteral("Kraków"), QString(third->From));
    // Slots 0, 2 and 3 hold the invoiced legs and receive the journeys of the 1st, 2nd and 3rd. So
    // third now starts in Kraków, first in Warszawa and second in Gdańsk.
    EXPECT_EQ(QStringLiteral("Warszawa"), QString(first->From));
    EXPECT_EQ(QStringLiteral("Gdańsk"), QString(second->From));
    EXPECT_EQ(QStringLiteral("Tarnów"), QString(mileage->To));
    EXPECT_EQ(std::vector<QString>({"Kraków", "Kraków", "Warszawa", "Gdańsk"}), Starts(trip));
    EXPECT_EQ(QStringLiteral("Kraków - Kielce - Warszawa"), CellText(frame, 0, 0));
    EXPECT_EQ(QStringLiteral("Gdańsk - Sopot"), CellText(frame, 2, 0));

    // The return leg of the first row: appended, start and end exchanged, no defaults.
    int defaults = 0;
    std::vector<TBasicDataObject *> added;
    frame->OnNewObject = [&](QObject *, TBasicDataObject *, bool &) { ++defaults; };
    frame->OnObjectAdded = [&](QObject *, TBasicDataObject *AObject) { added.push_back(AObject); };
    // Cell 5 is the actions column here, because a domestic trip has no stage column in front of
    // it.
    const QList<TSmartListUserActionButton> &buttons = Row(frame, 0)->Cells(5)->UserActionButtons();
    ASSERT_EQ(1, buttons.size());
    EXPECT_EQ(QStringLiteral("Utwórz przejazd w drugą stronę..."), buttons[0].Action->Hint);
    QTest::mouseClick(buttons[0].Button, Qt::LeftButton);
    ASSERT_EQ(1u, added.size());
    // The new leg is a copy with its own values, so OnNewObject isn't called for it; OnObjectAdded
    // is the only notice.
    EXPECT_EQ(0, defaults);
    auto *back = dynamic_cast<TTravel *>(added[0]);
    ASSERT_NE(back, nullptr);
    // Index 4 follows the four legs made above, the mileage leg included, while the frame counts
    // only its own kind and so has four rows.
    EXPECT_EQ(back, trip->Travels->NotDeletedItem(4));
    EXPECT_TRUE(back->FInserted);
    EXPECT_EQ(QStringLiteral("Warszawa - Kielce - Kraków"), back->GetDescription());
    // After sorting, third is the leg shown in row 0 and holds the 154.00 that was first given to
    // another object.
    EXPECT_EQ(static_cast<Currency>(third->InvoicedCost), static_cast<Currency>(back->InvoicedCost));
    EXPECT_EQ(4, frame->GetItemCount());
    EXPECT_EQ(QStringLiteral("Warszawa - Kielce - Kraków"), CellText(frame, 3, 0));
}

// The return leg is made from what the row shows, also times typed but not yet stored.
TEST_F(ItemFrames, TheReturnLegCopiesWhatTheRowShows)
{
    TTrip *trip = NewTrip(1);
    TTravel *out = AddLeg(trip, "Warszawa", "Gdańsk", At(2024, 3, 15, 7, 0), At(2024, 3, 15, 10, 0), TripStageDomestic);
    TTravelsFrame *frame = TravelsFrame(trip, ikInvoices);
    // An absent column has the index -1, so both are checked before they are used to reach a cell.
    ASSERT_GE(frame->FBeginCol, 0);
    ASSERT_GE(frame->FEndCol, 0);
    TSmartListItem *row = Row(frame, 0);
    // SetValues changes the cell only; the leg itself still begins on the 15th at 7:00 until the
    // row is stored.
    row->SetValues(frame->FBeginCol, TSmartListValue::DateTime(At(2024, 3, 16, 6, 0)));
    row->SetValues(frame->FEndCol, TSmartListValue::DateTime(At(2024, 3, 16, 9, 30)));
    std::vector<TBasicDataObject *> added;
    frame->OnObjectAdded = [&](QObject *, TBasicDataObject *AObject) { added.push_back(AObject); };
    // The actions are in the last cell, whatever columns come before it.
    const QList<TSmartListUserActionButton> &buttons = row->Cells(row->CellCount() - 1)->UserActionButtons();
    ASSERT_EQ(1, buttons.size());
    QTest::mouseClick(buttons[0].Button, Qt::LeftButton);
    ASSERT_EQ(1u, added.size());
    auto *back = dynamic_cast<TTravel *>(added[0]);
    ASSERT_NE(back, nullptr);
    // Only the places are exchanged. The times are taken over as shown, 6:00 to 9:30 on the 16th,
    // not moved to after the arrival.
    EXPECT_EQ(At(2024, 3, 16, 6, 0), static_cast<TDateTime>(back->Begin));
    EXPECT_EQ(At(2024, 3, 16, 9, 30), static_cast<TDateTime>(back->End));
    EXPECT_EQ(QStringLiteral("Gdańsk - Warszawa"), back->GetDescription());
    // The row's leg holds what its row shows.
    EXPECT_EQ(At(2024, 3, 16, 6, 0), static_cast<TDateTime>(out->Begin));
}

// The picked id leads to a stored object, and only a route becomes a leg. Such a leg is announced
// through OnNewPickedObject, a callback separate from the one for rows added by hand.
TEST_F(ItemFrames, APickedRouteFillsPlacesAndDistance)
{
    TRoute route;
    route.From = QStringLiteral("Kraków");
    route.Via = QStringLiteral("Wrocław");
    route.To = QStringLiteral("Berlin");
    route.Length = 598.5;
    // Storing comes before picking, because it gives the route the id that the fake window
    // returns.
    Store->InsertObjectTree(&route);
    TVehicle vehicle;
    vehicle.Category = QStringLiteral("samochód osobowy");
    Store->InsertObjectTree(&vehicle);

    TTrip *trip = TwoCountryTrip();
    TTravelsFrame *frame = TravelsFrame(trip, ikMileage);
    int defaults = 0;
    frame->OnNewPickedObject = [&](QObject *, TBasicDataObject *, bool &) { ++defaults; };
    TFakePickWnd routes(otRoute);
    routes.Ids = {route.GetId()};
    frame->SetPickWnd(&routes);
    {
        TScriptedModalRunner runner;
        // Accepting the window stands for the user's choice; the chosen ids were set on it
        // beforehand.
        runner.Expect(TScriptedModalRunner::Do([](TBaseForm *AForm) { AForm->accept(); }));
        Click(frame, "SBPick");
    }
    ASSERT_EQ(1, trip->Travels->GetItemCount());
    TTravel *leg = trip->Travels->NotDeletedItem(0);
    EXPECT_EQ(QStringLiteral("Kraków - Wrocław - Berlin"), leg->GetDescription());
    EXPECT_DOUBLE_EQ(598.5, static_cast<double>(leg->Distance));
    // The kind comes from the frame, and the stage is Germany, the first of the trip's two
    // destinations.
    EXPECT_EQ(ikMileage, static_cast<std::uint32_t>(leg->Kind));
    EXPECT_EQ(GermanyId, static_cast<std::uint32_t>(leg->Stage));
    EXPECT_EQ(1, defaults);
    EXPECT_EQ(QStringLiteral("Kraków - Wrocław - Berlin"), CellText(frame, 0, 0));

    // A picked object that is no route makes no leg.
    TFakePickWnd vehicles(otVehicle);
    vehicles.Ids = {vehicle.GetId()};
    frame->SetPickWnd(&vehicles);
    {
        TScriptedModalRunner runner;
        runner.Expect(TScriptedModalRunner::Do([](TBaseForm *AForm) { AForm->accept(); }));
        Click(frame, "SBPick");
    }
    // Neither the trip nor the frame has gained anything, and the callback wasn't called a second
    // time.
    EXPECT_EQ(1, trip->Travels->GetItemCount());
    EXPECT_EQ(1, frame->GetItemCount());
    EXPECT_EQ(1, defaults);
    // Both pick windows are local to this test, so the frame must let go of the pointer before
    // they are destroyed.
    frame->SetPickWnd(nullptr);
}

// A refusal means three things together: StoreAllItems returns false, one message is shown, and
// the row stays for the user to correct.
TEST_F(ItemFrames, ARowWithoutPlacesOrEndingBeforeItBeginsIsRefusedAndKept)
{
    struct TRow
    {
        const char *Case;
        const char *From, *To;
        TDateTime End;
        const char *Message; // empty: valid
    };
    const TDateTime begin = At(2024, 4, 1, 6, 0);
    // Blanks alone count as no place. The limit for times is the departure itself: with a start at
    // 6:00, an arrival at 5:59 is refused and one at 6:00 is accepted.
    const TRow rows[] = {
        {"no end place", "Kraków", "  ", At(2024, 4, 1, 9, 0),
         "Należy podać przynajmniej miejsce początkowe i końcowe każdej trasy przejazdu."},
        {"no start place", "", "Warszawa", At(2024, 4, 1, 9, 0),
         "Należy podać przynajmniej miejsce początkowe i końcowe każdej trasy przejazdu."},
        {"a minute before the start", "Kraków", "Warszawa", At(2024, 4, 1, 5, 59),
         "Data i godzina zakończenia przejazdu nie może być wcześniejsza niż data i godzina jego rozpoczęcia."},
        {"arrival at departure", "Kraków", "Warszawa", begin, ""},
    };
    // A fresh trip and frame for each case keep a refused row from affecting the next one.
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Case);
        TTrip *trip = NewTrip(1);
        AddLeg(trip, r.From, r.To, begin, r.End, TripStageDomestic);
        TTravelsFrame *frame = TravelsFrame(trip, ikInvoices);
        TScriptedMessageBoxes boxes;
        if (*r.Message)
            boxes.Answer(IDOK);
        // An empty message marks the valid case, so the comparison is true just where storing
        // should succeed.
        EXPECT_EQ(*r.Message == 0, frame->StoreAllItems(true));
        if (*r.Message) {
            ASSERT_EQ(1, boxes.Shown().size());
            EXPECT_EQ(QString::fromUtf8(r.Message), boxes.Shown()[0].Request.Text);
        }
        EXPECT_EQ(1, frame->GetItemCount());
    }

    TTrip *trip = NewTrip(1);
    TStay *stay = trip->Stays->AddNewItem();
    stay->Kind = ikInvoices;
    // Stays follow the same rule as legs: a place made of blanks is a missing place.
    stay->Place = QStringLiteral("   ");
    auto *frame = Place(new TStaysFrame);
    frame->SetSettlementKind(ikInvoices);
    frame->SetObjectList(trip->Stays);
    frame->RedrawList();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(frame->StoreAllItems(true));
    ASSERT_EQ(1, boxes.Shown().size());
    EXPECT_EQ(QStringLiteral("Dla każdego noclegu należy podać co najmniej jego miejsce."),
              boxes.Shown()[0].Request.Text);
    EXPECT_EQ(1, frame->GetItemCount());
}
