#pragma once

// Document scripts: the markup the rendering library lays out, the reusable script classes,
// the page functions of the current printer and the table reports.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringEncoder>
#include <QStringView>

#include <cstdint>
#include <memory>

class QPrinter;

// ---- the printer the documents are made for ----

// The page documents are laid out on when no printer is installed: the PDF page, A4 portrait.
constexpr std::uint32_t KPdfPageWidthMm = 210;
constexpr std::uint32_t KPdfPageHeightMm = 297;

// True when documents can go to paper: a printer was set, or the system has one (asked anew
// while it has none).
bool PrinterInstalled();
// Replaces the question to the system whether it has a printer (empty: ask the system) and
// returns the one it replaces; for tests on machines with or without printers.
using TPrinterProbe = bool (*)();
TPrinterProbe SetPrinterProbe(TPrinterProbe AProbe);
// What the user is told when printing on paper finds no printer, and when the printer is to
// be set up.
QString NoPrinterText();
QString NoPrinterSetupText();

// The program's current printer; when no printer is installed, a stand-in that describes the
// PDF page, so that page sizes, preview and PDF output never need a printer. Only printing on
// paper checks PrinterInstalled first.
QPrinter &CurrentPrinter();
// Makes APrinter (not owned; null to return to the system's default printer) the current one.
void SetCurrentPrinter(QPrinter *APrinter);

void GetPrintablePageDimensionsPx(std::uint32_t &AWidth, std::uint32_t &AHeight);
void GetPrintablePageDimensionsIn(double &AWidth, double &AHeight);
void GetPrintablePageDimensionsCm(double &AWidth, double &AHeight);
void GetPrintablePageDimensionsMm(double &AWidth, double &AHeight);
bool IsPaperA4();
bool IsPaperA5();

// ---- text for scripts ----

// Markup characters as entity references, then UTF-8.
QByteArray StrForRender(const QString &AText);
// The same for an 8-bit text in the system code page.
QByteArray StrForRender(const QByteArray &AText);
QByteArray StrForRenderW(const QString &AText);
QByteArray StrForRenderA(const QByteArray &AText);

// A colour value (low three bytes red, green, blue; the high byte marks system colours) as
// "#rrggbb". The same type as the image library binding's.
using TColor = std::int32_t;
QString VCLColorToHTMLColorStr(TColor AColor);

// Replaces every occurrence of ASearch, searching again from the start after each one.
QString FilterInserts(const QString &AText, const QString &ASearch, const QString &AReplacement);

// ---- script classes ----

enum TFontStyle : std::uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8
};
using TFontStyles = std::uint8_t;

class TDocRendererScriptBase
{
public:
    TDocRendererScriptBase();
    virtual ~TDocRendererScriptBase();
    TDocRendererScriptBase(const TDocRendererScriptBase &) = delete;
    TDocRendererScriptBase &operator=(const TDocRendererScriptBase &) = delete;

    virtual void SetMetrics();
    virtual void GenerateHeader();
    virtual void GenerateFooter();
    virtual QString MakeFontStr(TColor AColor, TFontStyles AStyles);
    virtual void Make(QStringList &AOutput) = 0;

    std::uint32_t PageWidth() const { return FPageWidth; }
    void SetPageWidth(std::uint32_t A) { FPageWidth = A; }
    std::uint32_t PageHeight() const { return FPageHeight; }
    void SetPageHeight(std::uint32_t A) { FPageHeight = A; }
    std::uint32_t MarginLeft() const { return FMarginLeft; }
    void SetMarginLeft(std::uint32_t A) { FMarginLeft = A; }
    std::uint32_t MarginTop() const { return FMarginTop; }
    void SetMarginTop(std::uint32_t A) { FMarginTop = A; }
    std::uint32_t MarginBottom() const { return FMarginBottom; }
    void SetMarginBottom(std::uint32_t A) { FMarginBottom = A; }
    std::uint32_t MarginRight() const { return FMarginRight; }
    void SetMarginRight(std::uint32_t A) { FMarginRight = A; }
    const QByteArray &FontName() const { return FFontName; }
    void SetFontName(const QByteArray &A) { FFontName = A; }
    std::uint32_t BaseFontSize() const { return FBaseFontSize; }
    void SetBaseFontSize(std::uint32_t A) { FBaseFontSize = A; }
    TFontStyles FontStyles() const { return FFontStyles; }
    void SetFontStyles(TFontStyles A) { FFontStyles = A; }
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor A) { FFontColor = A; }
    std::uint32_t Interline() const { return FInterline; }
    void SetInterline(std::uint32_t A) { FInterline = A; }
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &A) { FTitle = A; }
    bool PageAutoDimensions() const { return FPageAutoDimensions; }
    void SetPageAutoDimensions(bool A) { FPageAutoDimensions = A; }
    bool PageAdjustPadding() const { return FPageAdjustPadding; }
    void SetPageAdjustPadding(bool A) { FPageAdjustPadding = A; }
    QStringList &Styles() { return *FStyles; }

    // Derived by SetMetrics.
    std::uint32_t BigFontSize() const { return FBigFontSize; }
    std::uint32_t SmallFontSize() const { return FSmallFontSize; }
    double LineOverflow() const { return FLineOverflow; }
    double CellPadding() const { return FCellPadding; }
    double FullLineHeight() const { return FFullLineHeight; }

