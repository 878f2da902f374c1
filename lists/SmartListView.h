#pragma once

// The program's editable list control: a header of columns and one row per item; every
// row is a child window holding one cell per column, and a cell either shows its value as
// text or carries a live editor of its data type, or the row buttons. In controls mode
// every editable cell has its editor at once; in grid mode cells are painted as text, one
// cell is selected and edited in place on demand.

#include "SmartListViewLogic.h"
#include "tripmodel/SmartListDictionary.h"

#include <QDateTime>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QHeaderView;
class QPainter;
class QScrollBar;
class QStandardItemModel;
class QTimer;
class QToolButton;

class TSmartListView;
class TSmartListItems;
class TSmartListItem;
class TSmartListBar;
class TSmartListCell;
class TSmartListColumns;
class TSmartListColumn;
class TSmartListUserAction;
class TSmartListUserActions;
class TSmartListEditDialog;
class TSmartListMultiSelWnd;
class TSmartListTextRooms;

// The glyphs of the cell buttons, looked up by index; the owner's.
using TSmartListImageList = QList<QIcon>;

using TSmartListItemMoveEvent = std::function<void(TSmartListItems *, TSmartListItem *, int AMove, bool &AAllow)>;
using TSmartListItemDeleteEvent = std::function<void(TSmartListItems *, TSmartListItem *, bool &AAllow)>;
using TSmartListValueChangedEvent = std::function<void(TSmartListView *, TSmartListItem *, int AIndex)>;
// The refusal of a value typed or chosen in a cell, in the user's words; empty where it is taken.
using TSmartListValueCheckEvent =
    std::function<QString(TSmartListView *, TSmartListItem *, int AIndex, const TSmartListValue &AValue)>;
using TSmartListDrawCellEvent =
    std::function<void(TSmartListView *, TSmartListItem *, int AColumnIndex, QPainter *ACanvas, const QString &AText,
                       const QRect &ARect, bool &ADefaultDraw)>;
using TSmartListCompareEvent = std::function<void(TSmartListView *, TSmartListItem *, TSmartListItem *, int &ACompare)>;
using TSmartListItemKeyPressEvent = std::function<void(TSmartListView *, TSmartListItem *, int AIndex, QChar &AKey)>;
using TSmartListItemKeyEvent =
    std::function<void(TSmartListView *, TSmartListItem *, int AIndex, int &AKey, Qt::KeyboardModifiers AShift)>;
using TSmartListSenderEvent = std::function<void(QObject *ASender)>;
using TSmartListListEvent = std::function<void(TSmartListView *)>;
using TSmartListCellEvent = std::function<void(TSmartListCell *)>;
using TSmartListColumnEvent = std::function<void(TSmartListColumn *)>;
using TSmartListItemEvent = std::function<void(TSmartListView *, TSmartListItem *)>;
using TSmartListColumnClickEvent = std::function<void(TSmartListView *, TSmartListColumn *)>;
using TSmartListWantStartEditingEvent = std::function<void(TSmartListView *, TSmartListCell *, bool &AAllow)>;
using TSmartListItemsEvent = std::function<void(TSmartListItems *)>;
using TSmartListUserActionEvent = std::function<void(TSmartListView *, TSmartListItem *, TSmartListUserAction *)>;

// ---------------------------------------------------------------------------------------

class TSmartListUserAction
{
public:
    explicit TSmartListUserAction(TSmartListUserActions *AActionsList) : FActionsList(AActionsList) {}
    TSmartListUserActions *ActionsList() const { return FActionsList; }

    TSmartListUserActionEvent OnTrigger;
    int ImageIndex = -1;
    QString Hint;
    QString Caption;

private:
    TSmartListUserActions *FActionsList;
};

class TSmartListUserActions
{
public:
    explicit TSmartListUserActions(TSmartListView *AList) : FList(AList) {}
    TSmartListUserAction *Add();
    void Delete(TSmartListUserAction *AItem);
    int Count() const { return int(FItems.size()); }
    TSmartListUserAction *Items(int AIndex) const { return FItems.at(std::size_t(AIndex)).get(); }
    TSmartListView *List() const { return FList; }

private:
    TSmartListView *FList;
    std::vector<std::unique_ptr<TSmartListUserAction>> FItems;
};

