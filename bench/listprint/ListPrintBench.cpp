// The printout of the whole list of saved trips over the 20,000-trip database (--trips=N for
// another size), as the list's PDF makes it on an A4 page with the default margins: the
// column fit and the document script timed, then the document laid out once. The counters
// are the pages it takes, the lines a row takes on average, and the words broken inside, of
// the rows and of the captions (a word may break only after a hyphen or a list's
// semicolon, and a date or number at its separators), under C.UTF-8 and pl_PL.UTF-8, in
// the default face and in DejaVu Serif and URW Bookman, at 9 and 11 pt.
// Goal: at 11 pt under C.UTF-8 in the default face the list takes at most 834 pages, and no
// word is broken inside.

#include "tripwindows/TripCommands.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripsListForm.h"

#include "documents/DocPreprocessorBase.h"
#include "lists/ListMonthFilterWnd.h"
#include "platform/docrender/DocLayout.h"
#include "platform/docrender/DocRenderObject.h"
#include "shell/Messageboxes.h"
#include "shell/QtTranslHost.h"
#include "shell/core/AppSettings.h"
#include "testsupport/LocaleEnvironment.h"
#include "testsupport/ShellLanguage.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/SelectResultFrm.h"
#include "windows/Xdi.h"

#include <QApplication>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "bench/main/BenchFigures.h"
#include "bench/main/BenchMain.h"
#include "bench/main/BenchMessageBoxes.h"
#include "bench/main/BenchTripCount.h"
#include "bench/main/BenchTripDatabase.h"