protected:
    std::uint32_t FPageWidth = 210, FPageHeight = 297;
    std::uint32_t FMarginLeft = 25, FMarginTop = 25, FMarginBottom = 25, FMarginRight = 25;
    QByteArray FFontName = "Times New Roman";
    std::uint32_t FBaseFontSize = 12;
    std::uint32_t FBigFontSize = 0, FSmallFontSize = 0;
    TFontStyles FFontStyles = 0;
    TColor FFontColor = 0;
    std::uint32_t FInterline = 100;
    double FLineOverflow = 0, FCellPadding = 0, FFullLineHeight = 1.0;
    QString FTitle;
    QStringList *FOutput = nullptr;
    bool FPageAutoDimensions = false, FPageAdjustPadding = false;
    QStringList *FStyles;
};

class TStandardDocumentScript : public TDocRendererScriptBase
{
public:
    void Make(QStringList &AOutput) override;
    virtual void GenerateBody() = 0;
};

class TPrintImageScript : public TStandardDocumentScript
{
public:
    TPrintImageScript();
    void GenerateBody() override;

    const QByteArray &Path() const { return FPath; }
    void SetPath(const QByteArray &A) { FPath = A; }
    // 0 top, 4 middle, 8 bottom.
    std::uint32_t VertAlign() const { return FVertAlign; }
    void SetVertAlign(std::uint32_t A) { FVertAlign = A; }
    // 0 left, 1 centre, 2 right.
    std::uint32_t HorzAlign() const { return FHorzAlign; }
    void SetHorzAlign(std::uint32_t A) { FHorzAlign = A; }

protected:
    QByteArray FPath;
    std::uint32_t FVertAlign = 0;
    std::uint32_t FHorzAlign = 1;
};

// ---- table reports ----

enum TTableScriptType : std::uint8_t {
    tsHTML = 0,
    tsDocRender = 1,
    tsXLS = 2,
    tsPDF = 3
};

using TTableScriptColWidths = QList<double>;
using TTableScriptColAligns = QList<std::uint32_t>;
using TTableScriptColTypes = QList<std::uint32_t>;

struct TPageMargins
{
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TTableScriptParams
{
    QStringList *Fields = nullptr;
    std::uint32_t ColCount = 0;
    TTableScriptColWidths ColWidths;
    TTableScriptColAligns ColAligns;
    TTableScriptColTypes ColTypes;
    bool HasHeadingRow = false;
    bool HasSummary = false;
    QByteArray Title;
    QByteArray FontName;
    std::int32_t FontSize = 0;
    double BorderWidth = 0;
    std::int32_t PageWidth = 0, PageHeight = 0;
    QString Footer;
    std::int32_t FooterLeft = 0, FooterTop = 0;
    std::uint32_t FooterAlign = 0;
    QString Header;
    std::int32_t HeaderLeft = 0, HeaderTop = 0;
    std::uint32_t HeaderAlign = 0;
    TPageMargins PageMargins;
    QStringList *Output = nullptr;
    TTableScriptType OutputForm = tsHTML;
};

void InitTableScriptParams(TTableScriptParams &AParams);
bool MakeTableScript(const TTableScriptParams &AParams);

// Where a table script goes line by line as it is made.
class TTableScriptSink
{
public:
    virtual ~TTableScriptSink() = default;
    // One line made of the three pieces in turn.
    virtual void Line(QStringView AFirst, QStringView ASecond = {}, QStringView AThird = {}) = 0;
};

// Appends each line to a list, as MakeTableScript writes its Output. A list's document has
// hundreds of thousands of lines, so their texts are not allocated one by one: they lie one
// after another in large blocks, each line a string of its own over its part of a block.
class TTableScriptLines : public TTableScriptSink
{
public:
    explicit TTableScriptLines(QStringList &ALines) : FLines(ALines) {}
    void Line(QStringView AFirst, QStringView ASecond = {}, QStringView AThird = {}) override;

private:
    QStringList &FLines;
    // The block the next lines go into, and how much of it they took.
    QString FBlock;
    qsizetype FUsed = 0;
};

// The lines as files and the renderer take them: UTF-8, each ended with CR LF (the bytes
// ScriptBytes makes of the same lines).
class TTableScriptBytes : public TTableScriptSink
{
public:
    void Line(QStringView AFirst, QStringView ASecond = {}, QStringView AThird = {}) override;
    QByteArray &Bytes() { return FBytes; }

private:
    QByteArray FBytes;
    QStringEncoder FEncoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

// The table script of MakeTableScript made row by row, so that a list's rows go out as they
// are read instead of being gathered first. Fields is not read: the rows come through AddRow
// and HasSummary is given to End.
class TTableScriptWriter
{
public:
    TTableScriptWriter(const TTableScriptParams &AParams, TTableScriptSink &ASink);
    ~TTableScriptWriter();
    TTableScriptWriter(const TTableScriptWriter &) = delete;
    TTableScriptWriter &operator=(const TTableScriptWriter &) = delete;

    // Writes what comes before the rows; false (and nothing written) without columns.
    bool Begin();
    // Takes the cells of the next row (ColCount plain texts; they are escaped here) and leaves
    // ACells empty. The row is written when the next one comes or at End, since the last row
    // is bold when it is a summary. False, and nothing taken, when the row has another number
    // of cells or the head was not written.
    bool AddRow(QStringList &ACells);
    // Writes the last row and what follows the rows.
    void End(bool AHasSummary);

private:
    friend bool MakeTableScript(const TTableScriptParams &AParams);
    struct TState;
    // Writes one row; ASummary marks the last row as the summary.
    void WriteRow(const QString *ACells, bool ASummary);
    void WriteEnd();
    std::unique_ptr<TState> FState;
};
