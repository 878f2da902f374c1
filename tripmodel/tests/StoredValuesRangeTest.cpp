// What the trip database saves, it reads back: every kind of value at its extremes survives a
// save and a restore in every table; a date the file could not read back stops the save before
// the file changes, naming the trip and the field; and a file an earlier build wrote with a
// date outside the range still opens.

#include "TvDatabaseTestSupport.h"

#include "core/Datacore2Properties.h"
#include "dbengine/Dbstoragecore.h"
#include "testsupport/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace TvTest;

namespace {

// A TDateTime counts days, with the time of day as the fraction. This value itself must survive a
// save; one day less, -693594, must stop it.
constexpr TDateTime FirstDay = -693593.0;                           // 0001-01-01
// One millisecond more gives 2958466.0, the midnight after the range, which the refusal test uses
// as its first value too late.
constexpr TDateTime LastMoment = 2958465.0 + 86399999.0 / 86400000; // 9999-12-31 23:59:59.999
// The lowest day a restore still accepts: a file holding it opens, while one holding -2415019 is
// refused as corrupted.
constexpr TDateTime EarliestEarlierBuildDay = -2415018.0;           // 25 November 4714 BC

// The bytes one property writes.
QByteArray BytesOf(const TObjectProperty &AProperty)
{
    // Comparing written bytes is stricter than comparing values: 0.0 == -0.0 is true, but the
    // bytes differ, so a lost sign would show.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    AProperty.WriteToStream(buffer);
    return buffer.data();
}

// One extreme value of a kind: sets it into a property of that kind, false for another kind.
struct TExtreme
{
    const char *Name;
    std::function<bool(TObjectProperty &)> Set;
};

// The closure copies the value, since it outlives this call inside the vector of extremes. V is
// deduced, so a cast in the list, such as std::uint8_t(255), picks the type that is assigned.
template <class P, class V>
TExtreme Value(const char *AName, V AValue)
{
    return {AName, [AValue](TObjectProperty &AProperty) {
                auto *property = dynamic_cast<P *>(&AProperty);
                if (property == nullptr)
                    return false;
                *property = AValue;
                return true;
            }};
}

template <class P>
TExtreme Text(const char *AName, const QString &AText)
{
    return {AName, [AText](TObjectProperty &AProperty) {
                auto *property = dynamic_cast<P *>(&AProperty);
                if (property == nullptr)
                    return false;
                // What SetAsString keeps of an overlong text is what BytesOf then records as
                // expected; the test asks that exactly this comes back.
                property->SetAsString(AText);
                return true;
            }};
}

TExtreme Blob(const char *AName, const QByteArray &ABytes)
{
    return {AName, [ABytes](TObjectProperty &AProperty) {
                auto *property = dynamic_cast<TBlobProperty *>(&AProperty);
                if (property == nullptr)
                    return false;
                // A blob takes its text form as hex, two digits to a byte: 70000 bytes arrive as
                // 140000 digits.
                property->SetAsString(QString::fromLatin1(ABytes.toHex()));
                return true;
            }};
}

// Since 7 and 256 share no factor, each run of 256 bytes holds every value once: 0, 7, 14 and so
// on to 252 at index 36, then 3. A size below 256 would miss some.
QByteArray EveryByte(int ASize)
{
    QByteArray bytes(ASize, Qt::Uninitialized);
    for (int i = 0; i < ASize; ++i)
        bytes[i] = char(i * 7 % 256);
    return bytes;
}

// The extremes of each kind of stored value.
std::vector<TExtreme> Extremes()
{
    using Limits32 = std::numeric_limits<std::int32_t>;
    using LimitsDouble = std::numeric_limits<double>;
    // Two bytes in UTF-8. After 254 one-byte characters it takes bytes 255 and 256, so a cut at
    // 255 falls inside it; after 65534 the same happens at 65535.
    const QString letter = QString::fromUtf8("ż");
    // Four bytes in UTF-8. After 253 one-byte characters it takes bytes 254 to 257, so a cut at
    // 255 falls inside it.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // A row reaches the columns of its property class, and one whose class no table uses is
    // skipped. Currency is given as a raw 64-bit count of ten-thousandths, so FromRaw(-1) is
    // -0.0001.
    return {
        Value<TBooleanProperty>("Boolean false", false),
        Value<TBooleanProperty>("Boolean true", true),
        Value<TIntegerProperty>("Integer lowest", Limits32::min()),
        Value<TIntegerProperty>("Integer -1", -1),
        Value<TIntegerProperty>("Integer highest", Limits32::max()),
        Value<TUnsignedIntegerProperty>("Unsigned 0", 0u),
        Value<TUnsignedIntegerProperty>("Unsigned highest", std::numeric_limits<std::uint32_t>::max()),
        Value<TByteProperty>("Byte 0", std::uint8_t(0)),
        Value<TByteProperty>("Byte 255", std::uint8_t(255)),
        Value<TWordProperty>("Word 0", std::uint16_t(0)),
        Value<TWordProperty>("Word 65535", std::uint16_t(65535)),
        Value<TDoubleProperty>("Double lowest", LimitsDouble::lowest()),
        Value<TDoubleProperty>("Double highest", LimitsDouble::max()),
        Value<TDoubleProperty>("Double least subnormal", LimitsDouble::denorm_min()),
        Value<TDoubleProperty>("Double -0", -0.0),
        Value<TDoubleProperty>("Double 0.1", 0.1),
        Value<TCurrencyProperty>("Currency lowest", Currency::FromRaw(std::numeric_limits<std::int64_t>::min())),
        Value<TCurrencyProperty>("Currency highest", Currency::FromRaw(std::numeric_limits<std::int64_t>::max())),
        Value<TCurrencyProperty>("Currency -0.0001", Currency::FromRaw(-1)),
        Value<TDateTimeProperty>("DateTime first moment", FirstDay),
        Value<TDateTimeProperty>("DateTime last moment", LastMoment),
        Value<TDateTimeProperty>("DateTime empty", 0.0),
        Value<TDateProperty>("Date first day", FirstDay),
        Value<TDateProperty>("Date last day", LastMoment),
        Value<TTimeProperty>("Time 00:00", 0.0),
        Value<TTimeProperty>("Time 23:59:59.999", 86399999.0 / 86400000),
        Text<TVarcharProperty>("Varchar empty", QString()),
        Text<TVarcharProperty>("Varchar longest", QString(255, u'x')),
        Text<TVarcharProperty>("Varchar a letter across its end", QString(254, u'x') + letter + letter),
        Text<TVarcharProperty>("Varchar a four-byte sign across its end", QString(253, u'x') + emoji),
        Text<TTextProperty>("Text longest", QString(65535, u'x')),
        Text<TTextProperty>("Text a letter across its end", QString(65534, u'x') + letter),
        Text<TTextProperty>("Text lines", QStringLiteral("a\r\nb\nc\rd")),
        Blob("Blob empty", QByteArray()),
        Blob("Blob every byte", EveryByte(70000)),
    };
}

// The columns that hold a value of their own: neither the id nor a link the table indexes,
// whose limit the index sets.
bool OwnValue(Dbstorage::TGlobalContainer *ATable, TBasicDataObject *ARecord, std::int32_t APosition)
{
    // GetProperty takes a position in the record, while the index lookup takes the property's id.
    // The property is fetched before the position is tested, so APosition must be valid even for
    // the id at 0.
    TObjectProperty *property = ARecord->GetProperty(APosition);
    return APosition > 0 && ATable->GetMultiIndexByProperty(property->GetId()) == nullptr;
}

// Archive and Restore make a round trip through memory. Restore does not empty the store itself,
// so the tests call ClearAll before it; otherwise they could read back records that had never left
// memory.
class LocaleStoredValues : public TvDatabaseTest
{
protected:
    // The whole store's archive.
    QByteArray Archive()
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        Store->WriteArchive(buffer, false);
        return buffer.data();
    }

