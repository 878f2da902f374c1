// The query result grid over the 20,000-trip database: loading the trips list (query 25) into
// the grid beside the query's own time, local sorts by a date, a money and a text column, a
// refilter by a header filter, the CSV output of all rows, the distinct values of the persons
// and destinations columns, and one tick in a header filter's check list refiltering the grid.
// Goals: loading within twice the query's time; a sort or a refilter under 100 ms; distinct
// values and a tick under 50 ms each.
// Then the list window's exports of all rows to CSV, HTML and a spreadsheet (each under half a
// second, written row by row and checked afterwards against the bytes of the table gathered
// whole) and to PDF (within twice the renderer alone on the same table, measured in the same
// run), the print document of the list (linear in rows), and the second opening of a list
// window in mode 0 (a requery only, the columns stay).
// Before all of these, once and in this fresh process: the first spreadsheet export and then
// the first print document of the same list, as a user meets them, before repeated runs warm
// the heap (goal: the print document within 1.2 times the export).
// --trips=N runs it over another number of trips.

#include "lists/ListMultifilterWnd.h"
#include "lists/Listfilter.h"
#include "windows/ExportReportWnds.h"
#include "windows/Objectlistbaseform.h"
#include "windows/SelectResultFrm.h"
#include "windows/Xdi.h"

#include "testsupport/ShellLanguage.h"
#include "bindings/Docrenderer.h"
#include "bindings/Strconv.h"
#include "core/Datacore2Select.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/Printing.h"
#include "platform/docrender/DocLayout.h"
#include "platform/docrender/DocRenderObject.h"
#include "shell/Messageboxes.h"
#include "shell/ModalRunner.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/TvdataIds.h"
#include "tripmodel/Tvdbstorage.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QDateTime>
#include <QListWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/main/BenchFigures.h"
#include "bench/main/BenchMain.h"
#include "bench/main/BenchRenderPdf.h"
#include "bench/main/BenchMessageBoxes.h"
#include "bench/main/BenchTripCount.h"
#include "bench/main/BenchTripDatabase.h"

namespace {

using namespace BenchFigures;

int TripCount = 20000;

TSelectQuery *Query = nullptr;
TSelectResultFrame *Grid = nullptr;

// A header filter that leaves out one person's trips.
class TBenchHeaderFilter : public TListHeaderFilterBaseFrame
{
public:
    bool IsActive() override { return !Unticked.isEmpty(); }
    void SetActive(bool) override {}
    std::uint32_t GetValueCount() override { return static_cast<std::uint32_t>(Values.size() - Unticked.size()); }
    QByteArray GetValue(std::uint32_t AIndex) override { return Values.value(int(AIndex)).toUtf8(); }
    std::uint32_t GetExcludedCount() override { return static_cast<std::uint32_t>(Unticked.size()); }
    QByteArray GetExcludedValue(std::uint32_t AIndex) override { return Unticked.value(int(AIndex)).toUtf8(); }
    void SetLocked(bool) override {}
    QByteArray GetDescription() override { return QByteArray(); }
    void SetDescription(const QByteArray &) override {}
    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override
    {
        LoadColumnValues(AResult, AColumn, Values);
    }
    void SelectValue(const QByteArray &) override {}
    void ClearValue() override { Unticked.clear(); }
    void ApplySelection(const QStringList &, std::int32_t, bool) override {}
    void Toggle(const QString &AValue)
    {
        if (Unticked.isEmpty())
            Unticked << AValue;
        else
            Unticked.clear();
        DoChange();
    }

