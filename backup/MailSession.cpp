/*
 * Speaks POP3 and SMTP through libcurl. NewHandle prepares a handle with login, TLS, timeouts and
 * the static callbacks, which get the session back through their user pointer. Those callbacks
 * fill or read the request state in TMailSession, so each transfer resets that state first and a
 * session can run only one transfer at a time. POP3 keeps its handle across commands, since
 * deletion marks live and die with the connection, while SMTP uses a new handle for each Send.
 * Failed transfers end in Fail, which raises EMailError.
 */
#include "MailSession.h"

#include "EngineTexts.h"
#include "base/CurlSupport.h"
#include "base/ScopeExit.h"
#include "core/UserErrorText.h"

#include <QScopeGuard>
#include <QUrl>
#include <curl/curl.h>
#include <sys/socket.h>

namespace {

QString &TrustedCaFile()
{
    // One value for all sessions. It is read when a handle is set up, so a change does not reach a
    // POP3 connection that is already open.
    static QString file;
    return file;
}

// A line break inside a command or an address would start another command.
void CheckLine(const QString &AText, QString (*AWhat)())
{
    // NUL is refused too, because libcurl receives the text as a C string and would cut it off
    // there. AWhat is a function so that the error text is built only when needed.
    for (const QChar c : AText)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            throw EMailError(AWhat());
}

} // namespace

// ---------------------------------------------------------------------------------------

TMailSession::TMailSession()
{
    CurlSupport::GlobalInit();
}

TMailSession::~TMailSession()
{
    ClearPassword();
}

void TMailSession::SetTrustedCaFile(const QString &APath)
{
    TrustedCaFile() = APath;
}

void TMailSession::SetPassword(const QString &APassword)
{
    // Overwrites the old bytes before the buffer is given up. This works only while no other
    // QByteArray shares the buffer: fill would then detach and wipe a new copy, so do not hand out
    // copies of FPassword.
    FPassword.fill('\0');
    FPassword = APassword.toUtf8();
}

QString TMailSession::Password() const
{
    return QString::fromUtf8(FPassword);
}

void TMailSession::ClearPassword()
{
    FPassword.fill('\0');
    FPassword.clear();
}

void TMailSession::ClearWorkEvents()
{
    OnWorkBegin = nullptr;
    OnWork = nullptr;
    OnWorkEnd = nullptr;
}

void *TMailSession::NewHandle(const char *AProtocols)
{
    // A line break in a credential would end the login command and start another.
    CheckLine(Username, [] {
        return OwnErrorText("ErrorUserNameLineBreak", "Nazwa użytkownika zawiera znak podziału wiersza.");
    });
    // Checked here on the bytes, as CheckLine takes a QString. All checks come before
    // curl_easy_init, so a refusal leaves no handle behind.
    if (FPassword.contains('\r') || FPassword.contains('\n') || FPassword.contains('\0'))
        throw EMailError(OwnErrorText("ErrorPasswordLineBreak", "Hasło zawiera znak podziału wiersza."));
    CURL *c = curl_easy_init();
    if (!c)
        throw EMailError(NetworkStartErrorText());
    // Restricts the handle to the listed schemes. The caller owns the returned handle and must
    // clean it up.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, AProtocols);
    ApplyCommonOptions(c);
    return c;
}

