/*
 * Lets tests drive the trip rules with answers prepared in advance and trips held in memory.
 * TTripBuilder owns the countries and trips, and the pointers it returns are for use, not for
 * deleting. LoadCountries has to run before any rule looks up a country, and Context then ties a
 * trip to that lookup. The builder must therefore outlive each context made from it, while
 * TScriptedPrompter stands apart and only needs its Answers filled before the rules ask.
 */
#pragma once

// What the tests of the trip editor's rules and windows share: amounts and times written
// briefly, a scripted prompter, and trips built leg by leg over the built-in countries.

#include "tripwindows/rules/TripEditContext.h"
#include "tripwindows/rules/TripRulesCommon.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "dbengine/Dbstoragecore.h"
#include "tripmodel/Tvdata.h"
#include "testsupport/PropertyPrinters.h"
#include "testsupport/TestDates.h"
#include "testsupport/TestMoney.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace RulesTest {

using testsupport::At;
using testsupport::Money;

// Four decimal places are asked for, so amounts that differ only beyond the second place still
// compare as different.
inline std::string Text(Currency AValue)
{
    return FloatToFixedText(AValue.ToDouble(), 4).toStdString();
}

// Answers questions from a script and remembers every message.
class TScriptedPrompter : public Triprules::TRulesPrompter
{
public:
    void ShowError(const Triprules::TRulesMessage &AMessage) override { Errors.push_back(AMessage); }
    void ShowErrorText(const QString &AText) override { ErrorTexts.push_back(AText); }
    // The flag that comes with the question is ignored: the script alone decides.
    bool AskYesNo(const Triprules::TRulesMessage &AMessage, bool) override { return Answer(AMessage); }
    bool AskWarningYesNo(const Triprules::TRulesMessage &AMessage, bool) override
    {
        // A warning is recorded twice, here and by Answer in Questions, so Questions holds both
        // kinds in the order they were asked.
        Warnings.push_back(AMessage);
        return Answer(AMessage);
    }

    std::vector<Triprules::TRulesMessage> Errors;
    std::vector<QString> ErrorTexts;
    std::vector<Triprules::TRulesMessage> Questions;
    std::vector<Triprules::TRulesMessage> Warnings;
    // Used from the front; answers left over at the end show that fewer questions came than the
    // test expected.
    std::deque<bool> Answers;

private:
    // Records the question before looking for an answer, so it can be inspected even when the
    // script has run out. With Answers {true, false} the first question gets true, the second
    // false and a third throws.
    bool Answer(const Triprules::TRulesMessage &AMessage)
    {
        Questions.push_back(AMessage);
        if (Answers.empty())
            throw std::logic_error("unexpected question");
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

// Trips owned by the test, built over the countries of the built-in table.
class TTripBuilder
{
public:
    static constexpr std::uint32_t GermanyId = 63;

    // The countries of a store that holds the built-in tables.
    void LoadCountries(Dbstorage::TDBStorageCore &AStore)
    {
        Dbstorage::TGlobalContainer *countries = AStore.GetContainerByType(otCountry);
        // A failed assertion only leaves this function; a caller that must stop too can wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(countries, nullptr);
        for (std::int32_t i = 0; i < countries->Count(); ++i) {
            std::unique_ptr<TCountry> country(static_cast<TCountry *>(countries->GetItem(i)->Clone()));
            // The id is carried over explicitly, as it becomes the map key by which Country finds
            // the copy.
            country->SetId(countries->GetItem(i)->GetId());
            const std::uint32_t id = country->GetId();
            FCountries[id] = std::move(country);
        }
        // Guards the constant against a table whose ids have shifted; at() throws when the id is
        // absent.
        ASSERT_EQ(QString("Niemcy"), FCountries.at(GermanyId)->NameEn.AsString());
    }

    // Gives nullptr for an unknown id, and for every id before LoadCountries has run.
    TCountry *Country(std::uint32_t AId)
    {
        auto found = FCountries.find(AId);
        return found == FCountries.end() ? nullptr : found->second.get();
    }

    // A trip of a type (1 domestic, 2 foreign) and destination mode.
    TTrip *NewTrip(std::uint32_t AType, std::uint32_t AMode = 1, std::uint32_t ACountry = 140)
    {
        // The vector holds pointers, so its growth moves those and not the trips: a TTrip returned
        // earlier stays valid.
        FTrips.push_back(std::make_unique<TTrip>());
        TTrip *trip = FTrips.back().get();
        trip->Type = AType;
        trip->DestinationsMode = AMode;
        trip->Destination->Country = ACountry;
        return trip;
    }

    // Leaves DestinationsMode alone, so the mode for several destinations has to be passed to
    // NewTrip.
    TDestination *AddDestination(TTrip *ATrip, std::uint32_t ACountry)
    {
        auto *destination = new TDestination();
        ATrip->Destinations->AddItem(destination);
        destination->Country = ACountry;
        return destination;
    }

    // Times are taken as given, with no check of their order, which lets a test build overlapping
    // or reversed legs.
    TTravel *AddLeg(TTrip *ATrip, const char *AFrom, const char *ATo, TDateTime ABegin, TDateTime AEnd,
                    std::uint32_t AStage, std::uint32_t AKind = 1)
    {
        auto *leg = new TTravel();
        ATrip->Travels->AddItem(leg);
        leg->From = QString::fromUtf8(AFrom);
        leg->To = QString::fromUtf8(ATo);
        leg->Begin = ABegin;
        leg->End = AEnd;
        leg->Stage = AStage;
        leg->Kind = AKind;
        return leg;
    }

    Triprules::TTripEditContext Context(TTrip *ATrip)
    {
        Triprules::TTripEditContext context;
        context.Trip = ATrip;
        // Taken at the moment of the call: set the trip's Begin first, as a later change does not
        // reach the context.
        context.HeaderBegin = ATrip->Begin;
        // The lookup holds this builder's address, so the builder must be neither moved nor
        // destroyed while the context is in use.
        context.FindCountry = [this](std::uint32_t AId) { return Country(AId); };
        return context;
    }

    std::map<std::uint32_t, std::unique_ptr<TCountry>> FCountries;
    std::vector<std::unique_ptr<TTrip>> FTrips;
};

} // namespace RulesTest
