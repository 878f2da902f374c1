#include "Dbstoragecore.h"

#include "DbstoragecoreDetail.h"
#include "HugePageHeap.h"
#include "NowSnapshot.h"
#include "UserDataFile.h"
#include "bindings/Strconv.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace Dbstorage {

using namespace Detail;

TStoreError::TStoreError(std::uint32_t ACode) : Code(ACode), FText("Record store error " + std::to_string(ACode))
{
}

// ---------------------------------------------------------------------------------------
// TGlobalContainer

TGlobalContainer::TGlobalContainer(std::int32_t ATypeId, TDBStorageCore *AStorage, const QByteArray &AName)
    : Storage(AStorage), TypeId(ATypeId), Name(AName)
{
}

TGlobalContainer::~TGlobalContainer()
{
    // The indexes point at the records: let them go first.
    IdIndex.Clear();
    MultiIndexes.Clear();
    Records.Clear();
}

std::int32_t TGlobalContainer::Count()
{
    return static_cast<std::int32_t>(Records.Count());
}

void TGlobalContainer::WriteHeader(QIODevice &AStream)
{
    const QByteArray &token = Storage->VersionSign;
    // A block with a token of another length could never be read back.
    if (token.size() != BlockTokenLength)
        throw Exception(QStringLiteral("The data version token must have %1 characters.").arg(BlockTokenLength));
    WriteExact(AStream, token.constData(), token.size());
    WriteUInt32(AStream, Records.Count());
    WriteUInt32(AStream, LastId);
}

void TGlobalContainer::WriteObjects(QIODevice &AStream)
{
    // Records go out a few bytes at a time; to a memory stream in large pieces.
    TRecordWriteScope collected(AStream);
    for (TBasicDataObject *record : Records)
        record->WriteToStream(AStream);
    collected.Finish();
}

void TGlobalContainer::ReadHeader(QIODevice &AStream, const QByteArray &AToken, TContainerInformation &AInformation)
{
    if (!Storage->CanReadContainer(Name, AToken))
        return;
    if (AStream.size() == 0)
        return;
    const qint64 remaining = Remaining(AStream);
    if (remaining >= 0 && remaining < BlockHeaderSize)
        RaiseCorrupted();
    const QByteArray token = ReadExact(AStream, BlockTokenLength);
    if (!IsKnownDataVersion(token))
        RaiseCorrupted();
    const std::uint32_t count = ReadUInt32(AStream);
    const std::uint32_t lastId = ReadUInt32(AStream);
    // Everything that sizes memory is checked before anything is allocated: ids lie in
    // 1..last id and are unique, and every record takes at least its 4-byte id. A table
    // whose last id is the index limit could never take another record.
    if (lastId >= MaxIndexSize || count > lastId)
        RaiseCorrupted();
    const qint64 left = Remaining(AStream);
    if (left >= 0 && static_cast<qint64>(count) > left / 4)
        RaiseCorrupted();

    Clear();
    LastId = lastId;
    AInformation.Token = token;
    AInformation.RecordCount = count;
    AInformation.LastId = lastId;
    if (&AInformation != &Information)
        Information = AInformation;
    // The id index grows with the ids actually read, not with the header's last id, so that
    // a short block cannot make every table claim hundreds of megabytes.
    IdIndex.Clear();
}

void TGlobalContainer::ReadObjects(QIODevice &AStream, const QByteArray &AToken, TContainerInformation &AInformation)
{
    if (!Storage->CanReadContainer(Name, AToken))
        return;
    // Records come a few bytes at a time; from a memory stream they are read in place.
    TRecordReadScope inPlace(AStream);
    // The stored values replace the default dates of the new records.
    const TNowSnapshot now;
    THugePageHeapScope heap;
    // The count is checked against the bytes left; a stream that cannot tell gets no more
    // room up front than a modest table needs.
    Records.Reserve(Remaining(AStream) >= 0 ? AInformation.RecordCount : std::min(AInformation.RecordCount, 65536u));
    for (std::uint32_t i = 0; i < AInformation.RecordCount; ++i) {
        std::unique_ptr<TBasicDataObject> record(CreateDataObject(static_cast<std::uint32_t>(TypeId), true));
        if (!record || record->GetType() != TypeId)
            RaiseCorrupted();
        try {
            record->ReadFromStream(AStream, AInformation.Token);
        } catch (const EReadError &) {
            RaiseCorrupted();
        }
        const std::uint32_t id = record->GetId();
        // Two records under one id would leave the first unreachable and undeletable.
        if (id == 0 || id > LastId || IdIndex.Get(id) != nullptr)
            RaiseCorrupted();
        try {
            IdIndex.Set(id, record.get());
            AddToMultiIndexes(record.get());
        } catch (const EMaxIndexSizeExceeded &) {
            RemoveFromMultiIndexes(record.get());
            IdIndex.Remove(id);
            RaiseCorrupted();
        }
        Records.Add(record.release());
        heap.Grown();
    }
}

