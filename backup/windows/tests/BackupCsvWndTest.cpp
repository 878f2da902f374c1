// Local backup and restore, and the CSV exchange window, over a fresh trip database in a
// temporary folder.

#include "TvDatabaseTestSupport.h"

#include "BackupWindowsTestSupport.h"

#include "BackupForm.h"
#include "CsvForm.h"
#include "ListRequery.h"

#include "core/Dbappcommonszip.h"
#include "dbengine/Dataexchangecore.h"
#include "dbengine/Dbstoragecore.h"
#include "shell/Opener.h"
#include "shell/core/AppSettings.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/tripdb/TripDatabaseBuilder.h"
#include "tripmodel/Tvdataexchange.h"
#include "tripmodel/Tvdbserver.h"
#include "windows/CharsetFrame.h"
#include "bindings/Strconv.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace BackupWindowsTest;
using Messageboxes::TScriptedMessageBoxes;

namespace {

// A refusal of a chosen file as the window shows it: the reason, then the file.
QString Refusal(const QString &AReason, const QString &APath)
{
    // The tests compare the whole box text with this, so the window must join the reason and the
    // file line with exactly one empty line.
    return AReason + QStringLiteral("\n\n") + GTL_LngStrW("BACKUPWND", "ArchiveFileName", APath);
}

QString Refusal(const char *AKey, const QString &APath)
{
    return Refusal(GTL_LngStrW("BACKUPWND", AKey), APath);
}

// The reader's limit set for one scope; 0 keeps the machine's.
struct ScopedLimit
{
    // The destructor sets 0 rather than the earlier limit, so do not nest two of these: the end of
    // the inner one would lift the outer limit too.
    explicit ScopedLimit(qint64 ALimit) { SetMaxUnzippedSize(ALimit); }
    ~ScopedLimit() { SetMaxUnzippedSize(0); }
};

// Gives each test a fresh store from the base fixture, a temporary folder for its files and a
// count of list requeries. The helpers drive the window through its own controls and answer its
// boxes from a script, so a test sees the same texts and button states as a user. The expected
// names and dates hold one moment, 15 March 2024 10:30, so the program's clock must be fixed
// there.
class BackupCsvWnd : public TvTest::TvDatabaseTest
{
protected:
    void SetUp() override
    {
        TvDatabaseTest::SetUp();
        LoadLanguage();
        ASSERT_TRUE(dir.isValid());
        // The observer adds one for each requery the windows ask for; a restore or import that
        // fails must leave the count alone. It holds this fixture's address, so TearDown has to
        // remove it.
        SetListRequeryObserver([this] { ++requeries; });
    }
    void TearDown() override
    {
        // Cleared before the base is torn down, so that no requery during the tear-down or in a
        // later test reaches this fixture.
        SetListRequeryObserver({});
        TvDatabaseTest::TearDown();
    }

    QString Path(const char *AName) const { return dir.filePath(QString::fromLatin1(AName)); }
    std::int32_t Trips() { return Store->GetObjectCount(otTrip); }

    // Writes a backup through the window's first page.
    void Backup(TBackupWnd &AWnd, bool ASettings, bool ACompress, const QString &APath)
    {
        (ASettings ? AWnd.RBSettings : AWnd.RBDatabase)->click();
        // A click toggles the box, so it is sent only when the state differs. For a settings
        // backup the box is disabled and ignores clicks, so ACompress counts for the database
        // alone.
        if (AWnd.CBCompress->isChecked() != ACompress)
            AWnd.CBCompress->click();
        AWnd.EDestinationFile->setText(APath);
        // The script must be in place before the click, because the window shows its box modally
        // and the click returns only after the answer.
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        AWnd.BBackup->click();
        // A failed ASSERT leaves this helper, not the calling test. A caller that must not go on
        // wraps the call in ASSERT_NO_FATAL_FAILURE, as is done for RestoreSettings.
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW("BACKUPWND", "CreatedSuccessfully"), boxes.Shown().at(0).Request.Text);
        ASSERT_TRUE(QFile::exists(APath));
    }

    // Chooses the file on the restore page; the texts of the boxes shown meanwhile.
    QStringList Choose(TBackupWnd &AWnd, const QString &APath, int AAnswers = 0)
    {
        TScriptedFileDialogs dialogs;
        dialogs.Answer(APath);
        TScriptedMessageBoxes boxes;
        // One OK for each refusal the caller expects. With the default of 0 the caller expects a
        // good file and checks that the returned list is empty.
        for (int i = 0; i < AAnswers; ++i)
            boxes.Answer(IDOK);
        AWnd.PGC->setCurrentWidget(AWnd.TSRestore);
        AWnd.SBSourceFile->click();
        QStringList texts;
        for (const auto &shown : boxes.Shown())
            texts << shown.Request.Text;
        return texts;
    }

    // Restores the chosen settings file, confirmed, and expects them back under the firm's name.
    void RestoreSettings(TBackupWnd &AWnd)
    {
        TScriptedMessageBoxes boxes;
        // Yes answers the question before the restore, OK closes the report of success; the order
        // of the answers is the order of the boxes.
        boxes.Answer(IDYES).Answer(IDOK);
        AWnd.BRestore->click();
        ASSERT_EQ(2, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW("BACKUPWND", "SettingsRestoredSuccessfully"), boxes.Shown().at(1).Request.Text);
        // The caller must have backed up this name and then set another one, or the check would
        // pass without a restore.
        EXPECT_EQ(QByteArray("Firma Sp. z o.o."), Settings()->OrganizationName());
    }

    QTemporaryDir dir;
    int requeries = 0;
};

} // namespace

