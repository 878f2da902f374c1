// The running company's files at closing, after an edit and before a switch: settings,
// remote accounts, database file and the automatic backup, with their questions.

#include "shell/DataSaving.h"

#include "base/Clock.h"
#include "base/ScopeExit.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonszip.h"
#include "core/Datacore2.h"
#include "core/UserErrorText.h"
#include "dbengine/Multistorage.h"
#include "shell/core/AppSettings.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TempDir.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "testsupport/ShellLanguage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using Messageboxes::TScriptedMessageBoxes;

namespace {

// Read and write for the owner and nothing for group or others, 0600 in Unix terms. A folder also
// needs the execute bit, or its owner could not enter it.
const QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions OwnerFolder = OwnerFile | QFileDevice::ExeOwner;

// Keeps the group and other bits in the result, so that comparing it with OwnerFile or OwnerFolder
// fails as soon as anyone else has a right to the file.
QFileDevice::Permissions UnixPermissions(const QString &APath)
{
    // The owner's bits twice over (ReadUser and so on) are what QFileInfo adds for us.
    return QFileInfo(APath).permissions()
           & (OwnerFolder | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// The tests share one process-wide trip storage, settings object and multi-storage. The fixture
// points them at a temporary folder, so SetUp has to bring them to a known state whatever an
// earlier test left behind.
class DataSaving : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ReloadShellLanguage());
        InitTvDatabase();
        // The former factory is kept and put back when the suite ends, so that other suites in the
        // same program do not create their objects with this one.
        FFormerFactory = ReplaceCurrentDataObjectFactory(InitTvObjectFactory());
    }
    static void TearDownTestSuite() { ReplaceCurrentDataObjectFactory(FFormerFactory); }

    void SetUp() override
    {
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
        // Ten seconds past the minute leaves room for a second backup within the same minute, at
        // 14:05:50.
        Clock::SetFixed(QDateTime(QDate(2023, 5, 11), QTime(14, 5, 10)));
        FFormerMode = MultiStorage()->FMode;
        FFormerSingle = MultiStorage()->FSingleDirectory;
        MultiStorage()->FMode = msSingle;
        MultiStorage()->FSingleDirectory = Dir.path() + QLatin1Char('/');
        // The two signs must be the same as those in TripsIn and WrittenAt, which read with a
        // storage of their own what this one writes.
        Dbstorage::TvTripDBStorage()->VersionSign = "TV195MRV23";
        Dbstorage::TvTripDBStorage()->ArchiveVersionSign = "TV100MRV09_BCK";
        Dbstorage::TvTripDBStorage()->ClearAll();
        // Off unless a test asks for it. TearDown does not reset these two settings, so a test
        // relies on this line and the next and not on the one before it.
        Settings()->SetDoAutobackup(false);
        Settings()->SetCompressAutobackup(false);
        SetDataFileReplaceable(true);
    }

    void TearDown() override
    {
        // gtest comes here even after an ASSERT has ended the test early, so a flag switched off
        // in a test does not leak.
        SetDataFileReplaceable(true);
        Dbstorage::TvTripDBStorage()->ClearAll();
        MultiStorage()->FMode = FFormerMode;
        MultiStorage()->FSingleDirectory = FFormerSingle;
        Messageboxes::SetTitleSource({});
        Clock::Release();
    }

    QString File(const QString &AName) const { return Dir.file(AName); }
    // A folder where the file should be: no user, root included, can write the file then.
    void Block(const QString &AName) const { ASSERT_TRUE(QDir().mkpath(File(AName))); }

    void AddTrip(const QString &ANumber)
    {
        TTrip trip;
        trip.Type = 1u;
        trip.SeqNo = ANumber;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&trip);
    }

    // The trips of an archive file and the time it was written.
    static std::int32_t TripsIn(const QString &APath)
    {
        // A separate storage, so that reading the file leaves the trips in memory as they are and
        // the count can come only from the file.
        Dbstorage::TTvDBStorage store;
        store.VersionSign = "TV195MRV23";
        store.ArchiveVersionSign = "TV100MRV09_BCK";
        store.RestoreArchiveFromFile(APath);
        // Trips are counted under object number 26, here and in the check of the storage in
        // memory.
        return store.GetObjectCount(26);
    }
    static QDateTime WrittenAt(const QString &APath)
    {
        Dbstorage::TTvDBStorage store;
        store.ArchiveVersionSign = "TV100MRV09_BCK";
        Dbstorage::TArchiveInformation info;
        store.ReadArchiveFileInformation(APath, info);
        // The date is a day count from 30 December 1899 with the time as its fraction. For 11 May
        // 2023 14:05:50 it is about 45057.587384, and the fraction times 86400000 gives 50750000
        // ms. Rounding is needed because the fraction is not exact: cutting it off could lose a
        // millisecond and break an equality check.
        const qint64 ms = qRound64(info.Date * 86400000.0);
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(ms);
    }

    // gtest builds a new fixture for each test, so no file passes from one test to the next.
    testsupport::TempDir Dir;

