/*
 * Turns type numbers into data objects and answers which columns and format versions the model
 * knows. A registry made on first use holds the registered factories and the one in charge, and
 * creation and version questions go to that one. A request for an object tries the core types,
 * then the factory's own types, then an optional fallback, and ends in null when none of them
 * delivers. The ordered list of format tokens decides whether a column already existed in a given
 * version.
 */
#include "Datacore2.h"

namespace {

struct TFactoryRegistry
{
    CommonContainer<TDataObjectFactory> Factories;
    TDataObjectFactory *Current = nullptr;
    TDataObjectFallbackCreator Fallback;
};

TFactoryRegistry &Registry()
{
    static TFactoryRegistry registry;
    return registry;
}

} // namespace

TMemoDictItem::TMemoDictItem()
    : TBasicDataObject(ObjectType, nullptr, 0, false), DictionaryId(this, 0, 172), Text(this, QString(), 173)
{
}

TBasicDataObject *TDataObjectFactory::CreateCoreObject(std::uint32_t AType, bool)
{
    if (AType == TMemoDictItem::ObjectType)
        return new TMemoDictItem();
    return nullptr;
}

bool RegisterDataObjectFactory(TDataObjectFactory *AFactory)
{
    TFactoryRegistry &registry = Registry();
    // The registry only refers to factories: TvObjectFactory() hands out a static object, which a
    // container must not delete.
    registry.Factories.SetOwnsObjects(false);
    if (AFactory == nullptr || registry.Factories.IndexOf(AFactory) >= 0)
        return false;
    registry.Factories.Add(AFactory);
    // The first factory registered takes charge. Later ones are just kept in the list until
    // ReplaceCurrentDataObjectFactory puts one in charge.
    if (registry.Current == nullptr)
        registry.Current = AFactory;
    return true;
}

TBasicDataObject *CreateDataObject(std::uint32_t AType, bool AShallow)
{
    TFactoryRegistry &registry = Registry();
    if (registry.Current == nullptr)
        return nullptr;
    if (TBasicDataObject *object = registry.Current->CreateCoreObject(AType, AShallow))
        return object;
    if (TBasicDataObject *object = registry.Current->CreateObjectByType(AType, AShallow))
        return object;
    if (registry.Fallback)
        return registry.Fallback(registry.Current, AType, AShallow);
    return nullptr;
}

bool DataColumnExistsInVersion(const QByteArray &AColumnVersion, const QByteArray &ADataVersion)
{
    TFactoryRegistry &registry = Registry();
    if (registry.Current == nullptr)
        return AColumnVersion.isEmpty(); // without a model only the columns of every version
    return registry.Current->ColumnExistsInVersion(AColumnVersion, ADataVersion);
}

bool IsKnownDataVersion(const QByteArray &AVersion)
{
    TFactoryRegistry &registry = Registry();
    return registry.Current != nullptr && registry.Current->IsKnownVersion(AVersion);
}

void SetDataObjectFallbackCreator(TDataObjectFallbackCreator ACreator)
{
    Registry().Fallback = std::move(ACreator);
}

// Null is accepted and leaves the program without a model, so that CreateDataObject returns null.
// Hand the returned factory back in to restore the former state.
TDataObjectFactory *ReplaceCurrentDataObjectFactory(TDataObjectFactory *AFactory)
{
    TFactoryRegistry &registry = Registry();
    TDataObjectFactory *former = registry.Current;
    registry.Current = AFactory;
    return former;
}

// ---------------------------------------------------------------------------------------
// Format tokens

const std::vector<QByteArray> &FormatTokens()
{
    static const std::vector<QByteArray> tokens = {
        "TV100MRV09", "TV120MRV12", "TV130MRV12", "TV140MRV12", "TV150MRV13", "TV160MRV13", "TV170MRV17", "TV171MRV17",
        "TV180MRV19", "TV190MRV21", "TV191MRV22", "TV192MRV22", "TV193MRV22", "TV194MRV23", "TV195MRV23",
    };
    return tokens;
}

// The rank is the position counted from 1, which leaves 0 free for an unknown token: "TV100MRV09"
// has rank 1, "TV170MRV17" rank 7. New tokens must go in at their place in time, since only the
// order is compared.
std::int32_t FormatTokenRank(const QByteArray &AToken)
{
    const std::vector<QByteArray> &tokens = FormatTokens();
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i] == AToken)
            return static_cast<std::int32_t>(i) + 1;
    return 0;
}

TBasicDataObject *TTvObjectFactory::CreateObjectByType(std::uint32_t AType, bool AShallow)
{
    return FCreator ? FCreator(AType, AShallow) : nullptr;
}

bool TTvObjectFactory::ColumnExistsInVersion(const QByteArray &AColumnVersion, const QByteArray &ADataVersion)
{
    // Most columns exist in every version (rank 0); asked once per value read, so answer
    // them without looking the data token up.
    if (AColumnVersion.isEmpty())
        return true;
    if (AColumnVersion == "TMP")
        return false;
    // A column since "TV180MRV19" (rank 9) is absent from "TV170MRV17" data (rank 7), as 7 >= 9
    // fails. Unknown data versions have rank 0 and so lack every column that has a known token.
    return FormatTokenRank(ADataVersion) >= FormatTokenRank(AColumnVersion);
}

bool TTvObjectFactory::IsKnownVersion(const QByteArray &AVersion)
{
    return FormatTokenRank(AVersion) != 0;
}

TTvObjectFactory *TvObjectFactory()
{
    static TTvObjectFactory factory;
    return &factory;
}
