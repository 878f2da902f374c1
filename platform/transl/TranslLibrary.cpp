/*
 * Holds a numbered list of language shells, fills them from files, resources or memory, answers
 * text look-ups and pushes texts into the program's windows through host callbacks. A load reads
 * the bytes whole, runs the optional decoder, parses each part into a fresh shell and merges it;
 * only when every part succeeds does the result replace the active shell, so a failed load changes
 * nothing. Look-ups fetch the raw value first and resolve arguments and line breaks last. Window
 * updates work on copies of the shell and the host table, because callbacks may call back into the
 * library.
 */
#include "TranslLibrary.h"

#include "base/SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace Transl {

namespace {

// AContent is assigned only at the very end, so on failure the caller's bytes stay as they were. A
// file of exactly KMaxContentSize bytes is still accepted.
bool ReadWhole(const QString &APath, QByteArray &AContent)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < 0 || size > TTranslLibrary::KMaxContentSize)
        return false;
    // Read at the size the file states, so a part holds no more memory than it needs; then
    // on in pieces, so that a file that grows (or lies about its size) is still caught at one
    // byte over the limit.
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    qint64 have = 0;
    // One read may return less than asked for, hence the loop. Zero bytes means the file ended
    // before its stated size.
    while (have < size) {
        const qint64 got = file.read(data.data() + have, size - have);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        have += got;
    }
    // Drops the uninitialized tail: if 100 bytes were stated and 60 arrived, 60 remain.
    data.truncate(qsizetype(have));
    char piece[16384];
    for (;;) {
        // Room reaches one byte past the limit and so is at least 1. With the limit exactly
        // filled, a single byte is asked for: none means the file fits, one means it is too large.
        const qint64 room = TTranslLibrary::KMaxContentSize + 1 - qint64(data.size());
        const qint64 got = file.read(piece, std::min<qint64>(qint64(sizeof piece), room));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        data.append(piece, qsizetype(got));
        if (data.size() > TTranslLibrary::KMaxContentSize)
            return false;
    }
    if (file.error() != QFileDevice::NoError)
        return false;
    AContent = data;
    return true;
}

// QSaveFile collects the bytes in a temporary file and replaces the target only on commit, so a
// failed write keeps the old file. The failure details end here; callers see only false.
bool WriteWhole(const QString &APath, const QByteArray &AContent)
{
    QSaveFile file(APath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    TSaveFileFailure failure;
    return CommitSaveFile(file, AContent, failure);
}

} // namespace

void FillHeader(const THeader &AHeader, TLangHeader *AOut)
{
    if (!AOut)
        return;
    CopyToBuffer(AHeader.Symbol, AOut->Symbol, sizeof AOut->Symbol);
    // The size is counted in characters, not bytes: 512 bytes of char16_t give 256.
    CopyToBuffer(AHeader.Name, AOut->Name, sizeof AOut->Name / sizeof AOut->Name[0]);
    CopyToBuffer(AHeader.FileName, AOut->FileName, sizeof AOut->FileName);
}

TTranslLibrary::TTranslLibrary() : FResourceRoot(QStringLiteral(":/rcdata"))
{
    // Shell 0 exists from the start, so there is a shell to work on before anything is loaded.
    FShells << TSlot{};
}

// The table is copied, so the caller's struct may go away after the call, but its Context and
// functions must stay valid. Null removes the host, and window updates then do nothing.
void TTranslLibrary::SetHost(const TGTLHost *AHost)
{
    if (AHost)
        FHost = *AHost;
    else
        FHost.reset();
}

void TTranslLibrary::SetResourceRoot(const QString &ARoot)
{
    FResourceRoot = ARoot.isEmpty() ? QStringLiteral(":/rcdata") : ARoot;
}

// New shells go to the end and freed numbers are not reused: with 0, 1 and 2 created and 1 freed,
// the next number is 3. The active shell does not change.
std::uint32_t TTranslLibrary::CreateNewShell()
{
    FShells << TSlot{};
    return static_cast<std::uint32_t>(FShells.size() - 1);
}

