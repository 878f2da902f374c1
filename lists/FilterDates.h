#pragma once

// Date steps the period filters share.

#include "core/Dbappcommonsdateutils.h"

#include <QString>

namespace FilterDates {

// The date written in AText as the database writes it, 0 when it is none.
TDateTime ReadDate(const QString &AText);
// Today without the time of day.
TDateTime TodayDate();
// The first day of the month after AMonth of AYear.
TDateTime NextMonthStart(int AMonth, int AYear);

} // namespace FilterDates
