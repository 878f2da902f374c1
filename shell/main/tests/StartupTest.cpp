// The program's start: companion modules, language, companies, settings and the data file.

#include "ShellMainTestSupport.h"

#include "bindings/Guitransl.h"
#include "core/UserDataFile.h"
#include "shell/Messageboxes.h"
#include "shell/core/AppCommons.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"

#include <QFileInfo>
#include <QLabel>
#include <QLockFile>

#include <cerrno>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class Startup_ : public ProgramFolderTest
{
protected:
    // Runs the first start; the exit code when start-up ended the program, else -1.
    int Start()
    {
        try {
            StartApplication(true);
        } catch (const TExitCalled &e) {
            return e.Code;
        }
        return -1;
    }
};

} // namespace

TEST_F(Startup_, AFreshUserStartsWithAnEmptyDatabaseAndThePrivateDataFolder)
{
    TScriptedMessageBoxes boxes;
    EXPECT_EQ(Start(), -1);
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_EQ(Trips(), 0);
    EXPECT_GT(Countries(), 100);
    const QFileInfo data(Dir.file("data"));
    EXPECT_TRUE(data.isDir());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(data.filePath()) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(data.filePath())
                    .testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(MultiStorage()->GetDataDirectory(), Dir.file("data") + QLatin1Char('/'));
    EXPECT_EQ(MultiStorage()->FDataFiles.mid(0, 3), QStringList({"trevio.dat", "trevio.ini", "remote.ini"}));
    EXPECT_EQ(MultiStorage()->FDataFolders.first(), QStringLiteral("Autobackup"));
    ASSERT_NE(SplashWnd, nullptr);
    EXPECT_EQ(SplashWnd->GetLabel(), QByteArray("Wczytywanie danych..."));
    EXPECT_EQ(SplashWnd->Label2->text(), MyApp()->Copyright() + QStringLiteral(" wersja ") + MyApp()->FileVersion());
    SaveScreenshot(SplashWnd, QStringLiteral("splash"));
}

TEST_F(Startup_, AMissingModuleIsNamedAndEndsBeforeTheLaterOnes)
{
    MakeProgramFolder({"imagelib.so"});
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(
        boxes.Shown()[0].Request.Text,
        QStringLiteral("Nie można załadować biblioteki imagelib.so lub jej wersja jest nieprawidłowa. Program nie "
                       "może kontynuować pracy. Ponowna instalacja programu może rozwiązać problem."));
    // The splash was up, and nothing after the libraries ran: no data folder contents.
    ASSERT_NE(SplashWnd, nullptr);
    EXPECT_EQ(SplashWnd->GetLabel(), QByteArray("Inicjowanie aplikacji..."));
    EXPECT_FALSE(
        QFile::exists(Dir.file("lock/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".lock"));
}

TEST_F(Startup_, AMissingTranslationModuleShowsTheFixedTextInTwoLanguages)
{
    MakeProgramFolder({"transl.so"});
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1);
    const QString text = boxes.Shown()[0].Request.Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Nie można załadować biblioteki transl.so")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\nCannot load transl.so or its version is other than required.")));
    EXPECT_EQ(SplashWnd, nullptr);
}

TEST_F(Startup_, ACorruptDataFileIsCopiedAsideAndTheDatabaseStartsEmpty)
{
    const QByteArray garbage("to nie jest plik danych");
    Dir.write("data/trevio.dat", garbage);
    Dir.write("data/trevio.dat_bck", "starsza kopia");
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_EQ(Start(), -1);
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(DataFile("trevio.dat") + QStringLiteral("_bck")))
        << boxes.Shown()[0].Request.Text.toStdString();
    EXPECT_EQ(boxes.Shown()[0].Request.Flags & MB_ICONMASK, unsigned(MB_ICONWARNING));
    QFile copy(DataFile("trevio.dat_bck"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), garbage);
    EXPECT_EQ(Trips(), 0);
    EXPECT_GT(Countries(), 100);
    EXPECT_TRUE(DataFileReplaceable());
}

