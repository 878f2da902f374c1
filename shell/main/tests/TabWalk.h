#pragma once
// Where Tab and Shift+Tab lead in a window: pressed as keys on the focused control, so that a
// control that keeps Tab for itself, or a focus order that loops short, shows.

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <QtTest/QTest>

namespace ShellMainTest {

// A control as a failure message names it: its name, or its class and the name of its
// nearest named parent.
inline QString ControlName(QWidget *AControl)
{
    if (!AControl)
        return QStringLiteral("(nothing)");
    QString name = AControl->objectName();
    if (!name.isEmpty())
        return name;
    name = QString::fromLatin1(AControl->metaObject()->className());
    for (QWidget *p = AControl->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return name + QStringLiteral(" in ") + p->objectName();
    return name;
}

// The part of a window that Tab goes round: the window, or the MDI child window AControl is in.
inline QWidget *TabScope(QWidget *AControl)
{
    QWidget *w = AControl;
    while (w && !w->isWindow() && w->windowType() != Qt::SubWindow)
        w = w->parentWidget();
    return w;
}

// The controls of AWindow (a window or an MDI child) that Tab is to reach: shown, enabled and
// taking focus by Tab, in AWindow itself; a control that hands its focus on counts as the one
// it hands to.
inline QList<QWidget *> TabStops(QWidget *AWindow)
{
    QList<QWidget *> stops;
    for (QWidget *w : AWindow->findChildren<QWidget *>()) {
        if (TabScope(w) != AWindow || !w->isVisibleTo(AWindow) || !w->isEnabled() || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            stops << w;
    }
    return stops;
}

// The editable list that AControl is or is in, the outermost one; none outside lists.
inline QWidget *ListOf(QWidget *AControl)
{
    QWidget *list = nullptr;
    for (QWidget *w = AControl; w && !w->isWindow(); w = w->parentWidget())
        if (w->inherits("TSmartListView"))
            list = w;
    return list;
}

// AControl lies on a page of a tab widget of its window.
inline bool OnTabPage(QWidget *AControl)
{
    for (QWidget *w = AControl->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (qobject_cast<QTabWidget *>(w))
            return true;
    return false;
}

// The stop that AControl is part of: radio buttons that exclude one another are one stop, whose
// other buttons the arrow keys reach; an editable list with its row editors is one stop, whose
// cells the list's own Tab walks (and leaves only forwards, Shift+Tab as well).
inline QObject *StopOf(QWidget *AControl)
{
    if (QWidget *list = ListOf(AControl))
        return list;
    auto *button = qobject_cast<QAbstractButton *>(AControl);
    if (!button || !button->isCheckable() || !button->autoExclusive())
        return AControl;
    if (button->group())
        return button->group();
    return button->parentWidget();
}

// The stops of AWindow that pressing Tab (or Shift+Tab when ABack) from its first stop leaves
// out, one round of the window's focus order; each as "Tab: name".
inline QStringList MissedByTab(QWidget *AWindow, bool ABack)
{
    const QList<QWidget *> stops = TabStops(AWindow);
    if (stops.isEmpty())
        return {};
    QWidget *start = stops.first();
    start->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QSet<QObject *> reached{StopOf(AWindow->focusWidget())};
    // Twice the stops: a round that does not close by then is caught in a loop.
    for (qsizetype i = 0; i < 2 * stops.size() + 2; ++i) {
        QWidget *at = AWindow->focusWidget();
        if (!at)
            break;
        // Shift+Tab in a list moves on through its cells and out of its far end: a user
        // going back leaves it with Ctrl+Shift+Tab, or, on a page of a tab widget, where that
        // turns the page, with Shift+Tab through the cells.
        if (QWidget *list = ABack ? ListOf(at) : nullptr; list && OnTabPage(list)) {
            for (qsizetype k = 0; k < 1000 && at && ListOf(at) == list; ++k, at = AWindow->focusWidget()) {
                QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
                QApplication::processEvents();
            }
        } else if (ABack && ListOf(at))
            QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier);
        else if (ABack)
            QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(at, Qt::Key_Tab);
        QApplication::processEvents();
        if (AWindow->focusWidget() == start)
            break;
        reached.insert(StopOf(AWindow->focusWidget()));
    }
    QStringList missed;
    for (QWidget *w : stops)
        if (!reached.contains(StopOf(w)))
            missed << (ABack ? QStringLiteral("Shift+Tab: ") : QStringLiteral("Tab: ")) + ControlName(w);
    return missed;
}

// The same both ways, on every page of the window's page controls, one control at a time;
// the window is shown for the walk and hidden again when it was hidden. A window with one
// control or none has nothing to walk and is not shown (some start their work when shown).
inline QStringList MissedByTabOnEveryPage(QWidget *AWindow)
{
    if (TabStops(AWindow).size() < 2 && AWindow->findChildren<QTabWidget *>().isEmpty())
        return {};
    QWidget *top = AWindow->window();
    const bool wasShown = top->isVisible();
    top->show();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
    QStringList missed;
    const auto walk = [&] {
        for (const bool back : {false, true})
            for (const QString &m : MissedByTab(AWindow, back))
                if (!missed.contains(m))
                    missed << m;
    };
    walk();
    for (QTabWidget *pages : AWindow->findChildren<QTabWidget *>()) {
        if (TabScope(pages) != AWindow || !pages->isVisibleTo(AWindow))
            continue;
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (i == shown || !pages->isTabVisible(i) || !pages->isTabEnabled(i))
                continue;
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            walk();
        }
        pages->setCurrentIndex(shown);
    }
    // Tab bars of their own, which switch what a page shows.
    for (QTabBar *tabs : AWindow->findChildren<QTabBar *>()) {
        if (TabScope(tabs) != AWindow || qobject_cast<QTabWidget *>(tabs->parentWidget()))
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            // Its page shown, so that the walk sees the bar.
            for (QTabWidget *pages : AWindow->findChildren<QTabWidget *>())
                for (int p = 0; p < pages->count(); ++p)
                    if (pages->widget(p)->isAncestorOf(tabs))
                        pages->setCurrentIndex(p);
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            walk();
            tabs->setCurrentIndex(shown);
        }
    }
    if (!wasShown)
        top->hide();
    QApplication::processEvents();
    return missed;
}

} // namespace ShellMainTest
