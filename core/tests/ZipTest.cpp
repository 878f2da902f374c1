/*
 * Checks the reading and writing of zip archives: round trips, exchange with the zip and unzip
 * commands, size limits, refusal of damaged or oversized input, and devices that fail. Archives
 * come mainly from Zipped, which goes through testsupport, or from CraftZip, which lays out
 * headers field by field so that they can state false sizes or flags; Unzipped reads either kind
 * back. The size limits, the memory provider and the fixed clock are state shared by the whole
 * process, so a test that sets one must put it back before it ends.
 */
#include "Dbappcommonszip.h"
#include "ProcessMemory.h"

#include "base/Clock.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include "testsupport/TempDir.h"
#include "testsupport/ZippedBytes.h"

namespace {

// Made by python3's zipfile: two Deflate entries, "first.txt" and "second.txt".
const QByteArray
    PythonZip("\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x8f\x52\xb1\x58\xc9\x4d\x9a\x90\x26\x00\x00\x00\x30\x02"
              "\x00\x00\x09\x00\x00\x00\x66\x69\x72\x73\x74\x2e\x74\x78\x74\x8b\x4a\x3c\xba\xe7\xf0\xe6\xa3\x4d"
              "\x47\xda\x15\xd2\x8f\xcc\x3c\x3a\x3b\xe7\x48\xab\x42\x56\xe2\xd1\x5d\x47\x5b\x78\xb9\xa2\x46\xe5"
              "\x46\xe5\xd0\xe4\x00\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x8f\x52\xb1\x58\x33\xeb\xbf\xe0\x0e"
              "\x00\x00\x00\x0c\x00\x00\x00\x0a\x00\x00\x00\x73\x65\x63\x6f\x6e\x64\x2e\x74\x78\x74\x2b\x4e\x4d"
              "\xce\xcf\x4b\x51\x48\xcd\x2b\x29\xaa\x04\x00\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x08\x00\x8f"
              "\x52\xb1\x58\xc9\x4d\x9a\x90\x26\x00\x00\x00\x30\x02\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00\x00"
              "\x00\x00\x00\x80\x01\x00\x00\x00\x00\x66\x69\x72\x73\x74\x2e\x74\x78\x74\x50\x4b\x01\x02\x14\x03"
              "\x14\x00\x00\x00\x08\x00\x8f\x52\xb1\x58\x33\xeb\xbf\xe0\x0e\x00\x00\x00\x0c\x00\x00\x00\x0a\x00"
              "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x4d\x00\x00\x00\x73\x65\x63\x6f\x6e\x64\x2e\x74"
              "\x78\x74\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00\x6f\x00\x00\x00\x83\x00\x00\x00\x00\x00",
              264);

// Made by the zip command writing to a pipe (data descriptors, extra fields): "a.dat"
// (Deflate) and "b.txt" (stored).
const QByteArray
    ZipToolStream("\x50\x4b\x03\x04\x14\x00\x08\x00\x08\x00\x8f\x52\xb1\x58\x00\x00\x00\x00\x00\x00\x00\x00\xa4\x01"
                  "\x00\x00\x05\x00\x1c\x00\x61\x2e\x64\x61\x74\x55\x54\x09\x00\x03\x6e\x2f\x47\x66\x17\xa2\x1e\x6b"
                  "\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\x0b\x09\x33\x34\x30\xf0\x0d\x0a\x33"
                  "\xb0\x8c\x77\x72\xf6\x0e\x19\xe5\x0d\x42\x1e\x00\x50\x4b\x07\x08\x86\x6f\xe7\xd2\x15\x00\x00\x00"
                  "\xa4\x01\x00\x00\x50\x4b\x03\x04\x14\x00\x08\x00\x08\x00\x8f\x52\xb1\x58\x00\x00\x00\x00\x00\x00"
                  "\x00\x00\x05\x00\x00\x00\x05\x00\x1c\x00\x62\x2e\x74\x78\x74\x55\x54\x09\x00\x03\x6e\x2f\x47\x66"
                  "\x17\xa2\x1e\x6b\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\xcb\x2f\xc9\x48\x2d"
                  "\x02\x00\x50\x4b\x07\x08\x20\x35\x58\xd9\x07\x00\x00\x00\x05\x00\x00\x00\x50\x4b\x01\x02\x1e\x03"
                  "\x14\x00\x08\x00\x08\x00\x8f\x52\xb1\x58\x86\x6f\xe7\xd2\x15\x00\x00\x00\xa4\x01\x00\x00\x05\x00"
                  "\x18\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x00\x00\x00\x00\x61\x2e\x64\x61\x74\x55\x54\x05"
                  "\x00\x03\x6e\x2f\x47\x66\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\x50\x4b\x01"
                  "\x02\x1e\x03\x14\x00\x08\x00\x08\x00\x8f\x52\xb1\x58\x20\x35\x58\xd9\x07\x00\x00\x00\x05\x00\x00"
                  "\x00\x05\x00\x18\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x64\x00\x00\x00\x62\x2e\x74\x78\x74"
                  "\x55\x54\x05\x00\x03\x6e\x2f\x47\x66\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00"
                  "\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00\x96\x00\x00\x00\xba\x00\x00\x00\x00\x00",
                  358);

QByteArray Utf8(const char *AText)
{
    return QByteArray(AText);
}

// Compresses in one call into raw Deflate, the form a zip entry holds: the negative window size
// leaves out zlib's header and checksum. The buffer is sized by deflateBound, so a single deflate
// with Z_FINISH must reach Z_STREAM_END.
QByteArray RawDeflate(const QByteArray &AData)
{
    // The zeroed struct gives null allocators, which deflateInit2 takes as its defaults.
    z_stream z{};
    EXPECT_EQ(Z_OK, deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY));
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(AData.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData.constData()));
    z.avail_in = static_cast<uInt>(AData.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    // The bound may be larger than the result; the spare bytes must go, since CraftZip states this
    // size in the headers.
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

// Zip fields are little-endian: 0x0800 goes out as 00 08.
void Put16(QByteArray &AOut, quint32 AValue)
{
    AOut.append(static_cast<char>(AValue & 0xFF));
    AOut.append(static_cast<char>((AValue >> 8) & 0xFF));
}

void Put32(QByteArray &AOut, quint32 AValue)
{
    // Low half first, so 0x04034B50 becomes 50 4B 03 04, the letters PK and the bytes 3 and 4 that
    // IsZipStream looks for.
    Put16(AOut, AValue & 0xFFFF);
    Put16(AOut, AValue >> 16);
}

// A hand-made archive whose headers say what the test wants, true or not.
struct CraftedEntry
{
    QByteArray Name;
    QByteArray Data;          // the plain content
    quint32 DeclaredSize = 0; // the uncompressed size the headers claim
    quint16 Flags = 0;
};

// Writes the local header, name and packed data of each entry to one buffer and its directory
// record to another, then joins them and adds the end record. Checksum and packed size are true;
// the plain size and flags come from the entry and go into both headers alike, so a false size
// shows only against the data.
QByteArray CraftZip(const std::vector<CraftedEntry> &AEntries)
{
    QByteArray out, central;
    for (const CraftedEntry &e : AEntries) {
        const QByteArray packed = RawDeflate(e.Data);
        const quint32 crc = static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef *>(e.Data.constData()), static_cast<uInt>(e.Data.size())));
        // Taken before the header is appended, because the directory points at the start of the
        // local header.
        const quint32 offset = static_cast<quint32>(out.size());
        Put32(out, 0x04034B50);
        Put16(out, 20);
        Put16(out, e.Flags);
        Put16(out, 8);
        Put16(out, 0);
        // The lowest valid DOS date, 1 January 1980: year 0, (1 << 5) for the month and 1 for the
        // day make 0x21.
        Put16(out, 0x21);
        Put32(out, crc);
        Put32(out, static_cast<quint32>(packed.size()));
        Put32(out, e.DeclaredSize);
        Put16(out, static_cast<quint32>(e.Name.size()));
        Put16(out, 0);
        out += e.Name;
        out += packed;

        Put32(central, 0x02014B50);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, e.Flags);
        Put16(central, 8);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, static_cast<quint32>(packed.size()));
        Put32(central, e.DeclaredSize);
        Put16(central, static_cast<quint32>(e.Name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central += e.Name;
    }
    // The directory starts where the entries end, so this has to be read before central is
    // appended.
    const quint32 centralOffset = static_cast<quint32>(out.size());
    out += central;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<quint32>(AEntries.size()));
    Put16(out, static_cast<quint32>(AEntries.size()));
    Put32(out, static_cast<quint32>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

// Reads the first entry back through UnzipStreamInPlace, which replaces the archive in the stream
// by its content and leaves the position at 0. Its exceptions reach the caller, which the reader's
// limit test relies on.
QByteArray Unzipped(const QByteArray &AArchive)
{
    QBuffer stream;
    stream.setData(AArchive);
    stream.open(QIODevice::ReadWrite);
    UnzipStreamInPlace(stream);
    EXPECT_EQ(0, stream.pos());
    return stream.data();
}

QByteArray Zipped(const QByteArray &AContent)
{
    return testsupport::ZippedBytes(AContent);
}

// The reader's limit set for one scope; 0 keeps the machine's.
struct ScopedLimit
{
    explicit ScopedLimit(qint64 ALimit) { SetMaxUnzippedSize(ALimit); }
    // Goes back to the machine's limit, not to a former one, so two of these scopes must not be
    // nested.
    ~ScopedLimit() { SetMaxUnzippedSize(0); }
};

// The writer's entry limit set for one scope.
struct ScopedEntryLimit
{
    explicit ScopedEntryLimit(qint64 ALimit) { SetMaxZipEntrySize(ALimit); }
    ~ScopedEntryLimit() { SetMaxZipEntrySize(0); }
};

// A memory device that counts the bytes read from it.
class TCountingBuffer : public QBuffer
{
public:
    qint64 Read = 0;

protected:
    qint64 readData(char *AData, qint64 AMaxSize) override
    {
        const qint64 read = QBuffer::readData(AData, AMaxSize);
        if (read > 0)
            Read += read;
        return read;
    }
};

// Makes repeatable text from a linear congruential generator with a fixed seed; unsigned overflow
// wraps, as the generator needs. The 40 values from space to 'G' carry about 5.3 bits a byte, so
// the text packs to roughly two thirds. A shorter pattern is a prefix of a longer one.
QByteArray Pattern(qsizetype ASize)
{
    QByteArray data(ASize, '\0');
    quint32 x = 12345;
    for (qsizetype i = 0; i < ASize; ++i) {
        x = x * 1103515245u + 12345u;
        // The first step gives x = 3554416254, whose upper half is 54236; 54236 % 40 = 36, and 32
        // + 36 is 'D'.
        data[i] = static_cast<char>((x >> 16) % 40 + ' ');
    }
    return data;
}

} // namespace

