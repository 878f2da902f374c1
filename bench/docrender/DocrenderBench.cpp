// The document rendering library on a long table report: layout alone for growing row
// counts (it should grow linearly; the ratios are printed at the end) and the whole job,
// layout and painting, of 2,000 rows into a PDF (goal: under one second), beside the same
// cells, texts and lines drawn straight with QPdfWriter on as many pages (goal: the report
// within 1.5 times of that; the ratio is printed at the end, from the same run).
// Beside it, one paragraph holding a single word of 20 KB to 200 KB (a remark pasted without
// a blank), laid out and drawn into a PDF, against as much text in ordinary words: the
// word must cost about as much as the words (the ratios are printed at the end).

#include "bench/main/BenchMain.h"
#include "bench/main/BenchRenderPdf.h"
#include "bindings/Strconv.h"
#include "documents/DocPreprocessorBase.h"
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

// The cells of the report: a heading row, then the rows.
QStringList TableFields(int ARows)
{
    QStringList fields{"Lp", "Numer", "Osoba", "Cel podróży", "Data", "Kwota"};
    for (int i = 1; i <= ARows; ++i)
        fields << QString::number(i) << QStringLiteral("DK/%1/2026").arg(i)
               << QStringLiteral("Jan Kowalski %1").arg(i % 37)
               << QStringLiteral("Łódź i okolice, szkolenie %1").arg(i % 11)
               << QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
               << QStringLiteral("%1,%2").arg(100 + i * 7).arg(i % 100, 2, 10, QLatin1Char('0'));
    return fields;
}

const double ColWidths[] = {0.5, 1.2, 1.5, 2.5, 1, 1};
const int ColAligns[] = {2, 0, 0, 0, 1, 2};

// A six-column report as the list windows make it: A4, 2,000 rows on about 50 pages.
QByteArray TableScript(int ARows)
{
    QStringList fields = TableFields(ARows);
    QStringList lines;
    TTableScriptParams p;
    p.Fields = &fields;
    p.Output = &lines;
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
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

const QByteArray &Script(int ARows)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(ARows);
    if (it == cache.end())
        it = cache.emplace(ARows, TableScript(ARows)).first;
    return it->second;
}

// Lays the script out into pages as often as the benchmark asks; the page count goes to
// the counters.
void LayOut(benchmark::State &AState, const QByteArray &AScript)
{
    std::uint32_t pages = 0;
    for (auto _ : AState) {
        docrender::TDocRenderObject o;
        DOCRENDER b{};
        b.lpXMLBuffer = AScript.constData();
        b.nXMLBufferSize = std::uint32_t(AScript.size());
        o.LoadXML(b);
        o.BuildTree(b);
        o.Paginate(b);
        pages = o.PageCount();
        benchmark::DoNotOptimize(pages);
    }
    AState.counters["pages"] = pages;
}

