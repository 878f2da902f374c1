#pragma once

// Money of tests written as decimal text ("12.50"), read exactly: no double on the way, so
// an expectation states the very 1/10000 the program must produce. Currency values print
// as decimals in failure messages.

#include "core/Currency.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

// An optional sign, digits and at most four decimals after a point; anything else raises.
inline Currency Money(std::string_view AText)
{
    const auto bad = [AText] { return std::invalid_argument("Not a money value: \"" + std::string(AText) + '"'); };
    std::size_t i = 0;
    bool negative = false;
    if (i < AText.size() && (AText[i] == '-' || AText[i] == '+'))
        negative = AText[i++] == '-';
    std::int64_t raw = 0;
    int decimals = -1; // none before the point
    bool digits = false;
    for (; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9' || decimals == 4 || raw > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            throw bad();
        raw = raw * 10 + (c - '0');
        digits = true;
        if (decimals >= 0)
            ++decimals;
    }
    if (!digits)
        throw bad();
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d) {
        if (raw > std::numeric_limits<std::int64_t>::max() / 10)
            throw bad();
        raw *= 10;
    }
    return Currency::FromRaw(negative ? -raw : raw);
}

} // namespace testsupport

// Found by the test framework through the argument's namespace.
inline void PrintTo(const Currency &AValue, std::ostream *AOut)
{
    const bool negative = AValue.Raw < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(AValue.Raw) : static_cast<std::uint64_t>(AValue.Raw);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%04llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 10000),
                  static_cast<unsigned long long>(magnitude % 10000));
    *AOut << text;
}
