#include "ScreenFit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

namespace {

// The widget that is moved and sized on screen: an MDI child's frame, else the window.
QWidget *Frame(QWidget *AWindow)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(AWindow->parentWidget()))
        return sub;
    return AWindow;
}

QRect &ScreenArea()
{
    static QRect area;
    return area;
}

} // namespace

void SetScreenArea(const QRect &AArea)
{
    ScreenArea() = AArea;
}

QRect AvailableArea(const QWidget *AWindow)
{
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(AWindow->parentWidget()))
        if (const QMdiArea *area = sub->mdiArea())
            return QRect(QPoint(0, 0), area->viewport()->size());
    if (!ScreenArea().isEmpty())
        return ScreenArea();
    const QScreen *screen = AWindow->screen() ? AWindow->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize TextSize(const QWidget *AWidget, int AColumns, int ALines)
{
    const QFontMetrics metrics(AWidget->font());
    return QSize(metrics.averageCharWidth() * AColumns, metrics.lineSpacing() * ALines);
}

QSize Bounded(const QSize &ASize, const QRect &AArea)
{
    if (AArea.isEmpty())
        return ASize;
    return QSize(std::min(ASize.width(), AArea.width()), std::min(ASize.height(), AArea.height()));
}

void FitToScreen(QWidget *AWindow, const QSize &AWish)
{
    if (!AWindow)
        return;
    // A maximized or full-screen window is sized by the window system already.
    if (AWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QWidget *frame = Frame(AWindow);
    if (AWish.isValid())
        AWindow->resize(AWish);
    const QRect area = AvailableArea(AWindow);
    if (area.isEmpty())
        return;
    // The window manager's frame (title bar, borders) takes its share of the area too.
    const QSize decoration = frame->isWindow() && frame->isVisible()
                                 ? frame->frameGeometry().size() - frame->geometry().size()
                                 : QSize(0, 0);
    const QSize extra = frame == AWindow ? decoration : frame->size() - AWindow->size() + decoration;
    const QRect room(area.topLeft(), area.size() - extra.expandedTo(QSize(0, 0)));
    const QSize minimum = AWindow->minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height())
        AWindow->setMinimumSize(Bounded(minimum, room));
    const QSize size = Bounded(AWindow->size(), room);
    if (size != AWindow->size())
        AWindow->resize(size);
    if (frame != AWindow)
        frame->resize(Bounded(frame->size(), area));
    // Wholly inside: not past the right or bottom edge, and never left of or above the area.
    const QSize outer = frame->size() + (frame == AWindow ? decoration : QSize(0, 0));
    QPoint at = frame->pos();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    if (at != frame->pos())
        frame->move(at);
}

} // namespace ScreenFit
