/*
 * Operates small dialogs as a user would, by keys and clicks, and checks their results, values and
 * enabled buttons; a wait cursor guard and a drawn progress box are tested alongside. The dialog
 * tests share a fixture that loads the built-in language, while the other two do without it.
 * ShowModal blocks, so the steps to take inside a window are queued in a scripted runner first and
 * the outcome is read after the call returns. File choice and link opening go to a scripted dialog
 * and a recording opener.
 */
#include "WindowsTestSupport.h"

#include "windows/AgreementWnd.h"
#include "windows/ProgressWnd.h"
#include "windows/Progressbox.h"
#include "windows/SaveFileWnd.h"
#include "windows/ValueWnd.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace {

class SmallWindows : public ::testing::Test
{
protected:
    // The language has to be in place before a test translates its window with GTL_UpdateMe. A
    // fatal failure in SetUp makes GoogleTest skip the test body.
    void SetUp() override { WindowsTest::LoadBuiltInLanguage(); }
};

} // namespace

TEST_F(SmallWindows, ValueWndEnablesOkAndTakesEnter)
{
    const struct
    {
        // Blanks count as empty here: with AllowEmpty false, "   " keeps OK disabled, while "
        // Gdańsk " enables it and is returned as "Gdańsk".
        bool AllowEmpty;
        const char *Typed;
        bool Enabled;
    } rows[] = {
        {true, "", true},      {true, "   ", true},       {false, "", false},
        {false, "   ", false}, {false, " Gdańsk ", true}, {true, "Kraków", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Typed);
        TValueWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.SetAllowEmpty(row.AllowEmpty);
        TScriptedModalRunner runner;
        runner.Expect(QStringLiteral("TValueWnd"), TScriptedModalRunner::Do([&](TBaseForm *) {
                          EXPECT_TRUE(wnd.EValue->hasFocus());
                          TypeText(wnd.EValue, QString::fromUtf8(row.Typed));
                          EXPECT_EQ(wnd.BOK->isEnabled(), row.Enabled);
                          // With OK disabled, Enter must not accept the window, so ShowModal is
                          // expected to return Rejected for those rows.
                          QTest::keyClick(wnd.EValue, Qt::Key_Return);
                      }));
        EXPECT_EQ(wnd.ShowModal(), row.Enabled ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // The value is trimmed when read, whether or not the window was accepted.
        EXPECT_EQ(wnd.GetValue(), QString::fromUtf8(row.Typed).trimmed());
    }
}

TEST_F(SmallWindows, ValueWndTranslatedCancelsWithEscapeAndShows)
{
    TValueWnd wnd;
    GTL_UpdateMe(&wnd);
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Wartość"));
    EXPECT_EQ(wnd.BCancel->text(), QStringLiteral("Anuluj"));
    wnd.SetValue(QStringLiteral("Delegacja do Wrocławia"));
    int shows = 0;
    wnd.OnShow = [&] { ++shows; };
    TScriptedModalRunner runner;
    // No class name is given, so this expectation does not state which window it is for, unlike
    // the form used in the test above.
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
        SaveScreenshot(AForm, QStringLiteral("ValueWnd"));
        QTest::keyClick(wnd.EValue, Qt::Key_Escape);
    }));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(shows, 1);
    wnd.SetPasswordChar(QLatin1Char('*'));
    EXPECT_EQ(wnd.EValue->echoMode(), QLineEdit::Password);
    EXPECT_EQ(wnd.GetPasswordChar(), QLatin1Char('*'));
}

