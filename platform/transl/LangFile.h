#pragma once

// Language files: reading, writing and checking them, and turning stored values into texts.
//
// A file is UTF-8 (byte-order mark first) with CR LF line ends. "[NAME]" opens a section;
// "Key<tabs or spaces>=value" gives a key, the value being everything after the first '='.
// Lines without '=' carry nothing. "$include=A;B;" takes in the keys of sections A and B
// (and of what they include) after the section's own, down to MaxIncludeDepth levels.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Transl {

struct TLangValue
{
    QByteArray Key;
    QString Value; // as stored: "%s" and "||" unresolved
};

struct TLangSection
{
    QByteArray Name;
    QList<TLangValue> Values;

    // The first value of that key (regardless of ASCII case), or -1.
    int ValueIndex(const QByteArray &AKey) const;
};

class TLangShell
{
public:
    // How many levels of $include a lookup follows; a file nested deeper is refused.
    static constexpr int MaxIncludeDepth = 16;

    // Read freely; change through the operations below, which keep the index by name.
    QList<TLangSection> Sections;
    QByteArray FileName; // the file the language came from, empty otherwise

    void Clear();
    bool IsEmpty() const { return Sections.isEmpty(); }

    // The first section of that name (regardless of ASCII case), or -1.
    int SectionIndex(const QByteArray &AName) const;

    // The value of a key as the section holds it, its own keys first and then those of the
    // sections it includes, depth first in the listed order; a key found twice gives its
    // first value. False when neither the section nor its includes hold the key.
    bool Lookup(const QByteArray &ASection, const QByteArray &AKey, QString &AValue) const;

    // Every key the section holds in the order Lookup searches, each once, "$include" left
    // out. AFound tells whether the section itself exists.
    QList<TLangValue> ResolvedValues(const QByteArray &ASection, bool *AFound = nullptr) const;

    // Adds another part of the same language: new sections are appended, a section both
    // hold gains the keys it lacks.
    void MergePart(const TLangShell &APart);

    // Key Symbol and Name of section HEAD.
    QByteArray Symbol() const;
    QString Name() const;

    // Editing; names that a file could not hold (empty, with line breaks, '=' in a key,
    // ']' in a section name, surrounding blanks) are refused.
    int AddSection(const QByteArray &AName); // the existing one when present; -1 refused
    bool DeleteSection(int AIndex);
    bool SetSectionName(int AIndex, const QByteArray &AName);
    bool MoveSection(int AIndex, int ANewIndex);
    int AddValue(int ASection, const QByteArray &AKey, const QString &AValue); // -1 refused
    bool DeleteValue(int ASection, int AIndex);
    bool SetValue(int ASection, int AIndex, const QString &AValue);
    bool SetValueName(int ASection, int AIndex, const QByteArray &AKey);
    bool MoveValue(int ASection, int AIndex, int ANewIndex);
    const TLangValue *Value(int ASection, int AIndex) const;

    static bool IsValidSectionName(const QByteArray &AName);
    static bool IsValidKey(const QByteArray &AKey);

private:
    void Reindex();
    void IndexLast();

    // The first section of each name (upper-cased ASCII), for the Sections it was built for.
    QHash<QByteArray, int> FIndex;
    qsizetype FIndexedCount = 0;
};

// Reads a language file. The byte-order mark is optional and bare LF ends are taken too.
// False, with AError, for content that is not a language file: text that is not UTF-8, a
// key before the first section or a broken section line. AOut is changed only on success.
bool ParseLanguage(const QByteArray &AContent, TLangShell &AOut, QString *AError = nullptr);

// The shell as a language file. A line break inside a value is written as "||".
QByteArray WriteLanguage(const TLangShell &AShell);

// The strict check of a shipped language file: byte-order mark, CR LF line ends, UTF-8,
// upper-case section names, each section once per file, keys of letters, digits and
// underscores, "$include" lists of section names each closed by ';'. Returns the errors
// ("line N: ..."); ANotes receives what is allowed but worth a look (lines without '=',
// keys given twice in a section).
QStringList CheckLanguageFormat(const QByteArray &AContent, QStringList *ANotes = nullptr);

// The text of a stored value: each "%s" takes the next argument (left as written when none
// is left), "||" becomes a line break; arguments are put in as they are.
QString ResolveText(const QString &AValue, const QStringList &AArgs = QStringList());

// The items of a ';' list; the closing ';' adds no empty item.
QStringList SplitListValue(const QString &AValue);

// A text as shown (with line breaks) in its stored form.
QString RawToStored(const QString &AText);

// Result buffers: the text cut to fit with its terminating zero, never inside a character.
void CopyToBuffer(const QByteArray &AText, char *AResult, int ASize);
void CopyToBuffer(const QString &AText, char16_t *AResult, int ASize);

} // namespace Transl
