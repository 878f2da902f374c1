/*
 * Shows a trip's legs, stays, allowances and local travels as editable grids and moves values
 * between grid rows and the trip's objects. A common base builds columns and skips the ones a
 * layout leaves out, while four derived frames map the fields of their own object type.
 * SetObjectList ties a frame to a list of the trip, SetupColumns lays out the grid for the
 * settlement kind and the trip's kind, ObjectToItem fills a row and ItemToObject writes it back.
 * Column positions come from the rules, with a negative index for a hidden column, so columns must
 * be added in the order the rules number them. Where a stored stage change calls for it, the new
 * stage's defaults are put into the object and shown in the row again.
 */
#include "TripItemFrames.h"

#include "AllowanceWnds.h"
#include "LocalTravelsCostWnd.h"
#include "MessageBoxPrompter.h"
#include "StayCostWnds.h"
#include "TravelCostWnd.h"
#include "TripColumns.h"
#include "TripDialogs.h"

#include "rules/ItemDialogs.h"
#include "rules/ItemFrames.h"
#include "shell/GuardedApplication.h"

#include "bindings/Geometrics.h"
#include "bindings/Guitransl.h"
#include "shell/WaitCursor.h"
#include "tripmodel/Tvdata.h"
#include "windows/ColumnTexts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <numeric>

