// The export and print parameter windows and the list exports: CSV, HTML and spreadsheet
// files against golden files, PDF, printing, and the batch PDF output.

#include "ObjectListTestSupport.h"
#include "ResultBuilder.h"

#include "documents/DocPreprocessorBase.h"
#include "documents/Printing.h"
#include "shell/FontNames.h"

#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedModalRunner.h"
#include "ScriptedFileDialogs.h"
#include "ProgressWatch.h"
#include "RecordingOpener.h"
#include "TempDir.h"
#include "TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

using Messageboxes::TScriptedMessageBoxes;

namespace {

// The bytes must equal the golden file; a missing golden file is written beside the
// screenshots for a person to check and fails the test.
void ExpectGolden(const QString &AName, const QByteArray &AActual)
{
    // The comparison is byte for byte, so line endings and a byte order mark count too. When the
    // golden file is missing, the function returns after reporting the failure and does not
    // compare against a file that is not there.
    const QString golden = QStringLiteral(WINDOWS_TEST_GOLDEN) + QLatin1Char('/') + AName;
    if (!QFileInfo::exists(golden)) {
        const QString out = ScreenshotFolder() + QStringLiteral("/../golden-actual");
        QDir().mkpath(out);
        QFile f(out + QLatin1Char('/') + AName);
        if (f.open(QIODevice::WriteOnly))
            f.write(AActual);
        ADD_FAILURE() << "no golden file " << golden.toStdString() << "; the output is in " << out.toStdString();
        return;
    }
    EXPECT_EQ(AActual, ListTest::ReadAll(golden)) << AName.toStdString();
}

// The match is made by the column id kept in each box's "Tag" property, not by its caption or
// position. The result is null for a column the window does not offer, and callers use it
// directly, so they must ask for an offered column.
QCheckBox *Box(TExportReportBaseWnd *AWnd, std::int32_t AColumn)
{
    for (QCheckBox *box : AWnd->FColumnBoxes)
        if (box->property("Tag").toInt() == AColumn)
            return box;
    return nullptr;
}

// A list that closes its tables with a summary row of its own.
class TSummaryListWnd : public TTestListWnd
{
public:
    // One cell is added for each heading, so the row is as wide as the table: with three columns
    // the cells are the title, "1" and "2". The title holds angle brackets, an ampersand and
    // quotes so that the exports have to escape them.
    bool AfterGetRows(QStringList &ALines, bool, const TColsRange &AColumns, TTableScriptType) override
    {
        QStringList heading;
        GetHeaderText(heading, AColumns);
        for (qsizetype i = 0; i < heading.size(); ++i)
            ALines << (i == 0 ? QStringLiteral("Razem <wszystko> & \"nic\"") : QString::number(i));
        return true;
    }
};

// The table script of a list made the whole-table way: every cell gathered by
// FillTableScriptParams, then MakeTableScript; in the bytes the renderer and the files take.
QByteArray WholeTable(TObjectListBaseWnd *AList, TTableScriptType AForm, TExportReportBaseWnd *AWindow)
{
    // The parameters only point at these two lists, so both must live until MakeTableScript has
    // finished and the output has been turned into bytes. AWindow may be null, as it is for the
    // print document.
    QStringList fields, output;
    TTableScriptParams p;
    p.OutputForm = AForm;
    InitTableScriptParams(p);
    p.Fields = &fields;
    p.Output = &output;
    AList->FillTableScriptParams(p, AWindow);
    // The print format, with settings such as font and margins, is loaded just for the two paged
    // forms; the HTML and spreadsheet tables are made without it.
    if (AForm == tsDocRender || AForm == tsPDF)
        AList->LoadPrintFormat(p);
    MakeTableScript(p);
    return ScriptBytes(output);
}

// The CSV lines of the grid with the window's settings, gathered whole.
QByteArray WholeCsv(TObjectListBaseWnd *AList, TCsvReportWnd *AWindow)
{
    // The settings are read from the window as it stands now. The comparison therefore holds only
    // if this is called after the export and before anything changes the window's choices.
    const TSelectResultFrameCsvSettings settings = TObjectListBaseWnd::CsvSettingsOf(AWindow);
    QList<QByteArray> lines;
    AList->SelectResultFrame->WriteCsv(lines, settings);
    QByteArray bytes;
    // Every line gets its own line end, the last one included, so the file ends with a line break.
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

class ListExportTest : public ObjectListTest
{
protected:
    // Three trips, four visible columns with fixed proportions, shown at a fixed size.
    TTestListWnd *MakeExportList()
    {
        // MakeList adds three trips to whatever the database already holds, so a test that wants
        // an extra row must store it before calling this.
        TTestListWnd *wnd = MakeList(3);
        TColsRange visible;
        visible << TRIP_SEQNO << TRIP_PERSON << TRIP_BEGIN << TRIP_TOTALCOST;
        wnd->SelectResultFrame->SetVisibleColumns(visible);
        // There is one ratio for each of the four visible columns, and together they make 1. The
        // grid is filled again afterwards because its columns have changed since MakeList filled
        // it.
        const std::vector<double> ratios{0.25, 0.25, 0.25, 0.25};
        wnd->SelectResultFrame->SetColumnRatios(&ratios);
        wnd->SelectResultFrame->FillColumnDecimals(2, 4);
        wnd->FillGrid();
        wnd->show();
        QApplication::processEvents();
        return wnd;
    }

    // A trip whose number and person need references in every markup.
    void AddMarkupTrip()
    {
        // This must run before MakeExportList, because a trip stored later would not be in the
        // grid that was filled there. The number brings angle brackets, an ampersand and double
        // quotes; the name adds apostrophes and a letter that takes more than one byte in UTF-8.
        auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/<9>/2024 & \"A\""));
        trip->Person->Name = QStringLiteral("Nowak & <Syn> 'Łucja'");
        trip->Begin = TvTest::Day(2024, 2, 29);
        Store->InsertObjectTree(trip.get());
    }

