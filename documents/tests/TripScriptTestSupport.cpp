/*
 * Gives the document tests a fixed environment and helpers that build trips in it. SetUp swaps
 * shared program state (object factory, currency list and dictionary, regional settings, public
 * list creator, footer) for known values, and TearDown undoes the swaps by handing back the
 * objects kept in the FFormer fields. The Add helpers put items into a trip's own lists, and
 * Settle then rebuilds its summary, so it belongs after the items have been added.
 */
#include "TripScriptTestSupport.h"

#include "core/Datacore2Dictionaries.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "tripmodel/Tvdata.h"

namespace {

// The three countries the tests print, in place of the database's table.
class TTestCountriesList : public TCountriesList
{
public:
    void Retrieve(std::int32_t) override
    {
        // Empties the list first, so a second Retrieve gives three countries again and not six.
        ClearItems();
        Add(45, QStringLiteral("Czechy"));
        Add(63, QStringLiteral("Niemcy"));
        Add(140, QStringLiteral("Polska"));
    }

private:
    void Add(std::uint32_t AId, const QString &AName)
    {
        auto *country = new TCountry();
        country->SetId(AId);
        country->NameEn = AName;
        AddItem(country);
    }
};

// Serves countries only; for another list type the caller gets null.
TBasicObjectList *CreateTestPublicList(std::int32_t AType)
{
    if (AType == otCountry)
        return new TTestCountriesList();
    return nullptr;
}

// Enters the currency in both the list and the dictionary under one id, so the two lookups agree.
void AddCurrency(TCurrenciesList &AList, TSmartListDictionary &ADictionary, std::uint32_t AId, const char *AIso,
                 std::uint32_t ADenominator)
{
    auto *currency = new TCurrency();
    currency->SetId(AId);
    currency->Iso = QString::fromLatin1(AIso);
    currency->Denominator = ADenominator;
    AList.AddItem(currency);
    ADictionary.Add(static_cast<std::int32_t>(AId), QString::fromLatin1(AIso));
}

// The list creates the item and its type; the cast checks that this is the T the helper is about
// to fill, and a mismatch stops the test before a null pointer is used.
template <class T>
T *AddTo(TBasicObjectList *AList)
{
    auto *item = dynamic_cast<T *>(AList->AddNew());
    if (item == nullptr)
        throw Exception(QStringLiteral("The list made no item of the expected type."));
    return item;
}

} // namespace

void TripScriptTest::SetUp()
{
    DocumentsTest::SetUp();
    FFormerFactory = ReplaceCurrentDataObjectFactory(InitTvObjectFactory());
    // The middle separator is a no-break space, which looks like a plain space in a failed
    // comparison but is not equal to it.
    FixRegionalSettings(TRegionalSettings{u',', QChar(0x00A0), u':'});

    // Both objects stay in unique_ptr while they are filled, so an exception on the way leaks
    // neither; release() gives them up at the swap.
    auto list = std::make_unique<TCurrenciesList>();
    auto dictionary = std::make_unique<TSmartListDictionary>();
    AddCurrency(*list, *dictionary, PLN, "PLN", 1);
    AddCurrency(*list, *dictionary, EUR, "EUR", 1);
    AddCurrency(*list, *dictionary, HUF, "HUF", 100);
    // The former objects come back when the test ends; the test's trips are gone by then.
    FFormerCurrencies = ReplaceCurrenciesList(list.release());
    FFormerCurrenciesDictionary = ReplaceCurrenciesDictionary(dictionary.release());

    // The creator is set before the unloading, so that lists made from here on come from the test.
    SetPublicListCreator(&CreateTestPublicList);
    UnloadPublicLists();
    SetFooterText("Biuro & Księgowość");
}

