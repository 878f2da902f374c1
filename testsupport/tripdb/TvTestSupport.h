#pragma once

// What the trip model's tests share: the model's factory made current for a test, and a
// record store holding the four built-in tables, from which the program-wide currencies
// list and dictionary are filled as the database would fill them.

#include "BuiltInStore.h"
#include "BuiltInTables.h"
#include "Tvdata.h"

#include "dbengine/Dbstoragecore.h"
#include "dbengine/QueryLists.h"
#include "testsupport/PropertyPrinters.h"
#include "testsupport/TestDates.h"
#include "testsupport/TestMoney.h"

#include <gtest/gtest.h>

#include <memory>

namespace TvTest {

using testsupport::Day;
using testsupport::Money;

// The trip model's factory is the current one for the life of the fixture.
class TvModelTest : public ::testing::Test
{
protected:
    void SetUp() override { FFormerFactory = ReplaceCurrentDataObjectFactory(InitTvObjectFactory()); }
    void TearDown() override { ReplaceCurrentDataObjectFactory(FFormerFactory); }

private:
    TDataObjectFactory *FFormerFactory = nullptr;
};

// The currencies of a store as the program-wide currencies list and dictionary, as the
// database would fill them; Restore puts the former ones back.
class TInstalledCurrencies
{
public:
    void Install(Dbstorage::TDBStorageCore &AStore)
    {
        auto list = std::make_unique<TCurrenciesList>();
        auto dictionary = std::make_unique<TSmartListDictionary>();
        Dbstorage::TGlobalContainer *currencies = AStore.GetContainerByType(otCurrency);
        ASSERT_NE(currencies, nullptr);
        for (std::int32_t i = 0; i < currencies->Count(); ++i) {
            auto *currency = static_cast<TCurrency *>(currencies->GetItem(i)->Clone());
            currency->SetId(currencies->GetItem(i)->GetId());
            dictionary->Add(static_cast<std::int32_t>(currency->GetId()), currency->Iso.AsString());
            list->AddItem(currency);
        }
        FFormerList = ReplaceCurrenciesList(list.release());
        FFormerDictionary = ReplaceCurrenciesDictionary(dictionary.release());
    }

    void Restore()
    {
        delete ReplaceCurrenciesList(FFormerList);
        delete ReplaceCurrenciesDictionary(FFormerDictionary);
    }

private:
    TCurrenciesList *FFormerList = nullptr;
    TSmartListDictionary *FFormerDictionary = nullptr;
};

// Also the currencies of the built-in table as CurrenciesList and CurrenciesDictionary.
class TvCurrenciesTest : public TvModelTest
{
protected:
    void SetUp() override
    {
        TvModelTest::SetUp();
        FillBuiltInTables(Store);
        ASSERT_NO_FATAL_FAILURE(FCurrencies.Install(Store));
    }
    void TearDown() override
    {
        FCurrencies.Restore();
        TvModelTest::TearDown();
    }

    TBuiltInStore Store;

private:
    TInstalledCurrencies FCurrencies;
};

} // namespace TvTest
