/*
 * Implements a list of records that is itself a data object. FItems is the ordered view on which
 * indexes, counts and sorting work, while ownership runs through the parent link: an item made or
 * added here becomes a child of the list. Leaving the view and being destroyed are therefore
 * separate steps, and undo relies on this to take an item out and put the same object back.
 * Copying between lists builds new items through CreateDataObject, so the list's type must be one
 * that can be created there.
 */
#include "Datacore2.h"

#include <algorithm>
#include <limits>
#include <memory>

TBasicObjectList::TBasicObjectList(std::uint16_t AType, TBasicDataObject *AParent, std::uint16_t ALinkColumn,
                                   std::int32_t AParentTypeColumn)
    : TBasicDataObject(AType, AParent, ALinkColumn, false), FParentTypeColumn(AParentTypeColumn),
      FQuery(new TSelectQuery())
{
    // The items are already owned as children of the list; a view that owned them too would delete
    // them a second time.
    FItems.SetOwnsObjects(false);
}

TBasicObjectList::~TBasicObjectList()
{
    delete FQuery;
}

void TBasicObjectList::GetFieldValues(TDBFields &)
{
}

void TBasicObjectList::SetFieldValues(const TDBFields &)
{
}

bool TBasicObjectList::IsBatchWanted()
{
    return false;
}

// Reaches the items that are in the view now. AddNew and AddItem do not hand the ranges on to
// items that come later, so set the ranges after filling the list.
void TBasicObjectList::SetChangedColumns(TSmartColsRange AColumns)
{
    FChangedColumns = AColumns;
    for (TBasicDataObject *item : FItems)
        item->SetChangedColumns(AColumns);
}

void TBasicObjectList::SetNoUpdateColumns(TSmartColsRange AColumns)
{
    FNoUpdateColumns = AColumns;
    for (TBasicDataObject *item : FItems)
        item->SetNoUpdateColumns(AColumns);
}

void TBasicObjectList::SetRetrieveColumns(TRetrieveColsRange AColumns)
{
    FRetrieveColumns = AColumns;
    for (TBasicDataObject *item : FItems)
        item->SetRetrieveColumns(AColumns);
}

void TBasicObjectList::SetSkipColumns(TSmartColsRange AColumns)
{
    FSkipColumns = AColumns;
    for (TBasicDataObject *item : FItems)
        item->SetSkipColumns(AColumns);
}

// Appends a filled copy of each source item that is not flagged deleted. AFill runs before
// AddItem, so the copy has no parent yet while it is being filled. When no object of the type can
// be created the loop ends, because the next item would fail in the same way.
template <typename Fill>
void TBasicObjectList::AppendCopiesOf(TBasicObjectList *ASource, Fill AFill)
{
    for (TBasicDataObject *item : ASource->FItems) {
        if (item->FDeleted)
            continue;
        TBasicDataObject *copy = CreateDataObject(FType, false);
        if (copy == nullptr)
            break;
        AFill(copy, item);
        AddItem(copy);
    }
}

bool TBasicObjectList::Assign(TBasicDataObject *ASource, bool AChangedOnly)
{
    auto *source = dynamic_cast<TBasicObjectList *>(ASource);
    if (source == nullptr || source->FType != FType)
        return false;
    ClearItems();
    AppendCopiesOf(source,
                   [&](TBasicDataObject *ACopy, TBasicDataObject *AItem) { ACopy->Assign(AItem, AChangedOnly); });
    return true;
}

// Unlike the base version this does not go down into the children, which here are the items;
// Assign, AssignAsNew and CopyValues rebuild those themselves.
bool TBasicObjectList::CopyPropertiesFrom(TBasicDataObject *ASource, bool AChangedOnly, bool AWithLinkColumns)
{
    if (ASource == nullptr || ASource->GetType() != FType)
        return false;
    const std::int32_t n = std::min(GetPropertyCount(), ASource->GetPropertyCount());
    for (std::int32_t i = 0; i < n; ++i) {
        TObjectProperty *p = GetProperty(i);
        const std::uint32_t c = p->GetId();
        if (!AWithLinkColumns && IsLinkColumn(c) && !IsReferentialLinkColumn(c))
            continue;
        // Column 0 in the changed range stands for all columns, and the no-update range wins over
        // both. With changed columns 5 and 7 and no-update column 7, only column 5 is copied.
        if (AChangedOnly
            && ((!ASource->ChangedColumns().Contains(c) && !ASource->ChangedColumns().Contains(0))
                || ASource->NoUpdateColumns().Contains(c)))
            continue;
        p->Assign(*ASource->GetProperty(i));
    }
    return true;
}