bool TTranslLibrary::ActivateShell(std::uint32_t AIndex)
{
    if (!Shell(AIndex))
        return false;
    FActive = AIndex;
    return true;
}

// The gate for shell numbers: one out of range or already freed gives null, which callers turn
// into their own failure result.
const TLangShell *TTranslLibrary::Shell(std::uint32_t AIndex) const
{
    if (AIndex >= static_cast<std::uint32_t>(FShells.size()) || FShells.at(AIndex).Freed)
        return nullptr;
    return &FShells.at(AIndex).Shell;
}

TLangShell *TTranslLibrary::Shell(std::uint32_t AIndex)
{
    if (AIndex >= static_cast<std::uint32_t>(FShells.size()) || FShells.at(AIndex).Freed)
        return nullptr;
    // The pointer leads into the list's own storage, so don't keep it across CreateNewShell or
    // FreeAllShells.
    return &FShells[AIndex].Shell;
}

// Counts live shells only, so the result is no upper bound for shell numbers: after freeing 1 of
// 0, 1 and 2 it is 2, yet number 2 is still valid.
int TTranslLibrary::ShellCount() const
{
    int count = 0;
    for (const TSlot &slot : FShells)
        if (!slot.Freed)
            ++count;
    return count;
}

bool TTranslLibrary::FreeShell(std::uint32_t AIndex)
{
    if (!Shell(AIndex))
        return false;
    TSlot &slot = FShells[AIndex];
    slot.Shell.Clear();
    slot.Backup.reset();
    // The slot stays in the list, only marked, so the numbers of later shells don't shift. Shell 0
    // is emptied but remains usable, which makes it the fallback when the active shell is freed.
    if (AIndex != 0) {
        slot.Freed = true;
        if (FActive == AIndex)
            FActive = 0;
    }
    return true;
}

// Unlike FreeShell this restarts the numbering: the next CreateNewShell returns 1, and numbers
// handed out earlier no longer mean the same shells.
void TTranslLibrary::FreeAllShells()
{
    FShells.clear();
    FShells << TSlot{};
    FActive = 0;
}

bool TTranslLibrary::BackupShell(std::uint32_t AIndex)
{
    if (!Shell(AIndex))
        return false;
    FShells[AIndex].Backup = FShells.at(AIndex).Shell;
    return true;
}

// The backup is kept after restoring, so it can be restored again. Without a backup the shell is
// left alone and the result is false.
bool TTranslLibrary::RestoreShell(std::uint32_t AIndex)
{
    if (!Shell(AIndex) || !FShells.at(AIndex).Backup)
        return false;
    FShells[AIndex].Shell = *FShells.at(AIndex).Backup;
    return true;
}

bool TTranslLibrary::ReadFile(const QString &APath, QByteArray &AContent) const
{
    return !APath.isEmpty() && ReadWhole(APath, AContent);
}

bool TTranslLibrary::ReadResource(std::int32_t AResID, QByteArray &AContent) const
{
    if (AResID < 0)
        return false;
    // With the default root, number 7 is read from ":/rcdata/7".
    return ReadWhole(FResourceRoot + QLatin1Char('/') + QString::number(AResID), AContent);
}

bool TTranslLibrary::ParsePart(const QByteArray &AContent, TLangShell &AOut) const
{
    if (!FDecoder)
        return ParseLanguage(AContent, AOut);
    // The decoder writes in place; data() detaches this copy, so the caller's bytes stay
    // unchanged.
    QByteArray copy = AContent;
    std::int64_t size = copy.size();
    // The decoder may shorten the content but not lengthen it: for 100 bytes, a returned size of 0
    // to 100 is accepted and 101 is rejected.
    if (!FDecoder(copy.data(), &size) || size < 0 || size > copy.size())
        return false;
    copy.truncate(static_cast<qsizetype>(size));
    return ParseLanguage(copy, AOut);
}

bool TTranslLibrary::ReplaceActive(const TLangShell &AShell)
{
    // Only the shell itself is replaced. The slot's backup survives, so RestoreShell can undo a
    // load.
    FShells[FActive].Shell = AShell;
    return true;
}

