/*
 * Shows a query result as a list with filters, sorting, column widths, sums, check marks and CSV
 * output. LoadFromQuery is the main path: it formats the display texts, matches the header filters
 * to the columns, lets ApplyFilters fill FRows, sorts and numbers the rows, and gives the widths
 * when the model's reset ends. The model and the delegate hold no rows of their own but read the
 * frame's members, so changes to those go between BeginRowsUpdate and EndRowsUpdate or are
 * announced. FRows points at records the result owns, so it is emptied before the query runs
 * again.
 */
#include "SelectResultFrm.h"

#include "lists/ListMultifilterWnd.h"
#include "lists/ListSearchFrame.h"
#include "lists/LetterAdvances.h"
#include "lists/Listfilter.h"
#include "shell/GuardedApplication.h"

#include "base/Exception.h"
#include "base/ScopeExit.h"
#include "bindings/Strconv.h"
#include "core/Currency.h"
#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonsstrutils.h"
#include "core/Dbappcommonsxml.h"
#include "shell/WaitCursor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Column type codes of a query result.
enum : std::int32_t {
    ctBoolean = 1,
    ctInteger = 2,
    ctUnsignedInteger = 3,
    ctDouble = 4,
    ctCurrency = 5,
    ctVarchar = 6,
    ctDateTime = 7,
    ctDate = 8,
    ctTime = 9,
    ctText = 10,
    ctDisplayText = 12,
};

// The header filter of the program is the multi-value button; tests put their own in.
TListHeaderFilterBaseFrame *DefaultHeaderFilter()
{
    return new TListHeaderMultifilterWnd();
}

// The factory is a static inside the function, so it is ready at the first call whatever the order
// in which other globals are set up. The reference lets SetHeaderFilterFactory assign to it.
TSelectResultFrame::THeaderFilterFactory &HeaderFilterFactory()
{
    static TSelectResultFrame::THeaderFilterFactory factory = DefaultHeaderFilter;
    return factory;
}

// The tolerant readers raise only for a text of nothing but minus signs: that reads as 0.
std::int64_t SafeInt64(const QString &AText)
{
    try {
        return TolerantStrToInt64(AText);
    } catch (...) {
        return 0;
    }
}

// Takes the reading as a callable, so that it runs inside the try; a value passed in would have
// been read, and would have thrown, before the call.
template <class F>
double SafeReal(F &&ARead)
{
    try {
        return ARead();
    } catch (...) {
        return 0.0;
    }
}

// Two values of which neither is less count as equal, so a NaN on either side gives 0.
int Sign(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

QString DateText(TDateTime AValue)
{
    return RegionalDateText(AValue);
}

QString TimeText(TDateTime AValue)
{
    return RegionalTimeText(AValue);
}

// Compares the settings that TDisplayTextMemo depends on. If the display texts come to use another
// setting, it has to be added here, or the memo goes on handing out texts made under the old one.
bool SameSettings(const TRegionalSettings &A, const TRegionalSettings &B)
{
    return A.DecimalSeparator == B.DecimalSeparator && A.ThousandSeparator == B.ThousandSeparator
           && A.TimeSeparator == B.TimeSeparator && A.ShortDateFormat == B.ShortDateFormat
           && A.LongTimeFormat == B.LongTimeFormat && A.MonthNames == B.MonthNames
           && A.ShortMonthNames == B.ShortMonthNames && A.DayNames == B.DayNames && A.ShortDayNames == B.ShortDayNames;
}

// Keeps a text one space off the edge it is aligned to, and off both edges when centred.
// ColumnRooms reserves two spaces for every alignment, so that a change of alignment needs no new
// width.
QString Padded(const QString &AText, Qt::Alignment AAlignment)
{
    if (AAlignment & Qt::AlignRight)
        return AText + u' ';
    if (AAlignment & Qt::AlignHCenter)
        return u' ' + AText + u' ';
    return u' ' + AText;
}

} // namespace

// The display texts of dates, times and numbers of a grid, kept from one filling to the next
// while the regional settings stay: lists show the same few hundred dates again and again,
// and each text made anew asks the regional settings more than once.
class TDisplayTextMemo
{
public:
    // The type and the decimals belong to the key because one stored text can show in several
    // ways: "1.5" as a number with two decimals and with three are two entries.
    struct TKey
    {
        QString Text;
        std::int32_t Type = 0;
        std::int32_t Decimals = 0;
        bool operator==(const TKey &) const = default;
        friend size_t qHash(const TKey &AKey, size_t ASeed = 0) noexcept
        {
            return qHashMulti(ASeed, AKey.Text, AKey.Type, AKey.Decimals);
        }
    };

    // Forgets the texts made under other regional settings than those of now.
    void Check()
    {
        const TRegionalSettings now = RegionalSettings();
        // The size is looked at here and not in Get, so one filling may carry the memo past
        // MaxTexts (65536); the next filling then starts with an empty one.
        if (!SameSettings(now, FSettings) || FTexts.size() > MaxTexts) {
            FTexts.clear();
            FSettings = now;
        }
    }

    template <class F>
    QString Get(const TKey &AKey, F &&AMake)
    {
        // The text is made just on a miss. A null text is stored like any other, so a date that
        // shows nothing is not read again for the next cell that holds it.
        auto found = FTexts.constFind(AKey);
        if (found == FTexts.constEnd())
            found = FTexts.insert(AKey, AMake());
        return *found;
    }

private:
    static constexpr qsizetype MaxTexts = 1 << 16;

    TRegionalSettings FSettings;
    QHash<TKey, QString> FTexts;
};

// The widths of the texts of a grid's columns in the list's font, kept from one filling to the
// next: a list filled again after a save, a filter or a new query shows mostly the texts it
// showed before, and shaping a text to measure it costs more than the rest of its row. A text
// of Latin letters is taken at the advances of its characters with the kerning of each pair of
// them, which two tables hold, so that no text of such letters is shaped; a text with other
// characters, which the font may have to find elsewhere, or with a pair bound to the next one
// (a ligature of three letters may stand there), is measured whole.
class TTextWidths
{
public:
    // Forgets every width taken in another font.
    void Check(const QFont &AFont)
    {
        // Has to run before Of, since FAdvances is empty until then. The resolve mask is compared
        // beside the font, so a font that differs just in which attributes were set explicitly is
        // also taken as a new one.
        if (FAdvances && AFont == FFont && AFont.resolveMask() == FFont.resolveMask())
            return;
        ++FFontChanges;
        FFont = AFont;
        FAdvances.emplace(AFont);
        FPairs.clear();
        FKnown.clear();
        // The slots are emptied together with the map: a hit in a slot returns its width without
        // asking FKnown, and would give one from the old font.
        FPlaces.fill(TPlaced());
        FAverageChar = QFontMetrics(AFont).averageCharWidth();
    }

    // Counts the fonts taken: a width kept elsewhere holds while the count stays.
    std::uint64_t FontChanges() const { return FFontChanges; }

    // The width of AText.
    float Of(const QString &AText) { return AText.isEmpty() ? 0 : WidthAt(AText); }

    // The font's average character width, and the width of two spaces.
    int AverageChar() const { return FAverageChar; }
    float Spaces() { return Of(QStringLiteral("  ")); }

private:
    // The letters of the kerning table: Latin, its supplement and Latin Extended-A.
    static constexpr char16_t KTable = 0x180;
    // Enough for the names and numbers of a large company's lists; the texts past that are
    // taken anew at each filling.
    static constexpr qsizetype KMaxKnown = 1 << 17;

    // A text by the place of its characters: the query hands a value repeated in a column
    // out as one shared text. The slot holds the text, so that its place is not taken by
    // another text while the slot stands.
    struct TPlaced
    {
        QString Text;
        float Width = 0;
    };

    // Looks in three places, the cheapest first: the slot for the text's address, then the map by
    // the text's characters, then the measuring itself.
    float WidthAt(const QString &AText)
    {
        const auto place = reinterpret_cast<quintptr>(AText.constData());
        // The top KPlaceBits bits of the product choose one of 1024 slots. Two texts that fall on
        // the same slot replace each other there, which costs another look in the map but gives no
        // wrong width, since the address and the size are compared below.
        TPlaced &slot = FPlaces[((place >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - KPlaceBits)];
        if (slot.Text.constData() == AText.constData() && slot.Text.size() == AText.size())
            return slot.Width;
        auto found = FKnown.constFind(AText);
        if (found == FKnown.constEnd()) {
            const float width = Width(AText);
            // Once the map is full, a new width still goes into the slot, so a run of cells
            // sharing one text is measured once.
            if (FKnown.size() < KMaxKnown)
                FKnown.insert(AText, width);
            slot = {AText, width};
            return width;
        }
        slot = {found.key(), *found};
        return *found;
    }

    // Adds the advance of each letter and the kerning of each neighbouring pair. Two kerned pairs
    // in a row send the text to Measure: if both AV and VA are kerned, "AVA" is measured whole,
    // while a text with one kerned pair is summed.
    float Width(const QString &AText)
    {
        const char16_t *c = reinterpret_cast<const char16_t *>(AText.constData());
        const qsizetype n = AText.size();
        float sum = 0;
        bool bound = false;
        for (qsizetype i = 0; i < n; ++i) {
            // A character from 0x180 on has no place in the tables. Whatever was summed so far is
            // dropped and the whole text is measured.
            if (c[i] >= KTable)
                return Measure(AText);
            sum += Advance(c[i]);
            // The next character is tested before it is used as an index into the pair table; the
            // following turn of the loop then measures the whole text.
            if (i + 1 < n && c[i + 1] < KTable) {
                const float kerning = Pair(c[i], c[i + 1]);
                if (kerning != 0 && bound)
                    return Measure(AText);
                bound = kerning != 0;
                sum += kerning;
            }
        }
        return sum;
    }

    float Advance(char16_t AChar) { return FAdvances->Of(AChar); }

    float Pair(char16_t AFirst, char16_t ASecond)
    {
        // A pair's kerning may be any number: one not yet measured is marked apart.
        if (FPairs.empty())
            FPairs.assign(std::size_t(KTable) * KTable, std::numeric_limits<float>::quiet_NaN());
        // The first letter picks the row and the second the column of the table: "AV" (65 and 86)
        // is at 65 * 384 + 86 = 25046. The table has 147456 entries and is filled pair by pair as
        // texts need them.
        float &known = FPairs[std::size_t(AFirst) * KTable + ASecond];
        if (std::isnan(known)) {
            const QChar pair[] = {QChar(AFirst), QChar(ASecond)};
            // What the pair takes beyond its two letters: a pair 13.5 wide made of two letters of
            // 7 gives -0.5.
            known = Measure(QString(pair, 2)) - Advance(AFirst) - Advance(ASecond);
        }
        return known;
    }

    float Measure(const QString &AText) { return float(FAdvances->Metrics().horizontalAdvance(AText)); }

    static constexpr int KPlaceBits = 10;

    QFont FFont;
    std::uint64_t FFontChanges = 0;
    std::optional<TLetterAdvances> FAdvances;
    std::vector<float> FPairs; // the kerning of each pair of letters
    QHash<QString, float> FKnown;
    std::array<TPlaced, std::size_t(1) << KPlaceBits> FPlaces;
    int FAverageChar = 0;
};

namespace {

// One for every grid: a text's width is its font's, whichever list shows it.
std::shared_ptr<TTextWidths> SharedTextWidths()
{
    // Held weakly here and strongly by each grid's TColumnMeasures, so the tables go with the last
    // grid and are built anew for the next one.
    static std::weak_ptr<TTextWidths> shared;
    std::shared_ptr<TTextWidths> widths = shared.lock();
    if (!widths) {
        widths = std::make_shared<TTextWidths>();
        shared = widths;
    }
    return widths;
}

} // namespace

// What a grid's columns' rooms are found from. The texts' widths are shared by every grid. The
// rows shown are told by their records' indexes in the result while they are those the filters
// chose; what each record's cell takes in a list column (the width of a text, the length of a
// date or a number) is found the first time its row is shown and kept until the rows are loaded
// again, so that a filter that brings rows back looks at none of their texts anew. A list
// loaded again mostly shows the texts it showed before in the same records and order: the
// texts of a text column last looked at are kept, in their order, until the next load, which
// takes a record's width from there while its text is still the same.
class TColumnMeasures
{
public:
    // A text of a text column shown, with its record and width: its characters are copied
    // into one buffer, which holds none of the result's texts once the result is gone.
    struct TTaken
    {
        std::int32_t Record;
        std::int32_t Size;
        std::size_t At; // in the buffer
        float Width;
    };
    struct TTexts
    {
        std::vector<TTaken> Taken;
        std::vector<char16_t> Chars;

        // Stores where the characters start rather than a pointer to them, because the buffer may
        // move as it grows.
        void Add(std::int32_t ARecord, const QString &AText, float AWidth)
        {
            Taken.push_back({ARecord, static_cast<std::int32_t>(AText.size()), Chars.size(), AWidth});
            const auto *c = reinterpret_cast<const char16_t *>(AText.constData());
            Chars.insert(Chars.end(), c, c + AText.size());
        }
        bool Holds(const TTaken &ATaken, const QString &AText) const
        {
            // The sizes are compared first, so the comparison of characters does not read past the
            // end of AText.
            return ATaken.Size == AText.size()
                   && std::equal(Chars.begin() + static_cast<std::ptrdiff_t>(ATaken.At),
                                 Chars.begin() + static_cast<std::ptrdiff_t>(ATaken.At) + ATaken.Size,
                                 reinterpret_cast<const char16_t *>(AText.constData()));
        }
    };
    // What is known of one list column by record. Known counts the filled cells and Most is the
    // largest of them, whether or not their rows are shown now. Once Known reaches the number of
    // records, Most holds for any choice of rows, which is what the ABound question of ColumnRooms
    // relies on.
    struct TCells
    {
        std::vector<float> Cells; // by record; NaN while not known
        std::int32_t Known = 0;
        float Most = -1;
        std::int32_t MostAt = -1;
        std::int32_t Index = -1;   // the result's column
        TTexts Taken; // of a text column, in the order last shown
    };
    // The texts a list column showed before the rows were loaded again, and the next of them
    // to compare.
    struct TBefore
    {
        std::int32_t Index = -1;
        TTexts Taken;
        std::size_t Next = 0;

        // The width kept for record ARecord, shown next in the order of before, if its text is
        // still AText.
        const float *Same(std::int32_t ARecord, const QString &AText)
        {
            // A record that is not the expected one leaves Next in place. With 0, 1, 3 kept and 0,
            // 1, 2, 3 shown, record 2 is measured and 3 matches again. With 0, 1, 3 kept and 0, 3
            // shown, the walk stays at 1 and the rest is measured. Either way the widths come out
            // the same; just the saving differs.
            if (Next >= Taken.Taken.size() || Taken.Taken[Next].Record != ARecord)
                return nullptr;
            const TTaken &kept = Taken.Taken[Next++];
            return Taken.Holds(kept, AText) ? &kept.Width : nullptr;
        }
    };
    // The room of a list column's caption and of its longest date or number, for the texts
    // they were found for.
    struct TColumn
    {
        QString Caption;
        int CaptionRoom = 0;
        QString Longest;
        int LongestRoom = 0;
    };

    std::shared_ptr<TTextWidths> Widths = SharedTextWidths();
    std::uint64_t FontChanges = 0; // the count of fonts the cells' widths were found in
    QFont HeaderFont;
    std::vector<std::int32_t> Shown;
    std::vector<TCells> Cells;     // by list column
    std::vector<TBefore> Before;   // by list column
    std::vector<TColumn> Columns;  // by list column
    // The length of the longest text of each result column of dates, times and numbers, as the
    // load made them; -1 where it is not known.
    std::vector<qsizetype> Longest;

