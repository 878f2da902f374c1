// The list window's exports (CSV, HTML, spreadsheet, PDF), printing and preview of the list,
// and the batch output of one document per object.

#include "Objectlistbaseform.h"

#include "ExportReportWnds.h"
#include "ListPrintMeasure.h"
#include "PrintReportFormatWnd.h"
#include "ProgressWnd.h"
#include "windows/SelectResultFrm.h"

#include "base/Exception.h"
#include "base/ScopeExit.h"
#include "bindings/Guitransl.h"
#include "core/Datacore2.h"
#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/UserDataFile.h"
#include "documents/DigitalSignatureForm.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "documents/Printing.h"
#include "platform/docrender/DocFont.h"
#include "shell/Messageboxes.h"
#include "shell/Opener.h"
#include "shell/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTextBoundaryFinder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace {

const char *const KSection = "BASEOBJECTLISTWND";

// Writes bytes through a save file in pieces: a failed write leaves the old file whole and
// raises with the system's reason. A table script goes into it line by line.
class TExportFile : public TTableScriptBytes
{
public:
    explicit TExportFile(const QString &APath) : FFile(APath)
    {
        CreateUserDocumentFile(FFile);
        Bytes().reserve(KChunk + 4096);
    }
    void Add(const QByteArray &ABytes)
    {
        Bytes() += ABytes;
        if (Bytes().size() >= KChunk)
            Flush();
    }
    void AddLine(const QByteArray &ABytes)
    {
        Add(ABytes);
        Add(QByteArrayLiteral("\r\n"));
    }
    void Line(QStringView AFirst, QStringView ASecond = {}, QStringView AThird = {}) override
    {
        TTableScriptBytes::Line(AFirst, ASecond, AThird);
        if (Bytes().size() >= KChunk)
            Flush();
    }
    void Commit()
    {
        CommitUserDataFile(FFile, Bytes());
        Bytes().truncate(0);
    }

private:
    static constexpr qsizetype KChunk = 1 << 16;
    void Flush()
    {
        QByteArray &bytes = Bytes();
        errno = 0;
        if (!bytes.isEmpty() && FFile.write(bytes) != bytes.size())
            Fail(errno);
        bytes.truncate(0); // keeps its room for the next piece
    }
    [[noreturn]] void Fail(int AErrno)
    {
        const QString reason = FFile.errorString();
        FFile.cancelWriting();
        throw Exception(FileWriteErrorText(FFile.fileName(), AErrno, reason));
    }

    QSaveFile FFile;
};

// "yyyy-mm-ddThh:nn:ss.zzz" of a date-time value, as a spreadsheet reads it.
QString XlsDateTime(TDateTime AValue)
{
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(AValue, y, mo, d, h, mi, s, ms);
    // Written once for every date cell of a workbook, so without the slower text formatter.
    char text[96];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return QString::fromLatin1(text, std::clamp(length, 0, int(sizeof text) - 1));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Cell texts and table parameters

void TObjectListBaseWnd::GetRowText(QStringList &ALines, TSelectRecord *ARow, const TColsRange &AColumns,
                                    TTableScriptType AForm)
{
    TSelectResult *result = FQuery->Result;
    const std::int32_t count = result->GetColumnCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t symbol = result->GetColumnSymbol(i);
        if (SelectResultFrame->FHiddenColumns.Contains(static_cast<unsigned>(symbol))
            || !AColumns.Contains(static_cast<unsigned>(symbol)))
            continue;
        TSelectField *field = ARow->GetField(i);
        if (!field) {
            ALines.append(QString());
            continue;
        }
        const std::int32_t kind = result->GetColumnType(i);
        if (AForm == tsXLS && kind >= pkDateTime && kind <= pkTime) {
            TDateTime value = 0;
            if (!field->Text.isEmpty()) {
                value = kind == pkDateTime ? field->AsDateTime() : kind == pkDate ? field->AsDate() : field->AsTime();
                if (kind == pkDate)
                    value = DateOf(value);
                else if (kind == pkTime)
                    value = TimeOf(value);
            }
            ALines.append(XlsDateTime(value));
        } else if (AForm == tsXLS && kind >= pkBoolean && kind <= pkCurrency) {
            ALines.append(field->Text);
        } else {
            ALines.append(TSelectResultFrame::CellText(field));
        }
    }
}

void TObjectListBaseWnd::GetHeaderText(QStringList &ALines, const TColsRange &AColumns)
{
    TSelectResult *result = FQuery->Result;
    const std::int32_t count = result->GetColumnCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t symbol = result->GetColumnSymbol(i);
        if (!SelectResultFrame->FHiddenColumns.Contains(static_cast<unsigned>(symbol))
            && AColumns.Contains(static_cast<unsigned>(symbol)))
            ALines.append(result->GetColumnAlias(i));
    }
}

void TObjectListBaseWnd::GetRowsText(QStringList &ALines, bool ASelectedOnly, const TColsRange &AColumns,
                                     TTableScriptType AForm)
{
    GetHeaderText(ALines, AColumns);
    const std::int32_t rows = SelectResultFrame->GetRowCount();
    for (std::int32_t i = 0; i < rows; ++i)
        if (!ASelectedOnly || SelectResultFrame->IsRowSelected(i))
            GetRowText(ALines, SelectResultFrame->GetRowRecord(i), AColumns, AForm);
}

bool TObjectListBaseWnd::AfterGetRows(QStringList &, bool, const TColsRange &, TTableScriptType)
{
    return false;
}

void TObjectListBaseWnd::LoadPrintFormat(TTableScriptParams &AParams)
{
    AParams.FontName = ListPrintFontName;
    AParams.FontSize = ListPrintFontSize;
    AParams.PageMargins =
        TPageMargins{ListPrintMarginLeft, ListPrintMarginTop, ListPrintMarginRight, ListPrintMarginBottom};
}

namespace {

// The widths a laid-out table (print, PDF) gives its columns, as shares of the line that the
// table script writes in per cent. The grid's proportions alone suit the screen: on a
// narrower page they would break dates, amounts and words in the middle. So each column is
// at least as wide as its widest amount and the widest piece of its dates between their
// separators; then, as far as the line allows, as the widest piece of its texts (a word
// breaks inside only where nothing else gives way), as its caption's widest word and, for a
// column the list shows whole (a trip's number), as its widest text. What the line has left goes
// where it saves most lines: every row in as few lines as the line allows them all, then
// the rows that cost least in one line fewer; then the captions on one line, and the rest
// by the proportions. Every width is measured with the font the renderer sets the page in,
// and a text is wrapped here as the renderer wraps it, breaking a word only where
// docrender::BreaksAfter lets it. Where the line cannot hold what all columns want, the
// widest wishes give way first, down to one common width: a long name breaks before a
// short country's name does.
class TColumnFitter
{
public:
    TColumnFitter(const TTableScriptParams &AParams, const QByteArray &AFontName, std::int32_t AFontSize,
                  const TPageMargins &AMargins)
        : FLine(double(AParams.PageWidth) - AMargins.Left - AMargins.Right),
          // The renderer's own fonts, so that a width here is the width on the page.
          FBold(docrender::RenderFont(QString::fromUtf8(AFontName), AFontSize > 0 ? AFontSize : 10, true)),
          FBoldMetrics(FBold), FMeasure(QString::fromUtf8(AFontName), AFontSize),
          FFontName(QString::fromUtf8(AFontName)), FFontSize(AFontSize)
    {
    }

    bool Usable() const { return FLine > 0; }

    double Mm(double AWidth) const { return AWidth / docrender::FontScale * 25.4 / 72; }

    // In the renderer's units, as the other widths below.
    double CaptionWidth(const QString &AText) const { return FBoldMetrics.horizontalAdvance(AText); }

    double WidestCaptionWord(const QString &AText) const
    {
        double widest = 0;
        for (const QString &word : AText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, CaptionWidth(word));
        return widest;
    }

