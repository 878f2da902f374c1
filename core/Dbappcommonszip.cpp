#include "Dbappcommonszip.h"

#include "HugePageHeap.h"
#include "base/Clock.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QtEndian>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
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

qint64 UnzipLimitFor(qint64 AArchiveSize)
{
    const qint64 byRatio =
        AArchiveSize > MaxUnzippedSize / MaxUnzipRatio ? MaxUnzippedSize : AArchiveSize * MaxUnzipRatio;
    return std::min(MaxUnzippedSize, std::max(MinUnzipLimit, byRatio));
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

void ZipStreamInPlace(QBuffer &AStream)
{
    const QByteArray content = TakeContent(AStream);
    const QByteArray name = EntryName();
    const auto size = static_cast<zip_uint64_t>(content.size());
    // Without ZIP64 fields sizes stop below 4 GiB; nothing that big could be read back anyway.
    if (size >= 0xFFFFFFFFu)
        Fail(QStringLiteral("the entry is too large"));

    z_stream z{};
    if (deflateInit2(&z, DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail(QStringLiteral("cannot compress the entry"));
    const auto end = qScopeGuard([&z] { deflateEnd(&z); });

    // The whole archive is written once into one buffer of its greatest size: the headers
    // around the raw Deflate stream. Pages past what deflate fills are never touched.
    const qsizetype headerSize = LocalHeaderSize + name.size();
    const qsizetype directorySize = CentralHeaderSize + name.size() + EndRecordSize;
    const auto bound = static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(size)));
    QByteArray out(headerSize + bound + directorySize, Qt::Uninitialized);
    AdviseHugePages(out.data(), static_cast<std::size_t>(out.size()));

    // The CRC of each block is taken just before deflate reads it, while it is in the cache.
    uLong crc = crc32_z(0, nullptr, 0);
    auto *next = reinterpret_cast<const Bytef *>(content.constData());
    zip_uint64_t left = size;
    z.next_out = reinterpret_cast<Bytef *>(out.data() + headerSize);
    z.avail_out = static_cast<uInt>(bound);
    int status = Z_OK;
    do {
        const auto block = static_cast<uInt>(std::min<zip_uint64_t>(left, DeflateBlock));
        crc = crc32_z(crc, next, block);
        z.next_in = const_cast<Bytef *>(next);
        z.avail_in = block;
        next += block;
        left -= block;
        status = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        // The buffer holds the bound: a block left unread would be a fault, never data.
        if (status == Z_OK && z.avail_in != 0)
            status = Z_BUF_ERROR;
    } while (left > 0 && status == Z_OK);
    if (status != Z_STREAM_END)
        Fail(QStringLiteral("cannot compress the entry"));
    const zip_uint64_t packed = z.total_out;
    if (packed >= 0xFFFFFFFFu)
        Fail(QStringLiteral("the entry is too large"));

    TEntryHeader entry;
    entry.Name = name;
    entry.Crc = static_cast<quint32>(crc);
    entry.Packed = static_cast<quint32>(packed);
    entry.Size = static_cast<quint32>(size);
    DosStamp(Clock::CurrentDateTime(), entry.Time, entry.Date);
    char *at = out.data();
    WriteLocalHeader(at, entry);
    at = out.data() + headerSize + static_cast<qsizetype>(packed);
    WriteDirectory(at, entry, static_cast<quint32>(headerSize + static_cast<qsizetype>(packed)));
    out.resize(at - out.constData());
    // The bound was taken for incompressible bytes; give back the address space.
    out.squeeze();
    AStream.buffer().swap(out);
    AStream.seek(AStream.buffer().size());
}

namespace {

void UnzipContent(QBuffer &AStream, const QByteArray &content)
{
    const qint64 limit = UnzipLimitFor(content.size());

    ZipErrorGuard error;
    SourcePtr source(
        zip_source_buffer_create(content.constData(), static_cast<zip_uint64_t>(content.size()), 0, &error.Error));
    if (!source)
        Fail(QStringLiteral("cannot open the archive"), &error.Error);
    ArchivePtr archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error.Error));
    if (!archive)
        Fail(QStringLiteral("damaged archive"), &error.Error);
    source.release(); // owned by the archive now

    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    if (entries < 0)
        FailArchive(archive.get(), QStringLiteral("damaged archive"));
    if (entries > 0) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), 0, 0, &stat) < 0)
            FailArchive(archive.get(), QStringLiteral("damaged archive"));
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(limit))
            Fail(QStringLiteral("the entry is too large"));

        FilePtr file(zip_fopen_index(archive.get(), 0, 0));
        if (!file)
            FailArchive(archive.get(), QStringLiteral("cannot read the entry"));
        if (stat.valid & ZIP_STAT_SIZE) {
            // The directory states the size: inflate straight into a buffer of that size
            // instead of growing one piece by piece.
            QByteArray entry(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
            AdviseHugePages(entry.data(), static_cast<std::size_t>(stat.size));
            zip_uint64_t total = 0;
            while (total < stat.size) {
                const zip_int64_t n = zip_fread(file.get(), entry.data() + total, stat.size - total);
                if (n < 0)
                    Fail(QStringLiteral("damaged entry"), zip_file_get_error(file.get()));
                if (n == 0)
                    Fail(QStringLiteral("damaged entry"));
                total += static_cast<zip_uint64_t>(n);
            }
            // The sizes of the directory must hold: a longer entry is damage too.
            char extra = 0;
            const zip_int64_t more = zip_fread(file.get(), &extra, 1);
            if (more != 0)
                Fail(QStringLiteral("damaged entry"), more < 0 ? zip_file_get_error(file.get()) : nullptr);
            AStream.buffer() = std::move(entry);
            AStream.seek(AStream.buffer().size());
            return;
        }
        QByteArray block(static_cast<qsizetype>(BlockSize), Qt::Uninitialized);
        qint64 total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), block.data(), static_cast<zip_uint64_t>(block.size()));
            if (n < 0)
                Fail(QStringLiteral("damaged entry"), zip_file_get_error(file.get()));
            if (n == 0)
                break;
            total += n;
            if (total > limit)
                Fail(QStringLiteral("the entry is too large"));
            Append(AStream, block.constData(), n);
        }
        // The sizes of the directory must hold: a short entry is damage too.
        if ((stat.valid & ZIP_STAT_SIZE) && static_cast<zip_uint64_t>(total) != stat.size)
            Fail(QStringLiteral("damaged entry"));
    }
}

} // namespace

void UnzipStreamInPlace(QBuffer &AStream)
{
    const QByteArray content = TakeContent(AStream);
    const auto rewind = qScopeGuard([&AStream] { AStream.seek(0); });
    // No part of a damaged entry is left for a reader to take as data.
    auto clearOnError = qScopeGuard([&AStream] { AStream.buffer().clear(); });
    UnzipContent(AStream, content);
    clearOnError.dismiss();
}
