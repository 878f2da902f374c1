// Scripts into PDF files in both modes, to a PDF-format printer, the save dialog's name,
// the cancel points and the failures that must leave no file.

#include "PrintingTestSupport.h"

#include "documents/Printing.h"
#include "documents/PrintPreviewForm.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/Screenshot.h"
#include "testsupport/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using Messageboxes::TScriptedMessageBoxes;

namespace {

QString In(const testsupport::TempDir &ADir, const QString &AName)
{
    return QDir(ADir.path()).filePath(AName);
}

QByteArray PdfInfo(const QString &APath)
{
    QByteArray info;
    // A failed run is reported with the tool's output but does not stop the caller, which goes on
    // with whatever text was collected.
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {APath}, &info)) << info.toStdString();
    return info;
}

// The page size pdfinfo reports, in points, to within one point (the writer rounds).
void ExpectPageSize(const QByteArray &AInfo, double AWidth, double AHeight)
{
    // The value reads like "595.3 x 841.9 pts (A4)", so after the split the width is part 0, the
    // letter x part 1 and the height part 2.
    const QString size = PdfInfoValue(AInfo, QStringLiteral("Page size"));
    const QStringList parts = size.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Guards the indexes below when the line is missing or shorter; it leaves this helper only,
    // not the calling test.
    ASSERT_GE(parts.size(), 3) << size.toStdString();
    EXPECT_NEAR(parts[0].toDouble(), AWidth, 1.0) << size.toStdString();
    EXPECT_NEAR(parts[2].toDouble(), AHeight, 1.0) << size.toStdString();
}

} // namespace

TEST_F(PrintingTest, ScriptLinesEndWithCrLfInUtf8)
{
    // The d is written as \x64 because a plain d after \xB3 would be read as one more hexadecimal
    // digit of that escape. The last line ends with CR LF too.
    EXPECT_EQ(ScriptBytes({QStringLiteral("<doc>"), QStringLiteral("Łódź"), QStringLiteral("</doc>")}),
              QByteArray("<doc>\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n</doc>\r\n"));
    // No lines give no bytes at all, not a lone line end.
    EXPECT_EQ(ScriptBytes({}), QByteArray());
}

TEST_F(PrintingTest, InitialParams)
{
    TPDFParams p;
    // Each field set here differs from its expected starting value, so the checks prove that
    // InitPDFParams overwrites old content.
    p.Orientation = poLandscape;
    p.PageWidth = 1;
    p.AsGraphics = true;
    p.AskForPath = true;
    InitPDFParams(p);
    EXPECT_EQ(p.Orientation, poPortrait);
    EXPECT_EQ(p.PageWidth, 210u);
    EXPECT_EQ(p.PageHeight, 297u);
    EXPECT_EQ(p.Resolution, 300u);
    EXPECT_FALSE(p.AsGraphics);
    EXPECT_FALSE(p.AskForPath);
}

TEST_F(PrintingTest, ParamsFromPrinterDescribeThePortraitPage)
{
    struct TCase
    {
        double Width, Height;
        bool Landscape;
        TPrinterOrientation Orientation;
        std::uint32_t PageWidth, PageHeight;
    };
    // Width and height always describe the upright sheet: the landscape row still expects 210 x
    // 297 and differs only in Orientation. Fractions of a millimetre are cut, not rounded, so
    // 210.7 gives 210.
    const TCase cases[] = {
        {210, 297, false, poPortrait, 210, 297},
        {210, 297, true, poLandscape, 210, 297},
        {148.5, 210.7, false, poPortrait, 148, 210},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << (c.Landscape ? " landscape" : ""));
        SetPaperMm(c.Width, c.Height);
        if (c.Landscape)
            FPrinter.setPageOrientation(QPageLayout::Landscape);
        TPDFParams p;
        // Set beforehand so that the last check can see it being reset.
        p.AsGraphics = true;
        InitPDFParamsFromPrinter(p);
        EXPECT_EQ(p.Orientation, c.Orientation);
        EXPECT_EQ(p.PageWidth, c.PageWidth);
        EXPECT_EQ(p.PageHeight, c.PageHeight);
        EXPECT_EQ(p.Resolution, 300u);
        EXPECT_FALSE(p.AsGraphics);
    }
}

