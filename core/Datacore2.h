#pragma once

// Data objects with typed numbered properties, object lists, select queries and the
// registry of object factories.

#include "CommonContainer.h"
#include "Datacore2Properties.h"
#include "Datacore2Select.h"
#include "LargeSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class XML;
class XMLElement;
class TDBAppProject;
class TUndoAction;

// How a save treats records that duplicate the saved one: mode 0 none, 1 refuse,
// 2 delete the duplicates, 3 write into the duplicate.
struct TDuplicateOptions
{
    std::int32_t Mode = 0;
    std::int32_t Param = 0;
};

struct TDictionaryOptions
{
    std::int32_t Param = 0;
};

// The flags that ClearFlags clears.
enum TObjectFlag : std::uint8_t {
    ofInserted = 2,
    ofDeleted = 4,
    ofModified = 8,
};
using TObjectFlags = std::uint8_t;

// The properties of one data object, in the order they were added. Objects of one class
// hold their properties at the same places, so the places are kept once, in a layout shared
// by every object of that shape, instead of a vector of pointers in each record. An object
// whose properties follow no shared layout (one that owns properties made on the heap) keeps
// a vector of its own.
class TPropertyList
{
public:
    // Where each property lies from the list itself. A layout never changes once made; one
    // that goes on differently at a place is another layout, found through Extensions.
    struct TLayout
    {
        std::vector<std::intptr_t> Offsets;
        struct TExtension
        {
            std::uint32_t Index;
            std::intptr_t Offset;
            const TLayout *Next;
        };
        std::vector<TExtension> Extensions;
    };

    TPropertyList() = default;
    TPropertyList(const TPropertyList &) = delete;
    TPropertyList &operator=(const TPropertyList &) = delete;
    ~TPropertyList();

    std::uint32_t Count() const { return FCount; }
    // Null for an index out of range.
    TObjectProperty *At(std::uint32_t AIndex) const
    {
        if (AIndex >= FCount)
            return nullptr;
        if (FOwn)
            return (*FOwn)[AIndex];
        return reinterpret_cast<TObjectProperty *>(reinterpret_cast<std::intptr_t>(this) + OffsetAt(AIndex));
    }
    TObjectProperty *operator[](std::uint32_t AIndex) const { return At(AIndex); }
    std::int32_t IndexOf(const TObjectProperty *AProperty) const;
    // Appends the property; AType chooses the layouts learnt for objects of that type.
    std::int32_t Add(TObjectProperty *AProperty, std::uint16_t AType);
    // Owned properties are deleted with the list.
    void SetOwnsObjects(bool AOwns) { FOwns = AOwns; }
    bool GetOwnsObjects() const { return FOwns; }

    class const_iterator
    {
    public:
        const_iterator(const TPropertyList *AList, std::uint32_t AIndex) : FList(AList), FIndex(AIndex) {}
        TObjectProperty *operator*() const { return FList->At(FIndex); }
        const_iterator &operator++()
        {
            ++FIndex;
            return *this;
        }
        bool operator!=(const const_iterator &AOther) const { return FIndex != AOther.FIndex; }
        bool operator==(const const_iterator &AOther) const { return FIndex == AOther.FIndex; }

    private:
        const TPropertyList *FList;
        std::uint32_t FIndex;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, FCount); }

private:
    std::intptr_t OffsetAt(std::uint32_t AIndex) const { return FLayout->Offsets[AIndex]; }

    const TLayout *FLayout = nullptr;
    std::unique_ptr<std::vector<TObjectProperty *>> FOwn;
    std::uint32_t FCount = 0;
    bool FOwns = false;
};

class TBasicDataObject
{
public:
    // One (column, value) pair for moving values in bulk.
    struct TDBField
    {
        std::uint32_t Column = 0;
        QString Value;
        std::int32_t Kind = 0;
    };
    using TDBFields = std::vector<TDBField>;

    TBasicDataObject(std::uint16_t AType, TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0,
                     bool AReferential = false);
    TBasicDataObject(const TBasicDataObject &) = delete;
    TBasicDataObject &operator=(const TBasicDataObject &) = delete;

