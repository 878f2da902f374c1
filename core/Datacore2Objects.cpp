/*
 * Holds the base behaviour of records: their properties, their tree of children, copying,
 * streaming and undo. A property list remembers where each property lies relative to itself, and
 * objects of the same shape share one such layout; scattered properties fall back to a vector of
 * pointers. The copy methods differ in what they carry over besides the values, namely ids, flags
 * and link columns. For undo, an object asks the project above it for an action and saves its
 * values there before a change; groups of actions are then run backwards.
 */
#include "Datacore2.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// Layouts are made once for each shape of object and kept for the whole run. Objects whose
// properties are scattered (owned ones from the heap) could make ever new shapes: past this
// many layouts, such objects keep their own vectors.
constexpr std::size_t MaxLayouts = 16384;
// A property further from its list than this is no member of the object.
constexpr std::intptr_t MaxMemberOffset = 1 << 20;
// Types with a number of 1024 or more get no remembered layout; their lists start from the empty
// one and follow its extensions.
constexpr std::size_t LearntTypes = 1024;

// Guards GLayouts and the Extensions of the layouts. The Offsets are complete before a layout is
// published and do not change afterwards, so they can be read without the lock.
std::mutex GLayoutsLock;
// Holding pointers keeps each layout at its address when the vector grows; property lists point
// straight at them.
std::vector<std::unique_ptr<TPropertyList::TLayout>> GLayouts;
const TPropertyList::TLayout GEmptyLayout;
// The longest layout seen for each type: the next object of the type most likely has it.
std::atomic<const TPropertyList::TLayout *> GTypeLayouts[LearntTypes];

