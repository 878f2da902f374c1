// Documents on a machine without any printer: pages, previews and PDF files take the PDF page
// (A4 portrait); printing on paper says that there is no printer and offers a PDF instead.

#include "PrintingTestSupport.h"

#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "documents/Printing.h"
#include "shell/Messageboxes.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

using Messageboxes::TScriptedMessageBoxes;

namespace {

// Takes the place of the real printer probe, so the tests give the same result on a machine that
// has printers.
bool NoPrinters()
{
    return false;
}

// Both sources of a printer are switched off: the one set by the program and the one found by the
// probe. Clearing only one is not enough, since ASetPrinterStillPrints shows that a set printer
// counts even while the probe says no.
class NoPrinter : public PrintingTest
{
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        SetCurrentPrinter(nullptr);
        FPreviousProbe = SetPrinterProbe(&NoPrinters);
    }
    void TearDown() override
    {
        // The probe outlives the test, so the former one goes back before the base cleanup;
        // otherwise later tests in the same process would find no printer.
        SetPrinterProbe(FPreviousProbe);
        PrintingTest::TearDown();
    }

    TPrinterProbe FPreviousProbe = nullptr;
};

} // namespace

TEST_F(NoPrinter, PagesArePdfPagesA4Portrait)
{
    EXPECT_FALSE(PrinterInstalled());
    double w = 0, h = 0;
    GetPrintablePageDimensionsMm(w, h);
    EXPECT_EQ(w, 210);
    EXPECT_EQ(h, 297);
    EXPECT_TRUE(IsPaperA4());

    TTableScriptParams table;
    InitTableScriptParams(table);
    EXPECT_EQ(table.PageWidth, 210);
    EXPECT_EQ(table.PageHeight, 297);

    TPDFParams fromPrinter;
    // Zeroed first, so that 210 and 297 below can only come from InitPDFParamsFromPrinter.
    fromPrinter.PageWidth = fromPrinter.PageHeight = 0;
    InitPDFParamsFromPrinter(fromPrinter);
    EXPECT_EQ(fromPrinter.Orientation, poPortrait);
    EXPECT_EQ(fromPrinter.PageWidth, 210u);
    EXPECT_EQ(fromPrinter.PageHeight, 297u);
}

TEST_F(NoPrinter, ThePreviewOpensAndItsPrinterButtonSaysThereIsNone)
{
    CreatePrintPreviewWindows();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    TScriptedModalRunner runner;
    int pages = 0;
    // The steps run while the preview is open. The printer button brings up the message box, which
    // takes the queued IDOK, and BClose then ends the modal window so that PreviewDocument can
    // return.
    runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *w = static_cast<TPrintPreviewWnd *>(AForm);
                      pages = w->PageCount();
                      w->BPrinter->click();
                      w->BClose->click();
                  }));
    QStringList script = TableReport(100);
    // At about 40 rows a page, 100 rows fill two pages and part of a third, hence the 3 pages. The
    // 2 is the result after BClose.
    EXPECT_EQ(PreviewDocument(script, false), 2);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, NoPrinterSetupText());
    EXPECT_TRUE(NoPrinterText().contains(QStringLiteral("nie ma zainstalowanej drukarki")));
}

TEST_F(NoPrinter, APdfFileIsWrittenOnTheA4Page)
{
    REQUIRE_TOOL("pdfinfo");
    testsupport::TempDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("zestawienie.pdf"));
    TPDFParams params;
    InitPDFParamsFromPrinter(params);
    ASSERT_TRUE(SaveDocumentToPDF(TableReport(10), path.toUtf8(), params, false));
    QByteArray info;
    ASSERT_TRUE(RunTool(QStringLiteral("pdfinfo"), {path}, &info)) << info.constData();
    EXPECT_TRUE(PdfInfoValue(info, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")))
        << info.constData();
}

// Printing on paper: the question, then what each answer leads to.
TEST_F(NoPrinter, PrintingOffersAPdfInstead)
{
    REQUIRE_TOOL("pdftotext");
    // ChooseFile matters only after IDYES. The last case agrees to the PDF but leaves the save
    // dialog without a name, so it must end like a refusal, with no file and nothing opened.
    const struct
    {
        const char *Name;
        int Answer;
        bool ChooseFile;
        bool Written;
    } cases[] = {
        {"declined", IDNO, false, false},
        {"accepted", IDYES, true, true},
        {"save dialog cancelled", IDYES, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        testsupport::TempDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("wydruk.pdf"));
        TScriptedMessageBoxes boxes;
        boxes.Answer(c.Answer);
        TScriptedFileDialogs dialogs;
        // After IDNO no dialog may appear, so no answer is queued; the request count below checks
        // this.
        if (c.Answer == IDYES)
            dialogs.Answer(c.ChooseFile ? path : QString());
        TRecordingOpener opener;
        // False even when the PDF is written: the result tells whether the document was printed,
        // and a PDF offered instead does not count.
        EXPECT_FALSE(PrintDocument(TableReport(10, QStringLiteral("Zestawienie bez drukarki")), false));
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(NoPrinterText()));
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(QStringLiteral("jako plik PDF?")));
        EXPECT_EQ(dialogs.Requests().size(), c.Answer == IDYES ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(path), c.Written);
        EXPECT_EQ(opener.Opened().size(), c.Written ? 1 : 0);
        if (c.Written) {
            EXPECT_EQ(opener.Opened()[0].toLocalFile(), path);
            QByteArray text;
            // The "-" sends the extracted text to standard output, where RunTool collects it.
            ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &text));
            EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("Zestawienie bez drukarki")));
        }
    }
}

// A printer set by the program is used as it is: nothing is asked.
TEST_F(NoPrinter, ASetPrinterStillPrints)
{
    testsupport::TempDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("drukarka.pdf"));
    // Output goes to a file, so the test needs no real device and can tell from the file size that
    // something was printed.
    FPrinter.setOutputFileName(path);
    SetCurrentPrinter(&FPrinter);
    EXPECT_TRUE(PrinterInstalled());
    TScriptedMessageBoxes boxes;
    EXPECT_TRUE(PrintDocument(TableReport(10), false));
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_GT(QFileInfo(path).size(), 0);
    // FPrinter belongs to the fixture, so it must not keep a path inside this test's temporary
    // folder.
    FPrinter.setOutputFileName(QString());
}
