#include "LangFile.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace Transl {

namespace {

const QByteArray KBom("\xEF\xBB\xBF");
const QByteArray KInclude("$include");

bool SameName(const QByteArray &A, const QByteArray &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool DecodeUtf8(const QByteArray &AContent, QString &AText)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    AText = decoder(AContent);
    return !decoder.hasError();
}

QByteArray WithoutBom(const QByteArray &AContent)
{
    return AContent.startsWith(KBom) ? AContent.mid(KBom.size()) : AContent;
}

// Names of the sections listed under $include, in order.
QStringList IncludedSections(const QString &AValue)
{
    QStringList names;
    for (const QString &part : AValue.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void CollectValues(const TLangShell &AShell, const QByteArray &ASection, QSet<QByteArray> &AVisited,
                   QList<TLangValue> &AOut, QSet<QByteArray> &ASeenKeys)
{
    const QByteArray upper = ASection.toUpper();
    if (AVisited.contains(upper))
        return; // includes that run in a circle add nothing the second time
    AVisited.insert(upper);
    const int index = AShell.SectionIndex(ASection);
    if (index < 0)
        return;
    const TLangSection &section = AShell.Sections.at(index);
    QStringList includes;
    for (const TLangValue &v : section.Values) {
        if (SameName(v.Key, KInclude)) {
            includes << IncludedSections(v.Value);
            continue;
        }
        const QByteArray key = v.Key.toUpper();
        if (ASeenKeys.contains(key))
            continue;
        ASeenKeys.insert(key);
        AOut << v;
    }
    for (const QString &name : includes)
        CollectValues(AShell, name.toUtf8(), AVisited, AOut, ASeenKeys);
}

bool FindValue(const TLangShell &AShell, const QByteArray &ASection, const QByteArray &AKey,
               QSet<QByteArray> &AVisited, QString &AValue)
{
    const QByteArray upper = ASection.toUpper();
    if (AVisited.contains(upper))
        return false;
    AVisited.insert(upper);
    const int index = AShell.SectionIndex(ASection);
    if (index < 0)
        return false;
    const TLangSection &section = AShell.Sections.at(index);
    const int own = section.ValueIndex(AKey);
    if (own >= 0 && !SameName(AKey, KInclude)) {
        AValue = section.Values.at(own).Value;
        return true;
    }
    for (const TLangValue &v : section.Values) {
        if (!SameName(v.Key, KInclude))
            continue;
        for (const QString &name : IncludedSections(v.Value))
            if (FindValue(AShell, name.toUtf8(), AKey, AVisited, AValue))
                return true;
    }
    return false;
}

bool HasLineBreak(const QByteArray &AName)
{
    return AName.contains('\r') || AName.contains('\n');
}

} // namespace

int TLangSection::ValueIndex(const QByteArray &AKey) const
{
    for (int i = 0; i < Values.size(); ++i)
        if (SameName(Values.at(i).Key, AKey))
            return i;
    return -1;
}

void TLangShell::Clear()
{
    Sections.clear();
    FileName.clear();
}

int TLangShell::SectionIndex(const QByteArray &AName) const
{
    for (int i = 0; i < Sections.size(); ++i)
        if (SameName(Sections.at(i).Name, AName))
            return i;
    return -1;
}

bool TLangShell::Lookup(const QByteArray &ASection, const QByteArray &AKey, QString &AValue) const
{
    QSet<QByteArray> visited;
    return FindValue(*this, ASection, AKey, visited, AValue);
}

QList<TLangValue> TLangShell::ResolvedValues(const QByteArray &ASection, bool *AFound) const
{
    if (AFound)
        *AFound = SectionIndex(ASection) >= 0;
    QList<TLangValue> values;
    QSet<QByteArray> visited;
    QSet<QByteArray> seen;
    CollectValues(*this, ASection, visited, values, seen);
    return values;
}

void TLangShell::MergePart(const TLangShell &APart)
{
    for (const TLangSection &section : APart.Sections) {
        const int index = SectionIndex(section.Name);
        if (index < 0) {
            Sections << section;
            continue;
        }
        TLangSection &target = Sections[index];
        for (const TLangValue &v : section.Values)
            if (target.ValueIndex(v.Key) < 0)
                target.Values << v;
    }
}

QByteArray TLangShell::Symbol() const
{
    QString value;
    Lookup("HEAD", "Symbol", value);
    return value.toUtf8();
}

QString TLangShell::Name() const
{
    QString value;
    Lookup("HEAD", "Name", value);
    return value;
}

bool TLangShell::IsValidSectionName(const QByteArray &AName)
{
    return !AName.isEmpty() && AName.trimmed() == AName && !HasLineBreak(AName) && !AName.contains(']')
           && !AName.contains('[');
}

bool TLangShell::IsValidKey(const QByteArray &AKey)
{
    return !AKey.isEmpty() && AKey.trimmed() == AKey && !HasLineBreak(AKey) && !AKey.contains('=')
           && !AKey.startsWith('[');
}

int TLangShell::AddSection(const QByteArray &AName)
{
    if (!IsValidSectionName(AName))
        return -1;
    const int existing = SectionIndex(AName);
    if (existing >= 0)
        return existing;
    Sections << TLangSection{AName, {}};
    return Sections.size() - 1;
}

bool TLangShell::DeleteSection(int AIndex)
{
    if (AIndex < 0 || AIndex >= Sections.size())
        return false;
    Sections.removeAt(AIndex);
    return true;
}

bool TLangShell::SetSectionName(int AIndex, const QByteArray &AName)
{
    if (AIndex < 0 || AIndex >= Sections.size() || !IsValidSectionName(AName))
        return false;
    const int other = SectionIndex(AName);
    if (other >= 0 && other != AIndex)
        return false; // two sections of one name could not be told apart
    Sections[AIndex].Name = AName;
    return true;
}

bool TLangShell::MoveSection(int AIndex, int ANewIndex)
{
    if (AIndex < 0 || AIndex >= Sections.size() || ANewIndex < 0 || ANewIndex >= Sections.size())
        return false;
    Sections.move(AIndex, ANewIndex);
    return true;
}

int TLangShell::AddValue(int ASection, const QByteArray &AKey, const QString &AValue)
{
    if (ASection < 0 || ASection >= Sections.size() || !IsValidKey(AKey))
        return -1;
    Sections[ASection].Values << TLangValue{AKey, AValue};
    return Sections[ASection].Values.size() - 1;
}

bool TLangShell::DeleteValue(int ASection, int AIndex)
{
    if (!Value(ASection, AIndex))
        return false;
    Sections[ASection].Values.removeAt(AIndex);
    return true;
}

bool TLangShell::SetValue(int ASection, int AIndex, const QString &AValue)
{
    if (!Value(ASection, AIndex))
        return false;
    Sections[ASection].Values[AIndex].Value = AValue;
    return true;
}

bool TLangShell::SetValueName(int ASection, int AIndex, const QByteArray &AKey)
{
    if (!Value(ASection, AIndex) || !IsValidKey(AKey))
        return false;
    Sections[ASection].Values[AIndex].Key = AKey;
    return true;
}

bool TLangShell::MoveValue(int ASection, int AIndex, int ANewIndex)
{
    if (!Value(ASection, AIndex) || !Value(ASection, ANewIndex))
        return false;
    Sections[ASection].Values.move(AIndex, ANewIndex);
    return true;
}

const TLangValue *TLangShell::Value(int ASection, int AIndex) const
{
    if (ASection < 0 || ASection >= Sections.size())
        return nullptr;
    const TLangSection &section = Sections.at(ASection);
    if (AIndex < 0 || AIndex >= section.Values.size())
        return nullptr;
    return &section.Values.at(AIndex);
}

bool ParseLanguage(const QByteArray &AContent, TLangShell &AOut, QString *AError)
{
    auto fail = [AError](int ALine, const QString &AText) {
        if (AError)
            *AError = ALine > 0 ? QStringLiteral("line %1: %2").arg(ALine).arg(AText) : AText;
        return false;
    };
    QString text;
    if (!DecodeUtf8(WithoutBom(AContent), text))
        return fail(0, QStringLiteral("the text is not UTF-8"));

    TLangShell shell;
    int current = -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const QByteArray name = trimmed.mid(1, trimmed.size() - 2).trimmed().toUtf8();
            if (trimmed.size() < 3 || !trimmed.endsWith(QLatin1Char(']')) || !TLangShell::IsValidSectionName(name))
                return fail(n + 1, QStringLiteral("broken section line"));
            // A section written twice in one file is one section.
            current = shell.SectionIndex(name);
            if (current < 0)
                current = shell.AddSection(name);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed().toUtf8();
        if (key.isEmpty())
            continue;
        if (current < 0)
            return fail(n + 1, QStringLiteral("a key before the first section"));
        shell.Sections[current].Values << TLangValue{key, line.mid(eq + 1)};
    }
    AOut = shell;
    return true;
}

QByteArray WriteLanguage(const TLangShell &AShell)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QByteArray out = KBom;
    for (int i = 0; i < AShell.Sections.size(); ++i) {
        const TLangSection &section = AShell.Sections.at(i);
        if (i > 0)
            out += "\r\n\r\n";
        out += '[' + section.Name + "]\r\n";
        for (const TLangValue &v : section.Values) {
            QString value = v.Value;
            value.replace(lineBreak, QStringLiteral("||"));
            out += v.Key + '=' + value.toUtf8() + "\r\n";
        }
    }
    return out;
}