namespace {

// The rows a trip grid shows without scrolling on its own.
constexpr int KTripRowsKept = 12;

// The ratios rescaled to fill the list's width, keeping their proportions.
std::vector<double> Normalized(std::vector<double> ARatios)
{
    // An empty set has no proportions to scale, so it goes back before its data pointer reaches
    // the library.
    if (ARatios.empty())
        return ARatios;
    // The library function is reached through a pointer that may be null. It rescales the vector's
    // own data in place to a total of 1.0.
    if (Geom_NormalizeDoublePrecisionSet) {
        Geom_NormalizeDoublePrecisionSet(ARatios.data(), static_cast<std::uint32_t>(ARatios.size()), 1.0);
        return ARatios;
    }
    // The geometry library is loaded at start-up; without it the plain proportion does.
    const double sum = std::accumulate(ARatios.begin(), ARatios.end(), 0.0);
    // A sum of zero leaves the ratios as they are and avoids a division by zero. With 0.29, 0.17,
    // 0.17, 0.10, 0.08, 0.17 and 0.08 the sum is 1.06, so the first ratio becomes about 0.274.
    if (sum > 0)
        for (double &r : ARatios)
            r /= sum;
    return ARatios;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Common rules

TTripItemFrame::TTripItemFrame(QWidget *AOwner) : TObjectsFrame(AOwner)
{
    // A trip's legs, stays and allowances are read as a whole: the grid takes the room of all
    // the rows a trip commonly has, and a page short of it scrolls, rather than the grid
    // scrolling inside it with its last rows out of sight.
    FList->SetRowsKept(KTripRowsKept);
}

// The headers go off while FList still exists: the base part and the child widgets are destroyed
// after this body has run. BeginColumns also hides them before it takes the columns apart.
TTripItemFrame::~TTripItemFrame()
{
    FList->SetShowColumnHeaders(false);
}

// Puts the suggestion button in the place of the pick button, for frames whose rows are suggested
// rather than picked. It needs the button strip, SBPick and BAdd to exist, so the derived
// constructors call it after the base is built.
void TTripItemFrame::CreateSuggestButton()
{
    SBPick->setVisible(false);
    BSuggest = new QPushButton(QStringLiteral("Zaproponuj"), this);
    BSuggest->setObjectName(QStringLiteral("BSuggest"));
    // In a dialog an auto-default button could be triggered by Enter, which here would start a
    // suggestion while the user is typing.
    BSuggest->setAutoDefault(false);
    BSuggest->setMinimumWidth(102);
    // Hiding SBPick does not take it out of the layout, so its index still marks the place.
    ButtonStrip->insertWidget(ButtonStrip->indexOf(SBPick) + 1, BSuggest);
    setTabOrder(BAdd, BSuggest);
    ConnectCommand(BSuggest, &QPushButton::clicked, this, &TTripItemFrame::BSuggestClick);
}

// The frame passes itself as the sender, so one handler can serve several frames. Without a
// handler the click does nothing.
void TTripItemFrame::BSuggestClick()
{
    if (OnSuggest)
        OnSuggest(this);
}

// Asks afresh at each call instead of keeping the answer, so a change of the trip's kind is seen
// at once. Trip() is null as long as no list is set, and that null is what the rule then receives.
bool TTripItemFrame::ForeignTrip()
{
    return Triprules::IsForeignTrip(Trip());
}

// Returns a copy of the shared context. Filling in a missing trip below therefore changes nothing
// for the others who use the context.
Triprules::TTripEditContext TTripItemFrame::EditContext()
{
    Triprules::TTripEditContext context;
    if (FContext)
        context = *FContext;
    // A trip named by the context wins; the trip of the frame's own list is the fallback, also
    // when no context was given.
    if (!context.Trip)
        context.Trip = Trip();
    return context;
}

// Replaces the stage names with those the rules give for the present context and this frame's
// objects. Clearing first keeps stages that are gone from staying in the choice.
void TTripItemFrame::LoadStageDictionary(TSmartListDictionary &ADictionary)
{
    ADictionary.Clear();
    for (const auto &[id, name] : Triprules::StageDictionary(EditContext(), FObjects))
        ADictionary.Add(static_cast<std::int32_t>(id), name);
}

// Start of each SetupColumns: takes down the old layout and refreshes the column indexes before
// the first column is added. The derived frame tests those indexes to decide which columns to add.
void TTripItemFrame::BeginColumns()
{
    // On the first set-up there is nothing to take down. Later the rows go before the columns they
    // have cells for, with the headers hidden in the meantime.
    if (FList->Columns()->Count() > 0) {
        FList->SetShowColumnHeaders(false);
        FList->Clear();
        FList->Columns()->Clear();
        FList->SetShowColumnHeaders(true);
    }
    UpdateColumnIndexes();
    FList->AllowUp = false;
    FList->AllowDown = false;
}

TSmartListColumn *TTripItemFrame::AddColumn(const char *ACaptionKey, TDataType AType, Qt::Alignment AAlignment)
{
    TSmartListColumn *column = AddAliasColumn(FList, ACaptionKey, AType);
    column->SetAlignment(AAlignment);
    return column;
}

// A column whose value is changed through a dialog: typing in the cell is off and the cell shows a
// button instead.
TSmartListColumn *TTripItemFrame::AddEditButtonColumn(const char *ACaptionKey, TDataType AType,
                                                      Qt::Alignment AAlignment, TSmartListEditDialog *ADialog)
{
    TSmartListColumn *column = AddColumn(ACaptionKey, AType, AAlignment);
    column->Editable = false;
    column->ShowEditButton = true;
    column->EditButtonPicture = 3;
    column->EditDialog = ADialog;
    return column;
}

void TTripItemFrame::AddCurrencyColumn(const char *ACaptionKey)
{
    AddCurrencyPickColumn(FList, ACaptionKey)->SetAlignment(Qt::AlignCenter);
}

// The cell holds the stage's number and the combo list shows its name. The names are a snapshot
// taken here, so a later change of the stages needs the dictionary loaded again.
void TTripItemFrame::AddStageColumn(const char *ACaptionKey)
{
    TSmartListColumn *column = AddColumn(ACaptionKey, dtInt, Qt::AlignLeft);
    column->EditMode = emComboList;
    LoadStageDictionary(column->Dictionary());
}

void TTripItemFrame::AddActionsColumn()
{
    AddColumn(nullptr, dtActions, Qt::AlignCenter);
}

// A negative index means the present layout has no such column, and the value is dropped. Thanks
// to this ObjectToItem can pass all its fields without asking which columns are shown; the other
// Put methods keep the same rule.
void TTripItemFrame::PutCurr(TSmartListItem *AItem, std::int32_t AColumn, Currency AValue)
{
    if (AColumn >= 0)
        AItem->SetValues(AColumn, TSmartListValue::Curr(AValue));
}

void TTripItemFrame::PutInt(TSmartListItem *AItem, std::int32_t AColumn, std::uint32_t AValue)
{
    if (AColumn >= 0)
        AItem->SetValues(AColumn, TSmartListValue::Int(AValue));
}

void TTripItemFrame::PutDateTime(TSmartListItem *AItem, std::int32_t AColumn, TDateTime AValue)
{
    if (AColumn >= 0)
        AItem->SetValues(AColumn, TSmartListValue::DateTime(AValue));
}

void TTripItemFrame::PutText(TSmartListItem *AItem, std::int32_t AColumn, const QString &AValue)
{
    if (AColumn >= 0)
        AItem->SetValues(AColumn, TSmartListValue::Text(AValue));
}

// The counterpart of PutCurr: false means the column is not shown and AValue is left untouched.
// The caller must then keep the object's field, or a hidden column would overwrite it with a stale
// value; with FStageCol at -1, for example, the stage stays as it was.
bool TTripItemFrame::GetCurr(TSmartListItem *AItem, std::int32_t AColumn, Currency &AValue)
{
    if (AColumn < 0)
        return false;
    AValue = AItem->GetValues(AColumn).AsCurr();
    return true;
}

bool TTripItemFrame::GetInt(TSmartListItem *AItem, std::int32_t AColumn, std::uint32_t &AValue)
{
    if (AColumn < 0)
        return false;
    AValue = static_cast<std::uint32_t>(AItem->GetValues(AColumn).AsInt());
    return true;
}

bool TTripItemFrame::GetDateTime(TSmartListItem *AItem, std::int32_t AColumn, TDateTime &AValue)
{
    if (AColumn < 0)
        return false;
    AValue = AItem->GetValues(AColumn).AsDateTime();
    return true;
}

// Called at the end of ItemToObject, when the row is already in the object. The rules decide from
// the kind of storing under way and from the stage before and after whether the defaults are set
// again, so storing a row need not reset amounts the user typed.
void TTripItemFrame::ReapplyDefaults(TSmartListItem *AItem, std::uint32_t AStageBefore, std::uint32_t AStageAfter)
{
    if (!Triprules::StageChangeReappliesDefaults(StoringChange(), AStageBefore, AStageAfter))
        return;
    // The inherited event without stamping the kind: the editor sets the new stage's rates.
    TObjectsFrame::InitNewObject(ItemObject(AItem));
    // The defaults have gone into the object alone. Without refreshing the row, its old cells
    // would overwrite them at the next ItemToObject.
    ObjectToItem(AItem);
}

// ---------------------------------------------------------------------------------------
// Travels

TTravelsFrame::TTravelsFrame(QWidget *AOwner) : TTripItemFrame(AOwner)
{
    setObjectName(QStringLiteral("TravelsFrame"));
    FPickMode = 1;
    // A copy of the common images, so the icon added for this frame does not show up in others.
    // The list is given a pointer to this member, which must live as long as the list uses it.
    FTravelImages = FImageList;
    FTravelImages.append(style()->standardIcon(QStyle::SP_BrowserReload));
    FList->ButtonImages = &FTravelImages;
    TSmartListUserAction *back = FList->UserActions()->Add();
    // The index of the icon appended above, which holds as long as the common list has exactly
    // four images. Adding an image there means raising this number.
    back->ImageIndex = 4;
    back->Hint = QStringLiteral("Utwórz przejazd w drugą stronę...");
    back->OnTrigger = [this](TSmartListView *ASender, TSmartListItem *AItem, TSmartListUserAction *AAction) {
        CreateReturnTravel(ASender, AItem, AAction);
    };

    BSort = new QPushButton(QStringLiteral("Sortuj"), this);
    BSort->setObjectName(QStringLiteral("BSort"));
    BSort->setAutoDefault(false);
    BSort->setMinimumWidth(78);
    ButtonStrip->insertWidget(ButtonStrip->indexOf(SBPick) + 1, BSort);
    setTabOrder(SBPick, BSort);
    ConnectCommand(BSort, &QPushButton::clicked, this, &TTravelsFrame::BSortClick);
}

TTrip *TTravelsFrame::Trip()
{
    return FTravels ? FTravels->GetTrip() : nullptr;
}

// Null detaches the frame. A list of another type is ignored and the frame keeps the one it had,
// so a caller cannot tell from here that its list was refused.
void TTravelsFrame::SetObjectList(TBasicObjectList *AList)
{
    if (!AList) {
        TObjectsFrame::SetObjectList(nullptr);
        FTravels = nullptr;
        return;
    }
    auto *travels = dynamic_cast<TTravelsList *>(AList);
    if (!travels || AList->GetType() != otTravel)
        return;
    TObjectsFrame::SetObjectList(AList);
    FTravels = travels;
}

// Invoiced and calculated legs live in one list, shown by two frames; the kind decides which frame
// a leg belongs to.
bool TTravelsFrame::AcceptsObject(TBasicDataObject *AObject)
{
    auto *leg = dynamic_cast<TTravel *>(AObject);
    return leg && static_cast<std::uint32_t>(leg->Kind) == FSettlementKind;
}

// The kind is stamped before the inherited call, so whoever sets the new leg's defaults there
// already knows which settlement it is for. Without the stamp AcceptsObject could turn the new leg
// away.
bool TTravelsFrame::InitNewObject(TBasicDataObject *AObject)
{
    if (auto *leg = dynamic_cast<TTravel *>(AObject))
        leg->Kind = FSettlementKind;
    return TObjectsFrame::InitNewObject(AObject);
}

// The rules give the positions for this settlement kind and trip kind. They must agree with the
// order in which SetupColumns adds the columns, or values land in the wrong cells.
void TTravelsFrame::UpdateColumnIndexes()
{
    const Triprules::TTravelColumns c = Triprules::TravelColumns(FSettlementKind, ForeignTrip());
    FRouteCol = c.Route;
    FBeginCol = c.Begin;
    FEndCol = c.End;
    FInvoicedCostCol = c.InvoicedCost;
    FCalculatedCostCol = c.CalculatedCost;
    FCurrencyCol = c.Currency;
    FStageCol = c.Stage;
}

// Adds the columns and their ratios in step, so both lists keep the same length whichever optional
// columns are shown. FSettlementKind has to be set before.
void TTravelsFrame::SetupColumns()
{
    BeginColumns();
    const bool invoices = FSettlementKind == ikInvoices;
    std::vector<double> ratios;
    AddEditButtonColumn("TRAVEL_ROUTE", dtStr, Qt::AlignLeft, TravelRouteEditWnd());
    ratios.push_back(invoices ? 0.29 : 0.33);
    AddColumn("TRAVEL_BEGIN", dtDateTime, Qt::AlignCenter);
    ratios.push_back(invoices ? 0.17 : 0.18);
    AddColumn("TRAVEL_END", dtDateTime, Qt::AlignCenter);
    ratios.push_back(invoices ? 0.17 : 0.18);
    if (FInvoicedCostCol >= 0) {
        AddColumn("TRAVEL_INVOICEDCOST", dtCurr, Qt::AlignRight);
        ratios.push_back(0.10);
    }
    if (FCalculatedCostCol >= 0) {
        AddEditButtonColumn("TRAVEL_CALCULATEDCOST", dtCurr, Qt::AlignRight, TravelCostWnd());
        ratios.push_back(0.12);
    }
    if (FCurrencyCol >= 0) {
        AddCurrencyColumn("TRAVEL_CURRENCY");
        ratios.push_back(0.08);
    }
    if (FStageCol >= 0) {
        AddStageColumn("TRAVEL_STAGE");
        ratios.push_back(0.17);
    }
    AddActionsColumn();
    ratios.push_back(0.08);
    // The sum depends on the optional columns and can pass 1, hence the rescaling; the other
    // frames pass their ratios as they are.
    SetColumnRatios(Normalized(ratios));
}

void TTravelsFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *leg = dynamic_cast<TTravel *>(ItemObject(AItem));
    if (!leg)
        return;
    UpdateColumnIndexes();
    // Three places are joined into one text, which ItemToObject does not read back. The route
    // changes in the leg itself, through the dialog of this column.
    PutText(AItem, FRouteCol, Triprules::RouteText(leg->From, leg->Via, leg->To));
    PutDateTime(AItem, FBeginCol, leg->Begin);
    PutDateTime(AItem, FEndCol, leg->End);
    PutCurr(AItem, FInvoicedCostCol, leg->InvoicedCost);
    PutCurr(AItem, FCalculatedCostCol, leg->CalculatedCost);
    PutInt(AItem, FCurrencyCol, leg->CurrencyId);
    PutInt(AItem, FStageCol, leg->Stage);
}

// Writes the shown cells into the leg and, if asked, checks it. A row without a leg counts as
// stored, so it does not hold up the others.
bool TTravelsFrame::ItemToObject(TSmartListItem *AItem, bool AValidate)
{
    auto *leg = dynamic_cast<TTravel *>(ItemObject(AItem));
    if (!leg)
        return true;
    UpdateColumnIndexes();
    TDateTime time = 0;
    Currency money;
    std::uint32_t id = 0;
    if (GetDateTime(AItem, FBeginCol, time))
        leg->Begin = time;
    if (GetDateTime(AItem, FEndCol, time))
        leg->End = time;
    if (GetCurr(AItem, FInvoicedCostCol, money))
        leg->InvoicedCost = money;
    if (GetCurr(AItem, FCalculatedCostCol, money))
        leg->CalculatedCost = money;
    if (GetInt(AItem, FCurrencyCol, id))
        leg->CurrencyId = id;
    if (GetInt(AItem, FStageCol, id))
        leg->Stage = id;
    // The check runs on the leg after the values have gone in, so a refused leg already holds
    // them. False tells the caller to stop at this row.
    if (AValidate) {
        const Triprules::TRulesMessage error = Triprules::ValidateLeg(leg);
        if (error) {
            TMessageBoxPrompter(this).ShowError(error);
            // Marks the cell to return to: the end time when it lies before the beginning, the
            // route for the other errors.
            FFailedColumn = error.Key == "ErrorEndLessThanBegin" ? FEndCol : FRouteCol;
            return false;
        }
    }
    return true;
}

// First half of picking a route: fills the new leg and remembers whether that worked.
// InitPickedObject reads the flag, so it must follow for the same object.
void TTravelsFrame::PrepareNewItem(TBasicDataObject *ASource, TBasicDataObject *ATarget)
{
    FPrepared = Triprules::PrepareLegFromRoute(Trip(), ASource, ATarget, FSettlementKind);
}

void TTravelsFrame::InitPickedObject(TBasicDataObject *AObject, bool &AAccept)
{
    // A source that made no leg (not a route) is left out.
    if (!FPrepared) {
        AAccept = false;
        return;
    }
    // The flag is used up here, so one successful preparation cannot let a later pick through.
    FPrepared = false;
    TObjectsFrame::InitPickedObject(AObject, AAccept);
}

void TTravelsFrame::CreateReturnTravel(TSmartListView *, TSmartListItem *AItem, TSmartListUserAction *)
{
    auto *leg = dynamic_cast<TTravel *>(ItemObject(AItem));
    if (!leg)
        return;
    // The copy is made from what the row shows: an open editor and the row's cells go into
    // the leg first.
    for (int i = 0; i < AItem->CellCount(); ++i)
        if (AItem->Cells(i)->Editing())
            AItem->Cells(i)->EndEditing();
    // Stored without the check: a leg that is not yet complete can still be turned round, and no
    // error box appears.
    ItemToObject(AItem, false);
    // A null answer means no leg was made, and the grid stays as it is. Otherwise the leg still
    // needs its row, which is added and opened for editing before the addition is announced.
    TTravel *back = Triprules::CreateReturnTravel(FTravels, leg);
    if (!back)
        return;
    TSmartListItem *item = AddItem(back);
    StartEditingItem(item);
    DoObjectAdded(back);
}

void TTravelsFrame::BSortClick()
{
    if (!FTravels)
        return;
    const TWaitCursor wait;
    // Sorting works on the legs and the redraw fills the rows from them, so cells not yet stored
    // would lose their typed values without this. Unfinished rows are accepted, as order is all
    // that is asked for.
    StoreAllItems(false);
    Triprules::SortLegsOfKind(FTravels, FSettlementKind);
    RedrawList();
}

// ---------------------------------------------------------------------------------------
// Stays

TStaysFrame::TStaysFrame(QWidget *AOwner) : TTripItemFrame(AOwner)
{
    setObjectName(QStringLiteral("StaysFrame"));
    CreateSuggestButton();
    // Rows are to be stored as they change, which the travels frame does not ask for. A new stage
    // can then reach ReapplyDefaults while the user is still in the row.
    FStoreOnChange = true;
}

TTrip *TStaysFrame::Trip()
{
    return FStays ? FStays->GetTrip() : nullptr;
}

// Suggestions are offered for lump sums alone. The columns are not rebuilt here, so SetupColumns
// must run before rows are loaded for the new kind.
void TStaysFrame::SetSettlementKind(std::uint32_t AKind)
{
    FSettlementKind = AKind;
    BSuggest->setVisible(AKind == ikLumpSum);
}

void TStaysFrame::SetObjectList(TBasicObjectList *AList)
{
    if (!AList) {
        TObjectsFrame::SetObjectList(nullptr);
        FStays = nullptr;
        return;
    }
    auto *stays = dynamic_cast<TStaysList *>(AList);
    if (!stays || AList->GetType() != otStay)
        return;
    TObjectsFrame::SetObjectList(AList);
    FStays = stays;
}

bool TStaysFrame::AcceptsObject(TBasicDataObject *AObject)
{
    auto *stay = dynamic_cast<TStay *>(AObject);
    return stay && static_cast<std::uint32_t>(stay->Kind) == FSettlementKind;
}

bool TStaysFrame::InitNewObject(TBasicDataObject *AObject)
{
    if (auto *stay = dynamic_cast<TStay *>(AObject))
        stay->Kind = FSettlementKind;
    return TObjectsFrame::InitNewObject(AObject);
}

void TStaysFrame::UpdateColumnIndexes()
{
    const Triprules::TStayColumns c = Triprules::StayColumns(FSettlementKind, ForeignTrip());
    FPlaceCol = c.Place;
    FInvoicedCostCol = c.InvoicedCost;
    FCalculatedCostCol = c.CalculatedCost;
    FCurrencyCol = c.Currency;
    FStageCol = c.Stage;
}

void TStaysFrame::SetupColumns()
{
    BeginColumns();
    std::vector<double> ratios{0.25};
    // Runs parallel to the ratios, one entry for each column added: 0 goes with left-aligned
    // columns, 1 with right-aligned and 2 with centred ones. A new column needs an entry in both
    // lists.
    std::vector<std::uint8_t> alignments{0};
    AddColumn("STAY_PLACE", dtStr, Qt::AlignLeft);
    if (FInvoicedCostCol >= 0) {
        AddEditButtonColumn("STAY_INVOICEDCOST", dtCurr, Qt::AlignRight, InvoicedStayCostWnd());
        ratios.push_back(0.12);
        alignments.push_back(1);
    }
    if (FCalculatedCostCol >= 0) {
        // The column starts with the dialog of the trip's kind; ObjectToItem then sets the one
        // that fits the stage of the single stay.
        TSmartListEditDialog *dialog = ForeignTrip() ? static_cast<TSmartListEditDialog *>(ForeignStayCostWnd())
                                                     : static_cast<TSmartListEditDialog *>(DomesticStayCostWnd());
        AddEditButtonColumn("STAY_CALCULATEDCOST", dtCurr, Qt::AlignRight, dialog);
        ratios.push_back(0.12);
        alignments.push_back(1);
    }
    AddCurrencyColumn("STAY_CURRENCY");
    ratios.push_back(0.08);
    alignments.push_back(2);
    if (FStageCol >= 0) {
        AddStageColumn("STAY_STAGE");
        ratios.push_back(0.16);
        alignments.push_back(0);
    }
    AddActionsColumn();
    ratios.push_back(0.04);
    alignments.push_back(2);
    SetColumnRatios(ratios);
    SetColumnAlignments(alignments);
}

void TStaysFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *stay = dynamic_cast<TStay *>(ItemObject(AItem));
    if (!stay)
        return;
    UpdateColumnIndexes();
    ShowColumnText(AItem, FPlaceCol, stay->Place);
    PutCurr(AItem, FInvoicedCostCol, stay->InvoicedCost);
    PutCurr(AItem, FCalculatedCostCol, stay->CalculatedCost);
    PutInt(AItem, FCurrencyCol, stay->CurrencyId);
    PutInt(AItem, FStageCol, stay->Stage);
    // One trip can need both dialogs, as the choice depends on the stage too. The bounds check
    // covers a hidden column and a row with fewer cells than the layout expects.
    if (FCalculatedCostCol >= 0 && FCalculatedCostCol < AItem->CellCount()) {
        const bool domestic = Triprules::OpensDomesticDialog(Trip(), stay->Stage);
        AItem->Cells(FCalculatedCostCol)
            ->SetEditDialog(domestic ? static_cast<TSmartListEditDialog *>(DomesticStayCostWnd())
                                     : static_cast<TSmartListEditDialog *>(ForeignStayCostWnd()));
    }
}

