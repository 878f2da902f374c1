// Layout and pagination: boxes are placed top to bottom with a cursor that starts a new
// page when the next line, table row group or unbreakable block does not fit. Table cells
// and unbreakable blocks are first laid out on an endless page and then copied into place.
// Pagination takes two passes: this one places the flow and so learns the page count; the
// page furniture is laid out once and its fields (page number, page count, date) are
// filled in the second pass, when each page is drawn.

#include "DocLayout.h"

#include "DocBreak.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace docrender {

namespace {

constexpr double Eps = 1e-6;

struct TFlow
{
    std::vector<TItem> *Out = nullptr;
    double Y = 0;
    double Top = 0;
    double Bottom = 1e300;
    bool Placed = false; // something stands on the current page
    int Page = 0;
    bool Paged = false;
};

class TEngine
{
public:
    TEngine(const TBoxDocument &ADoc, TLayoutResult &AResult) : D(ADoc), R(AResult) {}

    void Run()
    {
        const double pw = R.PaperW, ph = R.PaperH;
        const double padL = D.Page.PadMm[eLeft] * PtPerMm, padT = D.Page.PadMm[eTop] * PtPerMm;
        const double padR = D.Page.PadMm[eRight] * PtPerMm, padB = D.Page.PadMm[eBottom] * PtPerMm;
        ContentX = padL;
        ContentW = std::max(1.0, pw - padL - padR);
        TFlow f;
        f.Paged = true;
        f.Top = padT;
        f.Bottom = std::max(padT + 1.0, ph - padB);
        f.Y = f.Top;
        R.Pages.push_back(std::make_unique<TPage>());
        f.Out = &R.Pages.back()->Items;
        Main = &f;
        PlaceChildren(D.Body, ContentX, ContentW, f);
        Main = nullptr;

        // Page furniture: laid out once, drawn on every page.
        for (const auto &box : D.Furniture) {
            const double x = ContentX + (box->HasLeft ? box->Left : 0);
            const double w = std::max(1.0, ContentW - (box->HasLeft ? box->Left : 0));
            std::vector<TItem> items;
            TFlow tmp;
            tmp.Out = &items;
            PlaceBox(*box, x, w, tmp);
            double y = padT;
            if (box->HasTop)
                y = box->TopFromBottom ? ph - box->Top : box->Top;
            for (TItem &it : items) {
                Shift(it, 0, y);
                R.Furniture.push_back(std::move(it));
            }
        }
    }

private:
    static void Shift(TItem &AIt, double ADx, double ADy)
    {
        AIt.X += ADx;
        AIt.Y += ADy;
        if (AIt.Kind == TItem::kLine) {
            AIt.W += ADx;
            AIt.H += ADy;
        }
    }

    void NewPage(TFlow &F)
    {
        if (!F.Paged)
            return;
        PageEndY.resize(std::size_t(F.Page) + 1);
        PageEndY[F.Page] = F.Y;
        R.Pages.push_back(std::make_unique<TPage>());
        F.Out = &R.Pages.back()->Items;
        ++F.Page;
        F.Y = F.Top;
        F.Placed = false;
    }

    std::vector<TItem> &PageItems(TFlow &F, int APage) { return F.Paged ? R.Pages[std::size_t(APage)]->Items : *F.Out; }

    double FragmentBottom(TFlow &F, int APage) { return APage == F.Page ? F.Y : PageEndY[std::size_t(APage)]; }

    void Line(std::vector<TItem> &AOut, double x1, double y1, double x2, double y2, double AWidth)
    {
        if (AWidth <= 0)
            return;
        TItem it;
        it.Kind = TItem::kLine;
        it.X = x1;
        it.Y = y1;
        it.W = x2;
        it.H = y2;
        it.Pen = AWidth;
        it.Color = qRgb(0, 0, 0);
        AOut.push_back(std::move(it));
    }

    void PlaceChildren(const TBox &B, double x, double w, TFlow &F)
    {
        for (const auto &child : B.Children)
            PlaceBox(*child, x, w, F);
    }

