/*
 * Free functions that trim, split, join, hash, re-encode and compare text. They share no state
 * beyond a constant, so no call depends on an earlier one. The narrower functions lean on a few
 * central ones: SplitNumbers goes through SplitString, SplitAnsiStrings through
 * SplitStringByString, JoinDistinctNumbers through JoinDistinctStrings, and HexToStream through
 * HexToBytes. Results come back by value or through a list, byte array or stream that the caller
 * passes in. Failed stream operations raise Exception, while malformed hexadecimal text or a bad
 * pattern gives an empty or false result.
 */
#include "Dbappcommonsstrutils.h"

#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"
#include "base/Exception.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileDevice>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Compares instead of subtracting, so two 64-bit numbers that lie far apart cannot overflow on the
// way to the result.
template <typename T>
int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// 1, -1 or 0; 0 also when either side is not a number.
int CompareDoubles(double a, double b)
{
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    return 0;
}

} // namespace

// Tabs, line breaks and other control characters go along with spaces, while a no-break space
// (U+00A0) stays: "\t a b\r\n" gives "a b". In a blank text the first loop runs up to last, so the
// length passed to mid is 0 and the result is empty.
QString Trim(const QString &AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    while (first < last && AText.at(first) <= u' ')
        ++first;
    while (last > first && AText.at(last - 1) <= u' ')
        --last;
    return AText.mid(first, last - first);
}

QString TrimLeft(const QString &AText)
{
    qsizetype first = 0;
    while (first < AText.size() && AText.at(first) <= u' ')
        ++first;
    return AText.mid(first);
}

QString TrimRight(const QString &AText)
{
    qsizetype last = AText.size();
    while (last > 0 && AText.at(last - 1) <= u' ')
        --last;
    return AText.left(last);
}

QByteArray Trim(const QByteArray &AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    // The cast matters where char is signed: bytes from 0x80 up would be negative, pass the test
    // and cost a UTF-8 text the letters at its ends.
    while (first < last && static_cast<unsigned char>(AText.at(first)) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(AText.at(last - 1)) <= ' ')
        --last;
    return AText.mid(first, last - first);
}

QString MD5OfAnsiString(const QByteArray &AText)
{
    return QString::fromLatin1(QCryptographicHash::hash(AText, QCryptographicHash::Md5).toHex());
}

// The hash object accumulates the chunks, so the digest is the same as for one single pass. With
// ACount 0 the pointer is not touched and the result is the digest of empty input.
QString MD5OfBuffer(const void *ABuffer, std::size_t ACount)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const char *p = static_cast<const char *>(ABuffer);
    // addData takes at most a qsizetype at once.
    while (ACount > 0) {
        const std::size_t chunk = std::min<std::size_t>(ACount, 1u << 30);
        hash.addData(QByteArrayView(p, static_cast<qsizetype>(chunk)));
        p += chunk;
        ACount -= chunk;
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString NameOfPair(const QString &AText)
{
    const qsizetype eq = AText.indexOf(u'=');
    return eq < 0 ? QString() : AText.left(eq);
}

QString ValueOfPair(const QString &AText)
{
    const qsizetype eq = AText.indexOf(u'=');
    // Without the test for a missing "=", eq + 1 would be 0 and mid would return the whole text as
    // the value.
    return eq < 0 ? QString() : AText.mid(eq + 1);
}

QString ReplaceLineBreaks(const QString &AText, const QString &AReplacement)
{
    QString text = AText;
    if (AReplacement.contains(CRLF))
        return text.replace(CRLF, AReplacement); // one pass; repeating would never end
    // The first pair is replaced again and again; a new pair can only begin one place before it.
    qsizetype pos = text.indexOf(CRLF);
    // Stepping back one place catches a pair that the replacement itself completes. With "\n" as
    // the replacement, "a\r\r\nb" has its pair at 2 and becomes "a\r\nb"; the search from 1 finds
    // the new pair, and the text ends as "a\nb".
    while (pos >= 0) {
        text.replace(pos, 2, AReplacement);
        pos = text.indexOf(CRLF, pos > 0 ? pos - 1 : 0);
    }
    // A text typed or imported here breaks its lines with LF alone.
    return text.replace(u'\n', AReplacement);
}

QString LineBreaksToSpaces(const QString &AText)
{
    return ReplaceLineBreaks(AText, QStringLiteral(" "));
}

// Adjacent separators give empty parts: "a,,b" yields "a", "" and "b". The last part is added only
// when the final character is not a separator, so "a,b," yields two parts and an empty text none.
// The result is the size of the whole list, including whatever AList held before the call.
int SplitString(QChar ASeparator, const QString &AText, QStringList &AList)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText.at(i) == ASeparator) {
            AList.append(AText.mid(start, i - start));
            start = i + 1;
        } else if (i == AText.size() - 1) {
            AList.append(AText.mid(start));
        }
    }
    return static_cast<int>(AList.size());
}

