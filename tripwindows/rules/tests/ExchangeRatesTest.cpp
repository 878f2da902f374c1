/*
 * Checks how rates published by the bank reach a trip's summary, and how the summary grid and
 * currency picker present their data. A dialog test builds a trip, rebuilds its summary, loads a
 * record into the dialog, sets a date and downloads; the rate then waits in the dialog until Store
 * writes it to the record. Rate tables, bank address and clock live outside the fixture, so SetUp
 * and TearDown both reset them. Load and Store number records from 1, NotDeletedRecord from 0.
 */
#include "ExchangeRates.h"
#include "RulesTestSupport.h"

#include "base/Clock.h"
#include "bindings/Currexchngrates.h"
#include "bindings/ModuleLoader.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/NbpFixtures.h"

#include <QDateTime>
#include <QDir>

using namespace Triprules;
using namespace RulesTest;

namespace {

// The served paths and the bank address are both built from this path, so a file name appended to
// the address lands on a served file.
const char *const KPath = "/dane/kursy/xml/";

// A trip whose summary holds one record per currency used, with the bank's tables of
// January 2023 on a loopback server.
class ExchangeRates : public RulesFixture
{
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        // The library is set up before the first CER_ call. Its tables are then emptied, because
        // rates left there by an earlier test could be found by this one.
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath("currexrates.so").toUtf8());
        CER_DeleteAllTables();
        // The bank lists the current year in dir.txt and an earlier year in a file with the year
        // in its name, such as dir2022.txt. A fixed day in 2023 keeps January 2023 in dir.txt
        // whatever the real date is.
        Clock::SetFixed(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
        // The index starts with a UTF-8 byte order mark, which must not become part of the first
        // table name. The literal is split because a hex escape takes in all hex digits that
        // follow: joined up, \xBF would also swallow the a001 of the first name.
        FServer.Serve(std::string(KPath) + "dir.txt", "\xEF\xBB\xBF"
                                                      "a001z230102\r\nb001z230104\r\na002z230103\r\n");
        FServer.Serve(std::string(KPath) + "dir2022.txt", "a254z221230\r\nb052z221228\r\n");
        // The index also names a001z230102, but no such file is served, so a lookup that picked it
        // instead of a002z230103 would have nothing to load.
        FServer.Serve(std::string(KPath) + "a002z230103.xml", testsupport::NbpTableA("002/A/NBP/2023", "2023-01-03"));
        FServer.Serve(std::string(KPath) + "b001z230104.xml", testsupport::NbpTableB());
        Currexchngrates::SetBankAddress(QByteArray::fromStdString(FServer.Base()) + KPath);
    }
    void TearDown() override
    {
        // The address is dropped while the server still exists, since members of the fixture are
        // destroyed only after TearDown has returned.
        Currexchngrates::SetBankAddress(QByteArray());
        Clock::Release();
        CER_DeleteAllTables();
        RulesFixture::TearDown();
    }

    // A summary with one record of the currency (and PLN first when asked).
    TTripSummary *SummaryOf(const char *ACode, bool AWithPln = false)
    {
        // The items are added to the trip first and filled through the same pointers afterwards,
        // so nothing here may delete them.
        TTrip *trip = NewTrip(2, 1, GermanyId);
        if (AWithPln) {
            auto *pln = new TAllowance();
            trip->Allowances->AddItem(pln);
            pln->CurrencyId = CurrencyId("PLN");
            pln->Amount = Money("45");
        }
        auto *allowance = new TAllowance();
        trip->Allowances->AddItem(allowance);
        allowance->CurrencyId = CurrencyId(ACode);
        allowance->Amount = Money("100");
        // The summary's records are derived from the items, so the rebuild has to come after the
        // last change to currency or amount.
        trip->Summary->RebuildSummary();
        return trip->Summary;
    }

    // Builds a dialog whose download callback goes through the real update code to the loopback
    // server. The callback reduces the update's result to a bool: anything but urLoaded counts as
    // a refused download. It captures nothing, so it stays valid once the dialog has been
    // returned.
    TExchangeRateDialog Dialog(TTripSummary *ASummary)
    {
        TExchangeRateDialog dialog(FTables, [](TDateTime ADate) {
            return Currexchngrates::UpdateTables(0, ADate) == Currexchngrates::urLoaded;
        });
        dialog.FSummary = ASummary;
        return dialog;
    }

