/*
 * Shows and edits a list of rows whose cells hold typed values; a row is a widget with its own
 * editors and buttons. TSmartListView owns the columns and the items, and an item pairs its stored
 * values with a TSmartListBar whose cells show them. What the user types goes from the editor
 * through the cell into the item, while values set by code go into the item first and then out to
 * the editor. Keys reach the row before the editor that has the focus, and the navigation rules
 * choose the next cell. Values and cells must stay parallel to the columns.
 */
#include "SmartListView.h"

#include "SmartListViewCommons.h"
#include "SmartListViewDialogs.h"
#include "SmartListViewEditors.h"
#include "LetterAdvances.h"
#include "base/Clock.h"
#include "bindings/Guitransl.h"
#include "core/Datacore2Properties.h"
#include "core/Dbappcommonsnumutils.h"
#include "shell/AfterInput.h"
#include "shell/ButtonEnterKey.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "windows/ColumnTexts.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <limits>
#include <optional>
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SmartListLogic;

namespace {

// Pixels. The header, its board and the centring of the header's check box all rest on this one
// height.
const int KHeaderHeight = 25;

// Cells of these types are not selected in grid mode: CanSelect leaves them out, and
// HasButtonStops makes their buttons the places where Tab stops.
bool IsPickerType(TDataType AType)
{
    return AType == dtDateTime || AType == dtDate || AType == dtTime || AType == dtActions;
}

// A cell control that shows a date picked in a calendar and takes no typed text.
bool IsCalendarControl(const QWidget *AControl)
{
    return qobject_cast<const TSmartListDateFrame *>(AControl)
           || qobject_cast<const TSmartListDateTimeFrame *>(AControl);
}

// Pressing one of these alone does not end a run of refused typing, so Shift held for a capital
// letter does not cut the run in two.
bool IsModifierKey(int AKey)
{
    switch (AKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// Why a number cell does not take a typed text: not blank and no number, for a whole-number
// cell a number with a fraction or beyond 32 bits, for a money cell an amount beyond the
// limits of typed amounts at the cell's decimals. Other cells take any text.
enum class TCellTextFault {
    None,
    NotNumber,
    NotWholeNumber,
    AmountRange,
};

// A money cell's amount, where the text names one, goes to AAmount: the editor reads each
// value set in it, and the amount is read once.
TCellTextFault CellTextFault(TDataType AType, const QString &AText, std::int32_t ADigits, Currency *AAmount = nullptr)
{
    if (AType != dtFloat && AType != dtCurr && AType != dtInt)
        return TCellTextFault::None;
    if (AType == dtCurr) {
        // An amount within the limits is a number; the form is asked only of a text refused.
        Currency amount;
        if (TSmartListViewCommons::CurrencyCellValue(AText, ADigits, amount)) {
            if (AAmount)
                *AAmount = amount;
            return TCellTextFault::None;
        }
        return TSmartListViewCommons::NumberTextRefused(AText) ? TCellTextFault::NotNumber
                                                                : TCellTextFault::AmountRange;
    }
    if (TSmartListViewCommons::NumberTextRefused(AText))
        return TCellTextFault::NotNumber;
    if (AType != dtInt)
        return TCellTextFault::None;
    double value = 0;
    if (!TryTypedStrToFloat(AText, value))
        return TCellTextFault::None; // blank
    // 2.5 differs from its floor and is refused; 3000000000 is whole but above 2147483647 and is
    // refused too. A double holds all 32-bit bounds exactly, so the comparisons are sharp at the
    // ends.
    return value != std::floor(value) || value < std::numeric_limits<std::int32_t>::min()
                   || value > std::numeric_limits<std::int32_t>::max()
               ? TCellTextFault::NotWholeNumber
               : TCellTextFault::None;
}

bool FocusInside(const QWidget *AWidget)
{
    const QWidget *focus = QApplication::focusWidget();
    return AWidget && focus && (focus == AWidget || AWidget->isAncestorOf(focus));
}

// The list as the navigation rules see it.
class TListGrid : public TNavigationGrid
{
public:
    // The cell found for a position is used without a null test, so the navigation rules may ask
    // only about positions inside ItemCount and ColumnCount.
    explicit TListGrid(const TSmartListView *AList) : FList(AList) {}
    int ItemCount() const override { return FList->Count(); }
    int ColumnCount() const override { return FList->Columns()->Count(); }
    TDataType ColumnDataType(int AColumn) const override { return FList->Columns()->Columns(AColumn)->DataType(); }
    TEditMode ColumnEditMode(int AColumn) const override { return FList->Columns()->Columns(AColumn)->EditMode; }
    bool CellEditable(TCellPos ACell) const override
    {
        const TSmartListCell *cell = FList->CellAt(ACell);
        // A read-only cell whose button opens its dialog counts as editable here, or the arrows
        // and Tab would pass over it.
        return cell->Editable() || cell->ButtonIsEditor();
    }
    bool CellCanSelect(TCellPos ACell) const override { return FList->CellAt(ACell)->CanSelect(); }
    bool CellCanFocus(TCellPos ACell) const override
    {
        const TSmartListCell *cell = FList->CellAt(ACell);
        // A cell that is reached through its buttons is reported by CellHasButtonStops instead, so
        // that it does not answer to both questions.
        return cell->CanFocus() && !cell->HasButtonStops();
    }
    bool CellHasButtonStops(TCellPos ACell) const override { return FList->CellAt(ACell)->HasButtonStops(); }

private:
    const TSmartListView *FList;
};

} // namespace

// The room cells' texts take in one font: measured whole, or guessed from the advances of
// their characters, kerning aside. A text of the letters of the advances' table is guessed
// from it; a text with a character past it is not guessed. Each text is measured once.
class TSmartListTextRooms
{
public:
    // A text in an editor's line, as Draw writes it, or in a date's panel.
    enum TKind {
        rkEditor,
        rkDrawn,
        rkPanel
    };

    explicit TSmartListTextRooms(const QFont &AFont)
        : Font(AFont), FAdvances(AFont), FIRoom(2 * FAdvances.Metrics().horizontalAdvance(u'i')),
          FXRoom(17 * QFontMetrics(AFont).horizontalAdvance(u'x'))
    {
    }

    std::optional<int> Room(const QString &AText, TKind AKind, bool AMeasure, bool *AMeasured)
    {
        // A measured advance is preferred even when a guess would do, and AMeasured tells the
        // caller which of the two it got. The result is empty just for a guess that meets a
        // character outside the table.
        if (const auto known = FMeasured.constFind(AText); known != FMeasured.cend()) {
            if (AMeasured)
                *AMeasured = true;
            return Room(*known, AKind);
        }
        if (AMeasured)
            *AMeasured = AMeasure;
        if (!AMeasure)
            return Guess(AText, AKind);
        // A list of many distinct texts starts its store anew rather than growing without end.
        if (FMeasured.size() >= 20000)
            FMeasured.clear();
        const qreal advance = FAdvances.Metrics().horizontalAdvance(AText);
        FMeasured.insert(AText, advance);
        return Room(advance, AKind);
    }

    // The room a control of AControl's kind takes beside its text, from AMeasure the first
    // time: the same for every control of a kind with the same parts shown, on the same screen.
    template <class F>
    int Beside(const QWidget *AControl, F AMeasure)
    {
        // Children are counted with isVisibleTo, which answers the same while the window is still
        // hidden; a plain visibility test would find no parts then and give another key.
        int parts = 0;
        for (const QObject *child : AControl->children())
            if (child->isWidgetType() && static_cast<const QWidget *>(child)->isVisibleTo(AControl))
                ++parts;
        const TBesideKey key{AControl->metaObject(), parts, AControl->logicalDpiX()};
        // The list holds one entry for each kind, number of parts and screen resolution met so
        // far, so a plain search is enough.
        for (const auto &[k, room] : FBeside)
            if (k == key)
                return room;
        FBeside.emplace_back(key, AMeasure());
        return FBeside.back().second;
    }

    const QFont Font;

private:
    struct TBesideKey
    {
        const QMetaObject *Kind;
        int Parts;
        int Dpi;
        bool operator==(const TBesideKey &) const = default;
    };

    std::optional<int> Guess(const QString &AText, TKind AKind)
    {
        qreal sum = 0;
        for (const QChar c : AText) {
            const char16_t code = c.unicode();
            // One character past the table spoils the whole guess, as its width is unknown; the
            // caller may then ask again with measuring on.
            if (code >= TLetterAdvances::KLetters)
                return std::nullopt;
            sum += FAdvances.Of(code);
        }
        return Room(sum, AKind);
    }

    // An editor's line takes the text beside the room its size hint gives 17 letters x; a drawn
    // text has a letter i's room on either side and the grid line, and a whole pixel more for
    // the parts of pixels a text takes on a scaled screen.
    int Room(qreal AAdvance, TKind AKind) const
    {
        switch (AKind) {
        case rkEditor:
            // The result is a correction to the control's own width and may be negative. With 17
            // letters x taking 119 pixels, a text of 150.2 gives 151 - 119 + 1 = 33 pixels more
            // than the size hint.
            return int(std::ceil(AAdvance)) - FXRoom + 1;
        case rkDrawn:
            // With a letter i of 3 pixels FIRoom is 6, so a text of 40.3 takes 47 after rounding
            // up and 49 with the two extra pixels.
            return int(std::ceil(AAdvance + FIRoom)) + 2;
        case rkPanel:
            break;
        }
        return int(std::ceil(AAdvance));
    }

    // Members are initialised in the order they are declared, and FIRoom is computed from
    // FAdvances, so this one must stay ahead of it.
    TLetterAdvances FAdvances;
    const qreal FIRoom;
    const int FXRoom;
    QHash<QString, qreal> FMeasured;
    std::vector<std::pair<TBesideKey, int>> FBeside;
};

// ---------------------------------------------------------------------------------------
// User actions

TSmartListUserAction *TSmartListUserActions::Add()
{
    // The collection owns the action and the returned pointer is for setting it up. Cells make
    // their action buttons when they are constructed, so an action added later shows in rows made
    // after it.
    FItems.push_back(std::make_unique<TSmartListUserAction>(this));
    return FItems.back().get();
}

// The buttons of existing rows keep the plain pointer to their action, so an action may go only
// when no row shows it. An unknown pointer is ignored.
void TSmartListUserActions::Delete(TSmartListUserAction *AItem)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if (it->get() == AItem) {
            FItems.erase(it);
            return;
        }
}

// ---------------------------------------------------------------------------------------
// Columns

TSmartListColumn::TSmartListColumn(TSmartListColumns *AColumns) : FColumns(AColumns)
{
}

TSmartListColumn::~TSmartListColumn()
{
    // The box is a child of the header's viewport, which outlives the column, so it has to be
    // deleted by hand.
    delete FCheckBox;
}

// The index is searched for at each call and not stored, because deleting a column shifts those
// behind it. It is -1 for a column that is no longer, or not yet, in the collection.
int TSmartListColumn::Index() const
{
    return FColumns->ColumnIndex(this);
}

void TSmartListColumn::SetCaption(const QString &AValue)
{
    // The header of a check column has the check box in place of a text.
    if (FDataType == dtCheck)
        return;
    FCaption = AValue;
    FColumns->SyncSection(Index());
}

void TSmartListColumn::SetAlignment(Qt::Alignment AValue)
{
    FAlignment = AValue;
    FColumns->SyncSection(Index());
    // The rows are laid out again because the alignment decides where a row of action buttons
    // starts.
    FColumns->List()->DoArrangementChanged();
}

void TSmartListColumn::SetWidth(int AValue)
{
    FWidth = AValue;
    FColumns->SyncSection(Index());
    PositionCheckBox();
    FColumns->List()->DoArrangementChanged();
}

// The header has this width already when the user drags a section, so it is not set there again.
// OnHeaderResize lays out the rows afterwards.
void TSmartListColumn::DoColumnResized(int AWidth)
{
    FWidth = AWidth;
    PositionCheckBox();
}

void TSmartListColumn::SetDataType(TDataType AValue)
{
    FDataType = AValue;
    // A set of bits is edited in the list's multiple choice dialog, so typing is switched off and
    // the dialog takes its place. Cells copy these settings when they are made, so the type should
    // be set before rows are added.
    if (AValue == dtBitSet) {
        Editable = false;
        EditDialog = FColumns->List()->MultiSelWnd();
        EditButtonPicture = FColumns->List()->EditPicture;
    }
    SetupCheckBox();
}

// Sums the widths of the columns before this one: with widths 50, 80 and 30 the third column
// starts at 130. The sideways scroll position is not taken off.
int TSmartListColumn::Left() const
{
    int left = 0;
    for (int i = 0; i < FColumns->Count() && FColumns->Columns(i) != this; ++i)
        left += FColumns->Columns(i)->Width();
    return left;
}

bool TSmartListColumn::IsInView() const
{
    const QScrollBar *bar = FColumns->List()->HorzScrollBar();
    const int client = FColumns->List()->BarBoard()->viewport()->width();
    // Both edges must be inside the view, so a column wider than the view is not in view wherever
    // the bar stands.
    return Left() >= bar->value() && Left() + FWidth <= bar->value() + client;
}

void TSmartListColumn::ScrollIntoView()
{
    if (IsInView())
        return;
    QScrollBar *bar = FColumns->List()->HorzScrollBar();
    const int client = FColumns->List()->BarBoard()->viewport()->width();
    // Scrolls by the least distance: a column cut off on the left is put at the left edge, any
    // other against the right one. With a start of 300, a width of 100 and a view of 350 the bar
    // goes to 50.
    if (Left() < bar->value())
        bar->setValue(Left());
    else
        bar->setValue(Left() + FWidth - client);
}

void TSmartListColumn::Delete()
{
    FColumns->Delete(this);
}

void TSmartListColumn::SetupCheckBox()
{
    // The box is made anew each time, so one routine serves a change of type, of header visibility
    // and of multiple checking. Where a condition fails, the old box is gone and none replaces it.
    delete FCheckBox;
    FCheckBox = nullptr;
    TSmartListView *list = FColumns->List();
    if (FDataType != dtCheck || !FColumns->Header() || !list->ShowColumnHeaders() || !list->AllowMultiCheck())
        return;
    FCheckBox = new QCheckBox(FColumns->Header()->viewport());
    FCheckBox->setObjectName(QStringLiteral("HeaderCheckBox"));
    // A square as high as the box's hint leaves no room for a label, so centring the widget
    // centres the tick.
    const int side = FCheckBox->sizeHint().height();
    FCheckBox->resize(side, side);
    FCheckBox->setFocusPolicy(Qt::NoFocus);
    // With the box itself as the context the connection ends when the box is deleted.
    ConnectCommand(FCheckBox, &QCheckBox::clicked, FCheckBox, [this] { OnCheckBoxClick(); });
    FCheckBox->show();
    PositionCheckBox();
    DoCheckChanged();
}

void TSmartListColumn::PositionCheckBox()
{
    if (!FCheckBox || !FColumns->Header())
        return;
    const int index = Index();
    if (index < 0)
        return;
    // The section's position already takes the header's scroll offset into account, so the box
    // must be moved again after each scroll and each resize. In a section 60 wide a box of 20 is
    // placed 20 pixels in.
    const int left = FColumns->Header()->sectionViewportPosition(index);
    FCheckBox->move(left + (FWidth - FCheckBox->width()) / 2, (KHeaderHeight - FCheckBox->height()) / 2);
}

void TSmartListColumn::DoCheckChanged()
{
    if (!FCheckBox)
        return;
    // The flag marks a change that comes from the rows, so that OnCheckBoxClick does not spread it
    // back over them.
    FClearingCheckBox = true;
    const TSmartListItems *items = FColumns->List()->Items();
    FCheckBox->setChecked(HeaderChecked(items->Count(), items->CheckedCount()));
    FClearingCheckBox = false;
}

void TSmartListColumn::OnCheckBoxClick()
{
    TSmartListView *list = FColumns->List();
    if (FClearingCheckBox || !list->AllowMultiCheck() || !FCheckBox)
        return;
    const bool state = FCheckBox->isChecked();
    const int index = Index();
    for (int i = 0; i < list->Count(); ++i) {
        TSmartListItem *item = list->Items()->Items(i);
        // The values are written straight into the items, past SetValues, so OnValueChanged does
        // not run for each row; OnMultiCheck reports the whole change once.
        item->FValues[std::size_t(index)] = TSmartListValue::Bool(state);
        item->Cells(index)->DoCheckChanged(state);
    }
    if (list->OnMultiCheck)
        list->OnMultiCheck(this);
}

TSmartListColumns::TSmartListColumns(TSmartListView *AList) : FList(AList)
{
    // Needs the list's header board, which the list therefore creates before its columns.
    SetupHeader();
}

TSmartListColumns::~TSmartListColumns()
{
    FColumns.clear();
}

int TSmartListColumns::ColumnIndex(const TSmartListColumn *AColumn) const
{
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].get() == AColumn)
            return int(i);
    return -1;
}

int TSmartListColumns::TotalWidth() const
{
    int total = 0;
    for (const auto &column : FColumns)
        total += column->Width();
    return total;
}

int TSmartListColumns::HeaderHeight() const
{
    return FList->ShowColumnHeaders() ? KHeaderHeight : 0;
}

// If several columns were of the check type, the first one would be the one that counts for ticks,
// selection of ticked rows and the header box.
TSmartListColumn *TSmartListColumns::CheckColumn() const
{
    for (const auto &column : FColumns)
        if (column->DataType() == dtCheck)
            return column.get();
    return nullptr;
}

