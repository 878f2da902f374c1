/*
 * Stores sets of integers from a fixed range, and builds on them column sets that allocate nothing
 * until they are changed. TLargeSet owns a flat byte array; TSmartColsRange holds one through
 * FRange, where null stands for the empty set, and obtains it from the virtual CreateRange.
 * TRetrieveColsRange replaces that step, so a set first created by an insertion, a removal or a
 * merge already holds column 0. Assign also goes through CreateRange, but then overwrites the new
 * set with the source's members, column 0 included.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

// A set of the integers Low..High kept as one membership byte per element, so that
// membership and update are one array access and copying is one block copy.
template <class T, T Low, T High>
class TLargeSet
{
public:
    // The trailing parentheses zero the array, which makes a new set empty; the copy constructor
    // omits them because its memcpy fills every byte.
    TLargeSet() : FBytes(new unsigned char[FLength]()) {}
    TLargeSet(const TLargeSet &AOther) : FBytes(new unsigned char[FLength])
    {
        std::memcpy(FBytes.get(), AOther.FBytes.get(), FLength);
    }
    TLargeSet &operator=(const TLargeSet &AOther)
    {
        if (this != &AOther)
            std::memcpy(FBytes.get(), AOther.FBytes.get(), FLength);
        return *this;
    }
    ~TLargeSet() = default;

    // The range test comes first, as it keeps the index inside the array: with Low 10, element 12
    // is byte 2 and element 9 is simply not a member.
    bool Contains(T AElement) const { return InRange(AElement) && FBytes[AElement - Low] != 0; }
    // Elements outside Low..High are ignored.
    TLargeSet &operator<<(T AElement)
    {
        if (InRange(AElement))
            FBytes[AElement - Low] = 1;
        return *this;
    }
    TLargeSet &operator>>(T AElement)
    {
        if (InRange(AElement))
            FBytes[AElement - Low] = 0;
        return *this;
    }
    // Includes every member of the other set.
    TLargeSet &operator+=(const TLargeSet &AOther)
    {
        for (std::size_t i = 0; i < FLength; ++i)
            if (AOther.FBytes[i] != 0)
                FBytes[i] = 1;
        return *this;
    }
    bool Empty() const
    {
        for (std::size_t i = 0; i < FLength; ++i)
            if (FBytes[i] != 0)
                return false;
        return true;
    }
    void Clear() { std::memset(FBytes.get(), 0, FLength); }

    bool operator==(const TLargeSet &AOther) const
    {
        // Comparing raw bytes works because a member is stored as exactly 1: operator+= writes 1
        // as well instead of copying the other byte.
        return std::memcmp(FBytes.get(), AOther.FBytes.get(), FLength) == 0;
    }
    bool operator!=(const TLargeSet &AOther) const { return !(*this == AOther); }

    // The members in ascending order.
    std::vector<T> Members() const
    {
        std::vector<T> result;
        for (std::size_t i = 0; i < FLength; ++i)
            if (FBytes[i] != 0)
                result.push_back(static_cast<T>(Low + i));
        return result;
    }

    static constexpr std::size_t Length() { return FLength; }
    static constexpr T LowBound() { return Low; }

private:
    static bool InRange(T AElement)
    {
        // With an unsigned type and Low 0 the lower test would be true for every value, so it is
        // left out at compile time.
        if constexpr (std::is_unsigned_v<T> && Low == 0)
            return AElement <= High;
        else
            return AElement >= Low && AElement <= High;
    }

    // Both bounds belong to the set, hence the added one: 0..4096 takes 4097 bytes.
    static constexpr std::size_t FLength = static_cast<std::size_t>(High - Low) + 1;
    std::unique_ptr<unsigned char[]> FBytes;
};

// Column sets: property ids 0..4096; in a data object's sets column 0 stands for all columns.
using TColsRange = TLargeSet<unsigned int, 0, 4096>;

// A column set that allocates its plain set only when first needed, so the many empty
// sets of in-memory records cost nothing.
class TSmartColsRange
{
public:
    TSmartColsRange() = default;
    // A virtual call made in a constructor reaches this class's own version, so CreateRange here
    // makes a plain empty set even when a derived object is being built.
    TSmartColsRange(const TSmartColsRange &AOther) { Assign(AOther); }
    // The source is left with a null FRange, which is a valid empty set.
    TSmartColsRange(TSmartColsRange &&AOther) noexcept : FRange(std::move(AOther.FRange)) {}
    TSmartColsRange(const TColsRange &AOther) { Assign(AOther); }
    virtual ~TSmartColsRange() = default;

    virtual void CreateRange() { FRange = std::make_unique<TColsRange>(); }

    virtual void Assign(const TSmartColsRange &AOther)
    {
        if (this == &AOther)
            return;
        if (!AOther.FRange) {
            FRange.reset();
            return;
        }
        if (!FRange)
            CreateRange();
        *FRange = *AOther.FRange;
    }
    virtual TSmartColsRange &operator=(const TSmartColsRange &AOther)
    {
        Assign(AOther);
        return *this;
    }
    TSmartColsRange &operator=(TSmartColsRange &&AOther) noexcept
    {
        FRange = std::move(AOther.FRange);
        return *this;
    }
    virtual void Assign(const TColsRange &AOther)
    {
        if (!FRange)
            CreateRange();
        *FRange = AOther;
    }
    virtual TSmartColsRange &operator=(const TColsRange &AOther)
    {
        Assign(AOther);
        return *this;
    }
    virtual void Clear() { FRange.reset(); }
    virtual bool Contains(unsigned int AColumn) const { return FRange && FRange->Contains(AColumn); }
    virtual void GetColumns(std::vector<std::uint32_t> &AColumns) const
    {
        AColumns.clear();
        if (FRange)
            for (unsigned int c : FRange->Members())
                AColumns.push_back(c);
    }
    virtual bool Empty() const { return !FRange || FRange->Empty(); }
    virtual void Reset()
    {
        // A null set stays null, while an allocated one is made anew by CreateRange: {0, 7} in a
        // TRetrieveColsRange becomes {0}, whereas Clear would leave null.
        if (FRange) {
            FRange.reset();
            CreateRange();
        }
    }
    virtual TSmartColsRange &operator<<(unsigned int AColumn)
    {
        if (!FRange)
            CreateRange();
        *FRange << AColumn;
        return *this;
    }
    virtual TSmartColsRange &operator>>(unsigned int AColumn)
    {
        // Even a removal allocates, which matters in TRetrieveColsRange: removing column 5 from a
        // null set leaves {0}.
        if (!FRange)
            CreateRange();
        *FRange >> AColumn;
        return *this;
    }
    virtual TSmartColsRange &operator+=(const TSmartColsRange &AOther)
    {
        if (!AOther.FRange)
            return *this;
        if (!FRange)
            CreateRange();
        *FRange += *AOther.FRange;
        return *this;
    }

    // Whether a plain set has been allocated (a null set is the empty set).
    bool HasRange() const { return FRange != nullptr; }

protected:
    std::unique_ptr<TColsRange> FRange;
};

// The columns to read: its plain set always starts from column 0 (all columns).
class TRetrieveColsRange : public TSmartColsRange
{
public:
    // FRange stays null here, so Contains(0) is false until something calls CreateRange.
    TRetrieveColsRange() = default;
    TRetrieveColsRange(const TRetrieveColsRange &AOther) : TSmartColsRange() { Assign(AOther); }
    TRetrieveColsRange(const TSmartColsRange &AOther) : TSmartColsRange() { Assign(AOther); }
    TRetrieveColsRange(const TColsRange &AOther) : TSmartColsRange() { Assign(AOther); }

    void CreateRange() override
    {
        FRange = std::make_unique<TColsRange>();
        *FRange << 0u;
    }
    TSmartColsRange &operator=(const TSmartColsRange &AOther) override
    {
        Assign(AOther);
        return *this;
    }
    TRetrieveColsRange &operator=(const TRetrieveColsRange &AOther)
    {
        Assign(AOther);
        return *this;
    }
    using TSmartColsRange::operator=;
};
