#pragma once

// The arithmetic and the load/store rules of the trip's cost dialogs: allowances (domestic and
// foreign), lump-sum and invoiced stays, local travels, mileage and the route editor. Each
// state holds the texts and check marks of its dialog's controls; the window copies its
// controls in and shows what the state computes.

#include "TripRulesCommon.h"

#include <QStringList>

#include <vector>

class TAllowance;
class TStay;
class TLocalTravel;
class TTravel;

namespace Triprules {

// Limits of the days and nights up-downs.
inline constexpr std::int32_t CountMin = 1;
inline constexpr std::int32_t CountMax = 1000;

// A typed number of days or nights as the dialog stores it: the text read as a number with the
// regional decimal separator, truncated to a whole number and held to the up-down's limits;
// 0 when it is below 1 (the dialog then refuses OK). The amount shown is computed from this
// same value, so the amount never differs from what is stored.
std::int32_t StoredCount(const QString &AText);

// The text of a stored number of days or nights (truncated to a whole number).
QString CountText(double AValue);

// ---------------------------------------------------------------------------------------
// Allowances

struct TAllowanceDialogState
{
    bool Foreign = false; // the foreign dialog (hospital and courier options, 15/30/30 %)

    QString Rate;
    QString Days = QStringLiteral("1");
    QString Fraction;
    bool Board = false;
    bool Breakfast = false;
    bool Dinner = false;
    bool Supper = false;
    bool Hospitalized = false;
    bool Diplomatic = false;

    // FormShow: the controls from the allowance.
    void Load(TAllowance *AAllowance);

    // Recalculate: the amount the dialog shows.
    Currency Amount() const;
    // The amount where it lies within the limits of typed amounts; the dialog shows none
    // otherwise, and refuses OK.
    std::optional<Currency> AmountIfWithinLimits() const { return AmountWithinLimits([this] { return Amount(); }); }
    QString ShownAmount() const { return AmountTextIfWithinLimits(AmountIfWithinLimits()); }

    // UpdateOptions.
    bool MealsEnabled() const { return Board; }
    bool BoardEnabled() const { return !Foreign || !Hospitalized; }
    bool HospitalizedEnabled() const { return !Board; }

    // The check boxes' click handlers, after the box changed its state.
    void BoardClicked();
    void HospitalizedClicked();

    // The check of OK; empty when the inputs may be stored.
    TRulesMessage Validate() const;
    // OK: stores the inputs into the allowance and gives the amount for the row's amount
    // cell. Nothing is written when Validate fails (AError holds its message).
    bool Store(TAllowance *AAllowance, Currency &ACellAmount, TRulesMessage &AError) const;

    QByteArray Section() const;
};

// ---------------------------------------------------------------------------------------
// Stays

struct TLumpSumStayDialogState
{
    bool Foreign = false; // ELimit instead of ERate

    QString Base; // the daily rate or the accommodation limit
    QString Nights = QStringLiteral("1");
    QString Fraction;

    QStringList FractionItems() const;
    void Load(TStay *AStay);
    Currency Amount() const;
    std::optional<Currency> AmountIfWithinLimits() const { return AmountWithinLimits([this] { return Amount(); }); }
    QString ShownAmount() const { return AmountTextIfWithinLimits(AmountIfWithinLimits()); }
    TRulesMessage Validate() const;
    bool Store(TStay *AStay, Currency &ACellAmount, TRulesMessage &AError) const;
    QByteArray Section() const;
};

struct TInvoicedStayDialogState
{
    QString Price;
    QString Nights = QStringLiteral("1");

    void Load(TStay *AStay);
    Currency Amount() const;
    std::optional<Currency> AmountIfWithinLimits() const { return AmountWithinLimits([this] { return Amount(); }); }
    QString ShownAmount() const { return AmountTextIfWithinLimits(AmountIfWithinLimits()); }
    TRulesMessage Validate() const;
    // Writes the invoiced cost into the stay itself as well as giving it for the cell.
    bool Store(TStay *AStay, Currency &ACellAmount, TRulesMessage &AError) const;
};

// ---------------------------------------------------------------------------------------
// Local travels

struct TLocalTravelCostDialogState
{
    std::int32_t TripType = 0; // FTripType: tkDomestic or tkForeign

    QString Rate;
    QString Days = QStringLiteral("1");
    QString Fraction;

    // "20%" on a domestic trip; "100%" and "10%" on any other.
    QStringList FractionItems() const;
    void Load(TLocalTravel *ALocalTravel);
    Currency Amount() const;
    std::optional<Currency> AmountIfWithinLimits() const { return AmountWithinLimits([this] { return Amount(); }); }
    QString ShownAmount() const { return AmountTextIfWithinLimits(AmountIfWithinLimits()); }
    TRulesMessage Validate() const;
    bool Store(TLocalTravel *ALocalTravel, Currency &ACellAmount, TRulesMessage &AError) const;
};

// ---------------------------------------------------------------------------------------
// Mileage

// The statutory rates per km of the vehicle categories 1 to 4, in category order.
std::vector<Currency> MileageRatesByCategory();

struct TTravelCostDialogState
{
    std::vector<Currency> FRates = MileageRatesByCategory();

    std::int32_t CarTypeIndex = 3; // the item of CBCarType
    QString Rate;
    QString Distance;

    void Load(TTravel *ATravel);
    // CBCarTypeSelect: the category's statutory rate replaces the typed one.
    void SelectCarType(std::int32_t AIndex);
    Currency Cost() const;
    std::optional<Currency> CostIfWithinLimits() const { return AmountWithinLimits([this] { return Cost(); }); }
    QString ShownCost() const { return AmountTextIfWithinLimits(CostIfWithinLimits()); }
    TRulesMessage Validate() const;
    bool Store(TTravel *ATravel, Currency &ACellAmount, TRulesMessage &AError) const;
};

// ---------------------------------------------------------------------------------------
// Route editor

// The route text of a leg: "from", then " - via" when via is not empty, then " - to"; empty
// when all three are blank.
QString RouteText(const QString &AFrom, const QString &AVia, const QString &ATo);

struct TRouteEditState
{
    QString From;
    QString Via;
    QString To;

    void Load(TTravel *ATravel);
    // OK: the trimmed places into the leg; gives the text for the route cell.
    QString Store(TTravel *ATravel) const;
};

} // namespace Triprules
