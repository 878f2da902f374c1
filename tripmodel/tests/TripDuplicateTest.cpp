// The duplicate finder of the trip database, per object type, and what replacing or
// deleting a trip does to its items.

#include "TvDatabaseTestSupport.h"

#include <map>

using namespace TvTest;

namespace {

using TIds = std::vector<std::uint32_t>;

// Every table that holds the items and copies of trips.
const std::int32_t TripTables[] = {otTrip,        otOrganization, otPerson,           otDestination, otVehicle,
                                   otTravel,      otStay,         otAllowance,        otLocalTravel, otGenericExpense,
                                   otDownpayment, otAttachment,   otTripSummaryRecord};

} // namespace

// Stored puts an object into the database, Find asks which stored objects it duplicates, and
// Counts takes the sizes of the trip tables so that two states can be compared. The mode decides
// what a duplicate leads to: 0 collects the ids, 1 throws at the first one, and 2, used when
// inserting, removes the stored object. The parameter 1 limits the search for persons to directory
// entries.
class TripDuplicates : public TvDatabaseTest
{
protected:
    TIds Find(TBasicDataObject *AObject, std::int32_t AParam = 0, std::int32_t AMode = 0)
    {
        TIds ids;
        // The options take the mode first and the parameter second, the reverse of this helper's
        // arguments: Find(x, 1) means mode 0 with parameter 1.
        Store->FindDuplicates(AObject, TDuplicateOptions{AMode, AParam}, ids);
        return ids;
    }

    // With AListed the object becomes a dictionary entry, otherwise it is inserted with its tree.
    // The id is read after the insertion, as the tests need the one under which the object is
    // stored.
    template <class T>
    std::uint32_t Stored(T &AObject, bool AListed)
    {
        if (AListed)
            AddListed(&AObject);
        else
            Store->InsertObjectTree(&AObject);
        return AObject.GetId();
    }

    // The counts are kept by type number, so whole states can be compared with ==, and a failure
    // names the tables that differ.
    std::map<std::int32_t, std::int32_t> Counts()
    {
        std::map<std::int32_t, std::int32_t> counts;
        for (std::int32_t type : TripTables)
            counts[type] = Table(type)->Count();
        return counts;
    }
};

TEST_F(TripDuplicates, RoutesCompareFromToAndViaRegardlessOfCaseButNotOfSpaces)
{
    TRoute stored;
    stored.From = QStringLiteral("Kraków");
    stored.To = QStringLiteral("Warszawa");
    const std::uint32_t id = Stored(stored, true);

    // One thing changes per row: case alone, including the Polish Ó, still matches, while a
    // trailing blank, a filled Via against an empty one, or the two places swapped do not.
    const struct
    {
        const char *From;
        const char *To;
        const char *Via;
        bool Duplicate;
    } rows[] = {
        {"Kraków", "Warszawa", "", true},        {"KRAKÓW", "warszawa", "", true},  {"Kraków ", "Warszawa", "", false},
        {"Kraków", "Warszawa", "Kielce", false}, {"Warszawa", "Kraków", "", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.From);
        TRoute tested;
        tested.From = QString::fromUtf8(row.From);
        tested.To = QString::fromUtf8(row.To);
        tested.Via = QString::fromUtf8(row.Via);
        EXPECT_EQ(Find(&tested, 1), row.Duplicate ? TIds{id} : TIds{});
    }
    // The stored route itself, on an update, is not its own duplicate.
    EXPECT_EQ(Find(&stored), TIds{});
}

