#pragma once

#include <QIODevice>
#include <typeinfo>
#include <vector>

// The root of every object the shell's owning list holds, so that the list can free
// its items and typed lists can check the class of what they hand out.
class TCommonObject
{
public:
    virtual ~TCommonObject() = default;
};

// The shell's small owning list of objects. Kept apart from the data framework's
// container template: no iterators, no moving of items.
class TCommonContainer
{
public:
    TCommonContainer();
    virtual ~TCommonContainer();

    TCommonContainer(const TCommonContainer &) = delete;
    TCommonContainer &operator=(const TCommonContainer &) = delete;

    virtual TCommonObject *getPointer(int AIndex) const;
    virtual int getIndex(const TCommonObject *AObject) const;
    virtual TCommonObject *getFirst() const;
    virtual TCommonObject *getLast() const;
    virtual int getCount() const;
    virtual int getZeroCount() const;
    virtual bool Remove(TCommonObject *AObject, bool AFree);
    virtual void Add(TCommonObject *APtr);
    // Puts the object at the index, the following ones moving up; an index below 0 or
    // beyond the last item appends. An owning list frees it with the others.
    virtual void Insert(TCommonObject *APtr, int AIndex);
    virtual bool Delete(TCommonObject *APtr);
    virtual bool Delete(int AIndex);
    virtual bool RemovePointer(TCommonObject *APtr);
    virtual void Swap(int AIndex1, int AIndex2);
    virtual void Swap(TCommonObject *APtr1, TCommonObject *APtr2);
    virtual void Clear();
    virtual void ClearPointers();

    TCommonObject *Pointer(int AIndex) const { return getPointer(AIndex); }
    TCommonObject *First() const { return getFirst(); }
    TCommonObject *Last() const { return getLast(); }
    int Count() const { return getCount(); }
    int ZeroCount() const { return getZeroCount(); }
    bool Owns() const { return FOwns; }
    void SetOwns(bool AOwns) { FOwns = AOwns; }
    // The number of slots; grows by 100 when full.
    int Capacity() const { return FSize; }

protected:
    // The typed lists' conversion: null stays null, an item of another class raises
    // std::bad_cast.
    template <typename T>
    static T *TypedItem(TCommonObject *AItem)
    {
        if (!AItem)
            return nullptr;
        return &dynamic_cast<T &>(*AItem);
    }

private:
    void ReleaseAll(bool AFree);

    std::vector<TCommonObject *> FRecords;
    int FTop;
    int FSize;
    bool FOwns;
};

// A list that reads and writes itself from and to a stream.
class StreamedContainer : public TCommonContainer
{
public:
    virtual void LoadFromStream(QIODevice &AStream) = 0;
    virtual void SaveToStream(QIODevice &AStream) = 0;
};
