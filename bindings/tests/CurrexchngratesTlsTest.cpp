// The bank's tables over HTTPS from a server whose certificate no trusted authority signed:
// the download refuses it before a request is sent.

#include "base/Clock.h"
#include "base/Exception.h"
#include "bindings/Currexchngrates.h"
#include "bindings/ModuleLoader.h"
#include "testsupport/NbpFixtures.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <csignal>
#include <memory>

using namespace Currexchngrates;

namespace {

// Day zero of the dates that the rate functions take as a double: 5 January 2023 is day 44931.
const QDate KEpoch(1899, 12, 30);

// Serves a folder over HTTPS on 127.0.0.1 with a certificate of the test's own authority,
// which the download does not trust; writes one line per request it answers.
const char *const KServerScript = R"(
import http.server, os, ssl, sys
os.chdir(sys.argv[1])
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        sys.stdout.write("REQUEST " + self.requestline + "\n")
        sys.stdout.flush()
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[2], sys.argv[3])
server.socket = context.wrap_socket(server.socket, server_side=True)
sys.stdout.write("PORT %d\n" % server.server_address[1])
sys.stdout.flush()
server.serve_forever()
)";

// Owns a temporary folder with the bank's files and certificates, and the Python process that
// serves them. Start has to succeed before Base and Output are used, because they need the port
// and the process that it sets up.
class THttpsBank
{
public:
    // Stops the server while its folder still exists. FProcess is null when Start failed before
    // creating it.
    ~THttpsBank()
    {
        if (FProcess) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }

    // False with AError when the server cannot be made.
    bool Start(QString &AError)
    {
        if (!FDir.isValid()) {
            AError = QStringLiteral("no temporary folder");
            return false;
        }
        // A subfolder is served, so the keys and certificates in the folder above it are not
        // published with the tables.
        const QString files = FDir.filePath(QStringLiteral("bank"));
        QDir().mkpath(files);
        Write(files + QStringLiteral("/dir.txt"), "a001z230102\r\na002z230103\r\n");
        // A valid table, so that a download which accepted the certificate would fill the table
        // and fail the check for zero currencies.
        Write(files + QStringLiteral("/a002z230103.xml"),
              QByteArray::fromStdString(testsupport::NbpTableA("002/A/NBP/2023", "2023-01-03")));
        if (!MakeCertificate(AError))
            return false;
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) {
            AError = QStringLiteral("python3 not found");
            return false;
        }
        FProcess = std::make_unique<QProcess>();
        // Python's errors go to the test's own error output, which leaves standard output to the
        // PORT and REQUEST lines that are parsed here.
        FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs in the child before Python starts and asks Linux to kill it when its parent dies.
        // Without it a crashed test, which never reaches the destructor, would leave the server
        // running.
        FProcess->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        FProcess->start(python,
                        {QStringLiteral("-c"), QString::fromLatin1(KServerScript), files,
                         FDir.filePath(QStringLiteral("server.crt")), FDir.filePath(QStringLiteral("server.key"))});
        QElapsedTimer waited;
        waited.start();
        // Output may arrive in pieces, so it is gathered until the first line is complete or two
        // minutes have passed.
        while (waited.elapsed() < 120000 && !FOutput.contains('\n')) {
            FProcess->waitForReadyRead(100);
            FOutput += FProcess->readAllStandardOutput();
        }
        // The script binds to port 0, lets the system pick a free port and reports it: "PORT
        // 40123" splits into two items and gives 40123. Anything else, such as no output, counts
        // as a failed start.
        const QList<QByteArray> first = FOutput.left(FOutput.indexOf('\n')).split(' ');
        if (first.size() != 2 || first[0] != "PORT") {
            AError = QStringLiteral("the HTTPS server did not start: ") + QString::fromUtf8(FOutput);
            return false;
        }
        FPort = first[1].toInt();
        // Drops the PORT line, so that what Output returns later comes from requests.
        FOutput.clear();
        // toInt gives 0 for text that is no number, and that is a failure too.
        return FPort > 0;
    }

    QByteArray Base() const { return "https://127.0.0.1:" + QByteArray::number(FPort) + "/"; }

    // What the server has written since it started listening.
    QByteArray Output()
    {
        // Allows up to 200 ms for a line still on its way. Output accumulates, so a second call
        // returns the earlier lines as well.
        FProcess->waitForReadyRead(200);
        FOutput += FProcess->readAllStandardOutput();
        return FOutput;
    }

