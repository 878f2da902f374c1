#pragma once

#include "AppSettingsBase.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

// The kind of trip the main window's new-trip action makes. Scoped, since the trip model's
// trip-kind table class has the same name.
namespace AppSettings {
enum TTripType : std::uint8_t {
    ttDomestic = 0,
    ttForeign = 1
};
} // namespace AppSettings
using AppSettings::ttDomestic;
using AppSettings::ttForeign;

// How a new trip gets its number: left to the user, the last number as a hint, or the
// next number from the templates.
enum TNumberingMode : std::uint8_t {
    nmUser = 0,
    nmHint = 1,
    nmAuto = 2
};

// The program-wide options of the current company, kept in trevio.ini. 8-bit texts are
// UTF-8.
class TMySettings : public TAppSettingsBase
{
public:
    TMySettings();

    // The ranges the settings file keeps; what lies outside is replaced when read, and the
    // settings window accepts nothing else.
    static constexpr std::uint32_t MinDocumentFontSize = 1;
    static constexpr std::uint32_t MaxDocumentFontSize = 72;
    static constexpr std::uint32_t MaxDocumentInterline = 500;
    static constexpr std::uint32_t MaxPageMargin = 100;
    static constexpr std::uint32_t MaxCopyCount = 100;

    virtual QByteArray GetDefaultFooter() const;
    QByteArray DefaultFooter() const { return GetDefaultFooter(); }

