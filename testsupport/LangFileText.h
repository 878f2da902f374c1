#pragma once

// A language file as shipped: byte-order mark, the lines with CR LF line ends.

#include <QByteArray>
#include <QStringList>

inline QByteArray LangFile(const QStringList &ALines)
{
    return QByteArray("\xEF\xBB\xBF") + ALines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}