TEST(Zip, IsZipStreamLooksAtTheFirstFourBytesAndKeepsThePosition)
{
    struct Row
    {
        QByteArray Data;
        bool Expected;
    };
    const Row rows[] = {
        {QByteArray(), false},
        {QByteArray("PK\x03", 3), false},
        {QByteArray("PK\x03\x05 and more"), false},
        {QByteArray("just a text file\r\n"), false},
        {QByteArray("PK\x03\x04", 4), true},
        {Zipped(QByteArray()), true},
        {Zipped("data"), true},
        {PythonZip, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Data.left(8).toHex().constData());
        QBuffer stream;
        stream.setData(r.Data);
        stream.open(QIODevice::ReadOnly);
        // The middle of the data, so the look has to go back to the start and then return: for the
        // bare signature that is position 2.
        const qint64 position = r.Data.size() / 2;
        stream.seek(position);
        EXPECT_EQ(r.Expected, IsZipStream(stream));
        EXPECT_EQ(position, stream.pos());
    }
    QBuffer closed;
    EXPECT_FALSE(IsZipStream(closed));
}

TEST(Zip, RoundTripGivesBackTheBytes)
{
    const QByteArray contents[] = {
        QByteArray(), QByteArray("TV100MRV09_BCK"), QByteArray("\0\x01\xFF\0binary\0", 11),
        Pattern(3 * 0x100000 + 17), // more than one 1 MiB block each way
    };
    for (const QByteArray &content : contents) {
        SCOPED_TRACE(content.size());
        const QByteArray archive = Zipped(content);
        EXPECT_TRUE(archive.startsWith(QByteArray("PK\x03\x04", 4)));
        EXPECT_EQ(content, Unzipped(archive));
    }
}