TEST_F(SmallWindows, ProgressAbortOnlyMarksAndResetClears)
{
    TProgressWnd wnd;
    GTL_UpdateMe(&wnd);
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Postęp operacji"));
    wnd.show();
    wnd.SetMessage("Drukowanie delegacji 3 z 12");
    wnd.SetPosition(25);
    EXPECT_EQ(wnd.GetMessage(), QByteArray("Drukowanie delegacji 3 z 12"));
    EXPECT_EQ(wnd.GetPosition(), 25);
    SaveScreenshot(&wnd, QStringLiteral("ProgressWnd"));
    Click(&wnd, "BAbort");
    // Abort sets a flag and leaves the window open; noticing the flag and closing the window are
    // left to the caller.
    EXPECT_TRUE(wnd.FAborted);
    EXPECT_TRUE(wnd.isVisible());
    wnd.SetAbortEnabled(false);
    EXPECT_FALSE(wnd.GetAbortEnabled());
    // One window can serve several operations, provided Reset runs between them: it clears the
    // abort mark, the position and the message.
    wnd.Reset();
    EXPECT_FALSE(wnd.FAborted);
    EXPECT_EQ(wnd.GetPosition(), 0);
    EXPECT_EQ(wnd.GetMessage(), QByteArray());
}

TEST(WaitCursor, NestedCursorsRestoreInReverseOrder)
{
    // Qt keeps override cursors on a stack. A distinct shape at the bottom shows whether the two
    // guards pop exactly what they pushed.
    QApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    {
        TWaitCursor outer;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TWaitCursor inner;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // overrideCursor() is null on an empty stack, so this must stop the test before the next line
    // dereferences it.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // Removes the test's own cursor, leaving the stack empty for the tests that follow.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Progressbox, DrawsTheVisiblePartOfTheBoxAtItsPlace)
{
    EXPECT_EQ(Progressbox::GetProgressBoxWidth(), 15);
    EXPECT_EQ(Progressbox::GetProgressBoxHeight(), 15);
    const QColor frame(107, 107, 107);
    // A colour the box does not use, so that untouched pixels can be recognised.
    const QColor paper(10, 200, 10);
    const struct
    {
        int State;
        bool Drawn;
        QColor Inside; // a pixel near the lower left of the box
    } rows[] = {{1, true, Qt::white}, {0, true, QColor(204, 204, 204)}, {-1, true, Qt::white}, {2, false, paper}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.State);
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(paper);
        {
            QPainter p(&image);
            // The last coordinates are inclusive. Centring the 15 pixel box in 20 leaves 5, halved
            // to 2, so the frame starts at pixel 2; with 14 pixels drawn it ends at 15, and pixel
            // 16 stays paper.
            Progressbox::DrawProgressBoxInRect(&p, 0, 0, 19, 19, row.State); // a 20 x 20 rectangle
        }
        EXPECT_EQ(image.pixelColor(1, 1), paper);
        EXPECT_EQ(image.pixelColor(2, 2), row.Drawn ? frame : paper);
        EXPECT_EQ(image.pixelColor(15, 15), row.Drawn ? frame : paper); // 14 x 14 drawn
        EXPECT_EQ(image.pixelColor(16, 16), paper);                     // the black edge is not
        EXPECT_EQ(image.pixelColor(4, 13), row.Inside);
    }
    // A rectangle smaller than the box gets it at its corner.
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(paper);
    {
        QPainter p(&image);
        // From 5 to 10 is 6 pixels, less than the 15 of the box, so centring would give a negative
        // offset. The box starts at 5 instead and its 14 drawn pixels end at 18, beyond the
        // rectangle.
        Progressbox::DrawProgressBoxInRect(&p, 5, 5, 10, 10, -1);
    }
    EXPECT_EQ(image.pixelColor(5, 5), frame);
    EXPECT_EQ(image.pixelColor(18, 18), frame);
}

TEST_F(SmallWindows, AgreementTitleLinksAndNoRemoteResources)
{
    TAgreementWnd wnd;
    GTL_UpdateMe(&wnd);
    EXPECT_EQ(wnd.BCancel->text(), QStringLiteral("Anuluj"));
    wnd.SetAcceptCaption(QStringLiteral("Akceptuję warunki"));
    wnd.SetTitle(QStringLiteral("Przeczytaj warunki korzystania z usługi."));
    wnd.show();
    EXPECT_TRUE(wnd.NoticePanel->isVisible());
    // A title made of blanks counts as none and hides the panel that the previous title had shown.
    wnd.SetTitle(QStringLiteral("   "));
    EXPECT_FALSE(wnd.NoticePanel->isVisible());
    wnd.SetDocumentText(QStringLiteral("<p>Warunki <a href=\"https://www.morvane.pl/regulamin\">regulamin</a>"
                                       "<img src=\"https://tracker.example/x.png\"></p>"));
    EXPECT_TRUE(wnd.Browser->toPlainText().startsWith(QStringLiteral("Warunki regulamin")));
    // The browser must answer a remote image with an invalid value, so that showing a document
    // does not fetch it.
    EXPECT_FALSE(
        wnd.Browser->loadResource(QTextDocument::ImageResource, QUrl("https://tracker.example/x.png")).isValid());
    TRecordingOpener opener;
    // The signal is emitted directly, with no click on the text. The https link must reach the
    // opener and the file link must be dropped, which leaves one entry.
    emit wnd.Browser->anchorClicked(QUrl("https://www.morvane.pl/regulamin"));
    emit wnd.Browser->anchorClicked(QUrl("file:///etc/passwd"));
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened().first(), QUrl("https://www.morvane.pl/regulamin"));
    // The window was opened with show(), so there is no ShowModal return value and the outcome is
    // read from result().
    Click(&wnd, "BAccept");
    EXPECT_EQ(wnd.result(), int(QDialog::Accepted));
}

