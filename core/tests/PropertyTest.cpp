/*
 * Checks how typed property objects turn into stream bytes and text and back, how long strings are
 * cut, and when assignment hooks run. The fixture gives each test its own owner object under
 * pinned regional settings, and a property joins that owner by being constructed with a pointer to
 * it. Written and ReadInto pass a single property through an in-memory buffer, so expectations can
 * be spelled as hex. Some tests stream the owner instead, which puts a four-byte id ahead of its
 * properties in the order they were constructed. The stream holds no column ids or names, so a
 * reader must construct the same stored properties in the same order.
 */
#include "Datacore2.h"
#include "TestModel.h"

#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"
#include "FailingDevice.h"
#include "testsupport/PropertyPrinters.h"
#include "testsupport/TestDates.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Column ids of these tests; each kind has its own so that registrations do not collide.
enum : std::uint16_t {
    // Numbering runs on from 3100, so cInt is 3101 and cVarchar2 is 3113. The property index keeps
    // the kind first registered for an id, so a new test must not reuse one of these ids with
    // another property class.
    cBool = 3100,
    cInt,
    cUInt,
    cDouble,
    cCurr,
    cVarchar,
    cDateTime,
    cDate,
    cTime,
    cText,
    cBlob,
    cByte,
    cWord,
    cVarchar2,
    // Registered on purpose under two kinds by FirstRegistrationWins, so it stands apart from the
    // ids above and should not be borrowed elsewhere.
    cFirstWins = 3190,
    cTmpColumn,
};

// The buffer writes straight into the local array, so the bytes are complete as soon as
// WriteToStream returns. The result is the value alone, without the owner's id in front.
QByteArray Written(const TObjectProperty &AProperty)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AProperty.WriteToStream(buffer);
    return bytes;
}

// Expected strings must use the same form, upper-case pairs with one space between them: the bytes
// of 0x1234 read "34 12".
QByteArray Hex(const QByteArray &ABytes)
{
    return ABytes.toHex(' ').toUpper();
}

// Starts at position 0 of a fresh buffer on each call. Bytes left over behind the value go
// unnoticed here, and an exception from the property passes on to the caller, which the
// short-stream test relies on.
void ReadInto(TObjectProperty &AProperty, const QByteArray &ABytes, const QByteArray &AToken = "TV195MRV23")
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    AProperty.ReadFromStream(buffer, AToken);
}

using testsupport::At;
using testsupport::Day;

class Properties : public ::testing::Test
{
protected:
    // Expected texts such as 1.500000 and 14:30:00 would otherwise depend on the locale of the
    // machine that runs the tests. TearDown has to undo this, since the settings outlive the
    // fixture object.
    void SetUp() override { FixRegionalSettings(TRegionalSettings{u'.', u',', u':'}); }
    void TearDown() override { ReleaseRegionalSettings(); }

    // Members are built in this order and destroyed in reverse, so the model scope is in place
    // before Owner exists and until after it is gone.
    TestModel::Scope Model;
    // The argument is not the record id: an object built with 1 still shows FId 0 in the
    // short-stream test, and tests that write a record set FId themselves.
    TBasicDataObject Owner{1};
};

} // namespace

// The id 7 comes first as four little-endian bytes, then the integer, where -1 is four FF bytes in
// two's complement. Nothing separates the two.
TEST_F(Properties, RecordOfIdAndInteger)
{
    TIntegerProperty value(&Owner, -1, cInt);
    Owner.FId = 7;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Owner.WriteToStream(buffer);
    EXPECT_EQ("07 00 00 00 FF FF FF FF", Hex(bytes));
}

