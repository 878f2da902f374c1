#include "DocumentsTestSupport.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/Printing.h"

#include <QRegularExpression>

namespace {

class TableScript : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        P.Fields = &Fields;
        P.Output = &Out;
        P.ColCount = 3;
        P.HasHeadingRow = true;
        P.FontName = "Arial";
        P.FontSize = 10;
        P.BorderWidth = 0.1;
        P.PageWidth = 210;
        P.PageHeight = 297;
        P.PageMargins = TPageMargins{20, 20, 20, 20};
        P.HeaderLeft = 0;
        P.HeaderTop = 10;
        P.HeaderAlign = 1;
        P.FooterLeft = 0;
        P.FooterTop = -10;
        P.FooterAlign = 1;
        Fields = QStringList{"Lp", "Nazwa", "Kwota", "1", "<b> & \"c\"", "5,00"};
        P.ColWidths = {1, 1, 2};
        P.ColAligns = {0, 1, 2};
        P.ColTypes = {10, 2, 8};
    }

    static void ExpectLines(const QStringList &AActual, const QStringList &AExpected)
    {
        EXPECT_EQ(AActual.size(), AExpected.size());
        for (int i = 0; i < std::min(AActual.size(), AExpected.size()); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(AActual[i].toStdString(), AExpected[i].toStdString());
        }
    }

    QStringList Fields, Out;
    TTableScriptParams P;
};

} // namespace

TEST_F(TableScript, RendererMarkupWithHeaderFieldFooterTextAndTitle)
{
    P.Title = "Raport";
    P.Header = "#pagenum#";
    P.HeaderAlign = 2;
    P.Footer = "Stopka & co";
    P.OutputForm = tsDocRender;
    ASSERT_TRUE(MakeTableScript(P));
    ExpectLines(
        Out,
        {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            "<document>",
            "<head><title>",
            "Raport",
            "</title></head>",
            "<page autodimensions=\"off\" adjustpadding=\"on\" fontface=\"Arial\" fontsize=\"10pt\" width=\"210mm\" "
            "height=\"297mm\" padding-left=\"20mm\" padding-top=\"20mm\" padding-right=\"20mm\" "
            "padding-bottom=\"20mm\"/>",
            "<body>",
            "<textfield position=\"absolute\" filltype=\"pagenum\" left=\"0mm\" top=\"10mm\" textalign=\"right\" />",
            "<text position=\"absolute\" left=\"0mm\" top=\"-10mm\" textalign=\"center\">",
            "Stopka &amp; co",
            "</text>",
            "<p fontbold=\"on\" textalign=\"center\">",
            "Raport",
            "</p>",
            "<table transparent=\"on\" cellpadding=\"2pt\" border-right=\"0.10mm\" border-top=\"0.10mm\" "
            "cellborder-bottom=\"0.10mm\" cellborder-left=\"0.10mm\"><columns>",
            "<col width=\"100%\" textalign=\"left\" />",
            "<col width=\"100%\" textalign=\"center\" />",
            "<col width=\"200%\" textalign=\"right\" />",
            "</columns>",
            "<trow>",
            "<tcell fontbold=\"on\">Lp</tcell>",
            "<tcell fontbold=\"on\">Nazwa</tcell>",
            "<tcell fontbold=\"on\">Kwota</tcell>",
            "</trow>",
            "<trow>",
            "<tcell >1</tcell>",
            "<tcell >&lt;b&gt; &amp; &quot;c&quot;</tcell>",
            "<tcell >5,00</tcell>",
            "</trow>",
            "</table>",
            "</body></document>",
        });
    // The caller's fields hold the escaped texts afterwards.
    EXPECT_EQ(Fields[4], QStringLiteral("&lt;b&gt; &amp; &quot;c&quot;"));
}

