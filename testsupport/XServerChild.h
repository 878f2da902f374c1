#pragma once

// Runs tests of the running test program again on an X server of their own, with or without
// a window manager, and reads where the server has a window.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSize>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

namespace testsupport {

// Starts openbox on ADisplay and waits until it has started up; false, with AOutput saying why,
// when it does not. Openbox names itself on the root window early in its start-up, and a window
// mapped before the start-up ends can be lost to it, never managed; its start-up command runs
// only once it is ready for windows, so that command leaves the mark waited for.
inline bool StartWindowManager(QProcess &AManager, const QString &ADisplay, QByteArray &AOutput)
{
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    const QString mark = QStringLiteral("_TESTSUPPORT_MANAGER_STARTED");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), ADisplay);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    AManager.setProcessEnvironment(environment);
    AManager.setProcessChannelMode(QProcess::MergedChannels);
    AManager.start(QStandardPaths::findExecutable(QStringLiteral("openbox")),
                   {QStringLiteral("--startup"),
                    QStringLiteral("'%1' -root -f %2 32c -set %2 1").arg(xprop, mark)});
    // A limit in time, not in tries, long enough for a machine however loaded: it only turns
    // a manager that never comes into a failure.
    QElapsedTimer timer;
    timer.start();
    while (AManager.state() != QProcess::NotRunning && timer.elapsed() < 120000) {
        QProcess check;
        check.setProcessEnvironment(environment);
        check.start(xprop, {QStringLiteral("-root"), mark});
        if (check.waitForFinished(60000) && check.readAllStandardOutput().contains("= 1"))
            return true;
        AManager.waitForFinished(50);
    }
    AOutput = "openbox did not start (" + QByteArray(AManager.state() == QProcess::NotRunning ? "it ended" : "it never became ready")
              + "): " + AManager.readAll();
    return false;
}

// Runs ATest of this test program again on an X server of its own with a screen of AScreen
// (disabled tests too, so that a test meant only for such a server can be kept out of the
// ordinary run), by default one without a window manager, so that no window is ever framed;
// false, with AOutput saying why, when no server could be started or the test did not pass
// there.
inline bool PassesOnAnXServer(const char *ATest, QByteArray &AOutput, bool AWithWindowManager = false,
                              const QString &AScale = QString(), const QSize &AScreen = QSize(1024, 768))
{
    QProcess server, manager;
    QByteArray display;
    // A server or manager that ends as it starts (on a loaded machine openbox now and then
    // cannot open a display that Xvfb has just said it took) is started anew: it is not what
    // the test checks. A machine loaded enough for that may stay so for some seconds: each
    // new try waits a little longer first.
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt > 0) {
            manager.kill();
            manager.waitForFinished(10000);
            server.terminate();
            server.waitForFinished(10000);
            AOutput += '\n';
            QThread::msleep(static_cast<unsigned long>(500 * attempt));
        }
        server.setProcessChannelMode(QProcess::SeparateChannels);
        // The server writes the number of the display it took.
        server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(AScreen.width()).arg(AScreen.height())});
        display.clear();
        while (!display.contains('\n') && server.waitForReadyRead(60000))
            display += server.readAllStandardOutput();
        display = display.trimmed();
        if (display.isEmpty()) {
            AOutput += "Xvfb did not start: " + server.readAllStandardError();
            continue;
        }
        QByteArray why;
        if (!AWithWindowManager || StartWindowManager(manager, QStringLiteral(":") + QString::fromLatin1(display), why))
            break;
        AOutput += why + (server.state() == QProcess::Running ? "" : "; Xvfb ended: " + server.readAllStandardError());
        display.clear();
    }
    if (display.isEmpty()) {
        server.terminate();
        server.waitForFinished(10000);
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess test;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (!AScale.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), AScale);
    // A server of its own has no desktop bus beside it; looking for one leaves the bus
    // library's read buffer behind at exit, which the leak check would take for ours.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    test.setProcessEnvironment(environment);
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(ATest),
                                                         QStringLiteral("--gtest_also_run_disabled_tests")});
    const bool finished = test.waitForFinished(120000);
    AOutput = test.readAll();
    manager.terminate();
    manager.waitForFinished(10000);
    server.terminate();
    server.waitForFinished(10000);
    return finished && test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0
           && AOutput.contains("[  PASSED  ] 1 test");
}

// A screen of an X server and the scale the toolkit is run at on it.
struct TScreenAndScale
{
    QSize Screen;
    const char *Scale;
};

// Runs ATest again under a window manager once on each of ARuns, a failure naming its screen.
inline void ExpectPassesUnderAWindowManager(const char *ATest, std::initializer_list<TScreenAndScale> ARuns)
{
    for (const TScreenAndScale &run : ARuns) {
        SCOPED_TRACE(std::to_string(run.Screen.width()) + "x" + std::to_string(run.Screen.height()) + " at scale "
                     + run.Scale);
        QByteArray output;
        EXPECT_TRUE(PassesOnAnXServer(ATest, output, true, QLatin1String(run.Scale), run.Screen)) << output.constData();
    }
}