void TripScriptTest::TearDown()
{
    // Drops the lists made by the test's creator before the usual one returns.
    UnloadPublicLists();
    SetPublicListCreator(&CreateTvPublicList);
    ReleaseRegionalSettings();
    // The swap returns the test's own list, which is deleted here, while the former one goes back
    // into use.
    delete ReplaceCurrenciesList(FFormerCurrencies);
    delete ReplaceCurrenciesDictionary(FFormerCurrenciesDictionary);
    FFormerCurrencies = nullptr;
    FFormerCurrenciesDictionary = nullptr;
    ReplaceCurrentDataObjectFactory(FFormerFactory);
    DocumentsTest::TearDown();
}

std::unique_ptr<TTrip> TripScriptTest::NewTrip()
{
    return std::make_unique<TTrip>();
}

TTravel *TripScriptTest::AddLeg(TTrip &ATrip, const QString &AFrom, TDateTime ABegin, const QString &ATo,
                                TDateTime AEnd, std::uint32_t ACurrency, double ADistance, std::string_view ARate,
                                std::string_view ACalculated, std::string_view AInvoiced)
{
    auto *leg = AddTo<TTravel>(ATrip.Travels);
    leg->From = AFrom;
    leg->To = ATo;
    leg->Begin = ABegin;
    leg->End = AEnd;
    leg->CurrencyId = ACurrency;
    leg->Distance = ADistance;
    leg->CostRate = Money(ARate);
    leg->CalculatedCost = Money(ACalculated);
    leg->InvoicedCost = Money(AInvoiced);
    // A nonzero calculated cost makes the leg mileage, even if an invoiced cost is given too; "0"
    // calculated with "144.50" invoiced makes it ikInvoices.
    leg->Kind = Money(ACalculated) != Currency() ? ikMileage : ikInvoices;
    return leg;
}

TDownpayment *TripScriptTest::AddAdvance(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency,
                                         const QString &ADescription, bool ABeforeTravel)
{
    auto *advance = AddTo<TDownpayment>(ATrip.Downpayments);
    advance->Amount = Money(AAmount);
    advance->CurrencyId = ACurrency;
    advance->Description = ADescription;
    advance->BeforeTravel = ABeforeTravel;
    return advance;
}

void TripScriptTest::AddAllowance(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency)
{
    auto *allowance = AddTo<TAllowance>(ATrip.Allowances);
    allowance->Amount = Money(AAmount);
    allowance->CurrencyId = ACurrency;
}

// The kind and the cost field go together: ikInvoices with InvoicedCost here, ikLumpSum with
// CalculatedCost in AddLumpLocalTravel.
void TripScriptTest::AddInvoicedStay(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency)
{
    auto *stay = AddTo<TStay>(ATrip.Stays);
    stay->Kind = ikInvoices;
    stay->InvoicedCost = Money(AAmount);
    stay->CurrencyId = ACurrency;
}

void TripScriptTest::AddLumpLocalTravel(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency)
{
    auto *travel = AddTo<TLocalTravel>(ATrip.LocalTravels);
    travel->Kind = ikLumpSum;
    travel->CalculatedCost = Money(AAmount);
    travel->CurrencyId = ACurrency;
}

void TripScriptTest::AddExpense(TTrip &ATrip, std::string_view AAmount, std::uint32_t ACurrency)
{
    auto *expense = AddTo<TGenericExpense>(ATrip.GenericExpenses);
    expense->Amount = Money(AAmount);
    expense->CurrencyId = ACurrency;
}

void TripScriptTest::Settle(TTrip &ATrip, std::uint32_t ACurrency, double ARate, std::uint32_t ADenominator)
{
    // Must come before the lookup below, which searches the rebuilt records.
    ATrip.Summary->RebuildSummary();
    // The default currency 0 means that only the rebuild is wanted.
    if (ACurrency == 0)
        return;
    // A currency without a record in the summary is passed over silently, and its rate is set
    // nowhere.
    if (TTripSummaryRecord *record = ATrip.Summary->FindByCurrency(ACurrency)) {
        record->ExchangeRate = ARate;
        record->Denominator = ADenominator;
    }
}
