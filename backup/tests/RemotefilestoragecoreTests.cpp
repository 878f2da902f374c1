/*
 * Checks how backup archives are named, listed, stored and fetched on a remote storage, without a
 * real transport. Archive names are parsed and built back through TRemoteFile, account lists are
 * loaded, trimmed and saved through memory ini files, and a whole storage is read from and written
 * to a file in a temporary directory. Where the core has to upload or download, TRecordingClient
 * keeps the bytes and counts that the tests then compare. The last test works on the shared
 * registry and expects exactly one client in it, so nothing else may have stayed registered there
 * before it.
 */
#include "Ftpfilestorage.h"
#include "Remotefilestoragecore.h"

#include "core/Dbappcommonsdateutils.h"
#include "BackupEnvironment.h"
#include "core/MemIniFile.h"
#include "TempDir.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace Remotefilestorage;

namespace {

// One file name and the outcome expected of ParseName. When Recognized is false the fields after
// it are fillers that the loop does not read; such a file is compared with its state before
// parsing instead.
struct TNameRow
{
    const char *Name;
    bool Recognized;
    int ProductId;
    const char *Version;
    int Kind;
    // Unsigned and 32 bits wide, so that it can hold 4294967295, the largest size a name may
    // carry.
    quint32 Size;
    const char *Date;
};

// A client with no transport: counts what the core asks of it.
class TRecordingClient : public TRemoteFileStorageClient
{
public:
    // The root comes from the client's own factory and points back to the client. A virtual call
    // made in a constructor resolves to the class being built, so this is the NewDirectory below.
    TRecordingClient()
    {
        Root = NewDirectory(nullptr);
        Root->Client = this;
    }
    QString GetName() override { return QStringLiteral("Test"); }
    QString GetDescription() override { return QStringLiteral("Test storage"); }
    // Drains the source from its current position to the end, so a test sees exactly what the core
    // handed over. The kind is set here and in UploadSettings, which is how a test tells which of
    // the two uploads was chosen.
    void UploadDatabase(QIODevice *ASource, TRemoteFile **ACreated) override
    {
        Uploaded = ASource->readAll();
        UploadedKind = rfkDatabase;
        // The out parameter is optional. It is set to null because no remote file comes into being
        // here, and StoreDatabase still reports success in that case.
        if (ACreated)
            *ACreated = nullptr;
    }
    void UploadSettings(QIODevice *ASource, TRemoteFile **ACreated) override
    {
        Uploaded = ASource->readAll();
        UploadedKind = rfkSettings;
        if (ACreated)
            *ACreated = nullptr;
    }
    // Writes the same Content whichever file is asked for. The counter lets a test prove that a
    // refused Retrieve stopped before the transfer and not after it.
    void Download(TRemoteFile *, QIODevice *ADestination) override
    {
        ++Downloads;
        ADestination->write(Content);
    }
    TRemoteFile *NewFile(TRemoteItem *AParent) override { return new TRemoteFile(AParent); }
    TRemoteDirectory *NewDirectory(TRemoteItem *AParent) override { return new TRemoteDirectory(AParent); }
    // The directory operations from here to Refresh report failure and change nothing, so the tree
    // under Root stays as a test builds it.
    bool DeleteItem(TRemoteItem *) override { return false; }
    bool DeleteItems(std::vector<TRemoteItem *> &) override { return false; }
    bool ChangeDirectory(TRemoteDirectory *) override { return false; }
    bool ChangeDirectoryUp() override { return false; }
    bool CreateDirectory(TRemoteDirectory **) override { return false; }
    bool Refresh() override { return false; }
    // Writes its one key without erasing the section first. The round-trip test depends on this:
    // an overwritten key keeps its section where it stands in the file.
    void SaveToIni(TMemIniFile *AIni) override
    {
        AIni->WriteString(QStringLiteral("TESTSTORAGE"), QStringLiteral("Saved"), QStringLiteral("1"));
    }
    void LoadFromIni(TMemIniFile *AIni) override
    {
        Loaded = AIni->ReadString(QStringLiteral("TESTSTORAGE"), QStringLiteral("Saved"), QString());
    }
    // Makes Root the current directory as well as setting the flag. StoreDatabase is refused
    // before this call and accepted after it.
    bool Connect() override
    {
        Connected = true;
        Current = Root;
        return true;
    }
    bool Disconnect() override
    {
        Connected = false;
        return true;
    }
    bool IsConnected() override { return Connected; }