    // What a cell's text takes: its widest piece, which no line breaks, the whole text, and
    // the width it needs for each number of lines, fewest first, down to the lines it takes
    // at the width of its widest piece.
    struct TShape
    {
        double Widest = 0, Whole = 0;
        std::vector<double> Fit;
    };

    // Takes AText apart into the pieces no line breaks inside, for Key and Shape. AWhole
    // keeps it one piece (an amount).
    void Split(QStringView AText, bool AWhole) { FMeasure.Split(AText, AWhole); }

    // The split text as a key: texts of one key take the same room for any number of lines.
    const std::string &Key() { return FMeasure.Key(); }

    // The shape of the split text.
    TShape Shape()
    {
        TListPrintMeasure &text = FMeasure;
        TShape shape;
        shape.Whole = text.Whole();
        const std::size_t count = text.Count();
        if (count == 0) {
            shape.Widest = text.AsOne() ? shape.Whole : 0;
            shape.Fit.push_back(shape.Whole);
            return shape;
        }
        const std::vector<char> &after = text.After();
        for (std::size_t k = 0; k < count; ++k)
            shape.Widest = std::max(shape.Widest, text.Piece(k));
        // The widths a line may have to take: each run of pieces within a line of the text.
        std::vector<double> &widths = FRuns;
        widths.clear();
        if (count <= KExactPieces) {
            for (std::size_t i = 0; i < count; ++i)
                for (std::size_t j = i; j < count; ++j) {
                    widths.push_back(text.Run(i, j));
                    if (after[j] == TListPrintMeasure::KLineEnd)
                        break;
                }
        } else {
            // A long text: steps between its widest piece and its longest line.
            double longest = 0;
            for (std::size_t first = 0, j = 0; j < count; ++j)
                if (after[j] == TListPrintMeasure::KLineEnd || j + 1 == count) {
                    longest = std::max(longest, text.Run(first, j));
                    first = j + 1;
                }
            for (int step = 0; step <= 64; ++step)
                widths.push_back(shape.Widest + (longest - shape.Widest) * step / 64);
        }
        widths.erase(std::remove_if(widths.begin(), widths.end(), [&](double w) { return w < shape.Widest; }),
                     widths.end());
        std::sort(widths.begin(), widths.end());
        widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
        // A text on one line is measured whole, as the renderer first tries it.
        const bool oneLine = std::find(after.begin(), after.end() - 1, TListPrintMeasure::KLineEnd) == after.end() - 1;
        const int most = Lines(shape.Widest);
        for (int lines = 1; lines <= most; ++lines) {
            if (lines == 1 && oneLine) {
                shape.Fit.push_back(std::max(shape.Whole, shape.Widest));
                continue;
            }
            const auto found =
                std::partition_point(widths.begin(), widths.end(), [&](double w) { return Lines(w) > lines; });
            const double fit = found == widths.end() ? KNever : *found;
            shape.Fit.push_back(shape.Fit.empty() ? fit : std::min(fit, shape.Fit.back()));
        }
        return shape;
    }

    // The parts a line is shared in: hundredths of a per cent, as the script writes a width.
    // A whole per cent of the line would be wider than a letter, and rounding every column
    // up to one would break words on a line that has room for them.
    static constexpr std::int32_t KParts = 10000;

    // The whole parts of the line a column of AWidth mm of text takes.
    std::int32_t Parts(double AWidth) const
    {
        if (AWidth >= KNever)
            return std::numeric_limits<std::int32_t>::max() / 4;
        return std::int32_t(std::ceil((AWidth + KCellExtraMm) * KParts / FLine));
    }

    // ANeeds (parts of the line) raised to AWishes (mm of text) as far as the line holds them
    // all; where it cannot, every wish is cut to one common width, the widest that fits, so
    // that the widest texts break and the others stay whole. True when every wish is granted.
    bool Level(std::vector<std::int32_t> &ANeeds, const std::vector<double> &AWishes) const
    {
        const auto at = [&](double ALevel, std::vector<std::int32_t> *AResult) {
            std::int64_t total = 0;
            for (std::size_t k = 0; k < ANeeds.size(); ++k) {
                const std::int32_t need = std::max(ANeeds[k], Parts(std::min(AWishes[k], ALevel)));
                total += need;
                if (AResult)
                    (*AResult)[k] = need;
            }
            return total <= KParts;
        };
        double top = 0;
        for (double wish : AWishes)
            top = std::max(top, wish);
        std::vector<std::int32_t> raised(ANeeds.size());
        const bool all = at(top, nullptr);
        double low = 0, high = top;
        if (all)
            low = top;
        else
            while (high - low > 1e-3) {
                const double mid = (low + high) / 2;
                (at(mid, nullptr) ? low : high) = mid;
            }
        at(low, &raised);
        ANeeds = std::move(raised);
        return all;
    }

    // The widths in mm from which the words of a caption too wide for its column take fewer
    // pieces, from 0 (each character alone) on, and the pieces they take from each. The
    // renderer cuts such a word into the longest runs of whole characters that fit the line.
    struct TCuts
    {
        std::vector<double> Widths;
        std::vector<int> Pieces;
    };
    TCuts CaptionCuts(const QString &ACaption) const
    {
        // Of each word, the width of each run of its characters: from each, of each length.
        std::vector<std::vector<std::vector<double>>> words;
        std::vector<double> widths{0};
        for (const QString &word : ACaption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            std::vector<qsizetype> bounds{0};
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
            for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
                bounds.push_back(b);
            std::vector<std::vector<double>> &runs = words.emplace_back(bounds.size() - 1);
            for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
                for (std::size_t j = i + 1; j < bounds.size(); ++j)
                    widths.push_back(
                        runs[i].emplace_back(Mm(CaptionWidth(word.mid(bounds[i], bounds[j] - bounds[i])))));
        }
        const auto pieces = [&](double AWidth) {
            int count = 0;
            for (const std::vector<std::vector<double>> &runs : words)
                for (std::size_t i = 0; i < runs.size(); ++count) {
                    std::size_t length = 1;
                    while (length < runs[i].size() && runs[i][length] <= AWidth)
                        ++length;
                    i += length;
                }
            return count;
        };
        std::sort(widths.begin(), widths.end());
        TCuts cuts;
        for (double width : widths)
            if (const int count = pieces(width); cuts.Pieces.empty() || count < cuts.Pieces.back()) {
                cuts.Widths.push_back(width);
                cuts.Pieces.push_back(count);
            }
        return cuts;
    }

    // Measuring every run of a caption's characters costs more than the rest of the fit: what
    // one printout measured serves the next in its font and size. Lists are printed from the
    // GUI thread only.
    const TCuts &KeptCuts(const QString &ACaption) const
    {
        static std::map<std::tuple<QString, std::int32_t, QString>, TCuts> kept;
        auto key = std::make_tuple(FFontName, FFontSize, ACaption);
        auto found = kept.find(key);
        if (found == kept.end()) {
            // A few lists' captions in a few fonts are printed in one run; more than that, and
            // the old ones go.
            constexpr std::size_t KKept = 64;
            if (kept.size() >= KKept)
                kept.clear();
            found = kept.emplace(std::move(key), CaptionCuts(ACaption)).first;
        }
        return found->second;
    }

