// The program's identity for the engines under test, as the start-up hands it over.

#include "BackupEnvironment.h"
#include "shell/core/AppCommons.h"

#include <gtest/gtest.h>

namespace {

class TBackupTestEnvironment : public ::testing::Environment
{
public:
    // GoogleTest calls this before the first test of the program runs, so each test finds the
    // identity already in place.
    void SetUp() override
    {
        TBackupEnvironment environment;
        FillBackupEnvironment(environment);
        SetBackupEnvironment(environment);
    }
};

// Initialising this constant registers the environment ahead of RUN_ALL_TESTS. GoogleTest takes
// ownership of the object and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment *const Registered =
    ::testing::AddGlobalTestEnvironment(new TBackupTestEnvironment());

} // namespace

TEST(BackupEnvironment, TheStartUpHandsOverTheProgramsIdentity)
{
    EXPECT_EQ(MyApp()->ProductName(), BackupEnvironment().ProductName);
    EXPECT_EQ(MyApp()->FileVersion(), BackupEnvironment().FileVersion);
    EXPECT_EQ(MyApp()->ProductVersion(), BackupEnvironment().ProductVersion);
    EXPECT_EQ(MyApp()->AppId(), BackupEnvironment().AppId);
    // Two empty names would also compare equal above, so the name must be shown to be filled.
    EXPECT_FALSE(BackupEnvironment().ProductName.isEmpty());
    EXPECT_EQ(16, BackupEnvironment().AppId);
}
