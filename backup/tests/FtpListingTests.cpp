/*
 * Checks, without a server, how raw FTP listing text becomes the client's folder tree, and what a
 * client or session refuses while it has no connection. ParseFtpListing turns the text into items,
 * with the current time passed in for dates that lack a year, and FillFromListing then builds file
 * and folder objects from the items under a TFtpDirectory. The parser still reports devices,
 * sockets and pipes; the fill step drops them. The current time is fixed, so the results do not
 * depend on the day of the run.
 */
#include "FtpSession.h"
#include "Ftpfilestorage.h"

#include "core/Dbappcommonsdateutils.h"
#include "testsupport/TestDates.h"

#include <gtest/gtest.h>

using namespace Remotefilestorage;
using testsupport::Day;

namespace {

std::string Stamp(TDateTime AValue)
{
    return DateTimeToDBString(AValue).toStdString();
}

} // namespace

TEST(FtpListing, ParsesUnixAndDosLines)
{
    struct TRow
    {
        const char *Line;
        bool Kept;
        const char *Name;
        int Type;
        qint64 Size;
        const char *Time;
        const char *Permissions;
    };
    // A line may lack the group column, as the 5000000000 one does, and a device has "1,   3" in
    // place of a size, which gives 0. DOS lines carry no permissions, and 12:05AM becomes 00:05.
    // An unknown month does not drop the line: its date stays at 1899-12-30, the zero of
    // TDateTime.
    const TRow rows[] = {
        {"drwxr-xr-x    2 1000     1000         4096 May 11 14:30 kopie", true, "kopie", ditDirectory, 4096,
         "2026-05-11 14:30:00", "drwxr-xr-x"},
        {"-rw-r--r--    1 1000     1000        48213 Dec 01  2023 TV_010905_DAT_20230511143005_48213_123", true,
         "TV_010905_DAT_20230511143005_48213_123", ditFile, 48213, "2023-12-01 00:00:00", "-rw-r--r--"},
        {"-rw-r--r--    1 ftp ftp 7 Dec 15 09:00 last year", true, "last year", ditFile, 7, "2025-12-15 09:00:00",
         "-rw-r--r--"},
        {"-rw-r--r--    1 owner 5000000000 Jan  2 03:04 big file.bin", true, "big file.bin", ditFile, 5000000000LL,
         "2026-01-02 03:04:00", "-rw-r--r--"},
        {"lrwxrwxrwx    1 0        0              11 Feb 03  2024 latest -> kopie/2024", true, "latest",
         ditSymbolicLink, 11, "2024-02-03 00:00:00", "lrwxrwxrwx"},
        {"crw-rw-rw-    1 0        0          1,   3 Feb 03  2024 null", true, "null", ditCharDev, 0,
         "2024-02-03 00:00:00", "crw-rw-rw-"},
        {"srwxrwxrwx    1 0        0               0 Feb 03  2024 sock", true, "sock", ditSocket, 0,
         "2024-02-03 00:00:00", "srwxrwxrwx"},
        {"prw-r--r--    1 0        0               0 Feb 03  2024 fifo", true, "fifo", ditFIFO, 0,
         "2024-02-03 00:00:00", "prw-r--r--"},
        {"drwxr-xr-x    2 0        0            4096 Feb 03  2024 .", true, ".", ditDirectory, 4096,
         "2024-02-03 00:00:00", "drwxr-xr-x"},
        {"drwxr-xr-x    2 0        0            4096 Feb 03  2024 ..", true, "..", ditDirectory, 4096,
         "2024-02-03 00:00:00", "drwxr-xr-x"},
        {"05-11-23  02:30PM       <DIR>          Backup", true, "Backup", ditDirectory, 0, "2023-05-11 14:30:00", ""},
        {"12-01-2023  12:05AM                 1234 settings.ini", true, "settings.ini", ditFile, 1234,
         "2023-12-01 00:05:00", ""},
        {"total 12", false, "", 0, 0, "", ""},
        {"", false, "", 0, 0, "", ""},
        {"garbage line that is not a listing", false, "", 0, 0, "", ""},
        {"-rw-r--r--    1 0 0 5 Foo 03  2024 bad month", true, "bad month", ditFile, 5, "1899-12-30 00:00:00",
         "-rw-r--r--"},
    };
    // Dates with a time but no year are placed relative to this moment, noon on 13 December 2026.
    // May 11 is past and stays in 2026, while Dec 15 would lie two days ahead and so becomes 2025.
    const TDateTime now = Day(2026, 12, 13) + EncodeTime(12, 0, 0, 0);
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Line);
        // The line break is added to every row, so the empty row tests a blank line rather than
        // empty input.
        const QList<TFtpListItem> items = ParseFtpListing(QByteArray(row.Line) + "\r\n", now);
        ASSERT_EQ(row.Kept ? 1 : 0, items.size());
        if (!row.Kept)
            continue;
        EXPECT_EQ(std::string(row.Name), items[0].FileName.toStdString());
        EXPECT_EQ(row.Type, items[0].ItemType);
        EXPECT_EQ(row.Size, items[0].Size);
        EXPECT_EQ(std::string(row.Time), Stamp(items[0].ModifiedDate));
        EXPECT_EQ(std::string(row.Permissions), items[0].PermissionDisplay.toStdString());
    }
}