TEST_F(PrintingTest, VectorPdfHasPagesTitleSizeAndText)
{
    // The written file is judged by separate command line tools, so a mistake in the writer cannot
    // hide behind the same mistake in a reader of its own.
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfimages");
    REQUIRE_TOOL("qpdf");
    testsupport::TempDir dir;
    const QString pdf = In(dir, QStringLiteral("raport.pdf"));
    TPDFParams params;
    InitPDFParams(params);
    // The path goes in as UTF-8 bytes, and the final false means that no progress window is shown.
    // Without a file nothing below makes sense, hence the fatal check.
    ASSERT_TRUE(
        SaveDocumentToPDF(TableReport(60, QStringLiteral("Zestawienie delegacji")), pdf.toUtf8(), params, false));

    const QByteArray info = PdfInfo(pdf);
    EXPECT_EQ(PdfInfoValue(info, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(PdfInfoValue(info, QStringLiteral("Title")), QStringLiteral("Zestawienie delegacji"));
    // Points are 1/72 inch: 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9.
    ExpectPageSize(info, 595.3, 841.9);

    QByteArray text;
    ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text));
    // Runs of spaces and line breaks become single spaces, so a phrase is found however the tool
    // arranged the text.
    const QString flat = QString::fromUtf8(text).simplified();
    // The number of the last of the 60 rows, so the table has been written to its end.
    EXPECT_TRUE(flat.contains(QStringLiteral("DK/60/2026"))) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Łódź, szkolenie"))) << flat.toStdString();

    QByteArray images;
    ASSERT_TRUE(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &images));
    // In this mode the pages are made of text and lines; a single picture in the list would mean
    // that something was drawn as an image.
    EXPECT_TRUE(PdfImageRows(images).isEmpty()) << images.toStdString();

    QByteArray check;
    EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &check)) << check.toStdString();
    EXPECT_TRUE(check.contains("No syntax or stream encoding errors")) << check.toStdString();
}

TEST_F(PrintingTest, PictureModeHasOneImageCoveringEachPage)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdfimages");
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("qpdf");
    testsupport::TempDir dir;
    const QString pdf = In(dir, QStringLiteral("obrazy.pdf"));
    TPDFParams params;
    InitPDFParams(params);
    // Switches from drawn text to one picture per page, at a resolution other than the default 300
    // to show that the setting is used.
    params.AsGraphics = true;
    params.Resolution = 150;
    ASSERT_TRUE(SaveDocumentToPDF(TableReport(100), pdf.toUtf8(), params, false));

    const QByteArray info = PdfInfo(pdf);
    EXPECT_EQ(PdfInfoValue(info, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(PdfInfoValue(info, QStringLiteral("Title")), QStringLiteral("Zestawienie delegacji"));

    QByteArray images;
    ASSERT_TRUE(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &images));
    const QStringList rows = PdfImageRows(images);
    // Fatal, because the loop reads one row for each of the three pages.
    ASSERT_EQ(rows.size(), 3) << images.toStdString();
    for (int i = 0; i < rows.size(); ++i) {
        // page num type width height ...: one picture per page, of 210 x 297 mm at 150 dpi.
        const QStringList cells = rows[i].split(QLatin1Char(' '));
        ASSERT_GE(cells.size(), 5);
        EXPECT_EQ(cells[0], QString::number(i + 1));
        // Pixel sizes are cut down: 210 / 25.4 * 150 = 1240.2 gives 1240, and 297 / 25.4 * 150 =
        // 1753.9 gives 1753.
        EXPECT_EQ(cells[3], QStringLiteral("1240"));
        EXPECT_EQ(cells[4], QStringLiteral("1753"));
        // Its resolution on the page: the picture covers the whole page.
        EXPECT_TRUE(rows[i].contains(QStringLiteral(" 150 150 "))) << rows[i].toStdString();
    }
    QByteArray text;
    ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text));
    // The pages hold pictures only, so there must be no text to extract; any found here would have
    // been drawn beside the picture.
    EXPECT_TRUE(QString::fromUtf8(text).trimmed().isEmpty()) << text.toStdString();
    QByteArray check;
    EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &check)) << check.toStdString();

    // One page as a picture, to be looked at.
    if (ToolInstalled(QStringLiteral("pdftoppm"))) {
        // The name carries no extension, because pdftoppm adds .png itself; the check after the
        // run therefore looks for the name with it.
        const QString base = QDir(ScreenshotFolder()).filePath(QStringLiteral("picture-mode-page"));
        // The folder must exist before the tool runs, as the tool writes straight into it.
        QDir().mkpath(ScreenshotFolder());
        EXPECT_TRUE(
            RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                 QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("60"),
                                                 QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base}));
        EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral(".png")));
    }
}

