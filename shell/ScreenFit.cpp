#include "ScreenFit.h"

#include "AfterInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdint>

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

TFrameSource &FrameSource()
{
    static TFrameSource source;
    return source;
}

TFramePlacer &FramePlacer()
{
    static TFramePlacer placer;
    return placer;
}

// The frame the window system knows around AWindow: as it reports it, not as the difference of
// two geometries, which disagree while a report of the window's place or size is on its way.
QMargins PlatformMargins(const QWidget *AWindow)
{
    if (!AWindow || !AWindow->isWindow() || !AWindow->isVisible() || !AWindow->windowHandle())
        return QMargins();
    return AWindow->windowHandle()->frameMargins();
}

const char *const KScrollName = "FitScrollArea";

bool HoldsButton(QLayoutItem *AItem)
{
    if (QWidget *widget = AItem->widget())
        return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QDialogButtonBox *>(widget)
               || !widget->findChildren<QAbstractButton *>().isEmpty();
    if (QLayout *layout = AItem->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (HoldsButton(layout->itemAt(i)))
                return true;
    return false;
}

// Whether AWidget, or one inside it, takes typed input: a field, not a button.
bool HoldsField(const QWidget *AWidget)
{
    const auto isField = [](const QWidget *AControl) {
        return (AControl->focusPolicy() & Qt::TabFocus) && !qobject_cast<const QAbstractButton *>(AControl)
               && !qobject_cast<const QDialogButtonBox *>(AControl) && !AControl->focusProxy();
    };
    if (isField(AWidget))
        return true;
    for (const QWidget *child : AWidget->findChildren<QWidget *>())
        if (isField(child) && !qobject_cast<const QDialogButtonBox *>(child->parentWidget()))
            return true;
    return false;
}

// Whether AItem holds buttons only, with their captions and spacing: a group of fields with a
// button beside them is content, which scrolls with the rest.
bool OnlyButtons(QLayoutItem *AItem)
{
    if (QWidget *widget = AItem->widget())
        return !HoldsField(widget);
    if (QLayout *layout = AItem->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (!OnlyButtons(layout->itemAt(i)))
                return false;
    return true;
}

// Where the row of buttons at the foot of a vertical layout begins: the trailing items that
// never grow in height, when they hold a button; the layout's count when there is none.
// AOnlyButtons: the items hold buttons only.
int FooterStart(QBoxLayout *ALayout, bool AOnlyButtons)
{
    int start = ALayout->count();
    while (start > 1) {
        QLayoutItem *item = ALayout->itemAt(start - 1);
        if (ALayout->stretch(start - 1) != 0 || (item->expandingDirections() & Qt::Vertical)
            || (AOnlyButtons && !OnlyButtons(item)))
            break;
        --start;
    }
    for (int i = start; i < ALayout->count(); ++i)
        if (HoldsButton(ALayout->itemAt(i)))
            return start;
    return ALayout->count();
}

// The foot that stays in view: the row of buttons alone where there is one, else the part that
// holds the buttons, fields and all.
int FooterStart(QBoxLayout *ALayout)
{
    const int buttons = FooterStart(ALayout, true);
    return buttons < ALayout->count() ? buttons : FooterStart(ALayout, false);
}

// The scroll offsets along one direction, from Low to High, at which a view of some length shows
// what is asked of it.
struct TOffsets
{
    int Low, High;
    bool Empty() const { return Low > High; }
};

// The offsets that show the span [AFrom, ATo) whole; where it is longer than AView, those that
// show as much of it as fits.
TOffsets Showing(int AFrom, int ATo, int AView)
{
    return ATo - AFrom <= AView ? TOffsets{ATo - AView, AFrom} : TOffsets{AFrom, ATo - AView};
}

TOffsets Both(TOffsets AOne, TOffsets AOther)
{
    return {std::max(AOne.Low, AOther.Low), std::min(AOne.High, AOther.High)};
}

// Where AValue goes for the control [AControlFrom, AControlTo) of the field [AFieldFrom,
// AFieldTo) to be in view: the control whole, with AMargin where that fits, and as much of its
// field as fits beside it; scrolled as little as that takes.
int Followed(int AValue, int AView, int AControlFrom, int AControlTo, int AFieldFrom, int AFieldTo, int AMargin)
{
    TOffsets control = Showing(AControlFrom - AMargin, AControlTo + AMargin, AView);
    if (AControlTo - AControlFrom + 2 * AMargin > AView)
        control = Showing(AControlFrom, AControlTo, AView);
    TOffsets field = Both(control, Showing(AFieldFrom - AMargin, AFieldTo + AMargin, AView));
    if (field.Empty())
        field = Both(control, Showing(AFieldFrom, AFieldTo, AView));
    const TOffsets wanted = field.Empty() ? control : field;
    return std::clamp(AValue, wanted.Low, std::max(wanted.Low, wanted.High));
}

// The field AControl takes the keys for: the outermost control around it that takes the focus
// itself, such as a list whose row editors or a date whose text field has the keys, else AControl.
// A tab widget stands for its pages, each a field of its own.
QWidget *FieldOf(QWidget *AControl, const QWidget *AContent)
{
    QWidget *field = AControl;
    for (QWidget *w = AControl->parentWidget(); w && w != AContent; w = w->parentWidget())
        if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QTabWidget *>(w))
            field = w;
    return field;
}

// Keeps what the user works at in view in a window whose content scrolls: the window opens
// at the top of its content, and a control that takes the focus, by a key, a click or the
// program sending the user to it, is scrolled into view with its field.
class TScrollFollower : public QObject
{
public:
    TScrollFollower(QScrollArea *AScroll, QWidget *AWindow) : QObject(AScroll), FScroll(AScroll)
    {
        AWindow->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ANow) { Follow(ANow); });
    }

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        // A window restored by the window system keeps its place in the content.
        if (AEvent->type() == QEvent::Show && !AEvent->spontaneous()) {
            FScroll->verticalScrollBar()->setValue(0);
            FScroll->horizontalScrollBar()->setValue(0);
        }
        return false;
    }

