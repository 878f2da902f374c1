#pragma once

// Small trips for the document tests: a trip model with a fixed currency and country
// dictionary, Polish regional settings and a known footer.

#include "DocumentsTestSupport.h"

#include "core/Systypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TDataObjectFactory;
class TTrip;
class TTravel;
class TDownpayment;

// Currency ids of the built-in table.
inline constexpr std::uint32_t PLN = 1, EUR = 11, HUF = 15;

class TripScriptTest : public DocumentsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An empty trip with its snapshots and lists.
    static std::unique_ptr<TTrip> NewTrip();
    static TDateTime Day(int AYear, int AMonth, int ADay);
    static TDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute);
    static Currency Money(double AValue);

    static TTravel *AddLeg(TTrip &ATrip, const QString &AFrom, TDateTime ABegin, const QString &ATo, TDateTime AEnd,
                           std::uint32_t ACurrency, double ADistance, double ARate, double ACalculated,
                           double AInvoiced);
    static TDownpayment *AddAdvance(TTrip &ATrip, double AAmount, std::uint32_t ACurrency, const QString &ADescription,
                                    bool ABeforeTravel = true);
    static void AddAllowance(TTrip &ATrip, double AAmount, std::uint32_t ACurrency);
    static void AddInvoicedStay(TTrip &ATrip, double AAmount, std::uint32_t ACurrency);
    static void AddLumpLocalTravel(TTrip &ATrip, double AAmount, std::uint32_t ACurrency);
    static void AddExpense(TTrip &ATrip, double AAmount, std::uint32_t ACurrency);
    // Rebuilds the summary and sets the rate of one currency.
    static void Settle(TTrip &ATrip, std::uint32_t ACurrency = 0, double ARate = 1, std::uint32_t ADenominator = 1);

private:
    TDataObjectFactory *FFormerFactory = nullptr;
};

// The footer the documents print, as start-up takes it from the settings.
void SetFooterText(const QByteArray &AFooter);
