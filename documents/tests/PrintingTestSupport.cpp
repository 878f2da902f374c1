/*
 * Builds sample reports, picks values out of the text printed by PDF tools, and prepares the
 * program around each printing test. SetUp loads the renderer only if it is not loaded yet, then
 * the shell texts and a fixed message title. TearDown takes that title back before the base class
 * cleans up.
 */
#include "PrintingTestSupport.h"
#include "testsupport/TableReportSample.h"

#include "bindings/Docrenderer.h"
#include "bindings/Guitransl.h"
#include "documents/PrintPreviewForm.h"
#include "shell/Messageboxes.h"

#include <QRegularExpression>

QStringList TableReport(int ARows, const QString &ATitle, int APageWidth, int APageHeight)
{
    return TableReportScript(ARows, ATitle, APageWidth, APageHeight, QStringLiteral("Łódź, szkolenie"));
}

QString PdfInfoValue(const QByteArray &AInfo, const QString &AKey)
{
    // The key is escaped to match literally, and ^ and $ work per line: "Page size:  595 x 842 pts
    // (A4)" gives "595 x 842 pts (A4)".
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
