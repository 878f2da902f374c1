// The program's guide: installed in the program folder by the build, shown in the help window
// with its links followed inside the window, and a Polish message when its files are missing.

#include "shell/HelpWnd.h"
#include "shell/Messageboxes.h"
#include "shell/core/AppCommons.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

using Messageboxes::TScriptedMessageBoxes;

namespace {

// Gives an empty string for a file that can't be opened as well as for an empty one, so a caller
// has to check for emptiness before relying on the text.
QString ReadText(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(HelpWnd, TheGuideIsInTheProgramFolderAndItsLinksLeadSomewhere)
{
    const QString path = HelpFilePath();
    EXPECT_EQ(path, MyApp()->Directory() + QStringLiteral("Help/index.html"));
    const QString html = ReadText(path);
    ASSERT_FALSE(html.isEmpty()) << path.toStdString();
    const QRegularExpression anchors(QStringLiteral("<a name=\"([^\"]+)\""));
    // Anchors are gathered before the links are checked, since a link may point to a section
    // further down the page.
    QStringList names;
    for (const QRegularExpressionMatch &m : anchors.globalMatch(html))
        names << m.captured(1);
    const QRegularExpression links(QStringLiteral("href=\"#([^\"]+)\""));
    int count = 0;
    for (const QRegularExpressionMatch &m : links.globalMatch(html)) {
        ++count;
        EXPECT_TRUE(names.contains(m.captured(1))) << m.captured(1).toStdString();
    }
    // The exact count keeps the loop above from passing when the pattern matches nothing. Adding
    // or removing a link within the page means changing this number.
    EXPECT_EQ(count, 8);
}

TEST(HelpWnd, ShowsTheGuideAndFollowsItsLinks)
{
    TScriptedModalRunner runner;
    TRecordingOpener opener;
    // The handler is queued here but runs inside ShowHelp below, once the window is up; the checks
    // after that call see what it left in opener.
    runner.Expect(QStringLiteral("THelpWnd"), TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *help = static_cast<THelpWnd *>(AForm);
                      EXPECT_EQ(help->windowTitle(), QStringLiteral("Pomoc"));
                      EXPECT_EQ(help->GetURL(), QUrl::fromLocalFile(HelpFilePath()));
                      const QString text = help->Browser->document()->toPlainText();
                      for (const char *topic :
                           {"Pierwsze uruchomienie", "Słowniki", "Delegacja krajowa", "Delegacja zagraniczna",
                            "Dokumenty, wydruk i PDF", "Listy, wyszukiwanie i filtry", "Kilka firm",
                            "Kopie zapasowe"})
                          EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
                      // Back starts disabled: the first page must not count as a step in the
                      // history.
                      EXPECT_FALSE(help->BBack->isEnabled());
                      SaveScreenshot(help, QStringLiteral("HelpWnd"));

                      // A section of the guide stays in the window; Back returns.
                      help->BrowserAnchorClicked(QUrl(QStringLiteral("#kopie")));
                      EXPECT_EQ(help->GetURL().fragment(), QStringLiteral("kopie"));
                      // With the fragment taken off, the address must still be the guide's file,
                      // which shows that #kopie was resolved against the page and not opened as an
                      // address of its own.
                      EXPECT_EQ(help->GetURL().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(HelpFilePath()));
                      EXPECT_TRUE(help->BBack->isEnabled());
                      help->BBack->click();
                      EXPECT_TRUE(help->GetURL().fragment().isEmpty());

                      // A web link goes to the desktop; the page stays.
                      help->BrowserAnchorClicked(QUrl(QStringLiteral("https://www.nbp.pl/")));
                      EXPECT_EQ(help->GetURL(), QUrl::fromLocalFile(HelpFilePath()));
                      help->BClose->click();
                  }));
    EXPECT_TRUE(ShowHelp());
    // One address in total: the #kopie link followed earlier must not have reached the opener.
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened()[0], QUrl(QStringLiteral("https://www.nbp.pl/")));
}

TEST(HelpWnd, MissingFilesAreReportedInPolish)
{
    testsupport::TempDir dir;
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("Help/index.html"));
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // No help window is scripted here: a missing page has to end in one message box and a false
    // result.
    TScriptedModalRunner runner;
    EXPECT_FALSE(ShowHelpPage(missing));
    ASSERT_EQ(boxes.Shown().size(), 1);
    const QString text = boxes.Shown()[0].Request.Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Nie znaleziono pomocy programu"))) << text.toStdString();
    // The message shows the path with the platform's separators, so the expected path is converted
    // the same way before the search.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(missing))) << text.toStdString();
}