    void Restore(const QByteArray &AArchive)
    {
        QBuffer buffer;
        // setData has to come before open, because QBuffer ignores it on an open device.
        buffer.setData(AArchive);
        buffer.open(QIODevice::ReadOnly);
        Store->RestoreArchive(buffer);
    }

    // A domestic trip of that number with one leg; the leg's id.
    std::uint32_t AddLeg(const QString &ANumber, std::uint32_t &ATrip)
    {
        ATrip = AddTrip(1, ANumber);
        TTravel leg;
        leg.Trip = ATrip;
        leg.From = QStringLiteral("Warszawa");
        leg.Begin = 46000.25;
        Store->InsertObject(&leg);
        return leg.GetId();
    }
};

} // namespace

// For each extreme the test fills one record per suitable table, archives the store, empties it,
// restores it and compares column by column. It then archives the restored store again and
// compares the two archives whole, which also covers columns that were not set.
TEST_F(LocaleStoredValues, EveryKindAtItsExtremesComesBackInEveryTable)
{
    const std::vector<TExtreme> extremes = Extremes();
    // Counts the extreme values that found a column, not distinct kinds: the two Boolean rows add
    // 2 if some table has a Boolean column.
    int kinds = 0;
    for (const TExtreme &extreme : extremes) {
        SCOPED_TRACE(extreme.Name);
        // Into every table that has a column of the kind, one record with every such column set.
        struct TSet
        {
            std::int32_t Type;
            std::uint32_t Id;
            std::vector<std::pair<std::int32_t, QByteArray>> Bytes;
        };
        std::vector<TSet> stored;
        for (std::int32_t t = 0; t < Store->GetContainerCount(); ++t) {
            Dbstorage::TGlobalContainer *table = Store->GetContainer(t);
            // The built-in tables are filled anew at each start, not kept in the file.
            if (table->FileName.isEmpty())
                continue;
            std::unique_ptr<TBasicDataObject> record(CreateDataObject(table->TypeId, true));
            ASSERT_TRUE(record);
            TSet set{table->TypeId, 0, {}};
            // OwnValue is tested first, so Set does not touch the id or an indexed link. The
            // expected bytes are taken before the insert and so do not depend on the store.
            for (std::int32_t p = 0; p < record->GetPropertyCount(); ++p)
                if (OwnValue(table, record.get(), p) && extreme.Set(*record->GetProperty(p)))
                    set.Bytes.emplace_back(p, BytesOf(*record->GetProperty(p)));
            if (set.Bytes.empty())
                continue;
            // The insert assigns the id, so it is copied into the set only afterwards; ReadInto
            // later finds the record by it.
            Store->InsertObject(record.get());
            set.Id = record->GetId();
            stored.push_back(std::move(set));
        }
        // A kind the model stores in no column is not stored.
        if (stored.empty())
            continue;
        ++kinds;

        const QByteArray archive = Archive();
        Store->ClearAll();
        ASSERT_NO_THROW(Restore(archive));
        for (const TSet &set : stored) {
            SCOPED_TRACE(set.Type);
            std::unique_ptr<TBasicDataObject> read(CreateDataObject(set.Type, true));
            ASSERT_TRUE(Store->GetContainerByType(set.Type)->ReadInto(set.Id, read.get()));
            // 80 hex digits are the first 40 bytes, which keeps a failure readable when a value
            // runs to 70000. A difference further on in what was read shows up in the comparison
            // of whole archives.
            for (const auto &[position, bytes] : set.Bytes)
                EXPECT_EQ(BytesOf(*read->GetProperty(position)).toHex().left(80).toStdString(),
                          bytes.toHex().left(80).toStdString())
                    << "column " << read->GetProperty(position)->GetId();
        }
        // The archive of what was read is the archive that was saved.
        EXPECT_TRUE(Archive() == archive);
        Store->ClearAll();
        FillBuiltInTables(*Store);
    }
    // Without this the test would pass with nothing checked if no column ever matched.
    EXPECT_GT(kinds, 0);
}

