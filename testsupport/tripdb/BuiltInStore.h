#pragma once

// A record store with just the four tables the built-in texts fill, registered as the trip
// database registers them.

#include "dbengine/Dbstoragecore.h"
#include "dbengine/QueryLists.h"
#include "tripmodel/Tvdata.h"

namespace TvTest {

class TBuiltInStore : public Dbstorage::TDBStorageCore
{
public:
    TBuiltInStore()
    {
        RegisterContainer(otCountry, QByteArray(), QByteArray(), false, 0);
        RegisterContainer(otCurrency, QByteArray(), QByteArray(), false, 0);
        RegisterContainer(otTripType, QByteArray(), QByteArray(), false, 0);
        RegisterContainer(otTripStage, QByteArray(), QByteArray(), false, 0);
    }
    void ExecuteQuery(TQueryLists &) override { throw Dbstorage::TStoreError(7); }
    bool IsValidArchiveSignature(const QByteArray &) override { return false; }
    bool CanReadContainer(const QByteArray &, const QByteArray &) override { return true; }
};

} // namespace TvTest