TEST_F(TableScript, EveryFormHoldsEachCellWithItsReferencesAndPlainCellsAsTheyAre)
{
    const QChar del(0x7F);
    const struct
    {
        QString Text;
        QString Escaped;
    } cells[] = {
        {QStringLiteral("Łódź – Gdańsk \U0001F600"), QStringLiteral("Łódź – Gdańsk \U0001F600")},
        {QStringLiteral("O'Brien"), QStringLiteral("O&apos;Brien")},
        {QStringLiteral("a\tb\r\nc"), QStringLiteral("a&#9;b&#13;&#10;c")},
        {QStringLiteral("x") + del, QStringLiteral("x&#127;")},
        {QStringLiteral("1 < 2 > 0"), QStringLiteral("1 &lt; 2 &gt; 0")},
        {QString(), QString()},
    };
    const struct
    {
        TTableScriptType Form;
        const char *Start;
        const char *End;
    } forms[] = {
        {tsDocRender, "<tcell >", "</tcell>"},
        {tsPDF, "<tcell >", "</tcell>"},
        {tsHTML, "<td style=\";text-align:center;\" >", "</td>"},
        {tsXLS, "<Cell ><Data ss:Type=\"Number\">", "</Data></Cell>"},
    };
    for (const auto &form : forms) {
        for (const auto &cell : cells) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(form.Form)).arg(cell.Text).toStdString());
            Out.clear();
            Fields = QStringList{"Lp", "Nazwa", "Kwota", "1", cell.Text, "5,00"};
            P.OutputForm = form.Form;
            ASSERT_TRUE(MakeTableScript(P));
            EXPECT_EQ(cell.Escaped, Fields[4]);
            const QString line = QString::fromUtf8(form.Start) + cell.Escaped + QString::fromUtf8(form.End);
            EXPECT_EQ(1, Out.count(line)) << line.toStdString();
        }
    }
}

TEST_F(TableScript, PdfFormIsWrittenExactlyAsTheRendererForm)
{
    QStringList fieldsCopy = Fields;
    P.Title = "Raport";
    P.OutputForm = tsDocRender;
    ASSERT_TRUE(MakeTableScript(P));
    const QStringList renderer = Out;
    Out.clear();
    Fields = fieldsCopy;
    P.OutputForm = tsPDF;
    ASSERT_TRUE(MakeTableScript(P));
    EXPECT_EQ(Out, renderer);
}

TEST_F(TableScript, FieldTokensGiveFieldsAndEveryAlignment)
{
    const struct
    {
        const char *Token;
        std::uint32_t Align;
        const char *Line;
    } rows[] = {
        {"#pagecount#", 0,
         "<textfield position=\"absolute\" filltype=\"pagecount\" left=\"5mm\" top=\"-7mm\" textalign=\"left\" />"},
        {"#date#", 1,
         "<textfield position=\"absolute\" filltype=\"date\" left=\"5mm\" top=\"-7mm\" textalign=\"center\" />"},
        {"#time#", 2,
         "<textfield position=\"absolute\" filltype=\"time\" left=\"5mm\" top=\"-7mm\" textalign=\"right\" />"},
        {"#datetime#", 7,
         "<textfield position=\"absolute\" filltype=\"datetime\" left=\"5mm\" top=\"-7mm\" textalign=\"\" />"},
        {"#pagenum", 1, "<text position=\"absolute\" left=\"5mm\" top=\"-7mm\" textalign=\"center\">"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Token);
        QStringList fields = {"a", "b", "c"};
        QStringList out;
        P.Fields = &fields;
        P.Output = &out;
        P.Footer = QString::fromLatin1(row.Token);
        P.FooterLeft = 5;
        P.FooterTop = -7;
        P.FooterAlign = row.Align;
        P.OutputForm = tsDocRender;
        ASSERT_TRUE(MakeTableScript(P));
        ASSERT_GE(out.size(), 8);
        EXPECT_EQ(out[7].toStdString(), std::string(row.Line));
    }
}

