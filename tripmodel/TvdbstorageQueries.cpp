// The numbered list queries of the trip database. Rows come in table order; the engine
// never sorts and never limits, the result grid does that on the client side.

#include "Tvdbstorage.h"

#include "Tvdata.h"

#include "core/Dbappcommonsnumutils.h"
#include "bindings/Strconv.h"

#include <memory>

namespace Dbstorage {

namespace {

// Parameter AIndex read as the tolerant integer; a text the reader refuses (a lone minus
// sign, a number beyond 64 bits) does not fit the query.
std::int64_t ParamInt(const TQueryLists &AQuery, qsizetype AIndex)
{
    try
    {
        return TolerantStrToInt(AQuery.Params.at(AIndex));
    }
    catch (const EConvertError &)
    {
        throw static_cast<std::uint32_t>(tvcInvalidRequest);
    }
}

void RequireParams(const TQueryLists &AQuery, qsizetype ACount)
{
    if (AQuery.Params.size() < ACount)
        throw static_cast<std::uint32_t>(tvcInvalidRequest);
}

// Every CR LF pair becomes one space.
QString JoinLines(const QString &AText)
{
    if (!AText.contains(QLatin1Char('\r')))
        return AText;
    QString result = AText;
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return result;
}

// Entries empty after trimming and entries whose trimmed text an earlier entry had are
// left out; the rest keep their own text and order.
QString JoinDistinct(const QStringList &AEntries)
{
    QStringList kept;
    QStringList seen;
    for (const QString &entry : AEntries)
    {
        const QString trimmed = entry.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.append(trimmed);
        kept.append(entry);
    }
    return kept.join(QLatin1Char(';'));
}

void FilterLines(QStringList &ALines)
{
    for (QString &line : ALines)
        if (!TTvDBStorage::PassesEntityFilter(line))
            line = Strconv::FilterEntitiesIn(line, 0);
}

template <class T> T *As(TBasicDataObject *ARecord)
{
    return dynamic_cast<T *>(ARecord);
}

} // namespace

bool TTvDBStorage::PassesEntityFilter(const QString &AText)
{
    for (const QChar c : AText)
    {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'')
            return false;
    }
    return true;
}

void TTvDBStorage::ExecuteQuery(TQueryLists &AQuery)
{
    switch (AQuery.QueryId)
    {
    case 16:
    case 17:
    case 43:
    case 44:
    case 22:
    case 23:
    case 24:
    case 27: QueryDictionary(AQuery); break;
    case 1:
    case 38:
    case 40:
    case 18:
    case 19:
    case 20:
    case 21:
    case 30:
    case 41:
    case 45: QueryFixedTable(AQuery); break;
    case 25: QueryTrips(AQuery, false); break;
    case 26: QueryTrips(AQuery, true); break;
    case 28:
    case 29:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 39:
    case 42:
    case 46: QueryChildren(AQuery); break;
    // The numbering answers are plain text for a reply body, not XML: they stay unescaped.
    case 36: QueryLastNumber(AQuery); return;
    case 37: QueryNextNumber(AQuery); return;
    default: throw static_cast<std::uint32_t>(tvcQueryDoesntExist);
    }
    FilterLines(AQuery.ColumnAliases);
    FilterLines(AQuery.Values);
}

std::vector<bool> TTvDBStorage::DirectoryMembers(std::int32_t ATypeId)
{
    std::vector<bool> members;
    TGlobalContainer *table = GetContainerByType(ATypeId);
    TGlobalContainer *directory = table != nullptr && table->DirectoryTypeId != 0
                                      ? GetContainerByType(table->DirectoryTypeId)
                                      : nullptr;
    if (directory == nullptr)
        return members;
    for (TBasicDataObject *entry : directory->Records)
    {
        TObjectProperty *first = entry->GetProperty(0);
        if (first == nullptr)
            continue;
        std::int64_t id = 0;
        if (auto *p = dynamic_cast<TUnsignedIntegerProperty *>(first))
            id = static_cast<std::uint32_t>(*p);
        else
        {
            try
            {
                id = TolerantStrToInt(first->AsString());
            }
            catch (const EConvertError &)
            {
                continue;
            }
        }
        if (id <= 0 || id > MaxIndexSize)
            continue;
        if (static_cast<std::size_t>(id) >= members.size())
            members.resize(static_cast<std::size_t>(id) + 1, false);
        members[static_cast<std::size_t>(id)] = true;
    }
    return members;
}

