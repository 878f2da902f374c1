/*
 * Converts and calculates money amounts held as a signed 64-bit integer, Raw, that counts parts of
 * 1 / Scale. Addition, subtraction and negation work on Raw directly, while multiplication has to
 * take out one factor of Scale. A result that does not fit raises EConvertError and never wraps
 * around.
 */
#include "Currency.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

// The value is shown with 15 significant digits, so a very large amount appears rounded in the
// text.
[[noreturn]] void RaiseInvalidCurrency(double AValue)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(QString::number(AValue, 'g', 15)));
}

constexpr long double MinRaw = -9223372036854775808.0L;
constexpr long double MaxRaw = 9223372036854775807.0L;

} // namespace

Currency Currency::FromDouble(double AValue)
{
    return FromExtended(static_cast<long double>(AValue));
}

Currency Currency::FromExtended(long double AValue)
{
    if (std::isnan(AValue))
        RaiseInvalidCurrency(static_cast<double>(AValue));
    // Scaled in extended precision, as amounts always were on the x87 unit.
    const long double scaled = AValue * static_cast<long double>(Scale);
    const long double rounded = std::nearbyintl(scaled); // the default mode: nearest, ties to even
    // An infinite value passes the NaN test above and is caught here, before the cast to an
    // integer, which is undefined for values out of range.
    if (!(rounded >= MinRaw && rounded <= MaxRaw))
        RaiseInvalidCurrency(static_cast<double>(AValue));
    return FromRaw(static_cast<std::int64_t>(rounded));
}

double Currency::ToDouble() const
{
    return static_cast<double>(Raw) / static_cast<double>(Scale);
}

Currency operator+(Currency a, Currency b)
{
    std::int64_t r;
    // The exact sum does not fit, so the message gets an approximate one calculated in double.
    if (__builtin_add_overflow(a.Raw, b.Raw, &r))
        RaiseInvalidCurrency(a.ToDouble() + b.ToDouble());
    return Currency::FromRaw(r);
}

Currency operator-(Currency a, Currency b)
{
    std::int64_t r;
    if (__builtin_sub_overflow(a.Raw, b.Raw, &r))
        RaiseInvalidCurrency(a.ToDouble() - b.ToDouble());
    return Currency::FromRaw(r);
}

Currency operator-(Currency a)
{
    // The lowest 64-bit value has no positive counterpart.
    if (a.Raw == std::numeric_limits<std::int64_t>::min())
        RaiseInvalidCurrency(-a.ToDouble());
    return Currency::FromRaw(-a.Raw);
}

Currency operator*(Currency a, Currency b)
{
    // Both factors carry Scale, so the product carries it twice and is divided by it once. The
    // product of two 64-bit values needs 128 bits.
    const __int128 product = static_cast<__int128>(a.Raw) * b.Raw;
    __int128 q = product / Currency::Scale;
    const __int128 rest = product % Currency::Scale; // carries the sign of the product
    const __int128 twice = (rest < 0 ? -rest : rest) * 2;
    // Rounds to nearest with ties to even: a quotient of 2 with exactly half left over stays 2, 3
    // becomes 4 and -3 becomes -4. The sign is taken from the product because the quotient may be
    // 0.
    if (twice > Currency::Scale || (twice == Currency::Scale && (q & 1) != 0))
        q += product < 0 ? -1 : 1;
    if (q < std::numeric_limits<std::int64_t>::min() || q > std::numeric_limits<std::int64_t>::max())
        RaiseInvalidCurrency(a.ToDouble() * b.ToDouble());
    return Currency::FromRaw(static_cast<std::int64_t>(q));
}
