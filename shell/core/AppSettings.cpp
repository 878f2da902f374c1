/*
 * Keeps the user's settings in one shared, replaceable object and moves them between its fields
 * and the sections of an ini file. DoLoad reads a value with the field's present content as the
 * default and then brings numbers outside their range back to a fallback, while DoSave writes the
 * fields under the same keys. Texts are UTF-8 bytes in the fields and are encoded on their way to
 * the file and decoded on their way back. The functions at the end create the shared object on
 * demand, reset it or swap it for another.
 */
#include "AppSettings.h"

#include "AppCommons.h"
#include "tripmodel/TvdataIds.h"

namespace {

// DoLoad and DoSave share these section names. After a change here, values stored under the old
// name are no longer found and their fields keep the defaults.
const QString SecLanguages = QStringLiteral("LANGUAGES");
const QString SecGeneral = QStringLiteral("GENERAL");
const QString SecDocuments = QStringLiteral("DOCUMENTS");
const QString SecHints = QStringLiteral("HINTS");

// Rows of the built-in country table; Poland is no foreign country.
constexpr std::int32_t CountryCount = 197;

// Returns a reference to the owning pointer itself, so that the functions below can fill, empty
// and move it. The pointer is null until one of them puts an object in.
std::unique_ptr<TMySettings> &Instance()
{
    static std::unique_ptr<TMySettings> settings;
    return settings;
}

QByteArray ReadText(const TDBSafeMemIniFile &AIni, const QString &ASection, const QString &AKey,
                    const QByteArray &ACurrent)
{
    // A missing key keeps the value as it is: mapping it there and back would turn the
    // stand-in characters it may hold into blanks and line breaks.
    if (!AIni.ValueExists(ASection, AKey))
        return ACurrent;
    // The empty default here never stands for a missing key, as that case has already returned.
    // Decoding comes before the conversion to UTF-8, the reverse of the order in WriteText.
    return TAppSettingsBase::DecodeSpecialChars(AIni.ReadString(ASection, AKey, QString())).toUtf8();
}

// Counterpart of ReadText: a change to the encoding or the byte conversion in one needs the
// matching change in the other, or stored texts come back altered.
void WriteText(TDBSafeMemIniFile &AIni, const QString &ASection, const QString &AKey, const QByteArray &AValue)
{
    AIni.WriteString(ASection, AKey, TAppSettingsBase::EncodeSpecialChars(QString::fromUtf8(AValue)));
}

// Unsigned fields are kept in the file as signed 32-bit numbers, so a negative number
// read back is a huge one and fails the range rules.
std::uint32_t ReadUnsigned(const TDBSafeMemIniFile &AIni, const QString &ASection, const QString &AKey,
                           std::uint32_t ACurrent)
{
    // The current value passes through the signed type as the default and is cast back with the
    // same bits, so a missing key loses nothing. A stored -1 comes back as 4294967295.
    return static_cast<std::uint32_t>(AIni.ReadInteger(ASection, AKey, static_cast<std::int32_t>(ACurrent)));
}

// An unsigned field read back; one above AMax takes AFallback.
std::uint32_t ReadUnsignedUpTo(const TDBSafeMemIniFile &AIni, const QString &ASection, const QString &AKey,
                               std::uint32_t ACurrent, std::uint32_t AMax, std::uint32_t AFallback)
{
    // The limit is tested on whatever was read, a kept current value included. Only the upper end
    // is checked: with AMax 50 and AFallback 20, a stored 0 stays 0, 50 stays 50, and both 51 and
    // -1 give 20.
    const std::uint32_t value = ReadUnsigned(AIni, ASection, AKey, ACurrent);
    return value > AMax ? AFallback : value;
}

// A value above 2147483647 is written as a negative number with the same bits, which ReadUnsigned
// turns back into the original.
void WriteUnsigned(TDBSafeMemIniFile &AIni, const QString &ASection, const QString &AKey, std::uint32_t AValue)
{
    AIni.WriteInteger(ASection, AKey, static_cast<std::int32_t>(AValue));
}

} // namespace