QString TTvDBStorage::CountryName(std::uint32_t ACountryId)
{
    TGlobalContainer *countries = GetContainerByType(otCountry);
    TCountry *country = countries != nullptr ? As<TCountry>(countries->FindById(ACountryId)) : nullptr;
    return country != nullptr ? country->NameEn.AsString() : QString();
}

void TTvDBStorage::QueryDictionary(TQueryLists &AQuery)
{
    const std::int32_t id = AQuery.QueryId;
    QStringList &v = AQuery.Values;

    if (id == 16)
    {
        AddAliasedColumn(AQuery, ROUTE_ID, pkUnsignedInteger, "ROUTE_ID");
        AddAliasedColumn(AQuery, ROUTE_FROM, pkVarchar, "ROUTE_FROM");
        AddAliasedColumn(AQuery, ROUTE_TO, pkVarchar, "ROUTE_TO");
        AddAliasedColumn(AQuery, ROUTE_VIA, pkVarchar, "ROUTE_VIA");
        AddAliasedColumn(AQuery, ROUTE_LENGTH, pkDouble, "ROUTE_LENGTH");
        AddAliasedColumn(AQuery, ROUTE_REMARKS, pkText, "ROUTE_REMARKS");
        for (TBasicDataObject *record : RequireContainer(otRoute)->Records)
            if (auto *route = As<TRoute>(record))
                v << QString::number(route->GetId()) << route->From.AsString() << route->To.AsString()
                  << route->Via.AsString() << route->Length.AsString() << route->Remarks.AsString();
        return;
    }

    std::int32_t type = 0;
    switch (id)
    {
    case 17:
    case 43:
    case 44:
        type = otDestination;
        AddAliasedColumn(AQuery, DESTINATION_ID, pkUnsignedInteger, "DESTINATION_ID");
        AddAliasedColumn(AQuery, DESTINATION_PLACE, pkVarchar, "DESTINATION_PLACE");
        AddAliasedColumn(AQuery, DESTINATION_ADDRESS, pkVarchar, "DESTINATION_ADDRESS");
        AddAliasedColumn(AQuery, DESTINATION_COUNTRY, pkDisplayText, "DESTINATION_COUNTRY");
        AddAliasedColumn(AQuery, DESTINATION_REMARKS, pkText, "DESTINATION_REMARKS");
        break;
    case 22:
        type = otPerson;
        AddAliasedColumn(AQuery, PERSON_ID, pkUnsignedInteger, "PERSON_ID");
        AddAliasedColumn(AQuery, PERSON_NAME, pkVarchar, "PERSON_NAME");
        AddAliasedColumn(AQuery, PERSON_ADDRESS, pkText, "PERSON_ADDRESS");
        AddAliasedColumn(AQuery, PERSON_POST, pkVarchar, "PERSON_POST");
        AddAliasedColumn(AQuery, PERSON_REMARKS, pkText, "PERSON_REMARKS");
        break;
    case 23:
        type = otVehicle;
        AddAliasedColumn(AQuery, VEHICLE_ID, pkUnsignedInteger, "VEHICLE_ID");
        AddAliasedColumn(AQuery, VEHICLE_CATEGORY, pkVarchar, "VEHICLE_CATEGORY");
        AddAliasedColumn(AQuery, VEHICLE_REGNO, pkVarchar, "VEHICLE_REGNO");
        AddAliasedColumn(AQuery, VEHICLE_OWNER, pkVarchar, "VEHICLE_OWNER");
        AddAliasedColumn(AQuery, VEHICLE_REMARKS, pkText, "VEHICLE_REMARKS");
        break;
    default: // 24, 27
        type = otOrganization;
        AddAliasedColumn(AQuery, ORGANIZATION_ID, pkUnsignedInteger, "ORGANIZATION_ID");
        AddAliasedColumn(AQuery, ORGANIZATION_NAME, pkVarchar, "ORGANIZATION_NAME");
        AddAliasedColumn(AQuery, ORGANIZATION_ADDRESS, pkVarchar, "ORGANIZATION_ADDRESS");
        AddAliasedColumn(AQuery, ORGANIZATION_VATID, pkVarchar, "ORGANIZATION_VATID");
        AddAliasedColumn(AQuery, ORGANIZATION_REMARKS, pkText, "ORGANIZATION_REMARKS");
        break;
    }

    TGlobalContainer *table = RequireContainer(type);
    const std::vector<bool> members = DirectoryMembers(type);
    for (TBasicDataObject *record : table->Records)
    {
        const std::uint32_t objectId = record->GetId();
        if (objectId >= members.size() || !members[objectId])
            continue;
        if (auto *destination = As<TDestination>(record))
        {
            const bool domestic = destination->Country == CountryPoland;
            if ((id == 43 && !domestic) || (id == 44 && domestic))
                continue;
            v << QString::number(objectId) << destination->Place.AsString()
              << JoinLines(destination->Address.AsString()) << CountryName(destination->Country)
              << destination->Remarks.AsString();
        }
        else if (auto *person = As<TPerson>(record))
            v << QString::number(objectId) << person->Name.AsString() << person->Address.AsString()
              << person->Post.AsString() << person->Remarks.AsString();
        else if (auto *vehicle = As<TVehicle>(record))
            v << QString::number(objectId) << vehicle->Category.AsString() << vehicle->RegNo.AsString()
              << vehicle->Owner.AsString() << vehicle->Remarks.AsString();
        else if (auto *organization = As<TOrganization>(record))
        {
            QString name = organization->Name.AsString();
            if (id == 27)
                name += QStringLiteral(" (") + organization->VatId.AsString() + QLatin1Char(')');
            v << QString::number(objectId) << name << JoinLines(organization->Address.AsString())
              << organization->VatId.AsString() << organization->Remarks.AsString();
        }
    }
}

