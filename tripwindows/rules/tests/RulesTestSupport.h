#pragma once

// What the rules' tests share: the trip model's factory, the built-in countries and
// currencies as the program loads them, trips built leg by leg (TripRulesTestSupport.h), and
// a scripted prompter.

#include "TripRulesTestSupport.h"

#include "BuiltInStore.h"
#include "TvTestSupport.h"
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
        ASSERT_NO_FATAL_FAILURE(FCurrencies.Install(FStore));
        LoadCountries(FStore);
    }

    void TearDown() override
    {
        FCurrencies.Restore();
        ReplaceCurrentDataObjectFactory(FFormerFactory);
    }

    std::uint32_t CurrencyId(const char *ACode) { return ::CurrencyIdByCode(ACode); }

    TBuiltInStore FStore;

private:
    TDataObjectFactory *FFormerFactory = nullptr;
    TvTest::TInstalledCurrencies FCurrencies;
};

// The Polish regional settings (decimal comma) for the length of a test.
class PolishLocale
{
public:
    PolishLocale() { FixRegionalSettings(TRegionalSettings{u',', u' ', u':'}); }
    ~PolishLocale() { ReleaseRegionalSettings(); }
};

} // namespace RulesTest
