// The numbered list queries of the trip database on a small database: the columns of every
// query with their kinds and Polish captions, and the rows that each gives.

#include "TvDatabaseTestSupport.h"

#include "bindings/Strconv.h"

using namespace TvTest;

namespace {

// One expected column. Symbol and Kind are compared as decimal text, Caption as UTF-8 text.
struct TColumn
{
    int Symbol;
    int Kind;
    const char *Caption;
};

using TColumns = std::vector<TColumn>;

// The sixteen columns that both trip lists start with. Their order matters, because tests address
// cells by position: 2 is the number, 10 the place and 11 the country. A symbol shared with a
// dictionary list may have another kind here: 84 is kind 6 in this list and kind 10 in the list of
// persons.
const TColumns TripColumns = {
    {181, 3, "Id"},           {183, 3, "Rodzaj"},
    {184, 6, "Numer"},        {185, 8, "Data wystawienia"},
    {186, 6, "Delegujący"},   {153, 6, "Adres"},
    {154, 6, "NIP (VAT ID)"}, {188, 6, "Delegowany"},
    {84, 6, "Adres"},         {85, 6, "Stanowisko służbowe"},
    {43, 6, "Miejsce"},       {45, 12, "Kraj"},
    {193, 8, "Od kiedy"},     {194, 8, "Do kiedy"},
    {196, 6, "Cel podróży"},  {195, 6, "Miejsce początkowe"},
};

// The eight partial totals go between the common columns and the two closing sums. The short list
// thus has 18 columns and the one with totals 26, and the sums are the last two cells in both.
TColumns TripsList(bool AWithTotals)
{
    TColumns columns = TripColumns;
    if (AWithTotals)
        columns.insert(columns.end(), {{204, 5, "Kilometrówka"},
                                       {205, 5, "Przejazdy wg rachunków"},
                                       {202, 5, "Ryczałt za noclegi"},
                                       {203, 5, "Noclegi wg rachunków"},
                                       {207, 5, "Ryczałt za przejazdy m-scowe"},
                                       {208, 5, "Przejazdy m-scowe wg rachunków"},
                                       {206, 5, "Diety"},
                                       {209, 5, "Inne koszty"}});
    columns.insert(columns.end(), {{210, 5, "Koszty PLN"}, {211, 5, "Zaliczki PLN"}});
    return columns;
}

// Shared by the full, domestic and foreign destination lists, which differ in their rows and not
// in their columns.
const TColumns DestinationColumns = {
    {41, 3, "Id"}, {43, 6, "Miejsce"}, {44, 6, "Miejscowość/adres"}, {45, 12, "Kraj"}, {46, 10, "Komentarz"}};
// Both organization lists have these columns; with the VAT id variant only the text in the name
// column changes.
const TColumns OrganizationColumns = {
    {151, 3, "Id"}, {152, 6, "Nazwa"}, {153, 6, "Adres"}, {154, 6, "NIP (VAT ID)"}, {155, 10, "Komentarz"}};
const TColumns MemoColumns = {{171, 3, "Id"}, {172, 3, "Słownik"}, {173, 10, "Wartość"}};

// The whole expected layout of each query, in column order. An empty caption is an expectation
// too: the query has to give an empty alias there. The queries listed with a single column give
// only the id of each item.
const struct
{
    int Query;
    TColumns Columns;
} ExpectedColumns[] = {
    {lqRoutes,
     {{21, 3, "Id"},
      {23, 6, "Skąd"},
      {25, 6, "Dokąd"},
      {24, 6, "Przez"},
      {26, 4, "Odległość (km)"},
      {27, 10, "Komentarz"}}},
    {lqDestinationsDir, DestinationColumns},
    {lqDomesticDestinationsDir, DestinationColumns},
    {lqForeignDestinationsDir, DestinationColumns},
    {lqPersonsDir,
     {{81, 3, "Id"},
      {83, 6, "Imię/nazwisko"},
      {84, 10, "Adres"},
      {85, 6, "Stanowisko służbowe"},
      {86, 10, "Komentarz"}}},
    {lqVehiclesDir,
     {{121, 3, "Id"},
      {124, 6, "Rodzaj"},
      {125, 6, "Nr rejestracyjny"},
      {126, 6, "Właściciel"},
      {127, 10, "Komentarz"}}},
    {lqOrganizationsDir, OrganizationColumns},
    {lqOrganizationsWithVatIdDir, OrganizationColumns},
    {lqMemoDictItems, MemoColumns},
    {lqMemoDict1Items, MemoColumns},
    {lqMemoDict2Items, MemoColumns},
    {lqCountries, {{61, 3, "Id"}, {63, 6, ""}}},
    {lqForeignCountries, {{61, 3, "Id"}, {63, 6, ""}}},
    {lqCountriesDictionary, {{61, 3, "Id"}, {62, 6, ""}}},
    {lqForeignCountriesDictionary, {{61, 3, "Id"}, {62, 6, ""}}},
    {lqCurrencies, {{321, 3, "Id"}, {322, 6, ""}, {323, 6, ""}, {324, 12, "Kod ISO"}, {325, 12, ""}}},
    {lqTripTypes, {{621, 3, ""}, {622, 6, ""}}},
    {lqTripStagesDictionary, {{631, 3, "Id"}, {632, 12, "Value"}}},
    {lqTrips, TripsList(false)},
    {lqTripsCsv, TripsList(true)},
    {lqVehicles, {{121, 3, "Id"}}},
    {29, {{241, 3, "Id"}}},
    {31, {{261, 3, "Id"}}},
    {32, {{281, 3, "Id"}}},
    {33, {{301, 3, "Id"}}},
    {34, {{341, 3, "Id"}}},
    {35, {{361, 3, "Id"}}},
    {39, {{421, 3, ""}}},
    {42, {{441, 3, ""}}},
    {46, {{41, 3, "Id"}}},
};

// Collects the cells in column order, so one comparison covers a whole row, including the number
// of its cells.
QStringList Row(const TQueryLists &AQuery, std::int32_t ARow)
{
    QStringList cells;
    for (std::int32_t c = 0; c < AQuery.ColumnCount(); ++c)
        cells << AQuery.Cell(ARow, c);
    return cells;
}

// The first column of every row.
QStringList Ids(const TQueryLists &AQuery)
{
    QStringList ids;
    // Rows are taken in the order of the query, so comparing two id lists checks the order as well
    // as the content.
    for (std::int32_t r = 0; r < AQuery.RowCount(); ++r)
        ids << AQuery.Cell(r, 0);
    return ids;
}

// Query cells are texts, so an object's id has to become decimal text before it is compared with
// one.
QString Id(std::uint32_t AId)
{
    return QString::number(AId);
}

} // namespace