TEST_F(TripDuplicates, VehiclesCompareTheRegistrationNumberOrWithoutOneCategoryOwnerAndNumber)
{
    // The first two differ in category and owner and share the number apart from case; the last
    // two share category and owner and differ in an empty number against two blanks.
    const struct
    {
        const char *Category;
        const char *Owner;
        const char *RegNo;
    } stored[] = {
        {"osobowy", "Jan", "KR 1"},
        {"ciężarowy", "Anna", "kr 1"},
        {"osobowy", "Jan", ""},
        {"osobowy", "Jan", "  "},
    };
    TIds ids;
    std::vector<std::unique_ptr<TVehicle>> vehicles;
    for (const auto &s : stored) {
        auto vehicle = std::make_unique<TVehicle>();
        vehicle->Category = QString::fromUtf8(s.Category);
        vehicle->Owner = QString::fromUtf8(s.Owner);
        vehicle->RegNo = QString::fromUtf8(s.RegNo);
        ids.push_back(Stored(*vehicle, true));
        vehicles.push_back(std::move(vehicle));
    }
    // "KR 1" finds both of its entries although the category and owner are new, and "KR 2" finds
    // none although they fit, so a given number decides alone. With an empty number all three
    // fields count. Two blanks are not taken for an empty number: that row finds ids[3] and not
    // ids[2].
    const struct
    {
        const char *Category;
        const char *Owner;
        const char *RegNo;
        TIds Expected;
    } rows[] = {
        {"motocykl", "Ewa", "KR 1", {ids[0], ids[1]}},
        {"OSOBOWY", "jan", "", {ids[2]}},
        {"osobowy", "Jan", "  ", {ids[3]}},
        {"osobowy", "Ewa", "", {}},
        {"osobowy", "Jan", "KR 2", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.RegNo);
        SCOPED_TRACE(row.Owner);
        TVehicle tested;
        tested.Category = QString::fromUtf8(row.Category);
        tested.Owner = QString::fromUtf8(row.Owner);
        tested.RegNo = QString::fromUtf8(row.RegNo);
        EXPECT_EQ(Find(&tested, 1), row.Expected);
    }
}

TEST_F(TripDuplicates, PersonsOfTripsCountOnlyWithoutTheDirectoryFlag)
{
    TPerson listed;
    listed.Name = QStringLiteral("Jan Kowalski");
    listed.Post = QStringLiteral("Kierowca");
    listed.Address = QStringLiteral("Kraków");
    const std::uint32_t listedId = Stored(listed, true);
    auto trip = MakeFullTrip(1, QStringLiteral("1/2024"));
    // The trip's copy differs from the listed person in case only, so it is a duplicate by the
    // same rule and the parameter alone decides whether it is reported.
    trip->Person->Name = QStringLiteral("JAN KOWALSKI");
    trip->Person->Post = QStringLiteral("kierowca");
    trip->Person->Address = QStringLiteral("Kraków");
    Store->InsertObjectTree(trip.get());
    const std::uint32_t copyId = trip->Person->GetId();

    TPerson tested;
    tested.Name = QStringLiteral("Jan Kowalski");
    tested.Post = QStringLiteral("Kierowca");
    tested.Address = QStringLiteral("Kraków");
    EXPECT_EQ(Find(&tested, 1), TIds{listedId});
    // Both are found, in the order in which they were stored; the comparison of the vectors
    // depends on that order.
    EXPECT_EQ(Find(&tested, 0), (TIds{listedId, copyId}));
    // A second address line makes it another person, even with the name and post unchanged.
    tested.Address = QStringLiteral("Kraków\r\nul. Długa");
    EXPECT_EQ(Find(&tested, 0), TIds{});
}

