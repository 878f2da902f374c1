// Backups, restores and saves when the process's memory is capped or runs out: refused or
// ended in the program's Polish words, with the open company as it was.

#include "OwnWords.h"
#include "ProcessMemorySeam.h"
#include "ShellMainTestSupport.h"

#include "backup/windows/BackupForm.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonszip.h"
#include "core/ProcessMemory.h"
#include "dbengine/Dbstoragecore.h"
#include "shell/GuardedApplication.h"
#include "shell/core/AppCommons.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <new>
#include <stdexcept>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// A size as the program's messages give it, rounded up.
QString SizeUp(qint64 ABytes)
{
    if (ABytes < 1024)
        return QStringLiteral("%1 B").arg(ABytes);
    return QStringLiteral("%1 KB").arg((ABytes + 1023) / 1024);
}

QString FileLine(const QString &APath)
{
    return GTL_LngStrW("BACKUPWND", "ArchiveFileName", APath);
}

class RestoreMemory : public StartedProgramTest
{
protected:
    // The numbers of the trips under the ids the company has given so far.
    static QStringList TripNumbers()
    {
        QStringList numbers;
        auto *store = Dbstorage::TvTripDBStorage();
        // Ids go on from earlier companies of the same run, so they are looked for until
        // every trip is found.
        const auto count = Trips();
        for (std::uint32_t id = 1; numbers.size() < count && id < (1u << 24); ++id) {
            if (!store->ObjectExists(26, id))
                continue;
            TTrip trip;
            trip.SetId(id);
            store->ReadObject(&trip);
            numbers << trip.SeqNo;
        }
        return numbers;
    }

    // Runs AWork on the backup window as the main window's menu opens it.
    void OnBackupWindow(const std::function<void(TBackupWnd &)> &AWork)
    {
        TScriptedModalRunner runner;
        runner.Expect("TBackupWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TBackupWnd *>(AForm);
                          ASSERT_NE(wnd, nullptr);
                          AWork(*wnd);
                          wnd->BClose->click();
                      }));
        Wnd->ABackup->trigger();
        EXPECT_EQ(runner.Pending(), 0);
    }

    // Writes a database backup through the window; the texts of the boxes it showed.
    static QStringList Backup(TBackupWnd &AWnd, const QString &APath, bool ACompress)
    {
        AWnd.PGC->setCurrentWidget(AWnd.TSBackup);
        AWnd.RBDatabase->click();
        if (AWnd.CBCompress->isChecked() != ACompress)
            AWnd.CBCompress->click();
        AWnd.EDestinationFile->setText(APath);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        AWnd.BBackup->click();
        QStringList texts;
        for (const auto &shown : boxes.Shown())
            texts << shown.Request.Text;
        return texts;
    }

    // Chooses the file on the restore page; the texts of the boxes shown meanwhile.
    static QStringList Choose(TBackupWnd &AWnd, const QString &APath)
    {
        TScriptedFileDialogs dialogs;
        dialogs.Answer(APath);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        AWnd.PGC->setCurrentWidget(AWnd.TSRestore);
        AWnd.SBSourceFile->click();
        QStringList texts;
        for (const auto &shown : boxes.Shown())
            texts << shown.Request.Text;
        boxes.ExpectNoUnused();
        return texts;
    }

    // The archive's plain size as its file states it.
    static qint64 PlainSize(const QString &APath)
    {
        QFile file(APath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return IsZipStream(file) ? StatedUnzippedSize(file) : file.size();
    }
};

} // namespace

// A backup whose restore would need more than the process can have is refused when it is
// chosen, before the question, with the file and the sizes; one whose restore just fits is
// taken. Plain or zipped alike.
TEST_F(RestoreMemory, ARestoreThatCannotHaveItsMemoryIsRefusedBeforeTheQuestion)
{
    for (int i = 1; i <= 40; ++i)
        AddTrip(QStringLiteral("%1/2024").arg(i));
    TMemory memory(Plenty);
    OnBackupWindow([&](TBackupWnd &AWnd) {
        for (const bool zip : {true, false}) {
            SCOPED_TRACE(zip ? "zip" : "plain");
            const QString path = Dir.file(zip ? QStringLiteral("kopia-zip.bck") : QStringLiteral("kopia.bck"));
            ASSERT_EQ(Backup(AWnd, path, zip), QStringList{GTL_LngStrW("BACKUPWND", "CreatedSuccessfully")});
            const qint64 plain = PlainSize(path);
            ASSERT_GT(plain, 1024);

            // More than the archive itself, less than its restore takes.
            memory.Set(RestoreMemoryNeed(plain) - 1);
            const QStringList refused = Choose(AWnd, path);
            ASSERT_EQ(refused.size(), 1) << "chosen without a word";
            const QString text = refused.at(0);
            EXPECT_TRUE(text.startsWith(GTL_LngStrW("BACKUPWND", "ErrorArchiveTooLarge", QString()).trimmed()))
                << text.toStdString();
            EXPECT_TRUE(text.contains(SizeUp(plain))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(FileLine(path))) << text.toStdString();
            ExpectOwnWords(text);
            EXPECT_NE(AWnd.ESourceFile->text(), path) << "taken for a restore";

            memory.Set(RestoreMemoryNeed(plain));
            EXPECT_EQ(Choose(AWnd, path), QStringList());
            EXPECT_EQ(AWnd.ESourceFile->text(), path);
            EXPECT_TRUE(AWnd.BRestore->isEnabled());
        }
    });
}

