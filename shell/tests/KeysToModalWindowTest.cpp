// How a modal window that closes hands the X server's keyboard to the window below, on an X
// server of its own with no window manager, so that nothing but the program and the test moves
// the keyboard.

#include "shell/KeysToModalWindow.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/XServerChild.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Asked through the program's own connection: every request the program made before is done
// by the time the server answers.
bool Mapped(WId AWindow)
{
    xcb_connection_t *connection = Connection();
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection,
                                        xcb_get_window_attributes(connection, static_cast<xcb_window_t>(AWindow)),
                                        nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

WId KeyboardWindow()
{
    xcb_connection_t *connection = Connection();
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return focus ? focus->focus : 0;
}

void GiveKeyboard(WId AWindow, xcb_timestamp_t ATime)
{
    xcb_connection_t *connection = Connection();
    std::free(xcb_request_check(connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                                        static_cast<xcb_window_t>(AWindow), ATime)));
}

// The X server's time now: a property changed on a window of the program comes back with it.
class TServerClock : public QAbstractNativeEventFilter
{
public:
    explicit TServerClock(WId AWindow) : FWindow(static_cast<xcb_window_t>(AWindow))
    {
        qApp->installNativeEventFilter(this);
    }
    ~TServerClock() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &AType, void *AMessage, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(AMessage);
        if (AType == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (notify->window == FWindow && notify->atom == XCB_ATOM_WM_COMMAND)
                FTime = notify->time;
        }
        return false;
    }

    xcb_timestamp_t Now()
    {
        FTime = XCB_CURRENT_TIME;
        xcb_change_property(Connection(), XCB_PROP_MODE_APPEND, FWindow, XCB_ATOM_WM_COMMAND, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(Connection());
        EXPECT_TRUE(testsupport::Await([this] { return FTime != XCB_CURRENT_TIME; })) << "the server never told its time";
        return FTime;
    }

private:
    xcb_window_t FWindow;
    xcb_timestamp_t FTime = XCB_CURRENT_TIME;
};

// The X server's time of the last key released in the program.
class TKeyReleased : public QObject
{
public:
    TKeyReleased() { qApp->installEventFilter(this); }
    ~TKeyReleased() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyRelease && AEvent->spontaneous() && AObject->isWindowType())
            Time = static_cast<xcb_timestamp_t>(static_cast<QKeyEvent *>(AEvent)->timestamp());
        return false;
    }

    xcb_timestamp_t Time = XCB_CURRENT_TIME;
};

// A window and a modal window over it, both on the server, the modal one with the keyboard.
struct TModalOverWindow
{
    QWidget Below;
    QDialog Modal{&Below};

    void Show()
    {
        Below.setWindowTitle(QStringLiteral("Okno"));
        Below.resize(300, 200);
        Below.show();
        Modal.setWindowTitle(QStringLiteral("Okno modalne"));
        Modal.resize(200, 100);
        Modal.setModal(true);
        Modal.show();
        ASSERT_TRUE(testsupport::Await([this] { return Mapped(Below.winId()) && Mapped(Modal.winId()); }))
            << "the windows never came on screen";
        GiveKeyboard(Modal.winId(), XCB_CURRENT_TIME);
        ASSERT_EQ(KeyboardWindow(), Modal.winId());
    }
};

} // namespace

// The keyboard is handed down from the modal window as the toolkit unblocks the window below:
// the modal window is hidden for the toolkit then, and still mapped on the server, so that it
// can be told from the windows the program shows and still has the keyboard to hand on.
TEST(KeysToModalWindow, DISABLED_TheWindowBelowIsUnblockedWhileTheModalWindowStillStandsOnTheServer)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    TModalOverWindow windows;
    ASSERT_NO_FATAL_FAILURE(windows.Show());
    struct TUnblocked : QObject
    {
        QDialog *Modal = nullptr;
        bool Seen = false;
        bool ShownForTheToolkit = true;
        bool MappedOnTheServer = false;
        bool eventFilter(QObject *, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::WindowUnblocked && !Seen) {
                Seen = true;
                ShownForTheToolkit = Modal->windowHandle()->isVisible();
                MappedOnTheServer = Mapped(Modal->winId());
            }
            return false;
        }
    } unblocked;
    unblocked.Modal = &windows.Modal;
    windows.Below.windowHandle()->installEventFilter(&unblocked);
    windows.Modal.hide();
    ASSERT_TRUE(unblocked.Seen) << "the window below was never unblocked";
    EXPECT_FALSE(unblocked.ShownForTheToolkit) << "the modal window was still shown for the toolkit";
    EXPECT_TRUE(unblocked.MappedOnTheServer) << "the modal window was unmapped before the window below was unblocked";
    EXPECT_FALSE(Mapped(windows.Modal.winId()));
}

// The keyboard handed down as a modal window closes goes at the time of the user's last key,
// not at the server's time then: a program the user went on to since keeps it, and a request
// made at that time later still stands.
TEST(KeysToModalWindow, DISABLED_TheKeyboardIsHandedDownAtTheTimeOfTheUsersLastKey)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    InstallKeysToModalWindow();
    TModalOverWindow windows;
    ASSERT_NO_FATAL_FAILURE(windows.Show());
    QWidget other;
    other.setWindowTitle(QStringLiteral("Inne okno"));
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(testsupport::Await([&] { return Mapped(other.winId()); }));
    TKeyReleased key;
    QByteArray output;
    ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")}, &output))
        << output.constData();
    ASSERT_TRUE(testsupport::Await([&] { return key.Time != XCB_CURRENT_TIME; })) << "the key never came";
    // Time passes on the server after the key.
    TServerClock clock(windows.Below.winId());
    ASSERT_TRUE(testsupport::Await([&] { return static_cast<qint32>(clock.Now() - key.Time) > 0; }));
    windows.Modal.hide();
    ASSERT_EQ(KeyboardWindow(), windows.Below.winId()) << "the keyboard was not handed down";
    GiveKeyboard(other.winId(), key.Time);
    EXPECT_EQ(KeyboardWindow(), other.winId())
        << "the server refused a request at the time of the user's key: the keyboard was handed down later";
}

TEST(KeysToModalWindowOnAnXServer, HandsTheKeyboardDownAsTheWindowBelowIsUnblocked)
{
    if (const char *tool = MissingTool({"Xvfb", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    for (const char *test : {"KeysToModalWindow.DISABLED_TheWindowBelowIsUnblockedWhileTheModalWindowStillStandsOnTheServer",
                             "KeysToModalWindow.DISABLED_TheKeyboardIsHandedDownAtTheTimeOfTheUsersLastKey"}) {
        SCOPED_TRACE(test);
        QByteArray output;
        EXPECT_TRUE(testsupport::PassesOnAnXServer(test, output)) << output.constData();
    }
}