struct TSmartListUserActionButton
{
    QToolButton *Button = nullptr;
    TSmartListUserAction *Action = nullptr;
};

// ---------------------------------------------------------------------------------------

class TSmartListColumn
{
public:
    TSmartListColumn(TSmartListColumns *AColumns);
    ~TSmartListColumn();

    TSmartListColumns *Columns() const { return FColumns; }
    int Index() const;

    TDataType DataType() const { return FDataType; }
    void SetDataType(TDataType AValue);
    int Width() const { return FWidth; }
    void SetWidth(int AValue);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment AValue);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &AValue);
    TSmartListDictionary &Dictionary() { return FDictionary; }
    const TSmartListDictionary &Dictionary() const { return FDictionary; }
    QStringList &StringValues() { return FStringValues; }
    int Left() const;
    bool IsInView() const;
    void ScrollIntoView();
    void Delete();

    // Copied into every cell when it is created; later changes act on new rows only.
    TEditMode EditMode = emEdit;
    int Digits = 2;
    bool Editable = true;
    bool ShowEditButton = false;
    TSmartListEditDialog *EditDialog = nullptr;
    int EditButtonPicture = -1;
    int Tag = 0;

    // The header check box of a check column.
    QCheckBox *CheckBox() const { return FCheckBox; }
    void DoCheckChanged();
    void SetupCheckBox();
    void PositionCheckBox();
    void OnCheckBoxClick();
    void DoColumnResized(int AWidth);

private:
    friend class TSmartListColumns;

    TSmartListColumns *FColumns;
    TDataType FDataType = dtStr;
    int FWidth = 50;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    QString FCaption;
    TSmartListDictionary FDictionary;
    QStringList FStringValues;
    QCheckBox *FCheckBox = nullptr;
    bool FClearingCheckBox = false;
};

class TSmartListColumns
{
public:
    explicit TSmartListColumns(TSmartListView *AList);
    ~TSmartListColumns();

    TSmartListView *List() const { return FList; }
    int Count() const { return int(FColumns.size()); }
    TSmartListColumn *Columns(int AIndex) const { return FColumns.at(std::size_t(AIndex)).get(); }
    TSmartListColumn *operator[](int AIndex) const { return Columns(AIndex); }
    int ColumnIndex(const TSmartListColumn *AColumn) const;
    int TotalWidth() const;
    int HeaderHeight() const;
    TSmartListColumn *CheckColumn() const;

    TSmartListColumn *Add();
    void Delete(TSmartListColumn *AColumn);
    void Clear();

    QHeaderView *Header() const { return FHeader; }
    void SetupHeader();
    void OnSectionClick(int ASection);
    void OnHeaderResize(int ASection, int ANewSize);
    void DoListResized();
    void DoScrolled(int AHorz);
    void DoFontChanged();
    void SyncSection(int AIndex);
    // The widths of the first columns, the rows laid out once for them all.
    void SetWidths(const std::vector<int> &AWidths);

private:
    TSmartListView *FList;
    std::vector<std::unique_ptr<TSmartListColumn>> FColumns;
    QHeaderView *FHeader = nullptr;
    QStandardItemModel *FHeaderModel = nullptr;
    bool FSyncing = false;
};

// ---------------------------------------------------------------------------------------

class TSmartListCell
{
public:
    TSmartListCell(TSmartListColumn *AColumn, TSmartListBar *ARow);
    ~TSmartListCell();

    TSmartListItem *Item() const;
    TSmartListBar *Bar() const { return FBar; }
    TSmartListColumn *Column() const { return FColumn; }
    int Index() const;
    QWidget *Control() const { return FControl; }
    QToolButton *EditButton() const { return FEditButton; }
    QToolButton *DeleteButton() const { return FDeleteButton; }
    QToolButton *UpButton() const { return FUpButton; }
    QToolButton *DownButton() const { return FDownButton; }
    const QList<TSmartListUserActionButton> &UserActionButtons() const { return FUserActionButtons; }
    int ButtonSize() const { return FButtonSize; }
    int CellLeft() const { return FLeft; }

