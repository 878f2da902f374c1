#pragma once

// The size of the trip database a list benchmark works on: "--trips=N" on the command line
// (taken out before the benchmark library reads its arguments), otherwise the default.
// Process CPU time beside the wall clock, for runs on a shared machine.

#include <time.h>

#include <cstdlib>
#include <cstring>

inline int TakeTripCount(int &argc, char **argv, int ADefault)
{
    int count = ADefault;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--trips=", 8) == 0) {
            const long value = std::strtol(argv[i] + 8, nullptr, 10);
            if (value > 0 && value <= 10000000)
                count = int(value);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return count;
}

inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