TDataObjectsMultiIndex *TGlobalContainer::GetMultiIndex(std::int32_t AIndex)
{
    return AIndex >= 0 ? MultiIndexes.At(static_cast<std::uint32_t>(AIndex)) : nullptr;
}

std::int32_t TGlobalContainer::GetMultiIndexCount()
{
    return static_cast<std::int32_t>(MultiIndexes.Count());
}

bool TGlobalContainer::IndexedValue(TBasicDataObject *ARecord, std::int32_t AIndex, std::uint32_t &AValue)
{
    const std::int32_t propertyId = MultiIndexes[static_cast<std::uint32_t>(AIndex)]->GetPropertyId();
    if (FIndexedPositions.size() < MultiIndexes.Count())
        FIndexedPositions.resize(MultiIndexes.Count(), -1);
    // Records of one table share their class, so the position found once serves them all.
    std::int32_t &position = FIndexedPositions[static_cast<std::size_t>(AIndex)];
    TObjectProperty *property = position >= 0 ? ARecord->GetProperty(position) : nullptr;
    if (property == nullptr || property->GetId() != propertyId) {
        const std::int32_t found = ARecord->IndexOfProperty(static_cast<std::uint32_t>(propertyId));
        if (found < 0)
            return false;
        position = found;
        property = ARecord->GetProperty(found);
    }
    AValue = PropertyAsId(property);
    return true;
}

void TGlobalContainer::AddToMultiIndexes(TBasicDataObject *ARecord)
{
    const std::int32_t n = GetMultiIndexCount();
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        if (IndexedValue(ARecord, i, key))
            MultiIndexes[static_cast<std::uint32_t>(i)]->Add(key, ARecord);
    }
}

void TGlobalContainer::RemoveFromMultiIndexes(TBasicDataObject *ARecord)
{
    const std::int32_t n = GetMultiIndexCount();
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        if (IndexedValue(ARecord, i, key))
            MultiIndexes[static_cast<std::uint32_t>(i)]->Remove(key, ARecord);
    }
}

TGlobalContainer::TIndexPlaces TGlobalContainer::PlacesOf(TBasicDataObject *ARecord)
{
    const std::int32_t n = GetMultiIndexCount();
    TIndexPlaces places(static_cast<std::size_t>(n), -1);
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        if (IndexedValue(ARecord, i, key))
            places[static_cast<std::size_t>(i)] = MultiIndexes[static_cast<std::uint32_t>(i)]->PositionOf(key, ARecord);
    }
    return places;
}

void TGlobalContainer::RestoreToMultiIndexes(TBasicDataObject *ARecord, const TIndexPlaces &APlaces)
{
    const std::int32_t n = GetMultiIndexCount();
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        const std::int64_t place = static_cast<std::size_t>(i) < APlaces.size() ? APlaces[i] : -1;
        if (place >= 0 && IndexedValue(ARecord, i, key))
            MultiIndexes[static_cast<std::uint32_t>(i)]->InsertAt(key, place, ARecord);
    }
}

TGlobalContainer::TIndexKeys TGlobalContainer::KeysOf(TBasicDataObject *ARecord)
{
    const std::int32_t n = GetMultiIndexCount();
    TIndexKeys keys(static_cast<std::size_t>(n), -1);
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        if (IndexedValue(ARecord, i, key))
            keys[static_cast<std::size_t>(i)] = key;
    }
    return keys;
}

