#pragma once

// Checking a trip's header, saving the trip with its items, the answer to a duplicate trip
// number, and the dictionary entries that a saved trip adds.

#include "TripRulesCommon.h"

#include "base/Exception.h"
#include "core/Datacore2.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TTrip;
class TRoutesList;

namespace Triprules {

// The first failing check of the header (section TRIPWND, with the control to focus);
// empty when the header may be saved.
TRulesMessage ValidateTripHeader(TTrip *ATrip);
// The foreign country a saved trip leaves for the next new foreign trip: its single
// destination's, or the first foreign one of several; 0 for a domestic trip or none named.
std::uint32_t CountryToRemember(TTrip *ATrip);

// The refusal, naming the trip and the field, of the first value of the trip or of its items
// that the data file could not hold; none when the file can hold them all.
std::optional<QString> UnstorableTripValue(TTrip *ATrip);

// One new route per not deleted leg, in list order, marked inserted, with the changed
// columns from, to, via and length on the list and its items.
std::unique_ptr<TRoutesList> RoutesFromLegs(TTrip *ATrip);

// The save refused because another trip has the same number.
class ETripDuplicate : public Exception
{
public:
    using Exception::Exception;
};

// Where a trip is saved.
class TTripStoreTarget
{
public:
    virtual ~TTripStoreTarget() = default;
    // Inserts the trip with its items and gives its id. Mode 1 and a stored trip with the
    // same number raise ETripDuplicate.
    virtual std::uint32_t InsertTrip(TTrip *ATrip, const TDuplicateOptions &AOptions) = 0;
    virtual void UpdateTrip(TTrip *ATrip, const TDuplicateOptions &AOptions) = 0;
    // Removes every other stored trip with the trip's number, each together with all its
    // items, snapshots and summary records.
    virtual void DeleteDuplicateTrips(TTrip *ATrip) = 0;
    // Inserts a dictionary copy (an object or an object list).
    virtual void InsertIntoDictionary(TBasicDataObject *ACopy, const TDuplicateOptions &AOptions,
                                      const TDictionaryOptions &ADictionary) = 0;
    // Writes the whole database to the data file; false when that failed (after the user
    // was told).
    virtual bool SaveDataFile() = 0;
    // Keeps the organization in the program's settings (OrganizationName, OrganizationAddress,
    // OrganizationVatId of section DOCUMENTS); the texts are UTF-8.
    virtual void SaveOrganizationToSettings(const QByteArray &AName, const QByteArray &AAddress,
                                            const QByteArray &AVatId) = 0;
};

// The trip saved through the data objects' own requests. The database refuses a duplicate
// number with error 23 and, in mode 2, removes the duplicate trips as whole trees. Trips that
// AFindTrips names (it may be empty) are removed with their trees before that; the data file
// is written by AWriteDataFile (none: nothing is written, and the save is no success); the
// organization goes to the settings through AWriteSettings (none: nowhere).
class TRequestTripStore : public TTripStoreTarget
{
public:
    using TTripFinder = std::function<std::vector<std::uint32_t>(TTrip *ATrip)>;
    using TDataFileWriter = std::function<bool()>;
    using TOrganizationWriter =
        std::function<void(const QByteArray &AName, const QByteArray &AAddress, const QByteArray &AVatId)>;

    TRequestTripStore(TTripFinder AFindTrips, TDataFileWriter AWriteDataFile,
                      TOrganizationWriter AWriteSettings = nullptr);

    std::uint32_t InsertTrip(TTrip *ATrip, const TDuplicateOptions &AOptions) override;
    void UpdateTrip(TTrip *ATrip, const TDuplicateOptions &AOptions) override;
    void DeleteDuplicateTrips(TTrip *ATrip) override;
    void InsertIntoDictionary(TBasicDataObject *ACopy, const TDuplicateOptions &AOptions,
                              const TDictionaryOptions &ADictionary) override;
    bool SaveDataFile() override;
    void SaveOrganizationToSettings(const QByteArray &AName, const QByteArray &AAddress,
                                    const QByteArray &AVatId) override;

private:
    TTripFinder FFindTrips;
    TDataFileWriter FWriteDataFile;
    TOrganizationWriter FWriteSettings;
};

// The dictionaries a saved trip adds to (settings of section GENERAL), and whether it keeps
// its organization in the settings.
struct TAutoSaveSettings
{
    bool Persons = false;
    bool Destinations = false;
    bool Vehicles = false;
    bool Routes = false;
    // The organization was edited and its dialog asked to keep it in the settings.
    bool OrganizationToSettings = false;
};

// Which dictionary list windows to refresh after a save.
struct TTripSaveResult
{
    bool PersonsSaved = false;
    bool DestinationsSaved = false;
    bool VehiclesSaved = false;
    bool RoutesSaved = false;
};

class TTripSaver
{
public:
    TTripSaver(TTripStoreTarget &ATarget, TRulesPrompter &APrompter);

    // Called right after the trip itself was saved (the remarks windows save their
    // dictionaries there).
    std::function<void()> OnTripSaved;

    // Saves the trip (AObjectId: the window's object id, 0 for a new trip; set on insert),
    // adds the dictionary entries and writes the data file. False when the trip is not
    // saved: a value the file could not hold (the trip is then left out of the tables), a
    // refused replacement, a failed save, a data file that could not be written.
    bool Save(TTrip *ATrip, std::uint32_t &AObjectId, const TAutoSaveSettings &ASettings, TTripSaveResult &AResult);

    // A copy without identity of the object, with its changed columns, into its dictionary.
    void SaveObjectToDictionary(TBasicDataObject *AObject);
    // A copy of the list's items without identity, with the first item's changed columns.
    void SaveListToDictionary(TBasicObjectList *AList);

private:
    void SaveTrip(TTrip *ATrip, std::uint32_t &AObjectId, const TDuplicateOptions &AOptions);
    void SaveDictionaries(TTrip *ATrip, const TAutoSaveSettings &ASettings, TTripSaveResult &AResult);
    void SaveOrganizationToSettings(TTrip *ATrip);

    TTripStoreTarget &FTarget;
    TRulesPrompter &FPrompter;
};

} // namespace Triprules
