/*
 * Reads stored dates, strips the time of day and steps between months.
 */
#include "FilterDates.h"

#include "base/Clock.h"

namespace FilterDates {

TDateTime ReadDate(const QString &AText)
{
    try {
        return DBStringToDate(AText);
    } catch (...) {
        return 0;
    }
}

TDateTime TodayDate()
{
    return DateOf(QDateTimeToDateTime(Clock::CurrentDateTime()));
}

// December rolls into the next year: 12, 2024 gives 1 January 2025.
TDateTime NextMonthStart(int AMonth, int AYear)
{
    return AMonth == 12 ? EncodeDate(AYear + 1, 1, 1) : EncodeDate(AYear, AMonth + 1, 1);
}

} // namespace FilterDates