// Every test starts from the same small database: dictionary entries, three memo items and two
// full trips. The stored objects stay as members so that tests can build the expected cells from
// their ids and child lists. Adding an entry to SetUp changes the row counts and positions that
// the tests expect.
class TripQuery : public TvDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since everything below writes to the store.
        TvDatabaseTest::SetUp();
        Route1.From = QStringLiteral("Kraków");
        Route1.To = QStringLiteral("Warszawa");
        Route1.Length = 295.5;
        // The ampersand is there for the escaping test, which expects it as &amp; in the cell.
        Route1.Remarks = QStringLiteral("Szybka & tania");
        AddListed(&Route1);
        // This route has neither length nor remarks, so its row shows how unset values are
        // printed.
        Route2.From = QStringLiteral("Kraków");
        Route2.Via = QStringLiteral("Kielce");
        Route2.To = QStringLiteral("Gdańsk");
        AddListed(&Route2);

        Warsaw.Place = QStringLiteral("Warszawa");
        // The line break matters: the destination list has to turn it into one blank.
        Warsaw.Address = QStringLiteral("ul. Prosta 3\r\nWarszawa");
        Warsaw.Country = CountryPoland;
        AddListed(&Warsaw);
        Berlin.Place = QStringLiteral("Berlin");
        Berlin.Country = CountryGermany;
        AddListed(&Berlin);
        Nowhere.Place = QStringLiteral("Atlantyda");
        // No country has this id. The destination must still be listed, with an empty country
        // name, and it counts as foreign.
        Nowhere.Country = 9999u;
        AddListed(&Nowhere);

        Person.Name = QStringLiteral("Jan Kowalski");
        Person.Address = QStringLiteral("ul. Krótka 2\r\n30-001 Kraków");
        Person.Post = QStringLiteral("Specjalista");
        AddListed(&Person);
        Vehicle.Category = QStringLiteral("samochód osobowy");
        Vehicle.RegNo = QStringLiteral("KR 1");
        AddListed(&Vehicle);
        Company.Name = QStringLiteral("Firma");
        Company.Address = QStringLiteral("ul. Długa 1\r\nKraków");
        Company.VatId = QStringLiteral("676-00");
        AddListed(&Company);
        // Only the name is set, which gives the organization lists a row with an empty address and
        // an empty VAT id.
        Office.Name = QStringLiteral("Urząd");
        AddListed(&Office);

        const struct
        {
            std::uint32_t Dictionary;
            const char *Text;
        } memos[] = {{1, "pierwszy"}, {2, "drugi"}, {2, "trzeci"}};
        for (const auto &m : memos) {
            TMemoDictItem item;
            item.DictionaryId = m.Dictionary;
            item.Text = QString::fromUtf8(m.Text);
            Store->InsertObject(&item);
            // The id is read after the insert, when the item has been stored. Only the id is kept,
            // because the item itself ends with the loop turn. MemoIds[0] belongs to dictionary 1,
            // the other two to dictionary 2.
            MemoIds << Id(item.GetId());
        }

        // The domestic trip is stored before the foreign one, so it is row 0 and the foreign trip
        // row 1 in the trip lists.
        Domestic = MakeFullTrip(1, QStringLiteral("1/2024"));
        Store->InsertObjectTree(Domestic.get());
        Foreign = MakeFullTrip(2, QStringLiteral("Z/1/2024"));
        Store->InsertObjectTree(Foreign.get());
    }

    TRoute Route1, Route2;
    TDestination Warsaw, Berlin, Nowhere;
    TPerson Person;
    TVehicle Vehicle;
    TOrganization Company, Office;
    QStringList MemoIds;
    std::unique_ptr<TTrip> Domestic, Foreign;
};