// These are the defaults of a new object, and through DoLoad also the values that remain where a
// file lacks a key. Changing one therefore changes what users with older files see for settings
// their file does not hold.
TMySettings::TMySettings()
    : FGUILanguage(0), FView(0), FAutoSaveOrganizations(true), FAutoSavePersons(true), FAutoSaveRoutes(true),
      FAutoSaveVehicles(true), FAutoSaveDestinations(true), FDoAutobackup(true), FCompressAutobackup(false),
      FTripType(ttDomestic), FCountry(0), FRequireConfirmation(true), FNumberingMode(nmUser), FDomesticPrefix("K/"),
      FDomesticSuffix("/#MM#/#RRRR#"), FForeignPrefix("Z/"), FForeignSuffix("/#MM#/#RRRR#"), FDocumentFontName("Arial"),
      FDocumentFontSize(9), FDocumentInterline(15), FPageLeftMargin(20), FPageTopMargin(20), FPageRightMargin(20),
      FPageBottomMargin(20), FTripCopyCount(1), FSettlementCopyCount(1), FIncludeDownpaymentsRequest(false),
      FIncludeTravelsTable(false), FShowWelcomeHint(true), FShowBackupHint(true), FShowOnlineBackupHint(true),
      FShowAutoSaveHint(true), FShowAutoNumber1Hint(true), FShowAutoNumber2Hint(true), FShowContextMenusHint(true),
      FShowDictionariesHint(true), FShowEditHint(true), FShowTripsHint(true), FShowGUIHint(true)
{
    FFooter = GetDefaultFooter();
}

// The text holds a letter outside ASCII, and WriteText later reads the footer as UTF-8, so the
// literal has to be compiled as UTF-8 bytes. The result starts as the constructor's footer and
// gives way to a stored one in DoLoad.
QByteArray TMySettings::GetDefaultFooter() const
{
    return QByteArray("Wydruk z programu Morvane Trevio - więcej informacji na ") + ::PublisherWebsite;
}