bool TBasicObjectList::AssignAsNew(TBasicDataObject *ASource, bool AChangedOnly)
{
    auto *source = dynamic_cast<TBasicObjectList *>(ASource);
    if (source == nullptr || source->FType != FType)
        return false;
    ClearItems();
    AppendCopiesOf(source, [&](TBasicDataObject *ACopy, TBasicDataObject *AItem) {
        // The order matters: the base AssignAsNew resets FInserted, so the flag has to be set
        // after it. The link column, which ties an item to the owner of its list, is set to 0
        // because the copy does not belong to the source's owner.
        ACopy->AssignAsNew(AItem, AChangedOnly);
        ACopy->FInserted = true;
        if (source->FLinkColumn != 0)
            if (TObjectProperty *link = ACopy->FindProperty(source->FLinkColumn))
                link->SetAsString(QStringLiteral("0"));
    });
    return true;
}

bool TBasicObjectList::CopyValues(TBasicDataObject *ASource, bool AChangedOnly)
{
    auto *source = dynamic_cast<TBasicObjectList *>(ASource);
    // Copying a list onto itself is refused, since MarkAllDeleted would first flag or remove the
    // very items that are to be copied.
    if (source == nullptr || source->FType != FType || source == this)
        return false;
    // The old items are not simply dropped: those that were not newly inserted stay in the view,
    // flagged deleted, next to the new ones. A list with item A (not inserted) and B (inserted)
    // that takes over X ends up with A deleted and X inserted.
    MarkAllDeleted();
    AppendCopiesOf(source, [&](TBasicDataObject *ACopy, TBasicDataObject *AItem) {
        ACopy->CopyValues(AItem, AChangedOnly);
        ACopy->FInserted = true;
    });
    return true;
}

void TBasicObjectList::CollectRetrieveColumns(std::vector<std::uint32_t> &AColumns, std::vector<std::uint32_t> &ATypes)
{
    // Each type is handled once. This also ends the recursion when a type contains itself
    // somewhere further down.
    if (std::find(ATypes.begin(), ATypes.end(), FType) != ATypes.end())
        return;
    ATypes.push_back(FType);
    // The columns come from a fresh object and not from an item, so an empty list answers as well.
    std::unique_ptr<TBasicDataObject> prototype(CreateDataObject(FType, false));
    if (!prototype)
        return;
    const std::int32_t n = prototype->GetPropertyCount();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t c = prototype->GetProperty(i)->GetId();
        if ((FRetrieveColumns.Empty() || FRetrieveColumns.Contains(c))
            && (FSkipColumns.Empty() || !FSkipColumns.Contains(c)))
            AColumns.push_back(c);
    }
    // The list's own limits are passed to the prototype so that they hold for its children too.
    if (!FRetrieveColumns.Empty())
        prototype->SetRetrieveColumns(FRetrieveColumns);
    if (!FSkipColumns.Empty())
        prototype->SetSkipColumns(FSkipColumns);
    // The children are asked directly, because the prototype's own CollectRetrieveColumns would
    // find its type in ATypes and return at once.
    const std::int32_t children = prototype->GetChildCount();
    for (std::int32_t j = 0; j < children; ++j)
        prototype->GetChild(j)->CollectRetrieveColumns(AColumns, ATypes);
}

// ATypes is left alone here: the prototype checks and enters the type itself, and would add no
// columns if the list had entered it before.
void TBasicObjectList::CollectUpdateColumns(std::vector<std::uint32_t> &AColumns, std::vector<std::uint32_t> &ATypes)
{
    std::unique_ptr<TBasicDataObject> prototype(CreateDataObject(FType, false));
    if (!prototype)
        return;
    prototype->SetChangedColumns(FChangedColumns);
    prototype->CollectUpdateColumns(AColumns, ATypes);
}

