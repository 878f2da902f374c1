// The exported operations of transl.so over one TTranslLibrary.

#include "platform/transl/TranslLibrary.h"

#include <QFile>

#include <algorithm>
#include <cstring>

using namespace Transl;

// GTL_OPERATIONS calls this macro with the return type, name and parameters of an operation, which
// yields its extern "C" prototype with default visibility. The definitions below take their
// linkage from these prototypes and do not repeat it. A definition whose parameters differ from
// the list would be a separate C++ overload, and the listed name would stay undefined.
#define GTL_EXPORT_DECL(ret, name, params) extern "C" __attribute__((visibility("default"))) ret name params;
GTL_OPERATIONS(GTL_EXPORT_DECL)
#undef GTL_EXPORT_DECL

namespace {

// The one library object is built on the first call, so it does not depend on the order in which
// other static objects are initialised. The exported operations share it: a shell that one call
// activates is the one that later calls without a shell number work on.
TTranslLibrary &Lib()
{
    static TTranslLibrary library;
    return library;
}

// The bytes are copied up to the terminating zero, so the caller may release its text as soon as
// the operation returns.
QByteArray Name8(const char *AText)
{
    return AText ? QByteArray(AText) : QByteArray();
}

// Texts that come in as char are read as UTF-8, whatever the locale is. File paths go through Path
// instead.
QString Text8(const char *AText)
{
    return AText ? QString::fromUtf8(AText) : QString();
}

// No length is passed, so the text must end with a zero char16_t.
QString Text16(const char16_t *AText)
{
    return AText ? QString::fromUtf16(AText) : QString();
}

// Paths are decoded as the platform encodes file names, not as fixed UTF-8, so that they open the
// same file that the caller named.
QString Path(const char *APath)
{
    return APath ? QFile::decodeName(APath) : QString();
}

// Collects at most nine arguments: with a count of 12 only entries 0 to 8 are read, and a count of
// zero or less reads none. A null entry becomes an empty text instead of being skipped, so the
// arguments after it keep their positions.
QStringList Args8(const char *const *AArgs, std::int32_t ACount)
{
    QStringList args;
    if (!AArgs)
        return args;
    for (std::int32_t i = 0; i < std::min<std::int32_t>(ACount, 9); ++i)
        args << Text8(AArgs[i]);
    return args;
}

// Keeps the same limit of nine and the same treatment of null entries as Args8, so the narrow and
// the wide operations fill a text alike.
QStringList Args16(const char16_t *const *AArgs, std::int32_t ACount)
{
    QStringList args;
    if (!AArgs)
        return args;
    for (std::int32_t i = 0; i < std::min<std::int32_t>(ACount, 9); ++i)
        args << Text16(AArgs[i]);
    return args;
}

// A missing text is written as an empty one.
bool Put8(const std::optional<QString> &AText, char *AResult, std::int32_t ASize)
{
    // The size counts bytes of UTF-8, including the terminating zero, not characters.
    CopyToBuffer(AText ? AText->toUtf8() : QByteArray(), AResult, ASize);
    // The result tells whether the text was found, not whether it fitted into the buffer.
    return AText.has_value();
}

// The wide twin of Put8. Here the size counts char16_t units, including the terminating zero:
// "abc" needs 4.
bool Put16(const std::optional<QString> &AText, char16_t *AResult, std::int32_t ASize)
{
    CopyToBuffer(AText ? *AText : QString(), AResult, ASize);
    return AText.has_value();
}

// Callers load AHeader inside the same argument list, which works only because it is passed by
// reference: whatever order the arguments are evaluated in, it is read here, after the load has
// finished. When the load failed, the caller's structure is left untouched.
bool PutHeader(bool AOk, const THeader &AHeader, TLangHeader *AOut)
{
    if (AOk)
        FillHeader(AHeader, AOut);
    return AOk;
}

// Copies the caller's bytes, so the result does not depend on the stream's lifetime. An unusable
// stream and an empty one both give an empty array, which is why callers ask ValidStream first.
QByteArray Content(const TGTLStream *AStream)
{
    if (!AStream || !AStream->Data || AStream->Size <= 0 || AStream->Size > TTranslLibrary::KMaxContentSize)
        return QByteArray();
    return QByteArray(static_cast<const char *>(AStream->Data), static_cast<qsizetype>(AStream->Size));
}

// An empty stream is valid, and only then may its data pointer be null. The upper limit is
// inclusive: 16777216 bytes pass and one more is refused, before anything is copied.
bool ValidStream(const TGTLStream *AStream)
{
    return AStream && AStream->Size >= 0 && AStream->Size <= TTranslLibrary::KMaxContentSize
           && (AStream->Data || AStream->Size == 0);
}

// Returns the full size of the written language even when the buffer is null or too small, or -1
// when there is no shell. A caller can thus ask for the size with a null buffer, allocate, and
// call again.
std::int64_t SaveToBuffer(const TLangShell *AShell, char *ABuffer, std::int64_t ASize)
{
    if (!AShell)
        return -1;
    const QByteArray content = WriteLanguage(*AShell);
    // For a content of 500 bytes and a buffer of 200, 200 bytes are copied and 500 is returned. No
    // terminating zero is added, so the caller has to go by the returned size.
    if (ABuffer && ASize > 0)
        std::memcpy(ABuffer, content.constData(), static_cast<size_t>(std::min<std::int64_t>(ASize, content.size())));
    return content.size();
}

} // namespace

