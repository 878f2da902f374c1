#pragma once

#include "lists/SmartListView.h"

#include <QFrame>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;
class TBaseForm;
class TBasicDataObject;
class TBasicObjectList;
class TDictionary;
class TDynamicPopupScope;
class TSelectRecord;
class TSmartListDictionary;

// What the object list frame uses of the list window it picks existing objects from.
class TObjectsFramePickWnd
{
public:
    virtual ~TObjectsFramePickWnd() = default;
    // The window itself: shown modally over the frame's window.
    virtual TBaseForm *PickForm() = 0;
    virtual void RunQuery() = 0;
    virtual void FillGrid() = 0;
    virtual void SetPickMultiSelect(bool AValue) = 0;
    // The object type the window lists.
    virtual std::uint16_t GetPickObjectType() = 0;
    // The selected rows of its grid, in selection order.
    virtual std::int32_t GetPickedCount() = 0;
    virtual std::int32_t GetPickedId(std::int32_t AN) = 0;
    virtual TSelectRecord *GetPickedRow(std::int32_t AN) = 0;
    // The grid's id and object-type columns (property ids; 0 when it names none).
    virtual std::int32_t GetPickIdColumn() = 0;
    virtual std::int32_t GetPickTypeColumn() = 0;
};

// The sub-list of an edit window: one row of an editable list control per child object of
// the list it is given (legs, stays, costs, advances, vehicles, destinations, ...), with
// adding, picking from a dictionary window, editing in place, deleting and moving. Concrete
// frames convert between objects and rows; the host listens to the events, writes the rows
// back with StoreAllItems and saves the objects itself.
class TObjectsFrame : public QFrame
{
    Q_OBJECT

public:
    using TAllowEvent = std::function<void(QObject *ASender, bool &AAllow)>;
    using TObjectAllowEvent = std::function<void(QObject *ASender, TBasicDataObject *AObject, bool &AFlag)>;
    using TObjectEvent = std::function<void(QObject *ASender, TBasicDataObject *AObject)>;
    using TCellChangedEvent = std::function<void(QObject *ASender, TBasicDataObject *AObject, int AColumn)>;
    using TSenderEvent = std::function<void(QObject *ASender)>;
    using TBeforeMoveEvent =
        std::function<void(QObject *ASender, TBasicDataObject *AObjectA, bool &AAllow, TBasicDataObject *AObjectB)>;
    using TItemsMovedEvent =
        std::function<void(QObject *ASender, TBasicDataObject *AObjectA, TBasicDataObject *AObjectB)>;

    explicit TObjectsFrame(QWidget *AOwner = nullptr);
    ~TObjectsFrame() override;

    TAllowEvent OnBeforeAdd;
    TAllowEvent OnBeforePick;
    TObjectAllowEvent OnNewObject;
    TObjectAllowEvent OnNewPickedObject;
    TObjectEvent OnPickSource;
    // Its flag is Reject: true refuses the source.
    TObjectAllowEvent OnCheckPickSource;
    TObjectAllowEvent OnBeforeDelete;
    TObjectEvent OnObjectDeleting;
    TObjectEvent OnObjectAdded;
    TCellChangedEvent OnCellChanged;
    TSenderEvent OnObjectsDeleted;

