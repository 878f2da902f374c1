#include "core/UserDataFile.h"

#include "core/MemIniFile.h"
#include "testsupport/FileMode.h"
#include "testsupport/TempDir.h"

#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::FileMode;
using testsupport::ScopedUmask;
using testsupport::TempDir;

const QFileDevice::Permissions OpenToEveryone =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

TEST(UserDataFile, NewAndReplacedFilesAreForTheUserOnlyUnderAnOpenUmask)
{
    const ScopedUmask umask(022);
    struct Row
    {
        const char *Name;
        std::function<void(const QString &)> Write;
    };
    const Row rows[] = {
        {"helper",
         [](const QString &APath) {
             QSaveFile file(APath);
             ASSERT_TRUE(OpenUserDataFile(file));
             file.write("x");
             ASSERT_TRUE(file.commit());
         }},
        {"settings INI",
         [](const QString &APath) {
             TDBSafeMemIniFile ini(APath);
             ini.WriteString(QStringLiteral("Firma"), QStringLiteral("Nazwa"), QStringLiteral("Zakład"));
             ini.UpdateFile();
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TempDir dir;
        const QString fresh = dir.file(QStringLiteral("fresh"));
        r.Write(fresh);
        EXPECT_EQ(0600, FileMode(fresh));

        const QString former = dir.file(QStringLiteral("former"));
        dir.write(QStringLiteral("former"), "old");
        ASSERT_TRUE(QFile::setPermissions(former, OpenToEveryone));
        ASSERT_EQ(0644, FileMode(former));
        r.Write(former);
        EXPECT_EQ(0600, FileMode(former));
        EXPECT_NE(QByteArray("old"), dir.read(QStringLiteral("former")));
    }
}

TEST(UserDataFile, UnwritablePlaceGivesFalse)
{
    TempDir dir;
    dir.write(QStringLiteral("plainfile"), "x");
    QSaveFile file(dir.file(QStringLiteral("plainfile/data")));
    EXPECT_FALSE(OpenUserDataFile(file));
}

} // namespace