bool TTranslLibrary::LoadShell(const QString &APath)
{
    return LoadMultiPartShell({APath});
}

bool TTranslLibrary::LoadShellRes(std::int32_t AResID)
{
    return LoadMultiPartShellRes({AResID});
}

bool TTranslLibrary::LoadShellMem(const QByteArray &AContent)
{
    return LoadMultiPartShellMem({AContent});
}

bool TTranslLibrary::LoadMultiPartShell(const QStringList &APaths)
{
    if (APaths.isEmpty())
        return false;
    QList<QByteArray> contents;
    // Every file is read before the first is parsed, so an unreadable last part fails the load
    // before any decoding.
    for (const QString &path : APaths) {
        QByteArray content;
        if (!ReadFile(path, content))
            return false;
        contents << content;
    }
    TLangShell shell;
    for (const QByteArray &content : contents) {
        TLangShell part;
        if (!ParsePart(content, part))
            return false;
        shell.MergePart(part);
    }
    // The first part gives the merged shell its file name, which RestoreDefaultLngFile later uses
    // to name its output.
    shell.FileName = QFile::encodeName(APaths.first());
    return ReplaceActive(shell);
}

bool TTranslLibrary::LoadMultiPartShellRes(const QList<std::int32_t> &AResIDs)
{
    if (AResIDs.isEmpty())
        return false;
    QList<QByteArray> contents;
    for (std::int32_t id : AResIDs) {
        QByteArray content;
        if (!ReadResource(id, content))
            return false;
        contents << content;
    }
    return LoadMultiPartShellMem(contents);
}

bool TTranslLibrary::LoadMultiPartShellMem(const QList<QByteArray> &AContents)
{
    // An empty list is refused, since it would otherwise replace the active shell with an empty
    // one.
    if (AContents.isEmpty())
        return false;
    TLangShell shell;
    for (const QByteArray &content : AContents) {
        TLangShell part;
        if (!ParsePart(content, part))
            return false;
        shell.MergePart(part);
    }
    return ReplaceActive(shell);
}

THeader TTranslLibrary::Header(const TLangShell &AShell) const
{
    return THeader{AShell.Symbol(), AShell.Name(), AShell.FileName};
}

// The whole file is decoded and parsed even though only the header is wanted, so content that
// would not load gives no header either. AHeader is written only on success.
bool TTranslLibrary::LoadShellHdr(const QString &APath, THeader &AHeader) const
{
    QByteArray content;
    TLangShell shell;
    if (!ReadFile(APath, content) || !ParsePart(content, shell))
        return false;
    shell.FileName = QFile::encodeName(APath);
    AHeader = Header(shell);
    return true;
}

bool TTranslLibrary::LoadShellHdrRes(std::int32_t AResID, THeader &AHeader) const
{
    QByteArray content;
    return ReadResource(AResID, content) && LoadShellHdrMem(content, AHeader);
}

bool TTranslLibrary::LoadShellHdrMem(const QByteArray &AContent, THeader &AHeader) const
{
    TLangShell shell;
    if (!ParsePart(AContent, shell))
        return false;
    AHeader = Header(shell);
    return true;
}

int TTranslLibrary::LoadAvailableShellsHdrs(const QString &APathMask)
{
    FAvailable.clear();
    const QFileInfo mask(APathMask);
    const QDir dir = mask.dir();
    const QStringList names = dir.entryList({mask.fileName()}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : names) {
        THeader header;
        if (LoadShellHdr(dir.filePath(name), header))
            FAvailable << header;
    }
    return FAvailable.size();
}

bool TTranslLibrary::SaveShell(std::uint32_t AShell, const QString &APath) const
{
    const TLangShell *shell = Shell(AShell);
    return shell && !APath.isEmpty() && WriteWhole(APath, WriteLanguage(*shell));
}

