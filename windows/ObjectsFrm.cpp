#include "ObjectsFrm.h"

#include "ProgressWnd.h"

#include "base/ScopeExit.h"
#include "bindings/Guitransl.h"
#include "core/Datacore2.h"
#include "core/Datacore2Dictionaries.h"
#include "core/RegionalSettingsHold.h"
#include "shell/BaseForm.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/ScreenFit.h"
#include "tripmodel/SmartListDictionary.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Refills the list with its updates and arranging held until the end, however it ends. Rows
// of AObjects write their values with the same separators and formats throughout: the
// settings are asked once for the refill, not once a value.
template <class F>
void RefillHeld(TSmartListView *AList, TBasicObjectList *AObjects, F ARefill)
{
    std::optional<TRegionalSettingsHold> settings;
    if (AObjects && AObjects->GetItemCount() > 0)
        settings.emplace();
    AList->BeginUpdate();
    AList->AutoArrange = false;
    const TScopeExit end([AList] {
        AList->AutoArrange = true;
        AList->Arrange();
        AList->EndUpdate();
    });
    ARefill();
}

bool FocusInside(const QWidget *AWidget)
{
    const QWidget *focus = AWidget->window()->focusWidget();
    return focus && (focus == AWidget || AWidget->isAncestorOf(focus));
}

QString Prompt(const QString &AOwn, const char *AKey)
{
    return AOwn.isEmpty() ? QString::fromUtf8(GTL_LngStr("OBJECTSFRAME", AKey)) : AOwn;
}

} // namespace

TObjectsFrame::TObjectsFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("ObjectsFrame"));
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    QStyle *style = this->style();
    // The list control's default picture indexes: up, down, delete, edit.
    FImageList = {style->standardIcon(QStyle::SP_ArrowUp), style->standardIcon(QStyle::SP_ArrowDown),
                  style->standardIcon(QStyle::SP_TrashIcon), style->standardIcon(QStyle::SP_FileDialogDetailedView)};

    FList = new TSmartListView(this);
    FList->setObjectName(QStringLiteral("List"));
    QPalette palette = FList->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128)); // navy, as every entry field
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    FList->setPalette(palette);
    FList->ButtonImages = &FImageList;
    FList->OnItemDelete = [this](TSmartListItems *ASender, TSmartListItem *AItem, bool &AAllow) {
        ListItemDelete(ASender, AItem, AAllow);
    };
    FList->OnValueChanged = [this](TSmartListView *ASender, TSmartListItem *AItem, int AColumn) {
        ListValueChanged(ASender, AItem, AColumn);
    };
    layout->addWidget(FList, 1);

    ButtonStrip = new QHBoxLayout;
    ButtonStrip->setSpacing(5);
    BAdd = new QPushButton(QStringLiteral("Dodaj"), this);
    BAdd->setObjectName(QStringLiteral("BAdd"));
    BAdd->setAutoDefault(false);
    BAdd->setMinimumWidth(78);
    SBPick = new QToolButton(this);
    SBPick->setObjectName(QStringLiteral("SBPick"));
    SBPick->setText(QStringLiteral("Słownik..."));
    SBPick->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
    SBPick->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SBPick->setFocusPolicy(Qt::TabFocus);
    SBPick->setMinimumWidth(102);
    ButtonStrip->addWidget(BAdd);
    ButtonStrip->addWidget(SBPick);
    ButtonStrip->addStretch(1);
    layout->addLayout(ButtonStrip);
    setTabOrder(FList, BAdd);
    setTabOrder(BAdd, SBPick);
    // No stop of its own: a window's tab order set on the frame takes the list and the
    // buttons with it, and Shift+Tab from the list does not land on the frame.
    setFocusProxy(FList);

    ConnectCommand(BAdd, &QPushButton::clicked, this, &TObjectsFrame::BAddClick);
    ConnectCommand(SBPick, &QToolButton::clicked, this, &TObjectsFrame::SBPickClick);
}

TObjectsFrame::~TObjectsFrame()
{
    FPickPopup.reset();
    // The rows go before the list's objects may: nothing points at them afterwards.
    FList->OnItemDelete = nullptr;
    FList->OnValueChanged = nullptr;
    FList->Clear();
}

TBasicDataObject *TObjectsFrame::ItemObject(const TSmartListItem *AItem)
{
    return AItem ? static_cast<TBasicDataObject *>(AItem->Data) : nullptr;
}