TEST_F(TripQuery, EveryQueryHasItsColumnsKindsAndCaptions)
{
    for (const auto &expected : ExpectedColumns) {
        SCOPED_TRACE(expected.Query);
        // Child queries need the id of a trip as their parameter and fail without it. They are
        // told apart by number: everything from lqVehicles upwards counts as a child query except
        // the ones named here. A new query without parameters in that range has to be added to the
        // exceptions.
        const bool child = expected.Query >= lqVehicles && expected.Query != lqCurrencies
                           && expected.Query != lqMemoDict1Items && expected.Query != lqMemoDict2Items
                           && expected.Query != lqTripTypes && expected.Query != lqDomesticDestinationsDir
                           && expected.Query != lqForeignDestinationsDir && expected.Query != lqTripStagesDictionary;
        const TQueryLists query = Query(expected.Query, child ? QStringList{Id(Domestic->GetId())} : QStringList{});
        QStringList symbols, kinds, captions;
        for (const TColumn &c : expected.Columns) {
            symbols << QString::number(c.Symbol);
            kinds << QString::number(c.Kind);
            captions << QString::fromUtf8(c.Caption);
        }
        EXPECT_EQ(query.ColumnSymbols, symbols);
        EXPECT_EQ(query.ColumnKinds, kinds);
        EXPECT_EQ(query.ColumnAliases, captions);
        // Values is one flat list, row after row, so its size must be a multiple of the column
        // count. Two routes of six columns make 12 values.
        EXPECT_EQ(query.Values.size() % symbols.size(), 0);
    }
}

