/*
 * Keeps the data files of several companies in numbered folders beside a single data folder, and
 * works out which of these folders the program uses. LoadSettings scans the company folders first,
 * then reads the recorded mode and selection, from which GetDataDirectory builds its path. Items
 * hold only a folder name and a description: the root folders and the lists of files and folders
 * to copy come from their owner. Copies in either direction go through CopyFiles, which stages
 * every file before it touches a target and can undo the replacements. Items report failure as
 * false and keep the reason as text.
 */
#include "Multistorage.h"

#include "PrivateProfile.h"
#include "base/Clock.h"
#include "base/SaveFileCommit.h"
#include "core/Dbappcommonsstrutils.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "core/UserDataFile.h"
#include "core/UserErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Shared by each company's info file and by the storage's own settings file.
const QString InfoSection = QStringLiteral("INFO");
// Bounds the memory a copy takes: a file of 2500000 bytes goes over as two full blocks and a last
// one of 402848.
constexpr qint64 CopyBlockSize = 1048576;

// Company folders hold user data: readable by their owner only.
bool MakePrivateDirectory(const QString &APath)
{
    // Makes the last part of the path only. A missing parent gives false, and so does a folder
    // that is already there.
    return QDir().mkdir(APath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Returns a reference, so that SetLinkCall can replace the call that KeepAside uses. The static is
// set up on first use.
Multistorage::TLinkCall &LinkCall()
{
    static Multistorage::TLinkCall call = &::link;
    return call;
}

// Copies AIn, opened, into AOut, which is to take the place of ATarget. Empty when every
// piece went over; otherwise why not, naming the file that failed.
QString CopyBlocks(QFile &AIn, QIODevice &AOut, const QString &ATarget)
{
    // The size is taken once: a file that grows during the copy is copied up to its former size,
    // and one that shrinks ends in the empty block below.
    for (qint64 left = AIn.size(); left > 0;) {
        // Cleared so that a failure which sets no errno is not reported with the code of some
        // earlier call.
        errno = 0;
        const QByteArray block = AIn.read(std::min(left, CopyBlockSize));
        // Bytes are still due here, so an empty block is a failure. Without an error in the file
        // itself, the file has ended early.
        if (block.isEmpty()) {
            const int error = errno;
            return AIn.error() == QFileDevice::NoError ? FileReadErrorText(AIn.fileName(), FileShortenedReasonText())
                                                       : FileReadErrorText(AIn.fileName(), error, false);
        }
        errno = 0;
        if (AOut.write(block) != block.size()) {
            // Taken before the calls below, which may change errno while they build the text.
            const int error = errno;
            return FileWriteErrorText(ATarget, error, AOut.errorString());
        }
        left -= block.size();
    }
    return QString();
}

// A checked copy of APath under AAside, for the user only. A failure is told as one of APath,
// which cannot be written over while its former content has nowhere to stay.
bool CopyAside(const QString &APath, const QString &AAside, QString &AWhy)
{
    QFile in(APath);
    QSaveFile out(AAside);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly)) {
        const int error = errno;
        AWhy = FileReadErrorText(APath, error, true);
        return false;
    }
    errno = 0;
    if (!OpenUserDataFile(out)) {
        const int error = errno;
        AWhy = FileWriteErrorText(APath, error, out.errorString());
        return false;
    }
    // APath is passed as the target, so a failed write names the user's file and not the
    // unfamiliar aside name.
    AWhy = CopyBlocks(in, out, APath);
    if (!AWhy.isEmpty()) {
        // Gives up the staged copy, so that an incomplete file is not put in place under the aside
        // name.
        out.cancelWriting();
        return false;
    }
    TSaveFileFailure failure;
    if (!CommitSaveFile(out, QByteArray(), failure)) {
        AWhy = FileWriteErrorText(APath, failure.Errno, failure.Text);
        return false;
    }
    return true;
}

