#include "StrconvCore.h"
#include "UnicodeText.h"

namespace StrconvCore {

namespace Text {

std::vector<char32_t> DecodeUtf8(std::string_view AText)
{
    std::vector<char32_t> result;
    result.reserve(AText.size());
    const std::size_t n = AText.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(AText[i]);
        if (b < 0x80) {
            result.push_back(b);
            ++i;
            continue;
        }
        int need = 0;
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
                hi = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            result.push_back(KReplacement);
            ++i;
            continue;
        }
        // A broken sequence is replaced as a whole up to the byte that broke it, which is
        // read again on its own.
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(AText[j]);
            const unsigned char first = k == 0 ? lo : 0x80;
            const unsigned char last = k == 0 ? hi : 0xBF;
            if (c < first || c > last) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        result.push_back(ok ? cp : KReplacement);
        i = j;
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
            result.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(AText[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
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
    result.reserve(AText.size() * 3);
    for (char32_t cp : Text::DecodeUtf16(AText))
        Text::AppendUtf8(result, cp);
    return result;
}

} // namespace StrconvCore