// A text typed in a window holds LF; one imported by an earlier build, or restored from its
// data file, may hold CR LF or a lone CR. Line breaks of any form are the same break; a break
// more, or a space for it, is another text.
TEST_F(TripDuplicates, TextsThatDifferOnlyInTheFormOfTheirLineBreaksAreTheSame)
{
    // In the fourth row CR LF twice against CR and LF gives two breaks on each side, so the texts
    // match. In the sixth, one break stands against two, so they do not.
    const struct
    {
        const char *Stored;
        const char *Tested;
        bool Duplicate;
    } rows[] = {
        {"ul. Długa 1\r\n30-001 Kraków", "ul. Długa 1\n30-001 Kraków", true},
        {"ul. Długa 1\n30-001 Kraków", "UL. DŁUGA 1\r\n30-001 KRAKÓW", true},
        {"ul. Długa 1\r30-001 Kraków", "ul. Długa 1\n30-001 Kraków", true},
        {"ul. Długa 1\r\n30-001 Kraków\r\n", "ul. Długa 1\r30-001 Kraków\n", true},
        {"ul. Długa 1\r\n\r\n30-001 Kraków", "ul. Długa 1\n\n30-001 Kraków", true},
        {"ul. Długa 1\r\n30-001 Kraków", "ul. Długa 1\n\n30-001 Kraków", false},
        {"ul. Długa 1\r\n30-001 Kraków", "ul. Długa 1 30-001 Kraków", false},
        {"ul. Długa 1\r\n30-001 Kraków", "ul. Długa 1\n30-001 Kraków ", false},
    };
    std::vector<std::unique_ptr<TPerson>> kept;
    for (const auto &row : rows) {
        // PrintToString escapes the control characters, so a failure message shows \r and \n
        // instead of breaking the line.
        SCOPED_TRACE(testing::PrintToString(std::string(row.Stored)) + " / " +
                     testing::PrintToString(std::string(row.Tested)));
        // Each row gets a name of its own, from "Jan Kowalski 1" on. The addresses are nearly the
        // same in all rows, so under one name a later row would also find the entries of earlier
        // ones.
        const QString name = QStringLiteral("Jan Kowalski %1").arg(kept.size() + 1);
        auto stored = std::make_unique<TPerson>();
        stored->Name = name;
        stored->Address = QString::fromUtf8(row.Stored);
        stored->Post = QStringLiteral("Kierowca");
        const std::uint32_t id = Stored(*stored, true);
        kept.push_back(std::move(stored));
        TPerson tested;
        tested.Name = name;
        tested.Address = QString::fromUtf8(row.Tested);
        tested.Post = QStringLiteral("Kierowca");
        EXPECT_EQ(Find(&tested, 1), row.Duplicate ? TIds{id} : TIds{});
    }
}

TEST_F(TripDuplicates, DestinationsComparePlaceCountryAndAddress)
{
    TDestination stored;
    stored.Place = QStringLiteral("Berlin");
    stored.Country = CountryGermany;
    const std::uint32_t id = Stored(stored, true);
    TDestination tested;
    tested.Place = QStringLiteral("BERLIN");
    tested.Country = CountryGermany;
    EXPECT_EQ(Find(&tested, 1), TIds{id});
    // The country is the one thing changed, so losing the match shows that it takes part in the
    // comparison.
    tested.Country = CountryAustria;
    EXPECT_EQ(Find(&tested, 1), TIds{});
}

TEST_F(TripDuplicates, TripsCompareTheirNumberAloneWhateverTheirKind)
{
    // The two numbers differ in case only and belong to trips of different kinds.
    const std::uint32_t domestic = AddTrip(1, QStringLiteral("K/1/2024"));
    const std::uint32_t foreign = AddTrip(2, QStringLiteral("k/1/2024"));
    AddTrip(1, QStringLiteral("K/2/2024"));
    TTrip tested;
    tested.Type = 2u;
    tested.SeqNo = QStringLiteral("K/1/2024");
    // A trip of kind 2 finds the domestic one as well, so the kind plays no part, and K/2/2024
    // stays out.
    EXPECT_EQ(Find(&tested, 1), (TIds{domestic, foreign}));
    // With the id of a stored trip the object stands for that trip being updated, so its own
    // record is left out and the other one remains.
    tested.SetId(domestic);
    EXPECT_EQ(Find(&tested, 1), TIds{foreign});
}

TEST_F(TripDuplicates, OrganizationsAndOtherTypesHaveNoRule)
{
    TOrganization stored;
    stored.Name = QStringLiteral("Firma");
    Stored(stored, true);
    TOrganization tested;
    tested.Name = QStringLiteral("Firma");
    // Mode 1 would throw on a duplicate, so this shows both that the list stays empty and that
    // nothing is refused, although the names are the same.
    EXPECT_EQ(Find(&tested, 1, 1), TIds{});
    TMemoDictItem memo;
    Store->InsertObject(&memo);
    TMemoDictItem other;
    EXPECT_EQ(Find(&other, 0, 1), TIds{});
}

