// The memory a process can have, from its control group's files as the kernel lays them out.

#include "Dbappcommonszip.h"
#include "HugePageHeap.h"
#include "ProcessMemory.h"

#include "testsupport/CappedChild.h"
#include "testsupport/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace {

constexpr qint64 None = std::numeric_limits<qint64>::max();

struct TLimitFile
{
    const char *Path;
    const char *Value;
};

struct TCgroupCase
{
    const char *Case;
    QByteArray ProcCgroup;
    std::vector<TLimitFile> Files;
    qint64 Limit;
};

// What the process's memory functions say in a child whose AResource is capped at what it
// holds plus ARoom, and the least room the machine and the control group leave beside the cap,
// before the cap and after the reading.
struct TCappedChild
{
    qint64 Cap = -1;
    qint64 Limit = -1;
    qint64 Room = -1;
    qint64 Largest = -1;
    qint64 OthersBefore = -1;
    qint64 OthersAfter = -1;
};

// What the machine's memory and the control group leave, whatever the caps.
qint64 OthersRoom()
{
    QFile cgroups(QStringLiteral("/proc/self/cgroup"));
    const QByteArray own = cgroups.open(QIODevice::ReadOnly) ? cgroups.read(64 * 1024) : QByteArray();
    const qint64 physical = qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    return std::min(physical - ProcessHeldMemory().Resident,
                    CgroupMemoryRoom(QStringLiteral("/sys/fs/cgroup"), own));
}

TCappedChild UnderCap(int AResource, qint64 ARoom)
{
    TCappedChild said;
    const testsupport::TChildAnswer answer = testsupport::InChild([AResource, ARoom] {
        // The heap comes from the parent as its earlier tests left it, perhaps with free room
        // at its top that the next free would give back: read after it, what the child holds
        // would have shrunk, and the cap would seem to leave more than it does. Here nothing
        // freed goes back and no block is mapped apart: what the child holds only grows while
        // it reads, by the little it takes.
        mallopt(M_TRIM_THRESHOLD, -1);
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TOP_PAD, 0);
        TCappedChild capped;
        capped.OthersBefore = OthersRoom();
        if (!testsupport::CapHeldMemory(AResource, ARoom))
            throw std::runtime_error("the child could not cap its memory");
        rlimit cap{};
        getrlimit(AResource, &cap);
        capped.Cap = static_cast<qint64>(cap.rlim_cur);
        capped.Limit = ProcessMemoryLimit();
        capped.Room = ProcessMemoryRoom();
        capped.Largest = MaxUnzippedSize();
        capped.OthersAfter = OthersRoom();
        return testsupport::ValueBytes(capped);
    });
    if (!testsupport::ReadValue(answer, said))
        said = TCappedChild();
    return said;
}

} // namespace

// Under a real ulimit -v or -d the limit is the cap itself, and the room is the cap less what
// the process holds against it (an idle program holds much of it): the restore check takes
// what is left, not the whole cap.
TEST(ProcessMemory, ARealCapIsTheLimitAndWhatIsHeldIsNotRoom)
{
    if (!CLibraryHeap)
        GTEST_SKIP() << "the sanitizer's shadow memory takes terabytes of address space: no cap fits beside it";
    constexpr qint64 MiB = qint64(1) << 20;
    constexpr qint64 Room = 256 * MiB;
    struct Row
    {
        const char *Case;
        int Resource;
    };
    const Row rows[] = {
        {"address space (ulimit -v)", RLIMIT_AS},
        {"data segment (ulimit -d)", RLIMIT_DATA},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        const TCappedChild said = UnderCap(r.Resource, Room);
        ASSERT_GT(said.Cap, Room) << "the child could not cap itself";
        EXPECT_EQ(said.Cap, said.Limit);
        // The child reads its status files meanwhile: a few pages more held, never less.
        EXPECT_LE(said.Room, Room);
        EXPECT_LE(said.Largest, LargestRestorable(Room));
        // Where the machine or the group leaves less than the cap does, that is the room.
        if (std::min(said.OthersBefore, said.OthersAfter) < Room + 1024 * MiB) {
            std::cout << "[ NOTE     ] the machine's or the group's room is below the cap's: "
                      << std::min(said.OthersBefore, said.OthersAfter) / MiB << " MiB\n";
            continue;
        }
        EXPECT_GT(said.Room, Room - 16 * MiB);
        EXPECT_GT(said.Largest, LargestRestorable(Room - 16 * MiB));
    }
}