    bool Editable() const { return FEditable; }
    void SetEditable(bool AValue);
    TEditMode EditMode() const { return FEditMode; }
    void SetEditMode(TEditMode AValue);
    bool ShowEditButton() const { return FShowEditButton; }
    void SetShowEditButton(bool AValue);
    TSmartListEditDialog *EditDialog() const { return FEditDialog; }
    void SetEditDialog(TSmartListEditDialog *AValue);
    int EditButtonPicture() const { return FEditButtonPicture; }
    void SetEditButtonPicture(int AValue);
    int Digits() const { return FDigits; }
    void SetDigits(int AValue);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &AValue);
    // The text column (pkVarchar or pkText) the cell's text is stored in; 0 for none. A text
    // typed or pasted that the column would cut is not taken: the cell keeps its value, and
    // leaving the editor tells the user.
    std::int32_t ColumnTextKind() const { return FColumnTextKind; }
    void TieToColumn(std::int32_t AKind) { FColumnTextKind = AKind; }

    bool InSelectionControlMode() const;
    bool CanSelect() const;
    bool CanFocus() const;
    // In controls mode a cell without an editor that opens its window from its button takes
    // the keys on that button: Enter, Space or F2 opens the window.
    bool ButtonIsEditor() const;
    // The buttons, shown and enabled, that take the keys in this cell, in their order: the
    // button of a cell edited only through it, a date's "...", the row's action buttons.
    // Enter or Space presses the focused one, F2 too unless it is a row action.
    QList<QToolButton *> KeyButtons() const;
    // The index among KeyButtons of the one with the focus; -1 when none has it.
    int FocusedButton() const;
    // A date, time or actions cell whose keys are taken on its buttons: a stop of Tab that
    // the grid's other keys pass.
    bool HasButtonStops() const;
    bool Focused() const;
    bool Editing() const;
    bool IsSelected() const;
    void Select();
    // The focus to the cell's editor, or to its key button AButton (the last when there are
    // fewer).
    void SetFocus(int AButton = 0, Qt::FocusReason AReason = Qt::TabFocusReason);
    void ScrollIntoView();
    bool StartEditing();
    void EndEditing();
    void BackupValue();
    void RestoreValue();
    bool CancelEntry();
    // The entry in the editor ends where it is: what was typed is taken and shown as the
    // column shows it, or refused, as when the editor is left.
    void EndEntry();
    QString BuildValueStr() const;
    // The width its column needs for the cell's value to show whole: in its control, or as
    // its text is drawn, with the edit button beside it. The list keeps the room of each
    // text it measured, so the same text in the same font is not measured again.
    int WholeWidth() const;
    // WholeWidth with the text's room guessed from the advances of its characters, kerning
    // aside, unless the text was measured already (AMeasured: the width is WholeWidth); none
    // for a text the guess does not take.
    std::optional<int> GuessedWholeWidth(bool *AMeasured = nullptr) const;
    int GetMinHeight() const;
    void Draw(QPainter &APainter);

    void DoArrangementChanged();
    void DoValueChanged();
    void DoFontChanged();
    void DoCheckChanged(bool AValue);
    void ClearCheckBox();
    void OnEditButtonClicked();