private:
    static void Write(const QString &APath, const QByteArray &AData)
    {
        QFile f(APath);
        if (f.open(QIODevice::WriteOnly))
            f.write(AData);
    }

    // Runs the openssl tool from the search path. It succeeds only when the tool ended normally
    // with exit code 0; otherwise AError gets the arguments and what the tool wrote to its error
    // output.
    bool Openssl(const QStringList &AArgs, QString &AError)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), AArgs);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            AError = QStringLiteral("openssl %1: %2")
                         .arg(AArgs.join(QLatin1Char(' ')), QString::fromUtf8(p.readAllStandardError()));
            return false;
        }
        return true;
    }

    // An authority of the test's own and a certificate for 127.0.0.1 that it signed.
    bool MakeCertificate(QString &AError)
    {
        const QString ext = FDir.filePath(QStringLiteral("server.ext"));
        Write(ext, "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n");
        // With -nodes the keys are stored without a passphrase, so neither openssl nor the Python
        // server has to ask for one.
        const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        auto path = [this](const char *AName) { return FDir.filePath(QLatin1String(AName)); };
        // The order matters: the authority's key and certificate come first, then the server's key
        // and signing request, and the last step signs that request with the files of the first
        // two. The && chain stops at the first failure and keeps its error text.
        return Openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                           + QStringList{QStringLiteral("-keyout"), path("ca.key"), QStringLiteral("-out"),
                                         path("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                         QStringLiteral("-subj"), QStringLiteral("/CN=Trevio Test Bank CA"),
                                         QStringLiteral("-addext"),
                                         QStringLiteral("basicConstraints=critical,CA:TRUE")},
                       AError)
               && Openssl(QStringList{QStringLiteral("req")} + ecKey
                              + QStringList{QStringLiteral("-keyout"), path("server.key"), QStringLiteral("-out"),
                                            path("server.csr"), QStringLiteral("-subj"),
                                            QStringLiteral("/CN=127.0.0.1")},
                          AError)
               && Openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"),
                           QStringLiteral("-CA"), path("ca.crt"), QStringLiteral("-CAkey"), path("ca.key"),
                           QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), path("server.crt"),
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext},
                          AError);
    }

    // Declared before the process, so it is destroyed, and the folder removed, after it.
    QTemporaryDir FDir;
    std::unique_ptr<QProcess> FProcess;
    QByteArray FOutput;
    int FPort = 0;
};

class CurrexchngratesTls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath("currexrates.dll").toUtf8());
        CER_DeleteAllTables();
        Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
        QString error;
        // A fatal failure here skips the test body, while TearDown still runs.
        ASSERT_TRUE(FBank.Start(error)) << error.toStdString();
        SetBankAddress(FBank.Base());
        // Generous, because a short limit could end in the time-out message instead of the
        // certificate one that the tests look for.
        SetDownloadTimeLimitMs(120000);
    }
    void TearDown() override
    {
        SetBankAddress(QByteArray());
        SetDownloadTimeLimitMs(0);
        Clock::Release();
        CER_DeleteAllTables();
    }

    THttpsBank FBank;
};

} // namespace

TEST_F(CurrexchngratesTls, TheDirectoryFromAnUntrustedServerIsRefused)
{
    QString message;
    try {
        const QByteArray address = FindTableAddress('a', double(KEpoch.daysTo(QDate(2023, 1, 5))));
        // Does not end the test, so the checks below still run and report on the empty message.
        ADD_FAILURE() << "an address came back: " << address.toStdString();
    } catch (const Exception &e) {
        message = e.Message();
    }
    // The user is told of the certificate in Polish, not in the library's words.
    EXPECT_TRUE(message.contains(QStringLiteral("certyfikat"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << message.toStdString();
    // The message must also say which server was refused.
    EXPECT_TRUE(message.contains(QString::fromLatin1(FBank.Base()))) << message.toStdString();
    // The handshake failed, so no request reached the server.
    EXPECT_FALSE(FBank.Output().contains("REQUEST")) << FBank.Output().toStdString();
}

TEST_F(CurrexchngratesTls, ATableFromAnUntrustedServerIsRefused)
{
    const std::uint32_t table = CER_CreateTable();
    // Calls the library directly, without the directory search. Failure comes back as false, and
    // the text has to be fetched with CER_GetLastError. The joined address is a temporary that
    // lives until the call has returned.
    EXPECT_FALSE(CER_UpdateTableFromURL(table, (FBank.Base() + "a002z230103.xml").constData()));
    char error[512] = {};
    CER_GetLastError(error, sizeof error);
    // Told as the directory's refusal is: in Polish, the address after it.
    const QString message = QString::fromUtf8(error);
    EXPECT_TRUE(message.contains(QStringLiteral("certyfikat"))) << error;
    EXPECT_FALSE(message.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << error;
    EXPECT_TRUE(message.endsWith(QStringLiteral(" (") + QString::fromLatin1(FBank.Base()) + QStringLiteral("a002z230103.xml)")))
        << error;
    // The refused download leaves the new table in place but empty.
    EXPECT_EQ(0u, CER_GetCurrencyCount(table));
    EXPECT_FALSE(FBank.Output().contains("REQUEST")) << FBank.Output().toStdString();

    // The whole update leaves the tables as they were.
    EXPECT_THROW(UpdateTables('A', double(KEpoch.daysTo(QDate(2023, 1, 5)))), Exception);
    // The one table is the empty one made above by CER_CreateTable; the failed update neither
    // added a table nor removed this one.
    EXPECT_EQ(1u, CER_GetTableCount());
}
