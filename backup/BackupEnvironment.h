#pragma once

// What the storage engines need to know of the program they serve. The start-up fills it
// from the application object (FillBackupEnvironment, shell/core/AppCommons.h), tests fill
// their own; the engines never reach into the shell for it.

#include <QString>

#include <cstdint>

struct TBackupEnvironment
{
    QString ProductName;    // the mail agent, the mail text, the title of the program's archives
    QString ProductVersion; // the version written into the names of new archives
    QString FileVersion;    // the mail agent
    std::int32_t AppId = 0; // the product of new archives and of the stored session's name
};

// Set once before the engines run; read-only afterwards.
const TBackupEnvironment &BackupEnvironment();
void SetBackupEnvironment(const TBackupEnvironment &AEnvironment);
