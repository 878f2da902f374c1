/*
 * Runs an FTP session over one libcurl handle and turns directory listings into items. The
 * operations go through Perform, which has PerformOnce set up the handle, run the request and
 * judge the outcome, and then mends the session if a local failure broke the connection. During a
 * request the callbacks move the data and leave replies and failure flags in members, from which
 * PerformOnce and Fail make exceptions. The current directory is kept as FPath and
 * FFromServerRoot, and each request's URL is built from such a path. SetPassword has to come
 * before Connect, and again after a Disconnect, which wipes the password.
 */
#include "FtpSession.h"

#include "EngineTexts.h"
#include "base/CurlSupport.h"
#include "base/ScopeExit.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/UserErrorText.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <curl/curl.h>

namespace {

// One path for the whole process, shared by the sessions; ApplyCommonOptions reads it during
// Connect, so a change does not reach a handle already set up.
QString &TrustedCaFile()
{
    static QString file;
    return file;
}

// Ignores case and gives 1 to 12. An unknown name gives 0, on which the listing parser leaves the
// item without a date.
int MonthOf(const QString &AName)
{
    static const char *const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = AName.toLower();
    for (int i = 0; i < 12; ++i)
        if (lower == QLatin1String(names[i]))
            return i + 1;
    return 0;
}

std::uint8_t UnixItemType(QChar AType)
{
    switch (AType.unicode()) {
    case 'd':
        return ditDirectory;
    case 'l':
        return ditSymbolicLink;
    case 'b':
        return ditBlockDev;
    case 'c':
        return ditCharDev;
    case 'p':
        return ditFIFO;
    case 's':
        return ditSocket;
    default:
        return ditFile;
    }
}

// The code of a final reply line ("250 ..."); 0 for anything else.
int ReplyCode(const QByteArray &ALine)
{
    // Only the first three characters are tested, so a continuation line such as "250-..." gives
    // 250 as well; HeaderCallback looks at the fourth character itself.
    if (ALine.size() < 3)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (ALine[i] < '0' || ALine[i] > '9')
            return 0;
    return ALine.left(3).toInt();
}

// The server's reply is in its own language, mostly English: the sentence around it is ours.
QString ServerRefusalText(const QByteArray &AReply)
{
    return OwnErrorText("ErrorFtpRefused", "Serwer FTP odrzucił polecenie; jego odpowiedź: „%s”.",
                        {QString::fromUtf8(AReply).trimmed()});
}

} // namespace

