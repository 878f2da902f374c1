// The numbered list queries of the trip database. Rows come in table order; the engine
// never sorts and never limits, the result grid does that on the client side.

#include "Tvdbstorage.h"

#include "Tvdata.h"

#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonsstrutils.h"
#include "bindings/Strconv.h"

#include <QHash>

#include <memory>
#include <typeinfo>
#include <algorithm>
#include <cstring>
#include <vector>

namespace Dbstorage {

namespace {

// Parameter AIndex read as the tolerant integer; a text the reader refuses (a lone minus
// sign, a number beyond 64 bits) does not fit the query.
std::int64_t ParamInt(const TQueryLists &AQuery, qsizetype AIndex)
{
    // The range check for AIndex is the caller's job through RequireParams, since QList::at needs
    // an existing index. Turning the conversion error into ecInvalidRequest gives a missing
    // parameter and an unreadable one the same answer.
    try {
        return TolerantStrToInt(AQuery.Params.at(AIndex));
    } catch (const EConvertError &) {
        throw TStoreError(ecInvalidRequest);
    }
}

// Must run before ParamInt touches the list. The count is a minimum, so surplus parameters are
// accepted and ignored.
void RequireParams(const TQueryLists &AQuery, qsizetype ACount)
{
    if (AQuery.Params.size() < ACount)
        throw TStoreError(ecInvalidRequest);
}

// Every CR LF pair becomes one space.
QString JoinLines(const QString &AText)
{
    // A text without a CR is returned as it stands, sharing its data. Only the pair is replaced,
    // so a lone CR or a lone LF survives here and is left to the entity filter: "A\r\nB" becomes
    // "A B", while "A\nB" stays.
    if (!AText.contains(QLatin1Char('\r')))
        return AText;
    QString result = AText;
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return result;
}

// Entries empty after trimming and entries whose trimmed text an earlier entry had are
// left out; the rest keep their own text and order.
QString JoinDistinct(const QStringList &AEntries)
{
    // The two lists run side by side: seen holds the trimmed forms used for comparing, kept the
    // untouched forms that are joined. The entries " Rome", "Rome ", "" and "Oslo" give "
    // Rome;Oslo". The comparison is case sensitive, and no entries at all give an empty text.
    QStringList kept;
    QStringList seen;
    for (const QString &entry : AEntries) {
        const QString trimmed = entry.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.append(trimmed);
        kept.append(entry);
    }
    return kept.join(QLatin1Char(';'));
}

// A small direct-mapped memo from values to their cell texts: a slot holds the last value
// that hashed to it, so a miss only costs the conversion it saves on a hit.
template <class K>
class TTextMemo
{
public:
    // All slots are allocated here and the vector does not grow afterwards, so a reference handed
    // out by Get stays valid. Its text may still be replaced by a later Get that lands in the same
    // slot, so callers copy it at once.
    TTextMemo() : FSlots(SlotCount) {}

    // AHash only chooses the slot; the comparison of keys decides whether the text fits. Two
    // values with the same hash therefore cost repeated conversions but cannot receive each
    // other's text. AMake runs on a miss only.
    template <class F>
    const QString &Get(const K &AKey, std::uint64_t AHash, F &&AMake)
    {
        TSlot &slot = FSlots[static_cast<std::size_t>(AHash >> (64 - SlotBits))];
        // Used is needed beside the key: an untouched slot holds a default key, so an empty byte
        // string or a zero would otherwise match it and get a text that was never made.
        if (!slot.Used || !(slot.Key == AKey)) {
            slot.Key = AKey;
            slot.Text = AMake();
            slot.Used = true;
        }
        return slot.Text;
    }

private:
    // Get takes the top 12 bits of the hash, which gives indexes 0 to 4095 and so exactly
    // SlotCount slots. The value must stay between 1 and 63, because shifting a 64-bit number by
    // 64 is undefined.
    static constexpr int SlotBits = 12;
    static constexpr std::size_t SlotCount = std::size_t(1) << SlotBits;

    struct TSlot
    {
        K Key{};
        QString Text;
        bool Used = false;
    };
    std::vector<TSlot> FSlots;
};

constexpr std::uint64_t HashMultiplier = 0x9E3779B97F4A7C15ull;

// A multiplication carries differences upwards only, so the shifts fold the high bits down between
// the two products. Ending with a product leaves the top bits well mixed, and those are the bits
// that pick a memo slot. Zero maps to zero, which is harmless because keys are compared.
std::uint64_t Mix(std::uint64_t AValue)
{
    AValue ^= AValue >> 32;
    AValue *= HashMultiplier;
    AValue ^= AValue >> 29;
    return AValue * HashMultiplier;
}

// Every byte counts, eight at a time: texts of a list often differ only in the middle.
std::uint64_t HashBytes(const QByteArray &ABytes)
{
    // Seeding with the size keeps apart texts that differ only in trailing zero bytes, since the
    // last partial word is padded with zeros. A text of 20 bytes is read as two full words and a
    // tail of 4 bytes.
    const char *data = ABytes.constData();
    const std::size_t size = static_cast<std::size_t>(ABytes.size());
    std::uint64_t hash = size * HashMultiplier;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // Copying through memcpy avoids an unaligned read, as the data need not start on an 8-byte
        // boundary. The result depends on the machine's byte order, so it suits lookups in memory
        // and not storage.
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * HashMultiplier;
        hash ^= hash >> 31;
    }
    if (i < size) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + i, size - i);
        hash = (hash ^ word) * HashMultiplier;
    }
    return Mix(hash);
}