QByteArray TMailSession::BaseUrl(const char *APlainScheme, const char *ATlsScheme) const
{
    QUrl url;
    url.setScheme(QLatin1String(UseTLS == mutUseImplicitTLS ? ATlsScheme : APlainScheme));
    // Strict mode rejects characters that do not belong in a host name, so a slash or an @ in Host
    // raises an error instead of becoming a path or a login.
    url.setHost(Host.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw EMailError(InvalidServerNameText(Host));
    url.setPort(Port);
    QByteArray text = url.toEncoded(QUrl::FullyEncoded);
    if (!text.endsWith('/'))
        text += '/';
    return text;
}

void TMailSession::ApplyCommonOptions(void *ACurl)
{
    CURL *c = static_cast<CURL *>(ACurl);
    // libcurl keeps this pointer and the one to the session, so the session must outlive the
    // handle and must not move.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, FErrorBuffer);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    FUser = Username.toUtf8();
    // Without a user name no login is set up, even when there is a password.
    if (!FUser.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, FUser.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, FPassword.constData());
    }
    if (UseTLS != mutNoTLSSupport)
        CurlSupport::ApplyTls(c, TLSVersion, TrustedCaFile());
    else
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    // Rounded up to whole seconds: 1500 ms gives 2 and 1 ms gives 1. Plain division would turn 500
    // ms into 0, which libcurl takes as its own default.
    if (ReadTimeout > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>((ReadTimeout + 999) / 1000));
    CurlSupport::ApplyReadTimeout(c, ReadTimeout);
    CurlSupport::ApplyCallbacks(c, this, &TMailSession::HeaderCallback, &TMailSession::WriteCallback,
                                &TMailSession::ReadCallback, &TMailSession::ProgressCallback);
    // libcurl calls the progress callback only when this is switched off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

void TMailSession::Fail(int ACode, const QString &AWhat)
{
    QString text = CurlSupport::ErrorText(static_cast<CURLcode>(ACode), FErrorBuffer, Host.trimmed(), Port);
    // The last status line is quoted only when it explains the failure. After a timeout, for
    // instance, it may be the +OK of an earlier step, which would mislead.
    const QString reply = QString::fromUtf8(FLastReply).trimmed();
    if (!reply.isEmpty() && (reply.startsWith(QLatin1String("-ERR")) || ACode == CURLE_LOGIN_DENIED))
        text += QStringLiteral(" (") + reply + QLatin1Char(')');
    throw EMailError(AWhat + QStringLiteral(": ") + text);
}

size_t TMailSession::HeaderCallback(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *self = static_cast<TMailSession *>(AUser);
    const size_t n = ASize * ACount;
    // Each status line replaces the one before, so of the SMTP reply "250-SIZE" and "250 OK" the
    // second remains. Returning anything but n would make libcurl abort the transfer.
    const QByteArray line = QByteArray(AData, static_cast<qsizetype>(n)).trimmed();
    // Status lines only: the "+ " continuation of an authentication carries no meaning here.
    if (line.startsWith("+OK") || line.startsWith("-ERR") || (line.size() >= 3 && line[0] >= '2' && line[0] <= '5'))
        self->FLastReply = line.left(512);
    return n;
}

size_t TMailSession::WriteCallback(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *self = static_cast<TMailSession *>(AUser);
    const size_t n = ASize * ACount;
    // With a limit of 100 and 90 bytes stored, 10 more still fit but 11 stop the transfer.
    // Returning 0 appears to libcurl as a write error; FBodyTooLong lets Perform report the real
    // cause.
    if (self->FBody.size() + static_cast<std::int64_t>(n) > self->FBodyLimit) {
        self->FBodyTooLong = true;
        return 0;
    }
    self->FBody.append(AData, static_cast<qsizetype>(n));
    return n;
}

size_t TMailSession::ReadCallback(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *self = static_cast<TMailSession *>(AUser);
    if (!self->FUpload)
        return 0;
    // Returning 0 tells libcurl that the upload is complete. With a 65536 byte buffer, a message
    // of 100000 bytes goes out as 65536, then 34464, then 0.
    const std::int64_t left = self->FUpload->size() - self->FUploadPos;
    const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(ASize * ACount));
    if (n <= 0)
        return 0;
    memcpy(AData, self->FUpload->constData() + self->FUploadPos, static_cast<size_t>(n));
    self->FUploadPos += n;
    return static_cast<size_t>(n);
}

int TMailSession::ProgressCallback(void *AUser, std::int64_t, std::int64_t ADlNow, std::int64_t, std::int64_t AUlNow)
{
    // A result of 0 lets the transfer continue. FReportWork is set only for message transfers, so
    // short commands raise no work events.
    auto *self = static_cast<TMailSession *>(AUser);
    if (!self->FReportWork)
        return 0;
    const std::int64_t done = self->FUploading ? AUlNow : ADlNow;
    // An exception must not pass through libcurl's C code. Perform and Send hand FCallbackError to
    // RethrowKept once libcurl has returned.
    return CurlSupport::ReportWork(self->OnWork, done, self->FLastReported, self->FCallbackError);
}

// ---------------------------------------------------------------------------------------

TPop3Session::~TPop3Session()
{
    // Done here and not left to the base class, because the handle still points at FErrorBuffer
    // and the session while it is being closed.
    DropConnection();
}

void TPop3Session::DropConnection()
{
    if (!FCurl)
        return;
    CURL *c = static_cast<CURL *>(FCurl);
    // Shutting the socket first keeps the clean-up from sending QUIT.
    curl_socket_t sock = CURL_SOCKET_BAD;
    // In POP3 it is QUIT that makes deletions final, so a connection dropped this way deletes
    // nothing that was marked.
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &sock) == CURLE_OK && sock != CURL_SOCKET_BAD)
        shutdown(sock, SHUT_RDWR);
    curl_easy_cleanup(c);
    // Null means no connection to the other methods, and makes a second call do nothing.
    FCurl = nullptr;
}

