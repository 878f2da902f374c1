/*
 * Checks the trip model's object factory, its lists and dictionaries, and the currency lookups
 * against tables of type numbers, column ids and version tokens written out here. Table-driven
 * tests put the current row into a SCOPED_TRACE, so that a failure names the row. What the factory
 * and CreatePublicList return is owned by the test and goes into a unique_ptr; dictionaries and
 * the currencies list are reached through accessors and are not freed here. The currency tests use
 * a fixture of their own, since they need a filled currencies list.
 */
#include "TvTestSupport.h"

#include <memory>

using namespace TvTest;

namespace {

using TvFactoryTest = TvModelTest;

TEST_F(TvFactoryTest, CreatesEveryTypeOfTheModel)
{
    // The type numbers have gaps: 11 stands apart, then come 16 to 33 and 35 to 38, which makes 23
    // types. 34 belongs to neither range, hence two loops.
    std::vector<std::uint32_t> types = {11};
    for (std::uint32_t t = 16; t <= 33; ++t)
        types.push_back(t);
    for (std::uint32_t t = 35; t <= 38; ++t)
        types.push_back(t);
    for (std::uint32_t type : types) {
        SCOPED_TRACE(type);
        std::unique_ptr<TBasicDataObject> object(TvObjectFactory()->CreateObjectByType(type, false));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetType(), type);
        // An object made by the factory stands alone: it has no parent, and link column 0 says
        // that nothing ties it to an owner.
        EXPECT_EQ(object->GetParent(), nullptr);
        EXPECT_EQ(object->GetLinkColumn(), 0);
        // CreateDataObject is the second way to the same classes and has to agree with the factory
        // for each number.
        std::unique_ptr<TBasicDataObject> viaCore(CreateDataObject(type));
        ASSERT_NE(viaCore, nullptr);
        EXPECT_EQ(viaCore->GetType(), type);
    }
}

TEST_F(TvFactoryTest, RefusesTypesOutsideTheModel)
{
    // The numbers lie on the edges of the ranges: 10 and 12 around 11, 15 and 34 around the first
    // range, 34 and 39 around the second, with 0 and the largest 16-bit value at the ends. Refusal
    // is a null pointer, not an exception, so callers have to check.
    for (std::uint32_t type : {0u, 10u, 12u, 15u, 34u, 39u, 40u, 65535u}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(TvObjectFactory()->CreateObjectByType(type, false), nullptr);
        EXPECT_EQ(CreateDataObject(type), nullptr);
    }
}

TEST_F(TvFactoryTest, TypeElevenIsTheMemoDictionaryEntry)
{
    std::unique_ptr<TBasicDataObject> object(TvObjectFactory()->CreateObjectByType(11, false));
    // GetType would only repeat the number; the cast proves which class stands behind it.
    EXPECT_NE(dynamic_cast<TMemoDictItem *>(object.get()), nullptr);
}

TEST_F(TvFactoryTest, TheShallowFlagReachesOnlyTheTrip)
{
    std::unique_ptr<TBasicDataObject> shallow(TvObjectFactory()->CreateObjectByType(otTrip, true));
    std::unique_ptr<TBasicDataObject> full(TvObjectFactory()->CreateObjectByType(otTrip, false));
    auto *shallowTrip = dynamic_cast<TTrip *>(shallow.get());
    ASSERT_NE(shallowTrip, nullptr);
    // With the flag set, a trip has no children and its list pointers are null, so code handed
    // such a trip must not follow them. Without it, 13 children are made along with the trip.
    EXPECT_EQ(shallowTrip->GetChildCount(), 0);
    EXPECT_EQ(shallowTrip->Travels, nullptr);
    EXPECT_EQ(shallowTrip->Summary, nullptr);
    EXPECT_EQ(full->GetChildCount(), 13);
}

TEST_F(TvFactoryTest, ColumnExistsInVersion)
{
    // A column without a since-token exists in data of any token, even an empty or unknown one. A
    // column with one needs data whose token is known and not older: TV150MRV13 is absent from
    // TV140MRV12 but present in TV195MRV23. TV999MRV99 would sort later and still gives false,
    // because it is not a known token. The last row shares MRV23 on both sides, so the TV part has
    // to decide.
    const struct
    {
        const char *Column;
        const char *Data;
        bool Exists;
    } cases[] = {
        {"", "TMP", true},
        {"", "", true},
        {"", "TV100MRV09", true},
        {"TMP", "TV195MRV23", false},
        {"TMP", "TMP", false},
        {"TV150MRV13", "TV140MRV12", false},
        {"TV150MRV13", "TV150MRV13", true},
        {"TV150MRV13", "TV195MRV23", true},
        {"TV120MRV12", "TV120MRV12", true},
        {"TV120MRV12", "TV100MRV09", false},
        {"TV120MRV12", "TV999MRV99", false},
        {"TV120MRV12", "tv195mrv23", false},
        {"TV195MRV23", "TV194MRV23", false},
    };
    for (const auto &c : cases) {
        // The quotes make an empty token visible in the failure message.
        SCOPED_TRACE(::testing::Message() << '"' << c.Column << "\" in \"" << c.Data << '"');
        EXPECT_EQ(TvObjectFactory()->ColumnExistsInVersion(c.Column, c.Data), c.Exists);
    }
}