namespace {

using namespace BenchFigures;

int TripCount = 20000;
TTripsListWnd *List = nullptr;

const char *const Locales[] = {"C.UTF-8", "pl_PL.UTF-8"};
// The default face first, as the program starts with it.
const char *const Faces[] = {"", "DejaVu Serif", "URW Bookman"};

// The list shows one month at a time; with the month filter ticked off it shows every trip.
void ShowAllMonths()
{
    TListMonthFilterWnd *filter = List->PeriodFilter->GetFilterWnd();
    if (filter->IsActive()) {
        filter->SetActive(false);
        filter->SBCheckClick();
    }
}

// Where a printed word may break: after a hyphen inside it, the semicolon of a list or a
// slash, and a date, time or number after a separator between two of its digits.
bool BreakAfter(const QString &AWord, qsizetype AAt)
{
    if (AAt == 0 || AAt + 1 >= AWord.size())
        return false;
    const QChar c = AWord[AAt];
    if (c == u'-' || c == u'\u2010')
        return AWord[AAt - 1] != u'-' && AWord[AAt - 1] != u'\u2010';
    if (c == u';')
        return true;
    if (c == u'/')
        return AWord[AAt + 1] != u'/';
    return !c.isLetterOrNumber() && AWord[AAt - 1].isDigit() && AWord[AAt + 1].isDigit();
}

// The pieces of AText no line should break inside, with their counts.
void CountPieces(const QString &AText, std::map<QString, int> &APieces)
{
    for (const QString &word : AText.split(QRegularExpression(QStringLiteral("[ \\r\\n]+")), Qt::SkipEmptyParts)) {
        qsizetype from = 0;
        for (qsizetype k = 0; k < word.size(); ++k)
            if (BreakAfter(word, k)) {
                ++APieces[word.mid(from, k + 1 - from)];
                from = k + 1;
            }
        ++APieces[word.mid(from)];
    }
}

struct TPrintout
{
    std::uint32_t Pages = 0;
    double LinesPerRow = 0;
    int Broken = 0, BrokenInCaptions = 0;
};

// The laid-out document against its cells: a piece drawn fewer times than the cells hold it
// was broken inside.
TPrintout LayOut(const QByteArray &AScript, const QStringList &AFields, int AColumns, int ARows)
{
    docrender::TDocRenderObject o;
    DOCRENDER b{};
    b.lpXMLBuffer = AScript.constData();
    b.nXMLBufferSize = std::uint32_t(AScript.size());
    TPrintout result;
    if (!o.LoadXML(b) || !o.BuildTree(b) || !o.Paginate(b))
        return result;
    result.Pages = o.PageCount();
    // The heading row stands on the first page only, as the title does.
    std::map<QString, int> expected, captions, drawn;
    for (qsizetype i = 0; i < AFields.size(); ++i)
        CountPieces(AFields[i], i < AColumns ? captions : expected);
    // The rows' lines: the title and the heading row, both bold, stand on the first page only.
    const docrender::TFontTable &fonts = o.Layout()->Doc->Fonts;
    int lines = 0;
    bool rows = false;
    for (const auto &page : o.Layout()->Pages) {
        double lastY = -1;
        for (const docrender::TItem &item : page->Items) {
            if (item.Kind != docrender::TItem::kText)
                continue;
            CountPieces(item.Text, drawn);
            rows = rows || !fonts.Spec(item.Font).Bold;
            if (item.Y > lastY + 0.01) {
                lastY = item.Y;
                if (rows)
                    ++lines;
            }
        }
    }
    // A piece missing counts against the rows first, then against the captions.
    const auto count = [](const std::map<QString, int> &APieces, const QString &APiece) {
        const auto found = APieces.find(APiece);
        return found == APieces.end() ? 0 : found->second;
    };
    const auto missing = [&](const QString &APiece) {
        return std::max(0, count(expected, APiece) + count(captions, APiece) - count(drawn, APiece));
    };
    for (const auto &[piece, inRows] : expected)
        result.Broken += std::min(inRows, missing(piece));
    for (const auto &caption : captions)
        result.BrokenInCaptions +=
            missing(caption.first) - std::min(count(expected, caption.first), missing(caption.first));
    result.LinesPerRow = ARows > 0 ? double(lines) / ARows : 0;
    return result;
}

// Args: locale, face, size in pt.
void BM_ListPrintout(benchmark::State &AState)
{
    const char *locale = Locales[AState.range(0)];
    const QByteArray face = Faces[AState.range(1)];
    const auto points = std::int32_t(AState.range(2));
    const TLocaleEnvironment environment(locale);
    List->RunQuery();
    List->FillGrid();
    const std::int32_t rows = List->SelectResultFrame->GetRowCount();
    if (rows != TripCount) {
        AState.SkipWithError("not every trip is shown");
        return;
    }
    TObjectListBaseWnd::ListPrintFontName = face.isEmpty() ? TObjectListBaseWnd::DefaultListPrintFontName : face;
    TObjectListBaseWnd::ListPrintFontSize = points;
    const std::string name = std::string(locale) + " " + TObjectListBaseWnd::ListPrintFontName.toStdString() + " "
                             + std::to_string(points) + " pt";
    QStringList fields, output;
    std::uint32_t columns = 0;
    TimedWhole(AState, name, [&](benchmark::State &) {
        fields.clear();
        output.clear();
        TTableScriptParams params;
        params.OutputForm = tsPDF;
        InitTableScriptParams(params);
        params.Fields = &fields;
        params.Output = &output;
        params.PageWidth = TObjectListBaseWnd::ListPdfPageWidth;
        params.PageHeight = TObjectListBaseWnd::ListPdfPageHeight;
        List->FillTableScriptParams(params, nullptr);
        List->LoadPrintFormat(params);
        MakeTableScript(params);
        columns = params.ColCount;
    });
    const TPrintout printout = LayOut(output.join(QStringLiteral("\r\n")).toUtf8(), fields, int(columns), rows);
    AState.counters["pages"] = printout.Pages;
    AState.counters["lines_per_row"] = printout.LinesPerRow;
    AState.counters["broken_words"] = printout.Broken;
    AState.counters["broken_caption_words"] = printout.BrokenInCaptions;
    AState.SetLabel(name);
    std::printf("%-36s %6u pages %5.2f lines a row %6d words broken, %d in the captions\n", name.c_str(),
                printout.Pages, printout.LinesPerRow, printout.Broken, printout.BrokenInCaptions);
    TObjectListBaseWnd::ListPrintFontName = TObjectListBaseWnd::DefaultListPrintFontName;
    TObjectListBaseWnd::ListPrintFontSize = TObjectListBaseWnd::DefaultListPrintFontSize;
}
// Ten runs of each, so that a run a busy machine slows weighs a tenth; the first run of a
// face loads it.
BENCHMARK(BM_ListPrintout)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {9, 11}})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatform();
    TripCount = TakeTripCount(argc, argv, TripCount);
    QApplication application(argc, argv);
    if (!TakeBenchmarkArguments(argc, argv))
        return 1;

    RegisterDataObjectFactory(InitTvObjectFactory());
    InitTvDatabase();
    ActivateBuiltInShellLanguage();
    InstallTranslHost();
    BuildBenchTripDatabase(TripCount, std::max(1, TripCount / 40), 2024);
    Settings()->SetShowDictionariesHint(false);
    Settings()->SetShowTripsHint(false);

    TSilentBoxes boxes(IDNO);
    Messageboxes::SetBackend(&boxes);
    TTripWnd editor;
    editor.OnShellLoaded();
    TripWnd = &editor;
    XDI()->SetMode(0);
    TTripsListWnd list;
    list.OnShellLoaded();
    list.resize(1100, 600);
    list.show();
    list.RunQuery();
    list.FillGrid();
    // The first activation puts the month filter on the current month.
    list.FormActivate();
    List = &list;
    ShowAllMonths();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TripWnd = nullptr;
    Messageboxes::SetBackend(nullptr);
    return 0;
}