// Writes the resource's bytes exactly as stored, without decoder or parser. The target isn't
// touched unless the resource was read completely.
bool TTranslLibrary::RestoreLngFile(const QString &APath, std::int32_t AResID) const
{
    QByteArray content;
    return !APath.isEmpty() && ReadResource(AResID, content) && WriteWhole(APath, content);
}

bool TTranslLibrary::RestoreDefaultLngFile(const QString &ADir) const
{
    // No check is needed here: ActivateShell accepts live shells only, and FreeShell moves the
    // active number back to 0.
    const TLangShell &shell = FShells.at(FActive).Shell;
    // A shell from "/app/lang/German.lng" is written as "German.lng". One without a file name but
    // with the symbol "DE" becomes "de.lng"; with neither, nothing is written.
    QString name = QFileInfo(QFile::decodeName(shell.FileName)).fileName();
    if (name.isEmpty() && !shell.Symbol().isEmpty())
        name = QString::fromUtf8(shell.Symbol()).toLower() + QStringLiteral(".lng");
    if (name.isEmpty() || ADir.isEmpty())
        return false;
    return WriteWhole(QDir(ADir).filePath(name), WriteLanguage(shell));
}

// No value means the shell or the key is missing; a key that exists with an empty text still gives
// a string.
std::optional<QString> TTranslLibrary::GetString(std::uint32_t AShell, const QByteArray &ASection,
                                                 const QByteArray &AKey, const QStringList &AArgs) const
{
    const TLangShell *shell = Shell(AShell);
    QString value;
    if (!shell || !shell->Lookup(ASection, AKey, value))
        return std::nullopt;
    return ResolveText(value, AArgs);
}

std::optional<QString> TTranslLibrary::GetStringRes(std::uint32_t AShell, std::int32_t AResID,
                                                    const QStringList &AArgs) const
{
    return GetString(AShell, "STRINGS", QByteArray::number(AResID), AArgs);
}

std::optional<QString> TTranslLibrary::GetListItem(std::uint32_t AShell, const QByteArray &ASection,
                                                   const QByteArray &AKey, int AIndex) const
{
    const TLangShell *shell = Shell(AShell);
    QString value;
    if (!shell || !shell->Lookup(ASection, AKey, value))
        return std::nullopt;
    // The raw value is split before its items are resolved, so resolving cannot change the number
    // or position of items.
    const QStringList items = SplitListValue(value);
    if (AIndex < 0 || AIndex >= items.size())
        return std::nullopt;
    return ResolveText(items.at(AIndex));
}

// The section is given by position here and turned into its name for the look-up. A missing shell,
// section or key counts as 0 items.
int TTranslLibrary::GetListItemCount(std::uint32_t AShell, int ASection, const QByteArray &AKey) const
{
    const TLangShell *shell = Shell(AShell);
    if (!shell || ASection < 0 || ASection >= shell->Sections.size())
        return 0;
    QString value;
    if (!shell->Lookup(shell->Sections.at(ASection).Name, AKey, value))
        return 0;
    return SplitListValue(value).size();
}

int TTranslLibrary::GetListItemIndex(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey,
                                     const QString &AItem) const
{
    const TLangShell *shell = Shell(AShell);
    QString value;
    if (!shell || !shell->Lookup(ASection, AKey, value))
        return -1;
    const QStringList items = SplitListValue(value);
    // Compares resolved texts, with case mattering, so AItem must look as GetListItem returns it.
    // Of equal items the first wins.
    for (int i = 0; i < items.size(); ++i)
        if (ResolveText(items.at(i)) == AItem)
            return i;
    return -1;
}

