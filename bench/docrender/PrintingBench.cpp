// The whole PDF output of a 50-page table report through SaveDocumentToPDF, as the list
// windows run it: vector pages (goal: under one second) and pages as 300-dpi pictures,
// rendered and written one page at a time.

#include "bindings/Docrenderer.h"
#include "bindings/Strconv.h"
#include "documents/DocPreprocessorBase.h"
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
    static const QStringList lines = [] {
        QStringList fields{"Lp", "Numer", "Osoba", "Cel podróży", "Data", "Kwota"};
        for (int i = 1; i <= 2000; ++i)
            fields << QString::number(i) << QStringLiteral("DK/%1/2026").arg(i)
                   << QStringLiteral("Jan Kowalski %1").arg(i % 37) << QStringLiteral("Łódź i okolice, szkolenie %1").arg(i % 11)
                   << QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   << QStringLiteral("%1,%2").arg(100 + i * 7).arg(i % 100, 2, 10, QLatin1Char('0'));
        QStringList out;
        TTableScriptParams p;
        p.Fields = &fields;
        p.Output = &out;
        p.ColCount = 6;
        p.ColWidths = {0.5, 1.2, 1.5, 2.5, 1, 1};
        p.ColAligns = {2, 0, 0, 0, 1, 2};
        p.HasHeadingRow = true;
        p.Title = "Zestawienie delegacji";
        p.FontName = "Arial";
        p.FontSize = 11;
        p.BorderWidth = 0.1;
        p.PageWidth = 210;
        p.PageHeight = 297;
        p.PageMargins = TPageMargins{20, 25, 20, 25};
        p.Footer = "#pagenum#";
        p.FooterTop = -10;
        p.FooterAlign = 1;
        p.OutputForm = tsPDF;
        MakeTableScript(p);
        return out;
    }();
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Strconv::InitStrConv("strconv.so");
    InitDocRenderer("docrender.dll");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
