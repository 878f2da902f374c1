/*
 * Checks that hint pages are shown according to stored flags and that the user's answer is written
 * back to them, then tries the about and licence windows. The fixture puts its own tip window in
 * the global the hint functions use and turns the flags on, so a test starts from a known state. A
 * hint call opens that window through the scripted modal runner, whose queued handler plays the
 * user; the tests then read the flags back from Settings(). Handlers must therefore be queued
 * before the call that opens a window. Web links are caught by a recording opener.
 */
#include "bindings/Guitransl.h"
#include "shell/AboutWnd.h"
#include "shell/HTMLTipWnd.h"
#include "shell/HelpWnd.h"
#include "shell/Hints.h"
#include "shell/LicenceWnd.h"
#include "shell/QtTranslHost.h"
#include "shell/ScreenFit.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/WidgetLookup.h"
#include "testsupport/ShellLanguage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

void LoadBuiltInLanguage()
{
    ASSERT_TRUE(ActivateBuiltInShellLanguage());
    InstallTranslHost();
}

struct THintFlag
{
    const char *Name;
    std::function<bool()> Get;
    std::function<void(bool)> Set;
};

// Builds one entry from the bare flag name: HINT_FLAG(ShowGUIHint) gets the text "ShowGUIHint", a
// getter calling Settings()->ShowGUIHint() and a setter calling Settings()->SetShowGUIHint(v). A
// new flag has to follow that Set naming to fit.
#define HINT_FLAG(name)                                                                                                \
    THintFlag                                                                                                          \
    {                                                                                                                  \
#name, [] { return Settings()->name(); }, [](bool v) { Settings()->Set##name(v); }                             \
    }

// The lambdas ask Settings() at each call, so building this table at program start does not touch
// the settings yet. A hint flag missing here would be neither reset between rounds nor watched for
// side effects.
const THintFlag KFlags[] = {HINT_FLAG(ShowWelcomeHint),      HINT_FLAG(ShowGUIHint),
                            HINT_FLAG(ShowBackupHint),       HINT_FLAG(ShowAutoSaveHint),
                            HINT_FLAG(ShowAutoNumber1Hint),  HINT_FLAG(ShowAutoNumber2Hint),
                            HINT_FLAG(ShowDictionariesHint), HINT_FLAG(ShowTripsHint)};

const THintFlag &Flag(const char *AName)
{
    for (const THintFlag &f : KFlags)
        if (qstrcmp(f.Name, AName) == 0)
            return f;
    throw std::logic_error(AName);
}

class HintsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadBuiltInLanguage();
        Wnd = new THTMLTipWnd;
        // SetUp and TearDown own the window. The global only borrows it, so that the hint
        // functions show the window the tests hold in Wnd.
        HTMLTipWnd = Wnd;
        for (const THintFlag &f : KFlags)
            f.Set(true);
        // Showing the dictionaries hint clears this process-wide mark, so an earlier test would
        // otherwise keep the hint from appearing.
        Hints::DictionariesHintPending = true;
    }
    void TearDown() override
    {
        // Cleared before the delete so that the global does not point at a dead window between
        // tests.
        HTMLTipWnd = nullptr;
        delete Wnd;
    }

    // Answers the hint window: checks the page, leaves the box checked or clears it.
    TScriptedModalRunner::THandler Answer(const char *APage, bool AKeepChecked)
    {
        // APage is kept as a pointer, so the text must outlive the handler, as string literals do.
        // The captured this means the handler must run before TearDown.
        return TScriptedModalRunner::Do([this, APage, AKeepChecked](TBaseForm *) {
            EXPECT_TRUE(Wnd->GetURL().endsWith(QByteArray("/Hints/") + APage)) << Wnd->GetURL().constData();
            EXPECT_TRUE(Wnd->CBDontShow->isChecked());
            Wnd->CBDontShow->setChecked(AKeepChecked);
            Click(Wnd, "BClose");
        });
    }

    THTMLTipWnd *Wnd = nullptr;
};

} // namespace

