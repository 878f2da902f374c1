/*
 * Fills four list frames of a trip: advances, other expenses, vehicles and destinations, each
 * showing one object list as rows of FList. SetObjectList admits a list of the matching kind,
 * SetupColumns lays out the columns in the order of the enums below, ObjectToItem writes an object
 * into its row and ItemToObject takes the row back. The first three frames are edited in their
 * cells. Destinations are changed in a shared modal window instead, so there ItemToObject only
 * checks and the row is refreshed after the window closes.
 */
#include "TripListFrames.h"

#include "MessageBoxPrompter.h"
#include "SmallTripWnds.h"
#include "DictionaryListWnds.h"
#include "TripColumns.h"
#include "TripDialogs.h"
#include "rules/TripItemDefaults.h"
#include "shell/GuardedApplication.h"

#include "base/ScopeExit.h"
#include "shell/core/AppSettings.h"
#include "tripmodel/Tvdata.h"
#include "windows/ColumnTexts.h"

#include <QPushButton>
#include <QToolButton>

namespace {

// Column indexes by position: they must follow the order of the AddAliasColumn and
// AddCurrencyPickColumn calls in SetupColumns. A column inserted there without a constant here
// would shift every later cell, so a description could land under another caption. The actions
// column comes last and holds no value, so it has no constant.
enum TDownpaymentColumn {
    dcAmount,
    dcCurrency,
    dcBeforeTravel,
    dcDescription
};
enum TExpenseColumn {
    ecAmount,
    ecCurrency,
    ecDescription
};
enum TVehicleColumn {
    vcCategory,
    vcRegNo,
    vcOwner
};
enum TDestinationColumn {
    tcPlace,
    tcCountry
};

} // namespace

// ---------------------------------------------------------------------------------------
// Advances

TDownpaymentsFrame::TDownpaymentsFrame(QWidget *AOwner) : TObjectsFrame(AOwner)
{
    setObjectName(QStringLiteral("DownpaymentsFrame"));
    SBPick->setVisible(false);
}

TDownpaymentsFrame::~TDownpaymentsFrame()
{
    FList->SetShowColumnHeaders(false);
}

void TDownpaymentsFrame::SetObjectList(TBasicObjectList *AList)
{
    // A list of another kind is ignored and the frame keeps the one it had; null passes through,
    // so the frame can be emptied.
    if (!AList || AList->GetType() == otDownpayment)
        TObjectsFrame::SetObjectList(AList);
}

void TDownpaymentsFrame::SetupColumns()
{
    // Columns are built once. A repeated call must stop here, or a second set would be appended
    // after the first.
    if (FList->Columns()->Count() > 0)
        return;
    AddAliasColumn(FList, "DOWNPAYMENT_AMOUNT", dtCurr);
    AddCurrencyPickColumn(FList, "DOWNPAYMENT_CURRENCY");
    TSmartListColumn *before = AddAliasColumn(FList, "DOWNPAYMENT_BEFORETRAVEL", dtBool);
    before->EditMode = emCombo;
    AddAliasColumn(FList, "DOWNPAYMENT_DESCRIPTION", dtStr);
    AddAliasColumn(FList, nullptr, dtActions);
    FList->AllowUp = false;
    FList->AllowDown = false;
    // One share of the width per column, the actions column included: 0.21 + 0.19 + 0.17 + 0.34 +
    // 0.09 = 1. A new column needs its own entry here and in the alignments below.
    SetColumnRatios({0.21, 0.19, 0.17, 0.34, 0.09});
    SetColumnAlignments({1, 2, 2, 0, 2});
}

void TDownpaymentsFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *d = dynamic_cast<TDownpayment *>(ItemObject(AItem));
    if (!d)
        return;
    AItem->SetValues(dcAmount, TSmartListValue::Curr(d->Amount));
    AItem->SetValues(dcCurrency, TSmartListValue::Int(d->CurrencyId));
    AItem->SetValues(dcBeforeTravel, TSmartListValue::Bool(d->BeforeTravel));
    ShowColumnText(AItem, dcDescription, d->Description);
}

