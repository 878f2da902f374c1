#include "Guitransl.h"

#include "base/Exception.h"
#include "ModuleLoader.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// A bare file name, used whenever loading is triggered by a call and not by an explicit path.
const char *const KModuleFile = "transl.so";
// Counts elements, not bytes: the 8-bit buffers hold 8192 bytes, the wide ones 8192 char16_t
// units, which is 16384 bytes.
const int KBufferSize = 8192;

Bindings::TModule &Module()
{
    static Bindings::TModule module;
    return module;
}

void LoadOnFirstUse()
{
    if (!Module().Loaded())
        InitGUITransl(KModuleFile);
}

} // namespace

// Each operation's variable starts as a stand-in that loads the library on first use.
#define GTL_DEFERRED(name) Bindings::DeferredOf<name, LoadOnFirstUse>(static_cast<T##name *>(nullptr))
#define GTL_DEFINE_VARIABLE(ret, name, params) T##name *name = GTL_DEFERRED(name);
GTL_OPERATIONS(GTL_DEFINE_VARIABLE)
#undef GTL_DEFINE_VARIABLE

namespace {

void SetDeferred()
{
#define GTL_SET_DEFERRED(ret, name, params) name = GTL_DEFERRED(name);
    GTL_OPERATIONS(GTL_SET_DEFERRED)
#undef GTL_SET_DEFERRED
}

// The text wrappers load the library when needed; one that cannot be loaded has no texts.
bool Available()
{
    if (Module().Loaded())
        return true;
    // A failed load is not remembered, so the next text request tries again. Only Exception is
    // turned into false; other exception types pass through.
    try {
        InitGUITransl(KModuleFile);
    } catch (const Exception &) {
        return false;
    }
    return true;
}

// The strings own the characters and the pointer arrays refer into them. This keeps arguments
// alive after the caller's temporaries are gone, until the next GTL_StrArgsA or GTL_StrArgsW call
// of the same width.
QByteArray ArgsA[9];
const char *ArgPtrsA[9];
QString ArgsW[9];
const char16_t *ArgPtrsW[9];

// Zero filling means that a buffer the library leaves untouched reads as an empty text.
QByteArray Buffer8()
{
    return QByteArray(KBufferSize, '\0');
}

QString Buffer16()
{
    return QString(KBufferSize, QChar(u'\0'));
}

// The non-const data() detaches the string first, so the library writes into this string alone.
// The pointer is valid only until AText is resized or destroyed.
char16_t *Data16(QString &AText)
{
    return reinterpret_cast<char16_t *>(AText.data());
}

// The result ends at its first zero character.
QByteArray Cut(QByteArray AText)
{
    // qstrnlen stops at the buffer's size, so a result without a zero keeps its full length. With
    // "Yes" in the 8192-byte buffer it returns 3 and the rest is dropped.
    AText.truncate(qstrnlen(AText.constData(), AText.size()));
    return AText;
}

QString Cut(QString AText)
{
    // indexOf gives -1 when there is no zero, and the text then stays whole.
    const qsizetype zero = AText.indexOf(QChar(u'\0'));
    if (zero >= 0)
        AText.truncate(zero);
    return AText;
}

// Names lose surrounding blanks and control characters.
QByteArray TrimName(const QByteArray &AName)
{
    // Both ends move inwards and the text is copied once. For a tab, a blank, "Months", a blank
    // and a carriage return, begin stops at 2 and end at 8, leaving the 6 bytes of "Months". A
    // name of blanks only lets begin reach end and gives an empty result.
    qsizetype begin = 0;
    qsizetype end = AName.size();
    // The cast to unsigned char matters where char is signed: bytes of UTF-8 letters from 0x80 up
    // would be negative there, count as below a blank and be trimmed away.
    while (begin < end && static_cast<unsigned char>(AName.at(begin)) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(AName.at(end - 1)) <= ' ')
        --end;
    return AName.mid(begin, end - begin);
}

// AInShell, not the value of AShell, chooses the operation, so shell 0 given to a _2 wrapper still
// reaches the _2 operation. The other helpers of this kind follow the same rule.
QByteArray String8(std::uint32_t AShell, bool AInShell, const QByteArray &ASection, const QByteArray &AKey,
                   TGTLArgsA AArgs, int ACount)
{
    if (!Available())
        return QByteArray();
    QByteArray result = Buffer8();
    if (AInShell)
        GTL_GetString_2(AShell, ASection.constData(), AKey.constData(), AArgs, ACount, result.data(), KBufferSize);
    else
        GTL_GetString(ASection.constData(), AKey.constData(), AArgs, ACount, result.data(), KBufferSize);
    return Cut(result);
}

// Only the arguments and the result are wide here; section and key stay 8-bit, as in String8.
QString String16(std::uint32_t AShell, bool AInShell, const QByteArray &ASection, const QByteArray &AKey,
                 TGTLArgsW AArgs, int ACount)
{
    if (!Available())
        return QString();
    QString result = Buffer16();
    if (AInShell)
        GTL_GetStringW_2(AShell, ASection.constData(), AKey.constData(), AArgs, ACount, Data16(result), KBufferSize);
    else
        GTL_GetStringW(ASection.constData(), AKey.constData(), AArgs, ACount, Data16(result), KBufferSize);
    return Cut(result);
}

QByteArray Res8(std::uint32_t AShell, bool AInShell, int AResID, TGTLArgsA AArgs, int ACount)
{
    if (!Available())
        return QByteArray();
    QByteArray result = Buffer8();
    if (AInShell)
        GTL_GetStringRes_2(AShell, AResID, AArgs, ACount, result.data(), KBufferSize);
    else
        GTL_GetStringRes(AResID, AArgs, ACount, result.data(), KBufferSize);
    return Cut(result);
}

QString Res16(std::uint32_t AShell, bool AInShell, int AResID, TGTLArgsW AArgs, int ACount)
{
    if (!Available())
        return QString();
    QString result = Buffer16();
    if (AInShell)
        GTL_GetStringResW_2(AShell, AResID, AArgs, ACount, Data16(result), KBufferSize);
    else
        GTL_GetStringResW(AResID, AArgs, ACount, Data16(result), KBufferSize);
    return Cut(result);
}

// AIndex is passed on unchecked, so the library decides what an index outside the list gives.
QByteArray ListItem8(std::uint32_t AShell, bool AInShell, const QByteArray &ASection, const QByteArray &AKey,
                     int AIndex)
{
    if (!Available())
        return QByteArray();
    QByteArray result = Buffer8();
    if (AInShell)
        GTL_GetListItem_2(AShell, ASection.constData(), AKey.constData(), AIndex, result.data(), KBufferSize);
    else
        GTL_GetListItem(ASection.constData(), AKey.constData(), AIndex, result.data(), KBufferSize);
    return Cut(result);
}

QString ListItem16(std::uint32_t AShell, bool AInShell, const QByteArray &ASection, const QByteArray &AKey, int AIndex)
{
    if (!Available())
        return QString();
    QString result = Buffer16();
    if (AInShell)
        GTL_GetListItemW_2(AShell, ASection.constData(), AKey.constData(), AIndex, Data16(result), KBufferSize);
    else
        GTL_GetListItemW(ASection.constData(), AKey.constData(), AIndex, Data16(result), KBufferSize);
    return Cut(result);
}

} // namespace

