#include "BuiltInTables.h"

#include "TvdataIds.h"

#include "dbengine/Dbservercore.h"
#include "dbengine/Dbstoragecore.h"

#include <cstdint>

namespace {

struct TBuiltInTable
{
    std::uint16_t Resource;
    std::int32_t Type;
    bool Append; // rows numbered by line, or keyed by their first value
};

// The ids of the rows are their line numbers: other tables refer to them, so the texts'
// row order is part of the data format.
constexpr TBuiltInTable BuiltInTables[] = {
    {11001, otCountry, true},
    {11003, otCurrency, true},
    {11004, otTripType, false},
    {11005, otTripStage, false},
};

} // namespace

void FillBuiltInTables(Dbstorage::TDBStorageCore &AStorage)
{
    for (const TBuiltInTable &table : BuiltInTables)
        if (Dbstorage::TGlobalContainer *container = AStorage.GetContainerByType(table.Type))
            container->LoadFromResource(table.Resource, table.Append);
}

void FillBuiltInTables()
{
    FillBuiltInTables(*Dbstorage::TvDBStorage());
}