// Numbers are stored little-endian. A varchar is preceded by one length byte, a text by two and a
// blob by four, counting bytes of content. A currency is a 64-bit count of ten-thousandths: 2.5 is
// 25000, which is 0x61A8 and so begins A8 61.
TEST_F(Properties, EncodingPerKind)
{
    TBooleanProperty boolean(&Owner, true, cBool);
    TUnsignedIntegerProperty uinteger(&Owner, 0x01020304u, cUInt);
    TDoubleProperty dbl(&Owner, 1.5, cDouble);
    TCurrencyProperty curr(&Owner, Currency::FromRaw(25000), cCurr);
    TVarcharProperty varchar(&Owner, QStringLiteral("ab"), cVarchar);
    TVarcharProperty emptyVarchar(&Owner, QString(), cVarchar2);
    TDateTimeProperty dateTime(&Owner, 1.5, cDateTime);
    TTextProperty text(&Owner, QStringLiteral("ab"), cText);
    // The default given to a blob does not become its content: the row below expects a length of
    // zero, not the seven letters passed here.
    TBlobProperty blob(&Owner, "ignored", cBlob);
    TByteProperty byte(&Owner, 0xAB, cByte);
    TWordProperty word(&Owner, 0x1234, cWord);

    struct Row
    {
        const TObjectProperty *Property;
        const char *Bytes;
    };
    const Row rows[] = {
        {&boolean, "01"},
        {&uinteger, "04 03 02 01"},
        {&dbl, "00 00 00 00 00 00 F8 3F"},
        {&curr, "A8 61 00 00 00 00 00 00"},
        {&varchar, "02 61 62"},
        {&emptyVarchar, "00"},
        {&dateTime, "00 00 00 00 00 00 F8 3F"},
        {&text, "02 00 61 62"},
        {&blob, "00 00 00 00"},
        {&byte, "AB"},
        {&word, "34 12"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Property->GetId());
        EXPECT_EQ(QByteArray(row.Bytes), Hex(Written(*row.Property)));
    }
    // An empty text still writes its two length bytes; without them a reader would take the next
    // value's bytes for a length.
    text.Clear();
    EXPECT_EQ("00 00", Hex(Written(text)));
}

// The properties start from values other than the ones read, so a read that did nothing would fail
// the checks below.
TEST_F(Properties, ReadBackEveryKind)
{
    TBooleanProperty boolean(&Owner, false, cBool);
    TDoubleProperty dbl(&Owner, 0.0, cDouble);
    TCurrencyProperty curr(&Owner, Currency(), cCurr);
    TVarcharProperty varchar(&Owner, QString(), cVarchar);
    TTextProperty text(&Owner, QString(), cText);
    TBlobProperty blob(&Owner, QByteArray(), cBlob);
    TWordProperty word(&Owner, 0, cWord);

    ReadInto(boolean, QByteArray::fromHex("01"));
    ReadInto(dbl, QByteArray::fromHex("000000000000F83F"));
    ReadInto(curr, QByteArray::fromHex("A861000000000000"));
    // The length counts bytes, not letters: three bytes make the two letters "ża", because ż takes
    // two in UTF-8.
    ReadInto(varchar, QByteArray::fromHex("03C5BC61"));
    ReadInto(text, QByteArray::fromHex("02006162"));
    // Four length bytes give 3, then come the bytes 00 0A FF. The leading zero byte is content and
    // has to survive; AsString shows a blob as upper-case hex.
    ReadInto(blob, QByteArray::fromHex("03000000000AFF"));
    ReadInto(word, QByteArray::fromHex("3412"));

    EXPECT_TRUE(boolean);
    EXPECT_EQ(1.5, double(dbl));
    EXPECT_EQ(25000, Currency(curr).Raw);
    EXPECT_EQ(QStringLiteral("ża"), varchar.AsString());
    EXPECT_EQ(QStringLiteral("ab"), text.AsString());
    EXPECT_EQ(QStringLiteral("000AFF"), blob.AsString());
    EXPECT_EQ(0x1234, std::uint16_t(word));
}