    // Runs an export through its window (shared by the tests, so every choice is set here),
    // which saves every column to AFile (only the selected rows with ASelected), and answers
    // the notice.
    void Export(void (TObjectListBaseWnd::*AExport)(), const char *AWindowClass, const QString &AFile, bool ASelected)
    {
        // Both scripts are set up before the export is called, since the window and the notice
        // appear inside that call. AWindowClass must be the window that AExport opens, or the
        // queued handler will not fit.
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        runner.Expect(AWindowClass, TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *w = static_cast<TExportReportBaseWnd *>(AForm);
                          // A failed assertion leaves only this handler and not the test, so the
                          // steps after it are skipped while Export itself goes on.
                          ASSERT_TRUE(w->RBAll && w->RBSelected && w->CBShowSaved);
                          (ASelected ? w->RBSelected : w->RBAll)->setChecked(true);
                          // With this box off the export ends in a notice, which is answered
                          // below. With it on, the saved file is opened instead, as the HTML part
                          // of the next test shows, and the queued answer would be left over.
                          w->CBShowSaved->setChecked(false);
                          for (QCheckBox *box : w->FColumnBoxes)
                              box->setChecked(true);
                          w->SetFileName(AFile);
                          Click(AForm, "BSave");
                      }));
        boxes.Answer(IDOK);
        (List.get()->*AExport)();
    }

    testsupport::TempDir Dir;
    QString In(const QString &AName) { return QDir(Dir.path()).filePath(AName); }
};

TEST_F(ListExportTest, CsvHtmlAndSpreadsheetMatchTheGoldenFiles)
{
    TTestListWnd *wnd = MakeExportList();
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    TRecordingOpener opener;

    runner.Expect("TCsvReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *csv = static_cast<TCsvReportWnd *>(AForm);
                      // Every shown column is offered and ticked; the hidden ones and the id are not.
                      ASSERT_EQ(csv->FColumnBoxes.size(), 4u);
                      for (QCheckBox *box : csv->FColumnBoxes)
                          EXPECT_TRUE(box->isChecked());
                      // Save starts disabled and comes on once a file name has been typed, with
                      // the columns ticked all along.
                      EXPECT_FALSE(csv->BSave->isEnabled()); // no file yet
                      csv->RBSemicolon->setChecked(true);
                      csv->CBIncludeHeadingRow->setChecked(true);
                      csv->CBDecimalSeparator->setCurrentIndex(1);
                      TypeText(csv->EFile, In(QStringLiteral("delegacje.csv")));
                      EXPECT_TRUE(csv->BSave->isEnabled());
                      SaveScreenshot(csv, QStringLiteral("CsvReportWnd"));
                      csv->PageControl->setCurrentWidget(csv->TSCSV);
                      SaveScreenshot(csv, QStringLiteral("CsvReportWnd-csv"));
                      csv->PageControl->setCurrentWidget(csv->TSReport);
                      Click(csv, "BSave");
                  }));
    boxes.Answer(IDOK);
    wnd->ACsv->trigger();
    // The count is asserted first because the next line takes the first entry.
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Zestawienie zostało pomyślnie zapisane."));
    ExpectGolden(QStringLiteral("list.csv"), ListTest::ReadAll(In(QStringLiteral("delegacje.csv"))));

    // HTML without the person, shown after saving.
    runner.Expect("THtmlReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *html = static_cast<THtmlReportWnd *>(AForm);
                      EXPECT_EQ(html->ETitle->text(), QStringLiteral("Delegacje krajowe"));
                      // The box is ticked at the start, so one click removes the person column.
                      // The surname check on the saved page then shows that the column is gone
                      // from the rows as well.
                      Box(html, TRIP_PERSON)->click();
                      html->CBShowSaved->setChecked(true);
                      html->EFile->setText(In(QStringLiteral("delegacje.html")));
                      SaveScreenshot(html, QStringLiteral("HtmlReportWnd"));
                      Click(html, "BSave");
                  }));
    wnd->AHtml->trigger();
    // The file was opened in place of a notice, so no message box answer was queued for this
    // export.
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened()[0].toLocalFile(), In(QStringLiteral("delegacje.html")));
    const QByteArray html = ListTest::ReadAll(In(QStringLiteral("delegacje.html")));
    EXPECT_TRUE(html.startsWith("<?xml")); // no byte order mark
    EXPECT_FALSE(html.contains("Kowalski"));
    ExpectGolden(QStringLiteral("list.html"), html);

    // The spreadsheet of the two selected rows.
    wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[2]));
    wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[0]));
    runner.Expect("TXlsReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *xls = static_cast<TXlsReportWnd *>(AForm);
                      xls->RBSelected->setChecked(true);
                      xls->EFile->setText(In(QStringLiteral("delegacje.xls")));
                      SaveScreenshot(xls, QStringLiteral("XlsReportWnd"));
                      Click(xls, "BSave");
                  }));
    boxes.Answer(IDOK);
    wnd->AXls->trigger();
    const QByteArray xls = ListTest::ReadAll(In(QStringLiteral("delegacje.xls")));
    // The spreadsheet begins with the three bytes of the UTF-8 byte order mark, unlike the HTML
    // page above, which must start directly with the XML declaration.
    EXPECT_TRUE(xls.startsWith("\xEF\xBB\xBF<?xml"));
    EXPECT_TRUE(xls.contains("2024-03-15T00:00:00.000")) << xls.constData();
    EXPECT_FALSE(xls.contains("K/2/2024"));
    ExpectGolden(QStringLiteral("list.xls"), xls);
}