TEST_F(TableScript, XhtmlPageWithNormalisedWidthsInTheFirstRowOnly)
{
    P.Title = "Raport";
    P.OutputForm = tsHTML;
    ASSERT_TRUE(MakeTableScript(P));
    ExpectLines(Out,
                {
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"DTD/xhtml1-transitional.dtd\">",
                    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"pl\" lang=\"pl\">",
                    "<head>",
                    "<meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\" />",
                    "<title>",
                    "Raport",
                    "</title>",
                    "</head>",
                    "<body>",
                    "<span style=\"font-family:Arial;font-size:10pt\">",
                    "<p style=\"font-weight:bold;text-align:center\">",
                    "Raport",
                    "</p>",
                    "<table width=\"100%\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\">",
                    "<tr style=\"vertical-align:top\">",
                    "<td style=\"font-weight:bold;text-align:left;width:25%\" >Lp</td>",
                    "<td style=\"font-weight:bold;text-align:center;width:25%\" >Nazwa</td>",
                    "<td style=\"font-weight:bold;text-align:right;width:50%\" >Kwota</td>",
                    "</tr>",
                    "<tr style=\"vertical-align:top\">",
                    "<td style=\";text-align:left;\" >1</td>",
                    "<td style=\";text-align:center;\" >&lt;b&gt; &amp; &quot;c&quot;</td>",
                    "<td style=\";text-align:right;\" >5,00</td>",
                    "</tr>",
                    "</table>",
                    "</span></body></html>",
                });
}

TEST_F(TableScript, XhtmlWithoutTitleHasNoTitleParagraph)
{
    P.OutputForm = tsHTML;
    ASSERT_TRUE(MakeTableScript(P));
    EXPECT_FALSE(Out.contains(QStringLiteral("<p style=\"font-weight:bold;text-align:center\">")));
    EXPECT_EQ(Out[10], QStringLiteral("<span style=\"font-family:Arial;font-size:10pt\">"));
    EXPECT_EQ(Out[11], QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\">"));
}

TEST_F(TableScript, SpreadsheetWithTypesStylesAndACutSheetName)
{
    // 30 bytes of the escaped title end inside "&amp;": the broken reference is left out.
    P.Title = "Koszty podróży: Łódź & Kraków 2026";
    Fields = QStringList{"Nazwa", "Kwota", "Data", "Hotel", "123.5", "2026-12-13T00:00:00.000"};
    P.OutputForm = tsXLS;
    ASSERT_TRUE(MakeTableScript(P));
    ExpectLines(Out,
                {
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                    "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"",
                    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"",
                    "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"",
                    "xmlns:html=\"http://www.w3.org/TR/REC-html40\">",
                    "<Styles>",
                    "<Style ss:ID=\"hdr\" ss:Name=\"Header\">",
                    "<Font ss:Bold=\"1\"/>",
                    "</Style>",
                    "<Style ss:ID=\"LongDateStr\">",
                    "<NumberFormat ss:Format=\"Long Date\"/>",
                    "</Style>",
                    "<Style ss:ID=\"LongTimeStr\">",
                    "<NumberFormat ss:Format=\"Long Time\"/>",
                    "</Style>",
                    "<Style ss:ID=\"GeneralDateStr\">",
                    "<NumberFormat ss:Format=\"General Date\"/>",
                    "</Style>",
                    "</Styles>",
                    "<Worksheet ss:Name=\"Koszty podróży_ Łódź \">",
                    "<Table>",
                    "<Column ss:Index=\"1\" ss:AutoFitWidth=\"0\" ss:Width=\"110\"/>",
                    "<Column ss:Index=\"2\" ss:AutoFitWidth=\"0\" ss:Width=\"110\"/>",
                    "<Column ss:Index=\"3\" ss:AutoFitWidth=\"0\" ss:Width=\"110\"/>",
                    "<Row ss:StyleID=\"hdr\">",
                    "<Cell ><Data ss:Type=\"String\">Nazwa</Data></Cell>",
                    "<Cell ><Data ss:Type=\"String\">Kwota</Data></Cell>",
                    "<Cell ><Data ss:Type=\"String\">Data</Data></Cell>",
                    "</Row>",
                    "<Row>",
                    "<Cell ><Data ss:Type=\"String\">Hotel</Data></Cell>",
                    "<Cell ><Data ss:Type=\"Number\">123.5</Data></Cell>",
                    "<Cell ss:StyleID=\"LongDateStr\"><Data ss:Type=\"DateTime\">2026-12-13T00:00:00.000</Data></Cell>",
                    "</Row>",
                    "</Table></Worksheet></Workbook>",
                });
}

