/*
 * Keeps an ordered list of object pointers, which the container deletes or merely refers to,
 * depending on OwnsObjects. An iterator holds a container pointer and an index, not an item, so
 * inserting or removing entries before it makes it designate another item, and it must not be used
 * after its container is gone. Removal by item or by index ends in EraseAt, which decides whether
 * the object is deleted too. Entries may be null.
 */
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class CommonContainer;

// A position in a CommonContainer. Copying an iterator copies its position; assigning
// one iterator to another stores the other's item at this position instead.
template <class T>
class CommonIterator
{
public:
    // The position is taken unchecked: on an empty container First() passes 0 and Last() passes
    // -1, and Validate corrects it when the iterator is used.
    CommonIterator(CommonContainer<T> *AContainer, std::int32_t APosition) : Position(APosition), Container(AContainer)
    {
    }
    CommonIterator(const CommonIterator &AOther) = default;
    virtual ~CommonIterator() = default;

    // The item that stood here is not deleted, even if the container owns its objects, so the
    // caller must still take care of it. On an empty container nothing is stored.
    virtual CommonIterator &operator=(const CommonIterator &AOther)
    {
        Validate();
        // Current() is not const because it may correct the position of the iterator it is called
        // on, hence the cast.
        T *item = const_cast<CommonIterator &>(AOther).Current();
        if (InRange())
            Container->Items[Position] = item;
        return *this;
    }
    // As with assignment, the previous item is replaced without being deleted.
    virtual CommonIterator &SetCurrent(T *AItem)
    {
        Validate();
        if (InRange())
            Container->Items[Position] = AItem;
        return *this;
    }
    virtual T *Current()
    {
        Validate();
        return InRange() ? Container->Items[Position] : nullptr;
    }
    // Gives null when the position designates nothing or the entry is null, so test Current()
    // before reaching through the iterator.
    virtual T *operator->()
    {
        Validate();
        return InRange() ? Container->Items[Position] : nullptr;
    }
    // Stays on the last item and returns false there: with three items the positions go 0, 1, 2
    // and then remain 2. The first item must therefore be handled before the first call.
    virtual bool Next()
    {
        Validate();
        if (Position < Container->LastIndex()) {
            ++Position;
            return true;
        }
        return false;
    }
    // Needs no validation, since a position of 0 or -1 gives false either way.
    virtual bool Prev()
    {
        if (Position > 0) {
            --Position;
            return true;
        }
        return false;
    }
    // The comparisons look at the positions only, so iterators of two different containers can be
    // equal.
    virtual bool operator==(const CommonIterator &AOther) const { return Position == AOther.Position; }
    virtual bool operator!=(const CommonIterator &AOther) const { return Position != AOther.Position; }
    virtual bool operator>(const CommonIterator &AOther) const { return Position > AOther.Position; }
    virtual bool operator<(const CommonIterator &AOther) const { return Position < AOther.Position; }
    virtual bool operator>=(const CommonIterator &AOther) const { return Position >= AOther.Position; }
    virtual bool operator<=(const CommonIterator &AOther) const { return Position <= AOther.Position; }
    virtual bool IsFirst() const { return Position == 0; }
    // Does not correct the position first: First() of an empty container is at 0 while the last
    // index is -1, so IsFirst() is true and IsLast() is false.
    virtual bool IsLast() const { return Position == Container->LastIndex(); }
    virtual std::int32_t Index() const { return Position; }

protected:
    std::int32_t Position;
    CommonContainer<T> *Container;

private:
    // Corrects the low end only: -1 while the container is empty, and 0 for a negative position
    // once it has items. A position past the end is kept, and InRange rejects it.
    void Validate()
    {
        if (Container->Count() == 0)
            Position = -1;
        else if (Position < 0)
            Position = 0;
    }
    // A position left beyond the end after removals designates nothing.
    bool InRange() const { return Position >= 0 && static_cast<std::size_t>(Position) < Container->Items.size(); }
};