void TPop3Session::Connect()
{
    // An open connection is given up first, along with its deletion marks. If the NOOP below
    // fails, the handle stays in FCurl until the next Connect, Quit, CloseIOHandler or the
    // destructor drops it.
    DropConnection();
    FCurl = NewHandle("pop3,pop3s");
    // The greeting, the login and a NOOP: a failure shows here rather than at the first command.
    Perform("NOOP", rkLine, 0, false, true);
}

bool TPop3Session::Connected()
{
    return FCurl && CurlSupport::SocketAlive(static_cast<CURL *>(FCurl));
}

void TPop3Session::Quit()
{
    if (!FCurl)
        return;
    // A lost connection must not pass for a normal end: the QUIT never reached the server, so the
    // caller has to learn that the deletions were not made final.
    if (!Connected()) {
        DropConnection();
        throw EMailError(Pop3ConnectionLostText());
    }
    // The handle is dropped even when QUIT itself fails, so the session can connect again
    // afterwards.
    const auto drop = qScopeGuard([this] { DropConnection(); });
    Perform("QUIT", rkLine, 0, false);
}

void TPop3Session::CloseIOHandler()
{
    if (!FCurl)
        return;
    // Whatever was marked for deletion stays: RSET, and no QUIT to commit anything.
    if (Connected()) {
        // A failed RSET is ignored because the connection is dropped without QUIT in any case, so
        // callers can use this while handling another error.
        try {
            Perform("RSET", rkLine, 0, false);
        } catch (...) {
        }
    }
    DropConnection();
}

QStringList TPop3Session::Uidl()
{
    Perform("UIDL", rkMultiLine, MaxListingSize, false);
    QStringList lines;
    // "1 a\r\n2 b\r\n" splits into "1 a\r", "2 b\r" and an empty rest. The CR is cut off and the
    // rest skipped, leaving two lines.
    for (QByteArray line : FBody.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        lines.append(QString::fromUtf8(line));
    }
    FBody.clear();
    return lines;
}

QByteArray TPop3Session::Top(std::int32_t ANumber)
{
    Perform("TOP " + QByteArray::number(ANumber) + " 0", rkMultiLine, MaxHeaderSize, false);
    QByteArray header;
    // Swapping moves the header out without a copy and leaves FBody empty.
    header.swap(FBody);
    return header;
}

std::int64_t TPop3Session::ListSize(std::int32_t ANumber)
{
    // The answer is a single line, so it arrives in FLastReply through HeaderCallback and not in
    // FBody.
    Perform("LIST " + QByteArray::number(ANumber), rkLine, 0, false);
    // "+OK <number> <size>"
    const QList<QByteArray> parts = FLastReply.simplified().split(' ');
    bool ok = false;
    // "+OK 2 320" gives three parts and the size 320. With fewer parts, or a third that is no
    // number, ok stays false and the reply is refused; a real size of 0 passes.
    const std::int64_t size = parts.size() >= 3 ? parts[2].toLongLong(&ok) : 0;
    if (!ok || size < 0)
        throw EMailError(OwnErrorText("ErrorPop3InvalidList",
                                      "Serwer POP3 przesłał nieprawidłową odpowiedź na polecenie LIST: %s",
                                      {QString::fromUtf8(FLastReply.left(100))}));
    return size;
}

QByteArray TPop3Session::Retrieve(std::int32_t ANumber)
{
    if (OnWorkBegin)
        OnWorkBegin();
    {
        // Runs OnWorkEnd on success and on failure alike. The inner block ends before the message
        // is returned, so the event comes first.
        const TScopeExit endWork([this] {
            if (OnWorkEnd)
                OnWorkEnd();
        });
        // Nothing of a broken transfer is kept.
        auto dropOnError = qScopeGuard([this] { FBody.clear(); });
        Perform("RETR " + QByteArray::number(ANumber), rkMultiLine, MaxMessageSize, true);
        dropOnError.dismiss();
    }
    QByteArray message;
    message.swap(FBody);
    return message;
}

void TPop3Session::Delete(std::int32_t ANumber)
{
    // This only marks the message. Quit makes the deletion final, and Reset or CloseIOHandler
    // withdraws it.
    Perform("DELE " + QByteArray::number(ANumber), rkLine, 0, false);
}

void TPop3Session::Reset()
{
    Perform("RSET", rkLine, 0, false);
}

