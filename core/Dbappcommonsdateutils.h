#pragma once

#include "Systypes.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

// Stored text forms; each ":" is the regional time separator, milliseconds are not written.
QByteArray DateToDBString(TDateTime ADate);         // "yyyy-mm-dd"
QByteArray TimeToDBString(TDateTime ATime);         // "hh:nn:ss"
QByteArray DateTimeToDBString(TDateTime ADateTime); // "yyyy-mm-dd hh:nn:ss"

// Readers never fail on malformed text (0.0), except that a field of only minus signs
// raises the integer reader's EConvertError.
TDateTime DBStringToDate(const QString &AText);
TDateTime DBStringToTime(const QString &AText);
TDateTime DBStringToDateTime(const QString &AText);
// A stored day of a year before the first carries the year's minus sign, "-4714-11-25": the
// characters that sign takes before the day's own ten (0 or 1).
qsizetype YearSign(const QString &AText);

// yyyy-mm-ddThh:nn:ss[.fff][Z|+hh:mm|-hh:mm]. AIsUTC tells whether the result is UTC: the
// text ended in Z, or in an offset that the result has been brought back by. The flag and the offsets are written even
// when the text is no valid date-time, in which case ADateTime keeps its value and the
// result is false.
bool TryISO8601ToDateTime(const QString &AText, TDateTime &ADateTime, bool &AIsUTC, std::int16_t &AOffsetHours,
                          std::int16_t &AOffsetMinutes);

// Date-time arithmetic of the runtime library (proleptic Gregorian, years 1 to 9999).
bool IsValidDate(int AYear, int AMonth, int ADay);
// The one range of every date the program stores: what the data file holds and reads back,
// from 0001-01-01 00:00 to the end of 9999-12-31 (false for NaN and the infinities). Date
// windows offer only its days, and a save refuses a value outside it.
bool IsDateTimeInRange(TDateTime AValue);
QDate FirstStoredDate(); // 0001-01-01
QDate LastStoredDate();  // 9999-12-31
// What the reader still takes from a file: the range, and the days an earlier build could
// store outside it (its date windows went back to 25 November 4714 BC), so that such a file
// opens and the date can be corrected.
bool IsDateTimeReadable(TDateTime AValue);
bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime &ADate);
TDateTime EncodeDate(int AYear, int AMonth, int ADay); // EConvertError when invalid
bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime &ATime);
TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec); // EConvertError when invalid
// The time of day joined to the date; for dates before 1899-12-30 the time is subtracted.
TDateTime ComposeDateTime(TDateTime ADate, TDateTime ATime);
// Decoding rounds the time to the nearest millisecond (which may carry into the next day).
void DecodeDate(TDateTime ADateTime, int &AYear, int &AMonth, int &ADay);
void DecodeTime(TDateTime ADateTime, int &AHour, int &AMin, int &ASec, int &AMSec);
void DecodeDateTime(TDateTime ADateTime, int &AYear, int &AMonth, int &ADay, int &AHour, int &AMin, int &ASec,
                    int &AMSec);
TDateTime DateOf(TDateTime ADateTime); // the day, time 00:00
TDateTime TimeOf(TDateTime ADateTime); // the time of day, below 1

// Edges to Qt; local time, no time zone conversion. An invalid QDate gives 0.0.
TDateTime QDateToDateTime(const QDate &ADate);
TDateTime QDateTimeToDateTime(const QDateTime &ADateTime);
QDate DateTimeToQDate(TDateTime ADateTime);
QDateTime DateTimeToQDateTime(TDateTime ADateTime);

// Date-time text of a pattern: y year, m month (minutes right after an hour; "mmm" and
// "mmmm" the month's short and long name), d day ("ddd", "dddd" the weekday's name),
// h hours, n minutes, s seconds, z milliseconds, letters in either case; "/" and ":" are the
// regional date and time separators, text in quotes is copied, every other character too.
QString FormatDateTimePattern(const QString &AFormat, TDateTime AValue);
// The same with the regional settings given, for many values in a row: asking for them
// anew costs more than the formatting.
struct TRegionalSettings;
QString FormatDateTimePattern(const QString &AFormat, TDateTime AValue, const TRegionalSettings &ARegional);
// AValue in decimal with zeros before it to AWidth digits; the sign goes before the zeros,
// so that the year 12 BC shows as -0012, as the data file writes it.
QString PaddedNumber(int AValue, int AWidth);
// Dates and times as the program shows them: the regional short date and long time.
QString RegionalDateText(TDateTime AValue);
QString RegionalTimeText(TDateTime AValue);
QString RegionalDateTimeText(TDateTime AValue);

// "Now" and today from the program's clock.
TDateTime Now();
TDateTime Today();
