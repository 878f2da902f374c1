// Archives near the reader's limit, hostile ones, and what a look at an archive reads.

#include "StoreTestModel.h"

#include "Dbappcommonsdateutils.h"
#include "Dbappcommonszip.h"
#include "HugePageHeap.h"
#include "ProcessMemory.h"
#include "base/Clock.h"
#include "dbengine/Dataexchangecore.h"
#include "testsupport/CappedChild.h"
#include "testsupport/TempDir.h"
#include "testsupport/ZippedBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <new>

using namespace Dbstorage;
using namespace StoreTestModel;

namespace {

// The reader's limit set for one scope; 0 keeps the machine's.
struct ScopedLimit
{
    explicit ScopedLimit(qint64 ALimit) { SetMaxUnzippedSize(ALimit); }
    ~ScopedLimit() { SetMaxUnzippedSize(0); }
};

// Children with names that pack about as well as a real database does.
void Fill(TTestStore &AStore, int AChildren)
{
    quint32 x = 12345;
    for (int i = 0; i < AChildren; ++i) {
        x = x * 1103515245u + 12345u;
        TestModel::TChild child;
        child.Name = QStringLiteral("dziecko %1 zażółć %2").arg(i).arg(x, 8, 16, QLatin1Char('0'));
        AStore.InsertObject(&child);
    }
}

// The writer's entry limit set for one scope; 0 keeps the format's.
struct ScopedEntryLimit
{
    explicit ScopedEntryLimit(qint64 ALimit) { SetMaxZipEntrySize(ALimit); }
    ~ScopedEntryLimit() { SetMaxZipEntrySize(0); }
};

QByteArray Zipped(const QByteArray &AContent)
{
    return testsupport::ZippedBytes(AContent);
}

class ArchiveSizes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::SetFixed(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        Fill(FSource, 2000);
        QBuffer plain;
        plain.open(QIODevice::ReadWrite);
        FSource.WriteArchive(plain, false);
        FPlain = plain.data();
    }
    void TearDown() override { Clock::Release(); }

    Scope FModel;
    TTestStore FSource;
    QByteArray FPlain;
    testsupport::TempDir FDir;
};

} // namespace

// At every limit around the archive's size, plain or compressed: the writer refuses before
// the file is touched, or the reader gives back every table; never written, then refused.
// The memory's limit holds for both; the ZIP format's entry limit for a ZIP archive only.
TEST_F(ArchiveSizes, WhatTheWriterWritesTheReaderRestores)
{
    const qint64 size = FPlain.size();
    for (const bool entryLimit : {false, true})
        for (const bool compress : {false, true})
            for (const qint64 limit : {size - 1, size, size + 1}) {
                SCOPED_TRACE(testing::Message() << (entryLimit ? "entry limit, " : "memory limit, ")
                                                << (compress ? "zip" : "plain") << ", limit " << limit - size);
                const ScopedLimit memory(entryLimit ? 0 : limit);
                const ScopedEntryLimit entry(entryLimit ? limit : 0);
                const bool refused = limit < size && (compress || !entryLimit);
                FDir.write("backup.bck", "the old backup");
                try {
                    FSource.SaveArchiveToFile(FDir.file("backup.bck"), compress);
                } catch (const EArchiveTooLarge &e) {
                    EXPECT_TRUE(refused);
                    EXPECT_EQ(size, e.Size);
                    EXPECT_EQ(limit, e.Limit);
                    EXPECT_EQ(QByteArray("the old backup"), FDir.read("backup.bck"));
                    continue;
                } catch (const Exception &e) {
                    ADD_FAILURE() << "refused otherwise: " << e.what();
                    continue;
                }
                EXPECT_FALSE(refused) << "written past the limit";
                TTestStore target;
                TArchiveInformation information;
                EXPECT_NO_THROW(target.ReadArchiveFileInformation(FDir.file("backup.bck"), information));
                EXPECT_NO_THROW(target.RestoreArchiveFromFile(FDir.file("backup.bck")));
                EXPECT_EQ(Snapshot(FSource, true).toHex(), Snapshot(target, true).toHex());
            }
}

