/*
 * Converts between UTF-8 and UTF-16 through a vector of code points. A decoder reads the whole
 * input, putting U+FFFD where it is malformed, then an appender writes one code point at a time in
 * the other form. The appenders check nothing and rely on the decoders to pass no surrogates and
 * nothing above U+10FFFF.
 */
#include "StrconvCore.h"
#include "UnicodeText.h"
#include "Utf8Sequence.h"

namespace StrconvCore {

namespace Text {

std::vector<char32_t> DecodeUtf8(std::string_view AText)
{
    std::vector<char32_t> result;
    result.reserve(AText.size());
    const auto *data = reinterpret_cast<const unsigned char *>(AText.data());
    const std::size_t n = AText.size();
    for (std::size_t i = 0; i < n;) {
        const TUtf8Sequence sequence = ReadUtf8Sequence(data + i, n - i);
        result.push_back(sequence.Whole ? sequence.Code : KReplacement);
        // Length is at least 1 even for a broken sequence, so the loop moves on. The byte that
        // broke it is read again: C5 41 gives U+FFFD, then "A".
        i += sequence.Length;
    }
    return result;
}

std::vector<char32_t> DecodeUtf16(std::u16string_view AText, bool *AClean)
{
    std::vector<char32_t> result;
    result.reserve(AText.size());
    bool clean = true;
    const std::size_t n = AText.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = AText[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            result.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(AText[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Only this unit is used up, so the next is still read on its own. A U+FFFD already in
            // the input leaves clean true.
            result.push_back(KReplacement);
            clean = false;
        } else {
            result.push_back(c);
        }
    }
    if (AClean)
        *AClean = clean;
    return result;
}

void AppendUtf16(std::u16string &AOut, char32_t ACp)
{
    if (ACp < 0x10000) {
        AOut.push_back(static_cast<char16_t>(ACp));
    } else {
        // U+1F600 leaves 0xF600, which splits into D83D and DE00.
        ACp -= 0x10000;
        AOut.push_back(static_cast<char16_t>(0xD800 + (ACp >> 10)));
        AOut.push_back(static_cast<char16_t>(0xDC00 + (ACp & 0x3FF)));
    }
}

void AppendUtf8(std::string &AOut, char32_t ACp)
{
    if (ACp < 0x80) {
        AOut.push_back(static_cast<char>(ACp));
    } else if (ACp < 0x800) {
        // U+00F3 becomes C3 B3.
        AOut.push_back(static_cast<char>(0xC0 | (ACp >> 6)));
        AOut.push_back(static_cast<char>(0x80 | (ACp & 0x3F)));
    } else if (ACp < 0x10000) {
        AOut.push_back(static_cast<char>(0xE0 | (ACp >> 12)));
        AOut.push_back(static_cast<char>(0x80 | ((ACp >> 6) & 0x3F)));
        AOut.push_back(static_cast<char>(0x80 | (ACp & 0x3F)));
    } else {
        AOut.push_back(static_cast<char>(0xF0 | (ACp >> 18)));
        AOut.push_back(static_cast<char>(0x80 | ((ACp >> 12) & 0x3F)));
        AOut.push_back(static_cast<char>(0x80 | ((ACp >> 6) & 0x3F)));
        AOut.push_back(static_cast<char>(0x80 | (ACp & 0x3F)));
    }
}

} // namespace Text

std::u16string Utf8ToUtf16(std::string_view AText)
{
    std::u16string result;
    result.reserve(AText.size());
    for (char32_t cp : Text::DecodeUtf8(AText))
        Text::AppendUtf16(result, cp);
    return result;
}

std::string Utf16ToUtf8(std::u16string_view AText)
{
    std::string result;
    // Three bytes per unit is enough, since a surrogate pair takes four bytes for its two units.
    result.reserve(AText.size() * 3);
    for (char32_t cp : Text::DecodeUtf16(AText))
        Text::AppendUtf8(result, cp);
    return result;
}

} // namespace StrconvCore