// Nothing is validated for an advance, so the second parameter stays unnamed and the cells are
// stored as they stand, a zero amount included. A row without an advance also answers true, so it
// does not hold up the caller.
bool TDownpaymentsFrame::ItemToObject(TSmartListItem *AItem, bool)
{
    auto *d = dynamic_cast<TDownpayment *>(ItemObject(AItem));
    if (!d)
        return true;
    d->Amount = AItem->GetValues(dcAmount).AsCurr();
    d->CurrencyId = static_cast<std::uint32_t>(AItem->GetValues(dcCurrency).AsInt());
    d->BeforeTravel = AItem->GetValues(dcBeforeTravel).AsBool();
    d->Description = AItem->GetValues(dcDescription).AsText();
    return true;
}

// ---------------------------------------------------------------------------------------
// Other expenses

TGenericExpensesFrame::TGenericExpensesFrame(QWidget *AOwner) : TObjectsFrame(AOwner)
{
    setObjectName(QStringLiteral("GenericExpensesFrame"));
    SBPick->setVisible(false);
}

TGenericExpensesFrame::~TGenericExpensesFrame()
{
    FList->SetShowColumnHeaders(false);
}

void TGenericExpensesFrame::SetObjectList(TBasicObjectList *AList)
{
    if (!AList || AList->GetType() == otGenericExpense)
        TObjectsFrame::SetObjectList(AList);
}

void TGenericExpensesFrame::SetupColumns()
{
    // The same build-once guard as for advances: the indexes of TExpenseColumn hold only for a
    // single set of columns.
    if (FList->Columns()->Count() > 0)
        return;
    AddAliasColumn(FList, "GENERICEXPENSE_AMOUNT", dtCurr);
    AddCurrencyPickColumn(FList, "GENERICEXPENSE_CURRENCY");
    AddAliasColumn(FList, "GENERICEXPENSE_DESCRIPTION", dtStr);
    AddAliasColumn(FList, nullptr, dtActions);
    FList->AllowUp = false;
    FList->AllowDown = false;
    SetColumnRatios({0.20, 0.16, 0.56, 0.08});
    SetColumnAlignments({1, 2, 0, 2});
}

void TGenericExpensesFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *e = dynamic_cast<TGenericExpense *>(ItemObject(AItem));
    if (!e)
        return;
    AItem->SetValues(ecAmount, TSmartListValue::Curr(e->Amount));
    AItem->SetValues(ecCurrency, TSmartListValue::Int(e->CurrencyId));
    ShowColumnText(AItem, ecDescription, e->Description);
}

// Takes over all three cells unchecked; an empty description or zero amount is accepted.
bool TGenericExpensesFrame::ItemToObject(TSmartListItem *AItem, bool)
{
    auto *e = dynamic_cast<TGenericExpense *>(ItemObject(AItem));
    if (!e)
        return true;
    e->Amount = AItem->GetValues(ecAmount).AsCurr();
    e->CurrencyId = static_cast<std::uint32_t>(AItem->GetValues(ecCurrency).AsInt());
    e->Description = AItem->GetValues(ecDescription).AsText();
    return true;
}

// ---------------------------------------------------------------------------------------
// Means of transport

TVehiclesFrame::TVehiclesFrame(QWidget *AOwner) : TObjectsFrame(AOwner)
{
    // The pick button is left as the base frame sets it, while the two frames above hide theirs.
    setObjectName(QStringLiteral("VehiclesFrame"));
}

TVehiclesFrame::~TVehiclesFrame()
{
    FList->SetShowColumnHeaders(false);
}

void TVehiclesFrame::SetObjectList(TBasicObjectList *AList)
{
    if (!AList || AList->GetType() == otVehicle)
        TObjectsFrame::SetObjectList(AList);
}

void TVehiclesFrame::SetupColumns()
{
    if (FList->Columns()->Count() > 0)
        return;
    AddAliasColumn(FList, "VEHICLE_CATEGORY", dtStr);
    AddAliasColumn(FList, "VEHICLE_REGNO", dtStr);
    AddAliasColumn(FList, "VEHICLE_OWNER", dtStr);
    AddAliasColumn(FList, nullptr, dtActions);
    FList->AllowUp = false;
    FList->AllowDown = false;
    SetColumnRatios({0.37, 0.20, 0.35, 0.07});
    SetColumnAlignments({0, 2, 0, 2});
}

void TVehiclesFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *v = dynamic_cast<TVehicle *>(ItemObject(AItem));
    if (!v)
        return;
    ShowColumnText(AItem, vcCategory, v->Category);
    ShowColumnText(AItem, vcRegNo, v->RegNo);
    ShowColumnText(AItem, vcOwner, v->Owner);
}

bool TVehiclesFrame::ItemToObject(TSmartListItem *AItem, bool AValidate)
{
    auto *v = dynamic_cast<TVehicle *>(ItemObject(AItem));
    if (!v)
        return true;
    // The category is stored before it is checked, the other two cells only after the check has
    // passed. With AValidate set, a category of two spaces trims to nothing: the message appears,
    // FFailedColumn becomes 0 and the row is refused. Without AValidate the same text is accepted.
    v->Category = AItem->GetValues(vcCategory).AsText();
    if (AValidate && QString(v->Category).trimmed().isEmpty()) {
        TMessageBoxPrompter(this).ShowError({"VEHICLESFRAME", "ErrorNoCategory", {}});
        FFailedColumn = vcCategory;
        return false;
    }
    v->RegNo = AItem->GetValues(vcRegNo).AsText();
    v->Owner = AItem->GetValues(vcOwner).AsText();
    return true;
}

// ---------------------------------------------------------------------------------------
// Destinations

TDestinationsFrame::TDestinationsFrame(QWidget *AOwner) : TObjectsFrame(AOwner)
{
    setObjectName(QStringLiteral("DestinationsFrame"));
    FMultiPick = true;
    BAdd->setText(QStringLiteral("Dodaj..."));
    // Adding goes through the destination window instead of an empty row.
    disconnect(BAdd, &QPushButton::clicked, this, nullptr);
    // Must follow the disconnect, which drops every connection from this signal to the frame;
    // connected earlier, this handler would go with them.
    ConnectCommand(BAdd, &QPushButton::clicked, this, &TDestinationsFrame::BAddClick);
    TSmartListUserAction *edit = FList->UserActions()->Add();
    edit->ImageIndex = 3;
    edit->Hint = QStringLiteral("Edytuj...");
    // The lambda holds the bare frame pointer, so the action must not be triggered once the frame
    // is gone.
    edit->OnTrigger = [this](TSmartListView *ASender, TSmartListItem *AItem, TSmartListUserAction *AAction) {
        EditDestination(ASender, AItem, AAction);
    };
    // The destinations dictionary's pick window lives for the whole run, made before any frame.
    SetPickWnd(DestinationsPickWnd);
}

// Keeps FDestinations, the typed view of the list, in step with the base frame: both are set, both
// are cleared, or, for a list of another type, both stay as they were. The other methods reach the
// trip through it.
void TDestinationsFrame::SetObjectList(TBasicObjectList *AList)
{
    if (!AList) {
        TObjectsFrame::SetObjectList(nullptr);
        FDestinations = nullptr;
        return;
    }
    auto *destinations = dynamic_cast<TDestinationsList *>(AList);
    if (!destinations)
        return;
    TObjectsFrame::SetObjectList(AList);
    FDestinations = destinations;
}

void TDestinationsFrame::SetupColumns()
{
    // Unlike the other frames, this one rebuilds its columns on each call, which also loads the
    // country dictionary anew. The headers are switched off while the columns are cleared.
    if (FList->Columns()->Count() > 0) {
        FList->SetShowColumnHeaders(false);
        FList->Columns()->Clear();
        FList->SetShowColumnHeaders(true);
    }
    TSmartListColumn *place = AddAliasColumn(FList, nullptr, dtStr);
    place->SetCaption(QStringLiteral("Miejsce"));
    place->Editable = false;
    TSmartListColumn *country = AddAliasColumn(FList, nullptr, dtInt);
    country->SetCaption(QStringLiteral("Kraj"));
    country->Editable = false;
    country->SetAlignment(Qt::AlignCenter);
    // The cell carries the country's number, as ObjectToItem writes it; this dictionary gives the
    // column the entries to show for it.
    LoadDictionary(country->Dictionary(), CountriesDictionary()->GetDictionary());
    AddAliasColumn(FList, nullptr, dtActions)->SetAlignment(Qt::AlignCenter);
    FList->AllowUp = false;
    FList->AllowDown = false;
    SetColumnRatios({0.60, 0.25, 0.15});
}

void TDestinationsFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *d = dynamic_cast<TDestination *>(ItemObject(AItem));
    if (!d)
        return;
    AItem->SetValues(tcPlace, TSmartListValue::Text(d->Place));
    AItem->SetValues(tcCountry, TSmartListValue::Int(d->Country));
}

bool TDestinationsFrame::ItemToObject(TSmartListItem *AItem, bool AValidate)
{
    // The rows only show their destinations: the destination window changes them. A foreign
    // destination without a country would leave its items without rates and currency.
    auto *d = dynamic_cast<TDestination *>(ItemObject(AItem));
    TTrip *trip = FDestinations ? FDestinations->GetTrip() : nullptr;
    // Country 0 means none chosen. On a foreign trip such a row is refused with FFailedColumn 1;
    // on a domestic trip, or without AValidate, it passes.
    if (AValidate && d && Triprules::IsForeignTrip(trip) && static_cast<std::uint32_t>(d->Country) == 0) {
        TMessageBoxPrompter(this).ShowError({"TRIPWND", "ErrorNoDestinationCountry", {}});
        FFailedColumn = tcCountry;
        return false;
    }
    return true;
}

bool TDestinationsFrame::CanPick()
{
    // The window lists the destinations of the trip's kind: domestic or foreign.
    TTrip *trip = FDestinations ? FDestinations->GetTrip() : nullptr;
    // The kind is set before the base frame is asked, so its answer comes with the window already
    // switched to this trip. Without a trip the window keeps its former kind.
    if (auto *window = dynamic_cast<TDestinationsPickWnd *>(PickWnd()); window && trip)
        window->SetTripKind(static_cast<std::int32_t>(static_cast<std::uint32_t>(trip->Type)));
    return TObjectsFrame::CanPick();
}

// The new destination joins the list first and gets its row only when the window is accepted.
// Cancelling or an exception takes it out again, so no destination without a row stays behind.
void TDestinationsFrame::BAddClick()
{
    if (!FDestinations)
        return;
    TDestination *destination = FDestinations->AddNewItem();
    if (!destination)
        return;
    destination->FInserted = true;
    bool added = false;
    try {
        // Proposed before LoadControls, so that the window opens with this country already in the
        // destination.
        destination->Country = Triprules::ProposedForeignCountry(static_cast<std::uint32_t>(Settings()->Country()),
                                                                 static_cast<std::uint32_t>(Settings()->LastCountry()));
        TForeignDestinationTripWnd *window = ForeignDestinationTripWnd();
        window->FDestination = destination;
        // The shared window holds the destination for this opening only: it may go after it.
        const TScopeExit drop([window] { window->FDestination = nullptr; });
        window->LoadControls();
        // Declared after the scope exit above and therefore destroyed before it: the popup scope
        // ends while the window still has its destination.
        const TDynamicPopupScope popup(window, GetParentForm());
        if (window->ShowModal() == QDialog::Accepted) {
            AddExistingObject(destination);
            // Set only once the row exists. If AddExistingObject throws, the handler below removes
            // the destination instead.
            added = true;
        }
    } catch (...) {
        FDestinations->RemoveItem(destination);
        throw;
    }
    if (!added)
        FDestinations->RemoveItem(destination);
}

void TDestinationsFrame::EditDestination(TSmartListView *, TSmartListItem *AItem, TSmartListUserAction *)
{
    auto *destination = dynamic_cast<TDestination *>(ItemObject(AItem));
    if (!destination)
        return;
    TForeignDestinationTripWnd *window = ForeignDestinationTripWnd();
    window->FDestination = destination;
    const TScopeExit drop([window] { window->FDestination = nullptr; });
    window->LoadControls();
    const TDynamicPopupScope popup(window, GetParentForm());
    if (window->ShowModal() != QDialog::Accepted)
        return;
    // The window may have changed place and country together, so the change is reported with -1
    // rather than the index of one column.
    DoValueChanged(AItem, -1);
    // The former value is put back, not plain false: if an outer update had already set FUpdating,
    // it is still true afterwards. The handler does the same when ObjectToItem throws, or the flag
    // would stay raised.
    const bool former = FUpdating;
    FUpdating = true;
    try {
        ObjectToItem(AItem);
    } catch (...) {
        FUpdating = former;
        throw;
    }
    FUpdating = former;
}