TEST_F(TripQuery, RoutesListEveryRouteWithItsValuesEscapedForXml)
{
    const TQueryLists query = Query(lqRoutes);
    ASSERT_EQ(query.RowCount(), 2);
    EXPECT_EQ(Row(query, 0),
              QStringList({Id(Route1.GetId()), "Kraków", "Warszawa", "", "295.500000", "Szybka &amp; tania"}));
    // An unset length is printed as zero with six decimals and not as an empty cell, while unset
    // texts stay empty.
    EXPECT_EQ(Row(query, 1), QStringList({Id(Route2.GetId()), "Kraków", "Gdańsk", "Kielce", "0.000000", ""}));
}

TEST_F(TripQuery, DestinationsOfTheDictionaryOnlyWithCountryNamesAndJoinedAddresses)
{
    const TQueryLists all = Query(lqDestinationsDir);
    EXPECT_EQ(Ids(all), QStringList({Id(Warsaw.GetId()), Id(Berlin.GetId()), Id(Nowhere.GetId())}));
    // The line break of the address has become a blank, and the country id has become the Polish
    // country name.
    EXPECT_EQ(Row(all, 0), QStringList({Id(Warsaw.GetId()), "Warszawa", "ul. Prosta 3 Warszawa", "Polska", ""}));
    EXPECT_EQ(Row(all, 1), QStringList({Id(Berlin.GetId()), "Berlin", "", "Niemcy", ""}));
    EXPECT_EQ(Row(all, 2), QStringList({Id(Nowhere.GetId()), "Atlantyda", "", "", ""}));
    EXPECT_EQ(Ids(Query(lqDomesticDestinationsDir)), QStringList({Id(Warsaw.GetId())}));
    // Foreign means every country but Poland, so the destination with the unknown country is in
    // this list and not in the domestic one.
    EXPECT_EQ(Ids(Query(lqForeignDestinationsDir)), QStringList({Id(Berlin.GetId()), Id(Nowhere.GetId())}));

    // The destinations of the foreign trip belong to it, not to the dictionary.
    QStringList ofTrip;
    // The ids are collected in list order, because the child query is expected to keep that order.
    for (std::int32_t i = 0; i < Foreign->Destinations->GetItemCount(); ++i)
        ofTrip << Id(Foreign->Destinations->GetItem(i)->GetId());
    ASSERT_EQ(ofTrip.size(), 4);
    EXPECT_EQ(Ids(Query(lqDestinations, {Id(Foreign->GetId())})), ofTrip);
    for (const QString &id : ofTrip)
        EXPECT_FALSE(Ids(all).contains(id));
}

TEST_F(TripQuery, PersonsVehiclesAndOrganizationsOfTheDictionary)
{
    const TQueryLists persons = Query(lqPersonsDir);
    ASSERT_EQ(persons.RowCount(), 1);
    // The address of a person keeps its line break as two character references. Destination and
    // organization addresses have a blank there instead.
    EXPECT_EQ(Row(persons, 0), QStringList({Id(Person.GetId()), "Jan Kowalski", "ul. Krótka 2&#13;&#10;30-001 Kraków",
                                            "Specjalista", ""}));
    const TQueryLists vehicles = Query(lqVehiclesDir);
    ASSERT_EQ(vehicles.RowCount(), 1);
    EXPECT_EQ(Row(vehicles, 0), QStringList({Id(Vehicle.GetId()), "samochód osobowy", "KR 1", "", ""}));

    const TQueryLists plain = Query(lqOrganizationsDir);
    ASSERT_EQ(plain.RowCount(), 2);
    EXPECT_EQ(Row(plain, 0), QStringList({Id(Company.GetId()), "Firma", "ul. Długa 1 Kraków", "676-00", ""}));
    EXPECT_EQ(Row(plain, 1), QStringList({Id(Office.GetId()), "Urząd", "", "", ""}));
    const TQueryLists named = Query(lqOrganizationsWithVatIdDir);
    ASSERT_EQ(named.RowCount(), 2);
    EXPECT_EQ(named.Cell(0, 1), QStringLiteral("Firma (676-00)"));
    // The parentheses stay even when there is no VAT id to put between them.
    EXPECT_EQ(named.Cell(1, 1), QStringLiteral("Urząd ()"));
}

