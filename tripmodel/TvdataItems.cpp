// Stays, allowances and local travels: the items computed from a rate, a fraction and a
// number of nights or days.
//
// Money arithmetic: a double becomes money rounded to the nearest 1/10000 (ties to even), a
// product of two money values is rounded the same way, and every stored amount is rounded
// half away from zero to two decimals. The steps round where they do on purpose: the stored
// amounts of existing trips were computed in exactly this order.

#include "Tvdata.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"

namespace {

// Every double enters the money arithmetic here, so a ratio of 1/3 is already 0.3333 when it
// multiplies an amount.
Currency Money(double AValue)
{
    return Currency::FromDouble(AValue);
}

// Goes back through double for the final rounding: 0.125 becomes 0.13 and -0.125 becomes -0.13. It
// belongs at the end of a calculation, because the intermediate products keep four decimals.
Currency RoundedToCents(Currency AValue)
{
    return Money(RoundToDecimals(AValue.ToDouble(), 2));
}

// Without a trip the mode is 0, which matches neither destinations mode, so callers need no null
// check of their own.
std::uint32_t ModeOf(TTrip *ATrip)
{
    return ATrip != nullptr ? static_cast<std::uint32_t>(ATrip->DestinationsMode) : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Stays

TStay::TStay(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Since(this, Now(), STAY_SINCE),
      Until(this, Since, STAY_UNTIL), Place(this, QString(), STAY_PLACE),
      InvoicedPrice(this, Currency(), STAY_INVOICEDPRICE), DailyRate(this, Currency(), STAY_DAILYRATE),
      DailyRateFraction(this, QStringLiteral("100%"), STAY_DAILYRATE_FRACTION), Nights(this, 1, STAY_NIGHTS),
      CalculatedCost(this, Currency(), STAY_CALCULATEDCOST), InvoicedCost(this, Currency(), STAY_INVOICEDCOST),
      Kind(this, 0, STAY_KIND), CurrencyId(this, 0, STAY_CURRENCY), Remarks(this, QString(), STAY_REMARKS),
      Stage(this, 0, STAY_STAGE, TvTokenSinceStages), Trip(this, 0, STAY_TRIP)
{
}

TStay::~TStay() = default;

// Only a lump-sum stay is computed. For any other kind, including the initial 0, CalculatedCost
// keeps the value it had.
void TStay::Recalculate()
{
    if (Kind != ikLumpSum)
        return;
    // The rate for one night is rounded to four decimals before the nights multiply it, and this
    // can move the result by a cent. A rate of 12.90 at a ratio of 0.3333 gives 4.29957, kept as
    // 4.2996; 12 nights make 51.5952, stored as 51.60. Multiplying first would give 51.59484 and
    // so 51.59.
    const Currency x = static_cast<Currency>(DailyRate) * Money(StrToRatio(DailyRateFraction.AsString()));
    const Currency y = x * Currency::FromUnits(static_cast<std::uint32_t>(Nights));
    CalculatedCost = RoundedToCents(y);
}

// ---------------------------------------------------------------------------------------
// Allowances

TAllowance::TAllowance(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Fraction(this, QStringLiteral("100%"), ALLOWANCE_FRACTION),
      DailyRate(this, Currency(), ALLOWANCE_DAILYRATE), Days(this, 1, ALLOWANCE_DAYS),
      Amount(this, Currency(), ALLOWANCE_AMOUNT), CurrencyId(this, 0, ALLOWANCE_CURRENCY),
      Board(this, false, ALLOWANCE_BOARD), NoBreakfast(this, false, ALLOWANCE_NOBREAKFAST),
      NoLunch(this, false, ALLOWANCE_NOLUNCH), NoSupper(this, false, ALLOWANCE_NOSUPPER),
      BaseShare(this, true, ALLOWANCE_BASESHARE), Hospital(this, false, ALLOWANCE_HOSPITAL),
      Courier(this, false, ALLOWANCE_COURIER), Remarks(this, QString(), ALLOWANCE_REMARKS),
      Stage(this, 0, ALLOWANCE_STAGE, TvTokenSinceStages), Trip(this, 0, ALLOWANCE_TRIP)
{
}

TAllowance::~TAllowance() = default;

// An allowance hangs under its list and the list under the trip, hence two steps up. The result is
// null when there is no list or its parent is not a trip.
TTrip *TAllowance::GetTrip()
{
    TBasicDataObject *list = GetParent();
    return list != nullptr ? dynamic_cast<TTrip *>(list->GetParent()) : nullptr;
}

// The trip is needed only for its destinations mode. A caller may pass it in; with null it is
// looked up through the parents.
void TAllowance::Recalculate(TTrip *ATrip)
{
    TTrip *trip = ATrip != nullptr ? ATrip : GetTrip();
    const Currency rate = DailyRate;
    // The mode must go with the stage, because stage numbers change meaning with it: trip stage
    // ids with one destination, country ids with several.
    if (IsDomesticStage(Stage, ModeOf(trip))) {
        // Meals play no part here: a domestic reduction is typed in as the fraction.
        const Currency x = rate * Money(Days);
        const Currency y = x * Money(StrToRatio(Fraction.AsString()));
        Amount = RoundedToCents(y);
        return;
    }
    double f = StrToRatio(Fraction.AsString());
    // The meal flags and BaseShare count only while Board is set. The four shares add up to 1.00;
    // with just NoBreakfast and BaseShare set, s is 0.40, and with none set the allowance is zero.
    if (Board) {
        // The shares of the meals that were not provided, and the share paid whatever was.
        double s = 0;
        if (NoBreakfast)
            s += 0.15;
        if (NoLunch)
            s += 0.30;
        if (NoSupper)
            s += 0.30;
        if (BaseShare)
            s += 0.25;
        // The shares scale the typed fraction instead of replacing it: 0.40 of a 50% fraction
        // leaves 0.20. Hospital is looked at only when Board is off, so the two reductions never
        // combine.
        f = s * f;
    } else if (Hospital)
        f = 0.25 * f;
    // The courier increase comes on top of either reduction: 0.40 becomes 0.50, and a hospital
    // quarter becomes 0.3125.
    if (Courier)
        f = 1.25 * f;
    const Currency x = rate * Money(Days);
    // The factor stays a double through all the steps above and is rounded to four decimals only
    // here.
    const Currency y = x * Money(f);
    Amount = RoundedToCents(y);
}

// ---------------------------------------------------------------------------------------
// Local travels

TLocalTravel::TLocalTravel(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), InvoicedCost(this, Currency(), LOCALTRAVEL_INVOICEDCOST),
      Fraction(this, QStringLiteral("100%"), LOCALTRAVEL_FRACTION), DailyRate(this, Currency(), LOCALTRAVEL_DAILYRATE),
      Days(this, 1, LOCALTRAVEL_DAYS), CalculatedCost(this, Currency(), LOCALTRAVEL_CALCULATEDCOST),
      CurrencyId(this, 0, LOCALTRAVEL_CURRENCY), Kind(this, 0, LOCALTRAVEL_KIND),
      Remarks(this, QString(), LOCALTRAVEL_REMARKS), Stage(this, 0, LOCALTRAVEL_STAGE, TvTokenSinceDestinations),
      Trip(this, 0, LOCALTRAVEL_TRIP)
{
}

TLocalTravel::~TLocalTravel() = default;

void TLocalTravel::Recalculate()
{
    if (Kind != ikLumpSum)
        return;
    // Unlike a stay, days and ratio are multiplied as doubles and rounded once, before the rate
    // comes in: 3 days at 0.3333 give 0.9999, and a rate of 10.00 then gives 9.999, stored as
    // 10.00.
    const double d = static_cast<double>(Days) * StrToRatio(Fraction.AsString());
    const Currency y = Money(d) * static_cast<Currency>(DailyRate);
    CalculatedCost = RoundedToCents(y);
}

// ---------------------------------------------------------------------------------------
// Lists

namespace {

// Deletes the items of one kind not yet marked deleted; new ones leave the list at once.
template <class TList, class TItem>
std::int32_t DeleteItemsOfKind(TList &AList, TUnsignedIntegerProperty TItem::*AKind, std::uint32_t AKindValue)
{
    std::int32_t i = 0;
    while (i < AList.GetItemCount()) {
        TItem *item = AList.Item(i);
        if (item == nullptr || item->FDeleted || static_cast<std::uint32_t>(item->*AKind) != AKindValue) {
            ++i;
            continue;
        }
        // Must be read before MarkDeleted, since a new item leaves the list in that call and
        // should not be touched afterwards.
        const bool leaves = item->FInserted;
        AList.MarkDeleted(item);
        // When an item has left, the next one has moved into index i, so advancing would skip it.
        if (!leaves)
            ++i;
    }
    // This is the length of the list afterwards, counting stored items that are only marked
    // deleted; it is not the number of items deleted.
    return AList.GetItemCount();
}

} // namespace

TStaysList::TStaysList(TBasicDataObject *AParent, std::uint16_t ALinkColumn) : TItemsListBase(AParent, ALinkColumn)
{
    // The number is a list query id, not an object type: 33 means stays here but otLocalTravel
    // among the object types.
    FQuery->SetObjectType(lqStays);
}

TStaysList::~TStaysList() = default;

Currency TStaysList::TotalInvoicedCost()
{
    // NotDeletedItem counts past deleted items and ends the loop with null. The amounts are added
    // as they stand, whatever the Kind or CurrencyId of the stay.
    Currency total;
    for (std::int32_t i = 0; TStay *stay = NotDeletedItem(i); ++i)
        total += stay->InvoicedCost;
    return total;
}

Currency TStaysList::TotalCalculatedCost()
{
    Currency total;
    for (std::int32_t i = 0; TStay *stay = NotDeletedItem(i); ++i)
        total += stay->CalculatedCost;
    return total;
}

Currency TStaysList::TotalCost()
{
    // Both costs of a stay count, whichever kind it is: 100.00 invoiced and 40.00 calculated on
    // one stay add 140.00.
    return TotalInvoicedCost() + TotalCalculatedCost();
}

TTrip *TStaysList::GetTrip()
{
    return dynamic_cast<TTrip *>(GetParent());
}

// True only when at least one domestic and one other stay remain, so an empty list or a single
// stay gives false.
bool TStaysList::HasMixedStages()
{
    const std::uint32_t mode = ModeOf(GetTrip());
    bool domestic = false;
    bool other = false;
    // The conditional picks which of the two flags is set, so each stay sets exactly one.
    for (std::int32_t i = 0; TStay *stay = NotDeletedItem(i); ++i)
        (IsDomesticStage(stay->Stage, mode) ? domestic : other) = true;
    return domestic && other;
}

// A stay whose Kind is still 0 is in neither this count nor CountCalculated, so the two need not
// add up to the number of stays.
std::int32_t TStaysList::CountInvoiced()
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; TStay *stay = NotDeletedItem(i); ++i)
        if (stay->Kind == ikInvoices)
            ++count;
    return count;
}

std::int32_t TStaysList::CountCalculated()
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; TStay *stay = NotDeletedItem(i); ++i)
        if (stay->Kind == ikLumpSum)
            ++count;
    return count;
}

