/*
 * Gives the test servers their common tools: running a helper program to its end, finding a
 * loopback port, checking whether one is being listened on, writing files, and making certificates
 * and random data. Long-running servers are started in a process group of their own and stopped
 * through that group; the two functions for this belong together. Failures are reported through
 * return values, in several functions with a text in AError.
 */
#include "TestServerSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testserver {

bool RunningInCI()
{
    return qgetenv("CI") == "true";
}

bool Run(const QString &AProgram, const QStringList &AArgs, const QByteArray &AInput, QString &AError)
{
    QProcess p;
    p.start(AProgram, AArgs);
    if (!p.waitForStarted(10000)) {
        AError = AProgram + QStringLiteral(" did not start");
        return false;
    }
    if (!AInput.isEmpty())
        p.write(AInput);
    // Tells a program that reads its input that nothing more will come; otherwise it could wait
    // until the timeout.
    p.closeWriteChannel();
    // The exit status and code mean something only after the process has finished, so the wait
    // comes first. A process still running after 60 seconds is killed when p is destroyed.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        AError = AProgram + QLatin1Char(' ') + AArgs.join(QLatin1Char(' ')) + QStringLiteral(": ")
                 + QString::fromUtf8(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The port is
// free again once the socket closes, so the caller must expect that someone else may take it.
// Returns 0 on failure.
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

bool Listening(quint16 APort)
{
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString wanted = QStringLiteral("0100007F:%1").arg(APort, 4, 16, QLatin1Char('0')).toUpper();
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QStringList cols = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        // Column 1 is the local address and column 3 the state, where 0A means listening. The
        // state matters because accepted connections show the same local address. A socket bound
        // to all addresses does not match.
        if (cols.size() > 3 && cols[1].toUpper() == wanted && cols[3] == QLatin1String("0A"))
            return true;
    }
    return false;
}

bool WriteFile(const QString &APath, const QByteArray &AData, QString &AError)
{
    QFile f(APath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(AData) != AData.size()) {
        AError = QStringLiteral("cannot write ") + APath;
        return false;
    }
    return true;
}

QByteArray ReadFile(const QString &APath)
{
    QFile f(APath);
    // A file that cannot be opened and an empty one look the same to the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray RandomBytes(int ASize)
{
    QByteArray bytes(ASize, '\0');
    for (int i = 0; i < ASize; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QString RandomText(int ALength)
{
    QString text;
    for (int i = 0; i < ALength; ++i)
        text += QLatin1Char(
            "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"[QRandomGenerator::global()->bounded(56)]);
    return text;
}

// Makes the authority, a second unrelated authority, a server key with its request, and finally
// the certificate signed by the first authority. ACerts is filled in only when all of it worked.
bool MakeCertificates(const QTemporaryDir &ADir, const QString &ACaName, TCertificates &ACerts, QString &AError)
{
    const QString ca = ADir.filePath(QStringLiteral("ca.crt"));
    const QString caKey = ADir.filePath(QStringLiteral("ca.key"));
    const QString other = ADir.filePath(QStringLiteral("other.crt"));
    const QString otherKey = ADir.filePath(QStringLiteral("other.key"));
    const QString key = ADir.filePath(QStringLiteral("server.key"));
    const QString csr = ADir.filePath(QStringLiteral("server.csr"));
    const QString crt = ADir.filePath(QStringLiteral("server.crt"));
    const QString ext = ADir.filePath(QStringLiteral("server.ext"));
    // Names both the address and localhost, so a client may connect by either and still find a
    // matching certificate.
    if (!WriteFile(ext,
                   "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                   "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n",
                   AError))
        return false;
    const QString openssl = QStringLiteral("openssl");
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The chain stops at the first failure and AError keeps that one's text. Signing comes last
    // because it needs the authority's key and the request.
    if (!Run(openssl,
             QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                 + QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), ca, QStringLiteral("-days"),
                               QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + ACaName,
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
    ACerts.CaFile = ca;
    ACerts.OtherCaFile = other;
    ACerts.CertFile = crt;
    ACerts.KeyFile = key;
    return true;
}

// Returns without waiting for the start, so callers check waitForStarted themselves. Without
// AEnvironment the child inherits the environment of the test program.
std::unique_ptr<QProcess> StartGrouped(const QString &AProgram, const QStringList &AArgs,
                                       QProcess::ProcessChannelMode AChannels, const QProcessEnvironment *AEnvironment)
{
    auto p = std::make_unique<QProcess>();
    if (AEnvironment)
        p->setProcessEnvironment(*AEnvironment);
    p->setProcessChannelMode(AChannels);
    // Runs in the child between fork and exec. setpgid makes the child the leader of a group
    // numbered like its own pid, which StopGrouped relies on. The death signal is tied to the
    // thread that started the child, so that thread must live as long as the server is needed.
    p->setChildProcessModifier([] {
        // The server and its sessions end with the test program, whatever ends it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
    });
    p->start(AProgram, AArgs);
    return p;
}

void StopGrouped(std::unique_ptr<QProcess> &AProcess)
{
    if (!AProcess)
        return;
    // Taken before the wait, since processId returns 0 once the process has ended. A negative pid
    // addresses the whole group; the check for 0 matters because kill with 0 would hit the test
    // program's own group.
    const qint64 pid = AProcess->processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGTERM);
    // The group gets five seconds to end on SIGTERM before SIGKILL forces it.
    if (!AProcess->waitForFinished(5000)) {
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        AProcess->waitForFinished(5000);
    }
    // Clears the caller's pointer, so a repeated call returns at once.
    AProcess.reset();
}

} // namespace testserver
