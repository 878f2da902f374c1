// Where the running program shows its hint pages: over the window the hint is for, owned by
// it and active, so that no window manager can stack the page under that window.

#include "ShellMainTestSupport.h"

#include "shell/HTMLTipWnd.h"
#include "shell/Hints.h"
#include "shell/ModalRunner.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/LateFrameManager.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/TripForm.h"
#include "windows/TDateFrame.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtMath>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <utility>

using namespace ShellMainTest;

namespace {

struct THintCase
{
    const char *Name;
    QAction *TTV195MRV23::*Open;
    // The window the action opens, which the hint is for.
    const char *Window;
    // What the user does in that window before the hint comes (nothing: its activation).
    std::function<void(TBaseForm *)> Work;
    const char *Page;
};

void PrintTo(const THintCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

void NextPage(TBaseForm *AForm)
{
    static_cast<TTripWnd *>(AForm)->PGC->setCurrentIndex(1);
}

const THintCase HintCases[] = {
    {"TripEditorPageChange", &TTV195MRV23::ANewDomestic, "TTripWnd", NextPage, "trips.html"},
    // The numbering page is still open beside the number field when the page changes.
    {"TripEditorPageChangeAfterANumberIsTyped", &TTV195MRV23::ANewDomestic, "TTripWnd",
     [](TBaseForm *AForm) {
         auto *trip = static_cast<TTripWnd *>(AForm);
         QTest::keyClick(trip->ESeqNo, Qt::Key_1);
         ASSERT_NE(HTMLTipWnd, nullptr);
         ASSERT_TRUE(HTMLTipWnd->isVisible());
         NextPage(AForm);
     },
     "trips.html"},
    {"TripsList", &TTV195MRV23::ASavedDomestic, "TTripsListWnd", nullptr, "dictionaries.html"},
    {"PersonsList", &TTV195MRV23::ASavedPersons, "TPersonsListWnd", nullptr, "dictionaries.html"},
};

QWidget *ShownWindowOfClass(const char *AClass)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), AClass) == 0)
            return w;
    return nullptr;
}

// Acts on a window of class AClass once it is up in the program's own modal loop (no test
// answers it through the modal runner), then closes it if the work left it open. A window
// that is not the one awaited, or never becomes active, is closed after a while instead of
// blocking the test.
class TWhenModal
{
public:
    TWhenModal(const char *AClass, std::function<void(TBaseForm *)> AWork) : FClass(AClass), FWork(std::move(AWork))
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
        FPoll.start(5);
    }
    bool Done() const { return FDone; }

private:
    void Poll()
    {
        auto *form = qobject_cast<TBaseForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        const bool awaited = qstrcmp(form->metaObject()->className(), FClass) == 0;
        // The window system activates a window only some turns after it is up.
        if ((!awaited || !form->isActiveWindow()) && ++FPolls < 400)
            return;
        FPoll.stop();
        if (awaited) {
            FWork(form);
            FDone = true;
        }
        if (form->isVisible())
            form->reject();
    }

    const char *FClass;
    std::function<void(TBaseForm *)> FWork;
    QTimer FPoll;
    int FPolls = 0;
    bool FDone = false;
};

// A click as the window system delivers it: a window that a modal window blocks ignores it.
void WindowSystemClick(QWidget *AButton)
{
    QWidget *window = AButton->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, AButton->mapTo(window, AButton->rect().center()));
}

class HintWindowsBase : public StartedProgramTest
{
protected:
    // Each hint comes once in a run; every test is a run of its own.
    static void ResetRun()
    {
        Hints::DictionariesHintPending = true;
        TTripWnd::FTripsHintPending = true;
        TTripWnd::FSeqNoHintPending = true;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        for (auto set : {&TMySettings::SetShowTripsHint, &TMySettings::SetShowDictionariesHint,
                         &TMySettings::SetShowAutoNumber1Hint, &TMySettings::SetShowAutoNumber2Hint})
            (Settings()->*set)(true);
        ResetRun();
    }
    void TearDown() override
    {
        ResetRun();
        StartedProgramTest::TearDown();
    }
};