// A second name for the file APath, under which it stays whole when another file takes its
// name; empty when none can be made. A folder that holds no second names (a memory stick's,
// many network shares') gets a copy instead. AWhy says why none could be made.
QString KeepAside(const QString &APath, QString &AWhy)
{
    const QByteArray path = QFile::encodeName(APath);
    // Each attempt draws a new random number, padded to eight hex digits: 0x1a2b turns data into
    // data.00001a2b.kept.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString aside =
            APath + QStringLiteral(".%1.kept").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray asidePath = QFile::encodeName(aside);
        const int linked = LinkCall()(path.constData(), asidePath.constData());
        const int error = errno;
        if (linked == 0)
            return aside;
        // link(2) does not replace an existing name, so a file already there is untouched and
        // another number is tried. Any other error leads to the copy.
        if (error == EEXIST)
            continue;
        return CopyAside(APath, aside, AWhy) ? aside : QString();
    }
    // Reached only when all sixteen names were taken. No system error describes that, hence the
    // code 0.
    AWhy = FileWriteErrorText(APath, 0, QString());
    return QString();
}

} // namespace

Multistorage::TLinkCall Multistorage::SetLinkCall(TLinkCall ACall)
{
    const TLinkCall previous = LinkCall();
    LinkCall() = ACall ? ACall : &::link;
    return previous;
}

// ---------------------------------------------------------------- TMultiStorageItem

TMultiStorageItem::TMultiStorageItem(TMultiStorage *AOwner) : FOwner(AOwner)
{
}

QString TMultiStorageItem::Directory() const
{
    // Without an owner the folder name stands alone, as a relative path.
    return TMultiStorage::JoinPath(FOwner ? FOwner->FMultiDirectory : QString(), FFolder);
}

QString TMultiStorageItem::InfoFileName() const
{
    return TMultiStorage::JoinPath(Directory(), QStringLiteral("info"));
}

// Returns false so that a failing method can record its reason and leave in one statement.
bool TMultiStorageItem::Fail(const QString &AText)
{
    FFailureText = AText;
    return false;
}

bool TMultiStorageItem::EnsureDirectory()
{
    const QString dir = Directory();
    if (QFileInfo(dir).isDir())
        return true;
    errno = 0;
    if (!MakePrivateDirectory(dir)) {
        const int error = errno;
        return Fail(FolderCreateErrorText(dir, error));
    }
    // Set only when this call made the folder. One that stood before leaves the flag alone, which
    // is what keeps RemoveMadeFolder from deleting it.
    FFolderMade = true;
    return true;
}

bool TMultiStorageItem::RemoveMadeFolder()
{
    // The name check matters as much as the flag: with an empty FFolder, Directory() would be the
    // root of all companies, and the recursive removal would take every one of them.
    if (!FFolderMade || !FOwner || !TMultiStorage::IsCompanyFolderName(FFolder))
        return false;
    // Nothing but this item's own writes went into a folder it made under a number no one had.
    if (!QDir(Directory()).removeRecursively())
        return false;
    // Cleared only after a full removal, so a failed one can be tried again.
    FFolderMade = false;
    return true;
}