void GTL_SetAppObject(const TGTLHost *app)
{
    Lib().SetHost(app);
}

void GTL_SetResourceModule(const char *rm)
{
    Lib().SetResourceRoot(Path(rm));
}

bool GTL_LoadShellHdr(const char *pathfile, TLangHeader *hdr)
{
    THeader header;
    return PutHeader(Lib().LoadShellHdr(Path(pathfile), header), header, hdr);
}

bool GTL_LoadShellHdrRes(std::int32_t resid, TLangHeader *hdr)
{
    THeader header;
    return PutHeader(Lib().LoadShellHdrRes(resid, header), header, hdr);
}

bool GTL_LoadShell(const char *pathfile)
{
    return Lib().LoadShell(Path(pathfile));
}

bool GTL_LoadShellRes(std::int32_t resid)
{
    return Lib().LoadShellRes(resid);
}

bool GTL_LoadShellMem(const TGTLStream *stream)
{
    // The check must come first: Content turns a refused stream into an empty array, which would
    // then reach the library as if the caller had passed empty content.
    return ValidStream(stream) && Lib().LoadShellMem(Content(stream));
}

bool GTL_LoadMultiPartShell(const char *const *pathfiles, std::int32_t count)
{
    if (!pathfiles || count <= 0)
        return false;
    QStringList paths;
    // A null entry is kept as an empty path, so the list handed on has as many parts as the caller
    // announced.
    for (std::int32_t i = 0; i < count; ++i)
        paths << Path(pathfiles[i]);
    return Lib().LoadMultiPartShell(paths);
}

bool GTL_LoadMultiPartShellRes(const std::int32_t *resids, std::int32_t count)
{
    if (!resids || count <= 0)
        return false;
    return Lib().LoadMultiPartShellRes(QList<std::int32_t>(resids, resids + count));
}

bool GTL_SaveShell(const char *pathfile)
{
    return Lib().SaveShell(Lib().ActiveShell(), Path(pathfile));
}

bool GTL_UpdateMe(void *form)
{
    return Lib().UpdateMe(form);
}

void GTL_UpdateAll()
{
    Lib().UpdateAll();
}

// Works on the active shell and drops the result of GTL_GetString_2. A missing key therefore looks
// like an empty text here; callers that must tell them apart use the variant with a shell number.
void GTL_GetString(const char *secname, const char *fldname, const char *const *args, std::int32_t argc, char *result,
                   std::int32_t resultsize)
{
    GTL_GetString_2(Lib().ActiveShell(), secname, fldname, args, argc, result, resultsize);
}

void GTL_GetStringW(const char *secname, const char *fldname, const char16_t *const *args, std::int32_t argc,
                    char16_t *result, std::int32_t resultsize)
{
    GTL_GetStringW_2(Lib().ActiveShell(), secname, fldname, args, argc, result, resultsize);
}

void GTL_GetStringRes(std::int32_t resid, const char *const *args, std::int32_t argc, char *result,
                      std::int32_t resultsize)
{
    GTL_GetStringRes_2(Lib().ActiveShell(), resid, args, argc, result, resultsize);
}

void GTL_GetStringResW(std::int32_t resid, const char16_t *const *args, std::int32_t argc, char16_t *result,
                       std::int32_t resultsize)
{
    GTL_GetStringResW_2(Lib().ActiveShell(), resid, args, argc, result, resultsize);
}

// The names and arguments are converted to Qt types, the library resolves the text, and Put8
// writes it. A look-up without a result still writes to the buffer, so the caller never reads what
// was in it before.
bool GTL_GetString_2(std::uint32_t shell, const char *secname, const char *fldname, const char *const *args,
                     std::int32_t argc, char *result, std::int32_t resultsize)
{
    return Put8(Lib().GetString(shell, Name8(secname), Name8(fldname), Args8(args, argc)), result, resultsize);
}