private:
    void Follow(QWidget *AControl)
    {
        if (!AControl || !FScroll->widget() || !FScroll->widget()->isAncestorOf(AControl))
            return;
        // Scrolled under a pressed mouse button, the control would not be under it at the
        // release, and the click would be lost.
        const QPointer<QWidget> control(AControl);
        TAfterInput::Run(FScroll, [this, control] {
            if (control && FScroll->widget() && FScroll->widget()->isAncestorOf(control))
                Show(control);
        });
    }

    // The whole control, not only the text cursor the scroll area's own following shows of a
    // text field, and the field around it: a list, not a row editor with the list's header
    // and first rows out of view.
    void Show(QWidget *AControl)
    {
        QWidget *content = FScroll->widget();
        QWidget *fieldWidget = FieldOf(AControl, content);
        const QRect control(AControl->mapTo(content, QPoint(0, 0)), AControl->size());
        const QRect field(fieldWidget->mapTo(content, QPoint(0, 0)), fieldWidget->size());
        const QSize view = FScroll->viewport()->size();
        QStyle *style = FScroll->style();
        const int marginX = std::max(0, style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, FScroll));
        const int marginY = std::max(0, style->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, FScroll));
        QScrollBar *across = FScroll->horizontalScrollBar();
        QScrollBar *down = FScroll->verticalScrollBar();
        across->setValue(Followed(across->value(), view.width(), control.left(), control.right() + 1, field.left(),
                                  field.right() + 1, marginX));
        down->setValue(Followed(down->value(), view.height(), control.top(), control.bottom() + 1, field.top(),
                                field.bottom() + 1, marginY));
    }

    QScrollArea *FScroll;
};

// The least height ALayout lets its window have: a fixed-size layout holds the window at its
// size hint, however little its content could do with.
int LayoutFloor(const QLayout *ALayout)
{
    return ALayout->sizeConstraint() == QLayout::SetFixedSize ? ALayout->totalSizeHint().height()
                                                              : ALayout->totalMinimumSize().height();
}

// A scroll area for AContent, which keeps the control the user works at in AWindow in view.
QScrollArea *NewScrollArea(QWidget *AContent, QWidget *AWindow, QWidget *AParent = nullptr)
{
    auto *scroll = new QScrollArea(AParent);
    scroll->setObjectName(QLatin1String(KScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    AContent->setObjectName(QStringLiteral("FitScrollContent"));
    scroll->setWidget(AContent);
    new TScrollFollower(scroll, AWindow);
    return scroll;
}

// The tab widget that is all of ALayout's content above its foot, or none.
QTabWidget *OnlyPages(QBoxLayout *ALayout, int AFooter)
{
    return AFooter == 1 ? qobject_cast<QTabWidget *>(ALayout->itemAt(0)->widget()) : nullptr;
}

// The wheel over the tabs of a tab widget whose pages scroll each on their own goes on to the
// page shown, as it did when the tabs scrolled with the pages; a tab row turned by the wheel
// takes it first.
class TPagesWheel : public QObject
{
public:
    explicit TPagesWheel(QTabWidget *APages) : QObject(APages) { APages->installEventFilter(this); }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() != QEvent::Wheel)
            return false;
        auto *pages = static_cast<QTabWidget *>(AWatched);
        QWidget *page = pages->currentWidget();
        auto *wheel = static_cast<QWheelEvent *>(AEvent);
        // Left over by the page itself: it has scrolled as far as it goes.
        if (!page || QRect(page->mapTo(pages, QPoint(0, 0)), page->size()).contains(wheel->position().toPoint()))
            return false;
        auto *scroll = page->findChild<QScrollArea *>(QLatin1String(KScrollName), Qt::FindDirectChildrenOnly);
        if (!scroll)
            return false;
        QCoreApplication::sendEvent(scroll->viewport(), wheel);
        return wheel->isAccepted();
    }
};