TEST_F(TableScript, SpreadsheetTypeCodes)
{
    const struct
    {
        std::uint32_t Code;
        const char *Cell;
    } rows[] = {
        {1, "<Cell ><Data ss:Type=\"Boolean\">v</Data></Cell>"},
        {2, "<Cell ><Data ss:Type=\"Number\">v</Data></Cell>"},
        {5, "<Cell ><Data ss:Type=\"Number\">v</Data></Cell>"},
        {6, "<Cell ><Data ss:Type=\"String\">v</Data></Cell>"},
        {7, "<Cell ss:StyleID=\"GeneralDateStr\"><Data ss:Type=\"DateTime\">v</Data></Cell>"},
        {9, "<Cell ss:StyleID=\"LongTimeStr\"><Data ss:Type=\"DateTime\">v</Data></Cell>"},
        {0, "<Cell ><Data ss:Type=\"String\">v</Data></Cell>"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Code);
        QStringList fields = {"v"};
        QStringList out;
        P.Fields = &fields;
        P.Output = &out;
        P.ColCount = 1;
        P.ColTypes = {row.Code};
        P.HasHeadingRow = false;
        P.Title = "T";
        P.OutputForm = tsXLS;
        ASSERT_TRUE(MakeTableScript(P));
        ASSERT_GE(out.size(), 4);
        EXPECT_EQ(out[out.size() - 3].toStdString(), std::string(row.Cell));
        EXPECT_EQ(out[out.size() - 4], QStringLiteral("<Row>"));
    }
}

TEST_F(TableScript, LongTitleIsWholeInTheTitleElementAndParagraph)
{
    P.Title = "Zestawienie wszystkich delegacji krajowych za rok 2026";
    P.OutputForm = tsDocRender;
    ASSERT_TRUE(MakeTableScript(P));
    EXPECT_EQ(Out[3], QStringLiteral("Zestawienie wszystkich delegacji krajowych za rok 2026"));
    EXPECT_EQ(Out[8], QStringLiteral("Zestawienie wszystkich delegacji krajowych za rok 2026"));
}

TEST_F(TableScript, ShortOrNonPositiveWidthsAreCompleted)
{
    const struct
    {
        TTableScriptColWidths Widths;
        const char *C1, *C2, *C3;
    } rows[] = {
        {{2, 0, -1}, "200%", "100%", "100%"},
        {{3}, "100%", "100%", "100%"},
        {{}, "100%", "100%", "100%"},
        {{0.5, 0.25, 0.25}, "50%", "25%", "25%"},
        // A per cent to hundredths, rounded down.
        {{0.10295, 1.0 / 3, 0.12105}, "10.29%", "33.33%", "12.1%"},
    };
    for (const auto &row : rows) {
        QStringList fields = {"a", "b", "c"};
        QStringList out;
        P.Fields = &fields;
        P.Output = &out;
        P.ColWidths = row.Widths;
        P.ColAligns = {};
        P.OutputForm = tsDocRender;
        ASSERT_TRUE(MakeTableScript(P));
        const int at = int(out.indexOf(QRegularExpression("^<table .*")));
        ASSERT_GE(at, 0);
        EXPECT_EQ(out[at + 1], QStringLiteral("<col width=\"%1\" textalign=\"left\" />").arg(row.C1));
        EXPECT_EQ(out[at + 2], QStringLiteral("<col width=\"%1\" textalign=\"left\" />").arg(row.C2));
        EXPECT_EQ(out[at + 3], QStringLiteral("<col width=\"%1\" textalign=\"left\" />").arg(row.C3));
    }
}

