// A command that fails in normal use (a backup into a folder that is gone, a list saved where
// it cannot be written) is refused by the window in a message box, and nothing it raises comes
// back out of the click: the tests press the real buttons and menu items of the running
// program with no guard of their own.

#include "SavedTripTestSupport.h"
#include "OwnWords.h"

#include "backup/windows/BackupForm.h"
#include "dbengine/Dbservercore.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "tripwindows/TripsListForm.h"
#include "windows/ExportReportWnds.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <ostream>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// What a person does: a click on the button or a chosen menu item. Whatever the command
// raises must have been shown by the program, so none of it may reach here.
void Press(QPushButton *AButton)
{
    ASSERT_NE(AButton, nullptr);
    ASSERT_TRUE(AButton->isEnabled()) << AButton->objectName().toStdString();
    EXPECT_NO_THROW(QTest::mouseClick(AButton, Qt::LeftButton)) << AButton->objectName().toStdString();
}

void Choose(QAction *AAction)
{
    ASSERT_NE(AAction, nullptr);
    EXPECT_NO_THROW(AAction->trigger()) << AAction->objectName().toStdString();
}

class CommandRefusal;

struct TCommandCase
{
    const char *Name;
    // The file the command writes or reads, in a folder that is gone.
    const char *File;
    // The answers of the boxes shown on the way; the last box is the refusal.
    QList<int> Answers;
    // The command, done where the user finds it, with AFile as the file it cannot write or read.
    std::function<void(CommandRefusal &, TScriptedModalRunner &, const QString &AFile)> Run;
};

