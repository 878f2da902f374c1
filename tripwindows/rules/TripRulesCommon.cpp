/*
 * Turns date-times into whole milliseconds so that spans compare as integers, rounds amounts to
 * money steps, and makes the texts that the windows show. The time functions all build on
 * DateTimeToMs, and the money texts start from the raw integer of Currency or from its two-decimal
 * form.
 */
#include "TripRulesCommon.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonsnumutils.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Triprules {

std::int64_t DateTimeToMs(TDateTime AValue)
{
    // 08:00 is a third of a day, which has no exact binary form; rounding to the nearest
    // millisecond still gives 28800000, where truncation could give one less.
    return std::llround(static_cast<long double>(AValue) * MsPerDay);
}

std::int64_t DayOf(TDateTime AValue)
{
    // Whole days of the exact time, truncated toward zero like the date part of a date-time.
    const std::int64_t ms = DateTimeToMs(AValue);
    return ms / MsPerDay;
}

TSpan SpanBetween(TDateTime ABegin, TDateTime AEnd)
{
    TSpan s;
    s.Ms = DateTimeToMs(AEnd) - DateTimeToMs(ABegin);
    s.WholeDays = s.Ms / MsPerDay;
    s.RestMs = s.Ms % MsPerDay;
    // Division truncates toward zero, so a negative span borrows a day: minus one hour is first 0
    // days and -3600000 ms, then -1 day and 82800000 ms (1380 minutes).
    if (s.RestMs < 0) {
        s.RestMs += MsPerDay;
        --s.WholeDays;
    }
    const std::int64_t hours = s.RestMs / MsPerHour;
    const std::int64_t minutes = (s.RestMs % MsPerHour) / MsPerMinute;
    s.RestMinutes = static_cast<std::int32_t>(hours * 60 + minutes);
    return s;
}

Currency Money(double x)
{
    return Currency::FromDouble(x);
}

Currency MoneyExt(long double x)
{
    return Currency::FromExtended(x);
}

Currency Dec2(Currency AValue)
{
    const std::int64_t raw = AValue.Raw;
    // Raw counts ten-thousandths: 12.345 is 123450, so 1234 hundredths and rest 50, which becomes
    // 12.35. The rest carries the amount's sign, hence the mirrored test below.
    const std::int64_t units = raw / 100;
    const std::int64_t rest = raw % 100;
    std::int64_t r = units;
    if (rest >= 50)
        ++r;
    else if (rest <= -50)
        --r;
    return Currency::FromRaw(r * 100);
}

Currency Dec2(double x)
{
    return Currency::FromDouble(RoundToDecimals(x, 2));
}

Currency Dec2Ext(long double x)
{
    return Currency::FromDouble(RoundToDecimals(static_cast<double>(x), 2));
}

QString AmountText(Currency AValue)
{
    return QString::fromUtf8(CurrToNumberText(AValue, 2, true, false));
}

QString AmountTextIfWithinLimits(const std::optional<Currency> &AValue)
{
    return AValue ? AmountText(*AValue) : QString();
}

Currency AmountFromText(const QString &AText)
{
    return TolerantStrToCurr(AText);
}

QString PlainMoneyText(Currency AValue)
{
    const bool negative = AValue.Raw < 0;
    // Adding one before the negation keeps the lowest 64-bit value from overflowing.
    const std::uint64_t raw =
        negative ? static_cast<std::uint64_t>(-(AValue.Raw + 1)) + 1 : static_cast<std::uint64_t>(AValue.Raw);
    QString text = QString::number(raw / 10000);
    std::uint64_t fraction = raw % 10000;
    if (fraction != 0) {
        // Leading zeros count: 1.05 has the fraction 500, padded to 0500 and then cut to 05.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += RegionalSettings().DecimalSeparator;
        text += digits;
    }
    if (negative)
        text.prepend(u'-');
    return text;
}

QString MessageText(const TRulesMessage &AMessage)
{
    const QStringList &args = AMessage.Args;
    // Places past the end of the list are filled with empty strings.
    const QString text = args.isEmpty() ? GTL_LngStrW(AMessage.Section, AMessage.Key)
                                        : GTL_LngStrW(AMessage.Section, AMessage.Key,
                                                      GTL_StrArgsW(args.value(0), args.value(1), args.value(2),
                                                                   args.value(3)),
                                                      int(std::min<qsizetype>(args.size(), 4)));
    // A key the language lacks would show an empty box; name it where it can be seen.
    if (text.isEmpty())
        qWarning("Missing language text [%s] %s", AMessage.Section.constData(), AMessage.Key.constData());
    return text;
}

} // namespace Triprules