TEST(Zip, WritesOneDeflateEntryNamedByAHexDigest)
{
    const QByteArray archive = Zipped(Pattern(1000));
    // Fixed local header plus the 32-character name; stopping here keeps the indexes below inside
    // the array.
    ASSERT_GT(archive.size(), 30 + 32);
    // Built from unsigned chars, low byte first: a signed char above 0x7F would spread its sign
    // over the upper bits.
    const auto u16 = [&](int at) {
        return static_cast<unsigned>(static_cast<unsigned char>(archive[at]))
               | static_cast<unsigned>(static_cast<unsigned char>(archive[at + 1])) << 8;
    };
    EXPECT_EQ(8u, u16(8));   // Deflate
    EXPECT_EQ(32u, u16(26)); // name length
    const QByteArray name = archive.mid(30, 32);
    for (const char c : name)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << name.constData();
    EXPECT_EQ(1, archive.count(QByteArray("PK\x01\x02", 4))); // one central directory entry
}

TEST(Zip, UnzipsAStreamThatWasNotOpen)
{
    QBuffer stream;
    // The stream is left closed, so UnzipStreamInPlace has to open it by itself.
    stream.setData(Zipped("closed content"));
    UnzipStreamInPlace(stream);
    EXPECT_EQ(QByteArray("closed content"), stream.data());
}

