/*
 * Converts money amounts by an exchange rate, calculating in double and rounding before the result
 * becomes a Currency again.
 */
#include "Accountance.h"

#include "Dbappcommonsnumutils.h"

Currency ConvertByExchangeRate(Currency AAmount, double ARate, std::int32_t AUnit, std::int32_t ADecimals)
{
    if (ARate <= 0 || AUnit <= 0)
        return AAmount;
    if (ADecimals == 0)
        ADecimals = 2;
    // The rate is the price of AUnit units: 200 at 3.50 per 100 gives 7.
    const double value = AAmount.ToDouble() * ARate / AUnit;
    return Currency::FromDouble(RoundToDecimals(value, static_cast<std::uint32_t>(ADecimals)));
}
