#pragma once

// The query result grid of every list window: the rows of a select query in display order
// (filtered by the grid's filters, sorted locally or by the query), a sum row, check marks,
// header filters with their saved state, CSV output and the search object of the search
// panel. The rows are the grid's own list FRows of the result's records, shown through a
// table model without a proxy, so every operation works on one list in display order.

#include "core/LargeSet.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QLabel;
class QMenu;
class QTimer;
class TDisplayTextMemo;
class TListFilter;
class TListFilterBaseFrame;
class TListHeaderFilterBaseFrame;
class TListSearch;
class TListSearchFrame;
class TColumnMeasures;
class TSelectField;
class TSelectQuery;
class TSelectRecord;
class TSelectResult;
class TSelectResultFrame;

// The options of a CSV output, filled by the list window from the CSV report window.
struct TSelectResultFrameCsvSettings
{
    bool SelectedOnly = false;
    TColsRange Columns; // empty: every column of the result
    char Separator = ';';
    char DecimalSeparator = ',';
    QByteArray DateFormat = "YYYY-MM-DD";
    std::uint8_t Charset = 12; // UTF-8
    bool Heading = true;
};

// Set of column type codes 0..12 that the sum row adds up.
using TSumTypes = TLargeSet<unsigned int, 0, 12>;

// The rows of the grid for the view: asked only for the cells on screen, it hands out texts
// made at load time.
class TSelectResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TSelectResultModel(TSelectResultFrame *AGrid);

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

    // Calls of data() for the display role since the last reset of the counter.
    mutable std::int64_t DisplayCalls = 0;

private:
    friend class TSelectResultFrame;
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginLayout() { emit layoutAboutToBeChanged(); }
    void EndLayout(const QModelIndexList &AFrom, const QModelIndexList &ATo);
    void RowsChanged(int AFirst, int ALast, int AColumn);
    void BeginRemove(int ARow) { beginRemoveRows(QModelIndex(), ARow, ARow); }
    void EndRemove() { endRemoveRows(); }
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }

    TSelectResultFrame *FGrid;
};

// Draws one cell as the grid draws its rows: highlight, check box, alignment with a space.
class TSelectResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TSelectResultDelegate(TSelectResultFrame *AGrid);
    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

private:
    void DrawRowFocus(QPainter *APainter, const QRect &ACell, const QModelIndex &AIndex, const QColor &AColor) const;

    TSelectResultFrame *FGrid;
};