void InitGUITransl(const QByteArray &APath)
{
    QString error;
// The comma at the end of each entry is allowed after the last element of a braced list, which
// lets the macro repeat without a special last case.
#define GTL_ENTRY(ret, name, params) Bindings::TModule::Bind(#name, name),
    const bool loaded = Module().Load(QFile::decodeName(APath), {GTL_OPERATIONS(GTL_ENTRY)}, &error);
#undef GTL_ENTRY
    if (!loaded) {
        SetDeferred();
        throw Exception(QStringLiteral("Cannot initialize transl.so."));
    }
}

// Unloading is not final: the next operation or text wrapper called loads the library again, from
// KModuleFile even if another path was used before.
void FreeGUITransl()
{
    Module().Unload();
    SetDeferred();
}

// Only reports the state and never triggers a load, unlike the text wrappers.
bool GUITranslLoaded()
{
    return Module().Loaded();
}

// Returns the same static array each time, so two calls within one look-up would leave both with
// the later arguments.
TGTLArgsA GTL_StrArgsA(const QByteArray &A1, const QByteArray &A2, const QByteArray &A3, const QByteArray &A4,
                       const QByteArray &A5, const QByteArray &A6, const QByteArray &A7, const QByteArray &A8,
                       const QByteArray &A9)
{
    const QByteArray *given[9] = {&A1, &A2, &A3, &A4, &A5, &A6, &A7, &A8, &A9};
    for (int i = 0; i < 9; ++i) {
        // The copy is stored before its address is taken, so the pointer refers to the lasting
        // string and not to the parameter. With two arguments given, places 2 to 8 become null and
        // nothing from an earlier call remains.
        ArgsA[i] = *given[i];
        ArgPtrsA[i] = ArgsA[i].isEmpty() ? nullptr : ArgsA[i].constData();
    }
    return ArgPtrsA;
}

