// Turning the element tree into boxes: styles are inherited down the tree, lengths are
// resolved to points, tables get their grid.

#include "DocLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextBoundaryFinder>
#include <cmath>

namespace docrender {

// ---- fonts ----

TFontTable::TFontTable() = default;
// Defined here, where QFontMetricsF is a complete type, as the entries' unique_ptr needs in order
// to delete it.
TFontTable::~TFontTable() = default;

// Equal specs share one entry, found by a linear search, and boxes keep just its index. An index
// stays good when the vector grows, whereas a reference to an entry might not.
int TFontTable::Get(const TFontSpec &ASpec)
{
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Spec == ASpec)
            return int(i);
    TEntry e;
    e.Spec = ASpec;
    e.Font = RenderFont(ASpec.Family, ASpec.Size, ASpec.Bold, ASpec.Italic, ASpec.Underline);
    e.Metrics = std::make_unique<QFontMetricsF>(e.Font);
    // The metrics belong to the enlarged font, so each is divided by FontScale to get back to the
    // document's own units.
    e.Ascent = e.Metrics->ascent() / FontScale;
    e.Descent = e.Metrics->descent() / FontScale;
    e.LineSpacing = e.Metrics->lineSpacing() / FontScale;
    // Qt adds up advances as 26.6 fixed-point pixels, which wrap round past 2^25 pixels:
    // at the large size used here a paragraph of some ten thousand characters gets there.
    // Longer texts are measured in runs that stay well below it, glyphs from fallback fonts
    // wider than this font's widest included.
    e.ChunkChars = std::max<qsizetype>(16, qsizetype((1 << 23) / std::max(1.0, e.Metrics->maxWidth())));
    FEntries.push_back(std::move(e));
    return int(FEntries.size() - 1);
}

// Measures a text once per font and remembers the result by its content. AIndex must come from
// Get, as it is not checked here.
double TFontTable::Width(int AIndex, const QString &AText) const
{
    if (AText.isEmpty())
        return 0;
    const TEntry &entry = FEntries[AIndex];
    const auto found = entry.Widths.constFind(AText);
    if (found != entry.Widths.cend())
        return found.value();
    // A bound on the cache, for documents of endless distinct texts.
    constexpr qsizetype MaxCached = 1 << 16;
    // At 65536 texts the whole cache is emptied rather than its oldest part; what was dropped is
    // simply measured again when next asked for.
    if (entry.Widths.size() >= MaxCached)
        entry.Widths.clear();
    const double width = Advance(entry, AText) / FontScale;
    entry.Widths.insert(AText, width);
    return width;
}

// Gives the width in pixels of the enlarged font; Width does the scaling. A long text is the sum
// of its runs: 10000 characters at 4194 a run are measured as 0-4194, 4194-8388 and 8388-10000.
double TFontTable::Advance(const TEntry &AEntry, const QString &AText)
{
    const qsizetype n = AText.size();
    if (n <= AEntry.ChunkChars)
        return AEntry.Metrics->horizontalAdvance(AText);
    // Runs end between grapheme clusters, so that no run starts with a lone mark or half a
    // surrogate pair; only the kerning across the seams is lost, far below a line's width.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AText);
    double width = 0;
    for (qsizetype from = 0; from < n;) {
        qsizetype to = std::min(n, from + AEntry.ChunkChars);
        if (to < n) {
            finder.setPosition(to);
            if (!finder.isAtBoundary()) {
                // Moving the end back to the previous boundary is allowed only while it stays past
                // the run's start, otherwise the loop would never advance. Stepping back by one
                // for a surrogate pair is fine for the same reason, since a run that isn't the
                // last has at least 16 characters.
                const qsizetype previous = finder.toPreviousBoundary();
                if (previous > from)
                    to = previous;
                else if (AText[to].isLowSurrogate() && AText[to - 1].isHighSurrogate())
                    --to; // one endless cluster: at least keep the pairs whole
            }
        }
        width += AEntry.Metrics->horizontalAdvance(AText.mid(from, to - from));
        from = to;
    }
    return width;
}