TEST_F(SmallWindows, SaveFileWndTakesThePathFromTheDialog)
{
    TSaveFileWnd wnd;
    TScriptedFileDialogs dialogs;
    // Queued in advance, since the click on SBPath asks for a file while the window is already
    // running modally.
    dialogs.Answer(QStringLiteral("/home/jan/Delegacje/zestawienie.pdf"));
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *) {
        // Without a path there is nothing to save to, so the button stays disabled until the
        // dialog has supplied one.
        EXPECT_FALSE(wnd.BSave->isEnabled());
        Click(&wnd, "SBPath");
        EXPECT_TRUE(wnd.BSave->isEnabled());
        wnd.CBOpen->setChecked(true);
        QTest::keyClick(wnd.EPath, Qt::Key_Return);
    }));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(wnd.GetFileName(), QByteArray("/home/jan/Delegacje/zestawienie.pdf"));
    EXPECT_TRUE(wnd.GetOpenAfterSave());
}

TEST_F(SmallWindows, ValueWndKeepsTheBlanksOfAPassword)
{
    const struct
    {
        bool AllowEmpty;
        // Blanks are part of a password: "   " is accepted although AllowEmpty is false, where the
        // plain field refuses it. A truly empty text is still refused.
        const char *Typed;
        bool Enabled;
    } rows[] = {
        {false, " tajne ", true}, {false, "   ", true}, {false, "", false}, {true, "\thasło\t", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Typed);
        TValueWnd wnd;
        GTL_UpdateMe(&wnd);
        // The mask character is what switches the window to keeping blanks, so it is set before
        // the text goes in.
        wnd.SetPasswordChar(QLatin1Char('*'));
        wnd.SetAllowEmpty(row.AllowEmpty);
        TScriptedModalRunner runner;
        runner.Expect(QStringLiteral("TValueWnd"), TScriptedModalRunner::Do([&](TBaseForm *) {
                          // Setting the text directly gets the tabs into the field; a pressed Tab
                          // key would normally move the focus instead.
                          wnd.EValue->setText(QString::fromUtf8(row.Typed));
                          EXPECT_EQ(wnd.BOK->isEnabled(), row.Enabled);
                          QTest::keyClick(wnd.EValue, Qt::Key_Return);
                      }));
        EXPECT_EQ(wnd.ShowModal(), row.Enabled ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // Compared without trimming, so " tajne " must come back with both of its blanks.
        EXPECT_EQ(wnd.GetValue(), QString::fromUtf8(row.Typed));
    }
}