// The primary screen in the X server's pixels.
inline QRect ServerScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal scale = screen->devicePixelRatio();
    return QRect(0, 0, int(std::floor(screen->size().width() * scale)),
                 int(std::floor(screen->size().height() * scale)));
}

// Processes events until ADone holds; false only when it never comes (a minute, for a machine
// however loaded).
inline bool Await(const std::function<bool()> &ADone)
{
    QElapsedTimer timer;
    timer.start();
    while (!ADone() && timer.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return ADone();
}

// The window that has the X server's keyboard, as the server tells it; 0 when it cannot be
// asked.
inline WId KeyboardWindow()
{
    QProcess focus;
    focus.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), {QStringLiteral("getwindowfocus")});
    if (!focus.waitForFinished(60000) || focus.exitStatus() != QProcess::NormalExit || focus.exitCode() != 0)
        return 0;
    return focus.readAllStandardOutput().trimmed().toULongLong();
}

// Processes events until AWindow has the keyboard both as the program knows it and as the X
// server does, where a key pressed goes: the toolkit may take a window just shown for the
// active one before the window manager has handed it the keyboard, and a key pressed then
// goes to the window that still has it. False only when it never comes (a minute).
inline bool AwaitKeyboard(const QWidget &AWindow)
{
    return Await([&] { return QApplication::activeWindow() == &AWindow && KeyboardWindow() == AWindow.winId(); });
}

// What the X server tells of AWindow: where its client area is, whether it is on screen, and
// the frame the window manager has put around it.
struct TServerWindow
{
    QPoint Client = QPoint(-1, -1);
    bool Viewable = false;
    bool FrameKnown = false;
    QRect Frame; // the window with its frame, in the server's pixels, once the frame is known
};

inline TServerWindow ServerWindow(const QWidget &AWindow)
{
    TServerWindow window;
    QProcess info;
    info.start(QStandardPaths::findExecutable(QStringLiteral("xwininfo")),
               {QStringLiteral("-id"), QString::number(AWindow.winId())});
    if (!info.waitForFinished(60000))
        return window;
    const QString text = QString::fromLatin1(info.readAllStandardOutput());
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)"));
    static const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)"));
    static const QRegularExpression width(QStringLiteral("Width:\\s*(\\d+)"));
    static const QRegularExpression height(QStringLiteral("Height:\\s*(\\d+)"));
    window.Client = QPoint(x.match(text).captured(1).toInt(), y.match(text).captured(1).toInt());
    const QSize size(width.match(text).captured(1).toInt(), height.match(text).captured(1).toInt());
    window.Viewable = text.contains(QLatin1String("Map State: IsViewable"));
    QProcess extents;
    extents.start(QStandardPaths::findExecutable(QStringLiteral("xprop")),
                  {QStringLiteral("-id"), QString::number(AWindow.winId()), QStringLiteral("_NET_FRAME_EXTENTS")});
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    static const QRegularExpression sides(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch known =
        extents.waitForFinished(60000) ? sides.match(QString::fromLatin1(extents.readAllStandardOutput()))
                                       : QRegularExpressionMatch();
    window.FrameKnown = known.hasMatch();
    if (window.FrameKnown)
        window.Frame = QRect(window.Client, size)
                           .adjusted(-known.captured(1).toInt(), -known.captured(3).toInt(), known.captured(2).toInt(),
                                     known.captured(4).toInt());
    return window;
}

// Where the X server has AWindow's client area once the window manager has framed the window
// and put it on screen (the frame's extents set and the window viewable, which a window
// manager does only once it has placed the window), and the program has taken in every event
// about it: the toolkit's place agrees with the server's, and a second reading after all
// pending events are processed finds the server's place unchanged. (-1, -1) when it never
// comes to rest.
inline TServerWindow SteadyWindow(const QWidget &AWindow)
{
    TServerWindow place;
    const bool steady = Await([&] {
        const TServerWindow first = ServerWindow(AWindow);
        QApplication::processEvents();
        const TServerWindow second = ServerWindow(AWindow);
        QApplication::processEvents();
        const QWindow *handle = AWindow.windowHandle();
        if (!first.FrameKnown || !first.Viewable || !second.Viewable || first.Client != second.Client
            || first.Frame != second.Frame || !handle || handle->frameMargins().isNull())
            return false;
        // The toolkit's place, in the server's pixels, rounded as the toolkit rounds it.
        const qreal ratio = AWindow.devicePixelRatioF();
        const QPoint known = AWindow.geometry().topLeft() * ratio;
        const int slack = ratio > 1 ? 1 : 0;
        if (std::abs(known.x() - second.Client.x()) > slack || std::abs(known.y() - second.Client.y()) > slack)
            return false;
        place = second;
        return true;
    });
    return steady ? place : TServerWindow();
}

inline QPoint SteadyPlace(const QWidget &AWindow)
{
    return SteadyWindow(AWindow).Client;
}

} // namespace testsupport
