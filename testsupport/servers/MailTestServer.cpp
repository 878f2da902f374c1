/*
 * Runs a dovecot POP3 server and a Python SMTP server over one shared Maildir, once per test
 * program. The first request for the instance checks the installed programs, then prepares
 * certificates, folders, owner and login data before either server starts, since both take these
 * through their configuration or arguments. Mail sent over SMTP lands in the Maildir that POP3
 * reads, and tests can also place, list and delete message files there directly. What the servers
 * saw is read back from their log files. A googletest environment stops both servers after the
 * last test.
 */
#include "MailTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace mailtest {

using namespace testserver;

namespace {

const char *const DovecotProgram = "/usr/sbin/dovecot";
const char *const PythonProgram = "/usr/bin/python3";

// The SMTP side: both ports log in against one user and deliver into the Maildir; every
// accepted message adds a line telling whether it came over TLS and after a login.
const char *const SmtpScript = R"PY(
import asyncio, json, mailbox, os, ssl, sys, warnings
warnings.simplefilter("ignore")
from aiosmtpd.smtp import SMTP, AuthResult

maildir, cert, key, user, password, log_path = sys.argv[1:7]
os.umask(0o022)
box = mailbox.Maildir(maildir, create=False)
log = open(log_path, "a", buffering=1)

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (getattr(auth_data, "login", None) == user.encode()
          and getattr(auth_data, "password", None) == password.encode())
    return AuthResult(success=ok, handled=False)

class Handler:
    async def handle_DATA(self, server, session, envelope):
        box.add(envelope.original_content)
        log.write(json.dumps({
            "tls": server.transport.get_extra_info("ssl_object") is not None,
            "auth": bool(session.authenticated),
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos}) + "\n")
        return "250 OK"

context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
handler = Handler()
common = dict(hostname="127.0.0.1", authenticator=authenticator, auth_required=True,
              auth_require_tls=False, decode_data=False)
loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
starttls = loop.run_until_complete(loop.create_server(
    lambda: SMTP(handler, tls_context=context, **common), "127.0.0.1", 0))
implicit = loop.run_until_complete(loop.create_server(
    lambda: SMTP(handler, **common), "127.0.0.1", 0, ssl=context))
print(starttls.sockets[0].getsockname()[1], implicit.sockets[0].getsockname()[1], flush=True)
loop.run_forever()
)PY";

// A function-local static exists from its first use, so it does not depend on the order in which
// the globals of different source files are set up.
std::unique_ptr<TMailServers> &Global()
{
    static std::unique_ptr<TMailServers> servers;
    return servers;
}

QString GlobalError;
// Stays true after a failure as well: later tests get the stored reason at once and do not wait
// through another start.
bool GlobalTried = false;

// Stops the servers when the test program ends.
class TCleanup : public ::testing::Environment
{
public:
    // Runs after the last test but before static destruction. Pointers handed out by Instance are
    // dangling from here on.
    void TearDown() override { Global().reset(); }
};
// The variable exists for its initializer, which registers the environment before main runs the
// tests. googletest takes ownership, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment *const Cleanup = ::testing::AddGlobalTestEnvironment(new TCleanup);

} // namespace

// Reports the first obstacle found. The POP3 part is checked separately because it comes in a
// package of its own, and aiosmtpd is checked by really importing it, since a file check on Python
// says nothing about its modules.
QString Unavailable()
{
    if (!QFileInfo(QString::fromLatin1(DovecotProgram)).isExecutable())
        return QStringLiteral("dovecot is not installed (scripts/install-deps.sh installs dovecot-pop3d)");
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/dovecot/pop3")))
        return QStringLiteral("the POP3 server of dovecot is not installed (dovecot-pop3d)");
    QString error;
    if (!QFileInfo(QString::fromLatin1(PythonProgram)).isExecutable()
        || !Run(QString::fromLatin1(PythonProgram), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")},
                QByteArray(), error))
        return QStringLiteral("aiosmtpd is not installed (scripts/install-deps.sh installs python3-aiosmtpd)");
    return QString();
}

TMailServers *TMailServers::Instance(QString &AError)
{
    if (!GlobalTried) {
        GlobalTried = true;
        GlobalError = Unavailable();
        if (GlobalError.isEmpty()) {
            // The constructor is private, so make_unique cannot call it. The object moves to
            // Global after Make has succeeded; otherwise its destructor stops whatever was already
            // running, such as the POP3 server when the SMTP server fails.
            std::unique_ptr<TMailServers> servers(new TMailServers());
            if (servers->Make(GlobalError))
                Global() = std::move(servers);
        }
    }
    AError = GlobalError;
    return Global().get();
}

TMailServers::~TMailServers()
{
    Stop();
}