    // ANeeds raised to AWishes, the cheapest wish first, each whole where the line still holds
    // it. So as few captions break as may be; and of those that break (ACaptions of the
    // wishes left), the room that remains widens first the one it saves a piece of for the
    // least room, while the line holds it, so that each breaks into as few pieces as the line
    // allows beside the others. True when every wish is granted.
    bool Fewest(std::vector<std::int32_t> &ANeeds, const std::vector<double> &AWishes,
                const std::vector<QString> &ACaptions) const
    {
        const std::size_t n = ANeeds.size();
        std::vector<std::int32_t> more(n);
        std::int64_t total = 0;
        for (std::size_t c = 0; c < n; ++c) {
            more[c] = std::max(0, Parts(AWishes[c]) - ANeeds[c]);
            total += ANeeds[c];
        }
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t A, std::size_t B) { return more[A] < more[B]; });
        std::vector<std::size_t> left;
        for (const std::size_t c : order) {
            if (total + more[c] <= KParts) {
                total += more[c];
                ANeeds[c] += more[c];
            } else {
                left.push_back(c);
            }
        }
        if (left.empty())
            return true;
        std::vector<TCuts> cuts(n);
        for (const std::size_t c : left)
            cuts[c] = KeptCuts(ACaptions[c]);
        for (;;) {
            // The widening that saves pieces for the least room a piece.
            std::size_t best = n;
            std::int32_t bestMore = 0;
            double bestCost = std::numeric_limits<double>::infinity();
            for (const std::size_t c : left) {
                const TCuts &cut = cuts[c];
                std::size_t now = 0;
                while (now + 1 < cut.Widths.size() && Parts(cut.Widths[now + 1]) <= ANeeds[c])
                    ++now;
                for (std::size_t k = now + 1; k < cut.Widths.size(); ++k) {
                    const std::int32_t wider = Parts(cut.Widths[k]) - ANeeds[c];
                    if (total + wider > KParts)
                        break;
                    const double cost = double(wider) / (cut.Pieces[now] - cut.Pieces[k]);
                    if (cost < bestCost) {
                        best = c;
                        bestMore = wider;
                        bestCost = cost;
                    }
                }
            }
            if (best == n)
                return false;
            ANeeds[best] += bestMore;
            total += bestMore;
        }
    }

    // Whole parts summing to KParts, none below its need, the rest by ARatios: the columns
    // whose texts need less than their proportion give their room first.
    static std::vector<std::int32_t> Share(const std::vector<std::int32_t> &ANeeds, const std::vector<double> &ARatios)
    {
        const std::size_t n = ANeeds.size();
        std::vector<double> exact(n, 0);
        std::vector<bool> fixed(n, false);
        for (;;) {
            double freeRatio = 0, room = KParts;
            for (std::size_t c = 0; c < n; ++c)
                (fixed[c] ? room -= ANeeds[c] : freeRatio += ARatios[c]);
            bool changed = false;
            for (std::size_t c = 0; c < n; ++c) {
                if (fixed[c])
                    continue;
                exact[c] = freeRatio > 0 ? ARatios[c] * room / freeRatio : 0;
                if (exact[c] < ANeeds[c]) {
                    fixed[c] = true;
                    changed = true;
                }
            }
            if (!changed)
                break;
        }
        double total = 0, ratios = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (fixed[c])
                exact[c] = ANeeds[c];
            total += exact[c];
            ratios += ARatios[c];
        }
        // Every column at its need and room to spare: the spare goes by the proportions.
        if (total < KParts && ratios > 0)
            for (std::size_t c = 0; c < n; ++c)
                exact[c] += (KParts - total) * ARatios[c] / ratios;
        std::vector<std::int32_t> shares(n);
        std::int32_t sum = 0;
        for (std::size_t c = 0; c < n; ++c)
            sum += shares[c] = std::int32_t(std::floor(exact[c] + 1e-9));
        while (sum < KParts) {
            std::size_t most = 0;
            for (std::size_t c = 1; c < n; ++c)
                if (exact[c] - shares[c] > exact[most] - shares[most])
                    most = c;
            ++shares[most];
            ++sum;
        }
        return shares;
    }

    // A width no line has.
    static constexpr double KNever = 1e12;

private:
    // Every run of a text's pieces is tried up to this many pieces.
    static constexpr std::size_t KExactPieces = 24;
    // Two points of padding either side; the renderer breaks lines with the widths measured
    // here, so a trace more is enough for the sums' rounding.
    static constexpr double KCellExtraMm = 4 * 25.4 / 72 + 0.01;

    // The lines the renderer wraps the split text into at AWidth: a word goes on the line
    // when it fits, else starts the next one; a word alone too wide breaks after its longest
    // start of pieces that fits, and a piece too wide is cut across, its last part taken
    // again with the rest of its word.
    int Lines(double AWidth)
    {
        TListPrintMeasure &text = FMeasure;
        const std::vector<char> &after = text.After();
        const double room = AWidth * (1 + 1e-9) + 1e-9;
        int lines = 0;
        // The line open: from its first piece, less what lines before took of that piece.
        bool open = false;
        std::size_t first = 0;
        double taken = 0;
        std::size_t k = 0;
        const std::size_t count = text.Count();
        while (k < count) {
            std::size_t end = k; // the word's last piece
            while (end + 1 < count && after[end] == TListPrintMeasure::KInWord)
                ++end;
            // The rest of the word: from its piece at from, less what lines before took of that piece.
            std::size_t from = k;
            double cutOff = 0;
            for (;;) {
                if (open) {
                    if (text.Run(first, end) - taken <= room)
                        break;
                    ++lines;
                    open = false;
                }
                if (text.Run(from, end) - cutOff <= room) {
                    open = true;
                    first = from;
                    taken = cutOff;
                    break;
                }
                std::size_t cut = from;
                while (cut < end && text.Run(from, cut) - cutOff <= room)
                    ++cut;
                if (cut > from) {
                    ++lines;
                    from = cut;
                    cutOff = 0;
                    continue;
                }
                const double across = std::ceil((text.Piece(from) - cutOff) / std::max(room, 1e-9));
                lines += int(across) - 1;
                cutOff += (across - 1) * room;
                if (from == end) {
                    open = true;
                    first = from;
                    taken = cutOff;
                    break;
                }
            }
            if (after[end] == TListPrintMeasure::KLineEnd) {
                ++lines;
                open = false;
            }
            k = end + 1;
        }
        if (open)
            ++lines;
        return std::max(lines, 1);
    }

public:
    // The width of AText on one line, as the renderer measures it.
    double Width(QStringView AText) { return FMeasure.Width(AText); }

private:
    double FLine;
    QFont FBold;
    QFontMetricsF FBoldMetrics;
    TListPrintMeasure FMeasure;
    QString FFontName;
    std::int32_t FFontSize;
    // Room for the runs of the text split last.
    std::vector<double> FRuns;
};

bool IsLaidOut(TTableScriptType AForm)
{
    return AForm == tsPDF || AForm == tsDocRender;
}

// A text's hash by its characters: the standard library's is cheaper than the toolkit's,
// whose seed guards against keys chosen to collide, which a list's own cells are not.
struct TTextHash
{
    std::size_t operator()(const QString &AText) const noexcept
    {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t *>(AText.utf16()), std::size_t(AText.size())));
    }
};

// The texts of one written column: each distinct text once, with its shape in parts of the
// line for each number of lines.
struct TFitColumn
{
    // Each distinct text, and each distinct shape of them.
    std::unordered_map<QString, std::int32_t, TTextHash> Index;
    std::unordered_map<std::string, std::int32_t> Shapes;
    std::vector<std::vector<std::int32_t>> Fits;
    double Widest = 0, Whole = 0; // of all its texts, in the renderer's units

    // The cells of one value share their text's data: the text last seen at each of a few
    // places, so that most cells are found without reading their text.
    struct TSeen
    {
        const QChar *Data = nullptr;
        qsizetype Size = -1;
        std::int32_t Text = 0;
    };
    std::vector<TSeen> Seen;
    TSeen &SeenAt(const QString &AText)
    {
        if (Seen.empty())
            Seen.resize(KSeen);
        const auto place = reinterpret_cast<std::uintptr_t>(AText.constData());
        return Seen[std::size_t((std::uint64_t(place >> 3) * 0x9E3779B97F4A7C15ull) >> 54)];
    }
    static constexpr std::size_t KSeen = 1024;

    // The lines text AText takes in a column of AParts.
    int Lines(std::int32_t AText, std::int32_t AParts) const
    {
        const std::vector<std::int32_t> &fit = Fits[std::size_t(AText)];
        for (std::size_t k = 0; k < fit.size(); ++k)
            if (fit[k] <= AParts)
                return int(k) + 1;
        return int(fit.size()) + 1;
    }
    // The parts text AText needs for ALines.
    std::int32_t Need(std::int32_t AText, int ALines) const
    {
        const std::vector<std::int32_t> &fit = Fits[std::size_t(AText)];
        return fit[std::min(fit.size(), std::size_t(ALines)) - 1];
    }
};