TEST(FtpListing, FillKeepsFilesAndFoldersOnly)
{
    const QByteArray listing = "total 5\r\n"
                               "drwxr-xr-x 2 0 0 4096 Feb 03  2024 sub\r\n"
                               "-rw-r--r-- 1 0 0 48213 Feb 03  2024 TV_010905_DAT_20230511143005_48213_123\r\n"
                               "-rw-r--r-- 1 0 0 5000000000 Feb 03  2024 huge\r\n"
                               "crw-rw-rw- 1 0 0 1, 3 Feb 03  2024 null\r\n"
                               "brw-rw---- 1 0 0 8, 0 Feb 03  2024 sda\r\n"
                               "srwxrwxrwx 1 0 0 0 Feb 03  2024 sock\r\n"
                               "prw-r--r-- 1 0 0 0 Feb 03  2024 fifo\r\n"
                               "lrwxrwxrwx 1 0 0 3 Feb 03  2024 link -> sub\r\n"
                               "drwxr-xr-x 2 0 0 4096 Feb 03  2024 ..\r\n";
    const QList<TFtpListItem> items = ParseFtpListing(listing, Day(2026, 12, 13));

    TFtpStorageClient client;
    TFtpDirectory *root = static_cast<TFtpDirectory *>(client.Root);
    // Nine lines parse to items. The two devices, the socket and the pipe are dropped here, which
    // leaves five, in listing order.
    root->FillFromListing(items, true);
    ASSERT_EQ(5u, root->Count()); // sub, the archive, huge, link, ".."; no up entry at the root
    EXPECT_EQ(QStringLiteral("[sub]"), root->GetItem(0)->GetDisplayName());
    auto *archive = dynamic_cast<TFtpFile *>(root->GetItem(1));
    ASSERT_NE(nullptr, archive);
    EXPECT_TRUE(archive->IsRecognized());
    EXPECT_EQ(48213u, archive->StoredSize);
    EXPECT_EQ(&client, archive->Client);
    auto *huge = dynamic_cast<TFtpFile *>(root->GetItem(2));
    ASSERT_NE(nullptr, huge);
    // StoredSize keeps only the low 32 bits of a larger size: 5000000000 - 4294967296 = 705032704.
    EXPECT_EQ(static_cast<std::uint32_t>(5000000000LL & 0xFFFFFFFF), huge->StoredSize);
    EXPECT_FALSE(huge->IsRecognized());
    EXPECT_EQ(static_cast<int>(ditSymbolicLink), dynamic_cast<TFtpFile *>(root->GetItem(3))->ItemType);
    EXPECT_TRUE(root->GetItem(4)->IsDirectory());
    // A ".." sent by the server stays an ordinary directory of that name. The client's own up
    // entry is a different type, has an empty name and shows as "[..]".
    EXPECT_EQ(QStringLiteral(".."), root->GetItem(4)->Name);

    auto *sub = static_cast<TFtpDirectory *>(root->GetItem(0));
    // Below the root the same call adds an up entry after the listed items, so one file gives two
    // entries.
    sub->FillFromListing(ParseFtpListing("-rw-r--r-- 1 0 0 1 Feb 03  2024 a\r\n", Day(2026, 12, 13)), true);
    ASSERT_EQ(2u, sub->Count());
    EXPECT_NE(nullptr, dynamic_cast<TFtpUpDirectory *>(sub->GetItem(1)));
    EXPECT_EQ(QStringLiteral("[..]"), sub->GetItem(1)->GetDisplayName());
    EXPECT_TRUE(sub->GetItem(1)->Name.isEmpty());
    // Filling replaces the earlier children, and an empty list with false leaves not even an up
    // entry.
    sub->FillFromListing({}, false);
    EXPECT_EQ(0u, sub->Count());
}

TEST(FtpListing, ClientWithoutSessionDoesNothing)
{
    TFtpStorageClient client;
    EXPECT_EQ(QStringLiteral("FTP"), client.GetName());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(nullptr, client.Current);
    EXPECT_FALSE(client.Connect()); // no account
    auto *account = static_cast<TFtpAccount *>(client.GetAccounts()->AddAccount());
    client.GetAccounts()->SetActive(account);
    EXPECT_FALSE(client.Connect()); // no prompts
    EXPECT_FALSE(client.Refresh());
    EXPECT_FALSE(client.ChangeDirectoryUp());
    EXPECT_FALSE(client.Disconnect());
    EXPECT_FALSE(client.GoToDefaultDirectory());
    TRemoteFile *created = nullptr;
    // The handler is set so that a missing one cannot be the reason for the refusal below.
    client.OnGetDatabase = [](TRemoteFileStorageClient *, QIODevice *) { return true; };
    EXPECT_FALSE(client.StoreDatabase(&created));
}

TEST(FtpSession, RefusesServerNamesThatAreNoHost)
{
    // The names hold a path, a user part, a line break followed by a second command, spaces, and
    // nothing at all. Each must raise EFtpError and leave the session unconnected.
    const char *const hosts[] = {"ftp.example.com/other", "user@ftp.example.com", "ftp.example.com\r\nUSER x",
                                 "ftp example com", ""};
    for (const char *host : hosts) {
        SCOPED_TRACE(host);
        TFtpSession session;
        session.Host = QString::fromLatin1(host);
        session.Username = QStringLiteral("u");
        EXPECT_THROW(session.Connect(), EFtpError);
        EXPECT_FALSE(session.Connected());
    }
}
