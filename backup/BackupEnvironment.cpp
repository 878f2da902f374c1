/*
 * Keeps one process-wide value, built on first use; the setter overwrites it through the same
 * reference.
 */
#include "BackupEnvironment.h"

namespace {

TBackupEnvironment &Current()
{
    static TBackupEnvironment environment;
    return environment;
}

} // namespace

const TBackupEnvironment &BackupEnvironment()
{
    return Current();
}

void SetBackupEnvironment(const TBackupEnvironment &AEnvironment)
{
    Current() = AEnvironment;
}
