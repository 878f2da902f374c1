/*
 * Wraps POSIX and Qt file calls behind functions that take Windows-style access, disposition and
 * attribute constants. Opening a file runs through OpenFlags, then open, an optional lock and an
 * optional truncation, and the handle it returns must go back through CloseHandle. Folder paths
 * are built level by level through MakeFolderLevel. The only state kept between calls is the
 * folder picker handler, which has to be set before BrowseForFolder can succeed. Failures come
 * back as false, 0 or an invalid handle, except in TempFileName, which throws.
 */
#include "Dbappcommonswin32fileutils.h"

#include "UserDataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t UserOnlyFolder = 0700;
constexpr mode_t UserOnlyFile = 0600;

// Built on first use, so a handler can be installed even while other static objects are still
// being set up. Setter and caller share this one object through the reference.
TBrowseForFolderHandler &BrowseHandler()
{
    static TBrowseForFolderHandler handler;
    return handler;
}

// Creates one level; true also when a folder of that name is already there.
bool MakeFolderLevel(const QString &APath)
{
    if (QFileInfo(APath).isDir())
        return true;
    if (::mkdir(QFile::encodeName(APath).constData(), UserOnlyFolder) == 0)
        return true;
    // Another process may create the folder between the check and mkdir, which is no failure.
    // EEXIST also stands for a plain file of that name, hence the second isDir.
    return errno == EEXIST && QFileInfo(APath).isDir();
}

// Gives the flags for open, or -1 for a combination that is refused. Truncation is reported
// through ATruncate instead of O_TRUNC, because open would then empty the file before the caller
// could lock it.
int OpenFlags(quint32 AAccess, quint32 ADisposition, bool &ATruncate)
{
    int flags;
    const bool read = AAccess & GENERIC_READ;
    const bool write = AAccess & GENERIC_WRITE;
    if (read && write)
        flags = O_RDWR;
    else if (write)
        flags = O_WRONLY;
    else
        flags = O_RDONLY;
    ATruncate = false;
    switch (ADisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT;
        ATruncate = true;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        ATruncate = true;
        break;
    default:
        return -1;
    }
    if (ATruncate && !write)
        return -1; // truncating needs write access, as it does elsewhere
    // O_CLOEXEC keeps the descriptor out of programs started later; an inherited copy would hold
    // the flock lock even after CloseHandle.
    return flags | O_CLOEXEC;
}

} // namespace

