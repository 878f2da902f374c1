#pragma once

// The two lookups of the record store: a vector indexed directly by an id, and a map from
// the value of one unsigned property to the records holding it. Both refuse ids and keys
// above one fixed limit and grow their vector in steps of 1000 entries. An id or key far
// beyond what the entries held justify goes to a small hash map instead, so that the memory
// follows the entries and not the largest value (a damaged or hostile archive can hold one
// record with an id in the tens of millions).

#include "base/Exception.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Dbstorage {

// The largest id or key an index accepts (hexadecimal 3200000).
constexpr std::uint32_t MaxIndexSize = 52428800;
constexpr std::size_t IndexGrowthStep = 1000;

class EMaxIndexSizeExceeded : public Exception
{
public:
    EMaxIndexSizeExceeded() : Exception(QStringLiteral("Max index size (%1) exceeded.").arg(MaxIndexSize)) {}
};

namespace Detail {
// The vector's new size when AKey must fit: the old size plus whole steps of 1000.
inline std::size_t GrownSize(std::size_t ASize, std::uint32_t AKey)
{
    const std::size_t need = static_cast<std::size_t>(AKey) + 1 - ASize;
    return ASize + (need + IndexGrowthStep - 1) / IndexGrowthStep * IndexGrowthStep;
}

// Whether the vector may grow to ANewSize entries while it holds AUsed of them: always up to
// a fixed size, beyond it while at least one entry in eight would be used.
constexpr std::size_t DenseIndexFloor = 65536;
inline bool MayGrowTo(std::size_t ANewSize, std::size_t AUsed)
{
    return ANewSize <= DenseIndexFloor || ANewSize / 8 <= AUsed + 1;
}
} // namespace Detail

// Id -> item; a null entry means no item has that id. Does not own the items.
template <class T>
class TSimpleIndex
{
public:
    TSimpleIndex() = default;
    TSimpleIndex(const TSimpleIndex &) = delete;
    TSimpleIndex &operator=(const TSimpleIndex &) = delete;
    virtual ~TSimpleIndex() = default;

    virtual T *Get(std::uint32_t AId) const
    {
        if (AId < Entries.size())
            return Entries[AId];
        if (Far.empty())
            return nullptr;
        const auto found = Far.find(AId);
        return found != Far.end() ? found->second : nullptr;
    }
    virtual void Set(std::uint32_t AId, T *AItem)
    {
        if (AId > MaxIndexSize)
            throw EMaxIndexSizeExceeded();
        if (AId >= Entries.size()) {
            const std::size_t size = Detail::GrownSize(Entries.size(), AId);
            if (!Detail::MayGrowTo(size, FUsed + Far.size())) {
                if (AItem != nullptr)
                    Far[AId] = AItem;
                else
                    Far.erase(AId);
                return;
            }
            Entries.resize(size, nullptr);
            // Entries the vector now covers move into it.
            for (auto it = Far.begin(); it != Far.end();)
                if (it->first < Entries.size()) {
                    Entries[it->first] = it->second;
                    ++FUsed;
                    it = Far.erase(it);
                } else
                    ++it;
        }
        T *&entry = Entries[AId];
        if (entry == nullptr && AItem != nullptr)
            ++FUsed;
        else if (entry != nullptr && AItem == nullptr)
            --FUsed;
        entry = AItem;
    }
    virtual void Remove(std::uint32_t AId)
    {
        if (AId < Entries.size()) {
            if (Entries[AId] != nullptr)
                --FUsed;
            Entries[AId] = nullptr;
        } else
            Far.erase(AId);
    }
    virtual void Clear()
    {
        Entries.clear();
        Entries.shrink_to_fit();
        Far.clear();
        FUsed = 0;
    }
    // Empties every entry and keeps the vector's size.
    void ClearEntries()
    {
        std::fill(Entries.begin(), Entries.end(), nullptr);
        Far.clear();
        FUsed = 0;
    }
    virtual void Resize(std::size_t ASize)
    {
        for (std::size_t i = ASize; i < Entries.size(); ++i)
            if (Entries[i] != nullptr)
                --FUsed;
        Entries.resize(ASize, nullptr);
    }

    // The entries of the vector; ids beyond it that it would not grow to are kept apart.
    std::size_t Size() const { return Entries.size(); }
    // Exchanges every entry with AOther.
    void Swap(TSimpleIndex &AOther) noexcept
    {
        Entries.swap(AOther.Entries);
        Far.swap(AOther.Far);
        std::swap(FUsed, AOther.FUsed);
    }

    std::vector<T *> Entries;

private:
    std::unordered_map<std::uint32_t, T *> Far;
    std::size_t FUsed = 0;
};

// Key (the value of one unsigned property) -> the records holding it, in the order they
// were added. Owns its buckets, not the records.
template <class T>
class TMultiIndex
{
public:
    using TBucket = std::vector<T *>;

    explicit TMultiIndex(std::int32_t APropertyId) : PropertyId(APropertyId) {}
    TMultiIndex(const TMultiIndex &) = delete;
    TMultiIndex &operator=(const TMultiIndex &) = delete;
    virtual ~TMultiIndex() { TMultiIndex::Clear(); }