    void PlaceBox(const TBox &B, double x, double w, TFlow &F)
    {
        switch (B.Kind) {
        case TBoxKind::Block:
            PlaceBlock(B, x, w, F);
            break;
        case TBoxKind::Text:
            PlaceText(B, x, w, F);
            break;
        case TBoxKind::Field:
            PlaceField(B, x, w, F);
            break;
        case TBoxKind::Table:
            PlaceTable(B, x, w, F);
            break;
        case TBoxKind::Image:
            PlaceImage(B, x, w, F);
            break;
        case TBoxKind::PageBreak:
            // A break on a page that is still empty would only leave a blank page.
            if (F.Placed)
                NewPage(F);
            break;
        }
    }

    void TopMargin(double AMargin, TFlow &F)
    {
        // A margin at the top of a page is dropped, as the page edge already separates.
        if (!F.Paged || F.Placed)
            F.Y += AMargin;
    }

    void PlaceBlock(const TBox &B, double x, double w, TFlow &F)
    {
        TopMargin(B.MarginTop, F);
        if (!B.Breakable && F.Paged) {
            std::vector<TItem> items;
            TFlow tmp;
            tmp.Out = &items;
            PlaceBlockInner(B, x, w, tmp);
            const double h = tmp.Y;
            const double pageH = F.Bottom - F.Top;
            if (F.Y + h > F.Bottom + Eps && F.Placed && h <= pageH + Eps)
                NewPage(F);
            if (F.Y + h <= F.Bottom + Eps || (!F.Placed && h <= pageH + Eps)) {
                for (TItem &it : items) {
                    Shift(it, 0, F.Y);
                    F.Out->push_back(std::move(it));
                }
                F.Y += h;
                F.Placed = F.Placed || h > 0 || !items.empty();
            } else {
                // Taller than a page: split like any other block.
                PlaceBlockInner(B, x, w, F);
            }
        } else {
            PlaceBlockInner(B, x, w, F);
        }
        F.Y += B.MarginBottom;
    }

    void PlaceBlockInner(const TBox &B, double x, double w, TFlow &F)
    {
        const int startPage = F.Page;
        const double startY = F.Y;
        F.Y += B.Pad[eTop];
        PlaceChildren(B, x + B.Pad[eLeft], std::max(0.0, w - B.Pad[eLeft] - B.Pad[eRight]), F);
        F.Y += B.Pad[eBottom];
        if (F.Y > startY + Eps && F.Page == startPage)
            F.Placed = true;
        if (B.Border[0] <= 0 && B.Border[1] <= 0 && B.Border[2] <= 0 && B.Border[3] <= 0)
            return;
        for (int p = startPage; p <= F.Page; ++p) {
            auto &out = PageItems(F, p);
            const double top = p == startPage ? startY : F.Top;
            const double bottom = FragmentBottom(F, p);
            if (p == startPage)
                Line(out, x, top, x + w, top, B.Border[eTop]);
            if (p == F.Page)
                Line(out, x, bottom, x + w, bottom, B.Border[eBottom]);
            Line(out, x, top, x, bottom, B.Border[eLeft]);
            Line(out, x + w, top, x + w, bottom, B.Border[eRight]);
        }
    }

    double LineHeight(int AFont) const { return D.Fonts.LineSpacing(AFont) * D.Page.Interline; }

    double Baseline(int AFont) const
    {
        const double lh = LineHeight(AFont);
        return (lh - D.Fonts.Ascent(AFont) - D.Fonts.Descent(AFont)) / 2 + D.Fonts.Ascent(AFont);
    }

