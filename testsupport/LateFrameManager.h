#pragma once

#include "shell/ScreenFit.h"

#include <QApplication>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QWidget>

// A window manager that frames a window only after it is shown: the frame it has put around a
// window (none before it frames it) and the placings by a frame's corner it was asked for. It
// frames a window where the window's corner was put, and moves the client down into the frame.
class TLateFrameManager
{
public:
    explicit TLateFrameManager(const QMargins &AFrame) : FFrame(AFrame)
    {
        FSource = ScreenFit::SetFrameSource([this](const QWidget *AWindow) {
            return FFramed.contains(AWindow) ? FFrame : QMargins();
        });
        FPlacer = ScreenFit::SetFramePlacer([this](QWidget *AWindow, const QPoint &ACorner) {
            Placed.append(ACorner);
            AWindow->setGeometry(QRect(ACorner, AWindow->size()));
        });
    }
    ~TLateFrameManager()
    {
        ScreenFit::SetFrameSource(std::move(FSource));
        ScreenFit::SetFramePlacer(std::move(FPlacer));
    }
    TLateFrameManager(const TLateFrameManager &) = delete;
    TLateFrameManager &operator=(const TLateFrameManager &) = delete;

    void Frame(QWidget *AWindow)
    {
        const QPoint corner = AWindow->geometry().topLeft();
        FFramed.append(AWindow);
        AWindow->setGeometry(QRect(corner + QPoint(FFrame.left(), FFrame.top()), AWindow->size()));
        QApplication::processEvents();
    }
    // A window hidden is withdrawn: it is framed anew when shown again.
    void Withdraw(const QWidget *AWindow) { FFramed.removeAll(AWindow); }
    QRect Framed(const QWidget *AWindow) const { return AWindow->geometry().marginsAdded(FFrame); }

    QList<QPoint> Placed;

private:
    QMargins FFrame;
    QList<const QWidget *> FFramed;
    ScreenFit::TFrameSource FSource;
    ScreenFit::TFramePlacer FPlacer;
};