    bool Connected = false;
    QByteArray Content;
    QByteArray Uploaded;
    // Stays at -1 until the first upload.
    int UploadedKind = -1;
    int Downloads = 0;
    QString Loaded;
};

// Dates are compared as text, so a failed expectation prints two readable timestamps.
QString DateText(TDateTime AValue)
{
    return QString::fromLatin1(DateTimeToDBString(AValue));
}

} // namespace

// A recognized name is made of product code, six version digits, DAT or INI, a timestamp of 14
// digits, the size and three random digits, joined by underscores and read without regard to case.
// The version digits are taken in pairs and a zero third pair is dropped: 010905 gives 1.9.5,
// 011000 gives 1.10 and 010000 gives 1.0.
TEST(RemoteFileName, ParsesTheNameTable)
{
    // The size limit is tested on both sides: 4294967295 is accepted and 4294967296 refused. The
    // last two rows show that the whole name has to match, since a trailing .zip or one letter
    // before the product code is enough to refuse it.
    const TNameRow rows[] = {
        {"tv_010905_dat_20230511143005_48213_123", true, 16, "1.9.5", rfkDatabase, 48213, "2023-05-11 14:30:05"},
        {"TV_011000_INI_20240229000000_7_000", true, 16, "1.10", rfkSettings, 7, "2024-02-29 00:00:00"},
        {"RA_010000_DAT_19991231235959_0_999", true, 15, "1.0", rfkDatabase, 0, "1999-12-31 23:59:59"},
        {"RC_020304_INI_20230511143005_4294967295_001", true, 19, "2.3.4", rfkSettings, 4294967295u,
         "2023-05-11 14:30:05"},
        {"TV_010905_DAT_20231311143005_48213_123", false, 0, "", 0, 0, ""},      // month 13
        {"TV_010905_DAT_20230511243005_48213_123", false, 0, "", 0, 0, ""},      // hour 24
        {"TV_010905_DAT_20230229143005_48213_123", false, 0, "", 0, 0, ""},      // no 29 February
        {"TV_010905_DAT_20230511143005_48213_12", false, 0, "", 0, 0, ""},       // random of 2 digits
        {"TV_010905_DAT_20230511143005_48213_1234", false, 0, "", 0, 0, ""},     // random of 4 digits
        {"XX_010905_DAT_20230511143005_48213_123", false, 0, "", 0, 0, ""},      // unknown product code
        {"TV_010905_BCK_20230511143005_48213_123", false, 0, "", 0, 0, ""},      // unknown kind
        {"TV_10905_DAT_20230511143005_48213_123", false, 0, "", 0, 0, ""},       // version of 5 digits
        {"TV_010905_DAT_20230511143005__123", false, 0, "", 0, 0, ""},           // no size
        {"TV_010905_DAT_20230511143005_4294967296_123", false, 0, "", 0, 0, ""}, // size beyond 32 bits
        {"TV_010905_DAT_20230511143005_48213_123.zip", false, 0, "", 0, 0, ""},
        {"xTV_010905_DAT_20230511143005_48213_123", false, 0, "", 0, 0, ""},
    };
    for (const TNameRow &row : rows) {
        SCOPED_TRACE(row.Name);
        TRemoteFile file(nullptr);
        file.Name = QString::fromLatin1(row.Name);
        // The default version is taken from the object before parsing, so the test need not know
        // it. A refused name must leave it untouched.
        const QString versionBefore = file.ProductVersion;
        EXPECT_EQ(row.Recognized, file.ParseName());
        EXPECT_EQ(row.Recognized, file.IsRecognized());
        if (row.Recognized) {
            EXPECT_EQ(row.ProductId, file.ProductId);
            EXPECT_EQ(QString::fromLatin1(row.Version), file.ProductVersion);
            EXPECT_EQ(row.Kind, file.Kind);
            EXPECT_EQ(row.Size, file.ArchiveSize);
            EXPECT_EQ(QString::fromLatin1(row.Date), DateText(file.ArchiveDate));
            EXPECT_EQ(ProductTitle(row.ProductId) + QLatin1Char(' ') + file.ProductVersion, file.GetDisplayName());
        } else {
            // A refused name leaves the kind unknown and the size zero, and the display name falls
            // back to the raw name, so a foreign file still has a text to show.
            EXPECT_EQ(rfkUnknown, file.Kind);
            EXPECT_EQ(versionBefore, file.ProductVersion);
            EXPECT_EQ(0u, file.ArchiveSize);
            EXPECT_EQ(file.Name, file.GetDisplayName());
        }
    }
}