// Absent keys leave fields as they are, so loading into an object already in use would mix its old
// values with those of the file. RecreateSettingsFromStream loads into a new object, where what
// remains are the constructor's defaults. The range rules run after each read and so also correct
// a value that was already in the field.
void TMySettings::DoLoad(TDBSafeMemIniFile &AIni)
{
    // Only one user-interface language exists.
    FGUILanguage = 0;

    // Only 0 and 1 are accepted; a stored 2 or -1 becomes 0.
    FView = AIni.ReadInteger(SecGeneral, QStringLiteral("View"), FView);
    if (FView != 0 && FView != 1)
        FView = 0;
    FAutoSaveOrganizations = AIni.ReadBool(SecGeneral, QStringLiteral("AutoSaveOrganizations"), FAutoSaveOrganizations);
    FAutoSavePersons = AIni.ReadBool(SecGeneral, QStringLiteral("AutoSavePersons"), FAutoSavePersons);
    FAutoSaveRoutes = AIni.ReadBool(SecGeneral, QStringLiteral("AutoSaveRoutes"), FAutoSaveRoutes);
    FAutoSaveVehicles = AIni.ReadBool(SecGeneral, QStringLiteral("AutoSaveVehicles"), FAutoSaveVehicles);
    FAutoSaveDestinations = AIni.ReadBool(SecGeneral, QStringLiteral("AutoSaveDestinations"), FAutoSaveDestinations);
    FDoAutobackup = AIni.ReadBool(SecGeneral, QStringLiteral("DoAutobackup"), FDoAutobackup);
    FCompressAutobackup = AIni.ReadBool(SecGeneral, QStringLiteral("CompressAutobackup"), FCompressAutobackup);

    FOrganizationName = ReadText(AIni, SecDocuments, QStringLiteral("OrganizationName"), FOrganizationName);
    FOrganizationAddress = ReadText(AIni, SecDocuments, QStringLiteral("OrganizationAddress"), FOrganizationAddress);
    FOrganizationVatId = ReadText(AIni, SecDocuments, QStringLiteral("OrganizationVatId"), FOrganizationVatId);
    {
        // The kind is one byte: only the low eight bits of the number count.
        const auto b = static_cast<std::uint8_t>(AIni.ReadInteger(SecDocuments, QStringLiteral("TripType"), FTripType));
        // A stored 257 counts as 1 and a stored -1 as 255. The number is compared before the cast,
        // so nothing above ttForeign gets into the field. The test relies on the kinds being
        // numbered from 0 to ttForeign without gaps.
        FTripType = b <= ttForeign ? static_cast<AppSettings::TTripType>(b) : ttDomestic;
    }
    // A stored country is the user's choice, even the first of the list that older files hold
    // as their default; anything that is no foreign country means none.
    FCountry = AIni.ReadInteger(SecDocuments, QStringLiteral("Country"), FCountry);
    // Rows 1 to 197 are accepted except Poland's own, so 198 and -5 both become 0, the mark for no
    // country. If the country table grows, CountryCount has to grow with it, or the new rows are
    // dropped here.
    if (FCountry < 1 || FCountry > CountryCount || FCountry == static_cast<std::int32_t>(CountryPoland))
        FCountry = 0;
    FLastCountry = AIni.ReadInteger(SecDocuments, QStringLiteral("LastCountry"), FLastCountry);
    // Same rule as for Country, repeated because the two numbers are stored and checked
    // independently: a bad one does not clear the other.
    if (FLastCountry < 1 || FLastCountry > CountryCount || FLastCountry == static_cast<std::int32_t>(CountryPoland))
        FLastCountry = 0;
    FRequireConfirmation = AIni.ReadBool(SecDocuments, QStringLiteral("RequireConfirmation"), FRequireConfirmation);
    FDomesticPrefix = ReadText(AIni, SecDocuments, QStringLiteral("DomesticPrefix"), FDomesticPrefix);
    FDomesticSuffix = ReadText(AIni, SecDocuments, QStringLiteral("DomesticSuffix"), FDomesticSuffix);
    FForeignPrefix = ReadText(AIni, SecDocuments, QStringLiteral("ForeignPrefix"), FForeignPrefix);
    FForeignSuffix = ReadText(AIni, SecDocuments, QStringLiteral("ForeignSuffix"), FForeignSuffix);
    {
        // Cut to its low byte as the trip type is, so 256 is read as 0. A number above nmAuto
        // falls back to nmUser.
        const auto b =
            static_cast<std::uint8_t>(AIni.ReadInteger(SecDocuments, QStringLiteral("NumberingMode"), FNumberingMode));
        FNumberingMode = b <= nmAuto ? static_cast<TNumberingMode>(b) : nmUser;
    }
    FDocumentFontName = ReadText(AIni, SecDocuments, QStringLiteral("FontName"), FDocumentFontName);
    FDocumentFontSize = ReadUnsigned(AIni, SecDocuments, QStringLiteral("FontSize"), FDocumentFontSize);
    // Unlike the other unsigned fields, the size has a lower bound too, so a stored 0 cannot pass
    // unless the minimum allows it. The fallback differs from the starting value: a new object
    // without a stored size keeps 9, while a stored size outside the bounds gives 10.
    if (FDocumentFontSize < MinDocumentFontSize || FDocumentFontSize > MaxDocumentFontSize)
        FDocumentFontSize = 10;
    // The fallback of 15 repeats the constructor's value, as the 20 of the margins and the 1 of
    // the copy counts below do. Change them together if a rejected number is to go on giving the
    // default.
    FDocumentInterline =
        ReadUnsignedUpTo(AIni, SecDocuments, QStringLiteral("Interline"), FDocumentInterline, MaxDocumentInterline, 15);
    FPageTopMargin =
        ReadUnsignedUpTo(AIni, SecDocuments, QStringLiteral("PageTopMargin"), FPageTopMargin, MaxPageMargin, 20);
    FPageLeftMargin =
        ReadUnsignedUpTo(AIni, SecDocuments, QStringLiteral("PageLeftMargin"), FPageLeftMargin, MaxPageMargin, 20);
    FPageBottomMargin =
        ReadUnsignedUpTo(AIni, SecDocuments, QStringLiteral("PageBottomMargin"), FPageBottomMargin, MaxPageMargin, 20);
    FPageRightMargin =
        ReadUnsignedUpTo(AIni, SecDocuments, QStringLiteral("PageRightMargin"), FPageRightMargin, MaxPageMargin, 20);
    // A stored 0 is kept, since only counts above MaxCopyCount are replaced, so users of this
    // field have to expect zero copies.
    FTripCopyCount =
        ReadUnsignedUpTo(AIni, SecDocuments, QStringLiteral("TripCopyCount"), FTripCopyCount, MaxCopyCount, 1);
    FSettlementCopyCount = ReadUnsignedUpTo(AIni, SecDocuments, QStringLiteral("SettlementCopyCount"),
                                            FSettlementCopyCount, MaxCopyCount, 1);
    FIncludeDownpaymentsRequest =
        AIni.ReadBool(SecDocuments, QStringLiteral("IncludeDownpaymentsRequest"), FIncludeDownpaymentsRequest);
    FIncludeTravelsTable = AIni.ReadBool(SecDocuments, QStringLiteral("IncludeTravelsTable"), FIncludeTravelsTable);
    // The default footer built by the constructor remains only while the file has no Footer key.
    FFooter = ReadText(AIni, SecDocuments, QStringLiteral("Footer"), FFooter);

    // The constructor turns these flags on, so in a new object a hint whose key the file lacks is
    // shown. Each flag is stored separately, and a hint added later therefore appears for users
    // with older files as well.
    FShowWelcomeHint = AIni.ReadBool(SecHints, QStringLiteral("ShowWelcomeHint"), FShowWelcomeHint);
    FShowBackupHint = AIni.ReadBool(SecHints, QStringLiteral("ShowBackupHint"), FShowBackupHint);
    FShowOnlineBackupHint = AIni.ReadBool(SecHints, QStringLiteral("ShowOnlineBackupHint"), FShowOnlineBackupHint);
    FShowAutoSaveHint = AIni.ReadBool(SecHints, QStringLiteral("ShowAutoSaveHint"), FShowAutoSaveHint);
    FShowAutoNumber1Hint = AIni.ReadBool(SecHints, QStringLiteral("ShowAutoNumber1Hint"), FShowAutoNumber1Hint);
    FShowAutoNumber2Hint = AIni.ReadBool(SecHints, QStringLiteral("ShowAutoNumber2Hint"), FShowAutoNumber2Hint);
    FShowContextMenusHint = AIni.ReadBool(SecHints, QStringLiteral("ShowContextMenusHint"), FShowContextMenusHint);
    FShowDictionariesHint = AIni.ReadBool(SecHints, QStringLiteral("ShowDictionariesHint"), FShowDictionariesHint);
    FShowEditHint = AIni.ReadBool(SecHints, QStringLiteral("ShowEditHint"), FShowEditHint);
    FShowTripsHint = AIni.ReadBool(SecHints, QStringLiteral("ShowTripsHint"), FShowTripsHint);
    FShowGUIHint = AIni.ReadBool(SecHints, QStringLiteral("ShowGUIHint"), FShowGUIHint);
}

