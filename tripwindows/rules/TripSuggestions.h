#pragma once

// Proposals of lump-sum stays, allowances and lump-sum local travels from the times of the
// trip's legs, stage by stage, under the Polish rules of business trips.

#include "TripEditContext.h"
#include "TripRulesCommon.h"

#include <QString>

#include <functional>
#include <vector>

struct TStageInfo;

namespace Triprules {

using TStagePredicate = std::function<bool(std::uint32_t AStage)>;

// ---------------------------------------------------------------------------------------
// What each stage yields, from the stages alone

struct TStayProposal
{
    std::uint32_t Stage = 0;
    std::uint32_t Nights = 0;
    QString Place; // where the stage's first leg arrives; empty when it names no place
};

struct TAllowanceProposal
{
    std::uint32_t Stage = 0;
    bool HasDays = false; // ALLOWANCE_DAYS set (else the default 1 stays)
    std::int64_t Days = 0;
    QString Fraction;  // "1/2" or "1/3" when set (else the default "100%" stays)
    double Factor = 0; // what the rate is multiplied by: the days or the fraction
};

struct TLocalTravelProposal
{
    std::uint32_t Stage = 0;
    std::int64_t Days = 0;
};

// One stay per stage that earns nights. A domestic stage counts the nights it covers for at
// least 6 hours between 21:00 and 07:00; a foreign stage counts its date changes.
std::vector<TStayProposal> ProposeStays(const std::vector<TStageInfo> &AStages, const TStagePredicate &AIsDomestic);
// Domestic stages: 8 hours and more give "1/2", above 12 hours a full day; after the first
// day a begun day up to 8 hours "1/2", above 8 hours a full day. Foreign stages: full days,
// the rest above 12 hours a full day, above 8 hours "1/2", else "1/3".
std::vector<TAllowanceProposal> ProposeAllowances(const std::vector<TStageInfo> &AStages,
                                                  const TStagePredicate &AIsDomestic);
// Begun days between the arrival at and the departure from each place; on a foreign trip
// only the foreign stages (ASkip tells the stages left out).
std::vector<TLocalTravelProposal> ProposeLocalTravels(const std::vector<TStageInfo> &AStages,
                                                      const TStagePredicate &ASkip);

// The amounts the proposals give their items.
Currency ProposedStayCost(Currency ARate, const QString &AFraction, std::uint32_t ANights);
Currency ProposedAllowanceAmount(Currency ARate, double AFactor);
Currency ProposedLocalTravelCost(Currency ARate, const QString &AFraction, std::int64_t ADays);

// ---------------------------------------------------------------------------------------
// The proposals on a trip

class TTripSuggestions
{
public:
    TTripSuggestions(const TTripEditContext &AContext, TRulesPrompter &APrompter);

    // Each runs after the window stored its travel rows (StoreTravelsForSuggestion). True
    // when the items were replaced: the window then redraws the frame and recalculates.
    // Refuses only when the legs lie within one date and no stage earns a night. A proposed
    // stay takes the place its stage's first leg arrives at, else the trip's destination.
    bool SuggestStays();
    bool SuggestAllowances();
    bool SuggestLocalTravels();

    // The stages of the trip's legs.
    std::vector<TStageInfo> Stages() const;

private:
    bool HasLegs(const char *AEmptyKey);

    TTripEditContext FContext;
    TRulesPrompter &FPrompter;
};

} // namespace Triprules
