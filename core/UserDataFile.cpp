#include "UserDataFile.h"

#include <QSaveFile>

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