void TBasicObjectList::ClearFlags(TObjectFlags AMask)
{
    if (AMask & ofInserted)
        FInserted = false;
    if (AMask & ofDeleted)
        FDeleted = false;
    if (AMask & ofModified)
        FModified = false;
    for (TBasicDataObject *item : FItems)
        item->ClearFlags(AMask);
}

void TBasicObjectList::ClearAllFlags()
{
    ClearFlags(ofInserted | ofDeleted | ofModified);
}

// For both kinds SavedCopy is the item itself and not a copy, as RecordListUndo stores it. An item
// taken out at index 2 goes back in at index 2; an added item merely leaves the view and is not
// deleted.
void TBasicObjectList::ApplyUndoAction(TUndoAction *AAction)
{
    if (AAction == nullptr)
        return;
    if (AAction->Kind == TUndoAction::uaItemTakenOut && AAction->SavedCopy != nullptr)
        FItems.Insert(AAction->SavedCopy, static_cast<std::uint32_t>(AAction->ItemIndex));
    else if (AAction->Kind == TUndoAction::uaItemAdded && AAction->SavedCopy != nullptr)
        FItems.Extract(AAction->SavedCopy);
}

// Empties the values of the items but keeps the items; ClearItems is what empties the list.
void TBasicObjectList::Clear()
{
    for (TBasicDataObject *item : FItems)
        item->Clear();
}

// ---------------------------------------------------------------------------------------

std::int32_t TBasicObjectList::GetItemCount()
{
    return static_cast<std::int32_t>(FItems.Count());
}

std::int32_t TBasicObjectList::CountNotDeleted()
{
    return static_cast<std::int32_t>(
        std::count_if(FItems.begin(), FItems.end(), [](TBasicDataObject *o) { return !o->FDeleted; }));
}

TSelectQuery *TBasicObjectList::GetQuery()
{
    return FQuery;
}

TBasicDataObject *TBasicObjectList::GetItem(std::int32_t AIndex)
{
    return FItems.At(static_cast<std::uint32_t>(AIndex));
}

TBasicDataObject *TBasicObjectList::GetNotDeletedItem(std::int32_t AN)
{
    std::int32_t n = 0;
    // The counter moves on for undeleted items only, as && skips n++ for the others. With A, B
    // (deleted) and C, position 1 gives C.
    for (TBasicDataObject *item : FItems)
        if (!item->FDeleted && n++ == AN)
            return item;
    return nullptr;
}

std::int32_t TBasicObjectList::CountInserted()
{
    return static_cast<std::int32_t>(
        std::count_if(FItems.begin(), FItems.end(), [](TBasicDataObject *o) { return o->FInserted; }));
}

std::int32_t TBasicObjectList::CountDeleted()
{
    return static_cast<std::int32_t>(
        std::count_if(FItems.begin(), FItems.end(), [](TBasicDataObject *o) { return o->FDeleted; }));
}

// An item with several flags counts once, so the result can be smaller than the inserted and
// deleted counts added up.
std::int32_t TBasicObjectList::CountChanged()
{
    return static_cast<std::int32_t>(std::count_if(
        FItems.begin(), FItems.end(), [](TBasicDataObject *o) { return o->FDeleted || o->FInserted || o->FModified; }));
}

bool TBasicObjectList::GetOwnsItems()
{
    return FItems.GetOwnsObjects();
}

void TBasicObjectList::SetOwnsItems(bool AOwns)
{
    FItems.SetOwnsObjects(AOwns);
}

