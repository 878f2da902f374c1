#pragma once

#include "TestServerSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace mailtest {

// Why the loopback mail servers cannot run here (no dovecot or aiosmtpd); empty when they can.
QString Unavailable();
using testserver::RunningInCI;

// One SMTP server (aiosmtpd: STARTTLS on one port, implicit TLS on another, logins
// required) and one POP3 server (dovecot: STLS and pop3s) over one Maildir, bound to
// 127.0.0.1 on free ports, with a certificate authority made for this process. They run
// as long as the program does.
class TMailServers
{
public:
    // Null with AError set when the servers cannot be started.
    static TMailServers *Instance(QString &AError);
    ~TMailServers();

    QString User;
    QString Password;
    QString Address;     // the mailbox's address
    QString CaFile;      // signed the servers' certificate
    QString OtherCaFile; // signed nothing here
    QString Maildir;
    QString Home;                 // the mail user's home
    quint16 SmtpPort = 0;         // plain, STARTTLS on offer
    quint16 SmtpImplicitPort = 0; // TLS from the first byte
    quint16 Pop3Port = 0;         // plain, STLS on offer
    quint16 Pop3ImplicitPort = 0; // pop3s

    // Empties the mailbox (no POP3 session may be open).
    void ClearMailbox() const;
    // The message files of the mailbox, oldest first.
    QStringList MessageFiles() const;
    // Puts a message into the mailbox as a delivery would; returns its file.
    QString Deliver(const QByteArray &AMessage, int AOrder) const;
    // One line per message the SMTP server accepted: {"tls": ..., "auth": ..., ...}.
    QStringList SmtpLog() const;
    QByteArray Pop3Log() const;
    // The commands of each POP3 session since the last clearing (after the login), in the
    // order the sessions began.
    QList<QStringList> Pop3Sessions() const;
    void ClearPop3Sessions() const;

private:
    TMailServers() = default;
    bool Make(QString &AError);
    bool StartSmtp(QString &AError);
    bool StartPop3(QString &AError);
    void Stop();

    QTemporaryDir FDir;
    std::unique_ptr<QProcess> FSmtp;
    std::unique_ptr<QProcess> FPop3;
    uint FMailUid = 0;
    uint FMailGid = 0;
};

} // namespace mailtest
