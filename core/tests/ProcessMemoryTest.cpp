// The memory a process can have, from its control group's files as the kernel lays them out.

#include "ProcessMemory.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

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

} // namespace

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
    SetProcessMemoryProvider({});
    EXPECT_GT(ProcessMemoryLimit(), qint64(64) << 20);
    EXPECT_LT(ProcessMemoryLimit(), None);
}

// A restore takes 2.2 times the plain archive; the largest restorable archive is the inverse,
// rounded down, for sizes from a byte to the unknown (largest) memory.
TEST(ProcessMemory, TheLargestRestorableArchiveFitsItsMemory)
{
    EXPECT_EQ(2623, RestoreMemoryNeed(1192)); // MiB: a million trips peaked at 2,575
    for (const qint64 memory : {qint64(1), qint64(10), qint64(11), qint64(2047) << 20, None}) {
        SCOPED_TRACE(memory);
        const qint64 largest = LargestRestorable(memory);
        EXPECT_LE(RestoreMemoryNeed(largest), memory);
        // The unknown memory saturates the need: nothing is larger.
        if (memory < None) {
            EXPECT_GT(RestoreMemoryNeed(largest + 1), memory);
        }
    }
}