TEST_F(TripQuery, MemoDictionaryItemsAllOrOfOneDictionary)
{
    const TQueryLists all = Query(lqMemoDictItems);
    EXPECT_EQ(Ids(all), MemoIds);
    EXPECT_EQ(Row(all, 0), QStringList({MemoIds[0], "1", "pierwszy"}));
    EXPECT_EQ(Ids(Query(lqMemoDict1Items)), QStringList({MemoIds[0]}));
    const TQueryLists second = Query(lqMemoDict2Items);
    // The items of the second dictionary keep the order in which they were stored.
    EXPECT_EQ(Ids(second), QStringList({MemoIds[1], MemoIds[2]}));
    EXPECT_EQ(Row(second, 1), QStringList({MemoIds[2], "2", "trzeci"}));
}

TEST_F(TripQuery, CountriesWithAndWithoutPoland)
{
    // The count comes from the table itself, so the test does not depend on how many countries
    // there are.
    const std::int32_t countries = Table(otCountry)->Count();
    const struct
    {
        int Query;
        bool WithPoland;
        // The plain list gives the English name and the dictionary list the Polish one. The lists
        // without Poland have no such cell, so their text here is never compared.
        const char *PolandCell;
    } rows[] = {{lqCountries, true, "Poland"},
                {lqCountriesDictionary, true, "Polska"},
                {lqForeignCountries, false, ""},
                {lqForeignCountriesDictionary, false, ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Query);
        const TQueryLists query = Query(row.Query);
        EXPECT_EQ(query.RowCount(), row.WithPoland ? countries : countries - 1);
        // 140 is the id of Poland. indexOf gives -1 when it is absent, and the cell is read only
        // when it was found.
        const qsizetype poland = Ids(query).indexOf(QStringLiteral("140"));
        EXPECT_EQ(poland >= 0, row.WithPoland);
        if (poland >= 0) {
            EXPECT_EQ(query.Cell(std::int32_t(poland), 1), QString::fromUtf8(row.PolandCell));
        }
    }
    // Rows count from 0 and ids from 1, so id 63 is expected in row 62.
    EXPECT_EQ(Row(Query(lqCountriesDictionary), 62), QStringList({"63", "Niemcy"}));
}

TEST_F(TripQuery, CurrenciesTripKindsAndTripStages)
{
    const TQueryLists currencies = Query(lqCurrencies);
    EXPECT_EQ(currencies.RowCount(), Table(otCurrency)->Count());
    EXPECT_EQ(Row(currencies, 0), QStringList({"1", "złoty", "złoty", "PLN", ""}));
    EXPECT_EQ(Row(currencies, 1), QStringList({"2", "dolar australijski", "Australian dollar", "AUD", "A"}));
    const TQueryLists kinds = Query(lqTripTypes);
    EXPECT_EQ(Ids(kinds), QStringList({"1", "2"}));
    EXPECT_EQ(Row(kinds, 0), QStringList({"1", "krajowa"}));
    EXPECT_EQ(Row(kinds, 1), QStringList({"2", "zagraniczna"}));
    const TQueryLists stages = Query(lqTripStagesDictionary);
    EXPECT_EQ(Ids(stages), QStringList({"1", "2"}));
    EXPECT_EQ(Row(stages, 0), QStringList({"1", "krajowy"}));
    EXPECT_EQ(Row(stages, 1), QStringList({"2", "zagraniczny"}));
}

