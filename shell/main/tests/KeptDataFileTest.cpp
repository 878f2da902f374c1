// A company whose data file cannot be read: only a damaged file is copied aside, and a file
// that could not be read for any other reason is kept exactly as it is for the whole run,
// whatever the user saves, backs up or answers at closing.

#include "OwnWords.h"
#include "ProcessMemorySeam.h"
#include "ShellMainTestSupport.h"

#include "backup/windows/BackupForm.h"
#include "bindings/Guitransl.h"
#include "core/ProcessMemory.h"
#include "shell/DataSaving.h"
#include "shell/Multicompanygui.h"
#include "shell/core/AppCommons.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class KeptDataFile : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        delete TV195MRV23;
        ProgramFolderTest::TearDown();
    }

    // A company of ATrips trips written as the program writes its data file, into AFolder;
    // the tables are empty again afterwards.
    static QByteArray WriteCompany(const QString &AFolder, int ATrips)
    {
        QDir().mkpath(AFolder);
        for (int i = 1; i <= ATrips; ++i)
            AddTrip(QStringLiteral("%1/2024").arg(i));
        Dbstorage::TvTripDBStorage()->SaveArchiveToFile(AFolder + QStringLiteral("/trevio.dat"), false);
        Dbstorage::TvTripDBStorage()->ClearAll();
        return ReadFile(AFolder + QStringLiteral("/trevio.dat"));
    }


    // A database backup made through the main window's backup window; the boxes it showed.
    QStringList BackupThroughTheWindow(const QString &APath)
    {
        QStringList texts;
        TScriptedModalRunner runner;
        runner.Expect("TBackupWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TBackupWnd *>(AForm);
                          ASSERT_NE(wnd, nullptr);
                          wnd->PGC->setCurrentWidget(wnd->TSBackup);
                          wnd->RBDatabase->click();
                          wnd->EDestinationFile->setText(APath);
                          texts = Boxes(IDOK, [&] { wnd->BBackup->click(); });
                          wnd->BClose->click();
                      }));
        TV195MRV23->ABackup->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        return texts;
    }

    // Everything the user can do to write the open company, answering Yes (or OK) to every
    // question: a save after an edit, a backup, a remote copy, and closing with backups on.
    void TryEveryWrite()
    {
        Settings()->SetDoAutobackup(true);
        AddTrip(QStringLiteral("wpisana po starcie"));
        const QStringList saved = Boxes(IDOK, [] { EXPECT_FALSE(SaveDataFile(false)); });
        ASSERT_EQ(saved.size(), 1);
        EXPECT_TRUE(saved[0].contains(DataFileKeptText())) << saved[0].toStdString();

        const QStringList backup = BackupThroughTheWindow(Dir.file("kopia.bck"));
        ASSERT_EQ(backup.size(), 1);
        EXPECT_TRUE(backup[0].contains(DataFileKeptText())) << backup[0].toStdString();
        EXPECT_FALSE(QFile::exists(Dir.file("kopia.bck")));

        QBuffer remote;
        remote.open(QIODevice::WriteOnly);
        EXPECT_THROW(TV195MRV23->WriteDatabaseToStream(nullptr, remote), Exception);
        EXPECT_EQ(remote.size(), 0);

        TV195MRV23->show();
        const QStringList closing = Boxes(IDYES, [] { EXPECT_TRUE(TV195MRV23->close()); });
        ASSERT_EQ(closing.size(), 2);
        for (const QString &text : closing) {
            EXPECT_TRUE(text.contains(DataFileKeptText())) << text.toStdString();
            ExpectOwnWords(text);
        }
    }
};

} // namespace

// A company whose file the memory check refuses, or while reading which the memory runs
// out, is kept byte for byte with its older copy; the user is told what it needs and what
// to do, and nothing written in that run stands for it.
TEST_F(KeptDataFile, ACompanyTooLargeForTheMemoryIsNeverSavedOver)
{
    Boxes(IDOK, [] { StartApplication(true); });
    const QByteArray company = WriteCompany(Dir.file("data"), 5);
    const qint64 need = RestoreMemoryNeed(company.size());
    // The need holds a fixed part for the heap's steps: it is told in whole megabytes.
    ASSERT_GT(need, qint64(1) << 20);
    const QByteArray older("starsza kopia danych");
    for (const bool runsOut : {false, true}) {
        SCOPED_TRACE(runsOut ? "runs out while reading" : "refused by the check");
        Dir.write("data/trevio.dat_bck", older);
        TMemory memory(runsOut ? Plenty : need - 1);
        if (runsOut)
            memory.RunOutOnce();
        const QStringList start = Boxes(IDOK, [] { Startup::ShowMainWindow(); });
        EXPECT_TRUE(memory.RanOut());
        ASSERT_EQ(start.size(), 1);
        const QString path = DataFile("trevio.dat");
        const QString expected = GTL_LngStrW(
            "INIT", "ErrorDataFileKeptMemory",
            GTL_StrArgsW(path, QStringLiteral("%1 MB").arg((need + (1 << 20) - 1) >> 20),
                         QStringLiteral("%1 MB").arg((runsOut ? Plenty : need - 1) >> 20)),
            3);
        EXPECT_EQ(start[0], expected);
        ExpectOwnWords(start[0]);
        if (!runsOut)
            SaveScreenshot(TV195MRV23, QStringLiteral("kept-data-file-main"));
        EXPECT_EQ(Trips(), 0);
        EXPECT_FALSE(DataFileReplaceable());

        // With all the memory it wants now, the program still writes nothing for the company.
        memory.Set(Plenty);
        TryEveryWrite();
        EXPECT_EQ(ReadFile(path), company);
        EXPECT_EQ(ReadFile(DataFile("trevio.dat_bck")), older);
        EXPECT_EQ(FilesUnder(DataFile("Autobackup")), QStringList());
        delete TV195MRV23;
        Startup::ReleaseInstanceLock();
    }
}

