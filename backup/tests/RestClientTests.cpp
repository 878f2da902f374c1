// The REST request layer against the local HTTPS stand-in: addresses, headers, bodies,
// error statuses and reply texts.

#include "GDriveMockServer.h"
#include "Remotestorageclient.h"
#include "Restclient.h"
#include "core/UserErrorText.h"
#include "testsupport/UnreachableAddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Restclient;

// Googletest makes a new fixture object for each test, so server, token and client are not shared
// between tests. Members are destroyed in reverse order, so the client goes before the
// authenticator it points to, and the server goes last.
class RestClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no request is tried
        // against a server that did not start.
        ASSERT_TRUE(mock.Start()) << mock.Error.toStdString();
        authenticator.AccessToken = QStringLiteral("ya29.rest-token");
        client.Authenticator = &authenticator;
        client.BaseURL = mock.BaseUrl();
    }

    // The /echo resource answers with JSON that describes the request as it arrived: method,
    // query, headers and body. Tests can thus check what was really sent and not what the request
    // object holds. Call it after Execute; a reply that is not JSON gives an empty object, whose
    // lookups return empty strings.
    QJsonObject Echoed(TRestRequest &ARequest)
    {
        return QJsonDocument::fromJson(ARequest.Response->GetContentAsAnsiString()).object();
    }

    gdrivetest::TMockGoogle mock;
    Rest::TOAuth2Authenticator authenticator;
    TRestClient client;
};

TEST_F(RestClientTest, QueryParametersAreJoinedAsGivenAndTheBearerTokenIsSent)
{
    struct TRow
    {
        QList<QPair<QByteArray, QByteArray>> Params;
        QString Query;
    };
    // The row without parameters checks that no lone question mark is left behind: the expected
    // address then ends in /echo.
    const QList<TRow> rows{
        {{{"a", "1"}, {"b", "2"}}, QStringLiteral("a=1&b=2")},
        {{}, QString()},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Query.toStdString());
        TRestRequest request;
        request.Client = &client;
        request.Resource = QStringLiteral("/echo");
        for (const auto &p : row.Params)
            request.QueryParams.Add(p.first, p.second);
        request.Execute();
        const QString expectedUrl =
            mock.BaseUrl() + QStringLiteral("/echo") + (row.Query.isEmpty() ? QString() : QLatin1Char('?') + row.Query);
        EXPECT_EQ(expectedUrl, request.Response->RequestURI);
        EXPECT_EQ(200, request.Response->StatusCode);
        const QJsonObject echoed = Echoed(request);
        EXPECT_EQ(QStringLiteral("GET"), echoed.value(QLatin1String("method")).toString());
        EXPECT_EQ(row.Query, echoed.value(QLatin1String("query")).toString());
        // The token comes from the fixture's authenticator and not from the request. The echo
        // lists header names in lower case, hence authorization.
        EXPECT_EQ(QStringLiteral("Bearer ya29.rest-token"),
                  echoed.value(QLatin1String("headers")).toObject().value(QLatin1String("authorization")).toString());
    }
}

