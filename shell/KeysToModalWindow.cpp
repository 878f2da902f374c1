#include "KeysToModalWindow.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

// The modal window that blocks the window AId, or none, by the toolkit's own rule: a window
// modal to the application blocks every window but those it opened itself, one modal to its
// window only the windows it stands over. The window a window manager hands the keyboard
// back to is often not the modal window's owner.
QWindow *BlockingModal(xcb_window_t AId)
{
    QWindow *modal = QGuiApplication::modalWindow();
    const QWidget *target = QWidget::find(static_cast<WId>(AId));
    if (!modal || !modal->isVisible() || !target)
        return nullptr;
    QWindow *window = target->window()->windowHandle();
    if (!window || window == modal || modal->isAncestorOf(window, QWindow::IncludeTransients))
        return nullptr;
    if (modal->modality() == Qt::ApplicationModal || window->modality() == Qt::ApplicationModal)
        return modal;
    for (const QWindow *owner = modal; owner; owner = owner->parent() ? owner->parent() : owner->transientParent())
        if (owner == window)
            return modal;
    return nullptr;
}

class TKeysToModalWindow : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &AType, void *AMessage, qintptr *) override
    {
        if (AType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(AMessage);
        const int type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        // Press and release share one layout.
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        if (QWindow *modal = BlockingModal(key->event)) {
            key->event = static_cast<xcb_window_t>(modal->winId());
            key->child = XCB_NONE;
        }
        return false;
    }
};

} // namespace

void InstallKeysToModalWindow()
{
    static TKeysToModalWindow filter;
    static QPointer<QCoreApplication> installedOn;
    if (!qApp || installedOn == qApp)
        return;
    installedOn = qApp;
    qApp->installNativeEventFilter(&filter);
}
