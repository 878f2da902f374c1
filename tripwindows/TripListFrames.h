/*
 * Lets one edited trip's child lists be shown and changed through four sibling frames built on
 * TObjectsFrame. They override the same set of hooks: one to take a list, one to lay out columns,
 * and a pair that carries values from an object to its row and back. The destinations frame goes
 * further, with a typed list pointer, its own edit handler, a pick test and a slot for adding.
 */
#pragma once

// The trip's advances, other expenses, means of transport and destinations, each an object
// list frame over one of the trip's lists.

#include "windows/ObjectsFrm.h"

class TDestinationsList;

class TDownpaymentsFrame : public TObjectsFrame
{
    Q_OBJECT
public:
    explicit TDownpaymentsFrame(QWidget *AOwner = nullptr);
    ~TDownpaymentsFrame() override;

    void SetObjectList(TBasicObjectList *AList) override;
    void SetupColumns() override;
    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
};

class TGenericExpensesFrame : public TObjectsFrame
{
    Q_OBJECT
public:
    explicit TGenericExpensesFrame(QWidget *AOwner = nullptr);
    ~TGenericExpensesFrame() override;

    void SetObjectList(TBasicObjectList *AList) override;
    void SetupColumns() override;
    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
};

class TVehiclesFrame : public TObjectsFrame
{
    Q_OBJECT
public:
    explicit TVehiclesFrame(QWidget *AOwner = nullptr);
    ~TVehiclesFrame() override;

    void SetObjectList(TBasicObjectList *AList) override;
    void SetupColumns() override;
    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
};

class TDestinationsFrame : public TObjectsFrame
{
    Q_OBJECT
public:
    explicit TDestinationsFrame(QWidget *AOwner = nullptr);

    // Null until a list is set. It is a plain pointer in a class that declares no destructor, so
    // destroying the frame does not delete the list.
    TDestinationsList *FDestinations = nullptr;

    virtual void EditDestination(TSmartListView *ASender, TSmartListItem *AItem, TSmartListUserAction *AAction);

    void SetObjectList(TBasicObjectList *AList) override;
    void SetupColumns() override;
    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
    bool CanPick() override;

public slots:
    void BAddClick();
};
