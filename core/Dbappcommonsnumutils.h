#pragma once

#include "Systypes.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>

// Separators of the user's regional settings, read afresh on every call.
struct TRegionalSettings
{
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar TimeSeparator = u':';
};

TRegionalSettings RegionalSettings();
// Tests: every later RegionalSettings() answers ASettings, until ReleaseRegionalSettings().
void FixRegionalSettings(const TRegionalSettings &ASettings);
void ReleaseRegionalSettings();

// Half away from zero, each step rounded to a double: 1.005 to 2 decimals gives 1.0.
double RoundToDecimals(double x, std::uint32_t ADecimals);
double Abs(double x);

// Digits, "-" and the regional decimal separator are kept; anything unreadable gives 0.
double TolerantStrToFloat(const QString &AText);
Currency TolerantStrToCurr(const QString &AText);
// Digits and one leading "-" are kept; a lone "-" or an overflow raises EConvertError.
std::int64_t TolerantStrToInt64(const QString &AText);
std::int32_t TolerantStrToInt(const QString &AText); // the low 32 bits
// "50%" → 0.5, "1/2" → 0.5, "3/0" → 0, "25" → 25.
double StrToRatio(const QString &AText);

// Number text in the system code page (UTF-8). ADecimals < 0: general format of at most
// 15 significant digits; otherwise grouped with exactly ADecimals decimals.
QByteArray FloatToNumberText(double x, std::int32_t ADecimals, bool AUseRegionalSettings, bool APlusSign);
QByteArray CurrToNumberText(Currency AAmount, std::int32_t ADecimals, bool AUseRegionalSettings, bool APlusSign);

// "Yes"/"No" of the language section NUMBERS, "TAK"/"NIE" when the language has none.
QString BoolToYesNoText(bool AValue);

// Value texts of stored numbers, independent of any locale.
// printf "%f" (ADecimals < 0) or "%.<ADecimals>f" in the C locale.
QByteArray FloatToFixedText(double x, std::int32_t ADecimals);
// Reads sign, integer, fraction and exponent texts with TolerantStrToInt64: "1,5" → 15.
double DBStringToFloat(const QString &AText);
// FloatToNumberText with the regional settings, reduced to digits, "-", "E" and ".".
QByteArray FloatToDBString(double x, std::int32_t ADecimals);
