// The Google Drive window against the HTTPS stand-in for Google and the vendor's service;
// the sign-in goes through a browser opener of the test. Without python3 or openssl the
// test skips on a developer's machine and fails under CI=true.

#include "BackupWindowsTestSupport.h"

#include "GDriveMockServer.h"
#include "GoogleDriveFileStorageWnd.h"
#include "TestServerSupport.h"

#include "core/Dbappcommonswincred.h"

#include <QAction>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

#include <memory>

using namespace BackupWindowsTest;
using namespace Remotefilestorage;
using Messageboxes::TScriptedMessageBoxes;

namespace {

// Loads the interface language before each test, because the checks compare captions and message
// texts with the loaded strings. The one test carries a single client and window through sign-in,
// listing, storing, deleting and a failed refresh. Every stage starts from the state the previous
// one left, so the stages can't be reordered. The credential store and the browser opener are set
// outside the window and are set back to null at the end.
class GDriveWndServer : public ::testing::Test
{
protected:
    void SetUp() override { LoadLanguage(); }
};

} // namespace

TEST_F(GDriveWndServer, SignsInThroughTheBrowserListsStoresAndDeletes)
{
    gdrivetest::TMockGoogle mock;
    if (!mock.Start()) {
        if (testserver::RunningInCI())
            FAIL() << "Google stand-in: " << mock.Error.toStdString();
        GTEST_SKIP() << "Google stand-in not available: " << mock.Error.toStdString();
    }
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true}});
    auto store = std::make_shared<TMemoryCredentialStore>();
    SetCredentialStore(store);
    QStringList opened;
    // The test plays the browser: it keeps the address and reports success. The lambda holds a
    // reference to the local list, so the opener has to be reset before that list goes out of
    // scope.
    SetBrowserOpener([&opened](const QString &AUri) {
        opened.append(AUri);
        return true;
    });
    {
        // Declared before the window, so it is destroyed after it; the window is given a pointer
        // to this client.
        TGoogleDriveStorageClient client;
        TGoogleDriveFileStorageWnd wnd;
        GTL_UpdateMe(&wnd);
        // SetClient returns the client it accepted, so the same pointer back means the window took
        // it.
        ASSERT_EQ(&client, wnd.SetClient(&client));
        int restoredCount = 0;
        // The content doesn't matter here, as the test follows the new row and not the stored
        // bytes.
        wnd.OnGetDatabase = [](TRemoteFileStorageClient *, QIODevice *ADestination) {
            ADestination->write(QByteArray(5000, 'x'));
            return true;
        };
        wnd.OnDatabaseRetrieved = [&restoredCount](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *) {
            ++restoredCount;
            return true;
        };
        wnd.show();
        QApplication::processEvents();

        TPromptAnswers prompts{QString(), QString()};
        TScriptedMessageBoxes boxes;
        // The answer has to be queued before the action that leads to the question.
        boxes.Answer(IDNO); // no session kept on this computer
        wnd.AConnect->trigger();
        // The trigger returns while the sign-in is still pending: one address has been opened, the
        // window is disabled and the splash is up. This one is an assertion because the address is
        // read from the list below.
        ASSERT_EQ(1, opened.size());
        EXPECT_TRUE(wnd.WaitingForSignIn);
        EXPECT_FALSE(wnd.isEnabled());
        EXPECT_TRUE(wnd.LoginSplash()->isVisible());

        // The state is taken from the opened address and sent back, as a browser redirected to the
        // client's own listener would do. The %2F is an encoded slash, so the code in the reply
        // stands for good/code-1.
        const QByteArray state = gdrivetest::QueryValue(opened.first(), QStringLiteral("state")).toUtf8();
        const gdrivetest::THttpReply reply =
            gdrivetest::BrowserGet(client.ListenerPort(), "/?state=" + state + "&code=good%2Fcode-1&scope=drive.file");
        ASSERT_EQ(200, reply.Status) << reply.Body.toStdString();
        // The rest of the sign-in needs the event loop, which this macro keeps running for up to
        // ten seconds. Both conditions count: the window enabled again and the connecting timer
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(wnd.isEnabled() && !wnd.ConnectingTimer->isActive(), 10000);
        ASSERT_TRUE(client.IsConnected());
        EXPECT_FALSE(wnd.LoginSplash()->isVisible());
        EXPECT_EQ(QStringList{QStringLiteral("TGoogleDriveFileStorageScopeInformationWnd")}, prompts.Shown);
        EXPECT_EQ(QStringLiteral("Zdalny magazyn danych - Google Drive [Jan Kowalski / jan@example.com]"),
                  wnd.windowTitle());
        EXPECT_EQ(QStringLiteral("Mój dysk:\\Mój dysk\\"), wnd.LPath->text());
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW("GOOGLEDRIVEFILESTORAGEWND", "ConfirmSessionStorage"), boxes.Shown().at(0).Request.Text);

        // The folder and the archives the service holds; the rest only with the box unticked.
        const QStringList listed = RowNames(wnd.Frame());
        // value(0) gives an empty string for an empty list, so a missing listing fails the check
        // instead of reading out of range.
        EXPECT_EQ(QStringLiteral("Kopie"), listed.value(0));
        EXPECT_TRUE(listed.contains(QStringLiteral("TV_010905_DAT_20230511143005_48213_123")));
        EXPECT_FALSE(listed.contains(QStringLiteral("inne.txt")));
        // The base for the counts below: one more after storing, the same again after deleting.
        const int shown = wnd.Frame()->GetShownCount();

        wnd.AStoreDatabase->trigger();
        ASSERT_EQ(shown + 1, wnd.Frame()->GetShownCount());
        // Storing leaves the new row selected, which is how the test finds the item without
        // knowing its name beforehand.
        TRemoteItem *stored = wnd.Frame()->GetFirstSelectedItem();
        ASSERT_NE(nullptr, stored);
        // The name, and the id further down, are copied before the delete, since the item is gone
        // from the directory afterwards.
        const QString storedName = stored->Name;
        EXPECT_TRUE(storedName.contains(QStringLiteral("_DAT_")));
        wnd.Frame()->ClearSelection();
        wnd.Frame()->SetRowSelected(wnd.Frame()->IndexOfShown(client.Current->FindByName(
                                        QStringLiteral("TV_010905_DAT_20230511143005_48213_123"))),
                                    true);
        QApplication::processEvents();
        SaveScreenshot(&wnd, QStringLiteral("gdrive_signed_in"));

        const QString storedId = GoogleDriveFields(stored)->Id;
        wnd.Frame()->ClearSelection();
        // The selection was moved to another archive for the screenshot. It has to come back to
        // the stored item, because the delete action works on the selected row.
        wnd.Frame()->SetRowSelected(wnd.Frame()->IndexOfShown(stored), true);
        boxes.Answer(IDYES);
        wnd.ADelete->trigger();
        EXPECT_EQ(shown, wnd.Frame()->GetShownCount());
        EXPECT_EQ(nullptr, client.Current->FindByName(storedName));
        // The row and the directory entry could vanish locally alone; a request to the item's own
        // path shows that the service was asked too.
        EXPECT_FALSE(mock.RequestsTo(QStringLiteral("/drive/v3/files/") + storedId).isEmpty());

        // A listing that breaks on its second page keeps the rows shown before it.
        const QStringList before = RowNames(wnd.Frame());
        // With two entries to a page the listing needs a second request, and that is the one that
        // fails.
        mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true},
                                     {QStringLiteral("page_size"), 2},
                                     {QStringLiteral("fail_next_pages"), true}});
        EXPECT_THROW(wnd.RefreshList(), Exception);
        EXPECT_EQ(before, RowNames(wnd.Frame()));
        // The rows and the client's directory must still agree: each shown item has to be found in
        // it by name.
        for (int row = 0; row < wnd.Frame()->GetShownCount(); ++row)
            EXPECT_NE(nullptr, client.Current->FindByName(wnd.Frame()->GetShownItem(row)->Name));
        EXPECT_TRUE(wnd.isEnabled());
        QApplication::processEvents();
        SaveScreenshot(&wnd, QStringLiteral("gdrive_after_failed_refresh"));
        mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true}});
        client.Disconnect();
    }
    SetBrowserOpener(nullptr);
    SetCredentialStore(nullptr);
}
