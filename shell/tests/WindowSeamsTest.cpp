/*
 * Checks that modal windows, file pickers, link opening and error boxes can be run without a user,
 * and that exceptions turn into the right texts. Most tests first create a local scripted or
 * recording object and then call the ordinary program function. The object is not passed to that
 * call, so it must already exist when the call is made. Queued answers are used up in call order,
 * and what was asked is read back from the same object afterwards. The later tests follow
 * exception texts through the guard to the box, and the last one saves a picture of a window.
 */
#include "shell/BaseForm.h"
#include "shell/FileDialogs.h"
#include "shell/GuardedApplication.h"
#include "shell/Opener.h"
#include "base/Exception.h"
#include "core/UserErrorText.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "dbengine/Dbstoragecore.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/Screenshot.h"
#include "testsupport/TypeText.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <stdexcept>

namespace {

// A small window as the program builds them: a text field and an OK button that accepts.
class TProbeWnd : public TBaseForm
{
    Q_OBJECT
public:
    TProbeWnd()
    {
        // The object name has no leading T, while the scripts and the failure text know this
        // window as TProbeWnd, so the two names are not interchangeable.
        setObjectName(QStringLiteral("ProbeWnd"));
        auto *layout = new QVBoxLayout(this);
        EValue = new QLineEdit(this);
        // The modal script finds the field and the button by these object names through findChild;
        // renaming one here breaks that lookup.
        EValue->setObjectName(QStringLiteral("EValue"));
        layout->addWidget(EValue);
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("BOK"));
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &TProbeWnd::BOKClick);
    }
    QLineEdit *EValue;

public slots:
    void BOKClick() { accept(); }
};

} // namespace

TEST(ModalRunner, ScriptedWindowIsWorkedOnAndAnswersWithItsOwnResult)
{
    TScriptedModalRunner runner;
    runner.Expect(QStringLiteral("TProbeWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // Runs inside ShowModal, with the window passed in as its base type, so the
                      // controls have to be looked up by name.
                      auto *edit = AForm->findChild<QLineEdit *>(QStringLiteral("EValue"));
                      // A fatal assertion returns only from this lambda; the test body still goes
                      // on after ShowModal.
                      ASSERT_NE(edit, nullptr);
                      TypeText(edit, QStringLiteral("Zażółć"));
                      // The click is delivered synchronously: clicked calls BOKClick, which
                      // accepts the dialog before the lambda returns.
                      QTest::mouseClick(AForm->findChild<QPushButton *>(QStringLiteral("BOK")), Qt::LeftButton);
                  }));
    TProbeWnd wnd;
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(wnd.EValue->text(), QStringLiteral("Zażółć"));
    EXPECT_FALSE(wnd.isVisible());
    EXPECT_EQ(runner.Shown(), QStringList{QStringLiteral("TProbeWnd")});
}

TEST(ModalRunner, WindowLeftWithoutAChoiceAnswersRejected)
{
    TScriptedModalRunner runner;
    // This form of Expect names no window, and its empty action never reaches accept, so the
    // result has to be Rejected.
    runner.Expect(TScriptedModalRunner::Do([](TBaseForm *) {}));
    TProbeWnd wnd;
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Rejected));
}

TEST(ModalRunner, UnexpectedWindowFailsTheTestAndIsCancelled)
{
    // -1 is neither Rejected (0) nor Accepted (1), so the last check also proves that ShowModal
    // returned and set the result.
    int result = -1;
    // Passes only if the block raises exactly one non-fatal failure containing this text. The
    // runner lives inside the block, so anything it reports on destruction counts too.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedModalRunner runner;
            TProbeWnd wnd;
            result = wnd.ShowModal();
        },
        "unexpected modal window: TProbeWnd");
    EXPECT_EQ(result, int(QDialog::Rejected));
}

