#include "Strconv.h"

#include "Exception.h"
#include "ModuleLoader.h"

#include <QFile>

#include <limits>
#include <vector>

namespace Strconv {

namespace {

const char *const KModuleFile = "strconv.so";

Bindings::TModule &Module()
{
    static Bindings::TModule module;
    return module;
}

void LoadOnFirstUse()
{
    if (!Module().Loaded())
        InitStrConv(KModuleFile);
}

// Until the library is loaded each operation's variable holds a stand-in that loads it and
// passes the call on, so that a direct call never jumps through a null pointer.
template <auto &Op, typename R, typename... A>
R Deferred(A... AArgs)
{
    LoadOnFirstUse();
    return Op(AArgs...);
}

template <auto &Op, typename R, typename... A>
constexpr auto DeferredOf(R (*)(A...)) -> R (*)(A...)
{
    return &Deferred<Op, R, A...>;
}

#define STRCONV_DEFERRED(name) DeferredOf<StrConv_##name>(static_cast<TStrConv_##name *>(nullptr))

} // namespace

TStrConv_UTF8ToUnicode *StrConv_UTF8ToUnicode = STRCONV_DEFERRED(UTF8ToUnicode);
TStrConv_UnicodeToUTF8 *StrConv_UnicodeToUTF8 = STRCONV_DEFERRED(UnicodeToUTF8);
TStrConv_CharsetToCode *StrConv_CharsetToCode = STRCONV_DEFERRED(CharsetToCode);
TStrConv_CodeToCharset *StrConv_CodeToCharset = STRCONV_DEFERRED(CodeToCharset);
TStrConv_FindCharset *StrConv_FindCharset = STRCONV_DEFERRED(FindCharset);
TStrConv_AsciiToUnicode *StrConv_AsciiToUnicode = STRCONV_DEFERRED(AsciiToUnicode);
TStrConv_UnicodeToAscii *StrConv_UnicodeToAscii = STRCONV_DEFERRED(UnicodeToAscii);
TStrConv_ConvertToUnicode *StrConv_ConvertToUnicode = STRCONV_DEFERRED(ConvertToUnicode);
TStrConv_ConvertFromUnicode *StrConv_ConvertFromUnicode = STRCONV_DEFERRED(ConvertFromUnicode);
TStrConv_CSVEncodeValues *StrConv_CSVEncodeValues = STRCONV_DEFERRED(CSVEncodeValues);
TStrConv_CSVDecodeValues *StrConv_CSVDecodeValues = STRCONV_DEFERRED(CSVDecodeValues);
TStrConv_FilterEntitiesOut *StrConv_FilterEntitiesOut = STRCONV_DEFERRED(FilterEntitiesOut);
TStrConv_FilterEntitiesIn *StrConv_FilterEntitiesIn = STRCONV_DEFERRED(FilterEntitiesIn);
TStrConv_EncodeHttpPost *StrConv_EncodeHttpPost = STRCONV_DEFERRED(EncodeHttpPost);
TStrConv_Base64Encode *StrConv_Base64Encode = STRCONV_DEFERRED(Base64Encode);
TStrConv_Base64Decode *StrConv_Base64Decode = STRCONV_DEFERRED(Base64Decode);
TStrConv_GetBase64EncodeOutputSize *StrConv_GetBase64EncodeOutputSize = STRCONV_DEFERRED(GetBase64EncodeOutputSize);
TStrConv_FreeMemory *StrConv_FreeMemory = STRCONV_DEFERRED(FreeMemory);

namespace {

void SetDeferred()
{
    StrConv_UTF8ToUnicode = STRCONV_DEFERRED(UTF8ToUnicode);
    StrConv_UnicodeToUTF8 = STRCONV_DEFERRED(UnicodeToUTF8);
    StrConv_CharsetToCode = STRCONV_DEFERRED(CharsetToCode);
    StrConv_CodeToCharset = STRCONV_DEFERRED(CodeToCharset);
    StrConv_FindCharset = STRCONV_DEFERRED(FindCharset);
    StrConv_AsciiToUnicode = STRCONV_DEFERRED(AsciiToUnicode);
    StrConv_UnicodeToAscii = STRCONV_DEFERRED(UnicodeToAscii);
    StrConv_ConvertToUnicode = STRCONV_DEFERRED(ConvertToUnicode);
    StrConv_ConvertFromUnicode = STRCONV_DEFERRED(ConvertFromUnicode);
    StrConv_CSVEncodeValues = STRCONV_DEFERRED(CSVEncodeValues);
    StrConv_CSVDecodeValues = STRCONV_DEFERRED(CSVDecodeValues);
    StrConv_FilterEntitiesOut = STRCONV_DEFERRED(FilterEntitiesOut);
    StrConv_FilterEntitiesIn = STRCONV_DEFERRED(FilterEntitiesIn);
    StrConv_EncodeHttpPost = STRCONV_DEFERRED(EncodeHttpPost);
    StrConv_Base64Encode = STRCONV_DEFERRED(Base64Encode);
    StrConv_Base64Decode = STRCONV_DEFERRED(Base64Decode);
    StrConv_GetBase64EncodeOutputSize = STRCONV_DEFERRED(GetBase64EncodeOutputSize);
    StrConv_FreeMemory = STRCONV_DEFERRED(FreeMemory);
}

// The resolved addresses land here first, so that a failed load leaves the stand-ins.
struct TResolved
{
    TStrConv_UTF8ToUnicode *UTF8ToUnicode = nullptr;
    TStrConv_UnicodeToUTF8 *UnicodeToUTF8 = nullptr;
    TStrConv_CharsetToCode *CharsetToCode = nullptr;
    TStrConv_CodeToCharset *CodeToCharset = nullptr;
    TStrConv_FindCharset *FindCharset = nullptr;
    TStrConv_AsciiToUnicode *AsciiToUnicode = nullptr;
    TStrConv_UnicodeToAscii *UnicodeToAscii = nullptr;
    TStrConv_ConvertToUnicode *ConvertToUnicode = nullptr;
    TStrConv_ConvertFromUnicode *ConvertFromUnicode = nullptr;
    TStrConv_CSVEncodeValues *CSVEncodeValues = nullptr;
    TStrConv_CSVDecodeValues *CSVDecodeValues = nullptr;
    TStrConv_FilterEntitiesOut *FilterEntitiesOut = nullptr;
    TStrConv_FilterEntitiesIn *FilterEntitiesIn = nullptr;
    TStrConv_EncodeHttpPost *EncodeHttpPost = nullptr;
    TStrConv_Base64Encode *Base64Encode = nullptr;
    TStrConv_Base64Decode *Base64Decode = nullptr;
    TStrConv_GetBase64EncodeOutputSize *GetBase64EncodeOutputSize = nullptr;
    TStrConv_FreeMemory *FreeMemory = nullptr;
};

TResolved &Resolved()
{
    static TResolved resolved;
    return resolved;
}

// The library's own result of a "library's memory" call, copied at once.
QString CopyUtf16(const char16_t *AText)
{
    return AText ? QString::fromUtf16(AText) : QString();
}

QByteArray CopyBytes(const char *AText)
{
    return AText ? QByteArray(AText) : QByteArray();
}

// The result written into a caller's buffer, cut at its first zero character.
void CutAtZero(QString &AText)
{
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
    return reinterpret_cast<char16_t *>(AText.data());
}

// Runs a caller's-buffer operation with a buffer of AFactor x the input's length + 1
// characters. A text too long for an int size takes the library's memory instead.
template <typename Call>
QString IntoUtf16Buffer(qsizetype AInputLen, qint64 AFactor, Call ACall)
{
    const qint64 size = AFactor * qint64(AInputLen) + 1;
    if (size > std::numeric_limits<int>::max()) {
        char16_t *output = nullptr;
        ACall(&output, 0);
        return CopyUtf16(output);
    }
    QString result(qsizetype(size), QChar(0));
    char16_t *buffer = Utf16Buffer(result);
    ACall(&buffer, int(size));
    CutAtZero(result);
    return result;
}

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

void InitStrConv(const QByteArray &APath)
{
    TResolved &r = Resolved();
    Bindings::TModule &module = Module();
    const bool loaded = module.Load(
        QFile::decodeName(APath),
        {Bindings::TModule::Bind("StrConv_UTF8ToUnicode", r.UTF8ToUnicode),
         Bindings::TModule::Bind("StrConv_UnicodeToUTF8", r.UnicodeToUTF8),
         Bindings::TModule::Bind("StrConv_CharsetToCode", r.CharsetToCode),
         Bindings::TModule::Bind("StrConv_CodeToCharset", r.CodeToCharset),
         Bindings::TModule::Bind("StrConv_FindCharset", r.FindCharset),
         Bindings::TModule::Bind("StrConv_AsciiToUnicode", r.AsciiToUnicode),
         Bindings::TModule::Bind("StrConv_UnicodeToAscii", r.UnicodeToAscii),
         Bindings::TModule::Bind("StrConv_ConvertToUnicode", r.ConvertToUnicode),
         Bindings::TModule::Bind("StrConv_ConvertFromUnicode", r.ConvertFromUnicode),
         Bindings::TModule::Bind("StrConv_CSVEncodeValues", r.CSVEncodeValues),
         Bindings::TModule::Bind("StrConv_CSVDecodeValues", r.CSVDecodeValues),
         Bindings::TModule::Bind("StrConv_FilterEntitiesOut", r.FilterEntitiesOut),
         Bindings::TModule::Bind("StrConv_FilterEntitiesIn", r.FilterEntitiesIn),
         Bindings::TModule::Bind("StrConv_EncodeHttpPost", r.EncodeHttpPost),
         Bindings::TModule::Bind("StrConv_Base64Encode", r.Base64Encode),
         Bindings::TModule::Bind("StrConv_Base64Decode", r.Base64Decode),
         Bindings::TModule::Bind("StrConv_GetBase64EncodeOutputSize", r.GetBase64EncodeOutputSize),
         Bindings::TModule::Bind("StrConv_FreeMemory", r.FreeMemory)});
    if (!loaded) {
        SetDeferred();
        throw Exception(QStringLiteral("Cannot initialize strconv.so"));
    }
    StrConv_UTF8ToUnicode = r.UTF8ToUnicode;
    StrConv_UnicodeToUTF8 = r.UnicodeToUTF8;
    StrConv_CharsetToCode = r.CharsetToCode;
    StrConv_CodeToCharset = r.CodeToCharset;
    StrConv_FindCharset = r.FindCharset;
    StrConv_AsciiToUnicode = r.AsciiToUnicode;
    StrConv_UnicodeToAscii = r.UnicodeToAscii;
    StrConv_ConvertToUnicode = r.ConvertToUnicode;
    StrConv_ConvertFromUnicode = r.ConvertFromUnicode;
    StrConv_CSVEncodeValues = r.CSVEncodeValues;
    StrConv_CSVDecodeValues = r.CSVDecodeValues;
    StrConv_FilterEntitiesOut = r.FilterEntitiesOut;
    StrConv_FilterEntitiesIn = r.FilterEntitiesIn;
    StrConv_EncodeHttpPost = r.EncodeHttpPost;
    StrConv_Base64Encode = r.Base64Encode;
    StrConv_Base64Decode = r.Base64Decode;
    StrConv_GetBase64EncodeOutputSize = r.GetBase64EncodeOutputSize;
    StrConv_FreeMemory = r.FreeMemory;
}

void FreeStrConv()
{
    Module().Unload();
    SetDeferred();
}

bool StrConvLoaded()
{
    return Module().Loaded();
}

// UTF-8 <-> UTF-16 --------------------------------------------------------------------------

void UTF8ToUnicode(const QByteArray &AInput, QString &AOutput)
{
    if (AInput.isEmpty()) {
        AOutput.clear();
        return;
    }
    // A UTF-8 text never has more UTF-16 units than bytes.
    AOutput = IntoUtf16Buffer(AInput.size(), 1, [&](char16_t **AOut, int ASize) {
        StrConv_UTF8ToUnicode(AInput.constData(), AOut, ASize);
    });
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
    if (AInput.isEmpty()) {
        AOutput.clear();
        return false;
    }
    char *output = nullptr;
    const bool exact = StrConv_ConvertFromUnicode(reinterpret_cast<const char16_t *>(AInput.utf16()),
                                                  &output, 0, AEncoding);
    AOutput = CopyBytes(output);
    return exact;
}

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
    if (AInput.isEmpty()) {
        AOutput.clear();
        return false;
    }
    char *output = nullptr;
    const bool exact = StrConv_UnicodeToAscii(reinterpret_cast<const char16_t *>(AInput.utf16()),
                                              &output, 0, AEncoding);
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
    if (AValues.isEmpty())
        return;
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
    if (ALines.isEmpty())
        return;
    std::vector<const char16_t *> lines;
    lines.reserve(size_t(ALines.size()));
    for (const QString &line : ALines)
        lines.push_back(reinterpret_cast<const char16_t *>(line.utf16()));
    char16_t **values = nullptr;
    int count = 0;
    StrConv_CSVDecodeValues(lines.data(), int(lines.size()), &APos, &values, &count, ASeparator.unicode());
    AValues.clear();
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
    CutAtZero(buffer);
    return buffer.trimmed();
}

// Base64 ------------------------------------------------------------------------------------

QByteArray StrConv_Base64Encode_2(const QByteArray &ASource)
{
    if (ASource.isEmpty())
        return QByteArray();
    const int size = ASource.size() < std::numeric_limits<int>::max()
                         ? StrConv_GetBase64EncodeOutputSize(int(ASource.size()))
                         : -1;
    if (size < 0 || size == std::numeric_limits<int>::max())
        throw Exception(QStringLiteral("Data too long for Base64"));
    // One more byte for the terminating zero.
    QByteArray result(size + 1, '\0');
    const int written = StrConv_Base64Encode(reinterpret_cast<const std::uint8_t *>(ASource.constData()),
                                             int(ASource.size()), result.data(), int(result.size()));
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
    const int written = StrConv_Base64Decode(ASource.constData(),
                                             reinterpret_cast<std::uint8_t *>(result.data()),
                                             int(result.size()));
    if (written < 0)
        throw Exception(QStringLiteral("Invalid Base64 text"));
    result.truncate(written);
    return result;
}

} // namespace Strconv
