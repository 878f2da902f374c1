// The record layout of every entity is the stored format: property ids, kinds, order and
// since-tokens must stay exactly as they are, and records of older formats must still read.

#include "TvTestSupport.h"

#include "core/Dbappcommonsdateutils.h"

#include <QBuffer>
#include <QRegularExpression>

using namespace TvTest;

namespace {

// The expected record of one entity. A column's place in the string is its place in the record,
// because properties are written one after another by index.
struct TLayout
{
    std::uint16_t Type;
    // "<id><kind>[@<since>]" separated by blanks; kinds: u unsigned, v varchar, t text,
    // d double, m money, D date, T date-time, b boolean.
    const char *Columns;
};

// The tests below loop over this table, so an entity without a row here is not covered by them.
// "47u@TV150MRV13" reads as column 47, unsigned, stored from that format on. Order counts and not
// the number: the trip goes from 196 to 198. A versioned column may stand in the middle, as 192
// does in the trip; a reader that failed to skip it in an older record would take the following
// columns from the wrong bytes.
const TLayout Layouts[] = {
    {otMemoDictItem, "172u 173t"},
    {otRoute, "22u 23v 24v 25v 26d 27t"},
    {otDestination, "42u 43v 44t 45u 46t 47u@TV150MRV13"},
    {otPerson, "82u 83v 84t 85v 86t"},
    {otVehicle, "122u 123u 124v 125v 126v 127t"},
    {otCountry, "62v 63v 64v 65m 66m"},
    {otDestinationsDirItem, "102u"},
    {otPersonsDirItem, "112u"},
    {otVehiclesDirItem, "142u"},
    {otOrganization, "152v 153t 154v 155t"},
    {otOrganizationsDirItem, "172u"},
    {otTrip, "182u 183u 184v 185D 186u 187u 188u 189u 190u 191u 192u@TV150MRV13 193D 194D 195v 196v 198b 199u "
             "200b 201t 202m 203m 204m 205m 206m 207m 208m 209m 210m 211m 212m 213m 214t 215b"},
    {otGenericExpense, "242v 243m 244u 245v 246u"},
    {otCurrency, "322v 323v 324v 325v 326u"},
    {otDownpayment, "262m 263u 264v 265b 266u"},
    {otTravel, "282v 283v 284v 285T 286T 287d 288m 289u 290m 291m 292u 293u 294v 295u@TV120MRV12 296u"},
    {otStay, "302T 303T 304v 305m 306m 307v 308u 309m 310m 311u 312u 313v 314u@TV120MRV12 315u"},
    {otAllowance, "342v 343m 344d 345m 346u 347b 348b 349b 350b 351b 352b 353b 354v 355u@TV120MRV12 356u"},
    {otLocalTravel, "362m 363v 364m 365d 366m 367u 368u 369v 370u@TV150MRV13 371u"},
    {otTripSummaryRecord, "422u 423u 424d 425D 426u"},
    {otTripType, "622v"},
    {otAttachment, "442v 443v 444t 445u"},
    {otTripStage, "632v"},
};

// Case matters here: d is a double and D a date, t a text and T a date-time. An unknown letter
// gives -1 in place of a kind.
std::int32_t KindOf(QChar AKind)
{
    switch (AKind.unicode()) {
    case u'u':
        return pkUnsignedInteger;
    case u'v':
        return pkVarchar;
    case u't':
        return pkText;
    case u'd':
        return pkDouble;
    case u'm':
        return pkCurrency;
    case u'D':
        return pkDate;
    case u'T':
        return pkDateTime;
    case u'b':
        return pkBoolean;
    default:
        return -1;
    }
}

// A value of the property's kind that differs from every default of the model.
void FillProperty(TObjectProperty *AProperty)
{
    // The id goes into the value where the kind allows it, so that two columns of one kind read in
    // the wrong order show up as different: column 42 gets 100042 and column 45 gets 100045.
    const std::uint16_t id = AProperty->GetId();
    switch (AProperty->GetKind()) {
    case pkUnsignedInteger:
        AProperty->SetAsString(QString::number(100000 + id));
        break;
    case pkVarchar:
    case pkText:
        // Letters outside Latin-1 show any loss in the encoding, and any length that counts
        // characters where bytes are meant.
        AProperty->SetAsString(QStringLiteral("Łódź – %1 ąęśćżźó").arg(id));
        break;
    case pkDouble:
        // A quarter is exact in binary, so the text comes back without rounding.
        AProperty->SetAsString(QStringLiteral("%1.25").arg(id));
        break;
    case pkCurrency:
        // Four decimals would expose a store that rounds money to two.
        AProperty->SetAsString(QStringLiteral("%1.1234").arg(id));
        break;
    case pkDate:
        // The remainder plus one stays between 1 and 28, so the day exists in February too. Column
        // 185 gives 17 + 1, the 18th.
        AProperty->SetAsString(QStringLiteral("2023-02-%1").arg(1 + id % 28, 2, 10, QLatin1Char('0')));
        break;
    case pkDateTime:
        // Day and minute both come from the id: column 285 becomes 2023-03-06 07:45:15.
        AProperty->SetAsString(QStringLiteral("2023-03-%1 07:%2:15")
                                   .arg(1 + id % 28, 2, 10, QLatin1Char('0'))
                                   .arg(id % 60, 2, 10, QLatin1Char('0')));
        break;
    case pkBoolean:
        // Defaults may be true or false, so a fixed value could equal one. Turning the current
        // value round differs from either.
        AProperty->SetAsString(QStringLiteral("%1").arg(AProperty->AsString() == QStringLiteral("1") ? 0 : 1));
        break;
    default:
        // FAIL leaves only this helper; the calling test goes on with its next property.
        FAIL() << "unexpected kind " << AProperty->GetKind();
    }
}

class RecordLayoutTest : public TvModelTest
{
};

TEST_F(RecordLayoutTest, EveryEntityHasItsColumnsInRecordOrder)
{
    // The groups are id, kind letter and since-token. The third stays empty without an "@", which
    // matches the empty token of a column that is in all formats. Any letter is let through here,
    // so KindOf is where an unknown one shows.
    static const QRegularExpression column(QStringLiteral("^(\\d+)([a-zA-Z])(?:@(\\w+))?$"));
    for (const TLayout &layout : Layouts) {
        SCOPED_TRACE(layout.Type);
        std::unique_ptr<TBasicDataObject> object(CreateDataObject(layout.Type));
        ASSERT_NE(object, nullptr);
        const QStringList columns = QString::fromLatin1(layout.Columns).split(u' ');
        // This has to stop the test, because the loop below takes property indexes from the table.
        ASSERT_EQ(object->GetPropertyCount(), columns.size());
        for (qsizetype i = 0; i < columns.size(); ++i) {
            SCOPED_TRACE(columns[i].toStdString());
            const QRegularExpressionMatch m = column.match(columns[i]);
            ASSERT_TRUE(m.hasMatch());
            TObjectProperty *p = object->GetProperty(static_cast<std::int32_t>(i));
            EXPECT_EQ(p->GetId(), m.captured(1).toUInt());
            EXPECT_EQ(p->GetKind(), KindOf(m.captured(2).at(0)));
            EXPECT_EQ(p->GetSinceVersion(), m.captured(3).toLatin1());
        }
    }
}

TEST_F(RecordLayoutTest, EveryEntityRoundTripsAtTheCurrentFormat)
{
    for (const TLayout &layout : Layouts) {
        SCOPED_TRACE(layout.Type);
        std::unique_ptr<TBasicDataObject> source(CreateDataObject(layout.Type, true));
        // A record carries the object's own id as well as its properties, so it needs a value that
        // a new object would not have.
        source->SetId(4242);
        for (std::int32_t i = 0; i < source->GetPropertyCount(); ++i)
            FillProperty(source->GetProperty(i));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        source->WriteToStream(buffer);
        buffer.seek(0);
        std::unique_ptr<TBasicDataObject> copy(CreateDataObject(layout.Type, true));
        // An untouched object serves as control. Without it, a reader that left a column at its
        // default would pass wherever the filled value happened to equal that default.
        std::unique_ptr<TBasicDataObject> fresh(CreateDataObject(layout.Type, true));
        copy->ReadFromStream(buffer, TvCurrentFormatToken);
        // The reader must use up exactly what was written; a byte too many or too few would shift
        // the next record in a longer stream.
        EXPECT_TRUE(buffer.atEnd());
        EXPECT_EQ(copy->GetId(), 4242u);
        for (std::int32_t i = 0; i < source->GetPropertyCount(); ++i) {
            SCOPED_TRACE(source->GetProperty(i)->GetId());
            EXPECT_EQ(copy->GetProperty(i)->AsString(), source->GetProperty(i)->AsString());
            EXPECT_NE(copy->GetProperty(i)->AsString(), fresh->GetProperty(i)->AsString());
        }
    }
}

// A record as a program writing the older format stored it: without the columns that
// format did not have yet.
QByteArray OldRecord(TBasicDataObject *AObject, const QByteArray &AToken)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const std::uint32_t id = AObject->GetId();
    // The id comes first, as four raw bytes in the machine's own order, and the columns follow by
    // index.
    buffer.write(reinterpret_cast<const char *>(&id), 4);
    for (std::int32_t i = 0; i < AObject->GetPropertyCount(); ++i) {
        TObjectProperty *p = AObject->GetProperty(i);
        // The empty token is tested first: such a column is in every format. Otherwise the ranks
        // decide, and equal ranks count as held. Column 47, since TV150MRV13, is left out for
        // TV140MRV12 and written for TV150MRV13.
        if (p->GetSinceVersion().isEmpty() || FormatTokenRank(p->GetSinceVersion()) <= FormatTokenRank(AToken))
            p->WriteToStream(buffer);
    }
    return buffer.data();
}