void TBasicObjectList::SortRange(std::int32_t ALow, std::int32_t AHigh, std::int32_t AKey)
{
    const std::int32_t middle = (ALow + AHigh) / 2;
    std::unique_ptr<TBasicDataObject> pivot(CreateDataObject(FType, false));
    if (!pivot)
        return;
    // The pivot is a separate copy that is compared by its property values. The base AssignAsNew
    // gives it id 0, so a Compare that looked at ids would not see the id of the middle item.
    pivot->AssignAsNew(GetItem(middle), false);
    std::int32_t i = ALow;
    std::int32_t j = AHigh;
    while (i <= j) {
        // The two scans have no bounds check. They stop at an item equal to the pivot or at one
        // already exchanged, so Compare must give a consistent order. Equal items are exchanged
        // too: two equal items swap places, and the sort is not stable.
        while (GetItem(i)->Compare(pivot.get(), AKey) < 0)
            ++i;
        while (pivot->Compare(GetItem(j), AKey) < 0)
            --j;
        if (i <= j) {
            if (i != j)
                ExchangeItems(GetItem(i), GetItem(j));
            ++i;
            --j;
        }
    }
    // Freed before the recursion, so that the calls further down do not each hold a pivot in
    // memory.
    pivot.reset();
    if (ALow < j)
        SortRange(ALow, j, AKey);
    if (i < AHigh)
        SortRange(i, AHigh, AKey);
}

std::int32_t TBasicObjectList::CountSelected()
{
    return static_cast<std::int32_t>(
        std::count_if(FItems.begin(), FItems.end(), [](TBasicDataObject *o) { return o->FSelected; }));
}

std::int32_t TBasicObjectList::CountSelectedNotDeleted()
{
    return static_cast<std::int32_t>(std::count_if(
        FItems.begin(), FItems.end(), [](TBasicDataObject *o) { return o->IsNotDeleted() && o->FSelected; }));
}

TBasicDataObject *TBasicObjectList::AddNew()
{
    TBasicDataObject *item = CreateDataObject(FType, false);
    if (item == nullptr)
        return nullptr;
    item->SetParent(this);
    FItems.Add(item);
    return item;
}

// A null object or one of another type is ignored without notice and stays with the caller; a list
// of AnyType takes objects of every type. An accepted object leaves its former parent and becomes
// a child of this list.
void TBasicObjectList::AddItem(TBasicDataObject *AObject)
{
    if (AObject == nullptr || (AObject->GetType() != FType && FType != AnyType))
        return;
    AObject->SetParent(this);
    FItems.Add(AObject);
}

// Stores the item pointer itself, so undo brings back the same object with its values. Without a
// project, or when the project hands out no action, nothing is recorded.
void TBasicObjectList::RecordListUndo(TUndoAction::TKind AKind, TBasicDataObject *AItem, std::int32_t AIndex)
{
    TDBAppProject *project = GetProject();
    if (project == nullptr)
        return;
    if (TUndoAction *action = project->NewUndoAction()) {
        action->Kind = AKind;
        action->SavedCopy = AItem;
        action->Target = this;
        action->ItemIndex = AIndex;
    }
}

TBasicDataObject *TBasicObjectList::AddNewUndoable()
{
    TBasicDataObject *item = AddNew();
    if (item != nullptr)
        RecordListUndo(TUndoAction::uaItemAdded, item, IndexOfItem(item));
    return item;
}

// The step is opened first so that the recorded action falls into it, and cancelled when no item
// could be made.
TBasicDataObject *TBasicObjectList::AddNewInUndoStep(std::int32_t AStep)
{
    TDBAppProject *project = GetProject();
    if (project != nullptr)
        project->BeginUndoStep(AStep);
    TBasicDataObject *item = AddNewUndoable();
    if (project != nullptr)
        item ? project->EndUndoStep() : project->CancelUndoStep();
    return item;
}

TBasicDataObject *TBasicObjectList::InsertNew(std::int32_t AIndex)
{
    TBasicDataObject *item = CreateDataObject(FType, false);
    if (item == nullptr)
        return nullptr;
    item->SetParent(this);
    FItems.Insert(item, static_cast<std::uint32_t>(AIndex));
    return item;
}

TBasicDataObject *TBasicObjectList::InsertNewUndoable(std::int32_t AIndex)
{
    TBasicDataObject *item = InsertNew(AIndex);
    if (item != nullptr)
        RecordListUndo(TUndoAction::uaItemAdded, item, IndexOfItem(item));
    return item;
}

TBasicDataObject *TBasicObjectList::InsertNewInUndoStep(std::int32_t AStep, std::int32_t AIndex)
{
    TDBAppProject *project = GetProject();
    if (project != nullptr)
        project->BeginUndoStep(AStep);
    TBasicDataObject *item = InsertNewUndoable(AIndex);
    if (project != nullptr)
        item ? project->EndUndoStep() : project->CancelUndoStep();
    return item;
}

