// The program's CSV exchange definition: its five items, and export followed by import of
// persons, routes and vehicles giving back the same dictionary entries.

#include "TvDatabaseTestSupport.h"

#include "Tvdataexchange.h"

#include <algorithm>

using namespace TvTest;
using Dataexchange::TCsvExchangeItem;

namespace {

// Returns the column numbers in the order the list gives them. Vectors compare by position, so the
// tests that use this also pin the order: 23, 25, 24 is not equal to 23, 24, 25.
std::vector<unsigned int> Members(const Dataexchange::TColsList &AList)
{
    return AList.Items();
}

// The rows of a query without their id column.
QStringList RowsWithoutIds(const TQueryLists &AQuery)
{
    // Comparing from column 1 on lets two entries count as equal by their content alone, whatever
    // ids they have.
    QStringList rows;
    for (std::int32_t r = 0; r < AQuery.RowCount(); ++r) {
        QStringList cells;
        for (std::int32_t c = 1; c < AQuery.ColumnCount(); ++c)
            cells << AQuery.Cell(r, c);
        // The bar keeps neighbouring cells apart, so "a", "bc" and "ab", "c" give different rows.
        // This relies on sample texts without a bar.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TripCsvExchange : public TvDatabaseTest
{
};

TEST_F(TripCsvExchange, FiveItemsWithTheirQueriesColumnsAndDirections)
{
    Dataexchange::TCsvExchangeUtility *utility = TvCsvExchangeUtility();
    // Two calls must give the same object, so a setting changed on it is seen by later callers.
    ASSERT_EQ(utility, TvCsvExchangeUtility());
    // Stops the test here on another count, since the loop below indexes both the items and the
    // expected rows up to 4.
    ASSERT_EQ(utility->GetItemCount(), 5);
    // For each item both lists hold the same columns, but the selected ones stand in rising order
    // while the possible ones may not: routes list 23, 25, 24, 26, 27 as possible and 23 to 27 as
    // selected.
    const struct
    {
        std::uint32_t Type;
        std::uint32_t Query;
        bool Import;
        std::vector<unsigned int> Possible;
        std::vector<unsigned int> Selected;
    } rows[] = {
        {otTrip,
         lqTripsCsv,
         false,
         {183, 184, 185, 186, 153, 154, 188, 84,  85,  43,  45,  193, 194,
          196, 195, 204, 205, 202, 203, 207, 208, 206, 209, 210, 211},
         {43,  45,  84,  85,  153, 154, 183, 184, 185, 186, 188, 193, 194,
          195, 196, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}},
        {otPerson, lqPersonsDir, true, {83, 84, 85, 86}, {83, 84, 85, 86}},
        {otDestination, lqDestinationsDir, false, {43, 44, 45, 46}, {43, 44, 45, 46}},
        {otRoute, lqRoutes, true, {23, 25, 24, 26, 27}, {23, 24, 25, 26, 27}},
        {otVehicle, lqVehiclesDir, true, {124, 125, 126, 127}, {124, 125, 126, 127}},
    };
    for (std::int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        TCsvExchangeItem *item = utility->GetItem(i);
        EXPECT_EQ(item->FObjectType, rows[i].Type);
        EXPECT_EQ(item->FQuery, rows[i].Query);
        EXPECT_EQ(item->FCanImport, rows[i].Import);
        EXPECT_TRUE(item->FCanExport);
        EXPECT_EQ(Members(item->FPossibleColumns), rows[i].Possible);
        EXPECT_EQ(Members(item->FSelectedColumns), rows[i].Selected);
        // The possible columns are those of the item's query after its id column.
        const TQueryLists query = Query(static_cast<std::int32_t>(item->FQuery));
        // The query gives its columns as texts, which toUInt turns into numbers; a text that is no
        // number becomes 0 and shows up as a mismatch.
        std::vector<unsigned int> columns;
        for (qsizetype c = 1; c < query.ColumnSymbols.size(); ++c)
            columns.push_back(query.ColumnSymbols.at(c).toUInt());
        std::sort(columns.begin(), columns.end());
        // Sorted as a copy, because the expected rows are const. With both sides sorted, the check
        // is about which columns there are and not about their order.
        std::vector<unsigned int> possible = rows[i].Possible;
        std::sort(possible.begin(), possible.end());
        EXPECT_EQ(columns, possible);
    }
}

TEST_F(TripCsvExchange, EveryItemExportsAHeaderAndItsRows)
{
    // The trip brings its own copies of a person, destinations and a vehicle. They must not show
    // up in the directory exports, which is why one added entry of each kind is enough to expect a
    // single row.
    auto trip = MakeFullTrip(1, QStringLiteral("1/2024"));
    Store->InsertObjectTree(trip.get());
    TPerson person;
    person.Name = QStringLiteral("Anna");
    AddListed(&person);
    TDestination destination;
    destination.Place = QStringLiteral("Gdańsk");
    AddListed(&destination);
    TRoute route;
    route.From = QStringLiteral("Kraków");
    AddListed(&route);
    TVehicle vehicle;
    vehicle.RegNo = QStringLiteral("KR 1");
    AddListed(&vehicle);

    Dataexchange::TCsvExchangeUtility *utility = TvCsvExchangeUtility();
    for (std::int32_t i = 0; i < utility->GetItemCount(); ++i) {
        TCsvExchangeItem *item = utility->GetItem(i);
        SCOPED_TRACE(item->FObjectType);
        QList<QByteArray> lines;
        item->ExportRows(lines);
        // One header line and one data line. The ASSERT also protects the access to the first line
        // below.
        ASSERT_EQ(lines.size(), 2);
        // A line of n fields has n - 1 separators: the five route columns need four. Counting
        // plain characters works as long as no header text contains the separator itself.
        EXPECT_EQ(lines.at(0).count(utility->FFieldSeparator) + 1, item->FSelectedColumns.Count());
    }
}

TEST_F(TripCsvExchange, PersonsRoutesAndVehiclesComeBackFromTheirExport)
{
    // Each name tries another difficulty of the format: plain text, Polish letters, quotation
    // marks with an apostrophe, and a semicolon inside a field.
    const char *names[] = {"Jan Kowalski", "Żaneta Źdźbło", "O'Brien \"Bob\"", "Ala; ma kota"};
    int n = 0;
    std::vector<std::unique_ptr<TBasicDataObject>> kept;
    for (const char *name : names) {
        ++n;
        auto person = std::make_unique<TPerson>();
        person->Name = QString::fromUtf8(name);
        // Two lines, as the person's window gives them: with LF.
        person->Address = QStringLiteral("ul. Długa %1\n30-001 Kraków").arg(n);
        // Filled for odd n and empty for even n, as is the route's Via below, so both filled and
        // empty cells make the round trip.
        person->Post = n % 2 ? QStringLiteral("Kierowca") : QString();
        person->Remarks = QStringLiteral("uwaga & <%1>").arg(n);
        AddListed(person.get());
        kept.push_back(std::move(person));
        auto route = std::make_unique<TRoute>();
        route->From = QString::fromUtf8(name);
        route->To = QStringLiteral("Warszawa");
        route->Via = n % 2 ? QStringLiteral("Kielce") : QString();
        // Gives 100.25, 200.5, 300.75 and 401, so lengths with two, one and no decimals have to
        // come back unchanged.
        route->Length = 100.25 * n;
        AddListed(route.get());
        kept.push_back(std::move(route));
        auto vehicle = std::make_unique<TVehicle>();
        vehicle->Category = QString::fromUtf8(name);
        vehicle->RegNo = QStringLiteral("KR %1").arg(n);
        vehicle->Owner = QStringLiteral("Firma");
        AddListed(vehicle.get());
        kept.push_back(std::move(vehicle));
    }
    // A trip's own copies are no part of the dictionaries and stay as they are.
    auto trip = MakeFullTrip(1, QStringLiteral("1/2024"));
    Store->InsertObjectTree(trip.get());
    const std::int32_t tripPersons = 1;

    Dataexchange::TCsvExchangeUtility *utility = TvCsvExchangeUtility();
    // Line breaks travel as they are (the default writes them as spaces).
    const bool flatten = utility->FFlattenText;
    utility->FFlattenText = false;
    // These are the positions of persons, routes and vehicles, the items that can be imported;
    // trips and destinations at 0 and 2 are export only.
    for (std::int32_t i : {1, 3, 4}) {
        TCsvExchangeItem *item = utility->GetItem(i);
        SCOPED_TRACE(item->FObjectType);
        const std::int32_t query = static_cast<std::int32_t>(item->FQuery);
        const QStringList before = RowsWithoutIds(Query(query));
        ASSERT_EQ(before.size(), 4);
        QList<QByteArray> lines;
        item->ExportRows(lines);
        ASSERT_EQ(lines.size(), 5);
        // The header is passed in with the rows but is not counted: five lines give 4.
        EXPECT_EQ(item->ImportRows(lines), 4);
        // Nothing was deleted before the import, so equal rows also mean that the imported entries
        // did not appear a second time beside the existing ones.
        EXPECT_EQ(RowsWithoutIds(Query(query)), before);
    }
    utility->FFlattenText = flatten;
    // Four dictionary persons and the trip's own copy. This looks at the whole table, so a surplus
    // person that the directory query leaves out would be noticed too.
    EXPECT_EQ(Table(otPerson)->Count(), 4 + tripPersons);
    EXPECT_EQ(Query(lqTravels, {QString::number(trip->GetId())}).RowCount(), 2);
}