QStringList CheckLanguageFormat(const QByteArray &AContent, QStringList *ANotes)
{
    static const QRegularExpression sectionLine(QStringLiteral("^\\[[A-Z0-9_]+\\]$"));
    static const QRegularExpression keyName(QStringLiteral("^[A-Za-z0-9_]+$"));
    static const QRegularExpression includeList(QStringLiteral("^([A-Z0-9_]+;)+$"));
    QStringList errors;
    QStringList notes;
    auto at = [](int ALine, const QString &AText) { return QStringLiteral("line %1: %2").arg(ALine).arg(AText); };

    if (!AContent.startsWith(KBom))
        errors << QStringLiteral("no UTF-8 byte-order mark");
    const QByteArray body = WithoutBom(AContent);
    QString text;
    if (!DecodeUtf8(body, text)) {
        errors << QStringLiteral("the text is not UTF-8");
        return errors;
    }
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        errors << QStringLiteral("the last line does not end with CR LF");

    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QSet<QString> sections;
    QSet<QString> keys;
    bool inSection = false;
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            errors << at(n + 1, QStringLiteral("line end other than CR LF"));
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            keys.clear();
            inSection = true; // a broken section line still opens one, so that its keys are checked
            if (!sectionLine.match(line).hasMatch()) {
                errors << at(n + 1, QStringLiteral("section line is not [UPPER_CASE_NAME]: %1").arg(line));
                continue;
            }
            if (sections.contains(line))
                errors << at(n + 1, QStringLiteral("section %1 occurs twice").arg(line));
            sections.insert(line);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            if (!line.trimmed().isEmpty())
                notes << at(n + 1, QStringLiteral("no '=', skipped: %1").arg(line));
            continue;
        }
        if (!inSection) {
            errors << at(n + 1, QStringLiteral("key before the first section"));
            continue;
        }
        QString key = line.left(eq);
        while (key.endsWith(QLatin1Char(' ')) || key.endsWith(QLatin1Char('\t')))
            key.chop(1);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String(KInclude)) {
            if (!includeList.match(value).hasMatch())
                errors << at(n + 1, QStringLiteral("$include is not a list of section names each closed by ';'"));
        } else if (!keyName.match(key).hasMatch()) {
            errors << at(n + 1, QStringLiteral("bad key: %1").arg(key));
            continue;
        }
        if (keys.contains(key.toUpper()))
            notes << at(n + 1, QStringLiteral("key %1 given twice; the first value counts").arg(key));
        keys.insert(key.toUpper());
    }
    if (ANotes)
        *ANotes = notes;
    return errors;
}

