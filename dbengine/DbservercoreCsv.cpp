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
#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Network {

namespace {

constexpr std::uint32_t MaxPropertyId = 4096;
// Lines handed to the CSV decoder at first for one record.
constexpr int RecordWindow = 2;

QChar FirstChar(const QString &AText, QChar ADefault)
{
    return AText.isEmpty() ? ADefault : AText.at(0);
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
    // How the number and date cells are read, from the same request values as Settings.
    Dataexchange::TCsvCellFormat Cells;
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
    // The message of a refused text, which names its place; empty for the code's own text.
    QString FailureText;
};

void TDBServerCore::ReadImportRequest(TCsvImport &AImport)
{
    TImportSettings &settings = AImport.Settings;
    settings.FieldSeparator = FirstChar(FRequest.GetString(KwCsvFieldSeparator), u',').toLatin1();
    settings.DecimalSeparator = FirstChar(FRequest.GetString(KwCsvDecimalSeparator), u',').toLatin1();
    settings.HasHeader = FRequest.Exists(KwCsvIncludesHeaders);
    AImport.Cells = Dataexchange::CsvCellFormat(settings.DecimalSeparator, FRequest.GetString(KwCsvDateFormat));
    settings.YearPosition = AImport.Cells.YearPosition;
    settings.MonthPosition = AImport.Cells.MonthPosition;
    settings.DayPosition = AImport.Cells.DayPosition;
    settings.YearLength = AImport.Cells.YearLength;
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
            AImport.FailureText =
                Dataexchange::ReadCsvCell(cell, property->GetKind(), AImport.TextLimits[static_cast<std::size_t>(i)],
                                          AImport.Cells, start + 1, AImport.Columns.at(i), text);
            if (!AImport.FailureText.isEmpty())
                return ecInvalidRequestParam;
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