// The layout of AFrom's first AIndex places followed by AOffset; null past MaxLayouts.
const TPropertyList::TLayout *ExtendLayout(const TPropertyList::TLayout *AFrom, std::uint32_t AIndex,
                                           std::intptr_t AOffset, std::uint16_t AType)
{
    const std::lock_guard<std::mutex> lock(GLayoutsLock);
    // A step that was taken before leads to the same layout again, which is how objects of one
    // shape come to share it.
    for (const TPropertyList::TLayout::TExtension &e : AFrom->Extensions)
        if (e.Index == AIndex && e.Offset == AOffset)
            return e.Next;
    if (GLayouts.size() >= MaxLayouts)
        return nullptr;
    auto layout = std::make_unique<TPropertyList::TLayout>();
    // From offsets 8, 24, 40 with AIndex 2 and AOffset 56 this makes 8, 24, 56. AFrom keeps its
    // own offsets, since other objects may be using them.
    layout->Offsets.reserve(AIndex + 1);
    layout->Offsets.assign(AFrom->Offsets.begin(), AFrom->Offsets.begin() + AIndex);
    layout->Offsets.push_back(AOffset);
    const TPropertyList::TLayout *next = layout.get();
    GLayouts.push_back(std::move(layout));
    const_cast<TPropertyList::TLayout *>(AFrom)->Extensions.push_back({AIndex, AOffset, next});
    // A longer layout replaces a shorter one, so the remembered layout grows towards the whole
    // object. The release store pairs with the acquire load in Add: a thread that sees the pointer
    // also sees the filled offsets.
    if (AType < LearntTypes) {
        const TPropertyList::TLayout *known = GTypeLayouts[AType].load(std::memory_order_acquire);
        if (known == nullptr || known->Offsets.size() < next->Offsets.size())
            GTypeLayouts[AType].store(next, std::memory_order_release);
    }
    return next;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TPropertyList

TPropertyList::~TPropertyList()
{
    // A list that does not own its properties must leave them alone, for example when they are
    // members of the object and destroyed with it.
    if (FOwns)
        for (std::uint32_t i = 0; i < FCount; ++i)
            delete At(i);
}

std::int32_t TPropertyList::IndexOf(const TObjectProperty *AProperty) const
{
    for (std::uint32_t i = 0; i < FCount; ++i)
        if (At(i) == AProperty)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Keeps one rule: the first FCount places of FLayout are those of this object's properties, though
// the layout may go on beyond them. A list that owns its properties does not use layouts, and one
// that has switched to its own vector stays with it.
std::int32_t TPropertyList::Add(TObjectProperty *AProperty, std::uint16_t AType)
{
    const std::intptr_t offset = reinterpret_cast<std::intptr_t>(AProperty) - reinterpret_cast<std::intptr_t>(this);
    if (!FOwn && !FOwns && offset > -MaxMemberOffset && offset < MaxMemberOffset) {
        if (FLayout == nullptr) {
            const TLayout *known =
                AType < LearntTypes ? GTypeLayouts[AType].load(std::memory_order_acquire) : nullptr;
            FLayout = known != nullptr ? known : &GEmptyLayout;
        }
        // The usual case once a type has been seen: the guess is right, and neither a lock nor
        // memory is needed.
        if (FCount < FLayout->Offsets.size() && FLayout->Offsets[FCount] == offset)
            return static_cast<std::int32_t>(FCount++);
        // The guess fails at this place, so the list branches off there. With a known layout 16,
        // 48, 80 and a third property at 96, it changes to 16, 48, 96; the two places before
        // remain valid.
        if (const TLayout *next = ExtendLayout(FLayout, FCount, offset, AType)) {
            FLayout = next;
            return static_cast<std::int32_t>(FCount++);
        }
    }
    if (!FOwn) {
        auto own = std::make_unique<std::vector<TObjectProperty *>>();
        // The pointers are gathered before FLayout is dropped, because until then the layout is
        // what tells where the earlier properties are.
        own->reserve(FCount + 1);
        for (std::uint32_t i = 0; i < FCount; ++i)
            own->push_back(At(i));
        FOwn = std::move(own);
        FLayout = nullptr;
    }
    FOwn->push_back(AProperty);
    return static_cast<std::int32_t>(FCount++);
}

// ---------------------------------------------------------------------------------------
// TBasicDataObject

TBasicDataObject::TBasicDataObject(std::uint16_t AType, TBasicDataObject *AParent, std::uint16_t ALinkColumn,
                                   bool AReferential)
    : FParent(AParent), FType(AType), FReferential(AReferential)
{
    // With link column 0 the object knows its parent, but the parent does not list it as a child.
    // A later SetParent with the same parent returns early and does not add it either.
    if (AParent != nullptr && ALinkColumn != 0) {
        AParent->AddChild(this);
        FLinkColumn = ALinkColumn;
    }
}

TBasicDataObject::~TBasicDataObject() = default;

bool TBasicDataObject::IsList(TBasicDataObject *AObject)
{
    return dynamic_cast<TBasicObjectList *>(AObject) != nullptr;
}

TDBAppProject *TBasicDataObject::GetProject()
{
    // The search starts at the parent, so a project asked for its own project does not find
    // itself.
    for (TBasicDataObject *p = FParent; p != nullptr; p = p->FParent)
        if (auto *project = dynamic_cast<TDBAppProject *>(p))
            return project;
    return nullptr;
}

void TBasicDataObject::GetFieldValues(TDBFields &AFields)
{
    for (TObjectProperty *p : FProperties)
        AFields.push_back(TDBField{p->GetId(), p->AsString(), 0});
}

// Fields are matched by column and the first match counts. A property without a field keeps its
// value.
void TBasicDataObject::SetFieldValues(const TDBFields &AFields)
{
    for (TObjectProperty *p : FProperties) {
        auto it =
            std::find_if(AFields.begin(), AFields.end(), [p](const TDBField &f) { return f.Column == p->GetId(); });
        if (it != AFields.end())
            p->SetAsString(it->Value);
    }
}

bool TBasicDataObject::IsBatchWanted()
{
    // The database client of this program never collects requests in a batch.
    return false;
}

std::int32_t TBasicDataObject::GetPropertyCount()
{
    return static_cast<std::int32_t>(FProperties.Count());
}

TObjectProperty *TBasicDataObject::GetProperty(std::int32_t AIndex)
{
    return FProperties.At(static_cast<std::uint32_t>(AIndex));
}

void TBasicDataObject::WritePropertiesToStream(QIODevice &AStream)
{
    // A "TMP" column exists in no stored version, so reading skips it; writing it would
    // shift every later value of the record.
    // Asked for every value written: the meta-data's own text, not a copy of it.
    static const QByteArray temporary = QByteArrayLiteral("TMP");
    // Columns without meta-data are written too. Values are told apart by position, so the order
    // in which properties were added is part of the stream format.
    const TObjectPropertiesIndex *index = GetObjectPropertiesIndex();
    for (TObjectProperty *p : FProperties) {
        const TObjectMetaProperty *meta = index->Get(p->GetId());
        if (meta == nullptr || meta->SinceVersion.isEmpty() || meta->SinceVersion != temporary)
            p->WriteToStream(AStream);
    }
}

void TBasicDataObject::ReadPropertiesFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    for (TObjectProperty *p : FProperties)
        p->ReadFromStream(AStream, ADataVersion);
}

// The object leaves its old parent before it joins the new one, so that two parents never both
// hold it as a child. RemoveChild only lets go of it and deletes nothing; with a null parent the
// caller has to take care of the object.
TBasicDataObject *TBasicDataObject::SetParent(TBasicDataObject *AParent)
{
    if (AParent == FParent)
        return FParent;
    if (FParent != nullptr)
        FParent->RemoveChild(this);
    FParent = AParent;
    if (AParent != nullptr)
        AParent->AddChild(this);
    return FParent;
}

// Enters the child on this side only and leaves its FParent alone; go through SetParent so that
// both sides agree.
void TBasicDataObject::AddChild(TBasicDataObject *AChild)
{
    FChildren.Add(AChild);
}

void TBasicDataObject::RemoveChild(TBasicDataObject *AChild)
{
    FChildren.Extract(AChild);
}

void TBasicDataObject::SetChangedColumns(TSmartColsRange AColumns)
{
    FChangedColumns = AColumns;
    // Referential children are left out here, whereas the other three column ranges go to every
    // child.
    for (TBasicDataObject *child : FChildren)
        if (!child->FReferential)
            child->SetChangedColumns(AColumns);
}

// Unites the object's own range with those of its children. Lists among them are skipped, so their
// ranges must be asked for separately.
TSmartColsRange TBasicDataObject::GetChangedColumns()
{
    TSmartColsRange result(FChangedColumns);
    for (TBasicDataObject *child : FChildren)
        if (!IsList(child))
            result += child->GetChangedColumns();
    return result;
}

void TBasicDataObject::SetNoUpdateColumns(TSmartColsRange AColumns)
{
    FNoUpdateColumns = AColumns;
    for (TBasicDataObject *child : FChildren)
        child->SetNoUpdateColumns(AColumns);
}

void TBasicDataObject::SetRetrieveColumns(TRetrieveColsRange AColumns)
{
    FRetrieveColumns = AColumns;
    for (TBasicDataObject *child : FChildren)
        child->SetRetrieveColumns(AColumns);
}

void TBasicDataObject::SetSkipColumns(TSmartColsRange AColumns)
{
    FSkipColumns = AColumns;
    for (TBasicDataObject *child : FChildren)
        child->SetSkipColumns(AColumns);
}

std::int32_t TBasicDataObject::GetChildCount()
{
    return static_cast<std::int32_t>(FChildren.Count());
}

TBasicDataObject *TBasicDataObject::GetChild(std::int32_t AIndex)
{
    return FChildren.At(static_cast<std::uint32_t>(AIndex));
}

// Makes a copy with the same identity: id, inserted and deleted flags, column ranges and all link
// columns. Parent, order number and the modified flag stay as they are. Children are paired by
// position and skipped altogether when the two objects have different numbers of them.
bool TBasicDataObject::Assign(TBasicDataObject *ASource, bool AChangedOnly)
{
    if (ASource == nullptr || ASource->FType != FType)
        return false;
    FId = ASource->FId;
    FInserted = ASource->FInserted;
    FDeleted = ASource->FDeleted;
    FChangedColumns = ASource->FChangedColumns;
    FNoUpdateColumns = ASource->FNoUpdateColumns;
    FRetrieveColumns = ASource->FRetrieveColumns;
    FSkipColumns = ASource->FSkipColumns;
    FReadOnly = ASource->FReadOnly;
    FReferential = ASource->FReferential;
    if (FChildren.Count() == ASource->FChildren.Count())
        for (std::uint32_t j = 0; j < FChildren.Count(); ++j)
            FChildren[j]->Assign(ASource->FChildren[j], AChangedOnly);
    return CopyPropertiesFrom(ASource, AChangedOnly, true);
}

bool TBasicDataObject::CopyPropertiesFrom(TBasicDataObject *ASource, bool AChangedOnly, bool AWithLinkColumns)
{
    if (ASource == nullptr || ASource->FType != FType)
        return false;
    // Properties are paired by position, which relies on objects of one type adding them in the
    // same order.
    const std::uint32_t n = std::min(FProperties.Count(), ASource->FProperties.Count());
    for (std::uint32_t i = 0; i < n; ++i) {
        TObjectProperty *p = FProperties[i];
        const std::uint32_t c = p->GetId();
        // Without link columns, the ids of owned sub-records are not copied, so the target goes on
        // pointing at its own. A referential link is copied even then, because it is a value like
        // any other: the choice of some other record.
        if (!AWithLinkColumns && IsLinkColumn(c) && !IsReferentialLinkColumn(c))
            continue;
        if (AChangedOnly
            && ((!ASource->FChangedColumns.Contains(c) && !ASource->FChangedColumns.Contains(0))
                || ASource->FNoUpdateColumns.Contains(c)))
            continue;
        p->Assign(*ASource->FProperties[i]);
    }
    if (FChildren.Count() == ASource->FChildren.Count())
        for (std::uint32_t j = 0; j < FChildren.Count(); ++j)
            FChildren[j]->CopyPropertiesFrom(ASource->FChildren[j], AChangedOnly, AWithLinkColumns);
    return true;
}

// Takes over the values without the identity: the id becomes 0, and the flags and column ranges
// are reset. FInserted ends up false, so a caller that wants the copy treated as inserted sets it
// afterwards, as the list version does.
bool TBasicDataObject::AssignAsNew(TBasicDataObject *ASource, bool AChangedOnly)
{
    if (ASource == nullptr || ASource->FType != FType)
        return false;
    FId = 0;
    FInserted = false;
    FDeleted = false;
    FChangedColumns.Clear();
    FNoUpdateColumns.Clear();
    FSkipColumns.Clear();
    FRetrieveColumns.Reset();
    FReadOnly = false;
    FReferential = ASource->FReferential;
    if (FChildren.Count() == ASource->FChildren.Count())
        for (std::uint32_t j = 0; j < FChildren.Count(); ++j)
            FChildren[j]->AssignAsNew(ASource->FChildren[j], AChangedOnly);
    return CopyPropertiesFrom(ASource, AChangedOnly, true);
}

// Replaces just the contents. Id, flags and links to owned sub-records stay, so the target remains
// the same record with new values. A list among the children marks its old items deleted and adds
// copies.
bool TBasicDataObject::CopyValues(TBasicDataObject *ASource, bool AChangedOnly)
{
    if (ASource == nullptr || ASource->FType != FType)
        return false;
    if (FChildren.Count() == ASource->FChildren.Count())
        for (std::uint32_t j = 0; j < FChildren.Count(); ++j)
            FChildren[j]->CopyValues(ASource->FChildren[j], AChangedOnly);
    return CopyPropertiesFrom(ASource, AChangedOnly, false);
}

// The caller owns the clone. A type that cannot be created raises an exception, so the result
// needs no null check.
TBasicDataObject *TBasicDataObject::Clone()
{
    TBasicDataObject *clone = CreateDataObject(FType, false);
    if (clone == nullptr)
        throw Exception(QStringLiteral("Unable to create object of type %1.").arg(FType));
    clone->Assign(this, false);
    return clone;
}

// A column is a link in two cases: it leads to a child that is not a list, or this object is an
// item and the column is the one its list is linked by. The second case needs the parent to be
// set.
bool TBasicDataObject::IsLinkColumn(std::uint32_t AColumn)
{
    for (TBasicDataObject *child : FChildren)
        if (!IsList(child) && child->FLinkColumn == AColumn)
            return true;
    return FParent != nullptr && IsList(FParent) && FParent->FLinkColumn == AColumn;
}

bool TBasicDataObject::IsReferentialLinkColumn(std::uint32_t AColumn)
{
    for (TBasicDataObject *child : FChildren)
        if (!IsList(child) && child->FLinkColumn == AColumn && child->FReferential)
            return true;
    return false;
}

bool TBasicDataObject::HasChildren()
{
    return FChildren.Count() != 0;
}

bool TBasicDataObject::IsDuplicateOf(TBasicDataObject *)
{
    return false;
}

QString TBasicDataObject::DuplicateKey()
{
    return QString();
}

// Treats all objects as equal. Types whose lists are to be sorted need an override, since Sort
// exchanges equal items and would change the order without meaning.
std::int32_t TBasicDataObject::Compare(TBasicDataObject *, std::int32_t)
{
    return 0;
}

void TBasicDataObject::CollectRetrieveColumns(std::vector<std::uint32_t> &AColumns, std::vector<std::uint32_t> &ATypes)
{
    if (std::find(ATypes.begin(), ATypes.end(), FType) != ATypes.end())
        return;
    // Entered before the children are visited, so that a type nested within itself ends the
    // recursion. A second child of the same type adds nothing, even if its ranges differ.
    ATypes.push_back(FType);
    for (TObjectProperty *p : FProperties) {
        const std::uint32_t c = p->GetId();
        // An empty range sets no limit. With retrieve columns 3 and 4 and skip column 4, just 3 is
        // collected.
        if ((FRetrieveColumns.Empty() || FRetrieveColumns.Contains(c))
            && (FSkipColumns.Empty() || !FSkipColumns.Contains(c)))
            AColumns.push_back(c);
    }
    for (TBasicDataObject *child : FChildren)
        child->CollectRetrieveColumns(AColumns, ATypes);
}

void TBasicDataObject::CollectUpdateColumns(std::vector<std::uint32_t> &AColumns, std::vector<std::uint32_t> &ATypes)
{
    if (std::find(ATypes.begin(), ATypes.end(), FType) != ATypes.end())
        return;
    ATypes.push_back(FType);
    for (TObjectProperty *p : FProperties) {
        const std::uint32_t c = p->GetId();
        if ((FChangedColumns.Empty() || FChangedColumns.Contains(c))
            && (FNoUpdateColumns.Empty() || !FNoUpdateColumns.Contains(c)))
            AColumns.push_back(c);
    }
    for (TBasicDataObject *child : FChildren)
        child->CollectUpdateColumns(AColumns, ATypes);
}

void TBasicDataObject::ClearFlags(TObjectFlags AMask)
{
    if (AMask & ofInserted)
        FInserted = false;
    if (AMask & ofDeleted)
        FDeleted = false;
    if (AMask & ofModified)
        FModified = false;
    for (TBasicDataObject *child : FChildren)
        child->ClearFlags(AMask);
}

void TBasicDataObject::ClearAllFlags()
{
    ClearFlags(ofInserted | ofDeleted | ofModified);
}

void TBasicDataObject::WriteToStream(QIODevice &AStream)
{
    // The id goes first as four bytes, lowest byte first, whatever the machine: 258 is written as
    // 2, 1, 0, 0. Flags and children are not written here.
    char bytes[4];
    qToLittleEndian<std::uint32_t>(FId, bytes);
    TRecordWriteScope::Write(AStream, bytes, 4);
    WritePropertiesToStream(AStream);
}

void TBasicDataObject::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    char bytes[4];
    // A stream that ends within the id raises an error before FId is touched.
    if (TRecordReadScope::Read(AStream, bytes, 4) != 4)
        throw EReadError();
    FId = qFromLittleEndian<std::uint32_t>(bytes);
    ReadPropertiesFromStream(AStream, ADataVersion);
}

