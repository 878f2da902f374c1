#include "Dbappcommonszip.h"

#include "HugePageHeap.h"
#include "ProcessMemory.h"
#include "base/Clock.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QtEndian>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr qint64 BlockSize = 0x100000; // 1 MiB
// Level 6 rather than 9: several times faster for about 2 % more bytes, which the user waits
// for at every close with an automatic backup.
constexpr int DeflateLevel = 6;

struct ZipErrorGuard
{
    zip_error_t Error;
    ZipErrorGuard() { zip_error_init(&Error); }
    ~ZipErrorGuard() { zip_error_fini(&Error); }
};

[[noreturn]] void Fail(const QString &AWhat, zip_error_t *AError = nullptr)
{
    QString text = QStringLiteral("ZIP archive: %1").arg(AWhat);
    if (AError && zip_error_code_zip(AError) != ZIP_ER_OK)
        text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(zip_error_strerror(AError)));
    throw EZipError(text);
}

[[noreturn]] void FailArchive(zip_t *AArchive, const QString &AWhat)
{
    Fail(AWhat, zip_get_error(AArchive));
}

// The whole content of a memory stream, whatever its position.
QByteArray TakeContent(QBuffer &AStream)
{
    if (!AStream.isOpen() && !AStream.open(QIODevice::ReadWrite))
        throw EZipError(QStringLiteral("ZIP archive: the stream cannot be opened"));
    QByteArray content = AStream.buffer();
    AStream.buffer().clear();
    AStream.seek(0);
    return content;
}

void Append(QBuffer &AStream, const char *AData, qint64 ASize)
{
    if (AStream.write(AData, ASize) != ASize)
        throw EZipError(QStringLiteral("ZIP archive: the stream cannot be written"));
}

// The entry's name carries no meaning; it only has to differ between archives.
QByteArray EntryName()
{
    const QDateTime now = Clock::CurrentDateTime();
    // A fixed layout: the archive reads the same whatever the user's locale.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return QCryptographicHash::hash(stamp.toUtf8(), QCryptographicHash::Md5).toHex();
}

// The fixed parts of the local header, the central directory entry and the end record.
constexpr qsizetype LocalHeaderSize = 30;
constexpr qsizetype CentralHeaderSize = 46;
constexpr qsizetype EndRecordSize = 22;
// Deflate is fed in blocks that stay in the cache between the CRC and the compressor.
constexpr zip_uint64_t DeflateBlock = 256 * 1024;

struct TEntryHeader
{
    QByteArray Name;
    quint32 Crc = 0;
    quint32 Packed = 0;
    quint32 Size = 0;
    quint16 Time = 0;
    quint16 Date = 0;
};

void Put16(char *&AAt, quint16 AValue)
{
    qToLittleEndian(AValue, AAt);
    AAt += 2;
}

void Put32(char *&AAt, quint32 AValue)
{
    qToLittleEndian(AValue, AAt);
    AAt += 4;
}

