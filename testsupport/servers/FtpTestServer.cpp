#include "FtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ftptest {

using namespace testserver;

namespace {

const char *const VsftpdProgram = "/usr/sbin/vsftpd";
const char *const PamService = "trevio-ftptest";
// The process id follows the prefix, as in trvftp1234. SweepStaleUsers parses it back out of the
// name, so this and the name built in Make must agree.
const char *const UserPrefix = "trvftp";
const char *const LockFile = "/tmp/trevio-ftptest.lock";

// useradd and userdel of parallel test processes take turns.
bool Locked(const QStringList &ACommand, const QByteArray &AInput, QString &AError)
{
    // Gives for example "flock -w 60 /tmp/trevio-ftptest.lock userdel trvftp1234". When the lock
    // is not had within 60 seconds, flock fails without running the command.
    QStringList args{QStringLiteral("-w"), QStringLiteral("60"), QString::fromLatin1(LockFile)};
    args += ACommand;
    return Run(QStringLiteral("flock"), args, AInput, AError);
}

// Users left by test processes that died without removing them.
void SweepStaleUsers()
{
    QFile f(QStringLiteral("/etc/passwd"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The piece after the file's last newline gives an empty name, which the prefix test
        // drops.
        const QString name = QString::fromLatin1(line.left(line.indexOf(':')));
        if (!name.startsWith(QLatin1String(UserPrefix)))
            continue;
        bool ok = false;
        // "trvftp1234" gives 1234. An account that only shares the prefix, such as "trvftpx",
        // leaves ok false and is kept.
        const pid_t pid = static_cast<pid_t>(name.mid(int(strlen(UserPrefix))).toInt(&ok));
        // Signal 0 only asks whether the process exists. ESRCH alone means it is gone; another
        // error, such as EPERM, comes from a living process whose user must stay. The pid > 0 test
        // matters because kill takes 0 and negative numbers as process groups.
        if (ok && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) {
            QString error;
            // A failure is ignored here: the account then stays for a later sweep.
            Locked({QStringLiteral("userdel"), name}, QByteArray(), error);
        }
    }
}

std::unique_ptr<TServers> &Global()
{
    static std::unique_ptr<TServers> servers;
    return servers;
}

QString GlobalError;
// Set before the attempt, so a failed start is not repeated for every test; later calls get the
// same GlobalError.
bool GlobalTried = false;

// Stops the servers and removes the user when the test program ends.
class TCleanup : public ::testing::Environment
{
public:
    void TearDown() override
    {
        auto &servers = Global();
        // Null when no test asked for the servers or when Make failed; in that case Instance has
        // already removed the user.
        if (!servers)
            return;
        // The name is copied because reset destroys its owner. The servers go first, since userdel
        // refuses a user who still has running processes.
        const QString user = servers->User;
        servers.reset();
        QString error;
        Locked({QStringLiteral("userdel"), user}, QByteArray(), error);
    }
};
// Registered during static initialization, so before the tests run; googletest takes ownership of
// the object.
[[maybe_unused]] ::testing::Environment *const Cleanup = ::testing::AddGlobalTestEnvironment(new TCleanup);

} // namespace

QString Unavailable()
{
    if (!QFileInfo(QString::fromLatin1(VsftpdProgram)).isExecutable())
        return QStringLiteral("vsftpd is not installed (scripts/install-deps.sh installs it)");
    // Root is needed for useradd, chpasswd, chown and the file below /etc/pam.d as well.
    if (geteuid() != 0)
        return QStringLiteral("the FTP test servers need root (a test user and chroot)");
    return QString();
}

// ---------------------------------------------------------------------------------------

TVsftpd::~TVsftpd()
{
    Stop();
}

void TVsftpd::Stop()
{
    // Also reached from the destructor with a null FProcess, when Start was never called or vsftpd
    // could not be launched.
    StopGrouped(FProcess);
}

bool TVsftpd::Start(bool AImplicitTls, const QString &AUser, const QString &ARoot, const QString &ACert,
                    const QString &AKey, QString &AError, const QStringList &AExtra)
{
    Q_UNUSED(AUser);
    if (!FDir.isValid()) {
        AError = QStringLiteral("no temporary folder");
        return false;
    }
    // For secure_chroot_dir vsftpd wants an empty folder that the FTP user cannot write to, hence
    // mode 755 with this process as the owner.
    const QString empty = FDir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    QFile::setPermissions(empty, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                     | QFileDevice::ExeOther);
    // FreePort yields only a number, so another process can take the port before vsftpd binds it.
    // Each further attempt picks a new port; a file that cannot be written or a program that
    // cannot be launched ends the loop at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        FPort = FreePort();
        // background=NO keeps vsftpd as the direct child, so the state of FProcess is the server's
        // own. log_ftp_protocol takes effect only with xferlog_std_format=NO, and Commands depends
        // on the lines it writes.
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
        // Because ssl_enable is on in both cases, the second branch accepts clear text logins and
        // also AUTH TLS; the first refuses logins and data without TLS.
        if (AImplicitTls)
            conf << QStringLiteral("implicit_ssl=YES") << QStringLiteral("force_local_logins_ssl=YES")
                 << QStringLiteral("force_local_data_ssl=YES");
        else
            conf << QStringLiteral("force_local_logins_ssl=NO") << QStringLiteral("force_local_data_ssl=NO");
        // Added last, because vsftpd keeps the later value of a setting given twice.
        conf << AExtra;
        const QString confPath = FDir.filePath(QStringLiteral("vsftpd.conf"));
        QFile f(confPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            AError = QStringLiteral("cannot write ") + confPath;
            return false;
        }
        f.write(conf.join(QLatin1Char('\n')).toUtf8() + '\n');
        f.close();

        // This server build loses data of TLS 1.3 connections now and then; its tests speak 1.2.
        const QString sslConf = FDir.filePath(QStringLiteral("openssl.cnf"));
        {
            // The inner scope closes the file, so its text is written out before vsftpd reads it.
            QFile c(sslConf);
            c.open(QIODevice::WriteOnly | QIODevice::Truncate);
            c.write("openssl_conf = default_conf\n[default_conf]\nssl_conf = ssl_sect\n[ssl_sect]\n"
                    "system_default = system_default_sect\n[system_default_sect]\nMaxProtocol = TLSv1.2\n");
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set for the child only; the TLS of the test program itself keeps its usual limits.
        env.insert(QStringLiteral("OPENSSL_CONF"), sslConf);
        FProcess = StartGrouped(QString::fromLatin1(VsftpdProgram), {confPath}, QProcess::MergedChannels, &env);
        if (!FProcess->waitForStarted(10000)) {
            AError = QStringLiteral("vsftpd did not start");
            FProcess.reset();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        // A vsftpd that cannot bind its port exits, which ends the wait long before the two
        // minutes.
        while (waited.elapsed() < 120000 && FProcess->state() == QProcess::Running && !Listening(FPort))
            QThread::msleep(10);
        // Listening alone is not enough: if another program took the port, it answers there while
        // this vsftpd has already ended.
        if (FProcess->state() == QProcess::Running && Listening(FPort))
            return true;
        AError = QStringLiteral("vsftpd on port %1 did not listen: %2")
                     .arg(FPort)
                     .arg(QString::fromUtf8(FProcess->readAll()).trimmed());
        Stop();
    }
    return false;
}

namespace {

// The processes below APid, read from /proc.
QList<qint64> Descendants(qint64 APid)
{
    // The kernel lists direct children separated by spaces, so the recursion is what reaches
    // deeper processes. A process already gone cannot be opened and adds nothing.
    QList<qint64> result;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(APid));
    if (!children.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &text : children.readAll().split(' ')) {
        bool ok = false;
        const qint64 child = text.trimmed().toLongLong(&ok);
        if (ok && child > 0)
            result << child << Descendants(child);
    }
    return result;
}

} // namespace

void TVsftpd::DropSessions()
{
    if (!FProcess || FProcess->state() != QProcess::Running)
        return;
    // Each session is a process of its own below the listening one; its connection is closed
    // once the process has ended.
    const QList<qint64> sessions = Descendants(FProcess->processId());
    // The list is complete before the first kill: children of a killed process get a new parent
    // and could no longer be found below the server.
    for (const qint64 pid : sessions)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    const auto ended = [](qint64 APid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        // The program name stands in parentheses and may itself contain spaces or ")", so the last
        // ")" is sought. In "1234 (vsftpd) Z 1" the state is two characters after it. A zombie
        // counts as ended, since its connections are already closed.
        const qsizetype close = text.lastIndexOf(')');
        return close < 0 || text.mid(close + 2, 1) == "Z";
    };
    // One limit of 30 seconds covers all sessions together; after it the method returns even if
    // one is still there.
    QElapsedTimer waited;
    waited.start();
    for (const qint64 pid : sessions)
        while (!ended(pid) && waited.elapsed() < 30000)
            QThread::msleep(5);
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
    for (const QByteArray &line : Log().split('\n')) {
        const QRegularExpressionMatch m = command.match(QString::fromUtf8(line));
        if (m.hasMatch())
            result << m.captured(1);
    }
    return result;
}

// ---------------------------------------------------------------------------------------

TServers *TServers::Instance(QString &AError)
{
    if (!GlobalTried) {
        GlobalTried = true;
        GlobalError = Unavailable();
        if (GlobalError.isEmpty()) {
            std::unique_ptr<TServers> servers(new TServers());
            // Only a complete set becomes global; until then the local pointer owns it.
            if (servers->Make(GlobalError))
                Global() = std::move(servers);
            else if (!servers->User.isEmpty()) {
                // A User already set means useradd succeeded before a later step failed, so the
                // account is removed here. The separate error string keeps GlobalError at the
                // first cause.
                QString ignored;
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
    if (!FDir.isValid()) {
        AError = QStringLiteral("no temporary folder");
        return false;
    }
    // The user's chroot lies below this folder: it must be open for traversal.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    Root = FDir.filePath(QStringLiteral("root"));
    QDir().mkpath(Root);

    // Certificates: a test authority and the server's certificate for 127.0.0.1.
    TCertificates certs;
    if (!MakeCertificates(FDir, QStringLiteral("Trevio Test CA"), certs, AError))
        return false;
    CaFile = certs.CaFile;
    OtherCaFile = certs.OtherCaFile;
    CertFile = certs.CertFile;
    KeyFile = certs.KeyFile;

    // Logins go through the password database only.
    const QString pamPath = QStringLiteral("/etc/pam.d/") + QString::fromLatin1(PamService);
    const QByteArray pam = "auth required pam_unix.so\naccount required pam_unix.so\n";
    {
        QFile pamFile(pamPath);
        // A file that already has this text is not rewritten, so a parallel test process does not
        // find it truncated during a login.
        const bool same = pamFile.open(QIODevice::ReadOnly) && pamFile.readAll() == pam;
        pamFile.close();
        if (!same) {
            if (!pamFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || pamFile.write(pam) != pam.size()) {
                AError = QStringLiteral("cannot write ") + pamPath;
                return false;
            }
            pamFile.close();
        }
    }

    SweepStaleUsers();
    const QString user = QString::fromLatin1(UserPrefix) + QString::number(getpid());
    // The nologin shell does not bar FTP logins, because the PAM service above has no check of the
    // shell. -M leaves the folder alone, which mkpath has already made.
    if (!Locked({QStringLiteral("useradd"), QStringLiteral("-M"), QStringLiteral("-d"), Root, QStringLiteral("-s"),
                 QStringLiteral("/usr/sbin/nologin"), QStringLiteral("-c"), QStringLiteral("Trevio FTP test"), user},
                QByteArray(), AError))
        return false;
    // Set as soon as the account exists, since Instance decides by it whether there is a user to
    // remove.
    User = user;
    const QString password = RandomText(20);
    // chpasswd reads "user:password" lines from its input. Root was created by the root user, so
    // without the chown the test user could not write there.
    if (!Locked({QStringLiteral("chpasswd")}, (user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8(), AError)
        || !Run(QStringLiteral("chown"), {user, Root}, QByteArray(), AError))
        return false;
    Password = password;

    // If the implicit server fails, Instance destroys the whole object, which also stops the plain
    // one.
    return Plain.Start(false, User, Root, certs.CertFile, certs.KeyFile, AError)
           && Implicit.Start(true, User, Root, certs.CertFile, certs.KeyFile, AError);
}

} // namespace ftptest
