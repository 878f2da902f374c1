#pragma once

// The one way a written file takes the place of the former one. QSaveFile::commit() alone
// answers true after its last flush failed (a full disk, a quota, a file-size limit), and
// renames a cut file over the target; here the rest is flushed and checked first.

#include <QString>

class QByteArray;
class QSaveFile;

// Why a file could not be put in place: errno as the failing call left it (0 when it left
// none, for a write that failed before) and the toolkit's own text.
struct TSaveFileFailure
{
    int Errno = 0;
    QString Text;
    // Every byte was written and checked; closing the file or putting it in place failed.
    bool Written = false;
};

// Writes ABytes into AFile, flushes what it still holds, checks every write made to it, and
// only then puts it in place. False when any of that fails: the new file is dropped, the
// former one stays byte for byte, and AFailure says why.
bool CommitSaveFile(QSaveFile &AFile, const QByteArray &ABytes, TSaveFileFailure &AFailure);
