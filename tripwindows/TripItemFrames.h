#pragma once

// The cost items of a trip in the trip editor: travel legs, stays, allowances and local
// travels, each an object list frame over one of the trip's lists. The frames show and
// collect; the rules of tripwindows/rules decide columns, stages, dialogs and defaults.

#include "rules/TripEditContext.h"

#include "windows/ObjectsFrm.h"

#include <functional>

class QPushButton;
class TTravelsList;
class TStaysList;
class TAllowancesList;
class TLocalTravelsList;

// What the four frames share: the settlement kind, the currency, stage and action columns,
// the stage dictionary and the button "Zaproponuj".
class TTripItemFrame : public TObjectsFrame
{
    Q_OBJECT

public:
    using TSuggestEvent = std::function<void(QObject *ASender)>;

    explicit TTripItemFrame(QWidget *AOwner = nullptr);
    ~TTripItemFrame() override;

    // Travels, stays and local travels: 1 or 2; set by the trip editor before the first RedrawList.
    std::uint32_t FSettlementKind = 0;
    // The editor's view of the trip (countries, currencies, settings); not owned. Without it
    // the frame uses its list's trip and the program's lists.
    const Triprules::TTripEditContext *FContext = nullptr;
    TSuggestEvent OnSuggest;
    // Stays, allowances and local travels; none in the travels frame.
    QPushButton *BSuggest = nullptr;

    // The trip that owns the shown list; none before a list is set.
    virtual TTrip *Trip() = 0;
    virtual void UpdateColumnIndexes() = 0;
    virtual void LoadStageDictionary(TSmartListDictionary &ADictionary);
    bool ForeignTrip();
    Triprules::TTripEditContext EditContext();

public slots:
    void BSuggestClick();

protected:
    // The common first steps of SetupColumns: columns and rows cleared, no move buttons.
    void BeginColumns();
    TSmartListColumn *AddColumn(const char *ACaptionKey, TDataType AType, Qt::Alignment AAlignment);
    TSmartListColumn *AddEditButtonColumn(const char *ACaptionKey, TDataType AType, Qt::Alignment AAlignment,
                                          TSmartListEditDialog *ADialog);
    void AddCurrencyColumn(const char *ACaptionKey);
    void AddStageColumn(const char *ACaptionKey);
    void AddActionsColumn();
    void CreateSuggestButton();

    // Cell values; a column of -1 is neither written nor read.
    static void PutCurr(TSmartListItem *AItem, std::int32_t AColumn, Currency AValue);
    static void PutInt(TSmartListItem *AItem, std::int32_t AColumn, std::uint32_t AValue);
    static void PutDateTime(TSmartListItem *AItem, std::int32_t AColumn, TDateTime AValue);
    static void PutText(TSmartListItem *AItem, std::int32_t AColumn, const QString &AValue);
    static bool GetCurr(TSmartListItem *AItem, std::int32_t AColumn, Currency &AValue);
    static bool GetInt(TSmartListItem *AItem, std::int32_t AColumn, std::uint32_t &AValue);
    static bool GetDateTime(TSmartListItem *AItem, std::int32_t AColumn, TDateTime &AValue);

    // OnNewObject again for an item whose stage the user changed, then its row anew.
    void ReapplyDefaults(TSmartListItem *AItem, std::uint32_t AStageBefore, std::uint32_t AStageAfter);
};

class TTravelsFrame : public TTripItemFrame
{
    Q_OBJECT

public:
    explicit TTravelsFrame(QWidget *AOwner = nullptr);

    std::int32_t FRouteCol = -1;
    std::int32_t FBeginCol = -1;
    std::int32_t FEndCol = -1;
    std::int32_t FInvoicedCostCol = -1;
    std::int32_t FCalculatedCostCol = -1;
    std::int32_t FCurrencyCol = -1;
    std::int32_t FStageCol = -1;
    TTravelsList *FTravels = nullptr;

    QPushButton *BSort = nullptr;

    TTrip *Trip() override;
    void UpdateColumnIndexes() override;
    virtual void CreateReturnTravel(TSmartListView *ASender, TSmartListItem *AItem, TSmartListUserAction *AAction);

    void SetObjectList(TBasicObjectList *AList) override;
    bool AcceptsObject(TBasicDataObject *AObject) override;
    bool InitNewObject(TBasicDataObject *AObject) override;
    void SetupColumns() override;
    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
    void PrepareNewItem(TBasicDataObject *ASource, TBasicDataObject *ATarget) override;
    void InitPickedObject(TBasicDataObject *AObject, bool &AAccept) override;

public slots:
    void BSortClick();

private:
    TSmartListImageList FTravelImages;
    bool FPrepared = false; // the last picked source made a leg
};

class TStaysFrame : public TTripItemFrame
{
    Q_OBJECT

public:
    explicit TStaysFrame(QWidget *AOwner = nullptr);

    std::int32_t FPlaceCol = -1;
    std::int32_t FInvoicedCostCol = -1;
    std::int32_t FCalculatedCostCol = -1;
    std::int32_t FCurrencyCol = -1;
    std::int32_t FStageCol = -1;
    TStaysList *FStays = nullptr;

    TTrip *Trip() override;
    void UpdateColumnIndexes() override;
    virtual void SetSettlementKind(std::uint32_t AKind);

    void SetObjectList(TBasicObjectList *AList) override;
    bool AcceptsObject(TBasicDataObject *AObject) override;
    bool InitNewObject(TBasicDataObject *AObject) override;
    void SetupColumns() override;
    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
};

class TAllowancesFrame : public TTripItemFrame
{
    Q_OBJECT

public:
    explicit TAllowancesFrame(QWidget *AOwner = nullptr);

    std::int32_t FAmountCol = -1;
    std::int32_t FCurrencyCol = -1;
    std::int32_t FStageCol = -1;
    TAllowancesList *FAllowances = nullptr;

    TTrip *Trip() override;
    void UpdateColumnIndexes() override;

    void SetObjectList(TBasicObjectList *AList) override;
    void SetupColumns() override;
    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
};

class TLocalTravelsFrame : public TTripItemFrame
{
    Q_OBJECT

public:
    explicit TLocalTravelsFrame(QWidget *AOwner = nullptr);

    std::int32_t FInvoicedCostCol = -1;
    std::int32_t FCalculatedCostCol = -1;
    std::int32_t FCurrencyCol = -1;
    std::int32_t FStageCol = -1;
    TLocalTravelsList *FLocalTravels = nullptr;

    TTrip *Trip() override;
    void UpdateColumnIndexes() override;
    virtual void SetSettlementKind(std::uint32_t AKind);

    void SetObjectList(TBasicObjectList *AList) override;
    bool AcceptsObject(TBasicDataObject *AObject) override;
    bool InitNewObject(TBasicDataObject *AObject) override;
    void SetupColumns() override;
    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
};
