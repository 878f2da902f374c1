#pragma once

// The trip database the list benchmarks work on: the built-in tables and ATrips trips across
// APersons persons in AYear, on a clock fixed at 15 March of that year, 9:00.

#include "base/Clock.h"
#include "testsupport/tripdb/TripDatabaseBuilder.h"
#include "tripmodel/BuiltInTables.h"
#include "tripmodel/Tvdbstorage.h"

#include <QDateTime>

inline Dbstorage::TTvDBStorage *BuildBenchTripDatabase(int ATrips, int APersons, int AYear)
{
    Clock::SetFixed(QDateTime(QDate(AYear, 3, 15), QTime(9, 0)));
    Dbstorage::TTvDBStorage *store = Dbstorage::TvTripDBStorage();
    store->ClearAll();
    // Ids start at 1 as in a new company, whatever an earlier build in this process left.
    for (std::int32_t i = 0; i < store->GetContainerCount(); ++i)
        store->GetContainer(i)->LastId = 0;
    FillBuiltInTables(*store);
    TripDatabase::Build(*store, ATrips, APersons, AYear);
    return store;
}
