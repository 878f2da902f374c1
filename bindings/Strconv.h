#pragma once

// Binding of the string conversion library strconv.so: UTF-8 and UTF-16, 8-bit character
// sets, CSV values, XML entities, form encoding and Base64.
//
// Every wrapper returns an empty result for an empty input. A wrapper (or an operation
// called through its pointer) used before InitStrConv loads the library from the program
// folder first, so code and tests that run without the start-up sequence still work; a
// library that cannot be loaded then raises the same Exception as InitStrConv.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace Strconv {

// The character-set codes (the bEncoding argument of the conversions).
enum : std::uint8_t {
    csISO_8859_1 = 1,
    csISO_8859_2 = 2,
    csWindows1258 = 3,
    csWindows1257 = 4,
    csWindows1256 = 5,
    csWindows1255 = 6,
    csWindows1254 = 7,
    csWindows1253 = 8,
    csWindows1252 = 9,
    csWindows1251 = 10,
    csWindows1250 = 11,
    csUTF8 = 12,
    csKOI8_R = 13,
    csKOI8_U = 14,
    csISO_8859_3 = 15,
    csISO_8859_4 = 16,
    csISO_8859_5 = 17,
    csISO_8859_6 = 18,
    csISO_8859_7 = 19,
    csISO_8859_8_I = 20,
    csISO_8859_9 = 21,
    csISO_8859_10 = 22,
    csISO_8859_11 = 23,
    csISO_8859_13 = 24,
    csISO_8859_14 = 25,
    csISO_8859_15 = 26,
    csISO_8859_16 = 27,
};

// The library's operations. An output passed "by reference" is a pointer to the caller's
// buffer with its size in characters, or a null pointer with size 0, which the library then
// points at a zero-terminated result of its own (valid until the next call of the same
// operation; only the values of StrConv_CSVDecodeValues are given back, with
// StrConv_FreeMemory).
using TStrConv_UTF8ToUnicode = void(const char *lpInput, char16_t **lpOutput, int nOutputSize);
using TStrConv_UnicodeToUTF8 = void(const char16_t *lpInput, char **lpOutput, int nOutputSize);
using TStrConv_CharsetToCode = void(const char *lpCharset, std::uint8_t *lpCode);
using TStrConv_CodeToCharset = void(std::uint8_t bCode, char *lpCharset, int nCharsetBufSize);
using TStrConv_FindCharset = void(const char *lpString, std::uint8_t *lpCode);
using TStrConv_AsciiToUnicode = void(const char *lpInput, char16_t **lpOutput, int nOutputSize, std::uint8_t bEncoding);
using TStrConv_UnicodeToAscii = bool(const char16_t *lpInput, char **lpOutput, int nOutputSize, std::uint8_t bEncoding);
using TStrConv_ConvertToUnicode = void(const char *lpInput, char16_t **lpOutput, int nOutputSize,
                                       std::uint8_t bEncoding);
using TStrConv_ConvertFromUnicode = bool(const char16_t *lpInput, char **lpOutput, int nOutputSize,
                                         std::uint8_t bEncoding);
using TStrConv_CSVEncodeValues = void(const char *const *lpInput, int nInputCount, char **lpOutput, int nOutputSize,
                                      char16_t cSeparator);
// Decodes one record starting at line *lpInputPos and leaves *lpInputPos just past the last
// line the record used (a quoted value may run over several lines).
using TStrConv_CSVDecodeValues = void(const char16_t *const *lpInput, int nInputCount, int *lpInputPos,
                                      char16_t ***lpOutput, int *lpOutputSize, char16_t cSeparator);
using TStrConv_FilterEntitiesOut = void(const char16_t *lpInput, char16_t **lpOutput, int nOutputSize);
using TStrConv_FilterEntitiesIn = void(const char16_t *lpInput, char16_t **lpOutput, int nOutputSize,
                                       std::uint8_t EntTypes);
