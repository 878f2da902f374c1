// The input checks of the dictionary edit windows and the route length as read and shown.

#include "DictionaryChecks.h"

#include "core/Dbappcommonsnumutils.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Runs the checks with a decimal comma and a space between digit groups, whatever the machine's
// locale. The settings are shared by the process, so TearDown releases them for the tests that
// follow.
class DictionaryChecks : public ::testing::Test
{
protected:
    void SetUp() override { FixRegionalSettings(TRegionalSettings{u',', u' ', u':'}); }
    void TearDown() override { ReleaseRegionalSettings(); }
};

// The key of the first failed check on the texts, empty when all pass; the focused control
// goes to AControl.
QString Failed(const std::vector<TDictionaryCheck> &AChecks, const QMap<QString, QString> &ATexts,
               QString *AControl = nullptr)
{
    // The checks ask for texts by control name. A name missing from ATexts gives an empty string,
    // so a case may list only the controls it needs.
    const TDictionaryCheck *check =
        FirstFailedCheck(AChecks, [&](const char *AName) { return ATexts.value(QString::fromLatin1(AName)); });
    // The control is emptied when all checks pass, so the caller does not keep a name from before.
    if (AControl)
        *AControl = check ? QString::fromLatin1(check->Control) : QString();
    return check ? QString::fromLatin1(check->Key) : QString();
}

} // namespace

TEST_F(DictionaryChecks, FirstFailingCheckOfEachWindow)
{
    struct TCase
    {
        const char *Name;
        const std::vector<TDictionaryCheck> &Checks;
        QMap<QString, QString> Texts;
        const char *Key;
        const char *Control;
    };
    // Where several texts are wrong, the first check in order decides: an empty start, an empty
    // end and "-5" report the start. Texts of blanks count as empty. An empty length passes, and
    // so does "295.5" despite the decimal comma, while "-0,001" is refused although it would round
    // to zero.
    const TCase cases[] = {
        {"destination without place", DestinationChecks(), {{"EPlace", "   "}}, "ErrorPlaceEmpty", "EPlace"},
        {"destination", DestinationChecks(), {{"EPlace", "Targi"}}, "", ""},
        {"organization without name", OrganizationChecks(), {{"EName", ""}, {"EVatId", ""}}, "ErrorNameEmpty", "EName"},
        {"organization without VAT id",
         OrganizationChecks(),
         {{"EName", "Firma"}, {"EVatId", " \t"}},
         "ErrorVatIdEmpty",
         "EVatId"},
        {"organization", OrganizationChecks(), {{"EName", "Firma"}, {"EVatId", "525"}}, "", ""},
        {"person without name", PersonChecks(), {{"EName", "  "}}, "ErrorNameEmpty", "EName"},
        {"person", PersonChecks(), {{"EName", " Jan "}}, "", ""},
        {"route without start",
         RouteChecks(),
         {{"EFrom", ""}, {"ETo", ""}, {"ELength", "-5"}},
         "ErrorFromEmpty",
         "EFrom"},
        {"route without end",
         RouteChecks(),
         {{"EFrom", "Kraków"}, {"ETo", " "}, {"ELength", "-5"}},
         "ErrorToEmpty",
         "ETo"},
        {"route of negative length",
         RouteChecks(),
         {{"EFrom", "Kraków"}, {"ETo", "Łódź"}, {"ELength", "-1"}},
         "ErrorNegativeDistance",
         "ELength"},
        {"route of minus a thousandth",
         RouteChecks(),
         {{"EFrom", "Kraków"}, {"ETo", "Łódź"}, {"ELength", "-0,001"}},
         "ErrorNegativeDistance",
         "ELength"},
        {"route of empty length", RouteChecks(), {{"EFrom", "Kraków"}, {"ETo", "Łódź"}, {"ELength", ""}}, "", ""},
        {"route of letters",
         RouteChecks(),
         {{"EFrom", "Kraków"}, {"ETo", "Łódź"}, {"ELength", "abc"}},
         "ErrorDistanceNotNumber",
         "ELength"},
        {"route of two commas",
         RouteChecks(),
         {{"EFrom", "Kraków"}, {"ETo", "Łódź"}, {"ELength", "12,5,5"}},
         "ErrorDistanceNotNumber",
         "ELength"},
        {"route with a full stop", RouteChecks(), {{"EFrom", "Kraków"}, {"ETo", "Łódź"}, {"ELength", "295.5"}}, "", ""},
        {"vehicle without category", VehicleChecks(), {{"ECategory", ""}}, "ErrorCategoryEmpty", "ECategory"},
        {"vehicle", VehicleChecks(), {{"ECategory", "samochód"}}, "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QString control;
        EXPECT_EQ(Failed(c.Checks, c.Texts, &control), QString::fromLatin1(c.Key));
        EXPECT_EQ(control, QString::fromLatin1(c.Control));
    }
}

TEST_F(DictionaryChecks, RouteLengthIsReadRoundedAndShown)
{
    struct TCase
    {
        const char *Typed;
        double Stored;
        const char *Shown;
    };
    // Lengths are rounded to two decimals, 12,346 giving 12.35. Text that is no number reads as 0
    // without complaint, so it is the check on ELength, not this reading, that tells the user
    // about "abc".
    const TCase cases[] = {
        {"1 234,56", 1234.56, "1 234,56"},
        {"12,346", 12.35, "12,35"},
        {"abc", 0, "0,00"},
        {"", 0, "0,00"},
        {"-0,001", 0, "0,00"},
        {" 7 ", 7, "7,00"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Typed);
        const double stored = RouteLengthFromText(QString::fromUtf8(c.Typed));
        // This comparison takes minus zero for zero; the text compared next is what would show a
        // stray minus sign for "-0,001".
        EXPECT_DOUBLE_EQ(stored, c.Stored);
        EXPECT_EQ(RouteLengthText(stored), QString::fromUtf8(c.Shown));
    }
}