TEST_F(BackupCsvWnd, TheDefaultDestinationFollowsTheKindAndAnEmptyPathDisablesStart)
{
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    // An old path is entered before the window is shown. Showing it keeps the folder of that path
    // and replaces the file name, so "stara.bck" becomes a name built from the kind and the date.
    wnd.EDestinationFile->setText(Path("stara.bck"));
    wnd.show();
    const QString database = wnd.EDestinationFile->text();
    EXPECT_TRUE(database.startsWith(dir.path() + QLatin1Char('/'))) << database.toStdString();
    EXPECT_TRUE(database.endsWith(QStringLiteral(" - baza danych - 20240315 1030.bck"))) << database.toStdString();
    EXPECT_TRUE(wnd.CBCompress->isEnabled());
    SaveScreenshot(&wnd, QStringLiteral("backup_backup_tab"));
    wnd.RBSettings->click();
    // The change of kind renames the file within the same folder: the leading part, as long as the
    // folder and its slash, must be unchanged while the ending turns into the one for settings.
    EXPECT_EQ(dir.path() + QLatin1Char('/'), wnd.EDestinationFile->text().left(dir.path().size() + 1));
    EXPECT_TRUE(wnd.EDestinationFile->text().endsWith(QStringLiteral(" - ustawienia - 20240315 1030.ini")));
    EXPECT_FALSE(wnd.CBCompress->isEnabled());
    wnd.EDestinationFile->clear();
    EXPECT_FALSE(wnd.BBackup->isEnabled());
    EXPECT_FALSE(wnd.BRestore->isEnabled());
    EXPECT_EQ(QStringLiteral("Rozpoznany typ archiwum: ???"), wnd.LSourceType->text());
}

TEST_F(BackupCsvWnd, ADatabaseBackupWithAndWithoutZipComesBackWhole)
{
    // The second pass starts from the trips the first one restored, so it saves one more than the
    // first. The counts are therefore compared with saved and not with fixed numbers.
    for (const bool zip : {true, false}) {
        SCOPED_TRACE(zip);
        AddTrip(1, QStringLiteral("1/2024"));
        const std::int32_t saved = Trips();
        TBackupWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.show();
        const QString path = Path(zip ? "dane-zip.bck" : "dane.bck");
        Backup(wnd, false, zip, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A zip file begins with the letters PK, so the first two bytes tell whether the
        // compression box was obeyed.
        EXPECT_EQ(zip, file.read(2) == "PK");
        file.close();

        // The trip added after the backup makes the two states differ; the restore must take the
        // count from saved + 1 back to saved.
        AddTrip(1, QStringLiteral("2/2024"));
        EXPECT_EQ(saved + 1, Trips());
        EXPECT_TRUE(Choose(wnd, path).isEmpty());
        // SourceKind is 1 for a database archive, 2 for a settings file and 0 when the chosen or
        // typed file cannot be restored.
        EXPECT_EQ(1, wnd.SourceKind);
        EXPECT_EQ(path, wnd.ESourceFile->text());
        EXPECT_EQ(QStringLiteral("Data/czas utworzenia archiwum: 15-03-2024 10:30"), wnd.LArchiveDateTime->text());
        EXPECT_EQ(QStringLiteral("Rozpoznany typ archiwum: baza danych"), wnd.LSourceType->text());
        EXPECT_TRUE(wnd.BRestore->isEnabled());
        if (!zip)
            SaveScreenshot(&wnd, QStringLiteral("backup_restore_tab"));

        int before = 0, after = 0;
        wnd.OnBeforeDatabaseRestore = [&before](QObject *) { ++before; };
        wnd.OnDatabaseRestored = [&after](QObject *) { ++after; };
        // The check is on the growth from here on, as the first pass has already left a requery in
        // the count.
        const int requeried = requeries;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES).Answer(IDOK);
        wnd.BRestore->click();
        ASSERT_EQ(2, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW("BACKUPWND", "DataRestoreWarning"), boxes.Shown().at(0).Request.Text);
        EXPECT_EQ(GTL_LngStrW("BACKUPWND", "DataRestoredSuccessfully"), boxes.Shown().at(1).Request.Text);
        // Yes replaces the company's data: Enter alone answers No.
        EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Shown().at(0).Request.Flags);
        EXPECT_EQ(saved, Trips());
        EXPECT_EQ(1, before);
        EXPECT_EQ(1, after);
        EXPECT_EQ(requeried + 1, requeries);
    }
}

