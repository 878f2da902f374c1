#pragma once

#include "base/Exception.h"

#include <compare>
#include <cstdint>

// The runtime's conversion error: a text that is no number, a value out of range.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Money: a signed 64-bit count of 1/10000.
struct Currency
{
    std::int64_t Raw = 0;

    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromRaw(std::int64_t ARaw)
    {
        Currency c;
        c.Raw = ARaw;
        return c;
    }
    // Whole units (no rounding involved).
    static constexpr Currency FromUnits(std::int64_t AUnits) { return FromRaw(AUnits * Scale); }

    // x × 10000 taken in extended precision and rounded to the nearest integer, ties to
    // even, as the x87 unit does in its default mode. NaN and values outside the range
    // raise EConvertError "'x' is not a valid currency value".
    static Currency FromDouble(double AValue);
    // The same for a value computed in extended precision, without rounding it to a double first.
    static Currency FromExtended(long double AValue);
    // The stored integer divided by 10000.
    double ToDouble() const;

    // Exact; overflow raises EConvertError.
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator-(Currency a);
    Currency &operator+=(Currency b) { return *this = *this + b; }
    Currency &operator-=(Currency b) { return *this = *this - b; }
    // The exact product rounded to the nearest 1/10000, ties to even; overflow raises
    // EConvertError.
    friend Currency operator*(Currency a, Currency b);
    Currency &operator*=(Currency b) { return *this = *this * b; }

    friend constexpr bool operator==(Currency a, Currency b) { return a.Raw == b.Raw; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.Raw <=> b.Raw; }
};
