/*
 * Keeps raw object pointers in order in a vector whose used slots run from 0 to FTop; FTop is -1
 * when the list is empty, and FSize counts the slots including the spare ones. Add fills the next
 * slot and Insert builds on it, while single removals pass through Remove, which closes the gap.
 * FOwns decides whether Delete, Clear and the destructor also free the objects; RemovePointer and
 * ClearPointers leave them alive.
 */
#include "ShellCommonContainer.h"

namespace {
constexpr int GrowBy = 100;
}

TCommonContainer::TCommonContainer() : FRecords(GrowBy, nullptr), FTop(-1), FSize(GrowBy), FOwns(true)
{
}

TCommonContainer::~TCommonContainer()
{
    ReleaseAll(FOwns);
}

TCommonObject *TCommonContainer::getPointer(int AIndex) const
{
    if (AIndex < 0 || AIndex >= getCount())
        return nullptr;
    return FRecords[AIndex];
}

int TCommonContainer::getIndex(const TCommonObject *AObject) const
{
    for (int i = 0; i <= FTop; ++i)
        if (FRecords[i] == AObject)
            return i;
    return -1;
}

TCommonObject *TCommonContainer::getFirst() const
{
    return FTop >= 0 ? FRecords[0] : nullptr;
}

TCommonObject *TCommonContainer::getLast() const
{
    return FTop >= 0 ? FRecords[FTop] : nullptr;
}

int TCommonContainer::getCount() const
{
    return FTop + 1;
}

// The index of the last item rather than a count: 2 for three items, -1 for an empty list.
int TCommonContainer::getZeroCount() const
{
    return FTop;
}

bool TCommonContainer::Remove(TCommonObject *AObject, bool AFree)
{
    const int index = getIndex(AObject);
    if (index < 0)
        return false;
    for (int i = index; i < FTop; ++i)
        FRecords[i] = FRecords[i + 1];
    FRecords[FTop] = nullptr;
    --FTop;
    if (AFree)
        delete AObject;
    return true;
}

void TCommonContainer::Add(TCommonObject *APtr)
{
    // After a release FSize is 0, so the next Add allocates 100 slots anew; the 101st item takes
    // 100 to 200.
    if (FTop + 1 >= FSize) {
        FSize += GrowBy;
        FRecords.resize(FSize, nullptr);
    }
    FRecords[++FTop] = APtr;
}

void TCommonContainer::Insert(TCommonObject *APtr, int AIndex)
{
    // An index outside the list appends, as the data framework's container does.
    if (AIndex < 0 || AIndex > FTop) {
        Add(APtr);
        return;
    }
    // The null makes room at the end, growing the vector if needed. Shifting from the top down
    // keeps items from being overwritten: inserting X at 1 into A, B, C gives A, B, B, C and then
    // A, X, B, C.
    Add(nullptr);
    for (int i = FTop; i > AIndex; --i)
        FRecords[i] = FRecords[i - 1];
    FRecords[AIndex] = APtr;
}

bool TCommonContainer::Delete(TCommonObject *APtr)
{
    return Remove(APtr, FOwns);
}

bool TCommonContainer::Delete(int AIndex)
{
    if (AIndex >= getCount())
        return false;
    TCommonObject *item = getPointer(AIndex);
    if (!item)
        return false;
    return Delete(item);
}

bool TCommonContainer::RemovePointer(TCommonObject *APtr)
{
    return Remove(APtr, false);
}

void TCommonContainer::Swap(int AIndex1, int AIndex2)
{
    if (AIndex1 < 0 || AIndex1 > FTop || AIndex2 < 0 || AIndex2 > FTop)
        return;
    std::swap(FRecords[AIndex1], FRecords[AIndex2]);
}

void TCommonContainer::Swap(TCommonObject *APtr1, TCommonObject *APtr2)
{
    const int i1 = getIndex(APtr1);
    const int i2 = getIndex(APtr2);
    if (i1 < 0 || i2 < 0)
        return;
    Swap(i1, i2);
}

void TCommonContainer::Clear()
{
    ReleaseAll(FOwns);
}

void TCommonContainer::ClearPointers()
{
    ReleaseAll(false);
}

void TCommonContainer::ReleaseAll(bool AFree)
{
    if (AFree)
        for (int i = 0; i <= FTop; ++i)
            delete FRecords[i];
    FRecords.clear();
    FRecords.shrink_to_fit();
    FSize = 0;
    FTop = -1;
}
