#pragma once

// A small model for the tests of the data framework: a parent with one owned single
// child, one referential child and one list of items, and a column that exists only
// from the newest format version on. Its ids stay clear of the trip model's.

#include "Datacore2.h"

namespace TestModel {

enum : std::uint16_t {
    ParentType = 3000,
    ChildType = 3001,
    ItemType = 3002,
    OtherType = 3003,
};

enum : std::uint16_t {
    ChildName = 3010,
    ChildCount = 3011,

    ItemName = 3020,
    ItemParentId = 3021,
    ItemParentType = 3022,

    ParentName = 3030,
    ParentChildId = 3031,
    ParentRefId = 3032,
    ParentRecent = 3033, // since TV195MRV23
    ParentAmount = 3034,
    ParentDate = 3035,

    OtherValue = 3040,
};

class TChild : public TBasicDataObject
{
public:
    TChild(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0, bool AReferential = false)
        : TBasicDataObject(ChildType, AParent, ALinkColumn, AReferential), Name(this, QString(), ChildName),
          Count(this, 0, ChildCount)
    {
    }
    TVarcharProperty Name;
    TIntegerProperty Count;
};

class TItem : public TBasicDataObject
{
public:
    TItem()
        : TBasicDataObject(ItemType), Name(this, QString(), ItemName), ParentId(this, 0, ItemParentId),
          ParentTypeId(this, 0, ItemParentType)
    {
    }
    TVarcharProperty Name;
    TUnsignedIntegerProperty ParentId;
    TUnsignedIntegerProperty ParentTypeId;
};

class TItemsList : public TBasicObjectList
{
public:
    explicit TItemsList(TBasicDataObject *AParent = nullptr)
        : TBasicObjectList(ItemType, AParent, ItemParentId, ItemParentType)
    {
    }
};

class TParent : public TBasicDataObject
{
public:
    // Shallow: without its dependent objects and list, as the record store reads it.
    explicit TParent(bool AShallow = false);

    TVarcharProperty Name;
    TUnsignedIntegerProperty ChildId;
    TUnsignedIntegerProperty RefId;
    TUnsignedIntegerProperty Recent;
    TCurrencyProperty Amount;
    TDateProperty Date;

    TChild *Child = nullptr;
    TChild *Ref = nullptr;
    TItemsList *Items = nullptr;
};

class TOther : public TBasicDataObject
{
public:
    TOther() : TBasicDataObject(OtherType), Value(this, 0, OtherValue) {}
    TIntegerProperty Value;
};

TBasicDataObject *Create(std::uint32_t AType, bool AShallow);

// Makes the model's factory the current one for the life of the scope.
class Scope
{
public:
    Scope();
    ~Scope();
    TTvObjectFactory Factory;

private:
    TDataObjectFactory *FFormer;
};

} // namespace TestModel