QByteArray TempFileName(const QByteArray &APrefix, quint32 AUnique)
{
    const QString folder = QDir::tempPath();
    // The prefix is a name part: it must not lead out of the temporary folder.
    const QString prefix = ReplaceInvalidFileNameChars(QString::fromUtf8(APrefix));
    // Four digits are the minimum, not a limit: 31 gives "001F", and larger numbers run to eight
    // digits.
    const auto pathFor = [&](quint32 n) {
        return QFile::encodeName(folder + QLatin1Char('/') + prefix
                                 + QString::number(n, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                                 + QStringLiteral(".tmp"));
    };
    if (AUnique != 0)
        return pathFor(AUnique);

    int error = ENOENT; // no temporary folder at all
    for (int attempt = 0; attempt < 100 && !folder.isEmpty(); ++attempt) {
        const QByteArray path = pathFor(QRandomGenerator::system()->bounded(1u, 0xFFFFFFFFu));
        // O_EXCL makes the check and the creation one step and refuses an existing link, so
        // success proves that the file is new.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, UserOnlyFile);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        error = errno;
        // Only a taken name is worth another number; an error such as a missing permission would
        // come back on each attempt.
        if (error != EEXIST)
            break;
    }
    // A name that was not made here may be another's file or link: never hand it out.
    throw EFCreateError(TempFileErrorText(folder, error, QString()));
}

QString ReplaceInvalidFileNameChars(const QString &AText)
{
    static const QString Invalid = QStringLiteral("<>*?\\/:\"|");
    QString result;
    result.reserve(AText.size());
    for (QChar c : AText) {
        // Control characters (a line break from a mail subject, say) have no place in a name.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        result += Invalid.contains(c) ? QLatin1Char('_') : c;
    }
    // Tested after control characters are dropped, since a line break between two dots would
    // otherwise hide a "..". Names with other characters keep their dots.
    if (!result.isEmpty() && result.count(QLatin1Char('.')) == result.size())
        result.fill(QLatin1Char('_'));
    return result;
}

bool CreateDirectoryForEveryone(const QByteArray &APath, bool /*AInherit*/)
{
    if (APath.isEmpty())
        return false;
    // An existing folder makes mkdir fail, so true means that this call created it;
    // ForceDirectoryPath accepts existing levels.
    return ::mkdir(APath.constData(), UserOnlyFolder) == 0;
}

// Any share mode other than 0 takes no lock and checks for none, and the lock is advisory: it
// holds off only those who ask for one as well. LOCK_NB makes a busy file fail at once instead of
// waiting.
HANDLE CreateFileForEveryone(const QByteArray &APath, quint32 ADesiredAccess, quint32 AShareMode,
                             quint32 ACreationDisposition)
{
    bool truncate = false;
    const int flags = OpenFlags(ADesiredAccess, ACreationDisposition, truncate);
    if (flags < 0 || APath.isEmpty())
        return INVALID_HANDLE_VALUE;
    // The mode applies only to a file created here; an existing one keeps its permissions.
    const int fd = ::open(APath.constData(), flags, UserOnlyFile);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    // The lock comes before any truncation, so a file in use is left as it is.
    if (AShareMode == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return fd;
}

// Closing also releases the lock taken at opening. The handle must not be used again, as the
// system may give its number to the next file opened.
bool CloseHandle(HANDLE AHandle)
{
    return AHandle != INVALID_HANDLE_VALUE && ::close(AHandle) == 0;
}

bool ForceDirectoryPath(const QString &APath)
{
    if (!APath.startsWith(QLatin1Char('/')))
        return false;
    QString rest = APath.mid(1);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString current;
    for (const QString &raw : rest.split(QLatin1Char('/'))) {
        // Trimming comes before the tests, so a ".." with blanks around it is refused too.
        const QString part = raw.trimmed();
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return false;
        current += QLatin1Char('/') + part;
        if (!MakeFolderLevel(current))
            return false;
    }
    return true;
}

void SetBrowseForFolderHandler(TBrowseForFolderHandler AHandler)
{
    BrowseHandler() = std::move(AHandler);
}

bool BrowseForFolder(QObject *AOwner, const QByteArray &ATitle, const QByteArray &AStart, QByteArray &AChosen)
{
    const TBrowseForFolderHandler &handler = BrowseHandler();
    if (!handler)
        return false;
    QString chosen;
    // A handler that reports success with an empty path counts as no choice, and AChosen is
    // written only after both tests.
    if (!handler(AOwner, QString::fromUtf8(ATitle), QString::fromUtf8(AStart), chosen) || chosen.isEmpty())
        return false;
    AChosen = chosen.toUtf8();
    return true;
}

void FindFiles(QStringList &AList, const QString &AMask, int AAttributes)
{
    AList.clear();
    const qsizetype slash = AMask.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : AMask.left(slash));
    QString pattern = AMask.mid(slash + 1);
    if (pattern.isEmpty())
        return;
    // As a wildcard "*.*" would match only names with a dot; here it stands for all names.
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList names =
        dir.entryList(QStringList{pattern}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QFileInfo info(dir.filePath(name));
        // Each entry is either a directory or an archive, with further bits added: a hidden file
        // without write access has 0x20 + 0x02 + 0x01 = 0x23. One shared bit is enough to list it,
        // and a mask of 0 lists nothing.
        int attributes = info.isDir() ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        const bool dots = name == QLatin1String(".") || name == QLatin1String("..");
        if (!dots && name.startsWith(QLatin1Char('.')))
            attributes |= FILE_ATTRIBUTE_HIDDEN;
        if (!dots && !info.isWritable())
            attributes |= FILE_ATTRIBUTE_READONLY;
        if (attributes & AAttributes)
            AList.append(name);
    }
}

QString WithTrailingSlash(const QString &AFolder)
{
    return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

qint64 FileSizeOf(const QString &APath)
{
    // Checked before opening, since opening a named pipe could block. A result of 0 may also mean
    // an empty file.
    if (!QFileInfo(APath).isFile())
        return 0;
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}
