#pragma once

// The trip model: every entity of a company's dictionaries and trips, its lists, the
// calculations of lump sums, allowances and the per-currency summary, and the factory
// through which the core creates them.

#include "SmartListDictionary.h"
#include "TvdataIds.h"

#include "core/Datacore2.h"
#include "core/Datacore2Dictionaries.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TTrip;

// ---------------------------------------------------------------------------------------
// Model constants

// Daily allowance of a domestic trip, PLN.
inline constexpr Currency DomesticDailyRate = Currency::FromRaw(450000);
// PLN per km of vehicle categories 1 to 4: moped, motorcycle, car up to 900 cm3, car over 900 cm3.
inline constexpr Currency MileageRates[4] = {Currency::FromRaw(4200), Currency::FromRaw(6900), Currency::FromRaw(8900),
                                             Currency::FromRaw(11500)};
// The rate of a category 1 to 4; 0 for any other.
Currency MileageRate(std::uint32_t ACategory);

// Stage value predicates on an item's stage value and its trip's destinations mode. They are not
// each other's negation: with mode 1 a value other than 1 and 2 is neither.
bool IsDomesticStage(std::uint32_t AStage, std::uint32_t ADestinationsMode);
bool IsForeignBoundaryStage(std::uint32_t AStage, std::uint32_t ADestinationsMode);

// ---------------------------------------------------------------------------------------
// The typed list

template <class T, std::uint16_t TypeId, std::int32_t QueryId>
class TItemsListBase : public TBasicObjectList
{
public:
    TItemsListBase(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0,
                   std::int32_t AParentTypeColumn = 0)
        : TBasicObjectList(TypeId, AParent, ALinkColumn, AParentTypeColumn)
    {
        if (QueryId != 0)
            FQuery->SetObjectType(QueryId);
    }
    ~TItemsListBase() override = default;

    virtual T *Item(std::int32_t AIndex) { return dynamic_cast<T *>(GetItem(AIndex)); }
    virtual T *NotDeletedItem(std::int32_t AN) { return dynamic_cast<T *>(GetNotDeletedItem(AN)); }
    virtual T *AddNewItem() { return dynamic_cast<T *>(AddNew()); }
    virtual T *AddNewItemUndoable() { return dynamic_cast<T *>(AddNewUndoable()); }
    virtual T *AddNewItemInUndoStep(std::int32_t AStep) { return dynamic_cast<T *>(AddNewInUndoStep(AStep)); }
    virtual T *InsertNewItem(std::int32_t AIndex) { return dynamic_cast<T *>(InsertNew(AIndex)); }
    virtual T *InsertNewItemUndoable(std::int32_t AIndex) { return dynamic_cast<T *>(InsertNewUndoable(AIndex)); }
    virtual T *InsertNewItemInUndoStep(std::int32_t AIndex, std::int32_t AStep)
    {
        return dynamic_cast<T *>(InsertNewInUndoStep(AStep, AIndex));
    }
    virtual T *FindItem(std::uint32_t AId) { return dynamic_cast<T *>(FindItemById(AId)); }
};

// ---------------------------------------------------------------------------------------
// Dictionary entities

class TDestinationsDirItem : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otDestinationsDirItem;
    TDestinationsDirItem(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TDestinationsDirItem() override;

    TUnsignedIntegerProperty Destination;
};

class TPersonsDirItem : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otPersonsDirItem;
    TPersonsDirItem(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TPersonsDirItem() override;

    TUnsignedIntegerProperty Person;
};

class TVehiclesDirItem : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otVehiclesDirItem;
    TVehiclesDirItem(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TVehiclesDirItem() override;

    TUnsignedIntegerProperty Vehicle;
};

class TOrganizationsDirItem : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otOrganizationsDirItem;
    TOrganizationsDirItem(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TOrganizationsDirItem() override;

    TUnsignedIntegerProperty Organization;
};

