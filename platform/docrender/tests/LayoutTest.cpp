#include "DocTestSupport.h"
#include "platform/docrender/DocPaint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <cmath>

using docrender::PtPerMm;
using doctest::FindText;
using doctest::Page;
using doctest::Paginated;

namespace {

QByteArray Rows(int AFirst, int ALast, const QByteArray &AExtraCell = {})
{
    QByteArray rows;
    for (int i = AFirst; i <= ALast; ++i)
        rows += "<trow><tcell height=\"10mm\">R" + QByteArray::number(i) + "</tcell>" + AExtraCell + "</trow>\r\n";
    return rows;
}

QByteArray Lines(const char *APrefix, int ACount)
{
    QByteArray body;
    for (int i = 1; i <= ACount; ++i)
        body += "<p>" + QByteArray(APrefix) + QByteArray::number(i) + "</p>";
    return body;
}

// Rows of 10 mm that fit on an A5 page below one line of text.
int RowsBelowOneLine(const docrender::TLayoutResult &ALayout)
{
    return int(std::floor((170 * PtPerMm - ALayout.Doc->LinePt) / (10 * PtPerMm) + 1e-9));
}

QImage RenderPage(docrender::TDocRenderObject &AObj, int APage)
{
    QImage img(int(std::ceil(AObj.Layout()->PaperW)), int(std::ceil(AObj.Layout()->PaperH)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    docrender::PaintPage(*AObj.Layout(), APage, p, 1.0, QPointF(0, 0), QDateTime(QDate(2026, 12, 13), QTime(8, 5)),
                         true);
    return img;
}

} // namespace

TEST(Layout, TableBreaksBeforeTheFirstRowThatDoesNotFitOnAnA5Page)
{
    auto o = Paginated(Page("<p>Tytuł</p><table cellpadding=\"0px\"><columns><col width=\"100%\"/></columns>"
                            + Rows(1, 40) + "</table>"));
    const auto &L = *o->Layout();
    const int n = RowsBelowOneLine(L);
    ASSERT_GT(n, 10);
    EXPECT_EQ(FindText(L, QStringLiteral("R%1").arg(n)).Page, 0);
    const auto next = FindText(L, QStringLiteral("R%1").arg(n + 1));
    EXPECT_EQ(next.Page, 1);
    ASSERT_NE(next.Item, nullptr);
    // It starts the second page, at its top padding.
    EXPECT_LT(next.Item->Y - 20 * PtPerMm, 10 * PtPerMm);
    // A full page holds 17 rows of 10 mm.
    EXPECT_EQ(FindText(L, QStringLiteral("R%1").arg(n + 17)).Page, 1);
    EXPECT_EQ(FindText(L, QStringLiteral("R%1").arg(n + 18)).Page, 2);
    EXPECT_EQ(o->PageCount(), 3u);
}

TEST(Layout, RowsJoinedByARowspanMoveTogether)
{
    // Find where the page would break, then start a three-row span just before it.
    auto probe = Paginated(Page("<p>Tytuł</p><table><columns><col/><col/></columns>" + Rows(1, 40) + "</table>"));
    const int n = RowsBelowOneLine(*probe->Layout());
    QByteArray rows = Rows(1, n - 2, "<tcell>x</tcell>");
    rows += "<trow><tcell height=\"10mm\">S1</tcell><tcell rowspan=\"3\">span</tcell></trow>"
            "<trow><tcell height=\"10mm\">S2</tcell></trow><trow><tcell height=\"10mm\">S3</tcell></trow>";
    rows += Rows(100, 105, "<tcell>y</tcell>");
    auto o = Paginated(Page("<p>Tytuł</p><table><columns><col/><col/></columns>" + rows + "</table>"));
    const auto &L = *o->Layout();
    EXPECT_EQ(FindText(L, QStringLiteral("R%1").arg(n - 2)).Page, 0);
    const auto s1 = FindText(L, QStringLiteral("S1"));
    const auto span = FindText(L, QStringLiteral("span"));
    EXPECT_EQ(s1.Page, 1);
    EXPECT_EQ(span.Page, 1);
    EXPECT_EQ(FindText(L, QStringLiteral("S3")).Page, 1);
    ASSERT_NE(span.Item, nullptr);
    // The spanning cell sits in the second column beside its first row.
    EXPECT_NEAR(span.Item->Y, s1.Item->Y, 0.01);
    EXPECT_GT(span.Item->X, s1.Item->X + 50 * PtPerMm);
}

TEST(Layout, UnbreakableBlockMovesToTheNextPageAndABreakableOneSplits)
{
    auto probe = Paginated(Page(Lines("L", 200)));
    const auto &P = *probe->Layout();
    // Lines that fit on one page; leave room for two more.
    int perPage = 0;
    while (FindText(P, QStringLiteral("L%1").arg(perPage + 1)).Page == 0)
        ++perPage;
    const QByteArray filler = Lines("L", perPage - 2);
    const QByteArray block = "<p>B1</p><p>B2</p><p>B3</p><p>B4</p><p>B5</p>";

    auto kept = Paginated(Page(filler + "<div breakable=\"off\">" + block + "</div>"));
    EXPECT_EQ(FindText(*kept->Layout(), QStringLiteral("B1")).Page, 1);
    EXPECT_EQ(FindText(*kept->Layout(), QStringLiteral("B5")).Page, 1);

    auto split = Paginated(Page(filler + "<div>" + block + "</div>"));
    EXPECT_EQ(FindText(*split->Layout(), QStringLiteral("B1")).Page, 0);
    EXPECT_EQ(FindText(*split->Layout(), QStringLiteral("B2")).Page, 0);
    EXPECT_EQ(FindText(*split->Layout(), QStringLiteral("B3")).Page, 1);

    // Taller than a page: split all the same.
    auto tall = Paginated(Page("<p>x</p><div breakable=\"off\">" + Lines("T", perPage + 5) + "</div>"));
    EXPECT_EQ(FindText(*tall->Layout(), QStringLiteral("T1")).Page, 0);
    EXPECT_EQ(FindText(*tall->Layout(), QStringLiteral("T%1").arg(perPage + 5)).Page, 1);
}

TEST(Layout, PageCountAndPageNumberFieldsInTheFooter)
{
    auto o = Paginated(Page("<textfield position=\"absolute\" filltype=\"pagecount\" left=\"0mm\" top=\"-10mm\" "
                            "textalign=\"right\" />"
                            "<textfield position=\"absolute\" filltype=\"pagenum\" left=\"0mm\" top=\"-10mm\" "
                            "textalign=\"left\" />"
                            "<p>one</p><pagebreak /><p>two</p><pagebreak/><p>three</p>"));
    const auto &L = *o->Layout();
    ASSERT_EQ(o->PageCount(), 3u);
    ASSERT_EQ(L.Furniture.size(), 2u);
    for (const auto &f : L.Furniture) {
        EXPECT_EQ(f.Kind, docrender::TItem::kField);
        // The field's line begins 10 mm above the bottom edge.
        EXPECT_GT(f.Y, L.PaperH - 10 * PtPerMm);
        EXPECT_LT(f.Y, L.PaperH - 10 * PtPerMm + L.Doc->LinePt);
    }
    EXPECT_EQ(docrender::FieldText(docrender::TFieldKind::PageCount, 0, 3, {}), QStringLiteral("3"));

    // The count (right half) looks the same on every page; the number (left half) does not.
    const QRect right(int(L.PaperW / 2), int(L.PaperH - 11 * PtPerMm), int(L.PaperW / 2), int(6 * PtPerMm));
    const QRect left(0, right.y(), right.x(), right.height());
    const QImage p1 = RenderPage(*o, 0), p3 = RenderPage(*o, 2);
    EXPECT_EQ(p1.copy(right), p3.copy(right));
    EXPECT_NE(p1.copy(left), p3.copy(left));
    QImage blank(right.size(), p1.format());
    blank.fill(Qt::white);
    EXPECT_NE(p1.copy(right), blank);
}

TEST(Layout, ReaderTakesTheDocumentsAsWritten)
{
    // No blank between attributes, an unquoted value, raw CR LF and references in text,
    // a stray end tag, empty elements in three forms, an unknown attribute.
    const QByteArray markup =
        "<document><head><title>a &lt; b</title></head>"
        "<page width=\"148mm\" height=\"210mm\" padding-left=\"20mm\" padding-top=\"20mm\" padding-right=\"20mm\" "
        "padding-bottom=\"20mm\" interln=\"125%\"fontface=\"Arial\" fontsize=12 unknown=\"x\" /><body>"
        "<div>first\r\nsecond&#13;&#10;third &amp; &#x141;&#243;d&#378; &quot;q&apos;</div></span>"
        "<table><columns><col width=\"50%\"/><col width=\"50%\"></col></columns>"
        "<trow><tcell/><tcell /></trow><trow><tcell></tcell><tcell>cell</tcell></trow></table>"
        "</body></document>";
    auto o = Paginated(markup);
    const auto &L = *o->Layout();
    EXPECT_EQ(o->Title(), QStringLiteral("a < b"));
    const auto first = FindText(L, QStringLiteral("first"));
    const auto second = FindText(L, QStringLiteral("second"));
    const auto third = FindText(L, QString::fromUtf8("third & Łódź \"q'"));
    ASSERT_NE(first.Item, nullptr);
    ASSERT_NE(second.Item, nullptr);
    ASSERT_NE(third.Item, nullptr);
    // interln 125% and fontsize 12 were read.
    EXPECT_NEAR(second.Item->Y - first.Item->Y, L.Doc->LinePt, 0.01);
    EXPECT_NEAR(L.Doc->Page.Interline, 1.25, 1e-9);
    EXPECT_EQ(L.Doc->Fonts.Spec(first.Item->Font).Size, 12);
    const auto cell = FindText(L, QStringLiteral("cell"));
    ASSERT_NE(cell.Item, nullptr);
    EXPECT_NEAR(cell.Item->X, 20 * PtPerMm + 54 * PtPerMm, 0.01);
}

TEST(Layout, WhitespaceBetweenElementsIsDroppedButTextOnlyContentIsKept)
{
    auto o = Paginated(Page("<div>\r\n  <p>x</p>\r\n</div><table><columns><col/></columns>"
                            "<trow><tcell> \r\n </tcell></trow><trow><tcell>after</tcell></trow></table>"
                            "<div>\r\nlabel\r\n\r\n</div><p>end</p>"));
    const auto &L = *o->Layout();
    const double line = L.Doc->LinePt;
    const auto x = FindText(L, QStringLiteral("x"));
    const auto after = FindText(L, QStringLiteral("after"));
    const auto label = FindText(L, QStringLiteral("label"));
    const auto end = FindText(L, QStringLiteral("end"));
    ASSERT_TRUE(x.Item && after.Item && label.Item && end.Item);
    // "x" is the first line of the page; the cell of two blank lines is two lines tall.
    EXPECT_LT(x.Item->Y, 20 * PtPerMm + line);
    EXPECT_NEAR(after.Item->Y - x.Item->Y, 3 * line, 0.01);
    // A leading empty line, the label, two more lines (one written, one trailing).
    EXPECT_NEAR(label.Item->Y - after.Item->Y, 2 * line, 0.01);
    EXPECT_NEAR(end.Item->Y - label.Item->Y, 3 * line, 0.01);
}

TEST(Layout, LengthsWithoutUnitAreLinesAndColumnsAreShares)
{
    auto bare = Paginated(Page("<table cellpadding-bottom=\"2\"><trow><tcell>a</tcell></trow></table><p>b</p>"));
    auto lines = Paginated(Page("<table cellpadding-bottom=\"2ln\"><trow><tcell>a</tcell></trow></table><p>b</p>"));
    const auto b1 = FindText(*bare->Layout(), QStringLiteral("b"));
    const auto b2 = FindText(*lines->Layout(), QStringLiteral("b"));
    ASSERT_TRUE(b1.Item && b2.Item);
    EXPECT_NEAR(b1.Item->Y, b2.Item->Y, 1e-9);
    EXPECT_NEAR(b1.Item->Y - FindText(*bare->Layout(), QStringLiteral("a")).Item->Y, 3 * bare->Layout()->Doc->LinePt,
                0.01);

    // Shares 21:15 of a table half the column wide.
    auto half = Paginated(Page("<table width=\"50%\"><columns><col width=\"21%\"/><col width=\"15%\"/></columns>"
                               "<trow><tcell>l</tcell><tcell>r</tcell></trow></table>"));
    const double content = 108 * PtPerMm;
    EXPECT_NEAR(FindText(*half->Layout(), QStringLiteral("r")).Item->X, 20 * PtPerMm + content * 0.5 * 21 / 36, 0.01);

    // Wider than the page: scaled down to the column, its right line on the right padding.
    auto wide = Paginated(Page("<table width=\"150%\" border-right=\"1mm\"><trow><tcell>w</tcell></trow></table>"));
    bool found = false;
    for (const auto &it : wide->Layout()->Pages[0]->Items)
        if (it.Kind == docrender::TItem::kLine && std::abs(it.X - it.W) < 1e-9) {
            EXPECT_NEAR(it.X, 128 * PtPerMm, 0.01);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST(Layout, AbsoluteElementsArePageFurniture)
{
    auto o = Paginated(Page("<div position=\"absolute\" top=\"-20mm\">\r\nfoot</div>"
                            "<text position=\"absolute\" left=\"10mm\" top=\"5mm\">head</text>"
                            "<div position=\"absolute\" top=\"-0mm\">edge</div><p>body</p><pagebreak /><p>more</p>"));
    const auto &L = *o->Layout();
    EXPECT_EQ(o->PageCount(), 2u);
    const docrender::TItem *foot = nullptr, *head = nullptr, *edge = nullptr;
    for (const auto &it : L.Furniture) {
        if (it.Text == u"foot")
            foot = &it;
        if (it.Text == u"head")
            head = &it;
        if (it.Text == u"edge")
            edge = &it;
    }
    ASSERT_TRUE(foot && head && edge);
    // Below an empty first line, 20 mm above the bottom edge.
    EXPECT_GT(foot->Y, L.PaperH - 20 * PtPerMm + L.Doc->LinePt);
    EXPECT_LT(foot->Y, L.PaperH - 20 * PtPerMm + 2 * L.Doc->LinePt);
    EXPECT_NEAR(head->X, 30 * PtPerMm, 0.01);
    EXPECT_LT(head->Y, 5 * PtPerMm + L.Doc->LinePt);
    EXPECT_GT(edge->Y, L.PaperH);
    // Furniture takes no room in the flow.
    EXPECT_LT(FindText(L, QStringLiteral("body")).Item->Y, 20 * PtPerMm + L.Doc->LinePt);
}

TEST(Layout, LongWordsAndParagraphsWrapWithinTheColumn)
{
    auto o = Paginated(Page("<table><columns><col width=\"1\"/><col width=\"9\"/></columns><trow>"
                            "<tcell>Niezmiernie_długie_słowo_bez_spacji</tcell><tcell>x</tcell></trow></table>"));
    const auto &L = *o->Layout();
    int fragments = 0;
    for (const auto &it : L.Pages[0]->Items)
        if (it.Kind == docrender::TItem::kText && it.Text != u"x") {
            ++fragments;
            EXPECT_LE(L.Doc->Fonts.Width(it.Font, it.Text), 108 * PtPerMm / 10 + 1e-6);
        }
    EXPECT_GT(fragments, 1);
}

TEST(Layout, BadMarkupIsRefused)
{
    docrender::TDocRenderObject o;
    const QByteArray rows[] = {QByteArray(), QByteArray("just text"), QByteArray(300, '<').replace("<", "<d>")};
    for (const QByteArray &markup : rows) {
        DOCRENDER block{};
        block.lpXMLBuffer = markup.constData();
        block.nXMLBufferSize = std::uint32_t(markup.size());
        EXPECT_FALSE(o.LoadXML(block));
        EXPECT_FALSE(o.BuildTree(block));
    }
}

namespace {
std::unique_ptr<docrender::TDocRenderObject> PaginatedFor(const QByteArray &AMarkup, DOCRENDER &ABlock)
{
    auto o = std::make_unique<docrender::TDocRenderObject>();
    ABlock.lpXMLBuffer = AMarkup.constData();
    ABlock.nXMLBufferSize = std::uint32_t(AMarkup.size());
    EXPECT_TRUE(o->LoadXML(ABlock));
    EXPECT_TRUE(o->BuildTree(ABlock));
    EXPECT_TRUE(o->Paginate(ABlock));
    return o;
}
} // namespace

TEST(Layout, EveryDevicePaginatesAlike)
{
    QByteArray body;
    for (int i = 0; i < 60; ++i)
        body += "<p>Wiersz " + QByteArray::number(i)
                + " z tekstem, który zawija się w wąskiej kolumnie strony A5 "
                  "kilka razy</p>";
    const QByteArray markup = Page(body);
    DOCRENDER screen{};
    screen.uResolution = 96;
    screen.uPhysicalWidth = 559;
    screen.uPhysicalHeight = 794;
    QImage printerLike(10, 10, QImage::Format_RGB32);
    printerLike.setDotsPerMeterX(int(1200 / 0.0254));
    printerLike.setDotsPerMeterY(int(1200 / 0.0254));
    DOCRENDER printer{};
    printer.hDevice = &printerLike;
    auto a = PaginatedFor(markup, screen);
    auto b = PaginatedFor(markup, printer);
    ASSERT_EQ(a->PageCount(), b->PageCount());
    ASSERT_GT(a->PageCount(), 1u);
    for (std::size_t p = 0; p < a->Layout()->Pages.size(); ++p) {
        const auto &ia = a->Layout()->Pages[p]->Items;
        const auto &ib = b->Layout()->Pages[p]->Items;
        ASSERT_EQ(ia.size(), ib.size());
        for (std::size_t i = 0; i < ia.size(); ++i) {
            EXPECT_EQ(ia[i].Text, ib[i].Text);
            EXPECT_EQ(ia[i].X, ib[i].X);
            EXPECT_EQ(ia[i].Y, ib[i].Y);
        }
    }
}

TEST(Layout, AutomaticDimensionsTakeTheDevicePage)
{
    const QByteArray markup = "<document><page autodimensions=\"on\" width=\"148mm\" height=\"210mm\"/><body>"
                              "<p>x</p></body></document>";
    DOCRENDER fixed{};
    auto written = PaginatedFor(markup, fixed);
    EXPECT_NEAR(written->Layout()->PaperW, 148 * PtPerMm, 1e-6);
    DOCRENDER device{};
    device.uResolution = 100;
    device.uPhysicalWidth = 827; // 210 mm at 100 dpi
    device.uPhysicalHeight = 1169;
    auto fromDevice = PaginatedFor(markup, device);
    EXPECT_NEAR(fromDevice->Layout()->PaperW, 827 * 0.72, 1e-6);
    EXPECT_NEAR(fromDevice->Layout()->PaperH, 1169 * 0.72, 1e-6);
}

namespace {

struct TLongWord
{
    const char *Name;
    QString Unit;      // repeated to make the word
    int WidthMm;       // page width; the column is 40 mm narrower
    int FontSize = 10; // pt
    int Length = 1000; // characters at least
};

void PrintTo(const TLongWord &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class LongWord : public ::testing::TestWithParam<TLongWord>
{
};

// The grapheme clusters of a text, as texts.
QStringList Clusters(const QString &AText)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AText);
    qsizetype from = 0;
    for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
        out << AText.mid(from, b - from);
        from = b;
    }
    return out;
}

} // namespace

// A word too long for its line is cut into pieces, each the longest run of whole characters
// (surrogate pairs, base letters with their combining marks) that fits the column, and
// nothing is lost or doubled.
TEST_P(LongWord, IsCutIntoWholeCharactersThatFillAndFitTheColumn)
{
    const TLongWord &c = GetParam();
    const QString word = c.Unit.repeated(c.Length / int(c.Unit.size()) + 1);
    auto o = Paginated(Page("<p fontsize=\"" + QByteArray::number(c.FontSize) + "\">" + word.toUtf8() + "</p>",
                            c.WidthMm, std::max(210, c.WidthMm)));
    const auto &L = *o->Layout();
    const double column = (c.WidthMm - 40) * PtPerMm;
    QStringList pieces;
    int font = -1;
    for (const auto &page : L.Pages)
        for (const auto &it : page->Items)
            if (it.Kind == docrender::TItem::kText) {
                pieces << it.Text;
                font = it.Font;
            }
    ASSERT_GT(pieces.size(), 1);
    EXPECT_EQ(pieces.join(QString()), word);

    const QStringList clusters = Clusters(word);
    qsizetype next = 0; // index of the first cluster of the next piece
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        SCOPED_TRACE(p);
        const QString &piece = pieces[p];
        QString whole;
        const qsizetype first = next;
        while (next < clusters.size() && whole.size() < piece.size())
            whole += clusters[next++];
        ASSERT_EQ(whole, piece) << "a piece ends inside a character";
        // A single character wider than the column stands alone on its line.
        if (next - first > 1) {
            EXPECT_LE(L.Doc->Fonts.Width(font, piece), column + 1e-6);
        }
        if (next < clusters.size()) {
            EXPECT_GT(L.Doc->Fonts.Width(font, piece + clusters[next]), column + 1e-6) << "the line is not filled";
        }
    }
    EXPECT_EQ(next, clusters.size());
}

INSTANTIATE_TEST_SUITE_P(
    Layout, LongWord,
    ::testing::Values(
        TLongWord{"KerningPairs", QStringLiteral("AVATARTeYoWAVa"), 148},
        TLongWord{"PolishLetters", QStringLiteral("Zażółćgęśląjaźń"), 148},
        TLongWord{"SurrogatePairs", QStringLiteral("x\U0001D49C\U0001D4B7\U0001F600y"), 148},
        TLongWord{"CombiningMarks", QStringLiteral("e\u0301a\u0308o\u0328\u0301n"), 148},
        TLongWord{"FlagsAndJoinedEmoji",
                  QStringLiteral("\U0001F1F5\U0001F1F1\U0001F468\u200D\U0001F469\u200D\U0001F467a"), 148},
        TLongWord{"SurrogatePairsInANarrowColumn", QStringLiteral("x\U0001D49C\U0001D4B7\U0001F600y"), 46},
        TLongWord{"CombiningMarksInANarrowColumn", QStringLiteral("e\u0301a\u0308o\u0328\u0301n"), 46},
        TLongWord{"SurrogatePairsWiderThanTheColumn", QStringLiteral("\U0001D49C\U0001F600"), 41},
        TLongWord{"CombiningMarksWiderThanTheColumn", QStringLiteral("e\u0301o\u0328\u0301"), 41},
        // Wider in all than the text measure of the font system can add up in one go.
        TLongWord{"WiderThanTheFontSystemMeasuresAtOnce", QStringLiteral("Delegacjasłużbowa"), 2000, 200, 8000}),
    [](const ::testing::TestParamInfo<TLongWord> &AInfo) { return std::string(AInfo.param.Name); });

// A paragraph far wider in all than the font system can measure in one go still wraps
// into lines that fit, with every word kept.
TEST(Layout, AParagraphOfThousandsOfWordsWrapsIntoLinesThatFit)
{
    const QString text = QStringLiteral("Delegacja służbowa do Łodzi ").repeated(300).trimmed();
    auto o = Paginated(Page("<p fontsize=\"200\">" + text.toUtf8() + "</p>", 2000, 2000));
    const auto &L = *o->Layout();
    QStringList lines;
    for (const auto &page : L.Pages)
        for (const auto &it : page->Items)
            if (it.Kind == docrender::TItem::kText) {
                lines << it.Text;
                EXPECT_LE(L.Doc->Fonts.Width(it.Font, it.Text), 1960 * PtPerMm + 1e-6) << it.Text.toStdString();
            }
    EXPECT_GT(lines.size(), 100);
    EXPECT_EQ(lines.join(u' '), text);
}

namespace {

// A word set at 40 pt alone in a paragraph: the width of a text in its font, and the lines
// it takes in a column.
class TWordAt40
{
public:
    explicit TWordAt40(const QString &AWord)
        : FWord(AWord), FText("<p fontsize=\"40\">" + AWord.toUtf8() + "</p>"), FWide(Paginated(Page(FText, 2000, 210)))
    {
    }
    // The width of AText in mm, measured in the page's own font; NaN when the word is missing.
    double Mm(const QString &AText) const
    {
        const doctest::TFound found = FindText(*FWide->Layout(), FWord);
        return found.Item ? FWide->Layout()->Doc->Fonts.Width(found.Item->Font, AText) / PtPerMm : std::nan("");
    }
    QStringList Lines(int AColumnMm) const
    {
        auto o = Paginated(Page(FText, AColumnMm + 40, 210));
        QStringList lines;
        for (const auto &it : o->Layout()->Pages[0]->Items)
            if (it.Kind == docrender::TItem::kText)
                lines << it.Text;
        return lines;
    }

private:
    QString FWord;
    QByteArray FText;
    std::unique_ptr<docrender::TDocRenderObject> FWide;
};

} // namespace

// A word too wide for its column breaks where it is written to: a compound after its hyphen,
// a list after its semicolon, a date, a time or a number after a sign between two digits,
// whatever the sign; the column here holds the first line and not the whole word.
TEST(Layout, AWordTooWideBreaksAtItsOwnSeparators)
{
    const struct
    {
        const char *Word;
        QStringList Lines;
    } cases[] = {
        {"15.12.2026", {QStringLiteral("15.12."), QStringLiteral("2026")}},
        {"15-12-2026", {QStringLiteral("15-12-"), QStringLiteral("2026")}},
        {"2026/12/15", {QStringLiteral("2026/12/"), QStringLiteral("15")}},
        {"D/2/12/2026", {QStringLiteral("D/2/12/"), QStringLiteral("2026")}},
        {"10:30", {QStringLiteral("10:"), QStringLiteral("30")}},
        {"Niemcy;Austria", {QStringLiteral("Niemcy;"), QStringLiteral("Austria")}},
        {"Wiśniewska-Brzęczyszczykiewicz", {QStringLiteral("Wiśniewska-"), QStringLiteral("Brzęczyszczykiewicz")}},
    };
    for (const auto &c : cases) {
        const QString word = QString::fromUtf8(c.Word);
        SCOPED_TRACE(c.Word);
        const TWordAt40 set(word);
        const double first = set.Mm(c.Lines[0]);
        const double whole = set.Mm(word);
        ASSERT_LT(first + 2, whole);
        const int column = int(std::ceil((first + whole) / 2));
        EXPECT_EQ(set.Lines(column).join(u'|').toStdString(), c.Lines.join(u'|').toStdString());
    }
}

// A word whose piece between two of its separators is too wide for the column is cut inside
// that piece alone: the rest of the word still breaks at its separators, and a piece the
// column holds ("TOMASZA", "ŁÓDŹ") stands whole. The column here just holds AColumn.
TEST(Layout, AWordCutInsideOneOfItsPiecesStillBreaksAtItsSeparators)
{
    const struct
    {
        const char *Word;
        const char *Column;
        QStringList Lines;
    } cases[] = {
        {"Z/02/2026/WYSPY-ŚW-TOMASZA",
         "TOMASZA",
         {QStringLiteral("Z/02/2026/"), QStringLiteral("WYSPY-"), QStringLiteral("ŚW-"), QStringLiteral("TOMASZA")}},
        {"Z/02/2026/KONSTANTYNOPOLITAŃSKA-ŁÓDŹ",
         "KONSTANTYNO",
         {QStringLiteral("Z/02/2026/"), QStringLiteral("KONSTANTYNO"), QStringLiteral("POLITAŃSKA-"),
          QStringLiteral("ŁÓDŹ")}},
        // The last part of the piece cut takes the next piece on its line.
        {"Z/KONSTANTYNOPOLITAŃSKA-ŁÓDŹ-WYSPY",
         "ŁÓDŹ-WYSPY",
         {QStringLiteral("Z/"), QStringLiteral("KONSTANTY"), QStringLiteral("NOPOLITAŃS"), QStringLiteral("KA-ŁÓDŹ-"),
          QStringLiteral("WYSPY")}},
    };
    for (const auto &c : cases) {
        const QString word = QString::fromUtf8(c.Word);
        SCOPED_TRACE(c.Word);
        const TWordAt40 set(word);
        const double column = set.Mm(QString::fromUtf8(c.Column));
        ASSERT_FALSE(std::isnan(column));
        EXPECT_EQ(set.Lines(int(std::ceil(column))).join(u'|').toStdString(), c.Lines.join(u'|').toStdString());
    }
}
