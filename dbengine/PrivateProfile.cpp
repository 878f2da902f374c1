#include "PrivateProfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace PrivateProfile {

namespace {

QStringList ReadLines(const QString &AFile, bool *AExists = nullptr)
{
    QFile f(AFile);
    if (AExists)
        *AExists = f.exists();
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IsSectionLine(const QString &ALine, QString *AName)
{
    const QString t = ALine.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *AName = t.mid(1, close - 1).trimmed();
    return true;
}

// The key of a "key=value" line, or an empty text.
QString KeyOf(const QString &ALine)
{
    const int eq = ALine.indexOf(QLatin1Char('='));
    return eq > 0 ? ALine.left(eq).trimmed() : QString();
}

} // namespace

QString ReadString(const QString &AFile, const QString &ASection, const QString &AKey, const QString &ADefault)
{
    const QStringList lines = ReadLines(AFile);
    bool inSection = false;
    for (const QString &line : lines) {
        QString name;
        if (IsSectionLine(line, &name)) {
            inSection = name.compare(ASection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inSection && KeyOf(line).compare(AKey, Qt::CaseInsensitive) == 0 && !KeyOf(line).isEmpty()) {
            QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
            // A value in matching quotes is given without them.
            if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
                && value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return ADefault;
}

int ReadInteger(const QString &AFile, const QString &ASection, const QString &AKey, int ADefault)
{
    const QString text = ReadString(AFile, ASection, AKey);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : ADefault;
}

bool WriteString(const QString &AFile, const QString &ASection, const QString &AKey, const QString &AValue)
{
    QStringList lines = ReadLines(AFile);
    const QString entry = AKey + QLatin1Char('=') + AValue;
    int sectionStart = -1;
    int insertAt = -1;
    bool written = false;
    for (int i = 0; i < lines.size() && !written; ++i) {
        QString name;
        if (IsSectionLine(lines[i], &name)) {
            if (sectionStart >= 0)
                break; // the next section begins
            if (name.compare(ASection, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (!KeyOf(lines[i]).isEmpty() && KeyOf(lines[i]).compare(AKey, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            written = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (!written) {
        if (sectionStart < 0) {
            lines << QLatin1Char('[') + ASection + QLatin1Char(']') << entry;
        } else {
            lines.insert(insertAt, entry);
        }
    }
    QSaveFile f(AFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray data;
    for (const QString &line : lines)
        data += line.toUtf8() + "\r\n";
    if (f.write(data) != data.size())
        return false;
    return f.commit();
}

} // namespace PrivateProfile
