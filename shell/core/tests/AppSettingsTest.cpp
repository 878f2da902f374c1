/*
 * Checks the concrete settings object: its defaults, the exact file it writes, how it treats odd
 * values on reading, and the shared instance behind Settings(). Most tests write an ini file into
 * the fixture's own folder, load it and compare getters, or save and inspect the bytes or keys.
 * The clock is fixed because each save stamps the header with the time. The singleton tests work
 * without that fixture on global state, so the last one puts its changes back itself.
 */
#include "AppSettings.h"

#include "base/Clock.h"
#include "base/Exception.h"
#include "testsupport/FailingDevice.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using testsupport::TempDir;

// The complete file a default object saves, so a change of a default, a key name, the order of
// keys or a line end shows up here. Texts are stored mapped, blanks as C3 B7. The footer literal
// is split after \x99 because a hex escape takes in all hex digits that follow, and the next
// letters, c and e, would count as such.
const QByteArray DefaultFile =
    QByteArray("[HEAD]\r\n"
               "CreationDateTime=2024-03-05 14:07:09\r\n"
               "\r\n"
               "[LANGUAGES]\r\n"
               "GUILanguage=0\r\n"
               "\r\n"
               "[GENERAL]\r\n"
               "View=0\r\n"
               "AutoSaveOrganizations=1\r\n"
               "AutoSavePersons=1\r\n"
               "AutoSaveRoutes=1\r\n"
               "AutoSaveVehicles=1\r\n"
               "AutoSaveDestinations=1\r\n"
               "DoAutobackup=1\r\n"
               "CompressAutobackup=0\r\n"
               "\r\n"
               "[DOCUMENTS]\r\n"
               "OrganizationName=\r\n"
               "OrganizationAddress=\r\n"
               "OrganizationVatId=\r\n"
               "TripType=0\r\n"
               "Country=0\r\n"
               "RequireConfirmation=1\r\n"
               "DomesticPrefix=K/\r\n"
               "DomesticSuffix=/#MM#/#RRRR#\r\n"
               "ForeignPrefix=Z/\r\n"
               "ForeignSuffix=/#MM#/#RRRR#\r\n"
               "NumberingMode=0\r\n"
               "FontName=Arial\r\n"
               "FontSize=9\r\n"
               "Interline=15\r\n"
               "PageTopMargin=20\r\n"
               "PageLeftMargin=20\r\n"
               "PageBottomMargin=20\r\n"
               "PageRightMargin=20\r\n"
               "TripCopyCount=1\r\n"
               "SettlementCopyCount=1\r\n"
               "IncludeDownpaymentsRequest=0\r\n"
               "IncludeTravelsTable=0\r\n"
               // "Wydruk z programu Morvane Trevio - więcej informacji na www.morvane.pl", blanks as U+00F7
               "Footer=Wydruk\xC3\xB7z\xC3\xB7programu\xC3\xB7Morvane\xC3\xB7Trevio\xC3\xB7-\xC3\xB7wi\xC4\x99"
               "cej\xC3\xB7"
               "informacji\xC3\xB7na\xC3\xB7www.morvane.pl\r\n"
               "\r\n"
               "[HINTS]\r\n"
               "ShowWelcomeHint=1\r\n"
               "ShowBackupHint=1\r\n"
               "ShowOnlineBackupHint=1\r\n"
               "ShowAutoSaveHint=1\r\n"
               "ShowAutoNumber1Hint=1\r\n"
               "ShowAutoNumber2Hint=1\r\n"
               "ShowContextMenusHint=1\r\n"
               "ShowDictionariesHint=1\r\n"
               "ShowEditHint=1\r\n"
               "ShowTripsHint=1\r\n"
               "ShowGUIHint=1\r\n"
               "\r\n");

class SettingsFileTest : public ::testing::Test
{
protected:
    // The same moment as in DefaultFile's header; with the running clock the byte comparison would
    // fail.
    void SetUp() override { Clock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))); }
    void TearDown() override
    {
        Clock::Release();
        // Static settings shared by all settings objects; resetting them keeps one test's folder
        // or pause out of the next.
        TAppSettingsBase::SetTempFolder(QString());
        TAppSettingsBase::SetRetryPause(nullptr);
    }

    // Settings read from a file holding the given lines below [section].
    TMySettings Load(const char *ASection, const QByteArray &ALines)
    {
        // Each call overwrites the same file and fills a new object, so a result depends only on
        // the given lines and the defaults, not on an earlier call.
        dir.write(QStringLiteral("trevio.ini"), QByteArray("[") + ASection + "]\r\n" + ALines);
        TMySettings s;
        s.LoadFromFile(dir.file(QStringLiteral("trevio.ini")));
        return s;
    }

    // A fresh fixture is built for each test, so files of one test are not seen by another,
    // although many use the same name.
    TempDir dir;
};