bool TStaysFrame::ItemToObject(TSmartListItem *AItem, bool AValidate)
{
    auto *stay = dynamic_cast<TStay *>(ItemObject(AItem));
    if (!stay)
        return true;
    UpdateColumnIndexes();
    // Kept before the cells overwrite it, as ReapplyDefaults compares the two stages.
    const std::uint32_t stageBefore = stay->Stage;
    Currency money;
    std::uint32_t id = 0;
    if (FPlaceCol >= 0)
        stay->Place = AItem->GetValues(FPlaceCol).AsText();
    if (GetCurr(AItem, FInvoicedCostCol, money))
        stay->InvoicedCost = money;
    if (GetCurr(AItem, FCalculatedCostCol, money))
        stay->CalculatedCost = money;
    if (GetInt(AItem, FCurrencyCol, id))
        stay->CurrencyId = id;
    if (GetInt(AItem, FStageCol, id))
        stay->Stage = id;
    if (AValidate) {
        const Triprules::TRulesMessage error = Triprules::ValidateStay(stay);
        if (error) {
            TMessageBoxPrompter(this).ShowError(error);
            FFailedColumn = FPlaceCol;
            return false;
        }
    }
    // Invoiced stays keep their amounts when the stage changes. A stay refused above has already
    // returned, so it gets no new defaults.
    if (FSettlementKind == ikLumpSum)
        ReapplyDefaults(AItem, stageBefore, stay->Stage);
    return true;
}