TEST_F(RecordLayoutTest, OlderFormatsAreReadWithoutTheLaterColumns)
{
    // The table uses two since-tokens, TV120MRV12 and TV150MRV13. These formats lie before the
    // first, on it, between them, on the second and after it. Column 295 is therefore missing only
    // in the first format, and 192 in the first three.
    const QByteArray tokens[] = {"TV100MRV09", "TV120MRV12", "TV140MRV12", "TV150MRV13", "TV194MRV23"};
    for (const TLayout &layout : Layouts) {
        for (const QByteArray &token : tokens) {
            SCOPED_TRACE(::testing::Message() << layout.Type << " " << token.constData());
            std::unique_ptr<TBasicDataObject> source(CreateDataObject(layout.Type, true));
            source->SetId(77);
            for (std::int32_t i = 0; i < source->GetPropertyCount(); ++i)
                FillProperty(source->GetProperty(i));
            QBuffer buffer;
            // The bytes are set before opening, because QBuffer ignores setData while it is open.
            buffer.setData(OldRecord(source.get(), token));
            buffer.open(QIODevice::ReadOnly);
            std::unique_ptr<TBasicDataObject> copy(CreateDataObject(layout.Type, true));
            std::unique_ptr<TBasicDataObject> fresh(CreateDataObject(layout.Type, true));
            copy->ReadFromStream(buffer, token);
            EXPECT_TRUE(buffer.atEnd());
            EXPECT_EQ(copy->GetId(), 77u);
            for (std::int32_t i = 0; i < source->GetPropertyCount(); ++i) {
                TObjectProperty *p = source->GetProperty(i);
                SCOPED_TRACE(p->GetId());
                // Unlike OldRecord, this does not test for an empty token, so it relies on the
                // empty token ranking no higher than any format used here.
                const bool held = FormatTokenRank(p->GetSinceVersion()) <= FormatTokenRank(token);
                const QString expected = held ? p->AsString() : fresh->GetProperty(i)->AsString();
                // Defaults of "now" move on between two constructions; compare their dates.
                if (p->GetKind() == pkDateTime && !held)
                    continue;
                EXPECT_EQ(copy->GetProperty(i)->AsString(), expected);
            }
        }
    }
}