    // Greedy word wrap; a word wider than the line is cut between grapheme clusters.
    void Wrap(const QString &ALine, int AFont, double AWidth, QStringList &AOut) const
    {
        if (ALine.isEmpty() || D.Fonts.Width(AFont, ALine) <= AWidth + Eps) {
            AOut << ALine;
            return;
        }
        QString current;
        int i = 0;
        const int n = int(ALine.size());
        while (i < n) {
            // Next token: a word with the blanks that follow it.
            int wordEnd = i;
            while (wordEnd < n && ALine[wordEnd] != u' ')
                ++wordEnd;
            int j = wordEnd;
            while (j < n && ALine[j] == u' ')
                ++j;
            const QString token = ALine.mid(i, j - i);
            const QString candidate = current + token;
            if (D.Fonts.Width(AFont, TrimRight(candidate)) <= AWidth + Eps) {
                current = candidate;
                i = j;
                continue;
            }
            if (!TrimRight(current).isEmpty()) {
                AOut << TrimRight(current);
                current.clear();
                continue; // the token starts the next line
            }
            // The word alone is too wide. A compound ("Wiśniewska-Brzęczyszczykiewicz") breaks
            // after a hyphen first, a date or a number after its separators; the rest is
            // taken again like a word of its own.
            int wordStart = i;
            while (wordStart > 0 && ALine[wordStart - 1] != u' ')
                --wordStart;
            if (const int at = InnerBreak(ALine, wordStart, i, wordEnd, AFont, AWidth); at > i) {
                AOut << ALine.mid(i, at - i);
                i = at;
                continue;
            }
            // Else its first piece is too wide: only that piece is cut. Its full parts become
            // lines of their own; its last part and the rest of the word are taken again, so
            // that the word still breaks at its separators after it ("Z/02/2026/WYSPY-").
            const int pieceEnd = PieceEnd(ALine, wordStart, i, wordEnd);
            const int last = CutWord(ALine, i, pieceEnd, AFont, AWidth, AOut);
            if (pieceEnd == wordEnd) {
                // The last part starts the next line, like a word that fits.
                current = ALine.mid(last, j - last);
                i = j;
            } else if (last > i) {
                i = last;
            } else {
                // A piece of one character wider than the line stands alone.
                AOut << ALine.mid(i, pieceEnd - i);
                i = pieceEnd;
            }
        }
        if (!current.isEmpty() || AOut.isEmpty())
            AOut << TrimRight(current);
    }

    // The end of the longest part ALine[AStart, k) of the word ALine[AWordStart, AEnd) that
    // ends where the word may break (BreaksAfter) and fits the line; AStart when none does.
    int InnerBreak(const QString &ALine, int AWordStart, int AStart, int AEnd, int AFont, double AWidth) const
    {
        const QStringView word = QStringView(ALine).mid(AWordStart, AEnd - AWordStart);
        for (int k = AEnd - 2; k >= AStart; --k)
            if (BreaksAfter(word, k - AWordStart)
                && D.Fonts.Width(AFont, ALine.mid(AStart, k + 1 - AStart)) <= AWidth + Eps)
                return k + 1;
        return AStart;
    }

    // The end of the piece of the word ALine[AWordStart, AEnd) that starts at AStart: after
    // the first place the word may break, or the word's end.
    static int PieceEnd(const QString &ALine, int AWordStart, int AStart, int AEnd)
    {
        const QStringView word = QStringView(ALine).mid(AWordStart, AEnd - AWordStart);
        for (int k = AStart; k < AEnd - 1; ++k)
            if (BreaksAfter(word, k - AWordStart))
                return k + 1;
        return AEnd;
    }