    testsupport::LoopbackHttpServer FServer;
    TLibraryRateTables FTables;
    // Collects what the dialog reports: Errors holds messages given by section and key, ErrorTexts
    // holds plain texts such as that of an exception.
    TScriptedPrompter Prompter;
    // The expected rate texts have a decimal comma, as in "4,6899", and so depend on this locale.
    PolishLocale Locale;
};

} // namespace

TEST_F(ExchangeRates, ASundayTakesTheLastTablePublishedBefore)
{
    TTripSummary *summary = SummaryOf("EUR");
    TExchangeRateDialog dialog = Dialog(summary);
    dialog.Load(1, CurrenciesList());
    // A new record starts at rate 1, shown with four decimals.
    EXPECT_EQ(QString("1,0000"), dialog.Rate);
    EXPECT_EQ(QString("PLN : 1 EUR"), dialog.Label);
    // 8 January 2023 is a Sunday. The newest A table listed up to that day is a002z230103, of
    // Tuesday the 3rd.
    dialog.Date = EncodeDate(2023, 1, 8);
    dialog.Download(Prompter);
    EXPECT_TRUE(Prompter.Errors.empty());
    EXPECT_EQ(QString("4,6899"), dialog.Rate);
    // Nothing reaches the record before OK.
    TTripSummaryRecord *record = summary->NotDeletedRecord(0);
    EXPECT_EQ(1.0, record->ExchangeRate);
    EXPECT_EQ(4.6899, dialog.Store(1));
    EXPECT_EQ(4.6899, record->ExchangeRate);
    // The record keeps the date that was asked for, the 8th, and not the 3rd, when the table was
    // published.
    EXPECT_EQ(EncodeDate(2023, 1, 8), record->ExchangeRateDate);
    EXPECT_EQ(1u, record->Denominator);
    // The summary was rebuilt with the rate: 100 EUR at 4.6899.
    EXPECT_EQ(Money("468.99"), record->AllowancesPLN());
}

TEST_F(ExchangeRates, RatesPerHundredUnits)
{
    TTripSummary *summary = SummaryOf("HUF", true);
    TExchangeRateDialog dialog = Dialog(summary);
    // PLN takes the first record, so HUF is record 2 for the dialog and index 1 for
    // NotDeletedRecord.
    dialog.Load(2, CurrenciesList());
    // The unit of 100 is already right before the download, when the tables are still empty, so it
    // can't come from them.
    EXPECT_EQ(QString("PLN : 100 HUF"), dialog.Label);
    dialog.Date = EncodeDate(2023, 1, 5);
    dialog.Download(Prompter);
    EXPECT_EQ(QString("PLN : 100 HUF"), dialog.Label);
    EXPECT_EQ(1.1718, dialog.Store(2));
    TTripSummaryRecord *record = summary->NotDeletedRecord(1);
    EXPECT_EQ(100u, record->Denominator);
    EXPECT_EQ(1.1718, record->ExchangeRate);
    // 100 HUF at 1.1718 PLN per 100 HUF.
    EXPECT_EQ(Money("1.17"), record->AllowancesPLN());
}

// The rate for 5 January has to come from the tables in force that day, a002z230103 and
// b001z230104. The last check only shows that the starting rate was replaced; it doesn't pin the
// number.
TEST_F(ExchangeRates, TableBAfterTableA)
{
    TTripSummary *summary = SummaryOf("AMD");
    TExchangeRateDialog dialog = Dialog(summary);
    dialog.Load(1, CurrenciesList());
    dialog.Date = EncodeDate(2023, 1, 5);
    dialog.Download(Prompter);
    EXPECT_TRUE(Prompter.Errors.empty());
    EXPECT_EQ(100u, dialog.FDenominator);
    EXPECT_EQ(QString("PLN : 100 AMD"), dialog.Label);
    EXPECT_NE(QString("1,0000"), dialog.Rate);
}

