#include "Dbstoragecore.h"

#include "DbstoragecoreDetail.h"

#include <QScopeGuard>

#include <functional>
#include <memory>
#include <vector>

namespace Dbstorage {

using namespace Detail;

// What one tree operation has done so far, so that a failure part-way can be undone and
// no record of a half-stored tree stays behind. Records taken out of their tables wait
// here until the operation has succeeded.
class TDBStorageCore::TJournal
{
public:
    TJournal() = default;
    TJournal(const TJournal &) = delete;
    TJournal &operator=(const TJournal &) = delete;
    ~TJournal()
    {
        for (TBasicDataObject *record : FDetached)
            delete record;
    }

    void OnUndo(std::function<void()> AStep) { FSteps.push_back(std::move(AStep)); }

    // The record has left its table at APosition; it is destroyed when the operation
    // succeeds and put back when it fails.
    void OnDetached(TGlobalContainer *ATable, TBasicDataObject *ARecord, std::int32_t APosition,
                    TGlobalContainer::TIndexPlaces APlaces)
    {
        const std::size_t slot = FDetached.size();
        FDetached.push_back(ARecord);
        OnUndo([this, ATable, ARecord, APosition, places = std::move(APlaces), slot] {
            ATable->Reattach(ARecord, APosition, places);
            FDetached[slot] = nullptr;
        });
    }