// Memory that runs out while a chosen backup is looked at is told in the program's words, with
// the file, and the backup is not taken for a restore.
TEST_F(RestoreMemory, MemoryThatRunsOutAtTheLookIsToldInPolish)
{
    AddTrip(QStringLiteral("1/2024"));
    TMemory memory(Plenty);
    OnBackupWindow([&](TBackupWnd &AWnd) {
        for (const bool zip : {true, false}) {
            SCOPED_TRACE(zip ? "zip" : "plain");
            const QString path = Dir.file(zip ? QStringLiteral("kopia-zip.bck") : QStringLiteral("kopia.bck"));
            ASSERT_EQ(Backup(AWnd, path, zip), QStringList{GTL_LngStrW("BACKUPWND", "CreatedSuccessfully")});
            memory.RunOutOnce();
            const QStringList texts = Choose(AWnd, path);
            EXPECT_TRUE(memory.RanOut());
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(texts.at(0).toStdString(),
                      (GTL_LngStrW("ERRORTEXTS", "ErrorOutOfMemory") + QStringLiteral("\n\n") + FileLine(path))
                          .toStdString());
            ExpectOwnWords(texts.at(0));
            EXPECT_NE(AWnd.ESourceFile->text(), path) << "taken for a restore";
        }
    });
}

// Memory that runs out in a restore after "Tak" ends in the program's words, with the file
// and the sizes, and the open company stays as it was.
TEST_F(RestoreMemory, MemoryThatRunsOutInARestoreLeavesTheCompanyWhole)
{
    AddTrip(QStringLiteral("1/2024"));
    AddTrip(QStringLiteral("2/2024"));
    TMemory memory(Plenty);
    OnBackupWindow([&](TBackupWnd &AWnd) {
        for (const bool zip : {true, false}) {
            SCOPED_TRACE(zip ? "zip" : "plain");
            const QString path = Dir.file(zip ? QStringLiteral("kopia-zip.bck") : QStringLiteral("kopia.bck"));
            ASSERT_EQ(Backup(AWnd, path, zip), QStringList{GTL_LngStrW("BACKUPWND", "CreatedSuccessfully")});
            AddTrip(QStringLiteral("%1/2024").arg(Trips() + 1));
            const QStringList before = TripNumbers();
            ASSERT_EQ(before.size(), Trips());
            ASSERT_EQ(Choose(AWnd, path), QStringList());

            memory.RunOutOnce();
            TScriptedMessageBoxes boxes;
            boxes.Answer(IDYES).Answer(IDOK);
            AWnd.BRestore->click();
            EXPECT_TRUE(memory.RanOut());
            ASSERT_EQ(boxes.Shown().size(), 2);
            EXPECT_EQ(boxes.Shown().at(0).Request.Text, GTL_LngStrW("BACKUPWND", "DataRestoreWarning"));
            const QString text = boxes.Shown().at(1).Request.Text;
            const QString reason = GTL_LngStrW("DBSERVER", "ErrorArchiveOutOfMemoryToRead");
            EXPECT_TRUE(text.contains(reason.left(reason.indexOf(QLatin1Char(':'))))) << text.toStdString();
            EXPECT_TRUE(text.contains(SizeUp(PlainSize(path)))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(FileLine(path))) << text.toStdString();
            ExpectOwnWords(text);
            EXPECT_EQ(TripNumbers(), before);
        }
    });
}