TEST(FileDialogs, ScriptedAnswersAndCancelAndTheRequestIsKept)
{
    TScriptedFileDialogs dialogs;
    // The save request takes the first answer and the open request the cancel; swapping the calls
    // below would swap their results.
    dialogs.Answer(QStringLiteral("/tmp/a.pdf"), QStringLiteral("PDF (*.pdf)")).Cancel();
    // Goes in as the preselected filter and comes out as the chosen one: CSV before the call, PDF
    // after it.
    QString filter = QStringLiteral("CSV (*.csv)");
    EXPECT_EQ(FileDialogs::GetSaveFileName(nullptr, QStringLiteral("Zapisz"), QStringLiteral("/tmp"),
                                           QStringLiteral("CSV (*.csv);;PDF (*.pdf)"), &filter),
              QStringLiteral("/tmp/a.pdf"));
    EXPECT_EQ(filter, QStringLiteral("PDF (*.pdf)"));
    EXPECT_EQ(FileDialogs::GetOpenFileName(nullptr, QStringLiteral("Otwórz"), QString(), QString()), QString());
    ASSERT_EQ(dialogs.Requests().size(), 2);
    EXPECT_EQ(dialogs.Requests()[0].Kind, FileDialogs::TFileDialogKind::fdSave);
    // The request keeps the filter as it was on entry, although the caller's variable has since
    // changed to PDF.
    EXPECT_EQ(dialogs.Requests()[0].SelectedFilter, QStringLiteral("CSV (*.csv)"));
    EXPECT_TRUE(dialogs.Requests()[0].ConfirmOverwrite);
    EXPECT_EQ(dialogs.Requests()[1].Kind, FileDialogs::TFileDialogKind::fdOpen);
}

TEST(FileDialogs, FolderPickerOfTheCompanyStoreGoesThroughTheDialogs)
{
    // BrowseForFolder reaches the file dialogs through a handler that is shared state, so it is
    // installed before the first call.
    FileDialogs::InstallBrowseForFolderHandler();
    TScriptedFileDialogs dialogs;
    dialogs.Answer(QStringLiteral("/home/anna/Dane")).Cancel();
    QByteArray chosen = "/start";
    EXPECT_TRUE(BrowseForFolder(nullptr, "Wybierz folder", "/start", chosen));
    EXPECT_EQ(chosen, QByteArray("/home/anna/Dane"));
    // A cancelled pick returns false and leaves the variable alone, so it still holds the folder
    // from the first pick.
    EXPECT_FALSE(BrowseForFolder(nullptr, "Wybierz folder", "/start", chosen));
    EXPECT_EQ(chosen, QByteArray("/home/anna/Dane"));
    EXPECT_EQ(dialogs.Requests()[0].Kind, FileDialogs::TFileDialogKind::fdFolder);
    EXPECT_EQ(dialogs.Requests()[0].Directory, QStringLiteral("/start"));
    // Takes the handler out again so that later tests do not inherit it. The checks above are
    // non-fatal, so a failed one still gets here.
    SetBrowseForFolderHandler(nullptr);
}

TEST(Opener, OnlyWebAndMailLinksAreOpened)
{
    TRecordingOpener opener;
    struct TRow
    {
        const char *Link;
        bool Opened;
    };
    // The upper-case row shows that the scheme is matched without regard to case; an empty link
    // and a bare path have no scheme and are refused.
    const TRow rows[] = {
        {"https://example.org/a?b=1", true}, {"http://example.org", true},
        {"mailto:anna@example.org", true},   {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},      {"", false},
        {"/usr/bin/xterm", false},
    };
    int expectedOpened = 0;
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Link);
        EXPECT_EQ(Opener::OpenLink(QString::fromLatin1(row.Link)), row.Opened);
        expectedOpened += row.Opened ? 1 : 0;
    }
    // Four of the nine rows may be opened. The count catches a refused link that was handed on
    // even though OpenLink returned false.
    EXPECT_EQ(opener.Opened().size(), expectedOpened);
}