TEST(Zip, ReadsTheFirstEntryOfArchivesFromOtherTools)
{
    // Twenty lines of 28 bytes each in UTF-8 make 560 bytes; the second entry of the archive must
    // not follow them.
    QByteArray first;
    for (int i = 0; i < 20; ++i)
        first += Utf8("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\r\n");
    EXPECT_EQ(first, Unzipped(PythonZip));

    QByteArray tokens;
    for (int i = 0; i < 30; ++i)
        tokens += "TV100MRV09_BCK";
    EXPECT_EQ(tokens, Unzipped(ZipToolStream));
}

TEST(Zip, ReadsAnArchiveOfTheZipCommand)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty())
        GTEST_SKIP() << "no zip command";
    testsupport::TempDir dir;
    // Past 2 MiB, and named first on the command line, so it becomes the first entry; zz.txt must
    // be left out of the result.
    const QByteArray content = Pattern(2 * 0x100000 + 5);
    dir.write(QStringLiteral("data.bin"), content);
    dir.write(QStringLiteral("zz.txt"), "second");
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(zip,
            {QStringLiteral("-q"), QStringLiteral("out.zip"), QStringLiteral("data.bin"), QStringLiteral("zz.txt")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(0, p.exitCode());
    EXPECT_EQ(content, Unzipped(dir.read(QStringLiteral("out.zip"))));
}

TEST(Zip, ArchiveWithoutEntriesLeavesTheStreamEmpty)
{
    const QByteArray emptyArchive = CraftZip({});
    // With no entries the end record stands alone: a 4-byte signature, four 2-byte fields, two
    // 4-byte fields and a 2-byte comment length make 22.
    EXPECT_EQ(22, emptyArchive.size());
    EXPECT_EQ(QByteArray(), Unzipped(emptyArchive));
}

// The limit is the largest archive whose restore fits in what the process can have, not the
// machine's memory: a cap of the process (ulimit, cgroup) lowers it.
TEST(Zip, TheLimitIsWhatARestoreCanHaveUnlessATestSetsOne)
{
    const qint64 GiB = qint64(1) << 30;
    struct Row
    {
        const char *Case;
        qint64 Memory;
        qint64 Largest;
    };
    // The first two results fit a need of 40 MiB plus 2.2 bytes for each plain byte:
    // (2,048,000,000 - 41,943,040) / 2.2 = 911,844,072, rounded down. With less memory than the
    // fixed part nothing can be restored, so the limit is 0.
    const Row rows[] = {
        // A restore of a million trips: 1,192 MiB plain took 2,575 MiB; 40 MiB whatever the size.
        {"the room of ulimit -v 2000000", 2000000ll * 1024, 911844072},
        {"the room of a 4 GiB cgroup", 4 * GiB, 1933192843},
        {"less than any restore takes", 11, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        // The provider holds a reference to the row, so it has to be taken out before the test
        // ends.
        SetProcessMemoryProvider([&r] { return r.Memory; });
        EXPECT_EQ(r.Largest, MaxUnzippedSize());
        // Together these two pin the limit to the byte: it fits, and one byte more does not.
        EXPECT_LE(RestoreMemoryNeed(MaxUnzippedSize()), r.Memory);
        EXPECT_GT(RestoreMemoryNeed(MaxUnzippedSize() + 1), r.Memory);
        {
            // A limit set by hand wins over the one worked out from memory, and its end brings
            // that one back.
            const ScopedLimit limit(123456);
            EXPECT_EQ(123456, MaxUnzippedSize());
        }
        EXPECT_EQ(r.Largest, MaxUnzippedSize());
    }
    SetProcessMemoryProvider({});
    const qint64 machine = qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    EXPECT_LE(ProcessMemoryLimit(), machine);
    // The writer takes the whole of it; a restore only what the process does not hold already.
    EXPECT_EQ(LargestRestorable(ProcessMemoryLimit()), MaxWrittenSize());
    EXPECT_LT(MaxUnzippedSize(), MaxWrittenSize());
}

// The writer's own limit is one zlib can compress into: the raw Deflate bound of the largest
// entry, with the local header before it, fits the 32-bit counters and offsets, and one byte
// more would not: an entry just below the format's 4 GiB would overflow zlib's bound.
TEST(Zip, TheWritersEntryLimitStaysWithinZlibsBound)
{
    z_stream z{};
    // deflateBound depends on the settings of the stream it is given, so it has to be set up for
    // raw Deflate first.
    ASSERT_EQ(Z_OK, deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY));
    const auto bound = [&z](qint64 ASize) { return quint64(deflateBound(&z, uLong(ASize))); };
    // The local header with the entry's 32-character name.
    const quint64 header = 30 + 32;
    const qint64 largest = MaxZipEntrySize();
    EXPECT_LE(header + bound(largest), quint64(0xFFFFFFFEu)) << largest;
    // The limit must be exact: if it were lowered, entries that fit would be refused, and this
    // line would fail.
    EXPECT_GT(header + bound(largest + 1), quint64(0xFFFFFFFEu)) << largest;
    EXPECT_LT(largest, 4293656842ll);
    deflateEnd(&z);
}

// An entry that would pass the writer's entry limit is refused at the write that would pass
// it, before a byte of that write counts; one at the limit is written whole and reads back.
TEST(Zip, TheWriterRefusesAnEntryPastItsEntryLimit)
{
    constexpr qsizetype Limit = 300 * 1024;
    // One byte over the limit, so that each row has to meet the refusal.
    const QByteArray content = Pattern(Limit + 1);
    // Limit is 307,200: in pieces of 1000, 307 writes are taken, and the next would make 308,000.
    // A first write of 307,201 bytes is refused whole, which leaves the size at 0.
    struct Row
    {
        qsizetype Piece;
        qint64 Taken; // the entry's size when the refusal came
    };
    // A write that reaches the limit exactly is taken; the next byte is not.
    const Row rows[] = {{1000, Limit / 1000 * 1000}, {Limit, Limit}, {Limit + 1, 0}};
    const ScopedEntryLimit limit(Limit);
    ASSERT_EQ(Limit, MaxZipEntrySize());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Piece);
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        TZipEntryWriter writer(stream);
        bool refused = false;
        try {
            for (qsizetype at = 0; at < content.size(); at += r.Piece)
                writer.Write(content.constData() + at, std::min(r.Piece, content.size() - at));
        } catch (const EZipError &e) {
            refused = true;
            EXPECT_FALSE(writer.TargetFailed()) << e.what();
        }
        EXPECT_TRUE(refused) << "an entry of " << writer.Size() << " bytes taken past a limit of " << Limit;
        EXPECT_EQ(r.Taken, writer.Size());
    }
    // Still under the test's entry limit: an entry of just that size must go through.
    const QByteArray whole = content.left(Limit);
    EXPECT_TRUE(Unzipped(Zipped(whole)) == whole);
}

