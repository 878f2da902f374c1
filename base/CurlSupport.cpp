#include "CurlSupport.h"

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

QString ErrorText(CURLcode ACode, const char *AErrorBuffer, const QString &AHost, int APort)
{
    const QString server = AHost.isEmpty() ? QStringLiteral("serwerem") : QStringLiteral("serwerem %1").arg(AHost);
    const QString port = APort > 0 ? QStringLiteral(" (port %1)").arg(APort) : QString();
    switch (ACode) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return (AHost.isEmpty() ? QStringLiteral("Nie można odnaleźć serwera o podanej nazwie.")
                                : QStringLiteral("Nie można odnaleźć serwera o nazwie %1.").arg(AHost))
               + QStringLiteral(" Sprawdź adres serwera i połączenie z Internetem.");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Nie można odnaleźć serwera pośredniczącego (proxy). Sprawdź ustawienia sieci.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Nie można połączyć się z %1%2: serwer odmówił połączenia lub jest nieosiągalny. "
                              "Sprawdź adres i port serwera.")
            .arg(server, port);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Brak odpowiedzi w wyznaczonym czasie podczas komunikacji z %1%2.").arg(server, port);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia (TLS) z %1%2. Sprawdź ustawienia TLS "
                              "konta.")
            .arg(server, port);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("Nie można potwierdzić tożsamości serwera%1: jego certyfikat jest nieprawidłowy lub "
                              "niezaufany.")
            .arg(AHost.isEmpty() ? QString() : QStringLiteral(" ") + AHost);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Serwer odrzucił nazwę użytkownika lub hasło.");
    default:
        break;
    }
    const char *text = "Błąd komunikacji z serwerem.";
    switch (ACode) {
    case CURLE_REMOTE_ACCESS_DENIED:
        text = "Serwer odmówił dostępu.";
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        text = "Nie znaleziono pliku na serwerze.";
        break;
    case CURLE_REMOTE_DISK_FULL:
        text = "Na serwerze zabrakło miejsca.";
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        text = "Połączenie z serwerem zostało przerwane.";
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        text = "Serwer nie przesłał prawidłowej odpowiedzi.";
        break;
    case CURLE_HTTP_RETURNED_ERROR:
        text = "Serwer zgłosił błąd.";
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        text = "Operacja została przerwana.";
        break;
    case CURLE_WRITE_ERROR:
        text = "Nie można zapisać odebranych danych.";
        break;
    case CURLE_READ_ERROR:
        text = "Nie można odczytać wysyłanych danych.";
        break;
    case CURLE_OUT_OF_MEMORY:
        text = "Zabrakło pamięci.";
        break;
    default:
        break;
    }
    QString detail = AErrorBuffer && AErrorBuffer[0] ? QString::fromUtf8(AErrorBuffer).trimmed() : QString();
    if (detail.isEmpty())
        detail = QString::fromUtf8(curl_easy_strerror(ACode));
    return QString::fromUtf8(text) + QStringLiteral(" (") + detail + QLatin1Char(')');
}

} // namespace CurlSupport