TEST_F(TableScript, SummaryOnlyRowIsBoldAsFirstAndLast)
{
    QStringList fields = {"x", "y", "z"};
    P.Fields = &fields;
    P.HasHeadingRow = false;
    P.HasSummary = true;
    P.OutputForm = tsDocRender;
    ASSERT_TRUE(MakeTableScript(P));
    EXPECT_TRUE(Out.contains(QStringLiteral("<tcell fontbold=\"on\">x</tcell>")));

    // With a heading and a summary the middle row is plain.
    QStringList more = {"h", "h", "h", "m", "m", "m", "s", "s", "s"};
    QStringList out;
    P.Fields = &more;
    P.Output = &out;
    P.HasHeadingRow = true;
    ASSERT_TRUE(MakeTableScript(P));
    EXPECT_TRUE(out.contains(QStringLiteral("<tcell fontbold=\"on\">h</tcell>")));
    EXPECT_TRUE(out.contains(QStringLiteral("<tcell >m</tcell>")));
    EXPECT_TRUE(out.contains(QStringLiteral("<tcell fontbold=\"on\">s</tcell>")));
}

TEST_F(TableScript, WrongFieldCountOrNoColumnsWriteNothing)
{
    Out << QStringLiteral("kept");
    Fields = QStringList{"1", "2", "3", "4", "5", "6", "<7>"};
    P.OutputForm = tsDocRender;
    EXPECT_FALSE(MakeTableScript(P));
    EXPECT_EQ(Out, QStringList{"kept"});
    EXPECT_EQ(Fields.last(), QStringLiteral("<7>"));
    P.ColCount = 0;
    EXPECT_FALSE(MakeTableScript(P));
    EXPECT_EQ(Out, QStringList{"kept"});
}

