// The client of the vendor's remote-storage service against the local HTTPS stand-in.

#include "GDriveMockServer.h"
#include "Remotestorageclient.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/UserErrorText.h"

#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using namespace Remotestorageclient;

// GoogleTest builds a new fixture object for each test, so the mock's scenario, its recorded
// requests and the client's last error code never carry over from one test to the next. Within a
// test they do persist, which is why the loops below reset them by hand.
class RemoteStorageClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and GoogleTest then skips the test body, so no test runs
        // against a server that did not start. The base address is read only after the start has
        // succeeded.
        ASSERT_TRUE(mock.Start()) << mock.Error.toStdString();
        client.ServiceUrl = mock.BaseUrl() + QStringLiteral("/programs/remotestorage/server.php");
    }

    // AAccepted defaults to false, so a test that wants credentials straight away must pass true;
    // otherwise the "normal" service refuses until AcceptGoogleDriveAgreement has been called.
    void Scenario(const char *AService, bool AAccepted = false)
    {
        mock.SetScenario(QJsonObject{{QStringLiteral("service"), QString::fromLatin1(AService)},
                                     {QStringLiteral("agreement_accepted"), AAccepted}});
    }

    // Declared before the client, so it is destroyed after it: members are torn down in reverse
    // order.
    gdrivetest::TMockGoogle mock;
    TRemoteStorageClient client;
};

TEST_F(RemoteStorageClientTest, AgreementFlowThenCredentials)
{
    Scenario("normal");
    // The preset id shows that a refused request leaves the caller's variable untouched.
    QString id = QStringLiteral("unchanged"), secret;
    try {
        client.GetGoogleDriveCredentials(id, secret);
        FAIL() << "no failure report";
    } catch (const EProtocolError &e) {
        EXPECT_EQ(QStringLiteral("Agreement not accepted"), e.Message());
    }
    // A refusal is told twice: as the exception's message and as a code kept in the client, here
    // 2.
    EXPECT_EQ(2, client.LastError());
    EXPECT_EQ(QStringLiteral("unchanged"), id);

    QString title, notice, acceptance;
    // The old entry must be gone afterwards: the list is replaced, not appended to.
    QStringList content{QStringLiteral("old")};
    client.GetGoogleDriveAgreement(title, notice, acceptance, content);
    EXPECT_EQ(QStringLiteral("Umowa usługi Zażółć"), title);
    EXPECT_EQ(QStringLiteral("Przeczytaj umowę"), notice);
    EXPECT_EQ(QStringLiteral("Akceptuję"), acceptance);
    EXPECT_EQ(QStringList{QStringLiteral("<html><body><p>Treść umowy</p></body></html>")}, content);

    // Accepting changes the state held by the mock, so the same credentials call that threw above
    // now succeeds.
    client.AcceptGoogleDriveAgreement();
    client.GetGoogleDriveCredentials(id, secret);
    EXPECT_EQ(QStringLiteral("mock-client-id"), id);
    EXPECT_EQ(QStringLiteral("mock-client-secret"), secret);
    EXPECT_EQ(2, client.LastError()); // a success leaves the last code alone

    TGoogleDriveServiceStatus status;
    client.GetGoogleDriveServiceStatus(status);
    EXPECT_EQ(1, status.Status);
    EXPECT_TRUE(status.AgreementAccepted);
    EXPECT_EQ(EncodeDate(2024, 2, 3), status.AgreementTime);
}

TEST_F(RemoteStorageClientTest, FormFieldsGoInTheirOrder)
{
    Scenario("normal", true);
    // The callback receives the client and fills its fields before the form is built, so these
    // values already appear in the request that triggered it.
    client.OnBeforeRequest = [](TRemoteStorageClient *ASender) {
        ASender->UserLogin = QStringLiteral("jan kowalski");
        ASender->ClientVersion = QStringLiteral("TV195");
        ASender->ClientLanguage = 0;
    };
    QString id, secret;
    client.GetGoogleDriveCredentials(id, secret);
    // The callback has to go first, or it would fill the cleared fields again before the second
    // request.
    client.OnBeforeRequest = nullptr;
    client.UserLogin.clear();
    client.ClientVersion.clear();
    client.ClientLanguage = -1;
    client.AcceptGoogleDriveAgreement();

    const QList<QJsonObject> posts = mock.RequestsTo(QStringLiteral("/programs/remotestorage/server.php"));
    // Fatal on purpose, since at(0) and at(1) below need both entries.
    ASSERT_EQ(2, posts.size());
    // Comparing the whole body pins the order of the fields as well as the encoding: the space in
    // "jan kowalski" becomes a plus sign, and language 0 is sent as a value like any other.
    EXPECT_EQ(QStringLiteral("remotestorage_action=4&remotestorage_userlogin=jan+kowalski&remotestorage_clientver=TV195"
                             "&remotestorage_clientlang=0&remotestorage_service=1"),
              posts.at(0).value(QLatin1String("body")).toString());
    // Empty strings still send their field name with nothing after the equals sign, and -1 goes
    // out as it stands.
    EXPECT_EQ(QStringLiteral("remotestorage_action=3&remotestorage_userlogin=&remotestorage_clientver="
                             "&remotestorage_clientlang=-1&remotestorage_service=1"),
              posts.at(1).value(QLatin1String("body")).toString());
    EXPECT_EQ(QStringLiteral("application/x-www-form-urlencoded"),
              posts.at(0).value(QLatin1String("headers")).toObject().value(QLatin1String("content-type")).toString());
}

