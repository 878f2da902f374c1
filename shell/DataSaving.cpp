#include "DataSaving.h"
#include "shell/WaitCursor.h"

#include "Messageboxes.h"
#include "backup/Remotefilestoragecore.h"
#include "base/Clock.h"
#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "core/UserDataFile.h"
#include "core/UserErrorText.h"
#include "dbengine/Multistorage.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "tripmodel/Tvdbstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <exception>

namespace {

bool &Replaceable()
{
    static bool replaceable = true;
    return replaceable;
}

QString CompanyFolder()
{
    return MultiStorage()->GetDataDirectory();
}

QString DataFilePath()
{
    return CompanyFolder() + MyApp()->DataFile();
}

void SaveDataFileTo(const QString &APath)
{
    RefuseIfDataFileKept();
    Dbstorage::TvTripDBStorage()->SaveArchiveToFile(APath, false);
}

// A silent failure: false, and the file and the reason for the caller that asked for them.
bool Failed(TSilentSaveFailure *AFailure, const QString &AFile, const std::exception &AError)
{
    if (AFailure)
        *AFailure = {AFile, EmbeddedErrorText(AError)};
    return false;
}

} // namespace

void SetDataFileReplaceable(bool AValue)
{
    Replaceable() = AValue;
}

bool DataFileReplaceable()
{
    return Replaceable();
}

QString DataFileKeptText()
{
    return GTL_LngStrW("GENERAL", "ErrorDataFileKept", DataFilePath());
}

void RefuseIfDataFileKept()
{
    if (!Replaceable())
        throw Exception(DataFileKeptText());
}

bool QueryCloseApplication()
{
    TWaitCursor cursor;
    return SaveSettings(false) && SaveDataFileOnClose() && MakeAutobackup(false);
}

bool SaveSettings(bool ASilent, TSilentSaveFailure *AFailure)
{
    const QString path = CompanyFolder() + MyApp()->IniFile();
    try {
        Settings()->SaveToFile(path);
    } catch (const std::exception &e) {
        // Silent saves come before a company switch, which would drop the settings held
        // here; the caller reports the failure.
        if (ASilent)
            return Failed(AFailure, path, e);
        if (MsgBox(GTL_LngStr("ERRORS", "ErrorSaveSettings", GTL_StrArgsA(path.toUtf8(), EmbeddedErrorText(e).toUtf8()), 2),
                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
            != IDYES)
            return false;
    }
    return SaveRemoteStorageSettings(ASilent, AFailure);
}

bool SaveRemoteStorageSettings(bool ASilent, TSilentSaveFailure *AFailure)
{
    const QByteArray name = MyApp()->RemoteFileStorageIniFile();
    const QString path = CompanyFolder() + QString::fromUtf8(name);
    try {
        Remotefilestorage::RemoteFileStorage()->SaveToFile(path);
    } catch (const std::exception &e) {
        if (ASilent)
            return Failed(AFailure, path, e);
        return MsgBox(GTL_LngStr("REMOTEFILESTORAGEERRORS", "ErrorSaveSettings",
                                 GTL_StrArgsA(name, EmbeddedErrorText(e).toUtf8()), 2),
                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
               == IDYES;
    }
    return true;
}

bool SaveDataFileOnClose()
{
    const QString path = DataFilePath();
    try {
        SaveDataFileTo(path);
    } catch (const std::exception &e) {
        return MsgBox(GTL_LngStr("GENERAL", "CantSaveDataPrompt", GTL_StrArgsA(path.toUtf8(), EmbeddedErrorText(e).toUtf8()), 2),
                      MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2)
               == IDYES;
    }
    return true;
}

bool SaveDataFile(bool ASilent, TSilentSaveFailure *AFailure)
{
    const QString path = DataFilePath();
    try {
        SaveDataFileTo(path);
    } catch (const std::exception &e) {
        if (!ASilent)
            MsgBox(GTL_LngStr("GENERAL", "WarnCantSaveData", GTL_StrArgsA(path.toUtf8(), EmbeddedErrorText(e).toUtf8()), 2),
                   MB_OK | MB_ICONWARNING);
        return Failed(AFailure, path, e);
    }
    return true;
}

bool MakeAutobackup(bool ASilent, TSilentSaveFailure *AFailure)
{
    if (!Settings()->DoAutobackup())
        return true;
    const QString folder = CompanyFolder() + QStringLiteral("Autobackup");
    // One file a minute: a later backup within the same minute replaces the earlier one.
    const QString file = folder + QStringLiteral("/autobackup ")
                         + Clock::CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm")) + QStringLiteral(".bck");
    try {
        // The tables in memory are not the company's: a backup of them would stand for it.
        RefuseIfDataFileKept();
        errno = 0;
        if (!QFileInfo(folder).isDir()
            && !QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            // The file in a folder that is not there would be told as "folder nie istnieje".
            const int error = errno;
            throw Exception(FolderCreateErrorText(folder, error));
        }
        const bool compress = Settings()->CompressAutobackup();
        Dbstorage::TvTripDBStorage()->SaveArchiveToFile(file, compress);
    } catch (const std::exception &e) {
        // A company left without its backup is not told as backed up, silent or not.
        if (ASilent)
            return Failed(AFailure, file, e);
        return MsgBox(GTL_LngStr("GENERAL", "CantAutobackupPrompt", EmbeddedErrorText(e).toUtf8()), MB_YESNO | MB_ICONWARNING)
               == IDYES;
    }
    return true;
}