TEST_F(TableScript, OutputIsAppendedToWhatTheListHolds)
{
    Out << QStringLiteral("before");
    P.OutputForm = tsHTML;
    ASSERT_TRUE(MakeTableScript(P));
    EXPECT_EQ(Out.first(), QStringLiteral("before"));
    EXPECT_EQ(Out[1], QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

TEST_F(TableScript, InitSetsTheDefaultsFromThePrinter)
{
    SetPaperMm(148, 210);
    TTableScriptParams p;
    p.Title = "kept";
    p.ColCount = 4;
    InitTableScriptParams(p);
    EXPECT_TRUE(p.HasHeadingRow);
    EXPECT_FALSE(p.HasSummary);
    EXPECT_EQ(p.FontName, QByteArray("Arial"));
    EXPECT_EQ(p.FontSize, 10);
    EXPECT_EQ(p.PageWidth, 148);
    EXPECT_EQ(p.PageHeight, 210);
    EXPECT_EQ(p.BorderWidth, 0.1);
    EXPECT_EQ(p.PageMargins.Left, 20);
    EXPECT_EQ(p.PageMargins.Bottom, 20);
    EXPECT_EQ(p.HeaderTop, 10);
    EXPECT_EQ(p.FooterTop, -10);
    EXPECT_EQ(p.HeaderAlign, 1u);
    EXPECT_EQ(p.FooterAlign, 1u);
    EXPECT_EQ(p.Title, QByteArray("kept"));
    EXPECT_EQ(p.ColCount, 4u);
}

// The writer that takes the rows one by one makes the very lines and bytes of MakeTableScript
// over the whole table: every form, with and without a heading and a summary, from no rows on.
TEST_F(TableScript, RowByRowWriterMakesTheLinesAndBytesOfTheWholeTable)
{
    const QStringList cells{"Lp",         "Nazwa",       "Kwota",      "1", "<b> & \"c\"", "5,00", "2",
                            "Łódź 'x'\t", "\U0001F600", "-3", "Razem", "", "12,50"};
    for (const TTableScriptType form : {tsHTML, tsDocRender, tsXLS, tsPDF}) {
        for (const bool heading : {false, true}) {
            for (const bool summary : {false, true}) {
                for (const int rows : {0, 1, 2, 4}) {
                    SCOPED_TRACE(testing::Message() << "form " << int(form) << " heading " << heading << " summary "
                                                    << summary << " rows " << rows);
                    QStringList fields = cells.mid(0, rows * 3), whole;
                    P.Fields = &fields;
                    P.Output = &whole;
                    P.OutputForm = form;
                    P.HasHeadingRow = heading;
                    P.HasSummary = summary;
                    P.Title = "Zestawienie <delegacji> & \"kosztów\"";
                    P.Header = "#pagenum#";
                    P.Footer = "Stopka";
                    ASSERT_TRUE(MakeTableScript(P));

                    QStringList lines;
                    TTableScriptLines toLines(lines);
                    TTableScriptBytes toBytes;
                    for (TTableScriptSink *sink : std::initializer_list<TTableScriptSink *>{&toLines, &toBytes}) {
                        TTableScriptParams p = P;
                        p.Fields = nullptr;
                        p.Output = nullptr;
                        p.HasSummary = false; // known only at the end
                        TTableScriptWriter writer(p, *sink);
                        ASSERT_TRUE(writer.Begin());
                        for (int r = 0; r < rows; ++r) {
                            QStringList row = cells.mid(r * 3, 3);
                            ASSERT_TRUE(writer.AddRow(row));
                            EXPECT_TRUE(row.isEmpty());
                        }
                        writer.End(summary);
                    }
                    ExpectLines(lines, whole);
                    EXPECT_EQ(toBytes.Bytes(), ScriptBytes(whole));
                }
            }
        }
    }
}

TEST_F(TableScript, WriterRefusesARowOfAnotherWidthAndATableWithoutColumns)
{
    P.OutputForm = tsHTML;
    TTableScriptBytes bytes;
    TTableScriptWriter writer(P, bytes);
    QStringList row{"1", "2"};
    EXPECT_FALSE(writer.AddRow(row)); // before the head
    ASSERT_TRUE(writer.Begin());
    const QByteArray head = bytes.Bytes();
    EXPECT_FALSE(writer.AddRow(row));
    row << "3" << "4";
    EXPECT_FALSE(writer.AddRow(row));
    EXPECT_EQ(row.size(), 4); // nothing taken
    EXPECT_EQ(bytes.Bytes(), head);

    P.ColCount = 0;
    TTableScriptBytes none;
    TTableScriptWriter empty(P, none);
    EXPECT_FALSE(empty.Begin());
    empty.End(false);
    EXPECT_TRUE(none.Bytes().isEmpty());
}

// The lines of a long document lie together in large blocks, yet each is a string of its own:
// the texts are those the bytes of the files get, in lines of every length up to one longer
// than a block, each ended with a zero as every string's text; a change to one line, even one
// that grows it, leaves the others as they were, and a line kept alone outlives the rest.
TEST_F(TableScript, LinesOfALongDocumentAreStringsOfTheirOwn)
{
    QStringList lines, expected;
    TTableScriptBytes bytes;
    {
        TTableScriptLines sink(lines);
        const QString longCell(100000, QChar(u'ż'));
        for (int i = 0; i < 20000; ++i) {
            const QString cell = i == 7777 ? longCell : QString(i % 97, QChar(u'a' + i % 26));
            for (TTableScriptSink *to : std::initializer_list<TTableScriptSink *>{&sink, &bytes})
                to->Line(u"<tcell >", cell, u"</tcell>");
            expected << QStringLiteral("<tcell >") + cell + QStringLiteral("</tcell>");
            if (i % 50 == 0) {
                for (TTableScriptSink *to : std::initializer_list<TTableScriptSink *>{&sink, &bytes})
                    to->Line(u"");
                expected << QString();
            }
        }
    }
    ExpectLines(lines, expected);
    EXPECT_EQ(ScriptBytes(lines), bytes.Bytes());
    for (const QString &line : std::as_const(lines))
        ASSERT_EQ(line.utf16()[line.size()], u'\0') << line.left(20).toStdString();

    lines[10].append(QStringLiteral("xyz"));
    lines[11][0] = QLatin1Char('Q');
    lines[12].clear();
    expected[10].append(QStringLiteral("xyz"));
    expected[11][0] = QLatin1Char('Q');
    expected[12].clear();
    ExpectLines(lines, expected);

    QString kept = lines[500];
    const QString keptText = expected[500];
    lines.clear();
    kept.append(QStringLiteral(" i dalej"));
    EXPECT_EQ(kept, keptText + QStringLiteral(" i dalej"));
}
