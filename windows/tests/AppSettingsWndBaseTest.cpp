/*
 * Exercises the settings dialog base through a fixture dialog whose pages edit a settings object
 * in memory. The pages write each validation and each store into a shared log, so the tests can
 * check the order of calls as well as the resulting values. In the modal tests a handler is queued
 * before ShowModal and plays the user while the dialog is open; the expectations after ShowModal
 * look at the result and at what was stored.
 */
#include "WindowsTestSupport.h"

#include "windows/AppSettingsWndBase.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"
#include "shell/Messageboxes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <stdexcept>

namespace {

// What the fixture pages edit: the settings object in memory.
struct TFixtureSettings
{
    QString Name = QStringLiteral("Biuro Podróży Sp. z o.o.");
    QString Address = QStringLiteral("ul. Floriańska 5, 31-019 Kraków");
    bool Backup = true;
};

// A page with one text field; a blank text is invalid.
class TTextPage : public TAppSettingsFrame
{
public:
    // The page keeps bare pointers to the value and the log, so both must outlive it.
    TTextPage(const QString &AName, const QString &ACaption, QString *AValue, QStringList *ALog)
        : FValue(AValue), FLog(ALog)
    {
        // The object name marks the page's log entries and its section in the language text; the
        // window title is the caption the dialog shows for the page.
        setObjectName(AName);
        setWindowTitle(ACaption);
        auto *layout = new QFormLayout(this);
        Edit = new QLineEdit(this);
        Edit->setObjectName(QStringLiteral("EValue"));
        auto *label = new QLabel(QStringLiteral("&Wartość:"), this);
        label->setObjectName(QStringLiteral("LValue"));
        label->setBuddy(Edit);
        layout->addRow(label, Edit);
        auto *backup = new QCheckBox(QStringLiteral("Twórz kopię zapasową przy zamykaniu programu"), this);
        backup->setObjectName(QStringLiteral("CBBackup"));
        layout->addRow(backup);
    }
    bool IsPageValid() override
    {
        *FLog << objectName() + QStringLiteral(" valid?");
        // Trimmed first, so three blanks count as empty too.
        if (Edit->text().trimmed().isEmpty()) {
            ErrorMsg("Pole nie może być puste.");
            return false;
        }
        return true;
    }
    void LoadFromSettings() override { Edit->setText(*FValue); }
    void StoreToSettings() override
    {
        *FLog << objectName() + QStringLiteral(" store");
        // Thrown after the log entry but before the assignment, so a failing page leaves its own
        // value untouched.
        if (Throw)
            throw std::runtime_error("zapis nieudany");
        *FValue = Edit->text();
    }

    QLineEdit *Edit;
    bool Throw = false;

private:
    QString *FValue;
    QStringList *FLog;
};

class TFixtureSettingsWnd : public TAppSettingsWndBase
{
public:
    explicit TFixtureSettingsWnd(int APages, TFixtureSettings *ASettings, QStringList *ALog)
        : FPageCount(APages), FSettings(ASettings), FLog(ALog)
    {
        setObjectName(QStringLiteral("FixtureSettingsWnd"));
        setWindowTitle(QStringLiteral("Ustawienia programu"));
        // Called from this constructor's body, where the members CreatePages reads are set and a
        // virtual call already reaches this class.
        InitPages();
    }
    void CreatePages() override
    {
        // The first and third pages share Name. With three pages the third stores last, so its
        // text is the one Name ends up with. The arrays also limit APages to three.
        QString *values[] = {&FSettings->Name, &FSettings->Address, &FSettings->Name};
        const char *captions[] = {"Firma", "Adres firmy", "Trzecia"};
        for (int i = 0; i < FPageCount; ++i)
            AddPage(new TTextPage(QStringLiteral("SettingsPage%1").arg(i + 1), QString::fromUtf8(captions[i]),
                                  values[i], FLog),
                    i == 0);
    }
    // The cast holds because CreatePages adds nothing but TTextPage objects.
    TTextPage *Page(int AIndex) { return static_cast<TTextPage *>(GetPage(AIndex)); }

private:
    int FPageCount;
    TFixtureSettings *FSettings;
    QStringList *FLog;
};

class AppSettingsShell : public ::testing::Test
{
protected:
    TFixtureSettings Settings;
    QStringList Log;
};

} // namespace

