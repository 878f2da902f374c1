/*
 * Tests the mail side of the backup storage without any server: the binary listing file, its
 * reconciliation with the server's message list, the account settings, and the writing and reading
 * of messages. Listing tests fill a TEmailDirectory through AddFile and pass it through the file
 * writer and reader, or build the bytes by hand with TBytes so that a mistake shared by writer and
 * reader still shows. LoadError turns the outcome of a load into a text that damage tests can
 * compare. Account tests go through an in-memory ini file, and message tests compare the decoded
 * parts with known input. Each test builds its own objects, so the tests can run in any order.
 */
#include "Emailfilestorage.h"
#include "MailMessage.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/MemIniFile.h"
#include "TempDir.h"

#include <QBuffer>
#include <QDateTime>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Remotefilestorage;

namespace {

// Little-endian pieces of a listing file, written here by hand from the layout.
struct TBytes
{
    // The bytes collected so far. The appending methods return the object itself, so a record can
    // be written as one chain in the order of its fields, and Data may also be extended directly
    // to add raw filler.
    QByteArray Data;
    TBytes &U32(std::uint32_t AValue)
    {
        char b[4];
        qToLittleEndian(AValue, b);
        Data.append(b, 4);
        return *this;
    }
    // Writes the length first, counted in UTF-16 units and not in bytes, then two bytes for each
    // unit and no terminator. "Ab" gives 02 00 00 00 41 00 62 00, and an empty string is just four
    // zero bytes.
    TBytes &Str(const QString &AText)
    {
        U32(static_cast<std::uint32_t>(AText.size()));
        for (QChar c : AText) {
            char b[2];
            qToLittleEndian<quint16>(c.unicode(), b);
            Data.append(b, 2);
        }
        return *this;
    }
    TBytes &F64(double AValue)
    {
        // The double is copied bit for bit into an integer of the same size, because the byte
        // order can then be fixed on the integer without changing the value.
        quint64 bits;
        memcpy(&bits, &AValue, 8);
        char b[8];
        qToLittleEndian(bits, b);
        Data.append(b, 8);
        return *this;
    }
    TBytes &U8(quint8 AValue)
    {
        Data.append(static_cast<char>(AValue));
        return *this;
    }
};

// Returns the message of the EInOutError that reading the bytes raised, or an empty string when
// the load succeeded. An exception of another type is not caught here and fails the calling test.
QString LoadError(const QByteArray &AFile)
{
    TEmailDirectory dir(nullptr);
    QBuffer buffer;
    buffer.setData(AFile);
    buffer.open(QIODevice::ReadOnly);
    try {
        ReadEmailDirectory(&dir, &buffer);
    } catch (const EInOutError &e) {
        return e.Message();
    }
    return QString();
}

// Name has to be set before ParseName, which works out Kind, ArchiveSize, ArchiveDate and
// ProductVersion from it. The item is added to the directory last, and the tests use the returned
// pointer without deleting it.
TEmailFile *AddFile(TEmailDirectory &ADir, const QString &AName, const QString &AUid)
{
    auto *file = new TEmailFile(&ADir);
    file->Name = AName;
    file->Uid = AUid;
    file->ParseName();
    ADir.Add(file);
    return file;
}

} // namespace