// Tries each line as a Unix listing and then as a DOS one. A line that fits neither, such as
// "total 12", is dropped without an error. ANow serves only to guess the year of Unix dates that
// lack one.
QList<TFtpListItem> ParseFtpListing(const QByteArray &AText, TDateTime ANow)
{
    // Owner and group fall together into the lazy fourth group, so either may be missing. Just one
    // blank is taken before the name, which keeps further leading spaces as part of it.
    static const QRegularExpression unixLine(QStringLiteral(
        "^([-bcdlpsD])(\\S{9})\\S*\\s+(\\d+)\\s+(.+?)\\s+(\\d+|\\d+,\\s*\\d+)\\s+([A-Za-z]{3})\\s+(\\d{1,2})\\s+"
        "(\\d{1,2}:\\d{2}|\\d{4})\\s(.*)$"));
    // The month comes first and the day second: "01-31-24" is 31 January 2024.
    static const QRegularExpression dosLine(QStringLiteral(
        "^(\\d{2})-(\\d{2})-(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})\\s*([AaPp][Mm])?\\s+(<DIR>|\\d+)\\s+(.*)$"));

    int nowYear, nowMonth, nowDay;
    DecodeDate(ANow, nowYear, nowMonth, nowDay);

    QList<TFtpListItem> items;
    const QList<QByteArray> lines = AText.split('\n');
    for (QByteArray raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        if (line.trimmed().isEmpty())
            continue;

        TFtpListItem item;
        QRegularExpressionMatch m = unixLine.match(line);
        if (m.hasMatch()) {
            item.ItemType = UnixItemType(m.captured(1).at(0));
            item.PermissionDisplay = m.captured(1) + m.captured(2);
            const QString size = m.captured(5);
            // Device entries show a number pair such as "8, 0" where other entries have their
            // size, so they count as 0 bytes.
            item.Size = size.contains(QLatin1Char(',')) ? 0 : size.toLongLong();
            const int month = MonthOf(m.captured(6));
            const int day = m.captured(7).toInt();
            const QString yearOrTime = m.captured(8);
            int year = nowYear;
            int hour = 0;
            int minute = 0;
            // With today 10 March 2024, "Dec 24 18:30" becomes 2023, as month 12 is after 3. "Mar
            // 11" stays in 2024, since one day ahead is allowed for a server whose clock or time
            // zone is ahead, while "Mar 12" becomes 2023.
            if (yearOrTime.contains(QLatin1Char(':'))) {
                hour = yearOrTime.section(QLatin1Char(':'), 0, 0).toInt();
                minute = yearOrTime.section(QLatin1Char(':'), 1, 1).toInt();
                // Without a year the date lies within the last twelve months.
                if (month > nowMonth || (month == nowMonth && day > nowDay + 1))
                    year = nowYear - 1;
            } else
                year = yearOrTime.toInt();
            TDateTime date = 0;
            TDateTime time = 0;
            // An impossible date or time only leaves ModifiedDate at its default; the item is
            // still listed.
            if (month > 0 && TryEncodeDate(year, month, day, date) && TryEncodeTime(hour, minute, 0, 0, time))
                item.ModifiedDate = ComposeDateTime(date, time);
            QString name = m.captured(9);
            if (item.ItemType == ditSymbolicLink) {
                // A link is shown as "name -> target" and only the name is kept, since later
                // commands have to use it.
                const int arrow = name.indexOf(QLatin1String(" -> "));
                if (arrow > 0)
                    name.truncate(arrow);
            }
            item.FileName = name;
        } else if ((m = dosLine.match(line)).hasMatch()) {
            int year = m.captured(3).toInt();
            // Two-digit years split at 70: 69 is 2069 and 70 is 1970. Four-digit years are taken
            // as they are.
            if (m.captured(3).size() == 2)
                year += year < 70 ? 2000 : 1900;
            int hour = m.captured(4).toInt();
            const QString ampm = m.captured(6).toUpper();
            // 01:05 PM becomes 13:05, 12:05 AM becomes 0:05 and 12:05 PM stays. Without a suffix
            // the hour is taken as a 24-hour one.
            if (ampm == QLatin1String("PM") && hour < 12)
                hour += 12;
            else if (ampm == QLatin1String("AM") && hour == 12)
                hour = 0;
            TDateTime date = 0;
            TDateTime time = 0;
            if (TryEncodeDate(year, m.captured(1).toInt(), m.captured(2).toInt(), date)
                && TryEncodeTime(hour, m.captured(5).toInt(), 0, 0, time))
                item.ModifiedDate = ComposeDateTime(date, time);
            if (m.captured(7) == QLatin1String("<DIR>"))
                item.ItemType = ditDirectory;
            else {
                item.ItemType = ditFile;
                item.Size = m.captured(7).toLongLong();
            }
            item.FileName = m.captured(8);
        } else
            continue;
        // Both patterns accept an empty name, and an item without one could not be addressed.
        if (item.FileName.isEmpty())
            continue;
        items.append(item);
    }
    return items;
}

// ---------------------------------------------------------------------------------------

TFtpSession::TFtpSession()
{
    CurlSupport::GlobalInit();
}

TFtpSession::~TFtpSession()
{
    Disconnect();
}

void TFtpSession::SetTrustedCaFile(const QString &APath)
{
    TrustedCaFile() = APath;
}

void TFtpSession::SetPassword(const QString &APassword)
{
    // The old bytes are overwritten before the array is replaced. The handle gets the password in
    // Connect, so a change made later waits for the next one.
    FPassword.fill('\0');
    FPassword = APassword.toUtf8();
}

// For the path {a, b} this gives "a/b", relative to the login directory, or "/a/b" once ChangeDir
// has been given "/".
QString TFtpSession::WorkingPath() const
{
    const QString joined = FPath.join(QLatin1Char('/'));
    return FFromServerRoot ? QLatin1Char('/') + joined : joined;
}

