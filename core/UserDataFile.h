#pragma once

// Files that hold user data (the database, its backups, the settings, the remote
// accounts, the mailbox listing) name employees and their addresses: they are for the user
// only (0600), whatever the umask or the mode of the file they replace. The documents a user
// saves for his own use (exports, PDFs) are his to share, and follow his umask.

#include <QString>

class QByteArray;
class QSaveFile;

// Opens AFile for writing and makes the file for the user only. False when it cannot be
// opened or its mode cannot be set (the file's error string says why); nothing is
// written then, and a former file stays as it was.
bool OpenUserDataFile(QSaveFile &AFile);

// Writes ABytes into AFile, opened by OpenUserDataFile, and puts it in place of the former
// file. When that fails the new file is dropped, the former one stays whole, and
// Exception says in Polish what happened to which file (FileWriteErrorText).
void CommitUserDataFile(QSaveFile &AFile, const QByteArray &ABytes);

// What the user reads when a file cannot be made or written: the file's name and the
// system's reason (AErrno, as errno gave it) in Polish, from the language's texts;
// AFallback, the system's own text, for a reason without a Polish one. ACreate tells
// making the file from writing it.
QString FileWriteErrorText(const QString &AFileName, int AErrno, const QString &AFallback, bool ACreate = false);

// The same for a file that cannot be opened (AOpen) or read: the reason from AErrno, never the
// toolkit's English.
QString FileReadErrorText(const QString &AFileName, int AErrno, bool AOpen);

// A file that could not be read for AReason, in the user's words.
QString FileReadErrorText(const QString &AFileName, const QString &AReason);

// The reason for a file that ended before its size while it was read.
QString FileShortenedReasonText();

// Only the reason a file cannot be read, for a message that names the file itself.
QString FileReadReasonText(int AErrno);

// A folder that cannot be made: its name and the system's reason (AErrno of mkdir).
QString FolderCreateErrorText(const QString &AFolder, int AErrno);

// A temporary file that cannot be made in AFolder.
QString TempFileErrorText(const QString &AFolder, int AErrno, const QString &AFallback);

// OpenUserDataFile, raising Exception with the text above when the file cannot be made.
void CreateUserDataFile(QSaveFile &AFile);

// Opens a document the user saves for his own use (an export, a PDF) as desktop programs make
// theirs: a new file takes the umask, one it replaces keeps its mode. Raises Exception with the
// text above when the file cannot be made.
void CreateUserDocumentFile(QSaveFile &AFile);