TEST_F(BackupCsvWnd, ADamagedArchiveChangesNothing)
{
    AddTrip(1, QStringLiteral("1/2024"));
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    const QString good = Path("dobra.bck");
    Backup(wnd, false, false, good);
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    source.close();
    // A file cut inside its header or a foreign one is refused when chosen, saying which and
    // why; the good one stays.
    EXPECT_TRUE(Choose(wnd, good).isEmpty());
    // The first ten bytes of a good archive are recognised as a broken archive, plain text as none
    // at all, so the two rows must give different reasons.
    const struct
    {
        QByteArray Bytes;
        const char *Reason;
    } rows[] = {{whole.left(10), "ErrorInvalidArchive"},
                {QByteArray("To nie jest archiwum programu."), "ErrorNotAnArchive"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Reason);
        QFile bad(Path("zla.bck"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(row.Bytes);
        bad.close();
        EXPECT_EQ(QStringList{Refusal(row.Reason, Path("zla.bck"))}, Choose(wnd, Path("zla.bck"), 1));
        // The refused file does not replace the choice: the path and kind of the good archive
        // chosen before are still there, ready to restore.
        EXPECT_EQ(good, wnd.ESourceFile->text());
        EXPECT_EQ(1, wnd.SourceKind);
    }

    // Cut in the middle of its tables: the header reads, the restore fails whole.
    QFile cut(Path("ucieta.bck"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    // No box appears here although the file is damaged: choosing looks at the head of the archive,
    // which half the file still holds. The damage comes to light in the restore below.
    EXPECT_TRUE(Choose(wnd, Path("ucieta.bck")).isEmpty());
    // With this trip the store differs from the archive, so a restore that cleared or replaced
    // part of the data before failing would show in the count.
    AddTrip(1, QStringLiteral("2/2024"));
    const std::int32_t trips = Trips();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDOK);
    wnd.BRestore->click();
    ASSERT_EQ(2, boxes.Shown().size());
    EXPECT_EQ(Refusal("ErrorInvalidArchive", Path("ucieta.bck")), boxes.Shown().at(1).Request.Text);
    EXPECT_EQ(trips, Trips());
    EXPECT_EQ(0, requeries);
    // The window must be usable again after the failure, so that the user can choose another file.
    EXPECT_TRUE(wnd.isEnabled());
}

TEST_F(BackupCsvWnd, SettingsComeBackFromTheirFileAlsoNamedInCapitals)
{
    Settings()->SetOrganizationName("Firma Sp. z o.o.");
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    // The extension is in capitals on a file system that may tell cases apart; the kind must be
    // found all the same.
    const QString path = Path("ustawienia.INI");
    Backup(wnd, true, false, path);
    // The name is changed after the backup, so that finding the old one again proves the file was
    // read back.
    Settings()->SetOrganizationName("Inna nazwa");

    EXPECT_TRUE(Choose(wnd, path).isEmpty());
    EXPECT_EQ(2, wnd.SourceKind);
    EXPECT_EQ(QStringLiteral("Rozpoznany typ archiwum: ustawienia"), wnd.LSourceType->text());
    EXPECT_EQ(QStringLiteral("Data/czas utworzenia archiwum: 15-03-2024 10:30"), wnd.LArchiveDateTime->text());
    int before = 0, after = 0;
    wnd.OnBeforeSettingsRestore = [&before](QObject *) { ++before; };
    wnd.OnSettingsRestored = [&after](QObject *) { ++after; };
    // Without this wrapper a failed ASSERT in the helper would only end the helper, and the counts
    // below would be checked after a broken restore.
    ASSERT_NO_FATAL_FAILURE(RestoreSettings(wnd));
    EXPECT_EQ(1, before);
    EXPECT_EQ(1, after);
    EXPECT_EQ(1, requeries);
}

TEST_F(BackupCsvWnd, AnIniThatIsNoSettingsFileChangesNothing)
{
    Settings()->SetOrganizationName("Firma Sp. z o.o.");
    QFile foreign(Path("desktop.ini"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // A well-formed ini file with a foreign section: the right extension and syntax are not enough
    // to pass as a settings file.
    foreign.write("[.ShellClassInfo]\r\nIconResource=folder.ico\r\n");
    foreign.close();
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    EXPECT_EQ(QStringList{Refusal("ErrorNotAnArchive", Path("desktop.ini"))}, Choose(wnd, Path("desktop.ini"), 1));
    // Nothing was chosen before, so the refusal leaves kind 0 and Start disabled, unlike the
    // damaged archive test, where the earlier good choice stays.
    EXPECT_EQ(0, wnd.SourceKind);
    EXPECT_FALSE(wnd.BRestore->isEnabled());
    EXPECT_EQ(QByteArray("Firma Sp. z o.o."), Settings()->OrganizationName());
}

TEST_F(BackupCsvWnd, TheDestinationDialogAsksBeforeReplacingAFile)
{
    TBackupWnd wnd;
    wnd.show();
    TScriptedFileDialogs dialogs;
    dialogs.Answer(Path("inna.bck"));
    wnd.SBDestinationFile->click();
    ASSERT_EQ(1, dialogs.Requests().size());
    // The question about replacing is left to the file dialog, so what is checked is the flag in
    // its request. The scripted dialog returns the path without touching the disk.
    EXPECT_TRUE(dialogs.Requests().at(0).ConfirmOverwrite);
    EXPECT_EQ(Path("inna.bck"), wnd.EDestinationFile->text());
}

TEST_F(BackupCsvWnd, ASettingsBackupOverAnOldFileHoldsExactlyTheCurrentSettings)
{
    Settings()->SetOrganizationName("Firma Sp. z o.o.");
    const QString path = Path("ustawienia.ini");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // One section is wholly foreign and one key is an old one. Settings merged into the existing
    // file would keep both, so their absence shows that the file was replaced.
    old.write("[Obca sekcja]\r\nKlucz=stara wartość\r\n\r\n[HEAD]\r\nStaryKlucz=1\r\n");
    old.close();
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    Backup(wnd, true, false, path);

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QBuffer current;
    Settings()->SaveToStream(current);
    // The backup must match, byte for byte, what the settings write to a stream at this moment;
    // the two checks below name the leftovers if it does not.
    EXPECT_EQ(current.data(), bytes);
    EXPECT_FALSE(bytes.contains("Obca sekcja"));
    EXPECT_FALSE(bytes.contains("StaryKlucz"));
}

TEST_F(BackupCsvWnd, ATypedRestorePathWorksLikeAPickedOne)
{
    Settings()->SetOrganizationName("Firma Sp. z o.o.");
    AddTrip(1, QStringLiteral("1/2024"));
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    const QString settings = Path("ustawienia.ini");
    const QString data = Path("dane.bck");
    Backup(wnd, true, false, settings);
    Backup(wnd, false, true, data);
    wnd.PGC->setCurrentWidget(wnd.TSRestore);
    const QString damaged = Path("uszkodzona.bck");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Six bytes of plain text under the archive extension; the count proves they were written
        // in full.
        ASSERT_EQ(6, file.write("tekst\n"));
    }

    // What cannot be restored is said on the page in the words a picked file gets in its box.
    const auto unreadable = [](const char *AReason) {
        return GTL_LngStrW("BACKUPWND", "ErrorArchiveUnreadable", QString::fromUtf8(AReason));
    };
    // The damaged file is first picked in the dialog. The reason its box gives becomes the
    // expected text for the same path when it is typed.
    const QStringList pickedDamaged = Choose(wnd, damaged, 1);
    ASSERT_EQ(1, pickedDamaged.size());
    // Two paths that can be restored, with an empty reason, and three that cannot: a missing file,
    // a folder and the damaged file. For the last one, section cuts the box text at the empty
    // line, which leaves the reason without the file line.
    const struct
    {
        QString Path;
        int Kind;
        const char *Type;
        QString Reason;
    } rows[] = {
        {settings, 2, "Rozpoznany typ archiwum: ustawienia", QString()},
        {data, 1, "Rozpoznany typ archiwum: baza danych", QString()},
        {Path("brak.bck"), 0, "Rozpoznany typ archiwum: ???", unreadable("plik nie istnieje")},
        {dir.path(), 0, "Rozpoznany typ archiwum: ???", unreadable("pod tą nazwą jest folder")},
        {damaged, 0, "Rozpoznany typ archiwum: ???", pickedDamaged.at(0).section(QStringLiteral("\n\n"), 0, 0)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Path.toStdString());
        // Cleared for every row, so that neither the path nor the kind of the row before can pass
        // for the result of this one.
        wnd.ESourceFile->clear();
        wnd.ESourceFile->setFocus();
        TScriptedMessageBoxes boxes;
        TypeText(wnd.ESourceFile, row.Path);
        // Typing must not open boxes: a half-typed path is normally wrong, and a box at each key
        // would stop the user.
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_EQ(row.Path, wnd.ESourceFile->text());
        EXPECT_EQ(row.Kind, wnd.SourceKind);
        EXPECT_EQ(row.Kind != 0, wnd.BRestore->isEnabled());
        EXPECT_EQ(QString::fromUtf8(row.Type), wnd.LSourceType->text());
        const auto *reason = wnd.TSRestore->findChild<QLabel *>(QStringLiteral("LSourceError"));
        ASSERT_NE(nullptr, reason);
        // A hidden label counts as an empty reason, so one comparison covers the good rows and the
        // refused ones.
        EXPECT_EQ(row.Reason.toStdString(), reason->isVisible() ? reason->text().toStdString() : std::string());
        if (row.Path == Path("brak.bck"))
            SaveScreenshot(&wnd, QStringLiteral("backup_restore_typed_missing"));
    }
    // A good file picked in the dialog takes the reason away with the typed path.
    EXPECT_TRUE(Choose(wnd, data).isEmpty());
    EXPECT_FALSE(wnd.TSRestore->findChild<QLabel *>(QStringLiteral("LSourceError"))->isVisible());

    wnd.ESourceFile->clear();
    // The path is typed once more and the restore is run to its end, which shows that a typed path
    // is really used and not just recognised.
    TypeText(wnd.ESourceFile, settings);
    Settings()->SetOrganizationName("Inna nazwa");
    ASSERT_NO_FATAL_FAILURE(RestoreSettings(wnd));
}

// The path field looks at the archive at every key typed; a look reads the head of the
// file, never the whole of a large one.
TEST_F(BackupCsvWnd, TypingARestorePathReadsOnlyTheHeadOfTheArchiveAtEachKey)
{
    // Fills the store until even the zipped archive is over 512 KiB, which is checked below. On a
    // small file a read of the whole could not be told from a read of the head.
    TripDatabase::Build(*Store, 6000, 100, 2024);
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    for (const bool zip : {true, false}) {
        SCOPED_TRACE(zip);
        const QString path = Path(zip ? "duza-zip.bck" : "duza.bck");
        Backup(wnd, false, zip, path);
        ASSERT_GT(QFileInfo(path).size(), 512 * 1024);
        wnd.PGC->setCurrentWidget(wnd.TSRestore);
        wnd.ESourceFile->clear();
        wnd.ESourceFile->setFocus();
        // The full path, then a key more and its removal: three looks at the whole file.
        const QString keys = path + QStringLiteral("x");
        qint64 most = 0;
        // The loop runs one step past the last key, and that step is a Backspace. For a path of n
        // characters there are n + 1 keys with the added "x" and n + 2 steps, and the field ends
        // with the true path again.
        for (qsizetype i = 0; i <= keys.size(); ++i) {
            const qint64 before = Dbstorage::ArchiveFileBytesRead();
            if (i < keys.size())
                TypeText(wnd.ESourceFile, QString(keys.at(i)));
            else
                QTest::keyClick(wnd.ESourceFile, Qt::Key_Backspace);
            // Keeps the largest growth of the byte counter caused by a single key. A total over
            // all keys would hide one that reads everything.
            most = std::max(most, Dbstorage::ArchiveFileBytesRead() - before);
        }
        EXPECT_EQ(path, wnd.ESourceFile->text());
        // At most 128 KiB for one key, against a file above 512 KiB: reading the whole file even
        // once breaks this limit.
        EXPECT_GT(128 * 1024, most);
        EXPECT_EQ(1, wnd.SourceKind);
        EXPECT_TRUE(wnd.BRestore->isEnabled());
        EXPECT_EQ(QStringLiteral("Data/czas utworzenia archiwum: 15-03-2024 10:30"), wnd.LArchiveDateTime->text());
    }
}

// Near the largest archive this machine can read back, the backup either refuses before it
// writes, saying so, or the restore brings the database back whole: never "created" and
// then refused.
TEST_F(BackupCsvWnd, AnArchiveTheRestoreWouldRefuseIsNeverReportedAsCreated)
{
    for (int i = 1; i <= 20; ++i)
        AddTrip(1, QStringLiteral("%1/2024").arg(i));
    const std::int32_t saved = Trips();
    QBuffer archive;
    archive.open(QIODevice::ReadWrite);
    // An uncompressed archive is written to memory to learn its exact size, from which the two
    // limits are taken. The same size serves the zipped passes, as the limit is on the unpacked
    // data.
    Store->WriteArchive(archive, false);
    const qint64 size = archive.size();
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    for (const bool zip : {true, false})
        for (const qint64 limit : {size - 1, size}) {
            SCOPED_TRACE(testing::Message() << (zip ? "zip" : "plain") << ", limit " << limit - size);
            const ScopedLimit scoped(limit);
            const QString path = Path("kopia.bck");
            // All passes use the same path. A file left by an earlier one would make the check
            // that nothing was written fail.
            QFile::remove(path);
            wnd.RBDatabase->click();
            if (wnd.CBCompress->isChecked() != zip)
                wnd.CBCompress->click();
            wnd.EDestinationFile->setText(path);
            {
                TScriptedMessageBoxes boxes;
                boxes.Answer(IDOK);
                wnd.BBackup->click();
                ASSERT_EQ(1, boxes.Shown().size());
                const QString text = boxes.Shown().at(0).Request.Text;
                if (limit < size) {
                    EXPECT_TRUE(text.startsWith(GTL_LngStrW("BACKUPWND", "ErrorArchiveNotCreated", QString())))
                        << text.toStdString();
                    EXPECT_TRUE(text.endsWith(GTL_LngStrW("BACKUPWND", "ArchiveFileName", path))) << text.toStdString();
                    // The refusal must come before the file is created, so not even an empty or
                    // partial one may be left.
                    EXPECT_FALSE(QFile::exists(path));
                    continue;
                }
                EXPECT_EQ(GTL_LngStrW("BACKUPWND", "CreatedSuccessfully"), text);
            }
            // Makes the store differ from the archive. Each pass that gets this far ends with the
            // restore taking the trip away again, so saved holds for the next one.
            AddTrip(1, QStringLiteral("99/2024"));
            EXPECT_TRUE(Choose(wnd, path).isEmpty());
            TScriptedMessageBoxes boxes;
            boxes.Answer(IDYES).Answer(IDOK);
            wnd.BRestore->click();
            ASSERT_EQ(2, boxes.Shown().size());
            EXPECT_EQ(GTL_LngStrW("BACKUPWND", "DataRestoredSuccessfully"), boxes.Shown().at(1).Request.Text);
            EXPECT_EQ(saved, Trips());
        }
}

// An archive from a machine with more memory than this one: refused when chosen, and when
// restored, with the file and the reason.
TEST_F(BackupCsvWnd, AnArchiveTooLargeForThisMachineNamesTheFileAndTheReason)
{
    AddTrip(1, QStringLiteral("1/2024"));
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    const QString path = Path("z-innego-komputera.bck");
    Backup(wnd, false, true, path);
    EXPECT_TRUE(Choose(wnd, path).isEmpty());
    AddTrip(1, QStringLiteral("2/2024"));
    const std::int32_t trips = Trips();

    // Set after the file was chosen, so the choice has passed and the refusal has to come from the
    // restore itself. The backup above ran without it, as on another machine.
    const ScopedLimit limit(200);
    // The message takes an argument that is left empty here. Trimming drops blanks at the ends, so
    // that the rest can be compared with the start of the full text.
    const QString reason = GTL_LngStrW("BACKUPWND", "ErrorArchiveTooLarge", QString()).trimmed();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDOK);
    wnd.BRestore->click();
    ASSERT_EQ(2, boxes.Shown().size());
    const QString restored = boxes.Shown().at(1).Request.Text;
    EXPECT_TRUE(restored.startsWith(reason)) << restored.toStdString();
    EXPECT_TRUE(restored.contains(QStringLiteral("najwyżej 200 B"))) << restored.toStdString();
    // The limit is the memory this program may take, not the machine's.
    EXPECT_TRUE(restored.contains(QStringLiteral("aby program mógł je odczytać w pamięci, którą może zająć.")))
        << restored.toStdString();
    EXPECT_TRUE(restored.contains(QStringLiteral("pamięć, którą może zająć program, pozwala odczytać najwyżej 200 B")))
        << restored.toStdString();
    EXPECT_TRUE(restored.endsWith(GTL_LngStrW("BACKUPWND", "ArchiveFileName", path))) << restored.toStdString();
    // The trip added after the backup is still counted, so the refused restore took nothing away.
    EXPECT_EQ(trips, Trips());

    // Chosen again, it is refused at once.
    const QStringList chosen = Choose(wnd, path, 1);
    ASSERT_EQ(1, chosen.size());
    EXPECT_TRUE(chosen.at(0).startsWith(reason)) << chosen.at(0).toStdString();
    EXPECT_TRUE(chosen.at(0).endsWith(GTL_LngStrW("BACKUPWND", "ArchiveFileName", path)));
    // Typed, it leaves Start disabled.
    wnd.ESourceFile->clear();
    TypeText(wnd.ESourceFile, path);
    EXPECT_EQ(0, wnd.SourceKind);
    EXPECT_FALSE(wnd.BRestore->isEnabled());
}

TEST_F(BackupCsvWnd, TheFirstProposedBackupLiesInTheDocumentsFolder)
{
    // The documents folder as the desktop names it, here a folder of the test.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString documents = Path("Dokumenty");
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(Path("config")));
    QFile dirs(Path("config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // On Linux, Qt finds the user's documents folder in this file under XDG_CONFIG_HOME, so the
    // test can name its own folder.
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
    // The window lives inside the lambda, which holds no assertion that could return early, so the
    // environment is put back in every case before the results are checked.
    const QString proposed = [] {
        TBackupWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.show();
        return wnd.EDestinationFile->text();
    }();
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    EXPECT_TRUE(proposed.startsWith(documents + QLatin1Char('/'))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(" - baza danych - 20240315 1030.bck"))) << proposed.toStdString();
}

// ---------------------------------------------------------------- CSV

namespace {

// Adds two persons to the store and opens the CSV window on their part with the default exchange
// settings. The names carry Polish letters, so the charset tests have something to convert.
class CsvWnd : public BackupCsvWnd
{
protected:
    void SetUp() override
    {
        BackupCsvWnd::SetUp();
        for (const char *name : {"Jan Kowalski", "Żaneta Źdźbło"}) {
            // The fixture keeps the objects in kept while the store uses the bare pointer. As kept
            // is declared before wnd, the window is destroyed first.
            auto person = std::make_unique<TPerson>();
            person->Name = QString::fromUtf8(name);
            person->Post = QStringLiteral("Kierowca");
            AddListed(person.get());
            kept.push_back(std::move(person));
        }
        // The exchange definition lives for the program's run: each test starts from its defaults.
        Dataexchange::TCsvExchangeUtility *utility = TvCsvExchangeUtility();
        // A new utility object supplies the defaults, so a changed default needs no change here. A
        // field added to the utility has to be copied here too, or its value leaks from one test
        // to the next.
        const Dataexchange::TCsvExchangeUtility defaults;
        utility->FFieldSeparator = defaults.FFieldSeparator;
        utility->FDecimalSeparator = defaults.FDecimalSeparator;
        utility->FCodePage = defaults.FCodePage;
        utility->FIncludeHeaders = defaults.FIncludeHeaders;
        utility->FFlattenText = defaults.FFlattenText;
        utility->FImportMode = defaults.FImportMode;
        // Column ticks live in the items of the shared utility as well, so an earlier test that
        // unticked some must not affect this one.
        for (std::int32_t i = 0; i < utility->GetItemCount(); ++i)
            utility->GetItem(i)->SelectAllColumns();
        wnd = std::make_unique<TCsvWnd>();
        wnd->CsvUtility = utility;
        GTL_UpdateMe(wnd.get());
        wnd->show();
        const int persons = wnd->CBDatabase->findText(Store->GetQueryCaption(lqPersonsDir));
        ASSERT_GE(persons, 0);
        wnd->CBDatabase->setCurrentIndex(persons);
        // Choosing an entry from code does not raise the signal of a user's choice in a combo box,
        // so the handler is called by hand. The tests do the same for the operation type.
        wnd->CBDatabaseSelect();
    }

    QStringList PersonNames()
    {
        QStringList names;
        const TQueryLists rows = Query(lqPersonsDir);
        for (std::int32_t r = 0; r < rows.RowCount(); ++r)
            names << rows.Cell(r, 1);
        // The order of the query does not matter to the tests, so the names are sorted and two
        // lists compare equal when they hold the same persons.
        names.sort();
        return names;
    }

    void SetCharset(int ACode) { wnd->CharsetFrame->SetCharset(ACode); }

    std::vector<std::unique_ptr<TBasicDataObject>> kept;
    std::unique_ptr<TCsvWnd> wnd;
};

} // namespace

TEST_F(CsvWnd, AnExportInWindows1250WritesTheChosenColumnsInTheirOrder)
{
    EXPECT_EQ((QList<unsigned>{83, 84, 85, 86}), wnd->RowIds());
    // The post first, without the address and remarks.
    wnd->ColumnsList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    wnd->ColumnsList->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    // The row with id 85 is third. Two moves up turn 83, 84, 85, 86 into 85, 83, 84, 86, and a row
    // at the top disables the button.
    wnd->ColumnsList->setCurrentItem(wnd->ColumnsList->topLevelItem(2));
    wnd->SBItemUp->click();
    wnd->SBItemUp->click();
    EXPECT_FALSE(wnd->SBItemUp->isEnabled());
    EXPECT_EQ((QList<unsigned>{85, 83, 84, 86}), wnd->RowIds());
    // With 84 and 86 unticked, the ticked ids follow the row order: 85 before 83. The export must
    // write its columns in this order.
    EXPECT_EQ((QList<unsigned>{85, 83}), wnd->CheckedIds());
    wnd->RBSemicolon->click();
    SetCharset(Strconv::csWindows1250);
    EXPECT_EQ(Strconv::csWindows1250, wnd->CharsetFrame->GetCharset());
    // This path serves the screenshot only, as it must not show the random temporary folder; the
    // real one is set right after it.
    wnd->EFile->setText(QStringLiteral("/home/jan/Dokumenty/osoby.csv"));
    SaveScreenshot(wnd.get(), QStringLiteral("csv_export_persons"));
    wnd->EFile->setText(Path("osoby.csv"));
    wnd->CBShowFile->setChecked(false);
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    wnd->BExecute->click();
    ASSERT_EQ(1, boxes.Shown().size());
    EXPECT_EQ(GTL_LngStrW("CSVWND", "ExportSuccessful"), boxes.Shown().at(0).Request.Text);
    QFile file(Path("osoby.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(Store->GetPropertyCaption(85).toUtf8().left(3)));
    // "Ż" is 0xAF in Windows-1250, "ź" 0x9F.
    EXPECT_TRUE(bytes.contains("Kierowca;\xAF"
                               "aneta \x8F"
                               "d\x9F"
                               "b\xB3o"))
        << bytes.toStdString();
}

TEST_F(CsvWnd, AnExportWithShowFileOpensItWithoutAMessage)
{
    TRecordingOpener opener;
    wnd->EFile->setText(Path("osoby.csv"));
    wnd->CBShowFile->setChecked(true);
    TScriptedMessageBoxes boxes;
    wnd->BExecute->click();
    // No answer is scripted, because opening the file takes the place of the report of success.
    EXPECT_TRUE(boxes.Shown().isEmpty());
    ASSERT_EQ(1, opener.Opened().size());
    EXPECT_TRUE(opener.Opened().at(0).toLocalFile().endsWith(QStringLiteral("osoby.csv")));
}

TEST_F(CsvWnd, TheInputChecksComeInOrder)
{
    // Each step mends the fault of the step before and leaves the next one, so the messages appear
    // in the order of the checks: column, separator, file.
    for (int i = 0; i < wnd->ColumnsList->topLevelItemCount(); ++i)
        wnd->ColumnsList->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        wnd->BExecute->click();
        EXPECT_EQ(GTL_LngStrW("CSVWND", "ErrorNoColumn"), boxes.Shown().at(0).Request.Text);
    }
    wnd->ColumnsList->topLevelItem(0)->setCheckState(0, Qt::Checked);
    wnd->RBOther->click();
    wnd->EOther->clear();
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        wnd->BExecute->click();
        EXPECT_EQ(GTL_LngStrW("CSVWND", "ErrorNoSeparator"), boxes.Shown().at(0).Request.Text);
    }
    wnd->EOther->setText(QStringLiteral("|"));
    // Blanks alone count as no file name.
    wnd->EFile->setText(QStringLiteral("   "));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    wnd->BExecute->click();
    EXPECT_EQ(GTL_LngStrW("CSVWND", "ErrorNoFile"), boxes.Shown().at(0).Request.Text);
}

TEST_F(CsvWnd, AnOtherSeparatorTheCharsetCannotHoldIsRefusedAndOneItHoldsIsWritten)
{
    wnd->RBOther->click();
    wnd->CBShowFile->setChecked(false);
    // The accepted separators lie at or below U+00FF and exist in the chosen charset. "Ã" (U+00C3)
    // is refused because Windows-1250 lacks it; "ż" (U+017C) and "€" (U+20AC) lie above that bound
    // and are refused even though the charset beside them can encode them.
    const struct
    {
        const char *Separator;
        int Charset;
        bool Refused;
        QByteArray Written; // the separator's bytes in the file
    } rows[] = {
        {"ż", Strconv::csWindows1250, true, {}},
        {"€", Strconv::csUTF8, true, {}},
        {"Ã", Strconv::csWindows1250, true, {}},
        {"§", Strconv::csWindows1250, false, "\xA7"},
        {"§", Strconv::csUTF8, false, "\xC2\xA7"},
        {"|", Strconv::csWindows1250, false, "|"},
    };
    int file = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Separator);
        // A file of its own for every row, so that the missing file after a refusal cannot be
        // hidden by one written for another row.
        const QString path = Path("osoby") + QString::number(++file) + QStringLiteral(".csv");
        wnd->EOther->setText(QString::fromUtf8(row.Separator));
        SetCharset(row.Charset);
        wnd->EFile->setText(path);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        wnd->BExecute->click();
        ASSERT_EQ(1, boxes.Shown().size());
        if (row.Refused) {
            EXPECT_EQ(GTL_LngStrW("CSVWND", "ErrorSeparatorCharset", QString::fromUtf8(row.Separator)),
                      boxes.Shown().at(0).Request.Text);
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        EXPECT_EQ(GTL_LngStrW("CSVWND", "ExportSuccessful"), boxes.Shown().at(0).Request.Text);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray header = written.readLine();
        EXPECT_TRUE(header.contains(row.Written)) << header.toStdString();
        // A question mark is the usual substitute for a character a charset cannot hold, so none
        // may appear in the heading line.
        EXPECT_FALSE(header.contains('?')) << header.toStdString();
    }
}

TEST_F(CsvWnd, AnImportWithAByteOrderMarkInWindows1250AddsThePersons)
{
    wnd->CBOperationType->setCurrentIndex(1);
    wnd->CBOperationTypeSelect();
    EXPECT_EQ(0, wnd->CBImportMode->currentIndex());
    wnd->CBImportMode->setCurrentIndex(3); // add and update
    wnd->RBSemicolon->click();
    SetCharset(Strconv::csWindows1250);
    QFile file(Path("import.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The mark is the one of UTF-8, but the text after it is Windows-1250, where "\xEA" is "ę".
    // The charset chosen in the window must win over the mark, and the mark must not become part
    // of the first heading.
    file.write("\xEF\xBB\xBFImi\xEA i nazwisko;Adres;Stanowisko;Uwagi\r\n");
    file.write("\xA3ucja W\xF3jcik;Krak\xF3w;Ksi\xEAgowa;nowa\r\n");
    // This person is already in the store, so the row updates him and the row above adds a new
    // one: two records are reported, but the list grows from two persons to three.
    file.write("Jan Kowalski;Warszawa;Kierowca;zmiana adresu\r\n");
    file.close();
    wnd->EFile->setText(Path("import.csv"));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDOK);
    wnd->BExecute->click();
    ASSERT_EQ(2, boxes.Shown().size());
    // The words with letters outside ASCII, as the chosen set reads them, shown before the answer.
    EXPECT_EQ(GTL_LngStrW("CSVWND", "ImportPrompt")
                  + QStringLiteral("\n\nW wybranym kodowaniu „Windows1250 (Europa Śr.)” wyrazy ze znakami spoza ASCII "
                                   "zostaną zapisane tak: „Łucja”, „Wójcik”, „Kraków”, „Księgowa”. Jeśli w pliku "
                                   "wyglądają inaczej, naciśnij NIE i wybierz w polu „Kodowanie:” kodowanie, w którym "
                                   "plik został zapisany."),
              boxes.Shown().at(0).Request.Text);
    // Yes changes or replaces stored entries: Enter alone answers No.
    EXPECT_EQ(unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), boxes.Shown().at(0).Request.Flags);
    EXPECT_EQ(QStringLiteral("Operacja zakończona pomyślnie. Zaimportowano 2 rekordy."),
              boxes.Shown().at(1).Request.Text);
    EXPECT_EQ(
        (QStringList{QStringLiteral("Jan Kowalski"), QStringLiteral("Łucja Wójcik"), QStringLiteral("Żaneta Źdźbło")}),
        PersonNames());
    // Two rows were imported, yet the lists are asked to reload once for the whole import.
    EXPECT_EQ(1, requeries);
}

TEST_F(CsvWnd, AnImportWithoutTheKeyColumnIsRefusedBeforeAnythingChanges)
{
    wnd->CBOperationType->setCurrentIndex(1);
    wnd->CBOperationTypeSelect();
    // The file lacks the name column too, so the ticks match the file and the missing key is the
    // one fault left to find.
    wnd->ColumnsList->topLevelItem(0)->setCheckState(0, Qt::Unchecked); // the name
    QFile file(Path("bez-klucza.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Adres,Stanowisko,Uwagi\r\nGdynia,Kierowca,\r\n");
    file.close();
    wnd->EFile->setText(Path("bez-klucza.csv"));
    const QStringList before = PersonNames();
    {
        TScriptedMessageBoxes boxes;
        // With No the tick stays off and the import does not start.
        boxes.Answer(IDNO);
        wnd->BExecute->click();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW("CSVWND", "CorrectColumnsPrompt"), boxes.Shown().at(0).Request.Text);
        EXPECT_EQ(Qt::Unchecked, wnd->ColumnsList->topLevelItem(0)->checkState(0));
    }
    {
        TScriptedMessageBoxes boxes;
        // Yes ticks the key column and stops there: there is one box, no import question, and the
        // persons are unchanged. The user has to start the import again.
        boxes.Answer(IDYES);
        wnd->BExecute->click();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(Qt::Checked, wnd->ColumnsList->topLevelItem(0)->checkState(0));
    }
    EXPECT_EQ(before, PersonNames());
    EXPECT_EQ(0, requeries);
}

// A missing file, a folder and a file whose reading fails are told at once, before the
// question that would replace the records, and nothing changes.
TEST_F(CsvWnd, AFileThatCannotBeReadSaysWhyBeforeAnyQuestion)
{
    QDir(Path("")).mkdir(QStringLiteral("folder.csv"));
    // On Linux /proc/self/mem can be opened, but reading it from address 0 fails, as nothing is
    // mapped there. This gives a read error without a faulty disk and even for a user with full
    // rights.
    const struct
    {
        const char *Case;
        QString File;
        const char *Reason;
    } rows[] = {
        {"missing", Path("brak.csv"), "plik nie istnieje"},
        {"a folder", Path("folder.csv"), "pod tą nazwą jest folder"},
        {"a read error", QStringLiteral("/proc/self/mem"), "błąd wejścia-wyjścia urządzenia"},
    };
    const QStringList before = PersonNames();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        wnd->CBOperationType->setCurrentIndex(1);
        wnd->CBOperationTypeSelect();
        wnd->EFile->setText(row.File);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        wnd->BExecute->click();
        ASSERT_EQ(1, boxes.Shown().size());
        const QString text = boxes.Shown().at(0).Request.Text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Nie można załadować zawartości pliku źródłowego.")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(row.File)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.Reason))) << text.toStdString();
        // The mask keeps the icon bits of the flags, so the check does not depend on the buttons
        // of the box.
        EXPECT_EQ(unsigned(MB_ICONERROR), boxes.Shown().at(0).Request.Flags & 0xF0u);
    }
    EXPECT_EQ(before, PersonNames());
}

TEST_F(CsvWnd, AnExportOnlyPartSwitchesToExportAndLocksTheOperation)
{
    int trips = -1;
    // The combo holds pointers to the exchange items as numbers. The trips entry is found by its
    // object type, which does not depend on the caption or the position.
    for (int i = 0; i < wnd->CBDatabase->count(); ++i)
        if (reinterpret_cast<Dataexchange::TCsvExchangeItem *>(wnd->CBDatabase->itemData(i).value<quintptr>())
                ->FObjectType
            == otTrip)
            trips = i;
    ASSERT_GE(trips, 0);
    // Import is set first, so that the switch back to export below is the work of choosing the
    // trips and not the starting state.
    wnd->CBOperationType->setCurrentIndex(1);
    wnd->CBDatabase->setCurrentIndex(trips);
    wnd->CBDatabaseSelect();
    EXPECT_EQ(0, wnd->CBOperationType->currentIndex());
    EXPECT_FALSE(wnd->CBOperationType->isEnabled());
    EXPECT_FALSE(wnd->CBImportMode->isEnabled());
    EXPECT_EQ(-1, wnd->CBImportMode->currentIndex());
}

TEST_F(CsvWnd, AnExportedFileImportsBackThroughTheWindow)
{
    wnd->EFile->setText(Path("wszystko.csv"));
    wnd->CBShowFile->setChecked(false);
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        wnd->BExecute->click();
    }
    // The file path is not entered again: the switch to import must keep it, and the import reads
    // the file just written.
    const QStringList before = PersonNames();
    wnd->CBOperationType->setCurrentIndex(1);
    wnd->CBOperationTypeSelect();
    // Add and update: both persons are found by name and updated, so two records are reported
    // while the list stays the same. A lost letter or a wrong separator would add new names
    // instead.
    wnd->CBImportMode->setCurrentIndex(3);
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDOK);
    wnd->BExecute->click();
    ASSERT_EQ(2, boxes.Shown().size());
    EXPECT_EQ(QStringLiteral("Operacja zakończona pomyślnie. Zaimportowano 2 rekordy."),
              boxes.Shown().at(1).Request.Text);
    EXPECT_EQ(before, PersonNames());
}