void TBasicObjectList::InsertItem(TBasicDataObject *AObject, std::int32_t AIndex)
{
    if (AObject == nullptr || (AObject->GetType() != FType && FType != AnyType))
        return;
    AObject->SetParent(this);
    FItems.Insert(AObject, static_cast<std::uint32_t>(AIndex));
}

bool TBasicObjectList::RemoveItem(TBasicDataObject *AObject)
{
    if (AObject == nullptr || FItems.IndexOf(AObject) < 0)
        return false;
    // The object is taken out of both the view and the children before it is deleted, because its
    // destructor does not report to the parent and either place would keep a dangling pointer.
    FItems.Extract(AObject);
    RemoveChild(AObject);
    delete AObject;
    return true;
}

bool TBasicObjectList::DeleteItemAt(std::int32_t AIndex)
{
    TBasicDataObject *item = GetItem(AIndex);
    return item != nullptr && RemoveItem(item);
}

bool TBasicObjectList::ExtractItemUndoable(TBasicDataObject *AObject)
{
    // The index has to be read before the item leaves the view, as undo needs it to put the item
    // back in its place.
    const std::int32_t index = IndexOfItem(AObject);
    if (index < 0)
        return false;
    FItems.ExtractAt(static_cast<std::uint32_t>(index));
    RecordListUndo(TUndoAction::uaItemTakenOut, AObject, index);
    return true;
}

bool TBasicObjectList::ExtractInUndoStep(std::int32_t AStep, TBasicDataObject *AObject)
{
    TDBAppProject *project = GetProject();
    if (project != nullptr)
        project->BeginUndoStep(AStep);
    const bool done = ExtractItemUndoable(AObject);
    if (project != nullptr)
        done ? project->EndUndoStep() : project->CancelUndoStep();
    return done;
}

// An inserted item is destroyed at once, so the pointer must not be used after the call; any other
// item stays in the view with its flag set. Null counts as done and returns true.
bool TBasicObjectList::MarkDeleted(TBasicDataObject *AObject)
{
    if (AObject == nullptr)
        return true;
    if (AObject->FInserted)
        RemoveItem(AObject);
    else
        AObject->FDeleted = true;
    return true;
}

void TBasicObjectList::ClearItems()
{
    // The list's children are its own and go with the view, or every refresh of a
    // long-lived list would keep the last generation of items alive. An item that another
    // object holds as its child stays with that owner; an item taken out of the view
    // (held by an undo step) is not in the view and is not touched.
    const std::vector<TBasicDataObject *> items(FItems.begin(), FItems.end());
    // Ownership is switched off while the view is emptied, so that Clear only drops pointers and
    // the loop below can decide for each item. The former setting is then restored.
    const bool owns = FItems.GetOwnsObjects();
    FItems.SetOwnsObjects(false);
    FItems.Clear();
    FItems.SetOwnsObjects(owns);
    for (TBasicDataObject *item : items) {
        if (item->GetParent() == this) {
            item->SetParent(nullptr);
            delete item;
        } else if (item->GetParent() == nullptr && owns)
            delete item;
    }
}

void TBasicObjectList::MarkAllDeleted()
{
    // A copy of the view, since inserted items leave it while we walk.
    const std::vector<TBasicDataObject *> items(FItems.begin(), FItems.end());
    for (TBasicDataObject *item : items)
        MarkDeleted(item);
}

// Swaps the contents while both objects keep their positions and ids; ExchangeItems does the
// opposite and moves the objects themselves.
void TBasicObjectList::SwapItemData(TBasicDataObject *AFirst, TBasicDataObject *ASecond)
{
    std::unique_ptr<TBasicDataObject> temp(CreateDataObject(FType, false));
    if (!temp || AFirst == nullptr || ASecond == nullptr)
        return;
    temp->CopyValues(AFirst, false);
    AFirst->CopyValues(ASecond, false);
    ASecond->CopyValues(temp.get(), false);
}

