#pragma once

#include <QByteArray>

#include <cstring>

// Overwrites a secret (a password, a certificate's path) before letting it go, so that it
// does not stay behind in freed memory.
inline void WipeBytes(QByteArray &ABytes)
{
    if (!ABytes.isEmpty())
        std::memset(ABytes.data(), 0, size_t(ABytes.size()));
    ABytes.clear();
}