using TStrConv_EncodeHttpPost = void(const char *lpInput, char **lpOutput, int nOutputSize);
// The Base64 text with a terminating zero when the buffer has room for it; the text's length,
// or -1 when the buffer is too small for the text.
using TStrConv_Base64Encode = int(const std::uint8_t *lpSource, int nSourceLen, char *lpOutput, int nOutputLen);
// The decoded length, or -1 for a text that is not Base64 or a buffer that is too small.
using TStrConv_Base64Decode = int(const char *lpSource, std::uint8_t *lpOutput, int nOutputLen);
using TStrConv_GetBase64EncodeOutputSize = int(int nSourceLen);
using TStrConv_FreeMemory = void(void *lpBuffer);

extern TStrConv_UTF8ToUnicode *StrConv_UTF8ToUnicode;
extern TStrConv_UnicodeToUTF8 *StrConv_UnicodeToUTF8;
extern TStrConv_CharsetToCode *StrConv_CharsetToCode;
extern TStrConv_CodeToCharset *StrConv_CodeToCharset;
extern TStrConv_FindCharset *StrConv_FindCharset;
extern TStrConv_AsciiToUnicode *StrConv_AsciiToUnicode;
extern TStrConv_UnicodeToAscii *StrConv_UnicodeToAscii;
extern TStrConv_ConvertToUnicode *StrConv_ConvertToUnicode;
extern TStrConv_ConvertFromUnicode *StrConv_ConvertFromUnicode;
extern TStrConv_CSVEncodeValues *StrConv_CSVEncodeValues;
extern TStrConv_CSVDecodeValues *StrConv_CSVDecodeValues;
extern TStrConv_FilterEntitiesOut *StrConv_FilterEntitiesOut;
extern TStrConv_FilterEntitiesIn *StrConv_FilterEntitiesIn;
extern TStrConv_EncodeHttpPost *StrConv_EncodeHttpPost;
extern TStrConv_Base64Encode *StrConv_Base64Encode;
extern TStrConv_Base64Decode *StrConv_Base64Decode;
extern TStrConv_GetBase64EncodeOutputSize *StrConv_GetBase64EncodeOutputSize;
extern TStrConv_FreeMemory *StrConv_FreeMemory;

// Loads the library from APath (a bare file name is looked up in the program folder) and
// resolves all 18 operations; raises Exception "Cannot initialize strconv.so" when the file
// cannot be loaded or lacks any of them, and then nothing stays loaded.
void InitStrConv(const QByteArray &APath);
// Unloads the library and forgets its operations.
void FreeStrConv();
bool StrConvLoaded();

// UTF-8 (8-bit) <-> UTF-16.
void UTF8ToUnicode(const QByteArray &AInput, QString &AOutput);
QString UTF8ToUnicode(const QByteArray &AInput);
QString UTF8ToUnicode_2(const QByteArray &AInput);
void UnicodeToUTF8(const QString &AInput, QByteArray &AOutput);
QByteArray UnicodeToUTF8(const QString &AInput);
QByteArray UnicodeToUTF8_2(const QString &AInput);

// 8-bit character sets <-> UTF-16, by character-set code. ConvertFromUnicode tells whether
// every character had its place in the character set (the others become '?').
void ConvertToUnicode(const QByteArray &AInput, QString &AOutput, std::uint8_t AEncoding);
QString ConvertToUnicode(const QByteArray &AInput, std::uint8_t AEncoding);
QString ConvertToUnicode_2(const QByteArray &AInput, std::uint8_t AEncoding);
bool ConvertFromUnicode(const QString &AInput, QByteArray &AOutput, std::uint8_t AEncoding);
QByteArray ConvertFromUnicode(const QString &AInput, std::uint8_t AEncoding);
QByteArray ConvertFromUnicode_2(const QString &AInput, std::uint8_t AEncoding);

// Which bytes are characters of a character set as the conversions above read it. They put
// U+FFFD for the others; a reader that must take text whole asks here first.
class TCharsetReader
{
public:
    struct TCharacter
    {
        // Bytes the character takes; 0 when the bytes there are no character of the set.
        qsizetype Length;
        char32_t Code;
    };

