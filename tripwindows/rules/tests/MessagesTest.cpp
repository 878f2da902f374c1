// Every message that the trip editor's rules can raise has its text in the built-in Polish
// language, and a key that a language lacks does not pass unnoticed.

#include "TripRulesCommon.h"

#include "testsupport/ShellLanguage.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

using Triprules::MessageText;
using Triprules::TRulesMessage;

namespace {

// The messages the rules raise: validation of the header, the frames and the item
// dialogs, the questions of saving and of the proposals, and the exchange-rate download.
const TRulesMessage RaisedMessages[] = {
    {"TRIPWND", "ErrorNoSeqNo", {}},
    {"TRIPWND", "ErrorOrganizationBlank", {}},
    {"TRIPWND", "ErrorNoPersonName", {}},
    {"TRIPWND", "ErrorNoDestinationPlace", {}},
    {"TRIPWND", "ErrorNoDestinationCountry", {}},
    {"TRIPWND", "ErrorEndLessThanBegin", {}},
    {"TRIPWND", "DuplicatePrompt", {}},
    {"TRIPWND", "ErrorOnStaysTravelsEmpty", {}},
    {"TRIPWND", "ErrorOnStaysSingleDayTrip", {}},
    {"TRIPWND", "PromptClearStays", {}},
    {"TRIPWND", "ErrorOnAllowancesTravelsEmpty", {}},
    {"TRIPWND", "PromptClearAllowances", {}},
    {"TRIPWND", "ErrorOnLocalTravelsTravelsEmpty", {}},
    {"TRIPWND", "ErrorOnLocalTravelsSingleTravel", {}},
    {"TRIPWND", "PromptClearLocalTravels", {}},
    {"TRAVELSFRAME", "ErrorNoStartEnd", {}},
    {"TRAVELSFRAME", "ErrorEndLessThanBegin", {}},
    {"STAYSFRAME", "ErrorNoPlace", {}},
    {"DOMESTICALLOWANCEWND", "ErrorNegativeDays", {}},
    {"FOREIGNALLOWANCEWND", "ErrorNegativeDays", {}},
    {"DOMESTICSTAYCOSTWND", "ErrorNegativeNights", {}},
    {"FOREIGNSTAYCOSTWND", "ErrorNegativeNights", {}},
    {"INVOICEDSTAYCOSTWND", "ErrorNegativeNights", {}},
    {"LOCALTRAVELSCOSTWND", "ErrorNegativeDays", {}},
    {"TRAVELCOSTWND", "ErrorNegativeDistance", {}},
    {"TRAVELCOSTWND", "ErrorDistanceNotNumber", {}},
    {"TRAVELCOSTWND", "ErrorRateNotNumber", {}},
    {"DOMESTICALLOWANCEWND", "ErrorRateNotNumber", {}},
    {"FOREIGNALLOWANCEWND", "ErrorRateNotNumber", {}},
    {"DOMESTICALLOWANCEWND", "ErrorFractionNotNumber", {}},
    {"FOREIGNALLOWANCEWND", "ErrorFractionNotNumber", {}},
    {"DOMESTICSTAYCOSTWND", "ErrorRateNotNumber", {}},
    {"DOMESTICSTAYCOSTWND", "ErrorFractionNotNumber", {}},
    {"FOREIGNSTAYCOSTWND", "ErrorLimitNotNumber", {}},
    {"FOREIGNSTAYCOSTWND", "ErrorFractionNotNumber", {}},
    {"INVOICEDSTAYCOSTWND", "ErrorPriceNotNumber", {}},
    {"LOCALTRAVELSCOSTWND", "ErrorRateNotNumber", {}},
    {"LOCALTRAVELSCOSTWND", "ErrorFractionNotNumber", {}},
    {"TRAVELCOSTWND", "ErrorRateRange", {}},
    {"TRAVELCOSTWND", "ErrorAmountRange", {}},
    {"DOMESTICALLOWANCEWND", "ErrorRateRange", {}},
    {"FOREIGNALLOWANCEWND", "ErrorRateRange", {}},
    {"DOMESTICALLOWANCEWND", "ErrorAmountRange", {}},
    {"FOREIGNALLOWANCEWND", "ErrorAmountRange", {}},
    {"DOMESTICSTAYCOSTWND", "ErrorRateRange", {}},
    {"DOMESTICSTAYCOSTWND", "ErrorAmountRange", {}},
    {"FOREIGNSTAYCOSTWND", "ErrorLimitRange", {}},
    {"FOREIGNSTAYCOSTWND", "ErrorAmountRange", {}},
    {"INVOICEDSTAYCOSTWND", "ErrorPriceRange", {}},
    {"INVOICEDSTAYCOSTWND", "ErrorAmountRange", {}},
    {"LOCALTRAVELSCOSTWND", "ErrorRateRange", {}},
    {"LOCALTRAVELSCOSTWND", "ErrorAmountRange", {}},
    {"EXCHANGERATEWND", "ErrorRateNotNumber", {}},
    {"EXCHANGERATEWND", "ErrorDateTooEarly", {}},
    {"EXCHANGERATEWND", "ErrorCurrencyNotFound", {}},
};

// Qt's message handler is a plain function pointer without a context argument, so the collected
// texts live in a variable of this namespace. SetUp empties it, and a test then reads what its own
// lookups produced.
QStringList GWarnings;

// Stands in for the former handler between SetUp and TearDown. It passes nothing on: warnings are
// kept here instead of printed, and debug or critical messages are dropped meanwhile.
void Collect(QtMsgType AType, const QMessageLogContext &, const QString &AText)
{
    if (AType == QtWarningMsg)
        GWarnings << AText;
}

// Loads the language once for the suite, then surrounds each test with a swap of the message
// handler, so that a lookup's warning can be checked beside the text it returns.
class RuleMessages : public ::testing::Test
{
protected:
    // Runs before the first SetUp, so a warning given while the language loads goes to the former
    // handler and does not count against a test.
    static void SetUpTestSuite() { ASSERT_TRUE(ReloadShellLanguage()); }