TEST_F(HintsTest, EachHintShowsItsPageAndStoresTheAnswer)
{
    const struct
    {
        std::function<bool()> Show;
        const char *FlagName;
        const char *Page;
    } rows[] = {
        {Hints::ShowWelcomeHint, "ShowWelcomeHint", "welcome.html"},
        {Hints::ShowGUIHint, "ShowGUIHint", "interface.html"},
        {Hints::ShowBackupHint, "ShowBackupHint", "backup.html"},
        {Hints::ShowAutoSaveHint, "ShowAutoSaveHint", "autosave.html"},
        {Hints::ShowAutoNumber1Hint, "ShowAutoNumber1Hint", "numbering.html"},
        {Hints::ShowAutoNumber2Hint, "ShowAutoNumber2Hint", "autonumbering.html"},
        {Hints::ShowDictionariesHint, "ShowDictionariesHint", "dictionaries.html"},
        {Hints::ShowTripsHint, "ShowTripsHint", "trips.html"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Page);
        EXPECT_TRUE(QFileInfo::exists(MyApp()->HintsDirectory() + QString::fromLatin1(row.Page)));
        for (const bool keepChecked : {false, true}) {
            for (const THintFlag &f : KFlags)
                f.Set(true);
            Hints::DictionariesHintPending = true;
            // One window serves the whole table and the round with false leaves its box cleared;
            // Answer expects it checked on opening.
            Wnd->CBDontShow->setChecked(true);
            TScriptedModalRunner runner;
            runner.Expect(QStringLiteral("THTMLTipWnd"), Answer(row.Page, keepChecked));
            EXPECT_TRUE(row.Show());
            // A box left checked turns the hint off; a cleared one keeps it.
            EXPECT_EQ(Flag(row.FlagName).Get(), !keepChecked);
            // The other flags stay as they were.
            for (const THintFlag &f : KFlags) {
                if (qstrcmp(f.Name, row.FlagName) != 0) {
                    EXPECT_TRUE(f.Get()) << f.Name;
                }
            }
        }
        // With its flag off nothing is shown.
        Flag(row.FlagName).Set(false);
        // Set again so that the dictionaries row is refused because of its flag and not because it
        // was already shown in this run.
        Hints::DictionariesHintPending = true;
        TScriptedModalRunner none;
        EXPECT_FALSE(row.Show());
    }
}

TEST_F(HintsTest, AutoNumber1NeedsBothFlags)
{
    // The first numbering hint depends on the second's flag too: with that one off it stays
    // hidden, and its own flag must remain true since nobody answered.
    Settings()->SetShowAutoNumber2Hint(false);
    TScriptedModalRunner none;
    EXPECT_FALSE(Hints::ShowAutoNumber1Hint());
    EXPECT_TRUE(Settings()->ShowAutoNumber1Hint());
    EXPECT_FALSE(Settings()->ShowAutoNumber2Hint());
}

TEST_F(HintsTest, DictionariesHintOncePerRun)
{
    TScriptedModalRunner runner;
    // The box is cleared, so the stored flag stays true. The refusal of the second call can then
    // come only from DictionariesHintPending.
    runner.Expect(Answer("dictionaries.html", false));
    EXPECT_TRUE(Hints::ShowDictionariesHint());
    EXPECT_TRUE(Settings()->ShowDictionariesHint());
    EXPECT_FALSE(Hints::DictionariesHintPending);
    EXPECT_FALSE(Hints::ShowDictionariesHint());
}

TEST_F(HintsTest, MissingPageStillSetsTheFlagFromTheAnswer)
{
    auto *app = MyApp();
    const QString missing = app->HintsDirectory() + QStringLiteral("nie-ma.html");
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *) {
        // The page is swapped for a missing file while the window is up. The box is left as it
        // opened, checked, so ShowTripsHint ends up false although there was nothing to read.
        Wnd->SetURL(QUrl::fromLocalFile(missing).toEncoded());
        EXPECT_TRUE(Wnd->Browser->toPlainText().isEmpty());
        Click(Wnd, "BClose");
    }));
    EXPECT_TRUE(Hints::ShowTripsHint());
    EXPECT_FALSE(Settings()->ShowTripsHint());
}

TEST_F(HintsTest, LinksLeaveThePageOnlyThroughTheOpener)
{
    const QByteArray page = QUrl::fromLocalFile(MyApp()->HintsDirectory() + QStringLiteral("trips.html")).toEncoded();
    Wnd->SetURL(page);
    Wnd->show();
    EXPECT_TRUE(Wnd->Browser->toPlainText().contains(QStringLiteral("Wypełnianie delegacji")));
    EXPECT_EQ(Wnd->windowTitle(), MyApp()->ShortName());
    TRecordingOpener opener;
    emit Wnd->Browser->anchorClicked(QUrl(QStringLiteral("#diety")));
    emit Wnd->Browser->anchorClicked(QUrl::fromEncoded(page));
    EXPECT_TRUE(opener.Opened().isEmpty());
    emit Wnd->Browser->anchorClicked(QUrl(QStringLiteral("https://www.morvane.pl/trevio")));
    // The ftp address is sent last: a single recorded entry, the https one, shows that it was
    // dropped.
    emit Wnd->Browser->anchorClicked(QUrl(QStringLiteral("ftp://example.com/x")));
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened().first(), QUrl(QStringLiteral("https://www.morvane.pl/trevio")));
    EXPECT_EQ(Wnd->GetURL(), page); // the hint page stays
}