void TSmartListColumns::SetupHeader()
{
    if (FHeader)
        return;
    QWidget *board = FList->HeaderBoard();
    // The model has no rows and serves just to feed captions and alignments to the header. Both it
    // and the header belong to the board, which deletes them.
    FHeaderModel = new QStandardItemModel(0, 0, board);
    FHeader = new QHeaderView(Qt::Horizontal, board);
    FHeader->setObjectName(QStringLiteral("Header"));
    FHeader->setModel(FHeaderModel);
    FHeader->setFixedHeight(KHeaderHeight);
    FHeader->setStretchLastSection(false);
    FHeader->setHighlightSections(false);
    FHeader->setSectionResizeMode(QHeaderView::Interactive);
    // A section cannot be dragged down to nothing, so there is still an edge left to pull it open
    // by.
    FHeader->setMinimumSectionSize(8);
    FHeader->setFocusPolicy(Qt::NoFocus);
    FHeader->setSectionsClickable(FList->ColumnClick());
    auto *layout = new QVBoxLayout(board);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FHeader);
    ConnectCommand(FHeader, &QHeaderView::sectionResized, FHeader,
                     [this](int section, int, int size) { OnHeaderResize(section, size); });
    ConnectCommand(FHeader, &QHeaderView::sectionClicked, FHeader, [this](int section) { OnSectionClick(section); });
}

// Sets many widths with a single layout of the rows at the end, where SetWidth lays them out at
// each call. Surplus widths are ignored, and columns without one keep theirs.
void TSmartListColumns::SetWidths(const std::vector<int> &AWidths)
{
    bool changed = false;
    for (int i = 0; i < Count() && std::size_t(i) < AWidths.size(); ++i) {
        TSmartListColumn *column = Columns(i);
        // Unchanged columns are skipped, so a call that changes nothing causes no layout at all.
        if (column->FWidth == AWidths[std::size_t(i)])
            continue;
        column->FWidth = AWidths[std::size_t(i)];
        SyncSection(i);
        column->PositionCheckBox();
        changed = true;
    }
    if (changed)
        FList->DoArrangementChanged();
}

void TSmartListColumns::SyncSection(int AIndex)
{
    if (!FHeader || AIndex < 0 || AIndex >= Count())
        return;
    const TSmartListColumn *column = Columns(AIndex);
    // Resizing the section makes the header emit its resize signal; the flag stops OnHeaderResize
    // from taking that for a drag by the user.
    FSyncing = true;
    auto *item = new QStandardItem(column->Caption());
    item->setTextAlignment(column->Alignment() | Qt::AlignVCenter);
    // The model takes the new item over and deletes the one it replaces.
    FHeaderModel->setHorizontalHeaderItem(AIndex, item);
    FHeader->resizeSection(AIndex, column->Width());
    FSyncing = false;
}

void TSmartListColumns::OnSectionClick(int ASection)
{
    if (ASection >= 0 && ASection < Count())
        FList->DoColumnClicked(Columns(ASection));
}

void TSmartListColumns::OnHeaderResize(int ASection, int ANewSize)
{
    if (FSyncing || ASection < 0 || ASection >= Count())
        return;
    Columns(ASection)->DoColumnResized(ANewSize);
    // Widening one section moves all those to its right, so a check box in any of them has to
    // follow.
    for (const auto &column : FColumns)
        column->PositionCheckBox();
    FList->DoArrangementChanged();
    // New widths can change the range of the scroll bar and with it its value, so the header's
    // offset is matched to the rows again.
    DoScrolled(FList->HorzScrollBar()->value());
    DoListResized();
}

void TSmartListColumns::DoListResized()
{
    if (FHeader)
        FList->HeaderBoard()->setVisible(FList->ShowColumnHeaders());
}

void TSmartListColumns::DoScrolled(int AHorz)
{
    if (!FHeader)
        return;
    // The header has no scroll bar of its own; it follows the rows by taking their horizontal
    // position as its offset.
    FHeader->setOffset(AHorz);
    for (const auto &column : FColumns)
        column->PositionCheckBox();
}

void TSmartListColumns::DoFontChanged()
{
    if (FHeader)
        FHeader->setFont(FList->font());
}

TSmartListColumn *TSmartListColumns::Add()
{
    // A new column goes to the end, which lets the items simply append a value for it. It has to
    // be in the collection before the rows hear of it, because they look it up by index.
    FColumns.push_back(std::make_unique<TSmartListColumn>(this));
    const int index = Count() - 1;
    if (FHeader) {
        // The header may report the size of the section it gains; the flag keeps that report from
        // being taken as a drag.
        FSyncing = true;
        FHeaderModel->setColumnCount(Count());
        FSyncing = false;
        SyncSection(index);
    }
    FList->DoColumnAdded(index);
    DoListResized();
    return FColumns.back().get();
}

void TSmartListColumns::Delete(TSmartListColumn *AColumn)
{
    const int index = ColumnIndex(AColumn);
    if (index < 0)
        return;
    if (FHeader) {
        // Removing the section moves the others, which is not a resize by the user either.
        FSyncing = true;
        FHeaderModel->removeColumn(index);
        FSyncing = false;
    }
    FColumns.erase(FColumns.begin() + index);
    FList->DoColumnDeleted(index);
    DoListResized();
}

void TSmartListColumns::Clear()
{
    // The rows go first, as their cells hold plain pointers to the columns.
    FList->Clear();
    FColumns.clear();
    if (FHeader) {
        FSyncing = true;
        FHeaderModel->setColumnCount(0);
        FSyncing = false;
    }
    DoListResized();
}

// ---------------------------------------------------------------------------------------
// Cells

TSmartListCell::TSmartListCell(TSmartListColumn *AColumn, TSmartListBar *ARow)
    : FBar(ARow), FColumn(AColumn), FEditMode(AColumn->EditMode), FEditable(AColumn->Editable),
      FShowEditButton(AColumn->ShowEditButton), FEditDialog(AColumn->EditDialog),
      FEditButtonPicture(AColumn->EditButtonPicture), FDigits(AColumn->Digits)
{
    // The settings copied from the column above can be changed cell by cell later. The control is
    // made before the edit button because a button counts as the editor just where there is no
    // control; placing comes after both, and filling in the value comes last.
    FButtonSize = SmartListButtonSize(ARow);
    FColor = ARow->palette().color(QPalette::Base);
    CreateControl();
    CreateActionButtons();
    CreateEditButton();
    PositionControls();
    DoValueChanged();
}

TSmartListCell::~TSmartListCell()
{
    DestroyWidget(FControl);
    DestroyWidget(FEditButton);
    DestroyWidget(FDeleteButton);
    DestroyWidget(FUpButton);
    DestroyWidget(FDownButton);
    for (const TSmartListUserActionButton &b : FUserActionButtons)
        DestroyWidget(b.Button);
    // The row's item is null when the row is being released, and the item then clears its own
    // pointers. Here a cell goes while its row stays, so the pointers to it are dropped one by
    // one.
    TSmartListItem *item = FBar->Item();
    if (item && item->FSelectedCell == this) {
        // The selection is cleared before the handler runs, so that the handler does not find the
        // dying cell.
        item->FSelectedCell = nullptr;
        if (List()->OnSelectionChanged)
            List()->OnSelectionChanged(List());
    }
    if (item && item->Items()->FLastEditedCell == this)
        item->Items()->FLastEditedCell = nullptr;
    if (FBar->FClickedCell == this)
        FBar->FClickedCell = nullptr;
    if (FBar->FRefusedCell == this)
        FBar->FRefusedCell = nullptr;
}

void TSmartListCell::DestroyWidget(QWidget *AWidget)
{
    if (!AWidget)
        return;
    // A button may be going in the middle of its own click.
    AWidget->removeEventFilter(FBar);
    // The buttons inside a date's frame have the row as their filter too, and must not call into
    // it once the cell is gone.
    for (QWidget *child : AWidget->findChildren<QWidget *>())
        child->removeEventFilter(FBar);
    // The handlers capture the cell, which may be destroyed long before the widget is; all the
    // widget's signals are therefore cut off now.
    QObject::disconnect(AWidget, nullptr, nullptr, nullptr);
    // These callbacks are plain functions and no signals, so the disconnect above does not reach
    // them.
    if (auto *frame = qobject_cast<TSmartListDateFrame *>(AWidget))
        frame->OnDateChange = nullptr;
    if (auto *frame = qobject_cast<TSmartListDateTimeFrame *>(AWidget))
        frame->OnDateChange = nullptr;
    AWidget->hide();
    // Deleted later, because the widget's own event handler may still be on the call stack.
    AWidget->deleteLater();
}

TSmartListView *TSmartListCell::List() const
{
    return FColumn->Columns()->List();
}

// Null once the row has been released, which is why the handlers of the cell test it before they
// use it.
TSmartListItem *TSmartListCell::Item() const
{
    return FBar->Item();
}

int TSmartListCell::Index() const
{
    return FColumn->Index();
}

bool TSmartListCell::InSelectionControlMode() const
{
    return SmartListLogic::InSelectionControlMode(FEditMode);
}

// In grid mode a cell is either selected, with the list holding the focus, or focused through its
// own control. Selection needs a visible, enabled row and an editable cell that is no picker, and
// it gives way where the cell's control is permitted to stay open in the grid.
bool TSmartListCell::CanSelect() const
{
    const TSmartListView *list = List();
    const TSmartListItem *item = Item();
    return list->NavigationMode() == nmGrid && item && item->Visible() && item->Enabled() && FEditable
           && !IsPickerType(FColumn->DataType()) && !(list->AllowControlsInGrid && InSelectionControlMode());
}

// The counterpart of CanSelect: a cell that can be selected does not take the focus. Buttons are
// looked at before the control, since a picker cell is reached through them alone.
bool TSmartListCell::CanFocus() const
{
    if (CanSelect())
        return false;
    if (!KeyButtons().isEmpty())
        return true;
    if (ButtonIsEditor() || IsPickerType(FColumn->DataType()))
        return false;
    return FControl && FControl->isEnabled() && !FControl->isHidden() && FControl->focusPolicy() != Qt::NoFocus;
}

// True for a cell without a control whose button opens a dialog, in controls mode. The button then
// takes the part of the editor, for the focus and for the keys.
bool TSmartListCell::ButtonIsEditor() const
{
    return !FControl && FEditButton && FShowEditButton && FColumn->DataType() != dtActions
           && List()->NavigationMode() == nmControls;
}

// Collects the buttons from left to right, which is the order in which Tab visits them, whether or
// not they can be used at the moment. UpdateButtonKeys prepares all of them and KeyButtons picks
// those usable now.
QList<QToolButton *> TSmartListCell::KeyButtonCandidates() const
{
    QList<QToolButton *> buttons;
    if (ButtonIsEditor())
        buttons << FEditButton;
    if (auto *frame = qobject_cast<TSmartListDateFrame *>(FControl))
        buttons << frame->DateButton();
    else if (auto *timeFrame = qobject_cast<TSmartListDateTimeFrame *>(FControl))
        buttons << timeFrame->DateButton();
    for (const TSmartListUserActionButton &b : FUserActionButtons)
        buttons << b.Button;
    for (QToolButton *b : {FUpButton, FDownButton, FDeleteButton})
        if (b)
            buttons << b;
    return buttons;
}

QList<QToolButton *> TSmartListCell::KeyButtons() const
{
    QList<QToolButton *> buttons;
    if (CanSelect())
        return buttons;
    for (QToolButton *b : KeyButtonCandidates())
        if (b->isEnabled() && b->isVisibleTo(FBar) && b->focusPolicy() != Qt::NoFocus)
            buttons << b;
    return buttons;
}

// An index into the list KeyButtons gives at this moment, or -1. It is not to be kept, since a
// button that is disabled or hidden shifts those after it.
int TSmartListCell::FocusedButton() const
{
    const QList<QToolButton *> buttons = KeyButtons();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->hasFocus())
            return i;
    return -1;
}

bool TSmartListCell::HasButtonStops() const
{
    return IsPickerType(FColumn->DataType()) && !KeyButtons().isEmpty();
}

// Tells where the keys go outside a selection. A selectable cell does not count as focused even
// while its editor has the focus; Editing answers for that one.
bool TSmartListCell::Focused() const
{
    if (FocusedButton() >= 0)
        return true;
    if (ButtonIsEditor())
        return false;
    return !CanSelect() && FocusInside(FControl);
}

// In a selectable cell the control is hidden except while it is being edited, so its being shown
// is the state itself and no flag is kept.
bool TSmartListCell::Editing() const
{
    return FControl && !FControl->isHidden() && CanSelect();
}

bool TSmartListCell::IsSelected() const
{
    return List()->Items()->SelectedCell() == this;
}

void TSmartListCell::Select()
{
    if (Item())
        List()->Items()->Select(Item(), Index());
}

void TSmartListCell::SetFocus(int AButton, Qt::FocusReason AReason)
{
    // This test also guarantees a control where there are no buttons, so FControl can be used
    // below without a check of its own.
    if (!CanFocus())
        return;
    const QList<QToolButton *> buttons = KeyButtons();
    if (!buttons.isEmpty())
        buttons.at(std::clamp(AButton, 0, int(buttons.size()) - 1))->setFocus(AReason);
    else
        FControl->setFocus(AReason);
}

void TSmartListCell::ScrollIntoView()
{
    FColumn->ScrollIntoView();
    if (Item())
        Item()->ScrollIntoView();
}

void TSmartListCell::CreateControl()
{
    // Used again whenever the kind of editor may change, so the old control goes first; FControl
    // must be null meanwhile, because CanSelect and the choice of buttons look at the cell.
    DestroyWidget(FControl);
    FControl = nullptr;
    TSmartListView *list = List();
    const TDataType type = FColumn->DataType();
    // Both the cell's mode and the column's are passed, as a cell can have been given a mode of
    // its own.
    FKind = ChooseEditorKind(type, FEditable, FEditMode, FColumn->EditMode, CanSelect());
    QWidget *control = nullptr;
    switch (FKind) {
    case ekEdit: {
        auto *edit = new TSmartListEdit(FBar);
        edit->SetAlignment(FColumn->Alignment());
        // Fires for each change of the text, whether typed or set by code, so the value is
        // committed while the user types.
        ConnectCommand(edit, &QLineEdit::textChanged, edit, [this](const QString &text) { OnEditChanged(text); });
        control = edit;
        break;
    }
    case ekMemo: {
        auto *memo = new TSmartListMemo(FBar);
        ConnectCommand(memo, &QPlainTextEdit::textChanged, memo, [this] { OnMemoChanged(); });
        control = memo;
        break;
    }
    case ekStringCombo:
    case ekBoolCombo:
    case ekDictCombo:
    case ekDictComboList: {
        auto *combo = new TSmartListComboBox(FBar);
        combo->setEditable(FKind == ekStringCombo || FKind == ekDictCombo);
        // The order of the entries is relied on elsewhere: entry 0 of a yes/no box is true and
        // entry 1 false, and entry i of a dictionary stands for the id at i.
        if (FKind == ekStringCombo)
            combo->addItems(FColumn->StringValues());
        else if (FKind == ekBoolCombo)
            combo->addItems({QStringLiteral("TAK"), QStringLiteral("NIE")});
        else
            for (int i = 0; i < FColumn->Dictionary().GetCount(); ++i)
                combo->addItem(FColumn->Dictionary().GetCaptions(i));
        // This signal comes from a choice by the user and not from an index set by code, so
        // showing a value does not write it back.
        ConnectCommand(combo, &QComboBox::activated, combo, [this](int index) { OnComboSelected(index); });
        control = combo;
        break;
    }
    case ekCheckBox: {
        auto *box = new TSmartListCheckBox(FBar);
        // This one also fires when code changes the tick, so the handler needs FClearing, and
        // DoCheckChanged blocks the signal.
        ConnectCommand(box, &QCheckBox::toggled, box, [this](bool checked) { OnCheckBoxClicked(checked); });
        control = box;
        break;
    }
    case ekDateFrame: {
        auto *frame = new TSmartListDateFrame(FBar);
        frame->SetAlignment(FColumn->Alignment());
        frame->SetColor(FColor);
        frame->OnDateChange = [this](TSmartListDateFrame *, TDateTime date) { OnDateChanged(date); };
        control = frame;
        break;
    }
    case ekDateTimeFrame: {
        auto *frame = new TSmartListDateTimeFrame(FBar);
        frame->SetAlignment(FColumn->Alignment());
        frame->SetColor(FColor);
        frame->OnDateChange = [this](TSmartListDateTimeFrame *, TDateTime date) { OnDateChanged(date); };
        control = frame;
        break;
    }
    default:
        break;
    }
    if (!control) {
        // With no control the edit button may now be the cell's editor, so its keys are set up
        // even so.
        UpdateButtonKeys();
        return;
    }
    FControl = control;
    control->setObjectName(QStringLiteral("Cell%1").arg(Index()));
    if (FKind != ekDateFrame && FKind != ekDateTimeFrame)
        control->setFont(list->font());
    // The row sees the keys, clicks and focus changes of the control before the control does.
    control->installEventFilter(FBar);
    list->KeepInTabOrder(control);
    // In controls mode the editors stay open. In grid mode a control is hidden until StartEditing
    // shows it, apart from selection controls that the list allows to stay.
    const bool visible =
        list->NavigationMode() == nmControls || (list->AllowControlsInGrid && InSelectionControlMode());
    control->setVisible(visible);
    control->setEnabled(FBar->isEnabled());
    UpdateButtonKeys();
}

