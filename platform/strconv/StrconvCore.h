#pragma once

// The string conversion library's own work, in plain C++: the module strconv.so exports it
// under the C names the program binds to.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace StrconvCore {

// UTF-8 <-> UTF-16. Malformed input (a bad UTF-8 sequence, a lone surrogate) becomes U+FFFD,
// so neither direction ever grows beyond the sizes the binding allows: at most one UTF-16
// unit per UTF-8 byte, at most three UTF-8 bytes per UTF-16 unit.
std::u16string Utf8ToUtf16(std::string_view AText);
std::string Utf16ToUtf8(std::u16string_view AText);

// The 27 character sets in the order the program lists them.
struct TCharset
{
    std::uint8_t Code;
    const char *Name;      // as the program shows and stores it
    const char *IconvName; // as glibc iconv knows it
};
const std::array<TCharset, 27> &Charsets();
const TCharset *FindCharsetByCode(std::uint8_t ACode);

// 0 for a name that is none of the 27 (case, '-', '_' and spaces do not matter).
std::uint8_t CharsetToCode(std::string_view AName);
// The name of a code; empty for an unknown code.
std::string CodeToCharset(std::uint8_t ACode);
// The code of the character set a text names: the value of a "charset=" in it, the whole
// text as a name, or else the longest name that occurs in it; 0 when it names none.
std::uint8_t FindCharset(std::string_view AText);

// Bytes in the character set ACode to UTF-16; bytes the set does not define become U+FFFD.
// An unknown code reads the bytes as UTF-8.
std::u16string ToUnicode(std::string_view ABytes, std::uint8_t ACode);
// UTF-16 to bytes in the character set ACode. Characters the set cannot hold become '?';
// with ABareLetters an accented Latin letter first falls back to its bare letter. True when
// every character was written exactly. An unknown code writes UTF-8 and gives false.
bool FromUnicode(std::u16string_view AText, std::uint8_t ACode, std::string &AOutput, bool ABareLetters = false);

// One CSV line (RFC 4180 quoting, no line end). A value is quoted when it holds the
// separator, a quote or a line break; its quotes are doubled and its line breaks kept.
// A separator beyond ASCII is written as UTF-8.
std::string CsvEncode(const std::vector<std::string_view> &AValues, char16_t ASeparator);
// Decodes the record starting at ALines[APos]; a quoted value that reaches the end of a
// line goes on with the next one, joined by CR LF. APos is left just past the last line
// used. An empty line is a record without values; APos outside the lines gives no values
// and stays.
std::vector<std::u16string> CsvDecode(const std::vector<std::u16string_view> &ALines, int &APos, char16_t ASeparator);

// XML entities. EntitiesIn writes & < > " ' as named references and tab, line feed,
// carriage return and the other control characters as numeric ones (none longer than
// eight characters). EntitiesOut resolves those five names and every numeric reference;
// anything else stays as it is, so the result is never longer than the input.
std::u16string EntitiesIn(std::u16string_view AText, std::uint8_t AEntTypes = 0);
std::u16string EntitiesOut(std::u16string_view AText);

// application/x-www-form-urlencoded.
std::string EncodeHttpPost(std::string_view AText);

// Base64, RFC 4648 alphabet with padding.
std::size_t Base64EncodedSize(std::size_t ASourceLen);
std::string Base64Encode(const std::uint8_t *ASource, std::size_t ALen);
// False for a text that is not Base64: characters outside the alphabet (line breaks, tabs
// and spaces are skipped), padding in the middle, or a lone trailing character. Missing
// padding is accepted.
bool Base64Decode(std::string_view AText, std::string &AOutput);

} // namespace StrconvCore
