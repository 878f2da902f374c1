#pragma once

// What the user reads is the program's own Polish: no text of a library, of the runtime or of
// the program's English stand-ins.

#include <QLatin1String>
#include <QString>

#include <gtest/gtest.h>

namespace ShellMainTest {

inline void ExpectOwnWords(const QString &AText)
{
    for (const char *foreign : {"bad_alloc", "std::", "ZIP archive", "bytes", "Cannot", "could not", "Corrupted"})
        EXPECT_FALSE(AText.contains(QLatin1String(foreign))) << AText.toStdString();
}

} // namespace ShellMainTest
