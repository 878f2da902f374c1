#pragma once

// The words for a failed transfer, without Qt: the program's transfers and the exchange-rate
// library (plain C++) tell the same failure the same way.

#include <curl/curl.h>

#include <string>

namespace CurlSupport {

// Whose address a transfer went to: one the user set up (an account's server, which the user
// can correct), or one built into the program (which no window lets the user change).
enum TServerAddress {
    saUserSet,
    saBuiltIn
};

// What the user can set right when a built-in address cannot be reached (UTF-8): the one
// advice for it, here and wherever the same failure is told in other words.
inline std::string BuiltInAddressAdvice()
{
    // Short enough that a whole text with the address fits the rate library's error buffer.
    return "Sprawdź połączenie z Internetem, zaporę sieciową i ustawienia proxy.";
}

// A failed transfer as the user reads it (UTF-8). The usual failures (no such host, connection
// refused, no answer in time, a connection cut or closed with no answer, TLS or certificate,
// login refused) are told in the program's own Polish words alone, naming AHost and APort
// when given; any other gets a Polish lead sentence and the transport's text (AErrorBuffer
// when it holds one) as a detail. The advice names only what the user can act on: for a
// built-in address, the connection to the Internet, a firewall or a proxy, never the address
// itself.
inline std::string ErrorWords(CURLcode ACode, const char *AErrorBuffer = nullptr, const std::string &AHost = {},
                              int APort = 0, TServerAddress AAddress = saUserSet)
{
    const bool builtIn = AAddress == saBuiltIn;
    const std::string network = " " + BuiltInAddressAdvice();
    const std::string server = AHost.empty() ? std::string("serwerem") : "serwerem " + AHost;
    const std::string port = APort > 0 ? " (port " + std::to_string(APort) + ")" : std::string();
    switch (ACode) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return (AHost.empty() ? std::string("Nie można odnaleźć serwera o podanej nazwie.")
                              : "Nie można odnaleźć serwera o nazwie " + AHost + ".")
               + (builtIn ? network : std::string(" Sprawdź adres serwera i połączenie z Internetem."));
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Nie można odnaleźć serwera pośredniczącego (proxy). Sprawdź ustawienia sieci.";
    case CURLE_COULDNT_CONNECT:
        return "Nie można połączyć się z " + server + port + ": serwer odmówił połączenia lub jest nieosiągalny."
               + (builtIn ? network : std::string(" Sprawdź adres i port serwera."));
    case CURLE_OPERATION_TIMEDOUT:
        // A firewall that drops the packets ends so too.
        return "Brak odpowiedzi w wyznaczonym czasie podczas komunikacji z " + server + port + "."
               + (builtIn ? network : std::string());
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
        return "Nie udało się nawiązać bezpiecznego połączenia (TLS) z " + server + port + "."
               + (builtIn ? network : std::string(" Sprawdź ustawienia TLS konta."));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return "Nie można potwierdzić tożsamości serwera" + (AHost.empty() ? std::string() : " " + AHost)
               + ": jego certyfikat jest nieprawidłowy lub niezaufany.";
    case CURLE_LOGIN_DENIED:
        return "Serwer odrzucił nazwę użytkownika lub hasło.";
    // A server that drops the connection, or a network that breaks it, while a request goes
    // out or its answer comes in; the transport's own words for it ("Recv failure", "response
    // reading failed") are English.
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return "Połączenie z " + server + port + " zostało przerwane: serwer je zamknął albo sieć przestała działać."
               + (builtIn ? network : std::string());
    case CURLE_GOT_NOTHING:
        return (AHost.empty() ? std::string("Serwer") : "Serwer " + AHost) + port
               + " zamknął połączenie, nie przesyłając żadnej odpowiedzi." + (builtIn ? network : std::string());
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
    std::string detail = AErrorBuffer ? std::string(AErrorBuffer) : std::string();
    const size_t first = detail.find_first_not_of(" \t\r\n");
    detail = first == std::string::npos ? std::string() : detail.substr(first, detail.find_last_not_of(" \t\r\n") - first + 1);
    if (detail.empty())
        detail = curl_easy_strerror(ACode);
    return std::string(text) + " (" + detail + ")";
}

} // namespace CurlSupport