// Three items cover a recognised database archive, a recognised settings archive and an ordinary
// message. They differ in which fields are filled, so unknown size, zero time, empty lists and
// non-ASCII text all pass through the file.
TEST(MailListingFile, SavedListingLoadsWithEveryStoredField)
{
    testsupport::TempDir tmp;
    TEmailDirectory saved(nullptr);
    TEmailFile *db = AddFile(saved, QStringLiteral("TV_010905_DAT_20230511143005_48213_042"), QStringLiteral("1 a1"));
    // The comparison after loading is exact, so this fraction survives only if the whole double is
    // stored.
    db->Time = 45057.6041666667;
    db->StoredSize = 66001;
    db->HeadersPending = false;
    db->Sender = QStringLiteral("Jan Kowalski <jan@example.pl>");
    db->Recipients = QStringList{QStringLiteral("jan@example.pl"), QStringLiteral("Zażółć <z@example.pl>")};
    // Set on purpose although it is not part of the file: the loaded item must come back with
    // IsNew false.
    db->IsNew = true;
    // The lower-case name must still be recognised as a settings archive, as the check on Kind at
    // the end shows.
    TEmailFile *ini = AddFile(saved, QStringLiteral("tv_011000_ini_20240102030405_1200_999"), QStringLiteral("2 b2"));
    ini->Time = 45293.5;
    ini->StoredSize = UnknownRemoteSize;
    ini->HeadersPending = false;
    TEmailFile *other = AddFile(saved, QStringLiteral("Faktura za wrzesień"), QStringLiteral("3 c3"));
    other->Time = 0;
    other->HeadersPending = true;
    saved.SaveToFile(tmp.file(QStringLiteral("box")));

    TEmailDirectory loaded(nullptr);
    loaded.LoadFromFile(tmp.file(QStringLiteral("box")));
    ASSERT_EQ(3u, loaded.Count());
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto *a = static_cast<TEmailFile *>(saved.GetItem(i));
        // A dynamic_cast, unlike the cast above it, gives null if the loader created items of
        // another class, and the assertion then stops before the fields are touched.
        auto *b = dynamic_cast<TEmailFile *>(loaded.GetItem(i));
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(a->Name, b->Name);
        EXPECT_EQ(a->Time, b->Time);
        EXPECT_EQ(a->StoredSize, b->StoredSize);
        EXPECT_EQ(a->Uid, b->Uid);
        EXPECT_EQ(a->HeadersPending, b->HeadersPending);
        EXPECT_EQ(a->Sender, b->Sender);
        EXPECT_EQ(a->Recipients, b->Recipients);
        EXPECT_FALSE(b->IsNew);
        EXPECT_EQ(a->Kind, b->Kind);
        EXPECT_EQ(a->ArchiveSize, b->ArchiveSize);
        // The date and version come from the name, so they are compared just for names that
        // ParseName could interpret.
        if (a->IsRecognized()) {
            EXPECT_EQ(a->ArchiveDate, b->ArchiveDate);
            EXPECT_EQ(a->ProductVersion, b->ProductVersion);
        }
    }
    // These values are checked against constants, since comparing two parsed items would miss an
    // error common to both. In the first name 010905 becomes version 1.9.5 and 48213 becomes the
    // archive size.
    auto *b0 = static_cast<TEmailFile *>(loaded.GetItem(0));
    EXPECT_EQ(rfkDatabase, b0->Kind);
    EXPECT_EQ(48213u, b0->ArchiveSize);
    EXPECT_EQ(QStringLiteral("1.9.5"), b0->ProductVersion);
    EXPECT_EQ(rfkSettings, static_cast<TEmailFile *>(loaded.GetItem(1))->Kind);
    EXPECT_EQ(rfkUnknown, static_cast<TEmailFile *>(loaded.GetItem(2))->Kind);
    // Of the three items just the last was saved with HeadersPending set.
    EXPECT_EQ(1u, loaded.PendingCount());
}

// Pins the exact bytes, so a change of field order or width fails here even if writer and reader
// still agree with each other. The header takes 8 bytes and this record 51, which makes 59 in all.
TEST(MailListingFile, RecordHasTheDocumentedLayout)
{
    TEmailDirectory dir(nullptr);
    TEmailFile *file = AddFile(dir, QStringLiteral("Ab"), QStringLiteral("7 x"));
    file->Time = 1.5;
    // Four different bytes make the byte order visible: in the file they stand as 04 03 02 01.
    file->StoredSize = 0x01020304;
    file->HeadersPending = true;
    file->Sender = QStringLiteral("ż");
    file->Recipients = QStringList{QStringLiteral("r")};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteEmailDirectory(&dir, &buffer);

    TBytes expected;
    expected.U32(1).U32(1);
    // A record is the name, a second string that is empty here, the time, the size, the Uid line
    // and the pending flag as one byte. The sender, the number of recipients and the recipients
    // themselves follow.
    expected.Str(QStringLiteral("Ab")).Str(QString()).F64(1.5).U32(0x01020304).Str(QStringLiteral("7 x")).U8(1);
    expected.Str(QStringLiteral("ż")).U32(1).Str(QStringLiteral("r"));
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(expected.Data.toHex(), buffer.data().toHex());
}

