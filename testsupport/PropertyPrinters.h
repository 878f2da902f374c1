#pragma once

// Failure messages show a record's properties by their values, and two money properties
// order as their amounts, so that a test compares a property directly:
// EXPECT_EQ(Money("12.50"), item.Amount), EXPECT_GT(country->Accomodation, country->Allowance).

#include "TestMoney.h"
#include "core/Datacore2Properties.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <compare>
#include <ostream>

namespace testsupport {

// The shortest text that reads back as the same double: two values that differ in the
// last bit print differently.
inline void PrintNumber(double AValue, std::ostream *AOut)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, AValue).ptr;
    AOut->write(text, end - text);
}

// A day count in full precision and, where it is a date, as a readable stamp.
inline void PrintDays(double ADays, std::ostream *AOut)
{
    PrintNumber(ADays, AOut);
    if (!(ADays >= 0 && ADays < 2958466))
        return;
    const qint64 msecs = std::llround(ADays * 86400000.0);
    const QDateTime stamp(QDate(1899, 12, 30).addDays(msecs / 86400000),
                          QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs % 86400000)));
    *AOut << " (" << stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toStdString() << ')';
}

} // namespace testsupport

inline void PrintTo(const TBooleanProperty &AValue, std::ostream *AOut)
{
    *AOut << (static_cast<bool>(AValue) ? "true" : "false");
}

inline void PrintTo(const TIntegerProperty &AValue, std::ostream *AOut)
{
    *AOut << static_cast<std::int32_t>(AValue);
}

inline void PrintTo(const TUnsignedIntegerProperty &AValue, std::ostream *AOut)
{
    *AOut << static_cast<std::uint32_t>(AValue);
}

inline void PrintTo(const TByteProperty &AValue, std::ostream *AOut)
{
    *AOut << static_cast<unsigned>(static_cast<std::uint8_t>(AValue));
}

inline void PrintTo(const TWordProperty &AValue, std::ostream *AOut)
{
    *AOut << static_cast<std::uint16_t>(AValue);
}

inline void PrintTo(const TDoubleProperty &AValue, std::ostream *AOut)
{
    testsupport::PrintNumber(static_cast<double>(AValue), AOut);
}

inline void PrintTo(const TCurrencyProperty &AValue, std::ostream *AOut)
{
    PrintTo(static_cast<Currency>(AValue), AOut);
}

inline void PrintTo(const TDateTimeProperty &AValue, std::ostream *AOut)
{
    testsupport::PrintDays(static_cast<TDateTime>(AValue), AOut);
}

inline void PrintTo(const TDateProperty &AValue, std::ostream *AOut)
{
    testsupport::PrintDays(static_cast<TDateTime>(AValue), AOut);
}

inline void PrintTo(const TTimeProperty &AValue, std::ostream *AOut)
{
    testsupport::PrintNumber(static_cast<TDateTime>(AValue), AOut);
}

inline void PrintTo(const TVarcharProperty &AValue, std::ostream *AOut)
{
    *AOut << '"' << AValue.AsString().toStdString() << '"';
}

inline void PrintTo(const TTextProperty &AValue, std::ostream *AOut)
{
    *AOut << '"' << AValue.AsString().toStdString() << '"';
}

inline std::strong_ordering operator<=>(const TCurrencyProperty &ALeft, const TCurrencyProperty &ARight)
{
    return static_cast<Currency>(ALeft) <=> static_cast<Currency>(ARight);
}
