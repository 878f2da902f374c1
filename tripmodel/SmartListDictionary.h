#pragma once

// Pairs of an integer id and a caption, kept in insertion order. The editable list control
// uses it for the captions of its id columns; the trip model keeps the currency codes in one.

#include <QString>

#include <cstdint>
#include <vector>

struct TSmartListDictItem
{
    std::int32_t Id = 0;
    QString Value;
};

class TSmartListDictionary
{
public:
    TSmartListDictionary() = default;
    virtual ~TSmartListDictionary() = default;

    // An index outside the entries gives 0 and the empty text.
    virtual std::int32_t GetIds(std::int32_t AIndex) const;
    virtual QString GetCaptions(std::int32_t AIndex) const;
    virtual std::int32_t GetCount() const;
    // Appends, also when the id is already present.
    virtual void Add(std::int32_t AId, const QString &AValue);
    // Removes the first entry with that id.
    virtual void Delete(std::int32_t AId);
    virtual void Clear();
    virtual void Copy(const TSmartListDictionary &ASrc);
    virtual std::int32_t IndexOf(std::int32_t AId) const;
    // The captions of the set bits (ids that are powers of two), joined by ";".
    virtual QString GetBitSetCaption(std::uint32_t ABitSet) const;

private:
    std::vector<TSmartListDictItem> FItems;
};
