// Trip numbering: the next number of a template and the last number of a trip kind, asked
// through request action 51, and the template helpers of the trip database.

#include "TvDatabaseTestSupport.h"

#include "Tvnetwork.h"

using namespace TvTest;

// Each test stores trips with AddTrip, sends action 51 as a request and compares the raw reply.
// The reply is the bare number, NULL when there is none, or FAIL followed by a numeric code.
class TripNumbering : public TvDatabaseTest
{
protected:
    // The template travels with its tokens unexpanded, so the date and the counter are both filled
    // in on the answering side.
    QByteArray Next(int AKind, const QByteArray &ATemplate)
    {
        return Request(
            {"action=51", "exaction=1", "triptype=" + QByteArray::number(AKind), "seqnotemplate=" + ATemplate});
    }

    QByteArray Last(int AKind) { return Request({"action=51", "exaction=2", "triptype=" + QByteArray::number(AKind)}); }

    // Date tokens expand from this clock, so moving it changes the suffix and with it the stored
    // trips that match. The expected values of the tests that never call it fit 15 March 2024.
    void SetToday(int AYear, int AMonth, int ADay)
    {
        Clock::SetFixed(QDateTime(QDate(AYear, AMonth, ADay), QTime(9, 0)));
    }
};

TEST_F(TripNumbering, TheNextNumberFollowsTheHighestMatchingCounterOfTheKind)
{
    // For "/2024" the counters are 1, 7 and 9: 0009 is read as a number, "x" is no counter, and 12
    // belongs to another year. The highest is 9, so the next is 10, written without zeros.
    for (const char *number : {"1/2024", "7/2024", "12/2023", "x/2024", "0009/2024"})
        AddTrip(1, QString::fromLatin1(number));
    AddTrip(2, QStringLiteral("50/2024"));
    EXPECT_EQ(Next(1, "#NN#/#YYYY#"), QByteArray("10/2024"));
    EXPECT_EQ(Next(2, "#NN#/#YYYY#"), QByteArray("51/2024"));
    EXPECT_EQ(Next(3, "#NN#/#YYYY#"), QByteArray("1/2024"));
    // The suffix now expands to "/2025", which no stored trip has, so counting starts again at 1.
    SetToday(2025, 1, 2);
    EXPECT_EQ(Next(1, "#NN#/#YYYY#"), QByteArray("1/2025"));
}

TEST_F(TripNumbering, WithoutLeadingZerosTheExampleGivesEight)
{
    for (const char *number : {"1/2024", "7/2024", "12/2023", "x/2024"})
        AddTrip(1, QString::fromLatin1(number));
    EXPECT_EQ(Next(1, "#NN#/#YYYY#"), QByteArray("8/2024"));
}

TEST_F(TripNumbering, DateTokensAreReplacedOnceAndRegardlessOfCase)
{
    // The parts before and after the number token are expanded separately, and in each part a
    // token is replaced once. That is why the second #YYYY# of one suffix stays as text, and so
    // does a second #NN#.
    const struct
    {
        const char *Template;
        const char *Next;
    } rows[] = {
        {"DEL-#NN#-#MM#", "DEL-1-03"},
        {"DEL-#NN#-#M#", "DEL-1-3"},
        {"#NN#/#yyyy#", "1/2024"},
        {"#NN#/#RRRR#", "1/2024"},
        {"#NN#/#rr#", "1/24"},
        {"#NN#/#YY#/#DD#.#D#", "1/24/15.15"},
        {"#NN#/#YYYY#/#YYYY#", "1/2024/#YYYY#"},
        {"#YYYY#/#NN#/#YYYY#", "2024/1/2024"}, // prefix and suffix are expanded each on its own
        {"K/#NN#/#MM#/#YYYY#", "K/1/03/2024"},
        {"#NN#", "1"},
        {"#NN##NN#", "1#NN#"},
    };
    // No trip is stored here, so the counter is 1 in every row and only the expansion differs.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Template);
        EXPECT_EQ(Next(1, row.Template), QByteArray(row.Next));
    }
}

TEST_F(TripNumbering, TheShellsDefaultTemplateInMarch)
{
    // In March the suffix is "/03/2024". The counter 9 of February does not match it, so the
    // highest is 2 and the next is 3.
    AddTrip(1, QStringLiteral("K/1/03/2024"));
    AddTrip(1, QStringLiteral("K/2/03/2024"));
    AddTrip(1, QStringLiteral("K/9/02/2024"));
    EXPECT_EQ(Next(1, "K/#NN#/#MM#/#YYYY#"), QByteArray("K/3/03/2024"));
}

TEST_F(TripNumbering, ANumberTokenInSmallLettersIsNoNumberPlace)
{
    AddTrip(1, QStringLiteral("1/2024"));
    // Unlike the date tokens, #NN# is recognised only in capitals. Without a number place the
    // answer is NULL, although a matching trip is stored.
    EXPECT_EQ(Next(1, "#nn#/#YYYY#"), QByteArray("NULL"));
    EXPECT_EQ(Next(1, "/#YYYY#"), QByteArray("NULL"));
}