TEST_F(PrintingTest, LandscapePageAndSurface)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdfimages");
    testsupport::TempDir dir;
    const QString pdf = In(dir, QStringLiteral("poziomo.pdf"));
    TPDFParams params;
    InitPDFParams(params);
    // PageWidth and PageHeight stay at 210 x 297, and the orientation alone turns the sheet. The
    // script has to match it, so the report is laid out for 297 x 210.
    params.Orientation = poLandscape;
    params.AsGraphics = true;
    ASSERT_TRUE(SaveDocumentToPDF(TableReport(5, QStringLiteral("Poziomo"), 297, 210), pdf.toUtf8(), params, false));
    // The same A4 numbers with the sides exchanged.
    ExpectPageSize(PdfInfo(pdf), 841.9, 595.3);
    QByteArray images;
    ASSERT_TRUE(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &images));
    const QStringList rows = PdfImageRows(images);
    ASSERT_EQ(rows.size(), 1) << images.toStdString();
    const QStringList cells = rows[0].split(QLatin1Char(' '));
    // At the default 300 dpi: 297 / 25.4 * 300 = 3507.9 is cut to 3507, and 210 / 25.4 * 300 =
    // 2480.3 to 2480.
    EXPECT_EQ(cells[3], QStringLiteral("3507"));
    EXPECT_EQ(cells[4], QStringLiteral("2480"));
}