    // Cuts the word ALine[AStart, AEnd) into the longest pieces that fit the line, never
    // inside a grapheme cluster (at least one cluster a piece), adds every piece but the
    // last to AOut and returns where the last one starts. Each cluster is measured once and
    // a piece is first found from the summed advances; kerning and ligatures make a piece
    // measured whole differ from that sum, so the piece is then measured and moved by a
    // cluster at a time until it is the longest that fits. Measuring the shrinking rest of
    // the word for every piece instead would make one long word take quadratic time.
    int CutWord(const QString &ALine, int AStart, int AEnd, int AFont, double AWidth, QStringList &AOut) const
    {
        const QStringView word = QStringView(ALine).mid(AStart, AEnd - AStart);
        std::vector<int> bounds{0};  // cluster boundaries in the word
        std::vector<double> sums{0}; // summed advances of the clusters before each boundary
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
            sums.push_back(sums.back() + D.Fonts.Width(AFont, word.mid(bounds.back(), b - bounds.back()).toString()));
            bounds.push_back(int(b));
        }
        const int clusters = int(bounds.size()) - 1;
        auto piece = [&](int AFrom, int ATo) { return ALine.mid(AStart + bounds[AFrom], bounds[ATo] - bounds[AFrom]); };
        auto fits = [&](int AFrom, int ATo) { return D.Fonts.Width(AFont, piece(AFrom, ATo)) <= AWidth + Eps; };
        // Corrections beyond a few clusters mean the sums are no guide for this text.
        constexpr int MaxSteps = 4;
        int first = 0;
        int end = 1;
        for (;;) {
            end = std::max(end, first + 1);
            while (end < clusters && sums[end + 1] - sums[first] <= AWidth + Eps)
                ++end;
            if (fits(first, end)) {
                for (int step = 0; step < MaxSteps && end < clusters && fits(first, end + 1); ++step)
                    ++end;
            } else {
                int step = 0;
                while (end > first + 1 && step < MaxSteps && !fits(first, end - 1)) {
                    --end;
                    ++step;
                }
                if (end > first + 1 && step < MaxSteps) {
                    --end; // end - 1 was measured to fit
                } else if (end > first + 1) {
                    // Still too wide: the longest fitting piece by halving, at one cluster least.
                    int lo = first + 1, hi = end - 1;
                    while (lo < hi) {
                        const int mid = (lo + hi + 1) / 2;
                        if (fits(first, mid))
                            lo = mid;
                        else
                            hi = mid - 1;
                    }
                    end = lo;
                }
            }
            if (end >= clusters)
                return AStart + bounds[first];
            AOut << piece(first, end);
            first = end;
        }
    }

    static QString TrimRight(const QString &AText)
    {
        int n = int(AText.size());
        while (n > 0 && AText[n - 1] == u' ')
            --n;
        return AText.left(n);
    }

    double AlignedX(TAlign AAlign, double x, double w, double textW) const
    {
        switch (AAlign) {
        case TAlign::Center:
            return x + (w - textW) / 2;
        case TAlign::Right:
            return x + w - textW;
        default:
            return x;
        }
    }

    void NeedLine(double AHeight, TFlow &F)
    {
        if (F.Paged && F.Y + AHeight > F.Bottom + Eps && F.Placed)
            NewPage(F);
    }

    void PlaceText(const TBox &B, double x, double w, TFlow &F)
    {
        QStringList lines;
        for (const QString &l : B.Lines)
            Wrap(l, B.Font, w, lines);
        const double lh = LineHeight(B.Font);
        const double base = Baseline(B.Font);
        for (const QString &line : lines) {
            NeedLine(lh, F);
            const QString shown = B.Align == TAlign::Left ? line : TrimRight(line);
            if (!shown.trimmed().isEmpty()) {
                TItem it;
                it.Kind = TItem::kText;
                it.Font = B.Font;
                it.Color = B.Color;
                it.X = AlignedX(B.Align, x, w, D.Fonts.Width(B.Font, shown));
                it.Y = F.Y + base;
                it.Text = shown;
                F.Out->push_back(std::move(it));
            }
            F.Y += lh;
            F.Placed = true;
        }
    }

    void PlaceField(const TBox &B, double x, double w, TFlow &F)
    {
        const double lh = LineHeight(B.Font);
        NeedLine(lh, F);
        TItem it;
        it.Kind = TItem::kField;
        it.FieldKind = B.Field;
        it.Align = B.Align;
        it.Font = B.Font;
        it.Color = B.Color;
        it.X = x;
        it.W = w;
        it.Y = F.Y + Baseline(B.Font);
        F.Out->push_back(std::move(it));
        F.Y += lh;
        F.Placed = true;
    }