// Ids 15, 16, 18 and 19 have a code, while 17 has none and yields empty texts instead of an error.
// ProductIdOfCode returns 0 for a code it does not know and is case-sensitive, so it rejects the
// tv that ParseName accepts at the start of a name.
TEST(RemoteFileName, ProductTable)
{
    EXPECT_EQ(QStringLiteral("TV"), ProductCode(16));
    EXPECT_EQ(QStringLiteral("RA"), ProductCode(15));
    EXPECT_EQ(QStringLiteral("RB"), ProductCode(18));
    EXPECT_EQ(QStringLiteral("RC"), ProductCode(19));
    EXPECT_EQ(QString(), ProductCode(17));
    EXPECT_EQ(16, ProductIdOfCode(QStringLiteral("TV")));
    EXPECT_EQ(0, ProductIdOfCode(QStringLiteral("tv")));
    // The title for TV is the product name of the backup environment, so it is compared with that
    // value and not with a literal.
    EXPECT_EQ(BackupEnvironment().ProductName, ProductTitleOfCode(QStringLiteral("TV")));
    EXPECT_EQ(QString(), ProductTitle(17));
    EXPECT_FALSE(ProductTitle(18).isEmpty());
}

TEST(RemoteFileName, BuildsNamesThatParseBack)
{
    struct TRow
    {
        const char *Version;
        const char *Digits;
        int Kind;
        const char *KindText;
    };
    const TRow rows[] = {
        {"2", "020000", rfkDatabase, "DAT"},
        {"1.9.5", "010905", rfkSettings, "INI"},
        {"1.10", "011000", rfkDatabase, "DAT"},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Version);
        TRemoteFile file(nullptr);
        file.ProductVersion = QString::fromLatin1(row.Version);
        file.Kind = row.Kind;
        file.ArchiveSize = 48213;
        // The date supplies the day and the time its fraction, so the sum is 14:30:05 on 11 May
        // 2023 and appears in the name as 20230511143005.
        file.ArchiveDate = EncodeDate(2023, 5, 11) + EncodeTime(14, 30, 5, 0);
        ASSERT_TRUE(file.BuildName());
        const QString expected = QStringLiteral("TV_%1_%2_20230511143005_48213_")
                                     .arg(QString::fromLatin1(row.Digits), QString::fromLatin1(row.KindText));
        // The three random digits cannot be predicted, so the known part is compared as a prefix
        // and the rest by its length alone.
        EXPECT_EQ(expected, file.Name.left(expected.size()));
        EXPECT_EQ(expected.size() + 3, file.Name.size());

        TRemoteFile parsed(nullptr);
        parsed.Name = file.Name;
        ASSERT_TRUE(parsed.ParseName());
        // The version is left out of the comparison because it need not return in the same
        // spelling: by the rule that reads 010000 as 1.0, the first row's 020000 reads as 2.0 and
        // not as 2.
        EXPECT_EQ(row.Kind, parsed.Kind);
        EXPECT_EQ(48213u, parsed.ArchiveSize);
        EXPECT_EQ(QStringLiteral("2023-05-11 14:30:05"), DateText(parsed.ArchiveDate));
    }
}