// Handles changed values only. The kinds for added and taken-out items are handled by the list's
// override.
void TBasicDataObject::ApplyUndoAction(TUndoAction *AAction)
{
    if (AAction != nullptr && AAction->Kind == TUndoAction::uaModified)
        RestoreUndoState(AAction);
}

void TBasicDataObject::SaveUndoState(TUndoAction *AAction)
{
    if (AAction != nullptr && AAction->SavedCopy != nullptr)
        AAction->SavedCopy->CopyPropertiesFrom(this, false, true);
}

void TBasicDataObject::RestoreUndoState(TUndoAction *AAction)
{
    if (AAction != nullptr && AAction->SavedCopy != nullptr)
        CopyPropertiesFrom(AAction->SavedCopy, false, true);
}

// Call this before changing the object, as it saves the values of this moment. If no copy can be
// created, SavedCopy stays null and both saving and restoring do nothing.
void TBasicDataObject::RecordUndoStep()
{
    TDBAppProject *project = GetProject();
    if (project == nullptr)
        return;
    TUndoAction *action = project->NewUndoAction();
    if (action == nullptr)
        return;
    action->Kind = TUndoAction::uaModified;
    action->Target = this;
    action->SavedCopy = CreateDataObject(FType, true);
    SaveUndoState(action);
}

