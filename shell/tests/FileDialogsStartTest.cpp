// Where the program's file dialogs start: a name without a folder is proposed in the folder
// used last in the run, at first in the documents folder, never in the working folder.

#include "shell/FileDialogs.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Rows run in order against one remembered folder: what a row leaves behind is the starting point
// of the next, so moving or adding a row changes the paths expected after it.
TEST(FileDialogsStart, ANameWithoutAFolderStartsInTheFolderUsedLast)
{
    testsupport::TempDir dir;
    const QString used = dir.file(QStringLiteral("Zestawienia"));
    const QString picked = dir.file(QStringLiteral("Kopie"));
    ASSERT_TRUE(QDir().mkpath(used));
    ASSERT_TRUE(QDir().mkpath(picked));
    const QString current = QDir::currentPath();
    // The working folder and the remembered folder outlive the test, so both are reset even when
    // an ASSERT returns early. Declared after dir, the guard runs first and takes the process out
    // of the folder before TempDir goes away.
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(current);
        FileDialogs::SetLastFolder(QString());
    });
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    FileDialogs::SetLastFolder(QString());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A machine may have no documents folder; the home folder is then expected.
    const QString first = QDir(documents).exists() ? documents : QDir::homePath();
    EXPECT_EQ(FileDialogs::StartFolder(), first);

    struct TRow
    {
        const char *Case;
        FileDialogs::TFileDialogKind Kind;
        // Answer is the path the scripted dialog returns, empty when nothing is chosen, which
        // leaves the remembered folder alone. A chosen file leaves its folder in StartAfter, a
        // chosen folder leaves itself: the fourth row turns used into picked, so sub/a.pdf is then
        // expected under picked.
        QString Directory, Answer, Expected, StartAfter;
    };
    const TRow rows[] = {
        {"a bare name, first in the run", FileDialogs::TFileDialogKind::fdSave, QStringLiteral("lista.csv"),
         QDir(used).filePath(QStringLiteral("lista.csv")), QDir(first).filePath(QStringLiteral("lista.csv")), used},
        {"a bare name after a file was saved", FileDialogs::TFileDialogKind::fdSave, QStringLiteral("druga.csv"),
         QString(), QDir(used).filePath(QStringLiteral("druga.csv")), used},
        {"no name: the folder itself", FileDialogs::TFileDialogKind::fdOpen, QString(),
         QDir(used).filePath(QStringLiteral("lista.csv")), used, used},
        {"a folder of the caller's own is kept", FileDialogs::TFileDialogKind::fdFolder, picked, picked, picked,
         picked},
        {"a relative path", FileDialogs::TFileDialogKind::fdSave, QStringLiteral("sub/a.pdf"), QString(),
         QDir(picked).filePath(QStringLiteral("sub/a.pdf")), picked},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        TScriptedFileDialogs dialogs;
        dialogs.Answer(row.Answer);
        FileDialogs::TFileDialogRequest request;
        request.Kind = row.Kind;
        request.Directory = row.Directory;
        EXPECT_EQ(FileDialogs::Choose(request).Path, row.Answer);
        ASSERT_EQ(dialogs.Requests().size(), 1);
        EXPECT_EQ(dialogs.Requests()[0].Directory, row.Expected);
        EXPECT_EQ(FileDialogs::StartFolder(), row.StartAfter);
    }
}

} // namespace