// Eight columns times five bad values make 40 rounds. Each starts from a good file on disk, puts
// one bad date into the store, and expects the next save to throw and to leave the file's bytes
// alone.
TEST_F(LocaleStoredValues, ADateTheFileCouldNotReadBackStopsTheSaveNamingTheTripAndTheField)
{
    struct TCase
    {
        const char *Name;
        TDateTime Value;
    };
    // The lower bound is crossed by a day, the upper by a single millisecond. NaN needs its own
    // row because it compares false with both bounds, so a check that only asks whether a value is
    // too small or too large would let it through.
    const TCase cases[] = {
        {"the day before the first", FirstDay - 1},
        {"the day after the last", LastMoment + 1.0 / 86400000},
        {"what an earlier build's calendar gave", EarliestEarlierBuildDay},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", std::numeric_limits<double>::infinity()},
    };
    // Each date column of the trip and its items, with the field the user knows it by.
    struct TColumn
    {
        std::int32_t Type;
        std::uint16_t Property;
        const char *Field;
    };
    // Only the columns listed here are tried, so a date column added to these tables needs a row
    // of its own.
    const TColumn columns[] = {
        {otTrip, TRIP_ISSUEDATE, "Data wystawienia"},
        {otTrip, TRIP_BEGIN, "Od kiedy"},
        {otTrip, TRIP_END, "Do kiedy"},
        {otTravel, TRAVEL_BEGIN, "Wyjazd"},
        {otTravel, TRAVEL_END, "Przyjazd"},
        {otStay, STAY_SINCE, "Od"},
        {otStay, STAY_UNTIL, "Do"},
        {otTripSummaryRecord, TRIPSUMMARYRECORD_EXCHANGERATEDATE, "Data kursu waluty"},
    };
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("trevio.dat"));
    for (const TColumn &column : columns) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(std::string(column.Field) + ", " + c.Name);
            Store->ClearAll();
            FillBuiltInTables(*Store);
            const std::uint32_t trip = AddTrip(1, QStringLiteral("DEL/7/2026"));
            Store->SaveArchiveToFile(path, false);
            const QByteArray before = dir.read(QStringLiteral("trevio.dat"));

            std::unique_ptr<TBasicDataObject> record(CreateDataObject(column.Type, true));
            if (column.Type == otTrip) {
                // The trip is changed in place, keeping the number the message quotes, while an
                // item is inserted as a new record. SetId follows ReadInto so that the update goes
                // to the stored trip.
                ASSERT_TRUE(Table(otTrip)->ReadInto(trip, record.get()));
                record->SetId(trip);
            } else {
                const std::int32_t link = record->IndexOfProperty(column.Type == otTravel  ? TRAVEL_TRIP
                                                                  : column.Type == otStay ? STAY_TRIP
                                                                                          : TRIPSUMMARYRECORD_TRIP);
                // The link is set as decimal text, which needs no knowledge of the property's
                // class. It ties the item to the trip whose number the message must give.
                record->GetProperty(link)->SetAsString(QString::number(trip));
            }
            // The else branch relies on the column being a TDateProperty whenever it is not a
            // TDateTimeProperty, so a row in columns must name one of these two classes.
            auto *date = record->GetProperty(record->IndexOfProperty(column.Property));
            if (auto *dateTime = dynamic_cast<TDateTimeProperty *>(date))
                *dateTime = c.Value;
            else
                *dynamic_cast<TDateProperty *>(date) = c.Value;
            record->SetChangedColumns(TSmartColsRange() << column.Property);
            if (column.Type == otTrip)
                Store->UpdateObject(record.get());
            else
                Store->InsertObject(record.get());

            // A try block instead of EXPECT_THROW, because the message and PropertyId of the
            // caught exception are examined. An exception of another type leaves the test and
            // fails it.
            try {
                Store->SaveArchiveToFile(path, false);
                ADD_FAILURE() << "saved";
            } catch (const Dbstorage::EUnstorableValue &e) {
                const QString text = e.Message();
                EXPECT_TRUE(text.startsWith(QStringLiteral("Podróż nr DEL/7/2026 ma w polu „") + QString::fromUtf8(column.Field)
                                            + QStringLiteral("” datę ")))
                    << text.toStdString();
                // The days as the regional settings write them: 01-01-0001, or 01.01.0001 in Polish.
                const QString range = QStringLiteral("spoza zakresu od %1 do %2")
                                          .arg(RegionalDateText(QDateToDateTime(FirstStoredDate())),
                                               RegionalDateText(QDateToDateTime(LastStoredDate())));
                EXPECT_TRUE(text.contains(range)) << text.toStdString();
                EXPECT_EQ(e.PropertyId, column.Property);
            }
            EXPECT_TRUE(dir.read(QStringLiteral("trevio.dat")) == before);
            // Hidden files are listed too, so a temporary or backup file left behind by the
            // stopped save would show.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "trevio.dat");
        }
    }
}