private:
    friend class TSmartListBar;

    void CreateControl();
    void CreateEditButton();
    // The edit button is a stop of the keyboard while it is the cell's only way to a value;
    // a date's "..." and the row's action buttons always are.
    void UpdateButtonKeys();
    // Every button that may take the keys in this cell, shown or not.
    QList<QToolButton *> KeyButtonCandidates() const;
    QToolButton *CreateButton(int AImageIndex);
    void CreateActionButtons();
    void PositionControls();
    void DestroyWidget(QWidget *AWidget);
    void OnEditChanged(const QString &AText);
    // What the list says against the cell taking AValue; empty where it takes it.
    QString ValueRefusal(const TSmartListValue &AValue) const;
    void OnMemoChanged();
    void OnCheckBoxClicked(bool AChecked);
    void OnComboSelected(int AIndex);
    void OnDateChanged(TDateTime ADate);
    void OnUserActionButtonClick(TSmartListUserAction *AAction);
    void OnControlEnter();
    void OnControlExit(Qt::FocusReason AReason = Qt::OtherFocusReason);
    void NoteEntryValue();
    QString ControlText() const;
    // Whether the cell's column gives AText (as the cell stores it) back whole.
    bool ColumnKeepsText(const QString &AText) const;
    // The text the editor's entry stores: a memo's lines joined by CR LF.
    QString EntryText() const;
    // At the end of an entry, a text the column would not give back whole: the editor shows the
    // value the cell kept and the user is told once the focus has moved. False when it would.
    bool RefuseOverlongText();
    TSmartListView *List() const;
    // WholeWidth, the text's room measured (AMeasure) or guessed.
    std::optional<int> Width(bool AMeasure, bool *AMeasured) const;

    TSmartListBar *FBar;
    TSmartListColumn *FColumn;
    QWidget *FControl = nullptr;
    int FLeft = 0;
    QToolButton *FDeleteButton = nullptr;
    QToolButton *FEditButton = nullptr;
    QToolButton *FUpButton = nullptr;
    QToolButton *FDownButton = nullptr;
    int FButtonSize = 22;
    TEditMode FEditMode = emEdit;
    bool FEditable = true;
    bool FShowEditButton = false;
    TSmartListEditDialog *FEditDialog = nullptr;
    int FEditButtonPicture = -1;
    int FDigits = 2;
    std::int32_t FColumnTextKind = 0;
    QString FBackupValue;
    // The value when the editor was entered: a number cell whose typed text does not read
    // holds it.
    TSmartListValue FEntryValue;
    // The editor's text then, which Escape puts back with the value.
    QString FEntryText;
    bool FHasEntryValue = false;
    QList<TSmartListUserActionButton> FUserActionButtons;
    QColor FColor;
    bool FClearing = false;
    SmartListLogic::TEditorKind FKind = SmartListLogic::ekNone;
};

// The row: a borderless child window with one cell per column.
class TSmartListBar : public QWidget
{
    Q_OBJECT
public:
    TSmartListBar(TSmartListItem *AItem, QWidget *ABoard);
    ~TSmartListBar() override;

    TSmartListItem *Item() const { return FItem; }
    int CellCount() const { return int(FCells.size()); }
    TSmartListCell *Cells(int AIndex) const { return FCells.at(std::size_t(AIndex)).get(); }

    void DoValueChanged(int AIndex);
    void DoArrangementChanged();
    void DoColumnAdded(int AIndex);
    void DoColumnDeleted(int AIndex);
    void DoColumnChanged(int AIndex);
    void DoFontChanged();
    void CalculateHeight();
    void OnDeleteClick();
    void OnUpClick();
    void OnDownClick();
    bool CanTakeFocus() const;
    void SetFocusFirst();
    void SetFocusColumn(int AColumn);
    TSmartListCell *FindPointedCell(const QPoint &APos) const;
    // The item goes: the cells and the window follow once the event loop is free.
    void Release();
    // The row's key rules; true when the key was used up.
    bool RowKeyDown(int AKey, Qt::KeyboardModifiers AShift);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void keyReleaseEvent(QKeyEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;

private:
    friend class TSmartListCell;
    bool HandleKeyPress(QKeyEvent *AEvent);
    // The cell that typed text is aimed at and the keyboard does not fill: a clicked cell that
    // has no editor, or a date cell whose frame has the focus.
    TSmartListCell *UntypableCell() const;
    // Text typed at such a cell: the keys typed in a row are told in one message, once the
    // typing stops, or a key that is no text or a click ends it.
    void RefuseTypedText(TSmartListCell *ACell, const QString &AText);
    // The message of the refused text not yet told, and where it was typed; the text is
    // told no more after this.
    QString TakeRefusedText(SmartListLogic::TCellPos &AAt);
    void TellRefusedText();
    // The pause that ends the typing.
    void EndRefusedTextAtPause();
    // Leaving the cell ends the typing: the list tells it once the focus has moved.
    void DeferRefusedText();

    TSmartListItem *FItem;
    std::vector<std::unique_ptr<TSmartListCell>> FCells;
    TSmartListCell *FClickedCell = nullptr; // a cell without an editor, clicked last
    TSmartListCell *FRefusedCell = nullptr; // the cell of the refused text not yet told
    QString FRefusedField;
    const char *FRefusedKey = nullptr;
    QString FRefusedText;
    QTimer *FRefusedTimer = nullptr;
};

class TSmartListItem
{
public:
    explicit TSmartListItem(TSmartListItems *AItems);
    ~TSmartListItem();

    TSmartListItems *Items() const { return FItems; }
    TSmartListView *List() const;
    void *Data = nullptr;
    TSmartListCell *SelectedCell() const { return FSelectedCell; }

