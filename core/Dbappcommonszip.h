#pragma once

// One-entry ZIP archives in memory streams: the database archives, the backups and the
// zipped replies.

#include <QBuffer>
#include <QIODevice>
#include <QString>

#include <memory>

#include "base/Exception.h"

// A ZIP archive that cannot be read or written: damaged, truncated, of an unsupported kind,
// or one whose first entry claims more than it holds.
class EZipError : public Exception
{
public:
    using Exception::Exception;
};

// An entry larger than this machine can hold: the reader refuses it before anything is
// inflated.
class EZipTooLarge : public EZipError
{
public:
    EZipTooLarge(qint64 ASize, qint64 ALimit);
    qint64 Size;
    qint64 Limit;
};

// The largest entry a restore can take now: one whose restore fits in what this process can
// still have (ProcessMemoryRoom), beside what it holds already, an open company included. A
// hostile entry is bounded otherwise: it must inflate to exactly the size its directory
// states, and that size must be one Deflate can make of its packed bytes.
qint64 MaxUnzippedSize();
// The largest entry written: one whose restore fits in the whole of what this process may
// have (ProcessMemoryLimit). What is larger no restore here could read, so the writer
// refuses it first.
qint64 MaxWrittenSize();
// For tests: a smaller limit in place of both, read and written; 0 gives them back.
void SetMaxUnzippedSize(qint64 ALimit);

// The largest entry the writer can compress: its archive's sizes and offsets fit the
// format's 32-bit fields, and zlib's output bound for it fits zlib's 32-bit counters.
qint64 MaxZipEntrySize();
// For tests: a smaller entry limit in place of the format's; 0 gives it back.
void SetMaxZipEntrySize(qint64 ALimit);

// The size the first entry of the archive on a seekable device states, -1 when the archive
// states none or cannot be read; reads only the archive's directory.
qint64 StatedUnzippedSize(QIODevice &AArchive);

// True when the device starts with the local-file-header signature 50 4B 03 04; the
// position is the same afterwards.
bool IsZipStream(QIODevice &AStream);

// Writes a ZIP archive of one Deflate entry, named by a hex digest, onto a seekable device as
// its content comes, in blocks: neither the content nor the archive is ever whole in memory.
// The local header goes out first with its sizes and checksum empty and is filled in by
// Finish, which also writes the directory. Raises EZipError when the device takes fewer bytes
// than written (its error string and errno say why) or the entry would outgrow
// MaxZipEntrySize.
class TZipEntryWriter
{
public:
    // The archive starts at the device's position.
    explicit TZipEntryWriter(QIODevice &ATarget);
    ~TZipEntryWriter();
    TZipEntryWriter(const TZipEntryWriter &) = delete;
    TZipEntryWriter &operator=(const TZipEntryWriter &) = delete;

    void Write(const char *AData, qint64 ASize);
    // The device is left at the archive's end.
    void Finish();
    // The entry's bytes so far.
    qint64 Size() const { return FSize; }
    // Whether the device took fewer bytes than written, and errno right after that write.
    bool TargetFailed() const { return FTargetFailed; }
    int TargetError() const { return FTargetError; }

private:
    void Deflate(const char *AData, qint64 ASize, int AFlush);
    void Put(const char *AData, qint64 ASize);
    [[noreturn]] void FailTarget();

    struct TState;
    QIODevice &FTarget;
    qint64 FStart = 0;
    qint64 FSize = 0;
    bool FTargetFailed = false;
    int FTargetError = 0;
    std::unique_ptr<TState> FState;
};

// The stream's content, a ZIP archive, is replaced by its first entry (other entries are
// ignored, no entry leaves the stream empty); the position is 0. Raises EZipError for an
// archive that cannot be read, leaving the stream empty.
void UnzipStreamInPlace(QBuffer &AStream);

// The same for an archive on a seekable device, read where it lies without a copy of it:
// AOut gets the first entry, positioned at 0 (empty after an error).
void UnzipDevice(QIODevice &AArchive, QBuffer &AOut);

// At most AMaxBytes from the start of the first entry, after the same checks of the
// archive's directory and the entry's stated size: a look at an archive's head that reads
// a few kilobytes of it.
QByteArray UnzipHead(QIODevice &AArchive, qint64 AMaxBytes);
