/*
 * Keeps id and caption pairs in a vector and finds an id by scanning from the front. Ids need not
 * be unique: a lookup or delete by id takes the first match, so a later duplicate is reached only
 * once the earlier one is gone.
 */
#include "SmartListDictionary.h"

std::int32_t TSmartListDictionary::GetIds(std::int32_t AIndex) const
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FItems.size())
        return 0;
    return FItems[static_cast<std::size_t>(AIndex)].Id;
}

QString TSmartListDictionary::GetCaptions(std::int32_t AIndex) const
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FItems.size())
        return QString();
    return FItems[static_cast<std::size_t>(AIndex)].Value;
}

std::int32_t TSmartListDictionary::GetCount() const
{
    return static_cast<std::int32_t>(FItems.size());
}

void TSmartListDictionary::Add(std::int32_t AId, const QString &AValue)
{
    FItems.push_back(TSmartListDictItem{AId, AValue});
}

void TSmartListDictionary::Delete(std::int32_t AId)
{
    const std::int32_t index = IndexOf(AId);
    // Later entries move down one place, so positions read before the call may no longer hold.
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

void TSmartListDictionary::Clear()
{
    FItems.clear();
}

void TSmartListDictionary::Copy(const TSmartListDictionary &ASrc)
{
    if (&ASrc != this)
        FItems = ASrc.FItems;
}

std::int32_t TSmartListDictionary::IndexOf(std::int32_t AId) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Id == AId)
            return static_cast<std::int32_t>(i);
    return -1;
}

QString TSmartListDictionary::GetBitSetCaption(std::uint32_t ABitSet) const
{
    QString result;
    for (std::uint32_t b = 0; b < 32; ++b) {
        const std::uint32_t bit = 1u << b;
        if ((ABitSet & bit) == 0)
            continue;
        // Captions come in bit order, not insertion order: with ids 4 and 1 stored in that order,
        // ABitSet 7 gives the caption of 1, then that of 4, and skips the unknown id 2.
        const std::int32_t index = IndexOf(static_cast<std::int32_t>(bit));
        if (index < 0)
            continue;
        if (!result.isEmpty())
            result += u';';
        result += FItems[static_cast<std::size_t>(index)].Value;
    }
    return result;
}
