// The per-currency settlement of a trip.

#include "Tvdata.h"

#include "core/Accountance.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// Floors a difference at zero. Callers take costs less advances and advances less costs, so at
// most one of the two is above zero: costs 130 and advances 100 give 30 and 0.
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

// Uses the record's own rate and denominator. TTotalsMaker::WithinLimits makes the same call with
// the same last argument; change both together, or the check would test other amounts than the
// ones shown.
Currency TTripSummaryRecord::ToPLN(Currency AAmount)
{
    return ConvertByExchangeRate(AAmount, ExchangeRate,
                                 static_cast<std::int32_t>(static_cast<std::uint32_t>(Denominator)), 2);
}

// Adds every kind whose index lies between the two ends of the loop, so the order of the TTotal
// constants decides what counts as cost. WithinLimits runs over the same range.
Currency TTripSummaryRecord::TotalCost()
{
    Currency total;
    for (std::int32_t i = tsStaysCalculatedCost; i <= tsGenericExpenses; ++i)
        total += Totals[i];
    return total;
}

// In the record's own currency: costs 500 against advances 300 give 200 here and 0 from
// DownpaymentsToReturn; equal sums give 0 from both.
Currency TTripSummaryRecord::CostToRefund()
{
    return PositivePart(TotalCost() - Totals[tsDownpayments]);
}

Currency TTripSummaryRecord::DownpaymentsToReturn()
{
    return PositivePart(Totals[tsDownpayments] - TotalCost());
}

// The PLN getters of a record share one signature, without arguments, because TTripSummary::SumPLN
// calls them through a pointer to member.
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

// Converts the sum in one step, while TTripSummary::TotalCostPLN adds kinds converted one at a
// time, so any rounding in the conversion falls at different points in the two.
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

// Zeroes the amounts and nothing else: currency, rate, denominator and rate date stay, so a
// rebuild does not lose a rate already set.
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

// Gives null past the last record that is not deleted, and the loops over the summary stop on that
// null. An item of another type would also give null and end such a loop early.
TTripSummaryRecord *TTripSummary::NotDeletedRecord(std::int32_t AN)
{
    return dynamic_cast<TTripSummaryRecord *>(GetNotDeletedItem(AN));
}

// Counts positions in the whole list, where an item marked deleted can still hold a place;
// NotDeletedRecord counts without those.
TTripSummaryRecord *TTripSummary::Record(std::int32_t AIndex)
{
    return dynamic_cast<TTripSummaryRecord *>(GetItem(AIndex));
}

// The loop counter doubles as the result, the number of records cleared. Deleted records keep
// their amounts.
std::int32_t TTripSummary::ClearTotals()
{
    std::int32_t count = 0;
    for (; TTripSummaryRecord *record = NotDeletedRecord(count); ++count)
        record->ClearTotals();
    return count;
}

// Converts each record by its own rate before adding, as amounts in different currencies cannot be
// summed directly: records worth 430 and 200 in PLN give 630. An empty summary gives zero.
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

// Adds the eight kinds of cost and leaves the advances out. A new kind of cost has to be added
// here by hand, besides falling within the index range that TTripSummaryRecord::TotalCost runs
// over.
Currency TTripSummary::TotalCostPLN()
{
    return StaysCalculatedCostPLN() + StaysInvoicedCostPLN() + TravelsCalculatedCostPLN() + TravelsInvoicedCostPLN()
           + AllowancesPLN() + LocalTravelsCalculatedCostPLN() + LocalTravelsInvoicedCostPLN() + GenericExpensesPLN();
}

Currency TTripSummary::DownpaymentsPLN()
{
    return SumPLN(&TTripSummaryRecord::DownpaymentsPLN);
}

// Nets across currencies, in PLN. If one currency is short by 200 PLN and another has 150 PLN of
// advances to spare, this gives 50 and DownpaymentsToReturnPLN gives 0, although the two records
// by themselves report 200 and 150.
Currency TTripSummary::CostToRefundPLN()
{
    return PositivePart(TotalCostPLN() - DownpaymentsPLN());
}

Currency TTripSummary::DownpaymentsToReturnPLN()
{
    return PositivePart(DownpaymentsPLN() - TotalCostPLN());
}