// What the writer writes at the reader's limit reads back whole; one byte more is refused with
// the size its directory states. Entries far more compressible than any limit by ratio would
// let through read back too.
TEST(Zip, AnEntryAtTheReadersLimitReadsBackAndOnePastItIsRefused)
{
    constexpr qint64 Limit = 1 << 20;
    struct Row
    {
        const char *Case;
        QByteArray Content;
        qint64 Limit; // 0: the machine's
        bool Read;
    };
    const Row rows[] = {
        {"text just below the limit", Pattern(Limit - 1), Limit, true},
        {"text at the limit", Pattern(Limit), Limit, true},
        {"text just past the limit", Pattern(Limit + 1), Limit, false},
        {"zeros at the limit", QByteArray(Limit, '\0'), Limit, true},
        {"zeros just past the limit", QByteArray(Limit + 1, '\0'), Limit, false},
        {"40 MiB of zeros", QByteArray(40 << 20, '\0'), 0, true},
        {"40 MiB of one repeated line", QByteArray(40 << 20, 'x').replace(0, 3, "abc"), 0, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        const QByteArray archive = Zipped(r.Content);
        const ScopedLimit limit(r.Limit);
        QByteArray back;
        try {
            back = Unzipped(archive);
        } catch (const EZipTooLarge &e) {
            EXPECT_FALSE(r.Read);
            EXPECT_EQ(r.Content.size(), e.Size);
            EXPECT_EQ(r.Limit, e.Limit);
            continue;
        }
        EXPECT_TRUE(r.Read) << "read past the limit";
        EXPECT_TRUE(back == r.Content) << back.size() << " bytes read back of " << r.Content.size();
    }
}

// Entries that inflate past what they state, or state what no machine here could hold,
// each refused for its own reason, at a look at the head as well as in a whole read.
TEST(Zip, BombsAreRefusedForTheirReason)
{
    // 40 MiB of zeros pack to roughly 40 KiB, near Deflate's top ratio of about 1032 to 1.
    const QByteArray zeros(40 << 20, '\0');
    enum TReason {
        Damaged,
        TooLarge
    };
    struct Row
    {
        const char *Case;
        QByteArray Archive;
        qint64 Limit;
        TReason Reason;
        qint64 StatedSize;
    };
    // The second row claims 4,026,531,840 bytes from fewer than 1100 packed ones, which at about
    // 1032 to 1 cannot give much more than 1 MiB; that makes it damaged, not too large. The last
    // two rows state their true size, so there the limit of 16 MiB is the reason.
    const Row rows[] = {
        {"claims a small size, inflates to more", CraftZip({{"a", zeros, 100}}), 0, Damaged, 0},
        {"claims a size no Deflate stream of its length can reach", CraftZip({{"a", Pattern(1000), 0xF0000000u}}), 0,
         Damaged, 0},
        {"claims its true size, more than the memory", CraftZip({{"a", zeros, quint32(zeros.size())}}), 16 << 20,
         TooLarge, zeros.size()},
        {"our own archive of more than the memory", Zipped(zeros), 16 << 20, TooLarge, zeros.size()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        const ScopedLimit limit(r.Limit);
        // A size over the limit must be refused even for a head of 100 bytes. Damage further on
        // may go unseen there, so a damaged row may pass without an exception, but not in a whole
        // read.
        for (const bool head : {false, true}) {
            SCOPED_TRACE(head ? "head" : "whole");
            QBuffer device;
            device.setData(r.Archive);
            device.open(QIODevice::ReadOnly);
            QBuffer out;
            // EZipTooLarge is a kind of EZipError, so its handler has to stand first; otherwise
            // the reason would come out as Damaged.
            try {
                if (head)
                    UnzipHead(device, 100);
                else
                    UnzipDevice(device, out);
                if (!head || r.Reason == TooLarge)
                    ADD_FAILURE() << "no exception";
            } catch (const EZipTooLarge &e) {
                EXPECT_EQ(TooLarge, r.Reason) << e.what();
                EXPECT_EQ(r.StatedSize, e.Size);
                EXPECT_EQ(r.Limit, e.Limit);
            } catch (const EZipError &e) {
                EXPECT_EQ(Damaged, r.Reason) << e.what();
            }
            EXPECT_EQ(0, out.size());
        }
    }
}

TEST(Zip, TheHeadOfAnEntryReadsAFewKilobytesOfTheArchive)
{
    // Text that packs to a few megabytes, as a real database does.
    QByteArray content = Pattern(12 << 20);
    const QByteArray archive = Zipped(content);
    // Makes sure the archive dwarfs the 256 KiB allowed below; otherwise reading all of it could
    // pass.
    ASSERT_GT(archive.size(), 4 << 20);
    struct Row
    {
        qint64 Wanted;
        qsizetype Expected;
    };
    // Nothing wanted gives nothing, and asking for 10 bytes more than there are gives the whole
    // content without an exception.
    const Row rows[] = {{0, 0}, {30, 30}, {4096, 4096}, {qint64(content.size()) + 10, content.size()}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Wanted);
        TCountingBuffer device;
        device.setData(archive);
        device.open(QIODevice::ReadOnly);
        EXPECT_TRUE(UnzipHead(device, r.Wanted) == content.left(r.Expected));
        // The last row asks for the whole content, so the bound on bytes read holds for the small
        // heads alone.
        if (r.Expected <= 4096) {
            EXPECT_GT(256 * 1024, device.Read);
        }
    }

    TCountingBuffer device;
    device.setData(archive);
    device.open(QIODevice::ReadOnly);
    QBuffer whole;
    UnzipDevice(device, whole);
    EXPECT_EQ(0, whole.pos());
    EXPECT_TRUE(whole.data() == content);
    // A damaged archive on a device: nothing is kept.
    for (const QByteArray &bad : {archive.left(archive.size() / 2), archive.left(40) + QByteArray(200, 'x')}) {
        // The first bad archive has lost its second half; the other stops inside the 32-character
        // name, at 40 of 62 bytes, and goes on with x's.
        QBuffer damaged;
        damaged.setData(bad);
        damaged.open(QIODevice::ReadOnly);
        EXPECT_THROW(UnzipHead(damaged, 100), EZipError);
        QBuffer out;
        EXPECT_THROW(UnzipDevice(damaged, out), EZipError);
        EXPECT_EQ(0, out.size());
    }
}

TEST(Zip, BadArchivesRaiseAndLeaveTheStreamEmpty)
{
    const QByteArray good = Zipped(Pattern(5000));
    QByteArray badCrc = good;
    // Byte 140 lies in the packed data, which starts at 30 + 32 = 62; the headers stay whole, so
    // inflating or the checksum must show the change.
    badCrc[40 + 100] = static_cast<char>(badCrc[40 + 100] ^ 0x55);
    QByteArray wrongSize = CraftZip({{"a", Pattern(1000), 999}});
    // Bit 0 of the flags marks an entry as encrypted; the data itself is not.
    QByteArray encrypted = CraftZip({{"a", Pattern(1000), 1000, 1}});

    const QByteArray zeros(40 << 20, '\0');
    struct Row
    {
        const char *Case;
        QByteArray Archive;
    };
    const Row rows[] = {
        {"signature only", QByteArray("PK\x03\x04", 4)},
        {"signature and garbage", QByteArray("PK\x03\x04", 4) + Pattern(300)},
        {"truncated", good.left(good.size() / 2)},
        {"no central directory", good.left(good.indexOf(QByteArray("PK\x01\x02", 4)))},
        {"damaged data", badCrc},
        {"size differs from the directory", wrongSize},
        {"encrypted", encrypted},
        // 40 MiB of zeros in about 40 KiB: more than the machine holds.
        {"honest bomb", Zipped(zeros)},
        {"bomb that claims a small size", CraftZip({{"a", zeros, 100}})},
        {"bomb that claims its size", CraftZip({{"a", zeros, static_cast<quint32>(zeros.size())}})},
    };
    // A machine that holds 16 MiB: the honest bombs state more than that.
    const ScopedLimit limit(16 << 20);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Case);
        QBuffer stream;
        stream.setData(r.Archive);
        stream.open(QIODevice::ReadWrite);
        // The stream is both source and target, so a failure must leave neither the archive nor a
        // part of its content.
        EXPECT_THROW(UnzipStreamInPlace(stream), EZipError);
        EXPECT_EQ(0, stream.size());
        EXPECT_EQ(0, stream.pos());
    }
}

