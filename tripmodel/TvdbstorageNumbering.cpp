// Duplicate finder and trip numbering of the trip database.

#include "Tvdbstorage.h"

#include "Tvdata.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"

#include <algorithm>
#include <limits>

namespace Dbstorage {

namespace {

constexpr char NumberToken[] = "#NN#";

// Every line break as LF: a text typed in a window, one imported and one restored from an
// older data file (which may hold CR LF or a lone CR) are the same text.
QString UnifiedLineBreaks(QString AText)
{
    if (!AText.contains(u'\r'))
        return AText;
    AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    AText.replace(u'\r', u'\n');
    return AText;
}

QString LowerText(TBasicDataObject *AObject, std::uint32_t AColumn)
{
    TObjectProperty *property = AObject->FindProperty(AColumn);
    if (auto *text = dynamic_cast<TStringProperty *>(property))
        return UnifiedLineBreaks(text->AsLowerCase());
    return property != nullptr ? property->AsString() : QString();
}

bool SameText(TBasicDataObject *ATested, TBasicDataObject *AStored, std::uint32_t AColumn)
{
    return LowerText(ATested, AColumn) == LowerText(AStored, AColumn);
}

bool SameNumber(TBasicDataObject *ATested, TBasicDataObject *AStored, std::uint32_t AColumn)
{
    TObjectProperty *a = ATested->FindProperty(AColumn);
    TObjectProperty *b = AStored->FindProperty(AColumn);
    if (a == nullptr || b == nullptr)
        return a == b;
    auto *ua = dynamic_cast<TUnsignedIntegerProperty *>(a);
    auto *ub = dynamic_cast<TUnsignedIntegerProperty *>(b);
    if (ua != nullptr && ub != nullptr)
        return static_cast<std::uint32_t>(*ua) == static_cast<std::uint32_t>(*ub);
    return a->AsString() == b->AsString();
}

bool IsBlank(TBasicDataObject *AObject, std::uint32_t AColumn)
{
    TObjectProperty *property = AObject->FindProperty(AColumn);
    if (auto *text = dynamic_cast<TStringProperty *>(property))
        return text->IsBlank();
    return property == nullptr || property->AsString().trimmed().isEmpty();
}

// Whether the stored object is the same thing as the tested one, by the rule of its type.
// False for types without a rule.
bool IsSameObject(std::int32_t AType, TBasicDataObject *ATested, TBasicDataObject *AStored)
{
    switch (AType) {
    case otRoute:
        return SameText(ATested, AStored, ROUTE_FROM) && SameText(ATested, AStored, ROUTE_TO)
               && SameText(ATested, AStored, ROUTE_VIA);
    case otVehicle:
        if (IsBlank(ATested, VEHICLE_REGNO))
            return SameText(ATested, AStored, VEHICLE_CATEGORY) && SameText(ATested, AStored, VEHICLE_OWNER)
                   && SameText(ATested, AStored, VEHICLE_REGNO);
        return SameText(ATested, AStored, VEHICLE_REGNO);
    case otPerson:
        return SameText(ATested, AStored, PERSON_NAME) && SameText(ATested, AStored, PERSON_POST)
               && SameText(ATested, AStored, PERSON_ADDRESS);
    case otDestination:
        return SameText(ATested, AStored, DESTINATION_PLACE) && SameNumber(ATested, AStored, DESTINATION_COUNTRY)
               && SameText(ATested, AStored, DESTINATION_ADDRESS);
    case otTrip:
        return SameText(ATested, AStored, TRIP_SEQNO);
    default:
        return false;
    }
}

bool HasRule(std::int32_t AType)
{
    return AType == otRoute || AType == otVehicle || AType == otPerson || AType == otDestination || AType == otTrip;
}

// Types whose duplicates count only when their dictionary lists them (flag 1).
bool HasDirectoryCheck(std::int32_t AType)
{
    return AType == otVehicle || AType == otPerson || AType == otDestination;
}

bool IsDigits(const QByteArray &AText)
{
    return std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The part of the number between prefix and suffix; empty when they would overlap.
QByteArray MiddlePart(const QByteArray &ANumber, const QByteArray &APrefix, const QByteArray &ASuffix)
{
    const qsizetype length = ANumber.size() - APrefix.size() - ASuffix.size();
    if (length <= 0)
        return QByteArray();
    return ANumber.mid(APrefix.size(), length);
}

QByteArray TwoDigits(int AValue)
{
    return AValue < 10 ? "0" + QByteArray::number(AValue) : QByteArray::number(AValue);
}

[[noreturn]] void ThrowCode(std::uint32_t ACode)
{
    throw TStoreError(ACode);
}

} // namespace

void TTvDBStorage::FindDuplicates(TBasicDataObject *AObject, const TDuplicateOptions &AOptions,
                                  std::vector<std::uint32_t> &AIds)
{
    const std::int32_t type = AObject->GetType();
    TGlobalContainer *table = GetContainerByType(type);
    if (table == nullptr || !HasRule(type))
        return;
    const bool listedOnly = AOptions.Param == 1 && HasDirectoryCheck(type);
    std::vector<bool> members;
    if (listedOnly)
        members = DirectoryMembers(type);
    for (TBasicDataObject *stored : table->Records.Peeked()) {
        const std::uint32_t id = stored->GetId();
        if (id == AObject->GetId())
            continue;
        if (!IsSameObject(type, AObject, stored))
            continue;
        if (listedOnly && (id >= members.size() || !members[id]))
            continue;
        if (AOptions.Mode == 1)
            ThrowCode(ecDuplicatedObject);
        AIds.push_back(id);
    }
}

std::uint32_t TTvDBStorage::ResolveDuplicates(TBasicDataObject *AObject, const TDuplicateOptions *AOptions)
{
    if (AOptions == nullptr || AOptions->Mode != 2)
        return TDBStorageCore::ResolveDuplicates(AObject, AOptions);
    TGlobalContainer *table = GetContainerByType(AObject->GetType());
    if (table == nullptr)
        return 0;
    std::vector<std::uint32_t> ids;
    FindDuplicates(AObject, *AOptions, ids);
    // A replaced object goes with everything it owns: a trip with its legs, stays,
    // allowances, local travels, expenses, advances, attachments and summary.
    for (std::uint32_t id : ids)
        DeleteObject(AObject->GetType(), id);
    return 0;
}

void TTvDBStorage::ReplaceFirst(QByteArray &AText, const QByteArray &APattern, const QByteArray &AReplacement)
{
    if (APattern.isEmpty())
        return;
    // The tokens are ASCII: lower-casing ASCII letters only keeps every byte in its place.
    const qsizetype position = AText.toLower().indexOf(APattern.toLower());
    if (position < 0)
        return;
    AText.replace(position, APattern.size(), AReplacement);
}

QByteArray TTvDBStorage::ExpandNumberTemplate(const QByteArray &ATemplate)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Today(), year, month, day);
    const QByteArray yearText = QByteArray::number(year);
    const QByteArray shortYear = yearText.mid(2, 2);
    QByteArray result = ATemplate;
    ReplaceFirst(result, "#RRRR#", yearText);
    ReplaceFirst(result, "#RR#", shortYear);
    ReplaceFirst(result, "#YYYY#", yearText);
    ReplaceFirst(result, "#YY#", shortYear);
    ReplaceFirst(result, "#MM#", TwoDigits(month));
    ReplaceFirst(result, "#M#", QByteArray::number(month));
    ReplaceFirst(result, "#DD#", TwoDigits(day));
    ReplaceFirst(result, "#D#", QByteArray::number(day));
    return result;
}