    // The rows are loaded anew.
    void Forget()
    {
        // Moves the texts last shown from Cells to Before and drops everything told by record
        // index, because after a load the same index may mean another record. A column that has no
        // texts to hand over keeps its older entry in Before.
        Shown.clear();
        Before.resize(std::max(Before.size(), Cells.size()));
        for (std::size_t i = 0; i < Cells.size(); ++i)
            if (!Cells[i].Taken.Taken.empty())
                Before[i] = {Cells[i].Index, std::move(Cells[i].Taken), 0};
        Cells.clear();
    }
};

// ---------------------------------------------------------------------------------------
// TSelectResultModel

TSelectResultModel::TSelectResultModel(TSelectResultFrame *AGrid) : QAbstractTableModel(AGrid), FGrid(AGrid)
{
}

int TSelectResultModel::rowCount(const QModelIndex &AParent) const
{
    // ClearRows empties the view through this flag alone: FRows keeps its records and GetRowCount
    // still counts them, until LoadFromQuery turns the flag off.
    if (AParent.isValid() || FGrid->FListCleared)
        return 0;
    return static_cast<int>(FGrid->FRows.size());
}

int TSelectResultModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : static_cast<int>(FGrid->FColumnSymbols.size());
}

QVariant TSelectResultModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid() || AIndex.row() >= rowCount() || AIndex.column() >= columnCount())
        return QVariant();
    const auto column = static_cast<std::size_t>(AIndex.column());
    switch (ARole) {
    case Qt::DisplayRole: {
        ++DisplayCalls;
        TSelectRecord *row = FGrid->FRows[static_cast<std::size_t>(AIndex.row())];
        // Hidden columns have no list column, so the list's column number has to go through
        // FColumnIndexes to reach the field in the record.
        return TSelectResultFrame::CellText(row->GetField(FGrid->FColumnIndexes[column]));
    }
    case Qt::TextAlignmentRole:
        if (column < FGrid->FListAlignments.size())
            return QVariant::fromValue(FGrid->FListAlignments[column] | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return QVariant();
    }
}

QVariant TSelectResultModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= FGrid->FColumnCaptions.size())
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    if (ARole == Qt::DisplayRole)
        return FGrid->FColumnCaptions.at(ASection);
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

void TSelectResultModel::EndLayout(const QModelIndexList &AFrom, const QModelIndexList &ATo)
{
    // The indexes are exchanged before layoutChanged is sent, because the view and its selection
    // read them on that signal. Sort brings both lists, in matching order.
    changePersistentIndexList(AFrom, ATo);
    emit layoutChanged();
}

void TSelectResultModel::RowsChanged(int AFirst, int ALast, int AColumn)
{
    // An empty list arrives here as rows 0 to -1, for which no valid index can be made. A negative
    // AColumn stands for all columns.
    if (AFirst > ALast || columnCount() == 0)
        return;
    const int first = AColumn < 0 ? 0 : AColumn;
    const int last = AColumn < 0 ? columnCount() - 1 : AColumn;
    emit dataChanged(index(AFirst, first), index(ALast, last));
}

// ---------------------------------------------------------------------------------------
// TSelectResultDelegate

TSelectResultDelegate::TSelectResultDelegate(TSelectResultFrame *AGrid) : QStyledItemDelegate(AGrid), FGrid(AGrid)
{
}

void TSelectResultDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                  const QModelIndex &AIndex) const
{
    // Draws a cell from left to right: check square, image, text, and at the end the frame of the
    // current row. The left edge of r moves on with each part, so the order of the steps decides
    // the layout. ColumnRooms reserves the same parts and has to change along with this.
    const int rowIndex = AIndex.row();
    const int column = AIndex.column();
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= FGrid->FRows.size())
        return;
    TSelectRecord *row = FGrid->FRows[static_cast<std::size_t>(rowIndex)];
    QRect r = AOption.rect;
    // The check square is as wide as the row is high and is found in the first column alone;
    // ListClick tests the mouse against the same square.
    const int c = FGrid->FCheckMarks && column == 0 ? r.height() : 0;
    const QPalette &palette = AOption.palette;
    if (c > 0) {
        APainter->fillRect(QRect(r.left(), r.top(), c, r.height()), palette.color(QPalette::Base));
        FGrid->DrawCheckBox(APainter, r, FGrid->IsRowChecked(rowIndex));
    }
    const QString text = AIndex.data(Qt::DisplayRole).toString();

    const bool selected = (AOption.state & QStyle::State_Selected) != 0;
    const bool focused = FGrid->List->hasFocus();
    QColor brush = palette.color(QPalette::Base);
    QColor textColor = FGrid->GetCellTextColor(palette.color(QPalette::Text));
    // A selected row stays marked in the button colour while the list lacks the focus. With
    // FHighlightSelection off, a selected row is drawn like the others.
    if (selected && FGrid->FHighlightSelection) {
        if (focused) {
            brush = palette.color(QPalette::Active, QPalette::Highlight);
            textColor = Qt::white;
        } else
            brush = palette.color(QPalette::Button);
    }

    bool defaultDraw = true;
    if (FGrid->OnDrawCell) {
        defaultDraw = false;
        const auto index = static_cast<std::size_t>(column);
        TSelectField *field =
            index < FGrid->FColumnIndexes.size() ? row->GetField(FGrid->FColumnIndexes[index]) : nullptr;
        // A handler takes over the drawing of the cell: defaultDraw starts as false, and the
        // normal drawing follows if the handler sets it. The rectangle it gets still includes the
        // check square. The focus frame is drawn in either case.
        FGrid->OnDrawCell(FGrid, field, text, r, AOption.state, APainter, defaultDraw);
    }
    if (!defaultDraw) {
        DrawRowFocus(APainter, AOption.rect, AIndex, textColor);
        return;
    }
    r.setLeft(r.left() + c);
    APainter->fillRect(r, brush);
    if (column == 0 && FGrid->FSmallImages != nullptr) {
        // Images are kept by record and not by row number, so they stay with their records through
        // sorting and filtering.
        const auto found = FGrid->FImageIndexes.find(row);
        const std::int32_t image = found != FGrid->FImageIndexes.end() ? found->second : -1;
        if (image >= 0 && image < FGrid->FSmallImages->size()) {
            // In a row 20 high the image is 16 wide, starts 2 below the top and moves the text 18
            // to the right; lower rows shrink it to their height less 2.
            const int side = std::min(16, r.height() - 2);
            const QRect place(r.left() + 1, r.top() + (r.height() + 1 - side) / 2, side, side);
            FGrid->FSmallImages->at(image).paint(APainter, place);
            r.setLeft(r.left() + side + 2);
        }
    }
    const Qt::Alignment alignment = static_cast<std::size_t>(column) < FGrid->FListAlignments.size()
                                        ? FGrid->FListAlignments[static_cast<std::size_t>(column)]
                                        : Qt::AlignLeft;
    const QRect textRect = r.adjusted(0, 0, -1, -1);
    // The padding is added before the text is cut, so the width that decides on the cut includes
    // the spaces, as the room given by ColumnRooms does.
    const QString shown = AOption.fontMetrics.elidedText(Padded(text, alignment), Qt::ElideRight, textRect.width());
    APainter->save();
    APainter->setPen(textColor);
    APainter->setFont(AOption.font);
    APainter->drawText(textRect, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    APainter->restore();
    DrawRowFocus(APainter, AOption.rect, AIndex, textColor);
}

void TSelectResultDelegate::DrawRowFocus(QPainter *APainter, const QRect &ACell, const QModelIndex &AIndex,
                                         const QColor &AColor) const
{
    // The row the keys stand on is framed whole, its cells' inner edges left open, so that a
    // user who moves with the keys sees where Enter and Space act.
    const QTableView *view = FGrid->List;
    if (!view->hasFocus() || view->selectionModel()->currentIndex().row() != AIndex.row())
        return;
    const QRect r = ACell.adjusted(0, 0, -1, -1);
    APainter->save();
    APainter->setPen(QPen(AColor, 1, Qt::DotLine));
    APainter->drawLine(r.topLeft(), r.topRight());
    APainter->drawLine(r.bottomLeft(), r.bottomRight());
    // The left side is drawn by the first cell and the right side by the last one, so the cells'
    // lines join into one frame around the row.
    if (AIndex.column() == 0)
        APainter->drawLine(r.topLeft(), r.bottomLeft());
    if (AIndex.column() == AIndex.model()->columnCount() - 1)
        APainter->drawLine(r.topRight(), r.bottomRight());
    APainter->restore();
}

// ---------------------------------------------------------------------------------------
// TSelectResultFrame

TSelectResultFrame::TSumCell::~TSumCell()
{
    // The label is a child of SumPanel as well. The cells therefore have to be cleared while
    // SumPanel still lives; otherwise the label would be deleted twice.
    delete Panel;
}

// A row with its sort value already read, so that the many comparisons of a sort do not parse
// texts again. Text points into the record's field and holds while the records stay unchanged.
struct TSelectResultFrame::TSortKey
{
    TSelectRecord *Row = nullptr;
    const QString *Text = nullptr;
    std::int64_t Integer = 0;
    double Real = 0;
};

TSelectResultFrame::TSelectResultFrame(QWidget *AOwner) : QFrame(AOwner), FSearch(new TListSearch())
{
    FSearch->FGrid = this;
    FDisplayTexts = std::make_unique<TDisplayTextMemo>();
    FMeasures = std::make_unique<TColumnMeasures>();
    // Type 5 is ctCurrency, so just amounts are summed at first. The 0 in FSumColumns stands for
    // every column, as CreateSumCells reads it.
    FSumTypes << 5u;
    FSumColumns << 0u;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    List = new QTableView(this);
    List->setObjectName(QStringLiteral("List"));
    FModel = new TSelectResultModel(this);
    FDelegate = new TSelectResultDelegate(this);
    // The model is set before the connections below, because setModel gives the view a new
    // selection model, and connections made to an earlier one would be lost.
    List->setModel(FModel);
    List->setItemDelegate(FDelegate);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setShowGrid(true);
    List->setWordWrap(false);
    List->setTabKeyNavigation(false);
    List->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    List->verticalHeader()->hide();
    // One row height for all rows: the view never measures rows, so it asks for the cells
    // on screen only.
    List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    List->verticalHeader()->setDefaultSectionSize(List->fontMetrics().height() + 6);
    QHeaderView *header = List->horizontalHeader();
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(true);
    layout->addWidget(List, 1);

    SumPanel = new QFrame(this);
    SumPanel->setObjectName(QStringLiteral("SumPanel"));
    SumPanel->setFrameShape(QFrame::NoFrame);
    SumPanel->setFixedHeight(std::max(19, List->fontMetrics().height() + 6));
    SumPanel->hide();
    layout->addWidget(SumPanel);

    ResizeTimer = new QTimer(this);
    ResizeTimer->setObjectName(QStringLiteral("ResizeTimer"));
    // Each resize starts the wait again, so the columns are scaled once, when the window has kept
    // its size for 400 ms.
    ResizeTimer->setInterval(400);
    ConnectCommand(ResizeTimer, &QTimer::timeout, this, &TSelectResultFrame::ResizeTimerTimer);

    ConnectCommand(List, &QAbstractItemView::doubleClicked, this, [this] { ListDblClick(); });
    ConnectCommand(header, &QHeaderView::sectionClicked, this, &TSelectResultFrame::ListColumnClick);
    ConnectCommand(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ListSelectItem(); });
    // The view repaints only the current cell; the frame of the current row spans all of them.
    ConnectCommand(List->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex &ACurrent, const QModelIndex &APrevious) {
                       for (const QModelIndex &index : {ACurrent, APrevious})
                           if (index.isValid())
                               List->viewport()->update(QRect(0, List->rowViewportPosition(index.row()),
                                                              List->viewport()->width(), List->rowHeight(index.row())));
                   });
    auto relayout = [this] {
        // During a load the columns and the sum cells do not match yet; LoadFromQuery places both
        // itself when it is done.
        if (!FLoading) {
            PlaceHeaderFilters();
            ArrangeSumCells();
        }
    };
    ConnectCommand(header, &QHeaderView::sectionResized, this, relayout);
    // A width the user drags out is kept through every filling after it.
    ConnectCommand(header, &QHeaderView::sectionResized, this, [this](int AColumn) {
        // A resize counts as made by hand while a mouse button is held on the header and the
        // program is not giving widths itself. ApplyWidths raises FGivingWidths for that, and
        // eventFilter keeps FHeaderHeld.
        if (FHeaderHeld && !FGivingWidths && AColumn >= 0) {
            if (FHandWidths.size() <= static_cast<std::size_t>(AColumn))
                FHandWidths.resize(static_cast<std::size_t>(AColumn) + 1, false);
            FHandWidths[static_cast<std::size_t>(AColumn)] = true;
        }
    });
    ConnectCommand(header, &QHeaderView::geometriesChanged, this, relayout);
    ConnectCommand(List->horizontalScrollBar(), &QScrollBar::valueChanged, this, relayout);
    // Three objects are watched: the list for keys, its viewport for clicks on rows, and the
    // header's viewport for a button held on it.
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(List);
}

TSelectResultFrame::~TSelectResultFrame()
{
    // The list outlives this part of the frame for a moment: its signals must not reach it.
    List->horizontalHeader()->disconnect(this);
    List->horizontalScrollBar()->disconnect(this);
    List->selectionModel()->disconnect(this);
    List->disconnect(this);
    List->removeEventFilter(this);
    List->viewport()->removeEventFilter(this);
    List->horizontalHeader()->viewport()->removeEventFilter(this);
    ResizeTimer->stop();
    // The search object belongs to the frame even while a search panel points at it.
    delete FSearch;
    FSearch = nullptr;
    // Cut before any window is deleted, since the connected function writes into a filter that is
    // freed in the same loop.
    for (auto &link : FWindowLinks)
        disconnect(link.second);
    FWindowLinks.clear();
    // The member list is emptied first and a copy walked, so that code run by a deletion finds no
    // filter that is half gone.
    const std::vector<TListFilter *> filters = FFilters;
    FFilters.clear();
    for (TListFilter *filter : filters) {
        // A header filter's window was made for this frame and goes with it. Any other window
        // belongs to somebody else and is just unhooked, so that it calls back into neither the
        // frame nor the freed filter.
        if (IsHeaderFilter(filter)) {
            delete filter->FFilterWnd;
        } else if (filter->FFilterWnd != nullptr) {
            filter->FFilterWnd->FOnChange = nullptr;
            filter->FFilterWnd->FFilter = nullptr;
        }
        delete filter;
    }
    // Cleared here, while SumPanel still exists, because each cell deletes a label that is its
    // child.
    FSumCells.clear();
    // The view reads the model, which reads this frame's members: it goes while they live.
    delete List;
    List = nullptr;
}

void TSelectResultFrame::SetHeaderFilterFactory(THeaderFilterFactory AFactory)
{
    // An empty factory brings the default back. Grids that already have their header filters keep
    // them; the factory is asked when a new one is added.
    HeaderFilterFactory() = AFactory ? std::move(AFactory) : THeaderFilterFactory(DefaultHeaderFilter);
}

TSelectResult *TSelectResultFrame::Result() const
{
    return FQuery != nullptr ? FQuery->Result : nullptr;
}

