#pragma once

// For tests of files that must be for the user only: a umask held for one scope and the
// permission bits of a file as the system has them.

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace testsupport {

class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t AMask) : FFormer(::umask(AMask)) {}
    ~ScopedUmask() { ::umask(FFormer); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t FFormer;
};

// The permission bits (for example 0600), or -1 when the file cannot be examined.
inline int FileMode(const QString &APath)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(APath).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

} // namespace testsupport
