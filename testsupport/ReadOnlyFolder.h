#pragma once

// For tests of folders the user may not write into: the folder's write bits taken away for one
// scope. Where the tests run as root, the capability that passes over permission bits is dropped
// from the calling thread for the scope as well, so that a write there meets "Permission
// denied" (EACCES) as it does for a user. The program's files are written on the thread that
// holds the scope.

#include "testsupport/FileMode.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder(const QString &AFolder) : FFolder(AFolder), FMode(FileMode(AFolder))
    {
        if (FMode < 0 || ::chmod(QFile::encodeName(AFolder).constData(), mode_t(FMode) & ~0222) != 0)
            return;
        FChanged = true;
        if (Capabilities(false) && (FCaps[0].effective & (1u << CAP_DAC_OVERRIDE)) != 0) {
            FCaps[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            FDropped = Capabilities(true);
        }
    }
    ~ScopedReadOnlyFolder()
    {
        if (FDropped) {
            FCaps[0].effective |= 1u << CAP_DAC_OVERRIDE;
            Capabilities(true);
        }
        if (FChanged)
            ::chmod(QFile::encodeName(FFolder).constData(), mode_t(FMode));
    }
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder &) = delete;
    ScopedReadOnlyFolder &operator=(const ScopedReadOnlyFolder &) = delete;

    // Whether making a folder in it is refused for want of permission now.
    bool Denies() const
    {
        const QByteArray probe = QFile::encodeName(FFolder + QStringLiteral("/.probe"));
        if (::mkdir(probe.constData(), 0700) == 0) {
            ::rmdir(probe.constData());
            return false;
        }
        return errno == EACCES;
    }

private:
    bool Capabilities(bool ASet)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(ASet ? SYS_capset : SYS_capget, &header, FCaps) == 0;
    }

    QString FFolder;
    int FMode;
    bool FChanged = false;
    bool FDropped = false;
    __user_cap_data_struct FCaps[_LINUX_CAPABILITY_U32S_3]{};
};

} // namespace testsupport