QString TSelectResultFrame::CellText(TSelectField *AField)
{
    if (AField == nullptr)
        return QString();
    // The display text wins where there is one. An empty display text falls back to the stored
    // text, which is why FormatDisplayTexts empties the stored text of a date that is to show
    // nothing.
    return AField->DisplayText.isEmpty() ? AField->Text : AField->DisplayText;
}

const QString &TSelectResultFrame::ShownText(TSelectField *AField)
{
    // Returned for a missing field, so that the reference still refers to something after the
    // call. A reference to a field's text holds until that field is changed.
    static const QString none;
    if (AField == nullptr)
        return none;
    return AField->DisplayText.isEmpty() ? AField->Text : AField->DisplayText;
}

std::int32_t TSelectResultFrame::RowId(TSelectRecord *ARow)
{
    // 0 stands for no id: no row, no id column, no such field, or a text that cannot be read.
    if (ARow == nullptr || FIdColumn == 0)
        return 0;
    TSelectField *field = ARow->FieldBySymbol(FIdColumn);
    return field != nullptr ? static_cast<std::int32_t>(SafeInt64(field->Text)) : 0;
}

// ---- rows on screen

void TSelectResultFrame::BeginRowsUpdate()
{
    // Calls may nest; the outermost pair alone resets the model. A reset in the middle of a load
    // would let the view read columns and rows that do not fit together.
    if (FUpdateDepth++ == 0)
        FModel->BeginReset();
}

void TSelectResultFrame::EndRowsUpdate()
{
    // An inner call just counts down. Widths left pending by SetupColumns wait for the outermost
    // end.
    if (--FUpdateDepth > 0)
        return;
    FModel->EndReset();
    // The header forgets its section sizes on a reset; they are given afterwards, each at least
    // the room of the rows now shown.
    if (!FPendingWidths.empty())
        ApplyWidths(WithMinimumWidths(FPendingWidths));
    else if (FPendingRatios)
        ApplyColumnRatios();
    FPendingWidths.clear();
    FPendingRatios = false;
}

void TSelectResultFrame::ApplyWidths(const std::vector<int> &AWidths)
{
    // Marks the widths as the program's own, so that the header's signal does not record them as
    // dragged by the user; the flag goes back to its former value even on an exception.
    const QScopedValueRollback giving(FGivingWidths, true);
    QHeaderView *header = List->horizontalHeader();
    const int n = std::min(static_cast<int>(AWidths.size()), header->count());
    for (int i = 0; i < n; ++i)
        header->resizeSection(i, AWidths[static_cast<std::size_t>(i)]);
}

// Takes the query's result into the list. The order matters: texts before filters, filters before
// sorting, sorting before numbering, and all of it inside one reset. Header buttons, sums and the
// handlers follow when the reset is over and the sections have their widths.
void TSelectResultFrame::LoadFromQuery()
{
    TWaitCursor cursor;
    TSelectResult *result = Result();
    BeginRowsUpdate();
    FListCleared = false;
    FRows.clear();
    FMeasures->Forget();
    FImageIndexes.clear();
    {
        // Ends the reset even if a step throws. It is declared before the guard of FLoading and so
        // runs after it: by the time the widths are given, FLoading is off and the header's
        // signals are heeded again.
        const TScopeExit endUpdate([this] { EndRowsUpdate(); });
        auto notLoadingOnError = qScopeGuard([this] { FLoading = false; });
        // Comes first because it also empties the stored text of empty dates, and the filters read
        // their values from the fields below.
        FormatDisplayTexts();
        SyncHeaderFilters();
        for (TListFilter *filter : FFilters) {
            // The same column may stand at another place in the new result, so the index is looked
            // up by symbol at each load; -1 marks a column that is gone.
            filter->FColumnIndex = result != nullptr ? result->IndexOfColumn(filter->FColumn) : -1;
            if (filter->FFilterWnd != nullptr) {
                filter->FFilterWnd->LoadValues(result, filter->FColumn);
                const QString alias = result != nullptr ? result->GetColumnAlias(filter->FColumnIndex) : QString();
                filter->FFilterWnd->SetDescription((alias + u':').toUtf8());
            }
        }
        if (FSearchEnabled && FSearchPanel != nullptr && result != nullptr)
            FSearchPanel->SetColumns(result, FHiddenColumns);
        if (FAutoAlign && result != nullptr) {
            std::vector<Qt::Alignment> alignments;
            for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
                const std::int32_t symbol = result->GetColumnSymbol(i);
                // Skips the same columns as SetupColumns. The alignments are matched by count and
                // place, so a different rule here would shift them or have them ignored.
                if (FHiddenColumns.Contains(static_cast<unsigned>(symbol)) || (symbol == FIdColumn && !FShowIdColumn))
                    continue;
                switch (result->GetColumnType(i)) {
                case ctDate:
                case ctDateTime:
                case ctTime:
                case ctInteger:
                case ctUnsignedInteger:
                case ctDouble:
                case ctBoolean:
                case ctDisplayText:
                    alignments.push_back(Qt::AlignHCenter);
                    break;
                case ctCurrency:
                    alignments.push_back(Qt::AlignRight);
                    break;
                default:
                    alignments.push_back(Qt::AlignLeft);
                    break;
                }
            }
            SetColumnAlignments(&alignments);
        }
        {
            const QScopedValueRollback loading(FLoading, true);
            SetupColumns();
            ApplyFilters();
            FSortColumn = 0;
            if (FQuery != nullptr && result != nullptr) {
                // The query tells its order in two ways: in mode 2 the value is a column's place
                // in the result and is turned into a symbol, in mode 1 it is the symbol itself. In
                // any other mode the list starts unsorted.
                if (FQuery->GetOrderMode() == 2)
                    FSortColumn = result->GetColumnSymbol(FQuery->GetOrderValue());
                else if (FQuery->GetOrderMode() == 1)
                    FSortColumn = FQuery->GetOrderValue();
            }
            FSortColumnIndex = result != nullptr && FSortColumn != 0 ? result->IndexOfColumn(FSortColumn) : -1;
            FAscending = FQuery != nullptr ? FQuery->IsAscending() : true;
        }
        // Stands outside the block above because Sort returns at once while FLoading is set.
        // Numbering follows it, so that the numbers run in the order shown.
        Sort();
        NumberRows();
        notLoadingOnError.dismiss();
    }
    // Needs the section positions, which are right just after EndRowsUpdate has given the widths.
    PlaceHeaderFilters();
    CreateSumCells();
    UpdateSums();
    if (FSearchPanel != nullptr)
        FSearchPanel->Reset();
    FillItems();
    DoRowsLoaded();
    DoSelectionChange();
}

void TSelectResultFrame::Reselect(bool AKeepQuery)
{
    // Remembers the first selected record by its id, since its pointer does not outlast the run of
    // the query. If the record is missing afterwards or filtered out, nothing is selected; ids of
    // 0 and below are not looked for.
    std::int32_t id = -1;
    if (FIdColumn != 0 && GetSelCount() > 0)
        id = RowId(GetSelectedRow(0));
    if (!AKeepQuery && FQuery != nullptr) {
        // The run frees the rows' records: the view lets go of them first.
        BeginRowsUpdate();
        FRows.clear();
        EndRowsUpdate();
        FQuery->Execute();
    }
    LoadFromQuery();
    if (id > 0) {
        const std::int32_t row = RowOfId(IdFieldIndex(), id);
        if (row >= 0)
            SelectRowByIndex(row);
        ScrollToFirstSelected();
    }
    UpdateSums();
}

void TSelectResultFrame::SetupColumns()
{
    // Opens its own reset when called alone and joins the caller's one when called from
    // LoadFromQuery.
    const bool ownUpdate = FUpdateDepth == 0;
    if (ownUpdate)
        BeginRowsUpdate();
    QHeaderView *header = List->horizontalHeader();
    // The sizes are read now, because the header loses them when the reset ends.
    std::vector<int> remembered;
    for (int i = 0; i < header->count(); ++i)
        remembered.push_back(header->sectionSize(i));
    FColumnSymbols.clear();
    FColumnIndexes.clear();
    // The measured cells are kept by list column, and the list columns are about to change.
    FMeasures->Cells.clear();
    FColumnCaptions.clear();
    FListAlignments.clear();
    TSelectResult *result = Result();
    const int space = List->fontMetrics().horizontalAdvance(u' ');
    if (result != nullptr)
        for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
            const std::int32_t symbol = result->GetColumnSymbol(i);
            if (FHiddenColumns.Contains(static_cast<unsigned>(symbol)) || (symbol == FIdColumn && !FShowIdColumn))
                continue;
            QString caption = result->GetColumnAlias(i);
            if (TListFilter *filter = GetHeaderFilter(symbol);
                filter != nullptr && filter->FFilterWnd != nullptr && space > 0) {
                // Room for the filter button is made with leading spaces: a button 18 wide and a
                // space of 4 give 4 spaces. Above 100 dpi one space is left out.
                int n = filter->FFilterWnd->width() / space;
                if (logicalDpiX() > 100)
                    --n;
                caption = QString(std::max(0, n), u' ') + caption;
            }
            FColumnSymbols.push_back(symbol);
            FColumnIndexes.push_back(i);
            FColumnCaptions.append(caption);
            FListAlignments.push_back(Qt::AlignLeft);
        }
    ApplyColumnAlignments();
    FPendingWidths.clear();
    FPendingRatios = false;
    // The number of columns alone decides. With the same number the sizes on screen are kept,
    // including those set by hand; with another number the marks of hand-set columns go, and the
    // stored ratios are used if there is one for each column.
    if (!FColumnSymbols.empty() && FColumnSymbols.size() == remembered.size()) {
        FPendingWidths = remembered;
    } else {
        FHandWidths.clear();
        if (FColumnSymbols.size() == FColumnRatios.size())
            FPendingRatios = true;
    }
    if (ownUpdate)
        EndRowsUpdate();
}

std::int32_t TSelectResultFrame::GetVisibleColumnCount()
{
    // Counts from the result and not from FColumnSymbols, because FormatDisplayTexts asks before
    // SetupColumns has filled that list.
    TSelectResult *result = Result();
    if (result == nullptr)
        return 0;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
        const std::int32_t symbol = result->GetColumnSymbol(i);
        if (!FHiddenColumns.Contains(static_cast<unsigned>(symbol)) && !(symbol == FIdColumn && !FShowIdColumn))
            ++count;
    }
    return count;
}

bool TSelectResultFrame::CanFormatCell(TSelectResult *AResult, std::int32_t ARow, std::int32_t AColumn)
{
    bool format = true;
    // Without a handler every cell is formatted; a handler may refuse single cells, which then
    // show the text they have.
    if (OnCanFormatCell)
        OnCanFormatCell(this, AResult, ARow, AColumn, format);
    return format;
}

QString TSelectResultFrame::FormatNumberText(const QString &AValue, std::int32_t ADecimals)
{
    std::int32_t decimals = ADecimals;
    // A negative count means as many decimals as the stored text has: "12.345" gives 6 - 2 - 1 =
    // 3, and "12" gives 0.
    if (decimals < 0) {
        const qsizetype point = AValue.indexOf(u'.');
        decimals = point < 0 ? 0 : static_cast<std::int32_t>(AValue.size() - point - 1);
    }
    const double value = SafeReal([&] { return DBStringToFloat(AValue); });
    return QString::fromUtf8(FloatToNumberText(value, decimals, true, false));
}

// Fills DisplayText for the columns that need another form than the stored one, and notes the
// longest text of date, time and number columns for ColumnRooms. The work is done once per
// distinct value: neighbouring cells, then the column's own map, then the memo kept between
// fillings are asked before a text is made.
void TSelectResultFrame::FormatDisplayTexts()
{
    TSelectResult *result = Result();
    if (result == nullptr)
        return;
    // The decimals are given per visible column. If their number does not match, number columns
    // keep the stored text.
    const bool decimalsMatch = static_cast<std::size_t>(GetVisibleColumnCount()) == FColumnDecimals.size();
    TDisplayTextMemo &memo = *FDisplayTexts;
    memo.Check();
    const std::int32_t records = result->GetRecordCount();
    std::vector<qsizetype> &longestShown = FMeasures->Longest;
    // -1 stays for the columns passed over below, and makes ColumnRooms look at the rows itself.
    longestShown.assign(static_cast<std::size_t>(std::max(0, result->GetColumnCount())), -1);
    std::size_t j = 0;
    for (std::int32_t c = 0; c < result->GetColumnCount(); ++c) {
        const std::int32_t symbol = result->GetColumnSymbol(c);
        if (FHiddenColumns.Contains(static_cast<unsigned>(symbol)) || (symbol == FIdColumn && !FShowIdColumn))
            continue;
        const std::int32_t type = result->GetColumnType(c);
        // Counted for each visible column before the type is looked at, because FColumnDecimals
        // has an entry for the columns that need none as well.
        const std::size_t decimalsIndex = j++;
        if (type != ctText && type != ctDate && type != ctDateTime && type != ctTime && type != ctBoolean
            && !((type == ctDouble || type == ctCurrency) && decimalsMatch))
            continue;
        // One text per distinct value, looked up by the place of the value's text, which the
        // cells of one value share: a null text marks an empty date, time or date-time.
        QHash<TTextPlace, QString> made;
        QHash<TTextPlace, QString> unbroken;
        TTextPlace lastPlace;
        QString lastMade;
        // The length of the column's longest text, which its room needs when it is longer than
        // the sample of its form.
        qsizetype longest = 0;
        for (std::int32_t i = 0; i < records; ++i) {
            if (OnCanFormatCell && !CanFormatCell(result, i, c)) {
                // A refused cell still shows a text, so its length counts for the column's room.
                longest = std::max(longest, ShownText(result->GetRecord(i)->GetField(c)).size());
                continue;
            }
            TSelectField *field = result->GetRecord(i)->GetField(c);
            if (field == nullptr)
                continue;
            if (type == ctText) {
                // A text typed or imported here breaks its lines with LF alone.
                if (!field->Text.contains(u'\n') && !field->Text.contains(u'\r')) {
                    // Assigning shares the characters instead of copying them, so a long text
                    // without line breaks costs no second copy.
                    field->DisplayText = field->Text;
                    continue;
                }
                const TTextPlace place(field->Text);
                auto found = unbroken.constFind(place);
                if (found == unbroken.constEnd())
                    found = unbroken.insert(place, ReplaceLineBreaks(field->Text, QStringLiteral(" ")));
                field->DisplayText = *found;
                continue;
            }
            const TTextPlace place(field->Text);
            // Neighbouring records often hold one value.
            if (place == lastPlace) {
                // Null and empty differ here. Null means that the value shows nothing, and the
                // stored text is emptied, or CellText would fall back to it and show the raw date.
                if (lastMade.isNull())
                    field->Text.clear();
                else
                    field->DisplayText = lastMade;
                continue;
            }
            auto found = made.constFind(place);
            if (found == made.constEnd()) {
                const std::int32_t decimals =
                    type == ctDouble || type == ctCurrency ? FColumnDecimals[decimalsIndex] : 0;
                QString text;
                if (type == ctBoolean)
                    text = BoolToYesNoText(SafeInt64(field->Text) != 0);
                else
                    text =
                        memo.Get({field->Text, type, decimals}, [&] { return DisplayTextOf(*field, type, decimals); });
                // Numbers and yes/no values must not end in the null case, which would wipe their
                // stored text; an empty text that is not null leaves it alone.
                if (text.isNull() && type != ctDate && type != ctDateTime && type != ctTime)
                    text = QStringLiteral("");
                // Looking at new texts alone is enough, as a repeated value has the length it had
                // the first time.
                longest = std::max(longest, text.size());
                found = made.insert(place, text);
            }
            lastPlace = place;
            lastMade = *found;
            if (found->isNull())
                field->Text.clear();
            else
                field->DisplayText = *found;
        }
        // Text and yes/no columns keep -1: their room is found from widths and not from the number
        // of characters.
        if (type != ctText && type != ctBoolean)
            longestShown[static_cast<std::size_t>(c)] = longest;
    }
}