    virtual void ListItemDelete(TSmartListItems *ASender, TSmartListItem *AItem, bool &AAllow);
    virtual void ObjectToItem(TSmartListItem *AItem) = 0;
    virtual bool ItemToObject(TSmartListItem *AItem, bool AValidate) = 0;
    virtual void SetupColumns() = 0;
    virtual void SetColumnRatios(const std::vector<double> &ARatios);
    virtual void SetColumnAlignments(const std::vector<std::uint8_t> &AAlignments);
    virtual void SetObjectList(TBasicObjectList *AList);
    virtual void SetPickWnd(TObjectsFramePickWnd *AWindow);
    virtual bool AcceptsObject(TBasicDataObject *AObject);
    virtual void ListValueChanged(TSmartListView *ASender, TSmartListItem *AItem, int AColumn);
    virtual void LoadDictionary(TSmartListDictionary &ADictionary, TDictionary *AList);
    virtual void InitPickedObject(TBasicDataObject *AObject, bool &AAccept);
    virtual bool CanPick();
    virtual bool CanUsePickSource(TBasicDataObject *ASource);
    virtual void AfterPick(TBasicDataObject *ASource, const std::vector<TBasicDataObject *> &AObjects);
    virtual void StartEditingItem(TSmartListItem *AItem);
    virtual void PrepareNewItem(TBasicDataObject *ASource, TBasicDataObject *ATarget);
    virtual void DoValueChanged(TSmartListItem *AItem, int AColumn);
    virtual bool InitNewObject(TBasicDataObject *AObject);
    virtual bool CanAddObject();
    virtual void DoObjectAdded(TBasicDataObject *AObject);
    virtual void DoObjectsDeleted();
    virtual void DoObjectPicked(TBasicDataObject *ASource);
    virtual QWidget *GetParentForm();
    virtual std::int32_t GetItemCount();
    virtual std::int32_t GetCheckedCount();
    virtual TSmartListItem *AddItem(TBasicDataObject *AObject);
    virtual void FillList();
    virtual bool MoveItemUp(TSmartListItem *AItem);
    virtual bool MoveItemDown(TSmartListItem *AItem);
    virtual void ExchangeItems(TSmartListItem *AItemA, TSmartListItem *AItemB);
    virtual void PopupMenuAtControl(QWidget *AControl, QMenu *AMenu);
    virtual void PopupMenuAtButton(QWidget *AControl, QMenu *AMenu);
    virtual bool CanDeleteItem(TBasicDataObject *AObject);
    virtual TBasicDataObject *GetCheckedObject(std::int32_t AN);
    virtual bool CanMoveItem(TBasicDataObject *AObjectA, TBasicDataObject *AObjectB);
    virtual void DoItemMoved(TBasicDataObject *AObjectA, TBasicDataObject *AObjectB);
    virtual bool PreparePickWnd();
    virtual bool ExecutePickWnd();
    virtual std::uint16_t GetPickObjectType();
    virtual std::int32_t GetPickedCount();
    virtual std::int32_t GetPickedId(std::int32_t AN);
    virtual std::int32_t GetPickTypeColumn();
    virtual std::int32_t GetPickIdColumn();
    virtual TSelectRecord *GetPickedRow(std::int32_t AN);
    virtual void ClosePickWnd();
    virtual void DoObjectDeleting(TBasicDataObject *AObject);
    virtual void RedrawList();
    virtual bool StoreAllItems(bool AValidate);
    // Puts the focus into the cell that the last StoreAllItems refused (the frame itself when
    // none did), so that the user sees at once what to fill in.
    virtual void FocusFailedItem();
    virtual void ClearAll();
    virtual void RepaintList();
    virtual std::int32_t UpdateAllItems();
    virtual TBasicDataObject *AddNewObject();
    virtual void AddExistingObject(TBasicDataObject *AObject);
    virtual bool IsObjectChecked(TBasicDataObject *AObject);
    virtual bool IsFirstItemChecked();
    virtual bool IsLastItemChecked();
    virtual bool MoveCheckedUp();
    virtual bool MoveCheckedDown();
    virtual bool MoveSelectedUp();
    virtual bool MoveSelectedDown();
    virtual bool DeleteChecked();
    virtual bool DeleteSelected();
    virtual void RebuildRows();
    virtual void Reload();
    virtual TBasicDataObject *Pick();

    TSmartListView *List() const { return FList; }
    TBasicObjectList *Objects() const { return FObjects; }
    // The pick window while it lives; none once it is gone.
    TObjectsFramePickWnd *PickWnd() const;
    const std::vector<double> &ColumnRatios() const { return FColumnRatios; }
    bool Updating() const { return FUpdating; }
    bool StoringChange() const { return FStoringChange; }
    // The data object of a row (its data pointer).
    static TBasicDataObject *ItemObject(const TSmartListItem *AItem);

    // Settings of the concrete frames.
    bool FStoreOnChange = false;
    std::int32_t FPickMode = 0;
    bool FMultiPick = false;
    bool FConfirmDeleteChecked = false;
    bool FConfirmDeleteSelected = false;
    QString FDeleteCheckedPrompt;
    QString FDeleteSelectedPrompt;

    TBeforeMoveEvent OnBeforeMove;
    TItemsMovedEvent OnItemsMoved;

    QPushButton *BAdd = nullptr;
    QToolButton *SBPick = nullptr;
    // The bottom strip: concrete frames add their own buttons after the two.
    QHBoxLayout *ButtonStrip = nullptr;

public slots:
    void BAddClick();
    void SBPickClick();
    void FrameEnter();

protected:
    void focusInEvent(QFocusEvent *AEvent) override;

    TSmartListView *FList = nullptr;
    TBasicObjectList *FObjects = nullptr;
    bool FUpdating = false;
    bool FStoringChange = false;
    // The row that last refused StoreAllItems, and the column its ItemToObject found wanting
    // (-1: the row's first editable cell).
    int FFailedRow = -1;
    int FFailedColumn = -1;
    std::vector<double> FColumnRatios;
    TSmartListImageList FImageList;

private:
    // Writes a row of an object the list may free: the row forgets it first.
    void MarkItemDeleted(TSmartListItem *AItem);
    bool ExchangeContents(TSmartListItem *AItem, TSmartListItem *AOther);
    // The least width the column AColumn gives the value of ACell.
    int CellFloor(int AColumn, const TSmartListCell *ACell) const;
    // The most a value's width raises the least width of column AColumn.
    int FloorCap(int AColumn) const;
    // The least width the column AColumn gives the values of its rows.
    int ValuesFloor(int AColumn) const;
    // Whether the value of ACell needs more than the least width column AColumn had at the
    // last SetColumnRatios.
    bool WidensColumn(int AColumn, const TSmartListCell *ACell) const;

    // Each column's least width at the last SetColumnRatios: a value written within it needs
    // no new layout, so a list filled cell by cell costs time in line with its rows.
    std::vector<int> FColumnFloors;
    // The columns are being set up or their rows filled, and laid out once they are: no value
    // is weighed alone, and no shares are given out twice.
    bool FLayoutFollows = false;
    TObjectsFramePickWnd *FPickWnd = nullptr;
    QPointer<TBaseForm> FPickForm;
    std::unique_ptr<TDynamicPopupScope> FPickPopup;
};
