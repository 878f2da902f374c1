/*
 * Reads, edits, searches, checks and writes language texts made of sections with key=value lines.
 * ParseLanguage fills a local TLangShell line by line and hands it over only when the whole text
 * is accepted; WriteLanguage turns a shell back into bytes. Section names are found through a hash
 * that matches the list only while FIndexedCount equals its size, so the operations that add,
 * rename, move or remove sections also update it. Lookup and ResolvedValues share one walk over
 * the includes and therefore agree on which value wins. CheckLanguageFormat examines the bytes on
 * its own, by stricter rules than the parser.
 */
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

// Names are told apart regardless of ASCII case.
char FoldedChar(char AChar)
{
    // Bytes outside a-z pass unchanged, so folding cannot damage a UTF-8 sequence or change a
    // length; accented letters that differ in case stay different names.
    return AChar >= 'a' && AChar <= 'z' ? char(AChar - 'a' + 'A') : AChar;
}

// Gives the form used as key in the hash and the sets. It must fold exactly as SameName does, or
// the index and the linear search would disagree.
QByteArray Folded(const QByteArray &AName)
{
    QByteArray folded = AName;
    for (char &c : folded)
        c = FoldedChar(c);
    return folded;
}

bool SameName(const QByteArray &A, const QByteArray &B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (FoldedChar(A.at(i)) != FoldedChar(B.at(i)))
            return false;
    return true;
}

bool DecodeUtf8(const QByteArray &AContent, QString &AText)
{
    // Stateless makes a sequence cut off at the end of the content an error instead of keeping it
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place in this assignment, so hasError means something only after it.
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
        // Blanks around names and empty items are dropped: "A; B;;" gives A and B.
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Walks a section and the sections it includes in lookup order: the section's own keys
// first, then each included section in the listed order, depth first; a section is taken
// once, and includes deeper than MaxIncludeDepth are not followed. An explicit stack, so that
// a long chain of includes costs no call depth. AVisit gets each section and says whether
// to go on.
template <class F>
void WalkIncludes(const TLangShell &AShell, const QByteArray &ASection, F AVisit)
{
    struct TPending
    {
        QByteArray Name;
        int Depth;
    };
    QList<TPending> pending{{ASection, 0}};
    QSet<QByteArray> visited;
    while (!pending.isEmpty()) {
        const TPending next = pending.takeLast();
        const QByteArray folded = Folded(next.Name);
        // Tested when a section is taken, not when it is pushed, so that a section listed twice
        // keeps its earliest place in lookup order. If A includes B;C and B includes C, the order
        // is A, B, C, with C reached through B.
        if (visited.contains(folded))
            continue; // includes that run in a circle add nothing the second time
        visited.insert(folded);
        const int index = AShell.SectionIndex(next.Name);
        if (index < 0)
            continue;
        const TLangSection &section = AShell.Sections.at(index);
        if (!AVisit(section))
            return;
        // A section at the last permitted level is still visited; only its own includes are left
        // out.
        if (next.Depth >= TLangShell::MaxIncludeDepth)
            continue;
        QStringList includes;
        // A section may have several $include lines; their lists are joined in the order of the
        // lines.
        for (const TLangValue &v : section.Values)
            if (SameName(v.Key, KInclude))
                includes << IncludedSections(v.Value);
        // Pushed in reverse because takeLast takes from the end: for "B;C;" C goes in first and B
        // is visited first, with all it includes, before C.
        for (auto it = includes.crbegin(); it != includes.crend(); ++it)
            pending.append({it->toUtf8(), next.Depth + 1});
    }
}

// The line of the first section whose includes, followed within this file, go deeper than
// MaxIncludeDepth levels; 0 when none does. AIncludeLines holds each section's first
// $include line. Each section's height (the levels below it) is found once, without
// recursion; includes that lead back to a section still being measured count nothing.
int TooDeepInclude(const TLangShell &AShell, const QList<int> &AIncludeLines)
{
    const qsizetype count = AShell.Sections.size();
    // Holds, per section, the positions of the sections it includes. A name without a section here
    // gives no edge and so adds no level.
    QList<QList<int>> edges(count);
    for (qsizetype i = 0; i < count; ++i)
        for (const TLangValue &v : AShell.Sections.at(i).Values)
            if (SameName(v.Key, KInclude))
                for (const QString &name : IncludedSections(v.Value))
                    if (const int target = AShell.SectionIndex(name.toUtf8()); target >= 0)
                        edges[i] << target;
    // Unseen has not been reached, Open is on the stack with its height unfinished, Done has its
    // final height. An edge to an Open section closes a circle and is passed over.
    enum : char {
        Unseen,
        Open,
        Done
    };
    QList<char> state(count, Unseen);
    QList<int> height(count, 0);
    struct TFrame
    {
        int Section;
        qsizetype Next;
    };
    for (int start = 0; start < count; ++start) {
        if (state[start] != Unseen)
            continue;
        QList<TFrame> stack{{start, 0}};
        state[start] = Open;
        while (!stack.isEmpty()) {
            TFrame &top = stack.last();
            if (top.Next < edges[top.Section].size()) {
                // Next moves on before the descent, so the frame continues with its following
                // include when the target is finished.
                const int target = edges[top.Section][top.Next++];
                if (state[target] == Unseen) {
                    state[target] = Open;
                    // Appending may move the stack's storage, so top must not be used after this;
                    // the loop fetches it again.
                    stack.append({target, 0});
                } else if (state[target] == Done) {
                    // A finished target needs no second walk; its stored height plus one level is
                    // enough.
                    height[top.Section] = std::max(height[top.Section], height[target] + 1);
                }
                continue;
            }
            // Copied first, because removeLast ends the life of the frame that top refers to.
            const int done = top.Section;
            stack.removeLast();
            state[done] = Done;
            // In a chain of 17 sections the first has height 16 and passes; with 18 it reaches 17
            // and is reported. A height above zero requires an $include, so the line returned here
            // is not the 0 that means no finding.
            if (height[done] > TLangShell::MaxIncludeDepth)
                return AIncludeLines.at(done);
            // Hands the finished height to the section that led here, one level higher.
            if (!stack.isEmpty())
                height[stack.last().Section] = std::max(height[stack.last().Section], height[done] + 1);
        }
    }
    return 0;
}

bool HasLineBreak(const QByteArray &AName)
{
    return AName.contains('\r') || AName.contains('\n');
}

} // namespace

