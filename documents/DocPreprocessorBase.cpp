#include "DocPreprocessorBase.h"

#include "bindings/Strconv.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <memory>

// ---- printer ----

namespace {
QPrinter *&PrinterOverride()
{
    static QPrinter *printer = nullptr;
    return printer;
}

TPrinterProbe &Probe()
{
    static TPrinterProbe probe = nullptr;
    return probe;
}

// The system's default printer, made once the system reports one. Asking the print system
// can be slow, so an answer of none is kept for the page functions and asked again only
// with AAskAgain (when the user prints on paper or sets the printer up).
QPrinter *SystemPrinter(bool AAskAgain)
{
    static std::unique_ptr<QPrinter> system;
    static bool asked = false;
    if (!system && (!asked || AAskAgain)) {
        asked = true;
        if (!QPrinterInfo::availablePrinters().isEmpty()) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (printer->outputFormat() == QPrinter::NativeFormat)
                system = std::move(printer);
        }
    }
    return system.get();
}

// The PDF page in place of a printer: nothing is ever printed through it.
QPrinter &PdfPagePrinter()
{
    static std::unique_ptr<QPrinter> page;
    if (!page) {
        page = std::make_unique<QPrinter>(QPrinter::HighResolution);
        page->setOutputFormat(QPrinter::PdfFormat);
        page->setFullPage(true);
        page->setPageLayout(QPageLayout(QPageSize(QSizeF(KPdfPageWidthMm, KPdfPageHeightMm), QPageSize::Millimeter,
                                                  QString(), QPageSize::ExactMatch),
                                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }
    return *page;
}
} // namespace

bool PrinterInstalled()
{
    if (PrinterOverride())
        return true;
    if (Probe())
        return Probe()();
    return SystemPrinter(true) != nullptr;
}

TPrinterProbe SetPrinterProbe(TPrinterProbe AProbe)
{
    const TPrinterProbe previous = Probe();
    Probe() = AProbe;
    return previous;
}

QString NoPrinterText()
{
    return QStringLiteral("W systemie nie ma zainstalowanej drukarki, więc nie można drukować na papierze.");
}

QString NoPrinterSetupText()
{
    return NoPrinterText() + QStringLiteral(" Podgląd i zapis do pliku PDF działają bez drukarki.");
}

QPrinter &CurrentPrinter()
{
    if (PrinterOverride())
        return *PrinterOverride();
    if (!Probe() || Probe()()) {
        if (QPrinter *system = SystemPrinter(false))
            return *system;
    }
    return PdfPagePrinter();
}

void SetCurrentPrinter(QPrinter *APrinter)
{
    PrinterOverride() = APrinter;
}

void GetPrintablePageDimensionsPx(std::uint32_t &AWidth, std::uint32_t &AHeight)
{
    QPrinter &p = CurrentPrinter();
    // Whole device pixels, rounded up, so that a paper of whole millimetres never reads back
    // as one millimetre less.
    const QRectF full = p.pageLayout().fullRect(QPageLayout::Millimeter);
    const double dpi = p.resolution();
    AWidth = std::uint32_t(std::max(0.0, std::ceil(full.width() / 25.4 * dpi - 1e-6)));
    AHeight = std::uint32_t(std::max(0.0, std::ceil(full.height() / 25.4 * dpi - 1e-6)));
}

namespace {
void PageIn(double AFactor, double &AWidth, double &AHeight)
{
    std::uint32_t w = 0, h = 0;
    GetPrintablePageDimensionsPx(w, h);
    const double dpiX = CurrentPrinter().resolution();
    const double dpiY = dpiX;
    AWidth = dpiX > 0 ? std::floor(w / dpiX * AFactor) : 0;
    AHeight = dpiY > 0 ? std::floor(h / dpiY * AFactor) : 0;
}

bool PaperAtLeast(double ALong, double AShort)
{
    double w = 0, h = 0;
    GetPrintablePageDimensionsMm(w, h);
    if (w < h)
        return h >= ALong && w >= AShort;
    if (w > h)
        return w >= ALong && h >= AShort;
    return true;
}
} // namespace

void GetPrintablePageDimensionsIn(double &AWidth, double &AHeight)
{
    PageIn(1, AWidth, AHeight);
}

void GetPrintablePageDimensionsCm(double &AWidth, double &AHeight)
{
    PageIn(2.54, AWidth, AHeight);
}

void GetPrintablePageDimensionsMm(double &AWidth, double &AHeight)
{
    PageIn(25.4, AWidth, AHeight);
}

bool IsPaperA4()
{
    return PaperAtLeast(295, 208);
}

bool IsPaperA5()
{
    return PaperAtLeast(208, 146);
}

// ---- text ----

QByteArray StrForRender(const QString &AText)
{
    return Strconv::UnicodeToUTF8(Strconv::FilterEntitiesIn(AText, 0));
}

QByteArray StrForRender(const QByteArray &AText)
{
    // The system code page is UTF-8 here, so the round trip through it changes nothing.
    return StrForRender(Strconv::UTF8ToUnicode(AText));
}

QByteArray StrForRenderW(const QString &AText)
{
    return StrForRender(AText);
}

QByteArray StrForRenderA(const QByteArray &AText)
{
    return StrForRender(AText);
}

QString VCLColorToHTMLColorStr(TColor AValue)
{
    const std::uint32_t AColor = std::uint32_t(AValue);
    return QStringLiteral("#%1%2%3")
        .arg(AColor & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((AColor >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((AColor >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QString FilterInserts(const QString &AText, const QString &ASearch, const QString &AReplacement)
{
    if (ASearch.isEmpty())
        return AText;
    // A replacement that holds the search text would never end.
    if (AReplacement.contains(ASearch))
        return QString(AText).replace(ASearch, AReplacement);
    QString out = AText;
    int at = out.indexOf(ASearch);
    while (at >= 0) {
        out.replace(at, ASearch.size(), AReplacement);
        at = out.indexOf(ASearch);
    }
    return out;
}

// ---- script classes ----

namespace {
QString U(const QByteArray &AUtf8)
{
    return QString::fromUtf8(AUtf8);
}

// A text as a script holds it: most need no reference and no repair of their characters, and
// come as they are; the others go the whole way through the converter.
QString ForScript(const QString &AText)
{
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\''
            || (u >= 0xD800 && u <= 0xDFFF))
            return U(StrForRender(AText));
    }
    return AText;
}

// Three pieces as one line, made in one allocation.
QString Joined(const QString &AFirst, const QString &ASecond, const QString &AThird)
{
    QString line;
    line.reserve(AFirst.size() + ASecond.size() + AThird.size());
    line += AFirst;
    line += ASecond;
    line += AThird;
    return line;
}

QString OnOff(bool AValue)
{
    return AValue ? QStringLiteral("on") : QStringLiteral("off");
}
} // namespace

TDocRendererScriptBase::TDocRendererScriptBase() : FStyles(new QStringList)
{
}

TDocRendererScriptBase::~TDocRendererScriptBase()
{
    delete FStyles;
}

void TDocRendererScriptBase::SetMetrics()
{
    const double base = FBaseFontSize;
    FBigFontSize = std::uint32_t(base + std::floor(base * 0.3 + 0.5));
    FSmallFontSize = std::uint32_t(base - std::floor(base * 0.2 + 0.5));
    if (FInterline < 100)
        FInterline = 100;
    FLineOverflow = (double(FInterline) - 100) / 100;
    FCellPadding = std::min(0.25, std::max(0.1, FLineOverflow));
    FFullLineHeight = double(FInterline) / 100;
    double w = 0, h = 0;
    GetPrintablePageDimensionsMm(w, h);
    FPageWidth = std::uint32_t(w);
    FPageHeight = std::uint32_t(h);
}

void TDocRendererScriptBase::GenerateHeader()
{
    FOutput->append(QStringLiteral("<document><head><title>") + U(StrForRenderW(FTitle)) + QStringLiteral("</title>"));
    if (!FStyles->isEmpty()) {
        FOutput->append(QStringLiteral("<style>"));
        FOutput->append(*FStyles);
        FOutput->append(QStringLiteral("</style>"));
    }
    FOutput->append(QStringLiteral("</head><page autodimensions=\"%1\" adjustpadding=\"%2\" width=\"%3mm\" "
                                   "height=\"%4mm\" padding-left=\"%5mm\" padding-top=\"%6mm\" padding-right=\"%7mm\" "
                                   "padding-bottom=\"%8mm\" interln=\"%9%\" ")
                        .arg(OnOff(FPageAutoDimensions), OnOff(FPageAdjustPadding))
                        .arg(FPageWidth)
                        .arg(FPageHeight)
                        .arg(FMarginLeft)
                        .arg(FMarginTop)
                        .arg(FMarginRight)
                        .arg(FMarginBottom)
                        .arg(FInterline)
                    + QStringLiteral("fontface=\"") + U(FFontName) + QStringLiteral("\" fontsize=\"")
                    + QString::number(FBaseFontSize) + QStringLiteral("\" ") + MakeFontStr(FFontColor, FFontStyles)
                    + QStringLiteral("/><body>"));
}

void TDocRendererScriptBase::GenerateFooter()
{
    FOutput->append(QStringLiteral("</body></document>"));
}

QString TDocRendererScriptBase::MakeFontStr(TColor AColor, TFontStyles AStyles)
{
    return QStringLiteral("fontcolor=\"%1\" fontbold=\"%2\" fontitalic=\"%3\" fontunderline=\"%4\"")
        .arg(VCLColorToHTMLColorStr(AColor), OnOff(AStyles & fsBold), OnOff(AStyles & fsItalic),
             OnOff(AStyles & fsUnderline));
}

void TStandardDocumentScript::Make(QStringList &AOutput)
{
    AOutput.clear();
    FOutput = &AOutput;
    SetMetrics();
    GenerateHeader();
    GenerateBody();
    GenerateFooter();
}

TPrintImageScript::TPrintImageScript()
{
    FMarginLeft = FMarginTop = FMarginRight = FMarginBottom = 10;
    FFontName = "Arial";
}

void TPrintImageScript::GenerateBody()
{
    QString h, v;
    switch (FHorzAlign) {
    case 0:
        h = QStringLiteral("left");
        break;
    case 1:
        h = QStringLiteral("center");
        break;
    case 2:
        h = QStringLiteral("right");
        break;
    }
    switch (FVertAlign) {
    case 0:
        v = QStringLiteral("top");
        break;
    case 4:
        v = QStringLiteral("middle");
        break;
    case 8:
        v = QStringLiteral("bottom");
        break;
    }
    FOutput->append(
        QStringLiteral("<img scaling=\"quality\" proportions=\"fittoparent\" align=\"%1\" valign=\"%2\" src=\"")
            .arg(h, v)
        + U(StrForRenderW(QString::fromUtf8(FPath))) + QStringLiteral("\" />"));
}

// ---- table reports ----

void InitTableScriptParams(TTableScriptParams &AParams)
{
    AParams.HasHeadingRow = true;
    AParams.HasSummary = false;
    AParams.FontName = "Arial";
    AParams.FontSize = 10;
    double w = 0, h = 0;
    GetPrintablePageDimensionsMm(w, h);
    AParams.PageWidth = std::int32_t(w);
    AParams.PageHeight = std::int32_t(h);
    AParams.BorderWidth = 0.1;
    AParams.PageMargins = TPageMargins{20, 20, 20, 20};
    AParams.HeaderLeft = 0;
    AParams.HeaderTop = 10;
    AParams.HeaderAlign = 1;
    AParams.FooterLeft = 0;
    AParams.FooterTop = -10;
    AParams.FooterAlign = 1;
}

namespace {

QString AlignWord(std::uint32_t AAlign)
{
    switch (AAlign) {
    case 0:
        return QStringLiteral("left");
    case 1:
        return QStringLiteral("center");
    case 2:
        return QStringLiteral("right");
    }
    return QString();
}

// A page header or footer: a field for one of the tokens, a text otherwise.
void AppendPageItem(QStringList &AOut, const QString &AText, std::int32_t ALeft, std::int32_t ATop,
                    std::uint32_t AAlign)
{
    static const char *const tokens[] = {"pagenum", "pagecount", "date", "time", "datetime"};
    for (const char *token : tokens) {
        if (AText == QLatin1Char('#') + QLatin1String(token) + QLatin1Char('#')) {
            AOut.append(QStringLiteral("<textfield position=\"absolute\" filltype=\"%1\" left=\"%2mm\" top=\"%3mm\" "
                                       "textalign=\"%4\" />")
                            .arg(QLatin1String(token))
                            .arg(ALeft)
                            .arg(ATop)
                            .arg(AlignWord(AAlign)));
            return;
        }
    }
    AOut.append(QStringLiteral("<text position=\"absolute\" left=\"%1mm\" top=\"%2mm\" textalign=\"%3\">")
                    .arg(ALeft)
                    .arg(ATop)
                    .arg(AlignWord(AAlign)));
    AOut.append(AText);
    AOut.append(QStringLiteral("</text>"));
}

QString SheetName(const QString &AEscapedTitle)
{
    QByteArray name = AEscapedTitle.toUtf8().left(30);
    // A cut through an entity reference would leave a broken reference in the workbook.
    const int amp = name.lastIndexOf('&');
    if (amp >= 0 && name.indexOf(';', amp) < 0)
        name.truncate(amp);
    for (char &c : name)
        if (c == '*' || c == '/' || c == ':' || c == '?' || c == '[' || c == '\\' || c == ']')
            c = '_';
    return QString::fromUtf8(Strconv::UnicodeToUTF8(Strconv::UTF8ToUnicode(name)));
}

} // namespace

bool MakeTableScript(const TTableScriptParams &AParams)
{
    if (AParams.ColCount == 0 || !AParams.Fields || !AParams.Output)
        return false;
    if (std::uint32_t(AParams.Fields->size()) % AParams.ColCount != 0)
        return false;
    TTableScriptParams p = AParams;
    const int cols = int(p.ColCount);
    const int rows = int(p.Fields->size()) / cols;

    // 1. Check and complete.
    if (p.ColWidths.size() < cols)
        p.ColWidths = TTableScriptColWidths(cols, 1.0);
    for (double &w : p.ColWidths)
        if (!(w > 0))
            w = 1;
    if (p.OutputForm == tsHTML) {
        double sum = 0;
        for (double w : p.ColWidths)
            sum += w;
        for (double &w : p.ColWidths)
            w /= sum;
    }
    if (p.ColAligns.size() < cols)
        p.ColAligns = TTableScriptColAligns(cols, 0);

    // 2. Escape.
    QStringList &fields = *p.Fields;
    for (QString &f : fields)
        f = ForScript(f);
    const QString title = U(StrForRender(p.Title));
    const QString header = U(StrForRender(p.Header));
    const QString footer = U(StrForRender(p.Footer));
    QStringList &out = *p.Output;

    auto bold = [&](int r) { return (p.HasHeadingRow && r == 0) || (p.HasSummary && r == rows - 1); };
    const QString font = U(p.FontName);

    switch (p.OutputForm) {
    case tsHTML: {
        out << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")
            << QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                              "\"DTD/xhtml1-transitional.dtd\">")
            << QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"pl\" lang=\"pl\">")
            << QStringLiteral("<head>")
            << QStringLiteral("<meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\" />")
            << QStringLiteral("<title>") << title << QStringLiteral("</title>") << QStringLiteral("</head>")
            << QStringLiteral("<body>")
            << QStringLiteral("<span style=\"font-family:%1;font-size:%2pt\">").arg(font).arg(p.FontSize);
        if (!title.isEmpty())
            out << QStringLiteral("<p style=\"font-weight:bold;text-align:center\">") << title
                << QStringLiteral("</p>");
        out << QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\">");
        // The opening of a cell depends only on its column, its row's weight and the first
        // row's widths: made once, not for every cell.
        auto opening = [&](int r, int c) {
            const QString b = bold(r) ? QStringLiteral("font-weight:bold") : QString();
            const QString a = QStringLiteral("text-align:")
                              + (p.ColAligns[c] == 1   ? QStringLiteral("center")
                                 : p.ColAligns[c] == 2 ? QStringLiteral("right")
                                                       : QStringLiteral("left"));
            const QString w =
                r == 0 ? QStringLiteral("width:%1%").arg(qint64(std::floor(p.ColWidths[c] * 100))) : QString();
            return QStringLiteral("<td style=\"%1;%2;%3\" >").arg(b, a, w);
        };
        QStringList plain;
        for (int c = 0; c < cols; ++c)
            plain << QString();
        const QString rowStart = QStringLiteral("<tr style=\"vertical-align:top\">");
        const QString cellEnd = QStringLiteral("</td>");
        for (int r = 0; r < rows; ++r) {
            out << rowStart;
            const bool special = r == 0 || bold(r);
            for (int c = 0; c < cols; ++c) {
                if (!special && plain[c].isNull())
                    plain[c] = opening(r, c);
                out << Joined(special ? opening(r, c) : plain[c], fields[r * cols + c], cellEnd);
            }
            out << QStringLiteral("</tr>");
        }
        out << QStringLiteral("</table>") << QStringLiteral("</span></body></html>");
        break;
    }
    case tsDocRender:
    case tsPDF: {
        out << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << QStringLiteral("<document>")
            << QStringLiteral("<head><title>") << title << QStringLiteral("</title></head>");
        out << QStringLiteral("<page autodimensions=\"off\" adjustpadding=\"on\" fontface=\"%1\" fontsize=\"%2pt\" "
                              "width=\"%3mm\" height=\"%4mm\" padding-left=\"%5mm\" padding-top=\"%6mm\" "
                              "padding-right=\"%7mm\" padding-bottom=\"%8mm\"/>")
                   .arg(font)
                   .arg(p.FontSize)
                   .arg(p.PageWidth)
                   .arg(p.PageHeight)
                   .arg(p.PageMargins.Left)
                   .arg(p.PageMargins.Top)
                   .arg(p.PageMargins.Right)
                   .arg(p.PageMargins.Bottom);
        out << QStringLiteral("<body>");
        if (!header.isEmpty())
            AppendPageItem(out, header, p.HeaderLeft, p.HeaderTop, p.HeaderAlign);
        if (!footer.isEmpty())
            AppendPageItem(out, footer, p.FooterLeft, p.FooterTop, p.FooterAlign);
        if (!title.isEmpty())
            out << QStringLiteral("<p fontbold=\"on\" textalign=\"center\">") << title << QStringLiteral("</p>");
        const QString bw = QString::number(p.BorderWidth, 'f', 2);
        out << QStringLiteral("<table transparent=\"on\" cellpadding=\"2pt\" border-right=\"%1mm\" border-top=\"%1mm\" "
                              "cellborder-bottom=\"%1mm\" cellborder-left=\"%1mm\"><columns>")
                   .arg(bw);
        for (int c = 0; c < cols; ++c)
            out << QStringLiteral("<col width=\"%1%\" textalign=\"%2\" />")
                       .arg(qint64(std::floor(p.ColWidths[c] * 100)))
                       .arg(AlignWord(p.ColAligns[c]));
        out << QStringLiteral("</columns>");
        const QString cellStart = QStringLiteral("<tcell >"), boldStart = QStringLiteral("<tcell fontbold=\"on\">");
        const QString cellEnd = QStringLiteral("</tcell>");
        for (int r = 0; r < rows; ++r) {
            out << QStringLiteral("<trow>");
            const QString &start = bold(r) ? boldStart : cellStart;
            for (int c = 0; c < cols; ++c)
                out << Joined(start, fields[r * cols + c], cellEnd);
            out << QStringLiteral("</trow>");
        }
        out << QStringLiteral("</table>") << QStringLiteral("</body></document>");
        break;
    }
    case tsXLS: {
        out << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
            << QStringLiteral("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"")
            << QStringLiteral("xmlns:x=\"urn:schemas-microsoft-com:office:excel\"")
            << QStringLiteral("xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"")
            << QStringLiteral("xmlns:html=\"http://www.w3.org/TR/REC-html40\">") << QStringLiteral("<Styles>")
            << QStringLiteral("<Style ss:ID=\"hdr\" ss:Name=\"Header\">") << QStringLiteral("<Font ss:Bold=\"1\"/>")
            << QStringLiteral("</Style>") << QStringLiteral("<Style ss:ID=\"LongDateStr\">")
            << QStringLiteral("<NumberFormat ss:Format=\"Long Date\"/>") << QStringLiteral("</Style>")
            << QStringLiteral("<Style ss:ID=\"LongTimeStr\">")
            << QStringLiteral("<NumberFormat ss:Format=\"Long Time\"/>") << QStringLiteral("</Style>")
            << QStringLiteral("<Style ss:ID=\"GeneralDateStr\">")
            << QStringLiteral("<NumberFormat ss:Format=\"General Date\"/>") << QStringLiteral("</Style>")
            << QStringLiteral("</Styles>");
        out << QStringLiteral("<Worksheet ss:Name=\"%1\">").arg(SheetName(title)) << QStringLiteral("<Table>");
        for (int c = 0; c < cols; ++c)
            out << QStringLiteral("<Column ss:Index=\"%1\" ss:AutoFitWidth=\"0\" ss:Width=\"110\"/>").arg(c + 1);
        // The opening of a cell depends only on its column and whether it heads the table.
        auto opening = [&](bool AHeading, int c) {
            QString type = QStringLiteral("String"), style;
            // A missing type entry counts as text rather than reading past the list.
            const std::uint32_t code = c < p.ColTypes.size() ? p.ColTypes[c] : 0;
            if (!AHeading) {
                if (code == 1)
                    type = QStringLiteral("Boolean");
                else if (code >= 2 && code <= 5)
                    type = QStringLiteral("Number");
                else if (code == 7 || code == 8 || code == 9) {
                    type = QStringLiteral("DateTime");
                    style = code == 7   ? QStringLiteral("ss:StyleID=\"GeneralDateStr\"")
                            : code == 8 ? QStringLiteral("ss:StyleID=\"LongDateStr\"")
                                        : QStringLiteral("ss:StyleID=\"LongTimeStr\"");
                }
            }
            return QStringLiteral("<Cell %1><Data ss:Type=\"%2\">").arg(style, type);
        };
        QStringList headings, cells;
        for (int c = 0; c < cols; ++c) {
            headings << opening(true, c);
            cells << opening(false, c);
        }
        const QString cellEnd = QStringLiteral("</Data></Cell>");
        for (int r = 0; r < rows; ++r) {
            const bool heading = p.HasHeadingRow && r == 0;
            out << (heading ? QStringLiteral("<Row ss:StyleID=\"hdr\">") : QStringLiteral("<Row>"));
            const QStringList &openings = heading ? headings : cells;
            for (int c = 0; c < cols; ++c)
                out << Joined(openings[c], fields[r * cols + c], cellEnd);
            out << QStringLiteral("</Row>");
        }
        out << QStringLiteral("</Table></Worksheet></Workbook>");
        break;
    }
    }
    return true;
}
