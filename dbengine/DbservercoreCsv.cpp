// The CSV import into a dictionary table (action 15).
//
// The whole text is read and checked before the store is touched, and the store phase
// runs against a copy of the tables it can change: an import either lands completely or
// leaves the tables as they were.

#include "Dbservercore.h"

#include "DbservercoreDetail.h"
#include "Dbstoragecore.h"
#include "Dataexchangecore.h"

#include "Datacore2Properties.h"
#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsstrutils.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Network {

namespace {

constexpr std::uint32_t MaxPropertyId = 4096;
// Lines handed to the CSV decoder at first for one record.
constexpr int RecordWindow = 16;

QChar FirstChar(const QString &AText, QChar ADefault)
{
    return AText.isEmpty() ? ADefault : AText.at(0);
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
bool ReadDateCell(const QString &ACell, qsizetype APatternLength, const TDBServerCore::TImportSettings &ASettings,
                  QString &AText)
{
    const QString cell = ACell.trimmed();
    if (cell.isEmpty()) {
        AText.clear();
        return true;
    }
    if (cell.size() != APatternLength)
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
    const QString cell = ACell.trimmed();
    AText.clear();
    if (cell.isEmpty())
        return TNumberCell::Read;
    qsizetype i = 0;
    if (cell.at(0) == u'-' || cell.at(0) == u'+') {
        if (cell.at(0) == u'-')
            AText += u'-';
        i = 1;
    }
    bool digits = false, separator = false;
    for (; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c >= u'0' && c <= u'9') {
            digits = true;
            AText += c;
        } else if (c == ASeparator && !separator) {
            separator = true;
            AText += u'.';
        } else {
            return TNumberCell::Malformed;
        }
    }
    bool ok = false;
    const double value = AText.toDouble(&ok);
    if (!digits || !ok)
        return TNumberCell::Malformed;
    if (!std::isfinite(value) || std::fabs(value) >= ALimit)
        return TNumberCell::OutOfRange;
    if (value == 0)
        AText = QStringLiteral("0");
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

// The cell as the property's kind reads it. The text of outside files is never guessed at:
// a cell its kind cannot take whole gives the key of the refusal's message, else an empty
// key. ATextLimit is the most UTF-8 bytes a text column keeps.
QByteArray ConvertCell(const QString &ACell, std::int32_t AKind, std::uint32_t ATextLimit, qsizetype APatternLength,
                       const TDBServerCore::TImportSettings &ASettings, QString &AText)
{
    std::int64_t min = 0, max = 0;
    switch (AKind) {
    case pkDate:
        return ReadDateCell(ACell, APatternLength, ASettings, AText) ? QByteArray() : QByteArray("ErrorCsvDate");
    case pkDouble:
    case pkCurrency:
        switch (ReadNumberCell(ACell, QChar::fromLatin1(ASettings.DecimalSeparator),
                               AKind == pkCurrency ? MoneyLimit : DoubleLimit, AText)) {
        case TNumberCell::Read:
            return QByteArray();
        case TNumberCell::OutOfRange:
            return QByteArray("ErrorCsvNumberRange");
        case TNumberCell::Malformed:
            break;
        }
        return QByteArray("ErrorCsvNumber");
    default:
        if (IntegerRange(AKind, min, max))
            return ReadIntegerCell(ACell, min, max, AText) ? QByteArray() : QByteArray("ErrorCsvInteger");
        AText = ACell;
        // A column of one line keeps a line break of a quoted value (LF, as the decoder
        // joins the lines) as a space.
        if (AKind == pkVarchar)
            AText.replace(u'\n', u' ');
        // A text column keeps what its stored form holds; the rest would be cut off unseen.
        if (ATextLimit != 0 && StoredTextBytes(AText) > qsizetype(ATextLimit))
            return QByteArray("ErrorCsvTextLength");
        return QByteArray();
    }
}

// A limit as the refusals write it, its digits in groups of three.
QString GroupedNumber(double AValue)
{
    QString digits = QString::number(AValue, 'f', 0);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return digits;
}

// The key columns of a table, ascending.
std::vector<std::uint32_t> KeyColumnsOf(Dbstorage::TGlobalContainer *ATable)
{
    std::vector<std::uint32_t> keys;
    for (std::uint32_t c = 1; c <= MaxPropertyId; ++c)
        if (ATable->KeyColumns.Contains(c))
            keys.push_back(c);
    return keys;
}

// What identifies an entry of the dictionary: its key values, texts without regard to
// case, as the duplicate checks of the windows see them. Length-prefixed, so that no two
// different value lists give the same key.
QString KeyOf(TBasicDataObject *AObject, const std::vector<std::uint32_t> &AKeys)
{
    QString key;
    for (std::uint32_t column : AKeys) {
        TObjectProperty *property = AObject->FindProperty(column);
        QString value;
        if (auto *text = dynamic_cast<TStringProperty *>(property))
            value = text->AsLowerCase();
        else if (property != nullptr)
            value = property->AsString();
        key += QString::number(value.size()) + u':' + value;
    }
    return key;
}

// The types of the tables an object tree lives in.
void CollectTypes(TBasicDataObject *AObject, QSet<std::int32_t> &ATypes)
{
    ATypes.insert(AObject->GetType());
    for (std::int32_t i = 0; i < AObject->GetChildCount(); ++i)
        if (TBasicDataObject *child = AObject->GetChild(i))
            CollectTypes(child, ATypes);
}

// Copies of tables as they were; put back unless the import keeps its work.
class TTablesSnapshot
{
public:
    TTablesSnapshot() = default;
    TTablesSnapshot(const TTablesSnapshot &) = delete;
    TTablesSnapshot &operator=(const TTablesSnapshot &) = delete;
    ~TTablesSnapshot() { Restore(); }

    void Take(Dbstorage::TGlobalContainer *ATable)
    {
        if (ATable == nullptr)
            return;
        for (const auto &copy : FCopies)
            if (copy.first == ATable)
                return;
        auto copy = std::make_unique<Dbstorage::TGlobalContainer>(ATable->TypeId, ATable->Storage, ATable->Name);
        for (Dbstorage::TDataObjectsMultiIndex *index : ATable->MultiIndexes)
            copy->AddMultiIndex(index->GetPropertyId());
        copy->CopyRecordsOf(*ATable);
        copy->LastId = ATable->LastId;
        copy->Information = ATable->Information;
        FCopies.emplace_back(ATable, std::move(copy));
    }

    void Restore()
    {
        for (auto &copy : FCopies)
            copy.first->TakeOver(*copy.second);
        FCopies.clear();
    }

    // The tables stay as the import left them.
    void Keep() { FCopies.clear(); }

private:
    std::vector<std::pair<Dbstorage::TGlobalContainer *, std::unique_ptr<Dbstorage::TGlobalContainer>>> FCopies;
};

// Where the duplicates of a record are found: the hash of its key columns, and the key of
// the objects' own duplicate test.
class TDuplicateIndex
{
public:
    explicit TDuplicateIndex(const std::vector<std::uint32_t> &AKeys) : FKeys(AKeys) {}

    void Add(TBasicDataObject *AObject, std::uint32_t AId)
    {
        if (!FKeys.empty())
            FByColumns[KeyOf(AObject, FKeys)].append(AId);
        const QString own = AObject->DuplicateKey();
        if (!own.isEmpty())
            FByOwnTest[own].append(AId);
    }

    // The ids of the objects added that AObject repeats.
    QSet<std::uint32_t> Find(TBasicDataObject *AObject) const
    {
        QSet<std::uint32_t> found;
        if (!FKeys.empty())
            for (std::uint32_t id : FByColumns.value(KeyOf(AObject, FKeys)))
                found.insert(id);
        const QString own = AObject->DuplicateKey();
        if (!own.isEmpty())
            for (std::uint32_t id : FByOwnTest.value(own))
                found.insert(id);
        return found;
    }

private:
    std::vector<std::uint32_t> FKeys;
    QHash<QString, QList<std::uint32_t>> FByColumns;
    QHash<QString, QList<std::uint32_t>> FByOwnTest;
};

} // namespace

// The request of one import as read, and the objects it brings.
struct TDBServerCore::TCsvImport
{
    TImportSettings Settings;
    qsizetype PatternLength = 0;
    std::int32_t Mode = imReplace;
    std::uint32_t Type = 0;
    QList<std::uint32_t> Columns;
    QStringList Lines;
    Dbstorage::TGlobalContainer *Table = nullptr;
    std::vector<std::uint32_t> Keys;
    // Per column, the index of its property in the type; -1 for a column the type lacks.
    std::vector<std::int32_t> Indexes;
    // Per column, the most UTF-8 bytes its text keeps; 0 for no text.
    std::vector<std::uint32_t> TextLimits;
    // The columns that the text brings and the type holds.
    TSmartColsRange Imported;
    std::vector<std::unique_ptr<TBasicDataObject>> Collected;
    // The date pattern as the window offers it, for the messages.
    QString DatePattern;
    // The message of a refused text, which names its place; empty for the code's own text.
    QString FailureText;
};

void TDBServerCore::ReadImportRequest(TCsvImport &AImport)
{
    TImportSettings &settings = AImport.Settings;
    settings.FieldSeparator = FirstChar(FRequest.GetString(KwCsvFieldSeparator), u',').toLatin1();
    settings.DecimalSeparator = FirstChar(FRequest.GetString(KwCsvDecimalSeparator), u',').toLatin1();
    settings.HasHeader = FRequest.Exists(KwCsvIncludesHeaders);
    QString pattern = FRequest.GetString(KwCsvDateFormat).toUpper();
    if (pattern.isEmpty())
        pattern = QStringLiteral("YYYY-MM-DD");
    AImport.DatePattern = QString(pattern).replace(u'Y', u'R');
    settings.YearPosition = PositionOf(pattern, QStringLiteral("YY"));
    settings.MonthPosition = PositionOf(pattern, QStringLiteral("MM"));
    settings.DayPosition = PositionOf(pattern, QStringLiteral("DD"));
    settings.YearLength = pattern.contains(QStringLiteral("YYYY")) ? 4 : 2;
    AImport.PatternLength = pattern.size();
    AImport.Mode = FRequest.Exists(KwCsvImportMode) ? FRequest.GetInt(KwCsvImportMode) : imReplace;
    AImport.Type = static_cast<std::uint32_t>(FRequest.GetInt(KwObjectType));
    SplitNumbers(u';', FRequest.GetString(KwColumns), AImport.Columns);
    // The text after the last CR LF is a line of its own, empty or not.
    AImport.Lines = FRequest.GetString(KwCsvData).split(QStringLiteral("\r\n"));
}

std::uint32_t TDBServerCore::ValidateImport(TCsvImport &AImport)
{
    AImport.Table = Dbstorage::TvDBStorage()->GetContainerByType(static_cast<std::int32_t>(AImport.Type));
    if (AImport.Table == nullptr)
        return ecDbQueryFailed;
    if (!AImport.Table->IsDictionary)
        return ecOperationForbidden;
    AImport.Keys = KeyColumnsOf(AImport.Table);
    for (std::uint32_t key : AImport.Keys)
        if (!AImport.Columns.contains(key))
            return ecCsvLacksRequiredColumns;
    if (AImport.Lines.size() > Dataexchange::MaxCsvImportLines)
        return ecCsvTooManyImportLines;

    std::unique_ptr<TBasicDataObject> prototype(CreateDataObject(AImport.Type, true));
    if (!prototype)
        return ecUnknownObjectType;
    for (std::uint32_t column : AImport.Columns) {
        const std::int32_t index = prototype->IndexOfProperty(column);
        AImport.Indexes.push_back(index);
        AImport.TextLimits.push_back(index >= 0 ? Dataexchange::CsvTextLimit(prototype->GetProperty(index)) : 0);
        if (index >= 0 && column >= 1 && column <= MaxPropertyId)
            AImport.Imported << column;
    }
    return 0;
}

std::uint32_t TDBServerCore::ReadImportRecords(TCsvImport &AImport)
{
    std::vector<const char16_t *> linePointers;
    linePointers.reserve(static_cast<std::size_t>(AImport.Lines.size()));
    for (const QString &line : AImport.Lines)
        linePointers.push_back(reinterpret_cast<const char16_t *>(line.utf16()));
    const auto lineCount = static_cast<int>(linePointers.size());

    const QChar separator = QChar::fromLatin1(AImport.Settings.FieldSeparator);
    bool first = true;
    for (int position = 0; position < lineCount;) {
        const int start = position;
        QStringList cells;
        // The decoder looks at every line it is handed, so it gets a window of the lines
        // from the record on; only a record that reaches the window's end is read again
        // with a larger one. A long text then costs time in proportion to its length.
        for (int window = RecordWindow;; window *= 2) {
            const int available = std::min(window, lineCount - start);
            int next = 0;
            char16_t **values = nullptr;
            int valueCount = 0;
            // The decoder leaves the index past the record's last line.
            Strconv::StrConv_CSVDecodeValues(linePointers.data() + start, available, &next, &values, &valueCount,
                                             separator.unicode());
            const bool whole = next < available || start + available >= lineCount;
            cells.clear();
            for (int i = 0; values != nullptr && i < valueCount; ++i) {
                if (whole)
                    cells.append(values[i] != nullptr ? QString::fromUtf16(values[i]) : QString());
                Strconv::StrConv_FreeMemory(values[i]);
            }
            if (whole) {
                position = start + next;
                break;
            }
        }
        if (position <= start)
            position = start + 1;

        if (first && AImport.Settings.HasHeader) {
            first = false;
            continue;
        }
        first = false;
        if (cells.isEmpty())
            continue;
        // The file's line, its heading counted, as the window read the file.
        const QByteArray line = QByteArray::number(start + 1);
        if (cells.size() != AImport.Columns.size()) {
            AImport.FailureText = GTL_LngStrW(
                "DBSERVER", "ErrorCsvColumnCount",
                GTL_StrArgsW(QString::fromLatin1(line), QString::number(cells.size()),
                             QString::number(AImport.Columns.size())),
                3);
            return ecCsvInvalidColumnCount;
        }

        std::unique_ptr<TBasicDataObject> object(CreateDataObject(AImport.Type, false));
        if (!object)
            return ecUnknownObjectType;
        OnImportRecordStart(object.get(), AImport.Columns, cells, &AImport.Settings);
        for (qsizetype i = 0; i < AImport.Columns.size(); ++i) {
            QString cell = cells.at(i);
            bool handled = false;
            OnImportValue(object.get(), AImport.Columns.at(i), cell, &AImport.Settings, handled);
            const std::int32_t index = AImport.Indexes[static_cast<std::size_t>(i)];
            if (handled || index < 0)
                continue;
            TObjectProperty *property = object->GetProperty(index);
            QString text;
            const std::uint32_t textLimit = AImport.TextLimits[static_cast<std::size_t>(i)];
            const QByteArray refusal =
                ConvertCell(cell, property->GetKind(), textLimit, AImport.PatternLength, AImport.Settings, text);
            if (!refusal.isEmpty()) {
                const std::uint32_t column = AImport.Columns.at(i);
                QString caption = Dbstorage::TvDBStorage()->GetPropertyCaption(static_cast<std::int32_t>(column));
                if (caption.isEmpty())
                    caption = QString::number(column);
                QString detail;
                std::int64_t min = 0, max = 0;
                if (refusal == "ErrorCsvTextLength")
                    detail = QString::number(textLimit);
                else if (refusal == "ErrorCsvNumberRange")
                    detail = GroupedNumber(property->GetKind() == pkCurrency ? MoneyLimit : DoubleLimit);
                else if (property->GetKind() == pkDate)
                    detail = AImport.DatePattern;
                else if (IntegerRange(property->GetKind(), min, max))
                    detail = QString::number(min) + QStringLiteral(" – ") + QString::number(max);
                else
                    detail = QChar::fromLatin1(AImport.Settings.DecimalSeparator);
                AImport.FailureText = GTL_LngStrW(
                    "DBSERVER", refusal,
                    GTL_StrArgsW(QString::fromLatin1(line), caption, Dataexchange::CsvQuoted(cell), detail), 4);
                return ecInvalidRequestParam;
            }
            property->SetAsString(text);
            OnImportColumnSet(object.get(), AImport.Columns.at(i));
        }
        OnImportRecordEnd(object.get(), AImport.Columns);
        AImport.Collected.push_back(std::move(object));
    }
    // A file without records would only empty the table: it is no import.
    if (AImport.Collected.empty()) {
        AImport.FailureText = GTL_LngStrW("DBSERVER", "ErrorCsvNoRecords");
        return ecInvalidRequestParam;
    }
    return 0;
}

void TDBServerCore::RemoveImportDuplicates(TCsvImport &AImport)
{
    // A record that repeats an earlier one, by its key or by its own test, is dropped.
    TDuplicateIndex earlier(AImport.Keys);
    std::erase_if(AImport.Collected, [&](const std::unique_ptr<TBasicDataObject> &AObject) {
        if (!earlier.Find(AObject.get()).isEmpty())
            return true;
        earlier.Add(AObject.get(), 0);
        return false;
    });
}

std::int32_t TDBServerCore::StoreImport(TCsvImport &AImport)
{
    Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
    Dbstorage::TGlobalContainer *table = AImport.Table;
    const auto type = static_cast<std::int32_t>(AImport.Type);
    const TDictionaryOptions dictionary{0};
    std::int32_t stored = 0;
    if (AImport.Mode == imReplace) {
        storage->ClearDictionary(type);
        for (const auto &object : AImport.Collected) {
            storage->InsertObjectTree(object.get());
            storage->AddToDictionary(object.get(), &dictionary);
            ++stored;
        }
        return stored;
    }
    if (AImport.Mode < imAddNew || AImport.Mode > imAddAndUpdate)
        return stored;
    const bool update = AImport.Mode == imUpdateExisting || AImport.Mode == imAddAndUpdate;
    const bool add = AImport.Mode == imAddNew || AImport.Mode == imAddAndUpdate;

    // The entries of the dictionary: through its directory table, or, for a table that is
    // its own dictionary, the table's records themselves.
    Dbstorage::TGlobalContainer *directory =
        table->DirectoryTypeId != 0 ? storage->GetContainerByType(table->DirectoryTypeId) : nullptr;
    std::vector<std::uint32_t> entries;
    QSet<std::uint32_t> listed;
    if (directory != nullptr) {
        const std::int32_t count = directory->Count();
        for (std::int32_t i = 0; i < count; ++i) {
            TBasicDataObject *entry = directory->PeekAt(i);
            auto *reference =
                entry != nullptr ? dynamic_cast<TUnsignedIntegerProperty *>(entry->GetProperty(0)) : nullptr;
            if (reference == nullptr)
                break;
            const auto id = static_cast<std::uint32_t>(*reference);
            if (!listed.contains(id)) {
                listed.insert(id);
                entries.push_back(id);
            }
        }
    } else if (table->DirectoryTypeId == 0)
        for (TBasicDataObject *record : table->Records.Peeked())
            entries.push_back(record->GetId());

    // The entries are looked at in their stored form: the index takes their keys as texts.
    TDuplicateIndex existing(AImport.Keys);
    for (std::uint32_t id : entries)
        if (TBasicDataObject *record = table->PeekById(id))
            existing.Add(record, id);

    for (const auto &collected : AImport.Collected) {
        TBasicDataObject *object = collected.get();
        const QSet<std::uint32_t> matched = existing.Find(object);
        if (!matched.isEmpty() && update) {
            for (std::uint32_t id : entries) {
                if (!matched.contains(id) || table->IdIndex.Get(id) == nullptr)
                    continue;
                std::unique_ptr<TBasicDataObject> entry(CreateDataObject(AImport.Type, false));
                if (!entry)
                    throw Dbstorage::TStoreError(ecUnknownObjectType);
                entry->SetId(id);
                storage->ReadObjectTree(entry.get());
                entry->CopyValues(object);
                // Only the columns the text brought: the others keep what the entry holds.
                entry->SetChangedColumns(AImport.Imported);
                storage->UpdateObjectTree(entry.get());
                ++stored;
            }
        } else if (matched.isEmpty() && add) {
            storage->InsertObjectTree(object);
            storage->AddToDictionary(object, &dictionary);
            ++stored;
        }
    }
    return stored;
}

void TDBServerCore::HandleImportCsv()
{
    if (!RequireKeys({KwCsvData, KwColumns, KwObjectType}))
        return;
    TCsvImport import;
    ReadImportRequest(import);
    std::uint32_t failure = ValidateImport(import);
    if (failure == 0)
        failure = ReadImportRecords(import);
    if (failure != 0) {
        if (import.FailureText.isEmpty())
            WriteError(failure);
        else
            WriteResponse(QStringLiteral("FAIL\r\n%1\r\n%2").arg(failure).arg(import.FailureText), true);
        return;
    }
    RemoveImportDuplicates(import);

    // Storing: against copies of every table the import can change.
    Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
    TTablesSnapshot snapshot;
    std::int32_t stored = 0;
    bool failed = false;
    CatchCode(
        [&] {
            QSet<std::int32_t> types;
            for (const auto &object : import.Collected)
                CollectTypes(object.get(), types);
            snapshot.Take(import.Table);
            if (import.Table->DirectoryTypeId != 0)
                snapshot.Take(storage->GetContainerByType(import.Table->DirectoryTypeId));
            for (std::int32_t t : types)
                snapshot.Take(storage->GetContainerByType(t));
            stored = StoreImport(import);
        },
        [&](std::uint32_t ACode) {
            failed = true;
            failure = ACode;
        });
    if (failed) {
        snapshot.Restore();
        WriteError(failure);
        return;
    }
    snapshot.Keep();
    WriteResponse(QString::number(stored), true);
}

} // namespace Network