// Makes the change an undo step of its own by opening and closing the step around the single
// action.
void TBasicDataObject::RecordUndoStepInGroup(std::int32_t AStep)
{
    TDBAppProject *project = GetProject();
    if (project == nullptr)
        return;
    project->BeginUndoStep(AStep);
    RecordUndoStep();
    project->EndUndoStep();
}

std::int32_t TBasicDataObject::AddProperty(TObjectProperty *AProperty)
{
    // A property knows its place in the first object it was added to; only one added
    // elsewhere before needs the list searched.
    const std::uint32_t slot = AProperty->FSlot;
    // Slot 0 means the property was not given a place yet; otherwise the slot is its index plus
    // one. The pointer is compared as well, because the slot may belong to another object. Adding
    // a property twice returns its first index.
    if (slot != 0) {
        if (slot <= FProperties.Count() && FProperties[slot - 1] == AProperty)
            return static_cast<std::int32_t>(slot - 1);
        const std::int32_t index = FProperties.IndexOf(AProperty);
        if (index >= 0)
            return index;
    }
    const std::int32_t index = FProperties.Add(AProperty, FType);
    // The slot has 16 bits: index 65534 gives 65535, the largest that fits, while 65535 would wrap
    // to 0 and look like a new property.
    if (slot == 0 && index < 0xFFFF)
        AProperty->FSlot = static_cast<std::uint16_t>(index + 1);
    return index;
}

