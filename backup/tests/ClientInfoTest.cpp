#include "backup/Remotestorageclient.h"
#include "shell/core/AppCommons.h"

#include <gtest/gtest.h>

// The service learns which program and data format it talks to from these fields.
TEST(ClientInfo, ProgramIdentityReachesTheServiceClient)
{
    Remotestorageclient::TRemoteStorageClient client;
    FillRemoteStorageClientInfo(&client);
    EXPECT_EQ(client.ClientVersion, MyApp()->VersionSign());
    EXPECT_EQ(client.ClientLanguage, 0);
    EXPECT_EQ(client.UserAgent, MyApp()->ProductName() + "/" + MyApp()->FileVersion() + "/" + MyApp()->VersionSign());
    EXPECT_FALSE(client.ClientVersion.isEmpty());
}