    virtual T *Get(std::uint32_t AKey, std::uint32_t APosition) const
    {
        const TBucket *bucket = Bucket(AKey);
        return bucket != nullptr && APosition < bucket->size() ? (*bucket)[APosition] : nullptr;
    }
    virtual T *Add(std::uint32_t AKey, T *AItem)
    {
        if (AKey > MaxIndexSize)
            throw EMaxIndexSizeExceeded();
        MakeBucket(AKey).push_back(AItem);
        return AItem;
    }
    virtual void DeleteKey(std::uint32_t AKey)
    {
        if (AKey < Buckets.size()) {
            if (Buckets[AKey])
                --FUsed;
            Buckets[AKey].reset();
        } else
            Far.erase(AKey);
    }
    virtual void DeleteAt(std::uint32_t AKey, std::uint32_t APosition)
    {
        TBucket *bucket = Bucket(AKey);
        if (bucket != nullptr && APosition < bucket->size())
            bucket->erase(bucket->begin() + APosition);
    }
    virtual void Remove(std::uint32_t AKey, T *AItem)
    {
        TBucket *bucket = Bucket(AKey);
        if (bucket == nullptr)
            return;
        // Most removals take the newest entry; look from the back, keep the others' order.
        for (std::size_t i = bucket->size(); i-- > 0;)
            if ((*bucket)[i] == AItem)
                bucket->erase(bucket->begin() + static_cast<std::ptrdiff_t>(i));
    }
    virtual void Clear()
    {
        Buckets.clear();
        Buckets.shrink_to_fit();
        Far.clear();
        FUsed = 0;
    }
    virtual void Resize(std::size_t ASize)
    {
        for (std::size_t i = ASize; i < Buckets.size(); ++i)
            if (Buckets[i])
                --FUsed;
        Buckets.resize(ASize);
    }
    virtual std::int32_t GetPropertyId() const { return PropertyId; }
    virtual std::uint32_t Count(std::uint32_t AKey) const
    {
        const TBucket *bucket = Bucket(AKey);
        return bucket != nullptr ? static_cast<std::uint32_t>(bucket->size()) : 0;
    }

    std::size_t Size() const { return Buckets.size(); }
    // Exchanges every bucket with AOther; the property ids stay.
    void Swap(TMultiIndex &AOther) noexcept
    {
        Buckets.swap(AOther.Buckets);
        Far.swap(AOther.Far);
        std::swap(FUsed, AOther.FUsed);
    }
    // Where the item first sits in the key's bucket, or -1.
    std::int64_t PositionOf(std::uint32_t AKey, const T *AItem) const
    {
        const TBucket *bucket = Bucket(AKey);
        if (bucket != nullptr)
            for (std::size_t i = 0; i < bucket->size(); ++i)
                if ((*bucket)[i] == AItem)
                    return static_cast<std::int64_t>(i);
        return -1;
    }
    // Puts the item back at a position of the key's bucket (its end when beyond it).
    void InsertAt(std::uint32_t AKey, std::int64_t APosition, T *AItem)
    {
        Add(AKey, AItem);
        TBucket &bucket = *Bucket(AKey);
        if (APosition >= 0 && static_cast<std::size_t>(APosition) + 1 < bucket.size()) {
            bucket.pop_back();
            bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(APosition), AItem);
        }
    }

    std::int32_t PropertyId;
    // The buckets of keys below their count; keys beyond it that it would not grow to are
    // kept apart.
    std::vector<std::unique_ptr<TBucket>> Buckets;

private:
    TBucket *Bucket(std::uint32_t AKey) const
    {
        if (AKey < Buckets.size())
            return Buckets[AKey].get();
        if (Far.empty())
            return nullptr;
        const auto found = Far.find(AKey);
        return found != Far.end() ? found->second.get() : nullptr;
    }
    TBucket &MakeBucket(std::uint32_t AKey)
    {
        if (AKey >= Buckets.size()) {
            const std::size_t size = Detail::GrownSize(Buckets.size(), AKey);
            if (!Detail::MayGrowTo(size, FUsed + Far.size())) {
                std::unique_ptr<TBucket> &far = Far[AKey];
                if (!far)
                    far = std::make_unique<TBucket>();
                return *far;
            }
            Buckets.resize(size);
            for (auto it = Far.begin(); it != Far.end();)
                if (it->first < Buckets.size()) {
                    Buckets[it->first] = std::move(it->second);
                    ++FUsed;
                    it = Far.erase(it);
                } else
                    ++it;
        }
        std::unique_ptr<TBucket> &bucket = Buckets[AKey];
        if (!bucket) {
            bucket = std::make_unique<TBucket>();
            // A parent has a few records of each kind: room for them in one allocation.
            bucket->reserve(4);
            ++FUsed;
        }
        return *bucket;
    }

    std::unordered_map<std::uint32_t, std::unique_ptr<TBucket>> Far;
    std::size_t FUsed = 0;
};

} // namespace Dbstorage
