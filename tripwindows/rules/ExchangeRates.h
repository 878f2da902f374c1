#pragma once

// The exchange-rate window's choice of a rate from the bank's tables, the currency picker's
// ranges and the content of the trip's summary grid.

#include "TripRulesCommon.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <vector>

class TTripSummary;
class TTripSummaryRecord;
class TCurrency;
class TCurrenciesList;

namespace Triprules {

// The first day for which the window downloads a rate.
TDateTime FirstDownloadDate();

// The rate tables loaded by the exchange-rate library, table A before table B.
class TRateTables
{
public:
    virtual ~TRateTables() = default;
    virtual std::uint32_t TableCount() = 0;
    // The currency's index in the table; negative when the table lacks it.
    virtual std::int32_t FindCurrencyByCode(std::uint32_t ATable, const QByteArray &ACode) = 0;
    virtual double Rate(std::uint32_t ATable, std::uint32_t AIndex) = 0;
    virtual std::uint32_t Denominator(std::uint32_t ATable, std::uint32_t AIndex) = 0;
};

// The tables of the loaded exchange-rate library.
class TLibraryRateTables : public TRateTables
{
public:
    std::uint32_t TableCount() override;
    std::int32_t FindCurrencyByCode(std::uint32_t ATable, const QByteArray &ACode) override;
    double Rate(std::uint32_t ATable, std::uint32_t AIndex) override;
    std::uint32_t Denominator(std::uint32_t ATable, std::uint32_t AIndex) override;
};

struct TFoundRate
{
    bool Found = false;
    double Rate = 0;
    std::uint32_t Denominator = 1; // currency units the rate refers to
};

// The rate of a currency: the first table (in table order) that lists the code.
TFoundRate FindRate(TRateTables &ATables, const QByteArray &ACode);

// "PLN : " + denominator + " " + ISO code.
QString RateLabel(std::uint32_t ADenominator, const QByteArray &ACode);
// The rate as the window's edit shows it: four decimals, the regional separators.
QString RateText(double ARate);

// The state of the exchange-rate window over one record of a trip's summary.
class TExchangeRateDialog
{
public:
    // Reloads the tables of the bank valid on a date (the last ones published on or before
    // it); false when it failed, after telling the user itself. Exceptions pass to the caller.
    using TTablesUpdater = std::function<bool(TDateTime ADate)>;

    TExchangeRateDialog(TRateTables &ATables, TTablesUpdater AUpdater);

    TTripSummary *FSummary = nullptr;
    TCurrency *FCurrency = nullptr;
    std::uint32_t FDenominator = 1;

    QString Rate;       // ERate
    TDateTime Date = 0; // DateFrame
    QString Label;      // LRate

    // The record of a summary column (column 0 holds the captions).
    TTripSummaryRecord *Record(std::int32_t AColumn) const;
    // FormShow.
    void Load(std::int32_t AColumn, TCurrenciesList *ACurrencies);
    // BDownloadClick: the rate of Date from the tables. Errors go to the prompter; a failed
    // download leaves the rate, the label and the denominator as they were.
    void Download(TRulesPrompter &APrompter);
    // The check of OK: a rate that does not read as a number is refused; empty when the
    // rate may be stored.
    TRulesMessage Validate() const;
    // The refusal of the typed rate for the currency of AColumn where it would take one of the
    // trip's totals in PLN past the limits of typed amounts. Call it after Validate passed.
    TRulesMessage ValidateTotals(std::int32_t AColumn) const;
    // BOKClick: the rate for the cell; the record takes rate, date and denominator, and the
    // summary is rebuilt. Call it only after Validate passed.
    double Store(std::int32_t AColumn);

private:
    TRateTables &FTables;
    TTablesUpdater FUpdater;
};

// ---------------------------------------------------------------------------------------
// Currency picker

// Range 0 all currencies, 1 table A, 2 table B; a currency without a table (PLN) is in all.
bool CurrencyInRange(const QByteArray &ATableLetter, std::int32_t ARange);
// The range shown for the cell's currency: 1 for table A or none, else 2.
std::int32_t RangeForCurrency(const QByteArray &ATableLetter);
// The currencies of a range in list order.
std::vector<TCurrency *> CurrenciesInRange(TCurrenciesList *ACurrencies, std::int32_t ARange);
// Sorting of the picker: by Polish name (column 0) or ISO code (1), locale-aware.
void SortCurrencies(std::vector<TCurrency *> &ACurrencies, std::int32_t AColumn);

// ---------------------------------------------------------------------------------------
// Summary grid

inline constexpr std::int32_t SummaryRowCount = 13;

// The caption key of a row (language section DBALIASES).
QByteArray SummaryRowKey(std::int32_t ARow);

struct TSummaryColumn
{
    TTripSummaryRecord *Record = nullptr;
    QByteArray Code;           // the caption: the currency's ISO code
    bool RateEditable = false; // edit button, picture 3, four digits, the exchange-rate window
    bool RateUnset = false;    // a foreign currency still at the rate a new record starts with
};

// A foreign currency whose rate nobody set: a new record starts at 1 PLN per unit, which no
// currency of the bank's tables is worth, and a rate of 0 or less converts nothing.
bool IsRateUnset(TTripSummaryRecord *ARecord, std::uint32_t APlnId);
// Whether any currency of the summary (records not marked deleted) has its rate unset; the
// editor asks before such a trip is saved or printed.
bool HasUnsetRates(TTripSummary *ASummary, std::uint32_t APlnId);

struct TSummaryGrid
{
    std::vector<TSummaryColumn> Columns; // one per record not marked deleted, in list order
    bool RateRowVisible = false;

    // The value of a row (0..12) in a currency column: the rate as a double, the amounts as money.
    QVariant Value(std::int32_t ARow, std::size_t AColumn) const;
    // Decimal digits of a cell: four for an editable rate, two otherwise.
    std::int32_t Digits(std::int32_t ARow, std::size_t AColumn) const;
};

TSummaryGrid BuildSummaryGrid(TTripSummary *ASummary, std::uint32_t APlnId);

} // namespace Triprules