TEST_F(RemoteStorageClientTest, ZipReplyIsReadLikeThePlainDocument)
{
    Scenario("zip", true);
    QString id, secret;
    client.GetGoogleDriveCredentials(id, secret);
    // The same values as in the plain flow, so the caller cannot tell which form the reply came
    // in.
    EXPECT_EQ(QStringLiteral("mock-client-id"), id);
    EXPECT_EQ(QStringLiteral("mock-client-secret"), secret);
}

TEST_F(RemoteStorageClientTest, EmptyRepliesAreInvalid)
{
    for (const char *mode : {"empty", "zip_empty"}) {
        SCOPED_TRACE(mode);
        Scenario(mode, true);
        // Without the reset, the 15 left by the first mode would satisfy the check for the second.
        client.LastErrorCode = 0;
        QString id, secret;
        try {
            client.GetGoogleDriveCredentials(id, secret);
            // Non-fatal, unlike FAIL, so the loop still reaches the second mode.
            ADD_FAILURE() << "an empty reply was accepted";
        } catch (const Network::EInvalidResponse &e) {
            // Detail() holds the English text; Message() of the same exception type is Polish, as
            // a later test checks.
            EXPECT_EQ(QByteArray("Invalid response."), e.Detail());
        }
        EXPECT_EQ(15, client.LastError());
    }
}

TEST_F(RemoteStorageClientTest, FailureReportCodeIsReadTolerantly)
{
    Scenario("fail_other");
    QString id, secret;
    try {
        client.GetGoogleDriveCredentials(id, secret);
        FAIL() << "no failure report";
    } catch (const EProtocolError &e) {
        EXPECT_EQ(QStringLiteral("Usługa chwilowo niedostępna"), e.Message());
    }
    EXPECT_EQ(12, client.LastError());
}

TEST_F(RemoteStorageClientTest, UnreachableServiceIsAConnectError)
{
    // The port is taken while the server still runs; once it stops, nothing listens there and the
    // connection fails.
    client.ServiceUrl = QStringLiteral("https://127.0.0.1:%1/programs/remotestorage/server.php").arg(mock.Port());
    mock.Stop();
    QString id, secret;
    EXPECT_THROW(client.GetGoogleDriveCredentials(id, secret), Network::EConnectError);
    EXPECT_EQ(14, client.LastError());
}