TObjectProperty *TBasicDataObject::FindProperty(std::uint32_t AColumn)
{
    for (TObjectProperty *p : FProperties)
        if (p->GetId() == AColumn)
            return p;
    return nullptr;
}

std::int32_t TBasicDataObject::IndexOfProperty(std::uint32_t AColumn)
{
    for (std::uint32_t i = 0; i < FProperties.Count(); ++i)
        if (FProperties[i]->GetId() == AColumn)
            return static_cast<std::int32_t>(i);
    return -1;
}

void TBasicDataObject::Clear()
{
    // The ids of owned sub-records stay in their link columns.
    for (TObjectProperty *p : FProperties) {
        const std::uint32_t c = p->GetId();
        if (!IsLinkColumn(c) || IsReferentialLinkColumn(c))
            p->Clear();
    }
    // A list among the children keeps its items and clears the values in them.
    for (TBasicDataObject *child : FChildren)
        child->Clear();
}

// AN counts from 0. With AN 0 and ARecursive the search goes depth first: a match inside the first
// child comes before the second child itself. Null means there is no match.
TBasicDataObject *TBasicDataObject::GetChildOfType(std::uint32_t AType, std::int32_t AN, bool ARecursive)
{
    std::int32_t counter = 0;
    for (TBasicDataObject *child : FChildren) {
        if (child->FType == AType) {
            if (counter == AN)
                return child;
            ++counter;
        }
        if (ARecursive)
            if (TBasicDataObject *found = child->GetChildOfType(AType, AN, true))
                return found;
    }
    return nullptr;
}