bool GTL_GetStringW_2(std::uint32_t shell, const char *secname, const char *fldname, const char16_t *const *args,
                      std::int32_t argc, char16_t *result, std::int32_t resultsize)
{
    return Put16(Lib().GetString(shell, Name8(secname), Name8(fldname), Args16(args, argc)), result, resultsize);
}

bool GTL_GetStringRes_2(std::uint32_t shell, std::int32_t resid, const char *const *args, std::int32_t argc,
                        char *result, std::int32_t resultsize)
{
    return Put8(Lib().GetStringRes(shell, resid, Args8(args, argc)), result, resultsize);
}

bool GTL_GetStringResW_2(std::uint32_t shell, std::int32_t resid, const char16_t *const *args, std::int32_t argc,
                         char16_t *result, std::int32_t resultsize)
{
    return Put16(Lib().GetStringRes(shell, resid, Args16(args, argc)), result, resultsize);
}

void GTL_GetListItem(const char *secname, const char *fldname, std::int32_t index, char *result,
                     std::int32_t resultsize)
{
    GTL_GetListItem_2(Lib().ActiveShell(), secname, fldname, index, result, resultsize);
}

void GTL_GetListItemW(const char *secname, const char *fldname, std::int32_t index, char16_t *result,
                      std::int32_t resultsize)
{
    GTL_GetListItemW_2(Lib().ActiveShell(), secname, fldname, index, result, resultsize);
}

bool GTL_GetListItem_2(std::uint32_t shell, const char *secname, const char *fldname, std::int32_t index, char *result,
                       std::int32_t resultsize)
{
    return Put8(Lib().GetListItem(shell, Name8(secname), Name8(fldname), index), result, resultsize);
}

bool GTL_GetListItemW_2(std::uint32_t shell, const char *secname, const char *fldname, std::int32_t index,
                        char16_t *result, std::int32_t resultsize)
{
    return Put16(Lib().GetListItem(shell, Name8(secname), Name8(fldname), index), result, resultsize);
}

// The section is given by its position, while the operations that fetch or find a list item take
// its name. GTL_GetSectionIndex leads from the name to the position.
std::int32_t GTL_GetListItemCount(std::int32_t section, const char *fldname)
{
    return Lib().GetListItemCount(Lib().ActiveShell(), section, Name8(fldname));
}

void GTL_GetLangHeader(TLangHeader *hdr)
{
    FillHeader(Lib().Header(Lib().Active()), hdr);
}

std::uint32_t GTL_CreateNewShell()
{
    return Lib().CreateNewShell();
}

bool GTL_ActivateShell(std::uint32_t index)
{
    return Lib().ActivateShell(index);
}

std::uint32_t GTL_GetActiveShell()
{
    return Lib().ActiveShell();
}

std::int32_t GTL_GetSectionCount()
{
    return static_cast<std::int32_t>(Lib().Active().Sections.size());
}

void GTL_GetSectionName(std::int32_t index, char *result, std::int32_t resultsize)
{
    const TLangShell &shell = Lib().Active();
    const bool valid = index >= 0 && index < shell.Sections.size();
    // The buffer is written for a position outside the list too, with an empty name.
    CopyToBuffer(valid ? shell.Sections.at(index).Name : QByteArray(), result, resultsize);
}

// Names are compared regardless of case, and -1 means that there is no such section.
std::int32_t GTL_GetSectionIndex(const char *name)
{
    return Lib().Active().SectionIndex(Name8(name));
}

// A name that is already present, in whatever case, gives the position of the existing section
// instead of a second one. A name that a file could not hold gives -1.
std::int32_t GTL_AddSection(const char *name)
{
    return Lib().Active().AddSection(Name8(name));
}

// The sections behind the deleted one move up by one place, so positions fetched earlier are no
// longer valid. To delete several, go from the highest position down.
bool GTL_DeleteSection(std::int32_t index)
{
    return Lib().Active().DeleteSection(index);
}

std::int32_t GTL_GetValueCount(std::int32_t section)
{
    const TLangShell &shell = Lib().Active();
    // QList::at requires a position within the list, so the range is checked before the access.
    if (section < 0 || section >= shell.Sections.size())
        return 0;
    return static_cast<std::int32_t>(shell.Sections.at(section).Values.size());
}

void GTL_GetValueName(std::int32_t section, std::int32_t value, char *result, std::int32_t resultsize)
{
    const TLangValue *v = Lib().Active().Value(section, value);
    // A null pointer stands for a position without a value and is written as an empty name.
    CopyToBuffer(v ? v->Key : QByteArray(), result, resultsize);
}

