#include "UserDataFile.h"

#include "base/Exception.h"

#include <QSaveFile>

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

QString ReasonText(int AErrno, const QString &AFallback)
{
    switch (AErrno) {
    case ENOSPC:
        return QStringLiteral("brak miejsca na dysku");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("przekroczono przydział miejsca na dysku");
#endif
    case EFBIG:
        return QStringLiteral("plik przekracza największy dozwolony rozmiar");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień do zapisu");
    case EROFS:
        return QStringLiteral("dysk jest tylko do odczytu");
    case ENOENT:
        return QStringLiteral("folder nie istnieje");
    case ENOTDIR:
        return QStringLiteral("ścieżka nie prowadzi do folderu");
    case EISDIR:
        return QStringLiteral("pod tą nazwą jest folder");
    case EIO:
        return QStringLiteral("błąd wejścia-wyjścia urządzenia");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("otwarto zbyt wiele plików");
    default:
        break;
    }
    const QString fallback = AFallback.trimmed();
    // Qt's own word for a reason it did not keep is no help to anyone.
    if (fallback.isEmpty() || fallback == QLatin1String("Unknown error"))
        return QStringLiteral("nieznany błąd zapisu");
    return fallback;
}

[[noreturn]] void FailCommit(QSaveFile &AFile, int AErrno)
{
    const QString fallback = AFile.errorString();
    // The new file goes with the object; the former file was never touched.
    AFile.cancelWriting();
    throw Exception(FileWriteErrorText(AFile.fileName(), AErrno, fallback));
}

} // namespace

QString FileWriteErrorText(const QString &AFileName, int AErrno, const QString &AFallback, bool ACreate)
{
    const QString what = ACreate ? QStringLiteral("Nie można utworzyć pliku") : QStringLiteral("Nie można zapisać pliku");
    return QStringLiteral("%1 \"%2\": %3.").arg(what, AFileName, ReasonText(AErrno, AFallback));
}

void CreateUserDataFile(QSaveFile &AFile)
{
    errno = 0;
    if (!OpenUserDataFile(AFile)) {
        const int error = errno;
        throw Exception(FileWriteErrorText(AFile.fileName(), error, AFile.errorString(), true));
    }
}

void CommitUserDataFile(QSaveFile &AFile, const QByteArray &ABytes)
{
    // errno is read right after each call, before anything else can change it.
    errno = 0;
    if (AFile.write(ABytes) != ABytes.size())
        FailCommit(AFile, errno);
    errno = 0;
    if (!AFile.flush())
        FailCommit(AFile, errno);
    errno = 0;
    if (!AFile.commit()) {
        const int error = errno;
        throw Exception(FileWriteErrorText(AFile.fileName(), error, AFile.errorString()));
    }
}