void TTvDBStorage::QueryFixedTable(TQueryLists &AQuery)
{
    const std::int32_t id = AQuery.QueryId;
    QStringList &v = AQuery.Values;
    switch (id)
    {
    case 1:
    case 38:
    case 40:
    {
        AddAliasedColumn(AQuery, 171, pkUnsignedInteger, "MEMODICTITEM_ID");
        AddAliasedColumn(AQuery, 172, pkUnsignedInteger, "MEMODICTITEM_DICTID");
        AddAliasedColumn(AQuery, 173, pkText, "MEMODICTITEM_VALUE");
        const std::uint32_t wanted = id == 38 ? 1 : 2;
        for (TBasicDataObject *record : RequireContainer(otMemoDictItem)->Records)
            if (auto *item = As<TMemoDictItem>(record))
                if (id == 1 || item->DictionaryId == wanted)
                    v << QString::number(item->GetId()) << item->DictionaryId.AsString() << item->Text.AsString();
        return;
    }
    case 18:
    case 19:
    case 20:
    case 21:
    {
        const bool polishColumn = id == 18 || id == 20;
        AddAliasedColumn(AQuery, COUNTRY_ID, pkUnsignedInteger, "COUNTRY_ID");
        if (polishColumn)
            AddAliasedColumn(AQuery, COUNTRY_NAME_PL, pkVarchar, "COUNTRY_NAME_PL");
        else
            AddAliasedColumn(AQuery, COUNTRY_NAME_EN, pkVarchar, "COUNTRY_NAME_EN");
        const bool withoutPoland = id == 20 || id == 21;
        for (TBasicDataObject *record : RequireContainer(otCountry)->Records)
            if (auto *country = As<TCountry>(record))
            {
                if (withoutPoland && country->GetId() == CountryPoland)
                    continue;
                v << QString::number(country->GetId())
                  << (polishColumn ? country->NamePl.AsString() : country->NameEn.AsString());
            }
        return;
    }
    case 30:
        AddAliasedColumn(AQuery, CURRENCY_ID, pkUnsignedInteger, "CURRENCY_ID");
        AddAliasedColumn(AQuery, CURRENCY_NAME_PL, pkVarchar, "CURRENCY_NAME_PL");
        AddAliasedColumn(AQuery, CURRENCY_NAME_EN, pkVarchar, "CURRENCY_NAME_EN");
        AddAliasedColumn(AQuery, CURRENCY_ISO, pkDisplayText, "CURRENCY_ISO");
        AddAliasedColumn(AQuery, CURRENCY_TABLE, pkDisplayText, "CURRENCY_TABLE");
        for (TBasicDataObject *record : RequireContainer(otCurrency)->Records)
            if (auto *currency = As<TCurrency>(record))
                v << QString::number(currency->GetId()) << currency->NamePl.AsString() << currency->NameEn.AsString()
                  << currency->Iso.AsString() << currency->Table.AsString();
        return;
    case 41:
        AddAliasedColumn(AQuery, TRIPTYPE_ID, pkUnsignedInteger, "TRIPTYPE_ID");
        AddAliasedColumn(AQuery, TRIPTYPE_VALUE, pkVarchar, "TRIPTYPE_VALUE");
        for (TBasicDataObject *record : RequireContainer(otTripType)->Records)
            if (auto *kind = As<TTripType>(record))
                v << QString::number(kind->GetId()) << kind->Value.AsString();
        return;
    default: // 45
        AddQueryColumn(AQuery, TRIPSTAGE_ID, pkUnsignedInteger, QStringLiteral("Id"));
        AddQueryColumn(AQuery, TRIPSTAGE_VALUE, pkDisplayText, QStringLiteral("Value"));
        for (TBasicDataObject *record : RequireContainer(otTripStage)->Records)
            if (auto *stage = As<TTripStage>(record))
                v << QString::number(stage->GetId()) << stage->Value.AsString();
        return;
    }
}

