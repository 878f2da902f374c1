// Requests of data objects and lists, and the running of select queries. These go
// through the database client and the server core, which this library does not hold
// yet; until they are joined, each operation refuses with an error rather than
// pretending to have saved or read anything.

#include "Datacore2.h"

namespace {

[[noreturn]] void RaiseNotJoined(const char *AOperation)
{
    throw Exception(QStringLiteral("%1: the database is not available.").arg(QLatin1String(AOperation)));
}

} // namespace

void TBasicDataObject::InsertIntoDatabase(const TDuplicateOptions *, const TDictionaryOptions *)
{
    RaiseNotJoined("InsertIntoDatabase");
}

void TBasicDataObject::UpdateInDatabase(bool, const TDuplicateOptions *)
{
    RaiseNotJoined("UpdateInDatabase");
}

void TBasicDataObject::UnlockInDatabase()
{
    RaiseNotJoined("UnlockInDatabase");
}

void TBasicDataObject::DeleteFromDatabase()
{
    RaiseNotJoined("DeleteFromDatabase");
}

void TBasicDataObject::Retrieve(std::int32_t)
{
    RaiseNotJoined("Retrieve");
}

std::uint32_t TBasicDataObject::InsertTreeIntoDatabase(const TDuplicateOptions *, const TDictionaryOptions *)
{
    RaiseNotJoined("InsertTreeIntoDatabase");
}

void TBasicDataObject::UpdateTreeInDatabase(bool, const TDuplicateOptions *)
{
    RaiseNotJoined("UpdateTreeInDatabase");
}

bool TBasicDataObject::IsLockedInDatabase()
{
    RaiseNotJoined("IsLockedInDatabase");
}

bool TBasicDataObject::ExistsInDatabase()
{
    RaiseNotJoined("ExistsInDatabase");
}

void TBasicObjectList::UnlockInDatabase()
{
    RaiseNotJoined("UnlockInDatabase");
}

void TBasicObjectList::DeleteFromDatabase()
{
    RaiseNotJoined("DeleteFromDatabase");
}

void TBasicObjectList::Retrieve(std::int32_t)
{
    RaiseNotJoined("Retrieve");
}

std::uint32_t TBasicObjectList::InsertTreeIntoDatabase(const TDuplicateOptions *, const TDictionaryOptions *)
{
    RaiseNotJoined("InsertTreeIntoDatabase");
}

void TBasicObjectList::UpdateTreeInDatabase(bool, const TDuplicateOptions *)
{
    RaiseNotJoined("UpdateTreeInDatabase");
}

bool TBasicObjectList::IsLockedInDatabase()
{
    RaiseNotJoined("IsLockedInDatabase");
}

void TSelectQuery::Run(std::int32_t)
{
    RaiseNotJoined("TSelectQuery::Run");
}

void TSelectResult::ReadAnswer(TQueryLists &)
{
    RaiseNotJoined("TSelectResult::ReadAnswer");
}