// A file of zero bytes is a valid empty listing, and so is a bare header with count 0, whether its
// version is 1 or 7.
TEST(MailListingFile, EmptyAndHeaderOnlyFilesAreEmptyListings)
{
    for (const QByteArray &file : {QByteArray(), TBytes().U32(1).U32(0).Data, TBytes().U32(7).U32(0).Data}) {
        SCOPED_TRACE(file.toHex().toStdString());
        TEmailDirectory dir(nullptr);
        // The directory starts with an item, so a count of 0 afterwards proves that reading
        // replaces the old content and does not add to it.
        AddFile(dir, QStringLiteral("old"), QStringLiteral("1 a"));
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        ReadEmailDirectory(&dir, &buffer);
        EXPECT_EQ(0u, dir.Count());
    }
}

// The version number 5 does not lead to a refusal or to another layout. The stored size of 99 and
// the size of 10 inside the name differ on purpose: StoredSize comes from the record and
// ArchiveSize from parsing the name.
TEST(MailListingFile, OtherVersionIsReadWithTheSameLayout)
{
    TBytes file;
    file.U32(5).U32(1).Str(QStringLiteral("TV_010905_DAT_20230511143005_10_001")).Str(QString()).F64(2.0).U32(99);
    file.Str(QStringLiteral("1 q")).U8(0).Str(QStringLiteral("s")).U32(0);
    TEmailDirectory dir(nullptr);
    QBuffer buffer;
    buffer.setData(file.Data);
    buffer.open(QIODevice::ReadOnly);
    ReadEmailDirectory(&dir, &buffer);
    ASSERT_EQ(1u, dir.Count());
    auto *item = static_cast<TEmailFile *>(dir.GetItem(0));
    EXPECT_EQ(QStringLiteral("1 q"), item->Uid);
    EXPECT_EQ(99u, item->StoredSize);
    EXPECT_EQ(rfkDatabase, item->Kind);
    EXPECT_EQ(10u, item->ArchiveSize);
}

// Each row breaks a different length or count, and all must end in the same message. A reader that
// trusted these numbers could allocate or read far past the data.
TEST(MailListingFile, DamagedFilesRaiseTheStructureError)
{
    const QString error = QStringLiteral("Invalid mailbox file structure.");
    struct Row
    {
        const char *Case;
        QByteArray File;
    };
    TBytes longString;
    // The name claims 1000 units, which is 2000 bytes, while 10 bytes follow.
    longString.U32(1).U32(1).U32(1000).Data.append(QByteArray(10, 'x'));
    TBytes hugeCount;
    // The largest 32-bit count is followed by 6 bytes, not enough for a single record.
    hugeCount.U32(1).U32(0xFFFFFFFFu).Str(QStringLiteral("a"));
    TBytes countPastEnd;
    // The count says two, but the file ends right after one complete record of 33 bytes with empty
    // strings.
    countPastEnd.U32(1).U32(2).Str(QString()).Str(QString()).F64(0).U32(0).Str(QString()).U8(0).Str(QString()).U32(0);
    TBytes hugeRecipients;
    hugeRecipients.U32(1).U32(1).Str(QString()).Str(QString()).F64(0).U32(0).Str(QString()).U8(0).Str(QString());
    // With at least 4 bytes for each string this count needs 2^32 bytes, which wraps to 0 in
    // 32-bit arithmetic, so a check made by multiplying in 32 bits would let it pass. The 64 zero
    // bytes after it could be read as 16 empty strings.
    hugeRecipients.U32(0x40000000u);
    hugeRecipients.Data.append(QByteArray(64, '\0'));
    const Row rows[] = {
        {"five bytes", QByteArray(5, '\1')},
        {"string longer than the rest", longString.Data},
        {"item count far beyond the file", hugeCount.Data},
        {"one record less than counted", countPastEnd.Data},
        {"recipient count beyond the file", hugeRecipients.Data},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        EXPECT_EQ(error, LoadError(r.File));
    }
}