TEST_F(PrintingTest, StreamAndTextFormsWriteTheSameDocument)
{
    REQUIRE_TOOL("pdfinfo");
    testsupport::TempDir dir;
    const QStringList lines = TableReport(50);
    QByteArray bytes = ScriptBytes(lines);
    // QBuffer works on the array it is given and does not copy it, so bytes must live as long as
    // the stream. It is handed over without being opened.
    QBuffer stream(&bytes);
    TPDFParams params;
    InitPDFParams(params);
    ASSERT_TRUE(SaveDocumentToPDF(stream, In(dir, QStringLiteral("a.pdf")).toUtf8(), params, false));
    // Joining leaves no line end after the last line, unlike ScriptBytes; the document must not
    // depend on it.
    ASSERT_TRUE(SaveDocumentToPDF(lines.join(QStringLiteral("\r\n")), In(dir, QStringLiteral("b.pdf")).toUtf8(), params,
                                  false));
    EXPECT_EQ(PdfInfoValue(PdfInfo(In(dir, QStringLiteral("a.pdf"))), QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(PdfInfoValue(PdfInfo(In(dir, QStringLiteral("b.pdf"))), QStringLiteral("Pages")), QStringLiteral("2"));
}

// A script handed over as bytes is the same document as its lines: the same pages, title and
// text; the renderer reads the bytes where they are.
TEST_F(PrintingTest, ScriptBytesWriteTheSameDocumentAsTheLines)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftotext");
    testsupport::TempDir dir;
    // The angle brackets are markup characters, so this title shows that both ways in keep them as
    // plain text.
    const QStringList lines = TableReport(60, QStringLiteral("Zestawienie <kosztów>"));
    const QString fromLines = In(dir, QStringLiteral("linie.pdf")), fromBytes = In(dir, QStringLiteral("bajty.pdf"));
    TPDFParams params;
    InitPDFParams(params);
    ASSERT_TRUE(SaveDocumentToPDF(lines, fromLines.toUtf8(), params, false));
    ASSERT_TRUE(SaveDocumentBytesToPDF(ScriptBytes(lines), fromBytes.toUtf8(), params, false));
    const QByteArray a = PdfInfo(fromLines), b = PdfInfo(fromBytes);
    // Only chosen values are compared, since the full report also has lines, such as the creation
    // time, that may differ between two files.
    for (const char *key : {"Pages", "Title", "Page size"}) {
        SCOPED_TRACE(key);
        // Two missing values would be equal as well, so each must first be present.
        EXPECT_FALSE(PdfInfoValue(a, QLatin1String(key)).isEmpty());
        EXPECT_EQ(PdfInfoValue(a, QLatin1String(key)), PdfInfoValue(b, QLatin1String(key)));
    }
    QByteArray textA, textB;
    ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {fromLines, QStringLiteral("-")}, &textA));
    ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {fromBytes, QStringLiteral("-")}, &textB));
    EXPECT_TRUE(textA.contains("Zestawienie <kosztów>"));
    EXPECT_EQ(textA, textB);

    // Bytes that are no document write no file.
    const QString broken = In(dir, QStringLiteral("zly.pdf"));
    // Refusing the input takes two things: the result false, and no empty or partial file under
    // the given name.
    EXPECT_FALSE(SaveDocumentBytesToPDF(QByteArray("no markup at all"), broken.toUtf8(), params, false));
    EXPECT_FALSE(QFileInfo::exists(broken));
}

