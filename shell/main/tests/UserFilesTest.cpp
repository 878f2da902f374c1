// The files the running program writes where the user says: a folder under the chosen name is
// refused in the program's own words; the user's documents (exports, PDFs) are made as his
// desktop programs make theirs, after his umask, while the data folder's own files and the
// backups stay his alone.

#include "ShellMainTestSupport.h"

#include "ListExports.h"

#include "backup/windows/BackupForm.h"
#include "backup/windows/CsvForm.h"
#include "shell/DataSaving.h"
#include "shell/GuardedApplication.h"
#include "testsupport/FileMode.h"
#include "testsupport/ScriptedModalRunner.h"
#include "tripwindows/TripsListForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

using namespace ShellMainTest;

namespace {

// Drives six ways the running program writes a file to a path the user picks, four from the trips
// list, one from the CSV exchange and one from the backup window, and checks the message shown and
// the file left behind. Writers() holds them as a table, so each test loops over the rows and
// calls Write with its own fixture. FromList, FromExchange and Backup script the modal windows
// first, then trigger the main window's action, and hand back the box texts gathered by Guarded.
class UserFiles : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns here, so the lines below never use a program
        // that did not start.
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
        AddTrip(QStringLiteral("K/1/03/2024"));
    }

    // The boxes of AWork, run as the program's event guard runs a command.
    static QStringList Guarded(const std::function<void()> &AWork)
    {
        return Boxes(IDOK, [&] {
            TGuardedApplication::Guard([&] {
                AWork();
                return true;
            });
        });
    }

    // Krajowe → Menu → Zapisz zestawienie jako → the format of AAction, into APath.
    QStringList FromList(QAction *TObjectListBaseWnd::*AAction, const char *AWindow, const QString &APath)
    {
        QStringList texts;
        TScriptedModalRunner runner;
        runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *list = qobject_cast<TTripsListWnd *>(AForm);
                          ASSERT_NE(list, nullptr);
                          // The report window's script is queued from inside the list's script,
                          // before the action that opens that window is triggered.
                          runner.Expect(QString::fromLatin1(AWindow), SaveTo(APath));
                          texts = Guarded([&] { (list->*AAction)->trigger(); });
                      }));
        Wnd->ASavedDomestic->trigger();
        // Nothing pending means both the list and the report window really opened; otherwise an
        // empty result could hide a window that never came.
        EXPECT_EQ(runner.Pending(), 0);
        return texts;
    }

    // Narzędzia → Wymiana danych (CSV): the routes exported into APath.
    QStringList FromExchange(const QString &APath)
    {
        QStringList texts;
        TScriptedModalRunner runner;
        runner.Expect("TCsvWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TCsvWnd *>(AForm);
                          ASSERT_NE(wnd, nullptr);
                          wnd->CBDatabase->setCurrentIndex(wnd->CBDatabase->findText(QStringLiteral("Trasy przejazdu")));
                          // Setting a combo box's index from code does not emit its activated
                          // signal, so the selection handlers are called by hand, the database
                          // before the operation type.
                          wnd->CBDatabaseSelect();
                          wnd->CBOperationType->setCurrentIndex(0);
                          wnd->CBOperationTypeSelect();
                          wnd->CBShowFile->setChecked(false);
                          wnd->EFile->setText(APath);
                          texts = Guarded([&] { wnd->BExecute->click(); });
                          // Closing stays outside Guarded, so the result holds only what BExecute
                          // brought up.
                          wnd->BClose->click();
                      }));
        Wnd->ADataExchange->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        return texts;
    }

    // Narzędzia → Kopia zapasowa: the database backed up into APath.
    QStringList Backup(const QString &APath)
    {
        QStringList texts;
        TScriptedModalRunner runner;
        runner.Expect("TBackupWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TBackupWnd *>(AForm);
                          ASSERT_NE(wnd, nullptr);
                          wnd->PGC->setCurrentWidget(wnd->TSBackup);
                          wnd->RBDatabase->click();
                          wnd->CBCompress->setChecked(false);
                          // The destination is typed in after the database option is clicked and
                          // compression switched off, so APath is the last thing set before the
                          // backup starts.
                          wnd->EDestinationFile->setText(APath);
                          texts = Guarded([&] { wnd->BBackup->click(); });
                          wnd->BClose->click();
                      }));
        Wnd->ABackup->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        return texts;
    }

    // One row of the table. Name labels failures and also decides the expected file mode: the
    // umask test compares it with "backup", so renaming that row changes what is checked.
    struct TWriter
    {
        const char *Name;
        std::function<QStringList(UserFiles *, const QString &)> Write;
        const char *FileName;
    };

    // The table is static and outlives a single test, so its lambdas capture nothing and receive
    // the fixture on each call.
    static const std::vector<TWriter> &Writers()
    {
        static const std::vector<TWriter> writers = {
            {"list CSV",
             [](UserFiles *ATest, const QString &APath) {
                 return ATest->FromList(&TObjectListBaseWnd::ACsv, "TCsvReportWnd", APath);
             },
             "zestawienie.csv"},
            {"list HTML",
             [](UserFiles *ATest, const QString &APath) {
                 return ATest->FromList(&TObjectListBaseWnd::AHtml, "THtmlReportWnd", APath);
             },
             "zestawienie.html"},
            {"list XLS",
             [](UserFiles *ATest, const QString &APath) {
                 return ATest->FromList(&TObjectListBaseWnd::AXls, "TXlsReportWnd", APath);
             },
             "zestawienie.xls"},
            {"list PDF",
             [](UserFiles *ATest, const QString &APath) {
                 return ATest->FromList(&TObjectListBaseWnd::APdf, "TPdfReportWnd", APath);
             },
             "zestawienie.pdf"},
            {"data exchange CSV", [](UserFiles *ATest, const QString &APath) { return ATest->FromExchange(APath); },
             "trasy.csv"},
            {"backup", [](UserFiles *ATest, const QString &APath) { return ATest->Backup(APath); }, "kopia.bck"},
        };
        return writers;
    }
};

} // namespace

