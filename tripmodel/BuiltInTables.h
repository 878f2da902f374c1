#pragma once

// The countries, currencies, trip kinds and trip stages come with the program: they are
// filled from built-in CSV texts at every start and company switch, never from the data file.

namespace Dbstorage {
class TDBStorageCore;
}

// Fills the four tables of the trip database from the built-in texts 11001, 11003, 11004
// and 11005; a table the database lacks is skipped.
void FillBuiltInTables();
// The same on a given store.
void FillBuiltInTables(Dbstorage::TDBStorageCore &AStorage);