TEST(RemoteFileName, NamesOfOneSecondDifferOnlyInTheRandomPart)
{
    TRemoteFile a(nullptr);
    a.Kind = rfkDatabase;
    a.ArchiveSize = 10;
    TRemoteFile b(nullptr);
    b.Kind = rfkDatabase;
    b.ArchiveSize = 10;
    // Copying the date gives both files the same timestamp, whatever a new TRemoteFile starts
    // with. Without it the names could differ in more than the last three digits.
    b.ArchiveDate = a.ArchiveDate;
    ASSERT_TRUE(a.BuildName());
    ASSERT_TRUE(b.BuildName());
    EXPECT_EQ(a.Name.chopped(3), b.Name.chopped(3));
}

// A refusal must leave the former name in place, so BuildName has to settle product and kind
// before it assigns Name.
TEST(RemoteFileName, RefusesUnknownProductOrKind)
{
    TRemoteFile file(nullptr);
    file.Name = QStringLiteral("kept");
    file.Kind = rfkDatabase;
    file.ProductId = 17;
    EXPECT_FALSE(file.BuildName());
    EXPECT_EQ(QStringLiteral("kept"), file.Name);
    // The product is made valid again, so that the unknown kind alone causes the second refusal.
    file.ProductId = 16;
    file.Kind = rfkUnknown;
    EXPECT_FALSE(file.BuildName());
    EXPECT_EQ(QStringLiteral("kept"), file.Name);
}

TEST(RemoteDirectory, OwnsAndFindsItsChildren)
{
    TRemoteDirectory root(nullptr);
    EXPECT_TRUE(root.IsRoot());
    auto *a = new TRemoteFile(&root);
    // The two names differ only in case. Each lookup must therefore return its own child, and DATA
    // must match neither.
    a->Name = QStringLiteral("Data");
    auto *b = new TRemoteDirectory(&root);
    b->Name = QStringLiteral("data");
    b->ParseName();
    EXPECT_EQ(0, root.Add(a));
    EXPECT_EQ(1, root.Add(b));
    EXPECT_FALSE(b->IsRoot());
    EXPECT_EQ(QStringLiteral("[data]"), b->GetDisplayName());
    EXPECT_EQ(a, root.FindByName(QStringLiteral("Data")));
    EXPECT_EQ(b, root.FindByName(QStringLiteral("data")));
    EXPECT_EQ(nullptr, root.FindByName(QStringLiteral("DATA")));
    EXPECT_TRUE(root.Contains(b));
    EXPECT_TRUE(root.Remove(b));
    EXPECT_FALSE(root.Contains(b));
    // An item that was not added is refused with false, and the one child left after removing b is
    // still counted.
    TRemoteFile stranger(nullptr);
    EXPECT_FALSE(root.Remove(&stranger));
    EXPECT_EQ(1u, root.Count());
}