    TSmartListValue GetValues(int AIndex) const;
    void SetValues(int AIndex, const TSmartListValue &AValue);
    // The path of the editors: stored, single check, OnValueChanged; no refresh.
    void DoValueChanged(const TSmartListValue &AValue, int AIndex);
    // Only stored: nobody is told and nothing is drawn. For a look at a value the row might
    // take, put back at once.
    void PutValue(int AIndex, const TSmartListValue &AValue);

    int CellCount() const;
    TSmartListCell *Cells(int AIndex) const;
    TSmartListBar *Bar() const { return FBar; }
    int Height() const;
    int Top() const;
    void SetTop(int AValue);
    int Index() const;
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    bool Enabled() const;
    void SetEnabled(bool AValue);
    bool Focused() const;
    TSmartListCell *FocusedCell() const;
    bool IsInView() const;
    void SetColor(const QColor &AValue);
    bool Checked() const;
    void SetChecked(bool AValue);
    void Delete();
    void Up();
    void Down();
    void SetFocus(int AColumn);
    void SetFocus();
    void ScrollIntoView();
    void Select(int AColumn);
    void Repaint();
    bool IsSelected() const;

    void DoColumnAdded(int AIndex);
    void DoColumnDeleted(int AIndex);
    void DoArrangementChanged();
    void DoFontChanged();
    void ApplySingleCheck(int AIndex);
    void OnMouseEnter();
    void OnMouseLeave();
    void OnItemKeyDown(int &AKey, Qt::KeyboardModifiers AShift);
    void OnItemKeyUp(int &AKey, Qt::KeyboardModifiers AShift);
    void OnItemKeyPress(QChar &AKey);

private:
    friend class TSmartListItems;
    friend class TSmartListCell;
    friend class TSmartListColumn;

    TSmartListItems *FItems;
    TSmartListCell *FSelectedCell = nullptr;
    std::vector<TSmartListValue> FValues;
    TSmartListBar *FBar = nullptr;
    bool FVisible = true;
};

class TSmartListItems
{
public:
    explicit TSmartListItems(TSmartListView *AList);
    ~TSmartListItems();

    TSmartListView *List() const { return FList; }
    int Count() const { return int(FItems.size()); }
    TSmartListItem *Items(int AIndex) const { return FItems.at(std::size_t(AIndex)).get(); }
    TSmartListItem *operator[](int AIndex) const { return Items(AIndex); }
    int ItemIndex(const TSmartListItem *AItem) const;
    TSmartListItem *Focused() const;
    TSmartListItem *Selected() const { return FSelected; }
    TSmartListCell *SelectedCell() const;
    TSmartListItem *Hovering() const { return FHovering; }
    TSmartListCell *EditedCell() const;
    TSmartListCell *LastEditedCell() const { return FLastEditedCell; }
    int CheckedCount() const;
    TSmartListItem *Checked() const;
    TSmartListItem *CheckedItems(int AIndex) const;
    int EnabledCount() const;
    int VisibleCount() const;
    int EnabledAndVisibleCount() const;

    TSmartListItemsEvent OnItemDeleted;

    TSmartListItem *Add();
    void Delete(TSmartListItem *AItem);
    void DeleteChecked();
    void DeleteSelected();
    void Up(TSmartListItem *AItem);
    void Down(TSmartListItem *AItem);
    void Swap(TSmartListItem *AItem1, TSmartListItem *AItem2);
    void Clear();
    void Select(TSmartListItem *AItem, int AColumn);
    void ClearSelection();
    void DoClearSelection();

    void DoArrangementChanged();
    void DoColumnAdded(int AIndex);
    void DoColumnDeleted(int AIndex);

private:
    friend class TSmartListItem;
    friend class TSmartListCell;
    void AfterRemoval();
    // Before the row at AIndex goes: the keys in it go on to the same stop of the row after
    // it, or before it for the last one.
    void KeepFocusFrom(int AIndex);

