#include "BaseForm.h"

#include "FormRegistry.h"
#include "ModalRunner.h"
#include "ScreenFit.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace {

bool IsForm(const QWidget *AWidget)
{
    return qobject_cast<const QDialog *>(AWidget) || qobject_cast<const QMainWindow *>(AWidget) || AWidget->isWindow();
}

QRect Desktop(const QWidget *AWidget)
{
    const QScreen *screen = AWidget->screen() ? AWidget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace

TBaseForm::TBaseForm(QWidget *AOwner) : QDialog(AOwner)
{
    FormRegistry::Join(this);
}

TBaseForm::TBaseForm(QWidget *AOwner, int /*ADummy*/) : QDialog(AOwner)
{
    FormRegistry::Join(this);
}

TBaseForm::~TBaseForm()
{
    FormRegistry::Leave(this);
    QObject::disconnect(FOwnerLink);
}

void TBaseForm::SetDynamicPopup(bool AValue)
{
    if (FDynamicPopup == AValue)
        return;
    FDynamicPopup = AValue;
    if (FDynamicPopup && !FPopupParent && parentWidget()) {
        // On screen it belongs to no window until it is attached; its owner still frees it.
        FOwner = parentWidget();
        FOwnerLink = connect(FOwner, &QObject::destroyed, this, [this] { delete this; });
        setParent(nullptr, windowFlags());
    } else if (!FDynamicPopup && FOwner && !parentWidget()) {
        QObject::disconnect(FOwnerLink);
        setParent(qobject_cast<QWidget *>(FOwner.data()), windowFlags());
        FOwner = nullptr;
    }
}

void TBaseForm::OnBeforeShellLoad()
{
}

void TBaseForm::OnShellLoaded()
{
}

void TBaseForm::OnBeforeXDIChange()
{
}

void TBaseForm::OnXDIChanged()
{
}

void TBaseForm::MakeActive()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QPoint TBaseForm::CenteredPosition(const QRect &ADesktop, const QSize &AWindow, bool AMdiChild, const QSize &AClient)
{
    int left, top;
    if (AMdiChild) {
        left = (AClient.width() - AWindow.width()) / 2;
        top = (AClient.height() - AWindow.height()) / 2;
    } else {
        left = ADesktop.width() / 2 + ADesktop.left() - AWindow.width() / 2;
        top = ADesktop.height() / 2 + ADesktop.top() - AWindow.height() / 2;
    }
    return QPoint(std::max(left, ADesktop.left()), std::max(top, ADesktop.top()));
}

void TBaseForm::FitToScreen()
{
    // The fit's own moves and resizes come back as events; they need no fit of their own.
    if (FFitting)
        return;
    FFitting = true;
    FFittedFrame = ScreenFit::FrameMargins(this);
    // A place reported while the window is framed that is neither where the window was put
    // nor inside a frame whose corner is there is one it only passes.
    const bool passing = FShownClient && !PlacedAsShown();
    const QPoint client = ScreenFit::FitToScreen(this, QSize(), passing ? FShownClient : std::nullopt);
    if (FShownClient)
        FShownClient = client;
    FFitting = false;
}

void TBaseForm::NoteFrameCorner()
{
    const QMargins frame = ScreenFit::FrameMargins(this);
    if (isWindow() && !frame.isNull())
        FFrameCorner = geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void TBaseForm::KeepTitleWhole()
{
    if (!isWindow())
        return;
    auto *column = qobject_cast<QBoxLayout *>(layout());
    if (!column || (column->direction() != QBoxLayout::TopToBottom && column->direction() != QBoxLayout::BottomToTop))
        return;
    // A window that built its layout anew has lost the strut with the old one.
    if (FTitleStrut && column->indexOf(FTitleStrut) < 0)
        FTitleStrut = nullptr;
    const QMargins margins = column->contentsMargins();
    const int width = std::max(0, ScreenFit::TitleWidth(this) - margins.left() - margins.right());
    if (FTitleStrut && FTitleStrut->sizeHint().width() == width)
        return;
    // An empty item: it widens the column but takes no height and no spacing.
    if (!FTitleStrut) {
        FTitleStrut = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column->addSpacerItem(FTitleStrut);
    } else {
        FTitleStrut->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column->invalidate();
    }
    column->activate();
}

void TBaseForm::showEvent(QShowEvent *AEvent)
{
    FShownClient.reset();
    const bool placeable = isWindow() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    // Shown again where it was left (nobody moved it while hidden), a window goes back to the
    // place it stood. The dialog would centre it on its owner anew, reckoning with a frame it
    // guesses from other windows and with the size the window has only now: a window opened
    // from the same owner would stand a little higher or lower at each opening.
    const bool again = FFrameCorner && placeable && !AEvent->spontaneous() && pos() == FHiddenPos;
    if (again) {
        const bool moved = testAttribute(Qt::WA_Moved);
        setAttribute(Qt::WA_Moved, true);
        QDialog::showEvent(AEvent);
        setAttribute(Qt::WA_Moved, moved);
    } else {
        QDialog::showEvent(AEvent);
    }
    const bool framed = !ScreenFit::FrameMargins(this).isNull();
    bool placed = false;
    // Shown again, a window is not yet framed: put by its client area where it was left, it
    // would get its frame around that point, lower by the title bar at every showing.
    if (again) {
        ScreenFit::MoveFrame(this, *FFrameCorner);
        placed = true;
    }
    KeepTitleWhole();
    const QPoint given = pos();
    FitToScreen();
    // A window's place is its frame's corner, but where neither the window manager nor the
    // toolkit knows a frame yet the window has only its client area to go by: the window
    // manager would frame it around that, its title bar above the place, and only at its
    // first showing, since the toolkit knows the frame from then on and puts it by its corner.
    // Put by its frame's corner now, it opens at the same place every time.
    if (placeable && !framed && !placed && pos() == given && geometry().topLeft() == given)
        ScreenFit::MoveFrame(this, given);
    // Closing a window ends its native window; the one made for the next showing still has the
    // old frame in the toolkit, which moves the client area down by that frame, one title bar
    // lower at every opening while the window manager has not framed the new one yet. The
    // client area goes back where it was.
    const QPoint strut = geometry().topLeft() - frameGeometry().topLeft();
    QWindow *handle = windowHandle();
    if (placeable && FHiddenClient && handle && handle->frameMargins().isNull() && !strut.isNull()
        && geometry().topLeft() == *FHiddenClient + strut)
        setGeometry(QRect(*FHiddenClient, size()));
    NoteFrameCorner();
    // Shown again, the window is to stand at its old frame corner until the window manager
    // has framed it; a manager that places it anew on its own is overruled once.
    FAskedCorner.reset();
    if (again)
        FAskedCorner = FFrameCorner;
    // Until the window is framed where it was put, or framed and active, that place is its
    // place for the fit, whatever passing places the window manager reports while it frames
    // the window (one at the screen's corner would send it there).
    if (placeable)
        FShownClient = geometry().topLeft();
}

bool TBaseForm::PlacedAsShown() const
{
    // A window manager frames a window around where it was put, or puts the frame's corner there.
    const QMargins frame = ScreenFit::FrameMargins(this);
    const QPoint client = geometry().topLeft();
    return FShownClient && (client == *FShownClient || client == *FShownClient + QPoint(frame.left(), frame.top()));
}

void TBaseForm::setVisible(bool AVisible)
{
    // The frame may have come without the window moving, and so without an event that noted
    // its corner: the place the window is left at is noted as it goes.
    if (!AVisible && isVisible())
        NoteFrameCorner();
    QDialog::setVisible(AVisible);
}

void TBaseForm::hideEvent(QHideEvent *AEvent)
{
    QDialog::hideEvent(AEvent);
    FHiddenPos = pos();
    FHiddenClient = geometry().topLeft();
}

bool TBaseForm::event(QEvent *AEvent)
{
    const bool result = QDialog::event(AEvent);
    if (!isVisible())
        return result;
    // The window is placed before the user can reach it: once it is active, or once it was
    // framed where it was asked to be, any later move is the user's.
    if (AEvent->type() == QEvent::WindowActivate) {
        FAskedCorner.reset();
        if (!ScreenFit::FrameMargins(this).isNull())
            FShownClient.reset();
    }
    if (FAskedCorner && !FFitting && AEvent->type() == QEvent::Move) {
        const QMargins frame = ScreenFit::FrameMargins(this);
        if (!frame.isNull()) {
            const QPoint asked = *FAskedCorner;
            FAskedCorner.reset();
            if (geometry().topLeft() - QPoint(frame.left(), frame.top()) != asked) {
                ScreenFit::MoveFrame(this, asked);
                return result;
            }
        }
    }
    if (AEvent->type() == QEvent::WindowTitleChange || AEvent->type() == QEvent::FontChange)
        KeepTitleWhole();
    // A window that grew or shrank fits again; one that only moved does so when its frame
    // changed: a window the user moves stays put.
    if (AEvent->type() == QEvent::Resize
        || (AEvent->type() == QEvent::Move && ScreenFit::FrameMargins(this) != FFittedFrame))
        FitToScreen();
    if (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Move)
        NoteFrameCorner();
    if (FShownClient && AEvent->type() == QEvent::Move && !ScreenFit::FrameMargins(this).isNull() && PlacedAsShown())
        FShownClient.reset();
    return result;
}

void TBaseForm::CenterOnDesktop()
{
    const QRect desktop = Desktop(this);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        const QMdiArea *area = sub->mdiArea();
        const QSize client = area ? area->viewport()->size() : QSize();
        sub->move(CenteredPosition(desktop, sub->size(), true, client));
        return;
    }
    move(CenteredPosition(desktop, size()));
}

void TBaseForm::AttachTo(QWidget *AParent)
{
    const bool visible = isVisible();
    // A new owner is no move: the window keeps the place it was left at, so that it opens
    // there again over whichever owner it is attached to.
    const QPoint at = pos();
    const bool moved = testAttribute(Qt::WA_Moved);
    setParent(AParent, windowFlags());
    if (pos() != at) {
        move(at);
        setAttribute(Qt::WA_Moved, moved);
    }
    if (visible)
        show();
}

void TBaseForm::InitializeDynamicPopup(QWidget *AParent)
{
    if (!FPopupParent)
        FParentBeforePopup = parentWidget();
    FPopupParent = AParent;
    AttachTo(AParent);
}

void TBaseForm::UninitializeDynamicPopup()
{
    FPopupParent = nullptr;
    // A dynamic-popup window goes back to having no owner window; any other to its parent.
    AttachTo(FDynamicPopup ? nullptr : FParentBeforePopup.data());
    FParentBeforePopup = nullptr;
}

QWidget *TBaseForm::FindParentForm(QWidget *AChild)
{
    // Only controls have an enclosing window: a window's parent is its owner, not a container.
    for (QWidget *w = AChild; w && !w->isWindow();) {
        w = w->parentWidget();
        if (w && IsForm(w))
            return w;
    }
    return nullptr;
}

TBaseForm *TBaseForm::FindParentBaseForm(QWidget *AChild)
{
    for (QWidget *w = AChild; w && !w->isWindow();) {
        w = w->parentWidget();
        if (auto *form = qobject_cast<TBaseForm *>(w))
            return form;
    }
    return nullptr;
}

int TBaseForm::ShowModal()
{
    return ModalRunner::Run(this);
}