void TTvDBStorage::QueryTrips(TQueryLists &AQuery, bool AWithTotals)
{
    AddAliasedColumn(AQuery, TRIP_ID, pkUnsignedInteger, "TRIP_ID");
    AddAliasedColumn(AQuery, TRIP_TYPE, pkUnsignedInteger, "TRIP_TYPE");
    AddAliasedColumn(AQuery, TRIP_SEQNO, pkVarchar, "TRIP_SEQNO");
    AddAliasedColumn(AQuery, TRIP_ISSUEDATE, pkDate, "TRIP_ISSUEDATE");
    AddAliasedColumn(AQuery, TRIP_ORGANIZATION, pkVarchar, "TRIP_ORGANIZATION");
    AddAliasedColumn(AQuery, ORGANIZATION_ADDRESS, pkVarchar, "ORGANIZATION_ADDRESS");
    AddAliasedColumn(AQuery, ORGANIZATION_VATID, pkVarchar, "ORGANIZATION_VATID");
    AddAliasedColumn(AQuery, TRIP_PERSON, pkVarchar, "TRIP_PERSON");
    AddAliasedColumn(AQuery, PERSON_ADDRESS, pkVarchar, "PERSON_ADDRESS");
    AddAliasedColumn(AQuery, PERSON_POST, pkVarchar, "PERSON_POST");
    AddAliasedColumn(AQuery, DESTINATION_PLACE, pkVarchar, "DESTINATION_PLACE");
    AddAliasedColumn(AQuery, DESTINATION_COUNTRY, pkDisplayText, "DESTINATION_COUNTRY");
    AddAliasedColumn(AQuery, TRIP_BEGIN, pkDate, "TRIP_BEGIN");
    AddAliasedColumn(AQuery, TRIP_END, pkDate, "TRIP_END");
    AddAliasedColumn(AQuery, TRIP_AIM, pkVarchar, "TRIP_AIM");
    AddAliasedColumn(AQuery, TRIP_STARTPLACE, pkVarchar, "TRIP_STARTPLACE");
    if (AWithTotals)
    {
        AddAliasedColumn(AQuery, TRIP_TOTALTRAVELSCALCULATEDCOST, pkCurrency, "TRIP_TOTALTRAVELSCALCULATEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALTRAVELSINVOICEDCOST, pkCurrency, "TRIP_TOTALTRAVELSINVOICEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALSTAYSCALCULATEDCOST, pkCurrency, "TRIP_TOTALSTAYSCALCULATEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALSTAYSINVOICEDCOST, pkCurrency, "TRIP_TOTALSTAYSINVOICEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALLOCALTRAVELSCALCULATEDCOST, pkCurrency,
                         "TRIP_TOTALLOCALTRAVELSCALCULATEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALLOCALTRAVELSINVOICEDCOST, pkCurrency, "TRIP_TOTALLOCALTRAVELSINVOICEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALALLOWANCES, pkCurrency, "TRIP_TOTALALLOWANCES");
        AddAliasedColumn(AQuery, TRIP_TOTALGENERICEXPENSES, pkCurrency, "TRIP_TOTALGENERICEXPENSES");
    }
    AddAliasedColumn(AQuery, TRIP_TOTALCOST, pkCurrency, "TRIP_TOTALCOST");
    AddAliasedColumn(AQuery, TRIP_TOTALDOWNPAYMENTS, pkCurrency, "TRIP_TOTALDOWNPAYMENTS");

    // A trip read whole takes its organization, person and destination from the records its
    // link columns name, and its destinations from the index of their trip column; the cells
    // come straight from those records. A copy that is not stored reads as a new object.
    TGlobalContainer *trips = RequireContainer(otTrip);
    TGlobalContainer *organizations = GetContainerByType(otOrganization);
    TGlobalContainer *persons = GetContainerByType(otPerson);
    TGlobalContainer *destinations = GetContainerByType(otDestination);
    TDataObjectsMultiIndex *byTrip =
        destinations != nullptr ? destinations->GetMultiIndexByProperty(DESTINATION_TRIP) : nullptr;
    TGlobalContainer *countryTable = GetContainerByType(otCountry);
    TOrganization noOrganization;
    TPerson noPerson;
    TDestination noDestination;

    QStringList &v = AQuery.Values;
    v.reserve(v.size() + static_cast<qsizetype>(trips->Count()) * AQuery.ColumnCount());
    QStringList places;
    QStringList countries;
    for (TBasicDataObject *record : trips->Records)
    {
        auto *trip = As<TTrip>(record);
        if (trip == nullptr)
            continue;
        TOrganization *organization =
            organizations != nullptr ? As<TOrganization>(organizations->FindById(trip->OrganizationId)) : nullptr;
        if (organization == nullptr)
            organization = &noOrganization;
        TPerson *person = persons != nullptr ? As<TPerson>(persons->FindById(trip->PersonId)) : nullptr;
        if (person == nullptr)
            person = &noPerson;

        QString place;
        QString country;
        if (trip->DestinationsMode == 1u)
        {
            TDestination *destination =
                destinations != nullptr ? As<TDestination>(destinations->FindById(trip->SingleDestinationId)) : nullptr;
            if (destination == nullptr)
                destination = &noDestination;
            place = destination->Place.AsString();
            country = CountryName(destination->Country);
        }
        else if (byTrip != nullptr)
        {
            places.clear();
            countries.clear();
            const std::uint32_t n = byTrip->Count(trip->GetId());
            for (std::uint32_t i = 0; i < n; ++i)
                if (auto *destination = As<TDestination>(byTrip->Get(trip->GetId(), i)))
                {
                    places.append(destination->Place.AsString());
                    // A country that is not found adds nothing, not an empty entry.
                    if (TCountry *found = countryTable != nullptr
                                              ? As<TCountry>(countryTable->FindById(destination->Country))
                                              : nullptr)
                        countries.append(found->NameEn.AsString());
                }
            place = JoinDistinct(places);
            country = JoinDistinct(countries);
        }

        v << QString::number(trip->GetId()) << trip->Type.AsString() << trip->SeqNo.AsString()
          << trip->IssueDate.AsString() << organization->Name.AsString() << organization->Address.AsString()
          << organization->VatId.AsString() << person->Name.AsString() << person->Address.AsString()
          << person->Post.AsString() << place << country << trip->Begin.AsString() << trip->End.AsString()
          << trip->Aim.AsString() << trip->StartPlace.AsString();
        if (AWithTotals)
            v << trip->TotalTravelsCalculatedCost.AsString() << trip->TotalTravelsInvoicedCost.AsString()
              << trip->TotalStaysCalculatedCost.AsString() << trip->TotalStaysInvoicedCost.AsString()
              << trip->TotalLocalTravelsCalculatedCost.AsString() << trip->TotalLocalTravelsInvoicedCost.AsString()
              << trip->TotalAllowances.AsString() << trip->TotalGenericExpenses.AsString();
        v << trip->TotalCost.AsString() << trip->TotalDownpayments.AsString();
    }
}

