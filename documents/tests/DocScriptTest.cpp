#include "DocumentsTestSupport.h"
#include "bindings/Imagelib.h" // declares TColor too: the two must agree
#include "documents/DocPreprocessorBase.h"

namespace {

class TOneLineScript : public TStandardDocumentScript
{
public:
    void GenerateBody() override { FOutput->append(QStringLiteral("<p>body</p>")); }
};

class DocScript : public DocumentsTest
{
};

} // namespace

TEST_F(DocScript, DefaultScriptOnAPageOfFractionalMillimetres)
{
    // (209.9 would be taken for A4 by the print engine.)
    SetPaperMm(205.7, 297.0);
    TOneLineScript s;
    QStringList out{QStringLiteral("old line")};
    s.Make(out);
    const QStringList expected = {
        "<document><head><title></title>",
        "</head><page autodimensions=\"off\" adjustpadding=\"off\" width=\"205mm\" height=\"297mm\" "
        "padding-left=\"25mm\" padding-top=\"25mm\" padding-right=\"25mm\" padding-bottom=\"25mm\" interln=\"100%\" "
        "fontface=\"Times New Roman\" fontsize=\"12\" fontcolor=\"#000000\" fontbold=\"off\" fontitalic=\"off\" "
        "fontunderline=\"off\"/><body>",
        "<p>body</p>",
        "</body></document>",
    };
    EXPECT_EQ(out.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(s.BigFontSize(), 16u);
    EXPECT_EQ(s.SmallFontSize(), 10u);
}

TEST_F(DocScript, PageElementCarriesEverySetting)
{
    TOneLineScript s;
    s.SetMarginLeft(11);
    s.SetMarginTop(12);
    s.SetMarginRight(13);
    s.SetMarginBottom(14);
    s.SetPageAutoDimensions(true);
    s.SetPageAdjustPadding(true);
    s.SetFontName("Arial");
    s.SetBaseFontSize(9);
    s.SetInterline(125);
    s.SetFontColor(0x00336699);
    s.SetFontStyles(fsBold | fsUnderline | fsStrikeOut);
    s.Styles() << QStringLiteral("p { }") << QStringLiteral("div { }");
    QStringList out;
    s.Make(out);
    ASSERT_EQ(out.size(), 8);
    EXPECT_EQ(out[1], QStringLiteral("<style>"));
    EXPECT_EQ(out[2], QStringLiteral("p { }"));
    EXPECT_EQ(out[3], QStringLiteral("div { }"));
    EXPECT_EQ(out[4], QStringLiteral("</style>"));
    EXPECT_EQ(out[5].toStdString(),
              "</head><page autodimensions=\"on\" adjustpadding=\"on\" width=\"210mm\" height=\"297mm\" "
              "padding-left=\"11mm\" padding-top=\"12mm\" padding-right=\"13mm\" padding-bottom=\"14mm\" "
              "interln=\"125%\" fontface=\"Arial\" fontsize=\"9\" fontcolor=\"#996633\" fontbold=\"on\" "
              "fontitalic=\"off\" fontunderline=\"on\"/><body>");
}

TEST_F(DocScript, InterlineMetrics)
{
    const struct
    {
        std::uint32_t Interline, Stored;
        double Overflow, Padding, Full;
    } rows[] = {
        {115, 115, 0.15, 0.15, 1.15}, {150, 150, 0.5, 0.25, 1.5}, {100, 100, 0, 0.1, 1.0},
        {90, 100, 0, 0.1, 1.0},       {200, 200, 1.0, 0.25, 2.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Interline);
        TOneLineScript s;
        s.SetInterline(row.Interline);
        QStringList out;
        s.Make(out);
        EXPECT_EQ(s.Interline(), row.Stored);
        EXPECT_DOUBLE_EQ(s.LineOverflow(), row.Overflow);
        EXPECT_DOUBLE_EQ(s.CellPadding(), row.Padding);
        EXPECT_DOUBLE_EQ(s.FullLineHeight(), row.Full);
        EXPECT_TRUE(out[1].contains(QStringLiteral("interln=\"%1%\"").arg(row.Stored)));
    }
}

TEST_F(DocScript, TitleIsEscaped)
{
    TOneLineScript s;
    s.SetTitle(QStringLiteral("<Zażółć> & \"co\""));
    QStringList out;
    s.Make(out);
    EXPECT_EQ(out[0], QStringLiteral("<document><head><title>&lt;Zażółć&gt; &amp; &quot;co&quot;</title>"));
    EXPECT_EQ(StrForRender(QStringLiteral("ó<")), QByteArray("\xC3\xB3&lt;"));
    EXPECT_EQ(StrForRenderA(QByteArray("\xC3\xB3&")), QByteArray("\xC3\xB3&amp;"));
}

TEST_F(DocScript, PictureScript)
{
    const struct
    {
        std::uint32_t Horz, Vert;
        const char *Line;
    } rows[] = {
        {1, 0,
         "<img scaling=\"quality\" proportions=\"fittoparent\" align=\"center\" valign=\"top\" "
         "src=\"/tmp/a&amp;b.png\" />"},
        {0, 4,
         "<img scaling=\"quality\" proportions=\"fittoparent\" align=\"left\" valign=\"middle\" "
         "src=\"/tmp/a&amp;b.png\" />"},
        {2, 8,
         "<img scaling=\"quality\" proportions=\"fittoparent\" align=\"right\" valign=\"bottom\" "
         "src=\"/tmp/a&amp;b.png\" />"},
        {3, 5,
         "<img scaling=\"quality\" proportions=\"fittoparent\" align=\"\" valign=\"\" src=\"/tmp/a&amp;b.png\" />"},
    };
    for (const auto &row : rows) {
        TPrintImageScript s;
        s.SetPath("/tmp/a&b.png");
        s.SetHorzAlign(row.Horz);
        s.SetVertAlign(row.Vert);
        QStringList out;
        s.Make(out);
        ASSERT_EQ(out.size(), 4);
        EXPECT_EQ(out[2].toStdString(), std::string(row.Line));
        EXPECT_TRUE(out[1].contains(QStringLiteral("padding-left=\"10mm\" padding-top=\"10mm\" padding-right=\"10mm\" "
                                                   "padding-bottom=\"10mm\"")));
        EXPECT_TRUE(out[1].contains(QStringLiteral("fontface=\"Arial\"")));
    }
    TPrintImageScript fresh;
    EXPECT_EQ(fresh.VertAlign(), 0u);
    EXPECT_EQ(fresh.HorzAlign(), 1u);
}

TEST_F(DocScript, ColoursUseTheLowThreeBytes)
{
    EXPECT_EQ(VCLColorToHTMLColorStr(0x00336699), QStringLiteral("#996633"));
    EXPECT_EQ(VCLColorToHTMLColorStr(TColor(0xFF336699u)), QStringLiteral("#996633"));
    EXPECT_EQ(VCLColorToHTMLColorStr(0x000000FF), QStringLiteral("#ff0000"));
}

TEST_F(DocScript, FilterInsertsSearchesAgainFromTheStart)
{
    EXPECT_EQ(FilterInserts(QStringLiteral("a%n%b%n%"), QStringLiteral("%n%"), QStringLiteral("1")),
              QStringLiteral("a1b1"));
    // A replacement can make a new occurrence, which is replaced too.
    EXPECT_EQ(FilterInserts(QStringLiteral("aXXXXb"), QStringLiteral("XX"), QStringLiteral("X")),
              QStringLiteral("aXb"));
    EXPECT_EQ(FilterInserts(QStringLiteral("abc"), QString(), QStringLiteral("z")), QStringLiteral("abc"));
}

TEST_F(DocScript, PaperSizes)
{
    const struct
    {
        double W, H;
        bool A4, A5;
    } rows[] = {
        {210, 297, true, true}, {297, 420, true, true}, {148, 210, false, true},
        {297, 210, true, true}, {146, 146, true, true}, {100, 150, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(row.W).arg(row.H).toStdString());
        SetPaperMm(row.W, row.H);
        EXPECT_EQ(IsPaperA4(), row.A4);
        EXPECT_EQ(IsPaperA5(), row.A5);
        double w = 0, h = 0;
        GetPrintablePageDimensionsMm(w, h);
        EXPECT_EQ(w, row.W);
        EXPECT_EQ(h, row.H);
        GetPrintablePageDimensionsCm(w, h);
        EXPECT_EQ(w, std::floor(row.W / 10));
    }
}
