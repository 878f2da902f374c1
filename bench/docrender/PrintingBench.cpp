// The whole PDF output of a 50-page table report through SaveDocumentToPDF, as the list
// windows run it: vector pages (goal: under one second) and pages as 300-dpi pictures,
// rendered and written one page at a time.

#include "bench/main/BenchMain.h"
#include "bindings/Docrenderer.h"
#include "bindings/Strconv.h"
#include "testsupport/TableReportSample.h"
#include "documents/Printing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Six columns, 2,000 rows: about 50 A4 pages.
const QStringList &Report()
{
    static const QStringList lines = TableReportScript(2000, QStringLiteral("Zestawienie delegacji"), 210, 297,
                                                       QStringLiteral("Łódź i okolice, szkolenie"));
    return lines;
}

void SaveReport(benchmark::State &AState, bool AAsGraphics)
{
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("raport.pdf")).toUtf8();
    const QStringList &lines = Report();
    bool ok = true;
    for (auto _ : AState) {
        TPDFParams params;
        InitPDFParams(params);
        params.AsGraphics = AAsGraphics;
        ok = SaveDocumentToPDF(lines, path, params, false) && ok;
    }
    if (!ok)
        AState.SkipWithError("SaveDocumentToPDF failed");
    AState.counters["pdf_kB"] = double(QFileInfo(QString::fromUtf8(path)).size()) / 1024;
}

void BM_SaveDocumentToPDF_Vector(benchmark::State &AState)
{
    SaveReport(AState, false);
}
BENCHMARK(BM_SaveDocumentToPDF_Vector)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveDocumentToPDF_Pictures(benchmark::State &AState)
{
    SaveReport(AState, true);
}
BENCHMARK(BM_SaveDocumentToPDF_Pictures)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] {
        Strconv::InitStrConv("strconv.so");
        InitDocRenderer("docrender.dll");
    });
}