void PrintTo(const TCommandCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class CommandRefusal : public SavedTripTest, public ::testing::WithParamInterface<TCommandCase>
{
public:
    using SavedTripTest::OnSelectedTrip;

    // Opens the main window's backup window on APage and works in it.
    void InBackupWnd(TScriptedModalRunner &ARunner, const std::function<void(TBackupWnd *)> &AWork)
    {
        ARunner.Expect("TBackupWnd", TScriptedModalRunner::Do([AWork](TBaseForm *AForm) {
                           auto *wnd = qobject_cast<TBackupWnd *>(AForm);
                           ASSERT_NE(wnd, nullptr);
                           AWork(wnd);
                           wnd->BClose->click();
                       }));
        Choose(Wnd->ABackup);
    }

    // The list's export window of class AWindow, told to write AFile and saved with its button.
    static void SaveListAs(TScriptedModalRunner &ARunner, const char *AWindow, const QString &AFile)
    {
        ARunner.Expect(QString::fromLatin1(AWindow), TScriptedModalRunner::Do([AFile](TBaseForm *AForm) {
                           auto *wnd = qobject_cast<TExportReportBaseWnd *>(AForm);
                           ASSERT_NE(wnd, nullptr);
                           wnd->SetFileName(AFile);
                           Press(wnd->findChild<QPushButton *>(QStringLiteral("BSave")));
                       }));
    }

    // A folder that does not exist (any more): nothing can be written into it.
    QString Gone(const QString &AName) const { return Dir.file(QStringLiteral("usunięty/") + AName); }
};

const TCommandCase KCases[] = {
    {"BackupIntoAFolderThatIsGone",
     "kopia.bck",
     {IDOK},
     [](CommandRefusal &ATest, TScriptedModalRunner &ARunner, const QString &AFile) {
         ATest.InBackupWnd(ARunner, [&](TBackupWnd *AWnd) {
             AWnd->PGC->setCurrentWidget(AWnd->TSBackup);
             AWnd->RBDatabase->click();
             AWnd->EDestinationFile->setText(AFile);
             Press(AWnd->BBackup);
         });
     }},
    {"RestoreOfABackupRemovedAfterItWasChosen",
     "kopia.bck",
     {IDYES, IDOK},
     [](CommandRefusal &ATest, TScriptedModalRunner &ARunner, const QString &AFile) {
         QDir().mkpath(QFileInfo(AFile).path());
         Dbstorage::TvDBStorage()->SaveArchiveToFile(AFile, false);
         ATest.InBackupWnd(ARunner, [&](TBackupWnd *AWnd) {
             AWnd->PGC->setCurrentWidget(AWnd->TSRestore);
             TScriptedFileDialogs dialogs;
             dialogs.Answer(AFile);
             AWnd->SBSourceFile->click();
             ASSERT_TRUE(QFile::remove(AFile));
             Press(AWnd->BRestore);
         });
     }},
    {"ListSavedAsCsv",
     "lista.csv",
     {IDOK},
     [](CommandRefusal &ATest, TScriptedModalRunner &ARunner, const QString &AFile) {
         ATest.OnSelectedTrip(ARunner, [&](TTripsListWnd *AList) {
             CommandRefusal::SaveListAs(ARunner, "TCsvReportWnd", AFile);
             Choose(AList->ACsv);
         });
     }},
    {"ListSavedAsHtml",
     "lista.html",
     {IDOK},
     [](CommandRefusal &ATest, TScriptedModalRunner &ARunner, const QString &AFile) {
         ATest.OnSelectedTrip(ARunner, [&](TTripsListWnd *AList) {
             CommandRefusal::SaveListAs(ARunner, "THtmlReportWnd", AFile);
             Choose(AList->AHtml);
         });
     }},
};

TEST_P(CommandRefusal, TheWindowShowsTheRefusalAndNothingEscapesTheClick)
{
    const TCommandCase &row = GetParam();
    const QString file = Gone(QString::fromLatin1(row.File));
    TScriptedMessageBoxes boxes;
    for (int answer : row.Answers)
        boxes.Answer(answer);
    TScriptedModalRunner runner;
    row.Run(*this, runner, file);
    EXPECT_EQ(runner.Pending(), 0);
    ASSERT_EQ(boxes.Shown().size(), row.Answers.size());
    const Messageboxes::TMsgBoxRequest &refusal = boxes.Shown().last().Request;
    EXPECT_EQ(refusal.Flags & MB_ICONMASK, unsigned(MB_ICONERROR)) << refusal.Text.toStdString();
    EXPECT_TRUE(refusal.Text.contains(QDir::toNativeSeparators(file))) << refusal.Text.toStdString();
    ExpectOwnWords(refusal.Text);
    EXPECT_FALSE(QFile::exists(file));
    // The program goes on: its main window still answers.
    EXPECT_TRUE(Wnd->isEnabled());
}

// A list saved where it cannot be written: the export window shows the refusal and stays open
// with every choice the user made, and a second Save to a place that can be written saves.
TEST_F(CommandRefusal, AListExportWindowStaysOpenWithItsChoicesAfterAFailedWrite)
{
    const struct
    {
        const char *Window;
        QAction *TTripsListWnd::*Action;
        const char *File;
    } rows[] = {
        {"TCsvReportWnd", &TTripsListWnd::ACsv, "lista.csv"},
        {"THtmlReportWnd", &TTripsListWnd::AHtml, "lista.html"},
        {"TXlsReportWnd", &TTripsListWnd::AXls, "lista.xls"},
        {"TPdfReportWnd", &TTripsListWnd::APdf, "lista.pdf"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Window);
        const QString gone = Gone(QString::fromLatin1(row.File));
        const QString kept = Dir.file(QString::fromLatin1(row.File));
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK).Answer(IDOK);
        TScriptedModalRunner runner;
        OnSelectedTrip(runner, [&](TTripsListWnd *AList) {
            runner.Expect(QString::fromLatin1(row.Window), TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              auto *wnd = qobject_cast<TExportReportBaseWnd *>(AForm);
                              ASSERT_NE(wnd, nullptr);
                              ASSERT_GE(wnd->FColumnBoxes.size(), 2u);
                              if (wnd->ETitle)
                                  wnd->ETitle->setText(QStringLiteral("Delegacje marca"));
                              wnd->RBSelected->click();
                              wnd->FColumnBoxes.front()->click();
                              wnd->CBShowSaved->setChecked(false);
                              wnd->SetFileName(gone);
                              const TColsRange columns = wnd->GetCheckedColumns();
                              Press(wnd->BSave);
                              ASSERT_EQ(boxes.Shown().size(), 1);
                              EXPECT_EQ(boxes.Shown()[0].Request.Flags & MB_ICONMASK, unsigned(MB_ICONERROR));
                              EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(QDir::toNativeSeparators(gone)))
                                  << boxes.Shown()[0].Request.Text.toStdString();
                              EXPECT_TRUE(wnd->isVisible());
                              EXPECT_NE(wnd->result(), int(QDialog::Accepted));
                              if (wnd->ETitle) {
                                  EXPECT_EQ(wnd->GetTitle().toStdString(), "Delegacje marca");
                              }
                              EXPECT_TRUE(wnd->GetSelectedOnly());
                              EXPECT_TRUE(wnd->GetCheckedColumns() == columns);
                              EXPECT_EQ(wnd->GetFileName(), gone);
                              wnd->SetFileName(kept);
                              Press(wnd->BSave);
                          }));
            Choose(AList->*row.Action);
        });
        EXPECT_EQ(runner.Pending(), 0);
        ASSERT_EQ(boxes.Shown().size(), 2);
        EXPECT_EQ(boxes.Shown()[1].Request.Text, QStringLiteral("Zestawienie zostało pomyślnie zapisane."));
        EXPECT_FALSE(QFile::exists(gone));
        EXPECT_GT(QFileInfo(kept).size(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandRefusal, ::testing::ValuesIn(KCases),
                         [](const ::testing::TestParamInfo<TCommandCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
