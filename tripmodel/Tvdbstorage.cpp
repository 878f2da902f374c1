#include "Tvdbstorage.h"

#include "Tvdata.h"
#include "Tvdbserver.h"

#include "core/Dbappcommonszip.h"
#include "dbengine/Dbservercore.h"

#include <QBuffer>
#include <QIODevice>

#include <initializer_list>

namespace Dbstorage {

namespace {

// One table of the trip database, in registration order: the archive keeps the sections
// of the persisted tables in exactly this order and a section carries no type id.
struct TTableRegistration
{
    std::int32_t Type;
    const char *FileName; // empty: kept in memory only, filled from the built-in tables
    bool Dictionary;
    std::int32_t Directory;
    std::initializer_list<std::uint32_t> KeyColumns;
    std::int32_t IndexedLink; // 0: none
};

const TTableRegistration TvTables[] = {
    {otRoute, "Data\\routes.dat", true, 0, {ROUTE_FROM, ROUTE_TO}, 0},
    {otDestination,
     "Data\\destinations.dat",
     true,
     otDestinationsDirItem,
     {DESTINATION_PLACE, DESTINATION_COUNTRY},
     DESTINATION_TRIP},
    {otDestinationsDirItem, "Data\\destinationsdir.dat", false, 0, {}, 0},
    {otPerson, "Data\\persons.dat", true, otPersonsDirItem, {PERSON_NAME}, 0},
    {otPersonsDirItem, "Data\\personsdir.dat", false, 0, {}, 0},
    {otVehicle, "Data\\vehicles.dat", true, otVehiclesDirItem, {VEHICLE_CATEGORY}, VEHICLE_TRIP},
    {otVehiclesDirItem, "Data\\vehiclesdir.dat", false, 0, {}, 0},
    {otOrganization, "Data\\organizations.dat", true, otOrganizationsDirItem, {ORGANIZATION_NAME}, 0},
    {otOrganizationsDirItem, "Data\\organizationsdir.dat", false, 0, {}, 0},
    {otGenericExpense, "Data\\expenses.dat", false, 0, {}, GENERICEXPENSE_TRIP},
    {otDownpayment, "Data\\downpayments.dat", false, 0, {}, DOWNPAYMENT_TRIP},
    {otTravel, "Data\\travels.dat", false, 0, {}, TRAVEL_TRIP},
    {otStay, "Data\\stays.dat", false, 0, {}, STAY_TRIP},
    {otAllowance, "Data\\allowances.dat", false, 0, {}, ALLOWANCE_TRIP},
    {otLocalTravel, "Data\\local.dat", false, 0, {}, LOCALTRAVEL_TRIP},
    {otTrip, "Data\\trips.dat", false, 0, {}, 0},
    {otMemoDictItem, "Data\\remarks.dat", false, 0, {}, 0},
    {otCountry, "", false, 0, {}, 0},
    {otCurrency, "", false, 0, {}, 0},
    {otTripSummaryRecord, "Data\\tripsummaries.dat", false, 0, {}, TRIPSUMMARYRECORD_TRIP},
    {otTripType, "", false, 0, {}, 0},
    {otAttachment, "Data\\attachments.dat", false, 0, {}, ATTACHMENT_TRIP},
    {otTripStage, "", false, 0, {}, 0},
};

} // namespace

TTvDBStorage::TTvDBStorage()
{
    for (const TTableRegistration &t : TvTables) {
        TColsRange keys;
        for (std::uint32_t column : t.KeyColumns)
            keys << column;
        RegisterContainer(t.Type, QByteArray(), QByteArray(t.FileName), t.Dictionary, t.Directory,
                          t.KeyColumns.size() != 0 ? &keys : nullptr);
        if (t.IndexedLink != 0)
            if (TGlobalContainer *table = GetContainerByType(t.Type))
                table->AddMultiIndex(t.IndexedLink);
    }
}

TTvDBStorage::~TTvDBStorage() = default;

std::uint32_t TTvDBStorage::TripLinkColumn(std::int32_t ATypeId)
{
    for (const TTableRegistration &t : TvTables)
        if (t.Type == ATypeId)
            return static_cast<std::uint32_t>(t.IndexedLink);
    return 0;
}

void TTvDBStorage::WriteArchive(QIODevice &AStream, bool ACompress)
{
    WriteArchiveThrough(AStream, ACompress, [this](QIODevice &AArchive) {
        WriteArchiveHeader(AArchive);
        static const char reserved[TvArchiveReservedSize] = {};
        if (AArchive.write(reserved, TvArchiveReservedSize) != TvArchiveReservedSize)
            throw EWriteError();
        WriteContainers(AArchive);
    });
}

void TTvDBStorage::ReadArchiveInformation(QIODevice &AStream, TArchiveInformation &AInformation)
{
    TDBStorageCore::ReadArchiveInformation(AStream, AInformation);
    // The reserved field must be there: skipping it on a shorter stream would read the
    // tables from nothing (or, on a writable buffer, pad the stream with zeros).
    if (!AStream.isSequential()) {
        if (AStream.size() - AStream.pos() < TvArchiveReservedSize
            || !AStream.seek(AStream.pos() + TvArchiveReservedSize))
            RaiseCorrupted();
        return;
    }
    if (AStream.skip(TvArchiveReservedSize) != TvArchiveReservedSize)
        RaiseCorrupted();
}

bool TTvDBStorage::IsValidArchiveSignature(const QByteArray &AToken)
{
    return AToken == TvArchiveSignature;
}

bool TTvDBStorage::CanReadContainer(const QByteArray &, const QByteArray &AToken)
{
    return AToken != TvNoTablesSignature;
}

void TTvDBStorage::ClearContainer(std::int32_t ATypeId)
{
    if (ATypeId != otTrip) {
        TDBStorageCore::ClearContainer(ATypeId);
        return;
    }
    TGlobalContainer *trips = RequireContainer(ATypeId);
    // From the last, so that each removal finds its record at the end of the table.
    while (trips->Count() > 0) {
        const std::uint32_t id = trips->Records.SlotAt(static_cast<std::uint32_t>(trips->Count() - 1))->Id;
        DeleteObject(ATypeId, id);
        if (trips->Count() > 0 && trips->Records.SlotAt(static_cast<std::uint32_t>(trips->Count() - 1))->Id == id)
            trips->Delete(trips->Count() - 1);
    }
}

TTvDBStorage *TvTripDBStorage()
{
    // Never destroyed: the server and the data objects may reach it until the very end.
    static TTvDBStorage *storage = new TTvDBStorage();
    return storage;
}

} // namespace Dbstorage

void InitTvDatabase()
{
    InitTvObjectFactory();
    Dbstorage::RegisterTvDBStorage(Dbstorage::TvTripDBStorage());
    Network::RegisterTvDBServer(Network::TvTripDBServer());
}
