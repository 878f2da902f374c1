/*
 * Checks the header rules, the routes made from legs and the course of a save, with a fake store
 * that keeps trips and item counts in maps and records what it is asked to do. A save first goes
 * to the store with mode 1; if the number is taken, the store throws, the prompter answers, and
 * Yes leads to a second attempt with mode 2. The organization's settings, the data file and the
 * dictionaries belong to a save that got through. The fake's failure flags stop the course at a
 * chosen step, and the tests then check that later steps did not happen.
 */
#include "RulesTestSupport.h"
#include "TripSaving.h"

#include <map>

using namespace Triprules;
using namespace RulesTest;

namespace {

// A database of trips and their items. Like a store whose replacement removes only the trip
// record, it keeps the items of a trip that goes any other way than DeleteDuplicateTrips.
class TFakeStore : public TTripStoreTarget
{
public:
    // What one call of InsertIntoDictionary brought, reduced to plain values, so a test can check
    // it after the copy is gone.
    struct TDictionaryEntry
    {
        std::uint16_t Type = 0;
        std::int32_t Items = 0; // for a list
        // One flag for each column triple in InsertIntoDictionary, in the order person,
        // destination, vehicle, route. A test reads the flag that belongs to the entry's type.
        bool ColumnsChanged[4] = {};
        TDuplicateOptions Options;
        // Starts at -1 because the tests expect 0, so a value that was never passed on cannot look
        // right.
        std::int32_t DictionaryParam = -1;
    };