// Accounts are looked for by their SessionName key from index 000 upwards, and reading ends at the
// first gap. Index 002 is missing, so the fourth name at 003 is not loaded.
TEST(AccessAccounts, LoadStopsAtTheFirstMissingIndex)
{
    struct TRow
    {
        const char *Active;
        int Expected; // index of the active account, -1 none
    };
    // With two accounts loaded, 1 selects the second, while 2 and 5 lie past the end and select
    // none. A negative, absent or non-numeric value falls back to index 0.
    const TRow rows[] = {{"1", 1}, {"5", -1}, {"2", -1}, {"-3", 0}, {nullptr, 0}, {"x", 0}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Active ? row.Active : "(none)");
        TDBSafeMemIniFile ini;
        const QString s = QStringLiteral("FTPFILESTORAGE");
        ini.WriteString(s, QStringLiteral("SessionName000"), QStringLiteral("first"));
        ini.WriteString(s, QStringLiteral("SessionName001"), QStringLiteral("second"));
        ini.WriteString(s, QStringLiteral("SessionName003"), QStringLiteral("fourth"));
        if (row.Active)
            ini.WriteString(s, QStringLiteral("Active"), QString::fromLatin1(row.Active));
        TFtpAccountsLib lib;
        lib.LoadFromIni(&ini, s);
        ASSERT_EQ(2u, lib.Count());
        EXPECT_EQ(QStringLiteral("first"), lib.GetFtpAccount(0)->SessionName);
        EXPECT_EQ(QStringLiteral("second"), lib.GetFtpAccount(1)->SessionName);
        // The sign is tested before the cast, because -1 turned into an unsigned 32-bit index
        // would be 4294967295.
        EXPECT_EQ(row.Expected < 0 ? nullptr : lib.GetAccount(static_cast<std::uint32_t>(row.Expected)), lib.Active);
    }
}

TEST(AccessAccounts, DeletingMovesTheActiveAccount)
{
    TFtpAccountsLib lib;
    TAccessAccount *a = lib.AddAccount();
    TAccessAccount *b = lib.AddAccount();
    TAccessAccount *c = lib.AddAccount();
    lib.SetActive(c);
    EXPECT_EQ(c, lib.Active);
    // An account from outside the list is refused and the former choice stands. This one is a
    // local declared after the list and so destroyed before it; had it been accepted, Active would
    // be left dangling.
    TFtpAccount foreign;
    lib.SetActive(&foreign);
    EXPECT_EQ(c, lib.Active);
    // Deleting another account does not touch the choice. Deleting the active one hands it to an
    // account that remains, here a, and deleting the last one leaves null.
    lib.DeleteAccount(b);
    EXPECT_EQ(c, lib.Active);
    lib.DeleteAccount(c);
    EXPECT_EQ(a, lib.Active);
    lib.DeleteAccount(a);
    EXPECT_EQ(nullptr, lib.Active);
    EXPECT_EQ(0u, lib.Count());
}