// ---------------------------------------------------------------------------------------
// Allowances

TAllowancesFrame::TAllowancesFrame(QWidget *AOwner) : TTripItemFrame(AOwner)
{
    setObjectName(QStringLiteral("AllowancesFrame"));
    CreateSuggestButton();
    FStoreOnChange = true;
}

TTrip *TAllowancesFrame::Trip()
{
    return FAllowances ? FAllowances->GetTrip() : nullptr;
}

void TAllowancesFrame::SetObjectList(TBasicObjectList *AList)
{
    if (!AList) {
        TObjectsFrame::SetObjectList(nullptr);
        FAllowances = nullptr;
        return;
    }
    auto *allowances = dynamic_cast<TAllowancesList *>(AList);
    if (!allowances || AList->GetType() != otAllowance)
        return;
    TObjectsFrame::SetObjectList(AList);
    FAllowances = allowances;
}

// Allowances have no settlement kind, so the trip's kind alone decides the layout.
void TAllowancesFrame::UpdateColumnIndexes()
{
    const Triprules::TAllowanceColumns c = Triprules::AllowanceColumns(ForeignTrip());
    FAmountCol = c.Amount;
    FCurrencyCol = c.Currency;
    FStageCol = c.Stage;
}

void TAllowancesFrame::SetupColumns()
{
    BeginColumns();
    TSmartListEditDialog *dialog = ForeignTrip() ? static_cast<TSmartListEditDialog *>(ForeignAllowanceWnd())
                                                 : static_cast<TSmartListEditDialog *>(DomesticAllowanceWnd());
    AddEditButtonColumn("ALLOWANCE_AMOUNT", dtCurr, Qt::AlignRight, dialog);
    AddCurrencyColumn("ALLOWANCE_CURRENCY");
    // Amount and currency are there in both layouts. Without a stage the ratios add up to 0.25 +
    // 0.17 + 0.08 = 0.50, with one to 0.87, and they are passed on without rescaling.
    std::vector<double> ratios{0.25, 0.17};
    if (FStageCol >= 0) {
        AddStageColumn("ALLOWANCE_STAGE");
        ratios.push_back(0.37);
    }
    AddActionsColumn();
    ratios.push_back(0.08);
    SetColumnRatios(ratios);
}

void TAllowancesFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *allowance = dynamic_cast<TAllowance *>(ItemObject(AItem));
    if (!allowance)
        return;
    UpdateColumnIndexes();
    PutCurr(AItem, FAmountCol, allowance->Amount);
    PutInt(AItem, FCurrencyCol, allowance->CurrencyId);
    PutInt(AItem, FStageCol, allowance->Stage);
    // The dialog follows the stage of this allowance, so it is chosen again whenever the row is
    // filled, including after ReapplyDefaults.
    if (FAmountCol >= 0 && FAmountCol < AItem->CellCount()) {
        const bool domestic = Triprules::OpensDomesticDialog(Trip(), allowance->Stage);
        AItem->Cells(FAmountCol)
            ->SetEditDialog(domestic ? static_cast<TSmartListEditDialog *>(DomesticAllowanceWnd())
                                     : static_cast<TSmartListEditDialog *>(ForeignAllowanceWnd()));
    }
}

// The validation flag is not used: an allowance is stored without a check and a row is never
// refused.
bool TAllowancesFrame::ItemToObject(TSmartListItem *AItem, bool)
{
    auto *allowance = dynamic_cast<TAllowance *>(ItemObject(AItem));
    if (!allowance)
        return true;
    UpdateColumnIndexes();
    const std::uint32_t stageBefore = allowance->Stage;
    Currency money;
    std::uint32_t id = 0;
    if (GetCurr(AItem, FAmountCol, money))
        allowance->Amount = money;
    if (GetInt(AItem, FCurrencyCol, id))
        allowance->CurrencyId = id;
    if (GetInt(AItem, FStageCol, id))
        allowance->Stage = id;
    ReapplyDefaults(AItem, stageBefore, allowance->Stage);
    return true;
}