TEST(Zip, CraftedArchivesReadWhenHonest)
{
    // The same builder as the bad cases, with true headers, so those fail for their fault.
    const QByteArray content = Pattern(1000);
    EXPECT_EQ(content, Unzipped(CraftZip({{"a", content, 1000}, {"b", "x", 1}})));
}

TEST(Zip, TheUnzipCommandReadsAndChecksOurArchive)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        GTEST_SKIP() << "no unzip command";
    const QByteArray contents[] = {QByteArray(), QByteArray("TV100MRV09_BCK"), Pattern(3 * 0x100000 + 17)};
    for (const QByteArray &content : contents) {
        SCOPED_TRACE(content.size());
        testsupport::TempDir dir;
        const QString archive = dir.write(QStringLiteral("backup.bck"), Zipped(content));
        QProcess test;
        // -t checks the entry against its stored checksum without writing a file, and a fault
        // gives an exit code other than 0.
        test.start(unzip, {QStringLiteral("-tq"), archive});
        ASSERT_TRUE(test.waitForFinished(60000));
        EXPECT_EQ(0, test.exitCode()) << test.readAllStandardOutput().constData();
        QProcess print;
        print.start(unzip, {QStringLiteral("-p"), archive});
        ASSERT_TRUE(print.waitForFinished(60000));
        EXPECT_EQ(0, print.exitCode());
        EXPECT_EQ(content, print.readAllStandardOutput());
    }
}