TEST(Opener, FileIsOpenedAsAbsoluteFileUrl)
{
    TRecordingOpener opener;
    EXPECT_TRUE(Opener::OpenFile(QStringLiteral("/tmp/rozliczenie.pdf")));
    // An empty name is refused before anything is handed on, which is why only one entry is
    // recorded below.
    EXPECT_FALSE(Opener::OpenFile(QString()));
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened()[0], QUrl::fromLocalFile(QStringLiteral("/tmp/rozliczenie.pdf")));
}

TEST(GuardedApplication, EscapingExceptionsAreShownAndTheProgramGoesOn)
{
    Messageboxes::TScriptedMessageBoxes boxes;
    // One answer for each of the three throwing calls; the fourth returns normally and needs no
    // box.
    boxes.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    // The explicit bool is needed because a lambda that only throws would otherwise be deduced to
    // return void.
    EXPECT_FALSE(TGuardedApplication::Guard([]() -> bool { throw Exception(QStringLiteral("Błąd zapisu")); }));
    EXPECT_FALSE(TGuardedApplication::Guard([]() -> bool { throw std::runtime_error("disk full"); }));
    EXPECT_FALSE(TGuardedApplication::Guard([]() -> bool { throw 42; }));
    EXPECT_TRUE(TGuardedApplication::Guard([] { return true; }));
    ASSERT_EQ(boxes.Shown().size(), 3);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Błąd zapisu"));
    // What is no exception of the program's gets the program's words, never the library's.
    for (const int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes.Shown()[i].Request.Text.toStdString(), UnknownErrorText().toStdString());
        // Without this, two empty texts would satisfy the comparison above.
        EXPECT_FALSE(boxes.Shown()[i].Request.Text.isEmpty());
    }
    // The mask keeps only the icon bits, so the button flags do not affect the comparison.
    EXPECT_EQ(boxes.Shown()[0].Request.Flags & MB_ICONMASK, unsigned(MB_ICONERROR));
}

// The store's fixed English text for a damaged archive never reaches the last guard's box.
TEST(GuardedApplication, ADamagedArchiveIsToldInTheProgramsWords)
{
    Messageboxes::TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    EXPECT_FALSE(TGuardedApplication::Guard([]() -> bool { throw Dbstorage::ECorruptedStorage(); }));
    EXPECT_FALSE(TGuardedApplication::Guard([]() -> bool { throw Dbstorage::EForeignArchive(); }));
    ASSERT_EQ(boxes.Shown().size(), 2);
    for (const auto &shown : boxes.Shown()) {
        // Only the beginning is compared, so the two exception types may differ in what follows
        // it.
        EXPECT_TRUE(shown.Request.Text.startsWith(QStringLiteral("Dane są uszkodzone"))) << shown.Request.Text.toStdString();
        EXPECT_FALSE(shown.Request.Text.contains(QLatin1String("Corrupted")));
    }
}