// Hashes the bit pattern, so 0.0 and -0.0 may go to different slots although they compare equal.
// That costs a second conversion at most and cannot give a wrong text.
std::uint64_t HashBits(double AValue)
{
    std::uint64_t bits;
    std::memcpy(&bits, &AValue, sizeof bits);
    return Mix(bits);
}

// Texts that hardly repeat (ids, trip numbers) are written one after another into shared
// blocks rather than each into an allocation of its own: tens of thousands of small
// allocations cost a list more than all its other work. Each text is an ordinary QString
// that holds a reference to its block and points into it, the way Qt's own strings point
// past space freed at their front; writing to one copies it out of the block first, as to
// any shared string, and the block goes when its last text goes.
class TTextArena
{
public:
    // The text of the decimal digits of the number.
    QString Number(std::uint32_t AValue)
    {
        // Ten places are enough for the largest 32-bit value, 4294967295.
        char16_t digits[10];
        int n = 0;
        // Digits come out lowest first and are turned round when copied to the block: 305 is
        // collected as 5, 0, 3. The test stands at the end of the loop so that zero still yields
        // one digit.
        do {
            digits[n++] = char16_t(u'0' + AValue % 10);
            AValue /= 10;
        } while (AValue != 0);
        char16_t *text = Reserve(n);
        for (int i = 0; i < n; ++i)
            text[i] = digits[n - 1 - i];
        return Take(text, n);
    }

    // The text of ASCII bytes without control characters; a null string for any other
    // bytes, which the caller converts the ordinary way.
    QString Ascii(const QByteArray &ABytes)
    {
        // A null result means "not handled here", and an empty value gives it too, so callers must
        // test isNull before using the text. Nothing is reserved until the whole value has been
        // checked, so a refusal takes no room in the block.
        const qsizetype n = ABytes.size();
        if (n == 0 || n > MaxAscii)
            return QString();
        const char *bytes = ABytes.constData();
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c < 0x20 || c >= 0x7F)
                return QString();
        }
        // For ASCII, each byte equals its UTF-16 code unit, so widening byte by byte is the whole
        // conversion.
        char16_t *text = Reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            text[i] = static_cast<unsigned char>(bytes[i]);
        return Take(text, n);
    }

private:
    static constexpr qsizetype BlockChars = 32768;
    // Bounds the waste at the end of a block: when an Ascii text no longer fits, at most 1024
    // characters are left unused.
    static constexpr qsizetype MaxAscii = 1024;

    // Finds room for ALength characters and a terminator but does not claim it; FUsed moves only
    // in Take. Each Reserve must therefore be followed by Take with the same length before the
    // next Reserve, or two texts would share the same place.
    char16_t *Reserve(qsizetype ALength)
    {
        // With 32760 characters used, a text of 10 needs 11 and would end at 32771, past 32768, so
        // a new block is started. Replacing FBlock drops just the arena's own reference; texts
        // already taken keep the old block alive.
        if (FBlock.isNull() || FUsed + ALength + 1 > FBlock.size()) {
            FBlock = QString(std::max(BlockChars, ALength + 1), Qt::Uninitialized);
            FUsed = 0;
        }
        // The block is shared with the texts taken from it, so it is written through its
        // data pointer, not through QString::data(), which would copy it; its texts never
        // reach past FUsed.
        return FBlock.data_ptr().data() + FUsed;
    }

    QString Take(char16_t *AText, qsizetype ALength)
    {
        // QString data is expected to end with a zero character, and the terminator is counted in
        // FUsed so that the next text starts behind it.
        AText[ALength] = u'\0';
        FUsed += ALength + 1;
        QString::DataPointer &block = FBlock.data_ptr();
        // The data pointer built below adopts the block without counting itself. Without this
        // extra reference, destroying one text would release a count it never added, and the block
        // could be freed while other texts still point into it.
        block.d_ptr()->ref();
        return QString(QString::DataPointer(block.d_ptr(), AText, ALength));
    }

    QString FBlock;
    // Counted in characters, terminators included. It is meaningful for the current block only and
    // returns to zero with a new one.
    qsizetype FUsed = 0;
};

// Appends the cells of a query's rows, each already passed through the XML entity filter.
// Lists repeat their texts a lot (one company's address on every trip, a few hundred dates
// in a year), so a repeated value is converted and filtered once and its cells share the
// one text.
class TCells
{
public:
    // Keeps a reference, so the list must outlive this object. Cells are appended to one flat
    // list, row after row, so each row must add exactly one cell per declared column, in column
    // order; a cell left out would shift all that follow.
    explicit TCells(QStringList &AValues) : FValues(AValues) {}

    // Adds to what the list already holds. It affects capacity only, so too high an estimate does
    // no harm.
    void Reserve(qsizetype ACount) { FValues.reserve(FValues.size() + ACount); }

    // Numbers are digits and a sign, which the filter leaves as they are.
    TCells &Id(std::uint32_t AValue)
    {
        // Numbers below 64, such as type and dictionary numbers, tend to recur and share one text
        // each, made on first use; a null entry means not made yet. Larger numbers are written to
        // the arena.
        if (AValue < SmallNumbers) {
            QString &text = FSmall[AValue];
            if (text.isNull())
                text = QString::number(AValue);
            FValues.append(text);
        } else
            FValues.append(FArena.Number(AValue));
        return *this;
    }