// StopGrouped accepts null pointers, so this also works after a partial start. The destructor body
// runs before the members go, so the servers are stopped before FDir deletes their files.
void TMailServers::Stop()
{
    StopGrouped(FSmtp);
    StopGrouped(FPop3);
}

bool TMailServers::Make(QString &AError)
{
    if (!FDir.isValid()) {
        AError = QStringLiteral("no temporary folder");
        return false;
    }
    // The mail user of the POP3 server must reach the Maildir below this folder.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ExeGroup | QFileDevice::ExeOther);

    TCertificates certs;
    if (!MakeCertificates(FDir, QStringLiteral("Trevio Mail Test CA"), certs, AError))
        return false;
    // The server certificate and key are not kept here: StartSmtp and StartPop3 look for
    // server.crt and server.key in FDir, so those names must match the ones MakeCertificates uses.
    CaFile = certs.CaFile;
    OtherCaFile = certs.OtherCaFile;

    // Mail processes never run as root: as root the mailbox belongs to "nobody".
    FMailUid = geteuid();
    FMailGid = getegid();
    if (FMailUid == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody) {
            AError = QStringLiteral("no user \"nobody\" for the mailbox");
            return false;
        }
        FMailUid = nobody->pw_uid;
        FMailGid = nobody->pw_gid;
    }
    Maildir = FDir.filePath(QStringLiteral("Maildir"));
    // The empty entry is the Maildir itself. The SMTP script opens the mailbox with create=False,
    // so the folders have to exist before it starts. Without root the chown hands them to their
    // present owner and changes nothing.
    for (const char *sub : {"", "/new", "/cur", "/tmp"}) {
        const QString path = Maildir + QLatin1String(sub);
        QDir().mkpath(path);
        if (chown(QFile::encodeName(path).constData(), FMailUid, FMailGid) != 0) {
            AError = QStringLiteral("cannot hand the Maildir to the mail user");
            return false;
        }
    }

    // The POP3 server records each session's commands under the user's home.
    Home = FDir.filePath(QStringLiteral("home"));
    // rawlog records a session only if the dovecot.rawlog folder already exists, and it writes as
    // the mail user, hence the chown.
    for (const QString &path : {Home, Home + QStringLiteral("/dovecot.rawlog")}) {
        QDir().mkpath(path);
        if (chown(QFile::encodeName(path).constData(), FMailUid, FMailGid) != 0) {
            AError = QStringLiteral("cannot hand the home folder to the mail user");
            return false;
        }
    }

    User = QStringLiteral("tester");
    // RandomText yields letters and digits only, so the password needs no escaping in the
    // colon-separated passwd file.
    Password = RandomText(20);
    Address = QStringLiteral("tester@mail.example");
    // Both servers use User, Password and the Maildir, so these are set first. If the POP3 server
    // fails, the SMTP server is not tried.
    return StartPop3(AError) && StartSmtp(AError);
}