// One list of defaults for three starting points: a new object, a missing file and an empty file.
// It states the values held in memory, so it has to change together with DefaultFile.
void ExpectDefaults(const TMySettings &s)
{
    EXPECT_EQ(0, s.GUILanguage());
    EXPECT_EQ(0, s.View());
    EXPECT_TRUE(s.AutoSaveOrganizations());
    EXPECT_TRUE(s.AutoSavePersons());
    EXPECT_TRUE(s.AutoSaveRoutes());
    EXPECT_TRUE(s.AutoSaveVehicles());
    EXPECT_TRUE(s.AutoSaveDestinations());
    EXPECT_TRUE(s.DoAutobackup());
    EXPECT_FALSE(s.CompressAutobackup());
    EXPECT_EQ(QByteArray(), s.OrganizationName());
    EXPECT_EQ(QByteArray(), s.OrganizationAddress());
    EXPECT_EQ(QByteArray(), s.OrganizationVatId());
    EXPECT_EQ(ttDomestic, s.TripType());
    EXPECT_EQ(0, s.Country());
    EXPECT_TRUE(s.RequireConfirmation());
    EXPECT_EQ(nmUser, s.NumberingMode());
    EXPECT_EQ(QByteArray("K/"), s.DomesticPrefix());
    EXPECT_EQ(QByteArray("/#MM#/#RRRR#"), s.DomesticSuffix());
    EXPECT_EQ(QByteArray("Z/"), s.ForeignPrefix());
    EXPECT_EQ(QByteArray("/#MM#/#RRRR#"), s.ForeignSuffix());
    EXPECT_EQ(QByteArray("Arial"), s.DocumentFontName());
    EXPECT_EQ(9u, s.DocumentFontSize());
    EXPECT_EQ(15u, s.DocumentInterline());
    EXPECT_EQ(20u, s.PageLeftMargin());
    EXPECT_EQ(20u, s.PageTopMargin());
    EXPECT_EQ(20u, s.PageRightMargin());
    EXPECT_EQ(20u, s.PageBottomMargin());
    EXPECT_EQ(1u, s.TripCopyCount());
    EXPECT_EQ(1u, s.SettlementCopyCount());
    // In memory the text has real blanks and is UTF-8; the mapped form exists only in the file.
    // The next check ties the same text to DefaultFooter(), so the two cannot drift apart.
    EXPECT_EQ(QStringLiteral("Wydruk z programu Morvane Trevio - więcej informacji na www.morvane.pl").toUtf8(),
              s.Footer());
    EXPECT_EQ(s.DefaultFooter(), s.Footer());
    EXPECT_FALSE(s.IncludeDownpaymentsRequest());
    EXPECT_FALSE(s.IncludeTravelsTable());
    EXPECT_TRUE(s.ShowWelcomeHint());
    EXPECT_TRUE(s.ShowBackupHint());
    EXPECT_TRUE(s.ShowOnlineBackupHint());
    EXPECT_TRUE(s.ShowAutoSaveHint());
    EXPECT_TRUE(s.ShowAutoNumber1Hint());
    EXPECT_TRUE(s.ShowAutoNumber2Hint());
    EXPECT_TRUE(s.ShowContextMenusHint());
    EXPECT_TRUE(s.ShowDictionariesHint());
    EXPECT_TRUE(s.ShowEditHint());
    EXPECT_TRUE(s.ShowTripsHint());
    EXPECT_TRUE(s.ShowGUIHint());
}

TEST_F(SettingsFileTest, NewObjectHoldsTheDefaults)
{
    ExpectDefaults(TMySettings());
}

TEST_F(SettingsFileTest, EmptyOrMissingFileGivesTheDefaults)
{
    TMySettings missing;
    missing.LoadFromFile(dir.file(QStringLiteral("absent.ini")));
    ExpectDefaults(missing);

    // An empty file exists and is read, unlike the absent one above, yet must leave the defaults
    // just the same.
    dir.write(QStringLiteral("empty.ini"), QByteArray());
    TMySettings empty;
    empty.LoadFromFile(dir.file(QStringLiteral("empty.ini")));
    ExpectDefaults(empty);
}