// The refusal names the trip as the user knows it: by its number; without one, a trip not saved
// yet is the new one in the editor, and a stored one is told by its place in the tables.
TEST_F(LocaleStoredValues, ARefusedDateNamesTheTripByItsNumberOrAsTheNewOne)
{
    // This trip is not put in the store. UnstorableTripValueText is handed the number, the id and
    // the property, and the trip only lends its issue date.
    TTrip trip;
    trip.IssueDate = EarliestEarlierBuildDay;
    const TObjectProperty &issueDate = *trip.GetProperty(trip.IndexOfProperty(TRIP_ISSUEDATE));
    // A number wins whatever the id, so 0 and 42 give the same text. Without a number the id
    // decides: 0 is a trip not stored yet, and 42 is printed in brackets.
    const struct
    {
        const char *Number;
        std::uint32_t Id;
        const char *Name;
    } rows[] = {
        {"DEL/7/2026", 0, "Podróż nr DEL/7/2026"},
        {"DEL/7/2026", 42, "Podróż nr DEL/7/2026"},
        {"", 0, "Nowa podróż bez numeru"},
        {"", 42, "Podróż bez numeru (42)"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.Number) + ", id " + std::to_string(r.Id));
        const QString text = Store->UnstorableTripValueText(QString::fromUtf8(r.Number), r.Id, issueDate);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(r.Name) + QStringLiteral(" ma w polu „Data wystawienia” datę ")))
            << text.toStdString();
    }
}

