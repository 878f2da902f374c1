/*
 * Converts date-times between a day count, stored text, ISO 8601 text, Qt's types and display
 * patterns. A TDateTime counts days from 1899-12-30 and its fraction is the time of day, which for
 * negative days also runs away from zero. Decoding goes through SplitDateTime, so the date and the
 * time of one value are rounded alike; the text readers build a value with the TryEncode functions
 * and ComposeDateTime. Now() takes the thread's innermost TNowSnapshot if there is one and the
 * program's clock otherwise.
 */
#include "Dbappcommonsdateutils.h"

#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsstrutils.h"
#include "NowSnapshot.h"
#include "base/Clock.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t MSecsPerDay = 86400000;

// Days from 1899-12-30 to a day of the proleptic Gregorian calendar, the year counted
// astronomically (0 is 1 BC).
constexpr std::int64_t CivilDays(std::int64_t AYear, int AMonth, int ADay)
{
    // The year is taken to begin in March, which puts the leap day at its end; January and
    // February therefore belong to the year before.
    const std::int64_t year = AMonth <= 2 ? AYear - 1 : AYear;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1 and yearOfEra 399, never a negative remainder.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Months from March on follow a pattern of 153 days in five months. 30 December is month 9
    // here: (153 * 9 + 2) / 5 = 275, plus 29 makes day 304.
    const std::int64_t dayOfYear = (153 * (AMonth > 2 ? AMonth - 3 : AMonth + 9) + 2) / 5 + ADay - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days. For 1899-12-30, era 4 gives 584388 and dayOfEra is 109511,
    // together 693899, so the subtraction makes that day 0.
    return era * 146097 + dayOfEra - 693899;
}

// The one range of every stored day: the years the runtime's date arithmetic takes.
constexpr int FirstStoredYear = 1;
constexpr int LastStoredYear = 9999;
// Before 1899-12-30 the time of day is subtracted: 0001-01-01 12:00 is -693593.5.
constexpr TDateTime FirstStoredDay = static_cast<double>(CivilDays(FirstStoredYear, 1, 1));
// An exclusive bound: any time on 9999-12-31 lies below it.
constexpr TDateTime DayAfterLast = static_cast<double>(CivilDays(LastStoredYear + 1, 1, 1));
// What an earlier build's date windows went back to: Julian day 1, 25 November 4714 BC.
constexpr TDateTime FirstEarlierDay = static_cast<double>(CivilDays(-4713, 11, 25));
static_assert(CivilDays(1899, 12, 30) == 0 && FirstStoredDay == -693593.0 && DayAfterLast == 2958466.0
              && FirstEarlierDay == -2415018.0);
// Beyond this the day count no longer fits the calendar arithmetic; such values read as 0.
constexpr double MaxDays = 1.0e9;

qint64 JulianDayOfZero()
{
    // Worked out once; adding a day count to it gives the Julian day that QDate takes, and
    // subtracting it turns a Julian day back into a day count.
    static const qint64 jd = QDate(1899, 12, 30).toJulianDay();
    return jd;
}

// Days and milliseconds of the day, the time rounded to the nearest millisecond.
void SplitDateTime(TDateTime ADateTime, std::int64_t &ADays, std::int64_t &AMSecs)
{
    if (!std::isfinite(ADateTime) || std::fabs(ADateTime) > MaxDays)
        ADateTime = 0;
    // Rounding the whole value before splitting it lets the time carry into the day: 1.9999999999
    // becomes day 2 at 00:00, not day 1 at 24:00. The MaxDays limit above keeps the product within
    // 64 bits.
    const std::int64_t total =
        static_cast<std::int64_t>(std::nearbyintl(static_cast<long double>(ADateTime) * MSecsPerDay));
    // Truncation toward zero matches how negative values are composed: -1.25 gives day -1 and
    // 21600000 ms, which is 06:00. Rounding down would give day -2.
    ADays = total / MSecsPerDay;
    AMSecs = (total < 0 ? -total : total) % MSecsPerDay;
}

QByteArray TwoDigits(int AValue)
{
    return QByteArray::number(AValue).rightJustified(2, '0');
}

QByteArray TimeText(std::int64_t AMSecs)
{
    const QByteArray sep = QString(RegionalSettings().TimeSeparator).toUtf8();
    // Milliseconds are cut off, not rounded, so 59999 ms is written as second 59.
    const int secs = static_cast<int>(AMSecs / 1000);
    return TwoDigits(secs / 3600) + sep + TwoDigits(secs / 60 % 60) + sep + TwoDigits(secs % 60);
}