TEST_F(SettingsFileTest, DefaultsAreWrittenByteForByte)
{
    // No earlier file exists in the folder, so the order of sections and keys is purely that of
    // saving; with an existing file, the order found there would be kept.
    TMySettings s;
    s.SaveToFile(dir.file(QStringLiteral("trevio.ini")));
    EXPECT_EQ(DefaultFile, dir.read(QStringLiteral("trevio.ini")));
}

TEST_F(SettingsFileTest, EdgeCasesOnReading)
{
    struct Row
    {
        const char *Section;
        const char *Line;
        // Returns a wide signed integer so that bool, enum, signed and unsigned getters fit one
        // table.
        std::function<std::int64_t(const TMySettings &)> Field;
        std::int64_t Expected;
    };
    // Values from 0 to 197 are the range, but 140 within it is refused as well; 198 and -3 also
    // give 0.
    const auto country = [](const TMySettings &s) -> std::int64_t { return s.Country(); };
    // Follows the same rules as Country, with 140 and 198 both giving 0. A default save does not
    // write this key.
    const auto lastCountry = [](const TMySettings &s) -> std::int64_t { return s.LastCountry(); };
    // Two different fallbacks: a number outside the range, such as 0 or 73, gives 10, while text
    // that is no number leaves the default of 9.
    const auto fontSize = [](const TMySettings &s) -> std::int64_t { return s.DocumentFontSize(); };
    // The upper limit of 500 is itself allowed; 501 returns to 15.
    const auto interline = [](const TMySettings &s) -> std::int64_t { return s.DocumentInterline(); };
    const auto leftMargin = [](const TMySettings &s) -> std::int64_t { return s.PageLeftMargin(); };
    // Margins accept 100 and turn 101 or -1 into 20.
    const auto topMargin = [](const TMySettings &s) -> std::int64_t { return s.PageTopMargin(); };
    // Zero copies is a valid setting and is kept, while 101 falls back to 1. A negative settlement
    // count does the same.
    const auto tripCopies = [](const TMySettings &s) -> std::int64_t { return s.TripCopyCount(); };
    const auto settlementCopies = [](const TMySettings &s) -> std::int64_t { return s.SettlementCopyCount(); };
    const auto numbering = [](const TMySettings &s) -> std::int64_t { return s.NumberingMode(); };
    // The number acts as if only its low byte counted: 256 becomes 0 and so domestic, 257 becomes
    // 1 and so foreign. What is left must still be a known type, so 2 gives domestic.
    const auto tripType = [](const TMySettings &s) -> std::int64_t { return s.TripType(); };
    const auto view = [](const TMySettings &s) -> std::int64_t { return s.View(); };
    const auto language = [](const TMySettings &s) -> std::int64_t { return s.GUILanguage(); };
    // Any number but 0 counts as true, so 7 gives 1. The word "yes" is no number and leaves the
    // default, which is also 1.
    const auto persons = [](const TMySettings &s) -> std::int64_t { return s.AutoSavePersons(); };
    // The default is off, so the 1 expected for -1 shows that a negative number turns it on.
    const auto compress = [](const TMySettings &s) -> std::int64_t { return s.CompressAutobackup(); };
    const Row rows[] = {
        {"DOCUMENTS", "Country=140", country, 0},
        {"DOCUMENTS", "Country=0", country, 0},
        {"DOCUMENTS", "Country=1", country, 1},
        {"DOCUMENTS", "Country=197", country, 197},
        {"DOCUMENTS", "Country=198", country, 0},
        {"DOCUMENTS", "Country=-3", country, 0},
        {"DOCUMENTS", "Country=55", country, 55},
        {"DOCUMENTS", "LastCountry=55", lastCountry, 55},
        {"DOCUMENTS", "LastCountry=140", lastCountry, 0},
        {"DOCUMENTS", "LastCountry=198", lastCountry, 0},
        {"DOCUMENTS", "FontSize=0", fontSize, 10},
        {"DOCUMENTS", "FontSize=72", fontSize, 72},
        {"DOCUMENTS", "FontSize=73", fontSize, 10},
        {"DOCUMENTS", "FontSize=big", fontSize, 9},
        {"DOCUMENTS", "Interline=500", interline, 500},
        {"DOCUMENTS", "Interline=501", interline, 15},
        {"DOCUMENTS", "PageLeftMargin=-1", leftMargin, 20},
        {"DOCUMENTS", "PageTopMargin=100", topMargin, 100},
        {"DOCUMENTS", "PageTopMargin=101", topMargin, 20},
        {"DOCUMENTS", "TripCopyCount=0", tripCopies, 0},
        {"DOCUMENTS", "TripCopyCount=101", tripCopies, 1},
        {"DOCUMENTS", "SettlementCopyCount=-5", settlementCopies, 1},
        {"DOCUMENTS", "NumberingMode=2", numbering, nmAuto},
        {"DOCUMENTS", "NumberingMode=3", numbering, nmUser},
        {"DOCUMENTS", "TripType=256", tripType, ttDomestic},
        {"DOCUMENTS", "TripType=257", tripType, ttForeign},
        {"DOCUMENTS", "TripType=2", tripType, ttDomestic},
        {"GENERAL", "View=1", view, 1},
        {"GENERAL", "View=2", view, 0},
        {"GENERAL", "View=-1", view, 0},
        {"LANGUAGES", "GUILanguage=5", language, 0},
        {"GENERAL", "AutoSavePersons=0", persons, 0},
        {"GENERAL", "AutoSavePersons=7", persons, 1},
        {"GENERAL", "AutoSavePersons=yes", persons, 1},
        {"GENERAL", "CompressAutobackup=-1", compress, 1},
    };
    for (const Row &r : rows) {
        // Names the row's line in a failure message, since all rows share one check.
        SCOPED_TRACE(r.Line);
        EXPECT_EQ(r.Expected, r.Field(Load(r.Section, QByteArray(r.Line) + "\r\n")));
    }
}