TEST_F(ExchangeRates, ACurrencyInNoTableChangesNothing)
{
    TTripSummary *summary = SummaryOf("JPY");
    TExchangeRateDialog dialog = Dialog(summary);
    dialog.Load(1, CurrenciesList());
    dialog.Date = EncodeDate(2023, 1, 5);
    // A rate other than the starting 1,0000 shows that the failed search keeps what was typed and
    // doesn't reset it.
    dialog.Rate = "0,0321";
    dialog.Download(Prompter);
    EXPECT_EQ((std::vector<TRulesMessage>{{"EXCHANGERATEWND", "ErrorCurrencyNotFound", {}}}), Prompter.Errors);
    EXPECT_EQ(QString("0,0321"), dialog.Rate);
    EXPECT_EQ(QString("PLN : 100 JPY"), dialog.Label);
    // A typed rate is stored as typed.
    EXPECT_EQ(0.0321, dialog.Store(1));
}

TEST_F(ExchangeRates, DatesBefore2009AreRefused)
{
    TExchangeRateDialog dialog = Dialog(SummaryOf("EUR"));
    dialog.Load(1, CurrenciesList());
    // The last day that is refused. The empty request list below proves that the date is checked
    // before the callback gets a chance to contact the server.
    dialog.Date = EncodeDate(2008, 12, 31);
    dialog.Download(Prompter);
    EXPECT_EQ((std::vector<TRulesMessage>{{"EXCHANGERATEWND", "ErrorDateTooEarly", {}}}), Prompter.Errors);
    EXPECT_TRUE(FServer.Requests().empty());
    EXPECT_EQ(QString("1,0000"), dialog.Rate);
}

TEST_F(ExchangeRates, AFailedDownloadLeavesEverythingAsItWas)
{
    TTripSummary *summary = SummaryOf("EUR");
    // The callback can fail in two ways. An exception has its text passed on to the user, while a
    // plain false ends the download with no further message.
    TExchangeRateDialog failing(FTables, [](TDateTime) -> bool { throw Exception("Brak połączenia."); });
    failing.FSummary = summary;
    failing.Load(1, CurrenciesList());
    failing.Date = EncodeDate(2023, 1, 5);
    failing.Download(Prompter);
    EXPECT_EQ(std::vector<QString>{"Brak połączenia."}, Prompter.ErrorTexts);
    EXPECT_EQ(QString("1,0000"), failing.Rate);
    TExchangeRateDialog refused(FTables, [](TDateTime) { return false; });
    refused.FSummary = summary;
    refused.Load(1, CurrenciesList());
    refused.Date = EncodeDate(2023, 1, 5);
    refused.Download(Prompter);
    // Both dialogs share one prompter, so a count still at 1 means that the refused download added
    // nothing to the text of the first.
    EXPECT_EQ(1u, Prompter.ErrorTexts.size());
    EXPECT_TRUE(Prompter.Errors.empty());
    EXPECT_EQ(QString("1,0000"), refused.Rate);
}

TEST_F(ExchangeRates, TheShownRateReadsBackAsTheSameNumber)
{
    TTripSummary *summary = SummaryOf("EUR");
    summary->NotDeletedRecord(0)->ExchangeRate = 4.5678;
    // Load writes the rate as text and Store parses it again, so both must use the same
    // separators. Four decimals are enough for 4.5678 to come back as the identical double, and
    // Store puts that value back for the second pass.
    for (const TRegionalSettings &settings :
         {TRegionalSettings{u',', u' ', u':'}, TRegionalSettings{u'.', u',', u':'}}) {
        FixRegionalSettings(settings);
        TExchangeRateDialog dialog = Dialog(summary);
        dialog.Load(1, CurrenciesList());
        EXPECT_EQ(4.5678, dialog.Store(1));
    }
}

TEST_F(ExchangeRates, FindRateTakesTheFirstTableThatListsTheCode)
{
    // FindRate searches only tables already loaded, so without this step the lookups below would
    // say nothing about it.
    ASSERT_EQ(Currexchngrates::urLoaded, Currexchngrates::UpdateTables(0, EncodeDate(2023, 1, 5)));
    EXPECT_TRUE(FindRate(FTables, "USD").Found);
    EXPECT_EQ(4.3957, FindRate(FTables, "USD").Rate);
    EXPECT_EQ(100u, FindRate(FTables, "HUF").Denominator);
    EXPECT_TRUE(FindRate(FTables, "AFN").Found);
    EXPECT_FALSE(FindRate(FTables, "XYZ").Found);
}