TEST_F(PrintingTest, SaveDialogProposesTheTitleAndAsksBeforeOverwriting)
{
    testsupport::TempDir dir;
    const QString chosen = In(dir, QStringLiteral("wybrany.pdf"));
    TScriptedFileDialogs dialogs;
    // The answers are used up in order, one for each of the three saves below: two names and then
    // a cancel.
    dialogs.Answer(chosen).Answer(In(dir, QStringLiteral("drugi.pdf"))).Cancel();
    TPDFParams params;
    InitPDFParams(params);
    params.AskForPath = true;
    const QStringList lines = TableReport(3, QStringLiteral("Delegacja 1/2026: rozliczenie\\korekta"));
    // A new run: the name is proposed in the start folder, never in the working folder.
    FileDialogs::SetLastFolder(QString());
    // Read after the last folder has been cleared, so it is the folder a first run would start in.
    const QString start = FileDialogs::StartFolder();
    // A name made of blanks counts as none, so the proposal comes from the document's title.
    ASSERT_TRUE(SaveDocumentToPDF(lines, QByteArray("  "), params, false));
    // The chosen path comes back to the caller through the parameters.
    EXPECT_EQ(params.UsersPath, chosen.toUtf8());
    EXPECT_TRUE(QFileInfo(chosen).size() > 0);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    const FileDialogs::TFileDialogRequest &first = dialogs.Requests()[0];
    EXPECT_EQ(first.Kind, FileDialogs::TFileDialogKind::fdSave);
    // The slash, the colon and the backslash of the title cannot stand in a file name and each
    // becomes an underscore; the spaces stay.
    EXPECT_EQ(first.Directory, QDir(start).filePath(QStringLiteral("Delegacja 1_2026_ rozliczenie_korekta.pdf")));
    EXPECT_TRUE(first.ConfirmOverwrite);
    EXPECT_EQ(first.DefaultSuffix, QStringLiteral("pdf"));
    EXPECT_TRUE(first.Filter.startsWith(QStringLiteral("Pliki PDF (*.pdf)")));

    // A given name is proposed as it is, in the folder of the previous choice.
    ASSERT_TRUE(SaveDocumentToPDF(lines, QByteArray("raport"), params, false));
    // The missing extension is added, and the folder is that of the first answer, no longer the
    // start folder.
    EXPECT_EQ(dialogs.Requests()[1].Directory, In(dir, QStringLiteral("raport.pdf")));
    EXPECT_TRUE(QFileInfo::exists(In(dir, QStringLiteral("drugi.pdf"))));

    // Cancel writes nothing and fails.
    params.UsersPath = "poprzedni";
    EXPECT_FALSE(SaveDocumentToPDF(lines, QByteArray("raport.pdf"), params, false));
    EXPECT_EQ(dialogs.Requests()[2].Directory, In(dir, QStringLiteral("raport.pdf")));
    EXPECT_EQ(params.UsersPath, QByteArray("poprzedni"));
    // Just the files of the first two answers; the cancelled save left nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(PrintingTest, ProposedNames)
{
    // The title serves only when no name is given. Blanks around a given name are cut off, and an
    // extension already there is kept in any letter case, so "plik.PDF" does not turn into
    // "plik.PDF.pdf".
    EXPECT_EQ(ProposedPDFFileName("", QStringLiteral("A/B\\C:D")), QStringLiteral("A_B_C_D.pdf"));
    EXPECT_EQ(ProposedPDFFileName(" plik ", QStringLiteral("Tytuł")), QStringLiteral("plik.pdf"));
    EXPECT_EQ(ProposedPDFFileName("plik.PDF", QStringLiteral("Tytuł")), QStringLiteral("plik.PDF"));
}

TEST_F(PrintingTest, UnwritableTargetGivesAnErrorBoxAndNoFile)
{
    testsupport::TempDir dir;
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    TPDFParams params;
    InitPDFParams(params);
    // The folder "brak" is never created, so the target cannot be opened for writing. The last
    // check of the test shows that the job did not create the folder either.
    const QString missing = In(dir, QStringLiteral("brak/raport.pdf"));
    EXPECT_FALSE(SaveDocumentToPDF(TableReport(3), missing.toUtf8(), params, false));
    ASSERT_EQ(boxes.Shown().size(), 1);
    // The program's own words, the name in quotes, whatever the locale.
    EXPECT_EQ(QStringLiteral("Nie można utworzyć pliku „%1”: folder nie istnieje.").arg(missing),
              boxes.Shown()[0].Request.Text);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(PrintingTest, ExistingFileStaysWhenTheJobFails)
{
    testsupport::TempDir dir;
    const QString pdf = In(dir, QStringLiteral("raport.pdf"));
    {
        // The inner block closes the file, so its content is on disk and nothing holds it open
        // when the job starts.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("poprzednia wersja");
    }
    TPDFParams params;
    InitPDFParams(params);
    // Markup the renderer cannot read ends the job before anything is written.
    EXPECT_FALSE(SaveDocumentToPDF(QStringLiteral("to nie jest dokument"), pdf.toUtf8(), params, false));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("poprzednia wersja"));
    // The old file is also the only one, so no half-written helper file stays beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(PrintingTest, CancelInTheProgressWindowEndsTheJobWithoutAFile)
{
    testsupport::TempDir dir;
    const QString pdf = In(dir, QStringLiteral("raport.pdf"));
    // The timer below uses PreviewProgressWnd, so the windows must exist before the job starts.
    CreatePrintPreviewWindows();
    TPDFParams params;
    InitPDFParams(params);
    bool shown = false;
    QString caption;
    // Fires while the job below processes events. The state is noted before the click, because the
    // cancel hides the window, and the checks after the job could no longer see it.
    QTimer::singleShot(0, [&] {
        shown = PreviewProgressWnd->isVisible();
        caption = PreviewProgressWnd->windowTitle();
        PreviewProgressWnd->BCancel->click();
    });
    // The long table keeps the job busy enough for the cancel to arrive before it ends.
    EXPECT_FALSE(SaveDocumentToPDF(TableReport(200), pdf.toUtf8(), params, true));
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, QStringLiteral("Dokument PDF"));
    EXPECT_FALSE(PreviewProgressWnd->isVisible());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The next job goes on as usual.
    EXPECT_TRUE(SaveDocumentToPDF(TableReport(3), pdf.toUtf8(), params, true));
    // A cancel remembered from the previous job would stop this one as well, so the file shows
    // that it was forgotten.
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_FALSE(PreviewProgressWnd->isVisible());
}

TEST_F(PrintingTest, ProgressWindowTextsOfEachJob)
{
    CreatePrintPreviewWindows();
    struct TCase
    {
        // A pointer to the member function that prepares the window for one kind of job, so a
        // single loop can cover all three.
        void (TPreviewProgressWnd::*Set)();
        const char *Caption, *Message;
    };
    const TCase cases[] = {
        {&TPreviewProgressWnd::SetForPrinting, "Druk", "Trwa generowanie wydruku dokumentu..."},
        {&TPreviewProgressWnd::SetForPreview, "Podgląd", "Trwa generowanie podglądu dokumentu..."},
        {&TPreviewProgressWnd::SetForPDF, "Dokument PDF", "Trwa generowanie dokumentu PDF..."},
    };
    for (const TCase &c : cases) {
        (PreviewProgressWnd->*c.Set)();
        EXPECT_EQ(PreviewProgressWnd->windowTitle(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(PreviewProgressWnd->LMessage->text(), QString::fromUtf8(c.Message));
    }
    // The loop ended with the PDF texts; the preview's are set again for the screenshot.
    PreviewProgressWnd->SetForPreview();
    SaveScreenshot(PreviewProgressWnd, QStringLiteral("preview-progress-window"));
}

TEST_F(PrintingTest, PrintsToAPdfFormatPrinter)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftotext");
    testsupport::TempDir dir;
    struct TCase
    {
        // Pages count from one. A zero in First means from the start and a zero in Last means to
        // the end, so 0, 0 prints the whole document.
        int First, Last;
        bool Ok;
        const char *Pages;
        const char *Text;
    };
    // The report has three pages. 2, 0 prints pages 2 and 3, two in all; 4, 5 lies past the end
    // and 3, 2 runs backward, so both are refused. Pages is text because it is compared with what
    // pdfinfo prints.
    const TCase cases[] = {
        {0, 0, true, "3", "DK/100/2026"}, {2, 2, true, "1", "DK/60/2026"}, {2, 0, true, "2", "DK/100/2026"},
        {4, 5, false, nullptr, nullptr},  {3, 2, false, nullptr, nullptr},
    };
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.First << ".." << c.Last);
        // Each case writes a file of its own, so a page count cannot come from the output of the
        // case before.
        const QString pdf = In(dir, QStringLiteral("druk%1.pdf").arg(++n));
        FPrinter.setOutputFileName(pdf);
        EXPECT_EQ(PrintDocument(TableReport(100, QStringLiteral("Wydruk próbny")), false, c.First, c.Last), c.Ok);
        // A refused range has no file to read, and its Pages and Text are null, so the checks
        // below must not be reached.
        if (!c.Ok)
            continue;
        const QByteArray info = PdfInfo(pdf);
        EXPECT_EQ(PdfInfoValue(info, QStringLiteral("Pages")), QString::fromLatin1(c.Pages));
        EXPECT_EQ(PdfInfoValue(info, QStringLiteral("Title")), QStringLiteral("Wydruk próbny"));
        QByteArray text;
        ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text));
        // For the range 2, 2 this is a row from the second page, which shows that the right page
        // was printed and not just the right number of pages.
        EXPECT_TRUE(text.contains(c.Text)) << text.toStdString();
    }
}
