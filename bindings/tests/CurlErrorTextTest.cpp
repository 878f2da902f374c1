#include "base/CurlSupport.h"

#include <gtest/gtest.h>

TEST(CurlErrorText, ThePolishDescriptionComesFirstAndTheLibraryTextFollows)
{
    const struct
    {
        CURLcode Code;
        const char *Buffer;
        const char *Polish;
        const char *Detail;
    } rows[] = {
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: nbp.invalid", "Nie można odnaleźć serwera",
         "Could not resolve host: nbp.invalid"},
        {CURLE_COULDNT_CONNECT, "", "Nie można połączyć się z serwerem.", nullptr},
        {CURLE_OPERATION_TIMEDOUT, nullptr, "Serwer nie odpowiedział w wyznaczonym czasie.", nullptr},
        {CURLE_LOGIN_DENIED, "Access denied: 530", "Serwer odrzucił nazwę użytkownika lub hasło.",
         "Access denied: 530"},
        {CURLE_BAD_CONTENT_ENCODING, nullptr, "Błąd komunikacji z serwerem.", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Polish);
        const QString text = CurlSupport::ErrorText(row.Code, row.Buffer);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(row.Polish))) << text.toStdString();
        // Without a buffer of its own the library's generic text is the detail.
        const QString detail =
            row.Detail ? QString::fromUtf8(row.Detail) : QString::fromUtf8(curl_easy_strerror(row.Code));
        EXPECT_TRUE(text.endsWith(QStringLiteral(" (") + detail + u')')) << text.toStdString();
    }
}