QToolButton *TSmartListCell::CreateButton(int AImageIndex)
{
    auto *button = new TSmartListButton(FBar);
    button->setAutoRaise(true);
    button->setFixedSize(FButtonSize, FButtonSize);
    // No button takes the focus at first; UpdateButtonKeys changes that for those the keys may
    // reach.
    button->setFocusPolicy(Qt::NoFocus);
    const TSmartListImageList *images = List()->ButtonImages;
    // A picture index outside the list is no error: the button stays without an icon and the
    // caller may give it a text.
    if (images && AImageIndex >= 0 && AImageIndex < images->size()) {
        button->setIcon(images->at(AImageIndex));
        // The icon leaves three pixels on each side: a button of 22 pixels would show one of 16.
        button->setIconSize(QSize(FButtonSize - 6, FButtonSize - 6));
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    return button;
}

void TSmartListCell::CreateEditButton()
{
    if (FColumn->DataType() == dtActions)
        return;
    // Serves a change of dialog or picture as well, by replacing the old button with a new one.
    DestroyWidget(FEditButton);
    FEditButton = nullptr;
    if (!FShowEditButton)
        return;
    FEditButton = CreateButton(FEditButtonPicture);
    FEditButton->setObjectName(QStringLiteral("BEdit%1").arg(Index()));
    if (FEditButton->icon().isNull())
        FEditButton->setText(QStringLiteral("..."));
    // The button is the context of the connection, so the handler goes with it.
    ConnectCommand(FEditButton, &QToolButton::clicked, FEditButton, [this] { OnEditButtonClicked(); });
    UpdateButtonKeys();
}

// To be called after each change of the control or the buttons, because ButtonIsEditor depends on
// both. It first takes the keys from an edit button that is no longer the editor, then gives them
// to the present candidates.
void TSmartListCell::UpdateButtonKeys()
{
    if (FEditButton && !ButtonIsEditor()) {
        FEditButton->setFocusPolicy(Qt::NoFocus);
        FEditButton->removeEventFilter(FBar);
    }
    for (QToolButton *button : KeyButtonCandidates()) {
        // The row's key rules first: Tab, the keys that press it (Enter among them, which is
        // not pressed while it ends typed text) and typed text.
        button->installEventFilter(FBar);
        LeaveEnterKeyToOwner(button);
        const bool placed = button->focusPolicy() != Qt::NoFocus;
        // A click leaves the keys on the button as the keyboard's press does: its window gives
        // them back to it, and a row deleted by it hands them to the same button of the next.
        button->setFocusPolicy(Qt::StrongFocus);
        // A button joins the tab order just the first time. The policy has to be set by then, as
        // KeepInTabOrder passes over widgets that take no focus.
        if (!placed)
            List()->KeepInTabOrder(button);
    }
}

void TSmartListCell::CreateActionButtons()
{
    if (FColumn->DataType() != dtActions)
        return;
    TSmartListView *list = List();
    // The user's actions first, then move up, move down and delete, left to right.
    TSmartListUserActions *actions = list->UserActions();
    for (int i = 0; i < actions->Count(); ++i) {
        TSmartListUserAction *action = actions->Items(i);
        // The action is read once, when the cell is made; a later change of its picture, hint or
        // caption does not reach this button.
        QToolButton *button = CreateButton(action->ImageIndex);
        button->setObjectName(QStringLiteral("BAction%1").arg(i));
        if (!action->Hint.isEmpty())
            button->setToolTip(action->Hint);
        if (!action->Caption.isEmpty() && button->icon().isNull())
            button->setText(action->Caption);
        ConnectCommand(button, &QToolButton::clicked, button, [this, action] { OnUserActionButtonClick(action); });
        FUserActionButtons.append({button, action});
    }
    // The permissions are read when the cell is made, so they are to be set before rows are added.
    if (list->AllowUp) {
        FUpButton = CreateButton(list->UpPicture);
        FUpButton->setObjectName(QStringLiteral("BUp"));
        ConnectCommand(FUpButton, &QToolButton::clicked, FUpButton, [this] { FBar->OnUpClick(); });
    }
    if (list->AllowDown) {
        FDownButton = CreateButton(list->DownPicture);
        FDownButton->setObjectName(QStringLiteral("BDown"));
        ConnectCommand(FDownButton, &QToolButton::clicked, FDownButton, [this] { FBar->OnDownClick(); });
    }
    if (list->AllowDelete) {
        FDeleteButton = CreateButton(list->DeletePicture);
        FDeleteButton->setObjectName(QStringLiteral("BDelete"));
        ConnectCommand(FDeleteButton, &QToolButton::clicked, FDeleteButton, [this] { FBar->OnDeleteClick(); });
    }
    UpdateButtonKeys();
}

void TSmartListCell::PositionControls()
{
    const int width = FColumn->Width();
    const int rowHeight = FBar->height();
    if (FControl) {
        // A control of a fixed height gets that height whatever its hint, and the hint of a
        // date's frame lays its text out anew: it is asked only of the others.
        const int height = FControl->minimumHeight() == FControl->maximumHeight() ? FControl->maximumHeight()
                                                                                  : FControl->sizeHint().height();
        int left = FLeft;
        // One pixel on the right is left to the grid line. In a column of 100 with a button of 20
        // the editor gets 79.
        int w = width - 1 - (FShowEditButton ? FButtonSize : 0);
        if (FKind == ekCheckBox) {
            // A check box is made a square of its own height and centred: 20 high in a column of
            // 60, it starts 20 pixels in.
            w = height;
            if (w < width)
                left = FLeft + (width - w) / 2;
        }
        // A control higher than the row starts at the top, so that its upper part is seen and not
        // cut on both sides.
        const int top = height < rowHeight ? (rowHeight - height) / 2 : 0;
        // In a column narrower than its button the width would be zero or less, hence the lower
        // limit of one pixel.
        FControl->setGeometry(left, top, std::max(w, 1), height);
    }
    if (FEditButton && FShowEditButton) {
        const int top = FButtonSize < rowHeight ? (rowHeight - FButtonSize) / 2 : 0;
        FEditButton->move(FLeft + width - FButtonSize - 1, top);
    }
}

void TSmartListCell::DoArrangementChanged()
{
    if (FColumn->DataType() != dtActions) {
        PositionControls();
        return;
    }
    QList<QToolButton *> buttons;
    for (const TSmartListUserActionButton &b : FUserActionButtons)
        buttons.append(b.Button);
    for (QToolButton *b : {FUpButton, FDownButton, FDeleteButton})
        if (b)
            buttons.append(b);
    if (buttons.isEmpty())
        return;
    const int width = FColumn->Width();
    // Half of the free room, or zero when the buttons do not fit. Three buttons of 20 in a column
    // of 100 leave 40: they start at 0 aligned left, at 20 centred and at 40 aligned right.
    const int half = std::max((width - int(buttons.size()) * FButtonSize) / 2, 0);
    int offset = half;
    if (FColumn->Alignment() & Qt::AlignLeft)
        offset = 0;
    else if (FColumn->Alignment() & Qt::AlignRight)
        offset = 2 * half;
    const int rowHeight = FBar->height();
    const int top = FButtonSize < rowHeight ? (rowHeight - FButtonSize) / 2 : 0;
    // The order here is the order of KeyButtonCandidates, so Tab goes through the buttons as the
    // eye does.
    for (QToolButton *b : buttons) {
        b->move(FLeft + offset, top);
        offset += FButtonSize;
    }
}

int TSmartListCell::GetMinHeight() const
{
    // One pixel is added for the grid line below. A control decides before a button, and a cell
    // with neither asks for one and a half lines of the row's font.
    if (FControl)
        return FControl->sizeHint().height() + 1;
    if (FEditButton)
        return FEditButton->height() + 1;
    const bool hasButtons = FUpButton || FDownButton || FDeleteButton || !FUserActionButtons.isEmpty();
    if (!hasButtons)
        return int(QFontMetrics(FBar->font()).height() * 1.5);
    return FButtonSize + 1;
}

int TSmartListCell::WholeWidth() const
{
    // With measuring on a width always comes back, so the optional can be opened without a test.
    return *Width(true, nullptr);
}

// A cheap estimate for many cells; it is empty where a character of the text is not in the
// advances' table. AMeasured tells whether the figure is exact.
std::optional<int> TSmartListCell::GuessedWholeWidth(bool *AMeasured) const
{
    return Width(false, AMeasured);
}

std::optional<int> TSmartListCell::Width(bool AMeasure, bool *AMeasured) const
{
    // Widths that do not depend on a text, such as those of buttons and check boxes, count as
    // measured; Room overwrites this where a text is involved.
    if (AMeasured)
        *AMeasured = true;
    if (FColumn->DataType() == dtActions) {
        // The width is all buttons side by side and the grid line: three buttons of 20 give 61.
        const int buttons = int(FUserActionButtons.size()) + (FUpButton ? 1 : 0) + (FDownButton ? 1 : 0)
                            + (FDeleteButton ? 1 : 0);
        return buttons * FButtonSize + 1;
    }
    const int button = FShowEditButton && FEditButton ? FButtonSize + 1 : 0;
    // Whether the control is shown decides which text counts: the editor's own or the painted one.
    // A hidden editor in grid mode does not matter.
    if (FControl && FControl->isVisibleTo(FBar)) {
        // A line edit's hint is the same for any text; a date's frame takes its panel's text and
        // the same room beside it whatever the date: the text's room is the text's.
        const auto *edit = qobject_cast<const QLineEdit *>(FControl);
        const QLabel *panel = nullptr;
        if (const auto *frame = qobject_cast<const TSmartListDateFrame *>(FControl))
            panel = frame->DatePanel();
        else if (const auto *timeFrame = qobject_cast<const TSmartListDateTimeFrame *>(FControl))
            panel = timeFrame->DatePanel();
        if (!edit && !panel)
            return FControl->sizeHint().width() + 1 + button;
        const QWidget *shown = edit ? static_cast<const QWidget *>(edit) : panel;
        const QString text = edit ? edit->text() : panel->text();
        TSmartListTextRooms &rooms = List()->TextRooms(shown->font());
        const auto kind = edit ? TSmartListTextRooms::rkEditor : TSmartListTextRooms::rkPanel;
        const int beside = rooms.Beside(FControl, [&] {
            // Runs the first time a kind of control is met. For a date's frame the text's room is
            // taken off its hint, leaving what surrounds any text; a line edit's hint stays whole,
            // and the editor's room is counted relative to it.
            return FControl->sizeHint().width() - (panel ? *rooms.Room(text, kind, true, nullptr) : 0);
        });
        const std::optional<int> room = rooms.Room(text, kind, AMeasure, AMeasured);
        if (!room)
            return std::nullopt;
        // What surrounds the text, the text itself, the grid line and the button beside it.
        return beside + *room + 1 + button;
    }
    // No control is shown here, so the room is that of the text as Draw paints it.
    const std::optional<int> room =
        List()->TextRooms(FBar->font()).Room(BuildValueStr(), TSmartListTextRooms::rkDrawn, AMeasure, AMeasured);
    if (!room)
        return std::nullopt;
    return *room + button;
}

// The text shown for the stored value, built in one place so that painting, measuring and the
// editors agree. Without an item it is empty.
QString TSmartListCell::BuildValueStr() const
{
    const TSmartListItem *item = Item();
    if (!item)
        return QString();
    return SmartListLogic::BuildValueStr(item->GetValues(Index()), FColumn->DataType(), FDigits, &FColumn->Dictionary(),
                                         List()->NavigationMode() == nmGrid);
}

void TSmartListCell::Draw(QPainter &APainter)
{
    TSmartListView *list = List();
    const int L = FLeft;
    int R = L + FColumn->Width() - 1;
    const int T = 0;
    const int B = FBar->height() - 1;
    const QPalette &pal = FBar->palette();
    QColor textColor = pal.color(QPalette::Text);
    // Between BeginUpdate and EndUpdate just the grid lines are drawn, and no value is read from
    // items that may be half filled.
    if (!list->UnderUpdate()) {
        const bool buttonShown = FShowEditButton && FEditButton;
        if (IsSelected() && !Editing()) {
            // The highlight stops short of the edit button, which keeps the cell's own colour
            // behind it.
            if (buttonShown) {
                APainter.fillRect(QRect(QPoint(L, T), QPoint(R - FButtonSize - 1, B)), pal.color(QPalette::Highlight));
                APainter.fillRect(QRect(QPoint(R - FButtonSize - 1, T), QPoint(R, B)), FColor);
            } else
                APainter.fillRect(QRect(QPoint(L, T), QPoint(R, B)), pal.color(QPalette::Highlight));
            textColor = pal.color(QPalette::HighlightedText);
        } else {
            APainter.fillRect(QRect(QPoint(L, T), QPoint(R, B)), FColor);
            if (!FBar->isEnabled())
                textColor = Qt::gray;
        }
        APainter.setFont(FBar->font());
        const QString text = BuildValueStr();
        bool defaultDraw = true;
        // With a handler the default drawing is off unless the handler turns the flag back on, so
        // a handler that paints the cell itself has nothing more to do.
        if (list->OnDrawCell) {
            defaultDraw = false;
            list->OnDrawCell(list, Item(), Index(), &APainter, text, QRect(QPoint(L, T), QPoint(R, B)), defaultDraw);
        }
        // True where grid mode shows the value as painted text and not in a control that is open
        // in the cell.
        const bool gridText =
            list->NavigationMode() == nmGrid && !Editing() && (!list->AllowControlsInGrid || !InSelectionControlMode());
        // An editable cell in controls mode shows its value in its editor, so painting it as well
        // would put a second text behind the editor.
        if (defaultDraw && FColumn->DataType() != dtActions && (!FEditable || gridText)) {
            int right = R;
            if (buttonShown)
                right -= FButtonSize + 1;
            const QFontMetrics metrics(APainter.font());
            const int w = metrics.horizontalAdvance(u'i');
            // A letter i of room is left on each side; TSmartListTextRooms counts the same room
            // for drawn texts, and the two must change together.
            const QRect box(QPoint(L + w, T), QPoint(right - w, B));
            APainter.setPen(textColor);
            const int flags = (FColumn->Alignment() & Qt::AlignHorizontal_Mask).toInt() | int(Qt::AlignVCenter)
                              | int(Qt::TextSingleLine);
            // In a very narrow column the box gets a negative width, which is raised to zero
            // before the text is shortened.
            APainter.drawText(box, flags, metrics.elidedText(text, Qt::ElideRight, std::max(box.width(), 0)));
        }
    }
    // The lines are drawn last, over the cell's background and anything a handler painted.
    APainter.setPen(pal.color(QPalette::Mid));
    APainter.drawLine(L, B, R + 1, B);
    APainter.drawLine(R, B, R, T - 1);
}

void TSmartListCell::DoValueChanged()
{
    TSmartListItem *item = Item();
    if (!item)
        return;
    const TSmartListView *list = List();
    // A read-only cell is painted and has no editor to fill.
    if (!FEditable) {
        FBar->update();
        return;
    }
    // The editor is hidden here, so a repaint is enough; StartEditing fills it when it opens.
    if (list->NavigationMode() == nmGrid && !Editing() && (!InSelectionControlMode() || !list->AllowControlsInGrid)) {
        FBar->update();
        return;
    }
    if (!FControl)
        return;
    const TSmartListValue value = item->GetValues(Index());
    const TDataType type = FColumn->DataType();
    auto *box = qobject_cast<QCheckBox *>(FControl);
    auto *combo = qobject_cast<QComboBox *>(FControl);
    // A yes/no value goes to a check box or to a two-entry box, where entry 0 is true.
    if ((type == dtBool || type == dtCheck) && box)
        box->setChecked(value.AsBool());
    else if (type == dtBool && combo)
        combo->setCurrentIndex(value.AsBool() ? 0 : 1);
    else if (type == dtInt && FEditMode == emComboList && combo)
        combo->setCurrentIndex(FColumn->Dictionary().IndexOf(std::int32_t(value.AsInt())));
    else if (auto *frame = qobject_cast<TSmartListDateFrame *>(FControl); frame && type == dtDate)
        frame->SetDate(value.AsDateTime());
    else if (auto *timeFrame = qobject_cast<TSmartListDateTimeFrame *>(FControl); timeFrame && type == dtDateTime)
        timeFrame->SetDate(value.AsDateTime());
    else if (combo) {
        // The old choice is dropped first, so that a text which is not among the entries does not
        // leave the previous entry marked.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(BuildValueStr());
    } else if (auto *edit = qobject_cast<QLineEdit *>(FControl))
        edit->setText(BuildValueStr());
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(FControl))
        memo->setPlainText(BuildValueStr().replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// The date frames are left out, as they were when the control was created.
void TSmartListCell::DoFontChanged()
{
    if (FControl && FKind != ekDateFrame && FKind != ekDateTimeFrame)
        FControl->setFont(List()->font());
}

void TSmartListCell::DoCheckChanged(bool AValue)
{
    if (auto *box = qobject_cast<QCheckBox *>(FControl)) {
        // The tick follows a value that has already been stored, so the box must not report it
        // back as a click.
        const QSignalBlocker blocker(box);
        box->setChecked(AValue);
    }
}

void TSmartListCell::ClearCheckBox()
{
    // Here the box does send its signal, and OnCheckBoxClicked ignores it because of the flag. The
    // caller stores the value itself.
    FClearing = true;
    if (auto *box = qobject_cast<QCheckBox *>(FControl))
        box->setChecked(false);
    FClearing = false;
}

// A change may bring another kind of control, so the control is built anew, placed and filled, in
// that order; then the row computes its height from the new control's hint.
void TSmartListCell::SetEditable(bool AValue)
{
    if (AValue == FEditable)
        return;
    FEditable = AValue;
    CreateControl();
    PositionControls();
    DoValueChanged();
    FBar->DoColumnChanged(Index());
}

// The mode chooses between a line, a memo and a list of entries, so it needs the same rebuilding
// as SetEditable.
void TSmartListCell::SetEditMode(TEditMode AValue)
{
    if (AValue == FEditMode)
        return;
    FEditMode = AValue;
    CreateControl();
    PositionControls();
    DoValueChanged();
    FBar->DoColumnChanged(Index());
}

// The control is placed again too, because its width depends on whether a button stands beside it.
void TSmartListCell::SetShowEditButton(bool AValue)
{
    if (AValue == FShowEditButton)
        return;
    FShowEditButton = AValue;
    CreateEditButton();
    PositionControls();
    FBar->DoColumnChanged(Index());
}

void TSmartListCell::SetEditDialog(TSmartListEditDialog *AValue)
{
    if (AValue == FEditDialog)
        return;
    FEditDialog = AValue;
    CreateEditButton();
    PositionControls();
}

void TSmartListCell::SetEditButtonPicture(int AValue)
{
    if (AValue == FEditButtonPicture)
        return;
    FEditButtonPicture = AValue;
    CreateEditButton();
    PositionControls();
}

// The stored value stays as it is; the text shown is built again with the new number of decimals.
void TSmartListCell::SetDigits(int AValue)
{
    if (AValue == FDigits)
        return;
    FDigits = AValue;
    DoValueChanged();
}

// The painted parts take the colour from FColor at the next repaint; controls that cover the cell
// with a background of their own have to be told.
void TSmartListCell::SetColor(const QColor &AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    if (auto *frame = qobject_cast<TSmartListDateFrame *>(FControl))
        frame->SetColor(AValue);
    else if (auto *timeFrame = qobject_cast<TSmartListDateTimeFrame *>(FControl))
        timeFrame->SetColor(AValue);
    else if (auto *box = qobject_cast<QCheckBox *>(FControl)) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, AValue);
        box->setPalette(pal);
        // Without this the box would not paint the window colour just set.
        box->setAutoFillBackground(true);
    }
    FBar->update();
}

