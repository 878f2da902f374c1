#pragma once

// Shared by the tests of the translation binding: language files in a temporary folder that
// the library reads as its numbered resources.

#include "TempDir.h"
#include "testsupport/LangFileText.h"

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

inline void PrintTo(const QStringList &AList, std::ostream *AOut)
{
    *AOut << '[' << AList.join(QStringLiteral("] [")).toStdString() << ']';
}
