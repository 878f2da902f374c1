// The C face of the string conversion library: the names the program resolves in strconv.so.
//
// Outputs passed by reference follow two conventions: a caller's buffer (a pointer to it and
// its size in characters; the result is cut to fit, never in the middle of a character, and
// always zero-terminated) or the library's memory (a null pointer, which is set to a result
// the library keeps until the next call of the same operation on the same thread). Only the
// values of StrConv_CSVDecodeValues are the caller's to give back, with StrConv_FreeMemory.
// No exception leaves the library: on failure an output is empty.

#include "StrconvCore.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#define STRCONV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace StrconvCore;

std::string_view Bytes(const char *AText)
{
    return AText ? std::string_view(AText) : std::string_view();
}

std::u16string_view Units(const char16_t *AText)
{
    return AText ? std::u16string_view(AText) : std::u16string_view();
}

// How many of the first ALimit units can be kept without splitting a character.
std::size_t Fit(const std::u16string &AText, std::size_t ALimit)
{
    if (ALimit < AText.size() && ALimit > 0 && AText[ALimit - 1] >= 0xD800 && AText[ALimit - 1] <= 0xDBFF)
        return ALimit - 1;
    return ALimit;
}

std::size_t Fit(const std::string &AText, std::size_t ALimit, bool AUtf8)
{
    if (!AUtf8 || ALimit >= AText.size())
        return ALimit;
    // Step back to the first byte of the sequence the cut would break.
    std::size_t n = ALimit;
    while (n > 0 && (static_cast<unsigned char>(AText[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

void Deliver(const std::u16string &AResult, char16_t **AOutput, int ASize, std::u16string &AKeep)
{
    if (!AOutput)
        return;
    if (!*AOutput) {
        AKeep = AResult;
        *AOutput = AKeep.data();
        return;
    }
    if (ASize <= 0)
        return;
    const std::size_t n = Fit(AResult, std::min(AResult.size(), std::size_t(ASize) - 1));
    std::memcpy(*AOutput, AResult.data(), n * sizeof(char16_t));
    (*AOutput)[n] = 0;
}

void Deliver(const std::string &AResult, char **AOutput, int ASize, std::string &AKeep, bool AUtf8)
{
    if (!AOutput)
        return;
    if (!*AOutput) {
        AKeep = AResult;
        *AOutput = AKeep.data();
        return;
    }
    if (ASize <= 0)
        return;
    const std::size_t n = Fit(AResult, std::min(AResult.size(), std::size_t(ASize) - 1), AUtf8);
    std::memcpy(*AOutput, AResult.data(), n);
    (*AOutput)[n] = 0;
}

// On failure the caller still gets an empty, terminated output.
void DeliverEmpty(char16_t **AOutput, int ASize, std::u16string &AKeep)
{
    try {
        Deliver(std::u16string(), AOutput, ASize, AKeep);
    } catch (...) {
    }
}

void DeliverEmpty(char **AOutput, int ASize, std::string &AKeep)
{
    try {
        Deliver(std::string(), AOutput, ASize, AKeep, false);
    } catch (...) {
    }
}

// Hands out what AMake gives; should making or handing it out fail, an empty output.
template <class Make>
void DeliverResult(Make AMake, char16_t **AOutput, int ASize, std::u16string &AKeep)
{
    try {
        Deliver(AMake(), AOutput, ASize, AKeep);
    } catch (...) {
        DeliverEmpty(AOutput, ASize, AKeep);
    }
}

template <class Make>
void DeliverResult(Make AMake, char **AOutput, int ASize, std::string &AKeep, bool AUtf8)
{
    try {
        Deliver(AMake(), AOutput, ASize, AKeep, AUtf8);
    } catch (...) {
        DeliverEmpty(AOutput, ASize, AKeep);
    }
}

// The conversion out of UTF-16 into a character set; false when a character had no exact form.
bool DeliverFromUnicode(const char16_t *AInput, char **AOutput, int ASize, std::uint8_t AEncoding, bool ABareLetters,
                        std::string &AKeep)
{
    try {
        std::string bytes;
        const bool exact = FromUnicode(Units(AInput), AEncoding, bytes, ABareLetters);
        Deliver(bytes, AOutput, ASize, AKeep, AEncoding == 12);
        return exact;
    } catch (...) {
        DeliverEmpty(AOutput, ASize, AKeep);
        return false;
    }
}

// The CSV values handed out and not yet given back: StrConv_FreeMemory frees only these, so
// a stray pointer cannot corrupt the heap.
std::mutex GLentLock;
std::unordered_set<void *> &Lent()
{
    static std::unordered_set<void *> lent;
    return lent;
}

} // namespace

STRCONV_EXPORT void StrConv_UTF8ToUnicode(const char *lpInput, char16_t **lpOutput, int nOutputSize)
{
    thread_local std::u16string keep;
    DeliverResult([&] { return Utf8ToUtf16(Bytes(lpInput)); }, lpOutput, nOutputSize, keep);
}

STRCONV_EXPORT void StrConv_UnicodeToUTF8(const char16_t *lpInput, char **lpOutput, int nOutputSize)
{
    thread_local std::string keep;
    DeliverResult([&] { return Utf16ToUtf8(Units(lpInput)); }, lpOutput, nOutputSize, keep, true);
}

STRCONV_EXPORT void StrConv_CharsetToCode(const char *lpCharset, std::uint8_t *lpCode)
{
    if (lpCode)
        *lpCode = CharsetToCode(Bytes(lpCharset));
}

STRCONV_EXPORT void StrConv_CodeToCharset(std::uint8_t bCode, char *lpCharset, int nCharsetBufSize)
{
    if (!lpCharset || nCharsetBufSize <= 0)
        return;
    const std::string name = CodeToCharset(bCode);
    const std::size_t n = std::min(name.size(), std::size_t(nCharsetBufSize) - 1);
    std::memcpy(lpCharset, name.data(), n);
    lpCharset[n] = 0;
}

STRCONV_EXPORT void StrConv_FindCharset(const char *lpString, std::uint8_t *lpCode)
{
    if (!lpCode)
        return;
    try {
        *lpCode = FindCharset(Bytes(lpString));
    } catch (...) {
        *lpCode = 0;
    }
}

STRCONV_EXPORT void StrConv_AsciiToUnicode(const char *lpInput, char16_t **lpOutput, int nOutputSize,
                                           std::uint8_t bEncoding)
{
    thread_local std::u16string keep;
    DeliverResult([&] { return ToUnicode(Bytes(lpInput), bEncoding); }, lpOutput, nOutputSize, keep);
}

STRCONV_EXPORT bool StrConv_UnicodeToAscii(const char16_t *lpInput, char **lpOutput, int nOutputSize,
                                           std::uint8_t bEncoding)
{
    thread_local std::string keep;
    return DeliverFromUnicode(lpInput, lpOutput, nOutputSize, bEncoding, true, keep);
}

STRCONV_EXPORT void StrConv_ConvertToUnicode(const char *lpInput, char16_t **lpOutput, int nOutputSize,
                                             std::uint8_t bEncoding)
{
    thread_local std::u16string keep;
    DeliverResult([&] { return ToUnicode(Bytes(lpInput), bEncoding); }, lpOutput, nOutputSize, keep);
}

STRCONV_EXPORT bool StrConv_ConvertFromUnicode(const char16_t *lpInput, char **lpOutput, int nOutputSize,
                                               std::uint8_t bEncoding)
{
    thread_local std::string keep;
    return DeliverFromUnicode(lpInput, lpOutput, nOutputSize, bEncoding, false, keep);
}

STRCONV_EXPORT void StrConv_CSVEncodeValues(const char *const *lpInput, int nInputCount, char **lpOutput,
                                            int nOutputSize, char16_t cSeparator)
{
    thread_local std::string keep;
    DeliverResult(
        [&] {
            std::vector<std::string_view> values;
            if (lpInput && nInputCount > 0) {
                values.reserve(std::size_t(nInputCount));
                for (int i = 0; i < nInputCount; ++i)
                    values.push_back(Bytes(lpInput[i]));
            }
            return CsvEncode(values, cSeparator);
        },
        lpOutput, nOutputSize, keep, false);
}

STRCONV_EXPORT void StrConv_CSVDecodeValues(const char16_t *const *lpInput, int nInputCount, int *lpInputPos,
                                            char16_t ***lpOutput, int *lpOutputSize, char16_t cSeparator)
{
    thread_local std::vector<char16_t *> array;
    array.clear();
    if (lpOutput)
        *lpOutput = nullptr;
    if (lpOutputSize)
        *lpOutputSize = 0;
    if (!lpInput || nInputCount <= 0 || !lpInputPos || !lpOutput || !lpOutputSize)
        return;
    try {
        std::vector<std::u16string_view> lines;
        lines.reserve(std::size_t(nInputCount));
        for (int i = 0; i < nInputCount; ++i)
            lines.push_back(Units(lpInput[i]));
        int pos = *lpInputPos;
        const std::vector<std::u16string> values = CsvDecode(lines, pos, cSeparator);
        array.reserve(values.size());
        std::lock_guard<std::mutex> lock(GLentLock);
        for (const std::u16string &v : values) {
            auto *copy = static_cast<char16_t *>(std::malloc((v.size() + 1) * sizeof(char16_t)));
            if (!copy)
                throw std::bad_alloc();
            std::memcpy(copy, v.c_str(), (v.size() + 1) * sizeof(char16_t));
            array.push_back(copy);
            Lent().insert(copy);
        }
        *lpInputPos = pos;
        *lpOutput = array.data();
        *lpOutputSize = static_cast<int>(array.size());
    } catch (...) {
        // Nothing was handed out: take back what was made so far.
        std::lock_guard<std::mutex> lock(GLentLock);
        for (char16_t *p : array) {
            Lent().erase(p);
            std::free(p);
        }
        array.clear();
        *lpOutput = nullptr;
        *lpOutputSize = 0;
    }
}

STRCONV_EXPORT void StrConv_FilterEntitiesOut(const char16_t *lpInput, char16_t **lpOutput, int nOutputSize)
{
    thread_local std::u16string keep;
    DeliverResult([&] { return EntitiesOut(Units(lpInput)); }, lpOutput, nOutputSize, keep);
}

STRCONV_EXPORT void StrConv_FilterEntitiesIn(const char16_t *lpInput, char16_t **lpOutput, int nOutputSize,
                                             std::uint8_t EntTypes)
{
    thread_local std::u16string keep;
    DeliverResult([&] { return EntitiesIn(Units(lpInput), EntTypes); }, lpOutput, nOutputSize, keep);
}

STRCONV_EXPORT void StrConv_EncodeHttpPost(const char *lpInput, char **lpOutput, int nOutputSize)
{
    thread_local std::string keep;
    DeliverResult([&] { return EncodeHttpPost(Bytes(lpInput)); }, lpOutput, nOutputSize, keep, false);
}

STRCONV_EXPORT int StrConv_GetBase64EncodeOutputSize(int nSourceLen)
{
    if (nSourceLen <= 0)
        return 0;
    const std::size_t size = Base64EncodedSize(std::size_t(nSourceLen));
    return size > std::size_t(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(size);
}

STRCONV_EXPORT int StrConv_Base64Encode(const std::uint8_t *lpSource, int nSourceLen, char *lpOutput, int nOutputLen)
{
    if (nSourceLen < 0 || (nSourceLen > 0 && !lpSource) || !lpOutput || nOutputLen < 0)
        return -1;
    const int size = StrConv_GetBase64EncodeOutputSize(nSourceLen);
    if (size < 0 || nOutputLen < size)
        return -1;
    try {
        const std::string text = Base64Encode(lpSource, std::size_t(nSourceLen));
        std::memcpy(lpOutput, text.data(), text.size());
        // The terminating zero when there is room for it.
        if (nOutputLen > size)
            lpOutput[size] = 0;
        return size;
    } catch (...) {
        return -1;
    }
}

STRCONV_EXPORT int StrConv_Base64Decode(const char *lpSource, std::uint8_t *lpOutput, int nOutputLen)
{
    try {
        std::string bytes;
        if (!Base64Decode(Bytes(lpSource), bytes))
            return -1;
        if (bytes.empty())
            return 0;
        if (!lpOutput || nOutputLen < 0 || bytes.size() > std::size_t(nOutputLen))
            return -1;
        std::memcpy(lpOutput, bytes.data(), bytes.size());
        return static_cast<int>(bytes.size());
    } catch (...) {
        return -1;
    }
}

STRCONV_EXPORT void StrConv_FreeMemory(void *lpBuffer)
{
    if (!lpBuffer)
        return;
    std::lock_guard<std::mutex> lock(GLentLock);
    if (Lent().erase(lpBuffer))
        std::free(lpBuffer);
}