    explicit TCharsetReader(std::uint8_t AEncoding);
    // The character that starts at AAt (ALeft > 0 bytes remain).
    TCharacter CharacterAt(const char *AAt, qsizetype ALeft) const;
    // A character that a set defines but no text holds: the C0 controls other than the tab,
    // DEL and the C1 controls. Line breaks are not characters of a line.
    static constexpr bool IsControl(char32_t ACode)
    {
        return (ACode < 0x20 && ACode != u'\t') || (ACode >= 0x7F && ACode <= 0x9F);
    }
    // The offset of the first byte that starts no character of text (none of the set, or a
    // control), -1 when all of them read.
    qsizetype FirstNonText(const QByteArray &ABytes) const;

private:
    bool FUtf8 = true;
    // Per byte of a single-byte set, its character; 0 stands for none (the zero byte is a
    // control anyway).
    std::array<char32_t, 256> FCodes{};
};

// As the two above, but letters that the character set lacks are written without their
// accents where it has the bare letter.
void AsciiToUnicode(const QByteArray &AInput, QString &AOutput, std::uint8_t AEncoding);
QString AsciiToUnicode_2(const QByteArray &AInput, std::uint8_t AEncoding);
bool UnicodeToAscii(const QString &AInput, QByteArray &AOutput, std::uint8_t AEncoding);
QByteArray UnicodeToAscii_2(const QString &AInput, std::uint8_t AEncoding);

// XML entities: FilterEntitiesIn writes the characters XML reserves (and line breaks and
// tabs, so that texts survive attributes) as references; FilterEntitiesOut reverses it.
void FilterEntitiesIn(const QString &AInput, QString &AOutput, std::uint8_t AEntTypes);
QString FilterEntitiesIn(const QString &AInput, std::uint8_t AEntTypes);
QString FilterEntitiesIn_2(const QString &AInput, std::uint8_t AEntTypes);
void FilterEntitiesOut(const QString &AInput, QString &AOutput);
QString FilterEntitiesOut(const QString &AInput);
QString FilterEntitiesOut_2(const QString &AInput);

// One CSV line of the values joined by ASeparator. The text values go to 8 bits as UTF-8;
// the 8-bit values (already in the target character set) are taken as they are. An empty
// list leaves AOutput untouched (the returning forms give an empty line).
void CSVEncodeValues(const QStringList &AValues, QByteArray &AOutput, QChar ASeparator);
void CSVEncodeValues(const QList<QByteArray> &AValues, QByteArray &AOutput, QChar ASeparator);
QByteArray CSVEncodeValues(const QStringList &AValues, QChar ASeparator);
QByteArray CSVEncodeValues(const QList<QByteArray> &AValues, QChar ASeparator);

// Decodes the record that starts at ALines[APos] into AValues (cleared first) and moves APos
// past the lines it used. An empty ALines leaves APos and AValues as they were.
void CSVDecodeValues(const QStringList &ALines, int &APos, QStringList &AValues, QChar ASeparator);

// application/x-www-form-urlencoded.
void EncodeHttpPost(const QByteArray &AInput, QByteArray &AOutput);
QByteArray EncodeHttpPost(const QByteArray &AInput);
QByteArray EncodeHttpPost_2(const QByteArray &AInput);

// Character-set names and codes; 0 for a name that is none of the 27.
std::uint8_t CharsetToCode(const QByteArray &ACharset);
// The code of the character set that a text names, as in "text/html; charset=ISO-8859-2".
std::uint8_t FindCharset(const QByteArray &AString);
QByteArray CodeToCharset(std::uint8_t ACode);

// Base64 (RFC 4648). The decoder raises Exception for a text that is not Base64.
QByteArray StrConv_Base64Encode_2(const QByteArray &ASource);
QByteArray StrConv_Base64Decode_2(const QByteArray &ASource);

} // namespace Strconv