// Null means that no live record has the currency. RebuildSummary creates a record only on that
// answer, which keeps it from adding a second one for the same currency.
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
    // With no records there is no other currency to show, so an empty summary counts as PLN only.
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
    // An item without a currency is moved to PLN when either amount differs from zero, negative
    // amounts included: id 0 with 0 and 12.50 gives PLN. With both amounts zero the id 0 is passed
    // on, and SumsOf then skips the item, so no PLN entry appears for an empty item.
    std::uint32_t Of(std::uint32_t ACurrency, Currency AFirst, Currency ASecond = Currency())
    {
        if (ACurrency != 0 || (AFirst == Currency() && ASecond == Currency()))
            return ACurrency;
        // The table is asked once per resolver, however many items lack a currency. A separate
        // flag records this, so that the value of FPLN need not tell whether the lookup was made.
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

// Serves both the new records of RebuildSummary and the check of a currency that has no record
// yet, so the check converts with the unit that the record will get.
std::uint32_t DenominatorOf(std::uint32_t ACurrency)
{
    if (auto *currency = dynamic_cast<TCurrency *>(CurrenciesList()->FindItemById(ACurrency)))
        return currency->Denominator;
    return 1; // a currency the table lacks: its rate refers to one unit
}

// Sums of many amounts: exact past what the money type holds.
using TWideSum = __int128;
using TWideSums = std::array<TWideSum, TTripSummaryRecord::TotalsCount>;

bool WithinLimit(TWideSum ARaw)
{
    // Within to the grosz as shown, halves away from zero (as AmountWithinLimit).
    const TWideSum bound = TWideSum(AmountLimit().Raw) + 50;
    // Strict on both sides: were the limit 1000 raw units, the bound would be 1050, so 1049 and
    // -1049 pass while 1050 and -1050 do not.
    return ARaw > -bound && ARaw < bound;
}

// The counterpart for wide sums, which lets WithinLimits form the differences before it is known
// whether they fit the money type.
TWideSum PositivePart(TWideSum AValue)
{
    return AValue > 0 ? AValue : 0;
}

// The totals of one currency the trip uses, in the order the currencies first appear.
struct TCurrencySums
{
    std::uint32_t Currency = 0;
    // Raw money units, indexed by TTripSummaryRecord::TTotal. The braces start each sum at zero,
    // which the additions in Collect rely on.
    TWideSums Sums{};
};

// Every not deleted item of a list as the totals count it: the item a change replaces is
// replaced, or left out when nothing stands for it.
template <class T, class F>
void ForEachCounted(TBasicObjectList *AList, const TTotalsChange &AChange, F AVisit)
{
    // A list the trip does not have adds nothing to the totals.
    if (AList == nullptr)
        return;
    const std::int32_t count = AList->GetItemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        TBasicDataObject *object = AList->GetItem(i);
        // Tested before the change is looked at, so a replacement offered for an item already
        // deleted is not counted either.
        if (object == nullptr || object->FDeleted)
            continue;
        // Matches by identity, not by content. Null objects have been skipped above, so a change
        // with a null Item matches nothing and the list is counted as it stands.
        if (object == AChange.Item) {
            if (AChange.Replacement == nullptr)
                continue;
            object = AChange.Replacement;
        }
        // The cast comes after the swap, so a replacement must be of the list's item type too, or
        // it is left out.
        if (auto *item = dynamic_cast<T *>(object))
            AVisit(*item);
    }
}

// The one making of a trip's totals: per currency from the items, then each total in its
// currency and in PLN held to the limits of typed amounts. The rebuild keeps what it makes;
// a check asks it with a change in hand.
class TTotalsMaker
{
public:
    TTotalsMaker(TTrip *ATrip, const TTotalsChange &AChange) : FTrip(ATrip), FChange(AChange) {}

    // Filled by Collect, with one entry per currency, and read by WithinLimits and RebuildSummary.
    std::vector<TCurrencySums> Sums;