    std::int32_t GUILanguage() const { return FGUILanguage; }
    void SetGUILanguage(std::int32_t AValue) { FGUILanguage = AValue; }
    std::int32_t View() const { return FView; }
    void SetView(std::int32_t AValue) { FView = AValue; }
    bool AutoSaveOrganizations() const { return FAutoSaveOrganizations; }
    void SetAutoSaveOrganizations(bool AValue) { FAutoSaveOrganizations = AValue; }
    bool AutoSavePersons() const { return FAutoSavePersons; }
    void SetAutoSavePersons(bool AValue) { FAutoSavePersons = AValue; }
    bool AutoSaveRoutes() const { return FAutoSaveRoutes; }
    void SetAutoSaveRoutes(bool AValue) { FAutoSaveRoutes = AValue; }
    bool AutoSaveVehicles() const { return FAutoSaveVehicles; }
    void SetAutoSaveVehicles(bool AValue) { FAutoSaveVehicles = AValue; }
    bool AutoSaveDestinations() const { return FAutoSaveDestinations; }
    void SetAutoSaveDestinations(bool AValue) { FAutoSaveDestinations = AValue; }
    bool DoAutobackup() const { return FDoAutobackup; }
    void SetDoAutobackup(bool AValue) { FDoAutobackup = AValue; }
    bool CompressAutobackup() const { return FCompressAutobackup; }
    void SetCompressAutobackup(bool AValue) { FCompressAutobackup = AValue; }
    const QByteArray &OrganizationName() const { return FOrganizationName; }
    void SetOrganizationName(const QByteArray &AValue) { FOrganizationName = AValue; }
    const QByteArray &OrganizationAddress() const { return FOrganizationAddress; }
    void SetOrganizationAddress(const QByteArray &AValue) { FOrganizationAddress = AValue; }
    const QByteArray &OrganizationVatId() const { return FOrganizationVatId; }
    void SetOrganizationVatId(const QByteArray &AValue) { FOrganizationVatId = AValue; }
    AppSettings::TTripType TripType() const { return FTripType; }
    void SetTripType(AppSettings::TTripType AValue) { FTripType = AValue; }
    // The country chosen for new foreign destinations; 0 when the user chose none.
    std::int32_t Country() const { return FCountry; }
    void SetCountry(std::int32_t AValue) { FCountry = AValue; }
    // The country of the foreign trip saved last; 0 until one is saved.
    std::int32_t LastCountry() const { return FLastCountry; }
    void SetLastCountry(std::int32_t AValue) { FLastCountry = AValue; }
    bool RequireConfirmation() const { return FRequireConfirmation; }
    void SetRequireConfirmation(bool AValue) { FRequireConfirmation = AValue; }
    TNumberingMode NumberingMode() const { return FNumberingMode; }
    void SetNumberingMode(TNumberingMode AValue) { FNumberingMode = AValue; }
    const QByteArray &DomesticPrefix() const { return FDomesticPrefix; }
    void SetDomesticPrefix(const QByteArray &AValue) { FDomesticPrefix = AValue; }
    const QByteArray &DomesticSuffix() const { return FDomesticSuffix; }
    void SetDomesticSuffix(const QByteArray &AValue) { FDomesticSuffix = AValue; }
    const QByteArray &ForeignPrefix() const { return FForeignPrefix; }
    void SetForeignPrefix(const QByteArray &AValue) { FForeignPrefix = AValue; }
    const QByteArray &ForeignSuffix() const { return FForeignSuffix; }
    void SetForeignSuffix(const QByteArray &AValue) { FForeignSuffix = AValue; }
    const QByteArray &DocumentFontName() const { return FDocumentFontName; }
    void SetDocumentFontName(const QByteArray &AValue) { FDocumentFontName = AValue; }
    std::uint32_t DocumentFontSize() const { return FDocumentFontSize; }
    void SetDocumentFontSize(std::uint32_t AValue) { FDocumentFontSize = AValue; }
    std::uint32_t DocumentInterline() const { return FDocumentInterline; }
    void SetDocumentInterline(std::uint32_t AValue) { FDocumentInterline = AValue; }
    std::uint32_t PageLeftMargin() const { return FPageLeftMargin; }
    void SetPageLeftMargin(std::uint32_t AValue) { FPageLeftMargin = AValue; }
    std::uint32_t PageTopMargin() const { return FPageTopMargin; }
    void SetPageTopMargin(std::uint32_t AValue) { FPageTopMargin = AValue; }
    std::uint32_t PageRightMargin() const { return FPageRightMargin; }
    void SetPageRightMargin(std::uint32_t AValue) { FPageRightMargin = AValue; }
    std::uint32_t PageBottomMargin() const { return FPageBottomMargin; }
    void SetPageBottomMargin(std::uint32_t AValue) { FPageBottomMargin = AValue; }
    std::uint32_t TripCopyCount() const { return FTripCopyCount; }
    void SetTripCopyCount(std::uint32_t AValue) { FTripCopyCount = AValue; }
    std::uint32_t SettlementCopyCount() const { return FSettlementCopyCount; }
    void SetSettlementCopyCount(std::uint32_t AValue) { FSettlementCopyCount = AValue; }
    const QByteArray &Footer() const { return FFooter; }
    void SetFooter(const QByteArray &AValue) { FFooter = AValue; }
    bool IncludeDownpaymentsRequest() const { return FIncludeDownpaymentsRequest; }
    void SetIncludeDownpaymentsRequest(bool AValue) { FIncludeDownpaymentsRequest = AValue; }
    bool IncludeTravelsTable() const { return FIncludeTravelsTable; }
    void SetIncludeTravelsTable(bool AValue) { FIncludeTravelsTable = AValue; }
    bool ShowWelcomeHint() const { return FShowWelcomeHint; }
    void SetShowWelcomeHint(bool AValue) { FShowWelcomeHint = AValue; }
    bool ShowBackupHint() const { return FShowBackupHint; }
    void SetShowBackupHint(bool AValue) { FShowBackupHint = AValue; }
    bool ShowOnlineBackupHint() const { return FShowOnlineBackupHint; }
    void SetShowOnlineBackupHint(bool AValue) { FShowOnlineBackupHint = AValue; }
    bool ShowAutoSaveHint() const { return FShowAutoSaveHint; }
    void SetShowAutoSaveHint(bool AValue) { FShowAutoSaveHint = AValue; }
    bool ShowAutoNumber1Hint() const { return FShowAutoNumber1Hint; }
    void SetShowAutoNumber1Hint(bool AValue) { FShowAutoNumber1Hint = AValue; }
    bool ShowAutoNumber2Hint() const { return FShowAutoNumber2Hint; }
    void SetShowAutoNumber2Hint(bool AValue) { FShowAutoNumber2Hint = AValue; }
    bool ShowContextMenusHint() const { return FShowContextMenusHint; }
    void SetShowContextMenusHint(bool AValue) { FShowContextMenusHint = AValue; }
    bool ShowDictionariesHint() const { return FShowDictionariesHint; }
    void SetShowDictionariesHint(bool AValue) { FShowDictionariesHint = AValue; }
    bool ShowEditHint() const { return FShowEditHint; }
    void SetShowEditHint(bool AValue) { FShowEditHint = AValue; }
    bool ShowTripsHint() const { return FShowTripsHint; }
    void SetShowTripsHint(bool AValue) { FShowTripsHint = AValue; }
    bool ShowGUIHint() const { return FShowGUIHint; }
    void SetShowGUIHint(bool AValue) { FShowGUIHint = AValue; }

protected:
    void DoLoad(TDBSafeMemIniFile &AIni) override;
    void DoSave(TDBSafeMemIniFile &AIni) override;

private:
    std::int32_t FGUILanguage;
    std::int32_t FView;
    bool FAutoSaveOrganizations;
    bool FAutoSavePersons;
    bool FAutoSaveRoutes;
    bool FAutoSaveVehicles;
    bool FAutoSaveDestinations;
    bool FDoAutobackup;
    bool FCompressAutobackup;
    QByteArray FOrganizationName;
    QByteArray FOrganizationAddress;
    QByteArray FOrganizationVatId;
    AppSettings::TTripType FTripType;
    std::int32_t FCountry;
    std::int32_t FLastCountry = 0;
    bool FRequireConfirmation;
    TNumberingMode FNumberingMode;
    QByteArray FDomesticPrefix;
    QByteArray FDomesticSuffix;
    QByteArray FForeignPrefix;
    QByteArray FForeignSuffix;
    QByteArray FDocumentFontName;
    std::uint32_t FDocumentFontSize;
    std::uint32_t FDocumentInterline;
    std::uint32_t FPageLeftMargin;
    std::uint32_t FPageTopMargin;
    std::uint32_t FPageRightMargin;
    std::uint32_t FPageBottomMargin;
    std::uint32_t FTripCopyCount;
    std::uint32_t FSettlementCopyCount;
    QByteArray FFooter;
    bool FIncludeDownpaymentsRequest;
    bool FIncludeTravelsTable;
    bool FShowWelcomeHint;
    bool FShowBackupHint;
    bool FShowOnlineBackupHint;
    bool FShowAutoSaveHint;
    bool FShowAutoNumber1Hint;
    bool FShowAutoNumber2Hint;
    bool FShowContextMenusHint;
    bool FShowDictionariesHint;
    bool FShowEditHint;
    bool FShowTripsHint;
    bool FShowGUIHint;
};

// The one settings object, made with its defaults on first use.
TMySettings *Settings();
// Replaces the settings object by a fresh one with the defaults.
void RecreateSettings();
// Makes AFresh the settings object and returns the one it replaces (may be null).
std::unique_ptr<TMySettings> ReplaceSettings(std::unique_ptr<TMySettings> AFresh);
// A restore of settings from a backup: reads the stream into a fresh object with the
// defaults and makes it the settings object only when the whole read succeeded. On a
// failure the exception passes and the settings in use stay as they were, so a broken
// backup cannot put defaults in place that would then overwrite the user's file.
void RecreateSettingsFromStream(QIODevice &AStream);