// The columns raised from ANeeds where the line has room, so that the rows (ACells: the
// text of each column, row after row) take as few lines as may be: first every row in the
// fewest lines the line holds for all of them, then, a line fewer at a time, the rows that
// cost the least room, as long as there is room.
void SaveLines(std::vector<std::int32_t> &ANeeds, const std::vector<TFitColumn> &AColumns,
               const std::vector<std::int32_t> &ACells)
{
    const std::size_t n = AColumns.size();
    const std::size_t rows = n > 0 ? ACells.size() / n : 0;
    if (rows == 0)
        return;
    const auto sum = [](const std::vector<std::int32_t> &AParts) {
        std::int64_t total = 0;
        for (std::int32_t part : AParts)
            total += part;
        return total;
    };
    std::size_t most = 1;
    for (const TFitColumn &column : AColumns)
        for (const std::vector<std::int32_t> &fit : column.Fits)
            most = std::max(most, fit.size());
    for (std::size_t lines = 1; lines <= most; ++lines) {
        std::vector<std::int32_t> raised = ANeeds;
        for (std::size_t c = 0; c < n; ++c)
            for (std::size_t t = 0; t < AColumns[c].Fits.size(); ++t)
                raised[c] = std::max(raised[c], AColumns[c].Need(std::int32_t(t), int(lines)));
        if (sum(raised) <= TColumnFitter::KParts) {
            ANeeds = std::move(raised);
            break;
        }
    }
    // Each column's distinct shapes in one table, each cell as its shape's place there: the
    // lines a text takes at the widths of the moment, and the parts it needs for ALines.
    std::vector<std::uint32_t> first(n + 1, 0);
    for (std::size_t c = 0; c < n; ++c)
        first[c + 1] = first[c] + std::uint32_t(AColumns[c].Fits.size());
    std::vector<int> linesOf(first[n]);
    std::vector<std::int32_t> needOf(first[n]);
    // Rows of one shape in every column take the same lines and cost the same: each kind of
    // row once, as its cells' places, and each row as its kind. A long list has few kinds.
    std::vector<std::uint32_t> kinds, kindOf(rows);
    {
        std::size_t capacity = 64;
        while (capacity < 2 * rows)
            capacity *= 2;
        constexpr std::uint32_t KFree = std::numeric_limits<std::uint32_t>::max();
        std::vector<std::uint32_t> table(capacity, KFree);
        std::vector<std::uint32_t> row(n);
        for (std::size_t r = 0; r < rows; ++r) {
            std::uint64_t hash = 0xcbf29ce484222325ull;
            for (std::size_t c = 0; c < n; ++c) {
                row[c] = first[c] + std::uint32_t(ACells[r * n + c]);
                hash = (hash ^ row[c]) * 0x100000001b3ull;
            }
            for (std::size_t slot = (hash ^ hash >> 29) & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
                if (table[slot] == KFree) {
                    table[slot] = kindOf[r] = std::uint32_t(kinds.size() / n);
                    kinds.insert(kinds.end(), row.begin(), row.end());
                    break;
                }
                if (std::equal(row.begin(), row.end(), kinds.begin() + std::ptrdiff_t(table[slot] * n))) {
                    kindOf[r] = table[slot];
                    break;
                }
            }
        }
    }
    const std::size_t count = kinds.size() / n;
    std::vector<int> kindLines(count);
    const auto measure = [&] {
        for (std::size_t c = 0; c < n; ++c)
            for (std::uint32_t t = first[c]; t < first[c + 1]; ++t)
                linesOf[t] = AColumns[c].Lines(std::int32_t(t - first[c]), ANeeds[c]);
        int top = 1;
        for (std::size_t u = 0; u < count; ++u) {
            int lines = 1;
            for (const std::uint32_t *cell = &kinds[u * n], *end = cell + n; cell != end; ++cell)
                lines = std::max(lines, linesOf[*cell]);
            top = std::max(top, kindLines[u] = lines);
        }
        return top;
    };
    // The rows over ALines lines in the order they are taken: the cheapest first, and rows of
    // one cost in their order. Their kinds' costs, ranked, put them there in one pass.
    constexpr std::uint32_t KNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::int64_t> kindCost(count);
    std::vector<std::uint32_t> over, rankOf(count), places, order;
    std::vector<char> done(count);
    const int top = measure();
    for (int lines = top - 1; lines >= 1; --lines) {
        // A row over ALines lines costs at least the least that one of its texts needs more
        // for them: where the line has not that room left, no row takes them.
        std::int64_t total = sum(ANeeds);
        std::int32_t least = std::numeric_limits<std::int32_t>::max();
        for (std::size_t c = 0; c < n; ++c)
            for (std::uint32_t t = first[c]; t < first[c + 1]; ++t) {
                needOf[t] = AColumns[c].Need(std::int32_t(t - first[c]), lines);
                if (needOf[t] > ANeeds[c])
                    least = std::min(least, needOf[t] - ANeeds[c]);
            }
        if (total + least > TColumnFitter::KParts)
            continue;
        // What each kind of row over ALines lines costs to take them.
        over.clear();
        for (std::size_t u = 0; u < count; ++u) {
            rankOf[u] = KNone;
            done[u] = 0;
            if (kindLines[u] <= lines)
                continue;
            std::int64_t cost = 0;
            for (std::size_t c = 0; c < n; ++c)
                cost += std::max(0, needOf[kinds[u * n + c]] - ANeeds[c]);
            kindCost[u] = cost;
            over.push_back(std::uint32_t(u));
        }
        std::sort(over.begin(), over.end(),
                  [&](std::uint32_t A, std::uint32_t B) { return kindCost[A] < kindCost[B]; });
        std::uint32_t ranks = 0;
        for (std::size_t k = 0; k < over.size(); ++k)
            rankOf[over[k]] = k > 0 && kindCost[over[k]] == kindCost[over[k - 1]] ? ranks - 1 : ranks++;
        places.assign(std::size_t(ranks) + 1, 0);
        for (std::size_t r = 0; r < rows; ++r)
            if (rankOf[kindOf[r]] != KNone)
                ++places[rankOf[kindOf[r]] + 1];
        for (std::uint32_t k = 0; k < ranks; ++k)
            places[k + 1] += places[k];
        order.resize(places[ranks]);
        for (std::size_t r = 0; r < rows; ++r)
            if (rankOf[kindOf[r]] != KNone)
                order[places[rankOf[kindOf[r]]]++] = std::uint32_t(r);
        // Once the line is full, no row takes more of it; once a row has what it costs, so
        // have the rows of its kind.
        for (std::size_t k = 0; k < order.size() && total < TColumnFitter::KParts; ++k) {
            const std::uint32_t u = kindOf[order[k]];
            if (done[u])
                continue;
            const std::uint32_t *cell = &kinds[u * n];
            std::int64_t more = 0;
            for (std::size_t c = 0; c < n; ++c)
                more += std::max(0, needOf[cell[c]] - ANeeds[c]);
            if (more > 0 && total + more > TColumnFitter::KParts)
                continue;
            for (std::size_t c = 0; c < n; ++c)
                ANeeds[c] = std::max(ANeeds[c], needOf[cell[c]]);
            total += more;
            done[u] = 1;
        }
        if (lines > 1)
            measure();
    }
}