TEST_F(RestClientTest, ErrorStatusFillsTheResponseWithoutRaising)
{
    TRestRequest request;
    request.Client = &client;
    request.Resource = QStringLiteral("/echo");
    // This parameter makes the server answer with the given status while it still echoes the
    // request.
    request.QueryParams.Add("status", "404");
    // An error status is still an answer, so Execute returns normally and the caller has to look
    // at StatusCode. In the certificate test below, where no answer is received, it throws.
    ASSERT_NO_THROW(request.Execute());
    EXPECT_EQ(404, request.Response->StatusCode);
    EXPECT_EQ(QStringLiteral("Not Found"), request.Response->StatusText);
    EXPECT_EQ(QStringLiteral("GET"), Echoed(request).value(QLatin1String("method")).toString());
    bool sawContentType = false;
    // Header names are compared without regard to case, as HTTP defines them, and the value by its
    // start, because a charset may follow the type.
    for (int i = 0; i < request.Response->Headers.size(); ++i)
        if (request.Response->HeaderName(i).compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
            sawContentType = request.Response->HeaderValueAt(i).startsWith(QLatin1String("application/json"));
    EXPECT_TRUE(sawContentType);
}

TEST_F(RestClientTest, PostSendsOnlyTheFirstBodyAndTheHeaderFields)
{
    QBuffer source;
    source.setData("stream body bytes");
    source.open(QIODevice::ReadOnly);
    TRestRequest request;
    request.Client = &client;
    request.Method = TRestRequest::rmPOST;
    request.Resource = QStringLiteral("/echo");
    // The body added first is the one sent. The stream's 17 bytes go out and the text added after
    // it is left out.
    request.Bodies.AddStream(source);
    request.Bodies.AddText("ignored text");
    request.Headers.Add("X-Upload-Content-Length", "17");
    // Type and charset are set separately and sent as one header, joined by a semicolon.
    request.ContentType = QStringLiteral("application/json");
    request.CharSet = QStringLiteral("UTF-8");
    // Both ends of the range are inclusive, so 17 bytes run from 0 to 16 and the header reads
    // bytes 0-16/17.
    request.ContentRangeStart = 0;
    request.ContentRangeEnd = 16;
    request.ContentRangeInstanceLength = 17;
    request.Execute();
    const QJsonObject echoed = Echoed(request);
    const QJsonObject headers = echoed.value(QLatin1String("headers")).toObject();
    EXPECT_EQ(QStringLiteral("POST"), echoed.value(QLatin1String("method")).toString());
    EXPECT_EQ(QStringLiteral("stream body bytes"), echoed.value(QLatin1String("body")).toString());
    EXPECT_EQ(QStringLiteral("17"), headers.value(QLatin1String("x-upload-content-length")).toString());
    EXPECT_EQ(QStringLiteral("application/json; charset=UTF-8"),
              headers.value(QLatin1String("content-type")).toString());
    EXPECT_EQ(QStringLiteral("bytes 0-16/17"), headers.value(QLatin1String("content-range")).toString());
}

TEST_F(RestClientTest, TextBodiesAndFormParameters)
{
    struct TRow
    {
        std::int32_t Method;
        QByteArray Text; // empty: form parameters instead
        QString Body;
    };
    // The JSON text arrives unchanged, while the text sent with PUT arrives with a line end added.
    // Form values are encoded: the space in a b becomes a plus and the ampersand becomes %26, so
    // it cannot be taken for the separator between two parameters.
    const QList<TRow> rows{
        {TRestRequest::rmPOST, "{\"name\":\"a\"}", QStringLiteral("{\"name\":\"a\"}")},
        {TRestRequest::rmPUT, "line", QStringLiteral("line\r\n")},
        {TRestRequest::rmPOST, QByteArray(), QStringLiteral("grant=a+b&x=%26")},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Body.toStdString());
        TRestRequest request;
        request.Client = &client;
        request.Method = row.Method;
        request.Resource = QStringLiteral("/echo");
        if (!row.Text.isEmpty()) {
            request.Bodies.AddText(row.Text);
        } else {
            request.FormParams.Add("grant", "a b");
            request.FormParams.Add("x", "&");
        }
        request.Execute();
        EXPECT_EQ(row.Body, Echoed(request).value(QLatin1String("body")).toString());
    }
}

TEST_F(RestClientTest, ReplyTexts)
{
    // A reply without a body must give empty results from both getters, with no line end added.
    TRestRequest empty;
    empty.Client = &client;
    empty.Resource = QStringLiteral("/echo");
    empty.QueryParams.Add("empty", "1");
    empty.Execute();
    EXPECT_EQ(QByteArray(), empty.Response->GetContentAsAnsiString());
    EXPECT_EQ(QString(), empty.Response->GetContentAsString());

    TRestRequest polish;
    polish.Client = &client;
    polish.Resource = QStringLiteral("/echo");
    polish.QueryParams.Add("utf8", "1");
    polish.Execute();
    EXPECT_EQ(QStringLiteral("UTF-8"), polish.Response->CharSet);
    // The bytes have to be decoded as UTF-8, or the Polish letters would come out garbled. In the
    // resulting text both lines end in CR LF, the last one included.
    EXPECT_EQ(QStringLiteral("Zażółć gęślą jaźń\r\ndruga linia\r\n"), polish.Response->GetContentAsString());
}