    virtual TDBAppProject *GetProject();
    virtual void GetFieldValues(TDBFields &AFields);
    virtual void SetFieldValues(const TDBFields &AFields);
    virtual bool IsBatchWanted();
    virtual void InsertIntoDatabase(const TDuplicateOptions *ADuplicates, const TDictionaryOptions *ADictionary);
    virtual void UpdateInDatabase(bool ADismiss, const TDuplicateOptions *ADuplicates);
    virtual std::int32_t GetPropertyCount();
    virtual TObjectProperty *GetProperty(std::int32_t AIndex);
    virtual void WritePropertiesToStream(QIODevice &AStream);
    virtual void ReadPropertiesFromStream(QIODevice &AStream, const QByteArray &ADataVersion);
    virtual TBasicDataObject *SetParent(TBasicDataObject *AParent);
    virtual void AddChild(TBasicDataObject *AChild);
    virtual void RemoveChild(TBasicDataObject *AChild);
    virtual void SetChangedColumns(TSmartColsRange AColumns);
    virtual TSmartColsRange GetChangedColumns();
    virtual void SetNoUpdateColumns(TSmartColsRange AColumns);
    virtual void SetRetrieveColumns(TRetrieveColsRange AColumns);
    virtual void SetSkipColumns(TSmartColsRange AColumns);
    virtual std::int32_t GetChildCount();
    virtual TBasicDataObject *GetChild(std::int32_t AIndex);
    virtual ~TBasicDataObject();
    virtual bool Assign(TBasicDataObject *ASource, bool AChangedOnly = false);
    virtual bool CopyPropertiesFrom(TBasicDataObject *ASource, bool AChangedOnly = false, bool AWithLinkColumns = true);
    virtual bool AssignAsNew(TBasicDataObject *ASource, bool AChangedOnly = false);
    virtual bool CopyValues(TBasicDataObject *ASource, bool AChangedOnly = false);
    // A new object of the same type filled from this one; a type the factory cannot create
    // raises Exception.
    virtual TBasicDataObject *Clone();
    virtual bool IsLinkColumn(std::uint32_t AColumn);
    virtual bool IsReferentialLinkColumn(std::uint32_t AColumn);
    virtual bool HasChildren();
    virtual bool IsDuplicateOf(TBasicDataObject *AObject);
    // A text that two objects share exactly when IsDuplicateOf holds between them, so that a
    // long list finds its duplicates through a hash; empty for an object that repeats no other.
    // A class that overrides IsDuplicateOf overrides this in step.
    virtual QString DuplicateKey();
    virtual std::int32_t Compare(TBasicDataObject *AObject, std::int32_t AKey);
    virtual void UnlockInDatabase();
    virtual void DeleteFromDatabase();
    virtual void Retrieve(std::int32_t AMode);
    virtual void ReadXMLRecord(XMLElement *AElement, bool AReply, bool AInPlace);
    virtual void CollectRetrieveColumns(std::vector<std::uint32_t> &AColumns, std::vector<std::uint32_t> &ATypes);
    virtual void CollectUpdateColumns(std::vector<std::uint32_t> &AColumns, std::vector<std::uint32_t> &ATypes);
    virtual std::uint32_t InsertTreeIntoDatabase(const TDuplicateOptions *ADuplicates = nullptr,
                                                 const TDictionaryOptions *ADictionary = nullptr);
    virtual void UpdateTreeInDatabase(bool ADismiss, const TDuplicateOptions *ADuplicates = nullptr);
    virtual bool IsLockedInDatabase();
    virtual bool ExistsInDatabase();
    virtual void ClearFlags(TObjectFlags AMask);
    virtual void ClearAllFlags();
    // The stored record: the id (4 bytes, little-endian), then every property in order.
    // A stream that ends early raises EReadError; a failing device EWriteError.
    virtual void WriteToStream(QIODevice &AStream);
    virtual void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion);
    virtual void ApplyUndoAction(TUndoAction *AAction);
    virtual void SaveUndoState(TUndoAction *AAction);
    virtual void RestoreUndoState(TUndoAction *AAction);
    virtual void RecordUndoStep();
    virtual void RecordUndoStepInGroup(std::int32_t AStep);
    virtual std::int32_t AddProperty(TObjectProperty *AProperty);
    virtual TObjectProperty *FindProperty(std::uint32_t AColumn);
    virtual std::int32_t IndexOfProperty(std::uint32_t AColumn);
    virtual void Clear();
    virtual TBasicDataObject *GetChildOfType(std::uint32_t AType, std::int32_t AN, bool ARecursive);
    virtual void CollectChildrenOfType(std::uint32_t AType, std::vector<TBasicDataObject *> &AObjects);
    virtual void WriteXML(QStringList &ALines, bool AAsRoot, bool AWithTypes);
    virtual bool ReadXMLText(const QByteArray &AText, bool AInPlace);
    virtual bool ReadXMLDocument(const QByteArray &AText);
    virtual void ReadXML(XMLElement *AElement);
    virtual bool IsNotDeleted();

    // Plain accessors of the fields.
    std::uint32_t GetId() const { return FId; }
    void SetId(std::uint32_t AId) { FId = AId; }
    std::uint16_t GetType() const { return FType; }
    TBasicDataObject *GetParent() const { return FParent; }
    std::uint16_t GetLinkColumn() const { return FLinkColumn; }
    bool IsReferential() const { return FReferential; }
    const TSmartColsRange &ChangedColumns() const { return FChangedColumns; }
    const TSmartColsRange &NoUpdateColumns() const { return FNoUpdateColumns; }
    const TRetrieveColsRange &RetrieveColumns() const { return FRetrieveColumns; }
    const TSmartColsRange &SkipColumns() const { return FSkipColumns; }

    // Flags that windows, lists and the record store set directly.
    std::uint32_t FId = 0;
    bool FReadOnly = false;
    bool FInserted = false;
    bool FDeleted = false;
    bool FModified = true;
    bool FSelected = false;
    std::int32_t FOrderNumber = 0;