    // A stored text, by its UTF-8 bytes.
    TCells &Text(const TStringProperty &AProperty)
    {
        const QByteArray &bytes = AProperty.Value();
        // The memo is keyed by the raw bytes, so a hit saves both the decoding and the entity
        // filter. What it stores is the filtered text, ready to be shared by cells.
        FValues.append(FTexts.Get(bytes, HashBytes(bytes), [&] { return Filtered(AProperty.AsString()); }));
        return *this;
    }

    // The same for a column whose value often repeats that of the row before (a trip's
    // organization): the column's last text is tried first.
    struct TLast
    {
        QByteArray Bytes;
        QString Text;
    };
    TCells &Text(const TStringProperty &AProperty, TLast &ALast)
    {
        const QByteArray &bytes = AProperty.Value();
        // A null Text marks a column that has no value yet, which matters because an empty first
        // value would otherwise equal the default Bytes. On a change the shared memo is asked
        // before anything is converted.
        if (ALast.Text.isNull() || bytes != ALast.Bytes) {
            ALast.Bytes = bytes;
            ALast.Text = FTexts.Get(bytes, HashBytes(bytes), [&] { return Filtered(AProperty.AsString()); });
        }
        FValues.append(ALast.Text);
        return *this;
    }

    // A stored text that hardly repeats (a trip number): converted without the memo.
    TCells &UniqueText(const TStringProperty &AProperty)
    {
        // Two cases fall back to the ordinary path: bytes the arena refuses, and ASCII text
        // holding a character the filter must replace, such as "1&2". In the second case the
        // arena's room is already spent and is not reused.
        QString text = FArena.Ascii(AProperty.Value());
        if (text.isNull() || !TTvDBStorage::PassesEntityFilter(text))
            return Text(AProperty.AsString());
        FValues.append(text);
        return *this;
    }

    // A text made from stored values.
    TCells &Text(const QString &AText)
    {
        FValues.append(Filtered(AText));
        return *this;
    }

    TCells &Date(const TDateProperty &AProperty)
    {
        const TDateTime value = AProperty;
        // Keyed by the number behind the date, so properties with equal values share one text
        // whichever column or row they come from.
        FValues.append(FDates.Get(value, HashBits(value), [&] { return Filtered(AProperty.AsString()); }));
        return *this;
    }

    TCells &Money(const TCurrencyProperty &AProperty)
    {
        // The raw 64-bit integer is the key, so amounts are compared exactly, without any rounding
        // through floating point.
        const std::int64_t value = static_cast<Currency>(AProperty).Raw;
        FValues.append(
            FMoney.Get(value, Mix(static_cast<std::uint64_t>(value)), [&] { return Filtered(AProperty.AsString()); }));
        return *this;
    }

    // Any other value in its property text form.
    TCells &Value(const TObjectProperty &AProperty) { return Text(AProperty.AsString()); }

private:
    QString Filtered(const QString &AText)
    {
        // Texts that need no change are returned as shared copies and are not remembered. The hash
        // holds just the texts that had to be converted, which keeps it small for ordinary data.
        if (TTvDBStorage::PassesEntityFilter(AText))
            return AText;
        auto found = FFiltered.constFind(AText);
        if (found == FFiltered.constEnd())
            found = FFiltered.insert(AText, ConvertedAroundZeros(AText, [](const QString &APart) {
                                         return Strconv::FilterEntitiesIn(APart, 0);
                                     }));
        return found.value();
    }

    static constexpr std::uint32_t SmallNumbers = 64;

    QStringList &FValues;
    TTextArena FArena;
    QString FSmall[SmallNumbers];
    TTextMemo<QByteArray> FTexts;
    TTextMemo<double> FDates;
    TTextMemo<std::int64_t> FMoney;
    // Maps an unfiltered text to its filtered form. Unlike the memos it drops nothing, but it
    // lives only as long as this object, which the query methods create anew for each query.
    QHash<QString, QString> FFiltered;
};

void FilterLines(QStringList &ALines)
{
    // Changes the lines in place, touching just those the filter would alter.
    for (QString &line : ALines)
        if (!TTvDBStorage::PassesEntityFilter(line))
            line = Strconv::FilterEntitiesIn(line, 0);
}

// The records of a table are all of the table's class, so the exact type is checked first.
template <class T>
T *As(TBasicDataObject *ARecord)
{
    // The null test must come first, as typeid on a dereferenced null pointer throws. An exact
    // match makes the cheap static_cast valid; a derived class, a foreign class or null goes to
    // dynamic_cast, which gives null when the record does not fit.
    if (ARecord != nullptr && typeid(*ARecord) == typeid(T))
        return static_cast<T *>(ARecord);
    return dynamic_cast<T *>(ARecord);
}

} // namespace

// True means the text can go into the answer unchanged, so callers skip the conversion. Tabs and
// line breaks count as control characters and fail, an empty text passes, and so do characters
// above 0x7F: "Zażółć" passes, "A&B" does not.
bool TTvDBStorage::PassesEntityFilter(const QString &AText)
{
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'')
            return false;
    }
    return true;
}

