#include "StrconvCore.h"
#include "UnicodeText.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <iconv.h>
#include <map>

namespace StrconvCore {

namespace {

constexpr std::array<TCharset, 27> KCharsets{{
    {1, "ISO-8859-1", "ISO-8859-1"},
    {2, "ISO-8859-2", "ISO-8859-2"},
    {15, "ISO-8859-3", "ISO-8859-3"},
    {16, "ISO-8859-4", "ISO-8859-4"},
    {17, "ISO-8859-5", "ISO-8859-5"},
    {13, "KOI8-R", "KOI8-R"},
    {14, "KOI8-U", "KOI8-U"},
    {18, "ISO-8859-6", "ISO-8859-6"},
    {19, "ISO-8859-7", "ISO-8859-7"},
    // The logical-order Hebrew of the -I label has the same bytes as plain ISO-8859-8.
    {20, "ISO-8859-8-I", "ISO-8859-8"},
    {21, "ISO-8859-9", "ISO-8859-9"},
    {22, "ISO-8859-10", "ISO-8859-10"},
    {23, "ISO-8859-11", "ISO-8859-11"},
    {24, "ISO-8859-13", "ISO-8859-13"},
    {25, "ISO-8859-14", "ISO-8859-14"},
    {26, "ISO-8859-15", "ISO-8859-15"},
    {27, "ISO-8859-16", "ISO-8859-16"},
    {11, "Windows-1250", "CP1250"},
    {10, "Windows-1251", "CP1251"},
    {9, "Windows-1252", "CP1252"},
    {8, "Windows-1253", "CP1253"},
    {7, "Windows-1254", "CP1254"},
    {6, "Windows-1255", "CP1255"},
    {5, "Windows-1256", "CP1256"},
    {4, "Windows-1257", "CP1257"},
    {3, "Windows-1258", "CP1258"},
    {12, "UTF-8", "UTF-8"},
}};

constexpr std::uint8_t KUtf8 = 12;

// Other spellings met in files and headers, already in the compared form.
struct TAlias
{
    const char *Name;
    std::uint8_t Code;
};
constexpr TAlias KAliases[] = {
    {"LATIN1", 1},  {"LATIN2", 2},  {"LATIN3", 15},  {"LATIN4", 16},   {"LATIN5", 21}, {"LATIN6", 22}, {"LATIN7", 24},
    {"LATIN8", 25}, {"LATIN9", 26}, {"LATIN10", 27}, {"ISO88598", 20}, {"CP1250", 11}, {"CP1251", 10}, {"CP1252", 9},
    {"CP1253", 8},  {"CP1254", 7},  {"CP1255", 6},   {"CP1256", 5},    {"CP1257", 4},  {"CP1258", 3},  {"UTF8", KUtf8},
};

// Upper case without '-', '_' and spaces: "windows-1250" and "Windows1250" compare equal.
std::string Folded(std::string_view AName)
{
    std::string result;
    for (char c : AName) {
        if (c == '-' || c == '_' || std::isspace(static_cast<unsigned char>(c)))
            continue;
        result.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return result;
}

std::string Upper(std::string_view AText)
{
    std::string result(AText);
    for (char &c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Bare letters of U+00C0..U+017F; '?' where a letter has no one-letter bare form.
constexpr std::u16string_view KBareLetters = u"AAAAAA?CEEEEIIII"
                                             u"DNOOOOO?OUUUUY??"
                                             u"aaaaaa?ceeeeiiii"
                                             u"dnooooo?ouuuuy?y"
                                             u"AaAaAaCcCcCcCcDd"
                                             u"DdEeEeEeEeEeGgGg"
                                             u"GgGgHhHhIiIiIiIi"
                                             u"Ii??JjKkkLlLlLlL"
                                             u"lLlNnNnNnnNnOoOo"
                                             u"Oo??RrRrRrSsSsSs"
                                             u"SsTtTtTtUuUuUuUu"
                                             u"UuUuWwYyYZzZzZzs";
static_assert(KBareLetters.size() == 0x180 - 0xC0);

char BareLetter(char32_t ACp)
{
    if (ACp < 0xC0 || ACp >= 0x180)
        return 0;
    const char16_t c = KBareLetters[ACp - 0xC0];
    return c == u'?' ? 0 : static_cast<char>(c);
}

const char *Utf32Native()
{
    return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
}

// One converter per direction and character set, kept for the thread's life: opening one
// costs far more than a short conversion, and the CSV export converts value by value.
class TConverters
{
public:
    ~TConverters()
    {
        for (auto &entry : FOpen)
            if (entry.second != Invalid())
                iconv_close(entry.second);
    }

    // Null when glibc has no such converter.
    iconv_t Get(const char *ATo, const char *AFrom)
    {
        const std::string key = std::string(ATo) + '\n' + AFrom;
        auto it = FOpen.find(key);
        if (it == FOpen.end())
            it = FOpen.emplace(key, iconv_open(ATo, AFrom)).first;
        if (it->second == Invalid())
            return nullptr;
        iconv(it->second, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return it->second;
    }

private:
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
    std::map<std::string, iconv_t> FOpen;
};

iconv_t Converter(const char *ATo, const char *AFrom)
{
    thread_local TConverters converters;
    return converters.Get(ATo, AFrom);
}

// Runs the converter over the whole input, growing the output as needed. AOnBad is told
// where an input unit could not be converted and returns how many bytes to skip; it may
// append a replacement itself.
template <typename OnBad>
void RunIconv(iconv_t ACd, const char *AInput, std::size_t ALen, std::string &AOut, std::size_t AUnit, OnBad AOnBad)
{
    char *in = const_cast<char *>(AInput);
    std::size_t inLeft = ALen;
    std::string chunk(std::max<std::size_t>(64, ALen * 2), '\0');
    auto flushChunk = [&](char *AOutPtr) { AOut.append(chunk.data(), std::size_t(AOutPtr - chunk.data())); };
    while (true) {
        char *out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t r =
            inLeft ? iconv(ACd, &in, &inLeft, &out, &outLeft) : iconv(ACd, nullptr, nullptr, &out, &outLeft);
        const int err = errno;
        flushChunk(out);
        if (r != static_cast<std::size_t>(-1)) {
            if (inLeft == 0 && in != nullptr) {
                in = nullptr; // one more round to flush the converter's held-back state
                continue;
            }
            return;
        }
        if (err == E2BIG)
            continue;
        // EILSEQ: a unit the other side cannot take; EINVAL: a sequence cut off at the end.
        std::size_t skip = err == EINVAL ? inLeft : AOnBad(in, inLeft);
        skip = std::min(std::max(skip, std::min(AUnit, inLeft)), inLeft);
        in += skip;
        inLeft -= skip;
        if (err == EINVAL && inLeft == 0) {
            AOnBad(nullptr, 0);
            in = nullptr;
        }
    }
}

} // namespace

const std::array<TCharset, 27> &Charsets()
{
    return KCharsets;
}

const TCharset *FindCharsetByCode(std::uint8_t ACode)
{
    for (const TCharset &c : KCharsets)
        if (c.Code == ACode)
            return &c;
    return nullptr;
}

std::uint8_t CharsetToCode(std::string_view AName)
{
    // Names may come quoted from a header.
    std::string_view name = AName;
    while (!name.empty()
           && (name.front() == '"' || name.front() == '\'' || std::isspace(static_cast<unsigned char>(name.front()))))
        name.remove_prefix(1);
    while (!name.empty()
           && (name.back() == '"' || name.back() == '\'' || std::isspace(static_cast<unsigned char>(name.back()))))
        name.remove_suffix(1);
    const std::string folded = Folded(name);
    if (folded.empty())
        return 0;
    for (const TCharset &c : KCharsets)
        if (Folded(c.Name) == folded)
            return c.Code;
    for (const TAlias &a : KAliases)
        if (folded == a.Name)
            return a.Code;
    return 0;
}

std::string CodeToCharset(std::uint8_t ACode)
{
    const TCharset *c = FindCharsetByCode(ACode);
    return c ? std::string(c->Name) : std::string();
}

std::uint8_t FindCharset(std::string_view AText)
{
    const std::string upper = Upper(AText);
    const std::size_t at = upper.find("CHARSET=");
    if (at != std::string::npos) {
        std::size_t begin = at + 8;
        while (begin < upper.size() && (upper[begin] == '"' || upper[begin] == '\''))
            ++begin;
        std::size_t end = begin;
        while (end < upper.size() && !std::strchr("\"'; ,>/\t\r\n", upper[end]))
            ++end;
        if (const std::uint8_t code = CharsetToCode(std::string_view(upper).substr(begin, end - begin)))
            return code;
    }
    if (const std::uint8_t code = CharsetToCode(AText))
        return code;
    // The longest name wins, so that ISO-8859-13 is not taken for ISO-8859-1.
    std::uint8_t best = 0;
    std::size_t bestLen = 0;
    auto consider = [&](std::string_view AName, std::uint8_t ACode) {
        const std::string name = Upper(AName);
        if (name.size() > bestLen && upper.find(name) != std::string::npos) {
            best = ACode;
            bestLen = name.size();
        }
    };
    for (const TCharset &c : KCharsets)
        consider(c.Name, c.Code);
    for (const TCharset &c : KCharsets)
        consider(c.IconvName, c.Code);
    return best;
}

std::u16string ToUnicode(std::string_view ABytes, std::uint8_t ACode)
{
    const TCharset *charset = FindCharsetByCode(ACode);
    if (!charset || charset->Code == KUtf8)
        return Utf8ToUtf16(ABytes);
    std::u16string result;
    result.reserve(ABytes.size());
    iconv_t cd = Converter(Utf32Native(), charset->IconvName);
    if (!cd) {
        // Without the converter only ASCII is certain.
        for (char c : ABytes)
            result.push_back(static_cast<unsigned char>(c) < 0x80 ? char16_t(c) : char16_t(Text::KReplacement));
        return result;
    }
    std::string utf32;
    const char32_t replacement = Text::KReplacement;
    RunIconv(cd, ABytes.data(), ABytes.size(), utf32, 1, [&](const char *, std::size_t) {
        utf32.append(reinterpret_cast<const char *>(&replacement), sizeof replacement);
        return std::size_t(1);
    });
    for (std::size_t i = 0; i + 4 <= utf32.size(); i += 4) {
        char32_t cp;
        std::memcpy(&cp, utf32.data() + i, 4);
        Text::AppendUtf16(result, cp);
    }
    return result;
}

bool FromUnicode(std::u16string_view AText, std::uint8_t ACode, std::string &AOutput, bool ABareLetters)
{
    AOutput.clear();
    bool exact = true;
    const std::vector<char32_t> cps = Text::DecodeUtf16(AText, &exact);
    const TCharset *charset = FindCharsetByCode(ACode);
    if (!charset || charset->Code == KUtf8) {
        AOutput.reserve(cps.size());
        for (char32_t cp : cps)
            Text::AppendUtf8(AOutput, cp);
        return charset && exact;
    }
    // Lone surrogates were read as U+FFFD, which no 8-bit set holds: they end up as '?'.
    iconv_t cd = Converter(charset->IconvName, Utf32Native());
    if (!cd) {
        for (char32_t cp : cps)
            AOutput.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
        return false;
    }
    RunIconv(cd, reinterpret_cast<const char *>(cps.data()), cps.size() * 4, AOutput, 4,
             [&](const char *AAt, std::size_t) {
                 if (!AAt)
                     return std::size_t(0);
                 exact = false;
                 char32_t cp;
                 std::memcpy(&cp, AAt, 4);
                 // Every one of the 27 sets holds ASCII, so a bare letter always fits.
                 const char bare = ABareLetters ? BareLetter(cp) : 0;
                 AOutput.push_back(bare ? bare : '?');
                 return std::size_t(4);
             });
    return exact;
}

} // namespace StrconvCore