void TSmartListCell::BackupValue()
{
    // Kept as text for Escape during grid editing; without an item an empty text is kept.
    FBackupValue = Item() ? Item()->GetValues(Index()).AsText() : QString();
}

void TSmartListCell::RestoreValue()
{
    // Goes through SetValues, so the cell is repainted and the owner is told of the value put
    // back.
    if (Item())
        Item()->SetValues(Index(), TSmartListValue::Text(FBackupValue));
}

// Opens the editor of a selectable cell. False means nothing was changed: the cell was being
// edited already, cannot be selected, has no control, or the owner refused.
bool TSmartListCell::StartEditing()
{
    if (Editing() || !CanSelect() || !FControl)
        return false;
    TSmartListView *list = List();
    // The owner is asked before anything is saved or shown, so a refusal needs no undoing.
    if (list->OnWantStartEditing) {
        bool allow = true;
        list->OnWantStartEditing(list, this, allow);
        if (!allow)
            return false;
    }
    // Both copies are taken before the editor gets its text, because setting the text runs
    // OnEditChanged, which can write to the item.
    BackupValue();
    NoteEntryValue();
    // The editor starts with the plain value and not with the text built for display.
    if (auto *edit = qobject_cast<QLineEdit *>(FControl))
        edit->setText(Item()->GetValues(Index()).AsText());
    // The column may have been resized while the control was hidden, so it is placed again before
    // it shows.
    PositionControls();
    FControl->show();
    FControl->raise();
    FControl->setFocus(Qt::OtherFocusReason);
    FBar->update();
    list->Items()->FLastEditedCell = this;
    if (list->OnStartEditing)
        list->OnStartEditing(this);
    return true;
}

// Nothing is stored here, as the value went into the item with each key. This closes the editor
// and tells the owner.
void TSmartListCell::EndEditing()
{
    if (!Editing() || !CanSelect() || !FControl)
        return;
    TSmartListView *list = List();
    // The list takes the focus before the editor hides, so that it does not wander off.
    if (FocusInside(FControl))
        list->setFocus(Qt::OtherFocusReason);
    // Hiding the control is what ends the editing state, since Editing looks at nothing else that
    // changes here.
    FControl->hide();
    FBar->update();
    if (list->OnEndEditing)
        list->OnEndEditing(this);
}

void TSmartListCell::OnEditButtonClicked()
{
    // An editor left open would cover the value that the dialog is about to change.
    EndEditing();
    // The row holds the focus after a click on the button: what is typed there is aimed at
    // this cell, as after a click on the cell itself.
    FBar->FClickedCell = this;
    if (!FEditDialog || !Item())
        return;
    // One dialog serves all the cells of a column and perhaps several columns, so it is told its
    // item and column each time before it opens.
    FEditDialog->Item = Item();
    FEditDialog->Column = FColumn;
    FEditDialog->ShowModal();
}

void TSmartListCell::OnEditChanged(const QString &AText)
{
    TSmartListItem *item = Item();
    if (!item)
        return;
    // The editor shows a pasted line break as its column keeps it; the text set then comes
    // back here.
    if (ShowLineBreaksAsStored(qobject_cast<QLineEdit *>(FControl), FColumnTextKind))
        return;
    TSmartListValue value;
    Currency amount; // a money cell's amount, as the look below reads it
    // The editor commits on every key: while the text of a number cell does not read, names
    // an amount past the limits, or is longer than the cell's column keeps, the cell holds the
    // value it had when the editor was entered (never 0), and takes the value again once the
    // text is one it can hold.
    // Held back, the value is given again when the text typed is longer than the value as
    // shown, so that the list's owner can widen the column for the text.
    const auto holdBack = [&] {
        if (FHasEntryValue && item->GetValues(Index()) != FEntryValue)
            item->DoValueChanged(FEntryValue, Index());
        else if (AText.size() > BuildValueStr().size())
            item->DoValueChanged(item->GetValues(Index()), Index());
    };
    // Two separate tests: whether the text reads as a value of the column's type, and whether the
    // stored column has room for it. Either one failing leaves the typed text in the editor and
    // keeps it out of the item.
    if (CellTextFault(FColumn->DataType(), AText, FDigits, &amount) != TCellTextFault::None
        || !ColumnKeepsText(AText)) {
        holdBack();
        return;
    }
    switch (FColumn->DataType()) {
    case dtInt:
        // The program's one reading of typed numbers; a fraction was refused above.
        value = TSmartListValue::Int(static_cast<std::int32_t>(TSmartListViewCommons::StrToDoubleEx(AText)));
        break;
    case dtFloat:
        // The value is rounded to the cell's decimals as it is stored, so that the item holds what
        // the cell will show.
        value =
            TSmartListValue::Float(TSmartListViewCommons::Approx(TSmartListViewCommons::StrToDoubleEx(AText), FDigits));
        break;
    case dtCurr:
        value = TSmartListValue::Curr(amount);
        // An amount the list refuses (a total it would take too far) is held back like a text
        // that does not read; leaving the cell tells why.
        if (!ValueRefusal(value).isEmpty()) {
            // The check needs the amount itself, so it comes after the reading; the editor keeps
            // the text, and OnControlExit asks again for the reason.
            holdBack();
            return;
        }
        break;
    default:
        value = TSmartListValue::Text(AText);
        break;
    }
    // The item's DoValueChanged and not SetValues: the latter would write the formatted value back
    // into the editor under the user's cursor.
    item->DoValueChanged(value, Index());
}

// An empty text means the value may be stored. The owner is not asked about a value the cell
// already has, so an unchanged cell cannot be refused.
QString TSmartListCell::ValueRefusal(const TSmartListValue &AValue) const
{
    TSmartListItem *item = Item();
    TSmartListView *list = List();
    if (!item || !list->OnValueCheck || item->GetValues(Index()) == AValue)
        return QString();
    return list->OnValueCheck(list, item, Index(), AValue);
}

void TSmartListCell::OnMemoChanged()
{
    TSmartListItem *item = Item();
    if (!qobject_cast<QPlainTextEdit *>(FControl) || !item)
        return;
    // The text is taken with the line breaks it is stored with, since they count towards what the
    // column keeps.
    const QString text = EntryText();
    if (ColumnKeepsText(text))
        item->DoValueChanged(TSmartListValue::Text(text), Index());
    else if (FHasEntryValue && item->GetValues(Index()) != FEntryValue)
        item->DoValueChanged(FEntryValue, Index());
}

void TSmartListCell::OnCheckBoxClicked(bool AChecked)
{
    // FClearing is up while ClearCheckBox empties the box; the item is then written by whoever
    // called it.
    if (FClearing || !Item())
        return;
    Item()->DoValueChanged(TSmartListValue::Bool(AChecked), Index());
    // One tick more or less can change what the box in the header should show.
    if (FColumn->DataType() == dtCheck)
        FColumn->DoCheckChanged();
}

void TSmartListCell::OnComboSelected(int AIndex)
{
    auto *combo = qobject_cast<QComboBox *>(FControl);
    if (!combo || !Item())
        return;
    switch (FColumn->DataType()) {
    case dtBool:
        // Entry 0 is the yes entry, as CreateControl adds them.
        Item()->DoValueChanged(TSmartListValue::Bool(AIndex == 0), Index());
        break;
    case dtInt:
        // The item stores the id and not the position, so the entries of the dictionary can be
        // reordered without changing the stored values.
        if (AIndex >= 0 && AIndex < FColumn->Dictionary().GetCount())
            Item()->DoValueChanged(TSmartListValue::Int(FColumn->Dictionary().GetIds(AIndex)), Index());
        break;
    case dtStr:
        // A text too long for the column is not stored here; OnControlExit tells the user when the
        // cell is left.
        if (ColumnKeepsText(combo->currentText()))
            Item()->DoValueChanged(TSmartListValue::Text(combo->currentText()), Index());
        break;
    default:
        break;
    }
}

void TSmartListCell::OnDateChanged(TDateTime ADate)
{
    if (Item())
        Item()->DoValueChanged(TSmartListValue::DateTime(ADate), Index());
}

void TSmartListCell::OnUserActionButtonClick(TSmartListUserAction *AAction)
{
    if (AAction->OnTrigger && Item())
        AAction->OnTrigger(List(), Item(), AAction);
}

// Remembers both the value and the text at the start of an entry. They can part ways: a refused
// text changes what the editor shows and not the value, and Escape has to notice that too.
void TSmartListCell::NoteEntryValue()
{
    FHasEntryValue = Item() != nullptr;
    if (FHasEntryValue)
        FEntryValue = Item()->GetValues(Index());
    FEntryText = ControlText();
}

// The typed text of the controls that take typing, and an empty text for all the others, so a
// caller need not know the kind of control.
QString TSmartListCell::ControlText() const
{
    if (auto *edit = qobject_cast<QLineEdit *>(FControl))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(FControl); combo && combo->isEditable())
        return combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(FControl))
        return memo->toPlainText();
    return QString();
}

bool TSmartListCell::CancelEntry()
{
    TSmartListItem *item = Item();
    // A row's tick marks the row; it is no value of the row to take back.
    if (!FHasEntryValue || !item || !FControl || FColumn->DataType() == dtCheck)
        return false;
    const bool valueChanged = item->GetValues(Index()) != FEntryValue;
    // False lets Escape go on to the window. A text that was refused differs from the one noted
    // although the value is the same, and is still taken back.
    if (!valueChanged && ControlText() == FEntryText)
        return false;
    // The item comes first, as the editor is filled from it below.
    if (valueChanged)
        item->DoValueChanged(FEntryValue, Index());
    // Without the block, filling the editor would run its change handler and store the value once
    // more.
    const QSignalBlocker quiet(FControl);
    DoValueChanged();
    return true;
}

void TSmartListCell::OnControlExit(Qt::FocusReason AReason)
{
    // Another window or a menu taking the focus for a while is no leaving: the text stays
    // in the editor to be corrected.
    if (AReason == Qt::ActiveWindowFocusReason || AReason == Qt::PopupFocusReason)
        return;
    // The entry is over, so a late Escape or a held back text has nothing to return to until the
    // cell is entered again.
    FHasEntryValue = false;
    // An overlong text has its own message and has already been replaced in the editor, so nothing
    // below may judge it again.
    if (RefuseOverlongText())
        return;
    auto *edit = qobject_cast<QLineEdit *>(FControl);
    const TDataType type = FColumn->DataType();
    if (!edit || !Item() || (type != dtInt && type != dtFloat && type != dtCurr))
        return;
    // The cell already holds what was taken (or, for text that did not read, the value from
    // before the entry); the editor now shows it as its column shows it.
    const QString typed = edit->text();
    const QString shown = BuildValueStr();
    {
        // The value is in the item already; the block stops its formatted text from being read as
        // new typing.
        const QSignalBlocker quiet(edit);
        edit->setText(shown);
    }
    Currency amount;
    const TCellTextFault fault = CellTextFault(type, typed, FDigits, &amount);
    if (fault == TCellTextFault::None) {
        // An amount that reads and is not what the cell holds was refused by the list.
        if (type == dtCurr) {
            // Equal to the stored amount means accepted, and ValueRefusal then gives an empty text
            // at once.
            const QString refusal = ValueRefusal(TSmartListValue::Curr(amount));
            if (!refusal.isEmpty())
                List()->DeferRefusal(refusal, {Item()->Index(), Index()}, true);
        }
        // Written out with its group separators the value may need more room than as typed:
        // the list's owner hears of it, to widen the column.
        if (shown.size() > typed.size())
            Item()->DoValueChanged(Item()->GetValues(Index()), Index());
        return;
    }
    // A caption may be broken over lines in the header; the message needs it on one line, and a
    // column without a caption is called by a general word.
    QString field = FColumn->Caption().simplified();
    if (field.isEmpty())
        field = GTL_LngStrW("SMARTLISTVIEW", "Value");
    QString refusal;
    if (fault == TCellTextFault::AmountRange) {
        refusal = GTL_LngStrW("SMARTLISTVIEW", "ErrorAmountRange",
                              GTL_StrArgsW(field, LeastAmountText(), GreatestAmountText(), typed), 4);
    } else {
        // The two messages share their arguments, the field and the typed text, so just the key
        // differs.
        refusal = GTL_LngStrW("SMARTLISTVIEW", fault == TCellTextFault::NotWholeNumber ? "ErrorNotWholeNumber"
                                                                                        : "ErrorNotNumber",
                              GTL_StrArgsW(field, typed), 2);
    }
    // The user corrects the value where it was typed, not in the cell the focus went to.
    List()->DeferRefusal(refusal, {Item()->Index(), Index()}, true);
}

bool TSmartListCell::ColumnKeepsText(const QString &AText) const
{
    // The leading colons call the free function of the same name; without them the member would
    // call itself.
    return ::ColumnKeepsText(AText, FColumnTextKind, TStoredLineBreaks::AsTyped, TStoredBlanks::AsTyped);
}