TEST_F(TripQuery, TripsListTheirCopiesAndTotals)
{
    const TQueryLists list = Query(lqTripsCsv);
    ASSERT_EQ(list.RowCount(), 2);
    // Cells 0 to 15 are the common columns, 16 to 23 the partial totals, 24 the costs and 25 the
    // advances. Amounts have six decimals, and both addresses keep their line breaks as character
    // references.
    EXPECT_EQ(Row(list, 0), QStringList({Id(Domestic->GetId()),
                                         "1",
                                         "1/2024",
                                         "2024-03-01",
                                         "Firma Sp. z o.o.",
                                         "ul. Długa 1&#13;&#10;31-000 Kraków",
                                         "676-000-00-00",
                                         "Jan Kowalski",
                                         "ul. Krótka 2&#13;&#10;30-001 Kraków",
                                         "Specjalista",
                                         "Warszawa",
                                         "Polska",
                                         "2024-03-04",
                                         "2024-03-06",
                                         "Szkolenie &amp; narada",
                                         "Kraków",
                                         "120.500000",
                                         "80.000000",
                                         "67.500000",
                                         "250.000000",
                                         "9.000000",
                                         "12.300000",
                                         "90.000000",
                                         "15.000000",
                                         "646.300000",
                                         "300.000000"}));
    // Several destinations: places and countries each joined without blanks and repeats.
    EXPECT_EQ(list.Cell(1, 10), QStringLiteral("Berlin;Wien"));
    // The foreign trip has four destinations but shows two countries, since blank and repeated
    // names are left out of the joined text.
    EXPECT_EQ(list.Cell(1, 11), QStringLiteral("Niemcy;Austria"));

    const TQueryLists short_ = Query(lqTrips);
    ASSERT_EQ(short_.RowCount(), 2);
    // The short list is the long one without cells 16 to 23, so its row is built from the first 16
    // cells and the two closing sums.
    QStringList expected = Row(list, 0).mid(0, 16);
    expected << "646.300000"
             << "300.000000";
    EXPECT_EQ(Row(short_, 0), expected);
}

TEST_F(TripQuery, AOneDestinationTripWithoutItsCopyShowsANewDestination)
{
    TTrip bare;
    bare.Type = 1u;
    // With 0 the trip refers to no destination of its own. The list must then show the values of a
    // new destination, an empty place and Poland, and must neither fail nor drop the row.
    bare.SingleDestinationId = 0u;
    Store->InsertObject(&bare);
    const TQueryLists list = Query(lqTrips);
    // Two trips come from SetUp, so the bare one is the third, at row 2.
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.Cell(2, 10), QString());
    EXPECT_EQ(list.Cell(2, 11), QStringLiteral("Polska"));
    EXPECT_EQ(list.Cell(2, 4), QString());
}

TEST_F(TripQuery, ChildQueriesListTheItemsOfOneTripInOrder)
{
    // Pairs each child query with the list of the domestic trip that it has to reproduce. The
    // pointers refer to lists reached through Domestic, so the table is of use only while that
    // trip lives.
    const struct
    {
        int Query;
        TBasicObjectList *List;
    } rows[] = {
        {lqVehicles, Domestic->Vehicles},
        {lqGenericExpenses, Domestic->GenericExpenses},
        {lqDownpayments, Domestic->Downpayments},
        {lqTravels, Domestic->Travels},
        {lqStays, Domestic->Stays},
        {lqAllowances, Domestic->Allowances},
        {lqLocalTravels, Domestic->LocalTravels},
        {lqTripSummary, Domestic->Summary},
        {lqAttachments, Domestic->Attachments},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Query);
        QStringList expected;
        for (std::int32_t i = 0; i < row.List->GetItemCount(); ++i)
            expected << Id(row.List->GetItem(i)->GetId());
        // Without this check an empty list would equal an empty result, and the comparison below
        // would prove nothing.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(Ids(Query(row.Query, {Id(Domestic->GetId())})), expected);
        // An id that belongs to no trip gives no rows and is not an error.
        EXPECT_EQ(Query(row.Query, {QStringLiteral("12345")}).RowCount(), 0);
    }
    EXPECT_EQ(Query(lqTravels, {Id(Domestic->GetId())}).RowCount(), 2);
}