// ColWidths of a printed or PDF table from the written columns' captions and values.
void FitLaidOutColumns(TObjectListBaseWnd &AList, TTableScriptParams &AParams,
                       const std::vector<std::int32_t> &AWritten, bool ASelectedOnly)
{
    TColumnFitter fitter(AParams, TObjectListBaseWnd::ListPrintFontName, TObjectListBaseWnd::ListPrintFontSize,
                         TPageMargins{TObjectListBaseWnd::ListPrintMarginLeft, TObjectListBaseWnd::ListPrintMarginTop,
                                      TObjectListBaseWnd::ListPrintMarginRight,
                                      TObjectListBaseWnd::ListPrintMarginBottom});
    const std::size_t n = AWritten.size();
    if (!fitter.Usable() || n == 0)
        return;
    TSelectResult *result = AList.FQuery->Result;
    TSelectResultFrame *grid = AList.SelectResultFrame;
    std::vector<double> captions(n, 0), captionWords(n, 0);
    std::vector<QString> captionTexts(n);
    for (std::size_t k = 0; k < n; ++k) {
        const QString &caption = captionTexts[k] = result->GetColumnAlias(AWritten[k]);
        captions[k] = fitter.CaptionWidth(caption);
        captionWords[k] = fitter.WidestCaptionWord(caption);
    }
    // A number stands whole; a date breaks at its separators, whatever the locale writes
    // them with; a text wraps between its words, and breaks inside one only where the line
    // cannot hold it. Each distinct text is measured, for many letters are not as wide
    // ("Niemcy" is wider than "Polska"), nor need a font's figures, spaces and signs be.
    enum TKind {
        kText,
        kKeptWhole,
        kNumber,
        kDate
    };
    std::vector<TKind> kinds(n, kText);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t type = result->GetColumnType(AWritten[k]);
        if (type >= pkInteger && type <= pkCurrency)
            kinds[k] = kNumber;
        else if (type >= pkDateTime && type <= pkTime)
            kinds[k] = kDate;
        else if (grid->FWholeTextColumns.Contains(static_cast<unsigned>(result->GetColumnSymbol(AWritten[k]))))
            kinds[k] = kKeptWhole;
    }
    std::vector<TFitColumn> columns(n);
    const std::int32_t rows = grid->GetRowCount();
    // Written by place: a call to add each cell would cost more than finding its shape.
    std::vector<std::int32_t> cells(std::size_t(std::max(rows, 0)) * n);
    std::int32_t *cell = cells.data();
    std::int32_t written = 0;
    const QString none;
    for (std::int32_t i = 0; i < rows; ++i) {
        if (ASelectedOnly && !grid->IsRowSelected(i))
            continue;
        ++written;
        TSelectRecord *row = grid->GetRowRecord(i);
        for (std::size_t k = 0; k < n; ++k) {
            TFitColumn &column = columns[k];
            // The cell's text as TSelectResultFrame::CellText gives it, without a copy.
            const TSelectField *field = row->GetField(AWritten[k]);
            const QString &text = !field ? none : field->DisplayText.isEmpty() ? field->Text : field->DisplayText;
            // An amount stands whole on the one line of its row, in a column at least as wide
            // as the widest amount: only that one counts.
            if (kinds[k] == kNumber) {
                column.Widest = std::max(column.Widest, fitter.Width(text));
                *cell++ = 0;
                continue;
            }
            const auto shapeOf = [&] {
                fitter.Split(text, false);
                const std::string &key = fitter.Key();
                auto shape = column.Shapes.find(key);
                if (shape == column.Shapes.end()) {
                    const TColumnFitter::TShape made = fitter.Shape();
                    column.Widest = std::max(column.Widest, made.Widest);
                    column.Whole = std::max(column.Whole, made.Whole);
                    std::vector<std::int32_t> &fit = column.Fits.emplace_back();
                    for (double width : made.Fit)
                        fit.push_back(fitter.Parts(width >= TColumnFitter::KNever ? width : fitter.Mm(width)));
                    shape = column.Shapes.emplace(key, std::int32_t(column.Fits.size() - 1)).first;
                }
                return shape->second;
            };
            // A trip's number differs from row to row: it is taken apart at once rather than
            // looked up first.
            if (kinds[k] == kKeptWhole) {
                *cell++ = shapeOf();
                continue;
            }
            TFitColumn::TSeen &seen = column.SeenAt(text);
            if (seen.Data != text.constData() || seen.Size != text.size()) {
                auto found = column.Index.find(text);
                if (found == column.Index.end())
                    found = column.Index.emplace(text, shapeOf()).first;
                seen = {text.constData(), text.size(), found->second};
            }
            *cell++ = seen.Text;
        }
    }
    cells.resize(std::size_t(cell - cells.data()));
    for (std::size_t k = 0; k < n; ++k)
        if (kinds[k] == kNumber && written > 0) {
            columns[k].Whole = columns[k].Widest;
            columns[k].Fits.push_back({fitter.Parts(fitter.Mm(columns[k].Widest))});
        }
    std::vector<double> ratios(n, 1);
    if (std::size_t(AParams.ColWidths.size()) == n)
        for (std::size_t k = 0; k < n; ++k)
            ratios[k] = AParams.ColWidths[qsizetype(k)] > 0 ? AParams.ColWidths[qsizetype(k)] : 0;
    // What each column must have: its widest amount and the widest piece of its dates. Then,
    // as far as the line allows: the widest piece of its texts, its caption's longest word,
    // and a column shown whole at its widest text. In mm. A caption stands once, on the
    // first page; a word of the rows may stand in every row, so it is the caption's word
    // that breaks where the line cannot hold both, and in as few captions as may be.
    std::vector<double> must(n), pieces(n), heads(n), kept(n);
    for (std::size_t k = 0; k < n; ++k) {
        const bool text = kinds[k] == kText || kinds[k] == kKeptWhole;
        must[k] = text ? 0.0 : fitter.Mm(columns[k].Widest);
        pieces[k] = std::max(must[k], fitter.Mm(columns[k].Widest));
        heads[k] = std::max(pieces[k], fitter.Mm(captionWords[k]));
        kept[k] = std::max(heads[k], kinds[k] == kKeptWhole ? fitter.Mm(columns[k].Whole) : 0.0);
    }
    // Each wish only once the one before it stands for every column: no column keeps its
    // number whole while another breaks a word. A number the line cannot hold whole breaks
    // at its separators as a date does, and the room it would have had saves lines; so does
    // the room the captions that break leave, which saves none of their pieces.
    std::vector<std::int32_t> needs(n, 0);
    if (fitter.Level(needs, must) && fitter.Level(needs, pieces)) {
        const bool words = fitter.Fewest(needs, heads, captionTexts);
        if (words) {
            std::vector<std::int32_t> whole = needs;
            if (fitter.Level(whole, kept))
                needs = std::move(whole);
        }
        SaveLines(needs, columns, cells);
        // Last the captions on one line.
        if (words) {
            std::vector<double> caption(n);
            for (std::size_t k = 0; k < n; ++k)
                caption[k] = fitter.Mm(captions[k]);
            fitter.Level(needs, caption);
        }
    }
    std::int64_t total = 0;
    for (std::int32_t need : needs)
        total += need;
    if (total > TColumnFitter::KParts) {
        // Too narrow a page for even the padding of every column: the columns keep the
        // measure of their texts.
        for (std::int32_t &need : needs)
            need = std::int32_t(need * TColumnFitter::KParts / total);
        ratios.assign(needs.begin(), needs.end());
    }
    const std::vector<std::int32_t> shares = TColumnFitter::Share(needs, ratios);
    AParams.ColWidths.clear();
    // A share of the line; the script writes its per cent to hundredths, rounded down, so
    // half a part more keeps each part as it is.
    for (std::int32_t share : shares)
        AParams.ColWidths.append((share + 0.5) / TColumnFitter::KParts);
    while (AParams.ColAligns.size() < qsizetype(n))
        AParams.ColAligns.append(0u);
}