private:
    // Static because the suite's set-up runs without a fixture object; the two members after it
    // are saved anew for each test.
    static inline TDataObjectFactory *FFormerFactory = nullptr;
    TMultiStorageMode FFormerMode = msUndecided;
    QString FFormerSingle;
};

} // namespace

TEST_F(DataSaving, BackupOffWritesTheThreeFilesForTheUserOnly)
{
    TScriptedMessageBoxes boxes;
    AddTrip(QStringLiteral("1/2023"));
    // The hourglass is up while the files are written.
    int cursor = -1;
    // The settings' save event serves as a probe, since it is raised in the middle of the saving.
    // The value -1 stands for no hourglass, or for an event that did not come.
    Settings()->SetOnExtSettingsIniSaveEvent([&cursor](TAppSettingsBase *, TMemIniFile *) {
        cursor = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
    });
    EXPECT_TRUE(QueryCloseApplication());
    // The handler holds a reference to the local variable and the settings object outlives this
    // test, so it has to be removed before the function ends.
    Settings()->SetOnExtSettingsIniSaveEvent({});
    EXPECT_EQ(cursor, int(Qt::WaitCursor));
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (const char *name : {"trevio.ini", "remote.ini", "trevio.dat"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFileInfo(File(QString::fromLatin1(name))).isFile());
        EXPECT_EQ(UnixPermissions(File(QString::fromLatin1(name))), OwnerFile);
    }
    EXPECT_EQ(TripsIn(File("trevio.dat")), 1);
    EXPECT_FALSE(QFileInfo::exists(File("Autobackup")));
}

TEST_F(DataSaving, AFileThatWasOpenToOthersBecomesTheUsersOnly)
{
    // The old content is no archive, so the later count of 0 trips shows that a readable, empty
    // one has taken its place.
    Dir.write("trevio.dat", "old");
    const QFileDevice::Permissions shared = OwnerFile | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(File("trevio.dat"), shared));
    EXPECT_TRUE(SaveDataFile(false));
    // The group's read right is gone: the rights of the file being replaced are not carried over
    // to the new one.
    EXPECT_EQ(UnixPermissions(File("trevio.dat")), OwnerFile);
    EXPECT_EQ(TripsIn(File("trevio.dat")), 0);
}

TEST_F(DataSaving, TheBackupIsNamedByTheMinuteAndZippedWhenAsked)
{
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        // Each round gets its own folder, because with the clock standing still both backups would
        // have the same name. It takes the place of the fixture's folder for the storage.
        testsupport::TempDir dir;
        MultiStorage()->FSingleDirectory = dir.path() + QLatin1Char('/');
        Settings()->SetDoAutobackup(true);
        Settings()->SetCompressAutobackup(compress);
        TScriptedMessageBoxes boxes;
        EXPECT_TRUE(QueryCloseApplication());
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_EQ(UnixPermissions(dir.file("Autobackup")), OwnerFolder);
        const QStringList files = QDir(dir.file("Autobackup")).entryList(QDir::Files);
        // The time 14:05:10 is cut to the minute and written with a dot, as Windows does not allow
        // a colon in a file name.
        ASSERT_EQ(files, QStringList{QStringLiteral("autobackup 2023-05-11 14.05.bck")});
        const QString backup = dir.file("Autobackup/autobackup 2023-05-11 14.05.bck");
        EXPECT_EQ(UnixPermissions(backup), OwnerFile);
        // A zip file begins with the letters PK, so they must be there when compression is on and
        // absent when it is off.
        EXPECT_EQ(dir.read("Autobackup/autobackup 2023-05-11 14.05.bck").left(2) == "PK", compress);
        EXPECT_EQ(TripsIn(backup), 0);
        EXPECT_TRUE(dir.exists("trevio.dat"));
    }
}

