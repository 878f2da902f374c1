#pragma once

// Shared by the printing, preview and signing tests: the rendering and translation modules,
// table reports of a chosen length and the PDF tools of poppler and qpdf.

#include "DocumentsTestSupport.h"
#include "testsupport/ExternalTools.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A six-column report of ARows rows on A4 (about 40 rows a page) with the title ATitle.
QStringList TableReport(int ARows, const QString &ATitle = QStringLiteral("Zestawienie delegacji"),
                        int APageWidth = 210, int APageHeight = 297);

// Skips the running test with a clear message when a tool is not installed (on CI they are,
// through scripts/install-deps.sh).
#define REQUIRE_TOOL(tool)                                                                                             \
    do {                                                                                                               \
        if (!ToolInstalled(QStringLiteral(tool)))                                                                      \
            GTEST_SKIP() << tool << " is not installed; scripts/install-deps.sh installs it";                          \
    } while (false)

// The value of a "Key:   value" line of pdfinfo.
QString PdfInfoValue(const QByteArray &AInfo, const QString &AKey);
// The image lines of pdfimages -list.
QStringList PdfImageRows(const QByteArray &AList);

class PrintingTest : public DocumentsTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};