TEST_F(TvFactoryTest, IsKnownVersion)
{
    const char *known[] = {"TV100MRV09", "TV120MRV12", "TV130MRV12", "TV140MRV12", "TV150MRV13",
                           "TV160MRV13", "TV170MRV17", "TV171MRV17", "TV180MRV19", "TV190MRV21",
                           "TV191MRV22", "TV192MRV22", "TV193MRV22", "TV194MRV23", "TV195MRV23"};
    for (const char *token : known) {
        SCOPED_TRACE(token);
        EXPECT_TRUE(TvObjectFactory()->IsKnownVersion(token));
    }
    // Tokens match exactly: lower case, a trailing blank or a number one too high is unknown. TMP
    // is unknown too, although columns without a since-token exist in it.
    for (const char *token : {"tv171mrv17", "TMP", "", "TV195MRV23 ", "TV196MRV23"}) {
        SCOPED_TRACE(token);
        EXPECT_FALSE(TvObjectFactory()->IsKnownVersion(token));
    }
}

TEST_F(TvFactoryTest, ASecondTripLeavesTheRegisteredSinceTokenAlone)
{
    // One trip is built with the flag and one without, because the two ways of construction must
    // leave the same token both in the property and in the shared index.
    TTrip first(nullptr, 0, true);
    TTrip second(nullptr, 0, false);
    EXPECT_EQ(second.DestinationsMode.GetSinceVersion(), QByteArray("TV150MRV13"));
    EXPECT_EQ(GetObjectPropertiesIndex()->Get(TRIP_DESTINATIONSMODE)->SinceVersion, QByteArray("TV150MRV13"));
}

TEST_F(TvFactoryTest, ListsCarryTheirItemTypeLinkAndQuery)
{
    TTrip trip;
    // Each row ties a list of the trip to its item type, to the item column that links back to the
    // trip, and to the query number. A wrong link column would attach items to the wrong owner
    // without any error at this level.
    const struct
    {
        TBasicObjectList *List;
        std::uint16_t Type;
        std::uint16_t Link;
        std::int32_t Query;
    } lists[] = {
        {trip.Vehicles, otVehicle, VEHICLE_TRIP, lqVehicles},
        {trip.GenericExpenses, otGenericExpense, GENERICEXPENSE_TRIP, lqGenericExpenses},
        {trip.Downpayments, otDownpayment, DOWNPAYMENT_TRIP, lqDownpayments},
        {trip.Travels, otTravel, TRAVEL_TRIP, lqTravels},
        {trip.Stays, otStay, STAY_TRIP, lqStays},
        {trip.Allowances, otAllowance, ALLOWANCE_TRIP, lqAllowances},
        {trip.LocalTravels, otLocalTravel, LOCALTRAVEL_TRIP, lqLocalTravels},
        {trip.Summary, otTripSummaryRecord, TRIPSUMMARYRECORD_TRIP, lqTripSummary},
        {trip.Attachments, otAttachment, ATTACHMENT_TRIP, lqAttachments},
        {trip.Destinations, otDestination, DESTINATION_TRIP, lqDestinations},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.Type);
        ASSERT_NE(l.List, nullptr);
        EXPECT_EQ(l.List->GetType(), l.Type);
        EXPECT_EQ(l.List->GetLinkColumn(), l.Link);
        EXPECT_EQ(l.List->GetQuery()->GetObjectType(), l.Query);
        EXPECT_EQ(l.List->GetParent(), &trip);
        // The new item takes its type from the list, and it stays in the list, so the test does
        // not free it.
        TBasicDataObject *item = l.List->AddNew();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(), l.Type);
    }
    TCurrenciesList currencies;
    EXPECT_EQ(currencies.GetQuery()->GetObjectType(), lqCurrencies);
    EXPECT_EQ(currencies.GetParent(), nullptr);
    TRoutesList routes;
    EXPECT_EQ(routes.GetType(), otRoute);
    // A routes list has query number 0, but GetQuery still gives an object and not null.
    EXPECT_EQ(routes.GetQuery()->GetObjectType(), 0);
}

