#pragma once

#include "base/Exception.h"

// A file that could not be read or written. Beside the text for the user it keeps what went
// wrong (the system's errno, and how), so that a message can add what the user may do about it.
class EFileError : public Exception
{
public:
    enum TKind
    {
        Reading,
        Writing,
        // Ended before the size it had when opened: cut short by another program meanwhile.
        Shortened
    };

    EFileError(const QString &AMessage, TKind AKind, int AErrno = 0) : Exception(AMessage), Kind(AKind), Errno(AErrno) {}

    TKind Kind;
    int Errno;
};
