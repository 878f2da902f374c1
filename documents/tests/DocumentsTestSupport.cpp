#include "DocumentsTestSupport.h"

#include "bindings/Strconv.h"
#include "documents/DocPreprocessorBase.h"

#include <QPageSize>

void DocumentsTest::SetUp()
{
    if (!Strconv::StrConvLoaded())
        Strconv::InitStrConv("strconv.so");
    FPrinter.setOutputFormat(QPrinter::PdfFormat);
    FPrinter.setFullPage(true);
    SetPaperMm(210, 297);
    SetCurrentPrinter(&FPrinter);
}

void DocumentsTest::TearDown()
{
    SetCurrentPrinter(nullptr);
}

void DocumentsTest::SetPaperMm(double AWidth, double AHeight)
{
    FPrinter.setPageOrientation(QPageLayout::Portrait);
    FPrinter.setPageSize(QPageSize(QSizeF(AWidth, AHeight), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    FPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
