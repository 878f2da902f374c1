// The program itself started twice on one data folder: the second start is refused with its
// error box and, once the box is closed, ends with a failure status for whatever started it.
// The second runs on the toolkit's VNC screen, the one headless screen that takes keys from
// outside, so that the box can be closed as a user would, with Enter.

#include "NewUserEnvironment.h"

#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A free port on this machine, for the VNC screen to listen on.
quint16 FreePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    quint16 port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The least of a VNC viewer: the handshake without a password, then keys.
class TVncKeyboard
{
public:
    ~TVncKeyboard()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }

    bool Connect(quint16 APort)
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(APort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (FSocket < 0 || ::connect(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
            Close();
            return false;
        }
        // The server's version, answered with the same; then the security type, 1 = none.
        QByteArray version = Read(12);
        if (!version.startsWith("RFB ") || !Write(version) || Read(4) != QByteArray("\0\0\0\1", 4)) {
            Close();
            return false;
        }
        // Shared; the server's description of its screen ends with its name.
        const QByteArray init = Write(QByteArray(1, '\1')) ? Read(24) : QByteArray();
        if (init.size() != 24) {
            Close();
            return false;
        }
        const quint32 name = qFromBigEndian<quint32>(init.constData() + 20);
        return name > 4096 || Read(int(name)).size() == int(name);
    }

    bool Connected() const { return FSocket >= 0; }

    bool Key(quint32 AKeySym)
    {
        QByteArray press(8, '\0');
        press[0] = 4;
        press[1] = 1;
        qToBigEndian(AKeySym, press.data() + 4);
        QByteArray release = press;
        release[1] = 0;
        return Write(press) && Write(release);
    }

private:
    void Close()
    {
        if (FSocket >= 0)
            ::close(FSocket);
        FSocket = -1;
    }
    QByteArray Read(int ASize)
    {
        QByteArray data;
        const QDeadlineTimer deadline(10000);
        while (data.size() < ASize && !deadline.hasExpired()) {
            pollfd p{FSocket, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[256];
            const ssize_t got = ::recv(FSocket, buffer, std::min<std::size_t>(sizeof(buffer), ASize - data.size()), 0);
            if (got <= 0)
                break;
            data.append(buffer, got);
        }
        return data;
    }
    bool Write(const QByteArray &AData)
    {
        return ::send(FSocket, AData.constData(), std::size_t(AData.size()), MSG_NOSIGNAL) == AData.size();
    }

    int FSocket = -1;
};

class SecondStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Dir.file("home")));
        ASSERT_TRUE(QDir().mkpath(Dir.file("runtime")));
        QFile::setPermissions(Dir.file("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner);
    }
    // The first run, started and holding its data folder.
    void StartFirst()
    {
        ASSERT_TRUE(QFile::exists(Program())) << Program().toStdString();
        First.setProcessEnvironment(Environment(QStringLiteral("offscreen")));
        First.start(Program(), {});
        ASSERT_TRUE(First.waitForStarted(10000));
        const QDeadlineTimer held(60000);
        while (!QFile::exists(DataFolderLock()) && First.state() == QProcess::Running && !held.hasExpired())
            First.waitForFinished(100);
        ASSERT_EQ(First.state(), QProcess::Running) << First.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        for (QProcess *process : {&First, &Second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    // A new user's environment, the same for both starts.
    QProcessEnvironment Environment(const QString &APlatform) const
    {
        return ShellMainTest::NewUserEnvironment(Dir.file("home"), Dir.file("runtime"), QStringLiteral("C.UTF-8"),
                                                 APlatform);
    }

    QString DataFolderLock() const
    {
        return Dir.file("home/.local/share/Morvane/trevio/.trevio.lock");
    }

    static QString Program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/trevio"); }

    testsupport::TempDir Dir;
    QProcess First;
    QProcess Second;
};

} // namespace

TEST_F(SecondStart, ASecondStartOnADataFolderInUseEndsWithAFailureStatus)
{
    ASSERT_NO_FATAL_FAILURE(StartFirst());
    ASSERT_TRUE(QFile::exists(DataFolderLock()));

    const quint16 port = FreePort();
    ASSERT_NE(port, 0);
    Second.setProcessEnvironment(Environment(QStringLiteral("vnc:size=1024x768:port=%1").arg(port)));
    Second.start(Program(), {});
    ASSERT_TRUE(Second.waitForStarted(10000));
    // Enter, now and then, until the box that refuses the start is closed by it.
    TVncKeyboard keyboard;
    const QDeadlineTimer ended(60000);
    while (!Second.waitForFinished(300) && !ended.hasExpired()) {
        if (!keyboard.Connected())
            keyboard.Connect(port);
        else
            keyboard.Key(0xff0d);
    }
    ASSERT_EQ(Second.state(), QProcess::NotRunning) << "the second start did not end";
    EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(Second.exitCode(), 0);
    // The first goes on, its data folder still its own.
    EXPECT_EQ(First.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(DataFolderLock()));
}

// A run that is killed (by the system, or by a user's kill) leaves its locks behind. The next
// start takes both over without a word, neither refusing the folder nor asking about another
// instance, and runs on with the locks its own.
TEST_F(SecondStart, AStartAfterAKilledRunTakesOverTheLocksItLeft)
{
    ASSERT_NO_FATAL_FAILURE(StartFirst());
    // The instance lock may come a moment after the data folder's.
    const QString instanceLock = Dir.file("runtime/trevio.lock");
    const QDeadlineTimer both(60000);
    while (!QFile::exists(instanceLock) && First.state() == QProcess::Running && !both.hasExpired())
        First.waitForFinished(100);
    First.kill();
    ASSERT_TRUE(First.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(DataFolderLock()));
    ASSERT_TRUE(QFile::exists(instanceLock));

    // Whose each lock is: the first line of the file names the process.
    const auto owner = [](const QString &APath) {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : qint64(0);
    };
    Second.setProcessEnvironment(Environment(QStringLiteral("offscreen")));
    Second.start(Program(), {});
    ASSERT_TRUE(Second.waitForStarted(10000));
    const QDeadlineTimer taken(60000);
    while ((owner(DataFolderLock()) != Second.processId() || owner(instanceLock) != Second.processId())
           && Second.state() == QProcess::Running && !taken.hasExpired())
        Second.waitForFinished(100);
    EXPECT_EQ(Second.state(), QProcess::Running) << Second.readAllStandardError().toStdString();
    EXPECT_EQ(owner(DataFolderLock()), Second.processId());
    EXPECT_EQ(owner(instanceLock), Second.processId());
}