QByteArray DateText(std::int64_t ADays)
{
    const QDate date = QDate::fromJulianDay(JulianDayOfZero() + ADays);
    // The sign is kept out of the padding and put in front afterwards, so the year -12 becomes
    // -0012. QDate has no year 0; -1 is 1 BC.
    QByteArray year = QByteArray::number(std::abs(date.year())).rightJustified(4, '0');
    if (date.year() < 0)
        year.prepend('-');
    return year + '-' + TwoDigits(date.month()) + '-' + TwoDigits(date.day());
}

} // namespace

QString PaddedNumber(int AValue, int AWidth)
{
    // Written by hand: a list formats a date for every cell it shows, and the toolkit's general
    // number formatting costs several times this.
    std::uint32_t rest = AValue < 0 ? 0u - static_cast<std::uint32_t>(AValue) : static_cast<std::uint32_t>(AValue);
    // Ten digits hold the largest magnitude, 2147483648, which the unsigned negation above gets
    // from the lowest int without overflow.
    char digits[10];
    int count = 0;
    // Digits come out last one first and are read back in reverse below. The loop runs at least
    // once, so 0 still yields a digit. For -12 and width 4 it stores 2 and 1; then the sign, two
    // zeros and 12 are appended.
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    QString out;
    out.reserve(std::max(count, AWidth) + 1);
    if (AValue < 0)
        out += u'-';
    for (int i = count; i < AWidth; ++i)
        out += u'0';
    while (count > 0)
        out += QLatin1Char(digits[--count]);
    return out;
}

QByteArray DateToDBString(TDateTime ADate)
{
    std::int64_t days, msecs;
    SplitDateTime(ADate, days, msecs);
    return DateText(days);
}

QByteArray TimeToDBString(TDateTime ATime)
{
    std::int64_t days, msecs;
    SplitDateTime(ATime, days, msecs);
    return TimeText(msecs);
}

QByteArray DateTimeToDBString(TDateTime ADateTime)
{
    std::int64_t days, msecs;
    SplitDateTime(ADateTime, days, msecs);
    return DateText(days) + ' ' + TimeText(msecs);
}

qsizetype YearSign(const QString &AText)
{
    // The minus must be followed by a digit; otherwise the text is treated as unsigned.
    return AText.size() > 1 && AText.at(0) == u'-' && AText.at(1) >= u'0' && AText.at(1) <= u'9' ? 1 : 0;
}

TDateTime DBStringToDate(const QString &AText)
{
    const QString text = Trim(AText);
    const qsizetype sign = YearSign(text);
    // Text after the ten characters of the day is ignored, and the two separators are skipped
    // without being checked.
    if (text.size() - sign < 10)
        return 0;
    const int year = TolerantStrToInt(text.mid(sign, 4));
    const int month = TolerantStrToInt(text.mid(sign + 5, 2));
    const int day = TolerantStrToInt(text.mid(sign + 8, 2));
    TDateTime date = 0;
    if (sign == 0)
        return TryEncodeDate(year, month, day, date) ? date : 0;
    // Such a day only comes from a file an earlier build wrote; it is read as the file's reader
    // takes it, so that every list shows it as the trip does.
    if (!QDate::isValid(-year, month, day))
        return 0;
    // For -4714-11-25 this gives -2415018, the earliest day accepted. One day earlier is -2415019,
    // which IsDateTimeReadable refuses, so it reads as 0.
    date = QDateToDateTime(QDate(-year, month, day));
    return IsDateTimeReadable(date) ? date : 0;
}

TDateTime DBStringToTime(const QString &AText)
{
    // Either hh:nn or hh:nn:ss, with no trimming. The separator characters are not looked at, so a
    // time written with another one-character regional separator still reads back.
    if (AText.size() != 5 && AText.size() != 8)
        return 0;
    const int hours = TolerantStrToInt(AText.mid(0, 2));
    const int minutes = TolerantStrToInt(AText.mid(3, 2));
    const int seconds = AText.size() == 8 ? TolerantStrToInt(AText.mid(6, 2)) : 0;
    TDateTime time = 0;
    if (!TryEncodeTime(hours, minutes, seconds, 0, time))
        return 0;
    return time;
}

TDateTime DBStringToDateTime(const QString &AText)
{
    const qsizetype sign = YearSign(AText);
    // Without the sign, the length tells the form: 10 is a day alone, 16 adds hh:nn and 19 adds
    // hh:nn:ss.
    const qsizetype length = AText.size() - sign;
    if (length != 10 && length != 16 && length != 19)
        return 0;
    const TDateTime date = DBStringToDate(AText.left(sign + 10));
    // For a day alone this position is past the end, so the time text is empty and the time is 0.
    // The character between day and time is not checked.
    const TDateTime time = DBStringToTime(AText.mid(sign + 11, 8));
    return ComposeDateTime(date, time);
}

