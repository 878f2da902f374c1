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
#include <cerrno>
#include <memory>

namespace Dbstorage {

using namespace Detail;

TStoreError::TStoreError(std::uint32_t ACode) : Code(ACode), FText("Record store error " + std::to_string(ACode))
{
}

// ---------------------------------------------------------------------------------------
// TRecordList

TRecordList::~TRecordList()
{
    Clear();
}

TBasicDataObject *TRecordList::At(std::uint32_t AIndex)
{
    return AIndex < FSlots.size() ? ObjectOf(FSlots[AIndex]) : nullptr;
}

TBasicDataObject *TRecordList::ObjectOf(TStoredRecord *ASlot)
{
    if (ASlot == nullptr)
        return nullptr;
    if (ASlot->Object == nullptr)
        ASlot->Object = FTable.MakeObject(ASlot->Bytes, ASlot->Size);
    return ASlot->Object;
}

TStoredRecord *TRecordList::SlotOf(TBasicDataObject *AObject)
{
    if (AObject == nullptr)
        return nullptr;
    TStoredRecord *slot = FTable.IdIndex.Get(AObject->GetId());
    if (slot != nullptr && slot->Object == AObject)
        return slot;
    for (auto it = FSlots.rbegin(); it != FSlots.rend(); ++it)
        if ((*it)->Object == AObject)
            return *it;
    return nullptr;
}

std::int32_t TRecordList::IndexOf(const TStoredRecord *ASlot) const
{
    // Recent records are the likeliest to go; look from the back.
    for (std::size_t i = FSlots.size(); i-- > 0;)
        if (FSlots[i] == ASlot)
            return static_cast<std::int32_t>(i);
    return -1;
}

TStoredRecord *TRecordList::NewSlot()
{
    if (!FFree.empty()) {
        TStoredRecord *slot = FFree.back();
        FFree.pop_back();
        return slot;
    }
    return &FPool.emplace_back();
}

void TRecordList::FreeSlot(TStoredRecord *ASlot)
{
    delete ASlot->Object;
    *ASlot = TStoredRecord();
    FFree.push_back(ASlot);
}

TStoredRecord *TRecordList::Add(TBasicDataObject *AObject)
{
    return Insert(AObject, Count());
}

TStoredRecord *TRecordList::Insert(TBasicDataObject *AObject, std::uint32_t AIndex)
{
    TStoredRecord *slot = NewSlot();
    slot->Id = AObject->GetId();
    slot->Object = AObject;
    try {
        FSlots.insert(FSlots.begin() + std::min<std::size_t>(AIndex, FSlots.size()), slot);
    } catch (...) {
        slot->Object = nullptr;
        FreeSlot(slot);
        throw;
    }
    return slot;
}

TStoredRecord *TRecordList::AddStored(std::uint32_t AId, const char *ABytes, std::uint32_t ASize)
{
    TStoredRecord *slot = NewSlot();
    slot->Id = AId;
    slot->Bytes = ABytes;
    slot->Size = ASize;
    try {
        FSlots.push_back(slot);
    } catch (...) {
        FreeSlot(slot);
        throw;
    }
    return slot;
}

void TRecordList::KeepBytes(const QByteArray &ABytes)
{
    for (const QByteArray &kept : FBuffers)
        if (kept.constData() == ABytes.constData())
            return;
    FBuffers.push_back(ABytes);
}

void TRecordList::KeepBytesOf(const TRecordList &AOther)
{
    for (const QByteArray &bytes : AOther.FBuffers)
        KeepBytes(bytes);
}

TBasicDataObject *TRecordList::ExtractAt(std::uint32_t AIndex)
{
    if (AIndex >= FSlots.size())
        return nullptr;
    TStoredRecord *slot = FSlots[AIndex];
    TBasicDataObject *object = ObjectOf(slot);
    FSlots.erase(FSlots.begin() + AIndex);
    slot->Object = nullptr;
    FreeSlot(slot);
    return object;
}

void TRecordList::DeleteAt(std::uint32_t AIndex)
{
    if (AIndex >= FSlots.size())
        return;
    TStoredRecord *slot = FSlots[AIndex];
    FSlots.erase(FSlots.begin() + AIndex);
    FreeSlot(slot);
}

void TRecordList::Clear()
{
    for (TStoredRecord *slot : FSlots)
        delete slot->Object;
    FSlots.clear();
    FSlots.shrink_to_fit();
    FPool.clear();
    FFree.clear();
    FBuffers.clear();
}

void TRecordList::TakeOver(TRecordList &AOther)
{
    Clear();
    FSlots.swap(AOther.FSlots);
    FPool.swap(AOther.FPool);
    FFree.swap(AOther.FFree);
    FBuffers.swap(AOther.FBuffers);
}

void TRecordList::WriteTo(QIODevice &AStream, const TUnstorable &AUnstorable)
{
    // Only records edited since the file was read have objects, and only their values are
    // checked; the others go out as they came in, which the reader took.
    const TStoredValuesCheck check;
    for (TStoredRecord *slot : FSlots) {
        if (slot->Object != nullptr) {
            try {
                slot->Object->WriteToStream(AStream);
            } catch (const EUnstorableProperty &e) {
                AUnstorable(slot->Object, *e.Property);
                throw;
            }
        } else {
            TRecordWriteScope::Write(AStream, slot->Bytes, slot->Size);
        }
    }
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

TBasicDataObject *TGlobalContainer::MakeObject(const char *ABytes, std::uint32_t ASize)
{
    std::unique_ptr<TBasicDataObject> object(CreateDataObject(static_cast<std::uint32_t>(TypeId), true));
    if (!object)
        RaiseCorrupted();
    if (!FReader)
        FReader = std::make_unique<QBuffer>();
    {
        TRecordReadScope inPlace(*FReader, ABytes, ASize, false);
        object->ReadFromStream(*FReader, Storage->VersionSign);
    }
    return object.release();
}

TBasicDataObject *TGlobalContainer::Peek(TStoredRecord *ASlot)
{
    if (ASlot == nullptr)
        return nullptr;
    if (ASlot->Object != nullptr)
        return ASlot->Object;
    // A record of the current version sets every stored value of the object it is read into.
    if (!FPeek) {
        FPeek.reset(CreateDataObject(static_cast<std::uint32_t>(TypeId), true));
        if (!FPeek)
            RaiseCorrupted();
    }
    if (!FReader)
        FReader = std::make_unique<QBuffer>();
    {
        TRecordReadScope inPlace(*FReader, ASlot->Bytes, ASlot->Size, true);
        FPeek->ReadFromStream(*FReader, Storage->VersionSign);
    }
    return FPeek.get();
}

bool TGlobalContainer::ReadInto(std::uint32_t AId, TBasicDataObject *AObject)
{
    TStoredRecord *slot = IdIndex.Get(AId);
    if (slot == nullptr)
        return false;
    if (slot->Object != nullptr) {
        AObject->CopyPropertiesFrom(slot->Object, false, true);
        return true;
    }
    // Copied from an object of its own, so that the texts AObject keeps are its own too.
    const std::unique_ptr<TBasicDataObject> record(MakeObject(slot->Bytes, slot->Size));
    AObject->CopyPropertiesFrom(record.get(), false, true);
    return true;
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
    Records.WriteTo(AStream, [this](TBasicDataObject *ARecord, const TObjectProperty &AProperty) {
        const QString text = Storage != nullptr ? Storage->UnstorableValueText(ARecord, AProperty) : AProperty.AsString();
        throw EUnstorableValue(text, TypeId, ARecord->GetId(), AProperty.GetId());
    });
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
    // The records are read beside the table and join it only once every one of them was
    // read: a damaged block leaves none behind, least of all one whose bytes went with the
    // stream.
    const std::unique_ptr<TGlobalContainer> read = Sibling();
    read->LastId = LastId;
    read->ReadRecords(AStream, AInformation, Records.Count() > 0 ? this : nullptr);
    if (Records.Count() == 0) {
        SwapRecords(*read);
        return;
    }
    // Added to records already there: taken out again should one of them fail.
    const std::uint32_t before = Records.Count();
    auto removeOnError = qScopeGuard([&] {
        while (Records.Count() > before)
            Delete(static_cast<std::int32_t>(Records.Count()) - 1);
    });
    CopyRecordsOf(*read);
    removeOnError.dismiss();
}

void TGlobalContainer::ReadRecords(QIODevice &AStream, const TContainerInformation &AInformation,
                                   const TGlobalContainer *AExisting)
{
    // Every record is read once into one object, which checks it and gives the index
    // values, and written back as a save would write it. The record keeps those bytes: in
    // place in the stream's own memory when they are the same, as they are for a record
    // of the current version, and in a copy otherwise.
    auto *buffer = qobject_cast<QBuffer *>(&AStream);
    QByteArray source = buffer != nullptr && !buffer->isSequential() ? buffer->data() : QByteArray();
    // Bytes the array does not own (raw data) could go before the table does.
    const bool inMemory = source.data_ptr().d_ptr() != nullptr;
    QByteArray copies;
    std::vector<std::pair<TStoredRecord *, qsizetype>> copied;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // The stored values replace the default dates of the new records.
    const TNowSnapshot now;
    THugePageHeapScope heap;
    // A record of the current version sets every stored value, so one object serves them
    // all; one of an earlier version lacks columns, which must keep their defaults.
    const bool reuse = AInformation.Token == Storage->VersionSign;
    std::unique_ptr<TBasicDataObject> record;
    // The count is checked against the bytes left; a stream that cannot tell gets no more
    // room up front than a modest table needs.
    Records.Reserve(Remaining(AStream) >= 0 ? AInformation.RecordCount : std::min(AInformation.RecordCount, 65536u));
    {
        // The objects only check and measure the records: their texts may stay in the stream.
        TRecordReadScope inPlace(AStream, true);
        TRecordWriteScope collected(sink);
        for (std::uint32_t i = 0; i < AInformation.RecordCount; ++i) {
            if (!record || !reuse) {
                record.reset(CreateDataObject(static_cast<std::uint32_t>(TypeId), true));
                if (!record || record->GetType() != TypeId)
                    RaiseCorrupted();
            }
            const qint64 start = TRecordReadScope::Position(AStream);
            try {
                record->ReadFromStream(AStream, AInformation.Token);
            } catch (const EReadError &) {
                RaiseCorrupted();
            }
            const qint64 end = TRecordReadScope::Position(AStream);
            const std::uint32_t id = record->GetId();
            // Two records under one id would leave the first unreachable and undeletable.
            if (id == 0 || id > LastId || IdIndex.Get(id) != nullptr
                || (AExisting != nullptr && AExisting->IdIndex.Get(id) != nullptr))
                RaiseCorrupted();

            record->WriteToStream(sink);
            // A record too large for the scope went on to the device in part.
            QByteArray large;
            if (sink.pos() > 0) {
                large = sink.buffer() + collected.Pending();
                sink.buffer().resize(0);
                sink.seek(0);
            }
            const QByteArray &written = large.isNull() ? collected.Pending() : large;
            const bool same = inMemory && start >= 0 && end - start == written.size()
                              && std::memcmp(source.constData() + start, written.constData(),
                                             static_cast<std::size_t>(written.size()))
                                     == 0;
            TStoredRecord *slot = nullptr;
            if (same)
                slot = Records.AddStored(id, source.constData() + start, static_cast<std::uint32_t>(written.size()));
            else {
                // Pointed at once the copies stop growing.
                slot = Records.AddStored(id, nullptr, static_cast<std::uint32_t>(written.size()));
                copied.emplace_back(slot, copies.size());
                copies.append(written);
            }
            collected.DropPending();
            heap.Grown();
            try {
                IdIndex.Set(id, slot);
                AddToMultiIndexes(slot, record.get());
            } catch (const EMaxIndexSizeExceeded &) {
                RaiseCorrupted();
            }
        }
    }
    if (inMemory)
        Records.KeepBytes(source);
    if (!copied.empty()) {
        copies.squeeze();
        Records.KeepBytes(copies);
        for (const auto &[slot, offset] : copied)
            slot->Bytes = copies.constData() + offset;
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

void TGlobalContainer::AddToMultiIndexes(TStoredRecord *ASlot, TBasicDataObject *AValues)
{
    const std::int32_t n = GetMultiIndexCount();
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        if (IndexedValue(AValues, i, key))
            MultiIndexes[static_cast<std::uint32_t>(i)]->Add(key, ASlot);
    }
}

void TGlobalContainer::AddToMultiIndexes(TStoredRecord *ASlot)
{
    if (ASlot != nullptr && GetMultiIndexCount() > 0)
        AddToMultiIndexes(ASlot, Records.ObjectOf(ASlot));
}

void TGlobalContainer::RemoveFromMultiIndexes(TStoredRecord *ASlot)
{
    const std::int32_t n = GetMultiIndexCount();
    if (ASlot == nullptr || n == 0)
        return;
    TBasicDataObject *values = Records.ObjectOf(ASlot);
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        if (IndexedValue(values, i, key))
            MultiIndexes[static_cast<std::uint32_t>(i)]->Remove(key, ASlot);
    }
}

void TGlobalContainer::AddToMultiIndexes(TBasicDataObject *ARecord)
{
    AddToMultiIndexes(Records.SlotOf(ARecord));
}

void TGlobalContainer::RemoveFromMultiIndexes(TBasicDataObject *ARecord)
{
    RemoveFromMultiIndexes(Records.SlotOf(ARecord));
}

TGlobalContainer::TIndexPlaces TGlobalContainer::PlacesOf(TBasicDataObject *ARecord)
{
    const std::int32_t n = GetMultiIndexCount();
    TIndexPlaces places(static_cast<std::size_t>(n), -1);
    TStoredRecord *slot = Records.SlotOf(ARecord);
    if (slot == nullptr)
        return places;
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        if (IndexedValue(ARecord, i, key))
            places[static_cast<std::size_t>(i)] = MultiIndexes[static_cast<std::uint32_t>(i)]->PositionOf(key, slot);
    }
    return places;
}

void TGlobalContainer::RestoreToMultiIndexes(TBasicDataObject *ARecord, const TIndexPlaces &APlaces)
{
    const std::int32_t n = GetMultiIndexCount();
    TStoredRecord *slot = Records.SlotOf(ARecord);
    if (slot == nullptr)
        return;
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key = 0;
        const std::int64_t place = static_cast<std::size_t>(i) < APlaces.size() ? APlaces[i] : -1;
        if (place >= 0 && IndexedValue(ARecord, i, key))
            MultiIndexes[static_cast<std::uint32_t>(i)]->InsertAt(key, place, slot);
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
    TStoredRecord *slot = Records.SlotOf(ARecord);
    if (slot == nullptr)
        return;
    // A record is in all of its indexes or in none.
    auto removeOnError = qScopeGuard([this, slot] { RemoveFromMultiIndexes(slot); });
    for (std::int32_t done = 0; done < n; ++done) {
        std::uint32_t key = 0;
        if (!IndexedValue(ARecord, done, key))
            continue;
        const auto i = static_cast<std::size_t>(done);
        TDataObjectsMultiIndex *index = MultiIndexes[static_cast<std::uint32_t>(done)];
        if (i < AFormerKeys.size() && AFormerKeys[i] == key && i < APlaces.size() && APlaces[i] >= 0)
            index->InsertAt(key, APlaces[i], slot);
        else
            index->Add(key, slot);
    }
    removeOnError.dismiss();
}

TSimpleIndex<TStoredRecord> &TGlobalContainer::GetIdIndex()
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
    // Read into a scratch table first, so that a damaged block leaves this one as it was.
    const std::unique_ptr<TGlobalContainer> read = Sibling();
    read->ReadHeader(AStream, AArchiveToken, read->Information);
    read->ReadObjects(AStream, AArchiveToken, read->Information);
    TakeOver(*read);
}

