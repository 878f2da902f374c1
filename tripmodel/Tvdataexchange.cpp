/*
 * Turns a fixed table of object types, list queries and column numbers into the CSV exchange
 * utility. Build adds one item per row and gives it its query, its columns and, where the row says
 * so, a ban on import. TvCsvExchangeUtility runs Build on its first call and then hands out the
 * same object, so a change made through one caller is seen by the others.
 */
#include "Tvdataexchange.h"

#include "TvdataIds.h"

#include <initializer_list>

namespace {

struct TExchangeDefinition
{
    std::uint32_t ObjectType;
    std::uint32_t Query;
    bool CanImport;
    std::initializer_list<unsigned int> Columns; // the query's columns after its id column
};

const TExchangeDefinition Definitions[] = {
    {otTrip, lqTripsCsv, false, {183, 184, 185, 186, 153, 154, 188, 84,  85,  43,  45,  193, 194,
                                 196, 195, 204, 205, 202, 203, 207, 208, 206, 209, 210, 211}},
    {otPerson, lqPersonsDir, true, {83, 84, 85, 86}},
    {otDestination, lqDestinationsDir, false, {43, 44, 45, 46}},
    {otRoute, lqRoutes, true, {23, 25, 24, 26, 27}},
    {otVehicle, lqVehiclesDir, true, {124, 125, 126, 127}},
};

Dataexchange::TCsvExchangeUtility *Build()
{
    auto *utility = new Dataexchange::TCsvExchangeUtility();
    for (const TExchangeDefinition &definition : Definitions) {
        Dataexchange::TCsvExchangeItem *item = utility->AddItem(definition.ObjectType);
        item->FQuery = definition.Query;
        for (unsigned int column : definition.Columns)
            item->FPossibleColumns.Add(column);
        item->SelectAllColumns();
        // Only the ban is written; for the other rows FCanImport stays as AddItem left it.
        if (!definition.CanImport)
            item->FCanImport = false;
    }
    return utility;
}

} // namespace

Dataexchange::TCsvExchangeUtility *TvCsvExchangeUtility()
{
    // Kept to the end: the CSV window holds on to its items.
    static Dataexchange::TCsvExchangeUtility *utility = Build();
    return utility;
}