bool TryISO8601ToDateTime(const QString &AText, TDateTime &ADateTime, bool &AIsUTC, std::int16_t &AOffsetHours,
                          std::int16_t &AOffsetMinutes)
{
    // The fields are read by position; the characters between them are not compared with anything.
    auto field = [&AText](qsizetype APos, qsizetype ALength) { return TolerantStrToInt(AText.mid(APos, ALength)); };
    const int year = field(0, 4);
    const int month = field(5, 2);
    const int day = field(8, 2);
    const int hours = field(11, 2);
    const int minutes = field(14, 2);
    const int seconds = field(17, 2);

    AIsUTC = false;
    AOffsetHours = 0;
    AOffsetMinutes = 0;

    // The fraction is a decimal fraction of the second, rounded to the millisecond.
    qsizetype pos = 19;
    int msecs = 0;
    if (pos < AText.size() && AText.at(pos) == u'.') {
        ++pos;
        int digits = 0;
        int roundDigit = 0;
        while (pos < AText.size() && AText.at(pos) >= u'0' && AText.at(pos) <= u'9') {
            const int digit = AText.at(pos).unicode() - u'0';
            // The first three digits are kept and the fourth decides the rounding; later ones are
            // only stepped over to reach the zone mark. So .1235 gives 124.
            if (digits < 3)
                msecs = msecs * 10 + digit;
            else if (digits == 3)
                roundDigit = digit;
            ++digits;
            ++pos;
        }
        // Short fractions are scaled up: .5 holds one digit and becomes 500.
        for (int i = digits; i < 3; ++i)
            msecs *= 10;
        // This can reach 1000, as .9996 does. TryEncodeTime would refuse that, so it gets 0
        // milliseconds below and the fraction is added separately.
        if (roundDigit >= 5)
            ++msecs;
    }
    if (pos < AText.size()) {
        const QChar c = AText.at(pos);
        if (c == u'Z') {
            AIsUTC = true;
        } else if (c == u'+' || c == u'-') {
            // The offset is taken off below, so the result is UTC here too.
            AIsUTC = true;
            // The sign applies to both parts: -05:30 gives -5 and -30, together -330 minutes. With
            // the opposite sign, +02:00 takes 120 minutes off, so 14:00 becomes 12:00.
            const int sign = c == u'-' ? -1 : 1;
            AOffsetHours = static_cast<std::int16_t>(sign * field(pos + 1, 2));
            AOffsetMinutes = static_cast<std::int16_t>(sign * field(pos + 4, 2));
        }
    }

    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hours, minutes, seconds, 0, time))
        return false;
    TDateTime value = ComposeDateTime(date, time) + static_cast<double>(msecs) / MSecsPerDay;
    // Local time minus its offset is UTC.
    value -= (AOffsetHours * 60.0 + AOffsetMinutes) / (24.0 * 60.0);
    ADateTime = value;
    return true;
}

bool IsValidDate(int AYear, int AMonth, int ADay)
{
    return AYear >= FirstStoredYear && AYear <= LastStoredYear && QDate::isValid(AYear, AMonth, ADay);
}

bool IsDateTimeInRange(TDateTime AValue)
{
    // The lower bound lies a day below the first stored day because times are subtracted there:
    // 0001-01-01 18:00 is -693593.75. Both comparisons are strict, so -693594, the day before, is
    // out.
    return AValue > FirstStoredDay - 1 && AValue < DayAfterLast;
}

QDate FirstStoredDate()
{
    return QDate(FirstStoredYear, 1, 1);
}

QDate LastStoredDate()
{
    return QDate(LastStoredYear, 12, 31);
}

bool IsDateTimeReadable(TDateTime AValue)
{
    // Works like IsDateTimeInRange, with the same upper bound and only the lower one moved back.
    return AValue > FirstEarlierDay - 1 && AValue < DayAfterLast;
}

// ADate is written only on success, so a caller can preset the value it wants for an invalid date.
bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime &ADate)
{
    if (!IsValidDate(AYear, AMonth, ADay))
        return false;
    ADate = static_cast<double>(QDate(AYear, AMonth, ADay).toJulianDay() - JulianDayOfZero());
    return true;
}

TDateTime EncodeDate(int AYear, int AMonth, int ADay)
{
    TDateTime date = 0;
    if (!TryEncodeDate(AYear, AMonth, ADay, date))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return date;
}

bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime &ATime)
{
    if (AHour < 0 || AHour > 23 || AMin < 0 || AMin > 59 || ASec < 0 || ASec > 59 || AMSec < 0 || AMSec > 999)
        return false;
    // The largest time accepted, 23:59:59.999, is 86399999 ms, so the result stays below 1. A leap
    // second, 60, has already been refused.
    const std::int64_t msecs = AHour * 3600000LL + AMin * 60000LL + ASec * 1000LL + AMSec;
    ATime = static_cast<double>(msecs) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec)
{
    TDateTime time = 0;
    if (!TryEncodeTime(AHour, AMin, ASec, AMSec, time))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return time;
}

TDateTime ComposeDateTime(TDateTime ADate, TDateTime ATime)
{
    // Only the day of ADate and the time of ATime count, whatever else they carry. Day 2 with 0.25
    // gives 2.25, and day -2 gives -2.25, which SplitDateTime takes apart again as day -2 at
    // 06:00.
    const double day = std::trunc(ADate);
    const double time = std::fabs(ATime - std::trunc(ATime));
    return day < 0 ? day - time : day + time;
}

void DecodeDate(TDateTime ADateTime, int &AYear, int &AMonth, int &ADay)
{
    std::int64_t days, msecs;
    SplitDateTime(ADateTime, days, msecs);
    const QDate date = QDate::fromJulianDay(JulianDayOfZero() + days);
    AYear = date.year();
    AMonth = date.month();
    ADay = date.day();
}

void DecodeTime(TDateTime ADateTime, int &AHour, int &AMin, int &ASec, int &AMSec)
{
    std::int64_t days, msecs;
    SplitDateTime(ADateTime, days, msecs);
    AHour = static_cast<int>(msecs / 3600000);
    AMin = static_cast<int>(msecs / 60000 % 60);
    ASec = static_cast<int>(msecs / 1000 % 60);
    AMSec = static_cast<int>(msecs % 1000);
}

void DecodeDateTime(TDateTime ADateTime, int &AYear, int &AMonth, int &ADay, int &AHour, int &AMin, int &ASec,
                    int &AMSec)
{
    // Both calls split the same value with the same rounding, so a time that rounds up to midnight
    // shows 00:00 together with the next day.
    DecodeDate(ADateTime, AYear, AMonth, ADay);
    DecodeTime(ADateTime, AHour, AMin, ASec, AMSec);
}

TDateTime DateOf(TDateTime ADateTime)
{
    std::int64_t days, msecs;
    SplitDateTime(ADateTime, days, msecs);
    return static_cast<double>(days);
}

TDateTime TimeOf(TDateTime ADateTime)
{
    std::int64_t days, msecs;
    SplitDateTime(ADateTime, days, msecs);
    // The result is not negative even for days before 1899-12-30: -1.25 gives 0.25.
    return static_cast<double>(msecs) / MSecsPerDay;
}

TDateTime QDateToDateTime(const QDate &ADate)
{
    if (!ADate.isValid())
        return 0;
    return static_cast<double>(ADate.toJulianDay() - JulianDayOfZero());
}

TDateTime QDateTimeToDateTime(const QDateTime &ADateTime)
{
    if (!ADateTime.isValid())
        return 0;
    // Date and time are joined by ComposeDateTime and not simply added, since a day before
    // 1899-12-30 needs its time subtracted.
    const TDateTime date = QDateToDateTime(ADateTime.date());
    const TDateTime time = static_cast<double>(ADateTime.time().msecsSinceStartOfDay()) / MSecsPerDay;
    return ComposeDateTime(date, time);
}

QDate DateTimeToQDate(TDateTime ADateTime)
{
    std::int64_t days, msecs;
    SplitDateTime(ADateTime, days, msecs);
    return QDate::fromJulianDay(JulianDayOfZero() + days);
}

