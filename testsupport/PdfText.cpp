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
    process.start(tool, AOptions + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), AFile,
                                               QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace testsupport