// A NUL is refused too, because the command is handed to libcurl as a C string and would be cut
// there. The message shows "?" for the refused characters.
void TFtpSession::CheckArgument(const QString &AText)
{
    // A line break would end the command and let the rest of the text become another one.
    if (AText.contains(QLatin1Char('\r')) || AText.contains(QLatin1Char('\n')) || AText.contains(QChar(0)))
        throw EFtpError(OwnErrorText(
            "ErrorNameLineBreak", "Nazwa „%s” zawiera znak podziału wiersza.",
            {QString(AText).replace(QRegularExpression(QStringLiteral("[\\r\\n\\x00]")), QStringLiteral("?"))}));
}

QByteArray TFtpSession::UrlFor(const QStringList &ADirs, const QString &AFile) const
{
    QUrl url;
    url.setScheme(UseTLS == utUseImplicitTLS ? QStringLiteral("ftps") : QStringLiteral("ftp"));
    url.setHost(Host.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw EFtpError(InvalidServerNameText(Host));
    url.setPort(Port);
    QByteArray text = url.toEncoded(QUrl::FullyEncoded);
    if (text.endsWith('/'))
        text.chop(1);
    text += '/';
    if (FFromServerRoot)
        text += "%2F";
    for (int i = 0; i < ADirs.size(); ++i) {
        if (i > 0 || FFromServerRoot)
            text += '/';
        // The encoding also covers "/", "?" and "#", so a name cannot spill into another part of
        // the URL.
        text += QUrl::toPercentEncoding(ADirs[i]);
    }
    // The closing slash marks the URL as a directory; for Put and Get the file name follows it.
    if (!ADirs.isEmpty())
        text += '/';
    else if (FFromServerRoot && !AFile.isEmpty())
        text += '/';
    text += QUrl::toPercentEncoding(AFile);
    return text;
}

// Called from Connect alone, so a new user name, transfer mode, timeout or TLS version counts from
// the next Connect. Host and Port are read again for each URL.
void TFtpSession::ApplyCommonOptions()
{
    CURL *c = static_cast<CURL *>(FCurl);
    // libcopies nothing here: the buffer is written to during requests, so it has to live as long
    // as the handle, unlike the option strings, which libcurl copies.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, FErrorBuffer);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    const QByteArray user = Username.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, FPassword.constData());
    // Sends one CWD with the whole path instead of one for each level.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // "-" asks for active mode with the local address chosen by libcurl; a null pointer means
    // passive mode.
    curl_easy_setopt(c, CURLOPT_FTPPORT, Passive ? nullptr : "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    // Binary transfer: text mode may convert line ends and would damage an archive.
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    if (UseTLS != utNoTLSSupport) {
        // Control and data connections both protected (PROT P).
        CurlSupport::ApplyTls(c, TLSVersion, TrustedCaFile());
        curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        // Some servers accept a data connection only if it resumes the TLS session of the control
        // connection.
        curl_easy_setopt(c, CURLOPT_SSL_SESSIONID_CACHE, 1L);
    } else
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    CurlSupport::ApplyReadTimeout(c, ReadTimeout);
    CurlSupport::ApplyCallbacks(c, this, &TFtpSession::HeaderCallback, &TFtpSession::WriteCallback,
                                &TFtpSession::ReadCallback, &TFtpSession::ProgressCallback);
}

void TFtpSession::Connect()
{
    // The old handle is released here and not through Disconnect, which would wipe the password
    // that ApplyCommonOptions is about to use.
    if (FCurl) {
        curl_easy_cleanup(static_cast<CURL *>(FCurl));
        FCurl = nullptr;
    }
    FLoggedIn = false;
    FCurl = curl_easy_init();
    if (!FCurl)
        throw EFtpError(NetworkStartErrorText());
    FPath.clear();
    FFromServerRoot = false;
    ApplyCommonOptions();
    // A request for the login directory is what actually connects and logs in. FLoggedIn is still
    // false, so a failure here is not followed by Perform's own reconnection.
    Perform(rkInfo, FPath, QString(), QString());
    FLoggedIn = true;
}

void TFtpSession::Disconnect()
{
    if (FCurl) {
        // Cleaning up sends QUIT on a connection that still answers.
        curl_easy_cleanup(static_cast<CURL *>(FCurl));
        FCurl = nullptr;
    }
    FLoggedIn = false;
    FPassword.fill('\0');
    FPassword.clear();
    FPath.clear();
    FFromServerRoot = false;
}

// The handle alone proves nothing, as it remains after a failed login.
bool TFtpSession::Connected()
{
    if (!FCurl || !FLoggedIn)
        return false;
    return CurlSupport::SocketAlive(static_cast<CURL *>(FCurl));
}

QList<TFtpListItem> TFtpSession::List()
{
    Perform(rkList, FPath, QString(), QString());
    // WriteCallback has gathered FListing during the request. The year guess relies on this
    // computer's clock, not the server's.
    return ParseFtpListing(FListing, Now());
}

void TFtpSession::ChangeDir(const QString &APath)
{
    CheckArgument(APath);
    if (APath == QLatin1String("/")) {
        // The members are changed before the request, because UrlFor reads FFromServerRoot
        // directly and does not get it as an argument.
        const QStringList oldPath = FPath;
        const bool oldRoot = FFromServerRoot;
        FPath.clear();
        FFromServerRoot = true;
        // A root the server refuses leaves the session where it was.
        auto restoreOnError = qScopeGuard([&] {
            FPath = oldPath;
            FFromServerRoot = oldRoot;
        });
        Perform(rkInfo, FPath, QString(), QString());
        restoreOnError.dismiss();
        return;
    }
    // The longer path is tried as a copy, so if Perform throws, FPath still names the old
    // directory.
    QStringList path = FPath;
    path.append(APath);
    Perform(rkInfo, path, QString(), QString());
    FPath = path;
}

void TFtpSession::ChangeDirUp()
{
    // Works on a copy like ChangeDir: {a, b} becomes {a}, and FPath takes it only after Perform
    // has returned.
    QStringList path = FPath;
    if (path.isEmpty() || path.last() == QLatin1String(".."))
        path.append(QStringLiteral(".."));
    else
        path.removeLast();
    Perform(rkInfo, path, QString(), QString());
    FPath = path;
}

// The command carries the bare name, because the request enters FPath first and the command runs
// after it. Delete and RemoveDir work the same way.
void TFtpSession::MakeDir(const QString &AName)
{
    CheckArgument(AName);
    Perform(rkInfo, FPath, QString(), QStringLiteral("MKD ") + AName);
}

void TFtpSession::Delete(const QString &AName)
{
    CheckArgument(AName);
    Perform(rkInfo, FPath, QString(), QStringLiteral("DELE ") + AName);
}

void TFtpSession::RemoveDir(const QString &AName)
{
    CheckArgument(AName);
    Perform(rkInfo, FPath, QString(), QStringLiteral("RMD ") + AName);
}

// During a transfer this throws the busy error and leaves the transfer alone.
void TFtpSession::Noop()
{
    Perform(rkInfo, FPath, QString(), QStringLiteral("NOOP"));
}

// Sends from the source's current position to its end. The source stays the caller's and is used
// only until this returns.
void TFtpSession::Put(QIODevice *ASource, const QString &AName)
{
    CheckArgument(AName);
    if (AName.isEmpty())
        throw EFtpError(NoRemoteFileNameText());
    FSource = ASource;
    if (OnWorkBegin)
        OnWorkBegin();
    // From here on OnWorkEnd is called and the pointer dropped whether Perform returns or throws.
    const TScopeExit endWork([this] {
        FSource = nullptr;
        if (OnWorkEnd)
            OnWorkEnd();
    });
    Perform(rkPut, FPath, AName, QString());
}

// Writes at the destination's current position. After a failure the bytes already written stay
// there, so the caller has to discard them.
void TFtpSession::Get(const QString &AName, QIODevice *ADestination)
{
    CheckArgument(AName);
    if (AName.isEmpty())
        throw EFtpError(NoRemoteFileNameText());
    FDestination = ADestination;
    if (OnWorkBegin)
        OnWorkBegin();
    const TScopeExit endWork([this] {
        FDestination = nullptr;
        if (OnWorkEnd)
            OnWorkEnd();
    });
    Perform(rkGet, FPath, AName, QString());
}

void TFtpSession::Perform(TRequestKind AKind, const QStringList &ADirs, const QString &AFile, const QString &ACommand)
{
    bool localFailure = false;
    std::exception_ptr error;
    try {
        PerformOnce(AKind, ADirs, AFile, ACommand);
    } catch (...) {
        error = std::current_exception();
        // Copied now, because the reconnecting PerformOnce below resets the member.
        localFailure = FLocalFailure;
    }
    if (!error)
        return;
    // An abort or a stream error closes the control connection; the session carries on in a
    // new one, in the same directory.
    if (localFailure && FLoggedIn && !Connected()) {
        // Only the session is restored; the failed request is not repeated. If this fails too, the
        // session counts as logged out and the caller still gets the first error.
        try {
            PerformOnce(rkInfo, FPath, QString(), QString());
        } catch (...) {
            FLoggedIn = false;
        }
    }
    std::rethrow_exception(error);
}

void TFtpSession::PerformOnce(TRequestKind AKind, const QStringList &ADirs, const QString &AFile,
                              const QString &ACommand)
{
    FLocalFailure = false;
    if (!FCurl)
        throw EFtpError(NotConnectedText());
    // The keep-alive may fire while a transfer pumps messages; one command at a time.
    if (FBusy)
        throw EFtpError(OwnErrorText(
            "ErrorFtpBusy", "Poprzednie polecenie FTP jeszcze się nie zakończyło; spróbuj ponownie za chwilę."));
    for (const QString &dir : ADirs)
        CheckArgument(dir);
    CheckArgument(ACommand);

    // Created only after the busy check, so a refused nested call cannot clear the flag of the
    // running one. The command list is taken off the handle before it is freed, as libcurl keeps
    // only a pointer to it.
    struct TBusy
    {
        bool &Flag;
        curl_slist *Quote;
        CURL *Curl;
        ~TBusy()
        {
            curl_easy_setopt(Curl, CURLOPT_POSTQUOTE, nullptr);
            curl_slist_free_all(Quote);
            Flag = false;
        }
    };
    CURL *c = static_cast<CURL *>(FCurl);
    FBusy = true;
    TBusy busy{FBusy, nullptr, c};

    const QByteArray url = UrlFor(ADirs, AFile);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // The handle remembers options between requests, so each of these is set both ways; otherwise
    // a listing after a Put would still be an upload.
    curl_easy_setopt(c, CURLOPT_NOBODY, AKind == rkInfo ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, AKind == rkPut ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, (AKind == rkPut || AKind == rkGet) ? 0L : 1L);
    qint64 expected = -1;
    if (AKind == rkPut) {
        // A source of 1000 bytes at position 200 gives 800. A sequential one has no known size,
        // and -1 also switches off the completeness check below.
        expected = FSource->isSequential() ? -1 : FSource->size() - FSource->pos();
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(expected));
    }
    if (!ACommand.isEmpty()) {
        // "*": a refusal is read from the reply below rather than closing the connection.
        busy.Quote = curl_slist_append(nullptr, (QByteArray("*") + ACommand.toUtf8()).constData());
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, busy.Quote);
    }

    // The callbacks add to these members and Fail reads them, so anything left from the last
    // request would be taken for this one's outcome.
    FKind = AKind;
    FReplies.clear();
    FListing.clear();
    FLastReported = -1;
    FStreamFailed = false;
    FListingTooLong = false;
    FCallbackError = nullptr;
    FErrorBuffer[0] = '\0';

    const CURLcode rc = curl_easy_perform(c);

    // An exception kept by the progress callback goes first, so the caller sees it and not the
    // abort code that it led to.
    if (FCallbackError) {
        FLocalFailure = true;
        CurlSupport::RethrowKept(FCallbackError);
    }
    // A source that ends before its size is told in our words, whether the transport noticed
    // it (a partial file, with its own English detail) or not.
    const bool uploadChecked = AKind == rkPut && expected >= 0 && !FStreamFailed;
    if (rc != CURLE_OK && !(uploadChecked && rc == CURLE_PARTIAL_FILE)) {
        FLocalFailure = FStreamFailed;
        Fail(rc);
    }
    if (uploadChecked) {
        curl_off_t sent = 0;
        curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (sent != expected || rc != CURLE_OK)
            throw EFtpError(OwnErrorText("ErrorUploadIncomplete",
                                         "Wysyłanie zakończyło się po %s z %s bajtów; plik na serwerze jest niepełny.",
                                         {QString::number(sent), QString::number(expected)}));
    }
    // The command runs last, so the last reply is its own: 257 passes, 550 is a refusal. The
    // no-reply message names only the verb, such as MKD.
    if (!ACommand.isEmpty()) {
        const QByteArray reply = FReplies.isEmpty() ? QByteArray() : FReplies.last();
        const int code = ReplyCode(reply);
        if (code == 0 || code >= 400)
            throw EFtpError(reply.isEmpty() ? OwnErrorText("ErrorNoReply", "Serwer nie odpowiedział na polecenie %s.",
                                                           {ACommand.section(QLatin1Char(' '), 0, 0)})
                                            : ServerRefusalText(reply));
    }
}

