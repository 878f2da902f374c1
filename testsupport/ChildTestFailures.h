#pragma once

// For a test's child process: the checks that failed in the running test, written to the
// error stream, which is all the parent shows of the child.

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

inline void PrintFailuresOfThisTest()
{
    const ::testing::TestResult *result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult &part = result->GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "", part.line_number(),
                         part.message());
    }
}

} // namespace testsupport
