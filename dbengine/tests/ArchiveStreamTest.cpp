// Archives go to and come from their files without a whole copy of the company in memory:
// what a real address-space limit and a real file-size limit do to a save, a backup and an open.

#include "StoreTestModel.h"

#include "Dbappcommonszip.h"
#include "HugePageHeap.h"
#include "UserDataFile.h"
#include "base/Clock.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Dbstorage;
using namespace StoreTestModel;

namespace {

// Children whose names pack about as well as a real database does; each adds about 250
// bytes to the archive.
void Fill(TTestStore &AStore, int AChildren)
{
    QString text;
    quint32 x = 12345;
    while (text.size() < 256 * 1024) {
        x = x * 1103515245u + 12345u;
        text += QStringLiteral("podróż %1; ").arg(x, 8, 16, QLatin1Char('0'));
    }
    for (int i = 0; i < AChildren; ++i) {
        TestModel::TChild child;
        child.Name = QString::number(i) + text.mid(static_cast<qsizetype>(i * 2347u % (250u * 1024)), 230);
        AStore.InsertObject(&child);
    }
}

// The address space this process has mapped now, in bytes (VmSize).
qint64 AddressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Runs AJob in a child process, so that what it takes from the heap stays out of this one;
// the job returns an empty text when it went well, else what failed. The child's answer,
// or why it gave none.
QString InChild(const std::function<QString()> &AJob)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        QByteArray answer;
        try {
            answer = AJob().toUtf8();
        } catch (const Exception &e) {
            answer = e.Message().toUtf8();
        } catch (const std::exception &e) {
            answer = e.what();
        }
        if (answer.isEmpty())
            answer = "ok";
        [[maybe_unused]] const auto written = write(pipeEnds[1], answer.constData(), static_cast<size_t>(answer.size()));
        _exit(0);
    }
    close(pipeEnds[1]);
    QByteArray answer;
    char piece[512];
    for (ssize_t n; (n = read(pipeEnds[0], piece, sizeof piece)) > 0;)
        answer.append(piece, n);
    close(pipeEnds[0]);
    if (child < 0)
        return QStringLiteral("no child process");
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return QStringLiteral("the child died (status %1)").arg(status);
    return QString::fromUtf8(answer);
}

// Limits this process's address space to what it maps now and AExtra bytes more.
bool LimitAddressSpace(qint64 AExtra)
{
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(AddressSpace() + AExtra);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

class ArchiveStreams : public ::testing::Test
{
protected:
    void SetUp() override { Clock::SetFixed(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))); }
    void TearDown() override
    {
        Clock::Release();
        SetMaxUnzippedSize(0);
    }

    Scope FModel;
    testsupport::TempDir FDir;
};

} // namespace

// An open company is saved and backed up with little memory beside it: no copy of the
// archive is built in memory. What was written reads back as the company, by this program
// and by unzip.
TEST_F(ArchiveStreams, AnOpenCompanyIsSavedAndBackedUpWithoutACopyInMemory)
{
    // The sanitizer's shadow memory is address space no limit can leave room for.
    if (!CLibraryHeap)
        GTEST_SKIP() << "the address space is the sanitizer's";
    constexpr int Children = 100000;
    const QString company = FDir.file("trevio.dat");
    ASSERT_EQ(QStringLiteral("ok"), InChild([&]() -> QString {
                  TTestStore source;
                  Fill(source, Children);
                  source.SaveArchiveToFile(company, false);
                  return QString();
              }));
    const qint64 plainSize = QFileInfo(company).size();
    ASSERT_GT(plainSize, qint64(20) << 20);
    FDir.write("trevio.bak", "the old data file");
    FDir.write("backup.bck", "the old backup");

    // The limit is the memory's business here, not the size check's.
    SetMaxUnzippedSize(qint64(1) << 40);
    const QString answer = InChild([&]() -> QString {
        TTestStore store;
        store.RestoreArchiveFromFile(company);
        if (store.GetObjectCount(TestModel::ChildType) != Children)
            return QStringLiteral("the company did not open whole");
        // A few megabytes beside the open company, far less than its archive.
        if (!LimitAddressSpace(qint64(8) << 20))
            return QStringLiteral("setrlimit failed");
        store.SaveArchiveToFile(FDir.file("trevio.bak"), false);
        store.SaveArchiveToFile(FDir.file("backup.bck"), true);
        return QString();
    });
    ASSERT_EQ("ok", answer.toStdString());

    TTestStore opened;
    opened.RestoreArchiveFromFile(company);
    const QByteArray expected = Snapshot(opened, true);
    EXPECT_EQ(plainSize, QFileInfo(FDir.file("trevio.bak")).size());
    for (const char *name : {"trevio.bak", "backup.bck"}) {
        SCOPED_TRACE(name);
        TTestStore target;
        target.RestoreArchiveFromFile(FDir.file(name));
        EXPECT_TRUE(Snapshot(target, true) == expected);
    }
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        return;
    QProcess process;
    process.start(unzip, {QStringLiteral("-p"), FDir.file("backup.bck")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(0, process.exitCode()) << process.readAllStandardError().constData();
    const QByteArray unpacked = process.readAllStandardOutput();
    QFile plain(FDir.file("trevio.bak"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plainSize, unpacked.size());
    // The header differs in its date only.
    EXPECT_TRUE(unpacked.mid(22) == plain.readAll().mid(22)) << "unzip reads another archive";
}

// The disk refuses the file part way through: the user reads which file and why, the old
// file stays whole, and no part of the new one is left beside it.
TEST_F(ArchiveStreams, AWriteThatFailsPartWayLeavesTheOldFileWhole)
{
    TTestStore source;
    Fill(source, 4000);
    for (const bool compress : {false, true}) {
        source.SaveArchiveToFile(FDir.file("size.bck"), compress);
        const auto size = static_cast<rlim_t>(QFileInfo(FDir.file("size.bck")).size());
        QFile::remove(FDir.file("size.bck"));
        ASSERT_GT(size, rlim_t(256 * 1024));
        // In the header, part way, and a few bytes short of the end (where a ZIP archive's
        // header is filled in).
        for (const rlim_t limit : {rlim_t(20), size / 2, size - 10}) {
            SCOPED_TRACE(testing::Message() << (compress ? "zip, " : "plain, ") << limit << " of " << size << " bytes");
            FDir.write("target.bck", "the old file");
            QString message;
            {
                const testsupport::ScopedFileSizeLimit scoped(limit);
                ASSERT_TRUE(scoped.Set());
                try {
                    source.SaveArchiveToFile(FDir.file("target.bck"), compress);
                } catch (const Exception &e) {
                    message = e.Message();
                }
            }
            EXPECT_EQ(FileWriteErrorText(FDir.file("target.bck"), EFBIG, QString()).toStdString(), message.toStdString());
            EXPECT_EQ(QByteArray("the old file"), FDir.read("target.bck"));
            EXPECT_EQ(QStringList{QStringLiteral("target.bck")}, QDir(FDir.path()).entryList(QDir::Files));
        }
    }
}
