// The Google Drive session in the desktop keyring through qtkeychain: the test program runs
// itself again inside a private D-Bus session with its own unlocked gnome-keyring.

#include "Googledrivefilestorage.h"
#include "core/Dbappcommonswincred.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using Remotefilestorage::TGoogleDriveStorageClient;

// Starts the keyring daemon, waits until it owns the secrets service, runs the child test
// and ends the daemon again.
const char *SessionScript = R"(
printf '%s' "$TREVIO_TEST_KEYRING_PASSWORD" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
  tries=$((tries + 1))
  if [ $tries -gt 1200 ]; then kill $keyring; wait $keyring; exit 91; fi
  sleep 0.1
done
TREVIO_KEYRING_SESSION=1 "$0" --gtest_filter='GDriveKeychainChild.*'
status=$?
kill $keyring 2>/dev/null
wait $keyring 2>/dev/null
exit $status
)";

// The outer half never touches a keyring itself. It builds a throwaway environment, runs this same
// executable under dbus-run-session, and judges the child by its exit status and by gtest's own
// summary line.
TEST(GDriveKeychainTest, SessionIsKeptInTheDesktopKeyring)
{
    const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    // With a tool missing the test fails only where CI is exactly "true"; elsewhere it is skipped,
    // so a machine without a keyring can still run the suite.
    if (dbus.isEmpty() || keyring.isEmpty() || dbusSend.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "dbus-run-session, dbus-send and gnome-keyring-daemon are needed (scripts/install-deps.sh)";
        GTEST_SKIP() << "no D-Bus session tools or gnome-keyring here";
    }
    testsupport::TempDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Home, the XDG folders and the runtime folder all point into the temporary directory, so the
    // daemon's keyring files and sockets land there and not among the user's own.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("TREVIO_TEST_KEYRING_PASSWORD"), QStringLiteral("keyring-of-one-test"));
    // dbus-run-session sets this variable for the bus it starts. Dropping the inherited value
    // keeps the processes off the desktop's own bus.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess session;
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::MergedChannels);
    // For sh -c the word after the script becomes $0, which is how the script's "$0" comes to name
    // this test executable.
    session.start(dbus, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QString::fromUtf8(SessionScript), QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(session.waitForStarted(30000));
    // FAIL returns at once, so the process is killed and waited for before it.
    if (!session.waitForFinished(120000)) {
        session.kill();
        session.waitForFinished(10000);
        FAIL() << "the keyring session did not end";
    }
    const QString output = QString::fromLocal8Bit(session.readAll());
    EXPECT_EQ(QProcess::NormalExit, session.exitStatus());
    EXPECT_EQ(0, session.exitCode()) << output.toStdString();
    // Exit code 0 is not enough: gtest also returns 0 when the filter matches nothing, as it would
    // if the child test had not been registered. The summary line shows that one test really ran.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Runs only inside the session above: the test exists only when the session asks for it.
class GDriveKeychainChild : public ::testing::Test
{
public:
    // The class is registered by hand and not through TEST_F, so it supplies the body itself.
    void TestBody() override
    {
        SetCredentialStore(nullptr); // the keyring, as in the program
        TGoogleDriveStorageClient client;
        const QString target = client.GetCredentialTarget();
        // An entry left from before would break the next assertion. The result is ignored because
        // there is normally nothing to delete.
        DeleteCredential(target);
        ASSERT_FALSE(client.SessionTokenExists());

        client.Authenticator.AccessToken = QStringLiteral("ya29.keyring-access");
        // The last letter is outside ASCII, so the comparison further down also checks the
        // encoding on the way into the keyring and back.
        client.Authenticator.RefreshToken = QStringLiteral("1//keyring-refresh-ż");
        client.AutoStoreSessions = true;
        ASSERT_TRUE(client.SyncStoredSession());
        EXPECT_TRUE(client.SessionTokenExists());

        // A second client starts without tokens in memory, so what it loads must have come from
        // the keyring.
        TGoogleDriveStorageClient other;
        ASSERT_TRUE(other.LoadSessionToken());
        EXPECT_EQ(QStringLiteral("1//keyring-refresh-ż"), other.Authenticator.RefreshToken);

        // Turning the setting off forgets the stored session.
        client.SetAutoStoreSessions(false);
        EXPECT_FALSE(client.SessionTokenExists());
        EXPECT_FALSE(other.LoadSessionToken());
    }
};

// The initialiser runs before main, and so before RUN_ALL_TESTS, as RegisterTest requires. The
// suite name must keep matching the filter in the session script.
const bool ChildRegistered = [] {
    if (qgetenv("TREVIO_KEYRING_SESSION") != "1")
        return false;
    ::testing::RegisterTest("GDriveKeychainChild", "StoresLoadsAndDeletesTheRefreshToken", nullptr, nullptr, __FILE__,
                            __LINE__, []() -> ::testing::Test * { return new GDriveKeychainChild; });
    return true;
}();

} // namespace
