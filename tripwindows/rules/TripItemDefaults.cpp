/*
 * Fills new trip items with their stage, currency, rates and dates, and decides which cell edits
 * call for a recalculation. Each InitNew function casts the object to its own type and ignores any
 * other. For allowances, local travels, legs and stays the stage comes first, since it selects
 * between domestic values and those of a country; the amount, where there is one, is recalculated
 * last from the values just set. Where no country is found, the rate and currency stay as they
 * were.
 */
#include "TripItemDefaults.h"

#include "ItemFrames.h"
#include "TripRulesCommon.h"
#include "tripmodel/Tvdata.h"

namespace Triprules {

namespace {

const QByteArray Pln = QByteArrayLiteral("PLN");

// Items without an id are new to the store; stored ones keep their flags.
void MarkNew(TBasicDataObject *AObject)
{
    if (AObject->GetId() == 0)
        AObject->FInserted = true;
}

} // namespace

std::uint32_t DefaultItemStage(const TTripEditContext &AContext)
{
    TTrip *trip = AContext.Trip;
    if (IsMultiDestination(trip)) {
        TDestination *first = trip->Destinations ? trip->Destinations->NotDeletedItem(0) : nullptr;
        return first ? static_cast<std::uint32_t>(first->Country) : CountryPoland;
    }
    return IsForeignTrip(trip) ? TripStageForeign : TripStageDomestic;
}

// Unlike DefaultItemStage, this looks the country up, so a first destination whose country is not
// found gives Poland instead of its raw id.
std::uint32_t DefaultStayStage(const TTripEditContext &AContext)
{
    if (IsMultiDestination(AContext.Trip)) {
        TCountry *country = GetDestinationCountry(AContext);
        return country ? country->GetId() : CountryPoland;
    }
    return IsForeignTrip(AContext.Trip) ? TripStageForeign : TripStageDomestic;
}

// The model's own calculation must run first, because the deduction is taken from the Amount it
// leaves. Without board, or on a stage that is not domestic, that amount stands.
void RecalculateAllowance(TTrip *ATrip, TAllowance *AAllowance)
{
    AAllowance->Recalculate(ATrip);
    if (!ATrip || !IsDomesticStage(AAllowance->Stage, ATrip->DestinationsMode) || !AAllowance->Board)
        return;
    // The model prices a domestic allowance without its meals; the domestic dialog deducts
    // the meals provided, and an amount that ignores them would be paid out too high.
    long double share = 0;
    // The flags are negative: a cleared NoBreakfast means that breakfast was provided and is
    // deducted. All three meals add up to the whole daily rate.
    if (!AAllowance->NoBreakfast)
        share += 0.25L;
    if (!AAllowance->NoLunch)
        share += 0.5L;
    if (!AAllowance->NoSupper)
        share += 0.25L;
    if (share <= 0)
        return;
    // Raw counts ten-thousandths, so 450000 is a rate of 45. With breakfast and supper provided
    // for 2 days, the deduction is 0.5 * 45 * 2 = 45.
    const long double rate = static_cast<long double>(static_cast<Currency>(AAllowance->DailyRate).Raw) / 10000;
    const long double days = static_cast<double>(AAllowance->Days);
    Currency deduction = Dec2Ext(share * rate * days);
    const Currency amount = AAllowance->Amount;
    // Caps the deduction so that it cannot push the amount below zero: 45 against an amount of
    // 22.50 leaves 0.
    if (deduction > amount)
        deduction = amount;
    AAllowance->Amount = amount - deduction;
}

void InitNewAllowance(const TTripEditContext &AContext, TBasicDataObject *AObject)
{
    auto *allowance = dynamic_cast<TAllowance *>(AObject);
    if (!allowance)
        return;
    // Zero means not set yet. A stage already chosen is kept, so calling this again after a stage
    // change brings the rate and currency of the new stage.
    if (allowance->Stage == 0u)
        allowance->Stage = DefaultItemStage(AContext);
    MarkNew(allowance);
    if (IsDomesticItemStage(AContext.Trip, allowance->Stage)) {
        allowance->DailyRate = DomesticDailyRate;
        allowance->CurrencyId = AContext.CurrencyId(Pln);
    } else if (TCountry *country = StageCountry(AContext, allowance->Stage)) {
        allowance->DailyRate = static_cast<Currency>(country->Allowance);
        allowance->CurrencyId = AContext.CurrencyId(country->CurrencyIso.Value());
    }
    RecalculateAllowance(AContext.Trip, allowance);
}

void InitNewLocalTravel(const TTripEditContext &AContext, TBasicDataObject *AObject)
{
    auto *local = dynamic_cast<TLocalTravel *>(AObject);
    if (!local)
        return;
    if (local->Stage == 0u)
        local->Stage = DefaultItemStage(AContext);
    MarkNew(local);
    if (IsDomesticItemStage(AContext.Trip, local->Stage)) {
        local->DailyRate = DomesticDailyRate;
        // The fraction has to be one that the cost dialog offers for the trip: 20% on a domestic
        // trip, 10% among those of a foreign one.
        local->Fraction = QStringLiteral("20%");
        local->CurrencyId = AContext.CurrencyId(Pln);
    } else if (TCountry *country = StageCountry(AContext, local->Stage)) {
        local->DailyRate = static_cast<Currency>(country->Allowance);
        local->Fraction = QStringLiteral("10%");
        local->CurrencyId = AContext.CurrencyId(country->CurrencyIso.Value());
    }
    local->Recalculate();
}

void InitNewTravel(const TTripEditContext &AContext, TBasicDataObject *AObject, bool AMileage)
{
    auto *leg = dynamic_cast<TTravel *>(AObject);
    if (!leg)
        return;
    if (leg->Stage == 0u)
        leg->Stage = DefaultItemStage(AContext);
    MarkNew(leg);
    // Mileage is settled in PLN even on a foreign stage, so the country is not consulted for it.
    if (AMileage || IsDomesticItemStage(AContext.Trip, leg->Stage)) {
        leg->CurrencyId = AContext.CurrencyId(Pln);
    } else if (TCountry *country = StageCountry(AContext, leg->Stage)) {
        leg->CurrencyId = AContext.CurrencyId(country->CurrencyIso.Value());
    }
    leg->Begin = AContext.HeaderBegin;
    leg->End = AContext.HeaderBegin;
}

// Kind 2 is priced from a rate and a fraction, then recalculated. Kind 1 gets a currency and one
// night, and its cost is left alone. Any other kind receives no more than the stage and the
// inserted mark.
void InitNewStay(const TTripEditContext &AContext, TBasicDataObject *AObject)
{
    auto *stay = dynamic_cast<TStay *>(AObject);
    if (!stay)
        return;
    if (stay->Stage == 0u)
        stay->Stage = DefaultStayStage(AContext);
    MarkNew(stay);
    const bool domestic = IsDomesticItemStage(AContext.Trip, stay->Stage);
    // Stays null on a domestic stage, and also when a foreign stage has no known country; the
    // branches below then change no rate or currency.
    TCountry *country = domestic ? nullptr : StageCountry(AContext, stay->Stage);
    const std::uint32_t kind = stay->Kind;
    if (kind == 2) {
        if (domestic) {
            stay->DailyRate = DomesticDailyRate;
            stay->DailyRateFraction = QStringLiteral("150%");
            stay->CurrencyId = AContext.CurrencyId(Pln);
        } else if (country) {
            stay->DailyRate = static_cast<Currency>(country->Accomodation);
            stay->DailyRateFraction = QStringLiteral("25%");
            stay->CurrencyId = AContext.CurrencyId(country->CurrencyIso.Value());
        }
        stay->Recalculate();
    } else if (kind == 1) {
        if (domestic)
            stay->CurrencyId = AContext.CurrencyId(Pln);
        else if (country)
            stay->CurrencyId = AContext.CurrencyId(country->CurrencyIso.Value());
        stay->Nights = 1;
    }
}

namespace {

// A foreign trip whose destination country is not found falls back to PLN, so downpayments and
// expenses still get a currency lookup.
std::uint32_t TripCurrency(const TTripEditContext &AContext)
{
    if (IsForeignTrip(AContext.Trip))
        if (TCountry *country = GetDestinationCountry(AContext))
            return AContext.CurrencyId(country->CurrencyIso.Value());
    return AContext.CurrencyId(Pln);
}

} // namespace

void InitNewDownpayment(const TTripEditContext &AContext, TBasicDataObject *AObject)
{
    if (auto *downpayment = dynamic_cast<TDownpayment *>(AObject))
        downpayment->CurrencyId = TripCurrency(AContext);
}

void InitNewExpense(const TTripEditContext &AContext, TBasicDataObject *AObject)
{
    if (auto *expense = dynamic_cast<TGenericExpense *>(AObject))
        expense->CurrencyId = TripCurrency(AContext);
}

void InitNewDestination(const TTripEditContext &AContext, TBasicDataObject *AObject)
{
    if (auto *destination = dynamic_cast<TDestination *>(AObject))
        destination->Country = IsForeignTrip(AContext.Trip)
                                   ? ProposedForeignCountry(AContext.SettingsCountry, AContext.LastCountry)
                                   : CountryPoland;
}

// Poland counts as no proposal, just like 0. Settings of 140 (Poland) with a last country of 0
// give 0, so a new foreign destination may start without a country.
std::uint32_t ProposedForeignCountry(std::uint32_t ASettingsCountry, std::uint32_t ALastCountry)
{
    const auto foreign = [](std::uint32_t ACountry) { return ACountry != 0 && ACountry != CountryPoland; };
    if (foreign(ASettingsCountry))
        return ASettingsCountry;
    return foreign(ALastCountry) ? ALastCountry : 0;
}

bool CellChangeRecalculates(TItemFrameKind AFrame, std::uint32_t ASettlementKind, bool AForeignTrip,
                            std::int32_t AColumn)
{
    // Must come before the comparisons: a missing column is -1 too, so a column of -1 would match
    // the absent cost of a travel row and report a recalculation.
    if (AColumn < 0)
        return false;
    switch (AFrame) {
    case ifTravels: {
        const TTravelColumns c = TravelColumns(ASettlementKind, AForeignTrip);
        return AColumn == c.InvoicedCost || AColumn == c.CalculatedCost || AColumn == c.Currency;
    }
    case ifLocalTravels: {
        const TLocalTravelColumns c = LocalTravelColumns(ASettlementKind, AForeignTrip);
        return AColumn == c.InvoicedCost || AColumn == c.CalculatedCost || AColumn == c.Currency;
    }
    case ifStays: {
        const TStayColumns c = StayColumns(ASettlementKind, AForeignTrip);
        // Tested by exclusion, unlike the other frames: on an invoiced foreign stay, columns 1 and
        // 2 recalculate, while 0 and 3 do not.
        return AColumn != c.Place && AColumn != c.Stage;
    }
    case ifAllowances: {
        const TAllowanceColumns c = AllowanceColumns(AForeignTrip);
        return AColumn == c.Amount || AColumn == c.Currency;
    }
    case ifGenericExpenses:
    case ifDownpayments:
        return AColumn == 0 || AColumn == 1;
    }
    return false;
}

bool ItemCountChangesTabCaptions(TItemFrameKind AFrame)
{
    return AFrame == ifTravels || AFrame == ifStays;
}

} // namespace Triprules
