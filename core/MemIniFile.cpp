/*
 * Reads, edits and writes INI text held in memory, and converts floating-point values to and from
 * text without regard to the locale. Bytes are decoded line by line, LoadFromBytes unifies the
 * line breaks and SetStrings sorts the lines into sections and entries; GetStrings and ToBytes go
 * the opposite way. Lookups ignore case and pass through FSectionIndex, then through the section's
 * own scan or Index, which must be kept in step with the entries. Edits reach the disk only when
 * UpdateFile is called.
 */
#include "MemIniFile.h"

#include "UserDataFile.h"

#include "base/Exception.h"

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Windows-1250, bytes 0x80 to 0xFF. The five bytes the code page leaves undefined keep
// their own value, as Windows does when it converts them.
constexpr char16_t Cp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

QString FromCp1250(QByteArrayView ABytes)
{
    QString result;
    result.reserve(ABytes.size());
    for (char c : ABytes) {
        // char may be signed; without the cast a byte such as 0xE1 would be negative, pass for
        // ASCII and miss the table.
        const auto b = static_cast<unsigned char>(c);
        result.append(b < 0x80 ? QChar(b) : QChar(Cp1250High[b - 0x80]));
    }
    return result;
}

// Blanks and control characters around a name or a value are not part of it.
QString TrimBlanks(const QString &AStr)
{
    qsizetype from = 0;
    qsizetype to = AStr.size();
    while (from < to && AStr.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && AStr.at(to - 1).unicode() <= 0x20)
        --to;
    return AStr.mid(from, to - from);
}

bool HasLineBreak(const QString &AStr)
{
    return AStr.contains(QLatin1Char('\n')) || AStr.contains(QLatin1Char('\r'));
}

// Succeeds only when the whole trimmed text is a decimal int: "12x" leaves ptr before last and
// "2147483648" sets ec. AValue is written on success alone.
bool ParseInt32(const QString &AStr, int &AValue)
{
    const QByteArray text = TrimBlanks(AStr).toLatin1();
    const char *first = text.constData();
    const char *last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || ptr != last)
        return false;
    AValue = value;
    return true;
}

} // namespace

TMemIniFile::TMemIniFile() = default;

TMemIniFile::TMemIniFile(const QString &AFileName) : FFileName(AFileName)
{
    QFile file(AFileName);
    // A file that does not exist gives an empty object, with its name kept for UpdateFile.
    if (!file.exists())
        return;
    // Cleared so that a failed open does not report a code left by an earlier call.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(FileReadErrorText(AFileName, errno, true));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even after a failure, so the error is checked before a partial
    // text is parsed.
    if (file.error() != QFileDevice::NoError)
        throw Exception(FileReadErrorText(AFileName, 0, false));
    LoadFromBytes(bytes);
}

// FSectionIndex points into this object's own sections, so a member-by-member copy would point
// into the other object's. The content is copied as lines and parsed again, which trims names and
// values as reading a file does.
TMemIniFile::TMemIniFile(const TMemIniFile &AOther)
    : FFileName(AOther.FFileName), FBlankLineAfterSection(AOther.FBlankLineAfterSection)
{
    SetStrings(AOther.GetStrings());
}

TMemIniFile &TMemIniFile::operator=(const TMemIniFile &AOther)
{
    if (this != &AOther) {
        FFileName = AOther.FFileName;
        FBlankLineAfterSection = AOther.FBlankLineAfterSection;
        SetStrings(AOther.GetStrings());
    }
    return *this;
}

TMemIniFile::~TMemIniFile() = default;

QString TMemIniFile::DecodeFileText(const QByteArray &ABytes)
{
    QByteArrayView rest(ABytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    QString text;
    text.reserve(rest.size());
    // Line by line: one line saved in the old code page does not turn the UTF-8 text of
    // the others into mojibake. CR and LF never occur inside a UTF-8 sequence.
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        const QByteArrayView line = rest.first(end);
        text.append(line.isValidUtf8() ? QString::fromUtf8(line) : FromCp1250(line));
        qsizetype next = end;
        while (next < rest.size() && (rest[next] == '\n' || rest[next] == '\r'))
            text.append(QLatin1Char(rest[next++]));
        rest = rest.sliced(next);
    }
    return text;
}