class HintWindows : public HintWindowsBase, public ::testing::WithParamInterface<THintCase>
{
};

using BesideHint = HintWindowsBase;

} // namespace

TEST_P(HintWindows, AHintComesUpOwnedByTheWindowItIsForAndActive)
{
    const THintCase &c = GetParam();
    // What the hint window was like while it was up.
    struct
    {
        bool Shown = false;
        QWidget *For = nullptr;
        QWidget *Parent = nullptr;
        QWindow *TransientParent = nullptr;
        QWidget *Active = nullptr;
        QByteArray URL;
    } seen;
    const auto hint = TScriptedModalRunner::Do([&](TBaseForm *AHint) {
        seen.Shown = true;
        seen.For = ShownWindowOfClass(c.Window);
        seen.Parent = AHint->parentWidget();
        seen.TransientParent = AHint->windowHandle() ? AHint->windowHandle()->transientParent() : nullptr;
        seen.Active = QApplication::activeWindow();
        seen.URL = static_cast<THTMLTipWnd *>(AHint)->GetURL();
    });
    TScriptedModalRunner runner;
    runner.Expect(QString::fromLatin1(c.Window), TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      if (c.Work) {
                          runner.Expect("THTMLTipWnd", hint);
                          c.Work(AForm);
                      }
                  }));
    // A list shows the hint when it is activated, inside its own showing.
    if (!c.Work)
        runner.Expect("THTMLTipWnd", hint);
    (Wnd->*c.Open)->trigger();
    EXPECT_EQ(runner.Pending(), 0);

    ASSERT_TRUE(seen.Shown);
    ASSERT_NE(seen.For, nullptr);
    EXPECT_TRUE(seen.URL.endsWith(c.Page)) << seen.URL.constData();
    EXPECT_EQ(seen.Parent, seen.For);
    ASSERT_NE(seen.For->windowHandle(), nullptr);
    EXPECT_EQ(seen.TransientParent, seen.For->windowHandle());
    EXPECT_EQ(seen.Active, HTMLTipWnd);
    // Closed, the hint window is the main window's again and no page is left open.
    ASSERT_NE(HTMLTipWnd, nullptr);
    EXPECT_EQ(HTMLTipWnd->parentWidget(), Wnd);
    EXPECT_FALSE(HTMLTipWnd->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Windows, HintWindows, ::testing::ValuesIn(HintCases),
                         [](const ::testing::TestParamInfo<THintCase> &AInfo) { return std::string(AInfo.param.Name); });

