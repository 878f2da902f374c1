// The CSV import into a dictionary table (action 15).

#include "Dbservercore.h"

#include "DbservercoreDetail.h"
#include "Dbstoragecore.h"

#include "Dbappcommonsstrutils.h"
#include "bindings/Strconv.h"

#include <memory>

namespace Network {

namespace {

constexpr qsizetype MaxImportLines = 5001;
constexpr std::uint32_t MaxPropertyId = 4096;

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

// The cell as the property's kind reads it.
QString ConvertCell(const QString &ACell, std::int32_t AKind, const TDBServerCore::TImportSettings &ASettings)
{
    switch (AKind)
    {
    case pkDate:
        return CopyAt(ACell, ASettings.YearPosition, ASettings.YearLength) + QLatin1Char('-') +
               CopyAt(ACell, ASettings.MonthPosition, 2) + QLatin1Char('-') + CopyAt(ACell, ASettings.DayPosition, 2);
    case pkDouble:
    case pkCurrency:
    {
        QString value = ACell;
        value.replace(QChar::fromLatin1(ASettings.DecimalSeparator), QLatin1Char('.'));
        return value;
    }
    default:
        return ACell;
    }
}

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
    for (std::uint32_t c = 1; c <= MaxPropertyId; ++c)
        if (table->KeyColumns.Contains(c) && !columns.contains(c))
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
    for (std::uint32_t column : columns)
        indexes.push_back(prototype->IndexOfProperty(column));

    CommonContainer<TBasicDataObject> collected;
    const QChar separator = QChar::fromLatin1(settings.FieldSeparator);
    bool first = true;
    for (int position = 0; position < lines.size();)
    {
        const int start = position;
        QStringList cells;
        Strconv::CSVDecodeValues(lines, position, cells, separator);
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
            property->SetAsString(ConvertCell(cell, property->GetKind(), settings));
            OnImportColumnSet(object.get(), columns.at(i));
        }
        OnImportRecordEnd(object.get(), columns);

        bool repeated = false;
        for (TBasicDataObject *earlier : collected)
            if (earlier->IsDuplicateOf(object.get()))
            {
                repeated = true;
                break;
            }
        if (!repeated)
            collected.Add(object.release());
    }

    std::int32_t stored = 0;
    CatchCode(
        [&] {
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

            // The entries of the dictionary: through its directory table, or, for a table that
            // is its own dictionary, the table's records themselves.
            std::vector<std::uint32_t> entries;
            if (Dbstorage::TGlobalContainer *directory =
                    table->DirectoryTypeId != 0 ? storage->GetContainerByType(table->DirectoryTypeId) : nullptr)
            {
                const std::int32_t count = directory->Count();
                for (std::int32_t i = 0; i < count; ++i)
                {
                    TBasicDataObject *entry = directory->GetItem(i);
                    auto *reference =
                        entry != nullptr ? dynamic_cast<TUnsignedIntegerProperty *>(entry->GetProperty(0)) : nullptr;
                    if (reference == nullptr)
                        break;
                    entries.push_back(static_cast<std::uint32_t>(*reference));
                }
            }
            else if (table->DirectoryTypeId == 0)
                for (TBasicDataObject *record : table->Records)
                    entries.push_back(record->GetId());

            for (TBasicDataObject *object : collected)
            {
                std::vector<std::uint32_t> matches;
                for (std::uint32_t id : entries)
                {
                    if (table->FindById(id) == nullptr)
                        continue;
                    std::unique_ptr<TBasicDataObject> existing(CreateDataObject(type, false));
                    if (!existing)
                        continue;
                    existing->SetId(id);
                    storage->ReadObjectTree(existing.get());
                    if (object->IsDuplicateOf(existing.get()))
                        matches.push_back(id);
                }
                if (!matches.empty() && (mode == 3 || mode == 4))
                {
                    for (std::uint32_t id : matches)
                    {
                        std::unique_ptr<TBasicDataObject> existing(CreateDataObject(type, false));
                        existing->SetId(id);
                        storage->ReadObjectTree(existing.get());
                        existing->CopyValues(object);
                        TSmartColsRange all;
                        all << 0u;
                        existing->SetChangedColumns(all);
                        storage->UpdateObjectTree(existing.get());
                        ++stored;
                    }
                }
                else if (matches.empty() && (mode == 2 || mode == 4))
                {
                    storage->InsertObjectTree(object);
                    storage->AddToDictionary(object, &dictionary);
                    ++stored;
                }
            }
        },
        [&](std::uint32_t ACode) {
            WriteError(ACode);
            stored = -1;
        });
    if (stored >= 0)
        WriteResponse(QString::number(stored), true);
}

} // namespace Network
