#pragma once

// The trip database the list benchmarks work on: the built-in tables and ATrips trips across
// APersons persons in AYear, on a clock fixed at 15 March of that year, 9:00.

#include "base/Clock.h"
#include "testsupport/tripdb/TripDatabaseBuilder.h"
#include "tripmodel/BuiltInTables.h"
#include "tripmodel/Tvdbstorage.h"

#include <QDateTime>

// The built-in tables and ATrips trips in AStore, numbered from 1 as in a new company,
// whatever an earlier build in this process left.
inline void BuildBenchTrips(Dbstorage::TTvDBStorage &AStore, int ATrips, int APersons, int AYear)
{
    AStore.ClearAll();
    for (std::int32_t i = 0; i < AStore.GetContainerCount(); ++i)
        AStore.GetContainer(i)->LastId = 0;
    FillBuiltInTables(AStore);
    TripDatabase::Build(AStore, ATrips, APersons, AYear);
}

inline Dbstorage::TTvDBStorage *BuildBenchTripDatabase(int ATrips, int APersons, int AYear)
{
    Clock::SetFixed(QDateTime(QDate(AYear, 3, 15), QTime(9, 0)));
    Dbstorage::TTvDBStorage *store = Dbstorage::TvTripDBStorage();
    BuildBenchTrips(*store, ATrips, APersons, AYear);
    return store;
}
