// Captions of the trip database: numbers mapped to keys of the language sections DBALIASES
// and QUERYALIASES. The text is looked up at each call, so it follows the active language.

#include "Tvdbstorage.h"

#include "Tvdata.h"

#include "bindings/Guitransl.h"

#include <memory>

namespace Dbstorage {

namespace {

// Table and column captions share this section, while query captions come from the one below. A
// key looked up in the wrong section belongs to a different set, so each caption method pairs its
// key function with its own section.
constexpr char DbAliases[] = "DBALIASES";
constexpr char QueryAliases[] = "QUERYALIASES";

// Last step of the caption methods: they turn an id into a key, and this turns the key into text.
// Nothing is stored here, so callers that keep the result keep the language of that moment.
QString Caption(const char *ASection, const QByteArray &AKey)
{
    // An id without a key arrives here as an empty array and gives an empty caption, without
    // asking the language section at all.
    if (AKey.isEmpty())
        return QString();
    // The language text comes as bytes and is decoded as UTF-8, so national letters survive the
    // change to QString.
    return QString::fromUtf8(GTL_LngStr(ASection, AKey));
}

} // namespace

// Static, so a key can be had without a storage object. Type ids and column ids are separate
// inputs with separate key functions, although both kinds of key are looked up in DBALIASES.
QByteArray TTvDBStorage::ContainerCaptionKey(std::int32_t ATypeId)
{
    switch (ATypeId) {
    case otRoute:
        return "DB_ROUTES";
    case otDestination:
        return "DB_DESTINATIONS";
    case otPerson:
        return "DB_PERSONS";
    case otVehicle:
        return "DB_VEHICLES";
    case otOrganization:
        return "DB_ORGANIZATIONS";
    case otTrip:
        return "DB_TRIPS";
    // Covers registered tables too, such as otCountry, otStay and the directory tables: they have
    // no caption key, so their caption is empty.
    default:
        return QByteArray();
    }
}

// These keys belong to QUERYALIASES, not to the section used for tables and columns. A query added
// without a case here has an empty caption.
QByteArray TTvDBStorage::QueryCaptionKey(std::int32_t AQueryId)
{
    switch (AQueryId) {
    case lqRoutes:
        return "QRY_ROUTES_LIST";
    case lqDestinationsDir:
        return "QRY_DESTINATIONS_LIST";
    case lqPersonsDir:
        return "QRY_PERSONS_LIST";
    case lqVehiclesDir:
        return "QRY_VEHICLES_LIST";
    case lqTripsCsv:
        return "QRY_TRIPS_CSVLIST";
    default:
        return QByteArray();
    }
}

// Columns of all tables go through this one switch, so a column number has to be unique across the
// tables: two equal case labels would not compile. The returned string is itself the lookup key
// and must match the language section letter for letter, so respelling it here alone loses the
// caption.
QByteArray TTvDBStorage::PropertyCaptionKey(std::int32_t APropertyId)
{
    switch (APropertyId) {
    case 21:
        return "ROUTE_ID";
    case 22:
        return "ROUTE_PARENTORGANIZATION";
    case 23:
        return "ROUTE_FROM";
    case 24:
        return "ROUTE_VIA";
    case 25:
        return "ROUTE_TO";
    case 26:
        return "ROUTE_LENGTH";
    case 27:
        return "ROUTE_REMARKS";

    case 41:
        return "DESTINATION_ID";
    case 42:
        return "DESTINATION_PARENTORGANIZATION";
    case 43:
        return "DESTINATION_PLACE";
    case 44:
        return "DESTINATION_ADDRESS";
    case 45:
        return "DESTINATION_COUNTRY";
    case 46:
        return "DESTINATION_REMARKS";

    case 61:
        return "COUNTRY_ID";
    case 62:
        return "COUNTRY_NAME_EN";
    case 63:
        return "COUNTRY_NAME_PL";
    case 64:
        return "COUNTRY_CURRENCY";
    case 65:
        return "COUNTRY_ALLOWANCE";
    case 66:
        return "COUNTRY_ACCOMODATION";

    case 81:
        return "PERSON_ID";
    case 82:
        return "PERSON_PARENTORGANIZATION";
    case 83:
        return "PERSON_NAME";
    case 84:
        return "PERSON_ADDRESS";
    case 85:
        return "PERSON_POST";
    case 86:
        return "PERSON_REMARKS";

    // The directory tables have no container key of their own, yet the columns of these two do
    // have keys.
    case 101:
        return "DESTINATIONSDIRITEM_ID";
    case 102:
        return "DESTINATIONSDIRITEM_DESTINATION";

    case 111:
        return "PERSONSDIRITEM_ID";
    case 112:
        return "PERSONSDIRITEM_PERSON";

    case 121:
        return "VEHICLE_ID";
    case 122:
        return "VEHICLE_PARENTORGANIZATION";
    case 123:
        return "VEHICLE_TRIP";
    case 124:
        return "VEHICLE_CATEGORY";
    case 125:
        return "VEHICLE_REGNO";
    case 126:
        return "VEHICLE_OWNER";
    case 127:
        return "VEHICLE_REMARKS";

    case 151:
        return "ORGANIZATION_ID";
    case 152:
        return "ORGANIZATION_NAME";
    case 153:
        return "ORGANIZATION_ADDRESS";
    case 154:
        return "ORGANIZATION_VATID";
    case 155:
        return "ORGANIZATION_REMARKS";

    // The trip's numbers run from 181 to 214 with a gap: 192 has no case and falls to the default.
    // Keep such gaps in mind before deriving a key by counting from the first column.
    case 181:
        return "TRIP_ID";
    case 182:
        return "TRIP_PARENTORGANIZATION";
    case 183:
        return "TRIP_TYPE";
    case 184:
        return "TRIP_SEQNO";
    case 185:
        return "TRIP_ISSUEDATE";
    case 186:
        return "TRIP_ORGANIZATION";
    case 187:
        return "TRIP_ORGANIZATION_DBREF";
    case 188:
        return "TRIP_PERSON";
    case 189:
        return "TRIP_PERSON_DBREF";
    case 190:
        return "TRIP_SINGLE_DESTINATION_ID";
    case 191:
        return "TRIP_SINGLE_DESTINATION_DBREF";
    case 193:
        return "TRIP_BEGIN";
    case 194:
        return "TRIP_END";
    case 195:
        return "TRIP_STARTPLACE";
    case 196:
        return "TRIP_AIM";
    case 197:
        return "TRIP_VEHICLES";
    case 198:
        return "TRIP_REQUESTEDDOWNPAYMENTS";
    case 199:
        return "TRIP_DOWNPAYMENTSSETTLEMENTDAYS";
    case 200:
        return "TRIP_REQUIRECONFIRMATION";
    case 201:
        return "TRIP_TRIPREMARKS";
    case 202:
        return "TRIP_TOTALSTAYSCALCULATEDCOST";
    case 203:
        return "TRIP_TOTALSTAYSINVOICEDCOST";
    case 204:
        return "TRIP_TOTALTRAVELSCALCULATEDCOST";
    case 205:
        return "TRIP_TOTALTRAVELSINVOICEDCOST";
    case 206:
        return "TRIP_TOTALALLOWANCES";
    case 207:
        return "TRIP_TOTALLOCALTRAVELSCALCULATEDCOST";
    case 208:
        return "TRIP_TOTALLOCALTRAVELSINVOICEDCOST";
    case 209:
        return "TRIP_TOTALGENERICEXPENSES";
    case 210:
        return "TRIP_TOTALCOST";
    case 211:
        return "TRIP_TOTALDOWNPAYMENTS";
    case 212:
        return "TRIP_TOTALCOSTTOREFUND";
    case 213:
        return "TRIP_DOWNPAYMENTSTORETURN";
    case 214:
        return "TRIP_SUMMARYREMARKS";

    case 241:
        return "GENERICEXPENSE_ID";
    case 242:
        return "GENERICEXPENSE_DOCUMENT";
    case 243:
        return "GENERICEXPENSE_AMOUNT";
    case 244:
        return "GENERICEXPENSE_CURRENCY";
    case 245:
        return "GENERICEXPENSE_DESCRIPTION";
    case 246:
        return "GENERICEXPENSE_TRIP";

    case 261:
        return "DOWNPAYMENT_ID";
    case 262:
        return "DOWNPAYMENT_AMOUNT";
    case 263:
        return "DOWNPAYMENT_CURRENCY";
    case 264:
        return "DOWNPAYMENT_DESCRIPTION";
    case 266:
        return "DOWNPAYMENT_TRIP";

    case 281:
        return "TRAVEL_ID";
    case 282:
        return "TRAVEL_FROM";
    case 283:
        return "TRAVEL_TO";
    case 284:
        return "TRAVEL_VIA";
    case 285:
        return "TRAVEL_BEGIN";
    case 286:
        return "TRAVEL_END";
    case 287:
        return "TRAVEL_DISTANCE";
    case 288:
        return "TRAVEL_INVOICEDCOST";
    case 289:
        return "TRAVEL_CARTYPE";
    case 290:
        return "TRAVEL_COSTRATE";
    case 291:
        return "TRAVEL_CALCULATEDCOST";
    case 293:
        return "TRAVEL_CURRENCY";
    case 294:
        return "TRAVEL_REMARKS";
    case 296:
        return "TRAVEL_TRIP";

    case 301:
        return "STAY_ID";
    case 302:
        return "STAY_SINCE";
    case 303:
        return "STAY_UNTIL";
    case 304:
        return "STAY_PLACE";
    case 305:
        return "STAY_INVOICEDPRICE";
    case 306:
        return "STAY_DAILYRATE";
    case 307:
        return "STAY_DAILYRATE_FRACTION";
    case 308:
        return "STAY_NIGHTS";
    case 309:
        return "STAY_CALCULATEDCOST";
    case 310:
        return "STAY_INVOICEDCOST";
    case 312:
        return "STAY_CURRENCY";
    case 313:
        return "STAY_REMARKS";
    case 315:
        return "STAY_TRIP";

    case 341:
        return "ALLOWANCE_ID";
    case 342:
        return "ALLOWANCE_FRACTION";
    case 343:
        return "ALLOWANCE_DAILYRATE";
    case 344:
        return "ALLOWANCE_DAYS";
    case 345:
        return "ALLOWANCE_AMOUNT";
    case 346:
        return "ALLOWANCE_CURRENCY";
    case 354:
        return "ALLOWANCE_REMARKS";
    case 356:
        return "ALLOWANCE_TRIP";

    case 361:
        return "LOCALTRAVEL_ID";
    case 362:
        return "LOCALTRAVEL_INVOICEDCOST";
    case 363:
        return "LOCALTRAVEL_FRACTION";
    case 364:
        return "LOCALTRAVEL_DAILYRATE";
    case 365:
        return "LOCALTRAVEL_DAYS";
    case 366:
        return "LOCALTRAVEL_CALCULATEDCOST";
    case 367:
        return "LOCALTRAVEL_CURRENCY";
    case 369:
        return "LOCALTRAVEL_REMARKS";
    case 371:
        return "LOCALTRAVEL_TRIP";

    // Numbers in the gaps between the cases, such as 192, 265 or 292, end here. The empty key then
    // becomes an empty caption, not an error.
    default:
        return QByteArray();
    }
}

QString TTvDBStorage::GetContainerCaption(std::int32_t ATypeId)
{
    return Caption(DbAliases, ContainerCaptionKey(ATypeId));
}

QString TTvDBStorage::GetQueryCaption(std::int32_t AQueryId)
{
    return Caption(QueryAliases, QueryCaptionKey(AQueryId));
}

// For example, 184 gives the key TRIP_SEQNO, whose text is then read from DBALIASES. Callers must
// be ready for an empty result.
QString TTvDBStorage::GetPropertyCaption(std::int32_t APropertyId)
{
    return Caption(DbAliases, PropertyCaptionKey(APropertyId));
}

// Finds the trip behind the record, then lets UnstorableTripValueText word the message. For a stay
// whose STAY_TRIP holds 12, trip 12 is read and its number names the record. When no trip can be
// found, the base class words the message instead.
QString TTvDBStorage::UnstorableValueText(TBasicDataObject *ARecord, const TObjectProperty &AProperty)
{
    // Trips are registered with link column 0, so a trip record skips the link lookup below and
    // keeps its own id from the next line.
    const std::uint32_t tripColumn = TripLinkColumn(ARecord->GetType());
    std::uint32_t tripId = ARecord->GetType() == otTrip ? ARecord->GetId() : 0;
    if (tripColumn != 0) {
        const std::int32_t position = ARecord->IndexOfProperty(tripColumn);
        // A record without the link column keeps trip id 0. Link text that is not a number also
        // converts to 0, and both cases end in the base class's text.
        if (position >= 0)
            tripId = ARecord->GetProperty(position)->AsString().toUInt();
    }
    TGlobalContainer *trips = GetContainerByType(otTrip);
    // A temporary trip to read into, owned here and freed on each way out of the method.
    const std::unique_ptr<TBasicDataObject> trip(CreateDataObject(otTrip, true));
    // The order of the tests matters: the table and the temporary object must be known to exist
    // before ReadInto uses them. A trip record whose own id is 0 also leaves here.
    if (tripId == 0 || trips == nullptr || !trip || !trips->ReadInto(tripId, trip.get()))
        return TDBStorageCore::UnstorableValueText(ARecord, AProperty);
    // The cast relies on the object having been created as otTrip above. Trimming makes a number
    // of blanks count as none, so the trip is then named by its id, which cannot be 0 at this
    // point.
    return UnstorableTripValueText(static_cast<TTrip *>(trip.get())->SeqNo.AsTrimmed(), tripId, AProperty);
}

// Can be called directly by code that already knows the trip's number and id. The number wins over
// the id: "5" with id 7 names trip number 5, an empty number with id 7 names the id, and an empty
// number with id 0 names the new trip. The number is not trimmed here, so one made of blanks
// counts as present.
QString TTvDBStorage::UnstorableTripValueText(const QString &ANumber, std::uint32_t ATripId,
                                              const TObjectProperty &AProperty)
{
    // A trip not saved yet has no id to be told by either: it is the new one in the editor.
    const QByteArray name = !ANumber.isEmpty() ? GTL_LngStr("GENERAL", "UnstorableTrip", ANumber.toUtf8())
                            : ATripId != 0
                                ? GTL_LngStr("GENERAL", "UnstorableTripWithoutNumber", QByteArray::number(ATripId))
                                : GTL_LngStr("GENERAL", "UnstorableNewTripWithoutNumber");
    // The exchange rate's date has no column caption of its own: it is set in the summary.
    const QString field = AProperty.GetId() == TRIPSUMMARYRECORD_EXCHANGERATEDATE
                              ? GTL_LngStrW("GENERAL", "UnstorableExchangeRateDate")
                              : GetPropertyCaption(AProperty.GetId());
    // The field name may be empty, as a property without a caption key has no text.
    return UnstorableDateText(name, field, AProperty);
}

// Takes the key itself instead of going through PropertyCaptionKey, so a query can caption a
// column independently of its symbol. The text is fixed when the column is added, in the language
// active then. A null key makes an empty array and so an empty caption.
void TTvDBStorage::AddAliasedColumn(TQueryLists &AQuery, std::int32_t ASymbol, std::int32_t AKind, const char *AKey)
{
    AddQueryColumn(AQuery, ASymbol, AKind, Caption(DbAliases, QByteArray(AKey)));
}

} // namespace Dbstorage