// Each refusal says why: too large for this machine, damaged, or no archive of the program;
// and the database stays as it was.
TEST_F(ArchiveSizes, RefusalsCarryTheirReason)
{
    enum TReason {
        TooLarge,
        Damaged,
        Foreign
    };
    QByteArray cut = Zipped(FPlain);
    cut.chop(cut.size() / 2);
    // An entry that states the size of a small archive and inflates to the whole one.
    QByteArray lying = Zipped(FPlain);
    qToLittleEndian<quint32>(100, lying.data() + 22);
    qToLittleEndian<quint32>(100, lying.data() + lying.indexOf(QByteArray("PK\x01\x02", 4)) + 24);
    struct Row
    {
        const char *Case;
        QByteArray File;
        qint64 Limit;
        TReason Reason;
        bool SeenInTheHead;
    };
    const Row rows[] = {
        {"plain, past the memory", FPlain, FPlain.size() - 1, TooLarge, true},
        {"zip, past the memory", Zipped(FPlain), FPlain.size() - 1, TooLarge, true},
        {"zip cut in half", cut, 0, Damaged, true},
        // Its head reads well; the rest shows the lie.
        {"zip that states less than it holds", lying, 0, Damaged, false},
        {"plain, cut inside its token", FPlain.left(10), 0, Damaged, true},
        {"text", QByteArray("To nie jest archiwum programu."), 0, Foreign, true},
        {"zip of a text", Zipped(QByteArray("To nie jest archiwum programu.").repeated(10)), 0, Foreign, true},
    };
    TTestStore target;
    Fill(target, 3);
    const QByteArray before = Snapshot(target);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        FDir.write("archive.bck", r.File);
        const ScopedLimit limit(r.Limit);
        for (const bool restore : {false, true}) {
            SCOPED_TRACE(restore ? "restore" : "information");
            try {
                TArchiveInformation information;
                if (restore)
                    target.RestoreArchiveFromFile(FDir.file("archive.bck"));
                else
                    target.ReadArchiveFileInformation(FDir.file("archive.bck"), information);
                if (restore || r.SeenInTheHead)
                    ADD_FAILURE() << "no exception";
            } catch (const EArchiveTooLarge &e) {
                EXPECT_EQ(TooLarge, r.Reason) << e.what();
                EXPECT_EQ(FPlain.size(), e.Size);
            } catch (const EForeignArchive &) {
                EXPECT_EQ(Foreign, r.Reason);
            } catch (const ECorruptedStorage &) {
                EXPECT_EQ(Damaged, r.Reason);
            }
            EXPECT_EQ(before, Snapshot(target));
        }
    }
}

// Looking at an archive's date reads its head, whatever the archive's size.
TEST_F(ArchiveSizes, TheInformationOfALargeArchiveReadsItsHeadOnly)
{
    TTestStore large;
    Fill(large, 150000);
    large.SaveArchiveToFile(FDir.file("plain.bck"), false);
    large.SaveArchiveToFile(FDir.file("zip.bck"), true);
    ASSERT_GT(FDir.read("zip.bck").size(), 1 << 20);
    ASSERT_GT(FDir.read("plain.bck").size(), 1 << 20);
    for (const char *name : {"plain.bck", "zip.bck"}) {
        SCOPED_TRACE(name);
        TTestStore target;
        TArchiveInformation information;
        const qint64 before = ArchiveFileBytesRead();
        target.ReadArchiveFileInformation(FDir.file(name), information);
        EXPECT_GT(128 * 1024, ArchiveFileBytesRead() - before);
        EXPECT_EQ(QByteArray("TV100MRV09_BCK"), information.Token);
        EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))), information.Date);
        // The restore reads it all.
        const qint64 restoreBefore = ArchiveFileBytesRead();
        target.RestoreArchiveFromFile(FDir.file(name));
        EXPECT_LE(QFileInfo(FDir.file(name)).size(), ArchiveFileBytesRead() - restoreBefore);
        EXPECT_EQ(Snapshot(large, true).toHex(), Snapshot(target, true).toHex());
    }
}