    // Call it once per maker and before WithinLimits: it adds to what Sums already holds, so a
    // second call would double each total. Amounts are added in raw units without conversion;
    // rates come in only later.
    void Collect()
    {
        // For items that carry two amounts. Both go to the same currency entry, and the resolver
        // sees both, so an unset currency with 0 invoiced and 80 calculated adds 80 to the
        // calculated total in PLN. The Kind of an item plays no part.
        const auto both = [this](std::uint32_t ACurrency, Currency AInvoiced, Currency ACalculated,
                                 TTripSummaryRecord::TTotal AInvoicedTotal, TTripSummaryRecord::TTotal ACalculatedTotal) {
            TWideSums *sums = SumsOf(FResolve.Of(ACurrency, AInvoiced, ACalculated));
            if (sums == nullptr)
                return;
            (*sums)[std::size_t(AInvoicedTotal)] += AInvoiced.Raw;
            (*sums)[std::size_t(ACalculatedTotal)] += ACalculated.Raw;
        };
        const auto one = [this](std::uint32_t ACurrency, Currency AAmount, TTripSummaryRecord::TTotal ATotal) {
            if (TWideSums *sums = SumsOf(FResolve.Of(ACurrency, AAmount)))
                (*sums)[std::size_t(ATotal)] += AAmount.Raw;
        };
        ForEachCounted<TStay>(FTrip->Stays, FChange, [&](TStay &AStay) {
            both(AStay.CurrencyId, AStay.InvoicedCost, AStay.CalculatedCost, TTripSummaryRecord::tsStaysInvoicedCost,
                 TTripSummaryRecord::tsStaysCalculatedCost);
        });
        ForEachCounted<TTravel>(FTrip->Travels, FChange, [&](TTravel &ALeg) {
            both(ALeg.CurrencyId, ALeg.InvoicedCost, ALeg.CalculatedCost, TTripSummaryRecord::tsTravelsInvoicedCost,
                 TTripSummaryRecord::tsTravelsCalculatedCost);
        });
        ForEachCounted<TAllowance>(FTrip->Allowances, FChange, [&](TAllowance &AAllowance) {
            one(AAllowance.CurrencyId, AAllowance.Amount, TTripSummaryRecord::tsAllowances);
        });
        ForEachCounted<TLocalTravel>(FTrip->LocalTravels, FChange, [&](TLocalTravel &ATravel) {
            both(ATravel.CurrencyId, ATravel.InvoicedCost, ATravel.CalculatedCost,
                 TTripSummaryRecord::tsLocalTravelsInvoicedCost, TTripSummaryRecord::tsLocalTravelsCalculatedCost);
        });
        ForEachCounted<TGenericExpense>(FTrip->GenericExpenses, FChange, [&](TGenericExpense &AExpense) {
            one(AExpense.CurrencyId, AExpense.Amount, TTripSummaryRecord::tsGenericExpenses);
        });
        ForEachCounted<TDownpayment>(FTrip->Downpayments, FChange, [&](TDownpayment &AAdvance) {
            one(AAdvance.CurrencyId, AAdvance.Amount, TTripSummaryRecord::tsDownpayments);
        });
    }

    // Each total, in its currency and in PLN, as the record and the summary make them; a new
    // currency is settled at rate 1 until its rate is set.
    bool WithinLimits() const
    {
        // The trip-wide sums in PLN by kind, gathered over the currencies in the way
        // TTripSummary::SumPLN does from the records.
        TWideSums pln{};
        for (const TCurrencySums &c : Sums) {
            double rate = 1;
            std::int32_t unit = 0;
            // A rate in the change goes before the stored one, so that a new rate can be tried
            // before it is written to the record. RateCurrency 0 means that the change has no
            // rate.
            if (FChange.RateCurrency != 0 && FChange.RateCurrency == c.Currency) {
                rate = FChange.Rate;
                unit = static_cast<std::int32_t>(FChange.Denominator);
            } else if (TTripSummaryRecord *record = FTrip->Summary->FindByCurrency(c.Currency)) {
                rate = record->ExchangeRate;
                unit = static_cast<std::int32_t>(static_cast<std::uint32_t>(record->Denominator));
            } else {
                // Must match what RebuildSummary gives a new record, namely the rate 1 of the
                // constructor and the denominator from DenominatorOf.
                unit = static_cast<std::int32_t>(DenominatorOf(c.Currency));
            }
            TWideSum cost = 0;
            for (std::int32_t k = TTripSummaryRecord::tsStaysCalculatedCost; k <= TTripSummaryRecord::tsGenericExpenses;
                 ++k)
                cost += c.Sums[std::size_t(k)];
            const TWideSum advances = c.Sums[TTripSummaryRecord::tsDownpayments];
            // Holds the stored totals at their own indexes and then three derived amounts: the
            // cost, what is to be refunded and what is to be returned. One loop can so test all of
            // them in both currencies.
            std::array<TWideSum, TTripSummaryRecord::TotalsCount + 3> own{};
            std::copy(c.Sums.begin(), c.Sums.end(), own.begin());
            own[TTripSummaryRecord::TotalsCount] = cost;
            own[TTripSummaryRecord::TotalsCount + 1] = PositivePart(cost - advances);
            own[TTripSummaryRecord::TotalsCount + 2] = PositivePart(advances - cost);
            for (std::size_t k = 0; k < own.size(); ++k) {
                // Comes before the cast to 64 bits below, so a sum too wide for it is refused
                // instead of being cut.
                if (!WithinLimit(own[k]))
                    return false;
                try {
                    const Currency converted =
                        ConvertByExchangeRate(Currency::FromRaw(static_cast<std::int64_t>(own[k])), rate, unit, 2);
                    // An amount within the limit can pass it once converted: with a limit of 1000,
                    // an amount of 300 that converts to 1200 is refused here.
                    if (!WithinLimit(converted.Raw))
                        return false;
                    // The three derived amounts are tested but not carried over, since the trip's
                    // cost and differences are made anew below from the sums by kind.
                    if (k < pln.size())
                        pln[k] += converted.Raw;
                } catch (const EConvertError &) {
                    return false; // past what the money type holds
                }
            }
        }
        // Currencies that pass one by one can still fail together: with a limit of 100, two
        // currencies worth 60 PLN each make a cost of 120.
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

private:
    // The sums of a currency, made at its first item; a currency without a record in the
    // built-in table is not counted.
    TWideSums *SumsOf(std::uint32_t ACurrency)
    {
        // Id 0 reaches this point from items without currency or amount. The upper bound is that
        // of the loop in RebuildSummary that creates records, so each entry made here can get one.
        if (ACurrency < 1 || ACurrency > BuiltInCurrencyCount)
            return nullptr;
        for (TCurrencySums &c : Sums)
            if (c.Currency == ACurrency)
                return &c.Sums;
        Sums.push_back({ACurrency, {}});
        // The pointer holds only until another currency makes the vector grow, so callers add to
        // it at once and do not keep it.
        return &Sums.back().Sums;
    }

    TTrip *FTrip;
    // Held by value: the rebuild hands a temporary.
    const TTotalsChange FChange;
    TCurrencyResolver FResolve;
};

} // namespace