// Works in two passes, staging and then replacing. If the third of three replacements fails, all
// three targets are put back, the last first. Both folders must exist, as none is made here.
bool TMultiStorageItem::CopyFiles(const QString &AFrom, const QString &ATo, bool ACreateMissing)
{
    if (!FOwner)
        return false;
    struct TStaged
    {
        std::unique_ptr<QSaveFile> File;
        QString Target;
    };
    // Owns the open staged files. An early return destroys them, and a QSaveFile destroyed without
    // a commit discards what was written.
    std::vector<TStaged> staged;
    // Every file is written beside its target first: a failure here changes no target.
    for (const QString &name : FOwner->FDataFiles) {
        const QString source = TMultiStorage::JoinPath(AFrom, name);
        const QString target = TMultiStorage::JoinPath(ATo, name);
        QFile in(source);
        const bool sourceExists = in.exists();
        // Without ACreateMissing a target whose source is missing keeps its content. With it,
        // nothing is copied into the staged file, so an empty one replaces the target.
        if (!sourceExists && !ACreateMissing)
            continue;
        auto file = std::make_unique<QSaveFile>(target);
        errno = 0;
        if (!OpenUserDataFile(*file)) {
            const int error = errno;
            return Fail(FileWriteErrorText(target, error, file->errorString(), true));
        }
        if (sourceExists) {
            errno = 0;
            if (!in.open(QIODevice::ReadOnly)) {
                const int error = errno;
                return Fail(FileReadErrorText(source, error, true));
            }
            const QString why = CopyBlocks(in, *file, target);
            if (!why.isEmpty())
                return Fail(why);
        }
        staged.push_back({std::move(file), target});
    }
    // Then each takes its target's place, the former target kept under a second name until
    // all are in place: one that fails puts back those before it.
    struct TKept
    {
        QString Target;
        QString Aside; // empty: there was no former target
    };
    std::vector<TKept> kept;
    const auto putBack = [&kept] {
        // Goes backwards so that a name listed twice ends with its first content: the second
        // entry's aside holds the file the first one put in place, and the first entry's aside
        // holds the original.
        for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
            // There was no such file before, so undoing means removing it. If the commit never
            // made one, the removal does nothing.
            if (k->Aside.isEmpty()) {
                QFile::remove(k->Target);
                continue;
            }
            // A target never replaced is the same file as its second name: renaming one over
            // the other leaves both, so the second name goes on its own. A former file that
            // cannot be put back stays under its second name.
            if (std::rename(QFile::encodeName(k->Aside).constData(), QFile::encodeName(k->Target).constData()) == 0)
                QFile::remove(k->Aside);
        }
    };
    for (TStaged &next : staged) {
        TKept k{next.Target, QString()};
        if (QFileInfo::exists(next.Target)) {
            QString why;
            k.Aside = KeepAside(next.Target, why);
            if (k.Aside.isEmpty()) {
                // The current target is not in the list yet and has not been touched, so only the
                // earlier ones are put back.
                putBack();
                return Fail(why);
            }
        }
        // Recorded before the commit, so that putBack also covers the target whose own commit
        // fails.
        kept.push_back(k);
        TSaveFileFailure failure;
        if (!CommitSaveFile(*next.File, QByteArray(), failure)) {
            putBack();
            return Fail(FileWriteErrorText(next.Target, failure.Errno, failure.Text));
        }
    }
    // The former files are given up only now, when no later step can call for them.
    for (const TKept &k : kept)
        if (!k.Aside.isEmpty())
            QFile::remove(k.Aside);
    return true;
}

// Sets each existing service folder aside under a stamped name and makes an empty one in its
// place. FOwner is used unchecked: callers come here only after CopyFiles succeeded, which it does
// not without an owner.
void TMultiStorageItem::RenewFolders(const QString &ATo)
{
    // Taken once, so all folders set aside by one call carry the same suffix.
    const QString stamp = Clock::CurrentDateTime().toString(QStringLiteral("yyyyMMdd hhmmss"));
    for (const QString &name : FOwner->FDataFolders) {
        QString relative = name;
        // Names may be written with backslashes: a\b becomes a/b. Only b is made below, so a must
        // exist already or come earlier in the list.
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString p = TMultiStorage::JoinPath(ATo, relative);
        if (QFileInfo(p).isDir())
            QDir().rename(p, p + QLatin1Char('_') + stamp); // a name in use leaves the folder in place
        MakePrivateDirectory(p);
    }
}

// The service folders are renewed only after every file is in place, so a failed copy leaves them
// alone too.
bool TMultiStorageItem::CopyData(const QString &AFrom, const QString &ATo)
{
    FFailureText.clear();
    if (!CopyFiles(AFrom, ATo, false))
        return false;
    RenewFolders(ATo);
    return true;
}

bool TMultiStorageItem::CopyDataLocked(const QString &AFrom, const QString &ATo)
{
    FFailureText.clear();
    if (!CopyFiles(AFrom, ATo, true))
        return false;
    RenewFolders(ATo);
    return true;
}

bool TMultiStorageItem::Select()
{
    return FOwner ? FOwner->SelectItem(this) : false;
}

bool TMultiStorageItem::Delete()
{
    return FOwner ? FOwner->DeleteItem(this) : false;
}

bool TMultiStorageItem::LoadInfo()
{
    FDescription = PrivateProfile::ReadString(InfoFileName(), InfoSection, QStringLiteral("Description"));
    return true;
}