// A page beside a field leaves the focus in the field and stays above the modal window the
// field is in: a window manager keeps a modal window above the non-modal ones of its program.
TEST_F(BesideHint, TheNumberingPageStaysAboveTheTripWindowWhileTheFieldKeepsTheFocus)
{
    bool checked = false;
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *trip = static_cast<TTripWnd *>(AForm);
                      trip->ESeqNo->setFocus();
                      QTest::keyClick(trip->ESeqNo, Qt::Key_1);
                      ASSERT_NE(HTMLTipWnd, nullptr);
                      ASSERT_TRUE(HTMLTipWnd->isVisible());
                      EXPECT_TRUE(HTMLTipWnd->GetURL().endsWith("numbering.html"));
                      EXPECT_TRUE(HTMLTipWnd->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                      EXPECT_EQ(QApplication::focusWidget(), trip->ESeqNo);
                      HTMLTipWnd->BClose->click();
                      EXPECT_FALSE(HTMLTipWnd->isVisible());
                      checked = true;
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(checked);
    // Shown over a window again, the page is an ordinary one.
    ASSERT_NE(HTMLTipWnd, nullptr);
    EXPECT_FALSE(HTMLTipWnd->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Tab through the number field types nothing, nor does Enter there: the page comes at the
// first key typed there.
TEST_F(BesideHint, TabThroughTheNumberFieldBringsNoPage)
{
    bool checked = false;
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *trip = static_cast<TTripWnd *>(AForm);
                      for (const auto &[key, modifiers] :
                           {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier},
                            std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
                          trip->ESeqNo->setFocus();
                          QTest::keyClick(trip->ESeqNo, key, modifiers);
                          EXPECT_FALSE(HTMLTipWnd && HTMLTipWnd->isVisible()) << QKeySequence(key).toString().toStdString();
                      }
                      trip->ESeqNo->setFocus();
                      QTest::keyClick(trip->ESeqNo, Qt::Key_1);
                      ASSERT_NE(HTMLTipWnd, nullptr);
                      EXPECT_TRUE(HTMLTipWnd->isVisible());
                      HTMLTipWnd->BClose->click();
                      checked = true;
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(checked);
}

// The person picker opened over the trip window while the numbering page is beside the number
// field: the page cannot serve a modal window opened over it (its OK is blocked), so it goes
// and leaves the picker in view. The user never answered it: it comes again at the next key.
TEST_F(BesideHint, APickerOpenedWhileTheNumberingPageIsUpIsNotCoveredByIt)
{
    struct
    {
        bool PickerShown = false;
        bool HintShownBeforePicker = false;
        bool HintVisibleOverPicker = true;
        bool PickerActive = false;
        bool HintOKWorks = false;
        bool HintShownAgain = false;
    } seen;
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *trip = static_cast<TTripWnd *>(AForm);
                      trip->ESeqNo->setFocus();
                      QTest::keyClick(trip->ESeqNo, Qt::Key_1);
                      ASSERT_NE(HTMLTipWnd, nullptr);
                      seen.HintShownBeforePicker = HTMLTipWnd->isVisible();
                      // The picker runs in the program's own modal loop, as it does when no
                      // test answers it.
                      TWhenModal picker("TPersonsPickWnd", [&](TBaseForm *APicker) {
                          seen.PickerActive = APicker->isActiveWindow();
                          seen.HintVisibleOverPicker =
                              !QTest::qWaitFor([] { return !HTMLTipWnd || !HTMLTipWnd->isVisible(); }, 120000);
                          if (seen.HintVisibleOverPicker) {
                              WindowSystemClick(HTMLTipWnd->BClose);
                              seen.HintOKWorks = !HTMLTipWnd->isVisible();
                          }
                      });
                      const ModalRunner::TRunner scripted = ModalRunner::SetRunner(nullptr);
                      QTest::mouseClick(trip->SBPerson, Qt::LeftButton);
                      ModalRunner::SetRunner(scripted);
                      seen.PickerShown = picker.Done();
                      EXPECT_FALSE(HTMLTipWnd && HTMLTipWnd->isVisible());
                      EXPECT_TRUE(Settings()->ShowAutoNumber1Hint());
                      trip->ESeqNo->setFocus();
                      QTest::keyClick(trip->ESeqNo, Qt::Key_2);
                      seen.HintShownAgain = HTMLTipWnd && HTMLTipWnd->isVisible();
                      if (seen.HintShownAgain)
                          HTMLTipWnd->BClose->click();
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(seen.HintShownBeforePicker);
    EXPECT_TRUE(seen.PickerShown);
    EXPECT_TRUE(seen.PickerActive);
    EXPECT_FALSE(seen.HintVisibleOverPicker) << (seen.HintOKWorks ? "" : "and its OK does nothing");
    EXPECT_TRUE(seen.HintShownAgain);
    // Answered the second time, with the box left checked: now it is off.
    EXPECT_FALSE(Settings()->ShowAutoNumber1Hint());
    // Shown over a window again, the page is an ordinary one.
    ASSERT_NE(HTMLTipWnd, nullptr);
    EXPECT_FALSE(HTMLTipWnd->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The numbering page belongs to the number field: it goes when the user leaves the field's tab,
// unanswered, and comes again at the next key typed in the field.
TEST_F(BesideHint, TheNumberingPageGoesWithItsTabAndComesAgainAtTheNextKey)
{
    Settings()->SetShowTripsHint(false);
    struct
    {
        bool Shown = false, GoneWithTab = false, ShownAgain = false;
    } seen;
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *trip = static_cast<TTripWnd *>(AForm);
                      trip->ESeqNo->setFocus();
                      QTest::keyClick(trip->ESeqNo, Qt::Key_1);
                      ASSERT_NE(HTMLTipWnd, nullptr);
                      seen.Shown = HTMLTipWnd->isVisible();
                      trip->PGC->setCurrentIndex(1);
                      seen.GoneWithTab = QTest::qWaitFor([] { return !HTMLTipWnd->isVisible(); }, 120000);
                      EXPECT_TRUE(Settings()->ShowAutoNumber1Hint());
                      trip->PGC->setCurrentIndex(0);
                      trip->ESeqNo->setFocus();
                      QTest::keyClick(trip->ESeqNo, Qt::Key_2);
                      seen.ShownAgain = HTMLTipWnd->isVisible();
                      HTMLTipWnd->BClose->click();
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(seen.Shown);
    EXPECT_TRUE(seen.GoneWithTab);
    EXPECT_TRUE(seen.ShownAgain);
}

using ScreenNumberingPage = HintWindowsBase;

// The numbering page beside the number field leaves the field and the buttons beside it (the
// issue date's calendar, the delegating organization, the person picker) in view and in reach,
// and the editor's bottom row too; it lies wholly on the screen, title bar included, once a
// window manager has framed it, and is as large as its text.
TEST_F(ScreenNumberingPage, ThePageLeavesTheNumberAndTheButtonsBesideItUncovered)
{
    // The page's own text, from the program's Hints folder.
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/Hints"),
                            Dir.file(QStringLiteral("program/Hints"))));
    TLateFrameManager manager(QMargins(2, 24, 2, 2));
    bool checked = false;
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *trip = static_cast<TTripWnd *>(AForm);
                      manager.Frame(trip);
                      trip->ESeqNo->setFocus();
                      QTest::keyClick(trip->ESeqNo, Qt::Key_1);
                      ASSERT_NE(HTMLTipWnd, nullptr);
                      ASSERT_TRUE(HTMLTipWnd->isVisible());
                      QApplication::processEvents();
                      manager.Frame(HTMLTipWnd);
                      const QRect page = manager.Framed(HTMLTipWnd);
                      const QRect screen = HTMLTipWnd->screen()->availableGeometry();
                      const QWidget *date = trip->IssueDateFrame;
                      const QList<const QWidget *> clear = {trip->ESeqNo,   date,           trip->BOrganization,
                                                            trip->SBPerson, trip->BPrinter, trip->BPreview,
                                                            trip->BPrint,   trip->BPDF,     trip->BSave,
                                                            trip->BCancel};
                      for (const QWidget *control : clear) {
                          SCOPED_TRACE(control->objectName().toStdString());
                          const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
                          EXPECT_TRUE(screen.contains(at)) << Text(at) << " on " << Text(screen);
                          EXPECT_FALSE(page.intersects(at)) << "page " << Text(page) << " over " << Text(at);
                      }
                      // Still a page to read: on the screen and below the number.
                      EXPECT_TRUE(screen.contains(page)) << "page " << Text(page) << " on " << Text(screen);
                      EXPECT_GT(page.top(), trip->ESeqNo->mapToGlobal(QPoint(0, 0)).y());
                      // As tall as its text: no more than a line left blank below it, unless
                      // the room is too short for the whole text and it scrolls.
                      QTextBrowser *browser = HTMLTipWnd->Browser;
                      ASSERT_TRUE(browser->toPlainText().contains(QStringLiteral("Numerowanie delegacji")));
                      const int text = qCeil(browser->document()->size().height());
                      const int blank = browser->viewport()->height() - text;
                      if (!browser->verticalScrollBar()->isVisible()) {
                          EXPECT_LT(blank, browser->fontMetrics().lineSpacing()) << "text " << text;
                      }
                      HTMLTipWnd->BClose->click();
                      checked = true;
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(checked);
}

// The same on the screens the program is used on, at the scales it is used at.
TEST(NumberingPageOnScreens, ThePageLeavesTheNumberAndTheButtonsUncoveredAtEveryScale)
{
    for (const QSize &screen : {QSize(1366, 768), QSize(1600, 1000)}) {
        for (const char *scale : {"1", "1.5", "2"}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 at %3").arg(screen.width()).arg(screen.height()).arg(QLatin1String(scale)).toStdString());
            const testsupport::TScreenRun run =
                testsupport::RunOnScreen(QStringLiteral("ScreenNumberingPage.*"), screen, QLatin1String(scale));
            EXPECT_TRUE(run.Passed) << run.Output.toStdString();
        }
    }
}

using StartupHint = HintWindowsBase;

// The start-up page closes and the main window it was shown over has the keyboard again, so
// that its shortcuts (F1) work without a click first.
TEST_F(StartupHint, AfterTheStartupPageClosesTheMainWindowIsActive)
{
    Settings()->SetShowWelcomeHint(true);
    Wnd->show();
    Wnd->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), Wnd);

    bool activeWithHint = false;
    // The page runs in the program's own modal loop, as it does when no test answers it.
    TWhenModal hint("THTMLTipWnd", [&](TBaseForm *AHint) {
        activeWithHint = AHint->isActiveWindow();
        QTest::mouseClick(static_cast<THTMLTipWnd *>(AHint)->BClose, Qt::LeftButton);
    });
    // The start-up timer runs on the main window's first activation.
    FirstActivation = true;
    Wnd->FormActivate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.Done(); }, 120000));
    QApplication::processEvents();
    EXPECT_TRUE(activeWithHint);
    EXPECT_FALSE(Settings()->ShowWelcomeHint());
    EXPECT_EQ(QApplication::activeWindow(), Wnd);
    EXPECT_EQ(QGuiApplication::focusWindow(), Wnd->windowHandle());
}