// A text an earlier build stored with a zero character in it is read whole, the character in
// its place, and written back as it was read: the rest of the text is never cut away unseen.
TEST_F(Properties, ATextWithAZeroCharacterIsReadWholeAndWrittenBackAsItWasRead)
{
    TVarcharProperty varchar(&Owner, QString(), cVarchar);
    TTextProperty text(&Owner, QString(), cText);
    // Lengths here count bytes while GetLength counts characters. The text row stores five bytes,
    // namely zero, a, zero and the two of ż, and shows four characters.
    const struct
    {
        TStringProperty *Property;
        QByteArray Stored;
        QString Shown;
    } cases[] = {
        {&varchar, QByteArray::fromHex("06343100303432"), QStringLiteral("41") + QChar(0) + QStringLiteral("042")},
        {&text, QByteArray::fromHex("0500006100C5BC"), QChar(0) + QStringLiteral("a") + QChar(0) + QStringLiteral("ż")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Hex(c.Stored).toStdString());
        ReadInto(*c.Property, c.Stored);
        // Both sides become std::string, which carries its own length, so the comparison does not
        // stop at the first zero character.
        EXPECT_EQ(c.Property->AsString().toStdString(), c.Shown.toStdString());
        EXPECT_EQ(c.Property->GetLength(), c.Shown.size());
        // Setting a property to its own text sends the value out to a QString and back through the
        // cleaning and cutting of the setter. The zero characters must come through that as well
        // as through the plain read.
        c.Property->SetAsString(c.Property->AsString());
        EXPECT_EQ(Hex(Written(*c.Property)).toStdString(), Hex(c.Stored).toStdString());
    }
}

// A date-time is a count of days whose fraction is the time of day. From the same eight bytes the
// date property keeps the whole days and the time property keeps the fraction, so 14:30 shows up
// in one and 2023-05-11 in the other.
TEST_F(Properties, DateAndTimeDropTheOtherPartWhenRead)
{
    TDateProperty date(&Owner, EmptyDate, cDate);
    TTimeProperty time(&Owner, EmptyTime, cTime);
    const TDateTime stamp = At(2023, 5, 11, 14, 30);
    QByteArray bytes(8, '\0');
    // Copies the double as it lies in memory, which equals the stored order on a little-endian
    // machine.
    std::memcpy(bytes.data(), &stamp, 8);
    ReadInto(date, bytes);
    ReadInto(time, bytes);
    EXPECT_EQ(QStringLiteral("2023-05-11"), date.AsString());
    EXPECT_EQ(QStringLiteral("14:30:00"), time.AsString());
    // Assignment drops the time just as reading does.
    date = stamp;
    EXPECT_EQ(Day(2023, 5, 11), date);
    // The time of the right-hand side does not count either. Compared as plain numbers, midnight
    // of 11 May would be less than 23:59 of that day and this would be true.
    EXPECT_FALSE(date < At(2023, 5, 11, 23, 59));
}

// A read that runs out of bytes must raise before it touches the stored value, so that a broken
// record cannot leave a half-read one behind.
TEST_F(Properties, ShortStreamRaisesAndKeepsTheValue)
{
    TIntegerProperty integer(&Owner, 5, cInt);
    TVarcharProperty varchar(&Owner, QStringLiteral("keep"), cVarchar);
    TBlobProperty blob(&Owner, QByteArray(), cBlob);
    // Two bytes where an integer needs four.
    EXPECT_THROW(ReadInto(integer, QByteArray::fromHex("0102")), EReadError);
    EXPECT_EQ(5, std::int32_t(integer));
    // The length byte promises five bytes and two follow.
    EXPECT_THROW(ReadInto(varchar, QByteArray::fromHex("056162")), EReadError);
    EXPECT_EQ(QStringLiteral("keep"), varchar.AsString());
    // A size far beyond the data fails without reserving it.
    EXPECT_THROW(ReadInto(blob, QByteArray::fromHex("FFFFFFFF00")), EReadError);
    EXPECT_EQ(0u, blob.GetSize());

    // A separate object, so that the failed read of a whole record does not involve the properties
    // registered on Owner above.
    TBasicDataObject object(1);
    TIntegerProperty value(&object, 0, cInt);
    QBuffer buffer;
    // Three bytes do not even fill the four of the id, so FId must stay 0 although its first byte,
    // 07, was there.
    buffer.setData(QByteArray::fromHex("070000"));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(object.ReadFromStream(buffer, "TV195MRV23"), EReadError);
    EXPECT_EQ(0u, object.FId);
}

