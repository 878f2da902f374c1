#pragma once

// A table of a large database takes hundreds of megabytes of small objects, and touching
// each new 4 KiB page of the heap for the first time costs more than filling it. While a
// scope is alive, the heap of this thread grows in larger steps and the kernel is asked
// to back the new part with huge pages, so that one fault brings in 2 MiB. Outside a
// scope the heap behaves as before. Without huge pages nothing changes but the steps.

#include <cstddef>
#include <cstdint>

// AddressSanitizer brings an allocator of its own: the C library's heap settings and its top
// then mean nothing, and the start below leaves everything alone.
#if defined(__SANITIZE_ADDRESS__)
#define TREVIO_HEAP_REPLACED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREVIO_HEAP_REPLACED 1
#endif
#endif
#ifdef TREVIO_HEAP_REPLACED
inline constexpr bool CLibraryHeap = false;
#else
inline constexpr bool CLibraryHeap = true;
#endif

class THugePageHeapScope
{
public:
    THugePageHeapScope();
    ~THugePageHeapScope();
    THugePageHeapScope(const THugePageHeapScope &) = delete;
    THugePageHeapScope &operator=(const THugePageHeapScope &) = delete;

    // Advises the part the heap grew by since the last call; cheap when it did not grow.
    void Grown();

private:
    std::uintptr_t FAdvised = 0;
    bool FActive = false;
};

// Asks for huge pages under the whole 2 MiB pages of a large block about to be filled for
// the first time (an inflated archive, say): a few faults instead of one every 4 KiB.
void AdviseHugePages(void *AData, std::size_t ASize);

// A new process takes one page fault for every 4 KiB of heap that its libraries, windows
// and tables touch. For the start of the program the heap grows at once by ABytes backed
// by huge pages, and keeps that much room at its top (scopes above included) until
// EndHugePageStart, which lets unused room go back at the next free.
void BeginHugePageStart(std::size_t ABytes);
void EndHugePageStart();
