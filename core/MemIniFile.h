#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// An INI file held in memory. Sections and entries keep their order, names are
// compared without regard to letter case, values are kept as written (no quoting or
// escaping; only the blanks around a name and a value are dropped when reading, so
// texts that need outer blanks are mapped before they are stored). Lines the program
// does not know stay where they are and are written back, those before the first
// section included. Sections and names are found through an index, so a file of many
// thousands of sections reads and writes in time proportional to its size.
//
// The file is written as UTF-8 without a byte order mark, lines ending in CR LF,
// through QSaveFile, for the user only. Reading accepts LF or CR line ends; a line
// that is not valid UTF-8 is taken as Windows-1250, the code page of files made on
// Windows, while the valid UTF-8 lines of the same file stay as they are.
class TMemIniFile
{
public:
    // Empty, bound to no file.
    TMemIniFile();
    // Reads the whole file when it exists; a missing file starts empty. An existing
    // file that cannot be read raises Exception.
    explicit TMemIniFile(const QString &AFileName);
    TMemIniFile(const TMemIniFile &AOther);
    TMemIniFile &operator=(const TMemIniFile &AOther);
    virtual ~TMemIniFile();

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) const;
    // Raises Exception when the text would break the line structure of the file.
    void WriteString(const QString &ASection, const QString &AIdent, const QString &AValue);
    // A value that is not a decimal 32-bit integer gives the default.
    int ReadInteger(const QString &ASection, const QString &AIdent, int ADefault) const;
    void WriteInteger(const QString &ASection, const QString &AIdent, int AValue);
    // Stored as an integer: any non-zero integer is true; written as "1" or "0".
    bool ReadBool(const QString &ASection, const QString &AIdent, bool ADefault) const;
    void WriteBool(const QString &ASection, const QString &AIdent, bool AValue);

    bool SectionExists(const QString &ASection) const;
    bool ValueExists(const QString &ASection, const QString &AIdent) const;
    QStringList ReadSections() const;
    // The names of the section's entries, in order.
    QStringList ReadSection(const QString &ASection) const;
    // The section's lines as "name=value".
    QStringList ReadSectionValues(const QString &ASection) const;
    void EraseSection(const QString &ASection);
    void DeleteKey(const QString &ASection, const QString &AIdent);
    void Clear();

    // The whole content as lines, as it would be written.
    QStringList GetStrings() const;
    void SetStrings(const QStringList &ALines);
    // The bytes of the file as written by UpdateFile.
    QByteArray ToBytes() const;
    void LoadFromBytes(const QByteArray &ABytes);

    // Writes the content to the file. Raises Exception when it cannot be written; the
    // previous file then stays whole.
    void UpdateFile() const;

    // Whether a blank line follows every section when written (true, the default); the
    // small private-profile files are written without.
    void SetBlankLineAfterSection(bool AValue) { FBlankLineAfterSection = AValue; }

    // A leading byte order mark skipped, then line by line: UTF-8 when the line is valid
    // UTF-8, Windows-1250 otherwise. Line breaks are kept as they are.
    static QString DecodeFileText(const QByteArray &ABytes);

private:
    struct TEntry
    {
        QString Name;
        QString Value;
        bool HasValue = true; // false: a line without "=" kept as it was
    };
    struct TSection
    {
        QString Name;
        std::vector<TEntry> Entries;
        // Folded name -> index in Entries of the first entry with a value of that name;
        // kept only for a section of IndexFrom entries or more, the few entries of most
        // sections are cheaper to look through.
        QHash<QString, std::size_t> Index;
        static constexpr std::size_t IndexFrom = 8;

        const TEntry *Find(const QString &AIdent) const;
        TEntry *Find(const QString &AIdent) { return const_cast<TEntry *>(std::as_const(*this).Find(AIdent)); }
        void AddEntry(TEntry AEntry);
        void EraseEntry(std::size_t APosition);
        void Reindex();
    };

    const TSection *FindSection(const QString &AName) const;
    TSection *FindSection(const QString &AName);
    TSection &AddSection(const QString &AName);

    QString FFileName;
    QStringList FLeadingLines; // before the first section
    std::vector<std::unique_ptr<TSection>> FSections;
    QHash<QString, TSection *> FSectionIndex; // folded name -> section
    bool FBlankLineAfterSection = true;
};

// Locale-independent floating-point text for INI values: a dot as the decimal
// separator, never a thousands separator.
// Parses a decimal number (optional sign, digits with an optional dot, optional
// exponent); anything else, a comma included, gives 0.
double SafeIniStrToFloat(const QString &AStr);
// The shortest general form with 15 significant digits, e.g. "1.5", "0.1", "1E20",
// "1.23456789012346E-7".
QString SafeIniFloatToStr(double AValue);

// The INI file of the program's settings: floating-point values always use a dot.
class TDBSafeMemIniFile : public TMemIniFile
{
public:
    using TMemIniFile::TMemIniFile;

    // A missing or blank value gives the default; any other text is parsed, so an
    // unreadable value gives 0 rather than the default.
    double ReadFloat(const QString &ASection, const QString &AName, double ADefault) const;
    void WriteFloat(const QString &ASection, const QString &AName, double AValue);
};
