#pragma once

// What the trip editor's rules share: exact time spans, the money steps of the lump sums and
// allowances, and the messages and questions that the windows put to the user.

#include "core/Currency.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Systypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace Triprules {

inline constexpr std::int64_t MsPerDay = 86400000;
inline constexpr std::int64_t MsPerHour = 3600000;
inline constexpr std::int64_t MsPerMinute = 60000;

// A date-time as whole milliseconds since 1899-12-30. Times typed to the minute land exactly
// on their millisecond, so spans of 8 or 12 hours compare equal to their limits.
std::int64_t DateTimeToMs(TDateTime AValue);
// The calendar day of a date-time (its integer part).
std::int64_t DayOf(TDateTime AValue);

// A span between two date-times split into whole days and the rest of a day.
struct TSpan
{
    std::int64_t Ms = 0;          // the whole span
    std::int64_t WholeDays = 0;   // floor of the span in days
    std::int64_t RestMs = 0;      // what is left after the whole days, 0 <= RestMs < one day
    std::int32_t RestMinutes = 0; // hours × 60 + minutes of the rest; seconds do not count
};
TSpan SpanBetween(TDateTime ABegin, TDateTime AEnd);

// x as money: rounded to four decimals, ties to even.
Currency Money(double x);
Currency MoneyExt(long double x);
// Rounded to two decimals with halves away from zero, on the exact decimal value.
Currency Dec2(Currency AValue);
// RoundToDecimals(x, 2) of a floating value, then money.
Currency Dec2(double x);
Currency Dec2Ext(long double x);

// Amount text of a dialog: two decimals with the separators of the system locale.
QString AmountText(Currency AValue);
// The same, empty for no amount.
QString AmountTextIfWithinLimits(const std::optional<Currency> &AValue);
// The amount ACompute gives where the money type holds it within the limits of typed amounts.
template <typename TCompute>
std::optional<Currency> AmountWithinLimits(TCompute ACompute)
{
    try {
        const Currency amount = ACompute();
        if (AmountWithinLimit(amount))
            return amount;
    } catch (const EConvertError &) {
        // beyond what the type holds
    }
    return std::nullopt;
}

// What a cell takes from an amount text: the amount as shown.
Currency AmountFromText(const QString &AText);
// The plain money text of the runtime: as many decimals as needed (up to four), no grouping,
// the regional decimal separator (1,15 or 0,8358).
QString PlainMoneyText(Currency AValue);

// A message that a window shows: its language section and key, and the control that gets
// the focus afterwards (empty: none).
struct TRulesMessage
{
    QByteArray Section;
    QByteArray Key;
    QByteArray Focus;
    // What the text's "%s" places stand for, in order (four at most).
    QStringList Args = {};

    bool IsEmpty() const { return Key.isEmpty(); }
    explicit operator bool() const { return !Key.isEmpty(); }
    friend bool operator==(const TRulesMessage &, const TRulesMessage &) = default;
};

// The text of a message in the active language; a key the language lacks gives an empty
// text and a warning that names the section and the key.
QString MessageText(const TRulesMessage &AMessage);

// How the rules talk to the user: the windows answer with message boxes, tests with a script.
class TRulesPrompter
{
public:
    virtual ~TRulesPrompter() = default;
    // An error box with the message's text.
    virtual void ShowError(const TRulesMessage &AMessage) = 0;
    // An error box with a text that is not a language key (an exception's message).
    virtual void ShowErrorText(const QString &AText) = 0;
    // A Yes/No question with a question icon; true for Yes. ADestroys: Yes deletes or
    // replaces data the user entered, so No is the default answer.
    virtual bool AskYesNo(const TRulesMessage &AMessage, bool ADestroys) = 0;
    // A Yes/No question with a warning icon; true for Yes.
    virtual bool AskWarningYesNo(const TRulesMessage &AMessage, bool ADestroys) = 0;
};

} // namespace Triprules
