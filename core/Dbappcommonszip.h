#pragma once

// One-entry ZIP archives in memory streams: the database archives, the backups and the
// zipped replies.

#include <QBuffer>
#include <QIODevice>
#include <QString>

#include "base/Exception.h"

// A ZIP archive that cannot be read or written: damaged, truncated, of an unsupported kind,
// or one whose first entry would inflate past the limit below.
class EZipError : public Exception
{
public:
    using Exception::Exception;
};

// Inflating stops at 1 GiB and at 200 times the archive's size (at least 16 MiB), whichever
// is smaller: a bigger entry is taken as damaged or hostile, never as data.
constexpr qint64 MaxUnzippedSize = qint64(1) << 30;
constexpr qint64 MaxUnzipRatio = 200;
constexpr qint64 MinUnzipLimit = qint64(16) << 20;
qint64 UnzipLimitFor(qint64 AArchiveSize);

// True when the device starts with the local-file-header signature 50 4B 03 04; the
// position is the same afterwards.
bool IsZipStream(QIODevice &AStream);

// The stream's whole content becomes the one Deflate entry of a new archive, which then
// fills the stream; the position is at its end.
void ZipStreamInPlace(QBuffer &AStream);

// The stream's content, a ZIP archive, is replaced by its first entry (other entries are
// ignored, no entry leaves the stream empty); the position is 0. Raises EZipError for an
// archive that cannot be read, leaving the stream empty.
void UnzipStreamInPlace(QBuffer &AStream);