// Below IndexFrom entries a linear scan is used and Index is not consulted; from there on Index
// answers. Both give the first entry of a name. The pointer refers into Entries, so it holds only
// until an entry is added or erased.
const TMemIniFile::TEntry *TMemIniFile::TSection::Find(const QString &AIdent) const
{
    if (Entries.size() < IndexFrom) {
        for (const TEntry &e : Entries)
            if (e.HasValue && e.Name.compare(AIdent, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }
    const auto it = Index.constFind(AIdent.toCaseFolded());
    return it == Index.cend() ? nullptr : &Entries[it.value()];
}

// Index is built in one pass when the count reaches IndexFrom, and each later entry adds itself.
// Lines without a value count towards IndexFrom but never get a key.
void TMemIniFile::TSection::AddEntry(TEntry AEntry)
{
    Entries.push_back(std::move(AEntry));
    if (Entries.size() == IndexFrom) {
        Reindex();
    } else if (Entries.size() > IndexFrom && Entries.back().HasValue) {
        const QString key = Entries.back().Name.toCaseFolded();
        if (!Index.contains(key)) // a later twin never hides the first
            Index.insert(key, Entries.size() - 1);
    }
}

void TMemIniFile::TSection::EraseEntry(std::size_t APosition)
{
    Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(APosition));
    // The positions after it moved, and a twin further down now counts.
    if (Entries.size() >= IndexFrom)
        Reindex();
    else
        Index.clear();
}

void TMemIniFile::TSection::Reindex()
{
    Index.clear();
    // Runs backwards because insert replaces an existing key, so the first twin is written last:
    // for a, b, A the key a gets position 2, then 0. The test before the decrement also ends the
    // loop on an empty list.
    for (std::size_t i = Entries.size(); i-- > 0;)
        if (Entries[i].HasValue)
            Index.insert(Entries[i].Name.toCaseFolded(), i);
}

const TMemIniFile::TSection *TMemIniFile::FindSection(const QString &AName) const
{
    return FSectionIndex.value(AName.toCaseFolded(), nullptr);
}

TMemIniFile::TSection *TMemIniFile::FindSection(const QString &AName)
{
    return FSectionIndex.value(AName.toCaseFolded(), nullptr);
}

TMemIniFile::TSection &TMemIniFile::AddSection(const QString &AName)
{
    if (TSection *s = FindSection(AName))
        return *s;
    // Each section is allocated separately so that its address, held in FSectionIndex and by
    // callers, survives the growth of FSections.
    FSections.push_back(std::make_unique<TSection>());
    TSection &s = *FSections.back();
    s.Name = AName;
    FSectionIndex.insert(AName.toCaseFolded(), &s);
    return s;
}

QString TMemIniFile::ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) const
{
    const TSection *s = FindSection(ASection);
    if (!s)
        return ADefault;
    const TEntry *e = s->Find(AIdent);
    return e ? e->Value : ADefault;
}

void TMemIniFile::WriteString(const QString &ASection, const QString &AIdent, const QString &AValue)
{
    // A line break or an equals sign in the wrong place would turn into other keys when
    // the file is read again.
    if (HasLineBreak(ASection) || HasLineBreak(AIdent) || HasLineBreak(AValue) || AIdent.contains(QLatin1Char('='))
        || TrimBlanks(AIdent).isEmpty())
        throw Exception(QStringLiteral("Invalid INI entry [%1] %2").arg(ASection, AIdent));
    // Reached only after the checks, so a refused entry leaves no empty section behind.
    TSection &s = AddSection(ASection);
    // An existing key keeps its place and spelling and, among twins, the first one changes; a new
    // key goes to the section's end.
    if (TEntry *e = s.Find(AIdent)) {
        e->Value = AValue;
        return;
    }
    s.AddEntry(TEntry{AIdent, AValue, true});
}

int TMemIniFile::ReadInteger(const QString &ASection, const QString &AIdent, int ADefault) const
{
    // A missing key reads as an empty string, which ParseInt32 refuses, so missing, blank,
    // malformed and out-of-range values all give ADefault.
    int value = 0;
    return ParseInt32(ReadString(ASection, AIdent, QString()), value) ? value : ADefault;
}

void TMemIniFile::WriteInteger(const QString &ASection, const QString &AIdent, int AValue)
{
    WriteString(ASection, AIdent, QString::number(AValue));
}

