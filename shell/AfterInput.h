#pragma once

// Work that must not run inside the input event that called for it. A message box or a
// scroll inside a mouse press takes the release of that press from the control pressed, and
// the click is lost; a box over another window's box stands in the user's way.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class TAfterInput : public QObject
{
public:
    // Runs AWork once the event being handled is over, every mouse button held down now is
    // released again and no window other than AContext's own is modal over it. AWork never
    // runs once AContext is gone.
    static void Run(QWidget *AContext, std::function<void()> AWork);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TAfterInput(QWidget *AContext, std::function<void()> AWork);
    void Schedule();
    void Try();
    void Wait(QObject *AOn);
    void StopWaiting();

    QWidget *FContext;
    std::function<void()> FWork;
    QPointer<QObject> FWatched; // the application (for a release) or the modal window in the way
};
