#pragma once

// Small trips for the document tests: a trip model with a fixed currency and country
// dictionary, Polish regional settings and a known footer.

#include "DocumentsTestSupport.h"

#include "core/Systypes.h"
#include "testsupport/TestDates.h"
#include "testsupport/TestMoney.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string_view>

class TCurrenciesList;
class TDataObjectFactory;
class TSmartListDictionary;
class TTrip;
class TTravel;
class TDownpayment;

using testsupport::At;
using testsupport::Day;
using testsupport::Money;

// Currency ids of the built-in table.
inline constexpr std::uint32_t PLN = 1, EUR = 11, HUF = 15;

class TripScriptTest : public DocumentsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An empty trip with its snapshots and lists.
    static std::unique_ptr<TTrip> NewTrip();

    // Amounts are decimal texts, read exactly ("144.50").
    static TTravel *AddLeg(TTrip &ATrip, const QString &AFrom, TDateTime ABegin, const QString &ATo, TDateTime AEnd,
                           std::uint32_t ACurrency, double ADistance, std::string_view ARate,
                           std::string_view ACalculated, std::string_view AInvoiced);
    static TDownpayment *AddAdvance(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency,
                                    const QString &ADescription, bool ABeforeTravel = true);
    static void AddAllowance(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency);
    static void AddInvoicedStay(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency);
    static void AddLumpLocalTravel(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency);
    static void AddExpense(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency);
    // Rebuilds the summary and sets the rate of one currency.
    static void Settle(TTrip &ATrip, std::uint32_t ACurrency = 0, double ARate = 1, std::uint32_t ADenominator = 1);

private:
    TDataObjectFactory *FFormerFactory = nullptr;
    TCurrenciesList *FFormerCurrencies = nullptr;
    TSmartListDictionary *FFormerCurrenciesDictionary = nullptr;
};

// The footer the documents print, as start-up takes it from the settings.
void SetFooterText(const QByteArray &AFooter);
