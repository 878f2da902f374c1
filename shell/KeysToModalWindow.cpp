#include "KeysToModalWindow.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>

namespace {

using TKey = xcb_key_press_event_t; // a release has the same layout

// A window manager hands the keyboard to a window just opened within moments; past this wait
// the window takes it itself, so that keys held for it are never kept from it.
constexpr int WindowManagerWait = 1000;

// A fence is a key release the program sends itself behind keys it took back from the toolkit:
// no key has the number 0, and the X server sets no modifier bit as high as this one.
constexpr quint16 FenceMark = 0x8000;

bool IsFence(const TKey &AKey)
{
    return AKey.detail == 0 && (AKey.state & FenceMark);
}

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window that has the X server's keyboard, as the server tells it now.
std::optional<xcb_window_t> ServerKeyboard(xcb_connection_t *AConnection)
{
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(AConnection, xcb_get_input_focus(AConnection), nullptr), &std::free);
    if (!focus)
        return std::nullopt;
    return focus->focus;
}

// A key as the X server reported it, told apart from others by its kind, key, time and modifiers.
struct TKeyId
{
    int Type; // XCB_KEY_PRESS or XCB_KEY_RELEASE
    quint32 Code;
    quint32 Time;
    quint32 State;

    static TKeyId Of(const TKey &AKey)
    {
        return {AKey.response_type & 0x7f, AKey.detail, AKey.time, AKey.state};
    }
    bool operator==(const TKeyId &) const = default;
};

class TKeysToModalWindow : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit TKeysToModalWindow(QObject *AParent)
        : QObject(AParent)
    {
        FWait.setSingleShot(true);
        FWait.setInterval(WindowManagerWait);
        connect(&FWait, &QTimer::timeout, this, [this] { WaitedTooLong(); });
    }

    bool nativeEventFilter(const QByteArray &AType, void *AMessage, qintptr *) override
    {
        if (AType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(AMessage);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN:
            FocusIn(*reinterpret_cast<const xcb_focus_in_event_t *>(event));
            return false;
        case XCB_FOCUS_OUT:
            FocusOut(*reinterpret_cast<const xcb_focus_out_event_t *>(event));
            return false;
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            if (!(event->response_type & 0x80))
                UserActed(reinterpret_cast<const TKey *>(event)->time);
            return KeyTaken(*reinterpret_cast<TKey *>(event), (event->response_type & 0x80) != 0);
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            if (!(event->response_type & 0x80))
                UserActed(reinterpret_cast<const xcb_button_press_event_t *>(event)->time);
            return false;
        default:
            return false;
        }
    }

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        switch (AEvent->type()) {
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            if (AObject->isWindowType())
                BlockedChanged(static_cast<QWindow *>(AObject), AEvent->type() == QEvent::WindowBlocked);
            return false;
        case QEvent::Hide:
            // Keys already on their way to a window just closed are taken back, as from one
            // just blocked.
            if (AObject->isWindowType())
                TakeBack(static_cast<QWindow *>(AObject));
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return AObject->isWindowType() && AEvent->spontaneous() && KeyReached(*static_cast<QKeyEvent *>(AEvent));
        default:
            return false;
        }
    }