TGTLArgsW GTL_StrArgsW(const QString &A1, const QString &A2, const QString &A3, const QString &A4, const QString &A5,
                       const QString &A6, const QString &A7, const QString &A8, const QString &A9)
{
    const QString *given[9] = {&A1, &A2, &A3, &A4, &A5, &A6, &A7, &A8, &A9};
    for (int i = 0; i < 9; ++i) {
        ArgsW[i] = *given[i];
        // utf16() guarantees a closing zero, which a string built on raw data may not have; the
        // library gets no length, so it needs that zero.
        ArgPtrsW[i] = ArgsW[i].isEmpty() ? nullptr : reinterpret_cast<const char16_t *>(ArgsW[i].utf16());
    }
    return ArgPtrsW;
}

QByteArray GTL_LngStr(const QByteArray &ASection, const QByteArray &AKey)
{
    return String8(0, false, ASection, AKey, nullptr, 0);
}

// Goes through the shared array, so it replaces whatever an earlier GTL_StrArgsA call put there. A
// pointer kept from that call now shows AArg first and null after it.
QByteArray GTL_LngStr(const QByteArray &ASection, const QByteArray &AKey, const QByteArray &AArg)
{
    return String8(0, false, ASection, AKey, GTL_StrArgsA(AArg), 1);
}

// ACount is passed on as given. For an array from GTL_StrArgsA it must not exceed 9, the number of
// places.
QByteArray GTL_LngStr(const QByteArray &ASection, const QByteArray &AKey, TGTLArgsA AArgs, int ACount)
{
    return String8(0, false, ASection, AKey, AArgs, ACount);
}

QString GTL_LngStrW(const QByteArray &ASection, const QByteArray &AKey)
{
    return String16(0, false, ASection, AKey, nullptr, 0);
}

QString GTL_LngStrW(const QByteArray &ASection, const QByteArray &AKey, const QString &AArg)
{
    return String16(0, false, ASection, AKey, GTL_StrArgsW(AArg), 1);
}

QString GTL_LngStrW(const QByteArray &ASection, const QByteArray &AKey, TGTLArgsW AArgs, int ACount)
{
    return String16(0, false, ASection, AKey, AArgs, ACount);
}

QByteArray GTL_LngStr(int AResID)
{
    return Res8(0, false, AResID, nullptr, 0);
}

QByteArray GTL_LngStr(int AResID, const QByteArray &AArg)
{
    return Res8(0, false, AResID, GTL_StrArgsA(AArg), 1);
}

QByteArray GTL_LngStr(int AResID, TGTLArgsA AArgs, int ACount)
{
    return Res8(0, false, AResID, AArgs, ACount);
}

QString GTL_LngStrW(int AResID)
{
    return Res16(0, false, AResID, nullptr, 0);
}