// Each damaged start puts its file aside as trevio.dat_bck; a copy already there is kept under
// a free name beside it and named, never replaced, so that the copy of a company's last good
// file survives the starts that follow.
TEST_F(Startup_, ADamagedStartKeepsTheCopyAnEarlierOnePutAside)
{
    const QString path = DataFile("trevio.dat");
    const QString copy = path + QStringLiteral("_bck");
    // The free names: an unrelated file under the first one is left alone too.
    Dir.write("data/trevio.dat_bck2", "cudzy plik");
    const struct
    {
        QByteArray Damaged;
        const char *Kept; // where the copy before it went, or nothing
    } starts[] = {{"pierwszy uszkodzony plik", nullptr},
                  {"drugi uszkodzony plik", "trevio.dat_bck1"},
                  {"trzeci uszkodzony plik", "trevio.dat_bck3"}};
    QList<QByteArray> earlier;
    for (const auto &start : starts) {
        SCOPED_TRACE(start.Damaged.toStdString());
        Dir.write("data/trevio.dat", start.Damaged);
        // The first start, then the start of the company again, as a switch back to it runs.
        const QStringList shown = Boxes(IDOK, [&] {
            if (earlier.isEmpty())
                EXPECT_EQ(Start(), -1);
            else
                StartApplication(false);
        });
        ASSERT_EQ(shown.size(), 1);
        QString expected = GTL_LngStrW("INIT", "ErrorInvalidDataFile", GTL_StrArgsW(path, path), 2);
        if (start.Kept)
            expected += u' ' + GTL_LngStrW("INIT", "InvalidDataFileOlderCopyKept",
                                           GTL_StrArgsW(path, DataFile(QLatin1String(start.Kept))), 2);
        EXPECT_EQ(shown[0].toStdString(), expected.toStdString());
        EXPECT_EQ(ReadFile(copy), start.Damaged);
        if (start.Kept) {
            EXPECT_EQ(ReadFile(DataFile(QLatin1String(start.Kept))), earlier.last());
        }
        earlier << start.Damaged;
        EXPECT_TRUE(DataFileReplaceable());
        // The run saves its own file in the damaged one's place, as a closing program does.
        AddTrip(QStringLiteral("1/03/2024"));
        ASSERT_TRUE(SaveDataFile(true));
    }
    EXPECT_EQ(ReadFile(DataFile("trevio.dat_bck2")), QByteArray("cudzy plik"));
    EXPECT_EQ(FilesUnder(Dir.file("data")).filter(QStringLiteral("trevio.dat")).join(u' ').toStdString(),
              QStringList({path, copy, copy + u'1', copy + u'2', copy + u'3'}).join(u' ').toStdString());
}

TEST_F(Startup_, AFailedCopyAsideLeavesTheDamagedFileUntouchedAfterClosing)
{
    const QByteArray garbage("uszkodzony plik danych");
    Dir.write("data/trevio.dat", garbage);
    // A folder where the copy should go: the copy cannot be made.
    ASSERT_TRUE(QDir().mkpath(DataFile("trevio.dat_bck/inside")));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    EXPECT_EQ(Start(), -1);
    ASSERT_EQ(boxes.Shown().size(), 2);
    const QString path = DataFile("trevio.dat");
    const QString reason = FileWriteErrorText(path + QStringLiteral("_bck"), EISDIR, QString(), true);
    EXPECT_EQ(boxes.Shown()[1].Request.Text.toStdString(),
              GTL_LngStrW("INIT", "ErrorDataFileCopyKept",
                          GTL_StrArgsW(path, path, reason, GTL_LngStrW("INIT", "AdviceFolderInTheWay")), 4)
                  .toStdString());
    EXPECT_EQ(boxes.Shown()[1].Request.Flags & MB_ICONMASK, unsigned(MB_ICONWARNING));
    EXPECT_FALSE(DataFileReplaceable());
    AddTrip(QStringLiteral("1/03/2024"));
    // Closing: neither the data file nor a backup of the empty tables is written; the user
    // is asked at each and closes all the same.
    boxes.Answer(IDYES).Answer(IDYES);
    QueryCloseApplication();
    boxes.ExpectNoUnused();
    QFile f(DataFile("trevio.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);
}

TEST_F(Startup_, TheBuiltInTablesAreFilledAgainOnEveryStart)
{
    TScriptedMessageBoxes boxes;
    ASSERT_EQ(Start(), -1);
    const std::int32_t countries = Countries();
    Dbstorage::TvTripDBStorage()->ClearAll();
    EXPECT_EQ(Countries(), 0);
    StartApplication(false);
    EXPECT_EQ(Countries(), countries);
}

TEST_F(Startup_, ASecondInstanceAsksAndNoEndsIt)
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QLockFile other(Dir.file("lock/") + name + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock(0));
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        EXPECT_EQ(Start(), 0);
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
            QStringLiteral("W systemie działa już co najmniej jedna instancja programu Morvane Trevio")));
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONWARNING));
        // The data folder was this start's only for the question: it is free again.
        QLockFile folder(Startup::DataFolderLockFile());
        EXPECT_TRUE(folder.tryLock(0));
    }
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        EXPECT_EQ(Start(), -1);
    }
    other.unlock();
    // Free again: this start takes the lock and asks nothing.
    TScriptedMessageBoxes boxes;
    EXPECT_EQ(Start(), -1);
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_TRUE(OtherInstanceRunning() == false);
}

