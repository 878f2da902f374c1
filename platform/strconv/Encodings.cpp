/*
 * Converts text to and from forms that survive in XML, form posts and Base64. The entity functions
 * work on UTF-16 and undo one another for markup characters, with unreadable references left as
 * they stand. The form and Base64 functions work on bytes, so text must already be in its target
 * character set when it gets there. No state is kept between calls, so they can be used in any
 * order.
 */
#include "StrconvCore.h"
#include "UnicodeText.h"

#include <limits>

namespace StrconvCore {

// XML entities ------------------------------------------------------------------------------

std::u16string EntitiesIn(std::u16string_view AText, std::uint8_t AEntTypes)
{
    // Every kind gets the full set: the result must be safe in attribute values, where a raw
    // line break or tab would be read back as a space.
    (void)AEntTypes;
    std::u16string result;
    result.reserve(AText.size() + AText.size() / 4);
    for (char16_t c : AText) {
        switch (c) {
        case u'&':
            result += u"&amp;";
            break;
        case u'<':
            result += u"&lt;";
            break;
        case u'>':
            result += u"&gt;";
            break;
        case u'"':
            result += u"&quot;";
            break;
        case u'\'':
            result += u"&apos;";
            break;
        default:
            // Control characters become decimal references without leading zeros: a tab gives
            // "&#9;", a line feed "&#10;" and 0x7F gives "&#127;", the one case with three digits.
            if (c < 0x20 || c == 0x7F) {
                result += u"&#";
                if (c >= 100)
                    result.push_back(char16_t(u'0' + c / 100));
                if (c >= 10)
                    result.push_back(char16_t(u'0' + c / 10 % 10));
                result.push_back(char16_t(u'0' + c % 10));
                result.push_back(u';');
            } else {
                result.push_back(c);
            }
        }
    }
    return result;
}

namespace {

// The character a reference between '&' and ';' stands for, or 0 when it is none we know.
char32_t Resolve(std::u16string_view ARef)
{
    if (ARef == u"amp")
        return u'&';
    if (ARef == u"lt")
        return u'<';
    if (ARef == u"gt")
        return u'>';
    if (ARef == u"quot")
        return u'"';
    if (ARef == u"apos")
        return u'\'';
    // The names above match in lower case only. A numeric reference needs '#' and at least one
    // more character, which also makes reading ARef[1] valid.
    if (ARef.size() < 2 || ARef[0] != u'#')
        return 0;
    const bool hex = ARef[1] == u'x' || ARef[1] == u'X';
    const std::u16string_view digits = ARef.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8)
        return 0;
    char32_t cp = 0;
    for (char16_t d : digits) {
        int v;
        if (d >= u'0' && d <= u'9')
            v = d - u'0';
        else if (hex && d >= u'a' && d <= u'f')
            v = d - u'a' + 10;
        else if (hex && d >= u'A' && d <= u'F')
            v = d - u'A' + 10;
        else
            return 0;
        // For "#x41" cp goes 4, then 4 * 16 + 1 = 65, the letter A. Checking the limit after every
        // digit keeps the next multiplication within 32 bits.
        cp = cp * (hex ? 16 : 10) + char32_t(v);
        if (cp > 0x10FFFF)
            return 0;
    }
    // Zero already means "no match" to the caller, and a lone surrogate is not a character, so
    // both are refused.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return cp;
}

} // namespace

// Reads the text once and never looks at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<".
std::u16string EntitiesOut(std::u16string_view AText)
{
    std::u16string result;
    result.reserve(AText.size());
    std::size_t i = 0;
    while (i < AText.size()) {
        const char16_t c = AText[i];
        if (c == u'&') {
            // The longest reference read is "&#x10FFFF;" with up to eight digits.
            const std::size_t end = AText.substr(i + 1, 11).find(u';');
            // The window of 11 holds '#', 'x', eight digits and ';', which bounds the search for
            // each '&'. The position found counts from the character after '&'.
            if (end != std::u16string_view::npos) {
                if (const char32_t cp = Resolve(AText.substr(i + 1, end))) {
                    Text::AppendUtf16(result, cp);
                    // Skips the name plus '&' and ';': for "&lt;" end is 2 and i moves by 4.
                    i += end + 2;
                    continue;
                }
            }
        }
        // An '&' that starts no known reference is copied alone and reading resumes right behind
        // it, so "&&lt;" still yields "&<".
        result.push_back(c);
        ++i;
    }
    return result;
}

// Form encoding -----------------------------------------------------------------------------