TEST_F(DataSaving, TwoBackupsInOneMinuteLeaveOneFileWithTheLaterState)
{
    Settings()->SetDoAutobackup(true);
    Settings()->SetCompressAutobackup(true);
    TScriptedMessageBoxes boxes;
    EXPECT_TRUE(MakeAutobackup(true));
    AddTrip(QStringLiteral("1/2023"));
    AddTrip(QStringLiteral("2/2023"));
    // Forty seconds later but still the same minute, so the second backup gets the first one's
    // name and must replace it.
    Clock::SetFixed(QDateTime(QDate(2023, 5, 11), QTime(14, 5, 50)));
    EXPECT_TRUE(MakeAutobackup(false));
    // Hidden files are listed too, so that a temporary file with a leading dot left by the
    // replacing would be noticed.
    const QStringList files = QDir(File("Autobackup")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files, QStringList{QStringLiteral("autobackup 2023-05-11 14.05.bck")});
    const QString backup = File("Autobackup/autobackup 2023-05-11 14.05.bck");
    EXPECT_EQ(TripsIn(backup), 2);
    // The archive keeps the seconds that the name leaves out, which tells the later backup from
    // the earlier one.
    EXPECT_EQ(WrittenAt(backup), QDateTime(QDate(2023, 5, 11), QTime(14, 5, 50)));
    EXPECT_TRUE(boxes.Shown().isEmpty());
}

TEST_F(DataSaving, AnUnwritableSettingsFileAndNoWritesNothingElse)
{
    Block("trevio.ini");
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    EXPECT_FALSE(QueryCloseApplication());
    ASSERT_EQ(boxes.Shown().size(), 1);
    // The reason in the middle of the message comes from the failed write, so only the beginning
    // and the end of the text are compared.
    const QString prefix = QStringLiteral("Nie można zapisać ogólnych ustawień programu w pliku %1; komunikat błędu: ")
                               .arg(File("trevio.ini"));
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(prefix)) << boxes.Shown()[0].Request.Text.toStdString();
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.endsWith(
        QStringLiteral("Czy mimo to zakończyć jego pracę (naciśnij TAK), czy też spróbujesz najpierw naprawić problem "
                       "(naciśnij NIE)?")));
    // Yes ends the program without the changes: Enter alone answers No.
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(boxes.Shown()[0].Request.Caption, QStringLiteral("Delegacje"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The files are written in a fixed order: settings, remote accounts, data file. A No at the
    // first leaves the other two untouched.
    EXPECT_FALSE(QFileInfo::exists(File("remote.ini")));
    EXPECT_FALSE(QFileInfo::exists(File("trevio.dat")));
}

TEST_F(DataSaving, AnUnwritableSettingsFileAndYesGoesOnWithTheRemoteAccounts)
{
    Block("trevio.ini");
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    EXPECT_TRUE(QueryCloseApplication());
    // The one Yes passes over the settings file alone; the two files after it are written without
    // a question.
    EXPECT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(QFileInfo(File("remote.ini")).isFile());
    EXPECT_TRUE(QFileInfo(File("trevio.dat")).isFile());
}

TEST_F(DataSaving, AnUnwritableSettingsFileFailsASilentSaveWithoutABox)
{
    Block("trevio.ini");
    TScriptedMessageBoxes boxes;
    EXPECT_FALSE(SaveSettings(true));
    EXPECT_TRUE(boxes.Shown().isEmpty());
    // The remote accounts are not written after a failed settings file, as after No.
    EXPECT_FALSE(QFileInfo::exists(File("remote.ini")));
}

TEST_F(DataSaving, AnUnwritableRemoteAccountsFileAsksUnlessSilent)
{
    Block("remote.ini");
    struct TRow
    {
        const char *Case;
        bool Silent;
        int Answer;
        bool Result;
        int Boxes;
    };
    // The result tells whether the caller may go on, not whether the file was written: Yes gives
    // true although remote.ini has failed. The silent row's answer 0 is not used.
    const TRow rows[] = {
        {"no", false, IDNO, false, 1},
        {"yes", false, IDYES, true, 1},
        // Silent is for the company switch, which must not go on without the file.
        {"silent", true, 0, false, 0},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        TScriptedMessageBoxes boxes;
        // An answer is queued only where a box is expected.
        if (row.Boxes)
            boxes.Answer(row.Answer);
        EXPECT_EQ(SaveSettings(row.Silent), row.Result);
        ASSERT_EQ(boxes.Shown().size(), row.Boxes);
        EXPECT_TRUE(QFileInfo(File("trevio.ini")).isFile());
        if (row.Boxes) {
            // The file's name alone, without its folder.
            EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(QStringLiteral(
                "Nie można zapisać ustawień modułu Zdalny magazyn danych w pliku remote.ini; komunikat błędu: ")))
                << boxes.Shown()[0].Request.Text.toStdString();
            EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
        }
    }
}