    // Records the options before anything can throw, so refused attempts count too: a replaced
    // duplicate leaves two entries, with modes 1 and 2. The id is taken after Replace, so an
    // attempt that ends in ETripDuplicate uses none up and the second attempt still gets 100.
    std::uint32_t InsertTrip(TTrip *ATrip, const TDuplicateOptions &AOptions) override
    {
        Options.push_back(AOptions);
        if (FailSave)
            throw Exception("Zapis się nie udał.");
        // No stored trip has id 0, so a new trip exempts no record from the search for duplicates.
        Replace(ATrip, 0, AOptions);
        const std::uint32_t id = NextId++;
        Store(ATrip, id);
        return id;
    }
    // Writes under ExistingId and not under an id from the trip, so a test of an update must set
    // ExistingId to the id it hands to Save.
    void UpdateTrip(TTrip *ATrip, const TDuplicateOptions &AOptions) override
    {
        Options.push_back(AOptions);
        UpdatedAllColumns = ATrip->GetChangedColumns().Contains(0);
        Replace(ATrip, ExistingId, AOptions);
        Store(ATrip, ExistingId);
    }
    // The one way in this store by which a trip's items go with it. The trip stored under
    // ExistingId is spared, as a trip is no duplicate of itself.
    void DeleteDuplicateTrips(TTrip *ATrip) override
    {
        for (auto it = Trips.begin(); it != Trips.end();) {
            if (it->second == ATrip->SeqNo.AsString() && it->first != ExistingId) {
                // The items go first, because erasing the trip invalidates the iterator that holds
                // its id.
                Items.erase(it->first);
                it = Trips.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Accepts a single object or a list. A list is represented by its first item for the column
    // flags, while the loop checks each item for being marked as inserted and having id 0.
    void InsertIntoDictionary(TBasicDataObject *ACopy, const TDuplicateOptions &AOptions,
                              const TDictionaryOptions &ADictionary) override
    {
        // Throws before an entry is recorded, so Dictionary holds successful calls only.
        if (FailDictionary)
            throw Exception("Słownik niedostępny.");
        TDictionaryEntry entry;
        entry.Type = ACopy->GetType();
        TBasicDataObject *probe = ACopy;
        if (auto *list = dynamic_cast<TBasicObjectList *>(ACopy)) {
            entry.Items = list->GetItemCount();
            probe = list->GetItem(0);
            // The result is carried across calls: one item that is not marked as inserted, or that
            // still has an id, keeps AllInserted false for the rest of the store's life.
            for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
                AllInserted = AllInserted && list->GetItem(i)->FInserted && list->GetItem(i)->GetId() == 0;
        }
        if (probe) {
            const std::uint32_t columns[4][3] = {{83, 84, 85}, {43, 44, 45}, {124, 125, 126}, {23, 25, 24}};
            // A flag is set only when its whole triple is marked as changed; two columns out of
            // three leave it false.
            for (int k = 0; k < 4; ++k)
                entry.ColumnsChanged[k] = probe->GetChangedColumns().Contains(columns[k][0])
                                          && probe->GetChangedColumns().Contains(columns[k][1])
                                          && probe->GetChangedColumns().Contains(columns[k][2]);
            NoIdentity = NoIdentity && probe->GetId() == 0;
        }
        entry.Options = AOptions;
        entry.DictionaryParam = ADictionary.Param;
        Dictionary.push_back(entry);
    }
    // Counts the attempt even when it reports failure, so a test can tell a failed write from one
    // that was never tried.
    bool SaveDataFile() override
    {
        ++DataFileWrites;
        return !FailDataFile;
    }
    void SaveOrganizationToSettings(const QByteArray &AName, const QByteArray &AAddress,
                                    const QByteArray &AVatId) override
    {
        OrganizationSettings.push_back({AName, AAddress, AVatId});
        // True if no write of the data file had been tried when the settings came, which lets a
        // test check the order of the two steps.
        SettingsBeforeDataFile = DataFileWrites == 0;
    }

    // An orphan is an item count whose trip id is no longer in Trips. Replace leaves one behind
    // unless DeleteDuplicateTrips ran before it.
    bool HasOrphans() const
    {
        for (const auto &item : Items)
            if (!Trips.count(item.first))
                return true;
        return false;
    }

    std::map<std::uint32_t, QString> Trips;
    std::map<std::uint32_t, std::int32_t> Items; // trip id -> number of stored items
    // One entry for each attempt to insert or update, refused and failed ones included.
    std::vector<TDuplicateOptions> Options;
    std::vector<TDictionaryEntry> Dictionary;
    std::vector<std::vector<QByteArray>> OrganizationSettings; // name, address, VAT id
    bool SettingsBeforeDataFile = false;
    // Starts well above the ids 7, 8 and 42 that the tests place by hand, so 100 can only be the
    // first inserted trip.
    std::uint32_t NextId = 100;
    // 0 means that the trip being saved is not stored yet.
    std::uint32_t ExistingId = 0;
    std::int32_t DataFileWrites = 0;
    bool FailSave = false;
    bool FailDataFile = false;
    bool FailDictionary = false;
    bool UpdatedAllColumns = false;
    // This flag and NoIdentity start true and can only fall, so they also hold when no dictionary
    // was written. A test that reads them should check the number of entries as well.
    bool AllInserted = true;
    bool NoIdentity = true;

private:
    // Treats stored trips with the same number as duplicates, except the trip's own record. Mode 1
    // throws at the first one, before anything is erased; another mode erases the trip record and
    // leaves its item count, so a saver that skipped DeleteDuplicateTrips would be caught by
    // HasOrphans.
    void Replace(TTrip *ATrip, std::uint32_t AOwnId, const TDuplicateOptions &AOptions)
    {
        for (auto it = Trips.begin(); it != Trips.end();) {
            if (it->second != ATrip->SeqNo.AsString() || it->first == AOwnId) {
                ++it;
                continue;
            }
            if (AOptions.Mode == 1)
                throw ETripDuplicate("23");
            it = Trips.erase(it); // the record only
        }
    }
    void Store(TTrip *ATrip, std::uint32_t AId)
    {
        Trips[AId] = ATrip->SeqNo.AsString();
        // Only legs and allowances that are not deleted are counted: a trip with one leg and no
        // allowance gives 1.
        Items[AId] = ATrip->Travels->CountNotDeleted() + ATrip->Allowances->CountNotDeleted();
    }
};

// Gives each test a fresh store, prompter and default settings. Tests that run several rows must
// reset the store and prompter themselves or use local ones.
class Saving : public RulesFixture
{
protected:
    // A trip that passes the header checks.
    TTrip *ValidTrip(const char *ASeqNo = "1/2026")
    {
        TTrip *trip = NewTrip(1);
        trip->SeqNo = QString(ASeqNo);
        trip->Organization->Name = QStringLiteral("Firma");
        trip->Organization->VatId = QStringLiteral("5260001246");
        trip->Person->Name = QStringLiteral("Jan Kowalski");
        trip->Destination->Place = QStringLiteral("Kraków");
        // Begin and end are the same moment, which is the limit the header check still accepts.
        trip->Begin = At(2026, 3, 2, 0, 0);
        trip->End = At(2026, 3, 2, 0, 0);
        return trip;
    }

    // A stored trip of another number's owner with two items.
    void StoreOtherTrip(const char *ASeqNo)
    {
        // The id is fixed, so a second call overwrites the record instead of adding another.
        Store.Trips[7] = QString(ASeqNo);
        Store.Items[7] = 2;
    }

    TFakeStore Store;
    TScriptedPrompter Prompter;
    TAutoSaveSettings NoAutoSave;
};

} // namespace

// Each row spoils one thing in a valid trip and names the message and the control it belongs to;
// an empty message means that the header passes. Blanks alone do not make a number, and an
// organization needs both its name and its VAT id.
TEST_F(Saving, HeaderChecksInOrder)
{
    struct Row
    {
        const char *Name;
        std::function<void(TTrip *)> Change;
        TRulesMessage Expected;
    } rows[] = {
        {"valid", [](TTrip *) {}, {}},
        {"number of blanks", [](TTrip *t) { t->SeqNo = QStringLiteral("   "); }, {"TRIPWND", "ErrorNoSeqNo", "ESeqNo"}},
        {"organization without VAT id",
         [](TTrip *t) { t->Organization->VatId = QString(); },
         {"TRIPWND", "ErrorOrganizationBlank", "BOrganization"}},
        {"organization without name",
         [](TTrip *t) { t->Organization->Name = QString(); },
         {"TRIPWND", "ErrorOrganizationBlank", "BOrganization"}},
        {"no person", [](TTrip *t) { t->Person->Name = QString(); }, {"TRIPWND", "ErrorNoPersonName", "EPersonName"}},
        {"no place",
         [](TTrip *t) { t->Destination->Place = QString(); },
         {"TRIPWND", "ErrorNoDestinationPlace", "EDestinationPlace"}},
        {"end a day before begin",
         [](TTrip *t) { t->End = At(2026, 3, 1, 0, 0); },
         {"TRIPWND", "ErrorEndLessThanBegin", "EndFrame"}},
        {"end later the same day", [](TTrip *t) { t->End = At(2026, 3, 2, 23, 0); }, {}},
        {"the first failure wins",
         [](TTrip *t) {
             // Both the person and the dates are wrong here. The person is checked earlier, so the
             // message about the dates must not appear.
             t->Person->Name = QString();
             t->End = At(2026, 3, 1, 0, 0);
         },
         {"TRIPWND", "ErrorNoPersonName", "EPersonName"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        // A new trip for each row, so that one row's change does not spoil the next.
        TTrip *trip = ValidTrip();
        r.Change(trip);
        EXPECT_EQ(r.Expected, ValidateTripHeader(trip));
    }
}

TEST_F(Saving, SeveralDestinationsNeedOne)
{
    TTrip *trip = ValidTrip();
    trip->Type = 2;
    trip->DestinationsMode = dmSeveralDestinations;
    trip->Destination->Place = QString();
    // A deleted destination does not count, so the trip still has none. The message names no
    // control here, unlike the one for a single destination.
    AddDestination(trip, GermanyId)->FDeleted = true;
    EXPECT_EQ((TRulesMessage{"TRIPWND", "ErrorNoDestinationPlace", {}}), ValidateTripHeader(trip));
    // One destination that is not deleted is enough, although the place of the single destination
    // is still blank.
    AddDestination(trip, GermanyId);
    EXPECT_TRUE(ValidateTripHeader(trip).IsEmpty());
}

// The place is checked before the country: with both blank the message is about the place, and the
// country is asked for only once "Berlin" is there. The domestic row passes without a message.
TEST_F(Saving, OneForeignDestinationNeedsACountry)
{
    struct Row
    {
        const char *Name;
        std::uint32_t Type, Country;
        const char *Place;
        TRulesMessage Expected;
    } rows[] = {
        {"foreign without a country",
         2,
         0,
         "Berlin",
         {"TRIPWND", "ErrorNoDestinationCountry", "DestinationCountryFrame"}},
        {"foreign without place or country", 2, 0, "", {"TRIPWND", "ErrorNoDestinationPlace", "EDestinationPlace"}},
        {"foreign with a country", 2, GermanyId, "Berlin", {}},
        {"domestic", 1, 140, "Kraków", {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TTrip *trip = ValidTrip();
        trip->Type = r.Type;
        trip->Destination->Country = r.Country;
        trip->Destination->Place = QString::fromUtf8(r.Place);
        EXPECT_EQ(r.Expected, ValidateTripHeader(trip));
    }
}

// What a saved trip leaves for the next new foreign trip to propose.
TEST_F(Saving, TheCountryToRememberIsTheForeignOneOfTheTrip)
{
    struct Row
    {
        const char *Name;
        std::uint32_t Type, Mode, Country;
        std::vector<std::uint32_t> Destinations; // several destinations: their countries
        std::uint32_t Expected;
    } rows[] = {
        {"domestic", 1, dmOneDestination, CountryPoland, {}, 0},
        {"one foreign destination", 2, dmOneDestination, GermanyId, {}, GermanyId},
        {"a foreign trip without a country", 2, dmOneDestination, 0, {}, 0},
        {"several, Poland first", 2, dmSeveralDestinations, 0, {CountryPoland, GermanyId}, GermanyId},
        {"several, all in Poland", 2, dmSeveralDestinations, 0, {CountryPoland}, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TTrip *trip = ValidTrip();
        trip->Type = r.Type;
        trip->DestinationsMode = r.Mode;
        trip->Destination->Country = r.Country;
        for (std::uint32_t country : r.Destinations)
            AddDestination(trip, country);
        EXPECT_EQ(r.Expected, CountryToRemember(trip));
    }
}

TEST_F(Saving, RoutesFromTheLegs)
{
    TTrip *trip = ValidTrip();
    AddLeg(trip, "Warszawa", "Łódź", 0, 0, 1)->Distance = 135;
    AddLeg(trip, "Łódź", "Poznań", 0, 0, 1)->Via = QStringLiteral("Koło");
    // Stands between live legs, so skipping it must close the gap: four legs give three routes.
    AddLeg(trip, "X", "Y", 0, 0, 1)->FDeleted = true;
    AddLeg(trip, "Poznań", "Warszawa", 0, 0, 1);
    // The caller owns the list, which holds new route objects and not the trip's legs.
    std::unique_ptr<TRoutesList> routes = RoutesFromLegs(trip);
    ASSERT_EQ(3, routes->GetItemCount());
    auto *second = dynamic_cast<TRoute *>(routes->GetItem(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QString("Łódź"), second->From.AsString());
    EXPECT_EQ(QString("Koło"), second->Via.AsString());
    EXPECT_EQ(QString("Poznań"), second->To.AsString());
    // The leg's distance of 135 becomes the route's length.
    EXPECT_EQ(135.0, dynamic_cast<TRoute *>(routes->GetItem(0))->Length);
    for (std::int32_t i = 0; i < 3; ++i) {
        TBasicDataObject *route = routes->GetItem(i);
        EXPECT_TRUE(route->FInserted);
        // Each route has to be marked as inserted with these columns changed, for a route copied
        // from a leg comes as a new record.
        for (unsigned int c : {23u, 24u, 25u, 26u})
            EXPECT_TRUE(route->GetChangedColumns().Contains(c));
    }
}

TEST_F(Saving, ANewTripIsInsertedAndTheDataFileWritten)
{
    TTrip *trip = ValidTrip();
    TTripSaver saver(Store, Prompter);
    int saved = 0;
    // Counts the notifications: a successful save gives exactly one.
    saver.OnTripSaved = [&] { ++saved; };
    std::uint32_t id = 0;
    TTripSaveResult result;
    ASSERT_TRUE(saver.Save(trip, id, NoAutoSave, result));
    EXPECT_EQ(100u, id);
    EXPECT_EQ(1, saved);
    EXPECT_EQ(1, Store.DataFileWrites);
    ASSERT_EQ(1u, Store.Options.size());
    // The first attempt uses mode 1, under which a duplicate number raises ETripDuplicate instead
    // of replacing the other trip.
    EXPECT_EQ(1, Store.Options[0].Mode);
    EXPECT_EQ(1, Store.Options[0].Param);
    EXPECT_TRUE(Store.Dictionary.empty());
}

TEST_F(Saving, AStoredTripIsUpdatedWithAllColumns)
{
    TTrip *trip = ValidTrip();
    // Must equal the id passed to Save, because the fake updates the record under ExistingId and
    // spares it in the search for duplicates.
    Store.ExistingId = 42;
    TTripSaver saver(Store, Prompter);
    std::uint32_t id = 42;
    TTripSaveResult result;
    ASSERT_TRUE(saver.Save(trip, id, NoAutoSave, result));
    EXPECT_EQ(42u, id);
    EXPECT_TRUE(Store.UpdatedAllColumns);
    EXPECT_EQ(QString("1/2026"), Store.Trips.at(42));
}

// The insert with mode 1 throws, the question is answered with No, and the save ends there: the id
// stays 0, the file is not written, and the other trip keeps its two items.
TEST_F(Saving, NoToADuplicateNumberKeepsTheWindowOpen)
{
    StoreOtherTrip("1/2026");
    TTripSaver saver(Store, Prompter);
    Prompter.Answers = {false};
    std::uint32_t id = 0;
    TTripSaveResult result;
    EXPECT_FALSE(saver.Save(ValidTrip(), id, NoAutoSave, result));
    EXPECT_EQ((std::vector<TRulesMessage>{{"TRIPWND", "DuplicatePrompt", {}}}), Prompter.Warnings);
    EXPECT_EQ(0u, id);
    EXPECT_EQ(0, Store.DataFileWrites);
    EXPECT_EQ(1u, Store.Trips.size());
    EXPECT_EQ(2, Store.Items.at(7));
}

TEST_F(Saving, YesToADuplicateNumberReplacesTheTripWithAllItsItems)
{
    StoreOtherTrip("1/2026");
    StoreOtherTrip("1/2026"); // same record
    // A trip with another number, which the replacement must leave alone.
    Store.Trips[8] = QStringLiteral("2/2026");
    Store.Items[8] = 1;
    TTrip *trip = ValidTrip();
    AddLeg(trip, "A", "B", 0, 0, 1);
    TTripSaver saver(Store, Prompter);
    Prompter.Answers = {true};
    std::uint32_t id = 0;
    TTripSaveResult result;
    ASSERT_TRUE(saver.Save(trip, id, NoAutoSave, result));
    EXPECT_EQ(100u, id);
    // The first attempt found trip 7 and threw; after Yes the second one ran with mode 2. As the
    // refused attempt took no id, the trip gets 100.
    ASSERT_EQ(2u, Store.Options.size());
    EXPECT_EQ(2, Store.Options[1].Mode);
    // Holds only if DeleteDuplicateTrips removed the items of trip 7, since a replacement by mode
    // 2 erases just the record.
    EXPECT_FALSE(Store.HasOrphans());
    EXPECT_EQ(0u, Store.Trips.count(7));
    EXPECT_EQ(QString("2/2026"), Store.Trips.at(8));
    EXPECT_EQ(1, Store.Items.at(100));
    EXPECT_EQ(1, Store.DataFileWrites);
}

TEST_F(Saving, AFailedSaveIsNoSuccess)
{
    Store.FailSave = true;
    TTripSaver saver(Store, Prompter);
    std::uint32_t id = 0;
    TTripSaveResult result;
    // The dictionaries are asked for on purpose, so their empty list shows that the failed save
    // held them back.
    TAutoSaveSettings all{true, true, true, true};
    EXPECT_FALSE(saver.Save(ValidTrip(), id, all, result));
    // The exception does not leave Save: its text reaches the prompter and the call returns false.
    EXPECT_EQ(std::vector<QString>{"Zapis się nie udał."}, Prompter.ErrorTexts);
    EXPECT_EQ(0, Store.DataFileWrites);
    EXPECT_TRUE(Store.Dictionary.empty());
    EXPECT_EQ(0u, id);
}

TEST_F(Saving, AValueTheFileCouldNotHoldKeepsTheTripOutOfTheTables)
{
    // A day an earlier build's file may hold, before the first the file takes now.
    const TDateTime earlierDay = -2415018.0;
    const struct
    {
        const char *Name;
        std::function<void(TTrip *)> Change;
    } rows[] = {
        {"the trip's issue date", [&](TTrip *t) { t->IssueDate = earlierDay; }},
        {"a leg's departure", [&](TTrip *t) { AddLeg(t, "A", "B", 0, 0, 1)->Begin = earlierDay; }},
    };
    // Two values times two kinds of trip make four cases: the refusal must hold for an update
    // under id 42 as well as for an insert with id 0.
    for (const bool stored : {false, true}) {
        for (const auto &r : rows) {
            SCOPED_TRACE(std::string(r.Name) + (stored ? ", stored trip" : ", new trip"));
            // The store and the error texts are shared by the fixture, so they are cleared before
            // each case; otherwise the count of one error would fail from the second case on.
            Store = TFakeStore();
            Store.ExistingId = stored ? 42 : 0;
            Prompter.ErrorTexts.clear();
            TTrip *trip = ValidTrip();
            r.Change(trip);
            TTripSaver saver(Store, Prompter);
            std::uint32_t id = Store.ExistingId;
            TTripSaveResult result;
            EXPECT_FALSE(saver.Save(trip, id, TAutoSaveSettings{true, true, true, true}, result));
            EXPECT_EQ(1u, Prompter.ErrorTexts.size());
            // The fake records options at the start of an insert or update, so an empty list
            // proves that the value was refused before the store was called.
            EXPECT_TRUE(Store.Options.empty());
            EXPECT_TRUE(Store.Trips.empty());
            EXPECT_TRUE(Store.Dictionary.empty());
            EXPECT_EQ(0, Store.DataFileWrites);
            // A refusal leaves the caller's id as it was, 42 or 0.
            EXPECT_EQ(Store.ExistingId, id);
        }
    }
    // A deleted leg is not stored, and its day is no refusal.
    Store = TFakeStore();
    TTrip *trip = ValidTrip();
    TTravel *leg = AddLeg(trip, "A", "B", 0, 0, 1);
    leg->Begin = earlierDay;
    leg->FDeleted = true;
    std::uint32_t id = 0;
    TTripSaveResult result;
    EXPECT_TRUE(TTripSaver(Store, Prompter).Save(trip, id, NoAutoSave, result));
}

TEST_F(Saving, AnUnwrittenDataFileIsNoSuccess)
{
    Store.FailDataFile = true;
    TTripSaver saver(Store, Prompter);
    std::uint32_t id = 0;
    TTripSaveResult result;
    EXPECT_FALSE(saver.Save(ValidTrip(), id, NoAutoSave, result));
    // The write was tried once and failed, which alone makes Save return false; the trip itself is
    // already in the store.
    EXPECT_EQ(1, Store.DataFileWrites);
    // The trip has its id, so saving again updates it.
    EXPECT_EQ(100u, id);
}

TEST_F(Saving, DictionariesOfASavedTrip)
{
    TTrip *trip = ValidTrip();
    AddLeg(trip, "Warszawa", "Łódź", 0, 0, 1);
    AddLeg(trip, "Łódź", "Poznań", 0, 0, 1);
    AddLeg(trip, "Poznań", "Warszawa", 0, 0, 1);
    auto *vehicle = new TVehicle();
    trip->Vehicles->AddItem(vehicle);
    vehicle->RegNo = QStringLiteral("WA 12345");
    // An id other than 0, to show that the copy for the dictionary loses it while the trip's own
    // vehicle keeps 5.
    vehicle->SetId(5);
    TTripSaver saver(Store, Prompter);
    std::uint32_t id = 0;
    TTripSaveResult result;
    TAutoSaveSettings all{true, true, true, true};
    ASSERT_TRUE(saver.Save(trip, id, all, result));
    EXPECT_TRUE(result.PersonsSaved && result.DestinationsSaved && result.VehiclesSaved && result.RoutesSaved);
    // The entries come in a fixed order: person, destination, vehicles, routes. The checks below
    // index them, hence ASSERT.
    ASSERT_EQ(4u, Store.Dictionary.size());
    const TFakeStore::TDictionaryEntry &person = Store.Dictionary[0];
    EXPECT_EQ(otPerson, person.Type);
    EXPECT_TRUE(person.ColumnsChanged[0]);
    EXPECT_EQ(otDestination, Store.Dictionary[1].Type);
    EXPECT_TRUE(Store.Dictionary[1].ColumnsChanged[1]);
    EXPECT_EQ(otVehicle, Store.Dictionary[2].Type);
    // Vehicles and routes go as lists, even a single vehicle; the three legs give three routes.
    EXPECT_EQ(1, Store.Dictionary[2].Items);
    EXPECT_TRUE(Store.Dictionary[2].ColumnsChanged[2]);
    EXPECT_EQ(otRoute, Store.Dictionary[3].Type);
    EXPECT_EQ(3, Store.Dictionary[3].Items);
    EXPECT_TRUE(Store.Dictionary[3].ColumnsChanged[3]);
    for (const auto &entry : Store.Dictionary) {
        // Dictionary entries go with mode 3, unlike the trip itself, which starts with mode 1.
        EXPECT_EQ(3, entry.Options.Mode);
        EXPECT_EQ(1, entry.Options.Param);
        EXPECT_EQ(0, entry.DictionaryParam);
    }
    // Checked together with the four entries above, since both flags would be true for an empty
    // dictionary too.
    EXPECT_TRUE(Store.AllInserted);
    EXPECT_TRUE(Store.NoIdentity);
    // The trip's own copies keep their identity.
    EXPECT_EQ(5u, vehicle->GetId());
}

TEST_F(Saving, SeveralDestinationsGoToTheDictionaryAsAList)
{
    TTrip *trip = ValidTrip();
    trip->Type = 2;
    trip->DestinationsMode = dmSeveralDestinations;
    AddDestination(trip, GermanyId);
    AddDestination(trip, 76);
    TTripSaver saver(Store, Prompter);
    std::uint32_t id = 0;
    TTripSaveResult result;
    TAutoSaveSettings destinations;
    destinations.Destinations = true;
    ASSERT_TRUE(saver.Save(trip, id, destinations, result));
    ASSERT_EQ(1u, Store.Dictionary.size());
    EXPECT_EQ(otDestination, Store.Dictionary[0].Type);
    // Both destinations arrive in one call as a list of two; a single destination would be
    // recorded with 0 items.
    EXPECT_EQ(2, Store.Dictionary[0].Items);
}

// The trip is stored by the time the dictionary fails, so the error is shown but Save still
// returns true, with id 100 and the data file written once.
TEST_F(Saving, AFailedDictionaryDoesNotUndoTheSavedTrip)
{
    Store.FailDictionary = true;
    TTripSaver saver(Store, Prompter);
    std::uint32_t id = 0;
    TTripSaveResult result;
    TAutoSaveSettings persons;
    persons.Persons = true;
    EXPECT_TRUE(saver.Save(ValidTrip(), id, persons, result));
    EXPECT_EQ(std::vector<QString>{"Słownik niedostępny."}, Prompter.ErrorTexts);
    EXPECT_EQ(1, Store.DataFileWrites);
    EXPECT_EQ(100u, id);
}

TEST_F(Saving, TheOrganizationGoesToTheSettingsWhenAsked)
{
    // Has a line break and Polish letters, to show that the address reaches the settings byte for
    // byte as UTF-8.
    const QByteArray address = QStringLiteral("ul. Żółkiewskiego 3\r\n00-001 Warszawa").toUtf8();
    // Changes the given trip and returns the same pointer, so it can wrap ValidTrip in the call of
    // Save. The VAT id stays the one from ValidTrip.
    auto organized = [&](TTrip *ATrip) {
        ATrip->Organization->Name = QStringLiteral("Zakład Łączności");
        ATrip->Organization->Address = QString::fromUtf8(address);
        return ATrip;
    };
    struct Row
    {
        const char *Name;
        bool Asked;
        std::function<void(TFakeStore &, TScriptedPrompter &)> Prepare;
        bool Saved;
        // How many times the settings are written. An accepted replacement tries the insert twice
        // but must copy the organization once.
        std::size_t Copies;
    } rows[] = {
        {"asked", true, [](TFakeStore &, TScriptedPrompter &) {}, true, 1},
        {"not asked", false, [](TFakeStore &, TScriptedPrompter &) {}, true, 0},
        {"the trip not saved", true, [](TFakeStore &AStore, TScriptedPrompter &) { AStore.FailSave = true; }, false, 0},
        {"the replacement refused", true,
         [](TFakeStore &AStore, TScriptedPrompter &APrompter) {
             AStore.Trips[7] = QStringLiteral("1/2026");
             APrompter.Answers = {false};
         },
         false, 0},
        {"the replacement accepted", true,
         [](TFakeStore &AStore, TScriptedPrompter &APrompter) {
             AStore.Trips[7] = QStringLiteral("1/2026");
             APrompter.Answers = {true};
         },
         true, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        // The local store and prompter start clean for each row, so neither a failure flag nor an
        // answer carries over.
        TFakeStore store;
        TScriptedPrompter prompter;
        r.Prepare(store, prompter);
        TTripSaver saver(store, prompter);
        std::uint32_t id = 0;
        TTripSaveResult result;
        TAutoSaveSettings settings;
        settings.OrganizationToSettings = r.Asked;
        EXPECT_EQ(r.Saved, saver.Save(organized(ValidTrip()), id, settings, result));
        ASSERT_EQ(r.Copies, store.OrganizationSettings.size());
        // Rows without a copy have no first element to compare.
        if (r.Copies) {
            const std::vector<QByteArray> expected{QStringLiteral("Zakład Łączności").toUtf8(), address,
                                                   QByteArray("5260001246")};
            EXPECT_EQ(expected, store.OrganizationSettings[0]);
            // The settings must be handed over before the data file is written.
            EXPECT_TRUE(store.SettingsBeforeDataFile);
        }
    }
}
