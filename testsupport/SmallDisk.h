#pragma once

// A small disk of the test's own (tmpfs) over a folder, in a mount namespace of the calling
// process alone, so that a write meets a full disk (ENOSPC) as it does on a user's machine.
// Only for a child process that ends once its work is done: the namespace goes with it.

#include <QByteArray>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

namespace testsupport {

// Mounts a tmpfs of ASize (as mount(8) takes it, "1m") over AFolder, which must exist.
inline bool MountSmallDisk(const QString &AFolder, const char *ASize)
{
    const QByteArray folder = QFile::encodeName(AFolder);
    const QByteArray options = QByteArray("size=") + ASize;
    return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && mount("tmpfs", folder.constData(), "tmpfs", 0, options.constData()) == 0;
}

// Whether this process may mount a small disk over AProbeFolder (an existing, empty folder);
// asked in a child, which leaves nothing mounted behind.
inline bool MayMountSmallDisk(const QString &AProbeFolder)
{
    const pid_t probe = fork();
    if (probe == 0)
        _exit(MountSmallDisk(AProbeFolder, "1m") ? 0 : 1);
    int status = 0;
    if (probe < 0 || waitpid(probe, &status, 0) != probe)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Bytes that can still be written to the disk holding AFolder; -1 when it cannot be asked.
inline qint64 FreeDiskBytes(const QString &AFolder)
{
    struct statvfs disk = {};
    if (statvfs(QFile::encodeName(AFolder).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_bsize);
}

// Fills the disk holding AFolder up to AKeep bytes with a file of its own in AFolder; its path,
// or empty when the disk has no more room than that or the file could not be written whole.
inline QString FillDisk(const QString &AFolder, qint64 AKeep)
{
    const qint64 fill = FreeDiskBytes(AFolder) - AKeep;
    if (fill <= 0)
        return QString();
    const QString filler = AFolder + QStringLiteral("/wypelnienie");
    QFile file(filler);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(fill, 'x')) != fill || !file.flush())
        return QString();
    return filler;
}

} // namespace testsupport
