#pragma once

#include "Systypes.h"

#include <QByteArray>
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>

// Separators, date and time formats and month and day names for everything the program
// shows. The user's own locale where the environment names a real one (LC_ALL, then
// LC_NUMERIC or LC_TIME, then LANG); under the C/POSIX locale the active language's section
// NUMBERS. Read afresh on every call; nothing else asks the system locale.
struct TRegionalSettings
{
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar TimeSeparator = u':';
    // Patterns in the program's letters: d day, m month (minutes right after an hour),
    // y year, h hour 00-23, n minutes, s seconds.
    QString ShortDateFormat = QStringLiteral("dd-mm-yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QStringList MonthNames{};    // 12, January first, as a month is named on its own
    QStringList ShortMonthNames{}; // 12
    QStringList DayNames{};      // 7, Monday first
    QStringList ShortDayNames{}; // 7

    // The first character of the short date format that is no pattern letter; "-" when none.
    QChar DateSeparator() const;
};

TRegionalSettings RegionalSettings();
// Tests: every later RegionalSettings() answers ASettings (names it leaves empty come from
// the language), until ReleaseRegionalSettings().
void FixRegionalSettings(const TRegionalSettings &ASettings);
void ReleaseRegionalSettings();
// The locale the user chose for numbers (false under the C/POSIX locale).
bool UserChoseNumberLocale();
// The locale the user chose for dates and times (false under the C/POSIX locale).
bool UserChoseTimeLocale();
// The order of texts: the user's collation locale, else (the C locale orders by code points)
// the program's language.
QLocale SortingLocale();

// Half away from zero, each step rounded to a double: 1.005 to 2 decimals gives 1.0.
double RoundToDecimals(double x, std::uint32_t ADecimals);
double Abs(double x);

// Stored and computed texts: digits, "-", "," and "." are kept, anything else is dropped.
// A comma or a full stop that is the only separator is the decimal point whatever the
// locale; several of them read only as unambiguous grouping ("1.234,50", "1,234,567").
// Anything unreadable gives 0.
double TolerantStrToFloat(const QString &AText);
Currency TolerantStrToCurr(const QString &AText);
// Typed numbers: the same reading, but only digits, one leading "-", the separators and
// blanks between digit groups are allowed. False for empty or unreadable text, which
// leaves AValue alone.
bool TryTypedStrToFloat(const QString &AText, double &AValue);
bool TryTypedStrToCurr(const QString &AText, Currency &AValue);
// A typed text that is not blank and does not read as a number: its field refuses it.
bool TypedNumberRefused(const QString &AText);
// AValue rounded to ADecimals decimals (0 to 3; any other keeps its four) with halves away from
// zero, on its exact decimal value. False, leaving ARounded alone, where the money type cannot
// hold the result.
bool RoundAmount(Currency AValue, std::int32_t ADecimals, Currency &ARounded);
// The amounts a field takes lie from minus AmountLimit() to AmountLimit(), 9 999 999 999 999,99:
// the amounts of two decimals that the program's fifteen-digit number forms show as kept. The
// money type holds more, but past this its amounts would show other grosze than they keep.
Currency AmountLimit();
// Whether an amount, to the grosz as it is shown, lies within the limits.
bool AmountWithinLimit(Currency AValue);
bool AmountWithinLimit(long double AValue);
// The limits as a refusal names them: "-9 999 999 999 999,99" and "9 999 999 999 999,99".
QString LeastAmountText();
QString GreatestAmountText();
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