class TRoute : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otRoute;
    TRoute(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TRoute() override;

    TUnsignedIntegerProperty ParentOrganization;
    TVarcharProperty From;
    TVarcharProperty Via;
    TVarcharProperty To;
    TDoubleProperty Length;
    TTextProperty Remarks;
};

class TDestination : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otDestination;
    TDestination(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TDestination() override;

    TUnsignedIntegerProperty ParentOrganization;
    TVarcharProperty Place;
    TTextProperty Address;
    TUnsignedIntegerProperty Country;
    TTextProperty Remarks;
    TUnsignedIntegerProperty Trip; // since TV150MRV13
};

class TPerson : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otPerson;
    TPerson(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TPerson() override;

    TUnsignedIntegerProperty ParentOrganization;
    TVarcharProperty Name;
    TTextProperty Address;
    TVarcharProperty Post;
    TTextProperty Remarks;
};

class TVehicle : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otVehicle;
    TVehicle(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TVehicle() override;

    TUnsignedIntegerProperty ParentOrganization;
    TUnsignedIntegerProperty Trip;
    TVarcharProperty Category;
    TVarcharProperty RegNo;
    TVarcharProperty Owner;
    TTextProperty Remarks;
};

class TOrganization : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otOrganization;
    TOrganization(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TOrganization() override;

    TVarcharProperty Name;
    TTextProperty Address;
    TVarcharProperty VatId;
    TTextProperty Remarks;
};

// A row of the built-in countries table; the record id is the row number (140 is Poland).
class TCountry : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otCountry;
    TCountry(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TCountry() override;

    TVarcharProperty NameEn;      // 62: the first column of the table, the Polish name
    TVarcharProperty NamePl;      // 63: the second column, the English name
    TVarcharProperty CurrencyIso; // ISO code of the per-diem's and the limit's currency
    TCurrencyProperty Allowance;
    TCurrencyProperty Accomodation;
};

// A row of the built-in currencies table; the record id is the row number (1 is PLN).
class TCurrency : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otCurrency;
    TCurrency(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TCurrency() override;

    TVarcharProperty NamePl;
    TVarcharProperty NameEn;
    TVarcharProperty Iso;
    TVarcharProperty Table;
    TUnsignedIntegerProperty Denominator;
};

class TTripType : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otTripType;
    TTripType(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TTripType() override;

    TVarcharProperty Value;
};

class TTripStage : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otTripStage;
    TTripStage(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TTripStage() override;

    TVarcharProperty Value;
};

class TRoutesList : public TBasicObjectList
{
public:
    TRoutesList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TRoutesList() override;
};

class TDestinationsList : public TItemsListBase<TDestination, otDestination, lqDestinations>
{
public:
    TDestinationsList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TDestinationsList() override;

    virtual TTrip *GetTrip();
};

class TVehiclesList : public TBasicObjectList
{
public:
    TVehiclesList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TVehiclesList() override;

    // The n-th vehicle not marked deleted (GetItem of the base counts deleted ones too).
    TVehicle *NotDeletedItem(std::int32_t AN);
};

using TCountriesList = TItemsListBase<TCountry, otCountry, lqCountries>;

class TCurrenciesList : public TBasicObjectList
{
public:
    TCurrenciesList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TCurrenciesList() override;

    // The currency at that index, deleted ones included.
    TCurrency *GetItem(std::int32_t AIndex) override;
};

// ---------------------------------------------------------------------------------------
// Travel legs

class TTravel : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otTravel;
    TTravel(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TTravel() override;

    // "from - via - to", the via part only when it is not empty; empty when all three are blank.
    virtual QString GetDescription();

    TVarcharProperty From;
    TVarcharProperty To;
    TVarcharProperty Via;
    TDateTimeProperty Begin;
    TDateTimeProperty End;
    TDoubleProperty Distance;
    TCurrencyProperty InvoicedCost;
    TUnsignedIntegerProperty CarType;
    TCurrencyProperty CostRate;
    TCurrencyProperty CalculatedCost;
    TUnsignedIntegerProperty Kind; // 1 tickets and invoices, 2 mileage
    TUnsignedIntegerProperty CurrencyId;
    TVarcharProperty Remarks;
    TUnsignedIntegerProperty Stage; // since TV120MRV12
    TUnsignedIntegerProperty Trip;
};

