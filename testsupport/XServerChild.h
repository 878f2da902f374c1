#pragma once

// Runs tests of the running test program again on an X server of their own, with or without
// a window manager, and reads where the server has a window.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace testsupport {

// Starts openbox on ADisplay and waits until it manages the screen; false, with AOutput saying
// why, when it does not.
inline bool StartWindowManager(QProcess &AManager, const QString &ADisplay, QByteArray &AOutput)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), ADisplay);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    AManager.setProcessEnvironment(environment);
    AManager.setProcessChannelMode(QProcess::MergedChannels);
    AManager.start(QStandardPaths::findExecutable(QStringLiteral("openbox")), {});
    for (int i = 0; i < 200; ++i) {
        QProcess check;
        check.setProcessEnvironment(environment);
        check.start(QStandardPaths::findExecutable(QStringLiteral("xprop")),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check.waitForFinished(10000) && check.readAllStandardOutput().contains("window id"))
            return true;
        QThread::msleep(50);
    }
    AOutput = "openbox did not start: " + AManager.readAll();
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
    QProcess server;
    server.setProcessChannelMode(QProcess::SeparateChannels);
    // The server writes the number of the display it took.
    server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(AScreen.width()).arg(AScreen.height())});
    QByteArray display;
    while (!display.contains('\n') && server.waitForReadyRead(20000))
        display += server.readAllStandardOutput();
    display = display.trimmed();
    if (display.isEmpty()) {
        AOutput = "Xvfb did not start: " + server.readAllStandardError();
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess manager;
    if (AWithWindowManager
        && !StartWindowManager(manager, QStringLiteral(":") + QString::fromLatin1(display), AOutput)) {
        server.terminate();
        server.waitForFinished(10000);
        return false;
    }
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

// Processes events until ADone holds or five seconds went by.
inline bool Await(const std::function<bool()> &ADone)
{
    QElapsedTimer timer;
    timer.start();
    while (!ADone() && timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return ADone();
}

inline void Settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Where the X server has AWindow's client area, as xwininfo tells it.
inline QPoint ClientPlace(const QString &AXwininfo, const QWidget &AWindow)
{
    QProcess info;
    info.start(AXwininfo, {QStringLiteral("-id"), QString::number(AWindow.winId())});
    if (!info.waitForFinished(30000))
        return QPoint(-1, -1);
    const QString text = QString::fromLatin1(info.readAllStandardOutput());
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)"));
    static const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)"));
    return QPoint(x.match(text).captured(1).toInt(), y.match(text).captured(1).toInt());
}

inline bool WindowFramed(const QWidget &AWindow)
{
    return AWindow.windowHandle() && !AWindow.windowHandle()->frameMargins().isNull();
}

} // namespace testsupport
