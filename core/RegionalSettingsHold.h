#pragma once

#include "Dbappcommonsnumutils.h"

// While one lives on a thread, RegionalSettings() there answers what it answered when the
// hold began: a pass that writes many values asks for the settings once, not once a value.
class TRegionalSettingsHold
{
public:
    TRegionalSettingsHold();
    ~TRegionalSettingsHold();
    TRegionalSettingsHold(const TRegionalSettingsHold &) = delete;
    TRegionalSettingsHold &operator=(const TRegionalSettingsHold &) = delete;

private:
    const TRegionalSettings FSettings;
    const TRegionalSettings *FOuter;
};