TObjectsFramePickWnd *TObjectsFrame::PickWnd() const
{
    return FPickForm ? FPickWnd : nullptr;
}

// ---------------------------------------------------------------------------------------
// Settings and small queries

void TObjectsFrame::SetColumnRatios(const std::vector<double> &ARatios)
{
    TSmartListColumns *columns = FList->Columns();
    if (ARatios.size() < std::size_t(columns->Count()))
        return;
    if (&ARatios != &FColumnRatios)
        FColumnRatios = ARatios;
    // The columns are laid out once the rows being filled are whole.
    if (FLayoutFollows)
        return;
    const int width = FList->contentsRect().width() - FList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A share never cuts the column's caption, nor a value of a kind read at a glance (a date,
    // a time, an amount, a number, a currency, a choice), nor the first words of a text: a
    // narrow list scrolls sideways instead.
    const QHeaderView *header = columns->Header();
    const QFontMetrics metrics = header ? header->fontMetrics() : FList->fontMetrics();
    const int margins = 2 * FList->style()->pixelMetric(QStyle::PM_HeaderMargin) + 2;
    const int count = columns->Count();
    // The values' texts are written with the same separators and formats throughout; an empty
    // list writes none.
    std::optional<TRegionalSettingsHold> settings;
    if (FList->Items()->Count() > 0)
        settings.emplace();
    std::vector<int> floors(std::size_t(count), 0);
    std::vector<double> shares(FColumnRatios.begin(), FColumnRatios.begin() + count);
    for (int i = 0; i < count; ++i) {
        TSmartListColumn *column = columns->Columns(i);
        int &floor = floors[std::size_t(i)];
        for (const QString &line : column->Caption().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            floor = std::max(floor, metrics.horizontalAdvance(line) + margins);
        floor = std::max(floor, ValuesFloor(i));
        // A free text written in a window of its own (a route) has the room of a few words
        // beside its button from the start, empty as the column may be yet: the columns stay
        // where they are as its first text comes in.
        const TDataType type = column->DataType();
        if ((type == dtStr || type == dtText) && column->ShowEditButton && column->EditDialog)
            floor = std::max(floor, FloorCap(i));
    }
    FColumnFloors = floors;
    // The shares fill the list: a column held at its floor leaves the rest to the others, in
    // their proportions.
    columns->SetWidths(ScreenFit::ShareOut(width, shares, floors));
}

int TObjectsFrame::FloorCap(int AColumn) const
{
    // A free text keeps the room of a few words, and gives the rest up to the others.
    const TDataType type = FList->Columns()->Columns(AColumn)->DataType();
    return type == dtStr || type == dtText ? 20 * FList->fontMetrics().averageCharWidth()
                                           : std::numeric_limits<int>::max();
}

int TObjectsFrame::CellFloor(int AColumn, const TSmartListCell *ACell) const
{
    return std::min(ACell->WholeWidth(), FloorCap(AColumn));
}

namespace {

// Kerning and shaping may take a text a little wider than the sum of its characters'
// advances: a guess is taken for at most this much less than the width measured.
int GuessMargin(const TSmartListView *AList)
{
    return AList->fontMetrics().averageCharWidth();
}

const TSmartListCell *CellOf(const TSmartListItem *AItem, int AColumn)
{
    const TSmartListBar *bar = AItem->Bar();
    return bar && AColumn < bar->CellCount() ? bar->Cells(AColumn) : nullptr;
}

} // namespace

int TObjectsFrame::ValuesFloor(int AColumn) const
{
    // Each value is guessed first, and measured from the widest guess down only while a value
    // guessed may still be wider than the widest measured: kerning takes a text's width under
    // the sum of its letters' advances far more often, and by far more, than over it.
    const TSmartListItems *items = FList->Items();
    const int cap = FloorCap(AColumn);
    std::vector<std::pair<int, int>> guesses; // the guess and the row
    guesses.reserve(std::size_t(items->Count()));
    int floor = 0;
    for (int r = 0; r < items->Count(); ++r) {
        const TSmartListCell *cell = CellOf(items->Items(r), AColumn);
        if (!cell)
            continue;
        bool measured = false;
        const std::optional<int> guess = cell->GuessedWholeWidth(&measured);
        if (guess && !measured)
            guesses.emplace_back(*guess, r);
        else
            floor = std::max(floor, guess ? std::min(*guess, cap) : CellFloor(AColumn, cell));
    }
    std::sort(guesses.begin(), guesses.end(), std::greater<>());
    for (const auto &[guess, row] : guesses) {
        if (floor >= cap || guess + GuessMargin(FList) <= floor)
            break;
        floor = std::max(floor, CellFloor(AColumn, CellOf(items->Items(row), AColumn)));
    }
    return floor;
}

bool TObjectsFrame::WidensColumn(int AColumn, const TSmartListCell *ACell) const
{
    const int floor = FColumnFloors[std::size_t(AColumn)];
    if (floor >= FloorCap(AColumn))
        return false;
    if (const std::optional<int> guess = ACell->GuessedWholeWidth(); guess && *guess + GuessMargin(FList) <= floor)
        return false;
    return CellFloor(AColumn, ACell) > floor;
}

void TObjectsFrame::SetColumnAlignments(const std::vector<std::uint8_t> &AAlignments)
{
    TSmartListColumns *columns = FList->Columns();
    if (AAlignments.size() < std::size_t(columns->Count()))
        return;
    for (int i = 0; i < columns->Count(); ++i) {
        const std::uint8_t a = AAlignments[std::size_t(i)];
        columns->Columns(i)->SetAlignment(a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignCenter : Qt::AlignLeft);
    }
}

void TObjectsFrame::SetObjectList(TBasicObjectList *AList)
{
    FObjects = AList;
    // Without a list the rows would point at the objects of the one before, which may be gone.
    if (!AList)
        FList->Clear();
}

void TObjectsFrame::SetPickWnd(TObjectsFramePickWnd *AWindow)
{
    FPickPopup.reset();
    FPickWnd = AWindow;
    FPickForm = AWindow ? AWindow->PickForm() : nullptr;
}

bool TObjectsFrame::AcceptsObject(TBasicDataObject *)
{
    return true;
}

void TObjectsFrame::LoadDictionary(TSmartListDictionary &ADictionary, TDictionary *AList)
{
    ADictionary.Clear();
    const std::int32_t n = AList ? AList->GetItemCount() : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        TDictionaryItem *item = AList->GetItem(i);
        ADictionary.Add(static_cast<std::int32_t>(item->GetId()), item->Text);
    }
}