// The ordered list of object pointers that either owns its items or only refers to them.
template <class T>
class CommonContainer
{
    friend class CommonIterator<T>;

public:
    CommonContainer() = default;
    // A copy would hold the same pointers, and two owners would delete each object twice.
    CommonContainer(const CommonContainer &) = delete;
    CommonContainer &operator=(const CommonContainer &) = delete;

    // The qualified name says what happens here in any case: an override of Clear in a derived
    // class no longer runs at this point.
    virtual ~CommonContainer() { CommonContainer::Clear(); }

    // Compares addresses and gives the first match. A null argument finds the first null entry.
    virtual std::int32_t IndexOf(const T *AItem)
    {
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (Items[i] == AItem)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    virtual std::int32_t Find(const T *AItem) { return IndexOf(AItem); }

    // The item ends up exactly at AIndex, with an index past the end taken as the last: in A B C
    // D, moving A to 2 gives B C A D. Move and MoveIndex count differently.
    virtual bool MoveTo(T *AItem, std::uint32_t AIndex)
    {
        const std::int32_t i = IndexOf(AItem);
        if (i < 0)
            return false;
        // The item was found, so there is at least one entry and the subtraction cannot wrap.
        const std::uint32_t last = Count() - 1;
        if (AIndex > last)
            AIndex = last;
        const std::uint32_t from = static_cast<std::uint32_t>(i);
        if (AIndex == from)
            return true;
        // The item is held aside while the entries between the two places shift by one towards the
        // gap it left.
        T *p = Items[from];
        if (AIndex > from)
            for (std::uint32_t k = from; k < AIndex; ++k)
                Items[k] = Items[k + 1];
        else
            for (std::uint32_t k = from; k > AIndex; --k)
                Items[k] = Items[k - 1];
        Items[AIndex] = p;
        return true;
    }

    virtual CommonIterator<T> First() { return CommonIterator<T>(this, 0); }
    virtual CommonIterator<T> Last() { return CommonIterator<T>(this, LastIndex()); }

    virtual std::uint32_t Count() { return static_cast<std::uint32_t>(Items.size()); }
    virtual std::int32_t LastIndex() { return static_cast<std::int32_t>(Items.size()) - 1; }

    virtual void SetOwnsObjects(bool AOwns) { OwnsObjects = AOwns; }
    virtual bool GetOwnsObjects() { return OwnsObjects; }

    virtual std::int32_t Add(T *AItem)
    {
        Items.push_back(AItem);
        return LastIndex();
    }
    // An index at or past the end appends.
    virtual void Insert(T *AItem, std::uint32_t AIndex)
    {
        if (AIndex < Count())
            Items.insert(Items.begin() + AIndex, AItem);
        else
            Items.push_back(AItem);
    }
    // Remove and Delete also delete the object if the container owns it. Extract and ExtractAt
    // only drop the entry and leave the object to the caller. An item that is not found becomes an
    // index beyond the list, which EraseAt refuses.
    virtual bool Remove(T *AItem) { return EraseAt(ScanFor(AItem), true); }
    virtual bool Delete(std::uint32_t AIndex) { return EraseAt(AIndex, true); }
    virtual bool Extract(T *AItem) { return EraseAt(ScanFor(AItem), false); }
    virtual bool ExtractAt(std::uint32_t AIndex) { return EraseAt(AIndex, false); }
    // Empties the entry without deleting the object; the count and the other positions stay as
    // they are.
    virtual bool NullAt(std::uint32_t AIndex)
    {
        if (AIndex >= Items.size())
            return false;
        Items[AIndex] = nullptr;
        return true;
    }
    // The item lands directly in front of the target from either side.
    virtual bool MoveBefore(T *AItem, T *ATarget)
    {
        const std::int32_t from = IndexOf(AItem);
        const std::int32_t to = IndexOf(ATarget);
        if (from < 0 || to < 0)
            return false;
        return MoveIndex(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
    }
    virtual bool Move(T *AItem, std::uint32_t AIndex)
    {
        const std::int32_t from = IndexOf(AItem);
        if (from < 0)
            return false;
        return MoveIndex(static_cast<std::uint32_t>(from), AIndex);
    }
    // ATo names the entry to land in front of, counted before the move: in A B C D, moving 0 to 2
    // gives B A C D, while MoveTo would give B C A D. The end of the list cannot be reached this
    // way, and the move is refused if either entry is null.
    virtual bool MoveIndex(std::uint32_t AFrom, std::uint32_t ATo)
    {
        if (AFrom == ATo || AFrom >= Items.size() || ATo >= Items.size())
            return false;
        T *p = Items[AFrom];
        if (p == nullptr || Items[ATo] == nullptr)
            return false;
        Insert(p, ATo);
        // The item is in the list twice for a moment. If it came from behind ATo, the insertion
        // pushed its old entry up by one: moving 2 to 0 in A B C D gives C A B C D, and entry 3
        // has to go. It is extracted, not deleted, because the object lives on.
        ExtractAt(AFrom < ATo ? AFrom : AFrom + 1);
        return true;
    }
    virtual bool Exchange(T *AFirst, T *ASecond)
    {
        const std::int32_t a = IndexOf(AFirst);
        const std::int32_t b = IndexOf(ASecond);
        if (a < 0 || b < 0)
            return false;
        std::swap(Items[a], Items[b]);
        return true;
    }
    // Only the pointers are copied and AOther keeps its entries, so at most one of the two
    // containers should own the objects.
    virtual void AddAll(CommonContainer<T> &AOther)
    {
        // Reading the count once keeps a self-append finite.
        const std::uint32_t n = AOther.Count();
        // The second test ends the loop if AOther gets shorter while Add runs.
        for (std::uint32_t i = 0; i < n && i < AOther.Items.size(); ++i)
            Add(AOther.Items[i]);
    }
    // Without ownership only the entries go and the objects stay alive. Null entries are passed
    // over.
    virtual void Clear()
    {
        if (OwnsObjects)
            for (std::size_t i = 0; i < Items.size(); ++i)
                if (Items[i] != nullptr)
                    delete Items[i];
        Items.clear();
    }

    // Room for that many items without growing again.
    void Reserve(std::uint32_t ACount) { Items.reserve(ACount); }

    // Read access for holders that keep a container as a member.
    T *At(std::uint32_t AIndex) const { return AIndex < Items.size() ? Items[AIndex] : nullptr; }
    // Unlike the index operator of a vector this one checks the range and gives null outside it; a
    // null entry gives the same answer.
    T *operator[](std::uint32_t AIndex) const { return At(AIndex); }
    // These are iterators of the vector itself, so adding or removing items while looping over
    // them can invalidate them.
    typename std::vector<T *>::const_iterator begin() const { return Items.begin(); }
    typename std::vector<T *>::const_iterator end() const { return Items.end(); }

protected:
    std::vector<T *> Items;
    // A container owns its items unless told otherwise, so one that only refers to objects must be
    // switched before it removes or clears anything.
    bool OwnsObjects = true;

private:
    // The same search as IndexOf, but an override cannot change it, and a miss is the largest
    // unsigned value, which EraseAt rejects as out of range.
    std::uint32_t ScanFor(const T *AItem) const
    {
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (Items[i] == AItem)
                return static_cast<std::uint32_t>(i);
        return UINT32_MAX;
    }
    bool EraseAt(std::uint32_t AIndex, bool ADeleteOwned)
    {
        if (AIndex >= Items.size())
            return false;
        // The entry stays in place while the item's destructor runs.
        if (ADeleteOwned && OwnsObjects && Items[AIndex] != nullptr)
            delete Items[AIndex];
        Items.erase(Items.begin() + AIndex);
        return true;
    }
};