void TTvDBStorage::ExecuteQuery(TQueryLists &AQuery)
{
    // Each query method adds its own columns and cells. Cases that leave by break have their
    // column aliases filtered after the switch; cases that return skip that step, so a new list
    // query must use break.
    switch (AQuery.QueryId) {
    case lqRoutes:
    case lqDestinationsDir:
    case lqDomesticDestinationsDir:
    case lqForeignDestinationsDir:
    case lqPersonsDir:
    case lqVehiclesDir:
    case lqOrganizationsDir:
    case lqOrganizationsWithVatIdDir:
        QueryDictionary(AQuery);
        break;
    case lqMemoDictItems:
    case lqMemoDict1Items:
    case lqMemoDict2Items:
    case lqCountries:
    case lqCountriesDictionary:
    case lqForeignCountries:
    case lqForeignCountriesDictionary:
    case lqCurrencies:
    case lqTripTypes:
    case lqTripStagesDictionary:
        QueryFixedTable(AQuery);
        break;
    case lqTrips:
        QueryTrips(AQuery, false);
        break;
    case lqTripsCsv:
        QueryTrips(AQuery, true);
        break;
    case lqVehicles:
    case lqGenericExpenses:
    case lqDownpayments:
    case lqTravels:
    case lqStays:
    case lqAllowances:
    case lqLocalTravels:
    case lqTripSummary:
    case lqAttachments:
    case lqDestinations:
        QueryChildren(AQuery);
        break;
    // The numbering answers are plain text for a reply body, not XML: they stay unescaped.
    case lqLastTripNumber:
        QueryLastNumber(AQuery);
        return;
    case lqNextTripNumber:
        QueryNextNumber(AQuery);
        return;
    default:
        // Thrown before any column or cell has been added.
        throw TStoreError(ecQueryDoesntExist);
    }
    // The cells went through the entity filter as they were added.
    FilterLines(AQuery.ColumnAliases);
}

// Gives a table indexed by record id that tells whether the type's directory lists that record. It
// is as long as the highest listed id requires, so callers must check the size before indexing.
// Without a container, or with a DirectoryTypeId of zero, it is empty, which means no record is a
// member.
std::vector<bool> TTvDBStorage::DirectoryMembers(std::int32_t ATypeId)
{
    std::vector<bool> members;
    TGlobalContainer *table = GetContainerByType(ATypeId);
    TGlobalContainer *directory =
        table != nullptr && table->DirectoryTypeId != 0 ? GetContainerByType(table->DirectoryTypeId) : nullptr;
    if (directory == nullptr)
        return members;
    for (TBasicDataObject *entry : directory->Records.Peeked()) {
        // The first property of a directory entry names the listed record.
        TObjectProperty *first = entry->GetProperty(0);
        if (first == nullptr)
            continue;
        std::int64_t id = 0;
        // An unsigned property is read directly, which spares a conversion to text and back. Other
        // kinds are parsed from their text, and an entry that does not parse is passed over
        // instead of failing the whole query.
        if (auto *p = dynamic_cast<TUnsignedIntegerProperty *>(first))
            id = static_cast<std::uint32_t>(*p);
        else {
            try {
                id = TolerantStrToInt(first->AsString());
            } catch (const EConvertError &) {
                continue;
            }
        }
        // Zero and negative ids cannot be members. The upper limit also keeps a single huge id
        // from forcing an equally huge allocation below.
        if (id <= 0 || id > MaxIndexSize)
            continue;
        // Ids 3 and then 7 grow the table to 4 and then 8 places; the gaps stay false, and a
        // repeated id simply sets the same place again.
        if (static_cast<std::size_t>(id) >= members.size())
            members.resize(static_cast<std::size_t>(id) + 1, false);
        members[static_cast<std::size_t>(id)] = true;
    }
    return members;
}

QString TTvDBStorage::CountryName(std::uint32_t ACountryId)
{
    // A missing table, an unknown id and a record of another class all end in an empty name, so
    // the caller still has a cell to add.
    TGlobalContainer *countries = GetContainerByType(otCountry);
    TCountry *country = countries != nullptr ? As<TCountry>(countries->PeekById(ACountryId)) : nullptr;
    return country != nullptr ? country->NameEn.AsString() : QString();
}