// Makes the folder when needed. The info file written here is what lets ScanItems take the folder
// for a company.
bool TMultiStorageItem::SaveInfo()
{
    FFailureText.clear();
    if (!EnsureDirectory())
        return false;
    QString why;
    if (!PrivateProfile::WriteString(InfoFileName(), InfoSection, QStringLiteral("Description"), FDescription, &why))
        return Fail(why);
    return true;
}

bool TMultiStorageItem::CopyDataFrom(const QString &AFrom)
{
    FFailureText.clear();
    // The folder must stand before the copy, which stages its files inside it. If the copy then
    // fails, the folder remains until RemoveMadeFolder is called.
    if (!EnsureDirectory())
        return false;
    return CopyData(AFrom, Directory());
}

bool TMultiStorageItem::ImportFromSingle()
{
    return FOwner ? CopyDataFrom(FOwner->FSingleDirectory) : false;
}

// The single folder is not created here, and its service folders are set aside and renewed like
// those of a company.
bool TMultiStorageItem::ExportToSingle()
{
    return FOwner ? CopyData(Directory(), FOwner->FSingleDirectory) : false;
}

// ---------------------------------------------------------------- TMultiStorage

TMultiStorage::TMultiStorage() = default;
TMultiStorage::~TMultiStorage() = default;

// Puts in one slash where needed: "a" and "a/" with "b" both give "a/b", while an empty folder
// gives just "b".
QString TMultiStorage::JoinPath(const QString &AFolder, const QString &AName)
{
    if (AFolder.isEmpty() || AFolder.endsWith(QLatin1Char('/')))
        return AFolder + AName;
    return AFolder + QLatin1Char('/') + AName;
}

