#pragma once

// How much memory this process can really have, and how much an archive's restore takes of it.

#include <QByteArray>
#include <QString>

#include <functional>

// The least of the machine's memory, the address-space and data-segment limits (ulimit -v,
// ulimit -d) and the memory limit of the process's control group: the total beyond which an
// allocation fails, whatever the machine holds.
qint64 ProcessMemoryLimit();

// For tests: the process's memory from AProvider in place of the system's; an empty function
// gives the system's back. The provider may throw, as an allocation would.
void SetProcessMemoryProvider(std::function<qint64()> AProvider);

// The memory limit of a control group, read under ARoot (where the cgroup file systems are
// mounted, /sys/fs/cgroup) for the process whose /proc/<pid>/cgroup reads AProcCgroup: the
// least limit of its group and the groups above it, v2 (memory.max) or v1 (memory.limit_in_bytes).
// No limit gives the largest qint64.
qint64 CgroupMemoryLimit(const QString &ARoot, const QByteArray &AProcCgroup);

// Memory a restore takes for an archive of APlainSize bytes, unpacked: the archive itself and
// the tables read from it at once.
qint64 RestoreMemoryNeed(qint64 APlainSize);

// The largest plain archive whose restore fits in AMemory.
qint64 LargestRestorable(qint64 AMemory);