TEST_F(ListExportTest, SaveNeedsATickedColumnAndAFileName)
{
    MakeExportList();
    TScriptedModalRunner runner;
    runner.Expect("TCsvReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *csv = static_cast<TCsvReportWnd *>(AForm);
                      csv->EFile->setText(In(QStringLiteral("nic.csv")));
                      EXPECT_TRUE(csv->BSave->isEnabled());
                      // The boxes all start ticked, so one click on each leaves none, and Save
                      // goes off although a file is named.
                      for (QCheckBox *box : csv->FColumnBoxes)
                          box->click();
                      EXPECT_EQ(csv->GetCheckedCount(), 0);
                      EXPECT_FALSE(csv->BSave->isEnabled());
                      // GetCheckedColumn counts through the ticked boxes only and answers 0 when
                      // there is no such box. With just TRIP_BEGIN ticked, index 0 gives that
                      // column and index 1 gives 0.
                      EXPECT_EQ(csv->GetCheckedColumn(0), 0);
                      Box(csv, TRIP_BEGIN)->click();
                      EXPECT_TRUE(csv->BSave->isEnabled());
                      EXPECT_EQ(csv->GetCheckedColumn(0), TRIP_BEGIN);
                      EXPECT_EQ(csv->GetCheckedColumn(1), 0);
                      // A name made of spaces alone counts as no name.
                      csv->EFile->setText(QStringLiteral("   "));
                      EXPECT_FALSE(csv->BSave->isEnabled());
                      // The separators.
                      csv->RBOther->setChecked(true);
                      // With "other" chosen but nothing entered, the separator falls back to a
                      // comma, so the file still gets one.
                      csv->EOther->setText(QString());
                      EXPECT_EQ(csv->GetSeparator(), ',');
                      csv->EOther->setText(QStringLiteral("|"));
                      EXPECT_EQ(csv->GetSeparator(), '|');
                      csv->RBTabulator->setChecked(true);
                      EXPECT_EQ(csv->GetSeparator(), '\t');
                      Click(csv, "BClose");
                  }));
    List->ExportCsv();
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("nic.csv"))));
    // The same list again keeps the unticked columns.
    runner.Expect("TCsvReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *csv = static_cast<TCsvReportWnd *>(AForm);
                      // The single column ticked in the first showing is still the only one
                      // ticked, although that window was closed without saving.
                      EXPECT_EQ(csv->GetCheckedCount(), 1);
                      AForm->reject();
                  }));
    List->ExportCsv();
}

// The refusal is shown while the window is still open, and the window does not close with OK.
TEST_F(ListExportTest, AnUnwritableTargetIsRefusedInTheOpenWindowAndLeavesNoFile)
{
    MakeExportList();
    // The folder "brak" does not exist, so the file cannot be created there.
    const QString target = In(QStringLiteral("brak/delegacje.csv"));
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    runner.Expect("TCsvReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      static_cast<TCsvReportWnd *>(AForm)->EFile->setText(target);
                      Click(AForm, "BSave");
                      // The message has already been shown while the handler is still running, and
                      // the window is still visible: the refusal comes from inside the Save click
                      // and not after the window has closed.
                      EXPECT_EQ(boxes.Shown().size(), 1);
                      EXPECT_TRUE(AForm->isVisible());
                  }));
    EXPECT_NO_THROW(List->ExportCsv());
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(target)) << boxes.Shown()[0].Request.Text.toStdString();
    EXPECT_EQ(runner.Shown(), QStringList{QStringLiteral("TCsvReportWnd")});
    EXPECT_FALSE(QFileInfo::exists(target));
    // Hidden files are listed too, so a temporary file left in the folder under a dotted name
    // would also be found.
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ListExportTest, ColumnBoxesTwoARowScrollingBeyondTenRows)
{
    struct TCase
    {
        int Columns;
        int Rows;
        int Pitches;
        bool Scrolls;
    };
    // Rows is the column count halved and rounded up: 3 gives 2, 20 gives 10 and 21 gives 11. The
    // group box is as high as the rows it shows plus one, with at most ten shown: 2 + 1 = 3, 10 +
    // 1 = 11, and 11 again for 21 columns, where the eleventh row is reached by scrolling.
    const TCase cases[] = {{3, 2, 3, false}, {20, 10, 11, false}, {21, 11, 11, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Columns << " columns");
        std::vector<TTestColumn> columns;
        // The columns hold raw pointers into these byte arrays. All names are therefore added
        // before the first pointer is taken, and the list is not touched again until the next
        // case, when the result and the window that used it are gone.
        static std::vector<QByteArray> names;
        names.clear();
        for (int i = 0; i < c.Columns; ++i)
            names.push_back(QStringLiteral("Kolumna %1").arg(i + 1).toUtf8());
        for (int i = 0; i < c.Columns; ++i)
            columns.push_back({i + 1, 6, names[std::size_t(i)].constData()});
        TSelectResult result;
        FillResult(result, columns, {});
        THtmlReportWnd wnd;
        // The window keeps a pointer to the local result. The result is declared first, so it is
        // destroyed after the window.
        wnd.FColumnSource = &result;
        wnd.show();
        QApplication::processEvents();
        const int pitch = wnd.BoxPitch();
        // The pitch follows the screen's resolution in whole pixels: 33 at 120 dots per inch, and
        // at 96 it is 3168 / 120, cut down to 26.
        EXPECT_EQ(pitch, wnd.logicalDpiY() * 33 / 120);
        EXPECT_EQ(int(wnd.FColumnBoxes.size()), c.Columns);
        EXPECT_EQ(wnd.GBColumns->height(), pitch * c.Pitches);
        ASSERT_NE(wnd.FColumnsFrame, nullptr);
        EXPECT_EQ(wnd.FColumnsFrame->verticalScrollBar()->isVisible(), c.Scrolls);
        // Two boxes a row: the last one's row.
        const QCheckBox *last = wnd.FColumnBoxes.back();
        const QCheckBox *first = wnd.FColumnBoxes.front();
        // The distance between the first and the last box counts the steps between rows, one fewer
        // than the rows: for 21 columns it is 10 pitches for 11 rows.
        EXPECT_EQ((last->y() - first->y()) / pitch, c.Rows - 1);
        if (c.Columns == 21)
            SaveScreenshot(&wnd, QStringLiteral("HtmlReportWnd-21-columns"));
        wnd.hide();
    }
}