// A damaged file is copied aside; the older copy goes only once the new one is whole, so a
// copy that the disk stops leaves the older one, and the damaged file is then kept too.
TEST_F(KeptDataFile, ADamagedFileReplacesTheOlderCopyOnlyWithAWholeOne)
{
    const QByteArray damaged = QByteArray("uszkodzony plik danych ").repeated(16 * 1024);
    const QByteArray older("starsza kopia danych");
    Dir.write("data/trevio.dat", damaged);
    Dir.write("data/trevio.dat_bck", older);
    {
        const testsupport::ScopedFileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.Set());
        // The damaged file's warning, then why the copy failed.
        EXPECT_EQ(Boxes(IDOK, [] { StartApplication(true); }).size(), 2);
    }
    EXPECT_EQ(ReadFile(DataFile("trevio.dat_bck")), older);
    EXPECT_EQ(FilesUnder(Dir.file("data")).filter(QStringLiteral("trevio.dat")),
              QStringList({DataFile("trevio.dat"), DataFile("trevio.dat_bck")}));
    EXPECT_FALSE(DataFileReplaceable());
    Boxes(IDYES, [] { QueryCloseApplication(); });
    EXPECT_EQ(ReadFile(DataFile("trevio.dat")), damaged);

    // With room on the disk the whole file takes the older copy's place.
    Boxes(IDOK, [] { StartApplication(false); });
    EXPECT_EQ(ReadFile(DataFile("trevio.dat_bck")), damaged);
    EXPECT_TRUE(DataFileReplaceable());
}

// Switching to a company whose file cannot be read keeps that file as it is through the
// switch away and back, while the other company is saved and read as usual.
TEST_F(KeptDataFile, SwitchingToACompanyThatCannotBeReadKeepsItsFile)
{
    Boxes(IDOK, [] { Startup::ShowMainWindow(); });
    MultiStorage()->FMode = msMultiple;
    TMultiStorageItem *first = MultiStorage()->CreateItem();
    first->FDescription = QStringLiteral("Hurtownia Kowalski");
    TMultiStorageItem *second = MultiStorage()->CreateItem();
    second->FDescription = QStringLiteral("Usługi Transportowe Wiśniewski");
    ASSERT_TRUE(MultiStorage()->SaveSettings(true));
    MultiStorage()->SelectItem(second);
    const QString secondFolder = MultiStorage()->GetDataDirectory();
    const QByteArray large = WriteCompany(secondFolder, 5);
    MultiStorage()->SelectItem(first);
    Boxes(IDOK, [] { StartApplication(false); });
    AddTrip(QStringLiteral("1/2024"));

    bool allow = true;
    bool revert = true;
    EXPECT_EQ(Boxes(IDOK, [&] { TV195MRV23->SaveBeforeSwitch(MultiCompanyGUI(), allow); }), QStringList());
    ASSERT_TRUE(allow);
    TMemory memory(RestoreMemoryNeed(large.size()) - 1);
    MultiStorage()->SelectItem(second);
    const QStringList opened = Boxes(IDOK, [&] { TV195MRV23->ReloadCompany(MultiCompanyGUI(), revert); });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(GTL_LngStrW("INIT", "ErrorDataFileKeptMemory", secondFolder + "trevio.dat")
                                         .section(QLatin1Char(','), 0, 0)))
        << opened[0].toStdString();
    EXPECT_EQ(Trips(), 0);
    memory.Set(Plenty);
    AddTrip(QStringLiteral("wpisana w drugiej firmie"));
    EXPECT_EQ(Boxes(IDOK, [] { SaveDataFile(false); }).size(), 1);

    // Away again: nothing of the second company is written, and the switch is not refused.
    allow = true;
    EXPECT_EQ(Boxes(IDOK, [&] { TV195MRV23->SaveBeforeSwitch(MultiCompanyGUI(), allow); }), QStringList());
    EXPECT_TRUE(allow);
    EXPECT_EQ(ReadFile(secondFolder + QStringLiteral("trevio.dat")), large);
    EXPECT_EQ(FilesUnder(secondFolder).filter(QStringLiteral(".dat")), QStringList{secondFolder + "trevio.dat"});
    EXPECT_EQ(FilesUnder(secondFolder + QStringLiteral("Autobackup")), QStringList());
    MultiStorage()->SelectItem(first);
    EXPECT_EQ(Boxes(IDOK, [&] { TV195MRV23->ReloadCompany(MultiCompanyGUI(), revert); }), QStringList());
    EXPECT_EQ(Trips(), 1);
    EXPECT_TRUE(DataFileReplaceable());
}
