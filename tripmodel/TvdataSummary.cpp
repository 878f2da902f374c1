// The per-currency settlement of a trip.

#include "Tvdata.h"

#include "core/Accountance.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"

#include <array>
#include <map>
#include <memory>
#include <set>

namespace {

Currency PositivePart(Currency AValue)
{
    return AValue > Currency() ? AValue : Currency();
}

} // namespace

// ---------------------------------------------------------------------------------------
// One currency

TTripSummaryRecord::TTripSummaryRecord(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), CurrencyId(this, 0, TRIPSUMMARYRECORD_CURRENCY),
      Denominator(this, 1, TRIPSUMMARYRECORD_DENOMINATOR), ExchangeRate(this, 1, TRIPSUMMARYRECORD_EXCHANGERATE),
      ExchangeRateDate(this, Now(), TRIPSUMMARYRECORD_EXCHANGERATEDATE), Trip(this, 0, TRIPSUMMARYRECORD_TRIP)
{
}

TTripSummaryRecord::~TTripSummaryRecord() = default;

Currency TTripSummaryRecord::ToPLN(Currency AAmount)
{
    return ConvertByExchangeRate(AAmount, ExchangeRate,
                                 static_cast<std::int32_t>(static_cast<std::uint32_t>(Denominator)), 2);
}

Currency TTripSummaryRecord::TotalCost()
{
    Currency total;
    for (std::int32_t i = tsStaysCalculatedCost; i <= tsGenericExpenses; ++i)
        total += Totals[i];
    return total;
}

Currency TTripSummaryRecord::CostToRefund()
{
    return PositivePart(TotalCost() - Totals[tsDownpayments]);
}

Currency TTripSummaryRecord::DownpaymentsToReturn()
{
    return PositivePart(Totals[tsDownpayments] - TotalCost());
}

Currency TTripSummaryRecord::StaysCalculatedCostPLN()
{
    return ToPLN(Totals[tsStaysCalculatedCost]);
}

Currency TTripSummaryRecord::StaysInvoicedCostPLN()
{
    return ToPLN(Totals[tsStaysInvoicedCost]);
}

Currency TTripSummaryRecord::TravelsCalculatedCostPLN()
{
    return ToPLN(Totals[tsTravelsCalculatedCost]);
}

Currency TTripSummaryRecord::TravelsInvoicedCostPLN()
{
    return ToPLN(Totals[tsTravelsInvoicedCost]);
}

Currency TTripSummaryRecord::AllowancesPLN()
{
    return ToPLN(Totals[tsAllowances]);
}

Currency TTripSummaryRecord::LocalTravelsCalculatedCostPLN()
{
    return ToPLN(Totals[tsLocalTravelsCalculatedCost]);
}

Currency TTripSummaryRecord::LocalTravelsInvoicedCostPLN()
{
    return ToPLN(Totals[tsLocalTravelsInvoicedCost]);
}

Currency TTripSummaryRecord::GenericExpensesPLN()
{
    return ToPLN(Totals[tsGenericExpenses]);
}

Currency TTripSummaryRecord::DownpaymentsPLN()
{
    return ToPLN(Totals[tsDownpayments]);
}

Currency TTripSummaryRecord::TotalCostPLN()
{
    return ToPLN(TotalCost());
}

Currency TTripSummaryRecord::CostToRefundPLN()
{
    return ToPLN(CostToRefund());
}

Currency TTripSummaryRecord::DownpaymentsToReturnPLN()
{
    return ToPLN(DownpaymentsToReturn());
}

void TTripSummaryRecord::ClearTotals()
{
    for (Currency &total : Totals)
        total = Currency();
}

// ---------------------------------------------------------------------------------------
// The summary list

