// The files the storage engines keep on disk name the user's accounts and backups: they are
// for the user only, whatever the umask.

#include "Emailfilestorage.h"
#include "Remotefilestoragecore.h"

#include "testsupport/FileMode.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

using namespace Remotefilestorage;

TEST(StorageFileModes, MailboxListingAndRemoteIniAreForTheUserOnly)
{
    const testsupport::ScopedUmask umask(022);
    testsupport::TempDir tmp;

    TEmailDirectory listing(nullptr);
    auto *file = new TEmailFile(&listing);
    file->Name = QStringLiteral("tv_010905_dat_20230511143005_48213_042");
    listing.Add(file);
    listing.SaveToFile(tmp.file(QStringLiteral("box")));
    EXPECT_EQ(0600, testsupport::FileMode(tmp.file(QStringLiteral("box"))));

    TRemoteFileStorage storage;
    storage.SaveToFile(tmp.file(QStringLiteral("remote.ini")));
    EXPECT_EQ(0600, testsupport::FileMode(tmp.file(QStringLiteral("remote.ini"))));
}
