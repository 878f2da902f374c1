/*
 * GoogleTest finds these PrintTo overloads by argument type and uses them to print Qt values in
 * failed checks.
 */
#pragma once

// Readable failure messages for Qt strings.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

inline void PrintTo(const QByteArray &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

// A list of a and b prints as [a] [b], an empty one as [].
inline void PrintTo(const QStringList &AList, std::ostream *AOut)
{
    *AOut << '[' << AList.join(QStringLiteral("] [")).toStdString() << ']';
}
