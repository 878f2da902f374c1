#pragma once

#include "DocFont.h"
#include "DocTree.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QFontMetricsF;

namespace docrender {

constexpr double PtPerMm = 72.0 / 25.4;

enum class TAlign : std::uint8_t {
    Left,
    Center,
    Right
};
enum class TVAlign : std::uint8_t {
    Top,
    Middle,
    Bottom
};
enum class TFieldKind : std::uint8_t {
    PageNum,
    PageCount,
    Date,
    Time,
    DateTime
};
enum TEdge {
    eLeft = 0,
    eTop = 1,
    eRight = 2,
    eBottom = 3
};

struct TFontSpec
{
    QString Family;
    double Size = 10; // pt
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TFontSpec &) const = default;
};

class TFontTable
{
public:
    TFontTable();
    ~TFontTable();
    int Get(const TFontSpec &ASpec);
    const TFontSpec &Spec(int AIndex) const { return FEntries[AIndex].Spec; }
    const QFont &Font(int AIndex) const { return FEntries[AIndex].Font; }
    double Ascent(int AIndex) const { return FEntries[AIndex].Ascent; }
    double Descent(int AIndex) const { return FEntries[AIndex].Descent; }
    double LineSpacing(int AIndex) const { return FEntries[AIndex].LineSpacing; }
    double Width(int AIndex, const QString &AText) const;

private:
    struct TEntry
    {
        TFontSpec Spec;
        QFont Font;
        std::unique_ptr<QFontMetricsF> Metrics;
        double Ascent = 0, Descent = 0, LineSpacing = 0;
        qsizetype ChunkChars = 0; // the longest text measured in one go
        // Widths already measured: a report measures the same texts again and again (every
        // line while it is broken, again when it is placed and painted).
        mutable QHash<QString, double> Widths;
    };
    static double Advance(const TEntry &AEntry, const QString &AText);
    std::vector<TEntry> FEntries;
};

// A length as written: a number and its unit ("" when none).
struct TLength
{
    double Value = 0;
    QString Unit;
};
std::optional<TLength> ParseLength(const QString &AText);

struct TTable;

enum class TBoxKind : std::uint8_t {
    Block,
    Text,
    Field,
    Table,
    Image,
    PageBreak
};

struct TBox
{
    TBoxKind Kind = TBoxKind::Block;
    int Font = 0;
    QRgb Color = 0xFF000000;
    TAlign Align = TAlign::Left;
    double MarginTop = 0, MarginBottom = 0;
    double Pad[4] = {0, 0, 0, 0};
    double Border[4] = {0, 0, 0, 0};
    bool Breakable = true;
    // Absolute boxes are page furniture, drawn on every page.
    bool HasLeft = false, HasTop = false, TopFromBottom = false;
    double Left = 0, Top = 0;
    std::vector<std::unique_ptr<TBox>> Children;
    QStringList Lines;                      // Text
    TFieldKind Field = TFieldKind::PageNum; // Field
    std::unique_ptr<TTable> Table;          // Table
    int Image = -1;                         // Image: index into the document's pictures
    bool Fit = false, Smooth = false;
    TVAlign VAlign = TVAlign::Top;
};

struct TCell
{
    int Col = 0, ColSpan = 1, RowSpan = 1;
    double Pad[4] = {0, 0, 0, 0};
    double Border[4] = {0, 0, 0, 0};
    double MinHeight = 0;
    TBox Content; // a block holding the cell's content
};

struct TRow
{
    std::vector<TCell> Cells;
};

struct TTable
{
    double WidthPct = 100;
    std::vector<double> Shares; // column widths as shares adding up to 1
    std::vector<TRow> Rows;
    double Border[4] = {0, 0, 0, 0};
};

// One thing drawn on a page, in points from the paper's top left corner.
struct TItem
{
    enum TKind : std::uint8_t {
        kText,
        kField,
        kLine,
        kImage
    } Kind = kText;
    TAlign Align = TAlign::Left; // Field
    TFieldKind FieldKind = TFieldKind::PageNum;
    bool Smooth = false;
    int Font = 0;
    QRgb Color = 0xFF000000;
    double X = 0, Y = 0; // Text/Field: start x and baseline; Line: first end; Image: top left
    double W = 0, H = 0; // Field: box width; Line: second end (x, y); Image: size
    double Pen = 0;      // Line width
    int ImageIndex = -1;
    QString Text;
};

struct TPage
{
    std::vector<TItem> Items;
};

// Page settings of the page element.
struct TPageSetup
{
    double WidthMm = 210, HeightMm = 297;
    double PadMm[4] = {20, 20, 20, 20};
    bool AutoDimensions = false;
    bool AdjustPadding = false;
    double Interline = 1.0;
};

// The element tree of a document turned into boxes with resolved styles and lengths.
class TBoxDocument
{
public:
    // Raises EMarkupError when the markup has no body to lay out.
    explicit TBoxDocument(const TDocument &ADoc);
    ~TBoxDocument();

    QString Title;
    TPageSetup Page;
    double LinePt = 12; // one "ln"
    TFontTable Fonts;
    std::vector<QImage> Images;
    TBox Body;
    std::vector<std::unique_ptr<TBox>> Furniture;
};

struct TLayoutResult
{
    double PaperW = 0, PaperH = 0; // points
    std::vector<std::unique_ptr<TPage>> Pages;
    std::vector<TItem> Furniture;
    const TBoxDocument *Doc = nullptr;
};

// Lays the document out on pages of the given paper size (points). The paper size comes
// from the page element unless the caller passes the device's (autodimensions).
std::unique_ptr<TLayoutResult> LayOut(const TBoxDocument &ADoc, double APaperW, double APaperH);

} // namespace docrender