private:
    QWindow *WindowOf(xcb_window_t AId) const
    {
        if (AId == XCB_NONE)
            return nullptr;
        for (QWindow *window : QGuiApplication::allWindows())
            if (window->handle() && static_cast<xcb_window_t>(window->winId()) == AId)
                return window;
        return nullptr;
    }

    // The toolkit marks each window a modal window blocks, and drops every key it would hand to
    // a marked window; the marks are taken from its own notices, so that the rule is its own.
    bool Blocked(const QWindow *AWindow) const
    {
        const auto mark = FBlocked.constFind(const_cast<QWindow *>(AWindow));
        return AWindow && mark != FBlocked.constEnd() && mark.value() == AWindow;
    }

    // A window that is no longer shown takes no keys: the toolkit still hands it those the X
    // server names it in, as it does while the window manager has not yet taken the keyboard
    // from a window just closed, and they are lost with it.
    static bool Gone(const QWindow *AWindow) { return AWindow && !AWindow->isVisible(); }

    void BlockedChanged(QWindow *AWindow, bool ABlocked)
    {
        if (!ABlocked) {
            FBlocked.remove(AWindow);
            HandKeyboardDown(AWindow);
            // The modal window closed before it had the keyboard: what was held for it goes
            // where the keyboard now is.
            Release();
            return;
        }
        FBlocked.removeIf([](const auto &AMark) { return AMark.value().isNull(); });
        FBlocked.insert(AWindow, AWindow);
        TakeBack(AWindow);
    }

    static QWindow *TopOf(QWindow *AWindow)
    {
        while (AWindow && AWindow->parent())
            AWindow = AWindow->parent();
        return AWindow;
    }

    // A modal window is being hidden and AWindow, no longer blocked by it, is the window that
    // takes the keys after it. The toolkit unblocks AWindow before it unmaps the modal window,
    // which it then already counts as hidden: this is how the window being closed is told
    // apart, and why it can still hand on the keyboard (the toolkit's order, not a promise of
    // its interface, and so checked by a test). A modal window that still has the X server's
    // keyboard hands it to AWindow now. Once the
    // modal window is unmapped, the server would give the keyboard to no window of ours until
    // the window manager activates the one below, and a key typed meanwhile would be lost. A
    // client that has the keyboard may pass it among its own windows; the window manager's
    // activation still follows.
    void HandKeyboardDown(QWindow *AWindow)
    {
        if (AWindow->parent() || !AWindow->isVisible() || !AWindow->handle() || Blocked(AWindow))
            return;
        xcb_connection_t *connection = Connection();
        if (!connection)
            return;
        // Asked of the server, not taken from the last focus event: the keyboard may have gone
        // to another program since, and is then not ours to pass on.
        const std::optional<xcb_window_t> focus = ServerKeyboard(connection);
        if (!focus)
            return;
        // Hidden for the toolkit, its native window still there: the window being closed.
        QWindow *closing = TopOf(WindowOf(*focus));
        if (!closing || closing == AWindow || closing->isVisible())
            return;
        // The keys go next to the modal window left on top, or without one to the window the
        // closing one stood over.
        QWindow *below = QGuiApplication::modalWindow();
        if (!below || below == closing)
            below = TopOf(closing->transientParent());
        if (below != AWindow)
            return;
        // A window the window manager keeps unmapped (minimized) cannot take the keyboard: the
        // server refuses, and the keyboard stays for the window manager to place. Given at the
        // time of the user's last key or click, the server refuses it too once another program
        // took the keyboard after that, between the question and this request.
        const auto id = static_cast<xcb_window_t>(AWindow->winId());
        std::free(xcb_request_check(connection,
                                    xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, id, FUserTime)));
    }

    // The window the toolkit hands keys to whatever window the X server names in them, as its
    // X plugin keeps it: set by the keyboard coming to a window no modal window blocks (coming
    // to a blocked one, it asks the modal window to take it instead), cleared by the keyboard
    // leaving any window, or by that window's going.
    xcb_window_t FocusWindow()
    {
        if (FFocus != XCB_NONE && !WindowOf(FFocus))
            FFocus = XCB_NONE;
        return FFocus;
    }

    void FocusIn(const xcb_focus_in_event_t &AEvent)
    {
        if (AEvent.detail == XCB_NOTIFY_DETAIL_POINTER)
            return;
        QWindow *window = WindowOf(AEvent.event);
        if (!window)
            return;
        QWindow *top = window;
        while (top->parent())
            top = top->parent();
        if (!Blocked(top))
            FFocus = AEvent.event;
        Release();
    }

    void FocusOut(const xcb_focus_out_event_t &AEvent)
    {
        if (AEvent.detail == XCB_NOTIFY_DETAIL_POINTER || !WindowOf(AEvent.event))
            return;
        FFocus = XCB_NONE;
        Release();
    }

    // The window the toolkit would take AKey to: its focus window, or without one the window
    // the key names.
    QWindow *Target(const TKey &AKey)
    {
        const xcb_window_t focus = FocusWindow();
        return WindowOf(focus != XCB_NONE ? focus : AKey.event);
    }

    // Whether the toolkit would take AKey to a window no modal window blocks and still shown,
    // naming such a window in it where the window the key names is what decides.
    bool Deliverable(TKey &AKey)
    {
        if (FocusWindow() != XCB_NONE) {
            const QWindow *target = Target(AKey);
            return !Blocked(target) && !Gone(target);
        }
        const QWindow *window = WindowOf(AKey.event);
        if (window && !Blocked(window) && !Gone(window))
            return true;
        const auto takes = [this](const QWindow *AWindow) {
            return AWindow && AWindow->handle() && !Blocked(AWindow) && !Gone(AWindow);
        };
        // A key that names a window closed (or one whose native window went with it, which the
        // toolkit drops outright) goes where the toolkit has the keyboard now; one that names a
        // blocked window goes to the modal window.
        const QWindow *stand = !window || Gone(window) ? QGuiApplication::focusWindow() : nullptr;
        if (!takes(stand))
            stand = QGuiApplication::modalWindow();
        if (!takes(stand))
            return false;
        AKey.event = static_cast<xcb_window_t>(stand->winId());
        AKey.child = XCB_NONE;
        return true;
    }

    // Whether AKey, just come from the X server, is kept from the toolkit: held, because the
    // toolkit would drop it or a key before it is held still. A key let through is watched
    // until it reaches a window.
    bool KeyTaken(TKey &AKey, bool ASent)
    {
        bool taken;
        if (ASent && !FSent.empty() && TKeyId::Of(AKey) == TKeyId::Of(FSent.front())) {
            FSent.pop_front();
            // Keys sent again come back in their order; one the toolkit would now drop is held
            // again, and every one behind it with it.
            taken = !FReturned.empty() || !Deliverable(AKey);
            if (taken)
                FReturned.push_back(AKey);
            if (FSent.empty() && !FReturned.empty()) {
                FHeld.insert(FHeld.begin(), FReturned.begin(), FReturned.end());
                FReturned.clear();
                Hold();
            }
        } else {
            taken = !FHeld.empty() || !FSent.empty() || !FReturned.empty() || !Deliverable(AKey);
            if (taken) {
                FHeld.push_back(AKey);
                Hold();
            }
        }
        if (!taken) {
            if (FPassed.size() >= 256)
                FPassed.pop_front();
            FPassed.push_back({AKey, Target(AKey)});
        }
        return taken;
    }

    // A modal window has just blocked AWindow: keys let through to it that the toolkit has not
    // handed on yet would be dropped. They are held again, ahead of every key held; should one
    // reach a window after all, before the fence sent ahead of them, it is kept from it.
    void TakeBack(const QWindow *AWindow)
    {
        std::deque<TKey> taken;
        bool any = false;
        for (auto passed = FPassed.begin(); passed != FPassed.end();) {
            if (passed->Target != AWindow) {
                ++passed;
                continue;
            }
            any = true;
            if (!IsFence(passed->Key)) {
                taken.push_back(passed->Key);
                FRevoked.push_back({TKeyId::Of(passed->Key), 0});
            }
            passed = FPassed.erase(passed);
        }
        if (!any)
            return;
        // A fence sent may be dropped with them: a new one goes ahead of the keys held.
        for (TRevoked &revoked : FRevoked)
            revoked.Fence = 0;
        if (taken.empty())
            return;
        std::deque<TKey> &front = FSent.empty() ? FHeld : FReturned;
        front.insert(front.begin(), taken.begin(), taken.end());
        if (FSent.empty())
            Hold();
    }

    // Whether AEvent, a key the toolkit hands to a window, is kept from it: a key taken back
    // and sent again reaches the window as the copy sent again only.
    bool KeyReached(const QKeyEvent &AEvent)
    {
        const bool press = AEvent.type() != QEvent::KeyRelease;
        const TKeyId id{press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, AEvent.nativeScanCode(),
                        static_cast<quint32>(AEvent.timestamp()), AEvent.nativeModifiers()};
        if (!press && id.Code == 0 && (id.State & FenceMark)) {
            FFenceSeen = std::max(FFenceSeen, id.Time);
            std::erase_if(FRevoked, [this](const TRevoked &R) { return R.Fence != 0 && R.Fence <= FFenceSeen; });
            Reached(id);
            return true;
        }
        const auto revoked =
            std::find_if(FRevoked.begin(), FRevoked.end(), [&id](const TRevoked &R) { return R.Id == id; });
        if (revoked != FRevoked.end()) {
            // The press is kept from the shortcuts too; it is done with once the key itself comes.
            if (AEvent.type() != QEvent::ShortcutOverride)
                FRevoked.erase(revoked);
            return true;
        }
        Reached(id);
        return false;
    }

    // The toolkit has handed on the key AId: it, and every key let through before it, is past
    // the point where the toolkit drops keys.
    void Reached(const TKeyId &AId)
    {
        const auto reached =
            std::find_if(FPassed.begin(), FPassed.end(), [&AId](const TPassed &P) { return TKeyId::Of(P.Key) == AId; });
        if (reached != FPassed.end())
            FPassed.erase(FPassed.begin(), reached + 1);
    }

    // Keys are held: they go on once the toolkit would deliver them, and the modal window is
    // asked to take the keyboard meanwhile.
    void Hold()
    {
        Release();
        if (FHeld.empty())
            return;
        if (!FWait.isActive()) {
            if (QWindow *modal = QGuiApplication::modalWindow())
                modal->requestActivate();
            FWait.start();
        }
    }

    // Sends the held keys through the X server again, behind every event it has for the
    // program so far, once the toolkit would deliver the first of them; a fence goes ahead of
    // them when keys taken back may still come.
    void Release()
    {
        if (FHeld.empty() || !FSent.empty())
            return;
        TKey first = FHeld.front();
        if (!Deliverable(first))
            return;
        xcb_connection_t *connection = Connection();
        if (!connection)
            return;
        if (std::any_of(FRevoked.begin(), FRevoked.end(), [](const TRevoked &R) { return R.Fence == 0; })) {
            TKey fence = first;
            fence.response_type = XCB_KEY_RELEASE;
            fence.detail = 0;
            fence.state = FenceMark;
            fence.time = ++FFenceSent;
            for (TRevoked &revoked : FRevoked)
                if (revoked.Fence == 0)
                    revoked.Fence = fence.time;
            FHeld.push_front(fence);
        }
        for (TKey key : FHeld) {
            Deliverable(key);
            if (const QWindow *window = WindowOf(key.event); !window || Gone(window)) {
                // The window the key was typed into is gone; the window with the keyboard
                // stands in for it: the X server's, or without one the toolkit's.
                const QWindow *focus = FocusWindow() != XCB_NONE ? WindowOf(FFocus) : QGuiApplication::focusWindow();
                if (!focus || !focus->handle())
                    continue;
                key.event = static_cast<xcb_window_t>(focus->winId());
                key.child = XCB_NONE;
            }
            key.response_type &= 0x7f;
            // No event mask: the event goes to the program that made the window, this one.
            xcb_send_event(connection, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&key));
            FSent.push_back(key);
        }
        FHeld.clear();
        xcb_flush(connection);
        FWait.stop();
    }

    // The window manager has not handed the keyboard to the modal window: it takes it itself,
    // as the toolkit's windows do with no window manager, once the server shows it.
    void WaitedTooLong()
    {
        Release();
        if (FHeld.empty() && FSent.empty())
            return;
        FWait.start();
        xcb_connection_t *connection = Connection();
        const QWindow *modal = QGuiApplication::modalWindow();
        if (!connection || !FSent.empty() || !modal || !modal->handle())
            return;
        const auto id = static_cast<xcb_window_t>(modal->winId());
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr), &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return;
        // At the time of the user's last key: a program the user went on to since keeps the
        // keyboard.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, FUserTime);
        xcb_flush(connection);
    }

    struct TPassed
    {
        TKey Key;
        QPointer<QWindow> Target;
    };
    struct TRevoked
    {
        TKeyId Id;
        quint32 Fence; // the fence sent ahead of its copy, 0 while none is
    };

    // The X server's time of the user's last key or click that came to the program: what the
    // user did last here, and what a request to move the keyboard answers to.
    void UserActed(xcb_timestamp_t ATime)
    {
        // The server's clock wraps around.
        if (FUserTime == XCB_CURRENT_TIME || static_cast<qint32>(ATime - FUserTime) > 0)
            FUserTime = ATime;
    }

    xcb_window_t FFocus = XCB_NONE;
    xcb_timestamp_t FUserTime = XCB_CURRENT_TIME;
    QHash<QWindow *, QPointer<QWindow>> FBlocked;
    std::deque<TKey> FHeld;       // not sent yet, in the order typed
    std::deque<TKey> FSent;       // sent again, not come back yet
    std::deque<TKey> FReturned;   // come back while the toolkit would still drop them
    std::deque<TPassed> FPassed;  // let through, not yet handed to a window by the toolkit
    std::deque<TRevoked> FRevoked; // taken back from the toolkit after they were let through
    quint32 FFenceSent = 0;
    quint32 FFenceSeen = 0;
    QTimer FWait;
};

} // namespace

bool ProgramHoldsKeyboard()
{
    if (xcb_connection_t *connection = Connection()) {
        const std::optional<xcb_window_t> focus = ServerKeyboard(connection);
        // Every window a program makes has a number from the range the server gave it.
        if (focus && *focus != XCB_NONE && *focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
            const xcb_setup_t *setup = xcb_get_setup(connection);
            return (*focus & ~setup->resource_id_mask) == setup->resource_id_base;
        }
    }
    // No window named: the keys go where the toolkit has them.
    return QGuiApplication::focusWindow() != nullptr;
}

void InstallKeysToModalWindow()
{
    static QPointer<QCoreApplication> installedOn;
    if (!qApp || installedOn == qApp)
        return;
    installedOn = qApp;
    auto *keys = new TKeysToModalWindow(qApp);
    qApp->installEventFilter(keys);
    qApp->installNativeEventFilter(keys);
}