void TTvDBStorage::QueryDictionary(TQueryLists &AQuery)
{
    const std::int32_t id = AQuery.QueryId;
    TCells v(AQuery.Values);

    // Routes are listed straight from their table, without the directory check the other
    // dictionaries go through below.
    if (id == lqRoutes) {
        AddAliasedColumn(AQuery, ROUTE_ID, pkUnsignedInteger, "ROUTE_ID");
        AddAliasedColumn(AQuery, ROUTE_FROM, pkVarchar, "ROUTE_FROM");
        AddAliasedColumn(AQuery, ROUTE_TO, pkVarchar, "ROUTE_TO");
        AddAliasedColumn(AQuery, ROUTE_VIA, pkVarchar, "ROUTE_VIA");
        AddAliasedColumn(AQuery, ROUTE_LENGTH, pkDouble, "ROUTE_LENGTH");
        AddAliasedColumn(AQuery, ROUTE_REMARKS, pkText, "ROUTE_REMARKS");
        for (TBasicDataObject *record : RequireContainer(otRoute)->Records.Peeked())
            if (auto *route = As<TRoute>(record))
                v.Id(route->GetId())
                    .Text(route->From)
                    .Text(route->To)
                    .Text(route->Via)
                    .Value(route->Length)
                    .Text(route->Remarks);
        return;
    }

    std::int32_t type = 0;
    // The columns added here must match, in number and order, the cells appended for the same
    // record class in the loop below.
    switch (id) {
    case lqDestinationsDir:
    case lqDomesticDestinationsDir:
    case lqForeignDestinationsDir:
        type = otDestination;
        AddAliasedColumn(AQuery, DESTINATION_ID, pkUnsignedInteger, "DESTINATION_ID");
        AddAliasedColumn(AQuery, DESTINATION_PLACE, pkVarchar, "DESTINATION_PLACE");
        AddAliasedColumn(AQuery, DESTINATION_ADDRESS, pkVarchar, "DESTINATION_ADDRESS");
        AddAliasedColumn(AQuery, DESTINATION_COUNTRY, pkDisplayText, "DESTINATION_COUNTRY");
        AddAliasedColumn(AQuery, DESTINATION_REMARKS, pkText, "DESTINATION_REMARKS");
        break;
    case lqPersonsDir:
        type = otPerson;
        AddAliasedColumn(AQuery, PERSON_ID, pkUnsignedInteger, "PERSON_ID");
        AddAliasedColumn(AQuery, PERSON_NAME, pkVarchar, "PERSON_NAME");
        AddAliasedColumn(AQuery, PERSON_ADDRESS, pkText, "PERSON_ADDRESS");
        AddAliasedColumn(AQuery, PERSON_POST, pkVarchar, "PERSON_POST");
        AddAliasedColumn(AQuery, PERSON_REMARKS, pkText, "PERSON_REMARKS");
        break;
    case lqVehiclesDir:
        type = otVehicle;
        AddAliasedColumn(AQuery, VEHICLE_ID, pkUnsignedInteger, "VEHICLE_ID");
        AddAliasedColumn(AQuery, VEHICLE_CATEGORY, pkVarchar, "VEHICLE_CATEGORY");
        AddAliasedColumn(AQuery, VEHICLE_REGNO, pkVarchar, "VEHICLE_REGNO");
        AddAliasedColumn(AQuery, VEHICLE_OWNER, pkVarchar, "VEHICLE_OWNER");
        AddAliasedColumn(AQuery, VEHICLE_REMARKS, pkText, "VEHICLE_REMARKS");
        break;
    default: // lqOrganizationsDir, lqOrganizationsWithVatIdDir
        type = otOrganization;
        AddAliasedColumn(AQuery, ORGANIZATION_ID, pkUnsignedInteger, "ORGANIZATION_ID");
        AddAliasedColumn(AQuery, ORGANIZATION_NAME, pkVarchar, "ORGANIZATION_NAME");
        AddAliasedColumn(AQuery, ORGANIZATION_ADDRESS, pkVarchar, "ORGANIZATION_ADDRESS");
        AddAliasedColumn(AQuery, ORGANIZATION_VATID, pkVarchar, "ORGANIZATION_VATID");
        AddAliasedColumn(AQuery, ORGANIZATION_REMARKS, pkText, "ORGANIZATION_REMARKS");
        break;
    }

    // With no directory the member table is empty, so the loop passes over every slot and the list
    // has columns but no rows.
    TGlobalContainer *table = RequireContainer(type);
    const std::vector<bool> members = DirectoryMembers(type);
    for (std::uint32_t i = 0; i < table->Records.Count(); ++i) {
        TStoredRecord *slot = table->Records.SlotAt(i);
        // Membership is tested on the slot's id before the record itself is looked at, so unlisted
        // records cost no more than this check.
        const std::uint32_t objectId = slot->Id;
        if (objectId >= members.size() || !members[objectId])
            continue;
        TBasicDataObject *record = table->Peek(slot);
        if (auto *destination = As<TDestination>(record)) {
            // The general destinations list matches neither exclusion below and keeps both kinds.
            // The other two split the same rows on the country being Poland, so each destination
            // appears in exactly one of them.
            const bool domestic = destination->Country == CountryPoland;
            if ((id == lqDomesticDestinationsDir && !domestic) || (id == lqForeignDestinationsDir && domestic))
                continue;
            v.Id(objectId)
                .Text(destination->Place)
                .Text(JoinLines(destination->Address.AsString()))
                .Text(CountryName(destination->Country))
                .Text(destination->Remarks);
        } else if (auto *person = As<TPerson>(record))
            v.Id(objectId).Text(person->Name).Text(person->Address).Text(person->Post).Text(person->Remarks);
        else if (auto *vehicle = As<TVehicle>(record))
            v.Id(objectId).Text(vehicle->Category).Text(vehicle->RegNo).Text(vehicle->Owner).Text(vehicle->Remarks);
        else if (auto *organization = As<TOrganization>(record)) {
            // The VAT number is added to the name cell for one list only: name "Firm" and number
            // 123 read "Firm (123)". The number still has its own column in both lists. The
            // combined text is not a stored property, so it takes the QString overload.
            QString name = organization->Name.AsString();
            if (id == lqOrganizationsWithVatIdDir)
                name += QStringLiteral(" (") + organization->VatId.AsString() + QLatin1Char(')');
            v.Id(objectId)
                .Text(name)
                .Text(JoinLines(organization->Address.AsString()))
                .Text(organization->VatId)
                .Text(organization->Remarks);
        }
    }
}

