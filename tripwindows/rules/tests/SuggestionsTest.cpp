/*
 * Checks the functions that turn the stages of a trip into proposed allowances, stays and local
 * travel, without building a whole trip. Most tests run a table: a row gives one stage's begin and
 * end, the proposal function works on it, and the result is compared as texts or night counts.
 * Stage 1 stands for the domestic part and stage 2 for the foreign one, and a callback tells the
 * allowance and stay functions which rules apply. The cost functions are checked beside them with
 * fixed rates, and the last test compares three ways of rounding one lump sum.
 */
#include "ExchangeRates.h"
#include "ItemDialogs.h"
#include "RulesTestSupport.h"
#include "TripSuggestions.h"

using namespace Triprules;
using namespace RulesTest;

namespace {

// Legs are not filled here: the allowance and stay tests rest on the span alone, and the local
// travel test sets Legs itself.
TStageInfo Stage(std::uint32_t AStage, TDateTime ABegin, TDateTime AEnd)
{
    TStageInfo s;
    s.Stage = AStage;
    s.Begin = ABegin;
    s.End = AEnd;
    return s;
}

// This callback selects the rule set, so equal spans can differ: exactly 8 hours give a half for
// stage 1 but a third for stage 2.
bool DomesticOneDestination(std::uint32_t AStage)
{
    return AStage == 1;
}

// What a proposed allowance looks like, for comparing.
std::string Describe(const TAllowanceProposal &p, Currency ARate)
{
    // A proposal holds either whole days or a fraction of one day, and HasDays tells which of the
    // two is meaningful.
    std::string text = p.HasDays ? std::to_string(p.Days) + " d" : p.Fraction.toStdString();
    // Factor serves both kinds: 2 days at 45 give "2 d 90.0000", and a third of 49 gives "1/3
    // 16.3300", rounded to two places although four are printed.
    return text + " " + Text(ProposedAllowanceAmount(ARate, p.Factor));
}

// The order is kept, so the expected lists also demand that whole days come before the fraction
// for the remaining hours.
std::vector<std::string> Describe(const std::vector<TAllowanceProposal> &AProposals, Currency ARate)
{
    std::vector<std::string> texts;
    for (const TAllowanceProposal &p : AProposals)
        texts.push_back(Describe(p, ARate));
    return texts;
}

} // namespace

