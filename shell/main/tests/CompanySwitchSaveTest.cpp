// Opening another company (F10) when the running company cannot be saved first: a file-size
// limit or a full disk stops the switch with a box that names the file and the reason, and the
// old data file stays whole. A backup that fails is asked about, as at the program's end: No
// stops the switch before anything is written, Yes goes on without the backup. The limit and
// the disks are real, in a child process whose signals are only what the program's own start
// sets up.

#include "OwnWords.h"
#include "ShellMainTestSupport.h"

#include "shell/CompanyWnds.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/WidgetLookup.h"

#include <QBuffer>
#include <QComboBox>

#include <sys/mount.h>
#include <sys/resource.h>

#include <ostream>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// What keeps the running company's files from being written.
enum class TStop {
    FileSizeLimit, // ulimit -f below the data file
    FullDisk,      // the disk of the data folder full
    BackupDiskFull // a disk of its own under the backup folder, full; the data folder has room
};

struct TSwitchCase
{
    const char *Name;
    bool Backups;     // automatic backups on
    TStop Stop;
    int BackupAnswer; // the answer to the failed backup's question; 0: no question
    bool DataFails;   // the data file's save fails and is told
};

void PrintTo(const TSwitchCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

const QString KFirst = QStringLiteral("Hurtownia Kowalski");
const QString KSecond = QStringLiteral("Usługi Transportowe Wiśniewski");

class CompanySwitchSave : public ProgramFolderTest, public ::testing::WithParamInterface<TSwitchCase>
{
protected:
    // The started program with two companies, the first open, its data file saved with one trip.
    void StartWithTwoCompanies()
    {
        Boxes(IDOK, [] { Startup::ShowMainWindow(); });
        TMultiStorage *store = MultiStorage();
        store->FMode = msMultiple;
        TMultiStorageItem *first = store->CreateItem();
        first->FDescription = KFirst;
        TMultiStorageItem *second = store->CreateItem();
        second->FDescription = KSecond;
        ASSERT_TRUE(store->SaveSettings(true));
        store->SelectItem(first);
        Boxes(IDOK, [] { StartApplication(false); });
        AddTrip(QStringLiteral("1/2024"));
        ASSERT_TRUE(SaveDataFile(true));
    }

    // F10, the other company chosen and opened, Yes to "Na pewno otworzyć…", AAnswers to the
    // boxes after it; those boxes.
    static QList<TScriptedMessageBoxes::TShown> OpenTheOtherCompany(const QList<int> &AAnswers)
    {
        TScriptedModalRunner runner;
        runner.Expect("TMultipleCompaniesWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          auto *combo = Child<QComboBox>(AForm, "CBCompanies");
                          ASSERT_NE(combo, nullptr);
                          combo->setCurrentIndex(combo->findText(KSecond));
                          Click(AForm, "BOpen");
                      }));
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        for (const int answer : AAnswers)
            boxes.Answer(answer);
        TV195MRV23->ACompanies->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        QList<TScriptedMessageBoxes::TShown> shown = boxes.Shown();
        if (shown.isEmpty() || shown.takeFirst().Request.Text != QStringLiteral("Na pewno otworzyć wybraną firmę?"))
            ADD_FAILURE() << "the switch was not asked for first";
        return shown;
    }

    void SwitchThatCannotSave()
    {
        const TSwitchCase &c = GetParam();
        const QString data = Dir.file("data");
        ASSERT_TRUE(QDir().mkpath(data));
        if (c.Stop == TStop::FullDisk) {
            ASSERT_TRUE(testsupport::MountSmallDisk(data, "8m"));
        }
        ASSERT_NO_FATAL_FAILURE(StartWithTwoCompanies());
        TMultiStorageItem *first = MultiStorage()->FSelected;
        const QString folder = MultiStorage()->GetDataDirectory();
        const QString path = folder + QStringLiteral("trevio.dat");
        const QString backups = folder + QStringLiteral("Autobackup");
        const QString backup = backups + QStringLiteral("/autobackup 2024-03-05 17.45.bck");
        const QByteArray saved = ReadFile(path);
        Settings()->SetDoAutobackup(c.Backups);
        Settings()->SetCompressAutobackup(false);
        // Changes not saved yet, which the switch must write first.
        for (int i = 2; i <= 300; ++i)
            AddTrip(QStringLiteral("%1/2024").arg(i));
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        Dbstorage::TvTripDBStorage()->WriteArchive(whole, false);
        ASSERT_GT(whole.size(), saved.size() + 8192);

        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        QString filler;
        QString reason;
        switch (c.Stop) {
        case TStop::FileSizeLimit: {
            rlimit limit = old;
            limit.rlim_cur = rlim_t(saved.size() + whole.size()) / 2;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            reason = QStringLiteral("plik przekracza największy dozwolony rozmiar");
            break;
        }
        case TStop::FullDisk:
            filler = testsupport::FillDisk(data, 8192);
            reason = QStringLiteral("brak miejsca na dysku");
            break;
        case TStop::BackupDiskFull:
            ASSERT_TRUE(QDir().mkpath(backups));
            ASSERT_TRUE(testsupport::MountSmallDisk(backups, "1m"));
            filler = testsupport::FillDisk(backups, 8192);
            reason = QStringLiteral("brak miejsca na dysku");
            break;
        }
        ASSERT_EQ(filler.isEmpty(), c.Stop == TStop::FileSizeLimit) << "the disk could not be filled";
        QList<int> answers;
        QStringList expected;
        QList<unsigned> flags;
        if (c.BackupAnswer) {
            answers << c.BackupAnswer;
            // Yes goes on without the backup: Enter alone answers No.
            flags << unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
            expected << QStringLiteral("Nie udało się zapisać automatycznej kopii zapasowej danych bieżącej firmy. Nie "
                                       "można zapisać pliku „%1”: %2. Czy mimo to kontynuować przełączanie bez tej "
                                       "kopii (naciśnij TAK), czy też spróbujesz najpierw naprawić problem (naciśnij "
                                       "NIE)?")
                            .arg(backup, reason);
        }
        if (c.DataFails) {
            answers << IDOK;
            flags << unsigned(MB_ICONERROR);
            expected << QStringLiteral("Nie udało się zapisać danych bieżącej firmy. Nie można zapisać pliku „%1”: %2. "
                                       "Przełączenie zostało przerwane, aby nie utracić niezapisanych zmian. Usuń "
                                       "przyczynę problemu i spróbuj ponownie.")
                            .arg(path, reason);
        }
        const QList<TScriptedMessageBoxes::TShown> shown = OpenTheOtherCompany(answers);
        setrlimit(RLIMIT_FSIZE, &old);
        if (!filler.isEmpty())
            QFile::remove(filler);

        QStringList told;
        QList<unsigned> toldFlags;
        for (const auto &box : shown) {
            told << box.Request.Text;
            toldFlags << box.Request.Flags;
            ExpectOwnWords(box.Request.Text);
        }
        EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(toldFlags, flags);
        // No piece of a write is left, and no backup stands for the company.
        EXPECT_EQ(FilesUnder(folder).filter(QStringLiteral(".dat")).join(' ').toStdString(), path.toStdString());
        EXPECT_EQ(FilesUnder(backups).filter(QStringLiteral(".bck")).join(' ').toStdString(), "");
        const bool switched = c.BackupAnswer == IDYES && !c.DataFails;
        if (switched) {
            EXPECT_NE(MultiStorage()->FSelected, first);
            EXPECT_EQ(Trips(), 0);
            EXPECT_TRUE(ReadFile(path) == whole.data()) << "the first company's changes were not saved";
        } else {
            // The company stays open with its changes, and its data file as it was.
            EXPECT_EQ(MultiStorage()->FSelected, first);
            EXPECT_EQ(Trips(), 300);
            EXPECT_TRUE(ReadFile(path) == saved) << "the data file changed";
        }
        if (c.Stop == TStop::BackupDiskFull)
            ::umount(QFile::encodeName(backups).constData());
    }
};