// ---- lengths ----

std::optional<TLength> ParseLength(const QString &AText)
{
    // Splits a text into a signed number and a lower-case unit: "-12.5 MM" gives -12.5 and "mm",
    // and "3" gives 3 and an empty unit. What a unit means, or whether it is known at all, is left
    // to the caller.
    const QString t = AText.trimmed();
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const int digitsStart = i;
    // A comma ends the number, so "12,5mm" yields 12 with the unit ",5mm", which Len then refuses
    // as unknown.
    while (i < n && (t[i].isDigit() || t[i] == u'.'))
        ++i;
    if (i == digitsStart)
        return std::nullopt;
    // The scan lets through texts such as "." or "1.2.3"; the conversion is what rejects them.
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    TLength l;
    l.Value = v;
    l.Unit = t.mid(i).trimmed().toLower();
    return l;
}

namespace {

constexpr double MaxLength = 100000; // points; beyond any paper
constexpr int MaxColumns = 1000;

// A value that is not finite gives lo, even positive infinity, so NaN never reaches the layout
// through here.
double Clamp(double v, double lo, double hi)
{
    return std::isfinite(v) ? std::min(hi, std::max(lo, v)) : lo;
}

// An unknown word gives ADefault. Inherit passes the parent's setting there, so a misspelt flag
// changes nothing.
bool ParseFlag(const QString &AText, bool ADefault)
{
    const QString t = AText.trimmed().toLower();
    if (t == u"on" || t == u"true" || t == u"yes" || t == u"1")
        return true;
    if (t == u"off" || t == u"false" || t == u"no" || t == u"0")
        return false;
    return ADefault;
}

// No value means the word is unknown, and the caller picks the fallback: Inherit keeps the
// parent's alignment, while BuildImage takes left.
std::optional<TAlign> ParseAlign(const QString &AText)
{
    const QString t = AText.trimmed().toLower();
    if (t == u"left")
        return TAlign::Left;
    if (t == u"center" || t == u"centre" || t == u"middle")
        return TAlign::Center;
    if (t == u"right")
        return TAlign::Right;
    return std::nullopt;
}

std::optional<QRgb> ParseColor(const QString &AText)
{
    QString t = AText.trimmed();
    if (!t.startsWith(u'#'))
        return std::nullopt;
    t = t.mid(1);
    // The short form doubles each digit: "#F80" becomes FF8800, that is 255, 136, 0. Colour names
    // are not read, so "red" leaves the inherited colour in force.
    if (t.size() == 3)
        t = QString(t[0]) + t[0] + t[1] + t[1] + t[2] + t[2];
    if (t.size() != 6)
        return std::nullopt;
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return qRgb(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

// The style handed down the tree. Each element changes its own copy, so its settings reach its
// descendants but not its siblings.
struct TCtx
{
    TFontSpec Font;
    QRgb Color = qRgb(0, 0, 0);
    TAlign Align = TAlign::Left;
};

// The pair "\r\n" has to go first; replacing the lone "\r" before it would turn one line end into
// two. An empty text still gives one empty line.
QStringList SplitLines(const QString &AText)
{
    QString t = AText;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\t', u' ');
    return t.split(u'\n');
}

// Walks the tree by mutual recursion: BuildChildren calls BuildElement, which returns to
// BuildChildren for a block's content, or through BuildTable for a cell's. Boxes are returned to
// their parent, while fonts, pictures and absolutely placed boxes are stored in the document D.
// D.LinePt must be set before any children are built, because Len converts bare numbers with it.
class TBuilder
{
public:
    explicit TBuilder(TBoxDocument &ADoc) : D(ADoc) {}

    // A length in points; a bare number is in lines.
    std::optional<double> Len(const QString *AValue, double APercentOf = 0) const
    {
        // No value covers both a missing attribute and an unreadable one, so callers treat a bad
        // length as if it were not written. A percentage is taken of APercentOf; with its default
        // of 0, "50%" gives 0 points, not a missing value.
        if (!AValue)
            return std::nullopt;
        const auto l = ParseLength(*AValue);
        if (!l)
            return std::nullopt;
        // Examples: "0.5in" gives 36 points, "10px" gives 7.5, and "2" gives two base lines.
        double pt = 0;
        const QString &u = l->Unit;
        if (u == u"mm")
            pt = l->Value * PtPerMm;
        else if (u == u"cm")
            pt = l->Value * PtPerMm * 10;
        else if (u == u"in")
            pt = l->Value * 72;
        else if (u == u"pt")
            pt = l->Value;
        else if (u == u"px")
            pt = l->Value * 0.75;
        else if (u == u"%")
            pt = l->Value * APercentOf / 100;
        else if (u.isEmpty() || u == u"ln")
            pt = l->Value * D.LinePt;
        else
            return std::nullopt;
        return Clamp(pt, -MaxLength, MaxLength);
    }

    // A negative length becomes 0; ADefault applies only when there is no readable length.
    double NonNeg(const TNode &N, const char *AName, double ADefault) const
    {
        const auto v = Len(N.Attr(AName));
        return v ? std::max(0.0, *v) : ADefault;
    }

    // Reads a shorthand and its four sides (left, top, right, bottom) over given values.
    void Sides(const TNode &N, const char *AAll, const char *APrefix, double AOut[4]) const
    {
        // The shorthand goes first so that a single side can override it: padding="2mm" with
        // padding-left="5mm" gives 5 mm on the left and 2 mm elsewhere. Sides not mentioned keep
        // what AOut held on entry, which is how table and row settings reach a cell.
        if (const auto all = Len(N.Attr(AAll)))
            for (int i = 0; i < 4; ++i)
                AOut[i] = std::max(0.0, *all);
        static const char *names[4] = {"left", "top", "right", "bottom"};
        for (int i = 0; i < 4; ++i) {
            const QByteArray name = QByteArray(APrefix) + names[i];
            if (const auto v = Len(N.Attr(name.constData())))
                AOut[i] = std::max(0.0, *v);
        }
    }

    // Overwrites in C only what the element states legibly, so C must already hold a copy of the
    // parent's style.
    void Inherit(const TNode &N, TCtx &C) const
    {
        if (const QString *v = N.Attr("fontface"); v && !v->trimmed().isEmpty())
            C.Font.Family = v->trimmed();
        if (const QString *v = N.Attr("fontsize")) {
            if (const auto l = ParseLength(*v)) {
                // Stays -1 for a unit not listed below, and the parent's size is then kept, as it
                // is for zero or negative sizes. A percentage refers to the parent: "120%" inside
                // 10 points gives 12.
                double size = -1;
                if (l->Unit.isEmpty() || l->Unit == u"pt")
                    size = l->Value;
                else if (l->Unit == u"px")
                    size = l->Value * 0.75;
                else if (l->Unit == u"mm")
                    size = l->Value * PtPerMm;
                else if (l->Unit == u"%")
                    size = C.Font.Size * l->Value / 100;
                if (size > 0)
                    C.Font.Size = Clamp(size, 1, 500);
            }
        }
        if (const QString *v = N.Attr("fontcolor"))
            if (const auto c = ParseColor(*v))
                C.Color = *c;
        if (const QString *v = N.Attr("fontbold"))
            C.Font.Bold = ParseFlag(*v, C.Font.Bold);
        if (const QString *v = N.Attr("fontitalic"))
            C.Font.Italic = ParseFlag(*v, C.Font.Italic);
        if (const QString *v = N.Attr("fontunderline"))
            C.Font.Underline = ParseFlag(*v, C.Font.Underline);
        if (const QString *v = N.Attr("textalign"))
            if (const auto a = ParseAlign(*v))
                C.Align = *a;
    }

    // Registers the font if it is new and leaves the box with its index, so boxes of the same
    // style share one set of metrics.
    void Style(TBox &B, const TCtx &C)
    {
        B.Font = D.Fonts.Get(C.Font);
        B.Color = C.Color;
        B.Align = C.Align;
    }

    void Position(const TNode &N, TBox &B) const
    {
        if (const auto l = Len(N.Attr("left"))) {
            B.HasLeft = true;
            B.Left = *l;
        }
        if (const QString *v = N.Attr("top")) {
            if (const auto l = Len(v)) {
                B.HasTop = true;
                // Top holds a distance without a sign, and the edge it is measured from goes into
                // TopFromBottom: "-20mm" is 20 mm from the bottom. Left, by contrast, keeps its
                // sign.
                B.Top = std::fabs(*l);
                // "-0mm" still means the bottom edge.
                B.TopFromBottom = v->trimmed().startsWith(u'-');
            }
        }
    }

    static bool IsAbsolute(const TNode &N)
    {
        const QString *v = N.Attr("position");
        return v && v->trimmed().compare(QLatin1String("absolute"), Qt::CaseInsensitive) == 0;
    }

    void BuildChildren(const TNode &N, const TCtx &C, TBox &AParent)
    {
        // Blank text beside elements is taken as the markup's indentation and skipped. In a node
        // that holds nothing but text it is content and keeps its box.
        const bool hasElements = N.HasElementChildren();
        for (const auto &child : N.Children) {
            if (child->IsText()) {
                if (hasElements && child->Text.trimmed().isEmpty())
                    continue;
                auto t = std::make_unique<TBox>();
                t->Kind = TBoxKind::Text;
                Style(*t, C);
                t->Lines = SplitLines(child->Text);
                AParent.Children.push_back(std::move(t));
                continue;
            }
            const QByteArray &name = child->Name;
            // These describe the document or a table and are read elsewhere. They must be passed
            // over here because a document without a body has its root's children built directly.
            if (name == "head" || name == "title" || name == "style" || name == "page" || name == "columns"
                || name == "col")
                continue;
            auto box = BuildElement(*child, C);
            if (!box)
                continue;
            // An absolute element leaves its parent wherever it is nested and joins one list for
            // the whole document. Its style has been inherited by then, so the move doesn't change
            // its look.
            if (IsAbsolute(*child))
                D.Furniture.push_back(std::move(box));
            else
                AParent.Children.push_back(std::move(box));
        }
    }

    // The element's own style is settled before its kind is looked at, since c serves both this
    // box and its children. Null is returned for a textfield with a missing or unknown filltype,
    // and BuildChildren then adds nothing.
    std::unique_ptr<TBox> BuildElement(const TNode &N, const TCtx &AParentCtx)
    {
        TCtx c = AParentCtx;
        Inherit(N, c);
        auto b = std::make_unique<TBox>();
        Style(*b, c);
        Position(N, *b);
        const QByteArray &name = N.Name;
        if (name == "pagebreak") {
            b->Kind = TBoxKind::PageBreak;
            return b;
        }
        if (name == "br") {
            b->Kind = TBoxKind::Text;
            b->Lines = QStringList{QString()};
            return b;
        }
        if (name == "textfield") {
            b->Kind = TBoxKind::Field;
            const QString kind = N.Attr("filltype") ? N.Attr("filltype")->trimmed().toLower() : QString();
            if (kind == u"pagenum")
                b->Field = TFieldKind::PageNum;
            else if (kind == u"pagecount")
                b->Field = TFieldKind::PageCount;
            else if (kind == u"date")
                b->Field = TFieldKind::Date;
            else if (kind == u"time")
                b->Field = TFieldKind::Time;
            else if (kind == u"datetime")
                b->Field = TFieldKind::DateTime;
            else
                return nullptr;
            return b;
        }
        if (name == "img") {
            b->Kind = TBoxKind::Image;
            BuildImage(N, *b);
            return b;
        }
        // Reached by tables and blocks only; the kinds above have returned already, so margins
        // written on them have no effect.
        b->MarginTop = NonNeg(N, "margin-top", 0);
        b->MarginBottom = NonNeg(N, "margin-bottom", 0);
        if (name == "table") {
            b->Kind = TBoxKind::Table;
            BuildTable(N, c, *b);
            return b;
        }
        // div, p, text, body and anything unknown: a block.
        Sides(N, "padding", "padding-", b->Pad);
        Sides(N, "border", "border-", b->Border);
        // Without the attribute the box keeps its own default; an unreadable value counts as true.
        if (const QString *v = N.Attr("breakable"))
            b->Breakable = ParseFlag(*v, true);
        BuildChildren(N, c, *b);
        return b;
    }

    void BuildImage(const TNode &N, TBox &B)
    {
        const QString *src = N.Attr("src");
        // Replaces the alignment that Style copied from the inherited text alignment: a picture
        // stands left unless its own align says otherwise.
        if (const QString *v = N.Attr("align"))
            B.Align = ParseAlign(*v).value_or(TAlign::Left);
        else
            B.Align = TAlign::Left;
        if (const QString *v = N.Attr("valign")) {
            const QString t = v->trimmed().toLower();
            B.VAlign = t == u"middle" || t == u"center" ? TVAlign::Middle
                       : t == u"bottom"                 ? TVAlign::Bottom
                                                        : TVAlign::Top;
        }
        B.Fit = N.Attr("proportions") && N.Attr("proportions")->trimmed().toLower() == u"fittoparent";
        B.Smooth = N.Attr("scaling") && N.Attr("scaling")->trimmed().toLower() == u"quality";
        // Leaving early keeps B.Image at its initial value, while alignment and scaling are
        // already set.
        if (!src || src->isEmpty())
            return;
        QImageReader reader(*src);
        QImage img = reader.read();
        if (img.isNull())
            return; // a missing picture leaves its place empty
        // The box refers to its picture by position in D.Images. Each img element reads and stores
        // its own, even when two name the same file.
        D.Images.push_back(img);
        B.Image = int(D.Images.size() - 1);
    }

    // Places the cells on a grid row by row, widening the grid when a row needs more columns than
    // were declared, and finally turns the column widths into fractions of the table's width.
    void BuildTable(const TNode &N, const TCtx &C, TBox &B)
    {
        auto t = std::make_unique<TTable>();
        Sides(N, "border", "border-", t->Border);
        // Only a percentage or a bare number counts, both read as percent; a width such as "10cm"
        // is ignored.
        if (const QString *v = N.Attr("width"))
            if (const auto l = ParseLength(*v); l && l->Value > 0 && (l->Unit == u"%" || l->Unit.isEmpty()))
                t->WidthPct = l->Value;
        // Starting values for the cells. They are copied for each row, changed by the row's
        // attributes, and then by the cell's own.
        double tPad[4] = {0, 0, 0, 0}, tBorder[4] = {0, 0, 0, 0};
        Sides(N, "cellpadding", "cellpadding-", tPad);
        Sides(N, "cellborder", "cellborder-", tBorder);

        std::vector<double> shares;
        std::vector<std::optional<TAlign>> colAligns;
        if (const TNode *cols = N.FirstChild("columns")) {
            for (const auto &col : cols->Children) {
                if (col->Name != "col")
                    continue;
                // Declared widths are only weights against each other, so their unit is not looked
                // at. A column without a usable width weighs 1.
                double share = 1;
                if (const QString *v = col->Attr("width"))
                    if (const auto l = ParseLength(*v); l && l->Value > 0)
                        share = l->Value;
                shares.push_back(share);
                colAligns.push_back(col->Attr("textalign") ? ParseAlign(*col->Attr("textalign")) : std::nullopt);
            }
        }

        std::vector<int> busyUntil(shares.size(), -1); // last row a rowspan keeps each column
        int r = 0;
        for (const auto &rowNode : N.Children) {
            if (rowNode->Name != "trow" && rowNode->Name != "tr")
                continue;
            TCtx rc = C;
            Inherit(*rowNode, rc);
            double rPad[4], rBorder[4];
            std::copy(tPad, tPad + 4, rPad);
            std::copy(tBorder, tBorder + 4, rBorder);
            Sides(*rowNode, "cellpadding", "cellpadding-", rPad);
            Sides(*rowNode, "cellborder", "cellborder-", rBorder);
            TRow row;
            int col = 0;
            for (const auto &cellNode : rowNode->Children) {
                if (cellNode->Name != "tcell" && cellNode->Name != "td")
                    continue;
                // Skips columns still held by a cell from an earlier row. A cell in row 0 and
                // column 0 with a rowspan of 2 sets busyUntil[0] to 1, so the first cell of row 1
                // goes to column 1, and column 0 is free again in row 2.
                while (col < int(busyUntil.size()) && busyUntil[col] >= r)
                    ++col;
                if (col >= MaxColumns)
                    break; // no report is that wide; the rest of the row is dropped
                TCell cell;
                cell.Col = col;
                // col is below MaxColumns here, so the span is at least 1 even after being cut at
                // the limit.
                cell.ColSpan = std::min(AttrInt(*cellNode, "colspan"), MaxColumns - col);
                cell.RowSpan = AttrInt(*cellNode, "rowspan");
                // The three vectors grow together, because a column number indexes all of them;
                // colAligns[col] below depends on it.
                while (int(busyUntil.size()) < col + cell.ColSpan) {
                    busyUntil.push_back(-1);
                    shares.push_back(-1); // filled in below
                    colAligns.push_back(std::nullopt);
                }
                for (int k = col; k < col + cell.ColSpan; ++k)
                    busyUntil[k] = r + cell.RowSpan - 1;
                std::copy(rPad, rPad + 4, cell.Pad);
                std::copy(rBorder, rBorder + 4, cell.Border);
                Sides(*cellNode, "padding", "padding-", cell.Pad);
                Sides(*cellNode, "border", "border-", cell.Border);
                cell.MinHeight = NonNeg(*cellNode, "height", 0);
                TCtx cc = rc;
                // The column's alignment replaces the one from the table or row, and the cell's
                // own textalign, read next, wins over both. A cell spanning several columns
                // follows its first.
                if (colAligns[col])
                    cc.Align = *colAligns[col];
                Inherit(*cellNode, cc);
                Style(cell.Content, cc);
                BuildChildren(*cellNode, cc, cell.Content);
                col += cell.ColSpan;
                row.Cells.push_back(std::move(cell));
            }
            t->Rows.push_back(std::move(row));
            // Counts rows without cells too, so r stays equal to the row's index in t->Rows, and
            // rowspans are counted against it.
            ++r;
        }
        // Columns the markup did not declare take the average declared share.
        double sum = 0;
        // With declared shares 30 and 50 and one undeclared column, the average 40 fills the gap
        // and the total of 120 gives 0.25, 0.42 and 0.33. When none is declared, each column
        // weighs 1 and all come out equal.
        int declared = 0;
        for (double s : shares)
            if (s > 0) {
                sum += s;
                ++declared;
            }
        const double avg = declared ? sum / declared : 1;
        for (double &s : shares)
            if (s <= 0)
                s = avg;
        double total = 0;
        for (double s : shares)
            total += s;
        // Every share is above zero by now, so total is too; a table without columns has nothing
        // to divide.
        for (double &s : shares)
            s /= total;
        t->Shares = std::move(shares);
        B.Table = std::move(t);
    }

    // Reads a span: missing or unreadable gives 1, "0" or a negative number gives 1, and "5000"
    // gives 1000. The upper bound keeps a mistyped span from inflating the grid.
    static int AttrInt(const TNode &N, const char *AName)
    {
        const QString *v = N.Attr(AName);
        if (!v)
            return 1;
        bool ok = false;
        const int i = v->trimmed().toInt(&ok);
        return ok ? std::clamp(i, 1, 1000) : 1;
    }

    TBoxDocument &D;
};

} // namespace

// The order matters: the page element sets the base style, that style's font gives LinePt, and
// only then can the body be built, as its bare lengths are counted in lines.
TBoxDocument::TBoxDocument(const TDocument &ADoc)
{
    // Fonts are measured through QFontMetricsF, which needs a QGuiApplication; a plain
    // QCoreApplication, or none at all, is refused up front.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw EMarkupError("Laying out a document needs a GUI application object.");
    const TNode *root = ADoc.Root();
    if (const TNode *head = root->FirstChild("head"))
        if (const TNode *title = head->FirstChild("title"))
            for (const auto &c : title->Children)
                if (c->IsText())
                    Title += c->Text;

    TBuilder b(*this);
    TCtx ctx;
    ctx.Font.Family = QStringLiteral("Arial");
    ctx.Font.Size = 10;
    // The page element stands between head and body; a stray one inside head is read too.
    const TNode *page = root->FirstChild("page");
    if (!page)
        if (const TNode *head = root->FirstChild("head"))
            page = head->FirstChild("page");
    if (page) {
        // Font settings on the page element become the starting style of the whole body and also
        // decide the height of a base line.
        b.Inherit(*page, ctx);
        // Page sizes are kept in millimetres, and a bare number means millimetres here, not lines
        // as in Len, since LinePt isn't known yet. "21cm" gives 210.
        auto mm = [&](const char *AName, double ADefault) {
            const QString *v = page->Attr(AName);
            const auto l = v ? ParseLength(*v) : std::nullopt;
            if (!l)
                return ADefault;
            if (l->Unit == u"pt")
                return l->Value / PtPerMm;
            if (l->Unit == u"cm")
                return l->Value * 10;
            if (l->Unit == u"in")
                return l->Value * 25.4;
            return l->Value; // mm, or a bare number
        };
        // Without a readable size the page is A4 portrait, 210 by 297 mm.
        Page.WidthMm = Clamp(mm("width", 210), 10, 5000);
        Page.HeightMm = Clamp(mm("height", 297), 10, 5000);
        static const char *pads[4] = {"padding-left", "padding-top", "padding-right", "padding-bottom"};
        for (int i = 0; i < 4; ++i)
            Page.PadMm[i] = Clamp(mm(pads[i], Page.PadMm[i]), 0, 2500);
        if (const QString *v = page->Attr("autodimensions"))
            Page.AutoDimensions = ParseFlag(*v, false);
        if (const QString *v = page->Attr("adjustpadding"))
            Page.AdjustPadding = ParseFlag(*v, false);
        // The interline is a percentage with or without its sign: "150" and "150%" both give 1.5.
        // Anything below 50 is raised to 0.5.
        if (const QString *v = page->Attr("interln"))
            if (const auto l = ParseLength(*v); l && l->Value > 0)
                Page.Interline = Clamp(l->Value / 100, 0.5, 10);
    }
    // LinePt is fixed once, from the base font, so a larger font further down the tree doesn't
    // alter what a length of "2" means there.
    const int baseFont = Fonts.Get(ctx.Font);
    LinePt = Fonts.LineSpacing(baseFont) * Page.Interline;

    Body.Kind = TBoxKind::Block;
    b.Style(Body, ctx);
    // Without a body element the root's own children are laid out instead.
    const TNode *body = root->FirstChild("body");
    b.BuildChildren(body ? *body : *root, ctx, Body);
}

TBoxDocument::~TBoxDocument() = default;

} // namespace docrender