TEST(AllowanceProposals, TheEightAndTwelveHourBoundaries)
{
    const TDateTime day = At(2026, 3, 2, 0, 0);
    const TDateTime begin = At(2026, 3, 2, 8, 0);
    // The arguments are the length of the stage counted from 08:00, not a clock time. Dividing by
    // 1440.0 keeps the fraction of a day; an integer 1440 would turn each span under 24 hours into
    // zero.
    auto after = [&](int ADays, int AHours, int AMinutes) {
        return day + ADays + EncodeTime(8, 0, 0, 0) + (AHours * 60 + AMinutes) / 1440.0;
    };
    // Domestic: under 8 hours nothing, 8 to 12 a half, above 12 a day; after a full day, any
    // remainder up to 8 hours is a half and a longer one a whole day. Foreign: up to 8 hours a
    // third, up to 12 a half, above that a day, with or without full days before. So 1 day 8:01 at
    // home gives 2 days, or 90.
    struct Row
    {
        const char *Name;
        std::uint32_t Stage; // 1 domestic (rate 45), 2 foreign (rate 49)
        int Days, Hours, Minutes;
        std::vector<std::string> Expected;
    } rows[] = {
        {"domestic 8:00", 1, 0, 8, 0, {"1/2 22.5000"}},
        {"domestic 7:59", 1, 0, 7, 59, {}},
        {"domestic 10:00", 1, 0, 10, 0, {"1/2 22.5000"}},
        {"domestic 12:00", 1, 0, 12, 0, {"1/2 22.5000"}},
        {"domestic 12:01", 1, 0, 12, 1, {"1 d 45.0000"}},
        {"domestic 24:00", 1, 1, 0, 0, {"1 d 45.0000"}},
        {"domestic 1 day 8:00", 1, 1, 8, 0, {"1 d 45.0000", "1/2 22.5000"}},
        {"domestic 1 day 8:01", 1, 1, 8, 1, {"2 d 90.0000"}},
        {"domestic 2 days 0:01", 1, 2, 0, 1, {"2 d 90.0000", "1/2 22.5000"}},
        {"domestic nothing", 1, 0, 0, 0, {}},
        {"foreign 7:00", 2, 0, 7, 0, {"1/3 16.3300"}},
        {"foreign 8:00", 2, 0, 8, 0, {"1/3 16.3300"}},
        {"foreign 8:01", 2, 0, 8, 1, {"1/2 24.5000"}},
        {"foreign 12:00", 2, 0, 12, 0, {"1/2 24.5000"}},
        {"foreign 12:01", 2, 0, 12, 1, {"1 d 49.0000"}},
        {"foreign 0:01", 2, 0, 0, 1, {"1/3 16.3300"}},
        {"foreign 2 days 3:00", 2, 2, 3, 0, {"2 d 98.0000", "1/3 16.3300"}},
        {"foreign 2 days 12:01", 2, 2, 12, 1, {"3 d 147.0000"}},
        {"foreign nothing", 2, 0, 0, 0, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        const std::vector<TStageInfo> stages{Stage(r.Stage, begin, after(r.Days, r.Hours, r.Minutes))};
        const Currency rate = r.Stage == 1 ? Money("45") : Money("49");
        EXPECT_EQ(r.Expected, Describe(ProposeAllowances(stages, DomesticOneDestination), rate));
    }
}

TEST(AllowanceProposals, AStageEndingBeforeItBeginsEarnsNothing)
{
    // The spans are minus 10 hours and minus 1 hour. The foreign one matters because abroad even a
    // single minute earns a third, so a negative remainder must not pass for a short stay.
    const std::vector<TStageInfo> stages{Stage(1, At(2026, 3, 2, 20, 0), At(2026, 3, 2, 10, 0)),
                                         Stage(2, At(2026, 3, 2, 20, 0), At(2026, 3, 2, 19, 0))};
    EXPECT_TRUE(ProposeAllowances(stages, DomesticOneDestination).empty());
}

TEST(StayProposals, DomesticNightsAreSixHoursBetweenNineAndSeven)
{
    // Nights is empty when no proposal is expected at all, which differs from a proposal of zero
    // nights. In the row ending nine days later, 01:00 to 07:00 counts as the first night and
    // 21:00 to 03:00 as the last, which makes 10.
    struct Row
    {
        const char *Name;
        TDateTime Begin, End;
        std::vector<std::uint32_t> Nights;
    } rows[] = {
        {"one day", At(2026, 3, 2, 6, 0), At(2026, 3, 2, 23, 59), {}},
        {"22:00 to 06:00", At(2026, 3, 2, 22, 0), At(2026, 3, 3, 6, 0), {1}},
        {"21:00 to 03:00", At(2026, 3, 2, 21, 0), At(2026, 3, 3, 3, 0), {1}},
        {"21:01 to 03:00", At(2026, 3, 2, 21, 1), At(2026, 3, 3, 3, 0), {}},
        {"21:00 to 02:59", At(2026, 3, 2, 21, 0), At(2026, 3, 3, 2, 59), {}},
        {"01:00 to 07:00", At(2026, 3, 3, 1, 0), At(2026, 3, 3, 7, 0), {1}},
        {"01:01 to 07:00", At(2026, 3, 3, 1, 1), At(2026, 3, 3, 7, 0), {}},
        {"01:00 to 06:59", At(2026, 3, 3, 1, 0), At(2026, 3, 3, 6, 59), {}},
        {"00:00 to 07:00 on one date", At(2026, 3, 3, 0, 0), At(2026, 3, 3, 7, 0), {1}},
        {"23:30 to 01:00", At(2026, 3, 2, 23, 30), At(2026, 3, 3, 1, 0), {}},
        {"to midnight", At(2026, 3, 2, 8, 0), At(2026, 3, 3, 0, 0), {}},
        {"07:00 to 21:00", At(2026, 3, 2, 7, 0), At(2026, 3, 2, 21, 0), {}},
        {"three days", At(2026, 3, 2, 7, 0), At(2026, 3, 4, 19, 0), {2}},
        {"four nights, the last one short", At(2026, 3, 2, 20, 0), At(2026, 3, 6, 2, 0), {3}},
        {"from 01:00 to 03:00 nine days later", At(2026, 3, 2, 1, 0), At(2026, 3, 11, 3, 0), {10}},
        {"thirty days", At(2026, 3, 2, 12, 0), At(2026, 4, 1, 12, 0), {30}},
        {"ending before it begins", At(2026, 3, 3, 6, 0), At(2026, 3, 2, 22, 0), {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        std::vector<std::uint32_t> nights;
        for (const TStayProposal &p : ProposeStays({Stage(1, r.Begin, r.End)}, DomesticOneDestination))
            nights.push_back(p.Nights);
        EXPECT_EQ(r.Nights, nights);
    }
    // One night is 45 × 150% = 67.50, or 170 × 25% = 42.50, and each is taken twice.
    EXPECT_EQ(Money("135"), ProposedStayCost(Money("45"), "150%", 2));
    EXPECT_EQ(Money("85"), ProposedStayCost(Money("170"), "25%", 2));
}

TEST(StayProposals, ForeignNightsAreDateChanges)
{
    // Several spans repeat the domestic table to show the difference: 23:30 to 01:00 is no night
    // at home but one abroad, and an end at exactly 00:00 already counts as the next date.
    struct Row
    {
        const char *Name;
        TDateTime Begin, End;
        std::vector<std::uint32_t> Nights;
    } rows[] = {
        {"one day", At(2026, 3, 2, 6, 0), At(2026, 3, 2, 23, 59), {}},
        {"00:00 to 07:00 on one date", At(2026, 3, 3, 0, 0), At(2026, 3, 3, 7, 0), {}},
        {"22:00 to 06:00", At(2026, 3, 2, 22, 0), At(2026, 3, 3, 6, 0), {1}},
        {"23:30 to 01:00", At(2026, 3, 2, 23, 30), At(2026, 3, 3, 1, 0), {1}},
        {"to midnight", At(2026, 3, 2, 8, 0), At(2026, 3, 3, 0, 0), {1}},
        {"three days", At(2026, 3, 2, 7, 0), At(2026, 3, 4, 19, 0), {2}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        std::vector<std::uint32_t> nights;
        for (const TStayProposal &p : ProposeStays({Stage(2, r.Begin, r.End)}, DomesticOneDestination))
            nights.push_back(p.Nights);
        EXPECT_EQ(r.Nights, nights);
    }
}

TEST(LocalTravelProposals, BegunDaysBetweenArrivalAndDeparture)
{
    // The stages keep pointers to these legs, so the legs must outlive the calls below.
    TTravel out, back, alone, next;
    out.Begin = At(2026, 3, 2, 8, 0);
    out.End = At(2026, 3, 2, 9, 30);
    back.Begin = At(2026, 3, 2, 16, 30);
    back.End = At(2026, 3, 2, 18, 0);
    alone.Begin = At(2026, 3, 3, 6, 0);
    alone.End = At(2026, 3, 3, 8, 0);
    next.Begin = At(2026, 3, 5, 8, 1);
    next.End = At(2026, 3, 5, 9, 0);
    TStageInfo two = Stage(1, out.Begin, back.End);
    two.Legs = {&out, &back};
    TStageInfo one = Stage(2, alone.Begin, alone.End);
    // With a single leg the stay runs from its arrival to the start of the next stage, so the
    // order of the stages in the list matters.
    one.Legs = {&alone};
    TStageInfo last = Stage(1, next.Begin, next.End);
    last.Legs = {&next};
    // A null callback is allowed and skips no stage.
    const std::vector<TLocalTravelProposal> proposals = ProposeLocalTravels({two, one, last}, nullptr);
    ASSERT_EQ(3u, proposals.size());
    EXPECT_EQ(1, proposals[0].Days); // 09:30 to 16:30
    EXPECT_EQ(3, proposals[1].Days); // 08:00 on the 3rd to 08:01 on the 5th: a third day begun
    EXPECT_EQ(0, proposals[2].Days); // one leg and no next stage
    // Skipped stages get nothing.
    const auto foreignOnly = ProposeLocalTravels({two, one, last}, [](std::uint32_t s) { return s != 2; });
    ASSERT_EQ(1u, foreignOnly.size());
    EXPECT_EQ(2u, foreignOnly[0].Stage);
    EXPECT_EQ(Money("9"), ProposedLocalTravelCost(Money("45"), "20%", 1));
    EXPECT_EQ(Money("14.7"), ProposedLocalTravelCost(Money("49"), "10%", 3));
    // Zero days is a valid input and costs nothing, matching the proposal without days above.
    EXPECT_EQ(Money("0"), ProposedLocalTravelCost(Money("49"), "10%", 0));
}

TEST(AllowanceProposals, StoredTimesMeetTheirBoundariesExactly)
{
    // Times read from their texts carry the rounding of a double; the spans do not.
    struct Row
    {
        const char *Begin, *End;
        std::uint32_t Stage;
        std::vector<std::string> Expected;
    } rows[] = {
        {"2026-03-02 08:17:00", "2026-03-02 16:17:00", 1, {"1/2 22.5000"}},
        {"2026-03-02 08:17:00", "2026-03-02 16:16:59", 1, {}},
        {"2026-03-02 07:13:00", "2026-03-02 19:13:00", 1, {"1/2 22.5000"}},
        {"2026-03-02 07:13:00", "2026-03-03 15:13:00", 1, {"1 d 45.0000", "1/2 22.5000"}},
        {"2026-03-02 09:41:00", "2026-03-02 17:41:00", 2, {"1/3 16.3300"}},
        {"2026-03-02 09:41:00", "2026-03-02 21:41:00", 2, {"1/2 24.5000"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.End);
        const std::vector<TStageInfo> stages{Stage(r.Stage, DBStringToDateTime(r.Begin), DBStringToDateTime(r.End))};
        const Currency rate = r.Stage == 1 ? Money("45") : Money("49");
        EXPECT_EQ(r.Expected, Describe(ProposeAllowances(stages, DomesticOneDestination), rate));
    }
}

// The lump sum for local travel is rounded in three orders: the model's recalculation, the
// proposal and the dialog each keep their own, so a third of a rate can differ by a grosz.
TEST(LocalTravelRounding, ModelProposalAndDialogKeepTheirOwnOrder)
{
    // The dialog's amount is compared as text with a decimal comma, which depends on this locale.
    PolishLocale locale;
    TLocalTravel model;
    model.Kind = ikLumpSum;
    model.DailyRate = Money("49");
    model.Fraction = QStringLiteral("1/3");
    model.Days = 7;
    model.Recalculate();
    // 7 × 1/3 is first rounded to 2.3333, and 2.3333 × 49 = 114.3317.
    EXPECT_EQ(Money("114.33"), model.CalculatedCost);                           // money(7 × 1/3) × 49
    // Here the daily amount comes first: 16.3317 × 7 = 114.3219, a grosz less.
    EXPECT_EQ(Money("114.32"), ProposedLocalTravelCost(Money("49"), "1/3", 7)); // (49 × 0.3333) × 7
    TLocalTravelCostDialogState dialog;
    dialog.Load(&model);
    EXPECT_EQ(QString("114,33"), dialog.ShownAmount()); // 1/3 × (7 × 49)
    // With the statutory fractions all three agree.
    model.Fraction = QStringLiteral("20%");
    model.DailyRate = Money("45");
    model.Recalculate();
    dialog.Load(&model);
    // 20% is exact in four decimals, so no order loses anything: 1.4 × 45, 9 × 7 and 315 × 20% are
    // all 63.
    EXPECT_EQ(Money("63"), model.CalculatedCost);
    EXPECT_EQ(Money("63"), ProposedLocalTravelCost(Money("45"), "20%", 7));
    EXPECT_EQ(QString("63,00"), dialog.ShownAmount());
}
