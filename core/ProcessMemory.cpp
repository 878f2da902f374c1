#include "ProcessMemory.h"

#include <QFile>
#include <QMutex>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();

// A restore holds the unpacked archive while it builds every table from it: a million trips
// took 1,192 MiB plain and 2,575 MiB at the peak, 2.16 times. Over an open company its tables
// stay until the new ones are complete, which a failed allocation still catches.
constexpr qint64 RestoreFactorTimesFive = 11; // 2.2

QMutex ProviderLock;
std::function<qint64()> Provider;

qint64 PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return NoLimit;
    return static_cast<qint64>(pages) * pageSize;
}

qint64 ResourceLimit(int AResource)
{
    rlimit limit{};
    if (getrlimit(AResource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur >= static_cast<rlim_t>(NoLimit))
        return NoLimit;
    return static_cast<qint64>(limit.rlim_cur);
}

// A limit file's value: "max", or one kernels write for "none" (near 2^63), is no limit.
qint64 ReadLimitFile(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return NoLimit;
    const QByteArray text = file.read(64).trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0 || value >= (qint64(1) << 62))
        return NoLimit;
    return value;
}

// The least limit of the group at APath under ARoot and of every group above it.
qint64 LeastLimitUpwards(const QString &ARoot, QString APath, const QString &AFile)
{
    qint64 least = NoLimit;
    for (;;) {
        least = std::min(least, ReadLimitFile(ARoot + APath + QLatin1Char('/') + AFile));
        if (APath.isEmpty() || APath == QLatin1String("/"))
            break;
        APath.truncate(std::max<qsizetype>(0, APath.lastIndexOf(QLatin1Char('/'))));
    }
    return least;
}

} // namespace

qint64 CgroupMemoryLimit(const QString &ARoot, const QByteArray &AProcCgroup)
{
    qint64 least = NoLimit;
    for (const QByteArray &line : AProcCgroup.split('\n')) {
        // hierarchy-id:controllers:path; the path may itself hold colons.
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        QString path = QString::fromUtf8(line.mid(second + 1).trimmed());
        if (!path.startsWith(QLatin1Char('/')))
            continue;
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (line.left(first) == "0" && controllers.isEmpty()) {
            least = std::min(least, LeastLimitUpwards(ARoot, path, QStringLiteral("memory.max")));
            // A hybrid system mounts the v2 tree beside the v1 controllers.
            least = std::min(least, LeastLimitUpwards(ARoot + QStringLiteral("/unified"), path,
                                                      QStringLiteral("memory.max")));
        } else if (controllers.split(',').contains("memory")) {
            least = std::min(least, LeastLimitUpwards(ARoot + QStringLiteral("/memory"), path,
                                                      QStringLiteral("memory.limit_in_bytes")));
        }
    }
    return least;
}

qint64 ProcessMemoryLimit()
{
    std::function<qint64()> provider;
    {
        QMutexLocker lock(&ProviderLock);
        provider = Provider;
    }
    if (provider)
        return provider();
    qint64 limit = std::min({PhysicalMemory(), ResourceLimit(RLIMIT_AS), ResourceLimit(RLIMIT_DATA)});
    QFile own(QStringLiteral("/proc/self/cgroup"));
    if (own.open(QIODevice::ReadOnly))
        limit = std::min(limit, CgroupMemoryLimit(QStringLiteral("/sys/fs/cgroup"), own.read(64 * 1024)));
    return limit;
}

void SetProcessMemoryProvider(std::function<qint64()> AProvider)
{
    QMutexLocker lock(&ProviderLock);
    Provider = std::move(AProvider);
}

qint64 RestoreMemoryNeed(qint64 APlainSize)
{
    if (APlainSize <= 0)
        return 0;
    if (APlainSize > (NoLimit - 4) / RestoreFactorTimesFive)
        return NoLimit;
    // Rounded up: a need is never understated.
    return (APlainSize * RestoreFactorTimesFive + 4) / 5;
}

qint64 LargestRestorable(qint64 AMemory)
{
    if (AMemory <= 0)
        return 0;
    // Divided first: no overflow for an unknown (largest) memory.
    return AMemory / RestoreFactorTimesFive * 5 + AMemory % RestoreFactorTimesFive * 5 / RestoreFactorTimesFive;
}