QWidget *TObjectsFrame::GetParentForm()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (w->isWindow())
            return w;
    return nullptr;
}

std::int32_t TObjectsFrame::GetItemCount()
{
    return FList->Count();
}

std::int32_t TObjectsFrame::GetCheckedCount()
{
    return FList->Items()->CheckedCount();
}

TBasicDataObject *TObjectsFrame::GetCheckedObject(std::int32_t AN)
{
    return ItemObject(FList->Items()->CheckedItems(AN));
}

bool TObjectsFrame::IsObjectChecked(TBasicDataObject *AObject)
{
    TSmartListItems *items = FList->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (ItemObject(items->Items(i)) == AObject)
            return items->Items(i)->Checked();
    return false;
}

bool TObjectsFrame::IsFirstItemChecked()
{
    return FList->Count() > 0 && FList->Items()->Items(0)->Checked();
}

bool TObjectsFrame::IsLastItemChecked()
{
    return FList->Count() > 0 && FList->Items()->Items(FList->Count() - 1)->Checked();
}

void TObjectsFrame::PopupMenuAtControl(QWidget *AControl, QMenu *AMenu)
{
    if (AControl && AMenu)
        AMenu->popup(AControl->mapToGlobal(QPoint(0, 0)));
}

void TObjectsFrame::PopupMenuAtButton(QWidget *AControl, QMenu *AMenu)
{
    if (!AControl || !AMenu)
        return;
    QWidget *parent = AControl->parentWidget();
    AMenu->popup(parent ? parent->mapToGlobal(AControl->pos()) : AControl->mapToGlobal(QPoint(0, 0)));
}

// ---------------------------------------------------------------------------------------
// Events

void TObjectsFrame::InitPickedObject(TBasicDataObject *AObject, bool &AAccept)
{
    if (OnNewPickedObject)
        OnNewPickedObject(this, AObject, AAccept);
}

