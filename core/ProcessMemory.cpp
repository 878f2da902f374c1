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
// took 1,192 MiB plain and 2,575 MiB at the peak, 2.16 times. What the process holds already,
// an open company's tables among them (they stay until the new ones are complete), is counted
// apart, as the memory the process uses now.
constexpr qint64 RestoreFactorTimesFive = 11; // 2.2
// Beside it, whatever the archive's size: the heap grows in 32 MiB steps while tables are
// read, and the file and ZIP readers take buffers of their own.
constexpr qint64 RestoreFixedNeed = qint64(40) << 20;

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

// The names of a group's files in one version of the cgroup file systems.
struct TCgroupFiles
{
    const char *Limit;
    const char *Usage;
    // The file cache the kernel drops before an allocation fails, in memory.stat.
    const char *InactiveFile;
};

constexpr TCgroupFiles V2Files{"memory.max", "memory.current", "inactive_file"};
constexpr TCgroupFiles V1Files{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};

// A count of bytes in a file of the group; -1 when there is none.
qint64 ReadCountFile(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 value = file.read(64).trimmed().toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

qint64 ReadStatValue(const QString &APath, const QByteArray &AKey)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2 && fields.at(0) == AKey)
            return std::max<qint64>(0, fields.at(1).toLongLong());
    }
    return 0;
}

// What the group at ADir may still take: its limit, less what it uses when AHeld is set.
qint64 GroupRoom(const QString &ADir, const TCgroupFiles &AFiles, bool AHeld)
{
    const qint64 limit = ReadLimitFile(ADir + QLatin1String(AFiles.Limit));
    if (limit == NoLimit || !AHeld)
        return limit;
    const qint64 usage = ReadCountFile(ADir + QLatin1String(AFiles.Usage));
    if (usage < 0)
        return limit;
    const qint64 cache = ReadStatValue(ADir + QStringLiteral("memory.stat"), AFiles.InactiveFile);
    return std::max<qint64>(0, limit - std::max<qint64>(0, usage - cache));
}

// The least room of the group at APath under ARoot and of every group above it.
qint64 LeastRoomUpwards(const QString &ARoot, QString APath, const TCgroupFiles &AFiles, bool AHeld)
{
    qint64 least = NoLimit;
    for (;;) {
        least = std::min(least, GroupRoom(ARoot + APath + QLatin1Char('/'), AFiles, AHeld));
        if (APath.isEmpty() || APath == QLatin1String("/"))
            break;
        APath.truncate(std::max<qsizetype>(0, APath.lastIndexOf(QLatin1Char('/'))));
    }
    return least;
}

qint64 CgroupRoom(const QString &ARoot, const QByteArray &AProcCgroup, bool AHeld)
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
            least = std::min(least, LeastRoomUpwards(ARoot, path, V2Files, AHeld));
            // A hybrid system mounts the v2 tree beside the v1 controllers.
            least = std::min(least, LeastRoomUpwards(ARoot + QStringLiteral("/unified"), path, V2Files, AHeld));
        } else if (controllers.split(',').contains("memory")) {
            least = std::min(least, LeastRoomUpwards(ARoot + QStringLiteral("/memory"), path, V1Files, AHeld));
        }
    }
    return least;
}

QByteArray OwnCgroups()
{
    QFile own(QStringLiteral("/proc/self/cgroup"));
    return own.open(QIODevice::ReadOnly) ? own.read(64 * 1024) : QByteArray();
}

std::function<qint64()> CurrentProvider()
{
    QMutexLocker lock(&ProviderLock);
    return Provider;
}

qint64 Less(qint64 ALimit, qint64 AHeld)
{
    return ALimit == NoLimit ? NoLimit : std::max<qint64>(0, ALimit - AHeld);
}

} // namespace

qint64 CgroupMemoryLimit(const QString &ARoot, const QByteArray &AProcCgroup)
{
    return CgroupRoom(ARoot, AProcCgroup, false);
}

qint64 CgroupMemoryRoom(const QString &ARoot, const QByteArray &AProcCgroup)
{
    return CgroupRoom(ARoot, AProcCgroup, true);
}

qint64 ProcessMemoryLimit()
{
    if (const std::function<qint64()> provider = CurrentProvider())
        return provider();
    return std::min({PhysicalMemory(), ResourceLimit(RLIMIT_AS), ResourceLimit(RLIMIT_DATA),
                     CgroupMemoryLimit(QStringLiteral("/sys/fs/cgroup"), OwnCgroups())});
}

qint64 ProcessMemoryRoom()
{
    if (const std::function<qint64()> provider = CurrentProvider())
        return provider();
    const TProcessHeld held = ProcessHeldMemory();
    return std::min({Less(PhysicalMemory(), held.Resident), Less(ResourceLimit(RLIMIT_AS), held.AddressSpace),
                     Less(ResourceLimit(RLIMIT_DATA), held.Data),
                     CgroupMemoryRoom(QStringLiteral("/sys/fs/cgroup"), OwnCgroups())});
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
    if (APlainSize > (NoLimit - 4 - RestoreFixedNeed) / RestoreFactorTimesFive)
        return NoLimit;
    // Rounded up: a need is never understated.
    return (APlainSize * RestoreFactorTimesFive + 4) / 5 + RestoreFixedNeed;
}

qint64 LargestRestorable(qint64 AMemory)
{
    if (AMemory <= RestoreFixedNeed)
        return 0;
    if (AMemory == NoLimit)
        return NoLimit / RestoreFactorTimesFive * 5;
    const qint64 proportional = AMemory - RestoreFixedNeed;
    // Divided first: no overflow for the largest memory.
    return proportional / RestoreFactorTimesFive * 5 + proportional % RestoreFactorTimesFive * 5 / RestoreFactorTimesFive;
}

TProcessHeld ProcessHeldMemory()
{
    TProcessHeld held;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return held;
    for (const QByteArray &line : status.read(64 * 1024).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon);
        qint64 *field = key == "VmSize"   ? &held.AddressSpace
                        : key == "VmData" ? &held.Data
                        : key == "VmRSS"  ? &held.Resident
                        : key == "VmHWM"  ? &held.PeakResident
                                          : nullptr;
        if (field != nullptr)
            *field = line.mid(colon + 1).simplified().split(' ').value(0).toLongLong() * 1024;
    }
    return held;
}

QByteArray ReadableSize(qint64 ABytes, bool ARoundUp)
{
    if (ABytes < 1024)
        return QByteArray::number(ABytes) + " B";
    const qint64 unit = ABytes < (qint64(1) << 20) ? 1024 : (qint64(1) << 20);
    const qint64 count = ARoundUp ? (ABytes + unit - 1) / unit : ABytes / unit;
    return QByteArray::number(count) + (unit == 1024 ? " KB" : " MB");
}
