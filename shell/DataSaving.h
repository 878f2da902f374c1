#pragma once

#include <QString>

// Writing the running company's files: the settings file, the remote accounts file, the
// database file and the automatic backup. Every operation returns whether the caller may go
// on; a silent one shows nothing, and a silent save of a file that fails gives false, so that
// the caller can stop and say so. All of them run on the main thread.

// What a silent save that failed leaves its caller to tell: the file and the reason.
struct TSilentSaveFailure
{
    QString File;
    QString Reason;
};

// The main window's close query: settings (with the remote accounts), database file and
// automatic backup, in this order, stopping at the first step the user does not get past.
bool QueryCloseApplication();
// The settings file, then the remote accounts file with the same flag. A silent failure
// fills AFailure when given.
bool SaveSettings(bool ASilent, TSilentSaveFailure *AFailure = nullptr);
bool SaveRemoteStorageSettings(bool ASilent, TSilentSaveFailure *AFailure = nullptr);
// The database file at closing: a failure asks whether to close all the same.
bool SaveDataFileOnClose();
// The database file after an edit: a failure is a warning (unless silent) and false.
bool SaveDataFile(bool ASilent, TSilentSaveFailure *AFailure = nullptr);
// "Autobackup/autobackup yyyy-MM-dd hh.mm.bck" in the company folder, when backups are on. A
// failure asks whether to go on closing all the same; a silent one is false.
bool MakeAutobackup(bool ASilent, TSilentSaveFailure *AFailure = nullptr);

// Start-up clears this when the data file on disk could not be read (or, damaged, could not
// be copied aside): the file is then all that is left of the company's data, so nothing that
// stands for the company is written from the tables in memory: the data-file saves, the
// automatic backup, a backup of the database and the remote copy refuse, with
// DataFileKeptText. Each opening of a company sets it again.
void SetDataFileReplaceable(bool AValue);
bool DataFileReplaceable();
// Why nothing is written: names the kept data file.
QString DataFileKeptText();
// Raises Exception with that text when the data file is kept.
void RefuseIfDataFileKept();
