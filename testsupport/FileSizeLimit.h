#pragma once

// Lowers the largest file this process may write, as a full disk would stop a write: a write
// past it fails with EFBIG, even for root. The signal it raises is ignored meanwhile.

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t ABytes)
    {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit lowered = FOld;
        lowered.rlim_cur = ABytes;
        FSet = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

    bool Set() const { return FSet; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
    bool FSet = false;
};

} // namespace testsupport