std::int32_t TStaysList::DeleteOfKind(std::uint32_t AKind)
{
    return DeleteItemsOfKind(*this, &TStay::Kind, AKind);
}

TAllowancesList::TAllowancesList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TItemsListBase(AParent, ALinkColumn)
{
    FQuery->SetObjectType(lqAllowances);
}

TAllowancesList::~TAllowancesList() = default;

// Sums the stored amounts without recomputing them, so a changed rate, fraction or meal flag shows
// only after the allowance's Recalculate.
Currency TAllowancesList::TotalAmount()
{
    Currency total;
    for (std::int32_t i = 0; TAllowance *allowance = NotDeletedItem(i); ++i)
        total += allowance->Amount;
    return total;
}

TTrip *TAllowancesList::GetTrip()
{
    return dynamic_cast<TTrip *>(GetParent());
}

// The mode is read once from the owning trip, so all allowances are judged by the same meaning of
// their stage numbers.
bool TAllowancesList::HasMixedStages()
{
    const std::uint32_t mode = ModeOf(GetTrip());
    bool domestic = false;
    bool other = false;
    for (std::int32_t i = 0; TAllowance *allowance = NotDeletedItem(i); ++i)
        (IsDomesticStage(allowance->Stage, mode) ? domestic : other) = true;
    return domestic && other;
}

