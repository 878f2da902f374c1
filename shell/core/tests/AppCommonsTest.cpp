/*
 * Checks the application object's fixed identity, the values it takes from a version block, its
 * folders and the details handed to a storage client. The tests steer it through two global
 * settings, the version block reader and the program folder, which the fixture puts back after
 * each test. Texts are compared exactly, so separators and trailing slashes count.
 */
#include "AppCommons.h"

#include "bindings/ModuleLoader.h"

#include <gtest/gtest.h>

namespace {

std::optional<TVersionBlock> NoVersionBlock()
{
    return std::nullopt;
}

// Fills ProductVersion alone, so that a test can tell a field missing from the block from a
// missing block.
std::optional<TVersionBlock> PartialVersionBlock()
{
    TVersionBlock b;
    b.ProductVersion = QStringLiteral("2.0.1");
    return b;
}

class AppCommonsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The reader is global: a replacement left in place would feed its values to the test that
        // compares with the built-in block.
        SetVersionBlockReader(nullptr);
        Bindings::SetProgramFolder(QString());
    }
};

TEST_F(AppCommonsTest, IdentityValues)
{
    TMyApplication app;
    EXPECT_EQ(QStringLiteral("Morvane Trevio"), app.Title());
    EXPECT_EQ(QStringLiteral("TV195MRV23"), app.VersionSign());
    EXPECT_EQ(QStringLiteral("TV100MRV09_BCK"), app.ArchiveVersionSign());
    EXPECT_EQ(16, app.AppId());
    EXPECT_EQ(QStringLiteral("trevio.ini"), app.IniFile());
    EXPECT_EQ(QStringLiteral("trevio.dat"), app.DataFile());
    EXPECT_EQ(QStringLiteral("Help/index.html"), app.HelpFile());
    EXPECT_EQ(QByteArray("remote.ini"), app.RemoteFileStorageIniFile());
    EXPECT_EQ(QString(), app.VersionSuffix());
    EXPECT_EQ(QString(), app.Mutex());
    EXPECT_FALSE(app.PublisherEmail().isEmpty());
    EXPECT_FALSE(app.PublisherWebsite().isEmpty());
}

TEST_F(AppCommonsTest, VersionValuesComeFromTheBuiltInBlock)
{
    const std::optional<TVersionBlock> block = BuiltInVersionBlock();
    ASSERT_TRUE(block.has_value());
    TMyApplication app;
    EXPECT_EQ(block->FileVersion, app.FileVersion());
    EXPECT_EQ(block->ProductName, app.ProductName());
    EXPECT_EQ(block->ProductVersion, app.ProductVersion());
    EXPECT_EQ(block->LegalCopyright, app.Copyright());
    EXPECT_FALSE(app.ProductVersion().isEmpty());
    EXPECT_EQ(QStringLiteral("Morvane Trevio ") + block->ProductVersion, app.ShortName());
}

TEST_F(AppCommonsTest, WithoutAVersionBlockTheValuesStayEmpty)
{
    SetVersionBlockReader(&NoVersionBlock);
    TMyApplication app;
    EXPECT_EQ(QString(), app.FileVersion());
    EXPECT_EQ(QString(), app.ProductName());
    EXPECT_EQ(QString(), app.ProductVersion());
    EXPECT_EQ(QString(), app.Copyright());
    // The blank between title and version stays even when the version is empty.
    EXPECT_EQ(QStringLiteral("Morvane Trevio "), app.ShortName());
}

TEST_F(AppCommonsTest, ValuesMissingFromTheBlockStayEmpty)
{
    SetVersionBlockReader(&PartialVersionBlock);
    TMyApplication app;
    EXPECT_EQ(QStringLiteral("2.0.1"), app.ProductVersion());
    EXPECT_EQ(QString(), app.FileVersion());
    EXPECT_EQ(QStringLiteral("Morvane Trevio 2.0.1"), app.ShortName());
}

TEST_F(AppCommonsTest, Folders)
{
    TMyApplication app;
    // The root already ends in a slash and gets no second one, while the folder set below gets one
    // appended. The same object follows the change, so the folder is not fixed at construction.
    Bindings::SetProgramFolder(QStringLiteral("/"));
    EXPECT_EQ(QStringLiteral("/"), app.Directory());
    EXPECT_EQ(QStringLiteral("/Hints/"), app.HintsDirectory());
    Bindings::SetProgramFolder(QStringLiteral("/opt/trevio"));
    EXPECT_EQ(QStringLiteral("/opt/trevio/"), app.Directory());
    EXPECT_EQ(QStringLiteral("/opt/trevio/Hints/"), app.HintsDirectory());
}

struct TFakeStorageClient
{
    QString ClientVersion;
    // Starts at -1 so that the 0 expected later can only come from the fill call.
    int ClientLanguage = -1;
    QString UserAgent;
};

TEST_F(AppCommonsTest, RemoteStorageClientGetsTheIdentity)
{
    TFakeStorageClient client;
    FillRemoteStorageClientInfo(&client);
    EXPECT_EQ(QStringLiteral("TV195MRV23"), client.ClientVersion);
    EXPECT_EQ(0, client.ClientLanguage);
    // Product name and file version are taken from the shared object because they depend on the
    // version block; only the sign is fixed text.
    EXPECT_EQ(MyApp()->ProductName() + QLatin1Char('/') + MyApp()->FileVersion() + QStringLiteral("/TV195MRV23"),
              client.UserAgent);
}

TEST_F(AppCommonsTest, OneApplicationObject)
{
    EXPECT_EQ(MyApp(), MyApp());
}

} // namespace