TEST_F(TripDuplicates, RefusingADuplicateThrows23AtTheFirst)
{
    AddTrip(1, QStringLiteral("5/2024"));
    TTrip tested;
    tested.SeqNo = QStringLiteral("5/2024");
    // Caught by hand because the code inside the exception has to be checked; EXPECT_THROW would
    // see only its type.
    try {
        Find(&tested, 0, 1);
        ADD_FAILURE() << "no code thrown";
    } catch (const Dbstorage::TStoreError &e) {
        EXPECT_EQ(e.Code, 23u);
    }
    // Mode 1 with parameter 1. Through the server the same refusal arrives as another exception
    // type, and the code 23 is then found on the client.
    const TDuplicateOptions refuse{1, 1};
    EXPECT_THROW(Network::TvDBServer()->InsertObject(&tested, &refuse, nullptr), Network::EDatabaseError);
    EXPECT_EQ(Network::DatabaseClient()->LastErrorCode, 23);
    // The refused trip has left no record behind; the one stored at the start is still alone.
    EXPECT_EQ(Table(otTrip)->Count(), 1);
}

TEST_F(TripDuplicates, ReplacingATripRemovesTheOtherTripWithAllItsItems)
{
    // Taken first, so that later counts are compared as differences and need not start from zero.
    const auto empty = Counts();
    auto first = MakeFullTrip(1, QStringLiteral("1/2024"));
    Store->InsertObjectTree(first.get());
    const auto withOne = Counts();
    // The trip must add something to each of these tables. A table it left unchanged could not
    // show whether the replacement removes anything there.
    for (std::int32_t type : TripTables)
        EXPECT_GT(withOne.at(type), empty.at(type)) << type;

    auto second = MakeFullTrip(2, QStringLiteral("1/2024"));
    // Items added to a trip's lists go to the database as new ones.
    for (std::int32_t i = 0; i < second->GetChildCount(); ++i)
        if (auto *list = dynamic_cast<TBasicObjectList *>(second->GetChild(i)))
            for (std::int32_t k = 0; k < list->GetItemCount(); ++k)
                list->GetItem(k)->FInserted = true;
    // Mode 2 with parameter 1: the stored trip with the same number gives way to the new one,
    // although their kinds differ.
    const TDuplicateOptions replace{2, 1};
    second->InsertTreeIntoDatabase(&replace, nullptr);
    EXPECT_EQ(Table(otTrip)->Count(), 1);
    // The count of 1 alone would also fit a refused insertion, so the ids settle which of the two
    // trips is left.
    EXPECT_EQ(Table(otTrip)->FindById(first->GetId()), nullptr);
    ASSERT_NE(Table(otTrip)->FindById(second->GetId()), nullptr);
    // The second trip has as many items and copies as the first had: nothing of the first
    // is left behind.
    const auto after = Counts();
    for (std::int32_t type : TripTables) {
        SCOPED_TRACE(type);
        const std::int32_t ofFirst = withOne.at(type) - empty.at(type);
        // The foreign trip has its four destinations besides its (unused) single one.
        const std::int32_t ofSecond = type == otDestination ? 5 : ofFirst;
        EXPECT_EQ(after.at(type) - empty.at(type), ofSecond);
    }
    // Each of these queries takes the trip's id; asked with the id of the removed trip they must
    // give no rows, which would catch items left pointing to it.
    for (int query : {29, 31, 32, 33, 34, 35, 39, 42, 46, 28})
        EXPECT_EQ(Query(query, {QString::number(first->GetId())}).RowCount(), 0) << query;
}

TEST_F(TripDuplicates, DeletingOrClearingTripsTakesTheirItemsWithThem)
{
    const auto empty = Counts();
    auto first = MakeFullTrip(1, QStringLiteral("1/2024"));
    Store->InsertObjectTree(first.get());
    auto second = MakeFullTrip(2, QStringLiteral("2/2024"));
    Store->InsertObjectTree(second.get());

    // The deletion goes through a request, as a client would send it, with 26 as the type number
    // of trips.
    const QByteArray body = Request({"action=8", "objecttype=26", "id=" + QByteArray::number(first->GetId())});
    EXPECT_EQ(body, QByteArray("OK"));
    EXPECT_EQ(Table(otTrip)->Count(), 1);
    EXPECT_EQ(Query(lqTravels, {QString::number(first->GetId())}).RowCount(), 0);
    // The other trip keeps both of its legs, so the deletion went by the trip's id and did not
    // empty the table.
    EXPECT_EQ(Query(lqTravels, {QString::number(second->GetId())}).RowCount(), 2);

    Store->ClearContainer(otTrip);
    // Clearing the trips alone has to bring the item tables back to their starting counts too,
    // although none of them is named in the call.
    EXPECT_EQ(Counts(), empty);
}
