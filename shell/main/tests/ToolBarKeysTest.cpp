// The main window's tool bars from the keyboard, under a real window manager on small and
// scaled screens: once the bar has the focus, the arrows reach every one of its buttons in
// the bar's order, and a button the bar has no room for is reached through its overflow
// arrow, whose menu offers it.

#include "ShellMainTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/DictionaryListWnds.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

using namespace ShellMainTest;

namespace {

class ToolBarKeys : public StartedListTest
{
};

// The captions of a menu's entries, a sub-menu's marked with " >".
QStringList Entries(const QMenu *AMenu)
{
    QStringList entries;
    for (const QAction *action : AMenu->actions())
        if (!action->isSeparator())
            entries << action->text().remove(QLatin1Char('&')) + (action->menu() ? QStringLiteral(" >") : QString());
    return entries;
}

// Walks the bar with Right from its first button: the buttons the window's focus met, in
// order. The window's own focus, not the application's: the window manager does not hand the
// focus back to the window made anew for the other view.
QList<QToolButton *> WalkRight(QToolBar *ABar)
{
    QWidget *window = ABar->window();
    QList<QToolButton *> met;
    QToolButton *first = nullptr;
    for (QAction *action : ABar->actions())
        if (auto *button = qobject_cast<QToolButton *>(ABar->widgetForAction(action)); button && !first)
            first = button;
    if (!first)
        return met;
    first->setFocus(Qt::TabFocusReason);
    if (!testsupport::Await([&] { return window->focusWidget() == first; }))
        return met;
    for (int step = 0; step < 40; ++step) {
        auto *focus = qobject_cast<QToolButton *>(window->focusWidget());
        if (!focus || !ABar->isAncestorOf(focus) || met.contains(focus))
            break;
        met << focus;
        QTest::keyClick(focus, Qt::Key_Right);
        testsupport::Await([&] { return window->focusWidget() != focus; });
    }
    return met;
}

} // namespace

TEST_F(ToolBarKeys, DISABLED_TheArrowsReachEveryButtonOfTheBar)
{
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    for (const int view : {0, 1}) {
        SCOPED_TRACE(view == 0 ? "the simple view" : "the advanced view");
        if (view == 1) {
            Messageboxes::TScriptedMessageBoxes boxes;
            boxes.Answer(IDYES);
            Wnd->AAdvancedView->trigger();
            testsupport::SteadyWindow(*Wnd);
            // A list open in the window beside the bar, as the advanced view keeps its lists:
            // its controls come after the bar's buttons in the window.
            Wnd->ASavedPersons->trigger();
            ASSERT_TRUE(testsupport::Await([] { return PersonsListWnd && PersonsListWnd->isVisible(); }));
            ASSERT_EQ(PersonsListWnd->window(), Wnd) << "the list is not in the main window";
        }
        ASSERT_EQ(Wnd->ViewMode(), view);
        QToolBar *bar = view == 0 ? Wnd->SimpleToolBar : Wnd->AdvancedToolBar;
        ASSERT_TRUE(testsupport::Await([&] { return bar->isVisible(); }));
        // Laid out at the size the window manager gave the window.
        testsupport::SteadyWindow(*Wnd);
        QApplication::processEvents();
        SaveScreenshot(Wnd, QStringLiteral("toolbar-%1-x%2").arg(view).arg(scale));

        const QList<QToolButton *> met = WalkRight(bar);
        auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        // What the walk reached: the buttons it met, and the entries of the overflow arrow's
        // menu when it met the arrow.
        QStringList reached, expected;
        for (QToolButton *button : met)
            if (button != overflow)
                reached << button->objectName();
        QStringList overflowed;
        if (overflow && met.contains(overflow)) {
            EXPECT_EQ(met.last(), overflow);
            ASSERT_NE(overflow->menu(), nullptr);
            // Opened from the keyboard, as the user opens it; the menu runs a loop of its own
            // until it closes, so it is read and closed from within that loop.
            QTimer open;
            QObject::connect(&open, &QTimer::timeout, [&] {
                if (!overflow->menu()->isVisible())
                    return;
                open.stop();
                overflowed = Entries(overflow->menu());
                overflow->menu()->close();
            });
            open.start(20);
            QTest::keyClick(overflow, Qt::Key_Space);
            ASSERT_TRUE(testsupport::Await([&] { return !open.isActive(); }));
            EXPECT_FALSE(overflow->menu()->isVisible());
        }
        QStringList hidden;
        for (QAction *action : bar->actions()) {
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            if (!button)
                continue;
            if (button->isVisible()) {
                expected << button->objectName();
            } else {
                hidden << action->text().remove(QLatin1Char('&')) + (action->menu() ? QStringLiteral(" >") : QString());
            }
        }
        EXPECT_EQ(reached.join(u' ').toStdString(), expected.join(u' ').toStdString());
        EXPECT_EQ(overflowed.join(u'|').toStdString(), hidden.join(u'|').toStdString());
        // The buttons the screen has room for only at a small scale are reached all the same.
        const QStringList last = view == 0 ? QStringList{"TBHelp", "TBCalculators"}
                                           : QStringList{"TBHelp2", "TBCalculators2"};
        for (const QString &name : last) {
            SCOPED_TRACE(name.toStdString());
            auto *button = bar->findChild<QToolButton *>(name);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible() ? reached.contains(name) : !overflowed.isEmpty());
        }
        if (view == 1 && QGuiApplication::primaryScreen()->availableGeometry().width() < 700) {
            EXPECT_EQ(overflowed.join(u'|').toStdString(), "O programie...|Kalkulatory >");
        }
    }
}

TEST(ToolBarKeysUnderAWindowManager, TheArrowsReachEveryButtonOfTheBar)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "ToolBarKeys.DISABLED_TheArrowsReachEveryButtonOfTheBar",
        {{QSize(1366, 768), "2"}, {QSize(1366, 768), "1.5"}, {QSize(1600, 1000), "1"}});
}