// Always throws. The flags are tested first, because for these failures libcurl knows only that a
// callback stopped the transfer.
void TFtpSession::Fail(int ACode)
{
    const CURLcode rc = static_cast<CURLcode>(ACode);
    if (FStreamFailed)
        throw EFtpError(FKind == rkPut
                            ? OwnErrorText("ErrorUploadRead", "Nie można odczytać danych do wysłania na serwer.")
                            : OwnErrorText("ErrorDownloadWrite", "Nie można zapisać danych pobranych z serwera."));
    if (FListingTooLong)
        throw EFtpError(OwnErrorText("ErrorListingTooLong", "Lista plików katalogu na serwerze jest zbyt długa."));
    // The server's own refusal says most, except of a login, which the user is told in Polish;
    // otherwise the transport's description.
    QString text;
    if (rc != CURLE_LOGIN_DENIED && !FReplies.isEmpty() && ReplyCode(FReplies.last()) >= 400)
        text = ServerRefusalText(FReplies.last());
    else
        text = CurlSupport::ErrorText(rc, FErrorBuffer, Host.trimmed(), Port);
    // After these codes the connection may be gone, so it is tested again. The flag can only be
    // cleared here, never set; other errors, such as a missing file, leave the login as it is.
    if (rc == CURLE_LOGIN_DENIED || rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST
        || rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR
        || rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_USE_SSL_FAILED
        || rc == CURLE_GOT_NOTHING || rc == CURLE_WEIRD_SERVER_REPLY)
        FLoggedIn = FLoggedIn && Connected();
    throw EFtpError(text);
}