QString TSelectResultFrame::DisplayTextOf(TSelectField &AField, std::int32_t AType, std::int32_t ADecimals)
{
    // Dates and times that read as 0.0 give a null text. SafeReal returns the same 0.0 for a text
    // that cannot be read, so both cases show as an empty cell.
    switch (AType) {
    case ctDouble:
    case ctCurrency:
        return FormatNumberText(AField.Text, ADecimals);
    case ctDate: {
        const TDateTime d = SafeReal([&] { return AField.AsDate(); });
        return d != 0.0 ? DateText(d) : QString();
    }
    case ctDateTime: {
        const TDateTime d = SafeReal([&] { return AField.AsDateTime(); });
        return d != 0.0 ? DateText(d) + u' ' + TimeText(d) : QString();
    }
    case ctTime: {
        const TDateTime d = SafeReal([&] { return AField.AsTime(); });
        return d != 0.0 ? TimeText(d) : QString();
    }
    default:
        return QString();
    }
}

bool TSelectResultFrame::HasRowNumbers()
{
    // Row numbers take the place of the id in the first column, so they need the id column to be
    // shown and to stand first.
    return !FColumnSymbols.empty() && FRowNumbers && FColumnSymbols.front() == FIdColumn;
}

void TSelectResultFrame::NumberRows()
{
    if (!HasRowNumbers() || FColumnIndexes.empty())
        return;
    const std::int32_t index = FColumnIndexes.front();
    // Writes the display text alone; the stored text keeps the id, which RowId and RowOfId read.
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (TSelectField *field = FRows[i]->GetField(index))
            field->DisplayText = QString::number(i + 1);
    // Inside a reset the view reads everything anew anyway, and a change of single rows may not be
    // announced there.
    if (FUpdateDepth == 0)
        FModel->RowsChanged(0, static_cast<int>(FRows.size()) - 1, 0);
}

void TSelectResultFrame::RefreshRows()
{
    TWaitCursor cursor;
    // The rows the filters bring in get the room of their texts, as on a load.
    const std::vector<int> widths = ColumnWidths();
    BeginRowsUpdate();
    {
        // Runs when filtering and sorting are over, and also if one of them throws. The numbers go
        // in before the reset ends, so the view reads them with the rows.
        const TScopeExit endUpdate([this, &widths] {
            NumberRows();
            // A filter leaves the columns alone, so the widths from before the reset are given
            // back, and EndRowsUpdate raises them where the new rows need more.
            if (FPendingWidths.empty() && !FPendingRatios)
                FPendingWidths = widths;
            EndRowsUpdate();
        });
        {
            const QScopedValueRollback loading(FLoading, true);
            ApplyFilters();
        }
        // Outside the FLoading block, since Sort does nothing while the flag is set.
        Sort();
    }
    PlaceHeaderFilters();
    FillItems();
    DoRowsLoaded();
}

void TSelectResultFrame::ClearRows()
{
    BeginRowsUpdate();
    FListCleared = true;
    EndRowsUpdate();
}

TSelectRecord *TSelectResultFrame::GetRowRecord(std::int32_t AIndex)
{
    // AIndex has to lie between 0 and GetRowCount() - 1; it is not checked here.
    return FRows[static_cast<std::size_t>(AIndex)];
}

std::int32_t TSelectResultFrame::GetRowCount()
{
    return static_cast<std::int32_t>(FRows.size());
}

std::int32_t TSelectResultFrame::GetColumnSymbol(std::int32_t AIndex)
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FColumnSymbols.size())
        return 0;
    return FColumnSymbols[static_cast<std::size_t>(AIndex)];
}

QFont TSelectResultFrame::GetListFont()
{
    return List->font();
}

bool TSelectResultFrame::GetMultiSelect()
{
    return List->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TSelectResultFrame::SetMultiSelect(bool AValue)
{
    List->setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TSelectResultFrame::SetPopupMenu(QMenu *AMenu)
{
    List->setContextMenuPolicy(AMenu != nullptr ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // The former menu is unhooked first, or one click would open both menus. A null menu also
    // hands the context menu event back to the widget's default handling.
    disconnect(List, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (AMenu != nullptr)
        ConnectCommand(List, &QWidget::customContextMenuRequested, AMenu,
                       [this, AMenu](const QPoint &APos) { AMenu->popup(List->viewport()->mapToGlobal(APos)); });
}

bool TSelectResultFrame::GetColumnClick()
{
    return List->horizontalHeader()->sectionsClickable();
}

void TSelectResultFrame::SetColumnClick(bool AValue)
{
    List->horizontalHeader()->setSectionsClickable(AValue);
}

void TSelectResultFrame::DeleteRecord(TSelectRecord *ARow)
{
    const std::int32_t index = IndexOfRecord(ARow);
    if (index < 0)
        return;
    // The model's remove signals, rather than a reset, let the selection and the scroll position
    // of the other rows survive.
    FModel->BeginRemove(index);
    FRows.erase(FRows.begin() + index);
    FModel->EndRemove();
    // The records after it move up in the result: the rows are told apart by their records
    // until the filters choose them again.
    FMeasures->Forget();
    // The row leaves the list before the record leaves the result, so the view has no chance to
    // ask for a record that is being taken out.
    if (TSelectResult *result = ARow->Result)
        result->Remove(ARow);
}

// ---- column layout

int TSelectResultFrame::UsableListWidth()
{
    // The width of a vertical scroll bar is taken off whether or not one is shown, so the columns
    // need not change when rows come or go.
    return List->width() - List->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List)
           - 3 * List->frameWidth();
}

std::vector<int> TSelectResultFrame::WidthsFromRatios(const std::vector<double> &ARatios, int ACount, int AWidth)
{
    std::vector<int> widths;
    if (ACount <= 0)
        return widths;
    // Ratios that do not match the columns in number, or of which one is zero, are not used; all
    // columns then get the same width, rounded down.
    bool equal = static_cast<int>(ARatios.size()) != ACount;
    for (double ratio : ARatios)
        if (ratio == 0.0)
            equal = true;
    if (equal) {
        widths.assign(static_cast<std::size_t>(ACount), AWidth / ACount);
        return widths;
    }
    double sum = 0;
    int given = 0;
    for (int i = 0; i < ACount; ++i) {
        const double ratio = ARatios[static_cast<std::size_t>(i)];
        sum += ratio;
        if (i < ACount - 1) {
            const int w = static_cast<int>(std::floor(AWidth * ratio + 0.5));
            widths.push_back(w);
            given += w;
        } else
            widths.push_back(static_cast<int>(std::floor(AWidth * sum + 0.5)) - given);
    }
    return widths;
}

// Finds for each column the least room it should have and the room that shows its widest value
// whole. With ABound the question is about every record and is answered from widths already known;
// if one is missing, nothing is returned. Without ABound the rows shown are measured as needed and
// there is always an answer, which WithMinimumWidths relies on.
std::optional<std::vector<TSelectResultFrame::TColumnRoom>> TSelectResultFrame::ColumnRooms(std::size_t ACount,
                                                                                            bool ABound)
{
    TColumnMeasures &measures = *FMeasures;
    TTextWidths &widths = *measures.Widths;
    widths.Check(List->font());
    // The width table is shared, and a grid with another font may have refilled it since. The
    // count tells this grid that its own stored widths come from a font no longer held there.
    if (measures.FontChanges != widths.FontChanges()) {
        measures.Cells.clear();
        measures.Before.clear();
        measures.Columns.clear();
        measures.FontChanges = widths.FontChanges();
    }
    QHeaderView *header = List->horizontalHeader();
    if (header->font() != measures.HeaderFont || header->font().resolveMask() != measures.HeaderFont.resolveMask()) {
        measures.Columns.clear();
        measures.HeaderFont = header->font();
    }
    measures.Cells.resize(FColumnIndexes.size());
    measures.Columns.resize(ACount);
    // Texts are elided on their exact, fractional width: whole pixels are rounded up.
    const auto advance = [&widths](const QString &AText) { return static_cast<int>(std::ceil(widths.Of(AText))); };
    TSelectResult *result = Result();
    const bool decimalsMatch = FColumnDecimals.size() == FColumnIndexes.size();
    // The spaces measured apart from the text: a pixel for the rounding of the two.
    const int spaces = static_cast<int>(std::ceil(widths.Spaces())) + 1;
    const std::int32_t records = result != nullptr ? result->GetRecordCount() : 0;
    const std::vector<std::int32_t> &shown = measures.Shown;
    // Shown holds ascending record indexes, so its last one is the greatest and the single test
    // covers them all. After DeleteRecord it is empty while rows remain, and the rows are then
    // walked through FRows.
    const bool indexed = result != nullptr && shown.size() == FRows.size() && (shown.empty() || shown.back() < records);
    // Row numbers change with the rows shown.
    const bool numbered = HasRowNumbers();
    std::vector<TColumnRoom> rooms(ACount);
    for (std::size_t column = 0; column < ACount; ++column) {
        TColumnMeasures::TColumn &memo = measures.Columns[column];
        const QString caption = column < std::size_t(FColumnCaptions.size()) ? FColumnCaptions.at(qsizetype(column))
                                                                              : QString();
        // The caption is measured again when it changes or when no room has been found yet; a
        // change of the header's font clears these entries above.
        if (caption != memo.Caption || memo.CaptionRoom == 0) {
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            memo.Caption = caption;
            memo.CaptionRoom = std::max(header->sectionSizeHint(int(column)),
                                        static_cast<int>(std::ceil(QFontMetricsF(header->font()).horizontalAdvance(caption)))
                                            + 2 * margin + 2);
        }
        const int captionRoom = memo.CaptionRoom;
        // The caption's room stands for a column without data and for one sized by hand, whose
        // width WithMinimumWidths takes as it is.
        rooms[column] = {captionRoom, captionRoom};
        if (result == nullptr || column >= FColumnIndexes.size()
            || (column < FHandWidths.size() && FHandWidths[column]))
            continue;
        const std::int32_t index = FColumnIndexes[column];
        const std::int32_t type = result->GetColumnType(index);
        // A wide date (two-digit day and month), a time and an amount with a thousands group,
        // shown as the list shows such values.
        QString sample;
        std::int32_t decimals = 0;
        // Three ways to find a column's room: by the longest text for digits, by the widest text
        // shown whole, or by a width that may be cut down to a few words.
        enum { kDigits, kWhole, kFree } kind = kDigits;
        switch (type) {
        case ctDate:
            sample = QStringLiteral("2026-12-28");
            break;
        case ctDateTime:
            sample = QStringLiteral("2026-12-28 23:58:58");
            break;
        case ctTime:
            sample = QStringLiteral("23:58:58");
            break;
        case ctDouble:
        case ctCurrency:
            // Without matching decimals FormatDisplayTexts left the numbers as stored, so a
            // formatted sample would say nothing about their length; the rows are looked at
            // instead.
            if (decimalsMatch) {
                sample = QStringLiteral("12345.67");
                decimals = FColumnDecimals[column];
            }
            break;
        case ctInteger:
        case ctUnsignedInteger:
            break;
        default:
            kind = FWholeTextColumns.Contains(static_cast<unsigned>(FColumnSymbols[column])) ? kWhole : kFree;
            break;
        }
        // A space on either side whatever the alignment; the cell's text room is the section
        // less the grid line and the delegate's one pixel.
        int extra = 2;
        // The first column also holds the check square and the image; the amounts are those by
        // which the delegate moves the text.
        if (column == 0) {
            const int rowHeight = List->verticalHeader()->defaultSectionSize();
            if (FCheckMarks)
                extra += rowHeight;
            if (FSmallImages != nullptr)
                extra += std::min(16, rowHeight - 2) + 2;
        }
        // The largest of what AOf makes of a cell's text over the rows shown (with ABound over
        // every record), and the record that holds it; nothing where it is not known.
        // AOf of a text column is the width of the text, which is kept for the next load.
        const auto largest = [&](auto &&AOf) -> std::optional<std::pair<float, TSelectRecord *>> {
            // Widths are kept by record just where the text depends on the record alone. A row
            // number depends on the place in the list, so that column is measured row by row
            // below.
            if (indexed && !(numbered && column == 0)) {
                TColumnMeasures::TCells &cells = measures.Cells[column];
                // Another number of records or another result column behind this list column makes
                // the stored widths meaningless, so all of them start as unknown.
                if (cells.Cells.size() != static_cast<std::size_t>(records) || cells.Index != index)
                    cells = {std::vector<float>(static_cast<std::size_t>(records),
                                                std::numeric_limits<float>::quiet_NaN()),
                             0, -1, -1, index, {}};
                const bool keep = kind != kDigits;
                TColumnMeasures::TBefore *before = nullptr;
                if (keep && column < measures.Before.size() && measures.Before[column].Index == index)
                    before = &measures.Before[column];
                if (ABound) {
                    // One record never shown so far is enough to leave the question open: its text
                    // may be the widest.
                    if (cells.Known < records)
                        return std::nullopt;
                    return std::pair(cells.Most, cells.MostAt >= 0 ? result->GetRecord(cells.MostAt) : nullptr);
                }
                TColumnMeasures::TTexts taken;
                if (keep)
                    taken.Taken.reserve(shown.size());
                float most = -1;
                std::int32_t mostAt = -1;
                for (const std::int32_t i : shown) {
                    float &cell = cells.Cells[static_cast<std::size_t>(i)];
                    const bool known = !std::isnan(cell);
                    // In a text column the text is read even where its width is known, because the
                    // list for the next load has to hold all rows shown, in their order.
                    if (!known || keep) {
                        const QString &text = ShownText(result->GetRecord(i)->GetField(index));
                        if (!known) {
                            const float *kept = before != nullptr ? before->Same(i, text) : nullptr;
                            // The order of cost: the width known for this record, then the one
                            // from before the load if the text is the same, then a new measuring.
                            cell = kept != nullptr ? *kept : AOf(text);
                        }
                        if (keep)
                            taken.Add(i, text, cell);
                    }
                    if (!known) {
                        ++cells.Known;
                        // Two maxima are kept: cells.Most over all records seen so far, for the
                        // ABound question, and most over the rows shown now, for this answer.
                        if (cell > cells.Most) {
                            cells.Most = cell;
                            cells.MostAt = i;
                        }
                    }
                    if (cell > most) {
                        most = cell;
                        mostAt = i;
                    }
                }
                // Stored after the loop, when the list is complete, and handed to Before by the
                // next Forget.
                if (keep)
                    cells.Taken = std::move(taken);
                return std::pair(most, mostAt >= 0 ? result->GetRecord(mostAt) : nullptr);
            }
            if (ABound)
                return std::nullopt;
            float most = -1;
            TSelectRecord *at = nullptr;
            for (TSelectRecord *row : FRows) {
                const float value = AOf(ShownText(row->GetField(index)));
                if (value > most) {
                    most = value;
                    at = row;
                }
            }
            return std::pair(most, at);
        };
        if (kind == kDigits) {
            QString longest;
            // The sample goes through the same formatting as the cells, so it has the separators
            // and the date order of the regional settings.
            if (!sample.isEmpty())
                longest = FDisplayTexts->Get({sample, type, decimals}, [&] {
                    TSelectField field(sample);
                    return DisplayTextOf(field, type, decimals);
                });
            // The digits of a font are as wide as each other: the longest text is the widest.
            // No row is looked at where no text of the column is longer than the sample.
            const qsizetype known = static_cast<std::size_t>(index) < measures.Longest.size()
                                        ? measures.Longest[static_cast<std::size_t>(index)]
                                        : -1;
            // The rows are looked at if the longest length is unknown, or if some record has a
            // text longer than the sample; that record may be filtered out, so the sample can
            // still win.
            if (known < 0 || known > longest.size()) {
                const auto found = largest([](const QString &AText) { return float(AText.size()); });
                if (!found)
                    return std::nullopt;
                if (found->second != nullptr && found->first > longest.size())
                    longest = ShownText(found->second->GetField(index));
            }
            if (longest != memo.Longest || memo.LongestRoom == 0) {
                memo.Longest = longest;
                memo.LongestRoom = advance(u' ' + longest + u' ');
            }
            // Both rooms are the same here, which keeps a number or a date from being given less
            // than it needs.
            const int cell = std::max(captionRoom, memo.LongestRoom + extra);
            rooms[column] = {cell, cell};
            continue;
        }
        const auto found = largest([&](const QString &AText) { return widths.Of(AText); });
        if (!found)
            return std::nullopt;
        // With no rows the largest is -1, which would take a pixel off the room; it counts as an
        // empty text.
        const float widest = std::max(0.0f, found->first);
        const int whole = std::max(captionRoom, static_cast<int>(std::ceil(widest)) + spaces + extra);
        if (kind == kWhole) {
            rooms[column] = {whole, whole};
            continue;
        }
        // With an average character of 6, 7 for the spaces and 2 extra this is 129: a column
        // needing 300 may then be cut to 129, and one needing 90 keeps 90.
        const int words = 20 * widths.AverageChar() + spaces + extra;
        rooms[column] = {std::max(captionRoom, std::min(whole, words)), whole};
    }
    return rooms;
}

namespace {

// The letters of the widest text a column shows whole in a list that scrolls sideways.
constexpr int KWholeTextLetters = 60;

} // namespace

// Raises columns that are too narrow for their values and takes the pixels from columns that have
// more than they need. Example: widths 200 and 200, needs 100 and, for a long text, 150 at least
// and 400 whole. The spare room of 150 brings the second minimum to 300, the first column gives
// 100, and the result is 100 and 300.
std::vector<int> TSelectResultFrame::WithMinimumWidths(std::vector<int> AWidths)
{
    const std::size_t n = std::min(AWidths.size(), static_cast<std::size_t>(List->horizontalHeader()->count()));
    const auto handSet = [this](std::size_t AColumn) { return AColumn < FHandWidths.size() && FHandWidths[AColumn]; };
    // Where every record's texts are known and each column has the room of the widest of them
    // all, no choice of rows wants more.
    if (const auto bound = ColumnRooms(n, true)) {
        bool roomy = true;
        for (std::size_t i = 0; i < n && roomy; ++i)
            roomy = handSet(i) || AWidths[i] >= (*bound)[i].Whole;
        if (roomy)
            return AWidths;
    }
    // Not empty, since the question is asked without ABound. Here the rows shown are measured if
    // their widths are not known.
    std::vector<TColumnRoom> rooms = *ColumnRooms(n);
    std::int64_t room = 0, wanted = 0, least = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A column sized by hand takes what it was given and spares nothing.
        if (handSet(i))
            rooms[i] = {AWidths[i], AWidths[i]};
        // The room is what the given widths leave above the least ones and may be negative; wanted
        // is what all columns together would need beyond that to show every value whole.
        room += AWidths[i] - rooms[i].Least;
        wanted += rooms[i].Whole - rooms[i].Least;
        least += rooms[i].Least;
    }
    // Every value whole where the list has the room for them all; else each text a few words
    // and as much more of the rest as the room left allows, in proportion. Where the few words
    // alone pass the list's width, it scrolls sideways whatever the columns are given: a text
    // then has the room of its widest value, up to a bound that keeps one very long text from
    // taking more than the list shows at once.
    const int usable = UsableListWidth();
    const bool scrolls = least > usable;
    const int bound = scrolls ? std::min(KWholeTextLetters * List->fontMetrics().averageCharWidth(), usable) : 0;
    std::vector<int> minimum(n);
    std::int64_t deficit = 0, spare = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t more = rooms[i].Whole - rooms[i].Least;
        // A list that has to scroll gives up sharing: each column gets its whole value, cut at the
        // bound but not below its least room. Otherwise wanted is above zero wherever it divides,
        // since a room below wanted that is also positive requires it.
        if (scrolls)
            minimum[i] = std::max(rooms[i].Least, std::min(rooms[i].Whole, bound));
        else
            minimum[i] = rooms[i].Least
                         + static_cast<int>(room >= wanted ? more : room > 0 ? more * room / wanted : 0);
        // The missing and the spare pixels are added up apart, so that the columns with room can
        // pay in proportion to what they have left.
        if (AWidths[i] < minimum[i])
            deficit += minimum[i] - AWidths[i];
        else
            spare += AWidths[i] - minimum[i];
    }
    if (deficit == 0)
        return AWidths;
    // What the spare columns cannot give widens the list, which then scrolls sideways.
    const std::int64_t taken = std::min(deficit, spare);
    std::int64_t handed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (AWidths[i] < minimum[i]) {
            AWidths[i] = minimum[i];
        } else if (spare > 0) {
            // Shares are rounded down, so a column stays at or above its minimum and the shares
            // together do not exceed taken.
            const std::int64_t share = (AWidths[i] - minimum[i]) * taken / spare;
            AWidths[i] -= static_cast<int>(share);
            handed += share;
        }
    }
    // The pixels the shares rounded away, one each from the columns that still spare some.
    for (std::size_t i = 0; i < n && handed < taken; ++i)
        if (AWidths[i] > minimum[i]) {
            // Without this step the list would end up a few pixels wider than before, enough to
            // bring up a horizontal scroll bar.
            --AWidths[i];
            ++handed;
        }
    return AWidths;
}

