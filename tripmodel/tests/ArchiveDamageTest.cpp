// Archives whose values no table could work with are refused as damaged at restore, and
// the store keeps what it held.

#include "ArchiveBytesTestSupport.h"
#include "TvDatabaseTestSupport.h"

#include "dbengine/DbstoragecoreIndex.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

using namespace ArchiveBytes;
using namespace TvTest;

namespace {

QByteArray DoubleBytes(double AValue)
{
    std::uint64_t bits;
    std::memcpy(&bits, &AValue, sizeof bits);
    QByteArray bytes(8, '\0');
    qToLittleEndian<std::uint64_t>(bits, bytes.data());
    return bytes;
}

// The archive with the one place that holds AFrom's bytes holding ATo's.
QByteArray Replaced(const QByteArray &AArchive, double AFrom, double ATo)
{
    const QByteArray from = DoubleBytes(AFrom);
    const qsizetype at = AArchive.indexOf(from);
    EXPECT_GE(at, 0);
    EXPECT_EQ(AArchive.indexOf(from, at + 1), -1);
    QByteArray result = AArchive;
    if (at >= 0)
        result.replace(at, 8, DoubleBytes(ATo));
    return result;
}

// Where the blocks of the archive begin: the header, then 18 bytes of block header and
// the records of each persisted table in order; the routes come first.
constexpr qsizetype FirstBlock = 30;

// Distinct stored values that the tests find again in the archive's bytes.
constexpr double TravelBegin = 45366.3125;  // 2024-03-15 07:30
constexpr double StoredIssueDate = 45365.0; // 2024-03-14

} // namespace

class ArchiveDamage : public TvDatabaseTest
{
protected:
    // A trip with the date of its issue and one travel.
    void AddTripWithDates()
    {
        TTrip trip;
        trip.Type = 1u;
        trip.SeqNo = QStringLiteral("3/2024");
        trip.IssueDate = StoredIssueDate;
        Store->InsertObjectTree(&trip);
        TTravel travel;
        travel.Trip = trip.GetId();
        travel.From = QStringLiteral("Kraków");
        travel.To = QStringLiteral("Berlin");
        travel.Begin = TravelBegin;
        travel.End = TravelBegin + 0.5;
        Store->InsertObject(&travel);
    }
};

// A day an earlier build's date window could give (back to 25 November 4714 BC) is read, so
// that its file opens and the day can be corrected; one no build could write is damage.
TEST_F(ArchiveDamage, DatesNoBuildCouldWriteAreDamage)
{
    AddTripWithDates();
    const QByteArray archive = Archive(*Store);
    const struct
    {
        const char *Name;
        double Stored;
        double Value;
        bool Refused;
    } rows[] = {
        {"far in the future", TravelBegin, 9.36e78, true},
        {"far in the past", TravelBegin, -9.36e78, true},
        {"not a number", TravelBegin, std::numeric_limits<double>::quiet_NaN(), true},
        {"infinity", TravelBegin, std::numeric_limits<double>::infinity(), true},
        {"the first moment after 9999", TravelBegin, 2958466.0, true},
        {"a day before 0001-01-01", TravelBegin, -693594.0, false},
        {"25 November 4714 BC", TravelBegin, -2415018.0, false},
        {"the day before 25 November 4714 BC", TravelBegin, -2415019.0, true},
        {"a date column far out", StoredIssueDate, 1e300, true},
        {"the last hour of 9999", TravelBegin, 2958465.99, false},
        {"noon of 0001-01-01", TravelBegin, -693593.5, false},
        {"a date column at 9999-12-31", StoredIssueDate, 2958465.0, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Another store state that a refused archive must leave as it is.
        Store->ClearAll();
        FillBuiltInTables(*Store);
        AddTrip(1, QStringLiteral("1/2024"));
        AddTrip(1, QStringLiteral("2/2024"));
        const QByteArray damaged = Replaced(archive, row.Stored, row.Value);
        if (row.Refused) {
            EXPECT_THROW(Restore(*Store, damaged), Dbstorage::ECorruptedStorage);
            EXPECT_EQ(Table(otTrip)->Count(), 2);
            EXPECT_EQ(Table(otTravel)->Count(), 0);
        } else {
            ASSERT_NO_THROW(Restore(*Store, damaged));
            ASSERT_EQ(Table(otTrip)->Count(), 1);
            ASSERT_EQ(Table(otTravel)->Count(), 1);
            if (row.Stored == TravelBegin) {
                EXPECT_EQ(static_cast<TDateTime>(static_cast<TTravel *>(Table(otTravel)->GetItem(0))->Begin),
                          row.Value);
            }
        }
    }
}

TEST_F(ArchiveDamage, ALastIdAtTheIndexLimitIsDamage)
{
    TRoute route;
    route.From = QStringLiteral("Kraków");
    route.To = QStringLiteral("Gdańsk");
    Store->InsertObject(&route);
    const QByteArray archive = Archive(*Store);
    // The routes' block header: its last id at +14; the one record's id follows at +18.
    ASSERT_EQ(qFromLittleEndian<std::uint32_t>(archive.constData() + FirstBlock + 14), 1u);
    const struct
    {
        std::uint32_t LastId;
        bool Refused;
    } rows[] = {
        {Dbstorage::MaxIndexSize - 1, false},
        {Dbstorage::MaxIndexSize, true},
        {Dbstorage::MaxIndexSize + 1, true},
        {std::numeric_limits<std::uint32_t>::max(), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.LastId);
        Store->ClearAll();
        FillBuiltInTables(*Store);
        AddTrip(1, QStringLiteral("1/2024"));
        QByteArray damaged = archive;
        qToLittleEndian<std::uint32_t>(row.LastId, damaged.data() + FirstBlock + 14);
        qToLittleEndian<std::uint32_t>(row.LastId, damaged.data() + FirstBlock + 18);
        if (row.Refused) {
            EXPECT_THROW(Restore(*Store, damaged), Dbstorage::ECorruptedStorage);
            EXPECT_EQ(Table(otTrip)->Count(), 1);
            EXPECT_EQ(Table(otRoute)->Count(), 0);
            continue;
        }
        ASSERT_NO_THROW(Restore(*Store, damaged));
        ASSERT_EQ(Table(otRoute)->Count(), 1);
        // A table restored below the limit still takes a record.
        TRoute next;
        next.From = QStringLiteral("Gdańsk");
        EXPECT_NO_THROW(Store->InsertObject(&next));
        EXPECT_EQ(next.GetId(), row.LastId + 1);
        EXPECT_EQ(Table(otRoute)->Count(), 2);
    }
}