// Compares with the ASCII digits, so digits of other scripts are refused. "007" passes, "7" and
// "0007" do not.
bool TMultiStorage::IsCompanyFolderName(const QString &AName)
{
    if (AName.size() != 3)
        return false;
    for (QChar c : AName)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The path ends with a slash, unlike that of Directory(). It is empty while the mode is undecided
// or no company is selected, and a file name added to that would point into the current directory.
QString TMultiStorage::GetDataDirectory()
{
    if (FMode == msSingle)
        return WithTrailingSlash(FSingleDirectory);
    if (FMode == msMultiple && FSelected)
        return FSelected->Directory() + QLatin1Char('/');
    return QString();
}

std::int32_t TMultiStorage::ModeToInt(TMultiStorageMode AMode)
{
    return (AMode == msSingle || AMode == msMultiple) ? std::int32_t(AMode) : 0;
}

// An unknown number, such as 7, counts as undecided, which LoadSettings then turns into single
// mode.
TMultiStorageMode TMultiStorage::IntToMode(std::int32_t AValue)
{
    return AValue == 1 ? msSingle : AValue == 2 ? msMultiple : msUndecided;
}

TMultiStorageItem *TMultiStorage::GetItem(std::uint32_t AIndex)
{
    return FItems.At(AIndex);
}

std::uint32_t TMultiStorage::GetItemCount()
{
    return FItems.Count();
}

// Accepts only an item of this storage's list and leaves the mode alone: the choice affects
// GetDataDirectory only in msMultiple.
bool TMultiStorage::SelectItem(TMultiStorageItem *AItem)
{
    if (AItem == nullptr || FItems.IndexOf(AItem) < 0)
        return false;
    FSelected = AItem;
    return true;
}

void TMultiStorage::ScanItems()
{
    QStringList names = QDir(FMultiDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // With names of equal length, text order is number order, so item 0 is the company with the
    // lowest number.
    names.sort(Qt::CaseInsensitive);
    FItems.Clear();
    for (const QString &name : names) {
        if (!IsCompanyFolderName(name))
            continue;
        // A numbered folder without an info file is not a company. DeleteItem leaves such folders
        // behind.
        if (!QFileInfo(JoinPath(JoinPath(FMultiDirectory, name), QStringLiteral("info"))).isFile())
            continue;
        auto *item = new TMultiStorageItem(this);
        FItems.Add(item);
        // Must precede LoadInfo, which builds the path of the info file from it.
        item->FFolder = name;
        item->LoadInfo();
    }
}

void TMultiStorage::LoadSettings()
{
    FSelectionReplaced = false;
    // Comes first because the recorded selection is looked up among the scanned items.
    ScanItems();
    const QFileInfo info(FInfoFile);
    if (!info.isFile() || info.size() == 0 || FItems.Count() == 0) {
        FMode = msSingle;
        return;
    }
    FMode = msUndecided;
    FMode =
        IntToMode(PrivateProfile::ReadInteger(FInfoFile, InfoSection, QStringLiteral("Mode"), ModeToInt(msUndecided)));
    const QString selected = PrivateProfile::ReadString(FInfoFile, InfoSection, QStringLiteral("SelectedItem"));
    // Only a three-digit name can name a company; anything else is not looked up.
    FSelected = IsCompanyFolderName(selected) ? FindItemByFolder(selected) : nullptr;
    if (!FSelected) {
        // The list is not empty here, so this is the company with the lowest number.
        FSelected = GetItem(0);
        FSelectionReplaced = true;
    }
    // An undecided mode would leave GetDataDirectory with an empty path.
    if (FMode == msUndecided)
        FMode = msSingle;
}

void TMultiStorage::SetSingleMode()
{
    FMode = msSingle;
}

// Stops at the first failure, and what was written before it stays. When an item fails, its
// FailureText tells why. Without a selection the recorded SelectedItem is left as it was.
bool TMultiStorage::SaveSettings(bool AWithItems)
{
    if (AWithItems)
        for (TMultiStorageItem *item : FItems)
            if (item && !item->SaveInfo())
                return false;
    if (!PrivateProfile::WriteString(FInfoFile, InfoSection, QStringLiteral("Mode"), QString::number(ModeToInt(FMode))))
        return false;
    if (FSelected
        && !PrivateProfile::WriteString(FInfoFile, InfoSection, QStringLiteral("SelectedItem"), FSelected->FFolder))
        return false;
    return true;
}

// Reserves the lowest free number in memory only. The folder appears with the item's first
// SaveInfo or CopyDataFrom.
TMultiStorageItem *TMultiStorage::CreateItem()
{
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = PadLeft(QString::number(n), QLatin1Char('0'), 3);
        // Both checks are needed: a new item may have no folder yet, and a folder may have no
        // item. With 001 and 003 listed and a bare folder 002 on disk, the result is 004.
        if (FindItemByFolder(candidate) != nullptr)
            continue;
        if (QFileInfo::exists(JoinPath(FMultiDirectory, candidate)))
            continue;
        auto *item = new TMultiStorageItem(this);
        item->FFolder = candidate;
        FItems.Add(item);
        return item;
    }
    return nullptr;
}

// Takes away the info file only, so the company's folder and data files stay on disk and its
// number stays in use.
bool TMultiStorage::DeleteItem(TMultiStorageItem *AItem)
{
    if (AItem == nullptr || FItems.IndexOf(AItem) < 0)
        return false;
    const QString info = AItem->InfoFileName();
    // The item stays listed when its info file cannot be removed, since the next scan would find
    // the company again. An item never saved has no such file and passes.
    if (QFileInfo::exists(info) && !QFile::remove(info))
        return false;
    // Cleared before the item is destroyed, so that GetDataDirectory does not follow a dead
    // pointer.
    if (FSelected == AItem)
        FSelected = nullptr;
    return FItems.Remove(AItem);
}

// Ignores case and returns the first match in list order. An empty text finds an item without a
// description.
TMultiStorageItem *TMultiStorage::FindItemByDescription(const QString &AText)
{
    const QString wanted = AText.toLower();
    for (TMultiStorageItem *item : FItems)
        if (item && item->FDescription.toLower() == wanted)
            return item;
    return nullptr;
}

TMultiStorageItem *TMultiStorage::FindItemByFolder(const QString &AText)
{
    const QString wanted = AText.toLower();
    for (TMultiStorageItem *item : FItems)
        if (item && item->FFolder.toLower() == wanted)
            return item;
    return nullptr;
}

TMultiStorage *MultiStorage()
{
    // Built on the first call and kept until the program ends. Callers share it and must not
    // delete it.
    static TMultiStorage store;
    return &store;
}