TEST(Zip, HeadersStateTheClocksTimeTheChecksumAndTheSizes)
{
    struct Row
    {
        QDateTime Now;
        quint32 DosTime;
        quint32 DosDate;
    };
    // DOS time counts seconds in twos and years from 1980: 37 seconds become 18, 59 become 29, and
    // 2026 is stored as 46.
    const Row rows[] = {
        {QDateTime(QDate(2026, 3, 15), QTime(9, 41, 37)), (9u << 11) | (41u << 5) | 18u, (46u << 9) | (3u << 5) | 15u},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 0u, (1u << 5) | 1u},
        {QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), (23u << 11) | (59u << 5) | 29u,
         (119u << 9) | (12u << 5) | 31u},
        // Before the format's epoch: its first day.
        {QDateTime(QDate(1975, 6, 1), QTime(12, 0, 0)), 0u, (1u << 5) | 1u},
    };
    const QByteArray content = Pattern(70000);
    const quint32 crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef *>(content.constData()), static_cast<uInt>(content.size())));
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Now.toString(Qt::ISODate).toStdString());
        // The clock is held for the zipping alone and released at once, before a failed assertion
        // can leave the test.
        Clock::SetFixed(r.Now);
        const QByteArray archive = Zipped(content);
        Clock::Release();
        const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(archive.constData() + at); };
        const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(archive.constData() + at); };
        ASSERT_GT(archive.size(), 30 + 32 + 46 + 32 + 22);
        // The end record has 22 bytes when no comment follows it, so it is found by counting from
        // the end.
        const qsizetype end = archive.size() - 22;
        ASSERT_EQ(0x06054B50u, u32(end));
        const qsizetype central = u32(end + 16);
        ASSERT_EQ(0x02014B50u, u32(central));
        EXPECT_EQ(1u, u16(end + 10));
        EXPECT_EQ(end - central, qsizetype(u32(end + 12)));
        const quint32 packed = u32(18);
        // The packed data runs right up to the directory; nothing such as a data descriptor stands
        // between.
        EXPECT_EQ(central, 30 + 32 + qsizetype(packed));
        // The local header at 0 and the directory entry (its fields 16 bytes on) agree.
        for (const qsizetype at : {qsizetype(0), central + 2}) {
            SCOPED_TRACE(at);
            EXPECT_EQ(r.DosTime, u16(at + 10));
            EXPECT_EQ(r.DosDate, u16(at + 12));
            EXPECT_EQ(crc, u32(at + 14));
            EXPECT_EQ(packed, u32(at + 18));
            EXPECT_EQ(quint32(content.size()), u32(at + 22));
        }
        EXPECT_EQ(0u, u32(central + 42)); // the local header's offset
        EXPECT_EQ(content, Unzipped(archive));
    }
}