// An import the server itself refuses (here a store that fails) reaches the caller after the
// question, and nothing is reported as done.
TEST_F(CsvWnd, AnErrorOfTheEngineReachesTheCallerAndNothingIsReportedAsDone)
{
    // Stands in for the server and answers the import with a query error. The file itself is
    // correct, so the window's own checks pass and the error arises only after the question is
    // answered.
    class TFailingImport : public Network::TTvDBServer
    {
    public:
        void HandleImportCsv() override { WriteError(ecDbQueryFailed); }
    } failing;
    // The registration holds the address of a local object, so the fixture's server has to be put
    // back before that object goes out of scope.
    Network::RegisterTvDBServer(&failing);
    wnd->CBDatabase->setCurrentIndex(wnd->CBDatabase->findText(Store->GetQueryCaption(lqRoutes)));
    wnd->CBDatabaseSelect();
    wnd->CBOperationType->setCurrentIndex(1);
    wnd->CBOperationTypeSelect();
    wnd->RBSemicolon->click();
    QFile file(Path("trasy.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Skąd;Dokąd;Przez;Km;Uwagi\r\nGdynia;Hel;;12;\r\n");
    file.close();
    wnd->EFile->setText(Path("trasy.csv"));
    const std::int32_t routes = Store->GetObjectCount(otRoute);
    const QStringList before = PersonNames();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    // The handler is called directly and not through a click, because Qt does not support
    // exceptions passing through its signal delivery.
    EXPECT_THROW(wnd->BExecuteClick(), Exception);
    Network::RegisterTvDBServer(&Server);
    EXPECT_EQ(1, boxes.Shown().size()); // the question only: no success message
    EXPECT_EQ(before, PersonNames());
    EXPECT_EQ(routes, Store->GetObjectCount(otRoute));
    EXPECT_EQ(0, requeries);
    // The busy cursor must be taken back when the exception passes as well, or it would stay for
    // the whole program.
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

// A cell that does not read as its column needs is decided by the file and the window's
// separator: it is refused before the question, and nothing changes.
TEST_F(CsvWnd, ACellThatIsNoNumberIsRefusedBeforeTheQuestion)
{
    wnd->CBDatabase->setCurrentIndex(wnd->CBDatabase->findText(Store->GetQueryCaption(lqRoutes)));
    wnd->CBDatabaseSelect();
    wnd->CBOperationType->setCurrentIndex(1);
    wnd->CBOperationTypeSelect();
    wnd->RBSemicolon->click();
    QFile file(Path("zepsuty.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The heading is right and the kilometres hold the word "daleko", so that one cell is the sole
    // reason to refuse the file.
    file.write("Skąd;Dokąd;Przez;Km;Uwagi\r\nGdynia;Hel;;daleko;\r\n");
    file.close();
    wnd->EFile->setText(Path("zepsuty.csv"));
    const std::int32_t routes = Store->GetObjectCount(otRoute);
    TScriptedMessageBoxes boxes;
    // The message is checked as well as the throw: it must quote the text of the cell, so that the
    // user can find it in the file. No answer is scripted, as no question may appear.
    try {
        wnd->BExecuteClick();
        ADD_FAILURE() << "imported";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("tekst „daleko” nie jest liczbą")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(0, boxes.Shown().size()); // no question
    EXPECT_EQ(routes, Store->GetObjectCount(otRoute));
    EXPECT_EQ(0, requeries);
}

// A file the system will not read (here one whose reading fails with an I/O error, which no
// permission bits are needed for) is refused when chosen, naming the file once and the reason.
TEST_F(BackupCsvWnd, AnUnreadableChoiceIsRefusedNamingTheFileOnceAndTheReason)
{
    TBackupWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    const QString unreadable = QStringLiteral("/proc/self/mem");
    // The whole text is compared, so a system error text that repeats the path would fail here.
    EXPECT_EQ(QStringList{QStringLiteral("Nie można odczytać wybranego pliku: błąd wejścia-wyjścia urządzenia.\n\n"
                                         "Plik: „/proc/self/mem”")},
              Choose(wnd, unreadable, 1));
    EXPECT_EQ(0, wnd.SourceKind);
    // As nothing was chosen before, the field stays empty: a refused file does not leave its path
    // on the page.
    EXPECT_TRUE(wnd.ESourceFile->text().isEmpty());
}