TEST_F(TripQuery, TheOrderFlagAndTheLimitChangeNothing)
{
    // Each of these lists has at least two rows with different ids, so a reversed or shortened
    // result would differ from the plain one.
    for (const int id : {lqRoutes, lqDestinationsDir, lqTripsCsv}) {
        SCOPED_TRACE(id);
        TQueryLists reversed;
        reversed.QueryId = id;
        reversed.Ascending = false;
        reversed.Limit[0] = 1;
        reversed.Limit[1] = 1;
        // The object that carries the request also receives the result, so the settings above and
        // the values below are in the same place.
        Store->ExecuteQuery(reversed);
        const TQueryLists plain = Query(id);
        EXPECT_EQ(reversed.Values, plain.Values);
    }
}

TEST_F(TripQuery, UnknownQueriesAndMissingOrUnreadableParametersGiveTheirCodes)
{
    // A query fails when a parameter is missing, is just a minus sign, or is a number too long to
    // read. The text "x" is accepted for lqTravels and gives code 0, the code of a query that ran.
    // The next-number query needs two parameters, so the kind alone is not enough.
    const struct
    {
        int Query;
        QStringList Params;
        std::uint32_t Code;
    } rows[] = {
        {2, {}, ecQueryDoesntExist},
        {47, {}, ecQueryDoesntExist},
        {0, {}, ecQueryDoesntExist},
        {-1, {}, ecQueryDoesntExist},
        {lqVehicles, {}, ecInvalidRequest},
        {lqGenericExpenses, {}, ecInvalidRequest},
        {lqDestinations, {}, ecInvalidRequest},
        {lqLastTripNumber, {}, ecInvalidRequest},
        {lqNextTripNumber, {"1"}, ecInvalidRequest},
        {lqVehicles, {"-"}, ecInvalidRequest},
        {lqTravels, {"-"}, ecInvalidRequest},
        {lqLastTripNumber, {"99999999999999999999"}, ecInvalidRequest},
        {lqTravels, {"x"}, 0},
        {lqRoutes, {}, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Query);
        SCOPED_TRACE(row.Params.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(QueryCode(row.Query, row.Params), row.Code);
    }
}

TEST_F(TripQuery, FailuresAreTheStoresTypedErrorThatAnyCallerCatches)
{
    // This trip uses up the counters of its kind for 2024, so query 37 with a full template has to
    // fail with 46. With the kind alone it fails with 7 instead.
    AddTrip(1, QStringLiteral("2147483647/2024"));
    const struct
    {
        int Query;
        QStringList Params;
        std::uint32_t Code;
    } rows[] = {
        {47, {}, 22}, {28, {}, 7}, {32, {"-"}, 7}, {36, {}, 7}, {37, {"1"}, 7}, {37, {"1", "#NN#/#YYYY#"}, 46},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Query);
        // The error is caught as std::exception on purpose, which shows that a caller who knows
        // nothing of the store can still catch it.
        try {
            Query(row.Query, row.Params);
            ADD_FAILURE() << "no error";
        } catch (const std::exception &e) {
            // A cast of the pointer gives null for another type and does not throw, so the check
            // below can report the message of the unexpected error.
            const auto *error = dynamic_cast<const Dbstorage::TStoreError *>(&e);
            ASSERT_NE(error, nullptr) << e.what();
            EXPECT_EQ(error->Code, row.Code);
        } catch (...) {
            ADD_FAILURE() << "an error that is no std::exception";
        }
    }
}

TEST_F(TripQuery, TheServerTurnsTheCodeIntoADatabaseErrorOrANumberedReply)
{
    TQueryLists query;
    query.QueryId = 47;
    // Cleared first, so that the 22 found below can only come from this call.
    Network::DatabaseClient()->LastErrorCode = 0;
    // The same unknown query that makes the store throw its own error type must come out of the
    // server as a database error.
    EXPECT_THROW(Server.ExecuteQuery(query), Network::EDatabaseError);
    EXPECT_EQ(Network::DatabaseClient()->LastErrorCode, 22);
    // A request gets the numbered reply.
    EXPECT_TRUE(Request({"action=3", "query=47"}).startsWith("FAIL\r\n22\r\n"));
    // Query 28 exists but needs a parameter, so the reply has code 7 and not 22.
    EXPECT_TRUE(Request({"action=3", "query=28"}).startsWith("FAIL\r\n7\r\n"));
}