class TTravelsList : public TBasicObjectList
{
public:
    TTravelsList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TTravelsList() override;

    // The n-th leg not marked deleted.
    TTravel *NotDeletedItem(std::int32_t AN);

    virtual TDateTime FirstEnd();
    virtual TDateTime LastBegin();
    virtual TDateTime FirstBegin();
    virtual TDateTime LastEnd();
    virtual Currency TotalInvoicedCost();
    virtual Currency TotalCalculatedCost();
    virtual Currency TotalCost();
    virtual TTrip *GetTrip();
    virtual bool HasMixedStages();
    virtual std::int32_t CountInvoiced();
    virtual std::int32_t CountCalculated();
    virtual bool IsStayWithinOneDay();
};

// ---------------------------------------------------------------------------------------
// Stays, allowances and local travels

class TStay : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otStay;
    TStay(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TStay() override;

    // The lump sum of a stay of kind 2; other kinds are left as they are.
    virtual void Recalculate();

    TDateTimeProperty Since;
    TDateTimeProperty Until;
    TVarcharProperty Place;
    TCurrencyProperty InvoicedPrice;
    TCurrencyProperty DailyRate;
    TVarcharProperty DailyRateFraction;
    TUnsignedIntegerProperty Nights;
    TCurrencyProperty CalculatedCost;
    TCurrencyProperty InvoicedCost;
    TUnsignedIntegerProperty Kind; // 1 invoices, 2 lump sum
    TUnsignedIntegerProperty CurrencyId;
    TVarcharProperty Remarks;
    TUnsignedIntegerProperty Stage; // since TV120MRV12
    TUnsignedIntegerProperty Trip;
};

class TAllowance : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otAllowance;
    TAllowance(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TAllowance() override;

    // The trip whose allowances list holds this allowance.
    virtual TTrip *GetTrip();
    // The amount; ATrip null: the owning trip.
    virtual void Recalculate(TTrip *ATrip);

    TVarcharProperty Fraction;
    TCurrencyProperty DailyRate;
    TDoubleProperty Days;
    TCurrencyProperty Amount;
    TUnsignedIntegerProperty CurrencyId;
    TBooleanProperty Board;
    TBooleanProperty NoBreakfast;
    TBooleanProperty NoLunch;
    TBooleanProperty NoSupper;
    TBooleanProperty BaseShare;
    TBooleanProperty Hospital;
    TBooleanProperty Courier;
    TVarcharProperty Remarks;
    TUnsignedIntegerProperty Stage; // since TV120MRV12
    TUnsignedIntegerProperty Trip;
};

class TLocalTravel : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otLocalTravel;
    TLocalTravel(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TLocalTravel() override;

    // The lump sum of a local travel of kind 2; other kinds are left as they are.
    virtual void Recalculate();

    TCurrencyProperty InvoicedCost;
    TVarcharProperty Fraction;
    TCurrencyProperty DailyRate;
    TDoubleProperty Days;
    TCurrencyProperty CalculatedCost;
    TUnsignedIntegerProperty CurrencyId;
    TUnsignedIntegerProperty Kind; // 1 invoices, 2 lump sum
    TVarcharProperty Remarks;
    TUnsignedIntegerProperty Stage; // since TV150MRV13
    TUnsignedIntegerProperty Trip;
};

class TStaysList : public TItemsListBase<TStay, otStay, 0>
{
public:
    TStaysList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TStaysList() override;

    virtual Currency TotalInvoicedCost();
    virtual Currency TotalCalculatedCost();
    virtual Currency TotalCost();
    virtual TTrip *GetTrip();
    virtual bool HasMixedStages();
    virtual std::int32_t CountInvoiced();
    virtual std::int32_t CountCalculated();
    // Deletes every stay of the kind; returns the number of items left, deleted ones included.
    virtual std::int32_t DeleteOfKind(std::uint32_t AKind);
};

class TAllowancesList : public TItemsListBase<TAllowance, otAllowance, 0>
{
public:
    TAllowancesList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TAllowancesList() override;

    virtual Currency TotalAmount();
    virtual TTrip *GetTrip();
    virtual bool HasMixedStages();
};

class TLocalTravelsList : public TItemsListBase<TLocalTravel, otLocalTravel, 0>
{
public:
    TLocalTravelsList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TLocalTravelsList() override;

    virtual Currency TotalInvoicedCost();
    virtual Currency TotalCalculatedCost();
    virtual Currency TotalCost();
    virtual TTrip *GetTrip();
    virtual std::int32_t DeleteOfKind(std::uint32_t AKind);
};

// ---------------------------------------------------------------------------------------
// Other expenses, advances and attachments

class TGenericExpense : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otGenericExpense;
    TGenericExpense(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TGenericExpense() override;

    TVarcharProperty Document;
    TCurrencyProperty Amount;
    TUnsignedIntegerProperty CurrencyId;
    TVarcharProperty Description;
    TUnsignedIntegerProperty Trip;
};

class TDownpayment : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otDownpayment;
    TDownpayment(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TDownpayment() override;

    TCurrencyProperty Amount;
    TUnsignedIntegerProperty CurrencyId;
    TVarcharProperty Description;
    TBooleanProperty BeforeTravel;
    TUnsignedIntegerProperty Trip;
};

class TAttachment : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otAttachment;
    TAttachment(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TAttachment() override;

    TVarcharProperty Type;
    TVarcharProperty Signature;
    TTextProperty Description;
    TUnsignedIntegerProperty Trip;
};

class TGenericExpensesList : public TBasicObjectList
{
public:
    TGenericExpensesList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TGenericExpensesList() override;

    TGenericExpense *NotDeletedItem(std::int32_t AN);
    virtual Currency TotalAmount();
};

class TDownpaymentsList : public TBasicObjectList
{
public:
    TDownpaymentsList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TDownpaymentsList() override;

    TDownpayment *NotDeletedItem(std::int32_t AN);
    virtual Currency TotalAmount();
    virtual std::int32_t CountBeforeTravel();
};

class TAttachmentsList : public TBasicObjectList
{
public:
    TAttachmentsList(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TAttachmentsList() override;

    TAttachment *NotDeletedItem(std::int32_t AN);
};

// ---------------------------------------------------------------------------------------
// Trip summary

class TTripSummaryRecord : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otTripSummaryRecord;

    // The nine totals, in the record's currency.
    enum TTotal : std::int32_t {
        tsStaysCalculatedCost = 0,
        tsStaysInvoicedCost,
        tsTravelsCalculatedCost,
        tsTravelsInvoicedCost,
        tsAllowances,
        tsLocalTravelsCalculatedCost,
        tsLocalTravelsInvoicedCost,
        tsGenericExpenses,
        tsDownpayments,
        TotalsCount
    };

    TTripSummaryRecord(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TTripSummaryRecord() override;

    virtual Currency TotalCost();
    virtual Currency CostToRefund();
    virtual Currency DownpaymentsToReturn();
    virtual Currency StaysCalculatedCostPLN();
    virtual Currency StaysInvoicedCostPLN();
    virtual Currency TravelsCalculatedCostPLN();
    virtual Currency TravelsInvoicedCostPLN();
    virtual Currency AllowancesPLN();
    virtual Currency LocalTravelsCalculatedCostPLN();
    virtual Currency LocalTravelsInvoicedCostPLN();
    virtual Currency GenericExpensesPLN();
    virtual Currency DownpaymentsPLN();
    virtual Currency TotalCostPLN();
    virtual Currency CostToRefundPLN();
    virtual Currency DownpaymentsToReturnPLN();
    virtual void ClearTotals();

    // An amount in the record's currency converted to PLN with its rate and denominator.
    Currency ToPLN(Currency AAmount);

    TUnsignedIntegerProperty CurrencyId;
    TUnsignedIntegerProperty Denominator;
    TDoubleProperty ExchangeRate;
    TDateProperty ExchangeRateDate;
    TUnsignedIntegerProperty Trip;

    // Not stored, not copied: every rebuild recomputes them.
    Currency Totals[TotalsCount];
};

class TTripSummary : public TBasicObjectList
{
public:
    TTripSummary(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0);
    ~TTripSummary() override;

