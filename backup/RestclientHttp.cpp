/*
 * Carries out one blocking HTTPS request on a fresh libcurl handle and gathers the reply in the
 * caller's exchange object. PerformHttp empties the reply fields, sets the options and starts the
 * transfer, during which libcurl hands header lines to WriteHeader and body pieces to WriteBody;
 * both reach the exchange through one TReplyState. A transfer that fails ends in EHttpError,
 * whereas an HTTP error status is returned as a normal reply. The certificate file path is shared
 * by the whole process and guarded by a mutex.
 */
#include "RestclientHttp.h"

#include "base/CurlSupport.h"
#include "core/UserErrorText.h"

#include <curl/curl.h>

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <memory>

namespace Restclient {

namespace {

// Guards CaFile. The getter makes its copy under the lock, so a request keeps its own path even if
// another thread sets a new one meanwhile.
QMutex CaLock;
QString CaFile;

struct TReplyState
{
    THttpExchange *Exchange;
    // Tells the size limit apart from other write errors, since libcurl reports both with the same
    // code.
    bool TooBig = false;
};

size_t WriteBody(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *state = static_cast<TReplyState *>(AUser);
    const size_t n = ASize * ACount;
    // Tested before appending, so Content never grows past the limit; a reply of exactly
    // MaxReplySize still fits.
    if (state->Exchange->Content.size() + qint64(n) > MaxReplySize) {
        state->TooBig = true;
        return 0; // makes curl stop with a write error
    }
    state->Exchange->Content.append(AData, qsizetype(n));
    return n;
}

size_t WriteHeader(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *state = static_cast<TReplyState *>(AUser);
    const size_t n = ASize * ACount;
    // libcurl passes one header line per call, not null-terminated, so the length must be given.
    QByteArray line(AData, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // A new status line (after an interim 1xx reply): start the header list again.
        state->Exchange->HeaderLines.clear();
        // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 leave "Not Found"; "HTTP/1.1 200" has
        // no second space and gives an empty text.
        const qsizetype firstSpace = line.indexOf(' ');
        const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
        state->Exchange->StatusText = secondSpace < 0 ? QByteArray() : line.mid(secondSpace + 1).trimmed();
        return n;
    }
    if (!line.isEmpty()) {
        // Taking fewer bytes than offered makes libcurl abort. The test precedes the append, so
        // 1001 lines fit and the next one ends the transfer.
        if (state->Exchange->HeaderLines.size() > 1000)
            return 0;
        state->Exchange->HeaderLines.append(line);
    }
    // The blank line that closes the headers is not stored but must still be reported as taken, or
    // the transfer would fail.
    return n;
}

struct TCurlDeleter
{
    void operator()(CURL *ACurl) const { curl_easy_cleanup(ACurl); }
};

struct TSlistDeleter
{
    void operator()(curl_slist *AList) const { curl_slist_free_all(AList); }
};

} // namespace

void SetTrustedCertificatesFile(const QString &APath)
{
    QMutexLocker lock(&CaLock);
    CaFile = APath;
}

QString TrustedCertificatesFile()
{
    QMutexLocker lock(&CaLock);
    return CaFile;
}

// Lines without a colon are skipped. A header that is present but empty and one that is absent
// both return an empty array; only AFound tells them apart.
QByteArray HeaderValue(const QList<QByteArray> &AHeaderLines, const QByteArray &AName, bool *AFound)
{
    for (const QByteArray &line : AHeaderLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        if (line.left(colon).trimmed().compare(AName, Qt::CaseInsensitive) == 0) {
            if (AFound)
                *AFound = true;
            return line.mid(colon + 1).trimmed();
        }
    }
    if (AFound)
        *AFound = false;
    return QByteArray();
}

QByteArray FormEncode(const QByteArray &AValue)
{
    // Spaces are spared from the encoding and then turned into '+'. A real '+' is already %2B by
    // then, so "a b+c" becomes "a+b%2Bc" without ambiguity.
    QByteArray encoded = AValue.toPercentEncoding(QByteArray(" "));
    encoded.replace(' ', '+');
    return encoded;
}

void PerformHttp(THttpExchange &AExchange)
{
    CurlSupport::GlobalInit();
    // The callbacks append, so a reused exchange would otherwise mix the old reply with the new
    // one.
    AExchange.StatusCode = 0;
    AExchange.StatusText.clear();
    AExchange.HeaderLines.clear();
    AExchange.Content.clear();

    std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw EHttpError(NetworkStartErrorText());
    CURL *h = curl.get();

    const QByteArray url = AExchange.Url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Keeps libcurl from using signals, which matters when requests run in several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    // "No data for the read time-out" in libcurl's terms: less than a byte a second for that long.
    const long seconds = AExchange.ReadTimeoutMs <= 0 ? 0 : (AExchange.ReadTimeoutMs + 999) / 1000;
    // Milliseconds are rounded up to whole seconds: 1500 gives (1500 + 999) / 1000 = 2. Zero or
    // less sets no limit. The limit is on stalling, not on the total time.
    if (seconds > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds);
    }
    const QByteArray caFile = TrustedCertificatesFile().toLocal8Bit();
    // Without a path, libcurl keeps its default certificate authorities.
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!AExchange.UserAgent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, AExchange.UserAgent.constData());

    curl_slist *raw = nullptr;
    // The reply to a body is wanted at once, without an interim 100 Continue round.
    raw = curl_slist_append(raw, "Expect:");
    std::unique_ptr<curl_slist, TSlistDeleter> headers(raw);
    for (const auto &header : AExchange.Headers) {
        QByteArray line = header.first + ": " + header.second;
        if (header.second.isEmpty())
            line = header.first + ";"; // curl's way of sending an empty header
        // A line break inside a value would end the header there and make the rest a header of its
        // own.
        if (line.contains('\r') || line.contains('\n'))
            throw EHttpError(OwnErrorText("ErrorInvalidHttpHeader", "Nieprawidłowy nagłówek żądania HTTP."));
        // On failure the old list is untouched and still owned by headers, so ownership is
        // released only after the check. The release is needed because next is normally the same
        // list head, which reset alone would free.
        curl_slist *next = curl_slist_append(headers.get(), line.constData());
        if (!next)
            throw EHttpError(NetworkStartErrorText());
        headers.release();
        headers.reset(next);
    }
    // libcurl keeps only the pointer, so the list must live until the transfer is over.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const QByteArray method = AExchange.Method.toUpper();
    if (method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (method == "POST" && AExchange.HasBody) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
    } else {
        // This changes just the method word; the entity of a PUT or PATCH comes from the
        // POSTFIELDS options below.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    // POST, PUT and PATCH send an entity even without HasBody, then with length 0. DELETE sends
    // one only when HasBody is set.
    if (method != "GET" && (AExchange.HasBody || method == "POST" || method == "PUT" || method == "PATCH")) {
        // The explicit size lets the body contain zero bytes. The data is not copied by libcurl,
        // so Body must stay unchanged until the transfer ends.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(AExchange.Body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, AExchange.Body.constData());
    }

    TReplyState state{&AExchange};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &state);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        // Header lines and part of the body may remain after a failure, so a caller that catches
        // the error must not take them for a reply.
        AExchange.StatusCode = 0;
        if (state.TooBig)
            throw EHttpError(OwnErrorText("ErrorReplyTooLarge", "Odpowiedź serwera jest zbyt duża."));
        // Every address this client reaches is built into the program: the advice is about
        // what the user can set right, the server only named.
        const QUrl address(AExchange.Url);
        throw EHttpError(
            CurlSupport::ErrorText(rc, errorBuffer, address.host(), address.port(), CurlSupport::saBuiltIn));
    }
    long status = 0;
    // Gives the last status received, so an interim 1xx does not count.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    AExchange.StatusCode = int(status);
}

} // namespace Restclient