TEST_F(ExchangeRates, CurrencyPickerRanges)
{
    TCurrenciesList *all = CurrenciesList();
    // Range 0 is the whole list. The other two add up to 39 + 118 = 157, one more than 156,
    // because PLN is offered in both.
    EXPECT_EQ(156u, CurrenciesInRange(all, 0).size());
    EXPECT_EQ(39u, CurrenciesInRange(all, 1).size());
    EXPECT_EQ(118u, CurrenciesInRange(all, 2).size());
    for (std::int32_t range : {1, 2}) {
        const std::vector<TCurrency *> shown = CurrenciesInRange(all, range);
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](TCurrency *c) { return c->Iso.AsString() == "PLN"; }));
    }
    // A currency without a table letter falls into the same range as table A.
    EXPECT_EQ(1, RangeForCurrency(""));
    EXPECT_EQ(1, RangeForCurrency("A"));
    EXPECT_EQ(2, RangeForCurrency("B"));
    std::vector<TCurrency *> byCode = CurrenciesInRange(all, 1);
    // Sorting rearranges the vector of pointers in place. The strict comparison below also rules
    // out two entries with the same code.
    SortCurrencies(byCode, 1);
    for (std::size_t i = 1; i < byCode.size(); ++i)
        EXPECT_LT(byCode[i - 1]->Iso.AsString(), byCode[i]->Iso.AsString());
    std::vector<TCurrency *> byName = CurrenciesInRange(all, 1);
    SortCurrencies(byName, 0);
    EXPECT_NE(byCode, byName);
}