void TTvDBStorage::QueryFixedTable(TQueryLists &AQuery)
{
    const std::int32_t id = AQuery.QueryId;
    TCells v(AQuery.Values);
    switch (id) {
    case lqMemoDictItems:
    case lqMemoDict1Items:
    case lqMemoDict2Items: {
        AddAliasedColumn(AQuery, 171, pkUnsignedInteger, "MEMODICTITEM_ID");
        AddAliasedColumn(AQuery, 172, pkUnsignedInteger, "MEMODICTITEM_DICTID");
        AddAliasedColumn(AQuery, 173, pkText, "MEMODICTITEM_VALUE");
        // For lqMemoDictItems this is also 2 but has no effect, because the test in the loop
        // accepts all items of that list first.
        const std::uint32_t wanted = id == lqMemoDict1Items ? 1 : 2;
        for (TBasicDataObject *record : RequireContainer(otMemoDictItem)->Records.Peeked())
            if (auto *item = As<TMemoDictItem>(record))
                if (id == lqMemoDictItems || item->DictionaryId == wanted)
                    v.Id(item->GetId()).Id(item->DictionaryId).Text(item->Text);
        return;
    }
    case lqCountries:
    case lqCountriesDictionary:
    case lqForeignCountries:
    case lqForeignCountriesDictionary: {
        // The four ids combine two independent choices: which name column is shown, and whether
        // Poland is left out. This flag picks both the column heading and the cell below, which
        // keeps the two in step.
        const bool polishColumn = id == lqCountries || id == lqForeignCountries;
        AddAliasedColumn(AQuery, COUNTRY_ID, pkUnsignedInteger, "COUNTRY_ID");
        if (polishColumn)
            AddAliasedColumn(AQuery, COUNTRY_NAME_PL, pkVarchar, "COUNTRY_NAME_PL");
        else
            AddAliasedColumn(AQuery, COUNTRY_NAME_EN, pkVarchar, "COUNTRY_NAME_EN");
        const bool withoutPoland = id == lqForeignCountries || id == lqForeignCountriesDictionary;
        for (TBasicDataObject *record : RequireContainer(otCountry)->Records.Peeked())
            if (auto *country = As<TCountry>(record)) {
                if (withoutPoland && country->GetId() == CountryPoland)
                    continue;
                v.Id(country->GetId()).Text(polishColumn ? country->NamePl : country->NameEn);
            }
        return;
    }
    case lqCurrencies:
        AddAliasedColumn(AQuery, CURRENCY_ID, pkUnsignedInteger, "CURRENCY_ID");
        AddAliasedColumn(AQuery, CURRENCY_NAME_PL, pkVarchar, "CURRENCY_NAME_PL");
        AddAliasedColumn(AQuery, CURRENCY_NAME_EN, pkVarchar, "CURRENCY_NAME_EN");
        AddAliasedColumn(AQuery, CURRENCY_ISO, pkDisplayText, "CURRENCY_ISO");
        AddAliasedColumn(AQuery, CURRENCY_TABLE, pkDisplayText, "CURRENCY_TABLE");
        for (TBasicDataObject *record : RequireContainer(otCurrency)->Records.Peeked())
            if (auto *currency = As<TCurrency>(record))
                v.Id(currency->GetId())
                    .Text(currency->NamePl)
                    .Text(currency->NameEn)
                    .Text(currency->Iso)
                    .Text(currency->Table);
        return;
    case lqTripTypes:
        AddAliasedColumn(AQuery, TRIPTYPE_ID, pkUnsignedInteger, "TRIPTYPE_ID");
        AddAliasedColumn(AQuery, TRIPTYPE_VALUE, pkVarchar, "TRIPTYPE_VALUE");
        for (TBasicDataObject *record : RequireContainer(otTripType)->Records.Peeked())
            if (auto *kind = As<TTripType>(record))
                v.Id(kind->GetId()).Text(kind->Value);
        return;
    default: // lqTripStagesDictionary
        // The column names are given here as literal texts, Id and Value, through AddQueryColumn,
        // unlike those of the other lists in this method.
        AddQueryColumn(AQuery, TRIPSTAGE_ID, pkUnsignedInteger, QStringLiteral("Id"));
        AddQueryColumn(AQuery, TRIPSTAGE_VALUE, pkDisplayText, QStringLiteral("Value"));
        for (TBasicDataObject *record : RequireContainer(otTripStage)->Records.Peeked())
            if (auto *stage = As<TTripStage>(record))
                v.Id(stage->GetId()).Text(stage->Value);
        return;
    }
}