void TGlobalContainer::Reindex(TBasicDataObject *ARecord, const TIndexKeys &AFormerKeys, const TIndexPlaces &APlaces)
{
    const std::int32_t n = GetMultiIndexCount();
    // A record is in all of its indexes or in none.
    auto removeOnError = qScopeGuard([this, ARecord] { RemoveFromMultiIndexes(ARecord); });
    for (std::int32_t done = 0; done < n; ++done) {
        std::uint32_t key = 0;
        if (!IndexedValue(ARecord, done, key))
            continue;
        const auto i = static_cast<std::size_t>(done);
        TDataObjectsMultiIndex *index = MultiIndexes[static_cast<std::uint32_t>(done)];
        if (i < AFormerKeys.size() && AFormerKeys[i] == key && i < APlaces.size() && APlaces[i] >= 0)
            index->InsertAt(key, APlaces[i], ARecord);
        else
            index->Add(key, ARecord);
    }
    removeOnError.dismiss();
}

TSimpleIndex<TBasicDataObject> &TGlobalContainer::GetIdIndex()
{
    return IdIndex;
}

TContainerInformation &TGlobalContainer::GetInformation()
{
    return Information;
}

void TGlobalContainer::RaiseCorrupted()
{
    throw ECorruptedStorage();
}

void TGlobalContainer::WriteToStream(QIODevice &AStream)
{
    WriteHeader(AStream);
    WriteObjects(AStream);
}

void TGlobalContainer::ReadFromStream(QIODevice &AStream, const QByteArray &AArchiveToken)
{
    if (!Storage->CanReadContainer(Name, AArchiveToken))
        return;
    if (AStream.size() == 0)
        return;
    ReadHeader(AStream, AArchiveToken, Information);
    ReadObjects(AStream, AArchiveToken, Information);
}

void TGlobalContainer::LoadFromResource(std::uint16_t AResourceId, bool AAppend)
{
    QFile resource(QStringLiteral(":/rcdata/%1").arg(AResourceId));
    if (!resource.open(QIODevice::ReadOnly))
        return;
    LoadFromText(resource.readAll(), AAppend);
}

void TGlobalContainer::LoadFromText(const QByteArray &AText, bool AAppend)
{
    if (AText.size() < 3)
        return;
    Clear();
    LastId = 0;

    // The byte-order mark is skipped unchecked; a lone CR or LF ends a line as CR LF does.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = QString::fromUtf8(AText.constData() + 3, AText.size() - 3).split(lineBreak);
    QStringList values;
    int index = 0;
    while (index < lines.size()) {
        const int start = index;
        // The decoder leaves the index on the line after the record.
        Strconv::CSVDecodeValues(lines, index, values, u',');
        if (index <= start)
            index = start + 1;
        if (values.isEmpty() || (values.size() == 1 && values.first().isEmpty()))
            continue;

        std::unique_ptr<TBasicDataObject> record(CreateDataObject(static_cast<std::uint32_t>(TypeId), true));
        if (!record || record->GetType() != TypeId)
            return;
        qsizetype next = 0;
        std::uint32_t id = 0;
        if (!AAppend)
            id = static_cast<std::uint32_t>(TolerantStrToInt(values[next++]));
        const std::int32_t properties = record->GetPropertyCount();
        for (std::int32_t k = 0; k < properties && next < values.size(); ++k)
            record->GetProperty(k)->SetAsString(values[next++]);

        if (AAppend) {
            Insert(record.get());
            record.release();
            continue;
        }
        record->SetId(id);
        IdIndex.Set(id, record.get());
        {
            auto removeOnError = qScopeGuard([&] {
                RemoveFromMultiIndexes(record.get());
                IdIndex.Remove(id);
            });
            AddToMultiIndexes(record.get());
            removeOnError.dismiss();
        }
        Records.Add(record.release());
        LastId = std::max(LastId, id);
    }
}