int TLangSection::ValueIndex(const QByteArray &AKey) const
{
    // Values are searched in order without an index, so keys can be added, renamed or moved with
    // no Reindex.
    for (int i = 0; i < Values.size(); ++i)
        if (SameName(Values.at(i).Key, AKey))
            return i;
    return -1;
}

void TLangShell::Clear()
{
    Sections.clear();
    FileName.clear();
    Reindex();
}

int TLangShell::SectionIndex(const QByteArray &AName) const
{
    // Equal counts also keep every stored position within the list. A hit is used only if the
    // section there still bears the name; otherwise the search below decides.
    if (FIndexedCount == Sections.size()) {
        const int found = FIndex.value(Folded(AName), -1);
        if (found < 0 || SameName(Sections.at(found).Name, AName))
            return found;
    }
    // The list was changed behind the index: the slow way, still right.
    for (int i = 0; i < Sections.size(); ++i)
        if (SameName(Sections.at(i).Name, AName))
            return i;
    return -1;
}

void TLangShell::Reindex()
{
    FIndex.clear();
    FIndexedCount = 0;
    // IndexLast raises FIndexedCount each time, which ends the loop.
    while (FIndexedCount < Sections.size())
        IndexLast();
}

// Needs FIndexedCount below Sections.size(), and after an append it takes in the new section only
// if all the earlier ones were already indexed.
void TLangShell::IndexLast()
{
    // Sections up to FIndexedCount are indexed; take in the next one.
    const int index = int(FIndexedCount);
    const QByteArray folded = Folded(Sections.at(index).Name);
    // The first section of a name keeps its entry, the same one the linear search would find.
    if (!FIndex.contains(folded))
        FIndex.insert(folded, index);
    ++FIndexedCount;
}

// AValue is left untouched when nothing is found, so a caller can set a default beforehand.
bool TLangShell::Lookup(const QByteArray &ASection, const QByteArray &AKey, QString &AValue) const
{
    // $include is an instruction to the walk and not a text, so it cannot be asked for as a key.
    if (SameName(AKey, KInclude))
        return false;
    bool found = false;
    WalkIncludes(*this, ASection, [&](const TLangSection &ASectionFound) {
        const int own = ASectionFound.ValueIndex(AKey);
        // In the visitor, true goes on to the next section and false ends the walk.
        if (own < 0)
            return true;
        AValue = ASectionFound.Values.at(own).Value;
        found = true;
        return false;
    });
    return found;
}

