#include "WindowPlace.h"

#include "ScreenFit.h"

#include <QWidget>
#include <QWindow>

void TWindowPlace::Remember(const QWidget *AWindow)
{
    FLeft = Current(AWindow);
    FLeft->Given = false;
    FLeftGeometry = AWindow->geometry().topLeft();
    FHanded.reset();
}

bool TWindowPlace::Unmoved(const QWidget *AWindow) const
{
    return FLeft && AWindow->geometry().topLeft() == FLeftGeometry;
}

void TWindowPlace::Intend(const QWidget *AWindow, bool AAgain)
{
    if (AAgain && FLeft)
        FHanded = THanded{FLeft->At, FLeft->ByFrame};
    else
        FHanded = THanded{AWindow->pos(), true};
}

void TWindowPlace::Hand(QWidget *AWindow)
{
    if (FHanded && !FHanded->Given)
        FHanded = HandOver(AWindow, *FHanded);
}

void TWindowPlace::Resized(QWidget *AWindow)
{
    if (FHanded && FHanded->Given && FHanded->ByFrame && ScreenFit::FrameMargins(AWindow).isNull())
        FHanded = HandOver(AWindow, *FHanded);
}

TWindowPlace::THanded TWindowPlace::Current(const QWidget *AWindow) const
{
    if (!FHanded) {
        // The window system's place: the widget takes in a move only once its event comes.
        const QWindow *handle = AWindow->windowHandle();
        return THanded{handle ? handle->geometry().topLeft() : AWindow->geometry().topLeft(), false};
    }
    const QMargins frame = ScreenFit::FrameMargins(AWindow);
    if (FHanded->ByFrame && !frame.isNull())
        return THanded{FHanded->At + QPoint(frame.left(), frame.top()), false, FHanded->Given};
    return *FHanded;
}

QPoint TWindowPlace::Client(const QWidget *AWindow) const
{
    return Current(AWindow).At;
}

void TWindowPlace::Put(QWidget *AWindow, const QPoint &ACorner)
{
    const QMargins frame = ScreenFit::FrameMargins(AWindow);
    // With no frame known, the fit reckoned from the place being handed over: a client area's
    // place stays one, or the window would be framed a title bar lower.
    const THanded handed = HandOver(AWindow, !frame.isNull() ? THanded{ACorner + QPoint(frame.left(), frame.top()), false}
                                             : FHanded && !FHanded->ByFrame ? THanded{ACorner, false}
                                                                            : THanded{ACorner, true});
    if (FHanded)
        FHanded = handed;
}

bool TWindowPlace::Settle(QWidget *AWindow)
{
    if (!FHanded || ScreenFit::FrameMargins(AWindow).isNull())
        return false;
    const bool byFrame = FHanded->ByFrame;
    FHanded.reset();
    // At a fractional scale, or with a frame of odd screen pixels, the frame's corner handed
    // over puts the client area on a screen pixel no whole pixel of the toolkit reaches, and
    // an opening handed the client area's place would stand a pixel off the first: the
    // window goes to the toolkit's nearest place now. A move to where the widget already
    // stands would be dropped, hence the step aside.
    if (byFrame && AWindow->devicePixelRatioF() != 1 && AWindow->windowHandle()) {
        const QRect at = AWindow->windowHandle()->geometry();
        AWindow->setGeometry(at.translated(1, 0));
        AWindow->setGeometry(at);
    }
    return true;
}

TWindowPlace::THanded TWindowPlace::HandOver(QWidget *AWindow, const THanded &APlace)
{
    if (APlace.ByFrame)
        ScreenFit::PlaceFrame(AWindow, APlace.At);
    else
        AWindow->setGeometry(QRect(APlace.At, AWindow->size()));
    return THanded{APlace.At, APlace.ByFrame, true};
}
