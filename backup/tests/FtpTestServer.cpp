#include "FtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ftptest {

namespace {

const char *const VsftpdProgram = "/usr/sbin/vsftpd";
const char *const PamService = "trevio-ftptest";
const char *const UserPrefix = "trvftp";
const char *const LockFile = "/tmp/trevio-ftptest.lock";

// Runs a program to its end and succeeds just on a normal exit with code 0. A start that takes
// over 10 seconds or a run over 60 counts as failure. On failure AError gets the command line and
// the program's stderr but not AInput, so a password passed on stdin does not show up in test
// output.
bool Run(const QString &AProgram, const QStringList &AArgs, const QByteArray &AInput, QString &AError)
{
    QProcess p;
    p.start(AProgram, AArgs);
    if (!p.waitForStarted(10000))
    {
        AError = AProgram + QStringLiteral(" did not start");
        return false;
    }
    if (!AInput.isEmpty())
        p.write(AInput);
    // Closing stdin gives the child its end of file. chpasswd reads until then, so without this it
    // would wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    {
        AError = AProgram + QLatin1Char(' ') + AArgs.join(QLatin1Char(' ')) + QStringLiteral(": ")
                 + QString::fromUtf8(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

// useradd and userdel of parallel test processes take turns.
bool Locked(const QStringList &ACommand, const QByteArray &AInput, QString &AError)
{
    // Builds for example "flock -w 60 /tmp/trevio-ftptest.lock userdel NAME". flock waits up to 60
    // seconds for the lock and then passes on the exit code of the command, so Run sees a failing
    // useradd as a failure.
    QStringList args{QStringLiteral("-w"), QStringLiteral("60"), QString::fromLatin1(LockFile)};
    args += ACommand;
    return Run(QStringLiteral("flock"), args, AInput, AError);
}

// Binds to port 0, which makes the kernel pick an unused port, and reads the choice back with
// getsockname. The socket is closed again before the server binds, so the port is a candidate and
// not a reservation; Start tries again when someone else takes it first. Returns 0 on failure.
quint16 FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof(a);
    quint16 port = 0;
    if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0
        && getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// Whether something listens on 127.0.0.1:APort, read from the kernel's table (a test
// connection would start a session of its own).
bool Listening(quint16 APort)
{
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString wanted = QStringLiteral("0100007F:%1").arg(APort, 4, 16, QLatin1Char('0')).toUpper();
    for (const QByteArray &line : f.readAll().split('\n'))
    {
        const QStringList cols = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        // After simplified() the columns are slot, local address, remote address and state. State
        // 0A is LISTEN; without that test a connection that merely uses the port on its local side
        // would count as a ready server.
        if (cols.size() > 3 && cols[1].toUpper() == wanted && cols[3] == QLatin1String("0A"))
            return true;
    }
    return false;
}

// Users left by test processes that died without removing them.
void SweepStaleUsers()
{
    QFile f(QStringLiteral("/etc/passwd"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : f.readAll().split('\n'))
    {
        const QString name = QString::fromLatin1(line.left(line.indexOf(':')));
        if (!name.startsWith(QLatin1String(UserPrefix)))
            continue;
        bool ok = false;
        // The digits after the prefix are the process id of the test program that made the user:
        // "trvftp1234" belongs to process 1234. A name whose rest is not a number leaves ok false
        // and the user alone.
        const pid_t pid = static_cast<pid_t>(name.mid(int(strlen(UserPrefix))).toInt(&ok));
        // Signal 0 delivers nothing and just asks whether the process exists. Only ESRCH proves
        // that it is gone; any other error, such as EPERM, means a live owner, whose user must
        // stay.
        if (ok && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
        {
            QString error;
            Locked({QStringLiteral("userdel"), name}, QByteArray(), error);
        }
    }
}

// Owns the one pair of servers of this process. It stays null until Instance has finished a setup
// successfully, so a non-null pointer means both servers came up.
std::unique_ptr<TServers> &Global()
{
    static std::unique_ptr<TServers> servers;
    return servers;
}

QString GlobalError;
// Set on the first attempt, whatever its outcome, so a failed setup is not repeated for each test;
// GlobalError then serves the later callers.
bool GlobalTried = false;

// Stops the servers and removes the user when the test program ends.
class TCleanup : public ::testing::Environment
{
public:
    void TearDown() override
    {
        auto &servers = Global();
        if (!servers)
            return;
        // The name is copied first because reset() destroys the object that holds it. The servers
        // go before the user because userdel refuses a user who still owns running processes, and
        // a session may run as that user.
        const QString user = servers->User;
        servers.reset();
        QString error;
        Locked({QStringLiteral("userdel"), user}, QByteArray(), error);
    }
};
// Registration happens during static initialization, before the tests run. GoogleTest takes
// ownership of the object and deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment *const Cleanup = ::testing::AddGlobalTestEnvironment(new TCleanup);

} // namespace

// Returns the reason why the servers can't run, or an empty string when they can. Instance relies
// on that: an empty result is its signal to go on with the setup.
QString Unavailable()
{
    if (!QFileInfo(QString::fromLatin1(VsftpdProgram)).isExecutable())
        return QStringLiteral("vsftpd is not installed (scripts/install-deps.sh installs it)");
    if (geteuid() != 0)
        return QStringLiteral("the FTP test servers need root (a test user and chroot)");
    return QString();
}

// Just the exact text "true" counts; CI=1 or an unset variable gives false.
bool RunningInCI()
{
    return qgetenv("CI") == "true";
}

// ---------------------------------------------------------------------------------------

TVsftpd::~TVsftpd()
{
    Stop();
}

// Ends the whole process group, politely first and after 5 seconds by force. Calling it again, or
// before a start, does nothing, so the destructor can call it in any state.
void TVsftpd::Stop()
{
    if (!FProcess)
        return;
    const qint64 pid = FProcess->processId();
    // A negative id addresses the group, which has the server's pid as its id thanks to the
    // setpgid call in Start. The check for a positive pid matters: a process that has already
    // ended reports 0, and kill(0) would signal the test program's own group.
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGTERM);
    if (!FProcess->waitForFinished(5000))
    {
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        FProcess->waitForFinished(5000);
    }
    FProcess.reset();
}

// Writes the configuration, launches vsftpd and returns true once the port is listening. A server
// that starts but does not listen is stopped and tried again on a fresh port, five times at most;
// an unwritable configuration or a program that can't be started ends it at once.
bool TVsftpd::Start(bool AImplicitTls, const QString &AUser, const QString &ARoot, const QString &ACert,
                    const QString &AKey, QString &AError)
{
    Q_UNUSED(AUser);
    if (!FDir.isValid())
    {
        AError = QStringLiteral("no temporary folder");
        return false;
    }
    const QString empty = FDir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    // Mode 0755: the folder for secure_chroot_dir must be empty and not writable by the
    // unprivileged user that vsftpd switches to.
    QFile::setPermissions(empty, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                     | QFileDevice::ExeOther);
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        FPort = FreePort();
        // Several settings carry the rest of the class. background=NO keeps vsftpd as the very
        // process that QProcess watches. allow_writeable_chroot is needed because the user owns
        // ARoot, and vsftpd otherwise refuses such a chroot. log_ftp_protocol writes the lines
        // that Commands() parses. require_ssl_reuse makes a data connection resume the TLS session
        // of its control connection, so a client that opens an unrelated session fails its
        // transfer.
        QStringList conf{
            QStringLiteral("listen=YES"),
            QStringLiteral("listen_ipv6=NO"),
            QStringLiteral("listen_address=127.0.0.1"),
            QStringLiteral("listen_port=%1").arg(FPort),
            QStringLiteral("background=NO"),
            QStringLiteral("anonymous_enable=NO"),
            QStringLiteral("local_enable=YES"),
            QStringLiteral("write_enable=YES"),
            QStringLiteral("local_umask=022"),
            QStringLiteral("chroot_local_user=YES"),
            QStringLiteral("allow_writeable_chroot=YES"),
            QStringLiteral("local_root=") + ARoot,
            QStringLiteral("secure_chroot_dir=") + empty,
            QStringLiteral("pam_service_name=") + QString::fromLatin1(PamService),
            QStringLiteral("seccomp_sandbox=NO"),
            QStringLiteral("isolate=NO"),
            QStringLiteral("isolate_network=NO"),
            QStringLiteral("pasv_enable=YES"),
            QStringLiteral("pasv_address=127.0.0.1"),
            QStringLiteral("port_enable=YES"),
            QStringLiteral("connect_from_port_20=NO"),
            QStringLiteral("userlist_enable=NO"),
            QStringLiteral("xferlog_enable=YES"),
            QStringLiteral("xferlog_std_format=NO"),
            QStringLiteral("log_ftp_protocol=YES"),
            QStringLiteral("syslog_enable=NO"),
            QStringLiteral("vsftpd_log_file=") + FDir.filePath(QStringLiteral("vsftpd.log")),
            QStringLiteral("ssl_enable=YES"),
            QStringLiteral("rsa_cert_file=") + ACert,
            QStringLiteral("rsa_private_key_file=") + AKey,
            QStringLiteral("ssl_ciphers=HIGH"),
            QStringLiteral("ssl_tlsv1=YES"),
            QStringLiteral("ssl_sslv2=NO"),
            QStringLiteral("ssl_sslv3=NO"),
            QStringLiteral("require_ssl_reuse=YES"),
            QStringLiteral("allow_anon_ssl=NO"),
            QStringLiteral("strict_ssl_read_eof=NO"),
            QStringLiteral("idle_session_timeout=600"),
        };
        // ssl_enable is on in both cases. The implicit server speaks TLS from the first byte and
        // demands it for logins and data, while the other one leaves the choice to the client, so
        // one server covers plain FTP as well as explicit TLS.
        if (AImplicitTls)
            conf << QStringLiteral("implicit_ssl=YES") << QStringLiteral("force_local_logins_ssl=YES")
                 << QStringLiteral("force_local_data_ssl=YES");
        else
            conf << QStringLiteral("force_local_logins_ssl=NO") << QStringLiteral("force_local_data_ssl=NO");
        const QString confPath = FDir.filePath(QStringLiteral("vsftpd.conf"));
        QFile f(confPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        {
            AError = QStringLiteral("cannot write ") + confPath;
            return false;
        }
        f.write(conf.join(QLatin1Char('\n')).toUtf8() + '\n');
        f.close();

        // This server build loses data of TLS 1.3 connections now and then; its tests speak 1.2.
        const QString sslConf = FDir.filePath(QStringLiteral("openssl.cnf"));
        {
            QFile c(sslConf);
            c.open(QIODevice::WriteOnly | QIODevice::Truncate);
            c.write("openssl_conf = default_conf\n[default_conf]\nssl_conf = ssl_sect\n[ssl_sect]\n"
                    "system_default = system_default_sect\n[system_default_sect]\nMaxProtocol = TLSv1.2\n");
        }
        FProcess = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The setting goes into the child's environment alone, so the TLS limits of the test
        // program itself don't change.
        env.insert(QStringLiteral("OPENSSL_CONF"), sslConf);
        FProcess->setProcessEnvironment(env);
        FProcess->setProcessChannelMode(QProcess::MergedChannels);
        FProcess->setChildProcessModifier([] {
            // The server and its sessions end with the test program, whatever ends it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Makes the child the leader of a new group with its own pid as the group id. This
            // runs between fork and exec, before vsftpd can create sessions, so they all begin in
            // that group and Stop reaches them.
            setpgid(0, 0);
        });
        FProcess->start(QString::fromLatin1(VsftpdProgram), {confPath});
        if (!FProcess->waitForStarted(10000))
        {
            AError = QStringLiteral("vsftpd did not start");
            FProcess.reset();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        // Waits for the earliest of three events: the port listens, the process ends, or 10
        // seconds pass. The check after the loop finds out which one it was.
        while (waited.elapsed() < 10000 && FProcess->state() == QProcess::Running && !Listening(FPort))
            QThread::msleep(10);
        if (FProcess->state() == QProcess::Running && Listening(FPort))
            return true;
        AError = QStringLiteral("vsftpd on port %1 did not listen: %2")
                     .arg(FPort)
                     .arg(QString::fromUtf8(FProcess->readAll()).trimmed());
        Stop();
    }
    return false;
}

QByteArray TVsftpd::Log() const
{
    QFile f(FDir.filePath(QStringLiteral("vsftpd.log")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TVsftpd::Commands() const
{
    static const QRegularExpression command(QStringLiteral("FTP command: Client \"[^\"]*\", \"(.*)\"\\s*$"));
    QStringList result;
    for (const QByteArray &line : Log().split('\n'))
    {
        const QRegularExpressionMatch m = command.match(QString::fromUtf8(line));
        if (m.hasMatch())
            result << m.captured(1);
    }
    return result;
}

// ---------------------------------------------------------------------------------------

TServers *TServers::Instance(QString &AError)
{
    if (!GlobalTried)
    {
        GlobalTried = true;
        GlobalError = Unavailable();
        if (GlobalError.isEmpty())
        {
            std::unique_ptr<TServers> servers(new TServers());
            if (servers->Make(GlobalError))
                Global() = std::move(servers);
            else if (!servers->User.isEmpty())
            {
                QString ignored;
                // User is non-empty when useradd succeeded and a later step failed. The name is
                // copied and the object destroyed first, which stops a server that may already
                // run, and then the user can be removed. The error of this cleanup is dropped so
                // that GlobalError keeps the real cause.
                const QString user = servers->User;
                servers.reset();
                Locked({QStringLiteral("userdel"), user}, QByteArray(), ignored);
            }
        }
    }
    AError = GlobalError;
    return Global().get();
}

bool TServers::Make(QString &AError)
{
    if (!FDir.isValid())
    {
        AError = QStringLiteral("no temporary folder");
        return false;
    }
    // The user's chroot lies below this folder: it must be open for traversal.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    Root = FDir.filePath(QStringLiteral("root"));
    QDir().mkpath(Root);

    // Certificates: a test authority and the server's certificate for 127.0.0.1.
    const QString ca = FDir.filePath(QStringLiteral("ca.crt"));
    const QString caKey = FDir.filePath(QStringLiteral("ca.key"));
    const QString other = FDir.filePath(QStringLiteral("other.crt"));
    const QString otherKey = FDir.filePath(QStringLiteral("other.key"));
    const QString key = FDir.filePath(QStringLiteral("server.key"));
    const QString csr = FDir.filePath(QStringLiteral("server.csr"));
    const QString crt = FDir.filePath(QStringLiteral("server.crt"));
    const QString ext = FDir.filePath(QStringLiteral("server.ext"));
    {
        QFile f(ext);
        f.open(QIODevice::WriteOnly);
        f.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n");
    }
    const QString openssl = QStringLiteral("openssl");
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Four steps that stop at the first failure: the test authority, a second authority, the
    // server's key with its signing request, and the certificate signed by the first authority.
    // The second authority signs nothing, so a client that trusts it alone has no chain to the
    // server. -nodes leaves the keys without a passphrase, since nobody could type one.
    if (!Run(openssl,
             QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                 + QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), ca, QStringLiteral("-days"),
                               QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Trevio Test CA"),
                               QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                               QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
             QByteArray(), AError)
        || !Run(openssl,
                QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                    + QStringList{QStringLiteral("-keyout"), otherKey, QStringLiteral("-out"), other,
                                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=Trevio Other CA"), QStringLiteral("-addext"),
                                  QStringLiteral("basicConstraints=critical,CA:TRUE")},
                QByteArray(), AError)
        || !Run(openssl,
                QStringList{QStringLiteral("req")} + ecKey
                    + QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), csr, QStringLiteral("-subj"),
                                  QStringLiteral("/CN=127.0.0.1")},
                QByteArray(), AError)
        || !Run(openssl,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr, QStringLiteral("-CA"), ca,
                 QStringLiteral("-CAkey"), caKey, QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), crt,
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext},
                QByteArray(), AError))
        return false;
    CaFile = ca;
    OtherCaFile = other;

    // Logins go through the password database only.
    const QString pamPath = QStringLiteral("/etc/pam.d/") + QString::fromLatin1(PamService);
    const QByteArray pam = "auth required pam_unix.so\naccount required pam_unix.so\n";
    {
        QFile pamFile(pamPath);
        // The file is shared by all test processes of the machine. When it already has the right
        // content it is left alone, so a login running in a parallel process does not meet a
        // truncated file.
        const bool same = pamFile.open(QIODevice::ReadOnly) && pamFile.readAll() == pam;
        pamFile.close();
        if (!same)
        {
            if (!pamFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || pamFile.write(pam) != pam.size())
            {
                AError = QStringLiteral("cannot write ") + pamPath;
                return false;
            }
            pamFile.close();
        }
    }

    SweepStaleUsers();
    // The process id keeps parallel test programs apart and is what SweepStaleUsers later reads
    // back from the name.
    const QString user = QString::fromLatin1(UserPrefix) + QString::number(getpid());
    if (!Locked({QStringLiteral("useradd"), QStringLiteral("-M"), QStringLiteral("-d"), Root, QStringLiteral("-s"),
                 QStringLiteral("/usr/sbin/nologin"), QStringLiteral("-c"), QStringLiteral("Trevio FTP test"), user},
                QByteArray(), AError))
        return false;
    // Recorded right after useradd and before any step that can fail, because Instance deletes the
    // user of a failed setup only if this field is set.
    User = user;
    QString password;
    for (int i = 0; i < 20; ++i)
        password += QLatin1Char("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"
                                    [QRandomGenerator::global()->bounded(56)]);
    if (!Locked({QStringLiteral("chpasswd")}, (user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8(),
                AError)
        || !Run(QStringLiteral("chown"), {user, Root}, QByteArray(), AError))
        return false;
    Password = password;

    // The implicit server starts only after the plain one is up. If the second start fails, the
    // caller destroys this object, and the destructor of the first server stops it.
    return Plain.Start(false, User, Root, crt, key, AError) && Implicit.Start(true, User, Root, crt, key, AError);
}

} // namespace ftptest