QList<TLangValue> TLangShell::ResolvedValues(const QByteArray &ASection, bool *AFound) const
{
    if (AFound)
        *AFound = SectionIndex(ASection) >= 0;
    QList<TLangValue> values;
    // Shared by all visited sections, so the value met first hides later ones: with X=1 in the
    // section and X=2, Y=3 in an included one, the result is X=1, Y=3.
    QSet<QByteArray> seen;
    WalkIncludes(*this, ASection, [&](const TLangSection &ASectionFound) {
        for (const TLangValue &v : ASectionFound.Values) {
            if (SameName(v.Key, KInclude))
                continue;
            const QByteArray key = Folded(v.Key);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            values << v;
        }
        return true;
    });
    return values;
}

void TLangShell::MergePart(const TLangShell &APart)
{
    // IndexLast below takes in the entry at FIndexedCount, which is the appended section only if
    // the index is complete beforehand.
    if (FIndexedCount != Sections.size())
        Reindex();
    for (const TLangSection &section : APart.Sections) {
        const int index = SectionIndex(section.Name);
        if (index < 0) {
            // Indexed at once, so a later section of the same name in APart finds this one and is
            // merged into it.
            Sections << section;
            IndexLast();
            continue;
        }
        TLangSection &target = Sections[index];
        QSet<QByteArray> keys;
        // $include counts as a key like the others, so a section that has such a line keeps it and
        // does not take the one from the part.
        for (const TLangValue &v : target.Values)
            keys.insert(Folded(v.Key));
        for (const TLangValue &v : section.Values) {
            const QByteArray key = Folded(v.Key);
            if (!keys.contains(key)) {
                keys.insert(key);
                target.Values << v;
            }
        }
    }
}

QByteArray TLangShell::Symbol() const
{
    QString value;
    // Goes through the includes of HEAD as well; without the key the result is empty.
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
    // These are the names that survive writing and reading: the parser trims the name, so "[ A ]"
    // would come back as "A".
    return !AName.isEmpty() && AName.trimmed() == AName && !HasLineBreak(AName) && !AName.contains(']')
           && !AName.contains('[');
}

bool TLangShell::IsValidKey(const QByteArray &AKey)
{
    // A '=' would end the key early, and a leading '[' would make the line read as a section; a
    // '[' further on, as in "a[1]", does no harm.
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
    // The new section must be the only one not yet indexed when IndexLast runs.
    if (FIndexedCount != Sections.size())
        Reindex();
    Sections << TLangSection{AName, {}};
    IndexLast();
    return Sections.size() - 1;
}

bool TLangShell::DeleteSection(int AIndex)
{
    if (AIndex < 0 || AIndex >= Sections.size())
        return false;
    Sections.removeAt(AIndex);
    // The sections behind the removed one move down by one, and a second section of the same name
    // may now be the first, so the whole index is rebuilt.
    Reindex();
    return true;
}

bool TLangShell::SetSectionName(int AIndex, const QByteArray &AName)
{
    if (AIndex < 0 || AIndex >= Sections.size() || !IsValidSectionName(AName))
        return false;
    const int other = SectionIndex(AName);
    // Finding the section itself is allowed, so that a name can change its case only, such as Menu
    // to MENU.
    if (other >= 0 && other != AIndex)
        return false; // two sections of one name could not be told apart
    Sections[AIndex].Name = AName;
    Reindex();
    return true;
}

bool TLangShell::MoveSection(int AIndex, int ANewIndex)
{
    if (AIndex < 0 || AIndex >= Sections.size() || ANewIndex < 0 || ANewIndex >= Sections.size())
        return false;
    // Also shifts the sections in between: moving 0 to 2 turns A, B, C into B, C, A, hence the
    // full Reindex.
    Sections.move(AIndex, ANewIndex);
    Reindex();
    return true;
}

int TLangShell::AddValue(int ASection, const QByteArray &AKey, const QString &AValue)
{
    if (ASection < 0 || ASection >= Sections.size() || !IsValidKey(AKey))
        return -1;
    // A key already there is not refused; the new entry goes to the end, and ValueIndex still
    // gives the first.
    Sections[ASection].Values << TLangValue{AKey, AValue};
    return Sections[ASection].Values.size() - 1;
}