TEST_F(TripNumbering, PrefixAndSuffixThatWouldOverlapMatchNoNumber)
{
    // "A1" would have to be both "A1..." and "...1A"; "AA" both "A..." and "...A" with no
    // room for a counter between them.
    AddTrip(1, QStringLiteral("A1A"));
    // "A" is shorter than prefix and suffix together and cannot match. "AA" matches with an empty
    // counter, which adds nothing above the 1 of "A1A", so the next is A2A.
    AddTrip(1, QStringLiteral("A"));
    AddTrip(1, QStringLiteral("AA"));
    EXPECT_EQ(Next(1, "A#NN#A"), QByteArray("A2A"));
    EXPECT_FALSE(Store->MatchesNumberPattern("A", "A", "A"));
    EXPECT_TRUE(Store->MatchesNumberPattern("AA", "A", "A"));
    EXPECT_FALSE(Store->MatchesNumberPattern("A1", "A1", "1A"));
    // Text that does not match counts as 0, so it cannot raise the highest counter.
    EXPECT_EQ(Store->ExtractNumber("A1", "A1", "1A"), 0);
}

TEST_F(TripNumbering, ACounterBeyondTheRangeGivesAnErrorNotANumber)
{
    AddTrip(1, QStringLiteral("2147483646/2024"));
    // 2147483647 is the largest signed 32-bit value and may still be given out; only the step
    // after it fails.
    EXPECT_EQ(Next(1, "#NN#/#YYYY#"), QByteArray("2147483647/2024"));

    AddTrip(1, QStringLiteral("2147483647/2024"));
    const QByteArray atLimit = Next(1, "#NN#/#YYYY#");
    EXPECT_TRUE(atLimit.startsWith("FAIL\r\n46\r\n")) << atLimit.constData();
    EXPECT_TRUE(atLimit.contains("2147483647"));

    // A counter too long to read is an error too and is not skipped like "x". Kind 2 keeps this
    // case apart from the trips of kind 1.
    AddTrip(2, QStringLiteral("99999999999999999999999/2024"));
    EXPECT_TRUE(Next(2, "#NN#/#YYYY#").startsWith("FAIL\r\n46\r\n"));
    // Through the client the error is a database error with its text.
    EXPECT_THROW(TvNextTripNumber(2, "", "/#YYYY#"), Network::EDatabaseError);
    EXPECT_EQ(Network::DatabaseClient()->LastErrorCode, 46);
}

TEST_F(TripNumbering, TheLastNumberIsThatOfTheTripOfTheKindStoredLast)
{
    EXPECT_EQ(Last(1), QByteArray("NULL"));
    AddTrip(1, QStringLiteral("5/2024"));
    AddTrip(1, QStringLiteral("anything"));
    AddTrip(2, QStringLiteral("Z/1"));
    // The last number follows the order of storing and no pattern, so "anything" wins over
    // "5/2024".
    EXPECT_EQ(Last(1), QByteArray("anything"));
    EXPECT_EQ(Last(2), QByteArray("Z/1"));
    EXPECT_EQ(Last(3), QByteArray("NULL"));
}

TEST_F(TripNumbering, MalformedExtendedRequestsGetTheirErrors)
{
    // Code 13 answers a missing, unknown or unreadable exaction; code 7 answers a parameter that
    // is missing or cannot be read.
    const struct
    {
        Network::TRequestLines Lines;
        const char *Code;
    } rows[] = {
        {{"action=51"}, "13"},
        {{"action=51", "exaction=3"}, "13"},
        {{"action=51", "exaction=x"}, "13"},
        {{"action=51", "exaction=1", "triptype=1"}, "7"},
        {{"action=51", "exaction=1", "seqnotemplate=#NN#"}, "7"},
        {{"action=51", "exaction=2"}, "7"},
        {{"action=51", "exaction=2", "triptype=-"}, "7"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Lines.join(' ').constData());
        const QByteArray body = Request(row.Lines);
        EXPECT_TRUE(body.startsWith("FAIL\r\n" + QByteArray(row.Code) + "\r\n")) << body.constData();
    }
}

TEST_F(TripNumbering, TheShellsNumberSourceAsksTheServer)
{
    // The client function turns the NULL reply into an empty text.
    EXPECT_EQ(TvLastTripNumber(1), QByteArray());
    AddTrip(1, QStringLiteral("K/4/03/2024"));
    AddTrip(2, QStringLiteral("Ż/1/2024"));
    EXPECT_EQ(TvLastTripNumber(1), QByteArray("K/4/03/2024"));
    EXPECT_EQ(TvLastTripNumber(2), QByteArray("Ż/1/2024"));
    EXPECT_EQ(TvNextTripNumber(1, "K/", "/#MM#/#YYYY#"), QByteArray("K/5/03/2024"));
    EXPECT_EQ(TvNextTripNumber(2, "Ż/", "/#YYYY#"), QByteArray("Ż/2/2024"));
    // Reserved characters in prefix and suffix have to come back as they were sent, neither
    // escaped nor cut.
    EXPECT_EQ(TvNextTripNumber(2, "R&D <", ">"), QByteArray("R&D <1>"));
}

TEST_F(TripNumbering, ReplaceFirstFindsThePatternInAnyCaseAndKeepsTheRest)
{
    // In "#m##M#" the small token comes first and is the one replaced. The last row has multi-byte
    // letters before the token, which must survive the search in any case.
    const struct
    {
        const char *Text;
        const char *Pattern;
        const char *Replacement;
        const char *Result;
    } rows[] = {
        {"Ab#yyyy#Cd#YYYY#", "#YYYY#", "2024", "Ab2024Cd#YYYY#"},
        {"no token", "#MM#", "03", "no token"},
        {"#m##M#", "#M#", "3", "3#M#"},
        {"Żółw#D#", "#D#", "7", "Żółw7"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Text);
        QByteArray text = row.Text;
        Store->ReplaceFirst(text, row.Pattern, row.Replacement);
        EXPECT_EQ(text, QByteArray(row.Result));
    }
}
