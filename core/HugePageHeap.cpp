#include "HugePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
// How far the heap reaches beyond each request while a scope is alive: every growth then
// leaves whole huge pages that nothing has touched yet.
constexpr int GrowthStep = 32 << 20;
// The heap's own default, put back at the end.
constexpr int DefaultTopPad = 128 << 10;

thread_local int GScopes = 0;

std::uintptr_t HeapEnd()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

} // namespace

THugePageHeapScope::THugePageHeapScope()
{
    // Only the outermost scope changes the heap's settings.
    FActive = GScopes++ == 0;
    if (!FActive)
        return;
    mallopt(M_TOP_PAD, GrowthStep);
    FAdvised = HeapEnd();
}

THugePageHeapScope::~THugePageHeapScope()
{
    --GScopes;
    if (FActive)
        mallopt(M_TOP_PAD, DefaultTopPad);
}

void THugePageHeapScope::Grown()
{
    if (!FActive)
        return;
    const std::uintptr_t end = HeapEnd();
    if (end <= FAdvised)
        return;
    // Whole huge pages only: the first one may already hold objects.
    const std::uintptr_t from = (FAdvised + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t to = end & ~(HugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    FAdvised = end;
}

void AdviseHugePages(void *AData, std::size_t ASize)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(AData);
    const std::uintptr_t from = (begin + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t to = (begin + ASize) & ~(HugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}
