#pragma once

// The process's memory as a test says it is, for one scope; it may also run out once at the
// next look, as an allocation would.

#include "core/ProcessMemory.h"

#include <new>

namespace ShellMainTest {

// More memory than any test's company needs.
constexpr qint64 Plenty = qint64(64) << 30;

class TMemory
{
public:
    explicit TMemory(qint64 ABytes) : FBytes(ABytes)
    {
        SetProcessMemoryProvider([this]() -> qint64 {
            if (FFailNext) {
                FFailNext = false;
                throw std::bad_alloc();
            }
            return FBytes;
        });
    }
    ~TMemory() { SetProcessMemoryProvider({}); }
    TMemory(const TMemory &) = delete;
    TMemory &operator=(const TMemory &) = delete;

    void Set(qint64 ABytes) { FBytes = ABytes; }
    void RunOutOnce() { FFailNext = true; }
    bool RanOut() const { return !FFailNext; }

private:
    qint64 FBytes;
    bool FFailNext = false;
};

} // namespace ShellMainTest