TEST_F(ListExportTest, PdfExportAndPrintToAPdfPrinter)
{
    if (!ListTest::HavePdfInfo())
        GTEST_SKIP() << "pdfinfo is not installed; scripts/install-deps.sh installs it";
    TTestListWnd *wnd = MakeExportList();
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect("TPdfReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *pdf = static_cast<TPdfReportWnd *>(AForm);
                      pdf->ETitle->setText(QStringLiteral("Zestawienie delegacji"));
                      pdf->EFile->setText(In(QStringLiteral("delegacje.pdf")));
                      SaveScreenshot(pdf, QStringLiteral("PdfReportWnd"));
                      Click(pdf, "BSave");
                  }));
    boxes.Answer(IDOK);
    wnd->APdf->trigger();
    const QByteArray info = ListTest::PdfInfo(In(QStringLiteral("delegacje.pdf")));
    ASSERT_FALSE(info.isEmpty());
    EXPECT_EQ(ListTest::PdfInfoValue(info, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(ListTest::PdfInfoValue(info, QStringLiteral("Title")), QStringLiteral("Zestawienie delegacji"));
    // An A4 page is 210 mm wide, which is about 595 points at 72 to the inch.
    EXPECT_TRUE(ListTest::PdfInfoValue(info, QStringLiteral("Page size")).contains(QStringLiteral("595")));

    // Printing: the print window's Print button sends the list to the printer.
    Printer.setOutputFileName(In(QStringLiteral("wydruk.pdf")));
    runner.Expect("TPrintReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *print = static_cast<TPrintReportWnd *>(AForm);
                      EXPECT_TRUE(print->BPrint->isEnabled());
                      print->ETitle->setText(QStringLiteral("Wydruk delegacji"));
                      SaveScreenshot(print, QStringLiteral("PrintReportWnd"));
                      Click(print, "BPrint");
                  }));
    wnd->APrint->trigger();
    const QByteArray printed = ListTest::PdfInfo(In(QStringLiteral("wydruk.pdf")));
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(ListTest::PdfInfoValue(printed, QStringLiteral("Title")), QStringLiteral("Wydruk delegacji"));
}

TEST_F(ListExportTest, APrintDocumentBeforeThePrintWindowWasShownHasEveryShownColumn)
{
    MakeExportList();
    // Without a column source the window has no boxes to go by, so the document has to take its
    // columns from the list itself. The four "<col " entries match the four columns that
    // MakeExportList leaves visible.
    PrintReportWnd->FColumnSource = nullptr;
    QStringList lines;
    List->BuildPrintScript(lines);
    const QString document = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(document.contains(QStringLiteral("Delegacje krajowe")));
    EXPECT_TRUE(document.contains(QStringLiteral("K/2/2024")));
    EXPECT_TRUE(document.contains(QStringLiteral("Żółkiewska")));
    EXPECT_EQ(document.count(QStringLiteral("<col ")), 4);
}