const TSwitchCase KSwitchCases[] = {
    {"TheDataFileUnderAFileSizeLimit", false, TStop::FileSizeLimit, 0, true},
    {"TheDataFileOnAFullDisk", false, TStop::FullDisk, 0, true},
    {"TheBackupOnAFullDiskAndNo", true, TStop::FullDisk, IDNO, false},
    {"TheBackupOnAFullDiskAndYes", true, TStop::FullDisk, IDYES, true},
    {"TheBackupUnderAFileSizeLimitAndNo", true, TStop::FileSizeLimit, IDNO, false},
    {"TheBackupsOwnDiskFullAndYes", true, TStop::BackupDiskFull, IDYES, false},
};

} // namespace

TEST_P(CompanySwitchSave, SaysWhichFileAndWhyAndKeepsTheOldFile)
{
    if (GetParam().Stop != TStop::FileSizeLimit) {
        ASSERT_TRUE(QDir().mkpath(Dir.file("probe")));
        if (!testsupport::MayMountSmallDisk(Dir.file("probe")))
            GTEST_SKIP() << "no right to mount a small disk in a namespace of its own";
    }
    // The child runs this test anew from its start: nothing of this process's state goes with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild([this] { SwitchThatCannotSave(); }), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(F10, CompanySwitchSave, ::testing::ValuesIn(KSwitchCases),
                         [](const ::testing::TestParamInfo<TSwitchCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });
