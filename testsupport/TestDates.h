#pragma once

// Dates and times of tests as the program keeps them: days since 1899-12-30, the time of
// day as the fraction of a day (the program's TDateTime, a double).

#include <QDate>

namespace testsupport {

inline double Day(int AYear, int AMonth, int ADay)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(AYear, AMonth, ADay)));
}

// Day and time of day, computed as the program composes them, so that a test compares equal
// values bit for bit.
inline double At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0, int ASecond = 0, int AMSec = 0)
{
    const qint64 msecs = AHour * 3600000LL + AMinute * 60000LL + ASecond * 1000LL + AMSec;
    return Day(AYear, AMonth, ADay) + static_cast<double>(msecs) / 86400000.0;
}

} // namespace testsupport