TEST_F(ListExportTest, FormatAndPageDialogsCarryTheSettings)
{
    TPrintReportFormatWnd *format = PrintReportFormatWnd;
    TPdfExportParamsWnd *params = PdfExportParamsWnd;
    TTestListWnd *wnd = MakeExportList();
    TScriptedModalRunner runner;
    runner.Expect("TPrintReportFormatWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      EXPECT_EQ(format->GetFontSize(), 9);
                      EXPECT_EQ(format->GetMarginLeft(), 20);
                      format->SetMarginLeft(15);
                      format->SetFontSize(11);
                      SaveScreenshot(format, QStringLiteral("PrintReportFormatWnd"));
                      Click(format, "BOK");
                  }));
    wnd->APrintFormat->trigger();
    // OK copies the dialog's values into static members of the list class, so they apply to every
    // list and not just to this one.
    EXPECT_EQ(TObjectListBaseWnd::ListPrintMarginLeft, 15);
    EXPECT_EQ(TObjectListBaseWnd::ListPrintFontSize, 11);
    // Defaults do not close the dialog; cancel then discards them.
    runner.Expect("TPrintReportFormatWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      Click(format, "BDefault");
                      EXPECT_TRUE(format->isVisible());
                      // The Default button puts 20 back in the dialog alone. Cancel then leaves
                      // the stored margin at 15, the value accepted the first time.
                      EXPECT_EQ(format->GetMarginLeft(), 20);
                      Click(format, "BCancel");
                  }));
    wnd->APrintFormat->trigger();
    EXPECT_EQ(TObjectListBaseWnd::ListPrintMarginLeft, 15);

    // The page dialog: a page of no known format shows A4 and becomes it.
    struct TCase
    {
        int Width, Height;
        const char *Shown;
        int OutWidth, OutHeight;
    };
    // The sizes are in millimetres. 200 by 300 fits no format in the list, so the dialog shows A4
    // and OK stores 210 by 297; the other two match a format and come back unchanged.
    const TCase cases[] = {{216, 356, "Legal", 216, 356}, {200, 300, "A4", 210, 297}, {148, 210, "A5", 148, 210}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Shown);
        params->FPageWidth = c.Width;
        params->FPageHeight = c.Height;
        params->FResolution = 123;
        params->FLandscape = true;
        runner.Expect("TPdfExportParamsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                          EXPECT_EQ(params->CBFormat->currentText(), QLatin1String(c.Shown));
                          // The resolution of 123 set above is not one the dialog offers, so it
                          // shows 600, and OK stores that.
                          EXPECT_EQ(params->CBResolution->currentText(), QStringLiteral("600"));
                          EXPECT_TRUE(params->RBLandscape->isChecked());
                          Click(params, "BOK");
                      }));
        params->ShowModal();
        EXPECT_EQ(params->FPageWidth, c.OutWidth);
        EXPECT_EQ(params->FPageHeight, c.OutHeight);
        EXPECT_EQ(params->FResolution, 600);
        EXPECT_TRUE(params->FLandscape);
    }
}

// Batch output over the list: one PDF per trip, all of the same name.
// "Podgląd" before a file is named: accepting the preview asks for the file; cancelling that
// question writes nothing and says nothing more.
TEST_F(ListExportTest, APreviewWithoutAFileNameAsksForTheFile)
{
    const struct
    {
        const char *Name;
        bool Choose;
    } cases[] = {{"file chosen", true}, {"dialog cancelled", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestListWnd *wnd = MakeExportList();
        const QString path = In(QStringLiteral("podglad.pdf"));
        // Both cases use the same path, so the file of the first must go, or the cancelled case
        // would find it and fail.
        QFile::remove(path);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        TScriptedFileDialogs dialogs;
        runner.Expect("TPdfReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *pdf = static_cast<TPdfReportWnd *>(AForm);
                          pdf->ETitle->setText(QStringLiteral("Zestawienie z podglądu"));
                          pdf->EFile->clear();
                          pdf->CBShowSaved->setChecked(false);
                          Click(pdf, "BPreview");
                      }));
        // Two windows are scripted in a row: the preview opens from the report window's Preview
        // button, and its own Print button accepts it. The file question comes only after that.
        runner.Expect("TPdfPreviewWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          static_cast<TPrintPreviewWnd *>(AForm)->BPrint->click();
                      }));
        dialogs.Answer(c.Choose ? path : QString());
        // A notice is expected only when a file was written. In the cancelled case none is queued,
        // and the check below wants none shown.
        if (c.Choose)
            boxes.Answer(IDOK);
        wnd->APdf->trigger();
        ASSERT_EQ(dialogs.Requests().size(), 1);
        // The proposed file name is the title typed in the window with ".pdf" added.
        EXPECT_TRUE(dialogs.Requests()[0].Directory.endsWith(QStringLiteral("Zestawienie z podglądu.pdf")))
            << dialogs.Requests()[0].Directory.toStdString();
        EXPECT_EQ(QFileInfo::exists(path), c.Choose);
        if (c.Choose) {
            ASSERT_EQ(boxes.Shown().size(), 1);
            EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Zestawienie zostało pomyślnie zapisane."));
            const QByteArray info = ListTest::PdfInfo(path);
            EXPECT_EQ(ListTest::PdfInfoValue(info, QStringLiteral("Title")), QStringLiteral("Zestawienie z podglądu"));
        } else {
            EXPECT_TRUE(boxes.Shown().isEmpty());
        }
    }
}