// The least limit of the group and the groups above it, v2 or v1; "max" and the value a v1
// kernel writes for none are no limit.
TEST(ProcessMemory, TheCgroupLimitIsTheLeastOfTheGroupAndItsParents)
{
    const TCgroupCase cases[] = {
        {"v2, the group's own limit", "0::/user.slice/app.scope\n",
         {{"user.slice/app.scope/memory.max", "1073741824\n"}, {"user.slice/memory.max", "max\n"}},
         1073741824},
        {"v2, a parent's lower limit", "0::/user.slice/app.scope\n",
         {{"user.slice/app.scope/memory.max", "max\n"}, {"user.slice/memory.max", "536870912\n"}},
         536870912},
        {"v2, none anywhere", "0::/user.slice/app.scope\n", {{"user.slice/app.scope/memory.max", "max\n"}}, None},
        {"v1, the memory controller among others", "12:cpu,cpuacct:/\n4:memory:/docker/abc\n1:name=systemd:/\n",
         {{"memory/docker/abc/memory.limit_in_bytes", "2147483648\n"}, {"memory/memory.limit_in_bytes",
                                                                         "9223372036854771712\n"}},
         2147483648},
        {"v1, an unlimited group", "4:memory:/process_api/1a06\n",
         {{"memory/process_api/1a06/memory.limit_in_bytes", "9223372036854771712\n"}},
         None},
        {"hybrid: v1 controllers and the v2 tree under unified", "4:memory:/\n0::/session.scope\n",
         {{"unified/session.scope/memory.max", "805306368\n"}},
         805306368},
        {"a path with a colon in it", "0::/odd:name.scope\n", {{"odd:name.scope/memory.max", "268435456"}}, 268435456},
        {"nothing readable", "garbage\n", {}, None},
    };
    for (const TCgroupCase &c : cases) {
        SCOPED_TRACE(c.Case);
        testsupport::TempDir root;
        for (const TLimitFile &f : c.Files)
            root.write(QString::fromUtf8(f.Path), QByteArray(f.Value));
        EXPECT_EQ(c.Limit, CgroupMemoryLimit(root.path(), c.ProcCgroup));
    }
}

// What the process can have is never more than what a test's provider says, and the system's
// figure is a real one.
TEST(ProcessMemory, AProviderStandsInForTheSystem)
{
    SetProcessMemoryProvider([] { return qint64(12345678); });
    EXPECT_EQ(12345678, ProcessMemoryLimit());
    EXPECT_EQ(12345678, ProcessMemoryRoom());
    SetProcessMemoryProvider({});
    EXPECT_GT(ProcessMemoryLimit(), qint64(64) << 20);
    EXPECT_LT(ProcessMemoryLimit(), None);
    // This process holds something of the machine's memory at least.
    EXPECT_LT(ProcessMemoryRoom(), ProcessMemoryLimit());
}

// A group's room is its limit less what it uses, the file cache the kernel drops first not
// counted; the least room of the group and the groups above it.
TEST(ProcessMemory, TheCgroupRoomIsTheLimitLessWhatTheGroupUses)
{
    const TCgroupCase cases[] = {
        {"v2, usage and inactive cache",
         "0::/app.scope\n",
         {{"app.scope/memory.max", "1000000\n"},
          {"app.scope/memory.current", "600000\n"},
          {"app.scope/memory.stat", "anon 400000\nfile 200000\ninactive_file 150000\nactive_file 50000\n"}},
         550000},
        {"v2, a parent nearly full", "0::/user.slice/app.scope\n",
         {{"user.slice/app.scope/memory.max", "1000000\n"},
          {"user.slice/app.scope/memory.current", "100000\n"},
          {"user.slice/memory.max", "2000000\n"},
          {"user.slice/memory.current", "1900000\n"}},
         100000},
        {"v2, no usage to read", "0::/app.scope\n", {{"app.scope/memory.max", "1000000\n"}}, 1000000},
        {"v2, used past its limit", "0::/app.scope\n",
         {{"app.scope/memory.max", "1000000\n"}, {"app.scope/memory.current", "1200000\n"}}, 0},
        {"v1", "4:memory:/docker/abc\n",
         {{"memory/docker/abc/memory.limit_in_bytes", "2000000\n"},
          {"memory/docker/abc/memory.usage_in_bytes", "900000\n"},
          {"memory/docker/abc/memory.stat", "cache 300000\ninactive_file 1\ntotal_inactive_file 200000\n"}},
         1300000},
        {"v1, no limit", "4:memory:/docker/abc\n",
         {{"memory/docker/abc/memory.limit_in_bytes", "9223372036854771712\n"},
          {"memory/docker/abc/memory.usage_in_bytes", "900000\n"}},
         None},
    };
    for (const TCgroupCase &c : cases) {
        SCOPED_TRACE(c.Case);
        testsupport::TempDir root;
        for (const TLimitFile &f : c.Files)
            root.write(QString::fromUtf8(f.Path), QByteArray(f.Value));
        EXPECT_EQ(c.Limit, CgroupMemoryRoom(root.path(), c.ProcCgroup));
    }
}

// A restore takes 2.2 times the plain archive and 40 MiB whatever its size; the largest
// restorable archive is the inverse, rounded down, for memory from a byte to the unknown
// (largest).
TEST(ProcessMemory, TheLargestRestorableArchiveFitsItsMemory)
{
    constexpr qint64 MiB = qint64(1) << 20;
    // A million trips, 1,192 MiB plain, peaked at 2,575 MiB beside what the process held.
    EXPECT_LE(2575 * MiB, RestoreMemoryNeed(1192 * MiB));
    EXPECT_EQ(0, RestoreMemoryNeed(0));
    for (const qint64 memory : {qint64(1), qint64(11), 40 * MiB, 40 * MiB + 11, 2047 * MiB, None}) {
        SCOPED_TRACE(memory);
        const qint64 largest = LargestRestorable(memory);
        EXPECT_LE(RestoreMemoryNeed(largest), memory);
        // The unknown memory saturates the need: nothing is larger.
        if (memory < None) {
            EXPECT_GT(RestoreMemoryNeed(largest + 1), memory);
        }
    }
    EXPECT_EQ(5, LargestRestorable(40 * MiB + 11));
}
