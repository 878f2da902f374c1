#include "HugePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
// How far the heap reaches beyond each request while a scope is alive: every growth then
// leaves whole huge pages that nothing has touched yet.
constexpr int GrowthStep = 32 << 20;
// The heap's own default.
constexpr int DefaultTopPad = 128 << 10;
// The room kept at the heap's top outside scopes: the default, or the start's while it runs.
int GTopPad = DefaultTopPad;

thread_local int GScopes = 0;

std::uintptr_t HeapEnd()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

} // namespace

THugePageHeapScope::THugePageHeapScope()
{
    // Only the outermost scope changes the heap's settings.
    FActive = CLibraryHeap && GScopes++ == 0;
    if (!FActive)
        return;
    mallopt(M_TOP_PAD, std::max(GrowthStep, GTopPad));
    FAdvised = HeapEnd();
}

THugePageHeapScope::~THugePageHeapScope()
{
    if (!CLibraryHeap)
        return;
    --GScopes;
    if (FActive)
        mallopt(M_TOP_PAD, GTopPad);
}

void THugePageHeapScope::Grown()
{
    if (!FActive)
        return;
    const std::uintptr_t end = HeapEnd();
    if (end <= FAdvised)
        return;
    // Whole huge pages only: the first one may already hold objects.
    AdviseHugePages(reinterpret_cast<void *>(FAdvised), end - FAdvised);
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

void BeginHugePageStart(std::size_t ABytes)
{
    // The probes below would only fill the sanitizer's quarantine.
    if constexpr (!CLibraryHeap)
        return;
    GTopPad = static_cast<int>(std::min<std::size_t>(ABytes, std::size_t(1) << 30));
    mallopt(M_TOP_PAD, GScopes > 0 ? std::max(GrowthStep, GTopPad) : GTopPad);
    // Small blocks come from the heap's top; the first that does not fit there makes the
    // heap grow by the pad. Freed, they go back to the top, which keeps the pad.
    const std::uintptr_t before = HeapEnd();
    std::vector<void *> probes;
    probes.reserve(512);
    while (HeapEnd() == before && probes.size() < 512)
        probes.push_back(malloc(16 << 10));
    const std::uintptr_t after = HeapEnd();
    for (void *probe : probes)
        free(probe);
    if (after > before)
        AdviseHugePages(reinterpret_cast<void *>(before), after - before);
}

void EndHugePageStart()
{
    if constexpr (!CLibraryHeap)
        return;
    GTopPad = DefaultTopPad;
    if (GScopes == 0)
        mallopt(M_TOP_PAD, GTopPad);
}