std::unique_ptr<TGlobalContainer> TGlobalContainer::Sibling()
{
    auto sibling = std::make_unique<TGlobalContainer>(TypeId, Storage, Name);
    for (TDataObjectsMultiIndex *index : MultiIndexes)
        sibling->AddMultiIndex(index->GetPropertyId());
    return sibling;
}

bool TGlobalContainer::SameIndexesAs(TGlobalContainer &AOther)
{
    if (AOther.MultiIndexes.Count() != MultiIndexes.Count())
        return false;
    for (std::uint32_t i = 0; i < MultiIndexes.Count(); ++i)
        if (AOther.MultiIndexes[i]->GetPropertyId() != MultiIndexes[i]->GetPropertyId())
            return false;
    return true;
}

void TGlobalContainer::SwapRecords(TGlobalContainer &AOther) noexcept
{
    // The slots stay where they are, so the index entries that point at them stay right.
    Clear();
    Records.TakeOver(AOther.Records);
    IdIndex.Swap(AOther.IdIndex);
    for (std::uint32_t i = 0; i < MultiIndexes.Count(); ++i)
        MultiIndexes[i]->Swap(*AOther.MultiIndexes[i]);
    AOther.Clear();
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
        TStoredRecord *slot = Records.Add(record.get());
        TBasicDataObject *added = record.release();
        {
            auto removeOnError = qScopeGuard([&] {
                RemoveFromMultiIndexes(slot);
                if (IdIndex.Get(id) == slot)
                    IdIndex.Remove(id);
                Records.DeleteAt(static_cast<std::uint32_t>(Records.IndexOf(slot)));
            });
            IdIndex.Set(id, slot);
            AddToMultiIndexes(slot, added);
            removeOnError.dismiss();
        }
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
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(FileReadErrorText(fileName, errno, true));
    QBuffer block;
    errno = 0;
    block.setData(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw Exception(FileReadErrorText(fileName, errno, false));
    block.open(QIODevice::ReadOnly);
    // A damaged file leaves the table as it was.
    ReadFromStream(block, QByteArray());
}

void TGlobalContainer::TakeOver(TGlobalContainer &AOther)
{
    if (SameIndexesAs(AOther)) {
        SwapRecords(AOther);
        LastId = AOther.LastId;
        Information = AOther.Information;
        return;
    }
    Clear();
    AOther.IdIndex.Clear();
    for (TDataObjectsMultiIndex *index : AOther.MultiIndexes)
        index->Clear();
    Records.TakeOver(AOther.Records);
    for (std::uint32_t i = 0; i < Records.Count(); ++i) {
        TStoredRecord *slot = Records.SlotAt(i);
        IdIndex.Set(slot->Id, slot);
        AddToMultiIndexes(slot, Peek(slot));
    }
    LastId = AOther.LastId;
    Information = AOther.Information;
}

void TGlobalContainer::CopyRecordsOf(TGlobalContainer &ASource)
{
    Records.KeepBytesOf(ASource.Records);
    for (std::uint32_t i = 0; i < ASource.Records.Count(); ++i) {
        const TStoredRecord *source = ASource.Records.SlotAt(i);
        TStoredRecord *slot = nullptr;
        if (source->Object == nullptr)
            slot = Records.AddStored(source->Id, source->Bytes, source->Size);
        else {
            std::unique_ptr<TBasicDataObject> clone(CreateDataObject(static_cast<std::uint32_t>(TypeId), true));
            if (!clone || clone->GetType() != TypeId)
                throw TStoreError(ecUnknownObjectType);
            clone->CopyPropertiesFrom(source->Object, false, true);
            clone->SetId(source->Id);
            slot = Records.Add(clone.release());
        }
        IdIndex.Set(slot->Id, slot);
        AddToMultiIndexes(slot, Peek(slot));
    }
}

std::uint32_t TGlobalContainer::NextId()
{
    return LastId + 1;
}

TBasicDataObject *TGlobalContainer::Detach(std::int32_t APosition)
{
    TStoredRecord *slot = APosition >= 0 ? Records.SlotAt(static_cast<std::uint32_t>(APosition)) : nullptr;
    if (slot == nullptr)
        return nullptr;
    RemoveFromMultiIndexes(slot);
    if (IdIndex.Get(slot->Id) == slot)
        IdIndex.Remove(slot->Id);
    return Records.ExtractAt(static_cast<std::uint32_t>(APosition));
}

void TGlobalContainer::Reattach(TBasicDataObject *ARecord, std::int32_t APosition, const TIndexPlaces &APlaces)
{
    TStoredRecord *slot = Records.Insert(ARecord, static_cast<std::uint32_t>(std::max(APosition, 0)));
    IdIndex.Set(ARecord->GetId(), slot);
    RestoreToMultiIndexes(ARecord, APlaces);
}

std::int32_t TGlobalContainer::IndexOfRecord(TBasicDataObject *ARecord)
{
    return Records.IndexOf(Records.SlotOf(ARecord));
}

void TGlobalContainer::Delete(std::int32_t APosition)
{
    TStoredRecord *slot = APosition >= 0 ? Records.SlotAt(static_cast<std::uint32_t>(APosition)) : nullptr;
    if (slot == nullptr)
        return;
    RemoveFromMultiIndexes(slot);
    if (IdIndex.Get(slot->Id) == slot)
        IdIndex.Remove(slot->Id);
    Records.DeleteAt(static_cast<std::uint32_t>(APosition));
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
    const std::uint32_t formerId = ARecord->GetId();
    ARecord->SetId(id);
    TStoredRecord *slot = nullptr;
    {
        // On failure the table stays as it was; the record goes back to the caller.
        auto undoOnError = qScopeGuard([&] {
            if (slot != nullptr) {
                RemoveFromMultiIndexes(slot);
                if (IdIndex.Get(id) == slot)
                    IdIndex.Remove(id);
                slot->Object = nullptr;
                Records.DeleteAt(static_cast<std::uint32_t>(Records.IndexOf(slot)));
            }
            ARecord->SetId(formerId);
        });
        slot = Records.Add(ARecord);
        IdIndex.Set(id, slot);
        AddToMultiIndexes(slot, ARecord);
        undoOnError.dismiss();
    }
    LastId = id;
}

TBasicDataObject *TGlobalContainer::FindById(std::uint32_t AId)
{
    return Records.ObjectOf(IdIndex.Get(AId));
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
