// The program itself, started as a new user starts it, on an X server with a window manager:
// a first session, short or one that has opened most of what the program opens, then
// Dokumenty → Koniec. Once Koniec has saved the data file, the process ends by itself.

#include "NewUserEnvironment.h"

#include "testsupport/TempDir.h"
#include "testsupport/XServerChild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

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

    // The program's windows that ADisplay shows, those titled ATitle (a pattern) when given.
    int ShownWindows(const QString &ADisplay, const QString &ATitle = QString())
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), ADisplay);
        xdotool.setProcessEnvironment(environment);
        QStringList search{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                           QString::number(Program.processId())};
        if (!ATitle.isEmpty())
            search << QStringLiteral("--name") << QStringLiteral("^") + ATitle + QStringLiteral("$");
        xdotool.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), search);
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

    // Waits until the program shows a window titled ATitle (a pattern), or until it shows
    // none when AShown is false; false when that never comes (a minute).
    bool AwaitWindow(const QString &ADisplay, const QString &ATitle, bool AShown = true)
    {
        const QDeadlineTimer deadline(60000);
        while ((ShownWindows(ADisplay, ATitle) > 0) != AShown) {
            if (Program.state() != QProcess::Running || deadline.hasExpired())
                return false;
            Program.waitForFinished(100);
        }
        return true;
    }

    // The program started as a new user starts it; false when it did not start.
    bool StartProgram(const QString &ADisplay)
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/trevio");
        if (!QFile::exists(program))
            return false;
        Program.setProcessEnvironment(Environment(ADisplay));
        Program.setProcessChannelMode(QProcess::MergedChannels);
        Program.start(program, {});
        return Program.waitForStarted(60000);
    }

    // Clicks the menu bar of the active window AX pixels from its left edge.
    static void OpenMenu(const QString &ADisplay, int AX)
    {
        XDoTool(ADisplay, {QStringLiteral("getactivewindow"), QStringLiteral("mousemove"), QStringLiteral("--window"),
                           QStringLiteral("%1"), QString::number(AX), QStringLiteral("10"), QStringLiteral("click"),
                           QStringLiteral("1")});
    }

    static void Keys(const QString &ADisplay, const QStringList &AKeys)
    {
        XDoTool(ADisplay, QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + AKeys);
    }

    static void Type(const QString &ADisplay, const QString &AText)
    {
        XDoTool(ADisplay, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), AText});
    }

    // Each text typed into the field that its Alt key goes to.
    static void Fill(const QString &ADisplay, const QList<std::pair<QString, QString>> &AFields)
    {
        for (const auto &[key, text] : AFields) {
            Keys(ADisplay, {key});
            Type(ADisplay, text);
        }
    }

    // Dokumenty → Koniec from the main window, the only one shown; then waits for the process
    // to end: long enough for any machine, and no longer.
    void KoniecAndAwaitTheEnd(const QString &ADisplay)
    {
        // Dokumenty, clicked in the main window's menu bar, opens its menu; Up and Enter take
        // Koniec, its last item.
        OpenMenu(ADisplay, 40);
        ASSERT_TRUE(AwaitShownWindows(ADisplay, 2)) << "Dokumenty opened no menu";
        Keys(ADisplay, {QStringLiteral("Up"), QStringLiteral("Return")});
        if (Program.state() != QProcess::NotRunning)
            Program.waitForFinished(60000);
        EXPECT_TRUE(QFile::exists(DataFile()));
        ASSERT_EQ(Program.state(), QProcess::NotRunning) << "the program lives on after Koniec saved";
        EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Program.exitCode(), 0) << Program.readAll().toStdString();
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
    const QString display = StartScreen();
    ASSERT_FALSE(display.isEmpty()) << "no X server with a window manager";
    ASSERT_TRUE(StartProgram(display));

    // The first session's tip page over the main window; Enter answers it.
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "no tip page: " << Program.readAll().toStdString();
    Keys(display, {QStringLiteral("Return")});
    ASSERT_TRUE(AwaitShownWindows(display, 1)) << "the tip page stayed";
    KoniecAndAwaitTheEnd(display);
}

