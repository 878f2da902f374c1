#pragma once

// One UTF-8 sequence read strictly. The library's decoder and the program's byte checks both
// read through it, so that they never disagree about what is well-formed.

#include <cstddef>

namespace StrconvCore::Text {

struct TUtf8Sequence
{
    // Bytes taken: the whole sequence, or, for a broken one, those up to the byte that broke
    // it (at least one), which is read again on its own.
    std::size_t Length;
    char32_t Code;
    bool Whole;
};

// The sequence at AAt, ALeft > 0 bytes remaining. Well-formed only: no overlong forms, no
// surrogates, nothing above U+10FFFF.
constexpr TUtf8Sequence ReadUtf8Sequence(const unsigned char *AAt, std::size_t ALeft)
{
    const unsigned char b = AAt[0];
    if (b < 0x80)
        return {1, b, true};
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return {1, 0, false};
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (k >= ALeft)
            return {k, 0, false};
        const unsigned char c = AAt[k];
        if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
            return {k, 0, false};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {need + 1, cp, true};
}

} // namespace StrconvCore::Text