// The loop starts at length 1 because a file of length 0 is a valid empty listing. A cut right
// after the 8-byte header also fails, since the count there still says two records. The last check
// shows that the uncut bytes load, so the errors come from the cuts.
TEST(MailListingFile, EveryTruncationOfAValidFileIsAStructureError)
{
    TEmailDirectory dir(nullptr);
    TEmailFile *a = AddFile(dir, QStringLiteral("TV_010905_INI_20230511143005_5_001"), QStringLiteral("1 a"));
    a->Recipients = QStringList{QStringLiteral("x@y"), QStringLiteral("z@y")};
    a->Sender = QStringLiteral("s@y");
    AddFile(dir, QStringLiteral("second"), QStringLiteral("2 b"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteEmailDirectory(&dir, &buffer);
    const QByteArray whole = buffer.data();
    for (qsizetype length = 1; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(QStringLiteral("Invalid mailbox file structure."), LoadError(whole.left(length)));
    }
    EXPECT_EQ(QString(), LoadError(whole));
}

// A failed read leaves the directory partly filled, and a caller that catches the error has to
// reckon with that.
TEST(MailListingFile, ItemsBeforeTheDamageStayInTheDirectory)
{
    TEmailDirectory dir(nullptr);
    AddFile(dir, QStringLiteral("first"), QStringLiteral("1 a"));
    AddFile(dir, QStringLiteral("second"), QStringLiteral("2 b"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteEmailDirectory(&dir, &buffer);
    QBuffer damaged;
    // The last record ends with its 4-byte recipient count, so taking off 3 bytes leaves one byte
    // of that count. The damage lies in the second item, and a count of two shows that an item is
    // added before its record has been read to the end.
    damaged.setData(buffer.data().left(buffer.data().size() - 3));
    damaged.open(QIODevice::ReadOnly);
    TEmailDirectory loaded(nullptr);
    EXPECT_THROW(ReadEmailDirectory(&loaded, &damaged), EInOutError);
    ASSERT_EQ(2u, loaded.Count());
    EXPECT_EQ(QStringLiteral("first"), loaded.GetItem(0)->Name);
}

// Synchronize takes the server's lines, each a message number and an identifier. A line that is
// already known keeps its item with all that was learnt about it, an item whose line is missing is
// dropped, and an unknown line is appended as pending.
TEST(MailListing, SynchronizeKeepsKnownLinesAndAppendsNewOnes)
{
    TEmailDirectory dir(nullptr);
    TEmailFile *one = AddFile(dir, QStringLiteral("TV_010905_DAT_20230511143005_48213_042"), QStringLiteral("1 a"));
    one->HeadersPending = false;
    one->StoredSize = 500;
    AddFile(dir, QStringLiteral("gone"), QStringLiteral("3 c"));
    // An item just uploaded has no Uid yet. No server line can match it, so it goes away here and
    // its message comes back as a new line.
    AddFile(dir, QStringLiteral("uploaded"), QString());

    // "1 A" has to match the stored "1 a", so the comparison ignores case.
    dir.Synchronize(QStringList{QStringLiteral("1 A"), QStringLiteral("2 b")});
    ASSERT_EQ(2u, dir.Count());
    // The same object must survive, not an equal copy, because the pointer is used again below.
    EXPECT_EQ(one, dir.GetItem(0));
    EXPECT_FALSE(one->HeadersPending);
    EXPECT_EQ(500u, one->StoredSize);
    auto *added = static_cast<TEmailFile *>(dir.GetItem(1));
    EXPECT_EQ(QStringLiteral("2 b"), added->Uid);
    EXPECT_TRUE(added->HeadersPending);
    EXPECT_EQ(0u, added->StoredSize);
    EXPECT_EQ(rfkUnknown, added->Kind);
    EXPECT_EQ(1u, dir.PendingCount());
}

// The whole line is the key, number included. "2 b" and "1 b" share the identifier but do not
// match, so the old item is replaced by a pending one and its pointer must not be used after the
// call.
TEST(MailListing, RenumberedMessageCountsAsNew)
{
    TEmailDirectory dir(nullptr);
    TEmailFile *two = AddFile(dir, QStringLiteral("x"), QStringLiteral("2 b"));
    two->HeadersPending = false;
    dir.Synchronize(QStringList{QStringLiteral("1 b")});
    ASSERT_EQ(1u, dir.Count());
    EXPECT_EQ(QStringLiteral("1 b"), static_cast<TEmailFile *>(dir.GetItem(0))->Uid);
    EXPECT_EQ(1u, dir.PendingCount());
}

// The SMTP and POP3 halves get different values wherever possible, so a key written for one and
// read for the other is noticed.
TEST(MailAccounts, SectionWrittenAndReadGivesTheSameAccount)
{
    TEmailAccountsLib saved;
    auto *a = static_cast<TEmailAccount *>(saved.AddAccount());
    a->SessionName = QStringLiteral("Biuro");
    a->SmtpHost = QStringLiteral("smtp.example.pl");
    a->SmtpUsername = QStringLiteral("jan");
    a->SmtpPort = 587;
    a->SmtpUseTLS = true;
    a->SmtpTLSVersion = 2;
    a->SmtpTLSMode = 1;
    a->SenderName = QStringLiteral("Jan Kowalski");
    a->SenderAddress = QStringLiteral("jan@example.pl");
    a->Pop3Host = QStringLiteral("pop.example.pl");
    a->Pop3Username = QStringLiteral("jk");
    a->Pop3Port = 995;
    a->Pop3UseTLS = true;
    a->Pop3TLSVersion = 1;
    a->Pop3TLSMode = 2;
    a->CommonUser = false;
    // A second account left at its defaults shows that indexes are kept apart and that the active
    // account is found again among several.
    saved.AddAccount();
    saved.SetActive(a);

    TMemIniFile ini;
    TEmailStorageClient client;
    // The active account is cleared first, so the one found after loading can only come from the
    // ini data.
    client.Accounts.SetActive(nullptr);
    saved.SaveToIni(&ini, client.SectionName);
    // Keys carry the account's index as three digits, so the first account uses the suffix 000.
    EXPECT_EQ(QStringLiteral("jan@example.pl"),
              ini.ReadString(QStringLiteral("EMAILFILESTORAGE"), QStringLiteral("SenderAddress000"), QString()));
    client.LoadFromIni(&ini);
    ASSERT_EQ(2u, client.Accounts.Count());
    TEmailAccount *b = client.Accounts.GetEmailAccount(0);
    ASSERT_EQ(b, client.Accounts.GetActiveEmailAccount());
    EXPECT_EQ(a->SessionName, b->SessionName);
    EXPECT_EQ(a->SmtpHost, b->SmtpHost);
    EXPECT_EQ(a->SmtpUsername, b->SmtpUsername);
    EXPECT_EQ(a->SmtpPort, b->SmtpPort);
    EXPECT_EQ(a->SmtpUseTLS, b->SmtpUseTLS);
    EXPECT_EQ(a->SmtpTLSVersion, b->SmtpTLSVersion);
    EXPECT_EQ(a->SmtpTLSMode, b->SmtpTLSMode);
    EXPECT_EQ(a->SenderName, b->SenderName);
    EXPECT_EQ(a->SenderAddress, b->SenderAddress);
    EXPECT_EQ(a->Pop3Host, b->Pop3Host);
    EXPECT_EQ(a->Pop3Username, b->Pop3Username);
    EXPECT_EQ(a->Pop3Port, b->Pop3Port);
    EXPECT_EQ(a->Pop3UseTLS, b->Pop3UseTLS);
    EXPECT_EQ(a->Pop3TLSVersion, b->Pop3TLSVersion);
    EXPECT_EQ(a->Pop3TLSMode, b->Pop3TLSMode);
    EXPECT_EQ(a->CommonUser, b->CommonUser);
    // No password anywhere in the section.
    for (const QString &key : ini.ReadSection(QStringLiteral("EMAILFILESTORAGE")))
        EXPECT_FALSE(key.contains(QStringLiteral("Pass"), Qt::CaseInsensitive)) << key.toStdString();
}

// Ports outside 1 to 65535 fall back to 25 for SMTP and 110 for POP3, while 65535 itself is kept.
// A TLS mode of 5 becomes 2, and TLS versions 0 and 4 both become 3.
TEST(MailAccounts, OutOfRangeValuesAreRepairedOnReading)
{
    struct Row
    {
        const char *Key;
        const char *Value;
        // A pointer to member lets one loop check a different field in each row.
        std::int32_t TEmailAccount::*Field;
        std::int32_t Expected;
    };
    const Row rows[] = {
        {"SmtpPort000", "0", &TEmailAccount::SmtpPort, 25},
        {"SmtpPort000", "70000", &TEmailAccount::SmtpPort, 25},
        {"Pop3Port000", "-1", &TEmailAccount::Pop3Port, 110},
        {"Pop3Port000", "65535", &TEmailAccount::Pop3Port, 65535},
        {"Pop3TLSMode000", "5", &TEmailAccount::Pop3TLSMode, 2},
        {"SmtpTLSMode000", "1", &TEmailAccount::SmtpTLSMode, 1},
        {"SmtpTLSVersion000", "0", &TEmailAccount::SmtpTLSVersion, 3},
        {"Pop3TLSVersion000", "4", &TEmailAccount::Pop3TLSVersion, 3},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.Key) + "=" + r.Value);
        TMemIniFile ini;
        // This key, though empty, together with the one tested value is enough for the reader to
        // create one account; the remaining keys are missing.
        ini.WriteString(QStringLiteral("EMAILFILESTORAGE"), QStringLiteral("SessionName000"), QString());
        ini.WriteString(QStringLiteral("EMAILFILESTORAGE"), QString::fromLatin1(r.Key), QString::fromLatin1(r.Value));
        TEmailStorageClient client;
        client.LoadFromIni(&ini);
        ASSERT_EQ(1u, client.Accounts.Count());
        EXPECT_EQ(r.Expected, client.Accounts.GetEmailAccount(0)->*r.Field);
    }
}

// The identifier is random, so its form is matched by a pattern, and fifty of them must all
// differ. The domain is the part of the address after the at sign.
TEST(MailMessageId, SixteenLettersAndDigitsAtTheSendersDomain)
{
    const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]{16}@example\\.pl$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = GenerateMessageId(QString(), 16, QStringLiteral("jan.kowalski@example.pl"));
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(50, seen.size());
}

// Writes a message and reads it back with the project's own reader, but also looks at the raw
// header lines, where an error made by both sides alike would show.
TEST(MailMessage, ArchiveMessageReadsBackWithItsAttachment)
{
    QByteArray archive;
    // 7919 is odd, so any 256 successive values of i give 256 different bytes. The content
    // therefore holds zero, CR and LF bytes, which would be damaged if it were not encoded for
    // transport.
    for (int i = 0; i < 5000; ++i)
        archive.append(static_cast<char>((i * 7919) & 0xFF));
    TMailArchiveMessage m;
    m.Subject = QStringLiteral("TV_010905_DAT_20230511143005_5000_042");
    m.FromName = QStringLiteral("Łukasz Żółw");
    m.FromAddress = QStringLiteral("lukasz@example.pl");
    m.To = m.FromAddress;
    m.MessageId = QStringLiteral("Ab3dEf6hIj9kLm2n@example.pl");
    m.MailAgent = QStringLiteral("Morvane Trevio 1.9.5.23130");
    m.BodyText = QStringLiteral("Archiwum programu X. Wiadomość wygenerowana automatycznie.");
    m.AttachmentName = m.Subject;
    m.Attachment = archive;
    const QByteArray bytes = WriteArchiveMessage(m);

    const QStringList header = RawHeaderLines(bytes);
    EXPECT_TRUE(header.contains(QStringLiteral("Subject: TV_010905_DAT_20230511143005_5000_042")));
    EXPECT_TRUE(header.contains(QStringLiteral("Message-Id: <Ab3dEf6hIj9kLm2n@example.pl>"), Qt::CaseInsensitive));
    EXPECT_TRUE(header.contains(QStringLiteral("X-Mailer: Morvane Trevio 1.9.5.23130")));
    EXPECT_TRUE(header.contains(QStringLiteral("To: lukasz@example.pl")));
    EXPECT_TRUE(bytes.contains("Content-Type: application/zip"));
    EXPECT_TRUE(bytes.contains("Content-Transfer-Encoding: base64"));
    // Every line ends in CR LF, as SMTP wants it.
    EXPECT_FALSE(QByteArray(bytes).replace("\r\n", "").contains('\n'));

    TMailMessageReader reader(bytes);
    EXPECT_EQ(m.Subject, reader.Subject());
    // The non-ASCII name has to be encoded in the header and decoded again here, while the
    // recipient below is the bare address.
    EXPECT_EQ(QStringLiteral("Łukasz Żółw <lukasz@example.pl>"), reader.From());
    EXPECT_EQ(QStringList{QStringLiteral("lukasz@example.pl")}, reader.Recipients());
    QString name;
    QByteArray content;
    ASSERT_TRUE(reader.FirstAttachment(name, content));
    EXPECT_EQ(m.Subject, name);
    EXPECT_EQ(archive.toHex(), content.toHex());
}

// Covers forms that other programs send: encoded words in two character sets, a group in the To
// line, and a percent-encoded file name. In ISO-8859-2 the bytes B1 and E6 are the two Polish
// letters at the end of the subject.
TEST(MailMessage, HeadersOfOtherMailersAreDecoded)
{
    const QByteArray message = "From: =?utf-8?q?Zofia_G=C4=85sior?= <zofia@example.pl>\r\n"
                               "To: a@example.pl, Grupa: b@example.pl, c@example.pl;\r\n"
                               "Subject: =?iso-8859-2?q?Kopia_=B1=E6?=\r\n"
                               "Date: Thu, 11 May 2023 14:30:05 +0000\r\n"
                               "MIME-Version: 1.0\r\n"
                               "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
                               "\r\n"
                               "--b1\r\n"
                               "Content-Type: text/plain\r\n"
                               "\r\n"
                               "tekst\r\n"
                               "--b1\r\n"
                               "Content-Type: application/octet-stream\r\n"
                               "Content-Disposition: attachment; filename*=utf-8''Kopia%20%C5%BC%C3%B3%C5%82w.zip\r\n"
                               "Content-Transfer-Encoding: base64\r\n"
                               "\r\n"
                               "UEsDBA==\r\n"
                               "--b1--\r\n";
    TMailMessageReader reader(message);
    EXPECT_EQ(QStringLiteral("Kopia ąć"), reader.Subject());
    EXPECT_EQ(QStringLiteral("Zofia Gąsior <zofia@example.pl>"), reader.From());
    // The group's name disappears and its members join the list in the order they were written.
    EXPECT_EQ(
        (QStringList{QStringLiteral("a@example.pl"), QStringLiteral("b@example.pl"), QStringLiteral("c@example.pl")}),
        reader.Recipients());
    // The reader returns local time, so the expected UTC moment is converted as well; otherwise
    // the result would depend on the time zone of the machine.
    const QDateTime expected(QDate(2023, 5, 11), QTime(14, 30, 5), Qt::UTC);
    EXPECT_EQ(QDateTimeToDateTime(expected.toLocalTime()), reader.Date());
    QString name;
    QByteArray content;
    ASSERT_TRUE(reader.FirstAttachment(name, content));
    EXPECT_EQ(QStringLiteral("Kopia żółw.zip"), name);
    // "UEsDBA==" decodes to the four bytes 50 4B 03 04.
    EXPECT_EQ(QByteArray("PK\x03\x04"), content);

    // The header alone, as TOP n 0 brings it.
    TMailMessageReader top(message.left(message.indexOf("\r\n\r\n") + 4));
    // Cutting just after the blank line leaves a complete header whose multipart body is missing.
    // The subject must still be readable, and the search for an attachment must report false.
    EXPECT_EQ(QStringLiteral("Kopia ąć"), top.Subject());
    EXPECT_FALSE(top.FirstAttachment(name, content));
    // Counts the header lines of the message itself, from From to Content-Type; those of the two
    // inner parts do not belong to it.
    EXPECT_EQ(6, RawHeaderLines(message).size());
}

// A missing Date header gives 0.0 and no error, and a plain body does not count as an attachment.
TEST(MailMessage, MessageWithoutDateHasTheEmptyDate)
{
    TMailMessageReader reader("Subject: x\r\n\r\nbody\r\n");
    EXPECT_EQ(0.0, reader.Date());
    QString name;
    QByteArray content;
    EXPECT_FALSE(reader.FirstAttachment(name, content));
}

// SMTP and POP3 are line-based, so a line break inside a value would start a second command of its
// own, such as the DELE in the first row.
TEST(MailSessionCheck, LineBreaksInCredentialsAndAddressesAreRefused)
{
    struct Row
    {
        const char *Case;
        QString User;
        QString Password;
        QString Address;
        QString Refusal;
    };
    // Each row has one bad value and two good ones, so the refusal text shows which value was
    // checked. Both CR LF and a lone LF occur.
    const Row rows[] = {
        {"user name", QStringLiteral("jan\r\nDELE 1"), QStringLiteral("x"), QStringLiteral("a@b.c"),
         QStringLiteral("Nazwa użytkownika zawiera znak podziału wiersza.")},
        {"password", QStringLiteral("jan"), QStringLiteral("x\nRSET"), QStringLiteral("a@b.c"),
         QStringLiteral("Hasło zawiera znak podziału wiersza.")},
        {"address", QStringLiteral("jan"), QStringLiteral("x"), QStringLiteral("a@b.c>\r\nRCPT TO:<z@y.x"),
         QStringLiteral("Adres nadawcy zawiera znak podziału wiersza.")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        TSmtpSession smtp;
        // The expected text is the refusal itself and not a connection error, so the values must
        // be checked before this host and port matter.
        smtp.Host = QStringLiteral("127.0.0.1");
        smtp.Port = 1;
        smtp.Username = r.User;
        smtp.SetPassword(r.Password);
        try {
            smtp.Send(r.Address, QStringList{QStringLiteral("a@b.c")}, "x\r\n");
            ADD_FAILURE() << "no error";
        } catch (const EMailError &e) {
            EXPECT_EQ(r.Refusal.toStdString(), e.Message().toStdString());
        }
    }
    TPop3Session pop3;
    pop3.Host = QStringLiteral("127.0.0.1");
    pop3.Port = 1;
    // Here the break is a lone CR, which the rows above do not cover.
    pop3.Username = QStringLiteral("jan\rQUIT");
    EXPECT_THROW(pop3.Connect(), EMailError);
}