// Writing this text takes eight bytes, two of length and six letters. When the device refuses part
// of them the property has to raise, or a truncated record would pass for a stored one.
TEST_F(Properties, FailingDeviceRaisesOnWrite)
{
    TTextProperty text(&Owner, QStringLiteral("abcdef"), cText);
    testsupport::FailingDevice device(3);
    device.open(QIODevice::WriteOnly);
    EXPECT_THROW(text.WriteToStream(device), EWriteError);
}

// The single length byte allows 255 bytes of content. Assignment, SetAsUTF8 and the constructor's
// default all cut to that, and the cut moves back to the start of a letter it would split.
TEST_F(Properties, VarcharCutting)
{
    TVarcharProperty varchar(&Owner, QString(), cVarchar);
    varchar = QString(300, u'a');
    EXPECT_EQ(255, varchar.Value().size());
    EXPECT_EQ(QByteArray(1, char(255)) + QByteArray(255, 'a'), Written(varchar));

    // The letter ż would take bytes 255 and 256, so it is dropped whole and 254 bytes remain.
    varchar = QString(254, u'a') + QStringLiteral("żółw");
    EXPECT_EQ(QByteArray(254, 'a'), varchar.Value());

    // The x behind the split letter would fit into the free byte, but nothing after the cut is
    // taken.
    varchar.SetAsUTF8(QByteArray(254, 'b')
                      + "\xC5\xBC"
                        "x");
    EXPECT_EQ(QByteArray(254, 'b'), varchar.Value());

    // A line break of either form is a space; a lone CR is none.
    varchar = QStringLiteral("a\r\nb\nc\rd");
    EXPECT_EQ(QStringLiteral("a b c\rd"), varchar.AsString());
    varchar.SetAsUTF8("x\r\ny\nz");
    EXPECT_EQ(QByteArray("x y z"), varchar.Value());

    TVarcharProperty fromDefault(&Owner, QString(300, u'z') + QStringLiteral("\r\n"), cVarchar2);
    EXPECT_EQ(255, fromDefault.Value().size());
}

// Assign between string classes copies the value without cutting, so a varchar can hold more than
// 255 bytes in memory. The limit is applied again on writing, where the length byte must describe
// the cut text and not the held one.
TEST_F(Properties, VarcharTakesLongTextRawButWritesItCut)
{
    TTextProperty text(&Owner, QString(), cText);
    TVarcharProperty varchar(&Owner, QString(), cVarchar);
    text = QString(300, u'q');
    varchar.Assign(text);
    EXPECT_EQ(300, varchar.Value().size());
    EXPECT_EQ(QByteArray(1, char(255)) + QByteArray(255, 'q'), Written(varchar));

    // The byte at 255 would split a two-byte letter: the letter goes whole.
    text = QString(254, u'q') + QStringLiteral("ż") + QString(10, u'q');
    varchar.Assign(text);
    EXPECT_EQ(QByteArray(1, char(254)) + QByteArray(254, 'q'), Written(varchar));
}

// Two length bytes allow 65535 bytes, so 70000 letters lose 4465. Unlike a varchar, a text keeps
// its line breaks.
TEST_F(Properties, TextCutting)
{
    TTextProperty text(&Owner, QString(), cText);
    text = QString(70000, u'a');
    EXPECT_EQ(65535, text.Value().size());
    text = QStringLiteral("a\r\nb");
    EXPECT_EQ(QStringLiteral("a\r\nb"), text.AsString());
}