void TTvDBStorage::QueryChildren(TQueryLists &AQuery)
{
    RequireParams(AQuery, 1);
    const std::int64_t owner = ParamInt(AQuery, 0);
    switch (AQuery.QueryId)
    {
    case 28:
    {
        AddAliasedColumn(AQuery, VEHICLE_ID, pkUnsignedInteger, "VEHICLE_ID");
        for (TBasicDataObject *record : RequireContainer(otVehicle)->Records)
            if (auto *vehicle = As<TVehicle>(record))
                if (static_cast<std::int64_t>(static_cast<std::uint32_t>(vehicle->Trip)) == owner)
                    AQuery.Values << QString::number(vehicle->GetId());
        return;
    }
    case 29: QueryByIndex(AQuery, otGenericExpense, GENERICEXPENSE_ID, GENERICEXPENSE_TRIP); return;
    case 31: QueryByIndex(AQuery, otDownpayment, DOWNPAYMENT_ID, DOWNPAYMENT_TRIP); return;
    case 32: QueryByIndex(AQuery, otTravel, TRAVEL_ID, TRAVEL_TRIP); return;
    case 33: QueryByIndex(AQuery, otStay, STAY_ID, STAY_TRIP); return;
    case 34: QueryByIndex(AQuery, otAllowance, ALLOWANCE_ID, ALLOWANCE_TRIP); return;
    case 35: QueryByIndex(AQuery, otLocalTravel, LOCALTRAVEL_ID, LOCALTRAVEL_TRIP); return;
    case 39: QueryByIndex(AQuery, otTripSummaryRecord, TRIPSUMMARYRECORD_ID, TRIPSUMMARYRECORD_TRIP); return;
    case 42: QueryByIndex(AQuery, otAttachment, ATTACHMENT_ID, ATTACHMENT_TRIP); return;
    default: QueryByIndex(AQuery, otDestination, DESTINATION_ID, DESTINATION_TRIP); return; // 46
    }
}

} // namespace Dbstorage
