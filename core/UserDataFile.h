#pragma once

// Files that hold user data (the database, its backups, the settings, the remote
// accounts, the mailbox listing, exports) name employees and their addresses: they are
// for the user only (0600), whatever the umask or the mode of the file they replace.

class QSaveFile;

// Opens AFile for writing and makes the file for the user only. False when it cannot be
// opened or its mode cannot be set (the file's error string says why); nothing is
// written then, and a former file stays as it was.
bool OpenUserDataFile(QSaveFile &AFile);
