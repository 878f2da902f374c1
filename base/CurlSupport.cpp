#include "CurlSupport.h"

#include "CurlErrorWords.h"

#include <poll.h>
#include <sys/socket.h>

namespace CurlSupport {

namespace {

struct TCurlGlobal
{
    TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

} // namespace

void GlobalInit()
{
    static TCurlGlobal global;
}

void ApplyTls(CURL *ACurl, std::int32_t ATLSVersion, const QString &ACaFile)
{
    curl_easy_setopt(ACurl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    long version = CURL_SSLVERSION_TLSv1_2;
    if (ATLSVersion == 1)
        version = CURL_SSLVERSION_TLSv1_0;
    else if (ATLSVersion == 2)
        version = CURL_SSLVERSION_TLSv1_1;
    curl_easy_setopt(ACurl, CURLOPT_SSLVERSION, version | CURL_SSLVERSION_MAX_DEFAULT);
    curl_easy_setopt(ACurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(ACurl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ACaFile.isEmpty()) {
        const QByteArray ca = ACaFile.toLocal8Bit();
        curl_easy_setopt(ACurl, CURLOPT_CAINFO, ca.constData());
    }
}

void ApplyReadTimeout(CURL *ACurl, std::int32_t AReadTimeout)
{
    if (AReadTimeout <= 0)
        return;
    const long seconds = (AReadTimeout + 999) / 1000;
    curl_easy_setopt(ACurl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    curl_easy_setopt(ACurl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(ACurl, CURLOPT_LOW_SPEED_TIME, seconds);
}

void ApplyCallbacks(CURL *ACurl, void *AUser, TDataCallback AHeader, TDataCallback AWrite, TDataCallback ARead,
                    TProgressCallback AProgress)
{
    curl_easy_setopt(ACurl, CURLOPT_HEADERFUNCTION, AHeader);
    curl_easy_setopt(ACurl, CURLOPT_HEADERDATA, AUser);
    curl_easy_setopt(ACurl, CURLOPT_WRITEFUNCTION, AWrite);
    curl_easy_setopt(ACurl, CURLOPT_WRITEDATA, AUser);
    curl_easy_setopt(ACurl, CURLOPT_READFUNCTION, ARead);
    curl_easy_setopt(ACurl, CURLOPT_READDATA, AUser);
    curl_easy_setopt(ACurl, CURLOPT_XFERINFOFUNCTION, AProgress);
    curl_easy_setopt(ACurl, CURLOPT_XFERINFODATA, AUser);
}

int ReportWork(const std::function<void(std::int64_t)> &AOnWork, std::int64_t ADone, std::int64_t &ALastReported,
               std::exception_ptr &AError)
{
    if (ADone == ALastReported || !AOnWork)
        return 0;
    ALastReported = ADone;
    try {
        AOnWork(ADone);
    } catch (...) {
        AError = std::current_exception();
        return 1;
    }
    return 0;
}

void RethrowKept(std::exception_ptr &AError)
{
    if (!AError)
        return;
    std::exception_ptr error = AError;
    AError = nullptr;
    std::rethrow_exception(error);
}

bool SocketAlive(CURL *ACurl)
{
    curl_socket_t sock = CURL_SOCKET_BAD;
    if (!ACurl || curl_easy_getinfo(ACurl, CURLINFO_ACTIVESOCKET, &sock) != CURLE_OK || sock == CURL_SOCKET_BAD)
        return false;
    pollfd p{};
    p.fd = sock;
    p.events = POLLIN | POLLRDHUP;
    if (poll(&p, 1, 0) < 0)
        return false;
    if (p.revents & (POLLERR | POLLHUP | POLLRDHUP | POLLNVAL))
        return false;
    if (p.revents & POLLIN) {
        char b;
        if (recv(sock, &b, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
            return false;
    }
    return true;
}

QString ErrorText(CURLcode ACode, const char *AErrorBuffer, const QString &AHost, int APort, TServerAddress AAddress)
{
    return QString::fromStdString(ErrorWords(ACode, AErrorBuffer, AHost.toStdString(), APort, AAddress));
}

QString AdviceForBuiltIn()
{
    return QString::fromStdString(BuiltInAddressAdvice());
}

} // namespace CurlSupport
