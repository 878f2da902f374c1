#include "SaveFileCommit.h"

#include <QByteArray>
#include <QSaveFile>

#include <cerrno>

namespace {

bool Drop(QSaveFile &AFile, int AErrno, TSaveFileFailure &AFailure)
{
    AFailure.Errno = AErrno;
    AFailure.Text = AFile.errorString();
    AFile.cancelWriting();
    return false;
}

} // namespace

bool CommitSaveFile(QSaveFile &AFile, const QByteArray &ABytes, TSaveFileFailure &AFailure)
{
    // errno is read right after each call, before anything else can change it.
    errno = 0;
    if (!ABytes.isEmpty() && AFile.write(ABytes) != ABytes.size())
        return Drop(AFile, errno, AFailure);
    // A piece refused earlier stays in the buffer, so this flush meets its reason again.
    errno = 0;
    if (!AFile.flush())
        return Drop(AFile, errno, AFailure);
    if (AFile.error() != QFileDevice::NoError)
        return Drop(AFile, 0, AFailure);
    errno = 0;
    if (!AFile.commit()) {
        AFailure.Errno = errno;
        AFailure.Text = AFile.errorString();
        AFailure.Written = true;
        return false;
    }
    return true;
}