    void SetUp() override
    {
        GWarnings.clear();
        FFormer = qInstallMessageHandler(Collect);
    }

    // Puts back the handler that qInstallMessageHandler returned in SetUp. Otherwise Collect would
    // stay installed after the test and swallow the output of other fixtures in the same program.
    void TearDown() override { qInstallMessageHandler(FFormer); }

private:
    QtMessageHandler FFormer = nullptr;
};

} // namespace

TEST_F(RuleMessages, EveryMessageOfTheRulesHasItsPolishText)
{
    for (const TRulesMessage &message : RaisedMessages) {
        SCOPED_TRACE(message.Section.toStdString() + "/" + message.Key.toStdString());
        // EXPECT lets the loop go on, so one run reports each section and key without a text, not
        // just the first.
        EXPECT_FALSE(MessageText(message).isEmpty());
    }
    // A lookup that warned and still returned some text would pass the loop; the empty list rules
    // that out.
    EXPECT_EQ(GWarnings, QStringList());
}

TEST_F(RuleMessages, DialogsOfOneKindShareTheirTextsAndEachSectionKeepsItsOwn)
{
    // The wording tells the sections apart: the allowance dialogs say "mniejsza od 1", local
    // travels say "mniejsza niż 1". A lookup that took the key from the wrong section would still
    // give a non-empty text, but not this one.
    const struct
    {
        // The braces fill the section, the key, the control and then the arguments. The last row
        // alone has arguments: "-10" and "10" become "od -10 do 10".
        TRulesMessage Message;
        const char *Text;
    } rows[] = {
        // The two allowance dialogs take the key from the section both include.
        {{"DOMESTICALLOWANCEWND", "ErrorNegativeDays", {}}, "Liczba dób nie może być mniejsza od 1."},
        {{"FOREIGNALLOWANCEWND", "ErrorNegativeDays", {}}, "Liczba dób nie może być mniejsza od 1."},
        {{"LOCALTRAVELSCOSTWND", "ErrorNegativeDays", {}}, "Liczba dób nie może być mniejsza niż 1."},
        {{"TRAVELSFRAME", "ErrorEndLessThanBegin", {}},
         "Data i godzina zakończenia przejazdu nie może być wcześniejsza niż data i godzina jego rozpoczęcia."},
        {{"EXCHANGERATEWND", "ErrorCurrencyNotFound", {}},
         "Nie znaleziono informacji o kursie wymiany dla wybranej waluty."},
        // A message's arguments stand in its places, in order.
        {{"FOREIGNALLOWANCEWND", "ErrorAmountRange", {}, {"-10", "10"}},
         "Kwota diety musi mieścić się w zakresie od -10 do 10."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Message.Section.toStdString() + "/" + row.Message.Key.toStdString());
        // Both sides are UTF-8 bytes: toStdString encodes the QString that way, so the literals
        // must be compiled as UTF-8 too, or the Polish letters would differ.
        EXPECT_EQ(MessageText(row.Message).toStdString(), std::string(row.Text));
    }
}

TEST_F(RuleMessages, AMissingKeyGivesAnEmptyTextAndAWarningThatNamesIt)
{
    // First a known section with an unknown key, then an unknown section with a key that TRIPWND
    // does have. The second shows that a key is not borrowed from another section.
    EXPECT_TRUE(MessageText({"TRIPWND", "NoSuchMessage", {}}).isEmpty());
    EXPECT_TRUE(MessageText({"NOSUCHWND", "ErrorNoSeqNo", {}}).isEmpty());
    // ASSERT, because the checks below index both warnings. Each lookup must warn once, in the
    // order of the calls.
    ASSERT_EQ(GWarnings.size(), 2);
    // The warning must name the section as well as the key, since a key such as ErrorNegativeDays
    // occurs in several sections.
    EXPECT_TRUE(GWarnings[0].contains(QStringLiteral("TRIPWND"))
                && GWarnings[0].contains(QStringLiteral("NoSuchMessage")))
        << GWarnings[0].toStdString();
    EXPECT_TRUE(GWarnings[1].contains(QStringLiteral("NOSUCHWND"))
                && GWarnings[1].contains(QStringLiteral("ErrorNoSeqNo")))
        << GWarnings[1].toStdString();
}