class TSelectResultFrame : public QFrame
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *ASender)>;
    using TKeyEvent = std::function<void(QObject *ASender, int AKey, Qt::KeyboardModifiers AShift)>;
    using TCompareEvent = std::function<void(TSelectRecord *ARow1, TSelectRecord *ARow2, int &AResult)>;
    using TDrawCellEvent =
        std::function<void(QObject *ASender, TSelectField *AField, const QString &AText, const QRect &ARect,
                           QStyle::State AState, QPainter *APainter, bool &ADefaultDraw)>;
    using TCanUpdateSumsEvent = std::function<void(QObject *ASender, bool &AEnabled)>;
    using TSumFilterEvent = std::function<void(QObject *ASender, TSelectField *AField, bool &AInclude)>;
    using TSumCellFilterEvent = std::function<void(QObject *ASender, std::int32_t AColumn, bool &AInclude)>;
    using TCanFormatCellEvent = std::function<void(QObject *ASender, TSelectResult *AResult, std::int32_t ARow,
                                                   std::int32_t AColumn, bool &AFormat)>;
    using TFillItemEvent = std::function<void(QObject *ASender, std::int32_t ARow)>;
    // Makes the window of a header filter: the multi-value header button unless replaced.
    using THeaderFilterFactory = std::function<TListHeaderFilterBaseFrame *()>;

    // One cell of the sum row.
    class TSumCell
    {
    public:
        virtual ~TSumCell();
        QLabel *Panel = nullptr;
        std::int32_t Column = 0;
        std::int32_t ColumnType = 0;
    };

    explicit TSelectResultFrame(QWidget *AOwner = nullptr);
    ~TSelectResultFrame() override;

    // An empty factory puts the multi-value header button back.
    static void SetHeaderFilterFactory(THeaderFilterFactory AFactory);

    // Selection and marks.
    virtual std::int32_t GetSelCount();
    virtual TSelectRecord *GetSelectedRow(std::int32_t AN);
    virtual std::int32_t GetSelectedId(std::int32_t AN);
    virtual std::int32_t GetCheckedCount();
    virtual TSelectRecord *GetCheckedRow(std::int32_t AN);
    virtual std::int32_t GetCheckedId(std::int32_t AN);
    // Columns and layout.
    virtual void SetupColumns();
    virtual void StoreColumnRatios();
    virtual void ScaleColumnsToWidth();
    virtual void StoreColumnAlignments();
    virtual void ApplyColumnAlignments();
    // Filters.
    virtual void ApplyFilters();
    virtual void RefreshRows();
    virtual void AddHeaderFilter(std::int32_t AColumn);
    virtual void DeleteFilter(TListFilter *AFilter);
    virtual bool IsHeaderFilter(TListFilter *AFilter);
    virtual bool GetMultiSelect();
    virtual void SetMultiSelect(bool AValue);
    virtual void SetPopupMenu(QMenu *AMenu);
    virtual std::int32_t GetRowCount();
    virtual std::int32_t GetColumnSymbol(std::int32_t AIndex);
    virtual QFont GetListFont();
    virtual void ColumnClicked(std::int32_t AColumn);
    virtual bool GetColumnClick();
    virtual void SetColumnClick(bool AValue);
    virtual bool HasHeaderFilter(std::int32_t AColumn);
    virtual bool CanHaveHeaderFilter(std::int32_t AColumn);
    virtual TListFilter *GetHeaderFilter(std::int32_t AColumn);
    virtual void PlaceHeaderFilters();
    virtual void SetOnDrawCell(TDrawCellEvent AEvent);
    // Small images drawn at the left of the first column (not owned; null: none), and the
    // image of a shown row (-1: none), usually set by OnFillItem.
    virtual void SetSmallImages(const QList<QIcon> *AImages);
    virtual const QList<QIcon> *GetSmallImages();
    virtual void SetItemImageIndex(std::int32_t ARow, std::int32_t AIndex);
    virtual std::int32_t GetItemImageIndex(std::int32_t ARow);
    // Sum row.
    virtual void CreateSumCells();
    virtual void ArrangeSumCells();
    virtual void UpdateSums();
    virtual QColor GetCellTextColor(const QColor &AColor);
    virtual QString FormatNumberText(const QString &AValue, std::int32_t ADecimals);
    virtual void FormatDisplayTexts();
    virtual bool HasRowNumbers();
    virtual void NumberRows();
    virtual std::int32_t GetVisibleColumnCount();
    virtual std::int32_t GetHeaderFilterCount();
    virtual TListFilter *GetHeaderFilterAt(std::int32_t AN);
    virtual void SyncHeaderFilters();
    virtual QByteArray FloatToCsvText(double AValue, char ADecimal);
    // Sorting.
    virtual void SortRows(std::int32_t AFirst, std::int32_t ALast);
    virtual void Sort();
    virtual void CompareRows(QObject *ASender, TSelectRecord *ARow1, int &AResult, TSelectRecord *ARow2);
    virtual void DoSelectionChange();
    virtual void DoListClick();
    virtual void DoRowsLoaded();
    virtual void DoBeforeSort();
    virtual void DoAfterSort();
    virtual bool CanFormatCell(TSelectResult *AResult, std::int32_t ARow, std::int32_t AColumn);
    virtual void SetAllChecked(bool AChecked);
    virtual void DrawCheckBox(QPainter *APainter, const QRect &ARect, bool AChecked);
    // Loading.
    virtual void LoadFromQuery();
    virtual void Reselect(bool AKeepQuery);
    virtual void SelectAll();
    virtual void DeselectAll();
    virtual void CheckAll();
    virtual void UncheckAll();
    virtual void AddFilter(std::int32_t AColumn, std::int32_t AKind, TListFilterBaseFrame *AWindow,
                           std::int32_t AOption);
    virtual void RemoveFilter(std::int32_t AColumn);
    virtual void SetSearchPanel(TListSearchFrame *APanel, bool AEnabled);
    virtual void DeactivateAllFilters();
    virtual void ClearAllFilters();
    virtual void SetFilterValue(std::int32_t AColumn, const QString &AText, bool AActive);
    virtual void LockColumnFilters(std::int32_t AColumn, bool ALocked);
    virtual TListFilter *GetFilterByColumn(std::int32_t AColumn);
    // Appends the heading and one line per written row, each the bytes of one CSV record in
    // the chosen character set; answers the number of rows shown. A text that the character
    // set cannot hold raises Exception.
    virtual std::int32_t WriteCsv(QList<QByteArray> &ALines, const TSelectResultFrameCsvSettings &ASettings);
    // The same lines handed to ALine one by one as they are made, so that a file can take each
    // row as it is read.
    std::int32_t WriteCsv(const std::function<void(const QByteArray &)> &ALine,
                          const TSelectResultFrameCsvSettings &ASettings);
    virtual void SelectById(std::int32_t AId);
    virtual void SelectRecord(TSelectRecord *ARow);
    virtual void SelectRowByIndex(std::int32_t AIndex);
    virtual void AddToSelectionById(std::int32_t AId);
    virtual void AddToSelectionByRecord(TSelectRecord *ARow);
    virtual void AddToSelectionByIndex(std::int32_t AIndex);
    virtual void SwapRecords(TSelectRecord *ARow1, TSelectRecord *ARow2);
    virtual void SwapRows(std::int32_t AIndex1, std::int32_t AIndex2);
    virtual bool IsRowSelected(std::int32_t AIndex);
    virtual bool IsRecordSelected(TSelectRecord *ARow);
    virtual bool IsRowChecked(std::int32_t AIndex);
    virtual bool IsRecordChecked(TSelectRecord *ARow);
    virtual void ClearSelection();
    virtual std::int32_t IndexOfRecord(TSelectRecord *ARow);
    virtual void SetColumnRatios(const std::vector<double> *ARatios);
    virtual void SetColumnAlignments(const std::vector<Qt::Alignment> *AAlignments);
    virtual void SetColumnDecimals(const std::vector<std::int32_t> *ADecimals);
    virtual void FillColumnDecimals(std::int32_t AValue, std::int32_t ACount);
    virtual void GetColumnRatios(std::vector<double> &ARatios);
    virtual void GetColumnAlignments(std::vector<Qt::Alignment> &AAlignments);
    virtual void GetColumnDecimals(std::vector<std::int32_t> &ADecimals);
    virtual double SumColumn(std::int32_t AColumn, bool ASelectedOnly);
    virtual void SortByColumn(std::int32_t AColumn);
    virtual void SetSort(std::int32_t AColumn, bool AAscending);
    virtual void SetVisibleColumns(const TColsRange &AColumns);
    virtual void ApplyColumnRatios();
    virtual void StopResizeTimer();
    virtual TSelectRecord *GetRowRecord(std::int32_t AIndex);
    virtual void RefreshSums();
    virtual void DeleteRecord(TSelectRecord *ARow);
    virtual void ReadHeaderFiltersXml(const QByteArray &AText);
    virtual QByteArray WriteHeaderFiltersXml();
    virtual void ClearRows();

    // Widths of ACount columns that fill AWidth by the ratios (equal widths when the counts
    // differ or a ratio is 0; the last column takes the rounding).
    static std::vector<int> WidthsFromRatios(const std::vector<double> &ARatios, int ACount, int AWidth);
    // The usable width of the list for the ratios.
    int UsableListWidth();
    // The id of a row: its id column's value read as a tolerant number; 0 without one.
    std::int32_t RowId(TSelectRecord *ARow);
    // The text a cell shows: its display text, else its value text.
    static QString CellText(TSelectField *AField);
    // The same without a copy; empty for no cell.
    static const QString &ShownText(TSelectField *AField);
    // The result index of each list column.
    const std::vector<std::int32_t> &ColumnIndexes() const { return FColumnIndexes; }
    QTableView *ListView() const { return List; }
    // The keyboard in the grid on a current row, marked when nothing is: the one kept current,
    // else the first selected row, else the first row. False when the grid has no rows and the
    // keyboard stays where it is.
    bool FocusCurrentRow(Qt::FocusReason AReason);
    TSelectResultModel *Model() const { return FModel; }

    // Settings of the grid; the owning list window sets them.
    std::int32_t FSortColumn = 0;
    std::int32_t FSortColumnIndex = -1;
    std::int32_t FIdColumn = 0;
    bool FShowIdColumn = false;
    bool FLoading = false;
    bool FBusy = false;
    TSelectQuery *FQuery = nullptr;
    TNotifyEvent OnOpen;
    std::vector<TListFilter *> FFilters; // freed by the grid
    TColsRange FNoHeaderFilterColumns;
    bool FHeaderFiltersEnabled = false;
    TColsRange FHiddenColumns;
    // Text columns whose every text is shown whole, as dates and numbers always are.
    TColsRange FWholeTextColumns;
    TListSearch *FSearch;
    TListSearchFrame *FSearchPanel = nullptr;
    bool FSearchEnabled = false;
    bool FLocalSort = false;
    bool FAscending = true;
    TNotifyEvent OnBeforeSort;
    TNotifyEvent OnAfterSort;
    TNotifyEvent OnSelectionChange;
    TNotifyEvent OnRowsLoaded;
    std::vector<std::int32_t> FColumnSymbols;
    std::vector<double> FColumnRatios;
    std::vector<Qt::Alignment> FColumnAlignments;
    std::vector<std::int32_t> FColumnDecimals;
    bool FResizePending = false;
    TNotifyEvent OnListClick;
    TKeyEvent OnListKeyUp;
    TCompareEvent OnCompareRows;
    TDrawCellEvent OnDrawCell;
    TCanUpdateSumsEvent OnCanUpdateSums;
    TSumFilterEvent OnSumFilter;
    TSumCellFilterEvent OnSumCellFilter;
    TCanFormatCellEvent OnCanFormatCell;
    TFillItemEvent OnFillItem;
    bool FAutoAlign = false;
    bool FSumRowEnabled = false;
    std::vector<std::unique_ptr<TSumCell>> FSumCells;
    TSumTypes FSumTypes;
    TColsRange FSumColumns;
    bool FRowNumbers = false;
    int FWidthBeforeResize = 0;
    bool FCheckMarks = false;
    bool FHighlightSelection = true;
    std::vector<TSelectRecord *> FRows;

    QTableView *List;
    QFrame *SumPanel;
    QTimer *ResizeTimer;

