#pragma once

#include <cstdint>

// Days since 1899-12-30, the fraction being the time of day; 0 is the empty date.
using TDateTime = double;

// Money: a 64-bit count of 1/10000. Arithmetic and conversions live in Currency.h.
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

    friend constexpr bool operator==(Currency a, Currency b) { return a.Raw == b.Raw; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.Raw <=> b.Raw; }
};