namespace {

enum TRestoreEnd {
    Restored,
    Refused,
    RanOut,
    Failed
};

const char *EndName(int AEnd)
{
    static const char *const Names[] = {"restored", "refused", "ran out of memory", "failed otherwise"};
    return AEnd >= 0 && AEnd <= Failed ? Names[AEnd] : "no answer";
}

// In a child process whose address space is capped at what it holds plus AExtra (ulimit -v),
// the store restores the file over its own tables; how that ended.
int RestoreUnderCap(TTestStore &AStore, const QString &AFile, qint64 AExtra, int AChildren)
{
    const testsupport::TChildAnswer answer = testsupport::UnderMemoryCap(RLIMIT_AS, AExtra, [&] {
        int end = Failed;
        try {
            AStore.RestoreArchiveFromFile(AFile);
            end = AStore.GetObjectCount(TestModel::ChildType) == AChildren ? Restored : Failed;
        } catch (const EArchiveOutOfMemory &) {
            end = RanOut;
        } catch (const EArchiveTooLarge &) {
            end = Refused;
        } catch (const std::bad_alloc &) {
            end = RanOut;
        } catch (...) {
        }
        return testsupport::ValueBytes(end);
    });
    int end = -1;
    return testsupport::ReadValue(answer, end) ? end : -1;
}

} // namespace

// Under a real cap on the address space, over an open company: a restore that the check
// accepts completes, one whose memory is not there beside what the process holds is refused
// before it starts, and none runs out on the way.
TEST_F(ArchiveSizes, UnderARealCapAnAcceptedRestoreCompletes)
{
    if (!CLibraryHeap)
        GTEST_SKIP() << "the sanitizer's heap keeps freed memory in quarantine: its address space is not a restore's";
    constexpr int Children = 40000;
    TTestStore open;
    Fill(open, Children);
    open.SaveArchiveToFile(FDir.file("plain.bck"), false);
    open.SaveArchiveToFile(FDir.file("zip.bck"), true);
    const qint64 plain = QFileInfo(FDir.file("plain.bck")).size();
    ASSERT_GT(plain, 1 << 20);
    const qint64 need = RestoreMemoryNeed(plain);
    struct Row
    {
        const char *Case;
        qint64 Extra;
        int End; // -1: restored or refused, never out of memory
    };
    const Row rows[] = {
        {"half of what it takes", need / 2, Refused},
        {"a little less than it takes", need - (1 << 20), Refused},
        {"about what it takes", need + (1 << 20), -1},
        {"a quarter more than it takes", need + need / 4, Restored},
    };
    for (const char *name : {"plain.bck", "zip.bck"})
        for (const Row &r : rows) {
            SCOPED_TRACE(testing::Message() << name << ", " << r.Case);
            const int end = RestoreUnderCap(open, FDir.file(name), r.Extra, Children);
            if (r.End >= 0) {
                EXPECT_STREQ(EndName(r.End), EndName(end));
            } else {
                EXPECT_TRUE(end == Restored || end == Refused) << EndName(end);
            }
        }
}

// A file that cannot be opened or read is named with the reason in Polish, by the archive
// reader, its header reader and the CSV files alike.
TEST_F(ArchiveSizes, FilesThatCannotBeReadOrWrittenSayWhyInPolish)
{
    const QString folder = FDir.file(QStringLiteral("kopia.bck"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = FDir.file(QStringLiteral("brak/dane.csv"));
    const QString opened = QStringLiteral("Nie można otworzyć pliku „%1”: pod tą nazwą jest folder.").arg(folder);
    const struct
    {
        const char *Name;
        std::function<void()> Work;
        QString Text;
    } rows[] = {
        {"restore", [&] { FSource.RestoreArchiveFromFile(folder); }, opened},
        {"information",
         [&] {
             TArchiveInformation information;
             FSource.ReadArchiveFileInformation(folder, information);
         },
         opened},
        {"CSV read", [&] { Dataexchange::LoadCsvFile(folder); }, opened},
        {"CSV write", [&] { Dataexchange::SaveCsvFile(missing, {QByteArray("a;b")}); },
         QStringLiteral("Nie można utworzyć pliku „%1”: folder nie istnieje.").arg(missing)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            row.Work();
            ADD_FAILURE() << "no failure";
        } catch (const Exception &e) {
            EXPECT_EQ(row.Text, e.Message());
        }
    }
}