TTripSummary::TTripSummary(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicObjectList(otTripSummaryRecord, AParent, ALinkColumn)
{
    FQuery->SetObjectType(lqTripSummary);
}

TTripSummary::~TTripSummary() = default;

TTripSummaryRecord *TTripSummary::NotDeletedRecord(std::int32_t AN)
{
    return dynamic_cast<TTripSummaryRecord *>(GetNotDeletedItem(AN));
}

TTripSummaryRecord *TTripSummary::Record(std::int32_t AIndex)
{
    return dynamic_cast<TTripSummaryRecord *>(GetItem(AIndex));
}

std::int32_t TTripSummary::ClearTotals()
{
    std::int32_t count = 0;
    for (; TTripSummaryRecord *record = NotDeletedRecord(count); ++count)
        record->ClearTotals();
    return count;
}

Currency TTripSummary::SumPLN(Currency (TTripSummaryRecord::*AValue)())
{
    Currency total;
    for (std::int32_t i = 0; TTripSummaryRecord *record = NotDeletedRecord(i); ++i)
        total += (record->*AValue)();
    return total;
}

Currency TTripSummary::StaysCalculatedCostPLN()
{
    return SumPLN(&TTripSummaryRecord::StaysCalculatedCostPLN);
}

Currency TTripSummary::StaysInvoicedCostPLN()
{
    return SumPLN(&TTripSummaryRecord::StaysInvoicedCostPLN);
}

Currency TTripSummary::TravelsCalculatedCostPLN()
{
    return SumPLN(&TTripSummaryRecord::TravelsCalculatedCostPLN);
}

Currency TTripSummary::TravelsInvoicedCostPLN()
{
    return SumPLN(&TTripSummaryRecord::TravelsInvoicedCostPLN);
}

Currency TTripSummary::AllowancesPLN()
{
    return SumPLN(&TTripSummaryRecord::AllowancesPLN);
}

Currency TTripSummary::LocalTravelsCalculatedCostPLN()
{
    return SumPLN(&TTripSummaryRecord::LocalTravelsCalculatedCostPLN);
}

Currency TTripSummary::LocalTravelsInvoicedCostPLN()
{
    return SumPLN(&TTripSummaryRecord::LocalTravelsInvoicedCostPLN);
}

Currency TTripSummary::GenericExpensesPLN()
{
    return SumPLN(&TTripSummaryRecord::GenericExpensesPLN);
}

Currency TTripSummary::TotalCostPLN()
{
    return StaysCalculatedCostPLN() + StaysInvoicedCostPLN() + TravelsCalculatedCostPLN() + TravelsInvoicedCostPLN()
           + AllowancesPLN() + LocalTravelsCalculatedCostPLN() + LocalTravelsInvoicedCostPLN() + GenericExpensesPLN();
}

Currency TTripSummary::DownpaymentsPLN()
{
    return SumPLN(&TTripSummaryRecord::DownpaymentsPLN);
}

Currency TTripSummary::CostToRefundPLN()
{
    return PositivePart(TotalCostPLN() - DownpaymentsPLN());
}

Currency TTripSummary::DownpaymentsToReturnPLN()
{
    return PositivePart(DownpaymentsPLN() - TotalCostPLN());
}

TTripSummaryRecord *TTripSummary::FindByCurrency(std::uint32_t ACurrency)
{
    for (std::int32_t i = 0; TTripSummaryRecord *record = NotDeletedRecord(i); ++i)
        if (record->CurrencyId == ACurrency)
            return record;
    return nullptr;
}

TTripSummaryRecord *TTripSummary::FindByCurrencyCode(const QByteArray &ACode)
{
    return FindByCurrency(CurrencyIdByCode(ACode));
}

bool TTripSummary::IsPLNOnly()
{
    const std::int32_t count = GetItemCount();
    if (count == 0)
        return true;
    if (count > 1)
        return false;
    TTripSummaryRecord *record = Record(0);
    return record != nullptr && record->CurrencyId == CurrencyIdByCode("PLN");
}

namespace {

// The currency in which an item is settled. An item whose currency was never set would
// otherwise drop out of the settlement unseen, so an amount in it counts in PLN, the
// currency of the settlement and of every domestic and mileage rate.
class TCurrencyResolver
{
public:
    std::uint32_t Of(std::uint32_t ACurrency, Currency AFirst, Currency ASecond = Currency())
    {
        if (ACurrency != 0 || (AFirst == Currency() && ASecond == Currency()))
            return ACurrency;
        if (!FPLNKnown) {
            FPLN = CurrencyIdByCode("PLN");
            FPLNKnown = true;
        }
        return FPLN;
    }

private:
    std::uint32_t FPLN = 0;
    bool FPLNKnown = false;
};

std::uint32_t DenominatorOf(std::uint32_t ACurrency)
{
    if (auto *currency = dynamic_cast<TCurrency *>(CurrenciesList()->FindItemById(ACurrency)))
        return currency->Denominator;
    return 1; // a currency the table lacks: its rate refers to one unit
}

// The item that stands in the totals for AItem.
template <class T>
T *Counted(T *AItem, const TBasicDataObject *AReplaced, TBasicDataObject *AReplacement)
{
    if (AItem != AReplaced || AReplacement == nullptr)
        return AItem;
    return dynamic_cast<T *>(AReplacement);
}

// Sums of many amounts: exact past what the money type holds.
using TWideSum = __int128;

bool WithinLimit(TWideSum ARaw)
{
    // Within to the grosz as shown, halves away from zero (as AmountWithinLimit).
    const TWideSum bound = TWideSum(AmountLimit().Raw) + 50;
    return ARaw > -bound && ARaw < bound;
}

TWideSum PositivePart(TWideSum AValue)
{
    return AValue > 0 ? AValue : 0;
}

} // namespace

bool TripTotalsWithinLimit(TTrip *ATrip, const TBasicDataObject *AReplaced, TBasicDataObject *AReplacement)
{
    if (ATrip == nullptr || ATrip->Travels == nullptr || ATrip->Summary == nullptr)
        return true;
    TCurrencyResolver resolve;
    using TSums = std::array<TWideSum, TTripSummaryRecord::TotalsCount>;
    std::map<std::uint32_t, TSums> sums;
    auto add = [&sums](std::uint32_t ACurrency, TTripSummaryRecord::TTotal ATotal, Currency AAmount) {
        // A currency without a record is not counted (as in the rebuild).
        if (ACurrency >= 1 && ACurrency <= BuiltInCurrencyCount)
            sums.try_emplace(ACurrency, TSums{}).first->second[ATotal] += AAmount.Raw;
    };
    for (std::int32_t i = 0; TStay *s = ATrip->Stays->NotDeletedItem(i); ++i) {
        TStay *stay = Counted(s, AReplaced, AReplacement);
        const std::uint32_t c = resolve.Of(stay->CurrencyId, stay->InvoicedCost, stay->CalculatedCost);
        add(c, TTripSummaryRecord::tsStaysInvoicedCost, stay->InvoicedCost);
        add(c, TTripSummaryRecord::tsStaysCalculatedCost, stay->CalculatedCost);
    }
    for (std::int32_t i = 0; TTravel *l = ATrip->Travels->NotDeletedItem(i); ++i) {
        TTravel *leg = Counted(l, AReplaced, AReplacement);
        const std::uint32_t c = resolve.Of(leg->CurrencyId, leg->InvoicedCost, leg->CalculatedCost);
        add(c, TTripSummaryRecord::tsTravelsInvoicedCost, leg->InvoicedCost);
        add(c, TTripSummaryRecord::tsTravelsCalculatedCost, leg->CalculatedCost);
    }
    for (std::int32_t i = 0; TAllowance *a = ATrip->Allowances->NotDeletedItem(i); ++i) {
        TAllowance *allowance = Counted(a, AReplaced, AReplacement);
        add(resolve.Of(allowance->CurrencyId, allowance->Amount), TTripSummaryRecord::tsAllowances, allowance->Amount);
    }
    for (std::int32_t i = 0; TLocalTravel *t = ATrip->LocalTravels->NotDeletedItem(i); ++i) {
        TLocalTravel *travel = Counted(t, AReplaced, AReplacement);
        const std::uint32_t c = resolve.Of(travel->CurrencyId, travel->InvoicedCost, travel->CalculatedCost);
        add(c, TTripSummaryRecord::tsLocalTravelsInvoicedCost, travel->InvoicedCost);
        add(c, TTripSummaryRecord::tsLocalTravelsCalculatedCost, travel->CalculatedCost);
    }
    for (std::int32_t i = 0; TGenericExpense *e = ATrip->GenericExpenses->NotDeletedItem(i); ++i) {
        TGenericExpense *expense = Counted(e, AReplaced, AReplacement);
        add(resolve.Of(expense->CurrencyId, expense->Amount), TTripSummaryRecord::tsGenericExpenses, expense->Amount);
    }
    for (std::int32_t i = 0; TDownpayment *d = ATrip->Downpayments->NotDeletedItem(i); ++i) {
        TDownpayment *advance = Counted(d, AReplaced, AReplacement);
        add(resolve.Of(advance->CurrencyId, advance->Amount), TTripSummaryRecord::tsDownpayments, advance->Amount);
    }

    // Each total, in its currency and in PLN, as the record and the summary make them; a new
    // currency is settled at rate 1 until its rate is set.
    TSums pln{};
    for (const auto &[currency, totals] : sums) {
        double rate = 1;
        std::int32_t unit = static_cast<std::int32_t>(DenominatorOf(currency));
        if (TTripSummaryRecord *record = ATrip->Summary->FindByCurrency(currency)) {
            rate = record->ExchangeRate;
            unit = static_cast<std::int32_t>(static_cast<std::uint32_t>(record->Denominator));
        }
        TWideSum cost = 0;
        for (std::int32_t k = TTripSummaryRecord::tsStaysCalculatedCost; k <= TTripSummaryRecord::tsGenericExpenses; ++k)
            cost += totals[std::size_t(k)];
        const TWideSum advances = totals[TTripSummaryRecord::tsDownpayments];
        std::array<TWideSum, TTripSummaryRecord::TotalsCount + 3> own{};
        std::copy(totals.begin(), totals.end(), own.begin());
        own[TTripSummaryRecord::TotalsCount] = cost;
        own[TTripSummaryRecord::TotalsCount + 1] = PositivePart(cost - advances);
        own[TTripSummaryRecord::TotalsCount + 2] = PositivePart(advances - cost);
        for (std::size_t k = 0; k < own.size(); ++k) {
            if (!WithinLimit(own[k]))
                return false;
            try {
                const Currency converted =
                    ConvertByExchangeRate(Currency::FromRaw(static_cast<std::int64_t>(own[k])), rate, unit, 2);
                if (!WithinLimit(converted.Raw))
                    return false;
                if (k < pln.size())
                    pln[k] += converted.Raw;
            } catch (const EConvertError &) {
                return false; // past what the money type holds
            }
        }
    }
    TWideSum costPLN = 0;
    for (std::int32_t k = TTripSummaryRecord::tsStaysCalculatedCost; k <= TTripSummaryRecord::tsGenericExpenses; ++k)
        costPLN += pln[std::size_t(k)];
    const TWideSum advancesPLN = pln[TTripSummaryRecord::tsDownpayments];
    for (const TWideSum total : pln)
        if (!WithinLimit(total))
            return false;
    return WithinLimit(costPLN) && WithinLimit(PositivePart(costPLN - advancesPLN))
           && WithinLimit(PositivePart(advancesPLN - costPLN));
}

void TTripSummary::RebuildSummary()
{
    auto *trip = dynamic_cast<TTrip *>(GetParent());
    if (trip == nullptr || trip->Travels == nullptr)
        return;
    TCurrencyResolver resolve;

    // Currencies in use.
    std::set<std::uint32_t> used;
    auto use = [&used](std::uint32_t ACurrency) {
        if (ACurrency >= 1 && ACurrency <= BuiltInCurrencyCount)
            used.insert(ACurrency);
    };
    for (std::int32_t i = 0; TTravel *leg = trip->Travels->NotDeletedItem(i); ++i)
        use(resolve.Of(leg->CurrencyId, leg->InvoicedCost, leg->CalculatedCost));
    for (std::int32_t i = 0; TStay *stay = trip->Stays->NotDeletedItem(i); ++i)
        use(resolve.Of(stay->CurrencyId, stay->InvoicedCost, stay->CalculatedCost));
    for (std::int32_t i = 0; TAllowance *allowance = trip->Allowances->NotDeletedItem(i); ++i)
        use(resolve.Of(allowance->CurrencyId, allowance->Amount));
    for (std::int32_t i = 0; TLocalTravel *travel = trip->LocalTravels->NotDeletedItem(i); ++i)
        use(resolve.Of(travel->CurrencyId, travel->InvoicedCost, travel->CalculatedCost));
    for (std::int32_t i = 0; TGenericExpense *expense = trip->GenericExpenses->NotDeletedItem(i); ++i)
        use(resolve.Of(expense->CurrencyId, expense->Amount));
    for (std::int32_t i = 0; TDownpayment *advance = trip->Downpayments->NotDeletedItem(i); ++i)
        use(resolve.Of(advance->CurrencyId, advance->Amount));

    ClearTotals();
    // Totals past the limits are not made: they would show other grosze than they hold, or
    // not fit the money type. Whoever saves or prints the trip refuses it then.
    FTotalsBeyondLimit = !TripTotalsWithinLimit(trip);

    // Records of currencies no longer in use go; the next record takes the position.
    for (std::int32_t n = 0; TTripSummaryRecord *record = NotDeletedRecord(n);) {
        if (used.count(record->CurrencyId) != 0)
            ++n;
        else
            MarkDeleted(record);
    }

    // New currencies get a record with rate 1 until the user sets the rate.
    for (std::uint32_t c = 1; c <= BuiltInCurrencyCount; ++c) {
        if (used.count(c) == 0 || FindByCurrency(c) != nullptr)
            continue;
        std::unique_ptr<TBasicDataObject> object(CreateDataObject(otTripSummaryRecord));
        auto *record = dynamic_cast<TTripSummaryRecord *>(object.get());
        if (record == nullptr) {
            object = std::make_unique<TTripSummaryRecord>();
            record = static_cast<TTripSummaryRecord *>(object.get());
        }
        record->FInserted = true;
        record->CurrencyId = c;
        record->Denominator = DenominatorOf(c);
        AddItem(object.release());
    }

    // The totals; an item whose currency has no record is not counted.
    auto add = [this](std::uint32_t ACurrency, TTripSummaryRecord::TTotal ATotal, Currency AAmount) {
        if (FTotalsBeyondLimit)
            return;
        if (TTripSummaryRecord *record = FindByCurrency(ACurrency))
            record->Totals[ATotal] += AAmount;
    };
    for (std::int32_t i = 0; TStay *stay = trip->Stays->NotDeletedItem(i); ++i) {
        const std::uint32_t c = resolve.Of(stay->CurrencyId, stay->InvoicedCost, stay->CalculatedCost);
        add(c, TTripSummaryRecord::tsStaysInvoicedCost, stay->InvoicedCost);
        add(c, TTripSummaryRecord::tsStaysCalculatedCost, stay->CalculatedCost);
    }
    for (std::int32_t i = 0; TTravel *leg = trip->Travels->NotDeletedItem(i); ++i) {
        const std::uint32_t c = resolve.Of(leg->CurrencyId, leg->InvoicedCost, leg->CalculatedCost);
        add(c, TTripSummaryRecord::tsTravelsInvoicedCost, leg->InvoicedCost);
        add(c, TTripSummaryRecord::tsTravelsCalculatedCost, leg->CalculatedCost);
    }
    for (std::int32_t i = 0; TAllowance *allowance = trip->Allowances->NotDeletedItem(i); ++i)
        add(resolve.Of(allowance->CurrencyId, allowance->Amount), TTripSummaryRecord::tsAllowances, allowance->Amount);
    for (std::int32_t i = 0; TLocalTravel *travel = trip->LocalTravels->NotDeletedItem(i); ++i) {
        const std::uint32_t c = resolve.Of(travel->CurrencyId, travel->InvoicedCost, travel->CalculatedCost);
        add(c, TTripSummaryRecord::tsLocalTravelsInvoicedCost, travel->InvoicedCost);
        add(c, TTripSummaryRecord::tsLocalTravelsCalculatedCost, travel->CalculatedCost);
    }
    for (std::int32_t i = 0; TGenericExpense *expense = trip->GenericExpenses->NotDeletedItem(i); ++i)
        add(resolve.Of(expense->CurrencyId, expense->Amount), TTripSummaryRecord::tsGenericExpenses, expense->Amount);
    for (std::int32_t i = 0; TDownpayment *advance = trip->Downpayments->NotDeletedItem(i); ++i)
        add(resolve.Of(advance->CurrencyId, advance->Amount), TTripSummaryRecord::tsDownpayments, advance->Amount);

    trip->TotalTravelsCalculatedCost = TravelsCalculatedCostPLN();
    trip->TotalTravelsInvoicedCost = TravelsInvoicedCostPLN();
    trip->TotalStaysCalculatedCost = StaysCalculatedCostPLN();
    trip->TotalStaysInvoicedCost = StaysInvoicedCostPLN();
    trip->TotalLocalTravelsCalculatedCost = LocalTravelsCalculatedCostPLN();
    trip->TotalLocalTravelsInvoicedCost = LocalTravelsInvoicedCostPLN();
    trip->TotalAllowances = AllowancesPLN();
    trip->TotalGenericExpenses = GenericExpensesPLN();
    trip->TotalCost = TotalCostPLN();
    trip->TotalDownpayments = DownpaymentsPLN();
    trip->TotalCostToRefund = CostToRefundPLN();
    trip->DownpaymentsToReturn = DownpaymentsToReturnPLN();
}