namespace {

// A memory stream that takes the first AFailAfter bytes and then fails, as a full disk would;
// it can go back, as a file can.
class TFailingBuffer : public QBuffer
{
public:
    explicit TFailingBuffer(qint64 AFailAfter) : FFailAfter(AFailAfter) {}

protected:
    qint64 writeData(const char *AData, qint64 ASize) override
    {
        // Room is counted from the position, not from the bytes written so far, so going back to
        // rewrite earlier bytes still works when the device is full.
        const qint64 room = FFailAfter - pos();
        // With a limit of 10, a first write of 30 bytes takes 10 and reports 10; the next finds no
        // room and gets -1.
        if (room < ASize)
            return room > 0 ? QBuffer::writeData(AData, room) : -1;
        return QBuffer::writeData(AData, ASize);
    }

private:
    qint64 FFailAfter;
};

} // namespace

// The writer that streams: written in pieces of any size, the archive holds the whole content,
// for this program's reader and for unzip.
TEST(Zip, AnArchiveWrittenPieceByPieceReadsBackWhole)
{
    // Without the command the test still runs; just the last part of the loop is left out.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QByteArray contents[] = {QByteArray(), QByteArray("TV100MRV09_BCK"), Pattern(3 * 0x100000 + 17)};
    for (const QByteArray &content : contents)
        for (const qsizetype piece : {qsizetype(7), qsizetype(300 * 1024), content.size() + 1}) {
            SCOPED_TRACE(testing::Message() << content.size() << " bytes in pieces of " << piece);
            QBuffer stream;
            stream.open(QIODevice::ReadWrite);
            TZipEntryWriter writer(stream);
            // Empty content makes no Write call at all, so Finish alone has to give a valid
            // archive.
            for (qsizetype at = 0; at < content.size(); at += piece)
                writer.Write(content.constData() + at, std::min(piece, content.size() - at));
            writer.Finish();
            EXPECT_EQ(content.size(), writer.Size());
            // The header in front states a size known only after the last write; however it got
            // there, the stream must end up at its end.
            EXPECT_EQ(stream.size(), stream.pos());
            EXPECT_TRUE(Unzipped(stream.data()) == content);
            // Piece 7 alone goes to unzip, once for each content, which keeps the number of
            // processes down.
            if (unzip.isEmpty() || piece != 7)
                continue;
            testsupport::TempDir dir;
            const QString archive = dir.write(QStringLiteral("backup.bck"), stream.data());
            QProcess print;
            print.start(unzip, {QStringLiteral("-p"), archive});
            ASSERT_TRUE(print.waitForFinished(60000));
            EXPECT_EQ(0, print.exitCode());
            EXPECT_TRUE(print.readAllStandardOutput() == content);
        }
}

// A device that stops taking bytes stops the writer with its own failure, at once.
TEST(Zip, TheStreamingWriterStopsWhereTheDeviceFails)
{
    const QByteArray content = Pattern(2 * 0x100000);
    // The first limit falls inside the 62 bytes of local header and name, the second just behind
    // them, the third amid the packed data, which comes to more than 1 MiB.
    for (const qint64 failAfter : {qint64(10), qint64(100), qint64(400 * 1024)}) {
        SCOPED_TRACE(failAfter);
        TFailingBuffer stream(failAfter);
        stream.open(QIODevice::ReadWrite);
        bool failed = false;
        try {
            TZipEntryWriter writer(stream);
            for (qsizetype at = 0; at < content.size(); at += 4096)
                writer.Write(content.constData() + at, 4096);
            writer.Finish();
        } catch (const EZipError &) {
            failed = true;
        }
        EXPECT_TRUE(failed);
        EXPECT_LE(stream.size(), failAfter);
    }
}