// Sets a property from text and expects its normal form back, the same through AsString and
// AsUTF8. Text that cannot be understood gives a fallback value and does not raise.
TEST_F(Properties, TextForms)
{
    TBooleanProperty boolean(&Owner, false, cBool);
    TIntegerProperty integer(&Owner, 0, cInt);
    TUnsignedIntegerProperty uinteger(&Owner, 0, cUInt);
    TDoubleProperty dbl(&Owner, 0, cDouble);
    TCurrencyProperty curr(&Owner, Currency(), cCurr);
    TDateTimeProperty dateTime(&Owner, 0, cDateTime);
    TDateProperty date(&Owner, 0, cDate);
    TTimeProperty time(&Owner, 0, cTime);
    TBlobProperty blob(&Owner, QByteArray(), cBlob);
    TByteProperty byte(&Owner, 0, cByte);
    TWordProperty word(&Owner, 0, cWord);

    struct Row
    {
        TObjectProperty *Property;
        QString In;
        QString Out;
    };
    // An integer skips foreign characters, so "a-12b3" is -123. Values too large or negative wrap:
    // -1 becomes 4294967295, 300 becomes 300 - 256 = 44 in a byte, and 70000 becomes 70000 - 65536
    // = 4464 in a word. A boolean is true for a number other than zero, and "yes" counts as zero.
    // A date-time with an incomplete time falls back to day zero, 1899-12-30, instead of keeping
    // the date part.
    const Row rows[] = {
        {&boolean, QStringLiteral("-5"), QStringLiteral("1")},
        {&boolean, QStringLiteral("yes"), QStringLiteral("0")},
        {&integer, QStringLiteral("a-12b3"), QStringLiteral("-123")},
        {&uinteger, QStringLiteral("-1"), QStringLiteral("4294967295")},
        {&dbl, QStringLiteral("1.5"), QStringLiteral("1.500000")},
        {&curr, QStringLiteral("2.5"), QStringLiteral("2.500000")},
        {&curr, QStringLiteral("12.34567"), QStringLiteral("12.345700")},
        {&dateTime, QStringLiteral("2023-05-11 14:30"), QStringLiteral("2023-05-11 14:30:00")},
        {&dateTime, QStringLiteral("2023-05-11 1"), QStringLiteral("1899-12-30 00:00:00")},
        {&date, QStringLiteral("2023-05-11"), QStringLiteral("2023-05-11")},
        {&time, QStringLiteral("10:20"), QStringLiteral("10:20:00")},
        {&blob, QStringLiteral("000aff"), QStringLiteral("000AFF")},
        {&byte, QStringLiteral("300"), QStringLiteral("44")},
        {&word, QStringLiteral("70000"), QStringLiteral("4464")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.In.toStdString());
        row.Property->SetAsString(row.In);
        EXPECT_EQ(row.Out, row.Property->AsString());
        EXPECT_EQ(row.Out.toLatin1(), row.Property->AsUTF8());
    }
    // Looks at what the last currency row left behind, so that row must stay after "2.5". Four
    // decimals are held: 12.34567 rounds to 12.3457, and the text form pads this to six.
    EXPECT_EQ(123457, Currency(curr).Raw);
    dateTime.Clear();
    EXPECT_EQ(QStringLiteral("1899-12-30 00:00:00"), dateTime.AsString());
}

TEST_F(Properties, AssignCopiesRawWithinAClassAndTextOtherwise)
{
    TDoubleProperty dbl(&Owner, 2.75, cDouble);
    TIntegerProperty integer(&Owner, 0, cInt);
    // Between different classes the value travels as text: 2.75 becomes "2.750000", the integer
    // skips the point, and the digits left read 2750000.
    integer.Assign(dbl);
    EXPECT_EQ(2750000, std::int32_t(integer));

    TBlobProperty a(&Owner, QByteArray(), cBlob), b(&Owner, QByteArray(), cBlob);
    a.SetAsString(QStringLiteral("0102"));
    b.Assign(a);
    EXPECT_EQ(QByteArray::fromHex("0102"), b.Data());

    TTextProperty text(&Owner, QStringLiteral("a\r\nb"), cText);
    TVarcharProperty varchar(&Owner, QString(), cVarchar);
    varchar.Assign(text); // no cleaning within the string classes
    EXPECT_EQ(QByteArray("a\r\nb"), varchar.Value());
}