int SplitStringByString(const QString &ASeparator, const QString &AText, QStringList &AList)
{
    // An empty separator would match at every position without moving i forward, and the loop
    // below would not end. The text is therefore taken as one part.
    if (ASeparator.isEmpty()) {
        if (!AText.isEmpty())
            AList.append(AText);
        return static_cast<int>(AList.size());
    }
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < AText.size()) {
        // A match closes the current part and jumps over the whole separator, so matches do not
        // overlap: "a::b" split by "::" matches at 1, adds "a", goes on at 3 and adds "b" as the
        // last character is reached.
        if (QStringView(AText).mid(i).startsWith(ASeparator)) {
            AList.append(AText.mid(start, i - start));
            i += ASeparator.size();
            start = i;
        } else {
            if (i == AText.size() - 1)
                AList.append(AText.mid(start));
            ++i;
        }
    }
    return static_cast<int>(AList.size());
}

int SplitAnsiStrings(const QString &ASeparator, const QString &AText, QList<QByteArray> &AList)
{
    QStringList parts;
    // The fresh local list makes the count that of these parts alone, which is why AList can be
    // resized to it and overwritten.
    const int count = SplitStringByString(ASeparator, AText, parts);
    AList.resize(count);
    for (int i = 0; i < count; ++i)
        AList[i] = parts.at(i).toUtf8();
    return count;
}

// The 64-bit value is cut to its low 32 bits, so a parsed -1 is stored as 4294967295. Empty parts
// between separators are converted too, which keeps each number at the position of its part.
int SplitNumbers(QChar ASeparator, const QString &AText, QList<std::uint32_t> &AList)
{
    QStringList parts;
    const int count = SplitString(ASeparator, AText, parts);
    AList.resize(count);
    for (int i = 0; i < count; ++i)
        AList[i] = static_cast<std::uint32_t>(TolerantStrToInt64(parts.at(i)));
    return count;
}

QString JoinStrings(const QStringList &AList, const QString &ASeparator)
{
    return AList.join(ASeparator);
}

QString JoinStringsByChar(const QStringList &AList, QChar ASeparator)
{
    return AList.join(ASeparator);
}

QString JoinNumbers(const QList<std::uint32_t> &AList, const QString &ASeparator)
{
    QStringList texts;
    texts.reserve(AList.size());
    for (std::uint32_t n : AList)
        texts.append(QString::number(n));
    return texts.join(ASeparator);
}

QString JoinNumbersByChar(const QList<std::uint32_t> &AList, QChar ASeparator)
{
    return JoinNumbers(AList, QString(ASeparator));
}

QString JoinStringList(const QStringList &AList, const QString &ASeparator)
{
    return AList.join(ASeparator);
}

// The first of several equal parts stays, in its place and with its own blanks, since trimming
// serves only the comparison. With "," the list " a", "b", "a ", "" is reduced to " a", "b" and
// gives " a,b". The caller's list is changed for good.
QString JoinDistinctStrings(QStringList &AList, QChar ASeparator)
{
    qsizetype i = 0;
    while (i < AList.size()) {
        const QString t = Trim(AList.at(i));
        if (t.isEmpty()) {
            // The next entry slides into position i, so i must not advance here.
            AList.removeAt(i);
            continue;
        }
        // Running from the end means that a removal shifts only entries already checked.
        for (qsizetype j = AList.size() - 1; j > i; --j) {
            if (Trim(AList.at(j)) == t)
                AList.removeAt(j);
        }
        ++i;
    }
    return JoinStringsByChar(AList, ASeparator);
}

// Works on a list of its own, so unlike JoinDistinctStrings it leaves the caller's list alone: 5,
// 3, 5 with "," gives "5,3".
QString JoinDistinctNumbers(const QList<std::uint32_t> &AList, QChar ASeparator)
{
    QStringList texts;
    texts.reserve(AList.size());
    for (std::uint32_t n : AList)
        texts.append(QString::number(n));
    return JoinDistinctStrings(texts, ASeparator);
}