// Appends to AObjects, each object ahead of its own descendants. Lists are passed through and not
// collected themselves; an item flagged deleted is left out together with everything below it.
void TBasicDataObject::CollectChildrenOfType(std::uint32_t AType, std::vector<TBasicDataObject *> &AObjects)
{
    for (TBasicDataObject *child : FChildren) {
        if (auto *list = dynamic_cast<TBasicObjectList *>(child)) {
            const std::int32_t n = list->GetItemCount();
            for (std::int32_t i = 0; i < n; ++i) {
                TBasicDataObject *item = list->GetItem(i);
                if (item == nullptr || item->FDeleted)
                    continue;
                if (item->FType == AType)
                    AObjects.push_back(item);
                item->CollectChildrenOfType(AType, AObjects);
            }
        } else {
            if (child->FType == AType)
                AObjects.push_back(child);
            child->CollectChildrenOfType(AType, AObjects);
        }
    }
}

bool TBasicDataObject::IsNotDeleted()
{
    return !FDeleted;
}

// ---------------------------------------------------------------------------------------
// Undo

void TUndoAction::Assign(const TUndoAction &ASource)
{
    // Copies the pointers and not the objects behind them, so both actions then refer to the same
    // saved object. Kind decides which of them may delete it.
    Kind = ASource.Kind;
    SavedCopy = ASource.SavedCopy;
    Target = ASource.Target;
    ItemIndex = ASource.ItemIndex;
}

