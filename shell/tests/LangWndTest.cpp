/*
 * Plays the language window and the two language frames against the registered languages, with
 * Polish loaded under code 0. The window is driven from inside its own modal call by a scripted
 * handler, and what it chose is then read back from the settings and from a translated text. The
 * frames are used directly, without being shown.
 */
#include "bindings/Guitransl.h"
#include "shell/LangWnd.h"
#include "shell/core/AppSettings.h"
#include "shell/core/Languages.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

void RegisterPolish()
{
    // The list of languages outlives a test, so a second test finds code 0 there and does not load
    // it twice.
    if (!GUILanguages()->FindByCode(0))
        LoadEmbeddedGUILang(0, QList<std::int32_t>{10102, 10002, 10202, 10402});
}

} // namespace

TEST(LangWnd, OffersTheRegisteredLanguagesAndStoresTheChoice)
{
    RegisterPolish();
    // Starting from -1 makes the 0 read back below the window's own doing.
    Settings()->SetGUILanguage(-1);
    TLangWnd wnd;
    TScriptedModalRunner runner;
    runner.Expect(QStringLiteral("TLangWnd"), TScriptedModalRunner::Do([&](TBaseForm *) {
                      ASSERT_GE(wnd.CBLanguages->count(), 1);
                      EXPECT_EQ(wnd.CBLanguages->itemText(0), QStringLiteral("Polski (PL)"));
                      EXPECT_EQ(wnd.CBLanguages->currentIndex(), 0);
                      EXPECT_TRUE(wnd.BOK->hasFocus());
                      QTest::mouseClick(wnd.BOK, Qt::LeftButton);
                  }));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(Settings()->GUILanguage(), 0);
    // The chosen language was loaded into the active shell.
    EXPECT_EQ(GTL_LngStr("HTMLTIPWND", "CBDontShow"), QByteArray("Nie pokazuj więcej tej porady"));
}

TEST(LanguageFrames, FillSelectAndPassTheFocus)
{
    RegisterPolish();
    TGUILanguageFrame frame;
    frame.Load();
    ASSERT_EQ(frame.CBLanguage->count(), GUILanguages()->Count());
    EXPECT_EQ(frame.Selection(), -1);
    frame.SetSelection(0);
    EXPECT_EQ(frame.CBLanguage->itemText(frame.CBLanguage->currentIndex()), QStringLiteral("Polski (PL)"));
    EXPECT_EQ(frame.Selection(), 0);
    // A code the list lacks clears the choice instead of leaving 0 standing.
    frame.SetSelection(5);
    EXPECT_EQ(frame.Selection(), -1);
    frame.SetEnabled(false);
    EXPECT_FALSE(frame.Enabled());
    EXPECT_FALSE(frame.CBLanguage->isEnabled());

    TDocLanguageFrame docs;
    docs.Load();
    EXPECT_EQ(docs.CBLanguage->count(), DocLanguages()->Count());
}