std::int32_t GTL_GetValueIndex(std::int32_t section, const char *value)
{
    const TLangShell &shell = Lib().Active();
    // An unknown section gives the same -1 as an unknown key, so the caller needs only one test.
    if (section < 0 || section >= shell.Sections.size())
        return -1;
    return shell.Sections.at(section).ValueIndex(Name8(value));
}

// Hands out the text as the shell holds it: no arguments are filled in and no included sections
// are searched, unlike the look-ups by name.
void GTL_GetValue(std::int32_t section, std::int32_t value, char *result, std::int32_t resultsize)
{
    const TLangValue *v = Lib().Active().Value(section, value);
    CopyToBuffer(v ? v->Value.toUtf8() : QByteArray(), result, resultsize);
}

void GTL_GetValueW(std::int32_t section, std::int32_t value, char16_t *result, std::int32_t resultsize)
{
    const TLangValue *v = Lib().Active().Value(section, value);
    CopyToBuffer(v ? v->Value : QString(), result, resultsize);
}

// Returns the position of the value, or -1 when the section does not exist or the key could not be
// written to a file, for example because it contains "=".
std::int32_t GTL_AddValue(std::int32_t section, const char *name, const char16_t *text)
{
    return Lib().Active().AddValue(section, Name8(name), Text16(text));
}

bool GTL_DeleteValue(std::int32_t section, std::int32_t index)
{
    return Lib().Active().DeleteValue(section, index);
}

bool GTL_SetValueW(std::int32_t section, std::int32_t value, const char16_t *text)
{
    return Lib().Active().SetValue(section, value, Text16(text));
}

// Only the function pointer is kept, so the module that contains the decoder must stay loaded as
// long as content may be read. Null brings back the initial state without a decoder.
void GTL_SetStreamDecoder(TGTLStreamDecoder sd)
{
    Lib().SetStreamDecoder(sd);
}

bool GTL_LoadShellHdrMem(const TGTLStream *stream, TLangHeader *hdr)
{
    THeader header;
    return PutHeader(ValidStream(stream) && Lib().LoadShellHdrMem(Content(stream), header), header, hdr);
}

bool GTL_LoadMultiPartShellMem(const TGTLStream *streams, std::int32_t count)
{
    if (!streams || count <= 0)
        return false;
    QList<QByteArray> contents;
    for (std::int32_t i = 0; i < count; ++i) {
        // One unusable stream refuses the whole set. The library is called only after the loop, so
        // the active shell is not touched by then.
        if (!ValidStream(&streams[i]))
            return false;
        contents << Content(&streams[i]);
    }
    return Lib().LoadMultiPartShellMem(contents);
}

std::int64_t GTL_SaveShellMem(char *buffer, std::int64_t buffersize)
{
    return SaveToBuffer(&Lib().Active(), buffer, buffersize);
}

bool GTL_SaveShell_2(std::uint32_t shell, const char *pathfile)
{
    return Lib().SaveShell(shell, Path(pathfile));
}

std::int64_t GTL_SaveShellMem_2(std::uint32_t shell, char *buffer, std::int64_t buffersize)
{
    // A null pointer for the shell becomes -1 in SaveToBuffer, which sets it apart from any real
    // size.
    return SaveToBuffer(Lib().Shell(shell), buffer, buffersize);
}

// The backup belongs to the shell that is active now. After a switch from shell 0 to shell 1,
// GTL_RestoreShell addresses shell 1 and not the backup made here; GTL_RestoreShell_2 with 0
// reaches it.
bool GTL_BackupShell()
{
    return Lib().BackupShell(Lib().ActiveShell());
}

bool GTL_RestoreShell()
{
    return Lib().RestoreShell(Lib().ActiveShell());
}

bool GTL_BackupShell_2(std::uint32_t shell)
{
    return Lib().BackupShell(shell);
}

#ifndef TRANSL_LACKING_ONE_OPERATION
// Left out of the test module that proves a library lacking one operation is refused.
bool GTL_RestoreShell_2(std::uint32_t shell)
{
    return Lib().RestoreShell(shell);
}
#endif

bool GTL_UpdateMeRes(void *form, std::int32_t resid)
{
    return Lib().UpdateMeRes(form, resid);
}

std::int32_t GTL_GetListItemIndex(const char *secname, const char *fldname, const char *item)
{
    return Lib().GetListItemIndex(Lib().ActiveShell(), Name8(secname), Name8(fldname), Text8(item));
}