// A hook receives the new value by reference and may change it before it is stored. The assignment
// operator and SetAsString call it; Assign, Clear, reading and += bypass it, which the call count
// of 2 at the end confirms.
TEST_F(Properties, HooksRunOnlyThroughAssignmentAndText)
{
    TCurrencyProperty curr(&Owner, Currency(), cCurr);
    TCurrencyProperty other(&Owner, Currency::FromRaw(90000), cCurr);
    int calls = 0;
    curr.OnSetValue = [&calls](Currency &AValue) {
        ++calls;
        AValue = Currency::FromRaw(AValue.Raw * 2);
    };
    curr = Currency::FromRaw(10);
    EXPECT_EQ(20, Currency(curr).Raw);
    // The text "1" is 10000 raw, and the hook doubles it.
    curr.SetAsString(QStringLiteral("1"));
    EXPECT_EQ(20000, Currency(curr).Raw);
    EXPECT_EQ(2, calls);

    curr.Assign(other);
    EXPECT_EQ(90000, Currency(curr).Raw);
    curr.Clear();
    ReadInto(curr, QByteArray::fromHex("0500000000000000"));
    EXPECT_EQ(5, Currency(curr).Raw);
    // Works on the stored value directly. A hook call here would raise the count checked next.
    curr += Currency::FromRaw(1);
    EXPECT_EQ(2, calls);

    TBooleanProperty boolean(&Owner, false, cBool);
    boolean.OnSetValue = [](bool &AValue) { AValue = !AValue; };
    boolean = true;
    EXPECT_FALSE(boolean);
    TUnsignedIntegerProperty uinteger(&Owner, 0, cUInt);
    uinteger.OnSetValue = [](std::uint32_t &AValue) { AValue += 1; };
    // The text is parsed to 4 first, then the hook adds 1.
    uinteger.SetAsString(QStringLiteral("4"));
    EXPECT_TRUE(uinteger == 5u);
    TDoubleProperty dbl(&Owner, 0, cDouble);
    dbl.OnSetValue = [](double &AValue) { AValue = 0.5; };
    dbl = 9.0;
    EXPECT_EQ(0.5, double(dbl));
}

// A property whose version argument is "TMP" is skipped in both directions. The stream is ten
// bytes long, four of id, four of integer and two of word, with no gap where the skipped one
// stands in the object.
TEST_F(Properties, TemporaryColumnIsNeverStored)
{
    TIntegerProperty before(&Owner, -1, cInt);
    TIntegerProperty inMemory(&Owner, 5, cTmpColumn, "TMP");
    TWordProperty after(&Owner, 0x0102, cWord);
    Owner.FId = 7;
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    Owner.WriteToStream(out);
    EXPECT_EQ("07 00 00 00 FF FF FF FF 02 01", Hex(bytes));

    TBasicDataObject reader{1};
    TIntegerProperty readBefore(&reader, 0, cInt);
    // Starts at 9, a value the stream does not hold, so that any read into this property would
    // show.
    TIntegerProperty readInMemory(&reader, 9, cTmpColumn, "TMP");
    TWordProperty readAfter(&reader, 0, cWord);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    reader.ReadFromStream(in, "TV195MRV23");
    EXPECT_EQ(-1, int(readBefore));
    EXPECT_EQ(9, int(readInMemory));
    EXPECT_EQ(0x0102, int(std::uint16_t(readAfter)));
    // The position at the end shows that reading took exactly what writing produced.
    EXPECT_EQ(bytes.size(), in.pos());
}

// The kind and version belong to the column id, not to the property object. The second property is
// a varchar by class, yet it reports the integer kind and the version of the first.
TEST_F(Properties, FirstRegistrationWins)
{
    TIntegerProperty first(&Owner, 0, cFirstWins, "TV150MRV13");
    TVarcharProperty second(&Owner, QString(), cFirstWins, "TMP");
    EXPECT_EQ(pkInteger, first.GetKind());
    EXPECT_EQ(pkInteger, second.GetKind());
    EXPECT_EQ(QByteArray("TV150MRV13"), second.GetSinceVersion());
    // This pair marks the top of the id range: 4096 is accepted and 4097 raises.
    EXPECT_NE(nullptr, GetObjectPropertiesIndex()->Register(4096, pkByte, {}, {}));
    EXPECT_THROW(GetObjectPropertiesIndex()->Register(4097, pkByte, {}, {}), Exception);
}

