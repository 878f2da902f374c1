#include "BaseForm.h"

#include "FormRegistry.h"
#include "KeysToModalWindow.h"
#include "ModalRunner.h"
#include "ScreenFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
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

bool TBaseForm::Placeable() const
{
    return isWindow() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

void TBaseForm::FitToScreen(bool AOnScreen)
{
    // The fit's own moves and resizes come back as events; they need no fit of their own.
    if (FFitting)
        return;
    FFitting = true;
    // The frame the toolkit holds for a window being shown may be its last showing's.
    FFittedFrame = AOnScreen ? ScreenFit::FrameMargins(this) : QMargins();
    if (const std::optional<QPoint> corner = ScreenFit::FitToScreen(this, QSize(), FPlace.Client(this), AOnScreen))
        FPlace.Put(this, *corner);
    FFitting = false;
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

namespace {

// Whether a key that types or moves has reached a window since it was shown.
class TKeysTyped : public QObject
{
public:
    using QObject::QObject;
    bool Typed = false;

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(AEvent)->key()) {
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_AltGr:
            case Qt::Key_Meta:
                break;
            default:
                Typed = true;
            }
        }
        return false;
    }
};

// The window's watch, made at its first showing.
TKeysTyped *KeysTyped(QObject *AWatch)
{
    return static_cast<TKeysTyped *>(AWatch);
}

} // namespace

void TBaseForm::showEvent(QShowEvent *AEvent)
{
    // The dialog would centre a window on its owner anew at every showing; one shown again
    // goes back where it was left.
    const bool place = Placeable() && !AEvent->spontaneous();
    const bool again = place && FPlace.Unmoved(this);
    QDialog::showEvent(AEvent);
    KeepTitleWhole();
    if (place)
        FPlace.Intend(this, again);
    FitToScreen(false);
    if (place)
        FPlace.Hand(this);
    if (isWindow() && !AEvent->spontaneous()) {
        FOpening = true;
        if (!FKeysTyped)
            FKeysTyped = new TKeysTyped(this);
        KeysTyped(FKeysTyped)->Typed = false;
        if (QWindow *handle = windowHandle())
            handle->installEventFilter(FKeysTyped);
    }
}

void TBaseForm::hideEvent(QHideEvent *AEvent)
{
    QDialog::hideEvent(AEvent);
    if (Placeable() && !AEvent->spontaneous())
        FPlace.Remember(this);
    if (isWindow() && isModal() && !AEvent->spontaneous()) {
        // Asked now where the window went without being hidden (taken to another owner).
        const bool held = FHeldKeyboard.value_or(ProgramHoldsKeyboard());
        FHeldKeyboard.reset();
        if (held)
            GiveBackKeyboard();
    }
}

void TBaseForm::setVisible(bool AVisible)
{
    // Asked before the window goes: once it is unmapped the window system has taken the
    // keyboard from it, and could no longer tell whether the user had left it with another
    // program, which keeps it.
    if (!AVisible && isVisible() && isWindow() && isModal())
        FHeldKeyboard = ProgramHoldsKeyboard();
    QDialog::setVisible(AVisible);
}

void TBaseForm::GiveBackKeyboard()
{
    // The window manager alone decides where the keyboard goes once a window is gone, and may
    // leave it with the closed window or hand it to another one: the keys typed next would be
    // lost. The toolkit still counts the window below as active while the closed one is its
    // focus window, so the activation is asked of the window system directly.
    QWidget *below = QApplication::activeModalWidget();
    if (below == this)
        below = nullptr;
    if (!below && parentWidget())
        below = parentWidget()->window();
    if (!below) {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (qobject_cast<QMainWindow *>(w) && w->isVisible() && !w->isMinimized()) {
                below = w;
                break;
            }
    }
    if (!below || below == this || !below->isVisible())
        return;
    if (QWindow *handle = below->windowHandle())
        handle->requestActivate();
}

bool TBaseForm::event(QEvent *AEvent)
{
    const bool result = QDialog::event(AEvent);
    if (!isVisible())
        return result;
    if (AEvent->type() == QEvent::WindowActivate) {
        // A window framed from its client area's place may have its title bar above the screen.
        if (FPlace.Settle(this))
            FitToScreen();
        if (FOpening && isWindow()) {
            FOpening = false;
            // Drawn on the field the toolkit gives the keyboard to at once.
            setAttribute(Qt::WA_KeyboardFocusChange);
            // The toolkit tells a window it is active before it moves the keyboard in: a focus
            // set now would take the keyboard from the window that had it as a Tab would, and
            // that window's field would lose its selection.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isActiveWindow())
                        ShowOpeningFocus();
                    else
                        FOpening = true;
                },
                Qt::QueuedConnection);
        }
    }
    if (AEvent->type() == QEvent::Resize && !AEvent->spontaneous())
        FPlace.Resized(this);
    if (AEvent->type() == QEvent::WindowTitleChange || AEvent->type() == QEvent::FontChange)
        KeepTitleWhole();
    // A window that grew or shrank fits again; one that only moved does so when its frame
    // changed: a window the user moves stays put.
    if (AEvent->type() == QEvent::Resize
        || (AEvent->type() == QEvent::Move && ScreenFit::FrameMargins(this) != FFittedFrame))
        FitToScreen();
    return result;
}

QWidget *TBaseForm::FirstField(QWidget *AWithin)
{
    if (!AWithin)
        return nullptr;
    QWidget *window = AWithin->window();
    for (QWidget *w = AWithin->nextInFocusChain(); w && w != AWithin; w = w->nextInFocusChain()) {
        if (!AWithin->isAncestorOf(w) || w->window() != window)
            continue;
        if (w->isVisibleTo(window) && w->isEnabled() && !w->focusProxy()
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return w;
    }
    return nullptr;
}

void TBaseForm::ShowOpeningFocus()
{
    QWidget *field = focusWidget();
    if (!field || field == this || !field->isVisible() || !field->isEnabled())
        field = FirstField(this);
    if (!field)
        return;
    // The style draws the focus of a window whose focus the keyboard moved: a user who opened
    // the window sees where the keys go.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (field->hasFocus() && FKeysTyped && KeysTyped(FKeysTyped)->Typed) {
        // Keys typed ahead of the window have reached the field already: what they typed stays
        // as typed, not selected for the next key to replace.
        field->update();
        return;
    }
    if (field->hasFocus()) {
        // Given by the toolkit on activation: the field takes it as a Tab's, text selected.
        QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &tab);
    } else {
        field->setFocus(Qt::TabFocusReason);
    }
    field->update();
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
    setParent(AParent, windowFlags());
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