TEST(AccessAccounts, AFailedLoadKeepsTheFormerAccounts)
{
    TFtpAccountsLib lib;
    lib.AddAccount();
    static_cast<TFtpAccount *>(lib.GetAccount(0))->SessionName = QStringLiteral("kept");
    lib.SetActive(lib.GetAccount(0));

    // An account whose reading fails part-way.
    class TFailingLib : public TFtpAccountsLib
    {
    public:
        // The load makes its accounts through this virtual factory, so overriding it brings in a
        // type whose reading can fail.
        TAccessAccount *NewAccount() override
        {
            class TFailing : public TFtpAccount
            {
            public:
                void LoadFromIni(TMemIniFile *, const QString &, std::int32_t AIndex) override
                {
                    // Index 0 reads without error and index 1 throws, so the failure comes when
                    // one new account has already been made.
                    if (AIndex == 1)
                        throw Exception(QStringLiteral("unreadable"));
                }
            };
            return new TFailing();
        }
    } failing;
    failing.AddAccount();
    failing.SetActive(failing.GetAccount(0));
    TDBSafeMemIniFile ini;
    ini.WriteString(QStringLiteral("S"), QStringLiteral("SessionName000"), QStringLiteral("a"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("SessionName001"), QStringLiteral("b"));
    EXPECT_THROW(failing.LoadFromIni(&ini, QStringLiteral("S")), Exception);
    // New accounts may replace the old list only once all of them have been read. The count alone
    // could match by chance, if the old account were dropped and one new account kept, so Active
    // is checked as well.
    EXPECT_EQ(1u, failing.Count());
    EXPECT_NE(nullptr, failing.Active);
}

// Each row sets one key and expects the rest at their defaults: port 21, TLS mode 1, TLS version
// 3, passive on and a no-op interval of 60.
TEST(FtpAccount, ReadsAndChecksItsKeys)
{
    struct TRow
    {
        const char *Key;
        const char *Value;
        int Port;
        int TLSMode;
        int TLSVersion;
        bool Passive;
    };
    // Values out of range fall back to the default: ports 0, -1 and 70000 give 21, TLS mode 5
    // gives 1 and TLS version 0 gives 3. A key the account does not know changes nothing.
    const TRow rows[] = {
        {"Port000", "0", 21, 1, 3, true},       {"Port000", "-1", 21, 1, 3, true},
        {"Port000", "70000", 21, 1, 3, true},   {"Port000", "2121", 2121, 1, 3, true},
        {"TLSMode000", "5", 21, 1, 3, true},    {"TLSMode000", "2", 21, 2, 3, true},
        {"TLSVersion000", "0", 21, 1, 3, true}, {"TLSVersion000", "2", 21, 1, 2, true},
        {"Passive000", "0", 21, 1, 3, false},   {"Passive000", "7", 21, 1, 3, true},
        {"Other", "1", 21, 1, 3, true},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(std::string(row.Key) + "=" + row.Value);
        TDBSafeMemIniFile ini;
        // The session name is what makes the account exist. Without it the load would stop at
        // index 000 and the row's key would belong to no account.
        ini.WriteString(QStringLiteral("FTPFILESTORAGE"), QStringLiteral("SessionName000"), QStringLiteral("s"));
        ini.WriteString(QStringLiteral("FTPFILESTORAGE"), QString::fromLatin1(row.Key), QString::fromLatin1(row.Value));
        TFtpStorageClient client;
        client.LoadFromIni(&ini);
        ASSERT_EQ(1u, client.GetAccounts()->Count());
        // No Active key is written, so the load chooses the first account.
        TFtpAccount *account = client.GetAccounts()->GetActiveFtpAccount();
        ASSERT_NE(nullptr, account);
        EXPECT_EQ(row.Port, account->Port);
        EXPECT_EQ(row.TLSMode, account->TLSMode);
        EXPECT_EQ(row.TLSVersion, account->TLSVersion);
        EXPECT_EQ(row.Passive, account->Passive);
        EXPECT_EQ(60, account->NoopInterval);
    }
}

// The file has to come back byte for byte, so key order, line ends, empty values such as
// DefaultDir001 and the sections of storages that are not registered here all count.
TEST(RemoteIni, RoundTripKeepsForeignSectionsAndBytes)
{
    testsupport::TempDir dir;
    // As the program writes it: sections apart by an empty line.
    const QByteArray original = "[HEAD]\r\nMade=elsewhere\r\n\r\n"
                                "[EMAILFILESTORAGE]\r\nSessionName000=mail\r\nActive=0\r\n\r\n"
                                "[FTPFILESTORAGE]\r\nSessionName000=Biuro\r\nHost000=ftp.example.com\r\n"
                                "Username000=jan\r\nPort000=2121\r\nPassive000=0\r\nUseTLS000=1\r\nTLSMode000=2\r\n"
                                "TLSVersion000=3\r\nNoop000=1\r\nNoopInterval000=45\r\nDefaultDir000=/kopie/2023\r\n"
                                "AutoUseDefaultDir000=1\r\n"
                                "SessionName001=Dom\r\nHost001=10.0.0.1\r\nUsername001=\r\nPort001=21\r\n"
                                "Passive001=1\r\nUseTLS001=0\r\nTLSMode001=1\r\nTLSVersion001=3\r\nNoop001=0\r\n"
                                "NoopInterval001=60\r\nDefaultDir001=\r\nAutoUseDefaultDir001=0\r\nActive=1\r\n\r\n";
    const QString path = dir.write(QStringLiteral("remote.ini"), original);

    TFtpStorageClient ftp;
    TRecordingClient other;
    TRemoteFileStorage storage;
    EXPECT_TRUE(storage.RegisterClient(&ftp));
    // A client that is already registered is refused, and the count below stays at two.
    EXPECT_FALSE(storage.RegisterClient(&ftp));
    EXPECT_TRUE(storage.RegisterClient(&other));
    EXPECT_EQ(2u, storage.Count());
    storage.LoadFromFile(path);

    ASSERT_EQ(2u, ftp.GetAccounts()->Count());
    TFtpAccount *first = ftp.GetAccounts()->GetFtpAccount(0);
    EXPECT_EQ(QStringLiteral("ftp.example.com"), first->Host);
    EXPECT_EQ(2121, first->Port);
    EXPECT_FALSE(first->Passive);
    EXPECT_TRUE(first->UseTLS);
    EXPECT_EQ(2, first->TLSMode);
    EXPECT_EQ(45, first->NoopInterval);
    EXPECT_EQ(QStringLiteral("/kopie/2023"), first->DefaultDir);
    EXPECT_EQ(ftp.GetAccounts()->GetAccount(1), ftp.GetAccounts()->Active);

    // The FTP section is the last one in the file, so erasing and rewriting it leaves it in the
    // same place, with the test storage's new section behind it.
    storage.SaveToFile(path);
    const QByteArray saved = dir.read(QStringLiteral("remote.ini"));
    // Only the test storage's own section is new; everything else comes back as it was.
    EXPECT_EQ((original + "[TESTSTORAGE]\r\nSaved=1\r\n\r\n").toStdString(), saved.toStdString());

    // A storage's section is erased and written anew, so it moves behind the others once;
    // from then on saving gives the same bytes.
    storage.SaveToFile(path);
    // Now TESTSTORAGE follows the FTP section, so erasing and rewriting the latter puts it at the
    // end. TESTSTORAGE itself is overwritten in place, and therefore the order settles after this
    // one move.
    const QByteArray second = dir.read(QStringLiteral("remote.ini"));
    EXPECT_TRUE(second.startsWith("[HEAD]\r\nMade=elsewhere\r\n\r\n[EMAILFILESTORAGE]\r\nSessionName000=mail\r\n"
                                  "Active=0\r\n\r\n[TESTSTORAGE]\r\nSaved=1\r\n\r\n[FTPFILESTORAGE]\r\n"));
    storage.SaveToFile(path);
    EXPECT_EQ(second.toStdString(), dir.read(QStringLiteral("remote.ini")).toStdString());
}

// An absent file must not be taken for an empty one, which would replace the account added here
// with an empty list.
TEST(RemoteIni, MissingFileChangesNothing)
{
    testsupport::TempDir dir;
    TFtpStorageClient ftp;
    ftp.GetAccounts()->AddAccount();
    TRemoteFileStorage storage;
    storage.RegisterClient(&ftp);
    storage.LoadFromFile(dir.file(QStringLiteral("absent.ini")));
    EXPECT_EQ(1u, ftp.GetAccounts()->Count());
}

TEST(RemoteIni, SavingErasesTheOldAccounts)
{
    TDBSafeMemIniFile ini;
    for (int i = 0; i < 3; ++i)
        ini.WriteString(QStringLiteral("FTPFILESTORAGE"), AccountKey(QStringLiteral("SessionName"), i),
                        QStringLiteral("old"));
    TFtpStorageClient ftp;
    static_cast<TFtpAccount *>(ftp.GetAccounts()->AddAccount())->SessionName = QStringLiteral("only");
    ftp.SaveToIni(&ini);
    // One account takes twelve keys, from SessionName to AutoUseDefaultDir. The old names at 001
    // and 002 have to be gone, or the next load would read them as accounts. Active is not written
    // because adding an account does not select it.
    EXPECT_EQ(12, ini.ReadSection(QStringLiteral("FTPFILESTORAGE")).size());
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("FTPFILESTORAGE"), QStringLiteral("Active")));
    ftp.GetAccounts()->SetActive(ftp.GetAccounts()->GetAccount(0));
    ftp.SaveToIni(&ini);
    // The default of -1 tells a missing key from a written index 0.
    EXPECT_EQ(0, ini.ReadInteger(QStringLiteral("FTPFILESTORAGE"), QStringLiteral("Active"), -1));
}