QString GTL_LngStrW(int AResID, const QString &AArg)
{
    return Res16(0, false, AResID, GTL_StrArgsW(AArg), 1);
}

QString GTL_LngStrW(int AResID, TGTLArgsW AArgs, int ACount)
{
    return Res16(0, false, AResID, AArgs, ACount);
}

// The _2 functions pass true for AInShell along with the shell number; the plain ones pass 0 and
// false, and their 0 is not used.
QByteArray GTL_LngStr_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey)
{
    return String8(AShell, true, ASection, AKey, nullptr, 0);
}

QByteArray GTL_LngStr_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey,
                        const QByteArray &AArg)
{
    return String8(AShell, true, ASection, AKey, GTL_StrArgsA(AArg), 1);
}

QByteArray GTL_LngStr_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, TGTLArgsA AArgs,
                        int ACount)
{
    return String8(AShell, true, ASection, AKey, AArgs, ACount);
}

QByteArray GTL_LngStr_2(std::uint32_t AShell, int AResID)
{
    return Res8(AShell, true, AResID, nullptr, 0);
}

QByteArray GTL_LngStr_2(std::uint32_t AShell, int AResID, const QByteArray &AArg)
{
    return Res8(AShell, true, AResID, GTL_StrArgsA(AArg), 1);
}

QByteArray GTL_LngStr_2(std::uint32_t AShell, int AResID, TGTLArgsA AArgs, int ACount)
{
    return Res8(AShell, true, AResID, AArgs, ACount);
}

QString GTL_LngStrW_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey)
{
    return String16(AShell, true, ASection, AKey, nullptr, 0);
}

QString GTL_LngStrW_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, const QString &AArg)
{
    return String16(AShell, true, ASection, AKey, GTL_StrArgsW(AArg), 1);
}

QString GTL_LngStrW_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, TGTLArgsW AArgs,
                      int ACount)
{
    return String16(AShell, true, ASection, AKey, AArgs, ACount);
}

QString GTL_LngStrW_2(std::uint32_t AShell, int AResID)
{
    return Res16(AShell, true, AResID, nullptr, 0);
}

QString GTL_LngStrW_2(std::uint32_t AShell, int AResID, const QString &AArg)
{
    return Res16(AShell, true, AResID, GTL_StrArgsW(AArg), 1);
}

QString GTL_LngStrW_2(std::uint32_t AShell, int AResID, TGTLArgsW AArgs, int ACount)
{
    return Res16(AShell, true, AResID, AArgs, ACount);
}

QByteArray GTL_GetListItem2(const QByteArray &ASection, const QByteArray &AKey, int AIndex)
{
    return ListItem8(0, false, ASection, AKey, AIndex);
}

QByteArray GTL_GetListItem2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, int AIndex)
{
    return ListItem8(AShell, true, ASection, AKey, AIndex);
}

QString GTL_GetListItemW2(const QByteArray &ASection, const QByteArray &AKey, int AIndex)
{
    return ListItem16(0, false, ASection, AKey, AIndex);
}

QString GTL_GetListItemW2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, int AIndex)
{
    return ListItem16(AShell, true, ASection, AKey, AIndex);
}

// Has no shell parameter, and neither do the other look-ups by section number.
QByteArray GTL_GetSectionName2(int ASection)
{
    if (!Available())
        return QByteArray();
    QByteArray result = Buffer8();
    GTL_GetSectionName(ASection, result.data(), KBufferSize);
    // Cut comes first so that TrimName sees only the name; trimming the whole buffer could keep
    // bytes that follow the first zero.
    return TrimName(Cut(result));
}

QByteArray GTL_GetValueName2(int ASection, int AValue)
{
    if (!Available())
        return QByteArray();
    QByteArray result = Buffer8();
    GTL_GetValueName(ASection, AValue, result.data(), KBufferSize);
    return TrimName(Cut(result));
}