std::vector<int> TSelectResultFrame::ColumnWidths() const
{
    const QHeaderView *header = List->horizontalHeader();
    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(header->count()));
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(header->sectionSize(i));
    return widths;
}

void TSelectResultFrame::StoreColumnRatios()
{
    QHeaderView *header = List->horizontalHeader();
    if (header->count() == 0)
        return;
    // At least 1, so that a list not laid out yet does not lead to a division by zero.
    const double width = std::max(1, UsableListWidth());
    FColumnRatios.clear();
    for (int i = 0; i < header->count(); ++i)
        FColumnRatios.push_back(header->sectionSize(i) / width);
}

void TSelectResultFrame::ApplyColumnRatios()
{
    const int count = List->horizontalHeader()->count();
    if (count == 0)
        return;
    // A scaling still waiting for the timer would start from the width before the resize and
    // change the sizes just given.
    StopResizeTimer();
    // The ratios set every column anew, so no column counts as sized by hand any more.
    FHandWidths.clear();
    ApplyWidths(WithMinimumWidths(WidthsFromRatios(FColumnRatios, count, UsableListWidth())));
}

void TSelectResultFrame::ScaleColumnsToWidth()
{
    // A widget that had no size before its first resize reports an old width of -1, and there is
    // nothing to scale from.
    if (FWidthBeforeResize <= 0)
        return;
    QHeaderView *header = List->horizontalHeader();
    // From 800 to 1000 the factor is 1.25, and a column of 120 becomes 150. It is applied to the
    // sizes on screen, so it may run just once for one series of resizes.
    const double factor = static_cast<double>(width()) / FWidthBeforeResize;
    std::vector<int> widths;
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(static_cast<int>(std::trunc(header->sectionSize(i) * factor + 0.5)));
    ApplyWidths(WithMinimumWidths(std::move(widths)));
}

void TSelectResultFrame::StoreColumnAlignments()
{
    FColumnAlignments = FListAlignments;
}

void TSelectResultFrame::ApplyColumnAlignments()
{
    // FColumnAlignments holds what was asked for and FListAlignments what is shown, one for each
    // list column. If the counts differ the request is ignored and the columns stay left-aligned.
    if (FColumnAlignments.size() == FListAlignments.size())
        FListAlignments = FColumnAlignments;
}

void TSelectResultFrame::SetColumnRatios(const std::vector<double> *ARatios)
{
    // Stores the ratios without using them; ApplyColumnRatios or a load with a new number of
    // columns does that. A null pointer leaves the stored ones.
    if (ARatios != nullptr && ARatios != &FColumnRatios)
        FColumnRatios = *ARatios;
}

void TSelectResultFrame::SetColumnAlignments(const std::vector<Qt::Alignment> *AAlignments)
{
    if (AAlignments != nullptr && AAlignments != &FColumnAlignments)
        FColumnAlignments = *AAlignments;
}

void TSelectResultFrame::SetColumnDecimals(const std::vector<std::int32_t> *ADecimals)
{
    // Takes effect at the next load, when the display texts are made; one entry is expected for
    // each visible column.
    if (ADecimals != nullptr && ADecimals != &FColumnDecimals)
        FColumnDecimals = *ADecimals;
}

void TSelectResultFrame::FillColumnDecimals(std::int32_t AValue, std::int32_t ACount)
{
    FColumnDecimals.assign(static_cast<std::size_t>(std::max(0, ACount)), AValue);
}

void TSelectResultFrame::GetColumnRatios(std::vector<double> &ARatios)
{
    // Reads the header first, so the caller gets the widths as they are now, with what the user
    // has dragged.
    StoreColumnRatios();
    ARatios = FColumnRatios;
}

void TSelectResultFrame::GetColumnAlignments(std::vector<Qt::Alignment> &AAlignments)
{
    StoreColumnAlignments();
    AAlignments = FColumnAlignments;
}

void TSelectResultFrame::GetColumnDecimals(std::vector<std::int32_t> &ADecimals)
{
    ADecimals = FColumnDecimals;
}

void TSelectResultFrame::SetVisibleColumns(const TColsRange &AColumns)
{
    // Rewrites the hidden set for the ids 1 to 4095 as the complement of AColumns. The list itself
    // changes at the next load, when SetupColumns reads the set.
    for (unsigned id = 1; id <= 4095; ++id) {
        if (AColumns.Contains(id))
            FHiddenColumns >> id;
        else
            FHiddenColumns << id;
    }
}

void TSelectResultFrame::resizeEvent(QResizeEvent *AEvent)
{
    QFrame::resizeEvent(AEvent);
    if (AEvent->size() == AEvent->oldSize())
        return;
    if (FResizePending)
        ResizeTimer->stop();
    else {
        // The first resize of a series alone notes the old width. From 600 to 650 to 700 within
        // the wait, the columns are scaled once by 700 / 600.
        FWidthBeforeResize = AEvent->oldSize().width();
        FResizePending = true;
    }
    ResizeTimer->start();
}

void TSelectResultFrame::ResizeTimerTimer()
{
    ResizeTimer->stop();
    FResizePending = false;
    ScaleColumnsToWidth();
}

void TSelectResultFrame::StopResizeTimer()
{
    ResizeTimer->stop();
    FResizePending = false;
}

bool TSelectResultFrame::FocusCurrentRow(Qt::FocusReason AReason)
{
    if (FRows.empty())
        return false;
    if (GetSelCount() == 0) {
        // Marked as well, so that the row the keys start from is seen and Enter acts on it.
        const QModelIndex current = List->selectionModel()->currentIndex();
        // Goes back to the row the keys stood on before, or to the first one, if nothing is
        // selected.
        SelectRowByIndex(current.isValid() ? current.row() : 0);
    } else if (!List->selectionModel()->currentIndex().isValid()) {
        // Rows may be selected without one being current, as AddToSelectionById leaves them. The
        // first selected row becomes current and the selection stays.
        SetRowFocused(std::max(IndexOfRecord(GetSelectedRow(0)), 0));
    }
    List->scrollTo(List->selectionModel()->currentIndex());
    List->setFocus(AReason);
    return true;
}

void TSelectResultFrame::focusInEvent(QFocusEvent *AEvent)
{
    QFrame::focusInEvent(AEvent);
    // Passes the focus on with its reason, so the list can tell a tab key from a click.
    List->setFocus(AEvent->reason());
}

// ---- filters

void TSelectResultFrame::AddFilter(std::int32_t AColumn, std::int32_t AKind, TListFilterBaseFrame *AWindow,
                                   std::int32_t AOption)
{
    // The frame owns the filter object; a window passed in stays with its owner unless it is a
    // header filter. AOption sets how ApplyFilters combines the filter with others: 0 has to
    // match, of those with 1 at least one, of those with 2 exactly one.
    auto *filter = new TListFilter();
    filter->FFilterWnd = AWindow;
    filter->FKind = AKind;
    filter->FColumn = AColumn;
    filter->FColumnIndex = Result() != nullptr ? Result()->IndexOfColumn(AColumn) : -1;
    filter->FOption = AOption;
    if (AWindow != nullptr) {
        AWindow->FFilter = filter;
        // Any change in the window chooses and sorts the rows anew.
        AWindow->FOnChange = [this](QObject *) { RefreshRows(); };
        // A window freed by its owner leaves the filter without a window, never dangling.
        FWindowLinks.emplace_back(
            filter, connect(AWindow, &QObject::destroyed, this, [filter] { filter->FFilterWnd = nullptr; }));
    }
    FFilters.push_back(filter);
}

// Takes out the first filter of the column. The rows stay as they are until the caller refreshes
// them.
void TSelectResultFrame::RemoveFilter(std::int32_t AColumn)
{
    auto found =
        std::find_if(FFilters.begin(), FFilters.end(), [AColumn](TListFilter *f) { return f->FColumn == AColumn; });
    if (found == FFilters.end())
        return;
    TListFilter *filter = *found;
    FFilters.erase(found);
    // The callback is cut before the window is hidden or deleted, so no change on the way can
    // reach RefreshRows.
    if (filter->FFilterWnd != nullptr)
        filter->FFilterWnd->FOnChange = nullptr;
    if (IsHeaderFilter(filter))
        DeleteFilter(filter);
    else {
        for (auto link = FWindowLinks.begin(); link != FWindowLinks.end(); ++link)
            if (link->first == filter) {
                // The connected function holds the bare filter pointer. Left in place, it would
                // write into freed memory when the window goes later.
                disconnect(link->second);
                FWindowLinks.erase(link);
                break;
            }
        if (filter->FFilterWnd != nullptr)
            filter->FFilterWnd->FFilter = nullptr;
        delete filter;
    }
}

void TSelectResultFrame::DeleteFilter(TListFilter *AFilter)
{
    if (AFilter == nullptr)
        return;
    // Finds nothing when RemoveFilter has already taken the filter out, which does no harm.
    FFilters.erase(std::remove(FFilters.begin(), FFilters.end(), AFilter), FFilters.end());
    for (auto link = FWindowLinks.begin(); link != FWindowLinks.end(); ++link)
        if (link->first == AFilter) {
            disconnect(link->second);
            FWindowLinks.erase(link);
            break;
        }
    // The window goes first and the filter after it, because a window may still look at its
    // FFilter while it is being destroyed.
    delete AFilter->FFilterWnd;
    delete AFilter;
}

bool TSelectResultFrame::IsHeaderFilter(TListFilter *AFilter)
{
    // A filter whose window is gone gives a null cast and counts as no header filter.
    return AFilter != nullptr && dynamic_cast<TListHeaderFilterBaseFrame *>(AFilter->FFilterWnd) != nullptr;
}

