// A damaged data file is copied aside before anything may be saved over it. A copy that a
// file-size limit or a full disk stops, in its last buffered piece or earlier, leaves the
// damaged file as it is for the whole run: the user is told why and what to do about it,
// nothing is saved over the file, no backup is made of the empty tables, and an older copy
// stays. The limit and the disk are real, in a child process whose signals are only what the
// program's own start sets up.

#include "OwnWords.h"
#include "ShellMainTestSupport.h"

#include "bindings/Guitransl.h"
#include "core/UserDataFile.h"
#include "shell/DataSaving.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/SmallDisk.h"

#include <QRandomGenerator>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

using namespace ShellMainTest;

namespace {

// A damaged file, and whether an older copy lies beside it.
struct TDamaged
{
    const char *Name;
    qint64 Size;
    bool Older;
};

// Up to 16 KiB a copy waits in the toolkit's buffer and fails only when it is flushed; a larger
// one fails while it is written.
const TDamaged LastPiece{"the last buffered piece cut", 5000, false};
const TDamaged LastPieceOlder{"the last buffered piece cut, an older copy beside", 12 * 1024, true};
const TDamaged Earlier{"cut while written", 3 << 20, false};
const TDamaged EarlierOlder{"cut while written, an older copy beside", 40 * 1024, true};

class CopyAside : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        delete TV195MRV23;
        ProgramFolderTest::TearDown();
    }

    // One start on the damaged file, with ACut stopping the copy and ALift taking the stop
    // away once the start is over; the copy fails for AErrno, and AAdvice is the user's to do.
    void StartOnDamagedFile(const TDamaged &ACase, const std::function<void()> &ACut,
                            const std::function<void()> &ALift, int AErrno, const char *AAdvice)
    {
        SCOPED_TRACE(ACase.Name);
        const QString path = DataFile(QStringLiteral("trevio.dat"));
        const QString copy = path + QStringLiteral("_bck");
        for (const QString &file : FilesUnder(Dir.file("data")))
            QFile::remove(file);
        QByteArray damaged(ACase.Size, Qt::Uninitialized);
        QRandomGenerator random(quint32(ACase.Size));
        for (char &c : damaged)
            c = char(random.bounded(256));
        Dir.write("data/trevio.dat", damaged);
        const QByteArray older("starsza kopia danych");
        if (ACase.Older)
            Dir.write("data/trevio.dat_bck", older);

        ACut();
        const QStringList start = Boxes(IDOK, [] { Startup::ShowMainWindow(); });
        ALift();
        const QString reason = FileWriteErrorText(copy, AErrno, QString());
        const QString advice = GTL_LngStrW("INIT", AAdvice);
        const QStringList expected = {
            GTL_LngStrW("INIT", "ErrorInvalidDataFile", GTL_StrArgsW(path, path), 2),
            GTL_LngStrW("INIT", "ErrorDataFileCopyKept", GTL_StrArgsW(path, path, reason, advice), 4)};
        EXPECT_EQ(start.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
        for (const QString &text : start)
            ExpectOwnWords(text);
        EXPECT_EQ(Trips(), 0);
        EXPECT_FALSE(DataFileReplaceable());

        // With room again, an edit saved and closing with backups on, Yes to every question.
        Settings()->SetDoAutobackup(true);
        AddTrip(QStringLiteral("wpisana po starcie"));
        bool saved = true;
        const QStringList save = Boxes(IDOK, [&] { saved = SaveDataFile(false); });
        EXPECT_FALSE(saved);
        EXPECT_EQ(save.size(), 1);
        for (const QString &text : save)
            EXPECT_TRUE(text.contains(DataFileKeptText())) << text.toStdString();
        TV195MRV23->show();
        const QStringList closing = Boxes(IDYES, [] { EXPECT_TRUE(TV195MRV23->close()); });
        EXPECT_EQ(closing.size(), 2);
        for (const QString &text : closing)
            EXPECT_TRUE(text.contains(DataFileKeptText())) << text.toStdString();

        const QByteArray now = ReadFile(path);
        EXPECT_TRUE(now == damaged) << "the damaged file of " << damaged.size() << " bytes now holds " << now.size();
        EXPECT_EQ(ReadFile(copy), ACase.Older ? older : QByteArray("<none>"));
        const QStringList left = FilesUnder(Dir.file("data")).filter(QStringLiteral("trevio.dat"));
        EXPECT_EQ(left.join(' ').toStdString(), (ACase.Older ? path + ' ' + copy : path).toStdString());
        EXPECT_EQ(FilesUnder(DataFile(QStringLiteral("Autobackup"))).join(' ').toStdString(), "");
        delete TV195MRV23;
        Startup::ReleaseInstanceLock();
        SetDataFileReplaceable(true);
    }

    // Every damaged file under a file-size limit that stops its copy.
    void UnderTheLimit()
    {
        struct TCase
        {
            TDamaged Damaged;
            rlim_t Limit;
        };
        const TCase cases[] = {
            {LastPiece, 1000},
            {LastPieceOlder, 8 * 1024},
            {Earlier, 3 << 19},
            {EarlierOlder, 20 * 1024},
        };
        for (const TCase &c : cases) {
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            StartOnDamagedFile(
                c.Damaged,
                [&] {
                    rlimit limit = old;
                    limit.rlim_cur = c.Limit;
                    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                },
                [&] { setrlimit(RLIMIT_FSIZE, &old); }, EFBIG, "AdviceFileSizeLimit");
        }
    }

    // Every damaged file on a disk with no room for its copy: a small tmpfs under the data
    // folder, in a mount namespace of this process alone.
    void OnAFullDisk()
    {
        const QByteArray folder = QFile::encodeName(Dir.file("data"));
        ASSERT_TRUE(QDir().mkpath(Dir.file("data")));
        ASSERT_TRUE(testsupport::MountSmallDisk(Dir.file("data"), "8m"));
        const QString filler = DataFile(QStringLiteral("wypelnienie"));
        for (const TDamaged &c : {LastPiece, LastPieceOlder, Earlier, EarlierOlder}) {
            StartOnDamagedFile(
                c,
                [&] {
                    // The disk filled up to a page for the lock and one for the copy.
                    struct statvfs disk = {};
                    ASSERT_EQ(statvfs(folder.constData(), &disk), 0);
                    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_bsize);
                    const qint64 leave = 2 * qint64(disk.f_bsize);
                    ASSERT_GT(free, leave);
                    Dir.write("data/wypelnienie", QByteArray(free - leave, 'x'));
                },
                [&] { QFile::remove(filler); }, ENOSPC, "AdviceDiskFull");
        }
    }

    // Whether this process may mount a disk of its own in a namespace of its own.
    bool MayMount()
    {
        QDir().mkpath(Dir.file("probe"));
        return testsupport::MayMountSmallDisk(Dir.file("probe"));
    }
};

} // namespace

TEST_F(CopyAside, ACopyTheFileSizeLimitStopsKeepsTheDamagedFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild([this] { UnderTheLimit(); }), ::testing::ExitedWithCode(0), "");
}

TEST_F(CopyAside, ACopyAFullDiskStopsKeepsTheDamagedFile)
{
    if (!MayMount())
        GTEST_SKIP() << "no right to mount a small disk in a namespace of its own";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild([this] { OnAFullDisk(); }), ::testing::ExitedWithCode(0), "");
}