protected:
    TPropertyList FProperties;
    CommonContainer<TBasicDataObject> FChildren;
    TBasicDataObject *FParent = nullptr;
    std::uint16_t FType;
    TSmartColsRange FChangedColumns;
    TSmartColsRange FNoUpdateColumns;
    TRetrieveColsRange FRetrieveColumns;
    TSmartColsRange FSkipColumns;
    // The reply document of the last text read; its deleter travels with it.
    std::shared_ptr<XML> FDocument;
    std::uint16_t FLinkColumn = 0;
    bool FReferential;

    // Whether a child is an object list.
    static bool IsList(TBasicDataObject *AObject);
};

// Undo steps, recorded with the project above an object. No object of this program lies
// under a project, so these exist for the shape of the framework only.
class TUndoAction
{
public:
    enum TKind : std::int32_t {
        uaModified = 0,
        uaItemTakenOut = 1,
        uaItemAdded = 2
    };

    virtual ~TUndoAction() = default;
    virtual void Assign(const TUndoAction &ASource);
    virtual void FreeSavedCopy();

    std::int32_t Kind = uaModified;
    TBasicDataObject *SavedCopy = nullptr;
    TBasicDataObject *Target = nullptr;
    std::int32_t ItemIndex = -1;
};

class TUndoGroup
{
public:
    explicit TUndoGroup(std::int32_t AValue = 0) : Value(AValue) {}
    virtual ~TUndoGroup() = default;
    virtual TUndoAction *CreateAction();
    virtual std::int32_t GetCount();
    virtual TUndoAction *GetAction(std::int32_t AIndex);
    virtual void FreeSavedCopies();
    virtual TUndoAction *AddAction();
    virtual void Undo();
    virtual TUndoGroup *CreateInverse();

    std::int32_t Value;

protected:
    CommonContainer<TUndoAction> FActions;
};

// An object that keeps the undo history of the objects below it.
class TDBAppProject : public TBasicDataObject
{
public:
    using TBasicDataObject::TBasicDataObject;
    virtual TUndoAction *NewUndoAction();
    virtual void BeginUndoStep(std::int32_t AStep);
    virtual void EndUndoStep();
    virtual void CancelUndoStep();
};

class TBasicObjectList : public TBasicDataObject
{
public:
    // Items of any type.
    static constexpr std::uint16_t AnyType = 0xFFFF;

    TBasicObjectList(std::uint16_t AType, TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0,
                     std::int32_t AParentTypeColumn = 0);