TEST_F(Startup_, AnUnreadableSettingsFileWarnsAndKeepsTheDefaults)
{
    QDir().mkpath(DataFile("trevio.ini"));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_EQ(Start(), -1);
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
        QStringLiteral("Nie można odczytać ogólnych ustawień programu z pliku ") + DataFile("trevio.ini")))
        << boxes.Shown()[0].Request.Text.toStdString();
    EXPECT_EQ(Settings()->DocumentFontSize(), TMySettings().DocumentFontSize());
}

TEST_F(Startup_, AMissingRecordedCompanyOpensTheFirstWithAWarning)
{
    {
        TScriptedMessageBoxes boxes;
        ASSERT_EQ(Start(), -1);
    }
    MultiStorage()->FMode = msMultiple;
    TMultiStorageItem *first = MultiStorage()->CreateItem();
    first->FDescription = QStringLiteral("Hurtownia Kowalski");
    TMultiStorageItem *second = MultiStorage()->CreateItem();
    second->FDescription = QStringLiteral("Usługi Transportowe Wiśniewski");
    const QString firstFolder = first->FFolder;
    MultiStorage()->SelectItem(second);
    ASSERT_TRUE(MultiStorage()->SaveSettings(true));
    ASSERT_TRUE(QDir(Dir.file("data/companies/") + second->FFolder).removeRecursively());

    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_EQ(Start(), -1);
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text,
              QStringLiteral("Nie znaleziono ostatnio otwartej firmy. Otwarto pierwszą firmę z listy."));
    ASSERT_NE(MultiStorage()->FSelected, nullptr);
    EXPECT_EQ(MultiStorage()->FSelected->FFolder, firstFolder);
}

TEST_F(Startup_, ASecondInstanceOnTheSameDataFolderIsRefusedAndWritesNothing)
{
    // Another instance runs on this data folder: refused at once, with no question first.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QLockFile instance(Dir.file("lock/") + name + QStringLiteral(".lock"));
    ASSERT_TRUE(instance.tryLock(0));
    QDir().mkpath(Dir.file("data"));
    QLockFile first(Startup::DataFolderLockFile());
    ASSERT_TRUE(first.tryLock(0));
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // A refused start is a failure to whatever started the program.
        EXPECT_EQ(Start(), 1);
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(boxes.Shown()[0].Request.Text,
                  QStringLiteral("Folder danych %1 jest używany przez inną uruchomioną instancję programu. Dwie "
                                 "instancje zapisywałyby w nim swoje dane jedna w miejsce drugiej, dlatego ta "
                                 "instancja nie zostanie uruchomiona. Zamknij tamtą instancję i spróbuj ponownie.")
                      .arg(Dir.file("data")));
        EXPECT_EQ(boxes.Shown()[0].Request.Flags & MB_ICONMASK, unsigned(MB_ICONERROR));
    }
    EXPECT_FALSE(QFile::exists(DataFile("trevio.ini")));
    EXPECT_FALSE(QFile::exists(DataFile("trevio.dat")));
    EXPECT_FALSE(LockDataFolder());

    // Once the first instance is gone the folder is this one's, and stays so.
    first.unlock();
    instance.unlock();
    TScriptedMessageBoxes boxes;
    EXPECT_EQ(Start(), -1);
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_TRUE(LockDataFolder());
    QLockFile later(Startup::DataFolderLockFile());
    EXPECT_FALSE(later.tryLock(0));
}