// BeforeShellLoad and ShellLoaded frame the work even when the window has no texts. The result is
// what ResolvedValues reported through found, not whether a callback was called.
bool TTranslLibrary::ApplyToForm(void *AForm, const TLangShell &AShell)
{
    if (!FHost || !AForm)
        return false;
    // A copy: a callback may hand the library another host meanwhile.
    const TGTLHost host = *FHost;
    void *ctx = host.Context;
    if (host.BeforeShellLoad)
        host.BeforeShellLoad(ctx, AForm);

    QByteArray name;
    if (host.FormName) {
        char buffer[256];
        const std::int32_t length = host.FormName(ctx, AForm, buffer, sizeof buffer);
        // FormName returns the length without the terminating zero. A name of 255 characters just
        // fits the 256 bytes; one of 256 is fetched again into 257.
        if (length >= static_cast<std::int32_t>(sizeof buffer)) {
            std::vector<char> big(static_cast<size_t>(length) + 1);
            host.FormName(ctx, AForm, big.data(), static_cast<std::int32_t>(big.size()));
            name = QByteArray(big.data());
        } else {
            name = QByteArray(buffer);
        }
    }
    bool found = false;
    // Taken before any callback runs: the callbacks may load or create shells.
    const QList<TLangValue> values = name.isEmpty() ? QList<TLangValue>() : AShell.ResolvedValues(name, &found);

    for (const TLangValue &v : values) {
        QString value = v.Value;
        // A leading "@" marks a hint and is removed: "@Save file" reaches SetHint as "Save file".
        const bool hint = value.startsWith(QLatin1Char('@'));
        if (hint)
            value.remove(0, 1);
        // A key equal to the window's own name stands for the window: it is passed as a null name,
        // and ComponentKind isn't asked.
        const bool itself = v.Key.compare(name, Qt::CaseInsensitive) == 0;
        const QByteArray component = itself ? QByteArray() : v.Key;
        const char *componentName = itself ? nullptr : component.constData();
        std::int32_t kind = gtlCaptioned;
        if (!itself)
            kind = host.ComponentKind ? host.ComponentKind(ctx, AForm, componentName) : gtlNoComponent;
        if (kind == gtlNoComponent)
            continue;
        // Tested before the kind, so the hint of a list-like component goes out as one text and
        // isn't split into items.
        if (hint) {
            if (host.SetHint)
                host.SetHint(ctx, AForm, componentName, ResolveText(value).toUtf8().constData());
        } else if (kind == gtlListLike) {
            if (host.SetItems) {
                QList<QByteArray> items;
                for (const QString &item : SplitListValue(value))
                    items << ResolveText(item).toUtf8();
                // The pointers refer to bytes owned by items, and both vanish after the call, so
                // the host must copy what it wants to keep.
                std::vector<const char *> pointers;
                for (const QByteArray &item : items)
                    pointers.push_back(item.constData());
                host.SetItems(ctx, AForm, componentName, pointers.data(), static_cast<std::int32_t>(pointers.size()));
            }
        } else if (host.SetCaption) {
            host.SetCaption(ctx, AForm, componentName, ResolveText(value).toUtf8().constData());
        }
    }
    if (host.ShellLoaded)
        host.ShellLoaded(ctx, AForm);
    return found;
}

bool TTranslLibrary::UpdateMe(void *AForm)
{
    // A copy of the active shell: the window's hooks may load or create shells.
    const TLangShell shell = Active();
    return ApplyToForm(AForm, shell);
}

// The resource is parsed into a temporary shell for this one window. The active shell stays as it
// is, so a later UpdateMe applies its texts again.
bool TTranslLibrary::UpdateMeRes(void *AForm, std::int32_t AResID)
{
    QByteArray content;
    TLangShell shell;
    if (!ReadResource(AResID, content) || !ParsePart(content, shell))
        return false;
    return ApplyToForm(AForm, shell);
}

void TTranslLibrary::UpdateAll()
{
    if (!FHost || !FHost->FormCount || !FHost->FormAt)
        return;
    const TGTLHost host = *FHost;
    // The windows are collected before the first update, so callbacks that change the host's
    // window order don't shift the positions being walked.
    std::vector<void *> forms;
    const std::int32_t count = host.FormCount(host.Context);
    for (std::int32_t i = 0; i < count; ++i)
        if (void *form = host.FormAt(host.Context, i))
            forms.push_back(form);
    // UpdateMe copies the active shell anew for each window, so a shell activated by a callback
    // applies to the windows still to come. A window without texts doesn't stop the rest.
    for (void *form : forms)
        UpdateMe(form);
}

} // namespace Transl