// A numbering page the user clicked into gives the keyboard back to the trip window when its
// OK closes it.
TEST_F(BesideHint, TheTripWindowIsActiveAgainWhenTheNumberingPageTheUserClickedIntoCloses)
{
    bool hintActive = false;
    QWidget *activeAfter = nullptr;
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *trip = static_cast<TTripWnd *>(AForm);
                      trip->ESeqNo->setFocus();
                      QTest::keyClick(trip->ESeqNo, Qt::Key_1);
                      ASSERT_NE(HTMLTipWnd, nullptr);
                      ASSERT_TRUE(HTMLTipWnd->isVisible());
                      HTMLTipWnd->activateWindow();
                      hintActive = QTest::qWaitFor([] { return HTMLTipWnd->isActiveWindow(); }, 120000);
                      WindowSystemClick(HTMLTipWnd->BClose);
                      EXPECT_FALSE(HTMLTipWnd->isVisible());
                      if (!QTest::qWaitFor([AForm] { return AForm->isActiveWindow(); }, 120000))
                          ADD_FAILURE() << "the trip window stays inactive";
                      activeAfter = QApplication::activeWindow();
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(hintActive);
    ASSERT_NE(activeAfter, nullptr);
    EXPECT_EQ(activeAfter->metaObject()->className(), std::string("TTripWnd"));
}