TEST_F(TvFactoryTest, ThePublicListOfTheModelIsTheCountriesList)
{
    std::unique_ptr<TBasicObjectList> countries(CreatePublicList(otCountry));
    ASSERT_NE(dynamic_cast<TCountriesList *>(countries.get()), nullptr);
    EXPECT_EQ(countries->GetQuery()->GetObjectType(), lqCountries);
    EXPECT_EQ(countries->GetParent(), nullptr);
    // The list is empty when created; nothing is loaded by making it.
    EXPECT_EQ(countries->GetItemCount(), 0);
    // Types without a public list give null, even where the model has a list or dictionary for
    // them.
    EXPECT_EQ(CreatePublicList(otCurrency), nullptr);
    EXPECT_EQ(CreatePublicList(otTripStage), nullptr);
}

TEST_F(TvFactoryTest, TypedListOperationsGiveTheirItemClass)
{
    TCountriesList countries;
    TCountry *added = countries.AddNewItem();
    ASSERT_NE(added, nullptr);
    added->SetId(63);
    // Inserting at 0 pushes the item with id 63 to index 1, which the checks on deleted items
    // below rely on.
    TCountry *inserted = countries.InsertNewItem(0);
    ASSERT_NE(inserted, nullptr);
    inserted->SetId(10);
    EXPECT_EQ(countries.Item(0), inserted);
    EXPECT_EQ(countries.FindItem(63), added);
    EXPECT_EQ(countries.FindItem(64), nullptr);
    inserted->FDeleted = true;
    // NotDeletedItem counts only items that are not flagged. With the first one flagged, index 0
    // means the item at position 1, and index 1 is already past the end and gives null.
    EXPECT_EQ(countries.NotDeletedItem(0), added);
    EXPECT_EQ(countries.NotDeletedItem(1), nullptr);
}

TEST_F(TvFactoryTest, PublicDictionariesNameTheirQueryAndColumns)
{
    const struct
    {
        TPublicDictionary *Dictionary;
        std::int32_t Query, Id, Text;
    } cases[] = {
        {CountriesDictionary(), 19, 61, 62},
        {TripStagesDictionary(), 45, 631, 632},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Query);
        ASSERT_NE(c.Dictionary, nullptr);
        EXPECT_EQ(c.Dictionary->QueryId, c.Query);
        EXPECT_EQ(c.Dictionary->IdColumn, c.Id);
        EXPECT_EQ(c.Dictionary->TextColumn, c.Text);
        EXPECT_EQ(c.Dictionary->ExtraColumn, 0);
        EXPECT_EQ(c.Dictionary->DictionaryType, 0);
        EXPECT_EQ(c.Dictionary->Dictionary, nullptr); // nothing loaded before first use
    }
    // Repeated calls give the same dictionary, so what one caller loads or changes is seen by the
    // others.
    EXPECT_EQ(CountriesDictionary(), CountriesDictionary());
}

class CurrencyLookupTest : public TvCurrenciesTest
{
};

TEST_F(CurrencyLookupTest, CodesAndIds)
{
    EXPECT_EQ(CurrencyIdByCode("PLN"), 1u);
    EXPECT_EQ(CurrencyIdByCode("EUR"), 11u);
    EXPECT_EQ(CurrencyIdByCode("BYN"), 156u);
    // Codes are compared with case. 0 is the answer for an unknown or empty code, so it can't
    // serve as the id of a currency.
    EXPECT_EQ(CurrencyIdByCode("pln"), 0u);
    EXPECT_EQ(CurrencyIdByCode(""), 0u);
    EXPECT_EQ(CurrencyCode(16), QByteArray("IDR"));
    EXPECT_EQ(CurrencyCode(0), QByteArray());
    // The way back gives an empty code for 0 and for 157, the number after BYN.
    EXPECT_EQ(CurrencyCode(157), QByteArray());
    // Ids count from 1 and positions from 0, so IDR with id 16 is at index 15.
    EXPECT_EQ(CurrenciesList()->GetItem(15)->Iso.AsString(), QStringLiteral("IDR"));
}

TEST_F(CurrencyLookupTest, TheCurrenciesListGivesDeletedItemsToo)
{
    TCurrency *pln = CurrenciesList()->GetItem(0);
    ASSERT_NE(pln, nullptr);
    pln->FDeleted = true;
    EXPECT_EQ(CurrenciesList()->GetItem(0), pln);
    // The list is shared, so the flag is put back. The check above is an EXPECT, which goes on
    // after a failure, so this line is still reached.
    pln->FDeleted = false;
}

} // namespace
