#pragma once

// For GUI tests: turns the mouse wheel over a point of a widget as the window system does,
// that is to the widget under the pointer and as a spontaneous event, the only kind the
// toolkit gives the focus for and passes on to the parents when the widget lets it be
// (QTest has no wheel of its own).

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// ANotches > 0 turns the wheel away from the user (up the page), < 0 towards the user.
inline void TurnWheel(QWidget *AWidget, const QPoint &AAt, int ANotches)
{
    QWidget *window = AWidget->window();
    const QPoint inWindow = AWidget->mapTo(window, AAt);
    QWidget *target = window->childAt(inWindow);
    if (!target)
        target = window;
    const QPointF local = target->mapFrom(window, inWindow);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * ANotches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
}
