// The advanced view on a small scaled screen: the main window lies on the screen with every
// button of its tool bar, and each list window opened in it lies in the part of the main
// window's area that is on the screen, its title bar and buttons in view.

#include "ShellMainTestSupport.h"

#include "shell/ScreenFit.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/Screenshot.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/TripsListForm.h"
#include "windows/Objectlistbaseform.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace ShellMainTest;

namespace {

// Where AWidget stands on screen.
QRect OnScreen(const QWidget *AWidget)
{
    return QRect(AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size());
}

// AButton lies inside AView (a widget on screen) and inside the screen's area, and is drawn
// whole unless AEdges: a tool bar's frame may take a button's outer pixels.
void ExpectButtonInView(QWidget *AButton, const QWidget *AView, const QRect &AScreen, bool AEdges = false)
{
    SCOPED_TRACE(AButton->objectName().isEmpty() ? AButton->metaObject()->className()
                                                 : AButton->objectName().toStdString());
    const QRect at = OnScreen(AButton);
    EXPECT_TRUE(OnScreen(AView).contains(at)) << Text(at) << " in " << Text(OnScreen(AView));
    EXPECT_TRUE(AScreen.contains(at)) << Text(at) << " on " << Text(AScreen);
    if (!AEdges)
        EXPECT_EQ(Text(AButton->visibleRegion().boundingRect()), Text(AButton->rect()));
    else
        EXPECT_EQ(AButton->visibleRegion().boundingRect().width(), AButton->width());
}

bool InGrid(const QWidget *AWidget, const QWidget *AWindow)
{
    for (const QWidget *w = AWidget->parentWidget(); w && w != AWindow; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    return false;
}

class AdvancedViewFit : public StartedListTest
{
};

} // namespace

TEST_F(AdvancedViewFit, DISABLED_EveryButtonOfTheMainWindowAndItsListWindowsIsInView)
{
    {
        Messageboxes::TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Wnd->AAdvancedView->trigger();
    }
    ASSERT_EQ(Wnd->ViewMode(), 1);
    QApplication::processEvents();
    const QRect screen = Wnd->screen()->availableGeometry();
    EXPECT_LE(Wnd->minimumWidth(), screen.width());
    EXPECT_LE(Wnd->minimumHeight(), screen.height());
    // In the screen's pixels too: at a fractional scale the toolkit rounds the screen's size
    // to its own pixels, up as often as down.
    const qreal ratio = Wnd->devicePixelRatioF();
    EXPECT_LE(Wnd->minimumWidth() * ratio, std::floor(screen.width() * ratio))
        << Wnd->minimumWidth() << " at " << ratio;
    EXPECT_LE(Wnd->minimumHeight() * ratio, std::floor(screen.height() * ratio))
        << Wnd->minimumHeight() << " at " << ratio;
    // Where the screen holds it, a button's width for every entry of the bar, dividers too.
    const int wanted = int(Wnd->AdvancedToolBar->actions().size()) * 56;
    if (wanted + ScreenFit::Decoration(Wnd).width() <= screen.width()) {
        EXPECT_EQ(Wnd->minimumWidth(), wanted);
    }
    EXPECT_TRUE(screen.contains(Wnd->frameGeometry())) << Text(Wnd->frameGeometry()) << " on " << Text(screen);
    const QList<QToolButton *> tools = Wnd->AdvancedToolBar->findChildren<QToolButton *>();
    int shown = 0;
    for (QToolButton *tool : tools)
        if (tool->isVisible() && !tool->objectName().startsWith(QLatin1String("qt_"))) {
            ExpectButtonInView(tool, Wnd, screen, true);
            ++shown;
        }
    EXPECT_EQ(shown, 13);

    const struct
    {
        QAction *TTV195MRV23::*Open;
        std::function<TObjectListBaseWnd *()> Window;
        const char *Name;
    } lists[] = {
        {&TTV195MRV23::ASavedDomestic, [] { return TripsListWnd; }, "Zapisane delegacje krajowe"},
        {&TTV195MRV23::ASavedForeign, [] { return TripsListWnd; }, "Zapisane delegacje zagraniczne"},
        {&TTV195MRV23::ASavedPersons, [] { return PersonsListWnd; }, "Osoby delegowane"},
        {&TTV195MRV23::ASavedDestinations, [] { return DestinationsListWnd; }, "Miejsca docelowe"},
        {&TTV195MRV23::ASavedRoutes, [] { return RoutesListWnd; }, "Trasy przejazdu"},
        {&TTV195MRV23::ASavedMeans, [] { return VehiclesListWnd; }, "Środki lokomocji"},
    };
    QWidget *viewport = Wnd->MdiArea->viewport();
    // Maximized, and then as a user may leave it: restored and dragged a third off the screen.
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "partly off the screen");
        if (!maximized) {
            Wnd->setWindowState(Qt::WindowNoState);
            QApplication::processEvents();
            Wnd->resize(screen.size());
            QApplication::processEvents();
            Wnd->move(screen.topLeft() + QPoint(screen.width() / 3, 0));
            QApplication::processEvents();
            ASSERT_FALSE(screen.contains(OnScreen(viewport))) << Text(OnScreen(viewport));
        }
        for (const auto &list : lists) {
            SCOPED_TRACE(list.Name);
            (Wnd->*list.Open)->trigger();
            QApplication::processEvents();
            TObjectListBaseWnd *form = list.Window();
            ASSERT_NE(form, nullptr);
            auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
            ASSERT_NE(sub, nullptr);
            // The sub-window's frame with its title bar and its buttons.
            const QRect frame = OnScreen(sub);
            EXPECT_TRUE(OnScreen(viewport).contains(frame)) << Text(frame) << " in " << Text(OnScreen(viewport));
            EXPECT_TRUE(screen.contains(frame)) << Text(frame) << " on " << Text(screen);
            int buttons = 0;
            for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
                // A column header's filter button scrolls with its grid.
                if (!button->isVisibleTo(form) || InGrid(button, form))
                    continue;
                if (QScrollArea *scroll = ScreenFit::ScrollArea(form); scroll && scroll->isAncestorOf(button)) {
                    scroll->ensureWidgetVisible(button, 0, 0);
                    QApplication::processEvents();
                }
                ExpectButtonInView(button, viewport, screen);
                ++buttons;
            }
            EXPECT_GE(buttons, 3);
            if (maximized)
                SaveScreenshot(Wnd, QStringLiteral("advanced-view-%1-%2")
                                        .arg(screen.width())
                                        .arg(QLatin1String(form->metaObject()->className())));
            sub->close();
            QApplication::processEvents();
            ASSERT_EQ(list.Window(), nullptr);
        }
    }
}

TEST(AdvancedViewOnScreens, EveryButtonOfTheMainWindowAndItsListWindowsIsInView)
{
    const struct
    {
        QSize Screen;
        const char *Scale;
    } runs[] = {{QSize(1366, 768), "1.5"}, {QSize(1600, 1000), "1"}};
    for (const auto &run : runs) {
        SCOPED_TRACE(Text(QRect(QPoint(0, 0), run.Screen)) + " at scale " + run.Scale);
        const testsupport::TScreenRun child = testsupport::RunOnScreen(
            QStringLiteral("AdvancedViewFit.DISABLED_EveryButtonOfTheMainWindowAndItsListWindowsIsInView"), run.Screen,
            QLatin1String(run.Scale));
        EXPECT_TRUE(child.Passed) << child.Output.toStdString();
    }
}