QString ResolveText(const QString &AValue, const QStringList &AArgs)
{
    QString out;
    out.reserve(AValue.size());
    int next = 0;
    for (int i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue.at(i);
        if (c == QLatin1Char('%') && i + 1 < AValue.size() && AValue.at(i + 1) == QLatin1Char('s')) {
            if (next < AArgs.size())
                out += AArgs.at(next);
            else
                out += QStringLiteral("%s");
            ++next;
            ++i;
        } else if (c == QLatin1Char('|') && i + 1 < AValue.size() && AValue.at(i + 1) == QLatin1Char('|')) {
            out += QLatin1Char('\n');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList SplitListValue(const QString &AValue)
{
    QStringList items = AValue.split(QLatin1Char(';'));
    if (items.last().isEmpty())
        items.removeLast();
    return items;
}

QString RawToStored(const QString &AText)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString out = AText;
    out.replace(lineBreak, QStringLiteral("||"));
    return out;
}

void CopyToBuffer(const QByteArray &AText, char *AResult, int ASize)
{
    if (!AResult || ASize <= 0)
        return;
    qsizetype n = std::min<qsizetype>(AText.size(), ASize - 1);
    // Back off to the start of a UTF-8 sequence so that no character is cut in two.
    if (n < AText.size())
        while (n > 0 && (static_cast<unsigned char>(AText.at(n)) & 0xC0) == 0x80)
            --n;
    std::memcpy(AResult, AText.constData(), static_cast<size_t>(n));
    AResult[n] = '\0';
}

void CopyToBuffer(const QString &AText, char16_t *AResult, int ASize)
{
    if (!AResult || ASize <= 0)
        return;
    qsizetype n = std::min<qsizetype>(AText.size(), ASize - 1);
    if (n > 0 && n < AText.size() && AText.at(n - 1).isHighSurrogate())
        --n;
    std::memcpy(AResult, AText.utf16(), static_cast<size_t>(n) * sizeof(char16_t));
    AResult[n] = u'\0';
}

} // namespace Transl
