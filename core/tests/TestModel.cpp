/*
 * Builds the model's test objects by their type number and, while a Scope lives, makes the
 * framework's current factory create them through the same function.
 */
#include "TestModel.h"

namespace TestModel {

TParent::TParent(bool AShallow)
    : TBasicDataObject(ParentType), Name(this, QString(), ParentName), ChildId(this, 0, ParentChildId),
      RefId(this, 0, ParentRefId), Recent(this, 7, ParentRecent, "TV195MRV23"), Amount(this, Currency(), ParentAmount),
      Date(this, EmptyDate, ParentDate)
{
    // A shallow parent keeps Child, Ref and Items null, so code that gets one must not follow
    // them.
    if (AShallow)
        return;
    Child = new TChild(this, ParentChildId);
    Ref = new TChild(this, ParentRefId, true);
    Items = new TItemsList(this);
}

TBasicDataObject *Create(std::uint32_t AType, bool AShallow)
{
    switch (AType) {
    case ParentType:
        return new TParent(AShallow);
    case ChildType:
        return new TChild();
    case ItemType:
        return new TItem();
    case OtherType:
        return new TOther();
    default:
        return nullptr;
    }
}

Scope::Scope()
{
    Factory.SetObjectCreator(&Create);
    // Kept for the destructor, so nested scopes must end in reverse order.
    FFormer = ReplaceCurrentDataObjectFactory(&Factory);
}

Scope::~Scope()
{
    ReplaceCurrentDataObjectFactory(FFormer);
}

} // namespace TestModel