TEST_F(RestClientTest, AnUntrustedCertificateIsRefused)
{
    Restclient::SetTrustedCertificatesFile(QString());
    TRestRequest request;
    request.Client = &client;
    request.Resource = QStringLiteral("/echo");
    // The connection is refused before an HTTP answer arrives, so Execute throws. The Response
    // object can still be read afterwards, and its status of 0 marks a request that got no answer.
    EXPECT_THROW(request.Execute(), EHttpError);
    EXPECT_EQ(0, request.Response->StatusCode);
}

// Every address these requests go to is built into the program (the vendor's service,
// Google's), so a failure to reach one advises on what the user can set right (the connection,
// a firewall, a proxy) and never on the address; the server is only named.
TEST(RestClientUnreachable, AFailureToReachTheServerAdvisesOnTheNetworkNotTheAddress)
{
    // Declared first, so that it lives until the last request of the loops below has been made.
    const testsupport::RefusingPort refusing;
    const std::vector<testsupport::TUnreachableBuiltIn> addresses = testsupport::UnreachableBuiltInAddresses(refusing);
    Rest::TOAuth2Authenticator authenticator;
    authenticator.AccessToken = QStringLiteral("ya29.rest-token");
    // Each caller of the transport, as the engine and the window's start call it.
    const std::vector<std::pair<const char *, std::function<void(const QString &)>>> callers = {
        {"the vendor's service asked for the Drive credentials",
         [](const QString &ABase) {
             // Appends its own path to the base under test, as the other two callers do. The id
             // and secret are not looked at, because the call is expected to throw.
             Remotestorageclient::TRemoteStorageClient service;
             service.ServiceUrl = ABase + QStringLiteral("/programs/remotestorage/server.php");
             QString id, secret;
             service.GetGoogleDriveCredentials(id, secret);
         }},
        {"the start of a resumable upload",
         [&authenticator](const QString &ABase) {
             // This caller goes through TRestClient and the listing below through
             // Rest::TRESTClient, so both request classes are held to the same message.
             TRestClient client;
             client.Authenticator = &authenticator;
             client.BaseURL = ABase + QStringLiteral("/upload/drive/v3");
             TRestRequest request;
             request.Client = &client;
             request.Method = TRestRequest::rmPOST;
             request.Resource = QStringLiteral("/files");
             request.QueryParams.Add("uploadType", "resumable");
             request.Execute();
         }},
        {"a Drive listing",
         [&authenticator](const QString &ABase) {
             Rest::TRESTClient client;
             client.Authenticator = &authenticator;
             client.BaseURL = ABase + QStringLiteral("/drive/v3");
             Rest::TRESTRequest request;
             request.Client = &client;
             request.Resource = QStringLiteral("files");
             request.Execute();
         }},
    };
    // Runs each address through all three callers. The expected text belongs to the address alone,
    // so it must not depend on which caller failed.
    for (const auto &address : addresses) {
        for (const auto &caller : callers) {
            SCOPED_TRACE(std::string(address.Case) + ", " + caller.first);
            QString shown;
            try {
                caller.second(address.Base);
                // Records the failure without leaving the test, so the remaining pairs still run.
                ADD_FAILURE() << "no failure";
            } catch (const Exception &e) {
                // Compares the text prepared for the user and not the exception's own message.
                shown = UserErrorText(e);
            }
            EXPECT_EQ(address.Shown.toStdString(), shown.toStdString());
            // The Polish words mean "check the address". The test for them stands beside the
            // comparison because that one would pass if the expected text itself gave this advice.
            EXPECT_FALSE(shown.contains(QStringLiteral("Sprawdź adres")));
        }
    }
}

} // namespace
