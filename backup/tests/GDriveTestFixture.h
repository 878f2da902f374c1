#pragma once

// A Google Drive client wired to the local stand-in: in-memory credential store, Polish
// texts, and a browser that only records the address it was asked to open.

#include "GDriveMockServer.h"
#include "Googledrivefilestorage.h"
#include "core/Dbappcommonswincred.h"

#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace gdrivetest {

class GDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadInterfaceTexts();
        store = std::make_shared<TMemoryCredentialStore>();
        SetCredentialStore(store);
        ASSERT_TRUE(mock.Start()) << mock.Error.toStdString();
        mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true}});
        Remotefilestorage::SetBrowserOpener([this](const QString &AUri) {
            opened.append(AUri);
            return true;
        });
        client = std::make_unique<Remotefilestorage::TGoogleDriveStorageClient>();
    }

    void TearDown() override
    {
        client.reset();
        Remotefilestorage::SetBrowserOpener(nullptr);
        SetCredentialStore(nullptr);
    }

    // The redirect the browser would make after the user's answer.
    THttpReply Redirect(const QByteArray &AQuery) { return BrowserGet(client->ListenerPort(), "/?" + AQuery); }

    QByteArray StateOfLastSignIn() const
    {
        return QueryValue(opened.value(opened.size() - 1), QStringLiteral("state")).toUtf8();
    }

    // A whole sign-in through the listener.
    void SignIn()
    {
        ASSERT_TRUE(client->Connect());
        const THttpReply reply = Redirect("state=" + StateOfLastSignIn() + "&code=good%2Fcode-1&scope=drive.file");
        ASSERT_EQ(200, reply.Status) << reply.Body.toStdString();
        ASSERT_TRUE(client->IsConnected());
        ASSERT_FALSE(client->IsBusy());
    }

    // Values of one query parameter of the logged requests, in order.
    static QString Query(const QJsonObject &ARequest, const QString &AName)
    {
        return QueryValue(QStringLiteral("https://x/?") + ARequest.value(QLatin1String("query")).toString(), AName);
    }

    static QString Header(const QJsonObject &ARequest, const char *AName)
    {
        return ARequest.value(QLatin1String("headers")).toObject().value(QLatin1String(AName)).toString();
    }

    QStringList ErrorFiles() const;

    TMockGoogle mock;
    std::shared_ptr<TMemoryCredentialStore> store;
    QStringList opened;
    std::unique_ptr<Remotefilestorage::TGoogleDriveStorageClient> client;
};

} // namespace gdrivetest
