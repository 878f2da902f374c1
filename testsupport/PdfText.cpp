/*
 * Runs poppler's tools as child processes and turns their standard output into a text or a list of
 * names. A missing tool, a timeout, a crash and a nonzero exit code all give the same empty
 * result, so a caller cannot tell them apart.
 */
#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>

namespace testsupport {

QString PdfText(const QString &AFile, const QStringList &AOptions)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    // Its warnings about a file go to the errors, never into the text.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The final "-" makes pdftotext write to standard output; without it the text would go to a
    // file.
    process.start(tool, AOptions + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), AFile,
                                               QStringLiteral("-")});
    // The wait also fails when the process could not start, and the exit code has a meaning only
    // after a normal exit.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList PdfFontFamilies(const QString &AFile)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(tool, {AFile});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    // A heading, a line of dashes, then a font a line, its name first.
    QStringList families;
    bool fonts = false;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (!fonts) {
            // The dashes line only turns collecting on and is itself skipped.
            fonts = line.startsWith(u'-');
            continue;
        }
        QString name = line.section(u' ', 0, 0);
        // Without a plus sign indexOf gives -1, so mid(0) keeps the whole name.
        name = name.mid(name.indexOf(u'+') + 1);
        name = name.section(u'-', 0, 0).section(u',', 0, 0);
        if (!name.isEmpty() && !families.contains(name))
            families << name;
    }
    families.sort();
    return families;
}

} // namespace testsupport
