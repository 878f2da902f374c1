/*
 * Builds the dictionary, expense, advance and attachment objects of the trip model with their
 * default values, and the lists that hold them. The core asks for objects by type number through
 * CreateTvObject, which InitTvObjectFactory hands over during static initialization, together with
 * the maker of public lists. Countries and the two public dictionaries live in function-local
 * statics, while the currencies list and the currency code dictionary are separate process-wide
 * caches filled on first use. The code and id lookups at the end read only the dictionary cache,
 * and the Replace functions swap either cache independently.
 */
#include "Tvdata.h"

#include <memory>

// ---------------------------------------------------------------------------------------
// Constants and stage values

Currency MileageRate(std::uint32_t ACategory)
{
    // Categories count from 1 and the array from 0, so category 3 reads MileageRates[2], raw value
    // 8900. Zero has to be turned away here because the unsigned subtraction below would wrap it
    // to a huge index.
    if (ACategory < 1 || ACategory > 4)
        return Currency();
    return MileageRates[ACategory - 1];
}

bool IsDomesticStage(std::uint32_t AStage, std::uint32_t ADestinationsMode)
{
    // The mode decides what the stage number means: a trip stage value with one destination, a
    // country id with several. The same number must therefore never be judged without its mode,
    // and a mode other than these two makes both predicates false.
    return (AStage == TripStageDomestic && ADestinationsMode == dmOneDestination)
           || (AStage == CountryPoland && ADestinationsMode == dmSeveralDestinations);
}

bool IsForeignBoundaryStage(std::uint32_t AStage, std::uint32_t ADestinationsMode)
{
    // With several destinations any value but Poland's id counts as foreign, including a stage
    // still at 0; with one destination only the exact foreign stage value does.
    return (AStage == TripStageForeign && ADestinationsMode == dmOneDestination)
           || (AStage != CountryPoland && ADestinationsMode == dmSeveralDestinations);
}

// ---------------------------------------------------------------------------------------
// Dictionary entities. Properties are built in ascending id order: that is the record layout.

