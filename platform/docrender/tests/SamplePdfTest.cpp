#include "DocTestSupport.h"

#include <cmath>
#include "platform/docrender/DocPaint.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

QPdfWriter *GWriter = nullptr;

bool NextPdfPage(PAGEBREAKPARAMS *)
{
    return GWriter->newPage();
}

// A document with every element the system writes, as the trip documents write them.
QByteArray EveryElement(const QString &APicture)
{
    const QByteArray pic = APicture.toUtf8();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<document><head><title>Pr&#243;bka &amp; wz&#xF3;r</title><style>\r\nignored\r\n</style></head>"
           "<page autodimensions=\"off\" adjustpadding=\"off\" width=\"210mm\" height=\"297mm\" padding-left=\"20mm\" "
           "padding-top=\"20mm\" padding-right=\"20mm\" padding-bottom=\"20mm\" interln=\"125%\"fontface=\"Arial\" "
           "fontsize=\"10\" fontcolor=\"#000000\" fontbold=\"off\" fontitalic=\"off\" fontunderline=\"off\"/><body>\r\n"
           "<textfield position=\"absolute\" filltype=\"pagenum\" left=\"0mm\" top=\"10mm\" textalign=\"right\" />\r\n"
           "<text position=\"absolute\" left=\"0mm\" top=\"10mm\" textalign=\"left\">Nagłówek strony</text>\r\n"
           "<div position=\"absolute\" textalign=\"center\" top=\"-20mm\">\r\nStopka dokumentu</div>\r\n"
           "<div margin-bottom=\"1.25ln\" fontbold=\"on\" fontsize=\"13\">POLECENIE WYJAZDU SŁUŻBOWEGO NR 1/2026\r\nz "
           "dnia 2026-12-13</div>\r\n"
           "<p textalign=\"center\" fontbold=\"on\">Akapit wyśrodkowany &lt;b&gt; &quot;cudzysłów&quot;</p>\r\n"
           "<p textalign=\"right\">Akapit do prawej</p>\r\n"
           "<p>Długi akapit, który musi zostać złamany na kilka wierszy, ponieważ nie mieści się w szerokości "
           "strony; słowa przechodzą do następnego wiersza bez dzielenia. Zażółć gęślą jaźń.</p>\r\n"
           "<div fontitalic=\"on\" fontunderline=\"on\" fontcolor=\"#996633\">Kursywa, podkreślenie, kolor</div>\r\n"
           "<table transparent=\"on\" margin-top=\"3mm\" margin-bottom=\"3mm\" cellpadding=\"0.25ln\" "
           "cellborder-right=\"0.1mm\" cellborder-bottom=\"0.1mm\" border-left=\"0.1mm\" border-top=\"0.1mm\">"
           "<columns><col width=\"20%\" textalign=\"center\"/><col width=\"14%\" textalign=\"center\"/><col "
           "width=\"20%\" "
           "textalign=\"center\"/><col width=\"14%\" textalign=\"center\"/><col width=\"18%\" textalign=\"center\"/>"
           "<col width=\"14%\" textalign=\"center\"/></columns>\r\n"
           "<trow fontbold=\"on\"><tcell colspan=\"2\">WYJAZD</tcell><tcell colspan=\"2\">PRZYJAZD</tcell>"
           "<tcell rowspan=\"2\">Kilome-\r\ntrówka</tcell><tcell rowspan=\"2\">Rachunki</tcell></trow>"
           "<trow fontbold=\"on\"><tcell>miejscowość</tcell><tcell>data/godz.</tcell><tcell>miejscowość</tcell>"
           "<tcell>data/godz.</tcell></trow>\r\n"
           "<trow><tcell textalign=\"left\">Warszawa</tcell><tcell>2026-12-01 07:05</tcell><tcell textalign=\"left\">"
           "Kraków</tcell><tcell>2026-12-01 10:15</tcell><tcell textalign=\"right\">123,06\r\n293km x 0,4200</tcell>"
           "<tcell textalign=\"right\">0,00</tcell></trow>\r\n"
           "<trow><tcell fontbold=\"on\" colspan=\"4\" textalign=\"right\">RAZEM</tcell><tcell textalign=\"right\">"
           "123,06</tcell><tcell textalign=\"right\">0,00</tcell></trow>\r\n</table>\r\n"
           "<table transparent=\"on\" width=\"50%\" cellpadding=\"2pt\" border-right=\"0.10mm\" border-top=\"0.10mm\" "
           "cellborder-bottom=\"0.10mm\" cellborder-left=\"0.10mm\"><columns><col width=\"100%\" textalign=\"left\" />"
           "<col width=\"200%\" textalign=\"right\" /></columns><trow><tcell fontbold=\"on\">Pół szerokości</tcell>"
           "<tcell fontbold=\"on\">kolumny 1:2</tcell></trow><trow><tcell >a</tcell><tcell "
           ">b</tcell></trow></table>\r\n"
           "<div breakable=\"off\"><div fontbold=\"on\" border-top=\"0.1mm\" padding-top=\"0.25ln\">\r\nNiniejszy "
           "rachunek przedkładam:\r\n\r\n</div><table transparent=\"on\" cellpadding=\"0.25ln\" "
           "border-bottom=\"0.1mm\">"
           "<columns><col width=\"25%\" /><col width=\"25%\" textalign=\"center\" /><col width=\"10%\" /><col "
           "width=\"40%\" "
           "textalign=\"center\" /></columns><trow><tcell /><tcell border-bottom=\"0.1mm\" /><tcell /><tcell "
           "border-bottom=\"0.1mm\" /></trow><trow><tcell /><tcell>data\r\n</tcell><tcell /><tcell>podpis "
           "delegowanego\r\n</tcell></trow></table></div>\r\n"
           "<table transparent=\"on\" ><columns><col width=\"40%\" textalign=\"center\"/><col width=\"20%\" /><col "
           "width=\"40%\" textalign=\"center\"/></columns><trow cellpadding-bottom=\"0.25ln\"><tcell height=\"5ln\" "
           "border-bottom=\"0.1mm\" /><tcell height=\"5ln\" /><tcell height=\"5ln\" border-bottom=\"0.1mm\" /></trow>"
           "<trow><tcell>delegujący (podpis)</tcell><tcell></tcell><tcell>delegowany "
           "(podpis)</tcell></trow></table>\r\n"
           "<pagebreak />\r\n"
           "<div fontbold=\"on\" >Druga strona: obraz dopasowany do miejsca\r\n</div>\r\n"
           "<img scaling=\"quality\" proportions=\"fittoparent\" align=\"center\" valign=\"middle\" src=\""
           + pic
           + "\" />\r\n"
             "</body></document>\r\n";
}

