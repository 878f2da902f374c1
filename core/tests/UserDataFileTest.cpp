/*
 * Checks how user data files are written: who may read them, what a failed write says in Polish,
 * and what stays on disk after it. The permission and failed-write cases run both through the
 * helper functions on a QSaveFile and through TDBSafeMemIniFile, so both ways of saving keep the
 * same rules. OpenUserDataFile reports failure by returning false, while CreateUserDataFile and
 * CommitUserDataFile throw an Exception that carries the message. The tests that touch the disk
 * work in a TempDir of their own; two others check message texts alone.
 */
#include "core/UserDataFile.h"

#include "core/MemIniFile.h"
#include "testsupport/FileMode.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempDir.h"

#include "base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <functional>

namespace {

using testsupport::FileMode;
using testsupport::ScopedUmask;
using testsupport::TempDir;

const QFileDevice::Permissions OpenToEveryone =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

TEST(UserDataFile, NewAndReplacedFilesAreForTheUserOnlyUnderAnOpenUmask)
{
    // Under 022 a file made with the usual mode 0666 would end as 0644, so a result of 0600 shows
    // that the writer itself narrows the rights.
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
        // The old file starts with looser rights: a replacement that copied them, as QSaveFile
        // does by itself, would end as 0644.
        ASSERT_TRUE(QFile::setPermissions(former, OpenToEveryone));
        ASSERT_EQ(0644, FileMode(former));
        r.Write(former);
        EXPECT_EQ(0600, FileMode(former));
        // Shows that the content was replaced, not just the rights changed.
        EXPECT_NE(QByteArray("old"), dir.read(QStringLiteral("former")));
    }
}

TEST(UserDataFile, UnwritablePlaceGivesFalse)
{
    TempDir dir;
    dir.write(QStringLiteral("plainfile"), "x");
    // A path below a regular file cannot be opened even by root, which a test built on permission
    // bits could not promise.
    QSaveFile file(dir.file(QStringLiteral("plainfile/data")));
    EXPECT_FALSE(OpenUserDataFile(file));
}

} // namespace

namespace {

QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    // An unreadable file gives the same empty array as an empty one, so compare the result with
    // text that is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(UserDataFile, WriteErrorsNameTheFileAndTheReasonInPolish)
{
    const struct
    {
        int Errno;
        // The system's own text is shown for a code without a Polish one, as with ETXTBSY; code 0
        // gives the unknown error text even if a fallback is passed.
        const char *Fallback;
        // Picks the verb: true for a failure to make the file, false for a failure to write it.
        bool Create;
        const char *Text;
    } rows[] = {
        {ENOSPC, "No space left on device", false, "Nie można zapisać pliku „/dane/trips.dat”: brak miejsca na dysku."},
        {EDQUOT, "Disk quota exceeded", false,
         "Nie można zapisać pliku „/dane/trips.dat”: przekroczono przydział miejsca na dysku."},
        {EACCES, "Permission denied", true, "Nie można utworzyć pliku „/dane/trips.dat”: brak uprawnień do zapisu."},
        {EROFS, "Read-only file system", true, "Nie można utworzyć pliku „/dane/trips.dat”: dysk jest tylko do odczytu."},
        {0, "Unknown error", false, "Nie można zapisać pliku „/dane/trips.dat”: nieznany błąd zapisu."},
        {0, "", false, "Nie można zapisać pliku „/dane/trips.dat”: nieznany błąd zapisu."},
        {ETXTBSY, "Text file busy", false, "Nie można zapisać pliku „/dane/trips.dat”: Text file busy."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(QString::fromUtf8(row.Text),
                  FileWriteErrorText(QStringLiteral("/dane/trips.dat"), row.Errno, QString::fromUtf8(row.Fallback),
                                     row.Create));
    }
}

// What mkdir misses is the folder above the new one, and a file may stand under the name.
TEST(UserDataFile, AFolderThatCannotBeMadeIsNamedWithTheReason)
{
    const struct
    {
        int Errno;
        const char *Reason;
    } rows[] = {
        {EACCES, "brak uprawnień do zapisu"}, {EROFS, "dysk jest tylko do odczytu"},
        {ENOSPC, "brak miejsca na dysku"},    {ENOENT, "folder, w którym miał powstać, nie istnieje"},
        {EEXIST, "pod tą nazwą jest plik"},   {ENOTDIR, "ścieżka nie prowadzi do folderu"},
        {0, "nieznany błąd zapisu"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Reason);
        EXPECT_EQ(
            FolderCreateErrorText(QStringLiteral("/dane/companies/003"), row.Errno),
            QStringLiteral("Nie można utworzyć folderu „/dane/companies/003”: %1.").arg(QString::fromUtf8(row.Reason)));
    }
}

TEST(UserDataFile, AWriteStoppedByTheFileSystemSaysWhyAndKeepsTheOldFile)
{
    TempDir dir;
    struct Row
    {
        const char *Name;
        std::function<void(const QString &)> Write;
    };
    // 64 KiB is well past the 4096 bytes allowed below, so the write must fail; the old content
    // has 19 bytes.
    const QByteArray big(64 * 1024, 'x');
    const Row rows[] = {
        {"helper",
         [&big](const QString &APath) {
             QSaveFile file(APath);
             CreateUserDataFile(file);
             CommitUserDataFile(file, big);
         }},
        {"settings INI",
         [&big](const QString &APath) {
             TDBSafeMemIniFile ini(APath);
             ini.WriteString(QStringLiteral("Firma"), QStringLiteral("Opis"), QString::fromLatin1(big));
             ini.UpdateFile();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = dir.file(QString::fromLatin1(row.Name) + QStringLiteral(".dat"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[Firma]\nOpis=stary\n");
        old.close();
        QString message;
        {
            // The limit ends with this block, before the checks and before the next row writes its
            // old file.
            const testsupport::ScopedFileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Set());
            try {
                row.Write(path);
            } catch (const Exception &e) {
                message = e.Message();
            }
        }
        EXPECT_EQ(QStringLiteral("Nie można zapisać pliku „%1”: plik przekracza największy dozwolony rozmiar.")
                      .arg(path),
                  message);
        EXPECT_EQ(QByteArray("[Firma]\nOpis=stary\n"), ReadAll(path));
        // QSaveFile writes to a temporary file named after the target with a suffix; the wildcard
        // would list one left behind beside it.
        EXPECT_EQ(QStringList{QFileInfo(path).fileName()},
                  QDir(dir.path()).entryList({QFileInfo(path).fileName() + QLatin1Char('*')}, QDir::Files));
    }
}

TEST(UserDataFile, AFileThatCannotBeMadeSaysWhy)
{
    TempDir dir;
    // The folder brak is not made, so the failure comes when the file is created, before a byte is
    // written.
    const QString path = dir.file(QStringLiteral("brak/trips.dat"));
    QSaveFile file(path);
    try {
        CreateUserDataFile(file);
        FAIL() << "made in a missing folder";
    } catch (const Exception &e) {
        EXPECT_EQ(QStringLiteral("Nie można utworzyć pliku „%1”: folder nie istnieje.").arg(path), e.Message());
    }
}