QString TSmartListCell::EntryText() const
{
    QString text = ControlText();
    // A memo gives bare line feeds, while the value is stored with a carriage return before each
    // one; a text of two lines is therefore one character longer here than in the editor.
    if (qobject_cast<QPlainTextEdit *>(FControl))
        text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

bool TSmartListCell::RefuseOverlongText()
{
    TSmartListItem *item = Item();
    // A column text kind of 0 sets no limit, so there is nothing to refuse.
    if (FColumnTextKind == 0 || !item || !FControl)
        return false;
    const QString typed = EntryText();
    if (ColumnKeepsText(typed))
        return false;
    // The cell holds what it held before the entry; the editor now shows it.
    {
        const QSignalBlocker quiet(FControl);
        DoValueChanged();
    }
    QString field = FColumn->Caption().simplified();
    if (field.isEmpty())
        field = GTL_LngStrW("SMARTLISTVIEW", "Value");
    // The last argument asks for the focus to return to this cell once the message has been read.
    List()->DeferRefusal(ColumnTextRefusal(TColumnTextPlace::Cell, field, typed, FColumnTextKind,
                                           TStoredLineBreaks::AsTyped, TStoredBlanks::AsTyped),
                         {item->Index(), Index()}, true);
    return true;
}

// The focus stays in the cell, so a new entry begins as the old one ends. Escape after Enter goes
// back to the value at that Enter and no further.
void TSmartListCell::EndEntry()
{
    OnControlExit(Qt::OtherFocusReason);
    NoteEntryValue();
}

void TSmartListCell::OnControlEnter()
{
    NoteEntryValue();
    TSmartListView *list = List();
    if (list->NavigationMode() != nmGrid || !InSelectionControlMode() || !list->AllowControlsInGrid
        || !FocusInside(FControl))
        return;
    // In a grid with open controls the focus and the selection are two ways to mark a cell;
    // entering a control drops the selection so that one cell alone is marked.
    list->Items()->ClearSelection();
}

// ---------------------------------------------------------------------------------------
// Rows

TSmartListBar::TSmartListBar(TSmartListItem *AItem, QWidget *ABoard) : QWidget(ABoard), FItem(AItem)
{
    setObjectName(QStringLiteral("SmartListBar"));
    // A click in the row that none of its controls takes (a cell's button, a cell without an
    // editor) leaves the focus in the row: the toolkit would hand it on to the list, which
    // gives it to the first row, where the keys and the wheel after a cell's dialog would land.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover, false);
    TSmartListView *list = AItem->List();
    setFont(list->font());
    setCursor(list->ItemCursor());
    const TSmartListColumns *columns = list->Columns();
    // The cells are made in the order of the columns, and their places in FCells serve as column
    // indexes throughout.
    for (int i = 0; i < columns->Count(); ++i)
        FCells.push_back(std::make_unique<TSmartListCell>(columns->Columns(i), this));
    // The height comes first because the controls are centred within it.
    CalculateHeight();
    DoArrangementChanged();
    // A row made while the list is already visible would stay hidden without this.
    show();
}

TSmartListBar::~TSmartListBar()
{
    // The item is cleared before the cells go, so that their destructors do not touch an item that
    // may be half destroyed.
    FItem = nullptr;
    FCells.clear();
}

// Used in place of a plain delete, since the row may be going because of a click on one of its own
// buttons, whose handler is still running. The event loop deletes the widget afterwards.
void TSmartListBar::Release()
{
    // From here on the row's event handlers find no item and do nothing.
    FItem = nullptr;
    // Hidden first, so that the focus leaves the row once and not editor by editor.
    hide();
    FCells.clear();
    deleteLater();
}

void TSmartListBar::DoValueChanged(int AIndex)
{
    if (AIndex >= 0 && AIndex < CellCount())
        Cells(AIndex)->DoValueChanged();
}

// Gives the cells their left edges by running along the widths: 50, 80 and 30 give 0, 50 and 130.
// The row becomes as wide as all the columns, even past the view.
void TSmartListBar::DoArrangementChanged()
{
    if (!FItem)
        return;
    resize(FItem->List()->Columns()->TotalWidth(), height());
    int left = 0;
    for (auto &cell : FCells) {
        cell->FLeft = left;
        left += cell->Column()->Width();
        cell->DoArrangementChanged();
    }
    update();
}

void TSmartListBar::DoColumnAdded(int AIndex)
{
    // The column must already be in the list, as the new cell copies its settings from it.
    FCells.insert(FCells.begin() + AIndex,
                  std::make_unique<TSmartListCell>(FItem->List()->Columns()->Columns(AIndex), this));
    // The new cell may be the highest of the row, so the height is worked out before anything is
    // placed.
    CalculateHeight();
    DoArrangementChanged();
}

void TSmartListBar::DoColumnDeleted(int AIndex)
{
    if (AIndex < 0 || AIndex >= CellCount())
        return;
    FCells.erase(FCells.begin() + AIndex);
    CalculateHeight();
    DoArrangementChanged();
}

// The index does not matter, as the height is the greatest need among all the cells.
void TSmartListBar::DoColumnChanged(int)
{
    CalculateHeight();
}

void TSmartListBar::DoFontChanged()
{
    if (!FItem)
        return;
    setFont(FItem->List()->font());
    for (auto &cell : FCells)
        cell->DoFontChanged();
    CalculateHeight();
}

// A row is as high as its most demanding cell and at least ItemHeight. The cells are placed again
// just when the height changes; moving the rows below is left to the list's ArrangeBars.
void TSmartListBar::CalculateHeight()
{
    if (!FItem)
        return;
    int height = 0;
    for (const auto &cell : FCells)
        height = std::max(height, cell->GetMinHeight());
    height = std::max(height, FItem->List()->ItemHeight);
    if (height != this->height()) {
        resize(width(), height);
        for (auto &cell : FCells)
            cell->DoArrangementChanged();
    }
}

void TSmartListBar::paintEvent(QPaintEvent *)
{
    // The cells are no widgets of their own: the row paints their backgrounds, texts and lines,
    // and the editors lie on top as its children.
    QPainter painter(this);
    for (auto &cell : FCells)
        cell->Draw(painter);
}

void TSmartListBar::OnDeleteClick()
{
    if (!FItem)
        return;
    if (FItem->List()->DeleteConfirmation
        && MsgBox(QStringLiteral("Na pewno usunąć rekord?"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    FItem->Delete();
}

void TSmartListBar::OnUpClick()
{
    if (FItem)
        FItem->Up();
}

void TSmartListBar::OnDownClick()
{
    if (FItem)
        FItem->Down();
}

// The item's own visibility is asked and not the widget's, so that a list not shown yet answers in
// the same way.
bool TSmartListBar::CanTakeFocus() const
{
    return FItem && isEnabled() && FItem->Visible();
}

void TSmartListBar::SetFocusFirst()
{
    if (!CanTakeFocus())
        return;
    // The first cell whose column is editable, or whose button is its editor, and that can be
    // focused now. If there is none, the focus stays where it was.
    for (auto &cell : FCells)
        if ((cell->Column()->Editable || cell->ButtonIsEditor()) && cell->CanFocus()) {
            cell->SetFocus();
            return;
        }
}

void TSmartListBar::SetFocusColumn(int AColumn)
{
    if (CanTakeFocus() && AColumn >= 0 && AColumn < CellCount())
        Cells(AColumn)->SetFocus();
}

// Adds up the widths until the right edge reaches the point. With widths 50 and 80 a click at x =
// 50 belongs to the first cell and one at 51 to the second; beyond the last column there is no
// cell.
TSmartListCell *TSmartListBar::FindPointedCell(const QPoint &APos) const
{
    int right = 0;
    for (const auto &cell : FCells) {
        right += cell->Column()->Width();
        if (right >= APos.x())
            return cell.get();
    }
    return nullptr;
}

void TSmartListBar::mousePressEvent(QMouseEvent *AEvent)
{
    if (!FItem || AEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(AEvent);
        return;
    }
    TSmartListItem *item = FItem;
    TSmartListView *list = item->List();
    // A click ends a run of refused typing; its message waits until the click has done its work.
    DeferRefusedText();
    FClickedCell = nullptr;
    if (TSmartListCell *cell = FindPointedCell(AEvent->position().toPoint())) {
        // The first click selects the cell and the second opens its editor. In controls mode
        // nothing is selected, so the other branches apply there.
        if (cell->IsSelected())
            cell->StartEditing();
        else if (list->NavigationMode() == nmGrid) {
            cell->Select();
            // The list takes the focus in grid mode, since it is the list that handles the keys of
            // a selected cell.
            list->SetFocus();
        } else if (!cell->Control() && cell->Column()->DataType() != dtActions) {
            // The keys go to the cell that was clicked, not to the editor that had them.
            FClickedCell = cell;
            setFocus(Qt::MouseFocusReason);
        } else if (IsCalendarControl(cell->Control())) {
            // The same for a date: its frame takes the keys, to refuse them.
            cell->Control()->setFocus(Qt::MouseFocusReason);
        }
    }
    // The owner hears of the click after selection and focus have moved, so it sees the new state.
    list->DoItemClicked(item);
    QWidget::mousePressEvent(AEvent);
}

void TSmartListBar::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    if (FItem)
        if (TSmartListCell *cell = FindPointedCell(AEvent->position().toPoint()))
            cell->StartEditing();
    QWidget::mouseDoubleClickEvent(AEvent);
}

void TSmartListBar::enterEvent(QEnterEvent *AEvent)
{
    if (FItem)
        FItem->OnMouseEnter();
    QWidget::enterEvent(AEvent);
}

void TSmartListBar::leaveEvent(QEvent *AEvent)
{
    if (FItem)
        FItem->OnMouseLeave();
    QWidget::leaveEvent(AEvent);
}

void TSmartListBar::changeEvent(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(AEvent);
}

void TSmartListBar::focusOutEvent(QFocusEvent *AEvent)
{
    // The row itself may have been holding keys typed at a clicked cell, so leaving it ends that
    // run as well.
    DeferRefusedText();
    QWidget::focusOutEvent(AEvent);
}

void TSmartListBar::keyPressEvent(QKeyEvent *AEvent)
{
    // Keys typed at an editor come through eventFilter instead; both ways lead to the same
    // handler.
    if (!HandleKeyPress(AEvent))
        QWidget::keyPressEvent(AEvent);
}

void TSmartListBar::keyReleaseEvent(QKeyEvent *AEvent)
{
    if (FItem) {
        int key = AEvent->key();
        FItem->OnItemKeyUp(key, AEvent->modifiers());
    }
    QWidget::keyReleaseEvent(AEvent);
}

// Returns true when the key has been used up. The tests stand in an order: Tab first, then the
// keys that press a button, then Enter, Tab and Escape for a selected cell or an editor, so that a
// focused button gets Enter before the cell does.
bool TSmartListBar::RowKeyDown(int AKey, Qt::KeyboardModifiers AShift)
{
    if (!FItem)
        return false;
    TSmartListView *list = FItem->List();
    const bool tab = AKey == Qt::Key_Tab || AKey == Qt::Key_Backtab;
    const bool ctrl = AShift & Qt::ControlModifier;
    // In controls mode the keys belong to a focused cell, in grid mode to a selected one; the
    // branches below test for whichever is there.
    TSmartListCell *focused = FItem->FocusedCell();
    TSmartListCell *selected = list->Items()->SelectedCell();
    if (tab && !ctrl && focused) {
        // A cell's buttons are stops one after another, before Tab leaves the cell.
        const int button = focused->FocusedButton();
        // With two buttons in the cell Tab on the first goes to the second, and on the last it
        // leaves the cell. Shift+Tab takes the same steps; its direction counts just when the list
        // is left.
        if (button >= 0 && button + 1 < focused->KeyButtons().size()) {
            focused->SetFocus(button + 1);
            return true;
        }
        const TNavDecision decision = list->TabDecisionFrom(list->PosOf(focused));
        // Shift+Tab that leaves the list goes back along the window's order: forwards, the
        // next Shift+Tab would bring it straight back into the list.
        const bool backwards = AKey == Qt::Key_Backtab || (AShift & Qt::ShiftModifier);
        if (decision.Action == naDefocus && backwards && list->LeaveAlongTabOrder(false))
            return true;
        list->Perform(decision, this);
        return true;
    }
    // The owner may decide where Ctrl+Tab leads; without a handler the list is left along the
    // window's order.
    if (tab && ctrl) {
        if (list->OnWantToExit)
            list->OnWantToExit(this);
        else
            list->LeaveByCtrlTab(AKey, AShift);
        return true;
    }
    // A space inside a run of typed text is part of the text that is refused.
    const bool opens = AKey == Qt::Key_Return || AKey == Qt::Key_Enter || AKey == Qt::Key_F2
                       || (AKey == Qt::Key_Space && FRefusedText.isEmpty());
    const int button = focused ? focused->FocusedButton() : -1;
    // F2 does not press an action button, since it asks to edit and not to delete or move a row.
    if (button >= 0 && opens && !(AKey == Qt::Key_F2 && focused->Column()->DataType() == dtActions)) {
        focused->KeyButtons().at(button)->click();
        return true;
    }
    if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && selected) {
        if (selected->Editing())
            selected->EndEditing();
        // Enter is used up for a selected cell even when no editor was open, so the window's
        // default button is not pressed.
        return true;
    }
    // Enter in a cell's editor ends the entry there as leaving the cell would, and goes no
    // further: the window's default button is not the cell's. A memo takes it as a new line.
    if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && focused
        && !qobject_cast<QPlainTextEdit *>(focused->Control())) {
        focused->EndEntry();
        return true;
    }
    if (tab && selected) {
        if (selected->Editing())
            selected->EndEditing();
        // Editing is closed first, so that the list moves on from a cell that is merely selected.
        list->GridKeyDown(AKey, AShift);
        return true;
    }
    if (AKey == Qt::Key_Escape && selected && selected->Editing()) {
        // The editor is closed before the value returns, so the cell simply repaints and the
        // editor does not take part.
        selected->EndEditing();
        selected->RestoreValue();
        return true;
    }
    // Escape in an editor takes back what it changed since it was entered; with nothing to
    // take back it goes on to the window.
    if (AKey == Qt::Key_Escape && focused && focused->CancelEntry())
        return true;
    return false;
}

// Handles a key of the row or of one of its controls, and returns true when nobody else should see
// it. A pending refusal comes first, then the owner's handler, the row's own keys, text typed at a
// cell that takes none, and last the owner's character handler.
bool TSmartListBar::HandleKeyPress(QKeyEvent *AEvent)
{
    if (!FItem)
        return false;
    int key = AEvent->key();
    const QString text = AEvent->text();
    // Printable text is what counts as typing; Tab, Enter and Escape carry control characters and
    // do not.
    const bool typed = !text.isEmpty() && text.at(0).isPrint();
    // A refused run of typing ends with the first other key: Backspace takes back its last
    // letter, Escape the whole run (nothing was taken, so nothing is told and the window does
    // not see the key), Enter only tells it, any other key tells it and then does its own work.
    if (!FRefusedText.isEmpty() && !typed && !IsModifierKey(key)) {
        if (key == Qt::Key_Backspace) {
            // Taking back the last letter leaves nothing to tell, so the timer is stopped;
            // otherwise the pause starts over, as after a typed letter.
            FRefusedText.chop(1);
            if (FRefusedText.isEmpty())
                FRefusedTimer->stop();
            else
                FRefusedTimer->start();
            return true;
        }
        if (key == Qt::Key_Escape) {
            TCellPos at;
            TakeRefusedText(at);
            return true;
        }
        // The message runs an event loop of its own, in which the row may be released or deleted;
        // the pointer turns null in the second case and FItem in the first.
        const QPointer<TSmartListBar> alive(this);
        TellRefusedText();
        if (!alive || !FItem || key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    TSmartListItem *item = FItem;
    item->OnItemKeyDown(key, AEvent->modifiers());
    // The handler gets the key by reference and can set it to 0 to keep it from everyone else.
    if (key == 0)
        return true;
    if (RowKeyDown(key, AEvent->modifiers()))
        return true;
    if (typed) {
        if (TSmartListCell *cell = UntypableCell()) {
            RefuseTypedText(cell, text);
            return true;
        }
    }
    // One character is passed on as a character; a handler that clears it stops the key here, so
    // the editor does not get it.
    if (text.size() == 1 && FItem) {
        QChar ch = text.at(0);
        FItem->OnItemKeyPress(ch);
        if (ch.isNull())
            return true;
    }
    return false;
}

// The cell that typed text is aimed at though it cannot take any, or null. When the row has the
// focus it is the cell last clicked; otherwise it is one with a focused calendar or button.
TSmartListCell *TSmartListBar::UntypableCell() const
{
    if (hasFocus())
        return FClickedCell;
    for (const auto &cell : FCells)
        if ((IsCalendarControl(cell->Control()) && cell->Control()->hasFocus()) || cell->FocusedButton() >= 0)
            return cell.get();
    return nullptr;
}

void TSmartListBar::RefuseTypedText(TSmartListCell *ACell, const QString &AText)
{
    // A run belongs to one cell. When the typing goes on at another, the first run is told before
    // the new one begins.
    if (!FRefusedText.isEmpty() && ACell != FRefusedCell) {
        const QPointer<TSmartListBar> alive(this);
        TellRefusedText();
        // The message may have led to the row's end, and the members must not be touched then.
        if (!alive)
            return;
    }
    if (FRefusedText.isEmpty()) {
        FRefusedCell = ACell;
        // The reason is fixed at the first letter of the run: a date is picked in a calendar, some
        // values are set through the button, and the rest cannot be changed here.
        if (IsCalendarControl(ACell->Control()))
            FRefusedKey = "ErrorNotTypedCalendar";
        else if (ACell->ShowEditButton() && ACell->EditDialog())
            FRefusedKey = "ErrorNotTypedButton";
        else
            FRefusedKey = "ErrorNotTyped";
        FRefusedField = ACell->Column()->Caption().simplified();
        if (FRefusedField.isEmpty())
            FRefusedField = GTL_LngStrW("SMARTLISTVIEW", "Value");
    }
    // The letters are gathered, so that a word typed at the cell gives one message and not one for
    // each key.
    FRefusedText += AText;
    if (!FRefusedTimer) {
        // A pause as long as the one that ends a typed search in a list ends the run.
        FRefusedTimer = new QTimer(this);
        FRefusedTimer->setSingleShot(true);
        FRefusedTimer->setInterval(QApplication::keyboardInputInterval());
        ConnectCommand(FRefusedTimer, &QTimer::timeout, this, &TSmartListBar::EndRefusedTextAtPause);
    }
    // Starting a running timer again begins the pause anew, so the run ends a full pause after its
    // last letter.
    FRefusedTimer->start();
}

// Ends the run, leaves all its state empty and returns the message, or an empty text if there was
// no run. The position is worked out before the cell is forgotten.
QString TSmartListBar::TakeRefusedText(TCellPos &AAt)
{
    if (FRefusedTimer)
        FRefusedTimer->stop();
    const QString text = std::exchange(FRefusedText, QString());
    // The position is kept and not the cell, as the cell may be gone by the time the message is
    // shown.
    AAt = FRefusedCell && FItem ? TCellPos{FItem->Index(), FRefusedCell->Index()} : TCellPos();
    FRefusedCell = nullptr;
    return text.isEmpty() ? QString() : GTL_LngStrW("SMARTLISTVIEW", FRefusedKey, GTL_StrArgsW(FRefusedField, text), 2);
}

void TSmartListBar::TellRefusedText()
{
    // The state is emptied before the message opens, so keys handled while it is open start a new
    // run.
    TCellPos at;
    const QString message = TakeRefusedText(at);
    // A window closed in the meantime has nothing left to tell it about.
    if (message.isEmpty() || !isVisible())
        return;
    ErrorMsg(message);
}

void TSmartListBar::EndRefusedTextAtPause()
{
    // A busy machine comes to the pause late, with keys typed before it still waiting: they
    // are taken in first, so that they go on with the run or end it (an Enter there ends it
    // and opens nothing) as they would on time. A timer that follows a timer runs only once
    // the window system has nothing waiting, so the run ends behind those keys and not in a
    // loop of its own, where queued clicks and keys would run inside this one.
    SingleShotCommand(0, this, [this] {
        // An active timer means that keys taken in meanwhile went on with the run and started the
        // pause again. If they ended the run instead, there is no text left and nothing is told.
        if (!FRefusedTimer->isActive())
            TellRefusedText();
    });
}

void TSmartListBar::DeferRefusedText()
{
    TCellPos at;
    const QString message = TakeRefusedText(at);
    // A message box opened here would interrupt the click or focus change under way, so the list
    // shows it later. The focus is not brought back, as the cell takes no text anyway.
    if (!message.isEmpty() && FItem)
        FItem->List()->DeferRefusal(message, at, false);
}

// Watches the controls and key buttons of the row. A true result keeps the event from the widget,
// which happens just for keys the row has used; clicks, releases and focus changes go on to it.
bool TSmartListBar::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (!FItem)
        return false;
    switch (AEvent->type()) {
    case QEvent::KeyPress:
        return HandleKeyPress(static_cast<QKeyEvent *>(AEvent));
    case QEvent::MouseButtonPress:
        // A click ends the typing too, and does its own work: the text is told after it.
        DeferRefusedText();
        return false;
    case QEvent::KeyRelease: {
        int key = static_cast<QKeyEvent *>(AEvent)->key();
        FItem->OnItemKeyUp(key, static_cast<QKeyEvent *>(AEvent)->modifiers());
        return false;
    }
    // The widget is matched against the cells' controls; a button is none, so it begins no entry.
    case QEvent::FocusIn:
        for (auto &cell : FCells)
            if (cell->Control() == AWatched) {
                cell->OnControlEnter();
                break;
            }
        return false;
    case QEvent::FocusOut: {
        // Leaving the cell ends the typing.
        DeferRefusedText();
        for (auto &cell : FCells)
            if (cell->Control() == AWatched) {
                cell->OnControlExit(static_cast<QFocusEvent *>(AEvent)->reason());
                break;
            }
        return false;
    }
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Items

TSmartListItem::TSmartListItem(TSmartListItems *AItems) : FItems(AItems)
{
    TSmartListView *list = AItems->List();
    // The values must exist before the row is made, because its cells read them while they are
    // constructed.
    FValues.resize(std::size_t(list->Columns()->Count()));
    FBar = new TSmartListBar(this, list->BarBoard()->Content());
    // A ticked column starts as a plain false and not as an empty value, so comparisons with true
    // and false hold from the beginning.
    if (TSmartListColumn *check = list->Columns()->CheckColumn()) {
        const int index = check->Index();
        FValues[std::size_t(index)] = TSmartListValue::Bool(false);
        FBar->Cells(index)->ClearCheckBox();
    }
}

TSmartListItem::~TSmartListItem()
{
    // The lists of pointers are cleared before the row goes, and the owner is told of a lost
    // selection while the item can still be reached.
    TSmartListView *list = List();
    if (FItems->FSelected == this) {
        FItems->FSelected = nullptr;
        FSelectedCell = nullptr;
        if (list->OnSelectionChanged)
            list->OnSelectionChanged(list);
    }
    if (FItems->FHovering == this)
        FItems->FHovering = nullptr;
    // Asks the cell for its item, so this has to come before the row releases its cells.
    if (FItems->FLastEditedCell && FItems->FLastEditedCell->Item() == this)
        FItems->FLastEditedCell = nullptr;
    // Released and not deleted, as one of the row's own handlers may be running.
    FBar->Release();
}

TSmartListView *TSmartListItem::List() const
{
    return FItems->List();
}

TSmartListValue TSmartListItem::GetValues(int AIndex) const
{
    // An index outside the columns gives an empty value and no error, so callers may ask about a
    // cell that is on its way out.
    if (AIndex < 0 || AIndex >= int(FValues.size()))
        return TSmartListValue();
    return FValues[std::size_t(AIndex)];
}

// The way for code to set a value: it stores it, refreshes the cell and tells the owner.
// DoValueChanged is its counterpart for values that come from the editor and so need no refresh.
void TSmartListItem::SetValues(int AIndex, const TSmartListValue &AValue)
{
    if (AIndex < 0 || AIndex >= int(FValues.size()))
        return;
    TSmartListCell *cell = Cells(AIndex);
    // An editor in use is not disturbed by a write of its own value.
    if (FValues[std::size_t(AIndex)] == AValue && cell && cell->Focused())
        return;
    FValues[std::size_t(AIndex)] = AValue;
    TSmartListView *list = List();
    TSmartListColumn *column = list->Columns()->Columns(AIndex);
    // In a list that allows one tick, turning a tick on takes it from the others; turning one off
    // concerns this row alone.
    if (!list->AllowMultiCheck() && column->DataType() == dtCheck && AValue == TSmartListValue::Bool(true))
        ApplySingleCheck(AIndex);
    // The value is stored by now, and the cell reads it back from the item.
    FBar->DoValueChanged(AIndex);
    if (column->DataType() == dtCheck)
        column->DoCheckChanged();
    if (list->OnValueChanged)
        list->OnValueChanged(list, this, AIndex);
}

// Stores and nothing more: no repaint, no ticks elsewhere, no call of OnValueChanged. The caller
// sees to whatever of that is needed.
void TSmartListItem::PutValue(int AIndex, const TSmartListValue &AValue)
{
    if (AIndex >= 0 && AIndex < int(FValues.size()))
        FValues[std::size_t(AIndex)] = AValue;
}

void TSmartListItem::DoValueChanged(const TSmartListValue &AValue, int AIndex)
{
    if (AIndex < 0 || AIndex >= int(FValues.size()))
        return;
    // The editor already shows the value and is left alone, which keeps the cursor and the
    // selection in it.
    FValues[std::size_t(AIndex)] = AValue;
    TSmartListView *list = List();
    if (!list->AllowMultiCheck() && list->Columns()->Columns(AIndex)->DataType() == dtCheck
        && AValue == TSmartListValue::Bool(true))
        ApplySingleCheck(AIndex);
    if (list->OnValueChanged)
        list->OnValueChanged(list, this, AIndex);
}

// Takes the tick from all the other rows. Their boxes are cleared silently and their values
// written directly, so the owner hears just of the row that was ticked.
void TSmartListItem::ApplySingleCheck(int AIndex)
{
    const TSmartListItems *items = FItems;
    for (int i = 0; i < items->Count(); ++i) {
        TSmartListItem *other = items->Items(i);
        if (other == this)
            continue;
        other->Cells(AIndex)->ClearCheckBox();
        other->FValues[std::size_t(AIndex)] = TSmartListValue::Bool(false);
    }
}

int TSmartListItem::CellCount() const
{
    return FBar->CellCount();
}

// Null for an index without a cell; callers with an index from outside have to test for it.
TSmartListCell *TSmartListItem::Cells(int AIndex) const
{
    return AIndex >= 0 && AIndex < FBar->CellCount() ? FBar->Cells(AIndex) : nullptr;
}

int TSmartListItem::Height() const
{
    return FBar->height();
}

int TSmartListItem::Top() const
{
    return FBar->y();
}

void TSmartListItem::SetTop(int AValue)
{
    FBar->move(FBar->x(), AValue);
    FBar->update();
}

int TSmartListItem::Index() const
{
    return FItems->ItemIndex(this);
}

void TSmartListItem::SetVisible(bool AValue)
{
    if (AValue == FVisible)
        return;
    // The wish is kept in a member because the widget's own visibility is also false while the
    // window or any parent is hidden.
    FVisible = AValue;
    FBar->setVisible(AValue);
    List()->DoItemVisibilityChanged();
}

bool TSmartListItem::Enabled() const
{
    // The cells ask this while the row is still being constructed and FBar is not set yet; the
    // item counts as enabled then.
    return FBar ? FBar->isEnabled() : true;
}

void TSmartListItem::SetEnabled(bool AValue)
{
    if (AValue == Enabled())
        return;
    FBar->setEnabled(AValue);
}

bool TSmartListItem::Focused() const
{
    // True when the row widget itself has the focus, as after a click on a cell without an editor.
    // An editor's focus is found by FocusedCell.
    return FBar->hasFocus();
}

TSmartListCell *TSmartListItem::FocusedCell() const
{
    for (int i = 0; i < CellCount(); ++i)
        if (FBar->Cells(i)->Focused())
            return FBar->Cells(i);
    return nullptr;
}

bool TSmartListItem::IsInView() const
{
    const TSmartListBarBoard *board = List()->BarBoard();
    const int position = board->verticalScrollBar()->value();
    const int client = board->viewport()->height();
    // The whole row has to be visible, and one that touches either edge of the view exactly still
    // counts.
    return Top() >= position && Top() + Height() <= position + client;
}

void TSmartListItem::ScrollIntoView()
{
    if (IsInView())
        return;
    TSmartListBarBoard *board = List()->BarBoard();
    QScrollBar *bar = board->verticalScrollBar();
    const int client = board->viewport()->height();
    // The row comes to the nearer edge: one above the view to the top, one below to the bottom.
    // With a top of 500, a height of 25 and a view of 200 the bar goes to 325.
    if (Top() < bar->value())
        bar->setValue(Top());
    else
        bar->setValue(Top() + Height() - client);
}

void TSmartListItem::SetColor(const QColor &AValue)
{
    // Colours the cells there are now; a column added later starts with the palette's base colour.
    for (int i = 0; i < CellCount(); ++i)
        FBar->Cells(i)->SetColor(AValue);
}

bool TSmartListItem::Checked() const
{
    const TSmartListColumn *check = List()->Columns()->CheckColumn();
    // Without a check column no row counts as ticked.
    return check && GetValues(check->Index()).AsBool();
}

// Goes through SetValues, so the rule of the single tick and the header's box are seen to. Without
// a check column nothing happens.
void TSmartListItem::SetChecked(bool AValue)
{
    if (const TSmartListColumn *check = List()->Columns()->CheckColumn())
        SetValues(check->Index(), TSmartListValue::Bool(AValue));
}

void TSmartListItem::Delete()
{
    FItems->Delete(this);
}

void TSmartListItem::Up()
{
    FItems->Up(this);
}

void TSmartListItem::Down()
{
    FItems->Down(this);
}

void TSmartListItem::SetFocus(int AColumn)
{
    if (FVisible && Enabled())
        FBar->SetFocusColumn(AColumn);
}

void TSmartListItem::SetFocus()
{
    FBar->SetFocusFirst();
}

void TSmartListItem::Select(int AColumn)
{
    FItems->Select(this, AColumn);
}

void TSmartListItem::Repaint()
{
    FBar->update();
}

bool TSmartListItem::IsSelected() const
{
    return FItems->Selected() == this;
}

void TSmartListItem::DoColumnAdded(int AIndex)
{
    // The value goes to the end because a new column does; it must be there before the row makes
    // the cell that reads it.
    FValues.emplace_back();
    FBar->DoColumnAdded(AIndex);
}

void TSmartListItem::DoColumnDeleted(int AIndex)
{
    if (AIndex >= 0 && AIndex < int(FValues.size()))
        FValues.erase(FValues.begin() + AIndex);
    FBar->DoColumnDeleted(AIndex);
}

void TSmartListItem::DoArrangementChanged()
{
    FBar->DoArrangementChanged();
}

void TSmartListItem::DoFontChanged()
{
    FBar->DoFontChanged();
}

void TSmartListItem::OnMouseEnter()
{
    TSmartListView *list = List();
    if (list->OnStartItemHover)
        list->OnStartItemHover(list, this);
    // The owner is told first and the hovered row noted afterwards, so during the handler the list
    // still names the earlier one.
    FItems->FHovering = this;
}

void TSmartListItem::OnMouseLeave()
{
    TSmartListView *list = List();
    if (list->OnEndItemHover)
        list->OnEndItemHover(list, this);
    FItems->FHovering = nullptr;
}

void TSmartListItem::OnItemKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    TSmartListView *list = List();
    // A key already cleared is not passed on. The column is -1 when no cell has the focus, and the
    // key goes by reference so the handler can clear it.
    if (list->OnItemKeyDown && AKey != 0) {
        const TSmartListCell *cell = FocusedCell();
        list->OnItemKeyDown(list, this, cell ? cell->Index() : -1, AKey, AShift);
    }
}

void TSmartListItem::OnItemKeyUp(int &AKey, Qt::KeyboardModifiers AShift)
{
    TSmartListView *list = List();
    if (list->OnItemKeyUp) {
        const TSmartListCell *cell = FocusedCell();
        list->OnItemKeyUp(list, this, cell ? cell->Index() : -1, AKey, AShift);
    }
}

void TSmartListItem::OnItemKeyPress(QChar &AKey)
{
    TSmartListView *list = List();
    const bool tab = AKey == u'\t';
    const bool enter = AKey == u'\r' || AKey == u'\n';
    const TSmartListCell *cell = FocusedCell();
    // Tab and Enter have done their navigation as keys already; their characters are cleared here
    // so that the owner does not act on them again.
    if ((FItems->SelectedCell() && (tab || enter)) || (cell && tab)) {
        AKey = QChar();
        return;
    }
    if (list->OnItemKeyPress)
        list->OnItemKeyPress(list, this, cell ? cell->Index() : -1, AKey);
}

// ---------------------------------------------------------------------------------------

TSmartListItems::TSmartListItems(TSmartListView *AList) : FList(AList)
{
}

TSmartListItems::~TSmartListItems()
{
    // Out of the collection first: a row that goes may move the focus, which looks at it.
    std::vector<std::unique_ptr<TSmartListItem>> items;
    items.swap(FItems);
    items.clear();
}

int TSmartListItems::ItemIndex(const TSmartListItem *AItem) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return int(i);
    return -1;
}

TSmartListItem *TSmartListItems::Focused() const
{
    for (const auto &item : FItems)
        if (item->Focused())
            return item.get();
    return nullptr;
}

// The selection is kept in two places, the row here and the cell in the row, and is complete when
// both are set.
TSmartListCell *TSmartListItems::SelectedCell() const
{
    return FSelected ? FSelected->SelectedCell() : nullptr;
}

// The cell whose value the user is changing now. In controls mode that is the focused one; in grid
// mode it is the selected cell with an open editor, or, with nothing selected, a focused control
// that the grid allows.
TSmartListCell *TSmartListItems::EditedCell() const
{
    if (FList->NavigationMode() == nmControls) {
        for (const auto &item : FItems)
            if (TSmartListCell *cell = item->FocusedCell())
                return cell;
        return nullptr;
    }
    if (TSmartListCell *selected = SelectedCell())
        return selected->Editing() ? selected : nullptr;
    if (FList->AllowControlsInGrid)
        for (const auto &item : FItems)
            if (TSmartListCell *cell = item->FocusedCell())
                return cell;
    return nullptr;
}

int TSmartListItems::CheckedCount() const
{
    int count = 0;
    for (const auto &item : FItems)
        if (item->Checked())
            ++count;
    return count;
}

TSmartListItem *TSmartListItems::Checked() const
{
    return CheckedItems(0);
}

TSmartListItem *TSmartListItems::CheckedItems(int AIndex) const
{
    int rank = 0;
    // The rank goes up at ticked rows alone, since the second half is not evaluated for the
    // others. With rows 1 and 4 ticked, index 1 gives row 4.
    for (const auto &item : FItems)
        if (item->Checked() && rank++ == AIndex)
            return item.get();
    return nullptr;
}

int TSmartListItems::EnabledCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->Enabled(); }));
}

