// Where the program's output goes and what the user is told: a PDF saved from the trips list
// of the running program opens in the desktop's viewer, or a message says where it was saved;
// the first save dialog of a run opens in the documents folder, the next where the last file
// went.

#include "SavedTripTestSupport.h"

#include "shell/FileDialogs.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/tripdb/TvDatabaseTestSupport.h"
#include "tripwindows/TripsListForm.h"
#include "windows/SelectResultFrm.h"
#include "windows/Xdi.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// Drives the trips list's PDF action in the started program and checks what comes out: the file on
// disk, the path handed to the recording opener, the message boxes shown and the folder each save
// dialog was asked to open in. A test must have its scripted dialogs, opener and boxes in place
// before it calls SaveOrderAsPdf, because the saves run inside that call.
class SavedOutput : public SavedTripTest
{
protected:
    // Saves the trip's order as a PDF ATimes times from the saved trips list.
    void SaveOrderAsPdf(int ATimes)
    {
        TScriptedModalRunner runner;
        // All saves happen while one list window is open, so with ATimes 2 the second dialog
        // follows the first within the same run of the program.
        OnSelectedTrip(runner, [ATimes](TTripsListWnd *AList) {
            for (int i = 0; i < ATimes; ++i)
                AList->APdfTrips->trigger();
        });
    }
};

// An environment variable set for one test and put back afterwards.
class TEnvironment
{
public:
    TEnvironment(const char *AName, const QByteArray &AValue)
        : FName(AName), FWasSet(qEnvironmentVariableIsSet(AName)), FOld(qgetenv(AName))
    {
        qputenv(AName, AValue);
    }
    ~TEnvironment()
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // FWasSet decides between putting the old value back and removing the variable.
        if (FWasSet)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    // A copy would restore the variable a second time, possibly over a later value.
    TEnvironment(const TEnvironment &) = delete;
    TEnvironment &operator=(const TEnvironment &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *FName;
    bool FWasSet;
    QByteArray FOld;
};

} // namespace

TEST_F(SavedOutput, APdfNoViewerOpensSaysThatItWasSavedAndWhere)
{
    const struct
    {
        const char *Case;
        bool ViewerOpens;
    } rows[] = {{"the viewer opens it", true}, {"no viewer opens it", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        const QString folder = Dir.file(QStringLiteral("Wyjazdy"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Each row gets its own file, "polecenie 1.pdf" or "polecenie 0.pdf", so the size check
        // can't be met by the file the row before it saved.
        const QString path = QDir(folder).filePath(QStringLiteral("polecenie %1.pdf").arg(int(row.ViewerOpens)));
        TScriptedFileDialogs dialogs;
        dialogs.Answer(path);
        TRecordingOpener opener;
        opener.SetAnswer(row.ViewerOpens);
        TScriptedMessageBoxes boxes;
        if (!row.ViewerOpens)
            boxes.Answer(IDOK);
        SaveOrderAsPdf(1);
        EXPECT_GT(QFileInfo(path).size(), 0);
        ASSERT_EQ(opener.Opened().size(), 1);
        EXPECT_EQ(opener.Opened()[0].toLocalFile(), path);
        ASSERT_EQ(boxes.Shown().size(), row.ViewerOpens ? 0 : 1);
        if (!row.ViewerOpens) {
            const Messageboxes::TMsgBoxRequest &box = boxes.Shown()[0].Request;
            EXPECT_TRUE(box.Text.startsWith(QStringLiteral("Plik został zapisany jako:"))) << box.Text.toStdString();
            EXPECT_TRUE(box.Text.contains(QDir::toNativeSeparators(path))) << box.Text.toStdString();
            EXPECT_EQ(box.Flags & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
        }
    }
}

TEST_F(SavedOutput, TheFirstSaveDialogOpensInTheDocumentsFolderAndTheNextWhereTheLastFileWent)
{
    const struct
    {
        const char *Case;
        bool HasDocuments;
    } rows[] = {{"a documents folder", true}, {"no documents folder: home", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        // SetUp clears the folder only once per test; without this the second row would start in
        // the first row's "Delegacje".
        FileDialogs::SetLastFolder(QString());
        const QString home = Dir.file(QStringLiteral("dom-%1").arg(int(row.HasDocuments)));
        const QString documents = QDir(home).filePath(QStringLiteral("Documents"));
        const QString trips = QDir(home).filePath(QStringLiteral("Delegacje"));
        const QString elsewhere = Dir.file(QStringLiteral("gdzie-indziej"));
        ASSERT_TRUE(QDir().mkpath(trips));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        if (row.HasDocuments) {
            ASSERT_TRUE(QDir().mkpath(documents));
        }
        TEnvironment homeVariable("HOME", QFile::encodeName(home));
        // XDG lookups read user-dirs.dirs from this folder, so it must lie under the test's home
        // as well, or the real user's settings could name another documents folder.
        TEnvironment configVariable("XDG_CONFIG_HOME", QFile::encodeName(QDir(home).filePath(QStringLiteral(".config"))));
        const QString current = QDir::currentPath();
        const auto restore = qScopeGuard([&] { QDir::setCurrent(current); });
        // The working directory is neither expected folder, so a dialog given a relative path
        // would show up below as "gdzie-indziej".
        ASSERT_TRUE(QDir::setCurrent(elsewhere));

        TScriptedFileDialogs dialogs;
        dialogs.Answer(QDir(trips).filePath(QStringLiteral("pierwszy.pdf")))
            .Answer(QDir(trips).filePath(QStringLiteral("drugi.pdf")));
        TRecordingOpener opener;
        SaveOrderAsPdf(2);
        ASSERT_EQ(dialogs.Requests().size(), 2);
        // The request's Directory carries the suggested file name too, hence absolutePath for the
        // folder and fileName for the ".pdf" ending.
        const QFileInfo first(dialogs.Requests()[0].Directory);
        EXPECT_TRUE(first.isAbsolute()) << first.filePath().toStdString();
        EXPECT_EQ(first.absolutePath(), row.HasDocuments ? documents : home);
        EXPECT_TRUE(first.fileName().endsWith(QStringLiteral(".pdf"))) << first.fileName().toStdString();
        EXPECT_EQ(QFileInfo(dialogs.Requests()[1].Directory).absolutePath(), trips);
        EXPECT_EQ(opener.Opened().size(), 2);
    }
}