bool TObjectsFrame::CanPick()
{
    bool allow = true;
    if (OnBeforePick)
        OnBeforePick(this, allow);
    return allow;
}

bool TObjectsFrame::CanUsePickSource(TBasicDataObject *ASource)
{
    bool reject = false;
    if (OnCheckPickSource)
        OnCheckPickSource(this, ASource, reject);
    return !reject;
}

void TObjectsFrame::AfterPick(TBasicDataObject *, const std::vector<TBasicDataObject *> &)
{
}

void TObjectsFrame::PrepareNewItem(TBasicDataObject *, TBasicDataObject *)
{
}

void TObjectsFrame::DoValueChanged(TSmartListItem *AItem, int AColumn)
{
    if (!FUpdating && OnCellChanged)
        OnCellChanged(this, ItemObject(AItem), AColumn);
}

bool TObjectsFrame::InitNewObject(TBasicDataObject *AObject)
{
    bool allow = true;
    if (OnNewObject)
        OnNewObject(this, AObject, allow);
    return allow;
}

bool TObjectsFrame::CanAddObject()
{
    bool allow = true;
    if (OnBeforeAdd)
        OnBeforeAdd(this, allow);
    return allow;
}

void TObjectsFrame::DoObjectAdded(TBasicDataObject *AObject)
{
    if (OnObjectAdded)
        OnObjectAdded(this, AObject);
}

void TObjectsFrame::DoObjectsDeleted()
{
    if (OnObjectsDeleted)
        OnObjectsDeleted(this);
}

void TObjectsFrame::DoObjectPicked(TBasicDataObject *ASource)
{
    if (OnPickSource)
        OnPickSource(this, ASource);
}

bool TObjectsFrame::CanDeleteItem(TBasicDataObject *AObject)
{
    bool allow = true;
    if (OnBeforeDelete)
        OnBeforeDelete(this, AObject, allow);
    return allow;
}

bool TObjectsFrame::CanMoveItem(TBasicDataObject *AObjectA, TBasicDataObject *AObjectB)
{
    bool allow = true;
    if (OnBeforeMove)
        OnBeforeMove(this, AObjectA, allow, AObjectB);
    return allow;
}

void TObjectsFrame::DoItemMoved(TBasicDataObject *AObjectA, TBasicDataObject *AObjectB)
{
    if (OnItemsMoved)
        OnItemsMoved(this, AObjectA, AObjectB);
}

void TObjectsFrame::DoObjectDeleting(TBasicDataObject *AObject)
{
    if (OnObjectDeleting)
        OnObjectDeleting(this, AObject);
}

// ---------------------------------------------------------------------------------------
// Rows from objects and back

TSmartListItem *TObjectsFrame::AddItem(TBasicDataObject *AObject)
{
    TSmartListItem *item = FList->Items()->Add();
    item->Data = AObject;
    const QScopedValueRollback updating(FUpdating, true);
    {
        const QScopedValueRollback layout(FLayoutFollows, true);
        ObjectToItem(item);
    }
    // The new row's values may need more room than the rows before.
    bool widens = FColumnFloors.size() != std::size_t(FList->Columns()->Count());
    for (int c = 0; c < item->CellCount() && !widens; ++c)
        widens = WidensColumn(c, item->Cells(c));
    if (widens)
        SetColumnRatios(FColumnRatios);
    return item;
}

void TObjectsFrame::FillList()
{
    if (!FObjects)
        return;
    const QScopedValueRollback updating(FUpdating, true);
    const std::int32_t n = FObjects->GetItemCount();
    for (std::int32_t i = 0; i < n; ++i) {
        TBasicDataObject *object = FObjects->GetItem(i);
        if (object->FDeleted || !AcceptsObject(object))
            continue;
        TSmartListItem *item = FList->Items()->Add();
        item->Data = object;
        ObjectToItem(item);
    }
}

void TObjectsFrame::RedrawList()
{
    RefillHeld(FList, FObjects, [this] {
        FList->Clear();
        {
            const QScopedValueRollback layout(FLayoutFollows, true);
            SetupColumns();
            FillList();
        }
        SetColumnRatios(FColumnRatios);
    });
}

void TObjectsFrame::RebuildRows()
{
    RefillHeld(FList, FObjects, [this] {
        FList->Items()->Clear();
        {
            const QScopedValueRollback layout(FLayoutFollows, true);
            FillList();
        }
        SetColumnRatios(FColumnRatios);
    });
}

