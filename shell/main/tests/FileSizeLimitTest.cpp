// A company larger than the file-size limit of the process (ulimit -f): saving it and backing it
// up, plain or as ZIP, are refused in Polish with the old file whole, and the program goes on.
// The limit is a real one, set in a child process whose signals are only what the program's
// own start sets up, so that a start that leaves SIGXFSZ alone shows as a child killed by it.

#include "ShellMainTestSupport.h"

#include "backup/windows/BackupForm.h"
#include "bindings/Guitransl.h"
#include "core/UserErrorText.h"
#include "shell/DataSaving.h"
#include "shell/GuardedApplication.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class FileSizeLimit : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        delete TV195MRV23;
        ProgramFolderTest::TearDown();
    }

    // What went wrong in the child, told to the parent on its error stream.
    void Fail(const QString &AWhat) { Failures << AWhat; }


    // A database backup to APath through the main window's backup window; its boxes.
    QStringList Backup(const QString &APath, bool ACompress)
    {
        QStringList texts;
        TScriptedModalRunner runner;
        runner.Expect("TBackupWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TBackupWnd *>(AForm);
                          if (!wnd)
                              return;
                          wnd->PGC->setCurrentWidget(wnd->TSBackup);
                          wnd->RBDatabase->click();
                          wnd->CBCompress->setChecked(ACompress);
                          wnd->EDestinationFile->setText(APath);
                          // As the program's event guard takes what a click raises.
                          texts = Boxes(IDOK, [&] {
                              TGuardedApplication::Guard([&] {
                                  wnd->BBackup->click();
                                  return true;
                              });
                          });
                          wnd->BClose->click();
                      }));
        TV195MRV23->ABackup->trigger();
        if (runner.Pending() != 0)
            Fail(QStringLiteral("the backup window was not shown"));
        return texts;
    }

    // One refusal: a single box that names the file and the limit as the reason.
    void ExpectRefused(const char *AWhat, const QStringList &ABoxes, const QString &APath)
    {
        const QString reason = OwnErrorText("ReasonFileTooLarge", "plik przekracza największy dozwolony rozmiar");
        if (ABoxes.size() != 1 || !ABoxes[0].contains(APath) || !ABoxes[0].contains(reason))
            Fail(QStringLiteral("%1: boxes [%2]").arg(QLatin1String(AWhat), ABoxes.join(QStringLiteral(" | "))));
        if (!ABoxes.isEmpty() && ABoxes[0].contains(QLatin1String("File size")))
            Fail(QStringLiteral("%1: the system's English words").arg(QLatin1String(AWhat)));
    }

    // The child: the program's start, a company, then the limit below what it takes, and every
    // write of the company past it. Ends the child with 0 when all of them were refused.
    [[noreturn]] void WritePastTheLimit()
    {
        try {
            WriteAll();
        } catch (const std::exception &e) {
            Fail(QStringLiteral("raised: %1").arg(QString::fromUtf8(e.what())));
        } catch (const TExitCalled &e) {
            Fail(QStringLiteral("the start ended with %1").arg(e.Code));
        }
        std::fprintf(stderr, "%s\n", qPrintable(Failures.join(QLatin1Char('\n'))));
        std::fflush(stderr);
        delete TV195MRV23;
        Startup::ReleaseInstanceLock();
        QDir(Dir.path()).removeRecursively();
        std::_Exit(Failures.isEmpty() ? 0 : 1);
    }

    void WriteAll()
    {
        // What a new process starts with: the program's start alone decides.
        std::signal(SIGXFSZ, SIG_DFL);
        Startup::PrepareProcess();
        Boxes(IDOK, [] { Startup::ShowMainWindow(); });
        for (int i = 1; i <= 500; ++i)
            AddTrip(QStringLiteral("%1/2024").arg(i));
        const QString path = DataFile(QStringLiteral("trevio.dat"));
        if (!SaveDataFile(true))
            Fail(QStringLiteral("the company could not be saved before the limit"));
        const QByteArray saved = ReadFile(path);
        QBuffer zipped;
        zipped.open(QIODevice::WriteOnly);
        Dbstorage::TvTripDBStorage()->WriteArchive(zipped, true);

        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(zipped.size() / 2);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            Fail(QStringLiteral("no file-size limit could be set"));

        AddTrip(QStringLiteral("wpisana przy limicie"));
        bool kept = true;
        ExpectRefused("save", Boxes(IDOK, [&] { kept = SaveDataFile(false); }), path);
        if (kept)
            Fail(QStringLiteral("the save said it succeeded"));
        for (const bool compress : {false, true}) {
            const QString backup = Dir.file(compress ? QStringLiteral("kopia.zip.bck") : QStringLiteral("kopia.bck"));
            ExpectRefused(compress ? "ZIP backup" : "plain backup", Backup(backup, compress), backup);
            if (QFile::exists(backup))
                Fail(QStringLiteral("a backup past the limit was left: %1").arg(backup));
        }
        if (ReadFile(path) != saved)
            Fail(QStringLiteral("the data file changed"));
        for (const QString &file : FilesUnder(Dir.path())) {
            if (file.contains(QLatin1String("trevio.dat.")) || file.contains(QLatin1String(".bck.")))
                Fail(QStringLiteral("a piece of a write was left: %1").arg(file));
        }
    }

    QStringList Failures;
};

} // namespace

TEST_F(FileSizeLimit, WritesPastTheLimitAreRefusedAndTheProgramGoesOn)
{
    // The child runs this test anew from its start: nothing of this process's state goes with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WritePastTheLimit(), ::testing::ExitedWithCode(0), "");
}