    virtual TTripSummaryRecord *NotDeletedRecord(std::int32_t AN);
    virtual TTripSummaryRecord *Record(std::int32_t AIndex);
    virtual std::int32_t ClearTotals();
    virtual Currency StaysCalculatedCostPLN();
    virtual Currency StaysInvoicedCostPLN();
    virtual Currency TravelsCalculatedCostPLN();
    virtual Currency TravelsInvoicedCostPLN();
    virtual Currency AllowancesPLN();
    virtual Currency LocalTravelsCalculatedCostPLN();
    virtual Currency LocalTravelsInvoicedCostPLN();
    virtual Currency GenericExpensesPLN();
    virtual Currency TotalCostPLN();
    virtual Currency DownpaymentsPLN();
    virtual Currency CostToRefundPLN();
    virtual Currency DownpaymentsToReturnPLN();
    virtual void RebuildSummary();
    virtual TTripSummaryRecord *FindByCurrency(std::uint32_t ACurrency);
    virtual TTripSummaryRecord *FindByCurrencyCode(const QByteArray &ACode);
    virtual bool IsPLNOnly();
    // The last rebuild found a total past the limits of typed amounts: its totals are left at 0,
    // and the trip is not saved or printed with them.
    bool TotalsBeyondLimit() const { return FTotalsBeyondLimit; }

private:
    Currency SumPLN(Currency (TTripSummaryRecord::*AValue)());
    bool FTotalsBeyondLimit = false;
};

// A change a check weighs before it is made: an item of the trip and what would stand for it
// (a row with a value typed or chosen; no replacement: the item leaves the trip), and a
// currency's rate in hand.
struct TTotalsChange
{
    const TBasicDataObject *Item = nullptr;
    TBasicDataObject *Replacement = nullptr;
    std::uint32_t RateCurrency = 0; // 0: every rate as the summary holds it
    double Rate = 0;
    std::uint32_t Denominator = 1;
};

// Whether every total the summary makes of ATrip, in each currency and in PLN, lies within the
// limits of typed amounts (AmountLimit): past them the totals would show other grosze than they
// hold, or not fit the money type at all. The rebuild asks the same making of the totals.
bool TripTotalsWithinLimit(TTrip *ATrip, const TTotalsChange &AChange = TTotalsChange());

// ---------------------------------------------------------------------------------------
// The trip

struct TStageInfo
{
    TDateTime Begin = 0;
    TDateTime End = 0;
    std::uint32_t Stage = 0;
    std::vector<TTravel *> Legs; // not owned
};

class TTrip : public TBasicDataObject
{
public:
    static constexpr std::uint16_t ObjectType = otTrip;

    // A shallow trip has no snapshots and no child lists.
    TTrip(TBasicDataObject *AParent = nullptr, std::uint16_t ALinkColumn = 0, bool AShallow = false);
    ~TTrip() override;

    virtual void SplitDuration(std::int32_t &AWholeDays, double &AFirstDayFraction, double &ALastDayFraction);
    virtual std::int32_t WholeDays();
    virtual double FirstDayFraction();
    virtual double LastDayFraction();
    virtual bool HasMixedStages();
    virtual void BuildStages(std::vector<TStageInfo> &AStages);

