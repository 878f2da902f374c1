#include "Dataexchangecore.h"

#include "Currency.h"
#include "Databaseclient.h"
#include "Datacore2Properties.h"
#include "Datacore2Select.h"
#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsstrutils.h"
#include "Datacore2.h"
#include "Dbservercore.h"
#include "Dbstoragecore.h"
#include "UserDataFile.h"
#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"
#include "platform/strconv/Utf8Sequence.h"
#include "platform/xmlkit/XML.h"

#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QTextBoundaryFinder>

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

namespace Dataexchange {

namespace {

constexpr std::uint32_t MaxColumnId = 4096;
constexpr std::int32_t ImportAction = 15;
constexpr std::int32_t CapabilitiesAction = 21;

QString CrLfToSpace(const QString &AText)
{
    QString text = AText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

// Every bare LF and bare CR as CR LF, as the select result holds texts.
QString NormalizedBreaks(const QString &AText)
{
    if (!AText.contains(u'\r') && !AText.contains(u'\n'))
        return AText;
    QString text;
    text.reserve(AText.size() + 8);
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (c == u'\r') {
            text += QStringLiteral("\r\n");
            if (i + 1 < AText.size() && AText.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n')
            text += QStringLiteral("\r\n");
        else
            text += c;
    }
    return text;
}

QByteArray JoinIds(const TColsList &AList)
{
    QByteArray text;
    for (std::int32_t i = 0; i < AList.Count(); ++i) {
        if (i > 0)
            text += ';';
        text += QByteArray::number(AList.GetItem(i));
    }
    return text;
}

// All text items of an element, entities resolved.
QByteArray ElementText(const XMLElement *AElement)
{
    QByteArray text;
    for (int i = 0; i < AElement->GetContentsNum(); ++i)
        text += AElement->GetContent(i)->Value();
    return text;
}

std::int32_t LenientNumber(const QByteArray &AText)
{
    try {
        return TolerantStrToInt(QString::fromUtf8(AText));
    } catch (const EConvertError &) {
        return 0;
    }
}

// The 1-based position of APart in APattern, 0 when it is not there.
std::int32_t PositionOf(const QString &APattern, const QString &APart)
{
    return static_cast<std::int32_t>(APattern.indexOf(APart) + 1);
}

// Characters from a 1-based position (0 copies from the first), as many as there are.
QString CopyAt(const QString &AText, std::int32_t APosition, std::int32_t ACount)
{
    return AText.mid(APosition > 0 ? APosition - 1 : 0, ACount);
}

// A number of exactly ADigits digits, or -1.
int DigitsValue(const QString &AText, qsizetype ADigits)
{
    if (AText.size() != ADigits)
        return -1;
    int value = 0;
    for (const QChar c : AText) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// A two-digit year within the hundred years that start fifty years before today, the
// runtime library's window.
int FullYear(int ATwoDigits)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Today(), year, month, day);
    const int threshold = year - 50;
    int full = threshold / 100 * 100 + ATwoDigits;
    if (full < threshold)
        full += 100;
    return full;
}

// The date cell as "yyyy-mm-dd" by the pattern; an empty cell is the empty date. False
// when the cell is no date in that pattern.
bool ReadDateCell(const QString &ACell, const TCsvCellFormat &ASettings, QString &AText)
{
    const QString cell = ACell.trimmed();
    if (cell.isEmpty()) {
        AText.clear();
        return true;
    }
    if (cell.size() != ASettings.DatePattern.size())
        return false;
    int year = DigitsValue(CopyAt(cell, ASettings.YearPosition, ASettings.YearLength), ASettings.YearLength);
    const int month = DigitsValue(CopyAt(cell, ASettings.MonthPosition, 2), 2);
    const int day = DigitsValue(CopyAt(cell, ASettings.DayPosition, 2), 2);
    if (year < 0 || month < 0 || day < 0)
        return false;
    if (ASettings.YearLength == 2)
        year = FullYear(year);
    if (year < 1 || !IsValidDate(year, month, day))
        return false;
    AText = QStringLiteral("%1-%2-%3")
                .arg(year, 4, 10, QLatin1Char('0'))
                .arg(month, 2, 10, QLatin1Char('0'))
                .arg(day, 2, 10, QLatin1Char('0'));
    return true;
}

// What a number cell reads as.
enum class TNumberCell { Read, Malformed, OutOfRange };

// A number cell as the chosen decimal form writes it: digits with at most one decimal
// separator and a leading sign, blanks around it. AText gets it with a full stop; a zero
// of either sign is 0. A blank cell is the column's empty value, as the property takes an
// empty text (0).
TNumberCell ReadNumberCell(const QString &ACell, QChar ASeparator, double ALimit, QString &AText)
{
    const QStringView cell = QStringView(ACell).trimmed();
    AText.clear();
    if (cell.isEmpty())
        return TNumberCell::Read;
    // The number with a full stop; every character kept is ASCII.
    std::string number;
    number.reserve(std::size_t(cell.size()));
    qsizetype i = 0;
    if (cell[0] == u'-' || cell[0] == u'+') {
        if (cell[0] == u'-')
            number.push_back('-');
        i = 1;
    }
    bool digits = false, separator = false;
    for (; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
            number.push_back(char(c.unicode()));
        } else if (c == ASeparator && !separator) {
            separator = true;
            number.push_back('.');
        } else {
            return TNumberCell::Malformed;
        }
    }
    double value = 0;
    const char *end = number.data() + number.size();
    const std::from_chars_result read = std::from_chars(number.data(), end, value);
    if (!digits || read.ptr != end)
        return TNumberCell::Malformed;
    if (read.ec == std::errc::result_out_of_range) {
        // A digit other than 0 before the separator makes it too large for a double, which is
        // beyond every column; digits too small for one read as no number.
        const std::size_t whole = std::min(number.find('.'), number.size());
        if (number.find_first_not_of("-0") < whole)
            return TNumberCell::OutOfRange;
        return TNumberCell::Malformed;
    }
    if (read.ec != std::errc())
        return TNumberCell::Malformed;
    if (!std::isfinite(value) || std::fabs(value) >= ALimit)
        return TNumberCell::OutOfRange;
    AText = value == 0 ? QStringLiteral("0") : QString::fromLatin1(number.data(), qsizetype(number.size()));
    return TNumberCell::Read;
}

// An integer cell: digits with a leading sign, within the range of the column's kind.
bool ReadIntegerCell(const QString &ACell, std::int64_t AMin, std::int64_t AMax, QString &AText)
{
    const QString cell = ACell.trimmed();
    AText.clear();
    if (cell.isEmpty())
        return true;
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!integer.match(cell).hasMatch())
        return false;
    const std::int64_t value = (cell.at(0) == u'+' ? cell.mid(1) : cell).toLongLong();
    if (value < AMin || value > AMax)
        return false;
    AText = QString::number(value);
    return true;
}

// The range an integer kind holds; false for the kinds that are no integers.
bool IntegerRange(std::int32_t AKind, std::int64_t &AMin, std::int64_t &AMax)
{
    switch (AKind) {
    case pkInteger:
        AMin = std::numeric_limits<std::int32_t>::min();
        AMax = std::numeric_limits<std::int32_t>::max();
        return true;
    case pkUnsignedInteger:
        AMin = 0;
        AMax = std::numeric_limits<std::uint32_t>::max();
        return true;
    case pkByte:
        AMin = 0;
        AMax = std::numeric_limits<std::uint8_t>::max();
        return true;
    case pkWord:
        AMin = 0;
        AMax = std::numeric_limits<std::uint16_t>::max();
        return true;
    default:
        return false;
    }
}

// A double column keeps fifteen significant digits and shows six decimals: nine digits
// before the separator are what it holds exactly.
constexpr double DoubleLimit = 1e9;
// A money amount beyond what the 1/10000 count holds.
constexpr double MoneyLimit = 9.2e14;

// The UTF-8 bytes of a text, measured without converting it.
qsizetype StoredTextBytes(QStringView AText)
{
    qsizetype bytes = 0;
    const qsizetype size = AText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = AText[i].unicode();
        if (c < 0x80)
            ++bytes;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(AText[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

// A limit as the refusals write it, its digits in groups of three.
QString GroupedNumber(double AValue)
{
    QString digits = QString::number(AValue, 'f', 0);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return digits;
}

// A cell of a column that sets no size of its own is still no longer than the longest text
// the data model keeps.
constexpr std::uint32_t MaxCellBytes = TTextProperty::MaxLength;

// The column of a cell as the refusals name it: its caption, or its number beyond the
// selected columns.
QString CellColumn(const TColsList &AColumns, int ACell)
{
    if (ACell < AColumns.Count()) {
        const auto id = static_cast<std::int32_t>(AColumns.GetItem(ACell));
        const QString caption = Dbstorage::TvDBStorage()->GetPropertyCaption(id);
        return caption.isEmpty() ? QString::number(id) : caption;
    }
    return QString::number(ACell + 1);
}

using TCharacter = Strconv::TCharsetReader::TCharacter;

// A letter of an alphabet: one with case, or of a script without it. A modifier letter, which
// only marks the letter beside it, is none.
bool IsAlphabetLetter(char32_t ACode)
{
    if (ACode < 0x80)
        return (ACode >= u'a' && ACode <= u'z') || (ACode >= u'A' && ACode <= u'Z');
    switch (QChar::category(ACode)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
        return true;
    default:
        return false;
    }
}

// A letter of the Latin alphabets: ASCII, Latin-1, Latin Extended-A and -B and Latin Extended
// Additional. The phonetic letters that follow Extended-B write no name.
bool IsLatinLetter(char32_t ACode)
{
    return (ACode < 0x250 || (ACode >= 0x1E00 && ACode <= 0x1EFF)) && IsAlphabetLetter(ACode);
}

bool IsPolishLetter(char32_t ACode)
{
    static constexpr char16_t Letters[] = u"ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
    return ACode > 0x7F && ACode < 0x10000
           && std::char_traits<char16_t>::find(Letters, std::size(Letters) - 1, char16_t(ACode)) != nullptr;
}

// The sets a Polish file comes in.
constexpr std::uint8_t PolishSets[] = {Strconv::csUTF8, Strconv::csWindows1250, Strconv::csISO_8859_2};

// How the Polish sets read the lines of one file: each set's reader made, and each set's look
// at the whole file taken, once and only when asked.
class TPolishReadings
{
public:
    explicit TPolishReadings(const QList<QByteArray> &ALines) : FLines(ALines) {}

    const QList<QByteArray> &Lines() const { return FLines; }

    const Strconv::TCharsetReader &Reader(std::uint8_t ACode) const
    {
        std::optional<Strconv::TCharsetReader> &reader = FReaders[Index(ACode)];
        if (!reader)
            reader.emplace(ACode);
        return *reader;
    }

    // Every line is text in the set.
    bool ReadsWhole(std::uint8_t ACode) const
    {
        std::int8_t &known = FWhole[Index(ACode)];
        if (known < 0) {
            const Strconv::TCharsetReader &reader = Reader(ACode);
            known = std::all_of(FLines.begin(), FLines.end(),
                                [&](const QByteArray &ALine) { return reader.FirstNonText(ALine) < 0; })
                        ? 1
                        : 0;
        }
        return known > 0;
    }

private:
    static std::size_t Index(std::uint8_t ACode)
    {
        return std::size_t(std::find(std::begin(PolishSets), std::end(PolishSets), ACode) - std::begin(PolishSets));
    }

    const QList<QByteArray> &FLines;
    mutable std::array<std::optional<Strconv::TCharsetReader>, std::size(PolishSets)> FReaders;
    mutable std::array<std::int8_t, std::size(PolishSets)> FWhole{-1, -1, -1};
};

// The Polish sets, other than the chosen one, that read every line as text and the bytes
// refused (ALength of them at AOffset of line ALine) as letters.
QList<std::uint8_t> ReadableCharsets(const TPolishReadings &AReadings, std::uint8_t AChosen, qsizetype ALine,
                                     qsizetype AOffset, qsizetype ALength)
{
    QList<std::uint8_t> readable;
    for (std::uint8_t code : PolishSets) {
        if (code == AChosen || !AReadings.ReadsWhole(code))
            continue;
        const Strconv::TCharsetReader &reader = AReadings.Reader(code);
        const QByteArray &line = AReadings.Lines().at(ALine);
        bool letters = true;
        for (qsizetype i = 0; i < AOffset + ALength && letters;) {
            const TCharacter character = reader.CharacterAt(line.constData() + i, line.size() - i);
            if (i + character.Length > AOffset)
                letters = QChar::isLetter(character.Code);
            i += character.Length;
        }
        if (letters)
            readable << code;
    }
    return readable;
}

// Whether a byte ends a word: an ASCII character that is neither a letter nor a digit. Bytes
// above ASCII stay in the word, so that every set sees the same word in the same bytes.
inline bool EndsWord(char AByte)
{
    const auto b = static_cast<unsigned char>(AByte);
    return b < 0x80 && !((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'));
}

// The bytes of the word that holds the ALength bytes at AAt, looked for from AFrom up to ATo
// at most: a check reads no more of a word than its cell may hold.
struct TWordSpan
{
    qsizetype Start;
    qsizetype End;
};

// Where a word that goes on at AEnd ends, at ATo at most. A byte above ASCII never ends one:
// eight of them in a row are passed at once.
qsizetype WordEnd(const char *AData, qsizetype AEnd, qsizetype ATo)
{
    constexpr std::uint64_t High = 0x8080808080808080u;
    while (AEnd < ATo) {
        if (ATo - AEnd >= 8) {
            std::uint64_t block;
            std::memcpy(&block, AData + AEnd, sizeof block);
            if ((block & High) == High) {
                AEnd += 8;
                continue;
            }
            for (const qsizetype stop = AEnd + 8; AEnd < stop; ++AEnd)
                if (EndsWord(AData[AEnd]))
                    return AEnd;
            continue;
        }
        if (EndsWord(AData[AEnd]))
            break;
        ++AEnd;
    }
    return AEnd;
}

TWordSpan WordSpan(const QByteArray &ALine, qsizetype AAt, qsizetype ALength, qsizetype AFrom, qsizetype ATo)
{
    const char *data = ALine.constData();
    const qsizetype from = std::max<qsizetype>(AFrom, 0);
    qsizetype start = AAt;
    while (start > from && !EndsWord(data[start - 1]))
        --start;
    return {start, WordEnd(data, std::min(AAt + ALength, ALine.size()), std::min(ATo, ALine.size()))};
}

// The word a check looks at, found once for all the characters it holds: each character
// walking its whole word would cost the square of the word's length.
class TWordOfLine
{
public:
    // Finds the word that holds the ALength bytes at AAt of line ALine (as WordSpan); true for
    // a word not in hand before.
    bool Find(const QByteArray &ALine, qsizetype ALineIndex, qsizetype AAt, qsizetype ALength, qsizetype AFrom,
              qsizetype ATo)
    {
        if (ALineIndex == FLine && AAt >= FSpan.Start && AAt + ALength <= FSpan.End)
            return false;
        FLine = ALineIndex;
        FSpan = WordSpan(ALine, AAt, ALength, AFrom, ATo);
        return true;
    }

    const TWordSpan &Span() const { return FSpan; }

private:
    qsizetype FLine = -1;
    TWordSpan FSpan{0, 0};
};

// The words of the characters outside ASCII, found once for every check that looks at them: the
// misread watch and the question's list share each word's bytes. A word found up to a further
// end gives the one a nearer end cuts, as WordSpan from the line's start would find it.
class TLineWords
{
public:
    TWordSpan Find(const QByteArray &ALine, qsizetype ALineIndex, qsizetype AAt, qsizetype ALength, qsizetype ATo)
    {
        if (ALineIndex != FLine || AAt < FSpan.Start || AAt + ALength > FSpan.End) {
            FLine = ALineIndex;
            FSpan = WordSpan(ALine, AAt, ALength, 0, ATo);
            return FSpan;
        }
        const qsizetype to = std::min(ATo, ALine.size());
        // A word cut short of the end asked for reads on.
        if (FSpan.End < to && !EndsWord(ALine.at(FSpan.End)))
            FSpan.End = WordEnd(ALine.constData(), FSpan.End, to);
        return {FSpan.Start, std::max(std::min(AAt + ALength, ALine.size()), std::min(FSpan.End, to))};
    }

private:
    qsizetype FLine = -1;
    TWordSpan FSpan{0, 0};
};

// Per byte, what a single-byte set reads: 1 a Latin letter, 2 a Latin capital, 0 anything else;
// one look-up for every byte of a word.
using TLetterBytes = std::array<std::uint8_t, 256>;

TLetterBytes LetterBytes(const Strconv::TCharsetReader &AReader)
{
    TLetterBytes letters{};
    for (int b = 0; b < 0x100; ++b) {
        const char byte = char(b);
        const TCharacter character = AReader.CharacterAt(&byte, 1);
        if (character.Length == 1 && IsLatinLetter(character.Code))
            letters[std::size_t(b)] = QChar::category(character.Code) == QChar::Letter_Uppercase ? 2 : 1;
    }
    return letters;
}

// Whether the set of ALetters reads every byte of the word as a Latin letter, and with
// ACapitals as a capital.
bool ReadsAsLatinLetters(const TLetterBytes &ALetters, const QByteArray &ALine, TWordSpan ASpan, bool ACapitals)
{
    const std::uint8_t least = ACapitals ? 2 : 1;
    const auto *data = reinterpret_cast<const unsigned char *>(ALine.constData());
    for (qsizetype i = ASpan.Start; i < ASpan.End; ++i)
        if (ALetters[data[i]] < least)
            return false;
    return true;
}

// A letter that UTF-8 may make of two capitals of a Central European set ("ĆŁ" into "ƣ", "ÓŁ"
// into "ӣ"): one of Latin Extended-B, or of another script. A unit such as "kΩ" or "μm" stands
// beside a digit, which no set reads as a capital.
bool PairableLetter(const TCharacter &ACharacter)
{
    return ACharacter.Code >= 0x180 && ACharacter.Length >= 2 && IsAlphabetLetter(ACharacter.Code)
           && !(ACharacter.Code >= 0x250 && IsLatinLetter(ACharacter.Code));
}

// What UTF-8 sees of a letter: a capital or a small one (any other letter of a case counts as
// small), a Latin one or one of another script; none for a character that is no letter.
enum TLetterSeen : std::uint8_t {
    lsCapital = 1,
    lsSmall = 2,
    lsLatin = 4,
    lsForeign = 8,
};

std::uint8_t LetterSeen(char32_t ACode)
{
    if (!IsAlphabetLetter(ACode))
        return 0;
    return std::uint8_t((QChar::category(ACode) == QChar::Letter_Uppercase ? lsCapital : lsSmall)
                        | (IsLatinLetter(ACode) ? lsLatin : lsForeign));
}

// Whether UTF-8 reads a word as no word is written, from what it saw of its letters.
bool SeenNoWord(unsigned ASeen)
{
    return (ASeen & (lsCapital | lsSmall)) == (lsCapital | lsSmall)
           || (ASeen & (lsLatin | lsForeign)) == (lsLatin | lsForeign);
}

// The bytes that start a UTF-8 character from U+0180 on (C6 80 is U+0180): where the letters
// begin that UTF-8 may make of two capitals of a Central European set.
const std::array<bool, 256> &PastExtendedAStarts()
{
    static const std::array<bool, 256> starts = [] {
        std::array<bool, 256> made{};
        for (std::size_t b = 0xC6; b < made.size(); ++b)
            made[b] = true;
        return made;
    }();
    return starts;
}

// The Central European sets that read two bytes of a UTF-8 letter as capitals.
constexpr std::uint8_t CapitalSets[] = {Strconv::csWindows1250, Strconv::csISO_8859_2};

// The letters of a Central European set; each table is made once.
const TLetterBytes &CentralLetters(std::uint8_t ASet)
{
    static const TLetterBytes of1250 = LetterBytes(Strconv::TCharsetReader(Strconv::csWindows1250));
    static const TLetterBytes ofIso = LetterBytes(Strconv::TCharsetReader(Strconv::csISO_8859_2));
    return ASet == Strconv::csWindows1250 ? of1250 : ofIso;
}

// How a word reads, in one pass: whether each of the two CapitalSets reads every byte as a
// capital, and whether UTF-8 reads it as no word is written: a small letter among capitals, or a
// letter of another script among Latin ones ("MAƣO", "PӣNOCNA"); a name of capitals ("HƯNG",
// "ƏHMƏD") is written so. UTF-8 is read up to the first byte that is none of it. The pass stops
// once neither set reads the word as capitals, as UTF-8's reading no longer counts then. The
// characters below U+0800 are looked up in a table made once, what UTF-8 sees of each and
// whether the sets read its bytes as capitals together: a word's letters cost no call each.
struct TWordReading
{
    std::array<bool, 2> Capitals;
    bool Utf8NoWord;
};

// A look-up's low four bits are the TLetterSeen of a character, the two above them the
// CapitalSets that read all its bytes as capitals.
constexpr unsigned CapitalShift = 4;
constexpr unsigned SeenBits = (1u << CapitalShift) - 1;
constexpr unsigned CapitalBits = 3u << CapitalShift;

struct TUtf8Letters
{
    // Per byte, bit s set where CapitalSets[s] reads it as a capital.
    std::array<std::uint8_t, 256> CapitalIn{};
    // Per character below U+0800, its look-up.
    std::array<std::uint8_t, 0x800> Of{};
};

const TUtf8Letters &Utf8Letters()
{
    static const TUtf8Letters tables = [] {
        TUtf8Letters made;
        const TLetterBytes &first = CentralLetters(CapitalSets[0]);
        const TLetterBytes &second = CentralLetters(CapitalSets[1]);
        for (std::size_t b = 0; b < 256; ++b)
            made.CapitalIn[b] = std::uint8_t((first[b] >= 2 ? 1 : 0) | (second[b] >= 2 ? 2 : 0));
        for (char32_t code = 0; code < 0x800; ++code) {
            const unsigned capitals =
                code < 0x80 ? made.CapitalIn[code]
                            : made.CapitalIn[0xC0 | (code >> 6)] & made.CapitalIn[0x80 | (code & 0x3F)];
            made.Of[code] = std::uint8_t(LetterSeen(code) | (capitals << CapitalShift));
        }
        return made;
    }();
    return tables;
}

// Reads the characters of one or two bytes from AAt on, up to AEnd, the first of any other length
// or the first that leaves no set reading capitals, into what any of them sets (AAny) and what
// every one does (AAll); where it stopped. A loop of its own keeps what it reads out of memory.
Q_NEVER_INLINE qsizetype ReadShortCharacters(const unsigned char *AData, qsizetype AAt, qsizetype AEnd, unsigned &AAny,
                                             unsigned &AAll)
{
    const TUtf8Letters &tables = Utf8Letters();
    unsigned any = AAny, all = AAll;
    // Four characters of two bytes in a row are read at once, in eight bytes: each is a lead byte
    // from C2 to DF and a continuation byte. Four that leave no set reading capitals are read
    // again one by one below, so that no character after the one that does counts.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t Form = 0xC0E0C0E0C0E0C0E0u;
        constexpr std::uint64_t Pairs = 0x80C080C080C080C0u;
        constexpr std::uint64_t LeadBits = 0x001E001E001E001Eu;
        constexpr std::uint64_t LaneTop = 0x8000800080008000u;
        while (AEnd - AAt >= 8) {
            std::uint64_t block;
            std::memcpy(&block, AData + AAt, sizeof block);
            if ((block & Form) != Pairs || (((block & LeadBits) + ~LaneTop) & LaneTop) != LaneTop)
                break;
            const std::uint64_t codes = ((block & 0x001F001F001F001Fu) << 6) | ((block >> 8) & 0x003F003F003F003Fu);
            const unsigned first = tables.Of[codes & 0x7FF];
            const unsigned second = tables.Of[(codes >> 16) & 0x7FF];
            const unsigned third = tables.Of[(codes >> 32) & 0x7FF];
            const unsigned fourth = tables.Of[(codes >> 48) & 0x7FF];
            const unsigned every = all & first & second & third & fourth;
            if ((every & CapitalBits) == 0)
                break;
            any |= first | second | third | fourth;
            all = every;
            AAt += 8;
        }
    }
    while (AAt < AEnd && (all & CapitalBits) != 0) {
        const unsigned b = AData[AAt];
        unsigned of;
        if (b < 0x80) {
            of = tables.Of[b];
            ++AAt;
        } else if (b >= 0xC2 && b <= 0xDF && AAt + 1 < AEnd && (AData[AAt + 1] & 0xC0) == 0x80) {
            of = tables.Of[((b & 0x1F) << 6) | (AData[AAt + 1] & 0x3F)];
            AAt += 2;
        } else {
            break;
        }
        any |= of;
        all &= of;
    }
    AAny = any;
    AAll = all;
    return AAt;
}

TWordReading Utf8WordReading(const QByteArray &ALine, TWordSpan ASpan)
{
    static const Strconv::TCharsetReader utf8(Strconv::csUTF8);
    const TUtf8Letters &tables = Utf8Letters();
    const auto *data = reinterpret_cast<const unsigned char *>(ALine.constData());
    const qsizetype end = ASpan.End;
    unsigned any = 0;
    unsigned all = SeenBits | CapitalBits;
    qsizetype i = ASpan.Start;
    // UTF-8 read while it reads the bytes.
    while (i < end && (all & CapitalBits) != 0) {
        i = ReadShortCharacters(data, i, end, any, all);
        if (i >= end || (all & CapitalBits) == 0)
            break;
        const TCharacter character = utf8.CharacterAt(ALine.constData() + i, end - i);
        if (character.Length == 0)
            break;
        any |= LetterSeen(character.Code);
        for (const qsizetype next = i + character.Length; i < next; ++i)
            all &= SeenBits | (unsigned(tables.CapitalIn[data[i]]) << CapitalShift);
    }
    // The sets read the rest byte by byte.
    for (; i < end && (all & CapitalBits) != 0; ++i)
        all &= SeenBits | (unsigned(tables.CapitalIn[data[i]]) << CapitalShift);
    const unsigned capitals = (all & CapitalBits) >> CapitalShift;
    return {{(capitals & 1) != 0, (capitals & 2) != 0}, SeenNoWord(any & SeenBits)};
}

// The Central European sets, each reading the whole file, of whose capitals UTF-8 makes the word
// of AReading one that no word is written as ("MAƣO" of "MAĆŁO"); none where UTF-8 reads it as
// a word.
QList<std::uint8_t> SetsUtf8Misreads(const TPolishReadings &AReadings, const TWordReading &AReading)
{
    QList<std::uint8_t> sets;
    if (!AReading.Utf8NoWord)
        return sets;
    // The file's whole reading comes last: it is read once, and only for a word in doubt.
    for (std::size_t s = 0; s < std::size(CapitalSets); ++s)
        if (AReading.Capitals[s] && AReadings.ReadsWhole(CapitalSets[s]))
            sets << CapitalSets[s];
    return sets;
}

// Whether the single-byte set of ALetters reads every byte of the word as a capital, and UTF-8
// pairs some of them into a pairable letter: the set's own word of capitals ("KOĆŁSKI", "ĆŻ"),
// or capitals misread as UTF-8 ("HĆŻNG" for "HƯNG"). Either is possible: such a word is no proof
// of UTF-8, and comes to the question as the set reads it.
bool PairedCapitalsWord(const QByteArray &ALine, TWordSpan ASpan, const TLetterBytes &ALetters)
{
    static const Strconv::TCharsetReader utf8(Strconv::csUTF8);
    if (!ReadsAsLatinLetters(ALetters, ALine, ASpan, true))
        return false;
    for (qsizetype i = ASpan.Start; i < ASpan.End;) {
        const TCharacter character = utf8.CharacterAt(ALine.constData() + i, ASpan.End - i);
        if (character.Length == 0)
            return false;
        if (PairableLetter(character))
            return true;
        i += character.Length;
    }
    return false;
}

// The word around the character at AAt as the set reads it: the characters either side up to a
// blank, a quote or the separator, none of them one that is no text.
QString WordAround(const QByteArray &ALine, qsizetype AAt, std::uint8_t AEncoding, QChar ASeparator)
{
    constexpr qsizetype Reach = 240;
    const qsizetype from = std::max<qsizetype>(0, AAt - Reach);
    const QString before = Strconv::ConvertToUnicode(ALine.mid(from, AAt - from), AEncoding);
    const QString after = Strconv::ConvertToUnicode(ALine.mid(AAt, Reach), AEncoding);
    const auto inWord = [&](QChar AChar) {
        return !AChar.isSpace() && AChar != ASeparator && AChar != u'"' && AChar != QChar(QChar::ReplacementCharacter)
               && !Strconv::TCharsetReader::IsControl(AChar.unicode());
    };
    qsizetype start = before.size();
    while (start > 0 && inWord(before.at(start - 1)))
        --start;
    qsizetype end = 0;
    while (end < after.size() && inWord(after.at(end)))
        ++end;
    return CsvQuoted(before.mid(start) + after.left(end));
}

// The bytes a set makes of a sign where the other Central European set reads a letter: a
// Polish letter is misread wherever it stands beside a letter of its word; another one (©
// for Š, ® for Ž, « for Ť) only between two, as a ® after a name is the name's own.
enum TSignKind : std::uint8_t {
    NoSign,
    SignBesideLetter,
    SignBetweenLetters
};

// Where the chosen set reads a Central European file written in another set as no word is
// written, refused as certain: a sign that Windows-1250 makes of an ISO-8859-2 letter within a
// word that ISO-8859-2 reads whole as letters, and a letter that UTF-8 makes of capitals of a
// single-byte set within a word of capitals, where UTF-8 reads the word as none is written.
// The other way round, ISO-8859-2 reads the Windows-1250 Ś ś Ź ź Š š Ť ť Ž ž as controls,
// refused as such. A sign beside a digit (20°C±2°C, art¶3) is the file's own, and so is a
// letter of another script beside one (5μm). Each word is read once for all its characters.
class TMisreadWatch
{
public:
    TMisreadWatch(const TPolishReadings &AReadings, std::uint8_t AChosen, TLineWords &AWords)
        : FReadings(AReadings), FChosen(AChosen), FOther(OtherOf(AChosen)), FSigns(SignsOf(AChosen)), FWords(AWords)
    {
    }

    // Per byte, whether a character that starts with it needs the closer look of Check; one
    // look-up for every character.
    const std::uint8_t *Looks() const { return FSigns.data(); }

    // Refuses the character at AAt of line ALine where the file reads as another set's text;
    // the word is looked at up to ATo, the end of what its cell may hold. Where the next
    // character to check may start: the rest of a settled word needs no call per letter.
    Q_NEVER_INLINE qsizetype Check(qsizetype ALine, qsizetype AAt, const TCharacter &ACharacter, qsizetype ATo,
                                   const TColsList &AColumns, int ACell, QChar ASeparator) const
    {
        const QByteArray &line = FReadings.Lines().at(ALine);
        QList<std::uint8_t> readable;
        TCsvByteFault fault;
        if (FChosen == Strconv::csUTF8) {
            const TWordSpan &span = Word(line, ALine, AAt, ACharacter.Length, ATo);
            if (FSettled)
                return span.End;
            if (!PairableLetter(ACharacter) || span.End - span.Start < ACharacter.Length + 2)
                return AAt + ACharacter.Length;
            // The word's readings do not depend on the letter: the word is settled by its first
            // pairable letter, and no other one of its letters is refused either.
            const TWordReading reading = Utf8WordReading(line, span);
            FSettled = true;
            if (!reading.Utf8NoWord)
                return span.End;
            readable = SetsUtf8Misreads(FReadings, reading);
            fault = ACharacter.Code < 0x250 ? TCsvByteFault::RareLetter : TCsvByteFault::ForeignLetter;
        } else {
            const TWordSpan &span = Word(line, ALine, AAt, 1, ATo);
            const bool between = span.Start < AAt && AAt + 1 < span.End;
            if (span.End - span.Start < 2
                || (FSigns[static_cast<unsigned char>(line.at(AAt))] == SignBetweenLetters && !between))
                return AAt + 1;
            if (Known(FLetters, [&] { return ReadsAsLatinLetters(CentralLetters(FOther), line, span, false); })
                && FReadings.ReadsWhole(FOther))
                readable << FOther;
            fault = TCsvByteFault::SignInWord;
        }
        if (!readable.isEmpty())
            throw ECsvCharsetError(ALine + 1, CellColumn(AColumns, ACell), line.mid(AAt, ACharacter.Length), FChosen,
                                   readable, fault, WordAround(line, AAt, FChosen, ASeparator));
        return AAt + ACharacter.Length;
    }

private:
    using TSigns = std::array<std::uint8_t, 256>;

    // The other Central European set; 0 for a set that is neither.
    static std::uint8_t OtherOf(std::uint8_t AChosen)
    {
        if (AChosen == Strconv::csWindows1250)
            return Strconv::csISO_8859_2;
        return AChosen == Strconv::csISO_8859_2 ? Strconv::csWindows1250 : 0;
    }

    // The bytes that start a character to look at: in UTF-8, those of the letters from Latin
    // Extended-B on; in a Central European set, those it reads as signs where the other one
    // reads letters. The sets never change: each table is made once.
    static const TSigns &SignsOf(std::uint8_t AChosen)
    {
        static const TSigns none{};
        static const TSigns ofUtf8 = [] {
            TSigns looks{};
            for (std::size_t b = 0; b < looks.size(); ++b)
                looks[b] = PastExtendedAStarts()[b] ? SignBesideLetter : NoSign;
            return looks;
        }();
        static const TSigns of1250 = MakeSigns(Strconv::csWindows1250);
        static const TSigns ofIso = MakeSigns(Strconv::csISO_8859_2);
        if (AChosen == Strconv::csUTF8)
            return ofUtf8;
        if (AChosen == Strconv::csWindows1250)
            return of1250;
        return AChosen == Strconv::csISO_8859_2 ? ofIso : none;
    }

    static TSigns MakeSigns(std::uint8_t AChosen)
    {
        const Strconv::TCharsetReader chosen(AChosen);
        const Strconv::TCharsetReader other(OtherOf(AChosen));
        TSigns signs{};
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = char(b);
            const TCharacter mine = chosen.CharacterAt(&byte, 1);
            const TCharacter theirs = other.CharacterAt(&byte, 1);
            // A letter in the chosen set may be the file's; a control is refused as one.
            if (theirs.Length == 1 && IsLatinLetter(theirs.Code) && mine.Length == 1
                && !Strconv::TCharsetReader::IsControl(mine.Code) && !IsAlphabetLetter(mine.Code))
                signs[std::size_t(b)] = IsPolishLetter(theirs.Code) ? SignBesideLetter : SignBetweenLetters;
        }
        return signs;
    }

    // The word that holds the bytes, its readings forgotten when it is another one.
    const TWordSpan &Word(const QByteArray &ALine, qsizetype ALineIndex, qsizetype AAt, qsizetype ALength,
                          qsizetype ATo) const
    {
        if (ALineIndex != FLine || AAt < FWord.Start || AAt + ALength > FWord.End) {
            FLine = ALineIndex;
            FWord = FWords.Find(ALine, ALineIndex, AAt, ALength, ATo);
            FSettled = false;
            FLetters = -1;
        }
        return FWord;
    }

    // A reading of the word in hand, made at its first asking.
    template <typename TRead>
    static bool Known(std::int8_t &AKnown, TRead ARead)
    {
        if (AKnown < 0)
            AKnown = ARead() ? 1 : 0;
        return AKnown > 0;
    }

    const TPolishReadings &FReadings;
    std::uint8_t FChosen;
    std::uint8_t FOther;
    const TSigns &FSigns;
    TLineWords &FWords;
    // The word in hand, as found at its first character looked at.
    mutable qsizetype FLine = -1;
    mutable TWordSpan FWord{0, 0};
    // Of the word in hand, unknown while negative: whether the other set reads it as letters.
    mutable std::int8_t FLetters = -1;
    // The word in hand has been read by UTF-8 for its pairable letters.
    mutable bool FSettled = false;
};

// The words the question shows, and how many distinct ones the records hold.
struct TShownList
{
    QStringList Words;
    qsizetype Count = 0;
};

// The words of the records that hold a character outside ASCII, as the chosen set reads them,
// for the question before the import: where the set cannot be told from the bytes (Wąchock in
// Windows-1250 is Wšchock in ISO-8859-2, both letters), the user sees what will be stored. A
// sign standing alone is a word too: "Jan ±" may be "Jan ą" read in the wrong set. Words that a
// Central European set would read otherwise, or that hold letters from Latin Extended-B on in
// UTF-8, come first, and of them first those that look misread; a count after five hides only
// words read alike or looking right. Every distinct word is counted, and only what the question
// shows is kept.
class TShownWords
{
public:
    static constexpr qsizetype Most = 5;

    TShownWords(const Strconv::TCharsetReader &AReader, std::uint8_t AChosen, TLineWords &AWords)
        : FReader(AReader), FWords(AWords)
    {
        if (AChosen == Strconv::csUTF8) {
            FDiffers = PastExtendedAStarts();
            return;
        }
        for (std::uint8_t other : {Strconv::csWindows1250, Strconv::csISO_8859_2}) {
            if (other == AChosen)
                continue;
            const Strconv::TCharsetReader theirs(other);
            for (int b = 0x80; b < 0x100; ++b) {
                const char byte = char(b);
                const TCharacter a = AReader.CharacterAt(&byte, 1);
                const TCharacter c = theirs.CharacterAt(&byte, 1);
                FDiffers[std::size_t(b)] = FDiffers[std::size_t(b)] || a.Length != c.Length || a.Code != c.Code;
            }
        }
    }

    // Takes the word that holds the ALength bytes at AAt of line ALineIndex, read up to ATo at
    // most; where the word ends. The word is read once the check has passed it (at the next word
    // or at the end): a word its cell cannot hold is refused before it is read for the question.
    Q_NEVER_INLINE qsizetype Take(const QByteArray &ALine, qsizetype ALineIndex, qsizetype AAt, qsizetype ALength,
                                  qsizetype ATo)
    {
        ReadTaken();
        const TWordSpan span = FWords.Find(ALine, ALineIndex, AAt, ALength, ATo);
        FTaken = QByteArrayView(ALine.constData() + span.Start, span.End - span.Start);
        return span.End;
    }

    // The words to show, and how many distinct ones there are.
    TShownList List()
    {
        ReadTaken();
        return {(FMisread + FDoubtful + FPlain).mid(0, Most), qsizetype(FSeen.size())};
    }

private:
    Q_NEVER_INLINE void ReadTaken()
    {
        if (FTaken.isNull())
            return;
        const QByteArrayView bytes = std::exchange(FTaken, QByteArrayView());
        if (!FSeen.insert(qHash(bytes, 0)).second)
            return;
        const bool doubtful =
            std::any_of(bytes.begin(), bytes.end(), [&](char AByte) { return FDiffers[static_cast<unsigned char>(AByte)]; });
        // Only a list that can still reach the question is filled.
        if (doubtful ? FMisread.size() >= Most : FMisread.size() + FDoubtful.size() >= Most || FPlain.size() >= Most)
            return;
        // As much of the word as CsvQuoted prints; what the question shows tells whether it looks
        // misread.
        QString word;
        TLooks looks;
        for (qsizetype i = 0; i < bytes.size() && word.size() <= ShownCharacters;) {
            const TCharacter character = FReader.CharacterAt(bytes.data() + i, bytes.size() - i);
            if (character.Length == 0)
                return; // refused by the look at the bytes
            AppendCodeTo(word, character.Code);
            looks.Add(character.Code);
            i += character.Length;
        }
        QStringList &list = !doubtful ? FPlain : looks.Misread() ? FMisread : FDoubtful;
        if (list.size() < Most)
            list << CsvQuoted(word);
    }

    // How a word looks as read, letter by letter: misread where a capital follows a small letter
    // ("KoĽmin", "MAƣO"), where letters of the Latin alphabets stand with those of another script
    // ("Nӯ"), or where a sign stands in a word without a digit ("®ilina", "±" alone; "20°C±2°C"
    // is written so).
    struct TLooks
    {
        bool Small = false;
        bool CaseBreak = false;
        bool Latin = false;
        bool Foreign = false;
        bool Sign = false;
        bool Digit = false;

        void Add(char32_t ACode)
        {
            if (IsAlphabetLetter(ACode)) {
                const bool capital = QChar::category(ACode) == QChar::Letter_Uppercase;
                CaseBreak = CaseBreak || (capital && Small);
                Small = QChar::category(ACode) == QChar::Letter_Lowercase;
                (IsLatinLetter(ACode) ? Latin : Foreign) = true;
                return;
            }
            const QChar::Category category = QChar::category(ACode);
            // A mark or a modifier belongs to the letter before it.
            if (category == QChar::Mark_NonSpacing || category == QChar::Letter_Modifier)
                return;
            Small = false;
            if (QChar::isNumber(ACode))
                Digit = true;
            else if (!QChar::isSpace(ACode))
                Sign = true;
        }

        bool Misread() const { return CaseBreak || (Latin && Foreign) || (Sign && !Digit); }
    };

    // CsvQuoted prints from the first 240 characters, and cuts a text longer than that.
    static constexpr qsizetype ShownCharacters = 240;

    static void AppendCodeTo(QString &AText, char32_t ACode)
    {
        if (QChar::requiresSurrogates(ACode))
            AText.append(QChar(QChar::highSurrogate(ACode))).append(QChar(QChar::lowSurrogate(ACode)));
        else
            AText.append(QChar(char16_t(ACode)));
    }

    const Strconv::TCharsetReader &FReader;
    TLineWords &FWords;
    // The bytes of a doubtful word.
    std::array<bool, 256> FDiffers{};
    // The word taken and not yet read.
    QByteArrayView FTaken;
    // The words taken, by their bytes' hash.
    std::unordered_set<std::size_t> FSeen;
    // Doubtful words that look misread, the other doubtful ones, and the words read alike.
    QStringList FMisread;
    QStringList FDoubtful;
    QStringList FPlain;
};

qsizetype Utf8Length(char32_t ACode)
{
    return ACode < 0x80 ? 1 : ACode < 0x800 ? 2 : ACode < 0x10000 ? 3 : 4;
}

// How the server keeps a cell of a column: the most UTF-8 bytes of its text.
struct TCellLimit
{
    std::uint32_t Bytes = MaxCellBytes;
    // The kind of a column whose cells are read as numbers or dates; -1 for the others.
    std::int32_t ValueKind = -1;
};

// Refuses lines that are UTF-8 text through and through, a character of more than one byte
// among them: read in the single-byte set of AReader, each Polish letter would come in as two
// others, most of them letters of that set too. The checks weigh each other: lines that are no
// UTF-8, or that UTF-8 reads as no text (a word of capitals of a Central European set that it
// makes into none written, "MAƣO" of "MAĆŁO"), are no UTF-8 text, and nothing in them proves
// it; the look stops at the first such byte or word. A word in which UTF-8 pairs the chosen
// set's capitals into a letter ("KOĆŁSKI" is no "KOƣSKI", "ĆŻ" may be "Ư") may be that set's text
// or UTF-8: that word is no proof, every other one still is. Once one is found, only the rest
// of the bytes are read; a word is read no further than a cell holds.
Q_NEVER_INLINE void RefuseUtf8Text(const QList<QByteArray> &ALines, const TPolishReadings &AReadings,
                                   const Strconv::TCharsetReader &AReader, std::uint8_t AEncoding)
{
    constexpr qsizetype Reach = qsizetype(MaxCellBytes) + 4;
    // Made at the first letter of two bytes: a file that is no UTF-8 seldom has one.
    const TUtf8Letters *tables = nullptr;
    qsizetype firstLine = -1;
    QByteArray firstBytes;
    TWordOfLine word;
    bool paired = false;
    // The word UTF-8's reading was last weighed in; a word cut at a cell's reach goes on from
    // where its part ended, not read back again.
    TWordOfLine weighed;
    qsizetype weighedLine = -1;
    const TLetterBytes letters = LetterBytes(AReader);
    for (qsizetype l = 0; l < ALines.size(); ++l) {
        const QByteArray &line = ALines.at(l);
        const char *data = line.constData();
        const auto *bytes = reinterpret_cast<const unsigned char *>(data);
        const qsizetype size = line.size();
        // The bytes of the line's word in hand: none before one is weighed in the line.
        qsizetype handStart = 0;
        qsizetype handEnd = -1;
        for (qsizetype i = 0; i < size;) {
            if (bytes[i] < 0x80) {
                ++i;
                continue;
            }
            TCharacter character;
            const unsigned char lead = bytes[i];
            if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
                // A letter of two bytes, read here: every letter of a long word of a European
                // script comes this way, and whether it does is the same for most of a text.
                const unsigned char next = bytes[i + 1];
                character = TCharacter{2, char32_t(((lead & 0x1F) << 6) | (next & 0x3F))};
                if (!tables)
                    tables = &Utf8Letters();
                // Only a pair that a Central European set reads as two capitals can make UTF-8
                // read a word of that set's capitals as none written. Such pairs come at random
                // in a word of another script: the pair's test and whether its word is in hand
                // are added up without a branch of their own, and the one branch left is taken
                // about once a word.
                const unsigned capitals = unsigned((tables->CapitalIn[lead] & tables->CapitalIn[next]) != 0);
                const unsigned inHand = unsigned(i >= handStart) & unsigned(i + 2 <= handEnd);
                if ((capitals & ~inHand) != 0 && PairableLetter(character)) {
                    const TWordSpan &span = weighed.Span();
                    const qsizetype from =
                        std::max(i - Reach, weighedLine == l ? std::min(span.End, i) : qsizetype(0));
                    weighed.Find(line, l, i, character.Length, from, i + character.Length + Reach);
                    weighedLine = l;
                    handStart = span.Start;
                    handEnd = span.End;
                    if (span.End - span.Start >= character.Length + 2
                        && !SetsUtf8Misreads(AReadings, Utf8WordReading(line, span)).isEmpty())
                        return;
                }
            } else {
                const StrconvCore::Text::TUtf8Sequence sequence =
                    StrconvCore::Text::ReadUtf8Sequence(bytes + i, std::size_t(size - i));
                if (!sequence.Whole)
                    return;
                character = TCharacter{qsizetype(sequence.Length), sequence.Code};
            }
            if (firstLine < 0) {
                if (word.Find(line, l, i, character.Length, i - Reach, i + character.Length + Reach))
                    paired = PairedCapitalsWord(line, word.Span(), letters);
                if (!paired) {
                    firstLine = l;
                    firstBytes = line.mid(i, character.Length);
                }
            }
            i += character.Length;
        }
    }
    if (firstLine >= 0)
        throw ECsvUtf8Error(firstLine + 1, firstBytes, AEncoding);
}

void AppendCode(QString &AText, char32_t ACode)
{
    if (QChar::requiresSurrogates(ACode))
        AText.append(QChar(QChar::highSurrogate(ACode))).append(QChar(QChar::lowSurrogate(ACode)));
    else
        AText.append(QChar(char16_t(ACode)));
}

// What a set makes of bytes, as a refusal quotes it: the text in quotes, a control or a byte
// the set leaves undefined named by its code, never put into the text raw.
QString QuotedReading(const QByteArray &ABytes, std::uint8_t AEncoding)
{
    const Strconv::TCharsetReader reader(AEncoding);
    QStringList parts;
    QString run;
    const auto endRun = [&]() {
        if (!run.isEmpty())
            parts << QStringLiteral("„%1”").arg(run);
        run.clear();
    };
    for (qsizetype i = 0; i < ABytes.size();) {
        const TCharacter character = reader.CharacterAt(ABytes.constData() + i, ABytes.size() - i);
        const qsizetype length = std::max<qsizetype>(character.Length, 1);
        if (character.Length > 0 && !Strconv::TCharsetReader::IsControl(character.Code)) {
            AppendCode(run, character.Code);
        } else {
            endRun();
            parts << GTL_LngStrW("DBSERVER", character.Length > 0 ? "CsvShownControl" : "CsvShownUndefined",
                                 GTL_StrArgsW(QString::fromLatin1(ABytes.mid(i, length).toHex(' ').toUpper())), 1);
        }
        i += length;
    }
    endRun();
    return parts.join(u' ' + GTL_LngStrW("DBSERVER", "CsvShownAnd") + u' ');
}

// Refuses text after a closing quote (at AAfter of line ALine), before the separator: it would be
// joined to the quoted text unseen. What is no text there is left to the look at its bytes.
Q_NEVER_INLINE void RefuseTextAfterQuote(const QList<QByteArray> &ALines, qsizetype ALine, qsizetype AAfter,
                                         const QByteArray &ASeparator, const Strconv::TCharsetReader &AReader,
                                         std::uint8_t AEncoding, qsizetype AQuoteLine, qsizetype AQuoteOffset,
                                         const QString &AColumn)
{
    const QByteArray &line = ALines.at(ALine);
    const qsizetype end = line.indexOf(ASeparator, AAfter);
    QByteArray after = line.mid(AAfter, end < 0 ? -1 : end - AAfter);
    const qsizetype notText = AReader.FirstNonText(after);
    if (notText >= 0)
        after.truncate(notText);
    if (after.isEmpty())
        return;
    const QByteArray inQuotes = AQuoteLine == ALine ? line.mid(AQuoteOffset, AAfter - 1 - AQuoteOffset)
                                                    : ALines.at(AQuoteLine).mid(AQuoteOffset, 240);
    const QString text = Strconv::ConvertToUnicode(after, AEncoding);
    const QString shown = CsvQuoted(text);
    throw Exception(GTL_LngStrW("DBSERVER", "ErrorCsvTextAfterQuote",
                                GTL_StrArgsW(QString::number(ALine + 1), AColumn,
                                             CsvQuoted(Strconv::ConvertToUnicode(inQuotes, AEncoding)),
                                             shown.isEmpty() ? text.left(60) : shown),
                                4));
}

// The character at AAt as AReader reads it, AUtf8 where that is UTF-8 (ALeft > 0 bytes remain).
// Asked of every byte of a file: ASCII, which every set reads alike, and UTF-8 are read here
// without a call.
inline TCharacter CharacterOf(const Strconv::TCharsetReader &AReader, bool AUtf8, const char *AAt, qsizetype ALeft)
{
    const auto b = static_cast<unsigned char>(*AAt);
    if (b < 0x80)
        return {1, b};
    if (!AUtf8)
        return AReader.CharacterAt(AAt, ALeft);
    const StrconvCore::Text::TUtf8Sequence sequence =
        StrconvCore::Text::ReadUtf8Sequence(reinterpret_cast<const unsigned char *>(AAt), std::size_t(ALeft));
    return {sequence.Whole ? qsizetype(sequence.Length) : 0, sequence.Code};
}

// The refusal of a text longer than its column keeps, quoting the cell at AOffset of line ALine.
Q_NEVER_INLINE QString TextLengthRefusal(const QByteArray &ALine, qsizetype ALineIndex, qsizetype AOffset,
                                         const QString &AColumn, std::uint32_t ALimit, std::uint8_t AEncoding)
{
    const QByteArray text = ALine.mid(AOffset, 240);
    return GTL_LngStrW(
        "DBSERVER", "ErrorCsvTextLength",
        GTL_StrArgsW(QString::number(ALineIndex + 1), AColumn,
                     CsvQuoted(Strconv::ConvertToUnicode(text.startsWith('"') ? text.mid(1) : text, AEncoding)),
                     QString::number(ALimit)),
        4);
}

// The lines of a file split at its breaks: the empty lines at its end are no lines, neither
// the empty text after its last break nor an empty line a program left after the records.
qsizetype CsvLineCount(const QList<QByteArray> &ALines)
{
    qsizetype count = ALines.size();
    while (count > 0 && ALines.at(count - 1).isEmpty())
        --count;
    return count;
}

// Reads the lines as the server's CSV reader will take them and refuses, before anything is
// sent, what the file alone decides: too many lines, bytes that are no text in the chosen set
// (a zero byte, bytes the set leaves undefined, control characters), a record of another
// column count, a text longer than its column keeps, a number or date cell the import would
// refuse, a quote that nothing closes or text after a closing one, a UTF-8 file read in a
// single-byte set, a Central European file read in a set that makes signs or rare letters of
// its letters where that is certain (TMisreadWatch), and a file without records. A line of any
// length is refused before it is converted. What passes gives the words to show in the
// question (TShownWords).
TShownList CheckImportBytes(const QList<QByteArray> &ALines, const TColsList &AColumns, std::uint32_t AType,
                            char ASeparator, std::uint8_t AEncoding, bool AHeader, const TCsvCellFormat &AFormat)
{
    if (CsvLineCount(ALines) + 1 > MaxCsvImportLines)
        throw Exception(GTL_LngStrW("DBSERVER", "ERROR_CSV_TO_MANY_IMPORT_LINES",
                                    GTL_StrArgsW(QString::number(MaxCsvImportLines - 1)), 1));
    const Strconv::TCharsetReader reader(AEncoding);
    const bool utf8 = AEncoding == Strconv::csUTF8;
    const TPolishReadings readings(ALines);
    if (!utf8)
        RefuseUtf8Text(ALines, readings, reader, AEncoding);
    TLineWords words;
    const TMisreadWatch misread(readings, AEncoding, words);
    const std::uint8_t *const looks = misread.Looks();
    TShownWords shown(reader, AEncoding, words);
    QByteArray separator = Strconv::ConvertFromUnicode(QString(QChar::fromLatin1(ASeparator)), AEncoding);
    if (separator.isEmpty())
        separator = QByteArray(1, ASeparator);
    // Whether the separator starts at AAt (ALeft > 0 bytes remain); asked of every character.
    const char separatorStart = separator.at(0);
    const auto separatorAt = [&](const char *AAt, qsizetype ALeft) {
        return *AAt == separatorStart
               && (separator.size() == 1
                   || (ALeft >= separator.size()
                       && std::memcmp(AAt, separator.constData(), std::size_t(separator.size())) == 0));
    };
    // Each column's property is looked at once, not for every cell.
    std::vector<TCellLimit> limits;
    const std::unique_ptr<TBasicDataObject> prototype(CreateDataObject(AType, true));
    for (unsigned int column : AColumns.Items()) {
        TCellLimit limit;
        const std::int32_t index = prototype ? prototype->IndexOfProperty(column) : -1;
        if (index >= 0) {
            const TObjectProperty *property = prototype->GetProperty(index);
            if (const std::uint32_t text = CsvTextLimit(property))
                limit.Bytes = text;
            if (IsCsvValueKind(property->GetKind()))
                limit.ValueKind = property->GetKind();
        }
        limits.push_back(limit);
    }
    const auto limitOf = [&](int ACell) {
        return std::size_t(ACell) < limits.size() ? limits[std::size_t(ACell)] : TCellLimit();
    };
    // A file that is no text at all because it is UTF-16 is told so, whichever byte it
    // stumbles on first.
    const QByteArray start = ALines.isEmpty() ? QByteArray() : ALines.first().left(2);
    const bool utf16 = start == "\xFF\xFE" || start == "\xFE\xFF";
    const auto refuseBytes = [&]() {
        if (utf16)
            throw Exception(GTL_LngStrW("DBSERVER", "ErrorCsvUtf16",
                                        GTL_StrArgsW(QString::fromLatin1(start.toHex(' ').toUpper())), 1));
    };

    bool quoted = false;
    bool atStart = true;
    bool header = false;
    int cell = 0;
    qint64 cellBytes = 0;
    TCellLimit limit;
    qsizetype records = 0;
    qsizetype recordLine = 0, cellLine = 0, cellOffset = 0;
    qsizetype quoteLine = 0, quoteOffset = 0, current = 0;
    int quoteCell = 0;
    bool first = true;
    // The number and date cells of the record, read once its count of cells is known to be
    // right, as the import reads them; the text of the cell in hand goes to the last one.
    // Kept from record to record with their memory; the first valueCount are this record's.
    std::vector<std::pair<int, QString>> values;
    std::size_t valueCount = 0;
    QString *value = nullptr;
    const auto startCell = [&]() {
        value = nullptr;
        if (header || limit.ValueKind < 0)
            return;
        if (valueCount == values.size())
            values.emplace_back();
        values[valueCount].first = cell;
        value = &values[valueCount++].second;
        value->truncate(0);
    };
    // A text of the records (the heading is not stored) longer than its column keeps.
    // A quoted text that has gone on past its first line is told too long only once its quote
    // closes: a quote that nothing closes makes it long, and is what to tell then.
    QString overlong;
    // Asked after every character: the refusal is made apart, so that the question costs no call.
    const auto checkLength = [&]() {
        if (Q_LIKELY(header || cellBytes <= qint64(limit.Bytes) || !overlong.isEmpty()))
            return;
        QString refusal = TextLengthRefusal(ALines.at(cellLine), cellLine, cellOffset, CellColumn(AColumns, cell),
                                            limit.Bytes, AEncoding);
        if (!quoted || current == quoteLine)
            throw Exception(refusal);
        overlong = std::move(refusal);
    };
    for (qsizetype l = 0; l < ALines.size(); ++l) {
        current = l;
        const QByteArray &line = ALines.at(l);
        const char *data = line.constData();
        const qsizetype size = line.size();
        // Where the last word taken for the question ends in this line.
        qsizetype shownTo = 0;
        // Where the next character the misread check looks at may start in this line.
        qsizetype checkedTo = 0;
        // The end of what the cell may still hold from AAt on: every byte of a word adds one to
        // its stored bytes at least, so that a word read further is refused for its length. A
        // heading is not stored.
        const auto reachOf = [&](qsizetype AAt) {
            return header ? size : AAt + qsizetype(qint64(limit.Bytes) - cellBytes) + 4;
        };
        if (quoted) {
            // The line break the value keeps: one byte, an LF or, in a column of one line,
            // a space.
            ++cellBytes;
            if (value != nullptr)
                *value += u'\n';
            checkLength();
        } else {
            // A record starts; the first is the heading when the file has one, even empty.
            recordLine = l;
            header = first && AHeader;
            first = false;
            if (size == 0)
                continue; // a record of no cells
            cell = 0;
            cellBytes = 0;
            limit = limitOf(0);
            atStart = true;
            cellLine = l;
            cellOffset = 0;
            valueCount = 0;
            startCell();
        }
        for (qsizetype i = 0; i < size;) {
            const char c = data[i];
            if (c == '\0') {
                refuseBytes();
                throw Exception(GTL_LngStrW("DBSERVER", "ErrorCsvZeroByte",
                                            GTL_StrArgsW(QString::number(l + 1), CellColumn(AColumns, cell)), 2));
            }
            const Strconv::TCharsetReader::TCharacter character = CharacterOf(reader, utf8, data + i, size - i);
            // A quoted text may hold its line breaks, as the program's own export writes them;
            // the rest is what no text holds.
            const bool strayBreak = !quoted && (c == '\r' || c == '\n');
            if (character.Length == 0 || TStringProperty::IsUnkeptChar(character.Code) || strayBreak) {
                refuseBytes();
                const QByteArray bytes = line.mid(i, std::max<qsizetype>(character.Length, 1));
                if ((character.Code < 0x20 || character.Code == 0x7F) && character.Length > 0)
                    throw Exception(GTL_LngStrW(
                        "DBSERVER", "ErrorCsvControlByte",
                        GTL_StrArgsW(QString::number(l + 1), CellColumn(AColumns, cell),
                                     QString::fromLatin1(bytes.toHex(' ').toUpper())),
                        3));
                throw ECsvCharsetError(l + 1, CellColumn(AColumns, cell), bytes, AEncoding,
                                       ReadableCharsets(readings, AEncoding, l, i, bytes.size()),
                                       character.Length > 0 ? TCsvByteFault::Control : TCsvByteFault::Undefined);
            }
            if (Q_UNLIKELY(looks[static_cast<unsigned char>(c)]) && i >= checkedTo && overlong.isEmpty())
                checkedTo = misread.Check(l, i, character, reachOf(i), AColumns, cell, QChar::fromLatin1(ASeparator));
            if (quoted && c == '"') {
                if (i + 1 >= size || data[i + 1] != '"') {
                    quoted = false;
                    if (!overlong.isEmpty())
                        throw Exception(overlong);
                    ++i;
                    // A closing quote ends its cell.
                    if (i < size && !separatorAt(data + i, size - i))
                        RefuseTextAfterQuote(ALines, l, i, separator, reader, AEncoding, quoteLine, quoteOffset,
                                             CellColumn(AColumns, cell));
                    continue;
                }
                ++cellBytes; // a doubled quote is one
                if (value != nullptr)
                    *value += u'"';
                i += 2;
            } else if (!quoted && separatorAt(data + i, size - i)) {
                ++cell;
                cellBytes = 0;
                limit = limitOf(cell);
                atStart = true;
                cellLine = l;
                i += separator.size();
                cellOffset = i;
                startCell();
                continue;
            } else if (!quoted && atStart && c == '"') {
                quoted = true;
                atStart = false;
                quoteLine = l;
                quoteCell = cell;
                ++i;
                quoteOffset = i;
                continue;
            } else {
                atStart = false;
                if (Q_UNLIKELY(character.Code > 0x7F) && !header && i >= shownTo && overlong.isEmpty())
                    shownTo = shown.Take(line, l, i, character.Length, reachOf(i));
                cellBytes += Utf8Length(character.Code);
                if (value != nullptr)
                    AppendCode(*value, character.Code);
                i += character.Length;
            }
            checkLength();
        }
        // A quoted value goes on in the next line; at the last line it ends there.
        if (quoted && l + 1 < ALines.size())
            continue;
        // A quote that nothing closes would take the rest of the file into one text.
        if (quoted)
            throw Exception(GTL_LngStrW("DBSERVER", "ErrorCsvUnclosedQuote",
                                        GTL_StrArgsW(QString::number(quoteLine + 1), CellColumn(AColumns, quoteCell),
                                                     CsvQuoted(Strconv::ConvertToUnicode(
                                                         ALines.at(quoteLine).mid(quoteOffset, 240), AEncoding))),
                                        3));
        if (header)
            continue;
        if (cell + 1 != AColumns.Count())
            throw Exception(GTL_LngStrW("DBSERVER", "ErrorCsvColumnCount",
                                        GTL_StrArgsW(QString::number(recordLine + 1), QString::number(cell + 1),
                                                     QString::number(AColumns.Count())),
                                        3));
        QString read;
        for (std::size_t v = 0; v < valueCount; ++v) {
            const int index = values[v].first;
            const QString refusal = ReadCsvCell(values[v].second, limits[std::size_t(index)].ValueKind, 0, AFormat,
                                                recordLine + 1, AColumns.GetItem(index), read);
            if (!refusal.isEmpty())
                throw Exception(refusal);
        }
        ++records;
    }
    // A file without records would only empty the table: it is no import.
    if (records == 0)
        throw Exception(GTL_LngStrW("DBSERVER", "ErrorCsvNoRecords"));
    return shown.List();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Import checks

TCsvCellFormat CsvCellFormat(char ADecimalSeparator, const QString &ADatePattern)
{
    TCsvCellFormat format;
    format.DecimalSeparator = QChar::fromLatin1(ADecimalSeparator);
    format.DatePattern = ADatePattern.toUpper();
    if (format.DatePattern.isEmpty())
        format.DatePattern = QStringLiteral("YYYY-MM-DD");
    format.YearPosition = PositionOf(format.DatePattern, QStringLiteral("YY"));
    format.MonthPosition = PositionOf(format.DatePattern, QStringLiteral("MM"));
    format.DayPosition = PositionOf(format.DatePattern, QStringLiteral("DD"));
    format.YearLength = format.DatePattern.contains(QStringLiteral("YYYY")) ? 4 : 2;
    return format;
}

bool IsCsvValueKind(std::int32_t AKind)
{
    std::int64_t min = 0, max = 0;
    return AKind == pkDate || AKind == pkDouble || AKind == pkCurrency || IntegerRange(AKind, min, max);
}

QString ReadCsvCell(const QString &ACell, std::int32_t AKind, std::uint32_t ATextLimit, const TCsvCellFormat &AFormat,
                    qsizetype ALine, std::uint32_t AColumn, QString &AText)
{
    const char *refusal = nullptr;
    QString detail;
    std::int64_t min = 0, max = 0;
    switch (AKind) {
    case pkDate:
        if (!ReadDateCell(ACell, AFormat, AText)) {
            refusal = "ErrorCsvDate";
            // The pattern as the window offers it.
            detail = QString(AFormat.DatePattern).replace(u'Y', u'R');
        }
        break;
    case pkDouble:
    case pkCurrency: {
        const double limit = AKind == pkCurrency ? MoneyLimit : DoubleLimit;
        switch (ReadNumberCell(ACell, AFormat.DecimalSeparator, limit, AText)) {
        case TNumberCell::Read:
            break;
        case TNumberCell::OutOfRange:
            refusal = "ErrorCsvNumberRange";
            detail = GroupedNumber(limit);
            break;
        case TNumberCell::Malformed:
            refusal = "ErrorCsvNumber";
            detail = AFormat.DecimalSeparator;
            break;
        }
        break;
    }
    default:
        if (IntegerRange(AKind, min, max)) {
            if (!ReadIntegerCell(ACell, min, max, AText)) {
                refusal = "ErrorCsvInteger";
                detail = QString::number(min) + QStringLiteral(" – ") + QString::number(max);
            }
            break;
        }
        AText = ACell;
        // A column of one line keeps a line break of a quoted value (LF, as the decoder
        // joins the lines) as a space.
        if (AKind == pkVarchar)
            AText.replace(u'\n', u' ');
        // A text column keeps what its stored form holds; the rest would be cut off unseen.
        if (ATextLimit != 0 && StoredTextBytes(AText) > qsizetype(ATextLimit)) {
            refusal = "ErrorCsvTextLength";
            detail = QString::number(ATextLimit);
        }
        break;
    }
    if (refusal == nullptr)
        return QString();
    QString caption = Dbstorage::TvDBStorage()->GetPropertyCaption(static_cast<std::int32_t>(AColumn));
    if (caption.isEmpty())
        caption = QString::number(AColumn);
    return GTL_LngStrW("DBSERVER", refusal, GTL_StrArgsW(QString::number(ALine), caption, CsvQuoted(ACell), detail), 4);
}

std::uint32_t CsvTextLimit(const TObjectProperty *AProperty)
{
    if (dynamic_cast<const TVarcharProperty *>(AProperty) != nullptr)
        return TVarcharProperty::MaxLength;
    if (dynamic_cast<const TTextProperty *>(AProperty) != nullptr)
        return TTextProperty::MaxLength;
    return 0;
}

namespace {

// The start of AText of at most AUnits UTF-16 units that ends between two characters as the
// reader sees them: no pair of units split, no mark taken from the letter it sits on.
QString WholeCharactersLeft(const QString &AText, qsizetype AUnits)
{
    if (AText.size() <= AUnits)
        return AText;
    // Whether a place is a boundary depends on the character after it, not on those further.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AText.left(AUnits + 1));
    finder.setPosition(AUnits);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return AText.left(std::max<qsizetype>(finder.position(), 0));
}

} // namespace

QString CsvQuoted(const QString &ACell)
{
    constexpr qsizetype MaxShown = 60;
    QString text = WholeCharactersLeft(ACell, 4 * MaxShown).simplified();
    if (text.size() > MaxShown || ACell.size() > 4 * MaxShown)
        text = WholeCharactersLeft(text, MaxShown - 1) + QChar(0x2026);
    return text;
}

ECsvCharsetError::ECsvCharsetError(qsizetype ALine, const QString &AColumn, const QByteArray &ABytes,
                                   std::uint8_t AEncoding, const QList<std::uint8_t> &AReadable, TCsvByteFault AFault,
                                   const QString &AWord)
    : Exception(Text(
        ALine, AColumn, QString::fromLatin1(ABytes.toHex(' ').toUpper()),
        QString::fromLatin1(Strconv::CodeToCharset(AEncoding)),
        [&] {
            QStringList names;
            for (std::uint8_t code : AReadable)
                names << QString::fromLatin1(Strconv::CodeToCharset(code));
            return names;
        }(),
        AFault, Strconv::ConvertToUnicode(ABytes, AEncoding), AWord)),
      Line(ALine), Column(AColumn), Bytes(QString::fromLatin1(ABytes.toHex(' ').toUpper())), Encoding(AEncoding),
      Readable(AReadable), Fault(AFault),
      Character(AFault == TCsvByteFault::SignInWord || AFault == TCsvByteFault::ForeignLetter
                        || AFault == TCsvByteFault::RareLetter
                    ? Strconv::ConvertToUnicode(ABytes, AEncoding)
                    : QString()),
      Word(AWord)
{
}

QString ECsvCharsetError::Text(qsizetype ALine, const QString &AColumn, const QString &ABytes, const QString &AEncoding,
                               const QStringList &AReadable, TCsvByteFault AFault, const QString &ACharacter,
                               const QString &AWord)
{
    QString suggestion;
    if (AReadable.isEmpty())
        suggestion = GTL_LngStrW("DBSERVER", "CsvCharsetOther");
    else {
        QStringList quoted;
        for (const QString &name : AReadable)
            quoted << QStringLiteral("„%1”").arg(name);
        const QString last = quoted.takeLast();
        suggestion = GTL_LngStrW("DBSERVER", "CsvCharsetSuggested",
                                 quoted.isEmpty() ? last
                                                  : quoted.join(QStringLiteral(", ")) + u' ' +
                                                        GTL_LngStrW("DBSERVER", "CsvCharsetOr") + u' ' + last);
    }
    if (AFault == TCsvByteFault::SignInWord || AFault == TCsvByteFault::ForeignLetter
        || AFault == TCsvByteFault::RareLetter)
        return GTL_LngStrW(
            "DBSERVER",
            AFault == TCsvByteFault::SignInWord      ? "ErrorCsvSignInWord"
            : AFault == TCsvByteFault::ForeignLetter ? "ErrorCsvForeignLetter"
                                                     : "ErrorCsvRareLetter",
            GTL_StrArgsW(QString::number(ALine), AColumn, ABytes, AEncoding, ACharacter, AWord, suggestion), 7);
    // A control character of a multi-byte set is named by all its bytes. Written correctly in
    // it, and read as text by no other set, it is what the file holds, not a sign of another set.
    const bool control = AFault == TCsvByteFault::Control;
    const bool multiByte = ABytes.contains(u' ');
    if (control && multiByte && AReadable.isEmpty())
        return GTL_LngStrW("DBSERVER", "ErrorCsvControlChar",
                           GTL_StrArgsW(QString::number(ALine), AColumn, ABytes, AEncoding), 4);
    const char *key = !control ? "ErrorCsvCharset" : multiByte ? "ErrorCsvControlBytes" : "ErrorCsvControl";
    return GTL_LngStrW("DBSERVER", key, GTL_StrArgsW(QString::number(ALine), AColumn, ABytes, AEncoding, suggestion),
                       5);
}

ECsvUtf8Error::ECsvUtf8Error(qsizetype ALine, const QByteArray &ABytes, std::uint8_t AEncoding)
    : Exception(Text(ALine, QString::fromLatin1(ABytes.toHex(' ').toUpper()),
                     Strconv::ConvertToUnicode(ABytes, Strconv::csUTF8), QuotedReading(ABytes, AEncoding),
                     QString::fromLatin1(Strconv::CodeToCharset(AEncoding)),
                     QString::fromLatin1(Strconv::CodeToCharset(Strconv::csUTF8)))),
      Line(ALine), Bytes(QString::fromLatin1(ABytes.toHex(' ').toUpper())),
      Character(Strconv::ConvertToUnicode(ABytes, Strconv::csUTF8)), Misread(QuotedReading(ABytes, AEncoding)),
      Encoding(AEncoding)
{
}

QString ECsvUtf8Error::Text(qsizetype ALine, const QString &ABytes, const QString &ACharacter, const QString &AMisread,
                            const QString &AEncoding, const QString &AUtf8)
{
    return GTL_LngStrW("DBSERVER", "ErrorCsvWrittenInUtf8",
                       GTL_StrArgsW(AEncoding, QString::number(ALine), ABytes, ACharacter, AMisread, AUtf8), 6);
}

// ---------------------------------------------------------------------------------------
// Date-time formatting

QString FormatDateTime(const QString &AFormat, TDateTime AValue)
{
    return FormatDateTimePattern(AFormat, AValue);
}

// ---------------------------------------------------------------------------------------
// Export checks

namespace {

// A text an earlier build stored with a character no text holds: the import would refuse the
// file for it, so the export writes none and names the record, its column and the character,
// shown as its picture in the text.
void RefuseUnkeptChar(const QString &AValue, std::int32_t ARecord, const QString &AColumn)
{
    const qsizetype at = TStringProperty::FirstUnkeptChar(AValue);
    if (Q_LIKELY(at < 0))
        return;
    constexpr qsizetype shownAround = 60;
    const qsizetype from = std::max<qsizetype>(0, at - shownAround);
    QString shown = AValue.mid(from, 2 * shownAround);
    for (QChar &c : shown)
        if (TStringProperty::IsUnkeptChar(c.unicode()))
            c = c.unicode() < 0x20 ? QChar(0x2400 + c.unicode()) : c.unicode() == 0x7F ? QChar(0x2421) : QChar(0xFFFD);
    if (from > 0)
        shown.prepend(QStringLiteral("…"));
    if (from + 2 * shownAround < AValue.size())
        shown.append(QStringLiteral("…"));
    throw Exception(GTL_LngStrW("DBSERVER", "ErrorCsvExportControlChar",
                                GTL_StrArgsW(QString::number(ARecord), AColumn, shown,
                                             TStringProperty::UnkeptCharName(AValue.at(at).unicode())),
                                4));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Files

void WriteCsvLines(QIODevice &ADevice, const QList<QByteArray> &ALines)
{
    for (const QByteArray &line : ALines) {
        const QByteArray bytes = line + "\r\n";
        errno = 0;
        if (ADevice.write(bytes) != bytes.size()) {
            const int error = errno;
            const auto *file = qobject_cast<const QFileDevice *>(&ADevice);
            throw Exception(FileWriteErrorText(file ? file->fileName() : QString(), error, ADevice.errorString()));
        }
    }
}

QList<QByteArray> SplitCsvBytes(const QByteArray &ABytes)
{
    QByteArray bytes = ABytes;
    if (bytes.size() > 3 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    lines.append(bytes.mid(start));
    return lines;
}

void SaveCsvFile(const QString &AFileName, const QList<QByteArray> &ALines)
{
    QSaveFile file(AFileName);
    CreateUserDocumentFile(file);
    try {
        WriteCsvLines(file, ALines);
    } catch (const Exception &) {
        file.cancelWriting();
        throw;
    }
    CommitUserDataFile(file, QByteArray());
}

QList<QByteArray> LoadCsvFile(const QString &AFileName)
{
    QFile file(AFileName);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(FileReadErrorText(AFileName, errno, true));
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(FileReadErrorText(AFileName, errno, false));
    return SplitCsvBytes(bytes);
}

// ---------------------------------------------------------------------------------------
// TCsvExchangeItem

TCsvExchangeItem::TCsvExchangeItem(std::uint32_t AObjectType) : FObjectType(AObjectType)
{
}

QByteArray TCsvExchangeItem::FormatNumber(double AValue, char ASeparator)
{
    const QString text = QString::fromUtf8(FloatToNumberText(AValue, -1, true, false));
    const QChar decimal = RegionalSettings().DecimalSeparator;
    QByteArray result;
    for (const QChar c : text) {
        if (c == decimal)
            result += ASeparator;
        else if ((c >= u'0' && c <= u'9') || c == u'-')
            result += static_cast<char>(c.unicode());
    }
    return result;
}

void TCsvExchangeItem::ExportRows(QList<QByteArray> &ALines)
{
    if (!FCanExport || FSelectedColumns.Count() == 0 || FOwner == nullptr)
        return;
    TSelectQuery query;
    query.SetObjectType(static_cast<std::int32_t>(FQuery));
    query.SetParams(&FQueryParams);
    query.Execute();
    TSelectResult *result = query.Result;

    const auto encoding = static_cast<std::uint8_t>(FOwner->FCodePage);
    const QChar separator = QChar::fromLatin1(FOwner->FFieldSeparator);
    // Where each selected column sits in the result; columns the result lacks drop out.
    std::vector<std::int32_t> positions;
    for (unsigned int column : FSelectedColumns.Items()) {
        const std::int32_t position = result->IndexOfColumn(static_cast<std::int32_t>(column));
        if (position >= 0)
            positions.push_back(position);
    }

    if (FOwner->FIncludeHeaders) {
        QList<QByteArray> values;
        for (std::int32_t position : positions) {
            QString alias = result->GetColumnAlias(position);
            if (FOwner->FFlattenText)
                alias = CrLfToSpace(alias);
            values.append(Strconv::ConvertFromUnicode(alias, encoding));
        }
        ALines.append(Strconv::CSVEncodeValues(values, separator));
    }

    const QString dateFormat =
        FOwner->FDateFormat.isEmpty() ? QStringLiteral("yyyy-mm-dd") : QString::fromUtf8(FOwner->FDateFormat);
    const QString timeFormat = QString::fromUtf8(FOwner->FTimeFormat);
    const QString dateTimeFormat =
        !FOwner->FDateTimeFormat.isEmpty()
            ? QString::fromUtf8(FOwner->FDateTimeFormat)
            : dateFormat + u' ' + (timeFormat.isEmpty() ? QStringLiteral("hh:nn:ss.zzz") : timeFormat);
    const QString plainTimeFormat = timeFormat.isEmpty() ? QStringLiteral("hh:mm:ss.zzz") : timeFormat;

    for (std::int32_t r = 0; r < result->GetRecordCount(); ++r) {
        TSelectRecord *row = result->GetRecord(r);
        QList<QByteArray> values;
        for (std::int32_t position : positions) {
            TSelectField *field = row->GetField(position);
            if (field == nullptr)
                continue;
            const std::int32_t kind = result->GetColumnType(position);
            QString value;
            switch (kind) {
            case pkDouble:
            case pkCurrency:
                value = field->Text;
                ApplyDecimalSeparator(value);
                break;
            case pkDateTime: {
                const TDateTime stamp = field->AsDateTime();
                value = stamp == 0.0 ? QString() : FormatDateTime(dateTimeFormat, stamp);
                break;
            }
            case pkDate: {
                const TDateTime day = field->AsDate();
                value = day == 0.0 ? QString() : FormatDateTime(dateFormat, day);
                break;
            }
            case pkTime: {
                const TDateTime time = field->AsTime();
                value = time == 0.0 ? QString() : FormatDateTime(plainTimeFormat, time);
                break;
            }
            case pkVarchar:
            case pkText:
                // A query may give a multi-line text as one of either kind.
                value = NormalizedBreaks(field->Text);
                if (FOwner->FFlattenText)
                    value = CrLfToSpace(value);
                break;
            default:
                value = field->Text;
                break;
            }
            RefuseUnkeptChar(value, r + 1, result->GetColumnAlias(position));
            values.append(Strconv::ConvertFromUnicode(value, encoding));
        }
        ALines.append(Strconv::CSVEncodeValues(values, separator));
    }
}

void TCsvExchangeItem::ApplyDecimalSeparator(QString &AText)
{
    if (FOwner == nullptr || FOwner->FDecimalSeparator == '.')
        return;
    AText.replace(u'.', QChar::fromLatin1(FOwner->FDecimalSeparator));
}

TCheckedImportRows TCsvExchangeItem::CheckImportRows(const QList<QByteArray> &ALines) const
{
    const TCsvExchangeUtility defaults;
    const TCsvExchangeUtility &owner = FOwner != nullptr ? *FOwner : defaults;
    const TShownList shown = CheckImportBytes(
        ALines, FSelectedColumns, FObjectType, owner.FFieldSeparator, static_cast<std::uint8_t>(owner.FCodePage),
        owner.FIncludeHeaders, CsvCellFormat(owner.FDecimalSeparator, QString::fromUtf8(owner.FDateFormat)));
    return TCheckedImportRows(ALines, shown.Words, shown.Count);
}

std::int32_t TCsvExchangeItem::ImportRows(const QList<QByteArray> &ALines)
{
    return ImportRows(CheckImportRows(ALines));
}

std::int32_t TCsvExchangeItem::ImportRows(const TCheckedImportRows &ARows)
{
    const TCsvExchangeUtility defaults;
    const TCsvExchangeUtility &owner = FOwner != nullptr ? *FOwner : defaults;
    const auto encoding = static_cast<std::uint8_t>(owner.FCodePage);
    Network::TDatabaseClient *client = Network::DatabaseClient();
    Network::TRequest *request = client->GetDefaultRequest();
    request->Clear();
    request->Add(Network::KwAction, ImportAction);
    request->Add(Network::KwObjectType, static_cast<std::int64_t>(FObjectType));
    request->Add(Network::KwColumns, QString::fromLatin1(JoinIds(FSelectedColumns)));
    request->Add(Network::KwCsvFieldSeparator, QString(QChar::fromLatin1(owner.FFieldSeparator)));
    request->Add(Network::KwCsvDecimalSeparator, QString(QChar::fromLatin1(owner.FDecimalSeparator)));
    request->Add(Network::KwCsvDateFormat, QString::fromUtf8(owner.FDateFormat));
    request->Add(Network::KwCsvImportMode, owner.FImportMode);
    if (owner.FIncludeHeaders)
        request->Add(Network::KwCsvIncludesHeaders, QString());
    QByteArray data;
    qsizetype size = 0;
    const QList<QByteArray> &lines = ARows.Lines();
    const qsizetype count = CsvLineCount(lines);
    for (qsizetype i = 0; i < count; ++i)
        size += lines.at(i).size() + 2;
    data.reserve(size);
    for (qsizetype i = 0; i < count; ++i)
        data.append(lines.at(i)).append("\r\n");
    request->Add(Network::KwCsvData, Strconv::ConvertToUnicode(data, encoding));
    const QByteArray reply = client->ExecuteToString();
    return LenientNumber(reply);
}

bool TCsvExchangeItem::HasNoSelectedColumns()
{
    return FSelectedColumns.Count() == 0;
}

void TCsvExchangeItem::SelectColumn(std::uint32_t AId)
{
    FSelectedColumns.Add(AId);
}

void TCsvExchangeItem::UnselectColumn(std::uint32_t AId)
{
    FSelectedColumns.Remove(AId);
}

bool TCsvExchangeItem::IsColumnSelected(std::uint32_t AId)
{
    return FSelectedColumns.Contains(AId);
}

void TCsvExchangeItem::SelectAllColumns()
{
    FSelectedColumns.Clear();
    for (std::uint32_t id = 1; id <= MaxColumnId; ++id)
        if (FPossibleColumns.Contains(id))
            FSelectedColumns.Add(id);
}

void TCsvExchangeItem::ClearSelectedColumns()
{
    FSelectedColumns.Clear();
}

void TCsvExchangeItem::SelectColumns(const TColsRange &AColumns)
{
    for (std::uint32_t id = 1; id <= MaxColumnId; ++id)
        if (AColumns.Contains(id))
            FSelectedColumns.Add(id);
}

void TCsvExchangeItem::AssignStrings(const QStringList &ALines)
{
    FQueryParams = ALines;
}

// ---------------------------------------------------------------------------------------
// TCsvExchangeUtility

TCsvExchangeUtility::TCsvExchangeUtility()
{
    FItems.SetOwnsObjects(true);
}

std::int32_t TCsvExchangeUtility::GetItemCount()
{
    return static_cast<std::int32_t>(FItems.Count());
}

TCsvExchangeItem *TCsvExchangeUtility::GetItem(std::int32_t AIndex)
{
    return FItems.At(static_cast<std::uint32_t>(AIndex));
}

void TCsvExchangeUtility::Clear()
{
    FItems.Clear();
}

TCsvExchangeItem *TCsvExchangeUtility::AddItem(std::uint32_t AObjectType)
{
    auto item = std::make_unique<TCsvExchangeItem>(AObjectType);
    item->FOwner = this;
    FItems.Add(item.get());
    return item.release();
}

void TCsvExchangeUtility::WriteCapabilities(QStringList &ALines)
{
    ALines.clear();
    ALines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << QStringLiteral("<csvcapabilities>");
    for (TCsvExchangeItem *item : FItems) {
        ALines << QStringLiteral("\t<object>") << QStringLiteral("\t\t<type>%1</type>").arg(item->FObjectType)
               << QStringLiteral("\t\t<import>%1</import>").arg(item->FCanImport ? 1 : 0)
               << QStringLiteral("\t\t<export>%1</export>").arg(item->FCanExport ? 1 : 0)
               << QStringLiteral("\t\t<query>%1</query>").arg(item->FQuery)
               << QStringLiteral("\t\t<possiblecolumns>%1</possiblecolumns>")
                      .arg(QString::fromLatin1(JoinIds(item->FPossibleColumns)))
               << QStringLiteral("\t\t<selectedcolumns>%1</selectedcolumns>")
                      .arg(QString::fromLatin1(JoinIds(item->FSelectedColumns)))
               << QStringLiteral("\t</object>");
    }
    ALines << QStringLiteral("</csvcapabilities>");
}

bool TCsvExchangeUtility::ReadCapabilities(const QStringList &ALines)
{
    std::unique_ptr<XML> document;
    try {
        document = std::make_unique<XML>(ALines.join(QStringLiteral("\r\n")).toUtf8());
    } catch (const XMLParseError &) {
        return false;
    }
    const XMLElement *root = document->GetRootElement();
    if (root == nullptr || root->Name() != "csvcapabilities")
        return false;

    Clear();
    for (int i = 0; i < root->GetChildrenNum(); ++i) {
        const XMLElement *object = root->GetChild(i);
        if (object->Name() != "object")
            continue;
        std::int32_t type = 0;
        std::int32_t query = 0;
        bool canImport = false;
        bool canExport = false;
        QList<QByteArray> possible;
        QList<QByteArray> selected;
        for (int j = 0; j < object->GetChildrenNum(); ++j) {
            const XMLElement *child = object->GetChild(j);
            const QByteArray &name = child->Name();
            const QByteArray text = ElementText(child);
            if (name == "type")
                type = LenientNumber(text);
            else if (name == "query")
                query = LenientNumber(text);
            else if (name == "import")
                canImport = LenientNumber(text) != 0;
            else if (name == "export")
                canExport = LenientNumber(text) != 0;
            else if (name == "possiblecolumns")
                possible = text.split(';');
            else if (name == "selectedcolumns")
                selected = text.split(';');
        }
        TColsList possibleIds;
        for (const QByteArray &part : possible)
            if (!part.isEmpty())
                possibleIds.Add(static_cast<std::uint32_t>(LenientNumber(part)));
        if (type == 0 || query == 0 || possibleIds.Count() == 0)
            continue;
        TCsvExchangeItem *item = AddItem(static_cast<std::uint32_t>(type));
        item->FCanImport = canImport;
        item->FCanExport = canExport;
        item->FQuery = static_cast<std::uint32_t>(query);
        item->FPossibleColumns = possibleIds;
        for (const QByteArray &part : selected)
            if (!part.isEmpty())
                item->SelectColumn(static_cast<std::uint32_t>(LenientNumber(part)));
    }
    FCapabilitiesLoaded = true;
    return true;
}

void TCsvExchangeUtility::LoadCapabilities()
{
    if (FCapabilitiesLoaded)
        return;
    Network::TDatabaseClient *client = Network::DatabaseClient();
    Network::TRequest *request = client->GetDefaultRequest();
    request->Clear();
    request->Add(Network::KwAction, CapabilitiesAction);
    QStringList lines;
    client->ExecuteToStrings(lines);
    ReadCapabilities(lines);
}

} // namespace Dataexchange