TEST_F(SettingsFileTest, LanguageInTheFileIsIgnoredAndTheNextSaveWritesZero)
{
    TMySettings s = Load("LANGUAGES", "GUILanguage=5\r\n");
    EXPECT_EQ(0, s.GUILanguage());
    s.SaveToFile(dir.file(QStringLiteral("trevio.ini")));
    TMemIniFile ini(dir.file(QStringLiteral("trevio.ini")));
    // The file is read as a plain ini with an empty default, so a missing key would fail as well
    // as a 5 left over from before.
    EXPECT_EQ(QStringLiteral("0"),
              ini.ReadString(QStringLiteral("LANGUAGES"), QStringLiteral("GUILanguage"), QString()));
}

TEST_F(SettingsFileTest, OldKeyNameIsIgnored)
{
    TMySettings s = Load("DOCUMENTS", "DocumentFontName=Courier\r\n");
    EXPECT_EQ(QByteArray("Arial"), s.DocumentFontName());
    // Key names match without regard to letter case; only the name itself must be the current one,
    // as the Courier above is ignored.
    EXPECT_EQ(QByteArray("Verdana"), Load("DOCUMENTS", "fontname=Verdana\r\n").DocumentFontName());
}

TEST_F(SettingsFileTest, TextsWithLineBreaksBlanksAndQuotesSurvive)
{
    TMySettings s;
    // Mixes CR LF with a lone line feed and ends in blanks. Carriage return and line feed are
    // mapped separately, so each break comes back in its own form.
    const QByteArray footer = QStringLiteral("  Biuro \"Podróże\"\r\nul. Długa 1\n  ").toUtf8();
    s.SetFooter(footer);
    s.SetOrganizationAddress(QStringLiteral("ul. Kwiatowa 3\r\n00-001 Warszawa").toUtf8());
    s.SetDocumentFontName("Times New Roman");
    s.SaveToFile(dir.file(QStringLiteral("trevio.ini")));

    const QByteArray bytes = dir.read(QStringLiteral("trevio.ini"));
    // Looks at the raw bytes, because a load alone could not show that the blanks were stored
    // mapped.
    EXPECT_TRUE(bytes.contains("FontName=Times\xC3\xB7New\xC3\xB7Roman\r\n"));

    TMySettings back;
    back.LoadFromFile(dir.file(QStringLiteral("trevio.ini")));
    EXPECT_EQ(footer, back.Footer());
    EXPECT_EQ(s.OrganizationAddress(), back.OrganizationAddress());
    EXPECT_EQ(QByteArray("Times New Roman"), back.DocumentFontName());
}