int PdfPageCount(const QByteArray &APdf)
{
    return int(APdf.count("/Type /Page\n")) + int(APdf.count("/Type /Page\r")) + int(APdf.count("/Type /Page "))
           + int(APdf.count("/Type /Page/")) + int(APdf.count("/Type /Page>"));
}

} // namespace

TEST(SamplePdf, EveryElementRendersIntoAPdfFile)
{
    testsupport::TempDir dir;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    {
        QPainter p(&picture);
        p.fillRect(20, 20, 260, 160, QColor(250, 220, 80));
        p.drawEllipse(100, 50, 100, 100);
    }
    const QString picPath = dir.file("picture.png");
    ASSERT_TRUE(picture.save(picPath));

    const QByteArray markup = EveryElement(picPath);
    docrender::TDocRenderObject o;
    DOCRENDER block{};
    block.lpXMLBuffer = markup.constData();
    block.nXMLBufferSize = std::uint32_t(markup.size());
    ASSERT_TRUE(o.LoadXML(block));
    EXPECT_EQ(o.Title(), QStringLiteral("Próbka & wzór"));
    ASSERT_TRUE(o.BuildTree(block)) << o.LastError().toStdString();
    block.bCountPages = 1;
    ASSERT_TRUE(o.Paginate(block));
    EXPECT_EQ(o.PageCount(), 2u);

    const QString pdfPath = dir.file("sample.pdf");
    {
        QPdfWriter writer(pdfPath);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        GWriter = &writer;
        block.hCanvas = &painter;
        block.uResolution = 300;
        block.lpPageBreakProc = &NextPdfPage;
        EXPECT_TRUE(o.Render(block, 0, 0, 1));
        GWriter = nullptr;
    }
    QFile f(pdfPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf), 2);

    // Kept for a look by eye when asked for.
    const QByteArray keep = qgetenv("DOCRENDER_KEEP_SAMPLE");
    if (!keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdfPath, QString::fromLocal8Bit(keep));
    }
}