// Since a save refuses such a date, the old file is imitated by overwriting the date's eight bytes
// in a good archive. Restoring is more lenient than saving at the lower end only: -693594 opens,
// though entering it would stop a save, while a day past the upper end is refused either way.
TEST_F(LocaleStoredValues, AFileAnEarlierBuildWroteWithADateOutsideTheRangeOpensAndSavesAsItCame)
{
    // The leg's departure, written with a marker and patched to what an earlier build stored.
    constexpr TDateTime Marker = 46000.123456789;
    std::uint32_t trip = 0;
    const std::uint32_t leg = AddLeg(QStringLiteral("DEL/1/2026"), trip);
    {
        std::unique_ptr<TBasicDataObject> record(CreateDataObject(otTravel, true));
        ASSERT_TRUE(Table(otTravel)->ReadInto(leg, record.get()));
        record->SetId(leg);
        static_cast<TTravel *>(record.get())->Begin = Marker;
        record->SetChangedColumns(TSmartColsRange() << TRAVEL_BEGIN);
        Store->UpdateObject(record.get());
    }
    const QByteArray written = Archive();
    // Gives a date as the archive holds it: the eight bytes of the double, lowest first. memcpy
    // takes the bit pattern unchanged, NaN included, and qToLittleEndian makes the order the same
    // on any machine.
    const auto bitsOf = [](TDateTime AValue) {
        char bytes[8];
        std::uint64_t bits;
        std::memcpy(&bits, &AValue, 8);
        qToLittleEndian(bits, bytes);
        return QByteArray(bytes, 8);
    };
    // A single match shows that the pattern is the departure and that the replacement below
    // changes nothing else. No match would mean that dates are stored in another form.
    ASSERT_EQ(written.count(bitsOf(Marker)), 1);

    struct TCase
    {
        const char *Name;
        TDateTime Stored;
        bool Opens;
    };
    const TCase cases[] = {
        {"the earliest day of an earlier build", EarliestEarlierBuildDay, true},
        {"the day before the first", FirstDay - 1, true},
        {"a day before any build could store", EarliestEarlierBuildDay - 1, false},
        {"the day after the last", LastMoment + 1, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray old = written;
        // Both patterns are eight bytes long, so nothing after the date moves in the archive.
        old.replace(bitsOf(Marker), bitsOf(c.Stored));
        Store->ClearAll();
        if (!c.Opens) {
            EXPECT_THROW(Restore(old), Dbstorage::ECorruptedStorage);
            continue;
        }
        ASSERT_NO_THROW(Restore(old));
        std::unique_ptr<TBasicDataObject> record(CreateDataObject(otTravel, true));
        ASSERT_TRUE(Table(otTravel)->ReadInto(leg, record.get()));
        record->SetId(leg);
        auto *read = static_cast<TTravel *>(record.get());
        EXPECT_EQ(double(read->Begin), c.Stored);
        EXPECT_EQ(read->From.AsString(), QStringLiteral("Warszawa"));
        // Left as it came, it is saved as it came, and the next start reads it again.
        EXPECT_TRUE(Archive() == old);
        // Edited, it is held to the range.
        read->From = QStringLiteral("Kraków");
        // Only From is marked as changed, yet the save below throws: editing one column ends the
        // tolerance for the untouched departure in the same record.
        read->SetChangedColumns(TSmartColsRange() << TRAVEL_FROM);
        Store->UpdateObject(read);
        EXPECT_THROW(Archive(), Dbstorage::EUnstorableValue);
        read->Begin = 46001.5;
        read->SetChangedColumns(TSmartColsRange() << TRAVEL_BEGIN);
        Store->UpdateObject(read);
        EXPECT_NO_THROW(Archive());
    }
}