// Typed in the number field of a new trip, a number goes whole into the field with the
// numbering page beside it; once the typing pauses, or at once at a key that types nothing,
// Esc and Enter answer the page alone: the editor asks nothing and keeps what was typed, and
// has the keys again.
// Run on an X server with a window manager, by the test at the end.
TEST_F(BesideHint, DISABLED_EscAndEnterAnswerTheNumberingPageAloneAndTheNumberStaysWhole)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/Hints"),
                            Dir.file(QStringLiteral("program/Hints"))));
    Settings()->SetShowTripsHint(false);
    const struct
    {
        const char *Name;
        const char *Key;
        // The page has the keys before the key is pressed: the typing paused.
        bool Paused;
    } cases[] = {{"Esc after a pause", "Escape", true},
                 {"Enter after a pause", "Return", true},
                 {"Esc at once", "Escape", false},
                 {"Enter at once", "Return", false}};
    const QString number = QStringLiteral("K/1/2026");
    const auto xdotool = [](const QStringList &AArguments) {
        QByteArray output;
        EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), AArguments, &output)) << output.constData();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ResetRun();
        Settings()->SetShowAutoNumber1Hint(true);
        TScriptedModalRunner runner;
        Messageboxes::TScriptedMessageBoxes boxes;
        runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *trip = static_cast<TTripWnd *>(AForm);
                          testsupport::SteadyWindow(*trip);
                          trip->activateWindow();
                          ASSERT_TRUE(testsupport::AwaitKeyboard(*trip)) << "the editor never got the keyboard";
                          trip->ESeqNo->setFocus();
                          trip->ESeqNo->clear();
                          if (c.Paused) {
                              xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), number});
                              ASSERT_TRUE(testsupport::Await([] { return HTMLTipWnd && HTMLTipWnd->isVisible(); }))
                                  << "no numbering page";
                              EXPECT_TRUE(testsupport::Await([trip, &number] { return trip->ESeqNo->text() == number; }));
                              ASSERT_TRUE(testsupport::AwaitKeyboard(*HTMLTipWnd)) << "the page never took the keys";
                              xdotool({QStringLiteral("key"), QString::fromLatin1(c.Key)});
                          } else {
                              xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), number});
                              xdotool({QStringLiteral("key"), QString::fromLatin1(c.Key)});
                          }
                          // The whole number in the field, and the page gone with its answer.
                          EXPECT_TRUE(testsupport::Await([&] {
                              return trip->ESeqNo->text() == number && HTMLTipWnd && !HTMLTipWnd->isVisible()
                                     && !Settings()->ShowAutoNumber1Hint();
                          })) << "the page stays unanswered";
                          EXPECT_TRUE(trip->isVisible()) << "the editor went";
                          EXPECT_TRUE(testsupport::AwaitKeyboard(*trip)) << "the editor never got the keys back";
                          EXPECT_EQ(trip->ESeqNo->text(), number);
                          EXPECT_EQ(QApplication::focusWidget(), trip->ESeqNo);
                          // The keys are the editor's again, in the field they were in.
                          xdotool({QStringLiteral("type"), QStringLiteral("A")});
                          EXPECT_TRUE(testsupport::Await([&] { return trip->ESeqNo->text() == number + QLatin1Char('A'); }))
                              << trip->ESeqNo->text().toStdString();
                          EXPECT_TRUE(boxes.Shown().isEmpty()) << boxes.Shown().value(0).Request.Text.toStdString();
                          Messageboxes::TScriptedMessageBoxes closing;
                          closing.Answer(IDNO);
                          QTest::mouseClick(trip->BCancel, Qt::LeftButton);
                          closing.ExpectNoUnused();
                      }));
        Wnd->ANewDomestic->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        // Answered with its box left checked: it comes no more.
        EXPECT_FALSE(Settings()->ShowAutoNumber1Hint());
    }
}

TEST(NumberingPageUnderAWindowManager, EscAndEnterAnswerTheNumberingPageAloneAndTheNumberStaysWhole)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "BesideHint.DISABLED_EscAndEnterAnswerTheNumberingPageAloneAndTheNumberStaysWhole", {{QSize(1366, 768), "1.5"}});
}
