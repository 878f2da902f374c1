#include "PrintingTestSupport.h"

#include "bindings/Docrenderer.h"
#include "bindings/Guitransl.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "shell/Messageboxes.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

QStringList TableReport(int ARows, const QString &ATitle, int APageWidth, int APageHeight)
{
    QStringList fields{"Lp", "Numer", "Osoba", "Cel podróży", "Data", "Kwota"};
    for (int i = 1; i <= ARows; ++i)
        fields << QString::number(i) << QStringLiteral("DK/%1/2026").arg(i)
               << QStringLiteral("Jan Kowalski %1").arg(i % 37) << QStringLiteral("Łódź, szkolenie %1").arg(i % 11)
               << QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
               << QStringLiteral("%1,%2").arg(100 + i * 7).arg(i % 100, 2, 10, QLatin1Char('0'));
    QStringList lines;
    TTableScriptParams p;
    InitTableScriptParams(p);
    p.Fields = &fields;
    p.Output = &lines;
    p.ColCount = 6;
    p.ColWidths = {0.5, 1.2, 1.5, 2.5, 1, 1};
    p.ColAligns = {2, 0, 0, 0, 1, 2};
    p.HasHeadingRow = true;
    p.Title = ATitle.toUtf8();
    p.FontName = "Arial";
    p.FontSize = 11;
    p.BorderWidth = 0.1;
    p.PageWidth = APageWidth;
    p.PageHeight = APageHeight;
    p.PageMargins = TPageMargins{20, 25, 20, 25};
    p.Footer = QStringLiteral("#pagenum#");
    p.FooterTop = -10;
    p.FooterAlign = 1;
    p.OutputForm = tsPDF;
    MakeTableScript(p);
    return lines;
}

bool ToolInstalled(const QString &ATool)
{
    return !QStandardPaths::findExecutable(ATool).isEmpty();
}

bool RunTool(const QString &ATool, const QStringList &AArguments, QByteArray *AOutput, int *AExitCode)
{
    const QString program = QStandardPaths::findExecutable(ATool);
    if (program.isEmpty())
        return false;
    QProcess process;
    process.start(program, AArguments);
    if (!process.waitForFinished(120000))
        return false;
    if (AOutput)
        *AOutput = process.readAllStandardOutput() + process.readAllStandardError();
    if (AExitCode)
        *AExitCode = process.exitCode();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString PdfInfoValue(const QByteArray &AInfo, const QString &AKey)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(AKey)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(AInfo));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QStringList PdfImageRows(const QByteArray &AList)
{
    QStringList rows;
    const QStringList lines = QString::fromUtf8(AList).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two heading lines: the column names and a rule.
    for (int i = 2; i < lines.size(); ++i)
        rows << lines[i].simplified();
    return rows;
}

void PrintingTest::SetUp()
{
    DocumentsTest::SetUp();
    if (!DocRendererLoaded())
        InitDocRenderer("docrender.dll");
    ASSERT_TRUE(GTL_LoadShellRes(10002));
    Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
}

void PrintingTest::TearDown()
{
    Messageboxes::SetTitleSource({});
    if (PreviewProgressWnd)
        PreviewProgressWnd->hide();
    DocumentsTest::TearDown();
}