// Writes the fields as they stand, without range checks; numbers out of range are corrected only
// when DoLoad reads them. A new setting needs the same section and key in both methods, as a
// misspelt key raises no error here and simply reads back as the default.
void TMySettings::DoSave(TDBSafeMemIniFile &AIni)
{
    // Written for the file's sake only: DoLoad sets the language to 0 without reading this key.
    AIni.WriteInteger(SecLanguages, QStringLiteral("GUILanguage"), FGUILanguage);

    AIni.WriteInteger(SecGeneral, QStringLiteral("View"), FView);
    AIni.WriteBool(SecGeneral, QStringLiteral("AutoSaveOrganizations"), FAutoSaveOrganizations);
    AIni.WriteBool(SecGeneral, QStringLiteral("AutoSavePersons"), FAutoSavePersons);
    AIni.WriteBool(SecGeneral, QStringLiteral("AutoSaveRoutes"), FAutoSaveRoutes);
    AIni.WriteBool(SecGeneral, QStringLiteral("AutoSaveVehicles"), FAutoSaveVehicles);
    AIni.WriteBool(SecGeneral, QStringLiteral("AutoSaveDestinations"), FAutoSaveDestinations);
    AIni.WriteBool(SecGeneral, QStringLiteral("DoAutobackup"), FDoAutobackup);
    AIni.WriteBool(SecGeneral, QStringLiteral("CompressAutobackup"), FCompressAutobackup);

    WriteText(AIni, SecDocuments, QStringLiteral("OrganizationName"), FOrganizationName);
    WriteText(AIni, SecDocuments, QStringLiteral("OrganizationAddress"), FOrganizationAddress);
    WriteText(AIni, SecDocuments, QStringLiteral("OrganizationVatId"), FOrganizationVatId);
    // The kind is stored as its number, so the order of the enumeration's values is part of the
    // file format. Renumbering them would change the meaning of files already saved. The same
    // holds for the numbering mode below.
    AIni.WriteInteger(SecDocuments, QStringLiteral("TripType"), FTripType);
    AIni.WriteInteger(SecDocuments, QStringLiteral("Country"), FCountry);
    // A last country of 0, meaning none, is not written, whereas Country above is written even
    // when it is 0.
    if (FLastCountry != 0)
        AIni.WriteInteger(SecDocuments, QStringLiteral("LastCountry"), FLastCountry);
    AIni.WriteBool(SecDocuments, QStringLiteral("RequireConfirmation"), FRequireConfirmation);
    WriteText(AIni, SecDocuments, QStringLiteral("DomesticPrefix"), FDomesticPrefix);
    WriteText(AIni, SecDocuments, QStringLiteral("DomesticSuffix"), FDomesticSuffix);
    WriteText(AIni, SecDocuments, QStringLiteral("ForeignPrefix"), FForeignPrefix);
    WriteText(AIni, SecDocuments, QStringLiteral("ForeignSuffix"), FForeignSuffix);
    AIni.WriteInteger(SecDocuments, QStringLiteral("NumberingMode"), FNumberingMode);
    WriteText(AIni, SecDocuments, QStringLiteral("FontName"), FDocumentFontName);
    // The size, spacing, margins and copy counts go through WriteUnsigned, which must stay paired
    // with the unsigned reading in DoLoad.
    WriteUnsigned(AIni, SecDocuments, QStringLiteral("FontSize"), FDocumentFontSize);
    WriteUnsigned(AIni, SecDocuments, QStringLiteral("Interline"), FDocumentInterline);
    WriteUnsigned(AIni, SecDocuments, QStringLiteral("PageTopMargin"), FPageTopMargin);
    WriteUnsigned(AIni, SecDocuments, QStringLiteral("PageLeftMargin"), FPageLeftMargin);
    WriteUnsigned(AIni, SecDocuments, QStringLiteral("PageBottomMargin"), FPageBottomMargin);
    WriteUnsigned(AIni, SecDocuments, QStringLiteral("PageRightMargin"), FPageRightMargin);
    WriteUnsigned(AIni, SecDocuments, QStringLiteral("TripCopyCount"), FTripCopyCount);
    WriteUnsigned(AIni, SecDocuments, QStringLiteral("SettlementCopyCount"), FSettlementCopyCount);
    AIni.WriteBool(SecDocuments, QStringLiteral("IncludeDownpaymentsRequest"), FIncludeDownpaymentsRequest);
    AIni.WriteBool(SecDocuments, QStringLiteral("IncludeTravelsTable"), FIncludeTravelsTable);
    WriteText(AIni, SecDocuments, QStringLiteral("Footer"), FFooter);

    AIni.WriteBool(SecHints, QStringLiteral("ShowWelcomeHint"), FShowWelcomeHint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowBackupHint"), FShowBackupHint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowOnlineBackupHint"), FShowOnlineBackupHint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowAutoSaveHint"), FShowAutoSaveHint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowAutoNumber1Hint"), FShowAutoNumber1Hint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowAutoNumber2Hint"), FShowAutoNumber2Hint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowContextMenusHint"), FShowContextMenusHint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowDictionariesHint"), FShowDictionariesHint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowEditHint"), FShowEditHint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowTripsHint"), FShowTripsHint);
    AIni.WriteBool(SecHints, QStringLiteral("ShowGUIHint"), FShowGUIHint);
}

