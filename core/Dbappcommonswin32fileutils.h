#pragma once

// File-system helpers shared by the storage engines and the windows. Paths are 8-bit
// (UTF-8, the system code page) where noted, otherwise QString.
//
// Folders and files that the program makes are for the current user only (0700 and 0600):
// no folder or file is opened to every user of the computer.

#include "base/Exception.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// A file handle of CreateFileForEveryone: a descriptor, closed with CloseHandle.
using HANDLE = int;
constexpr HANDLE INVALID_HANDLE_VALUE = -1;

// Desired access, share modes and creation dispositions of CreateFileForEveryone.
constexpr quint32 GENERIC_READ = 0x80000000u;
constexpr quint32 GENERIC_WRITE = 0x40000000u;
constexpr quint32 FILE_SHARE_READ = 0x1u;
constexpr quint32 FILE_SHARE_WRITE = 0x2u;
constexpr quint32 FILE_SHARE_DELETE = 0x4u;
constexpr quint32 CREATE_NEW = 1;
constexpr quint32 CREATE_ALWAYS = 2;
constexpr quint32 OPEN_EXISTING = 3;
constexpr quint32 OPEN_ALWAYS = 4;
constexpr quint32 TRUNCATE_EXISTING = 5;

// Attributes that FindFiles matches against its mask.
constexpr int FILE_ATTRIBUTE_READONLY = 0x01;
constexpr int FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr int FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr int FILE_ATTRIBUTE_ARCHIVE = 0x20;

// A file that could not be created.
class EFCreateError : public Exception
{
public:
    using Exception::Exception;
};

// A new path in the user's temporary folder: prefix, a number in hexadecimal and ".tmp".
// With AUnique 0 the number is chosen so that the name is new and the empty file is created
// (for the user only); otherwise the name is made from AUnique and nothing is created.
// EFCreateError when no new file could be created: a name the caller did not create
// itself could be anybody's.
QByteArray TempFileName(const QByteArray &APrefix, quint32 AUnique);

// Every < > * ? \ / : " | becomes "_"; a name of dots alone ("." or "..") becomes as many
// underscores, so that a name from outside never stands for a folder above its own.
QString ReplaceInvalidFileNameChars(const QString &AText);

// Creates one folder (its parent must exist), for the current user only. False when it
// exists already or cannot be created. AInherit has no meaning here: what is created inside
// takes its own permissions.
bool CreateDirectoryForEveryone(const QByteArray &APath, bool AInherit);

// Opens or creates a file (new files for the current user only) with the access, share mode
// and disposition above; a share mode of 0 takes an exclusive lock, which fails while another
// handle holds one. INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileForEveryone(const QByteArray &APath, quint32 ADesiredAccess, quint32 AShareMode,
                             quint32 ACreationDisposition);
bool CloseHandle(HANDLE AHandle);

// Creates every missing level of an absolute path (a relative path gives false), for the
// current user only. "/" and "\" both separate levels, levels are trimmed and empty ones
// skipped; a ".." level is refused.
bool ForceDirectoryPath(const QString &APath);

// The folder picker. The window layer installs the dialog; without one the answer is false.
// The handler returns whether a folder was chosen and puts it into AChosen.
using TBrowseForFolderHandler =
    std::function<bool(QObject *AOwner, const QString &ATitle, const QString &AStart, QString &AChosen)>;
void SetBrowseForFolderHandler(TBrowseForFolderHandler AHandler);
// True and the chosen folder in AChosen when the user chose one; AChosen is kept otherwise.
bool BrowseForFolder(QObject *AOwner, const QByteArray &ATitle, const QByteArray &AStart, QByteArray &AChosen);

// Clears the list and fills it with the names (no folder) of the entries that match AMask,
// a folder and a wildcard pattern ("/data/*"), and share an attribute bit with AAttributes.
// "." and ".." are listed when the pattern and the mask match them.
void FindFiles(QStringList &AList, const QString &AMask, int AAttributes);

// AFolder with a "/" at its end: as it stands when it has one already.
QString WithTrailingSlash(const QString &AFolder);

// The size of a file in bytes; 0 when it cannot be opened for reading.
qint64 FileSizeOf(const QString &APath);