QByteArray UpperCaseAnsiString(const QByteArray &AText)
{
    // Stateless makes an incomplete sequence at the end count as an error instead of being held
    // back for a further call, so a text cut in mid-letter takes the ASCII path below.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(AText);
    if (!decoder.hasError())
        return text.toUpper().toUtf8();
    // Not UTF-8: only the ASCII letters are known.
    QByteArray out = AText;
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// PadLeft("7", '0', 3) adds 3 - 1 = 2 characters and gives "007". The early return also keeps the
// fill count above zero.
QString PadLeft(const QString &AText, QChar AFill, std::uint32_t AMinLength)
{
    if (static_cast<std::uint64_t>(AText.size()) >= AMinLength)
        return AText;
    return QString(static_cast<qsizetype>(AMinLength - AText.size()), AFill) + AText;
}

void TruncateAnsiString(QByteArray &AText, std::uint32_t AMaxLength)
{
    if (static_cast<std::uint64_t>(AText.size()) <= AMaxLength)
        return;
    // Step back over the continuation bytes of a sequence the cut would split (at most
    // three: a longer run is no UTF-8 and is cut where it stands).
    qsizetype cut = AMaxLength;
    qsizetype back = 0;
    // The byte at cut is the first one to be dropped; if it is a continuation byte, its sequence
    // began earlier and must go whole. For the bytes 61 C3 A9 and a limit of 2, A9 moves the cut
    // to 1, where C3 starts the sequence, so only 61 stays.
    while (cut > 0 && back < 3 && (static_cast<unsigned char>(AText.at(cut)) & 0xC0) == 0x80) {
        --cut;
        ++back;
    }
    if (back == 3 && cut > 0 && (static_cast<unsigned char>(AText.at(cut)) & 0xC0) == 0x80)
        cut = AMaxLength;
    AText.truncate(cut);
}

// Only a CR without an LF after it gains one, also at the very end: "a\rb\r\n" becomes
// "a\r\nb\r\n". Existing pairs stay as they are, so a second run changes nothing.
void NormalizeCRToCRLF(QByteArray &AText)
{
    QByteArray out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        out += AText.at(i);
        if (AText.at(i) == '\r' && (i + 1 >= AText.size() || AText.at(i + 1) != '\n'))
            out += '\n';
    }
    AText = out;
}

// The mirror case looks back instead of ahead: an LF gains a CR unless one stands right before it,
// so "\na\r\n" becomes "\r\na\r\n". A lone CR is left alone.
void NormalizeLFToCRLF(QByteArray &AText)
{
    QByteArray out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText.at(i) == '\n' && (i == 0 || AText.at(i - 1) != '\r'))
            out += '\r';
        out += AText.at(i);
    }
    AText = out;
}

// The pattern may match anywhere in the text unless it is anchored itself. Groups are appended, so
// a list that is used again keeps its earlier entries.
bool RegExMatchGroups(const QString &APattern, const QString &AText, QStringList *AGroups)
{
    const QRegularExpression re(APattern, QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    if (!re.isValid())
        return false;
    const QRegularExpressionMatch match = re.match(AText);
    if (!match.hasMatch())
        return false;
    if (AGroups) {
        // captureCount does not count the whole match, hence "<=". A group that took no part still
        // adds an empty text, which keeps the positions in the list equal to the group numbers.
        for (int i = 0; i <= re.captureCount(); ++i)
            AGroups->append(match.captured(i));
    }
    return true;
}

QByteArray StreamToHex(QIODevice &AStream)
{
    QByteArray bytes;
    // A random-access stream is read from its start whatever its position was, and a short read is
    // an error. A sequential one cannot be rewound, so it is read from where it stands until a
    // read returns 0.
    if (!AStream.isSequential()) {
        if (AStream.size() == 0)
            return QByteArray();
        if (!AStream.seek(0))
            throw Exception(QStringLiteral("Stream read error"));
        const qint64 size = AStream.size();
        bytes = AStream.read(size);
        if (bytes.size() != size)
            throw Exception(QStringLiteral("Stream read error"));
    } else {
        char buf[4096];
        for (;;) {
            const qint64 n = AStream.read(buf, sizeof buf);
            if (n < 0)
                throw Exception(QStringLiteral("Stream read error"));
            if (n == 0)
                break;
            bytes.append(buf, n);
        }
    }
    return bytes.toHex().toUpper();
}

QByteArray StreamToHex(const QByteArray &ABytes)
{
    return ABytes.toHex().toUpper();
}

QByteArray HexToBytes(const QByteArray &AText)
{
    if (AText.size() % 2 != 0)
        return QByteArray();
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return 0;
    };
    QByteArray out(AText.size() / 2, '\0');
    // Each pair of digits forms one byte, high half first: "4a" gives 4 * 16 + 10 = 74. A pair
    // such as "1G" gives 0x10.
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(nibble(AText.at(2 * i)) << 4 | nibble(AText.at(2 * i + 1)));
    return out;
}