// Positions and lengths count characters, not UTF-8 bytes: this value has 8 characters in 11
// bytes. GetChar counts from 1, so Ż behind two spaces is at 3, and 0 and 9 are both out of range.
TEST_F(Properties, StringOperations)
{
    TVarcharProperty varchar(&Owner, QStringLiteral("  Żółw\t "), cVarchar);
    EXPECT_EQ(QStringLiteral("Żółw"), varchar.AsTrimmed());
    EXPECT_EQ(QStringLiteral("  żółw\t "), varchar.AsLowerCase());
    EXPECT_FALSE(varchar.IsBlank());
    EXPECT_EQ(8, varchar.GetLength());
    EXPECT_EQ(QChar(u'Ż'), varchar.GetChar(3));
    EXPECT_THROW(varchar.GetChar(0), ERangeError);
    EXPECT_THROW(varchar.GetChar(9), ERangeError);
    EXPECT_TRUE(varchar == QStringLiteral("  Żółw\t "));
    EXPECT_TRUE(varchar != QStringLiteral("Żółw"));
    // Blank and empty differ: spaces and tabs make a value blank, while empty means no characters
    // at all.
    varchar = QStringLiteral(" \t");
    EXPECT_TRUE(varchar.IsBlank());
    EXPECT_FALSE(varchar.IsEmpty());
    varchar.Clear();
    EXPECT_TRUE(varchar.IsEmpty());
}

TEST_F(Properties, XmlTextAndBase64)
{
    TVarcharProperty varchar(&Owner, QStringLiteral("a<b>&\"ż"), cVarchar);
    // The checks leave open how the special characters are escaped and demand just that none
    // stands there raw.
    const QByteArray xml = varchar.AsXMLText();
    EXPECT_FALSE(xml.contains('<'));
    EXPECT_FALSE(xml.contains('"'));
    EXPECT_TRUE(xml.contains("\xC5\xBC")); // the letter passes as its bytes

    TBlobProperty blob(&Owner, QByteArray(), cBlob);
    blob.SetAsBase64("AAr/");
    EXPECT_EQ(QByteArray::fromHex("000AFF"), blob.Data());
    EXPECT_EQ(QByteArray("AAr/"), blob.AsBase64());
}

TEST_F(Properties, RoundHalfAwayFromZero)
{
    // A half tells the rounding rules apart: half to even or half up would give -2 here.
    TDoubleProperty dbl(&Owner, -2.5, cDouble);
    dbl.Round(0);
    EXPECT_EQ(-3.0, double(dbl));
    TCurrencyProperty curr(&Owner, Currency::FromRaw(12345), cCurr); // 1.2345
    // The digits cut off, 45 of 100, are below half, so 1.2345 becomes 1.23.
    curr.Round(2);
    EXPECT_EQ(12300, Currency(curr).Raw);
}

TEST_F(Properties, DateFormat)
{
    TDateTimeProperty dateTime(&Owner, At(2023, 5, 11, 14, 7), cDateTime);
    // In these patterns mm is the month and nn the minutes; swapping them would print 05 as the
    // minutes.
    EXPECT_EQ(QByteArray("11.05.2023 14:07"), dateTime.Format(QStringLiteral("dd.mm.yyyy hh:nn")));
    EXPECT_EQ(QByteArray("2023-05-11"), dateTime.Format(QStringLiteral("yyyy-mm-dd")));
}

// Currency and date-time go into a variant as types of their own. As a bare integer or double, a
// receiver could not tell 12345 ten-thousandths from 12345, or a day count from a number.
TEST_F(Properties, VariantsKeepTheirKind)
{
    TBooleanProperty boolean(&Owner, true, cBool);
    TUnsignedIntegerProperty uinteger(&Owner, 7, cUInt);
    TCurrencyProperty curr(&Owner, Currency::FromRaw(12345), cCurr);
    TDateTimeProperty dateTime(&Owner, 45000.25, cDateTime);
    const QVariant b = boolean, u = uinteger, c = curr, d = dateTime;
    EXPECT_EQ(QMetaType::Bool, b.typeId());
    EXPECT_EQ(QMetaType::UInt, u.typeId());
    EXPECT_EQ(12345, c.value<Currency>().Raw);
    EXPECT_TRUE(d.canConvert<TDateTimeValue>());
    EXPECT_EQ(45000.25, d.value<TDateTimeValue>().Value);
}