void BM_TableLayout(benchmark::State &AState)
{
    LayOut(AState, Script(int(AState.range(0))));
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_TableLayout)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TableToPdf(benchmark::State &AState)
{
    const QByteArray &script = Script(int(AState.range(0)));
    std::uint32_t pages = 0;
    qint64 bytes = 0;
    for (auto _ : AState) {
        const BenchRenderPdf::TRendered rendered = BenchRenderPdf::RenderToPdf(
            script, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)), 300);
        pages = rendered.Pages;
        bytes = rendered.Bytes;
    }
    AState.counters["pages"] = pages;
    AState.counters["pdf_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_TableToPdf)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The pages the report takes, from its layout.
std::uint32_t ReportPages(int ARows)
{
    static std::map<int, std::uint32_t> cache;
    auto it = cache.find(ARows);
    if (it != cache.end())
        return it->second;
    const QByteArray &script = Script(ARows);
    docrender::TDocRenderObject o;
    DOCRENDER b{};
    b.lpXMLBuffer = script.constData();
    b.nXMLBufferSize = std::uint32_t(script.size());
    o.LoadXML(b);
    o.BuildTree(b);
    o.Paginate(b);
    return cache[ARows] = o.PageCount();
}

// The same job without a layout engine: the same cells, with their texts aligned in their
// cells, the cell lines, the title and the page numbers, drawn straight with QPdfWriter on
// as many pages as the report takes: the least a PDF of this table costs.
void BM_StraightPdf(benchmark::State &AState)
{
    const int rows = int(AState.range(0));
    const QStringList fields = TableFields(rows);
    const std::uint32_t pages = ReportPages(rows);
    const int rowsPerPage = int((rows + pages - 1) / pages);
    qint64 bytes = 0;
    for (auto _ : AState) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double dotsPerMm = 300 / 25.4;
        const QRectF area(20 * dotsPerMm, 25 * dotsPerMm, 170 * dotsPerMm, 247 * dotsPerMm);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(11);
        painter.setFont(font);
        painter.setPen(QPen(Qt::black, 0.1 * dotsPerMm));
        double total = 0;
        for (double w : ColWidths)
            total += w;
        const double rowHeight = (area.height() - 12 * dotsPerMm) / (rowsPerPage + 1);
        int row = 1;
        for (std::uint32_t page = 1; page <= pages; ++page) {
            if (page > 1)
                writer.newPage();
            double top = area.top();
            if (page == 1) {
                painter.drawText(QRectF(area.left(), top, area.width(), 10 * dotsPerMm), Qt::AlignCenter,
                                 QStringLiteral("Zestawienie delegacji"));
            }
            top += 12 * dotsPerMm;
            const int first = page == 1 ? 0 : row;
            const int last = std::min(rows, row + rowsPerPage - 1);
            for (int r = first; r <= last; ++r, top += rowHeight) {
                double left = area.left();
                for (int c = 0; c < 6; ++c) {
                    const double width = area.width() * ColWidths[c] / total;
                    const QRectF cell(left, top, width, rowHeight);
                    painter.drawRect(cell);
                    const int align = ColAligns[c] == 2   ? Qt::AlignRight
                                      : ColAligns[c] == 1 ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
                    painter.drawText(cell.adjusted(dotsPerMm, 0, -dotsPerMm, 0), align | Qt::AlignVCenter,
                                     fields[r * 6 + c]);
                    left += width;
                }
            }
            row = last + 1;
            painter.drawText(QRectF(area.left(), area.bottom() + 5 * dotsPerMm, area.width(), 6 * dotsPerMm),
                             Qt::AlignCenter, QString::number(page));
        }
        painter.end();
        bytes = out.size();
    }
    AState.counters["pages"] = pages;
    AState.counters["pdf_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_StraightPdf)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One paragraph of AKBytes of UTF-8 text on A4 pages: a single word, or ordinary words.
QByteArray ParagraphScript(int AKBytes, bool AOneWord)
{
    const QByteArray unit =
        AOneWord ? QByteArray("Delegacjasłużbowadołodzi") : QByteArray("Delegacja służbowa do Łodzi ");
    QByteArray text;
    while (text.size() < AKBytes * 1024)
        text += unit;
    return "<document><head><title>Uwagi</title></head><page autodimensions=\"off\" adjustpadding=\"off\" "
           "width=\"210mm\" height=\"297mm\" padding-left=\"20mm\" padding-top=\"20mm\" padding-right=\"20mm\" "
           "padding-bottom=\"20mm\" interln=\"100%\" fontface=\"Arial\" fontsize=\"10\"/><body><p>"
           + text + "</p></body></document>";
}

const QByteArray &Paragraph(int AKBytes, bool AOneWord)
{
    static std::map<std::pair<int, bool>, QByteArray> cache;
    auto it = cache.find({AKBytes, AOneWord});
    if (it == cache.end())
        it = cache.emplace(std::pair{AKBytes, AOneWord}, ParagraphScript(AKBytes, AOneWord)).first;
    return it->second;
}

void ParagraphLayout(benchmark::State &AState, bool AOneWord)
{
    LayOut(AState, Paragraph(int(AState.range(0)), AOneWord));
}

void BM_OneWordLayout(benchmark::State &AState)
{
    ParagraphLayout(AState, true);
}
BENCHMARK(BM_OneWordLayout)->Arg(20)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_WordsLayout(benchmark::State &AState)
{
    ParagraphLayout(AState, false);
}
BENCHMARK(BM_WordsLayout)->Arg(20)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void ParagraphToPdf(benchmark::State &AState, bool AOneWord)
{
    const QByteArray &script = Paragraph(int(AState.range(0)), AOneWord);
    std::uint32_t pages = 0;
    for (auto _ : AState)
        pages = BenchRenderPdf::RenderToPdf(
                    script, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)), 300)
                    .Pages;
    AState.counters["pages"] = pages;
}

void BM_OneWordToPdf(benchmark::State &AState)
{
    ParagraphToPdf(AState, true);
}
BENCHMARK(BM_OneWordToPdf)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_WordsToPdf(benchmark::State &AState)
{
    ParagraphToPdf(AState, false);
}
BENCHMARK(BM_WordsToPdf)->Arg(200)->Unit(benchmark::kMillisecond);

// Prints the layout time ratios after the usual console report.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &AReports) override
    {
        ConsoleReporter::ReportRuns(AReports);
        for (const Run &r : AReports)
            if (r.run_type == Run::RT_Iteration)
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
        double report = 0, straight = 0;
        for (const auto &[name, time] : Times) {
            if (name.rfind("BM_TableToPdf/2000", 0) == 0)
                report = time;
            if (name.rfind("BM_StraightPdf/2000", 0) == 0)
                straight = time;
        }
        for (const char *job : {"Layout/20", "Layout/50", "Layout/200", "ToPdf/200"}) {
            const double word = Times[std::string("BM_OneWord") + job], words = Times[std::string("BM_Words") + job];
            if (word > 0 && words > 0)
                std::printf("one word against ordinary words, %s KB: %.1f ms beside %.1f ms = %.2fx\n", job, word,
                            words, word / words);
        }
        if (report > 0 && straight > 0)
            std::printf("table report to PDF, %u pages: %.1f ms beside straight QPdfWriter drawing of the same cells "
                        "%.1f ms = %.2fx (goal: <= 1.5x: %s)\n",
                        ReportPages(2000), report, straight, report / straight,
                        report / straight <= 1.5 ? "met" : "NOT met");
    }
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char **argv)
{
    TRatioReporter reporter;
    return RunBenchmarks<QGuiApplication>(
        argc, argv, [] { Strconv::InitStrConv("strconv.so"); }, &reporter);
}