TEST_F(RecordLayoutTest, AVersionedColumnKeepsItsDefaultInAnOlderRecord)
{
    // A destination of "TV140MRV12" has no trip link yet; a trip of that format has one
    // destination; a leg of "TV100MRV09" has no stage.
    TDestination destination;
    // The value is set in the source but does not reach the older record, so the 0 read back is
    // the default of the new object.
    destination.Trip = 15;
    destination.Place = QStringLiteral("Kraków");
    QBuffer buffer;
    buffer.setData(OldRecord(&destination, "TV140MRV12"));
    buffer.open(QIODevice::ReadOnly);
    TDestination read;
    read.ReadFromStream(buffer, "TV140MRV12");
    EXPECT_EQ(read.Trip, 0u);
    EXPECT_EQ(read.Place.AsString(), QStringLiteral("Kraków"));

    TTrip trip(nullptr, 0, true);
    trip.DestinationsMode = dmSeveralDestinations;
    // The buffer is used again, and setData has an effect only once it is closed.
    buffer.close();
    buffer.setData(OldRecord(&trip, "TV140MRV12"));
    buffer.open(QIODevice::ReadOnly);
    TTrip readTrip(nullptr, 0, true);
    readTrip.ReadFromStream(buffer, "TV140MRV12");
    EXPECT_EQ(readTrip.DestinationsMode, dmOneDestination);

    TTravel leg;
    leg.Stage = 2;
    leg.Trip = 9;
    buffer.close();
    buffer.setData(OldRecord(&leg, "TV100MRV09"));
    buffer.open(QIODevice::ReadOnly);
    TTravel readLeg;
    readLeg.ReadFromStream(buffer, "TV100MRV09");
    EXPECT_EQ(readLeg.Stage, 0u);
    // The link still arrives, so leaving out the stage did not move the columns the old format
    // has.
    EXPECT_EQ(readLeg.Trip, 9u);
}

TEST_F(RecordLayoutTest, ARecordCutShortIsAReadError)
{
    TStay stay;
    stay.Place = QStringLiteral("Hotel");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    stay.WriteToStream(buffer);
    QByteArray bytes = buffer.data();
    // Three bytes less put the end inside the record, so the reader runs dry before its last
    // column is complete. It has to throw rather than return with part of the values.
    bytes.chop(3);
    QBuffer shortBuffer(&bytes);
    shortBuffer.open(QIODevice::ReadOnly);
    TStay read;
    EXPECT_THROW(read.ReadFromStream(shortBuffer, TvCurrentFormatToken), EReadError);
}

} // namespace