// The object stays owned by this file, so callers must not delete it. The pointer is good only
// until the settings are recreated or replaced; fetch it again after such a call instead of
// keeping it.
TMySettings *Settings()
{
    // Covers the first use and also the state after ReplaceSettings was given a null pointer: the
    // next caller gets a new object with the defaults.
    if (!Instance())
        Instance() = std::make_unique<TMySettings>();
    return Instance().get();
}

void RecreateSettings()
{
    // The old object is destroyed before the new one is built, so the two never exist together,
    // and pointers from earlier Settings calls dangle from this line on.
    Instance().reset();
    Instance() = std::make_unique<TMySettings>();
}

// Gives the caller ownership of the previous object, which can be passed back in later to restore
// it. The result is null when no settings had been created yet. A caller that ignores the result
// destroys the old settings.
std::unique_ptr<TMySettings> ReplaceSettings(std::unique_ptr<TMySettings> AFresh)
{
    // The old object has to be moved out first; assigning the new one straight away would destroy
    // it before it could be returned.
    std::unique_ptr<TMySettings> old = std::move(Instance());
    Instance() = std::move(AFresh);
    return old;
}

void RecreateSettingsFromStream(QIODevice &AStream)
{
    // The stream is read into a separate object, so an exception during loading leaves the shared
    // settings untouched and frees only the new object.
    auto fresh = std::make_unique<TMySettings>();
    fresh->LoadFromStream(AStream);
    // The returned old settings are not kept, so they are destroyed at the end of this statement,
    // and pointers to them become invalid.
    ReplaceSettings(std::move(fresh));
}