    void Rollback() noexcept
    {
        for (auto step = FSteps.rbegin(); step != FSteps.rend(); ++step) {
            try {
                (*step)();
            } catch (...) {
                // Undo what can be undone; the error that ended the operation is the one
                // the caller hears about.
            }
        }
        FSteps.clear();
    }

private:
    std::vector<std::function<void()>> FSteps;
    std::vector<TBasicDataObject *> FDetached;
};

template <class F>
void TDBStorageCore::RunJournalled(F &&AOperation)
{
    if (FJournal != nullptr) {
        AOperation();
        return;
    }
    TJournal journal;
    // Declared first so that it runs last: the undo steps run with no journal open.
    auto rollbackOnError = qScopeGuard([&journal] { journal.Rollback(); });
    FJournal = &journal;
    const auto closeJournal = qScopeGuard([this] { FJournal = nullptr; });
    AOperation();
    rollbackOnError.dismiss();
}

namespace {

TBasicObjectList *AsList(TBasicDataObject *AObject)
{
    return dynamic_cast<TBasicObjectList *>(AObject);
}

} // namespace

void TDBStorageCore::SetLinkProperty(TBasicDataObject *AObject, std::uint32_t AColumn, std::uint32_t AValue)
{
    TObjectProperty *property = AObject->FindProperty(AColumn);
    if (property == nullptr)
        return;
    const QString former = property->AsString();
    property->SetAsString(QString::number(AValue));
    FJournal->OnUndo([property, former] { property->SetAsString(former); });
}

void TDBStorageCore::InsertListItem(TBasicObjectList *AList, TBasicDataObject *AItem, TBasicDataObject *AParent)
{
    if (AList->GetLinkColumn() != 0)
        SetLinkProperty(AItem, AList->GetLinkColumn(), AParent->GetId());
    if (AList->GetParentTypeColumn() != 0)
        SetLinkProperty(AItem, static_cast<std::uint32_t>(AList->GetParentTypeColumn()), AParent->GetType());
    InsertObjectTree(AItem);
}

void TDBStorageCore::InsertObjectTree(TBasicDataObject *AObject)
{
    RunJournalled([&] { InsertTreeNode(AObject); });
}

void TDBStorageCore::InsertTreeNode(TBasicDataObject *AObject)
{
    if (AObject->IsReferential())
        return;
    // Single children first, so that the parent's record holds their ids.
    for (std::int32_t i = 0; i < AObject->GetChildCount(); ++i) {
        TBasicDataObject *child = AObject->GetChild(i);
        if (child == nullptr || AsList(child) != nullptr)
            continue;
        InsertObjectTree(child);
        SetLinkProperty(AObject, child->GetLinkColumn(), child->GetId());
    }

    const std::uint32_t formerId = AObject->GetId();
    InsertObject(AObject);
    const std::uint32_t newId = AObject->GetId();
    TGlobalContainer *table = GetContainerByType(AObject->GetType());
    FJournal->OnUndo([table, AObject, formerId, newId] {
        if (table != nullptr)
            if (TBasicDataObject *record = table->FindById(newId))
                table->Remove(record);
        AObject->SetId(formerId);
    });

    // List items after the parent, so that they can hold its id.
    for (std::int32_t i = 0; i < AObject->GetChildCount(); ++i) {
        TBasicObjectList *list = AsList(AObject->GetChild(i));
        if (list == nullptr)
            continue;
        for (std::int32_t k = 0; k < list->GetItemCount(); ++k)
            InsertListItem(list, list->GetItem(k), AObject);
    }
}

void TDBStorageCore::UpdateObjectTree(TBasicDataObject *AObject)
{
    RunJournalled([&] { UpdateTreeNode(AObject); });
}

void TDBStorageCore::UpdateTreeNode(TBasicDataObject *AObject)
{
    if (AObject->IsReferential())
        return;
    TGlobalContainer *table = GetContainerByType(AObject->GetType());
    TBasicDataObject *record = table != nullptr ? table->FindById(AObject->GetId()) : nullptr;
    if (record != nullptr) {
        // The record as it was, to be written back should a later node fail.
        std::shared_ptr<TBasicDataObject> saved(CreateDataObject(AObject->GetType(), true));
        if (saved) {
            saved->CopyPropertiesFrom(record, false, true);
            FJournal->OnUndo([table, record, saved, places = table->PlacesOf(record)] {
                table->RemoveFromMultiIndexes(record);
                record->CopyPropertiesFrom(saved.get(), false, true);
                table->RestoreToMultiIndexes(record, places);
            });
        }
    }
    UpdateObject(AObject);

    for (std::int32_t i = 0; i < AObject->GetChildCount(); ++i) {
        TBasicDataObject *child = AObject->GetChild(i);
        if (child == nullptr)
            continue;
        TBasicObjectList *list = AsList(child);
        if (list == nullptr) {
            // The stored link decides which record the child is, not the child's own id.
            const std::uint32_t formerId = child->GetId();
            child->SetId(PropertyAsId(AObject->FindProperty(child->GetLinkColumn())));
            FJournal->OnUndo([child, formerId] { child->SetId(formerId); });
            UpdateObjectTree(child);
            continue;
        }
        for (std::int32_t k = 0; k < list->GetItemCount(); ++k) {
            TBasicDataObject *item = list->GetItem(k);
            if (item->FInserted)
                InsertListItem(list, item, AObject);
            else if (item->FDeleted)
                DeleteChildObject(item->GetType(), item->GetId());
            else if (item->FModified)
                UpdateObjectTree(item);
        }
    }
}

void TDBStorageCore::DeleteObjectTree(TBasicDataObject *AObject)
{
    RunJournalled([&] { DeleteTreeNode(AObject); });
}

void TDBStorageCore::DeleteTreeNode(TBasicDataObject *AObject)
{
    if (AObject->IsReferential())
        return;
    // Children before their parent.
    for (std::int32_t i = 0; i < AObject->GetChildCount(); ++i) {
        TBasicDataObject *child = AObject->GetChild(i);
        if (child == nullptr)
            continue;
        if (TBasicObjectList *list = AsList(child)) {
            for (std::int32_t k = 0; k < list->GetItemCount(); ++k)
                DeleteObjectTree(list->GetItem(k));
        } else
            DeleteObjectTree(child);
    }
    TGlobalContainer *table = RequireContainer(AObject->GetType());
    TBasicDataObject *record = table->FindById(AObject->GetId());
    if (record == nullptr)
        return;
    const std::int32_t position = table->IndexOfRecord(record);
    TGlobalContainer::TIndexPlaces places = table->PlacesOf(record);
    table->Detach(position);
    FJournal->OnDetached(table, record, position, std::move(places));
}

void TDBStorageCore::DeleteObject(std::int32_t ATypeId, std::uint32_t AId)
{
    TGlobalContainer *table = RequireContainer(ATypeId);
    if (table->IdIndex.Get(AId) == nullptr)
        return;
    std::unique_ptr<TBasicDataObject> tree(CreateDataObject(static_cast<std::uint32_t>(ATypeId), false));
    if (!tree)
        throw TStoreError(ecDbQueryFailed);
    tree->SetId(AId);
    ReadObjectTree(tree.get());
    // What the journal keeps of this walk is the detached records, never the nodes of this
    // temporary tree, so the tree may go before an enclosing operation ends.
    DeleteObjectTree(tree.get());
}

void TDBStorageCore::DeleteChildObject(std::int32_t ATypeId, std::uint32_t AId)
{
    DeleteObject(ATypeId, AId);
}

void TDBStorageCore::ReadObjectTree(TBasicDataObject *AObject)
{
    TGlobalContainer *table = GetContainerByType(AObject->GetType());
    if (table == nullptr || !table->ReadInto(AObject->GetId(), AObject))
        return;

    for (std::int32_t i = 0; i < AObject->GetChildCount(); ++i) {
        TBasicDataObject *child = AObject->GetChild(i);
        if (child == nullptr)
            continue;
        TBasicObjectList *list = AsList(child);
        if (list == nullptr) {
            child->SetId(PropertyAsId(AObject->FindProperty(child->GetLinkColumn())));
            ReadObjectTree(child);
            continue;
        }
        list->ClearItems();
        TGlobalContainer *items = GetContainerByType(list->GetType());
        if (items == nullptr)
            continue;
        const std::uint32_t parentId = AObject->GetId();
        const auto linkColumn = static_cast<std::int32_t>(list->GetLinkColumn());
        const std::int32_t typeColumn = list->GetParentTypeColumn();
        std::vector<std::uint32_t> found;
        if (TDataObjectsMultiIndex *index = items->GetMultiIndexByProperty(linkColumn)) {
            // The type index holds each record under its parent-type value, so asking the
            // record's own value is the same as looking for it in that index's bucket.
            const bool byType = typeColumn != 0 && items->GetMultiIndexByProperty(typeColumn) != nullptr;
            const std::uint32_t n = index->Count(parentId);
            for (std::uint32_t k = 0; k < n; ++k) {
                TStoredRecord *candidate = index->Get(parentId, k);
                if (byType
                    && PropertyAsId(items->Peek(candidate)->FindProperty(static_cast<std::uint32_t>(typeColumn)))
                           != AObject->GetType())
                    continue;
                found.push_back(candidate->Id);
            }
        } else {
            std::unique_ptr<TBasicDataObject> probe(CreateDataObject(list->GetType(), true));
            const std::int32_t position = probe ? probe->IndexOfProperty(static_cast<std::uint32_t>(linkColumn)) : -1;
            if (position >= 0)
                for (TBasicDataObject *candidate : items->Records.Peeked())
                    if (PropertyAsId(candidate->GetProperty(position)) == parentId)
                        found.push_back(candidate->GetId());
        }
        for (std::uint32_t id : found) {
            TBasicDataObject *item = list->AddNew();
            if (item == nullptr)
                break;
            item->SetId(id);
            ReadObjectTree(item);
        }
    }
}

} // namespace Dbstorage