    TSmartListView *FList;
    std::vector<std::unique_ptr<TSmartListItem>> FItems;
    TSmartListItem *FSelected = nullptr;
    TSmartListItem *FHovering = nullptr;
    TSmartListCell *FLastEditedCell = nullptr;
};

// ---------------------------------------------------------------------------------------

// The parent of the rows, with scroll bars in both directions.
class TSmartListBarBoard : public QScrollArea
{
    Q_OBJECT
public:
    explicit TSmartListBarBoard(TSmartListView *AList);
    QWidget *Content() const { return widget(); }
    // Room for the first rows whole, up to a few, above a sideways scroll bar.
    QSize minimumSizeHint() const override;
    // The rows' room changed: a layout that squeezes the list gives it anew.
    void RowsArranged(int ARowsHeight);

protected:
    bool viewportEvent(QEvent *AEvent) override;

private:
    TSmartListView *FList;
    int FRowsHeight = 0;
};

class TSmartListView : public QFrame
{
    Q_OBJECT
public:
    explicit TSmartListView(QWidget *AOwner = nullptr);
    ~TSmartListView() override;

    TSmartListItems *Items() const { return FItems.get(); }
    TSmartListColumns *Columns() const { return FColumns.get(); }
    TSmartListUserActions *UserActions() const { return FUserActions.get(); }
    TSmartListBarBoard *BarBoard() const { return FBarBoard; }
    QWidget *HeaderBoard() const { return FHeaderBoard; }
    TSmartListMultiSelWnd *MultiSelWnd() const { return FSmartListMultiSelWnd; }
    int Count() const;

    bool ShowCheckBoxes() const { return false; }
    void SetShowCheckBoxes(bool) {}
    bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool AValue);
    // How many first rows the list's least height holds whole (five unless set).
    void SetRowsKept(int ARows);
    int UpPicture = 0;
    int DownPicture = 1;
    int DeletePicture = 2;
    int EditPicture = 3;
    bool AllowUp = true;
    bool AllowDown = true;
    bool AllowDelete = true;
    bool DeleteConfirmation = false;
    const TSmartListImageList *ButtonImages = nullptr;
    int ItemHeight = -1;
    bool AutoArrange = true;
    bool UnderUpdate() const { return FUnderUpdate; }
    int ItemsPerPage() const;
    QScrollBar *HorzScrollBar() const;
    QScrollBar *VertScrollBar() const;
    Qt::CursorShape ItemCursor() const { return FItemCursor; }
    void SetItemCursor(Qt::CursorShape AValue);
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool AValue);
    bool AllowMultiCheck() const { return FAllowMultiCheck; }
    void SetAllowMultiCheck(bool AValue);
    bool AllowControlsInGrid = false;
    bool AutoDefocus = true;
    int VirtualClientWidth() const;
    int VirtualClientHeight() const;
    TNavigationMode NavigationMode() const { return FNavigationMode; }
    // The rooms of the cells' texts in AFont, measured or guessed; kept for the few fonts in use.
    TSmartListTextRooms &TextRooms(const QFont &AFont) const;
    // Set before the rows are created: the editors depend on it.
    void SetNavigationMode(TNavigationMode AValue) { FNavigationMode = AValue; }
    bool Editing() const;

    TSmartListItemMoveEvent OnItemMove;
    TSmartListItemDeleteEvent OnItemDelete;
    TSmartListValueChangedEvent OnValueChanged;
    // Asked before a money cell takes a typed amount or a combo cell a chosen entry.
    TSmartListValueCheckEvent OnValueCheck;
    TSmartListDrawCellEvent OnDrawCell;
    TSmartListCompareEvent OnCompare;
    TSmartListItemKeyPressEvent OnItemKeyPress;
    TSmartListItemKeyEvent OnItemKeyDown;
    TSmartListItemKeyEvent OnItemKeyUp;
    TSmartListSenderEvent OnWantNewItem;
    TSmartListSenderEvent OnWantToExit;
    TSmartListListEvent OnSelectionChanged;
    TSmartListCellEvent OnStartEditing;
    TSmartListCellEvent OnEndEditing;
    TSmartListColumnEvent OnMultiCheck;
    TSmartListListEvent OnScrolled;
    TSmartListItemEvent OnItemClick;
    TSmartListItemEvent OnStartItemHover;
    TSmartListItemEvent OnEndItemHover;
    TSmartListColumnClickEvent OnColumnClick;
    TSmartListWantStartEditingEvent OnWantStartEditing;
    // The focus entered or left the list (its editors included).
    TSmartListSenderEvent OnEnter;
    TSmartListSenderEvent OnExit;

    void Clear();
    void BeginUpdate();
    void EndUpdate();
    void Arrange();
    void ArrangeBars();
    void ArrangeBoards();
    void Sort();
    void Defocus();
    // Ctrl+Tab or Ctrl+Shift+Tab (AKey, AShift) when no owner takes OnWantToExit: the page of
    // the tab widget the list is on turns, or else the list is left.
    void LeaveByCtrlTab(int AKey, Qt::KeyboardModifiers AShift);
    // Gives the focus to the next (or previous) control of the window's tab order outside
    // the list; false when there is none.
    bool LeaveAlongTabOrder(bool ANext);
    void SetFocus();
    QWidget *FindNextToFocus(QWidget *AControl) const;
    // Puts AControl, an editor of a row, into the window's tab order inside the list.
    void KeepInTabOrder(QWidget *AControl);

    // A refusal of what was typed in the cell at AAt, left with a move of the focus. A box
    // shown inside that move would come before the click that made it and take the click's
    // release, so it is told once the event is over; ARefocus gives the cell the focus back
    // after it, for the text to be corrected where it was typed.
    void DeferRefusal(const QString &AMessage, SmartListLogic::TCellPos AAt, bool ARefocus);
    bool HasPendingRefusal() const { return !FPendingRefusals.isEmpty(); }
    // Where the first refusal not yet told was typed.
    SmartListLogic::TCellPos PendingRefusalAt() const;
    // Tells the refusals not yet told, at once; false when there was none.
    bool TellPendingRefusals();

    TSmartListCell *FindNextEditableRightwards(TSmartListCell *ACell) const;
    TSmartListCell *FindNextEditableLeftwards(TSmartListCell *ACell) const;
    TSmartListCell *FindNextEditableUpwards(TSmartListCell *ACell) const;
    TSmartListCell *FindNextEditableDownwards(TSmartListCell *ACell) const;
    TSmartListCell *CellAt(SmartListLogic::TCellPos APos) const;
    SmartListLogic::TCellPos PosOf(const TSmartListCell *ACell) const;
    // Carries out a navigation decision; ASender is the row or the list.
    void Perform(const SmartListLogic::TNavDecision &ADecision, QObject *ASender);
    SmartListLogic::TNavListeners Listeners() const;
    // What Tab from the cell at AFrom does, past the cells that it cannot stop at.
    SmartListLogic::TNavDecision TabDecisionFrom(SmartListLogic::TCellPos AFrom) const;
    // The grid's key rules for the selected cell; true when the key was used up.
    bool GridKeyDown(int AKey, Qt::KeyboardModifiers AShift);

    void DoItemsListChanged();
    void DoColumnAdded(int AIndex);
    void DoColumnDeleted(int AIndex);
    void DoArrangementChanged();
    void DoItemVisibilityChanged();
    void DoScrolled();
    void DoItemClicked(TSmartListItem *AItem);
    void DoColumnClicked(TSmartListColumn *AColumn);
    void OnFontChange();
    bool HandleWheel(int ADelta);
    void DoExit();

protected:
    bool event(QEvent *AEvent) override;
    bool focusNextPrevChild(bool ANext) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void DoFocusChanged(QWidget *AOld, QWidget *ANew);

    struct TPendingRefusal
    {
        QString Message;
        SmartListLogic::TCellPos At;
        bool Refocus = false;
    };
    QList<TPendingRefusal> FPendingRefusals;

    std::unique_ptr<TSmartListColumns> FColumns;
    std::unique_ptr<TSmartListItems> FItems;
    std::unique_ptr<TSmartListUserActions> FUserActions;
    TSmartListBarBoard *FBarBoard = nullptr;
    QWidget *FHeaderBoard = nullptr;
    TSmartListMultiSelWnd *FSmartListMultiSelWnd = nullptr;
    bool FShowColumnHeaders = true;
    int FRowsKept = 5;
    TNavigationMode FNavigationMode = nmControls;
    bool FUnderUpdate = false;
    QDateTime FLastWheelTime;
    // The last row editor put into the window's tab order.
    QPointer<QWidget> FTabOrderTail;
    Qt::CursorShape FItemCursor = Qt::ArrowCursor;
    bool FColumnClick = false;
    bool FAllowMultiCheck = true;
    mutable std::vector<std::unique_ptr<TSmartListTextRooms>> FTextRooms;
};