TEST_F(AppSettingsShell, OkValidatesEveryPageBeforeStoringAny)
{
    TFixtureSettingsWnd wnd(3, &Settings, &Log);
    Messageboxes::TScriptedMessageBoxes boxes;
    // One answer for the one error box, which the blank second page raises at the first OK.
    boxes.Answer(IDOK);
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *) {
        EXPECT_EQ(wnd.GetSelectedPage(), wnd.GetPage(0));
        EXPECT_TRUE(wnd.Page(0)->isVisible());
        EXPECT_FALSE(wnd.Page(1)->isVisible());
        wnd.Page(0)->Edit->setText(QStringLiteral("Nowa nazwa"));
        wnd.Page(1)->Edit->setText(QStringLiteral("   "));
        // This OK fails validation, so the dialog stays open and the handler goes on to correct
        // the page and press OK again.
        Click(&wnd, "BOK");
        // The second page failed: it is shown, the third was not asked, nothing stored.
        EXPECT_EQ(Log, QStringList({"SettingsPage1 valid?", "SettingsPage2 valid?"}));
        EXPECT_EQ(wnd.GetSelectedPage(), wnd.GetPage(1));
        EXPECT_TRUE(wnd.Page(1)->isVisible());
        EXPECT_FALSE(wnd.Page(0)->isVisible());
        EXPECT_EQ(wnd.TitlePanel->text(), QStringLiteral("Adres firmy"));
        EXPECT_TRUE(wnd.isVisible());
        EXPECT_EQ(Settings.Name, QStringLiteral("Biuro Podróży Sp. z o.o."));
        // Cleared so that the log checked after ShowModal covers the second OK alone.
        Log.clear();
        wnd.Page(1)->Edit->setText(QStringLiteral("ul. Długa 1, Gdańsk"));
        Click(&wnd, "BOK");
    }));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Accepted));
    // All three validations come before the first store, so an invalid page cannot leave the
    // settings half written.
    EXPECT_EQ(Log, QStringList({"SettingsPage1 valid?", "SettingsPage2 valid?", "SettingsPage3 valid?",
                                "SettingsPage1 store", "SettingsPage2 store", "SettingsPage3 store"}));
    EXPECT_EQ(Settings.Address, QStringLiteral("ul. Długa 1, Gdańsk"));
    ASSERT_EQ(boxes.Shown().size(), 1);
    // No override cursor may stay behind once the dialog has closed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AppSettingsShell, CancelledEditsAreGoneAtTheNextShowing)
{
    TFixtureSettingsWnd wnd(2, &Settings, &Log);
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *) {
        wnd.Page(0)->Edit->setText(QStringLiteral("Porzucona zmiana"));
        // Moves off the first page so that the second showing can prove the selection was kept.
        wnd.SelectPage(wnd.GetPage(1));
        Click(&wnd, "BCancel");
    }));
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
        // The abandoned text lived in the edit alone, and the new showing has loaded the page from
        // the settings again.
        EXPECT_EQ(wnd.Page(0)->Edit->text(), Settings.Name);
        // The page selected before survives to the next showing.
        EXPECT_EQ(wnd.GetSelectedPage(), wnd.GetPage(1));
        SaveScreenshot(AForm, QStringLiteral("AppSettingsWndBase"));
    }));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(Settings.Name, QStringLiteral("Biuro Podróży Sp. z o.o."));
    // Cancel must reach neither IsPageValid nor StoreToSettings.
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(AppSettingsShell, DialogWithoutPagesStoresNothingAndCloses)
{
    TFixtureSettingsWnd wnd(0, &Settings, &Log);
    // With no page to supply a caption, the title set here has to survive the showing.
    wnd.TitlePanel->setText(QStringLiteral("Ustawienia"));
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *) {
        EXPECT_EQ(wnd.GetSelectedPage(), nullptr);
        Click(&wnd, "BOK");
    }));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(wnd.TitlePanel->text(), QStringLiteral("Ustawienia"));
}

TEST_F(AppSettingsShell, PagesOutsideTheSequenceAndIndexesBeyondIt)
{
    TFixtureSettingsWnd wnd(2, &Settings, &Log);
    // Built like the other pages but not added to the dialog, so selecting it must leave the
    // current page selected.
    TTextPage stranger(QStringLiteral("Stranger"), QStringLiteral("Obca"), &Settings.Name, &Log);
    wnd.SelectPage(wnd.GetPage(1));
    wnd.SelectPage(&stranger);
    EXPECT_EQ(wnd.GetSelectedPage(), wnd.GetPage(1));
    // The count is the first index past the end: with two pages the valid ones are 0 and 1.
    EXPECT_EQ(wnd.GetPage(wnd.GetPageCount()), nullptr);
    EXPECT_EQ(wnd.GetPage(-1), nullptr);
    EXPECT_EQ(wnd.GetPageCount(), 2);
}

TEST_F(AppSettingsShell, ExceptionOfAPageLeavesTheDialogOpen)
{
    TFixtureSettingsWnd wnd(2, &Settings, &Log);
    // Shown without a modal loop, and StorePages is called directly, so the exception travels
    // straight to EXPECT_THROW.
    wnd.show();
    wnd.Page(0)->Edit->setText(QStringLiteral("Zmieniona"));
    wnd.Page(1)->Throw = true;
    EXPECT_THROW(wnd.StorePages(), std::runtime_error);
    // Pages store in order with no rollback: the first has written its value when the second
    // throws.
    EXPECT_EQ(Settings.Name, QStringLiteral("Zmieniona")); // stored before the failure
    EXPECT_TRUE(wnd.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AppSettingsShell, LanguageChangeRenamesThePagesInPlace)
{
    WindowsTest::LoadBuiltInLanguage();
    TFixtureSettingsWnd wnd(2, &Settings, &Log);
    wnd.SelectPage(wnd.GetPage(1));
    // Each section bears a page's object name in capitals, and the key inside it is the same name
    // as the page spells it.
    const QByteArray language = QByteArray("\xEF\xBB\xBF")
                                + QStringLiteral("[SETTINGSPAGE1]\r\nSettingsPage1=Dane firmy\r\n\r\n"
                                                 "[SETTINGSPAGE2]\r\nSettingsPage2=Siedziba\r\n")
                                      .toUtf8();
    // The stream is given the address of the bytes, so the array has to stay alive during the
    // load.
    const TGTLStream stream{language.constData(), language.size()};
    ASSERT_TRUE(GTL_LoadShellMem(&stream));
    // The pages get their new captions before the dialog is updated, and the list is checked after
    // both.
    GTL_UpdateMe(wnd.GetPage(0));
    GTL_UpdateMe(wnd.GetPage(1));
    GTL_UpdateMe(&wnd);
    ASSERT_EQ(wnd.PagesList->count(), 2);
    EXPECT_EQ(wnd.PagesList->item(0)->text(), QStringLiteral("Dane firmy"));
    EXPECT_EQ(wnd.PagesList->item(1)->text(), QStringLiteral("Siedziba"));
    // The second page was selected before the change, so renaming must not reset the selection.
    EXPECT_EQ(wnd.GetSelectedPage(), wnd.GetPage(1));
}