bool TSelectResultFrame::CanHaveHeaderFilter(std::int32_t AColumn)
{
    // A column hidden from the list has no header section to put a button in; the same holds for
    // an id column that is not shown.
    const auto column = static_cast<unsigned>(AColumn);
    return FHeaderFiltersEnabled && !FNoHeaderFilterColumns.Contains(column) && !FHiddenColumns.Contains(column)
           && !(FIdColumn == AColumn && !FShowIdColumn);
}

void TSelectResultFrame::AddHeaderFilter(std::int32_t AColumn)
{
    if (!HeaderFilterFactory())
        return;
    TListHeaderFilterBaseFrame *window = HeaderFilterFactory()();
    if (window == nullptr)
        return;
    // Kept hidden until PlaceHeaderFilters gives it the header as parent; shown now, it would
    // appear as a window of its own.
    window->hide();
    AddFilter(AColumn, 0, window, 0);
}

bool TSelectResultFrame::HasHeaderFilter(std::int32_t AColumn)
{
    return GetHeaderFilter(AColumn) != nullptr;
}

TListFilter *TSelectResultFrame::GetHeaderFilter(std::int32_t AColumn)
{
    for (TListFilter *filter : FFilters)
        if (filter->FColumn == AColumn && IsHeaderFilter(filter))
            return filter;
    return nullptr;
}

TListFilter *TSelectResultFrame::GetFilterByColumn(std::int32_t AColumn)
{
    for (TListFilter *filter : FFilters)
        if (filter->FColumn == AColumn)
            return filter;
    return nullptr;
}

std::int32_t TSelectResultFrame::GetHeaderFilterCount()
{
    return static_cast<std::int32_t>(
        std::count_if(FFilters.begin(), FFilters.end(), [this](TListFilter *f) { return IsHeaderFilter(f); }));
}

TListFilter *TSelectResultFrame::GetHeaderFilterAt(std::int32_t AN)
{
    std::int32_t n = 0;
    // The counter moves on header filters alone, as the second test is not reached for others.
    for (TListFilter *filter : FFilters)
        if (IsHeaderFilter(filter) && n++ == AN)
            return filter;
    return nullptr;
}

void TSelectResultFrame::SyncHeaderFilters()
{
    TSelectResult *result = Result();
    // New columns get a button, and filters of columns still there are kept, so their chosen
    // values survive a new run of the query. Filters whose column is gone or may have none are
    // removed below; without a result that is all header filters.
    if (result != nullptr)
        for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
            const std::int32_t symbol = result->GetColumnSymbol(i);
            if (CanHaveHeaderFilter(symbol) && !HasHeaderFilter(symbol))
                AddHeaderFilter(symbol);
        }
    std::size_t i = 0;
    while (i < FFilters.size()) {
        TListFilter *filter = FFilters[i];
        if (IsHeaderFilter(filter)
            && (result == nullptr || result->IndexOfColumn(filter->FColumn) < 0
                || !CanHaveHeaderFilter(filter->FColumn)))
            DeleteFilter(filter); // takes it out of FFilters; the walk stays at i
        else
            ++i;
    }
}

void TSelectResultFrame::PlaceHeaderFilters()
{
    if (!FHeaderFiltersEnabled)
        return;
    QHeaderView *header = List->horizontalHeader();
    // Runs at each scroll and each resize, since the buttons are ordinary children of the header's
    // viewport and do not move with its sections.
    for (std::size_t i = 0; i < FColumnSymbols.size(); ++i) {
        TListFilter *filter = GetHeaderFilter(FColumnSymbols[i]);
        if (filter == nullptr || filter->FFilterWnd == nullptr)
            continue;
        QWidget *window = filter->FFilterWnd;
        if (window->parentWidget() != header->viewport())
            window->setParent(header->viewport());
        const int left = header->sectionViewportPosition(static_cast<int>(i));
        window->move(left + 1, (header->height() - window->height()) / 2);
        // Needed after a change of parent as well, because setParent hides the widget.
        window->show();
        window->raise();
    }
}

// Fills FRows with the records that pass, in the order of the result, and Shown with their
// indexes. Sort later reorders FRows but not Shown, which ColumnRooms needs in ascending order.
void TSelectResultFrame::ApplyFilters()
{
    FRows.clear();
    std::vector<std::int32_t> &shown = FMeasures->Shown;
    shown.clear();
    TSelectResult *result = Result();
    if (result == nullptr)
        return;
    std::vector<TListFilter *> active;
    for (TListFilter *filter : FFilters)
        if (filter->FFilterWnd != nullptr && filter->FFilterWnd->IsActive())
            active.push_back(filter);
    for (TListFilter *f : active)
        f->BeginMatching();
    // Set up after all filters have begun, so each EndMatching has its BeginMatching, and it runs
    // even if a match throws.
    const TScopeExit endMatching([&active] {
        for (TListFilter *f : active)
            f->EndMatching();
    });
    const std::int32_t count = result->GetRecordCount();
    FRows.reserve(static_cast<std::size_t>(count));
    shown.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        TSelectRecord *record = result->GetRecord(i);
        bool pass = true;
        // -1 means that no active filter has this option, so the rule does not apply. The first
        // such filter turns it to 0, and matches count up: of two filters with option 1, no match
        // leaves 0 and drops the record, one match gives 1 and keeps it.
        int anyOf = -1;
        int exactlyOne = -1;
        for (TListFilter *filter : active) {
            const bool m = filter->Matches(record);
            if (filter->FOption == 1 && anyOf == -1)
                anyOf = 0;
            if (filter->FOption == 2 && exactlyOne == -1)
                exactlyOne = 0;
            if (!m && filter->FOption == 0) {
                pass = false;
                // The record is out whatever the remaining filters say, and the half-filled
                // counters are not used, as pass is tested first.
                break;
            }
            if (m && filter->FOption == 1)
                ++anyOf;
            else if (m && filter->FOption == 2)
                ++exactlyOne;
        }
        if (pass && (exactlyOne == -1 || exactlyOne == 1) && anyOf != 0) {
            FRows.push_back(record);
            shown.push_back(i);
        }
    }
}

void TSelectResultFrame::DeactivateAllFilters()
{
    // A change may lead through FOnChange to RefreshRows and the handlers behind it, which may add
    // or remove filters; the copy keeps this walk valid.
    const std::vector<TListFilter *> filters = FFilters;
    for (TListFilter *filter : filters)
        if (filter->FFilterWnd != nullptr)
            filter->FFilterWnd->SetActive(false);
}

void TSelectResultFrame::ClearAllFilters()
{
    const std::vector<TListFilter *> filters = FFilters;
    for (TListFilter *filter : filters)
        if (filter->FFilterWnd != nullptr)
            filter->FFilterWnd->ClearValue();
}

void TSelectResultFrame::SetFilterValue(std::int32_t AColumn, const QString &AText, bool AActive)
{
    const std::vector<TListFilter *> filters = FFilters;
    for (TListFilter *filter : filters)
        if (filter->FColumn == AColumn && filter->FFilterWnd != nullptr) {
            // Sets the state for every filter of the column. The value is passed when switching
            // on; switching off leaves the text unused.
            filter->FFilterWnd->SetActive(AActive);
            if (AActive)
                filter->FFilterWnd->SelectValue(AText.toUtf8());
        }
}

void TSelectResultFrame::LockColumnFilters(std::int32_t AColumn, bool ALocked)
{
    for (TListFilter *filter : FFilters)
        if (filter->FColumn == AColumn && filter->FFilterWnd != nullptr)
            filter->FFilterWnd->SetLocked(ALocked);
}

QByteArray TSelectResultFrame::WriteHeaderFiltersXml()
{
    QStringList lines;
    lines << QStringLiteral("<filters>");
    for (TListFilter *filter : FFilters) {
        if (!IsHeaderFilter(filter) || filter->FFilterWnd == nullptr)
            continue;
        TListFilterBaseFrame *w = filter->FFilterWnd;
        const std::uint32_t accepted = w->GetValueCount();
        const std::uint32_t excluded = w->GetExcludedCount();
        // The shorter of the two lists is written: 3 of 100 values accepted give 3 entries with
        // positive 1, and 98 of 100 give the 2 excluded ones with positive 0. Equal counts go to
        // the accepted list. The total is written too, as the reader passes it on with the values.
        const bool positive = excluded >= accepted;
        lines << QStringLiteral("<filter column=\"%1\" rows=\"%2\" positive=\"%3\" >")
                     .arg(filter->FColumn)
                     .arg(accepted + excluded)
                     .arg(positive ? 1 : 0);
        const std::uint32_t n = positive ? accepted : excluded;
        for (std::uint32_t i = 0; i < n; ++i) {
            const QString value = QString::fromUtf8(positive ? w->GetValue(i) : w->GetExcludedValue(i));
            // The value comes from the data and may contain characters that mean something in XML.
            lines << QStringLiteral("<value>") + Strconv::FilterEntitiesIn(value, 0) + QStringLiteral("</value>");
        }
        lines << QStringLiteral("</filter>");
    }
    lines << QStringLiteral("</filters>");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

void TSelectResultFrame::ReadHeaderFiltersXml(const QByteArray &AText)
{
    std::unique_ptr<XML> document;
    try {
        // A text that cannot be parsed leaves the filters and the rows as they are.
        document = std::make_unique<XML>(AText);
    } catch (const std::exception &) {
        return;
    }
    XMLElement *root = document->GetRootElement();
    if (root == nullptr)
        return;
    for (int e = 0; e < root->GetChildrenNum(); ++e) {
        XMLElement *element = root->GetChild(e);
        XMLVariable *column = element->FindVariable("column");
        XMLVariable *rows = element->FindVariable("rows");
        XMLVariable *positive = element->FindVariable("positive");
        // An entry that lacks one of the three attributes is passed over, and the others still
        // apply.
        if (column == nullptr || rows == nullptr || positive == nullptr)
            continue;
        const auto number = [](XMLVariable *AVariable) {
            return static_cast<std::int32_t>(SafeInt64(QString::fromUtf8(XMLVariableValue(AVariable, 0))));
        };
        const std::int32_t col = number(column);
        const std::int32_t total = number(rows);
        const bool listTicked = number(positive) != 0;
        QStringList values;
        for (int v = 0; v < element->GetChildrenNum(); ++v)
            values << QString::fromUtf8(XMLContentValue(element->GetChild(v), 0));
        // More values than the total means that the entry contradicts itself, and it is not
        // applied.
        if (total < values.size())
            continue;
        TListFilter *filter = GetFilterByColumn(col);
        if (filter == nullptr || !IsHeaderFilter(filter))
            continue;
        // The cast relies on the IsHeaderFilter test just above, which has checked the type.
        static_cast<TListHeaderFilterBaseFrame *>(filter->FFilterWnd)->ApplySelection(values, total, listTicked);
    }
    // One refresh for all entries.
    RefreshRows();
}

// ---- sums

void TSelectResultFrame::CreateSumCells()
{
    // Deletes the old labels too. New cells start without text, so UpdateSums has to follow.
    FSumCells.clear();
    SumPanel->setVisible(FSumRowEnabled);
    if (!FSumRowEnabled)
        return;
    TSelectResult *result = Result();
    if (result == nullptr)
        return;
    QFont bold = List->font();
    bold.setBold(true);
    for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
        const std::int32_t symbol = result->GetColumnSymbol(i);
        if (FHiddenColumns.Contains(static_cast<unsigned>(symbol)) || (symbol == FIdColumn && !FShowIdColumn))
            continue;
        const std::int32_t type = result->GetColumnType(i);
        // The type is tested before it is converted to unsigned, since a negative code would
        // become a huge set member.
        if (type < 0 || type > 12 || !FSumTypes.Contains(static_cast<unsigned>(type)))
            continue;
        if (!FSumColumns.Contains(0u) && !FSumColumns.Contains(static_cast<unsigned>(symbol)))
            continue;
        auto cell = std::make_unique<TSumCell>();
        cell->Panel = new QLabel(SumPanel);
        cell->Panel->setObjectName(QStringLiteral("SumCell%1").arg(symbol));
        cell->Panel->setFrameShape(QFrame::Panel);
        cell->Panel->setFrameShadow(QFrame::Sunken);
        cell->Panel->setFont(bold);
        cell->Column = symbol;
        cell->ColumnType = type;
        FSumCells.push_back(std::move(cell));
    }
}

