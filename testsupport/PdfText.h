#pragma once

// The words and fonts of a PDF file as poppler's pdftotext and pdffonts read them, for the
// tests of printing and PDF output.

#include <QString>
#include <QStringList>

namespace testsupport {

// The text of AFile in UTF-8; empty when pdftotext is missing or cannot read the file.
// AOptions go before the file name ("-layout" keeps the page's columns side by side).
QString PdfText(const QString &AFile, const QStringList &AOptions = {});

// The families of the fonts AFile sets its text in, each once and sorted, as poppler's
// pdffonts names them without the subset's tag and the style ("LiberationSans" of
// "ABCDEF+LiberationSans-Bold"); empty when pdffonts is missing or cannot read the file.
QStringList PdfFontFamilies(const QString &AFile);

} // namespace testsupport