    QStringList Values;
    QStringList Unticked;
};

// Registered first, so that it runs before anything else exports or prints the list.
void BM_ListFirstPrint(benchmark::State &AState);
BENCHMARK(BM_ListFirstPrint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Query(benchmark::State &AState)
{
    TimedPart(AState, "query 25", [](benchmark::State &) {
        const Clock_::time_point start = Clock_::now();
        Query->Execute();
        return Elapsed(start);
    });
}
BENCHMARK(BM_Query)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Load(benchmark::State &AState)
{
    TimedPart(AState, "load", [](benchmark::State &AS) {
        Grid->Reselect(true); // lets go of the rows before the query frees them
        Query->Execute();
        const Clock_::time_point start = Clock_::now();
        Grid->LoadFromQuery();
        const double seconds = Elapsed(start);
        if (Grid->GetRowCount() != TripCount)
            AS.SkipWithError("the grid misses trips");
        return seconds;
    });
}
BENCHMARK(BM_Load)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Sort(benchmark::State &AState)
{
    const auto column = static_cast<std::int32_t>(AState.range(0));
    const std::string name = column == TRIP_BEGIN       ? "sort by date"
                             : column == TRIP_TOTALCOST ? "sort by money"
                                                        : "sort by text";
    bool ascending = true;
    TimedPart(AState, name, [&](benchmark::State &) {
        const Clock_::time_point start = Clock_::now();
        Grid->SetSort(column, ascending);
        ascending = !ascending;
        return Elapsed(start);
    });
}
BENCHMARK(BM_Sort)
    ->Arg(TRIP_BEGIN)
    ->Arg(TRIP_TOTALCOST)
    ->Arg(TRIP_PERSON)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_Refilter(benchmark::State &AState)
{
    TListFilter *filter = Grid->GetHeaderFilter(TRIP_PERSON);
    auto *window = filter != nullptr ? static_cast<TBenchHeaderFilter *>(filter->FFilterWnd) : nullptr;
    if (window == nullptr) {
        AState.SkipWithError("no header filter");
        return;
    }
    TimedPart(AState, "refilter", [&](benchmark::State &) {
        const Clock_::time_point start = Clock_::now();
        window->Toggle(QStringLiteral("Pracownik 7"));
        return Elapsed(start);
    });
    if (!window->Unticked.isEmpty())
        window->Toggle(QString());
}
BENCHMARK(BM_Refilter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_WriteCsv(benchmark::State &AState)
{
    TSelectResultFrameCsvSettings settings;
    settings.Charset = Strconv::csWindows1250;
    settings.DateFormat = "DD-MM-YYYY";
    TimedPart(AState, "csv", [&](benchmark::State &AS) {
        QList<QByteArray> lines;
        const Clock_::time_point start = Clock_::now();
        Grid->WriteCsv(lines, settings);
        const double seconds = Elapsed(start);
        if (lines.size() != TripCount + 1)
            AS.SkipWithError("the CSV misses rows");
        return seconds;
    });
}
BENCHMARK(BM_WriteCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DistinctValues(benchmark::State &AState)
{
    const auto column = static_cast<std::int32_t>(AState.range(0));
    const std::string name = column == TRIP_PERSON ? "values persons" : "values places";
    TListHeaderMultifilterWnd window;
    TimedPart(AState, name, [&](benchmark::State &AS) {
        const Clock_::time_point start = Clock_::now();
        window.LoadValues(Query->Result, column);
        const double seconds = Elapsed(start);
        if (window.FDict.Count() < 2)
            AS.SkipWithError("no distinct values");
        return seconds;
    });
}
BENCHMARK(BM_DistinctValues)
    ->Arg(TRIP_PERSON)
    ->Arg(DESTINATION_PLACE)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// One tick in the check list of a real header filter on the destinations: the list is shown,
// the first value ticked or unticked, OK, and the grid filters its rows again.
void BM_HeaderTick(benchmark::State &AState)
{
    auto *window = new TListHeaderMultifilterWnd();
    Grid->AddFilter(DESTINATION_PLACE, 0, window, 0);
    window->LoadValues(Query->Result, DESTINATION_PLACE);
    ModalRunner::TRunner previous = ModalRunner::SetRunner([](TBaseForm *AForm) {
        auto *picker = static_cast<TListMultifilterPickerWnd *>(AForm);
        QListWidgetItem *item = picker->List->item(0);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        picker->BOKClick();
        return picker->result();
    });
    TimedPart(AState, "header tick", [&](benchmark::State &AS) {
        const std::int32_t before = Grid->GetRowCount();
        const Clock_::time_point start = Clock_::now();
        window->SpeedButtonClick();
        const double seconds = Elapsed(start);
        if (Grid->GetRowCount() == before)
            AS.SkipWithError("the tick changed no rows");
        return seconds;
    });
    ModalRunner::SetRunner(std::move(previous));
    Grid->RemoveFilter(DESTINATION_PLACE);
    Grid->RefreshRows();
}
BENCHMARK(BM_HeaderTick)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
// The trips list as a list window shows it.
class TBenchListWnd : public TObjectListBaseWnd
{
public:
    explicit TBenchListWnd(QWidget *AOwner = nullptr) : TObjectListBaseWnd(AOwner)
    {
        setObjectName(QStringLiteral("BenchListWnd"));
        setWindowTitle(QStringLiteral("Delegacje"));
        FObjectType = 26;
        FQuery->SetObjectType(25);
        SelectResultFrame->FIdColumn = TRIP_ID;
        SelectResultFrame->FLocalSort = true;
        SelectResultFrame->FAutoAlign = true;
    }
    void FillGrid() override
    {
        ++Fills;
        TObjectListBaseWnd::FillGrid();
    }
    int Fills = 0;
};

TBenchListWnd *List = nullptr;
QString ExportPath;

// Answers every export window with the target file and Save; every other window with Close.
int AnswerWindow(TBaseForm *AForm)
{
    if (auto *w = qobject_cast<TExportReportBaseWnd *>(AForm)) {
        AForm->setResult(QDialog::Rejected);
        AForm->show();
        w->SetFileName(ExportPath);
        // Saved as the user saves it: the window's Save writes the file.
        w->BSave->click();
        w->hide();
        return AForm->result();
    }
    return QDialog::Rejected;
}

// The file an export wrote against the bytes the whole-table way makes of the same list: the
// lines of WriteCsv, or the table script of FillTableScriptParams and MakeTableScript.
bool SameAsWholeTable(int AKind, const QByteArray &AFile)
{
    QByteArray expected;
    if (AKind == 0) {
        const TSelectResultFrameCsvSettings settings = TObjectListBaseWnd::CsvSettingsOf(List->FCsvReportWnd);
        QList<QByteArray> lines;
        List->SelectResultFrame->WriteCsv(lines, settings);
        for (const QByteArray &line : lines)
            expected += line + "\r\n";
    } else if (AKind == 1 || AKind == 2) {
        QStringList fields, output;
        TTableScriptParams params;
        params.OutputForm = AKind == 1 ? tsHTML : tsXLS;
        InitTableScriptParams(params);
        params.Fields = &fields;
        params.Output = &output;
        List->FillTableScriptParams(params, AKind == 1 ? static_cast<TExportReportBaseWnd *>(List->FHtmlReportWnd)
                                                       : static_cast<TExportReportBaseWnd *>(List->FXlsReportWnd));
        MakeTableScript(params);
        expected = (AKind == 2 ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + ScriptBytes(output);
    } else {
        return true; // a PDF holds its time of writing
    }
    return AFile == expected;
}

void BM_ListExport(benchmark::State &AState)
{
    const int kind = static_cast<int>(AState.range(0));
    const char *names[] = {"list csv", "list html", "list xls", "list pdf"};
    const char *suffixes[] = {".csv", ".html", ".xls", ".pdf"};
    QTemporaryDir dir;
    ExportPath = dir.filePath(QStringLiteral("lista") + QLatin1String(suffixes[kind]));
    double cpu = 0;
    int runs = 0;
    TimedPart(AState, names[kind], [&](benchmark::State &AS) {
        const double cpuStart = ProcessCpuSeconds();
        const Clock_::time_point start = Clock_::now();
        if (kind == 0)
            List->ExportCsv();
        else if (kind == 1)
            List->ExportHtml();
        else if (kind == 2)
            List->ExportXls();
        else
            List->ExportPdf();
        const double seconds = Elapsed(start);
        cpu += ProcessCpuSeconds() - cpuStart;
        ++runs;
        if (QFileInfo(ExportPath).size() < TripCount * 20 / (kind == 3 ? 10 : 1))
            AS.SkipWithError("the export misses rows");
        return seconds;
    });
    if (runs > 0)
        Seconds[std::string(names[kind]) + " cpu"] = cpu / runs;
    QFile file(ExportPath);
    if (runs > 0 && (!file.open(QIODevice::ReadOnly) || !SameAsWholeTable(kind, file.readAll())))
        AState.SkipWithError("the export differs from the whole table's bytes");
}
BENCHMARK(BM_ListExport)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The limit of the PDF export: the renderer alone laying out and drawing the very document
// the export makes of the list, into a PDF in memory.
void BM_RendererAlone(benchmark::State &AState)
{
    QStringList fields, output;
    TTableScriptParams params;
    params.OutputForm = tsPDF;
    InitTableScriptParams(params);
    params.Fields = &fields;
    params.Output = &output;
    params.PageWidth = TObjectListBaseWnd::ListPdfPageWidth;
    params.PageHeight = TObjectListBaseWnd::ListPdfPageHeight;
    List->FillTableScriptParams(params, List->FPdfReportWnd);
    List->LoadPrintFormat(params);
    MakeTableScript(params);
    const QByteArray script = ScriptBytes(output);
    const int resolution = TObjectListBaseWnd::ListPdfResolution;
    double cpu = 0;
    int runs = 0;
    TimedPart(AState, "renderer alone", [&](benchmark::State &AS) {
        const double cpuStart = ProcessCpuSeconds();
        const Clock_::time_point start = Clock_::now();
        const qint64 bytes =
            BenchRenderPdf::RenderToPdf(script,
                                        QPageLayout(QPageSize(QSizeF(params.PageWidth, params.PageHeight),
                                                              QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)),
                                        resolution)
                .Bytes;
        const double seconds = Elapsed(start);
        cpu += ProcessCpuSeconds() - cpuStart;
        ++runs;
        if (bytes < TripCount * 2)
            AS.SkipWithError("the renderer drew too little");
        return seconds;
    });
    if (runs > 0)
        Seconds["renderer alone cpu"] = cpu / runs;
}
BENCHMARK(BM_RendererAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ListPrintScript(benchmark::State &AState)
{
    TimedPart(AState, "list print doc", [&](benchmark::State &AS) {
        QStringList lines;
        const Clock_::time_point start = Clock_::now();
        List->BuildPrintScript(lines);
        const double seconds = Elapsed(start);
        if (lines.size() < TripCount)
            AS.SkipWithError("the document misses rows");
        return seconds;
    });
}
BENCHMARK(BM_ListPrintScript)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ListFirstPrint(benchmark::State &AState)
{
    QTemporaryDir dir;
    ExportPath = dir.filePath(QStringLiteral("lista.xls"));
    bool ran = false;
    for (auto _ : AState) {
        if (ran) {
            AState.SkipWithError("the first output runs once");
            break;
        }
        ran = true;
        double cpuStart = ProcessCpuSeconds();
        Clock_::time_point start = Clock_::now();
        List->ExportXls();
        const double xls = Elapsed(start);
        Seconds["first list xls"] = xls;
        Seconds["first list xls cpu"] = ProcessCpuSeconds() - cpuStart;
        QStringList lines;
        cpuStart = ProcessCpuSeconds();
        start = Clock_::now();
        List->BuildPrintScript(lines);
        const double print = Elapsed(start);
        Seconds["first list print doc"] = print;
        Seconds["first list print doc cpu"] = ProcessCpuSeconds() - cpuStart;
        AState.SetIterationTime(xls + print);
        if (lines.size() < TripCount)
            AState.SkipWithError("the document misses rows");
    }
    QFile file(ExportPath);
    if (ran && (!file.open(QIODevice::ReadOnly) || !SameAsWholeTable(2, file.readAll())))
        AState.SkipWithError("the export differs from the whole table's bytes");
}

void BM_ReopenModeZero(benchmark::State &AState)
{
    static TBenchListWnd *variable = nullptr;
    XDI()->SetMode(0);
    XDI()->ShowForm(&variable, 0);
    TimedPart(AState, "reopen mode 0", [&](benchmark::State &AS) {
        const int fills = variable->Fills;
        const Clock_::time_point start = Clock_::now();
        XDI()->ShowForm(&variable, 0);
        const double seconds = Elapsed(start);
        if (variable->Fills != fills + 1)
            AS.SkipWithError("the window was not refilled once");
        return seconds;
    });
}
BENCHMARK(BM_ReopenModeZero)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    TripCount = TakeTripCount(argc, argv, TripCount);
    UseOffscreenPlatform();
    QApplication application(argc, argv);
    if (!TakeBenchmarkArguments(argc, argv))
        return 1;

    RegisterDataObjectFactory(InitTvObjectFactory());
    InitTvDatabase();
    ReloadShellLanguage();
    BuildBenchTripDatabase(TripCount, std::max(1, TripCount / 40), 2024);

    TSelectResultFrame::SetHeaderFilterFactory([] { return new TBenchHeaderFilter(); });
    TSelectQuery query;
    query.SetObjectType(25);
    query.Execute();
    TSelectResultFrame grid;
    grid.FQuery = &query;
    grid.FIdColumn = TRIP_ID;
    grid.FLocalSort = true;
    grid.FAutoAlign = true;
    grid.FHeaderFiltersEnabled = true;
    for (unsigned c = 1; c <= 4095; ++c)
        if (c != TRIP_PERSON)
            grid.FNoHeaderFilterColumns << c;
    grid.FillColumnDecimals(2, 17);
    grid.resize(900, 500);
    grid.show();
    grid.LoadFromQuery();
    Query = &query;
    Grid = &grid;

    InitDocRenderer("docrender.dll");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    SetCurrentPrinter(&printer);
    CreateExportReportWindows();
    ModalRunner::SetRunner(AnswerWindow);
    TSilentBoxes boxes(IDOK);
    Messageboxes::SetBackend(&boxes);
    TBenchListWnd list;
    list.resize(900, 500);
    list.RunQuery();
    list.FillGrid();
    List = &list;

    benchmark::RunSpecifiedBenchmarks();

    if (Seconds.count("first list xls") != 0 && Seconds.count("first list print doc") != 0) {
        // The wall times as the goal counts them; the processor's beside them.
        std::printf("\nFirst output of this run (%d rows, once each):\n", TripCount);
        for (const char *name : {"first list xls", "first list print doc"})
            std::printf("%s %.1f ms\n", name, Seconds[name] * 1000.0);
        for (const char *name : {"first list xls cpu", "first list print doc cpu"})
            std::printf("%s %.1f ms\n", name, Seconds[name] * 1000.0);
        const double ratio = Seconds["first list print doc"] / Seconds["first list xls"];
        std::printf("  first list print doc beside first list xls = %.2fx (goal: <= 1.2x: %s); cpu %.2fx\n", ratio,
                    ratio <= 1.2 ? "met" : "NOT met",
                    Seconds["first list print doc cpu"] / Seconds["first list xls cpu"]);
    }
    std::printf("\nMean times of this run (%d rows):\n", TripCount);
    for (const char *name :
         {"query 25", "load", "sort by date", "sort by money", "sort by text", "refilter", "csv", "values persons",
          "values places", "header tick", "list csv", "list html", "list xls", "list pdf", "renderer alone",
          "list print doc", "reopen mode 0", "list csv cpu", "list html cpu", "list xls cpu", "list pdf cpu",
          "renderer alone cpu"})
        PrintFigure(name, 18);
    // Each export beside its limit: half a second per 20,000 rows, the PDF twice the renderer.
    const double limit = 0.5 * TripCount / 20000.0;
    for (const char *name : {"list csv", "list html", "list xls", "list csv cpu", "list html cpu", "list xls cpu"})
        if (Seconds.count(name) != 0)
            std::printf("  %-14s %.1f ms beside its limit %.1f ms = %.2fx (goal: <= 1x: %s)\n", name,
                        Seconds[name] * 1000.0, limit * 1000.0, Seconds[name] / limit,
                        Seconds[name] <= limit ? "met" : "NOT met");
    for (const char *suffix : {"", " cpu"}) {
        const std::string pdf = std::string("list pdf") + suffix, alone = std::string("renderer alone") + suffix;
        if (Seconds.count(pdf) != 0 && Seconds.count(alone) != 0 && Seconds[alone] > 0)
            std::printf("  %-14s %.1f ms beside the renderer alone %.1f ms = %.2fx (goal: <= 2x: %s)\n",
                        pdf.c_str(), Seconds[pdf] * 1000.0, Seconds[alone] * 1000.0, Seconds[pdf] / Seconds[alone],
                        Seconds[pdf] <= 2 * Seconds[alone] ? "met" : "NOT met");
    }
    if (Seconds.count("query 25") != 0 && Seconds.count("load") != 0)
        std::printf("  loading takes %.2f times the query (goal: at most 2)\n", Seconds["load"] / Seconds["query 25"]);
    benchmark::Shutdown();
    XDI()->SetMode(1);
    Messageboxes::SetBackend(nullptr);
    SetCurrentPrinter(nullptr);
    return 0;
}