QDateTime DateTimeToQDateTime(TDateTime ADateTime)
{
    std::int64_t days, msecs;
    SplitDateTime(ADateTime, days, msecs);
    return QDateTime(QDate::fromJulianDay(JulianDayOfZero() + days),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

namespace {
// The innermost snapshot of this thread; other threads do not see it and keep reading the clock.
thread_local TNowSnapshot *GNowSnapshot = nullptr;
} // namespace

// The time is read from the clock and not through Now(), so a nested snapshot holds a fresh time
// instead of the outer one's. The outer snapshot is remembered before this one takes its place.
TNowSnapshot::TNowSnapshot() : FNow(QDateTimeToDateTime(Clock::CurrentDateTime())), FOuter(GNowSnapshot)
{
    GNowSnapshot = this;
}

TNowSnapshot::~TNowSnapshot()
{
    // Snapshots must end in the reverse order of their creation and on the thread that made them,
    // as local variables do; otherwise GNowSnapshot would be left pointing at the wrong one.
    GNowSnapshot = FOuter;
}

const TNowSnapshot *TNowSnapshot::Current()
{
    return GNowSnapshot;
}

TDateTime Now()
{
    if (const TNowSnapshot *snapshot = GNowSnapshot)
        return snapshot->Value();
    return QDateTimeToDateTime(Clock::CurrentDateTime());
}

TDateTime Today()
{
    // Goes through Now(), so under a snapshot the day and the time belong to the same moment even
    // across midnight.
    return DateOf(Now());
}

QString FormatDateTimePattern(const QString &AFormat, TDateTime AValue)
{
    // Fetches the settings on each call; a loop over many values should fetch them once and use
    // the other overload.
    return FormatDateTimePattern(AFormat, AValue, RegionalSettings());
}

QString FormatDateTimePattern(const QString &AFormat, TDateTime AValue, const TRegionalSettings &ARegional)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, msec);
    const QDate date(year, month, day);
    const TRegionalSettings &regional = ARegional;

    QString out;
    // The last field letter handled. Separators and quoted text leave it alone, which is how the m
    // in hh:mm is still known to follow an hour.
    QChar lastLetter;
    qsizetype i = 0;
    const qsizetype n = AFormat.size();
    while (i < n) {
        const QChar c = AFormat.at(i);
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = AFormat.indexOf(c, i + 1);
            // A quote that is never closed runs to the end of the pattern; i then passes n and the
            // loop ends.
            const qsizetype stop = end < 0 ? n : end;
            out += AFormat.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'/') {
            out += regional.DateSeparator();
            ++i;
            continue;
        }
        if (c == u':') {
            out += regional.TimeSeparator;
            ++i;
            continue;
        }
        // Literal text that contains one of these letters has to be quoted in the pattern, or the
        // letter is replaced by a field.
        if (lower != u'y' && lower != u'm' && lower != u'd' && lower != u'h' && lower != u'n' && lower != u's'
            && lower != u'z') {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        // Repeats count in either case, so Mm is one field of length 2.
        while (i + run < n && AFormat.at(i + run).toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case u'y':
            // For 2024, one or two letters give 24, and three or more give 2024.
            out += run <= 2 ? PaddedNumber(year % 100, 2) : PaddedNumber(year, 4);
            break;
        case u'm':
            // In yyyy-mm-dd hh:mm the first mm follows y and is the month, while the second
            // follows h and is the minute. After n or s an m is the month again.
            if (lastLetter == u'h')
                out += run >= 2 ? PaddedNumber(minute, 2) : QString::number(minute);
            else if (run == 1)
                out += QString::number(month);
            else if (run == 2)
                out += PaddedNumber(month, 2);
            else
                out += (run == 3 ? regional.ShortMonthNames : regional.MonthNames).value(month - 1);
            break;
        // QDate numbers Monday as 1, so the day name lists are indexed with Monday at 0.
        case u'd':
            if (run == 1)
                out += QString::number(day);
            else if (run == 2)
                out += PaddedNumber(day, 2);
            else
                out += (run == 3 ? regional.ShortDayNames : regional.DayNames)
                           .value(date.isValid() ? date.dayOfWeek() - 1 : 0);
            break;
        case u'h':
            out += run >= 2 ? PaddedNumber(hour, 2) : QString::number(hour);
            break;
        case u'n':
            out += run >= 2 ? PaddedNumber(minute, 2) : QString::number(minute);
            break;
        case u's':
            out += run >= 2 ? PaddedNumber(second, 2) : QString::number(second);
            break;
        case u'z':
            // One or two letters write the plain number, so 7 ms is 7; three or more write 007.
            out += run >= 3 ? PaddedNumber(msec, 3) : QString::number(msec);
            break;
        default:
            break;
        }
        lastLetter = lower;
        i += run;
    }
    return out;
}

QString RegionalDateText(TDateTime AValue)
{
    return FormatDateTimePattern(RegionalSettings().ShortDateFormat, AValue);
}

QString RegionalTimeText(TDateTime AValue)
{
    return FormatDateTimePattern(RegionalSettings().LongTimeFormat, AValue);
}

QString RegionalDateTimeText(TDateTime AValue)
{
    // Both formats come from one copy of the settings and form a single pattern, so the value is
    // decoded once.
    const TRegionalSettings regional = RegionalSettings();
    return FormatDateTimePattern(regional.ShortDateFormat + QStringLiteral(" ") + regional.LongTimeFormat, AValue);
}
