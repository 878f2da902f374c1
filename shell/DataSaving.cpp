#include "DataSaving.h"
#include "shell/WaitCursor.h"

#include "Messageboxes.h"
#include "backup/Remotefilestoragecore.h"
#include "base/Clock.h"
#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "core/UserErrorText.h"
#include "dbengine/Multistorage.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "tripmodel/Tvdbstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

bool SaveSettings(bool ASilent)
{
    const QString path = CompanyFolder() + MyApp()->IniFile();
    try {
        Settings()->SaveToFile(path);
    } catch (const std::exception &e) {
        // Silent saves come before a company switch, which would drop the settings held
        // here; the caller reports the failure.
        if (ASilent)
            return false;
        if (MsgBox(GTL_LngStr("ERRORS", "ErrorSaveSettings", GTL_StrArgsA(path.toUtf8(), EmbeddedErrorText(e).toUtf8()), 2),
                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
            != IDYES)
            return false;
    }
    return SaveRemoteStorageSettings(ASilent);
}

bool SaveRemoteStorageSettings(bool ASilent)
{
    const QByteArray name = MyApp()->RemoteFileStorageIniFile();
    const QString path = CompanyFolder() + QString::fromUtf8(name);
    try {
        Remotefilestorage::RemoteFileStorage()->SaveToFile(path);
    } catch (const std::exception &e) {
        if (ASilent)
            return false;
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

bool SaveDataFile(bool ASilent)
{
    const QString path = DataFilePath();
    try {
        SaveDataFileTo(path);
    } catch (const std::exception &e) {
        if (!ASilent)
            MsgBox(GTL_LngStr("GENERAL", "WarnCantSaveData", GTL_StrArgsA(path.toUtf8(), EmbeddedErrorText(e).toUtf8()), 2),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

bool MakeAutobackup(bool ASilent)
{
    if (!Settings()->DoAutobackup())
        return true;
    try {
        // The tables in memory are not the company's: a backup of them would stand for it.
        RefuseIfDataFileKept();
        const QString folder = CompanyFolder() + QStringLiteral("Autobackup");
        if (!QFileInfo(folder).isDir())
            QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // One file a minute: a later backup within the same minute replaces the earlier one.
        const QString file = folder + QStringLiteral("/autobackup ")
                             + Clock::CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm"))
                             + QStringLiteral(".bck");
        const bool compress = Settings()->CompressAutobackup();
        Dbstorage::TvTripDBStorage()->SaveArchiveToFile(file, compress);
    } catch (const std::exception &e) {
        if (ASilent)
            return true;
        return MsgBox(GTL_LngStr("GENERAL", "CantAutobackupPrompt", EmbeddedErrorText(e).toUtf8()), MB_YESNO | MB_ICONWARNING)
               == IDYES;
    }
    return true;
}