bool TMailServers::StartSmtp(QString &AError)
{
    const QString script = FDir.filePath(QStringLiteral("smtpd.py"));
    if (!WriteFile(script, SmtpScript, AError))
        return false;
    // The order of the arguments is the order in which the script unpacks sys.argv[1:7]: maildir,
    // cert, key, user, password, log path.
    FSmtp =
        StartGrouped(QString::fromLatin1(PythonProgram), {script, Maildir, FDir.filePath(QStringLiteral("server.crt")),
                                                          FDir.filePath(QStringLiteral("server.key")), User, Password,
                                                          FDir.filePath(QStringLiteral("smtp.log"))});
    if (!FSmtp->waitForStarted(10000)) {
        AError = QStringLiteral("the SMTP server did not start");
        FSmtp.reset();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    QByteArray line;
    // Ends on a full line, on the script's exit or after 120 seconds. The short waits let the
    // other two conditions be checked again and again.
    while (waited.elapsed() < 120000 && FSmtp->state() == QProcess::Running && !FSmtp->canReadLine())
        FSmtp->waitForReadyRead(200);
    if (FSmtp->canReadLine())
        line = FSmtp->readLine().trimmed();
    // The script prints the STARTTLS port first and the implicit TLS port second, for example
    // "40001 40002". No output gives a single empty piece, and toUShort turns text or a number
    // above 65535 into 0, so each of these is refused.
    const QList<QByteArray> ports = line.split(' ');
    if (ports.size() != 2 || ports[0].toUShort() == 0 || ports[1].toUShort() == 0) {
        AError = QStringLiteral("the SMTP server did not start: ")
                 + QString::fromUtf8(FSmtp->readAllStandardError()).trimmed();
        // Comes after the error text is built, because it resets the pointer that the text is read
        // from.
        StopGrouped(FSmtp);
        return false;
    }
    SmtpPort = ports[0].toUShort();
    SmtpImplicitPort = ports[1].toUShort();
    return true;
}

bool TMailServers::StartPop3(QString &AError)
{
    const QString base = FDir.filePath(QStringLiteral("dovecot"));
    QDir().mkpath(base + QStringLiteral("/run"));
    QDir().mkpath(base + QStringLiteral("/state"));
    const QString passwdFile = base + QStringLiteral("/passwd");
    // Gives a line such as "tester:{PLAIN}secret:1000:1000::/tmp/x/home::", where {PLAIN} marks
    // the password as unhashed. The same file serves as passdb, for the login, and as userdb, for
    // the uid, gid and home.
    if (!WriteFile(passwdFile,
                   QStringLiteral("%1:{PLAIN}%2:%3:%4::%5::\n")
                       .arg(User, Password)
                       .arg(FMailUid)
                       .arg(FMailGid)
                       .arg(Home)
                       .toUtf8(),
                   AError))
        return false;
    QString users;
    QString loginChroot;
    // An ordinary user can neither switch to dovecot's own accounts nor chroot, so the accounts
    // are replaced by the current one and the chroot of anvil and pop3-login is emptied. As root
    // both strings stay empty and dovecot's defaults apply.
    if (geteuid() != 0) {
        // Without root every process of the server runs as the one user there is.
        const passwd *me = getpwuid(geteuid());
        const QString name = me ? QString::fromLocal8Bit(me->pw_name) : QString();
        const group *mine = getgrgid(getegid());
        const QString groupName = mine ? QString::fromLocal8Bit(mine->gr_name) : QString();
        users = QStringLiteral("default_login_user = ") + name + QStringLiteral("\ndefault_internal_user = ") + name
                + QStringLiteral("\ndefault_internal_group = ") + groupName
                + QStringLiteral("\nservice anvil {\n  chroot =\n}\n");
        loginChroot = QStringLiteral("  chroot =\n");
    }
    // FreePort releases a port before dovecot binds it, so another process can take it in between;
    // each attempt therefore asks for a new pair.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Pop3Port = FreePort();
        Pop3ImplicitPort = FreePort();
        // The first port is already free again when the second is requested, so the kernel may
        // give the same number twice.
        if (Pop3Port == 0 || Pop3ImplicitPort == 0 || Pop3Port == Pop3ImplicitPort)
            continue;
        // A configuration of its own: its own folders and instance name, so that it meets
        // no system instance, and no system configuration at all.
        const QString crt = FDir.filePath(QStringLiteral("server.crt"));
        const QString key = FDir.filePath(QStringLiteral("server.key"));
        // The "<" before the certificate paths makes dovecot read the files. Plaintext logins are
        // allowed so that tests can log in without TLS, and the low first_valid_uid admits system
        // accounts but not root. The pop3 service passes through pop3-postlogin, where rawlog
        // starts after the login, so recorded sessions hold no password. The text is joined with +
        // and not arg(), so the percent signs of pop3_uidl_format reach dovecot unchanged.
        const QString conf =
            QStringLiteral("base_dir = ") + base + QStringLiteral("/run\n") + QStringLiteral("state_dir = ") + base
            + QStringLiteral("/state\n") + QStringLiteral("instance_name = trevio-mailtest-")
            + QString::number(getpid()) + QStringLiteral("\nlog_path = ") + base
            + QStringLiteral("/dovecot.log\n"
                             "protocols = pop3\n"
                             "listen = 127.0.0.1\n"
                             "ssl = yes\n"
                             "ssl_cert = <")
            + crt + QStringLiteral("\nssl_key = <") + key
            + QStringLiteral("\nssl_min_protocol = TLSv1.2\n"
                             "disable_plaintext_auth = no\n"
                             "auth_mechanisms = plain login\n"
                             "mail_location = maildir:")
            + Maildir
            + QStringLiteral("\nfirst_valid_uid = 1\n"
                             "first_valid_gid = 1\n")
            + users + QStringLiteral("passdb {\n  driver = passwd-file\n  args = ") + passwdFile
            + QStringLiteral("\n}\nuserdb {\n  driver = passwd-file\n  args = ") + passwdFile
            + QStringLiteral("\n}\nservice pop3-login {\n") + loginChroot
            + QStringLiteral("  inet_listener pop3 {\n    address = 127.0.0.1\n    port = ") + QString::number(Pop3Port)
            + QStringLiteral("\n  }\n  inet_listener pop3s {\n    address = 127.0.0.1\n    port = ")
            + QString::number(Pop3ImplicitPort)
            + QStringLiteral("\n    ssl = yes\n  }\n}\n"
                             "service pop3 {\n  executable = pop3 pop3-postlogin\n}\n"
                             "service pop3-postlogin {\n  executable = script-login -d rawlog\n"
                             "  unix_listener pop3-postlogin {\n  }\n}\n"
                             "protocol pop3 {\n  pop3_uidl_format = %08Xu%08Xv\n}\n");
        const QString confPath = base + QStringLiteral("/dovecot.conf");
        if (!WriteFile(confPath, conf.toUtf8(), AError))
            return false;
        // -F keeps dovecot in the foreground, so the QProcess stays tied to the master process and
        // StopGrouped can signal its group.
        FPop3 =
            StartGrouped(QString::fromLatin1(DovecotProgram), {QStringLiteral("-F"), QStringLiteral("-c"), confPath});
        if (!FPop3->waitForStarted(10000)) {
            AError = QStringLiteral("dovecot did not start");
            FPop3.reset();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        // Listening looks at the kernel's socket table, so this polling opens no connection and
        // leaves no trace in dovecot's log.
        while (waited.elapsed() < 120000 && FPop3->state() == QProcess::Running
               && !(Listening(Pop3Port) && Listening(Pop3ImplicitPort)))
            QThread::msleep(20);
        if (FPop3->state() == QProcess::Running && Listening(Pop3Port) && Listening(Pop3ImplicitPort))
            return true;
        // Quotes stderr and the last 2000 characters of dovecot's log; this has to happen before
        // StopGrouped resets FPop3.
        AError = QStringLiteral("dovecot on ports %1 and %2 did not listen: %3 %4")
                     .arg(Pop3Port)
                     .arg(Pop3ImplicitPort)
                     .arg(QString::fromUtf8(FPop3->readAllStandardError()).trimmed(),
                          QString::fromUtf8(Pop3Log()).right(2000));
        // The next attempt uses the same base and state folders, so this dovecot has to be gone
        // first.
        StopGrouped(FPop3);
    }
    return false;
}

// Deletes message files but leaves the folders, and also what dovecot keeps directly in the
// Maildir, such as its UID list.
void TMailServers::ClearMailbox() const
{
    for (const char *sub : {"/new", "/cur", "/tmp"}) {
        QDir dir(Maildir + QLatin1String(sub));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
    }
}

QStringList TMailServers::MessageFiles() const
{
    QStringList files;
    // Lists cur before new, as messages move from new to cur once a session has seen them. Within
    // a folder the order is that of the file names, which for delivered files follows AOrder.
    for (const char *sub : {"/cur", "/new"}) {
        QDir dir(Maildir + QLatin1String(sub));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
    }
    return files;
}

// Writes under tmp and then renames into new, the Maildir way, so a session cannot pick up a
// half-written message. Returns an empty string when either step fails.
QString TMailServers::Deliver(const QByteArray &AMessage, int AOrder) const
{
    static int serial = 0;
    // Order 7 on the first call in process 4321 gives "0000000007.M1P4321.trevio". The zero
    // padding makes name order equal number order, and the serial keeps two messages of the same
    // order apart.
    const QString name =
        QStringLiteral("%1.M%2P%3.trevio").arg(AOrder, 10, 10, QLatin1Char('0')).arg(++serial).arg(getpid());
    const QString tmp = Maildir + QStringLiteral("/tmp/") + name;
    const QString target = Maildir + QStringLiteral("/new/") + name;
    QString error;
    if (!WriteFile(tmp, AMessage, error) || !QFile::rename(tmp, target))
        return QString();
    return target;
}

QStringList TMailServers::SmtpLog() const
{
    // The script writes its line, unbuffered beyond the line end, before it answers "250 OK", so a
    // client that has seen the answer finds its message here. No file yet means an empty list.
    QFile f(FDir.filePath(QStringLiteral("smtp.log")));
    QStringList lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(QString::fromUtf8(line));
    return lines;
}

QList<QStringList> TMailServers::Pop3Sessions() const
{
    QList<QStringList> sessions;
    QDir dir(Home + QStringLiteral("/dovecot.rawlog"));
    // rawlog writes the client's side of a session to a file ending in .in and the server's side
    // to another, so just the former is read. The session order is that of the sorted file names.
    for (const QString &name : dir.entryList({QStringLiteral("*.in")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QStringList commands;
        for (QByteArray line : f.readAll().split('\n')) {
            line = line.trimmed();
            if (!line.isEmpty())
                commands.append(QString::fromUtf8(line));
        }
        // A session without commands still adds an empty list, so the number of sessions stays
        // right.
        sessions.append(commands);
    }
    return sessions;
}

void TMailServers::ClearPop3Sessions() const
{
    QDir dir(Home + QStringLiteral("/dovecot.rawlog"));
    // Removes the recordings of both directions but not the folder, without which rawlog would
    // stop recording.
    for (const QString &name : dir.entryList(QDir::Files))
        dir.remove(name);
}

QByteArray TMailServers::Pop3Log() const
{
    QFile f(FDir.filePath(QStringLiteral("dovecot/dovecot.log")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace mailtest
