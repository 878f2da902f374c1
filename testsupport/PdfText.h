#pragma once

// The words of a PDF file as poppler's pdftotext reads them, for the tests of printing and
// PDF output.

#include <QString>
#include <QStringList>

namespace testsupport {

// The text of AFile in UTF-8; empty when pdftotext is missing or cannot read the file.
// AOptions go before the file name ("-layout" keeps the page's columns side by side).
QString PdfText(const QString &AFile, const QStringList &AOptions = {});

} // namespace testsupport