// MS-DOS date and time of the local clock, as every ZIP reader shows them; two-second steps,
// nothing before 1980.
void DosStamp(const QDateTime &ANow, quint16 &ATime, quint16 &ADate)
{
    const QDate date = ANow.date();
    const QTime time = ANow.time();
    if (!date.isValid() || date.year() < 1980) {
        ATime = 0;
        ADate = (1 << 5) | 1;
        return;
    }
    ADate = static_cast<quint16>(((std::min(date.year(), 2107) - 1980) << 9) | (date.month() << 5) | date.day());
    ATime = static_cast<quint16>((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

// The fields the local and the central header share, from "version needed" to the name's length.
void PutCommon(char *&AAt, const TEntryHeader &AEntry)
{
    Put16(AAt, 20); // version needed: Deflate
    Put16(AAt, 0);  // flags: sizes in the header, normal compression, an ASCII name
    Put16(AAt, 8);  // Deflate
    Put16(AAt, AEntry.Time);
    Put16(AAt, AEntry.Date);
    Put32(AAt, AEntry.Crc);
    Put32(AAt, AEntry.Packed);
    Put32(AAt, AEntry.Size);
    Put16(AAt, static_cast<quint16>(AEntry.Name.size()));
    Put16(AAt, 0); // extra field
}

void PutName(char *&AAt, const QByteArray &AName)
{
    std::memcpy(AAt, AName.constData(), static_cast<std::size_t>(AName.size()));
    AAt += AName.size();
}

void WriteLocalHeader(char *&AAt, const TEntryHeader &AEntry)
{
    Put32(AAt, 0x04034B50);
    PutCommon(AAt, AEntry);
    PutName(AAt, AEntry.Name);
}

// The central directory of the one entry and the end record; AAt ends past them.
void WriteDirectory(char *&AAt, const TEntryHeader &AEntry, quint32 AOffset)
{
    Put32(AAt, 0x02014B50);
    Put16(AAt, 0x033F); // made by: Unix, version 6.3
    PutCommon(AAt, AEntry);
    Put16(AAt, 0);              // comment
    Put16(AAt, 0);              // disk
    Put16(AAt, 0);              // internal attributes
    Put32(AAt, 0100666u << 16); // a plain file; unzip applies its umask
    Put32(AAt, 0);              // the local header's offset
    PutName(AAt, AEntry.Name);

    Put32(AAt, 0x06054B50);
    Put16(AAt, 0); // this disk
    Put16(AAt, 0); // the directory's disk
    Put16(AAt, 1);
    Put16(AAt, 1);
    Put32(AAt, static_cast<quint32>(CentralHeaderSize + AEntry.Name.size()));
    Put32(AAt, AOffset);
    Put16(AAt, 0); // comment
}

struct SourceCloser
{
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceCloser>;

struct ArchiveCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
using FilePtr = std::unique_ptr<zip_file_t, FileCloser>;

} // namespace

EZipTooLarge::EZipTooLarge(qint64 ASize, qint64 ALimit)
    : EZipError(QStringLiteral("ZIP archive: the entry of %1 bytes is larger than the %2 bytes it may have here")
                    .arg(ASize)
                    .arg(ALimit)),
      Size(ASize), Limit(ALimit)
{
}

namespace {

std::atomic<qint64> LimitOverride{0};
std::atomic<qint64> EntryLimitOverride{0};

// Without ZIP64 fields the headers state sizes below 4 GiB.
constexpr qint64 MaxZipFieldSize = 0xFFFFFFFEll;

// Deflate makes at most 1032 bytes of one packed byte (a 258-byte match in two bits); a
// stated size beyond that is a lie, and the buffer for it is never allocated.
constexpr zip_uint64_t MaxDeflateRatio = 1032;
constexpr zip_uint64_t DeflateRatioSlack = 64 * 1024;

} // namespace

qint64 MaxUnzippedSize()
{
    const qint64 limit = LimitOverride.load();
    return limit > 0 ? limit : LargestRestorable(ProcessMemoryRoom());
}

qint64 MaxWrittenSize()
{
    const qint64 limit = LimitOverride.load();
    return limit > 0 ? limit : LargestRestorable(ProcessMemoryLimit());
}

void SetMaxUnzippedSize(qint64 ALimit)
{
    LimitOverride.store(ALimit > 0 ? ALimit : 0);
}

namespace {

void StartDeflate(z_stream &AStream)
{
    if (deflateInit2(&AStream, DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail(QStringLiteral("cannot compress the entry"));
}

// The most the raw Deflate stream of ASize bytes can take, as zlib bounds it for the
// writer's own settings.
zip_uint64_t RawDeflateBound(zip_uint64_t ASize)
{
    z_stream z{};
    StartDeflate(z);
    const zip_uint64_t bound = deflateBound(&z, static_cast<uLong>(ASize));
    deflateEnd(&z);
    return bound;
}

// The entry's name: the hex digits of an MD5.
constexpr qsizetype EntryNameSize = 32;

} // namespace

void SetMaxZipEntrySize(qint64 ALimit)
{
    EntryLimitOverride.store(ALimit > 0 ? ALimit : 0);
}

qint64 MaxZipEntrySize()
{
    if (const qint64 limit = EntryLimitOverride.load(); limit > 0)
        return limit;
    // The packed stream must fit deflate's 32-bit output counter, and the directory's offset
    // past it the format's 32-bit field: zlib's bound, not the entry's size, is what counts.
    static const qint64 largest = [] {
        constexpr zip_uint64_t Room = 0xFFFFFFFEu - LocalHeaderSize - EntryNameSize;
        zip_uint64_t low = 0;
        auto high = static_cast<zip_uint64_t>(MaxZipFieldSize);
        while (low < high) {
            const zip_uint64_t middle = low + (high - low + 1) / 2;
            if (RawDeflateBound(middle) <= Room)
                low = middle;
            else
                high = middle - 1;
        }
        return static_cast<qint64>(low);
    }();
    return largest;
}

bool IsZipStream(QIODevice &AStream)
{
    static const char Signature[4] = {0x50, 0x4B, 0x03, 0x04};
    if (!AStream.isOpen())
        return false;
    if (AStream.isSequential()) {
        const QByteArray head = AStream.peek(4);
        return head.size() == 4 && std::equal(head.begin(), head.end(), Signature);
    }
    const qint64 position = AStream.pos();
    bool result = false;
    if (AStream.size() >= 4 && AStream.seek(0)) {
        result = true;
        for (int i = 0; i < 4 && result; ++i) {
            char c;
            result = AStream.getChar(&c) && c == Signature[i];
        }
    }
    AStream.seek(position);
    return result;
}

struct TZipEntryWriter::TState
{
    z_stream Stream{};
    bool Started = false;
    uLong Crc = crc32_z(0, nullptr, 0);
    QByteArray Name;
    QByteArray Out;
    ~TState()
    {
        if (Started)
            deflateEnd(&Stream);
    }
};

TZipEntryWriter::TZipEntryWriter(QIODevice &ATarget) : FTarget(ATarget), FState(std::make_unique<TState>())
{
    // The header is filled in at the end: the device must let the writer go back to it.
    if (!ATarget.isOpen() || !ATarget.isWritable() || ATarget.isSequential())
        throw EZipError(QStringLiteral("ZIP archive: the device cannot be written"));
    FStart = ATarget.pos();
    StartDeflate(FState->Stream);
    FState->Started = true;
    FState->Name = EntryName();
    FState->Out = QByteArray(static_cast<qsizetype>(DeflateBlock), Qt::Uninitialized);
    TEntryHeader entry;
    entry.Name = FState->Name;
    QByteArray header(LocalHeaderSize + entry.Name.size(), Qt::Uninitialized);
    char *at = header.data();
    WriteLocalHeader(at, entry);
    Put(header.constData(), header.size());
}

TZipEntryWriter::~TZipEntryWriter() = default;

void TZipEntryWriter::Put(const char *AData, qint64 ASize)
{
    if (ASize <= 0)
        return;
    errno = 0;
    if (FTarget.write(AData, ASize) != ASize)
        FailTarget();
}

void TZipEntryWriter::FailTarget()
{
    FTargetError = errno;
    FTargetFailed = true;
    throw EZipError(QStringLiteral("ZIP archive: the device cannot be written (%1)").arg(FTarget.errorString()));
}

void TZipEntryWriter::Deflate(const char *AData, qint64 ASize, int AFlush)
{
    z_stream &z = FState->Stream;
    QByteArray &out = FState->Out;
    do {
        const auto chunk = static_cast<uInt>(std::min<qint64>(ASize, qint64(1) << 30));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData));
        z.avail_in = chunk;
        AData += chunk;
        ASize -= chunk;
        const int flush = ASize == 0 ? AFlush : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            status = deflate(&z, flush);
            // Z_BUF_ERROR only says that this call had nothing to do.
            if (status == Z_STREAM_ERROR || (status == Z_BUF_ERROR && flush == Z_FINISH && z.avail_out != 0))
                Fail(QStringLiteral("cannot compress the entry"));
            Put(out.constData(), out.size() - static_cast<qint64>(z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    } while (ASize > 0);
}

void TZipEntryWriter::Write(const char *AData, qint64 ASize)
{
    if (ASize <= 0)
        return;
    // Past this the sizes and offsets would outgrow the headers' fields.
    if (ASize > MaxZipEntrySize() - FSize)
        Fail(QStringLiteral("the entry is too large"));
    // The checksum of a block is taken just before deflate reads it, while it is in the cache.
    for (qint64 done = 0; done < ASize;) {
        const auto block = static_cast<uInt>(std::min<qint64>(ASize - done, static_cast<qint64>(DeflateBlock)));
        FState->Crc = crc32_z(FState->Crc, reinterpret_cast<const Bytef *>(AData + done), block);
        Deflate(AData + done, block, Z_NO_FLUSH);
        done += block;
    }
    FSize += ASize;
}

void TZipEntryWriter::Finish()
{
    Deflate(nullptr, 0, Z_FINISH);
    const zip_uint64_t packed = FState->Stream.total_out;
    TEntryHeader entry;
    entry.Name = FState->Name;
    const qsizetype headerSize = LocalHeaderSize + entry.Name.size();
    if (packed + static_cast<zip_uint64_t>(headerSize) >= 0xFFFFFFFFu)
        Fail(QStringLiteral("the entry is too large"));
    entry.Crc = static_cast<quint32>(FState->Crc);
    entry.Packed = static_cast<quint32>(packed);
    entry.Size = static_cast<quint32>(FSize);
    DosStamp(Clock::CurrentDateTime(), entry.Time, entry.Date);
    QByteArray directory(CentralHeaderSize + entry.Name.size() + EndRecordSize, Qt::Uninitialized);
    char *at = directory.data();
    WriteDirectory(at, entry, static_cast<quint32>(headerSize + static_cast<qsizetype>(packed)));
    Put(directory.constData(), directory.size());
    const qint64 end = FTarget.pos();
    QByteArray header(headerSize, Qt::Uninitialized);
    at = header.data();
    WriteLocalHeader(at, entry);
    // A file flushes what it holds before it moves: this is where a full disk shows.
    errno = 0;
    if (!FTarget.seek(FStart))
        FailTarget();
    Put(header.constData(), header.size());
    errno = 0;
    if (!FTarget.seek(end))
        FailTarget();
}

namespace {

// A read-only libzip source over a seekable device; the device is read where the archive
// needs it, so a look at the directory and the head of an entry reads only those.
struct TDeviceSource
{
    QIODevice *Device = nullptr;
    zip_uint64_t Size = 0;
    zip_uint64_t Position = 0;
    zip_error_t Error;
    TDeviceSource() { zip_error_init(&Error); }
    ~TDeviceSource() { zip_error_fini(&Error); }
};

zip_int64_t DeviceSourceCall(void *AState, void *AData, zip_uint64_t ALength, zip_source_cmd_t ACommand)
{
    auto *source = static_cast<TDeviceSource *>(AState);
    switch (ACommand) {
    case ZIP_SOURCE_OPEN:
        source->Position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t length = std::min(ALength, source->Size - std::min(source->Size, source->Position));
        if (length == 0)
            return 0;
        if (static_cast<zip_uint64_t>(source->Device->pos()) != source->Position
            && !source->Device->seek(static_cast<qint64>(source->Position))) {
            zip_error_set(&source->Error, ZIP_ER_SEEK, 0);
            return -1;
        }
        const qint64 read = source->Device->read(static_cast<char *>(AData), static_cast<qint64>(length));
        if (read < 0) {
            zip_error_set(&source->Error, ZIP_ER_READ, 0);
            return -1;
        }
        source->Position += static_cast<zip_uint64_t>(read);
        return read;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, AData, ALength, &source->Error);
        if (stat == nullptr)
            return -1;
        zip_stat_init(stat);
        stat->size = source->Size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->Error, AData, ALength);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t position =
            zip_source_seek_compute_offset(source->Position, source->Size, AData, ALength, &source->Error);
        if (position < 0)
            return -1;
        source->Position = static_cast<zip_uint64_t>(position);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(source->Position);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

qint64 ClampedSize(zip_uint64_t ASize)
{
    return ASize > static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                 : static_cast<qint64>(ASize);
}

// The first entry of the archive on the source (which this takes over) into AOut: the
// whole entry, or with AMaxBytes >= 0 at most that many bytes from its start.
void ReadFirstEntry(zip_source_t *ASource, QBuffer &AOut, qint64 AMaxBytes)
{
    SourcePtr source(ASource);
    ZipErrorGuard error;
    ArchivePtr archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error.Error));
    if (!archive)
        Fail(QStringLiteral("damaged archive"), &error.Error);
    source.release(); // owned by the archive now

    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    if (entries < 0)
        FailArchive(archive.get(), QStringLiteral("damaged archive"));
    if (entries == 0)
        return;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), 0, 0, &stat) < 0)
        FailArchive(archive.get(), QStringLiteral("damaged archive"));
    const qint64 limit = MaxUnzippedSize();
    const bool sized = stat.valid & ZIP_STAT_SIZE;
    if (sized) {
        if (stat.size > static_cast<zip_uint64_t>(limit))
            throw EZipTooLarge(ClampedSize(stat.size), limit);
        if ((stat.valid & ZIP_STAT_COMP_METHOD) && (stat.valid & ZIP_STAT_COMP_SIZE)
            && stat.comp_method == ZIP_CM_DEFLATE && stat.size > stat.comp_size * MaxDeflateRatio + DeflateRatioSlack)
            Fail(QStringLiteral("damaged entry: it states more than its packed bytes can hold"));
    }

    FilePtr file(zip_fopen_index(archive.get(), 0, 0));
    if (!file)
        FailArchive(archive.get(), QStringLiteral("cannot read the entry"));
    if (sized) {
        // The directory states the size: inflate straight into a buffer of that size
        // instead of growing one piece by piece, and never past it.
        const bool head = AMaxBytes >= 0 && static_cast<zip_uint64_t>(AMaxBytes) < stat.size;
        const zip_uint64_t wanted = head ? static_cast<zip_uint64_t>(AMaxBytes) : stat.size;
        QByteArray entry(static_cast<qsizetype>(wanted), Qt::Uninitialized);
        if (!head)
            AdviseHugePages(entry.data(), static_cast<std::size_t>(wanted));
        zip_uint64_t total = 0;
        while (total < wanted) {
            const zip_int64_t n = zip_fread(file.get(), entry.data() + total, wanted - total);
            if (n < 0)
                Fail(QStringLiteral("damaged entry"), zip_file_get_error(file.get()));
            // Shorter than stated is damage, whoever wrote it.
            if (n == 0)
                Fail(QStringLiteral("damaged entry"));
            total += static_cast<zip_uint64_t>(n);
        }
        if (!head) {
            // Longer than stated is damage too: the bytes beyond are never kept.
            char extra = 0;
            const zip_int64_t more = zip_fread(file.get(), &extra, 1);
            if (more != 0)
                Fail(QStringLiteral("damaged entry"), more < 0 ? zip_file_get_error(file.get()) : nullptr);
        }
        AOut.buffer() = std::move(entry);
        AOut.seek(AOut.buffer().size());
        return;
    }
    QByteArray block(static_cast<qsizetype>(BlockSize), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        qint64 room = static_cast<qint64>(block.size());
        if (AMaxBytes >= 0)
            room = std::min(room, AMaxBytes - total);
        if (room <= 0)
            break;
        const zip_int64_t n = zip_fread(file.get(), block.data(), static_cast<zip_uint64_t>(room));
        if (n < 0)
            Fail(QStringLiteral("damaged entry"), zip_file_get_error(file.get()));
        if (n == 0)
            break;
        total += n;
        if (total > limit)
            throw EZipTooLarge(total, limit);
        Append(AOut, block.constData(), n);
    }
}

void OpenForOutput(QBuffer &AOut)
{
    if (!AOut.isOpen() && !AOut.open(QIODevice::ReadWrite))
        throw EZipError(QStringLiteral("ZIP archive: the stream cannot be opened"));
    AOut.buffer().clear();
    AOut.seek(0);
}

zip_source_t *DeviceSource(QIODevice &AArchive, TDeviceSource &AState, zip_error_t *AError)
{
    if (!AArchive.isOpen() || AArchive.isSequential())
        throw EZipError(QStringLiteral("ZIP archive: the device cannot be read"));
    AState.Device = &AArchive;
    AState.Size = static_cast<zip_uint64_t>(std::max<qint64>(0, AArchive.size()));
    zip_source_t *source = zip_source_function_create(DeviceSourceCall, &AState, AError);
    if (source == nullptr)
        Fail(QStringLiteral("cannot open the archive"), AError);
    return source;
}

} // namespace