// The format window shows the face a printout is set in: for a name that is not installed,
// the face drawn in its place, and OK keeps the name unless another face is chosen.
TEST_F(ListExportTest, TheFormatWindowShowsTheFaceDrawnForTheName)
{
    // The installed families by the names the window lists them under.
    const QStringList families = FontFamilyNames();
    // Two families are needed: one case uses the second of them, and further down a face different
    // from the drawn one has to be found.
    ASSERT_GE(families.size(), 2);
    const QString missing = QStringLiteral("Czcionka Której Nie Ma");
    // QFontInfo reports the family Qt really uses for a font request. The test can thus name the
    // substitute for a missing font without knowing which fonts the machine has.
    const QString drawn = QFontInfo(QFont(missing)).family();
    TPrintReportFormatWnd *format = PrintReportFormatWnd;
    // Shown is what the box displays and Kept is what GetFontName returns. A missing name shows
    // its substitute but is kept as it was, while an installed name given in capitals is shown and
    // kept in the spelling of the list.
    const struct
    {
        QString Name, Shown, Kept;
    } cases[] = {
        {missing, drawn, missing},
        {families[1], families[1], families[1]},
        {families[1].toUpper(), families[1], families[1]},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        format->SetFontName(c.Name);
        EXPECT_EQ(format->CBFonts->currentText(), c.Shown);
        EXPECT_EQ(format->GetFontName(), c.Kept);
    }

    // The default face of list printouts, as the window's Default button and OK leave it.
    TTestListWnd *wnd = MakeExportList();
    // The font name is a static member shared by all lists, so its value is saved here and put
    // back at the end of the test.
    const QByteArray saved = TObjectListBaseWnd::ListPrintFontName;
    TObjectListBaseWnd::ListPrintFontName = missing.toUtf8();
    // This face must differ from the drawn one; otherwise choosing it would change nothing and
    // prove nothing.
    const QString other = families.first() == drawn ? families[1] : families.first();
    TScriptedModalRunner runner;
    runner.Expect("TPrintReportFormatWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      EXPECT_EQ(format->CBFonts->currentText(), drawn);
                      format->CBFonts->setCurrentText(other);
                      Click(format, "BDefault");
                      EXPECT_EQ(format->CBFonts->currentText(),
                                QFontInfo(QFont(QString::fromUtf8(TObjectListBaseWnd::DefaultListPrintFontName)))
                                    .family());
                      Click(format, "BOK");
                  }));
    wnd->APrintFormat->trigger();
    // What gets stored is the default name itself, even where the window showed a substitute face
    // for it.
    EXPECT_EQ(TObjectListBaseWnd::ListPrintFontName, TObjectListBaseWnd::DefaultListPrintFontName);
    // Another face chosen is stored by its name.
    runner.Expect("TPrintReportFormatWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      format->CBFonts->setCurrentText(other);
                      Click(format, "BOK");
                  }));
    wnd->APrintFormat->trigger();
    EXPECT_EQ(QString::fromUtf8(TObjectListBaseWnd::ListPrintFontName), other);
    TObjectListBaseWnd::ListPrintFontName = saved;
}

class TBatchListWnd : public TTestListWnd
{
public:
    using TTestListWnd::TTestListWnd;
    void BuildBatchDocumentScript(TBasicDataObject *AObject, QStringList &ALines) override
    {
        ListTest::TripDocument(AObject, ALines);
    }
    void GetBatchPdfFileName(TBasicDataObject *, QString &AFolder, QString &AName) override
    {
        // Every trip gets the same name on purpose, so the batch has to number the files to keep
        // them apart.
        AFolder = Folder;
        AName = QStringLiteral("Delegacja");
    }
    bool BeforeBatchOutput(TBasicDataObject *AObject, QString &ACaption) override
    {
        ACaption = static_cast<TTrip *>(AObject)->SeqNo.AsString();
        // The progress position is noted before each document is made, with -1 standing for no PDF
        // progress window.
        Positions.append(FPdfProgressWnd ? FPdfProgressWnd->GetPosition() : -1);
        return true;
    }
    QString Folder;
    QList<int> Positions;
};

TEST_F(ListExportTest, BatchPdfNamesRepeatsAndAsksBeforeReplacingAnOlderFile)
{
    Ids = AddTrips(3);
    TBatchListWnd wnd;
    wnd.FPdfProgressWnd = TheProgressWnd();
    wnd.Folder = Dir.path();
    wnd.RunQuery();
    wnd.FillGrid();
    wnd.BatchOutput(false, true, false);
    QStringList files = QDir(Dir.path()).entryList(QDir::Files, QDir::Name);
    // One file has the plain name and the repeats are numbered from 1. The plain name comes last
    // in the list because a space sorts before a dot.
    EXPECT_EQ(files, (QStringList{QStringLiteral("Delegacja (1).pdf"), QStringLiteral("Delegacja (2).pdf"),
                                  QStringLiteral("Delegacja.pdf")}));
    EXPECT_EQ(wnd.FBatchFiles.size(), 3);
    EXPECT_FALSE(wnd.FBatchRunning);
    EXPECT_TRUE(wnd.isEnabled());
    EXPECT_FALSE(wnd.FPdfProgressWnd->isVisible());
    EXPECT_EQ(wnd.FPdfProgressWnd->GetPosition(), 100);

    // Files from before: No ends the batch with nothing written.
    const QString first = In(QStringLiteral("Delegacja.pdf"));
    const QByteArray before = ListTest::ReadAll(first);
    {
        TScriptedMessageBoxes boxes;
        // The answer No must leave the batch's file list empty and the bytes of the old file
        // unchanged.
        boxes.Answer(IDNO);
        wnd.BatchOutput(false, true, false);
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(boxes.Shown()[0].Request.Text,
                  QStringLiteral("Plik %1 już istnieje; czy na pewno chcesz go nadpisać?").arg(first));
        // Yes writes over the file: Enter alone answers No.
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_DEFBUTTON2));
        EXPECT_TRUE(wnd.FBatchFiles.isEmpty());
        EXPECT_EQ(ListTest::ReadAll(first), before);
    }
    // Yes replaces it; the next trips go to the first free numbered names after it.
    QFile::remove(In(QStringLiteral("Delegacja (1).pdf")));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    wnd.SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[0]));
    wnd.SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[1]));
    wnd.Positions.clear();
    wnd.BatchOutput(true, true, false);
    // One question is asked for two trips. The first trip replaces the plain file after Yes, and
    // the second takes the free name "Delegacja (1).pdf" without asking.
    EXPECT_EQ(boxes.Shown().size(), 1);
    // The batch keeps its full paths in lower case, so the expected ones are lowered too.
    EXPECT_EQ(wnd.FBatchFiles, (QStringList{first.toLower(), In(QStringLiteral("Delegacja (1).pdf")).toLower()}));
    // With two trips selected, the bar stands at 0 before the first and at 50 before the second,
    // so it moves on as each document is finished.
    EXPECT_EQ(wnd.Positions, (QList<int>{0, 50}));
    if (ListTest::HavePdfInfo()) {
        EXPECT_EQ(ListTest::PdfInfoValue(ListTest::PdfInfo(first), QStringLiteral("Title")),
                  QStringLiteral("Polecenie wyjazdu"));
    }
}