    // Overrides, in the base's order.
    void GetFieldValues(TDBFields &AFields) override;
    void SetFieldValues(const TDBFields &AFields) override;
    bool IsBatchWanted() override;
    void SetChangedColumns(TSmartColsRange AColumns) override;
    void SetNoUpdateColumns(TSmartColsRange AColumns) override;
    void SetRetrieveColumns(TRetrieveColsRange AColumns) override;
    void SetSkipColumns(TSmartColsRange AColumns) override;
    ~TBasicObjectList() override;
    bool Assign(TBasicDataObject *ASource, bool AChangedOnly = false) override;
    bool CopyPropertiesFrom(TBasicDataObject *ASource, bool AChangedOnly = false,
                            bool AWithLinkColumns = true) override;
    bool AssignAsNew(TBasicDataObject *ASource, bool AChangedOnly = false) override;
    bool CopyValues(TBasicDataObject *ASource, bool AChangedOnly = false) override;
    void UnlockInDatabase() override;
    void DeleteFromDatabase() override;
    void Retrieve(std::int32_t AMode) override;
    void ReadXMLRecord(XMLElement *AElement, bool AReply, bool AInPlace) override;
    void CollectRetrieveColumns(std::vector<std::uint32_t> &AColumns, std::vector<std::uint32_t> &ATypes) override;
    void CollectUpdateColumns(std::vector<std::uint32_t> &AColumns, std::vector<std::uint32_t> &ATypes) override;
    std::uint32_t InsertTreeIntoDatabase(const TDuplicateOptions *ADuplicates = nullptr,
                                         const TDictionaryOptions *ADictionary = nullptr) override;
    void UpdateTreeInDatabase(bool ADismiss, const TDuplicateOptions *ADuplicates = nullptr) override;
    bool IsLockedInDatabase() override;
    void ClearFlags(TObjectFlags AMask) override;
    void ClearAllFlags() override;
    void ApplyUndoAction(TUndoAction *AAction) override;
    void Clear() override;
    void WriteXML(QStringList &ALines, bool AAsRoot, bool AWithTypes) override;
    void ReadXML(XMLElement *AElement) override;

    // Its own operations.
    virtual std::int32_t GetItemCount();
    virtual std::int32_t CountNotDeleted();
    virtual TSelectQuery *GetQuery();
    virtual TBasicDataObject *GetItem(std::int32_t AIndex);
    virtual TBasicDataObject *GetNotDeletedItem(std::int32_t AN);
    virtual std::int32_t CountInserted();
    virtual std::int32_t CountDeleted();
    virtual std::int32_t CountChanged();
    virtual bool GetOwnsItems();
    virtual void SetOwnsItems(bool AOwns);
    virtual void SortRange(std::int32_t ALow, std::int32_t AHigh, std::int32_t AKey);
    virtual std::int32_t CountSelected();
    virtual std::int32_t CountSelectedNotDeleted();
    virtual TBasicDataObject *AddNew();
    virtual void AddItem(TBasicDataObject *AObject);
    virtual TBasicDataObject *AddNewUndoable();
    virtual TBasicDataObject *AddNewInUndoStep(std::int32_t AStep);
    virtual TBasicDataObject *InsertNew(std::int32_t AIndex);
    virtual TBasicDataObject *InsertNewUndoable(std::int32_t AIndex);
    virtual TBasicDataObject *InsertNewInUndoStep(std::int32_t AStep, std::int32_t AIndex);
    virtual void InsertItem(TBasicDataObject *AObject, std::int32_t AIndex);
    virtual bool RemoveItem(TBasicDataObject *AObject);
    virtual bool DeleteItemAt(std::int32_t AIndex);
    virtual bool ExtractItemUndoable(TBasicDataObject *AObject);
    virtual bool ExtractInUndoStep(std::int32_t AStep, TBasicDataObject *AObject);
    virtual bool MarkDeleted(TBasicDataObject *AObject);
    virtual void ClearItems();
    virtual void MarkAllDeleted();
    virtual void SwapItemData(TBasicDataObject *AFirst, TBasicDataObject *ASecond);
    virtual bool ExchangeItems(TBasicDataObject *AFirst, TBasicDataObject *ASecond);
    virtual void MoveItems(std::int32_t AFirst, std::int32_t ACount, std::int32_t ATarget, std::int32_t ATargetCount);
    virtual void OnItemsMoved();
    virtual void Sort(std::int32_t AKey);
    virtual std::int32_t IndexOfItem(TBasicDataObject *AObject);
    virtual std::int32_t IndexOfNotDeleted(TBasicDataObject *AObject);
    virtual TBasicDataObject *FindItemById(std::uint32_t AId);
    virtual TBasicDataObject *FindItemByOrder(std::int32_t ANumber);
    virtual std::int32_t GetNextOrderNumber();
    virtual void Renumber();
    virtual void SelectAll();
    virtual void DeselectAll();

