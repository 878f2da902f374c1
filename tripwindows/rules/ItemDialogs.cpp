/*
 * Holds the arithmetic and checks behind the dialogs for allowances, stays, local travels, mileage
 * and routes. Each state keeps what the user typed as text: Load fills it from a model item and
 * the amount is worked out from that text whenever it is asked for. In the cost dialogs Store runs
 * Validate first, and a refusal leaves both the item and the cell amount untouched. Validate, the
 * amount and Store share the same parsing and rounding helpers, so the value checked is the value
 * stored. The route editor has no checks and only trims its text.
 */
#include "ItemDialogs.h"

#include "core/Dbappcommonsnumutils.h"
#include "tripmodel/Tvdata.h"

#include <cmath>

namespace Triprules {

namespace {

// The rate, limit or price of a dialog: the typed number rounded to two decimals.
double ReadBase(const QString &AText)
{
    return RoundToDecimals(TolerantStrToFloat(AText), 2);
}

// The cast comes first so that the division is done in long double and the decimals are kept.
long double ToExt(Currency AValue)
{
    return static_cast<long double>(AValue.Raw) / Currency::Scale;
}

// 0.5 is refused, while 1.5 passes and is later cut to 1 by StoredCount.
bool CountBelowOne(const QString &AText)
{
    return TypedNumberRefused(AText) || TolerantStrToFloat(AText) < 1;
}

// A rate, limit or price has to be a number: unreadable or blank text is refused rather
// than stored as 0.
bool NumberRefused(const QString &AText)
{
    double value = 0;
    return !TryTypedStrToFloat(AText, value);
}

// A rate, limit or price that the dialog would store as an amount beyond the limits of typed
// amounts.
bool BaseBeyondLimits(const QString &AText, std::uint32_t ADecimals = 2)
{
    return !AmountWithinLimit(static_cast<long double>(RoundToDecimals(TolerantStrToFloat(AText), ADecimals)));
}

// The refusal of a field's amount beyond the limits, which it names.
TRulesMessage RangeMessage(const QByteArray &ASection, const char *AKey, const char *AFocus)
{
    return {ASection, AKey, AFocus, {LeastAmountText(), GreatestAmountText()}};
}

// A fraction is a number, a percentage ("50%") or a ratio ("1/3"); blank is left as it is.
bool FractionRefused(const QString &AText)
{
    QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    // Only the number before the sign is checked, so "50%" is tested as "50" and a lone "%" is
    // refused as blank.
    if (text.endsWith(u'%')) {
        text.chop(1);
        return NumberRefused(text);
    }
    // "1/3" gives two parts and a plain "0.5" gives one; "1/2/3" is refused for its third part,
    // and "1/" because its second part is blank.
    const QStringList parts = text.split(u'/');
    if (parts.size() > 2)
        return true;
    for (const QString &part : parts)
        if (NumberRefused(part))
            return true;
    return false;
}

} // namespace

// Turns typed text into a whole count by cutting decimals, not rounding: 2.9 gives 2. Values under
// CountMin become 0 and large ones stop at CountMax.
std::int32_t StoredCount(const QString &AText)
{
    const double v = TolerantStrToFloat(AText);
    // Written as a negated comparison so that a NaN, which fails every comparison, also ends as 0.
    if (!(v >= CountMin))
        return 0;
    // Has to come before the cast, since converting a double beyond the integer's range is
    // undefined in C++.
    if (v >= CountMax)
        return CountMax;
    return static_cast<std::int32_t>(std::trunc(v));
}

// Cuts decimals as StoredCount does, so a count loaded and stored unchanged stays the same.
QString CountText(double AValue)
{
    return QString::number(static_cast<std::int64_t>(std::trunc(AValue)));
}

// ---------------------------------------------------------------------------------------
// Allowances

QByteArray TAllowanceDialogState::Section() const
{
    return Foreign ? QByteArrayLiteral("FOREIGNALLOWANCEWND") : QByteArrayLiteral("DOMESTICALLOWANCEWND");
}

// The item records meals as refusals (NoBreakfast, NoLunch, NoSupper) and the dialog as ticks, so
// the flags are inverted here and again in Store. Dinner pairs with NoLunch. The hospital and
// courier flags are read only for foreign trips.
void TAllowanceDialogState::Load(TAllowance *AAllowance)
{
    Rate = AmountText(AAllowance->DailyRate);
    Days = CountText(AAllowance->Days);
    Fraction = AAllowance->Fraction.AsString();
    Board = AAllowance->Board;
    Breakfast = !AAllowance->NoBreakfast;
    Dinner = !AAllowance->NoLunch;
    Supper = !AAllowance->NoSupper;
    if (Foreign) {
        Hospitalized = AAllowance->Hospital;
        Diplomatic = AAllowance->Courier;
    }
}

// Domestic and foreign trips deduct free meals differently: domestic meals are shares of the full
// rate for all days, foreign ones shares of the amount already reduced by the fraction.
Currency TAllowanceDialogState::Amount() const
{
    const long double r = ReadBase(Rate);
    const long double n = StoredCount(Days);
    // The fraction as the model and the suggestions hold it, as money (1/3 is 0.3333), so that
    // OK on an unchanged allowance gives the amount already stored.
    long double f = ToExt(Money(StrToRatio(Fraction)));
    if (!Foreign) {
        // At a rate of 40 for 2 days with fraction 50% this is 40. Breakfast and dinner then make
        // d 0.75 and the deduction 60, taken from the full 80.
        const Currency a = Dec2Ext(r * n * f);
        // The deduction for free meals comes from the full rate, whatever the fraction.
        long double d = 0;
        if (Board) {
            if (Breakfast)
                d += 0.25L;
            if (Dinner)
                d += 0.5L;
            if (Supper)
                d += 0.25L;
        }
        Currency deduction;
        if (d > 0)
            deduction = Dec2Ext(d * r * n);
        // Because the deduction ignores the fraction it can exceed the amount; in that example 60
        // is cut to 40 and the result is 0, not -20.
        if (deduction > a)
            deduction = a;
        return a - deduction;
    }
    // Raises the fraction itself, so the meal deduction below is also taken from the raised
    // amount.
    if (Diplomatic)
        f = f * 1.25L;
    Currency a = Dec2Ext(r * n * f);
    // A rate of 40 for 2 days with fraction 1 and the courier factor gives 100; breakfast and
    // dinner take 0.45 of it, which leaves 55.
    if (Board && !Hospitalized) {
        long double d = 0;
        if (Breakfast)
            d += 0.15L;
        if (Dinner)
            d += 0.30L;
        if (Supper)
            d += 0.30L;
        if (d > 0) {
            // A share of the amount already computed, fraction and courier factor included.
            Currency deduction = Dec2Ext(ToExt(a) * d);
            if (deduction > a)
                deduction = a;
            a = a - deduction;
        }
    } else if (Hospitalized && !Board) {
        // Replaces the amount instead of reducing it: a quarter of rate times days, without the
        // fraction or the courier factor. A rate of 40 for 2 days gives 20.
        a = Dec2Ext(r * n * 0.25L);
    }
    return a;
}

// Together with HospitalizedClicked this keeps the two ticks from standing at once, as Amount has
// a separate rule for each. Only foreign trips use the hospital tick.
void TAllowanceDialogState::BoardClicked()
{
    if (Foreign)
        Hospitalized = false;
}

void TAllowanceDialogState::HospitalizedClicked()
{
    Board = false;
}

// The first refusal wins and names the control to focus. The whole amount is checked last, because
// it can be worked out sensibly only once rate, days and fraction are readable.
TRulesMessage TAllowanceDialogState::Validate() const
{
    if (NumberRefused(Rate))
        return {Section(), "ErrorRateNotNumber", "ERate"};
    if (BaseBeyondLimits(Rate))
        return RangeMessage(Section(), "ErrorRateRange", "ERate");
    if (CountBelowOne(Days))
        return {Section(), "ErrorNegativeDays", "EDays"};
    if (FractionRefused(Fraction))
        return {Section(), "ErrorFractionNotNumber", "CBFraction"};
    // Fields that are each within limits can still multiply to an amount beyond them, such as a
    // large rate over many days.
    if (!AmountIfWithinLimits())
        return RangeMessage(Section(), "ErrorAmountRange", "ERate");
    return {};
}

bool TAllowanceDialogState::Store(TAllowance *AAllowance, Currency &ACellAmount, TRulesMessage &AError) const
{
    AError = Validate();
    if (AError)
        return false;
    AAllowance->DailyRate = Money(ReadBase(Rate));
    AAllowance->Days = StoredCount(Days);
    AAllowance->Fraction = Fraction.trimmed();
    AAllowance->Board = Board;
    AAllowance->NoBreakfast = !Breakfast;
    AAllowance->NoLunch = !Dinner;
    AAllowance->NoSupper = !Supper;
    AAllowance->BaseShare = true;
    if (Foreign) {
        AAllowance->Hospital = Hospitalized;
        AAllowance->Courier = Diplomatic;
    }
    // The cell takes its amount from the shown text, so the grid and the dialog agree on the same
    // figure.
    ACellAmount = AmountFromText(ShownAmount());
    return true;
}

// ---------------------------------------------------------------------------------------
// Stays

QByteArray TLumpSumStayDialogState::Section() const
{
    return Foreign ? QByteArrayLiteral("FOREIGNSTAYCOSTWND") : QByteArrayLiteral("DOMESTICSTAYCOSTWND");
}

QStringList TLumpSumStayDialogState::FractionItems() const
{
    return {Foreign ? QStringLiteral("25%") : QStringLiteral("150%")};
}

void TLumpSumStayDialogState::Load(TStay *AStay)
{
    Base = AmountText(AStay->DailyRate);
    Nights = QString::number(static_cast<std::uint32_t>(AStay->Nights));
    Fraction = AStay->DailyRateFraction.AsString();
}

// Unlike the allowance, the ratio is not brought to money precision first; only the final product
// becomes money.
Currency TLumpSumStayDialogState::Amount() const
{
    const long double b = ReadBase(Base);
    const long double n = StoredCount(Nights);
    const long double x = n * b;
    const long double f = StrToRatio(Fraction);
    return MoneyExt(f * x);
}

// Both kinds check the same Base text, but a foreign stay calls it a limit and a domestic one a
// rate, so the message and the focused control differ.
TRulesMessage TLumpSumStayDialogState::Validate() const
{
    if (NumberRefused(Base))
        return Foreign ? TRulesMessage{Section(), "ErrorLimitNotNumber", "ELimit"}
                       : TRulesMessage{Section(), "ErrorRateNotNumber", "ERate"};
    if (BaseBeyondLimits(Base))
        return Foreign ? RangeMessage(Section(), "ErrorLimitRange", "ELimit")
                       : RangeMessage(Section(), "ErrorRateRange", "ERate");
    if (CountBelowOne(Nights))
        return {Section(), "ErrorNegativeNights", "ENights"};
    if (FractionRefused(Fraction))
        return {Section(), "ErrorFractionNotNumber", "CBFraction"};
    if (!AmountIfWithinLimits())
        return RangeMessage(Section(), "ErrorAmountRange", Foreign ? "ELimit" : "ERate");
    return {};
}

// Writes only the inputs to the stay; the resulting cost leaves through ACellAmount alone.
bool TLumpSumStayDialogState::Store(TStay *AStay, Currency &ACellAmount, TRulesMessage &AError) const
{
    AError = Validate();
    if (AError)
        return false;
    AStay->DailyRate = Money(ReadBase(Base));
    AStay->DailyRateFraction = Fraction.trimmed();
    AStay->Nights = static_cast<std::uint32_t>(StoredCount(Nights));
    ACellAmount = AmountFromText(ShownAmount());
    return true;
}

void TInvoicedStayDialogState::Load(TStay *AStay)
{
    Price = AmountText(AStay->InvoicedPrice);
    Nights = QString::number(static_cast<std::uint32_t>(AStay->Nights));
}

// There is no fraction here: a price of 199.99 for 3 nights gives 599.97.
Currency TInvoicedStayDialogState::Amount() const
{
    const long double p = ReadBase(Price);
    const long double n = StoredCount(Nights);
    return MoneyExt(n * p);
}

TRulesMessage TInvoicedStayDialogState::Validate() const
{
    if (NumberRefused(Price))
        return {"INVOICEDSTAYCOSTWND", "ErrorPriceNotNumber", "EPrice"};
    if (BaseBeyondLimits(Price))
        return RangeMessage("INVOICEDSTAYCOSTWND", "ErrorPriceRange", "EPrice");
    if (CountBelowOne(Nights))
        return {"INVOICEDSTAYCOSTWND", "ErrorNegativeNights", "ENights"};
    if (!AmountIfWithinLimits())
        return RangeMessage("INVOICEDSTAYCOSTWND", "ErrorAmountRange", "EPrice");
    return {};
}

bool TInvoicedStayDialogState::Store(TStay *AStay, Currency &ACellAmount, TRulesMessage &AError) const
{
    AError = Validate();
    if (AError)
        return false;
    AStay->InvoicedPrice = Money(ReadBase(Price));
    AStay->Nights = static_cast<std::uint32_t>(StoredCount(Nights));
    // The cost is kept in the stay as well as given to the cell, so both have to come from the
    // same value.
    AStay->InvoicedCost = AmountFromText(ShownAmount());
    ACellAmount = AStay->InvoicedCost;
    return true;
}

// ---------------------------------------------------------------------------------------
// Local travels

QStringList TLocalTravelCostDialogState::FractionItems() const
{
    if (TripType == tkDomestic)
        return {QStringLiteral("20%")};
    return {QStringLiteral("100%"), QStringLiteral("10%")};
}

void TLocalTravelCostDialogState::Load(TLocalTravel *ALocalTravel)
{
    Rate = AmountText(ALocalTravel->DailyRate);
    Days = CountText(ALocalTravel->Days);
    Fraction = ALocalTravel->Fraction.AsString();
}

// A rate of 30 for 4 days at 20% gives 120 times 0.2, which is 24.
Currency TLocalTravelCostDialogState::Amount() const
{
    const long double r = ReadBase(Rate);
    const long double n = StoredCount(Days);
    const long double x = n * r;
    const long double f = StrToRatio(Fraction);
    return MoneyExt(f * x);
}

TRulesMessage TLocalTravelCostDialogState::Validate() const
{
    if (NumberRefused(Rate))
        return {"LOCALTRAVELSCOSTWND", "ErrorRateNotNumber", "ERate"};
    if (BaseBeyondLimits(Rate))
        return RangeMessage("LOCALTRAVELSCOSTWND", "ErrorRateRange", "ERate");
    if (CountBelowOne(Days))
        return {"LOCALTRAVELSCOSTWND", "ErrorNegativeDays", "EDays"};
    if (FractionRefused(Fraction))
        return {"LOCALTRAVELSCOSTWND", "ErrorFractionNotNumber", "CBFraction"};
    if (!AmountIfWithinLimits())
        return RangeMessage("LOCALTRAVELSCOSTWND", "ErrorAmountRange", "ERate");
    return {};
}

bool TLocalTravelCostDialogState::Store(TLocalTravel *ALocalTravel, Currency &ACellAmount, TRulesMessage &AError) const
{
    AError = Validate();
    if (AError)
        return false;
    ALocalTravel->DailyRate = Money(ReadBase(Rate));
    ALocalTravel->Days = StoredCount(Days);
    ALocalTravel->Fraction = Fraction.trimmed();
    ACellAmount = AmountFromText(ShownAmount());
    return true;
}

// ---------------------------------------------------------------------------------------
// Mileage

std::vector<Currency> MileageRatesByCategory()
{
    return std::vector<Currency>(std::begin(MileageRates), std::end(MileageRates));
}

// Car types are stored from 1 and indexed from 0: stored 2 is index 1, and Store adds the 1 back.
// A stored 0 means that none was chosen and shows index 3, so saving it writes 4.
void TTravelCostDialogState::Load(TTravel *ATravel)
{
    const std::uint32_t carType = ATravel->CarType;
    CarTypeIndex = carType == 0 ? 3 : static_cast<std::int32_t>(carType) - 1;
    const Currency rate = ATravel->CostRate;
    // A zero rate counts as not set and is replaced by the rate at index 3, so FRates needs at
    // least four entries.
    Rate = PlainMoneyText(rate == Currency() ? FRates.at(3) : rate);
    Distance = QString::fromUtf8(FloatToNumberText(ATravel->Distance, 2, true, false));
}

// Choosing a category overwrites a rate typed by hand. An index outside the list, such as -1 for
// no selection, leaves the rate text alone.
void TTravelCostDialogState::SelectCarType(std::int32_t AIndex)
{
    CarTypeIndex = AIndex;
    if (AIndex >= 0 && static_cast<std::size_t>(AIndex) < FRates.size())
        Rate = PlainMoneyText(FRates[static_cast<std::size_t>(AIndex)]);
}

// The rate keeps four decimals and the distance two, as Store writes them: 0.8358 for 100 km gives
// 83.58. Rounding the rate to two would give 84.
Currency TTravelCostDialogState::Cost() const
{
    const long double d = RoundToDecimals(TolerantStrToFloat(Distance), 2);
    const long double r = RoundToDecimals(TolerantStrToFloat(Rate), 4);
    return MoneyExt(r * d);
}

TRulesMessage TTravelCostDialogState::Validate() const
{
    if (NumberRefused(Rate))
        return {"TRAVELCOSTWND", "ErrorRateNotNumber", "ERate"};
    if (BaseBeyondLimits(Rate, 4))
        return RangeMessage("TRAVELCOSTWND", "ErrorRateRange", "ERate");
    // A blank distance is no distance driven.
    if (TypedNumberRefused(Distance))
        return {"TRAVELCOSTWND", "ErrorDistanceNotNumber", "EDistance"};
    // Zero is allowed, unlike the day and night counts, which have to reach 1.
    if (TolerantStrToFloat(Distance) < 0)
        return {"TRAVELCOSTWND", "ErrorNegativeDistance", "EDistance"};
    if (!CostIfWithinLimits())
        return RangeMessage("TRAVELCOSTWND", "ErrorAmountRange", "EDistance");
    return {};
}

bool TTravelCostDialogState::Store(TTravel *ATravel, Currency &ACellAmount, TRulesMessage &AError) const
{
    AError = Validate();
    if (AError)
        return false;
    ATravel->CarType = static_cast<std::uint32_t>(CarTypeIndex + 1);
    ATravel->CostRate = Money(RoundToDecimals(TolerantStrToFloat(Rate), 4));
    ATravel->Distance = RoundToDecimals(TolerantStrToFloat(Distance), 2);
    ACellAmount = AmountFromText(ShownCost());
    return true;
}

// ---------------------------------------------------------------------------------------
// Route editor

QString RouteText(const QString &AFrom, const QString &AVia, const QString &ATo)
{
    if (AFrom.trimmed().isEmpty() && AVia.trimmed().isEmpty() && ATo.trimmed().isEmpty())
        return QString();
    QString text = AFrom;
    if (!AVia.isEmpty())
        text += QStringLiteral(" - ") + AVia;
    text += QStringLiteral(" - ") + ATo;
    return text;
}

void TRouteEditState::Load(TTravel *ATravel)
{
    From = ATravel->From.AsString();
    Via = ATravel->Via.AsString();
    To = ATravel->To.AsString();
}

// The text is built from the trimmed fields just written, so a via of spaces alone adds no empty
// stop to the route.
QString TRouteEditState::Store(TTravel *ATravel) const
{
    ATravel->From = From.trimmed();
    ATravel->Via = Via.trimmed();
    ATravel->To = To.trimmed();
    return RouteText(ATravel->From, ATravel->Via, ATravel->To);
}

} // namespace Triprules
