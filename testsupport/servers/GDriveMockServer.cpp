/*
 * Issues a throwaway certificate authority and server certificate, starts the Python mock server
 * with them and points the program's process-wide Google Drive and service addresses at it. The
 * base address means nothing until Start has succeeded, because the port comes from the server's
 * first output line. From then on test and server share two files in the temporary folder: the
 * scenario, replaced whole, and the request log, read back on demand. The destructor stops the
 * process and resets the shared hooks. Free functions cover the interface texts, a browser-like
 * request and query parameters.
 */
#include "GDriveMockServer.h"

#include "Googledrivefilestorage.h"
#include "Remotestorageclient.h"
#include "RestclientHttp.h"
#include "bindings/Guitransl.h"
#include "shell/core/Languages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace gdrivetest {

namespace {

QString ScriptPath()
{
    return QString::fromUtf8(TREVIO_TEST_SERVERS_DIR "/mock_google.py");
}

} // namespace

TMockGoogle::TMockGoogle() = default;

TMockGoogle::~TMockGoogle()
{
    // The hooks below belong to the whole program, not to this object; if they kept their values,
    // a later test would go on calling a port that no longer answers.
    Stop();
    Remotefilestorage::ResetGoogleDriveAddresses();
    Remotefilestorage::SetGoogleDriveErrorFolder(QString());
    Remotestorageclient::SetServiceUrl(QString());
    Restclient::SetTrustedCertificatesFile(QString());
}

