// The client of the vendor's remote-storage service against the local HTTPS stand-in.

#include "GDriveMockServer.h"
#include "Remotestorageclient.h"
#include "core/Dbappcommonsdateutils.h"

#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using namespace Remotestorageclient;

class RemoteStorageClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mock.Start()) << mock.Error.toStdString();
        client.ServiceUrl = mock.BaseUrl() + QStringLiteral("/programs/remotestorage/server.php");
    }

    void Scenario(const char *AService, bool AAccepted = false)
    {
        mock.SetScenario(QJsonObject{{QStringLiteral("service"), QString::fromLatin1(AService)},
                                     {QStringLiteral("agreement_accepted"), AAccepted}});
    }

    gdrivetest::TMockGoogle mock;
    TRemoteStorageClient client;
};

TEST_F(RemoteStorageClientTest, AgreementFlowThenCredentials)
{
    Scenario("normal");
    QString id = QStringLiteral("unchanged"), secret;
    try {
        client.GetGoogleDriveCredentials(id, secret);
        FAIL() << "no failure report";
    } catch (const EProtocolError &e) {
        EXPECT_EQ(QStringLiteral("Agreement not accepted"), e.Message());
    }
    EXPECT_EQ(2, client.LastError());
    EXPECT_EQ(QStringLiteral("unchanged"), id);

    QString title, notice, acceptance;
    QStringList content{QStringLiteral("old")};
    client.GetGoogleDriveAgreement(title, notice, acceptance, content);
    EXPECT_EQ(QStringLiteral("Umowa usługi Zażółć"), title);
    EXPECT_EQ(QStringLiteral("Przeczytaj umowę"), notice);
    EXPECT_EQ(QStringLiteral("Akceptuję"), acceptance);
    EXPECT_EQ(QStringList{QStringLiteral("<html><body><p>Treść umowy</p></body></html>")}, content);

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
    client.OnBeforeRequest = [](TRemoteStorageClient *ASender) {
        ASender->UserLogin = QStringLiteral("jan kowalski");
        ASender->ClientVersion = QStringLiteral("TV195");
        ASender->ClientLanguage = 0;
    };
    QString id, secret;
    client.GetGoogleDriveCredentials(id, secret);
    client.OnBeforeRequest = nullptr;
    client.UserLogin.clear();
    client.ClientVersion.clear();
    client.ClientLanguage = -1;
    client.AcceptGoogleDriveAgreement();

    const QList<QJsonObject> posts = mock.RequestsTo(QStringLiteral("/programs/remotestorage/server.php"));
    ASSERT_EQ(2, posts.size());
    EXPECT_EQ(QStringLiteral("remotestorage_action=4&remotestorage_userlogin=jan+kowalski&remotestorage_clientver=TV195"
                             "&remotestorage_clientlang=0&remotestorage_service=1"),
              posts.at(0).value(QLatin1String("body")).toString());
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
    EXPECT_EQ(QStringLiteral("mock-client-id"), id);
    EXPECT_EQ(QStringLiteral("mock-client-secret"), secret);
}

TEST_F(RemoteStorageClientTest, EmptyRepliesAreInvalid)
{
    for (const char *mode : {"empty", "zip_empty"}) {
        SCOPED_TRACE(mode);
        Scenario(mode, true);
        client.LastErrorCode = 0;
        QString id, secret;
        try {
            client.GetGoogleDriveCredentials(id, secret);
            ADD_FAILURE() << "an empty reply was accepted";
        } catch (const Network::EInvalidResponse &e) {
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
    client.ServiceUrl = QStringLiteral("https://127.0.0.1:%1/programs/remotestorage/server.php").arg(mock.Port());
    mock.Stop();
    QString id, secret;
    EXPECT_THROW(client.GetGoogleDriveCredentials(id, secret), Network::EConnectError);
    EXPECT_EQ(14, client.LastError());
}

} // namespace
