#pragma once

// How much memory this process can really have, and how much an archive's restore takes of it.

#include <QByteArray>
#include <QString>

#include <functional>

// The least of the machine's memory, the address-space and data-segment limits (ulimit -v,
// ulimit -d) and the memory limit of the process's control group: the total beyond which an
// allocation fails, whatever the machine holds.
qint64 ProcessMemoryLimit();

// What this process can still take before an allocation fails: for each of those limits,
// the limit less what the process holds against it now (its address space, its data
// segment, its group's usage without the file cache the kernel drops first, its resident
// memory), the least of them. An idle program holds the better part of a gigabyte of
// address space, and an open company its tables.
qint64 ProcessMemoryRoom();

// For tests: the process's memory from AProvider in place of the system's, as its limit and
// as its room alike; an empty function gives the system's back. The provider may throw, as
// an allocation would.
void SetProcessMemoryProvider(std::function<qint64()> AProvider);

// The memory limit of a control group, read under ARoot (where the cgroup file systems are
// mounted, /sys/fs/cgroup) for the process whose /proc/<pid>/cgroup reads AProcCgroup: the
// least limit of its group and the groups above it, v2 (memory.max) or v1 (memory.limit_in_bytes).
// No limit gives the largest qint64.
qint64 CgroupMemoryLimit(const QString &ARoot, const QByteArray &AProcCgroup);

// The same groups' room: at each, its limit less its usage (memory.current, or v1's
// memory.usage_in_bytes) less the inactive file cache of its memory.stat; the least of them.
qint64 CgroupMemoryRoom(const QString &ARoot, const QByteArray &AProcCgroup);

// Memory a restore takes for an archive of APlainSize bytes, unpacked, beyond what the process
// holds before it: the archive itself and the tables read from it at once, and a fixed part
// for the heap's steps and the readers' buffers. An empty archive reads nothing.
qint64 RestoreMemoryNeed(qint64 APlainSize);

// The largest plain archive whose restore fits in AMemory.
qint64 LargestRestorable(qint64 AMemory);

// What this process holds, from /proc/self/status, in bytes (0 where it cannot be told): its
// address space (which ulimit -v caps), its data segment (ulimit -d), what is resident in the
// machine's memory, and the most that ever was.
struct TProcessHeld
{
    qint64 AddressSpace = 0;
    qint64 Data = 0;
    qint64 Resident = 0;
    qint64 PeakResident = 0;
};
TProcessHeld ProcessHeldMemory();

// A size as the user reads it: bytes, kilobytes or whole megabytes; rounded up for what is
// needed, down for what there is.
QByteArray ReadableSize(qint64 ABytes, bool ARoundUp);