// The old content is removed before the text is decoded, which is why a text that decodes to
// nothing leaves a buffer or file empty. Other kinds of device are not cleared and are written at
// their current position. A buffer opened here stays open.
void HexToStream(const QByteArray &AText, QIODevice &AStream)
{
    if (auto *buffer = qobject_cast<QBuffer *>(&AStream)) {
        if (!buffer->isOpen() && !buffer->open(QIODevice::ReadWrite))
            throw Exception(QStringLiteral("Stream write error"));
        buffer->buffer().clear();
        // Clearing the bytes does not move the device's position, so it is set back for the write
        // to begin at 0.
        buffer->seek(0);
    } else if (auto *file = qobject_cast<QFileDevice *>(&AStream)) {
        if (!file->resize(0) || !file->seek(0))
            throw Exception(QStringLiteral("Stream write error"));
    }
    const QByteArray bytes = HexToBytes(AText);
    if (!bytes.isEmpty() && AStream.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"));
}

// Only the sign of the result has a meaning, as text kinds return a difference rather than 1 or
// -1. Kinds without a case compare as equal.
int CompareDBStrings(const QString &AFirst, const QString &ASecond, std::int32_t AKind)
{
    switch (AKind) {
    case 1:
    case 2:
    case 3:
        return Sign(TolerantStrToInt64(AFirst), TolerantStrToInt64(ASecond));
    case 4:
    case 5:
        return CompareDoubles(DBStringToFloat(AFirst), DBStringToFloat(ASecond));
    case 6:
    case 10:
    case 12: {
        // Texts are ordered by UTF-16 unit, with no regard to language or case: "d" against "a"
        // gives 3. When one text begins the other, the shorter comes first, so "ab" against "abc"
        // gives -1.
        const qsizetype n = std::min(AFirst.size(), ASecond.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (AFirst.at(i) != ASecond.at(i))
                return AFirst.at(i).unicode() - ASecond.at(i).unicode();
        }
        return static_cast<int>(AFirst.size() - ASecond.size());
    }
    case 7:
        return CompareDoubles(DBStringToDateTime(AFirst), DBStringToDateTime(ASecond));
    case 8: {
        // An empty date sorts before any other and equals another empty one; this is settled
        // before the texts are looked into.
        if (AFirst.isEmpty() && ASecond.isEmpty())
            return 0;
        if (AFirst.isEmpty())
            return -1;
        if (ASecond.isEmpty())
            return 1;
        // A day of a year before the first (from an earlier build's file) orders by the day it is.
        if (YearSign(AFirst) != 0 || YearSign(ASecond) != 0)
            return CompareDoubles(DBStringToDate(AFirst), DBStringToDate(ASecond));
        if (AFirst.size() != ASecond.size())
            return 0;
        // Place by place works because the larger units stand first: "2024-01-05" against
        // "2024-02-01" first differs at index 6, where "1" < "2" gives -1.
        for (qsizetype i = 0; i < AFirst.size(); ++i) {
            if (AFirst.at(i) == u'-')
                continue;
            if (AFirst.at(i) < ASecond.at(i))
                return -1;
            if (ASecond.at(i) < AFirst.at(i))
                return 1;
        }
        return 0;
    }
    case 9:
        return CompareDoubles(DBStringToTime(AFirst), DBStringToTime(ASecond));
    default:
        return 0;
    }
}

// The last two digits overrule the last one: 22 has ones 2 and tens 22 and takes AFew, while 112
// has ones 2 but tens 12 and takes AMany. So do 0, 21 and negative counts, whose remainders are
// not positive.
QString CountText(std::int64_t ACount, const QString &AOne, const QString &AFew, const QString &AMany)
{
    const std::int64_t ones = ACount % 10, tens = ACount % 100;
    const QString &word = ACount == 1                                          ? AOne
                          : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? AFew
                                                                               : AMany;
    return QString::number(ACount) + u' ' + word;
}