// This takes the place of the real printer check, so the test behaves the same on machines with
// and without printers. It is a plain function so that its address can be passed as the probe.
bool NoPrinters()
{
    return false;
}

// Printing a batch without a printer offers the first document as a PDF file, asked for before
// any progress window shows; the batch ends with that offer. A cancelled dialog shows no
// progress and writes nothing.
TEST_F(ListExportTest, BatchPrintWithoutAPrinterAsksForThePdfBeforeAnyProgress)
{
    Ids = AddTrips(3);
    TBatchListWnd wnd;
    wnd.FPrintProgressWnd = TheProgressWnd();
    wnd.RunQuery();
    wnd.FillGrid();
    wnd.show();
    SetCurrentPrinter(nullptr);
    const TPrinterProbe previous = SetPrinterProbe(&NoPrinters);
    // The guard puts the probe and the fixture's printer back however the test ends, including
    // when a failed assertion returns early. Later tests in the same process would otherwise still
    // find no printer.
    const auto restore = qScopeGuard([this, previous] {
        SetPrinterProbe(previous);
        SetCurrentPrinter(&Printer);
    });
    const struct
    {
        const char *Name;
        bool Chosen;
    } cases[] = {{"file chosen", true}, {"dialog cancelled", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case has a folder of its own, so the listing at the end shows just the files of
        // that case.
        const QString folder = In(QString::fromLatin1(c.Name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("zamiast-wydruku.pdf"));
        TProgressWatch watch;
        TRecordingOpener opener;
        {
            TScriptedMessageBoxes boxes;
            // Yes accepts the offer to make a PDF instead; the file dialog follows.
            boxes.Answer(IDYES);
            TProgressWatchingFileDialogs dialogs(watch);
            dialogs.Answer(c.Chosen ? path : QString());
            wnd.BatchOutput(false, false, false);
            ASSERT_FALSE(dialogs.VisibleAtDialog.isEmpty());
            // This was noted at the moment the dialog opened. Together with the count of earlier
            // shows it also rules out a progress window that appeared and was hidden again before
            // the question.
            EXPECT_FALSE(dialogs.VisibleAtDialog[0]);
            EXPECT_EQ(dialogs.ShowsBeforeDialog, 0);
            // Three trips are in the list but the file is asked for once, since the batch stops
            // after its first document.
            EXPECT_EQ(dialogs.VisibleAtDialog.size(), 1);
            ASSERT_EQ(boxes.Shown().size(), 1);
            EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(NoPrinterText()));
            // Progress may appear only once a file has been chosen, so the cancelled case must
            // count no shows at all.
            EXPECT_EQ(watch.Shows > 0, c.Chosen);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), c.Chosen ? QStringList{QStringLiteral("zamiast-wydruku.pdf")}
                                                                : QStringList());
        EXPECT_EQ(opener.Opened().size(), c.Chosen ? 1 : 0);
        EXPECT_FALSE(ProgressWindowVisible());
        EXPECT_FALSE(wnd.FBatchRunning);
        EXPECT_TRUE(wnd.isEnabled());
    }
}

} // namespace

// Each row goes into the file as it is read; the files hold the very bytes of the table
// gathered whole, for all rows and for the selected ones.
TEST_F(ListExportTest, FilesWrittenRowByRowHoldTheBytesOfTheWholeTable)
{
    // The trip is stored before the list is made, which gives four rows: this one and the three
    // from MakeExportList.
    AddMarkupTrip();
    TTestListWnd *wnd = MakeExportList();
    ASSERT_EQ(wnd->SelectResultFrame->GetRowCount(), 4);
    wnd->SelectResultFrame->AddToSelectionById(static_cast<std::int32_t>(Ids[1]));
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected rows" : "all rows");
        const QString csv = In(QStringLiteral("a.csv")), html = In(QStringLiteral("a.html")),
                      xls = In(QStringLiteral("a.xls"));
        Export(&TObjectListBaseWnd::ExportCsv, "TCsvReportWnd", csv, selected);
        // The whole table is built from the same window right after the export, while it still
        // holds the choices just used.
        EXPECT_EQ(ListTest::ReadAll(csv), WholeCsv(wnd, CsvReportWnd));
        Export(&TObjectListBaseWnd::ExportHtml, "THtmlReportWnd", html, selected);
        const QByteArray page = ListTest::ReadAll(html);
        EXPECT_EQ(page, WholeTable(wnd, tsHTML, HtmlReportWnd));
        // The selected row is one of the plain trips, so the escaped name must be on the page for
        // all rows and missing from the page for the selection.
        EXPECT_EQ(page.contains("Nowak &amp; &lt;Syn&gt; &apos;Łucja&apos;"), !selected) << page.constData();
        // The heading is a row as well: 1 + 4 = 5 for all rows, 1 + 1 = 2 for the selection.
        EXPECT_EQ(page.count("<tr "), selected ? 2 : 5);
        Export(&TObjectListBaseWnd::ExportXls, "TXlsReportWnd", xls, selected);
        // The byte order mark belongs to the file and not to the table script, so it is put in
        // front here.
        EXPECT_EQ(ListTest::ReadAll(xls), QByteArray("\xEF\xBB\xBF") + WholeTable(wnd, tsXLS, XlsReportWnd));
    }
    // The print document too, made into the caller's lines after what they hold.
    PrintReportWnd->FColumnSource = nullptr;
    QStringList lines{QStringLiteral("przed")};
    wnd->BuildPrintScript(lines);
    ASSERT_FALSE(lines.isEmpty());
    // Taking the first line off checks that it was kept and leaves only the new lines for the
    // comparison below.
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("przed"));
    EXPECT_EQ(ScriptBytes(lines), WholeTable(wnd, tsDocRender, nullptr));
}