size_t TFtpSession::HeaderCallback(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *self = static_cast<TFtpSession *>(AUser);
    const size_t n = ASize * ACount;
    QByteArray line(AData, static_cast<qsizetype>(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Only the final line of a reply ("250 ...") carries the outcome.
    if (line.size() >= 4 && ReplyCode(line) > 0 && line[3] == ' ') {
        // Length and number are limited so that a talkative server cannot fill the memory; the
        // oldest replies go first, as the last one decides.
        self->FReplies.append(line.left(512));
        if (self->FReplies.size() > 32)
            self->FReplies.removeFirst();
    } else if (line.size() == 3 && ReplyCode(line) > 0)
        self->FReplies.append(line);
    return n;
}

// Returning less than the received count is how libcurl is told to stop the transfer.
size_t TFtpSession::WriteCallback(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *self = static_cast<TFtpSession *>(AUser);
    const size_t n = ASize * ACount;
    if (self->FKind == rkList) {
        // Tested before appending, so FListing never grows past MaxListingSize.
        if (self->FListing.size() + static_cast<qint64>(n) > MaxListingSize) {
            self->FListingTooLong = true;
            return 0;
        }
        self->FListing.append(AData, static_cast<qsizetype>(n));
        return n;
    }
    if (self->FKind == rkGet && self->FDestination) {
        if (self->FDestination->write(AData, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
            self->FStreamFailed = true;
            return 0;
        }
        return n;
    }
    // Data that has no place to go is reported as taken, or the request would fail.
    return n;
}

size_t TFtpSession::ReadCallback(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *self = static_cast<TFtpSession *>(AUser);
    if (!self->FSource)
        return 0;
    const qint64 got = self->FSource->read(AData, static_cast<qint64>(ASize * ACount));
    if (got < 0) {
        self->FStreamFailed = true;
        return CURL_READFUNC_ABORT;
    }
    // Zero ends the upload; if that comes before the expected size, PerformOnce reports an
    // incomplete file.
    return static_cast<size_t>(got);
}

// The two unnamed parameters are the expected totals. The result goes back to libcurl, which
// aborts the transfer on a nonzero value.
int TFtpSession::ProgressCallback(void *AUser, std::int64_t, std::int64_t ADlNow, std::int64_t, std::int64_t AUlNow)
{
    auto *self = static_cast<TFtpSession *>(AUser);
    const std::int64_t done = self->FKind == rkPut ? AUlNow : ADlNow;
    return CurlSupport::ReportWork(self->OnWork, done, self->FLastReported, self->FCallbackError);
}