public slots:
    void ListClick(const QPoint &APosition);
    void ListDblClick();
    void ListColumnClick(int ASection);
    void ResizeTimerTimer();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;

private:
    friend class TSelectResultModel;
    friend class TSelectResultDelegate;
    struct TSortKey;

    TSelectResult *Result() const;
    void ListSelectItem();
    void ScrollToFirstSelected();
    void AfterSortClicked();
    void BuildSortKeys(std::vector<TSortKey> &AKeys);
    void QuickSort(std::vector<TSortKey> &AKeys, std::int32_t ALo, std::int32_t AHi);
    int CompareKeys(const TSortKey &A, const TSortKey &B);
    void SetRowSelected(std::int32_t AIndex, bool ASelected);
    void SetRowFocused(std::int32_t AIndex);
    bool IsRowFocused(std::int32_t AIndex);
    // The result index of the id column (-1 without one) and the row holding AId there (-1 if none).
    std::int32_t IdFieldIndex();
    std::int32_t RowOfId(std::int32_t AField, std::int32_t AId);

    void BeginRowsUpdate();
    void EndRowsUpdate();
    // Fires OnFillItem for every shown row.
    void FillItems();
    // The display text of a cell's value of a date, time or number column; null for an empty
    // date, time or date-time.
    QString DisplayTextOf(TSelectField &AField, std::int32_t AType, std::int32_t ADecimals);
    void ApplyWidths(const std::vector<int> &AWidths);
    // The room each of the first ACount list columns takes with nothing cut: its caption in the
    // header's font, and for dates, times and numbers the longest value shown and a sample
    // value in the regional forms, for a text kept whole its widest value, in the list's font.
    // A free text has its widest value as Whole, and as Least no more of it than the room of a
    // few words. With ABound, the rooms of every row of the result, which no choice of rows
    // exceeds, where each of them is known, and nothing where one is not.
    struct TColumnRoom
    {
        int Least = 0;
        int Whole = 0;
    };
    std::optional<std::vector<TColumnRoom>> ColumnRooms(std::size_t ACount, bool ABound = false);
    // AWidths with each column at least its least room, or its whole room where every column's
    // whole room fits in their sum, or where the least rooms alone do not (the list scrolls
    // then anyway), up to a bound for a very long text; the columns wider than that give up
    // what they spare first.
    // A column the user sized by hand keeps its width.
    std::vector<int> WithMinimumWidths(std::vector<int> AWidths);
    // The width each list column has now.
    std::vector<int> ColumnWidths() const;

    TSelectResultModel *FModel;
    TSelectResultDelegate *FDelegate;
    std::vector<std::int32_t> FColumnIndexes;   // result index of each list column
    QStringList FColumnCaptions;                // header text of each list column
    std::vector<Qt::Alignment> FListAlignments; // alignment of each list column
    std::vector<int> FPendingWidths;            // widths to give the columns after a rebuild
    bool FPendingRatios = false;
    int FUpdateDepth = 0;
    bool FListCleared = false;
    const QList<QIcon> *FSmallImages = nullptr;
    std::unordered_map<const TSelectRecord *, std::int32_t> FImageIndexes;
    std::vector<std::pair<TListFilter *, QMetaObject::Connection>> FWindowLinks;
    std::unique_ptr<TDisplayTextMemo> FDisplayTexts;
    // What the columns' rooms are found from, kept from one filling to the next.
    std::unique_ptr<TColumnMeasures> FMeasures;
    // The columns the user sized by dragging their header's edge, in column order.
    std::vector<bool> FHandWidths;
    bool FHeaderHeld = false;  // a mouse button is down on the header
    bool FGivingWidths = false; // the grid itself sizes the columns
};
