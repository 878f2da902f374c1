/*
 * Tests the functions that store, read and delete named credentials, in their text and stream
 * forms. Each fixture test first installs a fresh store in memory as the program-wide one, so it
 * works on entries of its own and leaves the keyring alone. Afterwards the default store is
 * selected again. The last test runs without the fixture and checks which store that default is.
 */
#include "Dbappcommonswincred.h"

#include <gtest/gtest.h>

#include "testsupport/FailingDevice.h"

namespace {

class Cred : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FStore = std::make_shared<TMemoryCredentialStore>();
        SetCredentialStore(FStore);
    }
    void TearDown() override { SetCredentialStore(nullptr); }

    // Shared with the program-wide setting, so that tests can count the entries behind the
    // functions they call.
    std::shared_ptr<TMemoryCredentialStore> FStore;
};

const QString Target = QStringLiteral("Quillmore_RDS_TV_GD");

} // namespace

TEST_F(Cred, WriteThenReadText)
{
    EXPECT_EQ(FStore, CredentialStore());
    // Bytes above 0x7F must come back unchanged.
    const QByteArray token("1//0gToken-\xC5\xBC\xC3\xB3\xC5\x82w");
    ASSERT_TRUE(WriteCredentialText(Target, token));
    QByteArray value;
    EXPECT_TRUE(ReadCredentialText(Target, value));
    EXPECT_EQ(token, value);
    EXPECT_TRUE(CredentialExists(Target));
}

TEST_F(Cred, WritingTwiceKeepsOneEntryWithTheSecondValue)
{
    ASSERT_TRUE(WriteCredentialText(Target, "first"));
    ASSERT_TRUE(WriteCredentialText(Target, "second"));
    EXPECT_EQ(1, FStore->Count());
    QByteArray value;
    EXPECT_TRUE(ReadCredentialText(Target, value));
    EXPECT_EQ(QByteArray("second"), value);
}

TEST_F(Cred, MissingNameLeavesTheValue)
{
    // Filled beforehand to show that a failed read leaves the caller's value alone.
    QByteArray value("unchanged");
    EXPECT_FALSE(ReadCredentialText(Target, value));
    EXPECT_EQ(QByteArray("unchanged"), value);
    EXPECT_FALSE(CredentialExists(Target));
    EXPECT_FALSE(DeleteCredential(Target));
}

TEST_F(Cred, NamesMatchExactly)
{
    ASSERT_TRUE(WriteCredentialText(Target, "secret"));
    // Each name differs from the stored one by case, a trailing space, a missing last letter or an
    // asterisk. The asterisk is a plain character here and matches nothing else.
    const QString others[] = {
        Target.toLower(),          Target + QLatin1Char(' '),         Target.left(Target.size() - 1),
        Target + QLatin1Char('*'), QStringLiteral("Quillmore_RDS_*"),
    };
    for (const QString &name : others) {
        SCOPED_TRACE(name.toStdString());
        QByteArray value("unchanged");
        EXPECT_FALSE(ReadCredentialText(name, value));
        EXPECT_EQ(QByteArray("unchanged"), value);
        EXPECT_FALSE(CredentialExists(name));
        EXPECT_FALSE(DeleteCredential(name));
    }
    EXPECT_TRUE(CredentialExists(Target));
}

TEST_F(Cred, TextStopsAtTheFirstZeroByte)
{
    // The length is given because a QByteArray made from the bare literal would end at the zero
    // byte. The text form returns 3 of the 7 bytes.
    const QByteArray blob("abc\0def", 7);
    ASSERT_TRUE(WriteCredentialText(Target, blob));
    QByteArray value;
    EXPECT_TRUE(ReadCredentialText(Target, value));
    EXPECT_EQ(QByteArray("abc"), value);

    // The buffer is handed over unopened, and the read must still succeed.
    QBuffer stream;
    EXPECT_TRUE(ReadCredentialStream(Target, stream));
    EXPECT_EQ(blob, stream.data()); // the stream form keeps every byte
}

TEST_F(Cred, StreamFormsStoreTheWholeBlockAndAppend)
{
    QBuffer source;
    source.setData(QByteArray("\x01\x00\xFF\x7F", 4));
    source.open(QIODevice::ReadOnly);
    source.seek(3); // the position does not matter
    ASSERT_TRUE(WriteCredentialStream(Target, source));

    QBuffer target;
    target.setData("head:");
    // Opening for reading and writing leaves the position at 0, yet the old content must survive:
    // 5 bytes of "head:" and 4 read bytes make 9.
    target.open(QIODevice::ReadWrite);
    EXPECT_TRUE(ReadCredentialStream(Target, target));
    EXPECT_EQ(QByteArray("head:\x01\x00\xFF\x7F", 9), target.data());
}

TEST_F(Cred, ReadIntoAFailingStreamIsFalse)
{
    ASSERT_TRUE(WriteCredentialText(Target, "secret"));
    testsupport::FailingDevice device(2);
    device.open(QIODevice::WriteOnly);
    // The entry exists, so false here reports the failed write and not a missing name.
    EXPECT_FALSE(ReadCredentialStream(Target, device));
}

TEST_F(Cred, DeleteRemovesTheEntry)
{
    ASSERT_TRUE(WriteCredentialText(Target, "secret"));
    ASSERT_TRUE(WriteCredentialText(QStringLiteral("other"), "kept"));
    EXPECT_TRUE(DeleteCredential(Target));
    EXPECT_FALSE(CredentialExists(Target));
    EXPECT_FALSE(DeleteCredential(Target));
    EXPECT_TRUE(CredentialExists(QStringLiteral("other")));
}

TEST_F(Cred, EmptyValueIsStoredAndEmptyNameRefused)
{
    ASSERT_TRUE(WriteCredentialText(Target, QByteArray()));
    // The preset "x" must be replaced by an empty value. That is how a stored empty entry differs
    // from a missing one, which leaves the value alone.
    QByteArray value("x");
    EXPECT_TRUE(ReadCredentialText(Target, value));
    EXPECT_EQ(QByteArray(), value);

    EXPECT_FALSE(WriteCredentialText(QString(), "secret"));
    // The one entry is the empty value stored above; the refused write added nothing.
    EXPECT_EQ(1, FStore->Count());
    EXPECT_FALSE(CredentialExists(QString()));
    EXPECT_FALSE(DeleteCredential(QString()));
}

TEST(CredStore, NullSelectsTheKeyring)
{
    SetCredentialStore(nullptr);
    // The cast looks at the type of the store alone, so the test reads and writes no entry of the
    // user's keyring.
    EXPECT_NE(nullptr, dynamic_cast<TKeychainCredentialStore *>(CredentialStore().get()));
    SetCredentialStore(nullptr);
}