std::int32_t TObjectsFrame::UpdateAllItems()
{
    const QScopedValueRollback updating(FUpdating, true);
    TSmartListItems *items = FList->Items();
    for (int i = 0; i < items->Count(); ++i)
        ObjectToItem(items->Items(i));
    return items->Count();
}

bool TObjectsFrame::StoreAllItems(bool AValidate)
{
    FFailedRow = -1;
    FFailedColumn = -1;
    if (!FObjects)
        return true;
    // An entry still in a cell's editor ends first, as leaving the cell ends it: a text the
    // cell does not take is refused now rather than stored as the value from before it.
    if (AValidate)
        if (TSmartListCell *cell = FList->Items()->EditedCell())
            cell->EndEntry();
    // Text refused in a cell and not told yet: the cell holds what it held before, and a
    // check would pass it as if that were what was typed.
    if (AValidate && FList->HasPendingRefusal()) {
        FFailedRow = FList->PendingRefusalAt().Item;
        FFailedColumn = FList->PendingRefusalAt().Column;
        FList->TellPendingRefusals();
        return false;
    }
    TSmartListItems *items = FList->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (!ItemToObject(items->Items(i), AValidate)) {
            FFailedRow = i;
            return false;
        }
    return true;
}

void TObjectsFrame::FocusFailedItem()
{
    TSmartListItems *items = FList->Items();
    TSmartListItem *item = FFailedRow >= 0 && FFailedRow < items->Count() ? items->Items(FFailedRow) : nullptr;
    TSmartListCell *cell =
        item && FFailedColumn >= 0 && FFailedColumn < item->CellCount() ? item->Cells(FFailedColumn) : nullptr;
    if (cell)
        cell->ScrollIntoView();
    else if (item)
        item->ScrollIntoView();
    // A grid cell is edited after it is selected; a cell with its own control takes the focus;
    // a cell edited through its dialog leaves the focus on the row's first editable cell.
    if (cell && cell->CanSelect()) {
        FList->setFocus(Qt::OtherFocusReason);
        item->Select(FFailedColumn);
        cell->StartEditing();
    } else if (cell && cell->CanFocus()) {
        cell->SetFocus();
    } else if (item) {
        item->SetFocus();
    }
    QWidget *focused = window() ? window()->focusWidget() : nullptr;
    if (!focused || !isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

void TObjectsFrame::ClearAll()
{
    const QScopedValueRollback updating(FUpdating, true);
    // The rows go first: they point at objects that the marking may free.
    FList->Clear();
    if (!FObjects)
        return;
    const std::int32_t n = FObjects->GetItemCount();
    std::vector<TBasicDataObject *> objects;
    objects.reserve(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i)
        objects.push_back(FObjects->GetItem(i));
    for (TBasicDataObject *object : objects)
        FObjects->MarkDeleted(object);
}

void TObjectsFrame::RepaintList()
{
    FList->Arrange();
}

void TObjectsFrame::Reload()
{
    SetColumnRatios(FColumnRatios);
    RepaintList();
}

// ---------------------------------------------------------------------------------------
// Adding

void TObjectsFrame::StartEditingItem(TSmartListItem *AItem)
{
    if (!AItem || FList->Items()->ItemIndex(AItem) < 0)
        return;
    for (int c = 0; c < AItem->CellCount(); ++c) {
        TSmartListCell *cell = AItem->Cells(c);
        if (cell->Column()->DataType() == dtCheck)
            continue;
        if (cell->CanSelect()) {
            AItem->Select(c);
            break;
        }
        if (cell->CanFocus()) {
            AItem->SetFocus(c);
            break;
        }
    }
    // The plain focus of the control: its own SetFocus would pick a cell of its own.
    if (FList->isEnabled() && FList->isVisible() && !FocusInside(FList))
        FList->setFocus(Qt::OtherFocusReason);
    AItem->ScrollIntoView();
}

TBasicDataObject *TObjectsFrame::AddNewObject()
{
    if (!CanAddObject() || !FObjects)
        return nullptr;
    std::unique_ptr<TBasicDataObject> object(CreateDataObject(FObjects->GetType()));
    if (!object || !InitNewObject(object.get()))
        return nullptr;
    TBasicDataObject *added = object.release();
    FObjects->AddItem(added);
    added->FInserted = true;
    TSmartListItem *item = AddItem(added);
    StartEditingItem(item);
    DoObjectAdded(added);
    return added;
}

void TObjectsFrame::AddExistingObject(TBasicDataObject *AObject)
{
    if (!AObject || !FObjects)
        return;
    if (FObjects->IndexOfItem(AObject) < 0)
        FObjects->AddItem(AObject);
    AObject->FInserted = true;
    TSmartListItem *item = AddItem(AObject);
    StartEditingItem(item);
    DoObjectAdded(AObject);
}

// ---------------------------------------------------------------------------------------
// Picking

bool TObjectsFrame::PreparePickWnd()
{
    TObjectsFramePickWnd *window = PickWnd();
    if (!window)
        return false;
    FPickPopup.reset();
    FPickPopup = std::make_unique<TDynamicPopupScope>(FPickForm.data(), GetParentForm());
    window->RunQuery();
    window->FillGrid();
    window->SetPickMultiSelect(FMultiPick);
    return true;
}

bool TObjectsFrame::ExecutePickWnd()
{
    if (!PickWnd())
        return false;
    return FPickForm->ShowModal() == QDialog::Accepted;
}

void TObjectsFrame::ClosePickWnd()
{
    FPickPopup.reset();
}

std::uint16_t TObjectsFrame::GetPickObjectType()
{
    TObjectsFramePickWnd *window = PickWnd();
    return window ? window->GetPickObjectType() : 0;
}

std::int32_t TObjectsFrame::GetPickedCount()
{
    TObjectsFramePickWnd *window = PickWnd();
    return window ? window->GetPickedCount() : 0;
}

std::int32_t TObjectsFrame::GetPickedId(std::int32_t AN)
{
    TObjectsFramePickWnd *window = PickWnd();
    return window ? window->GetPickedId(AN) : 0;
}

std::int32_t TObjectsFrame::GetPickTypeColumn()
{
    TObjectsFramePickWnd *window = PickWnd();
    return window ? window->GetPickTypeColumn() : 0;
}

std::int32_t TObjectsFrame::GetPickIdColumn()
{
    TObjectsFramePickWnd *window = PickWnd();
    return window ? window->GetPickIdColumn() : 0;
}

TSelectRecord *TObjectsFrame::GetPickedRow(std::int32_t AN)
{
    TObjectsFramePickWnd *window = PickWnd();
    return window ? window->GetPickedRow(AN) : nullptr;
}

TBasicDataObject *TObjectsFrame::Pick()
{
    if (!CanPick())
        return nullptr;
    TBasicDataObject *result = nullptr;
    TSmartListItem *lastRow = nullptr;
    std::optional<TWaitCursor> wait;
    // Runs on every way out, an exception from reading a source included.
    const TScopeExit cleanUp([this, &wait, &lastRow] {
        wait.reset();
        ClosePickWnd();
        FList->AutoArrange = true;
        FList->Arrange();
        if (lastRow)
            StartEditingItem(lastRow);
        FList->EndUpdate();
    });

    if (!PreparePickWnd() || !ExecutePickWnd() || !FObjects)
        return nullptr;
    wait.emplace();
    FList->BeginUpdate();
    FList->AutoArrange = false;
    const std::int32_t count = GetPickedCount();
    for (std::int32_t n = 0; n < count; ++n) {
        std::unique_ptr<TBasicDataObject> target(CreateDataObject(FObjects->GetType()));
        if (!target)
            continue;
        std::uint32_t sourceType = FObjects->GetType();
        std::int32_t sourceId = GetPickedId(n);
        if (FPickMode == 1) {
            sourceType = GetPickObjectType();
            const std::int32_t typeColumn = GetPickTypeColumn();
            const std::int32_t idColumn = GetPickIdColumn();
            if (typeColumn != 0 && idColumn != 0) {
                TSelectRecord *row = GetPickedRow(n);
                TSelectField *id = row ? row->FieldBySymbol(idColumn) : nullptr;
                TSelectField *type = row ? row->FieldBySymbol(typeColumn) : nullptr;
                sourceId = id ? id->AsInteger() : 0;
                sourceType = type ? type->AsUnsigned() : 0;
            }
        }
        std::unique_ptr<TBasicDataObject> source(CreateDataObject(sourceType));
        if (!source)
            continue;
        source->SetId(static_cast<std::uint32_t>(sourceId));
        DoObjectPicked(source.get());
        source->Retrieve(0);
        if (!CanUsePickSource(source.get()))
            continue;
        if (FPickMode == 0)
            target->AssignAsNew(source.get());
        else
            PrepareNewItem(source.get(), target.get());
        source.reset();
        bool accept = true;
        InitPickedObject(target.get(), accept);
        if (!accept)
            continue;
        TBasicDataObject *added = target.get();
        added->FInserted = true;
        if (FObjects->IndexOfItem(added) < 0)
            FObjects->AddItem(added);
        target.release();
        lastRow = AddItem(added);
        DoObjectAdded(added);
        result = added;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Deleting

void TObjectsFrame::MarkItemDeleted(TSmartListItem *AItem)
{
    TBasicDataObject *object = ItemObject(AItem);
    AItem->Data = nullptr;
    if (object && FObjects)
        FObjects->MarkDeleted(object);
}

void TObjectsFrame::ListItemDelete(TSmartListItems *, TSmartListItem *AItem, bool &AAllow)
{
    AAllow = true;
    if (!FUpdating && !CanDeleteItem(ItemObject(AItem))) {
        AAllow = false;
        return;
    }
    MarkItemDeleted(AItem);
    DoObjectsDeleted();
}

bool TObjectsFrame::DeleteChecked()
{
    if (FConfirmDeleteChecked && !ConfirmDestructiveMsg(Prompt(FDeleteCheckedPrompt, "DeleteCheckedConfirm")))
        return false;
    TSmartListItems *items = FList->Items();
    // Every row that goes is asked first: one refused keeps them all.
    for (int i = 0; i < items->Count(); ++i)
        if (TSmartListItem *item = items->Items(i); item->Checked() && !CanDeleteItem(ItemObject(item)))
            return false;
    for (int i = 0; i < items->Count(); ++i) {
        TSmartListItem *item = items->Items(i);
        if (!item->Checked() || !ItemObject(item))
            continue;
        DoObjectDeleting(ItemObject(item));
        MarkItemDeleted(item);
    }
    items->DeleteChecked();
    DoObjectsDeleted();
    return true;
}

bool TObjectsFrame::DeleteSelected()
{
    TSmartListItems *items = FList->Items();
    TSmartListItem *selected = items->Selected();
    if (!selected)
        return true;
    if (FConfirmDeleteSelected && !ConfirmDestructiveMsg(Prompt(FDeleteSelectedPrompt, "DeleteSelectedConfirm")))
        return false;
    // The question may have moved the focus: the row selected now is the one that goes.
    selected = items->Selected();
    if (!selected)
        return true;
    if (!CanDeleteItem(ItemObject(selected)))
        return false;
    MarkItemDeleted(selected);
    int row = selected->Index();
    const TSmartListCell *cell = items->SelectedCell();
    const int column = cell ? cell->Index() : 0;
    items->DeleteSelected();
    DoObjectsDeleted();
    if (items->Count() > 0) {
        row = std::min(row, items->Count() - 1);
        items->Items(row)->Select(column);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Moving: the rows stay, the objects exchange their contents

bool TObjectsFrame::ExchangeContents(TSmartListItem *AItem, TSmartListItem *AOther)
{
    TBasicDataObject *a = ItemObject(AItem);
    TBasicDataObject *b = ItemObject(AOther);
    ItemToObject(AItem, false);
    ItemToObject(AOther, false);
    if (!CanMoveItem(a, b))
        return false;
    const bool hasCheck = FList->Columns()->CheckColumn() != nullptr;
    const bool checkedA = hasCheck && AItem->Checked();
    const bool checkedB = hasCheck && AOther->Checked();
    FObjects->SwapItemData(a, b);
    ObjectToItem(AItem);
    ObjectToItem(AOther);
    if (hasCheck) {
        AItem->SetChecked(checkedB);
        AOther->SetChecked(checkedA);
    }
    return true;
}

bool TObjectsFrame::MoveItemUp(TSmartListItem *AItem)
{
    const QScopedValueRollback updating(FUpdating, true);
    TSmartListItems *items = FList->Items();
    const int index = items->ItemIndex(AItem);
    if (index <= 0 || !FObjects || !ItemObject(AItem) || !ItemObject(items->Items(index - 1)))
        return false;
    TSmartListItem *previous = items->Items(index - 1);
    const bool wasSelected = items->Selected() == AItem;
    const TSmartListCell *cell = items->SelectedCell();
    const int column = cell ? cell->Index() : 0;
    if (!ExchangeContents(AItem, previous))
        return false;
    previous->ScrollIntoView();
    if (FList->NavigationMode() == nmGrid && wasSelected)
        previous->Select(column);
    DoItemMoved(ItemObject(AItem), ItemObject(previous));
    return true;
}

bool TObjectsFrame::MoveItemDown(TSmartListItem *AItem)
{
    const QScopedValueRollback updating(FUpdating, true);
    TSmartListItems *items = FList->Items();
    const int index = items->ItemIndex(AItem);
    if (index < 0 || index > items->Count() - 2 || !FObjects || !ItemObject(AItem)
        || !ItemObject(items->Items(index + 1)))
        return false;
    TSmartListItem *next = items->Items(index + 1);
    const bool wasSelected = items->Selected() == AItem;
    const TSmartListCell *cell = items->SelectedCell();
    const int column = cell ? cell->Index() : 0;
    if (!ExchangeContents(AItem, next))
        return false;
    next->ScrollIntoView();
    if (FList->NavigationMode() == nmGrid && wasSelected)
        next->Select(column);
    DoItemMoved(ItemObject(AItem), ItemObject(next));
    return true;
}

void TObjectsFrame::ExchangeItems(TSmartListItem *AItemA, TSmartListItem *AItemB)
{
    TSmartListItems *items = FList->Items();
    if (!FObjects || items->ItemIndex(AItemA) < 0 || items->ItemIndex(AItemB) < 0 || !ItemObject(AItemA)
        || !ItemObject(AItemB))
        return;
    const QScopedValueRollback updating(FUpdating, true);
    if (ExchangeContents(AItemA, AItemB))
        DoItemMoved(ItemObject(AItemA), ItemObject(AItemB));
}

bool TObjectsFrame::MoveCheckedUp()
{
    TSmartListItem *item = FList->Items()->Checked();
    return item && MoveItemUp(item);
}

bool TObjectsFrame::MoveCheckedDown()
{
    TSmartListItem *item = FList->Items()->Checked();
    return item && MoveItemDown(item);
}

bool TObjectsFrame::MoveSelectedUp()
{
    TSmartListItem *item = FList->Items()->Selected();
    return item && MoveItemUp(item);
}

bool TObjectsFrame::MoveSelectedDown()
{
    TSmartListItem *item = FList->Items()->Selected();
    return item && MoveItemDown(item);
}

// ---------------------------------------------------------------------------------------
// Edits

void TObjectsFrame::ListValueChanged(TSmartListView *, TSmartListItem *AItem, int AColumn)
{
    if (!FUpdating && FStoreOnChange) {
        const QScopedValueRollback updating(FUpdating, true);
        const QScopedValueRollback storing(FStoringChange, true);
        ItemToObject(AItem, false);
        ObjectToItem(AItem);
    }
    // A value that grew is shown whole. A row still making its cells is laid out by whoever
    // adds it, once it is whole.
    const TSmartListBar *bar = AItem ? AItem->Bar() : nullptr;
    const bool building = AItem && (!bar || AColumn >= bar->CellCount());
    const TSmartListCell *cell = bar && AColumn >= 0 && !building ? bar->Cells(AColumn) : nullptr;
    if (!building && !FLayoutFollows
        && (!cell || std::size_t(AColumn) >= FColumnFloors.size() || WidensColumn(AColumn, cell)))
        SetColumnRatios(FColumnRatios);
    DoValueChanged(AItem, AColumn);
}

// ---------------------------------------------------------------------------------------
// The frame's own controls

void TObjectsFrame::BAddClick()
{
    AddNewObject();
}

void TObjectsFrame::SBPickClick()
{
    Pick();
}

void TObjectsFrame::FrameEnter()
{
    if (hasFocus() && FList->isEnabled() && FList->isVisible())
        FList->SetFocus();
}

void TObjectsFrame::focusInEvent(QFocusEvent *AEvent)
{
    QFrame::focusInEvent(AEvent);
    FrameEnter();
}