TEST_F(DataSaving, AnUnwritableDataFileAfterAnEditWarnsOnceAndFails)
{
    Block("trevio.dat");
    AddTrip(QStringLiteral("1/2023"));
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // After an edit there is nothing to decide, so the box has only OK and the result is false
        // whatever the user does.
        EXPECT_FALSE(SaveDataFile(false));
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
            QStringLiteral("Nie można zapisać pliku danych %1. Komunikat błędu: ").arg(File("trevio.dat"))));
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.endsWith(
            QStringLiteral("dane wprowadzone w bieżącej sesji zostaną utracone.")));
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_OK | MB_ICONWARNING));
    }
    {
        TScriptedMessageBoxes boxes;
        // A new script in its own block starts with no boxes shown, so the silent call is judged
        // by itself.
        EXPECT_FALSE(SaveDataFile(true));
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    // The edit stays in memory.
    EXPECT_EQ(Dbstorage::TvTripDBStorage()->GetObjectCount(26), 1);
}

TEST_F(DataSaving, AnArchiveTooLargeToReadBackIsToldInWholeSentencesAndTrueReasons)
{
    AddTrip(QStringLiteral("1/2023"));
    SetMaxUnzippedSize(64);
    // A failed ASSERT leaves the function at once, and the limit is process-wide; the scope object
    // lifts it on that path too.
    const TScopeExit limit([] { SetMaxUnzippedSize(0); });
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(SaveDataFile(false));
    ASSERT_EQ(boxes.Shown().size(), 1);
    const QString text = boxes.Shown()[0].Request.Text;
    // The embedded reason ends its sentence once; the file is not locked, memory is short.
    EXPECT_FALSE(text.contains(QStringLiteral(".."))) << text.toStdString();
    // With a limit of 64 bytes even an archive of one trip is too large. The size is checked
    // before the file is kept, so the user is told that nothing was saved.
    EXPECT_TRUE(text.contains(QStringLiteral("pamięć, którą może zająć program, pozwala odczytać z powrotem "
                                             "archiwum najwyżej 64 B. Archiwum nie zostało zapisane. Sprawdź")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("odblokowany"))) << text.toStdString();
    // The limit is the memory the program may take, so the text must not put it down to the
    // computer.
    EXPECT_FALSE(text.contains(QStringLiteral("ten komputer"))) << text.toStdString();
}

TEST_F(DataSaving, AnUnwritableDataFileAtClosingAsks)
{
    Block("trevio.dat");
    Settings()->SetDoAutobackup(true);
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        EXPECT_FALSE(QueryCloseApplication());
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
            QStringLiteral("Nie można zapisać pliku danych %1. Komunikat błędu: ").arg(File("trevio.dat"))));
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(QStringLiteral("kontynuować kończenie jego pracy")));
        // Yes leaves the changes unsaved: Enter alone answers No.
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2));
        // No backup after a step the user did not get past.
        EXPECT_FALSE(QFileInfo::exists(File("Autobackup")));
    }
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        // The same failure answered with Yes lets the closing go on to the next step, and the
        // backup is still made from the trips in memory.
        EXPECT_TRUE(QueryCloseApplication());
        EXPECT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(QFileInfo(File("Autobackup/autobackup 2023-05-11 14.05.bck")).isFile());
    }
}