// What FillTableScriptParams sets besides the cells: the written columns, their widths,
// alignments and kinds, the heading row and the title. AColumns and ASelectedOnly get the
// choices the rows are read with.
void FillTableLayout(TObjectListBaseWnd &AList, TTableScriptParams &AParams, TExportReportBaseWnd *AWindow,
                     TColsRange &AColumns, bool &ASelectedOnly)
{
    TSelectResult *result = AList.FQuery->Result;
    TSelectResultFrame *grid = AList.SelectResultFrame;
    TColsRange &columns = AColumns;
    ASelectedOnly = false;
    if (AWindow) {
        columns = AWindow->GetCheckedColumns();
        ASelectedOnly = AWindow->GetSelectedOnly();
    } else {
        for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
            const auto symbol = static_cast<unsigned>(result->GetColumnSymbol(i));
            if (!grid->FHiddenColumns.Contains(symbol))
                columns << symbol;
        }
    }
    // The columns written: the result's, in its order, not hidden and chosen.
    std::vector<std::int32_t> written;
    for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
        const auto symbol = static_cast<unsigned>(result->GetColumnSymbol(i));
        if (!grid->FHiddenColumns.Contains(symbol) && columns.Contains(symbol))
            written.push_back(i);
    }
    AParams.ColCount = static_cast<std::uint32_t>(written.size());
    AParams.HasHeadingRow = true;
    AParams.Title = (AWindow ? AWindow->GetTitle() : AList.GetCaption()).toUtf8();

    std::vector<double> ratios;
    std::vector<Qt::Alignment> aligns;
    grid->GetColumnRatios(ratios);
    grid->GetColumnAlignments(aligns);
    AParams.ColWidths.clear();
    AParams.ColAligns.clear();
    AParams.ColTypes.clear();
    const auto fit = qScopeGuard([&] {
        if (IsLaidOut(AParams.OutputForm))
            FitLaidOutColumns(AList, AParams, written, ASelectedOnly);
    });
    if (ratios.empty())
        return;
    // The grid's shown columns give the proportions and alignments by their shown place.
    const std::vector<std::int32_t> &shown = grid->ColumnIndexes();
    for (std::int32_t index : written) {
        std::size_t s = 0;
        while (s < shown.size() && shown[s] != index)
            ++s;
        const double ratio = s < ratios.size() ? ratios[s] : 0;
        const Qt::Alignment align = s < aligns.size() ? aligns[s] : Qt::AlignLeft;
        AParams.ColWidths.append(ratio);
        AParams.ColAligns.append(align & Qt::AlignRight ? 2u : align & Qt::AlignHCenter ? 1u : 0u);
        AParams.ColTypes.append(static_cast<std::uint32_t>(result->GetColumnType(index)));
    }
}

// The table of the list made as its rows are read: each row goes to the writer and on into
// ASink, and only one row is held at a time. The steps are those of FillTableScriptParams,
// LoadPrintFormat (with APrintFormat), BeforeMakeTableScript, MakeTableScript and
// AfterMakeTableScript (with AHooks); the hooks see the parameters without the cells, and
// AfterGetRows gets an empty list for the cells of summary rows. False, with part of the
// document or none in ASink, where MakeTableScript would have written nothing.
bool StreamTableScript(TObjectListBaseWnd &AList, TTableScriptParams &AParams, TExportReportBaseWnd *AWindow,
                       TTableScriptSink &ASink, bool APrintFormat, bool AHooks)
{
    TColsRange columns;
    bool selectedOnly = false;
    FillTableLayout(AList, AParams, AWindow, columns, selectedOnly);
    if (APrintFormat)
        AList.LoadPrintFormat(AParams);
    if (AHooks)
        AList.BeforeMakeTableScript(AParams);
    const bool whole = [&] {
        TTableScriptWriter writer(AParams, ASink);
        if (!writer.Begin())
            return false;
        TSelectResultFrame *grid = AList.SelectResultFrame;
        QStringList row;
        AList.GetHeaderText(row, columns);
        if (!writer.AddRow(row))
            return false;
        const std::int32_t rows = grid->GetRowCount();
        for (std::int32_t i = 0; i < rows; ++i) {
            if (selectedOnly && !grid->IsRowSelected(i))
                continue;
            AList.GetRowText(row, grid->GetRowRecord(i), columns, AParams.OutputForm);
            if (!writer.AddRow(row))
                return false;
        }
        QStringList summary;
        AParams.HasSummary = AList.AfterGetRows(summary, selectedOnly, columns, AParams.OutputForm);
        const auto cols = static_cast<qsizetype>(AParams.ColCount);
        if (summary.size() % cols != 0)
            return false;
        for (qsizetype at = 0; at < summary.size(); at += cols) {
            row = summary.mid(at, cols);
            writer.AddRow(row);
        }
        writer.End(AParams.HasSummary);
        return true;
    }();
    if (AHooks)
        AList.AfterMakeTableScript(AParams);
    return whole;
}

} // namespace

void TObjectListBaseWnd::FillTableScriptParams(TTableScriptParams &AParams, TExportReportBaseWnd *AWindow)
{
    TColsRange columns;
    bool selectedOnly = false;
    FillTableLayout(*this, AParams, AWindow, columns, selectedOnly);
    GetRowsText(*AParams.Fields, selectedOnly, columns, AParams.OutputForm);
    AParams.HasSummary = AfterGetRows(*AParams.Fields, selectedOnly, columns, AParams.OutputForm);
}

void TObjectListBaseWnd::BeforeMakeTableScript(TTableScriptParams &)
{
}

void TObjectListBaseWnd::AfterMakeTableScript(TTableScriptParams &)
{
}

// ---------------------------------------------------------------------------------------
// Export windows

void TObjectListBaseWnd::PrepareExportWnd(TExportReportBaseWnd *AWindow)
{
    AWindow->SetTitle(GetCaption());
    AWindow->FColumnSource = FQuery->Result;
    AWindow->FHiddenColumns = SelectResultFrame->FHiddenColumns;
    // The grid never shows its id column unless asked to; neither do the exports.
    if (SelectResultFrame->FIdColumn != 0 && !SelectResultFrame->FShowIdColumn)
        AWindow->FHiddenColumns << static_cast<unsigned>(SelectResultFrame->FIdColumn);
}

void TObjectListBaseWnd::PrepareXlsWnd(TExportReportBaseWnd *)
{
}

void TObjectListBaseWnd::PrepareCsvWnd(TExportReportBaseWnd *)
{
}

void TObjectListBaseWnd::PrepareHtmlWnd(TExportReportBaseWnd *)
{
}

void TObjectListBaseWnd::PreparePdfWnd(TExportReportBaseWnd *)
{
}

bool TObjectListBaseWnd::RunExportWnd(TExportReportBaseWnd *AWindow,
                                      void (TObjectListBaseWnd::*APrepare)(TExportReportBaseWnd *))
{
    PrepareExportWnd(AWindow);
    if (APrepare)
        (this->*APrepare)(AWindow);
    TDynamicPopupScope popup(AWindow, this);
    return AWindow->ShowModal() == QDialog::Accepted;
}

namespace {

// An export without its parameter window has no file to write: it says so rather than
// doing nothing.
bool ExportWindowMade(const TExportReportBaseWnd *AWindow, const char *AName)
{
    if (AWindow)
        return true;
    ErrorMsg(GTL_LngStr(KSection, "ErrorNoExportWindow", QByteArray(AName)));
    return false;
}

} // namespace

void TObjectListBaseWnd::ShowSaved(TExportReportBaseWnd *AWindow, const QString &AFileName)
{
    if (AWindow && AWindow->GetShowSaved())
        Opener::OpenFile(AFileName);
    else
        NotifyMsg(GTL_LngStr(KSection, "ExportedSuccessfully"));
}

// ---------------------------------------------------------------------------------------
// Exports

TSelectResultFrameCsvSettings TObjectListBaseWnd::CsvSettingsOf(TCsvReportWnd *AWindow)
{
    TSelectResultFrameCsvSettings settings;
    settings.SelectedOnly = AWindow->GetSelectedOnly();
    settings.Columns = AWindow->GetCheckedColumns();
    settings.Separator = AWindow->GetSeparator();
    settings.DecimalSeparator = AWindow->GetDecimalSeparator();
    settings.DateFormat = AWindow->GetDateFormat();
    settings.Charset = static_cast<std::uint8_t>(AWindow->GetCharset());
    settings.Heading = AWindow->GetIncludeHeadingRow();
    return settings;
}