// The print document of a list whose cells need care (Polish letters, references, a tab, a
// character beyond the basic plane, empty cells, words wider than their column, many rows)
// holds the very text it always held. Of the column widths only their sum is checked: they
// are measured with the fonts the machine has.
TEST_F(ListExportTest, ThePrintDocumentOfAwkwardCellsKeepsItsText)
{
    AddTrips(40);
    const struct
    {
        const char *Number, *Person, *Place, *Aim;
    } rows[] = {
        {"K/41/2024", "Grzegorz Brzęczyszczykiewicz-Chrząszczyżewoszycki", "Szczebrzeszyn", "Narada"},
        {"", "", "", ""},
        {"K/<43>/2024 & \"B\"", "Nowak & <Syn> 'Łucja'", "Konstantynopolitańczykowianeczkówna", "a\tb"},
        {"K/44/2024", "Żaneta Ćwik \U0001F600", "Bielsko-Biała", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ zażółć gęślą jaźń"},
    };
    for (const auto &r : rows) {
        auto trip = TvTest::MakeFullTrip(1, QString::fromUtf8(r.Number));
        trip->Person->Name = QString::fromUtf8(r.Person);
        trip->Destination->Place = QString::fromUtf8(r.Place);
        trip->Aim = QString::fromUtf8(r.Aim);
        Store->InsertObjectTree(trip.get());
    }
    // The list is made only after the four special trips are stored, so its query finds 40 + 4 =
    // 44 rows.
    List = std::make_unique<TTestListWnd>();
    List->resize(900, 480);
    List->RunQuery();
    List->FillGrid();
    ASSERT_EQ(List->SelectResultFrame->GetRowCount(), 44);
    PrintReportWnd->FColumnSource = nullptr;
    QStringList lines;
    List->BuildPrintScript(lines);
    QString document = QString::fromUtf8(ScriptBytes(lines));
    // Per cents of the line, to hundredths, that fill it.
    double sum = 0;
    int columns = 0;
    // The pattern accepts at most two decimals before the per cent sign. A width written with more
    // would not match, and the sum would then fall short of 100.
    const QRegularExpression width(QStringLiteral("<col width=\"(\\d+(?:\\.\\d{1,2})?)%\""));
    for (auto it = width.globalMatch(document); it.hasNext(); ++columns)
        sum += it.next().captured(1).toDouble();
    EXPECT_GT(columns, 3);
    // Each width is rounded to hundredths, so the allowed error grows with the number of columns:
    // three widths of 33.33 make 99.99, which is within 0.03 of 100.
    EXPECT_NEAR(sum, 100, 0.01 * columns);
    // The widths are masked before the comparison, because the golden file has to match on
    // machines with other fonts.
    document.replace(QRegularExpression(QStringLiteral("<col width=\"[0-9.]+%\"")), QStringLiteral("<col width=\"*%\""));
    ExpectGolden(QStringLiteral("list-print.txt"), document.toUtf8());
}

// A summary row a list adds after its rows comes last and in bold, as in the table gathered
// whole; the heading stays bold and the rows between plain.
TEST_F(ListExportTest, ASummaryRowOfTheListEndsTheTableInBold)
{
    Ids = AddTrips(3);
    // This list replaces the fixture's own, so Export and the checks below work on the one that
    // adds the summary row.
    List = std::make_unique<TSummaryListWnd>();
    List->resize(900, 480);
    List->RunQuery();
    List->FillGrid();
    TColsRange visible;
    visible << TRIP_SEQNO << TRIP_PERSON << TRIP_TOTALCOST;
    List->SelectResultFrame->SetVisibleColumns(visible);
    // The grid is filled a second time because the visible columns were changed after the first.
    List->FillGrid();
    const QString html = In(QStringLiteral("razem.html"));
    Export(&TObjectListBaseWnd::ExportHtml, "THtmlReportWnd", html, false);
    const QByteArray page = ListTest::ReadAll(html);
    // The table gathered whole carries the summary row too, so equal bytes show that the file
    // written row by row has it in the same place.
    EXPECT_EQ(page, WholeTable(List.get(), tsHTML, HtmlReportWnd));
    EXPECT_TRUE(page.contains("<td style=\"font-weight:bold;text-align:left;\" >Razem &lt;wszystko&gt; &amp; "
                              "&quot;nic&quot;</td>"))
        << page.constData();
    // The title, the heading's three cells and the summary's.
    EXPECT_EQ(page.count("font-weight:bold;"), 7);

    PrintReportWnd->FColumnSource = nullptr;
    QStringList lines;
    List->BuildPrintScript(lines);
    EXPECT_EQ(ScriptBytes(lines), WholeTable(List.get(), tsDocRender, nullptr));
    const QString document = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(document.contains(QStringLiteral("<tcell fontbold=\"on\">Razem &lt;wszystko&gt;")));
    // Here only table cells are counted and the title is not one of them: three headings and three
    // summary cells make 6.
    EXPECT_EQ(document.count(QStringLiteral("<tcell fontbold=\"on\">")), 6);
}