    std::int32_t GetParentTypeColumn() const { return FParentTypeColumn; }

protected:
    std::int32_t FParentTypeColumn;
    CommonContainer<TBasicDataObject> FItems;
    TSelectQuery *FQuery;

private:
    void RecordListUndo(TUndoAction::TKind AKind, TBasicDataObject *AItem, std::int32_t AIndex);
    // Adds a fresh item for each live item of ASource, filled from it by AFill.
    template <typename Fill>
    void AppendCopiesOf(TBasicObjectList *ASource, Fill AFill);
};

// The stored entry of the memo dictionary (type 11): a text saved from a memo field, in the
// group of its dictionary id.
class TMemoDictItem : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = 11;

    TMemoDictItem();
    ~TMemoDictItem() override = default;

    TUnsignedIntegerProperty DictionaryId;
    TTextProperty Text;
};

// Creates data objects by type id for the core framework; the model registers one at start-up.
class TDataObjectFactory
{
public:
    virtual ~TDataObjectFactory() = default;
    virtual TBasicDataObject *CreateObjectByType(std::uint32_t AType, bool AShallow) = 0;
    // Types the framework itself knows: 11, the memo dictionary entry.
    virtual TBasicDataObject *CreateCoreObject(std::uint32_t AType, bool AShallow);
    virtual bool ColumnExistsInVersion(const QByteArray &AColumnVersion, const QByteArray &ADataVersion) = 0;
    virtual bool IsKnownVersion(const QByteArray &AVersion) = 0;
};

// True when added; false when that factory object was registered before. The first
// registered factory answers every later call.
bool RegisterDataObjectFactory(TDataObjectFactory *AFactory);
// A new object owned by the caller, or null when no factory knows the type.
TBasicDataObject *CreateDataObject(std::uint32_t AType, bool AShallow = false);
bool DataColumnExistsInVersion(const QByteArray &AColumnVersion, const QByteArray &ADataVersion);
bool IsKnownDataVersion(const QByteArray &AVersion);

// Asked last by CreateDataObject, when set.
using TDataObjectFallbackCreator = std::function<TBasicDataObject *(TDataObjectFactory *, std::uint32_t, bool)>;
void SetDataObjectFallbackCreator(TDataObjectFallbackCreator ACreator);

// Tests only: makes AFactory the current factory (null: none) and returns the former one,
// so that test programs can run model factories of their own in any order.
TDataObjectFactory *ReplaceCurrentDataObjectFactory(TDataObjectFactory *AFactory);

// The format tokens of stored tables, oldest first: the rank of a token is its place in
// this list counted from 1; any other token, the empty one included, has rank 0.
const std::vector<QByteArray> &FormatTokens();
std::int32_t FormatTokenRank(const QByteArray &AToken);

// The trip model's factory. The answers about format versions are fixed here; the entity
// classes are created by the creator that the trip model installs (null without one).
class TTvObjectFactory : public TDataObjectFactory
{
public:
    using TCreator = std::function<TBasicDataObject *(std::uint32_t AType, bool AShallow)>;

    TBasicDataObject *CreateObjectByType(std::uint32_t AType, bool AShallow) override;
    // False for "TMP" columns; otherwise whether the data's rank is not below the column's.
    bool ColumnExistsInVersion(const QByteArray &AColumnVersion, const QByteArray &ADataVersion) override;
    bool IsKnownVersion(const QByteArray &AVersion) override;

    void SetObjectCreator(TCreator ACreator) { FCreator = std::move(ACreator); }

private:
    TCreator FCreator;
};

// The trip model's one factory, for the whole run.
TTvObjectFactory *TvObjectFactory();