// Each page of APages scrolls on its own, its tabs above it always in view: its layout, with
// the widgets in it, goes into a scroll area in the page's place.
void ScrollPages(QTabWidget *APages, QWidget *AWindow)
{
    for (int i = 0; i < APages->count(); ++i) {
        QWidget *page = APages->widget(i);
        QLayout *layout = page->layout();
        if (!layout)
            continue;
        // The widgets go to a parent in the window, so that they keep their places in its tab
        // order, and one not shown yet, as in WrapInScrollArea.
        auto *content = new QWidget;
        QScrollArea *scroll = NewScrollArea(content, AWindow, page);
        content->hide();
        content->setLayout(layout);
        // The keys go on from the tabs into the page, as before: the scroll area is no stop.
        scroll->setFocusPolicy(Qt::NoFocus);
        // The page's own background shows through, as it did behind its controls.
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(scroll);
        content->show();
        scroll->show();
    }
    new TPagesWheel(APages);
}

// Moves the content of AWindow's layout, but for the button row at its foot, into a scroll
// area in its place; where that content is one tab widget, its pages scroll each in their own.
// The moved widgets go to a parent not yet shown, so that each is shown again as it was, and
// one hidden on purpose stays hidden.
void WrapInScrollArea(QWidget *AWindow)
{
    QLayout *layout = AWindow->layout();
    // A fixed-size layout would hold the window at its full height, scroll area and all.
    const bool fixed = layout->sizeConstraint() == QLayout::SetFixedSize;
    if (fixed) {
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        AWindow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    const int width = AWindow->width();
    // The width the content needs, with the margins of the window's layout.
    int least = layout->totalMinimumSize().width();
    auto *box = qobject_cast<QBoxLayout *>(layout);
    QTabWidget *pages = box && box->direction() == QBoxLayout::TopToBottom ? OnlyPages(box, FooterStart(box)) : nullptr;
    if (pages) {
        ScrollPages(pages, AWindow);
    } else {
        auto *content = new QWidget;
        QScrollArea *scroll = nullptr;
        if (box && box->direction() == QBoxLayout::TopToBottom) {
            auto *inner = new QVBoxLayout(content);
            inner->setContentsMargins(0, 0, 0, 0);
            inner->setSpacing(box->spacing());
            const int footer = FooterStart(box);
            for (int i = 0; i < footer; ++i) {
                const int stretch = box->stretch(0);
                QLayoutItem *item = box->takeAt(0);
                if (QLayout *sub = item->layout()) {
                    sub->setParent(nullptr);
                    inner->addLayout(sub, stretch);
                    continue;
                }
                if (QWidget *widget = item->widget())
                    widget->setParent(content);
                inner->addItem(item);
                inner->setStretch(inner->count() - 1, stretch);
            }
            scroll = NewScrollArea(content, AWindow);
            box->insertWidget(0, scroll, 1);
        } else {
            // Any other layout goes whole into the scroll area, margins and all.
            content->setLayout(layout);
            scroll = NewScrollArea(content, AWindow);
            auto *outer = new QVBoxLayout(AWindow);
            outer->setContentsMargins(0, 0, 0, 0);
            outer->addWidget(scroll);
        }
        content->show();
        scroll->show();
        least = content->minimumSizeHint().width();
    }
    AWindow->layout()->activate();
    // The window was as wide as its content, or wider; the scroll bar now takes a part of that
    // width, which would squeeze the content and scroll it sideways too.
    const int bar = AWindow->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, AWindow);
    if (fixed || least + bar > width)
        AWindow->resize(std::max(width, least) + bar, AWindow->height());
}