void UnzipStreamInPlace(QBuffer &AStream)
{
    const QByteArray content = TakeContent(AStream);
    const auto rewind = qScopeGuard([&AStream] { AStream.seek(0); });
    // No part of a damaged entry is left for a reader to take as data.
    auto clearOnError = qScopeGuard([&AStream] { AStream.buffer().clear(); });
    ZipErrorGuard error;
    zip_source_t *source =
        zip_source_buffer_create(content.constData(), static_cast<zip_uint64_t>(content.size()), 0, &error.Error);
    if (!source)
        Fail(QStringLiteral("cannot open the archive"), &error.Error);
    ReadFirstEntry(source, AStream, -1);
    clearOnError.dismiss();
}

void UnzipDevice(QIODevice &AArchive, QBuffer &AOut)
{
    OpenForOutput(AOut);
    const auto rewind = qScopeGuard([&AOut] { AOut.seek(0); });
    auto clearOnError = qScopeGuard([&AOut] { AOut.buffer().clear(); });
    TDeviceSource state;
    ZipErrorGuard error;
    ReadFirstEntry(DeviceSource(AArchive, state, &error.Error), AOut, -1);
    clearOnError.dismiss();
}

QByteArray UnzipHead(QIODevice &AArchive, qint64 AMaxBytes)
{
    QBuffer head;
    OpenForOutput(head);
    TDeviceSource state;
    ZipErrorGuard error;
    ReadFirstEntry(DeviceSource(AArchive, state, &error.Error), head, std::max<qint64>(0, AMaxBytes));
    return head.buffer();
}

qint64 StatedUnzippedSize(QIODevice &AArchive)
{
    try {
        TDeviceSource state;
        ZipErrorGuard error;
        SourcePtr source(DeviceSource(AArchive, state, &error.Error));
        ArchivePtr archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error.Error));
        if (!archive)
            return -1;
        source.release();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_get_num_entries(archive.get(), 0) <= 0 || zip_stat_index(archive.get(), 0, 0, &stat) < 0
            || !(stat.valid & ZIP_STAT_SIZE))
            return -1;
        return ClampedSize(stat.size);
    } catch (const EZipError &) {
        return -1;
    }
}