void TUndoAction::FreeSavedCopy()
{
    // An item taken out of a list belongs to the action that keeps it.
    if (Kind == uaItemTakenOut) {
        delete SavedCopy;
        // Reset so that a second call deletes nothing.
        SavedCopy = nullptr;
    }
}

TUndoAction *TUndoGroup::CreateAction()
{
    return new TUndoAction();
}

std::int32_t TUndoGroup::GetCount()
{
    return static_cast<std::int32_t>(FActions.Count());
}

TUndoAction *TUndoGroup::GetAction(std::int32_t AIndex)
{
    return FActions.At(static_cast<std::uint32_t>(AIndex));
}

// Meant for a group whose Undo has not run. Afterwards the taken-out items are back in their
// lists, and this would delete them there.
void TUndoGroup::FreeSavedCopies()
{
    for (TUndoAction *action : FActions)
        action->FreeSavedCopy();
}

TUndoAction *TUndoGroup::AddAction()
{
    TUndoAction *action = CreateAction();
    FActions.Add(action);
    return action;
}

void TUndoGroup::Undo()
{
    // Runs backwards because an index is valid only in the state its action left behind. Taking
    // out index 0 twice from a b c records a and b, both at 0; putting b back first and then a
    // gives a b c, while the other way round gives b a c.
    for (std::int32_t i = GetCount() - 1; i >= 0; --i) {
        TUndoAction *action = GetAction(i);
        if (action->Target != nullptr)
            action->Target->ApplyUndoAction(action);
    }
}

// Builds the group that redoes what Undo takes back, and the caller owns it. Call it before Undo,
// since changed objects are saved with their present values. The actions are entered in reverse,
// so that the backward run of the inverse replays them in their first order.
TUndoGroup *TUndoGroup::CreateInverse()
{
    auto *inverse = new TUndoGroup(Value);
    for (std::int32_t i = GetCount() - 1; i >= 0; --i) {
        TUndoAction *source = GetAction(i);
        TUndoAction *action = inverse->AddAction();
        // For added and taken-out items the item pointer stays shared and the kind is turned
        // round, so that of the two actions just one counts as keeping the item.
        action->Assign(*source);
        if (source->Kind == TUndoAction::uaItemTakenOut)
            action->Kind = TUndoAction::uaItemAdded;
        else if (source->Kind == TUndoAction::uaItemAdded)
            action->Kind = TUndoAction::uaItemTakenOut;
        else if (source->Target != nullptr) {
            // Replaces the pointer taken over from the source action, whose saved copy holds the
            // older values and is still needed by Undo.
            action->SavedCopy = source->Target->Clone();
            source->Target->SaveUndoState(action);
        }
    }
    return inverse;
}

// A plain project keeps no undo history. Null tells the recording methods to skip their work, and
// a project with undo overrides this together with the step methods below.
TUndoAction *TDBAppProject::NewUndoAction()
{
    return nullptr;
}

void TDBAppProject::BeginUndoStep(std::int32_t)
{
}

void TDBAppProject::EndUndoStep()
{
}

void TDBAppProject::CancelUndoStep()
{
}