TEST_F(HintsTest, ClickOnALinkInTheWelcomePageGoesToTheOpener)
{
    Wnd->SetURL(QUrl::fromLocalFile(MyApp()->HintsDirectory() + QStringLiteral("welcome.html")).toEncoded());
    GTL_UpdateMe(Wnd);
    Wnd->show();
    QApplication::processEvents();
    SaveScreenshot(Wnd, QStringLiteral("HTMLTipWnd"));
    TRecordingOpener opener;
    // Find the link on screen and click it as a user would.
    QTextBrowser *browser = Wnd->Browser;
    const int position = browser->toPlainText().indexOf(QStringLiteral("www.morvane.pl"));
    ASSERT_GE(position, 0);
    QTextCursor cursor(browser->document());
    // Two characters in, so the click lands within the link's text and not on its edge. cursorRect
    // answers in viewport coordinates, which is why the click goes to viewport() and not to the
    // browser itself.
    cursor.setPosition(position + 2);
    const QPoint point = browser->cursorRect(cursor).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened().first(), QUrl(QStringLiteral("https://www.morvane.pl/trevio")));
}

TEST_F(HintsTest, EscapeAnswersByTheBox)
{
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *) {
        // Escape must read the box as the button does: with it cleared, the hint counts as shown
        // and its flag stays true.
        Wnd->CBDontShow->setChecked(false);
        QTest::keyClick(Wnd, Qt::Key_Escape);
    }));
    EXPECT_TRUE(Hints::ShowBackupHint());
    EXPECT_TRUE(Settings()->ShowBackupHint());
}

TEST(AboutWnd, ShowsTheProgramAndOpensTheVendorSite)
{
    LoadBuiltInLanguage();
    TAboutWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    QApplication::processEvents();
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Informacje"));
    EXPECT_EQ(wnd.LTitle->text(), MyApp()->ProductName());
    EXPECT_EQ(wnd.LVersion->text(), QStringLiteral("wersja ") + MyApp()->FileVersion());
    EXPECT_EQ(wnd.BLicence->text(), QStringLiteral("Licencja..."));
    EXPECT_FALSE(wnd.Image1->pixmap().isNull());
    SaveScreenshot(&wnd, QStringLiteral("AboutWnd"));
    TRecordingOpener opener;
    QTest::mouseClick(wnd.LWWW, Qt::LeftButton);
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened().at(0), QUrl(QStringLiteral("https://www.morvane.pl")));
    TScriptedModalRunner runner;
    // The help button shows the program's guide in its own window.
    runner.Expect(QStringLiteral("THelpWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      auto *help = static_cast<THelpWnd *>(AForm);
                      EXPECT_EQ(help->GetURL(), QUrl::fromLocalFile(MyApp()->Directory() + MyApp()->HelpFile()));
                      help->BClose->click();
                  }));
    Click(&wnd, "BHelp");
    runner.Expect(QStringLiteral("TLicenceWnd"), TScriptedModalRunner::Reject());
    Click(&wnd, "BLicence");
    // The licence window opened from BLicence stays in a global after it closes; it is deleted
    // here and the pointer emptied, so nothing later uses it after its end.
    delete LicenceWnd;
    LicenceWnd = nullptr;
}

TEST(LicenceWnd, ShowsTheTextAndKeepsItsDesignSize)
{
    LoadBuiltInLanguage();
    TLicenceWnd wnd;
    GTL_UpdateMe(&wnd);
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Umowa licencyjna"));
    EXPECT_EQ(wnd.BClose->text(), QStringLiteral("Zamknij"));
    EXPECT_TRUE(wnd.Memo->toPlainText().startsWith(QStringLiteral("UMOWA LICENCYJNA")));
    EXPECT_TRUE(wnd.Memo->toPlainText().contains(QStringLiteral("Licencjobiorca")));
    EXPECT_EQ(wnd.FMinWidth, 640);
    EXPECT_EQ(wnd.FMinHeight, 480);
    // A screen with room for the larger size: a window always fits its screen.
    ScreenFit::SetScreenArea(QRect(0, 0, 1600, 1000));
    const auto screen = qScopeGuard([] { ScreenFit::SetScreenArea(QRect()); });
    wnd.show();
    // Below the design size on both sides: 300 by 200 must come out as at least 640 by 480, while
    // 800 by 600 further down is above it and must be kept exactly.
    wnd.resize(300, 200);
    QApplication::processEvents();
    EXPECT_GE(wnd.width(), 640);
    EXPECT_GE(wnd.height(), 480);
    wnd.resize(800, 600);
    EXPECT_EQ(wnd.size(), QSize(800, 600));
}