TDestinationsDirItem::TDestinationsDirItem(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Destination(this, 0, DESTINATIONSDIRITEM_DESTINATION)
{
}

TDestinationsDirItem::~TDestinationsDirItem() = default;

// A directory item holds just the id of the entity it points to, not the entity itself; 0 is the
// value of an item that has not been linked yet.
TPersonsDirItem::TPersonsDirItem(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Person(this, 0, PERSONSDIRITEM_PERSON)
{
}

TPersonsDirItem::~TPersonsDirItem() = default;

TVehiclesDirItem::TVehiclesDirItem(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Vehicle(this, 0, VEHICLESDIRITEM_VEHICLE)
{
}

TVehiclesDirItem::~TVehiclesDirItem() = default;

TOrganizationsDirItem::TOrganizationsDirItem(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Organization(this, 0, ORGANIZATIONSDIRITEM_ORGANIZATION)
{
}

TOrganizationsDirItem::~TOrganizationsDirItem() = default;

// C++ builds members in the order the class declares them, whatever the order of this initializer
// list. The record layout thus follows the declarations in Tvdata.h, and moving a field there
// changes the layout even if nothing changes here.
TRoute::TRoute(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), ParentOrganization(this, 0, ROUTE_PARENTORGANIZATION),
      From(this, QString(), ROUTE_FROM), Via(this, QString(), ROUTE_VIA), To(this, QString(), ROUTE_TO),
      Length(this, 0, ROUTE_LENGTH), Remarks(this, QString(), ROUTE_REMARKS)
{
}

TRoute::~TRoute() = default;

// Country starts as Poland rather than 0, so a new destination is domestic until another country
// is set. Trip is the only property here built with a since token, which ties it to the later data
// format noted at its declaration.
TDestination::TDestination(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), ParentOrganization(this, 0, DESTINATION_PARENTORGANIZATION),
      Place(this, QString(), DESTINATION_PLACE), Address(this, QString(), DESTINATION_ADDRESS),
      Country(this, CountryPoland, DESTINATION_COUNTRY), Remarks(this, QString(), DESTINATION_REMARKS),
      Trip(this, 0, DESTINATION_TRIP, TvTokenSinceDestinations)
{
}

TDestination::~TDestination() = default;

TPerson::TPerson(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), ParentOrganization(this, 0, PERSON_PARENTORGANIZATION),
      Name(this, QString(), PERSON_NAME), Address(this, QString(), PERSON_ADDRESS), Post(this, QString(), PERSON_POST),
      Remarks(this, QString(), PERSON_REMARKS)
{
}

TPerson::~TPerson() = default;

TVehicle::TVehicle(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), ParentOrganization(this, 0, VEHICLE_PARENTORGANIZATION),
      Trip(this, 0, VEHICLE_TRIP), Category(this, QString(), VEHICLE_CATEGORY), RegNo(this, QString(), VEHICLE_REGNO),
      Owner(this, QString(), VEHICLE_OWNER), Remarks(this, QString(), VEHICLE_REMARKS)
{
}

TVehicle::~TVehicle() = default;

TOrganization::TOrganization(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Name(this, QString(), ORGANIZATION_NAME),
      Address(this, QString(), ORGANIZATION_ADDRESS), VatId(this, QString(), ORGANIZATION_VATID),
      Remarks(this, QString(), ORGANIZATION_REMARKS)
{
}

TOrganization::~TOrganization() = default;

TCountry::TCountry(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), NameEn(this, QString(), COUNTRY_NAME_EN),
      NamePl(this, QString(), COUNTRY_NAME_PL), CurrencyIso(this, QString(), COUNTRY_CURRENCY),
      Allowance(this, Currency(), COUNTRY_ALLOWANCE), Accomodation(this, Currency(), COUNTRY_ACCOMODATION)
{
}

TCountry::~TCountry() = default;

// Denominator starts at 1, so a currency whose value was not filled in is quoted per single unit
// and not per zero units.
TCurrency::TCurrency(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), NamePl(this, QString(), CURRENCY_NAME_PL),
      NameEn(this, QString(), CURRENCY_NAME_EN), Iso(this, QString(), CURRENCY_ISO),
      Table(this, QString(), CURRENCY_TABLE), Denominator(this, 1, CURRENCY_DENOMINATOR)
{
}

TCurrency::~TCurrency() = default;

TTripType::TTripType(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Value(this, QString(), TRIPTYPE_VALUE)
{
}

TTripType::~TTripType() = default;

TTripStage::TTripStage(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Value(this, QString(), TRIPSTAGE_VALUE)
{
}

TTripStage::~TTripStage() = default;

// ---------------------------------------------------------------------------------------
// Dictionary lists

TRoutesList::TRoutesList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicObjectList(otRoute, AParent, ALinkColumn)
{
}

TRoutesList::~TRoutesList() = default;

// No query type is set in the body, unlike in the lists derived straight from TBasicObjectList:
// TItemsListBase takes it from its template argument.
TDestinationsList::TDestinationsList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TItemsListBase(AParent, ALinkColumn)
{
}

TDestinationsList::~TDestinationsList() = default;

TTrip *TDestinationsList::GetTrip()
{
    // The cast gives null when the list has no parent or hangs under something other than a trip,
    // so callers have to check the result.
    return dynamic_cast<TTrip *>(GetParent());
}

TVehiclesList::TVehiclesList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicObjectList(otVehicle, AParent, ALinkColumn)
{
    // The base constructor is told only the object type, so the query that fetches the rows must
    // be chosen here, before the list is first retrieved.
    FQuery->SetObjectType(lqVehicles);
}

TVehiclesList::~TVehiclesList() = default;

TVehicle *TVehiclesList::NotDeletedItem(std::int32_t AN)
{
    // Positions skip deleted items: with A, a deleted B and C, index 1 is C. Null comes back past
    // the last remaining item, which is what lets the counting loops of the sibling lists end.
    return dynamic_cast<TVehicle *>(GetNotDeletedItem(AN));
}

TCurrenciesList::TCurrenciesList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicObjectList(otCurrency, AParent, ALinkColumn)
{
    FQuery->SetObjectType(lqCurrencies);
}

TCurrenciesList::~TCurrenciesList() = default;

TCurrency *TCurrenciesList::GetItem(std::int32_t AIndex)
{
    // The base class must be named in this call. Without the qualifier the override would call
    // itself without end.
    return dynamic_cast<TCurrency *>(TBasicObjectList::GetItem(AIndex));
}

// ---------------------------------------------------------------------------------------
// Other expenses, advances and attachments

TGenericExpense::TGenericExpense(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Document(this, QString(), GENERICEXPENSE_DOCUMENT),
      Amount(this, Currency(), GENERICEXPENSE_AMOUNT), CurrencyId(this, 0, GENERICEXPENSE_CURRENCY),
      Description(this, QString(), GENERICEXPENSE_DESCRIPTION), Trip(this, 0, GENERICEXPENSE_TRIP)
{
}

TGenericExpense::~TGenericExpense() = default;

// BeforeTravel starts true, so a new advance is included in CountBeforeTravel until the flag is
// cleared.
TDownpayment::TDownpayment(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Amount(this, Currency(), DOWNPAYMENT_AMOUNT),
      CurrencyId(this, 0, DOWNPAYMENT_CURRENCY), Description(this, QString(), DOWNPAYMENT_DESCRIPTION),
      BeforeTravel(this, true, DOWNPAYMENT_BEFORETRAVEL), Trip(this, 0, DOWNPAYMENT_TRIP)
{
}

TDownpayment::~TDownpayment() = default;

TAttachment::TAttachment(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), Type(this, QString(), ATTACHMENT_TYPE),
      Signature(this, QString(), ATTACHMENT_SIGNATURE), Description(this, QString(), ATTACHMENT_DESCRIPTION),
      Trip(this, 0, ATTACHMENT_TRIP)
{
}

TAttachment::~TAttachment() = default;

TGenericExpensesList::TGenericExpensesList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicObjectList(otGenericExpense, AParent, ALinkColumn)
{
    FQuery->SetObjectType(lqGenericExpenses);
}

TGenericExpensesList::~TGenericExpensesList() = default;

TGenericExpense *TGenericExpensesList::NotDeletedItem(std::int32_t AN)
{
    return dynamic_cast<TGenericExpense *>(GetNotDeletedItem(AN));
}

Currency TGenericExpensesList::TotalAmount()
{
    Currency total;
    // The loop has no separate count: it ends when NotDeletedItem returns null, so an empty list
    // gives a zero total. CurrencyId plays no part in the sum: amounts of 100 in one currency and
    // 50 in another give 150, so the result is a sum of money only when the items share a
    // currency.
    for (std::int32_t i = 0; TGenericExpense *item = NotDeletedItem(i); ++i)
        total += item->Amount;
    return total;
}

TDownpaymentsList::TDownpaymentsList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicObjectList(otDownpayment, AParent, ALinkColumn)
{
    FQuery->SetObjectType(lqDownpayments);
}

TDownpaymentsList::~TDownpaymentsList() = default;

TDownpayment *TDownpaymentsList::NotDeletedItem(std::int32_t AN)
{
    return dynamic_cast<TDownpayment *>(GetNotDeletedItem(AN));
}

Currency TDownpaymentsList::TotalAmount()
{
    Currency total;
    // Deleted advances never reach the sum, and as with the expenses the amounts are added without
    // conversion between currencies.
    for (std::int32_t i = 0; TDownpayment *item = NotDeletedItem(i); ++i)
        total += item->Amount;
    return total;
}

std::int32_t TDownpaymentsList::CountBeforeTravel()
{
    std::int32_t count = 0;
    // Deleted advances are not counted: flags true, false and true, with the last advance deleted,
    // give 1.
    for (std::int32_t i = 0; TDownpayment *item = NotDeletedItem(i); ++i)
        if (item->BeforeTravel)
            ++count;
    return count;
}

TAttachmentsList::TAttachmentsList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicObjectList(otAttachment, AParent, ALinkColumn)
{
    FQuery->SetObjectType(lqAttachments);
}

TAttachmentsList::~TAttachmentsList() = default;

TAttachment *TAttachmentsList::NotDeletedItem(std::int32_t AN)
{
    return dynamic_cast<TAttachment *>(GetNotDeletedItem(AN));
}

// ---------------------------------------------------------------------------------------
// The factory

TBasicDataObject *CreateTvObject(std::uint32_t AType, bool AShallow)
{
    // Each call makes a fresh object with no parent and link column 0, the constructors' defaults;
    // an entity class added to the model needs its own case here before the core can create it by
    // type.
    switch (AType) {
    case otMemoDictItem:
        return new TMemoDictItem();
    case otRoute:
        return new TRoute();
    case otDestination:
        return new TDestination();
    case otPerson:
        return new TPerson();
    case otVehicle:
        return new TVehicle();
    case otCountry:
        return new TCountry();
    case otDestinationsDirItem:
        return new TDestinationsDirItem();
    case otPersonsDirItem:
        return new TPersonsDirItem();
    case otVehiclesDirItem:
        return new TVehiclesDirItem();
    case otOrganization:
        return new TOrganization();
    case otOrganizationsDirItem:
        return new TOrganizationsDirItem();
    case otTrip:
        // Only the trip takes AShallow, because it is the type that can be built without its child
        // lists and snapshots; for the other types the flag has no effect.
        return new TTrip(nullptr, 0, AShallow);
    case otGenericExpense:
        return new TGenericExpense();
    case otCurrency:
        return new TCurrency();
    case otDownpayment:
        return new TDownpayment();
    case otTravel:
        return new TTravel();
    case otStay:
        return new TStay();
    case otAllowance:
        return new TAllowance();
    case otLocalTravel:
        return new TLocalTravel();
    case otTripSummaryRecord:
        return new TTripSummaryRecord();
    case otTripType:
        return new TTripType();
    case otAttachment:
        return new TAttachment();
    case otTripStage:
        return new TTripStage();
    default:
        // An unknown type is answered with null instead of an exception, so the result has to be
        // checked before use.
        return nullptr;
    }
}

TTvObjectFactory *InitTvObjectFactory()
{
    TTvObjectFactory *factory = TvObjectFactory();
    // Repeated calls are harmless since they store the same two function pointers again.
    factory->SetObjectCreator(&CreateTvObject);
    SetPublicListCreator(&CreateTvPublicList);
    return factory;
}

namespace {

// The factory is ready as soon as the model is linked in, before any object is created.
const bool FactoryReady = (InitTvObjectFactory(), true);

} // namespace

// ---------------------------------------------------------------------------------------
// Public lists

TBasicObjectList *CreateTvPublicList(std::int32_t AType)
{
    // Countries are the only public list made here; currencies have their own cache further down
    // and do not pass through this function.
    if (AType == otCountry)
        return new TCountriesList();
    return nullptr;
}

// Each is built on first use, after the core's registry of public objects, so it is
// destroyed before that registry at the end of the program.
TCountriesList *CountriesList()
{
    static TPublicList list(otCountry);
    // The public list hands out the base type. The cast succeeds because CreateTvPublicList makes
    // a TCountriesList for otCountry; a different class returned there would turn this result into
    // null.
    return dynamic_cast<TCountriesList *>(list.GetList());
}

TPublicDictionary *CountriesDictionary()
{
    // The captions are Polish names despite the column's identifier, as the note on
    // TCountry::NameEn explains.
    static TPublicDictionary dictionary(lqCountriesDictionary, COUNTRY_ID, COUNTRY_NAME_EN, 0, 0);
    return &dictionary;
}

TPublicDictionary *TripStagesDictionary()
{
    // The stage's record id is the key and its text the caption, so the order of the rows in the
    // built-in table decides which text a stored stage id shows.
    static TPublicDictionary dictionary(lqTripStagesDictionary, TRIPSTAGE_ID, TRIPSTAGE_VALUE, 0, 0);
    return &dictionary;
}

namespace {

// Never released before the process ends: windows may hold their items to the last moment.
TCurrenciesList *GCurrenciesList = nullptr;
// Null means not loaded yet: the accessors below build the object only in that state, so later
// changes to the currencies table do not show up in a filled cache.
TSmartListDictionary *GCurrenciesDictionary = nullptr;

} // namespace

TCurrenciesList *CurrenciesList()
{
    if (GCurrenciesList == nullptr) {
        auto list = std::make_unique<TCurrenciesList>();
        list->Retrieve(0);
        // The global is set only after Retrieve has returned. If that call throws, the unique_ptr
        // frees the half-made list, the global stays null and the next call tries again.
        GCurrenciesList = list.release();
    }
    return GCurrenciesList;
}

TSmartListDictionary *CurrenciesDictionary()
{
    if (GCurrenciesDictionary == nullptr) {
        auto dictionary = std::make_unique<TSmartListDictionary>();
        TSelectQuery query;
        query.SetObjectType(lqCurrencies);
        query.Execute();
        TSelectResult *result = query.Result;
        // Columns are looked up by id once, before the loop, so the order in which the query
        // delivers them does not matter.
        const std::int32_t idColumn = result->IndexOfColumn(CURRENCY_ID);
        const std::int32_t isoColumn = result->IndexOfColumn(CURRENCY_ISO);
        for (std::int32_t i = 0; i < result->GetRecordCount(); ++i) {
            TSelectRecord *record = result->GetRecord(i);
            TSelectField *id = record->GetField(idColumn);
            TSelectField *iso = record->GetField(isoColumn);
            // A row with a missing field is still added, with id 0 or an empty caption, so the
            // dictionary has one entry per record. fromUtf8 makes its own copy of the code, which
            // therefore outlives the local query.
            dictionary->Add(id != nullptr ? id->AsInteger() : 0,
                            iso != nullptr ? QString::fromUtf8(iso->AsUTF8()) : QString());
        }
        GCurrenciesDictionary = dictionary.release();
    }
    return GCurrenciesDictionary;
}

std::uint32_t CurrencyIdByCode(const QByteArray &ACode)
{
    TSmartListDictionary *dictionary = CurrenciesDictionary();
    const QString code = QString::fromUtf8(ACode);
    // The comparison is exact and case-sensitive: "PLN" finds its id while "pln" gives 0. Codes
    // are compared as QString because that is how the dictionary stores them.
    for (std::int32_t i = 0; i < dictionary->GetCount(); ++i)
        if (dictionary->GetCaptions(i) == code)
            return static_cast<std::uint32_t>(dictionary->GetIds(i));
    return 0;
}

QByteArray CurrencyCode(std::uint32_t AId)
{
    TSmartListDictionary *dictionary = CurrenciesDictionary();
    // Ids are stored signed and compared unsigned, so the cast restores the value that the rest of
    // the model uses for currency ids.
    for (std::int32_t i = 0; i < dictionary->GetCount(); ++i)
        if (static_cast<std::uint32_t>(dictionary->GetIds(i)) == AId)
            return dictionary->GetCaptions(i).toUtf8();
    return QByteArray();
}

TCurrenciesList *ReplaceCurrenciesList(TCurrenciesList *AList)
{
    // The former list is handed back, not freed, so a test can put it in again afterwards by
    // passing it to a second call. After a call with null, CurrenciesList loads a new list on its
    // next use.
    TCurrenciesList *former = GCurrenciesList;
    GCurrenciesList = AList;
    return former;
}

TSmartListDictionary *ReplaceCurrenciesDictionary(TSmartListDictionary *ADictionary)
{
    // Only the dictionary changes here: CurrencyIdByCode and CurrencyCode follow at once, while
    // CurrenciesList keeps its own objects. A test that needs both to agree has to replace both.
    TSmartListDictionary *former = GCurrenciesDictionary;
    GCurrenciesDictionary = ADictionary;
    return former;
}