TLocalTravelsList::TLocalTravelsList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TItemsListBase(AParent, ALinkColumn)
{
    FQuery->SetObjectType(lqLocalTravels);
}

TLocalTravelsList::~TLocalTravelsList() = default;

Currency TLocalTravelsList::TotalInvoicedCost()
{
    Currency total;
    for (std::int32_t i = 0; TLocalTravel *travel = NotDeletedItem(i); ++i)
        total += travel->InvoicedCost;
    return total;
}

Currency TLocalTravelsList::TotalCalculatedCost()
{
    Currency total;
    for (std::int32_t i = 0; TLocalTravel *travel = NotDeletedItem(i); ++i)
        total += travel->CalculatedCost;
    return total;
}

// As with stays, both costs of each local travel are added regardless of its Kind.
Currency TLocalTravelsList::TotalCost()
{
    return TotalInvoicedCost() + TotalCalculatedCost();
}

TTrip *TLocalTravelsList::GetTrip()
{
    return dynamic_cast<TTrip *>(GetParent());
}

// AKind is compared with the stored Kind, so 0 selects the travels whose kind has not been chosen.
std::int32_t TLocalTravelsList::DeleteOfKind(std::uint32_t AKind)
{
    return DeleteItemsOfKind(*this, &TLocalTravel::Kind, AKind);
}