namespace {

// The window's Save writes the file through AWrite while the window is open, for as long as
// the scope lasts: a refused write leaves the window open with the user's choices.
auto SaveThrough(TExportReportBaseWnd *AWindow, std::function<bool()> AWrite)
{
    AWindow->OnSave = std::move(AWrite);
    return TScopeExit([AWindow] { AWindow->OnSave = nullptr; });
}

} // namespace

void TObjectListBaseWnd::ExportCsv()
{
    if (!ExportWindowMade(FCsvReportWnd, "CsvReportWnd"))
        return;
    const auto save = SaveThrough(FCsvReportWnd, [this] {
        TWaitCursor wait;
        const TSelectResultFrameCsvSettings settings = CsvSettingsOf(FCsvReportWnd);
        // Each line goes into the file as its row is read.
        TExportFile file(FCsvReportWnd->GetFileName());
        SelectResultFrame->WriteCsv([&file](const QByteArray &ALine) { file.AddLine(ALine); }, settings);
        file.Commit();
        return true;
    });
    if (!RunExportWnd(FCsvReportWnd, &TObjectListBaseWnd::PrepareCsvWnd))
        return;
    ShowSaved(FCsvReportWnd, FCsvReportWnd->GetFileName());
}

void TObjectListBaseWnd::ExportHtml()
{
    if (!ExportWindowMade(FHtmlReportWnd, "HtmlReportWnd"))
        return;
    const auto save = SaveThrough(FHtmlReportWnd, [this] {
        const QString fileName = FHtmlReportWnd->GetFileName();
        TWaitCursor wait;
        QStringList fields, output;
        TTableScriptParams params;
        params.OutputForm = tsHTML;
        InitTableScriptParams(params);
        params.Fields = &fields;
        params.Output = &output;
        // The page declares UTF-8 itself and is written without a byte order mark; its rows go
        // into the file as they are read.
        std::optional<TExportFile> file(std::in_place, fileName);
        if (!StreamTableScript(*this, params, FHtmlReportWnd, *file, false, true))
            file.emplace(fileName); // a table that cannot be made leaves the file empty
        file->Commit();
        return true;
    });
    if (!RunExportWnd(FHtmlReportWnd, &TObjectListBaseWnd::PrepareHtmlWnd))
        return;
    ShowSaved(FHtmlReportWnd, FHtmlReportWnd->GetFileName());
}

void TObjectListBaseWnd::ExportXls()
{
    if (!ExportWindowMade(FXlsReportWnd, "XlsReportWnd"))
        return;
    const auto save = SaveThrough(FXlsReportWnd, [this] {
        const QString fileName = FXlsReportWnd->GetFileName();
        TWaitCursor wait;
        QStringList fields, output;
        TTableScriptParams params;
        params.OutputForm = tsXLS;
        InitTableScriptParams(params);
        params.Fields = &fields;
        params.Output = &output;
        const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
        std::optional<TExportFile> file(std::in_place, fileName);
        file->Add(bom);
        if (!StreamTableScript(*this, params, FXlsReportWnd, *file, false, false)) {
            file.emplace(fileName);
            file->Add(bom);
        }
        file->Commit();
        return true;
    });
    if (!RunExportWnd(FXlsReportWnd, &TObjectListBaseWnd::PrepareXlsWnd))
        return;
    ShowSaved(FXlsReportWnd, FXlsReportWnd->GetFileName());
}

bool TObjectListBaseWnd::CheckPdfAvailable()
{
    // The PDF writer is part of the program on every system it runs on.
    return true;
}

void TObjectListBaseWnd::ExportPdf()
{
    if (!CheckPdfAvailable())
        return;
    // The table as the renderer takes it: its script, or for the preview its lines, which the
    // preview lays out again after a change of paper.
    struct TPdfJob
    {
        QStringList Fields, Output;
        TTableScriptParams Params;
        TPDFParams Pdf;
        TTableScriptBytes Script;
    };
    const auto make = [this](TPdfJob &AJob, bool AForPreview) {
        TWaitCursor wait;
        TTableScriptLines lines(AJob.Output);
        AJob.Params.OutputForm = tsPDF;
        InitTableScriptParams(AJob.Params);
        AJob.Params.Fields = &AJob.Fields;
        AJob.Params.Output = &AJob.Output;
        if (FPdfReportWnd) {
            AJob.Params.PageWidth = ListPdfLandscape ? ListPdfPageHeight : ListPdfPageWidth;
            AJob.Params.PageHeight = ListPdfLandscape ? ListPdfPageWidth : ListPdfPageHeight;
        }
        if (!StreamTableScript(*this, AJob.Params, FPdfReportWnd,
                               AForPreview ? static_cast<TTableScriptSink &>(lines) : AJob.Script, true, true)) {
            AJob.Output.clear();
            AJob.Script.Bytes().clear();
        }
        if (FPdfReportWnd) {
            InitPDFParams(AJob.Pdf);
            AJob.Pdf.PageWidth = static_cast<std::uint32_t>(ListPdfPageWidth);
            AJob.Pdf.PageHeight = static_cast<std::uint32_t>(ListPdfPageHeight);
            AJob.Pdf.Orientation = ListPdfLandscape ? poLandscape : poPortrait;
            AJob.Pdf.Resolution = static_cast<std::uint32_t>(ListPdfResolution);
        } else {
            InitPDFParamsFromPrinter(AJob.Pdf);
            AJob.Pdf.AskForPath = true;
        }
        AJob.Pdf.AsGraphics = FPdfAsGraphics;
    };
    if (!FPdfReportWnd) {
        TPdfJob job;
        make(job, false);
        if (SaveDocumentBytesToPDF(job.Script.Bytes(), QByteArray(), job.Pdf, true))
            Opener::OpenFile(QString::fromUtf8(job.Pdf.UsersPath));
        return;
    }
    // Save writes the file with the window open; the preview is shown once it has closed.
    const auto save = SaveThrough(FPdfReportWnd, [this, &make] {
        TPdfJob job;
        make(job, false);
        return SaveDocumentBytesToPDF(job.Script.Bytes(), FPdfReportWnd->GetFileName().toUtf8(), job.Pdf, true);
    });
    for (;;) {
        if (!RunExportWnd(FPdfReportWnd, &TObjectListBaseWnd::PreparePdfWnd))
            return;
        if (!FPdfReportWnd->FPreviewChosen) {
            ShowSaved(FPdfReportWnd, FPdfReportWnd->GetFileName());
            return;
        }
        TPdfJob job;
        make(job, true);
        if (!PdfPreviewWnd)
            CreatePrintPreviewWindows();
        PdfPreviewWnd->SetPageSizeMm(job.Params.PageWidth, job.Params.PageHeight);
        if (PreviewDocument(job.Output, true, PdfPreviewWnd, FPrecisePreview) != 1)
            continue;
        const QString fileName = FPdfReportWnd->GetFileName();
        // The preview can be asked for before a file is named; the file is asked for now.
        if (fileName.trimmed().isEmpty())
            job.Pdf.AskForPath = true;
        if (SaveDocumentToPDF(job.Output, fileName.toUtf8(), job.Pdf, true))
            ShowSaved(FPdfReportWnd, job.Pdf.AskForPath ? QString::fromUtf8(job.Pdf.UsersPath) : fileName);
        return;
    }
}

// ---------------------------------------------------------------------------------------
// Printing

