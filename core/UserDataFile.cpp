#include "UserDataFile.h"

#include "UserErrorText.h"
#include "base/Exception.h"
#include "base/SaveFileCommit.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>

bool OpenUserDataFile(QSaveFile &AFile)
{
    if (!AFile.open(QIODevice::WriteOnly))
        return false;
    // The temporary file takes the umask, or the mode of the file it replaces; the mode is
    // set before any byte is written, and the rename keeps it.
    if (!AFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        AFile.cancelWriting();
        return false;
    }
    return true;
}

namespace {

QString ReasonText(int AErrno, const QString &AFallback, bool AReading)
{
    switch (AErrno) {
    case ENOSPC:
        return OwnErrorText("ReasonDiskFull", "brak miejsca na dysku");
#ifdef EDQUOT
    case EDQUOT:
        return OwnErrorText("ReasonQuota", "przekroczono przydział miejsca na dysku");
#endif
    case EFBIG:
        return OwnErrorText("ReasonFileTooLarge", "plik przekracza największy dozwolony rozmiar");
    case EACCES:
    case EPERM:
        return AReading ? OwnErrorText("ReasonNoReadAccess", "brak uprawnień do odczytu")
                        : OwnErrorText("ReasonNoWriteAccess", "brak uprawnień do zapisu");
    case EROFS:
        return OwnErrorText("ReasonReadOnlyDisk", "dysk jest tylko do odczytu");
    case ENOENT:
        return AReading ? OwnErrorText("ReasonNoFile", "plik nie istnieje")
                        : OwnErrorText("ReasonNoFolder", "folder nie istnieje");
    case ENOTDIR:
        return OwnErrorText("ReasonNotFolder", "ścieżka nie prowadzi do folderu");
    case EISDIR:
        return OwnErrorText("ReasonIsFolder", "pod tą nazwą jest folder");
    case EIO:
        return OwnErrorText("ReasonDeviceError", "błąd wejścia-wyjścia urządzenia");
    case EMFILE:
    case ENFILE:
        return OwnErrorText("ReasonTooManyFiles", "otwarto zbyt wiele plików");
    default:
        break;
    }
    // A reading error has no words of the system's worth showing: the toolkit's are English.
    if (AReading)
        return OwnErrorText("ReasonUnknownRead", "nieznany błąd odczytu");
    const QString fallback = AFallback.trimmed();
    // Qt's own word for a reason it did not keep is no help to anyone.
    if (fallback.isEmpty() || fallback == QLatin1String("Unknown error"))
        return OwnErrorText("ReasonUnknownWrite", "nieznany błąd zapisu");
    return fallback;
}

} // namespace

QString FileWriteErrorText(const QString &AFileName, int AErrno, const QString &AFallback, bool ACreate)
{
    // A folder under the name is refused by the toolkit before the system is asked, errno
    // untouched.
    const int error = ACreate && AErrno == 0 && QFileInfo(AFileName).isDir() ? EISDIR : AErrno;
    const QString reason = ReasonText(error, AFallback, false);
    return ACreate ? OwnErrorText("ErrorFileCreate", "Nie można utworzyć pliku „%s”: %s.", {AFileName, reason})
                   : OwnErrorText("ErrorFileWrite", "Nie można zapisać pliku „%s”: %s.", {AFileName, reason});
}

QString FileReadErrorText(const QString &AFileName, int AErrno, bool AOpen)
{
    // Opening a folder succeeds in the system and is refused by the toolkit, errno untouched.
    const int error = AOpen && AErrno == 0 && QFileInfo(AFileName).isDir() ? EISDIR : AErrno;
    const QString reason = ReasonText(error, QString(), true);
    return AOpen ? OwnErrorText("ErrorFileOpen", "Nie można otworzyć pliku „%s”: %s.", {AFileName, reason})
                 : FileReadErrorText(AFileName, reason);
}

QString FileReadErrorText(const QString &AFileName, const QString &AReason)
{
    return OwnErrorText("ErrorFileRead", "Nie można odczytać pliku „%s”: %s.", {AFileName, AReason});
}

QString FileShortenedReasonText()
{
    return OwnErrorText("ReasonFileShortened", "plik został skrócony w trakcie odczytu");
}

QString FileReadReasonText(int AErrno)
{
    return ReasonText(AErrno, QString(), true);
}

QString FolderCreateErrorText(const QString &AFolder, int AErrno)
{
    QString reason;
    // What mkdir misses is the folder that is to hold the new one; a file may stand in its place.
    if (AErrno == ENOENT)
        reason = OwnErrorText("ReasonNoParentFolder", "folder, w którym miał powstać, nie istnieje");
    else if (AErrno == EEXIST)
        reason = OwnErrorText("ReasonFileInPlace", "pod tą nazwą jest plik");
    else
        reason = ReasonText(AErrno, QString(), false);
    return OwnErrorText("ErrorFolderCreate", "Nie można utworzyć folderu „%s”: %s.", {AFolder, reason});
}

QString TempFileErrorText(const QString &AFolder, int AErrno, const QString &AFallback)
{
    return OwnErrorText("ErrorTempFileCreate", "Nie można utworzyć pliku tymczasowego w folderze „%s”: %s.",
                        {AFolder, ReasonText(AErrno, AFallback, false)});
}

void CreateUserDataFile(QSaveFile &AFile)
{
    errno = 0;
    if (!OpenUserDataFile(AFile)) {
        const int error = errno;
        throw Exception(FileWriteErrorText(AFile.fileName(), error, AFile.errorString(), true));
    }
}

void CreateUserDocumentFile(QSaveFile &AFile)
{
    errno = 0;
    if (!AFile.open(QIODevice::WriteOnly)) {
        const int error = errno;
        throw Exception(FileWriteErrorText(AFile.fileName(), error, AFile.errorString(), true));
    }
}

void CommitUserDataFile(QSaveFile &AFile, const QByteArray &ABytes)
{
    TSaveFileFailure failure;
    if (!CommitSaveFile(AFile, ABytes, failure))
        throw Exception(FileWriteErrorText(AFile.fileName(), failure.Errno, failure.Text));
}