double TSelectResultFrame::SumColumn(std::int32_t AColumn, bool ASelectedOnly)
{
    const QScopedValueRollback busy(FBusy, true);
    TSelectResult *result = Result();
    const std::int32_t index = result != nullptr ? result->IndexOfColumn(AColumn) : -1;
    if (index < 0)
        return 0.0;
    double sum = 0;
    auto add = [&](TSelectRecord *ARow) {
        TSelectField *field = ARow->GetField(index);
        if (field == nullptr)
            return;
        // The handler decides field by field whether a value counts, for example to leave out some
        // rows.
        if (OnSumFilter) {
            bool include = true;
            OnSumFilter(this, field, include);
            if (!include)
                return;
        }
        // Adds up the stored text and not the formatted one, so separators and rounding for
        // display do not matter. A text that cannot be read adds 0.
        sum += SafeReal([&] { return DBStringToFloat(field->Text); });
    };
    if (ASelectedOnly) {
        QModelIndexList selected = List->selectionModel()->selectedRows();
        // The selection gives rows in the order they were picked. Sorted, the sum of doubles is
        // added in one order, and its last digits do not depend on how the user selected.
        std::sort(selected.begin(), selected.end(),
                  [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        for (const QModelIndex &i : selected)
            add(FRows[static_cast<std::size_t>(i.row())]);
    } else
        for (TSelectRecord *row : FRows)
            add(row);
    return sum;
}

void TSelectResultFrame::UpdateSums()
{
    bool enabled = true;
    if (OnCanUpdateSums)
        OnCanUpdateSums(this, enabled);
    if (!enabled) {
        for (auto &cell : FSumCells)
            cell->Panel->setText(QStringLiteral("-"));
    } else if (!FSumCells.empty()) {
        std::optional<TWaitCursor> cursor;
        // The wait cursor is set just for several rows, so it does not flicker on each step with
        // the arrow keys.
        if (GetSelCount() > 1)
            cursor.emplace();
        for (auto &cell : FSumCells) {
            if (OnSumCellFilter) {
                bool include = true;
                // A cell left out shows a dash like a disabled sum row, which tells it apart from
                // a sum of 0.
                OnSumCellFilter(this, cell->Column, include);
                if (!include) {
                    cell->Panel->setText(QStringLiteral("-"));
                    continue;
                }
            }
            QString text;
            switch (cell->ColumnType) {
            case ctCurrency:
                text = QString::fromUtf8(
                    CurrToNumberText(Currency::FromDouble(SumColumn(cell->Column, true)), 2, false, false));
                break;
            case ctDouble:
                text = QString::fromUtf8(FloatToNumberText(SumColumn(cell->Column, true), 2, false, false));
                break;
            case ctInteger:
            case ctUnsignedInteger:
                // Summed as a double and cut to a whole number for display.
                text = QString::number(static_cast<std::int64_t>(std::trunc(SumColumn(cell->Column, true))));
                break;
            default:
                break;
            }
            cell->Panel->setText(text);
        }
    }
    // Comes after the texts, because it pads them to their alignment.
    ArrangeSumCells();
}

void TSelectResultFrame::RefreshSums()
{
    UpdateSums();
}

void TSelectResultFrame::ArrangeSumCells()
{
    if (!FSumRowEnabled)
        return;
    SumPanel->setVisible(!FRows.empty() && !FListCleared);
    // Asks whether the panel was hidden and not whether it is visible: before the window is shown
    // nothing is visible, but the cells have to be placed already.
    if (SumPanel->isHidden())
        return;
    QHeaderView *header = List->horizontalHeader();
    // Section positions count from the viewport's left edge; the origin carries them over to the
    // sum panel, which starts where the list does.
    const int origin = List->geometry().left() + List->viewport()->geometry().left();
    for (std::size_t i = 0; i < FColumnSymbols.size(); ++i) {
        auto found = std::find_if(FSumCells.begin(), FSumCells.end(),
                                  [&](const auto &c) { return c->Column == FColumnSymbols[i]; });
        if (found == FSumCells.end())
            continue;
        QLabel *panel = (*found)->Panel;
        const int section = static_cast<int>(i);
        panel->setGeometry(origin + header->sectionViewportPosition(section), 0, header->sectionSize(section),
                           SumPanel->height());
        const Qt::Alignment alignment = i < FListAlignments.size() ? FListAlignments[i] : Qt::AlignLeft;
        panel->setAlignment(alignment | Qt::AlignVCenter);
        // Trimmed before padding, since this runs at each scroll and resize and the spaces would
        // otherwise pile up.
        panel->setText(Padded(panel->text().trimmed(), alignment));
        panel->show();
    }
}

// ---- sorting

void TSelectResultFrame::CompareRows(QObject *, TSelectRecord *ARow1, int &AResult, TSelectRecord *ARow2)
{
    // Rows count as equal while a load is going on, without a sort column or when the query does
    // the sorting, so a sort in that state has no reason to move anything.
    if (FLoading || !FLocalSort || FSortColumn == 0 || ARow1 == ARow2 || FSortColumnIndex < 0) {
        AResult = 0;
        return;
    }
    if (OnCompareRows)
        OnCompareRows(ARow1, ARow2, AResult);
    else {
        TSelectField *a = ARow1->GetField(FSortColumnIndex);
        TSelectField *b = ARow2->GetField(FSortColumnIndex);
        // A text that cannot be compared makes the pair equal instead of ending the sort with an
        // exception.
        try {
            AResult = CompareDBStrings(a != nullptr ? a->Text : QString(), b != nullptr ? b->Text : QString(),
                                       ARow1->Result != nullptr ? ARow1->Result->GetColumnType(FSortColumnIndex) : 0);
        } catch (...) {
            AResult = 0;
        }
    }
    if (!FAscending)
        AResult = -AResult;
}

void TSelectResultFrame::BuildSortKeys(std::vector<TSortKey> &AKeys)
{
    TSelectResult *result = Result();
    const std::int32_t type = result != nullptr ? result->GetColumnType(FSortColumnIndex) : 0;
    // Keys are built for all rows, even when SortRows sorts just a part, so that a key and its row
    // share one index.
    AKeys.resize(FRows.size());
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        TSortKey &key = AKeys[i];
        key.Row = FRows[i];
        TSelectField *field = key.Row->GetField(FSortColumnIndex);
        // Stands in for a missing field. It is static because the key keeps a pointer to it beyond
        // this function.
        static const QString empty;
        const QString &text = field != nullptr ? field->Text : empty;
        key.Text = &text;
        switch (type) {
        case ctBoolean:
        case ctInteger:
        case ctUnsignedInteger:
            key.Integer = SafeInt64(text);
            break;
        case ctDouble:
        case ctCurrency:
            key.Real = SafeReal([&] { return DBStringToFloat(text); });
            break;
        case ctDateTime:
            key.Real = SafeReal([&] { return DBStringToDateTime(text); });
            break;
        case ctTime:
            key.Real = SafeReal([&] { return DBStringToTime(text); });
            break;
        case ctDate:
            // "yyyy-mm-dd" compares as its digits; any other text by the text rule.
            if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
                // "2024-03-15" becomes 20240315, whose order is that of the dates. For dates Real
                // is no value but a mark: 1.0 says that Integer can be compared.
                std::int64_t digits = 0;
                bool plain = true;
                for (qsizetype k = 0; k < 10 && plain; ++k)
                    if (k != 4 && k != 7) {
                        plain = text.at(k) >= u'0' && text.at(k) <= u'9';
                        digits = digits * 10 + (text.at(k).unicode() - u'0');
                    }
                key.Real = plain ? 1.0 : 0.0;
                key.Integer = digits;
            }
            break;
        default:
            break;
        }
    }
}

int TSelectResultFrame::CompareKeys(const TSortKey &A, const TSortKey &B)
{
    // The same row is equal to itself without asking; a handler of OnCompareRows does not have to
    // cope with it.
    if (A.Row == B.Row)
        return 0;
    int result = 0;
    if (OnCompareRows)
        OnCompareRows(A.Row, B.Row, result);
    else {
        switch (Result()->GetColumnType(FSortColumnIndex)) {
        case ctBoolean:
        case ctInteger:
        case ctUnsignedInteger:
            result = A.Integer < B.Integer ? -1 : (B.Integer < A.Integer ? 1 : 0);
            break;
        case ctDouble:
        case ctCurrency:
        case ctDateTime:
        case ctTime:
            result = Sign(A.Real, B.Real);
            break;
        case ctVarchar:
        case ctText:
        case ctDisplayText:
            result = QString::compare(*A.Text, *B.Text, Qt::CaseSensitive);
            break;
        case ctDate:
            // The digits are used if both dates have them; one date in another form sends the pair
            // to the comparison of texts.
            result = A.Real == 1.0 && B.Real == 1.0 ? (A.Integer < B.Integer ? -1 : (B.Integer < A.Integer ? 1 : 0))
                                                    : CompareDBStrings(*A.Text, *B.Text, ctDate);
            break;
        default:
            result = 0;
            break;
        }
    }
    // The descending order is the ascending one negated, also for a handler's answer, so a handler
    // compares as for ascending.
    return FAscending ? result : -result;
}