int TSmartListItems::VisibleCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->Visible(); }));
}

int TSmartListItems::EnabledAndVisibleCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->Visible() && i->Enabled(); }));
}

TSmartListItem *TSmartListItems::Add()
{
    // The item is built completely before it joins the collection, so its Index is -1 during its
    // construction.
    FItems.push_back(std::make_unique<TSmartListItem>(this));
    TSmartListItem *item = FItems.back().get();
    FList->DoItemsListChanged();
    FList->Columns()->DoListResized();
    // A new row arrives without a tick, which can change what the header's box should show.
    if (TSmartListColumn *check = FList->Columns()->CheckColumn())
        check->DoCheckChanged();
    return item;
}

// The common end of the removals: rows closed up, header refreshed, its box matched to the
// remaining ticks, and then the owner told once, however many rows went.
void TSmartListItems::AfterRemoval()
{
    FList->DoItemsListChanged();
    FList->Columns()->DoListResized();
    if (TSmartListColumn *check = FList->Columns()->CheckColumn())
        check->DoCheckChanged();
    if (OnItemDeleted)
        OnItemDeleted(this);
}

// The owner may refuse. After that the focus moves off the row, the row leaves the collection, and
// just then is it destroyed; each step relies on the one before.
void TSmartListItems::Delete(TSmartListItem *AItem)
{
    const int index = ItemIndex(AItem);
    if (index < 0)
        return;
    if (FList->OnItemDelete) {
        bool allow = true;
        FList->OnItemDelete(this, AItem, allow);
        if (!allow)
            return;
    }
    // The focus is moved by hand while the row is still there; left to itself it would leave the
    // list when the row is hidden.
    KeepFocusFrom(index);
    // The item is out of the collection before it is destroyed, so that code run by its end does
    // not find it.
    std::unique_ptr<TSmartListItem> removed = std::move(FItems[std::size_t(index)]);
    FItems.erase(FItems.begin() + index);
    removed.reset();
    AfterRemoval();
}

void TSmartListItems::KeepFocusFrom(int AIndex)
{
    TSmartListBar *bar = FItems[std::size_t(AIndex)]->Bar();
    // The window's own focus widget is asked, because the application has none for a window that
    // is not active.
    QWidget *focus = bar->window()->focusWidget();
    if (!focus || (focus != bar && !bar->isAncestorOf(focus)))
        return;
    int column = -1;
    int button = 0;
    for (int c = 0; c < bar->CellCount(); ++c) {
        const TSmartListCell *at = bar->Cells(c);
        // The column, and the button where there is one, are noted so that the same place can be
        // found in the next row.
        if (QWidget *control = at->Control(); control && (control == focus || control->isAncestorOf(focus)))
            column = c;
        if (const int b = at->FocusedButton(); b >= 0) {
            column = c;
            button = b;
        }
    }
    // Rows below are tried before those above, since the one below moves up into the gap. Hidden
    // and disabled rows are passed over.
    const auto usable = [](const TSmartListItem *AItem) { return AItem->Visible() && AItem->Enabled(); };
    TSmartListItem *next = nullptr;
    for (int i = AIndex + 1; i < Count() && !next; ++i)
        if (usable(Items(i)))
            next = Items(i);
    for (int i = AIndex - 1; i >= 0 && !next; --i)
        if (usable(Items(i)))
            next = Items(i);
    // Not Tab's reason: the focus was not walked there, and left to the toolkit it would be,
    // out of the list to the next control of the window.
    if (!next) {
        FList->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto takes = [](const TSmartListCell *ACell) { return ACell->Column()->Editable && ACell->CanFocus(); };
    // The same column is preferred and otherwise the first that takes the focus; an editable
    // column is required, so the keys do not land on a cell that cannot be changed.
    TSmartListCell *cell = column >= 0 && takes(next->Cells(column)) ? next->Cells(column) : nullptr;
    for (int c = 0; c < next->CellCount() && !cell; ++c)
        if (takes(next->Cells(c)))
            cell = next->Cells(c);
    if (!cell) {
        // The row itself keeps the keys within the list when none of its cells can take them.
        next->Bar()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The same button of the same cell: a row deleted from the keyboard leaves the keys on
    // the delete button of the row that takes its place.
    cell->SetFocus(cell->Index() == column ? button : 0, Qt::OtherFocusReason);
    // The focus went to a button, which has no text to select.
    if (!cell->KeyButtons().isEmpty())
        return;
    QWidget *control = cell->Control();
    // The value selected, as Tab brings it: what is typed next replaces it.
    QWidget *focused = control->window()->focusWidget();
    // In a frame the widget with the focus is a child of the control, so both cases are allowed.
    if (focused && (focused == control || control->isAncestorOf(focused))) {
        if (auto *edit = qobject_cast<QLineEdit *>(focused))
            edit->selectAll();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused))
            spin->selectAll();
    }
}

void TSmartListItems::DeleteChecked()
{
    // The rows are gathered first and destroyed afterwards, when the collection is whole again.
    // The owner is not asked about them through OnItemDelete, as Delete would do.
    std::vector<std::unique_ptr<TSmartListItem>> removed;
    for (auto it = FItems.begin(); it != FItems.end();) {
        if ((*it)->Checked()) {
            removed.push_back(std::move(*it));
            it = FItems.erase(it);
        } else
            ++it;
    }
    removed.clear();
    AfterRemoval();
}

void TSmartListItems::DeleteSelected()
{
    // With nothing selected the index is -1 and no row goes, though the steps after a removal
    // still run. The owner's OnItemDelete is not asked here either.
    const int index = ItemIndex(FSelected);
    if (index >= 0) {
        std::unique_ptr<TSmartListItem> removed = std::move(FItems[std::size_t(index)]);
        FItems.erase(FItems.begin() + index);
        removed.reset();
    }
    // The item's destructor has cleared the selection by now.
    AfterRemoval();
}

