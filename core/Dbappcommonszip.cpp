#include "Dbappcommonszip.h"

#include "base/Clock.h"

#include <QCryptographicHash>
#include <QScopeGuard>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 BlockSize = 0x100000; // 1 MiB
constexpr zip_uint32_t DeflateLevel = 6;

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

    ZipErrorGuard error;
    SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error.Error));
    if (!target)
        Fail(QStringLiteral("cannot create the archive"), &error.Error);
    ArchivePtr archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error.Error));
    if (!archive)
        Fail(QStringLiteral("cannot create the archive"), &error.Error);
    // The archive now uses the source; keep it alive past zip_close to read the result.
    zip_source_keep(target.get());

    zip_source_t *data =
        zip_source_buffer(archive.get(), content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
    if (!data)
        FailArchive(archive.get(), QStringLiteral("cannot add the entry"));
    const zip_int64_t index = zip_file_add(archive.get(), EntryName().constData(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        FailArchive(archive.get(), QStringLiteral("cannot add the entry"));
    }
    // Level 6 rather than libzip's default 9: several times faster for about 2 % more bytes,
    // which the user waits for at every close with an automatic backup.
    if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, DeflateLevel) < 0)
        FailArchive(archive.get(), QStringLiteral("cannot compress the entry"));
    if (zip_close(archive.get()) < 0)
        FailArchive(archive.get(), QStringLiteral("cannot write the archive"));
    archive.release(); // closed

    zip_source_t *src = target.get();
    if (zip_source_open(src) < 0)
        Fail(QStringLiteral("cannot read the new archive"), zip_source_error(src));
    std::unique_ptr<zip_source_t, int (*)(zip_source_t *)> opened(src, zip_source_close);
    // The new archive goes into a buffer of its own size, read in one piece where it can be.
    zip_stat_t stat;
    zip_stat_init(&stat);
    QByteArray &out = AStream.buffer();
    const bool sized = zip_source_stat(src, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
    if (sized)
        out.reserve(static_cast<qsizetype>(stat.size));
    for (;;) {
        const qsizetype done = out.size();
        if (sized && static_cast<zip_uint64_t>(done) >= stat.size)
            break;
        const qsizetype room = out.capacity() > done ? out.capacity() - done : BlockSize;
        out.resize(done + room);
        const zip_int64_t n = zip_source_read(src, out.data() + done, static_cast<zip_uint64_t>(room));
        out.resize(done + std::max<zip_int64_t>(n, 0));
        if (n < 0)
            Fail(QStringLiteral("cannot read the new archive"), zip_source_error(src));
        if (n == 0)
            break;
    }
    AStream.seek(out.size());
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