TEST(RemoteStorageClient, StoreAndRetrievePreconditions)
{
    TRecordingClient client;
    TRemoteFile *created = nullptr;
    // The core asks for the data through this callback, which fills the stream and returns whether
    // it succeeded.
    client.OnGetDatabase = [](TRemoteFileStorageClient *, QIODevice *AStream) {
        AStream->write("archive");
        return true;
    };
    EXPECT_FALSE(client.StoreDatabase(&created)); // not connected, no current directory
    client.Connect();
    EXPECT_TRUE(client.StoreDatabase(&created));
    // UploadDatabase reads from the stream's current position, so the core has to hand it over set
    // to the start, although the callback has just written to it.
    EXPECT_EQ(QByteArray("archive"), client.Uploaded);
    EXPECT_EQ(static_cast<int>(rfkDatabase), client.UploadedKind);
    EXPECT_FALSE(client.StoreSettings(&created)); // no settings callback
    // A callback that returns false stops the store just as a missing one does.
    client.OnGetSettings = [](TRemoteFileStorageClient *, QIODevice *) { return false; };
    EXPECT_FALSE(client.StoreSettings(&created));

    client.Content = "bytes";
    TRemoteFile unknown(client.Root);
    int calls = 0;
    // The callback reads from the current position too, so the downloaded bytes must be rewound
    // before it is called.
    client.OnDatabaseRetrieved = [&](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *AStream) {
        ++calls;
        EXPECT_EQ(QByteArray("bytes"), AStream->readAll());
        return true;
    };
    client.OnSettingsRetrieved = client.OnDatabaseRetrieved;
    // A new file is of unknown kind, for which there is no callback to choose. The refusal has to
    // come before the transfer, so Downloads stays at 0.
    EXPECT_FALSE(client.Retrieve(&unknown));
    EXPECT_EQ(0, client.Downloads);

    TRemoteFile settings(client.Root);
    settings.Kind = rfkSettings;
    EXPECT_TRUE(client.Retrieve(&settings));
    EXPECT_EQ(1, client.Downloads);
    EXPECT_EQ(1, calls);
    client.OnDatabaseRetrieved = nullptr;
    TRemoteFile database(client.Root);
    database.Kind = rfkDatabase;
    // With the database callback cleared nobody could take the bytes, so Downloads must stay at
    // the 1 left by the settings file.
    EXPECT_FALSE(client.Retrieve(&database));
    EXPECT_EQ(1, client.Downloads);
}

// Abort leaves by throwing, so FAIL is reached only if it returns. An exception of an unrelated
// type would pass the catch by and fail the test as well.
TEST(RemoteStorageClient, AbortRaisesTheSilentCancel)
{
    TRecordingClient client;
    try {
        client.Abort();
        FAIL() << "no exception";
    } catch (const EAbort &e) {
        EXPECT_EQ(QStringLiteral("Operation aborted by user."), e.Message());
    }
}

// The registry does not own its clients: this one lives on the stack and must still answer after
// the registry was recreated. Recreating it also removes the pointer to the client before the
// client goes out of scope.
TEST(RemoteStorageRegistry, RecreateLeavesTheClientsAlive)
{
    TRecordingClient client;
    RemoteFileStorage()->RegisterClient(&client);
    EXPECT_EQ(1u, RemoteFileStorage()->Count());
    RecreateRemoteFileStorage();
    EXPECT_EQ(0u, RemoteFileStorage()->Count());
    EXPECT_EQ(QStringLiteral("Test"), client.GetName());
}
