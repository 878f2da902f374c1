/*
 * Compares the Polish sentences that CurlSupport::ErrorText builds with complete expected texts,
 * row by row. The first test varies the curl code, the library's error buffer, the host and the
 * port, and leaves the address kind at its default. The second keeps the buffer text and port 0
 * the same in each row and varies the code, host and address kind, which decides the advice at the
 * end. No connection is made and the rows share no state, so they can be added or moved freely.
 */
#include "base/CurlSupport.h"

#include <gtest/gtest.h>

TEST(CurlErrorText, UsualFailuresAreToldInPolishAloneAndOthersKeepTheLibraryTextAsADetail)
{
    // An empty Host drops the server's name from the sentence and Port 0 drops the "(port N)"
    // part: "ftp.firma.pl" with 990 gives "ftp.firma.pl (port 990)", while "" with 0 leaves plain
    // "Połączenie z serwerem". The certificate row passes 995 and still expects no port, because
    // that sentence names the server alone.
    const struct
    {
        CURLcode Code;
        // May be null, as when curl left no text of its own. For CURLE_GOT_NOTHING that changes
        // nothing, since its sentence stands alone; for CURLE_BAD_CONTENT_ENCODING the bracketed
        // detail then has to come from curl_easy_strerror.
        const char *Buffer;
        const char *Host;
        int Port;
        const char *Expected; // the whole text, or its Polish lead when Detail is set
        // Three cases: null means that Expected is the whole text, "" means that the detail is
        // curl's generic text for the code, and anything else is the detail itself.
        const char *Detail;   // the library's text kept in brackets, or none
    } rows[] = {
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: nonexistent.invalid", "nonexistent.invalid", 0,
         "Nie można odnaleźć serwera o nazwie nonexistent.invalid. Sprawdź adres serwera i połączenie z Internetem.",
         nullptr},
        {CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 21 after 0 ms: Couldn't connect to server",
         "127.0.0.1", 21,
         "Nie można połączyć się z serwerem 127.0.0.1 (port 21): serwer odmówił połączenia lub jest nieosiągalny. "
         "Sprawdź adres i port serwera.",
         nullptr},
        {CURLE_OPERATION_TIMEDOUT, "Connection timed out after 30001 milliseconds", "ftp.firma.pl", 990,
         "Brak odpowiedzi w wyznaczonym czasie podczas komunikacji z serwerem ftp.firma.pl (port 990).", nullptr},
        {CURLE_SSL_CONNECT_ERROR, "OpenSSL SSL_connect: SSL_ERROR_SYSCALL", "", 0,
         "Nie udało się nawiązać bezpiecznego połączenia (TLS) z serwerem. Sprawdź ustawienia TLS konta.", nullptr},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate", "poczta.firma.pl", 995,
         "Nie można potwierdzić tożsamości serwera poczta.firma.pl: jego certyfikat jest nieprawidłowy lub "
         "niezaufany.",
         nullptr},
        {CURLE_LOGIN_DENIED, "Access denied: 530", "", 0, "Serwer odrzucił nazwę użytkownika lub hasło.", nullptr},
        // A connection the server drops, or that breaks, names the server and its port alone.
        {CURLE_RECV_ERROR, "Recv failure: Connection reset by peer", "ftp.firma.pl", 2121,
         "Połączenie z serwerem ftp.firma.pl (port 2121) zostało przerwane: serwer je "
         "zamknął albo sieć przestała działać.",
         nullptr},
        {CURLE_RECV_ERROR, "response reading failed (errno: 115)", "", 0,
         "Połączenie z serwerem zostało przerwane: serwer je zamknął albo sieć przestała "
         "działać.",
         nullptr},
        {CURLE_PARTIAL_FILE, "transfer closed with 100 bytes remaining to read", "poczta.firma.pl", 995,
         "Połączenie z serwerem poczta.firma.pl (port 995) zostało przerwane: serwer je "
         "zamknął albo sieć przestała działać.",
         nullptr},
        {CURLE_SEND_ERROR, "Send failure: Broken pipe", "ftp.firma.pl", 21,
         "Połączenie z serwerem ftp.firma.pl (port 21) zostało przerwane: serwer je zamknął "
         "albo sieć przestała działać.",
         nullptr},
        {CURLE_GOT_NOTHING, "Empty reply from server", "www.googleapis.com", 443,
         "Serwer www.googleapis.com (port 443) zamknął połączenie, nie przesyłając żadnej odpowiedzi.", nullptr},
        {CURLE_GOT_NOTHING, nullptr, "", 0, "Serwer zamknął połączenie, nie przesyłając żadnej odpowiedzi.", nullptr},
        {CURLE_REMOTE_DISK_FULL, "Disk full", "", 0, "Na serwerze zabrakło miejsca.", "Disk full"},
        {CURLE_BAD_CONTENT_ENCODING, nullptr, "", 0, "Błąd komunikacji z serwerem.", ""},
    };
    for (const auto &row : rows) {
        // Names the failing row by its text; the checks below are EXPECTs, so the remaining rows
        // still run.
        SCOPED_TRACE(row.Expected);
        const QString text = CurlSupport::ErrorText(row.Code, row.Buffer, QString::fromUtf8(row.Host), row.Port);
        // Has to come before the detail is worked out, because that step dereferences the pointer.
        if (!row.Detail) {
            EXPECT_EQ(QString::fromUtf8(row.Expected), text);
            continue;
        }
        // Without a buffer of its own the library's generic text is the detail.
        const QString detail =
            *row.Detail ? QString::fromUtf8(row.Detail) : QString::fromUtf8(curl_easy_strerror(row.Code));
        // For CURLE_REMOTE_DISK_FULL this makes "Na serwerze zabrakło miejsca. (Disk full)".
        EXPECT_EQ(QString::fromUtf8(row.Expected) + QStringLiteral(" (") + detail + u')', text);
    }
}

