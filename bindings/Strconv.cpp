/*
 * Wraps the C-style operations of strconv.so in functions on QString and QByteArray. Each StrConv_
 * variable starts as a deferred function: the first call through it runs InitStrConv, which
 * replaces all the variables by the library's addresses, and then passes the call on. Results
 * arrive in one of two ways, either in a buffer allocated here from a factor of the input's
 * length, or, with a size of 0, through a pointer the library sets, which is copied at once.
 * FreeStrConv puts the deferred functions back, so a later call loads the library again.
 */
#include "Strconv.h"

#include "base/Exception.h"
#include "ModuleLoader.h"
#include "platform/strconv/Utf8Sequence.h"

#include <QFile>

#include <limits>
#include <vector>

namespace Strconv {

namespace {

const char *const KModuleFile = "strconv.so";

// Built on first use, because a deferred function may already run while static objects of other
// files are being set up.
Bindings::TModule &Module()
{
    static Bindings::TModule module;
    return module;
}

// InitStrConv must either replace the variables or throw. If it returned with them unchanged,
// Deferred would call the same deferred function again without end. The Loaded test covers a
// caller that kept a copy of a deferred pointer: it must not close and reopen a library already in
// use.
void LoadOnFirstUse()
{
    if (!Module().Loaded())
        InitStrConv(KModuleFile);
}

} // namespace

// The library's operations, by their names after the StrConv_ prefix.
// clang-format off
#define STRCONV_OPERATIONS(X) \
    X(UTF8ToUnicode) X(UnicodeToUTF8) X(CharsetToCode) X(CodeToCharset) X(FindCharset) X(AsciiToUnicode) \
    X(UnicodeToAscii) X(ConvertToUnicode) X(ConvertFromUnicode) X(CSVEncodeValues) X(CSVDecodeValues) \
    X(FilterEntitiesOut) X(FilterEntitiesIn) X(EncodeHttpPost) X(Base64Encode) X(Base64Decode) \
    X(GetBase64EncodeOutputSize) X(FreeMemory)
// clang-format on

// Each operation's variable starts as a stand-in that loads the library on first use.
#define STRCONV_DEFERRED(name)                                                                                         \
    Bindings::DeferredOf<StrConv_##name, LoadOnFirstUse>(static_cast<TStrConv_##name *>(nullptr))
// The null pointer only carries the function type. DeferredOf is constexpr, so the variables have
// their value before any run-time initialisation begins.
#define STRCONV_DEFINE_VARIABLE(name) TStrConv_##name *StrConv_##name = STRCONV_DEFERRED(name);
STRCONV_OPERATIONS(STRCONV_DEFINE_VARIABLE)
#undef STRCONV_DEFINE_VARIABLE

namespace {

// Has to follow every Unload and failed Load, as both leave the variables null and a call would
// then jump through a null pointer.
void SetDeferred()
{
#define STRCONV_SET_DEFERRED(name) StrConv_##name = STRCONV_DEFERRED(name);
    STRCONV_OPERATIONS(STRCONV_SET_DEFERRED)
#undef STRCONV_SET_DEFERRED
}

// The library's own result of a "library's memory" call, copied at once.
QString CopyUtf16(const char16_t *AText)
{
    // Reads up to the terminating zero; a null pointer, meaning no result, gives a null string.
    return AText ? QString::fromUtf16(AText) : QString();
}

QByteArray CopyBytes(const char *AText)
{
    return AText ? QByteArray(AText) : QByteArray();
}

// The result written into a caller's buffer, cut at its first zero character.
void CutAtZero(QString &AText)
{
    // The buffer is larger than most results and was filled with zeros, so the first zero marks
    // the end of the text. Without a zero the text stays whole.
    const qsizetype zero = AText.indexOf(QChar(0));
    if (zero >= 0)
        AText.truncate(zero);
}

void CutAtZero(QByteArray &AText)
{
    const qsizetype zero = AText.indexOf('\0');
    if (zero >= 0)
        AText.truncate(zero);
}

char16_t *Utf16Buffer(QString &AText)
{
    // data() detaches the string, so the library writes into storage no other QString shares. The
    // pointer holds until the string is resized or assigned.
    return reinterpret_cast<char16_t *>(AText.data());
}

// Runs a caller's-buffer operation with a buffer of AFactor x the input's length + 1
// characters. A text too long for an int size takes the library's memory instead.
template <typename Call>
QString IntoUtf16Buffer(qsizetype AInputLen, qint64 AFactor, Call ACall)
{
    // Computed in 64 bits, so that the product can't wrap before it is compared with the int
    // limit. Ten characters with factor 8 need 81, the last one for the terminating zero.
    const qint64 size = AFactor * qint64(AInputLen) + 1;
    // With factor 8 this branch starts at 268435456 characters, where 8 x the length + 1 first
    // exceeds 2147483647.
    if (size > std::numeric_limits<int>::max()) {
        char16_t *output = nullptr;
        ACall(&output, 0);
        return CopyUtf16(output);
    }
    QString result(qsizetype(size), QChar(0));
    // The operation takes the address of a pointer because the same parameter serves both ways:
    // here it points to the buffer, above it starts as null and is set by the library.
    char16_t *buffer = Utf16Buffer(result);
    ACall(&buffer, int(size));
    CutAtZero(result);
    return result;
}

// The byte form of IntoUtf16Buffer, with the same limit and the same fallback. ACall runs exactly
// once on either path.
template <typename Call>
QByteArray IntoByteBuffer(qsizetype AInputLen, qint64 AFactor, Call ACall)
{
    const qint64 size = AFactor * qint64(AInputLen) + 1;
    if (size > std::numeric_limits<int>::max()) {
        char *output = nullptr;
        ACall(&output, 0);
        return CopyBytes(output);
    }
    QByteArray result(qsizetype(size), '\0');
    char *buffer = result.data();
    ACall(&buffer, int(size));
    CutAtZero(result);
    return result;
}

} // namespace

// Throws when the library can't be loaded; a later call of an operation then tries again. The path
// is taken as given, without the change of ending InitImageLib makes, and the message names
// strconv.so whatever APath was.
void InitStrConv(const QByteArray &APath)
{
// Variables, deferred functions and table entries all come from STRCONV_OPERATIONS, so an
// operation added there is bound as well. One name the library doesn't export makes the whole load
// fail.
#define STRCONV_ENTRY(name) Bindings::TModule::Bind("StrConv_" #name, StrConv_##name),
    const bool loaded = Module().Load(QFile::decodeName(APath), {STRCONV_OPERATIONS(STRCONV_ENTRY)});
#undef STRCONV_ENTRY
    if (!loaded) {
        // Before the throw, since Load has just set every variable to null.
        SetDeferred();
        throw Exception(QStringLiteral("Cannot initialize strconv.so"));
    }
}

void FreeStrConv()
{
    Module().Unload();
    SetDeferred();
}

bool StrConvLoaded()
{
    // Only asks; unlike the operations it does not load the library.
    return Module().Loaded();
}

// UTF-8 <-> UTF-16 --------------------------------------------------------------------------

void UTF8ToUnicode(const QByteArray &AInput, QString &AOutput)
{
    // An empty text is answered here without loading the library. The call below passes a pointer
    // and no input length, so the library has just the terminating zero to find the end by.
    if (AInput.isEmpty()) {
        AOutput.clear();
        return;
    }
    // A UTF-8 text never has more UTF-16 units than bytes.
    AOutput = IntoUtf16Buffer(
        AInput.size(), 1, [&](char16_t **AOut, int ASize) { StrConv_UTF8ToUnicode(AInput.constData(), AOut, ASize); });
}

QString UTF8ToUnicode(const QByteArray &AInput)
{
    QString result;
    UTF8ToUnicode(AInput, result);
    return result;
}

QString UTF8ToUnicode_2(const QByteArray &AInput)
{
    return UTF8ToUnicode(AInput);
}

void UnicodeToUTF8(const QString &AInput, QByteArray &AOutput)
{
    if (AInput.isEmpty()) {
        AOutput.clear();
        return;
    }
    // A UTF-16 unit needs at most three bytes in UTF-8, so factor 6 leaves room to spare: five
    // units get a buffer of 31 bytes.
    AOutput = IntoByteBuffer(AInput.size(), 6, [&](char **AOut, int ASize) {
        StrConv_UnicodeToUTF8(reinterpret_cast<const char16_t *>(AInput.utf16()), AOut, ASize);
    });
}

QByteArray UnicodeToUTF8(const QString &AInput)
{
    QByteArray result;
    UnicodeToUTF8(AInput, result);
    return result;
}

QByteArray UnicodeToUTF8_2(const QString &AInput)
{
    return UnicodeToUTF8(AInput);
}

// Character sets ----------------------------------------------------------------------------

void ConvertToUnicode(const QByteArray &AInput, QString &AOutput, std::uint8_t AEncoding)
{
    if (AInput.isEmpty()) {
        AOutput.clear();
        return;
    }
    // Null and size 0 ask for the library's memory, so no bound on the output's length has to be
    // known for each character set.
    char16_t *output = nullptr;
    StrConv_ConvertToUnicode(AInput.constData(), &output, 0, AEncoding);
    AOutput = CopyUtf16(output);
}

QString ConvertToUnicode(const QByteArray &AInput, std::uint8_t AEncoding)
{
    QString result;
    ConvertToUnicode(AInput, result, AEncoding);
    return result;
}

QString ConvertToUnicode_2(const QByteArray &AInput, std::uint8_t AEncoding)
{
    return ConvertToUnicode(AInput, AEncoding);
}

bool ConvertFromUnicode(const QString &AInput, QByteArray &AOutput, std::uint8_t AEncoding)
{
    // Empty input returns false although nothing was converted, so false alone does not tell a
    // caller that characters were lost.
    if (AInput.isEmpty()) {
        AOutput.clear();
        return false;
    }
    char *output = nullptr;
    const bool exact =
        StrConv_ConvertFromUnicode(reinterpret_cast<const char16_t *>(AInput.utf16()), &output, 0, AEncoding);
    AOutput = CopyBytes(output);
    return exact;
}

// Drops the result flag; a caller that needs it must use the form with an output parameter.
QByteArray ConvertFromUnicode(const QString &AInput, std::uint8_t AEncoding)
{
    QByteArray result;
    ConvertFromUnicode(AInput, result, AEncoding);
    return result;
}

QByteArray ConvertFromUnicode_2(const QString &AInput, std::uint8_t AEncoding)
{
    return ConvertFromUnicode(AInput, AEncoding);
}

// Prepares the way CharacterAt reads bytes. For a single-byte set this takes 128 library calls,
// one for each byte above ASCII, so a reader is better kept than built for every text; for UTF-8
// no table is needed.
TCharsetReader::TCharsetReader(std::uint8_t AEncoding)
{
    // A code the library does not know reads the bytes as UTF-8.
    FUtf8 = AEncoding == csUTF8 || AEncoding < csISO_8859_1 || AEncoding > csISO_8859_16;
    if (FUtf8)
        return;
    // Every set holds ASCII; a byte above it is defined when it reads alone as a character.
    for (int b = 0; b < 0x80; ++b)
        FCodes[std::size_t(b)] = char32_t(b);
    for (int b = 0x80; b < 0x100; ++b) {
        const QString text = ConvertToUnicode(QByteArray(1, char(b)), AEncoding);
        // A byte that gives no character, several units or the replacement character gets no
        // entry. CharacterAt takes a code of 0 as undefined.
        if (text.size() == 1 && text.at(0) != QChar(QChar::ReplacementCharacter))
            FCodes[std::size_t(b)] = text.at(0).unicode();
    }
}

// Returns the character at AAt with its length in bytes, or length 0 when the bytes there form
// none. ALeft must be at least 1, as the first byte is read before anything is checked.
TCharsetReader::TCharacter TCharsetReader::CharacterAt(const char *AAt, qsizetype ALeft) const
{
    const auto b = static_cast<unsigned char>(AAt[0]);
    if (!FUtf8) {
        const char32_t code = FCodes[b];
        // Code 0 means an undefined byte, except for byte 0 itself, which is a real character of
        // length 1.
        return {code != 0 || b == 0 ? 1 : 0, code};
    }
    // ALeft bounds the read, so a sequence cut off by the end of the data is not whole and gets
    // length 0.
    const StrconvCore::Text::TUtf8Sequence sequence =
        StrconvCore::Text::ReadUtf8Sequence(reinterpret_cast<const unsigned char *>(AAt), std::size_t(ALeft));
    return {sequence.Whole ? qsizetype(sequence.Length) : 0, sequence.Code};
}

// Returns the byte offset, not the character number, of the first undefined sequence or control
// character, or -1 when there is none, as for an empty array. In UTF-8 the bytes 61 C3 A9 FF are
// stepped through by 1 and 2, and the result is 3.
qsizetype TCharsetReader::FirstNonText(const QByteArray &ABytes) const
{
    const char *data = ABytes.constData();
    const qsizetype size = ABytes.size();
    for (qsizetype i = 0; i < size;) {
        const TCharacter character = CharacterAt(data + i, size - i);
        // Length 0 has to end the search here; adding it to i would repeat the same position
        // forever.
        if (character.Length == 0 || IsControl(character.Code))
            return i;
        i += character.Length;
    }
    return -1;
}

void AsciiToUnicode(const QByteArray &AInput, QString &AOutput, std::uint8_t AEncoding)
{
    if (AInput.isEmpty()) {
        AOutput.clear();
        return;
    }
    char16_t *output = nullptr;
    StrConv_AsciiToUnicode(AInput.constData(), &output, 0, AEncoding);
    AOutput = CopyUtf16(output);
}

QString AsciiToUnicode_2(const QByteArray &AInput, std::uint8_t AEncoding)
{
    QString result;
    AsciiToUnicode(AInput, result, AEncoding);
    return result;
}

bool UnicodeToAscii(const QString &AInput, QByteArray &AOutput, std::uint8_t AEncoding)
{
    // As in ConvertFromUnicode, empty input gives false and an empty output.
    if (AInput.isEmpty()) {
        AOutput.clear();
        return false;
    }
    char *output = nullptr;
    const bool exact =
        StrConv_UnicodeToAscii(reinterpret_cast<const char16_t *>(AInput.utf16()), &output, 0, AEncoding);
    AOutput = CopyBytes(output);
    return exact;
}

QByteArray UnicodeToAscii_2(const QString &AInput, std::uint8_t AEncoding)
{
    QByteArray result;
    UnicodeToAscii(AInput, result, AEncoding);
    return result;
}

// XML entities ------------------------------------------------------------------------------

void FilterEntitiesIn(const QString &AInput, QString &AOutput, std::uint8_t AEntTypes)
{
    if (AInput.isEmpty()) {
        AOutput.clear();
        return;
    }
    // No reference the library writes is longer than eight characters.
    AOutput = IntoUtf16Buffer(AInput.size(), 8, [&](char16_t **AOut, int ASize) {
        StrConv_FilterEntitiesIn(reinterpret_cast<const char16_t *>(AInput.utf16()), AOut, ASize, AEntTypes);
    });
}

QString FilterEntitiesIn(const QString &AInput, std::uint8_t AEntTypes)
{
    QString result;
    FilterEntitiesIn(AInput, result, AEntTypes);
    return result;
}

QString FilterEntitiesIn_2(const QString &AInput, std::uint8_t AEntTypes)
{
    return FilterEntitiesIn(AInput, AEntTypes);
}

void FilterEntitiesOut(const QString &AInput, QString &AOutput)
{
    if (AInput.isEmpty()) {
        AOutput.clear();
        return;
    }
    // Factor 1 is enough because a reference is longer than the character it stands for: "&amp;"
    // takes five units and gives one.
    AOutput = IntoUtf16Buffer(AInput.size(), 1, [&](char16_t **AOut, int ASize) {
        StrConv_FilterEntitiesOut(reinterpret_cast<const char16_t *>(AInput.utf16()), AOut, ASize);
    });
}

QString FilterEntitiesOut(const QString &AInput)
{
    QString result;
    FilterEntitiesOut(AInput, result);
    return result;
}

QString FilterEntitiesOut_2(const QString &AInput)
{
    return FilterEntitiesOut(AInput);
}

// CSV ---------------------------------------------------------------------------------------

void CSVEncodeValues(const QList<QByteArray> &AValues, QByteArray &AOutput, QChar ASeparator)
{
    // An empty list leaves AOutput as it was, where the text conversions above clear theirs.
    if (AValues.isEmpty())
        return;
    // Holds pointers into the arrays of AValues, without copies, so they are valid only while that
    // list is unchanged. Each value ends for the library at its first zero byte.
    std::vector<const char *> values;
    values.reserve(size_t(AValues.size()));
    for (const QByteArray &v : AValues)
        values.push_back(v.constData());
    char *output = nullptr;
    StrConv_CSVEncodeValues(values.data(), int(values.size()), &output, 0, ASeparator.unicode());
    AOutput = CopyBytes(output);
}

void CSVEncodeValues(const QStringList &AValues, QByteArray &AOutput, QChar ASeparator)
{
    if (AValues.isEmpty())
        return;
    // The UTF-8 copies must outlive the call below, since that overload passes on pointers into
    // them.
    QList<QByteArray> values;
    values.reserve(AValues.size());
    for (const QString &v : AValues)
        values.append(v.toUtf8());
    CSVEncodeValues(values, AOutput, ASeparator);
}

QByteArray CSVEncodeValues(const QStringList &AValues, QChar ASeparator)
{
    QByteArray result;
    CSVEncodeValues(AValues, result, ASeparator);
    return result;
}

QByteArray CSVEncodeValues(const QList<QByteArray> &AValues, QChar ASeparator)
{
    QByteArray result;
    CSVEncodeValues(AValues, result, ASeparator);
    return result;
}

void CSVDecodeValues(const QStringList &ALines, int &APos, QStringList &AValues, QChar ASeparator)
{
    // With no lines neither APos nor AValues is touched, so a caller looping over records has to
    // check for the end itself.
    if (ALines.isEmpty())
        return;
    std::vector<const char16_t *> lines;
    lines.reserve(size_t(ALines.size()));
    for (const QString &line : ALines)
        lines.push_back(reinterpret_cast<const char16_t *>(line.utf16()));
    char16_t **values = nullptr;
    int count = 0;
    // APos goes in by address, so the library can move the caller's position on while it reads.
    StrConv_CSVDecodeValues(lines.data(), int(lines.size()), &APos, &values, &count, ASeparator.unicode());
    AValues.clear();
    // The null test covers a call that set no array. Each value is copied before
    // StrConv_FreeMemory releases it; the other order would read freed memory.
    for (int i = 0; values && i < count; ++i) {
        AValues.append(CopyUtf16(values[i]));
        StrConv_FreeMemory(values[i]);
    }
}

// Form encoding -----------------------------------------------------------------------------

void EncodeHttpPost(const QByteArray &AInput, QByteArray &AOutput)
{
    // The only wrapper that hands even an empty text to the library.
    char *output = nullptr;
    // constData() of an empty array still points to a terminating zero, so the library never gets
    // a null input here.
    StrConv_EncodeHttpPost(AInput.constData(), &output, 0);
    AOutput = CopyBytes(output);
}

QByteArray EncodeHttpPost(const QByteArray &AInput)
{
    QByteArray result;
    EncodeHttpPost(AInput, result);
    return result;
}

QByteArray EncodeHttpPost_2(const QByteArray &AInput)
{
    return EncodeHttpPost(AInput);
}

// Character-set names -----------------------------------------------------------------------

std::uint8_t CharsetToCode(const QByteArray &ACharset)
{
    // Preset, so that the result is 0 when the library writes no code.
    std::uint8_t code = 0;
    StrConv_CharsetToCode(ACharset.constData(), &code);
    return code;
}

std::uint8_t FindCharset(const QByteArray &AString)
{
    std::uint8_t code = 0;
    StrConv_FindCharset(AString.constData(), &code);
    return code;
}

QByteArray CodeToCharset(std::uint8_t ACode)
{
    QByteArray buffer(256, '\0');
    StrConv_CodeToCharset(ACode, buffer.data(), int(buffer.size()));
    // The cut comes before trimmed(), which doesn't take zeros for white space and would leave
    // blanks at the end of the name in place.
    CutAtZero(buffer);
    return buffer.trimmed();
}

// Base64 ------------------------------------------------------------------------------------

QByteArray StrConv_Base64Encode_2(const QByteArray &ASource)
{
    if (ASource.isEmpty())
        return QByteArray();
    // The length is tested before it is narrowed to int; a longer input gets -1 and so reaches the
    // same exception as a size the library refuses.
    const int size =
        ASource.size() < std::numeric_limits<int>::max() ? StrConv_GetBase64EncodeOutputSize(int(ASource.size())) : -1;
    // The largest int is refused too, because size + 1 below would overflow.
    if (size < 0 || size == std::numeric_limits<int>::max())
        throw Exception(QStringLiteral("Data too long for Base64"));
    // One more byte for the terminating zero.
    QByteArray result(size + 1, '\0');
    const int written = StrConv_Base64Encode(reinterpret_cast<const std::uint8_t *>(ASource.constData()),
                                             int(ASource.size()), result.data(), int(result.size()));
    // A negative count gives an empty result here, whereas StrConv_Base64Decode_2 throws on one.
    result.truncate(written < 0 ? 0 : written);
    return result;
}

QByteArray StrConv_Base64Decode_2(const QByteArray &ASource)
{
    if (ASource.isEmpty())
        return QByteArray();
    if (ASource.size() >= std::numeric_limits<int>::max())
        throw Exception(QStringLiteral("Invalid Base64 text"));
    // The decoded bytes are never more than the text's characters.
    QByteArray result(ASource.size(), '\0');
    const int written =
        StrConv_Base64Decode(ASource.constData(), reinterpret_cast<std::uint8_t *>(result.data()), int(result.size()));
    if (written < 0)
        throw Exception(QStringLiteral("Invalid Base64 text"));
    // "QUJDREU=" has eight characters, so the buffer has eight bytes; five are written and the
    // unused three are cut off. The count is used and not the first zero, as decoded data may
    // itself hold zero bytes.
    result.truncate(written);
    return result;
}

} // namespace Strconv
