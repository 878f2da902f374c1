/*
 * Checks a trip's header and carries a trip from the editor into the database, the dictionaries
 * and the data file. TTripSaver::Save drives the sequence: a trial write to a device that discards
 * everything, the insert or update with at most one retry after a duplicate, the dictionary
 * copies, and last the data file. It reaches storage only through TTripStoreTarget, which
 * TRequestTripStore implements with the data objects' requests, and the user only through the
 * prompter. Save does not call ValidateTripHeader, so that check is a separate step for the
 * caller.
 */
#include "TripSaving.h"

#include "TripEditContext.h"
#include "core/Datacore2Requests.h"
#include "dbengine/Databaseclient.h"
#include "dbengine/Dberrorcodes.h"
#include "core/Datacore2Properties.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"

#include <QIODevice>

#include <algorithm>

namespace Triprules {

namespace {

bool Blank(const QString &AText)
{
    return AText.trimmed().isEmpty();
}

TSmartColsRange Columns(std::initializer_list<unsigned int> AColumns)
{
    TSmartColsRange range;
    for (unsigned int c : AColumns)
        range << c;
    return range;
}

} // namespace

// The checks run from the trip number down to the dates, and the first failure returns, so their
// order decides which message the user sees when several fields are wrong.
TRulesMessage ValidateTripHeader(TTrip *ATrip)
{
    if (Blank(ATrip->SeqNo))
        return {"TRIPWND", "ErrorNoSeqNo", "ESeqNo"};
    if (!ATrip->Organization || ATrip->Organization->Name.AsString().isEmpty()
        || ATrip->Organization->VatId.AsString().isEmpty())
        return {"TRIPWND", "ErrorOrganizationBlank", "BOrganization"};
    if (!ATrip->Person || Blank(ATrip->Person->Name))
        return {"TRIPWND", "ErrorNoPersonName", "EPersonName"};
    // With several destinations one that is not deleted is enough. The message names no control,
    // because the single destination's place field does not apply.
    if (IsMultiDestination(ATrip)) {
        if (!ATrip->Destinations || ATrip->Destinations->CountNotDeleted() == 0)
            return {"TRIPWND", "ErrorNoDestinationPlace", {}};
    } else if (!ATrip->Destination || Blank(ATrip->Destination->Place)) {
        return {"TRIPWND", "ErrorNoDestinationPlace", "EDestinationPlace"};
    } else if (IsForeignTrip(ATrip) && static_cast<std::uint32_t>(ATrip->Destination->Country) == 0) {
        // Without a country the trip's foreign items would get no rate and no currency; a new
        // foreign trip may come without one, so the country is what needs choosing.
        return {"TRIPWND", "ErrorNoDestinationCountry", "DestinationCountryFrame"};
    }
    // Whole days are compared, so the times of day play no part: a trip that begins and ends on
    // the same date passes.
    if (DayOf(ATrip->End) < DayOf(ATrip->Begin))
        return {"TRIPWND", "ErrorEndLessThanBegin", "EndFrame"};
    return {};
}

std::uint32_t CountryToRemember(TTrip *ATrip)
{
    if (!ATrip || !IsForeignTrip(ATrip))
        return 0;
    // Poland is excluded as well as 0, since a foreign trip with several destinations may also
    // list a domestic one.
    const auto foreign = [](std::uint32_t ACountry) { return ACountry != 0 && ACountry != CountryPoland; };
    if (!IsMultiDestination(ATrip))
        return ATrip->Destination && foreign(ATrip->Destination->Country) ? std::uint32_t(ATrip->Destination->Country)
                                                                          : 0;
    // List order decides: for the countries 0, CountryPoland and 37 the result is 37. A null list
    // ends the loop at once and gives 0.
    for (std::int32_t n = 0; ATrip->Destinations && n < ATrip->Destinations->CountNotDeleted(); ++n) {
        auto *destination = static_cast<TDestination *>(ATrip->Destinations->GetNotDeletedItem(n));
        if (destination && foreign(destination->Country))
            return destination->Country;
    }
    return 0;
}

namespace {

// Takes every byte and keeps none: the check needs the writing, not what is written.
class TDiscardingDevice : public QIODevice
{
public:
    // Opened here so that the device accepts writes from the start; unbuffered, it collects
    // nothing in memory even for a large trip.
    TDiscardingDevice() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Reports the full length as written, so that the writer sees no short write and goes on to
    // the next value.
    qint64 writeData(const char *, qint64 ALength) override { return ALength; }
};

// Writes the object and every item it holds as the data file's save does, checked; the first
// value the file could not hold stops it.
void WriteChecked(TBasicDataObject *AObject, QIODevice &ADevice)
{
    // The object comes before its children, depth first, so the value reported is the first one in
    // that order. An exception from any level ends the whole walk.
    AObject->WriteToStream(ADevice);
    for (std::int32_t i = 0; i < AObject->GetChildCount(); ++i) {
        TBasicDataObject *child = AObject->GetChild(i);
        // A list is not written itself, only its items. Deleted ones are skipped, so a bad value
        // in an item the user removed does not block the save.
        if (auto *list = dynamic_cast<TBasicObjectList *>(child)) {
            for (std::int32_t n = 0; n < list->GetItemCount(); ++n)
                if (TBasicDataObject *item = list->GetItem(n); item && !item->FDeleted)
                    WriteChecked(item, ADevice);
        } else if (child) {
            WriteChecked(child, ADevice);
        }
    }
}

} // namespace

std::optional<QString> UnstorableTripValue(TTrip *ATrip)
{
    TDiscardingDevice sink;
    // Works through its lifetime: it has to exist while WriteChecked runs, although nothing refers
    // to it by name.
    const TStoredValuesCheck check;
    try {
        WriteChecked(ATrip, sink);
    } catch (const EUnstorableProperty &e) {
        // Only this exception becomes a text; others pass on to the caller.
        return Dbstorage::TvTripDBStorage()->UnstorableTripValueText(ATrip->SeqNo.AsTrimmed(), ATrip->GetId(),
                                                                    *e.Property);
    }
    return std::nullopt;
}

std::unique_ptr<TRoutesList> RoutesFromLegs(TTrip *ATrip)
{
    auto routes = std::make_unique<TRoutesList>();
    const TSmartColsRange changed = Columns({ROUTE_FROM, ROUTE_TO, ROUTE_VIA, ROUTE_LENGTH});
    // The loop ends at the first null item, so a trip without legs gives an empty list. The
    // Travels list itself must exist.
    for (std::int32_t n = 0; TTravel *leg = ATrip->Travels->NotDeletedItem(n); ++n) {
        auto *route = new TRoute();
        route->From = QString(leg->From);
        route->Via = QString(leg->Via);
        route->To = QString(leg->To);
        route->Length = static_cast<double>(leg->Distance);
        route->FInserted = true;
        routes->AddItem(route);
    }
    routes->SetChangedColumns(changed);
    // SaveListToDictionary reads the columns from the first item and not from the list, so marking
    // the list alone would not be enough.
    for (std::int32_t i = 0; i < routes->GetItemCount(); ++i)
        routes->GetItem(i)->SetChangedColumns(changed);
    return routes;
}

namespace {

// Runs a save; a refusal for a duplicate becomes ETripDuplicate.
template <class F>
auto Duplicates(F ASave)
{
    try {
        // Returning the call's result also works for a save that returns nothing, which lets the
        // insert and the update share this wrapper.
        return ASave();
    } catch (const Network::EDatabaseError &e) {
        // The error code is kept by the client and not by the exception, so it has to be read
        // before another request can change it. Other errors are rethrown unchanged.
        if (Network::DatabaseClient()->LastErrorCode == static_cast<std::int32_t>(ecDuplicatedObject))
            throw ETripDuplicate(e.Message());
        throw;
    }
}

} // namespace

TRequestTripStore::TRequestTripStore(TTripFinder AFindTrips, TDataFileWriter AWriteDataFile,
                                     TOrganizationWriter AWriteSettings)
    : FFindTrips(std::move(AFindTrips)), FWriteDataFile(std::move(AWriteDataFile)),
      FWriteSettings(std::move(AWriteSettings))
{
}

std::uint32_t TRequestTripStore::InsertTrip(TTrip *ATrip, const TDuplicateOptions &AOptions)
{
    return Duplicates([&] { return ATrip->InsertTreeIntoDatabase(&AOptions, nullptr); });
}

void TRequestTripStore::UpdateTrip(TTrip *ATrip, const TDuplicateOptions &AOptions)
{
    Duplicates([&] { ATrip->UpdateTreeInDatabase(false, &AOptions); });
}

void TRequestTripStore::DeleteDuplicateTrips(TTrip *ATrip)
{
    std::vector<std::uint32_t> ids = FFindTrips ? FFindTrips(ATrip) : std::vector<std::uint32_t>();
    // The trip's own id must go, or saving an edited trip would delete the stored trip it is about
    // to update. For trip 7 the ids 0, 7 and 12 leave only 12.
    ids.erase(
        std::remove_if(ids.begin(), ids.end(), [&](std::uint32_t AId) { return AId == 0 || AId == ATrip->GetId(); }),
        ids.end());
    if (!ids.empty())
        DeleteObjectsByIds(otTrip, ids.data(), static_cast<std::int32_t>(ids.size()));
}

void TRequestTripStore::InsertIntoDictionary(TBasicDataObject *ACopy, const TDuplicateOptions &AOptions,
                                             const TDictionaryOptions &ADictionary)
{
    // Not wrapped in Duplicates: ETripDuplicate is kept for trips, where it leads to the
    // replacement question.
    ACopy->InsertTreeIntoDatabase(&AOptions, &ADictionary);
}

bool TRequestTripStore::SaveDataFile()
{
    return FWriteDataFile && FWriteDataFile();
}

void TRequestTripStore::SaveOrganizationToSettings(const QByteArray &AName, const QByteArray &AAddress,
                                                   const QByteArray &AVatId)
{
    if (FWriteSettings)
        FWriteSettings(AName, AAddress, AVatId);
}

TTripSaver::TTripSaver(TTripStoreTarget &ATarget, TRulesPrompter &APrompter) : FTarget(ATarget), FPrompter(APrompter)
{
}

void TTripSaver::SaveTrip(TTrip *ATrip, std::uint32_t &AObjectId, const TDuplicateOptions &AOptions)
{
    if (AObjectId != 0) {
        ATrip->SetChangedColumns(Columns({0}));
        FTarget.UpdateTrip(ATrip, AOptions);
    } else {
        // The id is assigned only after the insert returns. A refused insert leaves it 0, so the
        // retry in Save inserts again instead of updating.
        AObjectId = FTarget.InsertTrip(ATrip, AOptions);
    }
}

bool TTripSaver::Save(TTrip *ATrip, std::uint32_t &AObjectId, const TAutoSaveSettings &ASettings,
                      TTripSaveResult &AResult)
{
    // Clears flags left from an earlier save, so that an early return reports no dictionary as
    // changed.
    AResult = TTripSaveResult();
    // Checked before the trip enters the tables: a trip the file would refuse stays out of them,
    // so that letting it go leaves them as they were and every other save still goes through.
    if (const std::optional<QString> refused = UnstorableTripValue(ATrip)) {
        FPrompter.ShowErrorText(*refused);
        return false;
    }
    TDuplicateOptions options;
    options.Mode = 1;
    options.Param = 1;
    // Runs twice at most: the first pass uses mode 1, and after a confirmed replacement the second
    // uses mode 2, which either saves or returns.
    for (;;) {
        try {
            SaveTrip(ATrip, AObjectId, options);
            break;
        } catch (const ETripDuplicate &) {
            // A duplicate that still turns up in mode 2 ends the save without asking again. This
            // handler has to stand before the one for Exception, its base class, which would
            // otherwise catch it.
            if (options.Mode == 2 || !FPrompter.AskWarningYesNo({"TRIPWND", "DuplicatePrompt", {}}, true))
                return false;
            try {
                // The replaced trip goes with everything it owns, so none of its items is left
                // behind without a trip.
                FTarget.DeleteDuplicateTrips(ATrip);
            } catch (const Exception &e) {
                FPrompter.ShowErrorText(e.Message());
                return false;
            }
            // Reached only when the deletion went through, so a failed one never leads to a second
            // attempt.
            options.Mode = 2;
        } catch (const Exception &e) {
            // The trip is not in the database: the window stays open with the user's data.
            FPrompter.ShowErrorText(e.Message());
            return false;
        }
    }
    // A separate block, because the trip is stored by now: a failure here is shown but neither
    // undoes the trip nor skips the data file. Steps after the failing one are left out, so if the
    // vehicles fail, the routes and the organization are not saved, while the flags already set
    // stay.
    try {
        if (OnTripSaved)
            OnTripSaved();
        SaveDictionaries(ATrip, ASettings, AResult);
        if (ASettings.OrganizationToSettings)
            SaveOrganizationToSettings(ATrip);
    } catch (const Exception &e) {
        // The trip itself is saved; only an addition to a dictionary failed.
        FPrompter.ShowErrorText(e.Message());
    }
    // The data file alone decides the result from here on. When writing it fails, AObjectId is
    // already set, so another Save updates the stored trip instead of inserting it twice.
    return FTarget.SaveDataFile();
}

void TTripSaver::SaveDictionaries(TTrip *ATrip, const TAutoSaveSettings &ASettings, TTripSaveResult &AResult)
{
    if (ASettings.Persons && ATrip->Person) {
        // The marks go on the trip's own person because the dictionary copy takes its columns from
        // there. The trip is already saved, so they do not affect that save.
        ATrip->Person->SetChangedColumns(Columns({PERSON_NAME, PERSON_ADDRESS, PERSON_POST}));
        SaveObjectToDictionary(ATrip->Person);
        AResult.PersonsSaved = true;
    }
    if (ASettings.Destinations) {
        if (IsMultiDestination(ATrip)) {
            if (ATrip->Destinations)
                SaveListToDictionary(ATrip->Destinations);
        } else if (ATrip->Destination) {
            ATrip->Destination->SetChangedColumns(
                Columns({DESTINATION_PLACE, DESTINATION_ADDRESS, DESTINATION_COUNTRY}));
            SaveObjectToDictionary(ATrip->Destination);
        }
        // Each flag follows its insert, so an exception leaves it false. This one is also set when
        // the trip has no destination to add.
        AResult.DestinationsSaved = true;
    }
    if (ASettings.Vehicles && ATrip->Vehicles) {
        const TSmartColsRange changed = Columns({VEHICLE_CATEGORY, VEHICLE_REGNO, VEHICLE_OWNER});
        ATrip->Vehicles->SetChangedColumns(changed);
        for (std::int32_t i = 0; i < ATrip->Vehicles->GetItemCount(); ++i)
            ATrip->Vehicles->GetItem(i)->SetChangedColumns(changed);
        SaveListToDictionary(ATrip->Vehicles);
        AResult.VehiclesSaved = true;
    }
    if (ASettings.Routes) {
        // The routes exist only for this insert and are freed at the end of the block.
        std::unique_ptr<TRoutesList> routes = RoutesFromLegs(ATrip);
        SaveListToDictionary(routes.get());
        AResult.RoutesSaved = true;
    }
}

void TTripSaver::SaveOrganizationToSettings(TTrip *ATrip)
{
    if (!ATrip->Organization)
        return;
    FTarget.SaveOrganizationToSettings(ATrip->Organization->Name.AsString().toUtf8(),
                                       ATrip->Organization->Address.AsString().toUtf8(),
                                       ATrip->Organization->VatId.AsString().toUtf8());
}

namespace {

// Shared by both dictionary helpers, so that single objects and lists treat duplicates alike,
// separately from the modes 1 and 2 that Save uses for trips.
TDuplicateOptions DictionaryDuplicates()
{
    TDuplicateOptions options;
    options.Mode = 3;
    options.Param = 1;
    return options;
}

} // namespace

void TTripSaver::SaveObjectToDictionary(TBasicDataObject *AObject)
{
    std::unique_ptr<TBasicDataObject> copy(CreateDataObject(AObject->GetType(), false));
    // No object for the type means nothing can be copied; during a save the exception reaches the
    // handler in Save, which shows its text.
    if (!copy)
        throw Exception(QStringLiteral("Unable to create object of type %1.").arg(AObject->GetType()));
    copy->AssignAsNew(AObject);
    copy->SetChangedColumns(AObject->GetChangedColumns());
    // The target gets the copy only for the duration of the call; it is destroyed on return, and
    // the trip keeps its own object.
    FTarget.InsertIntoDictionary(copy.get(), DictionaryDuplicates(), TDictionaryOptions());
}

void TTripSaver::SaveListToDictionary(TBasicObjectList *AList)
{
    TBasicObjectList copy(AList->GetType());
    copy.AssignAsNew(AList);
    // One set of columns serves the whole list, so its items should be marked alike. Without an
    // undeleted item no columns are set, but the insert is still called.
    if (TBasicDataObject *first = AList->GetNotDeletedItem(0))
        copy.SetChangedColumns(first->GetChangedColumns());
    FTarget.InsertIntoDictionary(&copy, DictionaryDuplicates(), TDictionaryOptions());
}

} // namespace Triprules
