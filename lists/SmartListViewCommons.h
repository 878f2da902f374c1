#pragma once

#include "core/Currency.h"

#include <QString>

#include <cstdint>

// Number routines of the editable list control: what the user types into a number cell or
// a time field becomes a number without ever failing, with the decimal separator of the
// user's regional settings taken afresh at every call.
class TSmartListViewCommons
{
public:
    // Keeps digits, the first decimal separator (none when AIntegral) and a minus sign at
    // the first position; an empty result becomes "0".
    static void FilterNumberString(QString &AStr, bool AIntegral);
    static std::int32_t StrToIntEx(const QString &AStr);
    static double StrToDoubleEx(const QString &AStr);
    static Currency StrToCurrEx(const QString &AStr);
    // A typed text of a number cell that is not blank and does not read as a number: the
    // cell does not take it.
    static bool NumberTextRefused(const QString &AStr);
    // Halves away from zero; a negative AMagnitude gives AValue unchanged.
    static double Approx(double AValue, std::int32_t AMagnitude);
    // The amount a money cell of ADigits decimals stores for the typed text, which reads as a
    // number or is blank (0); false for an amount beyond the limits of typed amounts.
    static bool CurrencyCellValue(const QString &AText, std::int32_t ADigits, Currency &AValue);
};