// Whether FitToScreen has put AWindow's content, or its pages, in scroll areas.
bool Scrolls(const QWidget *AWindow)
{
    for (const QScrollArea *scroll : AWindow->findChildren<QScrollArea *>(QLatin1String(KScrollName)))
        if (scroll->window() == AWindow)
            return true;
    return false;
}

} // namespace

QScrollArea *ScrollArea(const QWidget *AWindow)
{
    if (!AWindow)
        return nullptr;
    for (QScrollArea *scroll : AWindow->findChildren<QScrollArea *>(QLatin1String(KScrollName)))
        if (scroll->window() == AWindow && scroll->isVisibleTo(AWindow))
            return scroll;
    return nullptr;
}

QMargins FrameMargins(const QWidget *AWindow)
{
    if (!AWindow || !AWindow->isWindow() || !AWindow->isVisible())
        return QMargins();
    return FrameSource() ? FrameSource()(AWindow) : PlatformMargins(AWindow);
}

QSize Decoration(const QWidget *AWindow)
{
    const QMargins margins = FrameMargins(AWindow);
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom()).expandedTo(QSize(0, 0));
}

int TitleWidth(const QWidget *AWindow)
{
    if (!AWindow || AWindow->windowTitle().isEmpty())
        return 0;
    QFont font = AWindow->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Before the frame is known, a bar a line high with the usual padding.
    const int bar = std::max(FrameMargins(AWindow).top(), metrics.height() + 8);
    return metrics.horizontalAdvance(AWindow->windowTitle()) + 4 * bar + 2 * metrics.averageCharWidth();
}

TFrameSource SetFrameSource(TFrameSource ASource)
{
    TFrameSource previous = std::move(FrameSource());
    FrameSource() = std::move(ASource);
    return previous;
}

TFramePlacer SetFramePlacer(TFramePlacer APlacer)
{
    TFramePlacer previous = std::move(FramePlacer());
    FramePlacer() = std::move(APlacer);
    return previous;
}

void PlaceFrame(QWidget *AWindow, const QPoint &ACorner)
{
    QWindow *handle = AWindow->isWindow() ? AWindow->windowHandle() : nullptr;
    // A hidden window keeps the place its widget holds: the window system's would be lost at its showing.
    if (!handle || !AWindow->isVisible() || (AWindow->windowFlags() & Qt::FramelessWindowHint)) {
        AWindow->move(ACorner);
        return;
    }
    if (FramePlacer())
        FramePlacer()(AWindow, ACorner);
    else
        handle->setFramePosition(ACorner);
}

void MoveFrame(QWidget *AWindow, const QPoint &ATo)
{
    const QMargins frame = FrameMargins(AWindow);
    if (frame.isNull())
        PlaceFrame(AWindow, ATo);
    else
        AWindow->setGeometry(QRect(ATo + QPoint(frame.left(), frame.top()), AWindow->size()));
}

void SetScreenArea(const QRect &AArea)
{
    ScreenArea() = AArea;
}