TEST_F(TripQuery, TextWithoutReservedCharactersPassesTheEntityFilterUnchanged)
{
    // The samples cover each reserved character, line breaks, a tab, letters beyond ASCII and a
    // null text.
    const QString samples[] = {QStringLiteral("Kraków"), QStringLiteral("a & b"),    QStringLiteral("<x>"),
                               QStringLiteral("\"q\""),  QStringLiteral("it's"),     QStringLiteral("line\r\nbreak"),
                               QStringLiteral("tab\t"),  QStringLiteral("Żółć 1,5"), QString()};
    for (const QString &sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        // No result is spelled out: the quick answer must be true exactly when the real filter
        // returns the text unchanged. For "Kraków" both sides have to agree just as they do for "a
        // & b".
        EXPECT_EQ(Dbstorage::TTvDBStorage::PassesEntityFilter(sample), Strconv::FilterEntitiesIn(sample, 0) == sample);
    }
}

TEST_F(TripQuery, CellsOfALongListAreTextsOfTheirOwn)
{
    QStringList numbers;
    for (int i = 0; i < 150; ++i) {
        // Every third number starts with a letter outside Latin-1 and the others are plain ASCII,
        // so both sorts of text alternate in the result: "Ż/0", "K/1/2024", "K/2/2024", "Ż/3".
        const QString number = i % 3 == 0 ? QStringLiteral("Ż/%1").arg(i) : QStringLiteral("K/%1/2024").arg(i);
        numbers << number;
        AddTrip(1, number);
    }
    TQueryLists list = Query(lqTrips);
    // The 150 trips added here follow the two from SetUp.
    ASSERT_EQ(list.RowCount(), 152);
    for (std::int32_t row = 2; row < list.RowCount(); ++row) {
        SCOPED_TRACE(row);
        // The rows must follow the order of the trip table, so the same index is used for both.
        const auto *trip = static_cast<TTrip *>(Table(otTrip)->GetItem(row));
        EXPECT_EQ(list.Cell(row, 0), QString::number(trip->GetId()));
        // The first two rows belong to SetUp, so row 2 holds numbers[0].
        EXPECT_EQ(list.Cell(row, 2), numbers.at(row - 2));
    }
    // Changing one cell changes no other.
    const QStringList before = list.Values;
    // A cell is found at row times columns plus column. With 18 columns the number in row 100 is
    // value 1802 and the id in row 101 is value 1818.
    const qsizetype columns = list.ColumnCount();
    list.Values[100 * columns].append(QStringLiteral("x"));
    // Writes one character in place, without going through append or prepend. Row 100 holds the
    // trip added with i = 98, so "K/98/2024" becomes "?/98/2024".
    list.Values[100 * columns + 2][0] = u'?';
    list.Values[101 * columns].prepend(QStringLiteral("y"));
    // Dropping spare capacity may move the text to new memory, which must not disturb its
    // neighbours either.
    list.Values[100 * columns].squeeze();
    for (qsizetype i = 0; i < before.size(); ++i) {
        // Just the three cells changed above are left out; they are checked on their own after the
        // loop.
        if (i == 100 * columns || i == 100 * columns + 2 || i == 101 * columns)
            continue;
        ASSERT_EQ(list.Values.at(i), before.at(i)) << i;
    }
    EXPECT_EQ(list.Values.at(100 * columns), before.at(100 * columns) + QStringLiteral("x"));
    EXPECT_EQ(list.Values.at(101 * columns), QStringLiteral("y") + before.at(101 * columns));
    // Only the first character was overwritten, so the rest is compared from the second one on.
    EXPECT_EQ(list.Values.at(100 * columns + 2).mid(1), before.at(100 * columns + 2).mid(1));
}
