// What an archive claims does not size the memory of its restore, and an archive of an
// earlier version that ends before the tables added since restores with those tables empty.

#include "ArchiveBytesTestSupport.h"
#include "TvDatabaseTestSupport.h"

#include <QtEndian>

using namespace ArchiveBytes;
using namespace TvTest;

namespace {

void PutUInt32(QByteArray &ABytes, qsizetype AOffset, std::uint32_t AValue)
{
    qToLittleEndian<std::uint32_t>(AValue, ABytes.data() + AOffset);
}

// Where the blocks of the archive begin: the header, then 18 bytes of block header and
// the records of each persisted table in order.
constexpr qsizetype FirstBlock = 30;
constexpr std::uint32_t FarValue = 50000000;

} // namespace

class ArchiveLimits : public TvDatabaseTest
{
};

TEST_F(ArchiveLimits, AFarIdAndAFarLinkValueCostNoMoreThanTheRecordsRead)
{
    TRoute route;
    route.From = QStringLiteral("Kraków");
    route.To = QStringLiteral("Gdańsk");
    Store->InsertObject(&route);
    TDestination destination;
    destination.Place = QStringLiteral("Berlin");
    destination.Trip = FarValue;
    Store->InsertObject(&destination);
    QByteArray archive = Archive(*Store);
    // The routes are the first block: its last id, then the one record's id.
    ASSERT_EQ(qFromLittleEndian<std::uint32_t>(archive.constData() + FirstBlock + 14), 1u);
    PutUInt32(archive, FirstBlock + 14, FarValue);
    PutUInt32(archive, FirstBlock + 18, FarValue);

    Store->ClearAll();
    FillBuiltInTables(*Store);
    Restore(*Store, archive);

    Dbstorage::TGlobalContainer *routes = Table(otRoute);
    ASSERT_EQ(routes->Count(), 1);
    EXPECT_EQ(routes->FindById(FarValue), routes->GetItem(0));
    EXPECT_LE(routes->IdIndex.Size(), 65536u);
    EXPECT_EQ(routes->LastId, FarValue);

    Dbstorage::TGlobalContainer *destinations = Table(otDestination);
    Dbstorage::TDataObjectsMultiIndex *byTrip = destinations->GetMultiIndexByProperty(DESTINATION_TRIP);
    ASSERT_NE(byTrip, nullptr);
    EXPECT_LE(byTrip->Size(), 65536u);
    ASSERT_EQ(byTrip->Count(FarValue), 1u);
    EXPECT_EQ(destinations->ObjectOf(byTrip->Get(FarValue, 0)), destinations->GetItem(0));

    // The next route takes the id after the far one, still without a vector that long.
    TRoute next;
    next.From = QStringLiteral("Gdańsk");
    Store->InsertObject(&next);
    EXPECT_EQ(next.GetId(), FarValue + 1);
    EXPECT_NE(routes->FindById(FarValue + 1), nullptr);
    EXPECT_LE(routes->IdIndex.Size(), 65536u);
}

TEST_F(ArchiveLimits, AnEarlierVersionsArchiveWithoutTheLastTablesRestoresThemEmpty)
{
    // Written as an earlier version that holds every column the records have; the last
    // three tables (remarks, trip summaries, attachments) are empty, 18 bytes each.
    Store->VersionSign = "TV190MRV21";
    TRoute route;
    route.From = QStringLiteral("Kraków");
    route.To = QStringLiteral("Zakopane");
    AddListed(&route);
    const std::uint32_t trip = AddTrip(1, QStringLiteral("5/2024"));
    const QByteArray full = Archive(*Store);
    const QByteArray withoutThree = full.left(full.size() - 3 * 18);
    Store->VersionSign = "TV195MRV23";

    TMemoDictItem memo;
    memo.Text = QStringLiteral("zostanie zastąpione");
    Store->InsertObject(&memo);
    ASSERT_EQ(Table(otMemoDictItem)->Count(), 1);
    Restore(*Store, withoutThree);
    ASSERT_EQ(Table(otRoute)->Count(), 1);
    EXPECT_EQ(static_cast<TRoute *>(Table(otRoute)->GetItem(0))->To.AsString(), QStringLiteral("Zakopane"));
    ASSERT_EQ(Table(otTrip)->Count(), 1);
    EXPECT_EQ(Table(otTrip)->GetItem(0)->GetId(), trip);
    for (const std::int32_t type : {otMemoDictItem, otTripSummaryRecord, otAttachment}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Table(type)->Count(), 0);
        EXPECT_EQ(Table(type)->LastId, 0u);
    }
    // Written back, it is an archive of this version with every block.
    const QByteArray again = Archive(*Store);
    EXPECT_EQ(again.size(), full.size());
    EXPECT_EQ(again.mid(FirstBlock, 10), QByteArray("TV195MRV23"));
}

TEST_F(ArchiveLimits, AnArchiveThatEndsEarlyOtherwiseIsCorrupted)
{
    AddTrip(1, QStringLiteral("1/2024"));
    const QByteArray current = Archive(*Store);
    Store->VersionSign = "TV190MRV21";
    const QByteArray earlier = Archive(*Store);
    Store->VersionSign = "TV195MRV23";
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"this version without its last block", current.left(current.size() - 18)},
        {"this version without its last three blocks", current.left(current.size() - 3 * 18)},
        {"an earlier version cut inside a block header", earlier.left(earlier.size() - 18 - 5)},
        {"an earlier version cut inside a record", earlier.left(earlier.size() - 3 * 18 - 18 - 7)},
        {"an earlier version without any block", earlier.left(FirstBlock)},
    };
    AddTrip(2, QStringLiteral("Z/2"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(Restore(*Store, c.Bytes), Dbstorage::ECorruptedStorage);
        EXPECT_EQ(Table(otTrip)->Count(), 2);
    }
}