// Without totals a row has 18 columns; with them 26, the eight extra standing between the start
// place and the total cost. The cells at the end of the loop follow the same order and the same
// flag, so a column added here needs its cell there.
void TTvDBStorage::QueryTrips(TQueryLists &AQuery, bool AWithTotals)
{
    AddAliasedColumn(AQuery, TRIP_ID, pkUnsignedInteger, "TRIP_ID");
    AddAliasedColumn(AQuery, TRIP_TYPE, pkUnsignedInteger, "TRIP_TYPE");
    AddAliasedColumn(AQuery, TRIP_SEQNO, pkVarchar, "TRIP_SEQNO");
    AddAliasedColumn(AQuery, TRIP_ISSUEDATE, pkDate, "TRIP_ISSUEDATE");
    AddAliasedColumn(AQuery, TRIP_ORGANIZATION, pkVarchar, "TRIP_ORGANIZATION");
    AddAliasedColumn(AQuery, ORGANIZATION_ADDRESS, pkVarchar, "ORGANIZATION_ADDRESS");
    AddAliasedColumn(AQuery, ORGANIZATION_VATID, pkVarchar, "ORGANIZATION_VATID");
    AddAliasedColumn(AQuery, TRIP_PERSON, pkVarchar, "TRIP_PERSON");
    AddAliasedColumn(AQuery, PERSON_ADDRESS, pkVarchar, "PERSON_ADDRESS");
    AddAliasedColumn(AQuery, PERSON_POST, pkVarchar, "PERSON_POST");
    AddAliasedColumn(AQuery, DESTINATION_PLACE, pkVarchar, "DESTINATION_PLACE");
    AddAliasedColumn(AQuery, DESTINATION_COUNTRY, pkDisplayText, "DESTINATION_COUNTRY");
    AddAliasedColumn(AQuery, TRIP_BEGIN, pkDate, "TRIP_BEGIN");
    AddAliasedColumn(AQuery, TRIP_END, pkDate, "TRIP_END");
    AddAliasedColumn(AQuery, TRIP_AIM, pkVarchar, "TRIP_AIM");
    AddAliasedColumn(AQuery, TRIP_STARTPLACE, pkVarchar, "TRIP_STARTPLACE");
    if (AWithTotals) {
        AddAliasedColumn(AQuery, TRIP_TOTALTRAVELSCALCULATEDCOST, pkCurrency, "TRIP_TOTALTRAVELSCALCULATEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALTRAVELSINVOICEDCOST, pkCurrency, "TRIP_TOTALTRAVELSINVOICEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALSTAYSCALCULATEDCOST, pkCurrency, "TRIP_TOTALSTAYSCALCULATEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALSTAYSINVOICEDCOST, pkCurrency, "TRIP_TOTALSTAYSINVOICEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALLOCALTRAVELSCALCULATEDCOST, pkCurrency,
                         "TRIP_TOTALLOCALTRAVELSCALCULATEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALLOCALTRAVELSINVOICEDCOST, pkCurrency, "TRIP_TOTALLOCALTRAVELSINVOICEDCOST");
        AddAliasedColumn(AQuery, TRIP_TOTALALLOWANCES, pkCurrency, "TRIP_TOTALALLOWANCES");
        AddAliasedColumn(AQuery, TRIP_TOTALGENERICEXPENSES, pkCurrency, "TRIP_TOTALGENERICEXPENSES");
    }
    AddAliasedColumn(AQuery, TRIP_TOTALCOST, pkCurrency, "TRIP_TOTALCOST");
    AddAliasedColumn(AQuery, TRIP_TOTALDOWNPAYMENTS, pkCurrency, "TRIP_TOTALDOWNPAYMENTS");

    // A trip read whole takes its organization, person and destination from the records its
    // link columns name, and its destinations from the index of their trip column; the cells
    // come straight from those records. A copy that is not stored reads as a new object.
    TGlobalContainer *trips = RequireContainer(otTrip);
    // Only the trip table is required. These may be absent and are checked for null at each use,
    // in which case the trip is still listed with values from the default objects below.
    TGlobalContainer *organizations = GetContainerByType(otOrganization);
    TGlobalContainer *persons = GetContainerByType(otPerson);
    TGlobalContainer *destinations = GetContainerByType(otDestination);
    TDataObjectsMultiIndex *byTrip =
        destinations != nullptr ? destinations->GetMultiIndexByProperty(DESTINATION_TRIP) : nullptr;
    TGlobalContainer *countryTable = GetContainerByType(otCountry);
    // Default objects for links that lead nowhere. Reading cells from them keeps the row at its
    // full width, and they must outlive the loop because its pointers refer to them.
    TOrganization noOrganization;
    TPerson noPerson;
    TDestination noDestination;

    TCells v(AQuery.Values);
    // Must follow the column calls, since ColumnCount depends on them. 1000 trips with 18 columns
    // reserve 18000 cells; skipped records make this an upper bound.
    v.Reserve(static_cast<qsizetype>(trips->Count()) * AQuery.ColumnCount());
    // One memory per column: organization name, address and VAT number, then aim and start place.
    // Two columns sharing an entry would still give correct texts but would keep pushing out each
    // other's value.
    TCells::TLast last[5];
    QStringList places;
    QStringList countries;

    // Each record is looked at in its stored form, one of each table at a time.
    const std::int32_t count = trips->Count();
    for (std::int32_t index = 0; index < count; ++index) {
        auto *trip = As<TTrip>(trips->PeekAt(index));
        if (trip == nullptr)
            continue;
        TOrganization *organization = nullptr;
        if (organizations != nullptr)
            organization = As<TOrganization>(organizations->PeekById(trip->OrganizationId));
        if (organization == nullptr)
            organization = &noOrganization;
        TPerson *person = nullptr;
        if (persons != nullptr)
            person = As<TPerson>(persons->PeekById(trip->PersonId));
        if (person == nullptr)
            person = &noPerson;

        QString place;
        QString country;
        TDestination *single = nullptr;
        TCountry *singleCountry = nullptr;
        // In this mode the trip names its destination by id. In any other mode the destinations
        // are those whose trip column holds this trip's id, found through the index; without that
        // index place and country stay empty.
        if (trip->DestinationsMode == dmOneDestination) {
            if (destinations != nullptr)
                single = As<TDestination>(destinations->PeekById(trip->SingleDestinationId));
            if (single == nullptr)
                single = &noDestination;
            singleCountry = countryTable != nullptr ? As<TCountry>(countryTable->PeekById(single->Country)) : nullptr;
        } else if (byTrip != nullptr) {
            places.clear();
            countries.clear();
            const std::uint32_t n = byTrip->Count(trip->GetId());
            for (std::uint32_t i = 0; i < n; ++i)
                if (auto *destination = As<TDestination>(destinations->Peek(byTrip->Get(trip->GetId(), i)))) {
                    // The text is put in the list before the next destination is looked at, so no
                    // record pointer is kept from one round to the next.
                    places.append(destination->Place.AsString());
                    // A country that is not found adds nothing, not an empty entry.
                    if (TCountry *found = countryTable != nullptr
                                              ? As<TCountry>(countryTable->PeekById(destination->Country))
                                              : nullptr)
                        countries.append(found->NameEn.AsString());
                }
            // Places and countries are reduced separately, so their positions need not correspond:
            // Rome and Milan, both in Italy, give "Rome;Milan" beside "Italy".
            place = JoinDistinct(places);
            country = JoinDistinct(countries);
        }

        // From here to the end of the loop body the cells of one row are appended in column order.
        // The trip number goes through UniqueText because it seldom repeats, and the dates through
        // their memo.
        v.Id(trip->GetId()).Id(trip->Type).UniqueText(trip->SeqNo).Date(trip->IssueDate);
        v.Text(organization->Name, last[0]).Text(organization->Address, last[1]).Text(organization->VatId, last[2]);
        v.Text(person->Name).Text(person->Address).Text(person->Post);
        if (trip->DestinationsMode == dmOneDestination) {
            v.Text(single->Place);
            // An unknown country still gets an empty cell; leaving it out would move the rest of
            // the row one column to the left.
            if (singleCountry != nullptr)
                v.Text(singleCountry->NameEn);
            else
                v.Text(QString());
        } else
            v.Text(place).Text(country);
        v.Date(trip->Begin).Date(trip->End).Text(trip->Aim, last[3]).Text(trip->StartPlace, last[4]);
        if (AWithTotals)
            v.Money(trip->TotalTravelsCalculatedCost)
                .Money(trip->TotalTravelsInvoicedCost)
                .Money(trip->TotalStaysCalculatedCost)
                .Money(trip->TotalStaysInvoicedCost)
                .Money(trip->TotalLocalTravelsCalculatedCost)
                .Money(trip->TotalLocalTravelsInvoicedCost)
                .Money(trip->TotalAllowances)
                .Money(trip->TotalGenericExpenses);
        v.Money(trip->TotalCost).Money(trip->TotalDownpayments);
    }
}

void TTvDBStorage::QueryChildren(TQueryLists &AQuery)
{
    RequireParams(AQuery, 1);
    // Read for all these lists although only lqVehicles uses the value here, so an unreadable trip
    // id is refused before any column is added.
    const std::int64_t owner = ParamInt(AQuery, 0);
    switch (AQuery.QueryId) {
    case lqVehicles: {
        AddAliasedColumn(AQuery, VEHICLE_ID, pkUnsignedInteger, "VEHICLE_ID");
        // Vehicles are found by scanning the whole table. The stored trip number is widened as
        // unsigned before comparing, so a parameter of -1 matches nothing instead of matching
        // 4294967295. The ids go straight into Values, as digits need no entity filter.
        for (TBasicDataObject *record : RequireContainer(otVehicle)->Records.Peeked())
            if (auto *vehicle = As<TVehicle>(record))
                if (static_cast<std::int64_t>(static_cast<std::uint32_t>(vehicle->Trip)) == owner)
                    AQuery.Values << QString::number(vehicle->GetId());
        return;
    }
    case lqGenericExpenses:
        // Here and in the cases below the arguments are the child table, its id column and the
        // column holding the trip. The query itself is passed along, not the owner read above.
        QueryByIndex(AQuery, otGenericExpense, GENERICEXPENSE_ID, GENERICEXPENSE_TRIP);
        return;
    case lqDownpayments:
        QueryByIndex(AQuery, otDownpayment, DOWNPAYMENT_ID, DOWNPAYMENT_TRIP);
        return;
    case lqTravels:
        QueryByIndex(AQuery, otTravel, TRAVEL_ID, TRAVEL_TRIP);
        return;
    case lqStays:
        QueryByIndex(AQuery, otStay, STAY_ID, STAY_TRIP);
        return;
    case lqAllowances:
        QueryByIndex(AQuery, otAllowance, ALLOWANCE_ID, ALLOWANCE_TRIP);
        return;
    case lqLocalTravels:
        QueryByIndex(AQuery, otLocalTravel, LOCALTRAVEL_ID, LOCALTRAVEL_TRIP);
        return;
    case lqTripSummary:
        QueryByIndex(AQuery, otTripSummaryRecord, TRIPSUMMARYRECORD_ID, TRIPSUMMARYRECORD_TRIP);
        return;
    case lqAttachments:
        QueryByIndex(AQuery, otAttachment, ATTACHMENT_ID, ATTACHMENT_TRIP);
        return;
    // Stands for lqDestinations alone, because ExecuteQuery sends just ten ids here and the other
    // nine have their own cases. A new child list needs its own case, or it would answer with
    // destinations.
    default:
        QueryByIndex(AQuery, otDestination, DESTINATION_ID, DESTINATION_TRIP);
        return; // lqDestinations
    }
}

} // namespace Dbstorage