bool TTvDBStorage::MatchesNumberPattern(const QByteArray &ANumber, const QByteArray &APrefix, const QByteArray &ASuffix)
{
    // Prefix and suffix may not share characters of the number: "A1" is no number of the
    // template "A#NN#1A".
    if (ANumber.size() < APrefix.size() + ASuffix.size())
        return false;
    if (!APrefix.isEmpty() && !ANumber.startsWith(APrefix))
        return false;
    if (!ASuffix.isEmpty() && !ANumber.endsWith(ASuffix))
        return false;
    return IsDigits(MiddlePart(ANumber, APrefix, ASuffix));
}

std::int32_t TTvDBStorage::ExtractNumber(const QByteArray &ANumber, const QByteArray &APrefix,
                                         const QByteArray &ASuffix)
{
    const QByteArray middle = MiddlePart(ANumber, APrefix, ASuffix);
    std::int64_t value = 0;
    try {
        value = TolerantStrToInt64(QString::fromUtf8(middle));
    } catch (const EConvertError &) {
        // A lone minus sign is no number; anything else the reader refuses is too long.
        if (std::none_of(middle.begin(), middle.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        ThrowCode(tvcSeqNoCounterOverflow);
    }
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        ThrowCode(tvcSeqNoCounterOverflow);
    return static_cast<std::int32_t>(value);
}

namespace {
// The trip kind a numbering query names first, of at least AParams parameters.
std::int64_t TripKindParam(const TQueryLists &AQuery, qsizetype AParams)
{
    if (AQuery.Params.size() < AParams)
        ThrowCode(ecInvalidRequest);
    try {
        return TolerantStrToInt(AQuery.Params.at(0));
    } catch (const EConvertError &) {
        ThrowCode(ecInvalidRequest);
    }
}
} // namespace

void TTvDBStorage::QueryLastNumber(TQueryLists &AQuery)
{
    const std::int64_t kind = TripKindParam(AQuery, 1);
    TGlobalContainer *trips = RequireContainer(otTrip);
    for (std::int32_t i = trips->Count() - 1; i >= 0; --i) {
        auto *trip = dynamic_cast<TTrip *>(trips->PeekAt(i));
        if (trip != nullptr && static_cast<std::int64_t>(static_cast<std::uint32_t>(trip->Type)) == kind) {
            AQuery.Values.append(trip->SeqNo.AsString());
            return;
        }
    }
}

void TTvDBStorage::QueryNextNumber(TQueryLists &AQuery)
{
    const std::int64_t kind = TripKindParam(AQuery, 2);
    const QByteArray numberTemplate = AQuery.Params.at(1).toUtf8();
    const qsizetype token = numberTemplate.indexOf(NumberToken);
    if (token < 0)
        return;
    const QByteArray prefix = ExpandNumberTemplate(numberTemplate.left(token));
    const QByteArray suffix = ExpandNumberTemplate(numberTemplate.mid(token + qsizetype(sizeof NumberToken) - 1));

    std::int32_t highest = 0;
    for (TBasicDataObject *record : RequireContainer(otTrip)->Records.Peeked()) {
        auto *trip = dynamic_cast<TTrip *>(record);
        if (trip == nullptr || static_cast<std::int64_t>(static_cast<std::uint32_t>(trip->Type)) != kind)
            continue;
        const QByteArray &number = trip->SeqNo.Value();
        if (!MatchesNumberPattern(number, prefix, suffix))
            continue;
        highest = std::max(highest, ExtractNumber(number, prefix, suffix));
    }
    // The counter after the largest one there is would not be a number of its own.
    if (highest == std::numeric_limits<std::int32_t>::max())
        ThrowCode(tvcSeqNoCounterOverflow);
    AQuery.Values.append(QString::fromUtf8(prefix + QByteArray::number(highest + 1) + suffix));
}

} // namespace Dbstorage