// A first session that has shown the tip pages (the welcome page and a hint beside a field),
// saved a trip, made a local backup and opened the CSV window, each closed again before Koniec.
TEST_F(ProgramEnd, KoniecAfterALongFirstSessionEndsTheProcess)
{
    const QString display = StartScreen();
    ASSERT_FALSE(display.isEmpty()) << "no X server with a window manager";
    ASSERT_TRUE(StartProgram(display));
    const QString box = QStringLiteral("Morvane Trevio");

    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "no tip page: " << Program.readAll().toStdString();
    Keys(display, {QStringLiteral("Return")});
    ASSERT_TRUE(AwaitShownWindows(display, 1)) << "the tip page stayed";

    // Dokumenty → Nowa delegacja → Krajowa...
    OpenMenu(display, 40);
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "Dokumenty opened no menu";
    Keys(display, {QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
    const QString editor = QStringLiteral("Nowa delegacja krajowa");
    ASSERT_TRUE(AwaitWindow(display, editor)) << "no trip editor";
    // Typing the number shows its hint page beside the field.
    Type(display, QStringLiteral("1/2026"));
    ASSERT_TRUE(AwaitShownWindows(display, 3)) << "no hint page beside the number";
    // The page takes the first key that types nothing; Esc answers it alone.
    Keys(display, {QStringLiteral("Escape")});
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "the hint page beside the number stayed";
    Fill(display, {{QStringLiteral("alt+i"), QStringLiteral("Jan Kowalski")}});
    Keys(display, {QStringLiteral("alt+p")});
    ASSERT_TRUE(AwaitWindow(display, QStringLiteral("Podmiot delegujący"))) << "no organisation window";
    Fill(display, {{QStringLiteral("alt+n"), QStringLiteral("Firma")},
                   {QStringLiteral("alt+a"), QStringLiteral("Warszawa")},
                   {QStringLiteral("alt+i"), QStringLiteral("5260250274")}});
    Keys(display, {QStringLiteral("Return")});
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "the organisation window stayed";
    Fill(display, {{QStringLiteral("alt+m"), QStringLiteral("Krakow")},
                   {QStringLiteral("alt+r"), QStringLiteral("Warszawa")},
                   {QStringLiteral("alt+c"), QStringLiteral("Szkolenie")}});

    // Zapisz closes the editor.
    Keys(display, {QStringLiteral("alt+z")});
    ASSERT_TRUE(AwaitShownWindows(display, 1)) << "the trip editor stayed";

    // Narzędzia → Archiwizacja lokalna..., a compressed backup started; its box answered.
    OpenMenu(display, 187);
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "Narzędzia opened no menu";
    Keys(display, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(AwaitWindow(display, QStringLiteral("Archiwizacja lokalna"))) << "no backup window";
    Keys(display, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space"),
                   QStringLiteral("Tab"), QStringLiteral("space")});
    ASSERT_TRUE(AwaitWindow(display, box)) << "no box after the backup";
    Keys(display, {QStringLiteral("Return")});
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "the backup's box stayed";
    Keys(display, {QStringLiteral("Escape")});
    ASSERT_TRUE(AwaitShownWindows(display, 1)) << "the backup window stayed";

    // Narzędzia → Wymiana danych (CSV)..., closed with Escape.
    OpenMenu(display, 187);
    ASSERT_TRUE(AwaitShownWindows(display, 2)) << "Narzędzia opened no menu";
    Keys(display, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(AwaitWindow(display, QStringLiteral("Wymiana danych \\(CSV\\)"))) << "no CSV window";
    Keys(display, {QStringLiteral("Escape")});
    ASSERT_TRUE(AwaitShownWindows(display, 1)) << "the CSV window stayed";

    KoniecAndAwaitTheEnd(display);
}