// Memory that runs out while a backup is made: the program's words with the file and what
// was written, and the file that stood there stays.
TEST_F(RestoreMemory, MemoryThatRunsOutInABackupKeepsTheOldFile)
{
    AddTrip(QStringLiteral("1/2024"));
    TMemory memory(Plenty);
    QBuffer plainArchive;
    plainArchive.open(QIODevice::ReadWrite);
    Dbstorage::TvTripDBStorage()->WriteArchive(plainArchive, false);
    const qint64 plain = plainArchive.size();
    OnBackupWindow([&](TBackupWnd &AWnd) {
        for (const bool zip : {true, false}) {
            SCOPED_TRACE(zip ? "zip" : "plain");
            const QString path = Dir.write(QStringLiteral("stara.bck"), "the old backup");
            memory.RunOutOnce();
            const QStringList texts = Backup(AWnd, path, zip);
            EXPECT_TRUE(memory.RanOut());
            ASSERT_EQ(texts.size(), 1);
            const QString text = texts.at(0);
            EXPECT_TRUE(text.startsWith(GTL_LngStrW("BACKUPWND", "ErrorArchiveNotCreated", QString()).trimmed()))
                << text.toStdString();
            const QString reason = GTL_LngStrW("DBSERVER", "ErrorArchiveOutOfMemoryToWrite");
            EXPECT_TRUE(text.contains(reason.left(reason.indexOf(QLatin1Char(':'))))) << text.toStdString();
            EXPECT_TRUE(text.contains(SizeUp(plain))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(FileLine(path))) << text.toStdString();
            ExpectOwnWords(text);
            EXPECT_EQ(Dir.read(QStringLiteral("stara.bck")), QByteArray("the old backup"));
        }
    });
}

// Memory that runs out while the data file is saved at the close: the question names the
// file and the reason in the program's words, and the file on disk stays.
TEST_F(RestoreMemory, MemoryThatRunsOutInTheSaveAtCloseIsToldInPolish)
{
    AddTrip(QStringLiteral("1/2024"));
    ASSERT_TRUE(SaveDataFile(true));
    const QString path = MultiStorage()->GetDataDirectory() + MyApp()->DataFile();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    AddTrip(QStringLiteral("2/2024"));

    TMemory memory(Plenty);
    memory.RunOutOnce();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    EXPECT_FALSE(QueryCloseApplication());
    EXPECT_TRUE(memory.RanOut());
    ASSERT_EQ(boxes.Shown().size(), 1);
    const QString text = boxes.Shown().at(0).Request.Text;
    const QString reason = GTL_LngStrW("DBSERVER", "ErrorArchiveOutOfMemoryToWrite");
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_TRUE(text.contains(reason.left(reason.indexOf(QLatin1Char(':'))))) << text.toStdString();
    ExpectOwnWords(text);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    EXPECT_EQ(Trips(), 2);
}

// The last guard never shows what a library or the runtime says: memory that ran out and
// failures of no text of the program's get the program's Polish words.
TEST_F(RestoreMemory, TheLastGuardSpeaksPolish)
{
    struct Row
    {
        const char *Case;
        std::function<bool()> Work;
        QByteArray Key;
    };
    const Row rows[] = {
        {"out of memory", []() -> bool { throw std::bad_alloc(); }, "ErrorOutOfMemory"},
        {"a library's English", []() -> bool { throw std::runtime_error("basic_string::_M_create"); },
         "ErrorUnexpected"},
        {"no exception at all", []() -> bool { throw 42; }, "ErrorUnexpected"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        EXPECT_FALSE(TGuardedApplication::Guard(r.Work));
        ASSERT_EQ(boxes.Shown().size(), 1);
        const QString text = boxes.Shown().at(0).Request.Text;
        EXPECT_EQ(text.toStdString(), GTL_LngStrW("ERRORTEXTS", r.Key).toStdString());
        EXPECT_FALSE(text.isEmpty());
    }
}

// A copy for the remote storage that this machine could not read back, or whose making ran
// out of memory, is refused in the program's words through the last guard, as the storage
// window's request meets it.
TEST_F(RestoreMemory, ACopyForTheRemoteStorageIsRefusedInPolish)
{
    AddTrip(QStringLiteral("1/2024"));
    QBuffer plainArchive;
    plainArchive.open(QIODevice::ReadWrite);
    Dbstorage::TvTripDBStorage()->WriteArchive(plainArchive, false);
    const qint64 plain = plainArchive.size();
    TMemory memory(Plenty);
    for (const bool runOut : {false, true}) {
        SCOPED_TRACE(runOut ? "out of memory" : "too large");
        SetMaxUnzippedSize(runOut ? 0 : plain - 1);
        if (runOut)
            memory.RunOutOnce();
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        EXPECT_FALSE(TGuardedApplication::Guard([&] { return Wnd->WriteDatabaseToStream(nullptr, out); }));
        SetMaxUnzippedSize(0);
        EXPECT_EQ(out.size(), 0);
        ASSERT_EQ(boxes.Shown().size(), 1);
        const QString text = boxes.Shown().at(0).Request.Text;
        const QString reason =
            GTL_LngStrW("DBSERVER", runOut ? "ErrorArchiveOutOfMemoryToWrite" : "ErrorArchiveTooLargeToWrite");
        EXPECT_TRUE(text.startsWith(reason.left(reason.indexOf(QLatin1Char('%'))))) << text.toStdString();
        EXPECT_TRUE(text.contains(SizeUp(plain))) << text.toStdString();
        ExpectOwnWords(text);
    }
}
