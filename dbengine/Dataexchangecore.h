#pragma once

// Whole tables as CSV text: one exchange item per object type names the query that lists
// its rows and the columns that may travel; the utility holds the items and the format of
// one exchange (separators, date format, character set, header line, import mode).

#include "CommonContainer.h"
#include "Networkcore.h"
#include "LargeSet.h"
#include "Systypes.h"
#include "base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

class QIODevice;
class TObjectProperty;

namespace Dataexchange {

// The most lines one import request takes, the empty text after the last CR LF included.
constexpr qsizetype MaxCsvImportLines = 5001;

// The most UTF-8 bytes a column of this property keeps as a text; 0 for a property that
// holds no text.
std::uint32_t CsvTextLimit(const TObjectProperty *AProperty);
// How an import reads the cells of number and date columns: the decimal separator and the date
// pattern (upper-cased; "YYYY" or "YY", "MM", "DD" and any other characters) with the places
// of its parts.
struct TCsvCellFormat
{
    QChar DecimalSeparator = u',';
    QString DatePattern = QStringLiteral("YYYY-MM-DD");
    std::int32_t YearPosition = 1;
    std::int32_t MonthPosition = 6;
    std::int32_t DayPosition = 9;
    std::int32_t YearLength = 4;
};
// An empty pattern is "YYYY-MM-DD".
TCsvCellFormat CsvCellFormat(char ADecimalSeparator, const QString &ADatePattern);
// The kinds whose cells are read as numbers or dates rather than taken as texts.
bool IsCsvValueKind(std::int32_t AKind);
// A cell as a property of kind AKind takes it, into AText. Outside text is never guessed at:
// a cell the kind cannot take whole gives the refusal, which names the file's line ALine, the
// column and the cell; empty when the cell reads. ATextLimit is the most UTF-8 bytes a text
// column keeps (0: no limit). The import and the check before its question both read the
// cells here, so that they refuse the same cells.
QString ReadCsvCell(const QString &ACell, std::int32_t AKind, std::uint32_t ATextLimit, const TCsvCellFormat &AFormat,
                    qsizetype ALine, std::uint32_t AColumn, QString &AText);
// A cell's text as a refusal quotes it: on one line, and not a whole page of it.
QString CsvQuoted(const QString &ACell);

// What is wrong with bytes of an import file in the chosen set.
enum class TCsvByteFault {
    // No character of the set.
    Undefined,
    // A control character, which the set defines but no text holds.
    Control,
    // A sign of the set within a word that the other Central European set reads as letters.
    SignInWord,
    // A letter of another script within a word that a Central European set reads as capitals,
    // as UTF-8 pairs bytes that such a set reads as capitals.
    ForeignLetter,
    // A letter of Latin Extended-B made so.
    RareLetter,
};

// Bytes of an import file that are no text in the chosen set, or that the set reads as no
// word is written. The window, which shows the sets by their names, says which of them would
// read the file.
class ECsvCharsetError : public Exception
{
public:
    ECsvCharsetError(qsizetype ALine, const QString &AColumn, const QByteArray &ABytes, std::uint8_t AEncoding,
                     const QList<std::uint8_t> &AReadable, TCsvByteFault AFault, const QString &AWord = QString());

    qsizetype Line;
    QString Column;
    // The bytes, as hexadecimal pairs.
    QString Bytes;
    std::uint8_t Encoding;
    // The sets to suggest, those that read the whole file as text.
    QList<std::uint8_t> Readable;
    TCsvByteFault Fault;
    // For a sign or letter read where the file holds another: the character the chosen set
    // makes of the bytes, and the word it stands in as the chosen set reads it.
    QString Character;
    QString Word;

    // The refusal, the sets named by AName.
    static QString Text(qsizetype ALine, const QString &AColumn, const QString &ABytes, const QString &AEncoding,
                        const QStringList &AReadable, TCsvByteFault AFault, const QString &ACharacter = QString(),
                        const QString &AWord = QString());
};

// A file read in a single-byte set that is UTF-8 text through and through: its first character
// of more than one byte is named, as UTF-8 reads it and as the chosen set would.
class ECsvUtf8Error : public Exception
{
public:
    ECsvUtf8Error(qsizetype ALine, const QByteArray &ABytes, std::uint8_t AEncoding);

    qsizetype Line;
    // The bytes, as hexadecimal pairs.
    QString Bytes;
    // The character they are in UTF-8, and what the chosen set makes of them, quoted, its
    // controls and undefined bytes named by their codes.
    QString Character;
    QString Misread;
    std::uint8_t Encoding;