// An address the user set up is advised to be checked; the program's own (the bank's, built
// in, changed in no window) is not, and the advice turns to the user's network instead.
TEST(CurlErrorText, TheAdviceNamesWhatTheUserCanSetRight)
{
    // Begins with a space because it is joined straight to the full stop of the sentence before
    // it.
    const std::string network = " Sprawdź połączenie z Internetem, zaporę sieciową i ustawienia proxy.";
    // Rows mostly come in pairs that differ in the address kind. For a time-out or a broken
    // connection the user-set address gets no advice at all, while the built-in one still gets the
    // network advice.
    const struct
    {
        CURLcode Code;
        CurlSupport::TServerAddress Address;
        const char *Host;
        // A std::string, as some rows join a literal and the advice at run time; a plain pointer
        // to such a temporary would dangle.
        std::string Expected;
    } rows[] = {
        {CURLE_COULDNT_CONNECT, CurlSupport::saUserSet, "ftp.firma.pl",
         "Nie można połączyć się z serwerem ftp.firma.pl: serwer odmówił połączenia lub jest nieosiągalny. "
         "Sprawdź adres i port serwera."},
        {CURLE_COULDNT_CONNECT, CurlSupport::saBuiltIn, "static.nbp.pl",
         "Nie można połączyć się z serwerem static.nbp.pl: serwer odmówił połączenia lub jest nieosiągalny." + network},
        {CURLE_COULDNT_RESOLVE_HOST, CurlSupport::saUserSet, "ftp.firma.pl",
         "Nie można odnaleźć serwera o nazwie ftp.firma.pl. Sprawdź adres serwera i połączenie z Internetem."},
        {CURLE_COULDNT_RESOLVE_HOST, CurlSupport::saBuiltIn, "static.nbp.pl",
         "Nie można odnaleźć serwera o nazwie static.nbp.pl." + network},
        {CURLE_SSL_CONNECT_ERROR, CurlSupport::saUserSet, "ftp.firma.pl",
         "Nie udało się nawiązać bezpiecznego połączenia (TLS) z serwerem ftp.firma.pl. Sprawdź ustawienia TLS konta."},
        {CURLE_SSL_CONNECT_ERROR, CurlSupport::saBuiltIn, "static.nbp.pl",
         "Nie udało się nawiązać bezpiecznego połączenia (TLS) z serwerem static.nbp.pl." + network},
        // A firewall that drops the packets ends in a time-out.
        {CURLE_OPERATION_TIMEDOUT, CurlSupport::saUserSet, "ftp.firma.pl",
         "Brak odpowiedzi w wyznaczonym czasie podczas komunikacji z serwerem ftp.firma.pl."},
        {CURLE_OPERATION_TIMEDOUT, CurlSupport::saBuiltIn, "static.nbp.pl",
         "Brak odpowiedzi w wyznaczonym czasie podczas komunikacji z serwerem static.nbp.pl." + network},
        {CURLE_RECV_ERROR, CurlSupport::saUserSet, "ftp.firma.pl",
         "Połączenie z serwerem ftp.firma.pl zostało przerwane: serwer je zamknął albo sieć "
         "przestała działać."},
        {CURLE_RECV_ERROR, CurlSupport::saBuiltIn, "static.nbp.pl",
         "Połączenie z serwerem static.nbp.pl zostało przerwane: serwer je zamknął albo sieć "
         "przestała działać." + network},
        {CURLE_GOT_NOTHING, CurlSupport::saBuiltIn, "static.nbp.pl",
         "Serwer static.nbp.pl zamknął połączenie, nie przesyłając żadnej odpowiedzi." + network},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Expected);
        // The whole text is compared, so "library text" leaking into a message would fail the row.
        // Port 0 keeps the port out of the sentences.
        const QString text =
            CurlSupport::ErrorText(row.Code, "library text", QString::fromUtf8(row.Host), 0, row.Address);
        // Both sides are UTF-8 here: the literals as written and the result through toStdString.
        EXPECT_EQ(row.Expected, text.toStdString());
    }
}