bool TBasicObjectList::ExchangeItems(TBasicDataObject *AFirst, TBasicDataObject *ASecond)
{
    return FItems.Exchange(AFirst, ASecond);
}

// Moves the earlier of two blocks behind the later one by copying values, while the objects stay
// where they are. With a b c d e, AFirst 0, ACount 2, ATarget 3 and ATargetCount 1, a and b are
// saved, c and d move up, and the result is c d a b e. The bounds are added in 64 bits so that
// large arguments cannot overflow.
void TBasicObjectList::MoveItems(std::int32_t AFirst, std::int32_t ACount, std::int32_t ATarget,
                                 std::int32_t ATargetCount)
{
    const std::int64_t n = GetItemCount();
    if (n == 0 || ACount <= 0 || ATargetCount <= 0 || AFirst < 0 || ATarget < 0 || std::int64_t(AFirst) + ACount > n
        || std::int64_t(ATarget) + ATargetCount > n)
        return;
    if (ATarget < AFirst) {
        std::swap(AFirst, ATarget);
        std::swap(ACount, ATargetCount);
    }
    // Overlapping blocks are left as they are.
    if (ATarget < AFirst + ACount)
        return;
    std::vector<std::unique_ptr<TBasicDataObject>> temps;
    for (std::int32_t k = 0; k < ACount; ++k) {
        std::unique_ptr<TBasicDataObject> temp(CreateDataObject(FType, false));
        if (!temp)
            return; // nothing has moved yet
        temp->CopyValues(GetItem(AFirst + k), false);
        temps.push_back(std::move(temp));
    }
    const std::int32_t end = ATarget + ATargetCount; // one past the range
    // Going upwards is essential: each value is read ACount places ahead of where it is written,
    // so nothing is overwritten before it has been read.
    for (std::int32_t p = AFirst + ACount; p < end; ++p)
        GetItem(p - ACount)->CopyValues(GetItem(p), false);
    for (std::int32_t k = 0; k < ACount; ++k)
        GetItem(end - ACount + k)->CopyValues(temps[k].get(), false);
}

void TBasicObjectList::OnItemsMoved()
{
}

void TBasicObjectList::Sort(std::int32_t AKey)
{
    if (GetItemCount() > 0)
        SortRange(0, GetItemCount() - 1, AKey);
}

std::int32_t TBasicObjectList::IndexOfItem(TBasicDataObject *AObject)
{
    return FItems.IndexOf(AObject);
}

std::int32_t TBasicObjectList::IndexOfNotDeleted(TBasicDataObject *AObject)
{
    std::int32_t position = -1;
    for (TBasicDataObject *item : FItems) {
        if (item->FDeleted)
            continue;
        ++position;
        if (item == AObject)
            return position;
    }
    return position;
}

// Returns the first match, and items flagged deleted are searched as well.
TBasicDataObject *TBasicObjectList::FindItemById(std::uint32_t AId)
{
    for (TBasicDataObject *item : FItems)
        if (item->FId == AId)
            return item;
    return nullptr;
}

TBasicDataObject *TBasicObjectList::FindItemByOrder(std::int32_t ANumber)
{
    for (TBasicDataObject *item : FItems)
        if (item->FOrderNumber == ANumber)
            return item;
    return nullptr;
}

// Numbers 3, 7 and 5 give 8, and an empty list gives 1. At the largest 32-bit value that number is
// returned again, since adding one would overflow.
std::int32_t TBasicObjectList::GetNextOrderNumber()
{
    std::int32_t largest = 0;
    for (TBasicDataObject *item : FItems)
        largest = std::max(largest, item->FOrderNumber);
    return largest == std::numeric_limits<std::int32_t>::max() ? largest : largest + 1;
}

// Numbers from 1 in view order; items flagged deleted take a number too.
void TBasicObjectList::Renumber()
{
    std::int32_t position = 0;
    for (TBasicDataObject *item : FItems)
        item->FOrderNumber = ++position;
}

void TBasicObjectList::SelectAll()
{
    for (TBasicDataObject *item : FItems)
        item->FSelected = true;
}

void TBasicObjectList::DeselectAll()
{
    for (TBasicDataObject *item : FItems)
        item->FSelected = false;
}