std::int32_t GTL_GetListItemIndexW(const char *secname, const char *fldname, const char16_t *item)
{
    return Lib().GetListItemIndex(Lib().ActiveShell(), Name8(secname), Name8(fldname), Text16(item));
}

std::int32_t GTL_GetListItemCount_2(std::uint32_t shell, std::int32_t section, const char *fldname)
{
    return Lib().GetListItemCount(shell, section, Name8(fldname));
}

std::int32_t GTL_GetListItemIndex_2(std::uint32_t shell, const char *secname, const char *fldname, const char *item)
{
    return Lib().GetListItemIndex(shell, Name8(secname), Name8(fldname), Text8(item));
}

std::int32_t GTL_GetListItemIndexW_2(std::uint32_t shell, const char *secname, const char *fldname,
                                     const char16_t *item)
{
    return Lib().GetListItemIndex(shell, Name8(secname), Name8(fldname), Text16(item));
}

void GTL_GetDefaultFileName(char *result, std::int32_t resultsize)
{
    CopyToBuffer(Lib().DefaultFileName(), result, resultsize);
}

std::int32_t GTL_GetAvailableShellsCount()
{
    return static_cast<std::int32_t>(Lib().Available().size());
}

// The position refers to the list of headers that GTL_LoadAvailableShellsHdrs gathers, not to the
// numbers of loaded shells. Outside that list the header is left as it was.
bool GTL_GetAvailableShellHdr_Indx(std::int32_t index, TLangHeader *hdr)
{
    const QList<THeader> &available = Lib().Available();
    if (index < 0 || index >= available.size())
        return false;
    FillHeader(available.at(index), hdr);
    return true;
}

bool GTL_GetAvailableShellHdr_File(const char *filename, TLangHeader *hdr)
{
    const QByteArray name = Name8(filename);
    // File names are compared byte for byte, with case, unlike section names and keys. The first
    // match wins.
    for (const THeader &header : Lib().Available())
        if (header.FileName == name) {
            FillHeader(header, hdr);
            return true;
        }
    return false;
}

std::int32_t GTL_LoadAvailableShellsHdrs(const char *pathmask)
{
    return Lib().LoadAvailableShellsHdrs(Path(pathmask));
}

bool GTL_RestoreDefaultLngFile(const char *dir)
{
    return Lib().RestoreDefaultLngFile(Path(dir));
}

bool GTL_RestoreLngFile(const char *pathfile, std::int32_t resid)
{
    return Lib().RestoreLngFile(Path(pathfile), resid);
}

std::int32_t GTL_GetShellCount()
{
    return Lib().ShellCount();
}

// Reads the header of a shell without activating it, so the active shell stays the same.
bool GTL_GetShellHdr(std::uint32_t index, TLangHeader *hdr)
{
    const TLangShell *shell = Lib().Shell(index);
    if (!shell)
        return false;
    FillHeader(Lib().Header(*shell), hdr);
    return true;
}

bool GTL_FreeShell(std::uint32_t index)
{
    return Lib().FreeShell(index);
}

void GTL_FreeAllShells()
{
    Lib().FreeAllShells();
}

bool GTL_SetSectionName(std::int32_t index, const char *name)
{
    return Lib().Active().SetSectionName(index, Name8(name));
}

// The new index is the place in the finished order: with A, B, C, moving 0 to 2 gives B, C, A. The
// sections in between change their positions too, so indices held by the caller have to be fetched
// again.
bool GTL_SetSectionIndex(std::int32_t section, std::int32_t newindex)
{
    return Lib().Active().MoveSection(section, newindex);
}

bool GTL_SetValueName(std::int32_t section, std::int32_t index, const char *name)
{
    return Lib().Active().SetValueName(section, index, Name8(name));
}

bool GTL_SetValueIndex(std::int32_t section, std::int32_t value, std::int32_t newindex)
{
    return Lib().Active().MoveValue(section, value, newindex);
}

bool GTL_SetValue(std::int32_t section, std::int32_t value, const char *text)
{
    return Lib().Active().SetValue(section, value, Text8(text));
}

// The text passes through RawToStored before it is set. GTL_SetValue expects a text that is
// already in the stored form and hands it on unchanged.
bool GTL_SetValueFromRaw(std::int32_t section, std::int32_t value, const char *text)
{
    return Lib().Active().SetValue(section, value, RawToStored(Text8(text)));
}

bool GTL_SetValueFromRawW(std::int32_t section, std::int32_t value, const char16_t *text)
{
    return Lib().Active().SetValue(section, value, RawToStored(Text16(text)));
}