    void PlaceImage(const TBox &B, double x, double w, TFlow &F)
    {
        if (B.Image < 0)
            return;
        const QImage &img = D.Images[std::size_t(B.Image)];
        const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 96 / 0.0254;
        double iw = img.width() / dpmX / 0.0254 * 72;
        double ih = img.height() / dpmY / 0.0254 * 72;
        const double pageH = F.Paged ? F.Bottom - F.Top : 1e300;
        double areaH = ih;
        if (B.Fit) {
            // Fits the picture into the column and the rest of the page, proportions kept;
            // a page with less than a quarter left gives it the next page.
            if (F.Paged && F.Bottom - F.Y < pageH / 4 && F.Placed)
                NewPage(F);
            const double availH = F.Paged ? F.Bottom - F.Y : ih * w / std::max(iw, Eps);
            const double k = std::min(w / std::max(iw, Eps), availH / std::max(ih, Eps));
            iw *= k;
            ih *= k;
            areaH = B.VAlign == TVAlign::Top ? ih : std::max(ih, availH);
        } else if (iw > w || ih > pageH) {
            const double k = std::min(w / std::max(iw, Eps), pageH / std::max(ih, Eps));
            iw *= k;
            ih *= k;
            areaH = ih;
        }
        NeedLine(areaH, F);
        TItem it;
        it.Kind = TItem::kImage;
        it.ImageIndex = B.Image;
        it.Smooth = B.Smooth;
        it.X = AlignedX(B.Align, x, w, iw);
        it.Y = F.Y + (B.VAlign == TVAlign::Middle ? (areaH - ih) / 2 : B.VAlign == TVAlign::Bottom ? areaH - ih : 0);
        it.W = iw;
        it.H = ih;
        F.Out->push_back(std::move(it));
        F.Y += areaH;
        F.Placed = true;
    }

    struct TCellLayout
    {
        std::vector<TItem> Items;
        double Height = 0; // content only
    };