// Swaps the row with the one above it. The first row stays, and the owner is asked with 1 for up,
// where Down passes -1.
void TSmartListItems::Up(TSmartListItem *AItem)
{
    const int index = ItemIndex(AItem);
    if (index <= 0)
        return;
    if (FList->OnItemMove) {
        bool allow = true;
        FList->OnItemMove(this, AItem, 1, allow);
        if (!allow)
            return;
    }
    std::swap(FItems[std::size_t(index)], FItems[std::size_t(index - 1)]);
    // Without automatic arranging the order changes but the rows stay in place on the screen until
    // the owner arranges them.
    if (FList->AutoArrange)
        FList->ArrangeBars();
}

void TSmartListItems::Down(TSmartListItem *AItem)
{
    const int index = ItemIndex(AItem);
    // The last row has nothing below it to change places with.
    if (index < 0 || index >= Count() - 1)
        return;
    if (FList->OnItemMove) {
        bool allow = true;
        FList->OnItemMove(this, AItem, -1, allow);
        if (!allow)
            return;
    }
    std::swap(FItems[std::size_t(index)], FItems[std::size_t(index + 1)]);
    if (FList->AutoArrange)
        FList->ArrangeBars();
}

// Exchanges two rows anywhere in the list, and their positions on the screen with them, without
// laying out the rest; Sort relies on this. Unknown or equal rows are ignored.
void TSmartListItems::Swap(TSmartListItem *AItem1, TSmartListItem *AItem2)
{
    const int a = ItemIndex(AItem1);
    const int b = ItemIndex(AItem2);
    if (a < 0 || b < 0 || a == b)
        return;
    std::swap(FItems[std::size_t(a)], FItems[std::size_t(b)]);
    // A hidden row has no meaningful top, so nothing is moved when either of them is hidden.
    if (AItem1->Visible() && AItem2->Visible()) {
        const int top = AItem1->Top();
        AItem1->SetTop(AItem2->Top());
        AItem2->SetTop(top);
    }
}

void TSmartListItems::Clear()
{
    std::vector<std::unique_ptr<TSmartListItem>> items;
    // The collection is empty before the first row goes, so handlers that run meanwhile see an
    // empty list and not half destroyed rows.
    items.swap(FItems);
    items.clear();
    FSelected = nullptr;
    FHovering = nullptr;
    FLastEditedCell = nullptr;
    FList->DoItemsListChanged();
    FList->Columns()->DoListResized();
}

void TSmartListItems::Select(TSmartListItem *AItem, int AColumn)
{
    TSmartListCell *cell = AItem ? AItem->Cells(AColumn) : nullptr;
    // A cell that cannot be selected leaves the present selection as it was.
    if (!cell || !cell->CanSelect())
        return;
    TSmartListCell *previous = SelectedCell();
    // Ends the editing of the earlier cell without telling the owner of a change; the owner is
    // told once below, when the new cell is in place.
    DoClearSelection();
    FSelected = AItem;
    AItem->FSelectedCell = cell;
    // Both rows are repainted, since the highlight leaves one and appears in the other.
    if (previous && previous->Item())
        previous->Item()->Repaint();
    AItem->Repaint();
    // Selecting the selected cell again closes its editor but is no change of selection.
    if (previous != cell && FList->OnSelectionChanged)
        FList->OnSelectionChanged(FList);
}

void TSmartListItems::DoClearSelection()
{
    // Controls mode has no selection, so there is nothing to clear.
    if (FList->NavigationMode() != nmGrid)
        return;
    // The editor is closed while the cell is still selected, because handlers of the end of
    // editing may ask for the selection.
    if (TSmartListCell *selected = SelectedCell(); selected && selected->Editing())
        selected->EndEditing();
    if (FSelected)
        FSelected->FSelectedCell = nullptr;
    FSelected = nullptr;
}

void TSmartListItems::ClearSelection()
{
    TSmartListCell *previous = SelectedCell();
    DoClearSelection();
    if (previous && previous->Item())
        previous->Item()->Repaint();
    // Silent when nothing was selected before.
    if (previous != SelectedCell() && FList->OnSelectionChanged)
        FList->OnSelectionChanged(FList);
}

void TSmartListItems::DoArrangementChanged()
{
    for (auto &item : FItems)
        item->DoArrangementChanged();
}

void TSmartListItems::DoColumnAdded(int AIndex)
{
    for (auto &item : FItems)
        item->DoColumnAdded(AIndex);
}

void TSmartListItems::DoColumnDeleted(int AIndex)
{
    for (auto &item : FItems)
        item->DoColumnDeleted(AIndex);
}

// ---------------------------------------------------------------------------------------
// The list