    // The refusal, the chosen set and UTF-8 named by AEncoding and AUtf8.
    static QString Text(qsizetype ALine, const QString &ABytes, const QString &ACharacter, const QString &AMisread,
                        const QString &AEncoding, const QString &AUtf8);
};

// Insertion order, no repeats.
template <class T>
class TOrderedSet
{
public:
    TOrderedSet &Add(T AValue)
    {
        if (!Contains(AValue))
            FItems.push_back(AValue);
        return *this;
    }
    bool Contains(T AValue) const { return std::find(FItems.begin(), FItems.end(), AValue) != FItems.end(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    T GetItem(std::int32_t AIndex) const { return FItems[static_cast<std::size_t>(AIndex)]; }
    void Remove(T AValue)
    {
        const auto it = std::find(FItems.begin(), FItems.end(), AValue);
        if (it != FItems.end())
            FItems.erase(it);
    }
    void Clear() { FItems.clear(); }
    const std::vector<T> &Items() const { return FItems; }

private:
    std::vector<T> FItems;
};

using TColsList = TOrderedSet<unsigned int>;

class TCsvExchangeUtility;

// Lines of an import that passed the checks of one item as its settings stood.
class TCheckedImportRows
{
public:
    const QList<QByteArray> &Lines() const { return FLines; }
    // The first few distinct words of the records that hold characters outside ASCII, signs
    // standing alone among them, as the chosen set reads them, those another set would read
    // otherwise first: the bytes cannot always tell the set, so the question shows what will be
    // stored. Empty for a file of ASCII.
    const QStringList &Words() const { return FWords; }
    // How many distinct such words the records hold, those shown included.
    qsizetype WordCount() const { return FWordCount; }

private:
    friend class TCsvExchangeItem;
    TCheckedImportRows(const QList<QByteArray> &ALines, const QStringList &AWords, qsizetype AWordCount)
        : FLines(ALines), FWords(AWords), FWordCount(AWordCount)
    {
    }
    QList<QByteArray> FLines;
    QStringList FWords;
    qsizetype FWordCount = 0;
};

class TCsvExchangeItem
{
public:
    explicit TCsvExchangeItem(std::uint32_t AObjectType = 0);
    TCsvExchangeItem(const TCsvExchangeItem &) = delete;
    TCsvExchangeItem &operator=(const TCsvExchangeItem &) = delete;
    virtual ~TCsvExchangeItem() = default;

    virtual QByteArray FormatNumber(double AValue, char ASeparator);
    // Appends the CSV lines of the type; each line holds the bytes of the owner's
    // character set.
    virtual void ExportRows(QList<QByteArray> &ALines);
    virtual void ApplyDecimalSeparator(QString &AText);
    // Sends the lines (bytes of the owner's character set) as an import; the number of
    // objects the server stored.
    virtual std::int32_t ImportRows(const QList<QByteArray> &ALines);
    // Refuses, as ImportRows would, lines that cannot come in whole, as far as the file alone
    // decides it; nothing is sent. What passes is sent by the second ImportRows unchecked.
    TCheckedImportRows CheckImportRows(const QList<QByteArray> &ALines) const;
    std::int32_t ImportRows(const TCheckedImportRows &ARows);
    virtual bool HasNoSelectedColumns();
    virtual void SelectColumn(std::uint32_t AId);
    virtual void UnselectColumn(std::uint32_t AId);
    virtual bool IsColumnSelected(std::uint32_t AId);
    virtual void SelectAllColumns();
    virtual void ClearSelectedColumns();
    virtual void SelectColumns(const TColsRange &AColumns);
    virtual void AssignStrings(const QStringList &ALines);

    TCsvExchangeUtility *FOwner = nullptr;
    TColsList FPossibleColumns;
    TColsList FSelectedColumns;
    std::uint32_t FObjectType = 0;
    bool FCanImport = true;
    bool FCanExport = true;
    std::uint32_t FQuery = 0;
    QStringList FQueryParams;
};

class TCsvExchangeUtility
{
public:
    TCsvExchangeUtility();
    TCsvExchangeUtility(const TCsvExchangeUtility &) = delete;
    TCsvExchangeUtility &operator=(const TCsvExchangeUtility &) = delete;
    virtual ~TCsvExchangeUtility() = default;

    virtual std::int32_t GetItemCount();
    virtual TCsvExchangeItem *GetItem(std::int32_t AIndex);
    virtual void Clear();
    virtual void WriteCapabilities(QStringList &ALines);
    virtual bool ReadCapabilities(const QStringList &ALines);
    virtual void LoadCapabilities();

    TCsvExchangeItem *AddItem(std::uint32_t AObjectType);

    CommonContainer<TCsvExchangeItem> FItems;
    char FFieldSeparator = ',';
    char FDecimalSeparator = '.';
    QByteArray FDateFormat = "YYYYMMDD";
    QByteArray FTimeFormat;
    QByteArray FDateTimeFormat;
    std::int32_t FCodePage = 12;
    bool FIncludeHeaders = true;
    bool FFlattenText = true;
    std::int32_t FImportMode = Network::imReplace;
    bool FCapabilitiesLoaded = false;
};

// The runtime library's date-time formatting: y, m, d, h, n, s, z in either case ("mm" right
// after an hour means minutes), "/" and ":" the locale's date and time separators, quoted
// text copied as it stands, every other character copied.
QString FormatDateTime(const QString &AFormat, TDateTime AValue);

// The file side of an exchange. Writing: each line followed by CR LF, bytes as they are,
// no byte-order mark. Reading: a leading UTF-8 byte-order mark dropped when the file is
// longer than 3 bytes, lines cut at CR, LF or CR LF, the text after the last break a line
// of its own.
void WriteCsvLines(QIODevice &ADevice, const QList<QByteArray> &ALines);
QList<QByteArray> SplitCsvBytes(const QByteArray &ABytes);
// Through QSaveFile: a failed write leaves a former file whole. Exception on failure.
void SaveCsvFile(const QString &AFileName, const QList<QByteArray> &ALines);
QList<QByteArray> LoadCsvFile(const QString &AFileName);

} // namespace Dataexchange
