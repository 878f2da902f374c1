/*
 * Saves trips through TTripSaver and TRequestTripStore, then asks the database which trips and
 * legs exist. The storage and the server must be registered before a save, which SetUp does and
 * TearDown undoes. Callbacks take the place of the data file and the settings, and they count or
 * record their calls, so a test sees how far a save got. A refused duplicate must leave the
 * database and the count as they were, and an accepted one must take the old trip away together
 * with its legs.
 */
#include "RulesTestSupport.h"
#include "TripSaving.h"

#include "core/Datacore2Requests.h"
#include "tripmodel/Tvdbserver.h"
#include "tripmodel/Tvdbstorage.h"

using namespace Triprules;
using namespace RulesTest;

namespace {

// Trips saved through the data objects' requests into a trip database of the test's own.
class RequestStore : public RulesFixture
{
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        Dbstorage::RegisterTvDBStorage(&FDatabase);
        Network::RegisterTvDBServer(Network::TvTripDBServer());
    }
    // Undoes SetUp in reverse order. The storage is registered by address, so it has to be
    // unregistered before FDatabase is destroyed with the fixture.
    void TearDown() override
    {
        Network::RegisterTvDBServer(nullptr);
        Dbstorage::RegisterTvDBStorage(nullptr);
        RulesFixture::TearDown();
    }

    // Builds one-hour legs that follow each other on one day: with two legs they run from 8 to 9
    // and from 9 to 10.
    TTrip *TripWithLegs(const char *ASeqNo, int ALegs)
    {
        TTrip *trip = NewTrip(1);
        trip->SeqNo = QString(ASeqNo);
        for (int i = 0; i < ALegs; ++i)
            AddLeg(trip, "A", "B", At(2026, 3, 2, 8 + i, 0), At(2026, 3, 2, 9 + i, 0), 1)->FInserted = true;
        return trip;
    }

    Dbstorage::TTvDBStorage FDatabase;
    TScriptedPrompter Prompter;
    int Writes = 0;
    // Gets no third callback, so this store has no settings writer; the organization test relies
    // on that in its second half.
    TRequestTripStore Target{nullptr, [this] {
                                 ++Writes;
                                 return true;
                             }};
};

} // namespace

TEST_F(RequestStore, YesReplacesTheStoredTripWithItsItems)
{
    TTripSaver saver(Target, Prompter);
    TTrip *first = TripWithLegs("7/2026", 2);
    // Id 0 stands for a trip that is not stored yet; a successful save puts the new id here.
    std::uint32_t firstId = 0;
    TTripSaveResult result;
    ASSERT_TRUE(saver.Save(first, firstId, {}, result))
        << (Prompter.ErrorTexts.empty() ? std::string() : Prompter.ErrorTexts[0].toStdString());
    ASSERT_NE(0u, firstId);
    // The leg ids are taken now, so that after the replacement the database can be asked for
    // exactly these records.
    const std::uint32_t leg0 = first->Travels->NotDeletedItem(0)->GetId();
    const std::uint32_t leg1 = first->Travels->NotDeletedItem(1)->GetId();
    ASSERT_TRUE(ObjectExistsInDatabase(otTravel, leg0));

    TTrip *second = TripWithLegs("7/2026", 1);
    std::uint32_t secondId = 0;
    // The same number comes again as a new trip. After No the first trip is still stored and the
    // write count stays at 1.
    Prompter.Answers = {false};
    EXPECT_FALSE(saver.Save(second, secondId, {}, result));
    EXPECT_EQ((std::vector<TRulesMessage>{{"TRIPWND", "DuplicatePrompt", {}}}), Prompter.Warnings);
    EXPECT_TRUE(ObjectExistsInDatabase(otTrip, firstId));
    EXPECT_EQ(1, Writes);

    // The refused trip is saved again as it is, this time with Yes, so a refusal must leave the
    // object fit for another attempt.
    Prompter.Answers = {true};
    ASSERT_TRUE(saver.Save(second, secondId, {}, result));
    EXPECT_NE(0u, secondId);
    EXPECT_FALSE(ObjectExistsInDatabase(otTrip, firstId));
    EXPECT_FALSE(ObjectExistsInDatabase(otTravel, leg0));
    EXPECT_FALSE(ObjectExistsInDatabase(otTravel, leg1));
    EXPECT_TRUE(ObjectExistsInDatabase(otTrip, secondId));
    EXPECT_TRUE(ObjectExistsInDatabase(otTravel, second->Travels->NotDeletedItem(0)->GetId()));
    EXPECT_EQ(2, Writes);
}

TEST_F(RequestStore, TheOrganizationReachesTheSettingsWriter)
{
    std::vector<QByteArray> written;
    // A separate target that has a settings writer. Its data file callback does not count, which
    // is why Writes is 1 and not 2 at the end.
    TRequestTripStore target{nullptr, [] { return true; },
                             [&](const QByteArray &AName, const QByteArray &AAddress, const QByteArray &AVatId) {
                                 written = {AName, AAddress, AVatId};
                             }};
    TTripSaver saver(target, Prompter);
    TTrip *trip = TripWithLegs("8/2026", 1);
    trip->Organization->Name = QStringLiteral("Firma Żuraw");
    trip->Organization->Address = QStringLiteral("Łódź");
    trip->Organization->VatId = QStringLiteral("7251801126");
    std::uint32_t id = 0;
    TTripSaveResult result;
    TAutoSaveSettings settings;
    settings.OrganizationToSettings = true;
    ASSERT_TRUE(saver.Save(trip, id, settings, result));
    const std::vector<QByteArray> expected{QStringLiteral("Firma Żuraw").toUtf8(), QStringLiteral("Łódź").toUtf8(),
                                           QByteArray("7251801126")};
    EXPECT_EQ(expected, written);
    // Without a writer the organization goes nowhere, and the save still succeeds.
    TTripSaver plain(Target, Prompter);
    std::uint32_t second = 0;
    EXPECT_TRUE(plain.Save(TripWithLegs("9/2026", 1), second, settings, result));
    EXPECT_EQ(1, Writes);
}
