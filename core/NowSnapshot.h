#pragma once

// While a snapshot is alive, Now() and Today() on its thread answer the moment the snapshot
// was taken. Objects made in bulk (the records of a table read from an archive, whose
// default dates the stored values replace) then do not ask the system clock, and with it
// the time zone files, once for every record.

#include "Systypes.h"

class TNowSnapshot
{
public:
    TNowSnapshot();
    ~TNowSnapshot();
    TNowSnapshot(const TNowSnapshot &) = delete;
    TNowSnapshot &operator=(const TNowSnapshot &) = delete;

    // The snapshot in effect on this thread, or null.
    static const TNowSnapshot *Current();
    TDateTime Value() const { return FNow; }

private:
    TDateTime FNow;
    TNowSnapshot *FOuter;
};