std::string EncodeHttpPost(std::string_view AText)
{
    static const char KHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(AText.size() * 3);
    for (char ch : AText) {
        // Must be unsigned: with a signed char a byte such as 0xE9 would be negative and c >> 4
        // would index before KHex.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_') {
            result.push_back(ch);
        } else if (c == ' ') {
            result.push_back('+');
        } else {
            // Works byte by byte, so a character of several bytes gives several escapes: the UTF-8
            // bytes C3 A9 become "%C3%A9".
            result.push_back('%');
            result.push_back(KHex[c >> 4]);
            result.push_back(KHex[c & 0x0F]);
        }
    }
    return result;
}

// Base64 ------------------------------------------------------------------------------------

namespace {
// The position of a character is its 6-bit value. Sextet is the inverse and must change together
// with it.
const char KAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::size_t Base64EncodedSize(std::size_t ASourceLen)
{
    // Every started group of three bytes takes four characters: 4 bytes give (1 + 1) * 4 = 8, and
    // none give 0.
    return (ASourceLen / 3 + (ASourceLen % 3 ? 1 : 0)) * 4;
}

std::string Base64Encode(const std::uint8_t *ASource, std::size_t ALen)
{
    std::string result;
    result.reserve(Base64EncodedSize(ALen));
    std::size_t i = 0;
    for (; i + 3 <= ALen; i += 3) {
        // Three bytes form 24 bits, cut into four sextets from the top: "Man" is 0x4D616E, giving
        // 19, 22, 5 and 46, or "TWFu".
        const std::uint32_t v =
            (std::uint32_t(ASource[i]) << 16) | (std::uint32_t(ASource[i + 1]) << 8) | ASource[i + 2];
        result.push_back(KAlphabet[(v >> 18) & 63]);
        result.push_back(KAlphabet[(v >> 12) & 63]);
        result.push_back(KAlphabet[(v >> 6) & 63]);
        result.push_back(KAlphabet[v & 63]);
    }
    if (ALen - i == 1) {
        // One byte left fills two sextets, the second padded with zero bits: "M" gives 19 and 16,
        // or "TQ==".
        const std::uint32_t v = std::uint32_t(ASource[i]) << 16;
        result.push_back(KAlphabet[(v >> 18) & 63]);
        result.push_back(KAlphabet[(v >> 12) & 63]);
        result += "==";
    } else if (ALen - i == 2) {
        const std::uint32_t v = (std::uint32_t(ASource[i]) << 16) | (std::uint32_t(ASource[i + 1]) << 8);
        result.push_back(KAlphabet[(v >> 18) & 63]);
        result.push_back(KAlphabet[(v >> 12) & 63]);
        result.push_back(KAlphabet[(v >> 6) & 63]);
        result.push_back('=');
    }
    return result;
}

// Line breaks, spaces and tabs are skipped, and missing padding is accepted. After a false result
// AOutput may still hold the groups decoded so far, so go by the return value. Empty text succeeds
// with empty output.
bool Base64Decode(std::string_view AText, std::string &AOutput)
{
    AOutput.clear();
    AOutput.reserve(AText.size() / 4 * 3 + 3);
    std::uint32_t acc = 0;
    int have = 0;    // sextets in acc
    int padding = 0; // '=' seen
    for (char c : AText) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = Sextet(c);
        // Nothing but white space or more '=' may follow padding, so two padded texts joined
        // together are refused.
        if (v < 0 || padding > 0)
            return false;
        acc = (acc << 6) | std::uint32_t(v);
        if (++have == 4) {
            AOutput.push_back(static_cast<char>((acc >> 16) & 0xFF));
            AOutput.push_back(static_cast<char>((acc >> 8) & 0xFF));
            AOutput.push_back(static_cast<char>(acc & 0xFF));
            acc = 0;
            have = 0;
        }
    }
    // A group of one sextet carries no whole byte; padding must fill the group exactly.
    if (have == 1 || (padding > 0 && (have < 2 || have + padding != 4)))
        return false;
    // Two sextets hold 12 bits, of which the top 8 are the byte: "TQ" gives 19 * 64 + 16 = 1232,
    // and 1232 >> 4 is 77, "M". Three sextets hold 18 bits, so two bytes come out and the lowest 2
    // bits are dropped.
    if (have == 2) {
        AOutput.push_back(static_cast<char>((acc >> 4) & 0xFF));
    } else if (have == 3) {
        AOutput.push_back(static_cast<char>((acc >> 10) & 0xFF));
        AOutput.push_back(static_cast<char>((acc >> 2) & 0xFF));
    }
    return true;
}

} // namespace StrconvCore