    TUnsignedIntegerProperty ParentOrganization;
    TUnsignedIntegerProperty Type;
    TVarcharProperty SeqNo;
    TDateProperty IssueDate;
    TUnsignedIntegerProperty OrganizationId;
    TUnsignedIntegerProperty OrganizationDbRef;
    TUnsignedIntegerProperty PersonId;
    TUnsignedIntegerProperty PersonDbRef;
    TUnsignedIntegerProperty SingleDestinationId;
    TUnsignedIntegerProperty SingleDestinationDbRef;
    TUnsignedIntegerProperty DestinationsMode; // since TV150MRV13
    TDateProperty Begin;
    TDateProperty End;
    TVarcharProperty StartPlace;
    TVarcharProperty Aim;
    TBooleanProperty RequestedDownpayments;
    TUnsignedIntegerProperty DownpaymentsSettlementDays;
    TBooleanProperty RequireConfirmation;
    TTextProperty TripRemarks;
    TCurrencyProperty TotalStaysCalculatedCost;
    TCurrencyProperty TotalStaysInvoicedCost;
    TCurrencyProperty TotalTravelsCalculatedCost;
    TCurrencyProperty TotalTravelsInvoicedCost;
    TCurrencyProperty TotalAllowances;
    TCurrencyProperty TotalLocalTravelsCalculatedCost;
    TCurrencyProperty TotalLocalTravelsInvoicedCost;
    TCurrencyProperty TotalGenericExpenses;
    TCurrencyProperty TotalCost;
    TCurrencyProperty TotalDownpayments;
    TCurrencyProperty TotalCostToRefund;
    TCurrencyProperty DownpaymentsToReturn;
    TTextProperty SummaryRemarks;
    TBooleanProperty Flag;

    // Owned child objects, null in a shallow trip.
    TOrganization *Organization = nullptr;
    TPerson *Person = nullptr;
    TDestination *Destination = nullptr;
    TVehiclesList *Vehicles = nullptr;
    TGenericExpensesList *GenericExpenses = nullptr;
    TDownpaymentsList *Downpayments = nullptr;
    TTravelsList *Travels = nullptr;
    TStaysList *Stays = nullptr;
    TAllowancesList *Allowances = nullptr;
    TLocalTravelsList *LocalTravels = nullptr;
    TTripSummary *Summary = nullptr;
    TAttachmentsList *Attachments = nullptr;
    TDestinationsList *Destinations = nullptr;
};

// ---------------------------------------------------------------------------------------
// The factory and the program-wide lists

// Creates the trip model's objects: 11, 16 to 33 and 35 to 38; null for any other type.
TBasicDataObject *CreateTvObject(std::uint32_t AType, bool AShallow);
// Gives the core's trip-model factory its creator and the core its maker of public lists;
// TvObjectFactory() is then ready to be registered. Safe to call more than once.
TTvObjectFactory *InitTvObjectFactory();

// A new, empty list for a public list of that type: the countries list for 20, null otherwise.
// The core's CreatePublicList answers with it.
TBasicObjectList *CreateTvPublicList(std::int32_t AType);

// The countries, loaded on first use; a country is found with FindItem(country id).
TCountriesList *CountriesList();
// Country names (query 19) and trip stage names (query 45), loaded on first use.
TPublicDictionary *CountriesDictionary();
TPublicDictionary *TripStagesDictionary();

// All currencies, retrieved once on the first call and never reloaded.
TCurrenciesList *CurrenciesList();
// Currency id to ISO code, filled once from list query 30.
TSmartListDictionary *CurrenciesDictionary();
// The id of the first currency whose code equals ACode exactly; 0 when none.
std::uint32_t CurrencyIdByCode(const QByteArray &ACode);
// The ISO code of the currency; empty when the dictionary lacks it.
QByteArray CurrencyCode(std::uint32_t AId);

// Tests: make the given objects the program-wide currencies list and dictionary (taking
// them over; null forgets the current one without freeing it) and return the former ones.
TCurrenciesList *ReplaceCurrenciesList(TCurrenciesList *AList);
TSmartListDictionary *ReplaceCurrenciesDictionary(TSmartListDictionary *ADictionary);
