#pragma once

#include "TestServerSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace ftptest {

// Why the loopback FTP servers cannot run here (no vsftpd, not root); empty when they can.
QString Unavailable();
using testserver::RunningInCI;

// One vsftpd bound to 127.0.0.1 on a free port, serving a folder of its own, with the
// protocol log on. Runs as long as the object lives (and no longer than this process).
class TVsftpd
{
public:
    TVsftpd() = default;
    ~TVsftpd();
    TVsftpd(const TVsftpd &) = delete;
    TVsftpd &operator=(const TVsftpd &) = delete;

    // Plain logins with AUTH TLS on offer, or implicit TLS only; AExtra are further lines of
    // the configuration, which win over the usual ones. False with AError set when it does
    // not start.
    bool Start(bool AImplicitTls, const QString &AUser, const QString &ARoot, const QString &ACert, const QString &AKey,
               QString &AError, const QStringList &AExtra = {});
    void Stop();

    quint16 Port() const { return FPort; }
    // Ends every session the server holds, as a server that drops its clients does; the
    // server goes on listening.
    void DropSessions();
    QByteArray Log() const;
    // The log's lines of FTP commands only ("USER x", "CWD a", ...).
    QStringList Commands() const;

private:
    QTemporaryDir FDir;
    std::unique_ptr<QProcess> FProcess;
    quint16 FPort = 0;
};

// The test user (created for this process, removed when it ends), a certificate
// authority and a server certificate for 127.0.0.1, and the two servers over one folder.
class TServers
{
public:
    // Null with AError set when the servers cannot be made.
    static TServers *Instance(QString &AError);

    QString User;
    QString Password;
    QString Root;        // the user's FTP root, "/" on the server
    QString CaFile;      // the authority that signed the servers' certificate
    QString OtherCaFile; // an authority that signed nothing here
    QString CertFile;    // the servers' certificate and key, for a server a test starts itself
    QString KeyFile;
    TVsftpd Plain;       // plain FTP and AUTH TLS
    TVsftpd Implicit;    // implicit TLS

private:
    TServers() = default;
    bool Make(QString &AError);
    QTemporaryDir FDir;
};

} // namespace ftptest

// Sets AServers (a TServers pointer) to the test servers in a test body or SetUp: where
// they cannot be made, the test fails in CI or where nothing should stop them, and is
// skipped elsewhere.
#define FTPTEST_SERVERS_OR_SKIP(AServers)                                                                  \
    do {                                                                                                   \
        QString serversError;                                                                              \
        AServers = ftptest::TServers::Instance(serversError);                                              \
        if (!AServers) {                                                                                   \
            if (ftptest::RunningInCI() || ftptest::Unavailable().isEmpty())                                \
                FAIL() << "FTP test servers: " << serversError.toStdString();                              \
            GTEST_SKIP() << "FTP test servers not available: " << serversError.toStdString();              \
        }                                                                                                  \
    } while (false)