// Runs in the temporary folder, so the bare file names in the arguments land there and one call
// can pick up what an earlier one wrote.
bool TMockGoogle::RunOpenssl(const QStringList &AArgs)
{
    QProcess openssl;
    openssl.setWorkingDirectory(FDir.path());
    openssl.start(QStringLiteral("openssl"), AArgs);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        // A timeout leaves openssl running, so it is killed and waited for before the QProcess
        // goes away; if it never started, there is nothing to kill.
        if (openssl.state() != QProcess::NotRunning) {
            openssl.kill();
            openssl.waitForFinished();
        }
        Error = QStringLiteral("openssl %1 failed: %2")
                    .arg(AArgs.value(0), QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    return true;
}

bool TMockGoogle::Start()
{
    FDir.write(QStringLiteral("server.ext"),
               "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
               "extendedKeyUsage=serverAuth\n");
    // -nodes leaves the keys unencrypted; otherwise openssl would ask for a passphrase that nobody
    // here can type.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    if (!RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                    + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                  QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                  QStringLiteral("-subj"), QStringLiteral("/CN=Trevio Test CA")}))
        return false;
    if (!RunOpenssl(QStringList{QStringLiteral("req")} + ec
                    + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                  QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=127.0.0.1")}))
        return false;
    // Signs the request with the authority, so it needs the files of both calls before it.
    if (!RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-extfile"), QStringLiteral("server.ext")}))
        return false;

    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        Error = QStringLiteral("python3 not found");
        return false;
    }
    FProcess = std::make_unique<QProcess>();
    // Keeping stderr apart means a Python warning cannot end up in front of the port line, and the
    // text can still be quoted in Error.
    FProcess->setProcessChannelMode(QProcess::SeparateChannels);
    FProcess->start(python,
                    {ScriptPath(), FDir.file(QStringLiteral("server.pem")), FDir.file(QStringLiteral("server.key")),
                     FDir.file(QStringLiteral("requests.jsonl")), FDir.file(QStringLiteral("scenario.json"))});
    if (!FProcess->waitForStarted(30000)) {
        Error = QStringLiteral("the mock server did not start");
        return false;
    }
    QByteArray line;
    // One read may bring just part of the line, for example "PO" and then "RT 40123\n", so the
    // pieces are joined until a newline arrives. The wait also fails when the server exits early.
    while (!line.contains('\n')) {
        if (!FProcess->waitForReadyRead(120000)) {
            Error = QStringLiteral("the mock server gave no port: ")
                    + QString::fromLocal8Bit(FProcess->readAllStandardError());
            return false;
        }
        line += FProcess->readAllStandardOutput();
    }
    if (!line.startsWith("PORT ")) {
        Error = QStringLiteral("unexpected first line of the mock server: ") + QString::fromUtf8(line);
        return false;
    }
    // "PORT 40123\n" loses its five leading characters and the newline, which leaves 40123.
    FPort = line.mid(5).trimmed().toInt();

    // BaseUrl needs FPort, so the hooks come last. A Start that failed further up has changed none
    // of them.
    Restclient::SetTrustedCertificatesFile(CaFile());
    Remotefilestorage::TGoogleDriveAddresses addresses;
    addresses.AuthorizationEndpoint = BaseUrl() + QStringLiteral("/o/oauth2/auth");
    addresses.AccessTokenEndpoint = BaseUrl() + QStringLiteral("/o/oauth2/token");
    addresses.TokenHost = BaseUrl();
    addresses.OAuthBase = BaseUrl() + QStringLiteral("/o/oauth2");
    addresses.DriveBase = BaseUrl() + QStringLiteral("/drive/v3");
    addresses.UploadBase = BaseUrl() + QStringLiteral("/upload/drive/v3");
    Remotefilestorage::SetGoogleDriveAddresses(addresses);
    Remotefilestorage::SetGoogleDriveErrorFolder(ErrorFolder());
    const QString service = BaseUrl() + QStringLiteral("/programs/remotestorage/server.php");
    Remotestorageclient::SetServiceUrl(service);
    // The client object has a ServiceUrl of its own, which is set along with the static one.
    Remotestorageclient::RemoteStorageClient()->ServiceUrl = service;
    return true;
}

void TMockGoogle::Stop()
{
    // Makes a second call harmless: a test may stop the server itself before the destructor does
    // so again.
    if (!FProcess)
        return;
    // Closing its input ends the server; a kill is the fallback.
    FProcess->closeWriteChannel();
    if (!FProcess->waitForFinished(10000)) {
        FProcess->kill();
        FProcess->waitForFinished(10000);
    }
    FProcess.reset();
}

QString TMockGoogle::BaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(FPort);
}

QString TMockGoogle::ErrorFolder() const
{
    return FDir.file(QStringLiteral("errors"));
}

QString TMockGoogle::CaFile() const
{
    return FDir.file(QStringLiteral("ca.pem"));
}

// QSaveFile writes to a temporary file and renames it on commit, so a server reading at that
// moment gets the old scenario or the new one, not a half-written one.
void TMockGoogle::SetScenario(const QJsonObject &AScenario)
{
    QSaveFile file(FDir.file(QStringLiteral("scenario.json")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(AScenario).toJson());
        file.commit();
    }
}

QList<QJsonObject> TMockGoogle::Requests() const
{
    QList<QJsonObject> requests;
    const QByteArray text = FDir.read(QStringLiteral("requests.jsonl"));
    // The newline after the last request yields an empty piece, which is skipped. A line that is
    // not valid JSON comes back as an empty object.
    for (const QByteArray &line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            requests.append(QJsonDocument::fromJson(line).object());
    return requests;
}

void TMockGoogle::ClearRequests()
{
    QFile::resize(FDir.file(QStringLiteral("requests.jsonl")), 0);
}

QList<QJsonObject> TMockGoogle::RequestsTo(const QString &APath) const
{
    QList<QJsonObject> matching;
    for (const QJsonObject &request : Requests())
        if (request.value(QLatin1String("path")).toString() == APath)
            matching.append(request);
    return matching;
}

void LoadInterfaceTexts()
{
    // Set after the last step, so later calls return at once and the texts are not loaded twice.
    static bool loaded = false;
    if (loaded)
        return;
    LoadEmbeddedGUILang(0, QList<std::int32_t>{10102, 10002, 10202, 10402});
    GTL_ActivateShell(0);
    GUILanguages()->FindByCode(0)->Load();
    loaded = true;
}

THttpReply BrowserGet(int APort, const QByteArray &ATarget)
{
    THttpReply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return reply;
    // Limits each recv to 120 seconds, not the whole exchange.
    timeval timeout{120, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(APort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return reply;
    }
    const QByteArray request = "GET " + ATarget + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(APort)
                               + "\r\nUser-Agent: TestBrowser\r\nAccept: text/html\r\n\r\n";
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray all;
    char buffer[4096];
    // Content-Length is not looked at: the reply ends when the other side closes the connection,
    // or on an error or timeout.
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        all.append(buffer, qsizetype(n));
    }
    ::close(fd);
    // The first blank line parts headers from body, and 4 is the length of its two line ends.
    // Without one, everything received counts as headers.
    const qsizetype split = all.indexOf("\r\n\r\n");
    reply.Headers = split < 0 ? all : all.left(split);
    reply.Body = split < 0 ? QByteArray() : all.mid(split + 4);
    // "HTTP/1.1 302 Found" splits at the spaces, and its second piece gives 302. An empty reply
    // leaves the status at 0.
    const QList<QByteArray> status = reply.Headers.left(reply.Headers.indexOf('\r')).split(' ');
    reply.Status = status.size() > 1 ? status.at(1).toInt() : 0;
    return reply;
}

QString QueryValue(const QString &AUrl, const QString &AName)
{
    // Percent escapes are resolved, so "a%2Fb" gives "a/b". A name that does not occur gives an
    // empty string.
    return QUrlQuery(QUrl(AUrl)).queryItemValue(AName, QUrl::FullyDecoded);
}

} // namespace gdrivetest
