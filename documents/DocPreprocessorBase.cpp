#include "DocPreprocessorBase.h"

#include "bindings/Strconv.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// A column's width (a share of the table, 1 the whole) in per cent, rounded down to
// hundredths: a whole per cent of a page's line is wider than a letter. "25", "10.29".
QString Percent(double AWidth)
{
    const qint64 hundredths = qint64(std::floor(AWidth * 10000));
    QString text = QString::number(hundredths / 100);
    if (const qint64 rest = hundredths % 100) {
        text += QStringLiteral(".%1").arg(rest, 2, 10, QLatin1Char('0'));
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return text;
}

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

// ---- the table script, row by row ----

namespace {
// Code run before (a cursor set, a box shown) may leave the upper halves of the vector
// registers in use; until they are cleared, the processor runs every SSE instruction as a wide
// one, and copying the lines of a long document took half as long again. Clearing them costs
// next to nothing, and no vector value lives across the call.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void ClearUpperVectorHalvesAvx()
{
    _mm256_zeroupper();
}

void ClearUpperVectorHalves()
{
    if (__builtin_cpu_supports("avx"))
        ClearUpperVectorHalvesAvx();
}
#else
void ClearUpperVectorHalves()
{
}
#endif

// Characters of a block of lines: below the size the heap hands out as pages of their own,
// so that the blocks reuse the memory earlier work gave back.
constexpr qsizetype KLinesBlock = 24 * 1024;

char16_t *CopyInto(char16_t *ATo, QStringView AText)
{
    if (AText.isEmpty())
        return ATo; // an empty view may have no characters to copy from
    std::memcpy(ATo, AText.utf16(), std::size_t(AText.size()) * sizeof(char16_t));
    return ATo + AText.size();
}
} // namespace

void TTableScriptLines::Line(QStringView AFirst, QStringView ASecond, QStringView AThird)
{
    ClearUpperVectorHalves();
    const qsizetype length = AFirst.size() + ASecond.size() + AThird.size();
    if (FBlock.size() - FUsed < length + 1) {
        // The lines keep the blocks they lie in; this one lets go of the last.
        FBlock = QString(std::max(KLinesBlock, length + 1), Qt::Uninitialized);
        FUsed = 0;
    }
    // The line shares the block's data, so a change to the line first copies it out, as for any
    // shared string; it ends with a zero like every string's text.
    QString::DataPointer line = FBlock.data_ptr();
    char16_t *const begin = line.data() + FUsed;
    char16_t *end = CopyInto(CopyInto(CopyInto(begin, AFirst), ASecond), AThird);
    *end = u'\0';
    FUsed += length + 1;
    line.setBegin(begin);
    line.size = length;
    FLines.append(QString(std::move(line)));
}

void TTableScriptBytes::Line(QStringView AFirst, QStringView ASecond, QStringView AThird)
{
    // Encoded straight into the pending bytes, without a text for the line.
    const qsizetype used = FBytes.size();
    FBytes.resize(used + FEncoder.requiredSpace(AFirst.size() + ASecond.size() + AThird.size()) + 2);
    char *end = FEncoder.appendToBuffer(FBytes.data() + used, AFirst);
    end = FEncoder.appendToBuffer(end, ASecond);
    end = FEncoder.appendToBuffer(end, AThird);
    *end++ = '\r';
    *end++ = '\n';
    FBytes.truncate(end - FBytes.constData());
}

struct TTableScriptWriter::TState
{
    TTableScriptParams P;
    TTableScriptSink &Out;
    int Cols = 0;
    int Row = 0; // rows written
    bool Begun = false;
    QStringList Pending;
    bool HasPending = false;
    QString Title, Header, Footer, Font;
    // HTML: the opening of a cell of a plain row, by column.
    QStringList Plain;
    // XLS: the openings of heading and other cells, by column.
    QStringList Headings, Cells;

    TState(const TTableScriptParams &AParams, TTableScriptSink &ASink) : P(AParams), Out(ASink) {}

    bool Bold(int ARow, bool ASummary) const { return (P.HasHeadingRow && ARow == 0) || ASummary; }

    // The opening of an XHTML cell: its row's weight, its column's alignment and, in the first
    // row, its column's width.
    QString HtmlOpening(bool AFirst, bool ABold, int c) const
    {
        const QString b = ABold ? QStringLiteral("font-weight:bold") : QString();
        const QString a = QStringLiteral("text-align:")
                          + (P.ColAligns[c] == 1   ? QStringLiteral("center")
                             : P.ColAligns[c] == 2 ? QStringLiteral("right")
                                                   : QStringLiteral("left"));
        const QString w =
            AFirst ? QStringLiteral("width:%1%").arg(qint64(std::floor(P.ColWidths[c] * 100))) : QString();
        return QStringLiteral("<td style=\"%1;%2;%3\" >").arg(b, a, w);
    }

    // The opening of a workbook cell depends only on its column and whether it heads the table.
    QString XlsOpening(bool AHeading, int c) const
    {
        QString type = QStringLiteral("String"), style;
        // A missing type entry counts as text rather than reading past the list.
        const std::uint32_t code = c < P.ColTypes.size() ? P.ColTypes[c] : 0;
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
    }
};

TTableScriptWriter::TTableScriptWriter(const TTableScriptParams &AParams, TTableScriptSink &ASink)
    : FState(std::make_unique<TState>(AParams, ASink))
{
}

TTableScriptWriter::~TTableScriptWriter() = default;

bool TTableScriptWriter::Begin()
{
    TState &s = *FState;
    if (s.Begun || s.P.ColCount == 0)
        return false;
    s.Begun = true;
    TTableScriptParams &p = s.P;
    TTableScriptSink &out = s.Out;
    const int cols = s.Cols = int(p.ColCount);

    // Check and complete.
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

    s.Title = U(StrForRender(p.Title));
    s.Header = U(StrForRender(p.Header));
    s.Footer = U(StrForRender(p.Footer));
    s.Font = U(p.FontName);
    const QString &title = s.Title;

    switch (p.OutputForm) {
    case tsHTML:
        out.Line(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
        out.Line(u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                 u"\"DTD/xhtml1-transitional.dtd\">");
        out.Line(u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"pl\" lang=\"pl\">");
        out.Line(u"<head>");
        out.Line(u"<meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\" />");
        out.Line(u"<title>");
        out.Line(title);
        out.Line(u"</title>");
        out.Line(u"</head>");
        out.Line(u"<body>");
        out.Line(QStringLiteral("<span style=\"font-family:%1;font-size:%2pt\">").arg(s.Font).arg(p.FontSize));
        if (!title.isEmpty()) {
            out.Line(u"<p style=\"font-weight:bold;text-align:center\">");
            out.Line(title);
            out.Line(u"</p>");
        }
        out.Line(u"<table width=\"100%\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\">");
        for (int c = 0; c < cols; ++c)
            s.Plain << s.HtmlOpening(false, false, c);
        break;
    case tsDocRender:
    case tsPDF: {
        out.Line(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        out.Line(u"<document>");
        out.Line(u"<head><title>");
        out.Line(title);
        out.Line(u"</title></head>");
        out.Line(QStringLiteral("<page autodimensions=\"off\" adjustpadding=\"on\" fontface=\"%1\" fontsize=\"%2pt\" "
                                "width=\"%3mm\" height=\"%4mm\" padding-left=\"%5mm\" padding-top=\"%6mm\" "
                                "padding-right=\"%7mm\" padding-bottom=\"%8mm\"/>")
                     .arg(s.Font)
                     .arg(p.FontSize)
                     .arg(p.PageWidth)
                     .arg(p.PageHeight)
                     .arg(p.PageMargins.Left)
                     .arg(p.PageMargins.Top)
                     .arg(p.PageMargins.Right)
                     .arg(p.PageMargins.Bottom));
        out.Line(u"<body>");
        QStringList items;
        if (!s.Header.isEmpty())
            AppendPageItem(items, s.Header, p.HeaderLeft, p.HeaderTop, p.HeaderAlign);
        if (!s.Footer.isEmpty())
            AppendPageItem(items, s.Footer, p.FooterLeft, p.FooterTop, p.FooterAlign);
        for (const QString &item : std::as_const(items))
            out.Line(item);
        if (!title.isEmpty()) {
            out.Line(u"<p fontbold=\"on\" textalign=\"center\">");
            out.Line(title);
            out.Line(u"</p>");
        }
        const QString bw = QString::number(p.BorderWidth, 'f', 2);
        out.Line(QStringLiteral("<table transparent=\"on\" cellpadding=\"2pt\" border-right=\"%1mm\" border-top=\"%1mm\" "
                                "cellborder-bottom=\"%1mm\" cellborder-left=\"%1mm\"><columns>")
                     .arg(bw));
        for (int c = 0; c < cols; ++c)
            out.Line(QStringLiteral("<col width=\"%1%\" textalign=\"%2\" />")
                         .arg(Percent(p.ColWidths[c]))
                         .arg(AlignWord(p.ColAligns[c])));
        out.Line(u"</columns>");
        break;
    }
    case tsXLS:
        for (const char16_t *line :
             {u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
              u"<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"",
              u"xmlns:x=\"urn:schemas-microsoft-com:office:excel\"",
              u"xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"",
              u"xmlns:html=\"http://www.w3.org/TR/REC-html40\">", u"<Styles>", u"<Style ss:ID=\"hdr\" ss:Name=\"Header\">",
              u"<Font ss:Bold=\"1\"/>", u"</Style>", u"<Style ss:ID=\"LongDateStr\">",
              u"<NumberFormat ss:Format=\"Long Date\"/>", u"</Style>", u"<Style ss:ID=\"LongTimeStr\">",
              u"<NumberFormat ss:Format=\"Long Time\"/>", u"</Style>", u"<Style ss:ID=\"GeneralDateStr\">",
              u"<NumberFormat ss:Format=\"General Date\"/>", u"</Style>", u"</Styles>"})
            out.Line(line);
        out.Line(QStringLiteral("<Worksheet ss:Name=\"%1\">").arg(SheetName(title)));
        out.Line(u"<Table>");
        for (int c = 0; c < cols; ++c)
            out.Line(QStringLiteral("<Column ss:Index=\"%1\" ss:AutoFitWidth=\"0\" ss:Width=\"110\"/>").arg(c + 1));
        for (int c = 0; c < cols; ++c) {
            s.Headings << s.XlsOpening(true, c);
            s.Cells << s.XlsOpening(false, c);
        }
        break;
    }
    return true;
}

void TTableScriptWriter::WriteRow(const QString *ACells, bool ASummary)
{
    TState &s = *FState;
    TTableScriptSink &out = s.Out;
    const int r = s.Row++;
    const int cols = s.Cols;
    const bool bold = s.Bold(r, ASummary);
    switch (s.P.OutputForm) {
    case tsHTML: {
        out.Line(u"<tr style=\"vertical-align:top\">");
        const bool special = r == 0 || bold;
        for (int c = 0; c < cols; ++c) {
            if (special)
                out.Line(s.HtmlOpening(r == 0, bold, c), ACells[c], u"</td>");
            else
                out.Line(s.Plain[c], ACells[c], u"</td>");
        }
        out.Line(u"</tr>");
        break;
    }
    case tsDocRender:
    case tsPDF: {
        out.Line(u"<trow>");
        const QStringView start = bold ? QStringView(u"<tcell fontbold=\"on\">") : QStringView(u"<tcell >");
        for (int c = 0; c < cols; ++c)
            out.Line(start, ACells[c], u"</tcell>");
        out.Line(u"</trow>");
        break;
    }
    case tsXLS: {
        const bool heading = s.P.HasHeadingRow && r == 0;
        out.Line(heading ? QStringView(u"<Row ss:StyleID=\"hdr\">") : QStringView(u"<Row>"));
        const QStringList &openings = heading ? s.Headings : s.Cells;
        for (int c = 0; c < cols; ++c)
            out.Line(openings[c], ACells[c], u"</Data></Cell>");
        out.Line(u"</Row>");
        break;
    }
    }
}

bool TTableScriptWriter::AddRow(QStringList &ACells)
{
    TState &s = *FState;
    if (!s.Begun || ACells.size() != s.Cols)
        return false;
    for (QString &cell : ACells)
        cell = ForScript(cell);
    if (s.HasPending)
        WriteRow(s.Pending.constData(), false);
    s.Pending.swap(ACells);
    s.HasPending = true;
    ACells.clear();
    return true;
}

void TTableScriptWriter::End(bool AHasSummary)
{
    TState &s = *FState;
    if (!s.Begun)
        return;
    if (s.HasPending)
        WriteRow(s.Pending.constData(), AHasSummary);
    s.HasPending = false;
    s.Pending.clear();
    WriteEnd();
}

void TTableScriptWriter::WriteEnd()
{
    TState &s = *FState;
    s.Begun = false;
    switch (s.P.OutputForm) {
    case tsHTML:
        s.Out.Line(u"</table>");
        s.Out.Line(u"</span></body></html>");
        break;
    case tsDocRender:
    case tsPDF:
        s.Out.Line(u"</table>");
        s.Out.Line(u"</body></document>");
        break;
    case tsXLS:
        s.Out.Line(u"</Table></Worksheet></Workbook>");
        break;
    }
}

bool MakeTableScript(const TTableScriptParams &AParams)
{
    if (AParams.ColCount == 0 || !AParams.Fields || !AParams.Output)
        return false;
    if (std::uint32_t(AParams.Fields->size()) % AParams.ColCount != 0)
        return false;
    const int cols = int(AParams.ColCount);
    const int rows = int(AParams.Fields->size()) / cols;
    // The cells are escaped where they are, in the caller's list.
    QStringList &fields = *AParams.Fields;
    for (QString &f : fields)
        f = ForScript(f);
    TTableScriptLines lines(*AParams.Output);
    TTableScriptWriter writer(AParams, lines);
    writer.Begin();
    for (int r = 0; r < rows; ++r)
        writer.WriteRow(fields.constData() + qsizetype(r) * cols, AParams.HasSummary && r == rows - 1);
    writer.WriteEnd();
    return true;
}
