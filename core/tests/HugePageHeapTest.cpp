#include "HugePageHeap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#ifdef TREVIO_HEAP_REPLACED
#include <sanitizer/allocator_interface.h>
#endif

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;

bool HugePagesKnown()
{
    return QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
}

// Whether the mapping that holds AAddress is marked for huge pages ("hg" in its flags).
bool AdvisedAt(std::uintptr_t AAddress)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    bool inside = false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // A mapping's line starts with its range in lower-case hex; its fields with a name.
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        const bool range =
            !line.isEmpty() && ((line.at(0) >= '0' && line.at(0) <= '9') || (line.at(0) >= 'a' && line.at(0) <= 'f'));
        if (range && dash > 0 && space > dash) {
            bool okFrom = false, okTo = false;
            const std::uintptr_t from = line.left(dash).toULongLong(&okFrom, 16);
            const std::uintptr_t to = line.mid(dash + 1, space - dash - 1).toULongLong(&okTo, 16);
            if (okFrom && okTo)
                inside = AAddress >= from && AAddress < to;
        }
        if (inside && line.startsWith("VmFlags:"))
            return line.split(' ').contains("hg");
    }
    return false;
}

std::uintptr_t HeapEnd()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

// An optimising compiler drops a block that nothing reads (free(malloc(n)) vanishes at -O2),
// and with it the heap's growth or trim these tests look for: the barrier makes each block
// one that the code outside might use.
void *Take(std::size_t ASize)
{
    void *block = malloc(ASize);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

void TakeAndGive(std::size_t ASize)
{
    free(Take(ASize));
}

} // namespace

TEST(HugePageHeap, AdviceCoversTheWholeHugePagesInsideABlockOnly)
{
    if (!HugePagesKnown())
        GTEST_SKIP() << "no transparent huge pages";
    constexpr std::size_t Size = 12 << 20;
    void *map = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, map);
    const auto base = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t firstWhole = (base + HugePage - 1) & ~(HugePage - 1);
    // A block that starts 4 KiB past a huge page's start and ends 4 KiB short of another's.
    const std::uintptr_t begin = firstWhole + 4096;
    const std::uintptr_t end = firstWhole + 4 * HugePage - 4096;
    AdviseHugePages(reinterpret_cast<void *>(begin), end - begin);
    EXPECT_FALSE(AdvisedAt(begin));
    EXPECT_TRUE(AdvisedAt(firstWhole + HugePage));
    EXPECT_TRUE(AdvisedAt(firstWhole + 3 * HugePage - 1));
    EXPECT_FALSE(AdvisedAt(end - 1));
    // Less than one whole huge page: nothing is asked.
    const std::uintptr_t small = firstWhole + 5 * HugePage - 4096;
    AdviseHugePages(reinterpret_cast<void *>(small), HugePage);
    EXPECT_FALSE(AdvisedAt(small + 8192));
    munmap(map, Size);
}

// Run in a new process (below), whose heap is as the program's own start finds it. Even there a
// free may give back the part of the top beyond the room, never the room itself: so the checks
// are that nothing grows the heap after the start, and that the room stays at its top.
TEST(HugePageHeapInANewProcess, DISABLED_TheStartGrowsTheHeapOnceAndKeepsTheRoomUntilItEnds)
{
    constexpr std::size_t Room = 48 << 20;
#ifdef TREVIO_HEAP_REPLACED
    // The sanitizer's allocator has no top to pad: the start takes nothing from it.
    const std::size_t heap = __sanitizer_get_heap_size();
    BeginHugePageStart(Room);
    {
        THugePageHeapScope scope;
        scope.Grown();
    }
    EndHugePageStart();
    EXPECT_LT(__sanitizer_get_heap_size(), heap + (1 << 20));
    GTEST_SKIP() << "the C library's heap is replaced by the sanitizer's";
#endif
    // The test's own list of blocks is taken first: taken amid them it would part the freed
    // blocks from the top.
    std::vector<void *> blocks;
    blocks.reserve(32 * 256);
    const std::uintptr_t before = HeapEnd();
    BeginHugePageStart(Room);
    const std::uintptr_t grown = HeapEnd();
    EXPECT_GT(grown, before);
    EXPECT_GE(mallinfo2().keepcost, Room);

    // 32 MiB of small blocks, taken and given back, fit in the room: no further growth, and
    // the freed blocks leave the room in place.
    for (int i = 0; i < 32 * 256; ++i)
        blocks.push_back(Take(4096));
    EXPECT_LE(HeapEnd(), grown);
    for (void *block : blocks)
        free(block);
    blocks.clear();
    EXPECT_LE(HeapEnd(), grown);
    EXPECT_GE(mallinfo2().keepcost, Room);

    // Inside a scope of the tables the room stays as well.
    {
        THugePageHeapScope scope;
        TakeAndGive(4096);
        scope.Grown();
    }
    TakeAndGive(4096);
    EXPECT_LE(HeapEnd(), grown);
    EXPECT_GE(mallinfo2().keepcost, Room);

    // Read last: the reading's own blocks would stand in the room.
    if (HugePagesKnown()) {
        EXPECT_TRUE(AdvisedAt(((before + HugePage - 1) & ~(HugePage - 1)) + HugePage));
    }

    // Afterwards the heap gives back what nothing uses.
    EndHugePageStart();
    TakeAndGive(100 << 10);
    EXPECT_LT(HeapEnd(), grown - Room / 2);
}

// In a process of many tests the blocks that earlier ones freed are spread over the heap, and
// its settings are theirs: the start is measured in a new process of this program instead.
TEST(HugePageHeap, TheStartGrowsTheHeapOnceAndKeepsTheRoomUntilItEnds)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=HugePageHeapInANewProcess.*"),
                                                          QStringLiteral("--gtest_also_run_disabled_tests")});
    // Only a guard against a hang: the child waits for nothing.
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray output = child.readAll();
    EXPECT_EQ(QProcess::NormalExit, child.exitStatus()) << output.toStdString();
    EXPECT_EQ(0, child.exitCode()) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test") || output.contains("[  SKIPPED ] 1 test"))
        << output.toStdString();
}