void TPop3Session::Perform(const QByteArray &ACommand, TReplyKind AKind, std::int64_t ALimit, bool AWork, bool AOpening)
{
    // Order matters here: check the connection, set the options, reset the request state, run,
    // then sort out the errors. AOpening skips the connection check, as Connect has a handle but
    // no socket yet.
    if (!FCurl)
        throw EMailError(NotConnectedPop3Text());
    // A new connection would be a new session: what this one marked would be forgotten.
    if (!AOpening && !Connected()) {
        DropConnection();
        throw EMailError(Pop3ConnectionLostText());
    }
    CURL *c = static_cast<CURL *>(FCurl);
    // The same URL for each command lets libcurl reuse the open connection. Host, Port and UseTLS
    // must therefore stay unchanged while connected.
    const QByteArray url = BaseUrl("pop3", "pop3s");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Replaces the command libcurl would derive from the URL.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, ACommand.constData());
    // AKind must match the command. For a one-line reply libcurl is told to expect no body, or it
    // would wait for a closing "." line that never comes.
    curl_easy_setopt(c, CURLOPT_NOBODY, AKind == rkLine ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    FLastReply.clear();
    FBody.clear();
    FBodyLimit = ALimit;
    FBodyTooLong = false;
    FReportWork = AWork;
    FUploading = false;
    FLastReported = -1;
    FCallbackError = nullptr;
    // libcurl fills the buffer only on an error, so without this an old text could be reported for
    // a new failure.
    FErrorBuffer[0] = '\0';
    const CURLcode rc = curl_easy_perform(c);
    FReportWork = false;
    // The most precise cause goes first: an exception from the work event, then an oversized
    // reply, then libcurl's code, which for the first two only says that a callback stopped the
    // transfer.
    CurlSupport::RethrowKept(FCallbackError);
    // Only the command word is named: "RETR 5" appears as "RETR".
    if (FBodyTooLong)
        throw EMailError(OwnErrorText(
            "ErrorPop3ReplyTooLong", "Odpowiedź serwera POP3 na polecenie %s jest zbyt długa.",
            {QString::fromLatin1(ACommand.left(ACommand.indexOf(' ') < 0 ? ACommand.size() : ACommand.indexOf(' ')))}));
    if (rc != CURLE_OK)
        Fail(rc, QStringLiteral("POP3"));
}

// ---------------------------------------------------------------------------------------

void TSmtpSession::Send(const QString &AFrom, const QStringList &ARecipients, const QByteArray &AMessage)
{
    // Cleared before the checks, so an address, credential or host name refused ahead of the
    // transfer leaves it false.
    FConnectFailure = false;
    CheckLine(AFrom,
              [] { return OwnErrorText("ErrorSenderLineBreak", "Adres nadawcy zawiera znak podziału wiersza."); });
    for (const QString &r : ARecipients)
        CheckLine(
            r, [] { return OwnErrorText("ErrorRecipientLineBreak", "Adres odbiorcy zawiera znak podziału wiersza."); });
    // Frees the recipient list and the handle on every way out, including exceptions. libcurl does
    // not copy the list, so it has to live until the transfer is over.
    struct THandle
    {
        CURL *C;
        curl_slist *Rcpt = nullptr;
        ~THandle()
        {
            curl_slist_free_all(Rcpt);
            curl_easy_cleanup(C);
        }
    } handle{static_cast<CURL *>(NewHandle("smtp,smtps"))};
    CURL *c = handle.C;
    const QByteArray url = BaseUrl("smtp", "smtps");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    const QByteArray from = '<' + AFrom.trimmed().toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    for (const QString &r : ARecipients)
        handle.Rcpt = curl_slist_append(handle.Rcpt, ('<' + r.trimmed().toUtf8() + '>').constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, handle.Rcpt);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Knowing the size, libcurl can announce it to a server that supports this before any content
    // is sent.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(AMessage.size()));
    // Borrowed from the caller for this one transfer. FUploadPos also shows afterwards whether any
    // content was handed to libcurl.
    FUpload = &AMessage;
    FUploadPos = 0;
    FLastReply.clear();
    FReportWork = true;
    FUploading = true;
    FLastReported = -1;
    FCallbackError = nullptr;
    FErrorBuffer[0] = '\0';
    if (OnWorkBegin)
        OnWorkBegin();
    const CURLcode rc = curl_easy_perform(c);
    FUpload = nullptr;
    FReportWork = false;
    // Called before any error is raised, so a finished or failed transfer still gets its end
    // event.
    if (OnWorkEnd)
        OnWorkEnd();
    CurlSupport::RethrowKept(FCallbackError);
    if (rc == CURLE_OK)
        return;
    // Nothing of the message went out: the server could not be reached or refused the login.
    FConnectFailure = FUploadPos == 0
                      && (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_LOGIN_DENIED
                          || rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_PEER_FAILED_VERIFICATION
                          || rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_USE_SSL_FAILED
                          || rc == CURLE_SSL_CACERT_BADFILE || rc == CURLE_URL_MALFORMAT || rc == CURLE_AUTH_ERROR);
    // Fail throws, so FConnectFailure has to be set before it. A timeout with FUploadPos at 0
    // counts as a connection failure; the same timeout after 65536 bytes counts as a failed
    // delivery.
    Fail(rc, QStringLiteral("SMTP"));
}