// Sorts the inclusive range ALo to AHi in place. Rows that compare equal may change their order,
// so an earlier sort by another column does not survive as a second key.
void TSelectResultFrame::QuickSort(std::vector<TSortKey> &AKeys, std::int32_t ALo, std::int32_t AHi)
{
    std::int32_t i = ALo;
    std::int32_t j = AHi;
    const std::int32_t m = ALo + (AHi - ALo) / 2;
    // A copy, because the swaps may move the element at m while the comparisons still need its
    // value.
    const TSortKey pivot = AKeys[static_cast<std::size_t>(m)];
    while (i <= j) {
        // The bounds and the stop at m hold whatever the comparison says, so a handler with
        // contradictory answers cannot lead i or j out of the range.
        while (i != m && i < AHi && CompareKeys(AKeys[static_cast<std::size_t>(i)], pivot) < 0)
            ++i;
        while (j != m && j > ALo && CompareKeys(AKeys[static_cast<std::size_t>(j)], pivot) > 0)
            --j;
        if (i <= j) {
            // Elements equal to the pivot are swapped as well, which moves both indexes on and
            // keeps a column of equal values from splitting badly.
            std::swap(AKeys[static_cast<std::size_t>(i)], AKeys[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    }
    if (j > ALo)
        QuickSort(AKeys, ALo, j);
    if (i < AHi)
        QuickSort(AKeys, i, AHi);
}

void TSelectResultFrame::SortRows(std::int32_t AFirst, std::int32_t ALast)
{
    // Both ends are inclusive. A range outside the rows, or one of fewer than two rows, is left
    // alone without a message.
    if (AFirst < 0 || ALast >= static_cast<std::int32_t>(FRows.size()) || AFirst >= ALast)
        return;
    std::vector<TSortKey> keys;
    BuildSortKeys(keys);
    QuickSort(keys, AFirst, ALast);
    // Just the sorted part is written back; keys outside it have not moved.
    for (std::int32_t i = AFirst; i <= ALast; ++i)
        FRows[static_cast<std::size_t>(i)] = keys[static_cast<std::size_t>(i)].Row;
}

void TSelectResultFrame::Sort()
{
    if (FLoading || !FLocalSort || FSortColumn == 0 || FSortColumnIndex < 0 || Result() == nullptr)
        return;
    const QScopedValueRollback busy(FBusy, true);
    if (FRows.empty())
        return;
    DoBeforeSort();
    // Inside a reset the view is told everything at its end, and a layout change may not be
    // announced within it.
    const bool notify = FUpdateDepth == 0;
    QModelIndexList from;
    std::vector<TSelectRecord *> held;
    if (notify) {
        FModel->BeginLayout();
        from = FModel->persistentIndexList();
        // The indexes the view holds name rows by number. Their records are noted before the sort,
        // because afterwards the numbers mean other rows.
        for (const QModelIndex &index : std::as_const(from))
            held.push_back(index.row() >= 0 && static_cast<std::size_t>(index.row()) < FRows.size()
                               ? FRows[static_cast<std::size_t>(index.row())]
                               : nullptr);
    }
    SortRows(0, static_cast<std::int32_t>(FRows.size()) - 1);
    if (notify) {
        // The selection and the current row follow their records.
        QHash<TSelectRecord *, int> placed;
        for (TSelectRecord *row : held)
            if (row != nullptr)
                placed.insert(row, -1);
        // One pass over the rows finds the new places of the held records alone; with nothing held
        // the pass is skipped.
        for (std::size_t i = 0; i < FRows.size() && !placed.isEmpty(); ++i)
            if (auto found = placed.find(FRows[i]); found != placed.end())
                found.value() = static_cast<int>(i);
        QModelIndexList to;
        to.reserve(from.size());
        for (qsizetype k = 0; k < from.size(); ++k) {
            TSelectRecord *row = held[static_cast<std::size_t>(k)];
            // Keeps the column of the old index; an index that had no record behind it becomes
            // invalid.
            to.append(row != nullptr ? FModel->index(placed.value(row), from[k].column()) : QModelIndex());
        }
        FModel->EndLayout(from, to);
    }
    DoAfterSort();
}

void TSelectResultFrame::ColumnClicked(std::int32_t AColumn)
{
    TWaitCursor cursor;
    // When the query sorts, another column means a new order in the query and a new run; Reselect
    // brings the selected record back by its id.
    if (!FLocalSort && AColumn != FSortColumn) {
        if (FQuery != nullptr) {
            FQuery->SetOrderByColumn(AColumn);
            Reselect(false);
        }
        return;
    }
    // A second click on the same column turns the order round; a new column starts ascending.
    if (AColumn == FSortColumn)
        FAscending = !FAscending;
    else {
        FSortColumn = AColumn;
        FSortColumnIndex = Result() != nullptr ? Result()->IndexOfColumn(AColumn) : -1;
        FAscending = true;
    }
    AfterSortClicked();
}

void TSelectResultFrame::AfterSortClicked()
{
    Sort();
    ScrollToFirstSelected();
    // The numbers belong to the places and not to the records, so they are written again after the
    // sort.
    NumberRows();
    List->viewport()->update();
}

void TSelectResultFrame::SortByColumn(std::int32_t AColumn)
{
    ColumnClicked(AColumn);
}

void TSelectResultFrame::SetSort(std::int32_t AColumn, bool AAscending)
{
    // Ignored where the query does the sorting.
    if (!FLocalSort)
        return;
    TWaitCursor cursor;
    FSortColumn = AColumn;
    FSortColumnIndex = Result() != nullptr ? Result()->IndexOfColumn(AColumn) : -1;
    FAscending = AAscending;
    AfterSortClicked();
}

void TSelectResultFrame::DoBeforeSort()
{
    if (OnBeforeSort)
        OnBeforeSort(this);
}

void TSelectResultFrame::DoAfterSort()
{
    if (OnAfterSort)
        OnAfterSort(this);
}

// ---- selection

void TSelectResultFrame::SetRowSelected(std::int32_t AIndex, bool ASelected)
{
    List->selectionModel()->select(FModel->index(AIndex, 0),
                                   (ASelected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                       | QItemSelectionModel::Rows);
}

void TSelectResultFrame::SetRowFocused(std::int32_t AIndex)
{
    // Moves the current row without touching what is selected.
    List->selectionModel()->setCurrentIndex(FModel->index(AIndex, 0), QItemSelectionModel::NoUpdate);
}

bool TSelectResultFrame::IsRowFocused(std::int32_t AIndex)
{
    return List->selectionModel()->currentIndex().row() == AIndex;
}

void TSelectResultFrame::ScrollToFirstSelected()
{
    // Takes the uppermost selected row in the list, whichever was selected first.
    if (TSelectRecord *row = GetSelCount() > 0 ? GetSelectedRow(0) : nullptr)
        List->scrollTo(FModel->index(IndexOfRecord(row), 0));
}

std::int32_t TSelectResultFrame::GetSelCount()
{
    return static_cast<std::int32_t>(List->selectionModel()->selectedRows().size());
}

TSelectRecord *TSelectResultFrame::GetSelectedRow(std::int32_t AN)
{
    const QScopedValueRollback busy(FBusy, true);
    QModelIndexList selected = List->selectionModel()->selectedRows();
    if (AN < 0 || AN >= selected.size())
        return nullptr;
    // AN counts in the order of the list and not in the order of selecting. The selection is
    // fetched and sorted at each call, so a loop over a large selection costs more with each row.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return FRows[static_cast<std::size_t>(selected[AN].row())];
}

std::int32_t TSelectResultFrame::GetSelectedId(std::int32_t AN)
{
    if (FIdColumn == 0)
        return 0;
    TSelectRecord *row = GetSelectedRow(AN);
    return row != nullptr ? RowId(row) : 0;
}

std::int32_t TSelectResultFrame::GetCheckedCount()
{
    // Counts the rows that pass the filters; a record keeps its mark while it is filtered out but
    // is not counted.
    return static_cast<std::int32_t>(
        std::count_if(FRows.begin(), FRows.end(), [](TSelectRecord *r) { return r->CheckMark; }));
}

TSelectRecord *TSelectResultFrame::GetCheckedRow(std::int32_t AN)
{
    std::int32_t n = 0;
    for (TSelectRecord *row : FRows)
        if (row->CheckMark && n++ == AN)
            return row;
    return nullptr;
}

std::int32_t TSelectResultFrame::GetCheckedId(std::int32_t AN)
{
    if (FIdColumn == 0)
        return 0;
    TSelectRecord *row = GetCheckedRow(AN);
    return row != nullptr ? RowId(row) : 0;
}

void TSelectResultFrame::SelectAll()
{
    List->selectAll();
    UpdateSums();
}

void TSelectResultFrame::DeselectAll()
{
    const QScopedValueRollback busy(FBusy, true);
    List->selectionModel()->clearSelection();
    UpdateSums();
}

void TSelectResultFrame::ClearSelection()
{
    const QScopedValueRollback busy(FBusy, true);
    if (GetSelCount() == 0)
        return;
    // Unlike DeselectAll this also drops the current row and leaves the sums as they are. With
    // nothing selected it has already returned, and the current row stays.
    List->selectionModel()->clearSelection();
    List->selectionModel()->clearCurrentIndex();
}

void TSelectResultFrame::SelectRowByIndex(std::int32_t AIndex)
{
    const std::int32_t count = GetSelCount();
    // AIndex has to be a row of FRows. Several selected rows go through SelectRecord, which clears
    // them all first.
    if (count > 1) {
        SelectRecord(FRows[static_cast<std::size_t>(AIndex)]);
        return;
    }
    if (count == 1)
        List->selectionModel()->clear();
    SetRowSelected(AIndex, true);
    SetRowFocused(AIndex);
    List->scrollTo(FModel->index(AIndex, 0));
    UpdateSums();
}

void TSelectResultFrame::SelectRecord(TSelectRecord *ARow)
{
    {
        const QScopedValueRollback busy(FBusy, true);
        const std::int32_t index = IndexOfRecord(ARow);
        // Clears the selection and the current row even if the record is not in the list, so
        // nothing stays selected then.
        List->selectionModel()->clear();
        if (index >= 0) {
            SetRowSelected(index, true);
            SetRowFocused(index);
            List->scrollTo(FModel->index(index, 0));
        }
    }
    UpdateSums();
}

std::int32_t TSelectResultFrame::IdFieldIndex()
{
    TSelectResult *result = Result();
    return FIdColumn != 0 && result != nullptr ? result->IndexOfColumn(FIdColumn) : -1;
}

std::int32_t TSelectResultFrame::RowOfId(std::int32_t AField, std::int32_t AId)
{
    if (AField < 0)
        return -1;
    // Compared as unsigned 32-bit numbers: a stored "4294967295" matches an AId of -1, so an id
    // past the signed range is found under its negative form. The first row in the list's order
    // wins.
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (static_cast<std::uint32_t>(SafeInt64(FRows[i]->GetField(AField)->Text)) == static_cast<std::uint32_t>(AId))
            return static_cast<std::int32_t>(i);
    return -1;
}

void TSelectResultFrame::SelectById(std::int32_t AId)
{
    const std::int32_t field = IdFieldIndex();
    if (field < 0)
        return;
    const std::int32_t row = RowOfId(field, AId);
    // An id that is not in the list, for example because a filter hides it, leaves the selection
    // as it was.
    if (row >= 0)
        SelectRowByIndex(row);
    UpdateSums();
}

void TSelectResultFrame::AddToSelectionById(std::int32_t AId)
{
    const std::int32_t field = IdFieldIndex();
    if (field < 0)
        return;
    const std::int32_t row = RowOfId(field, AId);
    if (row >= 0)
        SetRowSelected(row, true);
    UpdateSums();
}

void TSelectResultFrame::AddToSelectionByRecord(TSelectRecord *ARow)
{
    const std::int32_t index = IndexOfRecord(ARow);
    // Adds to the selection; the current row and the scroll position stay.
    if (index >= 0)
        SetRowSelected(index, true);
    UpdateSums();
}

void TSelectResultFrame::AddToSelectionByIndex(std::int32_t AIndex)
{
    SetRowSelected(AIndex, true);
    UpdateSums();
}

void TSelectResultFrame::SwapRows(std::int32_t AIndex1, std::int32_t AIndex2)
{
    // IndexOfRecord answers -1 for a record not in the list, and SwapRecords passes that on, so
    // nothing is swapped then.
    if (AIndex1 < 0 || AIndex2 < 0)
        return;
    std::swap(FRows[static_cast<std::size_t>(AIndex1)], FRows[static_cast<std::size_t>(AIndex2)]);
    const bool s1 = IsRowSelected(AIndex1);
    const bool s2 = IsRowSelected(AIndex2);
    // The view keeps the selection by row number. If just one of the two rows is selected, the
    // marks are exchanged, so the selection goes with its record.
    if (s1 != s2) {
        SetRowSelected(AIndex1, s2);
        SetRowSelected(AIndex2, s1);
    }
    FModel->RowsChanged(AIndex1, AIndex1, -1);
    FModel->RowsChanged(AIndex2, AIndex2, -1);
}

void TSelectResultFrame::SwapRecords(TSelectRecord *ARow1, TSelectRecord *ARow2)
{
    SwapRows(IndexOfRecord(ARow1), IndexOfRecord(ARow2));
}

bool TSelectResultFrame::IsRowSelected(std::int32_t AIndex)
{
    return List->selectionModel()->isRowSelected(AIndex, QModelIndex());
}

bool TSelectResultFrame::IsRecordSelected(TSelectRecord *ARow)
{
    const std::int32_t index = IndexOfRecord(ARow);
    return index >= 0 && IsRowSelected(index);
}

bool TSelectResultFrame::IsRowChecked(std::int32_t AIndex)
{
    return FRows[static_cast<std::size_t>(AIndex)]->CheckMark;
}

bool TSelectResultFrame::IsRecordChecked(TSelectRecord *ARow)
{
    return ARow != nullptr && ARow->CheckMark;
}

std::int32_t TSelectResultFrame::IndexOfRecord(TSelectRecord *ARow)
{
    // Found by pointer in a walk over the rows, so the answer holds until the next sort, filter or
    // removal.
    const auto found = std::find(FRows.begin(), FRows.end(), ARow);
    return found == FRows.end() ? -1 : static_cast<std::int32_t>(found - FRows.begin());
}

// ---- check marks and drawing

void TSelectResultFrame::SetAllChecked(bool AChecked)
{
    if (!FCheckMarks)
        return;
    // Sets the marks of the rows shown; records that the filters hide keep theirs.
    for (TSelectRecord *row : FRows)
        row->CheckMark = AChecked;
    List->viewport()->update();
}

void TSelectResultFrame::CheckAll()
{
    SetAllChecked(true);
}

void TSelectResultFrame::UncheckAll()
{
    SetAllChecked(false);
}

void TSelectResultFrame::DrawCheckBox(QPainter *APainter, const QRect &ARect, bool AChecked)
{
    const int h = ARect.height();
    const QRect square(ARect.left(), ARect.top(), h, h - 1);
    QStyleOptionButton option;
    const int size = List->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, List);
    // In a row 20 high with an indicator of 13 the box is 13 wide and starts 3 from the left and 3
    // from the top; a low row shrinks it to fit.
    const int side = std::min({size, square.width(), square.height()});
    option.rect =
        QRect(square.left() + (square.width() - side) / 2, square.top() + (square.height() - side) / 2, side, side);
    option.state = QStyle::State_Enabled | (AChecked ? QStyle::State_On : QStyle::State_Off);
    option.palette = List->palette();
    List->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, APainter, List);
}

QColor TSelectResultFrame::GetCellTextColor(const QColor &AColor)
{
    return AColor;
}

void TSelectResultFrame::SetOnDrawCell(TDrawCellEvent AEvent)
{
    OnDrawCell = std::move(AEvent);
}

void TSelectResultFrame::SetSmallImages(const QList<QIcon> *AImages)
{
    // The pointer alone is kept, so the caller's list has to live as long as the frame uses it, or
    // be replaced by null.
    FSmallImages = AImages;
    List->viewport()->update();
}

const QList<QIcon> *TSelectResultFrame::GetSmallImages()
{
    return FSmallImages;
}

void TSelectResultFrame::SetItemImageIndex(std::int32_t ARow, std::int32_t AIndex)
{
    if (ARow < 0 || static_cast<std::size_t>(ARow) >= FRows.size())
        return;
    // Stored under the record, so the image follows it when the rows are sorted. LoadFromQuery
    // clears all images, and a handler of OnFillItem is the place to set them again.
    FImageIndexes[FRows[static_cast<std::size_t>(ARow)]] = AIndex;
}

std::int32_t TSelectResultFrame::GetItemImageIndex(std::int32_t ARow)
{
    if (ARow < 0 || static_cast<std::size_t>(ARow) >= FRows.size())
        return -1;
    const auto found = FImageIndexes.find(FRows[static_cast<std::size_t>(ARow)]);
    return found != FImageIndexes.end() ? found->second : -1;
}

void TSelectResultFrame::FillItems()
{
    if (!OnFillItem)
        return;
    // Called after a load or a filter when the rows are in their final order, so a row index given
    // to the handler is the one on screen.
    for (std::size_t i = 0; i < FRows.size(); ++i)
        OnFillItem(this, static_cast<std::int32_t>(i));
}

// ---- CSV

QByteArray TSelectResultFrame::FloatToCsvText(double AValue, char ADecimal)
{
    // A file's own format: the C locale's text with the separator the export asks for.
    const QString general = QString::number(AValue, 'g', 15);
    // With a comma as separator 1234.5 becomes "1234,5"; no thousands separators are written.
    QByteArray out;
    for (const QChar c : general) {
        if (c == u'.')
            out += ADecimal;
        else if ((c >= u'0' && c <= u'9') || c == u'-')
            out += static_cast<char>(c.unicode());
    }
    return out;
}

std::int32_t TSelectResultFrame::WriteCsv(QList<QByteArray> &ALines, const TSelectResultFrameCsvSettings &ASettings)
{
    return WriteCsv([&ALines](const QByteArray &ALine) { ALines.append(ALine); }, ASettings);
}

// Hands each line to ALine as soon as it is made, so a large list is not held in memory as a
// whole. If a text cannot be converted the exception comes after the earlier lines have been
// handed out.
std::int32_t TSelectResultFrame::WriteCsv(const std::function<void(const QByteArray &)> &ALine,
                                          const TSelectResultFrameCsvSettings &ASettings)
{
    TSelectResult *result = Result();
    std::vector<std::int32_t> columns;
    if (result != nullptr)
        for (std::int32_t i = 0; i < result->GetColumnCount(); ++i)
            if (ASettings.Columns.Empty()
                || ASettings.Columns.Contains(static_cast<unsigned>(result->GetColumnSymbol(i))))
                columns.push_back(i);
    const QChar separator = QChar::fromLatin1(ASettings.Separator);
    auto convert = [&](const QString &AText) {
        QByteArray bytes;
        // The converter answers false for an empty text, which is no loss: an empty cell.
        if (AText.isEmpty())
            return bytes;
        if (!Strconv::ConvertFromUnicode(AText, bytes, ASettings.Charset))
            throw Exception(QStringLiteral("Tekstu \"%1\" nie można zapisać w wybranym zestawie znaków.").arg(AText));
        return bytes;
    };
    if (ASettings.Heading) {
        QList<QByteArray> values;
        for (std::int32_t c : columns)
            values.append(convert(result->GetColumnAlias(c)));
        ALine(Strconv::CSVEncodeValues(values, separator));
    }
    const QScopedValueRollback busy(FBusy, true);
    const QString dateFormat = QString::fromUtf8(ASettings.DateFormat);
    const QString timeFormat = QStringLiteral("hh:nn:ss.zzz");
    // Asked once for the whole file rather than for every date.
    const TRegionalSettings regional = RegionalSettings();
    QList<QByteArray> values;
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        if (ASettings.SelectedOnly && !IsRowSelected(static_cast<std::int32_t>(i)))
            continue;
        TSelectRecord *row = FRows[i];
        values.clear();
        for (std::int32_t c : columns) {
            TSelectField *field = row->GetField(c);
            // Starts from the shown text, which stays for text columns. Numbers, dates and yes/no
            // values are written from the stored text instead, so the file does not depend on how
            // the list formats them.
            QString value = CellText(field);
            if (field != nullptr)
                switch (result->GetColumnType(c)) {
                case ctDouble:
                case ctCurrency:
                    value = QString::fromLatin1(FloatToCsvText(SafeReal([&] { return DBStringToFloat(field->Text); }),
                                                               ASettings.DecimalSeparator));
                    break;
                case ctDateTime: {
                    const TDateTime d = SafeReal([&] { return field->AsDateTime(); });
                    value = FormatDateTimePattern(dateFormat, d, regional) + u' '
                            + FormatDateTimePattern(timeFormat, d, regional);
                    break;
                }
                case ctDate:
                    value = FormatDateTimePattern(dateFormat, SafeReal([&] { return field->AsDateTime(); }), regional);
                    break;
                case ctTime:
                    value = FormatDateTimePattern(timeFormat, SafeReal([&] { return field->AsTime(); }), regional);
                    break;
                case ctBoolean:
                    // Written as 1 and 0, where the list shows words.
                    value = SafeInt64(field->Text) != 0 ? QStringLiteral("1") : QStringLiteral("0");
                    break;
                default:
                    break;
                }
            values.append(convert(value));
        }
        ALine(Strconv::CSVEncodeValues(values, separator));
    }
    return static_cast<std::int32_t>(FRows.size());
}

// ---- input

void TSelectResultFrame::SetSearchPanel(TListSearchFrame *APanel, bool AEnabled)
{
    // The links go both ways: the panel gets the frame's search object, which stays the frame's
    // own.
    FSearchPanel = APanel;
    FSearch->FSearchFrame = APanel;
    if (APanel != nullptr)
        APanel->FSearch = FSearch;
    FSearchEnabled = AEnabled;
}

void TSelectResultFrame::ListSelectItem()
{
    // With nothing selected a search has no row to go on from, so the panel starts over.
    if (FSearchPanel != nullptr && GetSelCount() == 0)
        FSearchPanel->Reset();
    DoSelectionChange();
}

void TSelectResultFrame::ListDblClick()
{
    // A double click with no row selected, as on empty space below the rows, opens nothing.
    if (OnOpen && GetSelCount() > 0)
        OnOpen(this);
}

void TSelectResultFrame::ListColumnClick(int ASection)
{
    ColumnClicked(GetColumnSymbol(ASection));
}

void TSelectResultFrame::ListClick(const QPoint &APosition)
{
    if (FCheckMarks) {
        const QModelIndex index = List->indexAt(APosition);
        if (index.isValid()) {
            // Measured from the first cell of the row clicked, so the test holds when the list is
            // scrolled sideways. The square is as wide as the row is high, as it is drawn.
            const QRect first = List->visualRect(FModel->index(index.row(), 0));
            const int h = first.height();
            if (APosition.x() > first.left() && APosition.x() < first.left() + h && APosition.y() > first.top()
                && APosition.y() < first.top() + h) {
                TSelectRecord *row = FRows[static_cast<std::size_t>(index.row())];
                row->CheckMark = !row->CheckMark;
                List->viewport()->update();
            }
        }
    }
    // Runs after a mark has been changed, so the handlers see its new state.
    UpdateSums();
    DoSelectionChange();
    DoListClick();
}

bool TSelectResultFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == List->horizontalHeader()->viewport()) {
        // Follows whether a button is held on the header; the column widths that change meanwhile
        // are taken as set by hand.
        if (AEvent->type() == QEvent::MouseButtonPress || AEvent->type() == QEvent::MouseButtonDblClick)
            FHeaderHeld = true;
        else if (AEvent->type() == QEvent::MouseButtonRelease)
            FHeaderHeld = static_cast<QMouseEvent *>(AEvent)->buttons() != Qt::NoButton;
    } else if (AWatched == List->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if (mouse->button() == Qt::LeftButton)
            ListClick(mouse->position().toPoint());
    } else if (AWatched == List && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && OnOpen && List->hasFocus()) {
            // The row the keys stand on opens, as a double click opens the row clicked; a
            // selection that holds that row opens whole.
            const QModelIndex current = List->selectionModel()->currentIndex();
            if (current.isValid() && !List->selectionModel()->isRowSelected(current.row(), QModelIndex()))
                SelectRowByIndex(current.row());
            if (GetSelCount() > 0) {
                OnOpen(this);
                // Answers that the key is handled, so the view does not act on Enter a second
                // time.
                return true;
            }
        }
    } else if (AWatched == List && AEvent->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        // While an arrow key is held down, the release events of its repeats are passed over; the
        // sums are added up once, when the key is let go.
        if (!key->isAutoRepeat()) {
            UpdateSums();
            DoSelectionChange();
            if (OnListKeyUp)
                OnListKeyUp(List, key->key(), key->modifiers());
        }
    }
    return QFrame::eventFilter(AWatched, AEvent);
}

void TSelectResultFrame::DoSelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TSelectResultFrame::DoListClick()
{
    if (OnListClick)
        OnListClick(List);
}

void TSelectResultFrame::DoRowsLoaded()
{
    if (OnRowsLoaded)
        OnRowsLoaded(this);
}