// ---------------------------------------------------------------------------------------
// Local travels

TLocalTravelsFrame::TLocalTravelsFrame(QWidget *AOwner) : TTripItemFrame(AOwner)
{
    setObjectName(QStringLiteral("LocalTravelsFrame"));
    CreateSuggestButton();
    FStoreOnChange = true;
}

TTrip *TLocalTravelsFrame::Trip()
{
    return FLocalTravels ? FLocalTravels->GetTrip() : nullptr;
}

// Works like the stays frame: the button follows the kind, while the columns wait for the next
// SetupColumns.
void TLocalTravelsFrame::SetSettlementKind(std::uint32_t AKind)
{
    FSettlementKind = AKind;
    BSuggest->setVisible(AKind == ikLumpSum);
}

void TLocalTravelsFrame::SetObjectList(TBasicObjectList *AList)
{
    if (!AList) {
        TObjectsFrame::SetObjectList(nullptr);
        FLocalTravels = nullptr;
        return;
    }
    auto *locals = dynamic_cast<TLocalTravelsList *>(AList);
    if (!locals || AList->GetType() != otLocalTravel)
        return;
    TObjectsFrame::SetObjectList(AList);
    FLocalTravels = locals;
}

bool TLocalTravelsFrame::AcceptsObject(TBasicDataObject *AObject)
{
    auto *local = dynamic_cast<TLocalTravel *>(AObject);
    return local && static_cast<std::uint32_t>(local->Kind) == FSettlementKind;
}

