/*
 * Holds a piece of work back until no mouse button is down and no foreign modal window is open.
 * Schedule queues Try, which either runs the work or calls Wait on what stands in the way; once
 * that is over, eventFilter queues Try again and all conditions are checked afresh.
 */
#include "AfterInput.h"

#include "GuardedApplication.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

TAfterInput::TAfterInput(QWidget *AContext, std::function<void()> AWork)
    : QObject(AContext), FContext(AContext), FWork(std::move(AWork))
{
    Schedule();
}

void TAfterInput::Run(QWidget *AContext, std::function<void()> AWork)
{
    // Nobody keeps the pointer: the object goes after its work, or earlier with AContext, its
    // parent.
    if (AContext && AWork)
        new TAfterInput(AContext, std::move(AWork));
}

void TAfterInput::Schedule()
{
    // Queued: whatever is being delivered now reaches its receiver first.
    SingleShotCommand(0, this, [this] { Try(); });
}

void TAfterInput::Try()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        Wait(qApp);
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != FContext->window()) {
        Wait(modal);
        return;
    }
    // Moved to a local first: the work may destroy AContext, and this object with it.
    const std::function<void()> work = std::move(FWork);
    deleteLater();
    work();
}

void TAfterInput::Wait(QObject *AOn)
{
    FWatched = AOn;
    AOn->installEventFilter(this);
    // A modal window may be destroyed without its hiding being seen, which would leave the work
    // waiting forever.
    if (AOn != qApp)
        connect(AOn, &QObject::destroyed, this, [this] {
            StopWaiting();
            Schedule();
        });
}

void TAfterInput::StopWaiting()
{
    if (FWatched) {
        FWatched->removeEventFilter(this);
        disconnect(FWatched, nullptr, this, nullptr);
    }
    FWatched = nullptr;
}

bool TAfterInput::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The application sees every release; the modal window in the way, its own hiding.
    const bool over = FWatched == qApp ? AEvent->type() == QEvent::MouseButtonRelease
                                       : AWatched == FWatched && AEvent->type() == QEvent::Hide;
    if (over) {
        // Stops first, so that a second release cannot queue another Try, which would find FWork
        // empty.
        StopWaiting();
        Schedule();
    }
    return false;
}
