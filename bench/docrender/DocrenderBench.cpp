// The document rendering library on a long table report: layout alone for growing row
// counts (it should grow linearly; the ratios are printed at the end) and the whole job,
// layout and painting, of 2,000 rows into a PDF (goal: under one second).

#include "bench/main/BenchMain.h"
#include "bindings/Strconv.h"
#include "documents/tests/TableReportSample.h"
#include "platform/docrender/DocLayout.h"
#include "platform/docrender/DocRenderObject.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// A six-column report as the list windows make it: A4, 2,000 rows on about 50 pages.
QByteArray TableScript(int ARows)
{
    return TableReportScript(ARows, QStringLiteral("Zestawienie delegacji"), 210, 297,
                             QStringLiteral("Łódź i okolice, szkolenie"))
        .join(QStringLiteral("\r\n"))
        .toUtf8();
}

const QByteArray &Script(int ARows)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(ARows);
    if (it == cache.end())
        it = cache.emplace(ARows, TableScript(ARows)).first;
    return it->second;
}

bool NextPdfPage(PAGEBREAKPARAMS *AParams)
{
    auto *painter = static_cast<QPainter *>(AParams->hCanvas);
    return static_cast<QPdfWriter *>(painter->device())->newPage();
}

void BM_TableLayout(benchmark::State &AState)
{
    const QByteArray &script = Script(int(AState.range(0)));
    std::uint32_t pages = 0;
    for (auto _ : AState) {
        docrender::TDocRenderObject o;
        DOCRENDER b{};
        b.lpXMLBuffer = script.constData();
        b.nXMLBufferSize = std::uint32_t(script.size());
        o.LoadXML(b);
        o.BuildTree(b);
        o.Paginate(b);
        pages = o.PageCount();
        benchmark::DoNotOptimize(pages);
    }
    AState.counters["pages"] = pages;
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_TableLayout)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TableToPdf(benchmark::State &AState)
{
    const QByteArray &script = Script(int(AState.range(0)));
    std::uint32_t pages = 0;
    qint64 bytes = 0;
    for (auto _ : AState) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        docrender::TDocRenderObject o;
        DOCRENDER b{};
        b.lpXMLBuffer = script.constData();
        b.nXMLBufferSize = std::uint32_t(script.size());
        b.hCanvas = &painter;
        b.uResolution = 300;
        b.lpPageBreakProc = &NextPdfPage;
        o.LoadXML(b);
        o.BuildTree(b);
        o.Paginate(b);
        o.Render(b, 0, 0, 1);
        painter.end();
        pages = o.PageCount();
        bytes = out.size();
    }
    AState.counters["pages"] = pages;
    AState.counters["pdf_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_TableToPdf)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the layout time ratios after the usual console report.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &AReports) override
    {
        ConsoleReporter::ReportRuns(AReports);
        for (const Run &r : AReports)
            if (r.run_type == Run::RT_Iteration && r.benchmark_name().rfind("BM_TableLayout/", 0) == 0)
                Times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double t500 = Times["BM_TableLayout/500"], t1000 = Times["BM_TableLayout/1000"],
                     t2000 = Times["BM_TableLayout/2000"];
        if (t500 > 0 && t1000 > 0 && t2000 > 0)
            std::printf("layout time ratios (linear: 2.00): 1000/500 rows %.2f, 2000/1000 rows %.2f\n", t1000 / t500,
                        t2000 / t1000);
    }
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char **argv)
{
    TRatioReporter reporter;
    return RunBenchmarks<QGuiApplication>(argc, argv, [] { Strconv::InitStrConv("strconv.so"); }, &reporter);
}