bool TMemIniFile::ReadBool(const QString &ASection, const QString &AIdent, bool ADefault) const
{
    return ReadInteger(ASection, AIdent, ADefault ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString &ASection, const QString &AIdent, bool AValue)
{
    WriteString(ASection, AIdent, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString &ASection) const
{
    return FindSection(ASection) != nullptr;
}

bool TMemIniFile::ValueExists(const QString &ASection, const QString &AIdent) const
{
    const TSection *s = FindSection(ASection);
    return s && s->Find(AIdent);
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(FSections.size()));
    for (const auto &s : FSections)
        names.append(s->Name);
    return names;
}

QStringList TMemIniFile::ReadSection(const QString &ASection) const
{
    QStringList names;
    if (const TSection *s = FindSection(ASection))
        for (const TEntry &e : s->Entries)
            if (e.HasValue)
                names.append(e.Name);
    return names;
}

QStringList TMemIniFile::ReadSectionValues(const QString &ASection) const
{
    QStringList lines;
    if (const TSection *s = FindSection(ASection))
        for (const TEntry &e : s->Entries)
            if (e.HasValue)
                lines.append(e.Name + QLatin1Char('=') + e.Value);
    return lines;
}

void TMemIniFile::EraseSection(const QString &ASection)
{
    const auto found = FSectionIndex.constFind(ASection.toCaseFolded());
    if (found == FSectionIndex.cend())
        return;
    // Taken before the erase, which invalidates found. The index entry goes first and the section
    // it points to is destroyed after it.
    const TSection *section = found.value();
    FSectionIndex.erase(found);
    FSections.erase(std::find_if(FSections.begin(), FSections.end(),
                                 [section](const std::unique_ptr<TSection> &s) { return s.get() == section; }));
}

void TMemIniFile::DeleteKey(const QString &ASection, const QString &AIdent)
{
    TSection *s = FindSection(ASection);
    if (!s)
        return;
    // The distance from the start of Entries is the position. Only the first twin goes, so a later
    // one with the same name becomes the key's value.
    if (const TEntry *e = s->Find(AIdent))
        s->EraseEntry(static_cast<std::size_t>(e - s->Entries.data()));
}

void TMemIniFile::Clear()
{
    FLeadingLines.clear();
    FSectionIndex.clear();
    FSections.clear();
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList lines = FLeadingLines;
    for (const auto &s : FSections) {
        lines.append(QLatin1Char('[') + s->Name + QLatin1Char(']'));
        for (const TEntry &e : s->Entries)
            lines.append(e.HasValue ? e.Name + QLatin1Char('=') + e.Value : e.Name);
        if (FBlankLineAfterSection)
            lines.append(QString());
    }
    return lines;
}

void TMemIniFile::SetStrings(const QStringList &ALines)
{
    Clear();
    TSection *current = nullptr;
    for (const QString &line : ALines) {
        const QString s = TrimBlanks(line);
        if (s.isEmpty())
            continue;
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')) && s.size() >= 2) {
            // A section named twice continues the first one.
            current = &AddSection(TrimBlanks(s.mid(1, s.size() - 2)));
            continue;
        }
        if (!current) {
            // Nothing outside a section belongs to any key, but it stays in the file.
            FLeadingLines.append(s);
            continue;
        }
        // The first equals sign divides: "Path=a=b" gives Path and a=b. With none, or with one at
        // the very start, there is no name, and the line is kept whole, as is a comment starting
        // with a semicolon.
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        if (eq > 0 && !s.startsWith(QLatin1Char(';')))
            current->AddEntry(TEntry{TrimBlanks(s.left(eq)), TrimBlanks(s.mid(eq + 1)), true});
        else
            current->AddEntry(TEntry{s, QString(), false});
    }
}

QByteArray TMemIniFile::ToBytes() const
{
    // Written as UTF-8 without a byte order mark, so lines read from the old code page are
    // converted by the next save.
    QByteArray bytes;
    for (const QString &line : GetStrings()) {
        bytes.append(line.toUtf8());
        bytes.append("\r\n", 2);
    }
    return bytes;
}

void TMemIniFile::LoadFromBytes(const QByteArray &ABytes)
{
    QString text = DecodeFileText(ABytes);
    // Pairs go first; replacing lone CRs before them would make two breaks of each CRLF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    SetStrings(text.split(QLatin1Char('\n')));
}

