#pragma once

#include <cstdint>

// A trip database with a realistic load, shared by the benchmarks: ATripCount trips of one
// year across APersonCount persons, each with 2 to 6 travel legs, stays, allowances, local
// travels, expenses, advances and a summary; persons listed in their dictionary and 100
// routes. The same seed gives the same database.

namespace Dbstorage {
class TTvDBStorage;
}

namespace TripDatabase {

void Build(Dbstorage::TTvDBStorage &AStore, int ATripCount, int APersonCount, int AYear);

// One domestic trip of AYear with ALegCount travel legs, stays and expenses each; its id.
std::uint32_t AddLongTrip(Dbstorage::TTvDBStorage &AStore, int ALegCount, int AYear);

} // namespace TripDatabase