// The values set differ from the defaults, so a key that is not written or not read shows up as a
// default in the second object.
TEST_F(SettingsFileTest, EveryFieldSurvivesASaveAndALoad)
{
    TMySettings s;
    s.SetView(1);
    s.SetAutoSaveOrganizations(false);
    s.SetAutoSavePersons(false);
    s.SetAutoSaveRoutes(false);
    s.SetAutoSaveVehicles(false);
    s.SetAutoSaveDestinations(false);
    s.SetDoAutobackup(false);
    s.SetCompressAutobackup(true);
    s.SetOrganizationName("Firma");
    s.SetOrganizationAddress("Adres");
    s.SetOrganizationVatId("123-456-78-90");
    s.SetTripType(ttForeign);
    s.SetCountry(42);
    s.SetRequireConfirmation(false);
    s.SetNumberingMode(nmHint);
    s.SetDomesticPrefix("D-");
    s.SetDomesticSuffix("-#YY#");
    s.SetForeignPrefix("F-");
    s.SetForeignSuffix("-#D#");
    s.SetDocumentFontName("Tahoma");
    s.SetDocumentFontSize(12);
    s.SetDocumentInterline(30);
    // The four margins and the two copy counts run from 1 to 6 without a repeat, so two keys mixed
    // up on saving or loading would be noticed.
    s.SetPageLeftMargin(1);
    s.SetPageTopMargin(2);
    s.SetPageRightMargin(3);
    s.SetPageBottomMargin(4);
    s.SetTripCopyCount(5);
    s.SetSettlementCopyCount(6);
    s.SetFooter("stopka");
    s.SetIncludeDownpaymentsRequest(true);
    s.SetIncludeTravelsTable(true);
    s.SetShowWelcomeHint(false);
    s.SetShowBackupHint(false);
    s.SetShowOnlineBackupHint(false);
    s.SetShowAutoSaveHint(false);
    s.SetShowAutoNumber1Hint(false);
    s.SetShowAutoNumber2Hint(false);
    s.SetShowContextMenusHint(false);
    s.SetShowDictionariesHint(false);
    s.SetShowEditHint(false);
    s.SetShowTripsHint(false);
    s.SetShowGUIHint(false);
    s.SaveToFile(dir.file(QStringLiteral("trevio.ini")));

    // A second object does the loading; the first would pass even if nothing were read, as it
    // already holds the values.
    TMySettings b;
    b.LoadFromFile(dir.file(QStringLiteral("trevio.ini")));
    EXPECT_EQ(1, b.View());
    EXPECT_FALSE(b.AutoSaveOrganizations());
    EXPECT_FALSE(b.AutoSavePersons());
    EXPECT_FALSE(b.AutoSaveRoutes());
    EXPECT_FALSE(b.AutoSaveVehicles());
    EXPECT_FALSE(b.AutoSaveDestinations());
    EXPECT_FALSE(b.DoAutobackup());
    EXPECT_TRUE(b.CompressAutobackup());
    EXPECT_EQ(QByteArray("Firma"), b.OrganizationName());
    EXPECT_EQ(QByteArray("Adres"), b.OrganizationAddress());
    EXPECT_EQ(QByteArray("123-456-78-90"), b.OrganizationVatId());
    EXPECT_EQ(ttForeign, b.TripType());
    EXPECT_EQ(42, b.Country());
    EXPECT_FALSE(b.RequireConfirmation());
    EXPECT_EQ(nmHint, b.NumberingMode());
    EXPECT_EQ(QByteArray("D-"), b.DomesticPrefix());
    EXPECT_EQ(QByteArray("-#YY#"), b.DomesticSuffix());
    EXPECT_EQ(QByteArray("F-"), b.ForeignPrefix());
    EXPECT_EQ(QByteArray("-#D#"), b.ForeignSuffix());
    EXPECT_EQ(QByteArray("Tahoma"), b.DocumentFontName());
    EXPECT_EQ(12u, b.DocumentFontSize());
    EXPECT_EQ(30u, b.DocumentInterline());
    EXPECT_EQ(1u, b.PageLeftMargin());
    EXPECT_EQ(2u, b.PageTopMargin());
    EXPECT_EQ(3u, b.PageRightMargin());
    EXPECT_EQ(4u, b.PageBottomMargin());
    EXPECT_EQ(5u, b.TripCopyCount());
    EXPECT_EQ(6u, b.SettlementCopyCount());
    EXPECT_EQ(QByteArray("stopka"), b.Footer());
    EXPECT_TRUE(b.IncludeDownpaymentsRequest());
    EXPECT_TRUE(b.IncludeTravelsTable());
    EXPECT_FALSE(b.ShowWelcomeHint());
    EXPECT_FALSE(b.ShowBackupHint());
    EXPECT_FALSE(b.ShowOnlineBackupHint());
    EXPECT_FALSE(b.ShowAutoSaveHint());
    EXPECT_FALSE(b.ShowAutoNumber1Hint());
    EXPECT_FALSE(b.ShowAutoNumber2Hint());
    EXPECT_FALSE(b.ShowContextMenusHint());
    EXPECT_FALSE(b.ShowDictionariesHint());
    EXPECT_FALSE(b.ShowEditHint());
    EXPECT_FALSE(b.ShowTripsHint());
    EXPECT_FALSE(b.ShowGUIHint());
}