TEST(SamplePdf, ATableReportSplitsIntoPagesWithACompleteGridOnEach)
{
    QByteArray markup =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<document>\r\n<head><title>\r\nRaport\r\n</title></head>\r\n"
        "<page autodimensions=\"off\" adjustpadding=\"on\" fontface=\"Arial\" fontsize=\"10pt\" width=\"148mm\" "
        "height=\"210mm\" padding-left=\"20mm\" padding-top=\"20mm\" padding-right=\"20mm\" "
        "padding-bottom=\"20mm\"/>\r\n"
        "<body>\r\n<textfield position=\"absolute\" filltype=\"pagenum\" left=\"0mm\" top=\"-10mm\" "
        "textalign=\"center\" />\r\n"
        "<p fontbold=\"on\" textalign=\"center\">\r\nRaport\r\n</p>\r\n"
        "<table transparent=\"on\" cellpadding=\"2pt\" border-right=\"0.10mm\" border-top=\"0.10mm\" "
        "cellborder-bottom=\"0.10mm\" cellborder-left=\"0.10mm\"><columns>\r\n<col width=\"50%\" textalign=\"right\" "
        "/>\r\n"
        "<col width=\"200%\" textalign=\"left\" />\r\n<col width=\"100%\" textalign=\"right\" />\r\n</columns>\r\n";
    for (int r = 0; r <= 60; ++r) {
        const QByteArray b = r == 0 ? "fontbold=\"on\"" : "";
        markup += "<trow>\r\n<tcell " + b + ">" + (r ? QByteArray::number(r) : "Lp") + "</tcell>\r\n<tcell " + b + ">"
                  + (r ? "Pozycja " + QByteArray::number(r) : "Nazwa") + "</tcell>\r\n<tcell " + b + ">"
                  + (r ? QByteArray::number(r * 12.5, 'f', 2) : "Kwota") + "</tcell>\r\n</trow>\r\n";
    }
    markup += "</table>\r\n</body></document>\r\n";
    auto o = doctest::Paginated(markup);
    ASSERT_GE(o->PageCount(), 2u);
    // The top line of the table is drawn again at the top of the second page.
    bool topLine = false;
    for (const auto &it : o->Layout()->Pages[1]->Items)
        if (it.Kind == docrender::TItem::kLine && std::abs(it.Y - it.H) < 1e-9
            && std::abs(it.Y - 20 * docrender::PtPerMm) < 0.01)
            topLine = true;
    EXPECT_TRUE(topLine);

    const QByteArray keep = qgetenv("DOCRENDER_KEEP_REPORT");
    if (keep.isEmpty())
        return;
    QPdfWriter writer(QString::fromLocal8Bit(keep));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    GWriter = &writer;
    DOCRENDER block{};
    block.hCanvas = &painter;
    block.uResolution = 300;
    block.lpPageBreakProc = &NextPdfPage;
    EXPECT_TRUE(o->Render(block, 0, 0, 1));
    GWriter = nullptr;
}