TEST_F(DataSaving, AFailedBackupAsksUnlessSilent)
{
    Settings()->SetDoAutobackup(true);
    // A file under the folder's name stops the folder from being made for any user, whatever their
    // rights.
    Dir.write("Autobackup", "a file where the folder belongs");
    {
        // Silent, the failure is the caller's to tell: the file and why, never a success.
        TScriptedMessageBoxes boxes;
        TSilentSaveFailure failure;
        EXPECT_FALSE(MakeAutobackup(true, &failure));
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_EQ(failure.File, File("Autobackup/autobackup 2023-05-11 14.05.bck"));
        // The folder the file needs cannot be made, and why.
        EXPECT_EQ(failure.Reason.toStdString(),
                  QStringLiteral("Nie można utworzyć folderu „%1”: pod tą nazwą jest plik").arg(File("Autobackup")).toStdString());
    }
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    // The same failure with the question allowed: No makes the result false, which stops the
    // closing.
    EXPECT_FALSE(MakeAutobackup(false));
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(QStringLiteral(
        "Nie udało się zapisać automatycznej kopii zapasowej danych w katalogu Autobackup. Komunikat błędu: ")));
    EXPECT_TRUE(
        boxes.Shown()[0].Request.Text.endsWith(QStringLiteral("Czy w związku z tym kontynuować zamykanie programu?")));
    // No second default button here, so Enter alone answers Yes, unlike in the boxes for the
    // settings and the data file.
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONWARNING));
    EXPECT_EQ(Dir.read("Autobackup"), QByteArray("a file where the folder belongs"));
}

TEST_F(DataSaving, ADataFileThatMustNotBeReplacedIsNeverWritten)
{
    Dir.write("trevio.dat", "unreadable, kept for rescue");
    SetDataFileReplaceable(false);
    AddTrip(QStringLiteral("1/2023"));
    TScriptedMessageBoxes boxes;
    // Three answers for the four calls that follow, because the silent one takes none: OK for the
    // warning after an edit, then No and Yes for the two attempts at closing.
    boxes.Answer(IDOK).Answer(IDNO).Answer(IDYES);
    EXPECT_FALSE(SaveDataFile(false));
    EXPECT_FALSE(SaveDataFile(true));
    EXPECT_FALSE(SaveDataFileOnClose());
    // True here means that the closing may go on; the file is still not written, as its content
    // shows below.
    EXPECT_TRUE(SaveDataFileOnClose());
    ASSERT_EQ(boxes.Shown().size(), 3);
    EXPECT_TRUE(
        boxes.Shown()[0].Request.Text.endsWith(QStringLiteral("dane wprowadzone w bieżącej sesji zostaną utracone.")));
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(boxes.Shown()[1].Request.Flags, unsigned(MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2));
    // The reason is the program's own, in the language's words, and names the file.
    const QString kept = GTL_LngStrW("GENERAL", "ErrorDataFileKept", Dir.file("trevio.dat"));
    // Every string contains an empty one, so with a missing text the loop below would pass without
    // checking anything.
    ASSERT_FALSE(kept.isEmpty());
    for (const auto &shown : boxes.Shown())
        EXPECT_TRUE(shown.Request.Text.contains(kept)) << shown.Request.Text.toStdString();
    EXPECT_EQ(Dir.read("trevio.dat"), QByteArray("unreadable, kept for rescue"));
    // Neither the failed saves nor the Yes lifts the protection; it stays until it is set again.
    EXPECT_FALSE(DataFileReplaceable());
}

// No automatic backup of the tables in memory stands for a company whose data file is kept.
TEST_F(DataSaving, NoAutomaticBackupIsMadeOfADataFileThatIsKept)
{
    Settings()->SetDoAutobackup(true);
    SetDataFileReplaceable(false);
    AddTrip(QStringLiteral("1/2023"));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    TSilentSaveFailure failure;
    // The silent call returns false and hands over the reason without taking the queued answer,
    // which is left for the next call.
    EXPECT_FALSE(MakeAutobackup(true, &failure));
    EXPECT_EQ(failure.Reason, EmbeddedErrorText(DataFileKeptText()));
    // Yes gives true although no backup exists, so a caller must not read the result as proof of a
    // file.
    EXPECT_TRUE(MakeAutobackup(false));
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(DataFileKeptText()));
    // A folder that does not exist gives an empty list as well, so this holds whether or not
    // Autobackup was created.
    EXPECT_EQ(QDir(Dir.file("Autobackup")).entryList(QDir::Files), QStringList());
}