TEST_F(SettingsFileTest, KeysAbsentFromTheFileKeepTheCurrentValues)
{
    TMySettings s;
    s.SetView(1);
    // The name holds the very character that stands for a blank in the file. As the key is absent,
    // the current value must stay as it is and not be decoded into "a b".
    s.SetOrganizationName(QStringLiteral("Kept a÷b").toUtf8());
    dir.write(QStringLiteral("trevio.ini"), "[DOCUMENTS]\r\nCountry=5\r\n");
    s.LoadFromFile(dir.file(QStringLiteral("trevio.ini")));
    EXPECT_EQ(1, s.View());
    EXPECT_EQ(QStringLiteral("Kept a÷b").toUtf8(), s.OrganizationName());
    EXPECT_EQ(5, s.Country());
}

TEST_F(SettingsFileTest, UnknownSectionsAndKeysSurviveLoadAndSave)
{
    // Quotes and the text after the semicolon belong to the value here and must come back
    // untouched. The section order is also chosen: DOCUMENTS comes before sections that a new file
    // would place ahead of it.
    dir.write(QStringLiteral("trevio.ini"), "[HEAD]\r\nCreationDateTime=2020-01-01 10:00:00\r\n\r\n"
                                            "[PLUGIN]\r\nMode=\"raw value\" ; kept\r\n\r\n"
                                            "[DOCUMENTS]\r\nFontName=Verdana\r\nFutureKey=42\r\n\r\n");
    TMySettings s;
    s.LoadFromFile(dir.file(QStringLiteral("trevio.ini")));
    EXPECT_EQ(QByteArray("Verdana"), s.DocumentFontName());
    s.SaveToFile(dir.file(QStringLiteral("trevio.ini")));

    // Read as a plain ini, because the settings object has no getters for the unknown entries.
    TMemIniFile ini(dir.file(QStringLiteral("trevio.ini")));
    // Sections already in the file keep their places, and the absent ones are appended in the
    // order of saving: LANGUAGES, GENERAL, HINTS.
    EXPECT_EQ((QStringList{QStringLiteral("HEAD"), QStringLiteral("PLUGIN"), QStringLiteral("DOCUMENTS"),
                           QStringLiteral("LANGUAGES"), QStringLiteral("GENERAL"), QStringLiteral("HINTS")}),
              ini.ReadSections());
    EXPECT_EQ(QStringLiteral("\"raw value\" ; kept"),
              ini.ReadString(QStringLiteral("PLUGIN"), QStringLiteral("Mode"), QString()));
    EXPECT_EQ(QStringLiteral("42"),
              ini.ReadString(QStringLiteral("DOCUMENTS"), QStringLiteral("FutureKey"), QString()));
    EXPECT_EQ(QStringLiteral("2024-03-05 14:07:09"),
              ini.ReadString(QStringLiteral("HEAD"), QStringLiteral("CreationDateTime"), QString()));
    // The same holds inside a section: the two keys from the file stay first, the added ones
    // follow.
    const QStringList docKeys = ini.ReadSection(QStringLiteral("DOCUMENTS"));
    EXPECT_EQ(QStringLiteral("FontName"), docKeys.at(0));
    EXPECT_EQ(QStringLiteral("FutureKey"), docKeys.at(1));
}