void TMemIniFile::UpdateFile() const
{
    // QSaveFile collects the new content in a temporary file, and the old file is replaced only by
    // the commit.
    QSaveFile file(FFileName);
    CreateUserDataFile(file);
    CommitUserDataFile(file, ToBytes());
}

// Gives 0 for whatever is not a complete number in range. The scan checks the form first, because
// from_chars alone would also take "inf" and "nan". For "-1.5E3" the sign is set aside, two digits
// and one exponent digit are counted, and from_chars turns 1.5E3 into 1500, returned as -1500.
double SafeIniStrToFloat(const QString &AStr)
{
    const QString trimmed = TrimBlanks(AStr);
    // Only plain ASCII number text qualifies; anything else is not a number.
    for (QChar c : trimmed)
        if (c.unicode() > 0x7F)
            return 0;
    const QByteArray text = trimmed.toLatin1();
    const char *p = text.constData();
    const char *end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char *numStart = p;
    int digits = 0;
    while (p != end && *p >= '0' && *p <= '9') {
        ++p;
        ++digits;
    }
    if (p != end && *p == '.') {
        ++p;
        while (p != end && *p >= '0' && *p <= '9') {
            ++p;
            ++digits;
        }
    }
    // Digits on both sides of the point count together: ".5" and "5." pass, a lone point does not.
    if (digits == 0)
        return 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        int expDigits = 0;
        while (p != end && *p >= '0' && *p <= '9') {
            ++p;
            ++expDigits;
        }
        if (expDigits == 0)
            return 0;
    }
    if (p != end)
        return 0;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(numStart, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end)
        return 0;
    return negative ? -value : value;
}

QString SafeIniFloatToStr(double AValue)
{
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Also catches negative zero, which is written without its sign.
    if (AValue == 0)
        return QStringLiteral("0");

    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3. A value that
    // needs more digits is not read back exactly.
    constexpr int Precision = 15;
    // to_chars, not printf: the C library's locale would put its own decimal separator here.
    char buf[64] = {};
    // to_chars writes no terminator; the zeroed buffer and its spared last byte provide the one
    // the loop and atoi rely on. One digit stands before the point, hence Precision - 1 after it:
    // 1234.5 gives 1.23450000000000e+03.
    std::to_chars(buf, buf + sizeof buf - 1, std::fabs(AValue), std::chars_format::scientific, Precision - 1);
    // buf: d.dddddddddddddde[+-]xx
    QByteArray mantissa;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            mantissa.append(*p);
    const int exponent = *p ? std::atoi(p + 1) : 0;
    while (mantissa.size() > 1 && mantissa.endsWith('0'))
        mantissa.chop(1);

    QByteArray out;
    if (AValue < 0)
        out.append('-');
    // Plain notation covers exponents -5 to 14: 0.00001 stays as it is, 0.000001 becomes 1E-6 and
    // 1e15 becomes 1E15.
    if (exponent >= Precision || exponent < -5) {
        out.append(mantissa.at(0));
        if (mantissa.size() > 1) {
            out.append('.');
            out.append(mantissa.mid(1));
        }
        out.append('E');
        out.append(QByteArray::number(exponent));
    } else if (exponent >= 0) {
        // The point falls after exponent + 1 digits: 12345 with exponent 3 gives 1234.5, while
        // 1200, cut to 12, gets its two zeros back.
        const int intDigits = exponent + 1;
        if (mantissa.size() <= intDigits) {
            out.append(mantissa);
            out.append(QByteArray(intDigits - mantissa.size(), '0'));
        } else {
            out.append(mantissa.left(intDigits));
            out.append('.');
            out.append(mantissa.mid(intDigits));
        }
    } else {
        out.append("0.");
        // 0.0025 has mantissa 25 and exponent -3, so two zeros go between the point and the
        // digits.
        out.append(QByteArray(-exponent - 1, '0'));
        out.append(mantissa);
    }
    return QString::fromLatin1(out);
}

double TDBSafeMemIniFile::ReadFloat(const QString &ASection, const QString &AName, double ADefault) const
{
    const QString text = TrimBlanks(ReadString(ASection, AName, QString()));
    // A missing or blank value gives ADefault, but text that is not a number gives 0.
    if (text.isEmpty())
        return ADefault;
    return SafeIniStrToFloat(text);
}

void TDBSafeMemIniFile::WriteFloat(const QString &ASection, const QString &AName, double AValue)
{
    WriteString(ASection, AName, SafeIniFloatToStr(AValue));
}