// The remote-storage engine's fixed English texts reach the general exception display, and
// the mailbox listing's read error its question, in the program's words.
TEST(GuardedApplication, TheEngineFixedTextsAreToldInPolish)
{
    // Shown holds the beginning of the expected text. In the HTTP rows the status number, and in
    // the last one the file path with its %s, must be carried over from the engine's text.
    const struct
    {
        const char *Engine;
        const char *Shown;
    } rows[] = {
        {"Resource not found.", "Nie znaleziono tej kopii na serwerze"},
        {"Invalid resource.", "Wiadomość na serwerze nie jest kopią o tej nazwie"},
        {"Invalid mailbox file structure.", "Plik z listą kopii zapasowych w skrzynce"},
        {"Unable to initialize the OAuth2 HTTP listener.", "Nie można przygotować odbioru danych logowania"},
        {"Operation aborted by user.", "Operacja została przerwana na żądanie użytkownika."},
        {"HTTP 404 Not Found", "Serwer odrzucił żądanie (błąd HTTP 404)."},
        {"HTTP 403 Forbidden. Detailed error information stored in /home/anna/%s.xml.",
         "Serwer odrzucił żądanie (błąd HTTP 403). Szczegóły błędu zapisano w pliku „/home/anna/%s.xml”."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Engine);
        // Created anew for each row, so the count of one below covers that row alone.
        Messageboxes::TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        const QString engine = QString::fromLatin1(row.Engine);
        EXPECT_FALSE(TGuardedApplication::Guard([&]() -> bool { throw Exception(engine); }));
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(QString::fromUtf8(row.Shown)))
            << boxes.Shown()[0].Request.Text.toStdString();
        // The embedded form drops the closing full stop, so the last character of the expected
        // beginning is cut off. For a row that ends in mid-sentence this merely compares one
        // letter less.
        EXPECT_TRUE(EmbeddedErrorText(engine).startsWith(QString::fromUtf8(row.Shown).chopped(1)))
            << EmbeddedErrorText(engine).toStdString();
    }
    // Any other text of the program's own stays as it is.
    EXPECT_EQ(QStringLiteral("Coś innego"), EmbeddedErrorText(QStringLiteral("Coś innego.")));
}

// A text's arguments go into its own places only: a "%s" inside a path stays in the path.
TEST(GuardedApplication, AnArgumentThatHoldsPercentSIsPutInAsItStands)
{
    // Filling the places one after another in the growing text would fail the second row: "%s i
    // %s" would become "%s%s i %s" and then "b%s i %s". Places without an argument stay as %s, and
    // surplus arguments are dropped.
    const struct
    {
        const char *Case;
        const char *Pattern;
        QStringList Args;
        QString Expected;
    } rows[] = {
        {"path with %s",
         "Nie można zapisać pliku „%s”: %s.",
         {QStringLiteral("/dane/100%s.bck"), QStringLiteral("brak miejsca")},
         QStringLiteral("Nie można zapisać pliku „/dane/100%s.bck”: brak miejsca.")},
        {"two in the first", "%s i %s", {QStringLiteral("%s%s"), QStringLiteral("b")}, QStringLiteral("%s%s i b")},
        {"fewer arguments", "%s oraz %s", {QStringLiteral("a")}, QStringLiteral("a oraz %s")},
        {"more arguments", "%s", {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        // The key is meant to be found in no language, so the result has to come from the pattern
        // passed with it.
        EXPECT_EQ(row.Expected.toStdString(),
                  OwnErrorText("NoSuchKeyInAnyLanguage", row.Pattern, row.Args).toStdString());
    }
    // Through a text of the language, as the engine raises it and a box shows it.
    Messageboxes::TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    const QString host = QStringLiteral("ftp://serwer/%s/kopie");
    EXPECT_FALSE(TGuardedApplication::Guard([&]() -> bool {
        // The text is already filled in when it is thrown, so the guard must show it without
        // treating the remaining %s as a place.
        throw Exception(OwnErrorText("ErrorInvalidServerName", "Nieprawidłowa nazwa serwera: „%s”.", {host}));
    }));
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(QStringLiteral("Nieprawidłowa nazwa serwera: „ftp://serwer/%s/kopie”.").toStdString(),
              boxes.Shown()[0].Request.Text.toStdString());
}

TEST(Screenshot, WindowIsSavedUnderTheBuildFolder)
{
    TProbeWnd wnd;
    wnd.EValue->setText(QStringLiteral("Podgląd"));
    const QString path = SaveScreenshot(&wnd, QStringLiteral("seams_probe"));
    // Fatal, because the checks below need a real path.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(ScreenshotFolder()));
    // QFileInfo reports size 0 for a missing file, so this proves both that the file exists and
    // that it has content.
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_FALSE(wnd.isVisible());
}

#include "WindowSeamsTest.moc"