// The bytes are no valid UTF-8, which is what saving writes, so reading has to cope with both
// encodings. F7 is the mapped blank and FA the mapped line feed, which gives the address its
// second line. The literal is split after \xF7 because the digit 1 would otherwise become part of
// the escape.
TEST_F(SettingsFileTest, FileMadeOnWindowsLoads)
{
    // Windows-1250 with CR LF: "Spółka" and an address over two lines.
    dir.write(QStringLiteral("trevio.ini"),
              "[DOCUMENTS]\r\nOrganizationName=Sp\xF3\xB3ka\xF7z\xF7o.o.\r\nOrganizationAddress=ul.\xF7\xA3\xB9kowa\xF7"
              "1\xFA\x4B\xB3odzko\r\n");
    TMySettings s;
    s.LoadFromFile(dir.file(QStringLiteral("trevio.ini")));
    EXPECT_EQ(QStringLiteral("Spółka z o.o.").toUtf8(), s.OrganizationName());
    EXPECT_EQ(QStringLiteral("ul. Łąkowa 1\nKłodzko").toUtf8(), s.OrganizationAddress());
}

TEST_F(SettingsFileTest, FileWithLfLineEndsLoads)
{
    // The helper ends the section line with CR LF and the given lines with LF alone, so the file
    // mixes both.
    TMySettings s = Load("GENERAL", "View=1\nDoAutobackup=0\n");
    EXPECT_EQ(1, s.View());
    EXPECT_FALSE(s.DoAutobackup());
}

TEST(SettingsSingleton, RecreateGivesAFreshObjectWithDefaults)
{
    Settings()->SetView(1);
    Settings()->SetOrganizationName("X");
    // The changes above are needed first: on an untouched instance the defaults would prove
    // nothing. Settings() is called again afterwards instead of keeping a pointer to the former
    // object.
    RecreateSettings();
    EXPECT_EQ(0, Settings()->View());
    EXPECT_EQ(QByteArray(), Settings()->OrganizationName());
    EXPECT_EQ(Settings(), Settings());
}

// Stands in for the wait between attempts, so that the failing restore below does not spend
// seconds waiting.
void NoPause(int)
{
}

TEST(SettingsSingleton, RestoreFromAStreamReplacesTheSettingsOnlyOnSuccess)
{
    TempDir tmp;
    TAppSettingsBase::SetTempFolder(tmp.path());
    TAppSettingsBase::SetRetryPause(&NoPause);
    RecreateSettings();
    Settings()->SetOrganizationName("Mine");
    Settings()->SetCountry(9);
    // Kept to show that a failed restore leaves the very same object in place, not merely one with
    // equal values.
    TMySettings *before = Settings();

    // A stream that cannot be read.
    testsupport::FailingDevice broken(10, "[DOCUMENTS]\r\nOrganizationName=Other\r\n");
    broken.open(QIODevice::ReadOnly);
    EXPECT_THROW(RecreateSettingsFromStream(broken), Exception);
    EXPECT_EQ(before, Settings());
    EXPECT_EQ(QByteArray("Mine"), Settings()->OrganizationName());

    // No temporary file can be made.
    TAppSettingsBase::SetTempFolder(tmp.write(QStringLiteral("file"), "x"));
    QBuffer good;
    good.setData("[DOCUMENTS]\r\nOrganizationName=Other\r\n");
    EXPECT_THROW(RecreateSettingsFromStream(good), Exception);
    EXPECT_EQ(QByteArray("Mine"), Settings()->OrganizationName());

    // A readable stream: keys it lacks come back to their defaults.
    TAppSettingsBase::SetTempFolder(tmp.path());
    // The same buffer that was used in the failed attempt has to load now, so that attempt must
    // not have spoilt it.
    RecreateSettingsFromStream(good);
    EXPECT_EQ(QByteArray("Other"), Settings()->OrganizationName());
    // The 9 set earlier is gone: the stream has no Country key, and the restore starts from a new
    // object instead of loading over the current one.
    EXPECT_EQ(0, Settings()->Country());

    // No fixture cleans up after this test. The temporary folder is tied to a local object, so the
    // static setting must not keep its path, and the restored name must not stay in the shared
    // settings.
    TAppSettingsBase::SetTempFolder(QString());
    TAppSettingsBase::SetRetryPause(nullptr);
    RecreateSettings();
}

} // namespace
