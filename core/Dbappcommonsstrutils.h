#pragma once

#include <QByteArray>
#include <QChar>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// Trimming of the runtime library: every character up to the space (U+0020) goes.
QString Trim(const QString &AText);
QString TrimLeft(const QString &AText);
QString TrimRight(const QString &AText);
QByteArray Trim(const QByteArray &AText);

// 32 lower-case hexadecimal digits of the MD5 digest.
QString MD5OfAnsiString(const QByteArray &AText);
QString MD5OfBuffer(const void *ABuffer, std::size_t ACount);

// Split at the first "=": "a=b=c" gives "a" and "b=c"; no "=" gives two empty texts.
QString NameOfPair(const QString &AText);
QString ValueOfPair(const QString &AText);

// Every line break, a CR LF pair or an LF, becomes AReplacement; a lone CR stays. A
// replacement that holds CR LF itself replaces the pairs alone.
QString ReplaceLineBreaks(const QString &AText, const QString &AReplacement);

// AConvert, which stops at a zero character as the conversion library does, applied to each
// part of AText between its zero characters, the zeros kept in their places: a text an earlier
// build stored with one goes on whole.
template <class TConvert>
QString ConvertedAroundZeros(const QString &AText, TConvert AConvert)
{
    if (!AText.contains(QChar(0)))
        return AConvert(AText);
    QStringList parts = AText.split(QChar(0));
    for (QString &part : parts)
        part = AConvert(part);
    return parts.join(QChar(0));
}
QString LineBreaksToSpaces(const QString &AText);

// Splitters append to AList (SplitString, SplitStringByString) or refill it (the others);
// a trailing separator gives no empty last part.
int SplitString(QChar ASeparator, const QString &AText, QStringList &AList);
int SplitStringByString(const QString &ASeparator, const QString &AText, QStringList &AList);
int SplitAnsiStrings(const QString &ASeparator, const QString &AText, QList<QByteArray> &AList);
// Each part through TolerantStrToInt64 (EConvertError for a lone "-" or an overflow).
int SplitNumbers(QChar ASeparator, const QString &AText, QList<std::uint32_t> &AList);

QString JoinStrings(const QStringList &AList, const QString &ASeparator);
QString JoinStringsByChar(const QStringList &AList, QChar ASeparator);
QString JoinNumbers(const QList<std::uint32_t> &AList, const QString &ASeparator);
QString JoinNumbersByChar(const QList<std::uint32_t> &AList, QChar ASeparator);
QString JoinStringList(const QStringList &AList, const QString &ASeparator);
// Drops blank parts and repeats (compared trimmed, case-sensitive) from AList, then joins it.
QString JoinDistinctStrings(QStringList &AList, QChar ASeparator);
QString JoinDistinctNumbers(const QList<std::uint32_t> &AList, QChar ASeparator);

// Upper case of UTF-8 text (letters with diacritics too).
QByteArray UpperCaseAnsiString(const QByteArray &AText);
// Fills in front up to AMinLength; never cuts.
QString PadLeft(const QString &AText, QChar AFill, std::uint32_t AMinLength);
// Cuts to at most AMaxLength bytes without leaving a UTF-8 sequence in half.
void TruncateAnsiString(QByteArray &AText, std::uint32_t AMaxLength);
void NormalizeCRToCRLF(QByteArray &AText);
void NormalizeLFToCRLF(QByteArray &AText);

// Case-insensitive, "." matching line breaks; on a match AGroups (when given) receives the
// whole match and every group. A pattern that does not compile gives false.
bool RegExMatchGroups(const QString &APattern, const QString &AText, QStringList *AGroups);

// Blob text: two capital hexadecimal digits per byte of the whole stream.
// Read and write errors of the stream raise Exception.
QByteArray StreamToHex(QIODevice &AStream);
QByteArray StreamToHex(const QByteArray &ABytes);
// Rewrites the stream (a QBuffer or a file) with the bytes of the text; odd length leaves it
// empty, characters other than hexadecimal digits count as 0.
void HexToStream(const QByteArray &AText, QIODevice &AStream);
QByteArray HexToBytes(const QByteArray &AText);

// Order of two stored value texts of the property kind AKind (1 Boolean ... 14 Word).
int CompareDBStrings(const QString &AFirst, const QString &ASecond, std::int32_t AKind);

// A count with the word form Polish gives it: AOne for 1, AFew for 2-4, 22-24, 32-34 and so
// on (but 12-14), AMany for the rest ("1 rekord", "2 rekordy", "5 rekordów", "22 rekordy").
QString CountText(std::int64_t ACount, const QString &AOne, const QString &AFew, const QString &AMany);