TEST_F(UserFiles, AFolderUnderTheChosenNameIsRefusedInTheProgramsOwnWords)
{
    for (const TWriter &writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const QString path = Dir.file(QStringLiteral("zapisy/") + QLatin1String(writer.FileName));
        // Creating the inner folder also makes a folder at path itself, for example
        // zapisy/zestawienie.csv, and leaves it non-empty.
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/w środku")));
        const QStringList told = writer.Write(this, path);
        ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(told[0].toStdString(),
                  QStringLiteral("Nie można utworzyć pliku „%1”: pod tą nazwą jest folder.").arg(path).toStdString());
        // The inner folder must survive, which shows the refusal did not clear away or replace
        // what stood under the name.
        EXPECT_TRUE(QFileInfo(path + QStringLiteral("/w środku")).isDir());
    }
}

TEST_F(UserFiles, DocumentsFollowTheUmaskAndTheDataFolderFilesStayTheUsers)
{
    // 027 takes write from the group and everything from others: 0666 becomes 0640, the mode
    // expected of a document. The umask alone would not bring a file down to 0600, so that result
    // shows a mode narrowed on purpose.
    const testsupport::ScopedUmask umask(027);
    for (const TWriter &writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const QString path = Dir.file(QStringLiteral("zapisy/") + QLatin1String(writer.FileName));
        QDir().mkpath(Dir.file(QStringLiteral("zapisy")));
        const QStringList told = writer.Write(this, path);
        // A successful write is also expected to raise exactly one box; its text is printed below
        // if no file appeared.
        ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile()) << told[0].toStdString();
        const bool document = QLatin1String(writer.Name) != QLatin1String("backup");
        EXPECT_EQ(testsupport::FileMode(path), document ? 0640 : 0600);
    }
    // Saved while the 027 umask is still in force, so 0600 here cannot come from a stricter umask.
    ASSERT_TRUE(SaveDataFile(true));
    ASSERT_TRUE(SaveSettings(true));
    for (const char *name : {"trevio.dat", "trevio.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testsupport::FileMode(DataFile(QLatin1String(name))), 0600);
    }
}