// Tells whether the totals would stay within the limits if the change were made. It works on sums
// of its own and writes nothing to the trip or its summary.
bool TripTotalsWithinLimit(TTrip *ATrip, const TTotalsChange &AChange)
{
    // Such a trip is not settled here, so nothing can be exceeded. The summary is needed because
    // WithinLimits looks up the stored rates in it.
    if (ATrip == nullptr || ATrip->Travels == nullptr || ATrip->Summary == nullptr)
        return true;
    TTotalsMaker totals(ATrip, AChange);
    totals.Collect();
    return totals.WithinLimits();
}

// The order of steps matters: sums are collected from the items, old amounts cleared, records
// matched to the currencies in use, limits checked, amounts stored, and last the trip's own totals
// copied from the records. Without a trip as parent, or without its travels, everything is left as
// it was.
void TTripSummary::RebuildSummary()
{
    auto *trip = dynamic_cast<TTrip *>(GetParent());
    if (trip == nullptr || trip->Travels == nullptr)
        return;
    TTotalsMaker totals(trip, TTotalsChange());
    totals.Collect();
    // Clearing before the limit check means that a refused rebuild leaves zeros, not the amounts
    // of an earlier state.
    ClearTotals();

    // Records of currencies no longer in use go; the next record takes the position.
    const auto used = [&totals](std::uint32_t ACurrency) {
        return std::any_of(totals.Sums.begin(), totals.Sums.end(),
                           [ACurrency](const TCurrencySums &c) { return c.Currency == ACurrency; });
    };
    // Records that stay keep the rate and date they have, as only their amounts were cleared.
    for (std::int32_t n = 0; TTripSummaryRecord *record = NotDeletedRecord(n);) {
        if (used(record->CurrencyId))
            ++n;
        else
            MarkDeleted(record);
    }

    // New currencies get a record with rate 1 until the user sets the rate, in the order of
    // their ids.
    for (std::uint32_t c = 1; c <= BuiltInCurrencyCount; ++c) {
        // Deleted records are not found here, so a currency that was dropped and comes back gets a
        // new record, not its former rate.
        if (!used(c) || FindByCurrency(c) != nullptr)
            continue;
        std::unique_ptr<TBasicDataObject> object(CreateDataObject(otTripSummaryRecord));
        auto *record = dynamic_cast<TTripSummaryRecord *>(object.get());
        // When the factory gives nothing or another type, the record is made directly; the
        // assignment also frees the object that did not fit.
        if (record == nullptr) {
            object = std::make_unique<TTripSummaryRecord>();
            record = static_cast<TTripSummaryRecord *>(object.get());
        }
        record->FInserted = true;
        // The rate is not set here: the constructor has already made it 1 and dated it with the
        // current time.
        record->CurrencyId = c;
        record->Denominator = DenominatorOf(c);
        // Until this point the guard frees the record if a step throws; release hands it over to
        // the list.
        AddItem(object.release());
    }

    // Totals past the limits are not made: they would show other grosze than they hold, or
    // not fit the money type. Whoever saves or prints the trip refuses it then.
    FTotalsBeyondLimit = !totals.WithinLimits();
    // Each sum has passed the check, so the cast to 64 bits loses nothing. After a refusal the
    // records keep the zeros from ClearTotals, and the trip totals below come out as zero as well.
    if (!FTotalsBeyondLimit)
        for (const TCurrencySums &c : totals.Sums)
            if (TTripSummaryRecord *record = FindByCurrency(c.Currency))
                for (std::size_t k = 0; k < c.Sums.size(); ++k)
                    record->Totals[k] = Currency::FromRaw(static_cast<std::int64_t>(c.Sums[k]));

    // The trip holds copies, which later changes to items or rates do not reach until the next
    // rebuild. They are read from the records and so must follow the step that fills them.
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