TSmartListBarBoard::TSmartListBarBoard(TSmartListView *AList) : QScrollArea(AList), FList(AList)
{
    setObjectName(QStringLiteral("BarBoard"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The content keeps the size ArrangeBars gives it; stretched to the view it would not scroll.
    setWidgetResizable(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("BarBoardContent"));
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    setWidget(content);
    setBackgroundRole(QPalette::Base);
    // Both bars report through the list, which matches the header to the sideways position and
    // tells the owner.
    ConnectCommand(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { FList->DoScrolled(); });
    ConnectCommand(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FList->DoScrolled(); });
}

QSize TSmartListBarBoard::minimumSizeHint() const
{
    QSize hint = QScrollArea::minimumSizeHint();
    // The hint is raised just when the list was asked to keep rows whole; otherwise the scroll
    // area's own minimum stands.
    if (FRowsHeight > 0) {
        // A sideways scroll bar may come with a narrower list: it never covers a row.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        hint.setHeight(std::max(hint.height(), FRowsHeight + bar + 2 * frameWidth()));
    }
    return hint;
}

void TSmartListBarBoard::RowsArranged(int ARowsHeight)
{
    // An unchanged height asks for no new layout of the window, which matters as this runs after
    // each arranging of the rows.
    if (ARowsHeight == FRowsHeight)
        return;
    FRowsHeight = ARowsHeight;
    updateGeometry();
}

bool TSmartListBarBoard::viewportEvent(QEvent *AEvent)
{
    // In grid mode the wheel moves the selection. With nothing selected HandleWheel declines and
    // the view scrolls as usual.
    if (AEvent->type() == QEvent::Wheel && FList->NavigationMode() == nmGrid
        && FList->HandleWheel(static_cast<QWheelEvent *>(AEvent)->angleDelta().y()))
        return true;
    return QScrollArea::viewportEvent(AEvent);
}

TSmartListView::TSmartListView(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("SmartListView"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // A second in the past, so that the first turn of the wheel is not taken for one that follows
    // too closely.
    FLastWheelTime = Clock::CurrentDateTime().addSecs(-1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
    layout->setSpacing(0);
    FHeaderBoard = new QWidget(this);
    FHeaderBoard->setObjectName(QStringLiteral("HeaderBoard"));
    FHeaderBoard->setFixedHeight(KHeaderHeight);
    FBarBoard = new TSmartListBarBoard(this);
    layout->addWidget(FHeaderBoard);
    layout->addWidget(FBarBoard, 1);
    // The boards exist by now, as the header is built inside the header board and rows inside the
    // other. Scroll signals that come before the columns exist are ignored by DoScrolled.
    FItems = std::make_unique<TSmartListItems>(this);
    FColumns = std::make_unique<TSmartListColumns>(this);
    FSmartListMultiSelWnd = new TSmartListMultiSelWnd(this);
    FUserActions = std::make_unique<TSmartListUserActions>(this);
    // A watch on the whole application is needed because the focus moves between children of the
    // list, whose own focus events the list does not get.
    ConnectCommand(qApp, &QApplication::focusChanged, this, &TSmartListView::DoFocusChanged);
}

TSmartListView::~TSmartListView()
{
    // Destroying the rows moves the focus; by then the list must no longer hear of it.
    disconnect(qApp, nullptr, this, nullptr);
    // The owner may be going as well, so it is not called about the selection and editing that end
    // with the rows.
    OnSelectionChanged = nullptr;
    OnEndEditing = nullptr;
    // Items before columns, since the cells point to their columns. The widgets that hold both are
    // deleted after this body.
    FItems.reset();
    FColumns.reset();
    FUserActions.reset();
}

// Finds the store of measured texts for a font or makes one. The reference is for immediate use: a
// later call with a new font may remove the store it points to.
TSmartListTextRooms &TSmartListView::TextRooms(const QFont &AFont) const
{
    for (const std::unique_ptr<TSmartListTextRooms> &rooms : FTextRooms)
        if (rooms->Font == AFont)
            return *rooms;
    // A list shows its cells in one or two fonts; one that is no longer used goes.
    if (FTextRooms.size() >= 4)
        FTextRooms.erase(FTextRooms.begin());
    FTextRooms.push_back(std::make_unique<TSmartListTextRooms>(AFont));
    return *FTextRooms.back();
}

int TSmartListView::Count() const
{
    return FItems->Count();
}

void TSmartListView::Clear()
{
    FItems->Clear();
}

bool TSmartListView::Editing() const
{
    if (FNavigationMode == nmControls) {
        const TSmartListItem *item = FItems->Focused();
        if (item)
            return item->FocusedCell() != nullptr;
        // The row window itself never holds the focus here; an editor of it does.
        for (int i = 0; i < Count(); ++i)
            if (FItems->Items(i)->FocusedCell())
                return true;
        return false;
    }
    // In grid mode a selected cell decides alone; the focused controls are looked at just when
    // nothing is selected.
    if (const TSmartListCell *selected = FItems->SelectedCell())
        return selected->Editing();
    if (AllowControlsInGrid)
        for (int i = 0; i < Count(); ++i)
            if (FItems->Items(i)->FocusedCell())
                return true;
    return false;
}

void TSmartListView::SetShowColumnHeaders(bool AValue)
{
    if (AValue == FShowColumnHeaders)
        return;
    FShowColumnHeaders = AValue;
    FHeaderBoard->setVisible(AValue);
    // The header's check box exists only while the header is shown, so it is made or removed here.
    if (TSmartListColumn *check = FColumns->CheckColumn())
        check->SetupCheckBox();
    if (AutoArrange)
        ArrangeBars();
    ArrangeBoards();
}

void TSmartListView::SetItemCursor(Qt::CursorShape AValue)
{
    FItemCursor = AValue;
    for (int i = 0; i < Count(); ++i)
        FItems->Items(i)->Bar()->setCursor(AValue);
}

void TSmartListView::SetColumnClick(bool AValue)
{
    FColumnClick = AValue;
    if (QHeaderView *header = FColumns->Header())
        header->setSectionsClickable(AValue);
}

void TSmartListView::SetAllowMultiCheck(bool AValue)
{
    if (AValue == FAllowMultiCheck)
        return;
    FAllowMultiCheck = AValue;
    // Ticking all the rows at once makes sense just where several may be ticked, so the header's
    // box depends on this setting.
    if (TSmartListColumn *check = FColumns->CheckColumn())
        check->SetupCheckBox();
}

int TSmartListView::ItemsPerPage() const
{
    if (Count() == 0)
        return -1;
    const int height = FItems->Items(0)->Height();
    // Taken from the height of the first row, so it is an estimate when rows differ: a view of 310
    // with rows of 25 gives 12. -1 stands for an empty list or a height of zero.
    return height > 0 ? FBarBoard->viewport()->height() / height : -1;
}

QScrollBar *TSmartListView::HorzScrollBar() const
{
    return FBarBoard->horizontalScrollBar();
}

QScrollBar *TSmartListView::VertScrollBar() const
{
    return FBarBoard->verticalScrollBar();
}

int TSmartListView::VirtualClientWidth() const
{
    // At least as wide as the list itself, even when the columns take less.
    return std::max(width(), FBarBoard->Content()->width());
}

int TSmartListView::VirtualClientHeight() const
{
    return std::max(height(), FBarBoard->Content()->height());
}

void TSmartListView::BeginUpdate()
{
    // The calls do not nest: the state is a simple flag, so the first EndUpdate ends it whatever
    // came before.
    FBarBoard->setUpdatesEnabled(false);
    FHeaderBoard->setUpdatesEnabled(false);
    FUnderUpdate = true;
}

void TSmartListView::EndUpdate()
{
    FBarBoard->setUpdatesEnabled(true);
    FBarBoard->update();
    FHeaderBoard->setUpdatesEnabled(true);
    FHeaderBoard->update();
    // The flag is down before the event loop comes to the repaint asked for above, so that the
    // cells draw their values again.
    FUnderUpdate = false;
    // Scrolling may have happened meanwhile, so the header is matched to the rows.
    DoScrolled();
}

void TSmartListView::Arrange()
{
    update();
    ArrangeBoards();
    ArrangeBars();
}

void TSmartListView::ArrangeBoards()
{
    FColumns->DoListResized();
}

// Puts the visible rows one below another and sizes the content to hold them. It does not change
// heights, so a row has to have computed its own before.
void TSmartListView::ArrangeBars()
{
    // A list on a page that scrolls anyway is laid out tall enough for a few rows whole.
    int y = 0;
    int kept = 0;
    int shown = 0;
    for (int i = 0; i < Count(); ++i) {
        TSmartListItem *item = FItems->Items(i);
        // A hidden row takes no room and does not count among the rows to be kept whole.
        if (!item->Visible())
            continue;
        item->Bar()->move(0, y);
        y += item->Height();
        // Notes the lower edge of the last row to be kept: with three rows kept and rows of 25, it
        // stays at 75 however many follow. With fewer rows than that, it is the height of all of
        // them.
        if (++shown <= FRowsKept)
            kept = y;
    }
    FBarBoard->Content()->resize(FColumns->TotalWidth(), y);
    // After the content has its size, since this may start a new layout of the window.
    FBarBoard->RowsArranged(kept);
}

void TSmartListView::SetRowsKept(int ARows)
{
    if (ARows == FRowsKept)
        return;
    FRowsKept = ARows;
    ArrangeBars();
}

void TSmartListView::Sort()
{
    // Without a comparison the order is left as it is.
    if (!OnCompare)
        return;
    std::function<void(int, int)> quickSort = [&](int L, int R) {
        int i = L;
        int j = R;
        // The item itself is held and not its index, because the swaps below can move it. Rows
        // that compare equal may change their order.
        TSmartListItem *pivot = FItems->Items((L + R) / 2);
        auto compare = [&](TSmartListItem *a, TSmartListItem *b) {
            int result = 0;
            OnCompare(this, a, b, result);
            return result;
        };
        // The two ends move towards each other past rows that are on the right side and swap those
        // that are not. With 3, 1, 2 and the pivot 1, the first pass gives 1, 3, 2 and the call
        // for the right part gives 1, 2, 3.
        while (i <= j) {
            // These loops have no bounds of their own and stop at the pivot or at a row already
            // swapped, so the owner's comparison must be consistent and give 0 for a row compared
            // with itself.
            while (compare(FItems->Items(i), pivot) < 0)
                ++i;
            while (compare(FItems->Items(j), pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    FItems->Swap(FItems->Items(i), FItems->Items(j));
                ++i;
                --j;
            }
        }
        if (L < j)
            quickSort(L, j);
        if (i < R)
            quickSort(i, R);
    };
    // An empty list has no middle row to take as the pivot.
    if (Count() > 1)
        quickSort(0, Count() - 1);
}

// Looks along the focus chain for the next widget under the same parent. The list's own children
// are passed over, and coming back to the start means there is none.
QWidget *TSmartListView::FindNextToFocus(QWidget *AControl) const
{
    if (!AControl || !AControl->parentWidget() || !(AControl->focusPolicy() & Qt::TabFocus))
        return nullptr;
    const QWidget *parent = AControl->parentWidget();
    for (QWidget *w = AControl->nextInFocusChain(); w && w != AControl; w = w->nextInFocusChain()) {
        if (AControl->isAncestorOf(w) || !parent->isAncestorOf(w))
            continue;
        // A widget has to accept Tab and be visible and enabled, or the focus would seem to
        // vanish.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

void TSmartListView::Defocus()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    if (QWidget *next = FindNextToFocus(this)) {
        next->setFocus(Qt::TabFocusReason);
        return;
    }
    // With no neighbour to go to, the widget around the parent is the last resort; if it takes no
    // focus, the focus stays.
    if (QWidget *grand = parent->parentWidget(); grand && grand->focusPolicy() != Qt::NoFocus && grand->isEnabled())
        grand->setFocus(Qt::TabFocusReason);
}

// Goes along the tab order in either direction to the first widget outside the list that can take
// the focus. False means that nothing suitable was found and the focus has not moved.
bool TSmartListView::LeaveAlongTabOrder(bool ANext)
{
    // The part of the window that Tab goes round: the window or its MDI child.
    QWidget *scope = parentWidget();
    // Climbs from the parent until it reaches a window or an MDI child; widgets outside that are
    // not considered.
    while (scope && !scope->isWindow() && scope->windowType() != Qt::SubWindow)
        scope = scope->parentWidget();
    if (!scope)
        return false;
    for (QWidget *w = ANext ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = ANext ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) || !scope->isAncestorOf(w))
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
            continue;
        // A frame that hands its focus to this list would only send it back.
        QWidget *target = w;
        // Proxies can be chained, so they are followed to the last one.
        while (target->focusProxy())
            target = target->focusProxy();
        if (target == this || isAncestorOf(target))
            continue;
        // The focus is given to the widget itself, which passes it on to its proxy, with the
        // reason that fits the direction.
        w->setFocus(ANext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

void TSmartListView::LeaveByCtrlTab(int AKey, Qt::KeyboardModifiers AShift)
{
    // On a page of a tab widget Ctrl+Tab turns the page, as it does from every other control
    // there: the list takes no part of the key for itself.
    for (QWidget *w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(w)) {
            QKeyEvent key(QEvent::KeyPress, AKey, AShift);
            // The event is handled before this returns, so one on the stack will do, and its
            // accepted state then tells whether the page was turned.
            QCoreApplication::sendEvent(pages, &key);
            if (key.isAccepted())
                return;
            // The nearest tab widget is the only one asked; if it does not want the key, the list
            // is left in the usual way.
            break;
        }
    // Tab and Shift+Tab stay inside a filled list; Ctrl+Tab leaves it forwards and
    // Ctrl+Shift+Tab backwards, as in any control that keeps Tab for itself.
    LeaveAlongTabOrder(!(AKey == Qt::Key_Backtab || (AShift & Qt::ShiftModifier)));
}

bool TSmartListView::focusNextPrevChild(bool ANext)
{
    // The list itself holds the focus when no row has a cell to take it: Tab goes on past
    // its rows.
    if (ANext && hasFocus() && FNavigationMode == nmControls && LeaveAlongTabOrder(true))
        return true;
    return QFrame::focusNextPrevChild(ANext);
}

void TSmartListView::KeepInTabOrder(QWidget *AControl)
{
    // A new widget joins the window's tab order at its end, after the window's last button:
    // Tab from that button would fall into the rows, and Shift+Tab into the list would miss
    // them. Rows made later go after the rows made before.
    QWidget *last = FTabOrderTail;
    // The remembered tail is of no use when it is the control being placed, lies inside it or no
    // longer takes the focus.
    if (last && (last == AControl || AControl->isAncestorOf(last) || last->focusPolicy() == Qt::NoFocus))
        last = nullptr;
    // Starts from the list and follows the chain for as long as it stays inside, keeping the last
    // widget that can take the focus. For an empty list that is the list itself.
    if (!last) {
        last = this;
        for (QWidget *w = nextInFocusChain(); w != this && isAncestorOf(w); w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus && w != AControl && !AControl->isAncestorOf(w))
                last = w;
    }
    // Gathered before anything is moved, since setting the tab order changes the very chain that
    // is being walked.
    QList<QWidget *> moved;
    if (AControl->focusPolicy() != Qt::NoFocus)
        moved << AControl;
    for (QWidget *w = AControl->nextInFocusChain(); w != AControl && AControl->isAncestorOf(w);
         w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)
            moved << w;
    // Each widget is hung behind the one before it, so a frame with several parts keeps their
    // order.
    for (QWidget *w : moved) {
        QWidget::setTabOrder(last, w);
        last = w;
    }
    // Remembering the end saves the walk over all the rows for the next control, which matters
    // when many rows are added.
    if (last != this)
        FTabOrderTail = last;
}

void TSmartListView::DeferRefusal(const QString &AMessage, TCellPos AAt, bool ARefocus)
{
    // Messages gather here when one action causes several. A task is queued for each, and the
    // first to run shows them all; the others find the list empty.
    FPendingRefusals.append({AMessage, AAt, ARefocus});
    TAfterInput::Run(this, [this] {
        // A window closed in the meantime has nothing left to tell it about.
        if (!window()->isVisible()) {
            FPendingRefusals.clear();
            return;
        }
        std::optional<TCellPos> back;
        // The first refusal that asks for the focus gets it, as that is where the trouble began.
        for (const TPendingRefusal &r : std::as_const(FPendingRefusals))
            if (r.Refocus) {
                back = r.At;
                break;
            }
        // Showing a message runs an event loop in which the list can be destroyed, so it is
        // checked before the cell is looked up.
        const QPointer<TSmartListView> alive(this);
        if (!TellPendingRefusals() || !alive || !back)
            return;
        // In the row that shows the item now: an owner may have filled its rows anew meanwhile.
        if (TSmartListCell *cell = CellAt(*back))
            cell->SetFocus();
    });
}

TCellPos TSmartListView::PendingRefusalAt() const
{
    // With nothing pending a default position is returned.
    return FPendingRefusals.isEmpty() ? TCellPos() : FPendingRefusals.first().At;
}

bool TSmartListView::TellPendingRefusals()
{
    if (FPendingRefusals.isEmpty())
        return false;
    // The messages are taken out of the member first: while one is shown, new ones may be added
    // for a later turn, and the loop is not disturbed. After the first message no member is used,
    // so the list may even go.
    const QList<TPendingRefusal> refusals = std::exchange(FPendingRefusals, {});
    for (const TPendingRefusal &r : refusals)
        ErrorMsg(r.Message);
    return true;
}

// Puts the focus where the user can begin. In controls mode that is the first usable row; in grid
// mode the first editable cell is selected when nothing is, and otherwise the list itself takes
// the focus.
void TSmartListView::SetFocus()
{
    if (FNavigationMode == nmControls) {
        for (int i = 0; i < Count(); ++i) {
            TSmartListItem *item = FItems->Items(i);
            if (item->Visible() && item->Enabled()) {
                item->SetFocus();
                // The search ends at the first visible and enabled row, even if none of its cells
                // takes the focus.
                return;
            }
        }
        return;
    }
    if (!FItems->SelectedCell() && !FItems->Focused() && Count() > 0 && FColumns->Count() > 0) {
        for (int i = 0; i < Count(); ++i) {
            TSmartListItem *item = FItems->Items(i);
            if (!item->Visible() || !item->Enabled())
                continue;
            for (int c = 0; c < item->CellCount(); ++c) {
                TSmartListCell *cell = item->Cells(c);
                if (!cell->Editable())
                    continue;
                // A control that stays open in the grid takes the focus itself and is not
                // selected.
                if (AllowControlsInGrid && cell->InSelectionControlMode())
                    item->SetFocus();
                else {
                    cell->Select();
                    // The selection is made before the focus arrives, so that focusInEvent finds a
                    // selected cell and does not come back here.
                    setFocus(Qt::OtherFocusReason);
                }
                return;
            }
        }
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

TSmartListCell *TSmartListView::CellAt(TCellPos APos) const
{
    // Null for a position outside the list, whether by row or by column, so a stored position can
    // be tried after the rows have changed.
    if (APos.Item < 0 || APos.Item >= Count())
        return nullptr;
    return FItems->Items(APos.Item)->Cells(APos.Column);
}

TCellPos TSmartListView::PosOf(const TSmartListCell *ACell) const
{
    // A missing cell, or one whose row has been released, gives the default position.
    if (!ACell || !ACell->Item())
        return {};
    return {ACell->Item()->Index(), ACell->Index()};
}

// This and the three after it turn the cell into a position, let the shared navigation rules
// search a view of the list, and turn the answer back into a cell; null means there is none in
// that direction.
TSmartListCell *TSmartListView::FindNextEditableRightwards(TSmartListCell *ACell) const
{
    const auto pos = SmartListLogic::FindNextEditableRightwards(TListGrid(this), PosOf(ACell));
    return pos ? CellAt(*pos) : nullptr;
}

TSmartListCell *TSmartListView::FindNextEditableLeftwards(TSmartListCell *ACell) const
{
    const auto pos = SmartListLogic::FindNextEditableLeftwards(TListGrid(this), PosOf(ACell));
    return pos ? CellAt(*pos) : nullptr;
}

TSmartListCell *TSmartListView::FindNextEditableUpwards(TSmartListCell *ACell) const
{
    const auto pos = SmartListLogic::FindNextEditableUpwards(TListGrid(this), PosOf(ACell));
    return pos ? CellAt(*pos) : nullptr;
}

TSmartListCell *TSmartListView::FindNextEditableDownwards(TSmartListCell *ACell) const
{
    const auto pos = SmartListLogic::FindNextEditableDownwards(TListGrid(this), PosOf(ACell));
    return pos ? CellAt(*pos) : nullptr;
}

TNavListeners TSmartListView::Listeners() const
{
    // The rules need just to know whether someone listens, because that decides between asking for
    // a new row, asking to leave and moving the focus out.
    return {bool(OnWantNewItem), bool(OnWantToExit), AutoDefocus};
}

TNavDecision TSmartListView::TabDecisionFrom(TCellPos AFrom) const
{
    // A cell that can be neither selected nor focused, on its editor or its buttons (a date
    // of a hidden frame, a disabled control) is passed over, and so is a row without a cell
    // that Tab stops at: Tab never stays where it was while the list has somewhere to go or
    // to leave by.
    const TListGrid grid(this);
    for (TCellPos from = AFrom;;) {
        const TNavDecision decision = TabDecision(grid, from, Listeners());
        if (decision.Action == naSelectOrFocus && !grid.CellCanSelect(decision.Target)
            && !grid.CellCanFocus(decision.Target) && !grid.CellHasButtonStops(decision.Target)) {
            // The search goes on from the cell passed over, as if Tab had been pressed there.
            from = decision.Target;
            continue;
        }
        if (decision.Action == naNone && from.Item < Count() - 1) {
            // Placed at the last column of the next row, so the rules look onward from the end of
            // that row.
            from = {from.Item + 1, FColumns->Count() - 1};
            continue;
        }
        return decision;
    }
}

// Carries out what the navigation rules decided. The target may be empty, since leaving or asking
// for a new row needs none; the cases that use a cell test for it.
void TSmartListView::Perform(const TNavDecision &ADecision, QObject *ASender)
{
    TSmartListCell *cell = CellAt(ADecision.Target);
    switch (ADecision.Action) {
    case naSelectOrFocus:
    case naGoTo:
        if (!cell)
            return;
        // A selectable cell is selected and the list keeps the keys; any other gets the focus in
        // its own control or button.
        if (cell->CanSelect()) {
            cell->Select();
            setFocus(Qt::TabFocusReason);
        } else
            cell->SetFocus();
        // A jump can end far from the view, so the target is scrolled to after it has been chosen.
        if (ADecision.Action == naGoTo)
            cell->ScrollIntoView();
        break;
    case naStartEditing:
        if (cell)
            cell->StartEditing();
        break;
    case naWantNewItem:
        if (OnWantNewItem)
            OnWantNewItem(ASender);
        break;
    case naWantToExit:
        if (OnWantToExit)
            OnWantToExit(ASender);
        break;
    case naDefocus:
        Defocus();
        break;
    case naNone:
        break;
    }
}

// Translates a key for the navigation rules and carries out their decision. False, for a key with
// no meaning here or with no cell selected, lets the caller go on with it.
bool TSmartListView::GridKeyDown(int AKey, Qt::KeyboardModifiers AShift)
{
    TSmartListCell *selected = FItems->SelectedCell();
    if (FNavigationMode != nmGrid || !selected)
        return false;
    const bool ctrl = AShift & Qt::ControlModifier;
    TGridKey key;
    switch (AKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = gkEnter;
        break;
    case Qt::Key_F2:
        key = gkF2;
        break;
    case Qt::Key_Right:
        key = gkRight;
        break;
    case Qt::Key_Left:
        key = gkLeft;
        break;
    case Qt::Key_Down:
        key = gkDown;
        break;
    case Qt::Key_Up:
        key = gkUp;
        break;
    case Qt::Key_Home:
        key = gkHome;
        break;
    case Qt::Key_End:
        key = gkEnd;
        break;
    case Qt::Key_PageDown:
        key = gkPageDown;
        break;
    case Qt::Key_PageUp:
        key = gkPageUp;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (ctrl) {
            if (OnWantToExit)
                OnWantToExit(this);
            else
                LeaveByCtrlTab(AKey, AShift);
            return true;
        }
        key = gkTab;
        break;
    default:
        return false;
    }
    // Tab has its own way through TabDecisionFrom, which passes over cells where it could not
    // stop; the other keys are decided in one step.
    if (key == gkTab) {
        Perform(TabDecisionFrom(PosOf(selected)), this);
        return true;
    }
    // The number of rows in a page goes along for the paging keys, and may be -1 when it is not
    // known.
    Perform(GridKeyDecision(TListGrid(this), PosOf(selected), key, ctrl, ItemsPerPage(), Listeners()), this);
    return true;
}

bool TSmartListView::event(QEvent *AEvent)
{
    // In grid mode Tab and Backtab belong to the list, not to the window's focus chain.
    if (AEvent->type() == QEvent::KeyPress && FNavigationMode == nmGrid) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QFrame::event(AEvent);
}

void TSmartListView::keyPressEvent(QKeyEvent *AEvent)
{
    if (FNavigationMode != nmGrid) {
        // An empty list holds the focus itself; Ctrl+Tab leaves it as it leaves a row.
        const int key = AEvent->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (AEvent->modifiers() & Qt::ControlModifier)) {
            if (OnWantToExit)
                OnWantToExit(this);
            else
                LeaveByCtrlTab(key, AEvent->modifiers());
            return;
        }
        QFrame::keyPressEvent(AEvent);
        return;
    }
    // Navigation comes first; what it leaves may be the start of typing.
    if (GridKeyDown(AEvent->key(), AEvent->modifiers()))
        return;
    const QString text = AEvent->text();
    const int key = AEvent->key();
    TSmartListCell *selected = FItems->SelectedCell();
    // A printable key on a selected cell opens its editor, as in a spreadsheet. Escape is named
    // because it may carry a character as well.
    if (!Editing() && selected && !text.isEmpty() && key != Qt::Key_Escape && text.at(0).isPrint()) {
        if (selected->StartEditing()) {
            const QString typed = text.trimmed();
            // The letter replaces the old value. A space is trimmed away, so it opens the editor
            // with the value left in it.
            if (typed.size() == 1)
                if (auto *edit = qobject_cast<QLineEdit *>(selected->Control())) {
                    // Setting the text runs the editor's change handler, so the first letter is
                    // committed like any later one; the cursor then goes behind it.
                    edit->setText(typed);
                    edit->setCursorPosition(1);
                }
        }
        // The key is used up even when the owner refused the editing.
        return;
    }
    QFrame::keyPressEvent(AEvent);
}

bool TSmartListView::HandleWheel(int ADelta)
{
    TSmartListCell *selected = FItems->SelectedCell();
    if (FNavigationMode != nmGrid || !selected || ADelta == 0)
        return false;
    const QDateTime now = Clock::CurrentDateTime();
    // Turns that follow within 50 milliseconds are swallowed, so that a fast wheel does not race
    // through the rows. With turns at 0, 30 and 60 the selection moves at 0 and at 60, as a
    // swallowed turn does not set the time.
    if (FLastWheelTime.msecsTo(now) < 50)
        return true;
    TSmartListCell *cell = ADelta < 0 ? FindNextEditableDownwards(selected) : FindNextEditableUpwards(selected);
    // At the end of the list there is no next cell; the turn is still used up, so the page around
    // the list does not scroll.
    if (cell) {
        cell->Select();
        cell->ScrollIntoView();
    }
    FLastWheelTime = now;
    return true;
}

void TSmartListView::focusInEvent(QFocusEvent *AEvent)
{
    QFrame::focusInEvent(AEvent);
    // The event can come while the list is being built or taken apart, when one of the two does
    // not exist.
    if (!FItems || !FColumns)
        return;
    // In grid mode with a cell selected the list keeps the focus itself; in all other cases it
    // passes it on to a row or selects a cell.
    if (FNavigationMode == nmControls || !FItems->SelectedCell())
        SetFocus();
}

void TSmartListView::DoFocusChanged(QWidget *AOld, QWidget *ANew)
{
    if (!FItems)
        return;
    // The list and all that is inside it count as one, so moving from cell to cell is neither
    // entering nor leaving.
    const bool wasInside = AOld && (AOld == this || isAncestorOf(AOld));
    const bool isInside = ANew && (ANew == this || isAncestorOf(ANew));
    if (!wasInside && isInside && OnEnter)
        OnEnter(this);
    // A window that only lost its activation keeps its editing.
    if (wasInside && !isInside && ANew)
        DoExit();
}

void TSmartListView::DoExit()
{
    // An editor left open would keep the cell in its editing state although the keys go elsewhere,
    // so it is closed before the owner hears of the exit.
    if (FNavigationMode == nmGrid)
        if (TSmartListCell *selected = FItems->SelectedCell(); selected && selected->Editing())
            selected->EndEditing();
    if (OnExit)
        OnExit(this);
}

void TSmartListView::resizeEvent(QResizeEvent *AEvent)
{
    QFrame::resizeEvent(AEvent);
    ArrangeBoards();
}

void TSmartListView::changeEvent(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::FontChange)
        OnFontChange();
    QFrame::changeEvent(AEvent);
}

void TSmartListView::OnFontChange()
{
    // The font can change before the rows and columns exist.
    if (!FItems)
        return;
    // The rows go first, as their heights depend on the font and the arranging below uses the new
    // heights.
    for (int i = 0; i < Count(); ++i)
        FItems->Items(i)->DoFontChanged();
    FColumns->DoFontChanged();
    if (AutoArrange)
        ArrangeBars();
}

void TSmartListView::DoItemsListChanged()
{
    if (AutoArrange)
        ArrangeBars();
}

void TSmartListView::DoItemVisibilityChanged()
{
    // A hidden row leaves a gap and a shown one needs room, so the rows below have to move.
    if (AutoArrange)
        ArrangeBars();
}

void TSmartListView::DoColumnAdded(int AIndex)
{
    // The rows get their cell first, because a new cell can make them higher, and then they are
    // stacked again.
    FItems->DoColumnAdded(AIndex);
    if (AutoArrange)
        ArrangeBars();
}

void TSmartListView::DoColumnDeleted(int AIndex)
{
    FItems->DoColumnDeleted(AIndex);
    if (AutoArrange)
        ArrangeBars();
}

void TSmartListView::DoArrangementChanged()
{
    FItems->DoArrangementChanged();
    // Widths alone have changed, so the height stays and the rows need not be stacked again.
    FBarBoard->Content()->resize(FColumns->TotalWidth(), FBarBoard->Content()->height());
}

void TSmartListView::DoScrolled()
{
    // The scroll bars are connected before the columns are created, so a signal may come too
    // early.
    if (!FColumns)
        return;
    FColumns->DoScrolled(HorzScrollBar()->value());
    if (OnScrolled)
        OnScrolled(this);
}

void TSmartListView::DoItemClicked(TSmartListItem *AItem)
{
    if (OnItemClick)
        OnItemClick(this, AItem);
}

void TSmartListView::DoColumnClicked(TSmartListColumn *AColumn)
{
    // Both are needed: the setting turns sorting by header off and on without taking the handler
    // away.
    if (FColumnClick && OnColumnClick)
        OnColumnClick(this, AColumn);
}
