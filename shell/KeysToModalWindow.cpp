#include "KeysToModalWindow.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

// The modal window that blocks the window AId, or none: only the windows it stands over
// (its owner and theirs), so that a window the modal window opened itself keeps its keys.
QWidget *BlockingModal(xcb_window_t AId)
{
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *target = QWidget::find(static_cast<WId>(AId));
    if (!modal || !target || !modal->isVisible() || !modal->windowHandle())
        return nullptr;
    const QWidget *window = target->window();
    for (const QWidget *owner = modal->parentWidget(); owner; owner = owner->parentWidget())
        if (owner->window() == window)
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
        if (QWidget *modal = BlockingModal(key->event)) {
            key->event = static_cast<xcb_window_t>(modal->windowHandle()->winId());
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
