// The CSV import into a dictionary table (action 15).
//
// The whole text is read and checked before the store is touched, and the store phase
// runs against a copy of the tables it can change: an import either lands completely or
// leaves the tables as they were.

#include "Dbservercore.h"

#include "DbservercoreDetail.h"
#include "Dbstoragecore.h"

#include "Datacore2Properties.h"
#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsstrutils.h"
#include "bindings/Strconv.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <utility>
#include <vector>

namespace Network {

namespace {

constexpr qsizetype MaxImportLines = 5001;
constexpr std::uint32_t MaxPropertyId = 4096;
// A cell that its column cannot take (a date that is none in the chosen pattern).
constexpr std::uint32_t ErrorInvalidValue = 35;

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
    for (const QChar c : AText)
    {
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
    if (cell.isEmpty())
    {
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

// The cell as the property's kind reads it; false for a cell the kind cannot take.
bool ConvertCell(const QString &ACell, std::int32_t AKind, qsizetype APatternLength,
                 const TDBServerCore::TImportSettings &ASettings, QString &AText)
{
    switch (AKind)
    {
    case pkDate:
        return ReadDateCell(ACell, APatternLength, ASettings, AText);
    case pkDouble:
    case pkCurrency:
        AText = ACell;
        AText.replace(QChar::fromLatin1(ASettings.DecimalSeparator), QLatin1Char('.'));
        return true;
    default:
        AText = ACell;
        return true;
    }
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
    for (std::uint32_t column : AKeys)
    {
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

// Copies of tables as they were, to be put back when the import fails half-way.
class TTablesSnapshot
{
public:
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
        for (TBasicDataObject *record : ATable->Records)
        {
            std::unique_ptr<TBasicDataObject> clone(CreateDataObject(static_cast<std::uint32_t>(ATable->TypeId), true));
            if (!clone || clone->GetType() != ATable->TypeId)
                throw Dbstorage::TStoreError(12);
            clone->CopyPropertiesFrom(record, false, true);
            clone->SetId(record->GetId());
            copy->Records.Add(clone.get());
            copy->IdIndex.Set(clone->GetId(), clone.get());
            copy->AddToMultiIndexes(clone.release());
        }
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

private:
    std::vector<std::pair<Dbstorage::TGlobalContainer *, std::unique_ptr<Dbstorage::TGlobalContainer>>> FCopies;
};

} // namespace

void TDBServerCore::HandleImportCsv()
{
    if (!RequireKeys({KwCsvData, KwColumns, KwObjectType}))
        return;

    TImportSettings settings;
    settings.FieldSeparator = FirstChar(FRequest.GetString(KwCsvFieldSeparator), u',').toLatin1();
    settings.DecimalSeparator = FirstChar(FRequest.GetString(KwCsvDecimalSeparator), u',').toLatin1();
    settings.HasHeader = FRequest.Exists(KwCsvIncludesHeaders);
    QString pattern = FRequest.GetString(KwCsvDateFormat).toUpper();
    if (pattern.isEmpty())
        pattern = QStringLiteral("YYYY-MM-DD");
    settings.YearPosition = PositionOf(pattern, QStringLiteral("YY"));
    settings.MonthPosition = PositionOf(pattern, QStringLiteral("MM"));
    settings.DayPosition = PositionOf(pattern, QStringLiteral("DD"));
    settings.YearLength = pattern.contains(QStringLiteral("YYYY")) ? 4 : 2;
    const std::int32_t mode = FRequest.Exists(KwCsvImportMode) ? FRequest.GetInt(KwCsvImportMode) : 1;
    const auto type = static_cast<std::uint32_t>(FRequest.GetInt(KwObjectType));

    Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
    Dbstorage::TGlobalContainer *table = storage->GetContainerByType(static_cast<std::int32_t>(type));
    if (table == nullptr)
    {
        WriteError(5);
        return;
    }
    if (!table->IsDictionary)
    {
        WriteError(15);
        return;
    }

    QList<std::uint32_t> columns;
    SplitNumbers(u';', FRequest.GetString(KwColumns), columns);
    const std::vector<std::uint32_t> keys = KeyColumnsOf(table);
    for (std::uint32_t key : keys)
        if (!columns.contains(key))
        {
            WriteError(24);
            return;
        }

    // The text after the last CR LF is a line of its own, empty or not.
    const QStringList lines = FRequest.GetString(KwCsvData).split(QStringLiteral("\r\n"));
    if (lines.size() > MaxImportLines)
    {
        WriteError(27);
        return;
    }

    std::unique_ptr<TBasicDataObject> prototype(CreateRequestObject(type));
    if (!prototype)
        return;
    std::vector<std::int32_t> indexes;
    TSmartColsRange imported;
    for (std::uint32_t column : columns)
    {
        const std::int32_t index = prototype->IndexOfProperty(column);
        indexes.push_back(index);
        if (index >= 0 && column >= 1 && column <= MaxPropertyId)
            imported << column;
    }

    // Reading: every record becomes an object before anything is stored.
    std::vector<const char16_t *> linePointers;
    linePointers.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString &line : lines)
        linePointers.push_back(reinterpret_cast<const char16_t *>(line.utf16()));
    const auto lineCount = static_cast<int>(linePointers.size());

    CommonContainer<TBasicDataObject> collected;
    QSet<QString> collectedKeys;
    const QChar separator = QChar::fromLatin1(settings.FieldSeparator);
    bool first = true;
    for (int position = 0; position < lineCount;)
    {
        const int start = position;
        char16_t **values = nullptr;
        int valueCount = 0;
        // The decoder leaves the index past the record's last line.
        Strconv::StrConv_CSVDecodeValues(linePointers.data(), lineCount, &position, &values, &valueCount,
                                         separator.unicode());
        QStringList cells;
        for (int i = 0; values != nullptr && i < valueCount; ++i)
        {
            cells.append(values[i] != nullptr ? QString::fromUtf16(values[i]) : QString());
            Strconv::StrConv_FreeMemory(values[i]);
        }
        if (position <= start)
            position = start + 1;

        if (first && settings.HasHeader)
        {
            first = false;
            continue;
        }
        first = false;
        if (cells.isEmpty())
            continue;
        if (cells.size() != columns.size())
        {
            WriteError(25);
            return;
        }

        std::unique_ptr<TBasicDataObject> object(CreateDataObject(type, false));
        if (!object)
        {
            WriteError(12);
            return;
        }
        OnImportRecordStart(object.get(), columns, cells, &settings);
        for (qsizetype i = 0; i < columns.size(); ++i)
        {
            QString cell = cells.at(i);
            bool handled = false;
            OnImportValue(object.get(), columns.at(i), cell, &settings, handled);
            if (handled || indexes[static_cast<std::size_t>(i)] < 0)
                continue;
            TObjectProperty *property = object->GetProperty(indexes[static_cast<std::size_t>(i)]);
            QString text;
            if (!ConvertCell(cell, property->GetKind(), pattern.size(), settings, text))
            {
                WriteError(ErrorInvalidValue);
                return;
            }
            property->SetAsString(text);
            OnImportColumnSet(object.get(), columns.at(i));
        }
        OnImportRecordEnd(object.get(), columns);

        // A record that repeats an earlier one, by its own test or by its key, is dropped.
        const QString key = keys.empty() ? QString() : KeyOf(object.get(), keys);
        bool repeated = !keys.empty() && collectedKeys.contains(key);
        for (TBasicDataObject *earlier : collected)
        {
            if (repeated)
                break;
            repeated = earlier->IsDuplicateOf(object.get());
        }
        if (repeated)
            continue;
        if (!keys.empty())
            collectedKeys.insert(key);
        collected.Add(object.release());
    }

    Dbstorage::TGlobalContainer *directory =
        table->DirectoryTypeId != 0 ? storage->GetContainerByType(table->DirectoryTypeId) : nullptr;

    // Storing: against copies of every table the import can change.
    TTablesSnapshot snapshot;
    std::int32_t stored = 0;
    std::uint32_t failure = 0;
    bool failed = false;
    try
    {
        CatchCode(
            [&] {
                QSet<std::int32_t> types;
                for (TBasicDataObject *object : collected)
                    CollectTypes(object, types);
                snapshot.Take(table);
                snapshot.Take(directory);
                for (std::int32_t t : types)
                    snapshot.Take(storage->GetContainerByType(t));

                const TDictionaryOptions dictionary{0};
                if (mode == 1)
                {
                    storage->ClearDictionary(static_cast<std::int32_t>(type));
                    for (TBasicDataObject *object : collected)
                    {
                        storage->InsertObjectTree(object);
                        storage->AddToDictionary(object, &dictionary);
                        ++stored;
                    }
                    return;
                }
                if (mode < 2 || mode > 4)
                    return;

                // The entries of the dictionary: through its directory table, or, for a
                // table that is its own dictionary, the table's records themselves.
                std::vector<std::uint32_t> entries;
                QSet<std::uint32_t> listed;
                if (directory != nullptr)
                {
                    const std::int32_t count = directory->Count();
                    for (std::int32_t i = 0; i < count; ++i)
                    {
                        TBasicDataObject *entry = directory->GetItem(i);
                        auto *reference = entry != nullptr
                                              ? dynamic_cast<TUnsignedIntegerProperty *>(entry->GetProperty(0))
                                              : nullptr;
                        if (reference == nullptr)
                            break;
                        const auto id = static_cast<std::uint32_t>(*reference);
                        if (!listed.contains(id))
                        {
                            listed.insert(id);
                            entries.push_back(id);
                        }
                    }
                }
                else if (table->DirectoryTypeId == 0)
                    for (TBasicDataObject *record : table->Records)
                        entries.push_back(record->GetId());

                QHash<QString, QList<std::uint32_t>> byKey;
                if (!keys.empty())
                    for (std::uint32_t id : entries)
                        if (TBasicDataObject *record = table->FindById(id))
                            byKey[KeyOf(record, keys)].append(id);

                for (TBasicDataObject *object : collected)
                {
                    QSet<std::uint32_t> matched;
                    if (!keys.empty())
                        for (std::uint32_t id : byKey.value(KeyOf(object, keys)))
                            matched.insert(id);
                    for (std::uint32_t id : entries)
                        if (!matched.contains(id))
                            if (TBasicDataObject *record = table->FindById(id))
                                if (object->IsDuplicateOf(record))
                                    matched.insert(id);

                    if (!matched.isEmpty() && (mode == 3 || mode == 4))
                    {
                        for (std::uint32_t id : entries)
                        {
                            if (!matched.contains(id) || table->FindById(id) == nullptr)
                                continue;
                            std::unique_ptr<TBasicDataObject> existing(CreateDataObject(type, false));
                            if (!existing)
                                throw Dbstorage::TStoreError(12);
                            existing->SetId(id);
                            storage->ReadObjectTree(existing.get());
                            existing->CopyValues(object);
                            // Only the columns the text brought: the others keep what the
                            // entry holds.
                            existing->SetChangedColumns(imported);
                            storage->UpdateObjectTree(existing.get());
                            ++stored;
                        }
                    }
                    else if (matched.isEmpty() && (mode == 2 || mode == 4))
                    {
                        storage->InsertObjectTree(object);
                        storage->AddToDictionary(object, &dictionary);
                        ++stored;
                    }
                }
            },
            [&](std::uint32_t ACode) {
                failed = true;
                failure = ACode;
            });
    }
    catch (...)
    {
        snapshot.Restore();
        throw;
    }
    if (failed)
    {
        snapshot.Restore();
        WriteError(failure);
        return;
    }
    WriteResponse(QString::number(stored), true);
}

} // namespace Network
