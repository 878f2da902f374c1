#pragma once

#include "base/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>

// A refusal of a mail server or a failure of the connection; the text is the server's reply
// or the transport's description, never a credential.
class EMailError : public Exception
{
public:
    using Exception::Exception;
};

enum TMailUseTLS {
    mutNoTLSSupport,
    mutUseExplicitTLS, // STLS / STARTTLS after connecting
    mutUseImplicitTLS  // TLS from the first byte (pop3s, smtps)
};

// What a POP3 and an SMTP session share: where to connect, how, and as whom.
class TMailSession
{
public:
    TMailSession();
    virtual ~TMailSession();
    TMailSession(const TMailSession &) = delete;
    TMailSession &operator=(const TMailSession &) = delete;

    QString Host;
    QString Username;
    std::uint16_t Port = 0;
    TMailUseTLS UseTLS = mutNoTLSSupport;
    std::int32_t TLSVersion = 3;  // lowest TLS accepted: 1 = 1.0, 2 = 1.1, 3 = 1.2
    std::int32_t ReadTimeout = 0; // ms; 0 waits as long as the transport does

    void SetPassword(const QString &APassword);
    QString Password() const;
    bool HasPassword() const { return !FPassword.isEmpty(); }
    void ClearPassword();

    // Work events of a message transfer: bytes moved so far.
    std::function<void()> OnWorkBegin;
    std::function<void(std::int64_t ADone)> OnWork;
    std::function<void()> OnWorkEnd;
    void ClearWorkEvents();

    // Certificates are checked against the system's store; tests name their own authority.
    static void SetTrustedCaFile(const QString &APath);

protected:
    void *NewHandle(const char *AProtocols);
    void ApplyCommonOptions(void *ACurl);
    QByteArray BaseUrl(const char *APlainScheme, const char *ATlsScheme) const;
    [[noreturn]] void Fail(int ACode, const QString &AWhat);

    static size_t HeaderCallback(char *AData, size_t ASize, size_t ACount, void *AUser);
    static size_t WriteCallback(char *AData, size_t ASize, size_t ACount, void *AUser);
    static size_t ReadCallback(char *AData, size_t ASize, size_t ACount, void *AUser);
    static int ProgressCallback(void *AUser, std::int64_t ADlTotal, std::int64_t ADlNow, std::int64_t AUlTotal,
                                std::int64_t AUlNow);

    QByteArray FPassword;
    QByteArray FUser;

    // State of the running request.
    QByteArray FLastReply; // the last status line of the server
    QByteArray FBody;      // what a multi-line reply brought
    std::int64_t FBodyLimit = 0;
    bool FBodyTooLong = false;
    const QByteArray *FUpload = nullptr;
    std::int64_t FUploadPos = 0;
    bool FReportWork = false;
    bool FUploading = false;
    std::int64_t FLastReported = -1;
    std::exception_ptr FCallbackError;
    char FErrorBuffer[256] = {};
};

// One POP3 connection at a time over libcurl. The connection opens with Connect and stays
// open over the commands until Quit (which makes deletions final) or CloseIOHandler (which
// drops it after a RSET, so that nothing marked is deleted).
class TPop3Session : public TMailSession
{
public:
    TPop3Session() = default;
    ~TPop3Session() override;

    void Connect();
    bool Connected();
    void Quit();
    void CloseIOHandler();

    // The UIDL listing, one line per message as the server sends it.
    QStringList Uidl();
    // The header of message ANumber (TOP n 0).
    QByteArray Top(std::int32_t ANumber);
    // The size of message ANumber in octets (LIST n).
    std::int64_t ListSize(std::int32_t ANumber);
    // The whole message ANumber (RETR n), with the work events.
    QByteArray Retrieve(std::int32_t ANumber);
    void Delete(std::int32_t ANumber);
    void Reset();

    static constexpr std::int64_t MaxListingSize = 64 * 1024 * 1024;
    static constexpr std::int64_t MaxHeaderSize = 1024 * 1024;
    static constexpr std::int64_t MaxMessageSize = std::int64_t(1) << 30;

private:
    enum TReplyKind {
        rkLine,
        rkMultiLine
    };
    void Perform(const QByteArray &ACommand, TReplyKind AKind, std::int64_t ALimit, bool AWork, bool AOpening = false);
    void DropConnection();

    void *FCurl = nullptr;
};

// One SMTP delivery per Send: connect, log in when a user name is set, send, QUIT.
class TSmtpSession : public TMailSession
{
public:
    TSmtpSession() = default;

    // Sent as the X-Mailer header by the message's writer.
    QString MailAgent;

    // Which part of the last failed Send broke: making the connection and logging in, or
    // the delivery itself.
    bool LastFailureInConnect() const { return FConnectFailure; }

    void Send(const QString &AFrom, const QStringList &ARecipients, const QByteArray &AMessage);

private:
    bool FConnectFailure = false;
};