bool TLocalTravelsFrame::InitNewObject(TBasicDataObject *AObject)
{
    if (auto *local = dynamic_cast<TLocalTravel *>(AObject))
        local->Kind = FSettlementKind;
    return TObjectsFrame::InitNewObject(AObject);
}

void TLocalTravelsFrame::UpdateColumnIndexes()
{
    const Triprules::TLocalTravelColumns c = Triprules::LocalTravelColumns(FSettlementKind, ForeignTrip());
    FInvoicedCostCol = c.InvoicedCost;
    FCalculatedCostCol = c.CalculatedCost;
    FCurrencyCol = c.Currency;
    FStageCol = c.Stage;
}

void TLocalTravelsFrame::SetupColumns()
{
    BeginColumns();
    if (FInvoicedCostCol >= 0)
        AddColumn("LOCALTRAVEL_INVOICEDCOST", dtCurr, Qt::AlignRight);
    if (FCalculatedCostCol >= 0) {
        TLocalTravelsCostWnd *dialog = LocalTravelsCostWnd();
        // The dialog learns the trip's kind when the columns are set up and not row by row, so a
        // change of that kind calls for SetupColumns again.
        dialog->FTripType = ForeignTrip() ? tkForeign : tkDomestic;
        AddEditButtonColumn("LOCALTRAVEL_CALCULATEDCOST", dtCurr, Qt::AlignRight, dialog);
    }
    AddCurrencyColumn("LOCALTRAVEL_CURRENCY");
    // The first two ratios stand for one cost column and the currency, which fits layouts that
    // show just one of the two costs. With a stage the sum is 0.24 + 0.18 + 0.34 + 0.08 = 0.84.
    std::vector<double> ratios{0.24, 0.18};
    if (FStageCol >= 0) {
        AddStageColumn("LOCALTRAVEL_STAGE");
        ratios.push_back(0.34);
    }
    AddActionsColumn();
    ratios.push_back(0.08);
    SetColumnRatios(ratios);
}

void TLocalTravelsFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *local = dynamic_cast<TLocalTravel *>(ItemObject(AItem));
    if (!local)
        return;
    UpdateColumnIndexes();
    PutCurr(AItem, FInvoicedCostCol, local->InvoicedCost);
    PutCurr(AItem, FCalculatedCostCol, local->CalculatedCost);
    PutInt(AItem, FCurrencyCol, local->CurrencyId);
    PutInt(AItem, FStageCol, local->Stage);
}

// Stores without a check, as for allowances, and returns true in every case.
bool TLocalTravelsFrame::ItemToObject(TSmartListItem *AItem, bool)
{
    auto *local = dynamic_cast<TLocalTravel *>(ItemObject(AItem));
    if (!local)
        return true;
    UpdateColumnIndexes();
    const std::uint32_t stageBefore = local->Stage;
    Currency money;
    std::uint32_t id = 0;
    if (GetCurr(AItem, FInvoicedCostCol, money))
        local->InvoicedCost = money;
    if (GetCurr(AItem, FCalculatedCostCol, money))
        local->CalculatedCost = money;
    if (GetInt(AItem, FCurrencyCol, id))
        local->CurrencyId = id;
    if (GetInt(AItem, FStageCol, id))
        local->Stage = id;
    // Not limited to lump sums as for stays: here the rules alone decide, for invoiced local
    // travels too.
    ReapplyDefaults(AItem, stageBefore, local->Stage);
    return true;
}