bool TLangShell::DeleteValue(int ASection, int AIndex)
{
    // Value checks both positions, so a null result covers a bad section as well as a bad value
    // index.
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
    // Points into the list itself, so the pointer must not be kept across a change to the sections
    // or values.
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
    QList<int> includeLines; // per section, its first $include line
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // Splitting at LF leaves the CR of a CR LF end on the line; without this it would become
        // part of the value.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Serves only to recognise blank and section lines. Values are cut from the untrimmed
        // line, so "Key = x " gives the key "Key" and the value " x ".
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const QByteArray name = trimmed.mid(1, trimmed.size() - 2).trimmed().toUtf8();
            if (trimmed.size() < 3 || !trimmed.endsWith(QLatin1Char(']')) || !TLangShell::IsValidSectionName(name))
                return fail(n + 1, QStringLiteral("broken section line"));
            // A section written twice in one file is one section.
            current = shell.SectionIndex(name);
            if (current < 0) {
                // The name has passed IsValidSectionName, so this appends and returns the last
                // position. includeLines grows along with it, as both are addressed by the same
                // index.
                current = shell.AddSection(name);
                includeLines << 0;
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed().toUtf8();
        if (key.isEmpty())
            continue;
        // Only lines with a key get this far, so free text without '=' may stand before the first
        // section.
        if (current < 0)
            return fail(n + 1, QStringLiteral("a key before the first section"));
        shell.Sections[current].Values << TLangValue{key, line.mid(eq + 1)};
        // Keeps the first $include line of a section, the one named when its nesting is too deep.
        if (includeLines.at(current) == 0 && SameName(key, KInclude))
            includeLines[current] = n + 1;
    }
    if (const int line = TooDeepInclude(shell, includeLines))
        return fail(line, QStringLiteral("$include nested more than %1 levels deep").arg(TLangShell::MaxIncludeDepth));
    // Replaces all of AOut, index included. FileName becomes empty too, so a caller that wants it
    // must set it afterwards.
    AOut = shell;
    return true;
}

QByteArray WriteLanguage(const TLangShell &AShell)
{
    // CR LF stands first in the pattern, so that the pair becomes one "||" and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QByteArray out = KBom;
    for (int i = 0; i < AShell.Sections.size(); ++i) {
        const TLangSection &section = AShell.Sections.at(i);
        // The previous line has already ended, so this leaves two empty lines between sections.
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
    // "A;B;" matches; "A;B" and "A; B;" do not.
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
        // Nothing more can be checked without text; ANotes is left as it was.
        return errors;
    }
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        errors << QStringLiteral("the last line does not end with CR LF");

    // Splitting at CR LF only leaves a lone CR or LF inside a line, where the check below finds
    // it. Line numbers therefore count CR LF ends.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The closing CR LF, or an empty text, leaves one empty item that is no line.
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
            // Keys are compared within one section, so the same key may occur in several.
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
        // Only blanks before the '=' are allowed; those at the start stay and make the key fail
        // its pattern.
        while (key.endsWith(QLatin1Char(' ')) || key.endsWith(QLatin1Char('\t')))
            key.chop(1);
        const QString value = line.mid(eq + 1);
        // Compared with exact case, so "$INCLUDE" falls through to the key pattern, which has no
        // '$', and is an error.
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
    // Counts the placeholders met, not the arguments used. "%s||%s" with the single argument "a"
    // gives "a", a line break and a literal "%s".
    int next = 0;
    for (int i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue.at(i);
        if (c == QLatin1Char('%') && i + 1 < AValue.size() && AValue.at(i + 1) == QLatin1Char('s')) {
            // Arguments go straight to the output and are not scanned, so a "%s" or "||" within
            // one stays as it is.
            if (next < AArgs.size())
                out += AArgs.at(next);
            else
                out += QStringLiteral("%s");
            ++next;
            ++i;
        } else if (c == QLatin1Char('|') && i + 1 < AValue.size() && AValue.at(i + 1) == QLatin1Char('|')) {
            out += QLatin1Char('\n');
            // Skips the second bar, so "|||" gives a line break followed by one bar.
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
    // split returns at least one item, so last() is valid even for an empty value, which gives an
    // empty list. Only one closing item goes: "a;;" keeps "a" and an empty item.
    if (items.last().isEmpty())
        items.removeLast();
    return items;
}

QString RawToStored(const QString &AText)
{
    // Must match the pair before the single characters, as in WriteLanguage. ResolveText gives the
    // break back as LF, whichever form it had here.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString out = AText;
    out.replace(lineBreak, QStringLiteral("||"));
    return out;
}

void CopyToBuffer(const QByteArray &AText, char *AResult, int ASize)
{
    if (!AResult || ASize <= 0)
        return;
    // One byte is kept for the terminating zero.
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
    // When the text is cut right after a high surrogate, its half is dropped too: "a😀" with a size
    // of 3 gives "a". A text that fits whole is not shortened.
    if (n > 0 && n < AText.size() && AText.at(n - 1).isHighSurrogate())
        --n;
    std::memcpy(AResult, AText.utf16(), static_cast<size_t>(n) * sizeof(char16_t));
    AResult[n] = u'\0';
}

} // namespace Transl
