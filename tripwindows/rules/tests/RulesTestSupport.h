#pragma once

// What the rules' tests share: the trip model's factory, the built-in countries and
// currencies as the program loads them, trips built leg by leg, and a scripted prompter.

#include "TripEditContext.h"
#include "TripRulesCommon.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "dbengine/Dbstoragecore.h"
#include "dbengine/QueryLists.h"
#include "tripmodel/BuiltInTables.h"
#include "BuiltInStore.h"
#include "tripmodel/Tvdata.h"
#include "testsupport/PropertyPrinters.h"
#include "testsupport/TestDates.h"
#include "testsupport/TestMoney.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace RulesTest {

using testsupport::At;
using testsupport::Money;

inline std::string Text(Currency AValue)
{
    return FloatToFixedText(AValue.ToDouble(), 4).toStdString();
}

using TvTest::TBuiltInStore;

// Answers questions from a script and remembers every message.
class TScriptedPrompter : public Triprules::TRulesPrompter
{
public:
    void ShowError(const Triprules::TRulesMessage &AMessage) override { Errors.push_back(AMessage); }
    void ShowErrorText(const QString &AText) override { ErrorTexts.push_back(AText); }
    bool AskYesNo(const Triprules::TRulesMessage &AMessage) override { return Answer(AMessage); }
    bool AskWarningYesNo(const Triprules::TRulesMessage &AMessage) override
    {
        Warnings.push_back(AMessage);
        return Answer(AMessage);
    }

    std::vector<Triprules::TRulesMessage> Errors;
    std::vector<QString> ErrorTexts;
    std::vector<Triprules::TRulesMessage> Questions;
    std::vector<Triprules::TRulesMessage> Warnings;
    std::deque<bool> Answers;

private:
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

// The model's factory, the built-in currencies as the program-wide currency list and
// dictionary, and the built-in countries for the trips' contexts.
class RulesFixture : public ::testing::Test
{
protected:
    static constexpr std::uint32_t GermanyId = 63;

    void SetUp() override
    {
        FFormerFactory = ReplaceCurrentDataObjectFactory(InitTvObjectFactory());
        FillBuiltInTables(FStore);
        auto list = std::make_unique<TCurrenciesList>();
        auto dictionary = std::make_unique<TSmartListDictionary>();
        Dbstorage::TGlobalContainer *currencies = FStore.GetContainerByType(otCurrency);
        ASSERT_NE(currencies, nullptr);
        for (std::int32_t i = 0; i < currencies->Count(); ++i) {
            auto *currency = static_cast<TCurrency *>(currencies->GetItem(i)->Clone());
            currency->SetId(currencies->GetItem(i)->GetId());
            dictionary->Add(static_cast<std::int32_t>(currency->GetId()), currency->Iso.AsString());
            list->AddItem(currency);
        }
        FFormerList = ReplaceCurrenciesList(list.release());
        FFormerDictionary = ReplaceCurrenciesDictionary(dictionary.release());
        Dbstorage::TGlobalContainer *countries = FStore.GetContainerByType(otCountry);
        ASSERT_NE(countries, nullptr);
        for (std::int32_t i = 0; i < countries->Count(); ++i) {
            std::unique_ptr<TCountry> country(static_cast<TCountry *>(countries->GetItem(i)->Clone()));
            country->SetId(countries->GetItem(i)->GetId());
            const std::uint32_t id = country->GetId();
            FCountries[id] = std::move(country);
        }
        ASSERT_EQ(QString("Niemcy"), FCountries.at(GermanyId)->NameEn.AsString());
    }

    void TearDown() override
    {
        delete ReplaceCurrenciesList(FFormerList);
        delete ReplaceCurrenciesDictionary(FFormerDictionary);
        ReplaceCurrentDataObjectFactory(FFormerFactory);
    }

    TCountry *Country(std::uint32_t AId)
    {
        auto found = FCountries.find(AId);
        return found == FCountries.end() ? nullptr : found->second.get();
    }

    std::uint32_t CurrencyId(const char *ACode) { return ::CurrencyIdByCode(ACode); }

    // A trip of a type (1 domestic, 2 foreign) and destination mode, owned by the fixture.
    TTrip *NewTrip(std::uint32_t AType, std::uint32_t AMode = 1, std::uint32_t ACountry = 140)
    {
        FTrips.push_back(std::make_unique<TTrip>());
        TTrip *trip = FTrips.back().get();
        trip->Type = AType;
        trip->DestinationsMode = AMode;
        trip->Destination->Country = ACountry;
        return trip;
    }

    TDestination *AddDestination(TTrip *ATrip, std::uint32_t ACountry)
    {
        auto *destination = new TDestination();
        ATrip->Destinations->AddItem(destination);
        destination->Country = ACountry;
        return destination;
    }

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
        context.HeaderBegin = ATrip->Begin;
        context.FindCountry = [this](std::uint32_t AId) { return Country(AId); };
        return context;
    }

    TBuiltInStore FStore;
    std::map<std::uint32_t, std::unique_ptr<TCountry>> FCountries;
    std::vector<std::unique_ptr<TTrip>> FTrips;

private:
    TDataObjectFactory *FFormerFactory = nullptr;
    TCurrenciesList *FFormerList = nullptr;
    TSmartListDictionary *FFormerDictionary = nullptr;
};

// The Polish regional settings (decimal comma) for the length of a test.
class PolishLocale
{
public:
    PolishLocale() { FixRegionalSettings(TRegionalSettings{u',', u' ', u':'}); }
    ~PolishLocale() { ReleaseRegionalSettings(); }
};

} // namespace RulesTest
