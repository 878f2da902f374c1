#pragma once

// The trip database: the record store made concrete for the trip model. It registers the
// program's 23 tables, writes and reads the database archive, answers the numbered list
// queries, names tables, queries and columns, decides which objects are duplicates and
// expands trip-number templates.

#include "dbengine/Dbstoragecore.h"
#include "dbengine/QueryLists.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class QBuffer;
class QIODevice;

namespace Dbstorage {

// The archive token of the program's database file and backups.
inline constexpr char TvArchiveSignature[] = "TV100MRV09_BCK";
// The archive token under which no table is read.
inline constexpr char TvNoTablesSignature[] = "TMP";
// Size of the reserved field after the archive header.
constexpr int TvArchiveReservedSize = 8;

// The error code the trip database throws besides the server's own (TDbErrorCode).
enum TTvStoreCode : std::uint32_t {
    // A stored trip number whose counter lies beyond the numbering's range: no next
    // number can be given without risking a wrong one.
    tvcSeqNoCounterOverflow = 46,
};

class TTvDBStorage : public TDBStorageCore
{
public:
    TTvDBStorage();
    ~TTvDBStorage() override;

    // Overrides, in the base's slot order.
    void FindDuplicates(TBasicDataObject *AObject, const TDuplicateOptions &AOptions,
                        std::vector<std::uint32_t> &AIds) override;
    // Mode 2 removes each duplicate as a whole tree, so that a replaced trip takes its
    // items with it.
    std::uint32_t ResolveDuplicates(TBasicDataObject *AObject, const TDuplicateOptions *AOptions) override;
    // Clearing the trips removes every trip with its items.
    void ClearContainer(std::int32_t ATypeId) override;
    void ExecuteQuery(TQueryLists &AQuery) override;
    void WriteArchive(QIODevice &AStream, bool ACompress) override;
    void ReadArchiveInformation(QIODevice &AStream, TArchiveInformation &AInformation) override;
    QString GetContainerCaption(std::int32_t ATypeId) override;
    QString GetQueryCaption(std::int32_t AQueryId) override;
    QString GetPropertyCaption(std::int32_t APropertyId) override;
    // Names the trip the record belongs to, by its number.
    QString UnstorableValueText(TBasicDataObject *ARecord, const TObjectProperty &AProperty) override;
    // The same for a value of the trip ANumber (ATripId when it has no number).
    QString UnstorableTripValueText(const QString &ANumber, std::uint32_t ATripId, const TObjectProperty &AProperty);
    bool IsValidArchiveSignature(const QByteArray &AToken) override;
    bool CanReadContainer(const QByteArray &AName, const QByteArray &AToken) override;

    // Numbering. Texts are 8-bit (UTF-8).
    // The template with today's date tokens replaced, each token once.
    virtual QByteArray ExpandNumberTemplate(const QByteArray &ATemplate);
    // The counter between prefix and suffix; 0 when there are no digits. A counter beyond
    // the range of a 32-bit integer throws tvcSeqNoCounterOverflow.
    virtual std::int32_t ExtractNumber(const QByteArray &ANumber, const QByteArray &APrefix, const QByteArray &ASuffix);
    // True when the number is the prefix, digits only (possibly none) and the suffix, the
    // prefix and the suffix not sharing any character of the number.
    virtual bool MatchesNumberPattern(const QByteArray &ANumber, const QByteArray &APrefix, const QByteArray &ASuffix);
    // Replaces the first occurrence of the pattern, found regardless of letter case.
    virtual void ReplaceFirst(QByteArray &AText, const QByteArray &APattern, const QByteArray &AReplacement);

    // The caption keys of the language section DBALIASES or QUERYALIASES; empty for ids
    // that have none.
    static QByteArray ContainerCaptionKey(std::int32_t ATypeId);
    static QByteArray QueryCaptionKey(std::int32_t AQueryId);
    static QByteArray PropertyCaptionKey(std::int32_t APropertyId);

    // The column by which a table's records belong to their trip, as the table is registered
    // (and indexed); 0 for a table whose records belong to no trip.
    static std::uint32_t TripLinkColumn(std::int32_t ATypeId);

    // Whether a text passes the XML entity filter unchanged, so the filter need not run.
    static bool PassesEntityFilter(const QString &AText);

private:
    // Query families.
    void QueryDictionary(TQueryLists &AQuery);
    void QueryFixedTable(TQueryLists &AQuery);
    void QueryTrips(TQueryLists &AQuery, bool AWithTotals);
    void QueryChildren(TQueryLists &AQuery);
    void QueryLastNumber(TQueryLists &AQuery);
    void QueryNextNumber(TQueryLists &AQuery);
    // Appends a column captioned with the text of a DBALIASES key.
    void AddAliasedColumn(TQueryLists &AQuery, std::int32_t ASymbol, std::int32_t AKind, const char *AKey);
    // The ids listed by a dictionary's directory table, as a membership table by id.
    std::vector<bool> DirectoryMembers(std::int32_t ATypeId);
    // The name of a country (its column 62); empty when no country has the id.
    QString CountryName(std::uint32_t ACountryId);
};

// The one trip database of the program, built on the first call and never destroyed.
TTvDBStorage *TvTripDBStorage();

} // namespace Dbstorage

// Builds the trip database and the trip server and makes them the program's store and
// server. Start-up calls it before any data is read; calling it again changes nothing.
void InitTvDatabase();