// Unlike the two name functions, this leaves out TrimName, so blanks around a value survive.
QByteArray GTL_GetValue2(int ASection, int AValue)
{
    if (!Available())
        return QByteArray();
    QByteArray result = Buffer8();
    GTL_GetValue(ASection, AValue, result.data(), KBufferSize);
    return Cut(result);
}

QString GTL_GetValueW2(int ASection, int AValue)
{
    if (!Available())
        return QString();
    QString result = Buffer16();
    GTL_GetValueW(ASection, AValue, Data16(result), KBufferSize);
    return Cut(result);
}

// The table's entries only forward to the virtual operations.
namespace {

// The cast is exact because Context was stored from a TTranslHost pointer. Storing a pointer of a
// derived class type instead could give a wrong address under multiple inheritance.
TTranslHost *HostOf(void *AContext)
{
    return static_cast<TTranslHost *>(AContext);
}

// A null name becomes an empty one, which the virtual methods take as the window itself.
QByteArray NameOf(const char *AName)
{
    return AName ? QByteArray(AName) : QByteArray();
}

} // namespace

// The lambdas capture nothing, as only such lambdas convert to plain C function pointers; the
// object travels in Context instead. The virtual methods are called only when a callback runs, not
// during construction, when the derived part does not exist yet. The host must outlive the
// library's use of the table.
TTranslHost::TTranslHost()
{
    FTable.Context = this;
    // Takes a snapshot of the windows that FormAt then reads, so indexes stay steady while the
    // library walks the list. FormCount has to be called first: until then the snapshot is empty
    // and FormAt gives null for any index.
    FTable.FormCount = [](void *AContext) -> std::int32_t {
        TTranslHost *host = HostOf(AContext);
        host->FForms = host->Forms();
        return static_cast<std::int32_t>(host->FForms.size());
    };
    FTable.FormAt = [](void *AContext, std::int32_t AIndex) -> void * {
        TTranslHost *host = HostOf(AContext);
        return AIndex >= 0 && AIndex < host->FForms.size() ? host->FForms.at(AIndex) : nullptr;
    };
    FTable.FormName = [](void *AContext, void *AForm, char *AResult, std::int32_t ASize) -> std::int32_t {
        const QByteArray name = HostOf(AContext)->FormName(AForm);
        if (AResult && ASize > 0) {
            // One byte is kept for the closing zero. With "MainForm" and ASize 5, n is 4, "Main"
            // is written and the return value is still 8, which tells the caller that the name was
            // cut. A null AResult just asks for the length.
            const qsizetype n = std::min<qsizetype>(name.size(), ASize - 1);
            std::copy(name.constData(), name.constData() + n, AResult);
            AResult[n] = '\0';
        }
        return static_cast<std::int32_t>(name.size());
    };
    FTable.ComponentKind = [](void *AContext, void *AForm, const char *AName) -> std::int32_t {
        return HostOf(AContext)->ComponentKind(AForm, NameOf(AName));
    };
    FTable.SetCaption = [](void *AContext, void *AForm, const char *AName, const char *AText) {
        HostOf(AContext)->SetCaption(AForm, NameOf(AName), QString::fromUtf8(AText));
    };
    FTable.SetItems = [](void *AContext, void *AForm, const char *AName, const char *const *AItems,
                         std::int32_t ACount) {
        QStringList items;
        // A null array or a count of zero or less adds nothing, and SetItems is then called with
        // an empty list.
        for (std::int32_t i = 0; AItems && i < ACount; ++i)
            items << QString::fromUtf8(AItems[i]);
        HostOf(AContext)->SetItems(AForm, NameOf(AName), items);
    };
    FTable.SetHint = [](void *AContext, void *AForm, const char *AName, const char *AText) {
        HostOf(AContext)->SetHint(AForm, NameOf(AName), QString::fromUtf8(AText));
    };
    FTable.BeforeShellLoad = [](void *AContext, void *AForm) { HostOf(AContext)->OnBeforeShellLoad(AForm); };
    FTable.ShellLoaded = [](void *AContext, void *AForm) { HostOf(AContext)->OnShellLoaded(AForm); };
}
