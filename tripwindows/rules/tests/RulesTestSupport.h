#pragma once

// What the rules' tests share: the trip model's factory, the built-in countries and
// currencies as the program loads them, trips built leg by leg (TripRulesTestSupport.h), and
// a scripted prompter.

#include "TripRulesTestSupport.h"

#include "BuiltInStore.h"
#include "dbengine/QueryLists.h"
#include "tripmodel/BuiltInTables.h"

namespace RulesTest {

using TvTest::TBuiltInStore;

// The model's factory, the built-in currencies as the program-wide currency list and
// dictionary, and the built-in countries for the trips' contexts.
class RulesFixture : public ::testing::Test, public TTripBuilder
{
protected:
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
        LoadCountries(FStore);
    }

    void TearDown() override
    {
        delete ReplaceCurrenciesList(FFormerList);
        delete ReplaceCurrenciesDictionary(FFormerDictionary);
        ReplaceCurrentDataObjectFactory(FFormerFactory);
    }

    std::uint32_t CurrencyId(const char *ACode) { return ::CurrencyIdByCode(ACode); }

    TBuiltInStore FStore;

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