TEST_F(ExchangeRates, SummaryGrid)
{
    const std::uint32_t pln = CurrencyId("PLN");
    EXPECT_EQ(13, SummaryRowCount);
    EXPECT_EQ(QByteArray("TRIPSUMMARYRECORD_EXCHANGERATE"), SummaryRowKey(0));
    EXPECT_EQ(QByteArray("TRIPSUMMARYRECORD_TOTALCOST"), SummaryRowKey(9));
    EXPECT_EQ(QByteArray("TRIPSUMMARYRECORD_DOWNPAYMENTSTORETURN"), SummaryRowKey(12));
    // Rows run from 0 to 12; the first index past the end gives an empty key.
    EXPECT_EQ(QByteArray(), SummaryRowKey(13));

    TTrip *empty = NewTrip(1);
    empty->Summary->RebuildSummary();
    TSummaryGrid none = BuildSummaryGrid(empty->Summary, pln);
    EXPECT_TRUE(none.Columns.empty());
    EXPECT_FALSE(none.RateRowVisible);

    TTrip *trip = NewTrip(2, 1, GermanyId);
    auto *stay = new TStay();
    trip->Stays->AddItem(stay);
    stay->Kind = ikLumpSum;
    stay->CalculatedCost = Money("85");
    stay->CurrencyId = CurrencyId("EUR");
    auto *allowance = new TAllowance();
    trip->Allowances->AddItem(allowance);
    allowance->Amount = Money("45");
    allowance->CurrencyId = pln;
    auto *advance = new TDownpayment();
    trip->Downpayments->AddItem(advance);
    advance->Amount = Money("100");
    advance->CurrencyId = CurrencyId("EUR");
    trip->Summary->RebuildSummary();
    TSummaryGrid grid = BuildSummaryGrid(trip->Summary, pln);
    // Records follow the currency ids: PLN (1) before EUR.
    ASSERT_EQ(2u, grid.Columns.size());
    EXPECT_EQ(QByteArray("PLN"), grid.Columns[0].Code);
    EXPECT_EQ(QByteArray("EUR"), grid.Columns[1].Code);
    EXPECT_TRUE(grid.RateRowVisible);
    EXPECT_FALSE(grid.Columns[0].RateEditable);
    EXPECT_TRUE(grid.Columns[1].RateEditable);
    // Digits and Value take the row first, then the column. The rate row has four decimals for EUR
    // but two for PLN, and amounts have two.
    EXPECT_EQ(2, grid.Digits(0, 0));
    EXPECT_EQ(4, grid.Digits(0, 1));
    EXPECT_EQ(2, grid.Digits(2, 1));
    EXPECT_EQ(1.0, grid.Value(0, 1).toDouble());
    EXPECT_EQ(Money("85"), grid.Value(2, 1).value<Currency>());
    EXPECT_EQ(Money("85"), grid.Value(9, 1).value<Currency>());
    // The EUR advance of 100 exceeds the cost of 85, so row 11 is 0 and row 12 returns 100 - 85 =
    // 15. PLN has no advance, so its whole 45 lands in row 11.
    EXPECT_EQ(Money("100"), grid.Value(10, 1).value<Currency>());
    EXPECT_EQ(Money("0"), grid.Value(11, 1).value<Currency>());
    EXPECT_EQ(Money("15"), grid.Value(12, 1).value<Currency>());
    EXPECT_EQ(Money("45"), grid.Value(5, 0).value<Currency>());
    EXPECT_EQ(Money("45"), grid.Value(11, 0).value<Currency>());

    // The EUR record was stored; without EUR items it stays, marked deleted, and keeps the
    // rate row visible with the PLN cell only.
    trip->Summary->NotDeletedRecord(1)->FInserted = false;
    // The stay and the advance are both in EUR, so both must go before the record loses its last
    // item.
    stay->FDeleted = true;
    advance->FDeleted = true;
    trip->Summary->RebuildSummary();
    TSummaryGrid after = BuildSummaryGrid(trip->Summary, pln);
    ASSERT_EQ(1u, after.Columns.size());
    EXPECT_EQ(QByteArray("PLN"), after.Columns[0].Code);
    EXPECT_TRUE(after.RateRowVisible);
    EXPECT_FALSE(after.Columns[0].RateEditable);

    // One PLN column again, but this summary has never had a foreign record, so the rate row is
    // hidden.
    TTrip *plnOnly = NewTrip(1);
    auto *domestic = new TAllowance();
    plnOnly->Allowances->AddItem(domestic);
    domestic->CurrencyId = pln;
    plnOnly->Summary->RebuildSummary();
    EXPECT_FALSE(BuildSummaryGrid(plnOnly->Summary, pln).RateRowVisible);
}

// A foreign currency still at the rate a new record starts with is marked and asked about.
TEST_F(ExchangeRates, UnsetRatesAreFoundAndMarked)
{
    const std::uint32_t pln = CurrencyId("PLN");
    TTripSummary *summary = SummaryOf("EUR", true);
    TTripSummaryRecord *euro = summary->FindByCurrencyCode("EUR");
    TTripSummaryRecord *zloty = summary->FindByCurrencyCode("PLN");
    ASSERT_NE(euro, nullptr);
    ASSERT_NE(zloty, nullptr);
    // The limit is 1 itself: a foreign rate of 1 or less counts as unset, and 1.0001 is already a
    // real rate.
    const struct
    {
        const char *Name;
        double Rate;
        bool Unset;
    } rows[] = {{"a new record", 1.0, true},
                {"a bank's rate", 4.3197, false},
                {"nothing", 0.0, true},
                {"below nothing", -2.0, true},
                {"just above one", 1.0001, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Name);
        // Changing the record is enough, as the checks and the grid read its rate directly.
        // Another rebuild isn't needed.
        euro->ExchangeRate = r.Rate;
        EXPECT_EQ(r.Unset, IsRateUnset(euro, pln));
        EXPECT_EQ(r.Unset, HasUnsetRates(summary, pln));
        const TSummaryGrid grid = BuildSummaryGrid(summary, pln);
        ASSERT_EQ(2u, grid.Columns.size());
        EXPECT_FALSE(grid.Columns[0].RateUnset);
        EXPECT_EQ(r.Unset, grid.Columns[1].RateUnset);
    }
    // The zloty is worth one zloty: never unset.
    EXPECT_FALSE(IsRateUnset(zloty, pln));
    EXPECT_FALSE(HasUnsetRates(nullptr, pln));
}
