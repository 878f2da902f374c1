#pragma once

// The value forms the trip documents share. Markup lines are kept as text; the printing
// routines turn them into UTF-8 bytes.

#include "core/Currency.h"
#include "core/Systypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace TripScriptNotation {

// Text escaped for the markup (entity references), as it will stand in the line.
QString Esc(const QString &AText);
// A length: shortest form, "." as the decimal point, no grouping.
QString L(double AValue);
// Money with two decimals and the system locale's separators.
QString M(Currency AValue);
// A rate with four decimals and the system locale's separators.
QString R(Currency AValue);
// A number in its shortest form with the system locale's separators.
QString N(double AValue);
// A whole number in decimal.
QString I(std::int64_t AValue);
// "yyyy-mm-dd hh:nn" with the system locale's time separator.
QString DateTimeText(TDateTime AValue);
// The ISO code of a currency, empty for an unknown id.
QString CurrencyCodeText(std::uint32_t ACurrencyId);
// "<money> <code> (<words>)".
QString AmountLine(Currency AAmount, const QString &ACode);

// The bullet of the amount lists.
QString Bullet();
// The date and signature lines of the advance request and the settlement: the table, the
// signing lines, "data" and ALabel under them, then AClosing.
void AppendDateSignatureTable(QStringList &AOutput, double ALineOverflow, const QString &ALabel,
                              const QString &AClosing);

} // namespace TripScriptNotation