void TObjectListBaseWnd::BuildPrintScript(QStringList &ALines)
{
    QStringList fields;
    TTableScriptParams params;
    params.OutputForm = tsDocRender;
    InitTableScriptParams(params);
    params.Fields = &fields;
    params.Output = &ALines;
    // The print window's choices count once it has offered this list's columns; before that
    // (a preview straight from the list) every shown column is printed, not an empty table.
    TExportReportBaseWnd *choices = FPrintReportWnd;
    if (choices && (choices->FColumnSource != FQuery->Result || choices->GetCheckedCount() == 0))
        choices = nullptr;
    const qsizetype before = ALines.size();
    // A line for each cell and two for each row: the list grows once, not row by row.
    const qsizetype cells = qsizetype(SelectResultFrame->GetRowCount() + 1) * (FQuery->Result->GetColumnCount() + 2);
    ALines.reserve(before + cells + 64);
    TTableScriptLines lines(ALines);
    if (!StreamTableScript(*this, params, choices, lines, true, true))
        ALines.resize(before); // what the lines held stays, as when no table can be made
}

void TObjectListBaseWnd::PrintList()
{
    for (;;) {
        if (FPrintReportWnd && !RunExportWnd(FPrintReportWnd, nullptr))
            return;
        QStringList document;
        {
            TWaitCursor wait;
            BuildPrintScript(document);
        }
        const std::int32_t action = FPrintReportWnd ? FPrintReportWnd->FAction : 1;
        if (action == 1) {
            PrintDocument(document, true, 0, 0);
            return;
        }
        if (action != 2)
            return;
        if (PreviewDocument(document, true, FPreviewWnd, FPrecisePreview) == 1) {
            PrintDocument(document, true, 0, 0);
            return;
        }
    }
}

void TObjectListBaseWnd::PreviewAndPrint()
{
    QStringList document;
    {
        TWaitCursor wait;
        BuildPrintScript(document);
    }
    if (PreviewDocument(document, true, FPreviewWnd, FPrecisePreview) == 1)
        PrintDocument(document, true, 0, 0);
}

void TObjectListBaseWnd::LoadPrintFormatWnd()
{
    if (FPrintReportFormatWnd)
        LoadListPrintFormat(FPrintReportFormatWnd);
}

void TObjectListBaseWnd::StorePrintFormatWnd()
{
    if (FPrintReportFormatWnd)
        StoreListPrintFormat(FPrintReportFormatWnd);
}

void TObjectListBaseWnd::RunPrintFormatWnd()
{
    if (!FPrintReportFormatWnd) {
        ErrorMsg(GTL_LngStr(KSection, "ErrorNoExportWindow", QByteArray("PrintReportFormatWnd")));
        return;
    }
    LoadPrintFormatWnd();
    TDynamicPopupScope popup(FPrintReportFormatWnd, this);
    if (FPrintReportFormatWnd->ShowModal() == QDialog::Accepted)
        StorePrintFormatWnd();
}

void TObjectListBaseWnd::PrinterSetup()
{
    RunPrinterSetupDialog(this);
}

// ---------------------------------------------------------------------------------------
// Batch output

void TObjectListBaseWnd::BuildBatchDocumentScript(TBasicDataObject *, QStringList &)
{
}

bool TObjectListBaseWnd::BeforeBatchOutput(TBasicDataObject *, QString &)
{
    return true;
}

void TObjectListBaseWnd::GetBatchPdfFileName(TBasicDataObject *, QString &, QString &)
{
}

TBasicDataObject *TObjectListBaseWnd::BatchOutputHook(TSelectRecord *)
{
    return nullptr;
}

void TObjectListBaseWnd::BatchOutput(bool ASelectedOnly, bool AToPdf, bool ASign)
{
    if (AToPdf && !CheckPdfAvailable())
        return;
    // The object of a grid row, read whole; null when none can be made.
    const auto objectOfRow = [this](std::int32_t ARow) {
        TSelectRecord *row = SelectResultFrame->GetRowRecord(ARow);
        std::unique_ptr<TBasicDataObject> object(BatchOutputHook(row));
        if (!object) {
            object.reset(CreateDataObject(static_cast<std::uint32_t>(FObjectType)));
            if (!object)
                return object;
            TSelectField *id = row->FieldBySymbol(SelectResultFrame->FIdColumn);
            object->SetId(id ? id->AsUnsigned() : 0);
        }
        object->Retrieve(0);
        return object;
    };
    if (!AToPdf && !PrinterInstalled()) {
        // Printing says that there is no printer and offers the first document as a PDF file.
        // Its save dialog must not sit under the batch's progress window, so the batch does
        // not start: the offer stands for it, as the documents' own printing does.
        for (std::int32_t i = 0; i < SelectResultFrame->GetRowCount(); ++i) {
            if (ASelectedOnly && !SelectResultFrame->IsRowSelected(i))
                continue;
            std::unique_ptr<TBasicDataObject> object = objectOfRow(i);
            QString caption;
            if (!object || !BeforeBatchOutput(object.get(), caption))
                continue;
            QStringList document;
            BuildBatchDocumentScript(object.get(), document);
            PrintDocument(document, true, 0, 0);
            return;
        }
        return;
    }
    TProgressWnd *progress = AToPdf ? FPdfProgressWnd : FPrintProgressWnd;
    if (!progress)
        progress = TheProgressWnd();
    const bool sign = AToPdf && ASign;
    TDigitalSignatureWnd *signature = FDigitalSignatureWnd;
    if (sign) {
        if (!signature) {
            CreateDigitalSignatureWindows();
            signature = DigitalSignatureWnd;
        }
        TDynamicPopupScope popup(signature, this);
        if (signature->ShowModal() != QDialog::Accepted)
            return;
        if (signature->GetCertificateFile().isEmpty())
            return;
    }

    FBatchRunning = true;
    TWaitCursor wait;
    progress->Reset();
    setEnabled(false);
    FBatchFiles.clear();
    progress->InitializeDynamicPopup(this);
    progress->show();
    // Runs on every way out, an exception included.
    const TScopeExit cleanUp([this, progress] {
        FBatchRunning = false;
        setEnabled(true);
        progress->hide();
        progress->UninitializeDynamicPopup();
    });

    const std::int32_t rows = SelectResultFrame->GetRowCount();
    const std::int32_t total = ASelectedOnly ? SelectResultFrame->GetSelCount() : rows;
    std::int32_t handled = 0;
    bool stop = false;
    for (std::int32_t i = 0; i < rows && !progress->FAborted && !stop; ++i) {
        if (ASelectedOnly && !SelectResultFrame->IsRowSelected(i))
            continue;
        ++handled;
        const TScopeExit step([progress, handled, total] {
            progress->SetPosition(total > 0 ? int(100LL * handled / total) : 100);
            QApplication::processEvents();
        });
        std::unique_ptr<TBasicDataObject> object = objectOfRow(i);
        QString caption;
        if (!object || !BeforeBatchOutput(object.get(), caption))
            continue;
        progress->SetMessage(caption.toUtf8());
        QStringList document;
        BuildBatchDocumentScript(object.get(), document);
        if (!AToPdf) {
            PrintDocument(document, false, 0, 0);
            continue;
        }
        TPDFParams pdf;
        InitPDFParamsFromPrinter(pdf);
        pdf.AsGraphics = true;
        pdf.AskForPath = false;
        QString folder, name;
        GetBatchPdfFileName(object.get(), folder, name);
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        QString path = folder + name + QStringLiteral(".pdf");
        if (QFileInfo::exists(path)) {
            if (FBatchFiles.contains(path.toLower())) {
                // Written by this batch for an earlier object of the same name.
                for (int k = 1;; ++k) {
                    const QString other = folder + name + QStringLiteral(" (%1).pdf").arg(k);
                    if (!QFileInfo::exists(other)) {
                        path = other;
                        break;
                    }
                }
            } else {
                const QString prompt = GTL_LngStrW("GENERAL", "FileOverwritePrompt", QDir::toNativeSeparators(path));
                if (MsgBox(prompt, MB_YESNO | MB_DEFBUTTON2) != IDYES) {
                    stop = true;
                    continue;
                }
                // The writer replaces the file whole, so the old one stays until the new is done.
            }
        }
        if (!SaveDocumentToPDF(document, path.toUtf8(), pdf, true))
            continue;
        FBatchFiles.append(path.toLower());
        if (sign && !SignSavedPDF(path.toUtf8()))
            stop = true;
    }
}