void TGlobalContainer::SaveToFile()
{
    const QString fileName = QString::fromUtf8(FileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QBuffer block;
    block.open(QIODevice::ReadWrite);
    WriteToStream(block);
    QSaveFile file(fileName);
    CreateUserDataFile(file);
    CommitUserDataFile(file, block.data());
}

void TGlobalContainer::LoadFromFile()
{
    const QString fileName = QString::fromUtf8(FileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QBuffer block;
    block.setData(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    block.open(QIODevice::ReadOnly);
    // Read into a fresh table first, so that a damaged file leaves this one as it was.
    TGlobalContainer fresh(TypeId, Storage, Name);
    for (TDataObjectsMultiIndex *index : MultiIndexes)
        fresh.AddMultiIndex(index->GetPropertyId());
    fresh.ReadFromStream(block, QByteArray());
    if (fresh.Information.Token.isEmpty())
        return;
    TakeOver(fresh);
}

void TGlobalContainer::TakeOver(TGlobalContainer &AOther)
{
    Clear();
    std::vector<TBasicDataObject *> records(AOther.Records.begin(), AOther.Records.end());
    AOther.IdIndex.Clear();
    for (TDataObjectsMultiIndex *index : AOther.MultiIndexes)
        index->Clear();
    AOther.Records.SetOwnsObjects(false);
    AOther.Records.Clear();
    AOther.Records.SetOwnsObjects(true);
    for (TBasicDataObject *record : records) {
        Records.Add(record);
        IdIndex.Set(record->GetId(), record);
        AddToMultiIndexes(record);
    }
    LastId = AOther.LastId;
    Information = AOther.Information;
}

std::uint32_t TGlobalContainer::NextId()
{
    return LastId + 1;
}

TBasicDataObject *TGlobalContainer::Detach(std::int32_t APosition)
{
    TBasicDataObject *record = APosition >= 0 ? Records.At(static_cast<std::uint32_t>(APosition)) : nullptr;
    if (record == nullptr)
        return nullptr;
    if (IdIndex.Get(record->GetId()) == record)
        IdIndex.Remove(record->GetId());
    RemoveFromMultiIndexes(record);
    Records.ExtractAt(static_cast<std::uint32_t>(APosition));
    return record;
}

void TGlobalContainer::Reattach(TBasicDataObject *ARecord, std::int32_t APosition, const TIndexPlaces &APlaces)
{
    Records.Insert(ARecord, static_cast<std::uint32_t>(std::max(APosition, 0)));
    IdIndex.Set(ARecord->GetId(), ARecord);
    RestoreToMultiIndexes(ARecord, APlaces);
}

std::int32_t TGlobalContainer::IndexOfRecord(TBasicDataObject *ARecord)
{
    // Recent records are the likeliest to go; look from the back.
    const auto first = Records.begin();
    for (auto it = Records.end(); it != first;) {
        --it;
        if (*it == ARecord)
            return static_cast<std::int32_t>(it - first);
    }
    return -1;
}

void TGlobalContainer::Delete(std::int32_t APosition)
{
    delete Detach(APosition);
}

void TGlobalContainer::Remove(TBasicDataObject *ARecord)
{
    const std::int32_t position = IndexOfRecord(ARecord);
    if (position >= 0)
        Delete(position);
}

void TGlobalContainer::Insert(TBasicDataObject *ARecord)
{
    if (ARecord == nullptr || ARecord->GetType() != TypeId)
        return;
    const std::uint32_t id = LastId + 1;
    IdIndex.Set(id, ARecord);
    const std::uint32_t formerId = ARecord->GetId();
    ARecord->SetId(id);
    {
        // On failure the table stays as it was; the record goes back to the caller.
        auto undoOnError = qScopeGuard([&] {
            RemoveFromMultiIndexes(ARecord);
            IdIndex.Remove(id);
            ARecord->SetId(formerId);
        });
        AddToMultiIndexes(ARecord);
        undoOnError.dismiss();
    }
    LastId = id;
    Records.Add(ARecord);
}

TBasicDataObject *TGlobalContainer::FindById(std::uint32_t AId)
{
    return IdIndex.Get(AId);
}

void TGlobalContainer::Clear()
{
    // All records at once: the same end state as deleting them one by one from the front,
    // without moving the rest of the list for each.
    IdIndex.ClearEntries();
    for (TDataObjectsMultiIndex *index : MultiIndexes)
        index->Clear();
    Records.Clear();
}

void TGlobalContainer::AddMultiIndex(std::int32_t APropertyId)
{
    if (GetMultiIndexByProperty(APropertyId) != nullptr)
        return;
    MultiIndexes.Add(new TDataObjectsMultiIndex(APropertyId));
    FIndexedPositions.resize(MultiIndexes.Count(), -1);
}

TDataObjectsMultiIndex *TGlobalContainer::GetMultiIndexByProperty(std::int32_t APropertyId)
{
    for (TDataObjectsMultiIndex *index : MultiIndexes)
        if (index->GetPropertyId() == APropertyId)
            return index;
    return nullptr;
}

TBasicDataObject *TGlobalContainer::GetItem(std::int32_t AIndex)
{
    return AIndex >= 0 ? Records.At(static_cast<std::uint32_t>(AIndex)) : nullptr;
}

} // namespace Dbstorage