namespace {

QRect ScreenAreaOf(const QWidget *AWidget)
{
    if (!ScreenArea().isEmpty())
        return ScreenArea();
    const QScreen *screen = AWidget->screen() ? AWidget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QRect AvailableArea(const QWidget *AWindow)
{
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(AWindow->parentWidget()))
        if (const QMdiArea *area = sub->mdiArea()) {
            const QWidget *viewport = area->viewport();
            const QRect client(QPoint(0, 0), viewport->size());
            if (!viewport->isVisible())
                return client;
            // A frame window larger than the screen, or partly off it, shows only a part of its area.
            const QRect screen = ScreenAreaOf(viewport);
            const QRect visible = client & screen.translated(-viewport->mapToGlobal(QPoint(0, 0)));
            return visible.isEmpty() ? client : visible;
        }
    return ScreenAreaOf(AWindow);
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

QSize WholeScreenPixels(const QWidget *AWidget, const QSize &ASize)
{
    const qreal ratio = AWidget ? AWidget->devicePixelRatioF() : 1;
    // The screen pixels the size stands for, at most, and the toolkit's pixels wholly in them;
    // the small amount keeps a size that is whole either way from falling a pixel short.
    const auto down = [ratio](int ALength) {
        const qreal pixels = std::floor(ALength * ratio + 1e-6);
        return int(std::floor(pixels / ratio + 1e-6));
    };
    return QSize(down(ASize.width()), down(ASize.height()));
}

std::optional<QPoint> FitToScreen(QWidget *AWindow, const QSize &AWish, std::optional<QPoint> AClient,
                                  bool AOnScreen)
{
    if (!AWindow)
        return std::nullopt;
    // A maximized or full-screen window is sized by the window system already.
    if (AWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return std::nullopt;
    QWidget *frame = Frame(AWindow);
    if (AWish.isValid())
        AWindow->resize(AWish);
    const QRect area = AvailableArea(AWindow);
    if (area.isEmpty())
        return std::nullopt;
    // The window manager's frame (title bar, borders) takes its share of the area too.
    const QMargins margins = FrameMargins(frame);
    const QSize decoration = Decoration(frame);
    // At a fractional scale a frame's extents and the window's size, whole screen pixels, can
    // each come out a part of a pixel larger than the toolkit's rounded ones: one pixel more
    // keeps the frame of a window on screen on the screen. A window still being shown is
    // fitted again once it stands framed.
    const qreal ratio = frame->devicePixelRatioF();
    const QSize rounding = frame->isWindow() && AOnScreen && !margins.isNull() && ratio != std::floor(ratio)
                               ? QSize(1, 1)
                               : QSize(0, 0);
    // An MDI child's frame is at least its margins: the window it holds may not be laid out in it yet.
    QSize inner(0, 0);
    if (frame != AWindow) {
        const QMargins sides = frame->contentsMargins();
        inner = (frame->size() - AWindow->size())
                    .expandedTo(QSize(sides.left() + sides.right(), sides.top() + sides.bottom()));
    }
    const QSize extra = inner + decoration + rounding;
    const QRect room(area.topLeft(), area.size() - extra.expandedTo(QSize(0, 0)));
    // A layout that cannot shrink to the room's height scrolls instead of being squeezed.
    if (AWindow->layout() && !Scrolls(AWindow) && LayoutFloor(AWindow->layout()) > room.height())
        WrapInScrollArea(AWindow);
    // A text that wraps gets the height of its lines at the window's width: the toolkit holds a
    // window only at its least size, which leaves such a text cut.
    if (QLayout *layout = AWindow->layout(); layout && !Scrolls(AWindow) && layout->hasHeightForWidth())
        if (const int lines = layout->totalHeightForWidth(AWindow->width()); AWindow->height() < lines)
            AWindow->resize(AWindow->width(), lines);
    const QSize minimum = AWindow->minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height())
        AWindow->setMinimumSize(Bounded(minimum, room));
    const QSize size = Bounded(AWindow->size(), room);
    if (size != AWindow->size())
        AWindow->resize(size);
    // An MDI child's frame holds at least the window's least size, which now fits the area.
    if (frame != AWindow)
        frame->resize(Bounded(frame->size().expandedTo(AWindow->minimumSize() + inner), area));
    // Wholly inside: not past the right or bottom edge, and never left of or above the area.
    // A window's frame lies around its client area.
    QRect outer = frame->geometry();
    if (frame->isWindow())
        outer = QRect(AClient.value_or(frame->geometry().topLeft()) - QPoint(margins.left(), margins.top()),
                      frame->size() + decoration + rounding);
    QPoint at = outer.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    if (at == outer.topLeft())
        return std::nullopt;
    if (frame->isWindow())
        return at;
    frame->move(frame->pos() + (at - outer.topLeft()));
    return std::nullopt;
}

std::vector<int> ShareOut(int AWidth, const std::vector<double> &AShares, const std::vector<int> &AFloors)
{
    const std::size_t count = std::min(AShares.size(), AFloors.size());
    std::vector<bool> held(count, false);
    std::int64_t free = AWidth;
    double share = 0;
    for (bool changed = true; changed;) {
        changed = false;
        free = AWidth;
        share = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (held[i])
                free -= AFloors[i];
            else
                share += std::max(AShares[i], 0.0);
        }
        for (std::size_t i = 0; i < count; ++i)
            if (!held[i] && (share <= 0 || double(std::max<std::int64_t>(free, 0)) * std::max(AShares[i], 0.0) / share < AFloors[i])) {
                held[i] = true;
                changed = true;
            }
    }
    std::vector<int> widths(count, 0);
    std::int64_t given = 0;
    std::size_t last = count;
    for (std::size_t i = 0; i < count; ++i) {
        widths[i] = AFloors[i];
        if (!held[i]) {
            widths[i] = std::max(int(double(std::max<std::int64_t>(free, 0)) * std::max(AShares[i], 0.0) / share), AFloors[i]);
            given += widths[i];
            last = i;
        }
    }
    // What the rounding down left goes to the last part that is not held.
    if (last < count && free > given)
        widths[last] += int(free - given);
    return widths;
}

} // namespace ScreenFit
