#pragma once

#include "shell/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

// A window manager that frames a window only after it is shown, as an X11 one does: the frame
// it has put around a window (none before it frames it) and the placings by a frame's corner
// it was asked for. A window placed by its frame's corner is framed there, its client moved
// down into the frame; a window put only by its client area, or moved or resized by the program
// after it was placed, keeps it, and the frame comes around it, its title bar above the place
// the window was given. A window hidden is withdrawn and framed anew at its next showing.
class TLateFrameManager
{
public:
    explicit TLateFrameManager(const QMargins &AFrame) : FFrame(AFrame), FWatch(this)
    {
        FSource = ScreenFit::SetFrameSource([this](const QWidget *AWindow) {
            return FFramed.contains(AWindow) ? FFrame : QMargins();
        });
        FPlacer = ScreenFit::SetFramePlacer([this](QWidget *AWindow, const QPoint &ACorner) {
            Placed.append(ACorner);
            Watch(AWindow);
            FPlacing = true;
            Put(AWindow, ACorner);
            FPlacing = false;
            if (!FByCorner.contains(AWindow))
                FByCorner.append(AWindow);
        });
    }
    ~TLateFrameManager()
    {
        for (const QPointer<QWidget> &window : std::as_const(FKnown))
            if (window)
                window->removeEventFilter(&FWatch);
        ScreenFit::SetFrameSource(std::move(FSource));
        ScreenFit::SetFramePlacer(std::move(FPlacer));
    }
    TLateFrameManager(const TLateFrameManager &) = delete;
    TLateFrameManager &operator=(const TLateFrameManager &) = delete;

    void Frame(QWidget *AWindow)
    {
        if (FFramed.contains(AWindow))
            return;
        const QPoint place = Manage(AWindow);
        if (place != AWindow->geometry().topLeft())
            Put(AWindow, place);
        QApplication::processEvents();
    }
    // Frames AWindow as a window manager does that makes the frame at the screen's corner, takes
    // the window into it and only then moves the frame where the window is to stand: the
    // toolkit reports the passing places, first the client at the corner itself, then inside
    // the frame there. A move the program asks for meanwhile reaches the window system after
    // the manager's own, and so has the last word.
    void FrameByWayOfTheCorner(QWidget *AWindow)
    {
        if (FFramed.contains(AWindow))
            return;
        const QPoint place = Manage(AWindow);
        std::optional<QPoint> asked;
        for (const QPoint &passing : {QPoint(0, 0), QPoint(FFrame.left(), FFrame.top())}) {
            // Where the window system lets the client area go (the offscreen one keeps it off
            // the screen's edge by its own frame): any other place after the events is the
            // program's. Reckoned before the move, as the move already runs the program's code.
            const QMargins own = AWindow->windowHandle() ? AWindow->windowHandle()->frameMargins() : QMargins();
            const QPoint landed(std::max(passing.x(), own.left()), std::max(passing.y(), own.top()));
            Put(AWindow, passing);
            QApplication::processEvents();
            if (AWindow->geometry().topLeft() != landed)
                asked = AWindow->geometry().topLeft();
        }
        Put(AWindow, place);
        QApplication::processEvents();
        if (asked) {
            AWindow->setGeometry(QRect(*asked, AWindow->size()));
            QApplication::processEvents();
        }
    }
    // Gives the framed AWindow to the user, as a window manager does once it has placed it.
    static void Activate(QWidget *AWindow)
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(AWindow, &activate);
    }
    // The user drags AWindow's client area to ATo.
    static void Drag(QWidget *AWindow, const QPoint &ATo) { Put(AWindow, ATo); }
    // A window hidden is withdrawn: it is framed anew when shown again.
    void Withdraw(QWidget *AWindow) { FFramed.removeAll(AWindow); }
    QRect Framed(const QWidget *AWindow) const { return AWindow->geometry().marginsAdded(FFrame); }

    QList<QPoint> Placed;

private:
    // Takes AWindow in as framed; gives where its client area is to stand in the frame: where
    // it is, or below and right of it when the window was placed by its frame's corner.
    QPoint Manage(QWidget *AWindow)
    {
        // What the window system said of the showing itself (an offscreen window is made active
        // at once) comes before the frame: a window manager gives a window the focus only once
        // it has framed and placed it.
        QApplication::processEvents();
        QPoint place = AWindow->geometry().topLeft();
        if (FByCorner.removeAll(AWindow) > 0)
            place += QPoint(FFrame.left(), FFrame.top());
        FFramed.append(AWindow);
        Watch(AWindow);
        return place;
    }
    void Watch(QWidget *AWindow)
    {
        if (!FKnown.contains(AWindow)) {
            FKnown.append(AWindow);
            AWindow->installEventFilter(&FWatch);
        }
    }
    // Moves the client area of AWindow to ATo as the window system does: the program did not
    // place the window, so the toolkit may still place it itself at its next showing.
    static void Put(QWidget *AWindow, const QPoint &ATo)
    {
        const bool moved = AWindow->testAttribute(Qt::WA_Moved);
        AWindow->setGeometry(QRect(ATo, AWindow->size()));
        AWindow->setAttribute(Qt::WA_Moved, moved);
    }

    class TWatch : public QObject
    {
    public:
        explicit TWatch(TLateFrameManager *AManager) : FManager(AManager) {}
        bool eventFilter(QObject *AWatched, QEvent *AEvent) override
        {
            auto *window = static_cast<QWidget *>(AWatched);
            if (AEvent->type() == QEvent::Hide)
                FManager->Withdraw(window);
            // The program moving or resizing a window tells the window system that its position
            // is the client area's, as the toolkit does on X11: not yet framed, it is framed there.
            if ((AEvent->type() == QEvent::Move || AEvent->type() == QEvent::Resize) && !AEvent->spontaneous()
                && !FManager->FPlacing && !FManager->FFramed.contains(window))
                FManager->FByCorner.removeAll(window);
            return false;
        }

    private:
        TLateFrameManager *FManager;
    };

    QMargins FFrame;
    bool FPlacing = false;
    QList<const QWidget *> FFramed;
    // Windows to be framed with their frame's corner where their client area is now.
    QList<const QWidget *> FByCorner;
    // Windows watched for their hiding.
    QList<QPointer<QWidget>> FKnown;
    TWatch FWatch;
    ScreenFit::TFrameSource FSource;
    ScreenFit::TFramePlacer FPlacer;
};
