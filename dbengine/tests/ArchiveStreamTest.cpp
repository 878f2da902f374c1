// Archives go to and come from their files without a whole copy of the company in memory:
// what a real address-space limit and a real file-size limit do to a save, a backup and an open.

#include "StoreTestModel.h"

#include "Dbappcommonszip.h"
#include "HugePageHeap.h"
#include "ProcessMemory.h"
#include "UserDataFile.h"
#include "base/Clock.h"
#include "testsupport/CappedChild.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sys/resource.h>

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

// A pattern whose every byte depends on its place, so that a piece read out of order shows.
QByteArray Pattern(qsizetype ASize)
{
    QByteArray data(ASize, Qt::Uninitialized);
    quint32 x = 12345;
    for (qsizetype i = 0; i < ASize; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = static_cast<char>(x >> 24);
    }
    return data;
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
    ASSERT_EQ("ok", testsupport::InChild([&] {
                        TTestStore source;
                        Fill(source, Children);
                        source.SaveArchiveToFile(company, false);
                        return QByteArray("ok");
                    }).Bytes.toStdString());
    const qint64 plainSize = QFileInfo(company).size();
    ASSERT_GT(plainSize, qint64(20) << 20);
    FDir.write("trevio.bak", "the old data file");
    FDir.write("backup.bck", "the old backup");

    // The limit is the memory's business here, not the size check's.
    SetMaxUnzippedSize(qint64(1) << 40);
    const testsupport::TChildAnswer answer = testsupport::InChild([&] {
        TTestStore store;
        store.RestoreArchiveFromFile(company);
        if (store.GetObjectCount(TestModel::ChildType) != Children)
            return QByteArray("the company did not open whole");
        // A few megabytes beside the open company, far less than its archive.
        if (!testsupport::CapHeldMemory(RLIMIT_AS, qint64(8) << 20))
            return QByteArray("setrlimit failed");
        store.SaveArchiveToFile(FDir.file("trevio.bak"), false);
        store.SaveArchiveToFile(FDir.file("backup.bck"), true);
        return QByteArray("ok");
    });
    ASSERT_EQ("ok", answer.Bytes.toStdString());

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

// A company that opens under a real cap on the address space is saved under that cap, plain
// and zipped: the writer's limit is the whole of what the process may have, not the room the
// open company leaves, which its archive would not fit.
TEST_F(ArchiveStreams, ACompanyThatOpensUnderACapIsSavedUnderIt)
{
    if (!CLibraryHeap)
        GTEST_SKIP() << "the address space is the sanitizer's";
    constexpr int Children = 100000;
    const QString company = FDir.file("trevio.dat");
    TTestStore source;
    Fill(source, Children);
    source.SaveArchiveToFile(company, false);
    const qint64 plain = QFileInfo(company).size();
    const qint64 need = RestoreMemoryNeed(plain);
    const testsupport::TChildAnswer answer = testsupport::InChild([&] {
        TTestStore store;
        // Room for the open and a quarter more, as a machine that just opens it would have.
        if (!testsupport::CapHeldMemory(RLIMIT_AS, need + need / 4))
            return QByteArray("setrlimit failed");
        store.RestoreArchiveFromFile(company);
        if (store.GetObjectCount(TestModel::ChildType) != Children)
            return QByteArray("the company did not open whole");
        if (LargestRestorable(ProcessMemoryRoom()) >= plain)
            return QByteArray("the open company left room for its archive: the cap shows nothing");
        store.SaveArchiveToFile(FDir.file("trevio.bak"), false);
        store.SaveArchiveToFile(FDir.file("backup.bck"), true);
        return QByteArray("ok");
    });
    ASSERT_EQ("ok", answer.Bytes.toStdString());
    const QByteArray expected = Snapshot(source, true);
    for (const char *name : {"trevio.bak", "backup.bck"}) {
        SCOPED_TRACE(name);
        TTestStore target;
        target.RestoreArchiveFromFile(FDir.file(name));
        EXPECT_TRUE(Snapshot(target, true) == expected);
    }
}

// A plain archive is read into one buffer of the file's size: under a cap that leaves a few
// megabytes beside the file's size, the whole file is read, where a buffer grown piece by
// piece would outgrow the cap.
TEST_F(ArchiveStreams, APlainArchiveIsReadIntoABufferOfItsSize)
{
    if (!CLibraryHeap)
        GTEST_SKIP() << "the address space is the sanitizer's";
    // Past a power of two: a buffer that grows doubles its size past the file's.
    const QByteArray content = Pattern((qsizetype(40) << 20) + 12345);
    FDir.write("trevio.dat", content);
    // The read's memory is the test's business here, not the size check's.
    SetMaxUnzippedSize(qint64(1) << 40);
    const testsupport::TChildAnswer answer =
        testsupport::UnderMemoryCap(RLIMIT_AS, content.size() + (qint64(8) << 20), [&] {
            TTestStore store;
            QBuffer archive;
            store.LoadArchiveFile(FDir.file("trevio.dat"), archive);
            if (archive.pos() != 0 || archive.size() != content.size())
                return QByteArray("read ") + QByteArray::number(archive.size()) + " bytes at "
                       + QByteArray::number(archive.pos());
            return QByteArray(archive.data() == content ? "ok" : "read other bytes");
        });
    EXPECT_EQ("ok", answer.Bytes.toStdString());
}