// What a box shows when the service cannot be reached or refuses the request: the
// program's words, not the status line.
TEST_F(RemoteStorageClientTest, AServiceThatFailsIsToldInPolish)
{
    const QString port = QString::number(mock.Port());
    const struct
    {
        const char *Case;
        QString Url;
        bool Stop;
        QString Shown;
    } rows[] = {
        {"a refused request", mock.BaseUrl() + QStringLiteral("/programs/remotestorage/brak.php"), false,
         QStringLiteral("Serwer odrzucił żądanie (błąd HTTP 404).")},
        {"no service", QStringLiteral("https://127.0.0.1:%1/programs/remotestorage/server.php").arg(port), true,
         QStringLiteral("Nie można połączyć się z serwerem 127.0.0.1 (port %1): serwer odmówił połączenia lub jest "
                        "nieosiągalny. Sprawdź połączenie z Internetem, zaporę sieciową i ustawienia proxy.")
             .arg(port)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        client.ServiceUrl = row.Url;
        if (row.Stop)
            mock.Stop();
        QString id, secret;
        try {
            client.GetGoogleDriveCredentials(id, secret);
            ADD_FAILURE() << "no failure";
        } catch (const Network::EConnectError &e) {
            // An HTTP refusal and a failed connection share one exception type and code 14; only
            // the text tells them apart. The std::string form lets GoogleTest print a readable
            // difference.
            EXPECT_EQ(row.Shown.toStdString(), UserErrorText(e).toStdString());
        }
        EXPECT_EQ(14, client.LastError());
    }
}

// Replies that are not failure reports go to the XML checks.
TEST_F(RemoteStorageClientTest, RepliesThatAreNoFailureReportsMustBeTheDocument)
{
    struct TRow
    {
        const char *Name;
        const char *Reply;
        int Code; // LastError afterwards; -1: unchanged
        bool Invalid;
    };
    // A failure report is exactly three lines, the first being "FAIL" in capitals with nothing
    // after it. An empty code line still counts and reads as 0. Anything else, such as the
    // four-line reply, is treated as a document and must have the XML declaration, the right root
    // and exactly spelt element names.
    const QList<TRow> rows{
        {"failure report", "FAIL\r\n2\r\nNie zaakceptowano umowy\r\n", 2, false},
        {"empty code", "FAIL\r\n\r\nbłąd\r\n", 0, false},
        {"lower-case fail", "fail\r\n2\r\nx\r\n", -1, true},
        {"fail and a blank", "FAIL \r\n2\r\nx\r\n", -1, true},
        {"four lines", "FAIL\r\n2\r\nx\r\ny\r\n", -1, true},
        {"not XML", "<googledrive_credentials><client_id>", -1, true},
        {"no declaration",
         "<googledrive_credentials><client_id>a</client_id><client_secret>b</client_secret>"
         "</googledrive_credentials>",
         -1, true},
        {"other root", "<?xml version=\"1.0\"?>\r\n<googledrive_agreement/>\r\n", -1, true},
        {"names differ in case",
         "<?xml version=\"1.0\"?>\r\n<googledrive_credentials><Client_Id>a</Client_Id>"
         "<client_secret>b</client_secret></googledrive_credentials>\r\n",
         -1, true},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        mock.SetScenario(QJsonObject{{QStringLiteral("service_raw"), QString::fromUtf8(row.Reply)}});
        // No row expects 77, so finding it afterwards proves the code was not written. Zero would
        // not do, because the "empty code" row expects 0.
        client.LastErrorCode = 77;
        QString id, secret;
        // If nothing is thrown both flags stay false, and one of the two comparisons below fails
        // whichever outcome the row expects.
        bool invalid = false, protocol = false;
        try {
            client.GetGoogleDriveCredentials(id, secret);
        } catch (const Network::EInvalidResponse &e) {
            invalid = true;
            EXPECT_EQ(QStringLiteral("Nieprawidłowa odpowiedź serwera."), e.Message());
        } catch (const EProtocolError &) {
            protocol = true;
        }
        EXPECT_EQ(row.Invalid, invalid);
        EXPECT_EQ(!row.Invalid, protocol);
        // For "failure report" this expects 2; for "not XML" the -1 turns into 77. A malformed
        // document thus leaves the last code alone, whereas an empty reply sets 15.
        EXPECT_EQ(row.Code < 0 ? 77 : row.Code, client.LastError());
    }
}

TEST_F(RemoteStorageClientTest, MissingSecretThrowsAfterTheIdIsSet)
{
    mock.SetScenario(
        QJsonObject{{QStringLiteral("service_raw"),
                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<googledrive_credentials>"
                                    "<client_id>id-&amp;-1</client_id></googledrive_credentials>\r\n")}});
    QString id, secret = QStringLiteral("kept");
    // The id is stored before the secret is looked up, so after this exception a caller holds a
    // new id beside its old secret and must not use them as a pair.
    EXPECT_THROW(client.GetGoogleDriveCredentials(id, secret), Network::EInvalidResponse);
    EXPECT_EQ(QStringLiteral("id-&-1"), id);
    EXPECT_EQ(QStringLiteral("kept"), secret);
}

TEST_F(RemoteStorageClientTest, ServiceStatusTimes)
{
    struct TRow
    {
        const char *Children;
        bool Throws;
        TDateTime Time;
    };
    // With agreement 0 the time element may be absent and the time is 0. A date without leading
    // zeros also gives 0 and does not throw, but a missing agreement element does.
    const QList<TRow> rows{
        {"<status>3</status><agreement>0</agreement>", false, 0},
        {"<status>3</status><agreement>1</agreement><agreementtime>2024-02-03</agreementtime>", false,
         EncodeDate(2024, 2, 3)},
        {"<status>3</status><agreement>1</agreement><agreementtime>2024-02-03 10:20:30</agreementtime>", false,
         EncodeDate(2024, 2, 3) + EncodeTime(10, 20, 30, 0)},
        {"<status>3</status><agreement>1</agreement><agreementtime>2024-2-3</agreementtime>", false, 0},
        {"<status>3</status>", true, 0},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Children);
        mock.SetScenario(QJsonObject{
            {QStringLiteral("service_raw"), QStringLiteral("<?xml version=\"1.0\"?>\r\n<googledrive_servicestatus>%1"
                                                           "</googledrive_servicestatus>\r\n")
                                                .arg(QString::fromUtf8(row.Children))}});
        TGoogleDriveServiceStatus status;
        // A preset other than 0 shows that the rows expecting 0 really have it written.
        status.AgreementTime = 99;
        if (row.Throws) {
            EXPECT_THROW(client.GetGoogleDriveServiceStatus(status), Network::EInvalidResponse);
            continue;
        }
        client.GetGoogleDriveServiceStatus(status);
        EXPECT_EQ(3, status.Status);
        // The time is a floating-point sum of a date and a time of day, so it is compared with a
        // small tolerance.
        EXPECT_DOUBLE_EQ(row.Time, status.AgreementTime);
    }
}

} // namespace
