// The program itself, started as a new user starts it, on an X server with a window manager:
// its first session's tip page answered with Enter, then Dokumenty → Koniec. Once Koniec has
// saved the data file, the process ends by itself.

#include "NewUserEnvironment.h"

#include "testsupport/TempDir.h"
#include "testsupport/XServerChild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class ProgramEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Dir.file("home")));
        ASSERT_TRUE(QDir().mkpath(Dir.file("runtime")));
        QFile::setPermissions(Dir.file("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        for (QProcess *process : {&Program, &Manager, &Server}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    // An X server of its own with openbox on it; its display, empty when none started.
    QString StartScreen()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Server.setProcessChannelMode(QProcess::SeparateChannels);
            Server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                         {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1366x768x24")});
            QByteArray number;
            while (!number.contains('\n') && Server.waitForReadyRead(60000))
                number += Server.readAllStandardOutput();
            const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
            QByteArray why;
            if (!number.trimmed().isEmpty() && testsupport::StartWindowManager(Manager, display, why))
                return display;
            Manager.kill();
            Manager.waitForFinished(10000);
            Server.kill();
            Server.waitForFinished(10000);
        }
        return QString();
    }

    // A new user's environment on ADisplay.
    QProcessEnvironment Environment(const QString &ADisplay) const
    {
        QProcessEnvironment environment = ShellMainTest::NewUserEnvironment(
            Dir.file("home"), Dir.file("runtime"), QStringLiteral("pl_PL.UTF-8"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
        environment.insert(QStringLiteral("DISPLAY"), ADisplay);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        return environment;
    }

    // xdotool's commands run on ADisplay: keys where the keyboard is, clicks where a user clicks.
    static void XDoTool(const QString &ADisplay, const QStringList &AKeys)
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), ADisplay);
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), AKeys);
        xdotool.waitForFinished(60000);
    }

    // How many windows of the program ADisplay shows.
    int ShownWindows(const QString &ADisplay)
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), ADisplay);
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                       QString::number(Program.processId())});
        xdotool.waitForFinished(60000);
        return int(QString::fromLatin1(xdotool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size());
    }

    // Waits until the program shows ACount windows; false when it never does (a minute).
    bool AwaitShownWindows(const QString &ADisplay, int ACount)
    {
        const QDeadlineTimer deadline(60000);
        while (ShownWindows(ADisplay) != ACount) {
            if (Program.state() != QProcess::Running || deadline.hasExpired())
                return false;
            Program.waitForFinished(100);
        }
        return true;
    }

    QString DataFile() const { return Dir.file("home/.local/share/Morvane/trevio/trevio.dat"); }

    testsupport::TempDir Dir;
    QProcess Server;
    QProcess Manager;
    QProcess Program;
};

} // namespace

TEST_F(ProgramEnd, KoniecAfterAFirstSessionEndsTheProcess)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/trevio");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    const QString display = StartScreen();
    ASSERT_FALSE(display.isEmpty()) << "no X server with a window manager";
    Program.setProcessEnvironment(Environment(display));
    Program.setProcessChannelMode(QProcess::MergedChannels);
    Program.start(program, {});
    ASSERT_TRUE(Program.waitForStarted(60000));

    // The first session's tip page over the main window; Enter answers it.
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "no tip page: " << Program.readAll().toStdString();
    XDoTool(display, {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(AwaitShownWindows(display, 1)) << "the tip page stayed";
    // Dokumenty, clicked in the main window's menu bar, opens its menu; Up and Enter take
    // Koniec, its last item.
    XDoTool(display, {QStringLiteral("getactivewindow"), QStringLiteral("mousemove"), QStringLiteral("--window"),
                      QStringLiteral("%1"), QStringLiteral("40"), QStringLiteral("10"), QStringLiteral("click"),
                      QStringLiteral("1")});
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "Dokumenty opened no menu";
    XDoTool(display, {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
    // Saved, the process ends: waited for long enough for any machine, and no longer.
    if (Program.state() != QProcess::NotRunning)
        Program.waitForFinished(60000);
    EXPECT_TRUE(QFile::exists(DataFile()));
    ASSERT_EQ(Program.state(), QProcess::NotRunning) << "the program lives on after Koniec saved";
    EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program.exitCode(), 0) << Program.readAll().toStdString();
}