    void PlaceTable(const TBox &B, double x, double w, TFlow &F)
    {
        const TTable &t = *B.Table;
        TopMargin(B.MarginTop, F);
        const int rows = int(t.Rows.size());
        const int cols = int(t.Shares.size());
        if (rows == 0 || cols == 0) {
            F.Y += B.MarginBottom;
            return;
        }
        // Wider than the space it stands in: scaled to fit.
        const double tw = std::min(w, w * t.WidthPct / 100);
        std::vector<double> colX(static_cast<std::size_t>(cols) + 1);
        double acc = 0;
        for (int c = 0; c < cols; ++c) {
            colX[c] = x + tw * acc;
            acc += t.Shares[c];
        }
        colX[cols] = x + tw;

        // Cell contents and row heights.
        std::vector<std::vector<TCellLayout>> lay(static_cast<std::size_t>(rows));
        std::vector<double> rowH(static_cast<std::size_t>(rows), 0.0);
        for (int r = 0; r < rows; ++r) {
            const auto &cells = t.Rows[r].Cells;
            lay[r].resize(cells.size());
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const TCell &cell = cells[k];
                const int c2 = std::min(cols, cell.Col + cell.ColSpan);
                const double cw = colX[c2] - colX[cell.Col] - cell.Pad[eLeft] - cell.Pad[eRight];
                TFlow tmp;
                tmp.Out = &lay[r][k].Items;
                PlaceChildren(cell.Content, 0, std::max(0.0, cw), tmp);
                lay[r][k].Height = tmp.Y;
                if (std::min(cell.RowSpan, rows - r) == 1)
                    rowH[r] = std::max(rowH[r], Outer(cell, lay[r][k].Height));
            }
        }
        for (int r = 0; r < rows; ++r) {
            const auto &cells = t.Rows[r].Cells;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const int span = std::min(cells[k].RowSpan, rows - r);
                if (span <= 1)
                    continue;
                double sum = 0;
                for (int q = r; q < r + span; ++q)
                    sum += rowH[q];
                const double need = Outer(cells[k], lay[r][k].Height);
                if (need > sum)
                    rowH[r + span - 1] += need - sum;
            }
        }

        // Rows joined by a rowspan stay together.
        std::vector<int> groupEnd(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows;) {
            int end = r;
            for (int q = r; q <= end; ++q)
                for (const TCell &cell : t.Rows[q].Cells)
                    end = std::max(end, std::min(rows - 1, q + cell.RowSpan - 1));
            for (int q = r; q <= end; ++q)
                groupEnd[q] = end;
            r = end + 1;
        }

        const int startPage = F.Page;
        double fragTop = F.Y;
        std::vector<double> rowY(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows;) {
            const int end = groupEnd[r];
            double gh = 0;
            for (int q = r; q <= end; ++q)
                gh += rowH[q];
            if (F.Paged && F.Y + gh > F.Bottom + Eps && F.Placed) {
                if (F.Y > fragTop + Eps)
                    TableFrame(t, x, tw, fragTop, F.Y, *F.Out);
                NewPage(F);
                fragTop = F.Y;
            }
            double y = F.Y;
            for (int q = r; q <= end; ++q) {
                rowY[q] = y;
                y += rowH[q];
            }
            for (int q = r; q <= end; ++q) {
                const auto &cells = t.Rows[q].Cells;
                for (std::size_t k = 0; k < cells.size(); ++k) {
                    const TCell &cell = cells[k];
                    const int span = std::min(cell.RowSpan, rows - q);
                    const int c2 = std::min(cols, cell.Col + cell.ColSpan);
                    if (cell.Col >= cols)
                        continue;
                    const double cx = colX[cell.Col], cy = rowY[q];
                    const double cw = colX[c2] - cx;
                    double ch = 0;
                    for (int s = q; s < q + span; ++s)
                        ch += rowH[s];
                    for (TItem it : lay[q][k].Items) {
                        Shift(it, cx + cell.Pad[eLeft], cy + cell.Pad[eTop]);
                        F.Out->push_back(std::move(it));
                    }
                    Line(*F.Out, cx, cy, cx + cw, cy, cell.Border[eTop]);
                    Line(*F.Out, cx, cy + ch, cx + cw, cy + ch, cell.Border[eBottom]);
                    Line(*F.Out, cx, cy, cx, cy + ch, cell.Border[eLeft]);
                    Line(*F.Out, cx + cw, cy, cx + cw, cy + ch, cell.Border[eRight]);
                }
            }
            F.Y = y;
            F.Placed = true;
            r = end + 1;
        }
        (void)startPage;
        TableFrame(t, x, tw, fragTop, F.Y, *F.Out);
        F.Y += B.MarginBottom;
    }

    static double Outer(const TCell &ACell, double AContent)
    {
        return std::max(AContent + ACell.Pad[eTop] + ACell.Pad[eBottom], ACell.MinHeight);
    }

    // The table's own lines, repeated on every page the table runs over.
    void TableFrame(const TTable &T, double x, double w, double top, double bottom, std::vector<TItem> &AOut)
    {
        Line(AOut, x, top, x + w, top, T.Border[eTop]);
        Line(AOut, x, bottom, x + w, bottom, T.Border[eBottom]);
        Line(AOut, x, top, x, bottom, T.Border[eLeft]);
        Line(AOut, x + w, top, x + w, bottom, T.Border[eRight]);
    }

    const TBoxDocument &D;
    TLayoutResult &R;
    TFlow *Main = nullptr;
    std::vector<double> PageEndY;
    double ContentX = 0, ContentW = 0;
};

} // namespace

std::unique_ptr<TLayoutResult> LayOut(const TBoxDocument &ADoc, double APaperW, double APaperH)
{
    auto r = std::make_unique<TLayoutResult>();
    r->PaperW = APaperW;
    r->PaperH = APaperH;
    r->Doc = &ADoc;
    TEngine e(ADoc, *r);
    e.Run();
    return r;
}

} // namespace docrender
